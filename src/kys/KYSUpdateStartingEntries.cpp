/*
 * Runs the starting-entries update on a worker thread while the GUI thread keeps processing
 * events, one update at a time. ShowStartingEntriesProgress creates the progress object, which
 * first takes the busy flag; Activate starts the worker, and its queued finished signal brings
 * UpdateCompleted back to the GUI thread, where the error text is fetched, the flag released and
 * the waiting window or loop told to end. An error is reported only after the progress object is
 * gone.
 */
#include "KYSUpdateStartingEntries.h"

#include <QEventLoop>
#include <QTimer>
#include <exception>

#include "KYSStoredProcDM.h"
#include "QorDebug.h"
#include "QorDialogs.h"

// --- Busy flag ----------------------------------------------------------------

void TKysDatabaseCriticalSection::Acquire()
{
    if (busy_) WaitUntilFree();
    busy_ = true;
}

void TKysDatabaseCriticalSection::Release()
{
    busy_ = false;
}

void TKysDatabaseCriticalSection::WaitUntilFree()
{
    // Tested again after each step, since another waiter may have taken the flag meanwhile. A flag
    // cleared 400 ms into the wait is noticed at about 450 ms, after the third step.
    while (busy_) {
        QEventLoop wait;
        QTimer::singleShot(WaitStepMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

TKysDatabaseCriticalSection& KysDatabaseCriticalSection()
{
    static TKysDatabaseCriticalSection busy;
    return busy;
}

// --- Worker -----------------------------------------------------------------------

TKYSUpdateStartingEntriesThread::TKYSUpdateStartingEntriesThread(fb::ConnectParams params) : params_(std::move(params))
{
}

void TKYSUpdateStartingEntriesThread::run()
{
    // An exception leaving run() would end the whole program, so errors are turned into text here.
    try {
        fb::Attachment attachment;
        attachment.connect(params_);
        TKYSStoredProcDataModule::RunStartingEntriesUpdate(attachment);
        attachment.disconnect();
    } catch (const std::exception& e) {
        errorText_ = e.what();
    } catch (...) {
        errorText_ = "Unknown error";
    }
}

// --- One update with its window ------------------------------------------------

TKYSUpdateStartingEntriesProgress::TKYSUpdateStartingEntriesProgress(fb::ConnectParams params, std::string headerText)
    : params_(std::move(params)), headerText_(std::move(headerText))
{
    KysDatabaseCriticalSection().EnterBusy();
    holdsBusy_ = true;
}

TKYSUpdateStartingEntriesProgress::~TKYSUpdateStartingEntriesProgress()
{
    // A window closed before its update ended still waits for the worker,
    // which must not outlive its object.
    if (worker_ && worker_->isRunning()) worker_->wait();
    // Still held only if UpdateCompleted has not run, for instance when the window was never
    // activated.
    if (holdsBusy_) KysDatabaseCriticalSection().LeaveBusy();
}

void TKYSUpdateStartingEntriesProgress::Activate()
{
    if (worker_) return;
    worker_ = std::make_unique<TKYSUpdateStartingEntriesThread>(params_);
    // Connected before the start so that a very short update cannot finish unheard.
    connect(worker_.get(), &QThread::finished, this, &TKYSUpdateStartingEntriesProgress::UpdateCompleted,
            Qt::QueuedConnection);
    worker_->start();
}

void TKYSUpdateStartingEntriesProgress::UpdateCompleted()
{
    // The finished signal is sent shortly before the thread really ends; waiting here makes its
    // error text final and the thread object fit to be destroyed.
    worker_->wait();
    errorText_ = worker_->ErrorText();
    completed_ = true;
    // Released here and not left to the destructor: a second request may be waiting in an event
    // loop nested inside this window's, and this object could not be destroyed until that wait
    // ended. Clearing holdsBusy_ keeps the destructor from releasing a flag that the second
    // request holds by then.
    if (holdsBusy_) {
        KysDatabaseCriticalSection().LeaveBusy();
        holdsBusy_ = false;
    }
    if (OnCompleted) OnCompleted();
}

// --- Running it -------------------------------------------------------------------

namespace {

TKysStartingEntriesProgressView& startingEntriesProgressView()
{
    static TKysStartingEntriesProgressView view;
    return view;
}

}  // namespace

void SetStartingEntriesProgressView(TKysStartingEntriesProgressView view)
{
    startingEntriesProgressView() = std::move(view);
}

void ShowStartingEntriesProgress(const fb::ConnectParams& params, const std::string& headerText)
{
    std::string errorText;
    {
        TKYSUpdateStartingEntriesProgress progress(params, headerText);
        if (startingEntriesProgressView()) {
            startingEntriesProgressView()(progress);
        } else {
            QEventLoop waiting;
            progress.OnCompleted = [&waiting] { waiting.quit(); };
            progress.Activate();
            // A quit() that comes before exec() has no effect, so the loop is entered only while
            // the completion is still to come.
            if (!progress.Completed()) waiting.exec();
        }
        // Copied out because the progress object ends with this block, before the message is
        // shown.
        errorText = progress.ErrorText();
    }
    if (errorText.empty()) return;
    WriteLog("The update of the starting entries failed: " + errorText);
    ShowMsgDialog("The starting entries of the current fiscal year could not be updated.\n\n" + errorText,
                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}
