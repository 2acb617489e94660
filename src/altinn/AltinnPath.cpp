/*
 * Parses Altinn element paths held as plain text. Split cuts at each slash, GetElement reads one
 * element into a name and an index, and the other methods build on it. Repeated PopFirst calls
 * walk a path from the front until it is empty.
 */
#include "altinn/AltinnPath.h"

QStringList TAltinnPath::Split(const QString& path)
{
    // As a string list's text: lines end at each break, so a trailing "/" adds no line.
    QStringList lines = path.split(u'/');
    // An empty path splits into one empty string, which is dropped here, so it has no elements.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TAltinnPath::GetElement(const QString& path, int number, QString& name, int& index)
{
    const QStringList elements = Split(path);
    name.clear();
    index = 0;
    if (number < 0 || number >= elements.size())
        return;
    const QString& element = elements.at(number);
    const qsizetype open = element.indexOf(u'[');
    if (open < 0) {
        name = element;
        return;
    }
    name = element.left(open);
    const qsizetype close = element.indexOf(u']', open + 1);
    // An unclosed bracket takes the rest: "a[3" gives 3, while "a[]" gives -1.
    const QString digits = close < 0 ? element.mid(open + 1) : element.mid(open + 1, close - open - 1);
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    index = ok ? value : -1;
}

void TAltinnPath::GetElementText(const QString& path, int number, bool withIndex, QString& text)
{
    int index = 0;
    GetElement(path, number, text, index);
    if (withIndex && index >= 0)
        text = QStringLiteral("%1[%2]").arg(text).arg(index);
}

void TAltinnPath::PopFirst(QString& path, QString& name, int& index)
{
    // Must run before the cut below, which removes this element.
    GetElement(path, 0, name, index);
    const qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        path.clear();
    else
        path.remove(0, slash + 1);
}

void TAltinnPath::PopFirst(QString& path, QString& name)
{
    int index = 0;
    PopFirst(path, name, index);
}
