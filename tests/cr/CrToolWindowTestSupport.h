#pragma once
// What the tool-window tests do to the windows' controls: type into a field
// as a user would, and read one column of a window's list.
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace crtest {

// Replaces the field's text by typing.
inline void type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The texts of one column, top to bottom.
inline QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
    return texts;
}

}  // namespace crtest
