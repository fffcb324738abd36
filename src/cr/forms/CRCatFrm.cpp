/*
 * Enters a bank credit or bank debit as a cash adjustment, with an optional split of the amount
 * over the bank account's funds for the general ledger. entering_ separates the idle form from an
 * open entry: New opens one, and BackToStart ends it. The change handlers lead to RefreshState,
 * which sets the enabled controls and refills the fund grid from the account and amount. Finish
 * runs the bank account and fiscal year checks, collects the controls into an adjustment, asks
 * about warnings and records it. Closing is refused during an entry unless Cancel was pressed,
 * which drops the entry and keeps the window open.
 */
#include "CRCatFrm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "CRAuthenticationDefs.h"
#include "CRCashAdjustments.h"
#include "CRComboReasonCodes.h"
#include "CROptionBusinessRules.h"
#include "CRReasonCodeBusinessRules.h"
#include "CrCTTFrm.h"
#include "CrCashFundGrid.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSCycleCodeDialogFrm.h"
#include "KYSFiscalYear.h"
#include "KYSStoredProcDM.h"
#include "QORCalendarEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"
#include "ui_CRCatMainPage.h"

namespace {

std::string catCode(const TIncCombo* combo)
{
    return qor::Trimmed(combo->Text());
}

// Null while the suite storage is inactive, so callers must test the result.
const TCROption* catOptions()
{
    return KYDao::SuiteStorage().Active() ? CurrentCrOption() : nullptr;
}

}  // namespace

TCRCatForm::TCRCatForm(QWidget* parent) : TKysWizardForm(parent), page_(std::make_unique<Ui::CRCatMainPage>())
{
    setObjectName("CRCatForm");
    setWindowTitle("Cash Adjustments");
    WizardCaption = "Cash Adjustments";
    CaptionMode = 0;
    QWidget* main = Pages()->widget(0);
    auto* holder = new QWidget(main);
    page_->setupUi(holder);
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holder);
    // These belong to the base wizard and are found by object name. The names must match the
    // base's exactly, because the lines below use the pointers without a test.
    finish_ = findChild<QPushButton*>("btnFinish");
    cancel_ = findChild<QPushButton*>("btnCancel");
    next_ = findChild<QPushButton*>("btnNext");
    QWidget* buttons = findChild<QWidget*>("pnlNavButtons");
    btnNew_ = new QPushButton("&New", buttons);
    btnNew_->setObjectName("btnNew");
    btnNew_->setAutoDefault(false);
    // The cast relies on the button panel having a horizontal layout; index 1 puts New in second
    // place.
    static_cast<QHBoxLayout*>(buttons->layout())->insertWidget(1, btnNew_);
    grid_ = std::make_unique<TCrCashFundGrid>(page_->cxgFunds, QStringLiteral("cxgFunds"), false, finish_);
    // Funds depend on the bank account, so the grid may not be edited until one is chosen.
    grid_->MayEdit = [this] {
        if (!catCode(page_->cbBankAccount).empty()) return true;
        ShowMsgDialog(kCrCatBankAccountFirst, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    };
    // What is still to be split: an amount of 100.00 with 60.00 in the grid leaves 40.00.
    grid_->RemainingAmount = [this] { return CrCashAmountOf(page_->edtAmount) - grid_->Total(); };
    CrCashSetUpAmountEdit(page_->edtAmount);
    // Without active storage the combos stay unfilled and no fiscal cycle is asked for;
    // CheckFiscalYearOfDate lets each date pass while cycleCode_ is empty.
    if (KYDao::SuiteStorage().Active()) {
        BBBankAccountsConfigure().SetUpCombo(*page_->cbBankAccount, false);
        CrReasonCodesConfigure().SetUpComboForType(*page_->cbReasonCode, TCrAdjustmentType::atBankCredit);
        // Settled once: the dialog asks only when the funds use several fiscal years.
        AskFiscalYearCycle(cycleCode_);
    }
    // A switch between two radio buttons raises toggled for both. Acting on the one that goes on
    // gives a single KindChanged, and unchecking them in blankControls gives none.
    for (QRadioButton* radio : {page_->rbBankCredit, page_->rbBankDebit, page_->rbReturnItem})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on) qor::CallGuarded([this] { KindChanged(); });
        });
    page_->cbBankAccount->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbBankAccountChange(); }); };
    page_->cbReasonCode->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbReasonCodeChange(); }); };
    // Qt raises clicked for the user's action and not for setChecked, so the code below can tick
    // or clear the box without running this handler.
    connect(page_->chkCreateGL, &QCheckBox::clicked, this,
            [this] { qor::CallGuarded([this] { chkCreateGLClick(); }); });
    connect(btnNew_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnNewClick(); }); });
    connect(finish_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnFinishClick(); }); });
    // Qt raises pressed ahead of clicked, so the flag is already set when the click leads to a
    // close. CloseQuery and reject read it to tell Cancel from other ways of closing.
    connect(cancel_, &QPushButton::pressed, this, [this] { cancelPressed_ = true; });
    // Returned items are entered in the receipts window until their pages arrive here.
    page_->rbReturnItem->setEnabled(false);
    BackToStart();
    resize(640, 560);
}

// Defaulted here because deleting page_ needs the complete Ui::CRCatMainPage, which this unit
// includes.
TCRCatForm::~TCRCatForm() = default;

bool TCRCatForm::MayOpen()
{
    return UserCanAdjustCash();
}

void TCRCatForm::blankControls()
{
    for (QRadioButton* radio : {page_->rbBankCredit, page_->rbBankDebit, page_->rbReturnItem}) {
        // Qt does not let the checked button of an exclusive group be unchecked by itself, so the
        // exclusivity is lifted for the moment.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    page_->cbBankAccount->AssignText("");
    page_->cbReasonCode->AssignText("");
    page_->dteTransactionDate->SetDateValue(qor::DateTime(0));
    page_->dteTransactionDate->clear();
    page_->edtAmount->clear();
    page_->chkCreateGL->setChecked(false);
    grid_->Clear();
}

void TCRCatForm::BackToStart()
{
    // Both flags are set before RefreshState, which takes the enabled state of the controls from
    // entering_.
    entering_ = false;
    priorYear_ = false;
    blankControls();
    Pages()->setCurrentIndex(0);
    RefreshState();
    btnNew_->setFocus();
}

void TCRCatForm::btnNewClick()
{
    entering_ = true;
    priorYear_ = false;
    blankControls();
    RefreshState();
    page_->rbBankCredit->setFocus();
}

// Whether the adjustment may post to the general ledger. The option that turns posting off wins
// over the reason code. A blank or unknown reason code does not forbid posting; a known one
// decides by its own flag.
bool TCRCatForm::glPostingAllowed() const
{
    const TCROption* options = catOptions();
    if (options && options->PosttoGLNone()) return false;
    const std::string name = catCode(page_->cbReasonCode);
    if (name.empty()) return true;
    const TCRReasonCode* reason = CrReasonCodeByName(name);
    return !reason || reason->UseGLBool();
}

void TCRCatForm::RefreshState()
{
    // The assignments below can raise change handlers that call this method again; the flag makes
    // such a nested call return at once.
    if (refreshing_) return;
    refreshing_ = true;
    setUpdatesEnabled(false);
    FormUpdateUIActionExecute();
    for (QLabel* label : {page_->lblDepartment, page_->lblAccount, page_->lblSubAccount}) label->clear();
    // The entry state sets the starting point for the controls; the branches below then narrow it
    // by kind, posting rule and check box.
    for (QWidget* w : std::initializer_list<QWidget*>{page_->rbBankCredit, page_->rbBankDebit, page_->cbBankAccount,
                                                      page_->dteTransactionDate, page_->cbReasonCode, page_->edtAmount,
                                                      page_->gbGLInformation})
        w->setEnabled(entering_);
    if (page_->rbReturnItem->isChecked()) {
        page_->cbBankAccount->AssignText("");
        page_->cbReasonCode->AssignText("");
        page_->edtAmount->clear();
        page_->chkCreateGL->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*>{page_->cbBankAccount, page_->cbReasonCode, page_->edtAmount,
                                                          page_->chkCreateGL})
            w->setEnabled(false);
        grid_->SetEditable(false);
    } else if (!glPostingAllowed()) {
        page_->chkCreateGL->setChecked(false);
        page_->gbGLInformation->setEnabled(false);
        grid_->SetEditable(false);
    } else if (page_->chkCreateGL->isChecked()) {
        grid_->Clear();
        grid_->SetEditable(entering_);
    } else {
        grid_->SetEditable(false);
        page_->chkCreateGL->setEnabled(entering_);
    }
    // The split is rebuilt on each refresh, so amounts typed into the grid before are replaced.
    // Outside an entry, or when the code finds no bank account, the grid stays empty.
    grid_->Clear();
    if (entering_)
        if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(catCode(page_->cbBankAccount)))
            grid_->Fill(CrCashFundsOf(*account), CrCashAmountOf(page_->edtAmount));
    setUpdatesEnabled(true);
    refreshing_ = false;
}

void TCRCatForm::FormUpdateUIActionExecute()
{
    TKysWizardForm::FormUpdateUIActionExecute();
    // Until the constructor has made the New button, the base's part alone runs. finish_ and
    // cancel_ are looked up before that button is made, so past this test they are set.
    if (!btnNew_) return;
    cancel_->setText(entering_ ? "&Cancel" : "&Close");
    btnNew_->setEnabled(!entering_);
    const bool creditOrDebit = page_->rbBankCredit->isChecked() || page_->rbBankDebit->isChecked();
    // Finish on the returned item's last page; page 0 finishes a credit or debit.
    const bool last = Pages()->currentIndex() > 0 && Pages()->currentIndex() == Pages()->count() - 1;
    // Next serves the returned item alone. With three pages, last holds at index 2; with a single
    // page it never holds, since index 0 fails the first test.
    actNext->setEnabled(entering_ && page_->rbReturnItem->isChecked() && !last);
    actBack->setEnabled(entering_ && Pages()->currentIndex() > 0);
    finish_->setEnabled(entering_ && (last || (Pages()->currentIndex() == 0 && creditOrDebit)));
}

void TCRCatForm::KindChanged()
{
    if (page_->rbBankCredit->isChecked() || page_->rbBankDebit->isChecked()) {
        // Read before the combo is refilled. Credits and debits have separate reason lists, and
        // the chosen reason survives a change of kind only if the new list has it too.
        const std::string kept = catCode(page_->cbReasonCode);
        CrReasonCodesConfigure().SetUpComboForType(*page_->cbReasonCode, page_->rbBankCredit->isChecked()
                                                                             ? TCrAdjustmentType::atBankCredit
                                                                             : TCrAdjustmentType::atBankDebit);
        page_->cbReasonCode->AssignText(page_->cbReasonCode->IndexOfText(kept) >= 0 ? kept : "");
    }
    RefreshState();
}

// Refreshes the form only when the account passes; after a failure the caller has to deal with the
// code still in the combo.
bool TCRCatForm::CheckBankFundsSetUp(const std::string& bankAccountCode)
{
    if (!CrCashCheckBankFundsSetUp(bankAccountCode)) return false;
    RefreshState();
    return true;
}

void TCRCatForm::cbBankAccountChange()
{
    const std::string code = catCode(page_->cbBankAccount);
    // With the ledger box ticked, an account that fails the funds check is blanked. The next line
    // therefore reads the combo again and does not reuse code.
    if (page_->chkCreateGL->isChecked() && !CheckBankFundsSetUp(code)) page_->cbBankAccount->AssignText("");
    // Choosing an account with funds ticks the ledger box by itself when posting is allowed. The
    // user can still untick it, which lasts until the account changes again.
    if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(catCode(page_->cbBankAccount));
        account && !CrCashFundsOf(*account).empty() && glPostingAllowed())
        page_->chkCreateGL->setChecked(true);
    RefreshState();
}

void TCRCatForm::cbReasonCodeChange()
{
    // RefreshState clears the three labels, so it must run before they are filled.
    RefreshState();
    if (const TCRReasonCode* reason = CrReasonCodeByName(catCode(page_->cbReasonCode))) {
        page_->lblDepartment->setText(qor::ansiToQString(reason->ActivityCode()));
        page_->lblAccount->setText(qor::ansiToQString(reason->AccountCode()));
        page_->lblSubAccount->setText(qor::ansiToQString(reason->SubaccountCode()));
    }
}

void TCRCatForm::chkCreateGLClick()
{
    if (page_->chkCreateGL->isChecked()) {
        // Ticking the box puts the chosen account through the same funds check as choosing it
        // anew; unticking needs no check.
        cbBankAccountChange();
        return;
    }
    RefreshState();
}

bool TCRCatForm::BankAccountReady()
{
    const std::string code = catCode(page_->cbBankAccount);
    // The funds matter only for ledger posting, so a blank account or an unticked box passes here.
    if (code.empty() || !page_->chkCreateGL->isChecked()) return true;
    if (CrCashCheckBankFundsSetUp(code)) return true;
    // A failed check takes back both the box and the account, so the user has to choose again
    // before the next Finish.
    page_->chkCreateGL->setChecked(false);
    page_->cbBankAccount->AssignText("");
    RefreshState();
    return false;
}

bool TCRCatForm::CheckFiscalYearOfDate()
{
    const qor::DateTime date = page_->dteTransactionDate->DateValue();
    // Day 0 is how a blank date reads; it passes this rule, as does any date when no cycle was
    // chosen.
    if (cycleCode_.empty() || date.days() == 0) return true;
    TKYFiscalYearDateValidator rule;
    try {
        rule.Validate(cycleCode_, date);
    } catch (const EValidationException& e) {
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    if (!rule.InPriorYear()) return true;
    // Read by afterFinish, which then shows the starting entries progress.
    priorYear_ = true;
    return ShowMsgDialog(kCrCatPriorYearQuestion, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
           mrYes;
}

void TCRCatForm::btnFinishClick()
{
    if (!(page_->rbBankCredit->isChecked() || page_->rbBankDebit->isChecked())) return;
    // Posts the grid's pending edit before saveCreditOrDebit reads the rows. The account check
    // comes ahead of the date check, so the prior-year question is asked only for an account that
    // passed.
    grid_->Post();
    if (!BankAccountReady() || !CheckFiscalYearOfDate()) return;
    saveCreditOrDebit();
}

void TCRCatForm::saveCreditOrDebit()
{
    TCrCashAdjustments adjustment;
    {
        // The block ends the hourglass before the warnings are shown, so the user answers them
        // with the normal cursor; recording gets an hourglass of its own.
        THourglassScope wait;
        // Kind has to hold some value and falls to bank credit when neither button is checked, so
        // the missing choice is passed on separately.
        adjustment.KindMissing = !page_->rbBankCredit->isChecked() && !page_->rbBankDebit->isChecked();
        adjustment.Kind =
            page_->rbBankDebit->isChecked() ? TCrDepositStatus::dsBankDebit : TCrDepositStatus::dsBankCredit;
        adjustment.Date = page_->dteTransactionDate->DateValue();
        adjustment.Amount = CrCashAmountOf(page_->edtAmount);
        adjustment.BankAccount = TBBBankAccount::LookUpCode(catCode(page_->cbBankAccount));
        adjustment.UpdateGL = page_->chkCreateGL->isChecked();
        adjustment.ReasonCode = CrReasonCodeByName(catCode(page_->cbReasonCode));
        for (int i = 0; i < grid_->RowCount(); ++i) adjustment.Funds.AddAmount(grid_->FundAt(i), grid_->AmountAt(i));
        adjustment.CollectWarnings();
    }
    if (!CrCashAcceptWarnings(adjustment.Warnings)) {
        afterFinish();
        return;
    }
    {
        THourglassScope wait;
        adjustment.RecordAdjustment();
    }
    // Thrown while entering_ is still true and before the form is blanked, so the entry stays on
    // screen to be corrected and finished again.
    if (adjustment.Errors.count() > 0)
        throw EQorSimpleOrDetailException::CreateFromList(kMultipleErrorsHeading, adjustment.Errors);
    entering_ = false;
    afterFinish();
}

void TCRCatForm::afterFinish()
{
    DataChanged = true;
    // The adjustment has committed: a prior-year one is in the update.
    if (priorYear_)
        if (TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule())
            procedures->ShowStartingEntriesProgress("");
    // Comes last because it clears priorYear_, which is tested above.
    BackToStart();
}

void TCRCatForm::btnCancelClick()
{
    DataChanged = true;
    BackToStart();
}

bool TCRCatForm::CloseQuery(int modalResult)
{
    // The flag is taken and cleared at once, so one press of Cancel counts for one close request.
    const bool cancel = cancelPressed_;
    cancelPressed_ = false;
    if (entering_ && cancel) {
        // Cancel during an entry drops the entry and answers false, which keeps the window open.
        // With no entry open the same button closes the form through the base.
        btnCancelClick();
        return false;
    }
    if (entering_) {
        ShowMsgDialog(kCrCashCloseRefused, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return false;
    }
    return TKysWizardForm::CloseQuery(modalResult);
}

void TCRCatForm::reject()
{
    // Qt dialogs come here on Escape, which must not lose an open entry. The flag is left set for
    // CloseQuery, where it is cleared.
    if (entering_ && !cancelPressed_) {
        ShowMsgDialog(kCrCashCloseRefused, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return;
    }
    TKysWizardForm::reject();
}

QRadioButton* TCRCatForm::rbBankCredit() const
{
    return page_->rbBankCredit;
}
QRadioButton* TCRCatForm::rbBankDebit() const
{
    return page_->rbBankDebit;
}
QRadioButton* TCRCatForm::rbReturnItem() const
{
    return page_->rbReturnItem;
}
TIncCombo* TCRCatForm::cbBankAccount() const
{
    return page_->cbBankAccount;
}
TQORCalendarEdit* TCRCatForm::dteTransactionDate() const
{
    return page_->dteTransactionDate;
}
TIncCombo* TCRCatForm::cbReasonCode() const
{
    return page_->cbReasonCode;
}
QLineEdit* TCRCatForm::edtAmount() const
{
    return page_->edtAmount;
}
QLabel* TCRCatForm::lblDepartment() const
{
    return page_->lblDepartment;
}
QLabel* TCRCatForm::lblAccount() const
{
    return page_->lblAccount;
}
QLabel* TCRCatForm::lblSubAccount() const
{
    return page_->lblSubAccount;
}
QCheckBox* TCRCatForm::chkCreateGL() const
{
    return page_->chkCreateGL;
}
TQorGridView* TCRCatForm::cxgFunds() const
{
    return page_->cxgFunds;
}
QPushButton* TCRCatForm::btnFinish() const
{
    return finish_;
}
QPushButton* TCRCatForm::btnCancel() const
{
    return cancel_;
}
QPushButton* TCRCatForm::btnNext() const
{
    return next_;
}

void RegisterCrCashAdjustmentsTool()
{
    RegisterFormClass(QorFormClassOf<TCRCatForm>());
}

void UnregisterCrCashAdjustmentsTool()
{
    // The text must equal the name under which the class was registered; renaming the class does
    // not change it.
    UnregisterFormClass("TCRCatForm");
}
