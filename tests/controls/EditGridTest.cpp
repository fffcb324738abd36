// The edit grid: appending rows with Enter and Tab, Shift+Tab, the row rules
// (OnIsRowValid), modes, row colours, column fitting, cell clicks, and the
// cells' drop-downs across mode switches.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "ControlTestSupport.h"
#include "QORGrid.h"
#include "QORPopupCalendar.h"
#include "QorColors.h"
#include "TestSupport.h"

namespace {

// Builds a small form holding one edit grid with four columns of different kinds and no rows; each
// test appends the rows it needs. Keys go to whichever widget has the focus, as a user's would,
// and results are read back from the cell widgets, their palettes and the grid's row state. The
// drop-down tests extend this fixture with a date column and two rows, and watch the separate
// popup windows while the grid changes mode. gtest makes a new fixture object for each test, so no
// mode, handler or row carries over.
class EditGridTest : public ::testing::Test {
public:
    void SetUp() override
    {
        form.resize(520, 260);
        // The form is the grid's parent and destroys it, so the raw pointer is never deleted here.
        grid = new TQORGrid(&form);
        grid->setGeometry(10, 10, 500, 240);
        setColumn(0, "Account", eckText, 150);
        setColumn(1, "Amount", eckAmount, 100);
        setColumn(2, "Fund", eckComboBox, 120);
        // The order matters to later tests: General is index 0, Water 1 and Sewer 2.
        grid->Columns[2].Items = {"General", "Water", "Sewer"};
        setColumn(3, "Notes", eckButton, 40);
        grid->Columns[3].DefaultText = "...";
        // The column entries can be filled in before the count covers them; the drop-down fixture
        // does the same with column 4.
        grid->SetColumnCount(4);
        // The form has to be the active window, because QApplication::focusWidget() reports only
        // the focus of the active one and the key presses depend on it.
        qortest::showActiveWindow(form);
    }
    void setColumn(int i, const QString& caption, TQORColumnKind kind, int width)
    {
        TQORColumn& c = grid->Columns[i];
        c.Caption = caption;
        c.Kind = kind;
        c.Width = c.DesignWidth = width;
    }
    // Both numbers count from zero and the row must have been appended already. Callers cast the
    // result without a check, so the cast has to match the kind given to that column in SetUp.
    QWidget* cell(int row, int column) { return grid->Row(row).Cells[column]->Widget(); }
    QWidget* focused() { return QApplication::focusWidget(); }
    // Focus is on the cell or inside it (the combo's own edit).
    bool hasFocus(QWidget* w) { return focused() == w || (focused() && w->isAncestorOf(focused())); }
    // The target is looked up on every call, so a run of presses follows the focus as earlier keys
    // move it from cell to cell.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), key, mods); }

    QWidget form;
    TQORGrid* grid = nullptr;
};

TEST_F(EditGridTest, NamesAndFirstRow)
{
    EXPECT_EQ(grid->objectName(), "EditGrid");
    EXPECT_EQ(grid->HeaderControl()->objectName(), "EditGridHeaderControl");
    EXPECT_EQ(grid->ScrollBox()->objectName(), "EditGridScrollBox");
    // Appending also moves the focus into the first cell of the new row, which the tests that type
    // straight afterwards rely on.
    grid->AppendRow();
    ASSERT_EQ(grid->RowCount(), 1);
    // Panel names count from 1 while row indexes count from 0, so row 0 owns EntryGridPanel1.
    EXPECT_EQ(grid->Row(0).Panel->objectName(), "EntryGridPanel1");
    EXPECT_EQ(cell(0, 3)->objectName(), "BudgetAmendmentEditGridCommentsButton");
    EXPECT_TRUE(hasFocus(cell(0, 0)));
    EXPECT_EQ(cell(0, 0)->geometry(), QRect(5, 5, 150, 20));
    // The left margin of 5, the first column's width of 150 and a gap of 3 put the second cell at
    // x = 158.
    EXPECT_EQ(cell(0, 1)->x(), 5 + 150 + 3);
}

TEST_F(EditGridTest, EnterOnTheLastCellAppendsOnlyAValidRow)
{
    grid->SetEntryMode(1);
    grid->AppendRow();
    // Enter moves one cell to the right, as Tab does, as long as the cell is not the last of its
    // row.
    press(Qt::Key_Return);
    EXPECT_TRUE(hasFocus(cell(0, 1)));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(cell(0, 3)));
    // The row is still blank, so Enter on the last cell appends nothing and sends the focus back
    // to the first cell.
    press(Qt::Key_Return);
    EXPECT_EQ(grid->RowCount(), 1) << "a blank first cell keeps the row";
    EXPECT_TRUE(hasFocus(cell(0, 0)));

    QTest::keyClicks(focused(), "1010");
    // Three Tabs walk from cell 0 to cell 3; the fourth leaves the last cell and appends the
    // second row, now that the first cell holds text.
    for (int i = 0; i < 4; ++i) press(Qt::Key_Tab);
    // This is an assertion because the next line reaches into row 1, which must exist by then.
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_TRUE(hasFocus(cell(1, 0)));
    EXPECT_EQ(grid->CurrentRow(), 1);

    // From the last cell of a row that is not the last, Enter goes down.
    cell(0, 3)->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(hasFocus(cell(1, 0)));
    EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(EditGridTest, DefaultTextCountsAsBlankAndOnIsRowValidOverrules)
{
    // The default has to be set before the row is appended, since the new cell takes its starting
    // text from it.
    grid->Columns[0].DefaultText = "<account>";
    grid->AppendRow();
    EXPECT_EQ(static_cast<QLineEdit*>(cell(0, 0))->text(), "<account>");
    EXPECT_TRUE(grid->CurrentRowIsBlank());
    cell(0, 3)->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(grid->RowCount(), 1);

    int asked = 0;
    // The handler answers through its reference argument: setting canLeave to false holds the row.
    // It is installed after the first Return, so that key press is not counted.
    grid->OnIsRowValid = [&](QWidget*, bool& canLeave) {
        ++asked;
        canLeave = false;
    };
    // With a real account the row no longer counts as blank, so only the handler can still keep
    // the grid from appending.
    static_cast<QLineEdit*>(cell(0, 0))->setText("1010");
    EXPECT_FALSE(grid->CurrentRowIsBlank());
    cell(0, 3)->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(grid->RowCount(), 1) << "the handler keeps the row";
    EXPECT_EQ(asked, 1) << "asked on every key-down";
    // A plain letter does not try to leave the row, yet the handler is asked again, which takes
    // the count from 1 to 2.
    press(Qt::Key_A);
    EXPECT_EQ(asked, 2);
}

TEST_F(EditGridTest, AnAmountCountsByItsValue)
{
    grid->AppendRow();
    // The other cells stay untouched, so the amount alone decides: a zero counts as blank although
    // its text is not empty, and one dollar does not.
    static_cast<QLineEdit*>(cell(0, 1))->setText("$0.00");
    EXPECT_TRUE(grid->CurrentRowIsBlank());
    static_cast<QLineEdit*>(cell(0, 1))->setText("$1.00");
    EXPECT_FALSE(grid->CurrentRowIsBlank());
}

TEST_F(EditGridTest, ShiftTabGoesBackAcrossRows)
{
    for (int r = 0; r < 4; ++r) {
        grid->AppendRow();
        static_cast<QLineEdit*>(cell(r, 0))->setText(QString::number(r));
    }
    cell(3, 0)->setFocus();
    // Qt reports Shift+Tab as Key_Backtab together with the Shift modifier, so both are sent.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(hasFocus(cell(2, 3))) << "the last cell of the row above";
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(hasFocus(cell(2, 2)));
    cell(0, 0)->setFocus();
    // No cell comes before the first one of the first row, so the focus stays where it is.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(hasFocus(cell(0, 0)));
    // A cell in the middle of the grid is used so that a move in either direction would show.
    cell(1, 1)->setFocus();
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(hasFocus(cell(1, 1))) << "Shift+Enter does nothing";
}

TEST_F(EditGridTest, ModesAndRowColours)
{
    // Calling AppendRow directly adds a row even when the one before it is blank; the check for a
    // filled row belongs to leaving the row by key.
    for (int r = 0; r < 3; ++r) grid->AppendRow();
    // The flag is set before the mode, because the mode switch is what applies it to the button
    // cells.
    grid->EnableButtons = true;
    grid->SetEntryMode(0);
    EXPECT_FALSE(cell(0, 0)->isEnabled());
    EXPECT_EQ(cell(0, 0)->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(cell(0, 3)->isEnabled()) << "buttons stay usable with EnableButtons";
    EXPECT_TRUE(cell(2, 0)->isEnabled()) << "the last row is left as it is";
    // Unlike mode 0, mode 2 disables the last row as well, together with its panel.
    grid->SetEntryMode(2);
    EXPECT_FALSE(grid->Row(2).Panel->isEnabled());
    EXPECT_FALSE(cell(2, 1)->isEnabled());
    EXPECT_EQ(cell(2, 2)->palette().color(QPalette::Disabled, QPalette::Text), ColorFromName("clInactiveCaption"));
    grid->SetEntryMode(1);
    EXPECT_TRUE(cell(0, 0)->isEnabled());
    EXPECT_NE(cell(0, 0)->focusPolicy(), Qt::NoFocus);

    grid->SetCurrentRow(1);
    EXPECT_EQ(grid->Row(1).Panel->palette().color(QPalette::Window), ColorFromName("clHighlight"));
    // Without the highlight the rows alternate: rows 0 and 2 show RowColorTwo, and row 1 shows
    // RowColorOne once its highlight is gone.
    EXPECT_EQ(grid->Row(0).Panel->palette().color(QPalette::Window), grid->RowColorTwo);
    EXPECT_EQ(grid->Row(2).Panel->palette().color(QPalette::Window), grid->RowColorTwo);
    EXPECT_EQ(cell(1, 0)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(cell(0, 0)->palette().color(QPalette::Base), ColorFromBGR(0xF9F6F4));
    grid->SetCurrentRow(-1);
    EXPECT_EQ(grid->Row(1).Panel->palette().color(QPalette::Window), grid->RowColorOne);
    EXPECT_EQ(grid->CurrentRow(), 1) << "-1 only removes the highlight";

    // Focus leaving the rows removes the highlight too.
    auto* outside = new QLineEdit(&form);
    // Qt gives the focus only to a visible widget, and a child added after its form was shown
    // stays hidden until it is shown itself.
    outside->show();
    // Giving a cell the focus makes its row current and highlights it, with no call to
    // SetCurrentRow.
    cell(2, 0)->setFocus();
    EXPECT_EQ(grid->Row(2).Panel->palette().color(QPalette::Window), ColorFromName("clHighlight"));
    outside->setFocus();
    EXPECT_EQ(grid->Row(2).Panel->palette().color(QPalette::Window), grid->RowColorTwo);
    EXPECT_EQ(grid->CurrentRow(), 2);
}

TEST_F(EditGridTest, ClicksFireOnlyInModesOneAndTwo)
{
    grid->AppendRow();
    grid->AppendRow();
    std::vector<int> clicked;
    grid->OnColumnClick = [&](QWidget*, int column) { clicked.push_back(column); };
    grid->SetEntryMode(0);
    // The click goes to the last row, which mode 0 leaves enabled, so the silence comes from the
    // mode and not from a disabled cell.
    QTest::mouseClick(cell(1, 0), Qt::LeftButton);
    EXPECT_TRUE(clicked.empty());
    grid->SetEntryMode(1);
    QTest::mouseClick(cell(0, 1), Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(grid->CurrentRow(), 0);
    clicked.clear();
    QTest::mouseClick(cell(1, 3), Qt::LeftButton);
    EXPECT_FALSE(clicked.empty());
    // Only the last entry is compared, so a button click may report more than once as long as it
    // ends with column 3.
    EXPECT_EQ(clicked.back(), 3) << "the button reports its column";
}

TEST_F(EditGridTest, ComboCellChoosesTheTypedEntryOnCloseUp)
{
    grid->AppendRow();
    auto* combo = static_cast<TQOREditGridComboBox*>(cell(0, 2));
    // No entry is chosen yet, so the text is silver; it turns black once closing the list has
    // picked one.
    EXPECT_EQ(combo->palette().color(QPalette::Text), ColorFromName("clSilver"));
    int closeUps = 0;
    grid->OnColumnCloseUp = [&](QWidget*, int) { ++closeUps; };
    combo->showPopup();
    // The text goes in while the list is open. Closing it matches "water" to "Water" regardless of
    // case and selects index 1.
    combo->setEditText("water");
    combo->hidePopup();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->palette().color(QPalette::Text), ColorFromName("clBlack"));
    EXPECT_EQ(closeUps, 1);
}

// Counts the changes of enabled state that reach the widgets it watches.
class EditGridChangeCounter : public QObject {
public:
    void watchTree(QWidget* top)
    {
        top->installEventFilter(this);
        // findChildren goes through all levels but leaves out the top widget, hence the separate
        // call before it. Widgets created later are not watched.
        for (QWidget* w : top->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    // One total for all the watched trees, so a single comparison with zero covers every
    // drop-down.
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) ++changes;
        // Returning false lets the event go on to its widget, so watching does not alter what is
        // watched.
        return false;
    }
};

// A grid with a date column: the cells whose drop-downs (the calendar, the
// calculator, the combo's list) are windows of their own.
class EditGridDropDownTest : public EditGridTest {
public:
    void SetUp() override
    {
        // The base builds the grid first; the fifth column must be counted before the rows are
        // appended so that both rows get a date cell.
        EditGridTest::SetUp();
        setColumn(4, "Paid", eckDate, 90);
        grid->SetColumnCount(5);
        grid->AppendRow();
        grid->AppendRow();
    }
    TQOREditGridAmountEdit* amount(int row) { return static_cast<TQOREditGridAmountEdit*>(cell(row, 1)); }
    TQOREditGridComboBox* combo(int row) { return static_cast<TQOREditGridComboBox*>(cell(row, 2)); }
    TQOREditGridDateEdit* date(int row) { return static_cast<TQOREditGridDateEdit*>(cell(row, 4)); }
    // A combo's list sits in a popup window of its own, so window() gives that popup and not the
    // form.
    QWidget* list(int row) { return combo(row)->view()->window(); }
};

TEST_F(EditGridDropDownTest, AModeSwitchPassesOverTheHiddenDropDowns)
{
    // One switch there and back runs before the filters go on, so whatever it changes is not in
    // the count.
    grid->SetEntryMode(2);
    grid->SetEntryMode(1);
    EditGridChangeCounter counter;
    for (int r = 0; r < 2; ++r) {
        // If the list shared the grid's window, the counter would watch the cells too, and their
        // expected changes would spoil the zero.
        ASSERT_NE(list(r), grid->window()) << "the list is a window of its own";
        counter.watchTree(date(r)->Calendar());
        counter.watchTree(amount(r)->Popup());
        counter.watchTree(list(r));
    }
    for (int round = 0; round < 2; ++round) {
        grid->SetEntryMode(2);
        // These checks show that the cells really switch in both rounds; without them a count of
        // zero could also mean that nothing happened.
        EXPECT_FALSE(combo(0)->isEnabled());
        EXPECT_FALSE(date(1)->isEnabled());
        EXPECT_FALSE(amount(1)->isEnabled());
        grid->SetEntryMode(1);
        EXPECT_TRUE(combo(0)->isEnabled());
        EXPECT_TRUE(date(1)->isEnabled());
        EXPECT_TRUE(amount(1)->isEnabled());
    }
    EXPECT_EQ(counter.changes, 0);
}

TEST_F(EditGridDropDownTest, DropDownsWorkAfterModeSwitches)
{
    // The run ends in mode 1, so the cells are editable again when the drop-downs open.
    for (int mode : {2, 1, 0, 1}) grid->SetEntryMode(mode);

    // The calendar drops down usable and puts the clicked day into the cell.
    date(0)->setText("2/10/2009");
    date(0)->DropDown();
    TQORPopupCalendar* calendar = date(0)->Calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_TRUE(calendar->isEnabled());
    // February 2009 begins on a Sunday, so the third week runs from the 15th to the 21st and its
    // fifth day is the 19th; week and day count from 1.
    TDayNumberLabel* day = calendar->Calendar()->DayPanel()->Cell(3, 5);  // Thursday 19 February
    EXPECT_TRUE(day->isEnabled());
    QTest::mouseClick(day, Qt::LeftButton);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date(0)->DateValue(), qor::DateTime::fromDate(2009, 2, 19));

    // Dropped down again after another switch, Escape closes it unused.
    grid->SetEntryMode(2);
    grid->SetEntryMode(1);
    // The calendar and day pointers from the first drop-down are used again: the switches keep the
    // same widgets.
    date(0)->DropDown();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_TRUE(day->isEnabled());
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date(0)->DateValue(), qor::DateTime::fromDate(2009, 2, 19));

    // The combo's list opens usable and takes keys ...
    combo(1)->setFocus();
    // Starting from General makes the result certain: one Down moves to index 1, and Return takes
    // Water.
    combo(1)->setCurrentIndex(0);
    combo(1)->showPopup();
    QAbstractItemView* view = combo(1)->view();
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isEnabled());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(combo(1)->currentText(), "Water");

    // ... and the mouse, after another switch.
    grid->SetEntryMode(2);
    grid->SetEntryMode(1);
    combo(0)->showPopup();
    view = combo(0)->view();
    ASSERT_TRUE(view->isVisible());
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the view
    // itself.
    const QPoint sewer = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, sewer);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(combo(0)->currentText(), "Sewer");
}

TEST_F(EditGridTest, AutoSizedColumnsFitTheWidth)
{
    grid->AutoSizeColumns = true;
    grid->Columns[0].FillsWidth = true;
    grid->AppendRow();
    const auto& sections = grid->HeaderControl()->SectionWidths;
    ASSERT_EQ(sections.size(), 4u);
    int sum = 0;
    for (int w : sections) sum += w;
    // The grid is 500 wide at this point, so the sections must add up to 501.
    EXPECT_EQ(sum + 10, grid->width() + 11) << "the filling column takes the rest";
    EXPECT_EQ(sections[1], 100);
    // The designed widths add up to 410, more than 200, so the columns have to shrink for all the
    // cells to fit.
    grid->resize(200, 240);
    const int available = 200 - grid->ScrollBox()->verticalScrollBar()->sizeHint().width();
    // QRect::right() is one less than left plus width, so adding 1 gives the cell's true outer
    // edge.
    for (auto* c : grid->Row(0).Cells) EXPECT_LE(c->Widget()->geometry().right() + 1, available);
}

TEST_F(EditGridTest, ScreenshotThreeRowsInEditMode)
{
    const char* accounts[] = {"1010 Cash", "4110 Property Tax", "4320 Water Fees"};
    const char* amounts[] = {"$125.00", "$1,250.50", "$86.25"};
    for (int r = 0; r < 3; ++r) {
        grid->AppendRow();
        static_cast<QLineEdit*>(cell(r, 0))->setText(accounts[r]);
        static_cast<QLineEdit*>(cell(r, 1))->setText(amounts[r]);
        static_cast<QComboBox*>(cell(r, 2))->setCurrentIndex(r);
    }
    grid->SetEntryMode(1);
    // Focusing a cell in the middle row puts the highlight between two plain rows in the picture.
    cell(1, 1)->setFocus();
    // Only a non-empty result is asked for; the picture is not compared with anything here.
    EXPECT_FALSE(qortest::saveScreenshot(*grid, "EditGridThreeRows").empty());
}

}  // namespace
