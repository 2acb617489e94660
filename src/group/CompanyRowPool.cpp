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
    if (!m_free) {
        const size_t count = m_nextSlabBlocks;
        auto* slab = static_cast<char*>(::operator new(count * m_blockSize));
        m_slabs.push_back(slab);
        m_nextSlabBlocks = std::min(kMaxSlabBlocks, count * 2);
        // Thread the new blocks onto the free list, first block first.
        for (size_t i = count; i-- > 0;) {
            void* block = slab + i * m_blockSize;
            *static_cast<void**>(block) = m_free;
            m_free = block;
        }
    }
    void* block = m_free;
    m_free = *static_cast<void**>(block);
    ++m_live;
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
