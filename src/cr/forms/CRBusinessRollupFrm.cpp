/*
 * Connects the cash-receipts list windows to the main window's context and sets how they reload,
 * remember their row and choose the widget to show.
 */
#include "CRBusinessRollupFrm.h"

#include "CRMainWindowContext.h"
#include "QORRollout.h"
#include "QORSearch.h"
#include "QorViewService.h"

TCRBusinessRollupForm::TCRBusinessRollupForm(QWidget* parent) : TKYSViewBusinessRollupForm(parent)
{
    // Without a main window the base's Context stays as it was.
    if (IQORBusinessRollupFormContext* context = CRMainWindowContext()) Context = context;
    ReverseOnDescending = true;
}

void TCRBusinessRollupForm::ReloadObjects()
{
    if (Search()) Search()->ApplyFilter(ListFilter, "");
    if (ViewService()) ViewService()->GoFirst();
}

void TCRBusinessRollupForm::AfterRecordMove()
{
    if (ListView()) RememberRow();
}

int TCRBusinessRollupForm::ModeFromMainWindow()
{
    // Without a context the mode is 0.
    return Context ? Context->RollupMode() : 0;
}

QWidget* TCRBusinessRollupForm::ShownView()
{
    return Rollout().Collapsed() ? static_cast<QWidget*>(this) : ListForm();
}
