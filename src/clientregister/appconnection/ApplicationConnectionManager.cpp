/*
 * Sets up, holds and ends the single link between this program and the application-connection
 * server. InitApplicationConnection creates the manager, stores the hooks and commands, and then
 * has Connect open the endpoint, bind the events and register the program. A failure in those
 * later steps is logged and leaves a manager without a connection, so callers ask
 * IsConnectionUsable before they rely on the server. Free destroys the manager, whose destructor
 * signs the program off.
 */
#include "clientregister/appconnection/ApplicationConnectionManager.h"

#include "System/Base/ZolSettings.h"
#include "clientregister/appconnection/AppConnectionUtils.h"
#include "clientregister/appconnection/ZolApplications.h"
#include "framework/ClientRegisterConnection.h"
#include "framework/TvBasic.h"
#include "platform/localrpc/LocalRpc.h"

#include <QCoreApplication>

namespace {

constexpr int kNotInstalledMessage = 4310;
constexpr int kWrongServerVersionMessage = 4320;

// The holder is empty until InitApplicationConnection fills it. A manager still in it at program
// exit is destroyed with the other statics.
std::unique_ptr<TApplicationConnectionManager>& ConnectionManagerInstance()
{
    static std::unique_ptr<TApplicationConnectionManager> instance;
    return instance;
}

int ConnectionProcessId()
{
    return int(QCoreApplication::applicationPid());
}

QString ConnectionServerName()
{
    QString name;
    TZOLSettings::GetInstance().ReadString(TApplicationConnectionManager::kSettingsSection,
                                           TApplicationConnectionManager::kServerKey, name, false);
    return name;
}

} // namespace

// Connect reads this variable when it runs, so a replacement must be in place before
// InitApplicationConnection is called.
TApplicationConnectionManager::EndpointFactory TApplicationConnectionManager::CreateEndpoint =
    [](const QString& serverName) { return vn::localrpc::Connect(serverName); };

TApplicationConnectionManager::TApplicationConnectionManager() : m_commands(std::make_unique<TApplicationCommands>()) {}

TApplicationConnectionManager::~TApplicationConnectionManager()
{
    m_commands.reset();
    try {
        // The version check calls the server and may raise, so it belongs inside the try: an
        // exception leaving a destructor would end the program abruptly. A server that is too old
        // gets message 4320 shown and no sign-off.
        if (m_connection && IsConnectionUsable(true))
            m_connection->DisconnectApplication(m_applicationId, m_version, ConnectionProcessId());
    } catch (...) {
        // The program ends either way; a server that went away needs no farewell.
    }
    // The link must outlast the sign-off above, which travels over it.
    m_connection.reset();
}

TApplicationConnectionManager& TApplicationConnectionManager::GetInstance()
{
    if (!ConnectionManagerInstance())
        throw Exception(QStringLiteral(
            "TApplicationConnectionManager.GetInstance called before TApplicationConnectionManager.Initialize"));
    // The reference holds until Free or another InitApplicationConnection destroys this manager.
    return *ConnectionManagerInstance();
}

bool TApplicationConnectionManager::HasInstance()
{
    return ConnectionManagerInstance() != nullptr;
}

void TApplicationConnectionManager::Free()
{
    // The holder is already empty while the destructor runs, so during the sign-off HasInstance is
    // false and GetInstance raises.
    ConnectionManagerInstance().reset();
}

void TApplicationConnectionManager::RegisterCommand(std::unique_ptr<TApplicationCommandBase> command)
{
    m_commands->RegisterCommand(std::move(command));
}

QString TApplicationConnectionManager::GetServerVersion()
{
    return m_connection ? m_connection->GetServerVersion() : QString();
}

bool TApplicationConnectionManager::IsConnectionUsable(bool showMessages)
{
    // The flag is tested, not the pointer. While ConnectApplication is still running the
    // connection object exists but m_connected is false, so a question arriving then is answered
    // as unusable.
    if (!m_connected) {
        if (showMessages)
            TvShowMsg(QStringLiteral("I4310"), kNotInstalledMessage);
        return false;
    }
    // The version is asked for anew on every call and not kept, so a server that has gone away
    // since the start is noticed here.
    const QString version = GetServerVersion();
    if (TAppConnectionUtils::IsVersionAtLeast(version, kRequiredServerVersion))
        return true;
    if (showMessages)
        TvShowMsgFmt(QStringLiteral("I4320"), kWrongServerVersionMessage, {kRequiredServerVersion, version});
    return false;
}

// The handlers keep a plain pointer to this manager. That holds because the manager cannot be
// copied and owns the connection that stores them. m_connection must be set before this is called.
void TApplicationConnectionManager::InstallEvents()
{
    m_connection->OnExecuteCommand = [this](const QString& id, const QString& version, const QString& command,
                                            TApplicationCommandParameters& parameters, bool& handled) {
        ExecuteCommandEvent(id, version, command, parameters, handled);
    };
    m_connection->OnIsApplicationRunning = [this](const QString& id, const QString& version, bool& running) {
        IsApplicationRunningEvent(id, version, running);
    };
    m_connection->OnIsOkToExecuteCommand_2 = [this](const QString& id, const QString& version, int& processId,
                                                    const QString& command, TApplicationCommandParameters& parameters,
                                                    int& processStatus, int& commandStatus, bool& ok) {
        IsOkToExecuteCommandEvent(id, version, processId, command, parameters, processStatus, commandStatus, ok);
    };
    m_connection->OnGetMyProcessId = [this](int& processId) { GetMyProcessIdEvent(processId); };
}

void TApplicationConnectionManager::Connect(const QString& state)
{
    const QString serverName = ConnectionServerName();
    // No server name is a normal setup, not a failure: nothing is raised or logged and m_connected
    // stays false.
    if (serverName.isEmpty())
        return;
    // An empty factory is treated like a server that does not answer.
    std::unique_ptr<vn::localrpc::Endpoint> endpoint = CreateEndpoint ? CreateEndpoint(serverName) : nullptr;
    if (!endpoint)
        throw EApplicationConnection(QStringLiteral("TApplicationConnectionManager.Initialize: no server %1").arg(serverName));
    m_connection = std::make_unique<TApplicationConnection>(std::move(endpoint));
    // The handlers go in before the program registers, so an event raised during
    // ConnectApplication already finds them.
    InstallEvents();
    m_connection->ConnectApplication(m_applicationId, m_version, ConnectionProcessId(), state);
    // Reached when registration did not raise, so a failed attempt cannot look connected.
    m_connected = true;
}

void InitApplicationConnection(const QString& applicationId, const QString& state, const QString& version,
                               TApplicationConnectionManager::IsFreeHook isFree,
                               TApplicationConnectionManager::IsCommandForOpenDocumentHook isCommandForOpenDocument,
                               const TApplicationConnectionManager::RegisterCommandsHook& registerCommands)
{
    auto& instance = ConnectionManagerInstance();
    // On a repeated call the new manager is built first, then the old one is destroyed here and
    // signs off from its server.
    instance.reset(new TApplicationConnectionManager);
    TApplicationConnectionManager& manager = *instance;
    // With application id "Abc", version "0" gives the log name "Abc" and version "7" gives "Abc
    // 7".
    TAppConnectionUtils::ConfigureLog(version == QLatin1String("0") ? applicationId : applicationId + u' ' + version);
    TAppConnectionUtils::Log(QStringLiteral("TApplicationConnectionManager.Initialize"));
    manager.m_applicationId = applicationId;
    try {
        const TZolApplications applications;
        const TZolApplicationInfo* info = applications.FindByKey(applicationId);
        // An unknown application id or a missing client-register connection skips this step, and
        // the start goes on.
        if (TVorakConnectionBase* connection = ClientRegisterConnection(); connection && info)
            connection->SetApplicationId(info->ApplicationId());
        // The hooks, version and commands must be in place before Connect, since the server can
        // ask its questions as soon as the events are bound. The version is also sent with the
        // registration.
        manager.m_isFree = std::move(isFree);
        manager.m_isCommandForOpenDocument = std::move(isCommandForOpenDocument);
        manager.m_version = version;
        if (registerCommands)
            registerCommands(manager);
        manager.Connect(state);
    } catch (const std::exception& error) {
        TAppConnectionUtils::Log(QStringLiteral("TApplicationConnectionManager.Initialize failed: %1")
                                     .arg(QString::fromUtf8(error.what())));
        // Dropping the connection removes its handlers too. The manager itself stays, so
        // GetInstance keeps working and IsConnectionUsable answers false.
        manager.m_connection.reset();
        manager.m_connected = false;
    }
}
