#pragma once
// "Confirm Process Deposits": the bank totals of the selection (one row per
// bank account, with a hidden flag for an inactive account) and the total
// of its transactions, the deposit date and the deposit-slip choice. Process
// asks what must be asked (amounts that differ, an inactive account, a date
// in the prior fiscal year), runs the deposit and offers the slips of the
// deposits it made. Date and amount problems keep the dialog open; a failed
// run closes it with a result other than OK.
#include <cstdint>
#include <memory>
#include <string>

#include "Money.h"
#include "QorDateTime.h"
#include "QorToolWindowFrm.h"

namespace Ui {
class CrPDWConfirmDialogForm;
}
class QCheckBox;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TCRMRWSearchCriteria;
class TCRProcessDeposits;
class TQORCalendarEdit;
class TQORCurrencyEdit;

inline constexpr const char* kCrPdwNoDepositDate = "You must enter a deposit date before you may process deposits.";
inline constexpr const char* kCrPdwAmountsDiffer =
    "The total transaction amount does not match the total deposit amount.  Proceeding with the deposit will cause "
    "a discrepancy in the bank reconciliation.  Do you wish to continue?";
inline constexpr const char* kCrPdwInactiveAccount =
    "The following deposit will be made into an inactive bank account.  Are you sure you wish to continue?";
inline constexpr const char* kCrPdwNoUserDepartment =
    "The default department in preferences must be set to a valid department name.";
inline constexpr const char* kCrPdwPrintSlip = "Print deposit slip for Bank Account Code \"%1\"";

class TCrPDWConfirmDialogForm : public TKYSToolWindowForm {
    Q_OBJECT

public:
    explicit TCrPDWConfirmDialogForm(QWidget* parent = nullptr);
    ~TCrPDWConfirmDialogForm() override;

    // Copies the criteria, makes the dialog's run over the copy and reads
    // its selection (the window checked it), loads the bank totals and the
    // transaction total, and names a transmittal for a sending department.
    void TakeCriteria(const TCRMRWSearchCriteria& criteria);
    // Closes the dialog with OK after a run; a failed run closes it with
    // mrAbort and raises again.
    void btnProcessClick();

    // The dialog's run (null before TakeCriteria).
    TCRProcessDeposits* Processor() const { return processor_.get(); }

    qor::Money TransactionTotal() const { return transactionTotal_; }
    qor::Money DepositTotal() const { return depositTotal_; }
    const TCRMRWSearchCriteria& Criteria() const { return *criteria_; }

    QTableWidget* grdBankTotals() const;
    TQORCurrencyEdit* edtTotalTranAmount() const;
    TQORCalendarEdit* edtDepositDate() const;
    QCheckBox* chkPrintDepositSlip() const;
    QProgressBar* Gauge() const;
    QPushButton* btnProcess() const;
    QPushButton* btnCancel() const;

private:
    void loadBankTotals();
    void loadTransactionTotal();
    bool anyInactiveAccount() const;
    // The fiscal-year rule for the deposit date; false (after the error box)
    // when it refuses the date.
    bool checkDepositDate(qor::DateTime date, bool& priorYear);
    void runDeposit(qor::DateTime date, bool priorYear);
    // The transmittal report of each transmittal the run made.
    void showTransmittalsMade();
    void offerDepositSlips();

    std::unique_ptr<Ui::CrPDWConfirmDialogForm> ui_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    std::unique_ptr<TCRProcessDeposits> processor_;
    qor::Money transactionTotal_;
    qor::Money depositTotal_;
};

// The receipts of the criteria as the totals procedures take them:
// " from cr_list_receipts WHERE " and the condition, or the bare FROM.
std::string CrPdwReceiptsFrom(const TCRMRWSearchCriteria& criteria);
