#include "FormsTestSupport.h"

#include "Engines/DuzoCore/CoreSchema.h"
#include "platform/ComponentStream.h"

#include <QBuffer>
#include <QTest>

using namespace vn::duzo;

namespace {

qint64 IntegerProperty(const vn::StreamObject& object, const QString& name)
{
    const vn::StreamProperty* property = object.FindProperty(name);
    return property ? property->Value.ToInteger() : -1;
}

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
    void cleanup() { FreeDuzoPackageData(); }

    void layoutNumbersAreTheSchemas()
    {
        const TCompiledForms compiled = CompileForms(formstest::FixtureForms());
        // Built-in attributes are declared in the written schema, so the core numbers none itself.
        QVERIFY(compiled.SchemaText.contains(QStringLiteral("attribute PageIsVisible #67 Bool")));
        const Schema schema = Schema::Parse(compiled.SchemaText);
        const SchemaForm& k1 = *schema.FormById(QStringLiteral("K1"));

        const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/compiled");
        CompileFormsInto(formstest::FixtureForms(), folder, QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
        const vn::StreamObject page1 =
            vn::ReadComponentBinary(GetDuzoPackageData().GetDFMStream(QStringLiteral("K1-1"))->data());
        QCOMPARE(IntegerProperty(page1, QStringLiteral("CurrentField")), NodeNumber(k1, QStringLiteral("sid1 CurrField")));
        QCOMPARE(IntegerProperty(page1, QStringLiteral("PageIsVisibleAttr")), NodeNumber(k1, QStringLiteral("sid1 PageIsVisible")));
        QCOMPARE(IntegerProperty(page1.Children.at(0), QStringLiteral("ValueAddress")), 18);
        QCOMPARE(IntegerProperty(page1.Children.at(0), QStringLiteral("Left")), 8);
        QCOMPARE(page1.FindProperty(QStringLiteral("Caption"))->Value.ToString(), QStringLiteral("Values"));

        const vn::StreamObject page2 =
            vn::ReadComponentBinary(GetDuzoPackageData().GetDFMStream(QStringLiteral("K1-2"))->data());
        const vn::StreamObject& rows = page2.Children.at(0);
        QCOMPARE(IntegerProperty(rows, QStringLiteral("RowCountAddress")), NodeNumber(k1, QStringLiteral("sid2 Rows RowCount")));
        QCOMPARE(IntegerProperty(rows.Children.at(0).Children.at(0), QStringLiteral("ValueAddress")), 55);
        // The declared CurrField of page 2 keeps its number.
        QCOMPARE(IntegerProperty(page2, QStringLiteral("CurrentField")), 51);
    }

    void twoRunsGiveEqualFiles()
    {
        const TCompiledForms first = CompileForms(formstest::FixtureForms());
        const TCompiledForms second = CompileForms(formstest::CopyOfFixtureForms(QStringLiteral("again")));
        QCOMPARE(second.Package, first.Package);
        QCOMPARE(second.SchemaText, first.SchemaText);
    }

    void emptyFolderGivesEmptyPackage()
    {
        const QString forms = vn::EnsureTempRootDir() + QStringLiteral("/noforms");
        QDir().mkpath(forms);
        const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/empty");
        CompileFormsInto(forms, folder, QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
        QVERIFY(GetDuzoPackageData().Forms().empty());
        QVERIFY(GetDuzoPackageData().Pages().empty());
        QVERIFY(Schema::Load(folder + QStringLiteral("/DuzoSchema.txt")).Forms().empty());
    }

    void faultsFailTheBuild_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("error");

        QTest::newRow("path naming nothing") << "K1/K1-1.txt" << "'sid1 F4 value'" << "'sid1 F99 value'"
                                             << "K1-1.txt:8: Amount.ValueAddress: the path 'sid1 F99 value' names nothing in form K1";
        QTest::newRow("plain number") << "K1/K1-1.txt" << "'sid1 F14 value'" << "38"
                                      << "K1-1.txt:12: Total.ValueAddress must be a quoted node path";
        QTest::newRow("proxy attribute") << "K1/K1-2.txt" << "'sid2 CurrField'" << "'sid2 Nowhere'"
                                         << "K1-2.txt:2: Proxy.CurrentField: the path 'sid2 Nowhere' names nothing";
        QTest::newRow("control data") << "K1/K1-1.txt" << "Left = 8" << "ControlData = {\r\n 0102}"
                                       << "K1-1.txt:7: Amount.ControlData: a ControlData block is not allowed";
        QTest::newRow("form number out of range") << "K2/form.dzs" << "form K2 #2" << "form K2 #300"
                                                  << "form.dzs: form number 300 is not from 1 to 255";
        QTest::newRow("schema error in its file") << "K2/form.dzs" << "field 3 #31 Int" << "field 3 #31 Nonsense"
                                                  << "K2/form.dzs:4:";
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
