#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace vntest {

inline QByteArray TopicInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// One record of the help topic list ("vninf.arr"); texts are given as Windows-1252 bytes.
inline QByteArray TopicRecord(const QByteArray& name, const QByteArray& page, qint32 id)
{
    return TopicInt32(qint32(name.size())) + name + TopicInt32(qint32(page.size())) + page + TopicInt32(id);
}

// Writes bytes to a file; false when that fails.
inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace vntest
