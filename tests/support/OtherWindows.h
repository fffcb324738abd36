#pragma once
// Other windows coming up over the one a test drives, as on a desktop: a
// message's box, which takes the activation while it is answered and gives
// it back, and a window the clerk switches to and back from.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "QorDialogs.h"

namespace qortest {

// While it lives, every message comes up in a window of its own over
// `window`, modal as a message box is; the answer, and the record of what
// was asked, come from the presenter it wraps (a scripted one).
class MessageOverWindow : public IQorDialogPresenter {
public:
    MessageOverWindow(IQorDialogPresenter& answers, QWidget& window)
        : answers_(answers), window_(&window), scope_(*this)
    {
    }
    TMsgDlgAnswer ShowMessage(const TMsgDlgRequest& request) override
    {
        const TMsgDlgAnswer answer = answers_.ShowMessage(request);
        QDialog box(window_);
        box.setWindowTitle(QStringLiteral("Message"));
        box.setModal(true);
        box.resize(260, 110);
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isActiveWindow(); }));
        box.hide();
        if (window_) {
            window_->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([this] { return window_->isActiveWindow(); }));
        }
        return answer;
    }
    int ExecModal(QDialog& dialog) override { return answers_.ExecModal(dialog); }

private:
    IQorDialogPresenter& answers_;
    QPointer<QWidget> window_;
    TScopedDialogPresenter scope_;
};

// The clerk switches to another window and back to `window`.
inline void SwitchToAnotherWindowAndBack(QWidget& window)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.isActiveWindow(); }));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }));
}

}  // namespace qortest
