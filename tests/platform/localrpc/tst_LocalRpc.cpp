/*
 * Checks the local RPC link: calls, answers and events between two ends, timeouts, the user check
 * on both sides and the dropping of damaged messages. ServerThread runs the server on a thread of
 * its own, so a client's blocking call on the test thread can be answered. Its counters are how
 * the tests see whether a connection or a request got through to it. Well-formed traffic goes
 * through Connect and Call; bad frames are built by hand and written to a raw socket. The servers
 * share one name, so a test keeps only one alive at a time.
 */
#include "common/TestSupport.h"
#include "platform/Log.h"
#include "platform/PeerCredentials.h"
#include "platform/localrpc/LocalRpc.h"
#include "platform/localrpc/LocalRpcServer.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>

using namespace vn::localrpc;

namespace {

const QString kServerName = QStringLiteral("LocalRpcTest");

// A server on a thread of its own, as the other program would be: a request sent from the test's
// thread waits for it without running the test's event loop. Its handler answers "Echo" with the
// arguments joined, "Fail" with an error, "Slow" after 600 ms, and fires event 7 back at the
// caller on "Back".
class ServerThread
{
public:
    // Builds the server on m_thread by queueing the lambda to m_context, which lives there. The
    // blocking connection returns once Listen has finished, so m_listening is settled before a
    // test reads it and no client can come too early. Run from m_thread itself this would
    // deadlock.
    explicit ServerThread(std::uint32_t expectedUid = vn::CurrentUserId())
    {
        m_thread.start();
        QMetaObject::invokeMethod(
            m_context,
            [this, expectedUid] {
                m_server = new Server(expectedUid);
                // Runs on the server's thread for an accepted client. The handler holds the
                // endpoint by reference, so it must not be called after that endpoint is gone.
                m_listening = m_server->Listen(kServerName, [this](Endpoint& endpoint) {
                    ++connections;
                    endpoint.SetHandler([this, &endpoint](const Request& request) { return Reply(endpoint, request); });
                });
            },
            Qt::BlockingQueuedConnection);
    }
    // The order matters: the server is deleted on its own thread while that thread's event loop
    // still runs, then the loop is ended and waited for. The context goes last, once the thread it
    // belongs to has finished.
    ~ServerThread()
    {
        QMetaObject::invokeMethod(m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    bool Listening() const { return m_listening; }
    QString SocketPath() const
    {
        QString path;
        QMetaObject::invokeMethod(m_context, [&] { path = m_server->FullServerName(); }, Qt::BlockingQueuedConnection);
        return path;
    }

    // Counted on the server's thread and read on the test's, hence atomic.
    std::atomic<int> connections{0};
    std::atomic<int> requests{0};
    QVariantList backAnswer;

private:
    // Counts a request before acting on it, so a refused or slow one counts too. An operation not
    // named here gets an empty answer without error. "Echo" needs at least one argument, because
    // it overwrites arguments[0].
    Answer Reply(Endpoint& endpoint, const Request& request)
    {
        ++requests;
        Answer answer;
        if (request.operation == QLatin1String("Echo")) {
            QStringList parts;
            for (const QVariant& value : request.arguments)
                parts << value.toString();
            answer.result = request.interfaceName + u':' + parts.join(u',');
            answer.arguments = request.arguments;
            answer.arguments[0] = QStringLiteral("changed");
        } else if (request.operation == QLatin1String("Fail")) {
            answer.error = QStringLiteral("refused");
        } else if (request.operation == QLatin1String("Slow")) {
            QThread::msleep(600);
        } else if (request.operation == QLatin1String("Back")) {
            // The caller is still waiting in its own Call here, so its end has to serve this event
            // before it gets the answer it waits for.
            const Answer back = endpoint.FireEvent(7, {42});
            answer.result = back.result;
            answer.arguments = back.arguments;
        }
        return answer;
    }

    QThread m_thread;
    // Relies on m_thread being declared, and so constructed, before m_context.
    QObject* m_context = [this] {
        auto* context = new QObject;
        context->moveToThread(&m_thread);
        return context;
    }();
    Server* m_server = nullptr;
    bool m_listening = false;
};

QByteArray OversizedFrame()
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    // Announces one byte more than the cap but only 16 bytes follow, so the refusal has to come
    // from the length alone.
    out << quint32(kMaxMessageBytes + 1);
    return frame + QByteArray(16, 'x');
}

// A framed request "IApp"."Echo" whose argument list is written by `arguments` (count first).
QByteArray RequestFrame(const std::function<void(QDataStream&)>& arguments)
{
    // The body is written first because the frame starts with its size. That size does not include
    // its own 4 bytes.
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint8(1) << quint32(1) << QStringLiteral("IApp") << QStringLiteral("Echo") << qint32(0);
    arguments(out);
    QByteArray frame;
    QDataStream length(&frame, QIODevice::WriteOnly);
    length << quint32(body.size());
    return frame + body;
}

} // namespace

class TstLocalRpc : public QObject
{
    Q_OBJECT
private slots:
    // The in-process pair answers at once through the other end's handler, both ways.
    void inProcessPair()
    {
        auto [client, server] = MakeInProcessPair();
        server->SetHandler([](const Request& request) {
            Answer answer;
            answer.result = request.kind == Request::Kind::Call ? request.operation : QString::number(request.dispatchId);
            answer.arguments = request.arguments;
            answer.arguments.append(1);
            return answer;
        });
        const Answer call = client->Call(QStringLiteral("IFace"), QStringLiteral("Op"), {QStringLiteral("a")});
        QVERIFY(call.Ok());
        QCOMPARE(call.result.toString(), QStringLiteral("Op"));
        QCOMPARE(call.arguments, (QVariantList{QStringLiteral("a"), 1}));
        QVERIFY(!server->FireEvent(4).Ok()); // the client has no handler
        bool told = false;
        connect(client.get(), &Endpoint::Disconnected, this, [&] { told = true; });
        // Destroying one end must tell the other within this statement: told is checked next, with
        // no event loop in between.
        server.reset();
        QVERIFY(told);
        QVERIFY(!client->IsConnected());
        QVERIFY(!client->Call(QStringLiteral("IFace"), QStringLiteral("Op")).Ok());
    }

    // Calls carry interface, operation and arguments; answers carry result, changed arguments and
    // error text; the server may fire an event back while the call waits.
    void callsAndEventsOverTheSocket()
    {
        ServerThread server;
        QVERIFY(server.Listening());
        auto client = Connect(kServerName);
        QVERIFY(client);
        const Answer echo = client->Call(QStringLiteral("IApp"), QStringLiteral("Echo"), {QStringLiteral("x"), 5});
        QVERIFY(echo.Ok());
        QCOMPARE(echo.result.toString(), QStringLiteral("IApp:x,5"));
        QCOMPARE(echo.arguments, (QVariantList{QStringLiteral("changed"), 5}));
        const Answer failed = client->Call(QStringLiteral("IApp"), QStringLiteral("Fail"));
        QCOMPARE(failed.error, QStringLiteral("refused"));
        client->SetHandler([](const Request& request) {
            Answer answer;
            answer.result = request.dispatchId;
            // The event carries 42, so 43 in the final answer proves the way there and back.
            answer.arguments = {request.arguments.value(0).toInt() + 1};
            return answer;
        });
        const Answer back = client->Call(QStringLiteral("IApp"), QStringLiteral("Back"));
        QVERIFY(back.Ok());
        QCOMPARE(back.result.toInt(), 7);
        QCOMPARE(back.arguments, QVariantList{43});
    }

    void callWaitsAtMostItsTime()
    {
        ServerThread server;
        auto client = Connect(kServerName);
        QVERIFY(client);
        QCOMPARE(client->CallTimeout(), 10000);
        // 150 ms is well below the 600 ms that "Slow" takes. The server's destructor still waits
        // until that sleep is over.
        client->SetCallTimeout(150);
        const Answer late = client->Call(QStringLiteral("IApp"), QStringLiteral("Slow"));
        QVERIFY(!late.Ok());
    }

    // The socket is the user's alone; a client expecting another user sends nothing, and a server
    // expecting another user drops the client unheard.
    void strangersGetNothing()
    {
        {
            ServerThread server;
            const QFileInfo socket(server.SocketPath());
            QVERIFY(socket.exists());
            QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                             | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
            // Here it is the client that expects the wrong user. The server still accepts the link
            // and counts it, but must get no request over it.
            QVERIFY(!Connect(kServerName, vn::CurrentUserId() + 1, 2000));
            QTRY_COMPARE(server.connections.load(), 1);
            // Gives a request that should not have been sent time to arrive, or a count of 0 would
            // prove nothing.
            QTest::qWait(100);
            QCOMPARE(server.requests.load(), 0);
        }
        {
            ServerThread server(vn::CurrentUserId() + 1);
            auto client = Connect(kServerName);
            // Either outcome is allowed: the server may drop the link before or after Connect
            // returns. What counts is that no call succeeds.
            if (client) {
                client->SetCallTimeout(2000);
                QVERIFY(!client->Call(QStringLiteral("IApp"), QStringLiteral("Echo"), {1}).Ok());
            }
            QCOMPARE(server.connections.load(), 0);
            QCOMPARE(server.requests.load(), 0);
        }
    }

    // A message announced beyond the cap drops the link; the server goes on with others.
    void oversizedMessageDropsTheLink()
    {
        ServerThread server;
        QLocalSocket raw;
        raw.connectToServer(ServerPath(kServerName));
        QVERIFY(raw.waitForConnected(2000));
        raw.write(OversizedFrame());
        raw.flush();
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(server.requests.load(), 0);
        auto client = Connect(kServerName);
        QVERIFY(client);
        QVERIFY(client->Call(QStringLiteral("IApp"), QStringLiteral("Echo"), {1}).Ok());
    }

    // A message whose counts claim more than it holds, that nests without end or that carries
    // a type the link never sends drops the link before anything is built from it.
    void damagedMessageDropsTheLink_data()
    {
        QTest::addColumn<QByteArray>("frame");
        // 0xF0000000 is 4026531840 arguments, and not one follows.
        QTest::newRow("four billion arguments") << RequestFrame([](QDataStream& out) { out << quint32(0xF0000000u); });
        QTest::newRow("a list of four billion") << RequestFrame([](QDataStream& out) {
            out << quint32(1) << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xF0000000u);
        });
        // Sound apart from its depth: each level is a list of one element, and the innermost holds
        // the int 1. Reading it by plain recursion would need 100000 nested calls.
        QTest::newRow("lists nested 100000 deep") << RequestFrame([](QDataStream& out) {
            out << quint32(1);
            for (int i = 0; i < 100000; ++i)
                out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
            out << quint32(QMetaType::Int) << qint8(0) << qint32(1);
        });
        QTest::newRow("a picture") << RequestFrame([](QDataStream& out) {
            out << quint32(1) << quint32(QMetaType::QImage) << qint8(0) << quint32(0);
        });
        // A QString is stored with its length in bytes, 2 for each UTF-16 unit, so 3 cannot be
        // right even though 3 bytes do follow.
        QTest::newRow("a text of odd length") << RequestFrame([](QDataStream& out) {
            out << quint32(1) << quint32(QMetaType::QString) << qint8(0) << quint32(3) << quint8(0) << quint16(65);
        });
    }
    void damagedMessageDropsTheLink()
    {
        QFETCH(QByteArray, frame);
        ServerThread server;
        QLocalSocket raw;
        raw.connectToServer(ServerPath(kServerName));
        QVERIFY(raw.waitForConnected(2000));
        raw.write(frame);
        raw.flush();
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(server.requests.load(), 0);
        // What the program itself sends still goes through.
        auto client = Connect(kServerName);
        QVERIFY(client);
        // Nested maps, lists, a date and binary data come to the same server as the damaged frame,
        // so a check that is too strict shows up here.
        const QVariantMap map{{QStringLiteral("Kind"), QStringLiteral("Person")},
                              {QStringLiteral("Fields"), QVariantMap{{QStringLiteral("When"), QDateTime::currentDateTime()}}}};
        const Answer answer = client->Call(QStringLiteral("IApp"), QStringLiteral("Echo"),
                                           {1, QStringLiteral("to"), map, QVariantList{2.5, true, QByteArray("b")},
                                            QStringList{QStringLiteral("x")}, QDate(2026, 12, 15)});
        QVERIFY(answer.Ok());
        QCOMPARE(answer.arguments.size(), 6);
        // Argument 2 is compared, as "Echo" changes argument 0.
        QCOMPARE(answer.arguments[2].toMap(), map);
    }

    void noServerNoLink() { QVERIFY(!Connect(QStringLiteral("NobodyListens"))); }
};

VN_TEST_CLASS(TstLocalRpc);
#include "tst_LocalRpc.moc"
