#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

// The standard CRC-32 of IEEE 802.3 and the zip format (reflected polynomial EDB88320, register
// started at all ones, final value inverted). The register passed between calls is the value
// before the final inversion: callers start with 0xFFFFFFFF and invert the end result themselves
// when they want the standard checksum; some store the register unchanged.

// The standard (inverted) CRC-32 of a whole file. Raises EInOutError when it cannot be read.
uint32_t Crc32OfFile(const QString& fileName);
// Continues the register over the rest of the stream from its current position.
uint32_t Crc32OfStream(QIODevice& stream, uint32_t crc);
// Continues the register over a byte array.
uint32_t Crc32OfBytes(const QByteArray& bytes, uint32_t crc);

// The standard CRC-32 of a file as the update check compares it: Crc32OfFile under the name the
// service-pack lists know.
inline uint32_t FileCrc32(const QString& fileName)
{
    return Crc32OfFile(fileName);
}
