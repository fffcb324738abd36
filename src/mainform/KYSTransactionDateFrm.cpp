/*
 * Runs a modal prompt for a ledger transaction date and lets OK close it only when the date passes
 * the checks. AskTransactionDate fills in the server's date and the cycle before the dialog runs,
 * CloseQuery then judges each attempt to close, and the caller reads the date back only after an
 * OK.
 */
#include "KYSTransactionDateFrm.h"

#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "QorTransactionDateRule.h"
#include "ui_KYSTransactionDateFrm.h"

TKYSTransactionDateForm::TKYSTransactionDateForm(QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::KYSTransactionDateForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->OKButton, mrOk);
    setFixedHeight(height());
}

TKYSTransactionDateForm::~TKYSTransactionDateForm() = default;

TQORCalendarEdit* TKYSTransactionDateForm::edtTransactionDate() const
{
    return ui_->edtTransactionDate;
}

bool TKYSTransactionDateForm::CloseQuery(int modalResult)
{
    // Results other than OK skip the checks, so a blank or refused date cannot keep the user in
    // the dialog.
    if (modalResult != mrOk) return true;
    if (qor::TrimmedView(ui_->edtTransactionDate->text().toStdString()).empty()) {
        ShowMsgDialog("You may not leave the G/L Transaction Date blank.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    const qor::DateTime date = ui_->edtTransactionDate->DateValue();
    if (CycleCode.empty()) return true;
    std::unique_ptr<IQorTransactionDateValidator> rule = CreateTransactionDateValidator();
    // Without a cycle or an installed rule, a date that is not blank is accepted as it is.
    if (!rule) return true;
    // InPriorYear below is read only after Validate has been given this cycle and date.
    rule->Validate(CycleCode, date);
    // Only a plain Yes confirms a prior-year date; a question closed
    // without an answer keeps the dialog open.
    return !rule->InPriorYear() ||
           ShowMsgDialog("This transaction will be recorded in a prior year, is this date correct?",
                         TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

bool AskTransactionDate(qor::DateTime& date, const std::string& cycleCode)
{
    TKYSTransactionDateForm dialog;
    dialog.edtTransactionDate()->SetDateValue(KYDao::SuiteStorage().ServerDate());
    dialog.CycleCode = cycleCode;
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    date = dialog.edtTransactionDate()->DateValue();
    return true;
}
