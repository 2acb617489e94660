#pragma once

#include <cstddef>
#include <memory_resource>
#include <mutex>
#include <vector>

// Storage for the company rows of one group layout. Placement keeps a company's amount as a
// record in its account row, and a company row is made of it when a caller reaches it as a row
// (a view showing every company row makes a few hundred thousand of a large group); taking them
// one by one from the heap costs much time and memory. The pool hands out fixed-size blocks cut
// from large slabs and takes them back for the rows made next.
//
// The layout lets go of its pool when it is freed; since the rows go only after that, the pool
// frees itself once its last block has come back.
class TCompanyRowPool
{
public:
    explicit TCompanyRowPool(size_t blockSize);
    TCompanyRowPool(const TCompanyRowPool&) = delete;
    TCompanyRowPool& operator=(const TCompanyRowPool&) = delete;

    size_t BlockSize() const { return m_blockSize; }
    void* Take();
    void Give(void* block);
    void Release();
    size_t LiveCount() const { return m_live; }

private:
    ~TCompanyRowPool();

    size_t m_blockSize;
    std::vector<void*> m_slabs;
    size_t m_nextSlabBlocks = 256;
    void* m_free = nullptr;
    char* m_bump = nullptr;   // next block of the newest slab never handed out
    size_t m_bumpLeft = 0;
    size_t m_live = 0;
    bool m_released = false;
};

// Memory for the large containers a layout keeps as long as its placement (the nodes of its
// positive/negative list): a request of half a large page or more is laid on large pages where
// the system offers them, as the slabs of the pools above are; smaller ones come from the heap.
// Shared by every layout: it holds no state.
class TLargePageResource : public std::pmr::memory_resource
{
public:
    static TLargePageResource* Instance();

protected:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* block, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// The memory of account rows' company records: from the heap, except while a placement of a
// whole group has a slab open for the records it makes, laid on large pages where the system
// offers them (a large group keeps a few hundred thousand records, which the heap would give
// page by page). A slab goes back to the system once it is closed and no record of it is left.
// One for the process, since records may outlive their layout; it may be used from any thread.
class TCompanyRecordMemory : public std::pmr::memory_resource
{
public:
    static TCompanyRecordMemory* Instance();
    // The blocks taken until CloseSlab come from a slab of Bytes, as long as they fit (from
    // Bytes of half a large page on, taken a large page at a time).
    void OpenSlab(size_t bytes);
    // What the open slab did not hand out goes back at once.
    void CloseSlab();
    // The small objects such a placement makes and keeps beside its records (the account rows,
    // their index) and its working memory: from what is left of the large page the open slab is
    // filling, which the system has zeroed already, instead of heap pages each first touched by a
    // fault; from the heap when none is open or the page is full. Given back with GiveSmall,
    // wherever they came from.
    void* TakeSmall(size_t bytes);
    void GiveSmall(void* block, size_t bytes);

protected:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* block, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

private:
    struct Slab
    {
        char* Start = nullptr;
        size_t Bytes = 0;
        size_t Live = 0; // blocks handed out and not given back
        bool Open = false;
        bool Whole = false; // of whole large pages (TakeLargePages)
    };
    void StartSlab(size_t bytes, bool whole);
    void CloseOpenSlab();
    void FreeSlabIfDone(size_t index);
    // Under the lock: a block of a slab is counted off it (false: not of a slab).
    bool GiveToSlab(void* block);
    // Under the lock: Bytes after Skip bytes of the open slab's page, or null where they do not fit.
    char* CutFromOpenSlab(size_t skip, size_t bytes);

    std::mutex m_lock;
    std::vector<Slab> m_slabs;
    char* m_bump = nullptr; // of the open slab, the last
    size_t m_left = 0;
    size_t m_budget = 0; // what the slab may still take, after the open large page
};

// An allocator of TCompanyRecordMemory::TakeSmall, for the containers a placement of the whole
// group keeps beside its records.
template <class T>
struct TPlacementAllocator
{
    static_assert(alignof(T) <= alignof(std::max_align_t));
    using value_type = T;
    TPlacementAllocator() = default;
    template <class U>
    TPlacementAllocator(const TPlacementAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(TCompanyRecordMemory::Instance()->TakeSmall(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { TCompanyRecordMemory::Instance()->GiveSmall(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const TPlacementAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A base of the objects a placement of the whole group makes and keeps beside its records (its
// account rows and their rarely set fields): TakeSmall while its slab is open, else the heap.
struct TMadeBesideRecords
{
    static void* operator new(size_t bytes) { return TCompanyRecordMemory::Instance()->TakeSmall(bytes); }
    static void operator delete(void* block, size_t bytes) { TCompanyRecordMemory::Instance()->GiveSmall(block, bytes); }
};

// Fresh memory of Bytes (whole small pages) straight from the system, starting on a large page
// and advised to use large pages where it holds whole ones; freed with munmap.
void* MapOnLargePages(size_t bytes);

// Blocks of whole large pages for memory a placement takes in bulk. The system zeroes a large
// page on its first touch, which on a virtual machine costs from a tenth of a millisecond to a
// few: a block given back is kept for the next taker (the next statement's placement, the next
// placement), so its pages are written without a fault. At most kLargePagesKept bytes are kept;
// kept pages are marked free to the system, which takes them back only when it runs short.
inline constexpr size_t kLargePage = size_t(2) << 20;
inline constexpr size_t kLargePagesKept = size_t(16) << 20;
// Bytes raised to whole large pages.
constexpr size_t WholeLargePages(size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}
// A block of Bytes (whole large pages), aligned to a large page, kept or fresh.
void* TakeLargePages(size_t bytes);
// Gives back a block TakeLargePages handed out (or a run of whole large pages of it).
void GiveLargePages(void* block, size_t bytes);
// Gives every kept block back to the system.
void ReleaseKeptLargePages();
// What is kept, in bytes.
size_t KeptLargePageBytes();
