#pragma once
// Money arithmetic that refuses to leave the range. The operators of Money
// wrap silently, which is fine for the amounts of the program's own books;
// amounts that outside text can drive (report templates, their code and
// totals over any data) go through these instead, which raise EIntOverflow
// ("Currency overflow") where the operators would wrap. Products and
// quotients are computed in 128 bits, rounded once half away from zero to
// four decimals and checked before they narrow back to 64.
#include <cstdint>

#include "Money.h"
#include "QorExceptions.h"

namespace qor {

[[noreturn]] inline void ThrowCurrencyOverflow()
{
    throw EIntOverflow("Currency overflow");
}

inline Money CheckedMoney(__int128 raw)
{
    if (raw > INT64_MAX || raw < INT64_MIN) ThrowCurrencyOverflow();
    return Money::fromRaw(static_cast<int64_t>(raw));
}

inline Money CheckedAdd(Money a, Money b)
{
    int64_t raw = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &raw)) ThrowCurrencyOverflow();
    return Money::fromRaw(raw);
}

inline Money CheckedSubtract(Money a, Money b)
{
    int64_t raw = 0;
    if (__builtin_sub_overflow(a.raw(), b.raw(), &raw)) ThrowCurrencyOverflow();
    return Money::fromRaw(raw);
}

inline Money CheckedNegate(Money a)
{
    return CheckedSubtract(Money{}, a);
}

// A whole number of units (an integer that meets an amount).
inline Money CheckedFromUnits(int64_t units)
{
    return CheckedMoney(static_cast<__int128>(units) * Money::kScale);
}

// numerator / denominator in ten-thousandths, halves away from zero.
inline Money CheckedRoundedQuotient(__int128 numerator, __int128 denominator)
{
    if (denominator == 0) throw EIntOverflow("Division by zero");
    const bool negative = (numerator < 0) != (denominator < 0);
    const unsigned __int128 n =
        numerator < 0 ? 0 - static_cast<unsigned __int128>(numerator) : static_cast<unsigned __int128>(numerator);
    const unsigned __int128 d =
        denominator < 0 ? 0 - static_cast<unsigned __int128>(denominator) : static_cast<unsigned __int128>(denominator);
    unsigned __int128 q = n / d;
    if ((n % d) * 2 >= d) ++q;
    if (q > static_cast<unsigned __int128>(INT64_MAX) + (negative ? 1 : 0)) ThrowCurrencyOverflow();
    return Money::fromRaw(negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(q)) : static_cast<int64_t>(q));
}

inline Money CheckedMultiply(Money a, Money b)
{
    return CheckedRoundedQuotient(static_cast<__int128>(a.raw()) * b.raw(), Money::kScale);
}

// Raises EIntOverflow("Division by zero") for a zero divisor; callers with
// a message of their own test for zero first.
inline Money CheckedDivide(Money a, Money b)
{
    return CheckedRoundedQuotient(static_cast<__int128>(a.raw()) * Money::kScale, b.raw());
}

}  // namespace qor
