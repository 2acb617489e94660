#pragma once

#include "docgen/xbrl/XbrlSchema.h"

#include <QHash>
#include <memory>
#include <vector>

// One loaded XBRL taxonomy: the schema it was loaded from and every schema reached from there, with
// their linkbases joined into one graph. Once loaded it is only read.
class TXbrlTaxonomy : public TXbrlBaseObject, public IXbrlTaxonomy
{
public:
    // Loads the entry-point schema, every schema and linkbase it reaches, and resolves them;
    // raises on the first error (the half-loaded taxonomy is then of no use). Every file read lies
    // below the root folder (the entry point's folder when none is given).
    void Load(const QString& file, const QString& rootFolder = QString());

    TXbrlSchema* EntrySchema() const { return m_entrySchema; }
    int SchemaCount() const { return int(m_schemas.size()); }
    TXbrlSchema* Schema(int index) const { return m_schemas.at(size_t(index)).get(); }
    // The first schema of the same file; nullptr when none.
    TXbrlSchema* FindSchemaByFile(const QString& file);
    // The element with that QName, asked of every schema in load order.
    TXbrlElement* FindElement(const QString& qname) const;

    TXbrlSchema* LoadImport(const QString& folder, const vn::XmlNode& importElement) override;
    TXbrlSchema* GetOrLoadSchema(const QString& file) override;
    TXbrlLinkbaseContent* FindLinkbaseContent(const QString& file, const QString& role) override;
    TXbrlComplexType* FindComplexType(const QString& qname) override;
    QString ResolveFile(const QString& href, const QString& folder) override;
    QString FileKey(const QString& path) override;

private:
    TXbrlSchema* AddSchema(const QString& file);

    QString m_rootFolder;
    TXbrlSchema* m_entrySchema = nullptr;
    std::vector<std::unique_ptr<TXbrlSchema>> m_schemas;
    QHash<QString, QString> m_resolvedFiles;
    QHash<QString, QString> m_fileKeys;
};
