/*
 * Finds the dots per inch of a picture from the header bytes of its file form and turns pixel
 * counts into twips. A resolution of 0 means unknown and must be replaced before it reaches
 * RichTextImageTwips, which divides by it.
 */
#include "docgen/RichTextImages.h"

#include "System/Base/DecimalRounding.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

constexpr int kJpegHeaderBytes = 50;
// The units byte lies this far after the "J" of "JFIF"; the 16-bit density follows.
constexpr int kJpegUnitsOffset = 7;
constexpr int kBmpPixelsPerMetreOffset = 38;

} // namespace

int TJPGUtils::GetResolution(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(kJpegHeaderBytes);
    const int at = head.indexOf(QByteArray("JFIF\0", 5));
    // The last byte read below lies at + 9, so the head must reach beyond it.
    if (at < 0 || at + kJpegUnitsOffset + 2 >= head.size())
        return 0;
    const auto byte = [&](int offset) { return int(static_cast<unsigned char>(head[at + offset])); };
    const int units = byte(kJpegUnitsOffset);
    const int density = byte(kJpegUnitsOffset + 1) * 256 + byte(kJpegUnitsOffset + 2);
    if (units == 1)
        return density;
    // Dots per centimetre: 118 × 2.54 = 299.72, so 300 dots per inch.
    if (units == 2)
        return int(RoundHalfEven(0, density * 2.54));
    return 0;
}

int TBMPUtils::GetResolution(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    if (bytes.size() < kBmpPixelsPerMetreOffset + 2)
        return 0;
    // Takes the low 16 bits of the little-endian field; 3780 pixels per metre / 39.370079 gives
    // 96.
    const int value = int(static_cast<unsigned char>(bytes[kBmpPixelsPerMetreOffset])) +
                      int(static_cast<unsigned char>(bytes[kBmpPixelsPerMetreOffset + 1])) * 256;
    return int(RoundHalfEven(0, value / 39.370079));
}

// 96 pixels at 96 dots per inch give 1440 twips, one inch.
int RichTextImageTwips(int pixels, int resolution)
{
    return int(RoundHalfEven(0, double(pixels) * 1440 / resolution));
}
