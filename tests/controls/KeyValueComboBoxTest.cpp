// The key/value combo boxes driven by QTest: keys kept beside the items,
// Enter and Tab in the open list, read-only, the measured list width, the
// tooltip rule and the second class's text rules.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "ControlTestSupport.h"
#include "QORComboBox.h"
#include "QorExceptions.h"
#include "TestQORComboBox.h"
#include "TestSupport.h"

namespace {

// A window with a combo and an edit after it in the tab order.
template <class Combo>
struct KeyValueComboWindow {
    // The window is declared first because the two pointers below are created with it as parent.
    // It deletes both widgets when it is destroyed, so they must not be deleted here.
    QWidget window;
    Combo* combo = new Combo(&window);
    // Created after the combo, which puts it next in Qt's tab order; the Tab and Backtab checks
    // depend on that.
    QLineEdit* next = new QLineEdit(&window);

    KeyValueComboWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(next);
        combo->setObjectName(QStringLiteral("cbSortOrder"));
        next->setObjectName(QStringLiteral("edtNext"));
        window.resize(260, 90);
        // Keyboard focus is given only in an active window, so the focus checks need this before
        // any setFocus.
        qortest::showActiveWindow(window);
    }
};

void addKeyValueItems(TQORTestCustomComboBox& combo)
{
    // The order matters: tests expect these items at positions 0, 1 and 2.
    combo.AddItemWithKey(QStringLiteral("Receipt Number"), "RCPT_NO");
    combo.AddItemWithKey(QStringLiteral("Receipt Date"), "RCPT_DATE");
    combo.AddItemWithKey(QStringLiteral("Payer Name"), "PAYER");
}

}  // namespace

TEST(KeyValueComboBox, KeysFollowItemsByPosition)
{
    TTestQORComboBox combo;
    addKeyValueItems(combo);
    combo.SelectByKey("rcpt_date");  // keys are found without regard to case
    EXPECT_EQ(combo.currentIndex(), 1);
    // The key comes back as it was stored, not in the lower case used for the search.
    EXPECT_EQ(combo.SelectedKeyValue(), "RCPT_DATE");
    // An unknown key clears the selection instead of keeping the old one, and asking for the
    // selected key then throws rather than returning an empty string.
    combo.SelectByKey("NONE");
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_THROW(combo.SelectedKeyValue(), qor::EListError);
    combo.ClearItemsAndKeys();
    EXPECT_EQ(combo.count(), 0);
    // Keys live in a list of their own beside the items, so both must be emptied together or later
    // keys would belong to the wrong items.
    EXPECT_EQ(combo.KeyValues().count(), 0);
    EXPECT_EQ(combo.currentText(), QString());
}

TEST(KeyValueComboBox, TabInTheOpenListConfirmsAndMovesOn)
{
    KeyValueComboWindow<TTestQORComboBox> w;
    addKeyValueItems(*w.combo);
    int changes = 0;
    w.combo->OnSelectionChanged = [&] { ++changes; };
    w.combo->setFocus();
    w.combo->setCurrentIndex(0);
    w.combo->showPopup();
    // Stops the test here if the list did not open, since the keys below are sent to its view.
    ASSERT_TRUE(w.combo->view()->isVisible());
    QTest::keyClick(w.combo->view(), Qt::Key_Down);
    QTest::keyClick(w.combo->view(), Qt::Key_Down);
    // Two steps down from item 0 have highlighted item 2. Tab takes it, closes the list and passes
    // the focus on, all with one key.
    QTest::keyClick(w.combo->view(), Qt::Key_Tab);
    EXPECT_FALSE(w.combo->view()->isVisible());
    EXPECT_EQ(w.combo->currentIndex(), 2);
    // A total of one for the whole sequence leaves no room for a separate report from each Down
    // key.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.next);
}

TEST(KeyValueComboBox, EnterWithAnUnmatchedTextKeepsItInTheSecondClass)
{
    KeyValueComboWindow<TTestQORComboBox> w;
    addKeyValueItems(*w.combo);
    w.combo->setFocus();
    // Only the text is set here; the search for a matching item is checked after Enter in the open
    // list.
    w.combo->setEditText(QStringLiteral("payer name"));
    w.combo->showPopup();
    QTest::keyClick(w.combo->view(), Qt::Key_Return);
    EXPECT_EQ(w.combo->currentIndex(), 2);  // matched without regard to case

    // Item 2 is still selected from the step above, so the -1 below shows that an unmatched text
    // drops the old selection while the typed text stays.
    w.combo->setEditText(QStringLiteral("Zip Code"));
    w.combo->showPopup();
    QTest::keyClick(w.combo->view(), Qt::Key_Return);
    EXPECT_EQ(w.combo->currentIndex(), -1);
    EXPECT_EQ(w.combo->currentText(), QStringLiteral("Zip Code"));
    EXPECT_EQ(QApplication::focusWidget(), w.combo);  // Enter does not move on
}

TEST(KeyValueComboBox, AssignedTextSelectsItsItem)
{
    TTestQORComboBox combo;
    addKeyValueItems(combo);
    // Unlike the edit text above, this selects the matching item at once, without the list or a
    // key. A text with no item is kept with index -1.
    combo.SetText(QStringLiteral("RECEIPT DATE"));
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.SetText(QStringLiteral("Amount"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Amount"));
}

TEST(KeyValueComboBox, ReadOnlyIgnoresInputAndCannotBeTabbedInto)
{
    KeyValueComboWindow<TQORComboBox> w;
    w.combo->addItems({QStringLiteral("Open"), QStringLiteral("Closed")});
    w.combo->setCurrentIndex(0);
    w.combo->SetStyle(TComboBoxStyle::csDropDownList);
    // With this set, read-only turns the drop-down list into the simple style, which is editable
    // in Qt's sense; the checks below show that input still changes nothing.
    w.combo->SetSimpleWhenReadOnly(true);
    w.combo->SetReadOnly(true);
    EXPECT_EQ(w.combo->Style(), TComboBoxStyle::csSimple);
    EXPECT_TRUE(w.combo->isEditable());
    EXPECT_EQ(w.combo->focusPolicy(), Qt::NoFocus);
    qortest::saveScreenshot(w.window, "KeyValueComboReadOnlySimple");

    // Backtab from the edit would land on the combo, its neighbour in the tab order, if the combo
    // still took focus.
    w.next->setFocus();
    QTest::keyClick(w.next, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), w.combo);
    // QTest sends these events straight to the combo whether or not it has focus, so they check
    // that the combo itself ignores input. Opening the list from code is refused as well.
    QTest::mouseClick(w.combo, Qt::LeftButton);
    QTest::keyClicks(w.combo, QStringLiteral("xyz"));
    QTest::keyClick(w.combo, Qt::Key_Down);
    w.combo->showPopup();
    EXPECT_FALSE(w.combo->view()->isVisible());
    EXPECT_EQ(w.combo->currentIndex(), 0);
    EXPECT_EQ(w.combo->currentText(), QStringLiteral("Open"));

    // The style set before read-only comes back, so it has to be remembered while the simple style
    // is shown.
    w.combo->SetReadOnly(false);
    EXPECT_EQ(w.combo->Style(), TComboBoxStyle::csDropDownList);
    EXPECT_FALSE(w.combo->isEditable());
    EXPECT_NE(w.combo->focusPolicy(), Qt::NoFocus);
}

TEST(KeyValueComboBox, ListWidthIsMeasuredOnce)
{
    TTestQORComboBox combo;  // turns the automatic width on by itself
    // Far narrower than the item, so the list width has to come from the measured text and not
    // from the box.
    combo.resize(60, combo.sizeHint().height());
    combo.addItem(QStringLiteral("A rather long item of the list"));
    const int widest = QFontMetrics(combo.font()).horizontalAdvance(QStringLiteral("A rather long item of the list"));
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(combo.DropDownWidth(), widest + 8);
    combo.addItem(QStringLiteral("An item added after the first drop-down, wider still than the first"));
    combo.showPopup();
    combo.hidePopup();
    // The second item is wider, yet the width stays at the first measurement plus 8: opening the
    // list again does not measure anew.
    EXPECT_EQ(combo.DropDownWidth(), widest + 8);

    // Automatic scrolling and automatic width exclude each other, and turning either on turns the
    // other off.
    combo.SetAutoHorizontalScroll(true);
    EXPECT_FALSE(combo.AutoDropDownWidth());
    combo.SetAutoDropDownWidth(true);
    EXPECT_FALSE(combo.AutoHorizontalScroll());
}

TEST(KeyValueComboBox, TooltipShowsTheWholeTextOnlyWhenCutOff)
{
    TQORComboBox combo;
    combo.addItems({QStringLiteral("Short"), QStringLiteral("A selected item far wider than the box")});
    combo.resize(80, combo.sizeHint().height());
    // The bar separates the short hint from the long one, and the long part becomes the status
    // tip.
    combo.SetHint(QStringLiteral("Sort order|Choose the order of the report"));
    EXPECT_EQ(combo.statusTip(), QStringLiteral("Choose the order of the report"));
    combo.setCurrentIndex(1);
    // The selected text does not fit in 80 pixels, so it takes the place of the short hint.
    EXPECT_EQ(combo.TooltipHint(),
              QStringLiteral("A selected item far wider than the box|Choose the order of the report"));
    combo.setCurrentIndex(0);
    // "Short" fits, so the part before the bar is empty and not "Sort order"; the long hint stays
    // in both cases.
    EXPECT_EQ(combo.TooltipHint(), QStringLiteral("|Choose the order of the report"));
}

TEST(KeyValueComboBox, NavigationKeysWithTheListClosedReportTheChange)
{
    KeyValueComboWindow<TQORComboBox> w;
    w.combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    w.combo->setCurrentIndex(0);
    int changes = 0;
    // Attached after the first selection, so the count covers only what the keys do.
    w.combo->OnSelectionChanged = [&] { ++changes; };
    w.combo->setFocus();
    QTest::keyClick(w.combo, Qt::Key_Down);
    EXPECT_EQ(w.combo->currentIndex(), 1);
    EXPECT_EQ(changes, 1);
    // A letter that starts neither item leaves the count at one: a key press alone is not reported
    // as a change.
    QTest::keyClick(w.combo, Qt::Key_A);
    EXPECT_EQ(changes, 1);
}
