/*
 * Declares two XML element classes and the property tables through which their values are reached
 * by name. Each table is built on the first call of StaticClassInfo and ties a property name and
 * kind to a getter and a setter. RegisterFuzzXmlClasses hands both tables over for registration,
 * and the seed writer calls it before it makes any of these objects.
 */
#pragma once

// The element classes the XML object target reads into, shared with the seed writer.

#include "System/Base/XmlObject.h"

namespace vn::fuzz {

// Tag "Item"; one string property; takes any child.
class TItemXml : public TXmlObject
{
    VN_REFLECTABLE
    QString Label() const { return m_label; }
    void SetLabel(const QString& v) { m_label = v; }

private:
    QString m_label;
};

// Tag "Kinds"; one property of every kind the mapper writes, the set "Flags" 32 bits wide.
class TKindsXml : public TXmlObject
{
    VN_REFLECTABLE
    enum Kind { kdNone, kdRate, kdGroup };

// Each use gives a getter, a setter and the field with its starting value, all of the same type T.
// MakeProperty takes the two accessors further down.
#define VN_FIELD(T, Get, Set, field, init) \
    T Get() const { return field; }        \
    void Set(T v) { field = v; }           \
    T field = init;
    VN_FIELD(bool, Active, SetActive, active, true)
    VN_FIELD(double, Amount, SetAmount, amount, 0)
    VN_FIELD(double, At, SetAt, at, 0)
    VN_FIELD(double, Created, SetCreated, created, 0)
    VN_FIELD(double, Day, SetDay, day, 0)
    VN_FIELD(double, Rate, SetRate, rate, 0)
    VN_FIELD(qint64, Big, SetBig, big, 0)
    VN_FIELD(int, Count, SetCount, count, 0)
    VN_FIELD(qint16, Small, SetSmall, small, 0)
    VN_FIELD(quint8, Tiny, SetTiny, tiny, 0)
    VN_FIELD(quint32, Flags, SetFlags, flags, 0)
    VN_FIELD(quint8, Bits, SetBits, bits, 0)
    VN_FIELD(Kind, KindValue, SetKindValue, kind, kdNone)
    VN_FIELD(char16_t, Letter, SetLetter, letter, 0)
    VN_FIELD(QString, Name, SetName, name, {})
    VN_FIELD(QVariant, Extra, SetExtra, extra, {})
#undef VN_FIELD
};

inline const vn::ClassInfo& TItemXml::StaticClassInfo()
{
    // Built once, and the reference stays valid until the process ends, which the registration
    // relies on.
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c("TItemXml", &TXmlObject::StaticClassInfo(), vn::MakeFactory<TItemXml>(), "FuzzXml");
        c.Add(vn::MakeProperty("Label", vn::PropKind::String, &TItemXml::Label, &TItemXml::SetLabel));
        return c;
    }();
    return info;
}

inline const vn::ClassInfo& TKindsXml::StaticClassInfo()
{
    using K = TKindsXml;
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c("TKindsXml", &TXmlObject::StaticClassInfo(), vn::MakeFactory<K>(), "FuzzXml");
        // The default repeats the starting value of the field, true. The other defaults in this
        // table also match their fields (0 or kdNone), so change the two together.
        c.Add(vn::MakeProperty("Active", vn::PropKind::Boolean, &K::Active, &K::SetActive)).WithDefault(1);
        c.Add(vn::MakeProperty("Amount", vn::PropKind::Float, &K::Amount, &K::SetAmount));
        // At, Created and Day are all doubles. Only the date-time type tells them apart: time
        // alone here, date alone for Day, and nothing set for Created.
        c.Add(vn::MakeProperty("At", vn::PropKind::DateTime, &K::At, &K::SetAt)).WithDateTimeType(vn::DateTimeType::Time);
        c.Add(vn::MakeProperty("Big", vn::PropKind::Int64, &K::Big, &K::SetBig));
        // The ordinal type matches the 8-bit field. Two names cover two bits, so the field can
        // also hold bits that have no name.
        c.Add(vn::MakeProperty("Bits", vn::PropKind::Set, &K::Bits, &K::SetBits))
            .WithNames({"bA", "bB"})
            .WithOrdType(vn::OrdType::UByte)
            .WithDefault(0);
        c.Add(vn::MakeProperty("Count", vn::PropKind::Integer, &K::Count, &K::SetCount)).WithDefault(0);
        c.Add(vn::MakeProperty("Created", vn::PropKind::DateTime, &K::Created, &K::SetCreated));
        c.Add(vn::MakeProperty("Day", vn::PropKind::DateTime, &K::Day, &K::SetDay)).WithDateTimeType(vn::DateTimeType::Date);
        c.Add(vn::MakeProperty("Extra", vn::PropKind::Variant, &K::Extra, &K::SetExtra));
        // Three names over a 32-bit field, so a value can carry bits beyond the named ones.
        c.Add(vn::MakeProperty("Flags", vn::PropKind::Set, &K::Flags, &K::SetFlags)).WithNames({"fA", "fB", "fC"}).WithDefault(0);
        // The accessors are called KindValue because Kind is already the enum type inside the
        // class. The names follow the order of the enum, so kdGroup is both value 2 and the third
        // name.
        c.Add(vn::MakeProperty("Kind", vn::PropKind::Enumeration, &K::KindValue, &K::SetKindValue))
            .WithNames({"kdNone", "kdRate", "kdGroup"})
            .WithDefault(kdNone);
        c.Add(vn::MakeProperty("Letter", vn::PropKind::Char, &K::Letter, &K::SetLetter)).WithOrdType(vn::OrdType::UWord).WithDefault(0);
        c.Add(vn::MakeProperty("Name", vn::PropKind::String, &K::Name, &K::SetName));
        c.Add(vn::MakeProperty("Rate", vn::PropKind::Float, &K::Rate, &K::SetRate)).WithFloatType(vn::FloatType::Currency);
        // The ordinal type has to follow the width and sign of the field: qint16 here, quint8 for
        // Tiny below.
        c.Add(vn::MakeProperty("Small", vn::PropKind::Integer, &K::Small, &K::SetSmall)).WithOrdType(vn::OrdType::SWord);
        c.Add(vn::MakeProperty("Tiny", vn::PropKind::Integer, &K::Tiny, &K::SetTiny)).WithOrdType(vn::OrdType::UByte);
        return c;
    }();
    return info;
}

// The static guard makes repeated calls harmless: a target can call this for every input and still
// register once.
inline void RegisterFuzzXmlClasses()
{
    static const bool registered = [] {
        RegisterXmlClasses({&TItemXml::StaticClassInfo(), &TKindsXml::StaticClassInfo()});
        return true;
    }();
    (void)registered;
}

} // namespace vn::fuzz
