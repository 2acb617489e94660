/*
 * Checks how the update list is fetched, parsed and judged against the installed program. Small
 * builders (Pack, FileEntry, List) assemble list XML, which the tests write to the temporary file
 * "spinfo" or serve over loopback HTTP for TServicePackages to load. Other tests fill packs and
 * lists directly to check version comparison, file checks, release offers, backup and stored
 * settings. initTestCase writes the program files whose versions and contents later tests rely on,
 * and init() renews the update settings and message recorder before each test function and data
 * row.
 */
#include "common/LoopbackHttpServer.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/FolderRoles.h"
#include "platform/Registry.h"
#include "platform/secrets/SecretStore.h"
#include "shell/update/ServicePackages.h"
#include "shell/update/UpdateSettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The id must equal the ApplicationId set in init(); a list for another id loads without error but
// yields no packs.
const QByteArray kApplication =
    "<application id=\"Vantrel\" current-release-internal-version=\"2021.2\" "
    "current-release-application-file-address=\"https://example.invalid/vn.exe\"/>";

// Extra attributes go into the opening tag as they stand, for instance category="ucCritical".
// Without files the servicepack-files element is left out altogether, which leaves the loaded
// pack's Files null rather than empty.
QByteArray Pack(const QByteArray& id, const QByteArray& attributes = QByteArray(), const QByteArray& files = QByteArray())
{
    return "<servicepack id=\"" + id + "\" size=\"120\" release-version=\"2021.1\" external-description=\"Pakke " + id
           + "\" " + attributes + "><location url=\"https://example.invalid/sp" + id + ".zip\"/>"
           + (files.isEmpty() ? QByteArray() : "<servicepack-files>" + files + "</servicepack-files>") + "</servicepack>";
}

// The version attribute serves both types: a dotted version for vStd, a signed decimal checksum
// for vCrc.
QByteArray FileEntry(const QByteArray& name, const QByteArray& type, const QByteArray& version)
{
    return "<servicepack-file filename=\"" + name + "\" version-type=\"" + type + "\" version=\"" + version
           + "\" file-date-time=\"2021-03-01 12:00\"/>";
}

// The XML declaration has to come first, since LoadFromFile tells a list from other content, such
// as an HTML error page, by how the file begins.
QByteArray List(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<spinfo>" + body + "</spinfo>";
}

// A failing QVERIFY returns only from this helper; the test is marked as failed, but the caller
// carries on with its next statement.
void WriteProgramFile(const QString& name, const QByteArray& bytes)
{
    QVERIFY(vntest::WriteFileBytes(vn::ProgramDir() + u'/' + name, bytes));
}

} // namespace

class TstServicePackages : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<vntest::RecordingMessages> m_messages;

private slots:
    void initTestCase()
    {
        FreeZOLGlobal();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"));
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
        WriteProgramFile(QStringLiteral("fileversions.txt"),
                         "# versions\nvantrel=1.0.0.9\nVNERR.NOR=1.0.0.10\nbroken=a.b\n");
        WriteProgramFile(QStringLiteral("vantrel"), "program");
        WriteProgramFile(QStringLiteral("VNERR.NOR"), "messages");
        // The CRC-32 of these nine digits is CBF43926 in hexadecimal, which as a signed 32-bit
        // number is -873187034, the value the vCrc entries below use.
        WriteProgramFile(QStringLiteral("check.dat"), "123456789");
    }
    void init()
    {
        // Dropping the settings object first clears hosts and list names set by an earlier test.
        // The two values set next are those that lists and packs are matched against.
        FreeZolUpdateSettings();
        ZolUpdateSettings().ApplicationId = QStringLiteral("Vantrel");
        ZolUpdateSettings().InstalledVersion = QStringLiteral("2021.1");
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    void cleanupTestCase()
    {
        SetMessageHandler(nullptr);
        FreeZolUpdateSettings();
        vn::SecretStore::SetInstance(nullptr);
        TZOLSettings::FreeInstance();
    }

    void readsTheList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("packs");
        const QByteArray file = FileEntry("vantrel", "vStd", "1.0.0.10");
        QTest::newRow("two packs") << List(kApplication + Pack("1", "", file) + Pack("2", "category=\"ucCritical\"", file))
                                   << true << "1 recommended 1 file;2 critical 1 file";
        QTest::newRow("only ucCritical is critical")
            << List(kApplication + Pack("1", "category=\"Critical\"", file)) << true << "1 recommended 1 file";
        // The application element must precede the packs: a pack met before it is left out, yet
        // the load still counts as successful.
        QTest::newRow("servicepack before application") << List(Pack("1", "", file) + kApplication) << true << "";
        QTest::newRow("other application id")
            << List(QByteArray(kApplication).replace("\"Vantrel\"", "\"Hevrik\"") + Pack("1", "", file)) << true << "";
        // A bad value makes the load return false, but packs completed before it stay in the list.
        // Callers therefore cannot take false to mean an empty list.
        QTest::newRow("non-integer size keeps earlier packs")
            << List(kApplication + Pack("1", "", file) + Pack("2", "", file).replace("size=\"120\"", "size=\"1,5\""))
            << false << "1 recommended 1 file";
        // A checksum must be written in decimal; the hexadecimal form of the right value fails the
        // load, and the pack being read is not kept.
        QTest::newRow("bad vCrc") << List(kApplication + Pack("1", "", FileEntry("check.dat", "vCrc", "CBF43926")))
                                  << false << "";
        QTest::newRow("file without version")
            << List(kApplication + Pack("1", "", "<servicepack-file filename=\"vantrel\"/>")) << false << "";
        QTest::newRow("no files") << List(kApplication + Pack("1")) << true << "1 recommended no files";
        // An element with no attributes is passed over, unlike one with a file name but no
        // version, which fails the load in the row above.
        QTest::newRow("file element without attributes skipped")
            << List(kApplication + Pack("1", "", "<servicepack-file/>" + file)) << true << "1 recommended 1 file";
        // Content that does not start as XML counts as read with no packs, whereas broken XML
        // returns false.
        QTest::newRow("not xml by its first line") << QByteArray("<html><body>404</body></html>") << true << "";
        QTest::newRow("malformed") << QByteArray("<?xml version=\"1.0\"?><spinfo><application") << false << "";
    }
    void readsTheList()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, read);
        QFETCH(QString, packs);
        const QString file = GetWindowsTempPath() + QStringLiteral("spinfo");
        QVERIFY(vntest::WriteFileBytes(file, list));
        TServicePackages packages;
        QCOMPARE(packages.LoadFromFile(file), read);
        QStringList described;
        for (int i = 0; i < packages.Count(); ++i) {
            const TServicePack& pack = packages.Items(i);
            described << QStringLiteral("%1 %2 %3")
                             .arg(pack.Id)
                             .arg(pack.Category == TUpdateCategory::ucCritical ? "critical" : "recommended")
                             .arg(pack.Files ? QStringLiteral("%1 file").arg(pack.Files->size()) : "no files");
        }
        QCOMPARE(described.join(u';'), packs);
        // LoadFromFile deletes a file that does not begin as XML. A real list stays on disk, even
        // a malformed one.
        QCOMPARE(QFile::exists(file), list.startsWith("<?xml version"));
    }

    // 100000 nested elements lie far beyond the limit of 256, so the parser must stop with a
    // logged error naming the file instead of following them down. No packs may remain.
    void aListNestedBeyondAnyWriterIsRefusedByName()
    {
        const QString file = GetWindowsTempPath() + QStringLiteral("spinfo");
        QVERIFY(vntest::WriteFileBytes(
            file, "<?xml version=\"1.0\"?><spinfo>" + kApplication + vntest::Nested("<a>", "</a>", 100000) + "</spinfo>"));
        TServicePackages packages;
        QVERIFY(!packages.LoadFromFile(file));
        QCOMPARE(packages.Count(), 0);
        QCOMPARE(vntest::LogTexts().last(), QStringLiteral("TServicePackages.Load: The update list %1: the elements nest "
                                                           "more than 256 levels deep")
                                                .arg(file));
    }

    void aPackReadsItsFields()
    {
        const QString file = GetWindowsTempPath() + QStringLiteral("spinfo");
        // One file of each type shows that the version attribute ends up in Version for vStd and
        // in Checksum for vCrc.
        QVERIFY(vntest::WriteFileBytes(
            file, List(kApplication + Pack("7", "internal-description=\"intern\"",
                                           FileEntry("vantrel", "vStd", "1.0.0.10") + FileEntry("check.dat", "vCrc", "-873187034")))));
        TServicePackages packages;
        QVERIFY(packages.LoadFromFile(file));
        QCOMPARE(packages.ApplicationId, QStringLiteral("Vantrel"));
        QCOMPARE(packages.CurrentReleaseInternalVersion, QStringLiteral("2021.2"));
        const TServicePack& pack = packages.Items(0);
        QCOMPARE(pack.Size, 120);
        QCOMPARE(pack.ReleaseVersion, QStringLiteral("2021.1"));
        QCOMPARE(pack.ExternalDescription, QStringLiteral("Pakke 7"));
        QCOMPARE(pack.InternalDescription, QStringLiteral("intern"));
        QCOMPARE(pack.Location, QStringLiteral("https://example.invalid/sp7.zip"));
        QCOMPARE(pack.Files->at(0).Version, (TFileVersion{1, 0, 0, 10}));
        QCOMPARE(pack.Files->at(0).FileDateTime, QStringLiteral("2021-03-01 12:00"));
        QCOMPARE(pack.Files->at(1).VersionType, TVersionType::vCrc);
        QCOMPARE(pack.Files->at(1).Checksum, -873187034);
        QCOMPARE(GetPackFileNames(&pack), (QStringList{"vantrel", "check.dat"}));
        // A null pack gives an empty list, so callers need not check first.
        QCOMPARE(GetPackFileNames(nullptr), QStringList());
    }

    void versionsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order");
        QTest::newRow("build 10 after 9") << "1.0.0.10" << "1.0.0.9" << 1;
        // Compared as text, "2021.9" would sort after "2021.10"; as numbers 9 is below 10, so the
        // order is -1.
        QTest::newRow("2021.9 before 2021.10") << "2021.9" << "2021.10" << -1;
        QTest::newRow("missing parts are 0") << "2021.1" << "2021.1.0.0" << 0;
        QTest::newRow("equal") << "2021.1" << "2021.1" << 0;
        QTest::newRow("major decides") << "2022.1" << "2021.12" << 1;
    }
    void versionsCompareAsNumbers()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        QCOMPARE(CompareVersionTexts(left, right), order);
        // Swapping the sides must flip the sign, so each row also covers the opposite case; equal
        // versions stay 0.
        QCOMPARE(CompareVersionTexts(right, left), -order);
    }

    void fileVersionTexts()
    {
        QCOMPARE(ParseFileVersion(QStringLiteral("2021.1")), (TFileVersion{2021, 1, 0, 0}));
        QCOMPARE(FormatFileVersion(TFileVersion{1, 2, 3, 4}), QStringLiteral("1.2.3.4"));
        // Parsing raises an error for a part that is not a number and for one as large as 70000.
        QVERIFY(!vntest::RaisedText([] { ParseFileVersion(QStringLiteral("1.x")); }).isEmpty());
        QVERIFY(!vntest::RaisedText([] { ParseFileVersion(QStringLiteral("70000")); }).isEmpty());
        // The list spells the name VNERR.NOR, so the lookup ignores case.
        QCOMPARE(GetFileVersion(vn::ProgramDir() + QStringLiteral("/VnErr.nor")), (TFileVersion{1, 0, 0, 10}));
        QCOMPARE(GetFileVersion(vn::ProgramDir() + QStringLiteral("/check.dat")), TFileVersion{});
        // The unreadable version "a.b" gives all zeros here, although ParseFileVersion raises an
        // error for such texts. A file absent from the list gives the same zeros.
        QCOMPARE(GetFileVersion(vn::ProgramDir() + QStringLiteral("/broken")), TFileVersion{});
        QCOMPARE(GetFileCrc(vn::ProgramDir() + QStringLiteral("/missing")), 0u);
    }

    void filesNeedUpdate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("crc");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("needed");
        // Installed: vantrel 1.0.0.9, VNERR.NOR 1.0.0.10, check.dat holds "123456789".
        QTest::newRow("listed 1.0.0.10 over installed 1.0.0.9") << "vantrel" << false << "1.0.0.10" << true;
        QTest::newRow("listed 1.0.0.9 under installed 1.0.0.10") << "VNERR.NOR" << false << "1.0.0.9" << false;
        QTest::newRow("same version") << "vantrel" << false << "1.0.0.9" << false;
        // A file that is not installed needs the update whatever version is listed, here as low as
        // 0.0.0.1.
        QTest::newRow("missing file") << "forms/new.dat" << false << "0.0.0.1" << true;
        QTest::newRow("checksum matches") << "check.dat" << true << "-873187034" << false;
        QTest::newRow("checksum differs") << "check.dat" << true << "352441C2" << true;
        // A name leading out of the program folder never calls for an update, however high its
        // version. Without this rule it would count as a missing file and make the pack
        // applicable.
        QTest::newRow("name outside the program folder") << "../outside" << false << "9.9.9.9" << false;
    }
    void filesNeedUpdate()
    {
        QFETCH(QString, name);
        QFETCH(bool, crc);
        QFETCH(QString, listed);
        QFETCH(bool, needed);
        TFileVersionListItem file;
        file.FileName = name;
        file.VersionType = crc ? TVersionType::vCrc : TVersionType::vStd;
        if (crc)
            file.Checksum = listed == QLatin1String("352441C2") ? qint32(0x352441C2) : listed.toInt();
        else
            file.Version = ParseFileVersion(listed);
        TServicePack pack;
        // Equal to the InstalledVersion set in init(), so whether the pack applies depends on its
        // file alone.
        pack.ReleaseVersion = QStringLiteral("2021.1");
        pack.Files = std::make_unique<TFileVersionList>();
        pack.Files->push_back(file);
        // The pack keeps ownership of the list; FilesNeedUpdate only borrows a pointer.
        QCOMPARE(FilesNeedUpdate(pack.Files.get()), needed);
        QCOMPARE(IsApplicablePack(pack), needed);
        // CompareVersionTexts treats 2021.1.0 and 2021.1 as equal, but a pack for 2021.1.0 does
        // not apply to an installed 2021.1, even when its file needs the update.
        pack.ReleaseVersion = QStringLiteral("2021.1.0");
        QVERIFY(!IsApplicablePack(pack));
        QVERIFY(!FilesNeedUpdate(nullptr));
    }

    // An offer takes three things: a current release above the installed one, a support page
    // address, and an installed version no higher than the highest one for showing. An empty
    // highest version sets no limit.
    void newReleaseOffered_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("offered");
        QTest::newRow("2021.10 over 2021.9") << "2021.9" << "2021.10" << "" << "https://x.invalid/vn" << true;
        QTest::newRow("2021.9 is not newer than 2021.10") << "2021.10" << "2021.9" << "" << "https://x.invalid/vn" << false;
        QTest::newRow("same release") << "2021.1" << "2021.1" << "" << "https://x.invalid/vn" << false;
        // The limit 2021.8 is below the installed 2021.9, so nothing is offered although 2021.10
        // is newer.
        QTest::newRow("meant for newer versions only") << "2021.9" << "2021.10" << "2021.8" << "https://x.invalid/vn"
                                                       << false;
        // The limit is inclusive: installed 2021.9 with limit 2021.9 still gets the offer.
        QTest::newRow("shown up to this version") << "2021.9" << "2021.10" << "2021.9" << "https://x.invalid/vn" << true;
        QTest::newRow("no address") << "2021.9" << "2021.10" << "" << "" << false;
    }
    void newReleaseOffered()
    {
        QFETCH(QString, installed);
        QFETCH(QString, current);
        QFETCH(QString, highest);
        QFETCH(QString, address);
        QFETCH(bool, offered);
        ZolUpdateSettings().InstalledVersion = installed;
        TServicePackages list;
        list.CurrentReleaseInternalVersion = current;
        list.HighestInternalVersionForShowing = highest;
        list.CurrentReleaseSupportPageAddress = address;
        QCOMPARE(IsNewReleaseOffered(list), offered);
    }

    void newYearVersionOffered()
    {
        TServicePackages list;
        // Without an address for the new year's file there is nothing to offer.
        QVERIFY(!IsNewYearVersionOffered(list));
        list.NewYearFileAddress = QStringLiteral("https://x.invalid/vn2022");
        // The part after the last backslash is the value's name; what precedes it is the key,
        // created further down.
        list.NewYearInstalledRegistryValue = QStringLiteral("Software\\Tarvesk\\Vantrel 2022\\Installed");
        SetNewYearApplicationMessageShown(false);
        QVERIFY(IsNewYearVersionOffered(list));
        SetNewYearApplicationMessageShown(true);
        QVERIFY(!IsNewYearVersionOffered(list));
        // Passing false ignores the stored "message shown" mark, leaving the address and the
        // registry value to decide.
        QVERIFY(IsNewYearVersionOffered(list, false));
        vn::Registry registry;
        // The second argument true creates the key, which does not exist yet. Once its value is
        // written, the new version counts as installed and is not offered even with the mark
        // ignored.
        QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\Tarvesk\\Vantrel 2022"), true));
        registry.WriteInteger(QStringLiteral("Installed"), 1);
        QVERIFY(!IsNewYearVersionOffered(list, false));
        // A name without a key path, like an empty one, counts as not existing.
        QVERIFY(!RegistryValueExists(QStringLiteral("Installed")));
        QVERIFY(!RegistryValueExists(QString()));
    }

    void backupCopiesTheProgramFiles()
    {
        QVERIFY(QDir().mkpath(UpdateBackupFolder()));
        // An older copy is put in place to show that the backup overwrites it; "program" is what
        // initTestCase wrote.
        QVERIFY(vntest::WriteFileBytes(UpdateBackupFolder() + QStringLiteral("vantrel"), "older copy"));
        const QStringList names{"vantrel", "not-installed.dat", "../outside"};
        // Names that are not installed or that lead outside the folder are skipped without making
        // the result false. Only a null list does that.
        QVERIFY(BackupFiles(&names));
        QCOMPARE(vntest::FileBytes(UpdateBackupFolder() + QStringLiteral("vantrel")), QByteArray("program"));
        QVERIFY(!QFile::exists(UpdateBackupFolder() + QStringLiteral("not-installed.dat")));
        QVERIFY(!QFile::exists(GetWindowsTempPath() + QStringLiteral("outside")));
        QVERIFY(!BackupFiles(nullptr));
    }

    void loadFetchesTheList_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<int>("packs");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("served") << true << 1 << QStringList();
        QTest::newRow("not found") << false << 0
                                   << QStringList{"2411 error Retrieving information about available service packages "
                                                  "was unsuccessfull. Please check your Internet connection for errors."};
    }
    void loadFetchesTheList()
    {
        QFETCH(bool, served);
        QFETCH(int, packs);
        QFETCH(QStringList, messages);
        vntest::LoopbackHttpServer server;
        vntest::LoopbackAnswer list;
        list.body = List(kApplication + Pack("1", "", FileEntry("vantrel", "vStd", "1.0.0.10")));
        if (served)
            server.Script("/update/vantrel/vn2021_1.xml", list);
        ZolUpdateSettings().DefaultHost = server.Url(QString());
        ZolUpdateSettings().ListFileName = QStringLiteral("vn2021_1.xml");
        TServicePackages packages;
        // Load returns true even when the server lacks the list; the failure shows only in the
        // message and in a count of 0.
        QVERIFY(packages.Load(false));
        QCOMPARE(packages.Count(), packs);
        QCOMPARE(m_messages->shown, messages);
        // One request in both rows means a failed fetch is not tried again.
        QCOMPARE(server.Requests().size(), 1);
        QVERIFY(!QFile::exists(GetWindowsTempPath() + QStringLiteral("spinfo")));
    }

    void loadAsksFirstAndNeedsAHost()
    {
        TServicePackages packages;
        m_messages->answer = TZOLAnswer::No;
        // Declining the question 2400 makes Load return false and shows no message, as Numbers()
        // holding just 1710 after both calls confirms.
        QVERIFY(!packages.Load(true));
        QCOMPARE(m_messages->asked, QList<int>{2400});
        m_messages->answer = TZOLAnswer::Yes;
        // No host is set here, so agreeing leads to message 1710 and an empty list, but the result
        // is still true.
        QVERIFY(packages.Load(true));
        QCOMPARE(m_messages->Numbers(), QList<int>{1710});
        QCOMPARE(packages.Count(), 0);
    }

    void settingsDefaults()
    {
        // Dates are stored as days since 30 December 1899, so 1 January 1900 is 2. With nothing
        // stored, the last check counts as yesterday.
        QCOMPARE(GetLastUpdateCheck(), int(QDate(1899, 12, 30).daysTo(QDate::currentDate())) - 1);
        SetLastUpdateCheck(44000);
        QCOMPARE(GetLastUpdateCheck(), 44000);
        QVERIFY(IsUpdateEnabled());
        QVERIFY(GetShowUpdates());
        SetShowUpdates(false);
        QVERIFY(!GetShowUpdates());
        QCOMPARE(ZolUpdateSettings().GetPath(), QStringLiteral("/update/vantrel/"));
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Update"), QStringLiteral("Host"), false,
                                                QStringLiteral("https://update.example"));
        QCOMPARE(ZolUpdateSettings().GetHost(), QStringLiteral("https://update.example"));
        // Removes the stored host, which would otherwise outlive this function, since init() does
        // not reset TZOLSettings.
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("Update"), false);
    }

    void theShippedListNamesTheProgramVersion()
    {
        // This is the list in the build's program folder, reached through BuildProgramDir, while
        // initTestCase writes its own through vn::ProgramDir.
        QFile shipped(vntest::BuildProgramDir() + QStringLiteral("/fileversions.txt"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QString expected = QStringLiteral("vantrel=%1.%2.%3.%4")
                                     .arg(VN_VERSION_MAJOR).arg(VN_VERSION_MINOR).arg(VN_VERSION_RELEASE).arg(VN_VERSION_BUILD);
        // Whole lines are compared, so an entry ending in .10 cannot pass for build 1. Splitting
        // at the line feed alone means that a CRLF file would not match.
        QVERIFY(QString::fromUtf8(shipped.readAll()).split(u'\n').contains(expected));
    }
};

VN_TEST_CLASS(TstServicePackages);
#include "tst_ServicePackages.moc"
