/*
 * Gives the group model its add-row dialog, K3 handler and module question as hooks, which must be
 * set before the model needs them.
 */
#include "group/ui/GroupUiLibrary.h"

#include "group/VnRowManager.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyListHooks.h"
#include "group/ui/AddRowForm.h"
#include "group/ui/AcquisitionDialogs.h"
#include "group/ui/AmGfoMonitor.h"
#include "group/ui/HandleK3Dlg.h"

void RegisterGroupUi()
{
    SetAddRowDialog(ExecAddRowDialog);
    SetGroupK3Handler(&VnGroupK3Handler());
    TAcquisitionModule::AskConnectModule = AskConnectAcquisitionModule;
    RegisterAmGfoMonitor();
}
