#include "System/Base/modelview/ModelViewLibrary.h"

#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"

void RegisterModelView()
{
    RegisterStorageEntry(kZOLStorageUnitEntryType, ReadEntryClassOf<TZOLStorageUnitReadEntry>(), false);
}
