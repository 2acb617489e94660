/*
 * Checks, compares, shifts and stores calendar dates kept as four separate fields, and converts
 * between TDateTime and ISO text. The fields may hold an invalid date, because SetDate stores its
 * values before it checks them, so the calculations test IsValid first. Shifting by days goes
 * through a running day number and back, while shifting by months works on the fields. User texts
 * and display formats are handed to the shared date rules; the ISO functions at the end cut or
 * build their texts at fixed positions.
 */
#include "System/Base/ZolDate.h"
#include "System/Base/DateTimeValue.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolFormatting.h"
#include "platform/Exception.h"

#include <QIODevice>

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int year, int month)
{
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Length 0 makes every day too large for such a month, and the check keeps the table index
    // within 0 to 11.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar; valid for every year the
// date can hold, year 0 included.
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // January and February count as months of the year before, so a leap day is the last day of
    // the counted year and shifts no other month.
    y -= m <= 2;
    // An era is 400 years or 146097 days. The correction rounds down below zero: January of year 0
    // has y = -1, which gives era -1 and year 399 in it.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the year from 1 March = 0. The fraction reproduces the month lengths: 1 April gives
    // (153 + 2) / 5 = 31 and 1 January gives 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + doe;
}

// The inverse of DaysFromCivil; both must keep the same start day and the same March-based year.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = int(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives 145999
    // / 365 = 399 and not 400.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yoe + era * 400) + (m <= 2);
}

// Digits only; -1 when the text holds anything else.
int DigitsValue(QStringView text)
{
    if (text.isEmpty())
        return -1;
    // There is no overflow check; the callers pass at most four characters.
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

void TZolDate::SetYear(int fullYear)
{
    // 2024 is split into 20 and 24. A negative year wraps around in the unsigned fields: -1 gives
    // Year 65535, which IsValid refuses.
    Century = std::uint16_t(fullYear / 100);
    Year = std::uint16_t(fullYear % 100);
}

// The fields are overwritten even when the result is false, so the earlier date is lost then.
bool TZolDate::SetDate(int fullYear, int month, int day)
{
    SetYear(fullYear);
    Month = std::uint16_t(month);
    Day = std::uint16_t(day);
    return IsValid();
}

void TZolDate::SetToday()
{
    const QDate today = vn::CurrentDate();
    SetDate(today.year(), today.month(), today.day());
}

bool TZolDate::IsValid() const
{
    return Century < 100 && Year < 100 && Month >= 1 && Month <= 12 && Day >= 1 &&
           Day <= MonthLength(GetYear(), Month);
}

int TZolDate::GetDaysInMonth() const
{
    return IsValid() ? MonthLength(GetYear(), Month) : 0;
}

bool TZolDate::Equals(const TZolDate& other) const
{
    // Validity is not asked, so two cleared dates are equal.
    return Day == other.Day && Month == other.Month && GetYear() == other.GetYear();
}

bool TZolDate::IsBefore(const TZolDate& other) const
{
    // Valid dates give eight digits with the largest unit first, so text order is date order:
    // "20240305" is before "20240401".
    return CompactText() < other.CompactText();
}

bool TZolDate::IsAfter(const TZolDate& other) const
{
    return CompactText() > other.CompactText();
}

QString TZolDate::CompactText() const
{
    if (!IsValid())
        return {};
    return TwoDigits(Century) + TwoDigits(Year) + TwoDigits(Month) + TwoDigits(Day);
}

TDateTime TZolDate::AsDateTime() const
{
    TDateTime value = 0;
    if (!IsValid() || !vn::TryEncodeDate(GetYear(), Month, Day, value))
        return -1;
    return value;
}

bool TZolDate::SetFromDateTime(TDateTime value)
{
    int y, m, d;
    if (!vn::DecodeDate(value, y, m, d)) {
        Clear();
        return false;
    }
    return SetDate(y, m, d);
}

// Leaves number untouched for an invalid date; DaysBetween relies on this for its starting value
// 0.
bool TZolDate::DayNumber(std::int64_t& number) const
{
    if (!IsValid())
        return false;
    number = DaysFromCivil(GetYear(), Month, Day);
    return true;
}

bool TZolDate::SetDayNumber(std::int64_t number)
{
    int y, m, d;
    CivilFromDays(number, y, m, d);
    // Checked before SetDate so that a result outside the years 0 to 9999 leaves the date as it
    // was.
    if (y < 0 || y > 9999)
        return false;
    SetDate(y, m, d);
    return true;
}

bool TZolDate::AddDays(std::uint16_t n)
{
    return IncDays(n);
}

bool TZolDate::SubtractDays(std::uint16_t n)
{
    return IncDays(-int(n));
}

bool TZolDate::IncDays(int n)
{
    std::int64_t number = 0;
    // The sum is made in 64 bits, so no n can overflow it. 2024-02-28 plus 2 gives 2024-03-01.
    return DayNumber(number) && SetDayNumber(number + n);
}

void TZolDate::AddMonths(std::uint16_t n)
{
    if (!IsValid())
        return;
    int year = GetYear();
    int month = Month;
    int left = n;
    while (left > 0) {
        // Whole years are taken off first, then the remaining months, with at most one more year:
        // November plus 3 gives month 11 + 3 - 12 = 2 of the next year.
        if (left < 12) {
            if (month + left <= 12) {
                month += left;
            } else {
                ++year;
                month += left - 12;
            }
            left = 0;
        } else {
            ++year;
            left -= 12;
        }
    }
    // The length is that of the target month in the target year: 31 January 2024 plus one month
    // gives 29 February.
    const int day = qMin<int>(Day, MonthLength(year, month));
    SetDate(year, month, day);
}

int TZolDate::DaysBetween(const TZolDate& other) const
{
    // An invalid date has no day number and counts as day 0.
    std::int64_t self = 0;
    std::int64_t that = 0;
    DayNumber(self);
    other.DayNumber(that);
    return int(that - self);
}

int TZolDate::MonthsBetween(const TZolDate& other) const
{
    // Days play no part, and the same month gives 1.
    return (other.GetYear() - GetYear()) * 12 + other.Month - Month + 1;
}

void TZolDate::WriteToStream(QIODevice& stream) const
{
    // The fields of a valid date are all below 100, so one byte holds each of them.
    const char bytes[4] = {char(Century & 0xFF), char(Year & 0xFF), char(Month & 0xFF),
                           char(Day & 0xFF)};
    if (stream.write(bytes, 4) != 4)
        throw EInOutError(QStringLiteral("TZolDate.WriteToStream: stream write error"));
}

void TZolDate::ReadFromStream(QIODevice& stream)
{
    char bytes[4];
    // Read into a local buffer first, so a failed read leaves the fields unchanged.
    if (stream.read(bytes, 4) != 4)
        throw EInOutError(QStringLiteral("TZolDate.ReadFromStream: stream read error"));
    // Through the unsigned type, because a byte above 127 could otherwise be sign-extended into a
    // large field value. The date is not checked here; IsValid tells whether it is usable.
    Century = std::uint8_t(bytes[0]);
    Year = std::uint8_t(bytes[1]);
    Month = std::uint8_t(bytes[2]);
    Day = std::uint8_t(bytes[3]);
}

void TZolDate::GetDateRec(std::uint16_t& fullYear, std::uint16_t& month, std::uint16_t& day) const
{
    fullYear = std::uint16_t(GetYear());
    month = Month;
    day = Day;
}

void TZolDate::SetDateRec(std::uint16_t fullYear, std::uint16_t month, std::uint16_t day)
{
    SetDate(fullYear, month, day);
}

bool TZolDate::SetFromText(const QString& text)
{
    return GetDateRules().ParseDate(*this, text);
}

QString TZolDate::FormatWithRule(int n) const
{
    return GetDateRules().FormatDate(*this, n);
}

QString TZolDate::FormatZolDate() const
{
    return GetDateRules().FormatDefault(*this);
}

bool TZolDate::IsValidText(const QString& text)
{
    TZolDate date;
    return GetDateRules().ParseDate(date, text) && date.IsValid();
}

QString DateTimeToIsoText(TDateTime value)
{
    int y, mo, d, h, mi, s, ms;
    vn::DecodeDate(value, y, mo, d);
    vn::DecodeTime(value, h, mi, s, ms);
    QString text = Pad(y, 4) + u'-' + Pad(mo, 2) + u'-' + Pad(d, 2);
    double whole = 0;
    // Only a nonzero fraction adds the time, so midnight gives the date alone. Milliseconds are
    // not written.
    if (std::modf(value, &whole) != 0)
        text += u'T' + Pad(h, 2) + u':' + Pad(mi, 2) + u':' + Pad(s, 2);
    return text;
}

TDateTime IsoTextToDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 10 && t.size() != 19)
        return 0;
    const QStringView v(t);
    TDateTime date = 0;
    if (!vn::TryEncodeDate(DigitsValue(v.mid(0, 4)), DigitsValue(v.mid(5, 2)),
                           DigitsValue(v.mid(8, 2)), date))
        return 0;
    if (t.size() == 10)
        return date;
    TDateTime time = 0;
    // A time that cannot be encoded discards the date as well.
    if (!vn::TryEncodeTime(DigitsValue(v.mid(11, 2)), DigitsValue(v.mid(14, 2)),
                           DigitsValue(v.mid(17, 2)), 0, time))
        return 0;
    return vn::ComposeDateTime(date, time);
}

QString DateTextToIso(const QString& text)
{
    const QString t = text.trimmed();
    TZolDate date;
    if (t.isEmpty() || !GetDateRules().ParseDate(date, t) || !date.IsValid())
        return {};
    return Pad(date.GetYear(), 4) + u'-' + Pad(date.Month, 2) + u'-' + Pad(date.Day, 2);
}
