/*
 * Works out where and how large a combo's drop-down list is, from plain numbers and without
 * touching a widget. The expected path is ApplyColumnWidthsText when the option is set, then
 * IncListColumnWidths for the pixel widths, whose result goes into LayoutIncList for the total
 * size, which in turn feeds PlaceDropDown. IncListTopRow and IncListScrollInterval serve the open
 * list. Nothing is kept between calls.
 */
#include "IncListGeometry.h"

#include <algorithm>
#include <numeric>

#include "IncRowText.h"
#include "QorStrUtils.h"

namespace {

constexpr const char* kIncListInvalidColumnWidth = "Invalid integer value for a column width.";

// Cell widths of a ColWidths text: -1 for an empty cell.
std::vector<int> incListParseColumnWidths(const std::string& text)
{
    std::vector<int> widths;
    const int cells = qor::RowCellCount(text);
    for (int i = 0; i < cells; ++i) {
        const std::string cell = *qor::RowCell(text, i);
        if (cell.empty()) {
            widths.push_back(-1);
            continue;
        }
        // At most six digits, so the largest width is 999999 and std::stoi cannot overflow; a sign
        // or a space is refused as well.
        if (!IsAllDigits(cell) || cell.size() > 6) throw qor::EInvalidOperation(kIncListInvalidColumnWidth);
        widths.push_back(std::stoi(cell));
    }
    return widths;
}

}  // namespace

void ApplyColumnWidthsText(TListBoxOptions& options, const std::string& text)
{
    // Called for its exception alone: a bad text throws here, before the assignment, and the
    // options keep their former widths.
    incListParseColumnWidths(text);
    options.ColWidths = text;
}

std::vector<int> IncListColumnWidths(const TListBoxOptions& options, const std::vector<int>& measured,
                                     int measuredColCount, const TIncListMetrics& metrics)
{
    const int count = options.ColCount > 0 ? options.ColCount : std::max(1, measuredColCount);
    // Parsed again on each call, so this throws too when ColWidths was assigned without
    // ApplyColumnWidthsText.
    const std::vector<int> chars = incListParseColumnWidths(options.ColWidths);
    std::vector<int> widths(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        // A cell of "10" with ZeroWidth 7 and Overhang 0 gives 10 * 7 + 0 + 4 = 74 pixels.
        if (at < chars.size() && chars[at] >= 0)
            widths[at] = chars[at] * (metrics.ZeroWidth - metrics.Overhang) + metrics.Overhang + 4;
        else
            widths[at] = (at < measured.size() ? measured[at] : 0) + metrics.Overhang + 4;
    }
    return widths;
}

TIncListLayout LayoutIncList(const TListBoxOptions& options, int rowCount, std::vector<int> columnWidths,
                             const TIncListMetrics& metrics, int controlWidth, int defaultListWidth)
{
    TIncListLayout layout;
    layout.DataRows = std::max(1, rowCount);
    // Without a positive MaxRows a single row is shown.
    layout.RowsShown = options.MaxRows > 0 ? std::min(options.MaxRows, layout.DataRows) : 1;
    layout.RowHeight = metrics.RowTextHeight + 3 + (options.RowLines ? 1 : 0);
    layout.TitleHeight = options.Titles ? metrics.TitleTextHeight + 4 : 0;
    // Five rows of text height 16 without lines or titles: row height 19, so 5 * 20 + 4 = 104.
    layout.Height = layout.RowsShown * (layout.RowHeight + 1) + 4 + (options.Titles ? layout.TitleHeight + 1 : 0);
    layout.ScrollBar = layout.DataRows > layout.RowsShown;
    // back() below needs at least one column.
    if (columnWidths.empty()) columnWidths.push_back(0);
    const int columns = static_cast<int>(columnWidths.size());
    int needed = std::accumulate(columnWidths.begin(), columnWidths.end(), 0);
    if (options.ColLines) needed += columns - 1;
    needed += 2 * metrics.Edge;
    if (layout.ScrollBar) needed += metrics.ScrollBarWidth;
    if (metrics.Ctl3D || layout.ScrollBar) needed += 1;
    if (options.Width == 0)
        layout.Width = std::max(needed, defaultListWidth);
    else if (options.Width == -1)
        layout.Width = controlWidth;
    else
        layout.Width = options.Width;
    // With columns 50 and 60, needed 116 and a list width of 150, the last column becomes 94; a
    // narrower list shrinks it, down to 0.
    columnWidths.back() = std::max(0, columnWidths.back() + layout.Width - needed);
    layout.ColumnWidths = std::move(columnWidths);
    return layout;
}

TIncRect PlaceDropDown(const TIncRect& control, int listWidth, int listHeight, const TIncRect& screen,
                       TDropDownAlignHorizontally alignH, TDropDownAlignVertically alignV)
{
    TIncRect list{0, 0, listWidth, listHeight};
    const bool fitsAbove = control.Top - listHeight - 1 >= screen.Top;
    bool above = alignV == TDropDownAlignVertically::daTop && fitsAbove;
    // When neither side has room the list stays below.
    if (!above && control.Bottom() + listHeight > screen.Bottom() && fitsAbove) above = true;
    list.Top = above ? control.Top - listHeight : control.Bottom();
    if (alignH == TDropDownAlignHorizontally::daLeft) {
        list.Left = control.Left + listWidth <= screen.Right() ? control.Left : control.Right() - listWidth;
    } else {
        list.Left = control.Right() - listWidth;
        if (list.Left < screen.Left + 1) list.Left = control.Left;
    }
    return list;
}

int IncListTopRow(int currentRow, int rowsShown, int maxRows, int rowCount)
{
    // Row 10 with 5 rows shown starts at 8; with maxRows 5 and 12 rows, the loop then moves it up
    // to 7.
    int top = std::max(0, currentRow - (rowsShown - 1) / 2);
    while (top > 0 && top + maxRows > rowCount) --top;
    return top;
}

int IncListScrollInterval(int distance)
{
    // Distance 3 gives 250, 10 gives 145, and from 20 on the result is held at 0.
    return distance > 2 ? std::max(0, 295 - 15 * distance) : 250;
}
