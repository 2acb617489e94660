#include "framework/legacy/LegacyDate.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"

namespace {

std::uint16_t WordAt(const QByteArray& data, int offset)
{
    const auto byte = [&](int i) { return i < data.size() ? std::uint16_t(std::uint8_t(data.at(i))) : std::uint16_t(0); };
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
