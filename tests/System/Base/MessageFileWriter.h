#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <map>
#include <utility>

// Writes message files for the tests in the record format (version 1, records, index at the end),
// so each test can shape the file it needs, damaged ones included.
namespace msgtest {

inline void PutU16(QByteArray& out, int v)
{
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    out.append(b, 2);
}

inline void PutI32(QByteArray& out, qint64 v)
{
    char b[4];
    qToLittleEndian<qint32>(qint32(v), b);
    out.append(b, 4);
}

// Keys in the order given; texts in Latin-1 (a subset of Windows-1252).
inline QByteArray BuildMessageFile(const std::vector<std::pair<QString, std::pair<QString, QString>>>& entries)
{
    QByteArray records, index;
    for (const auto& [key, texts] : entries) {
        const QByteArray k = key.toLatin1();
        PutU16(index, int(k.size()));
        index.append(k);
        PutI32(index, 12 + records.size());
        const QByteArray t = texts.first.toLatin1(), d = texts.second.toLatin1();
        PutU16(records, int(t.size()));
        records.append(t);
        PutU16(records, int(d.size()));
        records.append(d);
    }
    QByteArray out;
    PutI32(out, 1);
    PutI32(out, qint64(entries.size()));
    PutI32(out, 12 + records.size());
    return out + records + index;
}

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
}

} // namespace msgtest
