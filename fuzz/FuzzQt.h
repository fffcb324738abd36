#pragma once
// The Qt application of the fuzzers that lay out, measure or show widgets:
// one QApplication on the offscreen platform with the widgets library's
// hooks and the C locale, made once and kept for the process, as the test
// entry point makes it. No dialog is ever shown: a presenter answers every
// message and prepared dialog at once, as a person pressing Cancel would,
// unless a fuzzer sets another answer.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <string>

#include "QorDialogs.h"
#include "QorWidgetHooks.h"

namespace fuzzqt {

class Presenter : public IQorDialogPresenter {
public:
    int Answer = mrCancel;
    int Messages = 0;
    TMsgDlgAnswer ShowMessage(const TMsgDlgRequest&) override
    {
        ++Messages;
        return TMsgDlgAnswer{Answer, false};
    }
    int ExecModal(QDialog&) override { return mrCancel; }
};

inline Presenter& presenter()
{
    static Presenter p;
    return p;
}

inline void ensureApplication(const std::string& cacheFolder)
{
    if (QCoreApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Font caches and the like go to the fuzzer's scratch folder.
    ::setenv("XDG_CACHE_HOME", cacheFolder.c_str(), 1);
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    InstallWidgetHooks();
    SetDialogPresenter(&presenter());
    std::setlocale(LC_ALL, "C");
}

}  // namespace fuzzqt
