#pragma once

#include "platform/localrpc/LocalRpc.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;

namespace vn::localrpc {

// Listens on a name in the user's runtime folder, open to the user only. A client whose process
// belongs to another user than `expectedUid` is dropped before a byte is read (logged); every
// other becomes an endpoint that the connection handler receives (and may give a handler).
class Server : public QObject
{
    Q_OBJECT
public:
    using ConnectionHandler = std::function<void(Endpoint& endpoint)>;

    explicit Server(std::uint32_t expectedUid);
    Server();
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts listening; a socket of that name left by a program that died is removed first.
    // False when listening failed (logged).
    bool Listen(const QString& serverName, ConnectionHandler onConnection);
    bool IsListening() const;
    // The socket file.
    QString FullServerName() const;
    // The endpoints of the clients still connected.
    std::vector<Endpoint*> Endpoints() const;

private:
    void AcceptConnections();

    std::uint32_t m_uid;
    std::unique_ptr<QLocalServer> m_server;
    ConnectionHandler m_onConnection;
    std::vector<std::unique_ptr<Endpoint>> m_endpoints;
};

} // namespace vn::localrpc
