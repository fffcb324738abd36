#include "KysRounding.h"

qor::Money TKysRounding::RoundMoneyToCents(qor::Money value)
{
    return value.roundedToCents();
}

std::vector<qor::Money> TKysRounding::RoundRowsCarryingRemainder(std::span<const qor::Money> amounts)
{
    std::vector<qor::Money> rows;
    rows.reserve(amounts.size());
    qor::Money total;
    qor::Money others;
    for (const qor::Money amount : amounts) {
        total += amount;
        rows.push_back(RoundMoneyToCents(amount));
        others += rows.back();
    }
    // The last row takes what the others leave of the rounded total. A carry
    // rounded on its own would round a half cent the other way and undo the
    // last row's own rounding (-0.005 would store 0.00).
    if (!rows.empty()) rows.back() = RoundMoneyToCents(total) - (others - rows.back());
    return rows;
}
