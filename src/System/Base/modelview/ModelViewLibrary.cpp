#include "System/Base/modelview/ModelViewLibrary.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/ZolModel.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/ZipStorage.h"

void RegisterModelView()
{
    RegisterStorageEntry(kZOLStorageUnitEntryType, ReadEntryClassOf<TZOLStorageUnitReadEntry>(), false);
    SetZOLErrorMessageHook(
        [](int number, const QString& text) { ShowMsg(TZOLMessageKind::Error, number, text); });
    RegisterMvModelClasses(TRegisteredModels::Instance());
    // A model document that is the largest entry of a load (a group's notes) is split into pieces
    // while the entries before it are read.
    SetEntryBytesPreparer(PrepareModelXmlApart);
    RegisterExternalDocuments();
}
