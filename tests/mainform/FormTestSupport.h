#pragma once
// Helpers of the form tests: an active window, and the queued start-up of a
// form run as the event loop would.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace qortest {

inline void showActiveForm(QWidget& window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Turns the event loop once for the posted calls (a form's start-up).
inline void runPostedCalls()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace qortest
