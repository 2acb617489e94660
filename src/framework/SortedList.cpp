/*
 * Keeps a list in order by finding the place of each new item with a binary search, which also
 * reveals equal items. Insert leaves a refused item with the caller, while InsertOrFree takes it
 * over in every case. The string list builds on this with its own comparison and wraps each text
 * in an object.
 */
#include "framework/SortedList.h"

#include "System/Base/SimpleObjects.h"
#include "System/Base/SortedSearch.h"

TSortedList::TSortedList(int capacity, int delta) : TListCollection(capacity, delta)
{
}

void TSortedList::SetSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    // Sort runs before the flag changes; switching off leaves the present order as it is.
    if (sorted)
        Sort();
    m_sorted = sorted;
}

int TSortedList::Insert(TObject* item)
{
    // An unsorted list keeps this index, so it appends and does not look for duplicates.
    int index = Count();
    if (m_sorted && Search(item, index)) {
        if (Duplicates == 0)
            return -1;
        if (Duplicates == 2)
            throw EDuplicateItem(QStringLiteral("Duplicate item"));
    }
    InsertAt(index, item);
    return index;
}

void TSortedList::InsertOrFree(TObject* item)
{
    const int before = Count();
    try {
        Insert(item);
    } catch (const EDuplicateItem&) {
        FreeItem(item);
        return;
    }
    // An ignored item is freed, unless it is the very item already in the list.
    if (Count() == before && IndexOf(item) < 0)
        FreeItem(item);
}

bool TSortedList::Search(TObject* key, int& index) const
{
    return SearchSorted(Count(), [&](int i) { return CompareItems(At(i), key); }, index);
}

bool TSortedList::SearchFirst(TObject* key, int& index) const
{
    const bool found = Search(key, index);
    if (found) {
        while (index > 0 && CompareItems(At(index - 1), key) == 0)
            --index;
    }
    return found;
}

namespace {
int CompareStrings(TObject* a, TObject* b)
{
    // The casts are unchecked, so the list may hold nothing but TStringObject items.
    const int c = static_cast<TStringObject*>(a)->Value.compare(static_cast<TStringObject*>(b)->Value,
                                                                 Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

TSortedStrList::TSortedStrList(int capacity, int delta) : TSortedList(capacity, delta)
{
    Compare = CompareStrings;
}

void TSortedStrList::InsertStr(const QString& text)
{
    InsertOrFree(new TStringObject(text));
}

const QString& TSortedStrList::Str(int index) const
{
    return static_cast<TStringObject*>(At(index))->Value;
}

int TSortedStrList::IndexOfStr(const QString& text) const
{
    // The key lives on the stack for the comparison and is not inserted. The binary search needs
    // the list to be sorted.
    TStringObject key(text);
    int index = 0;
    return Search(&key, index) ? index : -1;
}
