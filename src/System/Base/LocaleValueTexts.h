#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>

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
