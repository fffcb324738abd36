#pragma once
// Dates typed freely into a date field, read without a widget: numbers with
// "-", ",", " ", ".", "*", "+" or "/" between them, or a month word
// ("JAN" ... "DEC", anywhere in an item, "DECEMBER 31, 1999"). With month,
// day and year all given the text is rebuilt as month/day/year, a one-digit
// year taking "0" and then a two-digit year "20" in front (98 is 2098);
// otherwise the numbers are read in the order of the short date format, a
// two-part text in the current year. The result is written back in the
// short date format of the regional settings in force.
//
// The calendar edit raises on an unreadable text; the import checks ask
// CheckDateText, which answers instead. Both read alike.
#include <string>
#include <string_view>

// The message of an unreadable typed date; "%1" is the text as typed.
inline constexpr const char* kInvalidCalendarDateMessage =
    "%1 is not a valid date.  Please enter a valid date in mm/dd/yy, mm.dd.yy, mm-dd-yy, mm/dd, mm.dd, mm-dd, m.d, "
    "m/d or m-d format.";

// The typed date in the short date format. On failure `message` gets the
// message naming the text as typed and qor::EConvertError carrying the same
// message is raised. `currentYear` 0 means the year of today.
std::string NormaliseCalendarDateText(std::string_view text, std::string& message, int currentYear = 0);

// True with the date in the short date format and an empty message; false
// with the text as typed and the message.
bool CheckDateText(std::string_view text, std::string& normalised, std::string& message, int currentYear = 0);
