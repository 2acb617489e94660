#include "docgen/DocgenLibrary.h"

#include "docgen/TkXmlAddressManager.h"

void RegisterDocgen()
{
    RegisterTkXmlAddressManager();
}
