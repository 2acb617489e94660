/*
 * Builds note trees in memory, writes them as model XML and reads them back, to pin down what
 * survives the trip and which damaged documents are refused. EveryKindSet makes one company's
 * notes; BuildEveryKindTree attaches two such sets to a tree, adds a join and connects the sums.
 * ModelXmlBytes turns a tree into bytes and ReadModelXml turns bytes into a new tree, with EditXml
 * in between when a test needs a changed document. Whole trees are compared through the bytes
 * written from them. The order of the groups in the note is relied on by the builders and the
 * checks alike.
 */
#include "NoteTestSupport.h"
#include "common/TestSupport.h"

#include <QTest>
#include <functional>

using namespace notestest;

namespace {

const QString kXmlParentId = QStringLiteral("556677-8899");
const QString kXmlSubsidiaryId = QStringLiteral("112233-4455");

// A company note holding a group of every kind: a fixed text, a header group, a fixed-row table
// with an extra row, a table with a key column, a free text.
std::unique_ptr<TNoteManager> EveryKindSet(const QString& companyId, const QString& text)
{
    // The groups get the positions 0 to 4 in the order they are added: fixed text, header group,
    // fixed table, keyed table, free text. BuildEveryKindTree and roundTrip fetch them by these
    // numbers, so a new group belongs at the end.
    auto set = CompanySet(companyId, QStringLiteral("Bolag ") + companyId);
    std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Alla grupper"), QStringLiteral("ALL"));
    note->RowCaptions() = QStringList{QStringLiteral("Tillgångar\\Byggnader"), QStringLiteral("Mark")};
    note->AddChild(TStaticTextGroup::Create(QStringLiteral("Fast text & <tecken>")));
    TColumn everything = MakeColumn(nftAmount);
    // Sets the lowest kColumnOptionCount bits, one for each option; with three options it would be
    // 8 - 1 = 7. roundTrip expects the matching attributes in one unbroken string, so a new option
    // changes that text too.
    everything.Options = (quint32(1) << kColumnOptionCount) - 1;
    // XML reading turns a raw CR LF into a lone LF, so this header shows whether the writer keeps
    // both characters apart from ordinary line ends.
    everything.Header = QStringLiteral("Två\r\nrader");
    everything.Width = 80;
    everything.ReportHeader = QStringLiteral("Belopp");
    std::unique_ptr<TListHeaderGroup> header =
        TListHeaderGroup::Create({MakeColumn(nftText), everything}, ListOptions({loUseHeader, loEmptyLineAfterHeader}));
    header->SetHasCaption(true);
    header->SetCaption(QStringLiteral("Rubrik"));
    note->AddChild(std::move(header));
    // Created with two rows; AddExtraRow below appends a third at index 2. Row 1 is left as
    // created, so a row without content takes part in the round trip as well.
    std::unique_ptr<TListGroup> fixed = TListGroup::Create(
        {MakeColumn(nftText, {coClone, coHasSum}), MakeColumn(nftAmount, {coHasSum, coUB}), MakeColumn(nftCheck)},
        ListOptions({loFixedRowCount, loClearTotalSum}), 2);
    SetRow(*fixed, 0, {QStringLiteral("Ingående"), 10.5, true});
    fixed->AddExtraRow();
    SetRow(*fixed, 2, {QStringLiteral("Extra"), -3.25, false});
    note->AddChild(std::move(fixed));
    // Both companies get the same two keys and amounts, so the sum note's total is 2 * (1200000 +
    // 50000) = 2500000, which roundTrip checks after reading.
    std::unique_ptr<TListGroup> keyed = TListGroup::Create(
        {MakeColumn(nftText, {coSumEqual}), MakeColumn(nftAmount, {coHasSum, coHasSubTotalSum, coNoteSum})}, 0, 1);
    SetRow(*keyed, 0, {QStringLiteral("Byggnader"), 1200000.0});
    SetRow(*keyed, 1, {QStringLiteral("Datorer"), 50000.0});
    note->AddChild(std::move(keyed));
    std::unique_ptr<TTextGroup> free = TTextGroup::Create();
    free->SetText(text);
    free->SetStartWithEmptyLine(true);
    note->AddChild(std::move(free));
    set->AddChild(std::move(note));
    return set;
}

// The group's tree of two companies' notes, connected, with a join and row GUIDs.
void BuildEveryKindTree(NotesTree& tree)
{
    // The company ids set here are the ones FindMember later uses to pick a company's note out of
    // the sum note.
    tree.Root->SetCompanyId(kXmlParentId);
    tree.Root->SetFinancialYear(QStringLiteral("2025"));
    tree.Root->SetNewVersion(true);
    // The set is a temporary that is destroyed at the end of the statement, so nothing may hold on
    // to the set object itself after the call.
    tree.Root->AttachCompanyNotes(*EveryKindSet(kXmlParentId, QStringLiteral("Moderns text")));
    tree.Root->AttachCompanyNotes(*EveryKindSet(kXmlSubsidiaryId, QStringLiteral("Dotterns text")));
    tree.Root->SetCompanyOrder({kXmlParentId, kXmlSubsidiaryId}, tree.Manager);
    // The two companies' notes have different ids but the same caption, type and groups, and they
    // end up in one sum note. Hence front() is enough here and in the tests.
    TSumNote* sum = tree.Root->SumNotes().front();
    sum->RowGuids() = QStringList{QStringLiteral("{11111111-2222-3333-4444-555555555555}")};
    // The join is added while the sums are disconnected, and ConnectSums afterwards builds them
    // with the join in place. Group 3 is the keyed table, whose first column holds the two joined
    // names.
    sum->DisconnectSums(tree.Manager);
    static_cast<TSumListGroup*>(sum->Group(3))->JoinRows().push_back({QStringLiteral("Datorer"), QStringLiteral("Byggnader")});
    sum->ConnectSums(tree.Manager);
}

// The first element below the node (breadth first) that the test accepts.
vn::XmlNode FindXmlElement(const vn::XmlNode& from, const std::function<bool(const vn::XmlNode&)>& test)
{
    // The list is both queue and result of the walk: children are appended behind the nodes still
    // to be tested, so shallow elements come before deep ones. The start node is tested first. An
    // index is used because push_back may move the elements and invalidate iterators. Without a
    // match the result is an empty node.
    std::vector<vn::XmlNode> pending{from};
    for (size_t i = 0; i < pending.size(); ++i) {
        if (test(pending[i]))
            return pending[i];
        for (const vn::XmlNode& child : pending[i].ChildElements())
            pending.push_back(child);
    }
    return {};
}

// Edits a written document: "[Class/]element" removes the first element of that name (below
// the "md" of the first node of that class), "[Class/]element@attribute=value" and
// "Class/@attribute=value" set an attribute.
QByteArray EditXml(const QByteArray& bytes, const QString& edit)
{
    // Traced for "TTextGroup/@StartWithEmptyLine=0": the part before the slash picks the node, the
    // element name is empty, so the target is that node itself, and its attribute
    // StartWithEmptyLine becomes 0. For "width@x=1" there is no slash, so the search for "width"
    // starts at the document element.
    vn::XmlDocument document;
    document.Load(bytes);
    vn::XmlNode from = document.DocumentElement();
    QString rest = edit;
    if (edit.contains(u'/')) {
        const QString className = edit.section(u'/', 0, 0);
        rest = edit.section(u'/', 1);
        // A model node is an "md" element that names its class in the child element "cs", so the
        // class is matched on that text and not on the element name.
        from = FindXmlElement(from, [&](const vn::XmlNode& node) {
            return node.Name() == u"md" && node.ChildElement(QStringLiteral("cs")).Text() == className;
        });
    }
    const QString name = rest.section(u'@', 0, 0);
    // The search takes the shallowest match, and the earliest one at equal depth. Where two groups
    // hold an element of the same name, the class prefix is needed to reach the later group.
    vn::XmlNode target =
        name.isEmpty() ? from : FindXmlElement(from, [&](const vn::XmlNode& node) { return node.Name() == name; });
    if (rest.contains(u'@'))
        target.SetAttribute(rest.section(u'@', 1).section(u'=', 0, 0), rest.section(u'=', 1));
    else
        target.Parent().RemoveChild(target);
    return document.Save(vn::XmlEncoding::Windows1252);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Each test builds its own tree, so they can run alone
// or in any order. As the class with Q_OBJECT stands in a source file, its moc output is included
// at the end.
class TstNoteXml : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the note classes are registered before any
    // document is read.
    void initTestCase() { RegisterNoteClasses(); }

    // Saved, loaded and saved again, the tree writes the same bytes; what was read is the tree.
    void roundTrip()
    {
        NotesTree tree;
        BuildEveryKindTree(tree);
        const QByteArray first = ModelXmlBytes(tree.Root, QStringLiteral("1"), 0);
        // A new adjustment note carries its own id as original id, so it reads back as it was.
        const QByteArray second = ModelXmlBytes(ReadModelXml(first).Root.get(), QStringLiteral("1"), 0);
        QCOMPARE(second, first);
        // The content object owns the tree it read, and the plain pointers taken from it below
        // stay valid only as long as that tree has an owner.
        TModelXmlContent again = ReadModelXml(second);
        auto* loaded = dynamic_cast<TNoteManager*>(again.Root.get());
        QVERIFY(loaded);
        QCOMPARE(ModelXmlBytes(loaded, QStringLiteral("1"), 0), second);
        // The last member is the adjustment note. Reading gives it an original id if it had none,
        // and the second round must not lose it.
        QVERIFY(!loaded->SumNotes().front()->Members().back()->OriginalId().isEmpty());

        QVERIFY(first.contains("<app-version>1</app-version>"));
        QVERIFY(first.contains("<new-version>1</new-version>"));
        QVERIFY(first.contains("<list-group-data use-header=\"1\" empty-line=\"1\"/>"));
        // The attribute fixed-row-count is the option flag and not a number of rows: the table was
        // created with two. The one call of AddExtraRow gives extra-rows="1".
        QVERIFY(first.contains("fixed-row-count=\"1\" clear-totalsum=\"1\" extra-rows=\"1\""));
        QVERIFY(first.contains("ub=\"1\" ib=\"1\" has-sum=\"1\" has-sub-total-sum=\"1\" has-total-sum=\"1\" disabled=\"1\" "
                               "left-justified=\"1\" right-justified=\"1\" clone=\"1\" no-empty-check=\"1\" sum-equal=\"1\" "
                               "percent=\"1\" note-sum=\"1\" currency=\"1\" twoDecimals=\"1\" inParenthesis=\"1\" "
                               "styleBold=\"1\" styleSmall=\"1\" styleSmallBold=\"1\""));
        QVERIFY(first.contains("<join-row><original-row>Datorer</original-row><joined-with-row>Byggnader</joined-with-row>"));
        QVERIFY(first.contains("StartWithEmptyLine=\"1\""));

        TSumNote* sum = loaded->SumNotes().front();
        QCOMPARE(loaded->FinancialYear(), QStringLiteral("2025"));
        QCOMPARE(sum->RowGuids().size(), 1);
        // Three members: the parent, the subsidiary and the adjustment note that belongs to the
        // sum note.
        QCOMPARE(sum->Members().size(), size_t(3));
        QCOMPARE(FindMember(*sum, kXmlParentId)->RowCaptions().at(0), QStringLiteral("Tillgångar\\Byggnader"));
        QCOMPARE(sum->Signature(), tree.Root->SumNotes().front()->Signature());
        QCOMPARE(sum->Group(0)->GetCaption(), QStringLiteral("Fast text & <tecken>"));
        QCOMPARE(static_cast<TListHeaderGroup*>(sum->Group(1))->Columns().at(1).Header, QStringLiteral("Två\r\nrader"));
        QCOMPARE(static_cast<TSumListGroup*>(sum->Group(3))->JoinRows().size(), size_t(1));
        auto* memberText = static_cast<TTextGroup*>(FindMember(*sum, kXmlSubsidiaryId)->Group(4));
        QVERIFY(memberText->StartWithEmptyLine());
        QCOMPARE(memberText->GetText(), QStringLiteral("Dotterns text"));
        // Column 1 of row 2 is the amount in the extra row, so this fails if extra rows are
        // written but not created again on reading.
        QCOMPARE(CellAmount(*MemberTable(FindMember(*sum, kXmlParentId), 2), 1, 2), -3.25);

        // Connected again, the loaded tree gives the same sums.
        TModelManager manager;
        // Ownership passes from the content object to the manager. The tree itself does not move
        // in memory, so loaded and sum still point into it, but now they depend on the manager's
        // lifetime.
        manager.SetRootModel(std::move(again.Root));
        loaded->ConnectAll(manager);
        // The adjustment note's empty text counts as a text.
        QCOMPARE(static_cast<TSumTextGroup*>(sum->Group(4))->GetText(), QStringLiteral("Moderns text\r\nDotterns text\r\n"));
        QCOMPARE(SumValue(*static_cast<TListGroup*>(sum->Group(3)), nskSum, 1), 2500000.0);
    }

    // A member without an original id takes its id as original id and gets a new id; a note
    // outside a sum note keeps its id.
    // The group's notes are read a sum note at a time: the tree is the one read from the whole
    // document, whatever else stands between the sum notes, and a fault in any part is raised.
    void readApartGivesTheSameTree_data()
    {
        // Each row replaces the first occurrence of "from" by "to" in a written document; "reads"
        // tells whether the result must be accepted. The text "</md><md><id>{" is a place where
        // one node ends and the next begins, so whatever is inserted there stands between two
        // nodes.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("reads");
        QTest::newRow("as written") << QByteArray() << QByteArray() << true;
        // The inserted comment, attribute value and CDATA section hold text that looks like tags
        // but opens and closes no element. Splitting the document by a plain search for "<md>" or
        // "</md>" would go wrong here.
        QTest::newRow("comments and other elements between the sum notes")
            << QByteArray("</md><md><id>{") << QByteArray("</md><!-- <md> --><x a=\"<md>\"/><![CDATA[</mdl>]]><md><id>{") << true;
        // The quoted entity value contains "]>", the same characters that end the document type,
        // so its end cannot be found by searching for them alone.
        QTest::newRow("a document type before the model")
            << QByteArray("?>\r\n") << QByteArray("?>\r\n<!DOCTYPE m [<!ENTITY e \"]>\">]>") << true;
        // CHILDREN is a marker and not a search text: the test then writes a company set without
        // notes instead of editing the tree's document.
        QTest::newRow("no sum notes") << QByteArray("CHILDREN") << QByteArray() << true;
        // 200 levels are accepted and 300 in the next row are refused. The bound lies between
        // them, counted together with the depth at the place of insertion, and it must hold for
        // both ways of reading.
        QTest::newRow("a sum note nested deep within the bound")
            << QByteArray("</md><md><id>{") << QByteArray(QByteArray("<x>").repeated(200) + QByteArray("</x>").repeated(200) + "</md><md><id>{")
            << true;
        QTest::newRow("a sum note nested deeper than the readers walk")
            << QByteArray("</md><md><id>{") << QByteArray(QByteArray("<x>").repeated(300) + QByteArray("</x>").repeated(300) + "</md><md><id>{")
            << false;
        // The "</md>" comes while the id element is still open, so the tags no longer match.
        QTest::newRow("a sum note cut short") << QByteArray("</md><md><id>{") << QByteArray("</md><md><id>{</md>") << false;
        QTest::newRow("an end tag of another name")
            << QByteArray("</md></xml-model-manager>") << QByteArray("</mdx></xml-model-manager>") << false;
    }
    void readApartGivesTheSameTree()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, reads);
        NotesTree tree;
        BuildEveryKindTree(tree);
        QByteArray bytes = ModelXmlBytes(tree.Root, QStringLiteral("1"), 0);
        if (from == "CHILDREN") {
            bytes = ModelXmlBytes(CompanySet(kXmlParentId, QStringLiteral("Mor")).get(), QStringLiteral("1"), 0);
        } else if (!from.isEmpty()) {
            const qsizetype at = bytes.indexOf(from);
            // Without this check a change in the written format would leave the document unedited
            // or cut at a wrong place, and the row would no longer test what its name says.
            QVERIFY(at >= 0);
            bytes.replace(at, from.size(), to);
        }
        // A fault must be raised by both ways of reading. The messages are not compared, so they
        // may differ.
        if (!reads) {
            QVERIFY(!vntest::RaisedText([&] { ReadModelXml(bytes); }).isEmpty());
            QVERIFY(!vntest::RaisedText([&] { ReadModelXml(bytes, TModelXmlRead::RootChildrenApart); }).isEmpty());
            return;
        }
        const TModelXmlContent whole = ReadModelXml(bytes);
        const TModelXmlContent apart = ReadModelXml(bytes, TModelXmlRead::RootChildrenApart);
        QVERIFY(whole.Root && apart.Root);
        // The number of children is compared before the bytes, so a lost or doubled sum note shows
        // up as a plain number instead of a long difference in bytes.
        QCOMPARE(apart.Root->GetChildCount(), whole.Root->GetChildCount());
        QCOMPARE(apart.AppVersion, whole.AppVersion);
        QCOMPARE(ModelXmlBytes(apart.Root.get(), QStringLiteral("1"), 0), ModelXmlBytes(whole.Root.get(), QStringLiteral("1"), 0));
        // Only the row "as written" has an empty "from"; there the document was not edited and
        // must also come back byte for byte.
        if (from.isEmpty())
            QCOMPARE(ModelXmlBytes(apart.Root.get(), QStringLiteral("1"), 0), bytes);
    }

    void originalIds()
    {
        NotesTree tree;
        BuildEveryKindTree(tree);
        // A note added this way starts without an original id, unlike the notes attached from
        // company sets, so the tree holds both cases for the reader.
        tree.Root->AddCompanyNote(tree.Manager, tree.Root->SumNotes().front(), false, QStringLiteral("Ny"),
                                  QStringLiteral("000000-0001"));
        std::unique_ptr<TNote> loose = TNote::Create(NewNoteId(), QStringLiteral("Lös"), QString());
        // The id is taken before the note is moved into the tree, since loose is null afterwards.
        const QString looseId = loose->Name();
        tree.Root->AddChild(std::move(loose));
        TNote* handMade = FindMember(*tree.Root->SumNotes().front(), QStringLiteral("000000-0001"));
        QVERIFY(handMade->OriginalId().isEmpty());
        const QString oldId = handMade->Name();
        const QString importedOriginal = FindMember(*tree.Root->SumNotes().front(), kXmlParentId)->OriginalId();

        TModelXmlContent content = ReadModelXml(ModelXmlBytes(tree.Root, QStringLiteral("1"), 0));
        auto* loaded = static_cast<TNoteManager*>(content.Root.get());
        TNote* read = FindMember(*loaded->SumNotes().front(), QStringLiteral("000000-0001"));
        QCOMPARE(read->OriginalId(), oldId);
        // The new id must differ from the old one and still have the form of a GUID in braces: 32
        // digits, 4 hyphens and 2 braces make 38 characters.
        QVERIFY(read->Name() != oldId);
        QCOMPARE(read->Name().size(), 38);
        QCOMPARE(FindMember(*loaded->SumNotes().front(), kXmlParentId)->OriginalId(), importedOriginal);
        // The loose note was added last and the order of children is kept, so it is found as the
        // last child.
        QCOMPARE(loaded->GetChild(loaded->GetChildCount() - 1)->Name(), looseId);
    }

    // Damaged or older data: what stops the read and what reads leniently.
    void damagedData_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("error");
        // A missing element reads as an empty text, and it is the conversion of that text to a
        // number that raises.
        QTest::newRow("no fieldtype") << "fieldtype" << "'' is not a valid integer value";
        QTest::newRow("bad report width") << "report-width@x=1" << QString();
        QTest::newRow("no base-group-data") << "base-group-data" << "\"base-group-data\" is missing";
        // The header group also has a list-group-data element and stands first in the note, so the
        // class prefix is what steers this edit to the table. For the header group the same loss
        // is accepted, as lenientReading shows.
        QTest::newRow("table without list-group-data") << "TListGroup/list-group-data"
                                                       << "TListGroup.ReadXml: the element \"list-group-data\" is missing";
        QTest::newRow("table without column-list") << "TListGroup/column-list" << "\"column-list\" is missing";
        QTest::newRow("header group without column-list") << "TListHeaderGroup/column-list" << "\"column-list\" is missing";
        QTest::newRow("bad width reads as 0") << "width@x=1" << QString();
    }
    void damagedData()
    {
        QFETCH(QString, edit);
        QFETCH(QString, error);
        // One note with a header group and a table is enough for the edits above; the header group
        // comes first, so an edit without a class prefix reaches its elements before the table's.
        auto set = CompanySet(kXmlParentId, QString());
        std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Not"), QString());
        note->AddChild(TListHeaderGroup::Create({MakeColumn(nftText)}, 0));
        note->AddChild(TListGroup::Create({MakeColumn(nftAmount)}, 0, 1));
        set->AddChild(std::move(note));
        const QByteArray bytes = EditXml(ModelXmlBytes(set.get(), QStringLiteral("1"), 0), edit);
        const QString raised = vntest::RaisedText([&] { ReadModelXml(bytes); });
        // An empty expected error means that the read must raise nothing. Otherwise the message
        // only has to contain the text, so it may carry more detail around it.
        if (error.isEmpty())
            QCOMPARE(raised, QString());
        else
            QVERIFY2(raised.contains(error), qPrintable(raised));
    }

    // Lenient reading: any StartWithEmptyLine value is true; a missing caption element deletes the
    // caption node that the list might hold; a header group's missing list options mean none.
    void lenientReading()
    {
        auto set = CompanySet(kXmlParentId, QString());
        std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Not"), QString());
        note->AddChild(TTextGroup::Create());
        std::unique_ptr<TListHeaderGroup> header = TListHeaderGroup::Create({MakeColumn(nftText)}, ListOptions({loUseHeader}));
        // The caption and the option loUseHeader are set so that the edits have something to
        // remove; with defaults the checks at the end would pass without proving anything.
        header->SetHasCaption(true);
        note->AddChild(std::move(header));
        set->AddChild(std::move(note));
        QByteArray bytes = ModelXmlBytes(set.get(), QStringLiteral("1"), 0);
        // The value 0 is chosen because it looks like false: the check below still expects true.
        // Each edit parses and saves the whole document, so the edits can be chained.
        bytes = EditXml(bytes, QStringLiteral("TTextGroup/@StartWithEmptyLine=0"));
        bytes = EditXml(EditXml(bytes, QStringLiteral("caption")), QStringLiteral("TListHeaderGroup/list-group-data"));
        // Makes sure that removing the first caption element has left no other one behind.
        QVERIFY(!bytes.contains("<caption>"));
        TModelXmlContent content = ReadModelXml(bytes);
        auto* read = static_cast<TNote*>(content.Root->GetChild(0));
        QVERIFY(static_cast<TTextGroup*>(read->Group(0))->StartWithEmptyLine());
        auto* readHeader = static_cast<TListHeaderGroup*>(read->Group(1));
        QVERIFY(!readHeader->HasCaption());
        QCOMPARE(readHeader->Options(), TListOptions(0));
    }
};

VN_TEST_CLASS(TstNoteXml);
#include "tst_NoteXml.moc"
