#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>

// Number texts in the general form: the shortest text of up to 15 significant digits, in
// scientific form ("1,5E-5", "1E20") when the decimal exponent is below -4 or above 14. Zero
// is "0", never "-0".
QString FloatToStr(double value, QChar decimalSeparator);
// With the decimal separator of vn::FormatSettings::Current().
QString FloatToStr(double value);

// Reading number and date texts the way the user writes them, by vn::FormatSettings::Current()
// (never the process locale): sorting and entry fields must agree with what the program shows.

// A number with optional sign, the locale's thousands separator between digit groups, the
// locale's decimal separator and an optional exponent; blanks around it are allowed.
bool TryStrToFloat(const QString& text, double& value);

// A date in the short date format, optionally followed by a time in the long or short time
// format.
bool TryStrToDateTime(const QString& text, TDateTime& value);

// Compares two texts ignoring case by the collation of the current locale id: -1, 0 or 1.
int CompareLocaleText(const QString& a, const QString& b);
