/*
 * Maps the container index onto an XML tree through small handle objects that hold a node and a
 * shared pointer to its document. Lists are not cached: counting, indexing and inserting search
 * the child elements again, so changes made through another handle to the same node are seen.
 * Writing goes straight into the tree, and saving serialises the whole document. Nesting depth is
 * checked after parsing and before saving, which lets code that walks entries recursively rely on
 * the limit.
 */
#include "System/Base/storage/StorageIndex.h"

namespace {

const QString kEntry = QStringLiteral("entry");
const QString kName = QStringLiteral("name");

void CheckIndex(int index, int count)
{
    // For an empty list every index fails and the range in the message reads 0..-1.
    if (index < 0 || index >= count)
        throw EArgumentError(QStringLiteral("Index %1 out of range (0..%2).").arg(index).arg(count - 1));
}

// Entries are read and written recursively; an index nested deeper than any document needs is
// refused rather than risk the stack.
void CheckDepth(const vn::XmlNode& root)
{
    if (vn::NodeDepth(root) > kMaxIndexDepth)
        throw vn::EXmlDomError(QStringLiteral("The entries are nested more than %1 levels deep.").arg(kMaxIndexDepth));
}

} // namespace

int TXMLEntryListType::Count() const
{
    return static_cast<int>(m_node.ChildElements(kEntry).size());
}

TXMLEntryType TXMLEntryListType::Entry(int index) const
{
    // Positions count the "entry" children alone, so other elements between them do not shift the
    // index.
    const auto entries = m_node.ChildElements(kEntry);
    CheckIndex(index, static_cast<int>(entries.size()));
    return TXMLEntryType(m_doc, entries[static_cast<size_t>(index)]);
}

std::vector<TXMLEntryType> TXMLEntryListType::Entries() const
{
    std::vector<TXMLEntryType> entries;
    for (const vn::XmlNode& node : m_node.ChildElements(kEntry))
        entries.emplace_back(m_doc, node);
    return entries;
}

TXMLEntryType TXMLEntryListType::Add()
{
    return TXMLEntryType(m_doc, m_node.AppendElement(kEntry));
}

TXMLEntryType TXMLEntryListType::Insert(int index)
{
    const auto entries = m_node.ChildElements(kEntry);
    // The end position has no element to insert before, so it is handled by Add. With 3 entries,
    // index 3 appends and index 4 raises EArgumentError.
    if (index == static_cast<int>(entries.size()))
        return Add();
    CheckIndex(index, static_cast<int>(entries.size()));
    return TXMLEntryType(m_doc, m_node.InsertElementBefore(kEntry, entries[static_cast<size_t>(index)]));
}

QByteArray TXMLFileType::SaveToBytes() const
{
    CheckDepth(m_node);
    return m_doc->Save(vn::XmlEncoding::Utf8);
}

void TXMLFileType::SaveToFile(const QString& fileName) const
{
    // Checked before the file is touched, so an index that is too deep does not overwrite an
    // existing file.
    CheckDepth(m_node);
    m_doc->SaveFile(fileName, vn::XmlEncoding::Utf8);
}

int TXMLNamesType::Count() const
{
    return static_cast<int>(m_node.ChildElements(kName).size());
}

QString TXMLNamesType::Name(int index) const
{
    // As with entries, the search is repeated on each call; a loop over all names is cheaper
    // through Names.
    const auto names = m_node.ChildElements(kName);
    CheckIndex(index, static_cast<int>(names.size()));
    return names[static_cast<size_t>(index)].Text();
}

QStringList TXMLNamesType::Names() const
{
    QStringList names;
    for (const vn::XmlNode& node : m_node.ChildElements(kName))
        names << node.Text();
    return names;
}

void TXMLNamesType::Add(const QString& name)
{
    m_node.AppendElement(kName).SetText(name);
}

void TXMLNamesType::Insert(int index, const QString& name)
{
    const auto names = m_node.ChildElements(kName);
    // Index equal to the count appends; this also makes 0 valid for an empty list, where
    // CheckIndex would refuse it.
    if (index == static_cast<int>(names.size())) {
        Add(name);
        return;
    }
    CheckIndex(index, static_cast<int>(names.size()));
    m_node.InsertElementBefore(kName, names[static_cast<size_t>(index)]).SetText(name);
}

// Although const, this can change the document: the handle stays the same while the tree behind it
// gains an element. Callers that must not alter the tree need HasNames, HasChildren or ChildText
// instead.
vn::XmlNode TXMLEntryType::Child(const QString& name) const
{
    vn::XmlNode child = m_node.ChildElement(name);
    // AppendElement is called on a copy of the handle because m_node is const here; the copy
    // refers to the same node, so the new element lands in the shared document.
    if (child.IsNull())
        child = vn::XmlNode(m_node).AppendElement(name);
    return child;
}

QString TXMLEntryType::ChildText(const QString& name) const
{
    // Looks the element up directly rather than through Child, so reading a text adds nothing to
    // the tree.
    return m_node.ChildElement(name).Text();
}

void TXMLEntryType::SetChildText(const QString& name, const QString& text)
{
    // Going through Child makes a repeated call overwrite the existing element's text instead of
    // adding a second element.
    Child(name).SetText(text);
}

QString TXMLEntryType::GetType() const
{
    return m_node.AttributeValue(QStringLiteral("type"));
}

QString TXMLEntryType::GetDescr() const
{
    return ChildText(QStringLiteral("descr"));
}

QString TXMLEntryType::GetName() const
{
    return ChildText(kName);
}

TXMLNamesType TXMLEntryType::GetNames() const
{
    // Creates "names" when it is missing, after which HasNames answers true; a caller that needs
    // the difference must ask HasNames first.
    return TXMLNamesType(m_doc, Child(QStringLiteral("names")));
}

vn::XmlNode TXMLEntryType::GetInfo() const
{
    return Child(QStringLiteral("info"));
}

TXMLChildEntriesType TXMLEntryType::GetChildren() const
{
    // The returned list shares ownership of the document, so it can outlive this entry handle.
    return TXMLChildEntriesType(m_doc, Child(QStringLiteral("children")));
}

void TXMLEntryType::SetType(const QString& type)
{
    vn::XmlNode(m_node).SetAttribute(QStringLiteral("type"), type);
}

void TXMLEntryType::SetDescr(const QString& descr)
{
    SetChildText(QStringLiteral("descr"), descr);
}

void TXMLEntryType::SetName(const QString& name)
{
    SetChildText(kName, name);
}

bool TXMLEntryType::HasNames() const
{
    // Tests for the element, not its contents: an empty "names" also gives true.
    return !m_node.ChildElement(QStringLiteral("names")).IsNull();
}

bool TXMLEntryType::HasChildren() const
{
    return !m_node.ChildElement(QStringLiteral("children")).IsNull();
}

TXMLFileType NewIndexDocument()
{
    auto doc = std::make_shared<vn::XmlDocument>();
    const vn::XmlNode root = doc->CreateDocumentElement(QStringLiteral("file"));
    return TXMLFileType(doc, root);
}

TXMLFileType LoadIndexDocument(const QByteArray& bytes)
{
    // Works on a copy, so the caller's bytes keep their final zero. Just one is removed: of two
    // trailing zeros the first remains and goes to the parser.
    QByteArray data = bytes;
    if (!data.isEmpty() && data.back() == '\0')
        data.chop(1);
    auto doc = std::make_shared<vn::XmlDocument>();
    doc->Load(data);
    const vn::XmlNode root = doc->DocumentElement();
    if (root.IsNull() || root.Name() != QStringLiteral("file"))
        throw vn::EXmlDomError(QStringLiteral("The root element is \"%1\", not \"file\".").arg(root.Name()));
    // Done once here, before the handle is given out, so readers need no depth check of their own.
    CheckDepth(root);
    return TXMLFileType(doc, root);
}
