#pragma once

#include "platform/soap/SoapTypes.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

// SOAP 1.1 calls over HTTP POST: a contract names its operations in a fixed order, a proxy binds
// a contract to an address through a transport and sends one request per call.

// A SOAP fault: the fault text is the message; the detail is kept as raw XML text, and when the
// detail's element is a fault type of the contract its members are read into `Fault`.
class ERemotableException : public Exception
{
public:
    using Exception::Exception;
    QString FaultCode;
    QString FaultActor;
    QString FaultDetail;
    std::shared_ptr<TRemotable> Fault;
};

// No answer from the server, or an answer that is no SOAP envelope: the message is the HTTP
// layer's text or the status line.
class ESOAPHTTPException : public Exception
{
public:
    using Exception::Exception;
    // The host or the proxy could not be resolved or connected to.
    bool Unreachable = false;
    long StatusCode = 0;
    // The limit that ran out before the whole answer came, in milliseconds; 0 when none did.
    int TimedOutAfterMs = 0;
    // Abandoned through the transport's cancel flag.
    bool Cancelled = false;
    // The answer grew past the transport's size limit (the limit, in bytes); 0 when it did not.
    qint64 AnswerLargerThanBytes = 0;
    // An answer came but is no SOAP answer (no envelope, an empty body, nested too deep).
    bool AnswerRefused = false;
};

// Document/literal wraps the parameters in an element named after the operation; RPC/encoded
// writes each parameter unqualified with its xsi:type.
enum class TSoapStyle { Rpc, Document };

struct TSoapParam
{
    QString name;
    TSoapKind kind = TSoapKind::Text;
    QString typeName;
    const TSoapType* type = nullptr;
};

struct TSoapOperation
{
    QString name;
    std::vector<TSoapParam> params;
    TSoapKind resultKind = TSoapKind::None;
    QString resultTypeName;
    const TSoapType* resultType = nullptr;
};

struct TSoapContract
{
    QString name;
    QString ns;
    QString encoding = QStringLiteral("utf-8");
    // With "%operationName%" standing for the operation; empty when the contract has none.
    QString defaultAction;
    // One text whose first character separates the entries, one per operation in order.
    QString actionList;
    TSoapStyle style = TSoapStyle::Rpc;
    std::vector<TSoapOperation> operations;
    // The message, collection, enumeration and fault types of the contract.
    std::shared_ptr<TSoapTypeLibrary> types;

    // Resolves the parameter and result types through `types` (after it was linked).
    void Link();
};

TSoapParam SoapParam(const QString& name, TSoapKind kind, const QString& typeName = QString());
TSoapOperation SoapOperation(const QString& name, std::vector<TSoapParam> params, TSoapKind resultKind = TSoapKind::None,
                             const QString& resultTypeName = QString());

// The SOAP action of the operation at the index: the default action with the operation's name put
// in, else the entry of the action list, else namespace + "#" + name.
QString SoapActionOf(const TSoapContract& contract, int operation);

// Where and how a proxy's requests go. The time-outs are those of the HTTP layer unless set.
class TSoapTransport
{
public:
    virtual ~TSoapTransport() = default;

    QString Endpoint;
    // Used only by proxies created from a service description.
    QString WsdlLocation;
    QString Service;
    QString Port;
    // "host:port"; empty goes direct (the environment's proxy variables are not used either).
    QString Proxy;
    QString ProxyUser;
    QString ProxyPassword;
    int ConnectTimeoutMs = 0;
    int SendTimeoutMs = 0;
    int ReceiveTimeoutMs = 0;
    // The largest answer taken and the time the whole call may last: an answer beyond either is
    // a failure, so no service can fill memory or hold the caller for good.
    qint64 MaxAnswerBytes = qint64(64) * 1024 * 1024;
    int DeadlineMs = 10 * 60 * 1000;
    // Certificate authorities in PEM; empty uses the system's.
    QString CaFile;
    // Set from another thread to abandon a call under way; borrowed, it must outlive the calls.
    const std::atomic_bool* Cancel = nullptr;

    struct Answer
    {
        long status = 0;
        QByteArray body;
    };
    // Sends the envelope; raises ESOAPHTTPException when no answer came.
    virtual Answer Post(const QByteArray& envelope, const QString& soapAction);
};

class TSoapProxy
{
public:
    TSoapProxy(std::shared_ptr<const TSoapContract> contract, std::shared_ptr<TSoapTransport> transport);

    const TSoapContract& Contract() const { return *m_contract; }
    TSoapTransport& Transport() const { return *m_transport; }

    // Sends the operation with its arguments in parameter order and answers the result (a value of
    // the operation's result kind; kind None for operations without one). Raises
    // ERemotableException for a fault, ESOAPHTTPException for a transport failure and
    // ESoapConversionError for an answer that does not read as the result's type.
    TSoapValue Invoke(int operation, std::vector<TSoapValue> arguments) const;

    // The request envelope, for the call and for tests.
    QByteArray Envelope(int operation, const std::vector<TSoapValue>& arguments) const;
    // Reads an answer envelope of the operation.
    TSoapValue ReadAnswer(int operation, const QByteArray& answer) const;

private:
    std::shared_ptr<const TSoapContract> m_contract;
    std::shared_ptr<TSoapTransport> m_transport;
};

// The endpoint chosen for a new proxy (steps of every creation function): an empty address takes
// the default; with `useWsdl` the address is the service description and service and port are set.
void SoapPrepareTransport(TSoapTransport& transport, bool useWsdl, const QString& address,
                          const QString& defaultWsdl, const QString& defaultEndpoint, const QString& service,
                          const QString& port);
