#pragma once

#include "System/Base/BaseObject.h"

#include <cstdint>
#include <functional>
#include <vector>

// What Add does with an object that compares equal to one already in a sorted list.
enum TDuplicatesRule : std::uint8_t {
    dupIgnore = 0, // not added; the caller still owns the object
    dupAccept = 1, // inserted before the equal items
    dupError = 2,  // EListError "TSortedObjectList: Duplicate item (<class>)"
};

// Negative, zero or positive as a sorts before, with or after b.
using TObjectCompareEvent = std::function<int(TObject* a, TObject* b)>;

// An object list kept in the order of Compare (the comparison event, or an override in a
// descendant). It owns its objects unless switched off: Delete, Clear and destruction free them.
// Sorting may be switched off for bulk loading and on again for one sort.
class TSortedObjectList
{
public:
    TSortedObjectList();
    explicit TSortedObjectList(TObjectCompareEvent compare);
    virtual ~TSortedObjectList();
    TSortedObjectList(const TSortedObjectList&) = delete;
    TSortedObjectList& operator=(const TSortedObjectList&) = delete;

    // Sorted: inserts at the search position (see TDuplicatesRule); unsorted: appends. Returns
    // the index of the object, or of the equal item when the object was ignored. The list takes
    // the object only when it was inserted.
    int Add(TObject* object);
    // Add; frees the object when it was not added or when Add raised, and raises nothing.
    void AddOrFree(TObject* object);
    // Sorted: binary search with Compare, index = position found or insertion point (the first
    // of equal items under dupAccept). Unsorted: search by identity, index -1 when absent.
    bool Find(TObject* object, int& index) const;
    // Find, then Delete when found; returns the index Find gave.
    int Remove(TObject* object);
    void Delete(int index);
    // Removes the object without freeing it; returns it, or nullptr when absent.
    TObject* Extract(TObject* object);
    void Clear();

    int GetCount() const { return int(m_items.size()); }
    TObject* GetItem(int index) const;

    // Copies the other list's item references; the objects are then shared, and the caller
    // decides which list owns them.
    void Assign(const TSortedObjectList& other);

    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool owns) { m_ownsObjects = owns; }
    bool Sorted() const { return m_sorted; }
    // Switching on sorts the items at once; switching off keeps their order.
    void SetSorted(bool sorted);
    TDuplicatesRule Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicatesRule rule) { m_duplicates = rule; }
    void SetCompareEvent(TObjectCompareEvent compare) { m_compare = std::move(compare); }

    // Sorts all items (quicksort; equal items may change their order).
    void Sort();
    // The comparison event; EListError "TSortedObjectList.Compare: CompareEvent not assigned."
    // without one.
    virtual int Compare(TObject* a, TObject* b) const;

private:
    std::vector<TObject*> m_items;
    bool m_ownsObjects = true;
    TDuplicatesRule m_duplicates = dupIgnore;
    TObjectCompareEvent m_compare;
    bool m_sorted = true;
};
