#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

// Message types of SOAP services, described by tables instead of one class per type: a type lists
// its members in wire order with their markings, and a `TRemotable` holds one value and one
// presence flag per member. A message object owns everything below it, so destroying a response
// tree frees each nested object, item and date exactly once.

// A value that cannot be converted to or from its member's type.
VN_DECLARE_EXCEPTION(ESoapConversionError, Exception);

enum class TSoapKind { None, Text, Integer, Cardinal, Boolean, Float, Enum, Date, DateTime, Bytes, Object, Collection };

// How a member travels: required and nillable members are always written, optional ones only
// when the program assigned them.
enum class TSoapMarking { Required, Nillable, Optional, OptionalNillable };

struct TSoapType;

struct TSoapMember
{
    QString name;     // the program's name
    QString wireName; // the element's name on the wire
    TSoapKind kind = TSoapKind::Text;
    TSoapMarking marking = TSoapMarking::Required;
    QString typeName; // enumeration, object, collection or named text type
    const TSoapType* type = nullptr;

    bool IsOptional() const { return marking == TSoapMarking::Optional || marking == TSoapMarking::OptionalNillable; }
    bool IsNillable() const { return marking == TSoapMarking::Nillable || marking == TSoapMarking::OptionalNillable; }
};

// A registered type: an object (members), a collection (items of one kind), an enumeration
// (values stored as ordinals in listed order) or a named text type ("guid").
struct TSoapType
{
    QString name;
    QString wireName;
    QString ns;
    TSoapKind kind = TSoapKind::Object;
    std::vector<TSoapMember> members;
    QStringList valueNames;     // enumeration: the program's names, in ordinal order
    QStringList valueWireNames; // enumeration: on the wire
    TSoapKind itemKind = TSoapKind::None;
    QString itemTypeName;
    const TSoapType* itemType = nullptr;
    // Collection: items are named after this (the item type's wire name, or "int", "string").
    QString itemWireName;

    int MemberIndex(const QString& name) const;
    int MemberIndexOfWire(const QString& wireName) const;
    // -1 when the wire name is no value of the enumeration.
    int OrdinalOfWire(const QString& wireName) const;
};

class TRemotable;

struct TSoapValue
{
    TSoapKind kind = TSoapKind::None;
    bool nil = false;
    QString text;
    qint64 number = 0; // Integer, Cardinal, Boolean (0 or 1), enumeration ordinal
    double real = 0;   // Float
    QDateTime date;    // Date (its day only) and DateTime
    QByteArray bytes;
    std::unique_ptr<TRemotable> object;
    // A request object lent for one call: it stays the caller's.
    const TRemotable* lent = nullptr;
    std::vector<TSoapValue> items;

    const TRemotable* ObjectOrLent() const { return object ? object.get() : lent; }

    static TSoapValue OfText(const QString& text);
    static TSoapValue OfInteger(qint64 number);
    static TSoapValue OfCardinal(quint32 number);
    static TSoapValue OfBoolean(bool flag);
    static TSoapValue OfFloat(float number);
    static TSoapValue OfDate(const QDate& day);
    static TSoapValue OfOrdinal(int ordinal);
    static TSoapValue OfDateTime(const QDateTime& date);
    static TSoapValue OfBytes(const QByteArray& bytes);
    static TSoapValue OfObject(std::unique_ptr<TRemotable> object);
    static TSoapValue OfLent(const TRemotable& object);
    static TSoapValue OfItems(std::vector<TSoapValue> items);
    static TSoapValue Nil(TSoapKind kind);
};

// One message object of a registered object type.
class TRemotable
{
public:
    explicit TRemotable(const TSoapType& type);
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    const TSoapType& Type() const { return *m_type; }

    // Stores the value and sets the member's presence flag; nothing clears it.
    void Set(const QString& member, TSoapValue value);
    void SetText(const QString& member, const QString& text) { Set(member, TSoapValue::OfText(text)); }
    void SetInteger(const QString& member, qint64 number) { Set(member, TSoapValue::OfInteger(number)); }
    void SetBoolean(const QString& member, bool flag) { Set(member, TSoapValue::OfBoolean(flag)); }

    bool IsPresent(const QString& member) const;
    const TSoapValue& Get(const QString& member) const;
    QString Text(const QString& member) const { return Get(member).text; }
    qint64 Integer(const QString& member) const { return Get(member).number; }
    bool Boolean(const QString& member) const { return Get(member).number != 0; }
    int Ordinal(const QString& member) const { return int(Get(member).number); }
    QDateTime DateTime(const QString& member) const { return Get(member).date; }
    QByteArray Bytes(const QString& member) const { return Get(member).bytes; }
    const TRemotable* Object(const QString& member) const { return Get(member).object.get(); }
    const std::vector<TSoapValue>& Items(const QString& member) const { return Get(member).items; }

    // An object read from an answer holds what the service sent and nothing more: written again,
    // its absent members stay absent, however they are marked, so a round trip changes nothing.
    // An object the program builds has its unassigned required members written empty.
    bool FromAnswer() const { return m_fromAnswer; }
    void SetFromAnswer() { m_fromAnswer = true; }

    // By position, for the reader and writer.
    const TSoapValue& ValueAt(int index) const { return m_values[size_t(index)]; }
    bool PresentAt(int index) const { return m_present[size_t(index)]; }
    void SetAt(int index, TSoapValue value);

private:
    int IndexOf(const QString& member) const;

    const TSoapType* m_type;
    std::vector<TSoapValue> m_values;
    std::vector<bool> m_present;
    bool m_fromAnswer = false;
};

// The types one service's contract registers, found by the program's name. Member and item
// types are named and resolved by `Link` once every type is in, so types may refer to each other
// in any order (a receipt's sub-receipts are receipts).
class TSoapTypeLibrary
{
public:
    TSoapType& AddObject(const QString& name, const QString& ns, std::vector<TSoapMember> members,
                         const QString& wireName = QString());
    TSoapType& AddCollection(const QString& name, const QString& ns, TSoapKind itemKind,
                             const QString& itemTypeName, const QString& itemWireName = QString());
    TSoapType& AddEnum(const QString& name, const QString& ns, const QStringList& wireNames,
                       const QStringList& programNames = QStringList());
    TSoapType& AddText(const QString& name, const QString& ns);
    // Resolves every type name; raises EArgumentError for a name no type has.
    void Link();

    const TSoapType* Find(const QString& name) const;
    const TSoapType& Get(const QString& name) const;
    // The first object type registered under the namespace and wire name (faults' details).
    const TSoapType* FindByWire(const QString& ns, const QString& wireName) const;
    std::unique_ptr<TRemotable> New(const QString& name) const;

private:
    std::deque<TSoapType> m_types;
};

// Members in table form: Member("ReceiptId", TSoapKind::Integer, TSoapMarking::Optional).
TSoapMember SoapMember(const QString& name, TSoapKind kind, TSoapMarking marking, const QString& typeName = QString(),
                       const QString& wireName = QString());

// xsd:dateTime: written as local time with its offset ("2021-03-05T14:07:00+01:00"); read in any
// lexical form (offset, "Z", fractions, none) and turned into local time. Raises
// ESoapConversionError for a text that is no date and time.
QString SoapDateTimeText(const QDateTime& date);
QDateTime SoapDateTimeOfText(const QString& text);
