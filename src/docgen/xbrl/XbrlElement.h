#pragma once

#include "System/Base/SortedObjectList.h"
#include "docgen/xbrl/XbrlUtils.h"

#include <QStringList>
#include <memory>
#include <vector>

// The declarations of a taxonomy schema: role types, complex types and concepts (elements).

class TXbrlRoleType : public TXbrlBaseObject
{
public:
    // The roleURI and id attributes and the text of the (last) definition child.
    void Load(const vn::XmlNode& element);

    QString Id;
    QString RoleURI;
    QString Definition;
};

// Role types in document order.
class TXbrlRoleTypeList
{
public:
    void Add(std::unique_ptr<TXbrlRoleType> roleType) { m_items.push_back(std::move(roleType)); }
    // The first role type with that id (exact); nullptr when none.
    TXbrlRoleType* FindById(const QString& id) const;
    int GetCount() const { return int(m_items.size()); }
    TXbrlRoleType* GetItem(int index) const { return m_items.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TXbrlRoleType>> m_items;
};

// One element of a complex type's sequence.
class TSequenceElement
{
public:
    // Attributes by qualified name: ref, minOccurs, maxOccurs ("unbounded" is -1).
    void Load(const vn::XmlNode& element);

    int MinOccurs = 1;
    int MaxOccurs = 0; // 0, not 1, when the attribute is absent
    QString Ref;
};

class TXbrlComplexType : public TXbrlBaseObject
{
public:
    // A named type (declared at schema level) gets its QName from the schema prefix; a type
    // declared inside an element has none.
    void Load(const vn::XmlNode& element, bool named, const QString& schemaPrefix);
    // Whether the base type takes a unit and decimals (TXbrlUtils::IsTypeNonNumericItem).
    bool IsNumeric() const;

    QString Id;
    QString Name;
    QString QName;
    QString Base;
    std::unique_ptr<QStringList> Enumeration;
    QString AttributeGroup;
    std::unique_ptr<std::vector<TSequenceElement>> Sequence;
    QString Pattern;

private:
    void LoadContent(const vn::XmlNode& content);
    void LoadEnumeration(const vn::XmlNode& first);
    void LoadSequence(const vn::XmlNode& sequence);
};

// Named complex types sorted by QName; a second type of the same QName raises.
class TXbrlComplexTypeList
{
public:
    TXbrlComplexTypeList();
    void Add(std::unique_ptr<TXbrlComplexType> complexType);
    TXbrlComplexType* FindByQName(const QString& qname) const;
    int GetCount() const { return m_items.GetCount(); }
    TXbrlComplexType* GetItem(int index) const { return static_cast<TXbrlComplexType*>(m_items.GetItem(index)); }

private:
    TSortedObjectList m_items;
};

enum TXbrlSubstitutionGroup : std::uint8_t { xsgItem, xsgTuple, xsgPart, xsgDimensionItem, xsgHypercubeItem };
enum TXbrlBalance : std::uint8_t { xbNone, xbDebit, xbCredit };
enum TXbrlPeriodType : std::uint8_t { xptNone, xptDuration, xptInstant, xptForever };

class IXbrlSchema;

// One concept declaration.
class TXbrlElement : public TXbrlBaseObject
{
public:
    // Reads the attributes (any not known raises), an inner complex type, then validates.
    void Load(const vn::XmlNode& element, const QString& schemaPrefix);
    // Finds the file of the typed domain ref; the schema's own file when the ref has no file part.
    void ResolveReferences(const QString& schemaFile, IXbrlTaxonomy& taxonomy);

    QString GetId() const { return Id; }
    QString GetName() const { return Name; }
    QString GetQName() const { return QName; }

    QString QName;
    QString Id;
    QString Name;
    bool Abstract = false;
    bool Nillable = false;
    TXbrlSubstitutionGroup SubstitutionGroup = xsgItem;
    QString Type;
    TXbrlBalance Balance = xbNone;
    TXbrlPeriodType PeriodType = xptNone;
    std::unique_ptr<TXbrlComplexType> ComplexType;
    QString TypedDomainRef;
    QString TypedDomainFile;

private:
    void HandleSubstitutionGroup(const QString& value);
    void HandleBalance(const QString& value);
    void HandlePeriodType(const QString& value);
    void Validate() const;
};

// The elements of a schema, sorted by id (owning) and by QName; a second element with the same id
// or QName raises.
//
// A schema adds its elements in file order, which is seldom the sorted order, so inserting each
// at its place would move the list's tail every time. The list collects them unsorted instead and
// sorts both orders once, in Sort (which a schema calls when it has read its file) or on the
// first lookup.
class TXbrlElementList
{
public:
    TXbrlElementList();
    void Add(std::unique_ptr<TXbrlElement> element);
    // Sorts what was added since the last sort; raises the sorted list's duplicate-item error
    // for two elements of one id or one QName (and keeps the elements).
    void Sort() const;
    TXbrlElement* FindById(const QString& id) const;
    TXbrlElement* FindByQName(const QString& qname) const;
    int GetCount() const { return m_byId.GetCount(); }
    // In id order.
    TXbrlElement* GetItem(int index) const;

private:
    mutable TSortedObjectList m_byId;
    mutable TSortedObjectList m_byQName;
};
