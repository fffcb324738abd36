#pragma once
// Typing as the clerk does, with the keys: over what a box holds, and into
// a grid's cell, where the first key opens the cell's editor and goes into
// it, the rest follow and Tab leaves it; with nothing to type, F2 opens the
// editor and Tab leaves it untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "QorGridView.h"

namespace crtest {

// The text typed over the box's own, then Tab.
inline void TypeOver(QLineEdit& box, const char* text)
{
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(text));
    QTest::keyClick(&box, Qt::Key_Tab);
    QApplication::processEvents();
}

// The cell's editor opened by the key (F2 for none); null when none opened.
inline QLineEdit* OpenGridCell(TQorGridView& grid, int row, int column, const QString& firstKey)
{
    QTableView& table = *grid.TableView();
    table.setFocus();
    grid.SetFocusedCell(row, column);
    QApplication::processEvents();
    if (firstKey.isEmpty())
        QTest::keyClick(&table, Qt::Key_F2);
    else
        QTest::keyClicks(&table, firstKey);
    QApplication::processEvents();
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

inline void TypeIntoGridCell(TQorGridView& grid, int row, int column, const char* text)
{
    const QString typed = QString::fromLatin1(text);
    QLineEdit* editor = OpenGridCell(grid, row, column, typed.left(1));
    ASSERT_TRUE(editor) << "the cell's editor is open";
    QTest::keyClicks(editor, typed.mid(1));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
}

}  // namespace crtest
