#pragma once
// Geometry of the incremental combo's list window, apart from any widget:
// column widths, height, width fitting, where the list opens, which row is
// on top and how fast it scrolls while the mouse is held outside it.
//
//   row height     = height of "W" + 3 (+1 with row lines)
//   title height   = height of "W" in the title font + 4
//   list height    = rows shown x (row height + 1) + 4 (+ title height + 1)
//   needed width   = sum of columns (+1 per inner line with column lines)
//                    + 2 x edge + scroll bar when shown (+1 with 3-D or a bar)
//   list width     = Width 0: max(needed, default width); -1: the control's
//                    width; else Width. The last column takes the difference.
#include <string>
#include <vector>

#include "IncComboEngine.h"
#include "QorExceptions.h"

namespace qor {
QOR_DECLARE_EXCEPTION(EInvalidOperation, Exception);
}

// Checks a column widths text (every cell empty or a non-negative integer,
// else EInvalidOperation "Invalid integer value for a column width.") and
// stores it in the options.
void ApplyColumnWidthsText(TListBoxOptions& options, const std::string& text);

struct TIncListMetrics {
    int ZeroWidth = 7;       // width of "0" in the list font
    int Overhang = 0;        // the font's overhang
    int RowTextHeight = 16;  // height of "W" in the list font
    int TitleTextHeight = 16;
    int ScrollBarWidth = 16;
    int Edge = 2;  // edge (3-D) or border width on each side
    bool Ctl3D = true;
};

struct TIncListLayout {
    int RowHeight = 0;
    int TitleHeight = 0;  // 0 without titles
    int RowsShown = 0;    // data rows visible
    int DataRows = 0;     // grid data rows (one empty row for no rows)
    bool ScrollBar = false;
    int Width = 0;
    int Height = 0;
    std::vector<int> ColumnWidths;
};

// Pixel widths of the columns: ColWidths cell i in characters when it is a
// number, else the measured width; ColCount columns, or the measured count.
std::vector<int> IncListColumnWidths(const TListBoxOptions& options, const std::vector<int>& measured,
                                     int measuredColCount, const TIncListMetrics& metrics);
TIncListLayout LayoutIncList(const TListBoxOptions& options, int rowCount, std::vector<int> columnWidths,
                             const TIncListMetrics& metrics, int controlWidth, int defaultListWidth);

enum class TDropDownAlignHorizontally { daLeft, daRight };
enum class TDropDownAlignVertically { daTop, daBottom };

struct TIncRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }   // one past the last pixel
    int Bottom() const { return Top + Height; }  // one past the last pixel
};

// Top-left corner of the list for the control at `control` (screen
// coordinates) within the screen's available area.
TIncRect PlaceDropDown(const TIncRect& control, int listWidth, int listHeight, const TIncRect& screen,
                       TDropDownAlignHorizontally alignH, TDropDownAlignVertically alignV);

// First visible data row: the current row centred, not above the first row,
// moved up while the `maxRows` rows from it would pass the last row.
int IncListTopRow(int currentRow, int rowsShown, int maxRows, int rowCount);

// Interval of the auto-scroll timer for a mouse `distance` rows outside the
// list (0 inside): 250 ms, or 295 - 15 x distance when the distance is above 2.
int IncListScrollInterval(int distance);
