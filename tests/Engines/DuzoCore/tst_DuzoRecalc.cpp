#include "FormulaTestCore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// A command and the state the formulas must show after it.
struct RecalcStep
{
    const char* what;
    std::function<bool()> run;
    const char* expected;
};

// Runs the steps in turn, checking the state after each; then a core that reads the data afresh,
// as the last step left it, computes the same.
void RunSteps(FormulaTestCore& core, const QString& schema, const QString& file,
              const std::function<QString(FormulaTestCore&)>& state, std::initializer_list<RecalcStep> steps)
{
    for (const RecalcStep& step : steps) {
        QVERIFY2(step.run(), step.what);
        QVERIFY2(state(core) == QLatin1String(step.expected), qPrintable(QLatin1String(step.what) + ": " + state(core)));
    }
    QCOMPARE(core.Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("1")}),
             int(rcSuccess));
    FormulaTestCore fresh(schema);
    QCOMPARE(fresh.Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file)}), int(rcSuccess));
    QCOMPARE(state(fresh), state(core));
}

} // namespace

// Computed values following their inputs: after each command, through calls into the program,
// after loading, undoing and named events.
class TstDuzoRecalc : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormulaTestCore> m_core;

    FormulaTestCore& Core() { return *m_core; }

private slots:
    void init()
    {
        m_core = std::make_unique<FormulaTestCore>(vntest::FixtureText("duzo/worked.dzs"));
        QVERIFY(Core().Create("P", 1));
    }

    void workedExample()
    {
        FormulaTestCore& core = Core();
        QCOMPARE(core.Text("0 BP 1 sid1 F3 value"), QString("0"));
        QVERIFY(core.Write("0 BP 1 sid1 F1 value", CoreValue::MakeInteger(1500)));
        core.seen.clear();
        QVERIFY(core.Write("0 BP 1 sid1 F2 value", CoreValue::MakeInteger(-600)));
        QCOMPARE(core.Notes(), (QStringList{"402 0 BP 1 sid1 F2 value = -600*", "402 0 BP 1 sid1 F3 value = 900",
                                            "407 0 BP 1"}));

        // An entered value stands until it is unlocked; then the formula's value is back at once.
        QVERIFY(core.Write("0 BP 1 sid1 F3 value", CoreValue::MakeInteger(1000)));
        QVERIFY(core.Write("0 BP 1 sid1 F1 value", CoreValue::MakeInteger(2000)));
        QVERIFY(core.Write("0 BP 1 sid1 F1 value", CoreValue::MakeInteger(1500)));
        QCOMPARE(core.Text("0 BP 1 sid1 F3 value"), QString("1000*"));
        core.seen.clear();
        QCOMPARE(core.Run(cmdSetLocked, "0 BP 1 sid1 F3 value", {CoreValue::MakeBoolean(false)}), int(rcSuccess));
        QCOMPARE(core.Notes(), (QStringList{"402 0 BP 1 sid1 F3 value = 900", "407 0 BP 1"}));

        QVERIFY(core.Write("0 BP 1 sid1 F12 value", CoreValue::MakeInteger(25)));
        QCOMPARE(core.Read("0 BP 1 sid1 F11 value").Type, int(vtDouble));
        QCOMPARE(core.Text("0 BP 1 sid1 F11 value"), QString("0.25"));

        for (int row = 0; row < 3; ++row)
            QVERIFY(core.AddRow("0 BP 1 sid1 Rows"));
        QVERIFY(core.Write("0 BP 1 sid1 Rows 0 F20 value", CoreValue::MakeInteger(100)));
        QVERIFY(core.Write("0 BP 1 sid1 Rows 1 F20 value", CoreValue::MakeInteger(250)));
        QCOMPARE(core.Text("0 BP 1 sid1 Total"), QString("350"));
        CorePath first = core.PathOf("0 BP 1 sid1 Rows");
        first.Row = 0;
        QCOMPARE(core.Run(cmdEndlessDeleteRow, first), int(rcSuccess));
        QCOMPARE(core.Text("0 BP 1 sid1 Total"), QString("250"));
    }

    // The call goes out on the formula's own address; a command the program sends while it
    // answers runs at once with its own recalculation and announcements.
    void callsAndNestedCommands()
    {
        FormulaTestCore& core = Core();
        QVERIFY(core.Create("C", 1));
        QList<CoreMessage> calls;
        core.answer = [&](CoreMessage& call) {
            calls << call;
            core.Write("0 BC 1 sid1 F3 value", CoreValue::MakeInteger(7));
            call.Params = {CoreParam{akNone, ftBool, {}, call.Path, CoreValue::MakeBoolean(call.Params[1].Value.Text == "<<ok>>"), {}}};
        };
        core.seen.clear();
        calls.clear();
        QVERIFY(core.Write("0 BC 1 sid1 F1 value", CoreValue::MakeString("ok")));
        QCOMPARE(calls.size(), 1);
        QString caller;
        QVERIFY(core.Engine().PathToText(calls[0].Path, caller));
        QCOMPARE(caller, QString("0 BC 1 sid1 F2 value"));
        QCOMPARE(calls[0].Params.size(), 3);
        QCOMPARE(calls[0].Params[1].Value.Type, int(vtEncoded));
        QCOMPARE(calls[0].Params[2].Value.Integer, 5);
        QCOMPARE(core.Notes(), (QStringList{"401 Check", "402 0 BC 1 sid1 F3 value = 7*", "402 0 BC 1 sid1 F4 value = 8",
                                            "407 0 BC 1", "402 0 BC 1 sid1 F1 value = <<ok>>*",
                                            "402 0 BC 1 sid1 F2 value = True", "407 0 BC 1"}));
    }

    // A program whose answer writes the formula's own input again: past the nesting limit the
    // formula gives Undefined instead of calling once more, and every command returns.
    void nestingStops()
    {
        FormulaTestCore& core = Core();
        QVERIFY(core.Create("C", 1));
        int calls = 0;
        core.answer = [&](CoreMessage& call) {
            ++calls;
            core.Write("0 BC 1 sid1 F1 value", CoreValue::MakeString(QString::number(calls)));
            call.Params = {CoreParam{akNone, ftBool, {}, call.Path, CoreValue::MakeBoolean(true), {}}};
        };
        QVERIFY(core.Write("0 BC 1 sid1 F1 value", CoreValue::MakeString("start")));
        QCOMPARE(calls, Core::kMaxNesting);
        QVERIFY(core.Engine().TraceLines().join('\n').contains("0 BC 1 sid1 F2 value: recalculation nested deeper than 16"));
        QCOMPARE(core.Text("0 BC 1 sid1 F2 value"), QString("True"));
    }

    // 328 computes every formula of the root again and announces what changed.
    void rootUpdateRecomputes()
    {
        FormulaTestCore& core = Core();
        bool answer = false;
        core.answer = [&](CoreMessage& call) {
            call.Params = {CoreParam{akNone, ftBool, {}, call.Path, CoreValue::MakeBoolean(answer), {}}};
        };
        QVERIFY(core.Create("C", 1));
        QCOMPARE(core.Text("0 BC 1 sid1 F2 value"), QString("False"));
        answer = true;
        core.seen.clear();
        QCOMPARE(core.Run(cmdRootUpdated, CorePath{0}), int(rcSuccess));
        QCOMPARE(core.Notes(), (QStringList{"401 Check", "402 0 BC 1 sid1 F2 value = True", "407 0 BC 1"}));
        QCOMPARE(core.Run(cmdRootUpdated, CorePath{3}), int(rcFailure));
    }

    void savedRootRecomputesEqualValues()
    {
        FormulaTestCore& core = Core();
        QVERIFY(core.Create("P", 2));
        QVERIFY(core.Write("0 BP 1 sid1 F1 value", CoreValue::MakeInteger(1500)));
        QVERIFY(core.Write("0 BP 1 sid1 F12 value", CoreValue::MakeDouble(12.5)));
        QVERIFY(core.Write("0 BP 2 sid1 F3 value", CoreValue::MakeInteger(77))); // entered
        QVERIFY(core.AddRow("0 BP 1 sid1 Rows"));
        QVERIFY(core.Write("0 BP 1 sid1 Rows 0 F20 value", CoreValue::MakeInteger(40)));
        QTemporaryDir dir;
        const QString file = dir.filePath("root.xml");
        QCOMPARE(core.Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("1")}),
                 int(rcSuccess));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray xml = saved.readAll();
        QVERIFY(!xml.contains("BP 1 sid1 F3 value") && !xml.contains("Total") && !xml.contains("F11"));
        QVERIFY(xml.contains("BP 2 sid1 F3 value"));

        FormulaTestCore loaded(vntest::FixtureText("duzo/worked.dzs"));
        QCOMPARE(loaded.Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file)}), int(rcSuccess));
        QCOMPARE(loaded.Notes(), QStringList());
        // The update the program sends right after a load finds the root computed; one after
        // any other command computes it whole again.
        const quint64 afterLoad = loaded.Engine().EvaluatedFormulas();
        QCOMPARE(loaded.Run(cmdRootUpdated, CorePath{0}), int(rcSuccess));
        QCOMPARE(loaded.Engine().EvaluatedFormulas(), afterLoad);
        QCOMPARE(loaded.Run(cmdRootUpdated, CorePath{0}), int(rcSuccess));
        QVERIFY(loaded.Engine().EvaluatedFormulas() > afterLoad);
        for (const char* path : {"0 BP 1 sid1 F3 value", "0 BP 1 sid1 F11 value", "0 BP 1 sid1 Total",
                                    "0 BP 2 sid1 F3 value", "0 BP 2 sid1 F11 value"})
            QCOMPARE(loaded.Text(path), core.Text(path));
        QCOMPARE(loaded.Text("0 BP 2 sid1 F3 value"), QString("77*"));
    }

    void undoRecomputes()
    {
        FormulaTestCore& core = Core();
        QVERIFY(core.Write("0 BP 1 sid1 F1 value", CoreValue::MakeInteger(10)));
        QCOMPARE(core.Run(cmdBeginUndo, CorePath{0}), int(rcSuccess));
        QVERIFY(core.Write("0 BP 1 sid1 F1 value", CoreValue::MakeInteger(20)));
        QVERIFY(core.Write("0 BP 1 sid1 F2 value", CoreValue::MakeInteger(5)));
        QVERIFY(core.Write("0 BP 1 sid1 F3 value", CoreValue::MakeInteger(99)));
        core.seen.clear();
        QCOMPARE(core.Run(cmdUndoTo, CorePath{0}, {CoreValue::MakeInteger(0)}), int(rcSuccess));
        QCOMPARE(core.Notes(), (QStringList{"402 0 BP 1 sid1 F1 value = 10*", "402 0 BP 1 sid1 F2 value = Nothing",
                                            "402 0 BP 1 sid1 F3 value = 10", "407 0 BP 1"}));
    }

    // An aggregate whose condition first compares a visited instance's key with the evaluating
    // instance's: a change in one instance recomputes only the readers with its key, and a key
    // that changes moves the instance's values from one reader to the other. A condition that
    // tests something else first still concerns every reader.
    void keyedReaders()
    {
        FormulaTestCore core(QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute Key #2 String attribute V #3 Amount }\n"
            "form R #2 { attribute Key #2 String\n"
            "  attribute Own #3 Amount calc { sum(BA(*).V where BA(*).Key = Key and BA(*).V > 0) }\n"
            "  attribute Turned #4 Amount calc { count(BA(*) where Key = BA(*).Key) }\n"
            "  attribute Late #5 Amount calc { sum(BA(*).V where BA(*).V > 0 and BA(*).Key = Key) } }\n"));
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(core.Create("A", i));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 Key").arg(i), CoreValue::MakeString(i == 3 ? "y" : "x")));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 V").arg(i), CoreValue::MakeInteger(10 * i)));
        }
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(core.Create("R", i));
            QVERIFY(core.Write(QStringLiteral("0 BR %1 Key").arg(i), CoreValue::MakeString(i == 1 ? "x" : "y")));
        }
        const auto totals = [&] {
            QStringList texts;
            for (const char* name : {"Own", "Turned", "Late"})
                texts << core.Text(QStringLiteral("0 BR 1 %1").arg(QLatin1String(name)))
                             + "/" + core.Text(QStringLiteral("0 BR 2 %1").arg(QLatin1String(name)));
            return texts.join(' ');
        };
        QCOMPARE(totals(), QString("30/30 2/1 30/30"));

        // Own follows in reader 1 only; Late is evaluated in both readers.
        quint64 before = core.Engine().EvaluatedFormulas();
        QVERIFY(core.Write("0 BA 2 V", CoreValue::MakeInteger(5)));
        QCOMPARE(totals(), QString("15/30 2/1 15/30"));
        QCOMPARE(core.Engine().EvaluatedFormulas() - before, quint64(3));

        before = core.Engine().EvaluatedFormulas();
        QVERIFY(core.Write("0 BA 2 Key", CoreValue::MakeString("y")));
        QCOMPARE(totals(), QString("10/35 1/2 10/35"));
        QVERIFY(core.Write("0 BR 1 Key", CoreValue::MakeString("y")));
        QCOMPARE(totals(), QString("35/35 2/2 35/35"));
        QVERIFY(core.Write("0 BA 3 Key", CoreValue::MakeNothing()));
        QVERIFY(core.Write("0 BR 2 Key", CoreValue::MakeNothing()));
        QCOMPARE(totals(), QString("5/30 1/1 5/30"));
        QVERIFY(core.Write("0 BA 3 V", CoreValue::MakeInteger(40)));
        QCOMPARE(totals(), QString("5/40 1/1 5/40"));
    }

    // Instances that come and go concern the keyed readers of their key only, and a formula that
    // reads the instance one of its own values names (in an instance or in a row) follows that
    // instance alone: what it computes is what a full recalculation gives.
    void readersOfOneKeyOrNumber()
    {
        FormulaTestCore core(QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute Key #2 String attribute V #3 Amount }\n"
            "form R #2 { attribute Key #2 String\n"
            "  attribute Own #3 Amount calc { sum(BA(*).V where BA(*).Key = Key) } }\n"
            "form N #3 { attribute Ref #2 Int attribute Got #3 Amount calc { BA(Ref).V }\n"
            "  page 1 #10 { endless Rows #11 { field 1 #12 Int value #13\n"
            "    field 2 #14 Amount value #15 calc { BA(F1).V } } } }\n"));
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(core.Create("R", i));
            QVERIFY(core.Write(QStringLiteral("0 BR %1 Key").arg(i), CoreValue::MakeString(i == 1 ? "x" : "y")));
            QVERIFY(core.Create("N", i));
            QVERIFY(core.Write(QStringLiteral("0 BN %1 Ref").arg(i), CoreValue::MakeInteger(i)));
            QVERIFY(core.AddRow(QStringLiteral("0 BN %1 sid1 Rows").arg(i)));
            QVERIFY(core.AddRow(QStringLiteral("0 BN %1 sid1 Rows").arg(i)));
            QVERIFY(core.Write(QStringLiteral("0 BN %1 sid1 Rows 1 F1 value").arg(i), CoreValue::MakeInteger(3 - i)));
        }
        const auto state = [&] {
            return QStringList{core.Text("0 BR 1 Own"), core.Text("0 BR 2 Own"), core.Text("0 BN 1 Got"),
                               core.Text("0 BN 2 Got"), core.Text("0 BN 1 sid1 Rows 1 F2 value"),
                               core.Text("0 BN 2 sid1 Rows 1 F2 value")}
                .join(u' ');
        };
        struct Step
        {
            const char* what;
            std::function<bool()> run;
            const char* expected;
            quint64 evaluated;
        };
        // The counts are the formulas concerned: a new A computes no reader of a key (no reader has
        // the empty key), only the readers that name its number (Got of N1, F2 in N2's row 1); a
        // value of A2 concerns R2 (key y), Got of N2 and F2 in N1's row 1; a deleted A2 (key x)
        // concerns R1 and the three that name it.
        const Step steps[] = {
            {"create A1", [&] { return core.Create("A", 1); }, "0 0 Nothing Nothing Nothing Nothing", 2},
            {"A1 key x", [&] { return core.Write("0 BA 1 Key", CoreValue::MakeString("x")); }, "0 0 Nothing Nothing Nothing Nothing", 1},
            {"A1 V 7", [&] { return core.Write("0 BA 1 V", CoreValue::MakeInteger(7)); }, "7 0 7 Nothing Nothing 7", 3},
            {"create A2", [&] { return core.Create("A", 2); }, "7 0 7 Nothing Nothing 7", 2},
            {"A2 key y, V 5", [&] { return core.Write("0 BA 2 Key", CoreValue::MakeString("y"))
                                            && core.Write("0 BA 2 V", CoreValue::MakeInteger(5)); }, "7 5 7 5 5 7", 4},
            {"A2 key x", [&] { return core.Write("0 BA 2 Key", CoreValue::MakeString("x")); }, "12 0 7 5 5 7", 2},
            {"N1 names A2", [&] { return core.Write("0 BN 1 Ref", CoreValue::MakeInteger(2)); }, "12 0 5 5 5 7", 1},
            {"delete A2", [&] { return core.Run(cmdDeleteForm, "0 BA 2") == rcSuccess; }, "7 0 Nothing Nothing Nothing 7", 4},
        };
        for (const Step& step : steps) {
            const quint64 before = core.Engine().EvaluatedFormulas();
            QVERIFY2(step.run(), step.what);
            QCOMPARE(state(), QString::fromLatin1(step.expected));
            QCOMPARE(core.Engine().EvaluatedFormulas() - before, step.evaluated);
        }
        // Everything computed again from the data: the same values.
        QCOMPARE(core.Run(cmdRootUpdated, CorePath{0}), int(rcSuccess));
        QCOMPARE(state(), QString::fromLatin1(steps[std::size(steps) - 1].expected));
    }

    // A condition that tests values of the evaluating instance before the key ("Follow and
    // BA(*).Key = Key") reads other keys' instances only as a whole: a value of one A concerns the
    // readers of its key, yet a reader whose tested value is no truth value turns Undefined when
    // the first A comes and back when the last goes. After every step the values are what a full
    // recalculation gives.
    void keyTestedAfterOwnValues()
    {
        FormulaTestCore core(QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute Key #2 String attribute V #3 Amount }\n"
            "form R #2 { attribute Key #2 String attribute Follow #3 Bool attribute Num #5 Int\n"
            "  attribute Own #4 Amount calc { sum(BA(*).V where Follow and BA(*).Key = Key) }\n"
            "  attribute Odd #6 Amount calc { sum(BA(*).V where Num and BA(*).Key = Key) } }\n"));
        const char* const keys[] = {"x", "y", "x"};
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(core.Create("R", i));
            QVERIFY(core.Write(QStringLiteral("0 BR %1 Key").arg(i), CoreValue::MakeString(keys[i - 1])));
            QVERIFY(core.Write(QStringLiteral("0 BR %1 Follow").arg(i), CoreValue::MakeBoolean(i != 3)));
        }
        QVERIFY(core.Write("0 BR 1 Num", CoreValue::MakeInteger(1)));
        const auto state = [&] {
            QStringList values;
            for (int i = 1; i <= 3; ++i)
                values << core.Text(QStringLiteral("0 BR %1 Own").arg(i)) + u'/' + core.Text(QStringLiteral("0 BR %1 Odd").arg(i));
            return values.join(u' ');
        };
        struct Step
        {
            const char* what;
            std::function<bool()> run;
            const char* expected;
        };
        const auto write = [&](const char* path, const CoreValue& value) { return core.Write(QLatin1String(path), value); };
        const Step steps[] = {
            {"create A1", [&] { return core.Create("A", 1); }, "0/Undefined 0/0 0/0"},
            {"A1 key x, V 7", [&] { return write("0 BA 1 Key", CoreValue::MakeString("x")) && write("0 BA 1 V", CoreValue::MakeInteger(7)); },
             "7/Undefined 0/0 0/0"},
            {"create A2, key y, V 5", [&] { return core.Create("A", 2) && write("0 BA 2 Key", CoreValue::MakeString("y"))
                                                   && write("0 BA 2 V", CoreValue::MakeInteger(5)); }, "7/Undefined 5/0 0/0"},
            {"R3 follows", [&] { return write("0 BR 3 Follow", CoreValue::MakeBoolean(true)); }, "7/Undefined 5/0 7/0"},
            {"A1 key y", [&] { return write("0 BA 1 Key", CoreValue::MakeString("y")); }, "0/Undefined 12/0 0/0"},
            {"delete A1", [&] { return core.Run(cmdDeleteForm, "0 BA 1") == rcSuccess; }, "0/Undefined 5/0 0/0"},
            {"delete A2", [&] { return core.Run(cmdDeleteForm, "0 BA 2") == rcSuccess; }, "0/0 0/0 0/0"},
        };
        for (const Step& step : steps) {
            QVERIFY2(step.run(), step.what);
            QCOMPARE(state(), QString::fromLatin1(step.expected));
            QCOMPARE(core.Run(cmdRootUpdated, CorePath{0}), int(rcSuccess));
            QCOMPARE(state(), QString::fromLatin1(step.expected));
        }
        // A value of A2 (key y) concerns the two formulas of R2 alone.
        QVERIFY(core.Create("A", 2) && write("0 BA 2 Key", CoreValue::MakeString("y")));
        const quint64 before = core.Engine().EvaluatedFormulas();
        QVERIFY(write("0 BA 2 V", CoreValue::MakeInteger(6)));
        QCOMPARE(core.Engine().EvaluatedFormulas() - before, quint64(2));
        QCOMPARE(state(), QString("0/Undefined 6/0 0/0"));
    }

    // The instances a keyed aggregate visits are found by their key: every way an instance or its
    // key changes (a computed key kept in place, a number changed, an entered Undefined key, a
    // deletion, a return to an undo level, a reloaded root) leaves each reader with what visiting
    // every instance gives. Keys are numbers of two types here (1 and 1.0 are equal).
    void keyedReadersFindTheirInstances()
    {
        const QString schema = QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute Code #4 Int attribute Key #2 Int calc { Code + 0 } attribute V #3 Amount }\n"
            "form R #2 { attribute Key #2 Double\n"
            "  attribute Own #3 Amount calc { sum(BA(*).V where BA(*).Key = Key) } }\n");
        FormulaTestCore core(schema);
        const int codes[] = {1, 2, 1};
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(core.Create("A", i));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 Code").arg(i), CoreValue::MakeInteger(codes[i - 1])));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 V").arg(i), CoreValue::MakeInteger(10 * i)));
        }
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(core.Create("R", i));
            QVERIFY(core.Write(QStringLiteral("0 BR %1 Key").arg(i), CoreValue::MakeDouble(i)));
        }
        const auto state = [](FormulaTestCore& at) { return at.Text("0 BR 1 Own") + u' ' + at.Text("0 BR 2 Own"); };
        QCOMPARE(state(core), QString("40 20"));
        QCOMPARE(core.Run(cmdBeginUndo, CorePath{0}), int(rcSuccess));
        QTemporaryDir dir;
        const QString file = dir.filePath("root.xml");
        QCOMPARE(core.Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("1")}),
                 int(rcSuccess));

        const auto write = [&](const char* path, const CoreValue& value) { return core.Write(QLatin1String(path), value); };
        RunSteps(core, schema, file, state, {
            {"A3 code 2", [&] { return write("0 BA 3 Code", CoreValue::MakeInteger(2)); }, "10 50"},
            {"A1 becomes A5", [&] { return core.Run(cmdChangeInstanceNo, "0 BA 1", {CoreValue::MakeInteger(5)}) == rcSuccess; },
             "10 50"},
            {"A5 V 11", [&] { return write("0 BA 5 V", CoreValue::MakeInteger(11)); }, "11 50"},
            {"A2 key Undefined", [&] { return write("0 BA 2 Key", CoreValue::MakeUndefined()); }, "Undefined Undefined"},
            {"A2 key computed", [&] { return core.Run(cmdSetLocked, "0 BA 2 Key", {CoreValue::MakeBoolean(false)}) == rcSuccess; },
             "11 50"},
            {"delete A3", [&] { return core.Run(cmdDeleteForm, "0 BA 3") == rcSuccess; }, "11 20"},
            {"A4 with code 1", [&] { return core.Create("A", 4) && write("0 BA 4 Code", CoreValue::MakeInteger(1))
                                            && write("0 BA 4 V", CoreValue::MakeInteger(4)); }, "15 20"},
            {"back to the level", [&] { return core.Run(cmdUndoTo, CorePath{0}, {CoreValue::MakeInteger(0)}) == rcSuccess; },
             "40 20"},
            {"A1 V 15", [&] { return write("0 BA 1 V", CoreValue::MakeInteger(15)); }, "45 20"},
            {"A3 code 2 again", [&] { return write("0 BA 3 Code", CoreValue::MakeInteger(2)); }, "15 50"},
            {"the saved root", [&] { return core.Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file)}) == rcSuccess; },
             "40 20"},
            {"A3 V 7", [&] { return write("0 BA 3 V", CoreValue::MakeInteger(7)); }, "17 20"},
        });
    }

    // A formula that reads the instance a value of its row names follows that instance through
    // every change of the rows: values written, computed in place, rows inserted, deleted and
    // added by RowCount (an empty row's F3 is 1: Nothing counts as 0).
    void numberedReadersFollowTheirRows()
    {
        FormulaTestCore core(QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute V #3 Amount }\n"
            "form N #3 { page 1 #10 { endless Rows #11 { field 1 #12 Int value #13\n"
            "    field 2 #14 Amount value #15 calc { BA(F1).V }\n"
            "    field 3 #16 Int value #17 calc { F1 + 1 }\n"
            "    field 4 #18 Amount value #19 calc { BA(F3).V } } } }\n"));
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(core.Create("A", i));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 V").arg(i), CoreValue::MakeInteger(10 * i)));
        }
        QVERIFY(core.Create("N", 1));
        QVERIFY(core.AddRow("0 BN 1 sid1 Rows"));
        const auto state = [&] {
            QStringList rows;
            const int count = int(core.Read("0 BN 1 sid1 Rows RowCount").Integer);
            for (int row = 0; row < count; ++row)
                rows << core.Text(QStringLiteral("0 BN 1 sid1 Rows %1 F2 value").arg(row)) + u'/'
                            + core.Text(QStringLiteral("0 BN 1 sid1 Rows %1 F4 value").arg(row));
            return rows.join(u' ');
        };
        struct Step
        {
            const char* what;
            std::function<bool()> run;
            const char* expected;
        };
        const auto write = [&](const char* path, qint64 value) {
            return core.Write(QLatin1String(path), CoreValue::MakeInteger(value));
        };
        CorePath firstRow = core.PathOf("0 BN 1 sid1 Rows");
        firstRow.Row = 0;
        const Step steps[] = {
            {"row 0 names A1", [&] { return write("0 BN 1 sid1 Rows 0 F1 value", 1); }, "10/20"},
            {"A2 V 21", [&] { return write("0 BA 2 V", 21); }, "10/21"},
            {"a row before", [&] { return core.Run(cmdEndlessInsertRow, firstRow) == rcSuccess; }, "Nothing/10 10/21"},
            {"A1 V 11", [&] { return write("0 BA 1 V", 11); }, "Nothing/11 11/21"},
            {"row 0 names A2", [&] { return write("0 BN 1 sid1 Rows 0 F1 value", 2); }, "21/30 11/21"},
            {"A3 V 31", [&] { return write("0 BA 3 V", 31); }, "21/31 11/21"},
            {"row 0 gone", [&] { return core.Run(cmdEndlessDeleteRow, firstRow) == rcSuccess; }, "11/21"},
            {"A3 V 32", [&] { return write("0 BA 3 V", 32); }, "11/21"},
            {"three rows", [&] { return write("0 BN 1 sid1 Rows RowCount", 3); }, "11/21 Nothing/11 Nothing/11"},
            {"row 2 names A2", [&] { return write("0 BN 1 sid1 Rows 2 F1 value", 2); }, "11/21 Nothing/11 21/32"},
            {"A2 V 22", [&] { return write("0 BA 2 V", 22); }, "11/22 Nothing/11 22/32"},
            {"A3 V 33", [&] { return write("0 BA 3 V", 33); }, "11/22 Nothing/11 22/33"},
            {"A1 V 12", [&] { return write("0 BA 1 V", 12); }, "12/22 Nothing/12 22/33"},
        };
        for (const Step& step : steps) {
            QVERIFY2(step.run(), step.what);
            QVERIFY2(state() == QLatin1String(step.expected), qPrintable(QLatin1String(step.what) + ": " + state()));
        }

        // A new row names the instance its default gives.
        FormulaTestCore named(QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute V #3 Amount }\n"
            "form N #3 { page 1 #10 { endless Rows #11 { field 1 #12 Int value #13 = 2\n"
            "    field 2 #14 Amount value #15 calc { BA(F1).V } } } }\n"));
        QVERIFY(named.Create("A", 2) && named.Create("N", 1));
        QVERIFY(named.Write("0 BA 2 V", CoreValue::MakeInteger(5)));
        QVERIFY(named.AddRow("0 BN 1 sid1 Rows"));
        QVERIFY(named.Write("0 BN 1 sid1 Rows RowCount", CoreValue::MakeInteger(2)));
        QVERIFY(named.Write("0 BA 2 V", CoreValue::MakeInteger(6)));
        QCOMPARE(named.Text("0 BN 1 sid1 Rows 0 F2 value") + u' ' + named.Text("0 BN 1 sid1 Rows 1 F2 value"),
                 QString("6 6"));
    }

    // A group's aggregates over every instance that read nothing else take what unchanged
    // instances gave before: every way an instance changes (a value written, one computed in
    // place, a number changed, a deletion, an undo level, a reloaded root) is seen, the list keeps
    // the instances' order, and a visit that writes a trace line writes it each time.
    void groupAggregatesFollowEveryInstance()
    {
        const QString schema = QStringLiteral(
            "duzoschema 1\n"
            "form A #1 { attribute Code #4 Int attribute W #2 Int calc { Code * 2 } attribute V #3 Amount\n"
            "  attribute T #5 String }\n"
            "form G #2 instances 1 { attribute Total #2 Amount calc { sum(BA(*).V + BA(*).W where BA(*).V > 0) }\n"
            "  attribute Names #3 List calc { list(BA(*).T where BA(*).V > 0) }\n"
            "  attribute Most #4 Amount calc { max(BA(*).V) }\n"
            "  attribute Odd #5 Int calc { count(BA(*) where IsNothing(1 / BA(*).Code)) } }\n");
        FormulaTestCore core(schema);
        QVERIFY(core.Create("G", 1));
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(core.Create("A", i));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 V").arg(i), CoreValue::MakeInteger(10 * i)));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 Code").arg(i), CoreValue::MakeInteger(i)));
            QVERIFY(core.Write(QStringLiteral("0 BA %1 T").arg(i), CoreValue::MakeString(QStringLiteral("a%1").arg(i))));
        }
        const auto state = [](FormulaTestCore& at) {
            QStringList values;
            for (const char* name : {"Total", "Names", "Most", "Odd"})
                values << at.Text(QStringLiteral("0 BG 1 %1").arg(QLatin1String(name)));
            return values.join(u' ');
        };
        QCOMPARE(state(core), QString(R"(72 ["a1", "a2", "a3"] 30 0)"));
        QCOMPARE(core.Run(cmdBeginUndo, CorePath{0}), int(rcSuccess));
        QTemporaryDir dir;
        const QString file = dir.filePath("root.xml");
        QCOMPARE(core.Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("1")}),
                 int(rcSuccess));
        const auto write = [&](const char* path, const CoreValue& value) { return core.Write(QLatin1String(path), value); };
        RunSteps(core, schema, file, state, {
            {"A2 V 25", [&] { return write("0 BA 2 V", CoreValue::MakeInteger(25)); }, R"(77 ["a1", "a2", "a3"] 30 0)"},
            {"A3 code 4", [&] { return write("0 BA 3 Code", CoreValue::MakeInteger(4)); }, R"(79 ["a1", "a2", "a3"] 30 0)"},
            {"A2 not taken", [&] { return write("0 BA 2 V", CoreValue::MakeInteger(-1)); }, R"(50 ["a1", "a3"] 30 0)"},
            {"A1 becomes A5", [&] { return core.Run(cmdChangeInstanceNo, "0 BA 1", {CoreValue::MakeInteger(5)}) == rcSuccess; },
             R"(50 ["a3", "a1"] 30 0)"},
            {"A5 T b", [&] { return write("0 BA 5 T", CoreValue::MakeString("b")); }, R"(50 ["a3", "b"] 30 0)"},
            {"delete A3", [&] { return core.Run(cmdDeleteForm, "0 BA 3") == rcSuccess; }, R"(12 ["b"] 10 0)"},
            {"back to the level", [&] { return core.Run(cmdUndoTo, CorePath{0}, {CoreValue::MakeInteger(0)}) == rcSuccess; },
             R"(72 ["a1", "a2", "a3"] 30 0)"},
            {"A1 V 40", [&] { return write("0 BA 1 V", CoreValue::MakeInteger(40)); }, R"(102 ["a1", "a2", "a3"] 40 0)"},
            {"the saved root", [&] { return core.Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file)}) == rcSuccess; },
             R"(72 ["a1", "a2", "a3"] 30 0)"},
            {"A3 V 5", [&] { return write("0 BA 3 V", CoreValue::MakeInteger(5)); }, R"(47 ["a1", "a2", "a3"] 20 0)"},
        });
        if (QTest::currentTestFailed())
            return;

        // A1's division by zero is written to the trace whenever Odd is computed.
        QVERIFY(write("0 BA 1 Code", CoreValue::MakeInteger(0)));
        const qsizetype traced = core.Engine().TraceLines().size();
        QVERIFY(write("0 BA 2 Code", CoreValue::MakeInteger(7)));
        QCOMPARE(core.Engine().TraceLines().size(), traced + 1);
        QVERIFY(core.Engine().TraceLines().last().startsWith("0 BG 1 Odd: "));
    }

    // A list read by formulas follows every change of its text, also back to a text read before,
    // and is written back in the one form whatever its spacing.
    void listsFollowTheirText()
    {
        FormulaTestCore core(QStringLiteral(
            "duzoschema 1\n"
            "form L #1 { attribute Pairs #2 List attribute Got #3 Amount calc { item(find(Pairs, \"b\"), 2) }\n"
            "  attribute Count #4 Int calc { length(Pairs) } attribute Copy #5 List calc { Pairs } }\n"));
        QVERIFY(core.Create("L", 1));
        const char* const texts[][2] = {
            {R"([("a", 1), ("b", 2)])", R"(2 2 [("a", 1), ("b", 2)])"},
            {R"([("a",1),("b",3)])", R"(3 2 [("a", 1), ("b", 3)])"},
            {R"([("a", 1), ("b", 2)])", R"(2 2 [("a", 1), ("b", 2)])"},
            {R"([("b", 5), ("a", 1), ("c", 0)])", R"(5 3 [("b", 5), ("a", 1), ("c", 0)])"},
            {R"([("a",1),("b",3)])", R"(3 2 [("a", 1), ("b", 3)])"},
            {R"([("a",1), ("b",2)])", R"(2 2 [("a", 1), ("b", 2)])"},
        };
        for (const auto& [text, expected] : texts) {
            QVERIFY(core.Write("0 BL 1 Pairs", CoreValue::MakeString(QString::fromUtf8(text))));
            QCOMPARE(core.Text("0 BL 1 Got") + u' ' + core.Text("0 BL 1 Count") + u' ' + core.Text("0 BL 1 Copy"),
                     QString::fromUtf8(expected));
        }
    }

    // set, if/else, lock, unlock and call in handlers; each statement reads what the ones before
    // it changed, computed values included.
    void handlers()
    {
        FormulaTestCore& core = Core();
        QStringList notes;
        core.answer = [&](CoreMessage& call) {
            notes << ValueText(call.Params[1].Value) + u' ' + call.Params[2].Value.Text;
            call.Params = {CoreParam{}};
        };
        const auto inject = [&](const QString& event, QList<CoreValue> args) {
            args.prepend(CoreValue::MakeString(event));
            return core.Run(cmdInjectEvent, "0 BP 1 sid1", args);
        };
        QCOMPARE(inject("evTest", {CoreValue::MakeInteger(10)}), int(rcSuccess));
        QCOMPARE(core.Text("0 BP 1 sid1 F1 value"), QString("20"));
        QCOMPARE(core.Text("0 BP 1 sid1 F3 value"), QString("5*")); // set on a computed value enters it
        QCOMPARE(inject("evFree", {}), int(rcSuccess));
        QCOMPARE(core.Text("0 BP 1 sid1 F3 value"), QString("20"));
        QCOMPARE(inject("evTest", {CoreValue::MakeInteger(60)}), int(rcSuccess));
        QCOMPARE(core.Text("0 BP 1 sid1 F3 value"), QString("120*"));
        QCOMPARE(notes, (QStringList{"5 x", "120 x"}));
        QCOMPARE(inject("evTest", {}), int(rcFailure)); // arg1 missing
    }

    // What a command announces is what it changed: each changed value once, with the value it
    // has after the command, in the order of first change; a value the formula gives again
    // unchanged is not announced. And recomputing the whole root afterwards finds nothing to
    // change, so each formula ran after everything it reads.
    void announcedAsChanged_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("announced"); // the last command's values, in order
        QTest::newRow("a chain of whole numbers")
            << QStringList{"write F2 5", "write F1 3"} << QStringList{"F1", "F3", "F4", "F6", "F7", "F9"};
        QTest::newRow("a float, a text and no change")
            << QStringList{"write F1 3", "write F1 3", "write F2 2"}
            << QStringList{"F2", "F3", "F4", "F6", "F7", "F8", "F9", "F10"};
        QTest::newRow("division by zero and back")
            << QStringList{"write F1 4", "write F1 0", "write F1 2"} << QStringList{"F1", "F3", "F4", "F6", "F7", "F9"};
        QTest::newRow("no such date, an empty value")
            << QStringList{"write F2 40", "write F2 -1"} << QStringList{"F2", "F3", "F4", "F6", "F7", "F10"};
        QTest::newRow("an entered computed value stands")
            << QStringList{"write F1 1", "write F3 50", "write F1 2"} << QStringList{"F1", "F9"};
        QTest::newRow("unlocked, it is computed again")
            << QStringList{"write F1 1", "write F3 50", "unlock F3"} << QStringList{"F3", "F4", "F6", "F7", "F9"};
        QTest::newRow("rows added, written and deleted")
            << QStringList{"addrow", "addrow", "write Rows 1 F20 5", "write F1 1", "delrow 0"}
            << QStringList{"Rows RowCount", "Rows CurrRow", "Total", "Count"};
        QTest::newRow("a row's value and the totals")
            << QStringList{"addrow", "addrow", "write Rows 0 F20 5"} << QStringList{"Rows 0 F20", "Rows 0 F21", "Total"};
        QTest::newRow("a whole sum past the largest whole number")
            << QStringList{"write F1 1", "write F2 9223372036854775807"}
            << QStringList{"F2", "F3", "F4", "F6", "F7", "F9", "F10"};
        QTest::newRow("and back to whole numbers")
            << QStringList{"write F1 1", "write F2 9223372036854775807", "write F2 2"}
            << QStringList{"F2", "F3", "F4", "F6", "F7", "F8", "F9", "F10"};
        QTest::newRow("a handler writing twice")
            << QStringList{"write F1 1", "event 10"} << QStringList{"F1", "F3", "F4", "F6", "F7", "F2", "F8", "F9", "F10"};
    }
    void announcedAsChanged()
    {
        QFETCH(QStringList, commands);
        FormulaTestCore core(vntest::FixtureText("duzo/announce.dzs"));
        QVERIFY(core.Create("A", 1));
        const QString prefix = QStringLiteral("0 BA 1 sid1 ");
        const auto valuePath = [&](const QString& name) {
            return prefix + name + (name.contains(u'F') ? QStringLiteral(" value") : QString());
        };
        const auto watched = [&]() {
            QStringList names;
            for (int field = 1; field <= 10; ++field)
                names << QStringLiteral("F%1").arg(field);
            names << "Total" << "Count";
            for (int row = 0; row < 3; ++row)
                names << QStringLiteral("Rows %1 F20").arg(row) << QStringLiteral("Rows %1 F21").arg(row);
            QMap<QString, QString> values;
            for (const QString& name : names)
                values.insert(name, core.Text(valuePath(name)));
            return values;
        };
        QStringList names;
        for (const QString& command : commands) {
            const QStringList words = command.split(u' ');
            const QMap<QString, QString> before = watched();
            core.seen.clear();
            if (words[0] == "write")
                QVERIFY(core.Write(valuePath(words.mid(1, words.size() - 2).join(u' ')),
                                   CoreValue::MakeInteger(words.last().toLongLong())));
            else if (words[0] == "unlock")
                QCOMPARE(core.Run(cmdSetLocked, valuePath(words[1]), {CoreValue::MakeBoolean(false)}), int(rcSuccess));
            else if (words[0] == "addrow")
                QVERIFY(core.AddRow(prefix + "Rows"));
            else if (words[0] == "delrow") {
                CorePath row = core.PathOf(prefix + "Rows");
                row.Row = words[1].toInt();
                QCOMPARE(core.Run(cmdEndlessDeleteRow, row), int(rcSuccess));
            } else {
                QCOMPARE(core.Run(cmdInjectEvent, prefix.trimmed(),
                                  {CoreValue::MakeString("evTwice"), CoreValue::MakeInteger(words[1].toInt())}),
                         int(rcSuccess));
            }
            const QMap<QString, QString> after = watched();
            names.clear();
            for (const QString& note : core.Notes()) {
                if (!note.startsWith("402 "))
                    continue;
                const QString path = note.mid(4).section(QLatin1String(" = "), 0, 0);
                const QString value = note.section(QLatin1String(" = "), 1);
                QString name = path.mid(prefix.size());
                name.remove(QLatin1String(" value"));
                QVERIFY2(!names.contains(name), qPrintable(command + ": announced twice: " + name));
                names << name;
                QCOMPARE(value, core.Text(path));
            }
            // Values of rows that moved with their rows are not changes.
            const bool rowsMoved = words[0] == "addrow" || words[0] == "delrow";
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (before.value(it.key()) != it.value() && !(rowsMoved && it.key().startsWith("Rows")))
                    QVERIFY2(names.contains(it.key()), qPrintable(command + ": not announced: " + it.key()));
            QVERIFY2(!names.contains("F5"), qPrintable(command));

            core.seen.clear();
            QCOMPARE(core.Run(cmdRootUpdated, CorePath{0}), int(rcSuccess));
            QCOMPARE(core.Notes().filter(QStringLiteral("402 ")), QStringList());
        }
        QTEST(names, "announced");
    }
};

VN_TEST_CLASS(TstDuzoRecalc);
#include "tst_DuzoRecalc.moc"
