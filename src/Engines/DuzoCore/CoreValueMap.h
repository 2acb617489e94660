#pragma once

#include "Engines/DuzoCore/CoreMessage.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

namespace vn::duzo {

// A value kept in 16 bytes: its type, locked word and one 8-byte payload holding the whole
// number or the float. A text, a value that carries both a whole number and a float, one with
// reserved words set or a type beyond 14 bits goes to a shared block of its own, whose pointer
// then takes the payload's place; numbers, Booleans, Nothing and Undefined need none. Four bytes
// are left for the owner: a map below keeps its key there, so that an entry takes no more room
// than its value.
class CompactValue
{
public:
    CompactValue() : m_payload(0) {}
    explicit CompactValue(const CoreValue& value) : m_payload(0) { Keep(value); }
    CompactValue(const CompactValue& other) : m_type(other.m_type), m_locked(other.m_locked), m_key(other.m_key)
    {
        m_payload = other.m_payload;
        if (Spilled())
            m_spill->ref.ref();
    }
    CompactValue(CompactValue&& other) noexcept : m_type(other.m_type), m_locked(other.m_locked), m_key(other.m_key)
    {
        m_payload = other.m_payload;
        other.m_type = vtNothing;
        other.m_payload = 0;
    }
    CompactValue& operator=(CompactValue&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_type = std::exchange(other.m_type, quint16(vtNothing));
            m_locked = other.m_locked;
            m_key = other.m_key;
            m_payload = std::exchange(other.m_payload, 0);
        }
        return *this;
    }
    CompactValue& operator=(const CompactValue& other)
    {
        if (this != &other) {
            if (other.Spilled())
                other.m_spill->ref.ref();
            Release();
            m_type = other.m_type;
            m_locked = other.m_locked;
            m_key = other.m_key;
            m_payload = other.m_payload;
        }
        return *this;
    }
    ~CompactValue()
    {
        if (Spilled())
            Release();
    }

    void Keep(const CoreValue& value)
    {
        Release();
        const quint64 floatBits = std::bit_cast<quint64>(value.Number);
        m_type = quint16(value.Type);
        m_locked = value.Locked;
        if (!value.Text.isNull() || (value.Integer != 0 && floatBits != 0) || value.Reserved1 != 0
            || value.Reserved2 != 0 || quint32(value.Type) > kTypeMask) {
            Spill* spill = new Spill;
            spill->Type = value.Type;
            spill->Integer = value.Integer;
            spill->Number = value.Number;
            spill->Text = value.Text;
            spill->Reserved1 = value.Reserved1;
            spill->Reserved2 = value.Reserved2;
            spill->ref.ref();
            m_spill = spill;
            m_type = kSpilled;
        } else if (floatBits != 0) {
            m_payload = floatBits;
            m_type |= kFloatPayload;
        } else {
            m_payload = quint64(value.Integer);
        }
    }
    // A whole number, as Keep(CoreValue::MakeInteger(value)) with the locked word given.
    void KeepInteger(qint64 value, qint16 locked)
    {
        if (Spilled())
            Release();
        m_type = vtInteger;
        m_locked = locked;
        m_payload = quint64(value);
    }

    CoreValue Value() const
    {
        CoreValue value;
        value.Type = m_type & kTypeMask;
        value.Locked = m_locked;
        if (Spilled()) {
            value.Type = m_spill->Type;
            value.Reserved1 = m_spill->Reserved1;
            value.Reserved2 = m_spill->Reserved2;
            value.Integer = m_spill->Integer;
            value.Number = m_spill->Number;
            value.Text = m_spill->Text;
        } else if (m_type & kFloatPayload) {
            value.Number = std::bit_cast<double>(m_payload);
        } else {
            value.Integer = qint64(m_payload);
        }
        return value;
    }

    // Without going through a CoreValue: the type, and the whole number or float of a value that
    // keeps no text (zero for the other one).
    int Type() const { return Spilled() ? m_spill->Type : m_type & kTypeMask; }
    qint16 Locked() const { return m_locked; }
    bool KeepsText() const { return Spilled() && !m_spill->Text.isNull(); }
    // Only the type and one number: what KeepInteger and most numbers leave.
    bool IsPlainInteger() const { return m_type == vtInteger; }
    qint64 Whole() const
    {
        return Spilled() ? m_spill->Integer : (m_type & kFloatPayload) ? 0 : qint64(m_payload);
    }
    double Float() const
    {
        return Spilled() ? m_spill->Number : (m_type & kFloatPayload) ? std::bit_cast<double>(m_payload) : 0.0;
    }

    // The owner's four bytes (see above).
    int Key() const { return m_key; }
    void SetKey(int key) { m_key = key; }

private:
    struct Spill : QSharedData
    {
        int Type = vtNothing;
        qint64 Integer = 0;
        double Number = 0;
        QString Text;
        qint16 Reserved1 = 0;
        qint16 Reserved2 = 0;
    };
    // Value types stay far below these bits.
    static constexpr quint16 kFloatPayload = 0x8000;
    static constexpr quint16 kSpilled = 0x4000;
    static constexpr quint16 kTypeMask = 0x3fff;

    quint16 m_type = vtNothing;
    qint16 m_locked = 0;
    int m_key = 0;
    union {
        quint64 m_payload;
        Spill* m_spill;
    };

    bool Spilled() const { return (m_type & kSpilled) != 0; }
    void Release()
    {
        if (Spilled() && !m_spill->ref.deref())
            delete m_spill;
        m_type = vtNothing;
        m_payload = 0;
    }
};

// One value of a map below: the value, its node number in the value's spare bytes. The array
// moves entries by copying their bytes when it grows or opens a gap.
struct CoreValueMapEntry
{
    CompactValue Kept;

    CoreValueMapEntry(int number, const CoreValue& value) : Kept(value) { Kept.SetKey(number); }
    int Number() const { return Kept.Key(); }
    CoreValue Value() const { return Kept.Value(); }
    void Keep(const CoreValue& value) { Kept.Keep(value); } // the key stays
};

} // namespace vn::duzo

static_assert(sizeof(vn::duzo::CoreValueMapEntry) == 16, "a stored value takes 16 bytes");

Q_DECLARE_TYPEINFO(vn::duzo::CompactValue, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vn::duzo::CoreValueMapEntry, Q_RELOCATABLE_TYPE);

namespace vn::duzo {

// The stored values of an instance or of one endless row, by node number: one array sorted by
// number. A row holds a value or two, so a hash table's buckets would cost many times the values
// themselves; an instance's values are mostly written in schema order and so appended. The array
// is shared on copy (undo levels copy whole roots) and copied only when one side changes.
class CoreValueMap
{
public:
    std::optional<CoreValue> get(int number) const
    {
        const Entry* at = LowerBound(number);
        if (at == End() || at->Number() != number)
            return std::nullopt;
        return at->Value();
    }
    // The value kept for the number; null when it was never written.
    const CompactValue* find(int number) const
    {
        const Entry* at = LowerBound(number);
        return at != End() && at->Number() == number ? &at->Kept : nullptr;
    }
    CoreValue value(int number, const CoreValue& fallback) const
    {
        const Entry* at = LowerBound(number);
        return at != End() && at->Number() == number ? at->Value() : fallback;
    }
    // The value kept for the number and where it stands; null and -1 when it was never written.
    const CompactValue* find(int number, qsizetype* index) const
    {
        const Entry* at = LowerBound(number);
        const bool found = at != End() && at->Number() == number;
        *index = found ? at - m_entries.constData() : -1;
        return found ? &at->Kept : nullptr;
    }
    // Where the number's value stands; -1 when it was never written.
    qsizetype indexOf(int number) const
    {
        const Entry* at = LowerBound(number);
        return at != End() && at->Number() == number ? at - m_entries.constData() : -1;
    }
    CoreValue valueAt(qsizetype index) const { return m_entries.at(index).Value(); }
    // As find, `slot` being where the number stood when it was looked up before: that place is
    // tried first, and the slot follows the value when it has moved. Values are only ever added
    // to a map, and a form's values mostly all at once, so the slot mostly stays right.
    // The hit is inlined where it is asked for; the search is not.
    Q_ALWAYS_INLINE const CompactValue* findFrom(int number, int& slot) const
    {
        if (slot >= 0 && slot < m_entries.size()) {
            const Entry& guess = m_entries.constData()[slot];
            if (guess.Number() == number)
                return &guess.Kept;
        }
        return findKeepingSlot(number, slot);
    }
    Q_NEVER_INLINE const CompactValue* findKeepingSlot(int number, int& slot) const
    {
        // Mostly one value was added before it (the first entry of a form's head field), which
        // moved it one place up.
        if (slot >= 0 && slot + 1 < m_entries.size() && m_entries.constData()[slot + 1].Number() == number) {
            ++slot;
            return &m_entries.constData()[slot].Kept;
        }
        const Entry* at = LowerBound(number);
        if (at == End() || at->Number() != number)
            return nullptr;
        slot = int(at - m_entries.constData());
        return &at->Kept;
    }
    // A whole number, unlocked, in place of the value at `index` (as find gave it).
    void keepIntegerAt(qsizetype index, qint64 value) { m_entries[index].Kept.KeepInteger(value, 0); }
    // Inserts or replaces the value of the number; `hint` is where it stood when it was read, if
    // the map has not changed since. Returns where the value now stands.
    qsizetype insert(int number, const CoreValue& value, qsizetype hint = -1)
    {
        if (hint >= 0 && hint < m_entries.size() && m_entries.at(hint).Number() == number) {
            m_entries[hint].Keep(value);
            return hint;
        }
        const qsizetype at = LowerBound(number) - m_entries.constData();
        if (at < m_entries.size() && m_entries[at].Number() == number) {
            m_entries[at].Keep(value);
            return at;
        }
        // Room for exactly one value at first: an endless row mostly keeps one or two, and the
        // list's growth would round its first block up to three.
        if (m_entries.capacity() == 0)
            m_entries.reserve(1);
        m_entries.insert(at, Entry(number, value));
        return at;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    using Entry = CoreValueMapEntry;

    QList<Entry> m_entries;

    const Entry* End() const { return m_entries.constData() + m_entries.size(); }
    // The first entry not below the number. Node numbers of a form are spread about evenly, so
    // one probe where the number would stand in an even spread mostly finds it or lands near it;
    // the search then steps away from the probe in growing strides before it narrows.
    const Entry* LowerBound(int number) const
    {
        const Entry* begin = m_entries.constData();
        const Entry* end = End();
        const qsizetype count = m_entries.size();
        if (count == 0 || number <= begin->Number())
            return begin;
        const int last = end[-1].Number();
        if (number > last)
            return end;
        // Rounded to the nearest entry: a number or two outside the even spread (a block's total
        // after its fields) would otherwise move every truncated guess one short.
        const qint64 span = last - begin->Number();
        const qsizetype guess = qsizetype((qint64(number - begin->Number()) * (count - 1) + span / 2) / span);
        const Entry* probe = begin + guess;
        if (probe->Number() == number)
            return probe;
        return NearProbe(begin, end, probe, number);
    }
    // The search after a probe that missed, kept out of line so that the hits above stay small
    // where they are inlined.
    Q_NEVER_INLINE static const Entry* NearProbe(const Entry* begin, const Entry* end, const Entry* probe, int number)
    {
        qsizetype stride = 1;
        if (probe->Number() < number) {
            // Below: [probe + 1, end) holds the answer; widen until an entry is not below.
            begin = probe + 1;
            while (end - begin > stride && begin[stride - 1].Number() < number) {
                begin += stride;
                stride *= 2;
            }
            end = std::min(end, begin + stride);
        } else {
            // Above: [begin, probe] holds the answer; widen downwards until an entry is below.
            end = probe;
            while (end - begin > stride && end[-stride].Number() >= number) {
                end -= stride;
                stride *= 2;
            }
            begin = std::max(begin, end - stride);
        }
        return std::lower_bound(begin, end, number, [](const Entry& e, int n) { return e.Number() < n; });
    }
};

} // namespace vn::duzo
