/*
 * Carries requests and answers over a local socket as frames of a length and a body. Send writes a
 * request and loops, reading until the answer with its id is in m_answers. ReadAvailable collects
 * bytes, TakeMessage cuts out whole frames, and Dispatch either stores an answer or runs the
 * handler and writes its answer back. Since requests are served while Send waits, these methods
 * can nest, and a handler may even delete the endpoint.
 */
#include "platform/localrpc/LocalRpcSocket.h"

#include "platform/Log.h"
#include "platform/localrpc/LocalRpcWire.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPointer>

namespace vn::localrpc {

namespace {

constexpr int kLengthBytes = 4;
// Shares the first body byte with Request::Kind, so it must differ from Call (1) and Event (2).
constexpr quint8 kAnswerKind = 3;

// Both ends must use the same stream version, or the encoded variants could be read differently.
QDataStream& Prepared(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    return stream;
}

// The field order must match what Dispatch reads.
QByteArray RequestBody(quint32 id, const Request& request)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    Prepared(out) << quint8(request.kind) << id << request.interfaceName << request.operation
                  << qint32(request.dispatchId) << request.arguments;
    return body;
}

QByteArray AnswerBody(quint32 id, const Answer& answer)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    Prepared(out) << kAnswerKind << id << answer.result << answer.arguments << answer.error;
    return body;
}

} // namespace

SocketEndpoint::SocketEndpoint(std::unique_ptr<QLocalSocket> socket) : m_socket(std::move(socket))
{
    connect(m_socket.get(), &QLocalSocket::readyRead, this, &SocketEndpoint::ReadAvailable);
    // m_dropped is set before the signal, so slots see the link as closed.
    connect(m_socket.get(), &QLocalSocket::disconnected, this, [this] {
        m_dropped = true;
        emit Disconnected();
    });
    // Bytes that arrived before the connect above may bring no further readyRead. The call is
    // queued so that the creator can set a handler first.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &SocketEndpoint::ReadAvailable, Qt::QueuedConnection);
}

SocketEndpoint::~SocketEndpoint()
{
    // Cuts the signals first; otherwise abort would emit Disconnected from an object being
    // destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool SocketEndpoint::IsConnected() const
{
    return !m_dropped && m_socket->state() == QLocalSocket::ConnectedState;
}

void SocketEndpoint::Write(const QByteArray& body)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    // Four bytes, big-endian: a body of 300 bytes is announced as 00 00 01 2C.
    out << quint32(body.size());
    frame.append(body);
    m_socket->write(frame);
    m_socket->flush();
}

Answer SocketEndpoint::Send(const Request& request)
{
    if (!IsConnected())
        return Answer::Failed(QStringLiteral("The link is closed"));
    // Each end numbers its own requests. Equal ids from both ends do not clash, because the kind
    // byte separates answers from requests.
    const quint32 id = m_nextId++;
    Write(RequestBody(id, request));
    QElapsedTimer timer;
    timer.start();
    QPointer<SocketEndpoint> self(this);
    for (;;) {
        if (!self)
            return Answer::Failed(QStringLiteral("The link was closed while waiting"));
        // Looked up before the connection and the clock, so an answer that was already read still
        // counts when the link has closed or the time is up.
        if (m_answers.contains(id))
            return m_answers.take(id);
        const qint64 left = CallTimeout() - timer.elapsed();
        if (!IsConnected())
            return Answer::Failed(QStringLiteral("The link was closed while waiting"));
        if (left <= 0) {
            LogLine(QStringLiteral("No answer to %1.%2 within %3 ms")
                        .arg(request.interfaceName, request.kind == Request::Kind::Event
                                                        ? QString::number(request.dispatchId)
                                                        : request.operation)
                        .arg(CallTimeout()));
            return Answer::Failed(QStringLiteral("No answer in time"));
        }
        // Waits in slices of at most 100 ms: with 10000 ms allowed and 9950 gone, it waits 50.
        m_socket->waitForReadyRead(int(qMin<qint64>(left, 100)));
        // Needed because readyRead is not emitted again while its own slot is running, as when a
        // handler calls Send.
        ReadAvailable();
    }
}

void SocketEndpoint::ReadAvailable()
{
    if (m_dropped)
        return;
    m_buffer.append(m_socket->readAll());
    QByteArray body;
    QPointer<SocketEndpoint> self(this);
    // TakeMessage removes the frame before Dispatch runs, so a nested read goes on with the next
    // one. self is tested first because Dispatch may have destroyed this object.
    while (self && !m_dropped && TakeMessage(body))
        Dispatch(body);
}

bool SocketEndpoint::TakeMessage(QByteArray& body)
{
    if (m_buffer.size() < kLengthBytes)
        return false;
    quint32 size = 0;
    {
        QDataStream in(m_buffer.left(kLengthBytes));
        in >> size;
    }
    // Checked before waiting for the body, so a huge announced size never makes the buffer collect
    // that much. Exactly 4194304 bytes is still accepted.
    if (size > kMaxMessageBytes) {
        Drop(QStringLiteral("a message of %1 bytes").arg(size));
        return false;
    }
    // With 10 bytes buffered and a size of 8, 12 are needed, so the frame stays until more
    // arrives.
    if (m_buffer.size() < kLengthBytes + qsizetype(size))
        return false;
    body = m_buffer.mid(kLengthBytes, size);
    m_buffer.remove(0, kLengthBytes + size);
    return true;
}

void SocketEndpoint::Dispatch(const QByteArray& body)
{
    if (!WireBodyIsSound(body))
        return Drop(QStringLiteral("a damaged message"));
    QDataStream in(body);
    Prepared(in);
    quint8 kind = 0;
    quint32 id = 0;
    in >> kind >> id;
    if (kind == kAnswerKind) {
        Answer answer;
        in >> answer.result >> answer.arguments >> answer.error;
        if (in.status() != QDataStream::Ok || !in.atEnd())
            return Drop(QStringLiteral("a damaged answer"));
        // Stored by id, since the answer may belong to an outer Send while a nested one is
        // reading.
        m_answers.insert(id, answer);
        return;
    }
    Request request;
    qint32 dispatchId = 0;
    in >> request.interfaceName >> request.operation >> dispatchId >> request.arguments;
    if ((kind != quint8(Request::Kind::Call) && kind != quint8(Request::Kind::Event))
        || in.status() != QDataStream::Ok || !in.atEnd())
        return Drop(QStringLiteral("a damaged request"));
    request.kind = Request::Kind(kind);
    request.dispatchId = dispatchId;
    // The handler may delete this endpoint or close the link; in both cases no answer is written.
    QPointer<SocketEndpoint> self(this);
    const Answer answer = Handle(request);
    if (self && IsConnected())
        Write(AnswerBody(id, answer));
}

void SocketEndpoint::Drop(const QString& reason)
{
    LogLine(QStringLiteral("Local link dropped: %1").arg(reason));
    m_dropped = true;
    m_buffer.clear();
    // Disconnected first, so that abort does not trigger the socket's disconnected slot and emit
    // Disconnected twice. The emit comes last because a slot may delete this endpoint.
    m_socket->disconnect(this);
    m_socket->abort();
    emit Disconnected();
}

} // namespace vn::localrpc
