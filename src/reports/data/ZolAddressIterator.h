#pragma once

#include "reports/data/ZolAddress.h"

#include <QString>
#include <cstdint>
#include <memory>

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
