#pragma once
// Products of two amounts, exact: a flat amount times a quantity, a percent
// of an amount (divisor 100).
#include <cstdint>

#include "Money.h"

namespace qor {

// a × b / divisor, computed exactly and rounded once to the nearest
// ten-thousandth, halves away from zero. Throws EIntOverflow when the
// result leaves the range.
Money MoneyProduct(Money a, Money b, int64_t divisor = 1);

}  // namespace qor
