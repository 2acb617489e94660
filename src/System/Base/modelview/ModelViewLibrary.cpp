#include "System/Base/modelview/ModelViewLibrary.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/ZolModel.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"

void RegisterModelView()
{
    RegisterStorageEntry(kZOLStorageUnitEntryType, ReadEntryClassOf<TZOLStorageUnitReadEntry>(), false);
    SetZOLErrorMessageHook(
        [](int number, const QString& text) { ShowMsg(TZOLMessageKind::Error, number, text); });
    RegisterMvModelClasses(TRegisteredModels::Instance());
    RegisterExternalDocuments();
}
