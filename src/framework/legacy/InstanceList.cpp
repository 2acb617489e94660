/*
 * Orders instance records by number; comparing the values instead of subtracting them keeps
 * distant numbers from overflowing.
 */
#include "framework/legacy/InstanceList.h"

TInstanceList::TInstanceList(int capacity, int delta) : TSortedList(capacity, delta)
{
    Compare = [](TObject* a, TObject* b) {
        const std::int32_t x = static_cast<TInstanceRecord*>(a)->Number;
        const std::int32_t y = static_cast<TInstanceRecord*>(b)->Number;
        return x < y ? -1 : x > y ? 1 : 0;
    };
}
