/*
 * Shows one page of records in a collapsible list and the current record in a detail area that the
 * expanded list covers. Reads go through the search or the view service; then LoadList rebuilds
 * the rows, SelectListRow moves the service to a row's model and ShowCurrent binds it. Rows hold
 * raw pointers into the page, so they are blanked when the page is released and read again before
 * use. The mode is 0 while viewing, 1 while editing and 2 while adding; 1 and 2 block page reads.
 * Save and cancel therefore return to 0 before they reload.
 */
#include "QorBusinessRollupFrm.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QorBusinessRules.h"
#include "QorComCtrls.h"
#include "QorCursors.h"
#include "QorCustomModels.h"
#include "QorFooterButton.h"
#include "QorFormRegistry.h"
#include "QorLockWindow.h"
#include "QorSetControlColors.h"
#include "QorSetControlEditMode.h"

namespace {

// Item data role for the row's model, kept as an untyped pointer. The row does not own the model,
// and the pointer is valid as long as the page that holds it.
constexpr int kRollupModelRole = Qt::UserRole + 201;

// When a provider is set, its width replaces that of the screen in RecordsPerPage.
TQorScreenWidthProvider& rollupScreenWidthProvider()
{
    static TQorScreenWidthProvider provider;
    return provider;
}

QString rollupText(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

}  // namespace

// One sort state serves all rollup forms of the program. Constructing a form resets it, so a form
// that is still open finds its column and direction forgotten as well.
TQorRollupSortState& RollupSortState()
{
    static TQorRollupSortState state;
    return state;
}

void SetRollupScreenWidthProvider(TQorScreenWidthProvider provider)
{
    rollupScreenWidthProvider() = std::move(provider);
}

TQORBusinessRollupForm::TQORBusinessRollupForm(QWidget* parent)
    : TKYSChildForm(parent),
      colors_(std::make_unique<TQorSetControlColors>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);

    pnlHeader_ = new QFrame(this);
    pnlHeader_->setObjectName("pnlHeader");
    pnlHeader_->setFrameShape(QFrame::StyledPanel);
    pnlHeader_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* headerLayout = new QHBoxLayout(pnlHeader_);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    headerCaption_ = new QLabel(pnlHeader_);
    headerCaption_->setObjectName("HeaderGradient");
    headerLayout->addWidget(headerCaption_);
    layout->addWidget(pnlHeader_);

    rollout_ = new TQORRollout(this);
    layout->addWidget(&rollout_->Panel(), 1);
    rollout_->Panel().SetCaption("&List (Left-Click this header or press Alt-L to expand the list)");
    // Collapsed until a list form is set up, which expands it.
    rollout_->Panel().SetCollapsed(true);
    // Connected after the initial SetCollapsed, because RolloutCollapse uses detail_, which is
    // created further down.
    connect(rollout_, &TQORRollout::expanded, this, [this] { RolloutExpand(); });
    connect(rollout_, &TQORRollout::collapsed, this, [this] { RolloutCollapse(); });

    detail_ = new QWidget(this);
    detail_->setObjectName("DetailArea");
    layout->addWidget(detail_, 1);

    pnlFooter_ = new QFrame(this);
    pnlFooter_->setObjectName("pnlFooter");
    pnlFooter_->setFrameShape(QFrame::StyledPanel);
    pnlFooter_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* footerLayout = new QHBoxLayout(pnlFooter_);
    footerLayout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(pnlFooter_);

    // Makes an action owned by the form. It is also added to the form itself, and its trigger
    // calls the given member function on this object.
    const auto makeAction = [this](const char* name, const char* text, const char* hint,
                                   void (TQORBusinessRollupForm::*run)()) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setObjectName(name);
        if (hint) action->setToolTip(QString::fromLatin1(hint));
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        addAction(action);
        return action;
    };
    actFirstPage =
        makeAction("actFirstPage", "|<", "Click for first page", &TQORBusinessRollupForm::actFirstPageExecute);
    actPriorPage =
        makeAction("actPriorPage", "<<", "Click for prior page", &TQORBusinessRollupForm::actPriorPageExecute);
    actPriorRecord = makeAction("actPriorRecord", "<", "Click or Up Arrow for prior record",
                                &TQORBusinessRollupForm::actPriorRecordExecute);
    actNextRecord = makeAction("actNextRecord", ">", "Click or Down Arrow for next record",
                               &TQORBusinessRollupForm::actNextRecordExecute);
    actNextPage = makeAction("actNextPage", ">>", "Click for next page", &TQORBusinessRollupForm::actNextPageExecute);
    actLastPage = makeAction("actLastPage", ">|", "Click for last page", &TQORBusinessRollupForm::actLastPageExecute);
    actNew = makeAction("actNew", "New", nullptr, &TQORBusinessRollupForm::actNewExecute);
    actEdit = makeAction("actEdit", "Edit", nullptr, &TQORBusinessRollupForm::actEditExecute);
    actDelete = makeAction("actDelete", "Delete", nullptr, &TQORBusinessRollupForm::actDeleteExecute);
    actSave = makeAction("actSave", "Save", nullptr, &TQORBusinessRollupForm::actSaveExecute);
    actCancel = makeAction("actCancel", "Cancel", nullptr, &TQORBusinessRollupForm::actCancelExecute);
    for (QAction* a : {actFirstPage, actPriorPage, actPriorRecord, actNextRecord, actNextPage, actLastPage}) {
        auto* button = new QToolButton(pnlFooter_);
        button->setDefaultAction(a);
        footerLayout->addWidget(button);
    }
    footerLayout->addStretch(1);
    for (QAction* a : {actNew, actEdit, actDelete, actSave, actCancel}) {
        auto* button = new TQorFooterButton(pnlFooter_);
        button->setDefaultAction(a);
        footerLayout->addWidget(button);
    }

    DetailCaption = "Detai&l View (Left-Click this header or press Alt-L to display the list)";
    EditCaption = "Detail View";
    ListCaption = "%1 &List (Double-Click the %2 you wish to view/edit)";
    SecondViewCaption = "%1 View (Left-Click this header or press Alt-L to display the list)";
    // SetUpList reads the direction from the shared state, so one left by an earlier form is
    // cleared before a list is set up here.
    RollupSortState() = TQorRollupSortState{};
    // If several top-level windows offer a context, the last one found is used. If none does, the
    // form keeps its mode in localMode_.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* context = dynamic_cast<IQORBusinessRollupFormContext*>(top)) Context = context;
    // An empty class name means no list yet: the list panel is hidden and the detail shows. A
    // later call with a class name sets up the list.
    UseListForm(std::string());
}

// The list is let go first, so signals it sends while the child widgets are destroyed fail the
// comparison with listView_ and reach none of the form's handlers.
TQORBusinessRollupForm::~TQORBusinessRollupForm()
{
    if (listView_) listView_->removeEventFilter(this);
    listView_ = nullptr;
    FreeListObjects();
}

void TQORBusinessRollupForm::SetSearch(std::unique_ptr<TQORSearch> search)
{
    search_ = std::move(search);
    if (!search_) return;
    // The page goes under a browsing list: where the list stood is kept
    // while its rows are still there, for the page read again. Its rules go
    // now too, while the models they stand over are still there: rules let
    // go later would touch freed models. (A record being saved keeps its
    // rules: they are the ones saving, and they let go of their model.)
    search_->OnPageReleased = [this] {
        const bool browsing = RollupMode() == 0 && !inserting_;
        if (browsing) RememberReleasedPosition();
        forgetReleasedRows();
        if (browsing) DropReleasedModels();
    };
}

void TQORBusinessRollupForm::RememberReleasedPosition()
{
    RememberTopItemKey(ListCount() ? listView_->topLevelItem(0) : nullptr);
    // This is -1 when no row is selected; ReturnToSavedRow later turns that into row 0.
    SavedRow = SelectedIndex();
}

void TQORBusinessRollupForm::forgetReleasedRows()
{
    // The list's items stay on screen until the page is read again, but no
    // longer stand for any model: a row chosen or looked at meanwhile is no
    // row at all rather than a freed one.
    if (!listView_) return;
    // Changing an item's data would make the list report a changed item; the blocker keeps this
    // internal step quiet.
    const QSignalBlocker quiet(listView_);
    for (int i = 0; i < ListCount(); ++i)
        listView_->topLevelItem(i)->setData(0, kRollupModelRole, QVariant::fromValue(static_cast<void*>(nullptr)));
}

// Returns true when the page had been released and was replaced. Callers that act on a clicked row
// stop then, since another record may stand in its place; the navigation actions carry on with the
// new rows.
bool TQORBusinessRollupForm::ReadReleasedPageAgain()
{
    if (HoldsUnsavedRecord() || !search_ || !search_->PageReleased()) return false;
    {
        // The list's rows went with the page: nothing looks at them.
        const QSignalBlocker quiet(listView_);
        EmptyList();
    }
    DropReleasedModels();
    RefreshAfterToolWindow();
    return true;
}

void TQORBusinessRollupForm::DropReleasedModels()
{
    if (viewService_) viewService_->DropRules();
}

void TQORBusinessRollupForm::FreeListObjects()
{
    // The view service goes before the search, because its rules stand over models that belong to
    // the search's page.
    viewService_.reset();
    search_.reset();
}

// The context's mode wins over the local one, so a form can find itself in mode 1 or 2 because of
// what its context reports.
int TQORBusinessRollupForm::RollupMode() const
{
    return Context ? Context->RollupMode() : localMode_;
}

bool TQORBusinessRollupForm::HoldsUnsavedRecord() const
{
    // During the first load the form has no record of its own to protect. Without this exception,
    // a context already in mode 1 or 2 would keep the new form's list from being filled.
    if (firstLoad_) return false;
    const int mode = RollupMode();
    return mode == 1 || mode == 2;
}

void TQORBusinessRollupForm::SetRollupMode(int mode)
{
    localMode_ = mode;
    if (Context) Context->SetRollupMode(mode);
}

// --- Creation, list form ----------------------------------------------------

void TQORBusinessRollupForm::showEvent(QShowEvent* event)
{
    TKYSChildForm::showEvent(event);
    if (FirstShowPending) {
        FirstShowPending = false;
        InitialFormState();
        // With an expanded list the focus waits for the queued ListShown. Otherwise it is placed
        // at once, and a pending initial focus takes precedence over the list.
        if (!rollout_->Collapsed() && listForm_) {
            postListShown();
        } else if (InitialFocusPending) {
            InitialFocusPending = false;
            PlaceInitialFocus();
        } else {
            FocusList();
        }
    }
    FitListColumns();
}

void TQORBusinessRollupForm::resizeEvent(QResizeEvent* event)
{
    TKYSChildForm::resizeEvent(event);
    FitRolloutToForm();
    FitListColumns();
}

void TQORBusinessRollupForm::postListShown()
{
    // Queued, so that ListShown runs after the current event, when the list has had its chance to
    // become visible. With the form as context object, Qt drops the call if the form is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { ListShown(); }, Qt::QueuedConnection);
}

void TQORBusinessRollupForm::ListShown()
{
    // The list may have been hidden, disabled or removed between posting and running, so this is
    // tested again here.
    if (!listView_ || !listView_->isEnabled() || !listView_->isVisible()) return;
    if (SelectedIndex() < 0 && ListCount() > 0) SelectListRow(0);
    if (InitialFocusPending) {
        InitialFocusPending = false;
        PlaceInitialFocus();
    } else {
        FocusList();
    }
    AfterListShown();
}

void TQORBusinessRollupForm::FocusList()
{
    if (listView_ && listView_->isEnabled() && listView_->isVisible() && !InitialFocusPending) listView_->setFocus();
}

void TQORBusinessRollupForm::UseListForm(const std::string& className)
{
    ListFormClassName = className;
    if (listForm_) {
        // The filter and the pointer are dropped before the form is deleted, so a dying list is no
        // longer taken for the current one.
        if (listView_) listView_->removeEventFilter(this);
        listView_ = nullptr;
        delete listForm_.data();
    }
    if (className.empty()) {
        rollout_->Panel().hide();
        detail_->show();
        return;
    }
    rollout_->Panel().show();
    QWidget* form = rollout_->PlaceListForm(className, this);
    listForm_ = form;
    // If the form holds several lists, each is taken over in turn and the last one stays as
    // listView_. The others remain connected, but the comparison inside each handler ignores them.
    for (QTreeWidget* list : ListViewsOf(form)) takeOverListView(list);
    SetUpList();
}

void TQORBusinessRollupForm::takeOverListView(QTreeWidget* list)
{
    if (listView_) listView_->removeEventFilter(this);
    listView_ = list;
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setRootIsDecorated(false);
    // The last but one argument is a function rather than a value, so a later change of
    // HighlightUnfocusedSelection is seen whenever the painter asks.
    list->setItemDelegate(new TQorListRowPainter(
        colors_->EvenRowColor, colors_->OddRowColor, QColor(0x33, 0x33, 0x3F),
        [this] { return HighlightUnfocusedSelection; }, list));
    list->installEventFilter(this);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] {
        if (list == listView_) ListDoubleClicked();
    });
    connect(list, &QTreeWidget::itemClicked, this, [this, list] {
        if (list == listView_) ListClicked();
    });
    // A tree's header sends no clicks until it is made clickable; the
    // window's own sorting answers them, not the tree's.
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this, [this, list](int column) {
        if (list == listView_) ListColumnClicked(column);
    });
    connect(list, &QTreeWidget::currentItemChanged, this, [this, list](QTreeWidgetItem* current) {
        if (list == listView_) ListItemSelected(current != nullptr);
    });
}

void TQORBusinessRollupForm::FirstLoad(const std::function<void()>& load)
{
    // Puts the earlier value back on leaving, also when load throws. In a nested call the outer
    // value is true, so the inner call does not end the outer first load.
    struct Restore {
        bool& flag;
        bool outer;
        ~Restore() { flag = outer; }
    } restore{firstLoad_, firstLoad_};
    firstLoad_ = true;
    load();
}

// Sets the sort order first, because the first page is read with it. The view service has to exist
// by the time HookQuestions runs, or that call raises an assertion. The rows are filled before the
// panel expands, since expanding looks for the current record among them.
void TQORBusinessRollupForm::SetUpList()
{
    FirstLoad([this] {
        ColumnFieldAndProperty(InitialSortColumn, SortFields, SortProperties);
        if (!RollupSortState().Ascending) SortFields = TQORSearch::InvertOrderBy(SortFields);
        ResetFilterText();
        ReadFirstPage();
        HookQuestions();
        LoadList();
        rollout_->Expand();
        ShowCurrent();
    });
}

void TQORBusinessRollupForm::HookQuestions()
{
    if (!viewService_) throw qor::EAssertionFailed("Assertion failure");
    // The handler captures the form. The form owns the service and resets it in FreeListObjects,
    // so the handler does not outlive what it points to.
    viewService_->OnQuestion = [this](const void* sender, const std::string& text, TMsgDlgButtons buttons,
                                      int& answer) { AnswerQuestion(sender, text, answer, buttons); };
}

void TQORBusinessRollupForm::AnswerQuestion(const void*, const std::string& text, int& answer, TMsgDlgButtons buttons)
{
    answer = ShowMsgDialog(text, TMsgDlgType::mtConfirmation, buttons);
}

// This version knows no sortable column. Empty sort fields make ListColumnClicked answer with a
// message and ApplyListFilter throw.
void TQORBusinessRollupForm::ColumnFieldAndProperty(int, std::string& sortFields, std::string& sortProperties)
{
    sortFields.clear();
    sortProperties.clear();
}

// A negative result leaves the sort order alone when a filter is applied.
int TQORBusinessRollupForm::SortColumnForFilter(const std::string&)
{
    return -1;
}

// --- Pages -------------------------------------------------------------------

int TQORBusinessRollupForm::RecordsPerPage()
{
    // Stays 0 if there is neither a provider nor a screen, which gives the smaller page. A width
    // of 1024 still gives 40 records, 1025 gives 60.
    int width = 0;
    if (rollupScreenWidthProvider())
        width = rollupScreenWidthProvider()(this);
    else if (const QScreen* s = screen())
        width = s->geometry().width();
    return width > 1024 ? 60 : 40;
}

// Finds out whether more records follow by asking for one more than fits. With a page size of 40
// it reads 41: if 41 arrive, the extra one is dropped and the result is false; with 40 or fewer
// the end is reached and the result is true. The extra record sits at the back when reading
// forwards and at the front when reading backwards, which dropAtBack selects.
template <class Read>
bool TQORBusinessRollupForm::readLookAhead(bool dropAtBack, Read read)
{
    const int size = search_->PageSize();
    search_->SetPageSize(size + 1);
    try {
        read();
    } catch (...) {
        // Without this, a failed read would leave the page one record larger, and the next
        // look-ahead would add another.
        search_->SetPageSize(size);
        throw;
    }
    search_->SetPageSize(size);
    const bool end = search_->PageCount() < size + 1;
    if (!end) DropLookAheadRow(dropAtBack);
    return end;
}

void TQORBusinessRollupForm::DropLookAheadRow(bool atBack)
{
    search_->Page()->DeleteModel(atBack ? search_->PageCount() - 1 : 0);
}

void TQORBusinessRollupForm::FilterSearch()
{
    if (HoldsUnsavedRecord()) return;
    BeforeListRead();
    search_->ApplyFilter(ListFilter, SortFields);
}

// Just reads the page; callers run LoadList themselves. The page is the first one by definition,
// so the look-ahead settles OnLastPage alone.
void TQORBusinessRollupForm::ReadFirstPage()
{
    if (!search_ || HoldsUnsavedRecord()) return;
    search_->SetPageSize(RecordsPerPage());
    OnFirstPage = true;
    OnLastPage = readLookAhead(true, [this] { FilterSearch(); });
}

void TQORBusinessRollupForm::ShowFirstPage()
{
    if (HoldsUnsavedRecord()) return;
    BeforeListRead();
    search_->ClearConditions();
    OnFirstPage = true;
    OnLastPage = readLookAhead(true, [this] { viewService_->AskFirstPage(SortFields); });
    LoadList();
}

void TQORBusinessRollupForm::ShowLastPage()
{
    if (HoldsUnsavedRecord()) return;
    BeforeListRead();
    search_->ClearConditions();
    OnLastPage = true;
    OnFirstPage = readLookAhead(false, [this] { viewService_->AskLastPage(SortFields); });
    LoadList();
}

void TQORBusinessRollupForm::ShowNextPage()
{
    if (HoldsUnsavedRecord()) return;
    // The next page is found from the model of the last row, so there has to be one. Rows of a
    // released page have no model, which is why the navigation actions call ReadReleasedPageAgain
    // before coming here.
    if (!listView_ || ListCount() == 0) throw qor::EAssertionFailed("Assertion failure");
    BeforeListRead();
    search_->ClearConditions();
    OnFirstPage = false;
    OnLastPage = false;
    TCustomModel* edge = LastModelOnPage();
    OnLastPage = readLookAhead(true, [&] { viewService_->AskNextPage(*edge, SortProperties, SortFields); });
    // Nothing followed the last row, for instance because records were deleted meanwhile. The last
    // page is read backwards instead, so the user does not end on an empty list while records
    // remain.
    if (search_->PageCount() == 0) {
        OnLastPage = true;
        OnFirstPage = readLookAhead(false, [this] { viewService_->AskLastPage(SortFields); });
    }
    LoadList();
}

void TQORBusinessRollupForm::ShowPriorPage()
{
    if (HoldsUnsavedRecord()) return;
    if (!listView_ || ListCount() == 0) throw qor::EAssertionFailed("Assertion failure");
    // The same steps as in ShowNextPage, but the extra record is at the front and an empty result
    // falls back to the first page.
    BeforeListRead();
    search_->ClearConditions();
    OnFirstPage = false;
    OnLastPage = false;
    TCustomModel* edge = FirstModelOnPage();
    OnFirstPage = readLookAhead(false, [&] { viewService_->AskPriorPage(*edge, SortProperties, SortFields); });
    FirstPageIfEmpty();
    LoadList();
}

void TQORBusinessRollupForm::FirstPageIfEmpty()
{
    if (search_->PageCount() != 0) return;
    OnFirstPage = true;
    OnLastPage = readLookAhead(true, [this] { viewService_->AskFirstPage(SortFields); });
}

void TQORBusinessRollupForm::ReturnToSavedPage()
{
    if (!search_ || !viewService_) return;
    // No model and a key of -1 mean that no position was kept, so everything is loaded anew.
    if (!TopModel && TopKeyValue == -1) {
        ReloadObjects();
        return;
    }
    if (TopModel)
        OnLastPage = readLookAhead(true, [this] { viewService_->AskKeyedPage(*TopModel, SortProperties, SortFields); });
    else
        OnLastPage = readLookAhead(
            true, [this] { viewService_->AskNextPageForKey(TopKeyValue, TopSortValue, SortFields, SortProperties); });
    // The page was read forwards, which says nothing about earlier records; the search has to be
    // asked whether any come before its first row.
    OnFirstPage = search_->PageCount() > 0
                      ? !search_->PriorPageExists(*search_->Page()->ModelAt(0), SortProperties, SortFields)
                      : false;
    // Near the end of the data the page from the saved top may be short, so the last full page is
    // shown instead.
    if (search_->PageCount() == 0 || OnLastPage) {
        const int n = search_->PageCount();
        OnFirstPage = readLookAhead(false, [this] { viewService_->AskLastPage(SortFields); });
        OnLastPage = true;
        const int count = search_->PageCount();
        // The saved row moves with its record. If 25 records were left from the saved top and the
        // last page holds 40, row 3 becomes 40 - 25 + 3 = 18. With no records left, SavedRow stays
        // and is clamped in ReturnToSavedRow.
        if (n > 0 && n < count) SavedRow = count - n + SavedRow;
    }
}

void TQORBusinessRollupForm::LoadList()
{
    // The list's rows stand for the page's models: a record being entered
    // is among them.
    if (HoldsUnsavedRecord()) return;
    TQorScreenLockScope lock;
    EmptyList();
    if (viewService_) {
        viewService_->GoFirst();
        while (!viewService_->AtEnd()) {
            // Records left out here have no row, so a row's index may differ from the service's
            // position. Code that needs a row's record therefore goes through the stored model.
            if (IncludeInList() && listView_) {
                auto* item = new QTreeWidgetItem(listView_);
                item->setData(0, kRollupModelRole,
                              QVariant::fromValue(static_cast<void*>(viewService_->CurrentRules()->DataObject())));
                FillListItem(*item);
            }
            viewService_->GoNext();
        }
        // The walk ends past the last record, so the service is put back on the first. Callers
        // that need another position must restore it after LoadList.
        viewService_->GoFirst();
    }
    rollout_->Panel().setEnabled(ListCount() > 0);
    FitListColumns();
}

void TQORBusinessRollupForm::EmptyList()
{
    if (listView_) listView_->clear();
}

TCustomModel* TQORBusinessRollupForm::ModelOfItem(const QTreeWidgetItem* item)
{
    return item ? static_cast<TCustomModel*>(item->data(0, kRollupModelRole).value<void*>()) : nullptr;
}

int TQORBusinessRollupForm::ListCount() const
{
    return listView_ ? listView_->topLevelItemCount() : 0;
}

// The current item alone is not enough: clearing the selection, as actNewExecute does, leaves the
// tree's current item in place. Such a row counts as not selected and gives -1.
int TQORBusinessRollupForm::SelectedIndex() const
{
    if (!listView_ || !listView_->currentItem() || !listView_->currentItem()->isSelected()) return -1;
    return listView_->indexOfTopLevelItem(listView_->currentItem());
}

TCustomModel* TQORBusinessRollupForm::LastModelOnPage()
{
    return ListCount() ? ModelOfItem(listView_->topLevelItem(ListCount() - 1)) : nullptr;
}

TCustomModel* TQORBusinessRollupForm::FirstModelOnPage()
{
    return ListCount() ? ModelOfItem(listView_->topLevelItem(0)) : nullptr;
}

void TQORBusinessRollupForm::ApplyListFilter(const std::string& filterText)
{
    if (HoldsUnsavedRecord()) return;
    THourglassScope hourglass;
    ListFilter = filterText;
    search_->ClearConditions();
    const int c = SortColumnForFilter(filterText);
    // A filter can bring its own sort column; then the remembered column and direction are reset.
    // Naming a column without sort fields is an error and throws before any page is read.
    if (c >= 0) {
        RollupSortState() = TQorRollupSortState{};
        ColumnFieldAndProperty(c, SortFields, SortProperties);
        if (SortFields.empty()) throw ENoSortByColumn("Cannot sort by index " + std::to_string(c));
    }
    ReadFirstPage();
    LoadList();
    rollout_->Expand();
    ShowCurrent();
    if (listView_) {
        listView_->setFocus();
        if (ListCount() > 0) SelectListRow(0);
    }
    enableForContext();
    UpdateNavigation(false);
}

void TQORBusinessRollupForm::enableForContext()
{
    if (!Context) return;
    // After LoadList the service stands on the first record, so being at the end means that the
    // page is empty.
    const bool has = viewService_ && !viewService_->AtEnd();
    rollout_->Panel().setEnabled(has);
    actEdit->setEnabled(has);
    actDelete->setEnabled(has);
}

// --- Current record, states ----------------------------------------------------

void TQORBusinessRollupForm::ShowCurrent()
{
    // While a record is being added (mode 2), the list's selection must not be bound in its place.
    // ShowDetail waits until the panel is collapsed, because the expanded list hides the detail.
    if (viewService_ && (!viewService_->HasNoRules() || !viewService_->AtEnd()) && RollupMode() != 2) {
        ShowListSelection();
        if (rollout_->Collapsed()) ShowDetail();
    } else {
        ShowEmpty();
    }
}

void TQORBusinessRollupForm::ShowListSelection()
{
    if (listView_ && viewService_) {
        // A row blanked by a released page gives no model, and an unselected row is skipped; in
        // both cases the service stays where it is.
        if (TCustomModel* model = ModelOfItem(listView_->currentItem()))
            if (SelectedIndex() >= 0) viewService_->Locate(*model);
    }
    BindForDisplay();
    UpdateNavigation(false);
}

void TQORBusinessRollupForm::ShowDetail()
{
    UpdateNavigation(false);
}

void TQORBusinessRollupForm::CheckCurrent()
{
    if (viewService_ && viewService_->CurrentRules()) viewService_->CurrentRules()->CheckAll();
}

void TQORBusinessRollupForm::SwitchDetailControls(bool editing)
{
    editMode_->SwitchControls(detail_, editing);
}

void TQORBusinessRollupForm::InitialFormState()
{
    UpdateControlStates(false);
    SetRollupMode(0);
}

void TQORBusinessRollupForm::UpdateControlStates(bool editing)
{
    bool hasRecord = viewService_ && !viewService_->AtEnd();
    // The record being added is already on the page. If it is the only one there, nothing exists
    // yet that could be edited or deleted.
    if (inserting_) hasRecord = hasRecord && search_ && search_->PageCount() != 1;
    SwitchDetailControls(editing);
    if (!editing) rollout_->Panel().setEnabled(hasRecord);
    actCancel->setEnabled(editing || TaskForm);
    actSave->setEnabled(editing);
    actNew->setEnabled(!editing);
    // Set before UpdateNavigation is called below, since that method returns at once while actEdit
    // is disabled.
    actEdit->setEnabled(hasRecord && !editing);
    actDelete->setEnabled(hasRecord && !editing);
    if (hasRecord && !editing) {
        UpdateNavigation(false);
    } else {
        for (QAction* a : {actPriorRecord, actNextRecord, actNextPage, actPriorPage, actFirstPage, actLastPage})
            a->setEnabled(false);
    }
    // Comes last, because it overrides what was set above: a task form can be cancelled even when
    // nothing is being edited, and it does not move between records.
    if (TaskForm) {
        actCancel->setEnabled(true);
        for (QAction* a : {actNew, actDelete, actPriorRecord, actNextRecord, actNextPage, actPriorPage})
            a->setEnabled(false);
    }
}

void TQORBusinessRollupForm::UpdateNavigation(bool force)
{
    if (!listView_) return;
    // With force the buttons follow the new row even while actEdit is off; ListItemSelected uses
    // this.
    if (!force && !actEdit->isEnabled()) return;
    actPriorPage->setEnabled(!OnFirstPage);
    actNextPage->setEnabled(!OnLastPage);
    // Moving by page depends on the page alone, moving to the very first or last record also on
    // the row. On row 5 of the first page, actPriorPage is off but actFirstPage stays on, as it
    // still leads to row 0.
    const bool atEnd = OnLastPage && AtLastRow();
    const bool atStart = OnFirstPage && AtFirstRow();
    const bool viewing = RollupMode() == 0;
    actNextRecord->setEnabled(!atEnd && viewing);
    actLastPage->setEnabled(!atEnd && viewing);
    actPriorRecord->setEnabled(!atStart && viewing);
    actFirstPage->setEnabled(!atStart && viewing);
}

bool TQORBusinessRollupForm::AtFirstRow() const
{
    // No selection (-1) counts as the first row.
    return SelectedIndex() <= 0;
}

bool TQORBusinessRollupForm::AtLastRow() const
{
    // An empty list or a single row counts as the last row even when nothing is selected.
    return ListCount() == SelectedIndex() + 1 || ListCount() < 2;
}

// --- List events --------------------------------------------------------------

void TQORBusinessRollupForm::ListDoubleClicked()
{
    // If the page had to be read again, the double-click ends there, as the row under the mouse
    // may now show another record.
    if (HoldsUnsavedRecord() || ReadReleasedPageAgain()) return;
    if (ListCount() > 0 && CollapseOnOpen) {
        ListRowChosen();
        rollout_->Collapse();
    }
}

void TQORBusinessRollupForm::ListClicked()
{
    if (HoldsUnsavedRecord() || ReadReleasedPageAgain()) return;
    if (SelectedIndex() >= 0) ShowCurrent();
}

void TQORBusinessRollupForm::ListItemSelected(bool selected)
{
    if (selected) UpdateNavigation(true);
}

bool TQORBusinessRollupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int index = SelectedIndex();
        // Up and Down are handled here and swallowed even when their action is disabled, so the
        // tree does not move the row itself and the step can cross to another page. Page Up and
        // Page Down are left to the tree until the selection reaches the edge of the list.
        switch (key->key()) {
            case Qt::Key_PageUp:
                if (index <= 0) {
                    if (actPriorRecord->isEnabled()) actPriorRecordExecute();
                    return true;
                }
                break;
            case Qt::Key_PageDown:
                if (index == ListCount() - 1) {
                    if (actNextRecord->isEnabled()) actNextRecordExecute();
                    return true;
                }
                break;
            case Qt::Key_Up:
                if (actPriorRecord->isEnabled()) actPriorRecordExecute();
                return true;
            case Qt::Key_Down:
                if (actNextRecord->isEnabled()) actNextRecordExecute();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                ListDoubleClicked();
                return true;
            default:
                break;
        }
    }
    return TKYSChildForm::eventFilter(watched, event);
}

void TQORBusinessRollupForm::ListColumnClicked(int column)
{
    if (HoldsUnsavedRecord()) return;
    ReadReleasedPageAgain();
    THourglassScope hourglass;
    TQorRollupSortState& state = RollupSortState();
    // Clicking the same column again flips the direction; another column starts ascending.
    if (column == state.LastColumn) {
        state.Ascending = !state.Ascending;
    } else {
        state.Ascending = true;
        state.LastColumn = column;
    }
    // Read into local variables first, so a column that cannot be sorted leaves the order in use
    // untouched.
    std::string fields, props;
    ColumnFieldAndProperty(column, fields, props);
    if (fields.empty()) {
        const std::string caption =
            listView_ ? listView_->headerItem()->text(column).toLatin1().toStdString() : std::string();
        ShowMsgDialog("Cannot sort by " + caption, TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK});
        return;
    }
    SortFields = fields;
    SortProperties = props;
    if (ReverseOnDescending && !state.Ascending) SortFields = TQORSearch::InvertOrderBy(SortFields);
    ResortList();
}

void TQORBusinessRollupForm::ResortList()
{
    if (HoldsUnsavedRecord()) return;
    BeforeListRead();
    // With no rows there is nothing to sort; the new order is used by the next read.
    if (ListCount() == 0) return;
    ShowFirstPage();
    SelectListRow(0);
    ShowCurrent();
}

void TQORBusinessRollupForm::SelectListRow(int index)
{
    // An index outside the list is ignored. Callers rely on this: after reading an empty last
    // page, actLastPageExecute passes -1.
    if (ListCount() == 0 || index < 0 || index >= ListCount()) return;
    QTreeWidgetItem* item = listView_->topLevelItem(index);
    listView_->setCurrentItem(item);
    item->setSelected(true);
    listView_->scrollToItem(item);
    // Keeps the view service on the record that the list shows as selected.
    if (viewService_)
        if (TCustomModel* model = ModelOfItem(item)) viewService_->Locate(*model);
}

// --- Navigation -------------------------------------------------------------------

void TQORBusinessRollupForm::actNextRecordExecute()
{
    if (HoldsUnsavedRecord()) return;
    // Another window's save may have freed the page under the list.
    ReadReleasedPageAgain();
    if (!listView_) return;
    // With nothing selected, -1 + 1 gives the first row. On a page of 40 with row 39 selected the
    // index becomes 40, so the next page is read and its row 0 is taken.
    int index = SelectedIndex() + 1;
    if (index >= ListCount()) {
        ShowNextPage();
        index = ListCount() > 0 ? 0 : -1;
    }
    if (index >= 0) {
        SelectListRow(index);
        ShowCurrent();
        AfterRecordMove();
    }
}

void TQORBusinessRollupForm::actPriorRecordExecute()
{
    if (HoldsUnsavedRecord()) return;
    ReadReleasedPageAgain();
    if (!listView_) return;
    int index = SelectedIndex() - 1;
    // Stepping back from row 0 reads the prior page and continues on its last row, so the records
    // follow each other without a gap.
    if (index < 0) {
        ShowPriorPage();
        index = ListCount() - 1;
    }
    if (index >= 0) {
        SelectListRow(index);
        ShowCurrent();
        AfterRecordMove();
    }
}

void TQORBusinessRollupForm::actNextPageExecute()
{
    if (HoldsUnsavedRecord()) return;
    ReadReleasedPageAgain();
    LastPageAction = PageAction::Next;
    ShowNextPage();
    SelectListRow(0);
    ShowCurrent();
    if (ListCount() > 0) AfterRecordMove();
}

void TQORBusinessRollupForm::actPriorPageExecute()
{
    if (HoldsUnsavedRecord()) return;
    ReadReleasedPageAgain();
    LastPageAction = PageAction::Prior;
    ShowPriorPage();
    SelectListRow(0);
    ShowCurrent();
    if (ListCount() > 0) AfterRecordMove();
}

void TQORBusinessRollupForm::actFirstPageExecute()
{
    if (HoldsUnsavedRecord()) return;
    ReadReleasedPageAgain();
    LastPageAction = PageAction::First;
    ShowFirstPage();
    SelectListRow(0);
    ShowCurrent();
    if (ListCount() > 0) AfterRecordMove();
}

void TQORBusinessRollupForm::actLastPageExecute()
{
    if (HoldsUnsavedRecord()) return;
    ReadReleasedPageAgain();
    LastPageAction = PageAction::Last;
    ShowLastPage();
    SelectListRow(ListCount() - 1);
    ShowCurrent();
    if (ListCount() > 0) AfterRecordMove();
}

// --- Expand and collapse ------------------------------------------------------------

void TQORBusinessRollupForm::RolloutExpand()
{
    // Rows freed under the list (a save of this or another window) are read
    // again before one of them is chosen.
    ReadReleasedPageAgain();
    ListExpanding();
    if (listForm_) listForm_->show();
    // The row is looked up by model, not by position, since some records may have no row. If the
    // current record is not listed, service and list both go to the first one.
    if (listView_ && viewService_ && viewService_->Position() >= 0 && viewService_->Position() < ListCount()) {
        TCustomModel* current = viewService_->CurrentRules() ? viewService_->CurrentRules()->DataObject() : nullptr;
        int found = -1;
        for (int i = 0; i < ListCount(); ++i)
            if (ModelOfItem(listView_->topLevelItem(i)) == current) found = i;
        if (found >= 0) {
            listView_->setCurrentItem(listView_->topLevelItem(found));
            listView_->scrollToItem(listView_->topLevelItem(found));
        } else {
            viewService_->MoveTo(0);
            SelectListRow(0);
        }
    }
    // The expanded list takes the window's height above the footer.
    rollout_->Panel().setMinimumHeight(CollapsedHeight);
    rollout_->Panel().setMaximumHeight(QWIDGETSIZE_MAX);
    rollout_->Panel().SetCaption(rollupText(ListCaption));
    // The expanded list covers the detail.
    detail_->hide();
    rollout_->Panel().raise();
    postListShown();
}

void TQORBusinessRollupForm::RolloutCollapse()
{
    if (rollout_->ClickedByUser()) HeaderCollapsing();
    if (listForm_) listForm_->hide();
    // The detail the expanded list covered comes back.
    detail_->show();
    // High enough for the header button even with a large font: a button that wants 24 gets 26,
    // unless CollapsedHeight is more.
    rollout_->Panel().setFixedHeight(
        std::max(CollapsedHeight, rollout_->Panel().HeaderButton()->sizeHint().height() + 2));
    rollout_->Panel().SetCaption(rollupText(DetailCaption));
    // Comes after the panel counts as collapsed, since ShowCurrent calls ShowDetail in that state
    // alone.
    ShowCurrent();
}

void TQORBusinessRollupForm::SetHeaderCaption(const std::string& caption)
{
    headerCaption_->setText(rollupText(caption));
}

void TQORBusinessRollupForm::FitRolloutToForm()
{
    // A form 600 high with a header of 30 and a footer of 40 leaves 600 - 37 - 40 - 30 = 493. A
    // very low form still gets CollapsedHeight.
    ListHeight = std::max(CollapsedHeight, height() - 37 - pnlFooter_->height() - pnlHeader_->height());
}

void TQORBusinessRollupForm::FitListColumns()
{
    if (listView_ && listView_->columnCount() > 0) {
        if (ProportionalColumns)
            ScaleListViewColumns(*listView_);
        else
            FitListViewColumnToWidth(*listView_, FitColumnIndex, FitCountEqualAsFull);
    }
    // Moving to a screen of another width can change the page size. This affects the next read,
    // not the rows already shown.
    if (search_) search_->SetPageSize(RecordsPerPage());
}

// --- Editing ------------------------------------------------------------------------

void TQORBusinessRollupForm::RememberRow()
{
    SavedRow = listView_ ? SelectedIndex() : -1;
    // While a record is being added, the service must stay on it, so the row is noted without
    // moving the service there.
    if (SavedRow >= 0 && !inserting_ && viewService_)
        if (TCustomModel* model = ModelOfItem(listView_->topLevelItem(SavedRow))) viewService_->Locate(*model);
}

void TQORBusinessRollupForm::ReturnToSavedRow()
{
    if (!listView_) return;
    if (ListCount() == 0) {
        // With no rows left the service is moved to -1, that is, to no record.
        if (viewService_) viewService_->MoveTo(-1);
        return;
    }
    // Keeps the row inside the list: a saved -1 gives row 0, and a saved 12 with 10 rows left
    // gives row 9.
    const int row = std::min(std::max(SavedRow, 0), ListCount() - 1);
    SelectListRow(row);
}

// This version keeps no position. The key of -1 and the missing model send ReturnToSavedPage to
// ReloadObjects.
void TQORBusinessRollupForm::RememberTopItemKey(QTreeWidgetItem*)
{
    TopKeyValue = -1;
    TopSortValue = QVariant();
    TopModel.reset();
}

void TQORBusinessRollupForm::RememberNewRecordRow()
{
    // A new record placed behind the listed ones has a position equal to the row count. With 12
    // rows (0 to 11) it stands at 12, which is the row to select after the reload.
    if (viewService_ && ListCount() == viewService_->Position()) SavedRow = ListCount();
}

void TQORBusinessRollupForm::KeepPositionForToolWindow()
{
    // Another window's save let go of the page (a tool opened from a tool,
    // after the first one applied): its rows are not read, and where the
    // list stood was kept as the page went.
    if (HoldsUnsavedRecord() || (search_ && search_->PageReleased())) return;
    RememberTopItemKey(ListCount() ? listView_->topLevelItem(0) : nullptr);
    RememberRow();
}

void TQORBusinessRollupForm::RefreshAfterToolWindow()
{
    // A record being entered reloads once it is saved or cancelled.
    if (SuppressReload || HoldsUnsavedRecord()) return;
    THourglassScope hourglass;
    {
        // The tool window's save let go of the rows the list showed: the
        // emptied list shows no row's state on its way out; the reload below
        // shows the current row's.
        const QSignalBlocker quiet(listView_);
        EmptyList();
    }
    // The page comes first, as it may shift SavedRow; then the rows, and then the selection that
    // uses both.
    ReturnToSavedPage();
    LoadList();
    ReturnToSavedRow();
    if (viewService_ && viewService_->IsEmpty() && rollout_->Collapsed()) rollout_->Expand();
    ShowCurrent();
}

void TQORBusinessRollupForm::actNewExecute()
{
    ReadReleasedPageAgain();
    // A second call while a record is still being added keeps that record instead of inserting
    // another.
    if (!inserting_) {
        viewService_->InsertNew();
        SyncViewService();
        inserting_ = true;
    }
    if (ListCount() > 0) {
        RememberTopItemKey(listView_->topLevelItem(0));
        // Runs with inserting_ already true, which keeps RememberRow from moving the service off
        // the new record.
        RememberRow();
    }
    if (listView_) listView_->clearSelection();
    UpdateControlStates(true);
    if (CollapseOnOpen && !rollout_->Collapsed()) rollout_->Collapse();
    // Comes after the collapse, because collapsing runs ShowCurrent, which binds a record to the
    // detail and would fill the controls again.
    editMode_->BlankControls(detail_);
    if (CollapseOnOpen) rollout_->Panel().SetCaption(rollupText(EditCaption));
    SetRollupMode(2);
}

void TQORBusinessRollupForm::actEditExecute()
{
    // The row chosen may have moved with the list read again.
    if (ReadReleasedPageAgain()) return;
    {
        THourglassScope hourglass;
        TQorScreenLockScope lock;
        BeginEditing();
        UpdateControlStates(true);
        if (CollapseOnOpen) {
            rollout_->Collapse();
            // Collapsing sets the detail caption, so the caption for editing has to follow it.
            rollout_->Panel().SetCaption(rollupText(EditCaption));
        }
    }
    // Set last: if a step above throws, the mode has not changed and page reads are not blocked.
    SetRollupMode(1);
}

void TQORBusinessRollupForm::PrepareSave()
{
    CollectDetail();
    if (ListCount() > 0) {
        RememberTopItemKey(listView_->topLevelItem(0));
        RememberRow();
    }
    // The check comes before the controls are switched, so the form is still in its editing state
    // if it raises.
    CheckCurrent();
    const bool wasInserting = inserting_;
    // Lowered for this one call, so the record about to be saved counts as an ordinary one even if
    // it is alone on the page. It is restored afterwards because the save has not happened yet.
    inserting_ = false;
    UpdateControlStates(false);
    inserting_ = wasInserting;
    rollout_->Panel().SetCaption(rollupText(DetailCaption));
}

void TQORBusinessRollupForm::reloadAfterChange(bool withSavedRow)
{
    // The rows go first, since they point to models that reading the page replaces.
    EmptyList();
    ReturnToSavedPage();
    LoadList();

    if (withSavedRow) ReturnToSavedRow();
    ShowCurrent();
}

void TQORBusinessRollupForm::FinishSave()
{
    // The mode has to be looked at before it is reset. After adding, the page is no longer assumed
    // to be the first, and the new record's row is the one to return to.
    if (RollupMode() == 2) {
        OnFirstPage = false;
        RememberNewRecordRow();
    }
    // Must come before the reload: LoadList returns without doing anything while the mode is 1 or
    // 2.
    SetRollupMode(0);
    if (!SuppressReload) {
        reloadAfterChange(true);
        if (!viewService_ || viewService_->HasNoRules()) rollout_->Expand();
    }
}

void TQORBusinessRollupForm::actSaveExecute()
{
    if (TaskForm) {
        if (Context) Context->ApplyTaskFormChanges();
        return;
    }
    // Stays outside the try block: a failed check goes straight to the caller, without discarding
    // what the user typed.
    PrepareSave();
    TQorScreenLockScope lock;
    try {
        BindBeforeApply();
        ApplyRecordChanges();
        AfterApply();
        inserting_ = false;
    } catch (...) {
        if (KeepEditingOnError) {
            // PrepareSave had switched the controls to viewing. The mode is still 1 or 2, so the
            // user can correct the record and save again.
            UpdateControlStates(true);
        } else {
            // The failed changes stay buffered in the storage; discard them
            // before the reload, or the next save would write them unseen.
            // The rules go with them: they stand over the models the cancel
            // freed, and the reload would look at them.
            try {
                CancelRecordChanges();
                AfterCancel();
            } catch (...) {
            }
            inserting_ = false;
            FinishSave();
        }
        // The first error is passed on in both cases; an error from the cancel above was swallowed
        // so that it cannot replace it.
        throw;
    }
    FinishSave();
}

void TQORBusinessRollupForm::actCancelExecute()
{
    if (TaskForm) {
        if (Context) Context->CancelTaskFormChanges();
        return;
    }
    // When adding, actNewExecute noted the position before it cleared the selection; noting it
    // again now would lose the row.
    if (RollupMode() != 2) {
        RememberTopItemKey(ListCount() ? listView_->topLevelItem(0) : nullptr);
        RememberRow();
    }
    UpdateControlStates(false);
    rollout_->Panel().SetCaption(rollupText(DetailCaption));
    // Used on success and on failure alike, so the form returns to viewing even when the cancel
    // itself throws.
    const auto finish = [this] {
        SetRollupMode(0);
        if (!SuppressReload) reloadAfterChange(true);
    };
    try {
        CancelRecordChanges();
        AfterCancel();
        inserting_ = false;
    } catch (...) {
        inserting_ = false;
        finish();
        throw;
    }
    finish();
}

void TQORBusinessRollupForm::actDeleteExecute()
{
    // The top of the page is kept but not the row: after the reload the service is put on the
    // first record.
    if (ListCount() > 0) RememberTopItemKey(listView_->topLevelItem(0));
    ApplyRecordChanges();
    EmptyList();
    ReturnToSavedPage();
    LoadList();
    // Follows the reload, so that deleting the last record turns editing and deleting off.
    UpdateControlStates(false);
    if (viewService_) viewService_->GoFirst();
    ShowCurrent();
}

bool TQORBusinessRollupForm::MayClose(std::string& message)
{
    // The message is set just when closing is refused; otherwise the caller's text stays as it
    // was.
    switch (RollupMode()) {
        case 1:
            message =
                "Cannot open a new task when editing a record.  Please save or cancel your changes before closing "
                "the form";
            return false;
        case 2:
            message =
                "Cannot open a new task when adding a record.  Please save or cancel your changes before closing "
                "the form";
            return false;
        default:
            return true;
    }
}

// --- Going to a value -----------------------------------------------------------------

void TQORBusinessRollupForm::CreateAsTaskForm(QWidget* formPanel)
{
    TaskForm = true;
    // Qt hides a widget when its parent changes, so the form has to be shown again afterwards.
    setParent(formPanel, Qt::Widget);
    UpdateControlStates(false);
}

void TQORBusinessRollupForm::GoToValue(const QVariant& value, bool repositionFirst)
{
    if (HoldsUnsavedRecord()) return;
    RememberTopItemKey(ListCount() ? listView_->topLevelItem(0) : nullptr);
    int i = search_->NearestIndexOf(value, SortProperties);
    // The value is on the page, but the caller wants the page read again from its saved top. The
    // rows may have moved by then, so the index is looked up once more.
    if (i >= 0 && repositionFirst) {
        ReturnToSavedPage();
        LoadList();
        UpdateNavigation(false);
        i = search_->NearestIndexOf(value, SortProperties);
    }
    if (i >= 0) {
        SelectListRow(i);
        ShowCurrent();
        return;
    }
    const int size = search_->PageSize();
    // A value before the page, or past it: the page that starts at the
    // value, whose first row is the row whose sort text is the value, else
    // the first row after it. (The page that ends before the value's
    // successor would end with the greatest row that begins with the value:
    // "Smithers, Jo" for "Smith".) Past the last row, the page that ends
    // there.
    const bool pastThePage = i == -1 && search_->PageCount() > 0;
    viewService_->AskNextPageForKey(-1, value, SortFields, SortProperties);
    viewService_->GoFirst();
    if (!viewService_->AtEnd() || !pastThePage) {
        // Nothing was found at or after the value, so the page shown before is read again.
        if (viewService_->AtEnd()) ReturnToSavedPage();
        OnFirstPage = false;
        // No look-ahead is used here. With a size of 40, a page of 40 records counts as not the
        // last even if nothing follows; ShowNextPage then finds nothing and falls back to the last
        // page.
        OnLastPage = search_->PageCount() < size;
    } else {
        // The page that ends before the value's successor.
        std::unique_ptr<TCustomModel> probe = search_->Page()->ItemClass().Create();
        probe->SetDefaults();
        // The bound just above the value: "Smith" becomes "Smiti" by raising its last byte, so
        // names that begin with "Smith" still come before it. Numbers go up by one, 41 to 42 or
        // 2.5 to 3.5. An empty text has no last byte and stays empty.
        QVariant next;
        if (value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QString) {
            QByteArray text = value.toByteArray();
            if (value.typeId() == QMetaType::QString) text = value.toString().toLatin1();
            if (!text.isEmpty()) text[text.size() - 1] = static_cast<char>(text[text.size() - 1] + 1);
            next = QVariant(text);
        } else if (value.typeId() == QMetaType::Double) {
            next = QVariant(value.toDouble() + 1);
        } else {
            next = QVariant(value.toLongLong() + 1);
        }
        AssignPropertyVariant(probe.get(), SortProperties, next);
        viewService_->AskPriorPage(*probe, SortProperties, SortFields);
        // The last record before the bound is the closest one and becomes the current record.
        viewService_->GoLast();
        if (viewService_->AtEnd()) ReturnToSavedPage();
        OnLastPage = false;
        OnFirstPage = search_->PageCount() < size;
    }
    // LoadList leaves the service on the first record, so the position is kept and restored around
    // it.
    const int position = viewService_->Position();
    LoadList();
    viewService_->MoveTo(position);
    enableForContext();
    UpdateNavigation(false);
    // The row is found through the model, as records without a row shift the numbering. Row 0 is
    // used when the current record has none.
    int row = 0;
    TCustomModel* current = viewService_->CurrentModel();
    for (int r = 0; r < ListCount(); ++r)
        if (ModelOfItem(listView_->topLevelItem(r)) == current) row = r;
    SelectListRow(row);
    ShowCurrent();
}
