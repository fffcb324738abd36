#include "KysRounding.h"

qor::Money TKysRounding::RoundMoneyToCents(qor::Money value)
{
    return value.roundedToCents();
}

std::vector<qor::Money> TKysRounding::RoundRowsCarryingRemainder(std::span<const qor::Money> amounts, bool roundCarried)
{
    std::vector<qor::Money> rows;
    rows.reserve(amounts.size());
    qor::Money carried;
    for (const qor::Money amount : amounts) {
        const qor::Money rounded = RoundMoneyToCents(amount);
        carried += amount - rounded;
        rows.push_back(rounded);
    }
    if (!rows.empty()) rows.back() += roundCarried ? RoundMoneyToCents(carried) : carried;
    return rows;
}
