#pragma once

#include "System/Base/SortedObjectList.h"
#include "docgen/xbrl/XbrlUtils.h"

#include <QStringList>
#include <memory>
#include <vector>

// The export settings of a taxonomy: the captioned tree of concepts a user may choose, their
// dimensions and members, default dimensions, units, the types in use and namespace prefixes. Read
// from a file prepared outside the program; never written.

class TDimensionMember
{
public:
    QString ContentId; // the member written to the export (text of cId)
    QString Caption;
};

class TDimensionMemberList
{
public:
    void Load(const vn::XmlNode& element);

    std::vector<TDimensionMember> Members;
    QString Ref; // the dimension's QName
    QString Caption;
};

class TDimension
{
public:
    std::unique_ptr<TDimensionMemberList> ExplicitMembers;
    std::unique_ptr<TDimensionMemberList> TypedMembers;
};

using TDimensionList = std::vector<std::unique_ptr<TDimension>>;

class TXbrlExportElementSetting;

// One level of the concept tree.
class TXbrlExportElementSettingList
{
public:
    explicit TXbrlExportElementSettingList(TXbrlExportElementSetting* owner = nullptr) : m_owner(owner) {}

    // Appends the setting, which gets the list's owner as its parent.
    void Add(std::unique_ptr<TXbrlExportElementSetting> setting);
    // The setting with that id in the list's whole subtree. The first call numbers the subtree
    // 0, 1, 2... in pre-order, replacing the ids read from the file, and the numbers stay.
    TXbrlExportElementSetting* FindById(int id);
    int GetCount() const { return int(m_items.size()); }
    TXbrlExportElementSetting* GetItem(int index) const { return m_items.at(size_t(index)).get(); }
    TXbrlExportElementSetting* Owner() const { return m_owner; }

private:
    void Number(std::vector<TXbrlExportElementSetting*>& index) const;

    TXbrlExportElementSetting* m_owner;
    std::vector<std::unique_ptr<TXbrlExportElementSetting>> m_items;
    std::vector<TXbrlExportElementSetting*> m_idIndex;
    bool m_indexed = false;
};

enum TXbrlExportKind : std::uint8_t { xekItem, xekTuple, xekDimensional, xekHeading };

class TXbrlExportElementSetting : public TXbrlBaseObject
{
public:
    TXbrlExportElementSetting() : Children(this) {}
    // Reads an item element; dimensionOwner is the one its parent had.
    void Load(const vn::XmlNode& element, TXbrlExportElementSetting* dimensionOwner);

    TXbrlExportElementSetting* Parent = nullptr;
    int Id = 0;
    QString Ref;
    QString Caption;
    TXbrlExportElementSettingList Children;
    std::uint8_t Kind = xekItem;
    bool Numeric = false;
    bool Heading = false;
    std::uint8_t Period = 0; // 0 none, 1 duration, 2 instant, 3 forever
    std::unique_ptr<TDimensionList> Dimensions;
    // The setting whose dimensions apply to this one: itself when it has a dimension element,
    // else its parent's; nullptr when none.
    TXbrlExportElementSetting* DimensionOwner = nullptr;
    bool Expanded = false;
};

class TXbrlNameSpace : public TXbrlBaseObject
{
public:
    QString Prefix;
    QString URI;
};

class TXbrlExportDefaultDimension : public TXbrlBaseObject
{
public:
    QString Text;
};

class TXbrlUnit
{
public:
    bool SupportsType(const QString& type) const;

    QString Id;
    QString Measure;
    QString Namespace;
    QStringList Types;
};

class TXbrlUnitList
{
public:
    // Reads the unit-list of a units element; raises when it has none.
    void Load(const vn::XmlNode& units);
    // Raises for an id already in the list.
    void Add(std::unique_ptr<TXbrlUnit> unit);
    TXbrlUnit* FindById(const QString& id) const;
    int GetCount() const { return int(m_items.size()); }
    TXbrlUnit* GetItem(int index) const { return m_items.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TXbrlUnit>> m_items;
};

class TXbrlExportSettings : public TXbrlBaseObject
{
public:
    TXbrlExportSettings();
    // Fills the settings from a file. A root of another name than "export-settings" reads nothing
    // and raises nothing.
    void LoadFromFile(const QString& path);

    TXbrlExportElementSettingList ElementSettings;
    // Sorted by text (locale compare); a second equal one raises.
    TSortedObjectList DefaultDimensions;
    TXbrlUnitList Units;
    QStringList AllTypes; // sorted, without duplicates
    QString SchemaRef;
    // Sorted by prefix (locale compare); a second equal prefix raises.
    TSortedObjectList NameSpaces;
    TXbrlExportElementSetting* LastSelected = nullptr;

    TXbrlExportDefaultDimension* DefaultDimension(int index) const
    {
        return static_cast<TXbrlExportDefaultDimension*>(DefaultDimensions.GetItem(index));
    }
    TXbrlNameSpace* NameSpace(int index) const { return static_cast<TXbrlNameSpace*>(NameSpaces.GetItem(index)); }

private:
    void LoadDefaultDimensions(const vn::XmlNode& element);
    void LoadAllTypes(const QString& text);
    void LoadNameSpaces(const vn::XmlNode& element);
};
