/*
 * Lets one process per user own a lock file and listen on a local socket, while later starts send
 * it a list of strings. Calls have an order: Listen fails until TakeRunningMark has succeeded. The
 * sender's HandOver connects, checks the peer's user, writes one length-prefixed frame and blocks
 * for a one-byte answer. On the listening side AcceptConnection checks the user, ReadFrom collects
 * the frame across signals, answers, and queues the handler on the event loop.
 */
#include "platform/InstanceChannel.h"

#include "platform/Log.h"
#include "platform/PeerCredentials.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace vn {

namespace {

const QString kServerName = QStringLiteral("TKDBAppDdeServerConv");
// The receiver's answer once it has the lines.
constexpr char kAck = 0x06;
constexpr int kLengthBytes = 4;
constexpr int kRetryPauseMs = 50;

// Puts a four-byte big-endian length before the serialized list. One line "a" gives a payload of
// 10 bytes (count 4, text length 4, UTF-16 text 2) and so a frame of 14; an empty list still has
// its 4-byte count, a frame of 8.
QByteArray Frame(const QStringList& lines)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        // Pinned here and in ReadLines, so that copies built with different Qt versions agree on
        // the encoding.
        out.setVersion(QDataStream::Qt_6_0);
        out << lines;
    }
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << quint32(payload.size());
    // Appended as raw bytes: streaming the array would put a second length before it.
    frame.append(payload);
    return frame;
}

// The lines of a complete payload; false when it is no list of texts and nothing else.
bool ReadLines(const QByteArray& payload, QStringList& lines)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    in >> lines;
    // The status catches a payload cut short, atEnd one with bytes left over.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

InstanceChannel::InstanceChannel(const QString& programName, std::uint32_t uid)
    : m_programName(programName), m_uid(uid)
{
}

InstanceChannel::~InstanceChannel()
{
    // Closed while m_mark is still held, so the socket is gone before another copy can take the
    // mark and listen at the same path.
    if (m_server)
        m_server->close();
}

std::uint32_t InstanceChannel::CurrentUid()
{
    return CurrentUserId();
}

QString InstanceChannel::RuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString InstanceChannel::MarkPath(const QString& programName)
{
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + programName.toUpper();
}

QString InstanceChannel::ServerPath(std::uint32_t uid)
{
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + kServerName + QString::number(uid);
}

bool InstanceChannel::TakeRunningMark()
{
    // A second lock object on the same path would fail against our own lock, so a repeated call
    // must answer here.
    if (HoldsRunningMark())
        return true;
    const QString path = MarkPath(m_programName);
    if (path.isEmpty()) {
        LogLine(QStringLiteral("No runtime folder for the running mark of %1").arg(m_programName));
        return false;
    }
    auto mark = std::make_unique<QLockFile>(path);
    // A mark is stale only when the copy that left it is gone, however long it has been held.
    mark->setStaleLockTime(0);
    if (!mark->tryLock(0))
        return false;
    m_mark = std::move(mark);
    return true;
}

bool InstanceChannel::HoldsRunningMark() const
{
    return m_mark && m_mark->isLocked();
}

bool InstanceChannel::RunningElsewhere(const QString& programName)
{
    const QString path = MarkPath(programName);
    if (path.isEmpty())
        return false;
    QLockFile mark(path);
    mark.setStaleLockTime(0);
    // Probes by taking the lock and giving it back at once; a mark left by a dead copy is
    // therefore cleared and counts as not running.
    if (mark.tryLock(0)) {
        mark.unlock();
        return false;
    }
    // Other errors, such as a folder that cannot be written, say nothing about a running copy and
    // answer false.
    return mark.error() == QLockFile::LockFailedError;
}

bool InstanceChannel::Listen(LinesHandler handler)
{
    if (!HoldsRunningMark())
        return false;
    const QString path = ServerPath(m_uid);
    // Holding the mark, no other copy of ours can own a socket of this name: it is a leftover.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    // Must precede listen, which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        LogLine(QStringLiteral("Hand-over channel %1 not opened: %2").arg(path, server->errorString()));
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &InstanceChannel::AcceptConnection);
    m_server = std::move(server);
    // Stored in time although listen has already succeeded: newConnection is delivered by the
    // event loop, after this returns.
    m_handler = std::move(handler);
    return true;
}

bool InstanceChannel::IsListening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::AcceptConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        std::uint32_t uid = 0;
        // Checked before any byte is read; a peer whose user cannot be found out is dropped like a
        // stranger.
        if (!PeerUid(*socket, uid) || uid != m_uid) {
            LogLine(QStringLiteral("Hand-over from user %1 refused").arg(uid));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        // Bytes that came before readyRead was connected raise no further signal, and the sender,
        // having sent everything, would wait in vain.
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
}

// Runs on each arrival of data and consumes nothing until the frame is complete. With a 10-byte
// payload and 9 bytes received it returns, and the next signal starts again from the same length.
void InstanceChannel::ReadFrom(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < kLengthBytes)
        return;
    quint32 size = 0;
    {
        // Peeked, not read, so that the length is still there for the next call.
        const QByteArray head = socket->peek(kLengthBytes);
        QDataStream in(head);
        in >> size;
    }
    QStringList lines;
    // Judged on the length alone, without waiting for the payload: 1048576 bytes pass, 1048577 do
    // not.
    if (size > kMaxHandOverBytes) {
        LogLine(QStringLiteral("Hand-over of %1 bytes refused").arg(size));
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kLengthBytes + qint64(size))
        return;
    socket->skip(kLengthBytes);
    if (!ReadLines(socket->read(size), lines)) {
        LogLine(QStringLiteral("Damaged hand-over dropped"));
        socket->abort();
        return;
    }
    socket->write(&kAck, 1);
    socket->flush();
    // Lets the answer go out before closing, where abort would discard it; the disconnected signal
    // then deletes the socket.
    socket->disconnectFromServer();
    // The sender is answered first: the handler may open a dialog and run a loop of its own.
    QPointer<InstanceChannel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, lines] {
            if (self && self->m_handler)
                self->m_handler(lines);
        },
        Qt::QueuedConnection);
}

// Blocks without needing an event loop, with one time limit shared by all steps. True means the
// other copy has decoded the lines, not that its handler has run.
bool InstanceChannel::HandOver(const QStringList& lines, int timeoutMs, std::uint32_t uid)
{
    const QString path = ServerPath(uid);
    if (path.isEmpty())
        return false;
    QElapsedTimer timer;
    timer.start();
    // Kept at zero or above because Qt's wait functions take -1 as no limit: 5200 ms into a limit
    // of 5000 gives 0, not -200.
    const auto remaining = [&] { return int(qMax<qint64>(0, timeoutMs - timer.elapsed())); };
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(remaining()))
            break;
        // The running copy may not listen yet while it starts.
        if (remaining() == 0) {
            LogLine(QStringLiteral("No running copy answered at %1: %2").arg(path, socket.errorString()));
            return false;
        }
        // Connecting to an absent socket fails at once, so without the pause this loop would spin.
        QThread::msleep(kRetryPauseMs);
    }
    std::uint32_t peer = 0;
    // Checked before writing, so the lines never reach another user's process.
    if (!PeerUid(socket, peer) || peer != uid) {
        LogLine(QStringLiteral("Hand-over not sent: %1 belongs to user %2").arg(path).arg(peer));
        return false;
    }
    socket.write(Frame(lines));
    // One wait may write just part of the frame. A failed wait is not reported here, as the
    // missing answer below makes the call fail.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(remaining())) {
    }
    // The bytes are counted first: an answer already buffered would not wake a new wait.
    while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(remaining())) {
    }
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kAck) {
        LogLine(QStringLiteral("The running copy did not take the hand-over"));
        return false;
    }
    return true;
}

} // namespace vn

#include "moc_InstanceChannel.cpp"
