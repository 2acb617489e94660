/*
 * Converts older date fields between stored bytes, display text and dash-separated text. Only the
 * display by date rule checks that the date exists; the other conversions take the numbers as they
 * come.
 */
#include "framework/legacy/LegacyDate.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"

#include <QStringList>

namespace {

std::uint16_t WordAt(const QByteArray& data, int offset)
{
    // The cast through an unsigned byte keeps values from 0x80 up from turning negative.
    const auto byte = [&](int i) { return i < data.size() ? std::uint16_t(std::uint8_t(data.at(i))) : std::uint16_t(0); };
    // The low byte comes first: E8 07 is 0x07E8, the year 2024.
    return std::uint16_t(byte(offset) | (byte(offset + 1) << 8));
}

void AppendWord(QByteArray& data, std::uint16_t value)
{
    data.append(char(value & 0xFF));
    data.append(char(value >> 8));
}

} // namespace

TLegacyDate TLegacyDate::FromStored(const QByteArray& data)
{
    return TLegacyDate{WordAt(data, 0), WordAt(data, 2), WordAt(data, 4)};
}

QByteArray TLegacyDate::ToStored() const
{
    QByteArray data;
    AppendWord(data, Year);
    AppendWord(data, Month);
    AppendWord(data, Day);
    return data;
}

QString FormatLegacyDate(const TLegacyDate& date, int n)
{
    TZolDate value;
    if (!value.SetDate(date.Year, date.Month, date.Day))
        return QString();
    return GetDateRules().FormatDate(value, n);
}

QString FormatMacroDate(const QString& format, int year, int month, int day)
{
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    QString result;
    for (int i = 0; i < format.size(); ++i) {
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        // A "%" before another character or at the end is copied alone, so in "%%Y" the first "%"
        // stays and "%Y" is still replaced.
        if (format.at(i) != u'%' || !QStringLiteral("CYMD").contains(next) || next.isNull()) {
            result += format.at(i);
            continue;
        }
        switch (next.unicode()) {
        case u'C': result += QString::number(year / 100); break;
        case u'Y': result += twoDigits(year % 100); break;
        case u'M': result += twoDigits(month); break;
        default: result += twoDigits(day); break;
        }
        // Skips the macro's letter, which the loop would otherwise copy.
        ++i;
    }
    return result;
}

TLegacyDate ParseDashDate(const QString& text)
{
    const QStringList parts = text.split(u'-');
    TLegacyDate date;
    if (parts.size() != 3)
        return date;
    // A part that is no number becomes 0. Larger numbers are cut to 16 bits: 70000 becomes 4464.
    date.Year = std::uint16_t(parts.at(0).trimmed().toInt());
    date.Month = std::uint16_t(parts.at(1).trimmed().toInt());
    date.Day = std::uint16_t(parts.at(2).trimmed().toInt());
    return date;
}
