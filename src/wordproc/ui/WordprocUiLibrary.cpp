#include "wordproc/ui/WordprocUiLibrary.h"

#include "wordproc/UserFields.h"
#include "wordproc/ui/SelectUserFieldForm.h"
#include "wordproc/ui/WpToolView.h"

void RegisterWordprocUi()
{
    SetSelectUserFieldDialog(&SelectUserField);
    RegisterWpToolView();
}
