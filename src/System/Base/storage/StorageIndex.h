#pragma once

#include "platform/XmlDom.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The index of a document container, "index.xml": a tree of typed entries under the root "file".
//
//   <file>
//     <entry type="...">
//       <descr>...</descr>
//       <names><name>0.tmp</name>...</names>   (when the entry stored streams)
//       <info>...</info>                        (the entry's own data)
//       <children><entry ...>...</entry></children>   (when it has children)
//     </entry>
//   </file>
//
// The element classes are light handles over the XML DOM; each keeps the document alive, so an
// element handed on stays valid after its index object is gone. Reading a missing "names", "info"
// or "children" through them creates it empty in memory (never in a file), so a reader always sees
// an empty list rather than nothing.

class TXMLEntryType;

// The deepest element nesting of an index that is read or saved; deeper ones are refused on
// both sides with vn::EXmlDomError.
constexpr int kMaxIndexDepth = 2000;

// A list of "entry" elements: the root "file" or an entry's "children".
class TXMLEntryListType
{
public:
    TXMLEntryListType() = default;
    TXMLEntryListType(std::shared_ptr<vn::XmlDocument> doc, vn::XmlNode node)
        : m_doc(std::move(doc)), m_node(node) {}

    bool IsNull() const { return m_node.IsNull(); }
    int Count() const;
    // Raises EArgumentError for an index out of range.
    TXMLEntryType Entry(int index) const;
    // Every entry in order, found in one walk (Entry looks its entry up from the start).
    std::vector<TXMLEntryType> Entries() const;
    TXMLEntryType Add();
    // A new entry before the one at index (at the end when index equals Count()).
    TXMLEntryType Insert(int index);

    vn::XmlNode Node() const { return m_node; }
    const std::shared_ptr<vn::XmlDocument>& Document() const { return m_doc; }

protected:
    std::shared_ptr<vn::XmlDocument> m_doc;
    vn::XmlNode m_node;
};

// The root element "file".
class TXMLFileType : public TXMLEntryListType
{
public:
    using TXMLEntryListType::TXMLEntryListType;
    // The document as stored: UTF-8 with the XML declaration. Raises vn::EXmlDomError for an
    // index nested deeper than kMaxIndexDepth, which could not be read again.
    QByteArray SaveToBytes() const;
    // Raises vn::EXmlDomError when the file cannot be written, or as SaveToBytes.
    void SaveToFile(const QString& fileName) const;
};

// An entry's "children".
class TXMLChildEntriesType : public TXMLEntryListType
{
public:
    using TXMLEntryListType::TXMLEntryListType;
};

// An entry's "names": the archive files of its streams, in stream order.
class TXMLNamesType
{
public:
    TXMLNamesType() = default;
    TXMLNamesType(std::shared_ptr<vn::XmlDocument> doc, vn::XmlNode node) : m_doc(std::move(doc)), m_node(node) {}

    int Count() const;
    // Raises EArgumentError for an index out of range.
    QString Name(int index) const;
    // Every name in order.
    QStringList Names() const;
    void Add(const QString& name);
    void Insert(int index, const QString& name);

private:
    std::shared_ptr<vn::XmlDocument> m_doc;
    vn::XmlNode m_node;
};

// One "entry" element.
class TXMLEntryType
{
public:
    TXMLEntryType() = default;
    TXMLEntryType(std::shared_ptr<vn::XmlDocument> doc, vn::XmlNode node) : m_doc(std::move(doc)), m_node(node) {}

    bool IsNull() const { return m_node.IsNull(); }

    // The attribute "type"; empty when absent.
    QString GetType() const;
    QString GetDescr() const;
    // The one archive file of an entry that lists no "names" (older documents).
    QString GetName() const;
    TXMLNamesType GetNames() const;
    vn::XmlNode GetInfo() const;
    TXMLChildEntriesType GetChildren() const;
    void SetType(const QString& type);
    void SetDescr(const QString& descr);
    void SetName(const QString& name);

    // Whether the element has "names" or "children", without creating them.
    bool HasNames() const;
    bool HasChildren() const;

    vn::XmlNode Node() const { return m_node; }
    const std::shared_ptr<vn::XmlDocument>& Document() const { return m_doc; }

private:
    // The child element of that name, created empty at the end when missing.
    vn::XmlNode Child(const QString& name) const;
    QString ChildText(const QString& name) const;
    void SetChildText(const QString& name, const QString& text);

    std::shared_ptr<vn::XmlDocument> m_doc;
    vn::XmlNode m_node;
};

using IXMLEntryType = TXMLEntryType;

// A new, empty index document with its root "file".
TXMLFileType NewIndexDocument();
// Parses stored index bytes (white space preserved). One byte 0 at the very end is dropped first.
// Raises vn::EXmlDomError on malformed input; a document whose root is not "file" is refused
// the same way.
TXMLFileType LoadIndexDocument(const QByteArray& bytes);
