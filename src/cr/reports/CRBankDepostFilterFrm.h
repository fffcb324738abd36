/*
 * Declares the form together with the two structures that pass through it: the input says what to
 * show and preset, and the output brings back the choices. Callers need only
 * RunBankDepositFilterDialog.
 */
#pragma once
// The bank deposit report's filter: a transaction date range, departments,
// statuses and, for the templates that ask for it, the users who entered
// the receipts; detail or summary when the template offers both.
#include <memory>
#include <string>

#include "CRReportSearchCriteria.h"
#include "CRTabbedFilterFrm.h"
#include "StringList.h"

class TQorListBoxFilterFrame;
class QRadioButton;

namespace Ui {
class CRBankDepositFilterPages;
}

// Handed to the user list's loader in LoadLists.
inline constexpr const char* kCrBankDepositUsersRight = "cr_edit_receipts";

// The defaults give a printer choice and the default department preset, with users, the detail or
// summary choice and the deposited preset off.
struct TCRBankDepositInputOptions {
    bool AllowToPrinter = true;
    bool PresetDefaultDepartment = true;
    bool ShowDetailSummary = false;
    bool PresetDepositedStatuses = false;
    bool ShowUsers = false;
};

struct TCRBankDepositOutputOptions {
    qor::StringList ScreenValues;
    bool ToPrinter = false;
    // UserCodes in here is empty whenever ShowUsers was off.
    TBankDepositSearchCriteria Criteria;
    bool DetailChecked = false;
    bool SummaryChecked = false;
    std::string DepartmentKeys;
};

class TCRBankDepositFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRBankDepositFilterForm(QWidget* parent = nullptr);
    ~TCRBankDepositFilterForm() override;

    void ReadInputOptions(const TCRBankDepositInputOptions& input);
    void WriteOutputOptions(TCRBankDepositOutputOptions& output);
    void LoadLists() override;
    void InitControlStates() override;
    void CollectControlValues() override;
    void ApplyControlValues() override;

    TQorListBoxFilterFrame* frameDepartments() const;
    TQorListBoxFilterFrame* frameStatus() const;
    TQorListBoxFilterFrame* frameUsers() const;
    QWidget* pnlDetailSummary() const;
    QRadioButton* rbDetail() const;

private:
    std::unique_ptr<Ui::CRBankDepositFilterPages> ui_;
    // The form's own copy, so the caller's structure need not outlive ReadInputOptions.
    TCRBankDepositInputOptions input_;
};

bool RunBankDepositFilterDialog(const TCRBankDepositInputOptions& input, TCRBankDepositOutputOptions& output);
