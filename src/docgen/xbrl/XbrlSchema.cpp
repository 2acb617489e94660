/*
 * Reads one schema of a taxonomy into lists of role types, elements, complex types and linkbases,
 * and answers lookups over it and the schemas it imports. Loading takes the prefix of the target
 * namespace first and then walks the nodes below the root; imports are loaded through the
 * taxonomy, which owns the schemas, so only plain pointers to them are kept here. A lookup may
 * load a further schema, which is then recorded as an import. The walks over imports carry a set
 * of visited file keys, because imports may form a cycle.
 */
#include "docgen/xbrl/XbrlSchema.h"

#include <QFileInfo>

TXbrlSchema::TXbrlSchema(IXbrlTaxonomy* taxonomy, const QString& fileName)
    : m_taxonomy(taxonomy), m_fileName(fileName), m_shortFileName(taxonomy->FileKey(fileName))
{
}

void TXbrlSchema::Load()
{
    XbrlTrace("TXbrlSchema.Load: FileName:%s", m_fileName);
    vn::XmlDocument document;
    document.LoadFile(m_fileName);
    const vn::XmlNode root = document.DocumentElement();
    vn::RequireNodeDepth(root, QStringLiteral("TXbrlSchema.Load: %1").arg(m_fileName));
    // The prefix must be known before the children are read, since elements and complex types are
    // loaded with it.
    GetTargetNamespace(root);
    LoadChildren(root, XbrlFolderOf(m_fileName));
    m_elements.Sort();
}

// The prefix is the one the schema declares for its target namespace (xmlns:abc gives abc).
void TXbrlSchema::GetTargetNamespace(const vn::XmlNode& root)
{
    m_targetNamespace = GetXbrlAttribute(root, QStringLiteral("targetNamespace"));
    for (vn::XmlAttribute attribute = root.FirstAttribute(); attribute; attribute = attribute.Next()) {
        // The targetNamespace attribute holds the same value, so it is passed over by name;
        // otherwise its own name could be taken for the prefix. With targetNamespace="urn:x" and
        // xmlns:abc="urn:x" the prefix is abc.
        if (attribute.Value() == m_targetNamespace && attribute.Name() != QLatin1String("targetNamespace")) {
            m_prefix = attribute.LocalName();
            return;
        }
    }
    throw EXbrlError(QStringLiteral("TXbrlSchema.GetTargetNamespace: Not found in file %1").arg(m_fileName));
}

// Only annotation and appinfo are entered, and what they hold goes into the same lists. An element
// nested in a complex type is therefore not added here.
void TXbrlSchema::LoadChildren(const vn::XmlNode& parent, const QString& folder)
{
    for (const vn::XmlNode& child : parent.ChildElements()) {
        const QString localName = child.LocalName();
        if (localName == QLatin1String("annotation") || localName == QLatin1String("appinfo")) {
            LoadChildren(child, folder);
        } else if (localName == QLatin1String("import")) {
            AddImport(m_taxonomy->LoadImport(folder, child));
        } else if (localName == QLatin1String("linkbaseRef")) {
            LoadLinkbaseRef(child, folder);
        } else if (localName == QLatin1String("roleType")) {
            auto roleType = std::make_unique<TXbrlRoleType>();
            roleType->Load(child);
            m_roleTypes.Add(std::move(roleType));
        } else if (localName == QLatin1String("element")) {
            auto element = std::make_unique<TXbrlElement>();
            element->Load(child, m_prefix);
            m_elements.Add(std::move(element));
        } else if (localName == QLatin1String("complexType")) {
            auto complexType = std::make_unique<TXbrlComplexType>();
            complexType->Load(child, true, m_prefix);
            m_complexTypes.Add(std::move(complexType));
        }
    }
}

void TXbrlSchema::LoadLinkbaseRef(const vn::XmlNode& element, const QString& folder)
{
    const QString path = m_taxonomy->ResolveFile(GetXbrlAttribute(element, QStringLiteral("href")), folder);
    // A second reference to a file already read (in other letter case, or by another road) reads
    // nothing more.
    if (path.isEmpty() || m_linkbases.ContainsFile(path))
        return;
    auto linkbase = std::make_unique<TXbrlLinkbase>(element, path);
    // The plain pointer is taken before the move, which leaves linkbase null; the list owns the
    // object from then on.
    TXbrlLinkbase* added = linkbase.get();
    m_linkbases.Add(std::move(linkbase));
    added->Load();
}

void TXbrlSchema::AddImport(TXbrlSchema* schema)
{
    if (!schema)
        return;
    XbrlTrace("TXbrlSchemaList.Add: FileName:%s", schema->GetFileName());
    m_imports.push_back(schema);
}

void TXbrlSchema::ResolveReferences()
{
    if (m_resolved)
        return;
    XbrlTrace("TXbrlSchema.ResolveReferences: FileName:%s", m_fileName);
    m_linkbases.ResolveReferences(this);
    for (int i = 0; i < m_elements.GetCount(); ++i)
        m_elements.GetItem(i)->ResolveReferences(m_fileName, *m_taxonomy);
    // Set last, so a schema whose resolving raised an error still counts as unresolved.
    m_resolved = true;
}

// Searches the imports depth first and marks each one before entering it, which ends cycles. If A
// imports B and C, and B imports C, a search from A for C meets it below B; when C has no answer,
// A's own import of C is skipped as visited. met is then true although the result is nullptr.
template<typename T, typename Ask>
T* TXbrlSchema::WalkImports(const QString& fileKey, TXbrlVisitedSet& visited, bool& met, Ask ask)
{
    for (TXbrlSchema* import : m_imports) {
        if (visited.contains(import->m_shortFileName))
            continue;
        visited.insert(import->m_shortFileName);
        T* found = nullptr;
        if (import->m_shortFileName == fileKey) {
            met = true;
            found = ask(import);
        } else {
            found = import->WalkImports<T>(fileKey, visited, met, ask);
        }
        if (found)
            return found;
    }
    return nullptr;
}

template<typename T, typename Ask>
T* TXbrlSchema::FindInFile(const QString& file, Ask ask)
{
    // Only the file names are compared here, not their folders.
    if (QFileInfo(file).fileName().compare(QFileInfo(m_fileName).fileName(), Qt::CaseInsensitive) == 0)
        return ask(this);
    TXbrlVisitedSet visited;
    bool met = false;
    if (T* found = WalkImports<T>(m_taxonomy->FileKey(file), visited, met, ask))
        return found;
    // The file was reached but does not hold the id. Loading would only return the same schema
    // again, so the search ends here.
    if (met)
        return nullptr;
    TXbrlSchema* loaded = m_taxonomy->GetOrLoadSchema(file);
    if (!loaded)
        return nullptr;
    // Recording the schema as an import lets later walks reach it without loading.
    AddImport(loaded);
    return ask(loaded);
}

TXbrlRoleType* TXbrlSchema::FindRoleType(const QString& file, const QString& id)
{
    return FindInFile<TXbrlRoleType>(file, [&id](TXbrlSchema* schema) { return schema->m_roleTypes.FindById(id); });
}

TXbrlElement* TXbrlSchema::FindElement(const QString& file, const QString& id)
{
    return FindInFile<TXbrlElement>(file, [&id](TXbrlSchema* schema) { return schema->m_elements.FindById(id); });
}

TXbrlLinkbaseContent* TXbrlSchema::FindLinkbaseContent(const QString& role)
{
    return m_linkbases.FindLinkbaseContent(role);
}

bool TXbrlSchema::FindLabel(const QString& file, const QString& elementId, const QString& language, QString& text)
{
    TXbrlVisitedSet visited;
    return FindLabelIn(file + u':' + elementId, language, visited, text);
}

// Each schema checks and marks itself, so the one the search starts from is also in the set and a
// cycle back to it ends.
bool TXbrlSchema::FindLabelIn(const QString& key, const QString& language, TXbrlVisitedSet& visited, QString& text)
{
    if (visited.contains(m_shortFileName))
        return false;
    visited.insert(m_shortFileName);
    if (m_linkbases.FindLabel(key, language, text))
        return true;
    for (TXbrlSchema* import : m_imports) {
        if (import->FindLabelIn(key, language, visited, text))
            return true;
    }
    return false;
}
