#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

// Date-time value of stored formats: days since 30 December 1899, the fraction the time of day.
// A negative value counts days before that date, with the time of day still added as a positive
// fraction of its magnitude.
using TDateTime = double;

namespace vn {

// Years 1 ... 9999; false for an impossible date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Hours 0 ... 23, minutes and seconds 0 ... 59, milliseconds 0 ... 999.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
// date + time, keeping the time positive for dates before 30 December 1899.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The date part; false (and all zero) when the value lies outside years 1 ... 9999.
bool DecodeDate(TDateTime value, int& year, int& month, int& day);
// The time part, to the nearest millisecond.
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

QDate DateOf(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);

// "Now" and "today" of the program come from one clock, which tests set to a fixed moment.
QDateTime CurrentDateTime();
QDate CurrentDate();
// Installs the clock (an empty function: the system clock); returns the previous one.
std::function<QDateTime()> SetClock(std::function<QDateTime()> clock);

TDateTime NowDateTime();
TDateTime TodayDate();

} // namespace vn
