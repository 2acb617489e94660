/*
 * Runs the connection manager against a peer that plays the server, covering registration and
 * goodbye, the answers to the server's questions, the queueing of commands, and a server that is
 * missing, lost or too old. Where a server is wanted, the peer must be ready before Start is
 * called. Fire sends an event and returns its argument list with the manager's answers written
 * into it, so results are read by position. The callbacks given in Start read members of the test
 * class, which init resets before each test, and cleanup frees the manager afterwards.
 */
#include "common/AppConnectionPeer.h"
#include "common/TestSupport.h"
#include "System/Base/ApplicationEvents.h"
#include "System/Base/ZolSettings.h"
#include "clientregister/appconnection/ApplicationConnectionManager.h"
#include "framework/ClientRegisterConnection.h"
#include "framework/TvBasic.h"

#include <QCoreApplication>
#include <QTest>

using vntest::AppConnectionPeer;

namespace {

const QString kOwnId = QStringLiteral("TarveskVantrel");

int OwnPid()
{
    return int(QCoreApplication::applicationPid());
}

// Serves both questions and commands. The password also stands inside the ordinary Text value, so
// a trace that masked only the field of that name would still reveal it; executeCommand checks for
// this.
QVariantMap GotoParameters(const QString& filePath)
{
    return {{QStringLiteral("FilePath"), filePath},
            {QStringLiteral("ClientGuid"), QStringLiteral("{C1}")},
            {QStringLiteral("FiscalYear"), QStringLiteral("2021-01-01-2021-12-31")},
            {QStringLiteral("OperationPeriod"), QStringLiteral("2021-01-01-2021-12-31")},
            {QStringLiteral("AdminSignature"), QStringLiteral("ADMSIGN")},
            {QStringLiteral("AdminPassword"), QStringLiteral("topsecret")},
            {QStringLiteral("Text"), QStringLiteral("AdminPassword=topsecret")},
            {QStringLiteral("OperationTypeId"), 3},
            {QStringLiteral("ProcessStatus"), 1}};
}

// A command that only records the requests it runs.
class RecordingCommand : public TApplicationCommandBase
{
public:
    // Keeps a reference to the test's list, so that list must outlive the command. It is
    // registered for "Goto" only, which is why executeCommand sees "Other" refused.
    explicit RecordingCommand(QStringList& runs) : TApplicationCommandBase(kOwnId, QStringLiteral("Goto")), m_runs(runs) {}
    void Execute(TApplicationCommandInstance& command) override
    {
        TApplicationCommandBase::Execute(command);
        // Records the path and the operation type, "/data/g.vtr 3" for GotoParameters, which shows
        // that the values made their way from the map into the command record.
        m_runs << command.FilePath + u' ' + QString::number(command.OperationTypeId);
    }

private:
    QStringList& m_runs;
};

// The debug output while it lives.
struct DebugCapture
{
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture an object. Two captures alive at once would share this list.
    static inline QStringList lines;
    QtMessageHandler old;
    DebugCapture()
    {
        lines.clear();
        // Messages go to the list instead of the earlier handler, which is kept so that the
        // destructor can put it back.
        old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines << text; });
    }
    ~DebugCapture() { qInstallMessageHandler(old); }
};

// The numbered messages shown, as their numbers.
struct ShownMessages
{
    QList<int> numbers;
    ShownMessages()
    {
        TTvMessageHooks hooks;
        // The hook captures this object, so it must stay where it is until the destructor has
        // removed the hooks.
        hooks.ShowByTag = [this](const QString&, int number, const QStringList&, bool&, bool, const QString&, int) {
            numbers << number;
        };
        SetTvMessageHooks(hooks);
    }
    // Installs empty hooks, not those that were there before, so two of these objects should not
    // overlap.
    ~ShownMessages() { SetTvMessageHooks({}); }
};

} // namespace

class TstApplicationConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString()); }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }
    void init()
    {
        // Written again before each test because noServer replaces the name with its own.
        TZOLSettings::GetInstance().WriteString(TApplicationConnectionManager::kSettingsSection,
                                                TApplicationConnectionManager::kServerKey, false,
                                                AppConnectionPeer::kServerName);
        m_free = true;
        m_forOpenDocument = false;
        m_runs.clear();
    }
    // Runs also after tests that have already called Free, so a second Free must do no harm.
    void cleanup() { TApplicationConnectionManager::Free(); }

    // Connecting registers the program with its id, version, process id and state; the server's
    // questions about the process and the program are answered; the end says goodbye.
    void connectsAndAnswersTheServer()
    {
        AppConnectionPeer peer(QStringLiteral("2015.2"));
        QVERIFY(peer.WaitReady());
        TVorakConnectionBase clientRegister;
        Start(QStringLiteral("RUNNING"));
        QVERIFY(TApplicationConnectionManager::GetInstance().Connected());
        // 15 is the ApplicationId that the application table holds for TarveskVantrel.
        QCOMPARE(clientRegister.ApplicationId(), 15);
        // The call reaches the peer through the event loop, hence the retrying compare. The whole
        // list is compared, so connecting may make this one call and no other.
        QTRY_COMPARE(peer.Calls(), QStringList{QStringLiteral("ConnectApplication [\"TarveskVantrel\",\"0\",%1,\"RUNNING\"]").arg(OwnPid())});
        // The 0 sent in is overwritten with the process id.
        QCOMPARE(peer.Fire(5, {0}).value(0).toInt(), OwnPid());
        // The last argument is the answer. It is preset to the opposite of what is expected, here
        // and in the next line, so an event that nobody handled would show. The id matches in any
        // letter case, but the version "2021" is not this program's.
        QCOMPARE(peer.Fire(2, {QStringLiteral("tarveskvantrel"), QStringLiteral("0"), false}).value(2).toBool(), true);
        QCOMPARE(peer.Fire(2, {kOwnId, QStringLiteral("2021"), true}).value(2).toBool(), false);
        QCOMPARE(peer.Fire(3, {kOwnId, QStringLiteral("0"), false}).value(2).toBool(), false);
        // Free runs while the peer is still alive, otherwise the goodbye could not be seen.
        TApplicationConnectionManager::Free();
        QTRY_VERIFY(peer.Calls().contains(QStringLiteral("DisconnectApplication [\"TarveskVantrel\",\"0\",%1]").arg(OwnPid())));
    }

    // Without a server named, or with none answering, the program runs without the connection.
    void noServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("none named") << QString();
        QTest::newRow("none answering") << QStringLiteral("NobodyHere");
    }
    void noServer()
    {
        QFETCH(QString, server);
        TZOLSettings::GetInstance().WriteString(TApplicationConnectionManager::kSettingsSection,
                                                TApplicationConnectionManager::kServerKey, false, server);
        Start(QStringLiteral("RUNNING"));
        // Installed after Start, so the list holds only what the calls below show.
        ShownMessages shown;
        TApplicationConnectionManager& manager = TApplicationConnectionManager::GetInstance();
        QVERIFY(!manager.Connected());
        // With no connection ever made, the answer is false and message 4310 is shown once. A
        // connection that was made and then lost raises instead, as serverGoneAtTheEnd shows.
        QVERIFY(!manager.IsConnectionUsable(true));
        QCOMPARE(shown.numbers, QList<int>{4310});
        QVERIFY(manager.GetServerVersion().isEmpty());
    }

    // A server gone away: its questions can no longer come, and the end passes without a message.
    void serverGoneAtTheEnd()
    {
        {
            // The inner block ends the peer's life while the manager still believes itself
            // connected.
            AppConnectionPeer peer(QStringLiteral("2015.2"));
            QVERIFY(peer.WaitReady());
            Start(QStringLiteral("RUNNING"));
            QVERIFY(TApplicationConnectionManager::GetInstance().Connected());
        }
        ShownMessages shown;
        QVERIFY_THROWS_EXCEPTION(EApplicationConnection, TApplicationConnectionManager::GetInstance().IsConnectionUsable(true));
        TApplicationConnectionManager::Free();
        QCOMPARE(shown.numbers, QList<int>{});
    }

    void getInstanceBeforeInitialisation()
    {
        // Depends on cleanup having freed the manager of the test before.
        QVERIFY_THROWS_EXCEPTION(Exception, TApplicationConnectionManager::GetInstance());
    }

    // A server older than 2015.2 has every question answered not OK with ProcessStatus 4, and
    // the end shows message 4320.
    void olderServer()
    {
        AppConnectionPeer peer(QStringLiteral("2015.1"));
        QVERIFY(peer.WaitReady());
        Start(QStringLiteral("RUNNING"));
        // Own id, own version, no process named and a free program: a newer server gets OK for
        // this question, as the first rows of question_data show, so the server's version alone
        // causes the refusal.
        const QVariantList answer = Question(peer, kOwnId, QStringLiteral("0"), 0);
        QCOMPARE(answer.value(7).toBool(), false);
        QCOMPARE(answer.value(5).toInt(), 4);
        QCOMPARE(answer.value(6).toInt(), 1);
        ShownMessages shown;
        TApplicationConnectionManager::Free();
        QCOMPARE(shown.numbers, QList<int>{4320});
        // An older server is not told goodbye either.
        QVERIFY(!peer.Calls().join(u'\n').contains(QStringLiteral("DisconnectApplication")));
    }

    void question_data()
    {
        QTest::addColumn<QString>("applicationId");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("processId");
        QTest::addColumn<bool>("free");
        QTest::addColumn<bool>("forOpenDocument");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("processStatus");
        QTest::addColumn<int>("commandStatus");
        QTest::addColumn<int>("answeredProcessId");
        const int own = OwnPid();
        // Any number other than the own process id will do; no such process has to exist.
        const int other = own + 100000;
        // When the answer is OK, the own process id is filled in, even if the question named 0.
        QTest::newRow("id in other letter case, free") << "TARVESKVANTREL" << "0" << 0 << true << false << true << 2 << 1 << own;
        QTest::newRow("own process named") << kOwnId << "0" << own << true << false << true << 2 << 1 << own;
        // A refusal hands the process id back as it was asked. The command status tells which
        // check failed: 6 for the process, 7 for the application, 8 for the version.
        QTest::newRow("another process") << kOwnId << "0" << other << true << false << false << 0 << 6 << other;
        QTest::newRow("another application") << "TarveskHarvedål" << "0" << 0 << true << false << false << 0 << 7 << 0;
        QTest::newRow("another version") << kOwnId << "2021" << 0 << true << false << false << 0 << 8 << 0;
        // The program is not free, yet the command concerns the document it has open, so the
        // question is accepted, with other status values than for a free program.
        QTest::newRow("the open document") << kOwnId << "0" << 0 << false << true << true << 5 << 2 << own;
        // The command status 1 is the same as in the free rows, so it cannot be read without the
        // OK flag.
        QTest::newRow("busy with another") << kOwnId << "0" << 0 << false << false << false << 0 << 1 << 0;
    }
    void question()
    {
        QFETCH(QString, applicationId);
        QFETCH(QString, version);
        QFETCH(int, processId);
        QFETCH(bool, free);
        QFETCH(bool, forOpenDocument);
        // The callbacks read these members when the question arrives, so they must be set before
        // it is fired.
        m_free = free;
        m_forOpenDocument = forOpenDocument;
        AppConnectionPeer peer(QStringLiteral("2015.3"));
        QVERIFY(peer.WaitReady());
        Start(QStringLiteral("RUNNING"));
        const QVariantList answer = Question(peer, applicationId, version, processId);
        QTEST(answer.value(7).toBool(), "ok");
        QTEST(answer.value(5).toInt(), "processStatus");
        QTEST(answer.value(6).toInt(), "commandStatus");
        QTEST(answer.value(2).toInt(), "answeredProcessId");
        // The parameter map in slot 4 is updated as well: it went out with ProcessStatus 1 and
        // must come back with 5.
        if (forOpenDocument)
            QCOMPARE(answer.value(4).toMap().value(QStringLiteral("ProcessStatus")).toInt(), 5);
        // A question only asks; even an accepted one leaves nothing in the queue.
        QCOMPARE(TApplicationConnectionManager::GetInstance().Commands().QueuedCount(), 0);
    }

    // A command for this program is queued and runs at the next idle pass with the request's
    // values; the id must match exactly. The trace never shows the administrator's secrets.
    void executeCommand()
    {
        AppConnectionPeer peer(QStringLiteral("2015.2"));
        QVERIFY(peer.WaitReady());
        TVorakConnectionBase clientRegister;
        Start(QStringLiteral("RUNNING"));
        // Starts after the connection is made, so the trace covers the command events and what
        // follows from them.
        DebugCapture trace;
        const QVariantMap parameters = GotoParameters(QStringLiteral("/data/g.vtr"));
        QCOMPARE(peer.Fire(1, {QStringLiteral("tarveskvantrel"), QStringLiteral("0"), QStringLiteral("Goto"), parameters, false}).value(4).toBool(),
                 false);
        // Id and version fit, but no command is registered under this name.
        QCOMPARE(peer.Fire(1, {kOwnId, QStringLiteral("0"), QStringLiteral("Other"), parameters, false}).value(4).toBool(), false);
        // A command that arrives with its handled flag already set keeps the flag and is not
        // queued, as the count of 0 below confirms.
        QCOMPARE(peer.Fire(1, {kOwnId, QStringLiteral("0"), QStringLiteral("Goto"), parameters, true}).value(4).toBool(), true);
        TApplicationCommands& commands = TApplicationConnectionManager::GetInstance().Commands();
        QCOMPARE(commands.QueuedCount(), 0);
        QCOMPARE(peer.Fire(1, {kOwnId, QStringLiteral("0"), QStringLiteral("Goto"), parameters, false}).value(4).toBool(), true);
        QCOMPARE(commands.QueuedCount(), 1);
        // The event returns before the command has run; only the idle pass below takes it from the
        // queue.
        QVERIFY(m_runs.isEmpty());
        TApplicationEvents::NotifyIdle();
        QCOMPARE(m_runs, QStringList{QStringLiteral("/data/g.vtr 3")});
        QCOMPARE(commands.QueuedCount(), 0);
        // The client register object receives the real signature and password, so the masking
        // concerns the trace alone.
        QCOMPARE(clientRegister.AdminSignature(), QStringLiteral("ADMSIGN"));
        QCOMPARE(clientRegister.AdminPassword(), QStringLiteral("topsecret"));
        const QString traced = trace.lines.join(u'\n');
        QVERIFY(traced.contains(QStringLiteral("ExecuteCommandEvent begin ApplicationId:TarveskVantrel, Version:0, CommandStr:Goto")));
        QVERIFY(traced.contains(QStringLiteral("AdminSignature=***, AdminPassword=***")));
        QVERIFY(traced.contains(QStringLiteral("ExecuteCommandEvent end IsHandled:True")));
        QVERIFY(!traced.contains(QStringLiteral("topsecret")));
        QVERIFY(!traced.contains(QStringLiteral("ADMSIGN")));
    }

private:
    void Start(const QString& state)
    {
        // The lambdas capture this test object and are called long after Start returns. They stay
        // valid because cleanup frees the manager while the object still exists.
        InitApplicationConnection(
            kOwnId, state, QStringLiteral("0"), [this] { return m_free; },
            [this](const TApplicationCommandInstance&) { return m_forOpenDocument; },
            [this](TApplicationConnectionManager& manager) { manager.RegisterCommand(std::make_unique<RecordingCommand>(m_runs)); });
    }
    // Slots 5, 6 and 7 go out as 0, 0 and false and come back as process status, command status
    // and the OK flag. Slot 2 returns the process id and slot 4 the parameter map.
    static QVariantList Question(AppConnectionPeer& peer, const QString& applicationId, const QString& version, int processId)
    {
        return peer.Fire(4, {applicationId, version, processId, QStringLiteral("Goto"), GotoParameters(QStringLiteral("/data/g.vtr")), 0, 0, false});
    }

    bool m_free = true;
    bool m_forOpenDocument = false;
    // Filled by RecordingCommand through its reference; init empties it so that runs of an earlier
    // test do not count.
    QStringList m_runs;
};

VN_TEST_CLASS(TstApplicationConnection);
#include "tst_ApplicationConnection.moc"
