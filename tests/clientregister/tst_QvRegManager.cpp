/*
 * Runs the register manager against a local HTTP server and loads a company answer into its XML
 * objects. The setup fills the global version, the settings and the secret store, from which the
 * manager takes its country, product and version. The tests share that one manager, the settings
 * and a temporary download file, so what one test writes there can be seen by the next.
 */
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "clientregister/ClientRegisterLibrary.h"
#include "clientregister/QvRegIntf.h"
#include "clientregister/QvRegManager.h"
#include "clientregister/QvRegXml.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The line ends are CR LF here, while the expected text has plain LF, so this body shows that
// downloads get their line ends unified.
const QByteArray kCountryCalendar = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Calendar country=\"NO\"/>\r\n";
// There is no final newline here, yet the expected text ends with one, so the download must add
// it.
const QByteArray kProductCalendar = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Calendar product=\"Vantrel\">\n</Calendar>";

// Sets only the body and leaves the other fields of the answer at their defaults.
vntest::LoopbackAnswer Served(const QByteArray& body)
{
    vntest::LoopbackAnswer answer;
    answer.body = body;
    return answer;
}

} // namespace

class TstQvRegManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Any global left from earlier is dropped first, so the version set next belongs to a new
        // one. That version later forms the name of the information file, 2021.1.xml.
        FreeZOLGlobal();
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
        RegisterClientRegister();
    }
    void cleanupTestCase()
    {
        // The manager goes before the settings, because it reads its addresses from them.
        TQvRegManager::FreeInstance();
        vn::SecretStore::SetInstance(nullptr);
        TZOLSettings::FreeInstance();
    }

    void theProgramsManager()
    {
        TQvRegManager* manager = TQvRegManager::Instance();
        QVERIFY(manager);
        QCOMPARE(manager->GetCountryCode(), QStringLiteral("NO"));
        QCOMPARE(manager->GetProductFolder(), QStringLiteral("Vantrel"));
        QCOMPARE(manager->GetVersionText(), QStringLiteral("2021.1"));
        // This must come before the setting is written below. The same manager then returns the
        // new address, so the value is looked up on each call, and the missing final slash is
        // added.
        QCOMPARE(manager->GetWebServer(), QString());
        TZOLSettings::GetInstance().WriteString(QStringLiteral("QvReg"), QStringLiteral("WebServer"), false,
                                                QStringLiteral("https://qvreg.example/ws"));
        QCOMPARE(manager->GetWebServer(), QStringLiteral("https://qvreg.example/ws/"));
        // With false the path is only worked out; with true the folder is created as well. The
        // path ends with the country code and then the product folder, and the test needs a start
        // where that folder doesn't exist yet.
        const QString cache = manager->GetCacheFolder(false);
        QVERIFY(cache.endsWith(QStringLiteral("/Marvion Dessek NO/Vantrel")));
        QVERIFY(!QDir(cache).exists());
        QCOMPARE(manager->GetCacheFolder(true), cache);
        QVERIFY(QDir(cache).exists());
        QCOMPARE(QvRegSoapAction(QStringLiteral("QueryCompany")), QStringLiteral("urn:QvRegIntf-IQvReg#QueryCompany"));
    }

    // Each row says whether the product has its own calendar, which information bytes the server
    // sends, and which two texts must come back.
    void startPageDownloads_data()
    {
        QTest::addColumn<bool>("productCalendar");
        QTest::addColumn<QByteArray>("information");
        QTest::addColumn<QString>("calendarText");
        QTest::addColumn<QString>("informationText");
        QTest::newRow("product calendar") << true << QByteArray("<?xml version=\"1.0\"?><Info/>")
                                          << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Calendar product=\"Vantrel\">\n</Calendar>\n"
                                          << "<?xml version=\"1.0\"?><Info/>\n";
        // The bytes e6 f8 e5 are æøå in windows-1252, so the text must be decoded by the encoding
        // its declaration names. The declaration itself stays unchanged in the result.
        QTest::newRow("missing product calendar gives the country's")
            << false << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Info text=\"\xe6\xf8\xe5\"/>")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Calendar country=\"NO\"/>\n"
            << QString::fromUtf8("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Info text=\"æøå\"/>\n");
        // The server answers this request successfully, so it is the content that gets the page
        // refused and turned into an empty text.
        QTest::newRow("an html page gives nothing") << false << QByteArray("<html><body>Feil</body></html>")
                                                    << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Calendar country=\"NO\"/>\n"
                                                    << "";
    }
    void startPageDownloads()
    {
        QFETCH(bool, productCalendar);
        QFETCH(QByteArray, information);
        QFETCH(QString, calendarText);
        QFETCH(QString, informationText);
        vntest::LoopbackHttpServer server;
        server.Script("/start/NO/Calendar.xml", Served(kCountryCalendar));
        // Without this script the product address is unknown to the server, which makes the
        // manager fall back to the country's calendar.
        if (productCalendar)
            server.Script("/start/NO/Vantrel/Calendar.xml", Served(kProductCalendar));
        server.Script("/start/NO/Vantrel/2021.1.xml", Served(information));
        // The manager builds its start page addresses from this setting. It is rewritten for each
        // row, since each row starts its own server.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("StartPage"), QStringLiteral("Base"), false,
                                                server.Url(QStringLiteral("/start")));
        const QString temporary = GetWindowsTempPath() + QStringLiteral("sptmp");
        TQvRegManager* manager = TQvRegManager::Instance();
        QCOMPARE(manager->GetCalendarXml(), calendarText);
        QCOMPARE(manager->GetInformationXml(), informationText);
        // The information must be fetched last, because both downloads use this file. In the html
        // row the calendar has already succeeded, yet the file must be gone after the refused
        // page.
        QCOMPARE(QFile::exists(temporary), !informationText.isEmpty());
    }

    void aFailedDownloadRemovesTheEarlierFile()
    {
        vntest::LoopbackHttpServer server;
        const QString temporary = GetWindowsTempPath() + QStringLiteral("sptmp");
        // A file from an earlier download is put in place first, so its absence afterwards proves
        // that the failure removed it.
        QVERIFY(vntest::WriteFileBytes(temporary, kCountryCalendar));
        QCOMPARE(TQvRegManager::Instance()->DownloadXml(server.Url(QStringLiteral("/missing.xml"))), QString());
        QVERIFY(!QFile::exists(temporary));
    }

    void aCompanyAnswerLoads()
    {
        TQvRegCompanyXml company;
        // The element names pick the class of each child, and the children keep their order in the
        // text: owner first, then board member.
        company.LoadFromString(QStringLiteral(
            "<QvReg:Company Name=\"Kvist Holding AS\" OrgNo=\"987654321\" Established=\"1998\" "
            "RegistrationDate=\"1998-04-02T00:00:00\">"
            "<QvReg:OwnerCompany Name=\"Morselskap AS\" OrgNo=\"912345678\" Share=\"62.5\"/>"
            "<QvReg:BoardMember Name=\"Kari Nordmann\" Position=\"Styreleder\" DateOfBirth=\"1961-05-17\"/>"
            "</QvReg:Company>"));
        QCOMPARE(company.Text(QStringLiteral("Name")), QStringLiteral("Kvist Holding AS"));
        QCOMPARE(company.Integer(QStringLiteral("Established")), 1998);
        QCOMPARE(company.GetChildCount(), 2);
        auto* owner = dynamic_cast<TQvRegOwnerCompanyXml*>(company.GetChild(0));
        QVERIFY(owner);
        QCOMPARE(owner->Number(QStringLiteral("Share")), 62.5);
        auto* member = dynamic_cast<TQvRegBoardMemberXml*>(company.GetChild(1));
        QVERIFY(member);
        QCOMPARE(member->Text(QStringLiteral("Position")), QStringLiteral("Styreleder"));
        // A date attribute read as a number gives the days since 30 December 1899, so 17 May 1961
        // becomes 22418.
        QCOMPARE(member->Number(QStringLiteral("DateOfBirth")), double(QDate(1899, 12, 30).daysTo(QDate(1961, 5, 17))));
        TQvRegBoardMemberXml other;
        TQvRegPersonXml person;
        // A company accepts board members, as the loaded text shows, but refuses a plain person,
        // and so does a board member.
        QVERIFY(!other.CanContain(person));
        QVERIFY(!company.CanContain(person));
    }
};

VN_TEST_CLASS(TstQvRegManager);
#include "tst_QvRegManager.moc"
