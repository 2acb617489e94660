#pragma once

#include "docgen/xbrl/XbrlExportSettings.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// How a value of a document is reported in XBRL: for which taxonomy, as which concept of its
// export settings, with which period, decimals, unit and dimension members. Documents keep a list
// of them inside their own XML.

// One value per dimension of the concept's dimension owner, in its order: an explicit member's
// content id, or the typed value.
using TXbrlDimensionValues = QStringList;

class TXbrlValueBaseList;

class TXbrlValueBase : public TXbrlBaseObject
{
public:
    ~TXbrlValueBase() override;

    // The children of a tuple; a definition makes an empty list on the first call.
    virtual TXbrlValueBaseList& GetChildList() = 0;
    // A new value of the same kind for the setting.
    virtual std::unique_ptr<TXbrlValueBase> CreateChild(TXbrlExportElementSetting* setting) const = 0;
    // Makes the children of a tuple and sizes the dimension values to the setting's dimensions.
    virtual void SetElementSetting(TXbrlExportElementSetting* setting);
    // Writes the value into an element the owner made.
    virtual void WriteXML(vn::XmlNode& element) const;
    virtual void Assign(const TXbrlValueBase& source);
    // Takes over the values of one that refers to another taxonomy, keeping the own concept.
    virtual void CopyFromOtherTaxonomy(const TXbrlValueBase& source);

    // A copy sharing the element settings.
    std::unique_ptr<TXbrlValueBase> Clone() const;
    bool HasChildList() const { return m_children != nullptr; }
    const TXbrlValueBaseList* ChildList() const { return m_children.get(); }

    TXbrlExportElementSetting* ElementSetting = nullptr;
    TXbrlDimensionValues DimensionValues;
    std::uint8_t Period = 0;
    bool StartOfPeriod = false;
    std::uint8_t Decimals = 1;
    QString Unit;
    bool JoinDuplicates = false;

protected:
    TXbrlValueBase() = default;
    // Reads what every value has; raises the integer-conversion error for a missing or bad p or d.
    void ReadBase(const vn::XmlNode& element);
    // Whether this child value stands for the setting, so that choosing the tuple again keeps it.
    virtual bool StandsFor(const TXbrlExportElementSetting& setting) const { return ElementSetting == &setting; }

    std::unique_ptr<TXbrlValueBaseList> m_children;

private:
    void MatchTupleChildren(TXbrlExportElementSetting& tuple);
};

// An owning list in insertion order.
class TXbrlValueBaseList
{
public:
    virtual ~TXbrlValueBaseList();

    // A new value read from the element.
    virtual std::unique_ptr<TXbrlValueBase> CreateItem(const vn::XmlNode& element) = 0;
    // Clears, then adds a clone of each of the other's items.
    virtual void Assign(const TXbrlValueBaseList& other);

    int Count() const { return int(m_items.size()); }
    TXbrlValueBase* Item(int index) const { return m_items.at(size_t(index)).get(); }
    void Add(std::unique_ptr<TXbrlValueBase> item) { m_items.push_back(std::move(item)); }
    void Delete(int index);
    void Remove(TXbrlValueBase* item);
    void Clear() { m_items.clear(); }
    // Empties the list, handing its items over.
    std::vector<std::unique_ptr<TXbrlValueBase>> TakeItems() { return std::exchange(m_items, {}); }

    // Adds one item per child element, whatever its name; the list is not cleared first.
    void ReadXML(const vn::XmlNode& element);
    // One child "item" per item.
    void WriteXML(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TXbrlValueBase>> m_items;
};

class TXbrlValueDefinition : public TXbrlValueBase
{
public:
    explicit TXbrlValueDefinition(int taxonomyId);
    // Reads a written definition; the element setting is attached later (AttachElementSetting).
    explicit TXbrlValueDefinition(const vn::XmlNode& element);

    TXbrlValueBaseList& GetChildList() override;
    std::unique_ptr<TXbrlValueBase> CreateChild(TXbrlExportElementSetting* setting) const override;
    void SetElementSetting(TXbrlExportElementSetting* setting) override;
    void WriteXML(vn::XmlNode& element) const override;
    void Assign(const TXbrlValueBase& source) override;

    int TaxonomyId = -1;     // -1 for the children of a tuple
    int ElementSettingId = -1; // -1 while no concept is chosen

protected:
    bool StandsFor(const TXbrlExportElementSetting& setting) const override;
};

class TXbrlValueDefinitionList : public TXbrlValueBaseList
{
public:
    std::unique_ptr<TXbrlValueBase> CreateItem(const vn::XmlNode& element) override;
    std::unique_ptr<TXbrlValueDefinitionList> Clone() const;
    TXbrlValueDefinition* Definition(int index) const { return static_cast<TXbrlValueDefinition*>(Item(index)); }
};

// The first definition of that taxonomy; nullptr when none.
TXbrlValueDefinition* FindByTaxonomy(const TXbrlValueDefinitionList& list, int taxonomyId);
// Looks the element setting id up in the settings when the definition has no setting yet.
void AttachElementSetting(TXbrlValueDefinition& definition, TXbrlExportSettings& settings);

// The periods a value can be taken for, by index.
inline const std::array<QString, 6> kXbrlPeriodNames{
    QStringLiteral("This year"),      QStringLiteral("Previous year"), QStringLiteral("Two years ago"),
    QStringLiteral("Three years ago"), QStringLiteral("Four years ago"), QStringLiteral("Five years ago")};
// The decimals attribute, by index.
inline const std::array<QString, 11> kXbrlDecimalsTexts{
    QStringLiteral("INF"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
    QStringLiteral("3"),   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
    QStringLiteral("7"),   QStringLiteral("8"), QStringLiteral("9")};

// The index of the entry, compared without case; 0 for a text in no entry.
int PeriodIndexOf(const QString& name);
int DecimalsIndexOf(const QString& text);
