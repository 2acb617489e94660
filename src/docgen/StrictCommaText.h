#pragma once

#include <QString>
#include <QStringList>

// The strict comma text of generator documents: only commas separate items, and an item that
// holds a comma or a double quote is put in double quotes with its quotes doubled. Multi-line
// texts (comments, descriptions) are stored as the strict comma text of their lines.
QString StrictCommaText(const QStringList& items);
// The items of a strict comma text; an empty text has none.
QStringList ParseStrictCommaText(const QString& text);
