#pragma once
// The list-and-detail maintenance window. A collapsible header strip (the
// rollout) holds a list form whose tree widget shows one page of a list view;
// the rest of the window is the detail, showing the record selected in the
// list through the current rules of a view service. The window moves between
// view (0), edit (1) and new (2) mode and tells the main window its mode
// through IQORBusinessRollupFormContext.
//
// Descendants supply the list form class (registered by name), the search
// and view service, the sort columns (ColumnFieldAndProperty), the filling
// of list rows (FillListItem), the binding of the detail and the apply and
// cancel of changes.
//
// Pages are read with one look-ahead row: the page size is raised by one for
// the read, and a page that comes back with the look-ahead row is not the
// last (the row is dropped again).
#include <QAction>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "KYSChildFrm.h"
#include "QORBusinessRollupInterface.h"
#include "QORRollout.h"
#include "QORSearch.h"
#include "QorCloseWarningInterface.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorViewService.h"

class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TCustomModel;
class TQorSetControlColors;
class TQorSetControlEditMode;

// Sorting by a column that has no sort fields.
class ENoSortByColumn : public qor::Exception {
public:
    using qor::Exception::Exception;
};

// The sort state shared by every list/detail window of the process: the
// column clicked last (-1 none) and whether it sorts ascending.
struct TQorRollupSortState {
    int LastColumn = -1;
    bool Ascending = true;
};
TQorRollupSortState& RollupSortState();

// The width of the screen a window is on; tests set their own.
using TQorScreenWidthProvider = std::function<int(const QWidget* window)>;
void SetRollupScreenWidthProvider(TQorScreenWidthProvider provider);

class TQORBusinessRollupForm : public TKYSChildForm, public IQorCloseWarning {
    Q_OBJECT

public:
    enum class PageAction { First, Prior, Next, Last };

    explicit TQORBusinessRollupForm(QWidget* parent = nullptr);
    ~TQORBusinessRollupForm() override;

    // Hooks and steps, in the order of the window's table of operations.
    virtual int SortColumnForFilter(const std::string& filterText);
    virtual void ApplyListFilter(const std::string& filterText);
    virtual void AnswerQuestion(const void* sender, const std::string& text, int& answer, TMsgDlgButtons buttons);
    virtual bool IncludeInList() { return true; }
    virtual void ShowCurrent();
    virtual void ShowListSelection();
    virtual void ShowDetail();
    virtual void ShowEmpty() {}
    virtual void FillListItem(QTreeWidgetItem& item) = 0;
    virtual void UpdateControlStates(bool editing);
    virtual void LoadList();
    virtual void ReadFirstPage();
    virtual void ResetFilterText() { ListFilter = "1=1"; }
    virtual void FilterSearch();
    // Every read of another page or filter starts here, before the page it
    // replaces goes: whatever stands over that page's models lets go.
    virtual void BeforeListRead() {}
    virtual void CollectDetail() { BindForUpdate(); }
    virtual void CheckCurrent();
    virtual void ListDoubleClicked();
    virtual void ListClicked();
    virtual void ListColumnClicked(int column);
    virtual void ListItemSelected(bool selected);
    virtual void AfterListShown() {}
    virtual void EmptyList();
    virtual void ReturnToSavedRow();
    virtual void RememberRow();
    virtual void RememberTopItemKey(QTreeWidgetItem* item);
    // Where the list stood, kept as its page goes under it (the rows are
    // still there, the rules may not be): the top row and the chosen row.
    virtual void RememberReleasedPosition();
    virtual void ReturnToSavedPage();
    virtual void ReloadObjects() = 0;
    virtual void ShowNextPage();
    virtual void ShowPriorPage();
    virtual void ShowFirstPage();
    virtual void ShowLastPage();
    virtual void ResortList();
    virtual void SelectListRow(int index);
    bool MayClose(std::string& message) override;
    virtual void ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties);
    virtual int RecordsPerPage();
    virtual void PlaceInitialFocus() { FocusList(); }
    virtual void FitRolloutToForm();
    virtual void FitListColumns();
    virtual void ListRowChosen() {}
    virtual void HeaderCollapsing() {}
    virtual void ListExpanding() {}
    virtual void SwitchDetailControls(bool editing);
    virtual void InitialFormState();
    virtual void AfterRecordMove() {}
    virtual void AfterApply() {}
    virtual void AfterCancel() {}
    virtual void BindForDisplay() {}
    virtual void BindForUpdate() {}
    virtual void BindBeforeApply() {}
    virtual void BindRulesToForm() {}
    virtual void RememberNewRecordRow();
    virtual void FirstPageIfEmpty();
    virtual TCustomModel* LastModelOnPage();
    virtual TCustomModel* FirstModelOnPage();
    virtual void KeepPositionForToolWindow();
    virtual void RefreshAfterToolWindow();
    virtual void BeginEditing() {}
    virtual void ApplyRecordChanges() = 0;
    virtual void CancelRecordChanges() = 0;
    virtual void PrepareSave();
    virtual void FinishSave();
    virtual void SyncViewService() {}
    // Another window's save freed the page the list shows (the storage lets
    // go of every model it had loaded): the page is read again, as after a
    // tool window, before anything of it is used. True when it was.
    bool ReadReleasedPageAgain();
    // Lets go of the rules (and whatever else) over the freed models.
    virtual void DropReleasedModels();
    virtual void FreeListObjects();
    virtual bool ViewAllowed() { return true; }

    // The twelve actions (the suite's list windows extend the editing ones).
    virtual void actSaveExecute();
    virtual void actCancelExecute();
    virtual void actNewExecute();
    virtual void actEditExecute();
    virtual void actDeleteExecute();
    void actPriorRecordExecute();
    void actNextRecordExecute();
    void actNextPageExecute();
    void actPriorPageExecute();
    void actFirstPageExecute();
    void actLastPageExecute();

    void UseListForm(const std::string& className);
    void SetUpList();
    void HookQuestions();
    void UpdateNavigation(bool force);
    void FocusList();
    void GoToValue(const QVariant& value, bool repositionFirst);
    // Docks the window in the main window's form panel as a task form: Save
    // and Cancel are then the main window's, New, Delete and paging are off.
    void CreateAsTaskForm(QWidget* formPanel);
    bool AtFirstPage() const { return OnFirstPage; }
    bool AtLastPage() const { return OnLastPage; }
    bool AtFirstRow() const;
    bool AtLastRow() const;

    // The main window's mode (the window's own while there is no context).
    int RollupMode() const;
    void SetRollupMode(int mode);
    // A record is being entered or edited (mode 2 or 1): until it is saved or
    // cancelled, nothing run over the window moves it, reloads it or drops
    // its rules, as the record's rows and rules are what its save writes.
    // The list's reads (load, filter, search, paging, sorting, going to a
    // value), the tool-window reload and the moves through the list check it
    // themselves and leave the window as it is, whoever calls them.
    bool HoldsUnsavedRecord() const;

    TQORRollout& Rollout() const { return *rollout_; }
    QWidget* ListForm() const { return listForm_; }
    QTreeWidget* ListView() const { return listView_; }
    QWidget* DetailArea() const { return detail_; }
    QFrame* HeaderPanel() const { return pnlHeader_; }
    // The text of the header strip above the list.
    void SetHeaderCaption(const std::string& caption);
    QFrame* FooterPanel() const { return pnlFooter_; }
    TQORSearch* Search() const { return search_.get(); }
    TQORViewService* ViewService() const { return viewService_.get(); }
    bool Inserting() const { return inserting_; }

    QAction* actSave;
    QAction* actCancel;
    QAction* actNew;
    QAction* actEdit;
    QAction* actDelete;
    QAction* actPriorRecord;
    QAction* actNextRecord;
    QAction* actNextPage;
    QAction* actPriorPage;
    QAction* actFirstPage;
    QAction* actLastPage;

    std::string ListFormClassName;
    std::string DetailCaption;
    std::string EditCaption;
    std::string ListCaption;
    std::string SecondViewCaption;
    int CollapsedHeight = 22;
    int ListHeight = 446;
    bool SuppressReload = false;
    int SavedRow = -1;
    int32_t TopKeyValue = -1;
    QVariant TopSortValue;
    std::unique_ptr<TCustomModel> TopModel;
    bool ProportionalColumns = false;
    int FitColumnIndex = -1;
    bool FitCountEqualAsFull = false;
    std::string SortFields;
    std::string SortProperties;
    IQORBusinessRollupFormContext* Context = nullptr;
    bool InitialFocusPending = true;
    bool FirstShowPending = true;
    bool TaskForm = false;
    bool CollapseOnOpen = true;
    bool KeepEditingOnError = false;
    bool ReverseOnDescending = false;
    bool HighlightUnfocusedSelection = false;
    int InitialSortColumn = 0;
    PageAction LastPageAction = PageAction::First;
    std::string ListFilter = "1=1";
    bool OnFirstPage = false;
    bool OnLastPage = false;

protected:
    void SetSearch(std::unique_ptr<TQORSearch> search);
    void SetViewService(std::unique_ptr<TQORViewService> service) { viewService_ = std::move(service); }
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void RolloutExpand();
    virtual void RolloutCollapse();
    // Drops the look-ahead row of a page just read with one row more than a
    // page: the last row as read for a move down the list, the first for a
    // move up. A search that reads pages in reverse drops its own.
    virtual void DropLookAheadRow(bool atBack);
    void SetInserting(bool inserting) { inserting_ = inserting; }
    // The window's own first read of its list (set up at creation, or one
    // record shown as a secondary window) comes before it holds any record,
    // whatever mode the main window is in.
    void FirstLoad(const std::function<void()>& load);
    // The deferred step after every expansion: select and focus the list.
    void ListShown();
    // The page model a list item stands for.
    static TCustomModel* ModelOfItem(const QTreeWidgetItem* item);
    int ListCount() const;
    int SelectedIndex() const;
    TQorSetControlColors& ScreenColors() const { return *colors_; }
    TQorSetControlEditMode& EditModeSetter() const { return *editMode_; }

private:
    void takeOverListView(QTreeWidget* list);
    void forgetReleasedRows();
    void postListShown();
    // One page read with the look-ahead row; true when it was the end.
    template <class Read>
    bool readLookAhead(bool dropAtBack, Read read);
    void enableForContext();
    void reloadAfterChange(bool withSavedRow);

    TQORRollout* rollout_;
    QFrame* pnlHeader_;
    QFrame* pnlFooter_;
    QWidget* detail_;
    QLabel* headerCaption_;
    QPointer<QWidget> listForm_;
    QPointer<QTreeWidget> listView_;
    std::unique_ptr<TQORSearch> search_;
    std::unique_ptr<TQORViewService> viewService_;
    std::unique_ptr<TQorSetControlColors> colors_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
    int localMode_ = 0;
    bool inserting_ = false;
    bool firstLoad_ = false;
};
