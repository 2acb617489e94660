#pragma once

#include "platform/localrpc/LocalRpc.h"

#include <QByteArray>
#include <QHash>

#include <memory>

class QLocalSocket;

namespace vn::localrpc {

// An end of a link over a connected local socket whose peer was checked. Messages are a 4-byte
// length followed by the body; a body announced larger than kMaxMessageBytes, or one that cannot
// be read, drops the link (logged).
class SocketEndpoint : public Endpoint
{
public:
    explicit SocketEndpoint(std::unique_ptr<QLocalSocket> socket);
    ~SocketEndpoint() override;

    bool IsConnected() const override;
    Answer Send(const Request& request) override;

private:
    void ReadAvailable();
    bool TakeMessage(QByteArray& body);
    void Dispatch(const QByteArray& body);
    void Drop(const QString& reason);
    void Write(const QByteArray& body);

    std::unique_ptr<QLocalSocket> m_socket;
    QByteArray m_buffer;
    QHash<quint32, Answer> m_answers;
    quint32 m_nextId = 1;
    bool m_dropped = false;
};

} // namespace vn::localrpc
