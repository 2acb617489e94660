/*
 * Drives the table frame and its dialogs through their widgets with typed keys, mouse clicks and
 * drags on the ruler, then compares the table data, the node read back from its stream, or painted
 * pixels. Each test on the frame builds its own TableFrameDocument, so no table passes from one
 * slot to the next; what they share is the type registration done in initTestCase. A dialog blocks
 * the call that opens it, so the handler that fills it in is queued before that call. Column
 * widths are in millimetres.
 */
#include "DocgenDialogTesting.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ui/ExprEditClipboard.h"
#include "NodeFrameTesting.h"
#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"
#include "common/TestSupport.h"
#include "docgen/RichTextFormat.h"
#include "docgen/XmlStyle.h"
#include "docgen/ui/ExpressionDialogs.h"
#include "docgen/ui/SectionDialogs.h"
#include "docgen/ui/XmlTableDialogs.h"
#include "docgen/ui/XmlTableEditor.h"
#include "docgen/ui/XmlTableFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using dgdframes::FrameDocument;

namespace {

// A document with one table node and its frame as the structure view makes it.
struct TableFrameDocument
{
    // Members are destroyed in reverse order, so the frame goes first, while the document with the
    // node, stream and styles it was attached to still exists. Keep this order. The node pointer
    // is plain and nothing here deletes it.
    FrameDocument document;
    TTreeNodeXMLTableData* node;
    std::unique_ptr<TXMLTableFrame> frame;

    // A non-empty cellStyle names an extra style with a border. It is added before MakeFrame, so
    // the frame finds it from the start.
    explicit TableFrameDocument(bool templateMode = true, const QString& cellStyle = QString()) : document(templateMode)
    {
        if (!cellStyle.isEmpty())
            document.styles.AddStyle(cellStyle, std::make_unique<TXMLCellStyle>(QString(), TXMLCellStyle::MakeBorder(1, 2, 0.5, 0, 0, 0)));
        node = dynamic_cast<TTreeNodeXMLTableData*>(document.Root()->AddNewNode(1, QStringLiteral("Tabell")));
        frame = document.MakeFrame<TXMLTableFrame>(node);
        // Gives the frame a fixed size but does not show it. Tests that need layout, painting or
        // exposure call show() themselves.
        frame->resize(900, 400);
    }
    TXMLTable& Table() const { return frame->Table(); }
    // Looks the widget up by the body grid's data on each call, so a test need not keep a pointer
    // over a change of the table.
    TXMLGrid* BodyGrid() const { return frame->Editor()->GridWidget(Table().BodyGrid()); }
    // The cell's text as the node holds it after a save.
    void StoredCellText(int row, int column, QTextDocument& text)
    {
        // A second, transient content reads the node through the stream, so the answer depends on
        // what SaveNode wrote and not on what the frame still holds in memory. Call SaveNode
        // first, or the text is the one from before the edit.
        TXMLTableContent stored;
        stored.Attach(node, {}, 0, TXMLTableContent::amTransient, document.stream.get(), nullptr, &document.styles);
        stored.Table().LoadCellText(stored.Table().BodyGrid().Cell(row, column), text);
    }
};

// Finds a format tool by its caption, as the user sees it. The result is null when no action has
// that caption, and callers trigger it unchecked, so a renamed tool stops the test there.
QAction* TableFrameFormatAction(TXMLTableFrame& frame, const QString& caption)
{
    for (QAction* action : frame.findChild<QToolBar*>(QStringLiteral("WPToolBar"))->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

// The character format of the first character of the text.
QTextCharFormat TableFrameFirstFormat(const QTextDocument& text)
{
    // QTextCursor takes a non-const document, hence the cast; the cursor only reads. charFormat()
    // gives the format of the character before the cursor, so position 1 means the first
    // character. The text must not be empty.
    QTextCursor cursor(const_cast<QTextDocument*>(&text));
    cursor.setPosition(1);
    return cursor.charFormat();
}

// What the marker cell of the row shows where the marker lies, without grid lines.
QImage TableFrameMarkerShown(TXMLGrid* grid, int row)
{
    // Model column 0 holds the marker. The picture is converted and cut because QImage comparison
    // also takes format and size into account, so both sides must agree in these before their
    // pixels can match.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    return grid->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_ARGB32).copy(0, 0, cell.width(), cell.height());
}

QList<double> TableFrameWidths(const TXMLGridData& grid)
{
    // Copies the widths out in column order, so a test can compare a whole table at once, as in
    // {40, 60}.
    QList<double> widths;
    for (const auto& column : grid.Columns)
        widths << column->Width;
    return widths;
}

// Presses at the ruler x, moves to the point and lets go.
void TableFrameDrag(TXMLRuler* ruler, int fromX, QPoint to)
{
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(fromX, 4));
    // The move is built by hand so that it says the left button is held while no button changes,
    // which is what makes it a drag. sendEvent delivers it straight to the ruler, so the point may
    // lie outside the widget.
    QMouseEvent move(QEvent::MouseMove, to, ruler->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &move);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

// The class has Q_OBJECT inside a .cpp file, so the .moc include at the end of the file is needed
// for its slots to be found and linked.
class TstXmlTableFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The model view types are registered only if the factory does not know the storage unit
        // entry yet, so a registration made earlier in the same program is not repeated.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        // Expressions go through the clipboard as report components.
        RegisterReportData();
    }
    // Undoes the report data registration alone; the model view types stay registered.
    void cleanupTestCase() { UnregisterReportData(); }

    void frameLooksLikeATableEditor()
    {
        TableFrameDocument table;
        table.frame->resize(1000, 300);
        // AppendColumn(w) splits the last column into w and the rest. A table of 120 mm thus goes
        // from one column to 60 + 60 and then to 60 + 30 + 30, and the total stays 120.
        table.frame->SetTableWidth(120);
        table.frame->AppendColumn(60);
        table.frame->AppendColumn(30);
        table.frame->AddRow();
        table.frame->AddRow();
        const QString style = table.document.styles.DefaultStyleName();
        const char* texts[3][3] = {{"Note 4", "2025", "2024"}, {"Revenue", "1 250 000", "1 100 000"}, {"Costs", "-980 000", "-870 500"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                table.frame->SetCellTextWithStyleName(r, c, style, QLatin1String(texts[r][c]));
        }
        // The condition is written straight into the data, past the frame. Saving and attaching
        // again below makes the frame show it from the stored node.
        table.Table().BodyGrid().Rows[2].Condition = QStringLiteral("1 = 1");
        table.frame->UseTableHeaderAction()->trigger();
        table.frame->SaveNode();
        table.frame->Attach(table.node, {}, 0, TXMLTableContent::amInteractive, table.document.stream.get(),
                            table.document.Root()->FieldFormatManager(), &table.document.styles);
        table.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.frame.get()));
        // One grid is the header that was just switched on, the other is the body.
        QCOMPARE(table.frame->Editor()->findChildren<TXMLGrid*>().size(), 2);
        // The header has a grid of its own and takes no row from the body, so body row 1 is still
        // the "Revenue" row after the round trip.
        QCOMPARE(table.BodyGrid()->CellLabel(1, 1)->toPlainText(), QStringLiteral("1 250 000"));
        const QImage picture = table.frame->grab().toImage();
        QVERIFY(!picture.isNull());
        // Set VANTREL_TEST_GRABS to a folder to look at the frame.
        if (const QByteArray folder = qgetenv("VANTREL_TEST_GRABS"); !folder.isEmpty())
            picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("table-frame.png")));
    }

    void cellsShowTheirFormattedText()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->show();
        TXMLGrid* grid = table.BodyGrid();
        // The height of an untouched row, taken before any edit, is the measure for the growth
        // checked below.
        const int oneLine = grid->rowHeight(0);
        grid->StartEdit(0, 0);
        TDGDRichText* editor = table.frame->Editor()->ActiveEditor();
        editor->insertPlainText(QStringLiteral("Revenue"));
        editor->selectAll();
        TableFrameFormatAction(*table.frame, QStringLiteral("B"))->trigger();
        // Starting on the next cell ends the edit of the first one. Only then does its label show
        // the typed text with the bold format.
        grid->StartEdit(0, 1);
        const QTextDocument* label = grid->CellLabel(0, 0);
        QCOMPARE(label->toPlainText(), QStringLiteral("Revenue"));
        QCOMPARE(TableFrameFirstFormat(*label).fontWeight(), int(QFont::Bold));
        // The row grows with the open editor, and stays as tall as the label once it is closed.
        editor = table.frame->Editor()->ActiveEditor();
        editor->insertPlainText(QStringLiteral("a"));
        editor->textCursor().insertBlock();
        editor->insertPlainText(QStringLiteral("b"));
        // The new height may arrive with a later pass of the event loop, so the check is repeated
        // until it holds.
        QTRY_VERIFY(grid->rowHeight(0) > oneLine);
        grid->EndEdit();
        QVERIFY(grid->rowHeight(0) > oneLine);
        // Row heights are whole pixels while the label's height is a fraction. Rounding up keeps
        // the last line of pixels from being cut off.
        QCOMPARE(grid->rowHeight(0), int(std::ceil(grid->CellLabel(0, 1)->size().height())));
    }

    void keysMoveBetweenCellsAndBreakLines()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->AddTableRowAction()->trigger();
        table.frame->show();
        TXMLGrid* grid = table.BodyGrid();
        // Packs the active cell into a point with the row as x and the column as y, so that one
        // comparison checks both. QPoint(0, 1) is the first row, second column.
        const auto at = [&table] { return QPoint(table.Table().ActiveRow(), table.Table().ActiveColumn()); };
        // Asks for the active editor at each key, since the key before may have moved the edit to
        // another cell.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(table.frame->Editor()->ActiveEditor(), key, modifiers);
        };
        // The table has two rows and two columns here, so (1, 1) is the last cell.
        grid->StartEdit(0, 0);
        press(Qt::Key_Tab);
        QTRY_COMPARE(at(), QPoint(0, 1));
        // Past the last column to the first of the next row.
        press(Qt::Key_Return);
        QTRY_COMPARE(at(), QPoint(1, 0));
        // Going back from the first column wraps to the last column of the row above: (1, 0)
        // becomes (0, 1).
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(at(), QPoint(0, 1));
        press(Qt::Key_Down);
        QTRY_COMPARE(at(), QPoint(1, 1));
        // The last cell keeps the edit.
        press(Qt::Key_Tab);
        // Here nothing should change, and a retrying comparison would pass at once, before a late
        // move could show. The wait gives such a move time to happen first.
        QTest::qWait(20);
        QCOMPARE(at(), QPoint(1, 1));
        TDGDRichText* editor = table.frame->Editor()->ActiveEditor();
        editor->insertPlainText(QStringLiteral("a"));
        press(Qt::Key_Return, Qt::ControlModifier);
        editor->insertPlainText(QStringLiteral("b"));
        press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        editor->insertPlainText(QStringLiteral("c"));
        // Ctrl+Return starts a new block, while Ctrl+Shift+Return puts a line separator inside the
        // current one. The text is therefore "a" in one block and "b", separator, "c" in the next:
        // two blocks, not three.
        QCOMPARE(editor->document()->blockCount(), 2);
        QCOMPARE(editor->document()->lastBlock().text(), QStringLiteral("b") + QChar(QChar::LineSeparator) + QStringLiteral("c"));
        // Up within the text stays in the cell; from its first line it goes to the cell above.
        press(Qt::Key_Up);
        QTest::qWait(20);
        QCOMPARE(at(), QPoint(1, 1));
        QTextCursor start = editor->textCursor();
        start.setPosition(0);
        editor->setTextCursor(start);
        press(Qt::Key_Up);
        QTRY_COMPARE(at(), QPoint(0, 1));
        // The cell keeps both breaks.
        QTextDocument stored;
        // Reads the cell back into an empty document, which shows that the two kinds of break stay
        // distinct in the table data and not just in the editor.
        table.Table().LoadCellText(table.Table().BodyGrid().Cell(1, 1), stored);
        QCOMPARE(stored.blockCount(), 2);
        QCOMPARE(stored.lastBlock().text(), QStringLiteral("b") + QChar(QChar::LineSeparator) + QStringLiteral("c"));
    }

    void rowMarkersShowWhetherARowHasASection()
    {
        // Declared before the table, so it is destroyed after it and is there for as long as the
        // frame and its dialogs are.
        dgdui::DialogWorld world;
        TableFrameDocument table;
        table.frame->AddTableRowAction()->trigger();
        table.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.frame.get()));
        TXMLGrid* grid = table.BodyGrid();
        // Must be queued before the click below: the click opens the form and does not return
        // until the form is closed.
        dgdui::WhenModalSoon<TSectionSettingForm>([](TSectionSettingForm& form) {
            form.ConditionEdit()->setText(QStringLiteral("1 = 2"));
            dgdui::ClickOk(form);
        });
        // The mouse goes to the viewport, because item views take their mouse input there and
        // visualRect() is in viewport coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->model()->index(0, 0)).center());
        QCOMPARE(table.Table().BodyGrid().Rows[0].Condition, QStringLiteral("1 = 2"));
        QVERIFY(table.frame->GetModified());
        const QImage with = TableFrameMarkerShown(grid, 0);
        const QImage without = TableFrameMarkerShown(grid, 1);
        // The marker is cut to the size of the cell. Where the cell is larger than the marker,
        // copy() fills the rest with transparent pixels, so an uncovered part of the cell must be
        // transparent as well.
        QCOMPARE(with, XmlTableRowMarker(true).copy(0, 0, with.width(), with.height()));
        QCOMPARE(without, XmlTableRowMarker(false).copy(0, 0, without.width(), without.height()));
        // Without this, two equal markers would pass both comparisons above and tell the user
        // nothing about the row.
        QVERIFY(with != without);
    }

    void rulerDrawsATabOnEveryColumnEdge()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.frame.get()));
        TXMLRuler* ruler = table.frame->Editor()->Ruler();
        const QImage shot = ruler->grab().toImage();
        // The tab stands on the bottom of the ruler with one pixel row left below it, so this is
        // the y of its topmost row.
        const int tabTop = ruler->height() - 1 - XmlTableRulerTab().height();
        const auto black = [&shot](int x, int y) { return shot.pixelColor(x, y) == QColor(Qt::black); };
        // With 100 mm split at 40, the edges are the left side, the one inner edge and the right
        // side.
        for (double mm : {0.0, 40.0, 100.0}) {
            const int x = ruler->PixelOf(mm);
            // At its top the tab reaches four pixels to each side of the edge. The position is
            // part of the message, so a failure tells which edge has no tab.
            QVERIFY2(black(x - 4, tabTop) && black(x + 4, tabTop), qPrintable(QString::number(mm)));
            // The lower corners are transparent.
            QVERIFY(!black(x - 4, tabTop + 7));
        }
        // 20 mm lies inside the first column, so no tab may be there. It also leaves the ticks at
        // 20 and 25 mm free to be checked without a tab over them.
        QVERIFY(!black(ruler->PixelOf(20) - 4, tabTop));
        // Whole centimetres reach higher than half ones; every tick has its highlight beside it.
        const int cm = ruler->PixelOf(20);
        const int half = ruler->PixelOf(25);
        QVERIFY(black(cm, 12) && !black(cm + 1, 12));
        QVERIFY(!black(half, 12) && black(half, 16));
        QCOMPARE(shot.pixelColor(half + 1, 16), QColor(Qt::white));
    }

    void fontListsWorkOnTheCellBeingEdited()
    {
        TableFrameDocument table;
        table.frame->show();
        TXMLGrid* grid = table.BodyGrid();
        const TRichTextFontBoxes& boxes = table.frame->FontBoxes();
        grid->StartEdit(0, 0);
        TDGDRichText* editor = table.frame->Editor()->ActiveEditor();
        editor->insertPlainText(QStringLiteral("Revenue"));
        editor->selectAll();
        QVERIFY(boxes.Size->isEnabled());
        // The font has to be installed where the test runs. Checking the list first makes a
        // missing font fail here and not as a wrong family further down.
        QVERIFY(boxes.Name->findText(QStringLiteral("Liberation Serif")) >= 0);
        // Qt emits textActivated only for a choice by the user, so the test emits it itself. That
        // does not change what the box displays, so the texts compared at the end must have come
        // from the cell.
        emit boxes.Size->textActivated(QStringLiteral("14"));
        emit boxes.Name->textActivated(QStringLiteral("Liberation Serif"));
        // The cell is still being edited at this point, so saving also has to take in the text of
        // the open editor.
        table.frame->SaveNode();
        QTextDocument stored;
        table.StoredCellText(0, 0, stored);
        QCOMPARE(TableFrameFirstFormat(stored).font().pointSize(), 14);
        QCOMPARE(TableFrameFirstFormat(stored).font().family(), QStringLiteral("Liberation Serif"));
        // Editing the cell again shows its font in the lists.
        grid->StartEdit(0, 0);
        QTextCursor cursor = table.frame->Editor()->ActiveEditor()->textCursor();
        // Position 2 is inside "Revenue", where the format at the cursor is that of the typed
        // text.
        cursor.setPosition(2);
        table.frame->Editor()->ActiveEditor()->setTextCursor(cursor);
        QCOMPARE(boxes.Size->currentText(), QStringLiteral("14"));
        QCOMPARE(boxes.Name->currentText(), QStringLiteral("Liberation Serif"));
    }

    void formatToolsTakeASecondRowWhenNarrow()
    {
        TableFrameDocument table;
        table.frame->resize(2400, 300);
        table.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.frame.get()));
        // The parent of the format panel tells which tool row holds it. The panel may move only
        // after the resize has been worked through, so these checks retry.
        QTRY_COMPARE(table.frame->FormatPanel()->parentWidget(), table.frame->FirstToolRow());
        table.frame->resize(500, 300);
        QTRY_COMPARE(table.frame->FormatPanel()->parentWidget(), table.frame->SecondToolRow());
        // Qt hides a widget when it gets a new parent, so the panel has to be shown again after
        // each move between the rows.
        QTRY_VERIFY(table.frame->FormatPanel()->isVisible());
        const QRect first = table.frame->FirstToolRow()->geometry();
        const QRect second = table.frame->SecondToolRow()->geometry();
        // The rows must lie below each other without overlap, the second high enough for the
        // panel, and the editor below both.
        QVERIFY(second.top() >= first.bottom());
        QVERIFY(second.height() >= table.frame->FormatPanel()->sizeHint().height());
        QVERIFY(table.frame->Editor()->geometry().top() >= second.bottom());
        table.frame->resize(2400, 300);
        QTRY_COMPARE(table.frame->FormatPanel()->parentWidget(), table.frame->FirstToolRow());
        // The emptied second row is not removed but shrinks to a strip two pixels high.
        QTRY_COMPARE(table.frame->SecondToolRow()->height(), 2);
    }

    void cellStyleListFollowsTheCell()
    {
        TableFrameDocument table(true, QStringLiteral("Boxed"));
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->show();
        QComboBox* box = table.frame->CellStyleComboBox();
        QVERIFY(box->findText(QStringLiteral("Boxed")) >= 0);
        // The entry for a style that belongs to one cell comes last, after the named styles.
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("<own>"));
        TXMLGrid* grid = table.BodyGrid();
        grid->StartEdit(0, 0);
        QCOMPARE(box->currentText(), QStringLiteral("NormalCell"));
        emit box->textActivated(QStringLiteral("Boxed"));
        // The reference stays in use to the end of the test, across the dialog and the style
        // changes, so none of these steps may replace the cell object.
        TXMLCell& cell = table.Table().BodyGrid().Cell(0, 0);
        QCOMPARE(cell.StyleName, QStringLiteral("Boxed"));
        QVERIFY(table.frame->GetModified());
        // Changing a border for this cell alone gives it a style of its own, and the named style
        // is no longer the one to show in the list.
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("BorderTop"))->setText(QStringLiteral("2"));
            dgdui::ClickOk(dialog);
        });
        table.frame->ShowCellDialog();
        QVERIFY(cell.OwnStyle);
        QCOMPARE(cell.OwnStyle->GetTopBorder().LineWidth, 2.0);
        QCOMPARE(box->currentText(), QStringLiteral("<own>"));
        // "<own>" itself changes nothing; a named style frees the own one.
        emit box->textActivated(QStringLiteral("<own>"));
        QVERIFY(cell.OwnStyle);
        emit box->textActivated(QStringLiteral("NormalCell"));
        QVERIFY(!cell.OwnStyle);
        QCOMPARE(cell.StyleName, QStringLiteral("NormalCell"));
        // Goes to the neighbour, whose style was never touched, and back, so the list is filled
        // from the cell twice more.
        grid->StartEdit(0, 1);
        QCOMPARE(box->currentText(), QStringLiteral("NormalCell"));
        grid->StartEdit(0, 0);
        QCOMPARE(box->currentText(), QStringLiteral("NormalCell"));
    }

    void deletingTheOnlyRowLeavesOne()
    {
        TableFrameDocument table;
        QCOMPARE(table.Table().BodyGrid().RowCount(), 1);
        // The name is just a mark to recognise the old row by. After the delete the cell has the
        // default style name again, so the remaining row is a fresh one and not the old one left
        // in place.
        table.Table().BodyGrid().Cell(0, 0).StyleName = QStringLiteral("Other");
        table.frame->DeleteRowAction()->trigger();
        QCOMPARE(table.Table().BodyGrid().RowCount(), 1);
        QCOMPARE(table.Table().BodyGrid().Cell(0, 0).StyleName, QStringLiteral("NormalCell"));
        QVERIFY(table.frame->GetModified());
    }

    // Qt Test calls this first and then runs the test once for each row. An empty choice stands
    // for leaving the dialog without OK, which must keep both columns as they were.
    void innerTabDraggedOffTheRulerKeepsTheChosenColumn_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QList<double>>("widths");
        QTest::newRow("right") << "Keep right column" << QList<double>({100});
        QTest::newRow("cancel") << QString() << QList<double>({40, 60});
    }
    void innerTabDraggedOffTheRulerKeepsTheChosenColumn()
    {
        QFETCH(QString, choice);
        QFETCH(QList<double>, widths);
        dgdui::DialogWorld world;
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        // Marks the right column, so that the test can tell which of the two survived. The widths
        // alone cannot, as the one left has the full 100 mm either way.
        table.Table().BodyGrid().Columns[1]->Kind = QStringLiteral("Closing");
        TXMLRuler* ruler = table.frame->Editor()->Ruler();
        const int tab = ruler->PixelOf(40);
        dgdui::WhenModalSoon<QDialog>([choice](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("TableKeepColumnDialog"));
            // An empty choice presses nothing in the dialog, so OK is not given.
            if (choice.isEmpty())
                return;
            for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
                if (button->text() == choice)
                    button->setChecked(true);
            }
            dgdui::ClickOk(dialog);
        });
        // Let go 30 pixels below the ruler with x unchanged, so the tab is pulled off and not
        // moved along. The kept column takes over the width of the other: 40 + 60 = 100.
        TableFrameDrag(ruler, tab, QPoint(tab, ruler->height() + 30));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), widths);
        if (widths.size() == 1)
            QCOMPARE(table.Table().BodyGrid().Columns[0]->Kind, QStringLiteral("Closing"));
    }

    void rulerClickSplitsInsideAColumnOnly()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        TXMLRuler* ruler = table.frame->Editor()->Ruler();
        // A click exactly on an edge must not split, since one of the parts would have no width.
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->PixelOf(40), 4));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 60}));
        // The same edge once more, without the mouse: the table itself has to refuse it, whatever
        // the ruler does with a click on a tab.
        table.Table().SplitColumnAt(table.Table().BodyGrid(), 40);
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 60}));
        // 70 lies inside the column from 40 to 100, which becomes 30 + 30. The comparison is
        // exact, so the clicked pixel has to lead back to 70 mm.
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->PixelOf(70), 4));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 30, 30}));
    }

    void widthLeavingLessThanHalfAMillimetreChangesNothing()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->AppendColumn(30);
        // Scaled from 100 to 1 mm the columns would get 0.4, 0.3 and 0.3, all under half a
        // millimetre. The new width is refused as a whole, so the total stays 100 too.
        table.frame->SetTableWidth(1);
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 30, 30}));
        QCOMPARE(table.Table().TableWidth(), 100.0);
        // At 2 mm the shares are 0.8, 0.6 and 0.6. In steps of half a millimetre that makes 1, 0.5
        // and 0.5, which still add up to 2.
        table.frame->SetTableWidth(2);
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({1, 0.5, 0.5}));
    }

    void nodeSettingsButtonFollowsTheStream_data()
    {
        QTest::addColumn<bool>("templateMode");
        QTest::newRow("template") << true;
        QTest::newRow("document") << false;
    }
    void nodeSettingsButtonFollowsTheStream()
    {
        QFETCH(bool, templateMode);
        TableFrameDocument table(templateMode);
        // The visibility of an action is its own property, so the frame need not be shown for this
        // check.
        QCOMPARE(table.frame->ShowNodeSettingAction()->isVisible(), templateMode);
    }

    void frameSaveKeepsTheEditedCell()
    {
        TableFrameDocument table;
        table.frame->show();
        TXMLGrid* grid = table.frame->Editor()->GridWidget(table.Table().BodyGrid());
        auto* formatBar = table.frame->findChild<QToolBar*>(QStringLiteral("WPToolBar"));
        // Without an open cell there is no text to format or to put a field into, so both tools
        // are off until StartEdit.
        QVERIFY(!formatBar->isEnabled());
        QVERIFY(!table.frame->CanInsertField());
        grid->StartEdit(0, 0);
        QVERIFY(formatBar->isEnabled());
        QVERIFY(table.frame->CanInsertField());
        table.frame->Editor()->ActiveEditor()->insertPlainText(QStringLiteral("Revenue"));
        QVERIFY(table.frame->GetModified());
        // Saves while the editor is still open. The typed text must reach the node without the
        // user leaving the cell, and the modified flag must go off again.
        table.frame->SaveNode();
        QVERIFY(!table.frame->GetModified());
        TXMLTableContent again;
        again.Attach(table.node, {}, 0, TXMLTableContent::amTransient, table.document.stream.get(), nullptr,
                     &table.document.styles);
        QCOMPARE(again.Table().CellPlainText(again.Table().BodyGrid().Cell(0, 0)), QStringLiteral("Revenue"));
    }

    void guideWithHeaderAppliedTwiceKeepsTheBody()
    {
        TableFrameDocument table;
        TDGDTableSettingsMvModelManager model(table.document.styles.DefaultStyleName(),
                                              table.document.styles.DefaultCellStyleName());
        model.CreateDefaultModel();
        model.SetColumnCount(3);
        // The header counts as one of the five rows: it becomes row 0, and rows 1 to 4 are left
        // for the text.
        model.SetRowCount(5);
        model.SetUseHeader(true);
        for (int i = 0; i < 3; ++i)
            model.SetColumnHeader(i, QStringLiteral("H%1").arg(i));
        model.SetColumnType(2, QStringLiteral("Prognosis"));
        table.frame->ApplyGuideModel(model);
        TXMLTable& t = table.Table();
        for (int r = 1; r < 5; ++r)
            t.SetCellTextWithStyleName(r, 1, -1, table.document.styles.DefaultStyleName(), QStringLiteral("v%1").arg(r));
        // The second pass finds the header already in place. It must neither add another row,
        // which would give six, nor move or clear the values typed in rows 1 to 4.
        table.frame->ApplyGuideModel(model);
        QCOMPARE(t.BodyGrid().RowCount(), 5);
        QCOMPARE(t.CellPlainText(t.BodyGrid().Cell(0, 2)), QStringLiteral("H2"));
        for (int r = 1; r < 5; ++r)
            QCOMPARE(t.CellPlainText(t.BodyGrid().Cell(r, 1)), QStringLiteral("v%1").arg(r));
        QCOMPARE(t.BodyGrid().Columns[2]->Kind, QStringLiteral("Prognosis"));
        // For this kind the stored name and the text shown are the same in both directions.
        QCOMPARE(TableColumnKindText(QStringLiteral("Prognosis")), QStringLiteral("Prognosis"));
        QCOMPARE(TableColumnKindFromText(QStringLiteral("Prognosis")), QStringLiteral("Prognosis"));
        // The way back: a new model is filled from the table, so a guide opened on an existing
        // table starts with its headers and column types.
        TDGDTableSettingsMvModelManager filled(table.document.styles.DefaultStyleName(),
                                               table.document.styles.DefaultCellStyleName());
        filled.CreateDefaultModel();
        t.FillGuideModel(filled);
        QCOMPARE(filled.GetColumnHeader(1), QStringLiteral("H1"));
        QCOMPARE(filled.GetColumnType(2), QStringLiteral("Prognosis"));
    }

    void guideHeaderSwitchesExcludeEachOther()
    {
        TableFrameDocument table;
        TDGDTableSettingsMvModelManager model(table.document.styles.DefaultStyleName(),
                                              table.document.styles.DefaultCellStyleName());
        model.CreateDefaultModel();
        model.SetUseHeader(true);
        // A failed QVERIFY inside the handler returns from the handler only. This flag carries the
        // result out, and stays false if the handler stopped early or never ran.
        bool checked = false;
        dgdui::WhenModalSoon<QDialog>([&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Table guide"));
            QCheckBox* header = nullptr;
            QCheckBox* advanced = nullptr;
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
                if (box->text() == QLatin1String("Use header"))
                    header = box;
                else if (box->text() == QLatin1String("Use advanced header"))
                    advanced = box;
            }
            QVERIFY(header && advanced);
            QVERIFY(header->isChecked());
            // A real click, so that the dialog's own handling gets to clear the other box.
            QTest::mouseClick(advanced, Qt::LeftButton);
            checked = advanced->isChecked() && !header->isChecked();
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ColumnCaption"))->text(), QStringLiteral("Column 1"));
            dgdui::ClickOk(dialog);
        });
        QVERIFY(ExecuteTableGuide(model, &table.document.styles));
        QVERIFY(checked);
        QVERIFY(model.GetUseAdvancedHeader());
        QVERIFY(!model.GetUseHeader());
    }

    void guideCancelRestoresTheModel()
    {
        TableFrameDocument table;
        TDGDTableSettingsMvModelManager model(table.document.styles.DefaultStyleName(),
                                              table.document.styles.DefaultCellStyleName());
        model.CreateDefaultModel();
        dgdui::WhenModalSoon<QDialog>([&](QDialog& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Add"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            // The default model has one column. The caption shows that Add made a second one and
            // went to it, so there is a change for the cancel to take back.
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ColumnCaption"))->text(), QStringLiteral("Column 2"));
            dialog.reject();
        });
        QVERIFY(!ExecuteTableGuide(model, &table.document.styles));
        QCOMPARE(model.GetColumnCount(), 1);
    }

    void changeColumnsWidthTakesAtLeastOneMillimetre()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("ColumnsGrid"));
            QVERIFY(grid);
            // This dialog names its columns from 1, while the column settings dialog counts them
            // from 0.
            QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Column1"));
            // Typed with a decimal comma. 0.5 is below the limit and becomes 1, while 20 is taken
            // as it is; the table is then 1 + 20 = 21 mm wide and does not stretch back to 100.
            grid->item(0, 1)->setText(QStringLiteral("0,5"));
            grid->item(1, 1)->setText(QStringLiteral("20"));
            dgdui::ClickOk(dialog);
        });
        QVERIFY(table.frame->ModifyColumns(false));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({1, 20}));
        QCOMPARE(table.Table().TableWidth(), 21.0);
    }

    void columnSettingsNumberColumnsFromZero()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ColumnList"));
            QCOMPARE(list->item(0)->text(), QStringLiteral("Column:0"));
            // The fields below belong to the selected column, so the selection has to come before
            // the edits. Column 0 is checked at the end to have stayed empty.
            list->setCurrentRow(1);
            dialog.findChild<QLineEdit*>(QStringLiteral("ConditionEdit"))->setText(QStringLiteral("1=1"));
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                box->setChecked(true);
            dgdui::ClickOk(dialog);
        });
        table.frame->EditColumnSettings();
        QCOMPARE(table.Table().BodyGrid().Columns[1]->Condition, QStringLiteral("1=1"));
        QCOMPARE(table.Table().BodyGrid().Columns[1]->AdjustWidth, aws_AddTo);
        QCOMPARE(table.Table().BodyGrid().Columns[0]->Condition, QString());
    }

    void columnSettingsEditExpressionConditions()
    {
        dgdui::DialogWorld world;
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        // The description as it is stored in a condition. The dialog shows it in another form,
        // which is why the expected texts inside the handler build on what the edit shows and
        // those after it on this string.
        const QString result = dgdui::NaDescription(QStringLiteral("Result"));
        table.Table().BodyGrid().Columns[0]->Condition = result + QStringLiteral(" > 0");
        table.Table().BodyGrid().Columns[1]->Condition = QStringLiteral("{DC,F1,2,5,1,0} > 0");
        bool copied = false;
        dgdui::WhenModalSoon<QDialog>([&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ConditionEdit"));
            const QString shown = edit->text();
            QVERIFY(!shown.contains(QLatin1String("{CA")));
            // A condition holding an expression cannot be typed into; it changes through the
            // expression form or by pasting.
            QTest::keyClicks(edit, QStringLiteral("x"));
            QCOMPARE(edit->text(), shown);
            // Emptied first, so that the format found afterwards can only come from this copy.
            QApplication::clipboard()->clear();
            QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->mimeData()->hasFormat(kExprClipboardFormat);
            // The expression form opens on top of the settings dialog, so its handler is queued
            // inside the running one, right before the click that opens the form.
            vntest::WhenModal<TExpressionForm>([](TExpressionForm& expression) {
                expression.ExpressionEdit()->setText(expression.ExpressionEdit()->text() + QStringLiteral(" or 1"));
                dgdui::ClickOk(expression);
            });
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ConditionButton")), Qt::LeftButton);
            QCOMPARE(edit->text(), shown + QStringLiteral(" or 1"));
            // A DC address is no expression: its condition is typed as text.
            dialog.findChild<QListWidget*>(QStringLiteral("ColumnList"))->setCurrentRow(1);
            QCOMPARE(edit->text(), QStringLiteral("{DC,F1,2,5,1,0} > 0"));
            // keyClicks types at the cursor, so it has to stand at the end for the text to be
            // appended.
            edit->setCursorPosition(edit->text().size());
            QTest::keyClicks(edit, QStringLiteral(" or 1"));
            QCOMPARE(edit->text(), QStringLiteral("{DC,F1,2,5,1,0} > 0 or 1"));
            // Pasting the copied expression makes the condition that expression.
            edit->selectAll();
            // The copy was made before " or 1" was added to the first column. The second column
            // therefore gets the condition without it, and the two columns end up different.
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), shown);
            dgdui::ClickOk(dialog);
        });
        table.frame->EditColumnSettings();
        QVERIFY(copied);
        QCOMPARE(table.Table().BodyGrid().Columns[0]->Condition, result + QStringLiteral(" > 0 or 1"));
        QCOMPARE(table.Table().BodyGrid().Columns[1]->Condition, result + QStringLiteral(" > 0"));
        QVERIFY(table.frame->GetModified());
    }

    void emptyBorderEditKeepsTheBorder()
    {
        // Each side starts with line kind 1 and a width of 0.5, the values the untouched left
        // border must still have at the end.
        TXMLCellStyle style(QStringLiteral("c"), TXMLCellStyle::MakeBorder(1, 2, 0.5, 0, 0, 0));
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Cell style"));
            // An empty field means no change, while "0" is a value: it sets the top width to 0 and
            // also turns its line kind to 0.
            dialog.findChild<QLineEdit*>(QStringLiteral("BorderLeft"))->clear();
            dialog.findChild<QLineEdit*>(QStringLiteral("BorderTop"))->setText(QStringLiteral("0"));
            dgdui::ClickOk(dialog);
        });
        QVERIFY(ExecuteCellStyleDialog(style, nullptr));
        QCOMPARE(style.GetLeftBorder().LineWidth, 0.5);
        QCOMPARE(int(style.GetLeftBorder().LineKind), 1);
        QCOMPARE(style.GetTopBorder().LineWidth, 0.0);
        QCOMPARE(int(style.GetTopBorder().LineKind), 0);
    }
};

VN_TEST_CLASS(TstXmlTableFrame);
#include "tst_XmlTableFrame.moc"
