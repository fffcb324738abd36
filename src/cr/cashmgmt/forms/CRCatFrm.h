#pragma once
// The cash adjustments wizard: a bank credit or a bank debit entered on the
// first page and saved by Finish (the window stays open for the next one);
// a returned item is a deposited receipt found on the search page, or a new
// returned-item receipt entered on its own page, reviewed and saved by
// Finish. New starts an entry; Cancel drops it; closing is
// refused while entering.
#include <memory>
#include <string>

#include "KysWizardFrm.h"

namespace Ui {
class CRCatMainPage;
class CRCatReturnStartPage;
class CRCatReturnSearchPage;
class CRCatReturnReviewPage;
}  // namespace Ui
class QPlainTextEdit;
class QTreeWidget;
class TCRMRWSearchCriteria;
class TCRReceiptBusinessRules;
class TCrCatNewReceiptFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCrCashFundGrid;
class TIncCombo;
class TQORCalendarEdit;
class TQorGridView;

inline constexpr const char* kCrCatBankAccountFirst =
    "You must enter a bank account code before you may enter the g/l information.";
inline constexpr const char* kCrCatPriorYearQuestion =
    "This transaction will be recorded in a prior year, is this date correct?";

inline constexpr const char* kCrCatDateFirst = "You must enter a date before continuing.";
inline constexpr const char* kCrCatSearchTypeFirst = "You must enter a search type before continuing.";
inline constexpr const char* kCrCatReasonFirst = "You must enter a return reason before continuing.";
inline constexpr const char* kCrCatSearchFieldFirst = "You must enter at least one search field.";
inline constexpr const char* kCrCatSlowSearch =
    "Warning: searching on check number or amount may take longer to search.  Do you want to continue?";
inline constexpr const char* kCrCatOneReceiptOnly = "You may only check one receipt from the grid.";
inline constexpr const char* kCrCatNoneSelected =
    "You did not select an item to return.  Do you want to enter a returned voucher?";
inline constexpr const char* kCrCatBackDeletesReceipt =
    "Going back will delete the new receipt.  Do you wish to continue?";

class TCRCatForm : public TKysWizardForm {
    Q_OBJECT

public:
    explicit TCRCatForm(QWidget* parent = nullptr);
    ~TCRCatForm() override;

    // The right "cr_cash_adjustments".
    static bool MayOpen();

    bool Entering() const { return entering_; }
    bool PriorYear() const { return priorYear_; }
    const std::string& CycleCode() const { return cycleCode_; }

    void btnNewClick();
    void btnFinishClick();
    void btnCancelClick();
    void KindChanged();
    void cbBankAccountChange();
    void cbReasonCodeChange();
    void chkCreateGLClick();
    void RefreshState();
    bool CheckBankFundsSetUp(const std::string& bankAccountCode);
    bool BankAccountReady();
    bool CheckFiscalYearOfDate();
    void BackToStart();
    // The search page: the deposited receipts the criteria choose, newest
    // first.
    void btnSearchClick();
    // The receipt chosen on the search page or the new returned-item
    // receipt; null before Next took one.
    TCRReceiptBusinessRules* ReturnRules() const { return returnRules_.get(); }
    // The new returned-item receipt is bound to the new-receipt page.
    bool NewReceiptBound() const { return newReceiptBound_; }
    TCrCatNewReceiptFrame* NewReceiptFrame() const { return newReceipt_; }
    QRadioButton* rbSearchDeposited() const;
    QRadioButton* rbNewReceipt() const;
    TCRMRWSearchCriteria& SearchCriteria() const { return *criteria_; }

    QPlainTextEdit* memReturnReason() const;
    TIncCombo* cbPayerName() const;
    TQORCalendarEdit* dteBeginDate() const;
    TQORCalendarEdit* dteEndDate() const;
    QLineEdit* edtCheckNumber() const;
    QLineEdit* edtSearchAmount() const;
    QTreeWidget* lvReceipts() const;
    QPlainTextEdit* memSummary() const;

    QRadioButton* rbBankCredit() const;
    QRadioButton* rbBankDebit() const;
    QRadioButton* rbReturnItem() const;
    TIncCombo* cbBankAccount() const;
    TQORCalendarEdit* dteTransactionDate() const;
    TIncCombo* cbReasonCode() const;
    QLineEdit* edtAmount() const;
    QLabel* lblDepartment() const;
    QLabel* lblAccount() const;
    QLabel* lblSubAccount() const;
    QCheckBox* chkCreateGL() const;
    TQorGridView* cxgFunds() const;
    TCrCashFundGrid& FundGrid() const { return *grid_; }
    QPushButton* btnNew() const { return btnNew_; }
    QPushButton* btnFinish() const;
    QPushButton* btnCancel() const;
    QPushButton* btnNext() const;
    QPushButton* btnBack() const;

protected:
    bool CloseQuery(int modalResult) override;
    // Escape and the close box: refused while entering.
    void reject() override;
    void FormUpdateUIActionExecute() override;
    void BeforePageSwitch(QWidget* fromPage, QWidget* toPage) override;
    void AfterPageSwitch(QWidget* fromPage, QWidget* toPage) override;

private:
    void saveCreditOrDebit();
    void afterFinish();
    bool glPostingAllowed() const;
    void blankControls();
    void saveReturnedItem();
    // 0 stays on the search page, 1 goes to the new receipt, 2 to the review.
    int nextFromSearch();
    void enterNewReceipt();
    void checkNewReceipt();
    // The new receipt leaves the binding; `remove` takes it out of the
    // storage too (it was never stored).
    void releaseNewReceipt(bool remove);
    void showReceiptDetails();
    void fillSummary();

    std::unique_ptr<Ui::CRCatMainPage> page_;
    std::unique_ptr<Ui::CRCatReturnStartPage> start_;
    std::unique_ptr<Ui::CRCatReturnSearchPage> search_;
    std::unique_ptr<Ui::CRCatReturnReviewPage> review_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    std::unique_ptr<TCRReceiptBusinessRules> returnRules_;
    std::unique_ptr<TCrCashFundGrid> grid_;
    TCrCatNewReceiptFrame* newReceipt_ = nullptr;
    QPushButton* btnNew_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* next_ = nullptr;
    std::string cycleCode_;
    bool entering_ = false;
    bool priorYear_ = false;
    bool cancelPressed_ = false;
    bool refreshing_ = false;
    bool newReceiptBound_ = false;
    // The new receipt page was reached straight from the return-reason page.
    bool newFromStart_ = false;
};

void RegisterCrCashAdjustmentsTool();
void UnregisterCrCashAdjustmentsTool();
