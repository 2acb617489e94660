/*
 * Registers the info documents, the module entries and the two address factories with the
 * framework, and removes them in the reverse order.
 */
#include "dc/FrameworkDcLibrary.h"

#include "dc/FeModule.h"
#include "dc/FeZolAddress.h"
#include "dc/InfoDocument.h"

void RegisterFrameworkDc()
{
    RegisterInfoDocument();
    RegisterFeModuleEntries();
    GetZolAddressManager().RegisterFactory(std::make_unique<TDcZolAddressFactory>());
    GetZolAddressManager().RegisterFactory(std::make_unique<TFeZolAddressFactory>());
}

void UnregisterFrameworkDc()
{
    // Factories are removed by their kind.
    GetZolAddressManager().UnregisterFactory(kFeAddressKind);
    GetZolAddressManager().UnregisterFactory(kDcAddressKind);
    UnregisterFeModuleEntries();
    UnregisterInfoDocument();
}
