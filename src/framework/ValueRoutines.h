#pragma once

#include <QString>

// Value routines of the older framework that the forms-engine data layer and the group model share.

// Options of FormatAmountText.
constexpr int kAmountEmptyForZero = 0x02; // a zero amount gives the empty text
constexpr int kAmountNoThousands = 0x04;  // no thousands separators

// An amount as text within Width characters, with the number formats of
// vn::FormatSettings::Current(): Decimals decimals (halves to even), thousands separators (blanks
// with UseBlank), trailing zeros dropped down to MinimumDecimals unless KeepZeros. A text that
// stays too wide loses its separators, then trailing decimal zeros; one that still does not fit
// sets Overflow and becomes the text of message 10262, or "?" when that is too wide as well.
QString FormatAmountText(int Options, int Width, int MinimumDecimals, bool UseBlank, bool& Overflow,
                         bool KeepZeros, int Decimals, double Value);
