// Typed dates read the calendar edit's way, under the US short date format
// with the year pinned.
#include <gtest/gtest.h>

#include "QorCalendarDateText.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"

namespace {

constexpr int kDateTextYear = 2026;  // two-digit years fall into 1976 ... 2075

qor::FormatSettings dateTextUsSettings()
{
    qor::FormatSettings s;
    s.shortDateFormat = "MM/dd/yyyy";
    return s;
}

}  // namespace

TEST(CalendarDateText, ReadsTheAcceptedShapes)
{
    struct Case {
        const char* typed;
        const char* normalised;
    };
    // Year rules differ by shape: 76 in an all-number date falls into the window around the pinned
    // year and gives 1976, while 98 after a month name gives 2098. Without a year, 12/25 takes the
    // pinned 2026.
    const Case cases[] = {
        {"12-25-05", "12/25/2005"},   {"12.25.05", "12/25/2005"},          {"JAN 5 5", "01/05/2005"},
        {"5-JAN-98", "01/05/2098"},  // a two-digit year with all three parts takes "20"
        {"JAN 5 2004", "01/05/2004"}, {"DECEMBER 31, 1999", "12/31/1999"}, {"december 31 1999", "12/31/1999"},
        {"12/25", "12/25/2026"},      {"  7+4+76 ", "07/04/1976"},         {"1*2*2010", "01/02/2010"},
        {"2/29/2024", "02/29/2024"},
    };
    qor::ScopedFormatSettings pin(dateTextUsSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Filled beforehand, so that the check below shows that success empties it.
        std::string message = "left over";
        EXPECT_EQ(NormaliseCalendarDateText(c.typed, message, kDateTextYear), c.normalised);
        EXPECT_EQ(message, "");
        std::string checked;
        EXPECT_TRUE(CheckDateText(c.typed, checked, message, kDateTextYear));
        EXPECT_EQ(checked, c.normalised);
        EXPECT_EQ(message, "");
    }
}

TEST(CalendarDateText, RefusesWithTheMessageNamingTheTypedText)
{
    // A month name needs a year, though 12/25 does not. The others fail on a day or month that
    // does not exist, no text, a word, and a fourth part.
    const char* const refused[] = {"JAN 5", "2/30/2005", "13/45/2005", "", "tomorrow", "1/2/3/4"};
    qor::ScopedFormatSettings pin(dateTextUsSettings());
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        const std::string expected =
            std::string(typed) +
            " is not a valid date.  Please enter a valid date in mm/dd/yy, mm.dd.yy, mm-dd-yy, mm/dd, mm.dd, mm-dd, "
            "m.d, m/d or m-d format.";
        std::string normalised, message;
        EXPECT_FALSE(CheckDateText(typed, normalised, message, kDateTextYear));
        // On refusal the caller gets the typed text back unchanged.
        EXPECT_EQ(normalised, typed);
        EXPECT_EQ(message, expected);
        // Cleared so that the next call must write the message itself, before it throws.
        message.clear();
        try {
            NormaliseCalendarDateText(typed, message, kDateTextYear);
            // ADD_FAILURE records the failure and goes on to the next text, where FAIL would end
            // the test.
            ADD_FAILURE() << "no error";
        } catch (const qor::EConvertError& e) {
            EXPECT_EQ(e.message(), expected);
            EXPECT_EQ(message, expected);
        }
    }
}
