/*
 * Holds the values entered for an exported element: period, decimals, unit, dimension values and,
 * for a tuple, a list of child values. A value read from XML knows its element setting only by id;
 * AttachElementSetting looks the setting up, and SetElementSetting then fits the children and
 * dimension values to it. The base class does the shared work and leaves the making of children
 * and child lists to the derived class through virtual methods. Copying is deep, while settings
 * are only pointed to and never copied.
 */
#include "docgen/xbrl/XbrlValueDefinition.h"

#include "System/Base/TextConvert.h"

#include <algorithm>

namespace {

QString XbrlValueFlagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void XbrlValueAddChild(vn::XmlNode& element, const QString& name, const QString& text)
{
    element.AppendElement(name).SetText(text);
}

int XbrlValueDimensionCount(const TXbrlExportElementSetting* setting)
{
    // The dimensions are those of the setting's DimensionOwner, not of the setting itself; without
    // a setting, an owner or its dimensions the count is 0.
    const TXbrlExportElementSetting* owner = setting ? setting->DimensionOwner : nullptr;
    return owner && owner->Dimensions ? int(owner->Dimensions->size()) : 0;
}

// The compare ignores case. A text that is not in the table gives 0, the same as the first entry,
// so callers cannot tell the two apart.
template <size_t N>
int XbrlValueIndexOf(const std::array<QString, N>& table, const QString& text)
{
    for (size_t i = 0; i < N; ++i) {
        if (QString::compare(table[i], text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return 0;
}

} // namespace

TXbrlValueBase::~TXbrlValueBase() = default;

void TXbrlValueBase::ReadBase(const vn::XmlNode& element)
{
    if (const vn::XmlNode childList = XbrlFindNode(element, QStringLiteral("child-list")))
        GetChildList().ReadXML(childList);
    if (const vn::XmlNode dimList = XbrlFindNode(element, QStringLiteral("dim-list"))) {
        // The values are bounded by the count: a damaged list with more entries than it says must
        // not run past them.
        const int count = std::max(0, StrToInt(dimList.AttributeValue(QStringLiteral("count"))));
        // All slots exist from the start, so a list with fewer entries than its count leaves the
        // rest empty. With a count of 3 and two entries, the third value is an empty string.
        DimensionValues = TXbrlDimensionValues(count, QString());
        int index = 0;
        for (const vn::XmlNode& value : dimList.ChildElements()) {
            if (index >= count)
                break;
            DimensionValues[index++] = value.Text();
        }
    }
    Period = std::uint8_t(StrToInt(XbrlChildText(element, QStringLiteral("p"))));
    const vn::XmlNode startOfPeriod = XbrlFindNode(element, QStringLiteral("sp"));
    StartOfPeriod = startOfPeriod && startOfPeriod.Text() == QLatin1String("1");
    Decimals = std::uint8_t(StrToInt(XbrlChildText(element, QStringLiteral("d"))));
    Unit = XbrlChildText(element, QStringLiteral("u"));
    JoinDuplicates = XbrlChildText(element, QStringLiteral("j")) == QLatin1String("1");
}

// Fits the value to a setting. A tuple gets one child per child setting, any other kind loses its
// child list, and the dimension values are cut or extended to the setting's count. A null setting
// only clears the pointer here and leaves children and dimension values as they are.
void TXbrlValueBase::SetElementSetting(TXbrlExportElementSetting* setting)
{
    ElementSetting = setting;
    if (!setting)
        return;
    if (setting->Kind == xekTuple)
        MatchTupleChildren(*setting);
    else
        m_children.reset();
    // Resizing keeps the values by position: three stored values under a setting with two
    // dimensions lose the third, and added places start empty.
    DimensionValues.resize(XbrlValueDimensionCount(setting));
}

// One child value per child setting, in their order. A child that already stands for a child
// setting (read from the document, or left from the last choice) is kept with its values, so
// that showing a stored tuple again neither loses its values nor adds a second set of them.
void TXbrlValueBase::MatchTupleChildren(TXbrlExportElementSetting& tuple)
{
    // The old children are moved out so that the list can be rebuilt in the order of the settings.
    // Those that match no child setting are freed when this vector goes out of scope.
    std::vector<std::unique_ptr<TXbrlValueBase>> existing;
    if (m_children)
        existing = m_children->TakeItems();
    TXbrlValueBaseList& children = GetChildList();
    for (int i = 0; i < tuple.Children.GetCount(); ++i) {
        TXbrlExportElementSetting* childSetting = tuple.Children.GetItem(i);
        // A child already taken leaves a null pointer behind, so the pointer is tested first. This
        // also keeps one child from serving two settings.
        auto match = std::find_if(existing.begin(), existing.end(),
                                  [&](const auto& child) { return child && child->StandsFor(*childSetting); });
        if (match != existing.end()) {
            std::unique_ptr<TXbrlValueBase> child = std::move(*match);
            // Setting it again fits nested tuples in the same way, level by level, and attaches a
            // setting to a child that had only an id.
            child->SetElementSetting(childSetting);
            children.Add(std::move(child));
        } else {
            children.Add(CreateChild(childSetting));
        }
    }
}

void TXbrlValueBase::WriteXML(vn::XmlNode& element) const
{
    // The element is written even for an empty list, so that reading creates the list again.
    // CopyFromOtherTaxonomy tells a missing list from an empty one.
    if (m_children) {
        vn::XmlNode childList = element.AppendElement(QStringLiteral("child-list"));
        m_children->WriteXML(childList);
    }
    if (!DimensionValues.isEmpty()) {
        vn::XmlNode dimList = element.AppendElement(QStringLiteral("dim-list"));
        dimList.SetAttribute(QStringLiteral("count"), QString::number(DimensionValues.size()));
        // Empty values are written too, since a value belongs to its dimension by position alone.
        for (const QString& value : DimensionValues)
            XbrlValueAddChild(dimList, QStringLiteral("v"), value);
    }
    XbrlValueAddChild(element, QStringLiteral("p"), QString::number(Period));
    XbrlValueAddChild(element, QStringLiteral("sp"), XbrlValueFlagText(StartOfPeriod));
    XbrlValueAddChild(element, QStringLiteral("d"), QString::number(Decimals));
    XbrlValueAddChild(element, QStringLiteral("u"), Unit);
    XbrlValueAddChild(element, QStringLiteral("j"), XbrlValueFlagText(JoinDuplicates));
}

void TXbrlValueBase::Assign(const TXbrlValueBase& source)
{
    ElementSetting = source.ElementSetting;
    m_children.reset();
    // The source's children are read without making it a list of its own: copying must leave the
    // source exactly as it was, since a caller's list is copied before an edit that may be cancelled.
    if (source.m_children) {
        for (int i = 0; i < source.m_children->Count(); ++i) {
            const TXbrlValueBase* sourceChild = source.m_children->Item(i);
            // For a tuple setting CreateChild already builds a set of children; the Assign that
            // follows drops them and copies those of the source.
            std::unique_ptr<TXbrlValueBase> child = CreateChild(sourceChild->ElementSetting);
            child->Assign(*sourceChild);
            GetChildList().Add(std::move(child));
        }
    }
    DimensionValues = source.DimensionValues;
    Period = source.Period;
    StartOfPeriod = source.StartOfPeriod;
    Decimals = source.Decimals;
    Unit = source.Unit;
    JoinDuplicates = source.JoinDuplicates;
}

// Copies the entered values but keeps this value's own element setting, since the source points to
// settings of another taxonomy. Both must have the same shape, because children and dimension
// values are paired by position: the same number of children at each level and equally many
// dimension values, or EXbrlError is raised.
void TXbrlValueBase::CopyFromOtherTaxonomy(const TXbrlValueBase& source)
{
    if (bool(m_children) != bool(source.m_children))
        throw EXbrlError(QStringLiteral("TXbrlValueBase.CopyFromOtherTaxonomy: Childvalues different."));
    if (source.m_children) {
        if (source.m_children->Count() != m_children->Count())
            throw EXbrlError(QStringLiteral("TXbrlValueBase.CopyFromOtherTaxonomy: Childvalues count different."));
        for (int i = 0; i < m_children->Count(); ++i)
            m_children->Item(i)->CopyFromOtherTaxonomy(*source.m_children->Item(i));
    }
    if (DimensionValues.size() != source.DimensionValues.size())
        throw EXbrlError(QStringLiteral("TXbrlValueBase.CopyFromOtherTaxonomy: DimensionValues length different."));
    DimensionValues = source.DimensionValues;
    Period = source.Period;
    StartOfPeriod = source.StartOfPeriod;
    Decimals = source.Decimals;
    Unit = source.Unit;
    JoinDuplicates = source.JoinDuplicates;
}

std::unique_ptr<TXbrlValueBase> TXbrlValueBase::Clone() const
{
    // CreateChild is virtual, so the copy gets the derived class; the defaults it sets are then
    // overwritten by Assign.
    std::unique_ptr<TXbrlValueBase> clone = CreateChild(ElementSetting);
    clone->Assign(*this);
    return clone;
}

TXbrlValueBaseList::~TXbrlValueBaseList() = default;

void TXbrlValueBaseList::Assign(const TXbrlValueBaseList& other)
{
    // The other list must not be this one, since its items are read only after this list has been
    // cleared.
    Clear();
    for (const auto& item : other.m_items)
        Add(item->Clone());
}

void TXbrlValueBaseList::Delete(int index)
{
    // The index must lie between 0 and the count less one; it is not checked here. Erasing the
    // entry frees the value.
    m_items.erase(m_items.begin() + index);
}

// Finds the item by address, not by content, and frees it, so the caller's pointer is dead
// afterwards. A pointer that is not in the list changes nothing.
void TXbrlValueBaseList::Remove(TXbrlValueBase* item)
{
    auto found = std::find_if(m_items.begin(), m_items.end(), [item](const auto& own) { return own.get() == item; });
    if (found != m_items.end())
        m_items.erase(found);
}

void TXbrlValueBaseList::ReadXML(const vn::XmlNode& element)
{
    // Items are appended to those already held, and each child element becomes one, whatever its
    // name.
    for (const vn::XmlNode& child : element.ChildElements())
        Add(CreateItem(child));
}

void TXbrlValueBaseList::WriteXML(vn::XmlNode& element) const
{
    for (const auto& item : m_items) {
        vn::XmlNode child = element.AppendElement(QStringLiteral("item"));
        item->WriteXML(child);
    }
}

TXbrlValueDefinition::TXbrlValueDefinition(int taxonomyId) : TaxonomyId(taxonomyId)
{
}

TXbrlValueDefinition::TXbrlValueDefinition(const vn::XmlNode& element)
{
    // ReadBase is called from this constructor and not from the base's, because it needs
    // GetChildList of this class, and virtual calls reach that only once the base part is built.
    ReadBase(element);
    TaxonomyId = StrToInt(XbrlChildText(element, QStringLiteral("tui")));
    ElementSettingId = StrToInt(XbrlChildText(element, QStringLiteral("eesui")));
}

TXbrlValueBaseList& TXbrlValueDefinition::GetChildList()
{
    // The list is made on first use, so asking for it turns a value without a child list into one
    // with an empty list. Code that must not change the value tests m_children instead.
    if (!m_children)
        m_children = std::make_unique<TXbrlValueDefinitionList>();
    return *m_children;
}

std::unique_ptr<TXbrlValueBase> TXbrlValueDefinition::CreateChild(TXbrlExportElementSetting* setting) const
{
    // A child starts with taxonomy id -1, so FindByTaxonomy does not take it for the definition of
    // a real taxonomy.
    auto child = std::make_unique<TXbrlValueDefinition>(-1);
    child->SetElementSetting(setting);
    child->Decimals = 1;
    return child;
}

void TXbrlValueDefinition::SetElementSetting(TXbrlExportElementSetting* setting)
{
    TXbrlValueBase::SetElementSetting(setting);
    // The id is kept in step with the pointer because only the id is written to XML; without a
    // setting it becomes -1.
    ElementSettingId = setting ? setting->Id : -1;
}

void TXbrlValueDefinition::WriteXML(vn::XmlNode& element) const
{
    TXbrlValueBase::WriteXML(element);
    XbrlValueAddChild(element, QStringLiteral("tui"), QString::number(TaxonomyId));
    XbrlValueAddChild(element, QStringLiteral("eesui"), QString::number(ElementSettingId));
}

void TXbrlValueDefinition::Assign(const TXbrlValueBase& source)
{
    TXbrlValueBase::Assign(source);
    // A source of another class has no ids to give, so only the shared values are copied and both
    // ids stay as they were.
    if (const auto* definition = dynamic_cast<const TXbrlValueDefinition*>(&source)) {
        TaxonomyId = definition->TaxonomyId;
        ElementSettingId = definition->ElementSettingId;
    }
}

bool TXbrlValueDefinition::StandsFor(const TXbrlExportElementSetting& setting) const
{
    // The id counts only while no setting is attached: a child read with id 7 stands for the
    // setting with Id 7. This is how stored children are found again when their tuple gets its
    // setting.
    return TXbrlValueBase::StandsFor(setting) || (!ElementSetting && ElementSettingId == setting.Id);
}

std::unique_ptr<TXbrlValueBase> TXbrlValueDefinitionList::CreateItem(const vn::XmlNode& element)
{
    return std::make_unique<TXbrlValueDefinition>(element);
}

std::unique_ptr<TXbrlValueDefinitionList> TXbrlValueDefinitionList::Clone() const
{
    auto clone = std::make_unique<TXbrlValueDefinitionList>();
    clone->Assign(*this);
    return clone;
}

// Searches the list itself and not the children of its definitions; the first match wins.
TXbrlValueDefinition* FindByTaxonomy(const TXbrlValueDefinitionList& list, int taxonomyId)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Definition(i)->TaxonomyId == taxonomyId)
            return list.Definition(i);
    }
    return nullptr;
}

void AttachElementSetting(TXbrlValueDefinition& definition, TXbrlExportSettings& settings)
{
    // A definition that already has its setting is left alone. Otherwise attaching the setting of
    // a tuple also attaches those of its stored children, through SetElementSetting.
    if (!definition.ElementSetting)
        definition.SetElementSetting(settings.ElementSettings.FindById(definition.ElementSettingId));
}

int PeriodIndexOf(const QString& name)
{
    // An unknown name gives index 0, as does the first name of the table; DecimalsIndexOf behaves
    // the same way.
    return XbrlValueIndexOf(kXbrlPeriodNames, name);
}

int DecimalsIndexOf(const QString& text)
{
    return XbrlValueIndexOf(kXbrlDecimalsTexts, text);
}
