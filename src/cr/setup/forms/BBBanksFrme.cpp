/*
 * Shows one bank with its accounts and carries the account fields between the controls and an
 * account model. Picking a row or folding the list away runs ShowAccountDetail, which fills the
 * controls and the fund list in fundOptions_. The New and Edit handlers set accountMode_ through
 * SetAccountMode, and that mode decides which controls are open and which model SaveAccount writes
 * to. A save runs CanSave first, then SaveAccount while the mode is still 1 or 2, and
 * SetAccountMode(0) last. The frame holds plain pointers to the account models and does not free
 * them.
 */
#include "BBBanksFrme.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>

#include <QCheckBox>
#include "BBBankBusinessRules.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSAccountLabels.h"
#include "KysComboAccounts.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QORRollout.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_BBBanksFrme.h"

namespace {

constexpr const char* kBanksDetailCaption = "Bank Account Detail View (Left Click this header to display the list)";
constexpr const char* kBanksListCaption = "Bank Accounts List (Double-Click the Account you wish to view/edit)";

std::string banksText(const QLineEdit* edit)
{
    return qor::qStringToAnsi(edit->text());
}

// The whole trimmed text must be a number: " 42 " gives 42, while "12a" stops after two of three
// characters and gives the fallback. Empty text and a number too large for int make std::stoi
// throw, which also ends in the fallback.
int banksIntDef(const std::string& text, int fallback)
{
    try {
        size_t used = 0;
        const std::string trimmed = qor::Trimmed(text);
        const int value = std::stoi(trimmed, &used);
        return used == trimmed.size() ? value : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

// Drops one trailing colon, so "Fund:" becomes "Fund" and can be joined into longer captions; text
// without a colon comes back unchanged.
std::string banksWithoutColon(std::string caption)
{
    if (!caption.empty() && caption.back() == ':') caption.pop_back();
    return caption;
}

}  // namespace

TBBBanksFrame::TBBBanksFrame(QWidget* parent) : TKYSUIFrame(parent), ui_(std::make_unique<Ui::BBBanksFrame>())
{
    ui_->setupUi(this);
    pnlBanks = ui_->pnlBanks;
    pnlDirectDeposit = ui_->pnlDirectDeposit;
    pnlBankAccounts = ui_->pnlBankAccounts;
    pnlLastReconcile = ui_->pnlLastReconcile;
    pnlAccountFields = ui_->pnlAccountFields;
    lblBankID = ui_->lblBankID;
    lblFund = ui_->lblFund;
    lblDepartment = ui_->lblDepartment;
    lblAccount = ui_->lblAccount;
    lblSubAccount = ui_->lblSubAccount;
    edtName = ui_->edtName;
    edtRoutingNumber = ui_->edtRoutingNumber;
    edtDirectDepNbr = ui_->edtDirectDepNbr;
    edtDirectDepName = ui_->edtDirectDepName;
    edtDirectDepCheckDigit = ui_->edtDirectDepCheckDigit;
    edtBankAccountCode = ui_->edtBankAccountCode;
    edtBankAccountNumber = ui_->edtBankAccountNumber;
    edtNextCheckNbr = ui_->edtNextCheckNbr;
    edtSubAccount = ui_->edtSubAccount;
    cbFund = ui_->cbFund;
    cbDepart = ui_->cbDepart;
    cbAccount = ui_->cbAccount;
    ckbActiveYnBool = ui_->ckbActiveYnBool;
    ckbAgencyFund = ui_->ckbAgencyFund;
    edtLastReconcileDate = ui_->edtLastReconcileDate;
    edtLastReconcileBalance = ui_->edtLastReconcileBalance;
    btnNewBankAccount = ui_->btnNewBankAccount;
    btnEditBankAccount = ui_->btnEditBankAccount;
    btnCashAccountFunds = ui_->btnCashAccountFunds;
    lvTool = ui_->lvTool;

    // The account list rolls out above the account fields.
    detailRollout_ = new TQORRollout(ui_->DetailRolloutHost);
    TJvRollout& rollout = detailRollout_->Panel();
    rollout.setObjectName("DetailRollout");
    rollout.setProperty("HelpKeyword", QStringLiteral("/kys/Tools/ManageBanks/ManageBanks2.htm"));
    // The form design places the list directly in the host. It moves into the rollout's body, and
    // the rollout's panel takes its place in the host's layout.
    ui_->DetailRolloutHost->layout()->removeWidget(lvTool);
    lvTool->setParent(detailRollout_->Body());
    detailRollout_->Body()->layout()->addWidget(lvTool);
    ui_->DetailRolloutHost->layout()->addWidget(&rollout);
    lvTool->setMinimumHeight(110);
    lvTool->setMaximumHeight(150);
    lvTool->setAlternatingRowColors(true);
    rollout.SetCaption(QString::fromLatin1(kBanksDetailCaption));
    // The first collapse comes before the signals are connected, so it does not run
    // DetailRolloutCollapse while the frame is still being built.
    rollout.SetCollapsed(true);
    connect(detailRollout_, &TQORRollout::collapsed, this,
            [this] { qor::CallGuarded([this] { DetailRolloutCollapse(); }); });
    connect(detailRollout_, &TQORRollout::expanded, this,
            [this] { qor::CallGuarded([this] { DetailRolloutExpand(); }); });
    connect(lvTool, &QTreeWidget::itemDoubleClicked, this, [this] { qor::CallGuarded([this] { lvToolDblClick(); }); });

    PopupMenu1 = new QMenu(lvTool);
    PopupMenu1->setObjectName("PopupMenu1");
    pmDeleteBankAccount = PopupMenu1->addAction(QStringLiteral("Delete Bank Account"));
    pmDeleteBankAccount->setObjectName("pmDeleteBankAccount");
    // A scroll area reports the click in viewport coordinates, so the viewport, not the list
    // itself, maps it to the screen.
    connect(lvTool, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(lvTool->viewport()->mapToGlobal(at)); });

    edtRoutingNumber->setMaxLength(9);
    ckbActiveYnBool->setChecked(true);
    KysFundCodeConfigure().SetUpCombo(*cbFund, "");
    KysActivityCodeConfigure().SetUpCombo(*cbDepart, false);
    KysAccountCodeConfigure().SetUpCombo(*cbAccount, TKysAccountTypes::All(), false);
    cbFund->OnEnter = [this](TIncCombo&) { cbFundEnter(); };
    cbFund->OnChange = [this](TIncCombo&) { cbFundChange(); };
    // The clicked signal comes from the user and not from setChecked, so loading an account into
    // the boxes does not reopen or lock the fund controls.
    for (QAbstractButton* box :
         {static_cast<QAbstractButton*>(ckbActiveYnBool), static_cast<QAbstractButton*>(ckbAgencyFund)})
        connect(box, &QAbstractButton::clicked, this, [this] { qor::CallGuarded([this] { ckbAgencyFundClick(); }); });
    connect(btnCashAccountFunds, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnCashAccountFundsClick(); }); });
    // The labels come before the column widths, because LoadLabels writes the headings of columns
    // 2 and 3 that are measured below.
    LoadLabels();
    // At least the given widths, and wide enough for the headings.
    const int widths[] = {110, 95, 80, 100};
    const QFontMetrics metrics(lvTool->header()->font());
    // The 16 pixels are added to the heading's text width. In column 2 a heading of 70 pixels
    // gives 86, which beats the given 80; one of 50 gives 66, and the column stays at 80.
    for (int c = 0; c < 4; ++c)
        lvTool->setColumnWidth(c, std::max(widths[c], metrics.horizontalAdvance(lvTool->headerItem()->text(c)) + 16));
    SwitchEditMode(false);
}

// Defined here, where ui_BBBanksFrme.h makes the Ui class complete; the unique_ptr could not
// delete it from the header's forward declaration.
TBBBanksFrame::~TBBBanksFrame() = default;

// A missing label set or an empty caption leaves the designed text in place. With "Fund:" the
// label keeps its colon, while the check box reads "Common Cash Fund" and the headings read
// "Agency Fund" and "Ledger Fund".
void TBBBanksFrame::LoadLabels()
{
    const TKYSAccountLabels* labels = KYSAccountLabels();
    if (!labels) return;
    if (!labels->ShortFundCaptionWithColon.empty()) {
        const std::string caption = banksWithoutColon(labels->ShortFundCaptionWithColon);
        lblFund->setText(qor::ansiToQString(labels->ShortFundCaptionWithColon));
        ckbAgencyFund->setText(qor::ansiToQString("Common Cash " + caption));
        lvTool->headerItem()->setText(2, qor::ansiToQString("Agency " + caption));
        lvTool->headerItem()->setText(3, qor::ansiToQString("Ledger " + caption));
    }
    const std::pair<QLabel*, const std::string*> others[] = {{lblDepartment, &labels->ShortDepartmentCaptionWithColon},
                                                             {lblAccount, &labels->ShortAccountCaptionWithColon},
                                                             {lblSubAccount, &labels->ShortSubAccountCaptionWithColon}};
    for (const auto& [label, caption] : others)
        if (!caption->empty()) label->setText(qor::ansiToQString(*caption));
}

bool TBBBanksFrame::SupportsRules(const TQORCustomBusinessRules* rules)
{
    return dynamic_cast<const TBBBankBusinessRules*>(rules) != nullptr;
}

void TBBBanksFrame::RefreshControlMetadata(QObject*)
{
    // The New button doubles as the sign that no account is being changed, since SetAccountMode
    // enables it in mode 0 alone. Refilling the list during a change could lose the selected row
    // that SaveAccount writes to.
    if (!rules_ || !rules_->HasBank() || !btnNewBankAccount->isEnabled()) return;
    rules_->ShowBankAccounts(*lvTool);
    detailRollout_->Expand();
}

void TBBBanksFrame::SwitchEditMode(bool editable)
{
    // Passing true does not open the account fields: that is left to SetAccountMode, so a bank can
    // be edited while its account fields stay locked. The reconcile fields are locked in both
    // cases.
    if (!editable) editMode_.SwitchControls(pnlAccountFields, false);
    editMode_.SwitchControls(edtLastReconcileDate, false);
    editMode_.SwitchControls(edtLastReconcileBalance, false);
}

void TBBBanksFrame::SetFocusToFirstControl()
{
    edtName->setFocus();
}

void TBBBanksFrame::lvToolDblClick()
{
    // Collapsing already loads the account through DetailRolloutCollapse; the call below also
    // covers a list that was collapsed before.
    if (!detailRollout_->Collapsed()) detailRollout_->Collapse();
    ShowAccountDetail();
}

void TBBBanksFrame::DetailRolloutCollapse()
{
    ShowAccountDetail();
    detailRollout_->Panel().SetCaption(QString::fromLatin1(kBanksDetailCaption));
    btnCashAccountFunds->setVisible(true);
    emit DetailRolloutCollapsed();
}

void TBBBanksFrame::DetailRolloutExpand()
{
    detailRollout_->Panel().SetCaption(QString::fromLatin1(kBanksListCaption));
    btnCashAccountFunds->setVisible(false);
    emit DetailRolloutExpanded();
}

TBBBankAccount* TBBBanksFrame::SelectedAccount() const
{
    const QTreeWidgetItem* item = lvTool->currentItem();
    if (!item) return nullptr;
    // The account list holds the account models themselves.
    return static_cast<TBBBankAccount*>(item->data(0, Qt::UserRole).value<void*>());
}

std::vector<std::string> TBBBanksFrame::FundCodes() const
{
    std::vector<std::string> codes;
    for (const TBBFundEntry& fund : fundOptions_.Funds) codes.push_back(fund.Code);
    return codes;
}

void TBBBanksFrame::ShowAccountDetail()
{
    TBBBankAccount* account = SelectedAccount();
    // Without a selected row the controls and the fund list keep what they showed before.
    if (!account) return;
    edtBankAccountCode->setText(qor::ansiToQString(account->BankAccountCode()));
    edtBankAccountNumber->setText(qor::ansiToQString(account->BankAccountNumber()));
    edtNextCheckNbr->setText(QString::number(account->NextCheckNbr()));
    loading_ = true;
    ckbAgencyFund->setChecked(account->IsAgencyFund());
    ckbActiveYnBool->setChecked(account->ActiveYnBool());
    loading_ = false;
    cbFund->AssignText(account->FundCode());
    cbDepart->AssignText(account->ActivityCode());
    cbAccount->AssignText(account->AccountCode());
    edtSubAccount->setText(qor::ansiToQString(account->SubaccountCode()));
    // An account that does not display its own fund shows the fund derived from its code instead.
    // This must follow the assignments above: it reads the code box and replaces the fund just put
    // in the combo.
    if (!account->DisplayBankAccountFund())
        cbFund->AssignText(TBBBankAccount::PayrollFundOfAccount(banksText(edtBankAccountCode)));
    // A stored date of 0 stands for no reconcile yet and is shown as an empty box.
    edtLastReconcileDate->setText(
        account->LastReconcileDate() == 0 ? QString() : qor::ansiToQString(account->LastReconcileDateStr()));
    edtLastReconcileBalance->setText(qor::ansiToQString(CurrToDisplay(account->LastReconcileBalance())));
    fundOptions_.Funds.clear();
    account->FillFundList(fundOptions_.Funds, false);
    btnCashAccountFunds->setEnabled(account->EnableCashAccountFunds());
}

void TBBBanksFrame::btnNewBankAccountClick()
{
    // The list is folded first because its collapse handler loads the selected account into the
    // same fields; done later, it would overwrite the blanks and defaults set below.
    if (!detailRollout_->Collapsed()) detailRollout_->Collapse();
    fundOptions_.Funds.clear();
    editMode_.BlankControls(pnlAccountFields);
    cbDepart->AssignText("000");
    cbAccount->AssignText(DefaultAccount());
    edtSubAccount->setText(qor::ansiToQString(DefaultSubaccount()));
    ckbActiveYnBool->setChecked(true);
    edtBankAccountCode->setFocus();
    // The mode follows the blanking and the defaults, since EnableFund reads the code box and the
    // agency box to decide whether the fund is fixed.
    SetAccountMode(2);
    // Forgets the model of an earlier entry, so the first save of this account adds its own.
    newAccount_ = nullptr;
}

void TBBBanksFrame::btnEditBankAccountClick()
{
    if (!detailRollout_->Collapsed()) detailRollout_->Collapse();
    edtBankAccountCode->setFocus();
    SetAccountMode(1);
}

// Opens the whole panel first and then locks the exceptions, so the order of the switches matters.
// Mode 1 locks the next check number again, which stays open for a new account.
void TBBBanksFrame::SetAccountMode(int mode)
{
    accountMode_ = mode;
    // A cancel frees the new account with the storage's snapshot.
    if (mode == 0) newAccount_ = nullptr;
    editMode_.SwitchControls(pnlAccountFields, mode != 0);
    btnNewBankAccount->setEnabled(mode == 0);
    btnEditBankAccount->setEnabled(mode == 0);
    // The list is disabled during a change so that the selection stays on the account being
    // edited; SaveAccount asks for the selected row again when it stores the fields.
    detailRollout_->Panel().setEnabled(mode == 0);
    if (mode == 1) {
        editMode_.SwitchControls(edtNextCheckNbr, false);
        EnableFund(true);
    } else if (mode == 2) {
        EnableFund(false);
    }
    editMode_.SwitchControls(edtLastReconcileDate, false);
    editMode_.SwitchControls(edtLastReconcileBalance, false);
}

// Decides whether the agency box may be used and whether the fund is fixed. For a new account with
// common cash in use, a payroll setup that allows agency funds and the box clear, the combo is
// locked on the payroll fund and the funds button opens. Ticking the box then frees the combo and
// closes the button. Without common cash the box is cleared and locked, and the fund can be chosen
// freely.
void TBBBanksFrame::EnableFund(bool editing)
{
    if (loading_) return;
    // Without a selected account only the payables option and the code
    // decide (the account's own flags matter only when it is edited).
    const TBBBankAccount* account = SelectedAccount();
    const std::string code = banksText(edtBankAccountCode);
    bool disableAgency = !TBBBankAccount::ApUsesCommonCash();
    if (!disableAgency) disableAgency = !TBBBankAccount::PayrollAllowsAgencyFund(code);
    const std::string payrollFund = TBBBankAccount::PayrollFundOfAccount(code);
    bool fixedFund = false;
    if (editing)
        fixedFund = account && !account->DisplayBankAccountFund();
    else
        fixedFund = TBBBankAccount::ApUsesCommonCash() && !ckbAgencyFund->isChecked();
    if (disableAgency) {
        editMode_.SwitchControls(ckbAgencyFund, false);
        ckbAgencyFund->setChecked(false);
    } else {
        editMode_.SwitchControls(ckbAgencyFund, true);
    }
    if (fixedFund) {
        editMode_.SwitchControls(cbFund, false);
        cbFund->AssignText(payrollFund);
    } else {
        editMode_.SwitchControls(cbFund, true);
    }
    btnCashAccountFunds->setEnabled(fixedFund);
}

void TBBBanksFrame::ckbAgencyFundClick()
{
    EnableFund(false);
}

void TBBBanksFrame::btnCashAccountFundsClick()
{
    // Outside an account change the dialog gets the list with Editable off. FundCodes later reads
    // the same list for the questions and the save.
    fundOptions_.Editable = accountMode_ != 0;
    RunCashAccountFundsDialog(fundOptions_);
}

void TBBBanksFrame::cbFundEnter()
{
    enteredFund_ = cbFund->Text();
}

// Swaps the fund left behind for the one chosen. With funds 100 and 300 and a change from 100 to
// 200, 100 is removed and 200 goes in before 300. Clearing the combo removes the old fund and adds
// none, and a fund already listed is not added twice.
void TBBBanksFrame::cbFundChange()
{
    if (accountMode_ == 0) return;
    const std::string text = cbFund->Text();
    if (text == enteredFund_) return;
    TBBFundList& funds = fundOptions_.Funds;
    funds.erase(std::remove_if(funds.begin(), funds.end(),
                               [this](const TBBFundEntry& fund) { return fund.Code == enteredFund_; }),
                funds.end());
    if (!text.empty() && !FundListHas(funds, text)) {
        // The list stays in code order, as the funds dialog shows it.
        const auto at = std::find_if(funds.begin(), funds.end(), [&](const TBBFundEntry& f) { return f.Code > text; });
        funds.insert(at, {text, std::make_shared<TQorPKInfo>(FundDescription(text))});
    }
    // The new fund becomes the one to replace, so a second change without leaving the combo
    // removes this choice and not the first one.
    enteredFund_ = text;
}

void TBBBanksFrame::SaveAccount()
{
    if (!rules_) return;
    // Cleared before the mode is tested, so a save without an account change does not leave
    // messages from an earlier try.
    rules_->BankAccountMessages.clear();
    if (accountMode_ == 0) return;
    TBBBankAccount* account = nullptr;
    if (accountMode_ == 2) {
        // The model is made on the first try and kept in newAccount_, so saving again after a
        // failed try refills the same model instead of adding a second account.
        if (!newAccount_) {
            newAccount_ = dynamic_cast<TBBBankAccount*>(KYDao::SuiteStorage().BbBankAccountsWorking().AddModel());
            if (!newAccount_) throw qor::Exception("The bank account class is not registered with the storage.");
            // The bank's key is read from the label on the form; text that is not a number gives
            // -1.
            newAccount_->SetBankId(banksIntDef(qor::qStringToAnsi(lblBankID->text()), -1));
        }
        account = newAccount_;
    } else {
        account = SelectedAccount();
    }
    if (!account) return;
    account->SetBankAccountCode(banksText(edtBankAccountCode));
    account->SetBankAccountNumber(banksText(edtBankAccountNumber));
    account->SetNextCheckNbr(banksIntDef(banksText(edtNextCheckNbr), 0));
    account->SetIsAgencyFund(ckbAgencyFund->isChecked());
    account->SetActiveYnBool(ckbActiveYnBool->isChecked());
    account->SetFundCode(cbFund->Text());
    account->SetActivityCode(cbDepart->Text());
    account->SetAccountCode(cbAccount->Text());
    account->SetSubaccountCode(banksText(edtSubAccount));
    // A blank fund is accepted here for an account that does not display one, and the lowest fund
    // of its cash account is stored in its place.
    if (qor::TrimmedView(cbFund->Text()).empty() && !account->DisplayBankAccountFund())
        account->SetFundCode(account->LowestFundForCashAccount());
    // The check follows the setters, so it judges the new values; what it finds is collected in
    // the rules' messages, and the fund list is stored afterwards either way.
    account->CheckRules(rules_->BankAccountMessages);
    account->StoreFundList(FundCodes());
}

bool TBBBanksFrame::askedYes(const std::string& question)
{
    // Any answer other than Yes, such as closing the dialog, counts as No.
    return ShowMsgDialog(question, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

bool TBBBanksFrame::CanSave()
{
    // The account being changed is left out of the comparison: the edited
    // one by its stored code, a new one by the code typed.
    TBBBankAccount* selected = SelectedAccount();
    const std::string code =
        (accountMode_ != 2 && selected) ? selected->LoadedBankAccountCode() : banksText(edtBankAccountCode);
    TBBBankAccount::LoadOtherCashAccounts(code, cashAccounts_);
    std::string question;
    TBBBankAccount::FindSharedCashAccounts(cbFund->Text(), cbDepart->Text(), cbAccount->Text(),
                                           banksText(edtSubAccount), ckbAgencyFund->isChecked(), question,
                                           cashAccounts_, FundCodes());
    // A No here ends the checks at once, whereas the change warnings below are each asked even
    // after an earlier No.
    if (!question.empty() && !askedYes(question)) return false;
    if (accountMode_ == 2 || !selected) return true;
    bool result = true;
    const auto ask = [&result](const std::string& text) {
        if (!text.empty() && !askedYes(text)) result = false;
    };
    // One string serves every question, so it is emptied before each call; otherwise text left by
    // the previous warning could be asked again.
    question.clear();
    selected->WarnFundChange(cbFund->Text(), ckbAgencyFund->isChecked(), question, FundCodes());
    ask(question);
    question.clear();
    selected->WarnActivityChange(cbDepart->Text(), question);
    ask(question);
    question.clear();
    selected->WarnAccountChange(cbAccount->Text(), question);
    ask(question);
    question.clear();
    selected->WarnSubaccountChange(banksText(edtSubAccount), question);
    ask(question);
    return result;
}

std::string TBBBanksFrame::DefaultAccount() const
{
    // With no rules or no bank bound, the local-unit default applies.
    const bool localUnit = !rules_ || !rules_->HasBank() || rules_->Bank().Ledgerflavor() == TLedgerFlavor::lfLocalUnit;
    return localUnit ? "001" : "2101";
}

std::string TBBBanksFrame::DefaultSubaccount() const
{
    const bool localUnit = !rules_ || !rules_->HasBank() || rules_->Bank().Ledgerflavor() == TLedgerFlavor::lfLocalUnit;
    return localUnit ? "000" : "";
}
