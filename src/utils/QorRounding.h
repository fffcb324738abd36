#pragma once
// Decimal rounding of extended-precision values with a tolerance: a scaled
// value within the tolerance of a half counts as lying on the half, so that
// 2.675 (stored a hair below the half in binary) rounds like the decimal it
// stands for. long double is the 80-bit extended format here (x86-64).
namespace qor {

// How a value on (or near) a half, or between two integers, is rounded.
enum TDecimalRoundingMode : int {
    drNone = 0,      // no rounding
    drHalfEven = 1,  // half to even
    drHalfPos = 2,   // half toward positive
    drHalfNeg = 3,   // half toward negative
    drHalfDown = 4,  // half toward zero
    drHalfUp = 5,    // half away from zero
    drRndNeg = 6,    // toward negative (floor)
    drRndPos = 7,    // toward positive (ceiling)
    drRndDown = 8,   // toward zero (truncate)
    drRndUp = 9      // away from zero
};

// The tolerance money rounding uses (a relative error of a few units in the
// last place of a double).
inline constexpr double kMoneyRoundingTolerance = 5.481726184209375e-16;

// True for a NaN (all exponent bits set and a fraction that is not zero);
// infinities are not NaNs.
bool IsExtendedNaN(long double value);

// Rounds `value` to `places` decimal fraction digits (negative: tens,
// hundreds, ... left of the point) by `mode`. A NaN or mode 0 comes back
// unchanged; a mode outside 0..9 rounds to nearest (ties to even).
long double RoundToDecimalPlaces(int places, int mode, double maxRelativeError, long double value);

}  // namespace qor
