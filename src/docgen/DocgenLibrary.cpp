/*
 * Runs the registrations of the document generator's model in a fixed order, and the matching
 * removals in the opposite one.
 */
#include "docgen/DocgenLibrary.h"

#include "docgen/BookmarkActions.h"
#include "docgen/DocumentBuilderModelManager.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/XmlTableContent.h"

void RegisterDocgen()
{
    RegisterTkXmlAddressManager();
    RegisterBookmarkActions();
    RegisterTableNodeOperations();
    RegisterDocumentBuilderRows();
    RegisterDocumentBuilderModelManager();
}

// The model manager, registered last, goes first.
void UnregisterDocgen()
{
    UnregisterDocumentBuilderModelManager();
    UnregisterDocumentBuilderRows();
    UnregisterTableNodeOperations();
    UnregisterBookmarkActions();
}
