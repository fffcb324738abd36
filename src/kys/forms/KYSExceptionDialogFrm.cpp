/*
 * Applies the colours and both heights in the constructor, after the base dialog is built.
 */
#include "KYSExceptionDialogFrm.h"

#include "QorSetControlColors.h"

TKYSExceptionDialogForm::TKYSExceptionDialogForm(QWidget* parent) : TQORExceptionDialogForm(parent)
{
    FormScreenColors().ApplyStandardColors(this);
    SetNoDetailHeight(kNoDetailHeight);
    SetDetailHeight(kDetailHeight);
}
