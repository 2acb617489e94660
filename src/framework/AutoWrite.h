#pragma once

#include "System/Base/DateTimeValue.h"

#include <QChar>
#include <QString>
#include <functional>

// Auto-save of open documents into the temporary folder. The interval lives in the settings store
// ("Application"/"AutoSaveMinutes", default 15, 0 off) and belongs to this class; the timer that
// uses it runs in the application layer.
class TAutoWrite
{
public:
    // The interval in minutes; 0 while the settings store is not set up.
    static int AutoSaveMinutes();
    // Writes the interval; the settings store's exception while it is not set up.
    static void SetAutoSaveMinutes(int minutes);

    // Whole minutes of a monotonic clock. The interval is measured on it rather than on the time
    // of day, so that neither midnight nor a change of the system clock stops auto-save.
    static qint64 ClockMinute();
    // Installs the clock (an empty function: the process's own monotonic clock); returns the
    // previous one.
    static std::function<qint64()> SetMinuteClock(std::function<qint64()> clock);
};

// One digit of the 62-digit set: 0..9 "0".."9", 10..35 "A".."Z", 36..61 "a".."z", else "_".
QChar Base62Char(quint8 value);

// A file name no existing file has, made from the clock: the folder, the prefix cut to two
// characters, one digit each of year (+50), month, day, hour, minute and second, "." and the first
// two digits of the milliseconds; "$" behind it when asked for.
QString MakeUniqueFileName(const QString& folder, const QString& prefix, bool dollarMark);

// The last-modified date-time and "FileVersion" of an auto-save file; false (and an empty version)
// when the file does not pass the document check.
bool ReadAutoSaveInfo(const QString& fileName, TDateTime& lastModified, QString& fileVersion);

// Erases every auto-save file of the user's pattern, except those of numbers another running
// copy of the program holds; a file that cannot be erased is passed over.
void DeleteAutoSaveFiles();

// An auto-save file exists for a number 0..9 that no other running copy holds.
bool AutoSaveFileExists();
