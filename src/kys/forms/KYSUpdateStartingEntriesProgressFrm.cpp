/*
 * Runs the starting-entries update behind a modal window with a waiting bar. Showing the window
 * queues the update; its end comes back through the progress object's OnCompleted, which stops the
 * bar and ends the modal run, and until then reject and close are refused. The installed view
 * function makes one window per request and waits in a local event loop when the presenter returns
 * before the update has ended. The window only refers to the progress object, which must outlive
 * it.
 */
#include "KYSUpdateStartingEntriesProgressFrm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "KYSUpdateStartingEntries.h"
#include "QORExceptionDialogFrm.h"
#include "QorAnsi.h"
#include "QorColors.h"
#include "QorDecorations.h"
#include "QorDialogs.h"
#include "QorScreenLook.h"
#include "ui_KYSUpdateStartingEntriesProgressFrm.h"

TKYSUpdateStartingEntriesProgressForm::TKYSUpdateStartingEntriesProgressForm(
    TKYSUpdateStartingEntriesProgress& progress, QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::KYSUpdateStartingEntriesProgressForm>()), progress_(progress)
{
    ui_->setupUi(this);
    ui_->DialogHeaderGradientLabel->SetCaption(QStringLiteral("  Journal Entries"));
    ui_->lblVelnor->setText(qor::ansiToQString(ApplicationTitleWithoutMaker()));
    QFont bold = ui_->lblVelnor->font();
    bold.setBold(true);
    ui_->lblVelnor->setFont(bold);
    colors_.ApplyStandardColors(this);
    progress_.OnCompleted = [this] { UpdateCompleted(); };
}

TKYSUpdateStartingEntriesProgressForm::~TKYSUpdateStartingEntriesProgressForm()
{
    // The handler captures this window, or in the fallback below a local event loop, and the
    // progress object outlives both.
    progress_.OnCompleted = nullptr;
}

void TKYSUpdateStartingEntriesProgressForm::SetHeaderCaption(const QString& caption)
{
    ui_->DialogHeaderGradientLabel->SetCaption(caption);
}

QString TKYSUpdateStartingEntriesProgressForm::HeaderCaption() const
{
    return ui_->DialogHeaderGradientLabel->Caption();
}

TJvWaitingGradient* TKYSUpdateStartingEntriesProgressForm::WaitingGradient() const
{
    return ui_->WaitingGradient;
}

void TKYSUpdateStartingEntriesProgressForm::showEvent(QShowEvent* event)
{
    TKYSSecondaryForm::showEvent(event);
    if (IsLowColorDisplay()) {
        ui_->WaitingGradient->SetStartColor(ColorFromName("clNavy"));
        ui_->WaitingGradient->SetColor(ColorFromName("clBtnFace"));
    }
    ui_->WaitingGradient->SetActive(true);
    // The update starts once the window is up; starting it again is a no-op.
    QTimer::singleShot(0, this, [this] { progress_.Activate(); });
}

void TKYSUpdateStartingEntriesProgressForm::resizeEvent(QResizeEvent* event)
{
    TKYSSecondaryForm::resizeEvent(event);
    ui_->WaitingGradient->setFixedWidth(ui_->DialogHeaderPanel->width());
}

// The window stays until the update has ended: the caller goes on only after
// the starting entries are right.
void TKYSUpdateStartingEntriesProgressForm::reject()
{
    if (progress_.Completed()) TKYSSecondaryForm::reject();
}

void TKYSUpdateStartingEntriesProgressForm::closeEvent(QCloseEvent* event)
{
    // Closing the window keeps to the same rule as reject().
    if (!progress_.Completed()) {
        event->ignore();
        return;
    }
    ui_->WaitingGradient->SetActive(false);
    TKYSSecondaryForm::closeEvent(event);
}

void TKYSUpdateStartingEntriesProgressForm::UpdateCompleted()
{
    ui_->WaitingGradient->SetActive(false);
    done(mrOk);
}

void InstallStartingEntriesProgressWindow()
{
    SetStartingEntriesProgressView([](TKYSUpdateStartingEntriesProgress& progress) {
        TKYSUpdateStartingEntriesProgressForm form(progress);
        if (!progress.HeaderText().empty()) form.SetHeaderCaption(qor::ansiToQString(progress.HeaderText()));
        QCoreApplication::processEvents();
        DialogPresenter().ExecModal(form);
        // A presenter that did not keep the window up (no screen) still
        // returns only after the update.
        if (progress.Completed()) return;
        QEventLoop waiting;
        // Replaces the window's handler, which would end a modal run that is already over. The
        // loop is destroyed before the form, whose destructor then clears this handler.
        progress.OnCompleted = [&waiting] { waiting.quit(); };
        progress.Activate();
        // Activate may finish the update before it returns; quit() would then have come before
        // exec(), and the loop would never end.
        if (!progress.Completed()) waiting.exec();
    });
}
