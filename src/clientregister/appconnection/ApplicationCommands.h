#pragma once

#include "System/Base/ApplicationEvents.h"
#include "clientregister/appconnection/ApplicationCommandInstance.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A command the client-register program may send, registered by the program at start-up.
class TApplicationCommandBase
{
public:
    TApplicationCommandBase(const QString& applicationId, const QString& name);
    virtual ~TApplicationCommandBase() = default;
    TApplicationCommandBase(const TApplicationCommandBase&) = delete;
    TApplicationCommandBase& operator=(const TApplicationCommandBase&) = delete;

    const QString& ApplicationId() const { return m_applicationId; }
    const QString& Name() const { return m_name; }
    // Both equal exactly.
    virtual bool Matches(const QString& applicationId, const QString& name) const;
    // Logs the request, hands its administrator login to the client-register connection and
    // brings the program to the front.
    virtual void Execute(TApplicationCommandInstance& command);

private:
    QString m_applicationId;
    QString m_name;
};

// Tells the user that a command could not run because a dialog was open (message 4311).
class TErrorDialogOpenCommand : public TApplicationCommandBase
{
public:
    static inline const QString kName = QStringLiteral("ShowMessageThatDialogIsOpen");
    TErrorDialogOpenCommand() : TApplicationCommandBase(QString(), kName) {}
    void Execute(TApplicationCommandInstance& command) override;
};

// A received request waiting for the program to be idle, with the command that runs it.
struct TQueuedCommand
{
    std::unique_ptr<TApplicationCommandInstance> command;
    TApplicationCommandBase* runner = nullptr;
};

// The registered commands and the queue of requests, run one per idle pass of the program.
class TApplicationCommands
{
public:
    TApplicationCommands();
    ~TApplicationCommands();
    TApplicationCommands(const TApplicationCommands&) = delete;
    TApplicationCommands& operator=(const TApplicationCommands&) = delete;

    void RegisterCommand(std::unique_ptr<TApplicationCommandBase> command);
    // Queues the request behind the first command that matches its application id and name; the
    // queue then owns it. False (the request left with the caller) when no command matches.
    bool PostCommand(std::unique_ptr<TApplicationCommandInstance>& command);
    // Queues the notice that a dialog is open.
    void PostDialogOpenNotice();
    int QueuedCount() const { return int(m_queue.size()); }
    // One idle pass: brings the program forward and runs the first queued request; another pass
    // is asked for while requests remain.
    void RunQueue();

    // Brings the program's main window to the front (restores it when minimised); the shell
    // installs it, nothing happens without it.
    static std::function<void()> BringToFront;

private:
    TApplicationEvents m_events;
    std::vector<std::unique_ptr<TApplicationCommandBase>> m_commands;
    std::vector<TQueuedCommand> m_queue;
    bool m_running = false;
};
