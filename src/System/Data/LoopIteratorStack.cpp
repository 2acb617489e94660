/*
 * Stores the open loops in a vector whose back is the top of the stack. Peek and GetItem hand out
 * a further shared reference, while Pop gives up the stack's own.
 */
#include "System/Data/LoopIteratorStack.h"

namespace {

[[noreturn]] void RaisePeekError()
{
    throw Exception(QStringLiteral("TAddressLoopIteratorStack.Peek error"));
}

} // namespace

TZolAddressIteratorRef TLoopIteratorStack::Peek() const
{
    if (m_iterators.empty())
        RaisePeekError();
    return m_iterators.back();
}

TZolAddressIteratorRef TLoopIteratorStack::Pop()
{
    if (m_iterators.empty())
        RaisePeekError();
    // Moved out before pop_back, which destroys the vector's element.
    TZolAddressIteratorRef top = std::move(m_iterators.back());
    m_iterators.pop_back();
    return top;
}

TZolAddressIteratorRef TLoopIteratorStack::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_iterators[std::size_t(index)];
}
