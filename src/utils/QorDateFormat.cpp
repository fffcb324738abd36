/*
 * Writes a day count as text by a pattern and reads typed dates back into a day count. The
 * formatter decodes the value once, then walks the pattern token by token and adds to one output
 * string; tokens that stand for another format run the same walk on that format's text. A 12-hour
 * switch is shared by these nested walks, so a marker met in one affects hours written later. The
 * reverse path takes the number order from the short date format, scans two or three numbers and
 * hands over a result once the date is known to exist.
 */
#include "QorDateFormat.h"

#include <QDate>
#include <cctype>
#include <cstdio>

namespace qor {

namespace {

const char* const kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
// Sunday first, as the day-of-week numbering of the day count.
const char* const kShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kLongDateFormat = "dddd, MMMM dd, yyyy";

// Maps the ASCII letters a to z alone. Other bytes, such as parts of UTF-8 characters, come back
// unchanged, whatever the C locale is.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// pos must not lie past the end of text, since the unsigned subtraction would wrap. A rest too
// short for the whole word gives false before a character is read.
bool startsWithNoCase(std::string_view text, size_t pos, std::string_view what)
{
    if (text.size() - pos < what.size()) return false;
    for (size_t i = 0; i < what.size(); ++i)
        if (upper(text[pos + i]) != upper(what[i])) return false;
    return true;
}

// One formatter serves one run, as out_ and twelveHour_ are not reset. It keeps a reference to the
// settings, which must outlive it; formatDateTime uses it within a single expression.
class Formatter {
public:
    Formatter(DateTime value, const FormatSettings& settings) : value_(value), settings_(settings)
    {
        value_.decodeDate(year_, month_, day_);
        value_.decodeTime(hour_, minute_, second_, msec_);
        // 0 = Sunday; the day count's day 0 was a Saturday.
        const long long days = static_cast<long long>(value_.datePart().days());
        // Day 0 gives 6, Saturday, and day 1 gives 0, Sunday. The extra + 7 and % 7 are for
        // negative days, where C++ leaves a negative remainder: day -8 gives -2, then 5, Friday.
        dayOfWeek_ = static_cast<int>(((days + 6) % 7 + 7) % 7);
    }

    std::string run(std::string_view format)
    {
        append(format, 0);
        return out_;
    }

private:
    // digits is a minimum width filled with zeros, and longer values are not cut: 7 with 2 digits
    // gives 07, 123 with 2 gives 123.
    void number(int value, int digits)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*d", digits, value);
        out_ += buf;
    }

    // Whether an am/pm marker follows in the rest of the pattern before the
    // next hour token (so the hour is written on a 12-hour clock).
    static bool twelveHourAhead(std::string_view f, size_t pos)
    {
        bool quoted = false;
        for (size_t p = pos; p < f.size(); ++p) {
            const char c = f[p];
            // The first A outside quotes decides the answer; nothing behind it is looked at.
            if ((c == 'A' || c == 'a') && !quoted) {
                return startsWithNoCase(f, p, "AM/PM") || startsWithNoCase(f, p, "A/P") ||
                       startsWithNoCase(f, p, "AMPM");
            }
            if ((c == 'H' || c == 'h') && !quoted) return false;
            if (c == '\'' || c == '"') quoted = !quoted;
        }
        return false;
    }

    void append(std::string_view f, int level)
    {
        // Nested formats (short date inside "c") go two levels deep at most,
        // so a format that names itself cannot recurse for ever.
        if (level >= 2) return;
        // The last letter token, kept across separators, blanks and quoted text, so that the colon
        // in "h:mm" does not hide the hour. It is local to one call: a nested format starts
        // without a preceding hour.
        char lastToken = ' ';
        size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i++];
            char token = upper(starter);
            if (token >= 'A' && token <= 'Z') {
                // In "hh:mm" the M follows H and becomes N, minutes; in "mm/dd" it stays the
                // month. N is then stored as the last token, so a further M is a month again.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // Steps over the rest of the run and returns its length, including the letter already
            // read. The comparison is with the exact character, so "Dd" is two tokens of one
            // letter.
            auto count = [&]() {
                const size_t start = i;
                while (i < f.size() && f[i] == starter) ++i;
                return static_cast<int>(i - start + 1);
            };
            switch (token) {
                case 'Y':
                    // Year 2007 gives 07 for one or two letters and 2007 for three or more.
                    if (count() <= 2)
                        number(year_ % 100, 2);
                    else
                        number(year_, 4);
                    break;
                case 'M': {
                    const int n = count();
                    // The run length doubles as the digit count: March gives 3 or 03.
                    if (n <= 2)
                        number(month_, n);
                    else
                        out_ += (n == 3 ? kShortMonthNames : kLongMonthNames)[month_ - 1];
                    break;
                }
                case 'D': {
                    const int n = count();
                    if (n <= 2)
                        number(day_, n);
                    else if (n == 3)
                        out_ += kShortDayNames[dayOfWeek_];
                    else if (n == 4)
                        out_ += kLongDayNames[dayOfWeek_];
                    else if (n == 5)
                        append(settings_.shortDateFormat, level + 1);
                    else
                        append(kLongDateFormat, level + 1);
                    break;
                }
                case 'E':  // year of the era: the plain year outside eras
                    // Called for its step over the run: without it "ee" would write the year
                    // twice.
                    count();
                    number(year_, 1);
                    break;
                case 'G':  // era name: none
                    count();
                    break;
                case 'H': {
                    int n = count();
                    // A marker ahead turns the switch on before this hour is written, and it then
                    // stays on for later hours. Under it 0 becomes 12, 13 becomes 1 and 12 stays
                    // 12.
                    if (twelveHourAhead(f, i)) twelveHour_ = true;
                    int h = hour_;
                    if (twelveHour_) {
                        if (h == 0)
                            h = 12;
                        else if (h > 12)
                            h -= 12;
                    }
                    number(h, n > 2 ? 2 : n);
                    break;
                }
                case 'N': {
                    const int n = count();
                    number(minute_, n > 2 ? 2 : n);
                    break;
                }
                case 'S': {
                    const int n = count();
                    number(second_, n > 2 ? 2 : n);
                    break;
                }
                case 'Z': {
                    const int n = count();
                    // Zeros are added on the left and digits are not dropped: 5 milliseconds give
                    // 5, 05 or 005, and 250 gives 250 even for a single z.
                    number(msec_, n > 3 ? 3 : n);
                    break;
                }
                case 'T':
                    append(count() == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, level + 1);
                    break;
                case 'A': {
                    // i already stands behind the A, so the words are matched from one character
                    // back.
                    const size_t p = i - 1;
                    if (startsWithNoCase(f, p, "AM/PM")) {
                        // The chosen half is copied from the pattern and keeps its case: at 15:00
                        // "am/pm" gives the two characters from p + 3, "pm".
                        out_.append(f.substr(hour_ >= 12 ? p + 3 : p, 2));
                        i = p + 5;
                        twelveHour_ = true;
                    } else if (startsWithNoCase(f, p, "A/P")) {
                        out_.append(f.substr(hour_ >= 12 ? p + 2 : p, 1));
                        i = p + 3;
                        twelveHour_ = true;
                    } else if (startsWithNoCase(f, p, "AMPM")) {
                        out_ += hour_ < 12 ? settings_.timeAMString : settings_.timePMString;
                        i = p + 4;
                        twelveHour_ = true;
                    } else if (startsWithNoCase(f, p, "AAAA")) {
                        out_ += kLongDayNames[dayOfWeek_];
                        i = p + 4;
                    } else if (startsWithNoCase(f, p, "AAA")) {
                        out_ += kShortDayNames[dayOfWeek_];
                        i = p + 3;
                    } else {
                        // An A that opens none of the words above is plain text; the letters after
                        // it are read as tokens of their own.
                        out_ += starter;
                    }
                    break;
                }
                case 'C':
                    count();
                    append(settings_.shortDateFormat, level + 1);
                    // Milliseconds are not looked at, so 00:00:00.500 writes the date alone.
                    if (hour_ != 0 || minute_ != 0 || second_ != 0) {
                        out_ += ' ';
                        append(settings_.longTimeFormat, level + 1);
                    }
                    break;
                case '/':
                    // A zero character as the separator means that nothing is written here.
                    if (settings_.dateSeparator != '\0') out_ += settings_.dateSeparator;
                    break;
                case ':':
                    if (settings_.timeSeparator != '\0') out_ += settings_.timeSeparator;
                    break;
                case '\'':
                case '"': {
                    // The literal is closed by the same quote character that opened it, so an
                    // apostrophe can stand inside double quotes. Without a closing quote the rest
                    // of the pattern is literal, and the check below keeps i from passing the end.
                    const size_t start = i;
                    while (i < f.size() && f[i] != starter) ++i;
                    out_.append(f.substr(start, i - start));
                    if (i < f.size()) ++i;
                    break;
                }
                default:
                    out_ += starter;
            }
        }
    }

    DateTime value_;
    const FormatSettings& settings_;
    int year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0, dayOfWeek_ = 0;
    bool twelveHour_ = false;
    std::string out_;
};

enum class DateOrder { MDY, DMY, YMD };

// The first day, month or year letter decides: "dd.mm.yyyy" gives day first, "yyyy-mm-dd" year
// first. A format with none of these letters counts as month first.
DateOrder dateOrderOf(std::string_view shortDateFormat)
{
    for (const char c : shortDateFormat) {
        switch (upper(c)) {
            case 'E':
            case 'Y':
                return DateOrder::YMD;
            case 'M':
                return DateOrder::MDY;
            case 'D':
                return DateOrder::DMY;
            default:
                break;
        }
    }
    return DateOrder::MDY;
}

// A cursor over the typed text, which it does not own. A failed read may have moved pos past
// blanks, but not past other characters.
struct Scanner {
    std::string_view s;
    size_t pos = 0;

    void blanks()
    {
        while (pos < s.size() && s[pos] == ' ') ++pos;
    }
    // Up to the first digit that would take the value past four digits' worth.
    bool number(int& value, int& length)
    {
        blanks();
        const size_t start = pos;
        // The loop tests n < 1000 before it takes a digit: "20245" stops at 2024 and leaves the 5
        // for the next read. Leading zeros do not raise n but count in length: "0024" is 24 with
        // length 4.
        int n = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < 1000) n = n * 10 + (s[pos++] - '0');
        length = static_cast<int>(pos - start);
        if (length == 0) return false;
        value = n;
        return true;
    }
    bool character(char c)
    {
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

}  // namespace

std::string formatDateTime(std::string_view format, DateTime value, const FormatSettings& settings)
{
    return Formatter(value, settings).run(format);
}

// result is written on success alone, so the caller's old value survives a rejected text.
bool tryTextToDateValue(std::string_view text, DateTime& result, const FormatSettings& settings, int currentYear)
{
    if (currentYear == 0) currentYear = QDate::currentDate().year();
    const DateOrder order = dateOrderOf(settings.shortDateFormat);
    Scanner sc{text};
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(sc.number(n1, l1) && sc.character(settings.dateSeparator) && sc.number(n2, l2))) return false;
    int y = 0, m = 0, d = 0;
    // A second separator calls for a third number: with '/' as the separator "3/4" can be
    // accepted, "3/4/" is not.
    if (sc.character(settings.dateSeparator)) {
        if (!sc.number(n3, l3)) return false;
        int yearLength = l3;
        switch (order) {
            case DateOrder::MDY:
                y = n3, m = n1, d = n2;
                break;
            case DateOrder::DMY:
                y = n3, m = n2, d = n1;
                break;
            case DateOrder::YMD:
                y = n1, m = n2, d = n3, yearLength = l1;
                break;
        }
        // The typed length, not the value, marks a short year, so 0024 stays year 24. With 2024 as
        // the current year centuryBase is 1974: 74 becomes 1974, while 73 first becomes 1973, lies
        // below the base and moves to 2073.
        if (yearLength <= 2) {
            const int centuryBase = currentYear - kTwoDigitYearCenturyWindow;
            y += centuryBase / 100 * 100;
            if (y < centuryBase) y += 100;
        }
    } else {
        y = currentYear;
        // With the year left out, the year-first order reads month, then day, just as the
        // month-first order does.
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    sc.character(settings.dateSeparator);  // a closing separator after the year is allowed
    sc.blanks();
    // Text left over fails the whole date, such as the 5 in "3/4/20245".
    if (sc.pos < text.size()) return false;
    // Years are held to 1 to 9999, whether typed or passed in by the caller, and QDate::isValid
    // turns down days such as 30 February.
    if (y < 1 || y > 9999 || !QDate::isValid(y, m, d)) return false;
    result = DateTime::fromDate(y, m, d);
    return true;
}

}  // namespace qor
