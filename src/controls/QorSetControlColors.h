#pragma once
// The standard colours of the windows: gradient captions, waiting
// gradients, roll-outs, links and shapes; a toned-down set for displays with
// few colours or without the XP-class look; the action bars' colour map;
// alternate list rows; and the drawing of the main window's task lists.
#include <QColor>
#include <QRect>
#include <map>
#include <string>

#include "StringList.h"

class QListWidget;
class QPainter;
class QTreeWidgetItem;
class QWidget;

// The action bars' colour map: the twenty keys of the colour map lists
// ("BTNFRAMECOLOR" ... "UNUSEDCOLOR") and their colours ("COLOR" is the
// map's own colour).
struct TQorActionBarColorMap {
    std::map<std::string, QColor> Colors;
    QColor Color(const std::string& key) const;
};

// What the owner of a list box says about the entry to draw.
enum TOwnerDrawStateFlag { odSelected = 1, odDisabled = 2, odFocused = 4 };

class TQorSetControlColors {
public:
    TQorSetControlColors();

    // The colour map lines, in their order ("BTNFRAMECOLOR=clTeal", ...).
    static const qor::StringList& StandardColorMapLines();
    static const qor::StringList& XPColorMapLines();

    // Recursive from a window or any control.
    void ApplyStandardColors(QWidget* control) const;
    void ApplyLowColorScreen(QWidget* control) const;
    void FillColorMap(TQorActionBarColorMap& map) const;
    // Alternate row backgrounds of a list view item (odd rows OddRowColor,
    // even rows EvenRowColor; a selected row keeps the highlight).
    void PaintListRowBackground(QTreeWidgetItem& item) const;
    // One entry of a task list, drawn with the painter into `rect`.
    void DrawTaskListItem(QPainter& painter, QListWidget& listBox, int index, bool bold, bool useSelectedColor,
                          bool underline, int state, const QRect& rect) const;

    bool IsXPStyle;
    int ColorDepth;
    qor::StringList XPColorMap;
    qor::StringList StandardColorMap;
    QColor SelectedItemColor;
    QColor ListBoxColor;
    QColor FormColor;
    QColor OddRowColor;
    QColor EvenRowColor;
    QColor GrayTextColor;
    QColor RowFontColor;
};

// The process-wide colours object.
TQorSetControlColors& ScreenColors();
