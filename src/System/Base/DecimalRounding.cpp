/*
 * Rounds a double to n decimals, or to tens and hundreds for negative n, by a chosen rule.
 * DecimalRound scales the value so that the wanted digit becomes the units digit, RoundScaled
 * rounds it to a whole number, and the scale is then undone. A small tolerance derived from the
 * value moves near-ties to the side the rule asks for.
 */
#include "System/Base/DecimalRounding.h"

#include "platform/Currency.h"
#include "platform/Exception.h"

#include <bit>
#include <cmath>

const double kDefaultMaxRelErr = std::bit_cast<double>(std::uint64_t(0x3C13C00000012254ull));

namespace {

inline long double RoundNearest(long double x)
{
    return vn::RoundHalfToEven(x);
}

long double RoundScaled(long double x, long double e, std::uint8_t ctrl)
{
    switch (ctrl) {
    case drHalfEven: {
        // 2.5 less e rounds to 2, which is even and stands. 3.5 less e gives 3, which is odd, so
        // 3.5 plus e is tried and gives 4; 3.2 gives 3 both times.
        long double r = RoundNearest(x - e);
        if (std::fmod(r, 2.0L) != 0)
            r = RoundNearest(x + e);
        return r;
    }
    case drHalfPos: return RoundNearest(x + e);
    case drHalfNeg: return RoundNearest(x - e);
    case drHalfDown: return RoundNearest(std::fabs(x) - e);
    case drHalfUp: return RoundNearest(std::fabs(x) + e);
    // Shifting by half turns rounding to nearest into rounding down: 2.3 becomes 1.8 and gives 2.
    // A whole 3 becomes 2.5, and e lifts it off the tie so that it stays 3.
    case drRndNeg: return RoundNearest(x + e - 0.5L);
    case drRndPos: return RoundNearest(x - e + 0.5L);
    case drRndDown: return RoundNearest(std::fabs(x) + e - 0.5L);
    case drRndUp: return RoundNearest(std::fabs(x) - e + 0.5L);
    default: return RoundNearest(x);
    }
}

inline bool RestoresSign(std::uint8_t ctrl)
{
    return ctrl == drHalfDown || ctrl == drHalfUp || ctrl == drRndDown || ctrl == drRndUp;
}

} // namespace

double DecimalRound(double value, int n, double maxRelErr, std::uint8_t ctrl)
{
    if (!std::isfinite(value) || ctrl == drNone)
        return value;
    // Written as a negation so that NaN is refused too.
    if (!(maxRelErr > 0))
        throw EArgumentError(
            QStringLiteral("MaxRelErr param in call to DecimalRound() must be greater than zero."));

    // The scale is a positive power of ten even for negative n, as 0.01 has no exact binary form:
    // 1234 with n = -2 becomes 12.34, then 12, then 1200.
    long double scale = 1;
    for (int i = n < 0 ? -n : n; i > 0; --i)
        scale *= 10;

    long double e = std::fabs(static_cast<long double>(value) * maxRelErr);
    long double x = value;
    if (n >= 0) {
        e *= scale;
        x *= scale;
    } else {
        e /= scale;
        x /= scale;
    }

    // The result is kept in extended precision rather than a 64-bit integer, so a value whose
    // scaled form is beyond 2^63 (already integral at that scale) comes back unchanged instead
    // of overflowing.
    long double r = RoundScaled(x, e, ctrl);
    if (RestoresSign(ctrl) && value < 0)
        r = -r;
    if (r == 0)
        r = 0; // no negative zero: "-0" must never reach a text
    const long double result = n >= 0 ? r / scale : r * scale;
    return static_cast<double>(result);
}

double DecimalRoundDefault(double value, int n, std::uint8_t ctrl)
{
    return DecimalRound(value, n, kDefaultMaxRelErr, ctrl);
}

double RoundHalfEven(int n, double value)
{
    return DecimalRoundDefault(value, n, drHalfEven);
}
