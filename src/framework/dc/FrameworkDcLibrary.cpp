/*
 * Adds this layer's document, module entries and address factories to their registries. Removal
 * runs in exactly the reverse order, so an entry added to one function belongs mirrored in the
 * other.
 */
#include "framework/dc/FrameworkDcLibrary.h"

#include "framework/dc/FeModule.h"
#include "framework/dc/FeZolAddress.h"
#include "framework/dc/InfoDocument.h"

void RegisterFrameworkDc()
{
    RegisterInfoDocument();
    RegisterFeModuleEntries();
    GetZolAddressManager().RegisterFactory(std::make_unique<TDcZolAddressFactory>());
    GetZolAddressManager().RegisterFactory(std::make_unique<TFeZolAddressFactory>());
}

void UnregisterFrameworkDc()
{
    GetZolAddressManager().UnregisterFactory(kFeAddressKind);
    GetZolAddressManager().UnregisterFactory(kDcAddressKind);
    UnregisterFeModuleEntries();
    UnregisterInfoDocument();
}
