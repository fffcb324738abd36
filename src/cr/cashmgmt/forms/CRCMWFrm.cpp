/*
 * Drives the cash-management list and the detail of the focused deposit. Search criteria become a
 * where clause, the list is read under it, and ShowCurrent passes the deposit from the list
 * service's rules to the detail frame. Applying the storage frees rows already read, so the reload
 * paths first empty the detail, drop the rules and clear the list, and only then read again.
 * Anything needed after a reload, such as a deposit id or a row index, is therefore copied
 * beforehand. Whether the Void and reconciliation buttons are enabled depends on the focused row
 * and the user's rights; whether they are visible depends on the roll-out.
 */
#include "CRCMWFrm.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>

#include "CRAuthenticationDefs.h"
#include "CRCMWDetailFrme.h"
#include "CRCMWListViewFrm.h"
#include "CRCMWQuickSearchFrm.h"
#include "CRCMWSearchCriteria.h"
#include "CRDepositBusinessRules.h"
#include "CRDepositVoid.h"
#include "CRListDepositViewService.h"
#include "CRListRows.h"
#include "CRMainFrm.h"
#include "CRMainWindowContext.h"
#include "CrToolReconcileTransmittalFrm.h"
#include "CrTransmittalReceiveTool.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorFormRegistry.h"
#include "QorForms.h"
#include "QorText.h"
#include "ui_CRCMWFrm.h"

namespace {

constexpr const char* kCrCmwListForm = "TCRCMWListviewForm";
constexpr const char* kCrCmwQuickSearchForm = "TCRCMWQuickSearchForm";
constexpr const char* kCrCmwBankRecForm = "TCrBRTForm";
// The largest signed 32-bit number, used as page size so that the list comes as one page.
constexpr int kCrCmwAllRows = 2147483647;

QString cmwText(const std::string& text)
{
    return qor::ansiToQString(text);
}

}  // namespace

// The order matters: the designer form must exist before the buttons get their actions, and both
// before PrepareBusinessObjects, which attaches the detail frame and connects the list to
// UpdateControlStates, where those actions are used.
TCRCMWForm::TCRCMWForm(QWidget* parent)
    : TCRBusinessRollupForm(parent),
      ui_(std::make_unique<Ui::CRCMWForm>()),
      criteria_(std::make_unique<TCRCMWSearchCriteria>())
{
    setObjectName("CRCMWForm");
    setWindowTitle("Cash Management");
    ui_->setupUi(DetailArea());
    ProportionalColumns = true;
    ListCaption = DetailAllowed() ? kCrCmwListCaption : kCrCmwListCaptionNoDetail;
    SetHeaderCaption("Cash Management");
    // Newest deposits first: the sort key of the date column is descending
    // in itself.
    InitialSortColumn = 1;
    RollupSortState() = TQorRollupSortState{1, true};

    // A deposit is never added, edited or deleted here.
    for (QAction* action : {actNew, actEdit, actSave, actCancel, actDelete}) {
        // An action without a footer button gives null here; then hiding the action is enough.
        if (QToolButton* b = buttonOf(action)) b->hide();
        action->setVisible(false);
    }
    // The cast is unchecked, so the footer panel must keep a horizontal box layout.
    auto* footer = static_cast<QHBoxLayout*>(FooterPanel()->layout());
    // Gives a designer button an action made from its own text. UpdateControlStates then sets
    // caption and enabled state on the action, and the button follows as it is the button's
    // default action.
    const auto own = [this](QToolButton* button, void (TCRCMWForm::*run)()) {
        auto* action = new QAction(button->text(), this);
        connect(action, &QAction::triggered, this, [this, run] { qor::CallGuarded([&] { (this->*run)(); }); });
        addAction(action);
        button->setDefaultAction(action);
    };
    own(ui_->btnReconcileTransmittal, &TCRCMWForm::btnReconcileTransmittalClick);
    own(ui_->btnVoid, &TCRCMWForm::btnVoidClick);
    own(ui_->btnBankRec, &TCRCMWForm::btnBankRecClick);
    // Each button goes in at position 0 and pushes the earlier ones right, so from the left they
    // stand as Bank Rec, Void, Reconcile.
    for (QToolButton* b : {ui_->btnReconcileTransmittal, ui_->btnVoid, ui_->btnBankRec}) footer->insertWidget(0, b);
    // The footer's layout has taken the buttons over as children, so hiding this panel does not
    // hide them.
    ui_->pnlOwnButtons->hide();
    PrepareBusinessObjects();
    ui_->btnBankRec->defaultAction()->setEnabled(UserCanManageBankRec());
    PlaceButtons();
}

TCRCMWForm::~TCRCMWForm()
{
    // The rules are let go in the body because ui_, and with it the detail frame, still exists
    // here; members are destroyed only afterwards.
    if (ListService()) ListService()->ClearRules();
}

bool TCRCMWForm::MayOpen()
{
    return UserCanManageCash();
}

bool TCRCMWForm::DetailAllowed()
{
    return UserCanUseReceipts();
}

TCRCMWDetailFrame* TCRCMWForm::frameDeposit() const
{
    return ui_->frameDeposit;
}
QToolButton* TCRCMWForm::btnVoid() const
{
    return ui_->btnVoid;
}
QToolButton* TCRCMWForm::btnBankRec() const
{
    return ui_->btnBankRec;
}
QToolButton* TCRCMWForm::btnReconcileTransmittal() const
{
    return ui_->btnReconcileTransmittal;
}

// Finds the footer button by its default action, so a button that has not been given the action is
// not found and the result is null.
QToolButton* TCRCMWForm::buttonOf(QAction* action) const
{
    for (QToolButton* button : FooterPanel()->findChildren<QToolButton*>())
        if (button->defaultAction() == action) return button;
    return nullptr;
}

TCRCMWQuickSearchForm* TCRCMWForm::quickSearch() const
{
    return qobject_cast<TCRCMWQuickSearchForm*>(QuickSearchForm());
}

// Null without a list, without a current item, with no selected index, or when the item's model is
// not a deposit row. Callers use it as their test for "a deposit is chosen".
const TCRListDeposit* TCRCMWForm::CurrentListRow() const
{
    if (!ListView() || !ListView()->currentItem() || SelectedIndex() < 0) return nullptr;
    return dynamic_cast<const TCRListDeposit*>(ModelOfItem(ListView()->currentItem()));
}

// Reads by key instead of using the rules' deposit. The result may be null even with a row chosen,
// so callers must test it.
TCRDeposit* TCRCMWForm::DepositOfSelectedRow() const
{
    const TCRListDeposit* row = CurrentListRow();
    return row ? TCRDeposit::FindDeposit(row->CrDepositId()) : nullptr;
}

TCRDepositBusinessRules* TCRCMWForm::DepositRules() const
{
    return ListService() ? dynamic_cast<TCRDepositBusinessRules*>(ListService()->CurrentRules()) : nullptr;
}

QObject* TCRCMWForm::SearchCriteria()
{
    return criteria_.get();
}

// Copies the values and keeps no pointer: later changes in the sender's object do not reach the
// list until it hands them over again. An object of another type changes nothing.
void TCRCMWForm::AssignSearchCriteria(QObject* criteria)
{
    if (auto* other = dynamic_cast<TCRCMWSearchCriteria*>(criteria)) criteria_->CopyFrom(*other);
}

// --- Business objects and the list ------------------------------------------

void TCRCMWForm::PrepareBusinessObjects()
{
    TCRBusinessRollupForm::PrepareBusinessObjects();
    auto search = std::make_unique<TCRListDepositSearch>();
    search->SetPageSize(kCrCmwAllRows);
    // The search must be set before the two services below, since both are built over Search().
    SetSearch(std::move(search));
    SetViewService(std::make_unique<TCRListDepositViewService>(Search()));
    auto service = std::make_unique<TCRListDepositFromListViewService>(Search());
    // Questions raised by the list service are answered by the window; note that AnswerQuestion
    // takes answer and buttons in the other order.
    service->OnQuestion = [this](const void* sender, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        AnswerQuestion(sender, text, answer, buttons);
    };
    BindListService(std::move(service));
    BindingManager().AttachUI(ui_->frameDeposit);
    // Comes before the connect below, which needs the list to be there.
    UseListForm(kCrCmwListForm);
    // The buttons follow the chosen row.
    if (QTreeWidget* list = ListView())
        connect(list, &QTreeWidget::currentItemChanged, this, [this] { UpdateControlStates(false); });
}

void TCRCMWForm::QuickSearchFormClassName(std::string& name)
{
    name = kCrCmwQuickSearchForm;
}

QWidget* TCRCMWForm::CurrentView()
{
    return ui_->frameDeposit;
}

// Index 0 is the only one with a widget; others get null. SwitchView uses negative indexes for
// something else, opening the receipts window.
QWidget* TCRCMWForm::ViewAt(int index)
{
    return index == 0 ? ui_->frameDeposit : nullptr;
}

// The column numbers here, in the table of ColumnFieldAndProperty and in the list form's
// SetColumns must stay in the same order.
void TCRCMWForm::FillListItem(QTreeWidgetItem& item)
{
    const auto* row = dynamic_cast<const TCRListDeposit*>(ModelOfItem(&item));
    // An item that has no deposit row of its own yet is filled from the row the view service
    // currently stands on. With neither, the item stays blank.
    if (!row) row = dynamic_cast<const TCRListDeposit*>(ViewService()->CurrentRules()->DataObject());
    if (!row) return;
    item.setText(0, cmwText(row->CrDepositIDStr()));
    item.setText(1, cmwText(row->CrDepositdateStr()));
    item.setText(2, cmwText(row->StatusStr()));
    item.setText(3, cmwText(row->DeptName()));
    item.setText(4, cmwText(row->BankName()));
    item.setText(5, cmwText(row->BankAccountCode()));
    item.setText(6, cmwText(row->ReconciledYnStr()));
    item.setText(7, cmwText(row->CrDepositAmountStr()));
    item.setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
}

// Turns a column into its database sort fields and the matching property. Column 1 gives
// "Cr_Deposit_Date desc, cr_deposit_id desc", so deposits of one day are ordered by id, highest
// first. Indexes outside the table, such as -1 or 8, go to the base class.
void TCRCMWForm::ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties)
{
    static const struct {
        const char* fields;
        const char* property;
    } columns[] = {{"Cr_Deposit_ID", "Crdepositid"},
                   {"Cr_Deposit_Date desc, cr_deposit_id desc", "Crdepositdate"},
                   {"Status", "Status"},
                   {"DEPT_NAME_UPPER", "DeptNameUpper"},
                   {"BANK_NAME", "BankName"},
                   {"bank_account_code", "BankAccountCode"},
                   {"RECONCILED_YN", "ReconciledYnBool"},
                   {"Cr_Deposit_amount", "Crdepositamount"}};
    if (column >= 0 && column < static_cast<int>(std::size(columns))) {
        sortFields = columns[column].fields;
        sortProperties = columns[column].property;
        return;
    }
    TCRBusinessRollupForm::ColumnFieldAndProperty(column, sortFields, sortProperties);
}

void TCRCMWForm::ResetFilterText()
{
    TCRBusinessRollupForm::ResetFilterText();
    // Resets the window's criteria only; the quick search panel has its own, which
    // RefreshAfterToolWindow clears separately.
    criteria_->ResetToDefault();
    ListFilter = criteria_->WhereClause(true);
    // A condition that is true for every row stands in for an empty filter.
    if (ListFilter.empty()) ListFilter = "1=1";
}

void TCRCMWForm::ApplyAndReload()
{
    if (!ListView()) return;
    // Decided before the rows go, because CurrentListRow reads the list. Only an open detail with
    // a chosen row leads back to the expanded list.
    const bool expand = Rollout().Collapsed() && CurrentListRow();
    // Declared outside the block because the list is read after the hourglass ends. The clause is
    // built before anything is dropped, so a failure there leaves list and detail as they were.
    std::string where;
    {
        THourglassScope hourglass;
        where = criteria_->WhereClause(true);
        // An apply (this one, or the void's own before it) frees every row
        // read so far: the deposit shown, both services' rules and the
        // list's rows go before the list is expanded or looked at again.
        ui_->frameDeposit->ShowDeposit(nullptr);
        DropAllRules();
        {
            // Without the blocker, clearing the list would fire currentItemChanged and run
            // UpdateControlStates while the rows are being removed.
            const QSignalBlocker quiet(ListView());
            EmptyList();
        }
        if (expand) Rollout().Expand();
        // A pending void is written first; a failure leaves the list empty
        // until the next search.
        Storage().ApplyUpdates();
    }
    ApplyListFilter(where.empty() ? std::string("1=1") : where);
}

// --- Display and control states -----------------------------------------------

void TCRCMWForm::ShowCurrent()
{
    TCRBusinessRollupForm::ShowCurrent();
    // While the display is suspended the detail keeps what it shows.
    if (DisplaySuspended) return;
    TCRDepositBusinessRules* rules = DepositRules();
    // Both the rules and a chosen row are required; otherwise null empties the detail, so it does
    // not show a deposit the list no longer points at.
    ui_->frameDeposit->ShowDeposit(rules && CurrentListRow() ? rules->Deposit() : nullptr);
    UpdateControlStates(false);
}

void TCRCMWForm::UpdateControlStates(bool editing)
{
    TCRBusinessRollupForm::UpdateControlStates(editing);
    QAction* voidAction = ui_->btnVoid->defaultAction();
    QAction* reconcile = ui_->btnReconcileTransmittal->defaultAction();
    if (!voidAction || !reconcile) return;
    // Both start disabled, so a list without a chosen row leaves them off; the Void caption then
    // stays that of the last row.
    voidAction->setEnabled(false);
    reconcile->setEnabled(false);
    if (const TCRListDeposit* row = CurrentListRow()) {
        voidAction->setText(cmwText(row->VoidButtonCaption()));
        // The kind of row and the right must match pairwise. On a transmittal that can be voided,
        // a user who may only void deposits still gets a disabled button.
        voidAction->setEnabled((row->CanVoidDeposit() && UserCanVoidDeposits()) ||
                               (row->CanVoidTransmittal() && UserCanVoidTransmittals()));
        reconcile->setEnabled(row->CanReconcileTransmittal() && UserCanReceiveTransmittals());
    }
    ui_->btnBankRec->defaultAction()->setEnabled(UserCanManageBankRec());
}

// Sets visibility only; UpdateControlStates decides what is enabled. A collapsed list means that
// the detail is showing.
void TCRCMWForm::PlaceButtons()
{
    const bool detail = Rollout().Collapsed();
    ui_->btnVoid->setVisible(detail);
    // Hidden, the reconciliation button leaves its place to Void.
    ui_->btnReconcileTransmittal->setVisible(!detail && UserCanReceiveTransmittals());
}

void TCRCMWForm::RolloutExpand()
{
    TCRBusinessRollupForm::RolloutExpand();
    FitListColumns();
    PlaceButtons();
}

void TCRCMWForm::RolloutCollapse()
{
    if (!DetailAllowed()) {
        // No receipts right, no detail: the list stays.
        Rollout().Expand();
        return;
    }
    TCRBusinessRollupForm::RolloutCollapse();
    PlaceButtons();
    // The ledger page follows the focused receipt, so it is positioned anew each time the detail
    // opens.
    ui_->frameDeposit->tbsGLTranShow();
}

// A negative index asks for the receipts window instead of a view. It is honoured only while the
// detail is open and a receipt is focused there.
void TCRCMWForm::SwitchView(int index)
{
    TCRBusinessRollupForm::SwitchView(index);
    if (index >= 0 || !Rollout().Collapsed()) return;
    const int32_t receipt = ui_->frameDeposit->FocusedReceiptId();
    if (receipt == -1) return;
    if (auto* mainWindow = dynamic_cast<TCRMainForm*>(CRMainWindowContext()))
        mainWindow->OpenReceiptsWindow(0, receipt);
}

bool TCRCMWForm::ViewPermitted(int /*view*/)
{
    return DetailAllowed();
}

// --- Around tool windows -----------------------------------------------------------

void TCRCMWForm::KeepPositionForToolWindow()
{
    TCRBusinessRollupForm::KeepPositionForToolWindow();
}

void TCRCMWForm::RefreshAfterToolWindow()
{
    // An unsaved record blocks the reload, and the reload is not counted either.
    if (HoldsUnsavedRecord()) return;
    // Copied before the base class refreshes, so the row can still be looked up after the second
    // read below.
    const int32_t kept = SavedKey;
    // A tool's apply freed every row read so far (the deposit shown, its
    // rules): nothing may point at them while the list is read again.
    ui_->frameDeposit->ShowDeposit(nullptr);
    if (ListService()) ListService()->ClearRules();
    // Counted before the work starts, so btnBankRecClick sees that a reload was made here.
    ++toolReloads_;
    TCRBusinessRollupForm::RefreshAfterToolWindow();
    // Panel, criteria and filter all return to their defaults; the clerk's former search is not
    // repeated.
    if (TCRCMWQuickSearchForm* panel = quickSearch()) panel->ClearToDefaults();
    ResetFilterText();
    ApplyAndReload();
    // The list read anew starts on its first row: the row the clerk had
    // chosen is chosen again while it is still listed.
    const int row = kept == -1 ? -1 : ListRowOfDeposit(kept);
    // Row 0 is where the fresh list already stands, and -1 means no kept key or a deposit no
    // longer listed, so neither needs a selection.
    if (row > 0) {
        SelectListRow(row);
        ShowCurrent();
    }
}

void TCRCMWForm::DropReleasedModels()
{
    // Before the grids are let go: the detail's grids, moving off their
    // rows, would look at the deposit shown.
    ui_->frameDeposit->ShowDeposit(nullptr);
    TCRBusinessRollupForm::DropReleasedModels();
}

// --- Buttons ---------------------------------------------------------------------------

void TCRCMWForm::btnBankRecClick()
{
    if (!FindFormClass(kCrCmwBankRecForm)) {
        ShowNotAvailable("Bank Reconciliation");
        return;
    }
    KeepPositionForToolWindow();
    // The wizard has the main window reload this list as it goes; only when
    // that did not happen is the list read again here, so that the clerk is
    // told once when the row shown is no longer listed.
    struct Reload {
        TCRCMWForm* form;
        int before;
        // Runs when the function is left, by an exception too. If the counter was 3 before the
        // wizard and is 4 now, the main window has reloaded already; if it is still 3, the reload
        // happens here.
        ~Reload()
        {
            if (form->toolReloads_ == before) qor::CallGuarded([this] { form->RefreshAfterToolWindow(); });
        }
    } reload{this, toolReloads_};
    RunModalForm([] {
        QWidget* form = CreateFormByName(kCrCmwBankRecForm);
        auto* dialog = qobject_cast<QDialog*>(form);
        // A registered form that is not a dialog is deleted here, as nobody else would own it; the
        // caller then gets a null dialog.
        if (!dialog) delete form;
        return std::unique_ptr<QDialog>(dialog);
    });
}

void TCRCMWForm::btnReconcileTransmittalClick()
{
    TCRDeposit* transmittal = DepositOfSelectedRow();
    if (!transmittal) return;
    // The id is copied now because the reload frees the deposit that transmittal points to.
    const int32_t id = transmittal->CrDepositId();
    KeepPositionForToolWindow();
    const bool saved = RunModalForm([transmittal] {
        auto tool = std::make_unique<TCrToolReconcileTransmittalForm>();
        tool->TakeTransmittal(transmittal);
        return std::unique_ptr<QDialog>(tool.release());
    });
    if (!saved) return;
    // The list shows the transmittal reconciled, and the clerk sees what
    // was recorded (so the list need not say that it left the page).
    const bool quiet = QuietRepositioning;
    // The flag is put back on both the normal and the failing path, so other reloads still tell
    // the clerk about a row that left the list.
    QuietRepositioning = true;
    try {
        RefreshAfterToolWindow();
    } catch (...) {
        QuietRepositioning = quiet;
        throw;
    }
    QuietRepositioning = quiet;
    ShowReceivedTransmittal(id);
}

// Looks only at rows now in the list, one after the other; it does not read the database.
int TCRCMWForm::ListRowOfDeposit(int32_t depositId) const
{
    if (!ListView()) return -1;
    for (int i = 0; i < ListView()->topLevelItemCount(); ++i) {
        const auto* row = dynamic_cast<const TCRListDeposit*>(ModelOfItem(ListView()->topLevelItem(i)));
        if (row && row->CrDepositId() == depositId) return i;
    }
    return -1;
}

void TCRCMWForm::ShowReceivedTransmittal(int32_t depositId)
{
    int row = ListRowOfDeposit(depositId);
    if (row < 0 && criteria_->Reconciled != "All") {
        // Listing only unreconciled rows would hide it.
        criteria_->Reconciled = "All";
        // The panel's combo is changed along with the criteria, so that it shows the state the
        // list is really filtered by.
        if (TCRCMWQuickSearchForm* panel = quickSearch()) panel->cbReconciled()->SelectByKey("All");
        ApplyAndReload();
        row = ListRowOfDeposit(depositId);
    }
    if (row < 0) return;
    SelectListRow(row);
    ShowCurrent();
    if (!DetailAllowed()) return;
    // Opens the detail by the same path as a double-click on the row.
    ListDoubleClicked();
    TCRCMWDetailFrame& frame = *ui_->frameDeposit;
    // The page may be hidden for this deposit; then the detail stays on its current page.
    if (frame.pgcDeposit()->isTabVisible(frame.pgcDeposit()->indexOf(frame.tbsTransmittal())))
        frame.pgcDeposit()->setCurrentWidget(frame.tbsTransmittal());
}

void TCRCMWForm::btnVoidClick()
{
    if (!CurrentListRow()) return;
    // Index and count are taken before the void, since the reload builds a new list.
    const int index = SelectedIndex();
    const int count = ListView()->topLevelItemCount();
    TCRDepositBusinessRules* rules = DepositRules();
    if (!rules || !rules->Deposit()) return;
    TCRDepositVoid voider(*rules);
    if (PrepareVoid) PrepareVoid(voider);
    const bool voided = voider.Execute();
    // The void has applied the storage: the list is expanded over the rows
    // read anew, not over the freed ones.
    ApplyAndReload();
    // Of 5 rows, voiding index 4 asks for 3, while voiding index 2 asks for 2 again. With a single
    // row this gives -1, which selectRowAfterVoid handles. The list is reloaded even when nothing
    // was voided, but then no row is chosen here.
    if (voided) selectRowAfterVoid(index == count - 1 ? index - 1 : index);
}

void TCRCMWForm::selectRowAfterVoid(int index)
{
    const int count = ListView()->topLevelItemCount();
    // Must come before the clamp, whose upper bound would be -1, below its lower bound of 0.
    if (count == 0) return;
    SelectListRow(std::clamp(index, 0, count - 1));
    ListView()->setFocus();
}

void RegisterCrCashManagementForms()
{
    RegisterFormClass(QorFormClassOf<TCRCMWForm>());
    RegisterFormClass(QorFormClassOf<TCRCMWListviewForm>());
    RegisterFormClass(QorFormClassOf<TCRCMWQuickSearchForm>());
    RegisterCrTransmittalReceiveTool();
}

// Mirrors the registration by name; a form added to one function belongs in the other too.
void UnregisterCrCashManagementForms()
{
    UnregisterFormClass("TCRCMWForm");
    UnregisterFormClass(kCrCmwListForm);
    UnregisterFormClass(kCrCmwQuickSearchForm);
    UnregisterCrTransmittalReceiveTool();
}
