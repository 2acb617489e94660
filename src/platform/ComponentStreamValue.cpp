/*
 * Builds, checks and compares the tagged values of a component stream and searches and measures
 * the object tree. A value is a type tag plus the field that belongs to it: the factory functions
 * set both, and the converting methods test the tag first and throw EReadError when it does not
 * fit. The depth check walks objects, lists and collections with the same counting as the text
 * parser, so that writer and reader agree on the limit.
 */
#include "platform/ComponentStream.h"

#include "platform/Currency.h"
#include "platform/Text8.h"

namespace vn {

// Picks the narrowest type that holds the value: 127 is Int8, 128 is Int16 and 40000 is Int32.
// Equal numbers built here thus have equal types, which operator== depends on.
StreamValue StreamValue::Integer(qint64 value)
{
    StreamValue v;
    v.Int = value;
    if (value >= -128 && value <= 127)
        v.Type = ValueType::Int8;
    else if (value >= -32768 && value <= 32767)
        v.Type = ValueType::Int16;
    else if (value >= INT32_MIN && value <= INT32_MAX)
        v.Type = ValueType::Int32;
    else
        v.Type = ValueType::Int64;
    return v;
}

// ParseNumber starts from this value for singles and dates too and then replaces the type.
StreamValue StreamValue::Float64(double value)
{
    StreamValue v;
    v.Type = ValueType::Extended;
    v.Float = value;
    return v;
}

StreamValue StreamValue::Str(const QString& value)
{
    StreamValue v;
    v.Text = value;
    // Text that fails this test becomes WString at any length; the 255 limit divides just the
    // rest, so 255 characters give String and 256 give LString.
    if (!IsText8Representable(value))
        v.Type = ValueType::WString;
    else
        v.Type = value.size() <= 255 ? ValueType::String : ValueType::LString;
    return v;
}

// Any text is accepted here; the text writer checks that it is an identifier.
StreamValue StreamValue::Identifier(const QString& value)
{
    StreamValue v;
    v.Type = ValueType::Ident;
    v.Text = value;
    return v;
}

// The type alone carries the value, and no field is set.
StreamValue StreamValue::Boolean(bool value)
{
    StreamValue v;
    v.Type = value ? ValueType::True : ValueType::False;
    return v;
}

StreamValue StreamValue::NilValue()
{
    StreamValue v;
    v.Type = ValueType::Nil;
    return v;
}

StreamValue StreamValue::BinaryData(const QByteArray& value)
{
    StreamValue v;
    v.Type = ValueType::Binary;
    v.Bytes = value;
    return v;
}

StreamValue StreamValue::SetOf(const QStringList& items)
{
    StreamValue v;
    v.Type = ValueType::Set;
    v.Items = items;
    return v;
}

StreamValue StreamValue::ListOf(std::vector<StreamValue> items)
{
    StreamValue v;
    v.Type = ValueType::List;
    v.List = std::move(items);
    return v;
}

// The amount is in ten-thousandths and goes into Int, not Float: 1.5 is stored as 15000.
StreamValue StreamValue::CurrencyValue(qint64 scaled)
{
    StreamValue v;
    v.Type = ValueType::Currency;
    v.Int = scaled;
    return v;
}

// Currency does not count as an integer although it uses Int, since its number is scaled.
bool StreamValue::IsInteger() const
{
    return Type == ValueType::Int8 || Type == ValueType::Int16 || Type == ValueType::Int32 ||
           Type == ValueType::Int64;
}

bool StreamValue::IsFloat() const
{
    return Type == ValueType::Extended || Type == ValueType::Double || Type == ValueType::Single ||
           Type == ValueType::Date || Type == ValueType::Currency;
}

bool StreamValue::IsString() const
{
    return Type == ValueType::String || Type == ValueType::LString || Type == ValueType::WString ||
           Type == ValueType::Utf8String;
}

qint64 StreamValue::ToInteger() const
{
    if (!IsInteger())
        throw EReadError(QStringLiteral("Invalid property value"));
    return Int;
}

double StreamValue::ToFloat() const
{
    // Has to come before the IsFloat test, which also accepts Currency and would return the Float
    // field that CurrencyValue does not set.
    if (Type == ValueType::Currency)
        return Currency::FromScaled(Int).ToDouble();
    if (IsFloat())
        return Float;
    // Integers are accepted where a float is wanted. Beyond 2^53 in magnitude the double may be
    // rounded.
    if (IsInteger())
        return double(Int);
    throw EReadError(QStringLiteral("Invalid property value"));
}

// Identifiers are refused although they use Text as well.
QString StreamValue::ToString() const
{
    if (!IsString())
        throw EReadError(QStringLiteral("Invalid property value"));
    return Text;
}

bool StreamValue::ToBoolean() const
{
    if (Type == ValueType::True)
        return true;
    if (Type == ValueType::False)
        return false;
    throw EReadError(QStringLiteral("Invalid property value"));
}

// The type takes part, so the same text as String and as WString is unequal. Two NaN values count
// as equal here, unlike with plain ==, so a value holding NaN equals its copy.
bool StreamValue::operator==(const StreamValue& other) const
{
    // The raw bytes of an Extended only keep a binary stream exact; they are not part of the value.
    return Type == other.Type && Int == other.Int &&
           (Float == other.Float || (Float != Float && other.Float != other.Float)) && Text == other.Text &&
           Bytes == other.Bytes && Items == other.Items && List == other.List && Collection == other.Collection;
}

namespace {

bool ValueTooDeep(const StreamValue& value, int level)
{
    if (level > kMaxStreamDepth)
        return true;
    for (const StreamValue& item : value.List) {
        if (ValueTooDeep(item, level + 1))
            return true;
    }
    // The item itself adds no level; its property values are one deeper than the collection, as in
    // TextParser::ParseCollection.
    for (const StreamCollectionItem& item : value.Collection) {
        for (const StreamProperty& property : item.Properties) {
            if (ValueTooDeep(property.Value, level + 1))
                return true;
        }
    }
    return false;
}

// Descends no further than one level past the limit, so a tree of any depth is judged without
// using more stack than the readers allow.
bool ObjectTooDeep(const StreamObject& object, int level)
{
    if (level > kMaxStreamDepth)
        return true;
    for (const StreamProperty& property : object.Properties) {
        if (ValueTooDeep(property.Value, level + 1))
            return true;
    }
    for (const StreamObject& child : object.Children) {
        if (ObjectTooDeep(child, level + 1))
            return true;
    }
    return false;
}

} // namespace

bool ExceedsStreamDepth(const StreamObject& object)
{
    // The root is level 0, as in TextParser::ParseRoot, so a tree with its deepest part exactly at
    // kMaxStreamDepth still passes.
    return ObjectTooDeep(object, 0);
}

// Returns the first match, ignoring case, or null when there is none. The pointer refers into
// Properties and becomes invalid when that vector reallocates or the object goes away.
const StreamProperty* StreamObject::FindProperty(const QString& name) const
{
    for (const auto& p : Properties) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

} // namespace vn
