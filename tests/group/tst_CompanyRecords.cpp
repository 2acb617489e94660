#include "common/TestSupport.h"
#include "group/CompanyRowPool.h"
#include "group/GroupLibrary.h"
#include "PlacementTestSupport.h"

#include <QTest>
#include <cstring>
#include <functional>
#include <memory_resource>

using namespace grouptest;

// Placement keeps a company's amount of an account as a record in the account row and makes a
// company row of it only when a caller reaches it as a row. The same changes must leave the same
// layout whether its company rows were looked at (made rows) between the changes or not.

namespace {

const QString kRecordsParent = QStringLiteral("556677-8899");
const QString kRecordsSub = QStringLiteral("112233-4455");
const QString kRecordsThird = QStringLiteral("777777-7777");

struct RecordsGroup
{
    PlacementRoot Root;
    Companies List{Root};
    TJuridicalPerson* Parent = nullptr;
    TJuridicalPerson* Sub = nullptr;
    TestLayout Layout{&Root, kLayoutBalance};
    TRMRow* RowA = nullptr;
    TRMRow* RowB = nullptr;

    RecordsGroup()
    {
        Parent = List.Add(kRecordsParent, {{1930, 500}, {1940, -20}, {2440, -300}});
        Sub = List.Add(kRecordsSub, {{1930, 70}, {1940, 15}, {2440, 40}});
        List.Add(kRecordsThird, {{1930, 3}, {2440, -8}});
        RowA = Layout.AddTextRow(QStringLiteral("{A}"), "1900-1999,+U2440");
        RowB = Layout.AddTextRow(QStringLiteral("{B}"), "-U2440");
        Layout.PlaceAllCompanies();
    }
};

using RecordsStep = std::function<void(RecordsGroup&)>;

} // namespace

class TstCompanyRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterGroup(); }

    // Records taken from a slab stay valid after it is closed, also when a slab opened later is
    // written all over; a vector grown past the slab goes on from the heap.
    void slabRecordsOutliveTheirSlab()
    {
        TCompanyRecordMemory& memory = *TCompanyRecordMemory::Instance();
        memory.OpenSlab(8 * sizeof(TCompanyAmount));
        std::pmr::vector<TCompanyAmount> kept(&memory);
        std::pmr::vector<TCompanyAmount> grown(&memory);
        kept.reserve(3);
        grown.reserve(3);
        for (int i = 0; i < 3; ++i) {
            kept.push_back(TCompanyAmount{.Ub = 10.0 + i, .CompanyIndex = i});
            grown.push_back(TCompanyAmount{.Ub = 20.0 + i, .CompanyIndex = i});
        }
        memory.CloseSlab();
        for (int i = 3; i < 5000; ++i)
            grown.push_back(TCompanyAmount{.Ub = 20.0 + i, .CompanyIndex = i});
        memory.OpenSlab(size_t(4) << 20);
        std::pmr::vector<TCompanyAmount> later(&memory);
        later.assign(size_t(4) << 16, TCompanyAmount{.Ub = -1, .CompanyIndex = -1});
        memory.CloseSlab();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(kept[size_t(i)].Ub, 10.0 + i);
            QCOMPARE(kept[size_t(i)].CompanyIndex, i);
        }
        for (int i = 0; i < 5000; ++i)
            QCOMPARE(grown[size_t(i)].Ub, 20.0 + i);
        QCOMPARE(later.back().Ub, -1.0);
    }

    // While a slab of large pages is open, small objects are cut from its page after the records
    // and hold the slab as records do: its pages are kept for the next taker only once the last of
    // them is given back. Without an open slab, or once its page is full, they come from the heap.
    void smallObjectsBesideTheRecords()
    {
        TCompanyRecordMemory& memory = *TCompanyRecordMemory::Instance();
        ReleaseKeptLargePages();
        void* loose = memory.TakeSmall(48);
        memory.OpenSlab(kLargePage);
        std::pmr::vector<TCompanyAmount> records(&memory);
        records.assign(1000, TCompanyAmount{.Ub = 1.0});
        auto* row = static_cast<char*>(memory.TakeSmall(200));
        const auto* end = reinterpret_cast<const char*>(records.data() + records.size());
        QVERIFY(row >= end && row < end + 16);
        std::memset(row, 7, 200);
        // Past the page: from the heap, no fresh large page for it.
        void* large = memory.TakeSmall(kLargePage);
        std::memset(large, 8, kLargePage);
        memory.CloseSlab();
        records = std::pmr::vector<TCompanyAmount>(&memory);
        QCOMPARE(KeptLargePageBytes(), size_t(0));
        QCOMPARE(row[199], char(7));
        memory.GiveSmall(row, 200);
        QCOMPARE(KeptLargePageBytes(), kLargePage);
        memory.GiveSmall(large, kLargePage);
        memory.GiveSmall(loose, 48);
        QCOMPARE(KeptLargePageBytes(), kLargePage);
        ReleaseKeptLargePages();
    }

    void sameLayoutWithOrWithoutRows_data()
    {
        QTest::addColumn<RecordsStep>("step");
        QTest::newRow("balance changes sign") << RecordsStep([](RecordsGroup& g) {
            g.List.Replace(g.Parent, {{1930, 500}, {1940, 20}, {2440, 300}});
        });
        QTest::newRow("balance drops to nothing") << RecordsStep([](RecordsGroup& g) {
            g.List.Replace(g.Sub, {{1930, 0}});
        });
        // The row of the old side finds the company's amount there and drops it to nothing.
        QTest::newRow("one account placed again") << RecordsStep([](RecordsGroup& g) {
            TAccountClass* account = g.Sub->EditAccountByNumber(2440);
            account->Balance = -40;
            g.Layout.PlaceAccount(account, g.Sub, -1);
        });
        QTest::newRow("company renamed") << RecordsStep([](RecordsGroup& g) {
            TbcCompanyNameChangedRec rename{kRecordsSub, "Renamed"};
            g.Root.Hub.Notify(kbcCompanyNameChanged, &rename);
        });
        QTest::newRow("companies moved") << RecordsStep([](RecordsGroup& g) {
            std::swap(g.Root.Owned[0], g.Root.Owned[1]);
            TbcMovedCompanyRec moved{1, 2};
            g.Root.Hub.Notify(kbcCompanyMoved, &moved);
            g.List.Replace(g.Sub, {{1930, 9}, {2440, -1}});
        });
        QTest::newRow("company id changed") << RecordsStep([](RecordsGroup& g) { g.Sub->SetCompanyId("999999-0000"); });
        QTest::newRow("fewer and more levels") << RecordsStep([](RecordsGroup& g) {
            g.Layout.ShowFewerLevels();
            g.List.Replace(g.Sub, {{1930, 71}});
            g.Layout.ShowFewerLevels();
            g.Layout.ShowMoreLevels();
        });
        QTest::newRow("account rows toggled") << RecordsStep([](RecordsGroup& g) {
            g.Layout.SetShowLevelState(slsNothing);
            g.Layout.SetShowLevelState(slsEverything);
            g.RowA->GetChild(0)->ToggleChildren();
        });
        QTest::newRow("intervals changed") << RecordsStep([](RecordsGroup& g) {
            TestLayout::SetIntervals(g.RowA, "1930,+U2440");
            TestLayout::SetIntervals(g.RowB, "1940,-U2440");
        });
        QTest::newRow("placement cleared") << RecordsStep([](RecordsGroup& g) { g.Layout.ClearPlacement(); });
    }

    // The step runs on one group whose company rows were all made rows before it, and on one
    // whose records stayed records; both end alike, and their counts agree all the way.
    void sameLayoutWithOrWithoutRows()
    {
        QFETCH(RecordsStep, step);
        RecordsGroup looked;
        RecordsGroup unseen;
        QCOMPARE(Counts(unseen.Layout), Counts(looked.Layout));
        Dump(looked.Layout);
        step(looked);
        step(unseen);
        const QString counts = Counts(unseen.Layout);
        QCOMPARE(counts, Counts(looked.Layout));
        QCOMPARE(Dump(unseen.Layout), Dump(looked.Layout));
        QCOMPARE(Counts(unseen.Layout), counts);
    }

    // The worksheet's company values come from records and rows alike.
    void companyValuesFromRecords()
    {
        RecordsGroup g;
        std::vector<double> values(3);
        g.Layout.GetCompanyValues(0, values);
        QCOMPARE(values, (std::vector<double>{480, 125, 3}));
        QCOMPARE(g.Layout.GetCompanyValue(1, 0), -300.0);
        QCOMPARE(g.RowA->GetChild(0)->ChildCount(), 2); // 1940 of the parent and the subsidiary, made rows
        g.Layout.GetCompanyValues(0, values);
        QCOMPARE(values, (std::vector<double>{480, 125, 3}));
    }

    // A visible row is found by its index, and a row's index, without making rows of the records
    // passed on the way; the records of the row asked for become rows.
    void visibleRowFoundPastRecords()
    {
        RecordsGroup g;
        auto* first = static_cast<TVnAccountRow*>(g.RowA->GetChild(0));
        auto* last = static_cast<TVnAccountRow*>(g.RowB->GetChild(0));
        const int index = g.Layout.IndexOfRow(last);
        QVERIFY(index > 0);
        QCOMPARE(g.Layout.GetVisibleRow(index), last);
        QCOMPARE(first->CompactChildCount(), first->ChildCount());
        TRMRow* company = g.Layout.GetVisibleRow(index + 1);
        QVERIFY(dynamic_cast<TVnBolagRad*>(company));
        QCOMPARE(company->GetParentRow(), last);
        QCOMPARE(first->CompactChildCount(), first->ChildCount());
        QCOMPARE(last->CompactChildCount(), 0);
        QCOMPARE(g.Layout.IndexOfRow(company), index + 1);
    }

    // A record names one of at most 32,768 captions of its account row. The company whose
    // account's name would be one more makes the account row's records company rows, and its
    // own amount a row after them: each with its own name and amount, counted in the layout.
    void moreCaptionsThanRecordsName()
    {
        PlacementRoot root;
        Companies list{root};
        TestLayout layout{&root, kLayoutBalance};
        TRMRow* row = layout.AddTextRow(QStringLiteral("{A}"), "1900-1999");
        // Five names in turn: none is among the last few captions when it comes round again.
        const auto nameOf = [](int company) { return QStringLiteral("Cash %1").arg(QChar(u'A' + company % 5)); };
        const int count = int(TCompanyAmount::kMaxCaption) + 3;
        for (int i = 0; i < count; ++i) {
            TJuridicalPerson* company = list.Add(QString::number(100000 + i), {{1930, double(i + 1)}});
            company->EditAccountByNumber(1930)->Name = nameOf(i);
        }
        layout.PlaceAllCompanies();
        QCOMPARE(row->ChildCount(), 1);
        auto* account = dynamic_cast<TVnAccountRow*>(row->GetChild(0));
        QVERIFY(account);
        QVERIFY(!account->HoldsCompanyRecords());
        QCOMPARE(account->ChildCount(), count);
        // Under the invisible root: the text row, the account row and the company rows.
        QCOMPARE(Counts(layout), QStringLiteral("%1/%2 counted %1/%2").arg(count + 2).arg(count + 3));
        for (int i : {0, 1, count - 4, count - 3, count - 2, count - 1}) {
            auto* company = dynamic_cast<TVnBolagRad*>(account->GetChild(i));
            QVERIFY(company);
            QCOMPARE(company->CompanyId(), QString::number(100000 + i));
            QCOMPARE(company->Caption(), nameOf(i));
            QCOMPARE(company->GetUB(), double(i + 1));
        }
    }
};

VN_TEST_CLASS(TstCompanyRecords);
#include "tst_CompanyRecords.moc"
