#pragma once

#include "framework/legacy/BaseAddress.h"
#include "platform/XmlDom.h"

#include <cstdint>
#include <memory>
#include <vector>

// Makes the addresses of one framework layer's forms and switches that layer's current module.
// A factory that does not serve a request declines it (nullptr or false), so the registry can ask
// the next one.
class TBaseAddressFactory
{
public:
    virtual ~TBaseAddressFactory() = default;

    // The address read from the element when its "kind" attribute is this factory's kind.
    virtual std::unique_ptr<TBaseAddress> CreateFromElement(const vn::XmlNode& element) = 0;
    // An address from numbers: module, page, whether the instance counts, field and instance.
    virtual std::unique_ptr<TBaseAddress> CreateAddress(std::uint8_t module, std::uint8_t page, bool useInstance,
                                                        std::int32_t field, std::uint16_t instance);
    // Makes the module of the root (-1: the current root) the current one; true when it could.
    virtual bool SelectModule(std::int32_t root, std::uint8_t module);
    // Writes the number of the root's current module; true when this factory answered.
    virtual bool CurrentModule(std::int32_t root, std::uint8_t& module);
};

// The process-wide registry of address factories, asked in the order they were added until one
// answers. Each framework layer adds its factory while its application object is built; the page
// print engine creates addresses and switches modules through it without knowing the layers.
class TRegAddressFactoryList
{
public:
    // The registry owns the factory from then on.
    void Add(std::unique_ptr<TBaseAddressFactory> factory);
    int Count() const { return int(m_factories.size()); }
    // Whether a factory of that class is registered already; a layer adds its factory once.
    template <class Factory>
    bool Has() const
    {
        for (const auto& factory : m_factories)
            if (dynamic_cast<const Factory*>(factory.get()))
                return true;
        return false;
    }
    void Clear() { m_factories.clear(); }

    // The address of the first factory that reads the element; nullptr when none does.
    std::unique_ptr<TBaseAddress> CreateFromElement(const vn::XmlNode& element);
    // The first address a factory makes; nullptr when none does.
    std::unique_ptr<TBaseAddress> CreateAddress(std::uint8_t module, std::uint8_t page, bool useInstance,
                                                std::int32_t field, std::uint16_t instance);
    // Stops at the first factory that answers true; false when none does (or there are none).
    bool SelectModule(std::int32_t root, std::uint8_t module);
    // The same rule; module is written only by a factory that answers.
    bool CurrentModule(std::int32_t root, std::uint8_t& module);

private:
    std::vector<std::unique_ptr<TBaseAddressFactory>> m_factories;
};

// The text of a part of an address element: the text content of the first descendant element of
// that name (the texts of all its descendants). A missing part raises "Report attribute error".
QString AddressPartText(const vn::XmlNode& element, const QString& name);
// The same part as a decimal integer; a text that is not one raises EConvertError.
int AddressPartNumber(const vn::XmlNode& element, const QString& name);

// The registry, created on first use.
TRegAddressFactoryList& RegAddressFactories();
