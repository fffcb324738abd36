// Read-only check boxes and radio buttons (both pairs), the radio group,
// panel, bevel and button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ControlTestSupport.h"
#include "QorBevel.h"
#include "QorButton.h"
#include "QorColors.h"
#include "QorRadioGroup.h"
#include "QorScreenLook.h"
#include "TestQorCheckBox.h"
#include "TestQorCheckBoxv3.h"
#include "TestQorRadioButtonv3.h"
#include "TestSupport.h"

namespace {

// Delivers the event straight to the widget with sendEvent, so it works without a real pointer
// over the widget, and the handler has run by the time the call returns. The event stays on the
// stack because sendEvent takes no ownership.
void readOnlyTestWheel(QWidget& w)
{
    // The angle delta counts eighths of a degree: 120 is 15 degrees, one notch of a common wheel,
    // turned away from the user.
    QWheelEvent wheel(QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &wheel);
}

// Every way a user could change a read-only button leaves it alone.
template <class Button>
void expectInputIgnored(Button& button, QWidget& form, QLineEdit& before)
{
    // Taken from the button rather than passed in, so the same checks serve a button that starts
    // checked and one that does not.
    const bool was = button.isChecked();
    // The point lies in the mark at the left edge. Qt hit-tests these buttons against mark and
    // caption, so a click at the centre of a button stretched by the layout could miss both and
    // prove nothing.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::keyClick(&button, Qt::Key_Space);
    readOnlyTestWheel(button);
    EXPECT_EQ(button.isChecked(), was);
    // The Tab starts at the edit in front of the buttons. Every read-only button between it and
    // the next edit has to be passed over.
    before.setFocus();
    QTest::keyClick(&before, Qt::Key_Tab);
    EXPECT_FALSE(button.hasFocus()) << "read-only buttons are not tabbed into";
    (void)form;
}

// The line edit joins the form first. Qt's default tab order follows the order in which widgets
// join a window, so a Tab from it reaches the buttons a test adds later.
class ReadOnlyButtonsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        layout = new QVBoxLayout(&form);
        before = new QLineEdit;
        layout->addWidget(before);
    }
    QWidget form;
    // Both pointers are owned by the form, which deletes them with its other children.
    QVBoxLayout* layout = nullptr;
    QLineEdit* before = nullptr;
};

TEST_F(ReadOnlyButtonsTest, NewestPairIgnoresInputWhileReadOnly)
{
    auto* check = new TTestQorCheckBoxv3;
    check->setText("Include Detail");
    auto* radio = new TTestQorRadioButtonv3;
    radio->setText("All Departments");
    auto* after = new QLineEdit;
    layout->addWidget(check);
    layout->addWidget(radio);
    layout->addWidget(after);
    // A widget reports focus only in the active window, so the focus checks need the form shown
    // and activated first.
    qortest::showActiveWindow(form);

    // One button is checked and the other is not: an input that slips through would clear the
    // first or set the second, and either shows up.
    check->setChecked(true);
    check->SetReadOnly(true);
    radio->SetReadOnly(true);
    expectInputIgnored(*check, form, *before);
    expectInputIgnored(*radio, form, *before);
    // The last Tab passed both buttons, and the check box stayed enabled while it was read-only,
    // unlike the older pair tested below.
    EXPECT_TRUE(after->hasFocus());
    EXPECT_TRUE(check->isEnabled());

    // The counterpart: the same click point now toggles the box from checked to unchecked, which
    // shows that the ignored click was aimed at a spot that counts.
    check->SetReadOnly(false);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(check->isChecked());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(check->hasFocus());
}

// The read-only look: the mark and the caption in the text colour on the
// background colour, drawn by the control itself.
TEST_F(ReadOnlyButtonsTest, NewestPairPaintsItsReadOnlyLook)
{
    // Each part gets a colour of its own, so a pixel tells which property painted it. The control
    // is never shown; grab() renders it at the size set here.
    TTestQorCheckBoxv3 check;
    check.setText("Active");
    check.resize(120, 18);
    check.SetReadOnlyBackgroundColor(Qt::yellow);
    check.SetReadOnlyButtonColor(Qt::white);
    check.SetReadOnlyButtonCheckedColor(Qt::red);
    check.SetReadOnlyButtonBorderColor(Qt::blue);
    check.SetTextDisabledColor(Qt::darkGreen);
    check.setChecked(true);
    check.SetReadOnly(true);
    // The pixel positions assume a device pixel ratio of 1; on a scaled screen grab() returns a
    // larger image.
    const QImage image = check.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 16), QColor(Qt::yellow)) << "background";
    EXPECT_EQ(image.pixelColor(0, 8), QColor(Qt::blue)) << "box frame";
    EXPECT_EQ(image.pixelColor(2, 4), QColor(Qt::white)) << "box";
    // The mark's test is a range because smoothed edges blend red with the box. White and yellow
    // fail it with green at 255, blue and dark green with red at 0.
    bool markDrawn = false, captionDrawn = false;
    for (int x = 0; x < 13; ++x)
        for (int y = 2; y < 15; ++y)
            markDrawn |= image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    for (int x = 16; x < 120; ++x)
        for (int y = 0; y < 18; ++y) captionDrawn |= image.pixelColor(x, y) == QColor(Qt::darkGreen);
    EXPECT_TRUE(markDrawn);
    EXPECT_TRUE(captionDrawn);
    // Code may still change the state while the control is read-only. ASSERT stops at the first
    // wrong pixel instead of reporting up to 121 of them (11 by 11).
    check.setChecked(false);
    const QImage unchecked = check.grab().toImage();
    for (int x = 1; x < 12; ++x)
        for (int y = 3; y < 14; ++y) ASSERT_EQ(unchecked.pixelColor(x, y), QColor(Qt::white));

    TTestQorRadioButtonv3 radio;
    radio.resize(120, 18);
    radio.SetReadOnlyButtonCheckedColor(Qt::red);
    radio.setChecked(true);
    radio.SetReadOnly(true);
    EXPECT_EQ(radio.grab().toImage().pixelColor(6, 8), QColor(Qt::red)) << "the dot";
}

TEST_F(ReadOnlyButtonsTest, OlderPairDisablesAndCoversTheCaption)
{
    auto* check = new TTestQorCheckBox;
    check->setText("Print Directly to Printer");
    auto* radio = new TTestQorRadioButton;
    radio->setText("Selected Departments");
    layout->addWidget(check);
    layout->addWidget(radio);
    // The form has to be visible before the panels are checked, since isVisible() is false while a
    // parent is hidden.
    form.show();
    check->SetReadOnlyColor(Qt::cyan);
    check->SetReadOnly(true);
    radio->SetReadOnly(true);
    ASSERT_NE(check->Panel(), nullptr);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(check->Panel()->isVisible());
    EXPECT_EQ(check->Panel()->text(), check->text());
    // The panel leaves the 18 pixels of the mark free and starts one pixel higher, with the same
    // bottom edge. A check box at (10, 40) sized 200 by 20 gives a panel at (28, 39) sized 182 by
    // 21.
    EXPECT_EQ(check->Panel()->geometry(),
              QRect(check->x() + 18, check->y() - 1, check->width() - 18, check->height() + 1));
    check->SetReadOnlyColor(Qt::magenta);
    EXPECT_EQ(check->Panel()->palette().color(QPalette::Window), QColor(Qt::magenta)) << "follows later changes";
    check->hide();
    EXPECT_FALSE(check->Panel()->isVisible());
    check->show();
    check->SetReadOnly(false);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(check->Panel()->isVisible());
    // The radio button was not released, so it must still be disabled and covered: the state
    // belongs to each control.
    EXPECT_FALSE(radio->isEnabled());
    EXPECT_TRUE(radio->Panel()->isVisible());
}

class RadioGroupTest : public ::testing::Test {
public:
    void SetUp() override
    {
        group.setObjectName("rgSummary");
        group.resize(240, 70);
        group.SetCaption("Report");
        // Values pair with items by position: "Yes" stands for "Y", "No" for "N" and "All" for
        // "A".
        group.SetItems({"Yes", "No", "All"});
        group.SetValues({"Y", "N", "A"});
    }
    // Reads the real buttons instead of ItemIndex(), so a test can catch the two drifting apart.
    // Gives -1 when none is checked, and the last one if several were.
    int checkedIndex()
    {
        int found = -1;
        for (size_t i = 0; i < group.Buttons().size(); ++i)
            if (group.Buttons()[i]->isChecked()) found = static_cast<int>(i);
        return found;
    }
    // Members are destroyed in reverse order. Once a test has made the group a child of the form,
    // the form would otherwise delete a member object.
    QWidget form;  // before the group: the group goes first
    TQorRadioGroup group;
};

TEST_F(RadioGroupTest, IndexesAndValues)
{
    ASSERT_EQ(group.Buttons().size(), 3u);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(checkedIndex(), 0);
    group.SetItemIndex(2);
    EXPECT_EQ(checkedIndex(), 2);
    EXPECT_EQ(group.SelectedValue(), "A");
    // With three items index 5 is out of range: it becomes -1, no button stays checked and the
    // selected value is empty.
    group.SetItemIndex(5);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(checkedIndex(), -1);
    EXPECT_EQ(group.SelectedValue(), "");
    group.SetSelectedValue("N");
    EXPECT_EQ(checkedIndex(), 1);
    group.SetSelectedValue("  ");
    EXPECT_EQ(group.ItemIndex(), 1) << "a blank value changes nothing";
    // Unlike a blank value, an unknown one clears the choice.
    group.SetSelectedValue("Q");
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(checkedIndex(), -1);
    group.SetItemIndex(2);
    group.SetItems({"Yes", "No"});
    EXPECT_EQ(group.ItemIndex(), 1) << "past the last item moves to the last";
    EXPECT_EQ(checkedIndex(), 1);
}

TEST_F(RadioGroupTest, ColumnsAreClampedAndLaidOut)
{
    group.SetColumns(0);
    EXPECT_EQ(group.Columns(), 1);
    group.SetColumns(20);
    EXPECT_EQ(group.Columns(), 16);
    group.SetColumns(2);
    // Three buttons in two columns make two rows, filled downwards first. With a font height of
    // 16, 49 pixels remain, so rows are 24 high and columns 115 wide: the buttons sit at (8, 19),
    // (8, 43) and (123, 19).
    const auto& b = group.Buttons();
    const int h = group.fontMetrics().height();
    const int columnWidth = (240 - 10) / 2;
    const int rowHeight = (70 - h - 5) / 2;
    const int top = ((70 - h - 5) % 2) / 2 + h + 3;
    EXPECT_EQ(b[0]->pos(), QPoint(8, top));
    EXPECT_EQ(b[1]->pos(), QPoint(8, top + rowHeight));
    EXPECT_EQ(b[2]->pos(), QPoint(8 + columnWidth, top));
    EXPECT_EQ(b[2]->width(), columnWidth);
    group.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(b[0]->x(), 240 - 8 - columnWidth) << "mirrored right to left";
}

TEST_F(RadioGroupTest, ClicksChooseAndADisabledGroupIsReadOnly)
{
    group.setParent(&form);
    form.resize(260, 90);
    qortest::showActiveWindow(form);
    int clicks = 0;
    // The handler refers to a local variable while the group outlives the test body, so nothing
    // may click the group after the body ends.
    group.OnClick = [&] { ++clicks; };
    QTest::mouseClick(group.Buttons()[2], Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Changed());
    EXPECT_EQ(clicks, 1);
    group.SetItemIndex(0);
    EXPECT_EQ(clicks, 1) << "setting by code fires no click";

    // The click aims at a button other than the chosen one, so an accepted click would move the
    // index from 0 to 1, as it does once the group is enabled again.
    group.SetEnabled(false);
    for (auto* button : group.Buttons()) EXPECT_TRUE(button->ReadOnly());
    QTest::mouseClick(group.Buttons()[1], Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(group.ItemIndex(), 0);
    group.SetEnabled(true);
    QTest::mouseClick(group.Buttons()[1], Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(group.ItemIndex(), 1);
}

TEST_F(RadioGroupTest, Screenshot)
{
    group.SetColumns(2);
    group.SetItemIndex(1);
    group.show();
    EXPECT_FALSE(qortest::saveScreenshot(group, "RadioGroupTwoColumns").empty());
}

TEST(QorPanelTest, PanelBevelAndButton)
{
    QWidget form;
    form.resize(300, 200);
    auto* panel = new TQorPanel(&form);
    panel->setGeometry(10, 10, 100, 50);
    form.show();
    EXPECT_EQ(panel->Shape()->geometry(), QRect(0, 0, 100, 50));
    EXPECT_EQ(panel->Shape_Brush().color(), QColor(192, 192, 192));
    EXPECT_EQ(panel->grab().toImage().pixelColor(50, 25), QColor(192, 192, 192));
    panel->SetShapeVisible(false);
    EXPECT_FALSE(panel->ShapeVisible());

    // Lives on the stack although the form is its parent. Declared after the form, it is destroyed
    // first and leaves the form's child list before the form deletes its children.
    TQorBevel bevel(&form);
    EXPECT_TRUE(bevel.Flat());
    EXPECT_FALSE(bevel.Mono());
    bevel.setGeometry(0, 100, 100, 2);
    bevel.SetShape(TBevelShape::bsTopLine);
    // Compares packed RGB values, because QColor's equality also looks at how a colour is
    // specified. Row 0 of the two-pixel bevel is where the top line lies.
    EXPECT_EQ(bevel.grab().toImage().pixelColor(50, 0).rgb(), ColorFromName("clBtnShadow").rgb());

    auto* button = new TQorButton(&form);
    button->resize(80, 25);
    // Bottom alignment takes the full width and keeps the height: 200 - 25 gives y = 175, and
    // after the resize 300 - 25 gives 275.
    button->SetAlign(TAlign::alBottom);
    EXPECT_EQ(button->geometry(), QRect(0, 175, 300, 25));
    form.resize(400, 300);
    EXPECT_EQ(button->geometry(), QRect(0, 275, 400, 25));
}

}  // namespace
