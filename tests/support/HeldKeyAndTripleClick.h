#pragma once
// Two gestures as the window system delivers them, which QTest's helpers
// cannot give: a key held down until the keyboard repeats it, and a triple
// click (QTest spaces its clicks apart so that they never make one).
#include <QApplication>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWindow>

namespace qortest {

// Presses the key (with its modifiers) in the window, holds it past a
// button's animated click, lets the keyboard repeat it `repeats` times as
// X11 does (a release and a press, both flagged as auto-repeats), then
// releases it and waits for an animated click it started. Stops when a key
// closed the window.
inline void holdKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int repeats = 3)
{
    const QPointer<QWindow> open(window);
    QTest::keyPress(window, key, modifiers);
    QTest::qWait(300);
    const char ascii = QTest::keyToAscii(key);
    const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    for (int i = 0; i < repeats && open; ++i) {
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, true);
        if (open) qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, true);
        QTest::qWait(30);
    }
    if (open) QTest::keyRelease(window, key, modifiers);
    QTest::qWait(300);
}

// Three clicks at `at` (window coordinates) 80 ms apart: Qt makes the second
// press a double click and delivers the third as a plain press.
inline void tripleClick(QWindow* window, QPoint at)
{
    const QPointF global = window->mapToGlobal(QPointF(at));
    int& now = QTest::lastMouseTimestamp;
    for (int i = 0; i < 3; ++i) {
        now += 40;
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, now);
        QApplication::processEvents();
        now += 40;
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, now);
        QApplication::processEvents();
    }
    // The clerk's next click is a click of its own.
    now += QTest::mouseDoubleClickInterval;
}

}  // namespace qortest
