/*
 * Runs the pages of the bank reconciliation wizard, which all work on one TCRBankRecManager and
 * the reconciliation it holds. ShowPage hands a page the manager and copies the reconciliation
 * into the controls, and StorePage carries the entries back; until ShowPage has run, a page has no
 * manager. Where a page has a CheckPage, it throws the gathered messages. Grid rows live in a
 * TCrBRTGridModel that the page or the manager fills. The order of the pages matters: the start
 * page may reopen a saved reconciliation, the bank page sets its date and loads candidates, and
 * the later pages show the results.
 */
#include "CrBRTFrames.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>
#include <variant>
#include <vector>

#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CrBRTClickLabel.h"
#include "CrBRTGridModel.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysComboAccounts.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorText.h"
#include "StringList.h"
#include "ui_CrBRTBankFrame.h"
#include "ui_CrBRTReconcileFrame.h"
#include "ui_CrBRTReconcileGLFrame.h"
#include "ui_CrBRTReconcileSmryFrame.h"
#include "ui_CrBRTStartFrame.h"

namespace {

// Navigator buttons the start page answers itself.
enum TBrtNavigator { bnFirst = 0, bnPrior = 2, bnNext = 3, bnLast = 5, bnInsert = 6, bnAppend = 7, bnDelete = 8 };

// One grid column as BrtSetUpGrid takes it. A column that is not visible still has its cell in
// each row, which lets a key travel with the row it belongs to.
struct TBrtColumn {
    const char* name;
    const char* caption;
    int width;
    bool visible;
};

// The grid view over the model: read-only columns (a check box column is
// clicked, never edited), whole rows selected.
TCrBRTGridModel* BrtSetUpGrid(TQorGridView* view, int checkColumn, const std::vector<TBrtColumn>& columns)
{
    // The position in this list is the column's index in the grid rows, so it has to agree with
    // the order in which the cells are appended. A checkColumn of -1 means the grid has no check
    // box.
    QStringList captions;
    for (const TBrtColumn& c : columns) {
        TQorGridColumn* column = view->AddColumn(QString::fromLatin1(c.name), QString::fromLatin1(c.caption),
                                                 TQorGridEditorKind::Text, c.width);
        column->Visible = c.visible;
        column->ReadOnly = true;
        captions << QString::fromLatin1(c.caption);
    }
    auto* model = new TCrBRTGridModel(captions, checkColumn, view);
    QTableView* table = view->TableView();
    table->setModel(model);
    // Applied once the model is set, because a table header has no sections to size or hide before
    // that.
    view->ApplyColumns();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(22);
    return model;
}

QString BrtMoney(qor::Money amount)
{
    return qor::ansiToQString(CurrToDisplay(amount));
}

QString BrtDate(double days)
{
    return qor::ansiToQString(DateToDisplay(qor::DateTime(days)));
}

// Throws all gathered messages as one exception, so a page reports everything that is missing at
// once. An empty list lets the caller carry on; with any message the call does not return.
void BrtRaise(const qor::StringList& messages)
{
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

// Trimmed, so a combo holding nothing but blanks counts as empty in the checks below.
std::string BrtCode(const TIncCombo* combo)
{
    return qor::Trimmed(combo->Text());
}

// An account that is not found gives false as well, which leaves its starting balance read-only.
bool BrtNeverReconciled(const std::string& bankAccountCode)
{
    const TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode);
    return account && !account->ReconcileDoneYnBool();
}

}  // namespace

// Green is for a difference of exactly zero; an amount over or under, even by a cent, shows red.
void CrBrtShowDifference(QLabel* label, qor::Money difference)
{
    label->setText(BrtMoney(difference));
    label->setStyleSheet(difference == qor::Money() ? QStringLiteral("color: green; font-weight: bold;")
                                                    : QStringLiteral("color: red; font-weight: bold;"));
}

// ---------------------------------------------------------------------------
// Start page

TCrBRTStartFrame::TCrBRTStartFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrBRTStartFrame>())
{
    ui_->setupUi(this);
    // The order here is the order of the cells in fillGrid: FocusedKey reads the hidden key from
    // column 2, and StorePage takes the account from column 0 and the date from column 1.
    saved_ = BrtSetUpGrid(ui_->cxgSavedRecs, -1,
                          {{"colBankAccount", "Bank Account", 220, true},
                           {"colStatementDate", "Statement Date", 160, true},
                           {"colKey", "ID", 60, false}});
    ui_->cxgSavedRecs->SetNavigatorHints();
    QTableView* table = ui_->cxgSavedRecs->TableView();
    // Picking a row means resuming. setChecked does not emit the radio's clicked signal, so the
    // grid is not refilled under the user's click.
    connect(table, &QTableView::clicked, this, [this] { ui_->rbResume->setChecked(true); });
    connect(table, &QTableView::doubleClicked, this, [this] {
        if (saved_->rowCount() == 0) return;
        // The radio is set before the signal goes out, so whoever answers DoubleClicked by
        // checking and storing the page finds rbResume chosen.
        ui_->rbResume->setChecked(true);
        emit DoubleClicked();
    });
    ui_->cxgSavedRecs->OnNavigatorButtonClick = [this](TQorGridView& view, int button, bool& handled) {
        // The grid's own data actions never run: rows are reconciliations.
        handled = true;
        const int rows = saved_->rowCount();
        if (rows == 0) return;
        const int row = view.FocusedRow();
        // Moves are held within the rows. With 3 rows, next from row 2 gives min(3, 2) = 2 and
        // prior from row 0 gives max(-1, 0) = 0. With no row focused (-1), next goes to row 0.
        const auto focus = [&view](int to) { view.SetFocusedCell(to, 0); };
        switch (button) {
            case bnFirst:
                focus(0);
                break;
            case bnPrior:
                focus(std::max(row - 1, 0));
                break;
            case bnNext:
                focus(std::min(row + 1, rows - 1));
                break;
            case bnLast:
                focus(rows - 1);
                break;
            case bnDelete:
                DeleteFocused();
                break;
            default:
                break;
        }
    };
    // A click on either radio rereads the saved reconciliations; if none is left, RefreshControls
    // moves the choice back to rbStartNew.
    for (QRadioButton* radio : {ui_->rbStartNew, ui_->rbResume})
        connect(radio, &QRadioButton::clicked, this, [this] { qor::CallGuarded([this] { RefreshControls(); }); });
}

TCrBRTStartFrame::~TCrBRTStartFrame() = default;

QRadioButton* TCrBRTStartFrame::rbStartNew() const
{
    return ui_->rbStartNew;
}

QRadioButton* TCrBRTStartFrame::rbResume() const
{
    return ui_->rbResume;
}

TQorGridView* TCrBRTStartFrame::cxgSavedRecs() const
{
    return ui_->cxgSavedRecs;
}

void TCrBRTStartFrame::ShowPage(TCRBankRecManager* manager)
{
    manager_ = manager;
    RefreshControls();
}

// Rebuilds the rows from the manager's saved reconciliations. The grid is cleared first, so a
// missing manager or list leaves it empty and the navigator buttons disabled.
void TCrBRTStartFrame::fillGrid()
{
    TCrBankRecGrid& grid = saved_->Grid();
    grid.Clear();
    TCrBankReconciliations* saved = manager_ ? manager_->SavedReconciliations() : nullptr;
    for (int i = 0, n = saved ? saved->Count() : 0; i < n; ++i) {
        const TCustomCrBankReconciliation* rec = saved->ModelAt(i);
        grid.AppendRow({rec->BankAccountCode(), qor::DateTime(rec->StatementDate()),
                        static_cast<int64_t>(rec->CrBankReconciliationId())});
    }
    // The rows were written straight into the model's grid, so the model has to be told before the
    // view is used again.
    saved_->Refilled();
    const int rows = grid.RowCount();
    for (int button : {bnFirst, bnPrior, bnNext, bnLast, bnDelete})
        if (QAbstractButton* b = ui_->cxgSavedRecs->NavigatorButton(button)) b->setEnabled(rows > 0);
    // Rows cannot be added by hand here, so these two stay disabled however many rows there are.
    for (int button : {bnInsert, bnAppend})
        if (QAbstractButton* b = ui_->cxgSavedRecs->NavigatorButton(button)) b->setEnabled(false);
    // A single saved reconciliation is focused at once, so it can be resumed without picking it
    // first. With several, the focus is left alone.
    if (rows == 1) ui_->cxgSavedRecs->SetFocusedCell(0, 0);
}

// Puts the page in one of two states: with saved reconciliations the grid is filled and resuming
// is possible; without any, the grid is emptied and starting new is the one choice left.
void TCrBRTStartFrame::RefreshControls()
{
    if (manager_ && manager_->HasSavedReconciliations()) {
        ui_->rbResume->setEnabled(true);
        fillGrid();
        return;
    }
    saved_->Grid().Clear();
    saved_->Refilled();
    for (int button : {bnFirst, bnPrior, bnNext, bnLast, bnInsert, bnAppend, bnDelete})
        if (QAbstractButton* b = ui_->cxgSavedRecs->NavigatorButton(button)) b->setEnabled(false);
    // The choice moves to rbStartNew before rbResume is disabled; otherwise CheckPage and
    // StorePage could still find the disabled radio checked.
    ui_->rbStartNew->setChecked(true);
    ui_->rbResume->setEnabled(false);
}

// The key of the focused reconciliation, or 0 when there is none: no row is focused, the focused
// row lies beyond the present rows, or the cell holds no key. Callers treat 0 as "nothing chosen".
int TCrBRTStartFrame::FocusedKey() const
{
    const int row = ui_->cxgSavedRecs->FocusedRow();
    if (row < 0 || row >= saved_->rowCount()) return 0;
    const auto* key = std::get_if<int64_t>(&saved_->Grid().Value(row, 2));
    return key ? static_cast<int>(*key) : 0;
}

void TCrBRTStartFrame::DeleteFocused()
{
    const int key = FocusedKey();
    if (key == 0 || !manager_) return;
    if (ShowMsgDialog(kCrBrtDeleteQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) !=
        mrYes)
        return;
    {
        // The inner block ends the hourglass as soon as the deletion is done, before the page is
        // refreshed.
        THourglassScope hourglass;
        manager_->DeleteReconciliation(key);
    }
    // Rereads the list, so if the last saved reconciliation has gone the page switches to
    // rbStartNew.
    RefreshControls();
}

// Starting new needs no further entry, so the one thing to check is that resuming has a row to
// resume.
void TCrBRTStartFrame::CheckPage()
{
    qor::StringList messages;
    if (ui_->rbResume->isChecked() && FocusedKey() == 0) messages.add(kCrBrtResumeFirst);
    BrtRaise(messages);
}

void TCrBRTStartFrame::StorePage()
{
    if (!ui_->rbResume->isChecked()) return;
    const int row = ui_->cxgSavedRecs->FocusedRow();
    const int key = FocusedKey();
    // A key other than 0 also proves that manager_ is set, because fillGrid adds rows only with a
    // manager.
    if (key == 0) return;
    const TCrBankRecGrid& grid = saved_->Grid();
    // The lock comes before the reopening, so an exception from LockBankRec leaves the
    // reconciliation unopened. The date cell can be taken with std::get because fillGrid always
    // stores a DateTime there.
    manager_->LockBankRec(grid.Text(row, 0), std::get<qor::DateTime>(grid.Value(row, 1)));
    manager_->ReopenReconciliation(key);
}

// ---------------------------------------------------------------------------
// Bank page

TCrBRTBankFrame::TCrBRTBankFrame(QWidget* parent) : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrBRTBankFrame>())
{
    ui_->setupUi(this);
    if (KYDao::SuiteStorage().Active()) BBBankAccountsConfigure().SetUpCombo(*ui_->cbBankAccount, false);
    // One choice can raise both events, closing the list and then leaving the box;
    // BankAccountChosen ignores the second because the code is already in shownBankAccount_.
    const auto chosen = [this](TIncCombo&) { qor::CallGuarded([this] { BankAccountChosen(); }); };
    ui_->cbBankAccount->OnCloseUp = chosen;
    ui_->cbBankAccount->OnExit = chosen;
    ui_->edtStartingBalance->setReadOnly(true);
}

TCrBRTBankFrame::~TCrBRTBankFrame() = default;

TIncCombo* TCrBRTBankFrame::cbBankAccount() const
{
    return ui_->cbBankAccount;
}

TQORCalendarEdit* TCrBRTBankFrame::dteStatementDate() const
{
    return ui_->dteStatementDate;
}

TQORCurrencyEdit* TCrBRTBankFrame::edtStartingBalance() const
{
    return ui_->edtStartingBalance;
}

TQORCurrencyEdit* TCrBRTBankFrame::edtEndingBalance() const
{
    return ui_->edtEndingBalance;
}

void TCrBRTBankFrame::ShowPage(TCRBankRecManager* manager)
{
    manager_ = manager;
    ui_->edtStartingBalance->setReadOnly(true);
    if (const TCRBankReconciliation* rec = manager_->Reconciliation()) {
        // Remembered here so that leaving the combo with the same account is not taken for a new
        // choice, which would clear the fields and start over.
        shownBankAccount_ = rec->BankAccountCode();
        // The fields are filled from a reopened reconciliation only. For one begun on this page
        // they keep what the user typed, since StorePage may not have copied it yet.
        if (manager_->Restored()) {
            ui_->cbBankAccount->AssignText(rec->BankAccountCode());
            ui_->edtStartingBalance->setText(BrtMoney(rec->StartingBalance()));
            ui_->dteStatementDate->SetDateValue(qor::DateTime(rec->StatementDate()));
            ui_->edtEndingBalance->setText(BrtMoney(rec->EndingBalance()));
        }
        // The starting balance can be typed only for an account that has not been reconciled
        // before; otherwise the reconciliation's own figure stands.
        ui_->edtStartingBalance->setReadOnly(!BrtNeverReconciled(rec->BankAccountCode()));
    }
    RefreshControls();
}

// Once the reconciliation has an account the combo is read-only, and BankAccountChosen then
// returns without doing anything.
void TCrBRTBankFrame::RefreshControls()
{
    const TCRBankReconciliation* rec = manager_ ? manager_->Reconciliation() : nullptr;
    ui_->cbBankAccount->SetComboReadOnly(rec && !rec->BankAccountCode().empty());
}

// Begins a reconciliation for a newly chosen account. The dates and balances on the page belong to
// the account shown before, so they are reset first; a repeated or unchanged code leaves them as
// they are.
void TCrBRTBankFrame::BankAccountChosen()
{
    if (!manager_ || ui_->cbBankAccount->ComboReadOnly()) return;
    const std::string code = BrtCode(ui_->cbBankAccount);
    if (code == shownBankAccount_) return;
    {
        THourglassScope hourglass;
        ui_->edtStartingBalance->setText(BrtMoney(qor::Money()));
        // A date of 0 days stands for "no date", which is what CheckPage tests for.
        ui_->dteStatementDate->SetDateValue(qor::DateTime(0));
        ui_->dteStatementDate->clear();
        ui_->edtEndingBalance->setText(BrtMoney(qor::Money()));
        // Read-only again until the new account is known not to have been reconciled, so the
        // permission of the previous account does not carry over.
        ui_->edtStartingBalance->setReadOnly(true);
        if (!code.empty()) {
            // Drops the reconciliation begun for another account, lock row included.
            manager_->StartNew(code);
            ui_->edtStartingBalance->setText(BrtMoney(manager_->Reconciliation()->StartingBalance()));
            ui_->edtStartingBalance->setReadOnly(!BrtNeverReconciled(code));
        }
        // Set after StartNew has returned: if that throws, the code still differs from the one
        // remembered and the next exit tries again.
        shownBankAccount_ = code;
    }
    emit ReconciliationChanged();
}

void TCrBRTBankFrame::CheckPage()
{
    pageErrors_ = false;
    qor::StringList messages;
    const std::string code = BrtCode(ui_->cbBankAccount);
    const qor::DateTime date = ui_->dteStatementDate->DateValue();
    if (code.empty()) messages.add(kCrBrtBankAccountFirst);
    if (date.days() == 0) {
        // Existing reconciliations matter to a new one only; a reconciliation already saved is
        // itself one of them. The test also needs a date, so it is skipped when the date is
        // missing.
        messages.add(kCrBrtStatementDateFirst);
    } else if (const TCRBankReconciliation* rec = manager_ ? manager_->Reconciliation() : nullptr;
               rec && rec->BankrecStatusEnum() == TCrBankRecStatus::brsNew) {
        const std::string exists = manager_->BankRecExistsMessage(code, DateToDisplay(date));
        if (!exists.empty()) messages.add(exists);
    }
    // Set before BrtRaise, which does not return when there are messages.
    if (messages.count() > 0) pageErrors_ = true;
    BrtRaise(messages);
}

// Completes the reconciliation's account, date and lock before the wizard moves on. The answer is
// that of OfferOldCheckClearing, so a false there keeps the user on this page.
bool TCrBRTBankFrame::MayLeavePage()
{
    TCRBankReconciliation* rec = manager_->Reconciliation();
    // A code typed without leaving the combo has not begun a reconciliation yet.
    if (!rec) BankAccountChosen();
    // Read again, because BankAccountChosen may just have begun one. If there is still none, the
    // next line throws, so rec is not null from there on.
    rec = manager_->Reconciliation();
    if (!rec) BrtRaise(qor::StringList{kCrBrtBankAccountFirst});
    const qor::DateTime date = ui_->dteStatementDate->DateValue();
    // Has to be worked out before SetStatementDate, after which the two dates are always equal. A
    // reopened reconciliation of 6/30/2025 left at that date keeps the lock taken on the start
    // page; changed to 7/31/2025, it is locked anew. One that was not reopened is locked here each
    // time.
    const bool lockAgain = !manager_->Restored() || date.days() != rec->StatementDate();
    rec->SetStatementDate(date.days());
    if (lockAgain) manager_->RenewBankRecLock();
    return manager_->OfferOldCheckClearing();
}

void TCrBRTBankFrame::StorePage()
{
    TCRBankReconciliation* rec = manager_ ? manager_->Reconciliation() : nullptr;
    if (!rec) return;
    rec->SetStartingBalance(ui_->edtStartingBalance->CurrencyValue());
    rec->SetStatementDate(ui_->dteStatementDate->DateValue().days());
    rec->SetEndingBalance(ui_->edtEndingBalance->CurrencyValue());
    // Comes last, when the statement date and balances are already stored. A reopened
    // reconciliation keeps the lines it came with.
    if (!manager_->Restored()) manager_->LoadCandidates();
}

// ---------------------------------------------------------------------------
// Reconcile page

TCrBRTReconcileFrame::TCrBRTReconcileFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrBRTReconcileFrame>())
{
    ui_->setupUi(this);
    // The columns follow the manager's WithdrawalColumn and, below, DepositColumn, because the
    // manager fills and reads the cells by those numbers. Adding or moving a column means changing
    // both places.
    withdrawals_ = BrtSetUpGrid(ui_->cxgWithdrawals, TCRBankRecManager::wcSelected,
                                {{"colWSelected", "", 28, true},
                                 {"colWDate", "Date", 86, true},
                                 {"colWCheckNumber", "Check #", 56, true},
                                 {"colWPayTo", "Pay To", 122, true},
                                 {"colWAmount", "Amount", 84, true},
                                 {"colWKey", "ID", 50, false}});
    deposits_ = BrtSetUpGrid(ui_->cxgDeposits, TCRBankRecManager::dcSelected,
                             {{"colDSelected", "", 28, true},
                              {"colDDate", "Date", 82, true},
                              {"colDDescription", "Description", 170, true},
                              {"colDAmount", "Amount", 90, true}});
    ui_->cxgWithdrawals->Navigator()->hide();
    ui_->cxgDeposits->Navigator()->hide();
    connect(withdrawals_, &TCrBRTGridModel::CheckToggled, this,
            [this] { qor::CallGuarded([this] { withdrawalToggled(); }); });
    connect(deposits_, &TCrBRTGridModel::CheckToggled, this,
            [this] { qor::CallGuarded([this] { depositToggled(); }); });
    connect(ui_->lblSelectAllWithdrawals, &TCrBRTClickLabel::clicked, this,
            [this] { qor::CallGuarded([this] { SelectAllWithdrawals(true); }); });
    connect(ui_->lblUnselectAllWithdrawals, &TCrBRTClickLabel::clicked, this,
            [this] { qor::CallGuarded([this] { SelectAllWithdrawals(false); }); });
    connect(ui_->lblSelectAllDeposits, &TCrBRTClickLabel::clicked, this,
            [this] { qor::CallGuarded([this] { SelectAllDeposits(true); }); });
    connect(ui_->lblUnselectAllDeposits, &TCrBRTClickLabel::clicked, this,
            [this] { qor::CallGuarded([this] { SelectAllDeposits(false); }); });
}

TCrBRTReconcileFrame::~TCrBRTReconcileFrame() = default;

TQorGridView* TCrBRTReconcileFrame::cxgWithdrawals() const
{
    return ui_->cxgWithdrawals;
}

TQorGridView* TCrBRTReconcileFrame::cxgDeposits() const
{
    return ui_->cxgDeposits;
}

TCrBRTClickLabel* TCrBRTReconcileFrame::lblSelectAllWithdrawals() const
{
    return ui_->lblSelectAllWithdrawals;
}

TCrBRTClickLabel* TCrBRTReconcileFrame::lblUnselectAllWithdrawals() const
{
    return ui_->lblUnselectAllWithdrawals;
}

TCrBRTClickLabel* TCrBRTReconcileFrame::lblSelectAllDeposits() const
{
    return ui_->lblSelectAllDeposits;
}

TCrBRTClickLabel* TCrBRTReconcileFrame::lblUnselectAllDeposits() const
{
    return ui_->lblUnselectAllDeposits;
}

QLabel* TCrBRTReconcileFrame::lblDifferenceAmt() const
{
    return ui_->lblDifferenceAmt;
}

QLabel* TCrBRTReconcileFrame::lblClearedBalanceAmt() const
{
    return ui_->lblClearedBalanceAmt;
}

QLabel* TCrBRTReconcileFrame::lblWithdrawalsFooter() const
{
    return ui_->lblWithdrawalsFooter;
}

QLabel* TCrBRTReconcileFrame::lblDepositsFooter() const
{
    return ui_->lblDepositsFooter;
}

// Fills both grids from the reconciliation. Both flags are false, which asks neither for selecting
// nor for unselecting all the lines.
void TCrBRTReconcileFrame::ShowPage(TCRBankRecManager* manager)
{
    manager_ = manager;
    const TCRBankReconciliation* rec = manager_->Reconciliation();
    if (!rec) return;
    ui_->lblBankAccountHeading->setText("Bank Account: " + qor::ansiToQString(rec->BankAccountCode()));
    ui_->lblStatementDateHeading->setText("Statement Date: " + BrtDate(rec->StatementDate()));
    manager_->FillDepositGrid(false, false, deposits_->Grid());
    deposits_->Refilled();
    manager_->FillWithdrawalGrid(false, false, withdrawals_->Grid());
    withdrawals_->Refilled();
    ShowTotals();
}

// The whole grid is read back into the reconciliation, not just the clicked row. That has to
// happen before ShowTotals, which takes the cleared totals from the reconciliation.
void TCrBRTReconcileFrame::withdrawalToggled()
{
    THourglassScope hourglass;
    manager_->ReadWithdrawalGrid(withdrawals_->Grid());
    manager_->MarkChanged();
    ShowTotals();
}

void TCrBRTReconcileFrame::depositToggled()
{
    THourglassScope hourglass;
    manager_->ReadDepositGrid(deposits_->Grid());
    manager_->MarkChanged();
    ShowTotals();
}

// Exactly one of the two flags is true, so the refill marks or unmarks every row. The marks then
// sit in the grid alone; reading it back carries them to the reconciliation, and only then do the
// totals agree with what is shown.
void TCrBRTReconcileFrame::SelectAllWithdrawals(bool select)
{
    if (!manager_) return;
    THourglassScope hourglass;
    manager_->FillWithdrawalGrid(select, !select, withdrawals_->Grid());
    withdrawals_->Refilled();
    manager_->ReadWithdrawalGrid(withdrawals_->Grid());
    manager_->MarkChanged();
    ShowTotals();
}

// Works as SelectAllWithdrawals does, in the same order: fill, show, read back, total.
void TCrBRTReconcileFrame::SelectAllDeposits(bool select)
{
    if (!manager_) return;
    THourglassScope hourglass;
    manager_->FillDepositGrid(select, !select, deposits_->Grid());
    deposits_->Refilled();
    manager_->ReadDepositGrid(deposits_->Grid());
    manager_->MarkChanged();
    ShowTotals();
}

// The two footers are summed from the grids, while the other figures come from the reconciliation,
// so callers that change marks must read the grid back first. Without a reconciliation just the
// footers are set and TotalsChanged is not emitted.
void TCrBRTReconcileFrame::ShowTotals()
{
    ui_->lblWithdrawalsFooter->setText(BrtMoney(withdrawals_->Sum(TCRBankRecManager::wcAmount)));
    ui_->lblDepositsFooter->setText(BrtMoney(deposits_->Sum(TCRBankRecManager::dcAmount)));
    const TCRBankReconciliation* rec = manager_ ? manager_->Reconciliation() : nullptr;
    if (!rec) return;
    ui_->lblStartingBalanceAmt->setText(BrtMoney(rec->StartingBalance()));
    ui_->lblDepositCount->setText(qor::ansiToQString(rec->TotalDepositCountCaption()));
    ui_->lblDepositAmt->setText(BrtMoney(rec->TotalDepositAmt()));
    ui_->lblWithdrawalCount->setText(qor::ansiToQString(rec->TotalWithdrawalCountCaption()));
    ui_->lblWithdrawalAmt->setText(BrtMoney(rec->TotalWithdrawalAmt()));
    ui_->lblClearedBalanceAmt->setText(BrtMoney(rec->ClearedBalance()));
    ui_->lblEndingBalanceAmt->setText(BrtMoney(rec->EndingBalance()));
    CrBrtShowDifference(ui_->lblDifferenceAmt, rec->Difference());
    emit TotalsChanged();
}

// Reads both grids once more, so the reconciliation matches what they show when the page is left.
void TCrBRTReconcileFrame::StorePage()
{
    if (!manager_) return;
    manager_->ReadWithdrawalGrid(withdrawals_->Grid());
    manager_->ReadDepositGrid(deposits_->Grid());
}

// ---------------------------------------------------------------------------
// G/L page

TCrBRTReconcileGLFrame::TCrBRTReconcileGLFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrBRTReconcileGLFrame>())
{
    ui_->setupUi(this);
    accounts_ = BrtSetUpGrid(ui_->cxgAccounts, -1,
                             {{"colAccountNbr", "Account Nbr", 200, true}, {"colAmount", "Amount", 110, true}});
    ui_->cxgAccounts->Navigator()->hide();
    // clicked is raised by the user and not by setChecked, so ShowPage can set the box without
    // being called again from here. Showing the page anew repeats the ledger query with the
    // changed setting.
    connect(ui_->chkIncludeSubAccounts, &QCheckBox::clicked, this, [this](bool checked) {
        qor::CallGuarded([this, checked] {
            if (!manager_ || !manager_->Reconciliation()) return;
            manager_->Reconciliation()->SetIgnoreSubAccountsYnBool(checked);
            ShowPage(manager_);
        });
    });
}

TCrBRTReconcileGLFrame::~TCrBRTReconcileGLFrame() = default;

QCheckBox* TCrBRTReconcileGLFrame::chkIncludeSubAccounts() const
{
    return ui_->chkIncludeSubAccounts;
}

TQorGridView* TCrBRTReconcileGLFrame::cxgAccounts() const
{
    return ui_->cxgAccounts;
}

QLabel* TCrBRTReconcileGLFrame::lblGLDifferenceAmt() const
{
    return ui_->lblGLDifferenceAmt;
}

QLabel* TCrBRTReconcileGLFrame::lblGLBalanceAmt() const
{
    return ui_->lblGLBalanceAmt;
}

// Shows the ledger side of the reconciliation. The account grid is filled before any ledger figure
// is read, and the hourglass covers the whole refresh because of that query.
void TCrBRTReconcileGLFrame::ShowPage(TCRBankRecManager* manager)
{
    manager_ = manager;
    TCRBankReconciliation* rec = manager_->Reconciliation();
    if (!rec) return;
    THourglassScope hourglass;
    const QString date = BrtDate(rec->StatementDate());
    ui_->lblGLBalanceAsOf->setText("G/L Balance as of " + date + ":");
    ui_->lblBankAccountHeading->setText("Bank Account: " + qor::ansiToQString(rec->BankAccountCode()));
    ui_->lblStatementDateHeading->setText("Statement Date: " + date);
    ui_->chkIncludeSubAccounts->setChecked(rec->IgnoreSubAccountsYnBool());
    // The ledger query sets the reconciliation's ledger balance.
    manager_->FillAccountGrid(accounts_->Grid());
    accounts_->Refilled();
    ui_->lblAccountsFooter->setText(BrtMoney(accounts_->Sum(TCRBankRecManager::acAmount)));
    ui_->lblUnclearedDepositCount->setText(qor::ansiToQString(rec->TotalUnclearedDepositCountCaption()));
    ui_->lblUnclearedDepositAmt->setText(BrtMoney(rec->TotalUnclearedDepositAmt()));
    ui_->lblUnclearedWithdrawalCount->setText(qor::ansiToQString(rec->TotalUnclearedWithdrawalCountCaption()));
    ui_->lblUnclearedWithdrawalAmt->setText(BrtMoney(rec->TotalUnclearedWithdrawalAmt()));
    ui_->lblStatementBalanceAmt->setText(BrtMoney(rec->EndingBalance()));
    ui_->lblGLBalance->setText("G/L Balance as of " + date + ":");
    // This must stay below FillAccountGrid; read earlier, it would show the balance of the
    // previous query.
    ui_->lblGLBalanceAmt->setText(BrtMoney(rec->GLBalanceAsOf()));
    ui_->lblOutstandingBalanceAmt->setText(BrtMoney(rec->UnclearedBalance()));
    CrBrtShowDifference(ui_->lblGLDifferenceAmt, rec->OutstandingDifference());
}

void TCrBRTReconcileGLFrame::StorePage()
{
    // Storing a page that was not shown does nothing, since manager_ is set by ShowPage.
    TCRBankReconciliation* rec = manager_ ? manager_->Reconciliation() : nullptr;
    if (!rec) return;
    rec->SetIgnoreSubAccountsYnBool(ui_->chkIncludeSubAccounts->isChecked());
    manager_->ReadAccountGrid(accounts_->Grid());
}

// ---------------------------------------------------------------------------
// Summary page

TCrBRTReconcileSmryFrame::TCrBRTReconcileSmryFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrBRTReconcileSmryFrame>())
{
    ui_->setupUi(this);
    ui_->edtAdjustDescription->setText(kCrBrtAdjustingDescription);
    // The account list comes from the suite storage, so the combo is set up only while that is
    // open.
    if (KYDao::SuiteStorage().Active())
        KysLedgerAccountConfigure().SetUpCombo(*ui_->cbAdjustAccount, TKysAccountTypes::All(), false, true);
    connect(ui_->btnEditReport, &QPushButton::clicked, this, [this] { emit EditReportClicked(); });
}

TCrBRTReconcileSmryFrame::~TCrBRTReconcileSmryFrame() = default;

QCheckBox* TCrBRTReconcileSmryFrame::chkPrintReport() const
{
    return ui_->chkPrintReport;
}

QPushButton* TCrBRTReconcileSmryFrame::btnEditReport() const
{
    return ui_->btnEditReport;
}

TIncCombo* TCrBRTReconcileSmryFrame::cbAdjustAccount() const
{
    return ui_->cbAdjustAccount;
}

QLineEdit* TCrBRTReconcileSmryFrame::edtAdjustDescription() const
{
    return ui_->edtAdjustDescription;
}

QLabel* TCrBRTReconcileSmryFrame::lblSmryDifferenceAmt() const
{
    return ui_->lblSmryDifferenceAmt;
}

// Gathers the figures of the earlier pages: the statement side first, then the adjusting fields,
// then the ledger side. It changes nothing in the reconciliation.
void TCrBRTReconcileSmryFrame::ShowPage(TCRBankRecManager* manager)
{
    manager_ = manager;
    const TCRBankReconciliation* rec = manager_->Reconciliation();
    if (!rec) return;
    ui_->lblSmryBankAccount->setText(qor::ansiToQString(rec->BankAccountCode()));
    ui_->lblSmryStartingBalanceAmt->setText(BrtMoney(rec->StartingBalance()));
    ui_->lblSmryDepositCount->setText(qor::ansiToQString(rec->TotalDepositCountCaption()));
    ui_->lblSmryDepositAmt->setText(BrtMoney(rec->TotalDepositAmt()));
    ui_->lblSmryWithdrawalCount->setText(qor::ansiToQString(rec->TotalWithdrawalCountCaption()));
    ui_->lblSmryWithdrawalAmt->setText(BrtMoney(rec->TotalWithdrawalAmt()));
    ui_->lblSmryClearedBalanceAmt->setText(BrtMoney(rec->ClearedBalance()));
    ui_->lblSmryEndingBalanceAmt->setText(BrtMoney(rec->EndingBalance()));
    CrBrtShowDifference(ui_->lblSmryDifferenceAmt, rec->Difference());
    // The adjusting account and description are shown for an unbalanced
    // statement only; finishing needs a zero difference, so neither is kept.
    const bool balanced = rec->IsBalanced();
    ui_->lblAdjustAmountAmt->setText(BrtMoney(rec->Difference()));
    // A balanced statement empties and locks both fields. If it later goes out of balance, the
    // empty description gets the default text again, while a description the user typed is kept as
    // long as the statement stays unbalanced. The account has to be chosen anew.
    if (balanced) {
        ui_->cbAdjustAccount->AssignText("");
        ui_->edtAdjustDescription->clear();
    } else if (ui_->edtAdjustDescription->text().isEmpty()) {
        ui_->edtAdjustDescription->setText(kCrBrtAdjustingDescription);
    }
    ui_->cbAdjustAccount->SetComboReadOnly(balanced);
    ui_->edtAdjustDescription->setReadOnly(balanced);
    const QString date = BrtDate(rec->StatementDate());
    ui_->lblSmryUnclearedDepositCount->setText(qor::ansiToQString(rec->TotalUnclearedDepositCountCaption()));
    ui_->lblSmryUnclearedDepositAmt->setText(BrtMoney(rec->TotalUnclearedDepositAmt()));
    ui_->lblSmryUnclearedWithdrawalCount->setText(qor::ansiToQString(rec->TotalUnclearedWithdrawalCountCaption()));
    ui_->lblSmryUnclearedWithdrawalAmt->setText(BrtMoney(rec->TotalUnclearedWithdrawalAmt()));
    ui_->lblSmryStatementBalanceAmt->setText(BrtMoney(rec->EndingBalance()));
    ui_->lblSmryGLBalance->setText("G/L Balance as of " + date + ":");
    // No ledger query runs on this page, so the balance is the one left by the last
    // FillAccountGrid and relies on the G/L page having been shown before.
    ui_->lblSmryGLBalanceAmt->setText(BrtMoney(rec->GLBalanceAsOf()));
    ui_->lblSmryOutstandingBalanceAmt->setText(BrtMoney(rec->UnclearedBalance()));
    CrBrtShowDifference(ui_->lblSmryGLDifferenceAmt, rec->OutstandingDifference());
}

// The wish to print is only noted in the manager here, to be read from PrintAfterFinish later.
void TCrBRTReconcileSmryFrame::StorePage()
{
    if (manager_) manager_->SetPrintAfterFinish(ui_->chkPrintReport->isChecked());
}

// False until the page has been shown with a reconciliation, and then true only while that
// reconciliation balances, the same test that locks the adjusting fields in ShowPage.
bool TCrBRTReconcileSmryFrame::FinishAllowed() const
{
    const TCRBankReconciliation* rec = manager_ ? manager_->Reconciliation() : nullptr;
    return rec && rec->IsBalanced();
}
