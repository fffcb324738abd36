// Screen colours: colour names and BGR values, the two colour maps, the
// standard and low-colour rules on the decorative widgets, alternate list
// rows and the task-list drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "QorColors.h"
#include "QorDecorations.h"
#include "QorExceptions.h"
#include "QorPanel.h"
#include "QorScreenLook.h"
#include "QorSetControlColors.h"

namespace {

// Pins the colour depth and the look for one test.
class ScreenColorsLook {
public:
    // The providers are global, so the setting reaches every control until the destructor runs.
    // The lambdas copy the arguments and stay valid after the constructor returns.
    ScreenColorsLook(int depth, bool xp)
    {
        SetColorDepthProvider([depth] { return depth; });
        SetXPClassLookProvider([xp] { return xp; });
    }
    // Puts empty providers in place rather than the ones found before, so two of these objects
    // must not be nested.
    ~ScreenColorsLook()
    {
        SetColorDepthProvider({});
        SetXPClassLookProvider({});
    }
};

TEST(ScreenColorsTest, ColourNamesAndBgrValues)
{
    // The digits read blue, green, red: $00FFFFFE has red FE, and $00C66B31 has blue C6, green 6B
    // and red 31.
    EXPECT_EQ(ColorFromName("$00FFFFFE"), QColor(0xFE, 0xFF, 0xFF));
    EXPECT_EQ(ColorFromName("$00C66B31"), QColor(0x31, 0x6B, 0xC6)) << "blue in the high byte";
    EXPECT_EQ(ColorFromName("clMoneyGreen"), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(ColorFromName("clSkyBlue"), QColor(0xA6, 0xCA, 0xF0));
    // Names match in any letter case. An unknown name gives an invalid colour here, while
    // StringToColor throws for it.
    EXPECT_EQ(ColorFromName("CLNAVY"), QColor(0, 0, 0x80));
    EXPECT_FALSE(ColorFromName("clDefault").isValid());
    EXPECT_FALSE(ColorFromName("nonsense").isValid());
    EXPECT_THROW(StringToColor("nonsense"), qor::Exception);
    EXPECT_TRUE(ColorFromName("clBtnFace").isValid());
}

TEST(ScreenColorsTest, ColourMapsAreTheExactLines)
{
    const qor::StringList& standard = TQorSetControlColors::StandardColorMapLines();
    const qor::StringList& xp = TQorSetControlColors::XPColorMapLines();
    // These are ASSERTs because the lines below index up to 19.
    ASSERT_EQ(standard.count(), 20);
    ASSERT_EQ(xp.count(), 20);
    EXPECT_EQ(standard[0], "BTNFRAMECOLOR=clTeal");
    EXPECT_EQ(standard[3], "COLOR=clBtnFace");
    EXPECT_EQ(xp[3], "COLOR=clWhite");
    EXPECT_EQ(xp[15], "MENUCOLOR=$00FFFFFE");
    EXPECT_EQ(standard[19], "UNUSEDCOLOR=clWhite");
    // Both maps must have the same names in the same order. Only the values of COLOR (3) and
    // MENUCOLOR (15) may differ, so an edit to any other line has to be made in both maps.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(standard.nameAt(i), xp.nameAt(i));
        if (i != 3 && i != 15) {
            EXPECT_EQ(standard[i], xp[i]);
        }
    }
}

// One form with each kind of widget the rules touch. Some sit directly on the form and some inside
// the panel or the roll-out's body, so a rule that looked only at direct children would fail. The
// form owns them all.
struct ScreenColorsForm {
    ScreenColorsForm()
    {
        panel = new TQorPanel(&form);
        gradient = new TJvGradient(panel);
        waiting = new TJvWaitingGradient(&form);
        caption = new TJvGradientCaption(panel);
        rollout = new TJvRollout(&form);
        link = new TJvHotLink(rollout->Body());
        shape = new TShape(&form);
        shape->SetBrush(Qt::white);
    }
    QWidget form;
    TQorPanel* panel;
    TJvGradient* gradient;
    TJvWaitingGradient* waiting;
    TJvGradientCaption* caption;
    TJvRollout* rollout;
    TJvHotLink* link;
    TShape* shape;
};

TEST(ScreenColorsTest, StandardColorsByDepthAndLook)
{
    const QColor gray = ColorFromName("clGray");
    {
        // The look comes before the form, so it is pinned while the widgets are built, coloured
        // and destroyed. The block ends it before the next pair of settings.
        ScreenColorsLook look(32, true);
        ScreenColorsForm f;
        ScreenColors().ApplyStandardColors(&f.form);
        // The form is never shown, so isVisible() would be false for every widget; isHidden()
        // tells whether this one was hidden explicitly.
        EXPECT_TRUE(f.gradient->isHidden());
        EXPECT_EQ(f.waiting->StartColor(), ColorFromName("clSkyBlue"));
        EXPECT_EQ(f.waiting->EndColor(), ColorFromName("clNavy"));
        EXPECT_EQ(f.waiting->Color(), ColorFromBGR(0xE2E8EE));
        EXPECT_EQ(f.caption->EndColor(), ColorFromName("clNavy"));
        EXPECT_EQ(f.rollout->ButtonColor(), ColorFromName("clSkyBlue"));
        EXPECT_EQ(f.link->FontColor(), ColorFromName("clNavy"));
        EXPECT_EQ(f.shape->Brush().color(), QColor(Qt::white));
    }
    {
        // Eight bits override the XP look: the gradient ends meet in one gray, and the white brush
        // set by the form turns silver.
        ScreenColorsLook look(8, true);
        ScreenColorsForm f;
        ScreenColors().ApplyStandardColors(&f.form);
        EXPECT_EQ(f.caption->StartColor(), gray);
        EXPECT_EQ(f.caption->EndColor(), gray);
        EXPECT_EQ(f.rollout->ButtonColor(), gray);
        EXPECT_EQ(f.rollout->Color(), gray);
        EXPECT_EQ(f.shape->Brush().color(), ColorFromName("clSilver"));
        EXPECT_EQ(f.waiting->Color(), ColorFromName("clBtnFace"));
    }
    {
        // The waiting gradient turns gray without the XP look even at 32 bits.
        ScreenColorsLook look(32, false);
        ScreenColorsForm f;
        ScreenColors().ApplyStandardColors(&f.form);
        EXPECT_EQ(f.waiting->StartColor(), gray);
        EXPECT_EQ(f.waiting->EndColor(), gray);
        EXPECT_EQ(f.caption->EndColor(), ColorFromName("clNavy")) << "captions follow the depth only";
    }
}

namespace {

// WCAG contrast of two colours (1 to 21).
double screenColorsContrast(const QColor& a, const QColor& b)
{
    // Undoes the sRGB curve for each channel, then weights green most and blue least. White gives
    // 1 and black 0, so their contrast is 1.05 / 0.05 = 21.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Larger over smaller, so the order of the arguments does not matter and the result is never
    // below 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// The most frequent colour of the image from column `from` on: the
// background behind a text.
QColor screenColorsBackground(const QImage& image, int from = 0)
{
    // Needs at least one pixel from the start column on: with no counts, max_element returns
    // end(), which must not be dereferenced. On a tie the lowest pixel value wins, as the map is
    // sorted.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    return QColor(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first);
}

// The contrast of the most distinct pixel of the image (from column `from`
// on) against its background.
double screenColorsTextContrast(const QImage& image, int from)
{
    // Holds only while the text covers fewer pixels than its background. Smoothed glyph edges lie
    // between the two colours, so the maximum finds the solid part of a letter. A frame or an icon
    // would count just the same, so callers leave those out.
    const QColor background = screenColorsBackground(image, from);
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < image.width(); ++x)
            best = std::max(best, screenColorsContrast(QColor(image.pixel(x, y)), background));
    return best;
}

// A roll-out (the list part of a window) is read whether it is enabled or
// disabled (while a record is edited, or with an empty list): its caption
// on the sky-blue button, a label on its sky-blue body and the column heads
// of its list stand out from what is behind them as body text must (4.5:1).
TEST(ScreenColorsTest, RolloutCaptionLabelsAndColumnHeadsAreReadableEnabledAndDisabled)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        QWidget form;
        auto* rollout = new TJvRollout(&form);
        rollout->SetCaption(QStringLiteral("Receipts List (Double-Click the receipt you wish to view)"));
        auto* layout = new QVBoxLayout(rollout->Body());
        auto* label = new QLabel(QStringLiteral("Department:"), rollout->Body());
        auto* list = new QTreeWidget(rollout->Body());
        list->setHeaderLabels({QStringLiteral("Receipt Date"), QStringLiteral("Receipt Number")});
        layout->addWidget(label);
        layout->addWidget(list);
        rollout->resize(600, 200);
        // Qt disables the children along with the roll-out, so the label and the list are drawn in
        // their disabled colours too.
        rollout->setEnabled(enabled);
        form.resize(600, 200);
        form.show();
        // Lets the layout give the label and the list their sizes before they are grabbed.
        QApplication::processEvents();
        const QImage header = rollout->HeaderButton()->grab().toImage();
        EXPECT_GE(screenColorsTextContrast(header, 24), 4.5) << "caption";  // past the arrow
        QImage labelImage = label->grab().toImage();
        // The cut keeps the text and 8 pixels more. It must stay within the label: QImage::copy
        // fills what lies outside with zero pixels, which would count as black and fake a high
        // contrast.
        labelImage = labelImage.copy(0, 0, label->fontMetrics().horizontalAdvance(label->text()) + 8,
                                     labelImage.height());
        EXPECT_GE(screenColorsTextContrast(labelImage, 0), 4.5) << "label";
        QImage heads = list->header()->grab().toImage();
        // Only the first column head is measured, and starting at column 2 leaves out its left
        // edge, which could otherwise pass for text.
        heads = heads.copy(0, 0, list->header()->sectionSize(0), heads.height());
        EXPECT_GE(screenColorsTextContrast(heads, 2), 4.5) << "column heads";
    }
}

TEST(ScreenColorsTest, LowColourScreenOnlyTonesDown)
{
    {
        ScreenColorsLook look(32, true);
        ScreenColorsForm f;
        // Red is a colour neither rule assigns, so finding it again shows that the call left the
        // caption alone. ApplyStandardColors would have hidden the gradient under the same
        // settings.
        f.caption->SetStartColor(Qt::red);
        ScreenColors().ApplyLowColorScreen(&f.form);
        EXPECT_FALSE(f.gradient->isHidden());
        EXPECT_EQ(f.caption->StartColor(), QColor(Qt::red));
        EXPECT_EQ(f.waiting->StartColor(), ColorFromName("clSkyBlue"));
    }
    {
        // Without the XP look the gradients are toned down, but the roll-out stays sky blue, since
        // its colour depends on the depth.
        ScreenColorsLook look(32, false);
        ScreenColorsForm f;
        ScreenColors().ApplyLowColorScreen(&f.form);
        EXPECT_TRUE(f.gradient->isHidden());
        EXPECT_EQ(f.waiting->EndColor(), ColorFromName("clGray"));
        EXPECT_EQ(f.rollout->Color(), ColorFromName("clSkyBlue"));
    }
    {
        ScreenColorsLook look(8, true);
        ScreenColorsForm f;
        ScreenColors().ApplyLowColorScreen(&f.form);
        EXPECT_EQ(f.rollout->Color(), ColorFromName("clGray"));
        EXPECT_EQ(f.shape->Brush().color(), ColorFromName("clSilver"));
    }
}

TEST(ScreenColorsTest, ActionBarColourMap)
{
    {
        ScreenColorsLook look(32, true);
        // Each block uses a fresh object and a fresh map, so nothing filled at one depth carries
        // over to the other.
        TQorSetControlColors colors;
        TQorActionBarColorMap map;
        colors.FillColorMap(map);
        EXPECT_EQ(map.Colors.size(), 20u);
        EXPECT_EQ(map.Color("MENUCOLOR"), QColor(0xFE, 0xFF, 0xFF)) << "the XP map above 8 bits";
        // The XP map's line says clWhite, yet the filled map holds FCFCFC: FillColorMap replaces
        // some values from the lines. At 8 bits COLOR stays clBtnFace, as its line says.
        EXPECT_EQ(map.Color("COLOR"), ColorFromBGR(0xFCFCFC));
        EXPECT_EQ(map.Color("SELECTEDCOLOR"), ColorFromBGR(0xF0CAA6));
        EXPECT_EQ(map.Color("BTNFRAMECOLOR"), ColorFromName("clTeal"));
        EXPECT_EQ(colors.SelectedItemColor, ColorFromBGR(0xFCE4E2));
    }
    {
        ScreenColorsLook look(8, true);
        TQorSetControlColors colors;
        TQorActionBarColorMap map;
        colors.FillColorMap(map);
        EXPECT_EQ(map.Color("MENUCOLOR"), ColorFromName("clBtnFace")) << "the standard map";
        EXPECT_EQ(map.Color("COLOR"), ColorFromName("clBtnFace"));
        EXPECT_EQ(map.Color("BTNSELECTEDCOLOR"), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(colors.SelectedItemColor, ColorFromName("clSilver"));
    }
}

TEST(ScreenColorsTest, AlternateListRows)
{
    QTreeWidget list;
    for (int i = 0; i < 3; ++i) list.addTopLevelItem(new QTreeWidgetItem(QStringList{"x", "y"}));
    // Selected before painting, because the state at the time of the call decides. By its position
    // row 2 would get the colour of row 0.
    list.topLevelItem(2)->setSelected(true);
    for (int i = 0; i < 3; ++i) ScreenColors().PaintListRowBackground(*list.topLevelItem(i));
    // The two rows are checked in different columns, so painting just the first cell of a row
    // would fail.
    EXPECT_EQ(list.topLevelItem(0)->background(1).color(), ColorFromBGR(0xDDDDDD));
    EXPECT_EQ(list.topLevelItem(1)->background(0).color(), ColorFromBGR(0xF9F6F4));
    EXPECT_EQ(list.topLevelItem(2)->background(0).style(), Qt::NoBrush) << "a selected row keeps the highlight";
    EXPECT_EQ(list.topLevelItem(0)->foreground(0).color(), QColor(Qt::black));
}

TEST(ScreenColorsTest, TaskListEntries)
{
    QListWidget tasks;
    tasks.addItem("Enter Receipts");
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read and filled again.
        QPainter painter(&image);
        ScreenColors().DrawTaskListItem(painter, tasks, 0, true, true, true, odSelected, QRect(0, 0, 200, 25));
    }
    // Compared with the object's own field, not a fixed colour, since the value depends on the
    // depth and this test pins none. Column 199 is the last one, well clear of the text.
    EXPECT_EQ(image.pixelColor(199, 10), ScreenColors().SelectedItemColor);
    EXPECT_EQ(image.pixelColor(199, 22), QColor(Qt::white)) << "five pixels at the bottom stay unfilled";
    image.fill(Qt::white);
    // The list is disabled and the three flags turn false together, so this shows their joint
    // effect, not which one decides. The entry is still passed as selected but gets the plain list
    // colour.
    tasks.setEnabled(false);
    {
        QPainter painter(&image);
        ScreenColors().DrawTaskListItem(painter, tasks, 0, false, false, false, odSelected, QRect(0, 0, 200, 25));
    }
    EXPECT_EQ(image.pixelColor(199, 10), ScreenColors().ListBoxColor);
}

}  // namespace
