#include "wordproc/ui/WordprocUiLibrary.h"

#include "wordproc/UserFields.h"
#include "wordproc/ui/SelectUserFieldForm.h"

void RegisterWordprocUi()
{
    SetSelectUserFieldDialog(&SelectUserField);
}
