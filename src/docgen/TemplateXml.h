#pragma once

#include "System/Base/DateTimeValue.h"
#include "platform/XmlDom.h"

#include <QByteArray>
#include <QString>
#include <memory>

// "metadata.xml" of template files and template groups. The node classes are thin handles on an
// element of a shared document: a child that is read and missing is added empty and reads as empty
// text, so reading a document fills in the elements it lacks, as the writer would have written them.

enum TTemplateState { tsSystem = 0, tsUser = 1 };

// An element of a template document; the document lives as long as a handle to one of its nodes.
class TTemplateXmlNode
{
public:
    TTemplateXmlNode() = default;
    TTemplateXmlNode(std::shared_ptr<vn::XmlDocument> document, vn::XmlNode node)
        : m_document(std::move(document)), m_node(node)
    {
    }

    vn::XmlNode Node() const { return m_node; }
    const std::shared_ptr<vn::XmlDocument>& Document() const { return m_document; }

protected:
    // The named child, added empty when missing.
    vn::XmlNode Child(const QString& name) const;
    QString ChildText(const QString& name) const { return Child(name).Text(); }
    void SetChildText(const QString& name, const QString& text) const { Child(name).SetText(text); }
    TTemplateXmlNode Sub(const QString& name) const { return {m_document, Child(name)}; }

    std::shared_ptr<vn::XmlDocument> m_document;
    // A handle: changing the element through it does not change the handle.
    mutable vn::XmlNode m_node;
};

class TXMLMetadataType : public TTemplateXmlNode
{
public:
    using TTemplateXmlNode::TTemplateXmlNode;
    TXMLMetadataType(const TTemplateXmlNode& node) : TTemplateXmlNode(node) {}

    TTemplateState State() const;
    QString BasedOnName() const { return ChildText(QStringLiteral("based-on-name")); }
    QString Name() const { return ChildText(QStringLiteral("name")); }
    QString FileVersion() const { return ChildText(QStringLiteral("file-version")); }
    QString Description() const { return ChildText(QStringLiteral("description")); }
    // Lines joined by CR LF.
    QString LongDescription() const;
    QString TemplateType() const { return ChildText(QStringLiteral("template-type")); }
    QString AppVersion() const { return ChildText(QStringLiteral("app-version")); }
    QString LawOfTemplate() const { return ChildText(QStringLiteral("law-of-template")); }
    TDateTime CreationDate() const;
    QString Filename() const { return ChildText(QStringLiteral("filename")); }

    void SetState(TTemplateState state) const;
    void SetBasedOnName(const QString& text) const { SetChildText(QStringLiteral("based-on-name"), text); }
    void SetName(const QString& text) const { SetChildText(QStringLiteral("name"), text); }
    void SetFileVersion(const QString& text) const { SetChildText(QStringLiteral("file-version"), text); }
    void SetDescription(const QString& text) const { SetChildText(QStringLiteral("description"), text); }
    void SetLongDescription(const QString& text) const;
    void SetTemplateType(const QString& text) const { SetChildText(QStringLiteral("template-type"), text); }
    void SetAppVersion(const QString& text) const { SetChildText(QStringLiteral("app-version"), text); }
    void SetLawOfTemplate(const QString& text) const { SetChildText(QStringLiteral("law-of-template"), text); }
    void SetCreationDate(TDateTime date) const;
    void SetFilename(const QString& text) const { SetChildText(QStringLiteral("filename"), text); }
};

class TXMLUserChangesType : public TTemplateXmlNode
{
public:
    using TTemplateXmlNode::TTemplateXmlNode;
    TXMLUserChangesType(const TTemplateXmlNode& node) : TTemplateXmlNode(node) {}

    TDateTime Date() const;
    TDateTime Time() const;
    void SetDate(TDateTime date) const;
    void SetTime(TDateTime time) const;
};

class TXMLTemplateType : public TTemplateXmlNode
{
public:
    using TTemplateXmlNode::TTemplateXmlNode;

    QString Name() const { return ChildText(QStringLiteral("name")); }
    QString File() const { return ChildText(QStringLiteral("file")); }
    QString Guid() const { return ChildText(QStringLiteral("guid")); }
    QString Category() const { return ChildText(QStringLiteral("category")); }
    // True only for the text "true", under "purewp" or "Purewp".
    bool Purewp() const;
    QString Title() const { return ChildText(QStringLiteral("title")); }
    QString ChangedByAppVersion() const { return ChildText(QStringLiteral("changed-by-app-version")); }
    TXMLUserChangesType UserChanges() const { return Sub(QStringLiteral("user-changes")); }

    void SetName(const QString& text) const { SetChildText(QStringLiteral("name"), text); }
    void SetFile(const QString& text) const { SetChildText(QStringLiteral("file"), text); }
    void SetGuid(const QString& text) const { SetChildText(QStringLiteral("guid"), text); }
    void SetCategory(const QString& text) const { SetChildText(QStringLiteral("category"), text); }
    void SetPurewp(bool value) const;
    void SetTitle(const QString& text) const { SetChildText(QStringLiteral("title"), text); }
    void SetChangedByAppVersion(const QString& text) const { SetChildText(QStringLiteral("changed-by-app-version"), text); }
};

// A node collection: the repeated children of one element, in document order.
template <typename Item>
class TTemplateXmlCollection : public TTemplateXmlNode
{
public:
    TTemplateXmlCollection(const TTemplateXmlNode& node, QString itemTag)
        : TTemplateXmlNode(node), m_itemTag(std::move(itemTag))
    {
    }

    int Count() const { return int(m_node.ChildElements(m_itemTag).size()); }
    void Clear() const
    {
        for (const vn::XmlNode& item : m_node.ChildElements(m_itemTag))
            m_node.RemoveChild(item);
    }
    void Delete(int index) const { m_node.RemoveChild(ItemNode(index)); }
    void Remove(const Item& item) const { m_node.RemoveChild(item.Node()); }
    Item At(int index) const { return Item(m_document, ItemNode(index)); }
    Item Add() const { return Item(m_document, m_node.AppendElement(m_itemTag)); }
    Item Insert(int index) const
    {
        const vn::XmlNode before = ItemNode(index);
        return Item(m_document, before ? m_node.InsertElementBefore(m_itemTag, before) : m_node.AppendElement(m_itemTag));
    }

private:
    vn::XmlNode ItemNode(int index) const
    {
        const std::vector<vn::XmlNode> items = m_node.ChildElements(m_itemTag);
        return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : vn::XmlNode();
    }

    QString m_itemTag;
};

class TXMLTemplatesType : public TTemplateXmlCollection<TXMLTemplateType>
{
public:
    explicit TXMLTemplatesType(const TTemplateXmlNode& node)
        : TTemplateXmlCollection(node, QStringLiteral("template"))
    {
    }
    TXMLTemplateType Template(int index) const { return At(index); }
};

class TXMLLanguageType : public TTemplateXmlNode
{
public:
    using TTemplateXmlNode::TTemplateXmlNode;

    QString Lang() const { return m_node.AttributeValue(QStringLiteral("lang")); }
    QString Text() const { return m_node.AttributeValue(QStringLiteral("text")); }
    TXMLTemplatesType Templates() const { return TXMLTemplatesType(Sub(QStringLiteral("templates"))); }
    void SetLang(const QString& lang) const { m_node.SetAttribute(QStringLiteral("lang"), lang); }
    void SetText(const QString& text) const { m_node.SetAttribute(QStringLiteral("text"), text); }
    // The first template whose name equals the name exactly; a null handle when none does.
    TXMLTemplateType FindTemplate(const QString& name) const;
};

class TXMLLanguagesType : public TTemplateXmlCollection<TXMLLanguageType>
{
public:
    explicit TXMLLanguagesType(const TTemplateXmlNode& node)
        : TTemplateXmlCollection(node, QStringLiteral("language"))
    {
    }
    TXMLLanguageType Language(int index) const { return At(index); }
};

class TXMLGrouptemplateType : public TTemplateXmlNode
{
public:
    using TTemplateXmlNode::TTemplateXmlNode;

    TXMLMetadataType Metadata() const { return Sub(QStringLiteral("metadata")); }
    TXMLLanguagesType Languages() const { return TXMLLanguagesType(Sub(QStringLiteral("languages"))); }
    QByteArray Save() const { return m_document->Save(vn::XmlEncoding::Utf8, true); }
};

// Reads a group's "metadata.xml"; raises EXmlDomError for text that is no XML and EInvalidCast when
// the root is not "group-template".
TXMLGrouptemplateType LoadGroupTemplate(const QByteArray& data);
TXMLGrouptemplateType NewGroupTemplate();
// A single template's "metadata.xml", whose root is "metadata".
TXMLMetadataType LoadTemplateMetadata(const QByteArray& data);
TXMLMetadataType NewTemplateMetadata();

// Dates as year-month-day without leading zeros ("2021-3-5"), 0 as empty text; times as hours and
// minutes. Texts that do not convert raise EConvertError.
QString DateToXmlText(TDateTime date);
TDateTime XmlTextToDate(const QString& text);
QString TimeToXmlText(TDateTime time);
TDateTime XmlTextToTime(const QString& text);
