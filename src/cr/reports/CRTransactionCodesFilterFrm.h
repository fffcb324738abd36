#pragma once
// The transaction code report's filter, also the advanced search of the
// transaction codes window (ReportMode false): a code range, departments,
// summary codes, reporting categories, calculation types, active state and,
// for the report, summary or detail. The summary codes and the code combos
// follow the checked departments.
#include <memory>
#include <string>

#include "CRTabbedFilterFrm.h"
#include "StringList.h"

class TCRMTWSearchCriteria;
class TQorListBoxFilterFrame;
class TQorRadioGroup;

namespace Ui {
class CRTransactionCodesFilterPages;
}

struct TCRTransactionCodesInputOptions {
    bool AllowToPrinter = true;
    bool ReportMode = true;
    bool PresetDefaultDepartment = false;
    bool ShowDetailSummary = false;
};

struct TCRTransactionCodesOutputOptions {
    qor::StringList ScreenValues;
    bool ToPrinter = false;
    // The caller's; reset and refilled on every OK.
    TCRMTWSearchCriteria* Criteria = nullptr;
    bool SummaryChecked = false;
    bool DetailChecked = false;
};

class TCRTransactionCodesFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRTransactionCodesFilterForm(QWidget* parent = nullptr);
    ~TCRTransactionCodesFilterForm() override;

    void ReadInputOptions(const TCRTransactionCodesInputOptions& input);
    void WriteOutputOptions(TCRTransactionCodesOutputOptions& output);
    void LoadLists() override;
    // The summary codes and both code combos of the checked departments.
    void LoadListsByDepartment();
    void InitControlStates() override;
    void CollectControlValues() override;
    void ApplyScreenValues() override;
    void ApplyControlValues() override;

    TIncCombo* edtBeginTranCode() const;
    TIncCombo* edtEndTranCode() const;
    TQorListBoxFilterFrame* frameDepartments() const;
    TQorListBoxFilterFrame* frameSummaryCodes() const;
    TQorListBoxFilterFrame* frameReportingCategories() const;
    TQorListBoxFilterFrame* frameCalcTypes() const;
    TQorRadioGroup* rgSummaryDetail() const;
    TQorRadioGroup* rgStatus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CRTransactionCodesFilterPages> ui_;
    TCRTransactionCodesInputOptions input_;
};

bool RunTransactionCodeFilterDialog(const TCRTransactionCodesInputOptions& input,
                                    TCRTransactionCodesOutputOptions& output);
