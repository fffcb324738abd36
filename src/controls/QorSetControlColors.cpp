/*
 * Applies standard or toned-down colours to a tree of widgets, fills the action bars' colour map,
 * colours list rows and draws task list entries. ApplyStandardColors and ApplyLowColorScreen test
 * each widget's class and ask for depth and look afresh at each call. Rows and entries instead use
 * colours held in the object since it was built, and FillColorMap mixes both. ScreenColors hands
 * out one shared object, so a change to its public fields shows in later drawing.
 */
#include "QorSetControlColors.h"

#include <QFont>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "QorColors.h"
#include "QorDecorations.h"
#include "QorScreenLook.h"

namespace {

bool colorsLowDepth(int depth)
{
    return depth > 0 && depth <= 8;
}

// The colour walk goes into every child; only the kinds it knows change.
template <class Apply>
void colorsWalk(QWidget* control, const Apply& apply)
{
    // The starting control is treated first, even if it is a window; windows below it are skipped
    // with everything in them. Hidden widgets and unknown kinds are descended into as well.
    if (!control) return;
    apply(control);
    for (QObject* child : control->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) colorsWalk(widget, apply);
}

}  // namespace

QColor TQorActionBarColorMap::Color(const std::string& key) const
{
    // find rather than [], so asking for an unknown key adds nothing; the caller gets an invalid
    // QColor, to be tested with isValid().
    const auto it = Colors.find(key);
    return it == Colors.end() ? QColor() : it->second;
}

const qor::StringList& TQorSetControlColors::StandardColorMapLines()
{
    static const qor::StringList lines{"BTNFRAMECOLOR=clTeal",
                                       "BTNSELECTEDCOLOR=clMoneyGreen",
                                       "BTNSELECTEDFONT=clWindowText",
                                       "COLOR=clBtnFace",
                                       "DISABLEDCOLOR=clDefault",
                                       "DISABLEDFONTCOLOR=clGrayText",
                                       "DISABLEDFONTSHADOW=clBtnHighlight",
                                       "FONTCOLOR=clWindowText",
                                       "FRAMEBOTTOMRIGHTINNER=clBtnShadow",
                                       "FRAMEBOTTOMRIGHTOUTER=clBlack",
                                       "FRAMETOPLEFTINNER=clBtnHighlight",
                                       "FRAMETOPLEFTOUTER=clBtnFace",
                                       "HIGHLIGHTCOLOR=clWhite",
                                       "HOTCOLOR=clDefault",
                                       "HOTFONTCOLOR=clDefault",
                                       "MENUCOLOR=clBtnFace",
                                       "SELECTEDCOLOR=clMoneyGreen",
                                       "SELECTEDFONTCOLOR=clBlack",
                                       "SHADOWCOLOR=clBtnShadow",
                                       "UNUSEDCOLOR=clWhite"};
    return lines;
}

const qor::StringList& TQorSetControlColors::XPColorMapLines()
{
    // Differs from the standard list only in COLOR and MENUCOLOR. FillColorMap later overwrites
    // COLOR, so MENUCOLOR is the only difference that reaches the map.
    static const qor::StringList lines{"BTNFRAMECOLOR=clTeal",
                                       "BTNSELECTEDCOLOR=clMoneyGreen",
                                       "BTNSELECTEDFONT=clWindowText",
                                       "COLOR=clWhite",
                                       "DISABLEDCOLOR=clDefault",
                                       "DISABLEDFONTCOLOR=clGrayText",
                                       "DISABLEDFONTSHADOW=clBtnHighlight",
                                       "FONTCOLOR=clWindowText",
                                       "FRAMEBOTTOMRIGHTINNER=clBtnShadow",
                                       "FRAMEBOTTOMRIGHTOUTER=clBlack",
                                       "FRAMETOPLEFTINNER=clBtnHighlight",
                                       "FRAMETOPLEFTOUTER=clBtnFace",
                                       "HIGHLIGHTCOLOR=clWhite",
                                       "HOTCOLOR=clDefault",
                                       "HOTFONTCOLOR=clDefault",
                                       "MENUCOLOR=$00FFFFFE",
                                       "SELECTEDCOLOR=clMoneyGreen",
                                       "SELECTEDFONTCOLOR=clBlack",
                                       "SHADOWCOLOR=clBtnShadow",
                                       "UNUSEDCOLOR=clWhite"};
    return lines;
}

// Members are initialised in the order the class declares them, so ColorDepth must stay declared
// before SelectedItemColor, which is chosen from it. Depth and look are taken once here; a
// provider set later does not change these fields.
TQorSetControlColors::TQorSetControlColors()
    : IsXPStyle(IsXPClassLook()),
      ColorDepth(ControlsColorDepth()),
      XPColorMap(XPColorMapLines()),
      StandardColorMap(StandardColorMapLines()),
      SelectedItemColor(colorsLowDepth(ColorDepth) ? ColorFromName("clSilver") : ColorFromBGR(0xFCE4E2)),
      ListBoxColor(ColorFromName("clBtnFace")),
      FormColor(ColorFromName("clBtnFace")),
      OddRowColor(ColorFromBGR(0xF9F6F4)),
      EvenRowColor(ColorFromBGR(0xDDDDDD)),
      GrayTextColor(ColorFromName("clGrayText")),
      RowFontColor(ColorFromName("clBlack"))
{
}

void TQorSetControlColors::ApplyStandardColors(QWidget* control) const
{
    const int depth = ControlsColorDepth();
    const bool lowDepth = colorsLowDepth(depth);
    // The waiting gradient is toned down at low depth or without the XP-class look, while
    // captions, roll-outs and shapes go by depth alone. With depth 32 and no such look, the
    // waiting gradient turns gray but a caption still runs from sky blue to navy.
    const bool toned = lowDepth || !IsXPClassLook();
    const QColor gray = ColorFromName("clGray");
    colorsWalk(control, [&](QWidget* w) {
        if (auto* waiting = dynamic_cast<TJvWaitingGradient*>(w)) {
            waiting->SetStartColor(toned ? gray : ColorFromName("clSkyBlue"));
            waiting->SetEndColor(toned ? gray : ColorFromName("clNavy"));
            waiting->SetColor(toned ? ColorFromName("clBtnFace") : ColorFromBGR(0xE2E8EE));
        } else if (auto* gradient = dynamic_cast<TJvGradient*>(w)) {
            gradient->hide();
        } else if (auto* caption = dynamic_cast<TJvGradientCaption*>(w)) {
            caption->SetStartColor(lowDepth ? gray : ColorFromName("clSkyBlue"));
            caption->SetEndColor(lowDepth ? gray : ColorFromName("clNavy"));
        } else if (auto* rollout = dynamic_cast<TJvRollout*>(w)) {
            const QColor c = lowDepth ? gray : ColorFromName("clSkyBlue");
            rollout->SetButtonColor(c);
            rollout->SetColor(c);
        } else if (auto* link = dynamic_cast<TJvHotLink*>(w)) {
            link->SetFontColor(ColorFromName("clNavy"));
        } else if (auto* shape = dynamic_cast<TShape*>(w)) {
            if (lowDepth) shape->SetBrush(QBrush(ColorFromName("clSilver"), Qt::SolidPattern));
        }
    });
}

void TQorSetControlColors::ApplyLowColorScreen(QWidget* control) const
{
    const bool lowDepth = colorsLowDepth(ControlsColorDepth());
    const bool toned = lowDepth || !IsXPClassLook();
    // This method only tones down. With full depth and the XP-class look it leaves the whole tree
    // untouched and does not put full colours back.
    if (!toned) return;
    const QColor gray = ColorFromName("clGray");
    colorsWalk(control, [&](QWidget* w) {
        if (auto* waiting = dynamic_cast<TJvWaitingGradient*>(w)) {
            waiting->SetStartColor(gray);
            waiting->SetEndColor(gray);
        } else if (auto* gradient = dynamic_cast<TJvGradient*>(w)) {
            gradient->hide();
        } else if (!lowDepth) {
            // Here only the look is missing, not the depth, so captions, roll-outs and shapes keep
            // their colours. The return ends this widget's visit, and the walk still goes on to
            // its children.
            return;
        } else if (auto* caption = dynamic_cast<TJvGradientCaption*>(w)) {
            caption->SetStartColor(gray);
            caption->SetEndColor(gray);
        } else if (auto* rollout = dynamic_cast<TJvRollout*>(w)) {
            rollout->SetButtonColor(gray);
            rollout->SetColor(gray);
        } else if (auto* shape = dynamic_cast<TShape*>(w)) {
            shape->SetBrush(QBrush(ColorFromName("clSilver"), Qt::SolidPattern));
        }
    });
}

void TQorSetControlColors::FillColorMap(TQorActionBarColorMap& map) const
{
    const bool lowAtCreation = colorsLowDepth(ColorDepth);
    // The list is chosen by the depth at creation, while the three keys set after the loop follow
    // the depth at the call.
    const qor::StringList& lines = lowAtCreation ? StandardColorMap : XPColorMap;
    for (int i = 0; i < lines.count(); ++i) map.Colors[lines.nameAt(i)] = ColorFromName(lines.valueFromIndex(i));
    const bool lowNow = colorsLowDepth(ControlsColorDepth());
    // COLOR, BTNSELECTEDCOLOR and SELECTEDCOLOR replace what the list gave, so editing them in a
    // list has no effect on the map. This must stay after the loop.
    map.Colors["COLOR"] = !lowNow && IsXPClassLook() ? ColorFromBGR(0xFCFCFC) : ColorFromName("clBtnFace");
    const QColor selected = lowNow ? ColorFromBGR(0x808080) : ColorFromBGR(0xF0CAA6);
    map.Colors["BTNSELECTEDCOLOR"] = selected;
    map.Colors["SELECTEDCOLOR"] = selected;
}

void TQorSetControlColors::PaintListRowBackground(QTreeWidgetItem& item) const
{
    const QTreeWidget* list = item.treeWidget();
    // Row 0 is even and row 1 odd. An item without a view counts as row 0, and a nested item gets
    // -1 from indexOfTopLevelItem; -1 % 2 is -1 in C++, so it takes the even colour too.
    const int index = list ? list->indexOfTopLevelItem(&item) : 0;
    for (int c = 0; c < std::max(1, item.columnCount()); ++c) {
        item.setForeground(c, ColorFromName("clBlack"));
        // A selected row keeps the view's highlight colours.
        if (item.isSelected())
            item.setBackground(c, QBrush());
        else
            item.setBackground(c, index % 2 == 1 ? OddRowColor : EvenRowColor);
    }
}

void TQorSetControlColors::DrawTaskListItem(QPainter& painter, QListWidget& listBox, int index, bool bold,
                                            bool useSelectedColor, bool underline, int state, const QRect& rect) const
{
    QPalette palette = listBox.palette();
    palette.setColor(QPalette::Base, ListBoxColor);
    listBox.setPalette(palette);
    QFont font = listBox.font();
    font.setUnderline(underline);
    font.setBold(bold);
    QColor fill = ListBoxColor;
    QColor text = ColorFromName("clNavy");
    // The state bits combine: 5 is odSelected + odFocused, which gives the selected fill and the
    // dotted frame. Without useSelectedColor a selected entry keeps the plain fill.
    if (state & odSelected) fill = useSelectedColor ? SelectedItemColor : ListBoxColor;
    if (!listBox.isEnabled() || (state & odDisabled)) text = GrayTextColor;
    // The fill ends 5 pixels above the bottom, so an entry 20 high is filled for 15 and a strip
    // stays below it; text and focus frame use the full rect.
    painter.fillRect(rect.adjusted(0, 0, 0, -5), fill);
    painter.setFont(font);
    painter.setPen(text);
    const QListWidgetItem* item = listBox.item(index);
    // item() returns null for an index outside the list; then the background is drawn without
    // text.
    if (item) painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, item->text());
    if (state & odFocused) {
        painter.setPen(QPen(ColorFromName("clBlack"), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // Back to the list's plain state for the next entry.
    font.setBold(false);
    painter.setFont(font);
    painter.setBrush(ListBoxColor);
    painter.setPen(ColorFromName("clNavy"));
}

TQorSetControlColors& ScreenColors()
{
    // Built at the first call, which fixes its depth, look and colours; set the providers before
    // that if they are to count.
    static TQorSetControlColors colors;
    return colors;
}
