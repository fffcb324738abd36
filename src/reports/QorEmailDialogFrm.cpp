/*
 * Shows the e-mail settings of a report for editing and hands them back when the user sends.
 * SetSettings fills the controls, btnSendClick checks a copy of what they hold, and GetSettings
 * writes the result into the caller's settings after the dialog was accepted. Texts are converted
 * between the program's 8-bit strings and Qt's on the way in and out.
 */
#include "QorEmailDialogFrm.h"

#include <QMenu>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "ui_QorEmailDialogFrm.h"

namespace qor::reports {

TQorEmailDialogForm::TQorEmailDialogForm(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TQorEmailDialogForm>())
{
    ui_->setupUi(this);
    for (const std::string& name : EmailReportFormats()) ui_->lbxFormat->addItem(qor::ansiToQString(name));
    auto* menu = new QMenu(this);
    advanced_ = menu->addAction(QStringLiteral("&Advanced"));
    advanced_->setObjectName(QStringLiteral("mniAdvanced"));
    advanced_->setCheckable(true);
    // Checked before the signal is connected, so this does not touch the panel; later toggles show
    // and hide it.
    advanced_->setChecked(true);
    ui_->btnOptions->setMenu(menu);
    connect(advanced_, &QAction::toggled, ui_->pnlAdvanced, &QWidget::setVisible);
    connect(ui_->btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(536, 368);
}

TQorEmailDialogForm::~TQorEmailDialogForm() = default;

void TQorEmailDialogForm::SetSettings(const TQorReportEmailSettings& s)
{
    ui_->edtTo->setText(qor::ansiToQString(s.Recipients));
    ui_->edtCc->setText(qor::ansiToQString(s.CarbonCopy));
    ui_->edtBcc->setText(qor::ansiToQString(s.BlindCarbonCopy));
    ui_->edtFrom->setText(qor::ansiToQString(s.FromAddress));
    ui_->edtReplyTo->setText(qor::ansiToQString(s.ReplyTo));
    ui_->edtSubject->setText(qor::ansiToQString(s.Subject));
    ui_->memBody->setPlainText(qor::ansiToQString(s.Body));
    ui_->edtFileName->setText(qor::ansiToQString(s.FileName));
    ui_->ckbPreviewInClient->setChecked(s.PreviewInEmailClient);
    // The selection is cleared first, so that a format from an earlier call cannot pass for the
    // requested one.
    ui_->lbxFormat->setCurrentRow(-1);
    const auto found = ui_->lbxFormat->findItems(qor::ansiToQString(s.ReportFormat), Qt::MatchExactly);
    if (!found.isEmpty()) ui_->lbxFormat->setCurrentItem(found.first());
    if (!ui_->lbxFormat->currentItem()) {
        for (int i = 0; i < ui_->lbxFormat->count(); ++i) {
            // The match is case-sensitive; if no name holds "PDF", nothing is selected.
            if (ui_->lbxFormat->item(i)->text().contains(QStringLiteral("PDF"), Qt::CaseSensitive)) {
                ui_->lbxFormat->setCurrentRow(i);
                break;
            }
        }
    }
    if (ui_->lbxFormat->currentItem()) ui_->lbxFormat->scrollToItem(ui_->lbxFormat->currentItem());
}

void TQorEmailDialogForm::GetSettings(TQorReportEmailSettings& s) const
{
    s.Recipients = qor::qStringToAnsi(ui_->edtTo->text());
    s.CarbonCopy = qor::qStringToAnsi(ui_->edtCc->text());
    s.BlindCarbonCopy = qor::qStringToAnsi(ui_->edtBcc->text());
    s.FromAddress = qor::qStringToAnsi(ui_->edtFrom->text());
    s.ReplyTo = qor::qStringToAnsi(ui_->edtReplyTo->text());
    s.Subject = qor::qStringToAnsi(ui_->edtSubject->text());
    s.Body = qor::qStringToAnsi(ui_->memBody->toPlainText());
    s.FileName = qor::qStringToAnsi(ui_->edtFileName->text());
    s.PreviewInEmailClient = ui_->ckbPreviewInClient->isChecked();
    // Without a selected format the value already in the settings stays.
    if (ui_->lbxFormat->currentItem()) s.ReportFormat = qor::qStringToAnsi(ui_->lbxFormat->currentItem()->text());
}

// Works on fresh settings of its own, so a failed check changes nothing for the caller; the dialog
// stays open for a correction.
void TQorEmailDialogForm::btnSendClick()
{
    TQorReportEmailSettings s;
    GetSettings(s);
    const std::string error = EmailSettingsError(s);
    if (error.empty()) {
        accept();
        return;
    }
    TMsgDlgRequest request;
    request.Caption = kEmailErrorCaption;
    request.Text = error;
    request.Type = TMsgDlgType::mtError;
    request.Buttons = TMsgDlgButtons{TMsgDlgBtn::mbOK};
    DialogPresenter().ShowMessage(request);
}

// On cancel the caller's settings are untouched and the result is false.
bool ShowReportEmailDialog(TQorReportEmailSettings& settings)
{
    TQorEmailDialogForm form;
    form.SetSettings(settings);
    if (DialogPresenter().ExecModal(form) != QDialog::Accepted) return false;
    form.GetSettings(settings);
    return true;
}

}  // namespace qor::reports
