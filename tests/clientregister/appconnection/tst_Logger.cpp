/*
 * Checks where the log is placed, what a line looks like, when a large log is rolled over and what
 * becomes of a failed write. ConfigureLog picks the folder, either from the configuration file
 * beside a registered client program or a default under the application data folder, and the tests
 * call it before they log. It does not make the folder, so tests that expect a file make it
 * themselves. Before each test and row, init removes the default folder and the registry hive, so
 * nothing is registered at the start.
 */
#include "common/TestSupport.h"
#include "System/Base/FileUtils.h"
#include "clientregister/appconnection/AppConnectionUtils.h"
#include "clientregister/appconnection/Logger.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joined to AppData() by plain concatenation, which works because that path ends with a separator.
const QString kLoggerTestDefault = QStringLiteral("Marvion Dessek NO/Bureau/Logs/");

QString AppData()
{
    return GetSpecialFolder(CSIDL_APPDATA);
}

// Registers a client-register program at `program` on the machine.
void RegisterClientProgram(const QString& program)
{
    QFile machine(vn::RegistryHiveFile(vn::RegistryHive::LocalMachine));
    QVERIFY(machine.open(QIODevice::WriteOnly));
    // The hive keeps backslashes doubled inside values, so a single one in the path has to be
    // written as two.
    QString escaped = program;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    // Replaces the whole hive. The value "0" names a second key, and only that key holds the
    // program's path.
    machine.write((u"VANTREL-REGISTRY 1\n"
                   "[SOFTWARE\\Tarvesk\\Roderuzodurido\\DefaultApps\\Tolmå]\n"
                   "\"0\"=sz:\"SOFTWARE\\\\Tarvesk\\\\Tolmå\\\\Current\"\n"
                   "[SOFTWARE\\Tarvesk\\Tolmå\\Current]\n"
                   "\"ExecPath\"=sz:\""_qs + escaped + u"\"\n"_qs).toUtf8());
}

void WriteBytes(const QString& path, qint64 size)
{
    // Opening for writing empties an existing file, so afterwards it has exactly the given size.
    // The roll-over tests depend on this to the byte.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

QByteArray ReadBytes(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing copy shows up as size 0 in the
    // comparisons.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log configured under the default folder, which the test makes.
void ConfigureDefaultLog()
{
    TAppConnectionUtils::ConfigureLog(QStringLiteral("TarveskVantrel"));
    // Holds only while no client program is registered, which init sees to.
    QCOMPARE(TLogger::LogFolder(), AppData() + kLoggerTestDefault);
    QVERIFY(QDir().mkpath(TLogger::LogFolder()));
}

} // namespace

class TstLogger : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // This also clears away the directory that failingWriteNeverRaises puts in the place of
        // the log file.
        QDir(AppData() + QStringLiteral("Marvion Dessek NO")).removeRecursively();
        QFile::remove(vn::RegistryHiveFile(vn::RegistryHive::LocalMachine));
    }

    void folderFromTheClientProgramsConfiguration_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("folder");
        // The Console appender comes first and names another folder, so a reader that took the
        // first file element would fail the rows built from this text.
        const QString appender = QStringLiteral(
            "<configuration><log4net><appender name=\"Console\"><file value=\"${APPDATA}\\Other\"/></appender>"
            "<appender name=\"RollingLogFileAppender\">%1</appender></log4net></configuration>");
        QTest::newRow("not registered") << false << QString() << kLoggerTestDefault;
        QTest::newRow("no configuration") << true << QString() << kLoggerTestDefault;
        QTest::newRow("other appender only")
            << true << QStringLiteral("<configuration><log4net><appender name=\"Console\"><file value=\"${APPDATA}\\x\"/>"
                                      "</appender></log4net></configuration>")
            << kLoggerTestDefault;
        // The application data path already ends with a separator and the value adds its own. Both
        // are kept, and a closing one is added, giving "/x/".
        QTest::newRow("appdata, separator doubled") << true << appender.arg(QStringLiteral("<file value=\"${APPDATA}\\x\"/>"))
                                                    << QStringLiteral("/x/");
        // Backslashes become slashes, and a closing separator that is already there is not
        // doubled.
        QTest::newRow("appdata folder") << true << appender.arg(QStringLiteral("<file value=\"${APPDATA}Tolmå\\Logs\\\"/>"))
                                        << QStringLiteral("Tolmå/Logs/");
        // A folder that does not start from ${APPDATA} is not used, and the default applies.
        QTest::newRow("not under appdata") << true << appender.arg(QStringLiteral("<file value=\"C:\\Logs\"/>"))
                                           << kLoggerTestDefault;
        // XML that breaks off leads to the default folder and not to an exception.
        QTest::newRow("malformed") << true << QStringLiteral("<configuration><log4net>") << kLoggerTestDefault;
    }
    void folderFromTheClientProgramsConfiguration()
    {
        QFETCH(bool, registered);
        QFETCH(QString, config);
        QFETCH(QString, folder);
        QTemporaryDir programDir;
        // The configuration is looked for at the program's full path with ".config" added, here
        // Tolma.exe.config. The program file itself is never created.
        const QString program = programDir.filePath(QStringLiteral("Tolma.exe"));
        if (registered)
            RegisterClientProgram(program);
        if (!config.isEmpty()) {
            QFile file(program + QStringLiteral(".config"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(config.toUtf8());
        }
        TAppConnectionUtils::ConfigureLog(QStringLiteral("TarveskVantrel"));
        QCOMPARE(TLogger::LogFolder(), AppData() + folder);
        QVERIFY(QDir().mkpath(TLogger::LogFolder()));
        TAppConnectionUtils::Log(QStringLiteral("line"));
        QVERIFY(QFile::exists(TLogger::LogPath()));
    }

    // One line: date and time, " -- ", "(name: process id) " and the text unchanged, in
    // Windows-1252 with CR LF; nothing while the folder does not exist.
    void lineFormat()
    {
        TAppConnectionUtils::ConfigureLog(QStringLiteral("TarveskVantrel"));
        TAppConnectionUtils::Log(QStringLiteral("no folder"));
        QVERIFY(!QFile::exists(TLogger::LogPath()));
        QVERIFY(!QDir(TLogger::LogFolder()).exists());
        ConfigureDefaultLog();
        // Log takes its text literally, so the percent signs must survive. LogFmt on the next line
        // does replace %d and %s, in order, with the strings of its list.
        TAppConnectionUtils::Log(QStringLiteral("100% %s sikkerhetskopi ø"));
        TAppConnectionUtils::LogFmt(QStringLiteral("Result:%d %s"), {QStringLiteral("5"), QStringLiteral("x")});
        const QByteArray bytes = ReadBytes(AppData() + kLoggerTestDefault + QStringLiteral("TarveskVantrel.log"));
        const QList<QByteArray> lines = bytes.split('\n');
        // Two lines that each end in LF split into three pieces, the last one empty.
        QCOMPARE(lines.size(), 3);
        const QByteArray prefix = " -- (TarveskVantrel: " + QByteArray::number(QCoreApplication::applicationPid()) + ") ";
        // In Windows-1252 ø is the single byte F8, where UTF-8 would use two. The CR remains
        // because the split was made at LF.
        QVERIFY(lines[0].endsWith(prefix + "100% %s sikkerhetskopi \xf8\r"));
        QVERIFY(lines[1].endsWith(prefix + "Result:5 x\r"));
        QVERIFY(QDate::fromString(QString::fromLatin1(lines[0].left(10)), QStringLiteral("dd.MM.yyyy")).isValid());
    }

    void rollOver_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("rolled");
        // The limit is 100 * 1024 = 102,400 bytes. A log of exactly that size is still appended
        // to; one byte more and it is moved aside before the line is written.
        QTest::newRow("102,401 bytes") << qint64(102401) << true;
        QTest::newRow("102,400 bytes") << qint64(102400) << false;
    }
    void rollOver()
    {
        QFETCH(qint64, size);
        QFETCH(bool, rolled);
        ConfigureDefaultLog();
        WriteBytes(TLogger::LogPath(), size);
        TAppConnectionUtils::Log(QStringLiteral("next"));
        QCOMPARE(QFile::exists(TLogger::CopyPath(1)), rolled);
        // One comparison serves both rows: after a roll-over the log holds just the new line and
        // is smaller than before, otherwise the line was appended and it is larger.
        QCOMPARE(ReadBytes(TLogger::LogPath()).size() < size, rolled);
        if (rolled)
            QCOMPARE(ReadBytes(TLogger::CopyPath(1)).size(), size);
    }

    // With all five copies there, the oldest goes, each other moves one up and the log becomes 1.
    void fiveCopiesShifted()
    {
        ConfigureDefaultLog();
        WriteBytes(TLogger::LogPath(), 102401);
        // Copy n is made n bytes long, so its size identifies it after the move. Copy 2 must then
        // hold 1 byte and copy 5 hold 4, while the 5-byte file is gone.
        for (int n = 1; n <= 5; ++n)
            WriteBytes(TLogger::CopyPath(n), n);
        TAppConnectionUtils::Log(QStringLiteral("next"));
        QCOMPARE(ReadBytes(TLogger::CopyPath(1)).size(), 102401);
        for (int n = 2; n <= 5; ++n)
            QCOMPARE(ReadBytes(TLogger::CopyPath(n)).size(), n - 1);
        QVERIFY(!QFile::exists(TLogger::CopyPath(6)));
        QVERIFY(ReadBytes(TLogger::LogPath()).endsWith("next\r\n"));
    }

    // A log that cannot be written raises in the writer, but a log line never stops its caller;
    // the failure reaches the program's own log once.
    void failingWriteNeverRaises()
    {
        ConfigureDefaultLog();
        // A directory in the place of the log file makes opening it for writing fail, whatever
        // rights the user has.
        QVERIFY(QDir().mkpath(TLogger::LogPath()));
        QVERIFY_THROWS_EXCEPTION(ELoggerException, TLogger::WriteText(QStringLiteral("x")));
        TAppConnectionUtils::Log(QStringLiteral("first"));
        TAppConnectionUtils::LogFmt(QStringLiteral("second %s"), {QStringLiteral("x")});
        const QString programLog = QString::fromUtf8(ReadBytes(vn::LogFilePath()));
        // Both log calls above fail, but only the first one leaves an entry.
        QCOMPARE(programLog.count(QStringLiteral("TAppConnectionUtils.Log: TLogger.WriteText")), 1);
    }
};

VN_TEST_CLASS(TstLogger);
#include "tst_Logger.moc"
