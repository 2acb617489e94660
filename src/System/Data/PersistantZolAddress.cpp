/*
 * Publishes an address as a string property, so that generic property code can store and restore
 * it. Reading the property serializes the held address, and writing it parses the text through the
 * address manager and ends in SetAddress.
 */
#include "System/Data/PersistantZolAddress.h"

#include "System/Data/ZolAddressManager.h"

const vn::ClassInfo& TPersistantZolAddress::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TPersistantZolAddress"), nullptr, vn::MakeFactory<TPersistantZolAddress>());
        c.Add(vn::MakeProperty(QStringLiteral("AddressStr"), vn::PropKind::String, &TPersistantZolAddress::AddressStr,
                               &TPersistantZolAddress::SetAddressStr));
        return c;
    }();
    return info;
}

void TPersistantZolAddress::SetAddress(const TZolAddressRef& address)
{
    m_address = address;
    // Runs after the new address is in place, and also when the same address is set again.
    if (OnChange)
        OnChange(this);
}

QString TPersistantZolAddress::AddressStr() const
{
    return m_address ? m_address->AsXml() : QString();
}

void TPersistantZolAddress::SetAddressStr(const QString& text)
{
    SetAddress(GetZolAddressManager().AddressFromXml(text));
}

void TPersistantZolAddress::AssignFrom(const TPersistantZolAddress* other)
{
    if (!other)
        return;
    // Cloned so that later changes to one holder's address leave the other's alone. Set directly
    // rather than through SetAddress, so OnChange is not called.
    m_address = other->m_address ? other->m_address->Clone() : nullptr;
    OnChange = other->OnChange;
}
