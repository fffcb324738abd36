/*
 * Runs a window in which records are picked from a list and viewed, edited, added or deleted in a
 * detail area. The search filters the records, the view service walks them, and each list row
 * keeps a pointer to its record's model, by which the service is moved back to that record. The
 * binding manager carries values between the detail controls and the rules. An action changes Mode
 * and the enabled state, applies or cancels through the derived class's hooks, then reads the list
 * again. Position and key must be remembered before that reload, because it replaces the rows.
 */
#include "QorPopuptoolWIndowFrm.h"

#include <QAction>
#include <QCollator>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "QorBindingManager.h"
#include "QorComCtrls.h"
#include "QorCursors.h"
#include "QorCustomModels.h"
#include "QorExposePkInterface.h"
#include "QorFocusExit.h"
#include "QorFormRegistry.h"
#include "QorLockWindow.h"
#include "QorSetControlColors.h"
#include "QorSetControlEditMode.h"
#include "QorUIBinder.h"
#include "QorUIFrame.h"

namespace {

// The role in column 0 under which a row keeps its model pointer; FillListView writes it and
// ModelOfItem reads it back.
constexpr int kPopupModelRole = Qt::UserRole + 211;

QString popupText(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// A list row that sorts by the window's shared sort state.
class PopupSortItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares without case, by locale collation, in the column the tree is being sorted by. An
    // item outside a tree falls back to column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Qt reverses the order itself for a descending sort; compare plainly.
        const int c = QCollator().compare(text(column).toLower(), other.text(column).toLower());
        return c < 0;
    }
};

}  // namespace

// One instance serves the whole process, so the column and direction chosen in one window are the
// starting point for the next header click in another.
TQorPopupSortState& PopupToolWindowSortState()
{
    static TQorPopupSortState state;
    return state;
}

TQorPopupToolWindowForm::TQorPopupToolWindowForm(QWidget* parent)
    : TQorToolWindowForm(parent),
      bindingManager_(std::make_unique<TQORBindingManager>()),
      colors_(std::make_unique<TQorSetControlColors>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    pnlTop = new QFrame(this);
    pnlTop->setObjectName("pnlTop");
    pnlTop->setFrameShape(QFrame::NoFrame);
    layout->addWidget(pnlTop);
    rollout_ = new TQORRollout(this);
    layout->addWidget(&rollout_->Panel());
    // Collapsed until the list form is prepared, which expands it.
    rollout_->Panel().SetCollapsed(true);
    // Connected after the initial collapse above, so that collapse does not run RolloutCollapse on
    // a half-built window.
    connect(rollout_, &TQORRollout::expanded, this, [this] { RolloutExpand(); });
    connect(rollout_, &TQORRollout::collapsed, this, [this] { RolloutCollapse(); });
    detail_ = new QWidget(this);
    detail_->setObjectName("DetailArea");
    layout->addWidget(detail_, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(6, 4, 6, 4);
    // The handler is called through a member pointer, which still dispatches virtually, so a
    // derived window's override of an action's method is the one that runs.
    const auto makeAction = [this](const char* name, const char* text, void (TQorPopupToolWindowForm::*run)()) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        addAction(action);
        return action;
    };
    actNew = makeAction("actNew", "&New", &TQorPopupToolWindowForm::actNewExecute);
    actEdit = makeAction("actEdit", "E&dit", &TQorPopupToolWindowForm::actEditExecute);
    actSave = makeAction("actSave", "&Save", &TQorPopupToolWindowForm::actSaveExecute);
    actCancel = makeAction("actCancel", "&Cancel", &TQorPopupToolWindowForm::actCancelExecute);
    actDelete = makeAction("actDelete", "Delete", &TQorPopupToolWindowForm::actDeleteExecute);
    const auto makeButton = [this, buttons](const char* name, QAction* action) {
        auto* button = new QPushButton(action->text(), Panel1);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // The action is the one place where availability is set; its button follows through the
        // changed signal. SwitchEditing therefore touches actions and never the buttons.
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        buttons->addWidget(button);
        return button;
    };
    btnNew = makeButton("btnNew", actNew);
    btnEdit = makeButton("btnEdit", actEdit);
    btnSave = makeButton("btnSave", actSave);
    btnCancel = makeButton("btnCancel", actCancel);
    buttons->addStretch(1);
    layout->addWidget(Panel1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    // The close button is not created here; it comes from the base window and is moved into this
    // layout's bottom row.
    btnClose->setParent(this);
    closeRow->addWidget(btnClose);
    layout->addLayout(closeRow);

    pnlTop->lower();
    // With an empty class name this only records the name and sets view mode; the roll-out stays
    // hidden until a list form is named.
    UseListForm(std::string());
    rollout_->Panel().hide();
    SetEditLengths();
    SwitchEditing(false);
    colors_->ApplyStandardColors(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors_->FormColor);
    setPalette(palette);
    bindingManager_->AttachUI(this);
}

// UIs and rules are detached while the service and search still exist. The explicit resets then
// release the service ahead of the search, before the binding manager itself is destroyed.
TQorPopupToolWindowForm::~TQorPopupToolWindowForm()
{
    bindingManager_->DetachAllUIs();
    bindingManager_->DetachAllRules();
    viewService_.reset();
    search_.reset();
}

TQORBindingManager& TQorPopupToolWindowForm::FormBindingManager()
{
    return *bindingManager_;
}

// Made on the first call. BoundRules, ShowValues and ShowMetadata test the pointer instead, so
// that asking about or refreshing an unbound window does not create a binder.
TQORUIBinder& TQorPopupToolWindowForm::UIBinder()
{
    if (!uiBinder_) uiBinder_ = new TQORUIBinder(this);
    return *uiBinder_;
}

void TQorPopupToolWindowForm::SetViewService(std::unique_ptr<TQORViewService> service)
{
    viewService_ = std::move(service);
}

// --- IQorBindToBR --------------------------------------------------------------

TQORUISubscriberPtr TQorPopupToolWindowForm::Subscriber()
{
    return UIBinder().Subscriber();
}

void TQorPopupToolWindowForm::BindRules(TQORCustomBindableBusinessRules* rules)
{
    UIBinder().BindRules(rules);
}

TQORCustomBindableBusinessRules* TQorPopupToolWindowForm::BoundRules() const
{
    return uiBinder_ ? uiBinder_->BoundRules() : nullptr;
}

void TQorPopupToolWindowForm::PullValues()
{
    UIBinder().PullValues();
}

bool TQorPopupToolWindowForm::ReportError(std::string& text)
{
    return UIBinder().ReportError(text);
}

bool TQorPopupToolWindowForm::ReportMappableError(std::string& text)
{
    return UIBinder().ReportMappableError(text);
}

bool TQorPopupToolWindowForm::FocusFirstErrorControl(const std::string& text)
{
    return UIBinder().FocusFirstErrorControl(text);
}

// Only bindable rules are accepted; null or any other kind of rules fails the cast and gives
// false.
bool TQorPopupToolWindowForm::AcceptsRules(TQORCustomBusinessRules* rules)
{
    return dynamic_cast<TQORCustomBindableBusinessRules*>(rules) != nullptr;
}

void TQorPopupToolWindowForm::ShowValues(QObject* sender, const qor::StringList* names)
{
    if (uiBinder_) uiBinder_->ShowValues(sender, names);
}

void TQorPopupToolWindowForm::ShowMetadata(QObject* sender)
{
    if (uiBinder_) uiBinder_->ShowMetadata(sender);
}

// Moving to Cancel or Close skips the exit check, so a value that would not pass cannot keep the
// user from abandoning the edit. Other targets are left to the base window.
bool TQorPopupToolWindowForm::SuppressesExitCheck(QWidget* focusing)
{
    if (focusing && (focusing == btnCancel || focusing == btnClose)) return true;
    return TQorToolWindowForm::SuppressesExitCheck(focusing);
}

// --- List form -----------------------------------------------------------------------

void TQorPopupToolWindowForm::UseListForm(const std::string& className)
{
    ListFormClassName = className;
    // Questions are routed to AskUser only if the service is already set, so SetViewService has to
    // come before the call that names the list form.
    if (viewService_)
        viewService_->OnQuestion = [this](const void*, const std::string& text, TMsgDlgButtons buttons, int& answer) {
            AskUser(text, answer, buttons);
        };
    // The old form takes its list with it. Both members are QPointers, so listForm_ turns null by
    // itself on the delete, and an empty class name leaves the window without a list.
    if (listForm_) {
        listView_ = nullptr;
        delete listForm_.data();
    }
    if (!className.empty()) {
        rollout_->Panel().show();
        QWidget* form = rollout_->PlaceListForm(className, this);
        listForm_ = form;
        // Each list found is taken over in turn and the last one stays in listView_, which the
        // rest of the window works with.
        for (QTreeWidget* list : ListViewsOf(form)) takeOverListView(list);
        // A list that brings its own actions menu keeps it; otherwise it gets a menu with Delete,
        // which has no button in the panel. The menu is a child of the form and is destroyed with
        // it.
        if (listView_ && listView_->contextMenuPolicy() != Qt::ActionsContextMenu) {
            auto* menu = new QMenu(form);
            menu->addAction("Delete", this, [this] { actDeleteExecute(); });
            listView_->setContextMenuPolicy(Qt::CustomContextMenu);
            QTreeWidget* list = listView_;
            connect(list, &QWidget::customContextMenuRequested, menu,
                    [menu, list](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
        }
        PrepareForm();
    }
    if (listView_ && listView_->columnCount() > 0) FitListViewColumnToWidth(*listView_, -1, false);
    SwitchEditing(false);
}

// Makes the list read-only with single selection and connects its signals. The handlers compare
// the list with listView_, so a list that was replaced as the current one no longer drives the
// window.
void TQorPopupToolWindowForm::takeOverListView(QTreeWidget* list)
{
    listView_ = list;
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setRootIsDecorated(false);
    // The painter asks for HighlightSelection through a function, so changing the field later
    // takes effect without a new delegate.
    list->setItemDelegate(new TQorListRowPainter(
        colors_->EvenRowColor, colors_->OddRowColor, list->palette().color(QPalette::Active, QPalette::Highlight),
        [this] { return HighlightSelection; }, list));
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] {
        if (list == listView_) ListDoubleClicked();
    });
    connect(list, &QTreeWidget::currentItemChanged, this, [this, list] {
        if (list == listView_) ListSelectionChange();
    });
    // A tree's header sends no clicks until it is made clickable; the
    // window's own sorting answers them, not the tree's.
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this, [this, list](int column) {
        if (list == listView_) SortListByColumn(column);
    });
}

// Pending startup work runs first, then the roll-out opens, and only then is the list filled and
// the detail area brought in line with it.
void TQorPopupToolWindowForm::PrepareForm()
{
    FormCore().RunPendingStartup();
    rollout_->Expand();
    ReloadList();
    RefreshDisplay();
}

// Gives null for no item and for a row without a stored model. The row does not own the model, so
// the pointer is good only as long as the storage keeps the page it was loaded with.
TCustomModel* TQorPopupToolWindowForm::ModelOfItem(const QTreeWidgetItem* item)
{
    return item ? static_cast<TCustomModel*>(item->data(0, kPopupModelRole).value<void*>()) : nullptr;
}

int TQorPopupToolWindowForm::ListCount() const
{
    return listView_ ? listView_->topLevelItemCount() : 0;
}

// Returns -1 when there is no list or no current row; callers use that as the test for nothing
// selected.
int TQorPopupToolWindowForm::ItemIndex() const
{
    if (!listView_ || !listView_->currentItem()) return -1;
    return listView_->indexOfTopLevelItem(listView_->currentItem());
}

// An index outside the list clears the current row instead of failing: with 5 rows, 0 to 4 select
// and -1 or 5 clear.
void TQorPopupToolWindowForm::SetItemIndex(int index)
{
    if (!listView_) return;
    if (index < 0 || index >= ListCount()) {
        listView_->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* item = listView_->topLevelItem(index);
    listView_->setCurrentItem(item);
    item->setSelected(true);
    listView_->scrollToItem(item);
}

void TQorPopupToolWindowForm::resizeEvent(QResizeEvent* event)
{
    TQorToolWindowForm::resizeEvent(event);
    FitColumns();
}

// Scales the columns in proportion only if each visible one carries a tag. A single visible column
// with tag 0 switches the whole list to plain fitting, while columns of width 0 are not
// considered.
void TQorPopupToolWindowForm::FitColumns()
{
    if (!listView_ || listView_->columnCount() == 0) return;
    bool allTagged = true;
    for (int c = 0; c < listView_->columnCount(); ++c)
        if (listView_->columnWidth(c) > 0 && ListViewColumnTag(*listView_, c) == 0) allTagged = false;
    if (allTagged)
        ScaleListViewColumns(*listView_);
    else
        FitListViewColumnToWidth(*listView_, -1, false);
}

// Rebuilds the rows from the view service in its order. With no service or an empty one the list
// just ends up cleared.
void TQorPopupToolWindowForm::FillListView()
{
    if (!listView_) return;
    listView_->clear();
    if (!viewService_ || viewService_->IsEmpty()) return;
    ScreenLock().LockScreen();
    try {
        viewService_->GoFirst();
        while (!viewService_->AtEnd()) {
            auto* row = new PopupSortItem(listView_);
            row->setData(0, kPopupModelRole,
                         QVariant::fromValue(static_cast<void*>(viewService_->CurrentRules()->DataObject())));
            FillListItem(*row);
            viewService_->GoNext();
        }
        // The walk leaves the service past its last record, so it is put back on the first.
        viewService_->GoFirst();
    } catch (...) {
        // A failure part way keeps the rows made so far. The screen lock must be released here as
        // well, before the exception goes on.
        if (ItemIndex() < 0 && ListCount() > 0) SetItemIndex(0);
        ScreenLock().UnlockScreen();
        FitColumns();
        throw;
    }
    // Selects a first row only if none became current during filling, so there is a selected
    // record whenever there are rows.
    if (ItemIndex() < 0 && ListCount() > 0) SetItemIndex(0);
    ScreenLock().UnlockScreen();
    FitColumns();
}

// The filter and order are applied before the service is rewound, and the rows are made last,
// since they are read from the service.
void TQorPopupToolWindowForm::ReloadList()
{
    if (search_) search_->ApplyFilter(Filter, OrderBy);
    if (viewService_) viewService_->GoFirst();
    FillListView();
}

// Edit and Delete stop when this returns true, because the row the user chose may no longer be the
// selected one. New goes on, as it does not depend on a row.
bool TQorPopupToolWindowForm::ReadReleasedPageAgain()
{
    if (!search_ || !search_->PageReleased()) return false;
    {
        // The list's rows went with the page: nothing looks at them.
        const QSignalBlocker quiet(listView_);
        if (listView_) listView_->clear();
    }
    ReloadList();
    return true;
}

// Stores both the row number and the primary key, with -1 for none. A record being added has no
// row yet, so in mode 2, or without a selection, the model comes from the bound rules.
void TQorPopupToolWindowForm::RememberListPosition()
{
    SavedIndex = listView_ ? ItemIndex() : -1;
    SavedKey = -1;
    TCustomModel* model = nullptr;
    if (SavedIndex == -1 || Mode == 2) {
        if (TQORCustomBindableBusinessRules* rules = BoundRules()) model = rules->DataObject();
    } else {
        model = ModelOfItem(listView_->topLevelItem(SavedIndex));
    }
    if (const auto* exposed = dynamic_cast<const IQorExposePK*>(model)) SavedKey = exposed->PrimaryKeyValue();
}

void TQorPopupToolWindowForm::RestoreListPosition()
{
    if (!listView_) return;
    // With no rows left there is no record to stand on, so the service lets go of its rules.
    if (ListCount() == 0) {
        if (viewService_) viewService_->DropRules();
        return;
    }
    // The row number is only the fallback and the key wins. With SavedIndex 7 and 5 rows left it
    // becomes 4; if the saved key is then found in row 2, row 2 is selected. After deletion of
    // that record the search finds nothing and 4 stands.
    SavedIndex = std::min(SavedIndex, ListCount() - 1);
    if (ItemIndex() >= 0 && ModelOfItem(listView_->currentItem()) && SavedKey != -1) {
        for (int i = 0; i < ListCount(); ++i) {
            const auto* exposed = dynamic_cast<const IQorExposePK*>(ModelOfItem(listView_->topLevelItem(i)));
            if (exposed && exposed->PrimaryKeyValue() == SavedKey) {
                SavedIndex = i;
                break;
            }
        }
    }
    SetItemIndex(SavedIndex);
    // Without a selection the service is placed on the first row's record, so that it does not
    // stay on one from before the reload.
    TCustomModel* shown =
        ItemIndex() >= 0 ? ModelOfItem(listView_->currentItem()) : ModelOfItem(listView_->topLevelItem(0));
    if (viewService_ && shown) viewService_->Locate(*shown);
    SyncListService();
}

// While a record is being added the selected row is not shown, since that would replace the new
// record in the detail area. The detail pane hook runs only with the list rolled up.
void TQorPopupToolWindowForm::RefreshDisplay()
{
    if (!viewService_ || viewService_->IsEmpty() || Mode == 2) {
        ShowNoRecord();
    } else {
        ShowSelectedRecord();
        if (rollout_->Collapsed()) ShowDetailPane();
    }
}

void TQorPopupToolWindowForm::ShowSelectedRecord()
{
    if (viewService_ && !viewService_->HasNoRules() && ItemIndex() >= 0) {
        // The service must stand on the selected row's model before binding, because the controls
        // are refreshed from the service's current record.
        if (TCustomModel* model = ModelOfItem(listView_->currentItem())) viewService_->Locate(*model);
        BindShownRecord(true);
    }
}

void TQorPopupToolWindowForm::BindShownRecord(bool refresh)
{
    SyncListService();
    if (refresh) bindingManager_->RefreshUIs();
}

void TQorPopupToolWindowForm::ShowNoRecord()
{
    // Outside view mode this does nothing, so a refresh during an edit or an insert does not blank
    // what has been typed.
    if (Mode != 0) return;
    SwitchEditing(false);
    editMode_->BlankControls(detail_);
}

void TQorPopupToolWindowForm::SwitchDetailControls(bool editing)
{
    editMode_->SwitchControls(detail_, editing);
}

// New and Edit are available exactly when Save and Cancel are not, apart from the empty case
// below. The roll-out is locked while editing, so the row cannot change under the record in the
// detail area.
void TQorPopupToolWindowForm::SwitchEditing(bool editing)
{
    SwitchDetailControls(editing);
    rollout_->Panel().setEnabled(!editing);
    actNew->setEnabled(!editing);
    actEdit->setEnabled(!editing);
    actSave->setEnabled(editing);
    actCancel->setEnabled(editing);
    // These two tests come after the general settings and override them: nothing can be edited in
    // an empty service, and an empty list closes the roll-out to the user unless
    // KeepRolloutEnabled is set.
    if (viewService_ && viewService_->IsEmpty()) actEdit->setEnabled(false);
    if (!KeepRolloutEnabled && ListCount() == 0) rollout_->Panel().setEnabled(false);
    RefreshAfterEnable();
}

// Moves the default button with the Editing flag, so Enter saves during an edit and closes the
// window otherwise. Code that sets Editing calls UpdateUI to have this follow.
void TQorPopupToolWindowForm::FormUpdateUIActionExecute()
{
    btnSave->setDefault(Editing);
    btnClose->setDefault(!Editing);
}

void TQorPopupToolWindowForm::FormStartupActionExecute()
{
    TQorToolWindowForm::FormStartupActionExecute();
    rollout_->Expand();
    if (viewService_ && !viewService_->IsEmpty() && listView_) {
        SetItemIndex(0);
        // Focus is given only to an enabled list, because a disabled widget cannot take it.
        if (listView_->isEnabled()) listView_->setFocus();
    }
}

void TQorPopupToolWindowForm::ChangeMode(int mode)
{
    Mode = mode;
    // Nested frames learn the mode through their Mode property, so they need no pointer to this
    // window.
    for (TQORUIFrame* frame : findChildren<TQORUIFrame*>()) frame->setProperty("Mode", mode);
}

// Values are pulled only if there is a record to receive them: a selected row, or a new record in
// mode 2, which has no row yet.
void TQorPopupToolWindowForm::PullDetailValues()
{
    if (viewService_ && !viewService_->HasNoRules() && (ItemIndex() >= 0 || Mode == 2)) PullBoundValues();
}

void TQorPopupToolWindowForm::PullBoundValues()
{
    bindingManager_->PullControlValues();
}

void TQorPopupToolWindowForm::AskUser(const std::string& text, int& answer, TMsgDlgButtons buttons)
{
    answer = ShowMsgDialog(text, TMsgDlgType::mtInformation, buttons);
    LastAnswer = answer;
}

// Control values go into the rules first, and are saved only if validation succeeds. If a step
// throws, the controls are refreshed from the rules before the exception goes on.
void TQorPopupToolWindowForm::PushControlsBeforeApply()
{
    try {
        bindingManager_->PullControlValues();
        if (bindingManager_->ValidateAll(false)) bindingManager_->SaveAll();
    } catch (...) {
        bindingManager_->RefreshUIs();
        throw;
    }
}

// --- Roll-out ---------------------------------------------------------------------

void TQorPopupToolWindowForm::RolloutCollapse()
{
    if (listForm_) listForm_->hide();
    // The header must stay readable when rolled up: with DetailHeight 22 and a header hint of 24,
    // the panel gets 26.
    rollout_->Panel().setFixedHeight(std::max(DetailHeight, rollout_->Panel().HeaderButton()->sizeHint().height() + 2));
    rollout_->Panel().SetCaption(popupText(DetailCaption));
    // Kept so that RolloutExpand can select the same row when the list is opened again.
    SavedIndex = ItemIndex();
    RefreshDisplay();
}

void TQorPopupToolWindowForm::RolloutExpand()
{
    if (listForm_) listForm_->show();
    rollout_->Panel().setFixedHeight(ListHeight);
    rollout_->Panel().SetCaption(popupText(ListCaption));
    rollout_->Panel().raise();
    // The saved row may be gone after a reload, so it is selected only if it still lies within the
    // list.
    if (SavedIndex != -1 && SavedIndex < ListCount()) SetItemIndex(SavedIndex);
    if (!FirstExpand) FitColumns();
    FirstExpand = false;
}

void TQorPopupToolWindowForm::ListDoubleClicked()
{
    if (viewService_ && !viewService_->IsEmpty()) {
        rollout_->Collapse();
        RefreshDisplay();
    }
}

// --- Actions --------------------------------------------------------------------

void TQorPopupToolWindowForm::actNewExecute()
{
    // Runs before anything is changed, so a refusal by exception leaves the window in view mode.
    BeforeChanges();
    ReadReleasedPageAgain();
    if (!rollout_->Collapsed()) rollout_->Collapse();
    Editing = true;
    // The window is detached while its controls are blanked and the mode changes, then attached
    // again before the new record is inserted, so the record meets a bound window.
    bindingManager_->DetachAllUIs();
    editMode_->BlankControls(detail_);
    UpdateUI();
    ChangeMode(2);
    bindingManager_->AttachUI(this);
    try {
        viewService_->InsertNew();
        SyncListService();
        SwitchEditing(true);
        // Initial values are set last, once the record is current and the controls are open for
        // editing.
        if (viewService_->CurrentRules()) viewService_->CurrentRules()->InitNewItem();
    } catch (...) {
        // The record could not be made (a key the database refused): back
        // to view mode, or no button would be left to close the window by.
        try {
            // An error from the cancel itself is swallowed so that the caller sees the reason the
            // insert failed.
            actCancelExecute();
        } catch (...) {
        }
        throw;
    }
    FocusFirstControl();
}

void TQorPopupToolWindowForm::actEditExecute()
{
    BeforeChanges();
    // The row chosen may have moved with the list read again.
    if (ReadReleasedPageAgain()) return;
    Editing = true;
    if (!rollout_->Collapsed()) {
        // If no row is selected the first one is edited, and ListDoubleClicked then rolls up the
        // list and shows that record.
        if (ItemIndex() < 0 && ListCount() > 0) SetItemIndex(0);
        if (ItemIndex() < 0) return;
        ListDoubleClicked();
    }
    ChangeMode(1);
    SwitchEditing(true);
    UpdateUI();
    FocusFirstControl();
}

void TQorPopupToolWindowForm::actSaveExecute()
{
    if (Mode == 1 && viewService_ && viewService_->IsEmpty()) return;
    // The control being edited is left first, as the clerk leaves it (Save
    // may be the default button, which takes no focus); a choice that
    // changed the record stops the save, for the clerk to see.
    if (!TQorFocusExit::HandOverBeforeCommand()) return;
    PullDetailValues();
    if (ListCount() > 0) ForgetTopItemKey(listView_->topLevelItem(0));
    // The first row of an empty list too: the list shows it as its row.
    RememberListPosition();
    // Stands outside the try block: if it throws, nothing has been applied and the window stays in
    // its editing mode.
    if (viewService_) viewService_->ValidateCurrent();
    std::exception_ptr failure;
    try {
        PushControlsBeforeApply();
        ApplyChanges();
        AfterApplyChanges();
    } catch (...) {
        // By default the user stays in the edit with the entered values and can correct them. With
        // the flag off, the failure is held until the window is back in view mode, and is thrown
        // only then.
        if (KeepEditingOnError) {
            SwitchEditing(true);
            throw;
        }
        failure = std::current_exception();
        // The failed changes stay buffered in the storage; discard them
        // before the reload, or the next save would write them unseen.
        try {
            CancelChanges();
            AfterCancelChanges();
        } catch (...) {
        }
    }
    const auto finish = [this] {
        Editing = false;
        SwitchEditing(false);
        ReloadList();
        FillListView();
        // The reload selects the first row; this puts the selection back on the saved record by
        // its key, wherever the new order has placed it.
        RestoreListPosition();
        RefreshDisplay();
        UpdateUI();
        // Repeated because the first call judged the list before it was read again, and the list
        // may have gone from empty to filled.
        SwitchEditing(false);
        ChangeMode(0);
    };
    finish();
    if (failure) std::rethrow_exception(failure);
}

void TQorPopupToolWindowForm::actCancelExecute()
{
    const auto restore = [this] {
        RestoreListPosition();
        bindingManager_->RefreshUIs();
    };
    try {
        if (ListCount() > 0) {
            // Must happen while the old rows still exist. Failing to note the position is ignored,
            // since it must not prevent the cancel.
            try {
                ForgetTopItemKey(listView_->topLevelItem(0));
                RememberListPosition();
            } catch (...) {
            }
        }
        CancelChanges();
        AfterCancelChanges();
        Editing = false;
        UpdateUI();
        ChangeMode(0);
        ReloadList();
        SwitchEditing(false);
        FillListView();
        // An empty list has just disabled the roll-out, so it is opened here by code.
        if (!KeepRolloutEnabled && ListCount() == 0) rollout_->Expand();
    } catch (...) {
        // The position and the controls are restored on failure too, so the window does not keep
        // showing the abandoned values.
        restore();
        throw;
    }
    restore();
}

void TQorPopupToolWindowForm::actDeleteExecute()
{
    if (ItemIndex() < 0) {
        ShowMsgDialog("Please click on a record to delete.", TMsgDlgType::mtInformation,
                      TMsgDlgButtons{TMsgDlgBtn::mbOK});
        // The user has already been told, so the action is ended by an abort rather than by an
        // error with a message.
        throw qor::EAbort("");
    }
    BeforeChanges();
    if (ReadReleasedPageAgain()) return;
    // Deletion works on the service's current rules, so the service must first be moved to the
    // selected row's record.
    if (TCustomModel* model = ModelOfItem(listView_->currentItem())) viewService_->Locate(*model);
    const auto finish = [this] {
        ReloadList();
        RefreshDisplay();
    };
    try {
        BeforeDeleteRecord();
        if (auto* rules = dynamic_cast<TQORBusinessRules*>(viewService_->CurrentRules())) rules->DeleteData();
        ApplyChanges();
        AfterApplyChanges();
    } catch (const qor::EAbort&) {
        CancelChanges();
        AfterCancelChanges();
        finish();
        return;
    } catch (const std::exception& e) {
        const std::string message = e.what();
        CancelChanges();
        AfterCancelChanges();
        finish();
        throw EDeleteException(message);
    }
    finish();
}

// Only view mode passes on to the base window's own checks; modes 1 and 2 show their message and
// refuse.
bool TQorPopupToolWindowForm::CloseQuery(int modalResult)
{
    const char* refusal = nullptr;
    if (Mode == 1)
        refusal =
            "Cannot close the form when editing a record.  Please save or cancel your changes before closing the "
            "form";
    else if (Mode == 2)
        refusal =
            "Cannot close the form when adding a record.  Please save or cancel your changes before closing the "
            "form";
    if (refusal) {
        ShowMsgDialog(refusal, TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK});
        return false;
    }
    return TQorToolWindowForm::CloseQuery(modalResult);
}

// --- Sorting ----------------------------------------------------------------------

void TQorPopupToolWindowForm::SortListByColumn(int column)
{
    if (!listView_) return;
    THourglassScope hourglass;
    TQorPopupSortState& state = PopupToolWindowSortState();
    // The state starts as column 0, descending, so a first click on column 0 sorts ascending and a
    // second one descending. A click on column 2 then starts ascending again.
    if (column == state.ListSortColumn) {
        state.ListSortAscending = !state.ListSortAscending;
    } else {
        state.ListSortAscending = true;
        state.ListSortColumn = column;
    }
    listView_->sortItems(column, state.ListSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// For "apple" and "Banana" the result is negative when ascending and positive when descending;
// equal texts give 0 either way.
int TQorPopupToolWindowForm::CompareListRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column)
{
    const int c = QCollator().compare(a.text(column).toLower(), b.text(column).toLower());
    return PopupToolWindowSortState().ListSortAscending ? c : -c;
}
