/*
 * Compares dotted version numbers and writes the connection's log and trace lines. Log lines go
 * through TLogger, which ConfigureLog sets up with a name, prefix and size limits; a failed write
 * ends in ReportConnectionLogFailure instead of reaching the caller. Trace lines take a separate
 * path through qDebug and never touch that log.
 */
#include "clientregister/appconnection/AppConnectionUtils.h"

#include "clientregister/appconnection/Logger.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>
#include <tuple>

namespace {

constexpr int kConnectionLogKeptFiles = 5;
constexpr int kConnectionLogSizeKb = 100;

bool ParseVersionPart(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// Reports the first failure of the connection's log to the program's own log; later failures
// would only repeat it.
void ReportConnectionLogFailure()
{
    // Shared by all threads; exchange lets exactly one caller see false, so two failures at the
    // same moment still give one report.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        vn::LogCaughtError(QStringLiteral("TAppConnectionUtils.Log"));
}

void ConnectionTrace(const QString& name, const char* word, const QString& format, const QStringList& arguments)
{
    QString line = name + QLatin1String(word);
    if (!format.isEmpty())
        line += TLogger::Fill(format, arguments);
    qDebug().noquote() << line;
}

} // namespace

bool TAppConnectionUtils::ParseVersion(const QString& text, int& major, int& minor, int& build)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    // Set first, so that "3.7" yields build 0. The parts are then read from left to right up to
    // the first bad one, so after a false result the outputs may be partly written.
    build = 0;
    return ParseVersionPart(parts[0], major) && ParseVersionPart(parts[1], minor)
           && (parts.size() == 2 || ParseVersionPart(parts[2], build));
}

bool TAppConnectionUtils::IsVersionAtLeast(const QString& version, const QString& required)
{
    int major = 0, minor = 0, build = 0, wantedMajor = 0, wantedMinor = 0, wantedBuild = 0;
    if (!ParseVersion(version, major, minor, build) || !ParseVersion(required, wantedMajor, wantedMinor, wantedBuild))
        return false;
    // The tuples compare numerically, major first: 2.10 is later than 2.9.5 because 10 > 9 settles
    // it before the builds are looked at.
    return std::tie(major, minor, build) >= std::tie(wantedMajor, wantedMinor, wantedBuild);
}

void TAppConnectionUtils::ConfigureLog(const QString& name)
{
    const QString prefix = TLogger::Fill(QStringLiteral("(%s: %d) "), {name, QString::number(QCoreApplication::applicationPid())});
    TLogger::Configure(name, prefix, kConnectionLogKeptFiles, kConnectionLogSizeKb);
}

void TAppConnectionUtils::Log(const QString& text)
{
    try {
        TLogger::WriteText(text);
    } catch (...) {
        ReportConnectionLogFailure();
    }
}

void TAppConnectionUtils::LogFmt(const QString& format, const QStringList& arguments)
{
    Log(TLogger::Fill(format, arguments));
}

void TAppConnectionUtils::TraceBegin(const QString& name, const QString& format, const QStringList& arguments)
{
    ConnectionTrace(name, " begin ", format, arguments);
}

void TAppConnectionUtils::TraceEnd(const QString& name, const QString& format, const QStringList& arguments)
{
    ConnectionTrace(name, " end ", format, arguments);
}

void TAppConnectionUtils::TraceEndResult(const QString& name, const QString& text, bool flag)
{
    // Gives, for example, "Name end text:True".
    qDebug().noquote() << name + QStringLiteral(" end ") + text + u':' + BoolText(flag);
}
