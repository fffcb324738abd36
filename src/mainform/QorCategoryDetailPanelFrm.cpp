/*
 * Delays a panel's loading until it is first displayed, running FormShow once.
 */
#include "QorCategoryDetailPanelFrm.h"

#include "QorSetControlColors.h"

TQorCategoryDetailPanelForm::TQorCategoryDetailPanelForm(QWidget* ownerDialog)
    : TQORCustomForm(ownerDialog), ownerDialog_(ownerDialog), screenColors_(std::make_unique<TQorSetControlColors>())
{
}

TQorCategoryDetailPanelForm::~TQorCategoryDetailPanelForm() = default;

void TQorCategoryDetailPanelForm::PrintPanel(QObject*) {}

void TQorCategoryDetailPanelForm::showEvent(QShowEvent* event)
{
    TQORCustomForm::showEvent(event);
    if (shown_) return;
    // Set before FormShow runs, so a show event raised from inside it cannot start a second load.
    shown_ = true;
    FormShow();
}
