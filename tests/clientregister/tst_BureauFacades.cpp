#include "System/Base/ZolSettings.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFacadeProxies.h"
#include "clientregister/BureauFacadeTalk.h"
#include "common/BureauServerDouble.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

#include <QTest>

namespace {

// The store uses keys of this form, interface name and member number, to script failures and to
// count calls. This one belongs to ClientExists, the next to IsRepositoryFile.
const QString kBasicExists = QStringLiteral("IBureauBasicFacade.4");
const QString kOperationRepository = QStringLiteral("IBureauOperationFacade.10");

// Picks the talk used in callProtocol. The two differ on an error text: the basic one raises it at
// once, the operation one repeats the call first.
enum class FacadeCall { Basic, Operation };

} // namespace

class TstBureauFacades : public QObject
{
    Q_OBJECT

    std::unique_ptr<vntest::BureauFacadeDouble> m_server;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    // An interface of which no object was made counts as 0.
    int Created(const QString& interfaceName) const { return m_server->store.objectsCreated.value(interfaceName); }

private slots:
    void init()
    {
        // Drops facades left from before, so the first call of a test has to create its objects
        // from the new double.
        BureauFacadeHandler().Reset();
        m_server = std::make_unique<vntest::BureauFacadeDouble>();
        m_server->store.persons = {{QStringLiteral("{C1}"), QStringLiteral("Alfa AB"), QStringLiteral("556677-8899")}};
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    void cleanup()
    {
        SetMessageHandler(nullptr);
        // The facades are released while the double that made them still exists; only then is the
        // double destroyed.
        BureauFacadeHandler().Reset();
        m_server.reset();
    }

    void callProtocol_data()
    {
        QTest::addColumn<FacadeCall>("facade");
        // The number of calls that fail with a lost link before one gets through. The error texts
        // in the next column are handed out one per call.
        QTest::addColumn<int>("oleFailures");
        QTest::addColumn<QStringList>("errorTexts");
        QTest::addColumn<bool>("expectResult");
        QTest::addColumn<QString>("expectRaised"); // "" none, "ole", or the error text
        QTest::addColumn<int>("expectWarnings");
        QTest::addColumn<int>("expectCalls");
        QTest::addColumn<int>("expectObjectSets");

        QTest::newRow("first call creates the facades") << FacadeCall::Basic << 0 << QStringList() << true << ""
                                                         << 0 << 1 << 1;
        // Two calls are the failed one and its repeat; two object sets are the first one and its
        // replacement.
        QTest::newRow("lost link: one warning, new facades, one repeat")
            << FacadeCall::Basic << 1 << QStringList() << true << "" << 1 << 2 << 2;
        // There is no third attempt and no second warning: the second failure goes straight to the
        // caller.
        QTest::newRow("lost link twice reaches the caller")
            << FacadeCall::Basic << 2 << QStringList() << false << "ole" << 1 << 2 << 2;
        QTest::newRow("basic error text raised at once")
            << FacadeCall::Basic << 0 << QStringList{"Klienten är låst"} << false << "Klienten är låst" << 0 << 1
            << 1;
        // The repeat runs on the same objects, since the link itself is intact; hence one object
        // set and no warning.
        QTest::newRow("operation error text: repeated once, then raised")
            << FacadeCall::Operation << 0 << QStringList{"Ingen åtkomst", "Ingen åtkomst"} << false
            << "Ingen åtkomst" << 0 << 2 << 1;
        QTest::newRow("operation error text once: the repeat answers")
            << FacadeCall::Operation << 0 << QStringList{"Ingen åtkomst"} << true << "" << 0 << 2 << 1;
        QTest::newRow("operation lost link: repeat on new facades")
            << FacadeCall::Operation << 1 << QStringList() << true << "" << 1 << 2 << 2;
    }
    void callProtocol()
    {
        QFETCH(FacadeCall, facade);
        QFETCH(int, oleFailures);
        QFETCH(QStringList, errorTexts);
        QFETCH(bool, expectResult);
        QFETCH(QString, expectRaised);
        QFETCH(int, expectWarnings);
        QFETCH(int, expectCalls);
        QFETCH(int, expectObjectSets);

        const QString key = facade == FacadeCall::Basic ? kBasicExists : kOperationRepository;
        // Failures are scripted under the same key by which the calls are counted below.
        m_server->store.failCalls[key] = oleFailures;
        m_server->store.errorsAfterCall[key] = errorTexts;
        // Stays false when the call raises, which is why the raising rows expect false.
        bool result = false;
        QString raised;
        try {
            result = facade == FacadeCall::Basic ? BasicFacadeTalk().ClientExists(QStringLiteral("{C1}"))
                                                 : OperationFacadeTalk().IsRepositoryFile(
                                                       QStringLiteral("/repository/a.kon"));
        } catch (const EOleException&) {
            // Reduced to a fixed word, so the rows need not know the text of a link failure.
            raised = QStringLiteral("ole");
        } catch (const Exception& e) {
            raised = e.Message();
        }
        QCOMPARE(raised, expectRaised);
        QCOMPARE(result, expectResult);
        // The list constructor makes expectWarnings copies of 10999, and 0 gives an empty list, so
        // one comparison checks both how many messages came and which.
        QCOMPARE(m_messages->Numbers(), QList<int>(expectWarnings, 10999));
        QCOMPARE(m_server->store.CallCount(key), expectCalls);
        // The three interfaces are created and replaced together, even though a row calls only one
        // of them.
        for (const QString& name : {kBureauBasicInterface, kBureauOperationInterface, kBureauOperationStatusInterface})
            QCOMPARE(Created(name), expectObjectSets);
    }

    void lostConnectionWarningNamesTheDatabaseAndTheServerText()
    {
        // One failure only, so the repeated call succeeds and the warning is all there is to look
        // at.
        m_server->store.failCalls[kBasicExists] = 1;
        BasicFacadeTalk().ClientExists(QStringLiteral("{C1}"));
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.first(),
                 QString::fromUtf8("10999 warning Programmet tappade anslutningen till Tolmå-databas och försöker "
                                   "återansluta.\n\nFelmeddelande:\nThe RPC server is unavailable"));
    }

    // New server objects know nothing of the user and program; the repeated call must not run
    // as nobody.
    void reconnectGivesTheNewObjectsUserAndApplicationIdBeforeTheRepeat()
    {
        m_server->store.users.insert(QStringLiteral("ANNA"), QStringLiteral("hemligt"));
        QVERIFY(BasicFacadeTalk().CheckUser(QStringLiteral("ANNA"), QStringLiteral("hemligt")));
        // The failed check must not displace the remembered user: after the reconnect below it is
        // still ANNA who is handed over.
        QVERIFY(!BasicFacadeTalk().CheckUser(QStringLiteral("BERIT"), QStringLiteral("fel")));
        BasicFacadeTalk().SetApplicationId(77);
        OperationFacadeTalk().SetApplicationId(77);
        // Clears what the setup above recorded, so both lists show only the reconnect and the
        // repeat.
        m_server->store.sessionLog.clear();
        m_server->store.calls.clear();
        m_server->store.failCalls[kOperationRepository] = 1;

        QVERIFY(OperationFacadeTalk().IsRepositoryFile(QStringLiteral("/repository/a.kon")));

        // The user goes to the operation facade only, the application id to both facades.
        QCOMPARE(m_server->store.sessionLog,
                 QStringList({"ANNA@IBureauOperationFacade", "77@IBureauBasicFacade", "77@IBureauOperationFacade"}));
        // Read in step with the session log: the failing call, member 17 for the user, 30 and 16
        // for the application id on the basic and operation facades, and last the repeat of the
        // first call.
        QCOMPARE(m_server->store.calls,
                 QStringList({kOperationRepository, "IBureauOperationFacade.17", "IBureauBasicFacade.30",
                              "IBureauOperationFacade.16", kOperationRepository}));
    }

    void operationIdIsMinusOneWithoutFacades()
    {
        m_server->store.noObjects = true;
        // With no facade to ask, the answer is -1 and nothing is raised.
        QCOMPARE(OperationFacadeTalk().GetOperationId(5, -25), -1);
        m_server->store.noObjects = false;
        // The same talk works as soon as objects can be had, so their absence was not remembered.
        QCOMPARE(OperationFacadeTalk().GetOperationId(5, -25), 475);
    }

    void facadeThatCannotBeCreatedRaisesTheConnectText()
    {
        // Refusing objects differs from the case above where there were none: here the caller gets
        // an exception.
        m_server->store.refuseObjects = true;
        QVERIFY_THROWS_EXCEPTION(Exception, BasicFacadeTalk().ClientExists(QStringLiteral("{C1}")));
        try {
            BureauFacadeHandler().Connect(true);
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QString::fromUtf8("Programmet kunde inte ansluta till Tolmå"));
        }
    }

    void listsKeepOnlyPersonSummaries()
    {
        // Carries the same number as the person added in init, so the search has to return two
        // entries, in the order they were stored.
        m_server->store.persons.push_back({QStringLiteral("{C2}"), QStringLiteral("Alfa Bygg AB"),
                                           QStringLiteral("556677-8899")});
        const auto found = BasicFacadeTalk().FindPersonsByNumber(QStringLiteral("556677-8899"));
        QCOMPARE(int(found.size()), 2);
        QCOMPARE(found[1].ClientId, QStringLiteral("{C2}"));
        QCOMPARE(found[1].DisplayName, QStringLiteral("Alfa Bygg AB"));
        int major = 0;
        int minor = 0;
        QVERIFY(BasicFacadeTalk().GetServerVersion(major, minor));
        QCOMPARE(std::pair(major, minor), std::pair(2015, 2));
    }

    // An object the server sends without a kind is no object: written again it is the same.
    void objectWithoutKindIsNone()
    {
        const QVariantMap fields{{QStringLiteral("ClientId"), QStringLiteral("K1")}};
        const TBureauObject read = BureauObjectFromWire(
            QVariantMap{{QStringLiteral("Kind"), QString()}, {QStringLiteral("Fields"), fields}});
        // The fields were filled when sent. Without a kind they are dropped too, so nothing half
        // read remains.
        QVERIFY(read.IsNull());
        QVERIFY(read.Fields.isEmpty());
        const TBureauObject person = BureauObjectFromWire(
            QVariantMap{{QStringLiteral("Kind"), BureauKind::Person}, {QStringLiteral("Fields"), fields}});
        // With a kind present, writing and reading back leaves the fields unchanged.
        QCOMPARE(BureauObjectFromWire(BureauObjectToWire(person)).Fields, fields);
    }

    void statusFacadeErrorReachesTheCallerUnrepeated()
    {
        // A single failure, which the basic and operation talks would hide behind a warning and a
        // repeat. The status talk does neither.
        m_server->store.failCalls[QStringLiteral("IBureauOperationStatusFacade.14")] = 1;
        QVERIFY_THROWS_EXCEPTION(EOleException, OperationStatusFacadeTalk().CanGoNextYear());
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(m_server->store.CallCount(QStringLiteral("IBureauOperationStatusFacade.14")), 1);
    }

    void withoutServerNameTheRealFactoryCannotConnect()
    {
        // With the double gone, Connect goes to the real factory, which has no socket name to
        // connect to.
        m_server.reset();
        QVERIFY(BureauServerSocketName().isEmpty());
        QVERIFY_THROWS_EXCEPTION(Exception, BureauFacadeHandler().Connect(false));
    }

    void standInServerAnswersThroughTheRealProxies()
    {
        // The double has to go first, or the calls below would be answered by it and not by the
        // real proxies.
        m_server.reset();
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // The process id in the name keeps test runs on the same machine from reaching each
        // other's server.
        const QString name = QStringLiteral("vantrel-bureau-test-%1").arg(QCoreApplication::applicationPid());
        TZOLSettings::GetInstance().WriteString(QStringLiteral("RoderuZodurido"), QStringLiteral("BureauServerName"),
                                                false, name);
        // Lives outside the server, so the second server object below sees the same users and
        // persons, and the session log covers both.
        vntest::BureauServerStore store;
        store.users.insert(QStringLiteral("ANNA"), QStringLiteral("hemligt"));
        store.persons = {{QStringLiteral("{C1}"), QStringLiteral("Alfa AB"), QStringLiteral("556677-8899")}};
        auto server = std::make_unique<vntest::BureauStandInServer>(store);
        QVERIFY(server->Listen(name));

        // Besides checking the password, this makes ANNA the user to be handed over when the link
        // is renewed.
        QVERIFY(BasicFacadeTalk().CheckUser(QStringLiteral("ANNA"), QStringLiteral("hemligt")));
        QCOMPARE(int(BasicFacadeTalk().FindPersonsByNumber(QStringLiteral("556677-8899")).size()), 1);

        // The server goes down and comes back: the next call finds its link dead, warns once and
        // goes on with new objects.
        server = std::make_unique<vntest::BureauStandInServer>(store);
        // The assignment above has destroyed the old server by now, so its name can be taken over
        // by the new one.
        QVERIFY(server->Listen(name));
        const auto found = BasicFacadeTalk().FindPersonsByNumber(QStringLiteral("556677-8899"));
        QCOMPARE(int(found.size()), 1);
        QCOMPARE(found[0].DisplayName, QStringLiteral("Alfa AB"));
        QCOMPARE(m_messages->Numbers(), QList<int>{10999});
        // One entry, made by the reconnect: no application id was set in this test, so only the
        // user is handed over, although the call that found the link dead was made on the basic
        // facade.
        QCOMPARE(store.sessionLog, QStringList{"ANNA@IBureauOperationFacade"});
        server.reset();
        TZOLSettings::FreeInstance();
    }
};

VN_TEST_CLASS(TstBureauFacades);
#include "tst_BureauFacades.moc"
