#pragma once
// The starting-entries update after a posting into a prior fiscal year: the
// process-wide busy flag that runs one update after the other, the worker
// thread that runs the update on a connection of its own, and the logic of
// the progress window that waits for it.
//
// Threads: the worker owns its attachment and transaction and touches
// nothing else; the storage's objects stay on the GUI thread. The end of the
// worker reaches the GUI thread through a queued signal. The busy flag is
// set and cleared on the GUI thread only: it serialises the windows'
// requests, which can arrive through event processing while an update runs.
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

#include "FbAttachment.h"

// The busy flag. Waiting processes events in steps of WaitStepMs (a timer
// and an event loop, never a sleep), so the program stays responsive.
class TKysDatabaseCriticalSection {
public:
    static constexpr int WaitStepMs = 150;

    virtual ~TKysDatabaseCriticalSection() = default;
    // Waits while busy, then sets the flag.
    virtual void Acquire();
    virtual void Release();
    void EnterBusy() { Acquire(); }
    void LeaveBusy() { Release(); }
    void WaitUntilFree();
    bool Busy() const { return busy_; }

private:
    bool busy_ = false;
};

TKysDatabaseCriticalSection& KysDatabaseCriticalSection();

// Runs the update once on its own attachment to the database; an error ends
// the thread and is kept for the GUI thread.
class TKYSUpdateStartingEntriesThread : public QThread {
public:
    explicit TKYSUpdateStartingEntriesThread(fb::ConnectParams params);
    // Empty when the update succeeded; read after the thread finished.
    const std::string& ErrorText() const { return errorText_; }

protected:
    void run() override;

private:
    fb::ConnectParams params_;
    std::string errorText_;
};

// One update from the request to the closing of its window. Creating it takes
// the busy flag (waiting while another update holds it); Activate starts the
// worker once, however often the window is activated; when the worker ends,
// the GUI thread releases the flag and calls OnCompleted, where the window
// closes.
class TKYSUpdateStartingEntriesProgress : public QObject {
public:
    TKYSUpdateStartingEntriesProgress(fb::ConnectParams params, std::string headerText);
    ~TKYSUpdateStartingEntriesProgress() override;

    const std::string& HeaderText() const { return headerText_; }
    void Activate();
    bool Started() const { return worker_ != nullptr; }
    bool Completed() const { return completed_; }
    const std::string& ErrorText() const { return errorText_; }

    std::function<void()> OnCompleted;

private:
    void UpdateCompleted();

    fb::ConnectParams params_;
    std::string headerText_;
    std::unique_ptr<TKYSUpdateStartingEntriesThread> worker_;
    bool holdsBusy_ = false;
    bool completed_ = false;
    std::string errorText_;
};

// The progress window: shown modally, it calls Activate when activated and
// closes on OnCompleted; the window class installs it (null: no window, the
// caller waits in an event loop).
using TKysStartingEntriesProgressView = std::function<void(TKYSUpdateStartingEntriesProgress&)>;
void SetStartingEntriesProgressView(TKysStartingEntriesProgressView view);

// Runs one update with its progress window (see the stored-procedure module);
// returns after the window closed. A failed update is written to the log and
// shown to the user once the window has closed.
void ShowStartingEntriesProgress(const fb::ConnectParams& params, const std::string& headerText);
