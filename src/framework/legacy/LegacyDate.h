#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The date of an older form's date field: the full year, the month and the day, each a 16-bit
// number in that order (six bytes, little-endian), all zero for no date.
struct TLegacyDate
{
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;

    static constexpr int kStoredSize = 6;
    // Reads the stored form; missing bytes count as 0.
    static TLegacyDate FromStored(const QByteArray& data);
    QByteArray ToStored() const;
};

// The date by date rule n of the program language; empty for an invalid date.
QString FormatLegacyDate(const TLegacyDate& date, int n);
