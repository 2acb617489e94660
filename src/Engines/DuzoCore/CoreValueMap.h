#pragma once

#include "Engines/DuzoCore/CoreMessage.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <algorithm>
#include <bit>
#include <optional>

namespace vn::duzo {

// A value kept in 24 bytes: its type and words, and one 8-byte payload holding the whole number
// or the float. A text, or a value that carries both a whole number and a float, goes to a shared
// block of its own; numbers, Booleans, Nothing and Undefined need none.
class CompactValue
{
public:
    CompactValue() = default;
    explicit CompactValue(const CoreValue& value) { Keep(value); }

    void Keep(const CoreValue& value)
    {
        const quint64 floatBits = std::bit_cast<quint64>(value.Number);
        m_type = quint16(value.Type);
        m_locked = value.Locked;
        m_reserved1 = value.Reserved1;
        m_reserved2 = value.Reserved2;
        m_spilled.reset();
        m_payload = 0;
        if (!value.Text.isNull() || (value.Integer != 0 && floatBits != 0)) {
            Spill* spill = new Spill;
            spill->Integer = value.Integer;
            spill->Number = value.Number;
            spill->Text = value.Text;
            m_spilled.reset(spill);
        } else if (floatBits != 0) {
            m_payload = floatBits;
            m_type |= kFloatPayload;
        } else {
            m_payload = quint64(value.Integer);
        }
    }

    CoreValue Value() const
    {
        CoreValue value;
        value.Type = m_type & ~kFloatPayload;
        value.Locked = m_locked;
        value.Reserved1 = m_reserved1;
        value.Reserved2 = m_reserved2;
        if (m_spilled) {
            value.Integer = m_spilled->Integer;
            value.Number = m_spilled->Number;
            value.Text = m_spilled->Text;
        } else if (m_type & kFloatPayload) {
            value.Number = std::bit_cast<double>(m_payload);
        } else {
            value.Integer = qint64(m_payload);
        }
        return value;
    }

    // Without going through a CoreValue: the type, and the whole number or float of a value that
    // keeps no text (zero for the other one).
    int Type() const { return m_type & ~kFloatPayload; }
    bool KeepsText() const { return m_spilled && !m_spilled->Text.isNull(); }
    qint64 Whole() const
    {
        return m_spilled ? m_spilled->Integer : (m_type & kFloatPayload) ? 0 : qint64(m_payload);
    }
    double Float() const
    {
        return m_spilled ? m_spilled->Number : (m_type & kFloatPayload) ? std::bit_cast<double>(m_payload) : 0.0;
    }

private:
    struct Spill : QSharedData
    {
        qint64 Integer = 0;
        double Number = 0;
        QString Text;
    };
    // Value types stay far below this bit.
    static constexpr quint16 kFloatPayload = 0x8000;

    quint16 m_type = vtNothing;
    qint16 m_locked = 0;
    qint16 m_reserved1 = 0;
    qint16 m_reserved2 = 0;
    quint64 m_payload = 0;
    QExplicitlySharedDataPointer<Spill> m_spilled;
};

// One value of a map below, by node number. Both members are plain words or a pointer, so the
// array moves entries by copying their bytes when it grows or opens a gap.
struct CoreValueMapEntry
{
    int Number = 0;
    CompactValue Kept;

    CoreValue Value() const { return Kept.Value(); }
    void Keep(const CoreValue& value) { Kept.Keep(value); }
};

} // namespace vn::duzo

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
        if (at == End() || at->Number != number)
            return std::nullopt;
        return at->Value();
    }
    // The value kept for the number; null when it was never written.
    const CompactValue* find(int number) const
    {
        const Entry* at = LowerBound(number);
        return at != End() && at->Number == number ? &at->Kept : nullptr;
    }
    CoreValue value(int number, const CoreValue& fallback) const
    {
        const Entry* at = LowerBound(number);
        return at != End() && at->Number == number ? at->Value() : fallback;
    }
    // Where the number's value stands; -1 when it was never written.
    qsizetype indexOf(int number) const
    {
        const Entry* at = LowerBound(number);
        return at != End() && at->Number == number ? at - m_entries.constData() : -1;
    }
    CoreValue valueAt(qsizetype index) const { return m_entries.at(index).Value(); }
    // Inserts or replaces the value of the number; `hint` is where it stood when it was read, if
    // the map has not changed since.
    void insert(int number, const CoreValue& value, qsizetype hint = -1)
    {
        if (hint >= 0 && hint < m_entries.size() && m_entries.at(hint).Number == number) {
            m_entries[hint].Keep(value);
            return;
        }
        const qsizetype at = LowerBound(number) - m_entries.constData();
        if (at < m_entries.size() && m_entries[at].Number == number)
            m_entries[at].Keep(value);
        else
            m_entries.insert(at, Entry{number, CompactValue(value)});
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
        if (count == 0 || number <= begin->Number)
            return begin;
        const int last = end[-1].Number;
        if (number > last)
            return end;
        const qsizetype guess = qsizetype(qint64(number - begin->Number) * (count - 1) / (last - begin->Number));
        const Entry* probe = begin + guess;
        if (probe->Number == number)
            return probe;
        return NearProbe(begin, end, probe, number);
    }
    // The search after a probe that missed, kept out of line so that the hits above stay small
    // where they are inlined.
    Q_NEVER_INLINE static const Entry* NearProbe(const Entry* begin, const Entry* end, const Entry* probe, int number)
    {
        qsizetype stride = 1;
        if (probe->Number < number) {
            // Below: [probe + 1, end) holds the answer; widen until an entry is not below.
            begin = probe + 1;
            while (end - begin > stride && begin[stride - 1].Number < number) {
                begin += stride;
                stride *= 2;
            }
            end = std::min(end, begin + stride);
        } else {
            // Above: [begin, probe] holds the answer; widen downwards until an entry is below.
            end = probe;
            while (end - begin > stride && end[-stride].Number >= number) {
                end -= stride;
                stride *= 2;
            }
            begin = std::max(begin, end - stride);
        }
        return std::lower_bound(begin, end, number, [](const Entry& e, int n) { return e.Number < n; });
    }
};

} // namespace vn::duzo
