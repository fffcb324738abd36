#pragma once
// The list-and-detail window with views: the detail shows in one of several
// views (pages the main window's "Vie&w" list chooses), and a second view
// service, the list view service, follows the list so that the detail is
// bound, through the window's binding manager, to the business rules of the
// row selected in the list.
#include <QWidget>
#include <functional>
#include <memory>

#include "QorBindingManager.h"
#include "QorBusinessRollupFrm.h"
#include "QorViewPopupToolWindowFrm.h"
#include "QorViewService.h"

class TCustomModel;

// The key a list row exposes; a row without IQorExposePK is a programming
// error (EQorViewServiceException).
int32_t ListRowKey(const TCustomModel& model);

class TQorViewListViewService : public TQORViewService, public IQorListViewService {
public:
    // The rules of a page model, or of a new data object for null.
    using TRulesFactory = std::function<std::unique_ptr<TQORCustomBusinessRules>(TCustomModel* model)>;

    TQorViewListViewService(TQORSearch* search, TRulesFactory factory);
    ~TQorViewListViewService() override;

    std::unique_ptr<TQORCustomBusinessRules> CreateRulesFor(TCustomModel* model) override;

    // The binding manager the rules are attached to (not owned).
    void UseBinder(TQORBindingManager* binder) { binder_ = binder; }
    TQORBindingManager* Binder() const { return binder_; }
    void AttachToBinder();
    void DetachFromBinder();

    // Detaches, then clears the rules.
    void DropRules() override;
    // Moves to the first page model with the model's key; false (nothing
    // moved) when none has it.
    bool FindModel(const TCustomModel& model);
    // Keeps rules that already belong to a row with the key at the position.
    void RebuildRules() override;
    // Rules over a new record, initialised, whose model joins the page.
    void InsertModel();
    bool HasSameKey(const TCustomModel& model) const;

    // IQorListViewService
    void ClearRules() override { DropRules(); }
    bool PositionOnKey(TCustomModel& model) override { return FindModel(model); }
    void RelateBindingManager(TQORBindingManager* manager) override { UseBinder(manager); }
    bool Inserting() const override { return TQORViewService::Inserting(); }
    void SetInserting(bool inserting) override { TQORViewService::SetInserting(inserting); }
    TCustomModel* CurrentModel() const override { return TQORViewService::CurrentModel(); }

private:
    TQORCustomBindableBusinessRules* bindableRules() const;

    TRulesFactory factory_;
    TQORBindingManager* binder_ = nullptr;
    bool initialiseNew_ = false;
};

class TQorViewBusinessRollupForm : public TQORBusinessRollupForm {
    Q_OBJECT

public:
    explicit TQorViewBusinessRollupForm(QWidget* parent = nullptr);
    ~TQorViewBusinessRollupForm() override;

    // The main window's "Vie&w" list calls it with the view's index.
    std::function<void(QObject* sender, int viewIndex)> OnViewClick;
    bool AllowViewsWithoutRows = false;
    bool DisplaySuspended = false;

    void BindListService(std::unique_ptr<TQorViewListViewService> service);
    TQorViewListViewService* ListService() const { return listService_.get(); }
    TQORBindingManager& BindingManager() { return binding_; }

    void ShowCurrent() override;
    void ShowDetail() override;
    void LoadList() override;
    // Both services' rules go before a page changes under them.
    void BeforeListRead() override { DropAllRules(); }
    void CheckCurrent() override;
    void AfterApply() override;
    void AfterCancel() override;
    void BindRulesToForm() override;
    void KeepPositionForToolWindow() override;
    void RefreshAfterToolWindow() override;
    void DropReleasedModels() override;
    // Keeps the list service on the view service's record; a record being
    // entered or edited keeps its rules (a new one's are made by New's own
    // call, the first once the view service inserts).
    void SyncViewService() override;
    void FreeListObjects() override;
    void actNewExecute() override;

    virtual void RebindCurrentView();
    virtual void SwitchView(int index);
    virtual bool ViewClickAllowed();
    // The detail's views: none here.
    virtual QWidget* CurrentView() { return nullptr; }
    virtual QWidget* ViewAt(int /*index*/) { return nullptr; }
    virtual void ShowView(int /*index*/) {}
    virtual void PrepareBusinessObjects() { FreeListObjects(); }

protected:
    void DropAllRules();
    // Gives the first enabled control of the current view the focus.
    void FocusFirstViewControl();

private:
    void releaseGrids();

    TQORBindingManager binding_;
    std::unique_ptr<TQorViewListViewService> listService_;
    // The list's position was kept for a tool window and the list not read
    // since.
    bool positionKept_ = false;
};
