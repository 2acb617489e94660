/*
 * Checks the object lists: growth, removal, searching and sorting, then the sorted list with its
 * ways of treating duplicates, and the sorted string list. Ownership is the thread through all of
 * it. Items count their live instances, and after each test the count must be back at zero, which
 * exposes both an item left behind and one destroyed twice. The order of items comes from a
 * compare function that the test assigns to the list before sorting or inserting.
 */
#include "common/TestSupport.h"
#include "System/Base/SimpleObjects.h"
#include "framework/ListCollection.h"
#include "framework/SortedList.h"

#include <QTest>

namespace {

// An integer item that counts the live instances.
class TNumber : public TObject
{
public:
    explicit TNumber(int value) : Value(value) { ++s_alive; }
    ~TNumber() override { --s_alive; }
    int Value;
    // Shared by all instances, including probes on the stack, so the counts expected below include
    // those too.
    static int s_alive;
};
int TNumber::s_alive = 0;

// Negative, zero or positive, as the lists expect. The subtraction relies on small values; far
// apart ones could overflow int.
int ByValue(TObject* a, TObject* b)
{
    return static_cast<TNumber*>(a)->Value - static_cast<TNumber*>(b)->Value;
}

QList<int> Values(const TListCollection& list)
{
    QList<int> values;
    list.ForEach([&values](TObject* item) { values << static_cast<TNumber*>(item)->Value; });
    return values;
}

} // namespace

class TstListCollection : public QObject
{
    Q_OBJECT
private slots:
    // Resetting keeps a leak in one test from failing the following ones as well.
    void init() { TNumber::s_alive = 0; }
    // Runs after the locals of the test are gone, so lists that own their items have already freed
    // them.
    void cleanup() { QCOMPARE(TNumber::s_alive, 0); }

    void growthStep()
    {
        // Capacity 2 and step 0: the list cannot grow, so the third item must be refused.
        TListCollection fixed(2, 0);
        fixed.Add(new TNumber(1));
        fixed.Add(new TNumber(2));
        // A refused item stays with the caller; the unique_ptr frees it.
        auto third = std::make_unique<TNumber>(3);
        try {
            fixed.Add(third.get());
            QFAIL("no exception");
        } catch (const EListOverflow& e) {
            QCOMPARE(e.Message(), QStringLiteral("Listcollection overflow"));
        }
        QCOMPARE(fixed.Count(), 2);

        TListCollection stepwise(20, 1);
        for (int i = 0; i < 25; ++i)
            stepwise.Add(new TNumber(i));
        // 20 places plus five steps of one. Capacity is counted in steps of the given size, so the
        // first item in byTen takes it from 0 to 10.
        QCOMPARE(stepwise.Capacity(), 25);
        TListCollection byTen(0, 10);
        byTen.Add(new TNumber(0));
        QCOMPARE(byTen.Capacity(), 10);

        // A million items one step at a time: the storage must not be moved at every step (that
        // took minutes), while the capacity still counts in steps.
        TListCollection many(0, 1);
        // One stack object is added a million times. A list that owned its items would try to
        // delete it on destruction, and again for each further entry.
        many.OwnsItems = false;
        TNumber shared(1);
        for (int i = 0; i < 1000000; ++i)
            many.Add(&shared);
        QCOMPARE(many.Count(), 1000000);
        QCOMPARE(many.Capacity(), 1000000);
        QCOMPARE(many.At(999999), static_cast<TObject*>(&shared));
    }

    void freeingAndSearching()
    {
        TListCollection list(4, 4);
        for (int v : {5, 7, 5, 9})
            list.Add(new TNumber(v));
        TObject* second = list.At(1);
        // Returns the index the item had; the free brings the live count from 4 to 3.
        QCOMPARE(list.RemoveAndFree(second), 1);
        QCOMPARE(TNumber::s_alive, 3);
        TNumber outsider(7);
        // Items are found by address, not by value. An object that is not in the list gives -1 and
        // is left alone, which matters here because it is on the stack.
        QCOMPARE(list.RemoveAndFree(&outsider), -1);

        const auto isFive = [](TObject* item) { return static_cast<TNumber*>(item)->Value == 5; };
        // The list now holds 5, 5, 9, so the first and last match are two different objects.
        QCOMPARE(list.FirstThat(isFive), list.At(0));
        QCOMPARE(list.LastThat(isFive), list.At(1));
        QCOMPARE(list.FirstThat([](TObject*) { return false; }), nullptr);
        TListCollection empty(0, 1);
        QCOMPARE(empty.FirstThat(isFive), nullptr);
        QCOMPARE(empty.LastThat(isFive), nullptr);

        list.AtFree(0);
        QCOMPARE(Values(list), QList<int>({5, 9}));
        // Without ownership AtFree takes the item out but does not destroy it, so the test has to
        // delete it by hand.
        list.OwnsItems = false;
        TObject* kept = list.At(0);
        list.AtFree(0);
        QCOMPARE(TNumber::s_alive, 3); // outsider, kept and 9
        delete kept;
        // Ownership is switched back on before FreeAll, or the remaining 9 would never be freed
        // and cleanup would fail.
        list.OwnsItems = true;
        list.FreeAll();
        QCOMPARE(list.Count(), 0);
    }

    void sortWithCompare()
    {
        TListCollection list(8, 8);
        for (int v : {4, 1, 3, 1, 2})
            list.Add(new TNumber(v));
        // The failed call must leave the items in place, as the sort that follows needs all five.
        QVERIFY_THROWS_EXCEPTION(EListError, list.Sort()); // no compare function
        list.Compare = ByValue;
        list.Sort();
        QCOMPARE(Values(list), QList<int>({1, 1, 2, 3, 4}));
    }

    void search_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("index");
        // Search reports the first of several equal items. Without a match it gives the place
        // where the key would go in: 4 belongs at index 3, before the 5, and 9 at index 4, behind
        // the end.
        QTest::newRow("first of equals") << QList<int>{1, 3, 3, 5} << 3 << true << 1;
        QTest::newRow("between") << QList<int>{1, 3, 3, 5} << 4 << false << 3;
        QTest::newRow("empty") << QList<int>{} << 4 << false << 0;
        QTest::newRow("after all") << QList<int>{1, 3, 3, 5} << 9 << false << 4;
        QTest::newRow("many equal") << QList<int>{2, 2, 2, 2, 2, 2, 2} << 2 << true << 0;
    }
    void search()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, key);
        TSortedList list(8, 8);
        list.Compare = ByValue;
        // Lets equal items in; otherwise the second 3 would be ignored and the expected indexes
        // would not hold.
        list.Duplicates = 1;
        for (int v : values)
            list.Insert(new TNumber(v));
        TNumber probe(key);
        int index = -1;
        // The call sets index, which the next line then checks, so the two lines must keep this
        // order.
        QTEST(list.Search(&probe, index), "found");
        QTEST(index, "index");
        QTEST(list.SearchFirst(&probe, index), "found");
        QTEST(index, "index");
    }

    void duplicates()
    {
        TSortedList list(8, 8);
        list.Compare = ByValue;
        list.Insert(new TNumber(1));
        list.Insert(new TNumber(3));
        auto equal = std::make_unique<TNumber>(3);
        // A new list ignores an equal item and returns -1. The caller still owns it, so the live
        // count is 3: two in the list and this one.
        QCOMPARE(list.Insert(equal.get()), -1); // ignored, not freed
        QCOMPARE(list.Count(), 2);
        QCOMPARE(TNumber::s_alive, 3);
        // For callers that keep no pointer: an item that is not accepted is freed at once, and the
        // count stays at 3.
        list.InsertOrFree(new TNumber(3));
        QCOMPARE(TNumber::s_alive, 3);

        // Mode 2 makes Insert throw for an equal item, which again remains the caller's.
        list.Duplicates = 2;
        try {
            list.Insert(equal.get());
            QFAIL("no exception");
        } catch (const EDuplicateItem& e) {
            QCOMPARE(e.Message(), QStringLiteral("Duplicate item"));
        }
        list.InsertOrFree(new TNumber(1)); // freed, the error stays inside
        QCOMPARE(TNumber::s_alive, 3);

        // Mode 1 accepts equal items.
        list.Duplicates = 1;
        auto* accepted = new TNumber(3);
        QCOMPARE(list.Insert(accepted), 1); // before the equal item already present
        QCOMPARE(list.At(1), accepted);
        QCOMPARE(Values(list), QList<int>({1, 3, 3}));
    }

    void unsortedThenSorted()
    {
        TSortedList list(8, 8);
        list.Compare = ByValue;
        // While sorting is off, Insert appends in the order given. Turning it on again sorts what
        // is already there.
        list.SetSorted(false);
        for (int v : {3, 1, 2})
            list.Insert(new TNumber(v));
        QCOMPARE(Values(list), QList<int>({3, 1, 2}));
        list.SetSorted(true);
        QCOMPARE(Values(list), QList<int>({1, 2, 3}));
    }

    void sortedStrings()
    {
        TSortedStrList list(4, 4);
        for (const char* text : {"beta", "Alfa", "alfa", "beta"})
            list.InsertStr(QString::fromLatin1(text));
        // The second "beta" is dropped as a duplicate, whereas "Alfa" and "alfa" differ in case
        // and both stay.
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.Str(0), QStringLiteral("Alfa")); // ordinal: capitals first
        QCOMPARE(list.Str(1), QStringLiteral("alfa"));
        QCOMPARE(list.IndexOfStr(QStringLiteral("beta")), 2);
        // Lookup respects case as well, and -1 means not found.
        QCOMPARE(list.IndexOfStr(QStringLiteral("BETA")), -1);
    }
};

VN_TEST_CLASS(TstListCollection);
#include "tst_ListCollection.moc"
