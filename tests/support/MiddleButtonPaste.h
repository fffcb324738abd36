#pragma once
// The X selection pasted with the middle button into a line edit, as a Linux
// desktop pastes it. Where the platform keeps no selection (the offscreen
// tests) the edit's own insertion stands in: the middle button's release
// inserts the selection with it, at the caret the press placed.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace qortest {

inline void MiddleButtonPaste(QLineEdit& edit, const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(&edit, Qt::MiddleButton, {}, QPoint(4, edit.height() / 2));
        return;
    }
    edit.deselect();
    edit.insert(text);
}

}  // namespace qortest
