#pragma once
// The active test window of the control tests.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace qortest {

// Shows the window and waits until it is the active one, so that focus
// moves as a user's would.
inline void showActiveWindow(QWidget& window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

}  // namespace qortest
