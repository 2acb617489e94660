#include "group/CompanyRowPool.h"

#include <algorithm>
#include <new>

namespace {

// Slabs grow with the group, up to this many blocks each.
constexpr size_t kMaxSlabBlocks = 16384;

} // namespace

TCompanyRowPool::TCompanyRowPool(size_t blockSize)
    : m_blockSize(std::max(sizeof(void*), (blockSize + alignof(std::max_align_t) - 1) /
                                              alignof(std::max_align_t) * alignof(std::max_align_t)))
{
}

TCompanyRowPool::~TCompanyRowPool()
{
    for (void* slab : m_slabs)
        ::operator delete(slab);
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
        const size_t count = m_nextSlabBlocks;
        m_bump = static_cast<char*>(::operator new(count * m_blockSize));
        m_slabs.push_back(m_bump);
        m_nextSlabBlocks = std::min(kMaxSlabBlocks, count * 2);
        m_bumpLeft = count;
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
