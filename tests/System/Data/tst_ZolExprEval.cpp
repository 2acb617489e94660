/*
 * Checks how TZolExprEval evaluates an expression text, gets data through callbacks and keeps its
 * result. GetStringData and the three functions like it each ask the callback of their type, while
 * other names go to the unknown-function handler. Reading the result evaluates when none is kept,
 * so a test can set text and callbacks first and read afterwards. Failures reach the caller as one
 * of two exception classes, which the helper Failure turns into text for comparison.
 */
#include "common/TestSupport.h"
#include "System/Data/ZolExprEval.h"

#include <QTest>

namespace {

// The text and the class of what the call raises: "plain" for the resolver's general exception,
// "EExpression" for the language's own.
QString Failure(const std::function<void()>& call)
{
    try {
        // Handlers are tried in order, so EExpression has to stand before the general Exception to
        // get its own prefix.
        call();
    } catch (const EExpression& e) {
        return QStringLiteral("EExpression: ") + e.Message();
    } catch (const Exception& e) {
        return QStringLiteral("plain: ") + e.Message();
    }
    // Nothing was raised; the empty text matches none of the expected failures.
    return QString();
}

} // namespace

class TstZolExprEval : public QObject
{
    Q_OBJECT
private slots:
    // Without callbacks the data functions give the neutral value of their type, even with a
    // default.
    void dataFunctionsWithoutCallbacks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("string") << "GetStringData('x')" << int(ttString) << "";
        // The 5 is not used: without a callback the answer is 0, not the default.
        QTest::newRow("integer with default") << "GetIntegerData('x', 5)" << int(ttInteger) << "0";
        QTest::newRow("float with default") << "GetFloatData('x', 1.5)" << int(ttFloat) << "0";
        QTest::newRow("boolean with default") << "GetBooleanData('x', TRUE)" << int(ttBoolean) << "0";
    }
    void dataFunctionsWithoutCallbacks()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, value);
        TZolExprEval evaluator(text);
        QCOMPARE(int(evaluator.GetResultType()), type);
        // Each accessor serves its own result type, so the type picks which one to read. The
        // values are compared as text to fit one column, where both 0.0 and false read "0".
        switch (type) {
        case ttString: QCOMPARE(evaluator.AsString(), value); break;
        case ttInteger: QCOMPARE(QString::number(evaluator.AsInteger()), value); break;
        case ttFloat: QCOMPARE(QString::number(evaluator.AsFloat()), value); break;
        default: QCOMPARE(QString::number(int(evaluator.AsBoolean())), value); break;
        }
    }

    // The callbacks receive the id read as text and the default (the neutral value without one),
    // and their answers enter the expression as values of the function's type.
    void dataFunctionsAskTheCallbacks()
    {
        QStringList asked;
        TZolExprEval evaluator;
        evaluator.SetOnGetStringData([&](const QString& id, const QString& defaultValue) {
            asked << QStringLiteral("S %1 [%2]").arg(id, defaultValue);
            return QStringLiteral("Oslo");
        });
        evaluator.SetOnGetIntegerData([&](const QString& id, int defaultValue) {
            asked << QStringLiteral("I %1 %2").arg(id).arg(defaultValue);
            // Differs from the default of 7, so the result shows which of the two was used.
            return 3;
        });
        evaluator.SetOnGetFloatData([&](const QString& id, double defaultValue) {
            asked << QStringLiteral("F %1 %2").arg(id).arg(defaultValue);
            return defaultValue;
        });
        evaluator.SetOnGetBooleanData([&](const QString& id, bool defaultValue) {
            asked << QStringLiteral("B %1 %2").arg(id).arg(defaultValue);
            return !defaultValue;
        });

        // The id is an expression too: 'n' + 1 joins to "n1" before the callback sees it.
        evaluator.SetExpr(QStringLiteral("GetStringData('x') + ' ' + STRING(GetIntegerData('n' + 1, 7))"));
        QCOMPARE(evaluator.AsString(), QStringLiteral("Oslo 3"));
        // The function name is found in any case, while the id keeps its own. The callback returns
        // the default, so the sum is 1.5 + 1 = 2.5.
        evaluator.SetExpr(QStringLiteral("getfloatdata('A1', 1.5) + 1"));
        QCOMPARE(int(evaluator.GetResultType()), int(ttFloat));
        QCOMPARE(evaluator.AsFloat(), 2.5);
        // With no default written, the callback receives false and turns it into true.
        evaluator.SetExpr(QStringLiteral("GetBooleanData('b')"));
        QCOMPARE(evaluator.AsBoolean(), true);
        // There is a single F entry although both the type and the value were read, so the two
        // reads shared one evaluation.
        QCOMPARE(asked, QStringList({"S x []", "I n1 7", "F A1 1.5", "B b 0"}));
    }

    void unresolvedNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withUnknownFunction");
        QTest::addColumn<QString>("expected");
        // The message has the name in upper case but the expression as it was written.
        const QString cannot = QStringLiteral("plain: Error: Can not evaluate identifier %1 in expression (%2)");
        // The handler is set here but does not get to decide: its empty answer would give the
        // "Unknown Identifier" text instead.
        QTest::newRow("default of the wrong type")
            << "GetIntegerData('x', 'a')" << true << cannot.arg("GETINTEGERDATA", "GetIntegerData('x', 'a')");
        QTest::newRow("other name without handler") << "Foo(1)" << false << cannot.arg("FOO", "Foo(1)");
        QTest::newRow("address without handler") << "[a1]" << false << cannot.arg("A1", "[a1]");
        QTest::newRow("data id not text, no handler")
            << "GetFloatData(1)" << false << cannot.arg("GETFLOATDATA", "GetFloatData(1)");
        QTest::newRow("three parameters, no handler")
            << "GetFloatData('a', 1.0, 2.0)" << false << cannot.arg("GETFLOATDATA", "GetFloatData('a', 1.0, 2.0)");
        QTest::newRow("handler answers none") << "Foo(1)" << true << "EExpression: Unknown Identifier FOO";
        // With an id that is not text, the call is treated like any unknown name and goes to the
        // handler. The same text without a handler raises the plain error above.
        QTest::newRow("data id not text, handler")
            << "GetFloatData(1)" << true << "EExpression: Unknown Identifier GETFLOATDATA";
    }
    void unresolvedNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, withUnknownFunction);
        QFETCH(QString, expected);
        TZolExprEval evaluator(text);
        if (withUnknownFunction)
            evaluator.SetOnUnknownFunction([](const QString&, TParameterListRef) { return TExpressionRef(); });
        QCOMPARE(Failure([&] { evaluator.Evaluate(); }), expected);
    }

    void unknownFunctionAnswersOtherNames()
    {
        TZolExprEval evaluator(QStringLiteral("TWICE(21)"));
        evaluator.SetOnUnknownFunction([](const QString& name, TParameterListRef parameters) -> TExpressionRef {
            // The parameter list is tested for null before it is counted. Returning null means the
            // name is not known here, which raises an error.
            if (name != QLatin1String("TWICE") || !parameters || parameters->Count() != 1)
                return nullptr;
            // The literal takes the place of the call: 21 is evaluated and 2 * 21 = 42 is the
            // result.
            return std::make_unique<TIntegerLiteral>(2 * EvalAsInteger(*parameters->Param(0)));
        });
        QCOMPARE(evaluator.AsInteger(), 42);
    }

    // The result is kept until the text changes or a callback is replaced; Evaluate parses and
    // asks the callbacks again in any case. The accessors never convert.
    void resultIsCached()
    {
        int calls = 0;
        int value = 1;
        TZolExprEval evaluator(QStringLiteral("'n' + STRING(GetIntegerData('a'))"));
        evaluator.SetOnGetIntegerData([&](const QString&, int) {
            ++calls;
            return value;
        });
        QCOMPARE(evaluator.AsString(), QStringLiteral("n1"));
        // The evaluator cannot see this change, so the next read still gives the kept "n1".
        value = 2;
        QCOMPARE(evaluator.AsString(), QStringLiteral("n1"));
        // Setting the same text again is no change and keeps the result, so the callback count
        // stays at 1.
        evaluator.SetExpr(QStringLiteral("'n' + STRING(GetIntegerData('a'))"));
        QCOMPARE(evaluator.AsString(), QStringLiteral("n1"));
        QCOMPARE(calls, 1);
        // Forces the second callback call; the read after it uses the new result and adds no
        // third.
        evaluator.Evaluate();
        QCOMPARE(evaluator.AsString(), QStringLiteral("n2"));
        QCOMPARE(calls, 2);

        evaluator.SetExpr(QStringLiteral("GetIntegerData('a') * 10"));
        QCOMPARE(int(evaluator.GetResultType()), int(ttInteger));
        QCOMPARE(evaluator.AsInteger(), 20);
        // The new result is the integer 20, yet the text accessor still holds the last text
        // result. No float was ever computed, so AsFloat gives 0.
        QCOMPARE(evaluator.AsString(), QStringLiteral("n2"));
        QCOMPARE(evaluator.AsFloat(), 0.0);

        // The text stays the same, so it is the new callback alone that drops the 20 and leads to
        // 5 * 10 = 50.
        evaluator.SetOnGetIntegerData([](const QString&, int) { return 5; });
        QCOMPARE(evaluator.AsInteger(), 50);
    }

    // A failed evaluation keeps no result: the next access evaluates again.
    void failureKeepsNoResult()
    {
        int divisor = 0;
        TZolExprEval evaluator(QStringLiteral("10 DIV GetIntegerData('d')"));
        evaluator.SetOnGetIntegerData([&](const QString&, int) { return divisor; });
        QCOMPARE(Failure([&] { evaluator.AsInteger(); }), QStringLiteral("EExpression: Divide by zero"));
        // Nothing tells the evaluator about the new divisor. The read gives 10 DIV 2 = 5 only
        // because the failure left no result to reuse.
        divisor = 2;
        QCOMPARE(evaluator.AsInteger(), 5);
    }
};

VN_TEST_CLASS(TstZolExprEval);
#include "tst_ZolExprEval.moc"
