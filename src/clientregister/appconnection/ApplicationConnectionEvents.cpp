/*
 * Answers the questions the application-connection server puts to this program and takes in the
 * commands it sends. A question comes with reference parameters, which the handler fills in as its
 * reply. The question before a command looks at the link, then the addressee, then whether the
 * program is free or the command suits its open document, and last at an open dialog. The command
 * itself comes as a separate event, which does not repeat those checks and puts the command in the
 * manager's queue.
 */
#include "clientregister/appconnection/AppConnectionUtils.h"
#include "clientregister/appconnection/ApplicationConnectionManager.h"
#include "framework/ProtoWindowManager.h"
#include "platform/Log.h"

#include <QCoreApplication>

// The server's events: its questions before a command, and the command itself.

namespace {

// These numbers go to the server as they stand, so they must keep their values. The enums are
// unscoped so that they convert to the int parameters without a cast.
enum EventProcessStatus { kEventProcessFree = 2, kEventProcessUnusable = 4, kEventProcessHasDocument = 5 };
// A refusal can still carry kEventCommandAccepted, since some checks clear isOk without giving a
// command status. Read isOk first and this code after it.
enum EventCommandStatus {
    kEventCommandAccepted = 1,
    kEventCommandForOpenDocument = 2,
    kEventCommandDialogOpen = 4,
    kEventCommandOtherProcess = 6,
    kEventCommandOtherApplication = 7,
    kEventCommandOtherVersion = 8,
};

int EventProcessId()
{
    return int(QCoreApplication::applicationPid());
}

// Text is compared, not numbers: "2015.2" and "2015.20" differ, while a difference in letter case
// is ignored.
bool EventSameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A modal dialog of the program is open.
bool EventMainWindowDisabled()
{
    // Without a window manager there is no main window to block, so the answer is false.
    TProtoWindowManager* windows = TProtoWindowManager::Instance();
    return windows && !windows->IsMainWindowEnabled();
}

} // namespace

void TApplicationConnectionManager::GetMyProcessIdEvent(int& processId)
{
    processId = EventProcessId();
    TAppConnectionUtils::LogFmt(QStringLiteral("GetMyProcessIdEvent - Result:%d"), {QString::number(processId)});
}

void TApplicationConnectionManager::IsApplicationRunningEvent(const QString& applicationId, const QString& version,
                                                              bool& isRunning)
{
    isRunning = EventSameText(applicationId, m_applicationId) && EventSameText(version, m_version);
    TAppConnectionUtils::LogFmt(QStringLiteral("IsApplicationRunningEvent - %s %s, Result:%s"),
                                {applicationId, version, TAppConnectionUtils::BoolText(isRunning)});
}

// False (and the next checks skipped) when another process is addressed.
bool TApplicationConnectionManager::CheckAddressee(const QString& applicationId, const QString& applicationVersion,
                                                   int processId, int& commandStatus, bool& isOk) const
{
    // The three tests overwrite each other's status, so the last mismatch is the one reported.
    // With a wrong application and a wrong version the status is 8; if another process is named as
    // well, it becomes 6.
    if (!EventSameText(applicationId, m_applicationId)) {
        isOk = false;
        commandStatus = kEventCommandOtherApplication;
    }
    if (!EventSameText(applicationVersion, m_version)) {
        isOk = false;
        commandStatus = kEventCommandOtherVersion;
    }
    // Process id 0 means that no particular process is addressed, so it passes. A true result does
    // not mean that the application and version matched; the caller must look at isOk too.
    if (processId != 0 && processId != EventProcessId()) {
        isOk = false;
        commandStatus = kEventCommandOtherProcess;
        return false;
    }
    return true;
}

void TApplicationConnectionManager::IsOkToExecuteCommandEvent(const QString& applicationId,
                                                              const QString& applicationVersion, int& processId,
                                                              const QString& command,
                                                              TApplicationCommandParameters& parameters,
                                                              int& processStatus, int& commandStatus, bool& isOk)
{
    commandStatus = kEventCommandAccepted;
    try {
        // Called without messages, because a question from the server must not open a message box
        // here.
        isOk = IsConnectionUsable(false);
    } catch (const std::exception&) {
        // A server that cannot tell its version cannot be worked with either.
        vn::LogCaughtError(QStringLiteral("IsOkToExecuteCommandEvent"));
        isOk = false;
    }
    if (!isOk)
        processStatus = kEventProcessUnusable;
    // CheckAddressee stands before isOk so that it runs even over an unusable link and can still
    // report a mismatch in commandStatus. Swapping the two would lose that status.
    if (CheckAddressee(applicationId, applicationVersion, processId, commandStatus, isOk) && isOk) {
        bool checkDialog = true;
        // A missing hook counts as not free, which leads to the open-document test.
        if (m_isFree && m_isFree()) {
            processStatus = kEventProcessFree;
        } else {
            // This record exists for the hook to look at and is destroyed at the end of the
            // branch; nothing is queued by the question.
            const auto record = parameters.ToCommand(applicationId, applicationVersion, command, parameters.ProcessStatus);
            if (m_isCommandForOpenDocument && m_isCommandForOpenDocument(*record)) {
                commandStatus = kEventCommandForOpenDocument;
                parameters.ProcessStatus = kEventProcessHasDocument;
                processStatus = kEventProcessHasDocument;
                // A command for the open document is accepted even while a dialog is open.
                checkDialog = false;
            } else {
                // Neither free nor fitting the open document: commandStatus stays 1 and
                // processStatus keeps the value it came with, so isOk alone carries the refusal.
                isOk = false;
            }
        }
        if (checkDialog && isOk && EventMainWindowDisabled()) {
            isOk = false;
            commandStatus = kEventCommandDialogOpen;
            m_commands->PostDialogOpenNotice();
        }
    }
    // On a refusal the caller's number goes back unchanged, so a question asked with 0 still holds
    // 0.
    if (isOk)
        processId = EventProcessId();
    TAppConnectionUtils::LogFmt(
        QStringLiteral("IsOkToExecuteCommandEvent - ApplicationId:%s, Version:%s, ProcessId:%d, ProcessStatus:%d, "
                       "Command:%s, CommandStatus:%d, Result:%s"),
        {applicationId, applicationVersion, QString::number(processId), QString::number(processStatus), command,
         QString::number(commandStatus), TAppConnectionUtils::BoolText(isOk)});
}

void TApplicationConnectionManager::ExecuteCommandEvent(const QString& applicationId, const QString& version,
                                                        const QString& command,
                                                        TApplicationCommandParameters& parameters, bool& isHandled)
{
    // The host's own text form of the parameters may show the administrator's secrets.
    TAppConnectionUtils::TraceBegin(QStringLiteral("ExecuteCommandEvent"),
                                    QStringLiteral("ApplicationId:%s, Version:%s, CommandStr:%s, %s, Handled:%s"),
                                    {applicationId, version, command, parameters.MaskedText(),
                                     TAppConnectionUtils::BoolText(isHandled)});
    // A command that arrives already marked as handled is left alone, so it is not queued here a
    // second time.
    if (isHandled)
        return;
    auto record = parameters.ToCommand(applicationId, version, command, parameters.ProcessStatus);
    // For another application isHandled stays false and the record is dropped when the function
    // ends.
    if (EventSameText(applicationId, m_applicationId))
        isHandled = m_commands->PostCommand(record);
    TAppConnectionUtils::TraceEndResult(QStringLiteral("ExecuteCommandEvent"), QStringLiteral("IsHandled"), isHandled);
}
