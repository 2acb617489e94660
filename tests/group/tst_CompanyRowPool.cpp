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
};

VN_TEST_CLASS(TstCompanyRowPool);
#include "tst_CompanyRowPool.moc"
