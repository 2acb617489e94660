/*
 * Checks the rows table of a form page without a view around it: layout, adding and deleting rows,
 * moving by key and mouse, scroll bars, scaling and printing. RowsPage reads the page from the
 * compiled package, sets the row count in the engine and starts the controls with RowsOwner, which
 * plays the view's part. When the table asks for the focus on a cell, the owner deactivates the
 * current control and activates the one that asked, so a key or click runs the full way round
 * within one call. Tests then compare the table's position, the engine's values and what the owner
 * noted. OlderRowsBridge replaces the engine as the source of rows in one test.
 */
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "PageFormSupport.h"
#include "RecordingBridge.h"
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"

#include <QPainter>
#include <QtTest>

namespace {

// The owner of the rows page: hands out the editors and, as the view does, moves the focus to the
// cell a control asks for.
class RowsOwner : public pagetest::PageOwner
{
public:
    using PageOwner::PageOwner;
    int Notify(quint8 command, TObject* param) override
    {
        if (command == ocNotifyMessage)
            ++barMessages;
        const int answer = PageOwner::Notify(command, param);
        auto* ask = command == ocAskForFocus ? static_cast<TAskForFocusParam*>(param) : nullptr;
        // The old control is deactivated before the new one is activated, also when both are the
        // same table and just the cell changes. This ends the entry in the old cell while the
        // table still stands on it. The answer of the base class is returned unchanged, and a
        // request without a control moves nothing.
        if (ask && ask->Control) {
            if (current)
                current->Execute(dcDeactivateControl, nullptr);
            TActivateControlParam activate(ask->FieldNo);
            ask->Control->Execute(dcActivateControl, &activate);
            current = ask->Control;
        }
        return answer;
    }
    IDuzoControl* current = nullptr;
    int barMessages = 0;
};

using pagetest::InitControls;

// Page 2 of form K1 read from the compiled package: the rows table with a text and an amount
// column, and a field below it.
struct RowsPage
{
    // The row count is stored before the controls are started, so the table already finds it
    // there. With 0 rows nothing is written. Passing false for init leaves the controls unstarted,
    // for a test that brings its own bridge.
    explicit RowsPage(int rows, int controlStyle = 1, bool init = true)
    {
        const auto stream = GetDuzoPackageData().GetDFMStream(QStringLiteral("K1-2"));
        vn::ComponentReader().ReadInto(proxy, vn::ReadComponentBinary(stream->data()));
        table = proxy.Page()->findChild<TEndlessCtrl*>(QStringLiteral("Rows"));
        if (rows > 0)
            SetDuzoInteger(*k1.At(table->RowCountAddress()), rows);
        if (init) {
            TInitControlParam param(&owner, k1.bridge, controlStyle);
            InitControls(proxy.Page(), param);
        }
    }
    IDuzoAddressPtr Cell(int column, int row) const
    {
        IDuzoAddressPtr address = k1.At(column == 0 ? 55 : 57);
        // Rows are counted from 1 in the table and in these tests, but from 0 in an engine path:
        // row 2 is stored under 1.
        address->GetBinPath().Row = row - 1;
        return address;
    }
    QString Text(int row) const
    {
        const auto reply = QueryDuzoValue(*Cell(0, row));
        // Keeps a cell that gives no answer apart from one that holds an empty text.
        return reply ? reply->Params().Item(0).Value.Text : QStringLiteral("(none)");
    }
    int RowCount() const { return GetDuzoInteger(*k1.At(table->RowCountAddress())); }
    // Asks the table for the focus on a cell, as a click or the view would.
    void Activate(int column, int row)
    {
        // The row may lie one past the last, which is how the tests ask for a new row.
        TDuzoCellPos position = 0;
        SetCellPosField(position, column == 0 ? 55 : 57);
        SetCellPosRow(position, row);
        TAskForFocusParam ask(table, position);
        owner.Notify(ocAskForFocus, &ask);
    }
    void Navigate(int kind)
    {
        TNavigateEndlessParam param(55, kind);
        table->Execute(dcNavigateEndless, &param);
    }

    pagetest::FormPage k1{QStringLiteral("K1"), 2};
    TFormProxy proxy;
    // Built on the page of the proxy, so it has to stay below the proxy in this list.
    RowsOwner owner{proxy.Page()};
    TEndlessCtrl* table = nullptr;
};

// The older bridge: rows by count, notes what it is asked.
class OlderRowsBridge : public TRecordingBridge
{
public:
    int rows = 3;
    int added = 0;
    std::vector<bool> deletedWithHandle;
    QStringList cleared;
    // Answering false makes the table ask this bridge for its rows, instead of reading the count
    // from the engine.
    bool IsEngineBridge() override { return false; }
    int GetRowCount(const IControlDataHandle*) override { return rows; }
    bool AddEndlessRow(IControlDataHandle*) override
    {
        ++added;
        ++rows;
        return true;
    }
    bool DeleteEndlessRow(const IControlDataHandle* handle, int) override
    {
        // Notes just whether a handle came along; the test expects none when a row is deleted.
        deletedWithHandle.push_back(handle != nullptr);
        --rows;
        return true;
    }
    void SetFieldText(const IControlDataHandle* handle, const QString&) override
    {
        // The two setters leave different words in one list, so the list shows the order of the
        // columns and also which kind of value each was emptied as.
        cleared << QStringLiteral("text %1").arg(handle->GetFieldNo());
    }
    void SetDouble(const IControlDataHandle* handle, double, bool) override
    {
        cleared << QStringLiteral("number %1").arg(handle->GetFieldNo());
    }
};

} // namespace

class TstEndlessCtrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtVifDisplay();
        RegisterPageControlClasses();
        TVifStyleManager::GetInstance().SetStyle(0);
    }
    void cleanupTestCase()
    {
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
        // Style 0 is set for this class alone; the tests that run later in the same program get
        // style 2.
        TVifStyleManager::GetInstance().SetStyle(2);
    }
    void init() { m_engine = std::make_unique<formstest::FormsEngine>(); }
    void cleanup()
    {
        SetMessageHandler(nullptr);
        // Commands still waiting in the queue are run while the engine exists, since they could
        // reach for it afterwards. The engine is therefore released last, and each test gets a new
        // one.
        FlushOwnerCommands();
        m_engine.reset();
    }

    void layoutOfTheClassicTable()
    {
        RowsPage page(0);
        TEndlessCtrl& table = *page.table;
        QCOMPARE(table.Columns().size(), std::size_t(2));
        // The row height comes from the cells, so they get a fixed height of 17 before Layout is
        // called. The font of the machine then has no say in the sums below.
        for (TColumnCtrl* column : table.Columns())
            column->Cell()->resize(column->Cell()->width(), 17);
        table.Layout();
        QCOMPARE(table.RowHeight(), 17);
        const int header = table.HeaderHeight();
        QVERIFY(header > 0);
        QCOMPARE(header, qMax(table.Columns()[0]->Header()->height(), table.Columns()[1]->Header()->height()));
        // The first column starts after a border of 2 and is 64 wide, so the second starts at 2 +
        // 64 = 66. Both begin below the header, which is as high as the taller of the two column
        // headers.
        QCOMPARE(table.Columns()[0]->geometry(), QRect(2, 2 + header, 64, 17));
        QCOMPARE(table.Columns()[1]->geometry(), QRect(66, 2 + header, 84, 17));
        // (row height + spacing) x rows + header + spacing + border: 131 with a header of 18.
        QCOMPARE(table.height(), (17 + 4) * 5 + header + 4 + 4);
        QCOMPARE(table.width(), 2 + 64 + 84 + table.ScrollBar().BarWidth() + 2);
        QVERIFY(!table.ScrollBar().IsModern());

        // A spacing of 4 is the default and not written; a stream without it reads as 0.
        const vn::StreamObject written = vn::ComponentWriter().Write(table);
        QVERIFY(!written.FindProperty(QStringLiteral("RowSpacing")));
        TFormProxy again;
        vn::StreamObject root = vn::ComponentWriter().Write(page.proxy);
        vn::ComponentReader().ReadInto(again, root);
        QCOMPARE(again.Page()->findChild<TEndlessCtrl*>(QStringLiteral("Rows"))->RowSpacing(), 0);
    }

    void threeRowsInFiveLines()
    {
        RowsPage page(3);
        TEndlessCtrl& table = *page.table;
        page.proxy.show();
        QImage image(table.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        table.render(&image);
        // Three rows fit in five lines, so there is nothing to scroll: the bar is disabled and its
        // maximum is 0.
        QVERIFY(!table.ScrollBar().Widget()->isEnabled());
        QCOMPARE(table.ScrollBar().Maximum(), 0);
        // What happens to the bar is told to the view first.
        page.owner.barMessages = 0;
        QWidget* bar = table.ScrollBar().Widget();
        bar->resize(bar->width(), bar->height() + 1);
        QVERIFY(page.owner.barMessages > 0);
        // Lines 4 and 5 are drawn as empty cells in the row colour.
        const QRect fifth = table.CellRect(0, 5);
        QCOMPARE(image.pixelColor(fifth.center()), ToQColor(PageColors().RowColor));

        SetDuzoInteger(*page.k1.At(table.RowCountAddress()), 7);
        // No view passes the engine's messages on here, so the notification is built by hand and
        // given to the table. The answer 1 says that the table took it as its own, and 7 rows in 5
        // lines then give a maximum of 2.
        auto changed = pagetest::Notification(table.RowCountAddress(), [](TBinParamObj& p) { p.SetAsInteger(7); });
        TRedrawParam redraw(changed.get());
        QCOMPARE(table.Execute(dcRedraw, &redraw), 1);
        QCOMPARE(table.ScrollBar().Maximum(), 2);
    }

    void activatingBelowTheRows_data()
    {
        QTest::addColumn<int>("startRows");
        QTest::addColumn<int>("maxRow");
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("message");
        // A maximum of 0 means no limit, as the rows that grow with it show. A new row is added
        // only below a row that holds something, except in an empty table, which has no last row
        // to look at. A message number of 0 stands for no message.
        QTest::newRow("below an empty row: no row added") << 3 << 0 << "" << 3 << 3 << 0;
        QTest::newRow("below a filled row: one added") << 3 << 0 << "x" << 4 << 4 << 0;
        QTest::newRow("beyond MaxRow") << 3 << 3 << "x" << 3 << 3 << 3503;
        QTest::newRow("no rows: the first added") << 0 << 0 << "" << 1 << 1 << 0;
    }
    void activatingBelowTheRows()
    {
        QFETCH(int, startRows);
        QFETCH(int, maxRow);
        QFETCH(QString, lastText);
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        QFETCH(int, message);
        auto messages = std::make_shared<pagetest::NotedMessages>();
        SetMessageHandler(messages);
        RowsPage page(startRows);
        page.table->SetMaxRow(maxRow);
        if (!lastText.isEmpty())
            QVERIFY(SetDuzoValueText(*page.Cell(0, startRows), lastText));
        // Stands on the last row first, so that a refused request has a row to stay on. An empty
        // table has no such row, and the step is left out.
        if (startRows > 0)
            page.Activate(0, startRows);
        page.Activate(0, startRows + 1);
        QCOMPARE(page.RowCount(), rows);
        QCOMPARE(page.table->CurrentRow(), currentRow);
        QCOMPARE(messages->numbers, message ? QList<int>{message} : QList<int>{});
    }

    void insertAndDeleteWithinTheLimits_data()
    {
        QTest::addColumn<int>("intAdd");
        QTest::addColumn<int>("maxRow");
        QTest::addColumn<int>("minRow");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("message");
        QTest::newRow("insert") << 1 << 0 << 0 << int(nkInsertRow) << 4 << 0;
        QTest::newRow("insert at MaxRow") << 1 << 3 << 0 << int(nkInsertRow) << 3 << 3501;
        // Both limits are reached at equality: three rows with a maximum of 3 take no insert, and
        // three rows with a minimum of 3 allow no delete. IntAdd 0 blocks both as well, but
        // without a message.
        QTest::newRow("delete") << 1 << 0 << 0 << int(nkDeleteRow) << 2 << 0;
        QTest::newRow("delete at MinRow") << 1 << 0 << 3 << int(nkDeleteRow) << 3 << 3502;
        QTest::newRow("IntAdd 0: no insert") << 0 << 0 << 0 << int(nkInsertRow) << 3 << 0;
        QTest::newRow("IntAdd 0: no delete") << 0 << 0 << 0 << int(nkDeleteRow) << 3 << 0;
    }
    void insertAndDeleteWithinTheLimits()
    {
        QFETCH(int, intAdd);
        QFETCH(int, maxRow);
        QFETCH(int, minRow);
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(int, message);
        auto messages = std::make_shared<pagetest::NotedMessages>();
        SetMessageHandler(messages);
        RowsPage page(3);
        page.table->SetIntAdd(intAdd);
        page.table->SetMaxRow(maxRow);
        page.table->SetMinRow(minRow);
        // Inserting and deleting work from the current cell, so one has to be active before the
        // key is sent.
        page.Activate(0, 2);
        page.Navigate(kind);
        QCOMPARE(page.RowCount(), rows);
        QCOMPARE(messages->numbers, message ? QList<int>{message} : QList<int>{});
    }

    void keysMoveCellByCell_data()
    {
        QTest::addColumn<int>("controlStyle");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("toColumn");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toView");
        // The last column is the key passed on to the view, with 0 where the table deals with it
        // alone. Control style decides what Down does on the last row: with 0 the view gets a
        // scroll command, with 1 the table asks for the row below.
        QTest::newRow("Right") << 1 << 0 << 1 << int(nkRight) << 1 << 1 << 0;
        QTest::newRow("Enter in the last column") << 1 << 1 << 1 << int(nkEnter) << 0 << 2 << 0;
        QTest::newRow("Left from the first: nothing") << 1 << 0 << 2 << int(nkLeft) << 0 << 2 << 0;
        QTest::newRow("Up from row 1: the view") << 1 << 0 << 1 << int(nkUp) << 0 << 1 << int(nkScrollUp);
        QTest::newRow("Down from the last: the view") << 0 << 0 << 3 << int(nkDown) << 0 << 3 << int(nkScrollDown);
        QTest::newRow("Down from the last adds past the end") << 1 << 0 << 3 << int(nkDown) << 0 << 3 << 0;
        QTest::newRow("Tab past the last tab stop: the view") << 1 << 1 << 2 << int(nkTab) << 1 << 2 << int(nkTab);
        QTest::newRow("End") << 1 << 0 << 1 << int(nkEnd) << 0 << 3 << 0;
    }
    void keysMoveCellByCell()
    {
        QFETCH(int, controlStyle);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, kind);
        QFETCH(int, toColumn);
        QFETCH(int, toRow);
        QFETCH(int, toView);
        RowsPage page(3, controlStyle);
        page.Activate(column, row);
        // Activating a cell may already have left something in the list; from here on it holds the
        // effect of the one key.
        page.owner.navigations.clear();
        page.Navigate(kind);
        // Runs what the table queued for its owner; read before this, the list could still lack
        // the key passed on.
        FlushOwnerCommands();
        QCOMPARE(page.table->CurrentColumn(), toColumn);
        // Down past the end asks for the row below; it stays on the last while that row is empty.
        QCOMPARE(page.table->CurrentRow(), toRow);
        QCOMPARE(page.owner.navigations, toView ? std::vector<int>{toView} : std::vector<int>{});
        if (kind == nkDown && toView == 0)
            QCOMPARE(CellPosRow(page.owner.focusAsked.back()), 4);
    }

    void valueTypedInARowIsStoredInThatRow()
    {
        RowsPage page(3);
        page.Activate(0, 2);
        QCOMPARE(page.table->EngineRow(), 1);
        QCOMPARE(page.table->CurrentRow(), 2);
        // Stands in for typing: edit mode is switched on and the text is put straight into the
        // shared editor. Moving to the other column of the same row then ends the entry, and the
        // text must land in row 2 and leave its neighbours empty.
        page.owner.field.Helper().SetEditMode(true);
        page.owner.field.setText(QStringLiteral("second"));
        page.Activate(1, 2);
        QCOMPARE(page.Text(2), QStringLiteral("second"));
        QCOMPARE(page.Text(1), QString());
        QCOMPARE(page.Text(3), QString());
    }

    // The older bridge adds a row below the last whatever it holds, and empties every column of
    // the current row before it deletes the row.
    void olderBridgeRows()
    {
        RowsPage page(0, 1, false);
        auto bridge = std::make_shared<OlderRowsBridge>();
        TInitControlParam init(&page.owner, bridge, 1);
        pagetest::InitControls(page.proxy.Page(), init);
        // The bridge reports three rows, so this is the last one and adds nothing. Asking for row
        // 4 next adds one and goes there.
        page.Activate(0, 3);
        page.Activate(0, 4);
        QCOMPARE(bridge->added, 1);
        QCOMPARE(page.table->CurrentRow(), 4);
        page.Navigate(nkDeleteRow);
        QCOMPARE(bridge->cleared, QStringList({"text 55", "number 57"}));
        QCOMPARE(bridge->deletedWithHandle, std::vector<bool>{false});
        // Row 4 was the current and last row; with it gone, the position falls back to the new
        // last row.
        QCOMPARE(page.table->CurrentRow(), 3);
    }

    void clickGoesToTheCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("goes");
        QTest::newRow("an existing row") << 2 << true;
        QTest::newRow("the row below the last") << 4 << true;
        QTest::newRow("two rows below the last") << 5 << false;
    }
    void clickGoesToTheCell()
    {
        QFETCH(int, row);
        QFETCH(bool, goes);
        RowsPage page(3);
        page.table->show();
        const QPoint point = page.table->CellRect(1, row).center();
        QTest::mouseClick(page.table, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(!page.owner.focusAsked.empty(), goes);
        if (goes) {
            QCOMPARE(CellPosRow(page.owner.focusAsked.back()), row);
            // The low 16 bits of a position hold the field number; 57 is the column that was
            // clicked.
            QCOMPARE(page.owner.focusAsked.back() & 0xFFFF, 57);
        }
    }

    void modernBar()
    {
        TVifStyleManager::GetInstance().SetStyle(1);
        TEndlessCtrl table;
        // The style is already changed back when the checks run, so the table must have chosen its
        // bar while it was being constructed.
        TVifStyleManager::GetInstance().SetStyle(0);
        QVERIFY(table.ScrollBar().IsModern());
        QCOMPARE(table.ScrollBar().BarWidth(), 16);
        // A chequered tile: where x + y is even the pixel is white, where it is odd it is grey.
        // (1, 0) and (3, 2) are odd, with sums of 1 and 5.
        const QImage pattern = TModernScrollBar::TrackPattern();
        QCOMPARE(pattern.size(), QSize(4, 4));
        QCOMPARE(pattern.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(pattern.pixelColor(1, 0), QColor(128, 128, 128));
        QCOMPARE(pattern.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(pattern.pixelColor(3, 2), QColor(128, 128, 128));
    }

    // Scaled with its page, the table widens its columns and shows the rows that fit its
    // scaled height.
    void scaledTable()
    {
        RowsPage page(3);
        TEndlessCtrl& table = *page.table;
        const int unscaled = table.height();
        const int textColumn = table.Columns()[0]->width();
        page.proxy.ScaleBy(150, 100);
        QCOMPARE(table.Columns()[0]->width(), textColumn * 150 / 100);
        QVERIFY(table.RowHeight() > 0);
        // Whole rows only: the scaled height less header, spacing and border is divided by the
        // height of a row with its spacing, and the remainder is dropped. The height checked next
        // is built up again from that count, so it can be a little less than the scaled one. The
        // spacing between rows stays 4, while the one between columns grows from 4 to 6.
        QCOMPARE(table.VisualRowCount(), (unscaled * 150 / 100 - table.HeaderHeight() - 4 - 4) / (table.RowHeight() + 4));
        QCOMPARE(table.height(), (table.RowHeight() + 4) * table.VisualRowCount() + table.HeaderHeight() + 4 + 4);
        QCOMPARE(table.ColumnSpacing(), 4 * 150 / 100);
    }

    void printingShowsEveryRowAndPushesTheRestDown()
    {
        RowsPage page(12);
        TEndlessCtrl& table = *page.table;
        const int screenHeight = table.height();
        // Twelve rows less the five shown leave seven hidden ones. The difference counts row
        // heights alone, without the spacing between rows.
        QCOMPARE(table.VisibleDiff(), 7 * table.RowHeight());
        auto* after = page.proxy.Page()->findChild<TFieldCtrl*>(QStringLiteral("After"));
        // Gives the field below the table something dark to find on the sheet. The value is stored
        // directly in the engine, so the control has to be told to read it again.
        QVERIFY(SetDuzoInteger(*page.k1.At(after->ValueAddress()), 777));
        after->Execute(dcRefreshValue, nullptr);
        // At 120 dots per inch one printing unit is one pixel.
        QImage sheet(700, 1400, QImage::Format_RGB32);
        // 120 dots per inch divided by 0.0254 metres per inch is about 4724 dots per metre.
        sheet.setDotsPerMeterX(4724);
        sheet.setDotsPerMeterY(4724);
        sheet.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter painter(&sheet);
            QVERIFY(page.proxy.PrintControls(painter, 0, false, QString()));
        }
        // Printing leaves the table at its longer height, so the positions below are worked out
        // from the grown table.
        QCOMPARE(table.height(), screenHeight + 7 * table.RowHeight());
        // The field below prints 7 rows lower than it stands on the screen, below the longer table.
        const int header = pagetest::PrintHeaderHeight();
        // Controls on the sheet lie lower by the height of the print header, which is added where
        // the image is read. The field itself has not moved on the page, so the seven rows are
        // added to its y here.
        const int pushed = after->y() + 7 * table.RowHeight();
        QVERIFY(pushed > table.y() + table.height());
        QVERIFY(pagetest::DarkRows(sheet, QRect(after->x(), pushed + header, after->width(), after->height())) > 0);
        // The strip between the end of the table and the field must be blank. It starts 2 pixels
        // below the table and ends 2 above the field, so the edges of the two do not count as
        // dark.
        QCOMPARE(pagetest::DarkRows(sheet, QRect(after->x(), table.y() + table.height() + header + 2, after->width(),
                                       pushed - table.y() - table.height() - 4)),
                 0);
    }

private:
    std::unique_ptr<formstest::FormsEngine> m_engine;
};

VN_TEST_CLASS(TstEndlessCtrl);
#include "tst_EndlessCtrl.moc"
