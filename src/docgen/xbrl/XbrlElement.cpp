/*
 * Turns the XML declarations of a taxonomy schema into objects and keeps them in searchable lists.
 * Each Load copies attributes and children into fields and raises EXbrlError on content it doesn't
 * accept, so an object whose Load returned has passed its checks. An element loads its inner
 * complex type itself, while named complex types are loaded with a schema prefix and looked up by
 * the resulting QName. Elements are added unsorted and put in order on Sort or the first lookup.
 * ResolveReferences is a separate step after Load, because it needs the taxonomy to find other
 * files.
 */
#include "docgen/xbrl/XbrlElement.h"

#include "System/Base/TextConvert.h"
#include "docgen/xbrl/XbrlSchema.h"

void TXbrlRoleType::Load(const vn::XmlNode& element)
{
    RoleURI = GetXbrlAttribute(element, QStringLiteral("roleURI"));
    Id = GetXbrlAttribute(element, QStringLiteral("id"));
    for (const vn::XmlNode& child : element.ChildElements()) {
        if (child.LocalName() == QLatin1String("definition"))
            Definition = child.Text();
    }
}

// Scans in document order. The list keeps ownership of the result, and since it stores pointers, a
// result stays valid when more role types are added.
TXbrlRoleType* TXbrlRoleTypeList::FindById(const QString& id) const
{
    for (const auto& roleType : m_items) {
        if (roleType->Id == id)
            return roleType.get();
    }
    return nullptr;
}

// Attributes may come in any order, and one outside the three known names raises. For example,
// minOccurs="0" maxOccurs="unbounded" gives MinOccurs 0 and MaxOccurs -1, so code that reads
// MaxOccurs must treat -1 as no limit and not as a count.
void TSequenceElement::Load(const vn::XmlNode& element)
{
    for (const vn::XmlAttribute& attribute : element.Attributes()) {
        const QString name = attribute.Name();
        if (name == QLatin1String("ref"))
            Ref = attribute.Value();
        else if (name == QLatin1String("minOccurs"))
            MinOccurs = StrToInt(attribute.Value());
        else if (name == QLatin1String("maxOccurs"))
            MaxOccurs = attribute.Value() == QLatin1String("unbounded") ? -1 : StrToInt(attribute.Value());
        else
            throw EXbrlError(QStringLiteral("TSequenceElement.Load: Unexpected attribute \"") + name +
                             QStringLiteral("\"."));
    }
    // Checked only after the loop, since ref may be the last attribute. An empty ref counts as a
    // missing one.
    if (Ref.isEmpty())
        throw EXbrlError(QStringLiteral("TSequenceElement.ValieDate: Sequence element is missing ref."));
}

// Picks one of two shapes: a content wrapper, whose restriction LoadContent reads, or a sequence
// placed directly in the type. Only the first sets Base, so a type made of a bare sequence has an
// empty Base. A type with neither shape raises.
void TXbrlComplexType::Load(const vn::XmlNode& element, bool named, const QString& schemaPrefix)
{
    if (named) {
        Name = GetXbrlAttribute(element, QStringLiteral("name"));
        // With prefix "ex" and name "Cash" the QName is "ex:Cash", the key TXbrlComplexTypeList
        // sorts and searches by.
        QName = schemaPrefix + u':' + Name;
    }
    Id = GetXbrlAttribute(element, QStringLiteral("id"));
    vn::XmlNode content = XbrlFindNode(element, QStringLiteral("complexContent"));
    if (!content)
        content = XbrlFindNode(element, QStringLiteral("simpleContent"));
    if (content) {
        LoadContent(content);
        return;
    }
    if (const vn::XmlNode sequence = XbrlFindNode(element, QStringLiteral("sequence"))) {
        LoadSequence(sequence);
        return;
    }
    throw EXbrlError(QStringLiteral("TXbrlComplexType.Load: Error reading complex type "));
}

// Reads the base type first, then exactly one kind of restriction.
void TXbrlComplexType::LoadContent(const vn::XmlNode& content)
{
    const vn::XmlNode restriction = XbrlFindNode(content, QStringLiteral("restriction"));
    if (!restriction)
        throw EXbrlError(QStringLiteral("TXbrlComplexType.LoadContent: Complex type is missing restriction."));
    vn::XmlAttribute base;
    for (const vn::XmlAttribute& attribute : restriction.Attributes()) {
        // Accepts the attribute with or without a namespace prefix, and the first match wins.
        if (attribute.Name() == QLatin1String("base") || attribute.LocalName() == QLatin1String("base")) {
            base = attribute;
            break;
        }
    }
    if (!base)
        throw EXbrlError(QStringLiteral("TXbrlComplexType.LoadContent: Complex type is base attribute."));
    Base = base.Value();
    // The order decides when several kinds are present: a sequence hides an enumeration, which
    // hides a pattern. The fields of the kinds not chosen keep their defaults, so Sequence and
    // Enumeration stay null unless their loader ran.
    if (const vn::XmlNode sequence = XbrlFindNode(restriction, QStringLiteral("sequence")))
        LoadSequence(sequence);
    else if (const vn::XmlNode enumeration = XbrlFindNode(restriction, QStringLiteral("enumeration")))
        LoadEnumeration(enumeration);
    else if (const vn::XmlNode pattern = XbrlFindNode(restriction, QStringLiteral("pattern")))
        Pattern = pattern.Text();
    else
        throw EXbrlError(QStringLiteral(
            "TXbrlComplexType.LoadContent: Not found sequence or enumeration in complex type."));
}

// The enumeration and the elements after it; white space and comments between them are no
// elements and are passed over.
void TXbrlComplexType::LoadEnumeration(const vn::XmlNode& first)
{
    Enumeration = std::make_unique<QStringList>();
    for (vn::XmlNode sibling = first; sibling; sibling = sibling.NextSibling()) {
        if (!sibling.IsElement())
            continue;
        const QString localName = sibling.LocalName();
        if (localName == QLatin1String("attributeGroup"))
            AttributeGroup = GetXbrlAttribute(sibling, QStringLiteral("ref"));
        else if (localName != QLatin1String("enumeration"))
            throw EXbrlError(QStringLiteral("TXbrlComplexType.LoadEnumeration: Unexpected element:\"") +
                             sibling.Name() + u'"');
        Enumeration->append(GetXbrlAttribute(sibling, QStringLiteral("value")));
    }
}

void TXbrlComplexType::LoadSequence(const vn::XmlNode& sequence)
{
    Sequence = std::make_unique<std::vector<TSequenceElement>>();
    for (const vn::XmlNode& child : sequence.ChildElements()) {
        // Compares the whole name rather than the local name, so a child written with a namespace
        // prefix raises, as does any other kind of element.
        if (child.Name() != QLatin1String("element"))
            throw EXbrlError(QStringLiteral("TXbrlComplexType.LoadSequence: Unexpected element:\"") +
                             child.Name() + u'"');
        TSequenceElement item;
        item.Load(child);
        // Reached only when Load accepted the child, so each stored entry has a Ref.
        Sequence->push_back(std::move(item));
    }
}

bool TXbrlComplexType::IsNumeric() const
{
    return TXbrlUtils::IsTypeNonNumericItem(Base, nullptr);
}

// The comparison reads nothing but QName, which is why FindByQName can search with an otherwise
// empty probe. QName must not change while a type is in the list, or the sort order breaks.
TXbrlComplexTypeList::TXbrlComplexTypeList()
    : m_items([](TObject* a, TObject* b) {
          return XbrlLocaleCompare(static_cast<TXbrlComplexType*>(a)->QName,
                                   static_cast<TXbrlComplexType*>(b)->QName);
      })
{
    m_items.SetDuplicates(dupError);
}

void TXbrlComplexTypeList::Add(std::unique_ptr<TXbrlComplexType> complexType)
{
    // Ownership passes to the list only once the insertion has succeeded. If a duplicate QName
    // raises here, the unique_ptr still holds the type and frees it.
    m_items.Add(complexType.get());
    complexType.release();
}

TXbrlComplexType* TXbrlComplexTypeList::FindByQName(const QString& qname) const
{
    TXbrlComplexType probe;
    probe.QName = qname;
    int index = 0;
    return m_items.Find(&probe, index) ? static_cast<TXbrlComplexType*>(m_items.GetItem(index)) : nullptr;
}

// Matches attributes by local name, so a prefixed one such as xbrli:balance is found whatever its
// prefix. Fields whose attribute is absent keep the defaults from the class.
void TXbrlElement::Load(const vn::XmlNode& element, const QString& schemaPrefix)
{
    for (const vn::XmlAttribute& attribute : element.Attributes()) {
        const QString localName = attribute.LocalName();
        const QString value = attribute.Value();
        if (localName == QLatin1String("id"))
            Id = value;
        else if (localName == QLatin1String("name"))
            Name = value;
        else if (localName == QLatin1String("type"))
            Type = value;
        else if (localName == QLatin1String("typedDomainRef"))
            TypedDomainRef = value;
        else if (localName == QLatin1String("nillable"))
            Nillable = value == QLatin1String("true");
        else if (localName == QLatin1String("abstract"))
            Abstract = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        else if (localName == QLatin1String("substitutionGroup"))
            HandleSubstitutionGroup(value);
        else if (localName == QLatin1String("balance"))
            HandleBalance(value);
        else if (localName == QLatin1String("periodType"))
            HandlePeriodType(value);
        else
            throw EXbrlError(QStringLiteral("TXBRLElement.Load: Unknown attribute ") + attribute.Name());
    }
    // Passed as unnamed, so the inner type gets no Name or QName and is reachable only through
    // this element.
    if (const vn::XmlNode complexType = XbrlFindNode(element, QStringLiteral("complexType"))) {
        ComplexType = std::make_unique<TXbrlComplexType>();
        ComplexType->Load(complexType, false, schemaPrefix);
    }
    // Must follow the complex type, because an inner type makes up for a missing type attribute.
    // It also precedes the QName, so that one is never built from an empty name.
    Validate();
    QName = schemaPrefix + u':' + Name;
}

void TXbrlElement::HandleSubstitutionGroup(const QString& value)
{
    // The position in this table is the enum value, so both must keep the same order:
    // "xbrldt:dimensionItem" is at index 3, which is xsgDimensionItem. A new group needs an entry
    // in both and a higher loop limit. The prefixes are compared as plain text, so a schema that
    // binds other prefixes to these namespaces raises.
    static const char* const kGroups[] = {"xbrli:item", "xbrli:tuple", "link:part", "xbrldt:dimensionItem",
                                          "xbrldt:hypercubeItem"};
    for (int i = 0; i < 5; ++i) {
        if (value == QLatin1String(kGroups[i])) {
            SubstitutionGroup = TXbrlSubstitutionGroup(i);
            return;
        }
    }
    throw EXbrlError(QStringLiteral("TXbrlElement.HandleSubstitutionGroup: Unknown substitutionGroup \"") +
                     value + u'"');
}

void TXbrlElement::HandleBalance(const QString& value)
{
    if (value == QLatin1String("credit"))
        Balance = xbCredit;
    else if (value == QLatin1String("debit"))
        Balance = xbDebit;
    else
        throw EXbrlError(QStringLiteral("TXbrlElement.HandleBalance: Unknown balance \"") + value +
                         QStringLiteral("\"."));
}

void TXbrlElement::HandlePeriodType(const QString& value)
{
    if (value == QLatin1String("duration"))
        PeriodType = xptDuration;
    else if (value == QLatin1String("instant"))
        PeriodType = xptInstant;
    else if (value == QLatin1String("forever"))
        PeriodType = xptForever;
    else
        throw EXbrlError(QStringLiteral("TXbrlElement.HandlePeriodType: Unknown period type \"") + value + u'"');
}

// Id is tested first because the later messages use it to identify the element.
void TXbrlElement::Validate() const
{
    if (Id.isEmpty())
        throw EXbrlError(QStringLiteral("TXBRLElement.Validate: Element is missing id."));
    if (Name.isEmpty())
        throw EXbrlError(QStringLiteral("TXBRLElement.Validate: Element \"") + Id +
                         QStringLiteral("\" is missing name."));
    if (Type.isEmpty() && !ComplexType)
        throw EXbrlError(QStringLiteral("TXBRLElement.Validate: Element \"") + Id +
                         QStringLiteral("\" is missing type."));
}

// Leaves TypedDomainFile empty for an element without a typed domain ref. A file part is resolved
// relative to the folder of schemaFile; the fragment isn't stored separately and remains part of
// TypedDomainRef.
void TXbrlElement::ResolveReferences(const QString& schemaFile, IXbrlTaxonomy& taxonomy)
{
    if (TypedDomainRef.isEmpty())
        return;
    QString filePart;
    QString fragment;
    SplitHref(TypedDomainRef, filePart, fragment);
    const QString file = filePart.isEmpty() ? schemaFile : taxonomy.ResolveFile(filePart, XbrlFolderOf(schemaFile));
    if (file.isEmpty())
        throw EXbrlError(QStringLiteral("TXbrlElement.ResolveReferences: typeDomainRef:%1 not resolved.")
                             .arg(TypedDomainRef));
    TypedDomainFile = file;
}

namespace {

int XbrlCompareElementIds(TObject* a, TObject* b)
{
    return XbrlLocaleCompare(static_cast<TXbrlElement*>(a)->Id, static_cast<TXbrlElement*>(b)->Id);
}

int XbrlCompareElementQNames(TObject* a, TObject* b)
{
    return XbrlLocaleCompare(static_cast<TXbrlElement*>(a)->QName, static_cast<TXbrlElement*>(b)->QName);
}

} // namespace

// Both lists hold the same pointers, so only the id list owns them; if both did, each element
// would be deleted twice. Sorting is switched off so that Add appends, which leaves the duplicate
// check to XbrlSortElements.
TXbrlElementList::TXbrlElementList() : m_byId(XbrlCompareElementIds), m_byQName(XbrlCompareElementQNames)
{
    m_byId.SetDuplicates(dupError);
    m_byQName.SetDuplicates(dupError);
    m_byQName.SetOwnsObjects(false);
    m_byId.SetSorted(false);
    m_byQName.SetSorted(false);
}

void TXbrlElementList::Add(std::unique_ptr<TXbrlElement> element)
{
    TXbrlElement* item = element.get();
    // An earlier lookup may have switched sorting on, so it is turned off again before appending.
    // This also marks the lists as needing a new sort.
    m_byId.SetSorted(false);
    m_byQName.SetSorted(false);
    m_byId.Add(item);
    // Released between the two insertions: from here the id list owns the element, so a failure in
    // the second insertion can't free it twice.
    element.release();
    m_byQName.Add(item);
}

namespace {

// Switches a list to sorted order and raises the list's own duplicate-item error when two
// neighbours compare equal.
void XbrlSortElements(TSortedObjectList& list)
{
    if (list.Sorted())
        return;
    list.SetSorted(true);
    // Sorting puts equal items side by side, so comparing neighbours finds every duplicate in one
    // pass. Ids b, a, b become a, b, b, and the second pair raises.
    for (int i = 1; i < list.GetCount(); ++i) {
        if (list.Compare(list.GetItem(i - 1), list.GetItem(i)) == 0)
            throw EListError(QStringLiteral("TSortedObjectList: Duplicate item (") + list.GetItem(i)->ClassName() +
                             u')');
    }
}

} // namespace

// Const because the lookups call it, yet it can reorder both lists, which are mutable for that
// reason. A list that is already sorted costs just a flag test.
void TXbrlElementList::Sort() const
{
    XbrlSortElements(m_byId);
    XbrlSortElements(m_byQName);
}

// An index is good only until the next Add, since the following sort may move elements.
TXbrlElement* TXbrlElementList::GetItem(int index) const
{
    Sort();
    return static_cast<TXbrlElement*>(m_byId.GetItem(index));
}

TXbrlElement* TXbrlElementList::FindById(const QString& id) const
{
    Sort();
    // The probe carries nothing but the key the comparison reads; it never enters the list.
    TXbrlElement probe;
    probe.Id = id;
    int index = 0;
    return m_byId.Find(&probe, index) ? static_cast<TXbrlElement*>(m_byId.GetItem(index)) : nullptr;
}

TXbrlElement* TXbrlElementList::FindByQName(const QString& qname) const
{
    Sort();
    TXbrlElement probe;
    probe.QName = qname;
    int index = 0;
    return m_byQName.Find(&probe, index) ? static_cast<TXbrlElement*>(m_byQName.GetItem(index)) : nullptr;
}
