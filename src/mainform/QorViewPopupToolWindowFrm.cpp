/*
 * Keeps a list view service in step with the window's own view service and drops the rules of both
 * after changes are applied or cancelled. Either service may be null, so the methods test for that
 * before using one. While the list is being filled, a flag holds back the display of single
 * records.
 */
#include "QorViewPopupToolWindowFrm.h"

#include "QorBindingManager.h"
#include "QorCustomModels.h"
#include "QorViewService.h"

TQorViewPopupToolWindowForm::TQorViewPopupToolWindowForm(QWidget* parent) : TQorPopupToolWindowForm(parent)
{
    FormBindingManager().AttachUI(this);
}

void TQorViewPopupToolWindowForm::BindViewService(IQorListViewService* service)
{
    // The binding manager is related only when a different service arrives, so binding the same
    // one again does nothing more.
    const bool changed = service != listViewService_;
    listViewService_ = service;
    if (changed && service) service->RelateBindingManager(&FormBindingManager());
}

void TQorViewPopupToolWindowForm::DropAllRules()
{
    if (ViewService()) ViewService()->DropRules();
    if (listViewService_) listViewService_->ClearRules();
}

void TQorViewPopupToolWindowForm::AfterApplyChanges()
{
    DropAllRules();
}

void TQorViewPopupToolWindowForm::AfterCancelChanges()
{
    // The call is virtual, so a descendant's AfterApplyChanges runs on cancel as well.
    AfterApplyChanges();
}

void TQorViewPopupToolWindowForm::SyncListService()
{
    if (!listViewService_ || !ViewService()) return;
    listViewService_->SetInserting(ViewService()->Inserting());
    if (TCustomModel* model = ViewService()->CurrentModel()) listViewService_->PositionOnKey(*model);
}

void TQorViewPopupToolWindowForm::ShowSelectedRecord()
{
    if (!filling_) TQorPopupToolWindowForm::ShowSelectedRecord();
}

void TQorViewPopupToolWindowForm::FillListView()
{
    TQORViewService* service = ViewService();
    // Sets the window's flag and the service's walking flag together. The service pointer is taken
    // once, so the service switched on is the one switched off, also when the base fill throws.
    const auto setFilling = [this, service](bool on) {
        filling_ = on;
        if (service) service->SetWalking(on);
    };
    setFilling(true);
    try {
        TQorPopupToolWindowForm::FillListView();
    } catch (...) {
        setFilling(false);
        throw;
    }
    setFilling(false);
}

void TQorViewPopupToolWindowForm::SwitchDetailControls(bool editing)
{
    if (listViewService_)
        if (TCustomModel* model = listViewService_->CurrentModel()) model->MarkReadOnly(!editing);
}

void TQorViewPopupToolWindowForm::RefreshAfterEnable()
{
    FormBindingManager().RefreshUIs();
}

void TQorViewPopupToolWindowForm::ReloadList()
{
    if (listViewService_) listViewService_->ClearRules();
    TQorPopupToolWindowForm::ReloadList();
}
