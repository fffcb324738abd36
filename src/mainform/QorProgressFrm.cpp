/*
 * Drives a step counter whose position and total live in the progress bar itself; only the cancel
 * flag is kept beside it. BeginSteps sets the range and takes the first step. NextStep and
 * ShowStepDetail build the label from the bar's value and maximum and pass it to showStep, which
 * paints it and lets pending events through, a Cancel click among them.
 */
#include "QorProgressFrm.h"

#include <QCoreApplication>
#include <QPushButton>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorExceptions.h"
#include "ui_QorProgressFrm.h"

TQorProgressForm::TQorProgressForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorProgressForm>())
{
    ui_->setupUi(this);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &TQorProgressForm::CancelButtonClick);
}

TQorProgressForm::~TQorProgressForm() = default;

int TQorProgressForm::Position() const
{
    return ui_->ProgressBar->value();
}

int TQorProgressForm::Max() const
{
    return ui_->ProgressBar->maximum();
}

// BeginSteps(0, 5) gives a maximum of 5 and shows "Step 1 of 5"; four more calls of NextStep reach
// step 5.
void TQorProgressForm::BeginSteps(int low, int high)
{
    ui_->ProgressBar->setRange(0, high - low);
    ui_->ProgressBar->setValue(0);
    cancelled_ = false;
    NextStep();
}

void TQorProgressForm::NextStep()
{
    ui_->ProgressBar->setValue(Position() + 1);
    showStep(QStringLiteral("Step %1 of %2").arg(Position()).arg(Max()));
}

void TQorProgressForm::ShowStepDetail(std::string_view text)
{
    QString label = QStringLiteral("Step %1 of %2").arg(Position()).arg(Max());
    if (!text.empty()) label += QStringLiteral(" (") + qor::ansiToQString(text) + QLatin1Char(')');
    showStep(label);
}

void TQorProgressForm::showStep(const QString& text)
{
    ui_->ProgressLabel->setText(text);
    ui_->ProgressLabel->repaint();
    ui_->ProgressBar->repaint();
    QCoreApplication::processEvents();
}

void TQorProgressForm::CancelButtonClick()
{
    // The silent abort ends the click; the working caller sees the flag.
    qor::CallGuarded([this] {
        cancelled_ = true;
        throw qor::EAbort("Operation aborted");
    });
}
