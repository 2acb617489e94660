#pragma once

#include <atomic>

namespace vn {

// Places where a test makes an allocation fail, to show that the work around them survives
// running short of memory: an address-space limit strikes wherever the heap happens to run out,
// one of these strikes where the test says. Inert unless a test arms one: a pass through an
// unarmed point reads one flag.
//
//   point                where it raises std::bad_alloc                   on which thread
//   NoteTextGrowth       a note's text grown for the cells it writes       the notes' writer
//   DeflateAsWritten     a piece of a stream deflated as it is written     a deflating worker
//                        (the notes entry of a group file)
//   DeflateAheadHelper   a helper starting to deflate an archive's other   a deflating helper
//                        entries, before it takes its first piece
//   DeflateStreamMemory  zlib's allocation for a piece's deflating         whichever deflates
//                        stream (it answers with no memory, as malloc
//                        does, and zlib reports Z_MEM_ERROR)
enum class FaultPoint : unsigned { NoteTextGrowth, DeflateAsWritten, DeflateAheadHelper, DeflateStreamMemory };

namespace fault_detail {
extern std::atomic<unsigned> armed;
void RaiseIfDue(FaultPoint point);
bool TakeIfDue(FaultPoint point);
} // namespace fault_detail

// Raises std::bad_alloc at `point` once after a test armed it.
inline void FailIfArmed(FaultPoint point)
{
    if (fault_detail::armed.load(std::memory_order_relaxed) != 0)
        fault_detail::RaiseIfDue(point);
}

// True once at `point` after a test armed it, for an allocator that answers with nothing rather
// than raising.
inline bool FaultDue(FaultPoint point)
{
    return fault_detail::armed.load(std::memory_order_relaxed) != 0 && fault_detail::TakeIfDue(point);
}

// For tests: the next pass through `point`, on any thread, raises std::bad_alloc; the passes
// after it go on as if unarmed.
void ArmFault(FaultPoint point);
// For tests: every point unarmed, and the count of raised faults back to none.
void DisarmFaults();
// How many faults `point` raised since the last DisarmFaults.
int FaultsRaised(FaultPoint point);

} // namespace vn
