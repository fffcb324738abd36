/*
 * Keeps the detail controls bound to the business rules of the list's current record. The form's
 * own view service says which record is current; the list view service is moved to the same key,
 * and its rules are attached to the shared binding manager together with the controls of the view
 * on show. Rules and grids refer to models of the page, so both are let go around applies, cancels
 * and tool windows, and SyncViewService or ShowDetail brings the rules back afterwards. Without a
 * list service the form falls back on its base class or skips the step.
 */
#include "QorViewBusinessRollupFrm.h"

#include <QTreeWidget>

#include "QORRollout.h"
#include "QORSearch.h"
#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorCustomModels.h"
#include "QorExposePkInterface.h"
#include "QorGridView.h"

int32_t ListRowKey(const TCustomModel& model)
{
    // The pointer form of the cast gives null for a model without the interface, which is turned
    // into the service's own exception instead of std::bad_cast.
    const auto* exposed = dynamic_cast<const IQorExposePK*>(&model);
    if (!exposed) throw EQorViewServiceException("A row of the list does not expose its key");
    return exposed->PrimaryKeyValue();
}

// --- TQorViewListViewService ---------------------------------------------------

TQorViewListViewService::TQorViewListViewService(TQORSearch* search, TRulesFactory factory)
    : TQORViewService(search), factory_(std::move(factory))
{
}

TQorViewListViewService::~TQorViewListViewService()
{
    // Detaching has to happen in this body: the base class part, which supplies CurrentRules, is
    // destroyed right after it.
    DetachFromBinder();
}

std::unique_ptr<TQORCustomBusinessRules> TQorViewListViewService::CreateRulesFor(TCustomModel* model)
{
    if (!factory_) return TQORViewService::CreateRulesFor(model);
    // A null model asks for a new data object. It gets its defaults only while InsertModel has
    // initialiseNew_ switched on.
    std::unique_ptr<TQORCustomBusinessRules> rules = factory_(model);
    // A new record's defaults go in before its copy joins the page.
    if (!model && rules && initialiseNew_) rules->InitNewItem();
    return rules;
}

TQORCustomBindableBusinessRules* TQorViewListViewService::bindableRules() const
{
    // Null both when there are no rules and when the rules are not bindable; attaching and
    // detaching then do nothing.
    return dynamic_cast<TQORCustomBindableBusinessRules*>(CurrentRules());
}

void TQorViewListViewService::AttachToBinder()
{
    if (binder_)
        if (TQORCustomBindableBusinessRules* rules = bindableRules()) binder_->AttachRules(rules);
}

void TQorViewListViewService::DetachFromBinder()
{
    if (binder_)
        if (TQORCustomBindableBusinessRules* rules = bindableRules()) binder_->DetachRules(rules);
}

void TQorViewListViewService::DropRules()
{
    DetachFromBinder();
    TQORViewService::DropRules();
}

bool TQorViewListViewService::HasSameKey(const TCustomModel& model) const
{
    const TQORCustomBusinessRules* rules = CurrentRules();
    return rules && rules->DataObject() && ListRowKey(*rules->DataObject()) == ListRowKey(model);
}

bool TQorViewListViewService::FindModel(const TCustomModel& model)
{
    // Rows are matched by key, not by address. With keys 4, 7 and 9 on the page, a model of key 7
    // moves the service to index 1, while key 5 returns false and leaves the position alone.
    const int32_t key = ListRowKey(model);
    for (int i = 0; i < PageCount(); ++i) {
        if (ListRowKey(*Search()->Page()->ModelAt(i)) == key) {
            MoveTo(i);
            return true;
        }
    }
    return false;
}

void TQorViewListViewService::RebuildRules()
{
    // Remembered so that the flag can be put back after the base class has rebuilt the rules.
    const bool inserting = Inserting();
    if (Position() >= 0 && Position() < PageCount()) {
        // The rules already belong to this row, so they stay attached as they are, with whatever
        // they hold.
        if (HasSameKey(*Search()->Page()->ModelAt(Position()))) return;
        DetachFromBinder();
        TQORViewService::RebuildRules();
        SetInserting(inserting);
        AttachToBinder();
    } else {
        // The position is off the page, so the old rules are detached and nothing is attached in
        // their place.
        DetachFromBinder();
        TQORViewService::RebuildRules();
        SetInserting(inserting);
    }
}

void TQorViewListViewService::InsertModel()
{
    DetachFromBinder();
    DropRules();
    // CreateRulesFor reads this flag, so it is on only during InsertNew. It is cleared on an
    // exception too, or a later call with a null model would also initialise its record.
    initialiseNew_ = true;
    try {
        InsertNew();
    } catch (...) {
        initialiseNew_ = false;
        throw;
    }
    initialiseNew_ = false;
    AttachToBinder();
}

// --- TQorViewBusinessRollupForm --------------------------------------------------

TQorViewBusinessRollupForm::TQorViewBusinessRollupForm(QWidget* parent) : TQORBusinessRollupForm(parent)
{
    OnViewClick = [this](QObject*, int index) { SwitchView(index); };
}

TQorViewBusinessRollupForm::~TQorViewBusinessRollupForm()
{
    // The service's destructor detaches its rules from binding_, so it must run while binding_
    // still exists.
    listService_.reset();
}

void TQorViewBusinessRollupForm::BindListService(std::unique_ptr<TQorViewListViewService> service)
{
    if (service.get() == listService_.get()) return;
    // The move destroys the previous service, which detaches its rules from the binder before the
    // new one is given it. Passing null just removes the service.
    listService_ = std::move(service);
    if (listService_) listService_->UseBinder(&binding_);
}

void TQorViewBusinessRollupForm::DropAllRules()
{
    if (ViewService()) ViewService()->DropRules();
    if (listService_) listService_->DropRules();
}

void TQorViewBusinessRollupForm::ShowCurrent()
{
    if (!DisplaySuspended) TQORBusinessRollupForm::ShowCurrent();
}

void TQorViewBusinessRollupForm::LoadList()
{
    // While the list fills, the service walks the page and the detail keeps
    // still; both end also when the fill fails.
    TQORViewService* service = ViewService();
    auto endLoading = [this, service] {
        DisplaySuspended = false;
        if (service) service->SetWalking(false);
    };
    // A fresh read makes the position kept earlier obsolete, so the next tool window has to keep
    // it anew.
    positionKept_ = false;
    DisplaySuspended = true;
    if (service) service->SetWalking(true);
    try {
        TQORBusinessRollupForm::LoadList();
    } catch (...) {
        endLoading();
        throw;
    }
    endLoading();
}

void TQorViewBusinessRollupForm::ShowDetail()
{
    TQORBusinessRollupForm::ShowDetail();
    if (!listService_) return;
    if (ViewService()) {
        // The list service takes over the inserting state and then the record, so that
        // RebindCurrentView attaches the rules of the record the base class has just shown.
        listService_->SetInserting(ViewService()->Inserting());
        if (TCustomModel* model = ViewService()->CurrentModel()) listService_->FindModel(*model);
    }
    RebindCurrentView();
}

void TQorViewBusinessRollupForm::BindRulesToForm()
{
    if (!listService_) {
        TQORBusinessRollupForm::BindRulesToForm();
        return;
    }
    if (ViewService()) {
        listService_->SetInserting(ViewService()->Inserting());
        if (TCustomModel* model = ViewService()->CurrentModel()) listService_->FindModel(*model);
    }
    // Clearing the binder first leaves the list service's rules as the only ones attached.
    binding_.DetachAllRules();
    listService_->AttachToBinder();
}

void TQorViewBusinessRollupForm::RebindCurrentView()
{
    binding_.DetachAllRules();
    if (listService_) listService_->AttachToBinder();
    if (QWidget* view = CurrentView()) {
        // Detached before it is attached again, so that the view is not registered twice; the
        // refresh comes last, when rules and controls are both in place.
        binding_.DetachUI(view);
        binding_.AttachUI(view);
    }
    binding_.RefreshUIs();
}

void TQorViewBusinessRollupForm::SwitchView(int index)
{
    if (index < 0) return;
    const int mode = RollupMode();
    // In these modes the values still sitting in the old view's controls go to the rules before
    // that view is detached; the next view is then refreshed from them.
    if (mode == 1 || mode == 2) binding_.PullControlValues();
    if (QWidget* current = CurrentView()) binding_.DetachUI(current);
    QWidget* next = ViewAt(index);
    if (!next) return;
    binding_.AttachUI(next);
    binding_.RefreshUIs();
    ShowView(index);
    if (!Rollout().Collapsed()) Rollout().Collapse();
}

bool TQorViewBusinessRollupForm::ViewClickAllowed()
{
    if (!ListView() || !OnViewClick) return false;
    // An empty list still allows a view while the list service is inserting, since the new record
    // needs somewhere to be entered.
    return ListCount() > 0 || AllowViewsWithoutRows || (listService_ && listService_->Inserting());
}

void TQorViewBusinessRollupForm::CheckCurrent()
{
    // The rules' checks raise their messages; refused warnings stop quietly.
    if (!binding_.ValidateAll()) throw qor::EAbort("");
}

void TQorViewBusinessRollupForm::releaseGrids()
{
    // A grid over a collection of the page would keep rows the apply or
    // cancel freed.
    for (TQorGridView* grid : findChildren<TQorGridView*>()) {
        // The source is held in a local because it must be emptied of rules and collection before
        // the grid lets go of it.
        TQORCXGDataSource* source = grid->DataSource();
        if (!source) continue;
        source->SetBusinessRules(nullptr);
        source->SetCollection(nullptr);
        grid->SetDataSource(nullptr);
    }
}

void TQorViewBusinessRollupForm::AfterApply()
{
    DropAllRules();
    releaseGrids();
}

void TQorViewBusinessRollupForm::AfterCancel()
{
    DropAllRules();
    releaseGrids();
}

void TQorViewBusinessRollupForm::KeepPositionForToolWindow()
{
    // With an unsaved record nothing is kept or dropped, so the rules being edited survive the
    // tool window.
    if (HoldsUnsavedRecord()) return;
    // A tool window may have the position kept twice, by the window that
    // opens it and by the main window as it opens: the second keep would
    // find the rules dropped and forget the row the first one kept.
    if (positionKept_ && listService_ && listService_->HasNoRules()) return;
    TQORBusinessRollupForm::KeepPositionForToolWindow();
    DropAllRules();
    positionKept_ = true;
}

void TQorViewBusinessRollupForm::RefreshAfterToolWindow()
{
    positionKept_ = false;
    TQORBusinessRollupForm::RefreshAfterToolWindow();
    // KeepPositionForToolWindow dropped the rules, so the list service is set on the current
    // record again once the base class has refreshed.
    SyncViewService();
}

void TQorViewBusinessRollupForm::DropReleasedModels()
{
    DropAllRules();
    releaseGrids();
}

void TQorViewBusinessRollupForm::SyncViewService()
{
    if (!listService_ || !ViewService()) return;
    // Read before SetInserting overwrites it: only the change from false to true calls
    // InsertModel. A second call during the same insert finds it true and so cannot add another
    // new record.
    const bool wasInserting = listService_->Inserting();
    if (HoldsUnsavedRecord() && (RollupMode() == 1 || wasInserting)) return;
    listService_->SetInserting(ViewService()->Inserting());
    if (!wasInserting && listService_->Inserting()) {
        listService_->InsertModel();
    } else if (TCustomModel* model = ViewService()->CurrentModel()) {
        listService_->FindModel(*model);
    } else {
        listService_->DropRules();
    }
}

void TQorViewBusinessRollupForm::FreeListObjects()
{
    // The service goes first, so that its rules are detached before the base class frees its part.
    listService_.reset();
    TQORBusinessRollupForm::FreeListObjects();
}

void TQorViewBusinessRollupForm::FocusFirstViewControl()
{
    QWidget* view = CurrentView() ? CurrentView() : DetailArea();
    for (QWidget* w : view->findChildren<QWidget*>())
        if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus();
            return;
        }
}

void TQorViewBusinessRollupForm::actNewExecute()
{
    ReadReleasedPageAgain();
    if (!Inserting()) {
        SetInserting(true);
        ViewService()->InsertNew();
        SyncViewService();
    }
    TQORBusinessRollupForm::actNewExecute();
    if (listService_ && !listService_->HasNoRules()) RebindCurrentView();
    FocusFirstViewControl();
}
