// The month calendar and the calendar edit driven by QTest, with the clock
// pinned to 13 March 2026 and the US short date format.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "ControlTestSupport.h"
#include "QORCalendarEdit.h"
#include "QORPopupCalendar.h"
#include "QorApplicationExceptions.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "TestSupport.h"

namespace {

qor::DateTime calendarTestNow()
{
    return qor::DateTime::fromDateTime(2026, 3, 13, 15, 30, 0);
}

qor::FormatSettings calendarUsSettings()
{
    qor::FormatSettings s;
    s.shortDateFormat = "MM/dd/yyyy";
    return s;
}

// Members are built in this order and destroyed in reverse: the settings are pinned before the
// edit exists and released after the window is gone. The window owns edit and next; next is there
// so that Tab has somewhere to go.
struct CalendarEditWindow {
    qor::ScopedFormatSettings pin{calendarUsSettings()};
    QWidget window;
    TQORCalendarEdit* edit = new TQORCalendarEdit(&window);
    QLineEdit* next = new QLineEdit(&window);

    CalendarEditWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        // The clock is set before the popup is first opened, so today is 13 March 2026 wherever a
        // test asks for it.
        edit->SetClock(calendarTestNow);
        qortest::showActiveWindow(window);
        // Focus needs a shown, active window, so it is set last.
        edit->setFocus();
    }
    TQORPopupCalendar* popup() const { return edit->Calendar(); }
    TQORCalendarDayPanel* days() const { return popup()->Calendar()->DayPanel(); }
    TQORCalendarHeaderPanel* header() const { return popup()->Calendar()->Header(); }
};

// The captions of one row of day cells, and whether each lies in the month.
std::string calendarRow(TQORCalendarDayPanel* days, int row)
{
    std::string text;
    for (int column = 1; column <= 7; ++column) {
        const TDayNumberLabel* cell = days->Cell(row, column);
        // A star marks a day of a neighbouring month. Rows and columns count from 1.
        text += (column > 1 ? " " : "") + cell->text().toStdString() + (cell->InMonth() ? "" : "*");
    }
    return text;
}

}  // namespace

TEST(CalendarEdit, FebruaryTwoThousandNineFillsFourRowsAndTheNextMonth)
{
    CalendarEditWindow w;
    // February 2009 starts on a Sunday and has 28 days, so it ends exactly with row 4 and March
    // fills rows 5 and 6. Day 10 is 7 + 3, which is row 2, column 3.
    w.edit->setText(QStringLiteral("2/10/2009"));
    w.edit->DropDown();
    ASSERT_TRUE(w.popup()->isVisible());
    EXPECT_EQ(w.popup()->size(), QSize(217, 174));
    EXPECT_EQ(w.header()->Caption(), QStringLiteral("February, 2009"));
    EXPECT_EQ(calendarRow(w.days(), 1), "1 2 3 4 5 6 7");
    EXPECT_EQ(calendarRow(w.days(), 4), "22 23 24 25 26 27 28");
    EXPECT_EQ(calendarRow(w.days(), 5), "1* 2* 3* 4* 5* 6* 7*");
    EXPECT_EQ(calendarRow(w.days(), 6), "8* 9* 10* 11* 12* 13* 14*");
    EXPECT_TRUE(w.days()->Cell(2, 3)->Chosen());
    EXPECT_EQ(w.days()->Cell(2, 3)->objectName(), QStringLiteral("Tue23"));
    EXPECT_EQ(w.days()->Cell(5, 1)->Month, 3);
    qortest::saveScreenshot(*w.popup(), "CalendarFebruary2009");

    // A month that starts midweek begins with the previous month's last days.
    w.header()->NextMonth();
    EXPECT_EQ(calendarRow(w.days(), 1), "1 2 3 4 5 6 7");  // March 2009 starts on a Sunday too
    w.header()->NextMonth();
    EXPECT_EQ(calendarRow(w.days(), 1), "29* 30* 31* 1 2 3 4");
    EXPECT_EQ(w.days()->Cell(1, 1)->Month, 3);
}

TEST(CalendarEdit, NavigationKeepsOrLowersTheShownDay)
{
    CalendarEditWindow w;
    struct Step {
        const char* start;
        void (TQORCalendarHeaderPanel::*move)();
        const char* caption;
        int year, month, day;
    };
    // A day the new month lacks is lowered to its last day: 31 January goes to 28 February in 2009
    // and to 29 in 2008, and 29 February goes to 28 a year back.
    const Step steps[] = {
        {"1/31/2009", &TQORCalendarHeaderPanel::NextMonth, "February, 2009", 2009, 2, 28},
        {"1/31/2008", &TQORCalendarHeaderPanel::NextMonth, "February, 2008", 2008, 2, 29},
        {"12/15/2005", &TQORCalendarHeaderPanel::NextMonth, "January, 2006", 2006, 1, 15},
        {"1/15/2006", &TQORCalendarHeaderPanel::PrevMonth, "December, 2005", 2005, 12, 15},
        {"12/15/2005", &TQORCalendarHeaderPanel::NextYear, "December, 2006", 2006, 12, 15},
        {"2/29/2008", &TQORCalendarHeaderPanel::PrevYear, "February, 2007", 2007, 2, 28},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.start);
        // Each step sets its own start, so a lowered day is not carried into the next one.
        w.popup()->SetPopupValue(QString::fromLatin1(s.start));
        (w.header()->*s.move)();
        EXPECT_EQ(w.header()->Caption(), QString::fromLatin1(s.caption));
        EXPECT_EQ(w.popup()->Calendar()->CalendarDate(), qor::DateTime::fromDate(s.year, s.month, s.day));
    }
    // A December of another year told from outside rewrites the caption's year.
    w.popup()->SetPopupValue(QStringLiteral("12/1/2010"));
    EXPECT_EQ(w.header()->Caption(), QStringLiteral("December, 2010"));
}

TEST(CalendarEdit, DayTodayAndClearCloseThePopupIntoTheText)
{
    CalendarEditWindow w;
    w.edit->setText(QStringLiteral("2/10/2009"));
    w.edit->DropDown();
    // Row 3, column 5 is 14 + 5 = 19, as the month starts in column 1. The click closes the popup
    // and writes the date in the short date format.
    QTest::mouseClick(w.days()->Cell(3, 5), Qt::LeftButton);  // Thursday 19 February
    EXPECT_FALSE(w.popup()->isVisible());
    EXPECT_EQ(w.edit->text(), QStringLiteral("02/19/2009"));

    w.edit->DropDown();
    // Row 5, column 2 is cell 30, two past the 28 days of February. A day of the next month is
    // taken with its own month.
    QTest::mouseClick(w.days()->Cell(5, 2), Qt::LeftButton);  // 2 March, from the next month
    EXPECT_EQ(w.edit->text(), QStringLiteral("03/02/2009"));

    w.edit->DropDown();
    QTest::mouseClick(w.days()->findChild<QToolButton*>(QStringLiteral("btnToday")), Qt::LeftButton);
    EXPECT_EQ(w.edit->text(), QStringLiteral("03/13/2026"));
    EXPECT_EQ(w.days()->findChild<QLabel*>(QStringLiteral("lblToday"))->text(), QStringLiteral("Today: 03/13/2026"));

    w.edit->DropDown();
    QTest::mouseClick(w.days()->findChild<QToolButton*>(QStringLiteral("btnClear")), Qt::LeftButton);
    EXPECT_EQ(w.edit->text(), QString());

    // An empty edit opens on today's month with today chosen.
    w.edit->DropDown();
    EXPECT_EQ(w.header()->Caption(), QStringLiteral("March, 2026"));
    // March 2026 starts on a Sunday, so 13 is 7 + 6: row 2, column 6.
    EXPECT_TRUE(w.days()->Cell(2, 6)->Chosen());
    QTest::keyClick(w.popup(), Qt::Key_Escape);
    EXPECT_EQ(w.edit->text(), QString());
}

TEST(CalendarEdit, ValuesAndTheExitRule)
{
    CalendarEditWindow w;
    int exits = 0;
    w.edit->OnExit = [&] { ++exits; };
    w.edit->SetDateValue(qor::DateTime::fromDate(2005, 12, 25));
    EXPECT_EQ(w.edit->text(), QStringLiteral("12/25/2005"));
    // The null date clears the text, and an empty text reads back as 0.0.
    w.edit->SetDateValue(qor::DateTime(kCalendarNullDate));
    EXPECT_EQ(w.edit->text(), QString());
    EXPECT_EQ(w.edit->DateValue(), qor::DateTime(0.0));

    w.edit->ExitEdit();
    EXPECT_EQ(exits, 0);  // an empty edit leaves quietly

    w.edit->setText(QStringLiteral("jan 5 5"));
    EXPECT_EQ(w.edit->DateValue(), qor::DateTime::fromDate(2005, 1, 5));
    // Leaving with a readable date rewrites it in the short date format and calls OnExit once.
    w.edit->ExitEdit();
    EXPECT_EQ(w.edit->text(), QStringLiteral("01/05/2005"));
    EXPECT_EQ(exits, 1);

    w.edit->setText(QStringLiteral("2/30/2005"));
    EXPECT_THROW(w.edit->DateValue(), qor::EConvertError);
    try {
        // Leaving with an unreadable date throws, clears the text and does not call OnExit, so
        // exits stays at 1.
        w.edit->ExitEdit();
        ADD_FAILURE() << "no error";
    } catch (const qor::Exception& e) {
        // An rfind limited to position 0 that returns 0 means the message starts with this text.
        EXPECT_EQ(std::string(e.what()).rfind("2/30/2005 is not a valid date.", 0), 0u);
    }
    EXPECT_EQ(w.edit->text(), QString());
    EXPECT_EQ(exits, 1);
}

TEST(CalendarEdit, PopupGoesBelowOrAboveAndStaysOnTheScreen)
{
    struct Case {
        const char* name;
        QRect edit;
        TQorPopupAlign align;
        QPoint expected;
    };
    const QRect work(1920, 0, 1280, 1000);  // a second monitor right of the first
    const QSize popup(217, 174);
    // The work area ends at x 3200 and y 1000. Right alignment gives 2300 + 100 - 217 = 2183.
    // Below the edit at 900 the popup would end at 921 + 174 = 1095, so it goes above, at 900 -
    // 174 = 726. At 1930, right alignment would start at 1813, left of the screen, so the left
    // edges are aligned instead. At 3150 the reverse happens: 3190 - 217 = 2973. When neither
    // alignment fits, the popup is pushed back to 3200 - 217 = 2983.
    const Case cases[] = {
        {"below_right_aligned", QRect(2300, 100, 100, 21), TQorPopupAlign::epaRight, QPoint(2183, 121)},
        {"above_near_bottom", QRect(2300, 900, 100, 21), TQorPopupAlign::epaRight, QPoint(2183, 726)},
        {"right_aligned_at_left_edge", QRect(1930, 100, 100, 21), TQorPopupAlign::epaRight, QPoint(1930, 121)},
        {"left_aligned", QRect(2300, 100, 100, 21), TQorPopupAlign::epaLeft, QPoint(2300, 121)},
        {"left_aligned_at_right_edge", QRect(3150, 100, 40, 21), TQorPopupAlign::epaLeft, QPoint(2973, 121)},
        {"wider_than_the_room_clamped", QRect(3190, 100, 300, 21), TQorPopupAlign::epaLeft, QPoint(2983, 121)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComboEditPopupPosition(c.edit, popup, work, c.align), c.expected);
    }
}

TEST(CalendarEdit, LeavingWithAnUnreadableDateKeepsTheFocus)
{
    CalendarEditWindow w;
    // Errors raised inside key and mouse handling do not reach the test as exceptions; the handler
    // collects their messages instead.
    qor::TScopedRecordingExceptionHandler handler;
    int exits = 0;
    w.edit->OnExit = [&] { ++exits; };
    QTest::keyClicks(w.edit, QStringLiteral("2/30/2005"));
    QTest::keyClick(w.edit, Qt::Key_Tab);
    // Lets pending focus events run before the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.edit);
    EXPECT_EQ(w.edit->text(), QString());
    ASSERT_EQ(handler.Messages.size(), 1u);
    EXPECT_EQ(handler.Messages[0].rfind("2/30/2005 is not a valid date.  Please enter a valid date in", 0), 0u);
    EXPECT_EQ(exits, 0);

    // Now empty, the edit lets the focus go without OnExit.
    QTest::keyClick(w.edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.next);
    EXPECT_EQ(exits, 0);

    w.edit->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(w.edit, QStringLiteral("12-25-05"));
    QTest::keyClick(w.edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.next);
    EXPECT_EQ(w.edit->text(), QStringLiteral("12/25/2005"));
    EXPECT_EQ(exits, 1);

    // A drop-down over an unreadable text reports it and shows no calendar.
    w.edit->setText(QStringLiteral("JAN 5"));
    // JAN 5 has no year, which a date with a month name needs, so the error goes to the handler as
    // its second message.
    QTest::mouseClick(w.edit->Button(), Qt::LeftButton);
    EXPECT_FALSE(w.popup()->isVisible());
    ASSERT_EQ(handler.Messages.size(), 2u);
    EXPECT_EQ(handler.Messages[1].rfind("JAN 5 is not a valid date.", 0), 0u);
}
