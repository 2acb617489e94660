#include "group/ui/GroupUiLibrary.h"

#include "group/VnRowManager.h"
#include "group/ui/AddRowForm.h"

void RegisterGroupUi()
{
    SetAddRowDialog(ExecAddRowDialog);
}
