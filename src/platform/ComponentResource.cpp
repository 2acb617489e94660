/*
 * Wraps a component stream in a resource header and unwraps it again. Reading checks the header
 * field by field, then passes exactly the announced number of bytes to ReadComponentBinary; each
 * mismatch ends in Refuse, which throws EReadError. The resource name is skipped on reading and
 * not returned.
 */
#include "platform/ComponentResource.h"

#include "platform/Text8.h"

#include <QFile>
#include <QtEndian>

namespace vn {

namespace {

constexpr quint16 kResourceTypeData = 10;
constexpr quint16 kMemoryFlags = 0x1030;

[[noreturn]] void Refuse(const QString& why)
{
    throw EReadError(QStringLiteral("ReadComponentResource: ") + why);
}

// Does no bounds check; the caller must know that two bytes exist at pos.
quint16 Word(const QByteArray& data, qsizetype pos)
{
    return qFromLittleEndian<quint16>(data.constData() + pos);
}

} // namespace

StreamObject ReadComponentResource(const QByteArray& data)
{
    if (data.size() < 3 || quint8(data[0]) != 0xFF || Word(data, 1) != kResourceTypeData)
        Refuse(QStringLiteral("no component resource header"));
    const qsizetype nameEnd = data.indexOf('\0', 3);
    // The 7 covers the zero byte, two bytes of flags and four of length. With the name "AB" the
    // zero is at 5, the flags at 6, the length at 8 and the stream at 12.
    if (nameEnd < 0 || nameEnd + 7 > data.size())
        Refuse(QStringLiteral("the resource header is cut off"));
    if (Word(data, nameEnd + 1) != kMemoryFlags)
        Refuse(QStringLiteral("unexpected resource flags"));
    const quint32 length = qFromLittleEndian<quint32>(data.constData() + nameEnd + 3);
    const qsizetype start = nameEnd + 7;
    // The check above keeps start within the data, so the difference cannot be negative. Bytes
    // beyond the announced length are ignored.
    if (length > quint32(data.size() - start))
        Refuse(QStringLiteral("the resource is shorter than its header says"));
    const QByteArray stream = data.mid(start, qsizetype(length));
    if (!stream.startsWith("TPF0"))
        Refuse(QStringLiteral("no component stream in the resource"));
    return ReadComponentBinary(stream);
}

StreamObject ReadComponentResourceFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(file.errorString() + QStringLiteral(": ") + fileName);
    return ReadComponentResource(file.readAll());
}

QByteArray WriteComponentResource(const QString& name, const StreamObject& object)
{
    // Built first because its size goes into the header ahead of it.
    const QByteArray stream = WriteComponentBinary(object);
    QByteArray out;
    out.append(char(0xFF));
    char word[2];
    qToLittleEndian<quint16>(kResourceTypeData, word);
    out.append(word, 2);
    out.append(ToText8(name.toUpper()));
    out.append('\0');
    qToLittleEndian<quint16>(kMemoryFlags, word);
    out.append(word, 2);
    char length[4];
    qToLittleEndian<quint32>(quint32(stream.size()), length);
    out.append(length, 4);
    out.append(stream);
    return out;
}

} // namespace vn
