// Decimal rounding of extended values: every mode on an exact half and off
// it, both signs, rounding left of the point, and the tolerance that makes a
// binary value a hair off the half count as the half.
#include "QorRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using qor::kMoneyRoundingTolerance;
using qor::RoundToDecimalPlaces;

struct RoundingModeCase {
    int mode;
    long double value;
    long double expected;
};

TEST(QorRounding, EveryModeOnAHalfAndOffItWithBothSigns)
{
    const RoundingModeCase cases[] = {
        // 1.25 lies exactly on a half at one place.
        {qor::drHalfEven, 1.25L, 1.2L},
        {qor::drHalfEven, -1.25L, -1.2L},
        {qor::drHalfEven, 1.35L, 1.4L},
        {qor::drHalfPos, 1.25L, 1.3L},
        {qor::drHalfPos, -1.25L, -1.2L},
        {qor::drHalfNeg, 1.25L, 1.2L},
        {qor::drHalfNeg, -1.25L, -1.3L},
        {qor::drHalfDown, 1.25L, 1.2L},
        {qor::drHalfDown, -1.25L, -1.2L},
        {qor::drHalfUp, 1.25L, 1.3L},
        {qor::drHalfUp, -1.25L, -1.3L},
        {qor::drRndNeg, 1.25L, 1.2L},
        {qor::drRndNeg, -1.25L, -1.3L},
        {qor::drRndPos, 1.25L, 1.3L},
        {qor::drRndPos, -1.25L, -1.2L},
        {qor::drRndDown, 1.25L, 1.2L},
        {qor::drRndDown, -1.25L, -1.2L},
        {qor::drRndUp, 1.25L, 1.3L},
        {qor::drRndUp, -1.25L, -1.3L},
        {10, 1.25L, 1.2L},
        {10, -1.35L, -1.4L},
        // 1.23 lies between: the half modes go to the nearest, the others by direction.
        {qor::drHalfEven, 1.23L, 1.2L},
        {qor::drHalfUp, -1.23L, -1.2L},
        {qor::drRndNeg, 1.23L, 1.2L},
        {qor::drRndNeg, -1.23L, -1.3L},
        {qor::drRndPos, 1.23L, 1.3L},
        {qor::drRndPos, -1.23L, -1.2L},
        {qor::drRndDown, -1.23L, -1.2L},
        {qor::drRndUp, 1.23L, 1.3L},
        {qor::drRndUp, -1.23L, -1.3L},
    };
    for (const RoundingModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << static_cast<double>(c.value));
        EXPECT_EQ(RoundToDecimalPlaces(1, c.mode, kMoneyRoundingTolerance, c.value), c.expected);
    }
}

TEST(QorRounding, NegativePlacesRoundLeftOfThePoint)
{
    EXPECT_EQ(RoundToDecimalPlaces(-2, qor::drHalfUp, kMoneyRoundingTolerance, 1250.0L), 1300.0L);
    EXPECT_EQ(RoundToDecimalPlaces(-2, qor::drHalfUp, kMoneyRoundingTolerance, -1250.0L), -1300.0L);
    EXPECT_EQ(RoundToDecimalPlaces(-2, qor::drHalfDown, kMoneyRoundingTolerance, 1250.0L), 1200.0L);
    EXPECT_EQ(RoundToDecimalPlaces(-3, qor::drRndNeg, kMoneyRoundingTolerance, -1.0L), -1000.0L);
}

TEST(QorRounding, ToleranceTakesABinaryHairBelowTheHalfAsTheHalf)
{
    // 2.675 as a double is 2.67499999999999982...
    const long double v = static_cast<long double>(2.675);
    EXPECT_EQ(RoundToDecimalPlaces(2, qor::drHalfPos, kMoneyRoundingTolerance, v), 2.68L);
    EXPECT_EQ(RoundToDecimalPlaces(2, qor::drHalfNeg, kMoneyRoundingTolerance, -v), -2.68L);
    // Without a tolerance the binary value rounds down.
    EXPECT_EQ(RoundToDecimalPlaces(2, qor::drHalfPos, 0.0, v), 2.67L);
}

TEST(QorRounding, NoRoundingAndNaNReturnTheValue)
{
    EXPECT_EQ(RoundToDecimalPlaces(2, qor::drNone, kMoneyRoundingTolerance, 1.23456L), 1.23456L);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_TRUE(qor::IsExtendedNaN(nan));
    EXPECT_TRUE(std::isnan(RoundToDecimalPlaces(2, qor::drHalfUp, kMoneyRoundingTolerance, nan)));
    EXPECT_FALSE(qor::IsExtendedNaN(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(qor::IsExtendedNaN(-0.0L));
    EXPECT_FALSE(qor::IsExtendedNaN(1.0L));
}

}  // namespace
