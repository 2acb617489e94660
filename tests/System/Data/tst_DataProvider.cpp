/*
 * Checks how TDataProvider picks the item that answers an address, what it hands to that item, and
 * how its sections open and close loops and section data. Fake items answer fixed values, keep the
 * arguments they last received and write section calls into a log; fake loops count the steps
 * taken. A test registers items, opens sections where it needs them, calls the provider and then
 * reads what the fakes recorded. No provider or fake is shared between tests, so their order does
 * not matter.
 */
#include "common/TestSupport.h"
#include "System/Data/DataProvider.h"
#include "System/Data/ProviderDefaultList.h"

#include <QTest>

namespace {

// A loop over a number of rows that remembers what the provider handed it.
class TFakeLoop : public IZolAddressIterator
{
public:
    explicit TFakeLoop(int rows) : m_rows(rows) {}

    void Next() override { ++position; }
    // Next does not stop at the end, so the position can pass the row count; comparing with >=
    // keeps the loop ended, and a loop of 0 rows is ended from the start.
    bool Eof() override { return position >= m_rows; }
    void SetSort(TZolExprEval* evaluator, TDataProviderSortOrder order) override
    {
        sort = evaluator;
        sortOrder = order;
    }
    void SetFilter(TZolExprEval* evaluator) override { filter = evaluator; }
    QString GetLoopPageId() override { return {}; }
    TZolAddressRef GetLoopAddress() override { return {}; }
    void Apply(const TZolAddressRef&) override {}

    int position = 0;
    TZolExprEval* sort = nullptr;
    TDataProviderSortOrder sortOrder = dpsoNoSorting;
    TZolExprEval* filter = nullptr;

private:
    int m_rows;
};

// An item that serves the kinds it is given, answers its name and writes what it was asked into
// a shared log.
class TFakeItem : public IDataProviderItem
{
public:
    // The log is borrowed and has to outlive the item; the tests declare it ahead of the provider
    // and the items.
    TFakeItem(QString name, QStringList kinds, QStringList* log) : m_name(std::move(name)), m_kinds(std::move(kinds)), m_log(log) {}

    TObject* GetObject() override { return nullptr; }
    bool InitSectionData(const QString& data) override { return Note(u"init", data, takesData); }
    bool DoneSectionData(const QString& data) override { return Note(u"done", data, handlesData); }
    bool Accepts(const QString& kind) override
    {
        // Counts every question, also the declined ones, so that a test can tell an item that was
        // passed over from one that was never reached.
        ++acceptsAsked;
        return m_kinds.contains(kind);
    }
    int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        // The arguments are recorded before the fixed answer is given. The answers differ by type,
        // so a provider method that called the wrong getter would show in its result.
        Received(iterators, defaults, address);
        return dvtString;
    }
    bool ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        return true;
    }
    int ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        return 42;
    }
    double ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        return 2.5;
    }
    QString ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        // Completes its copy, as an item filling in the instance of the row being printed does.
        address->SetPageId(QStringLiteral("completed"));
        return m_name;
    }
    double ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        return 45000.0;
    }
    bool AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                    const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        // Echoes the flag, which makes the result of IsDefined show whether the provider handed it
        // on unchanged.
        return setCounts;
    }
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                                         const TZolAddressRef& address) override
    {
        Received(iterators, defaults, address);
        return loop;
    }

    bool takesData = false;
    bool handlesData = false;
    int acceptsAsked = 0;
    // Left null, the item accepts an address but has no iterator to give for it.
    std::shared_ptr<IZolAddressIterator> loop;
    TLoopIteratorStack* lastIterators = nullptr;
    TProviderDefaultList* lastDefaults = nullptr;
    // Holds a share of the address, so the copy made by the provider can still be inspected after
    // the call has returned.
    TZolAddressRef lastAddress;

private:
    bool Note(QStringView what, const QString& data, bool answer)
    {
        // The three texts are filled in by one call, so a % sign inside the data is not taken for
        // a further place marker. An entry reads like "A init one".
        m_log->append(QStringLiteral("%1 %2 %3").arg(m_name, what, data));
        return answer;
    }
    void Received(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address)
    {
        lastIterators = iterators;
        lastDefaults = defaults;
        lastAddress = address;
    }

    QString m_name;
    QStringList m_kinds;
    QStringList* m_log;
};

// Default values for one (pid, kind).
class TFakeAddressDefault : public IZolAddressDefault
{
public:
    void SetDefault(const QString&, const QString&, const QString&, const QString&) override {}
    TProviderDefaultList* FindDefaults(const QString& pid, const QString& kind) override
    {
        // The list stays owned by this object; the caller gets a plain pointer, or null for
        // another id or kind. With the list below, ("p", "NA") finds it and ("q", "NA") does not.
        return pid == list.ProviderId() && kind == list.Kind() ? &list : nullptr;
    }
    bool HasDefault(const QString&, const QString&, const QString&) override { return false; }
    QString GetDefault(const QString&, const QString&, const QString&) override { return {}; }

    TProviderDefaultList list{QStringLiteral("p"), QStringLiteral("NA")};
};

// An address of any kind with a page id, for the provider's choice of item.
class TKindAddress : public TZolAddress
{
public:
    using TZolAddress::TZolAddress;
    QString GetDefaultCaption() const override { return GetKind(); }
    TZolAddressRef Clone() const override
    {
        auto copy = std::make_shared<TKindAddress>(GetKind());
        copy->Assign(*this);
        return copy;
    }
};

TZolAddressRef Address(const QString& kind, const QString& pageId)
{
    auto address = std::make_shared<TKindAddress>(kind);
    address->SetPageId(pageId);
    return address;
}

std::shared_ptr<TFakeItem> Item(const QString& name, const QStringList& kinds, QStringList* log)
{
    return std::make_shared<TFakeItem>(name, kinds, log);
}

// The text raised when a loop operation finds no loop on the stack.
const QString kPeekError = QStringLiteral("TAddressLoopIteratorStack.Peek error");

} // namespace

class TstDataProvider : public QObject
{
    Q_OBJECT
private slots:
    // The last two columns give how many times each item under "p" is asked whether it accepts the
    // kind. They show where the search stops, which the served name alone would not.
    void itemChosenByPageIdThenKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<QString>("served");
        QTest::addColumn<int>("firstAsked");
        QTest::addColumn<int>("secondAsked");
        // Registered: "first" (DC) and "second" (NA, DC) under "p", "blank" (NA) under the empty id.
        QTest::newRow("first declines the kind") << "NA" << "p" << "second" << 1 << 1;
        // Both items under "p" serve DC, so the order of registration decides and the search ends
        // at the first.
        QTest::newRow("first serves, second not asked") << "DC" << "p" << "first" << 1 << 0;
        // The empty id is matched like any other id: it reaches "blank" and leaves the items under
        // "p" unasked.
        QTest::newRow("empty id serves no pid") << "NA" << "" << "blank" << 0 << 0;
        QTest::newRow("pid compares exactly") << "NA" << "P" << "" << 0 << 0;
        // Both items are asked and decline, and the result is the empty text that stands for no
        // item.
        QTest::newRow("kind nobody serves") << "ZZ" << "p" << "" << 1 << 1;
    }
    void itemChosenByPageIdThenKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pageId);
        QStringList log;
        TDataProvider provider;
        const auto first = Item(QStringLiteral("first"), {QStringLiteral("DC")}, &log);
        const auto second = Item(QStringLiteral("second"), {QStringLiteral("NA"), QStringLiteral("DC")}, &log);
        const auto blank = Item(QStringLiteral("blank"), {QStringLiteral("NA")}, &log);
        provider.RegisterItemProvider(QStringLiteral("p"), first);
        provider.RegisterItemProvider(QStringLiteral("p"), second);
        provider.RegisterItemProvider(QString(), blank);
        // The fake answers its own name, so the text tells which item was chosen. This has to stay
        // the only provider call ahead of the counts, as a second lookup would raise them.
        QTEST(provider.GetString(Address(kind, pageId)), "served");
        QTEST(first->acceptsAsked, "firstAsked");
        QTEST(second->acceptsAsked, "secondAsked");
    }

    void noItemGivesNeutralValues()
    {
        QStringList log;
        TDataProvider provider;
        provider.RegisterItemProvider(QStringLiteral("p"), Item(QStringLiteral("item"), {QStringLiteral("NA")}, &log));
        // Two ways to have no item: an id under which nothing is registered, and a null address,
        // which the provider has to take without failing.
        for (const TZolAddressRef& address : {Address(QStringLiteral("NA"), QStringLiteral("q")), TZolAddressRef()}) {
            QCOMPARE(provider.GetDataType(address), int(dvtNone));
            QCOMPARE(provider.GetBoolean(address), false);
            QCOMPARE(provider.GetInteger(address), 0);
            QCOMPARE(provider.GetFloat(address), 0.0);
            QCOMPARE(provider.GetString(address), QString());
            QCOMPARE(provider.GetDateTime(address), 0.0);
            // The flag is true here, so the false answer comes from the missing item and not from
            // the flag.
            QCOMPARE(provider.IsDefined(address, true), false);
        }
    }

    void itemGetsCopyStackAndDefaults()
    {
        QStringList log;
        TDataProvider provider;
        const auto item = Item(QStringLiteral("item"), {QStringLiteral("NA")}, &log);
        const auto defaults = std::make_shared<TFakeAddressDefault>();
        provider.RegisterItemProvider(QStringLiteral("p"), item);
        provider.SetAddressDefault(defaults);
        const TZolAddressRef address = Address(QStringLiteral("NA"), QStringLiteral("p"));

        QCOMPARE(provider.GetString(address), QStringLiteral("item"));
        // Compares the pointers: the item must get an object of its own. The fake overwrites the
        // page id of what it receives, so without the copy the caller's address would change from
        // "p" to "completed".
        QVERIFY(item->lastAddress != address);
        QCOMPARE(item->lastAddress->GetPageId(), QStringLiteral("completed"));
        QCOMPARE(address->GetPageId(), QStringLiteral("p"));
        QCOMPARE(item->lastIterators, &provider.Iterators());
        // The defaults are looked up by the id and kind of the address, here ("p", "NA"), which is
        // the one pair the fake knows.
        QCOMPARE(item->lastDefaults, &defaults->list);

        QCOMPARE(provider.GetDataType(address), int(dvtString));
        QCOMPARE(provider.GetBoolean(address), true);
        QCOMPARE(provider.GetInteger(address), 42);
        QCOMPARE(provider.GetFloat(address), 2.5);
        QCOMPARE(provider.GetDateTime(address), 45000.0);
        QCOMPARE(provider.IsDefined(address, true), true);
        QCOMPARE(provider.IsDefined(address, false), false);

        // The same item under a second id, for which there are no defaults. The pointer recorded
        // by the calls above was not null, so finding null shows that it was passed anew with this
        // call.
        provider.RegisterItemProvider(QStringLiteral("q"), item);
        provider.GetInteger(Address(QStringLiteral("NA"), QStringLiteral("q")));
        QCOMPARE(item->lastDefaults, nullptr);
    }

    void sectionWithoutItemLeavesTheLoops()
    {
        QStringList log;
        TDataProvider provider;
        const auto item = Item(QStringLiteral("item"), {QStringLiteral("DC")}, &log);
        const auto loop = std::make_shared<TFakeLoop>(1);
        item->loop = loop;
        provider.RegisterItemProvider(QString(), item);

        // Only this address finds an item, since the item serves DC and not NA. The two sections
        // after it count as sections but add no loop: 3 sections, 1 loop.
        provider.BeginSection(Address(QStringLiteral("DC"), QString()));
        provider.BeginSection(Address(QStringLiteral("NA"), QString()));
        provider.BeginSection(nullptr);
        QCOMPARE(provider.SectionCount(), 3);
        QCOMPARE(provider.Iterators().Count(), 1);
        // A section has to remember whether it added a loop. If EndSection took one off each time,
        // the first call here would already remove the outer loop.
        provider.EndSection();
        provider.EndSection();
        QCOMPARE(provider.Iterators().Count(), 1);
        QVERIFY(!provider.LoopEof()); // still the outer loop, on its row
        provider.EndSection();
        QCOMPARE(provider.Iterators().Count(), 0);
        QCOMPARE(provider.SectionCount(), 0);
    }

    void loopOperationsActOnTheInnermostLoop()
    {
        QStringList log;
        TDataProvider provider;
        const auto item = Item(QStringLiteral("item"), {QStringLiteral("DC")}, &log);
        provider.RegisterItemProvider(QString(), item);
        const auto outer = std::make_shared<TFakeLoop>(1);
        const auto inner = std::make_shared<TFakeLoop>(2);
        // One item serves both sections; exchanging its loop before each BeginSection gives every
        // section its own iterator.
        item->loop = outer;
        provider.BeginSection(Address(QStringLiteral("DC"), QString()));
        item->loop = inner;
        provider.BeginSection(Address(QStringLiteral("DC"), QString()));

        auto* evaluator = reinterpret_cast<TZolExprEval*>(&log); // only handed on, never used
        provider.SortLoop(evaluator, dpsoDecreasing);
        provider.FilterLoop(evaluator);
        QCOMPARE(inner->sort, evaluator);
        QCOMPARE(inner->sortOrder, dpsoDecreasing);
        QCOMPARE(inner->filter, evaluator);
        // The outer loop is untouched: sorting and filtering reach the top of the stack and no
        // further.
        QCOMPARE(outer->sort, nullptr);

        int rows = 0;
        // The inner loop starts on its first row, so the end is tested before each step: positions
        // 0 and 1 are counted, and position 2 ends it.
        for (; !provider.LoopEof(); provider.LoopNext())
            ++rows;
        QCOMPARE(rows, 2);
        QCOMPARE(outer->position, 0);
        provider.EndSection();
        // With the inner section closed, the outer loop is on top again, still on its single row;
        // one step takes it to its end.
        QVERIFY(!provider.LoopEof());
        provider.LoopNext();
        QVERIFY(provider.LoopEof());
        provider.EndSection();
        // No section is open any more, and asking for the end of a loop raises instead of
        // answering true.
        QCOMPARE(vntest::RaisedText([&] { provider.LoopEof(); }), kPeekError);
    }

    // Unlike a section without an item, this one does not show the loop around it: it has a loop
    // that is at its end at once, and stepping it does no harm.
    void itemWithoutIteratorGivesALoopWithoutRows()
    {
        QStringList log;
        TDataProvider provider;
        const auto item = Item(QStringLiteral("item"), {QStringLiteral("DC")}, &log);
        provider.RegisterItemProvider(QString(), item);
        provider.BeginSection(Address(QStringLiteral("DC"), QString()));
        QVERIFY(provider.LoopEof());
        provider.LoopNext();
        provider.EndSection();
        QCOMPARE(provider.Iterators().Count(), 0);
    }

    void sectionDataOfferedAndClosedLastFirst()
    {
        QStringList log;
        TDataProvider provider;
        // The items serve no kind, as section data is matched by id or order and not by kind. A
        // and C share the id "p" and B stands between them.
        const auto a = Item(QStringLiteral("A"), {}, &log);
        const auto b = Item(QStringLiteral("B"), {}, &log);
        const auto c = Item(QStringLiteral("C"), {}, &log);
        b->takesData = true;
        c->handlesData = true;
        provider.RegisterItemProvider(QStringLiteral("p"), a);
        provider.RegisterItemProvider(QStringLiteral("q"), b);
        provider.RegisterItemProvider(QStringLiteral("p"), c);

        // A section without an address is enough to hold data.
        provider.BeginSection(nullptr);
        // A declines and B takes each piece, whatever its id, so C is never offered anything.
        provider.AddSectionData(QStringLiteral("p"), QStringLiteral("one"));
        provider.AddSectionData(QStringLiteral("q"), QStringLiteral("two"));
        provider.AddSectionData(QStringLiteral("p"), QStringLiteral("three"));
        // Offered to the items in order, whatever their id, until one takes it.
        QCOMPARE(log, QStringList({"A init one", "B init one", "A init two", "B init two", "A init three",
                                   "B init three"}));
        log.clear();
        // Who took a piece does not decide who closes it: B took all three but is told only about
        // "two", which was added under its id "q". For "three" and "one", A declines and C handles
        // them. B does not handle "two" either, and the closing still goes on to the next piece.
        provider.EndSection();
        // Last added first, only to the items of its id, until one handles it.
        QCOMPARE(log, QStringList({"A done three", "C done three", "B done two", "A done one", "C done one"}));
    }

    // Both calls work on the innermost open section, so without one they raise, and an EndSection
    // too many is not passed over in silence.
    void sectionDataWithoutSectionRaises()
    {
        TDataProvider provider;
        QVERIFY_THROWS_EXCEPTION(EListError, provider.AddSectionData(QString(), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EListError, provider.EndSection());
    }

    void registrationsInOrder()
    {
        QStringList log;
        TDataProvider provider;
        // Registering one item under two ids gives two entries, which are kept apart and in order,
        // so index 1 is the one under "q".
        const auto item = Item(QStringLiteral("item"), {}, &log);
        provider.RegisterItemProvider(QStringLiteral("p"), item);
        provider.RegisterItemProvider(QStringLiteral("q"), item);
        QCOMPARE(provider.ItemProviderCount(), 2);
        QCOMPARE(provider.GetItemProvider(1).ProviderId, QStringLiteral("q"));
        // The conversion to the interface pointer gives both sides of the comparison the same
        // type.
        QCOMPARE(provider.GetItemProvider(1).Item, std::shared_ptr<IDataProviderItem>(item));
        provider.ClearItemProviders();
        QCOMPARE(provider.ItemProviderCount(), 0);
        // After clearing, even index 0 is out of range, and that raises instead of giving an empty
        // entry.
        QVERIFY_THROWS_EXCEPTION(EListError, provider.GetItemProvider(0));
    }
};

VN_TEST_CLASS(TstDataProvider);
#include "tst_DataProvider.moc"
