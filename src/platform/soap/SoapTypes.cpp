/*
 * Builds and reads the table-described messages: the value factories tag a payload with its kind,
 * a message object keeps its values in step with its type's member table, and the library owns the
 * types that both refer to. Types are registered first and linked once all are in; only then do
 * member and item pointers lead anywhere. Objects and links hold plain pointers into the library,
 * so it must outlive every object made from it. The two functions at the end convert between dates
 * and their wire text.
 */
#include "platform/soap/SoapTypes.h"

#include <QTimeZone>

// Exact, case-sensitive search in table order, so the first of two equal names wins. The result is
// also the position of the member's value in a TRemotable; -1 means no such member.
int TSoapType::MemberIndex(const QString& memberName) const
{
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == memberName)
            return int(i);
    return -1;
}

int TSoapType::MemberIndexOfWire(const QString& wire) const
{
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].wireName == wire)
            return int(i);
    return -1;
}

// The position in the wire list is itself the ordinal, so reordering that list changes what stored
// numbers mean.
int TSoapType::OrdinalOfWire(const QString& wire) const
{
    return int(valueWireNames.indexOf(wire));
}

TSoapValue TSoapValue::OfText(const QString& text)
{
    TSoapValue value;
    value.kind = TSoapKind::Text;
    value.text = text;
    return value;
}

TSoapValue TSoapValue::OfInteger(qint64 number)
{
    TSoapValue value;
    value.kind = TSoapKind::Integer;
    value.number = number;
    return value;
}

// Widened to 64 bits so that values above 2147483647 stay positive in the shared number field.
TSoapValue TSoapValue::OfCardinal(quint32 number)
{
    TSoapValue value;
    value.kind = TSoapKind::Cardinal;
    value.number = qint64(number);
    return value;
}

TSoapValue TSoapValue::OfBoolean(bool flag)
{
    TSoapValue value;
    value.kind = TSoapKind::Boolean;
    value.number = flag ? 1 : 0;
    return value;
}

TSoapValue TSoapValue::OfFloat(float number)
{
    TSoapValue value;
    value.kind = TSoapKind::Float;
    value.real = number;
    return value;
}

TSoapValue TSoapValue::OfDate(const QDate& day)
{
    TSoapValue value;
    value.kind = TSoapKind::Date;
    // Local start of day, which is not 00:00 where a clock change skips midnight; only the day
    // part carries meaning.
    value.date = day.startOfDay();
    return value;
}

TSoapValue TSoapValue::OfOrdinal(int ordinal)
{
    TSoapValue value;
    value.kind = TSoapKind::Enum;
    value.number = ordinal;
    return value;
}

TSoapValue TSoapValue::OfDateTime(const QDateTime& date)
{
    TSoapValue value;
    value.kind = TSoapKind::DateTime;
    value.date = date;
    return value;
}

TSoapValue TSoapValue::OfBytes(const QByteArray& bytes)
{
    TSoapValue value;
    value.kind = TSoapKind::Bytes;
    value.bytes = bytes;
    return value;
}

TSoapValue TSoapValue::OfObject(std::unique_ptr<TRemotable> object)
{
    TSoapValue value;
    value.kind = TSoapKind::Object;
    // Must be read before the move below, which empties the pointer and would make every object
    // nil.
    value.nil = !object;
    value.object = std::move(object);
    return value;
}

// Only the address is kept, so the object must outlive the value. ObjectOrLent sees it, while
// TRemotable::Object returns owned objects only.
TSoapValue TSoapValue::OfLent(const TRemotable& object)
{
    TSoapValue value;
    value.kind = TSoapKind::Object;
    value.lent = &object;
    return value;
}

// An empty list gives a collection without items, which is distinct from Nil(Collection).
TSoapValue TSoapValue::OfItems(std::vector<TSoapValue> items)
{
    TSoapValue value;
    value.kind = TSoapKind::Collection;
    value.items = std::move(items);
    return value;
}

TSoapValue TSoapValue::Nil(TSoapKind kind)
{
    TSoapValue value;
    value.kind = kind;
    value.nil = true;
    return value;
}

TRemotable::TRemotable(const TSoapType& type)
    : m_type(&type)
    , m_values(type.members.size())
    , m_present(type.members.size(), false)
{
    // Gives unassigned members their declared kind, so reading one yields an empty value of the
    // right kind instead of None.
    for (size_t i = 0; i < type.members.size(); ++i)
        m_values[i].kind = type.members[i].kind;
}

int TRemotable::IndexOf(const QString& member) const
{
    const int index = m_type->MemberIndex(member);
    // Stops -1 here, because callers cast the index to size_t and use it unchecked.
    if (index < 0)
        throw EArgumentError(QStringLiteral("TRemotable: %1 has no member %2").arg(m_type->name, member));
    return index;
}

void TRemotable::Set(const QString& member, TSoapValue value)
{
    SetAt(IndexOf(member), std::move(value));
}

void TRemotable::SetAt(int index, TSoapValue value)
{
    // The member's declared kind replaces the value's own, but the payload is not converted:
    // SetInteger on a Cardinal member works because both kinds use the number field.
    value.kind = m_type->members[size_t(index)].kind;
    m_values[size_t(index)] = std::move(value);
    m_present[size_t(index)] = true;
}

bool TRemotable::IsPresent(const QString& member) const
{
    return m_present[size_t(IndexOf(member))];
}

// An unassigned member answers its default value, so a 0 or empty text needs IsPresent to tell it
// from an assigned one. A later Set on the member overwrites what the reference shows.
const TSoapValue& TRemotable::Get(const QString& member) const
{
    return m_values[size_t(IndexOf(member))];
}

TSoapMember SoapMember(const QString& name, TSoapKind kind, TSoapMarking marking, const QString& typeName,
                       const QString& wireName)
{
    TSoapMember member;
    member.name = name;
    member.wireName = wireName.isEmpty() ? name : wireName;
    member.kind = kind;
    member.marking = marking;
    member.typeName = typeName;
    return member;
}

TSoapType& TSoapTypeLibrary::AddObject(const QString& name, const QString& ns, std::vector<TSoapMember> members,
                                       const QString& wireName)
{
    // Appending to a deque leaves existing elements in place, so references returned earlier stay
    // valid as more types are added.
    TSoapType& type = m_types.emplace_back();
    type.name = name;
    type.wireName = wireName.isEmpty() ? name : wireName;
    type.ns = ns;
    type.kind = TSoapKind::Object;
    type.members = std::move(members);
    return type;
}

TSoapType& TSoapTypeLibrary::AddCollection(const QString& name, const QString& ns, TSoapKind itemKind,
                                           const QString& itemTypeName, const QString& itemWireName)
{
    TSoapType& type = m_types.emplace_back();
    type.name = name;
    type.wireName = name;
    type.ns = ns;
    type.kind = TSoapKind::Collection;
    type.itemKind = itemKind;
    type.itemTypeName = itemTypeName;
    type.itemWireName = itemWireName;
    return type;
}

TSoapType& TSoapTypeLibrary::AddEnum(const QString& name, const QString& ns, const QStringList& wireNames,
                                     const QStringList& programNames)
{
    TSoapType& type = m_types.emplace_back();
    type.name = name;
    type.wireName = name;
    type.ns = ns;
    type.kind = TSoapKind::Enum;
    type.valueWireNames = wireNames;
    // Both lists are indexed by the same ordinal, so program names, when given, must match the
    // wire names in number and order.
    type.valueNames = programNames.isEmpty() ? wireNames : programNames;
    return type;
}

TSoapType& TSoapTypeLibrary::AddText(const QString& name, const QString& ns)
{
    TSoapType& type = m_types.emplace_back();
    type.name = name;
    type.wireName = name;
    type.ns = ns;
    type.kind = TSoapKind::Text;
    return type;
}

void TSoapTypeLibrary::Link()
{
    for (TSoapType& type : m_types) {
        for (TSoapMember& member : type.members)
            if (!member.typeName.isEmpty())
                member.type = &Get(member.typeName);
        if (!type.itemTypeName.isEmpty()) {
            type.itemType = &Get(type.itemTypeName);
            // An explicit item name wins; otherwise items take the wire name of their type, which
            // is known only now that the type is resolved.
            if (type.itemWireName.isEmpty())
                type.itemWireName = type.itemType->wireName;
        }
    }
}

const TSoapType* TSoapTypeLibrary::Find(const QString& name) const
{
    for (const TSoapType& type : m_types)
        if (type.name == name)
            return &type;
    return nullptr;
}

const TSoapType& TSoapTypeLibrary::Get(const QString& name) const
{
    const TSoapType* type = Find(name);
    if (!type)
        throw EArgumentError(QStringLiteral("TSoapTypeLibrary: no type %1").arg(name));
    return *type;
}

const TSoapType* TSoapTypeLibrary::FindByWire(const QString& ns, const QString& wireName) const
{
    // Limited to object types, so an enumeration or collection sharing the name and namespace is
    // passed over.
    for (const TSoapType& type : m_types)
        if (type.kind == TSoapKind::Object && type.ns == ns && type.wireName == wireName)
            return &type;
    return nullptr;
}

std::unique_ptr<TRemotable> TSoapTypeLibrary::New(const QString& name) const
{
    return std::make_unique<TRemotable>(Get(name));
}

QString SoapDateTimeText(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const int offset = local.offsetFromUtc();
    // Splitting the absolute value keeps the sign out of both fields: -12600 seconds gives 210
    // minutes, written as "-03:30". Fractions of a second are not written.
    const int minutes = qAbs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("%1%2:%3")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QDateTime SoapDateTimeOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDateTime date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!date.isValid())
        throw ESoapConversionError(QStringLiteral("\"%1\" is not a valid date and time").arg(text));
    // A text with "Z" or an offset is shifted: "2021-03-05T13:07:00Z" becomes 14:07 in a zone at
    // +01:00. One without either is already taken as local time and stays unchanged.
    return date.toLocalTime();
}
