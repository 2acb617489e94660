#include "docgen/DocgenLibrary.h"

#include "docgen/BookmarkActions.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/TkXmlAddressManager.h"

void RegisterDocgen()
{
    RegisterTkXmlAddressManager();
    RegisterBookmarkActions();
    RegisterDocumentBuilderRows();
}

void UnregisterDocgen()
{
    UnregisterDocumentBuilderRows();
    UnregisterBookmarkActions();
}
