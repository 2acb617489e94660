/*
 * Runs formulas through a schema engine and checks the value read back, the trace lines left
 * behind and the errors a schema raises. Qt Test pairs each function ending in _data with the test
 * of the same name and runs that test once per table row. Each run builds its own FormulaTestCore
 * from schema text, so nothing carries over between rows, while steps inside one test build on
 * each other. Formulas that also exist as flat programs are evaluated both ways and compared.
 */
#include "FormulaTestCore.h"

#include "Engines/DuzoCore/FormulaEvaluator.h"

#include <QTemporaryDir>
#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// The expression replaces the %1 marker as raw schema source, so quotes and brackets in it are
// parsed as formula syntax.
QString ExpressionSchema(const QString& expression)
{
    return vntest::FixtureText("duzo/expression.dzs").arg(expression);
}

} // namespace

// The formula language: values, operators, functions, references and what a schema may not say.
class TstDuzoFormulas : public QObject
{
    Q_OBJECT

private slots:
    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        // An empty trace means that no trace line may be written at all; other text only has to
        // occur somewhere in the lines.
        QTest::addColumn<QString>("trace");
        QTest::newRow("whole numbers stay whole") << "F1 + 3 * 2" << "1506" << "";
        QTest::newRow("unary minus and brackets") << "-(F1 - 500) / 4" << "-250" << "";
        QTest::newRow("Nothing counts as 0") << "Empty + F1" << "1500" << "";
        QTest::newRow("division gives a float") << "F1 / 1000" << "1.5" << "";
        // F2 is 2.5, so the divisor is 0. The trace line begins with the path of the cell whose
        // formula failed.
        QTest::newRow("division by zero") << "F1 / (F2 - 2.5)" << "Undefined" << "0 BE 1 sid1 R: division by zero";
        // Cutting towards zero gives -3 and remainder -1, since -3 * 2 - 1 = -7. Rounding down
        // would give -4 and 1.
        QTest::newRow("div and mod cut towards zero") << "(-7 div 2) & \"/\" & (-7 mod 2)" << "-3/-1" << "";
        QTest::newRow("mod by zero") << "5 mod Empty" << "Undefined" << "division by zero";
        // Nothing counts as 0 in arithmetic but not in a comparison: Empty = 0 is False and Empty
        // <> 0 is True.
        QTest::newRow("Nothing equals only Nothing")
            << "(Empty = Nothing) & (Empty = 0) & (Empty <> 0)" << "TrueFalseTrue" << "";
        // Both comparisons give False without a trace line, so one is not the negation of the
        // other when a side is Nothing.
        QTest::newRow("Nothing has no order") << "Empty < 1 or Empty >= 1" << "False" << "";
        QTest::newRow("whole and float compare by value") << "F2 * 2 = 5" << "True" << "";
        QTest::newRow("a text and a number have no order") << "Name < 1" << "Undefined" << "have no order";
        // The right side divides by zero, so the empty trace shows that it was not evaluated.
        QTest::newRow("and stops at false") << "(1 = 2) and (1 / 0 > 0)" << "False" << "";
        QTest::newRow("Undefined condition") << "if(1 / 0 > 0, 1, 2)" << "Undefined" << "division by zero";
        QTest::newRow("if evaluates one branch") << "if(F1 > 1000, \"big\", 1 / 0)" << "big" << "";
        // Nothing joins as an empty text, and the date is written without leading zeros.
        QTest::newRow("join") << "Name & \" \" & F2 & \" \" & Day & Empty" << "Konsern 2.5 2024-4-1" << "";
        QTest::newRow("IsNothing") << "IsNothing(Empty) and not IsNothing(F1)" << "True" << "";
        // The three results are 2, 4 and -2, joined to "24-2".
        QTest::newRow("round halves to even") << "round(2.5) & round(3.5) & round(-2.5)" << "24-2" << "";
        QTest::newRow("round to decimals") << "round(F2 / 3, 2)" << "0.83" << "";
        // Two results side by side: 3 items, then the 7 letters of "Konsern".
        QTest::newRow("length of a list and a text") << "length(Items) & length(Name)" << "37" << "";
        QTest::newRow("item counts from 1") << "item(item(Items, 1), 2)" << "a" << "";
        QTest::newRow("item out of range") << "item(Items, 4)" << "Undefined" << "item 4 of 3 items";
        QTest::newRow("find over nested tuples")
            << "item(find(item(find(Items, 2), 2), \"c\"), 2)" << "4" << "";
        // A missing match is Nothing without a trace line, whereas an item number out of range is
        // Undefined with one.
        QTest::newRow("find without match") << "IsNothing(find(Items, 9))" << "True" << "";
        // Inside a list or tuple texts are quoted and dates stand in double angle brackets; a text
        // that is the whole result is shown bare.
        QTest::newRow("list builds a list") << "list(F1, Name, Day, Empty)"
                                            << "[1500, \"Konsern\", <<2024-4-1>>, Nothing]" << "";
        QTest::newRow("tuple literal") << "(F1, Name, (Day, Empty))"
                                       << "(1500, \"Konsern\", (<<2024-4-1>>, Nothing))" << "";
        QTest::newRow("item of a tuple literal") << "item((F1, Name), 2)" << "Konsern" << "";
        // find returns the inner tuple that matched, not its position: 2 picks (2, "y"), whose
        // second item is y.
        QTest::newRow("find in a tuple literal") << "item(find(((1, \"x\"), (2, \"y\")), 2), 2)" << "y" << "";
        QTest::newRow("tuple with an Undefined item") << "(F1, 1 / 0)" << "Undefined" << "division by zero";
        // The last day counts as part of the period. 1 April to 31 December is 9 whole months, and
        // 15 January to 14 February is 1 although the 15th is not reached.
        QTest::newRow("whole months up to the last day")
            << "months(Day, date(2024, 12, 31)) & \",\" & months(date(2024, 1, 15), date(2024, 2, 14))"
            << "9,1" << "";
        QTest::newRow("year of a date") << "year(Day) + 1" << "2025" << "";
        QTest::newRow("no such date") << "date(2023, 2, 29)" << "Undefined" << "2023-2-29 is no date";
        // The parts are KON, then sern from the fourth letter to the end, then rn.
        QTest::newRow("texts") << "upper(left(Name, 3)) & mid(Name, 4) & right(Name, 2)" << "KONsernrn" << "";
        QTest::newRow("wrong type") << "Name * 2" << "Undefined" << "Text * Integer";
        // Had Empty counted as 0, as it does in a sum with +, the minimum would be 0.
        QTest::newRow("min and max skip Nothing") << "min(F1, F2, Empty) & \",\" & max(F1, F2)" << "2.5,1500" << "";
        // 1500 * 2.5 = 3750. With no values left to multiply the product is 1, not 0 or Nothing.
        QTest::newRow("product skips Nothing") << "product(F1, F2, Empty) & \",\" & product(Empty)" << "3750,1" << "";
        QTest::newRow("product of a text") << "product(F1, Name)" << "Undefined" << "product of a Text";
        // row() is Nothing here because R does not stand in a row.
        QTest::newRow("instance and row") << "instance() & IsNothing(row())" << "1True" << "";
    }
    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, trace);
        FormulaTestCore core(ExpressionSchema(expression));
        QVERIFY(core.Create("E", 1));
        // QTEST fetches the expected value from the result column itself, so that column has no
        // QFETCH.
        QTEST(core.Text("0 BE 1 sid1 R"), "result");
        const QString lines = core.Engine().TraceLines().join(u'\n');
        QVERIFY2(trace.isEmpty() ? lines.isEmpty() : lines.contains(trace), qPrintable(lines));
    }

    // Formulas of numbers run as flat programs: the program gives the expression tree's value or
    // gives up, so that the tree writes the trace line, and never another value.
    void programsMatchTheTree_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("compiled"); // the formula has a program
        QTest::addColumn<bool>("runs");     // the program gives the value without the tree
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("trace");
        // 1500 + 6 + 4 = 1510. A row with compiled but not runs has a program that must give up
        // and leave the value to the tree; a row without compiled can never have runs.
        QTest::newRow("whole numbers") << "F1 + 3 * 2 - -4" << true << true << "1510" << "";
        QTest::newRow("division gives a float") << "-(F1 - 500) / 4" << true << true << "-250" << "";
        // -3 * 10 - 1 + 1.5 = -29.5; mod also takes floats.
        QTest::newRow("div and mod") << "(-7 div 2) * 10 + (-7 mod 2) + (7.5 mod 2)" << true << true << "-29.5" << "";
        QTest::newRow("Nothing counts as 0") << "Empty + F1 - -Empty" << true << true << "1500" << "";
        QTest::newRow("a float literal after a whole number") << "F1 * 0.5 + 1" << true << true << "751" << "";
        // The product is 9223372037000250000, just above the largest 64-bit whole number,
        // 9223372036854775807, so it must turn into a float instead of wrapping round.
        QTest::newRow("overflow becomes a float") << "3037000500 * 3037000500" << true << true << "9.22337203700025e+18" << "";
        QTest::newRow("a sum past the whole numbers becomes a float")
            << "sum(9223372036854775807, 1)" << true << true << "9.22337203685478e+18" << "";
        // The if keeps the formula from having a program, so the tree has to make the same switch
        // to a float on overflow.
        QTest::newRow("the same sum outside a program")
            << "if(F1 > 1000, sum(9223372036854775807, 1), 0)" << false << false << "9.22337203685478e+18" << "";
        QTest::newRow("comparisons") << "F2 * 2 = 5" << true << true << "True" << "";
        QTest::newRow("Nothing equals only Nothing") << "(Empty = Nothing) = (Empty <> 0)" << true << true << "True" << "";
        QTest::newRow("Nothing has no order") << "Empty >= 1" << true << true << "False" << "";
        QTest::newRow("flags compare") << "Yes = (1 < 2)" << true << true << "True" << "";
        QTest::newRow("division by zero") << "F1 / (F2 - 2.5)" << true << false << "Undefined" << "division by zero";
        QTest::newRow("mod by zero") << "5 mod Empty" << true << false << "Undefined" << "division by zero";
        QTest::newRow("a flag in a sum") << "Yes + 1" << true << false << "Undefined" << "Boolean + Integer";
        QTest::newRow("flags have no order") << "Yes < Yes" << true << false << "Undefined" << "have no order";
        QTest::newRow("a text") << "Name < 1" << true << false << "Undefined" << "have no order";
        // Giving up need not mean an error: the program leaves dates to the tree, which compares
        // them without a trace line.
        QTest::newRow("a date") << "Day = Day" << true << false << "True" << "";
        QTest::newRow("sum of a column") << "sum(Rows.F20)" << true << true << "30" << "";
        // The test writes only F20 to F22, so the values summed here come from the formula that
        // F23 has in each row.
        QTest::newRow("per-row formulas") << "sum(Rows.F23)" << true << true << "-4440" << "";
        // 10 + 20 + 0.5 + 1.5 = 32, plus a count of 2, because the empty third row is not counted.
        QTest::newRow("two columns") << "sum(Rows.F20, Rows.F21) + count(Rows.F21)" << true << true << "34" << "";
        QTest::newRow("min and max of columns") << "min(Rows.F21) + max(Rows.F20)" << true << true << "20.5" << "";
        QTest::newRow("min of values") << "min(F1, F2, Empty)" << true << true << "2.5" << "";
        QTest::newRow("count of nothing") << "count(Empty, Empty)" << true << true << "0" << "";
        // Only instance 1 is created. The read of instance 2 gives Nothing, which counts as 0, so
        // 1500 remains.
        QTest::newRow("a fixed instance") << "BN(2).F1 + BN(1).F1" << true << true << "1500" << "";
        QTest::newRow("a column of texts") << "count(Rows.F22)" << true << false << "1" << "";
        QTest::newRow("sum of texts") << "sum(Rows.F22)" << true << false << "Undefined" << "sum of a Text";
        // Only the row with 20 passes. The empty row drops out too, since Nothing > 10 is False.
        QTest::newRow("a condition") << "sum(Rows.F20 where Rows.F20 > 10)" << false << false << "20" << "";
        QTest::newRow("product of a column") << "product(Rows.F21 where Rows.F20 > 0)" << false << false << "0.75" << "";
        QTest::newRow("if") << "if(F1 > 1000, 1, 2)" << false << false << "1" << "";
        QTest::newRow("join") << "F1 & Empty" << false << false << "1500" << "";
    }
    void programsMatchTheTree()
    {
        QFETCH(QString, expression);
        QFETCH(bool, compiled);
        QFETCH(bool, runs);
        QFETCH(QString, trace);
        FormulaTestCore core(vntest::FixtureText("duzo/numbers.dzs").arg(expression));
        QVERIFY(core.Create("N", 1));
        // Columns F20, F21 and F22 of three rows. The last row stays empty so that aggregates also
        // meet cells that are Nothing.
        const QList<CoreValue> rows[] = {
            {CoreValue::MakeInteger(10), CoreValue::MakeDouble(0.5), CoreValue::MakeString("x")},
            {CoreValue::MakeInteger(20), CoreValue::MakeDouble(1.5), CoreValue::MakeNothing()},
            {CoreValue::MakeNothing(), CoreValue::MakeNothing(), CoreValue::MakeNothing()},
        };
        for (int row = 0; row < 3; ++row) {
            QVERIFY(core.AddRow("0 BN 1 sid1 Rows"));
            // Nothing is left unwritten, so those cells are in the state of a newly added row.
            for (int field = 0; field < 3; ++field)
                if (rows[row][field].Type != vtNothing)
                    QVERIFY(core.Write(QStringLiteral("0 BN 1 sid1 Rows %1 F%2 value").arg(row).arg(20 + field),
                                       rows[row][field]));
        }
        QTEST(core.Text("0 BN 1 sid1 R"), "result");
        // Collected before the loop below evaluates the formulas again, so the check covers only
        // the lines from the engine's own work.
        const QString lines = core.Engine().TraceLines().join(u'\n');
        QVERIFY2(trace.isEmpty() ? lines.isEmpty() : lines.contains(trace), qPrintable(lines));

        // Each formula in each of its places, once as a program and once as a tree.
        Core& engine = core.Engine();
        for (const FormulaSite& site : engine.GetSchema().Sites()) {
            const bool perRow = engine.GetSchema().Forms()[site.Form].IsPerRow(site.Node);
            const bool ownFormula = !perRow;
            // The compiled and runs flags are checked on every formula outside a row. A second
            // such formula in the fixture would have to fit the flags of every table row as well.
            if (ownFormula)
                QCOMPARE(!site.Code->Program.Steps.empty(), compiled);
            // A per-row formula is evaluated in rows 0 to 2. Any other formula gets one pass with
            // row -1, which stands for no row.
            for (int row = perRow ? 0 : -1; row < (perRow ? 3 : 0); ++row) {
                EvalScope scope;
                scope.Root = 0;
                scope.Form = site.Form;
                scope.Instance = 1;
                scope.Row = row;
                const CalcValue tree = FormulaEvaluator(engine, *site.Code, scope).Evaluate(*site.Code->Root);
                // RunProgram is called even when there are no steps; it must then return no value,
                // because runs is false in those table rows.
                const std::optional<CalcValue> program = FormulaEvaluator(engine, *site.Code, scope).RunProgram(site.Code->Program);
                if (ownFormula)
                    QCOMPARE(program.has_value(), runs);
                if (program) {
                    // The type is compared as well as the text, because a whole number and a float
                    // can read the same, as -250 does in the table above.
                    QCOMPARE(program->Type, tree.Type);
                    QCOMPARE(ValueText(ToCoreValue(*program)), ValueText(ToCoreValue(tree)));
                }
            }
        }
    }

    // A tuple a handler stores is one value: formulas take it apart, and it comes back from a
    // saved root as the same tuple.
    void storedTupleReadsBack()
    {
        // The tuple is filled only by the evStore handler, from a text attribute and a field, so
        // it mixes types. Share takes its second item, 60, back out by formula.
        const QString schema = QStringLiteral(
            "duzoschema 1\nform A #1 {\n  attribute CompanyId #2 String = \"DB1\"\n"
            "  attribute AndelTuple #3 Tuple\n  on evStore { set AndelTuple = (CompanyId, F1) }\n"
            "  page 1 #10 {\n    field 1 #11 Amount value #12 = 60\n"
            "    attribute Share #13 Amount calc { item(AndelTuple, 2) }\n  }\n}\n");
        FormulaTestCore core(schema);
        QVERIFY(core.Create("A", 1));
        QCOMPARE(core.Run(cmdInjectEvent, "0 BA 1 sid1", {CoreValue::MakeString("evStore")}), int(rcSuccess));
        QCOMPARE(core.Text("0 BA 1 AndelTuple"), QString("(\"DB1\", 60)"));
        QCOMPARE(core.Text("0 BA 1 sid1 Share"), QString("60"));

        // The directory and the saved file are deleted when dir goes out of scope, so the load has
        // to happen within this test.
        QTemporaryDir dir;
        const QString file = dir.filePath("root.xml");
        QCOMPARE(core.Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("1")}),
                 int(rcSuccess));
        // No instance is created in the second core, so whatever is read from it came from the
        // loaded file or was computed from that.
        FormulaTestCore loaded(schema);
        QCOMPARE(loaded.Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file)}), int(rcSuccess));
        QCOMPARE(loaded.Text("0 BA 1 AndelTuple"), QString("(\"DB1\", 60)"));
        QCOMPARE(loaded.Text("0 BA 1 sid1 Share"), QString("60"));
        QVERIFY(loaded.Engine().TraceLines().isEmpty());
    }

    void schemaErrors_data()
    {
        // The items go inside page 1 of form A, and the message has to be only a part of the error
        // raised.
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("message");
        // The message lists the whole loop and repeats the first cell at the end: F1 reads F2, F2
        // reads F3 and F3 reads F1.
        QTest::newRow("cycle") << "field 1 #11 Int value #12 calc { F2 + 1 } field 2 #13 Int value #14 calc { F3 }"
                                  " field 3 #15 Int value #16 calc { F1 }"
                               << "cycle: BA sid1 F1 value -> BA sid1 F2 value -> BA sid1 F3 value -> BA sid1 F1 value";
        QTest::newRow("formula reading itself") << "field 1 #11 Int value #12 calc { F1 + 1 }" << "cycle";
        QTest::newRow("column outside an aggregate")
            << "endless Rows #11 { field 20 #12 Int value #13 } attribute T #14 Int calc { Rows.F20 }"
            << "\"Rows.F20\" is a column";
        QTest::newRow("wildcard outside an aggregate") << "attribute T #14 Int calc { BA(*).X }"
                                                       << "BA(*) is read only inside";
        // The first wildcard settles which form the aggregate runs over, so it is the second one,
        // BB(*), that is refused.
        QTest::newRow("two forms in one aggregate") << "attribute T #14 Int calc { sum(BA(*).X + BB(*).Y) }"
                                                    << "BB(*) is read only inside";
        QTest::newRow("unknown name") << "attribute T #14 Int calc { F99 }" << "\"F99\" names nothing in form A";
        QTest::newRow("argument in a formula") << "attribute T #14 Int calc { arg1 }" << "known only in event handlers";
        QTest::newRow("unknown function") << "attribute T #14 Int calc { total(1) }" << "unknown function total";
        QTest::newRow("arguments of a function") << "attribute T #14 Int calc { item(1) }" << "item takes 2";
        QTest::newRow("formula on the row count")
            << "endless Rows #11 { attribute RowCount #12 Int calc { 1 } }" << "kept by the core";
        QTest::newRow("incomplete formula") << "attribute T #14 Int calc { 1 + }" << "ends too early";
        // The leading brace closes page 1 so that the handler stands at form level. Opening page 2
        // gives the template's closing brace something to close.
        QTest::newRow("unknown statement") << "} on evX { print F1 } page 2 #30 {" << "not allowed in an event handler";
        QTest::newRow("unclosed bracket") << "attribute T #14 Int calc { (1 + 2 }" << "\")\" expected";
    }
    void schemaErrors()
    {
        QFETCH(QString, items);
        QFETCH(QString, message);
        // Form B is there so that BB names a real form; otherwise the row with two wildcards could
        // fail for another reason.
        const QString text = QStringLiteral("duzoschema 1\nform A #1 {\n  attribute X #2 Int\n  page 1 #10 { %1 }\n}\n"
                                            "form B #2 { attribute Y #2 Int }\n")
                                 .arg(items);
        const QString raised = vntest::RaisedText([&] { Schema::Parse(text); });
        QVERIFY2(raised.contains(message), qPrintable(raised));
    }

    void cycleAcrossForms()
    {
        // The cycle is found between attributes, not instances. BA(2).X counts as a read of BA X
        // even when the formula started in another instance.
        const QString raised = vntest::RaisedText([] {
            Schema::Parse("duzoschema 1 form A #1 { attribute X #2 Int calc { BB.Y } }"
                          " form B #2 { attribute Y #2 Int calc { BA(2).X * 2 } }");
        });
        QVERIFY2(raised.contains("cycle: BA X -> BB Y -> BA X"), qPrintable(raised));
    }

    void unknownFormGivesUndefined()
    {
        // An unknown form passes the schema parser and fails only when evaluated, unlike an
        // unknown name in the form itself, which is a schema error.
        FormulaTestCore core(ExpressionSchema("BNEW(2).sid1.F1 + F1"));
        QVERIFY(core.Create("E", 1));
        QCOMPARE(core.Text("0 BE 1 sid1 R"), QString("Undefined"));
        // value(0) gives an empty text if there is no trace line, so the comparison fails cleanly
        // instead of reading past the list.
        QCOMPARE(core.Engine().TraceLines().value(0), QString("0 BE 1 sid1 R: unknown form BNEW"));
    }

    void rowsAndColumns()
    {
        FormulaTestCore core(vntest::FixtureText("duzo/rows.dzs"));
        QVERIFY(core.Create("R", 1));
        const int amounts[] = {50, 150, 300};
        for (int row = 0; row < 3; ++row) {
            QVERIFY(core.AddRow("0 BR 1 sid1 Rows"));
            QVERIFY(core.Write(QStringLiteral("0 BR 1 sid1 Rows %1 F1 value").arg(row), CoreValue::MakeInteger(amounts[row])));
        }
        // Joins one column from top to bottom. The row count is read from the core on each pass,
        // so the helper still fits after rows are inserted or deleted.
        const auto column = [&](int field) {
            QStringList texts;
            for (int row = 0; row < core.Read("0 BR 1 sid1 Rows RowCount").Integer; ++row)
                texts << core.Text(QStringLiteral("0 BR 1 sid1 Rows %1 F%2 value").arg(row).arg(field));
            return texts.join(u' ');
        };
        // F2 is twice F1, and F3 is the F1 of the row above, with 0 in the first row.
        QCOMPARE(column(2), QString("100 300 600"));
        QCOMPARE(column(3), QString("0 50 150"));
        QCOMPARE(core.Text("0 BR 1 sid1 Big"), QString("2"));
        QCOMPARE(core.Text("0 BR 1 sid1 Counted"), QString("3"));
        QCOMPARE(core.Text("0 BR 1 sid1 First"), QString("100"));
        // 0.6 agrees with 300 / 500, the last amount over the sum of all three.
        QCOMPARE(core.Text("0 BR 1 sid1 Share"), QString("0.6"));

        // A row inserted at the top: its own formulas are computed, and the rows below read their
        // new neighbours.
        CorePath top = core.PathOf("0 BR 1 sid1 Rows");
        top.Row = 0;
        QCOMPARE(core.Run(cmdEndlessInsertRow, top), int(rcSuccess));
        QCOMPARE(column(2), QString("0 100 300 600"));
        // The new row comes first and so gets 0. The row below it now reads an empty F1, which
        // stays Nothing because no arithmetic is done on it.
        QCOMPARE(column(3), QString("0 Nothing 50 150"));
        QCOMPARE(core.Text("0 BR 1 sid1 Counted"), QString("4"));
        QCOMPARE(core.Text("0 BR 1 sid1 First"), QString("0"));

        QCOMPARE(core.Run(cmdEndlessDeleteRow, top), int(rcSuccess));
        QCOMPARE(column(3), QString("0 50 150"));
        QCOMPARE(core.Text("0 BR 1 sid1 First"), QString("100"));
        // Writing a smaller row count drops the rows at the end. Only the row with 50 is left, so
        // Share becomes 1.
        QCOMPARE(core.Write("0 BR 1 sid1 Rows RowCount", CoreValue::MakeInteger(1)), true);
        QCOMPARE(core.Text("0 BR 1 sid1 Big"), QString("0"));
        QCOMPARE(core.Text("0 BR 1 sid1 Share"), QString("1"));
    }

    // Recomputed as instances come, go and get new numbers.
    void instances()
    {
        FormulaTestCore core(vntest::FixtureText("duzo/instances.dzs"));
        QVERIFY(core.Create("ACQ", 1) && core.Create("ACQ", 2));
        QVERIFY(core.Write("0 BACQ 1 CompanyId", CoreValue::MakeInteger(10)));
        QVERIFY(core.Write("0 BACQ 2 CompanyId", CoreValue::MakeInteger(20)));
        // ParentAcq holds the number of another ACQ instance, and ParentCompany reads the
        // CompanyId of that instance.
        QVERIFY(core.Write("0 BACQ 2 ParentAcq", CoreValue::MakeInteger(1)));
        QCOMPARE(core.Text("0 BACQ 2 ParentCompany"), QString("10"));
        QCOMPARE(core.Text("0 BACQ 1 ParentCompany"), QString("Nothing"));
        QCOMPARE(core.Text("0 BACQ 2 Me"), QString("2"));
        // Each pair is the CompanyId and the F11 amount of one VARDE instance.
        const int values[][2] = {{10, 100}, {10, 250}, {20, 999}};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(core.Create("VARDE", i + 1));
            QVERIFY(core.Write(QStringLiteral("0 BVARDE %1 CompanyId").arg(i + 1), CoreValue::MakeInteger(values[i][0])));
            QVERIFY(core.Write(QStringLiteral("0 BVARDE %1 sid1 F11 value").arg(i + 1), CoreValue::MakeInteger(values[i][1])));
        }
        // Surplus adds F11 over the VARDE instances with the same CompanyId: 100 + 250 for company
        // 10. Values counts all of them, whatever the company.
        QCOMPARE(core.Text("0 BACQ 1 Surplus"), QString("350"));
        QCOMPARE(core.Text("0 BACQ 2 Surplus"), QString("999"));
        QCOMPARE(core.Text("0 BACQ 1 Values"), QString("3"));

        // Drops the notes from the setup so that the list below holds only what one write causes.
        core.seen.clear();
        QVERIFY(core.Write("0 BVARDE 2 sid1 F11 value", CoreValue::MakeInteger(300)));
        // First come the two changed values, then one note for each instance touched. BACQ 2 is
        // absent because its sum does not depend on this amount. The star stands on the written
        // value, not on the computed one.
        QCOMPARE(core.Notes(), (QStringList{"402 0 BVARDE 2 sid1 F11 value = 300*", "402 0 BACQ 1 Surplus = 400",
                                            "407 0 BVARDE 2", "407 0 BACQ 1"}));

        QCOMPARE(core.Run(cmdDeleteForm, "0 BVARDE 1"), int(rcSuccess));
        QCOMPARE(core.Text("0 BACQ 1 Surplus"), QString("300"));
        QCOMPARE(core.Text("0 BACQ 1 Values"), QString("2"));

        // The renumbered instance keeps its data, including the parent number 1, while Me follows
        // the new number.
        QCOMPARE(core.Run(cmdChangeInstanceNo, "0 BACQ 2", {CoreValue::MakeInteger(5)}), int(rcSuccess));
        QCOMPARE(core.Text("0 BACQ 5 Me"), QString("5"));
        // One write moves two results: the child reads its parent's new company, and BACQ 1 now
        // sums the amounts of company 20.
        QVERIFY(core.Write("0 BACQ 1 CompanyId", CoreValue::MakeInteger(20)));
        QCOMPARE(core.Text("0 BACQ 5 ParentCompany"), QString("20"));
        QCOMPARE(core.Text("0 BACQ 1 Surplus"), QString("999"));
        QCOMPARE(core.Run(cmdDeleteForm, "0 BACQ 1"), int(rcSuccess));
        // A reference to a deleted instance gives Nothing rather than Undefined or the last known
        // value.
        QCOMPARE(core.Text("0 BACQ 5 ParentCompany"), QString("Nothing"));
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a source file and the
// generated code needs the full class definition.
VN_TEST_CLASS(TstDuzoFormulas);
#include "tst_DuzoFormulas.moc"
