#include "framework/ui/FrameworkUiLibrary.h"

#include "framework/DefaultStorageManager.h"
#include "framework/ui/HistCollection.h"
#include "framework/ui/NoRequestPasswordForm.h"

void RegisterFrameworkUi()
{
    SetHistoryStore(&HistCollection());
    DocumentStorageHooks().RequestPassword = ShowNoRequestPasswordForm;
}
