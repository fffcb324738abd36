/*
 * Reads a freely typed date and rewrites it in the regional short date format. Both entry points
 * go through readCalendarDate, which has calendarReadableText tidy the text and then leaves the
 * actual parsing to tryTextToDateValue. They differ on failure: one throws, the other hands back
 * the text as typed.
 */
#include "QorCalendarDateText.h"

#include <array>
#include <charconv>

#include "QorDateFormat.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"

namespace {

constexpr std::array<const char*, 12> kCalendarMonthWords = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The platform's whole-number reading with 0 for anything that is not one.
int calendarWholeNumber(const std::string& item)
{
    int value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The number has to reach the end of the item: "12" gives 12, while "12a" stops early and
    // gives 0.
    return error == std::errc() && end == item.data() + item.size() ? value : 0;
}

// The text prepared for the date reading: month words and a full
// month/day/year rebuilt, else the separators made "/".
std::string calendarReadableText(std::string_view typed)
{
    std::string text = qor::UpperAscii(qor::Trimmed(typed));
    for (char& c : text) {
        if (c == '-' || c == ',' || c == ' ' || c == '.' || c == '*' || c == '+') c = '/';
    }
    qor::StringList items;
    SplitList(text, "/", items);
    int month = 0, day = 0, year = 0;
    std::string yearText;
    for (const auto& entry : items) {
        const std::string& item = entry.line;
        int word = 0;
        for (size_t m = 0; m < kCalendarMonthWords.size() && word == 0; ++m) {
            // Matching inside the item lets "DECEMBER" count as 12; the loop ends at the first
            // hit.
            if (item.find(kCalendarMonthWords[m]) != std::string::npos) word = static_cast<int>(m) + 1;
        }
        if (word != 0) {
            if (month == 0) month = word;
            continue;
        }
        const int value = calendarWholeNumber(item);
        // The first number from 1 to 31 is the day; every other number goes to the year, the last
        // one winning. "DEC 31 1999" gives 12, 31 and 1999.
        if (value >= 1 && value <= 31 && day == 0) {
            day = value;
            continue;
        }
        year = value;
    }
    // Only a word sets month, so "12/31/1999" is returned here with its slashes, and its order is
    // left to the date reader.
    if (month == 0 || day == 0 || year == 0) return text;
    yearText = std::to_string(year);
    // Year 5 becomes "05" and then "2005"; three or four digits stay as they are.
    if (yearText.size() == 1) yearText.insert(0, "0");
    if (yearText.size() == 2) yearText.insert(0, "20");
    return std::to_string(month) + "/" + std::to_string(day) + "/" + yearText;
}

bool readCalendarDate(std::string_view typed, std::string& normalised, int currentYear)
{
    qor::DateTime date;
    if (!qor::tryTextToDateValue(calendarReadableText(typed), date, qor::formatSettings(), currentYear)) return false;
    normalised = qor::formatDateTime(qor::formatSettings().shortDateFormat, date);
    return true;
}

std::string invalidCalendarDateMessage(std::string_view typed)
{
    return FormatWinMessage(kInvalidCalendarDateMessage, {std::string(typed)});
}

}  // namespace

std::string NormaliseCalendarDateText(std::string_view text, std::string& message, int currentYear)
{
    std::string normalised;
    message.clear();
    if (readCalendarDate(text, normalised, currentYear)) return normalised;
    message = invalidCalendarDateMessage(text);
    throw qor::EConvertError(message);
}

bool CheckDateText(std::string_view text, std::string& normalised, std::string& message, int currentYear)
{
    message.clear();
    if (readCalendarDate(text, normalised, currentYear)) return true;
    normalised = std::string(text);
    message = invalidCalendarDateMessage(text);
    return qor::Trimmed(message).empty();
}
