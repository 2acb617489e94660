/*
 * Loads an export-settings XML document into memory: a tree of element settings with their
 * dimensions, plus default dimensions, units, type names and namespaces. LoadFromFile drives it
 * and hands each section to its own loader; a missing section is skipped. Settings nest through
 * child-list nodes, with XbrlLoadSettingItems and TXbrlExportElementSetting::Load calling each
 * other for each level. On the way down they pass the nearest setting that has dimensions, so
 * descendants can refer to it. The first FindById on a setting list numbers its whole subtree and
 * replaces the ids read from the file.
 */
#include "docgen/xbrl/XbrlExportSettings.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/TextConvert.h"

namespace {

bool XbrlIsItem(const vn::XmlNode& node)
{
    return node.Name() == QLatin1String("item");
}

// Loads the item children of a node into the list and passes over other elements. dimensionOwner
// is the closest ancestor with dimensions, or null at the top level.
void XbrlLoadSettingItems(const vn::XmlNode& parent, TXbrlExportElementSettingList& list,
                          TXbrlExportElementSetting* dimensionOwner)
{
    for (const vn::XmlNode& child : parent.ChildElements()) {
        if (!XbrlIsItem(child))
            continue;
        auto setting = std::make_unique<TXbrlExportElementSetting>();
        TXbrlExportElementSetting* added = setting.get();
        // Added before it is loaded, so Parent is already set while the setting and its children
        // are read. The raw pointer is taken beforehand because the move empties the unique_ptr.
        list.Add(std::move(setting));
        added->Load(child, dimensionOwner);
    }
}

// Makes one dimension for each item. Explicit and typed members are read independently, so an item
// may have both, one or neither, and is kept in each case.
std::unique_ptr<TDimensionList> XbrlLoadDimensions(const vn::XmlNode& element)
{
    auto dimensions = std::make_unique<TDimensionList>();
    for (const vn::XmlNode& item : element.ChildElements()) {
        if (!XbrlIsItem(item))
            continue;
        auto dimension = std::make_unique<TDimension>();
        if (const vn::XmlNode members = XbrlFindNode(item, QStringLiteral("explicit"))) {
            dimension->ExplicitMembers = std::make_unique<TDimensionMemberList>();
            dimension->ExplicitMembers->Load(members);
        }
        if (const vn::XmlNode members = XbrlFindNode(item, QStringLiteral("typed"))) {
            dimension->TypedMembers = std::make_unique<TDimensionMemberList>();
            dimension->TypedMembers->Load(members);
        }
        dimensions->push_back(std::move(dimension));
    }
    return dimensions;
}

// The numbers follow the order of TXbrlPeriodType: 1 duration, 2 instant, 3 forever. Unlike the
// schema loader, an unknown or empty text gives 0 here and doesn't raise.
std::uint8_t XbrlPeriodOf(const QString& text)
{
    if (text == QLatin1String("duration"))
        return 1;
    if (text == QLatin1String("instant"))
        return 2;
    if (text == QLatin1String("forever"))
        return 3;
    return 0;
}

} // namespace

void TDimensionMemberList::Load(const vn::XmlNode& element)
{
    Ref = element.AttributeValue(QStringLiteral("ref"));
    Caption = element.AttributeValue(QStringLiteral("caption"));
    for (const vn::XmlNode& item : element.ChildElements()) {
        if (XbrlIsItem(item))
            Members.push_back({XbrlChildText(item, QStringLiteral("cId")), XbrlChildText(item, QStringLiteral("caption"))});
    }
}

void TXbrlExportElementSettingList::Add(std::unique_ptr<TXbrlExportElementSetting> setting)
{
    // Parent is the setting that owns this list, so it is replaced when a setting is added to
    // another list.
    setting->Parent = m_owner;
    m_items.push_back(std::move(setting));
}

// Numbers depth first, parents before their children, so that an Id is also the position in the
// index. For A with children B and C, followed by D, the ids are A 0, B 1, C 2 and D 3. Sharing
// one index across the recursion keeps the numbers unique in the whole tree.
void TXbrlExportElementSettingList::Number(std::vector<TXbrlExportElementSetting*>& index) const
{
    for (const auto& setting : m_items) {
        setting->Id = int(index.size());
        index.push_back(setting.get());
        setting->Children.Number(index);
    }
}

// The index is built once, so the tree must be complete before the first lookup; settings added
// later aren't found. Each list keeps its own index and numbers from 0, so a lookup on a Children
// list would renumber that subtree. An id outside the range gives nullptr.
TXbrlExportElementSetting* TXbrlExportElementSettingList::FindById(int id)
{
    if (!m_indexed) {
        Number(m_idIndex);
        m_indexed = true;
    }
    return id >= 0 && size_t(id) < m_idIndex.size() ? m_idIndex[size_t(id)] : nullptr;
}

void TXbrlExportElementSetting::Load(const vn::XmlNode& element, TXbrlExportElementSetting* dimensionOwner)
{
    // Starts with the inherited owner, which stays in place when this setting has no dimensions of
    // its own.
    DimensionOwner = dimensionOwner;
    Id = StrToInt(element.AttributeValue(QStringLiteral("id")));
    Kind = std::uint8_t(StrToInt(element.AttributeValue(QStringLiteral("kind"))));
    Caption = element.AttributeValue(QStringLiteral("caption"));
    Heading = Kind == xekHeading;
    // A heading keeps the defaults for its reference, period and dimensions, but can still have
    // children, to which it passes the inherited owner.
    if (!Heading) {
        Ref = element.AttributeValue(QStringLiteral("ref"));
        Numeric = element.AttributeValue(QStringLiteral("numeric")) == QLatin1String("1");
        Period = XbrlPeriodOf(GetXbrlAttribute(element, QStringLiteral("period")));
        if (const vn::XmlNode dimension = XbrlFindNode(element, QStringLiteral("dimension"))) {
            Dimensions = XbrlLoadDimensions(dimension);
            // A setting with dimensions becomes its own owner and, through the call below, that of
            // its descendants until one of them has dimensions too. This must therefore happen
            // before the children are loaded.
            DimensionOwner = this;
        }
    }
    if (const vn::XmlNode childList = XbrlFindNode(element, QStringLiteral("child-list")))
        XbrlLoadSettingItems(childList, Children, DimensionOwner);
}

// Compares whole entries without case, so part of a type name doesn't match.
bool TXbrlUnit::SupportsType(const QString& type) const
{
    return Types.contains(type, Qt::CaseInsensitive);
}

void TXbrlUnitList::Load(const vn::XmlNode& units)
{
    // Cleared before the check, so a missing unit-list raises and leaves the list empty instead of
    // holding old units.
    m_items.clear();
    const vn::XmlNode unitList = XbrlFindNode(units, QStringLiteral("unit-list"));
    if (!unitList)
        throw EXbrlError(QStringLiteral("TXbrlUnitList.Load: Did'nt find a unit list."));
    for (const vn::XmlNode& item : unitList.ChildElements()) {
        if (!XbrlIsItem(item))
            continue;
        auto unit = std::make_unique<TXbrlUnit>();
        unit->Id = item.AttributeValue(QStringLiteral("id"));
        unit->Measure = XbrlChildText(item, QStringLiteral("measure"));
        unit->Namespace = XbrlChildText(item, QStringLiteral("namespace"));
        unit->Types = ParseCommaText(XbrlChildText(item, QStringLiteral("types")));
        Add(std::move(unit));
    }
}

// Ids are compared exactly, so two that differ in case are both accepted. A duplicate raises
// before the move, and the unit is freed with the argument.
void TXbrlUnitList::Add(std::unique_ptr<TXbrlUnit> unit)
{
    if (FindById(unit->Id))
        throw EXbrlError(QStringLiteral("TXbrlUnitList.Add: Duplicate item id \"") + unit->Id + u'"');
    m_items.push_back(std::move(unit));
}

TXbrlUnit* TXbrlUnitList::FindById(const QString& id) const
{
    for (const auto& unit : m_items) {
        if (unit->Id == id)
            return unit.get();
    }
    return nullptr;
}

// Both lists are keyed by the one field their comparison reads, Text or Prefix, and a second item
// with an equal key raises.
TXbrlExportSettings::TXbrlExportSettings()
    : DefaultDimensions([](TObject* a, TObject* b) {
          return XbrlLocaleCompare(static_cast<TXbrlExportDefaultDimension*>(a)->Text,
                                   static_cast<TXbrlExportDefaultDimension*>(b)->Text);
      }),
      NameSpaces([](TObject* a, TObject* b) {
          return XbrlLocaleCompare(static_cast<TXbrlNameSpace*>(a)->Prefix, static_cast<TXbrlNameSpace*>(b)->Prefix);
      })
{
    DefaultDimensions.SetDuplicates(dupError);
    NameSpaces.SetDuplicates(dupError);
}

void TXbrlExportSettings::LoadFromFile(const QString& path)
{
    // Reset before the file is read, so it is null even when loading fails or the root isn't
    // export-settings, in which case the method returns without an error.
    LastSelected = nullptr;
    vn::XmlDocument document;
    document.LoadFile(path);
    const vn::XmlNode root = document.DocumentElement();
    if (root.Name() != QLatin1String("export-settings"))
        return;
    // Runs ahead of the setting loaders, which go one recursion deeper for each nested child-list.
    vn::RequireNodeDepth(root, QStringLiteral("TXbrlExportSettings.LoadFromFile: %1").arg(path));
    SchemaRef = XbrlChildText(root, QStringLiteral("schemaRef"));
    if (const vn::XmlNode elementSettings = XbrlFindNode(root, QStringLiteral("element-settings")))
        XbrlLoadSettingItems(elementSettings, ElementSettings, nullptr);
    if (const vn::XmlNode defaults = XbrlFindNode(root, QStringLiteral("default-dimensions")))
        LoadDefaultDimensions(defaults);
    if (const vn::XmlNode units = XbrlFindNode(root, QStringLiteral("units")))
        Units.Load(units);
    if (const vn::XmlNode allTypes = XbrlFindNode(root, QStringLiteral("all-types")))
        LoadAllTypes(allTypes.Text());
    if (const vn::XmlNode nameSpaces = XbrlFindNode(root, QStringLiteral("namespaces")))
        LoadNameSpaces(nameSpaces);
}

void TXbrlExportSettings::LoadDefaultDimensions(const vn::XmlNode& element)
{
    // Takes each child element whatever its name, unlike the other sections, which accept only
    // item.
    for (const vn::XmlNode& child : element.ChildElements()) {
        auto dimension = std::make_unique<TXbrlExportDefaultDimension>();
        dimension->Text = child.Text();
        // The list takes over ownership once the insertion succeeds; if it raises, the unique_ptr
        // still frees the object.
        DefaultDimensions.Add(dimension.get());
        dimension.release();
    }
}

// A sorted list without duplicates, compared as the platform's string lists do (without case).
void TXbrlExportSettings::LoadAllTypes(const QString& text)
{
    for (const QString& type : ParseCommaText(text)) {
        // Finds the first entry not less than the new type, which is either its equal or the place
        // to insert it. The text "b,a,B" gives b, then a, b, and B is dropped because it compares
        // equal to b. Search and equality test must use the same comparison, or duplicates slip
        // in.
        const auto at = std::lower_bound(AllTypes.begin(), AllTypes.end(), type, [](const QString& a, const QString& b) {
            return CompareLocaleText(a, b) < 0;
        });
        if (at == AllTypes.end() || CompareLocaleText(*at, type) != 0)
            AllTypes.insert(at, type);
    }
}

void TXbrlExportSettings::LoadNameSpaces(const vn::XmlNode& element)
{
    // Namespaces from an earlier load are dropped first, so their prefixes can't clash with the
    // new ones. Within one file a repeated prefix raises.
    NameSpaces.Clear();
    for (const vn::XmlNode& item : element.ChildElements()) {
        if (!XbrlIsItem(item))
            continue;
        auto nameSpace = std::make_unique<TXbrlNameSpace>();
        nameSpace->Prefix = item.AttributeValue(QStringLiteral("prefix"));
        nameSpace->URI = item.Text();
        NameSpaces.Add(nameSpace.get());
        nameSpace.release();
    }
}
