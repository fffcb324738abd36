/*
 * Gives a dialog its caption and its two closing buttons, each tied to a modal result. setupUi
 * must come first, because it creates the widgets the other calls use.
 */
#include "QorCustomDialogFrm.h"

#include "QorDialogs.h"
#include "ui_QorCustomDialogFrm.h"

TQorCustomDialogForm::TQorCustomDialogForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorCustomDialogForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->OkButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
}

TQorCustomDialogForm::~TQorCustomDialogForm() = default;

void TQorCustomDialogForm::SetSectionCaption(const QString& caption)
{
    ui_->SectionLabel->setText(caption);
}

QWidget* TQorCustomDialogForm::ClientArea() const
{
    return ui_->pnlClient;
}
