/*
 * Implements the data document as a tree: a schema root, groups that may nest, and fields in the
 * groups. Reading starts in the root's ReadNode, which takes the schema number and format from the
 * attributes and then passes the child elements to UnknownElement. That method looks an element up
 * in the definitions, creates the matching group or field and lets it read itself, so nested
 * groups come back to the same method. For writing, the classes supply tag names and attributes
 * that depend on the root's Seres flag and schema number. Names are compared without regard to
 * case throughout.
 */
#include "altinn/AltinnDataXml.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnPath.h"

using vn::ClassInfo;
using vn::MakeFactory;

namespace {

const QString kDataUnit = QStringLiteral("AltinnDataSchemaXml");
constexpr int kOecdSchemaNo = 6666;
constexpr int kCurrencyOrid = 66666;

bool SameDataName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A root attribute that must be a whole number; anything else fails the read.
int RootNumber(const QString& name, const QString& text)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 12 " gives 12, while empty text, "12a" or a number too
    // large for int throws.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value (%2)").arg(text, name));
    return value;
}

} // namespace

const ClassInfo& TAltinnDataXmlObject::StaticClassInfo()
{
    // The base class passes an empty factory, where the three concrete classes pass one that can
    // create them.
    static const ClassInfo info("TAltinnDataXmlObject", &TXmlObject::StaticClassInfo(), {}, kDataUnit);
    return info;
}

const ClassInfo& TAltinnDataSchemaXml::StaticClassInfo()
{
    static const ClassInfo info("TAltinnDataSchemaXml", &TAltinnDataXmlObject::StaticClassInfo(),
                                MakeFactory<TAltinnDataSchemaXml>(), kDataUnit);
    return info;
}

const ClassInfo& TAltinnDataGroupXml::StaticClassInfo()
{
    static const ClassInfo info("TAltinnDataGroupXml", &TAltinnDataXmlObject::StaticClassInfo(),
                                MakeFactory<TAltinnDataGroupXml>(), kDataUnit);
    return info;
}

const ClassInfo& TAltinnDataFieldXml::StaticClassInfo()
{
    static const ClassInfo info("TAltinnDataFieldXml", &TAltinnDataXmlObject::StaticClassInfo(),
                                MakeFactory<TAltinnDataFieldXml>(), kDataUnit);
    return info;
}

// --- base --------------------------------------------------------------------------------------

void TAltinnDataXmlObject::Assign(const vn::Reflectable& source)
{
    TXmlObject::Assign(source);
    // A source of another class gets only the inherited assignment, and the name here is kept.
    if (const auto* object = dynamic_cast<const TAltinnDataXmlObject*>(&source))
        m_name = object->m_name;
}

bool TAltinnDataXmlObject::IsSeres() const
{
    const TAltinnDataSchemaXml* schema = GetSchema();
    return schema && schema->Seres();
}

// Resolves a path relative to this object, one segment per call. Index 0 accepts the first child
// of that name, while index 2 accepts only the second. The search commits to the first child that
// matches: if the rest of the path is not found beneath it, the result is null and later siblings
// are not tried.
TAltinnDataXmlObject* TAltinnDataXmlObject::FindByPath(const QString& path) const
{
    QString rest = path;
    QString name;
    int index = 0;
    TAltinnPath::PopFirst(rest, name, index);
    if (name.isEmpty() || index < 0)
        return nullptr;
    for (int i = 0; i < GetChildCount(); ++i) {
        TAltinnDataXmlObject* child = DataChild(i);
        if (!child || !SameDataName(child->GetName(), name) || (index != 0 && child->GetSameNameIndex() != index))
            continue;
        return rest.isEmpty() ? child : child->FindByPath(rest);
    }
    return nullptr;
}

// Gives the 1-based position among siblings of the same name, or 0 without an owner. Groups and
// fields are counted together: with children a, b, A the last one gets 2.
int TAltinnDataXmlObject::GetSameNameIndex() const
{
    const TXmlObject* owner = Owner();
    if (!owner)
        return 0;
    int position = 0;
    for (int i = 0; i < owner->GetChildCount(); ++i) {
        const auto* sibling = dynamic_cast<const TAltinnDataXmlObject*>(owner->GetChild(i));
        // Counted before the test for this object, so the object includes itself and the first of
        // its name gets 1.
        if (sibling && SameDataName(sibling->GetName(), GetName()))
            ++position;
        if (sibling == this)
            break;
    }
    return position;
}

// Builds the path from the root down by recursion. The topmost object gives its bare name; with
// withIndex the levels below carry an index even when the name is unique, as in root/a[1]/b[2].
QString TAltinnDataXmlObject::GetPath(bool withIndex) const
{
    const TAltinnDataXmlObject* owner = DataOwner();
    if (!owner)
        return GetName();
    QString path = owner->GetPath(withIndex) + u'/' + GetName();
    if (withIndex)
        path += QStringLiteral("[%1]").arg(GetSameNameIndex());
    return path;
}

int TAltinnDataXmlObject::GroupCount() const
{
    return CountChildrenOfClass(TAltinnDataGroupXml::StaticClassInfo());
}

TAltinnDataGroupXml* TAltinnDataXmlObject::Group(int index) const
{
    // The cast holds because the search is limited to the group class.
    return static_cast<TAltinnDataGroupXml*>(FindChildOfClass(TAltinnDataGroupXml::StaticClassInfo(), index));
}

// Looks at direct children only; groups of that name deeper down are not counted.
int TAltinnDataXmlObject::CountGroupsNamed(const QString& name) const
{
    int count = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        if (SameDataName(Group(g)->GetName(), name))
            ++count;
    }
    return count;
}

// Gives a 0-based index among groups of the same name, unlike the 1-based GetSameNameIndex: with
// groups a, b, a the last one gets 1. Null, or a group that is not a direct child, gives -1.
int TAltinnDataXmlObject::GetGroupIndex(const TAltinnDataGroupXml* group) const
{
    int index = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        const TAltinnDataGroupXml* candidate = Group(g);
        if (candidate == group)
            return index;
        if (group && SameDataName(candidate->GetName(), group->GetName()))
            ++index;
    }
    return -1;
}

// Turns an XML element into a data object by finding its definition. An element without a
// definition is skipped with all its content, and so is everything when the definitions or the
// schema cannot be reached.
void TAltinnDataXmlObject::UnknownElement(const vn::XmlNode& node)
{
    const TAltinnDefXml* definitions = AltinnDefinitions();
    const TAltinnDataSchemaXml* schema = GetSchema();
    if (!definitions || !schema)
        return;
    // The definition path runs from the form's root (standing for the schema number) down to the
    // element.
    QStringList names;
    // The names are gathered from the element upwards and prepended. With schema number 123, field
    // b in group a under Skjema becomes 123/a/b.
    for (vn::XmlNode n = node; n && n.IsElement(); n = n.Parent()) {
        if (SameDataName(n.Name(), QStringLiteral("melding")) || SameDataName(n.Name(), QStringLiteral("Skjema"))) {
            names.prepend(QString::number(schema->SchemaNo()));
            break;
        }
        names.prepend(n.Name());
    }
    const TAltinnDefXmlObject* element = definitions->FindElementByPath(names.join(u'/'));
    TAltinnDataXmlObject* created = nullptr;
    if (const auto* field = dynamic_cast<const TAltinnDefFieldXml*>(element)) {
        auto* data = NewChild<TAltinnDataFieldXml>();
        // The field number comes from the definition; an orid attribute in the XML is not
        // consulted.
        data->SetOrid(field->Orid());
        created = data;
    } else if (dynamic_cast<const TAltinnDefGroupXml*>(element)) {
        created = NewChild<TAltinnDataGroupXml>();
    }
    // The object is already in the tree at this point, which a group needs: its children find the
    // schema by walking up the owners.
    if (created)
        created->ReadNode(node);
}

// --- schema ------------------------------------------------------------------------------------

bool TAltinnDataSchemaXml::CanContain(const TXmlObject& child) const
{
    // Fields can therefore not sit directly under the root; they belong in a group.
    return child.InheritsFrom(TAltinnDataGroupXml::StaticClassInfo());
}

// Here the path starts with the root's own name, as GetPath writes it, so that segment is checked
// and removed before the children are searched.
TAltinnDataXmlObject* TAltinnDataSchemaXml::FindByPath(const QString& path) const
{
    QString rest = path;
    QString first;
    TAltinnPath::PopFirst(rest, first);
    if (!SameDataName(first, GetName()))
        return nullptr;
    return rest.isEmpty() ? const_cast<TAltinnDataSchemaXml*>(this) : TAltinnDataXmlObject::FindByPath(rest);
}

QString TAltinnDataSchemaXml::GetTagName() const
{
    // The schema number is tested before the Seres flag, here and in GetAttributesText, so tag and
    // attributes stay in step.
    if (m_schemaNo == kOecdSchemaNo)
        return QStringLiteral("n1:CBC_OECD");
    return m_seres ? QStringLiteral("melding") : QStringLiteral("Skjema");
}

QString TAltinnDataSchemaXml::GetAttributesText() const
{
    if (m_schemaNo == kOecdSchemaNo)
        return QStringLiteral(" xmlns:n1=\"urn:oecd:ties:cbc:v1\" xmlns:n2=\"urn:oecd:ties:stf:v4\" version=\"1\"");
    if (m_seres)
        return QStringLiteral(" dataFormatProvider=\"SERES\" dataFormatId=\"%1\" dataFormatVersion=\"%2\"")
            .arg(m_schemaNo)
            .arg(m_version);
    return QStringLiteral(" blankettnummer=\"%1\" skjemanummer=\"%2\" spesifikasjonsnummer=\"%3\"")
        .arg(EscapeXml(m_formNumber))
        .arg(m_schemaNo)
        .arg(m_version);
}

// The attribute names decide the format: dataFormatId or dataFormatVersion switches Seres on, the
// other three switch it off. If a root mixed them, the last one read would win.
void TAltinnDataSchemaXml::ReadNode(const vn::XmlNode& node)
{
    for (const vn::XmlAttribute& attr : node.Attributes()) {
        const QString name = attr.Name();
        if (SameDataName(name, QStringLiteral("dataFormatId"))) {
            m_schemaNo = RootNumber(name, attr.Value());
            m_seres = true;
        } else if (SameDataName(name, QStringLiteral("dataFormatVersion"))) {
            m_version = RootNumber(name, attr.Value());
            m_seres = true;
        } else if (SameDataName(name, QStringLiteral("skjemanummer"))) {
            m_schemaNo = RootNumber(name, attr.Value());
            m_seres = false;
        } else if (SameDataName(name, QStringLiteral("spesifikasjonsnummer"))) {
            m_version = RootNumber(name, attr.Value());
            m_seres = false;
        } else if (SameDataName(name, QStringLiteral("blankettnummer"))) {
            m_formNumber = attr.Value();
            m_seres = false;
        }
    }
    // The children must wait until the attributes are read, because UnknownElement puts the schema
    // number at the head of the definition path.
    for (const vn::XmlNode& child : node.ChildElements())
        UnknownElement(child);
}

void TAltinnDataSchemaXml::Assign(const vn::Reflectable& source)
{
    TAltinnDataXmlObject::Assign(source);
    if (const auto* schema = dynamic_cast<const TAltinnDataSchemaXml*>(&source)) {
        m_schemaNo = schema->m_schemaNo;
        m_version = schema->m_version;
        m_formNumber = schema->m_formNumber;
        m_seres = schema->m_seres;
    }
}

// --- group -------------------------------------------------------------------------------------

TAltinnDataSchemaXml* TAltinnDataGroupXml::GetSchema() const
{
    // Groups can nest, so the walk continues past enclosing groups. A group outside a schema gives
    // null, which IsSeres treats as not Seres.
    for (TXmlObject* owner = Owner(); owner; owner = owner->Owner()) {
        if (auto* schema = dynamic_cast<TAltinnDataSchemaXml*>(owner))
            return schema;
    }
    return nullptr;
}

QString TAltinnDataGroupXml::GetAttributesText() const
{
    if (IsSeres())
        return {};
    const QString name = GetName();
    const qsizetype grp = name.indexOf(QLatin1String("-grp-"));
    // The id is what follows the first "-grp-", five characters long, or else what follows the
    // first four characters: both "Navn-grp-12" and "grp-12" give 12.
    const QString id = grp >= 0 ? name.mid(grp + 5) : name.mid(4);
    return QStringLiteral(" gruppeid=\"%1\"").arg(EscapeXml(id));
}

void TAltinnDataGroupXml::ReadNode(const vn::XmlNode& node)
{
    SetName(node.Name());
    for (const vn::XmlNode& child : node.ChildElements())
        UnknownElement(child);
}

int TAltinnDataGroupXml::FieldCount() const
{
    return CountChildrenOfClass(TAltinnDataFieldXml::StaticClassInfo());
}

TAltinnDataFieldXml* TAltinnDataGroupXml::Field(int index) const
{
    return static_cast<TAltinnDataFieldXml*>(FindChildOfClass(TAltinnDataFieldXml::StaticClassInfo(), index));
}

TAltinnDataFieldXml* TAltinnDataGroupXml::AddField()
{
    return NewChild<TAltinnDataFieldXml>();
}

// Searches this group's own fields, not those of nested groups, and returns the first when a
// number occurs twice.
TAltinnDataFieldXml* TAltinnDataGroupXml::FindFieldByOrid(int orid) const
{
    for (int f = 0; f < FieldCount(); ++f) {
        if (Field(f)->Orid() == orid)
            return Field(f);
    }
    return nullptr;
}

// A group is empty when no field in it or in its nested groups holds data. The fields' Empty flag
// decides, not their text, so whoever sets a value must keep the flag right.
bool TAltinnDataGroupXml::IsEmpty() const
{
    for (int g = 0; g < GroupCount(); ++g) {
        if (!Group(g)->IsEmpty())
            return false;
    }
    for (int f = 0; f < FieldCount(); ++f) {
        if (!Field(f)->Empty())
            return false;
    }
    return true;
}

// --- field -------------------------------------------------------------------------------------

TAltinnDataSchemaXml* TAltinnDataFieldXml::GetSchema() const
{
    const TAltinnDataGroupXml* group = GetGroup();
    return group ? group->GetSchema() : nullptr;
}

QString TAltinnDataFieldXml::GetAttributesText() const
{
    // Without Seres the orid is written whatever its value. With Seres, number 66666 gets the
    // currency code instead, and zero or a negative number gives no attribute.
    if (!IsSeres())
        return QStringLiteral(" orid=\"%1\"").arg(m_orid);
    if (m_orid == kCurrencyOrid)
        return QStringLiteral(" currCode=\"NOK\"");
    return m_orid > 0 ? QStringLiteral(" orid=\"%1\"").arg(m_orid) : QString();
}

void TAltinnDataFieldXml::ReadNode(const vn::XmlNode& node)
{
    SetName(node.Name());
    SetValue(node.Text());
    // A field that is present in the XML counts as content even when its text is empty, so IsEmpty
    // returns false for its group.
    m_empty = false;
}

void TAltinnDataFieldXml::Assign(const vn::Reflectable& source)
{
    TAltinnDataXmlObject::Assign(source);
    if (const auto* field = dynamic_cast<const TAltinnDataFieldXml*>(&source)) {
        m_orid = field->m_orid;
        // The flag is copied along with the number, so IsEmpty judges the copy as it judged the
        // source.
        m_empty = field->m_empty;
    }
}
