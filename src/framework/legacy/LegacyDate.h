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

// A macro date format: "%C" the century (full year div 100, no leading zeros), "%Y" the year of
// the century, "%M" the month and "%D" the day (two digits each); other characters as they stand.
QString FormatMacroDate(const QString& format, int year, int month, int day);
// A text "year-month-day" of decimal numbers; all three 0 unless the text has two "-".
TLegacyDate ParseDashDate(const QString& text);
