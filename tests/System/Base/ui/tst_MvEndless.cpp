/*
 * Drives an endless grid bound to a small model and checks its row count, keyboard editing, mouse
 * handling, row measuring and painting. A test builds a GridForm, adds columns, binds their
 * editors and, where it needs focus or visible controls, calls Show() before it sends keys or
 * clicks. Results are then read back from the model, from the grid's state or from pixels of a
 * grabbed picture. Two ways of counting meet here: with one header row, grid row n shows model row
 * n - 1, while an address such as table/name[2] counts rows from 1.
 */
#include "common/RecordingDialogs.h"
#include "ImageInk.h"
#include "common/TestSupport.h"
#include "System/Base/modelview/MvTreeGrid.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "System/Base/ui/ImageList.h"
#include "System/Base/ui/MvComboBoxes.h"
#include "System/Base/ui/MvControls.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "platform/FormatSettings.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a view on base and an endless grid on base/table, whose columns are
//   name    text, template "(new)"
//   amount  decimal, template 0 (undefined)
// and which holds `rows` rows of template values. base/tree is a tree grid with one text column
// n and the nodes A (children A1, A2) and B, each node's cell holding its name.
struct GridForm
{
    // Members are destroyed in reverse order, so the window with its view, grid and controls goes
    // before the dialogs and the model they use.
    TModelManager manager;
    vntest::RecordingDialogs dialogs;
    QWidget window;
    TView* view;
    TMvEndless* grid;
    TGridMd* table = nullptr;
    TTreeGridMd* tree = nullptr;
    // Finds a node by its name; the pointers are borrowed from the tree, which holds the nodes.
    QHash<QString, TTreeGridNode*> nodes;

    // view and grid are declared after window, which must exist before it can be their parent.
    explicit GridForm(int rows = 1) : view(new TView(&window)), grid(new TMvEndless(&window))
    {
        // table and tree are plain pointers into this root; they stay usable after the move
        // because only the ownership changes hands.
        auto root = std::make_unique<TMd>(QStringLiteral("base"));
        table = root->AddNew<TGridMd>(QStringLiteral("table"));
        table->AddNew<TColMd>(QStringLiteral("name"), std::make_unique<TStrMd>(QStringLiteral("name"), "(new)"));
        table->AddNew<TColMd>(QStringLiteral("amount"), std::make_unique<TFloatMd>(QStringLiteral("amount")));
        for (int i = 0; i < rows; ++i)
            table->AddRow();
        tree = root->AddNew<TTreeGridMd>(QStringLiteral("tree"));
        tree->AddNew<TColMd>(QStringLiteral("n"), std::make_unique<TStrMd>(QStringLiteral("n")));
        manager.SetRootModel(std::move(root));
        // Parents go in before their children: nodes["A"] on a missing key would insert a null
        // pointer, and AddNode would then call AddChild on it.
        AddNode(tree->NodeManager().RootNode(), QStringLiteral("A"));
        AddNode(nodes[QStringLiteral("A")], QStringLiteral("A1"));
        AddNode(nodes[QStringLiteral("A")], QStringLiteral("A2"));
        AddNode(tree->NodeManager().RootNode(), QStringLiteral("B"));
        // The loop below finds each cell through its node's Index(), so numbering and row building
        // come first. The hash has no fixed order, which does no harm because each name goes to
        // its own node's row.
        tree->NumberNodes();
        tree->RebuildRows(false);
        for (auto it = nodes.cbegin(); it != nodes.cend(); ++it)
            static_cast<TStrMd*>(tree->GetCell(0, it.value()->Index()))->SetValue(it.key());
        // A layout created with the window as parent installs itself there, so window.layout() is
        // not null on the next line.
        new QVBoxLayout(&window);
        window.layout()->addWidget(grid);
        window.resize(400, 300);
        view->SetModelManager(&manager);
        view->SetBaseAddress(QStringLiteral("base"));
        grid->SetAddress(QStringLiteral("table"));
        SetMessageDialogs(&dialogs);
    }
    // Takes back the pointer to dialogs while that member still exists; this body runs before the
    // members are destroyed.
    ~GridForm() { SetMessageDialogs(nullptr); }

    void AddNode(TTreeGridNode* parent, const QString& name)
    {
        std::unique_ptr<TCustomRow> row = tree->NodeManager().CreateRow();
        // The pointer is noted before AddChild, which gets the unique_ptr by reference and may
        // leave it empty.
        nodes.insert(name, static_cast<TTreeGridNode*>(row.get()));
        parent->AddChild(row);
    }

    // Makes a control of type T, gives it its model address and hands it to a new grid column; the
    // column itself is given no address. The caller runs BindColumnEditors once its columns are
    // in.
    template <class T>
    T* AddColumn(const QString& caption, const QString& address, int width = 120)
    {
        auto* control = new T(&window);
        control->SetAddress(address);
        grid->Columns().Add(std::make_unique<TMvEndlessColumn>(caption, width, Qt::AlignLeft, control));
        return control;
    }

    // The name and amount columns with every option, bound.
    void Standard()
    {
        AddColumn<TStrMvEdit>(QStringLiteral("Name"), QStringLiteral("table/name"));
        AddColumn<TFloatMvEdit>(QStringLiteral("Amount"), QStringLiteral("table/amount"))->SetMaxDec(2);
        grid->SetEndlessOptions(eoAllowAddRow | eoAllowInsertRow | eoAllowDeleteRow);
        grid->BindColumnEditors(nullptr);
    }

    // Rows count from 0 here, unlike the grid's: the cell shown in grid row 2 is Name(1). The
    // casts are unchecked, so the row must exist and the columns must keep the order name, amount.
    TStrMd& Name(int row) { return *static_cast<TStrMd*>(table->GetCell(0, row)); }
    TFloatMd& Amount(int row) { return *static_cast<TFloatMd*>(table->GetCell(1, row)); }
    QStringList Names()
    {
        QStringList names;
        for (int row = 0; row < table->GetRowCount(); ++row)
            names << Name(row).GetValue();
        return names;
    }
    // Gives row n the name "rn".
    void NameRows()
    {
        // row + 1 makes the names match the grid's row numbers: grid row 2 shows r2. A table
        // without rows is left as it is.
        for (int row = 0; row < table->GetRowCount(); ++row)
            Name(row).SetValue(QStringLiteral("r%1").arg(row + 1));
    }

    // Returns false if the window does not become active or the grid does not get the focus. Tests
    // wrap the call in QVERIFY, because Key() sends to the focused widget and would otherwise miss
    // the grid.
    bool Show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        return grid->hasFocus();
    }
    // A negative x means the centre of the cell; otherwise x counts pixels from the cell's left
    // edge, at half its height. Row 0 is the header.
    QPoint CellPoint(int col, int row, int x = -1) const
    {
        const QRect cell = grid->CellRect(col, row);
        return x < 0 ? cell.center() : QPoint(cell.left() + x, cell.center().y());
    }
    void Click(int col, int row, int x = -1)
    {
        // Mouse events of a scroll area arrive at its viewport, so the cell's point is used in the
        // viewport's coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(col, row, x));
    }
    // grab() renders the widget even when the window was not shown, so a test can force painting
    // without Show().
    QImage Picture() const { return grid->viewport()->grab().toImage(); }
};


// With no widget given, QTest sends the key to whichever widget has the focus, so the same call
// reaches the grid or an open cell editor, as real typing would.
void Key(int key)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(key));
}

} // namespace

class TstMvEndless : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBaseUi(); }
    // Runs after each test function and each data row, so the next one starts from this locale.
    // editingByKeyboard depends on a decimal comma.
    void cleanup() { vn::FormatSettings::SetCurrentLcid(1044); }

    // The expected rows include the header: three model rows give 1 + 3 = 4, and a grid with
    // nothing to show still has 1 + 1 = 2.
    void rowsOfTheGridNode_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("modelRows");
        QTest::addColumn<int>("rows");
        QTest::newRow("missing node: one empty row") << "nothing" << 1 << 2;
        QTest::newRow("column node is no grid: one empty row") << "table/name" << 1 << 2;
        QTest::newRow("empty grid: one empty row") << "table" << 0 << 2;
        QTest::newRow("a row per model row") << "table" << 3 << 4;
    }
    void rowsOfTheGridNode()
    {
        QFETCH(QString, address);
        QFETCH(int, modelRows);
        QFETCH(int, rows);
        GridForm form(modelRows);
        // Only the grid's own address changes; the columns added by Standard() still point into
        // base/table.
        form.grid->SetAddress(address);
        form.Standard();
        QCOMPARE(form.grid->Rows(), rows);
        // The empty row shows empty cells and opens no row of the model.
        QVERIFY(!form.Picture().isNull());
        QCOMPARE(form.table->GetRowCount(), modelRows);
    }

    // Enter in the last cell of a last row still at its template values goes back to its first
    // cell; once a value is in, it appends a row.
    void enterAppendsOnlyAfterTheLastRowWasFilledIn()
    {
        GridForm form(2);
        form.Standard();
        QVERIFY(form.Show());
        // Column 1 is the last one and grid row 2 the last of the two model rows, still holding
        // "(new)" and an undefined amount.
        form.grid->FocusCell(1, 2);
        Key(Qt::Key_Return);
        QCOMPARE(form.table->GetRowCount(), 2);
        QCOMPARE(form.grid->Col(), 0);
        QCOMPARE(form.grid->Row(), 2);
        // One value is enough: the name is still "(new)", but the defined amount makes the row
        // count as filled in.
        form.Amount(1).SetValue(3);
        form.grid->FocusCell(1, 2);
        Key(Qt::Key_Return);
        QCOMPARE(form.table->GetRowCount(), 3);
        QCOMPARE(form.grid->Col(), 0);
        QCOMPARE(form.grid->Row(), 3);
    }

    // current and currentAfter are grid rows. Deleting row 2 of r1, r2, r3 moves r3 up into row 2,
    // so the current row number stays; deleting the last of two rows takes it down to 1.
    void deleteKey_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("refused by OnDeleteEndlessRow") << 2 << 1 << false << QStringList{"r1", "r2"} << 1;
        QTest::newRow("middle row") << 3 << 2 << true << QStringList{"r1", "r3"} << 2;
        QTest::newRow("last row: the row above becomes current") << 2 << 2 << true << QStringList{"r1"} << 1;
        QTest::newRow("only row: a fresh row takes its place") << 1 << 1 << true << QStringList{"(new)"} << 1;
        QTest::newRow("empty grid: its shown row becomes a real one") << 0 << 1 << true << QStringList{"(new)"} << 1;
    }
    void deleteKey()
    {
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(bool, allow);
        QFETCH(QStringList, names);
        QFETCH(int, currentAfter);
        GridForm form(rows);
        form.NameRows();
        // Gives the last row a value that a fresh row lacks, so the one-row case can tell a new
        // row from the old one kept. With no rows there is no cell at index -1 to fill.
        if (rows > 0)
            form.Amount(rows - 1).SetValue(7);
        form.Standard();
        QList<int> asked;
        // The handler is told the grid row, and returning false keeps the row. It is asked even
        // for the placeholder row of an empty grid, where the model has no row to delete.
        form.grid->OnDeleteEndlessRow = [&](TMvEndless&, int row) {
            asked << row;
            return allow;
        };
        QVERIFY(form.Show());
        form.grid->FocusCell(0, current);
        Key(Qt::Key_Delete);
        QCOMPARE(asked, QList<int>{current});
        QCOMPARE(form.Names(), names);
        QCOMPARE(form.grid->Row(), currentAfter);
        // The names are the model rows that are left; the header makes one more.
        QCOMPARE(form.grid->Rows(), names.size() + 1);
        if (rows <= 1)
            QVERIFY(!form.Amount(0).GetDefined());
    }

    // A control addressing an element ("[3]") still names its column: every cell is addressed
    // by its own row.
    void indexedControlAddressNamesTheColumn()
    {
        GridForm form(3);
        form.NameRows();
        auto* edit = form.AddColumn<TStrMvEdit>(QStringLiteral("Name"), QStringLiteral("table/name[3]"));
        form.grid->BindColumnEditors(nullptr);
        // The [3] is dropped from the column's address and each row puts in its own number, so row
        // 2 becomes table/name[2].
        QCOMPARE(form.grid->ColumnAddress(0), QStringLiteral("table/name"));
        QCOMPARE(form.grid->CellAddress(0, 2), QStringLiteral("table/name[2]"));
        // Opening the cell points the column's one control at that row: its address goes from [3]
        // to [2] and it reads r2.
        form.grid->ShowCellControl(0, 2, false);
        QCOMPARE(edit->Address(), QStringLiteral("table/name[2]"));
        QCOMPARE(edit->text(), QStringLiteral("r2"));
        QVERIFY(edit->isVisible() || !form.window.isVisible());
    }

    void fixedRowsShowCaptionLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("secondLine");
        QTest::newRow("two lines, one in each row") << "Amount\nNOK" << true;
        QTest::newRow("one line leaves the second row empty") << "Amount" << false;
    }
    void fixedRowsShowCaptionLines()
    {
        QFETCH(QString, caption);
        QFETCH(bool, secondLine);
        GridForm form;
        form.Standard();
        form.grid->Columns().Items(1)->SetCaption(caption);
        form.grid->SetFixedRows(2);
        QVERIFY(form.Show());
        // Two header rows and the form's single model row.
        QCOMPARE(form.grid->Rows(), 3);
        const QImage picture = form.Picture();
        // Three pixels are cut off on each side so that cell borders do not count as ink.
        QVERIFY(Ink(picture, form.grid->CellRect(1, 0).adjusted(3, 3, -3, -3)) > 0);
        QCOMPARE(Ink(picture, form.grid->CellRect(1, 1).adjusted(3, 3, -3, -3)) > 0, secondLine);
    }

    // A long text in a word-wrapped column makes its row higher; a value change measures that
    // row again.
    void wrappedColumnGrowsItsRow()
    {
        GridForm form(2);
        form.Name(0).SetValue(QStringLiteral("one two three four five six seven eight"));
        form.Name(1).SetValue(QStringLiteral("short"));
        // At 80 pixels the long name has to wrap into more than four lines to pass the limit
        // below, while "short" fits on one.
        form.AddColumn<TStrMvEdit>(QStringLiteral("Name"), QStringLiteral("table/name"), 80);
        form.grid->Columns().Items(0)->SetSplitTextInLines(true);
        form.grid->BindColumnEditors(nullptr);
        const int lines = 1 + 4 * QFontMetrics(form.grid->font()).height();
        QVERIFY2(form.grid->RowHeight(1) > lines, qPrintable(QString::number(form.grid->RowHeight(1))));
        QCOMPARE(form.grid->RowHeight(2), 21);
        // The same text in the same width must give the same height, which holds only if row 2 is
        // measured again after this change.
        form.Name(1).SetValue(form.Name(0).GetValue());
        QCOMPARE(form.grid->RowHeight(2), form.grid->RowHeight(1));
        // Without word wrapping every row keeps the default height.
        form.grid->Columns().Items(0)->SetSplitTextInLines(false);
        QCOMPARE(form.grid->RowHeight(1), 21);
    }

    void fixedLineHeightDrawsWithoutMeasuring()
    {
        GridForm form;
        QImage image(200, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        const QString text = QStringLiteral("one two three four five six");
        // Drawing returns the height that the wrapped text takes. It must agree with
        // MeasureCellText for the same font, width and flags, or rows would be sized differently
        // from what is painted.
        const int measured = form.grid->DrawCellText(painter, QRect(0, 0, 60, 80), true, Qt::AlignLeft, text);
        QVERIFY(measured > 2 * painter.fontMetrics().height());
        QCOMPARE(measured, form.grid->MeasureCellText(painter.font(), 60, true, Qt::AlignLeft, text));
        form.grid->SetFixedLineHeight(true);
        // The image was created uninitialised and has been drawn on, so it is cleared to white
        // before ink is counted. With a fixed line height the call returns 4 instead of the
        // measured height, yet it still paints the text.
        image.fill(Qt::white);
        painter.setBrush(Qt::white);
        QCOMPARE(form.grid->DrawCellText(painter, QRect(0, 0, 60, 80), true, Qt::AlignLeft, text), 4);
        QVERIFY(Ink(image, QRect(0, 0, 60, 80)) > 0);
    }

    // Only the changed row is measured on a value change; rows appended, deleted or inserted
    // measure every row.
    void changesMeasureRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("measured");
        // Model row 1 is grid row 2. Starting from three rows, appending or inserting gives grid
        // rows 0 to 4 with the header, and deleting leaves 0 to 2.
        QTest::newRow("value of row 2") << "value" << QList<int>{2};
        QTest::newRow("row appended") << "append" << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("row inserted") << "insert" << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("row deleted") << "delete" << QList<int>{0, 1, 2};
    }
    void changesMeasureRows()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, measured);
        GridForm form(3);
        form.Standard();
        QList<int> rows;
        // Set after Standard(), so measuring done while the columns are bound is not in the list.
        form.grid->OnMeasureRow = [&](TMvEndless& grid, int row) {
            rows << row;
            return grid.DefaultRowHeight();
        };
        if (change == QLatin1String("value"))
            form.Name(1).SetValue(QStringLiteral("changed"));
        else if (change == QLatin1String("append"))
            form.table->AddRow();
        else if (change == QLatin1String("insert"))
            form.table->InsertRow(1);
        else
            form.table->DeleteRow(1);
        // Every message the view hears reaches the grid, and a row change is heard from each
        // bound column as well as from the grid: rows may be measured more than once.
        std::sort(rows.begin(), rows.end());
        // unique() removes only neighbouring duplicates, which is why the list is sorted first.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        QCOMPARE(rows, measured);
    }

    // The click that opens a cell's control also acts on it.
    void firstClickActsOnTheControl_data()
    {
        QTest::addColumn<bool>("comboBox");
        QTest::newRow("combo box opens its list") << true;
        QTest::newRow("check box is ticked") << false;
    }
    void firstClickActsOnTheControl()
    {
        QFETCH(bool, comboBox);
        GridForm form(2);
        // The table already has two rows when this column is added, so its cells are made by hand,
        // one for each row.
        TColMd* flags = form.table->AddNew<TColMd>(QStringLiteral("flag"), std::make_unique<TBoolMd>(QStringLiteral("flag")));
        flags->AddChild(flags->NewCell());
        flags->AddChild(flags->NewCell());
        QWidget* control = nullptr;
        if (comboBox) {
            auto* combo = form.AddColumn<TStrMvComboBox>(QStringLiteral("Name"), QStringLiteral("table/name"));
            combo->addItems({QStringLiteral("(new)"), QStringLiteral("other")});
            control = combo;
        } else {
            control = form.AddColumn<TMvCheckBox>(QStringLiteral("Flag"), QStringLiteral("table/flag"));
        }
        form.grid->BindColumnEditors(nullptr);
        QVERIFY(form.Show());
        // On a check box's own box, at the left edge of the cell.
        form.Click(0, 2, comboBox ? -1 : 8);
        QVERIFY(control->isVisible());
        // The control is held as a QWidget, so its address is reached by a cast across to its
        // other base class.
        QCOMPARE(dynamic_cast<TMvBoundControl*>(control)->Address(),
                 comboBox ? QStringLiteral("table/name[2]") : QStringLiteral("table/flag[2]"));
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // The list may open only once events are processed, so the check waits for it. It is
            // closed again before the form is destroyed.
            QTRY_VERIFY(combo->view()->isVisible());
            combo->hidePopup();
        } else {
            // Only the clicked row may change: grid row 2 is Cell(1), and Cell(0) stays unticked.
            QVERIFY(static_cast<TBoolMd*>(flags->Cell(1))->GetValue());
            QVERIFY(!static_cast<TBoolMd*>(flags->Cell(0))->GetValue());
        }
    }

    // Presses on the tree area of column 0: the zones follow what is drawn there (a 15-pixel
    // button zone, then the image, then the state image).
    void treeAreaClicks_data()
    {
        // For node A the button zone covers x 0 to 14, the 32-pixel image 15 to 46 and the 8-pixel
        // state image 47 to 54, with the text after them. So 17 hits the image, 51 the state image
        // and 75 the text. B has no images, so its text begins right after the button zone and 17
        // opens the editor.
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("fired");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("editor");
        QTest::newRow("expand button collapses") << "A" << 7 << "" << false << false;
        QTest::newRow("image, just past the button zone") << "A" << 15 + 2 << "image A" << true << false;
        QTest::newRow("state image") << "A" << 15 + 32 + 4 << "state A" << true << false;
        QTest::newRow("text") << "A" << 15 + 32 + 8 + 20 << "" << true << true;
        QTest::newRow("no image drawn: no image click") << "B" << 15 + 2 << "" << true << true;
        QTest::newRow("leaf: no button") << "A1" << 7 << "" << true << true;
    }
    void treeAreaClicks()
    {
        QFETCH(QString, node);
        QFETCH(int, x);
        QFETCH(QString, fired);
        QFETCH(bool, expanded);
        QFETCH(bool, editor);
        GridForm form;
        TImageList images(QSize(32, 16));
        TImageList stateImages(QSize(8, 16));
        QPixmap picture(32, 16);
        picture.fill(Qt::red);
        images.Add(picture);
        stateImages.Add(picture);
        form.nodes[QStringLiteral("A")]->SetImageIndex(0);
        form.nodes[QStringLiteral("A")]->SetStateIndex(0);
        form.grid->SetAddress(QStringLiteral("tree"));
        auto* edit = form.AddColumn<TStrMvEdit>(QStringLiteral("Node"), QStringLiteral("tree/n"), 150);
        form.grid->SetImages(&images);
        form.grid->SetStateImages(&stateImages);
        form.grid->BindColumnEditors(nullptr);
        QString log;
        // The hash is searched backwards, from node to name. log stays empty if neither handler
        // runs.
        form.grid->OnImageClicked = [&](TMvEndless&, TTreeGridNode* clicked, int) {
            log = "image " + form.nodes.key(clicked);
        };
        form.grid->OnStateImageClicked = [&](TMvEndless&, TTreeGridNode* clicked, int) {
            log = "state " + form.nodes.key(clicked);
        };
        QVERIFY(form.Show());
        QCOMPARE(form.grid->Rows(), 5);
        TTreeGridNode* target = form.nodes[node];
        // The tree maps the node's index to its row among those shown; 1 is added for the header.
        const int row = form.tree->ModelRowToRow(target->Index()) + 1;
        // A press on the current cell starts editing unless it lands on the tree area.
        form.grid->FocusCell(0, row);
        // x is counted from the node's own indent, so one kTreeIndent is added for each level.
        // qMax keeps a negative level from moving the point to the left.
        form.Click(0, row, x + qMax(0, target->Level()) * TMvEndless::kTreeIndent);
        QCOMPARE(log, fired);
        // The expected state is A's, whichever node was clicked.
        QCOMPARE(form.nodes[QStringLiteral("A")]->Expanded(), expanded);
        // Header, A, A1, A2 and B make 5; with A collapsed its two children go and 3 remain.
        QCOMPARE(form.grid->Rows(), expanded ? 5 : 3);
        QCOMPARE(edit->isVisible(), editor);
    }

    // Tree rows: dotted lines of the 8 x 8 pattern (black where column and row have the same
    // parity), a 9 x 9 box with a minus (or a plus when collapsed), then the image.
    void treeRowsShowLinesBoxesAndImages()
    {
        GridForm form;
        TImageList images(QSize(16, 16));
        QPixmap red(16, 16);
        red.fill(Qt::red);
        images.Add(red);
        form.nodes[QStringLiteral("A")]->SetImageIndex(0);
        form.grid->SetAddress(QStringLiteral("tree"));
        form.AddColumn<TStrMvEdit>(QStringLiteral("Node"), QStringLiteral("tree/n"), 150);
        form.grid->SetImages(&images);
        form.grid->BindColumnEditors(nullptr);
        QVERIFY(form.Show());
        // Takes a fresh picture on each call, so it serves both the expanded and the collapsed
        // tree. A failing QCOMPARE returns from the lambda only, so the test body goes on.
        const auto check = [&] {
            const QImage picture = form.Picture();
            const QRect a = form.grid->CellRect(0, 1);
            const QRect a1 = form.grid->CellRect(0, 2);
            // (x, y) is the centre of the 9 x 9 box, which spans x - 4 to x + 4, that is left + 3
            // to left + 11, and the same range around y.
            const int x = a.left() + 7;
            const int y = a.top() + a.height() / 2;
            const auto pixel = [&](int px, int py) { return QColor(picture.pixel(px, py)); };
            const QColor black(Qt::black);
            const QColor white(Qt::white);
            // The box, its border in the active-caption colour, the bar of the minus.
            QCOMPARE(pixel(a.left() + 3, y - 4), form.grid->palette().color(QPalette::Active, QPalette::Highlight));
            QCOMPARE(pixel(a.left() + 11, y + 4), form.grid->palette().color(QPalette::Active, QPalette::Highlight));
            QCOMPARE(pixel(a.left() + 5, y), black);
            // Two pixels above the centre only the upright stroke of a plus is black; a minus
            // leaves that pixel white.
            QCOMPARE(pixel(x, y - 2), form.nodes[QStringLiteral("A")]->Expanded() ? white : black);
            // A's line down to B below the box, dotted.
            for (int py = y + 5; py < a.bottom(); ++py)
                QCOMPARE(pixel(x, py), x % 2 == py % 2 ? black : white);
            // The 16-pixel image starts after the 15-pixel button zone, so left + 23 is in its
            // middle.
            QCOMPARE(pixel(a.left() + 15 + 8, y), QColor(Qt::red));
            if (form.nodes[QStringLiteral("A")]->Expanded()) {
                // A1 sits one level in; A's line runs on past it to B.
                for (int py = a1.top(); py <= a1.bottom(); ++py)
                    QCOMPARE(pixel(x, py), x % 2 == py % 2 ? black : white);
                // A1's own line lies one 15-pixel indent to the right of A's.
                QCOMPARE(pixel(x + 15, a1.top() + 1), (x + 15) % 2 == (a1.top() + 1) % 2 ? black : white);
            }
        };
        check();
        // B still follows A when the children are hidden, so the dotted line below A's box must
        // remain.
        form.nodes[QStringLiteral("A")]->SetExpanded(false);
        QCOMPARE(form.grid->Rows(), 3);
        check();
    }

    void hotHeaderFollowsTheMouse()
    {
        GridForm form;
        form.Standard();
        form.grid->SetColumnsUseHot(true);
        QVERIFY(form.Show());
        QTest::mouseMove(form.grid->viewport(), form.CellPoint(1, 0));
        QCOMPARE(form.grid->HotColumn(), 1);
        QTest::mouseMove(form.grid->viewport(), form.CellPoint(1, 1));
        // Moving down to a data row clears the hot column; -1 stands for none.
        QCOMPARE(form.grid->HotColumn(), -1);
        QTest::mouseMove(form.grid->viewport(), form.CellPoint(0, 0));
        QCOMPARE(form.grid->HotColumn(), 0);
        // The mouse was moved only inside the viewport, so the Leave event is sent by hand.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(form.grid->viewport(), &leave);
        QCOMPARE(form.grid->HotColumn(), -1);
    }

    void columnSizing_data()
    {
        QTest::addColumn<bool>("sizing");
        QTest::addColumn<int>("width");
        QTest::newRow("column the user may size") << true << 150;
        QTest::newRow("sizing refused") << false << 120;
    }
    void columnSizing()
    {
        QFETCH(bool, sizing);
        QFETCH(int, width);
        GridForm form(2);
        form.Standard();
        form.grid->SetOptions(form.grid->Options() | goColSizing);
        // goColSizing turns on dragging for the grid as a whole; a column with sizing off must
        // still refuse it.
        form.grid->Columns().Items(0)->SetSizing(sizing);
        int told = 0;
        form.grid->OnChangedColumnsWidth = [&](QObject*) { ++told; };
        QVERIFY(form.Show());
        const QRect header = form.grid->CellRect(0, 0);
        // One pixel right of the header cell is the border between columns 0 and 1. Dragging it 30
        // pixels takes the width from 120 to 150.
        const QPoint edge(header.right() + 1, header.center().y());
        QTest::mousePress(form.grid->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(form.grid->viewport(), edge + QPoint(30, 0));
        QTest::mouseRelease(form.grid->viewport(), Qt::LeftButton, {}, edge + QPoint(30, 0));
        QCOMPARE(form.grid->Columns().Items(0)->Width(), width);
        QCOMPARE(form.grid->ColWidth(0), width);
        // A whole drag is reported once, and a refused one not at all.
        QCOMPARE(told, sizing ? 1 : 0);
    }

    // The first data row takes ColorEvenRow; the current row ColorActiveRow, its current cell
    // ColorActiveCell while the grid has the focus.
    void rowColours()
    {
        GridForm form(3);
        form.Standard();
        QVERIFY(form.Show());
        // Row 3 is made current so that rows 1 and 2 show their plain colours.
        form.grid->FocusCell(0, 3);
        const QImage picture = form.Picture();
        const auto colour = [&](int col, int row) {
            const QRect cell = form.grid->CellRect(col, row);
            // Sampled near the lower right corner, away from the left-aligned text and off the
            // cell's border.
            return QColor(picture.pixel(cell.right() - 4, cell.bottom() - 3));
        };
        QCOMPARE(colour(0, 1), QColor(240, 240, 240));
        QCOMPARE(colour(1, 2), QColor(255, 255, 255));
        // The current cell is (0, 3), so column 0 shows ColorActiveCell and column 1 of the same
        // row ColorActiveRow.
        QCOMPARE(colour(0, 3), QColor(255, 255, 191));
        QCOMPARE(colour(1, 3), QColor(32, 32, 128));
    }

    // A form as an accountant uses it, by keyboard only.
    void editingByKeyboard()
    {
        GridForm form;
        form.Standard();
        QVERIFY(form.Show());
        // The first key opens the cell's editor and must not be lost on the way: all three letters
        // have to reach the model.
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("abc"));
        auto* nameEdit = form.grid->Columns().Items(0)->Control();
        QVERIFY(nameEdit->hasFocus());
        // Return writes the value, moves to the next cell and gives the focus back to the grid, so
        // the typing that follows goes into the amount.
        Key(Qt::Key_Return);
        QCOMPARE(form.Name(0).GetValue(), QStringLiteral("abc"));
        QCOMPARE(form.grid->Col(), 1);
        QVERIFY(form.grid->hasFocus());
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("12,5"));
        // This is the last cell of a filled-in last row, so Return also appends a row of template
        // values and goes to its first cell.
        Key(Qt::Key_Return);
        QCOMPARE(form.Amount(0).GetValue(), 12.5);
        QCOMPARE(form.table->GetRowCount(), 2);
        QCOMPARE(form.Name(1).GetValue(), QStringLiteral("(new)"));
        QVERIFY(!form.Amount(1).GetDefined());
        QCOMPARE(form.grid->Col(), 0);
        QCOMPARE(form.grid->Row(), 2);
        QVERIFY(!nameEdit->isVisible());

        // Insert adds a row of template values at the current position, and the current row number
        // stays 2.
        Key(Qt::Key_Insert);
        QCOMPARE(form.Names(), (QStringList{"abc", "(new)", "(new)"}));
        QCOMPARE(form.grid->Row(), 2);
        // The three deletes meet three cases: the first removes row 2 and row 3 moves up, the
        // second removes the last row and row 1 becomes current, the third removes abc, the only
        // row left, and a fresh one replaces it.
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Delete);
        QCOMPARE(form.Names(), QStringList{"(new)"});
        QVERIFY(!form.Amount(0).GetDefined());
        QCOMPARE(form.grid->Rows(), 2);
    }
};

VN_TEST_CLASS(TstMvEndless);
#include "tst_MvEndless.moc"
