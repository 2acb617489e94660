/*
 * Links the program with the client-register program over a local RPC endpoint, in both
 * directions. Outgoing operations go through Invoke, which turns a failed call into
 * EApplicationConnection. Incoming events reach the handler set in the constructor; Dispatch
 * unpacks their positional arguments, calls the matching On... callback and writes the results
 * back into the same list, which becomes the answer. TApplicationCommandParameters carries a
 * command's details between the variant map on the wire and a TApplicationCommandInstance.
 */
#include "clientregister/appconnection/ApplicationConnection.h"

#include "platform/localrpc/LocalRpc.h"

#include <QVariantMap>

namespace {

enum ApplicationConnectionEvent {
    // These numbers are compared with the dispatch id of an incoming request, so they are part of
    // the protocol and must not be renumbered. An id without an entry, such as 3, is answered with
    // its arguments unchanged.
    kEventExecuteCommand = 1,
    kEventIsApplicationRunning = 2,
    kEventGetMyProcessId = 5,
    kEventIsOkToExecuteCommand2 = 4,
};

} // namespace

TApplicationCommandParameters TApplicationCommandParameters::FromVariant(const QVariant& value)
{
    // A value that is not a map gives an empty one, and a missing key reads as empty text or 0.
    // Incomplete input therefore raises no error, and ProcessStatus becomes 0 when absent.
    const QVariantMap map = value.toMap();
    TApplicationCommandParameters parameters;
    parameters.Directive = map.value(QStringLiteral("Directive")).toString();
    parameters.ClientGuid = map.value(QStringLiteral("ClientGuid")).toString();
    parameters.FiscalYear = map.value(QStringLiteral("FiscalYear")).toString();
    parameters.OperationPeriod = map.value(QStringLiteral("OperationPeriod")).toString();
    parameters.FilePath = map.value(QStringLiteral("FilePath")).toString();
    parameters.Text = map.value(QStringLiteral("Text")).toString();
    parameters.NewFileFolderPath = map.value(QStringLiteral("NewFileFolderPath")).toString();
    parameters.OperationTypeId = map.value(QStringLiteral("OperationTypeId")).toInt();
    parameters.AdminSignature = map.value(QStringLiteral("AdminSignature")).toString();
    parameters.AdminPassword = map.value(QStringLiteral("AdminPassword")).toString();
    parameters.ServiceId = map.value(QStringLiteral("ServiceId")).toInt();
    parameters.StageId = map.value(QStringLiteral("StageId")).toInt();
    parameters.ProcessStatus = map.value(QStringLiteral("ProcessStatus")).toInt();
    return parameters;
}

QVariant TApplicationCommandParameters::ToVariant() const
{
    // The keys must stay the same as those in FromVariant, letter for letter, or a field is lost
    // on the way back to the caller.
    return QVariantMap{
        {QStringLiteral("Directive"), Directive},
        {QStringLiteral("ClientGuid"), ClientGuid},
        {QStringLiteral("FiscalYear"), FiscalYear},
        {QStringLiteral("OperationPeriod"), OperationPeriod},
        {QStringLiteral("FilePath"), FilePath},
        {QStringLiteral("Text"), Text},
        {QStringLiteral("NewFileFolderPath"), NewFileFolderPath},
        {QStringLiteral("OperationTypeId"), OperationTypeId},
        {QStringLiteral("AdminSignature"), AdminSignature},
        {QStringLiteral("AdminPassword"), AdminPassword},
        {QStringLiteral("ServiceId"), ServiceId},
        {QStringLiteral("StageId"), StageId},
        {QStringLiteral("ProcessStatus"), ProcessStatus},
    };
}

QString TApplicationCommandParameters::MaskedText() const
{
    // Meant for log lines: the two secrets pass through Masked, and Text is left out. The second
    // literal is filled on its own before the two are joined, which is why its markers start again
    // at %1.
    return QStringLiteral("Directive=%1, ClientGuid=%2, FiscalYear=%3, OperationPeriod=%4, FilePath=%5, "
                          "NewFileFolderPath=%6, OperationTypeId=%7, AdminSignature=%8, AdminPassword=%9, ")
               .arg(Directive, ClientGuid, FiscalYear, OperationPeriod, FilePath, NewFileFolderPath)
               .arg(OperationTypeId)
               .arg(TApplicationCommandInstance::Masked(AdminSignature), TApplicationCommandInstance::Masked(AdminPassword))
           + QStringLiteral("ServiceId=%1, StageId=%2, ProcessStatus=%3").arg(ServiceId).arg(StageId).arg(ProcessStatus);
}

std::unique_ptr<TApplicationCommandInstance> TApplicationCommandParameters::ToCommand(const QString& applicationId,
                                                                                      const QString& version,
                                                                                      const QString& command,
                                                                                      int processStatus) const
{
    // The status comes from the argument, not from the ProcessStatus field, and Text is not
    // carried over. The request starts unhandled, with no administrator login id and process id
    // -1; the constructor adds the trailing backslash to NewFileFolderPath.
    return std::make_unique<TApplicationCommandInstance>(applicationId, false, StageId, ServiceId, AdminPassword,
                                                         AdminSignature, OperationTypeId, NewFileFolderPath, FilePath,
                                                         OperationPeriod, FiscalYear, ClientGuid, Directive, command,
                                                         QString(), processStatus, -1, version);
}

TApplicationConnection::TApplicationConnection(std::unique_ptr<vn::localrpc::Endpoint> endpoint)
    : m_endpoint(std::move(endpoint))
{
    m_endpoint->SetHandler([this](const vn::localrpc::Request& request) {
        vn::localrpc::Answer answer;
        // Only events are dispatched; a request of another kind gets its own arguments back as the
        // answer.
        answer.arguments = request.kind == vn::localrpc::Request::Kind::Event
                               ? Dispatch(request.dispatchId, request.arguments)
                               : request.arguments;
        return answer;
    });
}

TApplicationConnection::~TApplicationConnection()
{
    // The handler captures this, so it is removed before the callbacks and other members it uses
    // are destroyed.
    m_endpoint->SetHandler({});
}

QVariant TApplicationConnection::Invoke(const QString& operation, const QVariantList& arguments)
{
    const vn::localrpc::Answer answer = m_endpoint->Call(kInterface, operation, arguments);
    // The exception text names the operation, as in "TApplicationConnection.GetServerVersion: "
    // followed by the endpoint's error.
    if (!answer.Ok())
        throw EApplicationConnection(QStringLiteral("TApplicationConnection.%1: %2").arg(operation, answer.error));
    return answer.result;
}

void TApplicationConnection::DisconnectApplication(const QString& applicationId, const QString& version, int processId)
{
    // The other side receives a plain list, so the order of the arguments is part of the protocol,
    // here and in ConnectApplication.
    Invoke(QStringLiteral("DisconnectApplication"), {applicationId, version, processId});
}

int TApplicationConnection::ConnectApplication(const QString& applicationId, const QString& version, int processId,
                                               const QString& state)
{
    // A result that cannot be read as a number comes back as 0, without an exception; only a
    // failed call throws.
    return Invoke(QStringLiteral("ConnectApplication"), {applicationId, version, processId, state}).toInt();
}

QString TApplicationConnection::GetServerVersion()
{
    return Invoke(QStringLiteral("GetServerVersion"), {}).toString();
}

// Var arguments come back changed; the others as they came.
QVariantList TApplicationConnection::Dispatch(int dispatchId, QVariantList a)
{
    switch (dispatchId) {
    case kEventExecuteCommand:
        // The size test guards the indexes used below. With no callback installed or too few
        // arguments, the event is answered unchanged, so "handled" keeps the value the sender gave
        // it.
        if (OnExecuteCommand && a.size() >= 5) {
            auto parameters = TApplicationCommandParameters::FromVariant(a[3]);
            bool handled = a[4].toBool();
            OnExecuteCommand(a[0].toString(), a[1].toString(), a[2].toString(), parameters, handled);
            // The whole map is rebuilt from the known fields, so a key that FromVariant does not
            // read is missing from the answer.
            a[3] = parameters.ToVariant();
            a[4] = handled;
        }
        break;
    case kEventIsApplicationRunning:
        if (OnIsApplicationRunning && a.size() >= 3) {
            bool running = a[2].toBool();
            OnIsApplicationRunning(a[0].toString(), a[1].toString(), running);
            a[2] = running;
        }
        break;
    case kEventIsOkToExecuteCommand2:
        if (OnIsOkToExecuteCommand_2 && a.size() >= 8) {
            // Positions 2 and 4 to 7 are written back after the call; 0, 1 and 3 are only read.
            // The local variables are needed because the list holds variants, which the callback
            // cannot change as plain int or bool.
            int processId = a[2].toInt(), processStatus = a[5].toInt(), commandStatus = a[6].toInt();
            bool ok = a[7].toBool();
            auto parameters = TApplicationCommandParameters::FromVariant(a[4]);
            OnIsOkToExecuteCommand_2(a[0].toString(), a[1].toString(), processId, a[3].toString(), parameters,
                                     processStatus, commandStatus, ok);
            a[2] = processId;
            a[4] = parameters.ToVariant();
            a[5] = processStatus;
            a[6] = commandStatus;
            a[7] = ok;
        }
        break;
    case kEventGetMyProcessId:
        // The process id is the single argument used: its incoming value is what the callback
        // starts from, and it stands if the callback leaves it alone.
        if (OnGetMyProcessId && !a.isEmpty()) {
            int processId = a[0].toInt();
            OnGetMyProcessId(processId);
            a[0] = processId;
        }
        break;
    default:
        break;
    }
    // The list was taken by value, so the edits above touch this copy and take effect only through
    // the returned list.
    return a;
}
