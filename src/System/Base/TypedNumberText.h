#pragma once

#include <QString>

// The one reading of a typed or pasted amount (ReadTypedNumber in LocaleValueTexts.h), giving the
// figure in the plain form "-12500.5" (a point as decimal mark, no marks between thousands, no
// blanks) for a caller that keeps more digits than a double does: the calculator.
bool ReadTypedNumberText(const QString& text, QString& plain);
