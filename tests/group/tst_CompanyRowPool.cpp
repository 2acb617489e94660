#include "common/TestSupport.h"
#include "group/CompanyRowPool.h"

#include <QTest>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

class TstCompanyRowPool : public QObject
{
    Q_OBJECT
private slots:
    // Blocks are distinct, aligned and usable across slabs; given back, they are handed out
    // again rather than new ones taken; a released pool lives until its last block comes back.
    void reuseAndRelease()
    {
        auto* pool = new TCompanyRowPool(100);
        QCOMPARE(pool->BlockSize() % alignof(std::max_align_t), size_t(0));
        QVERIFY(pool->BlockSize() >= 100);
        std::vector<void*> blocks;
        for (int i = 0; i < 700; ++i) {
            void* block = pool->Take();
            QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), std::uintptr_t(0));
            std::memset(block, i & 0xff, 100);
            blocks.push_back(block);
        }
        const std::set<void*> first(blocks.begin(), blocks.end());
        QCOMPARE(first.size(), blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i)
            QCOMPARE(int(static_cast<unsigned char*>(blocks[i])[99]), int(i & 0xff));
        for (void* block : blocks)
            pool->Give(block);
        QCOMPARE(pool->LiveCount(), size_t(0));
        std::set<void*> again;
        for (size_t i = 0; i < blocks.size(); ++i)
            again.insert(pool->Take());
        QCOMPARE(again, first);
        pool->Release();
        for (void* block : again)
            pool->Give(block);
    }

    // Large pages given back written are handed out again, the start of a block first,
    // neighbours joined into one; what would pass the cap goes back to the system.
    void largePagesKeptForTheNextTaker()
    {
        ReleaseKeptLargePages();
        auto* block = static_cast<char*>(TakeLargePages(4 * kLargePage));
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % kLargePage, std::uintptr_t(0));
        std::memset(block, 1, 4 * kLargePage);
        GiveLargePages(block + 2 * kLargePage, 2 * kLargePage);
        GiveLargePages(block, 2 * kLargePage);
        QCOMPARE(KeptLargePageBytes(), 4 * kLargePage);
        auto* again = static_cast<char*>(TakeLargePages(3 * kLargePage));
        QVERIFY(again == block);
        std::memset(again, 2, 3 * kLargePage);
        QCOMPARE(KeptLargePageBytes(), kLargePage);
        auto* larger = static_cast<char*>(TakeLargePages(kLargePagesKept));
        QVERIFY(larger + kLargePagesKept <= block + 3 * kLargePage || larger >= block + 4 * kLargePage);
        std::memset(larger, 3, kLargePagesKept);
        GiveLargePages(again, 3 * kLargePage);
        GiveLargePages(larger, kLargePagesKept);
        QCOMPARE(KeptLargePageBytes(), kLargePagesKept);
        ReleaseKeptLargePages();
        // Pages never written are not worth keeping.
        auto* halfWritten = static_cast<char*>(TakeLargePages(3 * kLargePage));
        std::memset(halfWritten + kLargePage, 4, kLargePage);
        GiveLargePages(halfWritten, 3 * kLargePage);
        QCOMPARE(KeptLargePageBytes(), kLargePage);
        QVERIFY(TakeLargePages(kLargePage) == halfWritten + kLargePage);
        GiveLargePages(halfWritten + kLargePage, kLargePage);
        ReleaseKeptLargePages();
        QCOMPARE(KeptLargePageBytes(), size_t(0));
    }
};

VN_TEST_CLASS(TstCompanyRowPool);
#include "tst_CompanyRowPool.moc"
