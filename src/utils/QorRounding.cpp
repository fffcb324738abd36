/*
 * Rounds an extended value to a number of decimal places in one of several modes. It scales the
 * value by a power of ten, shifts it so that rounding to nearest even gives the mode's result, and
 * scales back. The shift includes a tolerance from maxRelativeError, so a value a hair off a tie
 * or a whole number is treated as being on it.
 */
#include "QorRounding.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64, "QorRounding needs the 80-bit extended long double");

namespace qor {

namespace {

// The processor's rounding of an extended to the nearest integer, ties to
// even (the default rounding mode).
long double roundingNearestEven(long double x)
{
    return std::nearbyintl(x);
}

}  // namespace

bool IsExtendedNaN(long double value)
{
    // Bytes 0..7 hold the mantissa (bit 63 the explicit integer bit), bytes 8..9
    // the sign and the exponent.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, 10);
    uint64_t mantissa = 0;
    std::memcpy(&mantissa, bytes, 8);
    uint16_t signExponent = 0;
    std::memcpy(&signExponent, bytes + 8, 2);
    // Masking off the integer bit leaves the fraction, which is zero for an infinity, so
    // infinities are not reported as NaN.
    return (signExponent & 0x7FFF) == 0x7FFF && (mantissa & 0x7FFFFFFFFFFFFFFFULL) != 0;
}

long double RoundToDecimalPlaces(int places, int mode, double maxRelativeError, long double value)
{
    if (IsExtendedNaN(value) || mode == drNone) return value;

    long double m = 1.0L;
    for (int i = places < 0 ? -places : places; i > 0; --i) m *= 10.0L;

    long double v;
    long double e;
    if (places >= 0) {
        v = value * m;
        e = std::fabs(static_cast<long double>(maxRelativeError) * value) * m;
    } else {
        v = value / m;
        e = std::fabs(static_cast<long double>(maxRelativeError) * value) / m;
    }

    long double n;
    switch (mode) {
        case drHalfEven:
            // Ties go to the even neighbour: 2.5 is nudged down and gives 2, which stays; 3.5
            // gives 3, which is odd, so nudging up gives 4.
            n = roundingNearestEven(v - e);
            if (std::fmod(n, 2.0L) != 0.0L) n = roundingNearestEven(v + e);
            break;
        case drHalfPos:
            n = roundingNearestEven(v + e);
            break;
        case drHalfNeg:
            n = roundingNearestEven(v - e);
            break;
        case drHalfDown:
            n = roundingNearestEven(std::fabs(v) - e);
            break;
        case drHalfUp:
            n = roundingNearestEven(std::fabs(v) + e);
            break;
        case drRndNeg:
            // Shifting by a half turns nearest into floor: 2.7 becomes 2.2 and gives 2, -2.3
            // becomes -2.8 and gives -3.
            n = roundingNearestEven(v + (e - 0.5L));
            break;
        case drRndPos:
            n = roundingNearestEven(v - (e - 0.5L));
            break;
        case drRndDown:
            n = roundingNearestEven(std::fabs(v) + (e - 0.5L));
            break;
        case drRndUp:
            n = roundingNearestEven(std::fabs(v) - (e - 0.5L));
            break;
        default:
            n = roundingNearestEven(v);
            break;
    }

    // Negative places round left of the point: 1234 with -2 is scaled to 12.34, rounded to 12 and
    // returned as 1200.
    long double result = places >= 0 ? n / m : n * m;
    // These modes worked on the magnitude.
    if ((mode == drHalfDown || mode == drHalfUp || mode == drRndDown || mode == drRndUp) && value < 0) result = -result;
    return result;
}

}  // namespace qor
