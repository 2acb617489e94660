#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>

class QTcpServer;

namespace vntest {

// One scripted answer of the loopback server.
struct LoopbackAnswer
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Closes the connection after this many bytes of the body (the declared length stays the
    // body's); -1 sends it whole.
    int cutAfter = -1;
    // Sends the headers and the bytes up to cutAfter (or none), then nothing more.
    bool stall = false;
    // Sends the body one byte every this many milliseconds (a server that never stalls long
    // enough to be given up, yet never ends); 0 sends it at once.
    int dripMs = 0;
    // Declares no length: the body ends when the connection closes.
    bool undeclaredLength = false;
};

struct LoopbackRequest
{
    QByteArray method;
    // As sent: a path, or a whole address when the server stands in for a proxy.
    QByteArray target;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    // The body, as long as Content-Length said.
    QByteArray body;
};

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port, answering from a script and recording
// what it was asked. It runs on a thread of its own, so a blocking client on the test's thread can
// talk to it. It also stands in for a proxy: a request for a whole address is answered by the
// script of its path. With a certificate and key it speaks HTTPS only.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(const QString& certificateFile = QString(), const QString& keyFile = QString());
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path ("https" with a certificate).
    QString Url(const QString& path) const;
    // The answer to requests for the path; other paths get 404.
    void Script(const QByteArray& path, const LoopbackAnswer& answer);
    QList<LoopbackRequest> Requests() const;

    // The stand-in's end of one connection: the answer for a parsed request.
    LoopbackAnswer AnswerFor(const LoopbackRequest& request);

private:
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    bool m_tls = false;
    mutable QMutex m_mutex;
    QHash<QByteArray, LoopbackAnswer> m_script;
    QList<LoopbackRequest> m_requests;
};

// A port on 127.0.0.1 where nothing listens.
quint16 RefusedLoopbackPort();

} // namespace vntest
