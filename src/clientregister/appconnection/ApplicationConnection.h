#pragma once

#include "clientregister/appconnection/ApplicationCommandInstance.h"
#include "platform/Exception.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace vn::localrpc {
class Endpoint;
}

// A call to the application-connection server failed.
VN_DECLARE_EXCEPTION(EApplicationConnection, Exception);

// The parameters of a command of the client-register program, as they travel with events 1 and
// 4 (a map of these names). Text is the host's own text form of them; it may show the secrets,
// so the program's logs use MaskedText instead.
struct TApplicationCommandParameters
{
    QString Directive;
    QString ClientGuid;
    QString FiscalYear;
    QString OperationPeriod;
    QString FilePath;
    QString Text;
    QString NewFileFolderPath;
    int OperationTypeId = 0;
    QString AdminSignature;
    QString AdminPassword;
    int ServiceId = 0;
    int StageId = 0;
    int ProcessStatus = 0;

    static TApplicationCommandParameters FromVariant(const QVariant& value);
    QVariant ToVariant() const;
    // Every parameter as "Name=value" joined by ", ", the secrets as "***" when set.
    QString MaskedText() const;
    // The request these parameters make, with the ProcessStatus given.
    std::unique_ptr<TApplicationCommandInstance> ToCommand(const QString& applicationId, const QString& version,
                                                           const QString& command, int processStatus) const;
};

// The program's end of the link with the application-connection server: the three calls of its
// interface "IApplicationConnection" and its events by dispatch id (1 execute a command, 2 is the
// application running, 4 may a command be executed, 5 the process id; 3 is not answered).
class TApplicationConnection
{
public:
    static inline const QString kInterface = QStringLiteral("IApplicationConnection");

    explicit TApplicationConnection(std::unique_ptr<vn::localrpc::Endpoint> endpoint);
    ~TApplicationConnection();
    TApplicationConnection(const TApplicationConnection&) = delete;
    TApplicationConnection& operator=(const TApplicationConnection&) = delete;

    // Calls raise EApplicationConnection when the server does not carry them out.
    void DisconnectApplication(const QString& applicationId, const QString& version, int processId);
    int ConnectApplication(const QString& applicationId, const QString& version, int processId, const QString& state);
    QString GetServerVersion();

    std::function<void(const QString& applicationId, const QString& version, const QString& command,
                       TApplicationCommandParameters& parameters, bool& isHandled)>
        OnExecuteCommand;
    std::function<void(const QString& applicationId, const QString& version, bool& isRunning)> OnIsApplicationRunning;
    std::function<void(const QString& applicationId, const QString& applicationVersion, int& processId,
                       const QString& command, TApplicationCommandParameters& parameters, int& processStatus,
                       int& commandStatus, bool& isOk)>
        OnIsOkToExecuteCommand_2;
    std::function<void(int& processId)> OnGetMyProcessId;

private:
    QVariant Invoke(const QString& operation, const QVariantList& arguments);
    QVariantList Dispatch(int dispatchId, QVariantList arguments);

    std::unique_ptr<vn::localrpc::Endpoint> m_endpoint;
};
