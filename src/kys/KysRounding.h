#pragma once
// Money kept to whole cents: the cents rounding of one amount and the
// remainder rule for an amount split over several rows. Both work on the
// Money integer of ten-thousandths, so no binary fraction can move a half.
#include <span>
#include <vector>

#include "Money.h"

class TKysRounding {
public:
    TKysRounding() = delete;

    // sign × ((|v| + 50) div 100) × 100 in ten-thousandths: halves away from zero.
    static qor::Money RoundMoneyToCents(qor::Money value);

    // The rows of one split amount, in order, each rounded to cents; what
    // they lack of the amount rounded to cents goes to the last row that has
    // a share, so the rows add up exactly to it (a bank row made from them
    // equals the distributions to the cent). A row whose share is zero stays
    // zero. Where the last row with a share would change sign, the
    // remainder goes a cent at a time to the rows with shares, last first,
    // none changing sign. An empty sequence gives no rows.
    static std::vector<qor::Money> RoundRowsCarryingRemainder(std::span<const qor::Money> amounts);

    // The same rule, the rows made to add up to `total` (whole cents) rather
    // than to their own sum rounded: an amount already fixed in cents, such
    // as a line computed once from its rate, split over rows whose shares
    // were computed apart and so may round to a cent more or less.
    static std::vector<qor::Money> RoundRowsToTotal(std::span<const qor::Money> amounts, qor::Money total);
};
