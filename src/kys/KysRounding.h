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

    // The rows of one split amount, in order, each rounded to cents; what the
    // rounding took away is carried, rounded to cents itself and added to the
    // last row, so the rows add up to the amount whenever it is in whole
    // cents. An empty sequence gives no rows. With roundCarried false the
    // carried sum is added to the last row as it is (the ledger preview,
    // which shows the split exactly as the line's amount).
    static std::vector<qor::Money> RoundRowsCarryingRemainder(std::span<const qor::Money> amounts,
                                                              bool roundCarried = true);
};
