/*
 * Reads the parts of an address element and keeps the registry that finds a factory for an address
 * request. Each registry call walks the factories in the order they were added and stops at the
 * first that answers, so a factory added earlier takes precedence. The factory base class declines
 * everything except reading an element, which a derived class has to supply.
 */
#include "framework/legacy/AddressFactory.h"

#include "platform/Exception.h"

namespace {

// Searches depth first, so a match nested in an earlier child wins over a direct child that comes
// later. The node itself is not tested.
vn::XmlNode AddressFirstDescendant(const vn::XmlNode& node, const QString& name)
{
    for (const vn::XmlNode& child : node.ChildElements()) {
        if (child.Name() == name)
            return child;
        if (vn::XmlNode found = AddressFirstDescendant(child, name))
            return found;
    }
    return vn::XmlNode();
}

void AddressAppendDeepText(const vn::XmlNode& node, QString& text)
{
    // Texts are joined in document order with nothing between them: "1" followed by a child
    // holding "2" gives "12". Comments and other node types are skipped.
    for (const vn::XmlNode& child : node.Children()) {
        if (child.Type() == vn::XmlNodeType::Text || child.Type() == vn::XmlNodeType::CData)
            text += child.Value();
        else if (child.IsElement())
            AddressAppendDeepText(child, text);
    }
}

} // namespace

QString AddressPartText(const vn::XmlNode& element, const QString& name)
{
    const vn::XmlNode part = AddressFirstDescendant(element, name);
    if (!part)
        throw Exception(QStringLiteral("Report attribute error"));
    QString text;
    AddressAppendDeepText(part, text);
    return text;
}

int AddressPartNumber(const vn::XmlNode& element, const QString& name)
{
    const QString text = AddressPartText(element, name);
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12. An empty part fails here, and the
    // message quotes the text untrimmed.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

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
    // Null is dropped here because the loops below call each entry without a check.
    if (factory)
        m_factories.push_back(std::move(factory));
}

std::unique_ptr<TBaseAddress> TRegAddressFactoryList::CreateFromElement(const vn::XmlNode& element)
{
    for (const auto& factory : m_factories)
        if (std::unique_ptr<TBaseAddress> address = factory->CreateFromElement(element))
            return address;
    return nullptr;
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
    // The same reference goes to one factory after another, so one that declines must leave module
    // as it was.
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
