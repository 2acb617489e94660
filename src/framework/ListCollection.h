#pragma once

#include "System/Base/BaseObject.h"

#include <functional>
#include <vector>

// Raised when a list with a non-positive growth step is full: "Listcollection overflow".
VN_DECLARE_EXCEPTION(EListOverflow, EListError);

// Order of two items: negative, 0 or positive.
using TListCompare = std::function<int(TObject* a, TObject* b)>;

// The pointer list under every framework list: it owns its items (removed and cleared items are
// freed through FreeItem), grows by a fixed step and is walked by callbacks.
class TListCollection : public TObject
{
public:
    TListCollection(int capacity, int delta);
    ~TListCollection() override;
    TListCollection(const TListCollection&) = delete;
    TListCollection& operator=(const TListCollection&) = delete;

    // Growth step: a full list grows by this many slots; 0 or less and it cannot grow.
    int Delta = 0;
    // Order used by Sort and by sorted lists; none by default.
    TListCompare Compare;
    // True from construction: removed and cleared items are freed.
    bool OwnsItems = true;

    int Count() const { return int(m_items.size()); }
    int Capacity() const { return m_capacity; }
    void SetCapacity(int capacity);
    TObject* At(int index) const;
    int IndexOf(const TObject* item) const;

    // Appends; returns the index.
    int Add(TObject* item);
    void InsertAt(int index, TObject* item);
    // Removes the entry without freeing the item.
    void Delete(int index);

    // Frees every item (when owning) from index 0 up, then empties the list.
    void FreeAll();
    // Frees the item at the index (when owning) and removes the entry.
    void AtFree(int index);
    // Finds the item by identity and AtFree's it; its former index, or -1 when absent.
    int RemoveAndFree(TObject* item);

    void ForEach(const std::function<void(TObject*)>& action) const;
    // The first item from index 0 up for which the test holds; nullptr when none.
    TObject* FirstThat(const std::function<bool(TObject*)>& test) const;
    // The same from the last index down.
    TObject* LastThat(const std::function<bool(TObject*)>& test) const;

    // Sorts with Compare (quicksort; equal items may change their order).
    void Sort();

    // Frees one item.
    virtual void FreeItem(TObject* item);

protected:
    // Makes room for one more item; EListOverflow when the step does not allow it.
    virtual void Grow();
    int CompareItems(TObject* a, TObject* b) const;

private:
    std::vector<TObject*> m_items;
    int m_capacity = 0;
};
