#pragma once

#include "System/Data/ZolAddressIterator.h"

#include <vector>

// The loops of the open loop sections of a running report, innermost on top.
class TLoopIteratorStack : public TObject
{
public:
    void Push(const TZolAddressIteratorRef& iterator) { m_iterators.push_back(iterator); }
    // The top iterator; an empty stack raises "TAddressLoopIteratorStack.Peek error".
    TZolAddressIteratorRef Peek() const;
    // Removes the top iterator and returns it; the same error on an empty stack.
    TZolAddressIteratorRef Pop();
    int Count() const { return int(m_iterators.size()); }
    // 0 is the bottom (the outermost loop).
    TZolAddressIteratorRef GetItem(int index) const;

private:
    std::vector<TZolAddressIteratorRef> m_iterators;
};
