/*
 * Compiles folders of form texts and checks the schema text, the binary page layouts and the error
 * messages that come out. CompileForms returns its result in memory; CompileFormsInto writes a
 * package to a folder, which is then opened through the shared package data and read back. The
 * main rule under test is that the numbers in the layouts are those of the schema, also after one
 * form includes another. Tests that add or break forms work on a copy of the fixtures. As the
 * opened package is shared by all tests, it is freed after each one.
 */
#include "FormsTestSupport.h"

#include "Engines/DuzoCore/CoreSchema.h"
#include "platform/ComponentStream.h"

#include <QBuffer>
#include <QTest>

using namespace vn::duzo;

namespace {

// Gives -1 for an object without the property, so the caller need not check for null.
qint64 IntegerProperty(const vn::StreamObject& object, const QString& name)
{
    const vn::StreamProperty* property = object.FindProperty(name);
    return property ? property->Value.ToInteger() : -1;
}

// Walks the path word by word, starting at -1, which stands for the form itself. What FindChild
// returns is an index into Nodes; the number the form declares for that node is read only at the
// end.
int NodeNumber(const SchemaForm& form, const QString& path)
{
    int node = -1;
    for (const QString& word : path.split(u' '))
        node = form.FindChild(node, word);
    return node < 0 ? -1 : form.Nodes[size_t(node)].Number;
}

} // namespace

class TstFormCompiler : public QObject
{
    Q_OBJECT
private slots:
    // Runs after failed tests too, so that a package opened by one test does not stay open for the
    // next.
    void cleanup() { FreeDuzoPackageData(); }

    void layoutNumbersAreTheSchemas()
    {
        const TCompiledForms compiled = CompileForms(formstest::FixtureForms());
        // Built-in attributes are declared in the written schema, so the core numbers none itself.
        QVERIFY(compiled.SchemaText.contains(QStringLiteral("attribute PageIsVisible #67 Bool")));
        const Schema schema = Schema::Parse(compiled.SchemaText);
        // Refers into the schema, which therefore has to live as long as k1 is used.
        const SchemaForm& k1 = *schema.FormById(QStringLiteral("K1"));

        const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/compiled");
        // Folder and package name have to be the same here and in Open. The layouts inside are
        // asked for by form and page, so "K1-1" is page 1 of K1.
        CompileFormsInto(formstest::FixtureForms(), folder, QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
        const vn::StreamObject page1 =
            vn::ReadComponentBinary(GetDuzoPackageData().GetDFMStream(QStringLiteral("K1-1"))->data());
        // The layout text names nodes by quoted paths such as 'sid2 CurrField', and the compiled
        // layout holds their numbers. Here they are compared with the numbers in the schema text
        // of a separate compilation.
        QCOMPARE(IntegerProperty(page1, QStringLiteral("CurrentField")), NodeNumber(k1, QStringLiteral("sid1 CurrField")));
        QCOMPARE(IntegerProperty(page1, QStringLiteral("PageIsVisibleAttr")), NodeNumber(k1, QStringLiteral("sid1 PageIsVisible")));
        QCOMPARE(IntegerProperty(page1.Children.at(0), QStringLiteral("ValueAddress")), 18);
        // Left is an ordinary property, not a node path, and comes through with the value written
        // in the layout.
        QCOMPARE(IntegerProperty(page1.Children.at(0), QStringLiteral("Left")), 8);
        QCOMPARE(page1.FindProperty(QStringLiteral("Caption"))->Value.ToString(), QStringLiteral("Values"));

        const vn::StreamObject page2 =
            vn::ReadComponentBinary(GetDuzoPackageData().GetDFMStream(QStringLiteral("K1-2"))->data());
        const vn::StreamObject& rows = page2.Children.at(0);
        QCOMPARE(IntegerProperty(rows, QStringLiteral("RowCountAddress")), NodeNumber(k1, QStringLiteral("sid2 Rows RowCount")));
        // The field sits two levels below the rows object, and its path is resolved there as well.
        QCOMPARE(IntegerProperty(rows.Children.at(0).Children.at(0), QStringLiteral("ValueAddress")), 55);
        // The declared CurrField of page 2 keeps its number.
        QCOMPARE(IntegerProperty(page2, QStringLiteral("CurrentField")), 51);
    }

    void twoRunsGiveEqualFiles()
    {
        const TCompiledForms first = CompileForms(formstest::FixtureForms());
        // The second run reads a copy in another folder, so a folder path that found its way into
        // the output would show as a difference.
        const TCompiledForms second = CompileForms(formstest::CopyOfFixtureForms(QStringLiteral("again")));
        QCOMPARE(second.Package, first.Package);
        QCOMPARE(second.SchemaText, first.SchemaText);
    }

    void emptyFolderGivesEmptyPackage()
    {
        const QString forms = vn::EnsureTempRootDir() + QStringLiteral("/noforms");
        // The folder has to exist: the case is a folder with no forms, not a missing one.
        QDir().mkpath(forms);
        const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/empty");
        CompileFormsInto(forms, folder, QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
        QVERIFY(GetDuzoPackageData().Forms().empty());
        QVERIFY(GetDuzoPackageData().Pages().empty());
        // The schema text is written beside the package, and it too has to load when it holds no
        // forms.
        QVERIFY(Schema::Load(folder + QStringLiteral("/DuzoSchema.txt")).Forms().empty());
    }

    // A form that includes two others: numbers raised, pages renumbered in statements, references
    // and layouts, the included forms' words naming it, its own declarations standing; and the
    // result computes as the included forms do.
    void includeBringsTheBodyOfAnotherForm()
    {
        const QString forms = formstest::CopyOfFixtureForms(QStringLiteral("include"));
        // Creates the folder of the form first. The file is local to the lambda, so it is flushed
        // and closed before the next one is written and before the forms are compiled.
        const auto write = [&forms](const QString& file, const QString& text) {
            QDir().mkpath(QFileInfo(forms + u'/' + file).path());
            QFile out(forms + u'/' + file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        };
        // Has its own Rate of 2.0, a calculation that uses it, an event statement that names page
        // 1, and a reference to BK2, a form that is not included.
        write(QStringLiteral("SRC/form.dzs"), QStringLiteral(
            "form SRC #10 {\n"
            "  attribute Rate #2 Double = 2.0\n"
            "  // Read by the page.\n"
            "  attribute Doubled #3 Amount calc { sid1.F1 * Rate }\n"
            "  on evCopy { set sid1.F2 = sid1.F1 }\n"
            "  page 1 #10 \"Source\" { field 1 #11 Amount value #12 field 2 #13 Amount value #14\n"
            "    field 3 #15 Amount value #16 calc { Doubled + BK2.sid1.F1 }\n"
            "  }\n"
            "}\n"));
        // Both paths name page 1 of SRC. Brought into DST, they have to lead to page 4 and to the
        // raised numbers.
        write(QStringLiteral("SRC/SRC-1.txt"), QStringLiteral(
            "object Proxy: TFormProxy\n  CurrentField = 'sid1 CurrField'\n"
            "  object Sum: TFieldCtrl\n    ValueAddress = 'sid1 F3 value'\n  end\nend\n"));
        // Refers to SRC by name, so including it in DST beside SRC has to turn these references
        // towards DST.
        write(QStringLiteral("SUM/form.dzs"), QStringLiteral(
            "form SUM #11 {\n"
            "  page 1 #10 { field 9 #11 Amount value #12 calc { sum(BSRC(*).sid1.F3) + count(BSRC(*)) } }\n"
            "}\n"));
        // The node offsets keep the numbers apart: DST itself uses 2 to 12, the SRC nodes start at
        // 103 and those of SUM at 210.
        write(QStringLiteral("DST/form.dzs"), QStringLiteral(
            "form DST #12 {\n"
            "  attribute Rate #2 Double = 3.0\n"
            "  page 1 #10 { field 7 #11 Amount value #12 }\n"
            "  include SRC pages 1:4 nodes 100\n"
            "  include SUM pages 1:5 nodes 200\n"
            "}\n"));
        const TCompiledForms compiled = CompileForms(forms);
        const Schema schema = Schema::Parse(compiled.SchemaText);
        const SchemaForm& dst = *schema.FormById(QStringLiteral("DST"));
        // The value node is #16 in SRC, and 16 + 100 = 116. In the same way Doubled goes from 3 to
        // 103, and F9 of SUM from 12 to 212.
        QCOMPARE(NodeNumber(dst, QStringLiteral("sid4 F3 value")), 116);
        QCOMPARE(NodeNumber(dst, QStringLiteral("Doubled")), 103);
        // DST declares Rate itself, so its own #2 stands and no second one numbered 102 takes its
        // place.
        QCOMPARE(NodeNumber(dst, QStringLiteral("Rate")), 2);
        QCOMPARE(NodeNumber(dst, QStringLiteral("sid5 F9 value")), 212);
        // The reference comes from SUM but points at page 1 of SRC, so it follows SRC's page map
        // and becomes sid4, not the sid5 that SUM's own page gets.
        QVERIFY(compiled.SchemaText.contains(QStringLiteral("sum(BDST(*).sid4.F3) + count(BDST(*))")));
        // BK2 is not included, so its sid1 stays although SRC's own page 1 is renumbered.
        QVERIFY(compiled.SchemaText.contains(QStringLiteral("Doubled + BK2.sid1.F1")));
        QVERIFY(compiled.SchemaText.contains(QStringLiteral("on evCopy { set sid4.F2 = sid4.F1 }")));
        QCOMPARE(compiled.SchemaText.count(QStringLiteral("// Read by the page.")), 2); // with its attribute
        QCOMPARE(compiled.SchemaText.count(QStringLiteral("attribute Rate")), 2); // SRC's and DST's own

        Core core(schema);
        // Returns the message along with the result code, because Execute puts what it read into
        // the parameters of that message.
        const auto run = [&core](int command, CorePath path, const QList<CoreValue>& values = {}) {
            CoreMessage message;
            message.Command = command;
            message.Path = path;
            for (const CoreValue& value : values) {
                CoreParam param;
                param.Value = value;
                message.Params << param;
            }
            const int result = core.Execute(message);
            return std::make_pair(result, message);
        };
        const auto at = [&core](const QString& text) {
            CorePath path;
            core.TextToPath(text, path);
            return path;
        };
        // The root has to exist before the form instance, and the instance before a path into it
        // can be filled.
        QCOMPARE(run(cmdCreateRoot, CorePath{0}).first, int(rcSuccess));
        QCOMPARE(run(cmdCreateForm, CorePath{0, dst.Number, -1, 1}).first, int(rcSuccess));
        CoreValue five = CoreValue::MakeInteger(5);
        five.Locked = 1;
        QCOMPARE(run(cmdSetData, at(QStringLiteral("0 BDST 1 sid4 F1 value")), {five}).first, int(rcSuccess));
        // DST's own rate: 5 x 3, and DST counted once.
        const auto read = run(cmdGetData, at(QStringLiteral("0 BDST 1 sid5 F9 value")));
        QCOMPARE(read.first, int(rcSuccess));
        // F1 is 5, so Doubled is 5 x 3 = 15. No instance of K2 was created, so BK2 adds nothing
        // and F3 is 15; the sum of 15 plus a count of 1 gives 16. With SRC's rate of 2 it would be
        // 11.
        QCOMPARE(read.second.Params.at(0).Value.Integer, qint64(16));

        const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/included");
        CompileFormsInto(forms, folder, QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
        // No layout was written for DST itself: page 4 gets the one of SRC's page 1, under the new
        // form and page name.
        const auto stream = GetDuzoPackageData().GetDFMStream(QStringLiteral("DST-4"));
        QVERIFY(stream);
        const vn::StreamObject page = vn::ReadComponentBinary(stream->data());
        QCOMPARE(IntegerProperty(page.Children.at(0), QStringLiteral("ValueAddress")), 116);
        QCOMPARE(IntegerProperty(page, QStringLiteral("CurrentField")), NodeNumber(dst, QStringLiteral("sid4 CurrField")));
    }

    void includeFaultsFailTheBuild_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        // Every page of the included form needs a place in the including one; here page 4 of K2
        // has none.
        QTest::newRow("page not given") << "include K2 pages 1:5 2:6 3:7 nodes 100" << "include K2: its page 4 is not given a page here";
        QTest::newRow("no such form") << "include NOPE pages 1:5 nodes 100" << "include NOPE: no such other form";
        // A form that includes itself gets the same message as an unknown name, hence the word
        // "other" in it.
        QTest::newRow("itself") << "include K4 pages 1:5 nodes 100" << "include K4: no such other form";
        QTest::newRow("malformed") << "include K2 nodes 100" << "an include line reads";
    }
    void includeFaultsFailTheBuild()
    {
        QFETCH(QString, line);
        QFETCH(QString, error);
        const QString forms = formstest::CopyOfFixtureForms(QStringLiteral("includefault"));
        QDir().mkpath(forms + QStringLiteral("/K4"));
        QFile out(forms + QStringLiteral("/K4/form.dzs"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("form K4 #4 {\n  page 1 #10 { field 1 #11 Int value #12 }\n  %1\n}\n").arg(line).toUtf8());
        // Closed by hand because the file object lives until the end of the test, while the
        // compiler has to find the complete text on disk.
        out.close();
        const QString raised = vntest::RaisedText([&] { CompileForms(forms); });
        // The message has to name the file of the including form. It is printed on failure, so one
        // sees what was raised instead.
        QVERIFY2(raised.contains(QStringLiteral("K4/form.dzs: ") + error), qPrintable(raised));
    }

    void faultsFailTheBuild_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("error");

        QTest::newRow("path naming nothing") << "K1/K1-1.txt" << "'sid1 F4 value'" << "'sid1 F99 value'"
                                             << "K1-1.txt:8: Amount.ValueAddress: the path 'sid1 F99 value' names nothing in form K1";
        // A bare number is refused where a node is meant, whatever its value: layouts have to name
        // nodes by path.
        QTest::newRow("plain number") << "K1/K1-1.txt" << "'sid1 F14 value'" << "38"
                                      << "K1-1.txt:12: Total.ValueAddress must be a quoted node path";
        QTest::newRow("proxy attribute") << "K1/K1-2.txt" << "'sid2 CurrField'" << "'sid2 Nowhere'"
                                         << "K1-2.txt:2: Proxy.CurrentField: the path 'sid2 Nowhere' names nothing";
        QTest::newRow("control data") << "K1/K1-1.txt" << "Left = 8" << "ControlData = {\r\n 0102}"
                                       << "K1-1.txt:7: Amount.ControlData: a ControlData block is not allowed";
        QTest::newRow("form number out of range") << "K2/form.dzs" << "form K2 #2" << "form K2 #300"
                                                  << "form.dzs: form number 300 is not from 1 to 255";
        // Only the file and line are compared, leaving the wording of the schema error open.
        QTest::newRow("schema error in its file") << "K2/form.dzs" << "field 3 #31 Int" << "field 3 #31 Nonsense"
                                                  << "K2/form.dzs:4:";
        // An empty "before" selects the other branch of the test, which copies this layout to a
        // page K1 does not have and sets the expected error itself.
        QTest::newRow("layout of a missing page") << "K1/K1-2.txt" << "" << ""
                                                  << "";
    }
    void faultsFailTheBuild()
    {
        QFETCH(QString, file);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, error);
        const QString forms = formstest::CopyOfFixtureForms(QStringLiteral("faulty"));
        if (before.isEmpty()) {
            QVERIFY(QFile::copy(forms + u'/' + file, forms + QStringLiteral("/K1/K1-7.txt")));
            // Set here because the row leaves it empty, and an empty text is contained in every
            // message, so the check would prove nothing.
            error = QStringLiteral("K1-7.txt: form K1 has no page 7");
        } else {
            formstest::ReplaceInFile(forms + u'/' + file, before, after);
        }
        const QString raised = vntest::RaisedText([&] { CompileForms(forms); });
        QVERIFY2(raised.contains(error), qPrintable(raised));
    }
};

VN_TEST_CLASS(TstFormCompiler);
#include "tst_FormCompiler.moc"
