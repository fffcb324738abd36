/*
 * Multiplies in 128 bits so that only the final quotient is rounded and range-checked.
 */
#include "MoneyProduct.h"

#include "QorExceptions.h"

namespace qor {

Money MoneyProduct(Money a, Money b, int64_t divisor)
{
    const __int128 numerator = static_cast<__int128>(a.raw()) * b.raw();
    const __int128 denominator = static_cast<__int128>(Money::kScale) * divisor;
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    const __int128 positive = denominator < 0 ? -denominator : denominator;
    // Adding half the denominator rounds halves up, on magnitudes so that both signs behave alike:
    // raw 1 times raw 5000 gives (5000 + 5000) / 10000 = 1.
    __int128 quotient = (magnitude + positive / 2) / positive;
    if ((numerator < 0) != (denominator < 0)) quotient = -quotient;
    if (quotient > INT64_MAX || quotient < INT64_MIN) throw EIntOverflow("Money product out of range");
    return Money::fromRaw(static_cast<int64_t>(quotient));
}

}  // namespace qor
