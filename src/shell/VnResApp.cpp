#include "shell/VnResApp.h"

#include "framework/CommandLine.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/ui/WindowManager.h"

TVnResApp::TVnResApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
                     const QStringList& parameters)
    : TBaseApp(applicationCode, productKey, companyKey, parameters),
      m_settingsUser(TCommandLineParameters(parameters).GetUser())
{
}

void TVnResApp::HandleCommand(TMessage& message)
{
    TBaseApp::HandleCommand(message);
    if (message.Msg != kWmCommand)
        return;
    const int command = CommandId(message);
    if (command == kCommandCloseRequested) {
        // A refused exit keeps the main window open.
        if (!ExitQuery())
            MarkCommandHandled(message);
    } else if (command >= kCommandFirstRecentFile && command <= kCommandLastRecentFile) {
        if (CloseDocumentQuery()) {
            // A number past the list's end gives an empty name: the open dialog asks for one.
            QString name, folder;
            GetRecentFileByCommand(command, name, folder);
            OpenGroupFile(name, folder, QString());
        }
        MarkCommandHandled(message);
    } else if (command == kCommandShowFormPage) {
        if (const auto* record = reinterpret_cast<const TShowFormPageRecord*>(message.LParam))
            ShowFormPage(record->PageId.left(22), record->Instance, false);
        MarkCommandHandled(message);
    }
}
