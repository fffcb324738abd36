// The control utilities: key values of the combos, list box texts for
// report filters, containment, and a form with one control of each family.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "ControlTestSupport.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORCurrencyEdit.h"
#include "QorControls.h"
#include "QorCxComboBox.h"
#include "QorDebug.h"
#include "QorFormatSettings.h"
#include "TestQORComboBox.h"
#include "TestQorCurrencyEditv3.h"
#include "TestSupport.h"
#include "TraceViewer.h"

namespace {

// Checks how a key is found for each kind of combo, how list entries become quoted filter text,
// and the containment and date helpers, then shows a form with the edit controls together. The
// combo tests fill in texts with keys, set a text or select by key, and ask KeyValueForComboBox,
// which answers an empty string where nothing matches. This helper builds a multiple-selection
// list owned by its parent. The trace test redirects the shared trace socket path and must put it
// back, while the date formats are pinned only for the scope of a test.
QListWidget* controlUtilitiesList(QWidget* parent, std::initializer_list<const char*> entries)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* entry : entries) list->addItem(QString::fromLatin1(entry));
    return list;
}

}  // namespace

TEST(ControlUtilities, KeyValueOfTheKeyValueCombos)
{
    TTestQORComboBox test;
    test.AddItemWithKey(QStringLiteral("General Fund"), "100");
    test.AddItemWithKey(QStringLiteral("Water Fund"), "510");
    // The typed text differs from the item in case and selects no row, as the next check makes
    // sure, so "510" can only come from comparing texts without regard to case.
    test.setEditText(QStringLiteral("water fund"));
    ASSERT_EQ(test.currentIndex(), -1);
    EXPECT_EQ(KeyValueForComboBox(test), "510");  // the item equal to the text
    test.setEditText(QStringLiteral("Sewer Fund"));
    EXPECT_EQ(KeyValueForComboBox(test), "");
    // A text of blanks only counts as no text and finds no key.
    test.setEditText(QStringLiteral("   "));
    EXPECT_EQ(KeyValueForComboBox(test), "");
    SelectQorComboBoxKey(test, "100");
    EXPECT_EQ(test.currentText(), QStringLiteral("General Fund"));
    // An unknown key clears the text rather than leaving "General Fund" standing for a key it does
    // not have.
    SelectQorComboBoxKey(test, "999");
    EXPECT_EQ(test.currentText(), QString());

    TQORComboBox plain;
    plain.addItems({QStringLiteral("Cash"), QStringLiteral("Check")});
    // Keys belong to the items by position: "K" is the second key and so selects "Check".
    plain.SetKeyValues(qor::StringList{"C", "K"});
    SelectKeyComboBoxKey(plain, "K");
    EXPECT_EQ(KeyValueForComboBox(plain), "K");
    // Row 1 is still selected but the list now has only key 0, so the lookup must check the range
    // before it reads a key.
    plain.SetKeyValues(qor::StringList{"C"});  // a key list shorter than the items answers empty
    EXPECT_EQ(KeyValueForComboBox(plain), "");

    SetComboStyleOrSimple(plain, TComboBoxStyle::csDropDownList);
    EXPECT_EQ(plain.Style(), TComboBoxStyle::csDropDownList);
    // Without items the drop-down list style is not taken and the combo ends as csSimple; the
    // filled combo above accepts the same style.
    TQORComboBox empty;
    SetComboStyleOrSimple(empty, TComboBoxStyle::csDropDownList);
    EXPECT_EQ(empty.Style(), TComboBoxStyle::csSimple);
}

TEST(ControlUtilities, KeyValueOfTheIncrementalCombo)
{
    TIncCombo combo;
    combo.AddItemWithKey("General Fund", "100");
    combo.AddItemWithKey("Water Fund", "510");
    combo.AssignText("Water Fund");
    // Row -1 means no row. The text is then assigned again, so the key has to be found through the
    // text.
    combo.SelectItem(-1);
    combo.AssignText("Water Fund");
    EXPECT_EQ(KeyValueForComboBox(combo), "510");  // the row equal to the text
    combo.AssignText("Sewer Fund");
    EXPECT_EQ(KeyValueForComboBox(combo), "");
    SelectIncComboKey(combo, "100");
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(KeyValueForComboBox(combo), "100");
    // An unknown key clears both the row and the text, so the lookup by text cannot bring back the
    // previous key.
    SelectIncComboKey(combo, "999");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(KeyValueForComboBox(combo), "");
}

TEST(ControlUtilities, EditorComboKeyValueTracesEachStep)
{
    qortest::TempDir dir;
    // The viewer is set up on the path before tracing is pointed at it, so it is there to receive
    // the first line.
    qortest::TraceViewer viewer(dir.file("trace"));
    // The path is shared by the whole program and is put back below. The checks in between are
    // EXPECTs, which do not leave the test early and so do not skip that.
    const std::string savedPath = qor::traceSocketPath();
    qor::setTraceSocketPath(dir.file("trace"));
    TcxComboBox combo;
    // The first item carries a number as its object and the second none, which gives the two paths
    // through the lookup.
    combo.AddItem(QStringLiteral("Receipts"), TInteger{42});
    combo.AddItem(QStringLiteral("Deposits"));
    // The trace lines of one call, without their time stamps (the viewer's
    // queue holds ten lines, so each call is read at once).
    const auto traced = [&](const TcxComboBox* which, const char* expectedKey) {
        EXPECT_EQ(KeyValueForComboBox(which), expectedKey);
        std::string texts;
        // Reads until no further line arrives within the wait, so one call's lines cannot run into
        // the next call's result.
        while (const auto line = viewer.receive(200)) {
            // The stamp ends at the first line break. A line without one is kept whole, from
            // position 0.
            const size_t stamp = line->text.find("\r\n");
            texts += line->text.substr(stamp == std::string::npos ? 0 : stamp + 2) + "\n";
        }
        return texts;
    };
    combo.setCurrentIndex(0);
    // The trace is compared letter for letter, spelling and capitals included, so a change to a
    // trace text must be made here as well.
    EXPECT_EQ(traced(&combo, "42"),
              "begin  KeyValueForComboBox(AComboBox: TcxComboBox)\n"
              "AComboBox asigned\n"
              "AcomboBox.Text = Receipts\n"
              "AComboBox.ItemObject asigned\n"
              "AComboBox.ItemObject assigned as TInteger\n"
              "result = 42\n"
              "finish KeyValueForComboBox()\n");
    combo.setCurrentIndex(1);
    EXPECT_EQ(traced(&combo, ""),
              "begin  KeyValueForComboBox(AComboBox: TcxComboBox)\n"
              "AComboBox asigned\n"
              "AcomboBox.Text = Deposits\n"
              "***AComboBox.ItemObject not assigned***\n"
              "result = \n"
              "finish KeyValueForComboBox()\n");
    // Even a missing combo must give a complete trace from begin to finish and an empty key.
    EXPECT_EQ(traced(nullptr, ""),
              "begin  KeyValueForComboBox(AComboBox: TcxComboBox)\n"
              "***AComboBox not assigned***\n"
              "result = \n"
              "finish KeyValueForComboBox()\n");
    qor::setTraceSocketPath(savedPath);

    int initialised = 0;
    // The hook runs once for a popup that is shown and hidden, so hiding must not call it again.
    combo.OnInitPopup = [&](TcxComboBox&) { ++initialised; };
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(initialised, 1);
    combo.SetTag(7);
    EXPECT_EQ(combo.property("Tag").toInt(), 7);
}

TEST(ControlUtilities, ListBoxTextsQuoteForSqlLiterals)
{
    QWidget owner;
    QListWidget* list = controlUtilitiesList(&owner, {"O'Brien", "Smith", "A"});
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int count = -1;
    EXPECT_EQ(ListBoxItemsText(*list, ",", "'", false, nullptr, count), "");
    EXPECT_EQ(count, 0);

    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    // Only the selected entries 0 and 2 are taken. The quote character is doubled inside an entry,
    // so O'Brien becomes 'O''Brien'.
    EXPECT_EQ(ListBoxItemsText(*list, ",", "'", false, nullptr, count), "'O''Brien','A'");
    EXPECT_EQ(count, 2);
    // The flag takes all entries whatever the selection. With a double quote as the quote
    // character, the apostrophe in O'Brien stays single.
    EXPECT_EQ(ListBoxItemsText(*list, ", ", "\"", true, nullptr, count), "\"O'Brien\", \"Smith\", \"A\"");
    EXPECT_EQ(count, 3);
    // Keys stand in for the texts by row: rows 0 and 2 are selected, which gives 7 and 9, and the
    // empty quote leaves them bare.
    const qor::StringList keys{"7", "8", "9"};
    EXPECT_EQ(ListBoxItemsText(*list, ",", "", false, &keys, count), "7,9");

    ClearListBoxSelection(*list);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->item(1)->setSelected(true);
    ClearListBoxSelection(*list);  // a single-selection list keeps its entry
    EXPECT_EQ(list->selectedItems().size(), 1);
}

TEST(ControlUtilities, ContainmentAndTheSharedDateCheck)
{
    QWidget form;
    QWidget panel(&form);
    QLabel label(&panel);
    EXPECT_TRUE(IsWithinControl(&label, &form));
    EXPECT_TRUE(IsWithinControl(&label, &panel));
    // A control is not within itself, and the next check shows that the order of the arguments
    // matters.
    EXPECT_FALSE(IsWithinControl(&label, &label));
    EXPECT_FALSE(IsWithinControl(&panel, &label));

    // The date check reads the current format settings, so the order of month and day is pinned
    // first.
    qor::FormatSettings us;
    us.shortDateFormat = "MM/dd/yyyy";
    qor::ScopedFormatSettings pin(us);
    std::string normalised, message;
    EXPECT_FALSE(CheckDateText("13/45/2005", normalised, message, 2026));
    // A refused text comes back as it was typed. The rfind call from position 0 below tests only
    // how the message begins.
    EXPECT_EQ(normalised, "13/45/2005");
    EXPECT_EQ(message.rfind("13/45/2005 is not a valid date.", 0), 0u);
}

TEST(ControlUtilities, FormWithEachFamily)
{
    qor::FormatSettings us;
    us.shortDateFormat = "MM/dd/yyyy";
    qor::ScopedFormatSettings pin(us);
    QWidget form;
    form.setWindowTitle(QStringLiteral("Edit controls"));
    auto* layout = new QFormLayout(&form);
    auto* fund = new TTestQORComboBox(&form);
    fund->AddItemWithKey(QStringLiteral("100 General Fund"), "100");
    fund->AddItemWithKey(QStringLiteral("510 Water Fund"), "510");
    fund->setCurrentIndex(1);
    layout->addRow(QStringLiteral("&Fund:"), fund);
    auto* type = new TQORComboBox(&form);
    type->addItems({QStringLiteral("Cash"), QStringLiteral("Check")});
    type->SetKeyValues(qor::StringList{"C", "K"});
    SelectKeyComboBoxKey(*type, "K");
    layout->addRow(QStringLiteral("Payment &type:"), type);
    auto* amount = new TQORTestCurrencyEditv3(&form);
    // The raw amount counts ten-thousandths: 12345000 is 1,234.50, the text expected at the end.
    amount->SetCurrencyValue(qor::Money::fromRaw(12345000));
    layout->addRow(QStringLiteral("&Amount:"), amount);
    auto* cell = new TQORCurrencyEdit(&form);
    cell->setText(QStringLiteral("$75.00"));
    layout->addRow(QStringLiteral("&Cash paid:"), cell);
    auto* posted = new TQORCalendarEdit(&form);
    posted->SetDateValue(qor::DateTime::fromDate(2009, 2, 10));
    layout->addRow(QStringLiteral("&Date:"), posted);
    auto* editor = new TcxComboBox(&form);
    editor->AddItem(QStringLiteral("Receipts"), TInteger{1});
    layout->addRow(QStringLiteral("&Source:"), editor);
    form.resize(320, form.sizeHint().height());
    form.show();
    // Waits until the window is really on screen, so that the screenshot shows painted controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    qortest::saveScreenshot(form, "EditControlsForm");
    EXPECT_EQ(amount->text(), QStringLiteral("$1,234.50"));
}
