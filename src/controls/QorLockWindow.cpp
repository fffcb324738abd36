#include "QorLockWindow.h"

#include <QApplication>
#include <QWindow>

#include "QorModalBracket.h"

TQorLockWindow::TQorLockWindow() = default;

void TQorLockWindow::LockScreen()
{
    if (count_ == 0) freeze();
    ++count_;
}

void TQorLockWindow::UnlockScreen()
{
    if (count_-- == 1) thaw();
}

void TQorLockWindow::ReleaseScreenLock()
{
    count_ = 1;
    UnlockScreen();
}

void TQorLockWindow::ThawForDialog()
{
    savedCount_ = count_;
    thaw();
}

void TQorLockWindow::RefreezeAfterDialog()
{
    count_ = savedCount_;
    // Only a held lock freezes again: with no lock held no unlock would ever
    // come to thaw the windows.
    if (count_ > 0) freeze();
}

void TQorLockWindow::freeze()
{
    if (frozen_) return;
    frozen_ = true;
    frozenWindows_.clear();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The shown windows, found through their native windows: the list of
    // top-level widgets walks every widget of the program.
    for (QWindow* native : QGuiApplication::topLevelWindows()) {
        if (!native->isVisible()) continue;
        QWidget* window = QWidget::find(native->winId());
        if (!window || !window->isWindow() || !window->isVisible() || !window->updatesEnabled()) continue;
        // The window's own flag stops its painting. setUpdatesEnabled(false)
        // would also flag every widget inside it, and the thaw would then mark
        // each one for repainting: a cost that grows with the window's content.
        window->setAttribute(Qt::WA_UpdatesDisabled, true);
        frozenWindows_.append(window);
    }
}

void TQorLockWindow::thaw()
{
    if (!frozen_) return;
    frozen_ = false;
    for (const QPointer<QWidget>& window : frozenWindows_)
        if (window) window->setUpdatesEnabled(true);
    frozenWindows_.clear();
}

TQorLockWindow& ScreenLock()
{
    static TQorLockWindow* lock = [] {
        static TQorLockWindow instance;
        SetModalDialogBracket([] { instance.ThawForDialog(); }, [] { instance.RefreezeAfterDialog(); });
        return &instance;
    }();
    return *lock;
}
