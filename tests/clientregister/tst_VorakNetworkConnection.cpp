/*
 * Runs TTiVorakNetworkConnection against doubles of its server, by two routes. In the first,
 * TkServerDouble hands out one shared TkServerState as each of the server's main objects. In the
 * second, the back-end talks over an in-process link and TkLinkServerEnd turns the named requests
 * into calls on such a state. The state keeps the records, the canned answers and a log of calls,
 * and the tests read it afterwards to see what reached the server. The server factory is static,
 * so each test sets it before Connect and cleanup() clears it.
 */
#include "clientregister/ClientXml.h"
#include "clientregister/TkTrulvekLink.h"
#include "clientregister/VorakNetworkConnection.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "platform/localrpc/LocalRpc.h"

#include <QDate>
#include <QSet>
#include <QTest>

namespace {

// The letter B matters. QUuid writes hex digits in lower case, while the persons map compares keys
// exactly, so a client whose id went through a QUuid is found only if the back-end sends the id in
// upper case.
const QString kTkClientId = QStringLiteral("{0B000000-0000-4000-8000-000000000001}");

// A record object of the server double: properties, lists and a customer.
class TkRecordDouble : public ITkRecord
{
public:
    // The names Offers() says yes to. Tests fill in interface names such as "ICorporation", while
    // a record made by CreateRecord() starts with just its creator class.
    QSet<QString> interfaces;
    QVariantMap properties;
    // Items() returns a copy of the list, but the entries are shared pointers, so changing a
    // returned item changes the stored record. An unknown list name gives an empty list.
    QMap<QString, std::vector<TTkRecordPtr>> lists;
    TTkRecordPtr customer;

    bool Offers(const QString& name) override { return interfaces.contains(name); }
    QVariant Get(const QString& property) override { return properties.value(property); }
    void Set(const QString& property, const QVariant& value) override { properties[property] = value; }
    std::vector<TTkRecordPtr> Items(const QString& list) override { return lists.value(list); }
    void AddItem(const QString& list, TTkRecordPtr item) override { lists[list].push_back(std::move(item)); }
    void RemoveItem(const QString& list, const TTkRecordPtr& item) override
    {
        // Compares pointers, so exactly this object is removed and a record with equal properties
        // would stay.
        std::erase(lists[list], item);
    }
    TTkRecordPtr Customer() override { return customer; }
    void SetCustomer(TTkRecordPtr value) override { customer = std::move(value); }
};

// The server's main objects and catalogue in one: it logs the calls that change something.
class TkServerState : public ITkTrulvek025, public ITkTrulvekTypes
{
public:
    int major = 2;
    int minor = 3;
    QStringList calls;
    QMap<QString, std::shared_ptr<TkRecordDouble>> persons;
    // The variants below stay invalid until a scenario fills them in.
    QVariant personType;
    QVariant numberAnswer;
    QVariant periodTypes;
    // What SavePerson() returns. The "refused save" scenario sets it to 1, and UpdateClient() must
    // then report false.
    int saveResult = 0;
    // With 1 the work item counts as existing, which is the situation the "work item" scenario
    // relies on.
    int stageExists = 1;

    void GetServerVersion(int& mj, int& mn) override { mj = major, mn = minor; }
    int CheckUser(const QString&, const QString&) override { return 0; }
    // The || binds tighter than the ?:, so the whole test picks the answer: 0 for a stored person
    // or "admin", 1 for an unknown id. Zero means found here.
    int LookupId(const QString& id) override { return persons.contains(id) || id == QLatin1String("admin") ? 0 : 1; }
    TTkRecordPtr GetPerson(const QString& id) override { return persons.value(id); }
    QVariant GetPersonType(const QString&) override { return personType; }
    QVariant FindByNumber(const QString&, int) override { return numberAnswer; }
    QString FindClientId(const QString&, const QString&) override { return QString(); }
    QString GetUserId(const QString&) override { return QStringLiteral("admin"); }
    int StorePerson(const TTkRecordPtr& person, const QString&) override
    {
        calls << QStringLiteral("store");
        // The cast is unchecked. It holds because the records handed out by this double's server
        // are TkRecordDouble objects. The key comes from the record's own ClientId property, so
        // that has to be set before storing.
        persons[person->Get(QStringLiteral("ClientId")).toString()] = std::static_pointer_cast<TkRecordDouble>(person);
        return 0;
    }
    int SavePerson(const TTkRecordPtr&) override
    {
        // Logged before the result is returned, so a refused save still shows up in the log.
        calls << QStringLiteral("save");
        return saveResult;
    }
    void UpdateRole(const QString&, const TTkRecordPtr& role) override
    {
        calls << QStringLiteral("role chairman %1").arg(role->Get(QStringLiteral("IsChairman")).toInt());
    }
    TTkRecordPtr GetRole(const QString&, const QString&) override { return nullptr; }
    int AddStage(int, int) override
    {
        calls << QStringLiteral("add stage");
        return 0;
    }
    int UpdateStageStatus(const QString&, const QString&, int, int, int, const QString& fileName, int, int,
                          const QString&) override
    {
        // The quotes make an empty file name visible in the log, as update stage ''.
        calls << QStringLiteral("update stage '%1'").arg(fileName);
        return 0;
    }
    int CreateStageStatus(const QString&, const QString&, int, int, int, const QString&, int, const QString&) override
    {
        calls << QStringLiteral("create stage");
        return 0;
    }
    int StageExists(const QString&, const QString&, int, int) override { return stageExists; }
    int GetStageStatus(const QString&, const QString&, int, int) override { return 0; }
    QString GetPeriodId(TDateTime, TDateTime) override { return QString(); }
    QString GetClientPeriodId(const QString&, int) override { return QString(); }
    QString GetPeriodText(const QString&) override { return QString(); }
    int RegisterCustomer(const QString&, const QString&, const QString&) override { return 0; }
    int CountClients(const QString&, const QString&, const QString&) override { return 0; }
    QString GetDeclarationPeriodId(const QString&, const QString&) override { return QString(); }
    bool HasDeclarationPeriod(const QString&, const QString&) override { return false; }
    bool CheckNumber(int) override { return true; }
    void NotifyChanged(int) override {}
    QString GetClientFolder(const QString&, const QString&, int, const QString&) override { return QString(); }
    bool HasDocumentFolders() override
    {
        // This query is logged although it changes nothing, so a test can tell whether the server
        // was asked or the back-end answered by itself.
        calls << QStringLiteral("folders");
        return true;
    }
    void SetClientFlag(int, const QString&, const QString&, int, int, int, int) override {}
    QVariant GetStageChecklist(const QString&, const QString&, int, int) override { return QVariant(); }
    QVariant GetPeriodStages(const QString&, const QString&, int) override { return QVariant(); }
    QString AddDocument(const QString&, const QString&, const QString&, const QString&) override { return QString(); }
    void UpdateDocument(const QString&, const QString&, const QString&, int, const QString&, const QString&) override {}
    int FileExists(const QString&, const QString&, const QString&) override { return 0; }
    void SetClientFlag25(int, const QString&, int, const QVariant&, int, int) override {}

    // The second, empty row stands at the high bound, which the reader leaves out. Two rows
    // therefore give one service, as the "services 1" outcome expects.
    QVariant GetServices() override { return QVariantList{QVariantList{-8, "Vantrol"}, QVariantList{}}; }
    QVariant GetStages(int) override { return QVariant(); }
    QVariant GetStatuses(int, int) override { return QVariant(); }
    QVariant GetAddressTypes() override { return QVariant(); }
    QVariant GetPhoneNumberTypes() override { return QVariant(); }
    QVariant GetPeriodTypes() override { return periodTypes; }
};

// Hands the same shared state to every caller, so objects the back-end holds stay valid after the
// server is gone, and the test can still inspect them.
class TkServerDouble : public ITkTrulvekServer
{
public:
    TkServerDouble(std::shared_ptr<TkServerState> state, bool checkerAnswer)
        : m_state(std::move(state)), m_checkerAnswer(checkerAnswer)
    {
    }
    std::unique_ptr<ITkConnectionChecker> CreateChecker() override
    {
        struct Checker : ITkConnectionChecker
        {
            bool answer;
            bool CanConnect() override { return answer; }
        };
        auto checker = std::make_unique<Checker>();
        // The answer is copied into the checker, so the checker does not depend on the server
        // staying alive.
        checker->answer = m_checkerAnswer;
        return checker;
    }
    std::shared_ptr<ITkTrulvek023> CreateMain() override { return m_state; }
    std::shared_ptr<ITkTrulvek024> CreateMain024() override { return m_state; }
    std::shared_ptr<ITkTrulvek025> CreateMain025() override { return m_state; }
    std::shared_ptr<ITkTrulvekTypes> CreateTypes() override { return m_state; }
    TTkRecordPtr CreateRecord(const QString& creatorClass) override
    {
        auto record = std::make_shared<TkRecordDouble>();
        record->interfaces << creatorClass;
        return record;
    }

private:
    std::shared_ptr<TkServerState> m_state;
    bool m_checkerAnswer;
};


// The far end of a link to the server: object handles over the double's state and records.
class TkLinkServerEnd
{
public:
    explicit TkLinkServerEnd(std::shared_ptr<TkServerState> state) : m_state(std::move(state)) {}
    // Each request as "interface.operation", in order of arrival, including those that are
    // refused.
    QStringList calls;

    vn::localrpc::Answer Handle(const vn::localrpc::Request& request)
    {
        vn::localrpc::Answer answer;
        const QVariantList& args = request.arguments;
        // Logged ahead of every return, so the refused request for CoTkTrulvek025 can be seen too.
        calls << request.interfaceName + u'.' + request.operation;
        if (request.interfaceName == QLatin1String("TkSrv020")) {
            // Acts as a server without the newest main object. The back-end has to carry on with
            // CoTkTrulvek024 instead of failing to connect.
            if (request.operation == QLatin1String("CoTkTrulvek025"))
                return vn::localrpc::Answer::Failed(QStringLiteral("Class not registered"));
            static const QStringList objects{"CoTkTrulvek023", "CoTkTrulvek024", "CoTkTrulvekTypes",
                                             "CoVorakConnectionChecker"};
            // The main objects and the checker share handle 1, and any other class name makes a
            // new record. The first record also gets number 1, but the two don't clash: the
            // interface name chooses the branch, and only record requests look a handle up in
            // m_records.
            answer.result = objects.contains(request.operation) ? 1 : Keep(std::make_shared<TkRecordDouble>());
            return answer;
        }
        if (request.interfaceName == QLatin1String("ITkRecord")) {
            // The first argument is the object's handle. It must be one that Keep() gave out for a
            // real record, because the pointer is used without a null check.
            const TTkRecordPtr record = m_records.value(args.value(0).toInt());
            // Operations not listed here get the default answer and change nothing. Lists are
            // reported as empty and the customer as handle 0, so this end can check plain
            // properties but not roles or customers.
            if (request.operation == QLatin1String("Get"))
                answer.result = record->Get(args.value(1).toString());
            else if (request.operation == QLatin1String("Set"))
                record->Set(args.value(1).toString(), args.value(2));
            else if (request.operation == QLatin1String("Items"))
                answer.result = QVariantList{};
            else if (request.operation == QLatin1String("Customer"))
                answer.result = 0;
            return answer;
        }
        if (request.operation == QLatin1String("GetServerVersion")) {
            // The version travels back as out arguments. The list repeats the whole argument row,
            // handle first, so server 2.3 answers with {handle, 2, 3} and the back-end reads
            // positions 1 and 2.
            answer.arguments = {args.value(0), m_state->major, m_state->minor};
        } else if (request.operation == QLatin1String("GetServices")) {
            answer.result = m_state->GetServices();
        } else if (request.operation == QLatin1String("CanConnect")) {
            answer.result = 1;
        } else if (request.operation == QLatin1String("LookupId")) {
            answer.result = m_state->LookupId(args.value(1).toString());
        } else if (request.operation == QLatin1String("GetPerson")) {
            // Each call gives out a new handle, but to the same shared record, so a later Set
            // through that handle changes the person held in the state.
            answer.result = Keep(m_state->persons.value(args.value(1).toString()));
        } else if (request.operation == QLatin1String("SavePerson")) {
            answer.result = m_state->SavePerson(m_records.value(args.value(1).toInt()));
        }
        // An operation not handled above is answered with an empty result rather than a failure.
        return answer;
    }

private:
    // Counts up before storing, so handles start at 1 and 0 stays free to mean no object, as in
    // the Customer answer.
    int Keep(TTkRecordPtr record)
    {
        m_records[++m_next] = std::move(record);
        return m_next;
    }
    std::shared_ptr<TkServerState> m_state;
    QMap<int, TTkRecordPtr> m_records;
    int m_next = 0;
};

TDateTime TkDate(int y, int m, int d)
{
    return vn::FromQDate(QDate(y, m, d));
}

} // namespace

class TstVorakNetworkConnection : public QObject
{
    Q_OBJECT

    std::shared_ptr<vntest::RecordingMessages> m_messages;

private slots:
    void init()
    {
        m_messages = std::make_shared<vntest::RecordingMessages>();
        // The handler is global. It is set before the test makes its back-end, so that messages
        // shown while connecting are recorded as well.
        SetMessageHandler(m_messages);
    }
    void cleanup()
    {
        SetMessageHandler(nullptr);
        // The factory captures the state or the link of the test that set it. Clearing it releases
        // those and keeps them from reaching the next test.
        TTiVorakNetworkConnection::SetServerFactory(nullptr);
    }

    void rowsLeaveOutTheHighBound()
    {
        const QVariant answer = QVariantList{QVariantList{1}, QVariantList{2}, QVariantList{3}};
        // By default the last row is taken for the high bound and dropped, so three rows give two;
        // passing true keeps all three. A value that isn't a list, such as 7, gives no rows
        // instead of an error.
        QCOMPARE(TkTrulvekRows(answer).size(), size_t(2));
        QCOMPARE(TkTrulvekRows(answer, true).size(), size_t(3));
        QVERIFY(TkTrulvekRows(QVariant(7)).empty());
        QVERIFY(TkTrulvekRows(QVariantList{}).empty());
    }

    // What the back-end does against a server double: the outcome text of each case.
    void serverCases_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("checker");
        QTest::addColumn<QString>("outcome");
        // The outcome is the back-end's answer followed by whatever was shown or logged, joined
        // with commas. Here Connect(2, 3) meets server 2.2, so it returns false and shows message
        // 2201, which ends in the required version.
        QTest::newRow("server 2.2, required 2.3") << "connect" << 2 << true << "false, 2201 2.3.0";
        // When the checker says no, the connect fails without a message, unlike the version check.
        QTest::newRow("checker answers no") << "connect" << 3 << false << "false";
        QTest::newRow("connected") << "connect" << 3 << true << "true, services 1";
        // Three hits are supplied, but the last one stands at the high bound, so "C AB" must not
        // appear.
        QTest::newRow("search, high bound 2") << "search" << 3 << true << "A AB, B AB";
        // The roles go in as -1 for R1 and 0 for R2. Server 2.3 must receive them turned over, as
        // 0 and -1, while the row for 2.4 expects them unchanged.
        QTest::newRow("role flags turned over for 2.3") << "roles" << 3 << true << "true, role chairman 0, role chairman -1, save";
        QTest::newRow("role flags kept for 2.4") << "roles" << 4 << true << "true, role chairman -1, role chairman 0, save";
        QTest::newRow("refused save") << "refused save" << 3 << true << "false, role chairman 0, role chairman -1, save";
        // Keys 2, 6 and 7 all carry the same period text, and the expected pick is 6, neither the
        // first nor the last of them.
        QTest::newRow("period type key") << "period type" << 3 << true << "6";
        // On 2.3 the outcome is a bare "false", with no "folders" in the log, so the server must
        // not even be asked. On 2.4 the call goes through.
        QTest::newRow("document folders of 2.3") << "folders" << 3 << true << "false";
        QTest::newRow("document folders of 2.4") << "folders" << 4 << true << "true, folders";
        // Nothing follows "false", so adding a client of type 10 is turned down before any logged
        // call reaches the server.
        QTest::newRow("add type 10") << "add type 10" << 3 << true << "false";
        QTest::newRow("existing work item, flag off") << "work item" << 3 << true << "2";
        QTest::newRow("type code -5") << "type code" << 3 << true << "8";
    }
    void serverCases()
    {
        QFETCH(QString, scenario);
        QFETCH(int, minor);
        QFETCH(bool, checker);
        QFETCH(QString, outcome);
        auto state = std::make_shared<TkServerState>();
        state->minor = minor;
        // The lambda holds its own reference to the state, so every server it makes works on the
        // object this test looks at.
        TTiVorakNetworkConnection::SetServerFactory(
            [state, checker] { return std::make_unique<TkServerDouble>(state, checker); });
        TTiVorakNetworkConnection backEnd;
        QStringList result;
        const bool connected = backEnd.Connect(2, 3);
        if (scenario == QLatin1String("connect")) {
            result << (connected ? "true" : "false");
            for (const QString& shown : m_messages->shown)
                result << shown.section(u' ', 0, 0) + u' ' + shown.section(u' ', -1);
            if (connected)
                result << QStringLiteral("services %1").arg(backEnd.AdministrationAreas().Services.Count());
        } else {
            // The remaining scenarios make sense only over a working connection, and connecting
            // must not have shown anything.
            QVERIFY(connected);
            QVERIFY(m_messages->shown.isEmpty());
        }
        auto person = std::make_shared<TkRecordDouble>();
        person->interfaces << QStringLiteral("IJuridical_Person") << QStringLiteral("ICorporation");
        // Added after Connect. The back-end sees it all the same, because the doubles share this
        // state and look the person up at each call.
        state->persons[kTkClientId] = person;
        if (scenario == QLatin1String("search")) {
            state->numberAnswer = QVariantList{QVariantList{"{1}", "A AB", "556"}, QVariantList{"{2}", "B AB", "556"},
                                               QVariantList{"{3}", "C AB", "556"}};
            TtiPersonLightList list;
            backEnd.FindClientsBySsn(QStringLiteral("556"), list);
            for (const auto& hit : list)
                result << hit->DisplayName;
        } else if (scenario == QLatin1String("roles") || scenario == QLatin1String("refused save")) {
            // The stored roles carry no flag of their own, just the RolePersonId by which the
            // client's roles R1 and R2 can be paired with them.
            auto stored = std::make_shared<TkRecordDouble>();
            stored->properties[QStringLiteral("RolePersonId")] = QStringLiteral("R1");
            auto other = std::make_shared<TkRecordDouble>();
            other->properties[QStringLiteral("RolePersonId")] = QStringLiteral("R2");
            person->lists[QStringLiteral("CompanyRoles")] = {stored, other};
            auto client = CreateClientOfType(4);
            client->ClientId = QUuid::fromString(kTkClientId);
            // An unchecked cast: it is right only as long as type 4 gives a class derived from
            // TtiJuridicalPerson.
            auto& company = static_cast<TtiJuridicalPerson&>(*client);
            company.CompanyRoles = std::make_unique<TTiCompanyRoles>();
            for (const auto& [id, chairman] : {std::pair{"R1", -1}, std::pair{"R2", 0}}) {
                TTiCompanyRole& role = company.CompanyRoles->Add();
                role.RolePersonId = QLatin1String(id);
                // The flag is -1 for true and 0 for false, so turning it over swaps -1 and 0
                // instead of changing the sign.
                role.IsChairman = chairman;
            }
            state->saveResult = scenario == QLatin1String("refused save") ? 1 : 0;
            result << (backEnd.UpdateClient(*client, QString()) ? "true" : "false");
            // The log is filtered twice, role updates first and saves after, so the outcome does
            // not prove in which order roles and save reached the server.
            result << state->calls.filter(QStringLiteral("role")) << state->calls.filter(QStringLiteral("save"));
        } else if (scenario == QLatin1String("period type")) {
            state->periodTypes = QVariantList{QVariantList{2, "0501-0430"}, QVariantList{6, "0501-0430"},
                                              QVariantList{7, "0501-0430"}};
            // The dates have to be reduced to month and day to match: 1 May 2019 to 30 April 2020
            // becomes "0501-0430", whatever the years.
            result << QString::number(backEnd.GetPeriodTypeId(TkDate(2019, 5, 1), TkDate(2020, 4, 30)));
        } else if (scenario == QLatin1String("folders")) {
            // The log is read after the call, since << evaluates its left side first in current
            // C++. An empty log adds nothing to the outcome.
            result << (backEnd.HasDocumentFolders() ? "true" : "false") << state->calls;
        } else if (scenario == QLatin1String("add type 10")) {
            auto client = CreateClientOfType(10);
            result << (backEnd.AddClient(*client, QString()) ? "true" : "false") << state->calls;
        } else if (scenario == QLatin1String("work item")) {
            // The work item exists and the flag near the end is false, so the answer is 2 and the
            // log stays empty: the item is neither updated nor created.
            result << QString::number(backEnd.SetStageStatus(QStringLiteral("P"), kTkClientId, -8, -25, -1, QString(),
                                                             QString(), 0, 0, QString(), false, QString()))
                   << state->calls;
        } else if (scenario == QLatin1String("type code")) {
            // The server's answer is a table of one row and one column. Its code -5 has to become
            // person type 8.
            state->personType = QVariantList{QVariantList{-5}};
            result << QString::number(backEnd.GetClient(QUuid::fromString(kTkClientId))->PersonType);
        }
        QCOMPARE(result.join(QStringLiteral(", ")), outcome);
    }

    // Over a link the back-end reads the version from out arguments, does without the object the
    // server cannot make, and changes the person's properties on the server.
    void aClientIsUpdatedOverTheLink()
    {
        auto state = std::make_shared<TkServerState>();
        auto person = std::make_shared<TkRecordDouble>();
        person->interfaces << QStringLiteral("IJuridical_Person");
        person->properties[QStringLiteral("Name")] = QStringLiteral("Gammalt AB");
        state->persons[kTkClientId] = person;
        TkLinkServerEnd serverEnd(state);
        auto [near, far] = vn::localrpc::MakeInProcessPair();
        // The handler holds a reference to serverEnd, which is declared before the link ends and
        // therefore outlives them.
        far->SetHandler([&serverEnd](const vn::localrpc::Request& request) { return serverEnd.Handle(request); });
        // The unique pointer becomes a shared one so that the factory lambda can be copied and
        // each server it makes can use the same link.
        std::shared_ptr<vn::localrpc::Endpoint> link(std::move(near));
        TTiVorakNetworkConnection::SetServerFactory([link] { return MakeTkTrulvekLinkServer(link); });
        TTiVorakNetworkConnection backEnd;
        QVERIFY(backEnd.Connect(2, 3));
        QCOMPARE(backEnd.ServerMinor(), 3);
        QCOMPARE(backEnd.AdministrationAreas().Services.Count(), 1);
        // The object was asked for and refused, yet Connect returned true. The next check shows
        // the price: period stages come back as null on this connection.
        QVERIFY(serverEnd.calls.contains(QStringLiteral("TkSrv020.CoTkTrulvek025")));
        QVERIFY(!backEnd.GetPeriodStages(kTkClientId, QStringLiteral("P"), -8));

        auto client = CreateClientOfType(4);
        client->ClientId = QUuid::fromString(kTkClientId);
        client->Name = QStringLiteral("Nytt AB");
        QVERIFY(backEnd.UpdateClient(*client, QString()));
        // The test still holds the original record, so the new name proves that the change
        // travelled through a handle to the stored person and not into a copy.
        QCOMPARE(person->properties.value(QStringLiteral("Name")).toString(), QStringLiteral("Nytt AB"));
        QCOMPARE(state->calls, QStringList{QStringLiteral("save")});
        // The save goes through the 024 interface, the newest one this server can supply.
        QVERIFY(serverEnd.calls.contains(QStringLiteral("ITkTrulvek024.SavePerson")));
    }
};

VN_TEST_CLASS(TstVorakNetworkConnection);
#include "tst_VorakNetworkConnection.moc"
