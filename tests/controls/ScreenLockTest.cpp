// The screen lock: exact nesting, recovery, and the thaw around dialogs
// shown through the presenter.
#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include "QorDialogs.h"
#include "QorLockWindow.h"
#include "QorScriptedDialogPresenter.h"

namespace {

// Shows a real top-level widget because the tests read the freeze through its updatesEnabled. The
// lock count outlives a single test, so the fixture clears it on both sides of each one.
class ScreenLockTest : public ::testing::Test {
public:
    void SetUp() override
    {
        window.resize(200, 100);
        window.show();
        ScreenLock().ReleaseScreenLock();
        // A failed assertion in SetUp keeps the test body from running, so no test starts from a
        // count other than zero.
        ASSERT_EQ(ScreenLock().LockCount(), 0);
    }
    // Runs after a failed body as well, so a lock left held there does not freeze the widgets of
    // the next test.
    void TearDown() override { ScreenLock().ReleaseScreenLock(); }
    QWidget window;
};

TEST_F(ScreenLockTest, NestedLocksFreezeOnceAndThawOnTheLastUnlock)
{
    TQorLockWindow& lock = ScreenLock();
    lock.LockScreen();
    EXPECT_FALSE(window.updatesEnabled());
    lock.LockScreen();
    // The count goes 1, 2 and back to 1 here, and the window has to stay frozen until it reaches
    // 0.
    lock.UnlockScreen();
    EXPECT_FALSE(window.updatesEnabled()) << "one unlock of two locks must keep the freeze";
    lock.UnlockScreen();
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(lock.LockCount(), 0);
}

TEST_F(ScreenLockTest, ReleaseEndsAnyNesting)
{
    TQorLockWindow& lock = ScreenLock();
    for (int i = 0; i < 3; ++i) lock.LockScreen();
    lock.ReleaseScreenLock();
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(lock.LockCount(), 0);
}

TEST_F(ScreenLockTest, AnUnlockWithoutLockMakesTheNextLockOnlyCount)
{
    TQorLockWindow& lock = ScreenLock();
    lock.UnlockScreen();
    EXPECT_EQ(lock.LockCount(), -1);
    // The count goes from -1 to 0, so this lock only makes up for the surplus unlock and freezes
    // nothing.
    lock.LockScreen();
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(lock.LockCount(), 0);
}

TEST_F(ScreenLockTest, ScopeUnlocksOnFailure)
{
    try {
        TQorScreenLockScope scope;
        EXPECT_FALSE(window.updatesEnabled());
        // The stack unwinds before the handler is entered, so the scope's destructor has already
        // unlocked when the window is checked below.
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(window.updatesEnabled());
}

TEST_F(ScreenLockTest, ThawAndRefreezeKeepTheCount)
{
    TQorLockWindow& lock = ScreenLock();
    lock.LockScreen();
    lock.LockScreen();
    // The thaw lifts the freeze but leaves the count at 2, so the two unlocks after the refreeze
    // still match the two locks.
    lock.ThawForDialog();
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(lock.LockCount(), 2);
    lock.RefreezeAfterDialog();
    EXPECT_FALSE(window.updatesEnabled());
    lock.UnlockScreen();
    lock.UnlockScreen();
    EXPECT_TRUE(window.updatesEnabled());
}

// A message or a prepared dialog shown while the screen is locked can draw,
// and the lock is back afterwards; nested dialogs do not refreeze early.
TEST_F(ScreenLockTest, DialogsThroughThePresenterAreNeverFrozen)
{
    ScreenLock().LockScreen();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // The flags start false, so a queued callback that never ran fails the expectations below.
    bool windowDrawsDuringDialog = false;
    bool windowDrawsDuringInnerDialog = false;
    bool windowDrawsAfterInner = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        windowDrawsDuringDialog = window.updatesEnabled() && dialog.updatesEnabled();
        QDialog inner;
        // Queued from inside the outer callback, so the inner dialog runs while the outer one is
        // still open. When the inner one ends the window must still draw; the freeze returns only
        // after the outer ExecModal.
        presenter.QueueDialog([&](QDialog&) { windowDrawsDuringInnerDialog = window.updatesEnabled(); });
        DialogPresenter().ExecModal(inner);
        windowDrawsAfterInner = window.updatesEnabled();
    });
    QDialog dialog;
    DialogPresenter().ExecModal(dialog);
    EXPECT_TRUE(windowDrawsDuringDialog);
    EXPECT_TRUE(windowDrawsDuringInnerDialog);
    EXPECT_TRUE(windowDrawsAfterInner);
    EXPECT_FALSE(window.updatesEnabled());
    EXPECT_EQ(ScreenLock().LockCount(), 1);

    // The answer has to be queued before the message is shown, because the message is answered
    // while ShowMsgDialog runs.
    presenter.QueueAnswer(mrOk);
    ShowMsgDialog("Saved.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    EXPECT_FALSE(window.updatesEnabled()) << "the lock comes back after a message";
    EXPECT_EQ(ScreenLock().LockCount(), 1);
    ScreenLock().UnlockScreen();
    EXPECT_TRUE(window.updatesEnabled());
}

// With no lock held a dialog must not leave the windows frozen.
TEST_F(ScreenLockTest, DialogWithoutLockLeavesWindowsDrawing)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    QDialog dialog;
    DialogPresenter().ExecModal(dialog);
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(ScreenLock().LockCount(), 0);
}

}  // namespace
