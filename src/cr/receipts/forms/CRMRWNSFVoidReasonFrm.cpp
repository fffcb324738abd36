/*
 * Runs a modal dialog that edits or displays a reason and a bank debit date. ShowVoidReasonForm
 * copies the options into the controls, waits for the answer and copies the values back on OK.
 */
#include "CRMRWNSFVoidReasonFrm.h"

#include "QORCalendarEdit.h"
#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorMemo.h"
#include "QorSetControlEditMode.h"
#include "ui_CRMRWNSFVoidReasonFrm.h"

TCRMRWNSFVoidReasonForm::TCRMRWNSFVoidReasonForm(QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::CRMRWNSFVoidReasonForm>())
{
    ui_->setupUi(this);
    ui_->memVoidReason->SetMaxLength(1024);
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    // Makes btnCancel the form's cancel button, in addition to the modal result it gives when
    // clicked.
    SetCancelButton(ui_->btnCancel);
}

TCRMRWNSFVoidReasonForm::~TCRMRWNSFVoidReasonForm() = default;

TQorMemo* TCRMRWNSFVoidReasonForm::memVoidReason() const
{
    return ui_->memVoidReason;
}

TQORCalendarEdit* TCRMRWNSFVoidReasonForm::edtBankDebitDate() const
{
    return ui_->edtBankDebitDate;
}

QPushButton* TCRMRWNSFVoidReasonForm::btnOK() const
{
    return ui_->btnOK;
}

QPushButton* TCRMRWNSFVoidReasonForm::btnCancel() const
{
    return ui_->btnCancel;
}

void TCRMRWNSFVoidReasonForm::ShowReadOnly()
{
    ModeSetter().SwitchControls(ui_->edtBankDebitDate, false);
    ModeSetter().SwitchControls(ui_->memVoidReason, false);
    ui_->btnCancel->hide();
    ui_->btnOK->setText("Close");
}

bool ShowVoidReasonForm(TFormOptions& options)
{
    TCRMRWNSFVoidReasonForm form;
    if (!options.Editable) form.ShowReadOnly();
    form.memVoidReason()->setPlainText(qor::ansiToQString(options.Reason));
    form.edtBankDebitDate()->SetDateValue(options.Date);
    // In read-only mode the button captioned "Close" is still btnOK with mrOk, so closing with it
    // also returns true and writes the displayed values back.
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    options.Reason = qor::qStringToAnsi(form.memVoidReason()->toPlainText());
    options.Date = form.edtBankDebitDate()->DateValue();
    return true;
}
