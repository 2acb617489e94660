/*
 * Checks the sorted object list: its rules for equal items, searching, sorting and ownership, and
 * then the id-keyed list and the boxed values. The items count their live instances, which turns
 * ownership into something a test can compare. init() sets that counter to zero and cleanup()
 * demands zero again, so each test on TItem must have freed its items by the time it returns,
 * whether through a list, a delete or the end of a scope.
 */
#include "common/TestSupport.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/SortedIdObjectList.h"
#include "System/Base/SortedObjectList.h"

#include <QTest>
#include <random>

namespace {

// A keyed item that counts the live instances, so tests see what a list freed.
class TItem : public TObject
{
public:
    // Probes on the stack are counted too, so they must be included in any expected number while
    // they are in scope.
    TItem(int key, char tag = ' ') : Key(key), Tag(tag) { ++s_alive; }
    ~TItem() override { --s_alive; }
    int Key;
    char Tag;
    static int s_alive;
};
int TItem::s_alive = 0;

// Orders by the sign of the difference: keys 1 and 3 give -2, so 1 comes first. The keys must stay
// small enough for the subtraction not to overflow, and both objects must be TItem because the
// casts are unchecked.
int ByKey(TObject* a, TObject* b)
{
    return static_cast<TItem*>(a)->Key - static_cast<TItem*>(b)->Key;
}

// Joins the tags in list order, which shows the order of items whose keys are equal.
QString Tags(const TSortedObjectList& list)
{
    QString tags;
    for (int i = 0; i < list.GetCount(); ++i)
        tags += QLatin1Char(static_cast<TItem*>(list.GetItem(i))->Tag);
    return tags;
}

QList<int> Keys(const TSortedObjectList& list)
{
    QList<int> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys << static_cast<TItem*>(list.GetItem(i))->Key;
    return keys;
}

} // namespace

class TstSortedObjectList : public QObject
{
    Q_OBJECT
private slots:
    // Resetting keeps items left over by a failed test from failing the next one as well.
    void init() { TItem::s_alive = 0; }
    // Runs after the test has returned, when its local lists and probes are already destroyed.
    void cleanup() { QCOMPARE(TItem::s_alive, 0); }

    void ignoreRule()
    {
        // No rule is set, so this is the list's default behaviour.
        TSortedObjectList list(ByKey);
        for (int key : {5, 1, 3})
            list.Add(new TItem(key));
        auto* equal = new TItem(3);
        // The list holds 1, 3, 5, so Add returns 1, the place of the equal item already there, and
        // does not insert the new one.
        QCOMPARE(list.Add(equal), 1);
        QCOMPARE(list.GetCount(), 3);
        QCOMPARE(TItem::s_alive, 4); // the caller still owns it
        delete equal;
        list.AddOrFree(new TItem(3));
        // Three items in the list and no fourth: the rejected one was deleted by the list.
        QCOMPARE(TItem::s_alive, 3);
        QCOMPARE(Keys(list), QList<int>({1, 3, 5}));
        // The very item already in the list is not freed by AddOrFree.
        list.AddOrFree(list.GetItem(0));
        QCOMPARE(list.GetCount(), 3);
        QCOMPARE(TItem::s_alive, 3);
    }

    void acceptRuleKeepsEqualsTogether()
    {
        TSortedObjectList list(ByKey);
        list.SetDuplicates(dupAccept);
        list.Add(new TItem(5, 'z'));
        list.Add(new TItem(3, 'a'));
        list.Add(new TItem(1, 'y'));
        // The tags read "yaz" before this line. Adding b in front of a gives "ybaz", and c in
        // front of b gives "ycbaz".
        list.Add(new TItem(3, 'b'));
        list.Add(new TItem(3, 'c'));
        QCOMPARE(Tags(list), QStringLiteral("ycbaz")); // a new equal goes before the others
        TItem probe(3);
        int index = -1;
        // Of the three items with key 3, Find reports the first, which is at index 1 behind the
        // item with key 1.
        QVERIFY(list.Find(&probe, index));
        QCOMPARE(index, 1);
    }

    void errorRule()
    {
        TSortedObjectList list(ByKey);
        list.SetDuplicates(dupError);
        list.Add(new TItem(1));
        // Can live on the stack because Add raises before the list takes ownership.
        TItem equal(1);
        try {
            list.Add(&equal);
            QFAIL("no exception");
        } catch (const EListError& e) {
            QCOMPARE(e.Message(), QStringLiteral("TSortedObjectList: Duplicate item (TItem)"));
        }
        QCOMPARE(list.GetCount(), 1);
        list.AddOrFree(new TItem(1)); // freed, and the error stays inside
        QCOMPARE(list.GetCount(), 1);
        // One item in the list plus the probe on the stack; the rejected item is gone.
        QCOMPARE(TItem::s_alive, 2);
    }

    // On a hit the index is the item's place, on a miss the place where the key would be inserted.
    void find_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("index");
        QTest::newRow("first of equals") << QList<int>{1, 3, 3, 5} << int(dupAccept) << 3 << true << 1;
        // Key 4 belongs after 1, 3, 3 and before 5, hence index 3. Key 6 in the last but two row
        // gives 4, the number of items.
        QTest::newRow("insertion point") << QList<int>{1, 3, 3, 5} << int(dupAccept) << 4 << false << 3;
        QTest::newRow("before all") << QList<int>{1, 3, 3, 5} << int(dupAccept) << 0 << false << 0;
        QTest::newRow("after all") << QList<int>{1, 3, 3, 5} << int(dupAccept) << 6 << false << 4;
        QTest::newRow("empty") << QList<int>{} << int(dupIgnore) << 3 << false << 0;
        QTest::newRow("ignore rule stops at a hit") << QList<int>{1, 3, 5, 7, 9} << int(dupIgnore) << 7
                                                    << true << 3;
    }
    void find()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, rule);
        QFETCH(int, key);
        TSortedObjectList list(ByKey);
        // Filled under the accept rule so that both items with key 3 get in; the rule to be tested
        // is set afterwards.
        list.SetDuplicates(dupAccept);
        for (int k : keys)
            list.Add(new TItem(k));
        list.SetDuplicates(TDuplicatesRule(rule));
        TItem probe(key);
        // No row expects -2, so a Find that leaves the index untouched is noticed.
        int index = -2;
        // QTEST takes the expected value from the named column, which is why found and index are
        // not fetched above.
        QTEST(list.Find(&probe, index), "found");
        QTEST(index, "index");
    }

    void unsortedListSearchesByIdentity()
    {
        TSortedObjectList list(ByKey);
        list.SetSorted(false);
        list.Add(new TItem(5));
        // With sorting off the item goes to the end: key 1 lands at index 1, behind key 5.
        QCOMPARE(list.Add(new TItem(1)), 1);
        // Has the same key as the first item but is another object, so a search by identity must
        // miss it.
        TItem outsider(5);
        int index = 0;
        QVERIFY(!list.Find(&outsider, index));
        // A miss in an unsorted list gives -1, since there is no insertion point to report.
        QCOMPARE(index, -1);
        QCOMPARE(list.Remove(&outsider), -1);
        // Remove returns the former index and frees the item, which cleanup() would otherwise find
        // alive.
        QCOMPARE(list.Remove(list.GetItem(1)), 1);
        QCOMPARE(list.GetCount(), 1);
    }

    void switchingSortedOnSortsOnce()
    {
        int comparisons = 0;
        TSortedObjectList list([&comparisons](TObject* a, TObject* b) {
            ++comparisons;
            return ByKey(a, b);
        });
        list.SetSorted(false);
        // The fixed seed gives the same sequence on each run. Drawing 1000 keys from 500 possible
        // values also makes repeated keys certain.
        std::mt19937 random(1044);
        for (int i = 0; i < 1000; ++i)
            list.Add(new TItem(int(random() % 500)));
        QCOMPARE(comparisons, 0);
        list.SetSorted(true);
        QVERIFY(comparisons > 0);
        const QList<int> keys = Keys(list);
        QVERIFY(std::is_sorted(keys.begin(), keys.end()));
        comparisons = 0;
        // The list is already sorted, so switching it on again must not cost a single comparison.
        list.SetSorted(true);
        QCOMPARE(comparisons, 0);
        TSortedObjectList empty(ByKey);
        empty.Sort();
        QCOMPARE(empty.GetCount(), 0);
    }

    void compareWithoutEventOrByOverride()
    {
        TSortedObjectList list;
        list.Add(new TItem(1)); // an empty list compares nothing
        // The failing Add does not take the item over, so the test keeps ownership and frees it at
        // the end.
        const auto second = std::make_unique<TItem>(2);
        try {
            list.Add(second.get());
            QFAIL("no exception");
        } catch (const EListError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("TSortedObjectList.Compare: CompareEvent not assigned."));
        }
        QCOMPARE(list.GetCount(), 1);

        // Replaces the comparison by overriding it instead of passing a function. Swapping the two
        // arguments reverses the order.
        struct Descending : TSortedObjectList
        {
            int Compare(TObject* a, TObject* b) const override { return ByKey(b, a); }
        } descending;
        for (int key : {1, 3, 2})
            descending.Add(new TItem(key));
        QCOMPARE(Keys(descending), QList<int>({3, 2, 1}));
    }

    void ownership()
    {
        TSortedObjectList list(ByKey);
        auto* first = new TItem(1);
        list.Add(first);
        list.Add(new TItem(2));
        // Extract takes the item out without freeing it, so two are still alive and the caller has
        // to delete this one.
        QCOMPARE(list.Extract(first), first);
        QCOMPARE(TItem::s_alive, 2);
        delete first;
        // After the extraction the item with key 2 has moved to index 0, and Delete frees it.
        list.Delete(0);
        QCOMPARE(TItem::s_alive, 0);
        QVERIFY_THROWS_EXCEPTION(EListError, list.GetItem(0));

        list.Add(new TItem(7));
        TSortedObjectList view(ByKey);
        // Must be off once Assign has run, because both lists then hold the same pointer and two
        // owners would free it twice.
        view.SetOwnsObjects(false);
        view.Assign(list);
        QCOMPARE(view.GetItem(0), list.GetItem(0));
        view.Clear();
        QCOMPARE(TItem::s_alive, 1);
    }

    void idObjectList()
    {
        int freed = 0;
        struct Counted : TObject
        {
            // The counter lives outside the object, so it can still be read after the list and its
            // objects are gone.
            explicit Counted(int* counter) : m_counter(counter) {}
            ~Counted() override { ++*m_counter; }
            int* m_counter;
        };
        {
            TSortedIdObjectList list(QStringLiteral("F"));
            QCOMPARE(list.Id(), QStringLiteral("F"));
            list.AddObject(QStringLiteral("beta"), std::make_unique<Counted>(&freed));
            list.AddObject(QStringLiteral("Alfa"), std::make_unique<Counted>(&freed));
            list.AddObject(QStringLiteral("gamma"), std::make_unique<Counted>(&freed));
            QCOMPARE(list.Strings(0), QStringLiteral("Alfa"));
            // The lookup ignores case, and so does the check for duplicates below, where "ALFA"
            // meets "Alfa" and returns its index 0.
            QCOMPARE(list.IndexOf(QStringLiteral("BETA")), 1);
            QCOMPARE(list.AddObject(QStringLiteral("ALFA"), std::make_unique<Counted>(&freed)), 0);
            QCOMPARE(freed, 1); // the duplicate's object is freed, not leaked
            QCOMPARE(list.Count(), 3);
            list.Delete(1);
            QCOMPARE(freed, 2);
            // An unknown id gives a null pointer and no exception.
            QCOMPARE(list.ObjectOf(QStringLiteral("beta")), nullptr);
            QVERIFY(list.ObjectOf(QStringLiteral("gamma")) != nullptr);
        }
        // One rejected duplicate, one deleted entry and the two that the list freed at the end of
        // its scope make four.
        QCOMPARE(freed, 4);
    }

    void boxedValues()
    {
        std::unique_ptr<TObject> boxed = std::make_unique<TIntegerObject>(42);
        QCOMPARE(dynamic_cast<TIntegerObject*>(boxed.get())->Value, 42);
        // The name comes from the actual object even though it is asked through a TObject pointer.
        QCOMPARE(boxed->ClassName(), QStringLiteral("TIntegerObject"));
        QCOMPARE(TStringObject(QStringLiteral("x")).Value, QStringLiteral("x"));
        QVERIFY(TBooleanObject(true).Value);
    }
};

VN_TEST_CLASS(TstSortedObjectList);
#include "tst_SortedObjectList.moc"
