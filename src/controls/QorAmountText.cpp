/*
 * Turns typed amounts into money or long double values and back into text, rounds them and checks
 * them against limits. Parsing reduces the text to signs, digits and decimal separators, checks
 * its shape, converts it, and negates the value if the original text held parentheses. Formatting
 * splits a value into whole digits and decimals and leaves sign, grouping and currency to one
 * assembling function. Separators come from the global format settings, read anew on each call.
 */
#include "QorAmountText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "QorConversions.h"
#include "QorFormatSettings.h"
#include "QorText.h"

namespace {

bool amountTextIsParenthesised(std::string_view text)
{
    return text.find('(') != std::string_view::npos && text.find(')') != std::string_view::npos;
}

// Optional sign, digits with at most one decimal separator, one digit at least.
bool amountTextIsPlainNumber(std::string_view text, char decimalSeparator)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == decimalSeparator && !point)
            point = true;
        else
            return false;
    }
    // No digit was seen in an empty text, a lone sign or a lone separator, so those are refused;
    // 5. and .5 pass with a point as separator.
    return digit;
}

[[noreturn]] void amountTextUnreadableV3(const std::string& reduced)
{
    throw EInvalidCurrencyStringV3(reduced + kInvalidAmountMessageTail);
}

int64_t amountPowerOfTen(int n)
{
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

uint64_t amountMagnitude(int64_t raw)
{
    // Negating in unsigned arithmetic keeps the lowest int64_t defined, whose magnitude does not
    // fit the signed type.
    return raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
}

// Sign, whole digits and decimals put together the way `kind` says.
std::string assembleAmountText(char kind, bool negative, const std::string& whole, const std::string& fraction)
{
    const qor::FormatSettings& fs = qor::formatSettings();
    const std::string decimals = fraction.empty() ? std::string() : std::string(1, fs.decimalSeparator) + fraction;
    if (kind == 'm') return CurrencyText(GroupThousands(whole, fs.thousandSeparator) + decimals, negative, fs);
    const std::string sign = negative ? "-" : "";
    if (kind == 'n') return sign + GroupThousands(whole, fs.thousandSeparator) + decimals;
    return sign + whole + decimals;
}

int amountDecimals(int decimals)
{
    return decimals < 0 ? qor::formatSettings().currencyDecimals : decimals;
}

}  // namespace

// Drops the currency symbol, then everything but digits, signs and the decimal separator: with a
// point for decimals, $1,234.50 becomes 1234.50. The symbol must go first, since one such as Kr.
// would leave its point behind.
std::string ReducedAmountText(std::string_view text)
{
    const qor::FormatSettings& fs = qor::formatSettings();
    std::string rest(text);
    const std::string symbol = qor::UpperAscii(fs.currencyString);
    // An empty symbol would be found at every position and the loop would never end.
    if (!symbol.empty()) {
        for (size_t at = qor::UpperAscii(rest).find(symbol); at != std::string::npos;
             at = qor::UpperAscii(rest).find(symbol, at))
            rest.erase(at, symbol.size());
    }
    std::string reduced;
    for (const char c : rest) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == fs.decimalSeparator) reduced += c;
    }
    return qor::Trimmed(reduced);
}

// Text with no digit, sign or separator counts as zero; a lone minus throws. Parentheses are
// looked up in the original text, because the reduction drops them, and they negate: (5) is -5 and
// (-5) is 5.
qor::Money ParseAmountText(std::string_view text)
{
    const std::string reduced = ReducedAmountText(text);
    if (reduced.empty()) return qor::Money();
    qor::Money amount;
    if (!amountTextIsPlainNumber(reduced, qor::formatSettings().decimalSeparator) ||
        !TryTextToMoney(reduced, qor::formatSettings().decimalSeparator, amount))
        throw qor::Exception(reduced + kInvalidAmountMessageTail);
    return amountTextIsParenthesised(text) ? -amount : amount;
}

long double ParseAmountTextV3(std::string_view text)
{
    const std::string reduced = ReducedAmountText(text);
    if (reduced.empty()) return 0.0L;
    const char separator = qor::formatSettings().decimalSeparator;
    if (!amountTextIsPlainNumber(reduced, separator)) amountTextUnreadableV3(reduced);
    std::string plain;
    for (const char c : reduced) {
        // std::from_chars takes no leading plus and expects a point whatever the settings say.
        if (c == '+') continue;
        plain += c == separator ? '.' : c;
    }
    long double value = 0.0L;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) amountTextUnreadableV3(reduced);
    return amountTextIsParenthesised(text) ? -value : value;
}

qor::Money ParseAmountMoneyV3(std::string_view text)
{
    const std::string reduced = ReducedAmountText(text);
    if (reduced.empty()) return qor::Money();
    const char separator = qor::formatSettings().decimalSeparator;
    qor::Money amount;
    if (!amountTextIsPlainNumber(reduced, separator) || !TryTextToMoney(reduced, separator, amount))
        amountTextUnreadableV3(reduced);
    return amountTextIsParenthesised(text) ? -amount : amount;
}

// Money counts ten-thousandths, so two decimals give a step of 100: 1.2345 is raw 12345 and is cut
// to 12300, or raised to 12400 by rmUp. For negative amounts the cut toward zero is already the
// upward result.
qor::Money RoundAmountForDisplay(qor::Money amount, int decimals, TQORRoundMethod method)
{
    if (method == TQORRoundMethod::rmDefault || decimals >= 4) return amount;
    const int64_t step = amountPowerOfTen(4 - decimals);
    const int64_t raw = amount.raw();
    int64_t kept = raw / step * step;  // toward zero
    if (method == TQORRoundMethod::rmUp && raw > 0 && kept != raw) kept += step;
    return qor::Money::fromRaw(kept);
}

long double RoundAmountForDisplay(long double value, int decimals, TQORRoundMethod method)
{
    if (method == TQORRoundMethod::rmDefault) return value;
    const long double p = std::pow(10.0L, static_cast<long double>(decimals));
    return (method == TQORRoundMethod::rmUp ? std::ceil(value * p) : std::trunc(value * p)) / p;
}

std::string FormatMoneyText(char kind, int decimals, qor::Money amount)
{
    decimals = amountDecimals(decimals);
    const int kept = decimals < 4 ? decimals : 4;
    const int64_t step = amountPowerOfTen(4 - kept);
    uint64_t units = amountMagnitude(amount.raw()) / static_cast<uint64_t>(step);
    // Rounds half away from zero on the magnitude: for two decimals raw 12350 has remainder 50,
    // and 50 * 2 reaches the step of 100, so 1.235 becomes 1.24.
    if (amountMagnitude(amount.raw()) % static_cast<uint64_t>(step) * 2 >= static_cast<uint64_t>(step)) ++units;
    const uint64_t scale = static_cast<uint64_t>(amountPowerOfTen(kept));
    std::string fraction = kept > 0 ? std::to_string(units % scale) : std::string();
    if (fraction.size() < static_cast<size_t>(kept))
        fraction.insert(0, static_cast<size_t>(kept) - fraction.size(), '0');
    fraction.append(static_cast<size_t>(decimals - kept), '0');
    // The sign depends on the rounded units, so -0.001 at two decimals shows no minus.
    return assembleAmountText(kind, units != 0 && amount.raw() < 0, std::to_string(units / scale), fraction);
}

std::string FormatExtendedText(char kind, int decimals, long double value)
{
    decimals = amountDecimals(decimals);
    char buffer[128];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals);
    const std::string digits = error == std::errc() ? std::string(buffer, end) : std::string("0");
    const size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // As in FormatMoneyText, a negative value that prints as zero loses its minus.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return assembleAmountText(kind, value < 0 && !zero, whole, fraction);
}

std::string FormatAmountText(std::string_view text)
{
    return FormatMoneyText('m', -1, ParseAmountText(text));
}

std::string FormatAmountTextV3(std::string_view text, const TQORAmountFormat& format)
{
    const int d = format.decimalPlaces;
    const char kind = format.showDollarSign ? 'm' : (format.showCommas ? 'n' : 'f');
    // Four places or fewer stay in exact integer money; more need long double, as Money cannot
    // hold them.
    if (d <= 4) {
        const qor::Money amount = RoundAmountForDisplay(ParseAmountMoneyV3(text), d, format.roundMethod);
        // Tested after rounding: 0.001 cut to two places is blank, but with rmDefault it is not
        // zero and is shown.
        if (format.blankIfZero && amount.isZero()) return std::string();
        // The dollar style with two places takes the number of decimals from the settings instead.
        return FormatMoneyText(kind, d == 2 && format.showDollarSign ? -1 : d, amount);
    }
    const long double value = RoundAmountForDisplay(ParseAmountTextV3(text), d, format.roundMethod);
    if (format.blankIfZero && value == 0.0L) return std::string();
    return FormatExtendedText(kind, d, value);
}

bool AmountTextInRange(std::string_view text, std::optional<int> minValue, std::optional<int> maxValue)
{
    const char separator = qor::formatSettings().decimalSeparator;
    std::string reduced = ReducedAmountText(text);
    // Half-typed text is completed: - becomes -0 and 5. becomes 5.0.
    if (!reduced.empty() && (reduced.back() == '-' || reduced.back() == '.')) reduced += '0';
    qor::Money value;
    // Empty or unreadable text is checked as zero, so it fails a minimum of 1.
    if (reduced.empty() || !amountTextIsPlainNumber(reduced, separator) || !TryTextToMoney(reduced, separator, value))
        value = qor::Money();
    return (!maxValue || value <= qor::Money::fromUnits(*maxValue)) &&
           (!minValue || value >= qor::Money::fromUnits(*minValue));
}
