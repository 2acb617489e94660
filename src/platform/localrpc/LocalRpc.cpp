/*
 * Builds requests, runs them through an endpoint's handler and makes the two kinds of link. Call
 * and FireEvent fill a Request and pass it to the virtual Send; on the receiving end Handle gives
 * it to the installed handler. Connect yields a socket endpoint after checking who owns the
 * server, while MakeInProcessPair joins two endpoints that call each other directly.
 */
#include "platform/localrpc/LocalRpc.h"

#include "platform/InstanceChannel.h"
#include "platform/Log.h"
#include "platform/PeerCredentials.h"
#include "platform/localrpc/LocalRpcSocket.h"

#include <QLocalSocket>

namespace vn::localrpc {

namespace {

// One end of an in-process pair; requests go straight to the other end's handler.
class InProcessEndpoint : public Endpoint
{
public:
    // Not owned. Both ends must be joined to each other, since the destructor clears the pointer
    // held by the other end.
    void Join(InProcessEndpoint* other) { m_other = other; }
    bool IsConnected() const override { return m_other != nullptr; }
    Answer Send(const Request& request) override
    {
        if (!m_other)
            return Answer::Failed(QStringLiteral("The link is closed"));
        return m_other->Handle(request);
    }
    ~InProcessEndpoint() override
    {
        if (m_other) {
            // Cleared before the signal, so a slot already sees the survivor as not connected, and
            // the survivor's own destructor will not reach back into this object.
            m_other->m_other = nullptr;
            emit m_other->Disconnected();
        }
    }

private:
    InProcessEndpoint* m_other = nullptr;
};

} // namespace

Answer Endpoint::Call(const QString& interfaceName, const QString& operation, const QVariantList& arguments)
{
    Request request;
    request.kind = Request::Kind::Call;
    request.interfaceName = interfaceName;
    request.operation = operation;
    request.arguments = arguments;
    return Send(request);
}

Answer Endpoint::FireEvent(int dispatchId, const QVariantList& arguments)
{
    Request request;
    request.kind = Request::Kind::Event;
    request.dispatchId = dispatchId;
    request.arguments = arguments;
    return Send(request);
}

Answer Endpoint::Handle(const Request& request) const
{
    if (!m_handler)
        return Answer::Failed(QStringLiteral("No handler for the request"));
    // An exception derived from std::exception becomes a failed answer, so the requester gets its
    // text and it does not unwind through the code that read the request.
    try {
        return m_handler(request);
    } catch (const std::exception& error) {
        return Answer::Failed(QString::fromUtf8(error.what()));
    }
}

QString ServerPath(const QString& serverName)
{
    const QString folder = InstanceChannel::RuntimeFolder();
    return folder.isEmpty() || serverName.isEmpty() ? QString() : folder + u'/' + serverName;
}

std::unique_ptr<Endpoint> Connect(const QString& serverName, std::uint32_t expectedUid, int timeoutMs)
{
    const QString path = ServerPath(serverName);
    if (path.isEmpty())
        return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(timeoutMs)) {
        LogLine(QStringLiteral("No server answered at %1: %2").arg(path, socket->errorString()));
        return nullptr;
    }
    std::uint32_t peer = 0;
    // The owner is checked before an endpoint exists, so no request can reach another user's
    // server. An owner that cannot be read counts as a mismatch.
    if (!PeerUid(*socket, peer) || peer != expectedUid) {
        LogLine(QStringLiteral("Link to %1 not used: the server belongs to user %2").arg(path).arg(peer));
        socket->abort();
        return nullptr;
    }
    return std::make_unique<SocketEndpoint>(std::move(socket));
}

std::unique_ptr<Endpoint> Connect(const QString& serverName)
{
    return Connect(serverName, CurrentUserId());
}

std::pair<std::unique_ptr<Endpoint>, std::unique_ptr<Endpoint>> MakeInProcessPair()
{
    auto first = std::make_unique<InProcessEndpoint>();
    auto second = std::make_unique<InProcessEndpoint>();
    // The raw pointers stay valid after the moves below, because moving a unique_ptr leaves the
    // object where it is.
    first->Join(second.get());
    second->Join(first.get());
    return {std::move(first), std::move(second)};
}

} // namespace vn::localrpc

#include "moc_LocalRpc.cpp"
