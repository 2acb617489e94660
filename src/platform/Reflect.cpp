/*
 * Implements the property tables that describe classes at run time, and the registry that finds
 * them by name. A ClassInfo holds the entries its own class declares and points to its parent, so
 * ancestry tests and property searches walk that chain. The kind of a PropInfo decides which
 * accessor is consulted when it reports whether it is read-only or at its default. CreateObject
 * goes from a name through the registry to the table's factory. Tables are compared and kept by
 * address, so each must stay in place while it is in use.
 */
#include "platform/Reflect.h"

#include "platform/Exception.h"

#include <QVariant>

namespace vn {

QString Reflectable::ClassName() const
{
    return ClassType().Name();
}

bool Reflectable::InheritsFrom(const ClassInfo& cls) const
{
    return ClassType().InheritsFrom(cls);
}

// --- PropInfo --------------------------------------------------------------------------------

PropInfo& PropInfo::WithDefault(qint64 value)
{
    defaultValue = value;
    return *this;
}

PropInfo& PropInfo::WithNames(QStringList names)
{
    enumNames = std::move(names);
    return *this;
}

PropInfo& PropInfo::WithOrdType(OrdType type)
{
    ordType = type;
    return *this;
}

PropInfo& PropInfo::WithFloatType(FloatType type)
{
    floatType = type;
    return *this;
}

PropInfo& PropInfo::WithDateTimeType(DateTimeType type)
{
    dateTimeType = type;
    return *this;
}

// Only the address is kept, so the table must outlive this property.
PropInfo& PropInfo::WithClass(const ClassInfo& cls)
{
    classType = &cls;
    return *this;
}

PropInfo& PropInfo::WithStored(std::function<bool(const Reflectable&)> rule)
{
    stored = std::move(rule);
    return *this;
}

bool PropInfo::IsOrdinal() const
{
    switch (kind) {
    case PropKind::Integer:
    case PropKind::Int64:
    case PropKind::Char:
    case PropKind::Boolean:
    case PropKind::Enumeration:
    case PropKind::Set:
        return true;
    default:
        return false;
    }
}

// The answer depends on whether the setter for the kind is present. A Class property made by
// MakeObjectProperty has none and so counts as read-only, although its sub-object may have
// writable properties. A collection is writable when items can be added.
bool PropInfo::IsReadOnly() const
{
    if (IsOrdinal())
        return !setOrd;
    switch (kind) {
    case PropKind::Float:
    case PropKind::DateTime:
        return !setFloat;
    case PropKind::String:
    case PropKind::Method:
        return !setString;
    case PropKind::Binary:
        return !setBytes;
    case PropKind::Variant:
        return !setVariant;
    case PropKind::Class:
    case PropKind::Component:
        return !setObject;
    case PropKind::Collection:
        return !collection.add;
    default:
        return true;
    }
}

bool PropInfo::IsStored(const Reflectable& obj) const
{
    return !stored || stored(obj);
}

// An ordinal without a declared default is never at its default, not even at 0, because 0 may be a
// meaningful choice. A missing getter also gives false, so a value that cannot be read is not
// taken for one that may be left out.
bool PropInfo::IsDefaultValue(const Reflectable& obj) const
{
    if (IsOrdinal())
        return defaultValue.has_value() && getOrd && getOrd(obj) == *defaultValue;
    switch (kind) {
    case PropKind::Float:
    case PropKind::DateTime:
        return getFloat && getFloat(obj) == 0.0;
    case PropKind::String:
    case PropKind::Method:
        return getString && getString(obj).isEmpty();
    case PropKind::Binary:
        return getBytes && getBytes(obj).isEmpty();
    case PropKind::Variant:
        return getVariant && !getVariant(obj).isValid();
    case PropKind::Collection:
        return collection.count && collection.count(obj) == 0;
    case PropKind::Component:
        return getObject && getObject(obj) == nullptr;
    default:
        return false;
    }
}

// For a Boolean, every nonzero ordinal is "True" and enumNames is not consulted. With the names
// rkDay and rkMonth, 1 gives "rkMonth" while 2 and -1 give an empty string.
QString PropInfo::EnumName(qint64 ordinal) const
{
    if (kind == PropKind::Boolean)
        return ordinal == 0 ? QStringLiteral("False") : QStringLiteral("True");
    if (ordinal < 0 || ordinal >= enumNames.size())
        return {};
    return enumNames.at(int(ordinal));
}

// The reverse of EnumName. If a name is listed twice, the lower ordinal is returned.
std::optional<qint64> PropInfo::EnumValue(QStringView name) const
{
    if (kind == PropKind::Boolean) {
        if (name.compare(u"False", Qt::CaseInsensitive) == 0)
            return 0;
        if (name.compare(u"True", Qt::CaseInsensitive) == 0)
            return 1;
        return std::nullopt;
    }
    for (int i = 0; i < enumNames.size(); ++i) {
        if (name.compare(enumNames.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

PropInfo MakeCollectionProperty(QString name, const ClassInfo& itemClass, CollectionAccess access)
{
    PropInfo p;
    p.name = std::move(name);
    p.kind = PropKind::Collection;
    p.classType = &itemClass;
    p.collection = std::move(access);
    return p;
}

// --- ClassInfo -------------------------------------------------------------------------------

ClassInfo::ClassInfo(QString name, const ClassInfo* parent, Factory factory, QString unit)
    : m_name(std::move(name)), m_parent(parent), m_factory(std::move(factory)),
      m_unit(std::move(unit))
{
}

// The walk starts at this table, so a class inherits from itself. Addresses are compared, not
// names: two tables with equal names are different classes.
bool ClassInfo::InheritsFrom(const ClassInfo& cls) const
{
    for (const ClassInfo* c = this; c; c = c->m_parent) {
        if (c == &cls)
            return true;
    }
    return false;
}

std::unique_ptr<Reflectable> ClassInfo::Create() const
{
    // Callers that prefer null to an exception test CanCreate first, as CreateObject does.
    if (!m_factory)
        throw EArgumentError(QStringLiteral("Cannot create an instance of the abstract class %1")
                                 .arg(m_name));
    return m_factory();
}

// The reference points into a vector and may dangle after the next Add, so chain further settings
// directly onto this call.
PropInfo& ClassInfo::Add(PropInfo prop)
{
    m_props.push_back(std::move(prop));
    return m_props.back();
}

// The chain is collected from this class upwards and then read backwards, which puts the root's
// properties first. If the base declares A and B and the descendant b and C, the result is A, b,
// C: the redeclared entry takes over B's position. The pointers lead into the tables themselves,
// so a later Add to one of them can invalidate them.
std::vector<const PropInfo*> ClassInfo::Properties() const
{
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->m_parent)
        chain.push_back(c);
    std::vector<const PropInfo*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const PropInfo& p : (*it)->m_props) {
            auto same = std::find_if(result.begin(), result.end(), [&](const PropInfo* q) {
                return q->name.compare(p.name, Qt::CaseInsensitive) == 0;
            });
            if (same != result.end())
                *same = &p;
            else
                result.push_back(&p);
        }
    }
    return result;
}

// Searches from this class towards the root and stops at the first match, which is why a
// redeclaration hides the ancestor's entry.
const PropInfo* ClassInfo::FindProperty(QStringView name) const
{
    for (const ClassInfo* c = this; c; c = c->m_parent) {
        for (const PropInfo& p : c->m_props) {
            if (name.compare(p.name, Qt::CaseInsensitive) == 0)
                return &p;
        }
    }
    return nullptr;
}

// --- registry --------------------------------------------------------------------------------

namespace {

// A function-local static, so the list exists by the time the first registration needs it,
// whatever the order of static initialisation.
std::vector<const ClassInfo*>& ClassRegistry()
{
    static std::vector<const ClassInfo*> classes;
    return classes;
}

} // namespace

// Stores the table's address without taking ownership. The check runs before the append, so a
// refused registration leaves the list unchanged.
void RegisterClass(const ClassInfo& cls)
{
    const ClassInfo* existing = FindClass(cls.Name());
    if (existing == &cls)
        return;
    if (existing)
        throw EArgumentError(QStringLiteral("Class %1 already registered").arg(cls.Name()));
    ClassRegistry().push_back(&cls);
}

// Removes by address, so another table of the same name stays registered, and a table that was
// never registered changes nothing.
void UnregisterClass(const ClassInfo& cls)
{
    auto& classes = ClassRegistry();
    classes.erase(std::remove(classes.begin(), classes.end(), &cls), classes.end());
}

const ClassInfo* FindClass(QStringView name)
{
    for (const ClassInfo* c : ClassRegistry()) {
        if (name.compare(c->Name(), Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

// Null covers both an unknown name and a registered class without a factory. Testing CanCreate
// keeps the second case from reaching the exception in Create.
std::unique_ptr<Reflectable> CreateObject(QStringView className)
{
    const ClassInfo* cls = FindClass(className);
    if (!cls || !cls->CanCreate())
        return nullptr;
    return cls->Create();
}

// Returns a copy of the list, so classes may be registered or removed while the caller walks it.
std::vector<const ClassInfo*> RegisteredClasses()
{
    return ClassRegistry();
}

} // namespace vn
