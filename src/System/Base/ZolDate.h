#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <cstdint>

class QIODevice;

// The program's calendar date: century, year of century, month and day. A fresh or cleared date
// has all fields 0 and is invalid. Parsing and formatting follow the date rules of the program
// language (TDateRules).
class TZolDate
{
public:
    std::uint16_t Century = 0;
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;

    void Clear() { Century = Year = Month = Day = 0; }

    // Full year (century * 100 + year).
    int GetYear() const { return Century * 100 + Year; }
    void SetYear(int fullYear);
    bool SetDate(int fullYear, int month, int day);
    void SetToday();

    bool IsValid() const;
    // Length of the month, 0 for an invalid date.
    int GetDaysInMonth() const;

    void CopyTo(TZolDate& other) const { other = *this; }
    bool Equals(const TZolDate& other) const;
    // By the compact texts: an invalid date is before every valid one.
    bool IsBefore(const TZolDate& other) const;
    bool IsAfter(const TZolDate& other) const;

    // Eight digits CCYYMMDD; empty for an invalid date.
    QString CompactText() const;

    // -1 when the date cannot be encoded (invalid, or year 0).
    TDateTime AsDateTime() const;
    // The date part; returns validity (cleared when out of range).
    bool SetFromDateTime(TDateTime value);

    // n = 0 ... 65535 days; false and no change for an invalid date.
    bool AddDays(std::uint16_t n);
    bool SubtractDays(std::uint16_t n);
    // Signed: negative subtracts.
    bool IncDays(int n);
    // Adds months, the day reduced to the new month's length; an invalid date is not changed.
    void AddMonths(std::uint16_t n);
    // Day number of other minus day number of self.
    int DaysBetween(const TZolDate& other) const;
    // Months from self to other counting both end months (January to December is 12).
    int MonthsBetween(const TZolDate& other) const;

    // The 4-byte form: century, year, month, day, each the low byte of its field.
    // EInOutError when the device cannot take or give four bytes.
    void WriteToStream(QIODevice& stream) const;
    void ReadFromStream(QIODevice& stream);

    void GetDateRec(std::uint16_t& fullYear, std::uint16_t& month, std::uint16_t& day) const;
    void SetDateRec(std::uint16_t fullYear, std::uint16_t month, std::uint16_t day);

    // Parses by the date rules without a preferred pattern.
    bool SetFromText(const QString& text);
    QString FormatWithRule(int n) const;
    QString FormatZolDate() const;

    // True when the text parses by the date rules into a valid date.
    static bool IsValidText(const QString& text);

private:
    bool DayNumber(std::int64_t& number) const;
    bool SetDayNumber(std::int64_t number);
};

// "yyyy-mm-dd" when the time part is zero, else "yyyy-mm-ddThh:nn:ss".
QString DateTimeToIsoText(TDateTime value);
// "yyyy-mm-dd" (10 characters) or "yyyy-mm-ddThh:nn:ss" (19); anything else gives 0.
TDateTime IsoTextToDateTime(const QString& text);
// A user date text, parsed by the date rules, as "yyyy-mm-dd"; empty when it is no valid date.
QString DateTextToIso(const QString& text);
