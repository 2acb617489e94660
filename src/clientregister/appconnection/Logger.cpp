/*
 * Finds the log folder of another program on the machine and appends this program's dated lines to
 * a file there. Configure works out the folder once, from the registry and then that program's XML
 * configuration, and stores it with the name, prefix and limits in one shared record. The path and
 * write methods read that record, so Configure has to come first; until then WriteText does
 * nothing. If the search fails at some step, a default folder is used.
 */
#include "clientregister/appconnection/Logger.h"

#include "System/Base/FileUtils.h"
#include "platform/FormatSettings.h"
#include "platform/LogRollOver.h"
#include "platform/Registry.h"
#include "platform/Text8.h"
#include "platform/XmlDom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

struct TLoggerConfig
{
    QString folder;
    QString name;
    QString prefix;
    int keptFiles = 0;
    // Held in 64 bits because it is multiplied by 1024 later: 3,000,000 KB is 3,072,000,000 bytes,
    // more than a 32-bit int can hold.
    qint64 sizeLimitKb = 0;
};

// Created empty on first use. The empty folder is what marks the log as not configured.
TLoggerConfig& LoggerConfig()
{
    static TLoggerConfig config;
    return config;
}

const QString kLoggerRegisterKey = QStringLiteral("SOFTWARE\\Tarvesk\\Roderuzodurido\\DefaultApps\\Tolmå");
const QString kLoggerAppenderName = QStringLiteral("RollingLogFileAppender");
const QString kLoggerAppData = QStringLiteral("${APPDATA}");
const QString kLoggerDefaultFolder = QStringLiteral("Marvion Dessek NO\\Bureau\\Logs\\");

// The client-register program's file, as it registered itself on the machine; empty when not.
QString LoggerRegisterProgram()
{
    try {
        vn::Registry registry(vn::RegistryHive::LocalMachine, true);
        if (!registry.OpenKeyReadOnly(u'\\' + kLoggerRegisterKey) || !registry.ValueExists(QStringLiteral("0")))
            return {};
        // The lookup has two steps: value "0" holds the path of a second key, and that key holds
        // the program's file in "ExecPath".
        const QString key = registry.ReadString(QStringLiteral("0"));
        if (key.isEmpty() || !registry.OpenKeyReadOnly(u'\\' + key))
            return {};
        return registry.ReadString(QStringLiteral("ExecPath"));
    } catch (const std::exception&) {
        // A registry error counts as not registered, so a missing key cannot stop the start of the
        // log.
        return {};
    }
}

// The relative folder of the first rolling appender with a file value; empty when none.
QString LoggerConfiguredFolder(const QString& configFile)
{
    try {
        vn::XmlDocument document;
        document.LoadFile(configFile);
        const vn::XmlNode root = document.DocumentElement();
        if (!root || root.Name() != QLatin1String("configuration"))
            return {};
        for (const vn::XmlNode& appender : root.ChildElement(QStringLiteral("log4net")).ChildElements(QStringLiteral("appender"))) {
            // An appender with another name, or without a file value, is passed over and the
            // search goes on with the next one.
            if (appender.AttributeValue(QStringLiteral("name")) != kLoggerAppenderName)
                continue;
            const vn::XmlNode file = appender.ChildElement(QStringLiteral("file"));
            if (!file || !file.HasAttribute(QStringLiteral("value")))
                continue;
            const QString value = file.AttributeValue(QStringLiteral("value"));
            // The first file value found settles the result. If it does not start with
            // "${APPDATA}", the result is empty and later appenders are not tried. Otherwise the
            // ten characters of the marker are cut off: "${APPDATA}Logs\App" gives "Logs\App".
            return value.startsWith(kLoggerAppData) ? value.mid(kLoggerAppData.size()) : QString();
        }
    } catch (const std::exception&) {
        // A missing or damaged configuration gives the default folder.
    }
    return {};
}

} // namespace

QString TLogger::RelativeLogFolder()
{
    const QString program = LoggerRegisterProgram();
    // The configuration lies beside the program under its full file name plus ".config", so
    // "C:\P\A.exe" leads to "C:\P\A.exe.config".
    const QString relative = program.isEmpty() ? QString() : LoggerConfiguredFolder(program + QStringLiteral(".config"));
    return relative.isEmpty() ? kLoggerDefaultFolder : relative;
}

QString TLogger::JoinLogFolder(const QString& appData, const QString& relative)
{
    const auto withSlash = [](QString path) {
        if (!path.endsWith(u'/'))
            path += u'/';
        return path;
    };
    QString local = relative;
    local.replace(u'\\', u'/');
    // For example, "C:/Data" and "Logs\App" give "C:/Data/Logs/App/". LogPath and CopyPath rely on
    // the closing slash, as they add the file name directly.
    return withSlash(withSlash(appData) + local);
}

void TLogger::Configure(const QString& name, const QString& prefix, int keptFiles, int sizeLimitKb)
{
    TLoggerConfig& config = LoggerConfig();
    config.folder = JoinLogFolder(GetSpecialFolder(CSIDL_APPDATA), RelativeLogFolder());
    config.name = name;
    config.prefix = prefix;
    config.keptFiles = keptFiles;
    config.sizeLimitKb = sizeLimitKb;
}

QString TLogger::LogFolder()
{
    return LoggerConfig().folder;
}

QString TLogger::LogPath()
{
    return LoggerConfig().folder + LoggerConfig().name + QStringLiteral(".log");
}

QString TLogger::CopyPath(int n)
{
    return LoggerConfig().folder + LoggerConfig().name + u'.' + QString::number(n) + QStringLiteral(".log");
}

// One pass from left to right, so a "%s" inside an argument is copied as text and not filled
// again. Both placeholders insert the argument as it is; "%d" does no number formatting.
QString TLogger::Fill(const QString& format, const QStringList& arguments)
{
    QString text;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar after = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == u'%' && (after == u's' || after == u'd')) {
            // A missing argument gives empty text and surplus ones are ignored: "%d%% of %s" with
            // just "50" becomes "50% of ".
            text += arguments.value(next++);
            ++i;
        } else if (c == u'%' && after == u'%') {
            text += u'%';
            ++i;
        } else {
            // A "%" at the end or before another character is kept as it stands.
            text += c;
        }
    }
    return text;
}

void TLogger::WriteLine(const QString& format, const QStringList& arguments)
{
    WriteText(Fill(format, arguments));
}

void TLogger::WriteText(const QString& text)
{
    const TLoggerConfig& config = LoggerConfig();
    // The empty test is needed as well, because QDir takes an empty path as the current directory,
    // which does exist.
    if (config.folder.isEmpty() || !QDir(config.folder).exists())
        return;
    // Rolling over comes before the file is opened, so the new line goes into the current log and
    // no handle of this method is open meanwhile. The limit is passed in bytes.
    vn::RollOverLog(LogPath(), config.sizeLimitKb * 1024, config.keptFiles, &TLogger::CopyPath);
    // The clock is read once, so that date and time belong together even when midnight passes in
    // between.
    const QDateTime now = QDateTime::currentDateTime();
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    QString stamp = now.date().toString(format.ShortDateFormat);
    // At exactly midnight the stamp is the date alone.
    if (now.time() != QTime(0, 0))
        stamp += u' ' + now.time().toString(format.LongTimeFormat);
    QFile file(LogPath());
    // Append mode creates a missing file and keeps existing lines. The file is not opened in text
    // mode, so the line end is written out as "\r\n".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)
        || file.write(vn::ToText8(stamp + QStringLiteral(" -- ") + config.prefix + text + QStringLiteral("\r\n"))) < 0)
        throw ELoggerException(QStringLiteral("TLogger.WriteText: %1: %2").arg(LogPath(), file.errorString()));
}
