// Common-control routines: trees from level paths, node paths, list-view
// column fitting and scaling, row and node selection, page routines.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <string>

#include "QorComCtrls.h"

namespace {

// Runs the tree, list view and tab routines on real Qt widgets and compares the resulting texts,
// widths, selection or current page. This helper flattens a tree into one indented string per
// node, so a whole shape and its state numbers are compared at once. The list tests share a
// fixture whose list is 400 pixels wide with three columns, and the expected widths are worked out
// from that size. The remaining tests build their own widgets, among them the one that follows
// painting through a stopped and restarted window.
QStringList comCtrlsTestTree(const QTreeWidget& tree)
{
    // "text(state)" per node in tree order, indented by level.
    QStringList out;
    // The iterator wants a non-const tree; the cast is only for that, nothing is written through
    // it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        int level = 0;
        // A top-level node has no parent and stays at level 0, so its text gets no indent.
        for (auto* p = (*it)->parent(); p; p = p->parent()) ++level;
        out << QString(level * 2, ' ') + (*it)->text(0) + "(" + (*it)->data(0, kStateImageRole).toString() + ")";
    }
    return out;
}

TEST(ComCtrlsTest, TreeFromLevelNamesSharesLeadingLevels)
{
    struct Case {
        const char* name;
        qor::StringList lines;
        bool includeLast;
        QStringList expected;
    };
    // In the expected rows the nodes of the deepest level show state 1 and shallower ones 2, with
    // or without children: in the last case c is 1, while b, which has a child, and d, which has
    // none, are both 2.
    const Case cases[] = {
        {"leaves dropped", {"a/b/x=1", "a/b/y=2", "a/c/z=3"}, false, {"a(2)", "  b(1)", "  c(1)"}},
        {"line without = adds nothing", {"a/b/x", "q/r=1"}, false, {"q(1)"}},
        {"with last part", {"a/b=1", "a/c=2", "d=3"}, true, {"a(2)", "  b(1)", "  c(1)", "d(2)"}},
        {"deeper then back up", {"a/b/c/x=1", "a/d/x=2"}, false, {"a(2)", "  b(2)", "    c(1)", "  d(2)"}},
    };
    for (const Case& c : cases) {
        QTreeWidget tree;
        // No expected list contains "old", so a fill that added to the tree instead of replacing
        // its content would fail every case.
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList("old")));
        FillTreeFromLevelNames(tree, c.includeLast, "/", c.lines);
        EXPECT_EQ(comCtrlsTestTree(tree), c.expected) << c.name;
    }
}

TEST(ComCtrlsTest, StateImagesComeFromTheCallersIcons)
{
    QTreeWidget tree;
    QPixmap one(16, 16), two(16, 16);
    one.fill(Qt::red);
    two.fill(Qt::blue);
    // The state number is the index into the icon list: a has state 2 and gets the blue icon, b
    // has state 1 and gets the red one. Index 0 is an empty icon that neither node uses.
    FillTreeFromLevelNames(tree, true, "/", {"a/b=1"}, {QIcon(), QIcon(one), QIcon(two)});
    EXPECT_EQ(tree.topLevelItem(0)->icon(0).pixmap(16).toImage().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->icon(0).pixmap(16).toImage().pixelColor(1, 1), QColor(Qt::red));
}

TEST(ComCtrlsTest, NodePathSkipsBlankAncestors)
{
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList("Funds"));
    // A node of blanks only must add neither a part nor a second separator, and the trailing blank
    // of "General " is trimmed, which gives "Funds\General".
    auto* blank = new QTreeWidgetItem(root, QStringList("  "));
    auto* leaf = new QTreeWidgetItem(blank, QStringList("General "));
    EXPECT_EQ(NodePath(leaf, "\\"), "Funds\\General");
    EXPECT_EQ(NodePath(root, "\\"), "Funds");
    EXPECT_EQ(NodePath(nullptr, "\\"), "");
}

// A shown list of fixed size with three 50-pixel columns. The tests call fill() before
// rowsVisible(), and set the widths back by hand between two fits because a fit changes them.
class ComCtrlsListTest : public ::testing::Test {
public:
    void SetUp() override
    {
        list.setColumnCount(3);
        list.setRootIsDecorated(false);
        list.resize(400, 200);
        list.show();
        for (int c = 0; c < 3; ++c) list.setColumnWidth(c, 50);
    }
    // Needs at least one row, since the size hint of a missing row is -1. The integer division
    // counts only rows that fit completely.
    int rowsVisible() { return list.viewport()->height() / list.sizeHintForRow(0); }
    void fill(int n)
    {
        list.clear();
        for (int i = 0; i < n; ++i)
            list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i), "b", "c"}));
    }
    int sum()
    {
        int s = 0;
        for (int c = 0; c < 3; ++c) s += list.columnWidth(c);
        return s;
    }
    QTreeWidget list;
};

TEST_F(ComCtrlsListTest, FittingLeavesRoomForTheScrollBarOnlyWhenTheItemsDoNotFit)
{
    fill(1);
    const int visible = rowsVisible();
    // With more than two rows visible, the two rows filled next are sure to fit with room to
    // spare.
    ASSERT_GT(visible, 2);
    fill(2);
    FitListViewColumnToWidth(list, 7, false);  // out of range: the last column
    // The last column takes what the others leave: 396 - 50 - 50 = 296.
    EXPECT_EQ(sum(), 400 - 4);
    EXPECT_EQ(list.columnWidth(0), 50);

    fill(visible);
    for (int c = 0; c < 3; ++c) list.setColumnWidth(c, 50);
    FitListViewColumnToWidth(list, 1, false);
    EXPECT_EQ(sum(), 400 - 4) << "exactly full does not scroll";
    for (int c = 0; c < 3; ++c) list.setColumnWidth(c, 50);
    FitListViewColumnToWidth(list, 1, true);
    // The flag takes another 17 pixels for the scroll bar, so column 1 ends at 379 - 50 - 50 = 279
    // instead of 296.
    EXPECT_EQ(sum(), 400 - 21) << "exactly full counts as scrolling when asked";

    // Squeezed out by a wide neighbour, a column keeps room for its caption
    // (the list scrolls): never below that, nor below one pixel.
    list.header()->setMinimumSectionSize(1);
    // A neighbour of 1000 pixels leaves less than nothing of the 379, so the lower limit decides
    // the width.
    list.setColumnWidth(0, 1000);
    FitListViewColumnToWidth(list, 1, true);
    EXPECT_EQ(list.columnWidth(1), std::max(1, list.header()->sectionSizeHint(1))) << "never below its caption";
}

TEST_F(ComCtrlsListTest, ScalingSharesTheWidthByTags)
{
    fill(1);
    SetListViewColumnTag(list, 0, 1);
    SetListViewColumnTag(list, 1, 1);
    SetListViewColumnTag(list, 2, 2);
    // The tags add up to 4, so one share of 400 is 100 pixels: 100, 100 and 200, the last less 4.
    ScaleListViewColumns(list);
    EXPECT_EQ(list.columnWidth(0), 100);
    EXPECT_EQ(list.columnWidth(1), 100);
    EXPECT_EQ(list.columnWidth(2), 200 - 4) << "the last column absorbs the border allowance";

    // With every tag 0 there are no shares to give out. Columns 1 and 2 stand at 100 and 196,
    // which leaves 100 of the 396 for column 0.
    for (int c = 0; c < 3; ++c) SetListViewColumnTag(list, c, 0);
    ScaleListViewColumns(list);
    EXPECT_EQ(list.columnWidth(0), 400 - 4 - 100 - 196);
}

TEST_F(ComCtrlsListTest, SelectingRowsAndNodes)
{
    fill(50);
    SelectListViewRow(list, 40);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(40));
    EXPECT_FALSE(list.visualItemRect(list.topLevelItem(40)).isEmpty());
    // The rows run from 0 to 49, so 50 and -1 are both just outside and must leave row 40 current.
    SelectListViewRow(list, 50);
    SelectListViewRow(list, -1);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(40));

    QTreeWidget tree;
    // Multiple selection lets both nodes named "x" be selected together; in single selection the
    // second would replace the first.
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    FillTreeFromLevelNames(tree, true, "/", {"a/x=1", "b/x=1", "b/y=2"});
    tree.expandAll();
    SelectTreeNodeByText(&tree, "x");
    EXPECT_TRUE(tree.topLevelItem(0)->child(0)->isSelected());
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1)->child(0)) << "the last match in tree order ends current";
    EXPECT_FALSE(tree.topLevelItem(1)->child(1)->isSelected());
    SelectTreeNodeByText(nullptr, "x");
}

// Both routines stop the list's painting while they work. A window that
// paints nothing at the moment (it refills itself) stops every widget inside
// it only for as long as it does: the list paints again with its window, and
// a list its own code stopped stays stopped.
TEST(ComCtrlsTest, ListsPaintAgainWithTheirWindowAfterAFillOrAScale)
{
    struct Case {
        const char* what;
        std::function<QWidget*(QTreeWidget&)> run;  // the widget the routine stops
    };
    const Case cases[] = {
        {"tree filled",
         [](QTreeWidget& tree) -> QWidget* {
             FillTreeFromLevelNames(tree, true, "/", {"a/x=1", "b/y=2"});
             return &tree;
         }},
        {"columns scaled",
         [](QTreeWidget& list) -> QWidget* {
             SetListViewColumnTag(list, 0, 1);
             ScaleListViewColumns(list);
             // Scaling stops the header, not the list, so the header is the widget whose painting
             // is checked.
             return list.header();
         }},
    };
    for (const Case& c : cases) {
        for (const bool stoppedByItsCode : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (stoppedByItsCode ? ", stopped by its own code" : ""));
            QWidget window;
            auto* list = new QTreeWidget(&window);
            // This first run only finds out which widget the routine stops, so that the test can
            // stop the same one explicitly.
            QWidget* stopped = stoppedByItsCode ? c.run(*list) : nullptr;
            if (stopped) stopped->setUpdatesEnabled(false);
            // The window is stopped before the routine runs, so the widget already reports its
            // updates as off. A routine that took that for the widget's own state and set it again
            // would leave it stopped after the window resumes.
            window.setUpdatesEnabled(false);
            QWidget* painted = c.run(*list);
            window.setUpdatesEnabled(true);
            EXPECT_EQ(painted->updatesEnabled(), !stoppedByItsCode);
        }
    }
}

TEST(ComCtrlsTest, ShowTabSheetAsksTheChangingHook)
{
    QTabWidget pages;
    auto* first = new QWidget;
    auto* second = new QWidget;
    pages.addTab(first, "One");
    pages.addTab(second, "Two");
    int changes = 0;
    // Connected after both pages are in, because adding the first page to an empty tab widget
    // already emits currentChanged.
    QObject::connect(&pages, &QTabWidget::currentChanged, [&] { ++changes; });
    EXPECT_FALSE(ShowTabSheet(pages, second, [](bool& allow) { allow = false; }));
    EXPECT_EQ(pages.currentWidget(), first);
    EXPECT_TRUE(ShowTabSheet(pages, second));
    EXPECT_EQ(pages.currentWidget(), second);
    // One change in total: the refused call must not have switched there and back.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ShowTabSheet(pages, second)) << "already active";

    // A child of a hidden window is never visible, so the tab bar checks mean something only once
    // the pages are shown.
    pages.show();
    SetTabsVisible(pages, false);
    EXPECT_FALSE(pages.tabBar()->isVisible());
    SetTabsVisible(pages, true);
    EXPECT_TRUE(pages.tabBar()->isVisible());
}

}  // namespace
