#pragma once
// Fixed-point money: a signed 64-bit count of ten-thousandths, the range and
// precision of the database's NUMERIC(18,4). Never a double on the way.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace qor {

class Money {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromUnits(int64_t units) { return Money(units * kScale); }
    static constexpr Money fromCents(int64_t cents) { return Money(cents * 100); }
    // Nearest ten-thousandth, halves away from zero.
    static Money fromDouble(double value);
    // Parses "-1234.5678", "12", ".5"; throws EConvertError on anything else
    // or on more than four decimals.
    static Money parse(std::string_view text);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    // Always four decimals, '.' as decimal point: "-12.3400".
    std::string toString() const;

    constexpr Money operator-() const { return Money(-raw_); }
    constexpr Money operator+(Money o) const { return Money(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return Money(raw_ - o.raw_); }
    Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr Money operator*(int64_t n) const { return Money(raw_ * n); }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return raw_ == 0; }

    // Rounded to cents, halves away from zero (ledger rounding).
    Money roundedToCents() const;

private:
    constexpr explicit Money(int64_t raw) : raw_(raw) {}
    int64_t raw_ = 0;
};

}  // namespace qor
