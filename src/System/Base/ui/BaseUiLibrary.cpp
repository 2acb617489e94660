#include "System/Base/ui/BaseUiLibrary.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/DCErrorMessageForm.h"
#include "System/Base/ui/HelpWindow.h"
#include "System/Base/ui/MessageInterface.h"

void RegisterBaseUi()
{
    static TBaseUiMessageDialogs dialogs;
    SetMessageDialogs(&dialogs);
    RegisterHandCursors();
    InstallHelpWindow();
}
