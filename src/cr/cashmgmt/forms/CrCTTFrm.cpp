/*
 * Runs the transfer window around one flag, entering_: New sets it, a successful Save or a Cancel
 * clears it, and RefreshState works out from it and the ledger check box which controls are
 * enabled and whether the fund grid has rows. The account handlers load balances and funds, offer
 * to set up missing funds through CrCashCheckBankFundsSetUp and end with SyncTransferFunds, which
 * reads the fund combo and the grid and so belongs after RefreshState. Save copies the controls
 * into a TCrCashTransfers, which collects warnings, records the transfer and reports errors.
 */
#include "CrCTTFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include "BBBankAccountFundsDialogs.h"
#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "CRAuthenticationDefs.h"
#include "CRCashTransfers.h"
#include "CROptionBusinessRules.h"
#include "CrCashFundGrid.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QOROverviewFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDesktop.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"
#include "bbComboBBBankAccountFunds.h"
#include "ui_CrCTTFrm.h"

namespace {

constexpr const char* kCttIntroStyle =
    "body {padding:0; margin:0; background-color:#FAF8CC; font-family:arial; font-size:11px}";

// Trimmed, so that a combo holding only spaces counts as empty in the tests below.
std::string cttCode(const TIncCombo* combo)
{
    return qor::Trimmed(combo->Text());
}

// The chosen fund's code, else the typed text.
std::string cttFund(const TIncCombo* combo)
{
    const std::string key = combo->ChosenKey();
    return key.empty() ? cttCode(combo) : key;
}

// Null while no database is open; callers test for it and then treat the options as not set.
const TCROption* cttOptions()
{
    return KYDao::SuiteStorage().Active() ? CurrentCrOption() : nullptr;
}

}  // namespace

// The result and setUpNow together tell three cases apart: true with false means nothing had to be
// done, true with true means funds were stored here, and false means the account cannot be used.
// setUpNow is cleared first, so the early returns leave it false.
bool CrCashCheckBankFundsSetUp(const std::string& bankAccountCode, bool* setUpNow)
{
    if (setUpNow) *setUpNow = false;
    if (qor::TrimmedView(bankAccountCode).empty()) return true;
    {
        // Kept in a block of its own so that the pointer cannot be used after the dialogs below;
        // later steps look the account up again.
        const TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode);
        if (!account) return false;
        if (account->HasCashAccountFunds()) return true;
    }
    const std::string question = "You must setup bank account fund(s) for " + bankAccountCode +
                                 " before you may save this record.  Do you wish to edit them now?";
    if (ShowMsgDialog(question, TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return false;
    TBankFundFormOptions options;
    options.BankAccountCode = bankAccountCode;
    if (!RunBankAccountFundsDialog(options)) return false;
    std::vector<std::string> codes;
    for (const TBBFundEntry& fund : options.Funds) codes.push_back(fund.Code);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    // The push needs its pop on the failing path as well, hence the catch that pops and rethrows.
    // Otherwise the heap would stay pushed after an error.
    storage.PushModelHeap();
    try {
        // Read again in this heap: the funds dialog ran the event loop.
        if (TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode)) {
            // If the second lookup no longer finds the account, nothing is stored; the final
            // lookup then decides the answer.
            account->StoreFundList(codes);
            storage.ApplyUpdates();
        }
    } catch (...) {
        storage.PopModelHeap();
        throw;
    }
    storage.PopModelHeap();
    // The apply let go of every model read before it, the account too: the
    // answer comes from the account as stored now.
    const TBBBankAccount* stored = TBBBankAccount::LookUpCode(bankAccountCode);
    const bool ready = stored && stored->HasCashAccountFunds();
    if (setUpNow) *setUpNow = ready;
    return ready;
}

TCrCTTForm::TCrCTTForm(QWidget* parent) : TKYSToolWindowForm(parent), ui_(std::make_unique<Ui::CrCTTForm>())
{
    ui_->setupUi(this);
    setObjectName("CrCTTForm");
    setWindowTitle("Transfer Cash");
    ui_->layButtons->addWidget(btnClose);
    // Built before blankControls and RefreshState, which both use grid_.
    grid_ = std::make_unique<TCrCashFundGrid>(ui_->cxgFunds, QStringLiteral("cxgFunds"), true, ui_->btnSave);
    CrCashSetUpAmountEdit(ui_->edtAmount);
    if (KYDao::SuiteStorage().Active()) {
        BBBankAccountsConfigure().SetUpCombo(*ui_->cbFromAccount, false);
        BBBankAccountsConfigure().SetUpCombo(*ui_->cbToAccount, true);
    }
    // The combo, check box and button handlers run inside CallGuarded, because they reach the
    // database or may throw, as btnSaveClick does with its list of errors.
    ui_->cbFromAccount->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbFromAccountChange(); }); };
    ui_->cbToAccount->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbToAccountChange(); }); };
    ui_->cbFromFund->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbFromFundChange(); }); };
    // Connected to clicked, which Qt sends only for the user's action. The setChecked call in
    // btnNewClick therefore does not run this handler.
    connect(ui_->chkCreateGL, &QCheckBox::clicked, this, [this] { qor::CallGuarded([this] { chkCreateGLClick(); }); });
    // CrCashSetUpAmountEdit connected to the same signal earlier, and Qt calls slots in the order
    // of connection, so the box is already rounded to cents when this runs.
    connect(ui_->edtAmount, &QLineEdit::editingFinished, this, [this] { edtAmountExit(); });
    connect(ui_->btnNew, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnNewClick(); }); });
    connect(ui_->btnSave, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnSaveClick(); }); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnCancelClick(); }); });
    connect(ui_->brwIntroduction, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { OpenUrl(url.toString().toStdString()); });
    // The help address and the introduction are escaped, so that an ampersand or a quote in them
    // cannot break the page's markup or the link's attribute.
    const QString help = QString::fromStdString(HelpServerUrl()).toHtmlEscaped();
    introHtml_ = QStringLiteral("<html><head><style>") + kCttIntroStyle + QStringLiteral("</style></head><body>") +
                 QString(kCrCttIntroduction).toHtmlEscaped() + QStringLiteral(" <a href=\"") + help +
                 QStringLiteral("\">Read more about cash transfers in the help.</a></body></html>");
    ui_->brwIntroduction->setHtml(introHtml_);
    // Fund amounts make sense only for a chosen to account; the grid asks this each time, on top
    // of its own editable state.
    grid_->MayEdit = [this] { return !cttCode(ui_->cbToAccount).empty(); };
    blankControls();
    RefreshState();
    resize(640, 560);
}

// Defined here, where the types behind the two unique_ptr members are complete. grid_ is also a
// QObject child of the grid view, but it is deleted before the base class deletes the widgets and
// leaves its parent then, so it is not deleted twice.
TCrCTTForm::~TCrCTTForm() = default;

bool TCrCTTForm::MayOpen()
{
    return UserCanTransferCash();
}

// Touches the controls only, not entering_; the callers set that flag first and call RefreshState
// afterwards.
void TCrCTTForm::blankControls()
{
    for (TIncCombo* combo : {ui_->cbFromAccount, ui_->cbToAccount, ui_->cbFromFund}) combo->AssignText("");
    ui_->dteTransferDate->SetDateValue(qor::DateTime(0));
    ui_->dteTransferDate->clear();
    ui_->edtAmount->clear();
    ui_->edtFromBalance->clear();
    ui_->edtToBalance->clear();
    ui_->lblYTDBalance->setText("YTD Balance:");
    grid_->Clear();
}

// The refusal comes before anything changes, so a refused New leaves the window as it was. After
// that entering_ must be set before RefreshState, which enables the entry controls from it.
void TCrCTTForm::btnNewClick()
{
    // Its save would be refused while a receipt is being entered.
    KYDao::SuiteStorage().RefuseClaimedWork();
    entering_ = true;
    blankControls();
    const TCROption* options = cttOptions();
    const bool none = options && options->PosttoGLNone();
    // With posting to the ledger switched off in the options the box is cleared and locked;
    // otherwise a new entry starts with it ticked.
    ui_->chkCreateGL->setChecked(!none);
    ui_->chkCreateGL->setEnabled(!none);
    RefreshState();
    // Only now, since Qt gives no focus to a disabled widget and RefreshState has just enabled the
    // date.
    ui_->dteTransferDate->setFocus();
    SyncTransferFunds();
}

void TCrCTTForm::setUpFromFunds()
{
    const TCROption* options = cttOptions();
    BBBankAccountFundsConfigure().SetUpCombo(*ui_->cbFromFund, cttCode(ui_->cbFromAccount), true,
                                             options && options->SharedCheckingAccntsYesBool());
}

// Ignored outside an entry. The fund list is rebuilt first, because chooseOnlyFromFund counts its
// items. The ledger balance shown is the one as of the transfer date at this moment.
void TCrCTTForm::cbFromAccountChange()
{
    if (!entering_) return;
    setUpFromFunds();
    const std::string code = cttCode(ui_->cbFromAccount);
    ui_->edtFromBalance->setText(code.empty() ? QString()
                                              : qor::ansiToQString(CurrToDisplay(TCrCashTransfers::LedgerBalanceAsOf(
                                                    code, ui_->dteTransferDate->DateValue()))));
    chooseOnlyFromFund();
    RefreshState();
    if (!code.empty() && ui_->chkCreateGL->isChecked()) {
        bool setUpNow = false;
        // Funds are required only when a ledger entry is wanted. Just after they are set up, the
        // combo still lists what it found before, so it is filled again.
        if (CrCashCheckBankFundsSetUp(code, &setUpNow)) {
            setUpFromFunds();
            // Funds set up just now: the one fund is chosen as for any account.
            if (setUpNow) {
                chooseOnlyFromFund();
                RefreshState();
            }
        } else {
            // Without funds the account cannot stay chosen for a ledger transfer, so it is taken
            // out again.
            ui_->cbFromAccount->AssignText("");
        }
    }
    SyncTransferFunds();
}

void TCrCTTForm::chooseOnlyFromFund()
{
    if (ui_->cbFromFund->Items().Count() == 1) {
        ui_->cbFromFund->SelectItem(0);
        // Called directly so that the balance label and the state follow the chosen fund.
        cbFromFundChange();
    } else {
        ui_->cbFromFund->AssignText("");
    }
}

// The balance belongs to a fund within an account, so both must be present; otherwise the label
// shows zero.
void TCrCTTForm::cbFromFundChange()
{
    const std::string fund = cttFund(ui_->cbFromFund);
    const std::string code = cttCode(ui_->cbFromAccount);
    const qor::Money balance =
        fund.empty() || code.empty() ? qor::Money() : TCrCashTransfers::LedgerBalanceOfFund(code, fund);
    ui_->lblYTDBalance->setText(qor::ansiToQString("YTD Balance: " + CurrToDisplay(balance)));
    RefreshState();
}

// The counterpart for the receiving side, where the funds appear as grid rows and not in a combo.
// RefreshState fills those rows, so it runs again whenever the funds or the account change below.
void TCrCTTForm::cbToAccountChange()
{
    if (!entering_) return;
    const std::string code = cttCode(ui_->cbToAccount);
    ui_->edtToBalance->setText(code.empty() ? QString()
                                            : qor::ansiToQString(CurrToDisplay(TCrCashTransfers::LedgerBalanceAsOf(
                                                  code, ui_->dteTransferDate->DateValue()))));
    grid_->Clear();
    RefreshState();
    bool setUpNow = false;
    if (!code.empty() && ui_->chkCreateGL->isChecked() && !CrCashCheckBankFundsSetUp(code, &setUpNow)) {
        ui_->cbToAccount->AssignText("");
        RefreshState();
    } else if (setUpNow) {
        RefreshState();  // the grid of the funds just set up
    }
    SyncTransferFunds();
}

// An account picked while the box was clear was not checked for funds, so ticking the box runs
// both account handlers to make up for it. Clearing the box needs only the state refresh, which
// empties the grid and the from fund.
void TCrCTTForm::chkCreateGLClick()
{
    RefreshState();
    SyncTransferFunds();
    if (ui_->chkCreateGL->isChecked()) {
        cbFromAccountChange();
        cbToAccountChange();
    }
}

void TCrCTTForm::edtAmountExit()
{
    // With a single fund the whole transfer goes to it: an amount of 250.00 puts 250.00 in row 0.
    // With several funds the split is the clerk's and stays untouched.
    if (grid_->RowCount() == 1 && grid_->Editable()) grid_->SetAmountAt(0, CrCashAmountOf(ui_->edtAmount));
}

// Chooses one message from two facts, an empty from-fund combo and an empty grid, each counting
// only when its account is chosen. With both accounts chosen and both lists empty the combined
// text appears; with only the grid empty, the to-account text. The label is cleared first, so an
// early return also removes an old message.
void TCrCTTForm::SyncTransferFunds()
{
    ui_->lblError->clear();
    if (!entering_ || !ui_->chkCreateGL->isChecked()) return;
    const bool from = !cttCode(ui_->cbFromAccount).empty();
    const bool to = !cttCode(ui_->cbToAccount).empty();
    if (!from && !to) return;
    if (ui_->cbFromFund->Items().Count() == 0 && from)
        ui_->lblError->setText(to && grid_->RowCount() == 0 ? kCrCttFromToFundsMissing : kCrCttFromFundsMissing);
    else if (grid_->RowCount() == 0 && to)
        ui_->lblError->setText(kCrCttToFundsMissing);
}

// Rebuilds the rows from nothing, so amounts in the grid are replaced by what Fill gives. Outside
// an entry, without a ledger entry or without a known to account the grid stays empty.
void TCrCTTForm::refillGrid()
{
    grid_->Clear();
    const std::string code = cttCode(ui_->cbToAccount);
    if (!entering_ || !ui_->chkCreateGL->isChecked() || code.empty()) return;
    const TBBBankAccount* account = TBBBankAccount::LookUpCode(code);
    if (!account) return;
    grid_->Fill(CrCashFundsOf(*account), CrCashAmountOf(ui_->edtAmount),
                [code](const std::string& fund) { return TCrCashTransfers::LedgerBalanceOfFund(code, fund); });
}

// Three cases: no entry (everything locked), an entry with a ledger transaction (from fund and
// grid open) and an entry without one (both emptied and locked). The method can be called
// repeatedly, as it derives all of this from entering_, the check box and the options. The grid is
// refilled after the case is settled.
void TCrCTTForm::RefreshState()
{
    const TCROption* options = cttOptions();
    const bool glNone = options && options->PosttoGLNone();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->cbFromAccount, ui_->cbToAccount, ui_->dteTransferDate, ui_->edtAmount})
        w->setEnabled(entering_);
    if (!entering_) {
        // Called here just to clear the message, since it returns early outside an entry.
        SyncTransferFunds();
        ui_->lblYTDBalance->hide();
        ui_->gbGLInformation->setEnabled(false);
        grid_->SetEditable(false);
    } else if (ui_->chkCreateGL->isChecked()) {
        ui_->gbGLInformation->setEnabled(true);
        ui_->cbFromFund->setEnabled(true);
        grid_->SetEditable(true);
        ui_->lblYTDBalance->setVisible(!cttCode(ui_->cbFromFund).empty());
    } else {
        grid_->Clear();
        grid_->SetEditable(false);
        ui_->gbGLInformation->setEnabled(true);
        ui_->cbFromFund->AssignText("");
        ui_->cbFromFund->setEnabled(false);
        ui_->lblYTDBalance->hide();
    }
    ui_->chkCreateGL->setEnabled(entering_ && !glNone);
    refillGrid();
    FormUpdateUIActionExecute();
}

// New and Close are available exactly when Save and Cancel are not, so an entry must be ended
// before the window can be closed.
void TCrCTTForm::FormUpdateUIActionExecute()
{
    ui_->btnNew->setEnabled(!entering_);
    ui_->btnSave->setEnabled(entering_);
    ui_->btnCancel->setEnabled(entering_);
    btnClose->setEnabled(!entering_);
}

void TCrCTTForm::btnSaveClick()
{
    // Posts the grid first, so that an amount still being edited is among those read below.
    grid_->Post();
    TCrCashTransfers transfer;
    transfer.Amount = CrCashAmountOf(ui_->edtAmount);
    transfer.Date = ui_->dteTransferDate->DateValue();
    transfer.FromBankAccount = TBBBankAccount::LookUpCode(cttCode(ui_->cbFromAccount));
    transfer.ToBankAccount = TBBBankAccount::LookUpCode(cttCode(ui_->cbToAccount));
    transfer.FromFund = cttFund(ui_->cbFromFund);
    transfer.UpdateGL = ui_->chkCreateGL->isChecked();
    // Zero rows are left out, while negative amounts are kept: rows of 60.00, 0.00 and 40.00 give
    // two fund entries.
    for (int i = 0; i < grid_->RowCount(); ++i)
        if (grid_->AmountAt(i) > qor::Money() || grid_->AmountAt(i) < qor::Money())
            transfer.Funds.AddAmount(grid_->FundAt(i), grid_->AmountAt(i));
    {
        // The wait cursor ends with this block, before the question about the warnings appears. A
        // declined question returns with the entry still open.
        THourglassScope wait;
        transfer.CollectWarnings();
    }
    if (!CrCashAcceptWarnings(transfer.Warnings)) return;
    {
        THourglassScope wait;
        transfer.RecordTransfer();
    }
    // Thrown before entering_ is cleared, so after an error the clerk can correct the entry and
    // save again. All messages are joined, one to a line.
    if (transfer.Errors.count() > 0) {
        std::string detail;
        for (int i = 0; i < transfer.Errors.count(); ++i) detail += (i ? "\n" : "") + transfer.Errors[i];
        throw EQorDetailedException(kMultipleErrorsHeading, detail);
    }
    DataChanged = true;
    // The grid is emptied by the refresh that follows, but the accounts, date and amount stay
    // visible until the next New blanks them.
    entering_ = false;
    RefreshState();
    ui_->btnNew->setFocus();
}

void TCrCTTForm::btnCancelClick()
{
    entering_ = false;
    blankControls();
    DataChanged = true;
    RefreshState();
    SyncTransferFunds();
    ui_->btnNew->setFocus();
}

// Covers the ways of closing that do not go through the disabled Close button.
bool TCrCTTForm::CloseQuery(int modalResult)
{
    if (entering_) {
        ShowMsgDialog(kCrCashCloseRefused, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return false;
    }
    return TKYSToolWindowForm::CloseQuery(modalResult);
}

// These accessors return widgets owned by the form, valid only while it lives.
TIncCombo* TCrCTTForm::cbFromAccount() const
{
    return ui_->cbFromAccount;
}
TIncCombo* TCrCTTForm::cbToAccount() const
{
    return ui_->cbToAccount;
}
TIncCombo* TCrCTTForm::cbFromFund() const
{
    return ui_->cbFromFund;
}
TQORCalendarEdit* TCrCTTForm::dteTransferDate() const
{
    return ui_->dteTransferDate;
}
QLineEdit* TCrCTTForm::edtAmount() const
{
    return ui_->edtAmount;
}
QLineEdit* TCrCTTForm::edtFromBalance() const
{
    return ui_->edtFromBalance;
}
QLineEdit* TCrCTTForm::edtToBalance() const
{
    return ui_->edtToBalance;
}
QLabel* TCrCTTForm::lblError() const
{
    return ui_->lblError;
}
QLabel* TCrCTTForm::lblYTDBalance() const
{
    return ui_->lblYTDBalance;
}
QCheckBox* TCrCTTForm::chkCreateGL() const
{
    return ui_->chkCreateGL;
}
TQorGridView* TCrCTTForm::cxgFunds() const
{
    return ui_->cxgFunds;
}
QTextBrowser* TCrCTTForm::brwIntroduction() const
{
    return ui_->brwIntroduction;
}
QPushButton* TCrCTTForm::btnNew() const
{
    return ui_->btnNew;
}
QPushButton* TCrCTTForm::btnSave() const
{
    return ui_->btnSave;
}
QPushButton* TCrCTTForm::btnCancel() const
{
    return ui_->btnCancel;
}

void RegisterCrCashTransferTool()
{
    RegisterFormClass(QorFormClassOf<TCrCTTForm>());
}

void UnregisterCrCashTransferTool()
{
    // The class is named as text here, so the compiler will not notice if the form is renamed.
    UnregisterFormClass("TCrCTTForm");
}
