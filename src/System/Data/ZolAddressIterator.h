#pragma once

#include "System/Data/ZolAddress.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TZolExprEval;

// How a report section orders the rows of its loop.
enum TDataProviderSortOrder : std::uint8_t {
    dpsoNoSorting = 0,
    dpsoIncreasing = 1,
    dpsoDecreasing = 2,
};

// A loop over the rows an address names (form instances, rows of an endless field). The report
// walks it as: Eof; while not at the end, read the section's values, Next, Eof. Before each value
// inside the loop is read, Apply puts the current row into that value's address.
class IZolAddressIterator
{
public:
    virtual ~IZolAddressIterator() = default;

    virtual void Next() = 0;
    // Skips rows the filter leaves out; true when no row is left.
    virtual bool Eof() = 0;
    // The evaluators belong to the report section that sets them.
    virtual void SetSort(TZolExprEval* evaluator, TDataProviderSortOrder order) = 0;
    virtual void SetFilter(TZolExprEval* evaluator) = 0;
    // The page id of the loop address.
    virtual QString GetLoopPageId() = 0;
    virtual TZolAddressRef GetLoopAddress() = 0;
    // Fills in the address what the current row decides (its instance or row).
    virtual void Apply(const TZolAddressRef& address) = 0;
};

using TZolAddressIteratorRef = std::shared_ptr<IZolAddressIterator>;

class TIteratorLoopValue;

// The positions of a loop with their filter and sort: the kinds of address loops fill the keys and
// put the current key into addresses (Apply). Sort and filter are evaluated again, from the
// first position, after either changes; while they run, each position is current in turn so the
// expressions read its values.
class TZolAddressIterator : public IZolAddressIterator
{
public:
    explicit TZolAddressIterator(TZolAddressRef loopAddress);
    ~TZolAddressIterator() override;

    void Next() override { ++m_position; }
    bool Eof() override;
    void SetSort(TZolExprEval* evaluator, TDataProviderSortOrder order) override;
    void SetFilter(TZolExprEval* evaluator) override;
    QString GetLoopPageId() override { return m_loopAddress ? m_loopAddress->GetPageId() : QString(); }
    TZolAddressRef GetLoopAddress() override { return m_loopAddress; }

    // Appends a position, included and without sort value.
    void AddKey(const QString& key);
    // The key at the current position; empty past the end.
    QString CurrentKey() const;
    int Position() const { return m_position; }
    int KeyCount() const { return int(m_keys.size()); }
    void Evaluate();

protected:
    const TZolAddressRef& LoopAddress() const { return m_loopAddress; }

private:
    std::vector<std::unique_ptr<TIteratorLoopValue>> m_keys;
    int m_position = 0;
    TZolAddressRef m_loopAddress;
    TZolExprEval* m_sort = nullptr;
    TDataProviderSortOrder m_order = dpsoNoSorting;
    TZolExprEval* m_filter = nullptr;
    bool m_evaluated = true;
};
