// Row cells, text comparisons and the list window's geometry.
#include <gtest/gtest.h>

#include <optional>

#include "IncListGeometry.h"
#include "IncRowText.h"

namespace {

// The first tab found makes tabs the only separator, so "a\tb;c" has "b;c" as cell 1. A trailing
// separator opens one more, empty cell, and an index past the last cell gives nullopt, which keeps
// a missing cell apart from an empty one. An empty row has no cell 0 at all.
TEST(IncRowTextTest, CellsSplitOnTabsWhenThereAreAnyElseOnSemicolons)
{
    struct Case {
        const char* row;
        int index;
        std::optional<std::string> cell;
    };
    for (const Case& c :
         {Case{"Smith;10;Main St", 1, "10"}, Case{"Smith;10;Main St", 2, "Main St"}, Case{"a\tb;c", 1, "b;c"},
          Case{"a;", 1, ""}, Case{"a;", 2, std::nullopt}, Case{"", 0, std::nullopt}, Case{"solo", 0, "solo"}}) {
        EXPECT_EQ(c.cell, qor::RowCell(c.row, c.index)) << c.row << " " << c.index;
    }
    // Setting cell 3 of a two-cell row pads it with an empty cell 2, giving "a\tb\t\tD". The
    // replace then swaps the character at offset 2, the old "b", to show that the earlier cells
    // kept their places.
    EXPECT_EQ("a\tB\t\tD", qor::SetRowCell("a\tb", 3, "D").replace(2, 1, "B"));
    EXPECT_EQ("x\ty", qor::SetRowCell("x\told", 1, "y"));
    EXPECT_EQ(3, qor::RowCellCount("a;b;"));
}

TEST(IncRowTextTest, SearchComparisonFoldsLowerCaseAccentsOnly)
{
    // The typed text comes first and needs to be only the start of the item. The third argument
    // set to true makes case count, and the fourth lets a plain letter match an accented one.
    EXPECT_TRUE(qor::MatchesSearchText("caf", "Caf\xE9", false, false));
    EXPECT_TRUE(qor::MatchesSearchText("cafe", "caf\xE9", false, true));
    EXPECT_FALSE(qor::MatchesSearchText("CAFE", "CAF\xC9", false, true)) << "upper-case accents stay";
    // The literal is split because a hex escape takes in all hex digits that follow it, and the
    // "A" of "ANA" would become part of \xD1.
    EXPECT_TRUE(qor::MatchesSearchText("ma\xF1",
                                       "MA\xD1"
                                       "ANA",
                                       false, false))
        << "case folds in code page 1252";
    EXPECT_FALSE(qor::MatchesSearchText("smi", "Smith", true, false));
    EXPECT_FALSE(qor::MatchesSearchText("", "Smith", false, false));
    EXPECT_FALSE(qor::MatchesSearchText("Smithers", "Smith", false, false));
}

TEST(IncListGeometryTest, TheListIsAsHighAsItsRowsUpToMaxRowsWithATitleRowOnTop)
{
    TIncListMetrics metrics;
    metrics.RowTextHeight = 13;
    metrics.TitleTextHeight = 15;
    TListBoxOptions options;
    const auto three = LayoutIncList(options, 3, {50}, metrics, 120, 124);
    EXPECT_EQ(3, three.RowsShown);
    EXPECT_EQ(16, three.RowHeight);
    // A row of height 16 takes 17 in the list, so three rows need 51, and 4 more make 55.
    EXPECT_EQ(3 * 17 + 4, three.Height);
    EXPECT_FALSE(three.ScrollBar);
    options.Titles = true;
    const auto titled = LayoutIncList(options, 3, {50}, metrics, 120, 124);
    // The title row adds its text height 15 plus 4, and 1 more, so the height goes from 55 to 75.
    EXPECT_EQ(three.Height + 19 + 1, titled.Height);
    options.RowLines = true;
    // Thirty rows are more than the list shows at once, so it stops at 7 and needs the scroll bar.
    // Row lines raise the row height from 16 to 17.
    const auto many = LayoutIncList(options, 30, {50}, metrics, 120, 124);
    EXPECT_EQ(7, many.RowsShown);
    EXPECT_EQ(17, many.RowHeight);
    EXPECT_TRUE(many.ScrollBar);
    EXPECT_EQ(1, LayoutIncList(TListBoxOptions{}, 0, {50}, metrics, 120, 124).RowsShown) << "one empty row";
}

TEST(IncListGeometryTest, TheWidthFollowsTheOptionAndTheLastColumnTakesTheDifference)
{
    TIncListMetrics metrics;
    metrics.Edge = 2;
    metrics.ScrollBarWidth = 16;
    TListBoxOptions options;
    // Needed: 40 + 60 + 2*2 + 1 = 105.
    auto layout = LayoutIncList(options, 2, {40, 60}, metrics, 150, 154);
    EXPECT_EQ(154, layout.Width) << "never narrower than the control";
    // The control's 154 exceeds the needed 105 by 49, and the last column takes it all: 60 becomes
    // 109.
    EXPECT_EQ(60 + 49, layout.ColumnWidths[1]);
    layout = LayoutIncList(options, 2, {140, 60}, metrics, 150, 154);
    EXPECT_EQ(205, layout.Width);
    // A width of -1 takes the first of the two control widths, 150, even though these columns need
    // 205.
    options.Width = -1;
    EXPECT_EQ(150, LayoutIncList(options, 2, {140, 60}, metrics, 150, 154).Width);
    // A positive width is used as it stands, below both control widths too. Twenty rows bring in
    // the scroll bar, whose 16 counts towards the needed width.
    options.Width = 90;
    options.ColLines = true;
    layout = LayoutIncList(options, 20, {40, 60}, metrics, 150, 154);
    // Needed: 100 + 1 line + 4 + 16 bar + 1 = 122; the last column gives 32.
    EXPECT_EQ(90, layout.Width);
    EXPECT_EQ(28, layout.ColumnWidths[1]);
}

TEST(IncListGeometryTest, ColumnWidthsInCharactersOrMeasured)
{
    TIncListMetrics metrics;
    metrics.ZeroWidth = 7;
    metrics.Overhang = 1;
    TListBoxOptions options;
    options.ColWidths = "10;;3";
    // A character counts as ZeroWidth less Overhang, 7 - 1 = 6, so "10" gives 60 + 5 = 65. The
    // blank second entry falls back to the measured 50 and gives 55. The third column has no
    // measured width and needs none, as its entry gives 3 * 6 + 5 = 23.
    EXPECT_EQ((std::vector<int>{10 * 6 + 1 + 4, 50 + 1 + 4, 3 * 6 + 1 + 4}),
              IncListColumnWidths(options, {30, 50}, 3, metrics));
    options.ColWidths.clear();
    // ColCount limits the result to one column although two were measured: 30 + 5 = 35.
    options.ColCount = 1;
    EXPECT_EQ((std::vector<int>{35}), IncListColumnWidths(options, {30, 50}, 2, metrics));
}

TEST(IncListGeometryTest, AColumnWidthThatIsNoNumberIsRefused)
{
    TListBoxOptions options;
    for (const char* bad : {"10;x", "-5", "1;2.5"}) {
        try {
            ApplyColumnWidthsText(options, bad);
            // Reached only when the bad text was accepted without an exception.
            ADD_FAILURE() << bad;
        } catch (const qor::EInvalidOperation& e) {
            EXPECT_EQ("Invalid integer value for a column width.", e.message());
        }
    }
    // "10;x" and "1;2.5" start with a valid number, yet nothing of them is stored: the text is
    // taken whole or not at all.
    EXPECT_EQ("", options.ColWidths);
    ApplyColumnWidthsText(options, "10;;4");
    EXPECT_EQ("10;;4", options.ColWidths);
}

TEST(IncListGeometryTest, TheListOpensWhereItFits)
{
    const TIncRect screen{0, 0, 800, 600};
    using H = TDropDownAlignHorizontally;
    using V = TDropDownAlignVertically;
    // Rectangles are left, top, width, height. Below means top plus height, 100 + 24 = 124; above
    // means top less list height, 300 - 120 = 180. At top 50 the list would start at -70, so it
    // opens below at 74; at top 550 it would end at 694, past 600, so it opens at 430. Right
    // alignment gives 300 + 150 - 200 = 250, but from left 10 it would give -140, so the list
    // stays at 10.
    struct Case {
        const char* name;
        TIncRect control;
        int width;
        int height;
        H h;
        V v;
        int left;
        int top;
    };
    for (const Case& c : {
             Case{"BelowLeftAligned", {100, 100, 150, 24}, 200, 120, H::daLeft, V::daBottom, 100, 124},
             Case{"TopWhenItFits", {100, 300, 150, 24}, 200, 120, H::daLeft, V::daTop, 100, 180},
             Case{"TopThatDoesNotFitOpensBelow", {100, 50, 150, 24}, 200, 120, H::daLeft, V::daTop, 100, 74},
             Case{
                 "BelowThatLeavesTheScreenOpensAbove", {100, 550, 150, 24}, 200, 120, H::daLeft, V::daBottom, 100, 430},
             Case{"RightEdgeOverflowIsRightAligned", {700, 100, 90, 24}, 200, 120, H::daLeft, V::daBottom, 590, 124},
             Case{"RightAligned", {300, 100, 150, 24}, 200, 120, H::daRight, V::daBottom, 250, 124},
             Case{"RightAlignedThatWouldLeaveTheScreen", {10, 100, 50, 24}, 200, 120, H::daRight, V::daBottom, 10, 124},
         }) {
        const TIncRect list = PlaceDropDown(c.control, c.width, c.height, screen, c.h, c.v);
        EXPECT_EQ(c.left, list.Left) << c.name;
        EXPECT_EQ(c.top, list.Top) << c.name;
    }
}

TEST(IncListGeometryTest, TopRowAndScrollSpeed)
{
    EXPECT_EQ(0, IncListTopRow(2, 7, 7, 30));
    // The chosen row lands in the middle of the seven: 15 - 3 = 12. Row 2 would give -1 and is
    // held at 0, and row 29 is held at 30 - 7 = 23.
    EXPECT_EQ(12, IncListTopRow(15, 7, 7, 30));
    EXPECT_EQ(23, IncListTopRow(29, 7, 7, 30)) << "the last page stays full";
    EXPECT_EQ(250, IncListScrollInterval(0));
    EXPECT_EQ(250, IncListScrollInterval(2));
    EXPECT_EQ(250, IncListScrollInterval(3));
    // The interval stays at 250 up to a distance of 3 and then shrinks; 10 is 7 further, and 250 -
    // 7 * 15 = 145. At 40 the same sum would be negative, so the result stops at 0.
    EXPECT_EQ(145, IncListScrollInterval(10));
    EXPECT_EQ(0, IncListScrollInterval(40));
}

}  // namespace
