#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
} // namespace pugi

// The one XML DOM of the program, over pugixml. A loaded document keeps what it was given:
// attribute order, namespace prefixes as written, white-space text nodes, comments, CDATA
// sections and processing instructions; nothing is reordered or renamed on save.
//
// Input declared as ISO-8859-1 or Windows-1252 is read as Windows-1252 (as the files written by
// the program's 8-bit writers are), converted before parsing; input with a byte-order mark, or
// declared UTF-8 or without an encoding, is read as UTF-8.
//
// XmlNode and XmlAttribute are light handles, valid while their document lives; a null handle
// answers every question with an empty result.
namespace vn {

// Parse errors, unreadable or unsupported input, files that cannot be read or written.
VN_DECLARE_EXCEPTION(EXmlDomError, Exception);

enum class XmlNodeType { Null, Document, Element, Text, CData, Comment, ProcessingInstruction,
                         Declaration, DocType };

// The encodings documents are written in.
enum class XmlEncoding {
    Utf8,       // declared "UTF-8"
    Windows1252 // declared "iso-8859-1"; characters outside the code page as character references
                // in text and attribute values (elsewhere such a document is refused)
};

class XmlAttribute
{
public:
    XmlAttribute() = default;
    explicit XmlAttribute(pugi::xml_attribute_struct* attr) : m_attr(attr) {}

    bool IsNull() const { return m_attr == nullptr; }
    explicit operator bool() const { return m_attr != nullptr; }

    QString Name() const;      // qualified, as written ("xsi:type")
    QString LocalName() const; // without prefix ("type")
    QString Prefix() const;    // "xsi"; empty without prefix
    QString Value() const;     // with entity and character references decoded
    void SetValue(const QString& value);

    XmlAttribute Next() const;

    bool operator==(const XmlAttribute& other) const { return m_attr == other.m_attr; }

private:
    pugi::xml_attribute_struct* m_attr = nullptr;
};

class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node_struct* node) : m_node(node) {}

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    XmlNodeType Type() const;
    bool IsElement() const { return Type() == XmlNodeType::Element; }

    // Element and processing-instruction names.
    QString Name() const;      // qualified, as written
    QString LocalName() const; // without prefix
    QString Prefix() const;    // empty without prefix
    void SetName(const QString& name);
    // The namespace of the element's prefix (or of the default namespace), found in the xmlns
    // declarations of the element and its ancestors; empty when none is declared.
    QString NamespaceUri() const;

    // Text, CDATA, comment and processing-instruction content.
    QString Value() const;
    void SetValue(const QString& value);
    // The text of an element: its direct text and CDATA children joined, as written.
    QString Text() const;
    // The text of an element in UTF-8 as the parser holds it, without a copy: "" without text;
    // null when it is joined from more than one text or CDATA child (then Text() joins them).
    const char* SimpleTextUtf8() const;
    // Replaces every child of an element by one text node (none for an empty text).
    void SetText(const QString& text);

    XmlNode Parent() const;
    XmlNode FirstChild() const;
    XmlNode LastChild() const;
    XmlNode NextSibling() const;
    XmlNode PreviousSibling() const;
    // Every child node in document order.
    std::vector<XmlNode> Children() const;
    // Child elements in document order; with a name, only those whose qualified name matches.
    std::vector<XmlNode> ChildElements(const QString& name = {}) const;
    // The first child element with that qualified name, or a null node.
    XmlNode ChildElement(const QString& name) const;
    // The same for a name given in UTF-8, as readers that look up many elements name them.
    XmlNode ChildElement(const char* name) const;
    // The qualified name in UTF-8 as the parser holds it; "" for nodes without a name.
    const char* NameUtf8() const;
    // The first child element with that local name and namespace, or a null node.
    XmlNode ChildElementNs(const QString& namespaceUri, const QString& localName) const;

    // Attributes in document order.
    std::vector<XmlAttribute> Attributes() const;
    XmlAttribute FirstAttribute() const;
    XmlAttribute Attribute(const QString& name) const;
    bool HasAttribute(const QString& name) const { return !Attribute(name).IsNull(); }
    QString AttributeValue(const QString& name, const QString& fallback = {}) const;
    // Changes the attribute's value, or appends a new attribute after the existing ones.
    XmlAttribute SetAttribute(const QString& name, const QString& value);
    bool RemoveAttribute(const QString& name);

    // New children at the end of an element (or of the document).
    XmlNode AppendElement(const QString& name);
    XmlNode AppendText(const QString& text);
    XmlNode AppendCData(const QString& text);
    XmlNode AppendComment(const QString& text);
    XmlNode InsertElementBefore(const QString& name, const XmlNode& before);
    // A copy of `source` (from any document) with its subtree, appended at the end.
    XmlNode AppendCopy(const XmlNode& source);
    // A copy of `source` with its subtree, placed before or after a child of this node.
    XmlNode InsertCopyBefore(const XmlNode& source, const XmlNode& before);
    XmlNode InsertCopyAfter(const XmlNode& source, const XmlNode& after);
    // Moves `node` (of the same document) with its subtree to the end of this node's children,
    // or before or after one of them. Answers the moved node, null when the move is impossible
    // (another document, or into its own subtree).
    XmlNode AppendMove(const XmlNode& node);
    XmlNode InsertMoveBefore(const XmlNode& node, const XmlNode& before);
    XmlNode InsertMoveAfter(const XmlNode& node, const XmlNode& after);
    bool RemoveChild(const XmlNode& child);
    void RemoveChildren();

    // The node and its subtree as written, without declaration or formatting added.
    QString ToString() const;
    // The same in bytes of that encoding: XmlEncode(ToString(), encoding), without the text between.
    QByteArray ToBytes(XmlEncoding encoding) const;

    pugi::xml_node_struct* Handle() const { return m_node; }
    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

private:
    pugi::xml_node_struct* m_node = nullptr;
};

class XmlDocument
{
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // What the parser may take for one document (its copy of the text and the tree); a larger
    // document is refused rather than read.
    static constexpr size_t kMaxDocumentMemory = size_t(384) << 20;

    // Replace the document's content; throw EXmlDomError (with the position) on malformed or
    // unreadable input, or input over kMaxDocumentMemory, and leave the document empty.
    void Load(const QByteArray& bytes);
    void LoadFile(const QString& fileName);
    // Text already in memory: its declared encoding is ignored.
    void LoadString(const QString& text);

    // The document node and its root element (null when there is none).
    XmlNode Document() const;
    XmlNode DocumentElement() const;
    // Empties the document and gives it a new root element.
    XmlNode CreateDocumentElement(const QString& name);
    void Clear();

    // The declared encoding of the last loaded input, as written there; empty when none.
    const QString& DeclaredEncoding() const { return m_declaredEncoding; }

    // The declaration "<?xml version="1.0" encoding="UTF-8"?>" (or "iso-8859-1"), a line end,
    // then every node but a loaded declaration, as they are (or indented, for documents built in
    // code). Raises EXmlDomError as XmlEncode does.
    QByteArray Save(XmlEncoding encoding = XmlEncoding::Utf8, bool indent = false) const;
    // Writes beside the file and renames, so a failed save leaves the old file intact.
    void SaveFile(const QString& fileName, XmlEncoding encoding = XmlEncoding::Utf8,
                  bool indent = false) const;

private:
    void Parse(QByteArray utf8OrAuto, bool forceUtf8);

    std::unique_ptr<pugi::xml_document> m_doc;
    QByteArray m_text; // the text the tree was parsed in, which holds its names and values
    QString m_declaredEncoding;
};

// Whether Load takes the bytes within XmlDocument::kMaxDocumentMemory, by the bound it applies
// before it parses: a writer whose reader must take every piece it writes asks before it writes.
// The bytes are head followed by rest, so a piece is asked about without a copy of it.
bool FitsDocumentMemory(QByteArrayView head, QByteArrayView rest = {});
// The same of the bytes held in parts, joined in their order.
bool FitsDocumentMemory(std::span<const QByteArrayView> parts);
// What Load counts against that bound for UTF-8 or 8-bit input: the input, its text in UTF-8 and the
// most its tree takes. 0 for input it reads otherwise or refuses by its declaration.
size_t DocumentReadingMemory(QByteArrayView head, QByteArrayView rest = {});

// Reads the text of an element as Load reads it from a document in one encoding: the bytes between
// its tags, given as written, without references, CDATA or carriage returns (which the parser
// changes). False when the bytes cannot be read so (then the document is for the parser to read).
using XmlPlainTextReader = bool (*)(QByteArrayView bytes, QString& text);

// The reader of plain text for input that begins with these bytes (its declaration): none for
// input Load reads otherwise (with a byte-order mark, as UTF-16 or UTF-32) or refuses.
XmlPlainTextReader PlainTextReaderFor(const QByteArray& start);
// Whether the reader reads any bytes it is given (as the reader of 8-bit text does): whether a
// text can be read is then known without reading it.
bool PlainTextReaderTakesAll(XmlPlainTextReader read);

// How deep nodes nest below root (0 for a node without children), found without recursion, so a
// reader can refuse a document nested deeper than it reads before it walks it.
int NodeDepth(const XmlNode& root);

// How deep the readers that walk a document recursively let it nest: far deeper than any
// document the program writes or takes in, and shallow enough for the stack of any thread.
constexpr int kMaxReadDepth = 256;

// Refuses a document whose nodes nest below root deeper than the limit, before a recursive reader
// walks it: EXmlDomError "<input>: the elements nest more than <limit> levels deep".
void RequireNodeDepth(const XmlNode& root, const QString& input, int limit = kMaxReadDepth);

// The declaration the writers put first, for an encoding.
QString XmlDeclaration(XmlEncoding encoding);

// A written document to bytes in an encoding. In Windows-1252, characters outside the code page
// become decimal character references ("&#322;") in element text and attribute values, which keep
// them; in a name, comment, CDATA section or processing instruction a reference would be read as
// its own characters, so such a character raises EXmlDomError there.
QByteArray XmlEncode(const QString& text, XmlEncoding encoding);

// The version of the XML library the DOM runs on ("1.13").
QString XmlLibraryVersion();

} // namespace vn
