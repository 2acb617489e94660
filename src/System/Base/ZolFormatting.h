#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <cstdint>

// Number texts for display. Separators come from vn::FormatSettings::Current(), never from the
// process locale.

// Byte-sized, as the field formats that carry them store them: a stored value outside the names
// stays representable, so the formats can report it instead of misreading it.
enum TShowZero : std::uint8_t { szAlways, szNever, szDefined };
enum TDecimalSeparator : std::uint8_t { dsDefault, dsDot, dsComma };
enum TShowThousandOptions : std::uint8_t { stoNoSeparation, stoDefault, stoSpace, stoCustom };

// value rounded half to even at maxDec decimals, trailing zeros removed down to minDec decimals.
// With allOrMinimum a number shows either exactly minDec decimals or all maxDec.
QString FormatFloatTrim(int minDec, int maxDec, bool allOrMinimum, double value);

// FormatFloatTrim, empty for 0 unless showZero; with thousands, the locale's group separator.
QString FormatAmount(double value, int minDec, int maxDec, bool allOrMinimum, bool showZero,
                     bool thousands);

// The number formats of integer and float fields.
QString FormatNumberValue(double value, bool defined, TShowZero showZero,
                          TDecimalSeparator decimalSeparator, TShowThousandOptions thousands,
                          const QString& customThousands, int decimals, int minDecimals,
                          bool allOrMinimum);

// Groups the integer part of a number text by three digits; an empty separator means the
// locale's. A leading "-" and the fraction (from the locale's decimal separator on) are kept.
QString InsertThousandSeparators(const QString& text, const QString& separator = QString());

// Every "%P" (any case) becomes the page, then every "%T" the page count.
QString FormatPageNumber(int page, int pageCount, const QString& templ);

// Decimal text of n with a leading "0" below 10.
QString TwoDigits(int n);

// Replaces the first occurrence of code in text.
void ReplaceFirst(const QString& code, const QString& replacement, QString& text);

// Relative tolerance under which a difference counts as zero: about fourteen significant digits
// below the size of value (1234.5 gives 1e-11; values below 1 give 1e-14).
double ZeroTolerance(double value);

// Replaces the first "%C", "%Y", "%M", "%D", "%LM", "%SM", "%WD", "%TH", "%TM" and "%TS" of the
// template with the parts of the date-time (month names of the current format settings).
QString ExpandDateMacros(const QString& templ, TDateTime value);

// The same for a date given by its parts (time 00:00:00); used where the date may lie outside
// the range of a date-time value.
QString ExpandDateMacros(const QString& templ, int year, int month, int day, int hour = 0,
                         int minute = 0, int second = 0);
