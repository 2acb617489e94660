#pragma once

#include "platform/Reflect.h"
#include "System/Data/ZolAddress.h"

#include <functional>

// The holder through which layouts store an address as text: the published AddressStr is the
// address's XML text, empty without an address.
class TPersistantZolAddress : public vn::Reflectable
{
    VN_REFLECTABLE
public:
    TPersistantZolAddress() = default;

    const TZolAddressRef& Address() const { return m_address; }
    // Holds the address (none allowed) and tells OnChange.
    void SetAddress(const TZolAddressRef& address);

    // The address's AsXml, or the empty text without an address.
    QString AddressStr() const;
    // Holds the address the text names through the address manager: none for an empty text or a
    // kind that no factory serves.
    void SetAddressStr(const QString& text);

    // Takes a clone of the other holder's address (none when it holds none) and its OnChange;
    // nothing happens without another holder.
    void AssignFrom(const TPersistantZolAddress* other);

    std::function<void(TPersistantZolAddress* sender)> OnChange;

private:
    TZolAddressRef m_address;
};
