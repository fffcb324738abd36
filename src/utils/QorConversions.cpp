/*
 * Turns amounts and dates into text and back, rounds money, writes cheque amounts in words and
 * builds errors with a summary and a detail. Amounts are whole ten-thousandths: text is read digit
 * by digit in readCurrency, and for money floating point enters only in RoundCurr. Display texts
 * and TextToCurr look up the process-wide regional settings at the time of the call, so the date
 * format that TwoDigitDateFormatScope switches holds for the whole process until it is put back.
 */
#include "QorConversions.h"

#include <QCoreApplication>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "QorDateFormat.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

// RoundCurr reproduces the ledger's historic rounding, which forms its
// quotient in the 80-bit extended format; long double must be that format.
static_assert(LDBL_MANT_DIG == 64, "RoundCurr needs the 80-bit extended long double");

namespace {

constexpr double kNullDate = qor::kNullDateDays;

bool isBlankDate(qor::DateTime date)
{
    // The comparison is exact, so noon on day 0 (0.5) is not blank.
    return date.days() == 0.0 || date.days() == kNullDate;
}

// |raw| as unsigned, safe for the smallest value.
uint64_t magnitude(int64_t raw)
{
    return raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
}

// The trimmed text as the platform's blank rule has it (every character up
// to the blank counts as white space).
// Reads a currency number: blanks around it, an optional sign, digits with
// the decimal separator, an optional exponent. More than four decimals round
// to the nearest ten-thousandth, an exact half to the even one, as the
// platform's currency conversion does. False for anything else, and for a
// value beyond the money range.
bool readCurrency(std::string_view text, char decimalSeparator, int64_t& raw, bool& minusSign)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    minusSign = false;
    // The digits must follow the sign at once: "- 5" stops at the blank with no digit seen and is
    // refused.
    if (i < n && (text[i] == '+' || text[i] == '-')) minusSign = text[i++] == '-';
    std::string digits;  // significant digits, leading zeros dropped
    int pointShift = 0;  // decimal digits taken after the separator
    bool anyDigit = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // A zero dropped here still counts in pointShift when it stands after the separator:
            // "0.05" leaves digits "5" with a shift of 2.
            if (!(digits.empty() && c == '0')) digits += c;
            if (point) ++pointShift;
            if (digits.size() > 40) return false;
        } else if (c == decimalSeparator && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        bool expDigit = false;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            expDigit = true;
            // The exponent stops growing at 99999 at most, so a long run of exponent digits cannot
            // overflow the int.
            if (exponent < 10000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (!expDigit) return false;
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return false;
    // Only zeros were typed, so the exponent does not matter. minusSign still tells "-0" from "0",
    // which raw cannot.
    if (digits.empty()) {
        raw = 0;
        return true;
    }
    // value = digits * 10^(exponent - pointShift); in ten-thousandths the
    // power is that plus four.
    const int power = exponent - pointShift + 4;
    // The sum is the digit count of the whole part: "12.5" has digits 125 and power 3, giving
    // 125000. Checking it first also keeps an exponent such as 1E9999 from appending thousands of
    // zeros below.
    if (power + static_cast<int>(digits.size()) > 20) return false;  // far beyond the range
    std::string whole = digits;
    std::string dropped;
    if (power >= 0) {
        whole.append(static_cast<size_t>(power), '0');
    } else if (static_cast<size_t>(-power) >= digits.size()) {
        // The zeros put the dropped digits in their true places. For 0.000009 the power is -2 and
        // dropped becomes "09", which rounds to 0; a bare "9" would round up.
        dropped = std::string(static_cast<size_t>(-power) - digits.size(), '0') + digits;
        whole.clear();
    } else {
        // "12.34567" has power -1: whole is 123456 and dropped is "7", so the result is 123457.
        dropped = digits.substr(digits.size() + power);
        whole = digits.substr(0, digits.size() + power);
    }
    // Nineteen digits always fit in uint64_t, so the loop below cannot wrap before the value is
    // compared with the money range.
    if (whole.size() > 19) return false;
    uint64_t value = 0;
    for (const char c : whole) value = value * 10 + static_cast<uint64_t>(c - '0');
    if (!dropped.empty()) {
        const char first = dropped[0];
        const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
        // Half to even: 0.00005 leaves value 0 and stays 0, while 0.00015 leaves value 1, which is
        // odd, and becomes 2.
        if (first > '5' || (first == '5' && (restNonZero || (value & 1) != 0))) ++value;
    }
    // The same limit holds for both signs, so the smallest int64_t is never produced.
    if (value > static_cast<uint64_t>(INT64_MAX)) return false;
    raw = minusSign ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return true;
}

// 10 to the power, squared up in extended precision as the historic
// rounding did, then held as a double.
double powerOfTen(int exponent)
{
    // x runs through 10, 100, 10^4 and so on, and each set bit of the exponent multiplies its x
    // in: 5 is binary 101, so the result is 10 times 10^4.
    long double result = 1.0L;
    long double x = 10.0L;
    unsigned e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    while (e != 0) {
        const bool bit = (e & 1u) != 0;
        e >>= 1;
        if (bit) result *= x;
        if (e != 0) x *= x;
    }
    if (exponent < 0) result = 1.0L / result;
    // Narrowing to double is part of the result: 0.01 becomes the nearest double, and RoundCurr
    // divides by that value.
    return static_cast<double>(result);
}

// Indexed by the number itself; the empty entries only hold places.
const char* const kOnes[20] = {"",         "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",    "SIX",
                               "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
                               "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const kTens[10] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

void belowHundred(int n, std::vector<std::string>& words)
{
    // Zero adds no word, which lets the callers pass an empty remainder: 2000 ends with THOUSAND.
    if (n == 0) return;
    if (n < 20) {
        words.emplace_back(kOnes[n]);
        return;
    }
    words.emplace_back(kTens[n / 10]);
    if (n % 10 != 0) words.emplace_back(kOnes[n % 10]);
}

void hundreds(int n, std::vector<std::string>& words)
{
    if (n >= 100) {
        words.emplace_back(kOnes[n / 100]);
        words.emplace_back("HUNDRED");
        if (n % 100 != 0) {
            words.emplace_back("AND");
            belowHundred(n % 100, words);
        }
        return;
    }
    belowHundred(n, words);
}

void thousands(int n, std::vector<std::string>& words)
{
    if (n >= 1000) {
        hundreds(n / 1000, words);
        words.emplace_back("THOUSAND");
        const int rest = n % 1000;
        // A remainder of exactly 100 takes the AND too: 1100 gives ONE THOUSAND AND ONE HUNDRED,
        // 1101 gives ONE THOUSAND ONE HUNDRED AND ONE.
        if (rest >= 1 && rest <= 100) words.emplace_back("AND");
        hundreds(rest, words);
        return;
    }
    hundreds(n, words);
}

// The general number text of a positive amount: at most 15 significant
// digits (halves up), no thousands separators, no trailing zeros.
std::string generalNumberText(qor::Money amount, char decimalSeparator)
{
    const uint64_t mag = magnitude(amount.raw());
    std::string digits = std::to_string(mag);
    // Five digits at least, so that one is left before the four decimals: raw 5 becomes "00005",
    // that is 0.0005.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    int intDigits = static_cast<int>(digits.size()) - 4;
    if (digits.size() > 15) {
        // The sixteenth digit decides: raw 1234567890123456 is cut to 123456789012345, goes up by
        // one and reads 123456789012.346.
        const bool up = digits[15] >= '5';
        digits.resize(15);
        if (up) {
            int k = 14;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k >= 0)
                ++digits[k];
            else {
                // All fifteen digits were nines and are now zeros, so the carry adds a digit in
                // front and the whole part grows by one place.
                digits.insert(0, "1");
                ++intDigits;
            }
        }
    }
    std::string whole = digits.substr(0, static_cast<size_t>(intDigits));
    std::string frac = digits.size() > static_cast<size_t>(intDigits) ? digits.substr(intDigits) : std::string();
    if (whole.size() < static_cast<size_t>(intDigits)) whole.append(intDigits - whole.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return frac.empty() ? whole : whole + decimalSeparator + frac;
}

}  // namespace

std::string CurrToDisplay(qor::Money amount)
{
    const qor::FormatSettings& fs = qor::formatSettings();
    // The sign is taken from the rounded cents, so a small negative amount that rounds to nothing
    // shows no minus.
    const int64_t cents = amount.roundedToCents().raw() / 100;
    const uint64_t mag = magnitude(cents);
    std::string frac = std::to_string(mag % 100);
    // Five cents must read "05", not "5".
    if (frac.size() < 2) frac.insert(0, "0");
    const std::string number = GroupThousands(std::to_string(mag / 100), fs.thousandSeparator) +
                               (fs.decimalSeparator ? std::string(1, fs.decimalSeparator) : std::string()) + frac;
    return CurrencyText(number, cents < 0, fs);
}

std::string CurrencyText(std::string_view number, bool negative, const qor::FormatSettings& fs)
{
    const std::string n(number);
    const std::string& c = fs.currencyString;
    if (!negative) {
        switch (fs.currencyFormat) {
            case 1:
                return n + c;
            case 2:
                return c + " " + n;
            case 3:
                return n + " " + c;
            default:
                return c + n;
        }
    }
    // With "$" and 5.00, format 1 gives -$5.00 and format 8 gives -5.00 $. Format 0 and any number
    // outside the list fall to the default, ($5.00).
    switch (fs.negCurrFormat) {
        case 1:
            return "-" + c + n;
        case 2:
            return c + "-" + n;
        case 3:
            return c + n + "-";
        case 4:
            return "(" + n + c + ")";
        case 5:
            return "-" + n + c;
        case 6:
            return n + "-" + c;
        case 7:
            return n + c + "-";
        case 8:
            return "-" + n + " " + c;
        case 9:
            return "-" + c + " " + n;
        case 10:
            return n + " " + c + "-";
        case 11:
            return c + " " + n + "-";
        case 12:
            return c + " -" + n;
        case 13:
            return n + "- " + c;
        case 14:
            return "(" + c + " " + n + ")";
        case 15:
            return "(" + n + " " + c + ")";
        default:
            return "(" + c + n + ")";
    }
}

std::string GroupThousands(std::string_view digits, char separator)
{
    if (separator == '\0') return std::string(digits);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // n - i counts the digits still to write, this one included: in 1234567 the separator goes
        // in before the 2 and the 5.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

bool TryTextToMoney(std::string_view text, char decimalSeparator, qor::Money& amount)
{
    int64_t raw = 0;
    bool minusSign = false;
    // On failure the caller's amount keeps its old value.
    if (!readCurrency(text, decimalSeparator, raw, minusSign)) return false;
    amount = qor::Money::fromRaw(raw);
    return true;
}

std::string DateToDisplay(qor::DateTime date)
{
    if (isBlankDate(date)) return std::string();
    return qor::formatDateTime(qor::formatSettings().shortDateFormat, date);
}

std::string DateTimeToDisplay(qor::DateTime value)
{
    if (isBlankDate(value)) return std::string();
    return qor::formatDateTime("c", value);
}

std::string TwoDigitDateFormat()
{
    const qor::FormatSettings& fs = qor::formatSettings();
    const std::string separator(1, fs.dateSeparator);
    qor::StringList parts;
    SplitList(fs.shortDateFormat, separator, parts);
    std::string result;
    for (int i = 0; i < parts.count(); ++i) {
        const std::string& part = parts[i];
        if (i > 0) result += separator;
        // Only a part that is exactly one letter, in this case, is widened: d/MMM/yyyy becomes
        // dd/MMM/yyyy.
        if (part == "M")
            result += "MM";
        else if (part == "d")
            result += "dd";
        else
            result += part;
    }
    return result;
}

qor::Money TextToCurr(std::string_view text)
{
    const qor::FormatSettings& fs = qor::formatSettings();
    // Both parentheses must be present to make the amount negative; a single one is just dropped,
    // so "(5" reads as 5.
    const bool parenthesised = text.find('(') != std::string_view::npos && text.find(')') != std::string_view::npos;
    std::string rest(text);
    // "$" and the thousands commas go; where the comma is the decimal
    // separator, the regional thousands separator goes in its place, so
    // that 12,50 stays twelve and a half.
    const char thousands = fs.decimalSeparator == ',' ? fs.thousandSeparator : ',';
    for (const char c : {'$', thousands, '(', ')'}) {
        // A NUL thousands separator means there is none to remove. With comma decimals and a dot
        // between thousands, "1.234,50" becomes "1234,50".
        if (c != '\0') std::erase(rest, c);
    }
    int64_t raw = 0;
    bool minusSign = false;
    if (!readCurrency(rest, fs.decimalSeparator, raw, minusSign)) return qor::Money();
    if (!parenthesised) return qor::Money::fromRaw(raw);
    if (minusSign) throw qor::EConvertError("'" + std::string(text) + "' is not a valid amount");
    // raw is zero or positive here, as a typed minus has already raised the error, so the negation
    // cannot overflow.
    return qor::Money::fromRaw(-raw);
}

qor::DateTime TextToDate(std::string_view text)
{
    return TextToDate(text, 0);
}

qor::DateTime TextToDate(std::string_view text, int currentYear)
{
    qor::DateTime result;
    // Unreadable text and a real day 0 come back alike, and DateToDisplay shows both as empty
    // text.
    if (!qor::tryTextToDateValue(text, result, qor::formatSettings(), currentYear)) return qor::DateTime(0.0);
    return result;
}

qor::Money RoundCurr(int decimals, qor::Money amount)
{
    if (decimals < -37 || decimals > 37) qor::throwRangeError();
    const bool negative = amount.raw() < 0;
    // The amount as a double number of units, divided in extended precision.
    const double value = static_cast<double>(std::fabs(static_cast<long double>(amount.raw())) / 10000.0L);
    // The size of one rounding step: 0.01 for 2 places, 100 for -2.
    const double factor = powerOfTen(-decimals);
    // Adding a half and cutting off the fraction below rounds halves up. As this works on the
    // absolute value and the sign returns afterwards, halves go away from zero. For 1.005 the
    // double lies just under, the sum stays below 101 and 100 steps remain.
    const long double quotient = static_cast<long double>(value) / static_cast<long double>(factor) + 0.5L;
    // Past the 64-bit range only at five or more places, where an amount
    // with four decimals has nothing left to round.
    if (quotient >= 9223372036854775807.0L) return amount;
    const auto whole = static_cast<int64_t>(quotient);
    double rounded = static_cast<double>(static_cast<long double>(whole) * static_cast<long double>(factor));
    if (negative) rounded = -rounded;
    const long double scaled = static_cast<long double>(rounded) * 10000.0L;
    // Rounding up can leave the money range: 900,000,000,000,000 to -15 places would be 10^15
    // units, or 10^19 ten-thousandths.
    if (std::fabs(scaled) >= 9223372036854775807.0L) throw qor::EIntOverflow("Arithmetic overflow");
    // The nearest integer is taken because the double may lie slightly below the exact
    // ten-thousandth, and cutting off would lose one.
    return qor::Money::fromRaw(static_cast<int64_t>(std::llrint(scaled)));
}

std::string AmountInWords(qor::Money amount)
{
    static const qor::Money kLargestInWords = qor::Money::fromUnits(999999999);
    // Only large positive amounts leave here; -1,000,000,000 goes on and reads MINUS ONE THOUSAND
    // MILLION DOLLARS AND 0 CENTS.
    if (amount > kLargestInWords) return generalNumberText(amount, qor::formatSettings().decimalSeparator);
    // Exactly zero gives no text, whereas 0.50 gives ZERO DOLLARS AND 50 CENTS.
    if (amount.isZero()) return std::string();
    std::vector<std::string> words;
    if (amount.raw() < 0) words.emplace_back("MINUS");
    const uint64_t mag = magnitude(amount.raw());
    const uint64_t dollarsWide = mag / 10000;
    // Reached by large negative amounts only; the int arithmetic below needs the dollars to fit.
    if (dollarsWide > static_cast<uint64_t>(INT_MAX)) qor::throwRangeError();
    const int dollars = static_cast<int>(dollarsWide);
    // Parts of a cent are cut off, not rounded: 1.2399 has 23 cents.
    const int cents = static_cast<int>(mag % 10000 / 100);
    const int millions = dollars / 1000000;
    int rest = dollars;
    if (millions > 0) {
        thousands(millions, words);
        words.emplace_back("MILLION");
        rest = dollars % 1000000;
        // 2,000,045 reads TWO MILLION AND FORTY FIVE. Unlike in thousands(), a remainder of 100
        // takes no AND.
        if (rest >= 1 && rest <= 99) words.emplace_back("AND");
    }
    // ZERO is for amounts below one dollar; without the test on millions, 1,000,000 would read ONE
    // MILLION ZERO.
    if (rest == 0 && millions == 0)
        words.emplace_back("ZERO");
    else
        thousands(rest, words);
    words.emplace_back(dollars == 1 ? "DOLLAR" : "DOLLARS");
    words.emplace_back("AND");
    words.emplace_back(std::to_string(cents));
    words.emplace_back(cents == 1 ? "CENT" : "CENTS");
    std::string result;
    for (const std::string& w : words) {
        if (!result.empty()) result += ' ';
        result += w;
    }
    return result;
}

std::string AppCodeFromExe(std::string_view exePath)
{
    // Folder off at the last separator of either kind, extension off at the
    // last dot of the name.
    std::string name(exePath);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The folder must be off by now: in /opt/app.d/cr the only dot belongs to the folder, and
    // cutting there would lose the name.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    std::string code(qor::TrimmedView(name));
    // Only A to Z are changed, whatever the locale.
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return code;
}

std::string AppCodeFromExe()
{
    std::string path;
    if (QCoreApplication::instance()) {
        path = QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
    } else {
        // Without an application object the path comes from the system's link to the running
        // program. If that cannot be read, the path and so the code are empty.
        std::error_code ec;
        path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    return AppCodeFromExe(path);
}

TwoDigitDateFormatScope::TwoDigitDateFormatScope() : kept_(qor::formatSettings().shortDateFormat)
{
    // kept_ was filled before this body runs, so it holds the format from before the switch.
    // Nested scopes must end in reverse order, or an older format returns too early.
    qor::FormatSettings fs = qor::formatSettings();
    fs.shortDateFormat = TwoDigitDateFormat();
    qor::setFormatSettings(fs);
}

TwoDigitDateFormatScope::~TwoDigitDateFormatScope()
{
    Restore();
}

void TwoDigitDateFormatScope::Restore()
{
    // Once restored, the destructor does nothing, so a format set after an explicit Restore
    // survives.
    if (restored_) return;
    restored_ = true;
    // The settings are read afresh so that other changes made during the scope are kept; only the
    // date format goes back.
    qor::FormatSettings fs = qor::formatSettings();
    fs.shortDateFormat = kept_;
    qor::setFormatSettings(fs);
}

// The base class is built before the members, so the message is joined while both texts are still
// whole; the moves come after.
EQorDetailedException::EQorDetailedException(std::string summary, std::string detail)
    : qor::Exception(summary + "\r\n\r\n" + detail), summary_(std::move(summary)), detail_(std::move(detail))
{
}

EQorSimpleOrDetailException EQorSimpleOrDetailException::CreateFromList(std::string_view heading,
                                                                        const qor::StringList& errors)
{
    EQorSimpleOrDetailException e;
    // An empty list gives an exception with an empty message, so the caller has to check for
    // errors before throwing.
    if (errors.count() == 0) return e;
    if (errors.count() == 1) {
        // A lone error needs no heading: the given one is ignored, and Detail and FirstError stay
        // empty.
        e.summary_ = errors.text();
        e.setMessage(e.summary_);
        return e;
    }
    // A heading of blanks alone counts as none given.
    e.summary_ = qor::TrimmedView(heading).empty() ? std::string(kMultipleErrorsHeading) : std::string(heading);
    e.detail_ = errors.text();
    e.firstError_ = errors[0];
    e.setMessage(e.summary_ + "\r\n\r\n" + e.detail_);
    return e;
}

bool EQorSimpleOrDetailException::MultipleErrorsAllowed()
{
    // Before the option files are open (and in tools without them) the
    // default holds and a choice is not kept.
    const TVelnorIniFile* options = UserOptions();
    return options ? options->ReadBool("Errors", "Multiple", false) : false;
}

void EQorSimpleOrDetailException::SetMultipleErrorsAllowed(bool allowed)
{
    if (TVelnorIniFile* options = UserOptions()) options->WriteBool("Errors", "Multiple", allowed);
}
