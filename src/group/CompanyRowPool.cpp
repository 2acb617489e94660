#include "group/CompanyRowPool.h"

#include <algorithm>
#include <cstdlib>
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
