#include "group/CompanyRowPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {

// Slabs grow with the group, up to this many blocks each.
constexpr size_t kMaxSlabBlocks = 16384;
// Slabs this large are laid on large pages where the system offers them: a large group then
// costs a few hundred page faults instead of tens of thousands.
constexpr size_t kLargePage = 2 * 1024 * 1024;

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
    size_t taken = std::max(bytes, kLargePage);
    return NewSlab(taken);
}

void TLargePageResource::do_deallocate(void* block, size_t bytes, size_t alignment)
{
    if (bytes < kLargePage / 2 || alignment > kLargePage)
        ::operator delete(block, bytes, std::align_val_t(alignment));
    else
        std::free(block);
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
    if (bytes == 0)
        return;
    m_slabs.reserve(m_slabs.size() + 1);
    Slab slab;
    slab.Start = static_cast<char*>(MapOnLargePages(bytes));
    slab.Bytes = (bytes + 4095) & ~size_t(4095);
    slab.Open = true;
    m_slabs.push_back(slab);
    m_bump = slab.Start;
    m_left = slab.Bytes;
}

void TCompanyRecordMemory::CloseSlab()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    CloseOpenSlab();
}

void TCompanyRecordMemory::CloseOpenSlab()
{
    if (m_slabs.empty() || !m_slabs.back().Open)
        return;
    Slab& slab = m_slabs.back();
    slab.Open = false;
    // The pages never handed out go back; those handed out stay until their records go.
    const auto used = size_t(((reinterpret_cast<uintptr_t>(m_bump) + 4095) & ~uintptr_t(4095)) -
                             reinterpret_cast<uintptr_t>(slab.Start));
    if (used < slab.Bytes) {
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
    if (slab.Bytes > 0)
        munmap(slab.Start, slab.Bytes);
    m_slabs.erase(m_slabs.begin() + std::ptrdiff_t(index));
}

void* TCompanyRecordMemory::do_allocate(size_t bytes, size_t alignment)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_left > 0) {
            const size_t skip = (alignment - reinterpret_cast<uintptr_t>(m_bump) % alignment) % alignment;
            if (skip + bytes <= m_left) {
                char* block = m_bump + skip;
                m_bump = block + bytes;
                m_left -= skip + bytes;
                ++m_slabs.back().Live;
                return block;
            }
        }
    }
    return ::operator new(bytes, std::align_val_t(alignment));
}

void TCompanyRecordMemory::do_deallocate(void* block, size_t bytes, size_t alignment)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        auto* at = static_cast<char*>(block);
        for (size_t i = 0; i < m_slabs.size(); ++i) {
            if (at >= m_slabs[i].Start && at < m_slabs[i].Start + m_slabs[i].Bytes) {
                --m_slabs[i].Live;
                FreeSlabIfDone(i);
                return;
            }
        }
    }
    ::operator delete(block, bytes, std::align_val_t(alignment));
}
