/*
 * Drives the Altinn manager against temporary folders and a loopback HTTP server. The tests cover
 * which copy of the definitions gets loaded, how shipments are stored as dated versions in one
 * encrypted zip per organisation number and year, and how listing, updating, deleting and plain
 * copies act on those zips. A fresh folder and manager are set up before a test and taken down
 * after it, together with loaded definitions and the clock. Settings last for the whole run, so a
 * test that depends on one writes it first.
 */
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/AltinnTranslation.h"
#include "altinn/AltinnZip.h"
#include "altinn/VnAltinnManager.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/secrets/SecretStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A manager whose archives live in a folder of the test, fiscal year 2026.
class ManagerTestAltinnManager : public TVnAltinnManager
{
public:
    explicit ManagerTestAltinnManager(QString folder) : m_folder(std::move(folder)) {}
    QString GetArchiveFolder() const override { return m_folder; }
    // The year is a folder level below the archive folder, so fixing it lets the tests spell out
    // paths such as arkiv/2026/910000001.ais.
    int GetFiscalYear() const override { return 2026; }

private:
    QString m_folder;
};

// Local time in March 2026: day 1 and hour 9 give the version folder "2026-03-01 09-00-00" that
// several tests look for.
TDateTime ManagerTestMoment(int day, int hour)
{
    return vn::FromQDateTime(QDateTime(QDate(2026, 3, day), QTime(hour, 0, 0)));
}

// Builds an unsaved shipment with one schema and one attachment, owned by the caller. Only name
// and stamp vary, so two calls with the same name and different stamps make two versions of one
// shipment, and different names make separate shipments in the same archive.
std::unique_ptr<TAltinnShipmentXml> ManagerTestShipment(const QString& name, TDateTime stamp)
{
    auto shipment = std::make_unique<TAltinnShipmentXml>();
    shipment->SetOrgNo(QStringLiteral("910000001"));
    shipment->SetSchemaId(QStringLiteral("RF-1028"));
    shipment->SetName(name);
    shipment->SetTimeStamp(stamp);
    TAltinnShipmentSchemaXml* schema = shipment->AddSchema();
    schema->SetSchemaId(QStringLiteral("RF-1028"));
    schema->SetInstance(1);
    schema->FormData().SetSchemaNo(890);
    QByteArray bytes("%PDF-1.4 bilag");
    // The buffer reads from bytes without copying them, so bytes must outlive the call to
    // LoadFromStream.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAltinnShipmentAttachmentXml* attachment = shipment->AddAttachment();
    // A full Windows path goes in, but the archive and the plain copy hold just Noter.pdf, also
    // where "\" is no path separator.
    attachment->SetFileName(QStringLiteral("C:\\Bilag\\Noter.pdf"));
    attachment->LoadFromStream(buffer);
    return shipment;
}

void ManagerTestSetting(const QString& section, const QString& name, const QString& value)
{
    TZOLSettings::GetInstance().WriteString(section, name, false, value);
}

void ManagerTestSetFileDate(const QString& fileName, const QDateTime& when)
{
    // Setting the time needs an open file, and ReadWrite keeps the content where WriteOnly alone
    // would empty it. A failing QVERIFY leaves this helper only; the calling test is marked as
    // failed but runs on.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// A definition file (".def") naming one schema, so the test can tell which copy was read.
void ManagerTestWriteDefinitions(const QString& fileName, int schemaNo)
{
    TAltinnDefXml defs;
    // Both places take the same number, so 891 gives SchemaNo 891 and SchemaId RF-891.
    defs.LoadFromString(QStringLiteral("<AltinnDef Version=\"1\"><Authority Name=\"SKD\"><Schema SchemaNo=\"%1\" "
                                       "SchemaId=\"RF-%1\"/></Authority></AltinnDef>")
                            .arg(schemaNo));
    defs.SaveToFile(fileName);
}

} // namespace

// QTest calls init and cleanup around each data row as well as each plain test, so rows of one
// test share no files.
class TstAltinnManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Not owned: the object belongs to TAltinnManager after SetInstance. The pointer must not be
    // used once another instance, or none, has been set.
    ManagerTestAltinnManager* m_manager = nullptr;

    // Works only while the year folder matches GetFiscalYear of the test manager.
    QString ArchiveName(const QString& number) const { return m_dir->filePath(QStringLiteral("arkiv/2026/%1.ais").arg(number)); }

private slots:
    void initTestCase()
    {
        RegisterAltinn();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        auto manager = std::make_unique<ManagerTestAltinnManager>(m_dir->filePath(QStringLiteral("arkiv")) + QLatin1Char('/'));
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_manager = manager.get();
        TAltinnManager::SetInstance(std::move(manager));
        // plainCopies switches this setting on and does not switch it back, so it is cleared here
        // before the next test or row.
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("Altinn"), QStringLiteral("Debug"), false, false);
    }
    void cleanup()
    {
        TAltinnManager::SetInstance(nullptr);
        TAltinnManager::ResetDefinitions();
        vn::SetClock({});
        // The folder is deleted last, when no manager with paths into it is installed any more.
        m_dir.reset();
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    // The manager from init is removed first, so the first Initialize has to create one and the
    // second has to leave it in place. Creating the manager must not load the definitions either.
    void initializeKeepsTheFirstManager()
    {
        TAltinnManager::SetInstance(nullptr);
        TVnAltinnManager::Initialize();
        TAltinnManager* first = TAltinnManager::Instance();
        QVERIFY(dynamic_cast<TVnAltinnManager*>(first));
        TVnAltinnManager::Initialize();
        QCOMPARE(TAltinnManager::Instance(), first);
        QVERIFY(!TAltinnManager::DefinitionsLoaded());
    }

    void supportContactText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("text");
        // With neither name nor e-mail the phone moves to the front, but the empty parentheses
        // stay. When there is a name, the phone goes inside them after a comma, and the part in
        // angle brackets appears only with an e-mail address.
        QTest::newRow("only a phone") << "" << "" << "22 33 44 55" << "Tlf: 22 33 44 55 ()";
        QTest::newRow("all three") << "Kari" << "kari@firma.test" << "22 33 44 55"
                                   << "Kari (, tlf: 22 33 44 55) <kari@firma.test>";
        QTest::newRow("name and e-mail") << "Kari" << "kari@firma.test" << "" << "Kari () <kari@firma.test>";
    }
    void supportContactText()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        m_manager->SaveSupportContact(name, email, phone);
        QTEST(m_manager->GetSupportContactText(), "text");
    }

    // Which copy of the definitions is read, and what is asked of the update server: the
    // definitions of the program's whole version, "2021.11" never cut to "2021.1".
    void definitionDownload_data()
    {
        QTest::addColumn<int>("nextDownloadInDays");
        QTest::addColumn<int>("serverHour");
        QTest::addColumn<QByteArrayList>("methods");
        QTest::addColumn<int>("schemaRead");
        // Local copy 08:00, downloaded copy 10:00 on 1 March; today is 2 March.
        QTest::newRow("before Next Download") << 3 << 12 << QByteArrayList{} << 891;
        // 09:00 is newer than the program's copy from 08:00 but older than the downloaded one from
        // 10:00, so the newer of the two must be the one compared. Nothing is fetched and 891
        // stays in use. The second HEAD is for the translations.
        QTest::newRow("server between the copies") << 0 << 9 << QByteArrayList{"HEAD", "HEAD"} << 891;
        // 12:00 is later than both copies, so a GET follows the first HEAD and schema 892 from the
        // server is the one found.
        QTest::newRow("server newer than both") << 0 << 12 << QByteArrayList{"HEAD", "GET", "HEAD"} << 892;
    }
    // Three definition files differ in schema number: 890 beside the program, 891 downloaded
    // earlier and 892 on the server. The number found after Initialize therefore tells which was
    // read, and the server's request log tells how it was chosen.
    void definitionDownload()
    {
        QFETCH(int, nextDownloadInDays);
        QFETCH(int, serverHour);
        QFETCH(QByteArrayList, methods);
        QFETCH(int, schemaRead);
        // The clock must be fixed before TodayDate is read below, since the next download day is
        // counted from it.
        vn::SetClock([] { return QDateTime(QDate(2026, 3, 2), QTime(7, 0)); });
        vntest::LoopbackHttpServer server;
        // A store in memory is installed before the proxy settings are written. The guard removes
        // it on every way out, also when a failing check returns early.
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
        const auto dropSecrets = qScopeGuard([] { vn::SecretStore::SetInstance(nullptr); });
        WriteHttpProxySettings(TZOLHttproxySettingsRecord());
        GetZOLGlobal().SetProgramFolder(m_dir->filePath(QStringLiteral("program")) + QLatin1Char('/'));
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.11"));
        QDir().mkpath(m_dir->filePath(QStringLiteral("program")));
        QDir().mkpath(m_dir->filePath(QStringLiteral("arkiv")));
        const QString local = m_dir->filePath(QStringLiteral("program/Altinn.def"));
        // The name carries application code and whole version, and the same name, with its spaces
        // as %20, is what the server is asked for.
        const QString downloaded = m_dir->filePath(QStringLiteral("arkiv/Altinn VN 2021.11.def"));
        ManagerTestWriteDefinitions(local, 890);
        ManagerTestWriteDefinitions(downloaded, 891);
        ManagerTestSetFileDate(local, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        ManagerTestSetFileDate(downloaded, QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        // Dated 20:00, later than the 9 and 12 the server reports, so the translations are asked
        // about with HEAD but not fetched.
        const QString translations = m_dir->filePath(QStringLiteral("program/AltinnTranslations.dat"));
        TAltinnTranslationsXml().SaveToFile(translations);
        ManagerTestSetFileDate(translations, QDateTime(QDate(2026, 3, 1), QTime(20, 0)));

        QTemporaryDir served;
        ManagerTestWriteDefinitions(served.filePath(QStringLiteral("new.def")), 892);
        vntest::LoopbackAnswer answer;
        // HTTP dates are in GMT. The hour is meant as local time and converted, so it compares
        // correctly with the file times above in any time zone.
        answer.headers = {{"Last-Modified", QDateTime(QDate(2026, 3, 1), QTime(serverHour, 0)).toUTC()
                                                .toString(QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                                .toLatin1()}};
        answer.body = vntest::FileBytes(served.filePath(QStringLiteral("new.def")));
        server.Script("/update/altinn/Altinn%20VN%202021.11.def", answer);
        // One answer can serve both addresses because the body, which holds definitions, is never
        // fetched for the translations.
        server.Script("/update/altinn/AltinnTranslations.dat", answer);
        ManagerTestSetting(QStringLiteral("Update"), QStringLiteral("Host"), server.Url(QStringLiteral("/")));
        const TDateTime today = vn::TodayDate();
        // Stored as a day number: adding 0 makes the check due today, and adding 3 puts it off
        // until 5 March, so no request may be made.
        TZOLSettings::GetInstance().WriteFloat(QStringLiteral("Altinn"), QStringLiteral("Next Download"), false,
                                               today + nextDownloadInDays);

        // Files, settings and server answers must all be in place by now, as this call picks the
        // copy and loads it.
        TAltinnManager::Initialize();

        QByteArrayList asked;
        // Requests are taken in the order they came, so the comparison below also fixes that the
        // definitions are asked for before the translations.
        for (const vntest::LoopbackRequest& request : server.Requests()) {
            asked << request.method;
            QVERIFY2(request.target == "/update/altinn/Altinn%20VN%202021.11.def"
                         || request.target == "/update/altinn/AltinnTranslations.dat",
                     request.target.constData());
        }
        QCOMPARE(asked, methods);
        QVERIFY(TAltinnManager::DefinitionsLoaded());
        QVERIFY(AltinnDefinitions()->FindSchemaByNo(schemaRead));
        const double next = TZOLSettings::GetInstance().ReadFloat(QStringLiteral("Altinn"), QStringLiteral("Next Download"), false, 0);
        // A check that was made moves the date to tomorrow, 3 March, whether or not it led to a
        // download. A check not yet due leaves the stored date alone.
        QCOMPARE(next, nextDownloadInDays > 0 ? today + nextDownloadInDays : today + 1);
    }

    // Listing gives one entry per shipment, its newest version, and ListShipmentVersions gives the
    // others without the one passed in. Numbers count from the oldest: 1 March is version 1 and 2
    // March version 2. Both lists hand over plain pointers, which the guards delete even if a
    // check fails.
    void versionsOfAShipment()
    {
        m_manager->SaveShipmentArchive(*ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(1, 9)), false);
        m_manager->SaveShipmentArchive(*ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(2, 9)), false);
        QList<TAltinnShipmentXml*> list;
        m_manager->ListShipments(list);
        const auto freeList = qScopeGuard([&list] { qDeleteAll(list); });
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0)->VersionNumber(), 2);
        QCOMPARE(list.at(0)->TimeStamp(), ManagerTestMoment(2, 9));
        const QList<TAltinnShipmentXml*> versions = m_manager->ListShipmentVersions(*list.at(0));
        const auto freeVersions = qScopeGuard([&versions] { qDeleteAll(versions); });
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.at(0)->VersionNumber(), 1);
        QCOMPARE(versions.at(0)->TimeStamp(), ManagerTestMoment(1, 9));
    }

    void unreadableArchive_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("damaged file") << true;
        QTest::newRow("other password") << false;
    }
    // An archive that cannot be read must still be listed, with status ssUnreadable, and must not
    // stop the readable one from being listed. Its organisation number can be told from the file
    // name, as the damaged file holds nothing else to take it from.
    void unreadableArchive()
    {
        QFETCH(bool, damaged);
        // Besides giving a readable archive to list, this save creates the year folder that the
        // second file is put into.
        m_manager->SaveShipmentArchive(*ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(1, 9)), false);
        const QString other = ArchiveName(QStringLiteral("920000002"));
        if (damaged) {
            QVERIFY(vntest::WriteFileBytes(other, QByteArray("PK\x03\x04 not a zip at all")));
        } else {
            std::unique_ptr<IZipFile> zip = CreateZipFile();
            zip->Open(other, false);
            // The password is set before the entry is added, so the zip itself is sound and only
            // its password differs from the manager's.
            zip->SetPassword(QStringLiteral("annet"));
            TAltinnManager::AddStringToZip(*zip, "<Shipment/>", QStringLiteral("Navn/2026-03-01 09-00-00/Shipment.xml"));
            zip->Close();
        }
        QList<TAltinnShipmentXml*> list;
        m_manager->ListShipments(list);
        const auto freeList = qScopeGuard([&list] { qDeleteAll(list); });
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0)->OrgNo(), QStringLiteral("910000001"));
        QCOMPARE(list.at(1)->OrgNo(), QStringLiteral("920000002"));
        QCOMPARE(list.at(1)->Status(), ssUnreadable);
    }

    // A shipment without a schema id is refused with a message for the user. The archive folder
    // must not even exist afterwards, which shows that the check comes before anything is created
    // on disk.
    void savingChecksBeforeWriting()
    {
        auto shipment = ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(1, 9));
        shipment->SetSchemaId(QString());
        QCOMPARE(vntest::RaisedText([&] { m_manager->SaveShipmentArchive(*shipment, true); }),
                 QStringLiteral("Forsendelsen mangler blankettnummer!"));
        QVERIFY(!QDir(m_dir->filePath(QStringLiteral("arkiv"))).exists());
    }

    // The archive file stays as long as one version is left in it. Removing 1 March leaves 2
    // March, and removing that one takes the file away too.
    void deletingTheOnlyVersionRemovesTheArchive()
    {
        auto first = ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(1, 9));
        auto second = ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(2, 9));
        m_manager->SaveShipmentArchive(*first, false);
        m_manager->SaveShipmentArchive(*second, false);
        const QString archive = m_dir->filePath(QStringLiteral("arkiv/2026/910000001.ais"));
        m_manager->DeleteShipmentVersion(*first);
        QVERIFY(QFile::exists(archive));
        m_manager->DeleteShipmentVersion(*second);
        QVERIFY(!QFile::exists(archive));
    }

    void plainCopies_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("files asked for") << false;
        QTest::newRow("debug copies") << true;
    }
    void plainCopies()
    {
        QFETCH(bool, debug);
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("Altinn"), QStringLiteral("Debug"), false, debug);
        auto shipment = ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(1, 9));
        // Set so that the debug row can show that the stored text is masked in the plain copy.
        shipment->SetDataSystemPassword(QStringLiteral("hemmelig"));
        // The second argument asks for readable copies beside the archive; the debug setting adds
        // Shipment.xml to them.
        m_manager->SaveShipmentArchive(*shipment, true);
        const QString folder = m_dir->filePath(QStringLiteral("arkiv/2026/910000001/Skattemelding/2026-03-01 09-00-00/"));
        QCOMPARE(vntest::FileBytes(folder + QStringLiteral("Noter.pdf")), QByteArray("%PDF-1.4 bilag"));
        // The name is made of the schema id and the instance, here RF-1028 and 1.
        QVERIFY(QFile::exists(folder + QStringLiteral("RF-1028 (1).xml")));
        QCOMPARE(QFile::exists(folder + QStringLiteral("Shipment.xml")), debug);
        if (debug) {
            const QByteArray text = vntest::FileBytes(folder + QStringLiteral("Shipment.xml"));
            QVERIFY(text.contains("DataSystemPassword=\"XXXXX\""));
            QVERIFY(!text.contains("hemmelig"));
        }
    }

    // Updating "A" rewrites A's latest version only, never that of "AB".
    void updateRewritesOnlyItsOwnShipment()
    {
        // AB begins with A and carries the later stamp, 5 March against 1 March, so picking the
        // newest entry by a bare name prefix would hit the wrong shipment.
        m_manager->SaveShipmentArchive(*ManagerTestShipment(QStringLiteral("AB"), ManagerTestMoment(5, 9)), false);
        auto a = ManagerTestShipment(QStringLiteral("A"), ManagerTestMoment(1, 9));
        m_manager->SaveShipmentArchive(*a, false);
        a->SetStatus(ssArchived);
        m_manager->UpdateShipmentInArchive(*a);
        {
            // The inner block lets go of the opened archive before the next update is tried on the
            // same file.
            std::unique_ptr<IZipFile> zip = m_manager->OpenShipmentArchive(QStringLiteral("910000001"));
            QCOMPARE(m_manager->LoadShipmentVersion(*zip, QStringLiteral("A"), 0)->Status(), ssArchived);
            QCOMPARE(m_manager->LoadShipmentVersion(*zip, QStringLiteral("AB"), 0)->Status(), ssUnsent);
        }
        // Updating never adds: a shipment that is not in the archive raises an error naming it.
        auto missing = ManagerTestShipment(QStringLiteral("C"), ManagerTestMoment(1, 9));
        QVERIFY(vntest::RaisedText([&] { m_manager->UpdateShipmentInArchive(*missing); })
                    .contains(QStringLiteral("inneholder ingen forsendelser for blanketten C!")));
    }

    // Our archives open with the zip tools and the setting's word, and theirs (with "\" names) in
    // the program.
    void archivesOfTheZipTools()
    {
        m_manager->SaveShipmentArchive(*ManagerTestShipment(QStringLiteral("Skattemelding"), ManagerTestMoment(1, 9)), false);
        QProcess unzip;
        // The option -p sends the entry to standard output, so the attachment's bytes can be
        // compared without unpacking to disk. Both zip and unzip must be installed, or
        // waitForFinished fails.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-P"), QStringLiteral("Perlum7Gaskode"), QStringLiteral("-p"),
                                              ArchiveName(QStringLiteral("910000001")),
                                              QStringLiteral("Skattemelding/2026-03-01 09-00-00/Noter.pdf")});
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        QCOMPARE(unzip.readAllStandardOutput(), QByteArray("%PDF-1.4 bilag"));

        QTemporaryDir made;
        auto shipment = ManagerTestShipment(QStringLiteral("Mva"), ManagerTestMoment(3, 14));
        QBuffer text;
        text.open(QIODevice::ReadWrite);
        // The shipment is written to memory only. The manager takes no part in making this
        // archive, so reading it back tests the reading side alone.
        shipment->SaveToStream(text);
        // zip keeps the name as given, so a "\" goes into the archive as it stands.
        const QString member = QStringLiteral("Mva\\2026-03-03 14-00-00\\Shipment.xml");
        QVERIFY(vntest::WriteFileBytes(made.filePath(member), text.data()));
        const QString target = m_dir->filePath(QStringLiteral("arkiv/2026/930000003.ais"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QProcess zip;
        // The member is given relative to this folder, which keeps the temporary path out of the
        // entry name.
        zip.setWorkingDirectory(made.path());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("Perlum7Gaskode"), target, member});
        QVERIFY(zip.waitForFinished());
        QCOMPARE(zip.exitCode(), 0);
        std::unique_ptr<IZipFile> archive = m_manager->OpenShipmentArchive(QStringLiteral("930000003"));
        // The shipment is looked up by its plain name, Mva, although "\" separates the parts of
        // the entry name. The result is checked for null before its stamp is read.
        const std::unique_ptr<TAltinnShipmentXml> read = m_manager->LoadShipmentVersion(*archive, QStringLiteral("Mva"), 0);
        QVERIFY(read);
        QCOMPARE(read->TimeStamp(), ManagerTestMoment(3, 14));
    }
};

VN_TEST_CLASS(TstAltinnManager);
#include "tst_AltinnManager.moc"
