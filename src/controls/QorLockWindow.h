#pragma once
// The one screen lock of the process. Windows freeze drawing while they
// rebuild lists or switch views, so the user sees one repaint instead of
// many. Users nest: only the first lock freezes and only the matching last
// unlock thaws. Freezing turns off updates of the program's visible
// top-level windows; a modal dialog shown through the dialog presenter
// thaws them for as long as it is up (see QorModalBracket.h).
#include <QList>
#include <QPointer>
#include <QWidget>

class TQorLockWindow {
public:
    TQorLockWindow();

    void LockScreen();
    void UnlockScreen();
    // Ends the lock whatever the nesting (the recovery after a failure).
    void ReleaseScreenLock();
    // Around a message box shown under the lock: drawing resumes without
    // touching the count, and the saved count comes back afterwards.
    void ThawForDialog();
    void RefreezeAfterDialog();

    int LockCount() const { return count_; }
    bool Frozen() const { return frozen_; }

private:
    void freeze();
    void thaw();

    int count_ = 0;
    int savedCount_ = 0;
    bool frozen_ = false;
    QList<QPointer<QWidget>> frozenWindows_;
};

// The process's screen lock (created on first use, which also installs the
// thaw around modal dialogs).
TQorLockWindow& ScreenLock();

// Locks the screen for a scope; the unlock runs on every exit path.
class TQorScreenLockScope {
public:
    explicit TQorScreenLockScope(bool active = true) : active_(active)
    {
        if (active_) ScreenLock().LockScreen();
    }
    ~TQorScreenLockScope()
    {
        if (active_) ScreenLock().UnlockScreen();
    }
    TQorScreenLockScope(const TQorScreenLockScope&) = delete;
    TQorScreenLockScope& operator=(const TQorScreenLockScope&) = delete;

private:
    bool active_;
};
