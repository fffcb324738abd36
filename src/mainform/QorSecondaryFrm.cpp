#include "QorSecondaryFrm.h"

TQorSecondaryForm::TQorSecondaryForm(QWidget* parent) : TQORCustomForm(parent) {}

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
