#pragma once

// Binary search of a sorted sequence of count items. compareAt(i) compares item i with the key
// (negative, 0, positive). index is the first position whose item is not before the key, so with
// equal items it is the first of them; true when an equal item exists.
template <class CompareAt>
bool SearchSorted(int count, CompareAt compareAt, int& index)
{
    int lo = 0;
    int hi = count - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareAt(mid);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}
