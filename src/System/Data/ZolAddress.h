#pragma once

#include "System/Base/BaseObject.h"
#include "platform/XmlDom.h"

#include <QString>
#include <memory>

class IZolAddress;

// The stored text of an address document: the declaration of the ISO-8859-1 encoding, then the
// root element without line breaks or indentation. One text form for everything stored this way,
// as the address manager's cache keys on the exact text.
QString AddressXmlText(vn::XmlNode root);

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

// The base of every address kind: the kind key, the page id ("pid") and the caption ("cp"). A kind
// adds its own fields and reads and writes them inside the "d" element after the base.
class TZolAddress : public TObject, public IZolAddress
{
public:
    explicit TZolAddress(const QString& kind);

    QString GetCaption() const override;
    void SetCaption(const QString& caption) override { m_caption = caption; }
    QString GetKind() const override { return m_kind; }
    QString GetPageId() const override { return m_pageId; }
    void SetPageId(const QString& pageId) override { m_pageId = pageId; }
    QString AsXml() const override;
    TObject* GetObject() override { return this; }
    bool IsEqual(const IZolAddress& other) const override { return Compare(other) == 0; }
    // The other's kind against this kind, then the other's page id against this page id
    // (ordinal, case-sensitive): negative when the other sorts first.
    int Compare(const IZolAddress& other) const override;
    // Reads "pid" and "cp"; a kind reads its own children after calling this.
    void ReadXml(vn::XmlNode data) override;
    void WriteAddressXml(vn::XmlNode element) const override;
    bool GetInstanceAlias(int selector, QString& text) const override;
    bool SetInstanceAlias(int selector, const QString& text) override;

    // Writes "pid" and "cp", each only when its text trimmed of blanks is not empty (the text is
    // written untrimmed); a kind writes its own children after calling this.
    virtual void WriteXml(vn::XmlNode data) const;

    // Copies kind, page id and caption; a kind copies its own fields in Clone.
    void Assign(const TZolAddress& other);
    // The text of the named child of a data element; empty when it is missing or has no value.
    static QString ReadDataValue(vn::XmlNode data, const QString& childName);

private:
    QString m_kind;
    QString m_pageId;
    QString m_caption;
};

