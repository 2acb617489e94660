/*
 * Owns every schema of a taxonomy and drives its loading in two stages: the entry schema is read
 * together with all it imports, then references are resolved until no schema is left unresolved.
 * Schemas call back here for imports and other files, and each file is held once, told apart by
 * its file key. Two caches spare repeated path work on disk.
 */
#include "docgen/xbrl/XbrlTaxonomy.h"

#include <QDir>
#include <QFileInfo>

void TXbrlTaxonomy::Load(const QString& file, const QString& rootFolder)
{
    const QString entry = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // The root folder must be set before the first schema is read, because ResolveFile checks the
    // imports met during that reading against it.
    m_rootFolder = rootFolder.isEmpty() ? XbrlFolderOf(entry) : rootFolder;
    m_entrySchema = AddSchema(entry);
    // Resolving can load schemas that no import named (a role type or concept of another file),
    // so the passes repeat until a pass finds every schema resolved.
    bool allResolved = false;
    while (!allResolved) {
        allResolved = true;
        // The list can grow while a schema resolves, so it is walked by index and its size is read
        // anew each time; iterators would become invalid.
        for (size_t i = 0; i < m_schemas.size(); ++i) {
            if (!m_schemas[i]->Resolved()) {
                allResolved = false;
                m_schemas[i]->ResolveReferences();
            }
        }
    }
}

// The schema is listed before it is read, so an import that leads back to it ends there.
TXbrlSchema* TXbrlTaxonomy::AddSchema(const QString& file)
{
    m_schemas.push_back(std::make_unique<TXbrlSchema>(this, file));
    // The pointer is taken before Load, since imports append to the list and back() would then be
    // another schema. The object itself stays in place when the vector grows.
    TXbrlSchema* schema = m_schemas.back().get();
    XbrlTrace("TXbrlSchemaList.Add: FileName:%s", file);
    schema->Load();
    return schema;
}

TXbrlSchema* TXbrlTaxonomy::FindSchemaByFile(const QString& file)
{
    const QString key = FileKey(file);
    for (const auto& schema : m_schemas) {
        if (schema->GetShortFileName() == key)
            return schema.get();
    }
    return nullptr;
}

TXbrlElement* TXbrlTaxonomy::FindElement(const QString& qname) const
{
    for (const auto& schema : m_schemas) {
        if (TXbrlElement* element = schema->Elements().FindByQName(qname))
            return element;
    }
    return nullptr;
}

TXbrlSchema* TXbrlTaxonomy::LoadImport(const QString& folder, const vn::XmlNode& importElement)
{
    return GetOrLoadSchema(ResolveFile(GetXbrlAttribute(importElement, QStringLiteral("schemaLocation")), folder));
}

TXbrlSchema* TXbrlTaxonomy::GetOrLoadSchema(const QString& file)
{
    if (file.isEmpty())
        return nullptr;
    // This also finds a schema that is still being read, which is how a circular import ends.
    if (TXbrlSchema* schema = FindSchemaByFile(file))
        return schema;
    return AddSchema(file);
}

TXbrlLinkbaseContent* TXbrlTaxonomy::FindLinkbaseContent(const QString& file, const QString& role)
{
    if (TXbrlSchema* schema = FindSchemaByFile(file)) {
        if (TXbrlLinkbaseContent* link = schema->FindLinkbaseContent(role))
            return link;
    }
    for (const auto& schema : m_schemas) {
        if (TXbrlLinkbaseContent* link = schema->FindLinkbaseContent(role))
            return link;
    }
    return nullptr;
}

TXbrlComplexType* TXbrlTaxonomy::FindComplexType(const QString& qname)
{
    for (const auto& schema : m_schemas) {
        if (TXbrlComplexType* complexType = schema->ComplexTypes().FindByQName(qname))
            return complexType;
    }
    return nullptr;
}

QString TXbrlTaxonomy::ResolveFile(const QString& href, const QString& folder)
{
    // The line feed keeps the two parts apart: without it, "a/b" with "c" and "a/" with "bc" would
    // share a key. The root folder is not part of the key, so it must not change once paths are
    // cached.
    const QString cacheKey = folder + u'\n' + href;
    const auto it = m_resolvedFiles.constFind(cacheKey);
    if (it != m_resolvedFiles.constEnd())
        return *it;
    const QString path = ResolveXbrlFile(href, folder, m_rootFolder);
    m_resolvedFiles.insert(cacheKey, path);
    return path;
}

QString TXbrlTaxonomy::FileKey(const QString& path)
{
    const auto it = m_fileKeys.constFind(path);
    if (it != m_fileKeys.constEnd())
        return *it;
    const QString key = XbrlFileKey(path);
    m_fileKeys.insert(path, key);
    return key;
}
