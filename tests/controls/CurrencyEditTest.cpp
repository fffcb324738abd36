// The currency edits driven by QTest: the newest family's keystroke and
// paste filters, range, exit rule and options, the calculator, and the
// disabled drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ControlTestSupport.h"
#include "QORCurrencyEdit.h"
#include "QorApplicationExceptions.h"
#include "QorBeep.h"
#include "QorFormatSettings.h"
#include "QorPopupCalculator.h"
#include "TestQORCurrencyEdit.h"
#include "TestQorCurrencyEditv3.h"
#include "TestSupport.h"

namespace {

// Drives the currency edits as a user would, with keys, pastes, clicks and changes of focus, and
// compares the text shown, the amount read from it and the events raised. This window holds the
// newest edit and a plain one beside it, which gives the focus somewhere to go, because leaving
// the edit is what applies its exit rule. Every test pins default format settings for its scope,
// so the dollar sign, commas and decimal point do not depend on the machine. Raw amounts are in
// ten-thousandths throughout.
struct CurrencyEditWindow {
    QWidget window;
    // The window is declared first because both edits take its address while the members are
    // initialised; as their parent it also deletes them.
    TQORTestCurrencyEditv3* edit = new TQORTestCurrencyEditv3(&window);
    QLineEdit* next = new QLineEdit(&window);

    CurrencyEditWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->setObjectName(QStringLiteral("edtAmount"));
        qortest::showActiveWindow(window);
        // Focus is set only after the window is active, since keyboard focus reaches a widget only
        // in an active window.
        edit->setFocus();
    }
};

}  // namespace

TEST(CurrencyEdit, KeystrokeFilter)
{
    // One key pressed in a given text. A limit counts only when its flag is set, so the zeros
    // beside a false flag mean nothing.
    struct Case {
        const char* name;
        const char* text;
        int selStart;
        int selLength;
        char key;
        bool hasMin;
        int min;
        bool hasMax;
        int max;
        int decimals;
        const char* after;  // the text after the key
    };
    // A key is judged by the text it would produce. With a maximum of 100, "1" after "100" would
    // give 1001 and is refused, while "9" over the selected "100" gives 9 and is taken. In the
    // same way a point may replace a selection that contains the old point.
    const Case cases[] = {
        {"digit", "12", 2, 0, '3', false, 0, false, 0, 2, "123"},
        {"letter_refused", "12", 2, 0, 'a', false, 0, false, 0, 2, "12"},
        {"minus_at_start", "12", 0, 0, '-', false, 0, false, 0, 2, "-12"},
        {"minus_elsewhere_refused", "12", 1, 0, '-', false, 0, false, 0, 2, "12"},
        {"minus_refused_with_min_0", "12", 0, 0, '-', true, 0, false, 0, 2, "12"},
        {"minus_with_negative_min", "12", 0, 0, '-', true, -50, false, 0, 2, "-12"},
        {"second_point_refused", "1.5", 3, 0, '.', false, 0, false, 0, 2, "1.5"},
        {"point_over_the_point", "1.5", 1, 2, '.', false, 0, false, 0, 2, "1."},
        {"point_with_no_decimals", "15", 2, 0, '.', false, 0, false, 0, 0, "15"},
        {"over_max_refused", "100", 3, 0, '1', false, 0, true, 100, 2, "100"},
        {"within_max", "10", 2, 0, '0', false, 0, true, 100, 2, "100"},
        {"replacing_selection_in_range", "100", 0, 3, '9', false, 0, true, 100, 2, "9"},
    };
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrencyEditWindow w;
        w.edit->SetDecimalPlaces(c.decimals);
        w.edit->SetHasMinValue(c.hasMin);
        // Setting one limit past the other moves the other, so a row needs a minimum no higher
        // than its maximum, even where a limit is switched off.
        w.edit->SetMinValue(c.min);
        w.edit->SetMaxValue(c.max);
        w.edit->SetHasMaxValue(c.hasMax);
        // The text comes after the limits and decimals, so those setters find an empty edit and
        // cannot alter the starting text.
        w.edit->setText(QString::fromLatin1(c.text));
        w.edit->setSelection(c.selStart, c.selLength);
        // Without a selection the row means a bare cursor, which is placed explicitly because
        // setText leaves it at the end.
        if (c.selLength == 0) w.edit->setCursorPosition(c.selStart);
        QTest::keyClicks(w.edit, QString(QLatin1Char(c.key)));
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.after));
    }
}

TEST(CurrencyEdit, TheAmountBoxesOfTheWindowsRefuseWhatIsNoPartOfAnAmount)
{
    // The amount boxes of the windows and the grids' amount cells: a typed
    // letter used to vanish into a zero amount.
    struct Case {
        const char* name;
        const char* before;
        const char* typed;
        const char* after;
        int beeps;
    };
    // One beep for each refused character: "1x2" loses only the x and gives "12" with one beep.
    // The signs of a written amount, such as $, comma, parentheses and plus, pass silently.
    const Case cases[] = {
        {"letters_refused", "12.50", "abc", "12.50", 3},
        {"letter_among_digits", "", "1x2", "12", 1},
        {"blank_refused", "5", " ", "5", 1},
        {"the_written_form", "", "$1,234.50", "$1,234.50", 0},
        {"negative_forms", "", "(-5)+", "(-5)+", 0},
    };
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    int beeps = 0;
    // The hook counts into a local variable, so the saved hook has to be back in place before this
    // test returns.
    const auto saved = qor::SetBeepHook([&beeps] { ++beeps; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* edit = new TQORCurrencyEdit(&window);
        (new QHBoxLayout(&window))->addWidget(edit);
        qortest::showActiveWindow(window);
        edit->setFocus();
        edit->setText(QString::fromLatin1(c.before));
        // Reset just before typing, so that only the keys of this row are counted.
        beeps = 0;
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(beeps, c.beeps);
    }
    // Editing keys still work.
    QWidget window;
    auto* edit = new TQORCurrencyEdit(&window);
    (new QHBoxLayout(&window))->addWidget(edit);
    qortest::showActiveWindow(window);
    edit->setFocus();
    // Backspace at the end leaves "12", then Home and Delete remove the 1, which leaves "2".
    edit->setText(QStringLiteral("125"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
    qor::SetBeepHook(saved);
}

TEST(CurrencyEdit, TheAmountBoxesHoldWholeCentsAndShowThemOnceLeft)
{
    // A money box gives its amount in whole cents, halves away from zero,
    // while it is typed into and after; once left it shows that amount. A
    // box of a rate or a count keeps every decimal typed.
    struct Case {
        // The flag separates money from rates: with it the value is rounded to whole cents,
        // without it four decimals are kept.
        const char* name;
        bool wholeCents;
        const char* typed;
        int64_t value;      // in ten-thousandths
        const char* shown;  // once left
    };
    // Halves go away from zero: 1.005 is 10050 and becomes 10100, -1.235 is -12350 and becomes
    // -12400, while 0.0049 is 49, below half a cent, and becomes 0. "10.5" is already whole cents
    // and keeps its typed form. "1.2.3" reads as 0, yet the text stays for the user to correct.
    const Case cases[] = {
        {"third_decimal_down", true, "1.234", 12300, "$1.23"},
        {"third_decimal_up", true, "1.239", 12400, "$1.24"},
        {"half_cent_up", true, "1.005", 10100, "$1.01"},
        {"least_half_cent", true, "0.005", 100, "$0.01"},
        {"below_the_half", true, "0.0049", 0, "$0.00"},
        {"negative_half_away_from_zero", true, "-1.235", -12400, "($1.24)"},
        {"parentheses_negate", true, "(2.675)", -26800, "($2.68)"},
        {"written_form", true, "$1,234.5678", 12345700, "$1,234.57"},
        {"whole_cents_stay_as_typed", true, "10.5", 105000, "10.5"},
        {"no_amount", true, "1.2.3", 0, "1.2.3"},
        {"rate_keeps_four_decimals", false, "33.3333", 333333, "33.3333"},
        {"negative_rate", false, "-0.125", -1250, "-0.125"},
    };
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* edit = new TQORCurrencyEdit(&window);
        auto* next = new QLineEdit(&window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->SetWholeCents(c.wholeCents);
        qortest::showActiveWindow(window);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Read while the edit still has the focus, so the rounding must happen in reading the
        // value and not only in the rewriting on exit.
        EXPECT_EQ(edit->CurrencyValue().raw(), c.value) << "while typed";
        QTest::keyClick(edit, Qt::Key_Tab);
        // Stops here if the focus did not move, because the shown text is rewritten only on
        // leaving.
        ASSERT_EQ(QApplication::focusWidget(), next);
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        EXPECT_EQ(edit->CurrencyValue().raw(), c.value) << "once left";
    }
}

TEST(CurrencyEdit, PasteOutOfRangeInsertsNothingAndKeepsTheClipboard)
{
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    CurrencyEditWindow w;
    w.edit->SetMaxValue(500);
    w.edit->SetHasMaxValue(true);
    // Starts from an empty text, so that whatever is found after the paste came from the paste.
    w.edit->clear();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // "1,000" is read as 1000, above the maximum of 500, so the paste is refused as a whole and
    // not cut down to a part that would fit.
    clipboard->setText(QStringLiteral("1,000"));
    QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.edit->text(), QString());
    EXPECT_EQ(clipboard->text(), QStringLiteral("1,000"));

    // An amount within the range goes in formatted, as "$250.50", while the clipboard keeps the
    // "250.5" that was copied.
    clipboard->setText(QStringLiteral("250.5"));
    QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.edit->text(), QStringLiteral("$250.50"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("250.5"));
}

TEST(CurrencyEdit, LeavingRunsTheExitRuleThenBeforeExitOnceThenExit)
{
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    CurrencyEditWindow w;
    std::string events;
    // Logs the text as it stands when the event comes, so the record shows the order of events and
    // also what the edit held.
    w.edit->OnBeforeExit = [&] { events += "before(" + w.edit->text().toStdString() + ") "; };
    w.edit->OnExit = [&] { events += "exit "; };
    // This direct call and the real exit together may log only one before entry. It holds an empty
    // text, so it was raised before the edit showed $0.00.
    w.edit->BeforeExit();  // the form base collecting its tab order
    QTest::keyClick(w.edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.next);
    // An edit left empty shows a zero amount, unless blank-if-zero is set as it is further down.
    EXPECT_EQ(w.edit->text(), QStringLiteral("$0.00"));
    EXPECT_EQ(events, "before() exit ");

    events.clear();
    w.edit->setFocus();
    // With this option an empty edit stays empty on leaving, and the events still come once each
    // and in the same order.
    w.edit->SetBlankIfZero(true);
    w.edit->clear();
    w.next->setFocus();
    EXPECT_EQ(w.edit->text(), QString());
    EXPECT_EQ(events, "before() exit ");
}

TEST(CurrencyEdit, ValuesOptionsAndBounds)
{
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    TQORTestCurrencyEditv3 edit;
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(edit.ShowButton());
    edit.SetCurrencyValue(qor::Money::fromRaw(12345000));
    EXPECT_EQ(edit.text(), QStringLiteral("$1,234.50"));
    // Changing a display option rewrites the present text at once, without waiting for the focus
    // to leave.
    edit.SetShowDollarSign(false);
    EXPECT_EQ(edit.text(), QStringLiteral("1,234.50"));
    edit.SetShowCommas(false);
    EXPECT_EQ(edit.text(), QStringLiteral("1234.50"));
    // Parentheses make the amount negative. The whole number is cut toward zero: -1234.56 gives
    // -1234, not -1235.
    edit.setText(QStringLiteral("(1,234.56)"));
    EXPECT_EQ(edit.CurrencyValue().raw(), -12345600);
    EXPECT_EQ(edit.IntegerValue(), -1234);
    // Reading an unreadable text gives 0 without an error, but an option that has to reformat it
    // throws, since there is no amount to write anew.
    edit.setText(QStringLiteral("1.2.3"));
    EXPECT_EQ(edit.CurrencyValue().raw(), 0);
    EXPECT_THROW(edit.SetShowCommas(true), EInvalidCurrencyStringV3);
    // 0.125 is exact in binary, so this is a true half and rounds up to 0.13. The dollar sign is
    // still switched off from above.
    edit.SetFloatValue(0.125L);
    EXPECT_EQ(edit.text(), QStringLiteral("0.13"));

    // Eleven places are refused with an exception, and the setting of 2 must survive it.
    EXPECT_THROW(edit.SetDecimalPlaces(11), EInvalidDecimalPlacesV3);
    EXPECT_EQ(edit.DecimalPlaces(), 2);
    edit.SetDecimalPlaces(0);
    EXPECT_EQ(edit.maxLength(), 12);

    edit.SetMaxValue(100);
    edit.SetMinValue(200);  // raises the maximum to it
    EXPECT_EQ(edit.MaxValue(), 200);
    edit.SetMaxValue(50);  // lowers the minimum to it
    EXPECT_EQ(edit.MinValue(), 50);
    // 80 lies above the maximum of 50, but the limit is not yet switched on. Switching it on pulls
    // the value down to 50.
    edit.SetIntegerValue(80);
    edit.SetHasMaxValue(true);
    EXPECT_EQ(edit.IntegerValue(), 50);
    // A minimum of 60 also raises the maximum from 50 to 60, so switching the minimum on can lift
    // the value from 50 to 60.
    edit.SetMinValue(60);
    edit.SetHasMinValue(true);
    EXPECT_EQ(edit.IntegerValue(), 60);
}

TEST(CurrencyEdit, CalculatorResultBecomesTheFormattedText)
{
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    CurrencyEditWindow w;
    w.edit->SetShowButton(true);
    w.edit->setText(QStringLiteral("$12.00"));
    QTest::keyClick(w.edit, Qt::Key_Down, Qt::AltModifier);
    QorPopupCalculator* calculator = w.edit->Calculator();
    ASSERT_TRUE(calculator->isVisible());
    // The calculator starts from the amount, not from its text: "$12.00" shows as 12.
    EXPECT_EQ(calculator->Display(), QStringLiteral("12"));
    // Clicks the real buttons, found by the object name "btn" and the key: 12 * 3.5 = 42. OK then
    // closes the calculator and hands the result over as "$42.00".
    for (const char* key : {"*", "3", ".", "5", "=", "OK"})
        QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("btn") + QString::fromLatin1(key)),
                          Qt::LeftButton);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(w.edit->text(), QStringLiteral("$42.00"));

    QTest::keyClick(w.edit, Qt::Key_Down, Qt::AltModifier);
    // Dividing by zero shows "Error" and leaves the calculator open, so Escape can close it
    // without touching the amount.
    for (const char* key : {"/", "0", "="}) calculator->Press(QString::fromLatin1(key));
    EXPECT_EQ(calculator->Display(), QStringLiteral("Error"));
    QTest::keyClick(calculator, Qt::Key_Escape);
    EXPECT_EQ(w.edit->text(), QStringLiteral("$42.00"));
}

TEST(CurrencyEdit, DisabledTextIsDrawnAtTheFamilysOffset)
{
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* newest = new TQORTestCurrencyEditv3(&window);
    auto* oldest = new TQORCurrencyEdit(&window);
    auto* middle = new TQORTestCurrencyEdit(&window);
    // The list type is spelled out because the three pointers have different types and share only
    // this base class.
    for (QorCurrencyEditBase* edit : std::initializer_list<QorCurrencyEditBase*>{newest, oldest, middle}) {
        layout->addWidget(edit);
        edit->setText(QStringLiteral("$1,234.50"));
        // Pure red makes the drawn text easy to find among the other colours of the edit.
        edit->SetDisabledTextColor(QColor(255, 0, 0));
        edit->setEnabled(false);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    qortest::saveScreenshot(window, "CurrencyEditsDisabled");
    // The rightmost red pixel ends where the family puts the text's end.
    const auto rightmostRed = [](QWidget* edit) {
        const QImage image = edit->grab().toImage();
        for (int x = image.width() - 1; x >= 0; --x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return x;
            }
        }
        return -1;
    };
    EXPECT_NEAR(rightmostRed(newest), newest->width() - 5, 2);
    // The oldest family also keeps the width of a button free at the right, so its text ends
    // further left; the tolerance is wider here.
    EXPECT_NEAR(rightmostRed(oldest), oldest->width() - 2 - 2 - QorCurrencyEditBase::kButtonWidth, 4);
    // Left alignment turns the coloured drawing off altogether, which is why no red pixel may be
    // found.
    newest->SetDisableAlignment(TQORAlignment::taLeft);
    EXPECT_EQ(rightmostRed(newest), -1);  // the edit draws it in its own colours
}

TEST(CurrencyEdit, AnUnreadableTextAtCloseUpGoesToTheHandler)
{
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    CurrencyEditWindow w;
    // Set up before the calculator closes, so the error raised then is recorded here.
    qor::TScopedRecordingExceptionHandler handler;
    w.edit->SetShowButton(true);
    w.edit->setText(QStringLiteral("1.2.3"));
    QTest::mouseClick(w.edit->Button(), Qt::LeftButton);
    // The calculator opens even on a text that is no amount; the error is reported when it closes.
    ASSERT_TRUE(w.edit->Calculator()->isVisible());
    QTest::keyClick(w.edit->Calculator(), Qt::Key_Escape);
    EXPECT_EQ(w.edit->text(), QStringLiteral("1.2.3"));
    // Asserted rather than expected, because the next line reads the first message and must not
    // run on an empty list.
    ASSERT_EQ(handler.Messages.size(), 1u);
    EXPECT_EQ(handler.Messages[0], std::string("1.2.3") + kInvalidAmountMessageTail);
}
