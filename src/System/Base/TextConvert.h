#pragma once

#include <QString>
#include <QStringList>

// Text conversions that stored formats rely on, with the class library's rules, so that texts
// written by the older program read the same here.

// A decimal integer (blanks around it allowed); EConvertError "'<text>' is not a valid integer
// value" for anything else.
int StrToInt(const QString& text);

// Comma text: items joined by ","; an item that holds a blank, a control character, a double
// quote or a comma is put in double quotes with inner quotes doubled. An empty item stays empty.
QString CommaText(const QStringList& items);
// The items of a comma text. Blanks between items are skipped; an unquoted item ends at a comma
// or a blank; a quoted item ends at its closing quote (doubled quotes read as one). A comma at
// the very end adds an empty item.
QStringList ParseCommaText(const QString& text);
