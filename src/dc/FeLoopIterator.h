#pragma once

#include "System/Data/ZolAddressIterator.h"

class TFeRoot;
class TFeZolAddress;

// A loop over the instances of a module form, or over the rows of an endless field of one
// instance, in one root.
class TFeLoopIterator : public TZolAddressIterator
{
public:
    // The loop address must be an FE address (else EInvalidCast).
    TFeLoopIterator(TFeRoot* root, TZolAddressRef loopAddress);

    // 0 no loop (no positions), 1 instances, 2 rows.
    std::uint8_t LoopMode() const { return m_loopMode; }
    void Apply(const TZolAddressRef& address) override;

private:
    TFeZolAddress& Loop() const;
    void Prepare();
    void AddInstances();
    // The page number of the address's page position, 0 when its form instance is not in the
    // root or the position is outside the page list.
    int PageNumberOf(const TFeZolAddress& address) const;
    bool IsEndlessField(const TFeZolAddress& address) const;
    int RowCount(const TFeZolAddress& address) const;

    TFeRoot* m_root;
    std::uint8_t m_loopMode = 0;
};
