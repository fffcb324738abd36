/*
 * Keeps a report run's window alive from inside the run itself: stepping the bar and locking
 * Cancel also process pending events and repaint. SetRecordTotal comes first and fixes the bar's
 * range, then StepBar advances it. Cancelling only changes runState_, which the run reads through
 * RunState(), so nothing here stops the work or closes the window.
 */
#include "QorReportProgressFrm.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "QORExceptionDialogFrm.h"
#include "QorAnsi.h"
#include "QorDecorations.h"
#include "ui_QorReportProgressFrm.h"

TQorReportProgressForm::TQorReportProgressForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorReportProgressForm>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("QorReportProgressForm"));
    // Kept in front of the program's windows while the run lasts.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui_->DialogHeaderGradientLabel->SetCaption(QStringLiteral("  Journal Entries"));
    ui_->ProgressBar->setRange(0, 100);
    ui_->ProgressBar->setValue(0);
    ui_->lblCount->clear();
    ui_->lblVelnor->setText(qor::ansiToQString(ApplicationTitleWithoutMaker()));
    QFont bold = ui_->lblVelnor->font();
    bold.setBold(true);
    ui_->lblVelnor->setFont(bold);
    colors_.ApplyStandardColors(this);
    connect(ui_->CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

    runState_ = Running;
    cancelLocked_ = false;
}

TQorReportProgressForm::~TQorReportProgressForm() = default;

QLabel* TQorReportProgressForm::lblVelnor() const
{
    return ui_->lblVelnor;
}
QLabel* TQorReportProgressForm::lblRecord() const
{
    return ui_->lblRecord;
}
QLabel* TQorReportProgressForm::lblCount() const
{
    return ui_->lblCount;
}
QProgressBar* TQorReportProgressForm::ProgressBar() const
{
    return ui_->ProgressBar;
}
QPushButton* TQorReportProgressForm::CancelButton() const
{
    return ui_->CancelButton;
}

void TQorReportProgressForm::SetRecordTotal(int total)
{
    // Shown again first, because an earlier call with HiddenTotal may have hidden them.
    ui_->lblRecord->setVisible(true);
    ui_->lblCount->setVisible(true);
    recordTotal_ = total;
    if (total == HiddenTotal) {
        ui_->lblRecord->setVisible(false);
        ui_->lblCount->setVisible(false);
        recordTotal_ = 100;
    } else if (total == CalculatingTotal) {
        ui_->lblRecord->setText(QStringLiteral("Calculating number of records..."));
        ui_->lblCount->clear();
        repaintNow();
        // Zero gives the bar the range 0 to 0, which Qt draws as a busy indicator, and makes
        // StepBar leave bar and label alone.
        recordTotal_ = 0;
    } else {
        ui_->lblRecord->setText(QStringLiteral("Record:"));
    }
    // A bar without a total has nothing to fill: keep its range valid.
    ui_->ProgressBar->setRange(0, std::max(recordTotal_, 0));
    ui_->ProgressBar->setValue(0);
    StepBar();
    // StepBar was called for its label, events and repaint; going back to 0 lets the first real
    // step count from the start.
    ui_->ProgressBar->setValue(0);
}

void TQorReportProgressForm::StepBar()
{
    if (recordTotal_ > 0) {
        QProgressBar& bar = *ui_->ProgressBar;
        // Capped because QProgressBar ignores a value above its maximum: at 98 of 100 a step of 5
        // gives 100, not a bar stuck at 98.
        bar.setValue(std::min(bar.value() + stepSize_, bar.maximum()));
        ui_->lblCount->setText(QStringLiteral("%1 of %2").arg(bar.value()).arg(bar.maximum()));
    }
    // A click on Cancel is delivered inside this call, so runState_ may have changed when StepBar
    // returns.
    QCoreApplication::processEvents();
    repaintNow();
}

void TQorReportProgressForm::LockCancel(bool locked)
{
    cancelLocked_ = locked;
    ui_->CancelButton->setEnabled(!locked);
    QCoreApplication::processEvents();
    repaintNow();
}

void TQorReportProgressForm::MoveBarTo(int position)
{
    ui_->ProgressBar->setValue(position);
}

void TQorReportProgressForm::CancelButtonClick()
{
    runState_ = Cancelled;
}

// Escape and the close box count as Cancel (while it is not locked); the run
// itself closes the window.
void TQorReportProgressForm::reject()
{
    if (ui_->CancelButton->isEnabled()) CancelButtonClick();
}

void TQorReportProgressForm::repaintNow()
{
    // Counted even while the window is hidden and nothing is painted.
    ++repaints_;
    if (isVisible()) repaint();
}
