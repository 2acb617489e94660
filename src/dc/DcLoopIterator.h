#pragma once

#include "System/Data/ZolAddressIterator.h"

class TDcZolAddress;

// A loop over the instances of a DC form, or over the rows of an endless field of one instance.
// Preparing it fixes the loop address's modes: a loop over instances makes its instance the
// default one, a loop over rows leaves its row unused.
class TDcLoopIterator : public TZolAddressIterator
{
public:
    // The loop address must be a DC address (else EInvalidCast).
    TDcLoopIterator(int rootId, TZolAddressRef loopAddress);

    // 0 no loop (no positions), 1 instances, 2 rows.
    std::uint8_t LoopMode() const { return m_loopMode; }
    void Apply(const TZolAddressRef& address) override;

private:
    TDcZolAddress& Loop() const;
    void Prepare();
    int RowCount() const;

    int m_rootId;
    std::uint8_t m_loopMode = 0;
};
