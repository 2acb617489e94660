#pragma once

#include <QString>
#include <QStringList>

// Small utilities of the connection with the client-register program: version comparison, the
// connection's log and its trace lines.
class TAppConnectionUtils
{
public:
    // Two or three decimal numbers separated by points (build 0 when absent); false when the text
    // has no point or a part is no number.
    static bool ParseVersion(const QString& text, int& major, int& minor, int& build);
    // Both parse and the version is the required one or later.
    static bool IsVersionAtLeast(const QString& version, const QString& required);

    // Sets up the log under the name, with the prefix "(name: process id) ", 5 kept copies and
    // 100 KB.
    static void ConfigureLog(const QString& name);
    // Log lines never raise: a log that cannot be written is reported once to the program's own
    // log and the caller goes on.
    static void Log(const QString& text);
    static void LogFmt(const QString& format, const QStringList& arguments);

    static QString BoolText(bool flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); }

    // Trace lines to the system debug output only.
    static void TraceBegin(const QString& name, const QString& format = {}, const QStringList& arguments = {});
    static void TraceEnd(const QString& name, const QString& format = {}, const QStringList& arguments = {});
    static void TraceEndResult(const QString& name, const QString& text, bool flag);
};
