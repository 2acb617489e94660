/*
 * Keeps an ordered list of object pointers in a vector, with a logical capacity of its own beside
 * the vector's storage. Add goes through InsertAt, which calls Grow when the count reaches that
 * capacity, and Grow raises it by Delta through SetCapacity. Delete only drops an entry, while
 * AtFree, RemoveAndFree and FreeAll also hand the item to FreeItem when OwnsItems is set. Compare
 * must be set before a list of two or more items is sorted.
 */
#include "framework/ListCollection.h"

#include "System/Base/PointerQuickSort.h"

#include <algorithm>

TListCollection::TListCollection(int capacity, int delta) : Delta(delta)
{
    SetCapacity(capacity);
}

TListCollection::~TListCollection()
{
    // A virtual call made here no longer reaches a subclass, so a class that overrides FreeItem
    // has to call FreeAll in its own destructor.
    FreeAll();
}

void TListCollection::SetCapacity(int capacity)
{
    // The count is at least 0, so this also refuses a negative capacity, even from the
    // constructor.
    if (capacity < Count())
        throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(capacity));
    m_capacity = capacity;
    // The storage grows geometrically whatever the step of the capacity: a list grown by ten at a
    // time would otherwise move all its items at every step (a list field's row 65,535 read from
    // a file made 6,500 moves of up to 65,535 rows).
    if (size_t(capacity) > m_items.capacity())
        m_items.reserve(std::max(size_t(capacity), m_items.capacity() * 2));
}

TObject* TListCollection::At(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)];
}

int TListCollection::IndexOf(const TObject* item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TListCollection::Grow()
{
    if (Delta <= 0)
        throw EListOverflow(QStringLiteral("Listcollection overflow"));
    SetCapacity(m_capacity + Delta);
}

int TListCollection::Add(TObject* item)
{
    InsertAt(Count(), item);
    return Count() - 1;
}

void TListCollection::InsertAt(int index, TObject* item)
{
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // Growing comes before the insertion, so a list that may not grow throws with its items
    // unchanged.
    if (Count() == m_capacity)
        Grow();
    m_items.insert(m_items.begin() + index, item);
}

void TListCollection::Delete(int index)
{
    // Called for its range check alone: erase does not check the position.
    At(index);
    m_items.erase(m_items.begin() + index);
}

void TListCollection::FreeAll()
{
    if (OwnsItems) {
        for (size_t i = 0; i < m_items.size(); ++i)
            FreeItem(m_items[i]);
    }
    m_items.clear();
}

void TListCollection::AtFree(int index)
{
    TObject* item = At(index);
    // The entry goes first, so the item's destructor no longer finds itself in the list.
    m_items.erase(m_items.begin() + index);
    if (OwnsItems)
        FreeItem(item);
}

int TListCollection::RemoveAndFree(TObject* item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        AtFree(index);
    return index;
}

void TListCollection::ForEach(const std::function<void(TObject*)>& action) const
{
    for (int i = 0; i < Count(); ++i)
        action(m_items[size_t(i)]);
}

TObject* TListCollection::FirstThat(const std::function<bool(TObject*)>& test) const
{
    // The loop holds iterators into the vector, so the test must not add or remove items.
    for (TObject* item : m_items) {
        if (test(item))
            return item;
    }
    return nullptr;
}

TObject* TListCollection::LastThat(const std::function<bool(TObject*)>& test) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (test(m_items[size_t(i)]))
            return m_items[size_t(i)];
    }
    return nullptr;
}

void TListCollection::FreeItem(TObject* item)
{
    delete item;
}

int TListCollection::CompareItems(TObject* a, TObject* b) const
{
    if (!Compare)
        throw EListError(QStringLiteral("TListCollection: no compare function"));
    return Compare(a, b);
}

void TListCollection::Sort()
{
    // Both bounds are inclusive. With fewer than two items Compare is not consulted, so a missing
    // one raises nothing.
    if (Count() > 1)
        vn::PointerQuickSort(m_items, 0, Count() - 1,
                             [this](TObject* a, TObject* b) { return CompareItems(a, b); });
}
