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

// The one reading of an amount or a share that a user typed or pasted, for every field
// and cell: an optional sign, digits, the locale's decimal separator and marks that group the
// thousands, blanks around it allowed. A blank, a non-breaking space or the locale's thousands
// separator groups thousands; where the decimal separator is a comma, so does a point ("1.234,5",
// "12.500"), except that a single point followed by other than three digits is the decimal mark
// ("50375.78"), and so is a point after a lone 0 ("0.880"). Groups after the first hold exactly
// three digits. Anything else (letters, two decimal marks, a misplaced group mark, an empty text)
// is refused, and value is left alone.
bool ReadTypedNumber(const QString& text, double& value);

// A typed rate, for every field that takes one: as an amount above, except that a point is always
// the decimal mark (rates are written "0.880", never with points between thousands) and only a
// blank or a non-breaking space groups thousands: "1.234" is 1,234, "12.500" is 12,5, while
// "1.234,5" (two decimal marks) is refused.
bool ReadTypedRate(const QString& text, double& value);

// A typed amount for a field or cell of whole kroner: read as above, the øre rounded half away
// from zero (50 375,50 gives 50 376, -1,5 gives -2).
bool ReadTypedWholeKroner(const QString& text, double& value);

// A number text as the program writes it and as files in the locale's form hold it: an optional
// sign, the locale's thousands separator between groups of three, the locale's decimal separator
// and an optional exponent ("1,5E-5"). Stricter than a typed amount: a blank or a point is no
// mark here, so a file's "1.250" is refused rather than guessed at.
bool TryStrToFloat(const QString& text, double& value);

// A date in the short date format, optionally followed by a time in the long or short time
// format.
bool TryStrToDateTime(const QString& text, TDateTime& value);

// Compares two texts ignoring case by the collation of the current locale id: -1, 0 or 1.
int CompareLocaleText(const QString& a, const QString& b);
