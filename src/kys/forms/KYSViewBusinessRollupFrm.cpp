#include "KYSViewBusinessRollupFrm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <algorithm>
#include <exception>

#include "KYDao.h"
#include "QORRollout.h"
#include "QORSearch.h"
#include "QorBusinessRules.h"
#include "QorCustomModels.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExposePkInterface.h"
#include "QorFocusExit.h"
#include "QorLockWindow.h"
#include "QorPopuptoolWIndowFrm.h"

TKYSViewBusinessRollupForm::TKYSViewBusinessRollupForm(QWidget* parent) : TQorViewBusinessRollupForm(parent) {}

KYDao::TStorage& TKYSViewBusinessRollupForm::Storage() const
{
    return storage_ ? *storage_ : KYDao::SuiteStorage();
}

void TKYSViewBusinessRollupForm::warn(const char* text)
{
    // The box must be drawn even while a list rebuild holds the screen lock.
    TQorLockWindow& lock = ScreenLock();
    lock.ThawForDialog();
    ShowMsgDialog(text, TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbOK});
    lock.RefreezeAfterDialog();
}

void TKYSViewBusinessRollupForm::ApplyListFilter(const std::string& filterText)
{
    // A record being entered keeps its controls as they are.
    if (HoldsUnsavedRecord()) return;
    {
        TQorScreenLockScope lock;
        TQorViewBusinessRollupForm::ApplyListFilter(filterText);
    }
    UpdateControlStates(false);
}

void TKYSViewBusinessRollupForm::UpdateControlStates(bool editing)
{
    TQorViewBusinessRollupForm::UpdateControlStates(editing);
    RefreshControlMetadata();
    if (editing) Rollout().Panel().setEnabled(false);
}

void TKYSViewBusinessRollupForm::SwitchDetailControls(bool editing)
{
    TQorViewBusinessRollupForm::SwitchDetailControls(editing);
    if (ListService())
        if (TCustomModel* model = ListService()->CurrentModel()) model->MarkReadOnly(!editing);
}

void TKYSViewBusinessRollupForm::ApplyStorage()
{
    Storage().ApplyUpdates();
}

void TKYSViewBusinessRollupForm::CancelStorage()
{
    Storage().CancelUpdates();
}

void TKYSViewBusinessRollupForm::ApplyRecordChanges()
{
    BindingManager().SaveAll();
    ApplyStorage();
}

void TKYSViewBusinessRollupForm::CancelRecordChanges()
{
    BindingManager().PrepareCancelAll();
    // The cancel frees the models the rules stand over: the rules go first.
    DropAllRules();
    CancelStorage();
}

void TKYSViewBusinessRollupForm::RefreshControlMetadata()
{
    BindingManager().RefreshUIs();
}

void TKYSViewBusinessRollupForm::BindForUpdate()
{
    TQorViewBusinessRollupForm::BindForUpdate();
    BindingManager().PullControlValues();
}

void TKYSViewBusinessRollupForm::BindForDisplay()
{
    TQorViewBusinessRollupForm::BindForDisplay();
    SyncViewService();
    BindingManager().RefreshUIs();
}

void TKYSViewBusinessRollupForm::BindBeforeApply()
{
    TQorViewBusinessRollupForm::BindBeforeApply();
    if (RollupMode() == 2) AddNewKeyToQuery();
}

void TKYSViewBusinessRollupForm::RememberRow()
{
    TQorViewBusinessRollupForm::RememberRow();
    SavedIndex = ListView() ? SelectedIndex() : -1;
    SavedKey = -1;
    if (ListService() && ListService()->HasNoRules()) return;
    TCustomModel* model = nullptr;
    if (SavedIndex == -1 || RollupMode() == 2) {
        if (ListService() && ListService()->CurrentRules()) model = ListService()->CurrentRules()->DataObject();
    } else {
        model = ModelOfItem(ListView()->topLevelItem(SavedIndex));
    }
    if (const auto* exposed = dynamic_cast<const IQorExposePK*>(model)) {
        SavedKey = exposed->PrimaryKeyValue();
        SendTraceFmt("FPKValue=%d", {SavedKey});
    }
}

void TKYSViewBusinessRollupForm::RememberReleasedPosition()
{
    TQorViewBusinessRollupForm::RememberReleasedPosition();
    // Only the list's own row: the rules' model may be gone already.
    const int index = SelectedIndex();
    const auto* exposed =
        index >= 0 ? dynamic_cast<const IQorExposePK*>(ModelOfItem(ListView()->topLevelItem(index))) : nullptr;
    if (!exposed) return;
    SavedIndex = index;
    SavedKey = exposed->PrimaryKeyValue();
}

void TKYSViewBusinessRollupForm::ReturnToSavedRow()
{
    TQorViewBusinessRollupForm::ReturnToSavedRow();
    if (SelectedIndex() >= 0) {
        if (!Cancelling) {
            int found = -1;
            for (int i = 0; i < ListCount() && found < 0; ++i) {
                const auto* exposed = dynamic_cast<const IQorExposePK*>(ModelOfItem(ListView()->topLevelItem(i)));
                if (exposed && exposed->PrimaryKeyValue() == SavedKey) found = i;
            }
            if (found >= 0) {
                SavedIndex = found;
            } else if (!QuietRepositioning) {
                SavedIndex = 0;
                if (!Adding) warn(kSavedRowOffPageText);
            }
        }
        SavedIndex = std::min(std::max(SavedIndex, 0), ListCount() - 1);
        SelectListRow(SavedIndex);
    } else {
        Rollout().Expand();
        if (SavedKey != -1 && !QuietRepositioning) warn(kSavedRowOffSearchText);
    }
}

void TKYSViewBusinessRollupForm::RolloutCollapse()
{
    TQorViewBusinessRollupForm::RolloutCollapse();
    SavedIndex = SelectedIndex();
}

void TKYSViewBusinessRollupForm::RolloutExpand()
{
    // A page read again has chosen its row already: that is the row kept.
    if (ReadReleasedPageAgain()) SavedIndex = SelectedIndex();
    TQorViewBusinessRollupForm::RolloutExpand();
    if (ListView() && SavedIndex >= 0 && ListCount() > 0 && SavedIndex < ListCount()) {
        QTreeWidgetItem* item = ListView()->topLevelItem(SavedIndex);
        ListView()->setCurrentItem(item);
        item->setSelected(true);
        ListView()->scrollToItem(item);
    }
}

void TKYSViewBusinessRollupForm::actNewExecute()
{
    // While another window's receipt is being entered this window's save
    // would be refused: it is refused before the new row is made.
    Storage().RefuseClaimedWork();
    ReadReleasedPageAgain();
    SetRollupMode(2);
    TQorViewBusinessRollupForm::actNewExecute();
    Adding = true;
}

void TKYSViewBusinessRollupForm::actEditExecute()
{
    Storage().RefuseClaimedWork();
    // The row chosen may have moved with the list read again.
    if (ReadReleasedPageAgain()) return;
    TQorViewBusinessRollupForm::actEditExecute();
    if (Search()) Search()->ClearConditions();
}

void TKYSViewBusinessRollupForm::endEditing(bool cancelling, const std::function<void()>& action)
{
    // The control being edited is left as the clerk leaves it, also when it
    // is the first control, which the focus move below would not leave; a
    // choice that changed the record stops the save, for the clerk to see.
    if (!cancelling && !TQorFocusExit::HandOverBeforeCommand()) return;
    // A control other than the first hands its value over as it loses the
    // focus.
    FocusFirstViewControl();
    QCoreApplication::processEvents();
    Cancelling = cancelling;
    try {
        action();
    } catch (...) {
        // A refused save that leaves the new record open for the clerk to
        // correct is still adding it.
        if (cancelling || RollupMode() != 2) Adding = false;
        throw;
    }
    Adding = false;
}

void TKYSViewBusinessRollupForm::actSaveExecute()
{
    endEditing(false, [this] { TQorViewBusinessRollupForm::actSaveExecute(); });
}

void TKYSViewBusinessRollupForm::actCancelExecute()
{
    endEditing(true, [this] { TQorViewBusinessRollupForm::actCancelExecute(); });
}

void TKYSViewBusinessRollupForm::actDeleteExecute()
{
    if (!ListView() || SelectedIndex() < 0 || !ViewService()) return;
    Storage().RefuseClaimedWork();
    if (ReadReleasedPageAgain()) return;
    ViewService()->Locate(*ModelOfItem(ListView()->topLevelItem(SelectedIndex())));
    if (auto* rules = dynamic_cast<TQORBusinessRules*>(ViewService()->CurrentRules())) rules->DeleteData();
    if (Search()) Search()->ClearConditions();
    RememberTopItemKey(ListView()->topLevelItem(0));
    RememberRow();

    std::exception_ptr failure;
    try {
        ApplyStorage();
        AfterApply();
    } catch (const std::exception& e) {
        // Nothing of the delete stays buffered; the handler shows the
        // delete texts of the constraint.
        failure = std::make_exception_ptr(EDeleteException(e.what()));
        try {
            CancelStorage();
            AfterCancel();
        } catch (const std::exception& cancelError) {
            WriteLog(std::string("Cancelling a failed delete failed: ") + cancelError.what());
        }
    }

    EmptyList();
    ReturnToSavedPage();
    LoadList();
    if (!failure) {
        int row = 0;
        if (DeletePositioning == 1)
            row = SavedIndex == -1 ? -1 : std::max(SavedIndex - 1, 0);
        else if (DeletePositioning == 2)
            row = SavedIndex == -1 ? -1 : std::min(SavedIndex, ListCount() - 1);
        if (row >= 0) SelectListRow(row);
        RememberRow();
        if (DeletePositioning != 0 && ListView()->isEnabled() && ListView()->isVisible()) ListView()->setFocus();
    } else {
        ReturnToSavedRow();
    }
    if (ListCount() == 0) Rollout().Expand();
    UpdateControlStates(false);
    ShowCurrent();
    if (failure) std::rethrow_exception(failure);
}

void TKYSViewBusinessRollupForm::ShowAsSecondary(std::string_view keyFilter)
{
    FirstLoad([&] {
        ListFilter = std::string(keyFilter);
        FilterSearch();
        LoadList();
        Rollout().Collapse();
        ShowCurrent();
        UpdateControlStates(false);
    });
    // A secondary window shows its one record: no moving through the list.
    for (QAction* a : {actPriorRecord, actNextRecord, actNextPage, actPriorPage, actFirstPage, actLastPage})
        a->setEnabled(false);
    if (RollupMode() == 1) actEditExecute();
}

bool TKYSViewBusinessRollupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_PageDown || key == Qt::Key_PageUp) && ListView()->hasFocus()) {
            QAction* page = key == Qt::Key_PageDown ? actNextPage : actPriorPage;
            if (page->isEnabled()) page->trigger();
            return true;
        }
    }
    return TQorViewBusinessRollupForm::eventFilter(watched, event);
}
