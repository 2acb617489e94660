/*
 * Runs an expression evaluator whose functions, such as GetFloatData, read values through bound
 * identifiers: an identifier leads to an address, and the data provider supplies the value for
 * that address. init() builds the values and the provider afresh, and Bound() then makes an
 * expression over them with fixed bindings, so the tests vary the text, the values or the provider
 * from a known start. The later tests turn to the binding list itself: its order, copying, its XML
 * text and the binary component stream that carries text and bindings together.
 */
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"
#include "System/Data/DataProvider.h"
#include "System/Data/NamedValues.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ZolReportExprEval.h"

#include <QTest>

namespace {

// A null address and an address of another kind both give "(none)", because dynamic_cast of a null
// pointer is null as well.
QString NameOf(const TZolAddressRef& address)
{
    const auto* named = dynamic_cast<const TNaZolAddress*>(address.get());
    return named ? named->Name() : QStringLiteral("(none)");
}

// Entries follow the index order, so one comparison checks the sorting, the spelling of the ids
// and the addresses together.
QStringList Bindings(const TZolReportExprEval& expression)
{
    QStringList list;
    for (int i = 0; i < expression.GetAddressCount(); ++i)
        list << expression.GetAddressId(i) + QLatin1Char('=') + NameOf(expression.GetAddress(i));
    return list;
}

// Stands both at the head of the text expected from writing and before the fragments given to
// reading.
const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

} // namespace

class TstZolReportExprEval : public QObject
{
    Q_OBJECT

    std::shared_ptr<TNamedValues> m_values;
    // Built over m_values in init(). workedExample relies on a later change to m_values being seen
    // by an expression that already exists.
    TDataProviderRef m_provider;

    // A1 is bound to the named address "Sales" holding the Float 1250.5; A3 to "Code" holding
    // the text "12"; E to an empty address; A2 is not bound.
    std::unique_ptr<TZolReportExprEval> Bound(const QString& text)
    {
        auto expression = std::make_unique<TZolReportExprEval>(text, m_provider);
        expression->AddAddress(QStringLiteral("A1"), Named(QStringLiteral("Sales")));
        expression->AddAddress(QStringLiteral("A3"), Named(QStringLiteral("Code")));
        // A null address still makes a binding: the id takes a place in the list, but no value can
        // be reached through it.
        expression->AddAddress(QStringLiteral("E"), nullptr);
        return expression;
    }

private slots:
    void initTestCase() { RegisterReportData(); }
    void cleanupTestCase() { UnregisterReportData(); }
    // Qt Test calls this before each test function and each data row, so a value that one test
    // overwrites, as workedExample does with "Sales", does not reach the next.
    void init()
    {
        m_values = std::make_shared<TNamedValues>();
        m_values->values.insert(QStringLiteral("Sales"), {dvtFloat, 1250.5});
        m_values->values.insert(QStringLiteral("Code"), {dvtString, QStringLiteral("12")});
        auto provider = std::make_shared<TDataProvider>();
        provider->RegisterItemProvider(QString(), m_values);
        m_provider = provider;
    }

    void workedExample()
    {
        // A1 has a value, so IF yields its second argument: 1250.5 * 2 = 2501.0.
        auto expression = Bound(QStringLiteral("IF(ANYTHINGIN('A1'), GetFloatData('A1', 0.0) * 2, 0.0)"));
        QCOMPARE(int(expression->GetResultType()), int(ttFloat));
        QCOMPARE(expression->AsFloat(), 2501.0);
        // The inner evaluator, as a loop sorting by the expression evaluates it per row.
        m_values->values[QStringLiteral("Sales")].value = 100.0;
        // The value changed after the first evaluation, so Evaluate() runs again before the result
        // is read: 100.0 * 2 = 200.0.
        expression->Evaluator()->Evaluate();
        QCOMPARE(expression->Evaluator()->AsFloat(), 200.0);

        // A2 has no binding, so the default 1.5 is used and 1.5 + 1 gives 2.5.
        expression->SetExpr(QStringLiteral("GetFloatData('A2', 1.5) + 1"));
        QCOMPARE(expression->AsFloat(), 2.5);

        // The default is written 0 and not 0.0 here, and an integer default is not accepted by
        // GetFloatData although A1 is bound. The message gives the function name in upper case but
        // the expression text as typed.
        expression->SetExpr(QStringLiteral("GetFloatData('A1', 0)"));
        QCOMPARE(vntest::RaisedText([&] { expression->Evaluate(); }),
                 QStringLiteral("Error: Can not evaluate identifier GETFLOATDATA in expression (GetFloatData('A1', 0))"));
    }

    // Bound values are read only in their own type; anything missing gives the default.
    void boundValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withProvider");
        QTest::addColumn<QString>("expected");
        // The id is found without regard to case. STRING writes the number with a decimal comma,
        // while literals inside an expression use a point, as in 4.5 below.
        QTest::newRow("float of a float") << "STRING(GetFloatData('a1'))" << true << "1250,5";
        // No conversion takes place: 1250.5 is not cut to 1250, the default 7 comes back.
        QTest::newRow("integer of a float") << "STRING(GetIntegerData('A1', 7))" << true << "7";
        QTest::newRow("text of a float") << "GetStringData('A1', 'none')" << true << "none";
        QTest::newRow("text of a text") << "GetStringData('A3')" << true << "12";
        // The text "12" looks like a number but is stored as a string, so the default 9 wins.
        QTest::newRow("integer of a text") << "STRING(GetIntegerData('A3', 9))" << true << "9";
        QTest::newRow("empty address") << "STRING(GetFloatData('E', 4.5))" << true << "4,5";
        // Without a provider the binding of A1 leads nowhere, and the default is returned instead
        // of an error.
        QTest::newRow("no provider") << "STRING(GetFloatData('A1', 4.5))" << false << "4,5";
        QTest::newRow("anything in") << "STRING(ANYTHINGIN('A1'))" << true << "TRUE";
        QTest::newRow("lower-case names") << "STRING(anythingin('a1'))" << true << "TRUE";
        QTest::newRow("is empty") << "STRING(ISEMPTY('A1'))" << true << "FALSE";
        // From here on the rows show that a missing binding, an empty address and a missing
        // provider all count as empty. ISEMPTY gives the opposite of ANYTHINGIN for the same id.
        QTest::newRow("unbound anything in") << "STRING(ANYTHINGIN('A2'))" << true << "FALSE";
        QTest::newRow("unbound is empty") << "STRING(ISEMPTY('A2'))" << true << "TRUE";
        QTest::newRow("empty address is empty") << "STRING(ISEMPTY('E'))" << true << "TRUE";
        QTest::newRow("no provider is empty") << "STRING(ISEMPTY('A1'))" << false << "TRUE";
    }
    void boundValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, withProvider);
        QFETCH(QString, expected);
        auto expression = Bound(text);
        // Taken away after the bindings were made, so the addresses are still there and only the
        // way to their values is missing.
        if (!withProvider)
            expression->SetDataProvider(nullptr);
        QCOMPARE(expression->AsString(), expected);
    }

    void namesNobodyEvaluates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // Without quotes A1 is an identifier of its own, and it is the name reported, not the
        // function around it. Being bound does not help: bindings are reached through the quoted
        // id.
        QTest::newRow("bare identifier") << "ANYTHINGIN(A1)" << "A1";
        // Here and in the next row the function is known but its parameters do not fit, one by
        // number and one by type. The error is the same as for an unknown function.
        QTest::newRow("two parameters") << "ANYTHINGIN('A1', 'A3')" << "ANYTHINGIN";
        QTest::newRow("not a text") << "ISEMPTY(1)" << "ISEMPTY";
        QTest::newRow("other function") << "SUM('A1')" << "SUM";
    }
    void namesNobodyEvaluates()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        auto expression = Bound(text);
        // The type of the exception matters here, not just its text. Handlers are tried in order,
        // so EExpression has to be caught before the general Exception to be told apart from it.
        try {
            expression->Evaluate();
            QFAIL("evaluated");
        } catch (const EExpression&) {
            QFAIL("raised as an expression error");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("Error: Can not evaluate identifier %1 in expression (%2)").arg(name, text));
        }
    }

    // Bindings keep the identifiers sorted without case; a second binding of an id is ignored.
    void bindings()
    {
        TZolReportExprEval expression;
        expression.AddAddress(QStringLiteral("b"), Named(QStringLiteral("first b")));
        expression.AddAddress(QStringLiteral("A1"), Named(QStringLiteral("first A1")));
        expression.AddAddress(QStringLiteral("a1"), Named(QStringLiteral("second A1")));
        expression.AddAddress(QStringLiteral("C"), nullptr);
        // "b" comes before "C", which a comparison by character code would turn round. The later
        // "a1" counts as the same id as "A1", so the first address and the first spelling stay.
        QCOMPARE(Bindings(expression), QStringList({"A1=first A1", "b=first b", "C=(none)"}));
        QCOMPARE(NameOf(expression.FindAddress(QStringLiteral("a1"))), QStringLiteral("first A1"));
        QVERIFY(!expression.FindAddress(QStringLiteral("A2")));

        // Index 0 is A1. Its replacement has the id "d" and moves to the end to keep the order, so
        // an index remembered from before a replacement may point to another entry.
        expression.ReplaceAddress(0, QStringLiteral("d"), Named(QStringLiteral("moved")));
        QCOMPARE(Bindings(expression), QStringList({"b=first b", "C=(none)", "d=moved"}));
        // After the move index 1 is C.
        expression.DeleteAddress(1);
        QCOMPARE(Bindings(expression), QStringList({"b=first b", "d=moved"}));
        // Two bindings are left, so 2 is the first index past the end.
        QCOMPARE(vntest::RaisedText([&] { expression.GetAddressId(2); }), QStringLiteral("List index out of bounds (2)"));
        QCOMPARE(vntest::RaisedText([&] { expression.DeleteAddress(-1); }), QStringLiteral("List index out of bounds (-1)"));

        // Text is set first so that Clear() has both a text and bindings to remove.
        expression.SetExpr(QStringLiteral("1"));
        expression.Clear();
        QCOMPARE(expression.GetExpr(), QString());
        QCOMPARE(expression.GetAddressCount(), 0);
    }

    // A copy has the text, the provider and clones of the addresses, in place of its own bindings.
    void assignAndClone()
    {
        auto source = Bound(QStringLiteral("GetFloatData('A1') / 2"));
        TZolReportExprEval target(QStringLiteral("1"));
        // Z is there to show that Assign() replaces the target's bindings and does not merge them.
        target.AddAddress(QStringLiteral("Z"), Named(QStringLiteral("old")));
        target.Assign(*source);
        QCOMPARE(target.GetExpr(), source->GetExpr());
        QCOMPARE(target.DataProvider(), m_provider);
        QCOMPARE(Bindings(target), Bindings(*source));
        // The names are equal but the objects differ, so the two expressions do not share an
        // address.
        QVERIFY(target.FindAddress(QStringLiteral("A1")) != source->FindAddress(QStringLiteral("A1")));
        // The copied provider and the cloned address work together: 1250.5 / 2 = 625.25.
        QCOMPARE(target.AsFloat(), 625.25);

        const std::unique_ptr<TZolReportExprEval> clone = source->Clone();
        QCOMPARE(Bindings(*clone), Bindings(*source));
        // Renaming the clone's address would show up in the source if both held the same object.
        std::dynamic_pointer_cast<TNaZolAddress>(clone->FindAddress(QStringLiteral("A1")))->SetName(QStringLiteral("Costs"));
        QCOMPARE(NameOf(source->FindAddress(QStringLiteral("A1"))), QStringLiteral("Sales"));
    }

    void addressListText()
    {
        TZolReportExprEval expression;
        std::vector<vn::StreamProperty> written;
        // An expression without bindings writes no property at all, not an empty list.
        expression.WriteDefinedProperties(written);
        QVERIFY(written.empty());

        expression.AddAddress(QStringLiteral("b"), Named(QStringLiteral("Costs")));
        expression.AddAddress(QStringLiteral("A1"), Named(QStringLiteral("Sales & more")));
        expression.AddAddress(QStringLiteral("N"), nullptr);
        // The ids come out sorted although "b" was added first, the ampersand is escaped, and the
        // null address is kept as an empty addr element so that its id survives.
        const QString text = kXmlDeclaration +
                             "<address-list>"
                             "<id-addr><id>A1</id><addr><k>NA</k><d><a>Sales &amp; more</a></d></addr></id-addr>"
                             "<id-addr><id>b</id><addr><k>NA</k><d><a>Costs</a></d></addr></id-addr>"
                             "<id-addr><id>N</id><addr/></id-addr>"
                             "</address-list>";
        QCOMPARE(expression.AddressListText(), text);
        expression.WriteDefinedProperties(written);
        QCOMPARE(written.size(), std::size_t(1));
        QCOMPARE(written[0].Name, QStringLiteral("AddressList"));
        QCOMPARE(written[0].Value.ToString(), text);

        TZolReportExprEval read;
        // Reading adds to the bindings already present. "b" is taken, so it keeps this address and
        // the "Costs" of the text is ignored, as with a second AddAddress().
        read.AddAddress(QStringLiteral("b"), Named(QStringLiteral("kept")));
        QVERIFY(read.ReadDefinedProperty(QStringLiteral("AddressList"), vn::StreamValue::Str(text)));
        QCOMPARE(Bindings(read), QStringList({"A1=Sales & more", "b=kept", "N=(none)"}));
        // The answer false tells the caller that the property name is not one this expression
        // reads.
        QVERIFY(!read.ReadDefinedProperty(QStringLiteral("Other"), vn::StreamValue::Str(text)));
    }

    void addressListReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("bindings");
        // A different root element gives no bindings and raises nothing, even though its content
        // is well formed.
        QTest::newRow("other root") << "<addresses><id-addr><id>A1</id><addr><k>NA</k><d><a>x</a></d></addr>"
                                       "</id-addr></addresses>"
                                    << QStringList();
        // The id is still bound, to a null address, when no address can be made for its kind.
        QTest::newRow("unregistered kind") << "<address-list><id-addr><id>A1</id><addr><k>ZZ</k></addr></id-addr>"
                                              "</address-list>"
                                           << QStringList({"A1=(none)"});
        QTest::newRow("other children skipped")
            << "<address-list><note/><id-addr><id>B</id><addr><k>NA</k><d><a>y</a></d></addr></id-addr>"
               "</address-list>"
            << QStringList({"B=y"});
    }
    void addressListReading()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, bindings);
        TZolReportExprEval expression;
        expression.ReadAddressList(kXmlDeclaration + text);
        QCOMPARE(Bindings(expression), bindings);
    }

    // The clipboard carrier streams Expr and AddressList of its Expression, and reads back an
    // equal expression without a provider.
    void carrierStream()
    {
        auto source = Bound(QStringLiteral("GetFloatData('A1', 0.0)"));
        const QByteArray stream = TZolReportExprEval::TCB_Component::Write(*source);
        // The binary stream is turned into its text form so that the property names can be
        // checked.
        const QString text = vn::ObjectBinaryToText(stream);
        QVERIFY2(text.startsWith(QStringLiteral("object TCB_Component\r\n  Expression.Expr = ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Expression.AddressList = ")), qPrintable(text));

        // The target starts with a text, a provider and a binding of its own, and reading has to
        // replace or drop all three.
        TZolReportExprEval target(QStringLiteral("old"), m_provider);
        target.AddAddress(QStringLiteral("Z"), nullptr);
        TZolReportExprEval::TCB_Component::Read(stream, target);
        QCOMPARE(target.GetExpr(), source->GetExpr());
        QCOMPARE(Bindings(target), Bindings(*source));
        QVERIFY(!target.DataProvider());

        TZolReportExprEval empty(QStringLiteral("1 + 1"));
        const QString emptyText = vn::ObjectBinaryToText(TZolReportExprEval::TCB_Component::Write(empty));
        QVERIFY2(!emptyText.contains(QStringLiteral("AddressList")), qPrintable(emptyText));

        // Half a stream makes Read() raise. The target still has the text from the successful read
        // above, so a failed read leaves that text alone.
        const QByteArray damaged = stream.left(stream.size() / 2);
        QVERIFY(!vntest::RaisedText([&] { TZolReportExprEval::TCB_Component::Read(damaged, target); }).isEmpty());
        QCOMPARE(target.GetExpr(), source->GetExpr());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// as the last line does.
VN_TEST_CLASS(TstZolReportExprEval);
#include "tst_ZolReportExprEval.moc"
