/*
 * Tests the document builder from its row tree to the compiled text. A definition in XML gives
 * rows with rules, languages and node ids, and a generator document holds the nodes those ids
 * name. To build, a host document with an external group asks a source double for content, the
 * rows fill the group with copies of the chosen nodes, and the test reads the paragraphs out of
 * the compiled package. Other tests cover reading and writing the definition, import groups, the
 * clipboard and how rows look after their nodes. Row types have to be registered once before a
 * definition with typed rows is read.
 */
#include "DgdAddressDouble.h"
#include "DgdTestDocuments.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/RowTree.h"
#include "docgen/TreeNodeKinds.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace dgdtest;

namespace {

// Given to the root row before writing, so that the expected definition can be a fixed literal.
const char* const kRootRowId = "{00000000-0000-0000-0000-000000000001}";
// Windows language ids for Swedish and US English. The same numbers are the keys in a row's node
// list, as in "1053={...},1033={...}".
const int kBuilderSv = 1053;
const int kBuilderEn = 1033;

// A row of the definition file; `more` goes after "select-mode".
QString BuilderRowXml(const QString& type, const QString& caption, const QString& dgd, const QString& selectMode,
                      const QString& more = {}, const QString& children = {})
{
    // No enclosing element is written here, because the root row and ordinary rows use different
    // ones. The caption also serves as the row id, so two rows of one definition should not share
    // a caption. The child list is left out when there are no children.
    return QStringLiteral("<kind>node</kind><type>%1</type><id>{%2}</id><ver>1.0</ver><caption>%2</caption>"
                          "<dgd>%3</dgd><select-mode>%4</select-mode>%5%6")
        .arg(type, caption, dgd, selectMode, more,
             children.isEmpty() ? QString() : QStringLiteral("<row-list>%1</row-list>").arg(children));
}

QString TextRowXml(const QString& caption, const QString& dgd, const QString& selectMode, const QString& more = {},
                   const QString& children = {})
{
    return QStringLiteral("<row>%1</row>")
        .arg(BuilderRowXml(QString::fromUtf16(TTextRow::kTypeId), caption, dgd, selectMode, more, children));
}

// A definition with the languages, active rules and top-level rows.
QByteArray BuilderDefinition(const QList<int>& languages, const QString& activeRules, const QString& rows,
                             const QString& version = QStringLiteral("4"))
{
    // Without languages the whole list element is left out, which is the case "no languages" in
    // the build tests. The given rows become children of the root row.
    QString list;
    for (int language : languages)
        list += QStringLiteral("<language><LCID>%1</LCID></language>").arg(language);
    return QStringLiteral("<?xml version=\"1.0\"?><document-builder><version>%1</version><visible-rules/><exclusions/>"
                          "<activerules>%2</activerules><activeincludedrules/>%3<root-row>%4</root-row></document-builder>")
        .arg(version, activeRules, list.isEmpty() ? QString() : QStringLiteral("<language-list>%1</language-list>").arg(list),
             BuilderRowXml(QString::fromUtf16(TDocumentBuilderRootRow::kTypeId), QStringLiteral("root"), {},
                           QStringLiteral("selected"), {}, rows))
        .toUtf8();
}

QString NodeText(const QString& text)
{
    return QStringLiteral("<text:p text:style-name=\"Normal tekst\">%1</text:p>").arg(text);
}

// A node id that reads as its text: "{...-<n>}".
QString BuilderNodeId(int n)
{
    // Pads the number with zeros to twelve digits, so 7 ends in 000000000007 and the text keeps
    // the length of a real node id.
    return QStringLiteral("{AAAAAAAA-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// The builder's generator document: one text node per (id number, text).
QByteArray BuilderDocument(const QTemporaryDir& dir, const QList<std::pair<int, QString>>& nodes)
{
    QString xml;
    for (const auto& [n, text] : nodes)
        xml += TextNodeXml(BuilderNodeId(n), NodeText(text));
    // The name is fixed, so a second call with the same folder overwrites the first document. The
    // bytes are returned because LoadDgd takes the archive itself and not a file name.
    const QString name = dir.filePath(QStringLiteral("builder.dgd"));
    WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), xml));
    return vntest::FileBytes(name);
}

// The builder as an external source, as the builder's model offers it, in one language.
class BuilderSourceDouble : public IExternalGroupSettings
{
public:
    // Keeps a reference to the rows, so the builder has to outlive the source. The language comes
    // from here, whatever number the host passes in its calls.
    BuilderSourceDouble(TDocumentBuilderRows& rows, int language) : m_rows(rows), m_language(language) {}
    void PrepareContent(TTreeNodeData*, int) override { m_rows.PrepareLanguage(m_language); }
    bool FillGroup(TTreeNodeData* group, int, TDgdPictureSource& pictures, TDGDExternalNodeNotifier* notifier) override
    {
        // Counted so that a test can tell a new build from content that was merely kept.
        ++fills;
        return m_rows.BuildGroup(group, m_language, pictures, notifier);
    }
    void CollectEvents(const QString& address, TDataProviderEventList& events) override
    {
        m_rows.CollectRowEvents(address, &events);
    }
    void GetTemplateFile(const QString&, bool&, QString&) override {}
    bool HasTemplate(const QString&) override { return false; }
    void GoTo(const QString&) override {}
    int fills = 0;

private:
    TDocumentBuilderRows& m_rows;
    int m_language;
};

const char* const kExternalGroupId = "{EEEEEEEE-0000-0000-0000-000000000001}";

QString ExternalGroupXml()
{
    // The address has to be the one that OpenHostDocument answers, or the group would find no
    // source.
    return QStringLiteral("<tkab:group tkab:group_kind=\"external\" tkab:id=\"%1\" tkab:name=\"Builder\" "
                          "tkab:version=\"1.0\" tkab:externaladdress=\"DBD_STUB1\"><tkab:groupdata/></tkab:group>")
        .arg(QLatin1String(kExternalGroupId));
}

// A host document with one external group answered by the source.
std::unique_ptr<TDGDStream> OpenHostDocument(const QTemporaryDir& dir, const QString& nodes,
                                             std::shared_ptr<IExternalGroupSettings> source)
{
    const QString name = dir.filePath(QStringLiteral("host.dgd"));
    WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), nodes));
    auto stream = std::make_unique<TDGDStream>(QString(), nullptr, false, false, name);
    // The handler holds the source by shared pointer, so it lives as long as the stream can ask
    // for it. The pointer already has the interface type before that type is erased, so a cast
    // back to the interface gives the same object. Another address leaves the result as it was.
    stream->OnGetExternalNode = [source](const QString& address, std::shared_ptr<void>& found) {
        if (address == QLatin1String("DBD_STUB1"))
            found = source;
    };
    return stream;
}

QString CompiledBodyOf(TDGDStream& stream, const QTemporaryDir& dir)
{
    const QString package = dir.filePath(QStringLiteral("out.sxw"));
    stream.Compile(package, nullptr, 0, nullptr);
    const QString content = QString::fromUtf8(EntryBytes(package, QStringLiteral("content.xml")));
    const int start = content.indexOf(QStringLiteral("<office:body>"));
    const int end = content.indexOf(QStringLiteral("</office:body>"));
    // "<office:body>" has 13 characters, so the body starts 13 after the tag was found. With the
    // tags at 100 and 150, it is the 37 characters from 113.
    return content.mid(start + 13, end - start - 13);
}

// The texts of the paragraphs, in order.
QStringList ParagraphTexts(const QString& body)
{
    QStringList texts;
    // The text part stops at the first tag, so a paragraph that contains an element, such as a
    // span, is not matched at all. The nodes of these tests hold plain text.
    static const QRegularExpression paragraph(QStringLiteral("<text:p[^>]*>([^<]*)</text:p>"));
    for (auto match = paragraph.globalMatch(body); match.hasNext();)
        texts << match.next().captured(1);
    return texts;
}

// A row tree that records what it hears, by the rows' names.
class RecordingTypedManager : public vn::rowtree::TRowManager
{
public:
    // Frees the rows while this class is still whole. In the base destructor the maps below would
    // be gone and a virtual call would no longer reach TypedRowChanged here.
    ~RecordingTypedManager() override { FreeRootRow(); }
    std::unique_ptr<vn::rowtree::TRow> CreateTypedRow() override
    {
        auto row = std::make_unique<vn::rowtree::TRow>(this);
        // The right side is evaluated first, so size() does not yet count the new row: with just
        // the root in the map the next row is r1, then r2 and so on.
        names[row.get()] = HasRootRow() ? QStringLiteral("r%1").arg(names.size()) : QStringLiteral("root");
        return row;
    }
    void TypedRowChanged(int action, vn::rowtree::TRow* row) override
    {
        // The action is used as an index, so this order has to follow the numbering of the
        // actions: 0 added, 1 removed, 2 moved.
        static const char* const kActions[] = {"added", "removed", "moved"};
        log << QStringLiteral("%1 %2").arg(QLatin1String(kActions[action]), names.value(row));
    }
    vn::rowtree::TRow* Add(vn::rowtree::TRow* parent)
    {
        std::unique_ptr<TCustomRow> row = CreateRow();
        // Taken before AddChild receives the owning pointer, which may be empty afterwards. The
        // cast holds because CreateTypedRow makes a TRow each time.
        auto* added = static_cast<vn::rowtree::TRow*>(row.get());
        parent->AddChild(row);
        return added;
    }
    // Entries are not removed together with their rows: a removal is logged by name, and the count
    // behind the r numbers must not go back.
    QHash<const TCustomRow*, QString> names;
    QStringList log;
};

// A "ZOL DBD" block of the entries.
QByteArray BuilderBlock(const QTemporaryDir& dir, const TZipEntryBytes& entries)
{
    // The block is a zip archive, written to a file first and read back as the bytes a clipboard
    // would hold.
    const QString name = dir.filePath(QStringLiteral("block.zip"));
    WriteZipEntries(name, entries);
    return vntest::FileBytes(name);
}

// The document of an import group's file, opened and kept as the host's import source keeps it.
class ImportSourceDouble : public IImportGroupSource
{
public:
    explicit ImportSourceDouble(const QString& fileName)
        : stream(std::make_unique<TDGDStream>(QString(), nullptr, false, false, fileName))
    {
    }
    // Hands out the one stream it owns, whatever file is asked for, and notes the name. The caller
    // gets a plain pointer and must not delete it.
    TDGDStream* OpenStream(TTreeNodeData*, const QString& fileName) override
    {
        opened << fileName;
        return stream.get();
    }
    void GoTo(TTreeNodeData*, const QString&) override {}
    // Open to the tests, so that they can check whether an edit in the host reached this tree.
    std::unique_ptr<TDGDStream> stream;
    QStringList opened;
};

} // namespace

class TstDocumentBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. Without the registration, text and table rows
    // would be unknown types to the factory and to ReadTree.
    void initTestCase() { RegisterDocumentBuilderRows(); }

    // --- typed row tree ---

    void typedRowsAreMadeAndHeardThroughTheTypedOperations()
    {
        RecordingTypedManager manager;
        // Asked for the row after none, the manager gives the root, which is therefore the first
        // row made.
        vn::rowtree::TRow* root = static_cast<vn::rowtree::TRow*>(manager.GetNextRow(nullptr));
        QCOMPARE(manager.names.value(root), QStringLiteral("root"));
        // The tree is now the root with a (r1) and b (r4); a1 (r2) lies under a and has one child,
        // r3.
        vn::rowtree::TRow* a = manager.Add(root);
        vn::rowtree::TRow* a1 = manager.Add(a);
        manager.Add(a1);
        vn::rowtree::TRow* b = manager.Add(root);
        QCOMPARE(a1->GetParent(), a);
        QCOMPARE(root->GetChild(1), b);
        // Under its own child: refused, and the tree is as it was.
        QVERIFY(!a->MoveTo(a1, rimLastChild));
        QCOMPARE(a->GetParent(), root);
        QCOMPARE(root->GetChildCount(), 2);
        // After a1 means as its next sibling, so b is now the second child of a. GetPrevious
        // follows the rows as listed and not the siblings, so what comes before b is a1's child
        // r3.
        QVERIFY(b->MoveTo(a1, rimAfter));
        QCOMPARE(b->GetPrevious(), a1->GetChild(0));
        // Drops the notes of the rows added and moved so far, so that the log holds the deletion
        // alone. Since the move, b (r4) is the last child of a and is reported before a1 (r2).
        manager.log.clear();
        a->DeleteRow();
        // The row first, then its children from the last, each before its own.
        QCOMPARE(manager.log, (QStringList{QStringLiteral("removed r1"), QStringLiteral("removed r4"),
                                           QStringLiteral("removed r2"), QStringLiteral("removed r3")}));
    }

    // --- the definition file ---

    void anEmptyBuilderWritesTheGoldenDefinition()
    {
        TDocumentBuilderRows rows(false);
        // The row's own id would differ from one run to the next.
        rows.RootRow()->Id = QLatin1String(kRootRowId);
        const QString written = QString::fromUtf8(rows.WriteDefinition(true));
        // No rule or language lists, the four comma lists present and empty, and the row with
        // its defaults: selected, always included and editable.
        const QString expected = QStringLiteral(
            "<document-builder><version>4</version><visible-rules/><exclusions/><activerules/><activeincludedrules/>"
            "<root-row><kind>node</kind><type>{8E7A6D5D-4F98-4605-9851-F083A616019E}</type>"
            "<id>{00000000-0000-0000-0000-000000000001}</id><ver>0.0</ver><caption/><show-help>0</show-help>"
            "<help-text/><dgd/><select-mode>selected</select-mode><rules/><visible-rules/>"
            "<always-visible>true</always-visible><exclusions/><visible-edit>true</visible-edit><content/></root-row>"
            "</document-builder>");
        QVERIFY2(written.startsWith(QStringLiteral("<?xml version=\"1.0\"")), qPrintable(written));
        // The part after the XML declaration is compared, with the line break between them
        // trimmed.
        QCOMPARE(written.mid(written.indexOf(QStringLiteral("?>")) + 2).trimmed(), expected);
    }

    void versionsAreComparedAsText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("read");
        QTest::newRow("3") << "3" << true;
        QTest::newRow("4") << "4" << true;
        QTest::newRow("5") << "5" << false;
        // Unlike the document format version, this one is compared as text. "10" starts with 1,
        // which is below 4, so it is read; "4.1" is "4" with more behind it and is refused.
        QTest::newRow("10 sorts before 4") << "10" << true;
        QTest::newRow("4.1 sorts after 4") << "4.1" << false;
    }
    void versionsAreComparedAsText()
    {
        QFETCH(QString, version);
        QFETCH(bool, read);
        TDocumentBuilderRows rows(false);
        const QString raised = vntest::RaisedText([&] {
            rows.ReadTree(BuilderDefinition({kBuilderSv}, {}, TextRowXml(QStringLiteral("A"), {}, QStringLiteral("selected")), version), true);
        });
        QCOMPARE(raised, read ? QString() : QStringLiteral("TDocumentBuilderRows.ReadTree: To new version."));
        // The refusal comes before rows are made, so the builder is left with an empty root and
        // not with half a tree.
        QCOMPARE(rows.RootRow()->GetChildCount(), read ? 1 : 0);
    }

    void rowsReadOlderAndMissingValuesAsTheFormatSays()
    {
        TDocumentBuilderRows rows(false);
        // The row mixes old and new: "Header" with a capital is not taken as the header kind and
        // gives a node row, the old selected element wins over the select-mode beside it, and the
        // two missing visibility values read as true.
        const QString legacy = QStringLiteral("<row><kind>Header</kind><type>%1</type><id>{L}</id><ver>2.5</ver>"
                                              "<selected>false</selected><select-mode>always</select-mode></row>")
                                   .arg(QString::fromUtf16(TTextRow::kTypeId));
        rows.ReadTree(BuilderDefinition({}, {}, legacy), true);
        TDocumentBuilderCustomRow* row = rows.RootRow()->GetChildRow(0);
        QCOMPARE(row->Kind, TDocumentBuilderCustomRow::rkNode);
        QCOMPARE(row->SelectMode, TDocumentBuilderCustomRow::smUnselected);
        QVERIFY(row->AlwaysIncluded);
        QVERIFY(row->VisibleForEditing);
        // An empty alternative kind asks for the version of the row itself.
        QCOMPARE(row->GetVersionText({}), QStringLiteral("2.5"));
        const QString written = QString::fromUtf8(rows.WriteDefinition(true));
        QVERIFY(written.contains(QStringLiteral("<id>{L}</id><ver>2.5</ver>")));
        QVERIFY(written.contains(QStringLiteral("<select-mode>unselected</select-mode><rules/><visible-rules/>"
                                                "<always-visible>true</always-visible><exclusions/><visible-edit>true</visible-edit>")));
        // What was read from the old element goes out as select-mode, so a saved definition has
        // one place for the selection.
        QVERIFY(!written.contains(QStringLiteral("<selected>")));
    }

    void aDefinitionSurvivesASaveAndARead()
    {
        TDocumentBuilderRows rows(false);
        rows.SelectionRules.SetPair(QStringLiteral("K1"), QStringLiteral("Small company, \"K1\""));
        // A rule without a description is a rule all the same.
        rows.SelectionRules.SetPair(QStringLiteral("K2"), QString());
        // These lists hold "id=text" items, and the text may contain a comma, as in the tax return
        // below, so writing has to keep such an item in one piece.
        rows.InclusionRules = {QStringLiteral("V1=With notes"), QStringLiteral("V2=Audit")};
        rows.ExclusionKinds = {QStringLiteral("Tax=Tax return, short")};
        rows.ActiveRules = {QStringLiteral("K2")};
        rows.ActiveInclusionRules = {QStringLiteral("V1")};
        rows.Languages = {kBuilderEn, kBuilderSv};
        auto header = std::make_unique<TTextRow>(&rows);
        header->Kind = TDocumentBuilderCustomRow::rkHeader;
        header->Caption = QStringLiteral("Intro");
        // A comma, quotes and an empty line are the cases in which a comma list could lose or
        // split a line of help text.
        header->HelpText = QStringLiteral("First, with a comma\n\"Quoted\" line\n\nlast");
        header->ShowHelp = true;
        header->SetNodeId(kBuilderEn, QStringLiteral("A"));
        header->SetNodeId(kBuilderSv, QStringLiteral("B"));
        header->SelectionRuleIds = {QStringLiteral("K1"), QStringLiteral("K2")};
        // The second argument asks for the alternative to be made when it is missing. Its
        // languages need not be among those of the builder: 1044 is carried through as well.
        header->FindAlternative(QStringLiteral("X"), true)->NodeIds.SetItems({QStringLiteral("1044=A"), QStringLiteral("1053=B")});
        // Sets the version of alternative X and not that of the row.
        header->SetVersionText(QStringLiteral("3.7"), QStringLiteral("X"));
        // Kept before the move, because InsertRow takes over the row. A null parent puts it under
        // the root.
        TDocumentBuilderCustomRow* headerRow = header.get();
        rows.InsertRow(nullptr, std::move(header));
        auto child = std::make_unique<TTableRow>(&rows);
        child->Caption = QStringLiteral("Figures");
        child->AlwaysIncluded = false;
        child->InclusionRuleIds = {QStringLiteral("V2")};
        rows.InsertRow(headerRow, std::move(child));
        const QByteArray first = rows.WriteDefinition(true);
        const QString text = QString::fromUtf8(first);
        QVERIFY2(text.contains(QStringLiteral("<rule-list><rule><id>K1</id><description>Small company, \"K1\"</description></rule>"
                                              "<rule><id>K2</id><description")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("<alternative-dgd-list><item><kind>X</kind><dgd-id>1044=A,1053=B</dgd-id>"
                                             "<version>3.7</version></item></alternative-dgd-list>")));
        QVERIFY(text.contains(QStringLiteral("<language-list><language><LCID>1033</LCID></language><language><LCID>1053</LCID>")));

        TDocumentBuilderRows read(false);
        read.ReadTree(first, true);
        // K2 comes back with an empty description, "K2=", and does not vanish from the list.
        QCOMPARE(read.SelectionRules.Items(), (QStringList{QStringLiteral("K1=Small company, \"K1\""), QStringLiteral("K2=")}));
        QCOMPARE(read.InclusionRules, rows.InclusionRules);
        QCOMPARE(read.ExclusionKinds, rows.ExclusionKinds);
        QCOMPARE(read.Languages, rows.Languages);
        TDocumentBuilderCustomRow* readHeader = read.RootRow()->GetChildRow(0);
        QCOMPARE(readHeader->HelpText, headerRow->HelpText);
        QCOMPARE(readHeader->Kind, TDocumentBuilderCustomRow::rkHeader);
        QCOMPARE(readHeader->GetNodeIdFor(1053, QStringLiteral("X")), QStringLiteral("B"));
        QCOMPARE(readHeader->GetChildRow(0)->GetTypeId(), QString::fromUtf16(TTableRow::kTypeId));
        // Writing the read tree again must give the same bytes, which also covers the values that
        // are not compared one by one above.
        QCOMPARE(read.WriteDefinition(true), first);
    }

    void anOlderRowTypeBecomesTodaysRowWithItsHelpText()
    {
        TDocumentBuilderRows rows(false);
        // The type id is one of an earlier row type, and the help text is not in the definition
        // but is asked for through the callback.
        const QString older = QStringLiteral("<row><type>{32DBC9CB-09E4-4F7A-A5BE-AB865974E87B}</type>"
                                             "<id>{OLD}</id><ver>1.0</ver></row>");
        QByteArray stored;
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        // The stored text has one byte per character, and the byte f6 is the letter ö in Latin-1.
        // It has to arrive as that letter in the row's help text.
        const QByteArray help = "Fyll i, om det beh\xf6vs";
        const qint32 length = qint32(help.size());
        // The text is preceded by its length as a 32-bit number, written in the byte order of the
        // machine running the test.
        buffer.write(reinterpret_cast<const char*>(&length), 4);
        buffer.write(help);
        QStringList asked;
        rows.ReadTree(BuilderDefinition({kBuilderSv}, {}, older), true, [&](const QString& rowId, const QString& name) {
            asked << rowId + u' ' + name;
            return std::optional<QByteArray>(stored);
        });
        auto* row = dynamic_cast<TTextRow*>(rows.RootRow()->GetChildRow(0));
        QVERIFY(row);
        // An older row stores no kind: the type gives it.
        QCOMPARE(row->Kind, TDocumentBuilderCustomRow::rkHeader);
        // The older row says nothing about showing help. Finding a help text turns it on.
        QVERIFY(row->ShowHelp);
        QCOMPARE(row->HelpText, QStringLiteral("Fyll i, om det behövs"));
        QCOMPARE(asked, QStringList{QStringLiteral("{OLD} helptext")});
        // The row is saved under today's type id, so the conversion and the question for the help
        // text happen once for a definition that is then saved.
        QVERIFY(QString::fromUtf8(rows.WriteDefinition(true)).contains(QStringLiteral("<type>{6D00551D-F2B4-4176-A1B0-18278F9809C3}</type>")));
    }

    void aRowOfAnUnregisteredTypeIsRefusedOrKept()
    {
        const QString unknown = QStringLiteral("<row><kind>node</kind><type>{FEED}</type><id>{U}</id><ver>1.0</ver>"
                                               "<content><mine a=\"1\">x</mine></content></row>");
        // The constructor's flag decides about unknown types: false refuses the definition, true
        // keeps the row with its type and content as read, so that a save does not lose what this
        // builder does not understand.
        TDocumentBuilderRows refusing(false);
        QCOMPARE(vntest::RaisedText([&] { refusing.ReadTree(BuilderDefinition({}, {}, unknown), true); }),
                 QStringLiteral("TDocumentBuilderRows.ReadTree: Row {FEED} not registred."));
        TDocumentBuilderRows keeping(true);
        keeping.ReadTree(BuilderDefinition({}, {}, unknown), true);
        QVERIFY(QString::fromUtf8(keeping.WriteDefinition(true))
                    .contains(QStringLiteral("<type>{FEED}</type>")));
        QVERIFY(QString::fromUtf8(keeping.WriteDefinition(true)).contains(QStringLiteral("<content><mine a=\"1\">x</mine></content>")));
    }

    // --- building external groups ---

    void buildingTakesTheSelectedAndIncludedRowsInRowOrder_data()
    {
        QTest::addColumn<QList<int>>("languages");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("activeRules");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("paragraphs");
        // Odd numbers are Swedish nodes and even ones English, so the expected text "en 4" tells
        // both the language and the node.
        const auto dgd = [](int sv, int en) {
            return QStringLiteral("1053=%1,1033=%2").arg(BuilderNodeId(sv), BuilderNodeId(en));
        };
        const QString selected = QStringLiteral("selected");
        // With no languages in the definition, the one asked for is used as it is. Row A has an
        // English node, number 2. Row B has a Swedish node alone and adds nothing; its other
        // language is not used instead.
        QTest::newRow("no languages: the language asked for")
            << QList<int>{} << kBuilderEn << QString()
            << TextRowXml(QStringLiteral("A"), dgd(1, 2), selected) +
                   TextRowXml(QStringLiteral("B"), QStringLiteral("1053=%1").arg(BuilderNodeId(3)), selected)
            << QStringList{QStringLiteral("en 2")};
        // 1044 is not among the languages of the definition, so the first listed one, Swedish, is
        // taken and gives node 1.
        QTest::newRow("a missing language: the first")
            << QList<int>{kBuilderSv, kBuilderEn} << 1044 << QString() << TextRowXml(QStringLiteral("A"), dgd(1, 2), selected)
            << QStringList{QStringLiteral("sv 1")};
        // An unselected header leaves out its own node but not its children. C1 is selected and C2
        // follows rule K1, which is active, so nodes 4 and 6 come out in row order.
        QTest::newRow("an unselected header with selected children")
            << QList<int>{kBuilderSv, kBuilderEn} << kBuilderEn << QStringLiteral("K1")
            << TextRowXml(QStringLiteral("H"), dgd(1, 2), QStringLiteral("unselected"), {},
                          TextRowXml(QStringLiteral("C1"), dgd(3, 4), selected) +
                              TextRowXml(QStringLiteral("C2"), dgd(5, 6), QStringLiteral("rules"), QStringLiteral("<rules>K1</rules>")))
                   .replace(QStringLiteral("<kind>node</kind><type>"), QStringLiteral("<kind>header</kind><type>"))
            << QStringList{QStringLiteral("en 4"), QStringLiteral("en 6")};
        // Without active rules, R fails because K1 is not active, and V fails although it is
        // selected, because it is not always included and V1 is not active either. S, set to
        // always, is left with node 6.
        QTest::newRow("empty active rules")
            << QList<int>{kBuilderSv, kBuilderEn} << kBuilderEn << QString()
            << TextRowXml(QStringLiteral("R"), dgd(1, 2), QStringLiteral("rules"), QStringLiteral("<rules>K1</rules>")) +
                   TextRowXml(QStringLiteral("V"), dgd(3, 4), selected,
                              QStringLiteral("<always-visible>false</always-visible><visible-rules>V1</visible-rules>")) +
                   TextRowXml(QStringLiteral("S"), dgd(5, 6), QStringLiteral("always"))
            << QStringList{QStringLiteral("en 6")};
    }
    void buildingTakesTheSelectedAndIncludedRowsInRowOrder()
    {
        QFETCH(QList<int>, languages);
        QFETCH(int, language);
        QFETCH(QString, activeRules);
        QFETCH(QString, rows);
        QFETCH(QStringList, paragraphs);
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        TDocumentBuilderRows builder(false);
        QList<std::pair<int, QString>> nodes;
        for (int n = 1; n <= 6; ++n)
            nodes.append({n, QStringLiteral("%1 %2").arg(n % 2 ? QStringLiteral("sv") : QStringLiteral("en")).arg(n)});
        builder.LoadDgd(BuilderDocument(dir, nodes));
        builder.ReadTree(BuilderDefinition(languages, activeRules, rows), true);
        // The builder is declared before the host, so it is destroyed after it. The source in the
        // host's handler refers to the builder until then.
        auto host = OpenHostDocument(dir, ExternalGroupXml(), std::make_shared<BuilderSourceDouble>(builder, language));
        QCOMPARE(ParagraphTexts(CompiledBodyOf(*host, dir)), paragraphs);
    }

    void aBuilderCompiledIntoAnExternalGroupGivesTheSelectedRowsThenTheStoredGroupComesBack()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        TDocumentBuilderRows builder(false);
        builder.LoadDgd(BuilderDocument(dir, {{1, QStringLiteral("Inledning")}, {2, QStringLiteral("Introduction")},
                                              {3, QStringLiteral("Skatt")}, {4, QStringLiteral("Tax")},
                                              {5, QStringLiteral("Underskrifter")}, {6, QStringLiteral("Signatures")}}));
        const auto dgd = [](int sv, int en) {
            return QStringLiteral("1053=%1,1033=%2").arg(BuilderNodeId(sv), BuilderNodeId(en));
        };
        // K2 is the active rule, so Intro is in and Tax, which asks for K1, is out. Sign needs no
        // rule. In English that leaves nodes 2 and 6.
        builder.ReadTree(BuilderDefinition({kBuilderSv, kBuilderEn}, QStringLiteral("K2"),
                                           TextRowXml(QStringLiteral("Intro"), dgd(1, 2), QStringLiteral("rules"), QStringLiteral("<rules>K2</rules>")) +
                                               TextRowXml(QStringLiteral("Tax"), dgd(3, 4), QStringLiteral("rules"), QStringLiteral("<rules>K1</rules>")) +
                                               TextRowXml(QStringLiteral("Sign"), dgd(5, 6), QStringLiteral("selected"))),
                         true);
        auto source = std::make_shared<BuilderSourceDouble>(builder, kBuilderEn);
        auto host = OpenHostDocument(dir, ExternalGroupXml(), source);
        auto* group = dynamic_cast<TTreeNodeExternalGroupData*>(host->Root()->Child(0));
        QVERIFY(group);
        // Opening the host does not build the group; its content arrives with the first compile.
        QCOMPARE(group->Count(), 0);
        QCOMPARE(group->GetExternalAddress(), QStringLiteral("DBD_STUB1"));
        // Kept to show later that building and flushing leave nothing behind in the stored XML.
        const QString stored = group->Element().ToString();

        QCOMPARE(ParagraphTexts(CompiledBodyOf(*host, dir)), (QStringList{QStringLiteral("Introduction"), QStringLiteral("Signatures")}));
        QVERIFY(group->Loaded());
        QCOMPARE(group->Count(), 2);
        // The copies keep the builder's ids, so that a change in the builder finds them.
        QCOMPARE(group->Child(1)->Id(), BuilderNodeId(6));
        builder.FindNode(BuilderNodeId(6))->SetName(QStringLiteral("Renamed"));
        // The copies are tied to the builder's nodes through the notifier handed over during the
        // fill, and Changed() sends the new name to them.
        builder.FindNode(BuilderNodeId(6))->Changed();
        QCOMPARE(group->Child(1)->GetName(), QStringLiteral("Renamed"));

        // Changed while the group is loaded, to show that the flush drops the built children but
        // keeps a setting of the group itself.
        group->SetPageBreakMode(0);
        host->FlushEditors();
        QVERIFY(!group->Loaded());
        QCOMPARE(group->Count(), 0);
        QCOMPARE(group->GetPageBreakMode(), 0);
        vn::XmlNode element = group->Element();
        // Page break mode 0 is stored as this attribute. With it taken away again, the element has
        // to equal the text kept before the build.
        element.RemoveAttribute(QStringLiteral("no-pb"));
        QCOMPARE(element.ToString(), stored);
        // A compile after the flush builds afresh.
        QCOMPARE(ParagraphTexts(CompiledBodyOf(*host, dir)).size(), 2);
        // One fill for each of the two compiles: the first result is not reused after the flush.
        QCOMPARE(source->fills, 2);
    }

    void anImportGroupShowsTheOtherDocumentWhileLoaded()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        const QString importedId = BuilderNodeId(7);
        WriteDgd(dir.filePath(QStringLiteral("other.dgd")),
                 DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\" no-pb=\"1\""), TextNodeXml(importedId, NodeText(QStringLiteral("Imported")))));
        auto source = std::make_shared<ImportSourceDouble>(dir.filePath(QStringLiteral("other.dgd")));
        const QString name = dir.filePath(QStringLiteral("host.dgd"));
        WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""),
                                   QStringLiteral("<tkab:group tkab:group_kind=\"import\" tkab:id=\"%1\" tkab:name=\"Imp\" "
                                                  "tkab:version=\"1.0\" tkab:importfilename=\"other.dgd\"><tkab:groupdata/></tkab:group>")
                                       .arg(QLatin1String(kExternalGroupId))));
        TDGDStream host(QString(), nullptr, false, false, name);
        // Answers every address with the same source, as there is a single import group in the
        // host.
        host.OnGetImportNode = [source](const QString&, std::shared_ptr<void>& found) { found = source; };
        auto* group = dynamic_cast<TTreeNodeImportGroupData*>(host.Root()->Child(0));
        QVERIFY(group);
        QCOMPARE(group->GetPageBreakMode(), 1);

        QCOMPARE(ParagraphTexts(CompiledBodyOf(host, dir)), QStringList{QStringLiteral("Imported")});
        QCOMPARE(source->opened, QStringList{QStringLiteral("other.dgd")});
        QVERIFY(group->Loaded());
        // The group keeps its own name while loaded, but its page break mode is now that of the
        // imported document: 0 where it was 1 before.
        QCOMPARE(group->GetName(), QStringLiteral("Imp"));
        QCOMPARE(group->GetPageBreakMode(), 0);
        // An edit of the copy reaches the imported document.
        group->Child(0)->SetName(QStringLiteral("Edited"));
        // For an import group the change runs from the copy in the host to the source, so the
        // other document's own tree gets the new name.
        group->Child(0)->Changed();
        QCOMPARE(source->stream->Root()->Child(0)->GetName(), QStringLiteral("Edited"));
        // Set while the other document is shown. The flush brings back the group's own page break
        // mode but must not undo this new file name.
        group->SetImportFileName(QStringLiteral("renamed.dgd"));

        host.FlushEditors();
        QVERIFY(!group->Loaded());
        QCOMPARE(group->Count(), 0);
        QCOMPARE(group->GetPageBreakMode(), 1);
        QCOMPARE(group->GetImportFileName(), QStringLiteral("renamed.dgd"));
    }

    // --- clipboard ---

    void aCopiedTextRowPastesWithNewIds()
    {
        QTemporaryDir dir;
        TDocumentBuilderRows from(false);
        from.LoadDgd(BuilderDocument(dir, {{1, QStringLiteral("sv")}, {2, QStringLiteral("en")}}));
        from.ReadTree(BuilderDefinition({kBuilderSv, kBuilderEn}, {},
                                        TextRowXml(QStringLiteral("Copied"), QStringLiteral("1053=%1,1033=%2").arg(BuilderNodeId(1), BuilderNodeId(2)),
                                                   QStringLiteral("selected"))),
                      true);
        TDocumentBuilderCustomRow* source = from.RootRow()->GetChildRow(0);
        const QByteArray block = CopyDocumentBuilderRow(source);
        TDocumentBuilderRows to(false);
        // The target starts without a document of its own from disk, so the node found below must
        // have come with the block.
        to.Languages = {kBuilderSv, kBuilderEn};
        TDocumentBuilderCustomRow* pasted = PasteDocumentBuilderRow(&to, block);
        QVERIFY(pasted);
        QCOMPARE(to.RootRow()->GetChildCount(), 1);
        QCOMPARE(pasted->Caption, QStringLiteral("Copied"));
        // The row and its nodes get new ids. With the old ones kept, pasting into the builder it
        // was copied from would give two rows sharing the same nodes, and deleting one would take
        // them from the other.
        QVERIFY(pasted->Id != source->Id);
        TTreeNodeData* en = to.FindNode(pasted->GetNodeId(kBuilderEn));
        QVERIFY(en);
        QVERIFY(en->Id() != BuilderNodeId(2));
        // The id is new but the content is the copied one: the text of the English node.
        QVERIFY(en->Element().ToString().contains(QStringLiteral(">en<")));
        QVERIFY(to.Modified());
    }

    void aBlockWithoutAKnownRowPastesNothingAndSaysSo_data()
    {
        QTest::addColumn<QString>("rowXml");
        QTest::addColumn<int>("size");
        // A size of 0 means that the XML is packed into a block. A larger size stands for that
        // many plain bytes and leaves the XML unused, as in the last row, which is one byte over
        // the limit.
        QTest::newRow("unknown type") << QStringLiteral("<row><type>{FEED}</type><id>{X}</id><ver>1.0</ver></row>") << 0;
        // The type is a known one here, but the first element is not a row, so the type alone is
        // not enough.
        QTest::newRow("no row first") << QStringLiteral("<node><type>%1</type></node>").arg(QString::fromUtf16(TTextRow::kTypeId)) << 0;
        QTest::newRow("too large") << QString() << int(kDbdClipboardMaxSize + 1);
    }
    void aBlockWithoutAKnownRowPastesNothingAndSaysSo()
    {
        QFETCH(QString, rowXml);
        QFETCH(int, size);
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        QTemporaryDir dir;
        TDocumentBuilderRows rows(false);
        const QByteArray block = size > 0 ? QByteArray(size, 'x') : BuilderBlock(dir, {{QStringLiteral("row.xml"), rowXml.toUtf8()}});
        QVERIFY(!PasteDocumentBuilderRow(&rows, block));
        QCOMPARE(rows.RootRow()->GetChildCount(), 0);
        // A refused paste must not mark the builder as changed, or it would ask to be saved
        // without a difference.
        QVERIFY(!rows.Modified());
        QCOMPARE(messages->Numbers(), QList<int>{3802});
        SetMessageHandler(nullptr);
    }

    // --- rows and their nodes ---

    void anEmptyNodeIdRemovesTheLanguage()
    {
        TDocumentBuilderRows rows(false);
        // A row can stand outside the tree; it needs the builder but no parent to keep its node
        // ids.
        TTextRow row(&rows);
        row.SetNodeId(kBuilderSv, QStringLiteral("A"));
        row.SetNodeId(kBuilderEn, QStringLiteral("B"));
        row.SetNodeId(kBuilderSv, QString());
        QCOMPARE(row.NodeIds.Items(), QStringList{QStringLiteral("1033=B")});
        // A language that was removed reads as an empty id, the same answer as for one never set.
        QCOMPARE(row.GetNodeId(kBuilderSv), QString());
    }

    void aNewRowMakesItsNodesAndAnAlternativeCanReplaceThem()
    {
        TDocumentBuilderRows rows(false);
        rows.Languages = {kBuilderSv, kBuilderEn};
        auto made = TDocumentBuilderRowFactory::CreateRowByType(QString::fromUtf16(TTextRow::kTypeId), &rows);
        QVERIFY(made);
        // Makes one node for each language of the builder, so the languages have to be set before
        // this call.
        made->InitNew();
        // The caption also becomes the name of the row's nodes, which is checked on the English
        // one below.
        made->SetCaption(QStringLiteral("Intro"));
        TDocumentBuilderCustomRow* row = made.get();
        rows.InsertRow(nullptr, std::move(made));
        const QString sv = row->GetNodeId(kBuilderSv);
        const QString en = row->GetNodeId(kBuilderEn);
        QVERIFY(rows.FindNode(sv));
        QCOMPARE(rows.FindNode(row->GetNodeId(kBuilderEn))->GetName(), QStringLiteral("Intro"));
        QCOMPARE(rows.FindNode(sv)->NodeType(), TTreeNodeData::ntText);

        row->AddAlternative(QStringLiteral("Short"));
        const QString alternativeSv = row->GetNodeIdFor(kBuilderSv, QStringLiteral("Short"));
        QVERIFY(rows.FindNode(alternativeSv));
        // An alternative gets nodes of its own and does not share those of the row, so that either
        // set can be deleted without harm to the other.
        QVERIFY(alternativeSv != sv);
        // The winner's nodes become the row's; the row's old nodes go.
        row->ChooseAlternative({QStringLiteral("Short")});
        QCOMPARE(row->GetAlternativeCount(), 0);
        QCOMPARE(row->GetNodeId(kBuilderSv), alternativeSv);
        QVERIFY(!rows.FindNode(sv));
        QVERIFY(!rows.FindNode(en));
        QVERIFY(rows.FindNode(row->GetNodeId(kBuilderEn)));

        // A page row makes a group named Margins, with header and footer as its two children, in
        // place of a text node.
        TNewPageRow page(&rows);
        page.InitNew();
        QCOMPARE(rows.FindNode(page.GetNodeId(kBuilderEn))->GetName(), QStringLiteral("Margins"));
        QCOMPARE(rows.FindNode(page.GetNodeId(kBuilderEn))->Count(), 2);
        QCOMPARE(vntest::RaisedText([&] { page.AddAlternative(QStringLiteral("X")); }),
                 QStringLiteral("TDocumentBuilderCustomRow.AddAlternativeRow: Not implemented for TNewPageRow."));
        // Rows can be assigned within one type, since a text row and a page row keep different
        // nodes.
        QCOMPARE(vntest::RaisedText([&] { row->Assign(&page, false); }),
                 QStringLiteral("Can not assign from row TNewPageRow to row TTextRow"));
    }

    void aNewPageTakesTheHeaderAndFooterOfItsSource()
    {
        TDocumentBuilderRows source(false);
        source.Languages = {kBuilderSv};
        TNewPageRow sourcePage(&source);
        sourcePage.InitNew();
        TDocumentBuilderRows own(false);
        own.Languages = {kBuilderSv};
        TNewPageRow ownPage(&own);
        // With a source page given, the new language is a copy of that page's nodes and keeps
        // their ids, unlike a paste. The shared ids let a later update match the two.
        ownPage.AddLanguage(kBuilderSv, std::nullopt, &sourcePage);
        TTreeNodeData* sourceHeader = source.FindNode(sourcePage.GetNodeId(kBuilderSv))->Child(0);
        TTreeNodeData* ownHeader = own.FindNode(ownPage.GetNodeId(kBuilderSv))->Child(0);
        QCOMPARE(ownHeader->Id(), sourceHeader->Id());
        // The source's header gains a node before its text and the own header one of its own.
        const QString added = source.NewTextNode(sourceHeader);
        // Moves the new node to the first place, so that the update has an order to carry over and
        // not just one more child.
        sourceHeader->MoveNodeTo(source.FindNode(added), 0, sourceHeader);
        own.NewTextNode(ownHeader);
        ownPage.UpdateFrom(&sourcePage, false);
        // Fetched again, because the update may have replaced the header and the old pointer could
        // then refer to a deleted node.
        ownHeader = own.FindNode(ownPage.GetNodeId(kBuilderSv))->Child(0);
        // Equal counts mean that the own extra node is gone; the loop then compares ids place by
        // place, which covers the order as well.
        QCOMPARE(ownHeader->Count(), sourceHeader->Count());
        for (int i = 0; i < sourceHeader->Count(); ++i)
            QCOMPARE(ownHeader->Child(i)->Id(), sourceHeader->Child(i)->Id());
    }

    void aDroppedRowGoesBeforeOrAfterTheNodeRowItWasDroppedOn()
    {
        TDocumentBuilderRows rows(false);
        QList<TDocumentBuilderCustomRow*> made;
        for (const char* caption : {"a", "b", "c"}) {
            auto row = std::make_unique<TTextRow>(&rows);
            row->Caption = QLatin1String(caption);
            made << row.get();
            rows.InsertRow(nullptr, std::move(row));
        }
        const auto order = [&] {
            QStringList captions;
            for (int i = 0; i < rows.RootRow()->GetChildCount(); ++i)
                captions << rows.RootRow()->GetChildRow(i)->Caption;
            return captions.join(u',');
        };
        // Row c lies below a and is dragged upwards, so it goes before the row it was dropped on:
        // c,a,b.
        made[2]->DropOn(made[0]);
        QCOMPARE(order(), QStringLiteral("c,a,b"));
        // Now c is the first row and is dragged down onto b, so it goes after it: a,b,c. If it
        // went before, a row could not be dropped into the last place.
        made[2]->DropOn(made[1]);
        QCOMPARE(order(), QStringLiteral("a,b,c"));
    }

    void deletingARowDeletesItsNodesButReplacingTheTreeDoesNot()
    {
        QTemporaryDir dir;
        TDocumentBuilderRows rows(false);
        rows.LoadDgd(BuilderDocument(dir, {{1, QStringLiteral("one")}, {2, QStringLiteral("alt")}, {3, QStringLiteral("child")},
                                           {4, QStringLiteral("kept")}}));
        // Row P has node 1, its alternative X node 2 and its child C node 3. Row K, added below,
        // has node 4 and is the one that must survive.
        const QString definition = TextRowXml(
            QStringLiteral("P"), QStringLiteral("1053=%1").arg(BuilderNodeId(1)), QStringLiteral("selected"),
            QStringLiteral("<alternative-dgd-list><item><kind>X</kind><dgd-id>1053=%1</dgd-id><version>0.0</version></item>"
                           "</alternative-dgd-list>")
                .arg(BuilderNodeId(2)),
            TextRowXml(QStringLiteral("C"), QStringLiteral("1053=%1").arg(BuilderNodeId(3)), QStringLiteral("selected")));
        const QByteArray bytes = BuilderDefinition({kBuilderSv}, {}, definition + TextRowXml(QStringLiteral("K"), QStringLiteral("1053=%1").arg(BuilderNodeId(4)), QStringLiteral("selected")));
        rows.ReadTree(bytes, true);
        // The second read throws away the rows of the first. Their nodes must stay, since the new
        // rows refer to the same ids.
        rows.ReadTree(bytes, true);
        for (int n = 1; n <= 4; ++n)
            QVERIFY2(rows.FindNode(BuilderNodeId(n)), qPrintable(BuilderNodeId(n)));
        // Deleting by hand is different: the nodes of the row, of its alternatives and of its
        // children go with it, as no row would refer to them any more.
        rows.RootRow()->GetChildRow(0)->DeleteRow();
        QVERIFY(!rows.FindNode(BuilderNodeId(1)));
        QVERIFY(!rows.FindNode(BuilderNodeId(2)));
        QVERIFY(!rows.FindNode(BuilderNodeId(3)));
        QVERIFY(rows.FindNode(BuilderNodeId(4)));
    }
};

VN_TEST_CLASS(TstDocumentBuilder);
#include "tst_DocumentBuilder.moc"
