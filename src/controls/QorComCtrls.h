#pragma once
// Routines for the common controls: a tree built from level paths and the
// path of a tree node, list-view column fitting and scaling, selecting rows
// and nodes, and page-control routines. A list view is a QTreeWidget in
// report style (one level of items), the page control a QTabWidget.
#include <functional>
#include <string>
#include <string_view>

#include <QIcon>
#include <QList>

#include "StringList.h"

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Item data role that carries a node's state image number (1 or 2).
constexpr int kStateImageRole = Qt::UserRole + 101;
// Header data role that carries a list-view column's Tag (its share in
// ScaleListViewColumns).
constexpr int kColumnTagRole = Qt::UserRole + 102;

// Rebuilds the tree from sorted lines whose names are level paths split at
// any character of `delimiter`; without `includeLast` the last part names a
// leaf and adds no node. Nodes get state image 1, a node given a child 2;
// `stateImages` (the caller's icons, index = state number) are shown when
// given.
void FillTreeFromLevelNames(QTreeWidget& tree, bool includeLast, std::string_view delimiter,
                            const qor::StringList& lines, const QList<QIcon>& stateImages = {});

// The node's text preceded by each non-blank ancestor text and `separator`.
std::string NodePath(const QTreeWidgetItem* node, std::string_view separator);

// Grows or shrinks one column (the last when the index is out of range) so
// the columns fill the list's width, leaving room for a scroll bar when the
// items do not fit.
void FitListViewColumnToWidth(QTreeWidget& list, int columnIndex, bool countEqualAsFull);
// Shares the width out by the columns' tags (kColumnTagRole).
void ScaleListViewColumns(QTreeWidget& list);
int ListViewColumnTag(const QTreeWidget& list, int column);
void SetListViewColumnTag(QTreeWidget& list, int column, int tag);

// Collapses and selects every node whose text equals `text` exactly.
void SelectTreeNodeByText(QTreeWidget* tree, std::string_view text);
// Makes the row current, scrolled into view; nothing for an index out of
// range or the current row.
void SelectListViewRow(QTreeWidget& list, int index);

// Makes `sheet` the active page when `changing` (if given) allows it;
// answers whether the page changed.
bool ShowTabSheet(QTabWidget& pages, QWidget* sheet, const std::function<void(bool& allow)>& changing = {});
// Shows or hides the tabs of every page (wizards hide them).
void SetTabsVisible(QTabWidget& pages, bool visible);
