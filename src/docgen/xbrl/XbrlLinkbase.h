#pragma once

#include "System/Base/SortedObjectList.h"
#include "docgen/xbrl/XbrlUtils.h"

#include <QList>
#include <QPair>
#include <memory>
#include <vector>

// Linkbase files: their role refs, extended links, the locators, resources and arcs of those links,
// and the resolution that joins them into one graph.

class IXbrlSchema;
class TXbrlArc;
class TXbrlLinkbaseContent;
class TXbrlRoleType;

// Base of locators and resources of an extended link.
class TXbrlLinkbaseItem : public TXbrlBaseObject
{
public:
    // Locale compare of the labels.
    virtual int Compare(const TXbrlLinkbaseItem& other) const;
    // Nothing to resolve in the base class.
    virtual void ResolveReferences(IXbrlSchema* schema, const QString& folder);
    // The key of the locator index; empty for every item but a locator.
    virtual const QString& LocatorKey() const;

    QString Label;
    // Every arc of the link whose from or to end is this item, in arc order (not owned).
    std::vector<TXbrlArc*> Arcs;
};

class TXbrlLocator : public TXbrlLinkbaseItem
{
public:
    // Resolves the href against the linkbase's folder; a file that does not resolve leaves the
    // key empty, so no lookup reaches the locator.
    void ResolveReferences(IXbrlSchema* schema, const QString& folder) override;
    const QString& LocatorKey() const override { return Key; }

    QString Href;
    QString File;
    QString Fragment;
    QString Key; // file + ":" + fragment

private:
    bool m_resolved = false;
};

class TXbrlLabel : public TXbrlLinkbaseItem
{
public:
    int Compare(const TXbrlLinkbaseItem& other) const override;

    QString Text;
    QString Lang;
};

class TXbrlReference : public TXbrlLinkbaseItem
{
};

// Resources of the XBRL formula linkbases, kept by their element's local name.
class TXbrlMiscLinkItem : public TXbrlLinkbaseItem
{
public:
    int Compare(const TXbrlLinkbaseItem& other) const override;

    QString LocalName;
};

// The items of one extended link, sorted by Compare once the link is read, with the locator index
// built after the arcs are resolved.
class TXbrlLinkbaseItemList
{
public:
    TXbrlLinkbaseItemList();
    void Add(std::unique_ptr<TXbrlLinkbaseItem> item);
    void SetSorted(bool sorted) { m_items.SetSorted(sorted); }
    // An item whose label is the label (the one the binary search meets), or nullptr.
    TXbrlLinkbaseItem* FindByLabel(const QString& label) const;
    // The locators whose key equals the key without regard to case: the one the search in the
    // index meets and those after it with the same key. False when there is none.
    bool FindLocators(const QString& key, std::vector<TXbrlLinkbaseItem*>& locators) const;
    void BuildLocatorIndex();
    int GetCount() const { return m_items.GetCount(); }
    TXbrlLinkbaseItem* GetItem(int index) const { return static_cast<TXbrlLinkbaseItem*>(m_items.GetItem(index)); }

private:
    TSortedObjectList m_items;
    TSortedObjectList m_locatorIndex;
};

class TXbrlArc : public TXbrlBaseObject
{
public:
    // The value of an attribute other than from, to and targetRole, by local name; empty when absent.
    QString Attribute(const QString& localName) const;

    // name=value pairs of the other attributes (arcrole, order, use, preferredLabel...), by local
    // name; an attribute with an empty value leaves none.
    QList<QPair<QString, QString>> Attributes;
    QString From;
    QString To;
    QString TargetRole;
    TXbrlLinkbaseItem* FromItem = nullptr;
    TXbrlLinkbaseItem* ToItem = nullptr;
    TXbrlLinkbaseContent* TargetLink = nullptr;
};

// One extended link.
class TXbrlLinkbaseContent : public TXbrlBaseObject
{
public:
    // The label text reached from a locator with that key through its arcs, in that language.
    bool FindLabel(const QString& key, const QString& language, QString& text) const;

    QString Role;
    std::vector<std::unique_ptr<TXbrlArc>> Arcs;
    TXbrlLinkbaseItemList Items;
    TXbrlRoleType* RoleType = nullptr;
};

struct TXbrlRoleRef
{
    QString Href;
    QString RoleURI;
    TXbrlRoleType* RoleType = nullptr;
};

struct TXbrlArcRoleRef
{
    QString Href;
    QString ArcroleURI;
};

enum TXbrlLinkbaseKind : std::uint8_t { xlkPresentation, xlkDefinition, xlkCalculation, xlkLabel, xlkReference,
                                        xlkGeneric };

// One linkbase file.
class TXbrlLinkbase : public TXbrlBaseObject
{
public:
    // Takes the title and the kind from the linkbaseRef; a role of no known kind raises.
    TXbrlLinkbase(const vn::XmlNode& linkbaseRef, const QString& path);
    void Load();
    void LoadLinks(const vn::XmlNode& extendedLink, const QString& arcName);
    // The href of the first roleRef with that roleURI; empty when none.
    QString FindRoleRefHref(const QString& roleURI) const;
    // The first extended link whose role equals the role (locale compare).
    TXbrlLinkbaseContent* FindByRole(const QString& role) const;
    bool FindLabel(const QString& key, const QString& language, QString& text) const;
    void ResolveReferences(IXbrlSchema* schema);

    TXbrlLinkbaseKind Kind = xlkGeneric;
    QString FileName;
    QString Title;
    std::vector<TXbrlRoleRef> RoleRefs;
    std::vector<TXbrlArcRoleRef> ArcroleRefs;
    std::vector<std::unique_ptr<TXbrlLinkbaseContent>> Links;

private:
    void ResolveRoleRefs(IXbrlSchema* schema, const QString& folder);
    void ResolveLink(TXbrlLinkbaseContent& link, IXbrlSchema* schema, const QString& folder);
    // The file of the roleRef for a role, resolved; empty when it names none or does not resolve.
    QString RoleFile(const QString& roleURI, QString& fragment, IXbrlSchema* schema, const QString& folder) const;
};

// The linkbases of a schema, in document order.
class TXbrlLinkbaseList
{
public:
    void Add(std::unique_ptr<TXbrlLinkbase> linkbase) { m_items.push_back(std::move(linkbase)); }
    bool ContainsFile(const QString& file) const;
    // Asks only the label linkbases, in order.
    bool FindLabel(const QString& key, const QString& language, QString& text) const;
    TXbrlLinkbaseContent* FindLinkbaseContent(const QString& role) const;
    void ResolveReferences(IXbrlSchema* schema);
    int GetCount() const { return int(m_items.size()); }
    TXbrlLinkbase* GetItem(int index) const { return m_items.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TXbrlLinkbase>> m_items;
};
