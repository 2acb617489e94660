/*
 * Checks the HTTP client's download to a file, its post into memory, its status probe and the
 * removal of partial downloads, with a scripted loopback server as the other end. A test gives the
 * server an answer per path, makes its request, then compares the reported result with what is
 * left in the folder. Slots ending in _data fill a table, and Qt Test runs the slot of the same
 * name once per row. Servers and folders are locals of each run, so nothing carries over between
 * rows.
 */
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/http/Http.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using vntest::LoopbackAnswer;
using vntest::LoopbackHttpServer;

namespace {

// SelfSigned and TrustedTls start the server with the same certificate and differ only in whether
// the client gets that certificate as caFile. Refused keeps a server running but sends the request
// to a port that refuses it.
enum class HttpPeer { Plain, SelfSigned, TrustedTls, Refused };

// An empty location adds no header at all, which is how "/gone" becomes a 302 without Location.
LoopbackAnswer HttpAnswer(int status, const QByteArray& body, const QByteArray& location = QByteArray())
{
    LoopbackAnswer answer;
    answer.status = status;
    answer.body = body;
    if (!location.isEmpty())
        answer.headers.append({"Location", location});
    return answer;
}

} // namespace

class TstHttp : public QObject
{
    Q_OBJECT
private slots:
    // A failing row expects the earlier bytes in the target, a succeeding one the new bytes. The
    // status is that of the last answer whose head arrived, even if its body then failed, and 0
    // where no answer came, as with a refused port.
    void getToFile_data()
    {
        QTest::addColumn<int>("peer");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<long>("status");
        QTest::addColumn<QByteArray>("target");
        const QByteArray old = "the earlier file";
        QTest::newRow("200") << int(HttpPeer::Plain) << QByteArray("/file") << true << 200L << QByteArray("new file");
        QTest::newRow("302 to 200") << int(HttpPeer::Plain) << QByteArray("/moved") << true << 200L << QByteArray("new file");
        QTest::newRow("302 without Location") << int(HttpPeer::Plain) << QByteArray("/gone") << false << 302L << old;
        QTest::newRow("404 keeps the earlier file") << int(HttpPeer::Plain) << QByteArray("/missing") << false << 404L << old;
        QTest::newRow("refused port") << int(HttpPeer::Refused) << QByteArray("/file") << false << 0L << old;
        QTest::newRow("cut at 10 of 100 bytes") << int(HttpPeer::Plain) << QByteArray("/cut") << false << 200L << old;
        QTest::newRow("stall") << int(HttpPeer::Plain) << QByteArray("/stall") << false << 200L << old;
        // At 50 ms a byte the 100 bytes would take about 5000 ms. Each gap stays below the 300 ms
        // stall limit, so it is the 1000 ms deadline that must end the transfer.
        QTest::newRow("a byte at a time past the deadline") << int(HttpPeer::Plain) << QByteArray("/drip") << false << 200L
                                                            << old;
        QTest::newRow("declared length over the cap") << int(HttpPeer::Plain) << QByteArray("/large") << false << 200L
                                                      << old;
        QTest::newRow("undeclared length over the cap") << int(HttpPeer::Plain) << QByteArray("/large-undeclared")
                                                        << false << 200L << old;
        QTest::newRow("undeclared length within the cap") << int(HttpPeer::Plain) << QByteArray("/small-undeclared")
                                                          << true << 200L << QByteArray("new file");
        QTest::newRow("more than 5 redirects") << int(HttpPeer::Plain) << QByteArray("/loop") << false << 302L << old;
        QTest::newRow("redirect to another scheme") << int(HttpPeer::Plain) << QByteArray("/ftp") << false << 302L << old;
        // The handshake fails before an HTTP answer can arrive, hence status 0 rather than 200.
        QTest::newRow("self-signed https") << int(HttpPeer::SelfSigned) << QByteArray("/file") << false << 0L << old;
        QTest::newRow("https with its authority") << int(HttpPeer::TrustedTls) << QByteArray("/file") << true << 200L
                                                  << QByteArray("new file");
    }
    void getToFile()
    {
        QFETCH(int, peer);
        QFETCH(QByteArray, path);
        QFETCH(bool, ok);
        QFETCH(long, status);
        QFETCH(QByteArray, target);
        const QString certificate = vntest::FixturesDir() + QStringLiteral("/http/loopback.crt");
        const bool tls = peer == int(HttpPeer::SelfSigned) || peer == int(HttpPeer::TrustedTls);
        LoopbackHttpServer server(tls ? certificate : QString(),
                                  tls ? vntest::FixturesDir() + QStringLiteral("/http/loopback.key") : QString());
        server.Script("/file", HttpAnswer(200, "new file"));
        server.Script("/moved", HttpAnswer(302, "", "/file"));
        server.Script("/gone", HttpAnswer(302, "moved body"));
        server.Script("/loop", HttpAnswer(302, "", "/loop"));
        server.Script("/ftp", HttpAnswer(302, "", "ftp://127.0.0.1/file"));
        LoopbackAnswer cut = HttpAnswer(200, QByteArray(100, 'x'));
        cut.cutAfter = 10;
        server.Script("/cut", cut);
        // Copied from cut, so it also stops after 10 bytes; the two paths differ only in the stall
        // flag.
        LoopbackAnswer stall = cut;
        stall.stall = true;
        server.Script("/stall", stall);
        LoopbackAnswer drip = HttpAnswer(200, QByteArray(100, 'x'));
        drip.dripMs = 50;
        server.Script("/drip", drip);
        server.Script("/large", HttpAnswer(200, QByteArray(4096, 'x')));
        LoopbackAnswer undeclared = HttpAnswer(200, QByteArray(4096, 'x'));
        undeclared.undeclaredLength = true;
        server.Script("/large-undeclared", undeclared);
        // 8 bytes instead of 4096, still without a declared length: this shows that the missing
        // length alone is no reason to refuse an answer.
        undeclared.body = "new file";
        server.Script("/small-undeclared", undeclared);

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("spinfo"));
        // The target has to exist before the request, or a failing row could not show that it was
        // left as it was.
        QVERIFY(vntest::WriteFileBytes(file, "the earlier file"));
        vn::http::Options options;
        // The stall limit is shorter than the deadline so that "/stall" and "/drip" end for
        // different reasons: 300 ms of silence for the one, 1000 ms in total for the other.
        options.stallTimeoutMs = 300;
        options.connectTimeoutMs = 2000;
        options.deadlineMs = 1000;
        options.maxBytes = 1000;
        if (peer == int(HttpPeer::TrustedTls))
            options.caFile = certificate;
        const QString url = peer == int(HttpPeer::Refused)
                                ? QStringLiteral("http://127.0.0.1:%1/file").arg(vntest::RefusedLoopbackPort())
                                : server.Url(QString::fromLatin1(path));
        const vn::http::Result result = vn::http::GetToFile(url, file, options);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.status, status);
        QCOMPARE(result.error.isEmpty(), ok);
        QCOMPARE(vntest::FileBytes(file), target);
        // No partial file may stay beside the target, whether the download succeeded or not.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("spinfo")});
    }

    // Covers limits that end an answer after its 200 has arrived; the error then has to name the
    // limit, as the status gives no hint of it.
    void limitsNameThemselvesInTheError_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("deadline") << QByteArray("/drip") << "no whole answer within 1000 ms";
        QTest::newRow("size, declared") << QByteArray("/large") << "the answer is larger than 1000 bytes";
        QTest::newRow("size, counted") << QByteArray("/large-undeclared") << "the answer is larger than 1000 bytes";
    }
    void limitsNameThemselvesInTheError()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, reason);
        LoopbackHttpServer server;
        LoopbackAnswer drip = HttpAnswer(200, QByteArray(100, 'x'));
        drip.dripMs = 50;
        server.Script("/drip", drip);
        server.Script("/large", HttpAnswer(200, QByteArray(4096, 'x')));
        LoopbackAnswer undeclared = HttpAnswer(200, QByteArray(4096, 'x'));
        undeclared.undeclaredLength = true;
        server.Script("/large-undeclared", undeclared);
        vn::http::Options options;
        options.deadlineMs = 1000;
        options.maxBytes = 1000;
        const QString url = server.Url(QString::fromLatin1(path));
        // A call into memory keeps to the same limits as one into a file.
        const vn::http::PostResult posted = vn::http::Post(url, "request", {}, options);
        QVERIFY(!posted.answered);
        QVERIFY(posted.body.isEmpty());
        QCOMPARE(posted.error, url + QStringLiteral(": ") + reason);
        QTemporaryDir folder;
        QCOMPARE(vn::http::GetToFile(url, folder.filePath(QStringLiteral("file")), options).error,
                 url + QStringLiteral(": ") + reason);
    }

    void whatKilledDownloadsLeftIsRemoved()
    {
        QTemporaryDir folder;
        const QString kept = folder.filePath(QStringLiteral("spinfo"));
        // A partial download is named here after its target, followed by an id in braces and
        // kPartialSuffix.
        const QString partial = kept + QStringLiteral("{0F6C1F6B-3A54-4E0B-9C43-5C1B2A7C0D11}") + vn::http::kPartialSuffix;
        QVERIFY(vntest::WriteFileBytes(kept, "a finished file"));
        QVERIFY(vntest::WriteFileBytes(partial, "half a download"));
        // The call returns how many files it removed: 1 here, as "spinfo" lacks the suffix and
        // stays.
        QCOMPARE(vn::http::RemovePartialDownloads(folder.path()), 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("spinfo")});
    }

    void aDownloadIntoAMissingFolderFails()
    {
        LoopbackHttpServer server;
        server.Script("/file", HttpAnswer(200, "new file"));
        QTemporaryDir folder;
        const vn::http::Result result = vn::http::GetToFile(server.Url(QStringLiteral("/file")),
                                                            folder.filePath(QStringLiteral("none/spinfo")));
        QVERIFY(!result.ok);
        // The client has to find out that it cannot write before it contacts the server, so no
        // request is spent.
        QVERIFY(server.Requests().isEmpty());
    }

    void aCancelledTransferStops()
    {
        LoopbackHttpServer server;
        LoopbackAnswer stall = HttpAnswer(200, QByteArray(100, 'x'));
        stall.cutAfter = 10;
        stall.stall = true;
        server.Script("/stall", stall);
        QTemporaryDir folder;
        // The flag is already set when the transfer starts, so the test needs no second thread and
        // no timing. Options holds only its address, so the flag has to outlive the call.
        std::atomic_bool cancel = true;
        vn::http::Options options;
        options.cancel = &cancel;
        const vn::http::Result result = vn::http::GetToFile(server.Url(QStringLiteral("/stall")),
                                                            folder.filePath(QStringLiteral("spinfo")), options);
        QVERIFY(!result.ok);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void probeAnswersTheStatus_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<long>("status");
        QTest::newRow("200") << QByteArray("/file") << 200L;
        QTest::newRow("302 followed") << QByteArray("/moved") << 200L;
        QTest::newRow("404") << QByteArray("/missing") << 404L;
    }
    void probeAnswersTheStatus()
    {
        QFETCH(QByteArray, path);
        QFETCH(long, status);
        LoopbackHttpServer server;
        // A body of 1 << 20, that is 1048576 bytes, must make no difference to a probe, which
        // answers with the status alone.
        server.Script("/file", HttpAnswer(200, QByteArray(1 << 20, 'x')));
        server.Script("/moved", HttpAnswer(302, "", "/file"));
        QCOMPARE(vn::http::Probe(server.Url(QString::fromLatin1(path))), status);
    }
};

VN_TEST_CLASS(TstHttp);
#include "tst_Http.moc"
