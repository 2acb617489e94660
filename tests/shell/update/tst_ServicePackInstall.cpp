/*
 * Drives RunServicePackInstall through whole runs against a loopback HTTP server, one run per data
 * row, and checks what each run leaves behind. A row gives the package addresses and archive
 * entries, followed by the expected requests, messages, folder, command file and remaining
 * addresses. InstallZipBytes builds the archive the server hands out, while a recording launcher
 * and message handler collect what the run starts and shows. init() empties the backup folder
 * before each row, because the number of the folder a run creates depends on those already there.
 */
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLauncher.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "shell/update/FileVersions.h"
#include "shell/update/ServicePackInstall.h"
#include "shell/update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

using TInstallEntries = QList<QPair<QByteArray, QByteArray>>;

// A package archive as the maker's packing tool writes it, names taken as they stand.
QByteArray InstallZipBytes(const TInstallEntries& entries)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pack.zip"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return QByteArray();
    for (const auto& [name, data] : entries) {
        // libzip does not copy the buffer, and the last argument 0 leaves it owned by the caller,
        // so the entries must stay alive until zip_close has read them.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW);
    }
    // The archive reaches the disk only here, so the file cannot be read any earlier. For an empty
    // entry list libzip leaves no file, which does no harm because the test then does not serve
    // sp12.zip.
    zip_close(archive);
    return vntest::FileBytes(file);
}

// Expected as the last message of each row in which a package arrived, and absent when nothing was
// fetched.
const QString kPackageManagerText = QStringLiteral(
    "2415 information The program files of Vantrel are installed by the system's package manager and cannot be "
    "replaced from the program. Please update Vantrel with the package manager.");

} // namespace

// A Q_OBJECT class declared in a .cpp needs its moc output included at the end of the same file.
class TstServicePackInstall : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<vntest::RecordingMessages> m_messages;

private slots:
    void initTestCase()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void init()
    {
        FreeZolUpdateSettings();
        ZolUpdateSettings().ApplicationTitle = QStringLiteral("Vantrel");
        QDir(UpdateBackupFolder()).removeRecursively();
        // A new recorder for each row keeps the message count in runsThePackages to that row's own
        // messages.
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    void cleanupTestCase()
    {
        SetMessageHandler(nullptr);
        FreeZolUpdateSettings();
        TZOLSettings::FreeInstance();
    }

    // Served by the update server: "sp12.zip" holding the entries (not served without entries),
    // "a.upd" and "b.upd". "%tmp%" in the expected lines stands for the temporary root.
    void runsThePackages_data()
    {
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<TInstallEntries>("entries");
        QTest::addColumn<int>("earlierFolders");
        QTest::addColumn<QStringList>("requested");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("locationsAfter");
        const TInstallEntries two{{"vninf.arr", "topics"}, {"VNERR.NOR", "texts"}};
        const QStringList three{"https://elsewhere.invalid/a/b/sp12.zip", "https://x.invalid/a.upd",
                                "https://x.invalid/b.upd"};
        QTest::newRow("worked example, upd1 and upd2 present")
            << three << two << 2
            << QStringList{"/update/vantrel/sp12.zip", "/update/vantrel/a.upd", "/update/vantrel/b.upd"}
            << QStringList{kPackageManagerText} << "upd3"
            << QStringList{"[replace]", "VNERR.NOR", "vninf.arr", "[patch]", "%tmp%b.upd", "%tmp%a.upd"} << three;
        // The 2408 error does not end the run: a.upd is still requested and gets its command, and
        // only the failed address leaves the list.
        QTest::newRow("a missing package is left out")
            << QStringList{"https://x.invalid/sp12.zip", "https://x.invalid/a.upd"} << TInstallEntries{} << 0
            << QStringList{"/update/vantrel/sp12.zip", "/update/vantrel/a.upd"}
            << QStringList{"2408 error An unexpected error occured downloading service package sp12. Please check "
                           "your Internet connection and try again.",
                           kPackageManagerText}
            << "upd1" << QStringList{"[patch]", "%tmp%a.upd"} << QStringList{"https://x.invalid/a.upd"};
        QTest::newRow("nothing fetched") << QStringList{"sp12.zip"} << TInstallEntries{} << 0
                                         << QStringList{"/update/vantrel/sp12.zip"}
                                         << QStringList{"2408 error An unexpected error occured downloading service "
                                                        "package sp12. Please check your Internet connection and try "
                                                        "again."}
                                         << "" << QStringList{} << QStringList{};
        const QByteArray outside = QFile::encodeName(GetWindowsTempPath() + QStringLiteral("escaped.txt"));
        // Each refused entry gives two messages, a general 2409 and one naming the entry, and the
        // remaining entries are still extracted. sub/inner.dat draws no message but gets no line
        // under [replace] either; only vninf.arr does.
        QTest::newRow("entries outside the folder are refused")
            << QStringList{"sp12.zip"}
            << TInstallEntries{{"../x", "up"}, {outside, "absolute"}, {"sub/inner.dat", "in"}, {"vninf.arr", "topics"}}
            << 0 << QStringList{"/update/vantrel/sp12.zip"}
            << QStringList{"2409 error An unexpected error occured extracting service packages",
                           "0 error TUpdateProgressForm.RunUpdateProcess: The entry ../x of sp12.zip lies outside",
                           "2409 error An unexpected error occured extracting service packages",
                           "0 error TUpdateProgressForm.RunUpdateProcess: The entry " + QString::fromUtf8(outside),
                           kPackageManagerText}
            << "upd1" << QStringList{"[replace]", "vninf.arr"} << QStringList{"sp12.zip"};
    }
    void runsThePackages()
    {
        QFETCH(QStringList, locations);
        QFETCH(TInstallEntries, entries);
        QFETCH(int, earlierFolders);
        QFETCH(QStringList, requested);
        QFETCH(QStringList, messages);
        QFETCH(QString, folder);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, locationsAfter);
        const QString temp = GetWindowsTempPath();
        commands.replaceInStrings(QStringLiteral("%tmp%"), temp);
        for (int n = 1; n <= earlierFolders; ++n)
            QVERIFY(QDir().mkpath(UpdateBackupFolder() + QStringLiteral("upd%1").arg(n)));
        vntest::LoopbackHttpServer server;
        vntest::LoopbackAnswer answer;
        answer.body = InstallZipBytes(entries);
        if (!entries.isEmpty())
            server.Script("/update/vantrel/sp12.zip", answer);
        answer.body = "patch a";
        server.Script("/update/vantrel/a.upd", answer);
        answer.body = "patch b";
        server.Script("/update/vantrel/b.upd", answer);
        // Requests go to this host rather than to the hosts in the addresses, whose .invalid names
        // never resolve.
        ZolUpdateSettings().DefaultHost = server.Url(QString());
        vntest::RecordingLauncher launcher;

        QList<int> bars;
        TServicePackRunProgress progress;
        // Value and maximum are stored as consecutive numbers, so the last two elements are the
        // final state of the bar.
        progress.Total = [&](int value, int maximum) { bars << value << maximum; };
        // The result is false in each row, including those where the packages were fetched and the
        // command file was written.
        QVERIFY(!RunServicePackInstall(locations, progress));

        QStringList targets;
        for (const vntest::LoopbackRequest& request : server.Requests())
            targets << QString::fromUtf8(request.target);
        QCOMPARE(targets, requested);
        QCOMPARE(m_messages->shown.size(), messages.size());
        // Expected texts are prefixes, so a row may stop before the variable end of a message. The
        // size check above keeps the index within both lists.
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(m_messages->shown[i].startsWith(messages[i]), qPrintable(m_messages->shown[i]));
        // The run edits the caller's list in place, dropping the addresses it could not fetch.
        QCOMPARE(locations, locationsAfter);
        // The bar must end full, counted in packages that remain: 3 of 3 in the worked example, 0
        // of 0 when nothing was fetched.
        QCOMPARE(bars.mid(bars.size() - 2), (QList<int>{int(locationsAfter.size()), int(locationsAfter.size())}));
        QVERIFY(launcher.calls.isEmpty());
        // The archive goes, the patches stay for the command file.
        QVERIFY(!QFile::exists(temp + QStringLiteral("sp12.zip")));
        QVERIFY(!QFile::exists(GetWindowsTempPath() + QStringLiteral("escaped.txt")));
        // From upd1, the entry ../x would land here, directly in the backup folder.
        QVERIFY(!QFile::exists(UpdateBackupFolder() + QStringLiteral("x")));
        if (folder.isEmpty()) {
            QVERIFY(!QFile::exists(UpdateBackupFolder() + QStringLiteral("upd1")));
            return;
        }
        const QString extracted = UpdateBackupFolder() + folder + u'/';
        // Lines are joined with CRLF and the last one is terminated too, so a single patch gives
        // "[patch]", CRLF, its full path, CRLF.
        const QByteArray expected = commands.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
        QCOMPARE(vntest::FileBytes(extracted + QStringLiteral("UpdCmds")), expected);
        for (const QString& patch : commands.filter(QStringLiteral(".upd")))
            QVERIFY(QFile::exists(patch));
        // Both rows with a [replace] section pack vninf.arr with the content "topics".
        if (commands.contains(QStringLiteral("[replace]")))
            QCOMPARE(vntest::FileBytes(extracted + QStringLiteral("vninf.arr")), QByteArray("topics"));
    }
};

VN_TEST_CLASS(TstServicePackInstall);
#include "tst_ServicePackInstall.moc"
