/*
 * Connects the process-wide history store, the password dialog and the run-time menu hooks to the
 * framework's extension points.
 */
#include "framework/ui/FrameworkUiLibrary.h"

#include "framework/DefaultStorageManager.h"
#include "framework/ui/HistCollection.h"
#include "framework/ui/NoRequestPasswordForm.h"
#include "framework/ui/RuntimeMenu.h"

void RegisterFrameworkUi()
{
    SetHistoryStore(&HistCollection());
    DocumentStorageHooks().RequestPassword = ShowNoRequestPasswordForm;
    InstallRuntimeMenuHooks();
}
