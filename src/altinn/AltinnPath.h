#pragma once

#include <QString>
#include <QStringList>

// Element paths of Altinn forms: elements separated by "/", each a name optionally followed by an
// index "[n]" (1-based; 0 or none means the first of that name; an index that is no number reads
// as -1). By convention the first element is a schema number, then groups, then a field or option.
class TAltinnPath
{
public:
    TAltinnPath() = delete;

    // One line per element: an empty element between two "/" gives an empty line, a leading "/"
    // an empty first line, a trailing "/" no line.
    static QStringList Split(const QString& path);
    // The element at the 0-based number with its index cut off; beyond the last element the name
    // is empty and the index 0.
    static void GetElement(const QString& path, int number, QString& name, int& index);
    // The element's name, followed by "[index]" when `withIndex` and the index is 0 or more.
    static void GetElementText(const QString& path, int number, bool withIndex, QString& text);
    // The first element, which the path loses (up to and including the first "/").
    static void PopFirst(QString& path, QString& name, int& index);
    static void PopFirst(QString& path, QString& name);
};
