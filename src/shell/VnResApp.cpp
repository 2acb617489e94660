/*
 * Turns window commands into product operations once the framework has had its turn with the
 * message. HandleCommand picks a branch by command number; work on a form instance goes through
 * LocateFormInstance, while closing, opening and showing pages go to the virtual operations of the
 * derived application object. Records arrive as pointers in LParam and are tested for null before
 * use.
 */
#include "shell/VnResApp.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/CommandLine.h"
#include "framework/ProtoRoot.h"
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
    } else if (command == kCommandLookUpFormInstance || command == kCommandDeleteFormInstance) {
        // Looking an instance up has no effect of its own beyond the engine's lookup.
        TValuePath path;
        // The order of the tests matters: a null record stops first, then the lookup runs for both
        // commands, and only the delete command goes on to use the path.
        if (const auto* record = reinterpret_cast<const TFormInstanceRecord*>(message.LParam);
            record && LocateFormInstance(*record, path) && command == kCommandDeleteFormInstance)
            DcDeleteFormAtPath(path);
    } else if (command >= kCommandFirstRecentFile && command <= kCommandLastRecentFile) {
        // Asked before the name is read; a refusal opens nothing, yet the command still counts as
        // handled.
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

bool TVnResApp::LocateFormInstance(const TFormInstanceRecord& record, TValuePath& path)
{
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(record.FormName.left(kMaxFormNameLength));
    TProtoRoot* root = CurrentRoot();
    if (!form || form->Kind != kDataEntryFormKind || !root)
        return false;
    // The path is meaningful to the caller only when this answers true.
    return DcLocatePath(root->RootId(), form->FormId, record.Instance, QString(), -1, QString(), QString(), path);
}
