/*
 * Follows a call from the engine into the program: a notification names a function, the manager
 * finds its handler, and the handler's result takes the place of the name and arguments in the
 * same message. init registers one function, Probe, whose behaviour a test changes through m_body,
 * and records the manager's before and after hooks in m_trace. The manager and the message handler
 * are shared by the whole process, so cleanup must take out what init put in. The last tests check
 * the builder that writes tuples as text, which needs neither of them.
 */
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoTupleBuilder.h"
#include "System/Base/BaseObject.h"
#include "System/Base/ZolMessages.h"

#include <QTest>

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// A notification 401 from instance `instance` of root 3 calling `name` with the arguments.
TBinMsgArgObj CallMessage(const QString& name, int instance, const std::function<void(TBinParamList&)>& arguments = {})
{
    // The first parameter is the name and the arguments follow. A handler counts without the name:
    // its GetParam(0) is the second parameter here.
    TBinMsgArgObj message;
    message.Command = ntfExternalFunction;
    message.Path().Root = 3;
    message.Path().Inst = instance;
    message.Params().Add().SetAsString(name);
    if (arguments)
        arguments(message.Params());
    return message;
}

} // namespace

// The registry, the dispatcher and the call object, with functions of the test's own, and the
// tuple builder.
class TstDuzoExternalFunction : public QObject
{
    Q_OBJECT

    std::shared_ptr<vntest::RecordingMessages> m_messages;
    // One line for each hook call: root, name as the caller wrote it, and 0 before or 1 after the
    // function.
    QStringList m_trace;
    // Looked up when Probe is called, not when it is registered, so a test can replace it after
    // init.
    std::function<void(TDuzoExternalParamAndResult&)> m_body;

    TDuzoExternalFunctionManager& Manager() { return GetDuzoExternalFunctionManager(); }

private slots:
    void init()
    {
        // Collects the messages instead of showing them, so a test can check their numbers.
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        m_trace.clear();
        // Answering the number of arguments lets a test see both that the function ran and what it
        // was given.
        m_body = [](TDuzoExternalParamAndResult& call) { call.SetResultInteger(call.ParamCount()); };
        Manager().RegisterHandler("Probe", [this](const QString&, TDuzoExternalParamAndResult& call) { m_body(call); });
        Manager().OnBeforeCall = [this](int root, const QString& name, bool after, int) {
            m_trace << QStringLiteral("%1 %2 %3").arg(root).arg(name).arg(after);
        };
        // The same function serves both hooks; its flag tells them apart.
        Manager().OnAfterCall = Manager().OnBeforeCall;
    }
    void cleanup()
    {
        Manager().Unregister("Probe");
        // The hooks refer to this test object, and the manager lives longer than it does.
        Manager().OnBeforeCall = {};
        Manager().OnAfterCall = {};
        SetMessageHandler(nullptr);
    }

    void callsAreFoundWithoutRegardToCase()
    {
        TBinMsgArgObj message = CallMessage("pROBE", 2, [](TBinParamList& p) { p.Add().SetAsString("a"); });
        Manager().HandleCall(message, false);
        // The name and the argument are gone; the single parameter left is the result, here the
        // count of one argument.
        QCOMPARE(message.Params().Count(), 1);
        QCOMPARE(message.Params().Item(0).GetAsInteger(), 1);
        QCOMPARE(m_trace, (QStringList{"3 pROBE 0", "3 pROBE 1"}));
        QVERIFY(m_messages->shown.isEmpty());
        // The manager keeps names in capitals, which is how "Probe" is found as "probe" or
        // "pROBE". The hooks still get the caller's spelling.
        QCOMPARE(Manager().GetFunction(Manager().IndexOf("probe")).Name(), QString("PROBE"));
    }

    void instanceZeroAnswersNothing()
    {
        TBinMsgArgObj message = CallMessage("Probe", 0);
        Manager().HandleCall(message, false);
        QCOMPARE(message.Params().Count(), 1);
        // Had Probe run, it would have answered the integer 0, so Nothing together with an empty
        // trace shows that it was not called.
        QCOMPARE(message.Params().Item(0).GetValueType(), int(vtNothing));
        QVERIFY(m_trace.isEmpty());
    }

    void unknownNamesAnswerNothing()
    {
        TBinMsgArgObj message = CallMessage("Nope", 1, [](TBinParamList& p) { p.Add().SetAsInteger(1); });
        Manager().HandleCall(message, false);
        QCOMPARE(message.Params().Count(), 1);
        QCOMPARE(message.Params().Item(0).GetValueType(), int(vtNothing));
        QCOMPARE(m_messages->Numbers(), QList<int>{10339});
        // Built anew, because the first call replaced the name and the argument by the result.
        message = CallMessage("Nope", 1);
        Manager().HandleCall(message, true);
        // The second argument of HandleCall suppresses the message: the count stays at the one
        // shown by the first call. The answer to an unknown name is Nothing either way, and the
        // hooks are not called for it.
        QCOMPARE(m_messages->shown.size(), 1); // silent
        QVERIFY(m_trace.isEmpty());
    }

    void functionFaultsRaise_data()
    {
        // The key chooses what Probe does wrong; the text is the whole message expected, with the
        // function's name in it.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("no result") << "none"
                                   << "Internal error: External function \"Probe\" do not set a result";
        QTest::newRow("argument after result") << "param"
                                               << "Internal error: Parameters in External functions is called, but "
                                                  "params are already removed (Probe)";
        QTest::newRow("count after result") << "count"
                                            << "Internal error: ParameterCount in External functions is called, but "
                                               "params are already removed (Probe)";
        QTest::newRow("check after result") << "check"
                                            << "Internal error: ValidParameters in External functions is called, "
                                               "but params are already removed (Probe)";
    }
    void functionFaultsRaise()
    {
        QFETCH(QString, fault);
        m_body = [fault](TDuzoExternalParamAndResult& call) {
            if (fault == "none")
                return;
            // From here on the message holds the result instead of the arguments, so each of the
            // three ways to ask for arguments must raise.
            call.SetResultBoolean(true);
            if (fault == "param")
                call.GetParam(0);
            else if (fault == "count")
                call.ParamCount();
            else
                call.ValidParameters({vtString});
        };
        // There is one argument, so GetParam(0) would be valid if no result had been set.
        TBinMsgArgObj message = CallMessage("Probe", 1, [](TBinParamList& p) { p.Add().SetAsString("a"); });
        try {
            Manager().HandleCall(message, false);
            QFAIL("no exception");
        } catch (const EDuzoException& e) {
            QTEST(e.Message(), "text");
        }
    }

    void validParameters_data()
    {
        QTest::addColumn<QList<int>>("given");
        QTest::addColumn<bool>("valid");
        // Probe expects a string and an integer. The number of arguments must match exactly;
        // Nothing passes for either type, while an undefined value does not.
        QTest::newRow("string and integer") << QList<int>{vtString, vtInteger} << true;
        QTest::newRow("string and nothing") << QList<int>{vtString, vtNothing} << true;
        QTest::newRow("nothing for both") << QList<int>{vtNothing, vtNothing} << true;
        QTest::newRow("string alone") << QList<int>{vtString} << false;
        QTest::newRow("two strings") << QList<int>{vtString, vtString} << false;
        QTest::newRow("one too many") << QList<int>{vtString, vtInteger, vtInteger} << false;
        QTest::newRow("undefined is no nothing") << QList<int>{vtString, vtUndefined} << false;
    }
    void validParameters()
    {
        QFETCH(QList<int>, given);
        TBinMsgArgObj message = CallMessage("Probe", 1, [&given](TBinParamList& p) {
            for (int type : given) {
                TBinParamObj& param = p.Add();
                if (type == vtString)
                    param.SetAsString("x");
                else if (type == vtInteger)
                    param.SetAsInteger(5);
                else if (type == vtUndefined)
                    param.SetUndefined();
                else
                    param.SetNothing();
            }
        });
        // The call object works directly on a message, without the manager, as long as the name
        // comes first.
        TDuzoExternalParamAndResult call(message);
        QTEST(call.ValidParameters({vtString, vtInteger}), "valid");
    }

    void typedResults()
    {
        TBinMsgArgObj message = CallMessage("Probe", 1);
        TDuzoExternalParamAndResult call(message);
        // A date is the number of days since 30 December 1899, here 45331, and the .75 is six in
        // the evening. The time is dropped, and month and day are written without leading zeros.
        call.SetResultDate(double(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 9))) + 0.75);
        const TBinParamObj& result = message.Params().Item(0);
        QCOMPARE(result.GetValueType(), int(vtEncoded));
        QCOMPARE(result.Value.Text, QString("<<2024-2-9>>"));
        // Dates and SSNs are both encoded texts in double angle brackets; the type name in the
        // meta data is what tells them apart.
        QCOMPARE(int(result.Meta.Kind), int(akType));
        QCOMPARE(int(result.Meta.Type().FieldType), int(ftEncoded));
        QCOMPARE(result.Meta.Type().TypeName, QString("DATE"));
        call.SetResultSsn("010190 10046");
        // A second result replaces the first instead of being added to it.
        QCOMPARE(message.Params().Count(), 1);
        QCOMPARE(message.Params().Item(0).Value.Text, QString("<<010190 10046>>"));
        QCOMPARE(message.Params().Item(0).Meta.Type().TypeName, QString("SSN"));
    }

    void registry()
    {
        // Names that differ only in case count as the same, so this second registration raises.
        QVERIFY_THROWS_EXCEPTION(EListError, Manager().RegisterHandler("PROBE", {}));
        const int count = Manager().Count();
        // An unknown name is passed over without an exception, and the registry stays as it was.
        Manager().Unregister("no such function");
        QCOMPARE(Manager().Count(), count);
        Manager().RegisterHandler("Quiet", {}); // a handler that is not assigned sets no result
        TBinMsgArgObj message = CallMessage("quiet", 1);
        // Registering an empty handler is allowed; the call is what raises, as with a function
        // that forgets its result.
        QVERIFY_THROWS_EXCEPTION(EDuzoException, Manager().HandleCall(message, false));
        Manager().Unregister("QUIET");
        QCOMPARE(Manager().IndexOf("Quiet"), -1);
    }

    void tuples()
    {
        const ITupleBuilderPtr tuple = TupleBuilderFactory::CreateTupleBuilder();
        QCOMPARE(tuple->GetValueText(), QString("()"));
        // Each Add returns the builder, so calls can be chained. Values and types are collected
        // side by side and read as two texts.
        tuple->AddBoolean(true).AddDouble(0.25);
        QCOMPARE(tuple->GetValueText(), QString("(True, 0.25)"));
        QCOMPARE(tuple->GetTypeText(), QString("(BOOLEAN, DOUBLE)"));

        const ITupleBuilderPtr inner = TupleBuilderFactory::CreateTupleBuilder();
        inner->AddInteger(7).AddSsn("123");
        // Clear empties the values and the types, so the builder can be used again. Currency is
        // given in ten-thousandths: 123450 becomes 12.345. The percent is marked undefined, so its
        // 12.5 is ignored while its type stays; Nothing likewise keeps the type it is given.
        tuple->Clear()
            .AddTuple(inner)
            .AddCurrency(123450)
            .AddDate(double(QDate(1899, 12, 30).daysTo(QDate(2023, 12, 1))))
            .AddPercent(12.5, tisUndefined)
            .AddNothing("AMOUNT")
            .AddValue("[1, 2]", "LIST")
            .AddEnclNo(65535);
        // The inner tuple stands as one item with its own parentheses, and 65535 does not turn
        // negative.
        QCOMPARE(tuple->GetValueText(), QString("((7, <<123>>), 12.345, <<2023-12-1>>, Undefined, Nothing, [1, 2], 65535)"));
        QCOMPARE(tuple->GetTypeText(), QString("((INTEGER, SSN), CURRENCY, DATE, PERCENT, AMOUNT, LIST, ENCLNO)"));
    }

    void stringItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("value");
        QTest::newRow("quote escaped") << "say \"hi\"" << true << "(\"say \\\"hi\\\"\")";
        QTest::newRow("quote kept") << "say \"hi\"" << false << "(\"say \"hi\"\")";
        // The text is a, backslash, quote. Doubling the backslash first and then escaping the
        // quote gives three backslashes before the quote; in the other order the backslash added
        // for the quote would be doubled as well, and the quote would end the string.
        QTest::newRow("backslash doubled first") << "a\\\"" << true << "(\"a\\\\\\\"\")";
        QTest::newRow("nothing state") << "x" << true << "(Nothing)";
    }
    void stringItems()
    {
        QFETCH(QString, text);
        QFETCH(bool, escape);
        const ITupleBuilderPtr tuple = TupleBuilderFactory::CreateTupleBuilder();
        // The name of the data row chooses the state, so that row cannot be renamed on its own.
        // With the state Nothing the text is ignored, but the type is still STRING.
        tuple->AddString(text, escape, QTest::currentDataTag() == QByteArray("nothing state") ? tisNothing : tisValue);
        QTEST(tuple->GetValueText(), "value");
        QCOMPARE(tuple->GetTypeText(), QString("(STRING)"));
    }
};

VN_TEST_CLASS(TstDuzoExternalFunction);
#include "tst_DuzoExternalFunction.moc"
