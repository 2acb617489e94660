#include "framework/legacy/AddressFactory.h"

std::unique_ptr<TBaseAddress> TBaseAddressFactory::CreateAddress(std::uint8_t, std::uint8_t, bool, std::int32_t,
                                                                 std::uint16_t)
{
    return nullptr;
}

bool TBaseAddressFactory::SelectModule(std::int32_t, std::uint8_t)
{
    return false;
}

bool TBaseAddressFactory::CurrentModule(std::int32_t, std::uint8_t&)
{
    return false;
}

void TRegAddressFactoryList::Add(std::unique_ptr<TBaseAddressFactory> factory)
{
    if (factory)
        m_factories.push_back(std::move(factory));
}

std::unique_ptr<TBaseAddress> TRegAddressFactoryList::CreateAddress(std::uint8_t module, std::uint8_t page,
                                                                    bool useInstance, std::int32_t field,
                                                                    std::uint16_t instance)
{
    for (const auto& factory : m_factories)
        if (std::unique_ptr<TBaseAddress> address = factory->CreateAddress(module, page, useInstance, field, instance))
            return address;
    return nullptr;
}

bool TRegAddressFactoryList::SelectModule(std::int32_t root, std::uint8_t module)
{
    for (const auto& factory : m_factories)
        if (factory->SelectModule(root, module))
            return true;
    return false;
}

bool TRegAddressFactoryList::CurrentModule(std::int32_t root, std::uint8_t& module)
{
    for (const auto& factory : m_factories)
        if (factory->CurrentModule(root, module))
            return true;
    return false;
}

TRegAddressFactoryList& RegAddressFactories()
{
    static TRegAddressFactoryList registry;
    return registry;
}
