#pragma once

#include "Engines/DuzoCore/CoreMessage.h"

#include <QList>
#include <algorithm>

namespace vn::duzo {

// The stored values of an instance or of one endless row, by node number: one array sorted by
// number. A row holds a value or two, so a hash table's buckets would cost many times the values
// themselves; an instance's values are mostly written in schema order and so appended. The array
// is shared on copy (undo levels copy whole roots) and copied only when one side changes.
class CoreValueMap
{
public:
    struct Entry
    {
        int Number = 0;
        CoreValue Value;
    };

    template <class E, class V>
    class Iterator
    {
    public:
        explicit Iterator(E* entry = nullptr) : m_entry(entry) {}
        V& operator*() const { return m_entry->Value; }
        V* operator->() const { return &m_entry->Value; }
        int key() const { return m_entry->Number; }
        bool operator==(const Iterator&) const = default;

    private:
        E* m_entry;
    };
    using iterator = Iterator<Entry, CoreValue>;
    using const_iterator = Iterator<const Entry, const CoreValue>;

    const_iterator constFind(int number) const
    {
        const Entry* at = LowerBound(number);
        return const_iterator(at != End() && at->Number == number ? at : End());
    }
    const_iterator cend() const { return const_iterator(End()); }
    iterator find(int number)
    {
        const qsizetype at = IndexOf(number);
        return at < m_entries.size() && m_entries[at].Number == number ? iterator(m_entries.data() + at) : end();
    }
    iterator end() { return iterator(m_entries.data() + m_entries.size()); }
    // Inserts or replaces the value of the number.
    iterator insert(int number, const CoreValue& value)
    {
        const qsizetype at = IndexOf(number);
        if (at < m_entries.size() && m_entries[at].Number == number)
            m_entries[at].Value = value;
        else
            m_entries.insert(at, Entry{number, value});
        return iterator(m_entries.data() + at);
    }
    CoreValue value(int number, const CoreValue& fallback) const
    {
        const const_iterator it = constFind(number);
        return it == cend() ? fallback : *it;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<Entry> m_entries;

    const Entry* End() const { return m_entries.constData() + m_entries.size(); }
    const Entry* LowerBound(int number) const
    {
        const Entry* begin = m_entries.constData();
        return std::lower_bound(begin, End(), number, [](const Entry& e, int n) { return e.Number < n; });
    }
    qsizetype IndexOf(int number) const { return LowerBound(number) - m_entries.constData(); }
};

} // namespace vn::duzo
