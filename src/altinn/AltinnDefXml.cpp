/*
 * Holds the tree of Altinn form definitions, finds elements in it and reads and writes it as XML.
 * The root contains authorities, enums and relationships; below an authority come schemas, groups,
 * fields and options. Class tables tell the mapper which attributes exist, while period dates,
 * MaxCount and Requirement are written by GetAttributesText. Loading through the root ends in
 * LinkRelationships, which turns pairs of schema numbers into links between schemas, and
 * SaveToFile sorts the tree first. Lookups return the first match in tree order or null, and
 * IsSameAs compares elements by key instead of by content.
 */
#include "altinn/AltinnDefXml.h"

#include "altinn/AltinnPath.h"
#include "altinn/AltinnZip.h"

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {

const QString kDefUnit = QStringLiteral("AltinnDefXml");
const QString kDefExtension = QStringLiteral(".def");
// Loading and saving share this member name; with another name, packed files already written would
// no longer be found to contain definitions.
const QString kDefMember = QStringLiteral("AltinnDef.xml");

// The comparison for names, paths and option values. It ignores case, and two empty strings count
// as equal.
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Written only by the class itself (after or among the mapper's attributes).
bool NeverStored(const vn::Reflectable&)
{
    return false;
}

// Lets the mapper read the property as a date but keeps it from writing it; PeriodAttributes
// writes it instead. A date marked here must therefore also be listed in its class's
// GetAttributesText, or it is lost on saving.
vn::PropInfo ClassWrittenDate(vn::PropInfo prop)
{
    prop.WithDateTimeType(vn::DateTimeType::Date).WithStored(NeverStored);
    return prop;
}

// Names and values belong together by position, so both lists need the same length and order.
QString PeriodAttributes(const QStringList& names, const QList<TDateTime>& values)
{
    QString text;
    for (int i = 0; i < names.size(); ++i) {
        // An unset end is left out, which reads back as an open end.
        if (values.at(i) > 0)
            text += QStringLiteral(" %1=\"%2\"").arg(names.at(i),
                                                    TXmlObject::DateTimeToXmlText(values.at(i), vn::DateTimeType::Date));
    }
    return text;
}

// Both ends included; an end of 0 is open; a date of 0 means now.
bool DateInPeriod(TDateTime date, TDateTime start, TDateTime end)
{
    // The replacement has to come before the comparisons, or a date of 0 would lie before every
    // set start. With start 10 and end 20, the dates 10 and 20 are inside and 21 is outside; with
    // start 0, 5 is inside too.
    if (date == 0)
        date = vn::NowDateTime();
    if (start > 0 && date < start)
        return false;
    return !(end > 0 && date > end);
}

// Goes by the class tables, so derived classes are accepted as well. The CanContain methods are
// built on it.
template <class T>
bool IsA(const TXmlObject& object)
{
    return object.InheritsFrom(T::StaticClassInfo());
}

// Returns a reference to the pointer itself, so that the setter can replace it and the getter sees
// the change. Being local to the function, it exists before its first use, whatever the order of
// static initialisation.
TAltinnDefXml*& HeldDefinitions()
{
    static TAltinnDefXml* definitions = nullptr;
    return definitions;
}

} // namespace

// Null until SetAltinnDefinitions has been called with an object.
TAltinnDefXml* AltinnDefinitions()
{
    return HeldDefinitions();
}

// Stores only the pointer: the previous object is not deleted and the new one is not taken over.
// Whoever owns the definitions must set another object or null before destroying them.
void SetAltinnDefinitions(TAltinnDefXml* definitions)
{
    HeldDefinitions() = definitions;
}

// --- class tables ------------------------------------------------------------------------------

const ClassInfo& TAltinnDefXmlObject::StaticClassInfo()
{
    static const ClassInfo info("TAltinnDefXmlObject", &TXmlObject::StaticClassInfo(), {}, kDefUnit);
    return info;
}

const ClassInfo& TAltinnDefXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        ClassInfo c("TAltinnDefXml", &TAltinnDefXmlObject::StaticClassInfo(), MakeFactory<TAltinnDefXml>(), kDefUnit);
        c.Add(MakeProperty("Version", PropKind::Float, &TAltinnDefXml::Version, &TAltinnDefXml::SetVersion))
            .WithFloatType(vn::FloatType::Single);
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefVifFieldRefXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefVifFieldRefXml;
        ClassInfo c("TAltinnDefVifFieldRefXml", &TAltinnDefVifRefXml::StaticClassInfo(), {}, kDefUnit);
        c.Add(MakeProperty("FieldNo", PropKind::Integer, &T::FieldNo, &T::SetFieldNo)).WithDefault(0);
        c.Add(MakeProperty("FieldNoList", PropKind::String, &T::FieldNoList, &T::SetFieldNoList));
        c.Add(MakeProperty("PrefillFieldNo", PropKind::Integer, &T::PrefillFieldNo, &T::SetPrefillFieldNo)).WithDefault(0);
        c.Add(MakeProperty("PrefillFieldNoList", PropKind::String, &T::PrefillFieldNoList, &T::SetPrefillFieldNoList));
        c.Add(MakeProperty("CustomFieldNo", PropKind::Integer, &T::CustomFieldNo, &T::SetCustomFieldNo)).WithDefault(0);
        c.Add(MakeProperty("CustomFieldNoList", PropKind::String, &T::CustomFieldNoList, &T::SetCustomFieldNoList));
        return c;
    }();
    return info;
}

// Schemas and groups share this base. It has no factory, because only the classes derived from it
// occur as elements.
const ClassInfo& TAltinnDefGroupContainerXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefGroupContainerXml;
        ClassInfo c("TAltinnDefGroupContainerXml", &TAltinnDefVifRefXml::StaticClassInfo(), {}, kDefUnit);
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(MakeProperty("Text", PropKind::String, &T::Text, &T::SetTextValue));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefSchemaXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefSchemaXml;
        ClassInfo c("TAltinnDefSchemaXml", &TAltinnDefGroupContainerXml::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("SchemaId", PropKind::String, &T::SchemaId, &T::SetSchemaId));
        c.Add(MakeProperty("SchemaNo", PropKind::Integer, &T::SchemaNo, &T::SetSchemaNo));
        c.Add(MakeProperty("SchemaVersion", PropKind::Integer, &T::SchemaVersion, &T::SetSchemaVersion));
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("MaxAttachments", PropKind::Integer, &T::MaxAttachments, &T::SetMaxAttachments)).WithDefault(999);
        c.Add(MakeProperty("MinAttachments", PropKind::Integer, &T::MinAttachments, &T::SetMinAttachments)).WithDefault(0);
        c.Add(MakeProperty("PartialShipment", PropKind::Boolean, &T::PartialShipment, &T::SetPartialShipment));
        // The four period dates are read through this table but written by GetAttributesText,
        // after the mapper's attributes.
        c.Add(ClassWrittenDate(MakeProperty("PeriodStart", PropKind::DateTime, &T::PeriodStart, &T::SetPeriodStart)));
        c.Add(ClassWrittenDate(MakeProperty("PeriodEnd", PropKind::DateTime, &T::PeriodEnd, &T::SetPeriodEnd)));
        c.Add(MakeProperty("PrefillDeleteForm", PropKind::Boolean, &T::PrefillDeleteForm, &T::SetPrefillDeleteForm)).WithDefault(1);
        c.Add(MakeProperty("PrefillDeleteForms", PropKind::String, &T::PrefillDeleteForms, &T::SetPrefillDeleteForms));
        c.Add(MakeProperty("PrefillEnabled", PropKind::Boolean, &T::PrefillEnabled, &T::SetPrefillEnabled)).WithDefault(1);
        c.Add(ClassWrittenDate(
            MakeProperty("PrefillPeriodStart", PropKind::DateTime, &T::PrefillPeriodStart, &T::SetPrefillPeriodStart)));
        c.Add(ClassWrittenDate(
            MakeProperty("PrefillPeriodEnd", PropKind::DateTime, &T::PrefillPeriodEnd, &T::SetPrefillPeriodEnd)));
        c.Add(MakeProperty("Seres", PropKind::Boolean, &T::Seres, &T::SetSeres)).WithDefault(0);
        c.Add(MakeProperty("ServiceCode", PropKind::String, &T::ServiceCode, &T::SetServiceCode));
        c.Add(MakeProperty("ServiceEdition", PropKind::Integer, &T::ServiceEdition, &T::SetServiceEdition)).WithDefault(0);
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefGroupXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefGroupXml;
        ClassInfo c("TAltinnDefGroupXml", &TAltinnDefGroupContainerXml::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("MinCount", PropKind::Integer, &T::MinCount, &T::SetMinCount)).WithDefault(1);
        // Not written by the mapper because 0 has to appear as "Unlimited". A plain number is
        // still read through this entry, while SetAttribute handles the word.
        c.Add(MakeProperty("MaxCount", PropKind::Integer, &T::MaxCount, &T::SetMaxCount)).WithStored(NeverStored);
        c.Add(MakeProperty("Endless", PropKind::Integer, &T::Endless, &T::SetEndless)).WithDefault(0);
        c.Add(MakeProperty("EndlessGroup", PropKind::String, &T::EndlessGroup, &T::SetEndlessGroup));
        c.Add(MakeProperty("EndlessInstanceRefFieldNo", PropKind::Integer, &T::EndlessInstanceRefFieldNo,
                           &T::SetEndlessInstanceRefFieldNo))
            .WithDefault(0);
        c.Add(MakeProperty("StaticCount", PropKind::Integer, &T::StaticCount, &T::SetStaticCount)).WithDefault(0);
        c.Add(MakeProperty("PrefillEndless", PropKind::Integer, &T::PrefillEndless, &T::SetPrefillEndless)).WithDefault(0);
        c.Add(MakeProperty("PrefillEndlessGroup", PropKind::String, &T::PrefillEndlessGroup, &T::SetPrefillEndlessGroup));
        c.Add(MakeProperty("PrefillStaticCount", PropKind::Integer, &T::PrefillStaticCount, &T::SetPrefillStaticCount))
            .WithDefault(0);
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefFieldXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefFieldXml;
        ClassInfo c("TAltinnDefFieldXml", &TAltinnDefVifFieldRefXml::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("Orid", PropKind::Integer, &T::Orid, &T::SetOrid));
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(MakeProperty("Text", PropKind::String, &T::Text, &T::SetTextValue));
        // The names are matched to the field types by position, so a new type needs its name at
        // the same place in this list.
        c.Add(MakeProperty("FieldType", PropKind::Enumeration, &T::FieldType, &T::SetFieldType))
            .WithNames({"aftUnknown", "aftBoolean", "aftString", "aftDate", "aftTime", "aftDateTime", "aftInteger",
                        "aftInt64", "aftSingle", "aftDouble", "aftDecimal"})
            .WithDefault(aftString);
        c.Add(MakeProperty("Required", PropKind::Boolean, &T::Required, &T::SetRequired)).WithDefault(0);
        c.Add(MakeProperty("MinLength", PropKind::Integer, &T::MinLength, &T::SetMinLength)).WithDefault(0);
        c.Add(MakeProperty("MaxLength", PropKind::Integer, &T::MaxLength, &T::SetMaxLength)).WithDefault(0);
        c.Add(MakeProperty("MinValue", PropKind::String, &T::MinValue, &T::SetMinValue));
        c.Add(MakeProperty("MaxValue", PropKind::String, &T::MaxValue, &T::SetMaxValue));
        c.Add(MakeProperty("Digits", PropKind::Integer, &T::Digits, &T::SetDigits)).WithDefault(0);
        c.Add(MakeProperty("Precision", PropKind::Integer, &T::Precision, &T::SetPrecision)).WithDefault(0);
        c.Add(MakeProperty("Format", PropKind::String, &T::Format, &T::SetFormat));
        c.Add(MakeProperty("FormatErrorMessage", PropKind::String, &T::FormatErrorMessage, &T::SetFormatErrorMessage));
        c.Add(MakeProperty("DropDown", PropKind::Boolean, &T::DropDown, &T::SetDropDown)).WithDefault(0);
        c.Add(MakeProperty("EnumName", PropKind::String, &T::EnumName, &T::SetEnumName));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefOptionXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefOptionXml;
        ClassInfo c("TAltinnDefOptionXml", &TAltinnDefVifFieldRefXml::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("Value", PropKind::String, &T::Value, &T::SetValue));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefAuthorityXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefAuthorityXml;
        ClassInfo c("TAltinnDefAuthorityXml", &TAltinnDefXmlObject::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("AuthorityId", PropKind::String, &T::AuthorityId, &T::SetAuthorityId));
        c.Add(MakeProperty("AllowAttachments", PropKind::Boolean, &T::AllowAttachments, &T::SetAllowAttachments))
            .WithDefault(1);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(ClassWrittenDate(MakeProperty("PeriodStart", PropKind::DateTime, &T::PeriodStart, &T::SetPeriodStart)));
        c.Add(ClassWrittenDate(MakeProperty("PeriodEnd", PropKind::DateTime, &T::PeriodEnd, &T::SetPeriodEnd)));
        c.Add(MakeProperty("PrefillEnabled", PropKind::Boolean, &T::PrefillEnabled, &T::SetPrefillEnabled)).WithDefault(1);
        c.Add(ClassWrittenDate(
            MakeProperty("PrefillPeriodStart", PropKind::DateTime, &T::PrefillPeriodStart, &T::SetPrefillPeriodStart)));
        c.Add(ClassWrittenDate(
            MakeProperty("PrefillPeriodEnd", PropKind::DateTime, &T::PrefillPeriodEnd, &T::SetPrefillPeriodEnd)));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefEnumXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        ClassInfo c("TAltinnDefEnumXml", &TAltinnDefXmlObject::StaticClassInfo(), MakeFactory<TAltinnDefEnumXml>(), kDefUnit);
        c.Add(MakeProperty("Name", PropKind::String, &TAltinnDefEnumXml::Name, &TAltinnDefEnumXml::SetName));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefEnumItemXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefEnumItemXml;
        ClassInfo c("TAltinnDefEnumItemXml", &TAltinnDefXmlObject::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("Value", PropKind::String, &T::Value, &T::SetValue));
        c.Add(MakeProperty("Visible", PropKind::Boolean, &T::Visible, &T::SetVisible)).WithDefault(1);
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefEnumItemTextXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefEnumItemTextXml;
        ClassInfo c("TAltinnDefEnumItemTextXml", &TAltinnDefXmlObject::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("Language", PropKind::String, &T::Language, &T::SetLanguage));
        c.Add(MakeProperty("Text", PropKind::String, &T::Text, &T::SetTextValue));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnDefRelationshipXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnDefRelationshipXml;
        ClassInfo c("TAltinnDefRelationshipXml", &TAltinnDefXmlObject::StaticClassInfo(), MakeFactory<T>(), kDefUnit);
        c.Add(MakeProperty("MainSchemaNo", PropKind::Integer, &T::MainSchemaNo, &T::SetMainSchemaNo));
        c.Add(MakeProperty("SubSchemaNo", PropKind::Integer, &T::SubSchemaNo, &T::SetSubSchemaNo));
        return c;
    }();
    return info;
}

// Lists the element classes that occur below the root. The root itself and the bases without a
// factory are not in it.
void RegisterAltinnDefXmlClasses()
{
    RegisterXmlClasses({&TAltinnDefRelationshipXml::StaticClassInfo(), &TAltinnDefEnumXml::StaticClassInfo(),
                        &TAltinnDefEnumItemXml::StaticClassInfo(), &TAltinnDefEnumItemTextXml::StaticClassInfo(),
                        &TAltinnDefAuthorityXml::StaticClassInfo(), &TAltinnDefSchemaXml::StaticClassInfo(),
                        &TAltinnDefGroupXml::StaticClassInfo(), &TAltinnDefFieldXml::StaticClassInfo(),
                        &TAltinnDefOptionXml::StaticClassInfo()});
}

// --- base --------------------------------------------------------------------------------------

QString TAltinnDefXmlObject::DefaultTagName() const
{
    // Derives the element name from the class name: TAltinnDefEnumItemTextXml loses the "T", then
    // "Xml", then "AltinnDef", and "EnumItemText" remains. Renaming a class therefore changes the
    // element name in the files unless the class supplies its own.
    QString name = ClassName();
    if (name.startsWith(u'T'))
        name.remove(0, 1);
    for (const QLatin1String part : {QLatin1String("Xml"), QLatin1String("AltinnDef")}) {
        // Removes one occurrence, the first, wherever it stands in the name.
        const qsizetype at = name.indexOf(part, 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.remove(at, part.size());
    }
    return name;
}

// There is one table per class, so comparing addresses compares the exact classes. The overrides
// call this besides their dynamic_cast, which alone would let a derived class pass as the same.
bool TAltinnDefXmlObject::IsSameAs(const TAltinnDefXmlObject& other) const
{
    return &other.ClassType() == &ClassType();
}

// --- root --------------------------------------------------------------------------------------

TAltinnDefXml::TAltinnDefXml() = default;

// Schemas are not accepted directly under the root; they need an authority in between.
bool TAltinnDefXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefAuthorityXml>(child) || IsA<TAltinnDefEnumXml>(child) || IsA<TAltinnDefRelationshipXml>(child);
}

void TAltinnDefXml::LoadFromFile(const QString& fileName)
{
    if (vn::altinn::HasPackedExtension(fileName, kDefExtension))
        vn::altinn::LoadFromZipMember(*this, fileName, kDefMember);
    else
        TXmlObject::LoadFromFile(fileName);
    // Runs after both ways of loading. Repeating it does no harm, since the links are cleared
    // before they are built.
    LinkRelationships();
}

void TAltinnDefXml::LoadFromString(const QString& text)
{
    TXmlObject::LoadFromString(text);
    // Has to follow the load, because schema numbers can be resolved only when the schemas and
    // relationships are in the tree.
    LinkRelationships();
}

void TAltinnDefXml::LoadFromStream(QIODevice& stream)
{
    TXmlObject::LoadFromStream(stream);
    LinkRelationships();
}

void TAltinnDefXml::SaveToFile(const QString& fileName)
{
    // Sorts the live tree, not a copy, so positions of authorities, enums and schemas noted before
    // saving may no longer fit afterwards.
    SortForSave();
    if (vn::altinn::HasPackedExtension(fileName, kDefExtension))
        vn::altinn::SaveToZipMember(*this, fileName, kDefMember);
    else
        TXmlObject::SaveToFile(fileName);
}

// The first part of the path names a schema in whichever authority holds it, and the schema
// resolves the rest. For "12/Person/Name", first becomes "12" and rest "Person/Name".
TAltinnDefXmlObject* TAltinnDefXml::FindElementByPath(const QString& path) const
{
    QString rest = path;
    QString first;
    TAltinnPath::PopFirst(rest, first);
    if (first.isEmpty())
        return nullptr;
    for (int a = 0; a < AuthorityCount(); ++a) {
        const TAltinnDefAuthorityXml* authority = Authority(a);
        for (int s = 0; s < authority->SchemaCount(); ++s) {
            TAltinnDefSchemaXml* schema = authority->Schema(s);
            // The first schema with that name decides: if the rest is not found in it, the result
            // is null and no other schema is tried.
            if (SameText(schema->GetPathName(), first))
                return rest.isEmpty() ? schema : schema->FindChildByPath(rest);
        }
    }
    return nullptr;
}

// Null also when the path leads to a schema or a group, since the cast then fails.
TAltinnDefFieldXml* TAltinnDefXml::FindFieldByPath(const QString& path) const
{
    return dynamic_cast<TAltinnDefFieldXml*>(FindElementByPath(path));
}

// Authorities are searched in tree order, so if two schemas share a number the first one is found.
TAltinnDefSchemaXml* TAltinnDefXml::FindSchemaByNo(int schemaNo) const
{
    for (int a = 0; a < AuthorityCount(); ++a) {
        if (TAltinnDefSchemaXml* schema = Authority(a)->FindSchemaByNo(schemaNo))
            return schema;
    }
    return nullptr;
}

TAltinnDefSchemaXml* TAltinnDefXml::FindSchemaByForm(const QString& form) const
{
    for (int a = 0; a < AuthorityCount(); ++a) {
        if (TAltinnDefSchemaXml* schema = Authority(a)->FindSchemaByForm(form))
            return schema;
    }
    return nullptr;
}

TAltinnDefFieldXml* TAltinnDefXml::FindFieldByOrid(int orid, int schemaNo) const
{
    // A positive number limits the search to that schema, and an unknown one gives null without
    // trying the others. With 0 or less, the schemas are searched in tree order; an orid used in
    // several of them gives the field of the first, so pass the number when it is known.
    if (schemaNo > 0) {
        const TAltinnDefSchemaXml* schema = FindSchemaByNo(schemaNo);
        return schema ? schema->FindFieldByOrid(orid, true) : nullptr;
    }
    for (int a = 0; a < AuthorityCount(); ++a) {
        const TAltinnDefAuthorityXml* authority = Authority(a);
        for (int s = 0; s < authority->SchemaCount(); ++s) {
            if (TAltinnDefFieldXml* field = authority->Schema(s)->FindFieldByOrid(orid, true))
                return field;
        }
    }
    return nullptr;
}

TAltinnDefFieldXml* TAltinnDefXml::FindFieldByOridAndForm(int orid, const QString& form) const
{
    // An empty form means that the schema does not matter, so the search covers them all. A form
    // that no schema has gives null.
    if (form.isEmpty())
        return FindFieldByOrid(orid, 0);
    const TAltinnDefSchemaXml* schema = FindSchemaByForm(form);
    return schema ? schema->FindFieldByOrid(orid, true) : nullptr;
}

// Follows the same rules for schemaNo as FindFieldByOrid, but compares names without regard to
// case.
TAltinnDefFieldXml* TAltinnDefXml::FindFieldByName(const QString& name, int schemaNo) const
{
    if (schemaNo > 0) {
        const TAltinnDefSchemaXml* schema = FindSchemaByNo(schemaNo);
        return schema ? schema->FindFieldByName(name, true) : nullptr;
    }
    for (int a = 0; a < AuthorityCount(); ++a) {
        const TAltinnDefAuthorityXml* authority = Authority(a);
        for (int s = 0; s < authority->SchemaCount(); ++s) {
            if (TAltinnDefFieldXml* field = authority->Schema(s)->FindFieldByName(name, true))
                return field;
        }
    }
    return nullptr;
}

TAltinnDefEnumXml* TAltinnDefXml::FindEnum(const QString& name) const
{
    for (int i = 0; i < EnumCount(); ++i) {
        if (SameText(Enum(i)->Name(), name))
            return Enum(i);
    }
    return nullptr;
}

void TAltinnDefXml::SortForSave()
{
    // Elements of one kind are compared by name and different kinds by tag name, which keeps the
    // kinds in blocks and the order consistent. Two relationships have equal tags and so compare
    // as equal.
    SortChildren([](TXmlObject* a, TXmlObject* b) {
        const auto* authorityA = dynamic_cast<TAltinnDefAuthorityXml*>(a);
        const auto* authorityB = dynamic_cast<TAltinnDefAuthorityXml*>(b);
        if (authorityA && authorityB)
            return authorityA->Name().compare(authorityB->Name(), Qt::CaseInsensitive);
        const auto* enumA = dynamic_cast<TAltinnDefEnumXml*>(a);
        const auto* enumB = dynamic_cast<TAltinnDefEnumXml*>(b);
        if (enumA && enumB)
            return enumA->Name().compare(enumB->Name(), Qt::CaseInsensitive);
        return a->GetTagName().compare(b->GetTagName(), Qt::CaseInsensitive);
    });
    for (int a = 0; a < AuthorityCount(); ++a) {
        // Schemas are ordered by their id as text, so "10" comes before "9". Groups and fields are
        // not sorted.
        Authority(a)->SortChildren([](TXmlObject* x, TXmlObject* y) {
            const auto* schemaX = dynamic_cast<TAltinnDefSchemaXml*>(x);
            const auto* schemaY = dynamic_cast<TAltinnDefSchemaXml*>(y);
            if (!schemaX || !schemaY)
                return 0;
            return schemaX->SchemaId().compare(schemaY->SchemaId(), Qt::CaseInsensitive);
        });
    }
}

// Rebuilds the links between schemas from the relationship elements. The result shows the tree as
// it is now; after adding or removing schemas or relationships it has to run again.
void TAltinnDefXml::LinkRelationships()
{
    for (int a = 0; a < AuthorityCount(); ++a) {
        const TAltinnDefAuthorityXml* authority = Authority(a);
        for (int s = 0; s < authority->SchemaCount(); ++s) {
            // All schemas are cleared before the first link is made. Clearing them while linking
            // would wipe links that an earlier relationship had just set.
            authority->Schema(s)->m_related.clear();
            authority->Schema(s)->m_isSubSchema = false;
        }
    }
    for (int r = 0; r < RelationshipCount(); ++r) {
        const TAltinnDefRelationshipXml* link = Relationship(r);
        TAltinnDefSchemaXml* main = FindSchemaByNo(link->MainSchemaNo());
        TAltinnDefSchemaXml* sub = FindSchemaByNo(link->SubSchemaNo());
        // A relationship that names an unknown schema number is passed over, and the others are
        // still linked.
        if (!main || !sub)
            continue;
        // The link goes both ways, but only the sub schema is marked. A relationship from 10 to 20
        // gives each of them the other as related, and 20 becomes a sub schema.
        main->m_related.append(sub);
        sub->m_related.append(main);
        sub->m_isSubSchema = true;
    }
}

// --- authority ---------------------------------------------------------------------------------

bool TAltinnDefAuthorityXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefSchemaXml>(child);
}

// The id has to match exactly, including case, unlike the names compared elsewhere in the tree.
bool TAltinnDefAuthorityXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* authority = dynamic_cast<const TAltinnDefAuthorityXml*>(&other);
    return authority && TAltinnDefXmlObject::IsSameAs(other) && authority->m_authorityId == m_authorityId;
}

QString TAltinnDefAuthorityXml::GetAttributesText() const
{
    return TAltinnDefXmlObject::GetAttributesText()
           + PeriodAttributes({QStringLiteral("PeriodStart"), QStringLiteral("PeriodEnd"), QStringLiteral("PrefillPeriodStart"),
                               QStringLiteral("PrefillPeriodEnd")},
                              {m_periodStart, m_periodEnd, m_prefillPeriodStart, m_prefillPeriodEnd});
}

TAltinnDefSchemaXml* TAltinnDefAuthorityXml::FindSchemaByNo(int schemaNo) const
{
    for (int s = 0; s < SchemaCount(); ++s) {
        if (Schema(s)->SchemaNo() == schemaNo)
            return Schema(s);
    }
    return nullptr;
}

// Compares the result of GetForm, not the raw attribute, and respects case. Schemas without a form
// match an empty argument, which is why FindFieldByOridAndForm handles that case before it gets
// here.
TAltinnDefSchemaXml* TAltinnDefAuthorityXml::FindSchemaByForm(const QString& form) const
{
    for (int s = 0; s < SchemaCount(); ++s) {
        if (Schema(s)->GetForm() == form)
            return Schema(s);
    }
    return nullptr;
}

bool TAltinnDefAuthorityXml::IsInPeriod(TDateTime date) const
{
    return DateInPeriod(date, m_periodStart, m_periodEnd);
}

// The prefill period stands on its own: the ordinary period is not considered, and with both ends
// unset every date is inside.
bool TAltinnDefAuthorityXml::IsInPrefillPeriod(TDateTime date) const
{
    return DateInPeriod(date, m_prefillPeriodStart, m_prefillPeriodEnd);
}

// --- schema ------------------------------------------------------------------------------------

TAltinnDefSchemaXml::TAltinnDefSchemaXml()
{
    // Replaces the starting values of the reference base, since a schema has no element to inherit
    // from.
    SetSchemaDefaults();
}

bool TAltinnDefSchemaXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefGroupXml>(child);
}

// The number alone identifies a schema; its authority, id and version are not compared.
bool TAltinnDefSchemaXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* schema = dynamic_cast<const TAltinnDefSchemaXml*>(&other);
    return schema && TAltinnDefXmlObject::IsSameAs(other) && schema->m_schemaNo == m_schemaNo;
}

// Takes over the sub schema mark but not the related schemas. A copy gets its links when
// LinkRelationships runs on the tree it belongs to.
void TAltinnDefSchemaXml::Assign(const vn::Reflectable& source)
{
    TAltinnDefGroupContainerXml::Assign(source);
    if (const auto* schema = dynamic_cast<const TAltinnDefSchemaXml*>(&source))
        m_isSubSchema = schema->m_isSubSchema;
}

QString TAltinnDefSchemaXml::GetAttributesText() const
{
    return TAltinnDefGroupContainerXml::GetAttributesText()
           + PeriodAttributes({QStringLiteral("PeriodStart"), QStringLiteral("PeriodEnd"), QStringLiteral("PrefillPeriodStart"),
                               QStringLiteral("PrefillPeriodEnd")},
                              {m_periodStart, m_periodEnd, m_prefillPeriodStart, m_prefillPeriodEnd});
}

TAltinnDefAuthorityXml* TAltinnDefSchemaXml::GetAuthority() const
{
    return dynamic_cast<TAltinnDefAuthorityXml*>(Owner());
}

// The date has to lie in the authority's period as well as the schema's own. With 10 to 20 for the
// authority and 15 to 30 for the schema, only 15 to 20 counts. A schema outside an authority is
// judged by its own period alone.
bool TAltinnDefSchemaXml::IsInPeriod(TDateTime date) const
{
    const TAltinnDefAuthorityXml* authority = GetAuthority();
    return (!authority || authority->IsInPeriod(date)) && DateInPeriod(date, m_periodStart, m_periodEnd);
}

bool TAltinnDefSchemaXml::IsInPrefillPeriod(TDateTime date) const
{
    const TAltinnDefAuthorityXml* authority = GetAuthority();
    return (!authority || authority->IsInPrefillPeriod(date))
           && DateInPeriod(date, m_prefillPeriodStart, m_prefillPeriodEnd);
}

// --- group container ---------------------------------------------------------------------------

TAltinnDefFieldXml* TAltinnDefGroupContainerXml::FindFieldByOrid(int orid, bool recursive) const
{
    // The container's own fields come first, then the groups in order, each searched to its full
    // depth. A schema accepts only groups as children, so searching it without recursive finds
    // nothing; the lookups of the root pass true for that reason.
    for (int f = 0; f < FieldCount(); ++f) {
        if (Field(f)->Orid() == orid)
            return Field(f);
    }
    if (recursive) {
        for (int g = 0; g < GroupCount(); ++g) {
            if (TAltinnDefFieldXml* field = Group(g)->FindFieldByOrid(orid, true))
                return field;
        }
    }
    return nullptr;
}

TAltinnDefFieldXml* TAltinnDefGroupContainerXml::FindFieldByName(const QString& name, bool recursive) const
{
    for (int f = 0; f < FieldCount(); ++f) {
        if (SameText(Field(f)->Name(), name))
            return Field(f);
    }
    if (recursive) {
        for (int g = 0; g < GroupCount(); ++g) {
            if (TAltinnDefFieldXml* field = Group(g)->FindFieldByName(name, true))
                return field;
        }
    }
    return nullptr;
}

// A group is tested before the groups inside it, and those before its next sibling. If group A
// contains a group B and another B follows A, the recursive search returns the one inside A.
TAltinnDefGroupXml* TAltinnDefGroupContainerXml::FindGroupByName(const QString& name, bool recursive) const
{
    for (int g = 0; g < GroupCount(); ++g) {
        TAltinnDefGroupXml* group = Group(g);
        if (SameText(group->Name(), name))
            return group;
        if (recursive) {
            if (TAltinnDefGroupXml* inner = group->FindGroupByName(name, true))
                return inner;
        }
    }
    return nullptr;
}

// --- group -------------------------------------------------------------------------------------

bool TAltinnDefGroupXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefGroupXml>(child) || IsA<TAltinnDefFieldXml>(child);
}

// The whole path counts, schema included, so groups of the same name under different owners are
// different.
bool TAltinnDefGroupXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* group = dynamic_cast<const TAltinnDefGroupXml*>(&other);
    return group && TAltinnDefXmlObject::IsSameAs(other) && SameText(group->GetPath(), GetPath());
}

// The requirement is not in the class table, so it is copied here. The stored value is taken, and
// an inherited one stays inherited.
void TAltinnDefGroupXml::Assign(const vn::Reflectable& source)
{
    TAltinnDefGroupContainerXml::Assign(source);
    if (const auto* group = dynamic_cast<const TAltinnDefGroupXml*>(&source))
        m_requirement = group->m_requirement;
}

// Endless and StaticCount exclude each other: setting one above 0 clears the other. Setting 0
// leaves the other alone, otherwise writing a 0 would wipe a valid count. If both are set above 0
// in turn, the later one remains: endless 1 and then static count 3 leaves 0 and 3.
void TAltinnDefGroupXml::SetEndless(int value)
{
    m_endless = value;
    if (value > 0)
        m_staticCount = 0;
}

void TAltinnDefGroupXml::SetStaticCount(int value)
{
    m_staticCount = value;
    if (value > 0)
        m_endless = 0;
}

// The prefill pair follows the same rule as Endless and StaticCount but is independent of them;
// setting one pair does not touch the other.
void TAltinnDefGroupXml::SetPrefillEndless(int value)
{
    m_prefillEndless = value;
    if (value > 0)
        m_prefillStaticCount = 0;
}

void TAltinnDefGroupXml::SetPrefillStaticCount(int value)
{
    m_prefillStaticCount = value;
    if (value > 0)
        m_prefillEndless = 0;
}

// Takes the nearest setting on the way up through the owning groups. The schema holds no
// requirement, so a chain of groups that are all unset ends in agrNormal.
TAltinnDefGroupRequirement TAltinnDefGroupXml::GetRequirement() const
{
    if (m_requirement != agrInherited)
        return m_requirement;
    const auto* owner = dynamic_cast<const TAltinnDefGroupXml*>(Owner());
    return owner ? owner->GetRequirement() : agrNormal;
}

// False for a group directly under a schema even when its requirement is unset: it has no group to
// inherit from, and GetRequirement then gives agrNormal.
bool TAltinnDefGroupXml::RequirementInherited() const
{
    return m_requirement == agrInherited && dynamic_cast<const TAltinnDefGroupXml*>(Owner());
}

TAltinnDefSchemaXml* TAltinnDefGroupXml::GetSchema() const
{
    const TXmlObject* owner = Owner();
    // Climbs through the nested groups to the first owner that is not a group. If there is none or
    // it is no schema, the cast below gives null.
    while (const auto* group = dynamic_cast<const TAltinnDefGroupXml*>(owner))
        owner = group->Owner();
    return dynamic_cast<TAltinnDefSchemaXml*>(const_cast<TXmlObject*>(owner));
}

QString TAltinnDefGroupXml::GetAttributesText() const
{
    QString text = TAltinnDefGroupContainerXml::GetAttributesText();
    const bool inGroup = dynamic_cast<const TAltinnDefGroupXml*>(Owner()) != nullptr;
    // "Normal" is written only inside another group, where leaving it out would mean inheriting.
    // Directly under a schema, a missing attribute already results in agrNormal. The inherited
    // state itself is never written.
    if (m_requirement == agrIgnore)
        text += QStringLiteral(" Requirement=\"Ignore\"");
    else if (m_requirement == agrConditional)
        text += QStringLiteral(" Requirement=\"Conditional\"");
    else if (m_requirement == agrNormal && inGroup)
        text += QStringLiteral(" Requirement=\"Normal\"");
    // 0 stands for no upper limit and 1 is left out as the usual count; 5 gives MaxCount="5".
    if (m_maxCount == 0)
        text += QStringLiteral(" MaxCount=\"Unlimited\"");
    else if (m_maxCount != 1)
        text += QStringLiteral(" MaxCount=\"%1\"").arg(m_maxCount);
    return text;
}

void TAltinnDefGroupXml::SetAttribute(const QString& name, const QString& value)
{
    if (SameText(name, QStringLiteral("Requirement"))) {
        // An unknown word leaves the requirement as it was inside another group, but sets
        // agrNormal otherwise. The outcome depends on the owner, so the group must already be in
        // its place in the tree when its attributes are read.
        if (SameText(value, QStringLiteral("Normal")))
            m_requirement = agrNormal;
        else if (SameText(value, QStringLiteral("Ignore")))
            m_requirement = agrIgnore;
        else if (SameText(value, QStringLiteral("Conditional")))
            m_requirement = agrConditional;
        else if (!dynamic_cast<const TAltinnDefGroupXml*>(Owner()))
            m_requirement = agrNormal;
    } else if (SameText(name, QStringLiteral("MaxCount")) && SameText(value, QStringLiteral("Unlimited"))) {
        // Only the word is handled here; a numeric MaxCount goes on to the base class in the last
        // branch.
        m_maxCount = 0;
    } else if (!SameText(name, QStringLiteral("GroupId"))) {
        // GroupId is deliberately not passed on and has no effect on the group.
        TAltinnDefGroupContainerXml::SetAttribute(name, value);
    }
}

// --- field and option --------------------------------------------------------------------------

int TAltinnDefVifFieldRefXml::FieldNoOfRow(const QString& list, int row)
{
    // Rows count from 1: for "101,102,103", row 2 gives 102, while rows 0 and 4 give 0. An entry
    // that is no number gives 0 too, so 0 means that the row has no field.
    const QStringList entries = list.split(u',');
    if (row < 1 || row > entries.size())
        return 0;
    return entries.at(row - 1).trimmed().toInt();
}

bool TAltinnDefFieldXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefOptionXml>(child);
}

bool TAltinnDefFieldXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* field = dynamic_cast<const TAltinnDefFieldXml*>(&other);
    if (!field || !TAltinnDefXmlObject::IsSameAs(other))
        return false;
    const TAltinnDefGroupXml* group = GetGroup();
    const TAltinnDefGroupXml* otherGroup = field->GetGroup();
    // Only the names of the directly owning groups are compared, and only when both fields have
    // one.
    if (group && otherGroup && !SameText(group->Name(), otherGroup->Name()))
        return false;
    const TAltinnDefSchemaXml* otherSchema = field->GetSchema();
    // The schema of the other field chooses the key: normally the orid, but the full path when
    // that schema is marked Seres. This field's own schema is not asked, so the outcome can depend
    // on which of the two is the argument.
    if (!otherSchema || !otherSchema->Seres())
        return field->m_orid == m_orid;
    return SameText(field->GetPath(), GetPath());
}

TAltinnDefSchemaXml* TAltinnDefFieldXml::GetSchema() const
{
    const TAltinnDefGroupXml* group = GetGroup();
    return group ? group->GetSchema() : nullptr;
}

// Never empty: without a text the name is used, and without a name the orid as digits.
QString TAltinnDefFieldXml::GetCaption() const
{
    if (!m_text.isEmpty())
        return m_text;
    return m_name.isEmpty() ? QString::number(m_orid) : m_name;
}

void TAltinnDefFieldXml::GetDecimals(bool& mandatory, int& minDecimals, int& maxDecimals) const
{
    mandatory = false;
    // A set precision overrides the format: precision 2 gives exactly 2 decimals, and mandatory
    // stays false.
    if (m_precision > 0) {
        minDecimals = maxDecimals = m_precision;
        return;
    }
    minDecimals = maxDecimals = 0;
    // Looks for an escaped point, a backslash followed by a dot, as regular expressions write a
    // literal decimal point. Without one, the field has no decimals.
    const qsizetype point = m_format.indexOf(QLatin1String("\\."));
    if (point < 0)
        return;
    // A bracket opened right before the point makes the decimals an optional group. For \d+\.\d{2}
    // the character before is "+", so they are mandatory; for \d+(\.\d{1,3})? it is "(", so they
    // are not.
    mandatory = !(point > 0 && m_format.at(point - 1) == u'(');
    const qsizetype open = m_format.indexOf(u'{', point);
    // With a point but no repeat count after it, mandatory keeps its result while both limits stay
    // 0.
    if (open < 0)
        return;
    const qsizetype close = m_format.indexOf(u'}', open + 1);
    // Without a closing brace, the rest of the format is taken as the range.
    const QString range = close < 0 ? m_format.mid(open + 1) : m_format.mid(open + 1, close - open - 1);
    const qsizetype comma = range.indexOf(u',');
    bool ok = false;
    if (comma < 0) {
        // A single number is both limits: {2} gives 2 and 2.
        minDecimals = maxDecimals = range.toInt();
        return;
    }
    const int low = range.left(comma).toInt(&ok);
    // With a comma, each side is read on its own: {1,3} gives 1 and 3, and {,2} gives 0 and 2.
    minDecimals = ok ? low : 0;
    const int high = range.mid(comma + 1).toInt(&ok);
    // An open upper end is limited to 20, so {2,} gives 2 and 20.
    maxDecimals = ok ? high : 20;
}

TAltinnDefOptionXml* TAltinnDefFieldXml::FindOption(const QString& value) const
{
    for (int o = 0; o < OptionCount(); ++o) {
        if (SameText(Option(o)->Value(), value))
            return Option(o);
    }
    return nullptr;
}

bool TAltinnDefOptionXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* option = dynamic_cast<const TAltinnDefOptionXml*>(&other);
    if (!option || !TAltinnDefXmlObject::IsSameAs(other))
        return false;
    const TAltinnDefFieldXml* field = GetField();
    const TAltinnDefFieldXml* otherField = option->GetField();
    // Two options that both lack a field count as having the same one; if only one lacks it, they
    // differ.
    const bool sameField = field && otherField ? field->IsSameAs(*otherField) : field == otherField;
    return sameField && SameText(option->m_value, m_value);
}

// --- enums -------------------------------------------------------------------------------------

bool TAltinnDefEnumXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefEnumItemXml>(child);
}

bool TAltinnDefEnumXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* e = dynamic_cast<const TAltinnDefEnumXml*>(&other);
    return e && TAltinnDefXmlObject::IsSameAs(other) && SameText(e->m_name, m_name);
}

TAltinnDefEnumItemXml* TAltinnDefEnumXml::FindItem(const QString& value) const
{
    for (int i = 0; i < ItemCount(); ++i) {
        if (SameText(Item(i)->Value(), value))
            return Item(i);
    }
    return nullptr;
}

// Empty both for an unknown value and for an item without a text, so the result does not tell the
// two apart.
QString TAltinnDefEnumXml::GetItemText(const QString& value, const QString& language) const
{
    const TAltinnDefEnumItemXml* item = FindItem(value);
    return item ? item->GetText(language) : QString();
}

// Reverses GetItemText but covers the texts of every language. If two items share a text, the
// value of the first is returned; without a match the result is empty.
QString TAltinnDefEnumXml::FindValueByText(const QString& text) const
{
    for (int i = 0; i < ItemCount(); ++i) {
        const TAltinnDefEnumItemXml* item = Item(i);
        for (int t = 0; t < item->TextCount(); ++t) {
            if (SameText(item->TextItem(t)->Text(), text))
                return item->Value();
        }
    }
    return {};
}

bool TAltinnDefEnumItemXml::CanContain(const TXmlObject& child) const
{
    return IsA<TAltinnDefEnumItemTextXml>(child);
}

bool TAltinnDefEnumItemXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* item = dynamic_cast<const TAltinnDefEnumItemXml*>(&other);
    if (!item || !TAltinnDefXmlObject::IsSameAs(other))
        return false;
    const TAltinnDefEnumXml* e = GetEnum();
    const TAltinnDefEnumXml* otherEnum = item->GetEnum();
    // An item is identified by its value within its enum, so equal values in enums of different
    // names are not the same. Without an enum on either side, the value alone decides.
    const bool sameEnum = e && otherEnum ? e->IsSameAs(*otherEnum) : e == otherEnum;
    return sameEnum && SameText(item->m_value, m_value);
}

QString TAltinnDefEnumItemXml::GetText(const QString& language) const
{
    for (int t = 0; t < TextCount(); ++t) {
        if (SameText(TextItem(t)->Language(), language))
            return TextItem(t)->Text();
    }
    // If the language is missing, the item's first text is used, whatever its language; only an
    // item without texts gives an empty result.
    return TextCount() > 0 ? TextItem(0)->Text() : QString();
}

// The key is the language within the same item of the same enum. The wording is not compared, so a
// changed translation still counts as the same element.
bool TAltinnDefEnumItemTextXml::IsSameAs(const TAltinnDefXmlObject& other) const
{
    const auto* text = dynamic_cast<const TAltinnDefEnumItemTextXml*>(&other);
    if (!text || !TAltinnDefXmlObject::IsSameAs(other))
        return false;
    const TAltinnDefEnumItemXml* item = GetItem();
    const TAltinnDefEnumItemXml* otherItem = text->GetItem();
    const bool sameItem = item && otherItem ? item->IsSameAs(*otherItem) : item == otherItem;
    return sameItem && SameText(text->m_language, m_language);
}
