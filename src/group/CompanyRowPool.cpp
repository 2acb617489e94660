#include "group/CompanyRowPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <sys/mman.h>

namespace {

// Sized deallocation where the compiler offers it (clang leaves it off unless asked).
void FreeHeapBlock(void* block, [[maybe_unused]] size_t bytes, std::align_val_t alignment)
{
#ifdef __cpp_sized_deallocation
    ::operator delete(block, bytes, alignment);
#else
    ::operator delete(block, alignment);
#endif
}

void FreeHeapBlock(void* block, [[maybe_unused]] size_t bytes)
{
#ifdef __cpp_sized_deallocation
    ::operator delete(block, bytes);
#else
    ::operator delete(block);
#endif
}

// Slabs grow with the group, up to this many blocks each.
constexpr size_t kMaxSlabBlocks = 16384;

// A slab of at least Bytes; Bytes is raised to what was taken.
char* NewSlab(size_t& bytes)
{
    const size_t align = bytes >= kLargePage ? kLargePage : alignof(std::max_align_t);
    bytes = (bytes + align - 1) / align * align;
    void* slab = std::aligned_alloc(align, bytes);
    if (!slab)
        throw std::bad_alloc();
    if (align == kLargePage)
        madvise(slab, bytes, MADV_HUGEPAGE); // only advice: without large pages all works the same
    return static_cast<char*>(slab);
}

} // namespace

TCompanyRowPool::TCompanyRowPool(size_t blockSize)
    : m_blockSize(std::max(sizeof(void*), (blockSize + alignof(std::max_align_t) - 1) /
                                              alignof(std::max_align_t) * alignof(std::max_align_t)))
{
}

TCompanyRowPool::~TCompanyRowPool()
{
    for (void* slab : m_slabs)
        std::free(slab);
}

void* TCompanyRowPool::Take()
{
    ++m_live;
    if (m_free) {
        void* block = m_free;
        m_free = *static_cast<void**>(block);
        // Freed blocks lie scattered: the next one is fetched while this one is being filled.
        if (m_free)
            __builtin_prefetch(m_free, 1);
        return block;
    }
    // Blocks never handed out are cut from the newest slab in turn, so memory is first touched
    // by the row that uses it.
    if (m_bumpLeft == 0) {
        size_t bytes = m_nextSlabBlocks * m_blockSize;
        m_slabs.reserve(m_slabs.size() + 1);
        m_bump = NewSlab(bytes);
        m_slabs.push_back(m_bump);
        m_nextSlabBlocks = std::min(kMaxSlabBlocks, m_nextSlabBlocks * 2);
        m_bumpLeft = bytes / m_blockSize;
    }
    void* block = m_bump;
    m_bump += m_blockSize;
    --m_bumpLeft;
    return block;
}

void TCompanyRowPool::Give(void* block)
{
    *static_cast<void**>(block) = m_free;
    m_free = block;
    if (--m_live == 0 && m_released)
        delete this;
}

void TCompanyRowPool::Release()
{
    m_released = true;
    if (m_live == 0)
        delete this;
}

// ---------------------------------------------------------------------------------------------

TLargePageResource* TLargePageResource::Instance()
{
    static TLargePageResource instance;
    return &instance;
}

void* TLargePageResource::do_allocate(size_t bytes, size_t alignment)
{
    if (bytes < kLargePage / 2 || alignment > kLargePage)
        return ::operator new(bytes, std::align_val_t(alignment));
    // Raised to whole large pages: the part of a page left over would be touched page by page.
    return TakeLargePages(WholeLargePages(bytes));
}

void TLargePageResource::do_deallocate(void* block, size_t bytes, size_t alignment)
{
    if (bytes < kLargePage / 2 || alignment > kLargePage)
        FreeHeapBlock(block, bytes, std::align_val_t(alignment));
    else
        GiveLargePages(block, WholeLargePages(bytes));
}

// ---------------------------------------------------------------------------------------------

namespace {

// The blocks kept for the next taker, by address; neighbours are joined.
struct KeptLargePages
{
    struct Block
    {
        char* Start = nullptr;
        size_t Bytes = 0;
    };
    std::mutex Lock;
    std::vector<Block> Blocks;
    size_t Bytes = 0;
};

KeptLargePages& Kept()
{
    // Never freed: blocks are given back by objects freed at exit.
    static auto* kept = new KeptLargePages;
    return *kept;
}

} // namespace

void* TakeLargePages(size_t bytes)
{
    KeptLargePages& kept = Kept();
    {
        const std::lock_guard<std::mutex> guard(kept.Lock);
        // The smallest that holds it; the start of a block, written first by its last taker, is
        // what is most likely touched already.
        size_t best = kept.Blocks.size();
        for (size_t i = 0; i < kept.Blocks.size(); ++i) {
            if (kept.Blocks[i].Bytes >= bytes && (best == kept.Blocks.size() || kept.Blocks[i].Bytes < kept.Blocks[best].Bytes))
                best = i;
        }
        if (best < kept.Blocks.size()) {
            KeptLargePages::Block& block = kept.Blocks[best];
            char* start = block.Start;
            block.Start += bytes;
            block.Bytes -= bytes;
            if (block.Bytes == 0)
                kept.Blocks.erase(kept.Blocks.begin() + std::ptrdiff_t(best));
            kept.Bytes -= bytes;
            return start;
        }
    }
    return MapOnLargePages(bytes);
}

namespace {

// Keeps Block (whole large pages, written) as far as room is left; the rest goes back.
void KeepLargePages(char* start, size_t bytes)
{
    KeptLargePages& kept = Kept();
    {
        const std::lock_guard<std::mutex> guard(kept.Lock);
        const size_t keep = std::min(bytes, (kLargePagesKept - kept.Bytes) & ~(kLargePage - 1));
        if (keep > 0) {
            // Free to the system until taken again: it drops the pages only when short of memory,
            // and a page dropped is a fresh one on its next touch.
            madvise(start, keep, MADV_FREE);
            auto at = std::lower_bound(kept.Blocks.begin(), kept.Blocks.end(), start,
                                       [](const KeptLargePages::Block& b, const char* s) { return b.Start < s; });
            at = kept.Blocks.insert(at, {start, keep});
            if (at + 1 != kept.Blocks.end() && at->Start + at->Bytes == (at + 1)->Start) {
                at->Bytes += (at + 1)->Bytes;
                kept.Blocks.erase(at + 1);
            }
            if (at != kept.Blocks.begin() && (at - 1)->Start + (at - 1)->Bytes == at->Start) {
                (at - 1)->Bytes += at->Bytes;
                kept.Blocks.erase(at);
            }
            kept.Bytes += keep;
        }
        start += keep;
        bytes -= keep;
    }
    if (bytes > 0)
        munmap(start, bytes);
}

} // namespace

void GiveLargePages(void* block, size_t bytes)
{
    // Only pages written are worth keeping: one never touched costs its taker the fault a fresh
    // one does. A buffer is written from its start, so a large page whose first small page the
    // system holds counts as written.
    constexpr size_t kPage = 4096;
    auto* start = static_cast<char*>(block);
    std::vector<unsigned char> held(bytes / kPage);
    if (mincore(start, bytes, held.data()) != 0)
        held.assign(held.size(), 0);
    for (size_t at = 0; at < bytes;) {
        const bool written = held[at / kPage] & 1;
        size_t end = at + kLargePage;
        while (end < bytes && bool(held[end / kPage] & 1) == written)
            end += kLargePage;
        if (written)
            KeepLargePages(start + at, end - at);
        else
            munmap(start + at, end - at);
        at = end;
    }
}

void ReleaseKeptLargePages()
{
    KeptLargePages& kept = Kept();
    std::vector<KeptLargePages::Block> blocks;
    {
        const std::lock_guard<std::mutex> guard(kept.Lock);
        blocks.swap(kept.Blocks);
        kept.Bytes = 0;
    }
    for (const KeptLargePages::Block& block : blocks)
        munmap(block.Start, block.Bytes);
}

size_t KeptLargePageBytes()
{
    KeptLargePages& kept = Kept();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    return kept.Bytes;
}

// ---------------------------------------------------------------------------------------------

void* MapOnLargePages(size_t bytes)
{
    constexpr size_t kPage = 4096;
    bytes = (bytes + kPage - 1) & ~(kPage - 1);
    const size_t mapped = bytes >= kLargePage ? bytes + kLargePage : bytes;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(memory);
    if (mapped != bytes) {
        // Aligned to a large page; what lies before and after goes back at once.
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1));
        if (aligned != start)
            munmap(start, size_t(aligned - start));
        const size_t after = mapped - size_t(aligned - start) - bytes;
        if (after > 0)
            munmap(aligned + bytes, after);
        madvise(aligned, bytes, MADV_HUGEPAGE); // only advice: without large pages all works the same
        start = aligned;
    }
    return start;
}

TCompanyRecordMemory* TCompanyRecordMemory::Instance()
{
    // Never freed: records held by objects freed at exit give their memory back to it.
    static auto* instance = new TCompanyRecordMemory;
    return instance;
}

void TCompanyRecordMemory::OpenSlab(size_t bytes)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    CloseOpenSlab();
    m_budget = 0;
    if (bytes == 0)
        return;
    if (bytes < kLargePage / 2) {
        StartSlab((bytes + 4095) & ~size_t(4095), false);
        return;
    }
    // Taken a large page at a time as the records come: each may be one kept from an
    // earlier placement, whatever the size of the blocks kept.
    m_budget = WholeLargePages(bytes);
    StartSlab(kLargePage, true);
}

void TCompanyRecordMemory::StartSlab(size_t bytes, bool whole)
{
    m_slabs.reserve(m_slabs.size() + 1);
    Slab slab;
    slab.Whole = whole;
    slab.Bytes = bytes;
    slab.Start = static_cast<char*>(whole ? TakeLargePages(bytes) : MapOnLargePages(bytes));
    slab.Open = true;
    m_slabs.push_back(slab);
    m_bump = slab.Start;
    m_left = slab.Bytes;
    m_budget -= std::min(m_budget, bytes);
}

void TCompanyRecordMemory::CloseSlab()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    CloseOpenSlab();
    m_budget = 0;
}

void TCompanyRecordMemory::CloseOpenSlab()
{
    if (m_slabs.empty() || !m_slabs.back().Open)
        return;
    Slab& slab = m_slabs.back();
    slab.Open = false;
    // The pages never handed out go back; those handed out stay until their records go. A
    // slab of large pages keeps its last one whole (the system holds it whole anyway).
    const uintptr_t page = slab.Whole ? kLargePage : 4096;
    const auto used = size_t(((reinterpret_cast<uintptr_t>(m_bump) + page - 1) & ~(page - 1)) -
                             reinterpret_cast<uintptr_t>(slab.Start));
    if (used < slab.Bytes) {
        if (slab.Whole)
            GiveLargePages(slab.Start + used, slab.Bytes - used);
        else
            munmap(slab.Start + used, slab.Bytes - used);
        slab.Bytes = used;
    }
    m_bump = nullptr;
    m_left = 0;
    FreeSlabIfDone(m_slabs.size() - 1);
}

void TCompanyRecordMemory::FreeSlabIfDone(size_t index)
{
    const Slab& slab = m_slabs[index];
    if (slab.Open || slab.Live > 0)
        return;
    if (slab.Bytes > 0 && slab.Whole)
        GiveLargePages(slab.Start, slab.Bytes);
    else if (slab.Bytes > 0)
        munmap(slab.Start, slab.Bytes);
    m_slabs.erase(m_slabs.begin() + std::ptrdiff_t(index));
}

void* TCompanyRecordMemory::do_allocate(size_t bytes, size_t alignment)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_left > 0 || m_budget > 0) {
            size_t skip = (alignment - reinterpret_cast<uintptr_t>(m_bump) % alignment) % alignment;
            const size_t next = std::max(kLargePage, WholeLargePages(bytes + alignment));
            if (skip + bytes > m_left && next <= m_budget) {
                CloseOpenSlab();
                StartSlab(next, true);
                skip = 0;
            }
            if (char* block = CutFromOpenSlab(skip, bytes))
                return block;
        }
    }
    return ::operator new(bytes, std::align_val_t(alignment));
}

char* TCompanyRecordMemory::CutFromOpenSlab(size_t skip, size_t bytes)
{
    if (skip + bytes > m_left)
        return nullptr;
    char* block = m_bump + skip;
    m_bump = block + bytes;
    m_left -= skip + bytes;
    ++m_slabs.back().Live;
    return block;
}

bool TCompanyRecordMemory::GiveToSlab(void* block)
{
    auto* at = static_cast<char*>(block);
    for (size_t i = 0; i < m_slabs.size(); ++i) {
        if (at >= m_slabs[i].Start && at < m_slabs[i].Start + m_slabs[i].Bytes) {
            --m_slabs[i].Live;
            FreeSlabIfDone(i);
            return true;
        }
    }
    return false;
}

void TCompanyRecordMemory::do_deallocate(void* block, size_t bytes, size_t alignment)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (GiveToSlab(block))
            return;
    }
    FreeHeapBlock(block, bytes, std::align_val_t(alignment));
}

void* TCompanyRecordMemory::TakeSmall(size_t bytes)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Only a slab of large pages: a small one is cut to its records' size. No large page is
        // started for them: a fresh one costs more than the heap's faults for a few pages.
        if (m_left > 0 && m_slabs.back().Whole) {
            constexpr size_t kAlign = alignof(std::max_align_t);
            const size_t skip = (kAlign - reinterpret_cast<uintptr_t>(m_bump) % kAlign) % kAlign;
            if (char* block = CutFromOpenSlab(skip, bytes))
                return block;
        }
    }
    return ::operator new(bytes);
}

void TCompanyRecordMemory::GiveSmall(void* block, size_t bytes)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (GiveToSlab(block))
            return;
    }
    FreeHeapBlock(block, bytes);
}
