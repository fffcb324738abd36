/*
 * Checks how dates are written by pattern and read back from typed text, under US settings and
 * under dotted day-first ones. Each call is handed its settings, so the cases share no state and
 * can run in any order. One table gives both expected texts for a pattern, and the reading cases
 * pass 2024 as the year for text that names none.
 */
#include "QorDateFormat.h"

#include <gtest/gtest.h>

using qor::DateTime;
using qor::FormatSettings;

namespace {

FormatSettings usDateSettings()
{
    return FormatSettings{};
}

// A day-month-year workstation with dots, 24-hour clock and comma decimals.
FormatSettings dottedDateSettings()
{
    FormatSettings s;
    s.shortDateFormat = "dd.MM.yyyy";
    // A slash in a pattern is written as this character, so "M/d/yyyy" gives "3.7.2024" here.
    s.dateSeparator = '.';
    s.longTimeFormat = "HH:mm:ss";
    s.shortTimeFormat = "HH:mm";
    s.decimalSeparator = ',';
    s.thousandSeparator = '.';
    return s;
}

}  // namespace

TEST(QorDateFormat, FormatsByPattern)
{
    const DateTime afternoon = DateTime::fromDateTime(2024, 3, 7, 15, 4, 9, 25);
    // Half past midnight is hour 0, which reads 12 with an AM mark and 00 on the 24-hour clock.
    const DateTime morning = DateTime::fromDateTime(2009, 11, 23, 0, 30, 0);
    struct Case {
        const char* format;
        DateTime value;
        const char* us;
        const char* german;
    };
    const Case cases[] = {
        {"M/d/yyyy", afternoon, "3/7/2024", "3.7.2024"},
        {"MM/dd/yy", afternoon, "03/07/24", "03.07.24"},
        {"ddddd", afternoon, "3/7/2024", "07.03.2024"},
        {"mmm mmmm ddd dddd", afternoon, "Mar March Thu Thursday", "Mar March Thu Thursday"},
        {"dddddd", afternoon, "Thursday, March 07, 2024", "Thursday, March 07, 2024"},
        {"h:mm:ss AMPM", afternoon, "3:04:09 PM", "3:04:09 PM"},
        {"hh:nn am/pm", morning, "12:30 am", "12:30 am"},
        {"h a/p", afternoon, "3 p", "3 p"},
        {"hh:mm:ss.zzz", afternoon, "15:04:09.025", "15:04:09.025"},
        {"c", afternoon, "3/7/2024 3:04:09 PM", "07.03.2024 15:04:09"},
        {"c", DateTime::fromDate(2024, 3, 7), "3/7/2024", "07.03.2024"},
        {"tt", morning, "12:30:00 AM", "00:30:00"},
        {"'d/m' \"y\" yyyy", afternoon, "d/m y 2024", "d/m y 2024"},
        {"yyyy-mm-dd", DateTime(0), "1899-12-30", "1899-12-30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qor::formatDateTime(c.format, c.value, usDateSettings()), c.us) << c.format;
        EXPECT_EQ(qor::formatDateTime(c.format, c.value, dottedDateSettings()), c.german) << c.format;
    }
}

TEST(QorDateFormat, SelfNamingFormatEnds)
{
    FormatSettings s;
    // Both patterns name themselves: "c" asks for the short date, which is "c" again. The
    // formatter has to stop expanding by itself, or the call would never return.
    s.shortDateFormat = "c";
    s.longTimeFormat = "tt";
    EXPECT_NO_THROW(qor::formatDateTime("c tt ddddd", DateTime::fromDateTime(2020, 1, 2, 3, 4, 5), s));
}

TEST(QorDateFormat, ReadsDatesInTheOrderOfTheShortFormat)
{
    struct Case {
        const char* text;
        int year, month, day;  // 0 = not a date
    };
    // Two-digit years fall in the hundred years that begin 50 before the year passed in: with
    // 2024, 74 becomes 1974 and 73 becomes 2073. A separator after a whole date is accepted, but
    // "3/7/" fails because a year is due.
    const Case us[] = {
        {"3/7/2024", 2024, 3, 7}, {" 03 / 07 / 2024 ", 2024, 3, 7}, {"12/31/99", 1999, 12, 31}, {"1/1/74", 1974, 1, 1},
        {"1/1/73", 2073, 1, 1},   {"2/29/2023", 0, 0, 0},           {"3/7", 2024, 3, 7},        {"3/7/", 0, 0, 0},
        {"3-7-2024", 0, 0, 0},    {"3/7/2024/", 2024, 3, 7},        {"abc", 0, 0, 0},           {"3/7/2024x", 0, 0, 0},
        {"13/1/2024", 0, 0, 0},   {"3/7/12345", 0, 0, 0},           {"0/7/2024", 0, 0, 0},
    };
    for (const Case& c : us) {
        DateTime d;
        const bool ok = qor::tryTextToDateValue(c.text, d, usDateSettings(), 2024);
        EXPECT_EQ(ok, c.year != 0) << c.text;
        // The expected date is built only for texts that should read, as the 0, 0, 0 rows name no
        // real date.
        if (ok && c.year != 0) {
            EXPECT_EQ(d, DateTime::fromDate(c.year, c.month, c.day)) << c.text;
        }
    }
    const Case german[] = {
        {"07.03.2024", 2024, 3, 7}, {"7.3.24", 2024, 3, 7},       {"7.3", 2024, 3, 7},
        {"3/7/2024", 0, 0, 0},      {"31.12.1999", 1999, 12, 31},
    };
    for (const Case& c : german) {
        DateTime d;
        const bool ok = qor::tryTextToDateValue(c.text, d, dottedDateSettings(), 2024);
        EXPECT_EQ(ok, c.year != 0) << c.text;
        if (ok && c.year != 0) {
            EXPECT_EQ(d, DateTime::fromDate(c.year, c.month, c.day)) << c.text;
        }
    }
    FormatSettings iso;
    iso.shortDateFormat = "yyyy-MM-dd";
    // The order of fields comes from the short format, so the leading 2024 is the year.
    iso.dateSeparator = '-';
    DateTime d;
    ASSERT_TRUE(qor::tryTextToDateValue("2024-03-07", d, iso, 2024));
    EXPECT_EQ(d, DateTime::fromDate(2024, 3, 7));
}
