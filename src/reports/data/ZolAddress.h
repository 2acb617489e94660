#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <memory>

class TObject;
class IZolAddress;

// Addresses are shared: the report, the data provider and caches hold the same address object,
// which goes with its last holder.
using TZolAddressRef = std::shared_ptr<IZolAddress>;

// A data address: names one value, or one loop of rows, that a report prints. Each kind ("NA" for
// named addresses, "DC" for form values) has a factory registered with the address manager.
class IZolAddress
{
public:
    virtual ~IZolAddress();

    // The stored caption, or the default caption when none is stored.
    virtual QString GetCaption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // The kind key ("NA").
    virtual QString GetKind() const = 0;
    virtual QString GetPageId() const = 0;
    virtual void SetPageId(const QString& pageId) = 0;
    // The kind's own display text of the address.
    virtual QString GetDefaultCaption() const = 0;
    // The address as an XML document text: root element "addr" holding "k" and "d".
    virtual QString AsXml() const = 0;
    // The implementing object.
    virtual TObject* GetObject() = 0;
    // A new, independent address equal to this one.
    virtual TZolAddressRef Clone() const = 0;
    // Compare(other) is 0.
    virtual bool IsEqual(const IZolAddress& other) const = 0;
    // Negative when the other address sorts first.
    virtual int Compare(const IZolAddress& other) const = 0;
    // Reads the kind's data from a "d" element.
    virtual void ReadXml(vn::XmlNode data) = 0;
    // Writes the "k" and "d" children into the element, through the factory of the kind.
    virtual void WriteAddressXml(vn::XmlNode element) const = 0;
    // The instance alias of kinds that have one; true when answered.
    virtual bool GetInstanceAlias(int selector, QString& text) const = 0;
    // True when accepted.
    virtual bool SetInstanceAlias(int selector, const QString& text) = 0;
};
