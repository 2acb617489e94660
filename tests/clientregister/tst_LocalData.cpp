/*
 * Checks the local client archive and the back end that works on it: the catalogue of services,
 * client records with their state flags, work items, periods and the operations it refuses.
 * Everything is stored as members of one password-protected zip file, which init deletes before
 * each test, so a test starts without stored data. Some tests go through TTiLocalData or the back
 * end alone; others also write or read the archive directly to check what really lies on disk. The
 * date rules are loaded once per class before its first test.
 */
#include "System/Base/DateRules.h"
#include "System/Base/storage/ZipFile.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/ClientXml.h"
#include "clientregister/LocalData.h"
#include "clientregister/VorakLocalConnection.h"
#include "common/TestSupport.h"
#include "platform/XmlDom.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

const QString kClientId = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}");

// The folder is looked up again on each call and comes with its final slash, so the archive name
// is simply appended.
QString ArchivePath()
{
    return GetCheckedOutFolder(0, true) + TTiLocalData::kArchiveName;
}

// Stores members into the archive as the client-register program would, with its password.
void PutMembers(const QList<QPair<QString, QByteArray>>& members)
{
    TZipEntryBytes entries;
    for (const auto& [name, bytes] : members)
        entries.append({name, bytes});
    WriteZipEntries(ArchivePath(), entries, QStringLiteral("TuSommar"));
}

// Opens the archive apart from the code under test. A member that does not exist gives an empty
// array, just like one without content, and 1 << 20 limits the extracted size to 1,048,576 bytes.
QByteArray MemberBytes(const QString& name)
{
    auto zip = CreateZipFile();
    zip->Open(ArchivePath(), true);
    zip->SetPassword(QStringLiteral("TuSommar"));
    const QByteArray bytes = zip->EntryExists(name) ? zip->ExtractToBytes(name, 1 << 20) : QByteArray();
    zip->Close();
    return bytes;
}

// Clients made here share one id, so writing a second one replaces the record of the first.
std::unique_ptr<TtiCustomClient> MakeCompany(const QString& name, const QString& number)
{
    auto client = CreateClientOfType(4);
    client->ClientId = QUuid::fromString(kClientId);
    client->SetDisplayName(name);
    client->SSN = number;
    return client;
}

TDateTime LocalTestDate(int y, int m, int d)
{
    TDateTime value = 0;
    vn::TryEncodeDate(y, m, d, value);
    return value;
}

// One stage of the client's work items, with the statuses given.
void PutWorkItem(TTiLocalData& data, const QList<int>& statuses)
{
    TVorakServiceList list;
    TVorakService& service = list.Add();
    // This service and stage are also in the built-in catalogue, where the first test looks them
    // up.
    service.Id = -8;
    TVorakStage& stage = service.Stages.Add();
    stage.Id = -25;
    stage.PeriodId = QStringLiteral("P1");
    stage.FileName = QStringLiteral("/data/group.vtr");
    stage.DefaultPath = QStringLiteral("/data/old/");
    for (const int id : statuses)
        stage.Statuses.Add().Id = id;
    // The first argument is the path a data file is known by, the second its original name; a
    // later test finds the entry again by the path.
    stage.DataFiles.SetDataFile(QStringLiteral("/data/Local.BKS"), QStringLiteral("first.bks"));
    data.WriteServiceList(kClientId, list);
}

} // namespace

class TstLocalData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }
    // Also runs before each data row. A missing archive only makes the removal return false, which
    // does not matter here.
    void init() { QFile::remove(ArchivePath()); }

    void catalogueNeedsAllThreeTables()
    {
        // Service -50 is not in the built-in catalogue, so finding it would mean that the
        // incomplete archive had been used.
        const QByteArray services = "<T><ROW SERVICE_ID=\"-50\" SERVICE_TEXT=\"Egen\"/></T>";
        const QByteArray stages = "<T><ROW SERVICE_ID=\"-50\" STAGE_ID=\"-1\" STAGE_TEXT=\"Steg\"/></T>";
        PutMembers({{QStringLiteral("services.xml"), services}, {QStringLiteral("stages.xml"), stages}});
        TTiLocalData data;
        TAdministrationAreas areas;
        // The status table is missing. The read reports failure and leaves the result empty
        // instead of handing over the two tables it could have read.
        QVERIFY(!data.ReadAdministrationAreas(areas));
        QCOMPARE(areas.Services.Count(), 0);

        TTiVorakLocalConnection backEnd;
        // Connecting still succeeds, with the built-in catalogue in place of the archive's: 7
        // services with 37 stages each and 20 statuses per stage, 5180 status entries in all.
        QVERIFY(backEnd.Connect(2, 3));
        const TVorakServiceList& catalogue = backEnd.AdministrationAreas().Services;
        QCOMPARE(catalogue.Count(), 7);
        QVERIFY(!catalogue.FindById(-50));
        for (int i = 0; i < catalogue.Count(); ++i) {
            QCOMPARE(catalogue[i].Stages.Count(), 37);
            for (int j = 0; j < catalogue[i].Stages.Count(); ++j)
                QCOMPARE(catalogue[i].Stages[j].Statuses.Count(), 20);
        }
        const TVorakStage* stage = catalogue.FindById(-8)->Stages.FindById(-25);
        QVERIFY(stage);
        QCOMPARE(stage->Text, QString::fromUtf8("Vantrolårsredovisning"));
        QCOMPARE(backEnd.PeriodTypes().Count(), 12);
        QCOMPARE(backEnd.PhoneNumberTypes().Items.size(), size_t(6));
        // The defaults live in memory only.
        QVERIFY(MemberBytes(QStringLiteral("statuses.xml")).isEmpty());
    }

    void clientKeepsItsStateFlag()
    {
        TTiLocalData data;
        auto client = MakeCompany(QStringLiteral("Alfa AB"), QStringLiteral("5561234567"));
        data.WriteClient(*client, true);
        const QString member = kClientId + QStringLiteral(".xml");
        const QByteArray record = MemberBytes(QStringLiteral("data/") + member);
        // The length is given because the record contains zero bytes, at which a plain C string
        // would end. The last byte is the state flag.
        QCOMPARE(record, QByteArray("\0\0\0\0\1", 5));

        // The flag functions take the bare member name, without the folder used for reading the
        // record above.
        data.SetStateFlag(member, 7);
        client->SetDisplayName(QStringLiteral("Alfa Holding AB"));
        data.WriteClient(*client, true);
        // Writing with true keeps a flag that is already stored: it stays 7 and does not go back
        // to 1, while the new name is saved.
        QCOMPARE(data.GetStateFlag(member), std::uint8_t(7));
        QCOMPARE(data.ReadClient(kClientId)->GetDisplayName(), QStringLiteral("Alfa Holding AB"));

        data.WriteClient(*client, false);
        // Writing with false clears the flag, whatever it was.
        QCOMPARE(data.GetStateFlag(member), std::uint8_t(0));
        QCOMPARE(data.FindClientId(QStringLiteral("Alfa Holding AB"), QStringLiteral("5561234567")), kClientId);
        // The old name is no longer found, so the later writes replaced the entry and did not add
        // a second one.
        QCOMPARE(data.CountClients(QStringLiteral("Alfa AB"), QStringLiteral("5561234567")), 0);
        TtiPersonLightList found;
        data.FindClientsBySsn(QStringLiteral("5561234567"), found);
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found[0]->ClientId, kClientId);
    }

    void onlyAddressesWithoutIdGetOne()
    {
        TTiLocalData data;
        auto client = MakeCompany(QStringLiteral("Beta AB"), QStringLiteral("5567654321"));
        // The first address brings an id and the second has none; their content is otherwise the
        // same.
        for (const QString& id : {QStringLiteral("{11111111-1111-1111-1111-111111111111}"), QString()}) {
            auto address = std::make_unique<TtiAddress>();
            address->AddressStrGuid = id;
            address->Street = QStringLiteral("Storgatan 1");
            client->Addresses.Add(std::move(address));
        }
        data.WriteClient(*client, true);
        QCOMPARE(client->Addresses[0].AddressStrGuid, QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
        // WriteClient puts the new id into the caller's own object, so memory and archive agree
        // without reading the client again.
        const QString fresh = client->Addresses[1].AddressStrGuid;
        QVERIFY(!QUuid::fromString(fresh).isNull());
        // Checked separately because QUuid also parses an id without braces.
        QVERIFY(fresh.startsWith(u'{'));
        const auto stored = data.ReadClient(kClientId);
        QCOMPARE(stored->Addresses[1].AddressStrGuid, fresh);
    }

    void storingAWorkItem()
    {
        TTiLocalData data;
        PutWorkItem(data, {-1, -3});
        // PARAM_NO_CHANGE leaves a field as stored, so the file name survives while the default
        // path is replaced. The two old statuses give way to the single new one, -5, marked as
        // new. The result 0 means stored.
        QCOMPARE(data.SetStageStatus(QStringLiteral("P1"), kClientId, -8, -25, -5, QStringLiteral("PARAM_NO_CHANGE"),
                                     QStringLiteral("/data/new/"), false, QStringLiteral("PARAM_NO_CHANGE"),
                                     QStringLiteral("PARAM_NO_CHANGE"), 1, nullptr),
                 0);
        const auto list = data.ReadServiceList(kClientId);
        const TVorakStage* stage = TTiLocalData::FindStage(*list, -8, -25, QStringLiteral("P1"));
        QCOMPARE(stage->FileName, QStringLiteral("/data/group.vtr"));
        QCOMPARE(stage->DefaultPath, QStringLiteral("/data/new/"));
        QCOMPARE(stage->Statuses.Count(), 1);
        QCOMPARE(stage->Statuses[0].Id, -5);
        QVERIFY(stage->Statuses[0].New);

        QString serviceAdmin, stageAdmin, fileName;
        QCOMPARE(data.GetStageStatus(kClientId, QStringLiteral("P1"), -8, -25, serviceAdmin, stageAdmin, fileName), -5);
        QCOMPARE(fileName, QStringLiteral("/data/group.vtr"));
        // For a period without a work item the answer is -1, and the file name left in the
        // variable by the previous call must be cleared.
        QCOMPARE(data.GetStageStatus(kClientId, QStringLiteral("P2"), -8, -25, serviceAdmin, stageAdmin, fileName), -1);
        QVERIFY(fileName.isEmpty());
        // Without a list and without the create flag nothing is stored.
        const QString otherClient = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000B}");
        QCOMPARE(data.SetStageStatus(QStringLiteral("P1"), otherClient, -8, -25, -5, QString(), QString(), false,
                                     QString(), QString(), 1, nullptr),
                 2);
        QVERIFY(!data.ReadServiceList(otherClient));
        // Stage -24 was never stored for this client, so there is no checklist to return.
        QVERIFY(!data.GetStageChecklist(kClientId, QStringLiteral("P1"), -8, -24));
    }

    void dataFileMatchesWithoutCase()
    {
        TTiLocalData data;
        PutWorkItem(data, {-1});
        // Differs from the stored path in letter case only. It has to update that entry, giving
        // one data file with the new original name and not two.
        data.SetStageDataFile(kClientId, QStringLiteral("P1"), -8, -25, QStringLiteral("/DATA/local.bks"),
                              QStringLiteral("second.bks"));
        const auto list = data.ReadServiceList(kClientId);
        const TVorakStage* stage = TTiLocalData::FindStage(*list, -8, -25, QStringLiteral("P1"));
        QCOMPARE(stage->DataFiles.Count(), 1);
        QCOMPARE(stage->DataFiles[0].OriginalFileName, QStringLiteral("second.bks"));
    }

    // The client-register program writes its folders with "\".
    void memberWithBackslashReads()
    {
        {
            // The inner block ends the object's life before the archive is edited behind its back.
            TTiLocalData data;
            PutWorkItem(data, {-1});
        }
        QByteArray bytes = vntest::FileBytes(ArchivePath());
        const QByteArray slashed = "services/" + kClientId.toLatin1();
        QVERIFY(bytes.contains(slashed));
        // Both separators are one byte long, so the offsets inside the zip file stay valid. The
        // replacement covers every occurrence, which matters because a zip file holds each name in
        // its local header and again in its central directory.
        bytes.replace(slashed, "services\\" + kClientId.toLatin1());
        QVERIFY(vntest::WriteFileBytes(ArchivePath(), bytes));
        // A new object, so nothing remembered from writing can stand in for reading the altered
        // archive.
        TTiLocalData data;
        const auto list = data.RefreshAndReadServiceList(kClientId);
        QVERIFY(list);
        QVERIFY(TTiLocalData::FindStage(*list, -8, -25, QStringLiteral("P1")));
        // The backslash must not make a work item list pass for a client record.
        QVERIFY(!TTiLocalData::IsClientMember(QStringLiteral("services\\") + kClientId + QStringLiteral(".xml")));
    }
};

class TstVorakLocalConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }
    void init() { QFile::remove(ArchivePath()); }

    void periodIdIsCreatedOnce()
    {
        TTiVorakLocalConnection backEnd;
        QVERIFY(backEnd.Connect(2, 3));
        const TDateTime start = LocalTestDate(2021, 1, 1);
        const TDateTime end = LocalTestDate(2021, 12, 31);
        const QString id = backEnd.GetPeriodId(start, end);
        QVERIFY(!QUuid::fromString(id).isNull());
        // Taken before the file is deleted, since the last checks need proof that the first call
        // did write.
        const QByteArray written = vntest::FileBytes(ArchivePath());
        QVERIFY(MemberBytes(QStringLiteral("newperiods.xml")).contains(id.toLatin1()));
        QFile::remove(ArchivePath());
        // The second call has to find the id in memory. That the archive does not reappear shows
        // that nothing was created or written again.
        QCOMPARE(backEnd.GetPeriodId(start, end), id);
        QVERIFY(!QFile::exists(ArchivePath()));
        QVERIFY(!written.isEmpty());
        QCOMPARE(backEnd.GetPeriodText(id), QStringLiteral("01.01.2021-31.12.2021"));
    }

    void clientPeriodFollowsThePeriodType_data()
    {
        QTest::addColumn<int>("periodType");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The year is the one in which the period ends: type 2 with 2020 runs from May 2019 to
        // April 2020. The two rows for type 6 differ in the last day of February, the 29th in 2024
        // and the 28th in 2023.
        QTest::newRow("May to April") << 2 << 2020 << QDate(2019, 5, 1) << QDate(2020, 4, 30);
        QTest::newRow("calendar year") << 1 << 2020 << QDate(2020, 1, 1) << QDate(2020, 12, 31);
        QTest::newRow("March to February, leap year") << 6 << 2024 << QDate(2023, 3, 1) << QDate(2024, 2, 29);
        QTest::newRow("March to February") << 6 << 2023 << QDate(2022, 3, 1) << QDate(2023, 2, 28);
    }
    void clientPeriodFollowsThePeriodType()
    {
        QFETCH(int, periodType);
        QFETCH(int, year);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        TTiVorakLocalConnection backEnd;
        QVERIFY(backEnd.Connect(2, 3));
        auto client = MakeCompany(QStringLiteral("Gamma AB"), QStringLiteral("5560000001"));
        client->PeriodTypeId = periodType;
        // The period type is set before the client is added, because the period is later worked
        // out from the client's id alone. Adding the same client again is refused with false.
        QVERIFY(backEnd.AddClient(*client, QString()));
        QVERIFY(!backEnd.AddClient(*client, QString()));

        const QString id = backEnd.GetClientPeriodId(kClientId, year, 0);
        // The period did not exist before, so it is looked up among the new ones; the dates are
        // then turned back into the type to close the circle.
        const TTiPeriod* period = backEnd.NewPeriods().FindById(id);
        QVERIFY(period);
        QCOMPARE(vn::DateOf(period->StartDate), start);
        QCOMPARE(vn::DateOf(period->StopDate), end);
        QCOMPARE(backEnd.GetPeriodTypeId(period->StartDate, period->StopDate), periodType);
    }

    void documentOperationsAreRefused_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("text");
        // The message names the class and the method and is compared in full, so renaming either
        // means changing these rows.
        QTest::newRow("add") << 0 << "TTiVorakLocalConnection.AddTKABDocument: Unsupported method.";
        QTest::newRow("update") << 1 << "TTiVorakLocalConnection.UpdateTKABDocument: Unsupported method.";
        QTest::newRow("exists") << 2 << "TTiVorakLocalConnection.FileExistsCSS: Unsupported method.";
    }
    void documentOperationsAreRefused()
    {
        QFETCH(int, operation);
        QFETCH(QString, text);
        TTiVorakLocalConnection backEnd;
        // The three methods take different arguments, so the row carries a number that selects the
        // call. Empty arguments are enough because the refusal does not depend on them.
        const QString raised = vntest::RaisedText([&] {
            if (operation == 0)
                backEnd.AddTKABDocument(QString(), QString(), QString(), QString(), 0);
            else if (operation == 1)
                backEnd.UpdateTKABDocument(QString(), QString(), QString(), 0, QString(), QString());
            else
                backEnd.FileExistsCSS(QString(), QString(), QString());
        });
        QCOMPARE(raised, text);
    }
};

VN_TEST_CLASS(TstLocalData);
VN_TEST_CLASS(TstVorakLocalConnection);
#include "tst_LocalData.moc"
