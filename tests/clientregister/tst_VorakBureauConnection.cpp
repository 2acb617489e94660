/*
 * Drives the register connection against a server double: accepting or refusing a server version,
 * turning clients, addresses and phone numbers into records and back, saving stage status and
 * listing documents. Data goes into the store of m_bed, a call is made on the connection or its
 * back end, and the test then reads the result, the store or its count of facade calls. Tests that
 * need a logged-on user go through Connected, which opens the connection and sets the login. The
 * version tests call Connect themselves, because connecting is what they examine.
 */
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"
#include "common/BureauServerDouble.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/VorakBackEndDouble.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace F = BureauField;

namespace {

const QString kBureauClientId = QStringLiteral("{22222222-0000-0000-0000-000000000001}");

// Gives a date as the number that the records and the period lookup use. The result of
// TryEncodeDate is not looked at, so callers must pass a date that exists.
TDateTime BureauTestDate(int year, int month, int day)
{
    TDateTime value = 0;
    vn::TryEncodeDate(year, month, day, value);
    return value;
}

} // namespace

class TstVorakBureauConnection : public QObject
{
    Q_OBJECT

    vntest::BureauTestBed m_bed;
    std::unique_ptr<TVorakConnection> m_connection;

    // Gives null when the back end is missing or of another class, as dynamic_cast does. Use it
    // after a Connect(3) that the server version lets through; serverVersions calls it just for
    // accepted versions.
    TTiVorakBureauConnection* BackEnd() { return dynamic_cast<TTiVorakBureauConnection*>(m_connection->BackEnd()); }

    // Connected and logged on as ANNA.
    TTiVorakBureauConnection& Connected()
    {
        // Connecting comes first, because the last line dereferences BackEnd without a check. The
        // store must therefore hold a version that is accepted, so do not set an old one before
        // calling this.
        m_connection->Connect(3);
        m_connection->SetLogin(QStringLiteral("ANNA"), QStringLiteral("pw"));
        // The password equals the one given to SetLogin, so the logon matches. Records saved
        // afterwards carry this user as user-ANNA.
        m_bed.Store().users[QStringLiteral("ANNA")] = QStringLiteral("pw");
        return *BackEnd();
    }

private slots:
    void init()
    {
        m_bed.Start();
        m_connection = std::make_unique<TVorakConnection>();
    }
    void cleanup()
    {
        // The connection is released while the server double is still there, so that whatever it
        // does on closing has something to answer it.
        m_connection.reset();
        m_bed.Stop();
    }

    // The minor version carries a build number in its thousands: 1002 is 1 * 1000 + 2, so 2015.2
    // build 1, and 1999 is minor 999, build 1. A plain 2 is build 0 and accepted, while 2015.1
    // leaves the connection at kind 0 with message 2201.
    void serverVersions_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("expectKind");
        QTest::addColumn<int>("expectBuild");
        QTest::addColumn<QList<int>>("expectMessages");
        QTest::newRow("minor 1002 is 2015.2.1") << 2015 << 1002 << 1 << 1 << QList<int>{};
        QTest::newRow("2015.2 itself") << 2015 << 2 << 1 << 0 << QList<int>{};
        QTest::newRow("2015.1 is too old") << 2015 << 1 << 0 << 0 << QList<int>{2201};
        QTest::newRow("minor 1999 is 2015.999.1") << 2015 << 1999 << 1 << 1 << QList<int>{};
    }
    void serverVersions()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, expectKind);
        QFETCH(int, expectBuild);
        QFETCH(QList<int>, expectMessages);
        // The version must be in the store before Connect, which is when it is asked for.
        m_bed.Store().versionMajor = major;
        m_bed.Store().versionMinor = minor;
        m_connection->Connect(3);
        QCOMPARE(int(m_connection->Kind()), expectKind);
        QCOMPARE(m_bed.messages->Numbers(), expectMessages);
        QCOMPARE(IsBureauConnected(), expectKind == 1);
        // The requirement can be read even when the server was refused.
        QCOMPARE(m_connection->RequiredMajorVersion(), 2015);
        // The build and the phone type, service and stage lookups are examined just for an
        // accepted server; BackEnd may be null otherwise.
        if (expectKind == 1) {
            QCOMPARE(BackEnd()->ServerBuild(), expectBuild);
            QCOMPARE(m_connection->GetPhoneNumberTypeId(QStringLiteral("mobil")), -5);
            QCOMPARE(m_connection->GetServiceName(-4), QStringLiteral("Skatt"));
            QCOMPARE(m_connection->GetStageText(QStringLiteral("Skatt"), -10), QStringLiteral("Deklaration"));
            QCOMPARE(int(m_connection->GetServiceStages(QStringLiteral("Skatt"))->size()), 7);
        }
    }

    void versionQueryFailureShowsItsText()
    {
        // The version query is call 26 of the basic facade, and the double reports this text as
        // its error. The text must reach the user inside message 2212, and the connection stays at
        // kind 0.
        m_bed.Store().errorsAfterCall[QStringLiteral("IBureauBasicFacade.26")] = {QStringLiteral("Licensen saknas")};
        m_connection->Connect(3);
        QCOMPARE(int(m_connection->Kind()), 0);
        QCOMPARE(m_bed.messages->shown, QStringList{QStringLiteral("2212 error Licensen saknas")});
    }

    // No formula links the types to the negative codes: 3 is -3, but 4 is -1 and 7 is -6, so each
    // has its own row. Types 10 and 52 are sent as they are, and a natural person is 0.
    void personTypeCodes_data()
    {
        QTest::addColumn<int>("personType");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("readBack");
        QTest::newRow("association") << 3 << -3 << 3;
        QTest::newRow("Swedish corporation") << 4 << -1 << 4;
        QTest::newRow("foundation") << 5 << -4 << 5;
        QTest::newRow("partnership") << 6 << -2 << 6;
        QTest::newRow("limited partnership") << 7 << -6 << 7;
        QTest::newRow("sole proprietorship") << 8 << -5 << 8;
        QTest::newRow("Norwegian company keeps its number") << 10 << 10 << 10;
        QTest::newRow("last Swedish form keeps its number") << 52 << 52 << 52;
        QTest::newRow("natural person") << 2 << 0 << 2;
        // The way back is not exact here: type 1 is sent as 0, and 0 is read as 2, so such a
        // client returns as a natural person.
        QTest::newRow("no legal form is sent as a person") << 1 << 0 << 2;
    }
    void personTypeCodes()
    {
        QFETCH(int, personType);
        QFETCH(int, code);
        QFETCH(int, readBack);
        QCOMPARE(BureauTypeCodeOfPersonType(personType), code);
        QCOMPARE(int(CreateClientOfBureauTypeCode(code)->PersonType), readBack);
    }

    void unknownTypeCodeReadsAsOtherLegalPerson()
    {
        // -7 lies just past the lowest code in the table above, -6, and 60 lies past the last
        // form, 52. Neither makes the reading fail; both give type 24.
        QCOMPARE(int(CreateClientOfBureauTypeCode(-7)->PersonType), 24);
        QCOMPARE(int(CreateClientOfBureauTypeCode(60)->PersonType), 24);
    }

    // The result is not simply the month's number: April gives 7 and May gives 2, while January
    // and December give 1 and 12. An empty date counts as January.
    void periodTypes_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("expect");
        QTest::newRow("April") << BureauTestDate(2021, 4, 1) << 7;
        // Written 0.0 because QTest wants the type of a cell to be exactly that of its column,
        // here double.
        QTest::newRow("empty date") << 0.0 << 1;
        QTest::newRow("January") << BureauTestDate(2021, 1, 1) << 1;
        QTest::newRow("May") << BureauTestDate(2021, 5, 1) << 2;
        QTest::newRow("December") << BureauTestDate(2021, 12, 1) << 12;
    }
    void periodTypes()
    {
        QFETCH(double, start);
        QFETCH(int, expect);
        // Made without a connection, because the period type comes from the date and needs no
        // server.
        TTiVorakBureauConnection backEnd;
        QCOMPARE(backEnd.GetPeriodTypeId(start, 0), expect);
    }

    void readsPersonWithAddressAndPhones()
    {
        TTiVorakBureauConnection& backEnd = Connected();
        m_bed.Store().personRecords[kBureauClientId] = {
            BureauKind::Person,
            {{F::TypeCode, 10}, {F::LegalName, QStringLiteral("Nordlys Eiendom AS")},
             {F::Number, QStringLiteral("912345688")}, {F::CustomerNumber, QStringLiteral("K1001")},
             {F::Men, 4}, {F::IsClient, 1}, {F::TaxOfficeCode, 12}}};
        // Neither this record nor the phone number below says its own type. The types stand in the
        // keys, -1 and -5, and the client's lists must show them.
        m_bed.Store().addresses[kBureauClientId + QStringLiteral("|-1")] = {
            BureauKind::Address, {{F::Id, QStringLiteral("{A1}")}, {F::Street, QStringLiteral("Storgata 1")}}};
        m_bed.Store().phoneNumbers[kBureauClientId + QStringLiteral("|-5")] = {
            BureauKind::PhoneNumber, {{F::Id, QStringLiteral("{P5}")}, {F::Number, QStringLiteral("900")}}};
        const std::unique_ptr<TtiCustomClient> client = backEnd.GetClient(QUuid::fromString(kBureauClientId));
        QVERIFY(client);
        QCOMPARE(int(client->PersonType), 10);
        // Type code 10 has to give a legal person, since the names and the number of men checked
        // below are reached through that class.
        const auto* legal = dynamic_cast<const TtiJuridicalPerson*>(client.get());
        QVERIFY(legal);
        QCOMPARE(legal->JuridicalName, QStringLiteral("Nordlys Eiendom AS"));
        QCOMPARE(legal->Name, QStringLiteral("Nordlys Eiendom AS"));
        QCOMPARE(legal->NumberOfMen, 4);
        QCOMPARE(client->SSN, QStringLiteral("912345688"));
        QVERIFY(client->IsClient);
        QCOMPARE(client->TaxAuthority.Code, 12);
        QCOMPARE(client->Addresses.Count(), 1);
        QCOMPARE(client->Addresses[0].AddressTypeId, -1);
        // One number was stored and one entry comes back: a phone type without a record adds
        // nothing to the list.
        QCOMPARE(client->PhoneNumbers.Count(), 1);
        QCOMPARE(client->PhoneNumbers[0].TypeId, -5);
        // An id the register does not know gives null and not an empty client, so callers must
        // test the pointer.
        QVERIFY(!backEnd.GetClient(QUuid::fromString(QStringLiteral("{22222222-0000-0000-0000-000000000009}"))));
    }

    void twoWorkNumbersAndNoHomeNumberSendTheSecondAsHome()
    {
        Connected();
        TtiCorporation client;
        client.ClientId = QUuid::fromString(kBureauClientId);
        client.SSN = QStringLiteral("556677-8899");
        // Add gives a reference into the client's own list. It is used up before the next Add, so
        // it does not matter whether the list moves its items when it grows.
        const auto addNumber = [&client](int type, const QString& number) {
            TtiPhonenumber& phone = client.PhoneNumbers.Add();
            phone.TypeId = type;
            phone.Number = number;
        };
        // The order matters: the first -1 stays the work number, and the second is sent as -2
        // because the client has no number of that type. The store keeps one number for each
        // client and type, so sending 222 as -1 would replace 111.
        addNumber(-1, QStringLiteral("111"));
        addNumber(-5, QStringLiteral("555"));
        addNumber(-1, QStringLiteral("222"));
        QVERIFY(m_connection->AddClient(client, QString()));
        QCOMPARE(m_bed.Store().phoneNumbers.value(kBureauClientId + QStringLiteral("|-1")).Text(F::Number),
                 QStringLiteral("111"));
        QCOMPARE(m_bed.Store().phoneNumbers.value(kBureauClientId + QStringLiteral("|-2")).Text(F::Number),
                 QStringLiteral("222"));
        QCOMPARE(m_bed.Store().phoneNumbers.value(kBureauClientId + QStringLiteral("|-5")).Text(F::Number),
                 QStringLiteral("555"));
        // The ids the server gave come back into the client's numbers.
        QVERIFY(!client.PhoneNumbers[2].PhoneNumberStrGuid.isEmpty());
        // A Swedish corporation goes out as code -1, and the logged-on user becomes the
        // administrator without being set on the client.
        QCOMPARE(m_bed.Store().personRecords.value(kBureauClientId).Fields.value(F::TypeCode).toInt(), -1);
        QCOMPARE(m_bed.Store().personRecords.value(kBureauClientId).Text(F::Administrator), QStringLiteral("user-ANNA"));
    }

    // Each row holds for both methods, which have their own return codes: for a stored operation
    // UpdateStageStatus gives 1 and SetStageStatus gives 4, and when nothing is saved both give 0.
    void stageStatus_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("expectUpdate");
        QTest::addColumn<int>("expectSet");
        QTest::addColumn<int>("expectSaved");
        QTest::newRow("stored, work item then exists") << QStringLiteral("/srv/a.vtr") << 42 << 1 << 4 << 1;
        // This word in place of a file name asks for no change, so nothing is saved although
        // operation 42 exists.
        QTest::newRow("no change asked") << QStringLiteral("PARAM_NO_CHANGE") << 42 << 0 << 0 << 0;
        QTest::newRow("operation 0 is no work item") << QStringLiteral("/srv/a.vtr") << 0 << 0 << 0 << 0;
        QTest::newRow("operation -1, facades unreachable") << QStringLiteral("/srv/a.vtr") << -1 << 0 << 0 << 0;
    }
    void stageStatus()
    {
        QFETCH(QString, fileName);
        QFETCH(int, operation);
        QFETCH(int, expectUpdate);
        QFETCH(int, expectSet);
        QFETCH(int, expectSaved);
        TTiVorakBureauConnection& backEnd = Connected();
        m_bed.Store().operationIds[QStringLiteral("-8,-25")] = operation;
        QCOMPARE(backEnd.UpdateStageStatus(QStringLiteral("P"), kBureauClientId, -8, -25, 0, fileName, {}, 0, 0,
                                           QStringLiteral("ANNA"), QStringLiteral("note")),
                 expectUpdate);
        // Forgets the work item the first call left, so that SetStageStatus starts from the same
        // state. The saved operations are kept, which is why their count is compared with twice
        // the expected number.
        m_bed.Store().operations.clear();
        QCOMPARE(backEnd.SetStageStatus(QStringLiteral("P"), kBureauClientId, -8, -25, 0, fileName, {}, 0, 0,
                                        QStringLiteral("ANNA"), true, QStringLiteral("note")),
                 expectSet);
        QCOMPARE(int(m_bed.Store().savedOperations.size()), expectSaved * 2);
        // The first entry comes from UpdateStageStatus and holds client, file, operation, period,
        // note and user.
        if (expectSaved)
            QCOMPARE(m_bed.Store().savedOperations.first(), QStringLiteral("%1|/srv/a.vtr|42|P|note|user-ANNA").arg(kBureauClientId));
    }

    void clientFolderEndsWithDelimiter_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expect");
        // An empty answer gets the delimiter too, so a caller cannot recognise a missing folder by
        // testing this result for empty text.
        QTest::newRow("empty answer") << QString() << QStringLiteral("/");
        QTest::newRow("without delimiter") << QStringLiteral("/srv/kund") << QStringLiteral("/srv/kund/");
        QTest::newRow("with delimiter") << QStringLiteral("/srv/kund/") << QStringLiteral("/srv/kund/");
    }
    void clientFolderEndsWithDelimiter()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expect);
        m_bed.Store().clientFolder = answer;
        QCOMPARE(Connected().GetClientFolder(kBureauClientId, QStringLiteral("P"), -8, -25, QString()), expect);
    }

    void fileListDropsDocumentsNotOnThisMachine()
    {
        QTemporaryDir dir;
        // The folder is new and temporary, so gone.bks is sure to be missing and the file created
        // here is the one document that can be found.
        const QString present = dir.filePath(QStringLiteral("Nordlys.bks"));
        QFile file(present);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The texts are told apart by position, so the empty ones must stay: the fourth is the
        // client name, the sixth the year and the eighth the client number compared below.
        const QStringList texts{QStringLiteral("Bokslut"), QStringLiteral("ANNA"), {}, QStringLiteral("Nordlys"),
                                QStringLiteral("912345688"), QStringLiteral("2021"), {}, QStringLiteral("K1001")};
        m_bed.Store().documents = {
            {BureauKind::Document, {{F::Path, present}, {F::Date, BureauTestDate(2022, 3, 4)}, {F::Texts, texts}}},
            {BureauKind::Document, {{F::Path, dir.filePath(QStringLiteral("gone.bks"))}, {F::Texts, texts}}}};
        Connected();
        std::unique_ptr<TZolFileInfoList> list =
            m_connection->GetFileList(QStringLiteral("*.bks"), QStringLiteral("912345688"), {}, 0, {}, 0, {});
        // The list belongs to the caller and is tested for null before its size is read.
        QVERIFY(list);
        QCOMPARE(int(list->size()), 1);
        const TZolFileInfo& info = *list->front();
        QCOMPARE(info.FileName, present);
        // The stored date is 4 March 2022, so the text has the day before the month.
        QCOMPARE(info.FileDate, QStringLiteral("04.03.2022"));
        QCOMPARE(info.ClientName, QStringLiteral("Nordlys"));
        QCOMPARE(info.FinancialYear, QStringLiteral("2021"));
        // The server is newer than 2015.1.1, so the extended listing with the client number is used.
        QCOMPARE(info.ClientNumber, QStringLiteral("K1001"));
        QCOMPARE(m_bed.Store().CallCount(QStringLiteral("IBureauOperationFacade.14")), 1);
    }

    void documentNamesAreAskedForTheFilesFolderAndType()
    {
        Connected();
        m_bed.Store().documentNames = {QStringLiteral("Bokslut.vtr"), QStringLiteral("Vantrol.vtr")};
        // The provider is a global hook that is there while the bureau is connected, so it is read
        // after Connected.
        const TBureauDocumentNamesProvider& provider = BureauDocumentNamesProvider();
        QVERIFY(provider);
        QCOMPARE(provider(QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("/srv/kund/Bokslut.vtr")),
                 m_bed.Store().documentNames);
        // The path has been taken apart: the extension and the folder are in the request, with K
        // and P between them, and the file name is left out.
        QCOMPARE(m_bed.Store().documentNameRequests, QStringList{QStringLiteral(".vtr|K|P|/srv/kund")});
        // Connecting with 0 leaves the bureau, and the hook has to go with it, or it would lead to
        // a back end that is no longer in use.
        m_connection->Connect(0);
        QVERIFY(!BureauDocumentNamesProvider());
    }

    void registerCustomerRefusesAClientAlready()
    {
        TTiVorakBureauConnection& backEnd = Connected();
        m_bed.Store().personRecords[kBureauClientId] = {BureauKind::Person, {{F::IsClient, 1}}};
        QVERIFY(!backEnd.RegisterCustomer(kBureauClientId, {}, QStringLiteral("K1")));
        // The refusal comes before call 17 of the basic facade, the one that registers, and not
        // from its answer.
        QCOMPARE(m_bed.Store().CallCount(QStringLiteral("IBureauBasicFacade.17")), 0);
        // Changed in the store alone, so the second call has to read the record again to see it. A
        // client state remembered from the first call would make it refuse once more.
        m_bed.Store().personRecords[kBureauClientId].Fields[F::IsClient] = 0;
        QVERIFY(backEnd.RegisterCustomer(kBureauClientId, {}, QStringLiteral("K1")));
        QCOMPARE(m_bed.Store().CallCount(QStringLiteral("IBureauBasicFacade.17")), 1);
    }
};

VN_TEST_CLASS(TstVorakBureauConnection);
#include "tst_VorakBureauConnection.moc"
