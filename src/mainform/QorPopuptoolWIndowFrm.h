#pragma once
// The popup tool window: a tool window with a list form inside a roll-out
// panel and a bound detail area with New, Edit, Save, Cancel and Delete.
// Modes: 0 view, 1 edit, 2 new; the window closes only in view mode.
//
// The window itself is the bindable screen of its rules (IQorBindToBR,
// through a UI binder made on first use), registered with its own binding
// manager.
#include <QPointer>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "QORRollout.h"
#include "QORSearch.h"
#include "QorBindToBRInterface.h"
#include "QorExceptions.h"
#include "QorToolWindowFrm.h"
#include "QorViewService.h"

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQORBindingManager;
class TQORUIBinder;
class TQorSetControlColors;
class TQorSetControlEditMode;

// A failed delete, with the failure's message.
class EDeleteException : public qor::Exception {
public:
    using qor::Exception::Exception;
};

// The sort state shared by every popup tool window of the process.
struct TQorPopupSortState {
    int ListSortColumn = 0;
    bool ListSortAscending = false;
};
TQorPopupSortState& PopupToolWindowSortState();

class TQorPopupToolWindowForm : public TQorToolWindowForm, public IQorBindToBR, public IQorBindToBRControlUpdates {
    Q_OBJECT

public:
    explicit TQorPopupToolWindowForm(QWidget* parent = nullptr);
    ~TQorPopupToolWindowForm() override;

    virtual void AfterApplyChanges() = 0;
    virtual void AfterCancelChanges() = 0;
    virtual void AskUser(const std::string& text, int& answer, TMsgDlgButtons buttons);
    virtual void PushControlsBeforeApply();
    virtual void SyncListService() {}
    virtual void ShowSelectedRecord();
    virtual void BindShownRecord(bool refresh);
    virtual void ShowNoRecord();
    virtual void ShowDetailPane() {}
    virtual void FillListItem(QTreeWidgetItem& /*item*/) {}
    virtual void RefreshDisplay();
    virtual void SwitchEditing(bool editing);
    virtual void SwitchDetailControls(bool editing);
    virtual void FillListView();
    virtual void RestoreListPosition();
    virtual void ApplyChanges() = 0;
    virtual void CancelChanges() = 0;
    virtual void BeforeDeleteRecord() {}
    // Called before New, Edit or Delete changes a row: may refuse the change
    // before anything of it is made. Nothing here.
    virtual void BeforeChanges() {}
    virtual void ReloadList();
    // Another window's save freed the page the list shows (the storage lets
    // go of every model it had loaded): the list is read again before
    // anything of it is used. True when it was.
    bool ReadReleasedPageAgain();
    virtual void RememberListPosition();
    virtual void ForgetTopItemKey(QTreeWidgetItem* /*item*/) { TopKeyValue = -1; }
    virtual void SetEditLengths() {}
    virtual void PrepareForm();
    virtual void PullDetailValues();
    virtual void PullBoundValues();
    virtual void ChangeMode(int mode);
    void ShowValues(QObject* sender, const qor::StringList* names) override;
    void ShowMetadata(QObject* sender) override;
    virtual void RefreshAfterEnable() {}
    virtual void SortListByColumn(int column);
    virtual void ListSelectionChange() {}
    bool AcceptsRules(TQORCustomBusinessRules* rules) override;

    // IQorBindToBR through the window's binder.
    TQORUISubscriberPtr Subscriber() override;
    void BindRules(TQORCustomBindableBusinessRules* rules) override;
    TQORCustomBindableBusinessRules* BoundRules() const override;
    void PullValues() override;
    bool ReportError(std::string& text) override;
    bool ReportMappableError(std::string& text) override;
    bool FocusFirstErrorControl(const std::string& text) override;
    bool SuppressesExitCheck(QWidget* focusing) override;

    void UseListForm(const std::string& className);
    virtual void actNewExecute();
    virtual void actEditExecute();
    virtual void actSaveExecute();
    virtual void actCancelExecute();
    void actDeleteExecute();
    void RolloutExpand();
    void RolloutCollapse();

    TQORBindingManager& FormBindingManager();
    TQORUIBinder& UIBinder();
    TQORRollout& Rollout() const { return *rollout_; }
    QWidget* ListForm() const { return listForm_; }
    QTreeWidget* ListView() const { return listView_; }
    QWidget* DetailArea() const { return detail_; }
    TQORSearch* Search() const { return search_.get(); }
    TQORViewService* ViewService() const { return viewService_.get(); }
    // Compares two rows by a column: the caption (0) or a sub-item, without
    // case by the locale's collation; negated when sorting descending.
    static int CompareListRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column);

    std::string ListFormClassName;
    int Mode = 0;
    int SavedIndex = -1;
    int SavedKey = -1;
    int32_t TopKeyValue = -1;
    std::string ListCaption = "%1 &List (Double-Click the %2 you wish to view/edit)";
    std::string DetailCaption = "Detai&l View (Left-Click this header or press Alt-L to display the list)";
    int ListHeight = 350;
    int DetailHeight = 22;
    bool KeepEditingOnError = true;
    bool FirstExpand = true;
    bool KeepRolloutEnabled = false;
    bool HighlightSelection = true;
    int LastAnswer = 0;
    bool Editing = false;
    std::string Filter = "1=1";
    std::string OrderBy;

    QAction* actNew;
    QAction* actEdit;
    QAction* actSave;
    QAction* actCancel;
    QAction* actDelete;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QFrame* pnlTop;
    QFrame* Panel1;

protected:
    void SetSearch(std::unique_ptr<TQORSearch> search) { search_ = std::move(search); }
    void SetViewService(std::unique_ptr<TQORViewService> service);
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;
    bool CloseQuery(int modalResult) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void ListDoubleClicked();
    void FitColumns();
    static TCustomModel* ModelOfItem(const QTreeWidgetItem* item);
    int ListCount() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    TQorSetControlEditMode& EditModeSetter() const { return *editMode_; }

private:
    void takeOverListView(QTreeWidget* list);

    TQORRollout* rollout_;
    QWidget* detail_;
    QPointer<QWidget> listForm_;
    QPointer<QTreeWidget> listView_;
    std::unique_ptr<TQORSearch> search_;
    std::unique_ptr<TQORViewService> viewService_;
    std::unique_ptr<TQORBindingManager> bindingManager_;
    TQORUIBinder* uiBinder_ = nullptr;
    std::unique_ptr<TQorSetControlColors> colors_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
};
