/*
 * Carries out deferred form operations, each from the values stored in its object. Creating,
 * deleting and renumbering go to the registered form layer and report false when none is
 * registered. Changing the current field instead sends a command through the engine session.
 */
#include "Engines/DuzoApi/DuzoStackObjects.h"

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "platform/Log.h"

namespace {
IDuzoFormOperations* g_formOperations = nullptr;
}

void SetDuzoFormOperations(IDuzoFormOperations* operations)
{
    // Only the pointer is kept, so the caller must keep the object alive until another or null is
    // set.
    g_formOperations = operations;
}

IDuzoFormOperations* DuzoFormOperations()
{
    return g_formOperations;
}

bool TDuzoCreateFormStackObject::Execute()
{
    IDuzoFormOperations* forms = DuzoFormOperations();
    const bool created = forms && forms->CreateFormInstance(Package, Root, FormId, Instance);
    // The formula already has its answer and the user is not asked; the log keeps the trace.
    if (!created)
        vn::LogLine(QStringLiteral("Deferred creation of form %1 instance %2 in root %3 was refused")
                        .arg(FormId)
                        .arg(Instance)
                        .arg(Root));
    return created;
}

bool TDuzoDeleteFormStackObject::Execute()
{
    IDuzoFormOperations* forms = DuzoFormOperations();
    if (!forms)
        return false;
    if (Instance != -1)
        return forms->DeleteFormInstance(Package, Root, FormId, Instance);
    // The range is read once, before deletions can change it.
    const int first = forms->GetFirstInstanceNo(Package, Root, FormId);
    const int last = forms->GetLastInstanceNo(Package, Root, FormId);
    bool result = true;
    // Numbers without a form are skipped, and a first number of 0 or less ends the loop at once
    // with true.
    for (int number = first; number <= last && number > 0; ++number)
        if (forms->FormExists(Package, Root, FormId, number))
            result = forms->DeleteFormInstance(Package, Root, FormId, number) && result;
    return result;
}

bool TDuzoRenumberInstance::Execute()
{
    IDuzoFormOperations* forms = DuzoFormOperations();
    // The new number comes before the old one here, the reverse of the constructor's order.
    return forms && forms->ChangeInstanceNo(Package, Root, FormId, NewNo, OldNo);
}

bool TDuzoChangeCurrFieldObject::Execute()
{
    const std::unique_ptr<TStrToBinMsgArgObj> address =
        MakeBinPath(Package, QString::number(Root), FormId, QStringLiteral("CurrField"), QString(), -1, QString(),
                    QString(), QStringLiteral("sid%1").arg(PageNo), Instance);
    if (!address)
        return false;
    TBinMsgArgObj message;
    message.SetPath(&address->Param.Meta.Path());
    // High 2 and field 5 give 2 * 65536 + 5 = 131077.
    message.Params().Add().SetAsInteger(High * 65536 + FieldNo);
    return GetDuzoInterface().Execute(vn::duzo::cmdSetData, message);
}
