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

    // The rows of one split amount, in order: every row but the last
    // rounded to cents, the last the rounded total less the others, so the
    // rows add up exactly to the amount rounded to cents (a bank row made
    // from them equals the distributions to the cent). An empty sequence
    // gives no rows.
    static std::vector<qor::Money> RoundRowsCarryingRemainder(std::span<const qor::Money> amounts);
};
