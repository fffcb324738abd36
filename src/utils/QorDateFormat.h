#pragma once
// Date and time texts by a format pattern, and dates read back from typed
// text, the way the program's regional settings (QorFormatSettings.h) say.
//
// Pattern letters (case-insensitive; a run of one letter is one token):
//   d dd        day without / with leading zero;  ddd dddd  short / long day name
//   ddddd       the short date format;             dddddd    the long date form
//   m mm        month (minutes right after an hour token); mmm mmmm month names
//   yy yyyy     two-digit / four-digit year
//   h hh n nn s ss z zzz   hour, minute, second, millisecond
//   t tt        short / long time format;  c  short date, then long time unless midnight
//   am/pm a/p ampm         12-hour clock markers
//   /  :        the date and time separators;  '...' "..."  literal text
// Any other character is copied as it is. Names are English.
#include <string>
#include <string_view>

#include "QorDateTime.h"
#include "QorFormatSettings.h"

namespace qor {

std::string formatDateTime(std::string_view format, DateTime value, const FormatSettings& settings = formatSettings());

// A two-digit year is put in the hundred years that ends 50 years after the
// current year.
constexpr int kTwoDigitYearCenturyWindow = 50;

// Reads a date typed as two or three numbers in the order of the short date
// format (month-day-year, day-month-year or year-month-day), separated by the
// date separator, with blanks allowed around them. Without a year the current
// year is taken. `currentYear` 0 means the year of today's date.
bool tryTextToDateValue(std::string_view text, DateTime& result, const FormatSettings& settings = formatSettings(),
                        int currentYear = 0);

}  // namespace qor
