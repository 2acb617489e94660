#pragma once

#include "clientregister/appconnection/ApplicationCommands.h"
#include "clientregister/appconnection/ApplicationConnection.h"

#include <QString>

#include <functional>
#include <memory>

namespace vn::localrpc {
class Endpoint;
}

// The program's side of the connection with the client-register program (one per process): it
// registers the program with the application-connection server, answers the server's questions
// and queues the commands it sends. Without a server (none named, none answering) the program
// runs as before and the questions go unanswered.
class TApplicationConnectionManager
{
public:
    using IsFreeHook = std::function<bool()>;
    using IsCommandForOpenDocumentHook = std::function<bool(const TApplicationCommandInstance& command)>;
    using RegisterCommandsHook = std::function<void(TApplicationConnectionManager& manager)>;
    // Opens the link to the named server; nullptr when none answers. Tests put a double here.
    using EndpointFactory = std::function<std::unique_ptr<vn::localrpc::Endpoint>(const QString& serverName)>;

    // The oldest server version the program works with.
    static inline const QString kRequiredServerVersion = QStringLiteral("2015.2");
    // The settings section and key naming the server; empty (the default) for no connection.
    static inline const QString kSettingsSection = QStringLiteral("ApplicationConnection");
    static inline const QString kServerKey = QStringLiteral("Server");

    ~TApplicationConnectionManager();
    TApplicationConnectionManager(const TApplicationConnectionManager&) = delete;
    TApplicationConnectionManager& operator=(const TApplicationConnectionManager&) = delete;

    // Raises when InitApplicationConnection has not run.
    static TApplicationConnectionManager& GetInstance();
    static bool HasInstance();
    // Ends the connection (see the destructor); nothing when there is none.
    static void Free();
    static EndpointFactory CreateEndpoint;

    void RegisterCommand(std::unique_ptr<TApplicationCommandBase> command);
    // Connected to a server of the required version; otherwise false, and with messages 4310 (no
    // connection) or 4320 (an older server). A server that no longer answers raises
    // EApplicationConnection.
    bool IsConnectionUsable(bool showMessages);
    // Empty without a connection.
    QString GetServerVersion();
    bool Connected() const { return m_connected; }
    const QString& ApplicationId() const { return m_applicationId; }
    const QString& Version() const { return m_version; }
    TApplicationCommands& Commands() { return *m_commands; }

    // The server's events.
    void ExecuteCommandEvent(const QString& applicationId, const QString& version, const QString& command,
                             TApplicationCommandParameters& parameters, bool& isHandled);
    void IsApplicationRunningEvent(const QString& applicationId, const QString& version, bool& isRunning);
    void IsOkToExecuteCommandEvent(const QString& applicationId, const QString& applicationVersion, int& processId,
                                   const QString& command, TApplicationCommandParameters& parameters,
                                   int& processStatus, int& commandStatus, bool& isOk);
    void GetMyProcessIdEvent(int& processId);

private:
    friend void InitApplicationConnection(const QString&, const QString&, const QString&,
                                          TApplicationConnectionManager::IsFreeHook,
                                          TApplicationConnectionManager::IsCommandForOpenDocumentHook,
                                          const TApplicationConnectionManager::RegisterCommandsHook&);
    TApplicationConnectionManager();
    void Connect(const QString& state);
    void InstallEvents();
    bool CheckAddressee(const QString& applicationId, const QString& applicationVersion, int processId,
                        int& commandStatus, bool& isOk) const;

    QString m_applicationId;
    QString m_version;
    std::unique_ptr<TApplicationConnection> m_connection;
    std::unique_ptr<TApplicationCommands> m_commands;
    bool m_connected = false;
    IsFreeHook m_isFree;
    IsCommandForOpenDocumentHook m_isCommandForOpenDocument;
};

// Called once by the start-up: creates the manager, sets up the log, hands the program's number
// to the client-register connection, registers the commands and connects to the server named in
// the settings. A failing connection leaves the program without one.
void InitApplicationConnection(const QString& applicationId, const QString& state, const QString& version,
                               TApplicationConnectionManager::IsFreeHook isFree,
                               TApplicationConnectionManager::IsCommandForOpenDocumentHook isCommandForOpenDocument,
                               const TApplicationConnectionManager::RegisterCommandsHook& registerCommands);

