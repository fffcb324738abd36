/*
 * Asks a yes or no question together with a choice of bank account, and hands the chosen account
 * code back to the caller. AskEndorsementBankAccount drives it: it fills the form, runs it modally
 * and reads the combo box only after a Yes. CloseQuery stands between the two, refusing a Yes
 * without an account.
 */
#include "CRRptCheckEndorsementAskFrm.h"

#include <QComboBox>
#include <QStyle>

#include "KYDao.h"
#include "QorAnsi.h"
#include "KYDao_Models.h"
#include "QorDialogs.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRRptCheckEndorsementAskFrm.h"

TCRRptCheckEndorsementAskForm::TCRRptCheckEndorsementAskForm(QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::CRRptCheckEndorsementAskForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->btnYes, mrYes);
    SetButtonModalResult(ui_->btnNo, mrNo);
}

TCRRptCheckEndorsementAskForm::~TCRRptCheckEndorsementAskForm() = default;

// The list is emptied first, so a repeated call does not double the entries. Each entry shows the
// account code and carries the bank id as text in its item data.
void TCRRptCheckEndorsementAskForm::LoadChoices(const std::string& question, TCrReceiptBanks& banks)
{
    ui_->lblWarning->setText(qor::ansiToQString(question));
    ui_->cbBankAccountToPrint->clear();
    for (int i = 0; i < banks.Count(); ++i) {
        const TCustomCrReceiptBank* row = banks.ModelAt(i);
        ui_->cbBankAccountToPrint->addItem(qor::ansiToQString(row->BankAccountCode()),
                                           QString::number(static_cast<qlonglong>(row->BankId())));
    }
    ui_->imgWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
}

// Only a Yes needs an account, and one made of blanks counts as missing; a No goes straight to the
// base class's check.
bool TCRRptCheckEndorsementAskForm::CloseQuery(int modalResult)
{
    if (modalResult == mrYes && qor::Trimmed(qor::qStringToAnsi(ui_->cbBankAccountToPrint->currentText())).empty()) {
        ShowMsgDialog(kCrEndorseNeedAccount, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    return TKYSSecondaryForm::CloseQuery(modalResult);
}

QLabel* TCRRptCheckEndorsementAskForm::imgWarning() const
{
    return ui_->imgWarning;
}

QLabel* TCRRptCheckEndorsementAskForm::lblWarning() const
{
    return ui_->lblWarning;
}

QComboBox* TCRRptCheckEndorsementAskForm::cbBankAccountToPrint() const
{
    return ui_->cbBankAccountToPrint;
}

QPushButton* TCRRptCheckEndorsementAskForm::btnYes() const
{
    return ui_->btnYes;
}

QPushButton* TCRRptCheckEndorsementAskForm::btnNo() const
{
    return ui_->btnNo;
}

bool AskEndorsementBankAccount(const std::string& question, TCrReceiptBanks& banks, std::string& bankAccountCode)
{
    TCRRptCheckEndorsementAskForm form;
    form.LoadChoices(question, banks);
    // Any answer but Yes returns false and leaves bankAccountCode untouched, so the caller must
    // test the result before using it.
    if (DialogPresenter().ExecModal(form) != mrYes) return false;
    bankAccountCode = qor::qStringToAnsi(form.cbBankAccountToPrint()->currentText());
    return true;
}
