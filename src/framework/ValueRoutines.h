#pragma once

#include <QString>
#include <QStringList>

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

// Every separator becomes a line of its own and the first and last characters (the enclosing
// brackets) are dropped: "(a;b;c)" with ";" gives "a", "b", "c".
QStringList SplitEnclosedList(const QString& text, QChar separator);

// A year-month-day text split at its two "-"; all three 0 without a "-", month and day 0 with
// only one. A part that is no number counts as 0.
void ParseYmdText(const QString& text, int& year, int& month, int& day);

// The field number of a value path's text form: the digits after " F" up to a blank; 0 when there
// are none.
int FieldNumberFromPath(const QString& pathText);
