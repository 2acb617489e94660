/*
 * Parses the readable message source into a map by message number and turns such a map into the
 * binary record file. Parsing resolves the escapes and rejects bad lines, naming the line; writing
 * converts the texts to Windows-1252 and names the message instead, as line numbers are gone by
 * then. Both report errors by throwing, so a caller gets a complete result or none.
 */
#include "MessageSource.h"

#include "platform/Text8.h"

#include <QStringList>
#include <QtEndian>

namespace {

[[noreturn]] void Fail(const QString& where, const QString& what)
{
    throw EMessageSourceError((where + QStringLiteral(": ") + what).toStdString());
}

// Tests the characters one by one before converting, so that the error can name the first one that
// does not fit.
QByteArray To1252(const QString& text, const QString& where)
{
    for (const QChar c : text) {
        if (!vn::IsText8Representable(QString(c)))
            Fail(where, QStringLiteral("character U+%1 has no Windows-1252 form")
                            .arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
    }
    return vn::ToText8(text);
}

QString Unescape(const QString& value, const QString& where)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            out.append(value[i]);
            continue;
        }
        // Steps to the character after the backslash; the loop then moves past it, so "\\\\n"
        // gives a backslash and an "n", not a line break.
        if (++i >= value.size())
            Fail(where, QStringLiteral("a backslash ends the line"));
        switch (value[i].unicode()) {
        case u'r': out.append(u'\r'); break;
        case u'n': out.append(u'\n'); break;
        case u'\\': out.append(u'\\'); break;
        default: Fail(where, QStringLiteral("unknown escape \\%1").arg(value[i]));
        }
    }
    return out;
}

// The number of a "[number]" line.
int MessageNumber(const QString& line, const QString& where)
{
    const QString trimmed = line.trimmed();
    bool ok = false;
    // "[12]" gives the two characters from position 1, thus 12. Without the closing bracket ok
    // stays false, and "[]" fails in toInt.
    const int number = trimmed.size() >= 2 && trimmed.endsWith(u']') ? trimmed.mid(1, trimmed.size() - 2).toInt(&ok) : -1;
    if (!ok || number < 0)
        Fail(where, QStringLiteral("bad message number"));
    return number;
}

// The length is checked before it is narrowed to 16 bits; 65535 still fits.
void AppendU16(QByteArray& out, qsizetype value, const QString& where)
{
    if (value > 0xFFFF)
        Fail(where, QStringLiteral("text longer than 65535 bytes"));
    char buf[2];
    qToLittleEndian<quint16>(quint16(value), buf);
    out.append(buf, 2);
}

void AppendI32(QByteArray& out, qint64 value)
{
    char buf[4];
    qToLittleEndian<qint32>(qint32(value), buf);
    out.append(buf, 4);
}

} // namespace

TMessageSource ParseMessageSource(const QByteArray& source, const QString& name)
{
    const QStringList lines = QString::fromUtf8(source).split(u'\n');
    TMessageSource entries;
    // Notes which messages had a "text" line, for the check after the loop.
    std::map<int, bool> hasText;
    int current = -1;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString where = QStringLiteral("%1:%2").arg(name).arg(n + 1);
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            current = MessageNumber(line, where);
            // Only a heading can repeat a number. A repeated field within one message is accepted,
            // and the later value replaces the earlier.
            if (entries.count(current))
                Fail(where, QStringLiteral("message %1 appears twice").arg(current));
            entries[current] = TMessageSourceEntry{};
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (current < 0 || eq < 0)
            Fail(where, QStringLiteral("expected \"text = ...\" or \"detail = ...\" after [number]"));
        const QString field = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        // Removes just the one blank that customarily follows "="; further blanks belong to the
        // text, so two blanks leave one.
        if (value.startsWith(u' '))
            value.remove(0, 1);
        TMessageSourceEntry& entry = entries[current];
        if (field == QLatin1String("text")) {
            entry.Text = Unescape(value, where);
            hasText[current] = true;
        } else if (field == QLatin1String("detail")) {
            entry.Detail = Unescape(value, where);
        } else {
            Fail(where, QStringLiteral("unknown field \"%1\"").arg(field));
        }
    }
    // Checked at the end because the fields may come in any order. An empty "text" counts as
    // missing; a missing detail stays empty.
    for (const auto& [number, entry] : entries)
        if (!hasText[number] || entry.Text.isEmpty())
            Fail(name, QStringLiteral("message %1 has no text").arg(number));
    return entries;
}

QByteArray WriteMessageRecords(const TMessageSource& messages)
{
    QByteArray records;
    QByteArray index;
    const qint64 kHeaderSize = 12;
    // The map gives the messages in numeric order, so 9 comes before 10 in the index although the
    // keys are written as text.
    for (const auto& [number, entry] : messages) {
        const QString where = QStringLiteral("message %1").arg(number);
        const QByteArray key = QByteArray::number(number);
        AppendU16(index, key.size(), where);
        index.append(key);
        // The position in the file of the record about to be appended. The first is at 12; if it
        // has a text of 5 bytes and no detail, it takes 2 + 5 + 2 = 9 bytes and the second is at
        // 21.
        AppendI32(index, kHeaderSize + records.size());
        const QByteArray text = To1252(entry.Text, where);
        const QByteArray detail = To1252(entry.Detail, where);
        AppendU16(records, text.size(), where);
        records.append(text);
        AppendU16(records, detail.size(), where);
        records.append(detail);
    }
    QByteArray out;
    AppendI32(out, 1);
    AppendI32(out, qint64(messages.size()));
    // The index follows the last record, so its offset is the header plus all records.
    AppendI32(out, kHeaderSize + records.size());
    return out + records + index;
}
