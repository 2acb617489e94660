/*
 * Keeps one program-wide function pointer for the dialog and forwards each request to it,
 * answering false while none is installed.
 */
#include "docgen/UserFieldDialog.h"

namespace {

TSelectUserFieldDialog& UserFieldDialogSlot()
{
    static TSelectUserFieldDialog dialog = nullptr;
    return dialog;
}

} // namespace

void SetSelectUserFieldDialog(TSelectUserFieldDialog dialog)
{
    UserFieldDialogSlot() = dialog;
}

bool WpSelectUserField(TZOLStorageUnit* unit, TUserFieldData& data, bool isNew)
{
    return UserFieldDialogSlot() && UserFieldDialogSlot()(unit, data, isNew);
}
