#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// Run-time property tables and a class registry, standing in for the published-property type
// information that the XML object mapper and the component stream need: every class that is
// written to or read from such a file describes its properties once, in a `ClassInfo`, and the
// readers and writers work from that table alone.
//
// A reflectable class derives from `vn::Reflectable`, declares `VN_REFLECTABLE` and defines
// `StaticClassInfo()` with a function-local static (built on first use, so nothing runs before
// main):
//
//     const vn::ClassInfo& TRate::StaticClassInfo()
//     {
//         static const vn::ClassInfo info = [] {
//             vn::ClassInfo c("TRate", &TXmlObject::StaticClassInfo(), vn::MakeFactory<TRate>());
//             c.Add(vn::MakeProperty("Code", vn::PropKind::String, &TRate::Code, &TRate::SetCode));
//             c.Add(vn::MakeProperty("Kind", vn::PropKind::Enumeration, &TRate::Kind,
//                                    &TRate::SetKind).WithNames({"rkDay", "rkMonth"}).WithDefault(0));
//             return c;
//         }();
//         return info;
//     }
//
// Classes that must be found by name (component streams name their classes) are registered with
// `vn::RegisterClass` from their library's Register function.
namespace vn {

class ClassInfo;

// The base of every object described by a property table.
class Reflectable
{
public:
    virtual ~Reflectable() = default;

    // The table of the object's own (most derived) class.
    virtual const ClassInfo& ClassType() const = 0;

    QString ClassName() const;
    bool InheritsFrom(const ClassInfo& cls) const;
};

// Declares the two class-info accessors inside a class derived (directly or not) from Reflectable.
// Leaves the access at public.
#define VN_REFLECTABLE                                                                            \
public:                                                                                           \
    static const vn::ClassInfo& StaticClassInfo();                                                \
    const vn::ClassInfo& ClassType() const override { return StaticClassInfo(); }

// What a property holds; decides which accessors of PropInfo are set and how files write it.
enum class PropKind {
    Integer,     // ordinal accessors; size in ordType
    Int64,       // ordinal accessors
    Float,       // float accessors; type in floatType
    String,      // string accessors
    Char,        // ordinal accessors (the character code); UByte = 8-bit, UWord = wide
    Boolean,     // ordinal accessors, 0 or 1; names "False", "True"
    Enumeration, // ordinal accessors (the ordinal); names in enumNames
    Set,         // ordinal accessors (bit i set = element i); element names in enumNames
    Class,       // object accessors: an owned sub-object of class classType (or a descendant)
    Collection,  // collection accessors: owned items of class classType
    Method,      // string accessors: the name of the event handler
    Binary,      // bytes accessors: opaque binary data
    DateTime,    // float accessors, days since 1899-12-30; part in dateTimeType
    Variant,     // variant accessors
    Component,   // object accessors: a reference to another object of the same stream, not owned;
                 // files write the referenced object's component name
};

// Storage size of ordinal properties.
enum class OrdType { SByte, UByte, SWord, UWord, SLong, ULong };

// Storage type of Float properties. Currency values are handed over as double, as stored
// (fixed point with four decimals).
enum class FloatType { Single, Double, Extended, Comp, Currency };

// Which part of a date-time a DateTime property holds (the types TDateTime, TDate and TTime).
enum class DateTimeType { DateTime, Date, Time };

// Access to the items of a Collection property.
struct CollectionAccess
{
    std::function<int(const Reflectable&)> count;
    std::function<Reflectable*(const Reflectable&, int)> item;
    std::function<Reflectable*(Reflectable&)> add;   // appends a new item and returns it
    std::function<void(Reflectable&)> clear;
};

// One published property. Only the accessor pair matching `kind` is set (see PropKind).
struct PropInfo
{
    QString name;
    PropKind kind = PropKind::Integer;
    OrdType ordType = OrdType::SLong;
    FloatType floatType = FloatType::Double;
    DateTimeType dateTimeType = DateTimeType::DateTime;
    // The declared default of ordinal kinds; none means the value is always written.
    std::optional<qint64> defaultValue;
    // Enumeration value names by ordinal, or set element names by bit.
    QStringList enumNames;
    // Class: the declared class of the sub-object; Collection: the class of the items.
    const ClassInfo* classType = nullptr;
    // The stored rule; empty means always stored.
    std::function<bool(const Reflectable&)> stored;

    std::function<qint64(const Reflectable&)> getOrd;
    std::function<void(Reflectable&, qint64)> setOrd;
    std::function<double(const Reflectable&)> getFloat;
    std::function<void(Reflectable&, double)> setFloat;
    std::function<QString(const Reflectable&)> getString;
    std::function<void(Reflectable&, const QString&)> setString;
    std::function<QByteArray(const Reflectable&)> getBytes;
    std::function<void(Reflectable&, const QByteArray&)> setBytes;
    std::function<QVariant(const Reflectable&)> getVariant;
    std::function<void(Reflectable&, const QVariant&)> setVariant;
    std::function<Reflectable*(const Reflectable&)> getObject;
    std::function<void(Reflectable&, Reflectable*)> setObject; // optional: the sub-object is owned
    CollectionAccess collection;

    // Chainable settings for declarations.
    PropInfo& WithDefault(qint64 value);
    PropInfo& WithNames(QStringList names);
    PropInfo& WithOrdType(OrdType type);
    PropInfo& WithFloatType(FloatType type);
    PropInfo& WithDateTimeType(DateTimeType type);
    PropInfo& WithClass(const ClassInfo& cls);
    PropInfo& WithStored(std::function<bool(const Reflectable&)> rule);

    bool IsOrdinal() const;
    bool IsReadOnly() const; // no setter for its kind
    bool IsStored(const Reflectable& obj) const;
    // True when a file may leave the value out: an ordinal equal to its declared default, a float
    // or date-time of 0, an empty string, method name or binary, an unset variant, an empty
    // collection. Sub-objects are never default (their own properties decide).
    bool IsDefaultValue(const Reflectable& obj) const;

    // The name of an enumeration ordinal or set bit; empty when out of range.
    QString EnumName(qint64 ordinal) const;
    // The ordinal of a name (case-insensitive); none when the type has no such name.
    std::optional<qint64> EnumValue(QStringView name) const;
};

// The property table of one class, with its parent's.
class ClassInfo
{
public:
    using Factory = std::function<std::unique_ptr<Reflectable>()>;

    // `unit` names the module declaring the class, for registries that group classes by it.
    ClassInfo(QString name, const ClassInfo* parent, Factory factory = {}, QString unit = {});

    const QString& Name() const { return m_name; }
    const QString& UnitName() const { return m_unit; }
    const ClassInfo* Parent() const { return m_parent; }
    // True when this is `cls` or derives from it.
    bool InheritsFrom(const ClassInfo& cls) const;

    bool CanCreate() const { return bool(m_factory); }
    // A new default object; throws EArgumentError for an abstract class (no factory).
    std::unique_ptr<Reflectable> Create() const;

    // Adds a property declared by this class; returns it for further settings.
    PropInfo& Add(PropInfo prop);
    const std::vector<PropInfo>& OwnProperties() const { return m_props; }
    // Every property, the root ancestor's first, each class's in declaration order. A property
    // redeclared by a descendant (same name) replaces the ancestor's in its place.
    std::vector<const PropInfo*> Properties() const;
    // By name, case-insensitive; the most derived declaration wins. Null when not found.
    const PropInfo* FindProperty(QStringView name) const;

private:
    QString m_name;
    const ClassInfo* m_parent;
    Factory m_factory;
    QString m_unit;
    std::vector<PropInfo> m_props;
};

// --- declaration helpers ---------------------------------------------------------------------

template <class T>
ClassInfo::Factory MakeFactory()
{
    return [] { return std::unique_ptr<Reflectable>(new T()); };
}

// A property bound to a getter and setter of T. The accessor pair is chosen by the getter's value
// type: integral and enum types give ordinal accessors, floating types float accessors, QString
// string accessors, QByteArray bytes accessors and QVariant variant accessors. Pass nullptr as the
// setter for a read-only property.
template <class T, class R, class A>
PropInfo MakeProperty(QString name, PropKind kind, R (T::*getter)() const, void (T::*setter)(A))
{
    using V = std::remove_cvref_t<R>;
    using S = std::remove_cvref_t<A>;
    PropInfo p;
    p.name = std::move(name);
    p.kind = kind;
    auto self = [](const Reflectable& o) -> const T& { return static_cast<const T&>(o); };
    auto selfMut = [](Reflectable& o) -> T& { return static_cast<T&>(o); };
    if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
        p.getOrd = [=](const Reflectable& o) { return static_cast<qint64>((self(o).*getter)()); };
        if (setter)
            p.setOrd = [=](Reflectable& o, qint64 v) { (selfMut(o).*setter)(static_cast<S>(v)); };
    } else if constexpr (std::is_floating_point_v<V>) {
        p.getFloat = [=](const Reflectable& o) { return static_cast<double>((self(o).*getter)()); };
        if (setter)
            p.setFloat = [=](Reflectable& o, double v) { (selfMut(o).*setter)(static_cast<S>(v)); };
    } else if constexpr (std::is_same_v<V, QString>) {
        p.getString = [=](const Reflectable& o) { return QString((self(o).*getter)()); };
        if (setter)
            p.setString = [=](Reflectable& o, const QString& v) { (selfMut(o).*setter)(v); };
    } else if constexpr (std::is_same_v<V, QByteArray>) {
        p.getBytes = [=](const Reflectable& o) { return QByteArray((self(o).*getter)()); };
        if (setter)
            p.setBytes = [=](Reflectable& o, const QByteArray& v) { (selfMut(o).*setter)(v); };
    } else if constexpr (std::is_same_v<V, QVariant>) {
        p.getVariant = [=](const Reflectable& o) { return QVariant((self(o).*getter)()); };
        if (setter)
            p.setVariant = [=](Reflectable& o, const QVariant& v) { (selfMut(o).*setter)(v); };
    } else {
        static_assert(sizeof(T) == 0, "MakeProperty: unsupported value type");
    }
    return p;
}

template <class T, class R>
PropInfo MakeProperty(QString name, PropKind kind, R (T::*getter)() const, std::nullptr_t)
{
    using Setter = void (T::*)(std::remove_cvref_t<R>);
    return MakeProperty(std::move(name), kind, getter, static_cast<Setter>(nullptr));
}

// A Class property: an owned sub-object reached through `getter`.
template <class T, class C>
PropInfo MakeObjectProperty(QString name, C* (T::*getter)() const, const ClassInfo& cls)
{
    PropInfo p;
    p.name = std::move(name);
    p.kind = PropKind::Class;
    p.classType = &cls;
    p.getObject = [=](const Reflectable& o) -> Reflectable* {
        return (static_cast<const T&>(o).*getter)();
    };
    return p;
}

// A Component property: a reference to another object read from the same stream, kept by `getter`
// and `setter` (the setter receives null for "no object"). With `cls`, a named object of another
// class is not taken.
template <class T, class C>
PropInfo MakeComponentProperty(QString name, C* (T::*getter)() const, void (T::*setter)(C*),
                               const ClassInfo* cls = nullptr)
{
    PropInfo p;
    p.name = std::move(name);
    p.kind = PropKind::Component;
    p.classType = cls;
    p.getObject = [=](const Reflectable& o) -> Reflectable* { return (static_cast<const T&>(o).*getter)(); };
    p.setObject = [=](Reflectable& o, Reflectable* target) {
        (static_cast<T&>(o).*setter)(dynamic_cast<C*>(target));
    };
    return p;
}

// A Collection property of items of class `itemClass`.
PropInfo MakeCollectionProperty(QString name, const ClassInfo& itemClass, CollectionAccess access);

// --- class registry --------------------------------------------------------------------------

// Makes a class findable by name. Registering the same table again does nothing; another table
// under a name already taken (case-insensitive) throws EArgumentError.
void RegisterClass(const ClassInfo& cls);
void UnregisterClass(const ClassInfo& cls);
// The registered class of that name (case-insensitive), or null.
const ClassInfo* FindClass(QStringView name);
// A new object of a registered, creatable class; null when there is none of that name.
std::unique_ptr<Reflectable> CreateObject(QStringView className);
// Every registered class, in registration order.
std::vector<const ClassInfo*> RegisteredClasses();

} // namespace vn

// Defines the class info of a class that adds no properties of its own to those of Base.
#define VN_PLAIN_CLASS_INFO(Class, Base)                                                           \
    const vn::ClassInfo& Class::StaticClassInfo()                                                  \
    {                                                                                              \
        static const vn::ClassInfo info(#Class, &Base::StaticClassInfo(), vn::MakeFactory<Class>()); \
        return info;                                                                               \
    }
