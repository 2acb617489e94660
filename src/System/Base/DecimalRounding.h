#pragma once

#include <cstdint>

// Decimal rounding of amounts. Every amount the program rounds goes through these routines, never
// through std::round: they treat a value that lies within a tiny relative error of a tie (or of an
// integer, for the directed modes) as that tie, so arithmetic noise in the last digits does not
// tip an amount the wrong way.

// Rounding control.
enum TDecimalRoundingCtrl : std::uint8_t {
    drNone = 0,      // the value is returned unchanged
    drHalfEven = 1,  // halves to the even neighbour
    drHalfPos = 2,   // halves towards plus infinity
    drHalfNeg = 3,   // halves towards minus infinity
    drHalfDown = 4,  // halves towards zero
    drHalfUp = 5,    // halves away from zero
    drRndNeg = 6,    // towards minus infinity
    drRndPos = 7,    // towards plus infinity
    drRndDown = 8,   // towards zero
    drRndUp = 9,     // away from zero
    // 10 and above: plain rounding to nearest (ties to even) without tolerance
};

// Default maximum relative error: a few units in the 19th significant digit, the error of
// extended-precision arithmetic (bits 3C13C000 00012254).
extern const double kDefaultMaxRelErr;

// Rounds value to n decimal digits (n < 0 rounds to tens, hundreds, ...) under the rounding
// control. maxRelErr must be above zero; otherwise EArgumentError "MaxRelErr param in call to
// DecimalRound() must be greater than zero.". Infinities, NaN and control 0 pass unchanged.
double DecimalRound(double value, int n, double maxRelErr, std::uint8_t ctrl);

// DecimalRound with the default maximum relative error.
double DecimalRoundDefault(double value, int n, std::uint8_t ctrl);

// Halves to even at n decimals with the default tolerance.
double RoundHalfEven(int n, double value);
