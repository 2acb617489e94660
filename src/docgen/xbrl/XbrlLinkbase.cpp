/*
 * Turns linkbase files into a graph of extended links and answers label lookups on it. The
 * constructor settles a linkbase's kind from its role, Load reads role refs, items and arcs as
 * plain text values, and ResolveReferences then joins arcs to items by label, turns locator hrefs
 * into keys and builds the locator index of each link. That order matters: a label search goes
 * from key to locator to arc to label, so it finds nothing before the resolution has run. Items
 * belong to their list and arcs to their link; the pointers between them are borrowed.
 */
#include "docgen/xbrl/XbrlLinkbase.h"

#include "docgen/xbrl/XbrlSchema.h"

int TXbrlLinkbaseItem::Compare(const TXbrlLinkbaseItem& other) const
{
    return XbrlLocaleCompare(Label, other.Label);
}

void TXbrlLinkbaseItem::ResolveReferences(IXbrlSchema*, const QString&)
{
}

const QString& TXbrlLinkbaseItem::LocatorKey() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const QString kNoKey;
    return kNoKey;
}

void TXbrlLocator::ResolveReferences(IXbrlSchema* schema, const QString& folder)
{
    // A locator is met once per arc that touches it; its href resolves the same every time.
    if (m_resolved)
        return;
    // Set before the lookup, so an href whose file does not resolve is not tried again for the
    // next arc.
    m_resolved = true;
    QString filePart;
    QString fragment;
    SplitHref(Href, filePart, fragment);
    const QString path = schema->GetTaxonomy()->ResolveFile(filePart, folder);
    if (path.isEmpty())
        return;
    File = path;
    Fragment = fragment;
    // The file "/t/a.xsd" and the fragment "Cash" give "/t/a.xsd:Cash"; callers of FindLocators
    // must pass a key of the same form.
    Key = path + u':' + fragment;
}

// Labels of one link may share a label name and differ in language, so the language breaks the
// tie. Against an item of another class only the label name counts.
int TXbrlLabel::Compare(const TXbrlLinkbaseItem& other) const
{
    const int result = TXbrlLinkbaseItem::Compare(other);
    if (result != 0)
        return result;
    const auto* label = dynamic_cast<const TXbrlLabel*>(&other);
    return label ? XbrlLocaleCompare(Lang, label->Lang) : 0;
}

int TXbrlMiscLinkItem::Compare(const TXbrlLinkbaseItem& other) const
{
    const int result = TXbrlLinkbaseItem::Compare(other);
    if (result != 0)
        return result;
    const auto* item = dynamic_cast<const TXbrlMiscLinkItem*>(&other);
    return item ? XbrlLocaleCompare(LocalName, item->LocalName) : 0;
}

namespace {

// Adapter from the list's untyped callback to the virtual Compare; the class of the left item
// decides which tie-break applies.
int XbrlCompareLinkItems(TObject* a, TObject* b)
{
    return static_cast<TXbrlLinkbaseItem*>(a)->Compare(*static_cast<TXbrlLinkbaseItem*>(b));
}

// Locator keys are paths, compared without regard to case.
int XbrlCompareLocatorKeys(TObject* a, TObject* b)
{
    return QString::compare(static_cast<TXbrlLinkbaseItem*>(a)->LocatorKey(),
                            static_cast<TXbrlLinkbaseItem*>(b)->LocatorKey(), Qt::CaseInsensitive);
}

} // namespace

TXbrlLinkbaseItemList::TXbrlLinkbaseItemList() : m_items(XbrlCompareLinkItems), m_locatorIndex(XbrlCompareLocatorKeys)
{
    // The index only borrows the items, which m_items owns; owning them here too would delete them
    // twice.
    m_locatorIndex.SetOwnsObjects(false);
}

void TXbrlLinkbaseItemList::Add(std::unique_ptr<TXbrlLinkbaseItem> item)
{
    m_items.Add(item.get());
    // Given up only after the list has taken the pointer, so an Add that throws still leaves the
    // item to be freed here.
    item.release();
}

TXbrlLinkbaseItem* TXbrlLinkbaseItemList::FindByLabel(const QString& label) const
{
    // A plain base item is enough as a probe: whichever side Compare is called on, it matches on
    // the label alone.
    TXbrlLinkbaseItem probe;
    probe.Label = label;
    int index = 0;
    return m_items.Find(&probe, index) ? GetItem(index) : nullptr;
}

void TXbrlLinkbaseItemList::BuildLocatorIndex()
{
    // Sorting is off during the copy because items without a key share an empty one and would
    // count as duplicates. Keys must be final by now, since a later change would not move an item
    // to its new place.
    m_locatorIndex.SetSorted(false);
    m_locatorIndex.Assign(m_items);
    m_locatorIndex.SetSorted(true);
}

bool TXbrlLinkbaseItemList::FindLocators(const QString& key, std::vector<TXbrlLinkbaseItem*>& locators) const
{
    locators.clear();
    TXbrlLocator probe;
    probe.Key = key;
    int index = 0;
    if (!m_locatorIndex.Find(&probe, index))
        return false;
    for (; index < m_locatorIndex.GetCount(); ++index) {
        auto* item = static_cast<TXbrlLinkbaseItem*>(m_locatorIndex.GetItem(index));
        if (QString::compare(item->LocatorKey(), key, Qt::CaseInsensitive) != 0)
            break;
        locators.push_back(item);
    }
    return true;
}

QString TXbrlArc::Attribute(const QString& localName) const
{
    for (const auto& [name, value] : Attributes) {
        if (name == localName)
            return value;
    }
    return {};
}

bool TXbrlLinkbaseContent::FindLabel(const QString& key, const QString& language, QString& text) const
{
    std::vector<TXbrlLinkbaseItem*> locators;
    if (!Items.FindLocators(key, locators))
        return false;
    // No arc role, label role or direction is looked at: the first label reached wins.
    for (const TXbrlLinkbaseItem* locator : locators) {
        for (const TXbrlArc* arc : locator->Arcs) {
            // An arc is also listed at its to end, where ToItem is the locator itself, and ToItem
            // may be nullptr; the cast gives nullptr in both cases and the arc is passed over. The
            // language must match exactly, so "en" does not find a label marked "en-US".
            const auto* label = dynamic_cast<const TXbrlLabel*>(arc->ToItem);
            if (label && label->Lang == language) {
                text = label->Text;
                return true;
            }
        }
    }
    return false;
}

namespace {

struct XbrlLinkNames
{
    const char* Link;
    const char* Arc;
};

// Extended link and arc names per linkbase kind, in the order of TXbrlLinkbaseKind.
const XbrlLinkNames kXbrlLinkNames[] = {
    {"presentationLink", "presentationArc"}, {"definitionLink", "definitionArc"},
    {"calculationLink", "calculationArc"},   {"labelLink", "labelArc"},
    {"referenceLink", "referenceArc"},       {"link", "arc"},
};

// Looks for a known name anywhere in the role, so "/role/labelLinkbaseRef" gives xlkLabel. An
// empty role or one containing "/linkbaseRef" is generic. "/role/otherLinkbaseRef" raises: it
// holds no known name, and no slash stands directly before its "LinkbaseRef".
TXbrlLinkbaseKind XbrlLinkbaseKindOfRole(const QString& role)
{
    static const QPair<const char*, TXbrlLinkbaseKind> kKinds[] = {
        {"labelLinkbaseRef", xlkLabel},
        {"referenceLinkbaseRef", xlkReference},
        {"presentationLinkbaseRef", xlkPresentation},
        {"calculationLinkbaseRef", xlkCalculation},
        {"definitionLinkbaseRef", xlkDefinition},
    };
    for (const auto& [text, kind] : kKinds) {
        if (role.contains(QLatin1String(text), Qt::CaseInsensitive))
            return kind;
    }
    if (role.isEmpty() || role.contains(QLatin1String("/linkbaseRef"), Qt::CaseInsensitive))
        return xlkGeneric;
    throw EXbrlError(QStringLiteral("TXbrlLinkbase.Create: Not a valid role:%1").arg(role));
}

// Picks the class by element name, then applies the checks on label and href. An unknown element
// raises, so a single foreign child fails the load of the whole linkbase.
std::unique_ptr<TXbrlLinkbaseItem> XbrlCreateLinkItem(const vn::XmlNode& node, const QString& localName)
{
    std::unique_ptr<TXbrlLinkbaseItem> item;
    if (localName == QLatin1String("loc")) {
        auto locator = std::make_unique<TXbrlLocator>();
        locator->Href = GetXbrlAttribute(node, QStringLiteral("href"));
        item = std::move(locator);
    } else if (localName == QLatin1String("reference")) {
        item = std::make_unique<TXbrlReference>();
    } else if (localName == QLatin1String("label")) {
        auto label = std::make_unique<TXbrlLabel>();
        label->Text = node.Text();
        label->Lang = GetXbrlAttribute(node, QStringLiteral("lang"));
        item = std::move(label);
    } else if (localName == QLatin1String("existenceAssertion") || localName == QLatin1String("factVariable") ||
               localName == QLatin1String("conceptName") || localName == QLatin1String("message")) {
        auto misc = std::make_unique<TXbrlMiscLinkItem>();
        misc->LocalName = localName;
        item = std::move(misc);
    } else {
        throw EXbrlError(QStringLiteral("TXbrlLinkbase.LoadLinks: Element:\"") + node.Name() +
                         QStringLiteral("\" not valid."));
    }
    item->Label = GetXbrlAttribute(node, QStringLiteral("label"));
    // Arcs name their ends by this label. As no item has an empty one, an arc without a from or to
    // cannot be joined to an item by accident.
    if (item->Label.isEmpty())
        throw EXbrlError(QStringLiteral("TXbrlLinkbaseItem.Create: Missing xlink.label"));
    if (auto* locator = dynamic_cast<TXbrlLocator*>(item.get()); locator && locator->Href.isEmpty())
        throw EXbrlError(QStringLiteral("TXbrlLocator.Create: Missing xlink:href"));
    return item;
}

// Splits the attributes into the fields the resolution needs and a list for the rest. A missing
// from or to raises nothing here; that end simply stays unset later.
std::unique_ptr<TXbrlArc> XbrlCreateArc(const vn::XmlNode& node)
{
    auto arc = std::make_unique<TXbrlArc>();
    for (const vn::XmlAttribute& attribute : node.Attributes()) {
        const QString name = attribute.LocalName();
        const QString value = attribute.Value();
        if (name == QLatin1String("from"))
            arc->From = value;
        else if (name == QLatin1String("to"))
            arc->To = value;
        else if (name == QLatin1String("targetRole"))
            arc->TargetRole = value;
        else if (!value.isEmpty())
            arc->Attributes.append({name, value});
    }
    return arc;
}

} // namespace

TXbrlLinkbase::TXbrlLinkbase(const vn::XmlNode& linkbaseRef, const QString& path) : FileName(path)
{
    Title = GetXbrlAttribute(linkbaseRef, QStringLiteral("title"));
    Kind = XbrlLinkbaseKindOfRole(GetXbrlAttribute(linkbaseRef, QStringLiteral("role")));
}

void TXbrlLinkbase::Load()
{
    vn::XmlDocument document;
    document.LoadFile(FileName);
    // The kind is the array index, so table and enum must keep the same order: xlkLabel is 3 and
    // gives "labelLink" and "labelArc".
    const XbrlLinkNames& names = kXbrlLinkNames[Kind];
    // Other children are passed over silently, including extended links of another kind than this
    // linkbase's.
    for (const vn::XmlNode& child : document.DocumentElement().ChildElements()) {
        const QString localName = child.LocalName();
        if (localName == QLatin1String("arcroleRef")) {
            ArcroleRefs.push_back({GetXbrlAttribute(child, QStringLiteral("href")),
                                   GetXbrlAttribute(child, QStringLiteral("arcroleURI"))});
        } else if (localName == QLatin1String("roleRef")) {
            RoleRefs.push_back({GetXbrlAttribute(child, QStringLiteral("href")),
                                GetXbrlAttribute(child, QStringLiteral("roleURI")), nullptr});
        } else if (localName == QLatin1String(names.Link)) {
            LoadLinks(child, QLatin1String(names.Arc));
        }
    }
}

void TXbrlLinkbase::LoadLinks(const vn::XmlNode& extendedLink, const QString& arcName)
{
    auto link = std::make_unique<TXbrlLinkbaseContent>();
    link->Role = GetXbrlAttribute(extendedLink, QStringLiteral("role"));
    // Read unsorted, so that items with equal labels never count as duplicates.
    link->Items.SetSorted(false);
    // An arc is known by its element name or by its type attribute, which also catches arcs with
    // other names. Any other child has to be an item, or XbrlCreateLinkItem raises.
    for (const vn::XmlNode& child : extendedLink.ChildElements()) {
        const QString localName = child.LocalName();
        if (localName == arcName || GetXbrlAttribute(child, QStringLiteral("type")) == QLatin1String("arc"))
            link->Arcs.push_back(XbrlCreateArc(child));
        else
            link->Items.Add(XbrlCreateLinkItem(child, localName));
    }
    // Sorting waits until labels, languages and element names are set, since Compare reads them;
    // FindByLabel relies on the sorted order.
    link->Items.SetSorted(true);
    Links.push_back(std::move(link));
}

QString TXbrlLinkbase::FindRoleRefHref(const QString& roleURI) const
{
    for (const TXbrlRoleRef& roleRef : RoleRefs) {
        if (roleRef.RoleURI == roleURI)
            return roleRef.Href;
    }
    return {};
}

TXbrlLinkbaseContent* TXbrlLinkbase::FindByRole(const QString& role) const
{
    for (const auto& link : Links) {
        if (XbrlLocaleCompare(link->Role, role) == 0)
            return link.get();
    }
    return nullptr;
}

bool TXbrlLinkbase::FindLabel(const QString& key, const QString& language, QString& text) const
{
    for (const auto& link : Links) {
        if (link->FindLabel(key, language, text))
            return true;
    }
    return false;
}

void TXbrlLinkbase::ResolveReferences(IXbrlSchema* schema)
{
    const QString folder = XbrlFolderOf(FileName);
    ResolveRoleRefs(schema, folder);
    for (const auto& link : Links)
        ResolveLink(*link, schema, folder);
}

void TXbrlLinkbase::ResolveRoleRefs(IXbrlSchema* schema, const QString& folder)
{
    for (TXbrlRoleRef& roleRef : RoleRefs) {
        QString filePart;
        QString fragment;
        SplitHref(roleRef.Href, filePart, fragment);
        const QString path = schema->GetTaxonomy()->ResolveFile(filePart, folder);
        // A file that does not resolve is tolerated, but a resolved file that lacks the role type
        // is an error.
        if (path.isEmpty())
            continue;
        roleRef.RoleType = schema->FindRoleType(path, fragment);
        if (!roleRef.RoleType)
            throw EXbrlError(QStringLiteral("TXbrlRoleRef.ResolveReferences: Roletype not found. FileName: %1, ID:%2")
                                 .arg(filePart, fragment));
    }
}

// Goes from the role to the href of its roleRef and from there to a file. The fragment is handed
// back because a role type is looked up by file and fragment together.
QString TXbrlLinkbase::RoleFile(const QString& roleURI, QString& fragment, IXbrlSchema* schema,
                                const QString& folder) const
{
    QString filePart;
    SplitHref(FindRoleRefHref(roleURI), filePart, fragment);
    return schema->GetTaxonomy()->ResolveFile(filePart, folder);
}

// Joins the arcs of one link to its items. Meant to run once per link: arcs are appended to the
// items, so a second run would list them twice.
void TXbrlLinkbase::ResolveLink(TXbrlLinkbaseContent& link, IXbrlSchema* schema, const QString& folder)
{
    QString fragment;
    const QString roleFile = RoleFile(link.Role, fragment, schema, folder);
    // A role without a resolved roleRef raises nothing and leaves RoleType at nullptr.
    if (!roleFile.isEmpty())
        link.RoleType = schema->FindRoleType(roleFile, fragment);
    for (const auto& arc : link.Arcs) {
        // An end that names no item of the link stays unset.
        arc->FromItem = link.Items.FindByLabel(arc->From);
        arc->ToItem = link.Items.FindByLabel(arc->To);
        for (TXbrlLinkbaseItem* item : {arc->FromItem, arc->ToItem}) {
            if (!item)
                continue;
            // Fills the key of a locator; one that no arc touches never gets here and keeps its
            // empty key.
            item->ResolveReferences(schema, folder);
            item->Arcs.push_back(arc.get());
        }
        // The target role is looked up through this linkbase's own roleRefs, just like the role of
        // the link. Only the file is used; the fragment is overwritten and then ignored.
        if (!arc->TargetRole.isEmpty()) {
            const QString targetFile = RoleFile(arc->TargetRole, fragment, schema, folder);
            if (!targetFile.isEmpty())
                arc->TargetLink = schema->GetTaxonomy()->FindLinkbaseContent(targetFile, arc->TargetRole);
        }
    }
    // Has to come last, because the loop above fills the keys by which the index is sorted.
    link.Items.BuildLocatorIndex();
}

bool TXbrlLinkbaseList::ContainsFile(const QString& file) const
{
    for (const auto& linkbase : m_items) {
        if (SameXbrlFile(linkbase->FileName, file))
            return true;
    }
    return false;
}

bool TXbrlLinkbaseList::FindLabel(const QString& key, const QString& language, QString& text) const
{
    for (const auto& linkbase : m_items) {
        if (linkbase->Kind == xlkLabel && linkbase->FindLabel(key, language, text))
            return true;
    }
    return false;
}

TXbrlLinkbaseContent* TXbrlLinkbaseList::FindLinkbaseContent(const QString& role) const
{
    // The first linkbase with a matching link wins, even when a later one has the same role.
    for (const auto& linkbase : m_items) {
        if (TXbrlLinkbaseContent* link = linkbase->FindByRole(role))
            return link;
    }
    return nullptr;
}

void TXbrlLinkbaseList::ResolveReferences(IXbrlSchema* schema)
{
    for (const auto& linkbase : m_items)
        linkbase->ResolveReferences(schema);
}
