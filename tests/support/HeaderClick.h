#pragma once
// A click on a list's column header with the mouse, as a clerk sorts a list:
// the press and release land in the middle of the column's section, on the
// header's viewport, so the header decides itself whether it answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

namespace qortest {

inline void clickHeader(QTreeView& list, int column)
{
    QHeaderView* header = list.header();
    ASSERT_TRUE(header->isVisible()) << "the list's header is not shown";
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    ASSERT_TRUE(header->viewport()->rect().contains(at)) << "column " << column << " is out of view";
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

}  // namespace qortest
