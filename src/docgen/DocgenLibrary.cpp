#include "docgen/DocgenLibrary.h"

#include "docgen/BookmarkActions.h"
#include "docgen/TkXmlAddressManager.h"

void RegisterDocgen()
{
    RegisterTkXmlAddressManager();
    RegisterBookmarkActions();
}

void UnregisterDocgen()
{
    UnregisterBookmarkActions();
}
