#pragma once

#include <QString>

namespace vn {

// The user's log folder: "log" under the config folder (created with mode 0700 on first write).
QString LogFolder();

// Appends one line to the program's log: date and time, " -- ", the program name with its process
// id in parentheses, a blank and the text (line breaks in the text become blanks). The file rolls
// at 100 KB and keeps 5 files. Logging never raises and never stops the program; callers must
// not pass passwords, tokens or personal numbers.
void LogLine(const QString& text);

// For errors that an operation swallows on purpose: logs the exception being handled as one line
// "<where>: <its text>" ("unknown error" for one that is not a std::exception). Call it only
// inside a catch block; `where` names the operation ("TZipWriteManager.MakeBackup").
void LogCaughtError(const QString& where);

// The current log file's path.
QString LogFilePath();

} // namespace vn
