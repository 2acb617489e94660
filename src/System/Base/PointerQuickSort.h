#pragma once

#include <utility>
#include <vector>

namespace vn {

// The quicksort of the object lists: pivot = the middle item, i runs up past items below it and
// j down past items above it, exchanging where they stop; the left part recursively, the right
// part in the same call. Equal items may change their order, as the lists document.
template <typename T, typename Compare>
void PointerQuickSort(std::vector<T*>& items, int lo, int hi, const Compare& compare)
{
    int i = lo;
    do {
        i = lo;
        int j = hi;
        T* pivot = items[size_t((lo + hi) / 2)];
        do {
            while (compare(items[size_t(i)], pivot) < 0)
                ++i;
            while (compare(items[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(items[size_t(i)], items[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            PointerQuickSort(items, lo, j, compare);
        lo = i;
    } while (i < hi);
}

} // namespace vn
