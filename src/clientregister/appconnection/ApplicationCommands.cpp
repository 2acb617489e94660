/*
 * Queues requests and runs them one at a time when the program is idle. PostCommand pairs a
 * request with the first registered command that matches and asks for an idle pass; OnIdle then
 * calls RunQueue, which takes the oldest entry and executes it. Commands must be registered before
 * requests for them are posted, because an unmatched request is refused, not kept.
 */
#include "clientregister/appconnection/ApplicationCommands.h"

#include "clientregister/appconnection/AppConnectionUtils.h"
#include "framework/ClientRegisterConnection.h"
#include "framework/TvBasic.h"

namespace {

constexpr int kDialogOpenMessage = 4311;

} // namespace

std::function<void()> TApplicationCommands::BringToFront;

TApplicationCommandBase::TApplicationCommandBase(const QString& applicationId, const QString& name)
    : m_applicationId(applicationId), m_name(name)
{
}

bool TApplicationCommandBase::Matches(const QString& applicationId, const QString& name) const
{
    return applicationId == m_applicationId && name == m_name;
}

void TApplicationCommandBase::Execute(TApplicationCommandInstance& command)
{
    TAppConnectionUtils::LogFmt(QStringLiteral("TGotoCommand.Execute - %s"), {command.ToString()});
    if (TVorakConnectionBase* connection = ClientRegisterConnection())
        connection->SetAdminLogin(command.AdminSignature, command.AdminPassword);
    if (TApplicationCommands::BringToFront)
        TApplicationCommands::BringToFront();
}

void TErrorDialogOpenCommand::Execute(TApplicationCommandInstance&)
{
    TvShowMsg(QStringLiteral("I4311"), kDialogOpenMessage);
}

TApplicationCommands::TApplicationCommands()
{
    RegisterCommand(std::make_unique<TErrorDialogOpenCommand>());
    // The handler captures this, which works because the object cannot be copied and owns
    // m_events.
    m_events.OnIdle = [this] { RunQueue(); };
}

TApplicationCommands::~TApplicationCommands() = default;

void TApplicationCommands::RegisterCommand(std::unique_ptr<TApplicationCommandBase> command)
{
    m_commands.push_back(std::move(command));
}

bool TApplicationCommands::PostCommand(std::unique_ptr<TApplicationCommandInstance>& command)
{
    for (const auto& registered : m_commands) {
        if (registered->Matches(command->ApplicationId, command->Command)) {
            // The raw runner pointer stays valid when m_commands grows, because the vector moves
            // the owning pointers and not the commands themselves. After the move the caller's
            // pointer is null.
            m_queue.push_back({std::move(command), registered.get()});
            TApplicationEvents::RequestPass();
            return true;
        }
    }
    return false;
}

void TApplicationCommands::PostDialogOpenNotice()
{
    // The empty application id and kName are exactly what TErrorDialogOpenCommand registers with
    // in the constructor; change one and the notice no longer matches.
    auto notice = std::make_unique<TApplicationCommandInstance>(
        TApplicationCommandInstance::Local(QString(), QString(), TErrorDialogOpenCommand::kName, QString()));
    PostCommand(notice);
}

void TApplicationCommands::RunQueue()
{
    // A command that opens a dialog runs the event loop; the next one waits for it to end.
    if (m_queue.empty() || m_running)
        return;
    // Taken out of the queue before it runs, so requests posted meanwhile cannot disturb it and a
    // command that throws is not run again.
    TQueuedCommand entry = std::move(m_queue.front());
    m_queue.erase(m_queue.begin());
    if (BringToFront)
        BringToFront();
    m_running = true;
    try {
        entry.runner->Execute(*entry.command);
    } catch (...) {
        // Left set, the flag would make each later pass return at once and the queue would never
        // move again.
        m_running = false;
        throw;
    }
    m_running = false;
    if (!m_queue.empty())
        TApplicationEvents::RequestPass();
}
