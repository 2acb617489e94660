#include "System/Base/TextConvert.h"

#include "platform/Exception.h"

int StrToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString CommaText(const QStringList& items)
{
    QStringList written;
    for (const QString& item : items) {
        bool quote = false;
        for (const QChar c : item) {
            if (c.unicode() <= u' ' || c == u',' || c == u'"')
                quote = true;
        }
        if (quote) {
            QString escaped = item;
            escaped.replace(u'"', QStringLiteral("\"\""));
            written << u'"' + escaped + u'"';
        } else {
            written << item;
        }
    }
    return written.join(u',');
}

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Reads a quoted item starting at the opening quote; pos ends after the closing quote (or at the
// end of a text whose closing quote is missing).
QString ReadQuoted(const QString& text, qsizetype& pos)
{
    QString item;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c == u'"') {
            if (pos < text.size() && text.at(pos) == u'"') {
                item += u'"';
                ++pos;
                continue;
            }
            break;
        }
        item += c;
    }
    return item;
}

} // namespace

QStringList ParseCommaText(const QString& text)
{
    QStringList items;
    qsizetype pos = 0;
    // The text ends at a NUL character, as it did for the older program.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype size = nul >= 0 ? nul : text.size();
    while (pos < size && IsBlank(text.at(pos)))
        ++pos;
    while (pos < size) {
        if (text.at(pos) == u'"') {
            items << ReadQuoted(text.left(size), pos);
        } else {
            const qsizetype start = pos;
            while (pos < size && text.at(pos).unicode() > u' ' && text.at(pos) != u',')
                ++pos;
            items << text.mid(start, pos - start);
        }
        while (pos < size && IsBlank(text.at(pos)))
            ++pos;
        if (pos < size && text.at(pos) == u',') {
            if (pos + 1 == size)
                items << QString();
            do {
                ++pos;
            } while (pos < size && IsBlank(text.at(pos)));
        }
    }
    return items;
}
