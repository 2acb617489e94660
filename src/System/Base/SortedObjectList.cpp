/*
 * Holds object pointers in a vector and, while sorting is on, uses one binary search both to find
 * items and to place new ones. The duplicates rule steers that search as well as what Add does
 * with an equal item. With sorting off, Add appends without looking for duplicates and Find
 * compares pointers, so no comparison is needed until sorting is switched on again.
 */
#include "System/Base/SortedObjectList.h"

#include "System/Base/PointerQuickSort.h"

TSortedObjectList::TSortedObjectList() = default;

TSortedObjectList::TSortedObjectList(TObjectCompareEvent compare) : m_compare(std::move(compare))
{
}

TSortedObjectList::~TSortedObjectList()
{
    Clear();
}

int TSortedObjectList::Add(TObject* object)
{
    if (!m_sorted) {
        m_items.push_back(object);
        return GetCount() - 1;
    }
    int index = 0;
    if (Find(object, index)) {
        if (m_duplicates == dupIgnore)
            return index;
        if (m_duplicates == dupError)
            throw EListError(QStringLiteral("TSortedObjectList: Duplicate item (") +
                             object->ClassName() + u')');
    }
    m_items.insert(m_items.begin() + index, object);
    return index;
}

void TSortedObjectList::AddOrFree(TObject* object)
{
    const int before = GetCount();
    try {
        const int index = Add(object);
        // An ignored object is freed, unless it is the very item already in the list.
        if (GetCount() == before && m_items[size_t(index)] != object)
            delete object;
    } catch (const std::exception&) {
        delete object;
    }
}

bool TSortedObjectList::Find(TObject* object, int& index) const
{
    if (!m_sorted) {
        const auto it = std::find(m_items.begin(), m_items.end(), object);
        index = it == m_items.end() ? -1 : int(it - m_items.begin());
        return index >= 0;
    }
    bool found = false;
    int lo = 0;
    int hi = GetCount() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(m_items[size_t(mid)], object);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Raising lo above hi ends the search at this match, since any equal item will do.
                // Under dupAccept the search goes on to the left instead. With items 1, 3, 3, 3, 5
                // and key 3 the first probe hits index 2: that is the answer under the other
                // rules, while dupAccept ends at index 1.
                if (m_duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TSortedObjectList::Remove(TObject* object)
{
    int index = -1;
    // In a sorted list Find goes by Compare, so the item deleted is the equal one, which need not
    // be the same pointer as object.
    if (Find(object, index))
        Delete(index);
    return index;
}

void TSortedObjectList::Delete(int index)
{
    TObject* item = GetItem(index);
    m_items.erase(m_items.begin() + index);
    if (m_ownsObjects)
        delete item;
}

TObject* TSortedObjectList::Extract(TObject* object)
{
    const auto it = std::find(m_items.begin(), m_items.end(), object);
    if (it == m_items.end())
        return nullptr;
    m_items.erase(it);
    return object;
}

void TSortedObjectList::Clear()
{
    std::vector<TObject*> items;
    // Emptied before the objects are freed, so a destructor that looks at the list finds no
    // dangling pointers.
    items.swap(m_items);
    if (m_ownsObjects) {
        for (TObject* item : items)
            delete item;
    }
}

TObject* TSortedObjectList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)];
}

void TSortedObjectList::Assign(const TSortedObjectList& other)
{
    if (&other == this)
        return;
    Clear();
    // Only the pointers come over, in the other list's order; sorting, duplicates rule, comparison
    // and ownership stay as they were here.
    m_items = other.m_items;
}

void TSortedObjectList::SetSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    // Sorted before the flag is set: if Compare raises, the list still counts as unsorted and Find
    // does not run a binary search on unordered items.
    if (sorted)
        Sort();
    m_sorted = sorted;
}

void TSortedObjectList::Sort()
{
    if (GetCount() > 1)
        vn::PointerQuickSort(m_items, 0, GetCount() - 1,
                             [this](TObject* a, TObject* b) { return Compare(a, b); });
}

int TSortedObjectList::Compare(TObject* a, TObject* b) const
{
    if (!m_compare)
        throw EListError(QStringLiteral("TSortedObjectList.Compare: CompareEvent not assigned."));
    return m_compare(a, b);
}
