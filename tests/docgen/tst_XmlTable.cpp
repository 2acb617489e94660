/*
 * Tests tables of a document node in a full round: a TXMLTableContent is attached to the node,
 * changed and saved, the XML under the node is inspected, and a second content is attached to see
 * what is read back. Changes made in a content reach the node's XML with SaveNode, so a test saves
 * before it looks there. Other tests work on the stored table through the node itself: the year
 * change, the upgrade from older versions, row actions, address remapping and compiling into
 * bookmarks. Damaged or refused tables must leave the stored XML as it was.
 */
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "docgen/BookmarkActions.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdStream.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/FieldObjects.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextSections.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeData.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/XmlTableContent.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

// A new document with one table node.
struct TableDocument
{
    // The order of the members matters: the stream is given the style manager's address and a path
    // in the directory, and as a later member it is destroyed before both.
    QTemporaryDir dir;
    TTkXMLStyleManager styles{true};
    std::unique_ptr<TDGDStream> stream;
    TTreeNodeXMLTableData* node = nullptr;

    TableDocument()
    {
        stream = std::make_unique<TDGDStream>(QString(), &styles, false, false, dir.filePath(QStringLiteral("a.dgd")));
        // The node belongs to the stream's tree, so this pointer is good only as long as the
        // stream. The cast gives null if the new node is not a table node.
        node = dynamic_cast<TTreeNodeXMLTableData*>(stream->Root()->AddNewNode(1, QStringLiteral("Tabell")));
    }
    void Attach(TXMLTableContent& table, int mode = TXMLTableContent::amTransient)
    {
        // Several contents can be attached to the same node one after the other, each reading what
        // was last saved; that is how the tests check a round trip.
        table.Attach(node, {}, 0, mode, stream.get(), node->GetFieldFormatManager(), &styles);
    }
    vn::XmlNode Table() const
    {
        return node->Content().ChildElement(QStringLiteral("tkab:table-frame")).ChildElement(QStringLiteral("table:table"));
    }
};

// Body columns of the given widths in a table as wide as their sum.
void TableBodyColumns(TXMLTableContent& table, const QList<int>& widths)
{
    int sum = 0;
    for (int w : widths)
        sum += w;
    // The width is set before the columns come in. A new body grid already has a column, yet the
    // tables read back hold just the widths given here, so the columns appended through the
    // content replace the starting one rather than join it.
    table.SetTableWidth(sum);
    for (int w : widths)
        table.AppendColumn(w);
}

QStringList TableChildNames(const vn::XmlNode& element)
{
    QStringList names;
    // Direct children only, in document order: a column inside a sec shows up as sec and not as a
    // column.
    for (const vn::XmlNode& child : element.ChildElements())
        names << child.Name();
    return names;
}

QList<double> TableBodyWidths(TXMLTable& table)
{
    QList<double> widths;
    for (const auto& column : table.BodyGrid().Columns)
        widths << column->Width;
    return widths;
}

QString TableSumRefs(const vn::XmlNode& row)
{
    QStringList refs;
    // Covered cells have another element name and cells inside a sec lie a level deeper, so
    // neither is counted.
    for (const vn::XmlNode& cell : row.ChildElements(QStringLiteral("table:table-cell")))
        refs << cell.ChildElement(QStringLiteral("sum-add")).AttributeValue(QStringLiteral("sum-ref"));
    return refs.join(u',');
}

// A stored table of one node, with the automatic column style "___c" 40 mm wide.
QString DamagedTableDocument(const QString& table)
{
    // The id, name, version and column style are filled in, so that the table put in place of %1
    // is the part that reading has to refuse.
    return QStringLiteral("<tkab:node tkab:id=\"{00000000-0000-0000-0000-000000000001}\" tkab:name=\"Noter\" "
                          "tkab:version=\"1.0\" tkab:node_kind=\"table\"><tkab:content><office:automatic-styles>"
                          "<style:style style:name=\"___c\" style:family=\"table-column\"><style:properties "
                          "style:column-width=\"4cm\"/></style:style></office:automatic-styles><tkab:table-frame>%1"
                          "</tkab:table-frame></tkab:content></tkab:node>")
        .arg(table);
}

} // namespace

// Each test builds its own TableDocument, so nothing saved by one is seen by another.
// RegisterDocgen and SetMessageDialogs reach beyond a test, and the tests that call them undo it
// before their checks, since a failing check returns at once.
class TstXmlTable : public QObject
{
    Q_OBJECT

private slots:
    void twoBodyColumnsWriteTwoColumnsAndSumReferences()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TableBodyColumns(table, {40, 60});
        table.AddRow();
        table.SetCellTextWithStyleName(0, 0, QStringLiteral("Normal tekst"), QStringLiteral("Sales"));
        table.SaveNode();
        const vn::XmlNode stored = document.Table();
        QCOMPARE(TableChildNames(stored),
                 QStringList({"table:table-column", "table:table-column", "table:table-row", "table:table-row"}));
        // Each body cell points to the sum of its column, and the reference is the column's index,
        // hence 0,1 in both rows.
        for (const vn::XmlNode& row : stored.ChildElements(QStringLiteral("table:table-row")))
            QCOMPARE(TableSumRefs(row), QStringLiteral("0,1"));
        TXMLTableContent again;
        document.Attach(again);
        QCOMPARE(TableBodyWidths(again.Table()), QList<double>({40, 60}));
        QCOMPARE(again.Table().TableWidth(), 100.0);
        QCOMPARE(again.Table().CellPlainText(again.Table().BodyGrid().Cell(0, 0)), QStringLiteral("Sales"));
    }

    void headerColumnOverTwoBodyColumnsSpansBoth()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TableBodyColumns(table, {40, 60});
        table.Table().ToggleHeader(true);
        table.SaveNode();
        const vn::XmlNode stored = document.Table();
        // Columns are written between the boundaries of all grids together. The single header
        // column ends at 100 like the second body column, so the boundaries are 40 and 100 and no
        // third column arises.
        QCOMPARE(stored.ChildElements(QStringLiteral("table:table-column")).size(), size_t(2));
        const vn::XmlNode headerRow =
            stored.ChildElement(QStringLiteral("table:table-header-rows")).ChildElement(QStringLiteral("table:table-row"));
        // A header cell over two columns is a cell spanning 2 and a covered cell in the second
        // place, which keeps the row as long as the column list.
        QCOMPARE(TableChildNames(headerRow), QStringList({"table:table-cell", "table:covered-table-cell"}));
        const vn::XmlNode headerCell = headerRow.ChildElement(QStringLiteral("table:table-cell"));
        QCOMPARE(headerCell.AttributeValue(QStringLiteral("table:number-columns-spanned")), QStringLiteral("2"));
        QVERIFY(!headerCell.ChildElement(QStringLiteral("sum-add")));
        TXMLTableContent again;
        document.Attach(again);
        QCOMPARE(again.Table().HeaderGridCount(), 1);
        QCOMPARE(again.Table().HeaderGrid(0).ColumnCount(), 1);
        QCOMPARE(TableBodyWidths(again.Table()), QList<double>({40, 60}));
    }

    void rowSectionWithOnlyAConditionWritesAnEmptyLoop()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        // A condition without a loop address still makes a sec around the row.
        table.Table().BodyGrid().Rows[0].Condition = QStringLiteral("1=1");
        table.SaveNode();
        const vn::XmlNode sec = document.Table().ChildElement(QStringLiteral("sec"));
        QVERIFY(sec);
        QCOMPARE(sec.AttributeValue(QStringLiteral("condition")), QStringLiteral("1=1"));
        // The loop attribute has to be there but empty, so its presence and its value are checked
        // separately.
        QVERIFY(sec.HasAttribute(QStringLiteral("loop-addr-ref")));
        QCOMPARE(sec.AttributeValue(QStringLiteral("loop-addr-ref")), QString());
        QVERIFY(!sec.HasAttribute(QStringLiteral("anything-in-fields")));
        QCOMPARE(TableChildNames(sec), QStringList({"table:table-row"}));
    }

    void columnConditionWrapsColumnAndCells()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TableBodyColumns(table, {40, 60});
        // The condition belongs to the first column alone, so the column element and that column's
        // cell in the row are each wrapped in a sec with the same condition, while the second
        // column stays outside.
        table.Table().BodyGrid().Columns[0]->Condition = QStringLiteral("1=1");
        table.SaveNode();
        const vn::XmlNode stored = document.Table();
        QCOMPARE(TableChildNames(stored), QStringList({"sec", "table:table-column", "table:table-row"}));
        QCOMPARE(TableChildNames(stored.ChildElement(QStringLiteral("sec"))), QStringList({"table:table-column"}));
        const vn::XmlNode row = stored.ChildElement(QStringLiteral("table:table-row"));
        QCOMPARE(TableChildNames(row), QStringList({"sec", "table:table-cell"}));
        QCOMPARE(row.ChildElement(QStringLiteral("sec")).AttributeValue(QStringLiteral("condition")), QStringLiteral("1=1"));
    }

    void columnConditionWithHeaderRefusesAndKeepsTheNode()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TableBodyColumns(table, {40, 60});
        // Saves once without header or condition, so that there is a stored table the refused save
        // could spoil.
        table.SaveNode();
        const QString before = document.node->Content().ToString();
        table.Table().ToggleHeader(true);
        table.Table().BodyGrid().Columns[1]->Condition = QStringLiteral("1=1");
        try {
            table.SaveNode();
            QFAIL("saved a column condition under a header");
        } catch (const EAbortSaveData& error) {
            QCOMPARE(error.Message(), QStringLiteral("Can not save column condition when header exists."));
        }
        // The refusal must leave no trace in the content; the node still holds the first save.
        QCOMPARE(document.node->Content().ToString(), before);
    }

    void sumFieldsStayInBodyCellsOnly_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("sum") << "sum-fld";
        QTest::newRow("total") << "tot-sum-fld";
    }
    void sumFieldsStayInBodyCellsOnly()
    {
        QFETCH(QString, element);
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TableBodyColumns(table, {40, 60});
        table.Table().ToggleHeader(true);
        const auto putSumField = [&](TXMLCell& cell) {
            cell.Data.RemoveChildren();
            vn::XmlNode p = cell.Data.AppendElement(QStringLiteral("text:p"));
            p.SetAttribute(QStringLiteral("text:style-name"), QStringLiteral("Normal tekst"));
            p.AppendElement(element).SetAttribute(QStringLiteral("sum-ref"), QStringLiteral("1"));
        };
        putSumField(table.Table().BodyGrid().Cell(0, 1));
        putSumField(table.Table().HeaderGrid(0).Cell(0, 0));
        table.SaveNode();
        const vn::XmlNode stored = document.Table();
        const QString body = stored.ChildElement(QStringLiteral("table:table-row")).ToString();
        // The opening bracket in the searched text keeps the two kinds apart, because the name
        // tot-sum-fld contains sum-fld.
        QVERIFY2(body.contains(QStringLiteral("<%1 sum-ref=\"1\"").arg(element)), qPrintable(body));
        const QString header = stored.ChildElement(QStringLiteral("table:table-header-rows")).ToString();
        QVERIFY2(!header.contains(element), qPrintable(header));
    }

    void boundariesMergeOnlyWhenEqualToTheLastBit_data()
    {
        QTest::addColumn<double>("headerWidth");
        QTest::addColumn<int>("columns");
        // The body's boundaries are 0.1 and 0.1 + 0.2, which as a double is a little more than
        // 0.3. A header width worked out by the same addition falls on the second boundary and
        // leaves two columns; a header width of 0.3 is a boundary of its own and makes three. No
        // tolerance is applied.
        QTest::newRow("same double") << 0.1 + 0.2 << 2;
        QTest::newRow("last bit apart") << 0.3 << 3;
    }
    void boundariesMergeOnlyWhenEqualToTheLastBit()
    {
        QFETCH(double, headerWidth);
        QFETCH(int, columns);
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TXMLTable& t = table.Table();
        t.ToggleHeader(true);
        t.HeaderGrid(0).Columns[0]->Width = headerWidth;
        t.BodyGrid().Columns[0]->Width = 0.1;
        t.AppendColumn(t.BodyGrid(), 0.2);
        table.SaveNode();
        QCOMPARE(int(document.Table().ChildElements(QStringLiteral("table:table-column")).size()), columns);
    }

    void yearConversionMarkFollowsColumnKinds_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("needs");
        QTest::newRow("editing and empty") << QStringList({"Editing", ""}) << "false";
        QTest::newRow("closing") << QStringList({"Editing", "Closing"}) << "true";
        // One column of kind Closing or Opening is enough to set the mark; they need not come as a
        // pair.
        QTest::newRow("opening alone") << QStringList({"Opening", ""}) << "true";
    }
    void yearConversionMarkFollowsColumnKinds()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, needs);
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        TableBodyColumns(table, {40, 60});
        for (int c = 0; c < 2; ++c)
            table.Table().BodyGrid().Columns[size_t(c)]->Kind = kinds[c];
        table.SaveNode();
        QCOMPARE(document.node->Element().ChildElement(QStringLiteral("guide-data")).AttributeValue(QStringLiteral("needYearConvert")),
                 needs);
    }

    void yearChangeCopiesClosingIntoOpening()
    {
        TableDocument document;
        {
            TXMLTableContent table;
            document.Attach(table);
            TableBodyColumns(table, {40, 60});
            table.Table().BodyGrid().Columns[0]->Kind = QStringLiteral("Closing");
            table.Table().BodyGrid().Columns[1]->Kind = QStringLiteral("Opening");
            table.SetCellTextWithStyleName(0, 0, QStringLiteral("Normal tekst"), QStringLiteral("1 234"));
            table.SaveNode();
        }
        // The hook carries out the year change on the stored table: the text of the Closing cell
        // in column 0 is copied into the Opening cell of the same row.
        document.node->UpdateHook();
        TXMLTableContent again;
        document.Attach(again);
        QCOMPARE(again.Table().CellPlainText(again.Table().BodyGrid().Cell(0, 1)), QStringLiteral("1 234"));
    }

    void damagedTableNamesTheNodeAndKeepsItsXml_data()
    {
        QTest::addColumn<QString>("table");
        // Columns have to come before rows, and a row may not have more cells than there are
        // columns; each of these two tables breaks one of the rules.
        QTest::newRow("row before any column")
            << "<table:table><table:table-row><table:table-cell/></table:table-row></table:table>";
        QTest::newRow("more cells than columns")
            << "<table:table><table:table-column table:style-name=\"___c\"/><table:table-row><table:table-cell/>"
               "<table:table-cell/></table:table-row></table:table>";
    }
    void damagedTableNamesTheNodeAndKeepsItsXml()
    {
        QFETCH(QString, table);
        TableDocument document;
        vn::XmlDocument source;
        // The fragment uses prefixes without declaring them, so a wrapper element r declares them
        // and its child alone is taken over.
        source.LoadString(QStringLiteral("<r xmlns:tkab=\"u\" xmlns:office=\"o\" xmlns:style=\"s\" xmlns:table=\"t\">%1</r>")
                              .arg(DamagedTableDocument(table)));
        vn::XmlNode element = document.stream->Root()->Element().AppendCopy(source.DocumentElement().FirstChild());
        // The XML was added directly under the root element, so the tree has to be rebuilt before
        // a node object for it exists.
        document.stream->Root()->RebuildChildren();
        TTreeNodeXMLTableData* node = nullptr;
        for (int i = 0; i < document.stream->Root()->Count(); ++i) {
            if (document.stream->Root()->Child(i)->GetName() == QLatin1String("Noter"))
                node = dynamic_cast<TTreeNodeXMLTableData*>(document.stream->Root()->Child(i));
        }
        QVERIFY(node);
        const QString before = element.ToString();
        TXMLTableContent content;
        try {
            content.Attach(node, {}, 0, TXMLTableContent::amTransient, document.stream.get(), nullptr, &document.styles);
            QFAIL("a damaged table was read");
        } catch (const EXmlTableDamaged& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("\"Noter\"")), qPrintable(error.Message()));
        }
        QCOMPARE(element.ToString(), before);
    }

    void tableActionsNeedTheSectionSign_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("actions");
        // Without the attribute all five action bits are set, 1 + 2 + 4 + 8 + 16 = 31.
        QTest::newRow("absent") << QString() << 31;
        QTest::newRow("npb and dl") << QStringLiteral("npb\u00A7dl\u00A7") << (1 | 8);
        // A name counts when the section sign follows it. Without the sign nothing is recognised,
        // and since the attribute exists the result is 0 and not 31.
        QTest::newRow("no sign") << QStringLiteral("npb") << 0;
    }
    void tableActionsNeedTheSectionSign()
    {
        QFETCH(QString, value);
        QFETCH(int, actions);
        TableDocument document;
        if (!value.isNull())
            document.node->Element().SetAttribute(QStringLiteral("table-actions"), value);
        QCOMPARE(int(document.node->GetTableActions()), actions);
    }

    void compiledTableBookmarkTakesTheNodesActions_data()
    {
        QTest::addColumn<QString>("addActions");
        QTest::addColumn<QString>("tableActions");
        QTest::addColumn<QStringList>("tags");
        // These five tags are what a node without a table-actions attribute produces. With
        // add-actions 0 in the last row MCBM is still added, while in the second row it is missing
        // because table-actions names just two actions.
        QTest::newRow("all") << "1" << QString() << QStringList({"IPB", "AEL", "AEL", "REL", "MCBM"});
        QTest::newRow("page break and remove") << "1" << QStringLiteral("npb\u00A7dl\u00A7") << QStringList({"IPB", "REL"});
        QTest::newRow("no actions") << "0" << QString() << QStringList({"MCBM"});
    }
    void compiledTableBookmarkTakesTheNodesActions()
    {
        QFETCH(QString, addActions);
        QFETCH(QString, tableActions);
        QFETCH(QStringList, tags);
        TableDocument document;
        {
            TXMLTableContent table;
            document.Attach(table);
            table.SaveNode();
        }
        // Set after the save, since saving a new table writes add-actions as 1.
        document.node->Element().SetAttribute(QStringLiteral("add-actions"), addActions);
        if (!tableActions.isEmpty())
            document.node->Element().SetAttribute(QStringLiteral("table-actions"), tableActions);
        RegisterDocgen();
        TBookmarkManager bookmarks(QStringLiteral("x"));
        document.stream->Compile(document.dir.filePath(QStringLiteral("a.sxw")), nullptr, 0, &bookmarks);
        UnregisterDocgen();
        QCOMPARE(bookmarks.Count(), 1);
        QStringList found;
        for (int i = 0; i < bookmarks.GetBookmark(0)->ActionCount(); ++i)
            found << bookmarks.GetBookmark(0)->GetAction(i)->GetName();
        QCOMPARE(found, tags);
    }

    void saveWritesFiveChildrenAddActionsAndGuideData()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table);
        table.SaveNode();
        // The order of these five is part of the stored form, and they are written even for a new,
        // empty table.
        QCOMPARE(TableChildNames(document.node->Content()),
                 QStringList({"bookmarks", "special-field-addresses", "special-field-formats", "office:automatic-styles",
                              "tkab:table-frame"}));
        QCOMPARE(document.node->Element().AttributeValue(QStringLiteral("add-actions")), QStringLiteral("1"));
        QVERIFY(document.node->Element().ChildElement(QStringLiteral("guide-data")));
    }

    void olderVersionsTakeTheStartPageBreak_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("5") << "5" << false;
        QTest::newRow("3") << "3" << true;
    }
    void olderVersionsTakeTheStartPageBreak()
    {
        QFETCH(QString, version);
        QFETCH(bool, rewritten);
        TableDocument document;
        document.node->Element().SetAttribute(QStringLiteral("table-start-pg"), QStringLiteral("1"));
        const QString before = document.node->Content().ToString();
        document.node->UpgradeFromVersion(version);
        QVERIFY(document.node->GetStartPageBreak());
        // Both versions keep the page break from the attribute; version 5 content is left as it
        // is, while version 3 content is written anew with the five children a save produces.
        QCOMPARE(document.node->Content().ToString() != before, rewritten);
        if (rewritten)
            QCOMPARE(TableChildNames(document.node->Content()).size(), 5);
    }

    void headerRowActionChangesTheFirstHeaderGrid_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("headerRows");
        // The header starts with two rows, one from ToggleHeader and one from AddRow, so adding a
        // line gives 3 and removing one gives 1.
        QTest::newRow("line after") << 1 << 3;
        QTest::newRow("remove") << 2 << 1;
    }
    void headerRowActionChangesTheFirstHeaderGrid()
    {
        QFETCH(int, action);
        QFETCH(int, headerRows);
        TableDocument document;
        {
            TXMLTableContent table;
            document.Attach(table);
            table.Table().ToggleHeader(true);
            // AddRow works on the current grid, so the header has to be made current or the body
            // would grow.
            table.Table().SetCurrentGrid(&table.Table().HeaderGrid(0));
            table.Table().AddRow();
            table.SaveNode();
        }
        // The H0 in the position leads the action to the first header grid; the body must keep its
        // one row.
        QVERIFY(document.node->ApplyRowAction(std::uint8_t(action), QStringLiteral("H0.0_x"), &document.styles));
        TXMLTableContent again;
        document.Attach(again);
        QCOMPARE(again.Table().HeaderGrid(0).RowCount(), headerRows);
        QCOMPARE(again.Table().BodyGrid().RowCount(), 1);
    }

    void failingRowActionShowsItsErrorAndReportsNoChange()
    {
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        RegisterDocgen();
        TableDocument document;
        vn::XmlNode frame = document.node->Content().ChildElement(QStringLiteral("tkab:table-frame"));
        // A row with no column before it is a table that cannot be read, so the action has to
        // fail.
        frame.AppendElement(QStringLiteral("table:table")).AppendElement(QStringLiteral("table:table-row"));
        const QString before = document.node->Element().ToString();
        TBookmark bookmark(QStringLiteral("x"), document.stream.get(), document.node->GetFullId());
        // Execute does not pass the error on: it shows it in a dialog and returns false for no
        // change.
        const bool changed = TAddEmptyLineBookmarkAction(false, &bookmark).Execute(&document.styles, QStringLiteral("0.0_x"));
        UnregisterDocgen();
        // Taken back before the checks, since dialogs is local and a failing check would leave its
        // address behind.
        SetMessageDialogs(nullptr);
        QVERIFY(!changed);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown.first().contains(QStringLiteral("\"Tabell\"")), qPrintable(dialogs.shown.first()));
        QCOMPARE(document.node->Element().ToString(), before);
    }

    void programmaticColumnsTakeTheirWidths()
    {
        TableDocument document;
        TXMLTableContent table;
        document.Attach(table, TXMLTableContent::amProgrammatic);
        TableBodyColumns(table, {40, 60, 30});
        table.AddRow();
        // After saving and reading again, an unknown cell style has become NormalCell, while the
        // text of the cell is kept.
        table.SetCellStyleName(1, 2, QStringLiteral("no such style"));
        table.SetCellTextWithStyleName(1, 2, QStringLiteral("no such style"), QStringLiteral("12"));
        table.SaveNode();
        TXMLTableContent again;
        document.Attach(again);
        QCOMPARE(TableBodyWidths(again.Table()), QList<double>({40, 60, 30}));
        QCOMPARE(again.Table().TableWidth(), 130.0);
        const TXMLCell& cell = again.Table().BodyGrid().Cell(1, 2);
        QCOMPARE(cell.StyleName, QStringLiteral("NormalCell"));
        QCOMPARE(again.Table().CellPlainText(cell), QStringLiteral("12"));
    }

    // Remapping also reads and stores the table again.
    void remappingReachesCellsConditionsAndLoops()
    {
        TableDocument document;
        {
            TXMLTableContent table;
            document.Attach(table);
            TableBodyColumns(table, {40, 60});
            TXMLGridData& body = table.Table().BodyGrid();
            // Each address has its own field number, 4 in the cell, 5 in the column condition, 6
            // in the row condition and 7 in the loop, so that the callback can tell later which
            // one it was given.
            body.Columns[1]->Condition = QStringLiteral("{DC,F1,2,5,1,0} > 0");
            body.Rows[0] = {false, QStringLiteral("{DC,F1,2,6,1,0} > 1"), QStringLiteral("{DC,F1,2,7,1,0}")};
            QTextDocument text;
            QTextCursor cursor(&text);
            TFieldObject field;
            field.SetField(QStringLiteral("f"), TXMLAddress::CreateFromDescription(QStringLiteral("{DC,F1,2,4,1,0}")), false,
                           QString());
            vn::richtext::InsertFieldObject(cursor, field);
            table.Table().StoreCellText(body.Cell(0, 0), text);
            table.SaveNode();
        }
        {
            // The addresses are stored in their order, not in the order they were named: reading
            // renames them, and every reference must follow.
            TXMLTableContent stored;
            document.Attach(stored);
            QCOMPARE(stored.Table().BodyGrid().Rows[0].Condition, QStringLiteral("{DC,F1,2,6,1,0} > 1"));
            QCOMPARE(stored.Table().BodyGrid().Rows[0].LoopAddress, QStringLiteral("{DC,F1,2,7,1,0}"));
        }
        TTkXmlAddressConverter converter;
        QMap<int, unsigned> flagsOfField;
        converter.OnMap = [&flagsOfField](unsigned flags, TXMLAddress& address, QString&) {
            flagsOfField[address.Field] = flags;
            // Every address started with instance 1, so a 3 in the fifth item marks each place the
            // remapping reached.
            address.Instance = 3;
        };
        document.node->RemapAddresses(converter, &document.styles);

        TXMLTableContent again;
        document.Attach(again);
        const TXMLGridData& body = again.Table().BodyGrid();
        QCOMPARE(body.Columns[1]->Condition, QStringLiteral("{DC,F1,2,5,3,0} > 0"));
        QCOMPARE(body.Rows[0].Condition, QStringLiteral("{DC,F1,2,6,3,0} > 1"));
        QCOMPARE(body.Rows[0].LoopAddress, QStringLiteral("{DC,F1,2,7,3,0}"));
        QTextDocument cellText;
        again.Table().LoadCellText(body.Cell(0, 0), cellText);
        QTextCursor cursor(&cellText);
        // charFormat describes the character before the cursor, so position 1 gives the format of
        // the field at the start of the text.
        cursor.setPosition(1);
        const std::unique_ptr<TAbstractFieldObject> object = vn::richtext::FieldObjectOf(cursor.charFormat());
        QVERIFY(object);
        QCOMPARE(static_cast<TFieldObject&>(*object).Address()->ToString(), QStringLiteral("{DC,F1,2,4,3,0}"));
        // The row loops over a DC address with a page (loop kind 1): its cells and its condition are
        // mapped inside that loop, the loop address and the column condition outside it.
        QCOMPARE(flagsOfField.value(4), 2u);
        QCOMPARE(flagsOfField.value(6), 2u);
        // value() also gives 0 for a field that was never mapped; that 7 and 5 were mapped shows
        // in the instance 3 checked above.
        QCOMPARE(flagsOfField.value(7), 0u);
        QCOMPARE(flagsOfField.value(5), 0u);
    }
};

VN_TEST_CLASS(TstXmlTable);
#include "tst_XmlTable.moc"
