// vn_msgc <source.txt> <output file>
//
// Compiles a message source into the message record file. The source is UTF-8 text:
//   [number]
//   text = message text
//   detail = advice text (optional)
// with "\r", "\n" and "\\" as escapes and "#" starting a comment line. The output is the record
// file the program reads: a 12-byte header (version 1, index count, index offset), the records
// (16-bit length + Windows-1252 text, twice: text and detail) and the index of decimal keys.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace {

struct Entry
{
    QString text;
    QString detail;
    bool hasText = false;
};

[[noreturn]] void Fail(const QString& where, const QString& what)
{
    throw std::runtime_error((where + QStringLiteral(": ") + what).toStdString());
}

// Windows-1252: 0x80..0x9F hold typographic characters, everything else maps to Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QByteArray To1252(const QString& text, const QString& where)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh1252[i] == u && u != 0)
                found = i;
        if (found < 0)
            Fail(where, QStringLiteral("character U+%1 has no Windows-1252 form")
                            .arg(int(u), 4, 16, QLatin1Char('0')));
        out.append(char(0x80 + found));
    }
    return out;
}

QString Unescape(const QString& value, const QString& where)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            out.append(value[i]);
            continue;
        }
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

std::map<int, Entry> ReadSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    std::map<int, Entry> entries;
    int current = -1;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString where = QStringLiteral("%1:%2").arg(path).arg(n + 1);
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            bool ok = false;
            current = line.trimmed().mid(1).chopped(1).toInt(&ok);
            if (!ok || !line.trimmed().endsWith(u']') || current < 0)
                Fail(where, QStringLiteral("bad message number"));
            if (entries.count(current))
                Fail(where, QStringLiteral("message %1 appears twice").arg(current));
            entries[current] = Entry{};
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (current < 0 || eq < 0)
            Fail(where, QStringLiteral("expected \"text = ...\" or \"detail = ...\" after [number]"));
        const QString name = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        if (value.startsWith(u' '))
            value.remove(0, 1);
        Entry& entry = entries[current];
        if (name == QLatin1String("text")) {
            entry.text = Unescape(value, where);
            entry.hasText = true;
        } else if (name == QLatin1String("detail")) {
            entry.detail = Unescape(value, where);
        } else {
            Fail(where, QStringLiteral("unknown field \"%1\"").arg(name));
        }
    }
    for (const auto& [number, entry] : entries)
        if (!entry.hasText || entry.text.isEmpty())
            Fail(path, QStringLiteral("message %1 has no text").arg(number));
    return entries;
}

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

QByteArray Compile(const std::map<int, Entry>& entries)
{
    QByteArray records;
    QByteArray index;
    const qint64 kHeaderSize = 12;
    for (const auto& [number, entry] : entries) {
        const QString where = QStringLiteral("message %1").arg(number);
        const QByteArray key = QByteArray::number(number);
        AppendU16(index, key.size(), where);
        index.append(key);
        AppendI32(index, kHeaderSize + records.size());
        const QByteArray text = To1252(entry.text, where);
        const QByteArray detail = To1252(entry.detail, where);
        AppendU16(records, text.size(), where);
        records.append(text);
        AppendU16(records, detail.size(), where);
        records.append(detail);
    }
    QByteArray out;
    AppendI32(out, 1);
    AppendI32(out, qint64(entries.size()));
    AppendI32(out, kHeaderSize + records.size());
    return out + records + index;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vn_msgc <source.txt> <message file>\n");
        return 2;
    }
    try {
        const QString source = QString::fromLocal8Bit(argv[1]);
        const QString target = QString::fromLocal8Bit(argv[2]);
        const QByteArray data = Compile(ReadSource(source));
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
            Fail(target, out.errorString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vn_msgc: %s\n", e.what());
        return 1;
    }
    return 0;
}
