#pragma once
// Helpers of the form tests: the active test window of the control tests,
// the queued start-up of a form run as the event loop would, option files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <string>

#include "../controls/ControlTestSupport.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace qortest {

// Turns the event loop once for the posted calls (a form's start-up).
inline void runPostedCalls()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A user option file (and an application option file) of their own for
// the test's life; the ones open before come back afterwards.
class ScopedFormOptionFiles {
public:
    ScopedFormOptionFiles()
    {
        OpenUserOptions(dir_.file("user.ini"));
        OpenAppOptions(dir_.file("app.ini"));
    }
    ~ScopedFormOptionFiles()
    {
        CloseUserOptions();
        CloseAppOptions();
        if (!savedUser_.empty()) OpenUserOptions(savedUser_);
        if (!savedApp_.empty()) OpenAppOptions(savedApp_);
    }
    ScopedFormOptionFiles(const ScopedFormOptionFiles&) = delete;
    ScopedFormOptionFiles& operator=(const ScopedFormOptionFiles&) = delete;

private:
    std::string savedUser_ = UserOptions() ? UserOptions()->FileName() : std::string();
    std::string savedApp_ = AppOptions() ? AppOptions()->FileName() : std::string();
    TempDir dir_;
};

}  // namespace qortest
