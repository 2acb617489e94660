#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <functional>
#include <memory>

// What generator nodes and the compile need of a special-field address list: the addresses
// that the conditions, loops and fields of a node name, kept in its "special-field-addresses"
// element. The address list itself lives with the report addresses; it registers its factory at
// start-up, so the document model does not depend on the address kinds.
class ITkXmlAddressManager
{
public:
    virtual ~ITkXmlAddressManager() = default;

    // Drops the entries with automatic names ("_AF" + number) and restarts their numbering.
    virtual void RemoveAutoAddresses() = 0;
    // Reads the "addr-field" children of the element. With merging, an incoming name already in
    // use gets a new name and MapReadName answers it.
    virtual void ReadXML(const vn::XmlNode& element, bool merge) = 0;
    // Appends every address as an "addr-field" child.
    virtual void WriteXML(vn::XmlNode element) const = 0;
    // "{description}" to "[name]", adding automatic entries for descriptions not yet listed.
    virtual QString DescriptionsToNames(const QString& text) = 0;
    // "[name]" to "{description}".
    virtual QString NamesToDescriptions(const QString& text) const = 0;
    // The name a name read by the last merging read bears in the list (the name itself when it
    // was kept).
    virtual QString MapReadName(const QString& name) const = 0;
};

// Rewrites the addresses of field texts when a document's addresses move (the address
// converter); its own address list reads and writes the texts.
class ITkXmlAddressMapping
{
public:
    virtual ~ITkXmlAddressMapping() = default;

    virtual ITkXmlAddressManager& AddressManager() = 0;
    // 0 without a data-container loop address, else 1 or 2 by the address's page.
    virtual int GetLoopKind(const QString& descriptionText) = 0;
    // The text with every address passed through the mapping; flags has bit k set when the text
    // lies inside a loop of kind k.
    virtual QString MapFieldTextAddresses(unsigned flags, const QString& descriptionText) = 0;
};

using TTkXmlAddressManagerFactory = std::function<std::unique_ptr<ITkXmlAddressManager>()>;

// Installed by the library that holds the address list; an empty factory removes it.
void SetTkXmlAddressManagerFactory(TTkXmlAddressManagerFactory factory);
// A new, empty address list. Raises ENotImplemented when no factory is installed.
std::unique_ptr<ITkXmlAddressManager> CreateTkXmlAddressManager();
