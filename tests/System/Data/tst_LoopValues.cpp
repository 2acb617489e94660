/*
 * Checks the typed sort values of loop rows, the stack of nested iterators and the list of named
 * defaults. The comparison table stores its operands as variants, and SortValueOf turns each into
 * the matching sort value class, so one test body serves four classes. The stack and default tests
 * run a sequence of calls on one object, where a later check relies on what the earlier calls left
 * behind.
 */
#include "common/TestSupport.h"
#include "System/Data/IteratorLoopValue.h"
#include "System/Data/LoopIteratorStack.h"
#include "System/Data/ProviderDefaultList.h"

#include <QTest>

namespace {

// A sort value of the variant's type: text, double, int or bool.
std::unique_ptr<TSortValue> SortValueOf(const QVariant& value)
{
    // The exact variant type picks the class: 2.5 becomes a double value, -7 an integer one. A
    // type without its own case ends up as a boolean, so a new kind of row needs a case here.
    switch (value.typeId()) {
    case QMetaType::QString: return std::make_unique<TStringExprValue>(value.toString());
    case QMetaType::Double: return std::make_unique<TDoubleExprValue>(value.toDouble());
    case QMetaType::Int: return std::make_unique<TIntegerExprValue>(value.toInt());
    default: return std::make_unique<TBooleanExprValue>(value.toBool());
    }
}

// The stack test compares these objects by pointer only, so the overrides do nothing or answer
// with an empty value.
class TStubIterator : public IZolAddressIterator
{
public:
    void Next() override {}
    bool Eof() override { return true; }
    void SetSort(TZolExprEval*, TDataProviderSortOrder) override {}
    void SetFilter(TZolExprEval*) override {}
    QString GetLoopPageId() override { return {}; }
    TZolAddressRef GetLoopAddress() override { return {}; }
    void Apply(const TZolAddressRef&) override {}
};

} // namespace

class TstLoopValues : public QObject
{
    Q_OBJECT
private slots:
    void sortValuesCompare_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("result");
        // 'B' is 0x42 and 'a' is 0x61, so by character code "a" comes second and the result is 1.
        // An order that ignores case would give -1.
        QTest::newRow("ordinal: B sorts before a") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("B")) << 1;
        QTest::newRow("texts equal") << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral("x")) << 0;
        QTest::newRow("shorter text first") << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("abc")) << -1;
        QTest::newRow("doubles") << QVariant(2.5) << QVariant(-1.0) << 1;
        QTest::newRow("integers") << QVariant(-7) << QVariant(3) << -1;
        QTest::newRow("false before true") << QVariant(false) << QVariant(true) << -1;
        QTest::newRow("true after false") << QVariant(true) << QVariant(false) << 1;
    }
    void sortValuesCompare()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        // QTEST compares whole integers, so Compare has to return exactly -1, 0 or 1; the right
        // sign alone is not enough.
        QTEST(SortValueOf(a)->Compare(*SortValueOf(b)), "result");
    }

    void sortValuesOfTwoClassesDoNotCompare()
    {
        // Both hold the number one, so it is the difference in class that raises, not the values.
        const TIntegerExprValue number(1);
        const TDoubleExprValue real(1.0);
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, number.Compare(real));
    }

    void rowTakesItsSortValue()
    {
        TIteratorLoopValue row(QStringLiteral("3"));
        QVERIFY(row.Included());
        QVERIFY(!row.SortValue());
        row.SetSortValue(std::make_unique<TIntegerExprValue>(5));
        // The second value replaces the first although its class differs. Comparing with a text
        // gives 1 only if the integer is gone.
        row.SetSortValue(std::make_unique<TStringExprValue>(QStringLiteral("b")));
        QCOMPARE(row.SortValue()->Compare(TStringExprValue(QStringLiteral("a"))), 1);
    }

    void stackPeeksAndPopsTheTop()
    {
        TLoopIteratorStack stack;
        const QString error = QStringLiteral("TAddressLoopIteratorStack.Peek error");
        // On an empty stack Pop raises the same text as Peek, with Peek in its wording.
        QCOMPARE(vntest::RaisedText([&] { stack.Peek(); }), error);
        QCOMPARE(vntest::RaisedText([&] { stack.Pop(); }), error);

        const auto outer = std::make_shared<TStubIterator>();
        const auto inner = std::make_shared<TStubIterator>();
        stack.Push(outer);
        stack.Push(inner);
        QCOMPARE(stack.Count(), 2);
        // Index 0 is the bottom of the stack, the iterator pushed first.
        QCOMPARE(stack.GetItem(0), TZolAddressIteratorRef(outer));
        QCOMPARE(stack.Peek(), TZolAddressIteratorRef(inner));
        QCOMPARE(stack.Pop(), TZolAddressIteratorRef(inner));
        QCOMPARE(stack.Peek(), TZolAddressIteratorRef(outer));
        // One iterator is left, so index 1 is just past the end.
        QVERIFY_THROWS_EXCEPTION(EListError, stack.GetItem(1));
        stack.Pop();
        QCOMPARE(vntest::RaisedText([&] { stack.Pop(); }), error);
    }

    void defaultsByNameWithoutCase()
    {
        TProviderDefaultList defaults(QString(), QStringLiteral("DC"));
        defaults.SetDefault(QStringLiteral("instance"), QStringLiteral("3"));
        // The same name in another case overwrites the entry, so 4 is read back and not 3.
        defaults.SetDefault(QStringLiteral("Instance"), QStringLiteral("4"));
        defaults.SetDefault(QStringLiteral("row"), QStringLiteral("1"));
        QVERIFY(defaults.HasDefault(QStringLiteral("INSTANCE")));
        QCOMPARE(defaults.GetDefault(QStringLiteral("instance")), QStringLiteral("4"));

        // Setting an empty text removes the default under every spelling of its name, while the
        // entry for "row" stays.
        defaults.SetDefault(QStringLiteral("instance"), QString());
        QVERIFY(!defaults.HasDefault(QStringLiteral("INSTANCE")));
        QCOMPARE(defaults.GetDefault(QStringLiteral("instance")), QString());
        QCOMPARE(defaults.GetDefault(QStringLiteral("ROW")), QStringLiteral("1"));
    }
};

VN_TEST_CLASS(TstLoopValues);
#include "tst_LoopValues.moc"
