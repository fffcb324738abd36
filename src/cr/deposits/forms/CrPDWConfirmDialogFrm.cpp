/*
 * Shows what a deposit run would cover, asks for its date and carries it out. TakeCriteria must
 * come before the dialog is shown: it copies the criteria, creates the processor, reads the
 * selection and loads the bank totals and the transaction total. The Process click compares those
 * two totals, checks accounts and date, and passes the date to the processor. The ids of the
 * deposits created then drive the transmittal reports and deposit slips. The dialog ends with mrOk
 * after a finished run and with mrAbort when processing throws.
 */
#include "CrPDWConfirmDialogFrm.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRListReceipts.h"
#include "CRMRWFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRReceiptBusinessRules.h"
#include "KYDao.h"
#include "KYDao_Procedures.h"
#include "KYSFiscalYear.h"
#include "KYSStoredProcDM.h"
#include "KysRounding.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CrPDWConfirmDialogFrm.h"

namespace {

// Hidden grid column holding "y" or "n" per bank account; loadBankTotals writes it and
// anyInactiveAccount reads it back.
constexpr int kPdwActiveColumn = 3;

}  // namespace

std::string CrPdwReceiptsFrom(const TCRMRWSearchCriteria& criteria)
{
    // A blank clause must leave out the word WHERE, or the statement would end in a bare WHERE. A
    // clause "A = 1" gives " from cr_list_receipts WHERE A = 1".
    const std::string where = criteria.WhereClause();
    if (qor::TrimmedView(where).empty()) return " from cr_list_receipts ";
    return " from cr_list_receipts WHERE " + where;
}

TCrPDWConfirmDialogForm::TCrPDWConfirmDialogForm(QWidget* parent)
    : TKYSToolWindowForm(parent),
      ui_(std::make_unique<Ui::CrPDWConfirmDialogForm>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    // The caller frees the dialog after its modal run.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName("CrPDWConfirmDialogForm");
    setWindowTitle("Confirm Process Deposits");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    ui_->setupUi(panel);
    layout->addWidget(panel);
    btnClose->hide();
    resize(500, 340);

    QTableWidget* grid = ui_->grdBankTotals;
    grid->setColumnHidden(kPdwActiveColumn, true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The proposed date is the server's, so a wrong workstation clock does not set it.
    ui_->edtDepositDate->SetDateValue(KYDao::SuiteStorage().ServerDate());
    ui_->chkPrintDepositSlip->setChecked(false);
    // Cancel closes through its modal result. Process gets none, because a failed check must leave
    // the dialog open.
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    // The click can throw, and an exception must not escape into Qt's event handling, hence the
    // guard.
    connect(ui_->btnProcess, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnProcessClick(); }); });
}

TCrPDWConfirmDialogForm::~TCrPDWConfirmDialogForm() = default;

QTableWidget* TCrPDWConfirmDialogForm::grdBankTotals() const
{
    return ui_->grdBankTotals;
}
TQORCurrencyEdit* TCrPDWConfirmDialogForm::edtTotalTranAmount() const
{
    return ui_->edtTotalTranAmount;
}
TQORCalendarEdit* TCrPDWConfirmDialogForm::edtDepositDate() const
{
    return ui_->edtDepositDate;
}
QCheckBox* TCrPDWConfirmDialogForm::chkPrintDepositSlip() const
{
    return ui_->chkPrintDepositSlip;
}
QProgressBar* TCrPDWConfirmDialogForm::Gauge() const
{
    return ui_->Gauge;
}
QPushButton* TCrPDWConfirmDialogForm::btnProcess() const
{
    return ui_->btnProcess;
}
QPushButton* TCrPDWConfirmDialogForm::btnCancel() const
{
    return ui_->btnCancel;
}

void TCrPDWConfirmDialogForm::TakeCriteria(const TCRMRWSearchCriteria& criteria)
{
    // The processor and both total queries work from this one copy, so they share the same
    // conditions.
    criteria_->CopyCriteria(criteria);
    // The window checked the selection before it opened this dialog. The run
    // reads it now, so that it deposits the receipts the clerk confirms: one
    // another workstation deposits or changes meanwhile refuses the run.
    processor_ = std::make_unique<TCRProcessDeposits>(*criteria_);
    processor_->SelectedReceipts();
    // The run stays on this thread: the gauge is painted as it goes.
    processor_->OnProgress = [this](TCRProcessDeposits&, float percent) {
        // The fraction is cut, so 66.7 shows as 66. A plain update would wait for the event loop,
        // which does not turn during the run; repaint draws at once.
        ui_->Gauge->setValue(static_cast<int>(percent));
        ui_->Gauge->repaint();
    };
    loadBankTotals();
    loadTransactionTotal();
    if (TCrTransmittalUtils::UserDepartmentSends()) {
        ui_->btnProcess->setText("&Process Transmittal");
        setWindowTitle("Confirm Process Transmittal");
    }
}

void TCrPDWConfirmDialogForm::loadBankTotals()
{
    QTableWidget* grid = ui_->grdBankTotals;
    grid->setRowCount(0);
    // Cleared before the query, so that loading again does not add to an old sum and a null result
    // leaves zero.
    depositTotal_ = qor::Money();
    const TCrReceiptTotalByBankResultSet* rows =
        KYDao::SuiteStorage().SelectCrReceiptTotalByBank(CrPdwReceiptsFrom(*criteria_));
    if (!rows) return;
    grid->setRowCount(rows->Count());
    for (int i = 0; i < rows->Count(); ++i) {
        const TCrReceiptTotalByBankResult& row = *rows->Items(i);
        // Each bank's amount is rounded before it is added, so the sum equals the figures in the
        // grid: 10.004 and 5.004 count as 10.00 + 5.00 = 15.00, where rounding the raw sum 15.008
        // would give 15.01.
        const qor::Money amount = TKysRounding::RoundMoneyToCents(row.DepositAmt);
        depositTotal_ += amount;
        const TBBBankAccount* account = TBBBankAccount::LookUpCode(row.BankAccountCode);
        // Only an account that is found and not active is flagged; an unknown code counts as
        // active and raises no question.
        const bool inactive = account && !account->ActiveYnBool();
        auto* amountItem = new QTableWidgetItem(qor::ansiToQString(CurrToDisplay(amount)));
        amountItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, 0, new QTableWidgetItem(qor::ansiToQString(row.BankAccountCode)));
        grid->setItem(i, 1, new QTableWidgetItem(qor::ansiToQString(row.BankAccountNumber)));
        grid->setItem(i, 2, amountItem);
        grid->setItem(i, kPdwActiveColumn, new QTableWidgetItem(inactive ? "n" : "y"));
    }
}

void TCrPDWConfirmDialogForm::loadTransactionTotal()
{
    const TCrReceiptTotalsResult* totals = KYDao::SuiteStorage().SelectCrReceiptTotals(CrPdwReceiptsFrom(*criteria_));
    ui_->edtTotalTranAmount->setText(qor::ansiToQString(CurrToDisplay(totals ? totals->TotalTrans : qor::Money())));
    // Read back from the edit, so the later comparison uses the amount as displayed. A null result
    // shows and counts as zero.
    transactionTotal_ = ui_->edtTotalTranAmount->CurrencyValue();
}

bool TCrPDWConfirmDialogForm::anyInactiveAccount() const
{
    const QTableWidget* grid = ui_->grdBankTotals;
    for (int i = 0; i < grid->rowCount(); ++i)
        if (const QTableWidgetItem* flag = grid->item(i, kPdwActiveColumn); flag && flag->text() == "n") return true;
    return false;
}

void TCrPDWConfirmDialogForm::btnProcessClick()
{
    if (!processor_) return;
    // The text is tested before DateValue is read, so an empty field is caught as such and not
    // taken for a date.
    if (qor::TrimmedView(ui_->edtDepositDate->text().toStdString()).empty()) {
        ShowMsgDialog(kCrPdwNoDepositDate, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return;
    }
    const qor::DateTime date = ui_->edtDepositDate->DateValue();
    // Any difference asks, even 100.00 against 99.99. Unless the answer is Yes, nothing has run
    // and the dialog stays open.
    if (transactionTotal_ != depositTotal_ &&
        ShowMsgDialog(kCrPdwAmountsDiffer, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    bool priorYear = false;
    // checkDepositDate reads the first receipt, so it may be called only when the selection has
    // one. An empty selection skips both checks and leaves priorYear false.
    if (processor_->SelectedReceipts().ReceiptCount() > 0) {
        if (anyInactiveAccount() && ShowMsgDialog(kCrPdwInactiveAccount, TMsgDlgType::mtConfirmation,
                                                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
            return;
        if (!checkDepositDate(date, priorYear)) return;
    }
    if (priorYear &&
        ShowMsgDialog(kCrMrwPriorYear, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // An exception from here skips the slips and the mrOk below. The slips come last because they
    // need the ids of the deposits just created; declining them does not change the result.
    runDeposit(date, priorYear);
    if (ui_->chkPrintDepositSlip->isChecked()) offerDepositSlips();
    done(mrOk);
}

bool TCrPDWConfirmDialogForm::checkDepositDate(qor::DateTime date, bool& priorYear)
{
    // Set first, so that the early return for cases without a ledger date leaves a defined answer.
    priorYear = false;
    const TCROption* options = CurrentCrOption();
    // Transmittals posted with their deposits, and no posting at all, have
    // no ledger date to check.
    if (!options || (options->PosttoGLViaDeposits() && TCrTransmittalUtils::UserDepartmentSends()) ||
        options->PosttoGLNone())
        return true;
    try {
        TKYFiscalYearDateValidator validator;
        // The cycle code of the first receipt stands for the whole selection. A refused date
        // arrives as an exception, whose text is shown; the false result then keeps the dialog
        // open for another date.
        validator.Validate(processor_->SelectedReceipts().ReceiptAt(0)->CycleCodeDn(), date);
        priorYear = validator.InPriorYear();
    } catch (const std::exception& e) {
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

void TCrPDWConfirmDialogForm::runDeposit(qor::DateTime date, bool priorYear)
{
    processor_->DepositDate = date;
    // Thrown ahead of the try block, so a missing department does not close the dialog with
    // mrAbort.
    if (!TCrTransmittalUtils::CurrentUserDepartment()) throw qor::Exception(kCrPdwNoUserDepartment);
    try {
        processor_->ProcessAll();
    } catch (...) {
        // A refused run never counts as done; the error goes on to the
        // application's handler.
        done(mrAbort);
        throw;
    }
    // Reached only when ProcessAll did not throw; without the procedures module the step is left
    // out.
    if (priorYear)
        if (TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule())
            procedures->ShowStartingEntriesProgress("");
    if (TCrTransmittalUtils::UserDepartmentSends()) showTransmittalsMade();
}

void TCrPDWConfirmDialogForm::showTransmittalsMade()
{
    // The transmittals this run made, whatever their date: a department's
    // newest transmittal may be an earlier run's, dated after this one.
    const auto report = FindEntryPoint<void(int)>("ShowTransmittalReport");
    for (const int32_t id : processor_->CreatedDepositIds) {
        const TCRDeposit* deposit = TCRDeposit::FindDeposit(id);
        // Ids whose deposit is not found, or whose status is not transmittal, are passed over.
        if (!deposit || deposit->StatusEnum() != TCrDepositStatus::dsTransmittal) continue;
        // Tested inside the loop, so the message appears only when there is a transmittal to
        // report, and just once because the method then returns.
        if (!report) {
            ShowNotAvailable("Transmittal Report");
            return;
        }
        report(deposit->CrDepositId());
    }
}

void TCrPDWConfirmDialogForm::offerDepositSlips()
{
    using TSlip = void(int, const std::string&, const std::string&, const std::string&, const std::string&);
    const auto print = FindEntryPoint<TSlip>("PrintDepositSlip");
    for (const int32_t id : processor_->CreatedDepositIds) {
        const TCRDeposit* deposit = TCRDeposit::FindDeposit(id);
        if (!deposit) continue;
        const std::string question = FormatWinMessage(kCrPdwPrintSlip, {deposit->BankAccountCode()});
        // Each deposit is asked about separately: Cancel skips that slip and the next one is still
        // offered.
        if (ShowMsgDialog(question, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
            continue;
        // Unlike the transmittal report, a missing print routine does not end the loop, so the
        // message follows every slip the clerk accepts.
        if (!print) {
            ShowNotAvailable("Print Deposit Slip");
            continue;
        }
        print(id, deposit->BankNameStr(), deposit->BankAccountCode(), deposit->BankRoutingNbrStr(),
              deposit->BankAccountNumber());
    }
}
