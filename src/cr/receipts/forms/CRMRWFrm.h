#pragma once
// The receipts window ("Manage Receipts"): one page of receipts chosen by the
// quick search and the department filter above the receipt editor. Clerks
// enter, edit (void and copy), void, return and print receipts here.
//
// Saving runs the window's checks and questions first, then adds the
// receipt's rows and applies them in one transaction; a receipt number that
// another workstation stored meanwhile is replaced by the next free one and
// the apply runs again (a few times at most). A failed save leaves the
// database as it was and the receipt on screen for another try.
//
// The process-deposits window is a descendant in deposit mode: it sets the
// flag through the constructor and hides the entry buttons.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CRBusinessRollupFrm.h"
#include "CRMRWSearchHandlerInterface.h"

namespace Ui {
class CRMRWForm;
}
class QLabel;
class QToolButton;
class TCRListReceipt;
class TCRMRWDetailFrame;
class TCRMRWListViewForm;
class TCRMRWSearchCriteria;
class TCRMRWQuickSearchForm;
class TCRReceiptBusinessRules;
class TIncCombo;

inline constexpr const char* kCrMrwOneAccountMissing =
    "A G/L Entry is being made to an account that does not exist: %1.  Please enter this account number in G/L "
    "and try again.";
inline constexpr const char* kCrMrwAccountsMissing =
    "G/L Entries are being made to accounts that do not exist: %1.  Please enter these accounts in G/L and try "
    "again.";
inline constexpr const char* kCrMrwCheckDetailsDiffer =
    "The check details amount is %1.  The total check amount is %2.  This must be corrected before you may save "
    "this receipt.";
// Lines of no amount are not stored, so such a receipt holds its payment
// on no deposit.
inline constexpr const char* kCrMrwPaymentWithoutAmounts =
    "The transactions of this receipt have no amount, but it holds %1 of %2, which no deposit would take.  Please "
    "enter the transaction amounts or remove the payment.";
inline constexpr const char* kCrMrwZeroDue =
    "You have entered a receipt with an amount due less than or equal to zero.  Do you wish to continue?";
inline constexpr const char* kCrMrwPriorYear =
    "This transaction will be recorded in a prior year, is this date correct?";
inline constexpr const char* kCrMrwCashCheck =
    "This receipt has a check and cash total with change returned.  Please check that the amounts are correct. ";
inline constexpr const char* kCrMrwCashCheckId = "CASHCHECK_WARNING";
inline constexpr const char* kCrMrwWarningsReport =
    "There are one or more problems with the receipt that will prevent a receipt from being processed.  Do you "
    "want to run the receipt exception report?";
inline constexpr const char* kCrMrwNoVoidRight =
    "You do not have sufficient rights to void receipts, please see your manager to void a receipt.";
inline constexpr const char* kCrMrwNoEditRight =
    "You do not have sufficient rights to edit receipts, please see your manager to edit a receipt.";
inline constexpr const char* kCrMrwVoidWarning =
    "WARNING, Voiding a Receipt CANNOT be undone.  Are you sure you want to continue?";
inline constexpr const char* kCrMrwReturned = "The selected receipt has been returned.";
// Another window's save or cancel while a receipt is typed here.
inline constexpr const char* kCrMrwReceiptBeingEntered =
    "A receipt is being entered in the Manage Receipts window.  Please save or cancel the receipt first.";
inline constexpr const char* kCrMrwChecksCopied =
    "Editing the reciept has copied the check numbers and amounts to the new receipt. If the amounts in the grid "
    "are changed be sure to also edit the check numbers and amounts.";

class TCRMRWForm : public TCRBusinessRollupForm, public ICRMRWSearchHandler {
    Q_OBJECT

public:
    explicit TCRMRWForm(QWidget* parent = nullptr) : TCRMRWForm(false, parent) {}
    ~TCRMRWForm() override;

    // Any of the receipt rights.
    static bool MayOpen();

    TCRMRWDetailFrame* frameReceipt() const;
    QToolButton* btnNew() const;
    QToolButton* btnEdit() const;
    QToolButton* btnSave() const;
    QToolButton* btnCancel() const;
    QToolButton* btnVoidVoucher() const;
    QToolButton* btnPrint() const;
    QToolButton* btnPrintEndorsement() const;
    QLabel* lblDepartment() const;
    TIncCombo* cbDeptFilter() const;
    QAction* actPrintReceipt = nullptr;
    QAction* actPrintEndorsement = nullptr;
    QAction* actVoid = nullptr;

    TCRMRWListViewForm* ListViewForm() const;
    // The receipt rules bound to the editor, or null.
    TCRReceiptBusinessRules* ReceiptRules() const;
    // The list row of the current record, or null.
    const TCRListReceipt* CurrentListRow() const;
    bool Editing() const { return editing_; }
    bool DepositMode() const { return depositMode_; }
    // The window shows one receipt for another window; Cancel goes back.
    bool IsSecondary() const { return secondary_; }
    void ShowAsSecondary(std::string_view keyFilter) override;

    // ICRMRWSearchHandler
    void Refresh() override { RefreshList(); }
    TCRMRWSearchCriteria& Criteria() override { return *criteria_; }
    void AssignCriteria(const TCRMRWSearchCriteria& criteria) override;
    void ShowDepartmentFilter(int32_t departmentId) override;

    void RefreshList();
    void PushCriteriaToList();
    void FilterByPayer(int32_t payerId);
    void FilterByReceipt(int32_t receiptId);
    void SetRulesMode(int mode);

    // The save road's parts.
    bool AreGLAccountsValid();
    bool ConfirmSave(bool& priorYear);
    void ApplyWithRenumbering();

    // Handlers.
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actNewExecute() override;
    void actEditExecute() override { btnEditClick(); }
    void btnEditClick();
    void btnVoidVoucherClick();
    void actPrintReceiptExecute();
    void actPrintEndorsementExecute();
    void cbDeptFilterCloseUp();

    // The framework's operations.
    void PrepareBusinessObjects() override;
    void FillListItem(QTreeWidgetItem& item) override;
    void LoadList() override;
    void DropLookAheadRow(bool atBack) override;
    void ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties) override;
    void ResetFilterText() override;
    void AddNewKeyToQuery() override;
    void RememberTopItemKey(QTreeWidgetItem* item) override;
    void ShowCurrent() override;
    void ShowEmpty() override;
    void UpdateControlStates(bool editing) override;
    void ApplyRecordChanges() override;
    void AfterApply() override;
    void SwitchView(int index) override;
    void QuickSearchFormClassName(std::string& name) override;
    QWidget* CurrentView() override;
    QWidget* ViewAt(int index) override;
    // Descending payment-date pages are filled bottom up.
    bool PageInDescendingDateOrder() const;
    bool PageLoadedReversed() const;

protected:
    TCRMRWForm(bool depositMode, QWidget* parent);
    void RolloutExpand() override;
    void RolloutCollapse() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void arrangeHeaderButtons();
    void displayReceipt();
    QToolButton* buttonOf(QAction* action) const;
    TCRMRWQuickSearchForm* quickSearch() const;
    // A retried apply of an edit: the reversing receipt takes the next free
    // number and the memos naming it follow.
    void renumberReversing();
    // The window's saved receipts handed to the list search.
    void showSavedReceipts();
    // The key just before `key` in the list's order.
    int32_t keyBefore(int32_t key) const;

    std::unique_ptr<Ui::CRMRWForm> ui_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    bool depositMode_ = false;
    bool editing_ = false;
    bool secondary_ = false;
    // The receipt an edit voided and its reversing receipt (0: no edit).
    int32_t editedId_ = 0;
    int32_t reversingId_ = 0;
    // Sync keys of the ledger transactions the edit's void built.
    std::vector<int32_t> voidLedgerRows_;
};

void RegisterCrReceiptsWindowForms();
void UnregisterCrReceiptsWindowForms();
