/*
 * Walks the keys of a loop, with filtering and sorting put off until Eof is called. Setting a sort
 * or filter only marks the order as outdated; the next Eof evaluates every row, sorts, and
 * restarts at the first. Eof also steps over excluded rows, so it has to be called before the
 * first row is read and after each Next.
 */
#include "System/Data/ZolAddressIterator.h"

#include "System/Data/IteratorLoopValue.h"
#include "System/Data/ZolExprEval.h"

#include <algorithm>

namespace {

std::unique_ptr<TSortValue> IteratorSortValueOf(TZolExprEval& sort)
{
    switch (sort.GetResultType()) {
    case ttFloat: return std::make_unique<TDoubleExprValue>(sort.AsFloat());
    case ttInteger: return std::make_unique<TIntegerExprValue>(sort.AsInteger());
    case ttBoolean: return std::make_unique<TBooleanExprValue>(sort.AsBoolean());
    default: return std::make_unique<TStringExprValue>(sort.AsString());
    }
}

} // namespace

TZolAddressIterator::TZolAddressIterator(TZolAddressRef loopAddress) : m_loopAddress(std::move(loopAddress))
{
}

TZolAddressIterator::~TZolAddressIterator() = default;

bool TZolAddressIterator::Eof()
{
    if (!m_evaluated)
        Evaluate();
    // Excluded rows stay in the list and are skipped here, so KeyCount still counts them.
    while (m_position < KeyCount() && !m_keys[size_t(m_position)]->Included())
        ++m_position;
    return m_position >= KeyCount();
}

void TZolAddressIterator::SetSort(TZolExprEval* evaluator, TDataProviderSortOrder order)
{
    m_sort = evaluator;
    m_order = order;
    m_evaluated = false;
}

void TZolAddressIterator::SetFilter(TZolExprEval* evaluator)
{
    m_filter = evaluator;
    m_evaluated = false;
}

void TZolAddressIterator::AddKey(const QString& key)
{
    m_keys.push_back(std::make_unique<TIteratorLoopValue>(key));
}

QString TZolAddressIterator::CurrentKey() const
{
    return m_position >= 0 && m_position < KeyCount() ? m_keys[size_t(m_position)]->Key() : QString();
}

void TZolAddressIterator::Evaluate()
{
    // The member itself is the loop counter, because the expressions read the current row through
    // it; a local counter would evaluate one and the same row every time.
    for (m_position = 0; m_position < KeyCount(); ++m_position) {
        TIteratorLoopValue& value = *m_keys[size_t(m_position)];
        bool included = true;
        if (m_filter) {
            m_filter->Evaluate();
            // A filter whose result is not boolean excludes the row.
            included = m_filter->GetResultType() == ttBoolean && m_filter->AsBoolean();
        }
        value.SetIncluded(included);
        // Excluded rows get a sort value too, since the sort below compares all rows and
        // dereferences their values.
        if (m_sort && m_order != dpsoNoSorting) {
            m_sort->Evaluate();
            value.SetSortValue(IteratorSortValueOf(*m_sort));
        }
    }
    if (m_order != dpsoNoSorting && m_sort) {
        const bool descending = m_order == dpsoDecreasing;
        // Stable, so rows with equal values keep their order. Descending swaps the test instead of
        // reversing the result: A=2, B=1, C=2 becomes A, C, B.
        std::stable_sort(m_keys.begin(), m_keys.end(), [descending](const auto& a, const auto& b) {
            const int order = a->SortValue()->Compare(*b->SortValue());
            return descending ? order > 0 : order < 0;
        });
    }
    m_position = 0;
    m_evaluated = true;
}
