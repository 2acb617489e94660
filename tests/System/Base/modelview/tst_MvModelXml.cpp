#include "MvFixtures.h"

#include "System/Base/NumberedMessage.h"
#include "System/Base/WorkProgress.h"

#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ModelXmlText.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/MvTreeGrid.h"
#include "System/Base/modelview/ZolModel.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"
#include "bench/BenchMemory.h"
#include "common/SanitizerAllocator.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <malloc.h>
#include <thread>

namespace {

TDateTime Date(int year, int month, int day)
{
    TDateTime value = 0;
    vn::TryEncodeDate(year, month, day, value);
    return value;
}

// A tree grid with one text column: a hidden root with two children, the first collapsed, the
// second with image 3.
void FillTree(TTreeGridMd& tree)
{
    AddColumn(tree, std::make_unique<TStrMd>(QStringLiteral("name")));
    TNodeManager& nodes = tree.NodeManager();
    TTreeGridNode* root = nodes.RootNode();
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TCustomRow> child = nodes.CreateRow();
        root->AddChild(child);
    }
    root->ChildNode(0)->SetExpanded(false);
    root->ChildNode(1)->SetImageIndex(3);
    tree.SetSelectionOption(tsoMulti);
    tree.NumberNodes();
    tree.RebuildRows(false);
    const char* names[] = {"root", "first", "second"};
    for (int row = 0; row < 3; ++row)
        static_cast<TStrMd*>(tree.GetCell(0, row))->SetValue(QString::fromLatin1(names[row]));
}

// Every node kind: a caption with a line break, a locked node, a text with LF, a grey Boolean,
// an undefined Boolean, a float, a date, a node that is not stored, a list, a grid with a date of
// 0 and a tree grid.
std::unique_ptr<TMd> SampleTree()
{
    auto root = std::make_unique<TMd>(QStringLiteral("base"), QStringLiteral("Top\nline"));
    root->AddNew<TStrMd>(QStringLiteral("text"), QStringLiteral("a\nb"));
    root->AddNew<TIntMd>(QStringLiteral("count"), 42)->SetLocked(true);
    root->AddNew<TFloatMd>(QStringLiteral("amount"), 1234.5);
    root->AddNew<TDateMd>(QStringLiteral("date"), Date(2021, 3, 5));
    root->AddNew<TBoolMd>(QStringLiteral("flag"), true)->SetState(mbsGrey);
    root->AddNew<TBoolMd>(QStringLiteral("unknown"), true, false);
    root->AddNew<TStrMd>(QStringLiteral("scratch"), QStringLiteral("x"))->SetStored(false);
    auto* element = root->AddNew<TIndLstMd>(QStringLiteral("list"))->AddNew<TMd>();
    element->AddNew<TStrMd>(QStringLiteral("note"), QString::fromUtf8("\xC3\x86r\xC3\xB8 \xC5\x82<&>"));
    root->AddNew<TMd>(QStringLiteral("empty"))->AddNew<TStrMd>(QStringLiteral("temp"))->SetStored(false);
    auto* grid = root->AddNew<TGridMd>(QStringLiteral("grid"));
    AddColumn(*grid, std::make_unique<TDateMd>(QStringLiteral("d")));
    grid->AddRow();
    grid->GetCell(0, 0)->SetDefined(true);
    FillTree(*root->AddNew<TTreeGridMd>(QStringLiteral("tree")));
    return root;
}

QByteArray Save(const TModelManager& manager)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    manager.SaveToStream(QStringLiteral("7.1"), buffer);
    return buffer.data();
}

void Load(TModelManager& manager, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    manager.LoadFromStream(QStringLiteral("8.0"), buffer);
}

QByteArray Document(const QByteArray& rootContent)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xml-model-manager><app-version>6</app-version>"
           "<file-version>1.01</file-version><md>" + rootContent + "</md></xml-model-manager>";
}

QByteArray Golden()
{
    // Windows-1252 bytes; the caption and the text keep the line breaks they were given.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<xml-model-manager><app-version>7.1</app-version><file-version>1.01</file-version>"
           "<md><id>base</id><cp>Top\nline</cp><cs>TMd</cs><mdl>"
           "<md><id>text</id><cs>TStrMd</cs><v>a\nb</v></md>"
           "<md><id>count</id><lock>t</lock><cs>TIntMd</cs><v>42</v></md>"
           "<md><id>amount</id><cs>TFloatMd</cs><v>1234.5</v></md>"
           "<md><id>date</id><cs>TDateMd</cs><v>2021-3-5</v></md>"
           "<md><id>flag</id><cs>TBoolMd</cs><v>g</v></md>"
           "<md><id>unknown</id><cs>TBoolMd</cs></md>"
           "<md><id>list</id><cs>TIndLstMd</cs><mdl><md><id/><cs>TMd</cs><mdl>"
           "<md><id>note</id><cs>TStrMd</cs><v>\xC6r\xF8 &#322;&lt;&amp;&gt;</v></md></mdl></md></mdl></md>"
           "<md><id>empty</id><cs>TMd</cs><mdl/></md>"
           "<md><id>grid</id><cs>TGridMd</cs><mdl><md><id>d</id><cs>TColMd</cs><mdl>"
           "<md><id>d</id><cs>TDateMd</cs><v/></md></mdl>"
           "<default-value><md><id>d</id><cs>TDateMd</cs></md></default-value></md></mdl></md>"
           "<md><id>tree</id><cs>TTreeGridMd</cs><mdl><md><id>name</id><cs>TColMd</cs><mdl>"
           "<md><id>name</id><cs>TStrMd</cs><v>root</v></md>"
           "<md><id>name</id><cs>TStrMd</cs><v>first</v></md>"
           "<md><id>name</id><cs>TStrMd</cs><v>second</v></md></mdl>"
           "<default-value><md><id>name</id><cs>TStrMd</cs></md></default-value></md></mdl>"
           "<treenode_data show-root=\"0\" selection-option=\"multi\">"
           "<root x=\"1\"><c x=\"0\"/><c x=\"1\" i=\"3\"/></root></treenode_data></md>"
           "</mdl></md></xml-model-manager>";
}

struct CapturedMessages
{
    CapturedMessages()
    {
        SetZOLErrorMessageHook([this](int number, const QString& text) { shown << QStringLiteral("%1 %2").arg(number).arg(text); });
    }
    ~CapturedMessages() { SetZOLErrorMessageHook({}); }
    QStringList shown;
};

// The document read the one way and written again, "no root" without one, or the refusal's
// text; Shown gets the messages shown while reading.
QByteArray ReadWritten(const QByteArray& document, TModelXmlRead how, QStringList& shown)
{
    CapturedMessages messages;
    try {
        const TModelXmlContent content = ReadModelXml(document, how);
        shown = messages.shown;
        return content.Root ? ModelXmlBytes(content.Root.get(), QStringLiteral("1"), 0) : QByteArray("no root");
    } catch (const Exception& e) {
        shown = messages.shown;
        return e.Message().toUtf8();
    }
}

// Counts how often the work tells how far it stands: a model read apart does so at each piece.
class CountingWindow : public IWorkProgressWindow
{
public:
    explicit CountingWindow(int& updates) : m_updates(updates) {}
    bool Update(double, const QString&) override
    {
        ++m_updates;
        return true;
    }

private:
    int& m_updates;
};

// Data of a node kept by another unit of the program.
class NoteExtender : public TMvExtender
{
public:
    QString GetId() const override { return QStringLiteral("test-note"); }
    void ReadXml(const vn::XmlNode& data) override { text = data.Text(); }
    void WriteXml(vn::XmlNode& data) const override { data.SetText(text); }
    QString text;
};

// A root with a child of each given kind of content: what a read apart makes of it, node by node.
using TModelShape = std::function<void(TMd& child)>;

std::unique_ptr<TMd> ShapedTree(const TModelShape& shape)
{
    auto root = std::make_unique<TMd>(QStringLiteral("base"));
    for (int child = 0; child < 3; ++child)
        shape(*root->AddNew<TMd>(QStringLiteral("part%1").arg(child)));
    return root;
}

// A grid of a text and an amount column, `rows` rows, the text of row r given.
void FillGrid(TMd& parent, int rows, const std::function<QString(int row)>& text)
{
    auto* grid = parent.AddNew<TGridMd>(QStringLiteral("GridModel"));
    AddColumn(*grid, std::make_unique<TStrMd>());
    AddColumn(*grid, std::make_unique<TFloatMd>());
    for (int r = 0; r < rows; ++r) {
        grid->AddRow();
        static_cast<TStrMd*>(grid->GetCell(0, r))->SetValue(text(r));
        static_cast<TFloatMd*>(grid->GetCell(1, r))->SetValue(r % 3 ? 100.25 * r : 0);
    }
}

} // namespace

Q_DECLARE_METATYPE(TModelShape)

class TstMvModelXml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        if (!TRegisteredModels::Instance().FindExtender(QStringLiteral("test-note")))
            TRegisteredModels::Instance().RegisterExtender(QStringLiteral("test-note"),
                                                           [] { return std::make_unique<NoteExtender>(); });
    }

    void theElevenClassesAreRegisteredInTheirOrder()
    {
        TRegisteredModels registry;
        RegisterMvModelClasses(registry);
        QStringList names;
        for (const TRegisterModel& item : registry.Items())
            names << item.ClassName;
        QCOMPARE(names, QStringList({"TMd", "TIndLstMd", "TGridMd", "TTreeGridMd", "TColMd", "TFldMd", "TStrMd",
                                     "TIntMd", "TFloatMd", "TDateMd", "TBoolMd"}));
        QVERIFY(!registry.FindClass(QStringLiteral("tmd")));
        QVERIFY(!registry.FindClass(QStringLiteral("TCustomGridMd")));
    }

    void aTreeIsWrittenAsTheDocumentAndReadsBackEqual()
    {
        TModelManager manager;
        manager.SetRootModel(SampleTree());
        const QByteArray written = Save(manager);

        QCOMPARE(written, Golden());

        TModelManager loaded;
        Load(loaded, written);
        QVERIFY(!loaded.Changed());
        QCOMPARE(loaded.RootModel()->GetCaption(), QStringLiteral("Top\r\nline"));
        QCOMPARE(loaded.FindByPath(QStringLiteral("base/text"))->AsString(), QStringLiteral("a\r\nb"));
        QVERIFY(loaded.FindByPath(QStringLiteral("base/count"))->Locked());
        const auto* flag = static_cast<TBoolMd*>(loaded.FindByPath(QStringLiteral("base/flag")));
        QCOMPARE(flag->GetState(), int(mbsGrey));
        QVERIFY(!flag->GetValue());
        QVERIFY(!static_cast<TFldMd*>(loaded.FindByPath(QStringLiteral("base/unknown")))->GetDefined());
        QCOMPARE(loaded.FindByPath(QStringLiteral("base/date"))->AsDate(), Date(2021, 3, 5));
        QVERIFY(!loaded.FindByPath(QStringLiteral("base/scratch")));
        QCOMPARE(loaded.FindByPath(QStringLiteral("base/empty"))->GetChildCount(), 0);
        QCOMPARE(loaded.FindByPath(QStringLiteral("base/list[1]/note"))->AsString(),
                 QString::fromUtf8("\xC3\x86r\xC3\xB8 \xC5\x82<&>"));
        const auto* zeroDate = static_cast<TFldMd*>(loaded.FindByPath(QStringLiteral("base/grid/d[1]")));
        QVERIFY(zeroDate->GetDefined());
        QCOMPARE(zeroDate->AsDate(), 0.0);

        // Written again: the breaks are CR LF now, and the node whose only child was not stored
        // has no children left.
        QByteArray expected = Golden();
        expected.replace("Top\nline", "Top\r\nline").replace("a\nb", "a\r\nb").replace("<cs>TMd</cs><mdl/>", "<cs>TMd</cs>");
        QCOMPARE(Save(loaded), expected);
    }

    void aTreeGridReadsBackWithItsRowsNodesAndSelectionOption()
    {
        TModelManager manager;
        Load(manager, Golden());
        auto* tree = static_cast<TTreeGridMd*>(manager.FindByPath(QStringLiteral("base/tree")));
        QCOMPARE(tree->SelectionOption(), int(tsoMulti));
        QVERIFY(!tree->NodeManager().ShowRoot());
        // The rows came with the column: making the root node added none.
        QCOMPARE(tree->GetModelRowCount(), 3);
        QCOMPARE(tree->GetRowCount(), 2);
        QCOMPARE(tree->NodeAt(0)->Index(), 1);
        QVERIFY(!tree->NodeAt(0)->Expanded());
        QCOMPARE(tree->NodeAt(1)->ImageIndex(), 3);
        QCOMPARE(tree->GetCell(0, tree->RowToModelRow(1))->AsString(), QStringLiteral("second"));
    }

    void floatsUseAPointWhateverTheLocale_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::newRow("decimal comma") << 1044;
        QTest::newRow("decimal point") << 1033;
    }
    void floatsUseAPointWhateverTheLocale()
    {
        QFETCH(int, lcid);
        vn::FormatSettings::SetCurrentLcid(lcid);
        TModelManager manager;
        manager.SetRootModel(std::make_unique<TFloatMd>(QStringLiteral("f"), -0.000123456789012345));
        const QByteArray written = Save(manager);
        TModelManager loaded;
        Load(loaded, written);
        vn::FormatSettings::SetCurrentLcid(1044);
        QVERIFY(written.contains("<v>-0.000123456789012345</v>"));
        QCOMPARE(loaded.RootModel()->AsFloat(), -0.000123456789012345);
    }

    void valueTextsOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::newRow("infinity reads as 0") << QByteArray("<id>f</id><cs>TFloatMd</cs><v>INF</v>") << "0";
        QTest::newRow("exponent") << QByteArray("<id>f</id><cs>TFloatMd</cs><v>1.5E-7</v>") << "1,5e-07";
        QTest::newRow("date with leading zeros") << QByteArray("<id>d</id><cs>TDateMd</cs><v>2021-03-05</v>") << "05.03.2021";
        QTest::newRow("true") << QByteArray("<id>b</id><cs>TBoolMd</cs><v>t</v>") << "X";
        QTest::newRow("other than t") << QByteArray("<id>b</id><cs>TBoolMd</cs><v>T</v>") << "";
        QTest::newRow("CR alone") << QByteArray("<id>s</id><cs>TStrMd</cs><v>a&#13;b</v>") << "a\r\nb";
        QTest::newRow("plain negative amount") << QByteArray("<id>f</id><cs>TFloatMd</cs><v>-12.5</v>") << "-12,5";
        QTest::newRow("amount in spaces") << QByteArray("<id>f</id><cs>TFloatMd</cs><v> 7.25 </v>") << "7,25";
        QTest::newRow("the first of two values") << QByteArray("<id>i</id><cs>TIntMd</cs><v>3</v><v>4</v>") << "3";
        QTest::newRow("class and value in two texts")
            << QByteArray("<id>f</id><cs>TFloat<![CDATA[Md]]></cs><v>2<![CDATA[.5]]></v>") << "2,5";
        QTest::newRow("elements in another order") << QByteArray("<v>9</v><cs>TIntMd</cs><lock>t</lock><id>i</id>") << "9";
        QTest::newRow("text of one line") << QByteArray("<id>s</id><cs>TStrMd</cs><v>Note 1 &amp; 2</v>") << "Note 1 & 2";
        QTest::newRow("text with letters past ASCII")
            << QByteArray("<id>s</id><cs>TStrMd</cs><v>\xE6\xF8\xE5 \x80</v>") << QString::fromUtf8("æøå €");
        QTest::newRow("text with a line feed") << QByteArray("<id>s</id><cs>TStrMd</cs><v>a\nb</v>") << "a\r\nb";
        QTest::newRow("empty text") << QByteArray("<id>s</id><cs>TStrMd</cs><v/>") << "";
        QTest::newRow("text after a child node's")
            << QByteArray("<id>s</id><cs>TStrMd</cs><mdl><md><id>c</id><cs>TStrMd</cs><v>inner</v></md></mdl><v>outer</v>")
            << "outer";
        QTest::newRow("a caption before the class") << QByteArray("<cp>c</cp><id>s</id><cs>TStrMd</cs><v>x</v>") << "x";
        QTest::newRow("the first of two classes") << QByteArray("<id>b</id><cs>TBoolMd</cs><cs>TStrMd</cs><v>t</v>") << "X";
    }
    void valueTextsOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        TModelManager manager;
        Load(manager, Document(content));
        QCOMPARE(static_cast<TFldMd*>(manager.RootModel())->GetValueText(), text);
        // Read as a child, whose elements its parent looks through first, it reads the same.
        TModelManager parent;
        Load(parent, Document("<id>base</id><cs>TMd</cs><mdl><md>" + content + "</md></mdl>"));
        QCOMPARE(parent.RootModel()->GetChildCount(), 1);
        QCOMPARE(static_cast<TFldMd*>(parent.RootModel()->GetChild(0))->GetValueText(), text);
    }

    // The root's children found by scanning the text are the ones the parser finds: read apart,
    // the tree is the one read whole, whatever the tags hold and however far apart they stand.
    void readApartGivesTheTreeReadWhole_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("as written") << QByteArray() << QByteArray();
        // A tag found eight bytes at a time: the next one at every place of such a block.
        for (int gap = 1; gap <= 9; ++gap)
            QTest::addRow("text of %d bytes before a tag", gap) << QByteArray("<v>a\nb</v>")
                                                                 << QByteArray("<v>" + QByteArray(gap, 'x') + "</v>");
        QTest::newRow("attribute values holding > and />")
            << QByteArray("<md><id>count</id>") << QByteArray("<md a=\"/>\" b='x>y'><id>count</id>");
        QTest::newRow("a long tag whose quoted values hold > past its first sixteen bytes")
            << QByteArray("<md><id>count</id>")
            << QByteArray("<md kind=\"a note of sums\" a=\"x>y/>\" b='&gt;>'><id>count</id>");
        QTest::newRow("a deeper tag with attribute values holding />")
            << QByteArray("<root x=\"1\">") << QByteArray("<root x=\"1\" y='/>'>");
        QTest::newRow("names ended by a tab and a line break")
            << QByteArray("<md><id>amount</id>") << QByteArray("<md\t><id\r\n>amount</id>");
        QTest::newRow("an end tag with white space") << QByteArray("</v></md><md><id>date") << QByteArray("</v></md  ><md><id>date");
        QTest::newRow("markup that looks like children")
            << QByteArray("</md><md><id>flag")
            << QByteArray("</md><!-- <md> --><?pi <md>?><![CDATA[</mdl>]]><md><id>flag");
    }
    void readApartGivesTheTreeReadWhole()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray document = Golden();
        if (!from.isEmpty()) {
            QVERIFY(document.contains(from));
            document.replace(document.indexOf(from), from.size(), to);
        }
        const TModelXmlContent whole = ReadModelXml(document);
        int pieces = 0;
        SetWorkProgressWindowFactory([&pieces](const QString&) { return std::make_unique<CountingWindow>(pieces); });
        const auto noWindow = qScopeGuard([] { SetWorkProgressWindowFactory(nullptr); });
        TModelXmlContent apart;
        {
            TWorkProgress run(QStringLiteral("Leser"));
            apart = ReadModelXml(document, TModelXmlRead::RootChildrenApart);
        }
        QVERIFY(whole.Root && apart.Root);
        // Every child was found in the text and read as a piece of its own.
        QCOMPARE(pieces, whole.Root->GetChildCount());
        QCOMPARE(apart.Root->GetChildCount(), whole.Root->GetChildCount());
        const QByteArray expected = ModelXmlBytes(whole.Root.get(), QStringLiteral("1"), 0);
        QCOMPARE(ModelXmlBytes(apart.Root.get(), QStringLiteral("1"), 0), expected);
        // Split ahead on another thread, as a load does with its largest entry, it reads the same.
        std::shared_ptr<void> prepared;
        std::thread([&] { prepared = PrepareModelXmlApart(document); }).join();
        QVERIFY(prepared);
        pieces = 0;
        {
            TWorkProgress run(QStringLiteral("Leser"));
            apart = ReadModelXml(document, TModelXmlRead::RootChildrenApart);
        }
        QCOMPARE(pieces, whole.Root->GetChildCount());
        QCOMPARE(ModelXmlBytes(apart.Root.get(), QStringLiteral("1"), 0), expected);
    }

    // A table's cells are read from the text when they are written as the writer writes them, and
    // parsed otherwise: either way the column holds what reading the document whole gives, and a
    // column that reading refuses is refused alike.
    void columnCellsReadApartAsReadWhole_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QString>("error");
        QByteArray upperHalf;
        for (int b = 0x80; b < 0x100; ++b)
            upperHalf += char(b);
        QTest::newRow("texts as written") << QByteArray("<md><id/><cs>TStrMd</cs><v>Post 1</v></md>"
                                                        "<md><id/><cs>TStrMd</cs></md><md><id/><cs>TStrMd</cs><v/></md>"
                                                        "<md><id></id><cs>TStrMd</cs><v>  </v></md>"
                                                        "<md><id>c</id><cs>TStrMd</cs><v>a\nb\n</v></md>")
                                      << QString();
        QTest::newRow("letters of the upper half") << "<md><id>\xE6</id><cs>TStrMd</cs><v>" + upperHalf + "</v></md>" << QString();
        QTest::newRow("amounts as written") << QByteArray("<md><id/><cs>TFloatMd</cs><v>-12.5</v></md>"
                                                          "<md><id/><cs>TFloatMd</cs></md><md><id/><cs>TFloatMd</cs><v>0</v></md>")
                                            << QString();
        QTest::newRow("amounts written otherwise") << QByteArray("<md><id/><cs>TFloatMd</cs><v>1e3</v></md>"
                                                                 "<md><id/><cs>TFloatMd</cs><v> 7 </v></md>"
                                                                 "<md><id/><cs>TFloatMd</cs><v>INF</v></md>")
                                                   << QString();
        QTest::newRow("references and carriage returns")
            << QByteArray("<md><id/><cs>TStrMd</cs><v>a&amp;b&#13;</v></md><md><id/><cs>TStrMd</cs><v>c\r\nd\re</v></md>")
            << QString();
        QTest::newRow("white space, comments and CDATA between and in the cells")
            << QByteArray("\n  <md><id/><cs>TStrMd</cs><v>a</v></md><!-- x -->\n  <md> <id/><cs>TStrMd</cs><v><![CDATA[<b>]]></v></md>")
            << QString();
        QTest::newRow("other kinds, captions and locks")
            << QByteArray("<md><id/><cs>TIntMd</cs><v>4</v></md><md><id/><cp>c</cp><cs>TStrMd</cs><v>a</v></md>"
                          "<md><id/><lock>t</lock><cs>TStrMd</cs><v>b</v></md><md><id/><cs>TBoolMd</cs><v>t</v></md>")
            << QString();
        QTest::newRow("a cell of an unknown class") << QByteArray("<md><id/><cs>TStrMd</cs><v>a</v></md><md><id/><cs>TNoSuchMd</cs></md>")
                                                    << QString();
        QTest::newRow("a cell with children") << QByteArray("<md><id/><cs>TStrMd</cs><mdl><md><id/><cs>TStrMd</cs><v>x</v></md></mdl><v>a</v></md>")
                                              << QString();
        QTest::newRow("a list marked as one left out")
            << QByteArray("<md><id/><cs>TStrMd</cs><mdl lifted=\"0\"><md><id/><cs>TStrMd</cs></md></mdl><v>a</v></md>")
            << QString();
        QTest::newRow("an amount that is none") << QByteArray("<md><id/><cs>TFloatMd</cs><v>1,5</v></md>")
                                                << QStringLiteral("TFloatMd.CreateFromXml: '1,5'");
        QTest::newRow("tags that do not match") << QByteArray("<md><id/><cs>TStrMd</cs><v>a</x></md>")
                                                << QStringLiteral("XmlDocument.Load:");
    }
    void columnCellsReadApartAsReadWhole()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QString, error);
        auto column = [](const QByteArray& id, const QByteArray& cellList) -> QByteArray {
            return "<md><id>" + id + "</id><cs>TColMd</cs><mdl>" + cellList
                   + "</mdl><default-value><md><id/><cs>TStrMd</cs></md></default-value></md>";
        };
        const QByteArray plain = "<md><id/><cs>TStrMd</cs><v>p</v></md>";
        const QByteArray document =
            Document("<id>base</id><cs>TMd</cs><mdl><md><id>grid</id><cs>TGridMd</cs><mdl>" + column("0", plain)
                     + column("1", cells) + column("2", plain + plain) + "</mdl></md><md><id>after</id><cs>TGridMd</cs><mdl>"
                     + column("0", plain) + "</mdl></md></mdl>");
        const auto read = [&](TModelXmlRead how, QStringList& shown) { return ReadWritten(document, how, shown); };
        QStringList shownWhole, shownApart;
        const QByteArray whole = read(TModelXmlRead::Whole, shownWhole);
        if (!error.isEmpty())
            QVERIFY2(whole.startsWith(error.toUtf8()), whole.constData());
        else
            QVERIFY2(whole.contains("<id>after</id>"), whole.constData());
        const QByteArray apart = read(TModelXmlRead::RootChildrenApart, shownApart);
        if (!error.isEmpty())
            QVERIFY2(apart.startsWith(error.toUtf8()), apart.constData());
        else
            QCOMPARE(apart, whole);
        QCOMPARE(shownApart, shownWhole);
    }

    // Lists of texts and amounts are written as text beside the tree, byte for byte as the tree
    // writes them, whatever their characters; a list with any other node goes through the tree.
    void cellListsAreWrittenAsTheTreeWritesThem_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<bool>("namedAndLocked");
        QTest::addColumn<bool>("withAnotherKind");
        QTest::newRow("plain texts and amounts")
            << QStringList{QStringLiteral("Post 1"), QString(), QStringLiteral("  "), QString::fromUtf8("Bygg og tomter æøå ÆØÅ äö")}
            << QList<double>{0, -12.5, 1234567.89, 0.1, 1e-7, 1e20, -0.0} << false << false;
        QTest::newRow("characters the printing changes")
            << QStringList{QStringLiteral("a&b"), QStringLiteral("a<b"), QStringLiteral("1 > 0"), QStringLiteral("\"quoted\""),
                           QStringLiteral("it's"), QStringLiteral("tab\there"),
                           QStringLiteral("a\nb"), QStringLiteral("a\r\nb\r"), QString(QChar(1)) + u'x',
                           QString(QChar(0x80)) + QChar(0x9F), QString::fromUtf8("Łódź €"),
                           QString::fromUtf8("\xF0\x9F\x98\x80 smile"), QString(QChar(0xA0)) + QChar(0xFF) + QChar(0x100)}
            << QList<double>{} << false << false;
        // Written by the code page's table and not through the tree: the letters it holds above
        // Latin-1, alone, in a long text and beside one it lacks ("Ł" sends that text to the tree).
        QTest::newRow("the code page's letters above Latin-1")
            << QStringList{QString::fromUtf8("Ž ž Š š Œ œ Ÿ ƒ ˆ ˜ ‚ „ … † ‡ ‰ ‹ › ‘ ’ “ ” • – — ™ €"),
                           QString(100000, QChar(0x017D)), QString::fromUtf8("Žal Łódź"), QString::fromUtf8("€ 12,50")}
            << QList<double>{} << false << false;
        QTest::newRow("names, captions and locks")
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QList<double>{1.5, 2} << true << false;
        QTest::newRow("amounts beyond numbers")
            << QStringList{} << QList<double>{qInf(), -qInf(), qQNaN()} << false << false;
        QTest::newRow("a list with another kind") << QStringList{QStringLiteral("a")} << QList<double>{3} << false << true;
    }
    void cellListsAreWrittenAsTheTreeWritesThem()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, amounts);
        QFETCH(bool, namedAndLocked);
        QFETCH(bool, withAnotherKind);
        // Two notes (each written apart), each with a column of the cells and a list in a list;
        // a cell that is not stored is left out, and a list of none such is written empty.
        auto root = std::make_unique<TMd>(QStringLiteral("notes"));
        for (int n = 0; n < 2; ++n) {
            auto* note = root->AddNew<TMd>(QStringLiteral("note%1").arg(n));
            auto* column = note->AddNew<TMd>(QStringLiteral("column"));
            int i = 0;
            for (const QString& text : texts) {
                auto* cell = column->AddNew<TStrMd>(namedAndLocked ? QStringLiteral("c&%1").arg(i) : QString(), text);
                cell->SetDefined(i % 3 != 1 || text.isEmpty());
                if (namedAndLocked && i++ % 2 == 0)
                    cell->SetLocked(true);
            }
            for (const double amount : amounts)
                column->AddNew<TFloatMd>(QString(), amount)->SetDefined(amount != 0 || n == 1);
            if (namedAndLocked) {
                TMd* captioned = column->AddChild(std::make_unique<TFloatMd>(QStringLiteral("captioned"), 4.25));
                captioned->SetLocked(true);
                captioned->SetCaption(QString::fromUtf8("Sum\nŁ & <x>"));
                column->AddNew<TStrMd>(QStringLiteral("plain caption"), QStringLiteral("v"))->SetCaption(QStringLiteral("Note"));
            }
            if (withAnotherKind)
                column->AddNew<TIntMd>(QStringLiteral("count"), 7);
            column->AddNew<TStrMd>(QStringLiteral("scratch"), QStringLiteral("x"))->SetStored(false);
            note->AddNew<TMd>(QStringLiteral("inner"))->AddNew<TMd>(QStringLiteral("list"))->AddNew<TFloatMd>(QString(), 9.75);
            note->AddNew<TMd>(QStringLiteral("none stored"))->AddNew<TStrMd>(QStringLiteral("temp"))->SetStored(false);
        }
        const auto restore = qScopeGuard([] { SetModelXmlCellsAsText(true); });
        SetModelXmlCellsAsText(false);
        const QByteArray throughTree = ModelXmlBytes(root.get(), QStringLiteral("1"), 0);
        SetModelXmlCellsAsText(true);
        const QByteArray asText = ModelXmlBytes(root.get(), QStringLiteral("1"), 0);
        QCOMPARE(asText, throughTree);
        QVERIFY(asText.contains("<md><id>none stored</id><cs>TMd</cs><mdl/></md>"));
        QVERIFY(!asText.contains("scratch"));
        // It opens, apart as whole, to a tree that writes what it reads (an empty list and a line
        // break read otherwise, as they always did).
        QByteArray reread;
        for (const TModelXmlRead how : {TModelXmlRead::Whole, TModelXmlRead::RootChildrenApart}) {
            const QByteArray written = ModelXmlBytes(ReadModelXml(asText, how).Root.get(), QStringLiteral("1"), 0);
            if (reread.isNull())
                reread = written;
            QCOMPARE(written, reread);
            QCOMPARE(ModelXmlBytes(ReadModelXml(written, how).Root.get(), QStringLiteral("1"), 0), written);
        }
    }

    // A note's text in letters of the code page above Latin-1 is written a byte each, as the tree
    // writes it, and reads back whole, apart as whole: one of a million "Ž" is 0x8E a million times.
    void textsOfTheCodePagesLettersReadBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("a million \"Ž\"") << QString(1000000, QChar(0x017D)) << QByteArray(1000000, '\x8E');
        // € 0x80, Š 0x8A, œ 0x9C, Ÿ 0x9F, ™ 0x99, a blank between each.
        QTest::newRow("letters and signs") << QString::fromUtf8("€ Š œ Ÿ ™") << QByteArray("\x80 \x8A \x9C \x9F \x99");
        // "Ł" is no letter of the code page: a reference, 321 = 0x141.
        QTest::newRow("beside one it lacks") << QString::fromUtf8("ŽŁ") << QByteArray("\x8E&#321;");
    }
    void textsOfTheCodePagesLettersReadBackWhole()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        auto root = std::make_unique<TMd>(QStringLiteral("notes"));
        root->AddNew<TMd>(QStringLiteral("note"))->AddNew<TStrMd>(QStringLiteral("memo"), text);
        const QByteArray bytes = ModelXmlBytes(root.get(), QStringLiteral("1"), 0);
        QVERIFY(bytes.contains("<v>" + written + "</v>"));
        for (const TModelXmlRead how : {TModelXmlRead::Whole, TModelXmlRead::RootChildrenApart}) {
            const std::unique_ptr<TMd> read = ReadModelXml(bytes, how).Root;
            QVERIFY(read && read->GetChildCount() == 1 && read->GetChild(0)->GetChildCount() == 1);
            const auto* memo = dynamic_cast<const TStrMd*>(read->GetChild(0)->GetChild(0));
            QVERIFY(memo);
            QVERIFY(memo->GetValue() == text);
        }
    }

    // A child whose tables are large is written without holding its text twice: the texts of its
    // lists of cells, most of its text, go one by one as the child's text takes them. Every block
    // of more than 128 KB is given back to the system when freed, so that the peak the process
    // reaches counts what the writing holds.
    void aLargeChildIsWrittenWithoutHoldingItsTextTwice()
    {
        if (vntest::kSanitizerAllocator)
            QSKIP(vntest::kSanitizerAllocatorSkip);
        constexpr int kColumns = 8, kCells = 5000, kLength = 1000;
        auto root = std::make_unique<TMd>(QStringLiteral("notes"));
        auto* grid = root->AddNew<TMd>(QStringLiteral("note"))->AddNew<TGridMd>(QStringLiteral("table"));
        for (int c = 0; c < kColumns; ++c) {
            auto* column = grid->AddNew<TColMd>(QStringLiteral("column%1").arg(c), std::make_unique<TStrMd>());
            for (int i = 0; i < kCells; ++i)
                column->AddNew<TStrMd>(QString(), QString(kLength, QChar(u'a' + (i + c) % 26)));
        }
        QVERIFY(mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1);
        malloc_trim(0);
        bench::ResetPeak();
        const qint64 before = bench::StatusKb("VmRSS:");
        bench::TByteCounter written;
        WriteModelXml(root.get(), QStringLiteral("1"), 0, written);
        const qint64 added = (bench::StatusKb("VmHWM:") - before) << 10;
        // 40 000 texts of 1 000 characters: some 40 MB of text, in lists of 5 MB. Held twice it
        // would add 80 MB; written straight into the child's text, about the text.
        QVERIFY2(written.Count() > qint64(kColumns) * kCells * kLength, qPrintable(QString::number(written.Count())));
        QVERIFY2(added > 0 && added < written.Count() * 3 / 2,
                 qPrintable(QStringLiteral("%1 MB added for %2 MB written").arg(added >> 20).arg(written.Count() >> 20)));
    }

    // The save's scan of a child it wrote steps over the lists it wrote of plain cells and finds
    // what the open's scan finds walking every tag: the children, the columns' lists it leaves
    // out, how deep the child nests and whether its lists are plain. Lists of cells in a column,
    // in a plain list (not left out), nested deepest, one cell alone, and one beside another list.
    void theScanStepsOverPlainCellsAsItWouldWalkThem_data()
    {
        QTest::addColumn<QByteArray>("child");
        const QByteArray text = "<md><id/><cs>TStrMd</cs><v>Post 1</v></md>";
        const QByteArray amount = "<md><id>a</id><cs>TFloatMd</cs><v>12.5</v></md>";
        const QByteArray bare = "<md><id/><cs>TStrMd</cs></md>";
        QTest::newRow("a column") << "<md><id>t</id><cs>TGridMd</cs><mdl><md><id>0</id><cs>TColMd</cs><mdl>[" + text
                                         + amount + bare + "]</mdl></md></mdl></md>";
        QTest::newRow("a plain list") << "<md><id>n</id><cs>TMd</cs><mdl><md><id>l</id><cs>TMd</cs><mdl>[" + amount
                                             + "]</mdl></md></mdl></md>";
        QTest::newRow("deepest in cells") << "<md><id>n</id><cs>TMd</cs><mdl><md><id>g</id><cs>TGridMd</cs><mdl><md><id>c</id>"
                                                 "<cs>TColMd</cs><mdl>[" + bare + "]</mdl></md></mdl></md></mdl></md>";
        QTest::newRow("two columns and a tree") << "<md><id>t</id><cs>TGridMd</cs><mdl><md><id>0</id><cs>TColMd</cs><mdl>["
                                                       + text + "]</mdl></md><md><id>1</id><cs>TColMd</cs><mdl>[" + amount
                                                       + amount + "]</mdl></md><md><id>2</id><cs>TMd</cs><mdl><md><id>x</id>"
                                                         "<cs>TMd</cs><mdl><md><id>y</id><cs>TMd</cs></md></mdl></md></mdl></md>"
                                                         "</mdl></md>";
    }
    void theScanStepsOverPlainCellsAsItWouldWalkThem()
    {
        QFETCH(QByteArray, child);
        // "[" and "]" mark where the writer wrote the cells; the text is without them.
        std::vector<TTextRange> cells;
        QByteArray written;
        for (const char c : child) {
            if (c == '[')
                cells.emplace_back(written.size(), -1);
            else if (c == ']')
                cells.back().second = written.size();
            else
                written += c;
        }
        TModelTextScan walked, stepped;
        QVERIFY(ScanModelText(written, TModelTextPart::RootChild, walked));
        QVERIFY(ScanModelText(written, TModelTextPart::RootChild, stepped, cells));
        QCOMPARE(stepped.Children, walked.Children);
        QCOMPARE(stepped.Lifted, walked.Lifted);
        QCOMPARE(stepped.ChildDepth, walked.ChildDepth);
        QCOMPARE(stepped.ListsPlain, walked.ListsPlain);
        QCOMPARE(walked.Children.size(), size_t(1));
    }

    // What the pieces would read otherwise than the parser is read whole: a document type, anything
    // but comments and instructions before the document element. A cell list no node reads is
    // refused as the parser refuses it, and otherwise passed over as reading whole does.
    void documentsReadApartAsReadWhole_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("apart"); // read in pieces, when read at all
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        const QByteArray cells = "<mdl><md><id/><cs>TStrMd</cs><v>p</v></md></mdl>";
        const QByteArray defaultValue = "<default-value><md><id/><cs>TStrMd</cs></md></default-value>";
        const QByteArray column = "<md><id>0</id><cs>TColMd</cs>" + cells + defaultValue + "</md>";
        auto grid = [&](const QByteArray& content) {
            return Document("<id>base</id><cs>TMd</cs><mdl><md><id>grid</id><cs>TGridMd</cs>" + content
                            + "</md><md><id>after</id><cs>TStrMd</cs><v>a</v></md></mdl>");
        };
        QTest::newRow("a list in an element no node reads, tags that do not match")
            << grid("<x><cs>TColMd</cs><mdl><a></b></mdl></x><mdl>" + column + "</mdl>") << QStringLiteral("XmlDocument.Load:") << true;
        QTest::newRow("a column's second list, tags that do not match")
            << grid("<mdl><md><id>0</id><mdl></mdl><cs>TColMd</cs><mdl><a></b></mdl>" + defaultValue + "</md></mdl>")
            << QStringLiteral("XmlDocument.Load:") << true;
        QTest::newRow("lists no node reads")
            << grid("<x><cs>TColMd</cs>" + cells + "</x><mdl><md><id>0</id>" + cells + "<cs>TColMd</cs>" + cells + defaultValue
                    + "</md></mdl>")
            << QString() << true;
        QTest::newRow("a list after a node's second class")
            << Document("<id>base</id><cs>TMd</cs><mdl><md><id>n</id><cs>TMd</cs><mdl><md><id>0</id><cs>TMd</cs><cs>TColMd</cs>"
                        + cells + "</md></mdl></md><md><id>after</id><cs>TStrMd</cs><v>a</v></md></mdl>")
            << QString() << true;
        const QByteArray decoy = "<xml-model-manager><md><id>base</id><cs>TMd</cs><mdl><md><id>decoy</id><cs>TStrMd</cs>"
                                 "<v>d</v></md></mdl></md></xml-model-manager>";
        QTest::newRow("a document type with \"]>\" in a comment")
            << grid("").replace(declaration, declaration + "<!DOCTYPE x [<!-- ]>" + decoy + " -->]>") << QString() << false;
        QTest::newRow("an element before the document element")
            << grid("").replace(declaration, declaration + "<first/>") << QString() << false;
        QTest::newRow("text before the document element")
            << grid("").replace(declaration, declaration + "text") << QString() << false;
        QTest::newRow("comments, instructions and white space before the document element")
            << grid("").replace(declaration, declaration + "\r\n<!-- <md> --><?pi <md>?>\t") << QString() << true;
    }
    void documentsReadApartAsReadWhole()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        QFETCH(bool, apart);
        const auto read = [&](TModelXmlRead how, QStringList& shown) { return ReadWritten(document, how, shown); };
        QStringList shownWhole, shownApart;
        const QByteArray whole = read(TModelXmlRead::Whole, shownWhole);
        if (!error.isEmpty())
            QVERIFY2(whole.startsWith(error.toUtf8()), whole.constData());
        int pieces = 0;
        SetWorkProgressWindowFactory([&pieces](const QString&) { return std::make_unique<CountingWindow>(pieces); });
        const auto noWindow = qScopeGuard([] { SetWorkProgressWindowFactory(nullptr); });
        QByteArray readApart;
        {
            TWorkProgress run(QStringLiteral("Leser"));
            readApart = read(TModelXmlRead::RootChildrenApart, shownApart);
        }
        if (!error.isEmpty()) {
            QVERIFY2(readApart.startsWith(error.toUtf8()), readApart.constData());
        } else {
            QVERIFY2(whole.contains("<id>after</id>") || whole == "no root", whole.constData());
            QCOMPARE(readApart, whole);
            QCOMPARE(pieces > 0, apart);
        }
        QCOMPARE(shownApart, shownWhole);
    }

    void unknownChildClassesAreReportedAndSkipped()
    {
        CapturedMessages messages;
        TModelManager manager;
        Load(manager, Document("<id>base</id><cs>TMd</cs><mdl>"
                               "<md><id>a</id><cs>TNoSuchMd</cs></md>"
                               "<md><id>b</id><cs>TMvStartPlanningModel</cs></md>"
                               "<md><id>c</id><cs>TIntMd</cs><v>3</v></md></mdl>"));
        QCOMPARE(messages.shown, QStringList({"9898 Error: Can not create specified class (TNoSuchMd)"}));
        QCOMPARE(manager.RootModel()->GetChildCount(), 1);
        QCOMPARE(manager.FindByPath(QStringLiteral("base/c"))->AsInteger(), 3);
    }

    void aFailedReadLeavesNoRoot_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("message");
        QTest::newRow("root class not registered")
            << Document("<id>base</id><cs>TNoSuchMd</cs>") << "TXml.ReadModelXml: the root node's class \"TNoSuchMd\"";
        QTest::newRow("column without default-value")
            << Document("<id>base</id><cs>TGridMd</cs><mdl><md><id>c</id><cs>TColMd</cs></md></mdl>")
            << "TColMd.CreateFromXml:";
        QTest::newRow("no id") << Document("<cs>TMd</cs>") << "TMd.CreateFromXml:";
        QTest::newRow("abstract class") << Document("<id>f</id><cs>TFldMd</cs>") << "TFldMd.CreateFromXml:";
        QTest::newRow("integer") << Document("<id>i</id><cs>TIntMd</cs><v>4x</v>") << "TIntMd.CreateFromXml: '4x'";
        QTest::newRow("float") << Document("<id>f</id><cs>TFloatMd</cs><v>1,5</v>") << "TFloatMd.CreateFromXml: '1,5'";
        QTest::newRow("date") << Document("<id>d</id><cs>TDateMd</cs><v>2021-2-30</v>") << "TDateMd.CreateFromXml: '2021-2-30'";
        QTest::newRow("not XML") << QByteArray("<xml-model-manager><md>") << "XmlDocument.Load:";
        QTest::newRow("nested 100 000 deep")
            << Document("<id>base</id><cs>TMd</cs>"
                        + vntest::Nested("<mdl><md><id>n</id><cs>TMd</cs>", "</md></mdl>", 100000))
            << "TXml.ReadModelXml: the model: the elements nest more than 256 levels deep";
    }
    void aFailedReadLeavesNoRoot()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, message);
        TModelManager manager;
        manager.SetRootModel(std::make_unique<TMd>(QStringLiteral("old")));
        bool loadedEvent = false;
        manager.OnManagerLoaded = [&](TModelManager&, const QString&, const QString&) { loadedEvent = true; };
        try {
            Load(manager, document);
            QFAIL("the read was expected to fail");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().startsWith(message), qPrintable(e.Message()));
        }
        QVERIFY(!manager.RootModel());
        QVERIFY(!loadedEvent);
    }

    // Read under a memory budget, a model takes no more than MdTreeMemory counts for the tree
    // written, at no moment, whatever way its lists are read (as text, through the parser, or begun
    // as text and then parsed), and the tree read counts the same: so a save that keeps a tree
    // within a bound writes nothing the read refuses, and the open that measures what it read
    // refuses nothing the save wrote. The save with a bound one byte under refuses the tree. A budget below what the nodes take refuses
    // the read, which leaves no root.
    void aReadTakesNoMoreMemoryThanItsTreeCounts_data()
    {
        QTest::addColumn<TModelShape>("shape");
        QTest::newRow("texts and amounts")
            << TModelShape([](TMd& part) { FillGrid(part, 300, [](int r) { return QStringLiteral("Post %1").arg(r % 40); }); });
        QTest::newRow("empty texts, texts of several lines and references") << TModelShape([](TMd& part) {
            FillGrid(part, 300, [](int r) { return r < 299 ? (r % 2 ? QString() : QStringLiteral("Post")) : QStringLiteral("a &\r\nb"); });
        });
        QTest::newRow("named nodes with captions") << TModelShape([](TMd& part) {
            for (int i = 0; i < 500; ++i)
                part.AddNew<TMd>(QStringLiteral("n%1").arg(i), QStringLiteral("Caption %1").arg(i));
        });
        // A table of many rows of empty cells: its columns' lists grow by doubling as they are read.
        QTest::newRow("empty cells of many rows") << TModelShape([](TMd& part) {
            auto* grid = part.AddNew<TGridMd>(QStringLiteral("GridModel"));
            AddColumn(*grid, std::make_unique<TStrMd>());
            AddColumn(*grid, std::make_unique<TFloatMd>());
            for (int r = 0; r < 5000; ++r)
                grid->AddRow();
        });
        QTest::newRow("Booleans and dates") << TModelShape([](TMd& part) {
            auto* grid = part.AddNew<TGridMd>(QStringLiteral("GridModel"));
            AddColumn(*grid, std::make_unique<TBoolMd>());
            AddColumn(*grid, std::make_unique<TDateMd>());
            for (int r = 0; r < 300; ++r)
                grid->AddRow();
        });
        // More texts than a read keeps to share: the cells read before the last text, whose line
        // break sends the list to the parser, are made again from it, and their texts count once.
        QTest::newRow("more different texts than a read keeps") << TModelShape([](TMd& part) {
            FillGrid(part, 25000, [&part](int r) { return r < 24999 ? QStringLiteral("%1 %2").arg(part.Name()).arg(r) : QStringLiteral("a\r\nb"); });
        });
    }
    void aReadTakesNoMoreMemoryThanItsTreeCounts()
    {
        QFETCH(TModelShape, shape);
        const std::unique_ptr<TMd> tree = ShapedTree(shape);
        const QByteArray document = ModelXmlBytes(tree.get(), QStringLiteral("1"), 0);
        const qint64 counted = MdTreeMemory(tree.get());
        for (const qint64 over : {qint64(0), qint64(-1)}) {
            QBuffer written;
            written.open(QIODevice::WriteOnly);
            if (over < 0) {
                QVERIFY_THROWS_EXCEPTION(EMvModelMemory, WriteModelXml(tree.get(), QStringLiteral("1"), 0, written, counted + over));
            } else {
                WriteModelXml(tree.get(), QStringLiteral("1"), 0, written, counted + over);
                QCOMPARE(written.data(), document);
            }
        }
        for (const TModelXmlRead how : {TModelXmlRead::Whole, TModelXmlRead::RootChildrenApart}) {
            const TMdMemoryBudget budget(counted);
            const TModelXmlContent read = ReadModelXml(document, how);
            QVERIFY(read.Root);
            QVERIFY2(budget.Peak() <= counted, qPrintable(QStringLiteral("%1 > %2").arg(budget.Peak()).arg(counted)));
            // The tree read measures as the tree written: the open measures what it read by the
            // rule the save measured it by, whatever blocks the allocator gave either.
            QCOMPARE(MdTreeMemory(read.Root.get()), counted);
            QCOMPARE(ModelXmlBytes(read.Root.get(), QStringLiteral("1"), 0), document);
        }
        TModelManager manager;
        const TMdMemoryBudget budget(counted / 4);
        QBuffer buffer;
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(EMvModelMemory,
                                 manager.LoadFromStream(QStringLiteral("1"), buffer, TModelXmlRead::RootChildrenApart));
        QVERIFY(!manager.RootModel());
    }

    void savingWithoutARootFails()
    {
        TModelManager manager;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(EMvModelException, manager.SaveToStream(QStringLiteral("1"), buffer));
        QVERIFY(buffer.data().isEmpty());
    }

    // A child whose text the open could not read back refuses the save in the program's words,
    // naming it by its caption (else its name), and the child is not written; a child the open
    // reads is written, and reads back as it was. The open counts every "=" as an attribute the
    // parser may make (48 bytes): 9 Mi of them are more than a document may take in memory, 1 Mi
    // are not. The open reads a child as a document of its own with its table's cell lists left
    // out: a list written as the writer writes plain cells is read from the text, however large;
    // one that needs the parser (a text with "&", written "&amp;") is parsed alone, and refuses
    // the save when it would not fit a document.
    void aChildTheOpenCannotReadRefusesTheSave_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusedAs");
        const QString tooLarge(qsizetype(9) << 20, u'=');
        QTest::newRow("a note too large, named by its caption")
            << QStringLiteral("Varige driftsmidler og immaterielle eiendeler") << false << tooLarge
            << QStringLiteral("Varige driftsmidler og immaterielle eiendeler");
        QTest::newRow("without a caption, named by its name") << QString() << false << tooLarge << QStringLiteral("note2");
        QTest::newRow("a note of 1 MB is written") << QStringLiteral("Pantstillelser") << false
                                                   << QString(qsizetype(1) << 20, u'=') << QString();
        QTest::newRow("a table cell read from the text is written") << QStringLiteral("Pantstillelser") << true
                                                                    << tooLarge << QString();
        QTest::newRow("a table cell the parser reads, too large alone") << QStringLiteral("Pantstillelser") << true
                                                                        << tooLarge + u'&' << QStringLiteral("Pantstillelser");
    }
    void aChildTheOpenCannotReadRefusesTheSave()
    {
        QFETCH(QString, caption);
        QFETCH(bool, inTable);
        QFETCH(QString, text);
        QFETCH(QString, refusedAs);
        TModelManager manager;
        auto root = std::make_unique<TMd>(QStringLiteral("notes"));
        root->AddChild(std::make_unique<TStrMd>(QStringLiteral("note1"), QStringLiteral("Ställda säkerheter")));
        auto note = std::make_unique<TMd>(QStringLiteral("note2"), caption);
        if (inTable)
            FillGrid(*note, 2, [&text](int row) { return row ? text : QStringLiteral("Post 1"); });
        else
            note->AddChild(std::make_unique<TStrMd>(QStringLiteral("text"), text));
        root->AddChild(std::move(note));
        manager.SetRootModel(std::move(root));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (refusedAs.isEmpty()) {
            manager.SaveToStream(QStringLiteral("1"), buffer);
            QVERIFY(buffer.data().size() > text.size());
            QVERIFY(!vn::FitsDocumentMemory(buffer.data()) || !inTable);
            TModelManager read;
            buffer.close();
            buffer.open(QIODevice::ReadOnly);
            read.LoadFromStream(QStringLiteral("1"), buffer, TModelXmlRead::RootChildrenApart);
            QVERIFY(ModelXmlBytes(read.RootModel(), QStringLiteral("1"), 0) == buffer.data());
            return;
        }
        try {
            manager.SaveToStream(QStringLiteral("1"), buffer);
            QFAIL("the save was not refused");
        } catch (const ENumberedMessage& refusal) {
            QCOMPARE(refusal.Number(), 6170);
            QCOMPARE(refusal.Parameter(), refusedAs);
        }
        QVERIFY(buffer.data().size() < 1 << 10);
    }

    void loadingTellsTheObserversAndTheLoadedEvent()
    {
        TModelManager manager;
        QStringList log;
        manager.AddObserver(QStringLiteral("base/c"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        QStringList versions;
        manager.OnManagerLoaded = [&](TModelManager&, const QString& version, const QString& fileVersion) {
            versions << version << fileVersion;
        };
        Load(manager, Document("<id>base</id><cs>TMd</cs><mdl><md><id>c</id><cs>TIntMd</cs><v>3</v></md></mdl>"));
        QCOMPARE(log, QStringList({"o 0 base/c"}));
        QCOMPARE(versions, QStringList({"8.0", "6"}));
    }

    void extendersOfUnknownTypesAreSkipped()
    {
        TModelManager manager;
        Load(manager, Document("<id>base</id><cs>TMd</cs><extl>"
                               "<ext><id>no-such-type</id><p>1</p></ext>"
                               "<ext><id> test-note </id><p>kept</p></ext>"
                               "<ext><id>test-note</id></ext></extl>"));
        const TMvExtenderList* extenders = manager.RootModel()->Extenders();
        QVERIFY(extenders);
        QCOMPARE(extenders->Count(), 1);
        QCOMPARE(static_cast<NoteExtender*>(extenders->Item(0))->text, QStringLiteral("kept"));
        QVERIFY(Save(manager).contains("<extl><ext><id>test-note</id><p>kept</p></ext></extl>"));
    }

    void normalizeLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        QTest::newRow("LF") << "a\nb\n" << "a\r\nb\r\n";
        QTest::newRow("CR") << "a\rb" << "a\r\nb";
        QTest::newRow("CR LF kept") << "a\r\nb" << "a\r\nb";
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << "a\r\n\r\nb";
        QTest::newRow("empty") << "" << "";
    }
    void normalizeLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QCOMPARE(TXml::NormalizeLineBreaks(text), normal);
    }
};

VN_TEST_CLASS(TstMvModelXml);
#include "tst_MvModelXml.moc"
