/*
 * Converts between calendar dates, times of day and a day count held in a double. The whole part
 * is found through Julian day numbers and the fraction through milliseconds of the day, each
 * decoded separately. The encoders leave their output untouched when they refuse the input.
 * Current time is read through one replaceable clock, on which the "now" and "today" functions
 * rest.
 */
#include "System/Base/DateTimeValue.h"

#include <utility>

#include <cmath>

namespace vn {

namespace {
// Julian day number of 30 December 1899, day 0 of a date-time value.
constexpr qint64 kJulianDayOfZero = 2415019;
constexpr qint64 kMSecsPerDay = 86400000;
} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    // 1 January 1900 gives 2.
    out = double(QDate(year, month, day).toJulianDay() - kJulianDayOfZero);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        return false;
    out = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMSecsPerDay);
    return true;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // Date -1 with time 0.25 gives -1.25, which decodes to 29 December 1899, 06:00; a plain sum of
    // -0.75 would land on day 0.
    return date < 0 ? date - time : date + time;
}

bool DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    year = month = day = 0;
    // The limit lies above the last day of year 9999 and keeps the conversion to qint64 in range.
    if (!std::isfinite(value) || std::fabs(value) > 3000000.0)
        return false;
    const QDate date = QDate::fromJulianDay(qint64(std::trunc(value)) + kJulianDayOfZero);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    year = date.year();
    month = date.month();
    day = date.day();
    return true;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    hour = minute = second = msec = 0;
    if (!std::isfinite(value))
        return;
    double whole = 0;
    qint64 ms = std::llround(std::fabs(std::modf(value, &whole)) * double(kMSecsPerDay));
    // Rounding can reach a full day; the time then stays at 23:59:59.999, since the date is
    // decoded apart and takes no carry.
    if (ms >= kMSecsPerDay)
        ms = kMSecsPerDay - 1;
    msec = int(ms % 1000);
    ms /= 1000;
    second = int(ms % 60);
    ms /= 60;
    minute = int(ms % 60);
    hour = int(ms / 60);
}

QDate DateOf(TDateTime value)
{
    int y, m, d;
    return DecodeDate(value, y, m, d) ? QDate(y, m, d) : QDate();
}

TDateTime FromQDate(const QDate& date)
{
    return date.isValid() ? double(date.toJulianDay() - kJulianDayOfZero) : 0.0;
}

TDateTime FromQDateTime(const QDateTime& dateTime)
{
    const QTime t = dateTime.time();
    TDateTime time = 0;
    // An invalid time has parts of -1, which are refused, so the time stays 0.
    TryEncodeTime(t.hour(), t.minute(), t.second(), t.msec(), time);
    return ComposeDateTime(FromQDate(dateTime.date()), time);
}

namespace {
std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime CurrentDateTime()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

QDate CurrentDate()
{
    return CurrentDateTime().date();
}

std::function<QDateTime()> SetClock(std::function<QDateTime()> clock)
{
    return std::exchange(Clock(), std::move(clock));
}

TDateTime NowDateTime()
{
    return FromQDateTime(CurrentDateTime());
}

TDateTime TodayDate()
{
    return FromQDate(CurrentDate());
}

} // namespace vn
