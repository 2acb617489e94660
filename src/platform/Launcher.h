#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

class QUrl;

// A failure the operating system reported; the text is the system's own.
VN_DECLARE_EXCEPTION(EOSError, Exception);

namespace vn {

// What the desktop does for the launcher: start a program detached from this one, and open a
// URL with the program the desktop chose for it. Tests install a recording backend.
class LauncherBackend
{
public:
    virtual ~LauncherBackend() = default;
    // Starts program with its arguments in workingFolder (empty: the current folder). On failure
    // answers false and fills error with the system's text.
    virtual bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                               qint64& processId, QString& error) = 0;
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// Starts other programs and hands documents, folders and web addresses to the desktop. Nothing
// is ever handed to a shell: programs get an argument list, and only the web schemes http, https
// and mailto and local files and folders reach the desktop's opener.
class Launcher
{
public:
    // Replaces the backend (not owned); nullptr puts the desktop's back.
    static void SetBackend(LauncherBackend* backend);

    // Splits a command-line text as QProcess::splitCommand does (blanks separate, double quotes
    // group, three quotes make one) and starts its first word with the rest as arguments. Answers
    // the process id; raises EOSError with the system's text when nothing could be started.
    static qint64 StartCommandLine(const QString& commandLine, const QString& workingFolder);
    static qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);

    enum class OpenResult { Opened, Refused, Failed };

    // True for a valid http, https or mailto address.
    static bool IsWebAddress(const QUrl& url);
    // Opens an http, https or mailto address (a bare "www.x.no" reads as http). Any other address
    // is refused and logged; Failed when the desktop could not open it.
    static OpenResult OpenWebAddress(const QString& address);
    // Opens a local file or folder with the desktop's program for it. False when the path does
    // not exist or the desktop could not open it.
    static bool OpenLocalPath(const QString& path);
};

} // namespace vn
