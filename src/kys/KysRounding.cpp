#include "KysRounding.h"

qor::Money TKysRounding::RoundMoneyToCents(qor::Money value)
{
    return value.roundedToCents();
}

std::vector<qor::Money> TKysRounding::RoundRowsCarryingRemainder(std::span<const qor::Money> amounts)
{
    // Taken from the rounded total rather than carried and rounded on its
    // own: a carry rounded alone would round a half cent the other way and
    // undo the last row's own rounding (-0.005 would store 0.00).
    qor::Money total;
    for (const qor::Money amount : amounts) total += amount;
    return RoundRowsToTotal(amounts, RoundMoneyToCents(total));
}

std::vector<qor::Money> TKysRounding::RoundRowsToTotal(std::span<const qor::Money> amounts, qor::Money total)
{
    std::vector<qor::Money> rows;
    rows.reserve(amounts.size());
    qor::Money rounded;
    for (const qor::Money amount : amounts) {
        rows.push_back(RoundMoneyToCents(amount));
        rounded += rows.back();
    }
    // What the rows lack of the total, in whole cents.
    qor::Money remainder = total - rounded;
    if (remainder.isZero()) return rows;
    // Only rows with a share take a remainder: a fund without one is posted
    // nothing. Last first.
    std::vector<size_t> shared;
    for (size_t i = rows.size(); i-- > 0;)
        if (!amounts[i].isZero()) shared.push_back(i);
    if (shared.empty()) return rows;
    auto keepsSign = [&amounts](size_t i, qor::Money row) {
        const qor::Money zero;
        return !(amounts[i] > zero && row < zero) && !(amounts[i] < zero && row > zero);
    };
    const size_t last = shared.front();
    if (keepsSign(last, rows[last] + remainder)) {
        rows[last] += remainder;
        return rows;
    }
    // The last row would change sign (many shares each rounded up): the
    // remainder goes back a cent at a time over the rows with shares.
    const qor::Money cent = qor::Money::fromRaw(remainder > qor::Money() ? 100 : -100);
    while (!remainder.isZero()) {
        bool taken = false;
        for (const size_t i : shared) {
            if (remainder.isZero()) break;
            if (!keepsSign(i, rows[i] + cent)) continue;
            rows[i] += cent;
            remainder -= cent;
            taken = true;
        }
        // No row can take a cent without changing sign; the rows must still
        // add up to the total.
        if (!taken) {
            rows[last] += remainder;
            break;
        }
    }
    return rows;
}
