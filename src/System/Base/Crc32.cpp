/*
 * Computes CRC-32 with zlib over byte arrays, streams and files. All paths meet in Crc32Continue,
 * which takes and returns the uninverted register, so data may be fed in pieces.
 */
#include "System/Base/Crc32.h"

#include "platform/Exception.h"

#include <QFile>
#include <QIODevice>
#include <zlib.h>

namespace {

// zlib keeps the register inverted on both ends; the stored form keeps it as it is.
uint32_t Crc32Continue(uint32_t crc, const char* data, qint64 size)
{
    uLong z = ~crc;
    while (size > 0) {
        // zlib takes the length as uInt, so larger data goes in steps of at most 1 GiB.
        const uInt chunk = static_cast<uInt>(std::min<qint64>(size, 1 << 30));
        z = crc32(z, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return ~static_cast<uint32_t>(z);
}

} // namespace

uint32_t Crc32OfFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Crc32OfFile: cannot open \"%1\": %2").arg(fileName, file.errorString()));
    // Inverts the final register; an empty file gives 0.
    return ~Crc32OfStream(file, 0xFFFFFFFFu);
}

uint32_t Crc32OfStream(QIODevice& stream, uint32_t crc)
{
    char block[2048];
    for (;;) {
        const qint64 n = stream.read(block, sizeof block);
        if (n <= 0)
            return crc;
        crc = Crc32Continue(crc, block, n);
    }
}

uint32_t Crc32OfBytes(const QByteArray& bytes, uint32_t crc)
{
    return Crc32Continue(crc, bytes.constData(), bytes.size());
}
