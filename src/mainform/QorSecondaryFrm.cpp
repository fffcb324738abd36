#include "QorSecondaryFrm.h"

#include "QorSetControlColors.h"

TQorSecondaryForm::TQorSecondaryForm(QWidget* parent)
    : TQORCustomForm(parent), screenColors_(std::make_unique<TQorSetControlColors>())
{
}

TQorSecondaryForm::~TQorSecondaryForm() = default;

bool TQorSecondaryForm::SuppressesExitCheck(QWidget*)
{
    return false;
}

void TQorSecondaryForm::FocusFirstControl()
{
    ::FocusFirstControlWithin(FormCore(), nullptr);
}

void TQorSecondaryForm::FocusFirstControlWithin(QWidget* container)
{
    ::FocusFirstControlWithin(FormCore(), container);
}
