#include "framework/dc/FeFieldProcedures.h"

#include "Engines/DuzoApi/DcProcedures.h"

bool FeHasPendingEdit()
{
    // The roots of this program create no module, so no module page can hold an edit.
    return false;
}

void FeCommitEdit()
{
}

bool FieldEditPending()
{
    return DcHasActiveFormView() ? DcViewHasPendingEdit() : FeHasPendingEdit();
}

void CommitFieldEdit()
{
    if (DcHasActiveFormView())
        DcViewCommitEdit();
    else
        FeCommitEdit();
}
