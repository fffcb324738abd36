/*
 * Helpers for trees, report-style lists and tab pages built on Qt widgets. FillTreeFromLevelNames
 * turns sorted path lines into nodes, and NodePath goes the other way. ScaleListViewColumns shares
 * the width out by the tags kept in the header and then relies on FitListViewColumnToWidth to
 * settle the remainder. The selection and page routines leave the widget alone when the target is
 * missing or, for rows and pages, already current.
 */
#include "QorComCtrls.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "QorAnsi.h"
#include "QorLockWindow.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWindows.h"

namespace {

// Stops a widget's painting for a scope, then gives back what its own code
// had set. updatesEnabled() is no guide to that: while the window paints
// nothing it answers false for every widget inside, and setting that back
// would leave the widget unpainted for good once the window paints again.
class ComCtrlsPaintPause {
public:
    // The attribute is read before the body runs, because setUpdatesEnabled(false) sets it. A
    // pause inside another thus finds it set and leaves painting stopped when it ends.
    explicit ComCtrlsPaintPause(QWidget& widget)
        : widget_(widget), stoppedBefore_(widget.testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        widget_.setUpdatesEnabled(false);
    }
    ~ComCtrlsPaintPause() { widget_.setUpdatesEnabled(!stoppedBefore_); }
    ComCtrlsPaintPause(const ComCtrlsPaintPause&) = delete;
    ComCtrlsPaintPause& operator=(const ComCtrlsPaintPause&) = delete;

private:
    QWidget& widget_;
    bool stoppedBefore_;
};

void comCtrlsSetState(QTreeWidgetItem* node, int state, const QList<QIcon>& images)
{
    node->setData(0, kStateImageRole, state);
    // The role already holds the state even when the list has no icon at that index.
    if (state < images.size()) node->setIcon(0, images[state]);
}

}  // namespace

// Each line is compared with the path kept from the line before, and only the levels that differ
// get nodes. With "/" and includeLast, "a/b=1" adds a and b; "a/c=2" keeps a and adds c under it.
// Unsorted lines could build the same parent twice.
void FillTreeFromLevelNames(QTreeWidget& tree, bool includeLast, std::string_view delimiter,
                            const qor::StringList& lines, const QList<QIcon>& stateImages)
{
    const ComCtrlsPaintPause pause(tree);
    tree.clear();
    std::vector<std::string> keptPath;
    std::vector<QTreeWidgetItem*> nodeAt;  // the node of each level of the kept path
    int lastLevel = -1;                    // level of the node added last
    for (int l = 0; l < lines.count(); ++l) {
        const std::string& line = lines[l];
        const size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
        qor::StringList parts;
        SplitList(name, delimiter, parts);
        if (!includeLast && parts.count() > 0) parts.remove(parts.count() - 1);
        if (parts.empty()) continue;
        size_t j = 0;
        while (j < keptPath.size() && j < static_cast<size_t>(parts.count()) && keptPath[j] == parts[int(j)]) ++j;
        // Both vectors are cut to the shared levels and grow together below, so nodeAt[level - 1]
        // is the parent of the next node.
        keptPath.resize(j);
        nodeAt.resize(j);
        for (size_t level = j; level < static_cast<size_t>(parts.count()); ++level) {
            const QString text = qor::ansiToQString(parts[int(level)]);
            QTreeWidgetItem* node;
            if (level == 0) {
                node = new QTreeWidgetItem(&tree, QStringList(text));
            } else {
                QTreeWidgetItem* parent = nodeAt[level - 1];
                node = new QTreeWidgetItem(parent, QStringList(text));
                comCtrlsSetState(parent, 2, stateImages);
            }
            // A node added after climbing back up carries image 2 itself.
            comCtrlsSetState(node, static_cast<int>(level) < lastLevel ? 2 : 1, stateImages);
            lastLevel = static_cast<int>(level);
            keptPath.push_back(parts[int(level)]);
            nodeAt.push_back(node);
        }
    }
}

std::string NodePath(const QTreeWidgetItem* node, std::string_view separator)
{
    if (!node) return {};
    std::string path = qor::qStringToAnsi(node->text(0));
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent()) {
        const std::string text = qor::qStringToAnsi(up->text(0));
        // A blank ancestor is left out together with its separator.
        if (!qor::TrimmedView(text).empty()) path = text + std::string(separator) + path;
    }
    return std::string(qor::TrimmedView(path));
}

void FitListViewColumnToWidth(QTreeWidget& list, int columnIndex, bool countEqualAsFull)
{
    const int columns = list.columnCount();
    if (columns == 0) return;
    const int target = columnIndex >= 0 && columnIndex < columns ? columnIndex : columns - 1;
    TQorScreenLockScope lock;
    // The widths are managed here; a stretching last section would undo them.
    list.header()->setStretchLastSection(false);
    // An empty list has no row to measure, so a height of 17 is used.
    const int rowHeight = std::max(1, list.sizeHintForRow(0) > 0 ? list.sizeHintForRow(0) : 17);
    const int visibleRows = list.viewport()->height() / rowHeight;
    const int items = list.topLevelItemCount();
    // With a viewport 170 high and rows of 17, ten rows fit; ten items then count as scrolling
    // only with countEqualAsFull.
    const bool scrolls = countEqualAsFull ? items >= visibleRows : items > visibleRows;
    int sum = 0;
    for (int c = 0; c < columns; ++c) sum += list.columnWidth(c);
    // At width 300 with columns totalling 250 and no scrolling, 300 - 250 - 4 leaves 46 to add; a
    // negative result shrinks the column.
    int free = list.width() - sum - (scrolls ? 21 : 4);
    if (ThemesActive()) --free;
    // A list too narrow for its columns scrolls rather than cut the caption.
    list.setColumnWidth(target, std::max({1, list.columnWidth(target) + free, list.header()->sectionSizeHint(target)}));
}

int ListViewColumnTag(const QTreeWidget& list, int column)
{
    return list.headerItem()->data(column, kColumnTagRole).toInt();
}

void SetListViewColumnTag(QTreeWidget& list, int column, int tag)
{
    list.headerItem()->setData(column, kColumnTagRole, tag);
}

// With tags 1, 1 and 2 a list 400 wide gives 100, 100 and 200 before the last column is fitted.
// When the tags add up to 0 there are no shares to work out, and the first column takes the spare
// width.
void ScaleListViewColumns(QTreeWidget& list)
{
    const int columns = list.columnCount();
    int total = 0;
    for (int c = 0; c < columns; ++c) total += ListViewColumnTag(list, c);
    if (total == 0) {
        FitListViewColumnToWidth(list, 0, false);
        return;
    }
    const ComCtrlsPaintPause pause(*list.header());
    // A share never cuts a column's caption.
    for (int c = 0; c < columns; ++c)
        list.setColumnWidth(
            c, std::max(static_cast<int>(static_cast<long long>(list.width()) * ListViewColumnTag(list, c) / total),
                        list.header()->sectionSizeHint(c)));
    // Whole-number division and the caption minimums leave the sum off the list's width; the last
    // column absorbs the difference.
    FitListViewColumnToWidth(list, columns - 1, false);
}

void SelectTreeNodeByText(QTreeWidget* tree, std::string_view text)
{
    if (!tree) return;
    const QString wanted = qor::ansiToQString(text);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) != wanted) continue;
        (*it)->setExpanded(false);
        // With several matches the last one in tree order ends up current.
        tree->setCurrentItem(*it);
        (*it)->setSelected(true);
    }
}

void SelectListViewRow(QTreeWidget& list, int index)
{
    if (index < 0 || index >= list.topLevelItemCount()) return;
    QTreeWidgetItem* item = list.topLevelItem(index);
    // Leaving here means a current row that was scrolled out of view stays there.
    if (item == list.currentItem()) return;
    list.setCurrentItem(item);
    list.scrollToItem(item, QAbstractItemView::EnsureVisible);
}

bool ShowTabSheet(QTabWidget& pages, QWidget* sheet, const std::function<void(bool& allow)>& changing)
{
    const int index = pages.indexOf(sheet);
    if (index < 0 || pages.currentIndex() == index) return false;
    // Starts as true, so a callback that never touches it permits the change.
    bool allow = true;
    if (changing) changing(allow);
    if (!allow) return false;
    pages.setCurrentIndex(index);  // currentChanged is the page control's change notice
    return true;
}

void SetTabsVisible(QTabWidget& pages, bool visible)
{
    pages.tabBar()->setVisible(visible);
}
