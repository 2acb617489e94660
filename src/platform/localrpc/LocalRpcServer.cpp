/*
 * Accepts local socket clients and owns an endpoint for each one that passes the user check.
 * Listen opens the socket and stores the connection handler; AcceptConnections then runs on each
 * newConnection signal, first freeing dead endpoints and then taking in the waiting clients.
 */
#include "platform/localrpc/LocalRpcServer.h"

#include "platform/Log.h"
#include "platform/PeerCredentials.h"
#include "platform/localrpc/LocalRpcSocket.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>

namespace vn::localrpc {

Server::Server(std::uint32_t expectedUid) : m_uid(expectedUid) {}

Server::Server() : Server(CurrentUserId()) {}

Server::~Server()
{
    m_endpoints.clear();
    if (m_server)
        m_server->close();
}

bool Server::Listen(const QString& serverName, ConnectionHandler onConnection)
{
    const QString path = ServerPath(serverName);
    if (path.isEmpty()) {
        LogLine(QStringLiteral("No runtime folder for the local server %1").arg(serverName));
        return false;
    }
    // On Unix a leftover socket file would make listen fail because the address is in use.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    // Takes effect only if set before listen.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        LogLine(QStringLiteral("Local server %1 not opened: %2").arg(path, server->errorString()));
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &Server::AcceptConnections);
    m_server = std::move(server);
    m_onConnection = std::move(onConnection);
    return true;
}

bool Server::IsListening() const
{
    return m_server && m_server->isListening();
}

QString Server::FullServerName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

// The pointers are borrowed: an endpoint that disconnects is freed at the next AcceptConnections.
// Until then it is still stored, hence the filter.
std::vector<Endpoint*> Server::Endpoints() const
{
    std::vector<Endpoint*> endpoints;
    for (const auto& endpoint : m_endpoints) {
        if (endpoint->IsConnected())
            endpoints.push_back(endpoint.get());
    }
    return endpoints;
}

void Server::AcceptConnections()
{
    // Ends whose clients left are freed here, outside their own signal handlers.
    std::erase_if(m_endpoints, [](const auto& endpoint) { return !endpoint->IsConnected(); });
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QLocalSocket* pending = m_server->nextPendingConnection()) {
        std::unique_ptr<QLocalSocket> socket(pending);
        // The socket comes as a child of the QLocalServer; without this the server would delete it
        // while the unique_ptr still owns it.
        socket->setParent(nullptr);
        std::uint32_t uid = 0;
        if (!PeerUid(*socket, uid) || uid != m_uid) {
            LogLine(QStringLiteral("Local link from user %1 refused at %2").arg(uid).arg(FullServerName()));
            socket->abort();
            continue;
        }
        m_endpoints.push_back(std::make_unique<SocketEndpoint>(std::move(socket)));
        // The endpoint is stored first, and its address stays the same when the vector grows.
        // Bytes that came early are read through a queued call, so a request handler set here is
        // in place in time.
        if (m_onConnection)
            m_onConnection(*m_endpoints.back());
    }
}

} // namespace vn::localrpc

#include "moc_LocalRpcServer.cpp"
