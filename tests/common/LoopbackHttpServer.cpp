/*
 * Runs a scripted HTTP or HTTPS server for tests on a thread of its own. Each connection gathers
 * bytes until a whole request has arrived, asks the owner for the answer to its path, and writes
 * that answer whole, cut short, stalled or in drips. The script and the request list are shared
 * with the test's thread, so a mutex guards both. Once moved, the listener and its sockets are
 * used on the server's thread alone, so the constructor and destructor hand their work over and
 * wait for it.
 */
#include "common/LoopbackHttpServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace vntest {
namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// Parses a request head and its body; false while either is incomplete.
bool ParseLoopbackRequest(const QByteArray& received, LoopbackRequest& request)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without the header the value is empty and converts to 0, so the request is complete at the
    // blank line.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the CRLF pair that ends the head: with end at 50 and a length of 10, 64 bytes are
    // needed.
    if (received.size() < end + 4 + length)
        return false;
    request.body = received.mid(end + 4, length);
    return true;
}

QByteArray ResponseHead(const LoopbackAnswer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + ReasonPhrase(answer.status) + "\r\n";
    // The length is that of the full body even when cutAfter shortens it, so the client can tell
    // that bytes are missing.
    if (!answer.undeclaredLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

// One byte of the body at each tick of a timer that lives as long as the connection.
void DripLoopbackBody(QTcpSocket* socket, const LoopbackAnswer& answer)
{
    auto* timer = new QTimer(socket);
    // The handler's captures are const, so the count sits behind a pointer to be advanced between
    // ticks.
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = answer.body] {
        // The close takes a tick of its own: 3 bytes at 10 ms go out at 10, 20 and 30, and the
        // connection ends at 40.
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
        socket->flush();
    });
    timer->start(answer.dripMs);
}

void ServeLoopbackConnection(LoopbackHttpServer& owner, QTcpSocket* socket)
{
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&owner, socket, received] {
        received->append(socket->readAll());
        LoopbackRequest request;
        if (received->isEmpty() || !ParseLoopbackRequest(*received, request))
            return;
        // Otherwise later bytes on a connection kept open would make the same request parse and be
        // answered again.
        received->clear();
        const LoopbackAnswer answer = owner.AnswerFor(request);
        socket->write(ResponseHead(answer));
        // Dripping takes precedence: cutAfter and stall have no effect with it.
        if (answer.dripMs > 0) {
            DripLoopbackBody(socket, answer);
            return;
        }
        const qsizetype sent = answer.cutAfter < 0 ? answer.body.size() : answer.cutAfter;
        socket->write(answer.body.left(sent));
        if (answer.stall) {
            socket->flush();
            return;
        }
        socket->disconnectFromHost();
    });
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const QString& certificateFile, const QString& keyFile)
{
    m_tls = !certificateFile.isEmpty();
    if (m_tls) {
        auto* server = new QSslServer;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QFile certificate(certificateFile);
        QFile key(keyFile);
        if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
            configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        }
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer;
    }
    m_server->moveToThread(&m_thread);
    m_thread.start();
    // Blocking until this has run means the port is known when the constructor returns.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            // A TLS server offers a connection once its handshake is done.
            QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server, [this] {
                while (QTcpSocket* socket = m_server->nextPendingConnection())
                    ServeLoopbackConnection(*this, socket);
            });
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The sockets and the listener must end on the thread they belong to, while its event loop
    // still runs, so this comes before quit.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            // Stalled connections end with the server.
            for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
                socket->abort();
            delete m_server;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString LoopbackHttpServer::Url(const QString& path) const
{
    // The path goes in last, so percent escapes in it are not taken for place markers.
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port).arg(path);
}

void LoopbackHttpServer::Script(const QByteArray& path, const LoopbackAnswer& answer)
{
    QMutexLocker lock(&m_mutex);
    m_script.insert(path, answer);
}

QList<LoopbackRequest> LoopbackHttpServer::Requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

LoopbackAnswer LoopbackHttpServer::AnswerFor(const LoopbackRequest& request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    QByteArray path = request.target;
    // A whole address is cut down to its path without the query, while a plain target is looked up
    // as sent: "/a?x=1" needs a script under that very text.
    if (!path.startsWith('/'))
        path = QUrl::fromEncoded(path).path(QUrl::FullyEncoded).toLatin1();
    const auto it = m_script.constFind(path);
    if (it != m_script.constEnd())
        return *it;
    LoopbackAnswer missing;
    missing.status = 404;
    missing.body = "<html><body>Not found</body></html>";
    return missing;
}

quint16 RefusedLoopbackPort()
{
    // A port just given up by a listener is not reused at once.
    QTcpServer probe;
    // Port 0 lets the system pick a free one; it is read before closing, since a closed listener
    // reports 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace vntest
