#pragma once

#include "framework/ListCollection.h"

#include <cstdint>

// Raised by TSortedList::Insert for an equal item when duplicates are errors: "Duplicate item".
VN_DECLARE_EXCEPTION(EDuplicateItem, EListError);

// A collection kept in the order of Compare, with binary search and a duplicates rule.
class TSortedList : public TListCollection
{
public:
    TSortedList(int capacity, int delta);

    // For an item equal to one present: 0 ignore it (not inserted, not freed), 1 accept it
    // (placed before the equal items), 2 raise EDuplicateItem.
    std::uint8_t Duplicates = 0;

    bool Sorted() const { return m_sorted; }
    // Switching on sorts the items first.
    void SetSorted(bool sorted);

    // Sorted: at the search position; unsorted: appended. Returns the index, or -1 when an equal
    // item was ignored.
    int Insert(TObject* item);
    // Insert; frees the item when it was ignored or refused as a duplicate.
    void InsertOrFree(TObject* item);

    // True when an item equals the key; index = the first position whose item is not below the
    // key (the first of several equal items, or the insertion point).
    virtual bool Search(TObject* key, int& index) const;
    // Search, then back over equal items before the position found.
    virtual bool SearchFirst(TObject* key, int& index) const;

private:
    bool m_sorted = true;
};

// A sorted list of owned strings in case-sensitive ordinal order.
class TSortedStrList : public TSortedList
{
public:
    TSortedStrList(int capacity, int delta);

    // Inserts a copy of the text under the InsertOrFree rule.
    void InsertStr(const QString& text);
    const QString& Str(int index) const;
    // Index of the text, -1 when absent.
    int IndexOfStr(const QString& text) const;
};
