/*
 * Converts amounts to and from the count of ten-thousandths that Money holds, and rounds that
 * count to cents. Input from a double or from text is checked against the 64-bit range before it
 * is narrowed, and EConvertError is thrown if it does not fit. What toString writes, parse reads
 * back to the same value.
 */
#include "Money.h"

#include <cmath>
#include <cstdlib>

#include "QorExceptions.h"

namespace qor {

Money Money::fromDouble(double value)
{
    const double scaled = value * static_cast<double>(kScale);
    // The bound lies just under the 64-bit limit, so the result of llround fits; NaN and infinity
    // fail the first test.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) throw EConvertError("Money value out of range");
    return Money(static_cast<int64_t>(std::llround(scaled)));
}

Money Money::parse(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = text.size();
    while (end > i && text[end - 1] == ' ') --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t units = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool digits = false;
    bool point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') throw EConvertError("'" + std::string(text) + "' is not a valid amount");
        digits = true;
        if (point) {
            // A fifth decimal is refused even when it is zero.
            if (++fracDigits > 4) throw EConvertError("'" + std::string(text) + "' is not a valid amount");
            frac = frac * 10 + (c - '0');
        } else {
            // Tested before the multiplication, so units reaches 9223372036854769 at most and
            // cannot overflow.
            if (units > 922337203685476LL) throw EConvertError("'" + std::string(text) + "' is not a valid amount");
            units = units * 10 + (c - '0');
        }
    }
    if (!digits) throw EConvertError("'" + std::string(text) + "' is not a valid amount");
    while (fracDigits++ < 4) frac *= 10;
    // Sixteen digits before the point fit the loop but not the range.
    const __int128 magnitude = static_cast<__int128>(units) * kScale + frac;
    // In 128 bits the lowest amount, -922337203685477.5808, can be negated and still pass the
    // range test.
    const __int128 raw = negative ? -magnitude : magnitude;
    if (raw > INT64_MAX || raw < INT64_MIN) throw EConvertError("'" + std::string(text) + "' is not a valid amount");
    return Money(static_cast<int64_t>(raw));
}

std::string Money::toString() const
{
    const bool negative = raw_ < 0;
    // Work in unsigned to survive the smallest value.
    const uint64_t mag = negative ? 0 - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
    std::string frac = std::to_string(mag % kScale);
    // A raw value of 5 gives "5", padded to "0005" for "0.0005".
    frac.insert(0, 4 - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(mag / kScale) + "." + frac;
}

Money Money::roundedToCents() const
{
    // The remainder takes the sign of raw_: 12350 leaves 50 and goes to 12400, -12350 leaves -50
    // and goes to -12400.
    const int64_t rem = raw_ % 100;
    int64_t base = raw_ - rem;
    if (rem >= 50) base += 100;
    else if (rem <= -50) base -= 100;
    return Money(base);
}

}  // namespace qor
