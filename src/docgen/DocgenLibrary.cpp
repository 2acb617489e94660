#include "docgen/DocgenLibrary.h"

#include "docgen/BookmarkActions.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/XmlTableContent.h"

void RegisterDocgen()
{
    RegisterTkXmlAddressManager();
    RegisterBookmarkActions();
    RegisterTableNodeOperations();
    RegisterDocumentBuilderRows();
}

void UnregisterDocgen()
{
    UnregisterDocumentBuilderRows();
    UnregisterTableNodeOperations();
    UnregisterBookmarkActions();
}
