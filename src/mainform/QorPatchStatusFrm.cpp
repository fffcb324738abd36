/*
 * Drives the small dialog that a patch download reports to and is cancelled through. Status text
 * and transfer figures arrive through the IQorPatchStatus methods and go straight to the labels
 * and the bar, while the Cancel button only raises CancelledFlag for the download to read. Showing
 * status text also runs pending events, so a waiting click is handled then.
 */
#include "QorPatchStatusFrm.h"

#include <QApplication>
#include <QScreen>

#include "ui_QorPatchStatusFrm.h"

TQORPatchStatusForm::TQORPatchStatusForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TQORPatchStatusForm>())
{
    ui_->setupUi(this);
    setObjectName("QORPatchStatusForm");
    connect(ui_->CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

// Defined here, where the ui header is included, because unique_ptr needs the complete type to
// delete it.
TQORPatchStatusForm::~TQORPatchStatusForm() = default;

QLabel* TQORPatchStatusForm::StatusLabel() const
{
    return ui_->StatusLabel;
}

QLabel* TQORPatchStatusForm::PctDoneLabel() const
{
    return ui_->PctDoneLabel;
}

QProgressBar* TQORPatchStatusForm::DownloadProgressBar() const
{
    return ui_->DownloadProgressBar;
}

QPushButton* TQORPatchStatusForm::CancelButton() const
{
    return ui_->CancelButton;
}

void TQORPatchStatusForm::CancelButtonClick()
{
    CancelledFlag = true;
    ui_->CancelButton->setEnabled(false);
}

void TQORPatchStatusForm::ShowStatusText(const std::string& text)
{
    ui_->StatusLabel->setText(QString::fromLatin1(text.c_str()));
    QCoreApplication::processEvents();
}

void TQORPatchStatusForm::ShowTransferProgress(int percent, std::int64_t bytes, std::int64_t total)
{
    if (!ShowProgress) return;
    ui_->DownloadProgressBar->setValue(std::clamp(percent, 0, 100));
    // A total of -1 means the size is unknown: only the byte count is shown and PctDoneLabel keeps
    // its text.
    if (total == -1) {
        ui_->StatusLabel->setText(
            QString::fromStdString("Downloading patch... " + PatchStatusNumberText(bytes) + " bytes downloaded."));
    } else {
        ui_->StatusLabel->setText(QString::fromStdString("Downloading patch... " + PatchStatusNumberText(bytes) +
                                                         " of " + PatchStatusNumberText(total) + " bytes downloaded."));
        ui_->PctDoneLabel->setText(QString::fromStdString(std::to_string(percent) + " Percent done."));
    }
}

std::unique_ptr<IQorPatchStatus> TQORPatchStatusForm::CreateShown()
{
    auto form = std::make_unique<TQORPatchStatusForm>();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    return form;
}

std::string PatchStatusNumberText(std::int64_t value)
{
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    // Works from the right so the remaining positions stay valid: 1234567 gets commas at 4 and
    // then 1, while 123 starts at 0 and gets none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return negative ? "-" + digits : digits;
}
