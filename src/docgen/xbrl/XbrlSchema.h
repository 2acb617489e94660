#pragma once

#include "docgen/xbrl/XbrlElement.h"
#include "docgen/xbrl/XbrlLinkbase.h"

#include <memory>
#include <vector>

class TXbrlSchema;

// What schemas and the numeric-type test ask of the taxonomy they belong to.
class IXbrlTaxonomy
{
public:
    virtual ~IXbrlTaxonomy() = default;
    // The schema an import names below the folder: one already loaded, or a new one, loaded;
    // nullptr when the import names a web address or no file.
    virtual TXbrlSchema* LoadImport(const QString& folder, const vn::XmlNode& importElement) = 0;
    // The schema of a file: one already loaded, or a new one, loaded; nullptr for an empty name.
    virtual TXbrlSchema* GetOrLoadSchema(const QString& file) = 0;
    virtual TXbrlLinkbaseContent* FindLinkbaseContent(const QString& file, const QString& role) = 0;
    virtual TXbrlComplexType* FindComplexType(const QString& qname) = 0;
    // ResolveXbrlFile and XbrlFileKey, remembered for the taxonomy's life: its files do not change
    // while it is loaded, and every locator asks again for the files of the same few schemas.
    virtual QString ResolveFile(const QString& href, const QString& folder) = 0;
    virtual QString FileKey(const QString& path) = 0;
};

class IXbrlSchema
{
public:
    virtual ~IXbrlSchema() = default;
    virtual QString GetFileName() const = 0;
    virtual QString GetShortFileName() const = 0;
    virtual IXbrlTaxonomy* GetTaxonomy() const = 0;
    virtual void Load() = 0;
    virtual TXbrlRoleType* FindRoleType(const QString& file, const QString& id) = 0;
    virtual TXbrlElement* FindElement(const QString& file, const QString& id) = 0;
    virtual TXbrlLinkbaseContent* FindLinkbaseContent(const QString& role) = 0;
    virtual bool FindLabel(const QString& file, const QString& elementId, const QString& language,
                           QString& text) = 0;
};

// One schema file of a taxonomy.
class TXbrlSchema : public TXbrlBaseObject, public IXbrlSchema
{
public:
    TXbrlSchema(IXbrlTaxonomy* taxonomy, const QString& fileName);

    QString GetFileName() const override { return m_fileName; }
    // The file key (XbrlFileKey) that tells this file from others.
    QString GetShortFileName() const override { return m_shortFileName; }
    IXbrlTaxonomy* GetTaxonomy() const override { return m_taxonomy; }
    // Reads the file: target namespace and prefix, imports, linkbases, role types, elements and
    // named complex types.
    void Load() override;
    // Resolves the references of the linkbases and elements, once.
    void ResolveReferences();
    bool Resolved() const { return m_resolved; }

    TXbrlRoleType* FindRoleType(const QString& file, const QString& id) override;
    TXbrlElement* FindElement(const QString& file, const QString& id) override;
    TXbrlLinkbaseContent* FindLinkbaseContent(const QString& role) override;
    // The label of the element with that id in the schema file (the full path ResolveXbrlFile
    // gives), looked up in this schema's label linkbases and then its imports'.
    bool FindLabel(const QString& file, const QString& elementId, const QString& language,
                   QString& text) override;

    const QString& Prefix() const { return m_prefix; }
    const QString& TargetNamespace() const { return m_targetNamespace; }
    const std::vector<TXbrlSchema*>& Imports() const { return m_imports; }
    const TXbrlRoleTypeList& RoleTypes() const { return m_roleTypes; }
    const TXbrlLinkbaseList& Linkbases() const { return m_linkbases; }
    const TXbrlElementList& Elements() const { return m_elements; }
    const TXbrlComplexTypeList& ComplexTypes() const { return m_complexTypes; }

private:
    void GetTargetNamespace(const vn::XmlNode& root);
    void LoadChildren(const vn::XmlNode& parent, const QString& folder);
    void LoadLinkbaseRef(const vn::XmlNode& element, const QString& folder);
    void AddImport(TXbrlSchema* schema);
    // The first step of the role-type and element lookups: the schema whose file (or an import's)
    // is the file, walked depth first; ask() answers from one schema.
    template<typename T, typename Ask>
    T* FindInFile(const QString& file, Ask ask);
    template<typename T, typename Ask>
    T* WalkImports(const QString& fileKey, TXbrlVisitedSet& visited, bool& met, Ask ask);
    bool FindLabelIn(const QString& key, const QString& language, TXbrlVisitedSet& visited, QString& text);

    IXbrlTaxonomy* m_taxonomy;
    std::vector<TXbrlSchema*> m_imports;
    QString m_fileName;
    QString m_shortFileName;
    QString m_prefix;
    QString m_targetNamespace;
    TXbrlRoleTypeList m_roleTypes;
    TXbrlLinkbaseList m_linkbases;
    TXbrlElementList m_elements;
    TXbrlComplexTypeList m_complexTypes;
    bool m_resolved = false;
};
