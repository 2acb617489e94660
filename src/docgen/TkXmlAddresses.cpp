/*
 * Keeps one replaceable factory behind two free functions; creation raises an exception until a
 * factory is installed.
 */
#include "docgen/TkXmlAddresses.h"

namespace {

TTkXmlAddressManagerFactory& TkXmlAddressFactorySlot()
{
    // Built on first use, so start-up code may install in any order.
    static TTkXmlAddressManagerFactory factory;
    return factory;
}

} // namespace

void SetTkXmlAddressManagerFactory(TTkXmlAddressManagerFactory factory)
{
    TkXmlAddressFactorySlot() = std::move(factory);
}

std::unique_ptr<ITkXmlAddressManager> CreateTkXmlAddressManager()
{
    if (!TkXmlAddressFactorySlot())
        throw ENotImplemented(QStringLiteral("CreateTkXmlAddressManager: no address list is installed"));
    return TkXmlAddressFactorySlot()();
}
