#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace vn::localrpc {

// A request from one end of a link to the other: a call of an operation of a named interface, or
// an event by dispatch id. Both carry an argument list; arguments the receiver may change (out
// and var arguments) come back in the answer.
struct Request
{
    enum class Kind : quint8 { Call = 1, Event = 2 };
    Kind kind = Kind::Call;
    QString interfaceName;
    QString operation;
    int dispatchId = 0;
    QVariantList arguments;
};

// The answer to a request: the result, the argument list as the receiver left it, and an error
// text (empty when the request was carried out).
struct Answer
{
    QVariant result;
    QVariantList arguments;
    QString error;

    bool Ok() const { return error.isEmpty(); }
    static Answer Failed(const QString& text)
    {
        Answer answer;
        answer.error = text;
        return answer;
    }
};

// How long a request waits for its answer before it fails.
constexpr int kCallTimeoutMs = 10000;
// The most bytes one message may carry; a peer that announces more is dropped.
constexpr std::uint32_t kMaxMessageBytes = 4u << 20;

// One end of a link. Requests are answered by the handler; a request sent waits for its answer
// (while it waits, requests from the other end are still answered, so two ends calling each other
// do not lock).
class Endpoint : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<Answer(const Request& request)>;

    ~Endpoint() override = default;

    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    virtual bool IsConnected() const = 0;
    // Sends the request and waits for its answer; a failed answer when the link is gone, the
    // other end did not answer in time, or it could not carry the request out.
    virtual Answer Send(const Request& request) = 0;

    Answer Call(const QString& interfaceName, const QString& operation, const QVariantList& arguments = {});
    Answer FireEvent(int dispatchId, const QVariantList& arguments = {});

    int CallTimeout() const { return m_callTimeoutMs; }
    void SetCallTimeout(int milliseconds) { m_callTimeoutMs = milliseconds; }

signals:
    void Disconnected();

protected:
    // The handler's answer; a request without handler fails.
    Answer Handle(const Request& request) const;

private:
    Handler m_handler;
    int m_callTimeoutMs = kCallTimeoutMs;
};

// The path of a server name in the user's runtime folder; empty when there is none.
QString ServerPath(const QString& serverName);

// Connects to the server of that name. The server's process must belong to `expectedUid`: a
// server of another user gets nothing at all (logged). nullptr when no server answered in time.
std::unique_ptr<Endpoint> Connect(const QString& serverName, std::uint32_t expectedUid,
                                  int timeoutMs = kCallTimeoutMs);
std::unique_ptr<Endpoint> Connect(const QString& serverName);

// Two ends joined inside one process: a request sent on one is answered at once by the other's
// handler. The double of a socket link for the layers above.
std::pair<std::unique_ptr<Endpoint>, std::unique_ptr<Endpoint>> MakeInProcessPair();

} // namespace vn::localrpc
