#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

// A log file could not be written.
VN_DECLARE_EXCEPTION(ELoggerException, EInOutError);

// The log the program keeps beside the client-register program's own, so that both programs'
// traces of one command lie in one folder. Process-wide; every line opens, appends and closes
// the file, rolling it over into numbered copies when it has grown past the size limit.
class TLogger
{
public:
    // Finds the log folder and keeps the name (file name without extension), the prefix put in
    // front of every message, the number of older copies kept and the size limit in KB.
    static void Configure(const QString& name, const QString& prefix, int keptFiles, int sizeLimitKb);
    // Writes the text as the message, unchanged. Nothing is written while the log folder does not
    // exist; a file that cannot be written raises ELoggerException.
    static void WriteText(const QString& text);
    // The message is the format with each "%s" and "%d" filled by the next argument ("%%" is "%").
    static void WriteLine(const QString& format, const QStringList& arguments);

    // The folder, with a trailing "/"; empty before Configure.
    static QString LogFolder();
    // The current log (folder + name + ".log") and its older copy n (folder + name + ".n.log").
    static QString LogPath();
    static QString CopyPath(int n);

    // The client-register program's log folder relative to the application-data folder: read from
    // its configuration beside its program file (the log appender's "${APPDATA}" file value), the
    // default "Marvion Dessek NO\Bureau\Logs\" when there is none.
    static QString RelativeLogFolder();
    // The log folder from the application-data folder and a relative folder (both separators
    // accepted; a "/" is put at each join only where missing).
    static QString JoinLogFolder(const QString& appData, const QString& relative);
    // The format filled as WriteLine does.
    static QString Fill(const QString& format, const QStringList& arguments);
};
