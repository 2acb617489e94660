#include "platform/FaultPoints.h"

#include <array>
#include <new>

namespace vn {

namespace {

constexpr size_t kPoints = 4;
std::array<std::atomic<int>, kPoints> raised{};

unsigned Bit(FaultPoint point)
{
    return 1u << unsigned(point);
}

} // namespace

namespace fault_detail {

std::atomic<unsigned> armed{0};

bool TakeIfDue(FaultPoint point)
{
    // Only the pass that takes the point's bit off fails: two threads passing at once make one
    // failure, as armed.
    if ((armed.fetch_and(~Bit(point)) & Bit(point)) == 0)
        return false;
    ++raised[size_t(point)];
    return true;
}

void RaiseIfDue(FaultPoint point)
{
    if (TakeIfDue(point))
        throw std::bad_alloc();
}

} // namespace fault_detail

void ArmFault(FaultPoint point)
{
    fault_detail::armed.fetch_or(Bit(point));
}

void DisarmFaults()
{
    fault_detail::armed.store(0);
    for (std::atomic<int>& count : raised)
        count.store(0);
}

int FaultsRaised(FaultPoint point)
{
    return raised[size_t(point)].load();
}

} // namespace vn
