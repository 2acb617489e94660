/*
 * Converts a device mode to and from its fixed-size hexadecimal record and holds the pointer to
 * the installed printer platform. Both directions walk the same little-endian layout, so a change
 * to one needs the same change in the other. The platform pointer is plain shared state without
 * locking.
 */
#include "reports/PrinterPlatform.h"

#include <QByteArray>
#include <QtEndian>

namespace {

IPrinterPlatform* g_printerPlatform = nullptr;

// One unit more than the longest name, for the closing zero.
constexpr int kNameUnits = TDeviceMode::kDeviceNameLength + 1;

void PutInt16(QByteArray& bytes, int offset, std::int16_t value)
{
    qToLittleEndian<std::int16_t>(value, bytes.data() + offset);
}

std::int16_t GetInt16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::int16_t>(bytes.constData() + offset);
}

} // namespace

QString TDeviceMode::ToHex() const
{
    // The zero fill supplies the name's terminator and padding.
    QByteArray bytes(kSize, '\0');
    const QString name = DeviceName.left(kDeviceNameLength);
    for (int i = 0; i < name.size(); ++i)
        qToLittleEndian<std::uint16_t>(name[i].unicode(), bytes.data() + 2 * i);
    int offset = 2 * kNameUnits;
    qToLittleEndian<std::uint32_t>(Fields, bytes.data() + offset);
    offset += 4;
    // The name takes bytes 0 to 63 and the flags 64 to 67; the codes start at 68, 70, 72 and 74,
    // which ends the record at 76.
    for (const std::int16_t value : {Orientation, PaperSize, DefaultSource, Duplex}) {
        PutInt16(bytes, offset, value);
        offset += 2;
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool TDeviceMode::FromHex(const QString& text, TDeviceMode& mode)
{
    const QString trimmed = text.trimmed();
    // 76 bytes are 152 digits; the reads below use fixed offsets.
    if (trimmed.size() != 2 * kSize)
        return false;
    for (const QChar c : trimmed) {
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return false;
    }
    const QByteArray bytes = QByteArray::fromHex(trimmed.toLatin1());
    QString name;
    for (int i = 0; i < kNameUnits; ++i) {
        const auto unit = qFromLittleEndian<std::uint16_t>(bytes.constData() + 2 * i);
        if (unit == 0)
            break;
        name += QChar(unit);
    }
    int offset = 2 * kNameUnits;
    // Assigned only after the checks, so a refused text leaves mode unchanged.
    mode.DeviceName = name;
    mode.Fields = qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
    offset += 4;
    mode.Orientation = GetInt16(bytes, offset);
    mode.PaperSize = GetInt16(bytes, offset + 2);
    mode.DefaultSource = GetInt16(bytes, offset + 4);
    mode.Duplex = GetInt16(bytes, offset + 6);
    return true;
}

void SetPrinterPlatform(IPrinterPlatform* platform)
{
    g_printerPlatform = platform;
}

IPrinterPlatform* GetPrinterPlatform()
{
    return g_printerPlatform;
}
