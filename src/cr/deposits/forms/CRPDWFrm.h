#pragma once
// The process-deposits window ("Process Deposits"): the receipts window in
// deposit mode, read-only, listing the receipts that wait for a deposit,
// chosen by department, payment method and receipt date, with their count
// and total. Its list's Process button checks the setup and the selection,
// then the confirmation dialog takes the deposit date and runs the deposit.
// After a run a cash manager goes on to cash management; otherwise the
// list reloads.
#include <memory>
#include <string>

#include "CRMRWFrm.h"

namespace Ui {
class CRPDWForm;
}
class TCrPDWListViewForm;
class TCrPDWQuickSearchForm;

inline constexpr const char* kCrPdwNoDefaultDepartment =
    "Please choose a default department in perferences prior to processing a deposit.";
inline constexpr const char* kCrPdwDepartmentSetup =
    "Process transmittals and process deposits will not work until the departments are configured to have at "
    "least one department send transmittals, and one department to receive transmittals.";
inline constexpr const char* kCrPdwOtherDepartments =
    "This transmittal contains receipts from other departments, do you want to continue?";
inline constexpr const char* kCrPdwReceiptWarnings =
    "There are warnings on the selected receipts that would cause errors on the deposits.  Do you want to run the "
    "Receipt Exception Report?";

class TCRPDWForm : public TCRMRWForm {
    Q_OBJECT

public:
    explicit TCRPDWForm(QWidget* parent = nullptr);
    ~TCRPDWForm() override;

    // "cr_process_transmittals" for a sending department, else
    // "cr_process_deposits".
    static bool MayOpen();

    TCrPDWListViewForm* PdwListViewForm() const;

    // The list's Process button: setup and selection checks, then the
    // confirmation dialog; true when a run was done.
    bool ProcessSelectedReceipts();

    // ICRMRWSearchHandler: filters the list by the window's criteria.
    void Refresh() override;

    void FillListItem(QTreeWidgetItem& item) override;
    void ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties) override;
    void ResetFilterText() override;
    void RememberTopItemKey(QTreeWidgetItem* item) override;
    void ShowCurrent() override;
    void ShowEmpty() override;
    void UpdateControlStates(bool editing) override;
    void SwitchView(int index) override;
    void QuickSearchFormClassName(std::string& name) override;

protected:
    void RolloutExpand() override;
    void RolloutCollapse() override;

private:
    void showListDepartmentAndTotals();
    void hideEntryControls();
    TCrPDWQuickSearchForm* pdwQuickSearch() const;

    std::unique_ptr<Ui::CRPDWForm> ui_;
};

void RegisterCrProcessDepositsForms();
