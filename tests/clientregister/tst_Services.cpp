/*
 * Tests the service lists, their stages and checklists, the catalogue built from three tables, and
 * the data file list. The main test writes a list to XML under one shell folder and reads it back
 * under another, so the file names must move along. The shell folder comes from a registry file
 * that the tests rewrite, and the date rules must be loaded first.
 */
#include "System/Base/DateRules.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/Services.h"
#include "common/TestSupport.h"
#include "platform/Registry.h"
#include "platform/XmlDom.h"

#include <QFile>
#include <QTest>

namespace {

// Points shell folder 0, and with it the checked-out folder, at the given base.
void UseShellFolder(const QString& base)
{
    // The whole hive file is replaced, so this one key is all that is left in it. The file is
    // closed when the function returns, before the caller reads the folder.
    QFile file(vn::RegistryHiveFile(vn::RegistryHive::LocalMachine));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("VANTREL-REGISTRY 1\n[Software\\Tormelund Lavrenk\\SpecialFolders]\n\"0\"=sz:\"%1\"\n")
                   .arg(base)
                   .toUtf8());
}

TDateTime At(int y, int mo, int d, int h, int mi)
{
    TDateTime date = 0, time = 0;
    vn::TryEncodeDate(y, mo, d, date);
    vn::TryEncodeTime(h, mi, 0, 0, time);
    // Whole days and the fraction of a day add up to one value: 14:05 is 845 of 1440 minutes,
    // about 0.587.
    return date + time;
}

QString WrittenList(const TVorakServiceList& list)
{
    vn::XmlDocument doc;
    vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("ServiceList"));
    list.WriteToXml(root);
    return root.ToString();
}

// The comparison is on the exact text, so the order of attributes counts. Fields that aren't set
// are left out, as the second stage shows: it has no New, no file names and no checklist.
// ShortFileName is the part of the path below the checked-out folder.
const char* const kGoldenServices =
    R"(<ServiceList><Service Id="7" Text="Bokføring &amp; MVA" Administrator="KH" New="1">)"
    R"(<Stage Id="3" Text="Årsoppgjør" PeriodId="2019-01-01-2019-12-31" New="1" )"
    R"(FileName="/old/Utcheckade filer/Klient 1/konsern.vtr" ShortFileName="Klient 1/konsern.vtr">)"
    R"(<Status Id="2" Text="Ferdig"/>)"
    R"(<DataFile LocalFileName="" ShortLocalFileName="" OriginalFileName="a.xml"/>)"
    R"(<StatusList><StatusListItem Checked="1" Id="2" Date="20200315" Time="14$05"/></StatusList>)"
    R"(</Stage><Stage Id="4" Text="Skatt" PeriodId="x&lt;y"/></Service></ServiceList>)";

} // namespace

class TstServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void serviceListFollowsFolder()
    {
        // The folder must be set before writing, because the short file name is worked out from
        // it.
        UseShellFolder(QStringLiteral("/old"));
        TVorakServiceList list;
        TVorakService& service = list.Add();
        service.Id = 7;
        service.Text = QStringLiteral("Bokføring & MVA");
        service.Administrator = QStringLiteral("KH");
        service.New = true;
        TVorakStage& stage = service.Stages.Add();
        stage.Id = 3;
        stage.Text = QStringLiteral("Årsoppgjør");
        stage.New = true;
        stage.PeriodId = QStringLiteral("2019-01-01-2019-12-31");
        stage.FileName = QStringLiteral("/old/Utcheckade filer/Klient 1/konsern.vtr");
        TVorakStatus& status = stage.Statuses.Add();
        status.Id = 2;
        status.Text = QStringLiteral("Ferdig");
        // An empty local name is allowed and is still written, as an empty attribute.
        stage.DataFiles.SetDataFile(QString(), QStringLiteral("a.xml"));
        TTiStatusListItem& item = stage.Checklist.Add();
        item.Checked = true;
        item.Id = 2;
        item.DateTime = At(2020, 3, 15, 14, 5);
        // The first stage is complete by now, so its reference isn't used again once the list
        // grows.
        TVorakStage& plain = service.Stages.Add();
        plain.Id = 4;
        plain.Text = QStringLiteral("Skatt");
        plain.PeriodId = QStringLiteral("x<y");

        const QString text = WrittenList(list);
        QCOMPARE(text, QString::fromUtf8(kGoldenServices));

        // From here on the stored full path, which starts with /old, no longer fits the shell
        // folder.
        UseShellFolder(QStringLiteral("/new"));
        vn::XmlDocument doc;
        doc.LoadString(text);
        TVorakServiceList read;
        // This leftover entry must vanish: reading replaces the contents, so the count is 1 and
        // not 2.
        read.Add();
        read.ReadFromXml(doc.DocumentElement());
        QCOMPARE(read.Count(), 1);
        const TVorakService& readService = read[0];
        QVERIFY(readService.New);
        QCOMPARE(readService.Stages.Count(), 2);
        const TVorakStage& readStage = readService.Stages[0];
        // The path is rebuilt from the current folder and the short name, and the stored full path
        // gives way to it.
        QCOMPARE(readStage.FileName, QStringLiteral("/new/Utcheckade filer/Klient 1/konsern.vtr"));
        QCOMPARE(readStage.Statuses[0].Text, QStringLiteral("Ferdig"));
        QCOMPARE(readStage.DataFiles.Count(), 1);
        QCOMPARE(readStage.Checklist.Count(), 1);
        QVERIFY(readStage.Checklist[0].Checked);
        // Date 20200315 and time 14$05 are stored as two attributes and joined again into one
        // value.
        QCOMPARE(readStage.Checklist[0].DateTime, At(2020, 3, 15, 14, 5));
        QCOMPARE(readService.Stages.FindByIdAndPeriod(4, QStringLiteral("x<y")), &readService.Stages[1]);
        QCOMPARE(readService.Stages[1].Checklist.Count(), 0);
    }

    void checklistReading()
    {
        vn::XmlDocument doc;
        // The first item has an impossible date with a good time, the second a good date with an
        // unreadable time. Neither may stop the reading.
        doc.LoadString(QStringLiteral("<Stage><StatusList>"
                                      "<StatusListItem Checked=\"0\" Id=\"1\" Date=\"2020-13-45\" Time=\"10$30\"/>"
                                      "<StatusListItem Checked=\"5\" Id=\"2\" Date=\"20200315\" Time=\"late\"/>"
                                      "</StatusList></Stage>"));
        TTiStatusList list;
        list.ReadFromXml(doc.DocumentElement());
        QCOMPARE(list.Count(), 2);
        QVERIFY(!list[0].Checked);
        // Only the whole part is checked. Simply adding 10:30 to the marker -1 would give -0.5625,
        // which truncates to 0, so the time must not be added that way.
        QCOMPARE(std::trunc(list[0].DateTime), -1.0);
        // A value other than 1 also counts as checked, here 5, and an unreadable time becomes
        // midnight.
        QVERIFY(list[1].Checked);
        QCOMPARE(list[1].DateTime, At(2020, 3, 15, 0, 0));

        TTiStatusList fromServer;
        // Each row holds id, checked and date in that order. A null date becomes 0, and 43905.25
        // is 15 March 2020 at 06:00.
        fromServer.CreateFromArray({{QVariant(4), QVariant(true), QVariant()},
                                    {QVariant(5), QVariant(false), QVariant(43905.25)}});
        QCOMPARE(fromServer.Count(), 2);
        QCOMPARE(fromServer[0].DateTime, 0.0);
        QCOMPARE(fromServer[1].DateTime, 43905.25);
        QCOMPARE(fromServer[1].Id, 5);
        TTiStatusList copy;
        copy.Assign(fromServer);
        QCOMPARE(copy.Count(), 2);
        QVERIFY(copy[0].Checked);
    }

    void catalogue()
    {
        vn::XmlDocument services, stages, statuses;
        services.LoadString(QStringLiteral("<T><ROW SERVICE_ID=\"1\" SERVICE_TEXT=\"Regnskap\"/></T>"));
        // Service 9 isn't in the first table, so its stage has no parent and is dropped. The same
        // happens below to the status for stage 12.
        stages.LoadString(QStringLiteral("<T><ROW SERVICE_ID=\"1\" STAGE_ID=\"10\" STAGE_TEXT=\"Avslutning\"/>"
                                         "<ROW SERVICE_ID=\"9\" STAGE_ID=\"11\" STAGE_TEXT=\"Borte\"/></T>"));
        statuses.LoadString(QStringLiteral(
            "<T><ROWS><ROW SERVICE_ID=\"1\" STAGE_ID=\"10\" STATUS_ID=\"100\" STATUS_TEXT=\"C\" STATUS_ORDER=\"3\"/>"
            "<ROW SERVICE_ID=\"1\" STAGE_ID=\"10\" STATUS_ID=\"101\" STATUS_TEXT=\"A\" STATUS_ORDER=\"1\"/>"
            "<ROW SERVICE_ID=\"1\" STAGE_ID=\"12\" STATUS_ID=\"102\" STATUS_TEXT=\"X\" STATUS_ORDER=\"0\"/>"
            "<ROW SERVICE_ID=\"1\" STAGE_ID=\"10\" STATUS_ID=\"103\" STATUS_TEXT=\"B\" STATUS_ORDER=\"2\"/></ROWS></T>"));
        TAdministrationAreas areas;
        // Services, stages and statuses come from separate tables and are tied together by their
        // ids.
        areas.LoadFromTables(services.DocumentElement(), stages.DocumentElement(), statuses.DocumentElement());
        QCOMPARE(areas.Services.Count(), 1);
        const TVorakService* service = areas.FindServiceByText(QStringLiteral("Regnskap"));
        QVERIFY(service);
        QCOMPARE(service->Stages.Count(), 1);
        const TVorakStage* stage = TAdministrationAreas::FindStageByText(*service, QStringLiteral("Avslutning"));
        QVERIFY(stage);
        QCOMPARE(stage->Statuses.Count(), 3);
        // The statuses are sorted by STATUS_ORDER and not by row: the table gives C, A, B with
        // orders 3, 1, 2.
        QCOMPARE(stage->Statuses[0].Text, QStringLiteral("A"));
        QCOMPARE(stage->Statuses[1].Text, QStringLiteral("B"));
        QCOMPARE(stage->Statuses[2].Text, QStringLiteral("C"));

        TTiStatusList checklist;
        checklist.Add().Id = 103;
        checklist.Add().Id = 999;
        // Texts are looked up by id within service 1 and stage 10. An id the stage doesn't know,
        // such as 999, keeps an empty text and its item stays.
        checklist.FillTexts(areas, 1, 10);
        QCOMPARE(checklist[0].Text, QStringLiteral("B"));
        QCOMPARE(checklist[1].Text, QString());

        // Loading again adds the same entries once more.
        areas.LoadFromTables(services.DocumentElement(), stages.DocumentElement(), statuses.DocumentElement());
        QCOMPARE(areas.Services.Count(), 2);
        // The service that FindService returns now holds the stage twice, so a caller who wants a
        // fresh catalogue must start from an empty one.
        QCOMPARE(areas.FindService(1)->Stages.Count(), 2);
    }

    void dataFilesAndFlags()
    {
        TTiDataFileList files;
        files.SetDataFile(QStringLiteral("/tmp/Bilag.PDF"), QStringLiteral("one"));
        // Paths are compared without regard to case, so this updates the first entry. The original
        // name is replaced, while the local name keeps its first spelling.
        files.SetDataFile(QStringLiteral("/TMP/bilag.pdf"), QStringLiteral("two"));
        QCOMPARE(files.Count(), 1);
        QCOMPARE(files[0].OriginalFileName, QStringLiteral("two"));
        QCOMPARE(files[0].LocalFileName, QStringLiteral("/tmp/Bilag.PDF"));

        vn::XmlDocument doc;
        doc.LoadString(QStringLiteral("<L><Service Id=\"1\" Text=\"\" New=\"0\"/><Service Id=\"x\"/></L>"));
        TVorakServiceList list;
        // The second service has an id that is no number, which raises an error, but the service
        // read before it stays in the list.
        QVERIFY(!vntest::RaisedText([&] { list.ReadFromXml(doc.DocumentElement()); }).isEmpty());
        // New is true although the attribute says 0: its presence is what counts, unlike Checked,
        // where 0 means false.
        QVERIFY(list[0].New);
    }
};

VN_TEST_CLASS(TstServices);
#include "tst_Services.moc"
