/*
 * Connects the resource module's action for changing a group's bureau status to its code. The
 * update handler decides whether the action is shown and enabled, and the execute handler opens
 * the bureau checklist for the current group or tells the user that the file is local. Both use
 * the same availability test, so an enabled action normally leads to the checklist.
 */
#include "shell/VnBureauHandlers.h"

#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/VnVorakConnection.h"
#include "clientregister/ui/BureauCheckList.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "shell/VnResourceDataModule.h"

namespace {

constexpr int kBureauLocalFileMessage = 1417;
const QString kBureauGroupTypeName = QStringLiteral("Vantrolredovisning");

bool BureauStatusAvailable(TVnRoot* root)
{
    return root && IsBureauConnected() && root->IsBureauDocument();
}

// The type the group's work item belongs to, else the group accounts' type by name, else the first.
int ChooseGroupOperationType(const std::vector<TOperationType>& types, int groupOperation)
{
    // The result is an index into the list, not an Id. With Ids 4, 7 and 9 and a group operation
    // of 7 it is 1. An empty list also gives 0, so the caller must not index with it unchecked.
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i].Id == groupOperation)
            return int(i);
    }
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i].Name == kBureauGroupTypeName)
            return int(i);
    }
    return 0;
}

void ChangeStatusBureauActionExecute()
{
    TVnRoot* root = GetVnGroupRoot();
    TVnVorakConnection* connection = VnVorakConnection();
    // Availability is tested again here, because the document or connection may have changed since
    // the last update of the action.
    if (connection && BureauStatusAvailable(root)) {
        if (!connection->EnsureLoggedIn())
            return;
        TBureauChecklistSettings settings;
        const TJuridicalPerson* parent = root->ParentCompany();
        // A group without a parent company gets an empty organisation number.
        settings.OrganisationNumber = parent ? parent->CompanyId() : QString();
        settings.PeriodStart = connection->GetGroupPeriodStart();
        settings.PeriodEnd = connection->GetGroupPeriodEnd();
        settings.UserName = connection->UserName();
        const int groupOperation = root->IsBureauDocument()
                                       ? OperationFacadeTalk().GetOperationId(TVnVorakConnection::kGroupServiceId,
                                                                              TVnVorakConnection::kGroupStageId)
                                       : -1;
        // The operation id is captured by value, so the choice does not depend on this function's
        // locals when the checklist asks for it.
        ShowBureauCheckList(settings, [groupOperation](const std::vector<TOperationType>& types) {
            return ChooseGroupOperationType(types, groupOperation);
        });
        return;
    }
    // Reached when the checklist could not be offered. The connection may be null here, and the
    // register name in the text is then empty.
    if (IsBureauUsed())
        ShowMsg(TZOLMessageKind::Information, kBureauLocalFileMessage,
                QStringLiteral("Detta är en lokal fil som inte är inlagd i %1. Status kan inte sättas.")
                    .arg(connection ? connection->GetRegisterName() : QString()));
}

} // namespace

void WireBureauHandlers(TVnResourceDataModule& module)
{
    module.SetExecuteHandler(QStringLiteral("ChangeStatusBureauActionExecute"),
                             [](TVnAction&) { ChangeStatusBureauActionExecute(); });
    module.SetUpdateHandler(QStringLiteral("ChangeStatusBureauActionUpdate"), [](TVnAction& sender) {
        // Visibility follows whether the bureau is used at all, so for a local file the action
        // stays visible but disabled.
        sender.setVisible(IsBureauUsed());
        sender.setEnabled(BureauStatusAvailable(GetVnGroupRoot()));
    });
}
