// Money rounded to cents, checked against the extended-precision rule it
// replaces, and the remainder rule over the rows of one split amount.
#include "KysRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QorRounding.h"

namespace {

using qor::Money;

Money kysMoney(const char* text)
{
    return Money::parse(text);
}

// The cents rounding by way of an extended value, halves away from zero with
// the money tolerance: what the integer rule must always agree with.
Money centsByExtendedRule(Money value)
{
    const long double v = static_cast<long double>(value.raw()) / 10000.0L;
    const int mode = v > 0 ? qor::drHalfPos : qor::drHalfNeg;
    const long double r = qor::RoundToDecimalPlaces(2, mode, qor::kMoneyRoundingTolerance, v);
    return Money::fromRaw(static_cast<int64_t>(std::nearbyintl(r * 10000.0L)));
}

TEST(KysRounding, MoneyToCentsHalvesAwayFromZero)
{
    const struct {
        const char* value;
        const char* cents;
    } cases[] = {
        {"0.005", "0.01"},
        {"-0.005", "-0.01"},
        {"0", "0"},
        {"0.0049", "0"},
        {"-0.0049", "0"},
        {"1.2350", "1.24"},
        {"-1.2350", "-1.24"},
        {"2.675", "2.68"},
        {"-2.675", "-2.68"},
        {"1.005", "1.01"},
        {"33.3333", "33.33"},
        {"-33.3350", "-33.34"},
        {"99999999.9950", "100000000"},
        {"0.0150", "0.02"},
        {"-0.0250", "-0.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Money rounded = TKysRounding::RoundMoneyToCents(kysMoney(c.value));
        EXPECT_EQ(rounded, kysMoney(c.cents));
        EXPECT_EQ(rounded, centsByExtendedRule(kysMoney(c.value)));
    }
}

TEST(KysRounding, RemainderGoesToTheLastRowSoRowsAddUpToTheAmount)
{
    const struct {
        std::vector<const char*> amounts;
        std::vector<const char*> rows;
    } cases[] = {
        // A 100.00 line in three exact thirds.
        {{"33.3333", "33.3333", "33.3334"}, {"33.33", "33.33", "33.34"}},
        {{"33.3333", "33.3333", "33.3333"}, {"33.33", "33.33", "33.34"}},
        // Two half cents: each row rounds up, the last gives the cent back.
        {{"10.005", "10.005"}, {"10.01", "10.00"}},
        {{"-10.005", "-10.005"}, {"-10.01", "-10.00"}},
        // A total not in whole cents: the last row is the total rounded, away
        // from zero, never a cent short of it.
        {{"5.125"}, {"5.13"}},
        {{"1.005"}, {"1.01"}},
        {{"-0.005"}, {"-0.01"}},
        {{"0.005", "0.005", "0.005"}, {"0.01", "0.01", "0.00"}},
        // Thirds of a cent and single cents.
        {{"0.0033", "0.0033", "0.0034"}, {"0.00", "0.00", "0.01"}},
        {{"0.01", "-0.01", "0.01"}, {"0.01", "-0.01", "0.01"}},
        {{"5", "-0.005", "0.005"}, {"5.00", "-0.01", "0.01"}},
        // A row without a share takes no remainder: the last row with one does.
        {{"1.005", "1.005", "0"}, {"1.01", "1.00", "0.00"}},
        {{"1.005", "0", "1.005", "0"}, {"1.01", "0.00", "1.00", "0.00"}},
        {{"-1.005", "-1.005", "0"}, {"-1.01", "-1.00", "0.00"}},
        {{"0", "0"}, {"0.00", "0.00"}},
        // The last row would change sign: the remainder goes back a cent at
        // a time over the earlier rows with shares.
        {{"0.006", "0.006", "0.006", "0.006", "0.006"}, {"0.01", "0.01", "0.01", "0.00", "0.00"}},
        {{"-0.006", "-0.006", "-0.006", "-0.006", "-0.006"}, {"-0.01", "-0.01", "-0.01", "0.00", "0.00"}},
        {{"0.006", "0", "0.006", "0.006", "0", "0.006", "0.006", "0"},
         {"0.01", "0.00", "0.01", "0.01", "0.00", "0.00", "0.00", "0.00"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amounts.empty() ? "empty" : c.amounts.front());
        std::vector<Money> amounts, expected;
        Money total;
        for (const char* a : c.amounts) {
            amounts.push_back(kysMoney(a));
            total += kysMoney(a);
        }
        for (const char* r : c.rows) expected.push_back(kysMoney(r));
        const std::vector<Money> rows = TKysRounding::RoundRowsCarryingRemainder(amounts);
        EXPECT_EQ(rows, expected);
        // The rows add up to the total in cents; a row without a share stays
        // zero, no row takes the sign opposite to its share, and none is more
        // than a cent from its own amount in cents.
        Money sum;
        for (size_t i = 0; i < rows.size(); ++i) {
            sum += rows[i];
            if (amounts[i].isZero()) {
                EXPECT_TRUE(rows[i].isZero()) << i;
            }
            EXPECT_FALSE((amounts[i] > Money() && rows[i] < Money()) || (amounts[i] < Money() && rows[i] > Money()))
                << i;
            const Money off = rows[i] - TKysRounding::RoundMoneyToCents(amounts[i]);
            EXPECT_TRUE(off <= kysMoney("0.01") && off >= kysMoney("-0.01")) << i;
        }
        EXPECT_EQ(sum, TKysRounding::RoundMoneyToCents(total));
    }
}

// Rows spread to a total fixed apart from them (a line rounded once from its
// rate): they add up to that total, though their own sum rounds elsewhere.
TEST(KysRounding, RowsSpreadToAGivenTotal)
{
    const struct {
        std::vector<const char*> amounts;
        const char* total;
        std::vector<const char*> rows;
    } cases[] = {
        {{"1.5125", "1.5125"}, "3.02", {"1.51", "1.51"}},  // their own sum rounds to 3.03
        {{"-1.5125", "-1.5125"}, "-3.02", {"-1.51", "-1.51"}},
        {{"15.425", "15.425", "15.425"}, "46.28", {"15.43", "15.43", "15.42"}},
        {{"3.0249", "3.0249"}, "6.05", {"3.02", "3.03"}},
        {{"1.5125", "0"}, "1.51", {"1.51", "0.00"}},
        {{"2.50"}, "2.50", {"2.50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        std::vector<Money> amounts, expected;
        for (const char* a : c.amounts) amounts.push_back(kysMoney(a));
        for (const char* r : c.rows) expected.push_back(kysMoney(r));
        EXPECT_EQ(TKysRounding::RoundRowsToTotal(amounts, kysMoney(c.total)), expected);
    }
}

}  // namespace
