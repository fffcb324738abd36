#pragma once
// The cash management report's filter, also the advanced search of the
// cash management window (ReportMode false): item numbers, deposit dates,
// banks and bank accounts as ranges, deposit types, the users who own the
// deposits and the reconciled state; two sort levels for the report.
#include <memory>
#include <string>

#include "CRTabbedFilterFrm.h"
#include "StringList.h"

class TCRCMWSearchCriteria;
class TQorListBoxFilterFrame;
class TQorRadioGroup;
class QLineEdit;

namespace Ui {
class CRCMWFilterPages;
}

inline constexpr const char* kCrCmwUsersRight = "cr_process_deposits";

struct TCRCMWInputOptions {
    bool AllowToPrinter = true;
    bool ReportMode = true;
    bool ShowDetailSummary = false;
    bool ShowOrderPage = false;
};

struct TCRCMWOutputOptions {
    qor::StringList ScreenValues;
    bool ToPrinter = false;
    std::string OrderByKeys;
    std::string OrderByCaptions;
    // The caller's; reset and refilled on every OK.
    TCRCMWSearchCriteria* Criteria = nullptr;
    bool SummaryChecked = false;
    bool DetailChecked = false;
};

class TCRCMWFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRCMWFilterForm(QWidget* parent = nullptr);
    ~TCRCMWFilterForm() override;

    void ReadInputOptions(const TCRCMWInputOptions& input);
    void WriteOutputOptions(TCRCMWOutputOptions& output);
    void LoadLists() override;
    void InitControlStates() override;
    void RefillSortLevelsBelow(int level) override;
    void CollectControlValues() override;
    void ApplyControlValues() override;
    // Level 1 "Date" or "Bank Account"; level 2 the other one or "<None>".
    void FillSortChoices(bool firstLevelToo);

    QLineEdit* edtBeginDepositNbr() const;
    QLineEdit* edtEndDepositNbr() const;
    TIncCombo* cbBeginBank() const;
    TQorListBoxFilterFrame* frameTypes() const;
    TQorListBoxFilterFrame* frameUsers() const;
    TQorRadioGroup* rgSummaryDetail() const;
    TQorRadioGroup* rgReconcile() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CRCMWFilterPages> ui_;
    TCRCMWInputOptions input_;
};

bool RunCashManagementFilterDialog(const TCRCMWInputOptions& input, TCRCMWOutputOptions& output);
