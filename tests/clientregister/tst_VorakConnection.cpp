/*
 * Drives a TVorakConnection against the bureau test bed and a back-end double, and checks how it
 * picks a back-end, looks up its catalogue, matches clients, logs on and reconnects. Before each
 * test, init() hands the bed a creator for the double, hooks the two bureau flags to members and
 * then makes the connection. A test therefore steers the outcome by changing those members or the
 * bed's store, mostly before it calls Connect. The creator also leaves a raw pointer to the newest
 * double, through which tests feed answers and read what arrived. Each reconnect that makes a new
 * back-end moves that pointer to another object.
 */
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/SsnRules.h"
#include "clientregister/VorakConnection.h"
#include "common/BureauServerDouble.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/VorakBackEndDouble.h"

#include <QTest>

namespace {

const QString kOrgNumber = QStringLiteral("556677-8899");
const QString kFirstId = QStringLiteral("{11111111-0000-0000-0000-000000000001}");
const QString kSecondId = QStringLiteral("{11111111-0000-0000-0000-000000000002}");

} // namespace

class TstVorakConnection : public QObject
{
    Q_OBJECT

    vntest::BureauTestBed m_bed;
    std::unique_ptr<TVorakConnection> m_connection;
    // Not owned. It stays null until the creator in init() runs inside a connect, and it is set
    // anew each time the creator runs, so read it again after a reconnect instead of keeping a
    // copy.
    vntest::VorakBackEndDouble* m_backEnd = nullptr;
    // Read through a callback at each query, so a change takes effect even after Connect.
    bool m_bureauUsed = true;
    bool m_bureauConnected = true;
    // Read when the creator runs, so it must be set before the Connect or Reconnect it is meant to
    // affect.
    bool m_backEndConnects = true;

    // Stores persons that all share kOrgNumber, so a search for that number hits each of them. The
    // count may be 0 to 2, because there are just two ids to index. Names count from one: i = 0
    // gives "Alfa 1 AB" and i = 1 gives "Alfa 2 AB".
    void AddPersons(int count)
    {
        const QStringList ids{kFirstId, kSecondId};
        for (int i = 0; i < count; ++i)
            m_bed.Store().persons.push_back({ids[i], QStringLiteral("Alfa %1 AB").arg(i + 1), kOrgNumber});
    }

private slots:
    void init()
    {
        // Qt Test uses one object for all test functions and calls init() before each data row, so
        // values left by an earlier row have to be put back here.
        m_bureauUsed = true;
        m_bureauConnected = true;
        m_backEndConnects = true;
        // The creator only runs once a connect needs a back-end. It captures this and so sees the
        // member values of that moment, not those of init().
        m_bed.Start([this] {
            auto backEnd = std::make_unique<vntest::VorakBackEndDouble>();
            backEnd->connectResult = m_backEndConnects;
            // The pointer is taken before the return gives ownership away; afterwards there is no
            // other way to reach the double's counters and hooks.
            m_backEnd = backEnd.get();
            return backEnd;
        });
        BureauFlagManager().OnGetUsed = [this](bool& value) { value = m_bureauUsed; };
        BureauFlagManager().OnGetConnected = [this](bool& value) { value = m_bureauConnected; };
        m_connection = std::make_unique<TVorakConnection>();
    }
    void cleanup()
    {
        // The connection goes first, while the bed is still running, and the raw pointer is
        // cleared because the double it named may be gone with it.
        m_connection.reset();
        m_backEnd = nullptr;
        m_bed.Stop();
    }

    void connectKinds_data()
    {
        // Each row gives the kind asked for and the kind that should result. Kinds 1 and 3 both
        // end as 1 when the bureau is used and the back-end connects; every other row ends as 0,
        // which means no back-end.
        QTest::addColumn<bool>("bureauUsed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("backEndConnects");
        QTest::addColumn<int>("expectKind");

        QTest::newRow("local files while the bureau is not used") << false << 2 << true << 0;
        QTest::newRow("bureau server is stored as server") << true << 3 << true << 1;
        QTest::newRow("server kind picks the bureau") << true << 1 << true << 1;
        QTest::newRow("back-end refuses") << true << 1 << false << 0;
        QTest::newRow("no COM back-end in this program") << true << 4 << true << 0;
        QTest::newRow("none") << true << 0 << true << 0;
    }
    void connectKinds()
    {
        QFETCH(bool, bureauUsed);
        QFETCH(int, kind);
        QFETCH(bool, backEndConnects);
        QFETCH(int, expectKind);
        m_bureauUsed = bureauUsed;
        m_backEndConnects = backEndConnects;
        // Starts from kind 3 so that the second call has something to replace. In the rows for
        // kinds 4 and 0 this first call succeeds, so an expected 0 also proves that the earlier
        // back-end is dropped. In the refusing row both calls fail.
        m_connection->Connect(3);
        m_connection->Connect(static_cast<unsigned char>(kind));
        QCOMPARE(int(m_connection->Kind()), expectKind);
        // Kind and back-end have to agree: a kind other than 0 comes with an object, and kind 0
        // with a null pointer.
        QCOMPARE(m_connection->BackEnd() != nullptr, expectKind != 0);
    }

    void registerNameFollowsBureauUseNotKind()
    {
        m_connection->Connect(3);
        QCOMPARE(m_connection->GetRegisterName(), QString::fromUtf8("Tolmå"));
        // Flipping the flag after Connect leaves the kind at 1 but changes the name, which shows
        // that the name is worked out from the flag on each call and not stored when connecting.
        m_bureauUsed = false;
        QCOMPARE(int(m_connection->Kind()), 1);
        QCOMPARE(m_connection->GetRegisterName(), QStringLiteral("Klient"));
    }

    void catalogueLookups()
    {
        m_connection->Connect(3);
        // The catalogue is filled directly on the back-end and then read through the connection.
        // The reference holds only while this back-end stays in place, so the test must not
        // connect again.
        TTiVorakProtoConnection& backEnd = *m_connection->BackEnd();
        TVorakService& service = backEnd.AdministrationAreas().Services.Add();
        service.Id = 7;
        service.Text = QStringLiteral("Bokslut");
        TVorakStage& stage = service.Stages.Add();
        stage.Id = -25;
        stage.Text = QStringLiteral("Koncern");
        TVorakStatus& first = stage.Statuses.Add();
        first.Id = 1;
        first.Text = QStringLiteral("Påbörjad");
        auto type = std::make_unique<TtiAddressType>();
        type->Id = 3;
        type->Text = QStringLiteral("Postadress");
        backEnd.AddressTypes().Items.push_back(std::move(type));

        QCOMPARE(m_connection->GetServiceId(QStringLiteral("Bokslut")), 7);
        // Service names are compared with case: "bokslut" misses "Bokslut". A miss gives id 0, and
        // the stage lookup gives a null pointer, so callers must check before they use the list.
        QCOMPARE(m_connection->GetServiceId(QStringLiteral("bokslut")), 0);
        QVERIFY(!m_connection->GetServiceStages(QStringLiteral("bokslut")));
        QCOMPARE(int(m_connection->GetServiceStages(QStringLiteral("Bokslut"))->size()), 1);
        // Address types, unlike services, are found whatever the case: "postadress" finds
        // "Postadress" with id 3. An unknown text gives 0 here too.
        QCOMPARE(m_connection->GetAddressTypeId(QStringLiteral("postadress")), 3);
        QCOMPARE(m_connection->GetAddressTypeId(QStringLiteral("Besöksadress")), 0);
        QCOMPARE(m_connection->GetStatusTextByIds(7, -25, 1), QString::fromUtf8("Påbörjad"));
        // Status 1 was already in the stage's list, so the lookup needed no load from the
        // back-end.
        QCOMPARE(m_backEnd->statusLoads, 0);
        QVERIFY(!m_connection->IsStageMissing(7, -25));
        QVERIFY(m_connection->IsStageMissing(7, -8));

        // A status the loaded list lacks reloads the stage's statuses once.
        m_backEnd->stageStatuses[-25] = {{1, QString::fromUtf8("Påbörjad")}, {2, QStringLiteral("Klar")}};
        QCOMPARE(m_connection->GetStatusText(QStringLiteral("Bokslut"), QStringLiteral("Koncern"), 2),
                 QStringLiteral("Klar"));
        QCOMPARE(m_backEnd->statusLoads, 1);
        // Status 9 is in neither the list nor the reloaded answer, so the text is empty. The
        // counter goes from 1 to 2, which shows that an earlier reload does not stop a later miss
        // from loading again.
        QCOMPARE(m_connection->GetStatusText(QStringLiteral("Bokslut"), QStringLiteral("Koncern"), 9), QString());
        QCOMPARE(m_backEnd->statusLoads, 2);
    }

    void operationsWithDefaultBodies()
    {
        // The double keeps these six at their default bodies.
        vntest::VorakBackEndDouble backEnd;
        // Calling through the base reference goes by virtual dispatch, so a body added to the
        // double for one of these operations would run here instead of the default.
        TTiVorakProtoConnection& base = backEnd;
        QVERIFY(!base.IsRepositoryFile(QStringLiteral("/repository/a.kon")));
        base.NotifyDocumentOpened(kFirstId, QStringLiteral("/repository/a.kon"));
        QCOMPARE(base.GetUserId(QStringLiteral("ANNA")), QString());
        QVERIFY(!base.GetFileList(QStringLiteral("*.bks"), kOrgNumber, QString(), 0, QString(), 0, QString()));
        // The start values differ from the expected -1 and false, so the checks fail if the
        // default body leaves its out parameters alone.
        int office = 5;
        bool flag = true;
        base.GetUserOffice(QStringLiteral("ANNA"), office, flag);
        QCOMPARE(office, -1);
        QCOMPARE(flag, false);
        base.SetApplicationId(12);
        // None of the calls above may leave a trace in the bureau's store; the default bodies
        // answer on their own.
        QVERIFY(m_bed.Store().calls.isEmpty());
    }

    void withoutBackEndEveryOperationIsNeutral()
    {
        // There is no Connect in this test, so the connection has no back-end. The answers differ
        // by operation: 4 here, -1 for adding a stage, false or 0 for others. A caller can't test
        // for one common failure value.
        QCOMPARE(m_connection->SetStageStatus({}, {}, 1, 2, 3, {}, {}, 0, 0, {}, false, {}), 4);
        QCOMPARE(m_connection->AddStageToService(1, 2), -1);
        TtiCorporation client;
        QVERIFY(!m_connection->AddClient(client, QString()));
        QVERIFY(!m_connection->EnsureLoggedIn());
        QCOMPARE(m_connection->GetServiceId(QStringLiteral("Bokslut")), 0);
    }

    void findClientsBySsn_data()
    {
        QTest::addColumn<int>("persons");
        QTest::addColumn<bool>("expectFound");
        QTest::addColumn<int>("expectEntries");
        QTest::newRow("none") << 0 << false << 0;
        QTest::newRow("two and the add-new entry") << 2 << true << 3;
    }
    void findClientsBySsn()
    {
        QFETCH(int, persons);
        QFETCH(bool, expectFound);
        QFETCH(int, expectEntries);
        AddPersons(persons);
        m_connection->Connect(3);
        TtiPersonLightList list;
        // The list starts with a leftover entry. With no persons the result must be 0 entries and
        // with two it must be 3, two hits plus the add-new entry, so the search has to empty the
        // list first.
        list.push_back(std::make_unique<TtiPersonLight>());
        QCOMPARE(m_connection->FindClientsBySsn(kOrgNumber, list), expectFound);
        QCOMPARE(int(list.size()), expectEntries);
        if (expectFound) {
            QCOMPARE(list[0]->ClientId, kFirstId);
            // The add-new entry comes last and has an empty ClientId, which is what tells it from
            // a real hit.
            QCOMPARE(list.back()->ClientId, QString());
            QCOMPARE(list.back()->DisplayName, QStringLiteral("Add as new client"));
        }
    }

    void findUniqueClient()
    {
        AddPersons(2);
        m_connection->Connect(3);
        TtiPersonLightList list;
        QVERIFY(m_connection->FindClientsBySsn(kOrgNumber, list));
        m_backEnd->clients[kFirstId] = {4, QStringLiteral("Alfa 1 AB")};
        m_backEnd->clients[kSecondId] = {4, QStringLiteral("Alfa 2 AB")};
        // Both clients have type 4, so the match is not unique and the result is null, even though
        // the name fits just the first one. Type 1 fits neither and also gives null.
        QVERIFY(!m_connection->FindUniqueClient(list, 4, QStringLiteral("Alfa 1 AB")));
        QVERIFY(!m_connection->FindUniqueClient(list, 1, QStringLiteral("Alfa 1 AB")));

        // With the second client changed to type 2, type 4 leaves one candidate, and an empty name
        // is enough to pick it.
        m_backEnd->clients[kSecondId] = {2, QStringLiteral("Alfa 2 AB")};
        auto single = m_connection->FindUniqueClient(list, 4, QString());
        QVERIFY(single);
        QCOMPARE(single->ClientId.toString(QUuid::WithBraces), kFirstId);

        // A sole proprietorship also needs its name, compared without blanks and case.
        m_backEnd->clients[kFirstId] = {8, QStringLiteral("Alfa Ett")};
        m_backEnd->clients[kSecondId] = {8, QStringLiteral("Beta Två")};
        // Type 8 alone leaves two candidates. "Beta Två" without blanks and case becomes
        // "betatvå", which equals the name asked for, so the second client is chosen.
        auto named = m_connection->FindUniqueClient(list, 8, QString::fromUtf8("betatvå"));
        QVERIFY(named);
        QCOMPARE(named->ClientId.toString(QUuid::WithBraces), kSecondId);
    }

    void lookupUnknownClient_data()
    {
        QTest::addColumn<bool>("bureauConnected");
        QTest::addColumn<bool>("expectObject");
        QTest::newRow("connected: the bureau makes it") << true << false;
        QTest::newRow("not connected: a new object") << false << true;
    }
    void lookupUnknownClient()
    {
        QFETCH(bool, bureauConnected);
        QFETCH(bool, expectObject);
        m_bureauConnected = bureauConnected;
        m_connection->Connect(3);
        // Both flags start at the opposite of the expected result, so the lookup must write them
        // itself. No persons are stored, so nothing can match.
        bool isNew = false;
        bool ambiguous = true;
        auto client = m_connection->LookupClient(QString(), QStringLiteral("Ny AB"), QStringLiteral("556000-0001"),
                                                 isNew, true, ambiguous, 4, true);
        QVERIFY(isNew);
        QVERIFY(!ambiguous);
        // A null result does not mean failure: while the bureau is connected the client is still
        // reported as new, but no object comes back. Callers have to read isNew and ambiguous
        // along with the pointer.
        QCOMPARE(client != nullptr, expectObject);
        if (client) {
            QCOMPARE(int(client->PersonType), 4);
            QVERIFY(!client->ClientId.isNull());
            QVERIFY(client->IsCustomer);
            QVERIFY(client->IsClient);
        }
    }

    void lookupWithSeveralMatchesNotInteractiveIsAmbiguous()
    {
        AddPersons(2);
        m_connection->Connect(3);
        m_backEnd->clients[kFirstId] = {4, QStringLiteral("Alfa 1 AB")};
        m_backEnd->clients[kSecondId] = {4, QStringLiteral("Alfa 2 AB")};
        bool isNew = true;
        bool ambiguous = false;
        // Two clients of type 4 share the number and neither is named exactly "Alfa AB". The
        // lookup then returns no client and sets ambiguous instead of choosing one or reporting a
        // new client.
        auto client = m_connection->LookupClient(QString(), QStringLiteral("Alfa AB"), kOrgNumber, isNew, false,
                                                 ambiguous, 4, false);
        QVERIFY(!client);
        QVERIFY(!isNew);
        QVERIFY(ambiguous);
    }

    void reconnect_data()
    {
        QTest::addColumn<TZOLAnswer>("answer");
        QTest::addColumn<bool>("backEndConnects");
        QTest::addColumn<bool>("expectResult");
        QTest::addColumn<QStringList>("expectShown");
        QTest::newRow("no") << TZOLAnswer::No << true << false << QStringList();
        QTest::newRow("yes, the server answers") << TZOLAnswer::Yes << true << true << QStringList();
        QTest::newRow("yes, still not reached")
            << TZOLAnswer::Yes << false << false
            << QStringList{QString::fromUtf8("2205 error Programmet kunde inte ansluta till Tolmå")};
    }
    void reconnect()
    {
        QFETCH(TZOLAnswer, answer);
        QFETCH(bool, backEndConnects);
        QFETCH(bool, expectResult);
        QFETCH(QStringList, expectShown);
        // The answer is set beforehand because the recording handler replies at once when question
        // 2207 is asked. Reconnect is called here without an earlier Connect, so it must also work
        // from kind 0.
        m_bed.messages->answer = answer;
        m_backEndConnects = backEndConnects;
        QCOMPARE(m_connection->Reconnect(), expectResult);
        QCOMPARE(m_bed.messages->asked, QList<int>{2207});
        // Declining stays silent; error 2205 is shown only when the user said yes and the server
        // still was not reached.
        QCOMPARE(m_bed.messages->shown, expectShown);
        QCOMPARE(int(m_connection->Kind()), expectResult ? 1 : 0);
    }

    void reconnectThatCannotCreateFacadesDropsTheConnection()
    {
        m_connection->Connect(3);
        m_bed.messages->answer = TZOLAnswer::Yes;
        // Set after the first Connect, so a working connection exists when Reconnect fails. The
        // old back-end must not survive that failure.
        m_bed.Store().refuseObjects = true;
        QVERIFY(!m_connection->Reconnect());
        QCOMPARE(int(m_connection->Kind()), 0);
        QVERIFY(!m_connection->BackEnd());
    }

    void loginThatRaisesOffersReconnectAndLogsOnAgain()
    {
        m_bed.Store().users.insert(QStringLiteral("ANNA"), QStringLiteral("hemligt"));
        m_connection->SetLogin(QStringLiteral("ANNA"), QStringLiteral("hemligt"));
        m_connection->Connect(3);
        // The hook sits on the current double only. Answering yes makes the creator build a new
        // double without it, so the repeated logon succeeds and question 2207 is asked once.
        m_backEnd->onLogin = [] { throw EOleException(QStringLiteral("Link lost")); };
        m_bed.messages->answer = TZOLAnswer::Yes;
        QVERIFY(m_connection->EnsureLoggedIn());
        QCOMPARE(m_bed.messages->asked, QList<int>{2207});

        // m_backEnd now names the double made by the reconnect, so the hook has to be set again.
        // With the answer no, the exception must not escape; the caller just gets false.
        m_backEnd->onLogin = [] { throw EOleException(QStringLiteral("Link lost")); };
        m_bed.messages->answer = TZOLAnswer::No;
        QVERIFY(!m_connection->EnsureLoggedIn());
    }

    // The application connection hands the id over through the framework's connection.
    void applicationIdReachesTheBureauBackEnd()
    {
        int told = 0;
        struct IdBackEnd : vntest::VorakBackEndDouble
        {
            int* told;
            void SetApplicationId(int id) override { *told = id; }
        };
        // Replaces the creator for the bureau, so Connect builds this type. The creator from
        // init() does not run and m_backEnd stays null in this test.
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, [&told] {
            auto backEnd = std::make_unique<IdBackEnd>();
            backEnd->told = &told;
            return backEnd;
        });
        m_connection->Connect(3);
        // The id is set through the base class reference, to prove that a caller who knows only
        // TVorakConnectionBase still reaches the back-end.
        TVorakConnectionBase& framework = *m_connection;
        framework.SetApplicationId(41);
        QCOMPARE(told, 41);
        QCOMPARE(m_connection->ApplicationId(), 41);
    }

    void addClientGivesANullIdANewOne()
    {
        m_connection->Connect(3);
        TtiCorporation client;
        client.CustomerNumber = QStringLiteral("1001");
        QVERIFY(m_connection->AddClient(client, QString()));
        QVERIFY(!client.ClientId.isNull());
        QVERIFY(client.IsCustomer);
        // The back-end must have received the same id that the caller's object now carries, so the
        // new id can't be made for one side alone.
        QCOMPARE(m_backEnd->added, QStringList{client.ClientId.toString(QUuid::WithBraces)});
    }

    void createClientForSsnPicksTheClassFromTheNumber()
    {
        // The locale has to be set before the first number is judged, because the class is picked
        // by the number rules.
        SsnRules().SetLocale(1053);
        auto company = m_connection->CreateClientForSsn(QString(), kOrgNumber);
        QVERIFY(dynamic_cast<TtiCorporation*>(company.get()));
        QVERIFY(!company->ClientId.isNull());
        auto partnership = m_connection->CreateClientForSsn(QString(), QStringLiteral("912000-0006"));
        QVERIFY(dynamic_cast<TtiPartnership*>(partnership.get()));
        // An id passed in is kept, whereas the empty id used for the company gives a fresh one.
        auto person = m_connection->CreateClientForSsn(kFirstId, QStringLiteral("811218-9876"));
        QVERIFY(dynamic_cast<TtiNaturalPerson*>(person.get()));
        QCOMPARE(person->ClientId.toString(QUuid::WithBraces), kFirstId);
        // The type asked for is not necessarily the type stored: 60 ends up as 24.
        QCOMPARE(int(m_connection->CreateClientOfType(60)->PersonType), 24);
    }
};

VN_TEST_CLASS(TstVorakConnection);
#include "tst_VorakConnection.moc"
