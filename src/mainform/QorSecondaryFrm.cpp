#include "QorSecondaryFrm.h"

#include <QEvent>

#include "QorApplicationExceptions.h"
#include "QorBindingManager.h"
#include "QorSetControlColors.h"

TQorSecondaryForm::TQorSecondaryForm(QWidget* parent)
    : TQORCustomForm(parent), screenColors_(std::make_unique<TQorSetControlColors>())
{
}

TQorSecondaryForm::~TQorSecondaryForm()
{
    screenColors_.reset();
    // The screens are still there (Qt deletes the children after this body).
    if (bindingManager_) qor::CallGuarded([this] { bindingManager_->DetachUI(this); });
}

bool TQorSecondaryForm::SuppressesExitCheck(QWidget*)
{
    return false;
}

TQORBindingManager& TQorSecondaryForm::FormBindingManager()
{
    if (!bindingManager_) bindingManager_ = std::make_unique<TQORBindingManager>();
    return *bindingManager_;
}

void TQorSecondaryForm::FormStartupActionExecute()
{
    if (!bindingManager_) return;
    bindingManager_->AttachUI(this);
    bindingManager_->RefreshUIs();
    FocusFirstControl();
}

bool TQorSecondaryForm::event(QEvent* event)
{
    const bool handled = TQORCustomForm::event(event);
    // Only the first activation: Qt activates the window again after each
    // message box has closed, by which time the binder may have focused the
    // control an error names; that control keeps the focus.
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        if (bindingManager_) qor::CallGuarded([this] { FocusFirstControl(); });
    }
    return handled;
}

void TQorSecondaryForm::FocusFirstControl()
{
    ::FocusFirstControlWithin(FormCore(), nullptr);
}

void TQorSecondaryForm::FocusFirstControlWithin(QWidget* container)
{
    ::FocusFirstControlWithin(FormCore(), container);
}
