#include "TablesUiTesting.h"
#include "tables/ui/AmountFit.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "tables/TableExample.h"
#include "tables/ui/TableWindow.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/SplitterWnd.h"
#include "framework/ui/MonitorClasses.h"
#include "group/Broadcast.h"
#include "group/VnShellHooks.h"
#include "System/Base/ui/FieldNoteHintWindow.h"
#include "tables/TableFieldNote.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/NoValorFrame.h"
#include "tables/ui/ReCreateRowmanagerForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace tablemonitortest;

class TstTableMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpTablesUi(); }
    void cleanupTestCase() { TearDownTablesUi(); }
    void cleanup() { TZOLSettings::GetInstance().EraseSection(QStringLiteral("Tablå"), false); }

    // Both table types open this window, of monitor kind 21, with the document's texts.
    void opensForBothTables()
    {
        Window w;
        QCOMPARE(w.Monitor->MonitorClass(), 21);
        QCOMPARE(w.Monitor->windowTitle(), QStringLiteral("m213 m140"));
        QCOMPARE(w.Monitor->DisplayFormatLabel()->text(), QStringLiteral("m209 m212"));
        // The third entry leads to the cash-flow table.
        QCOMPARE(w.Monitor->SwitchMonitorComboBox()->count(), 3);
        QCOMPARE(w.Monitor->SwitchMonitorComboBox()->currentIndex(), 1);
        QCOMPARE(w.Monitor->RowListBox()->model()->rowCount(), w.Layout->TableRowCount());
        QCOMPARE(w.Monitor->RowListBox()->model()->index(w.Row("Bankinnskudd"), 0).data().toString(),
                 QStringLiteral("Bankinnskudd"));
        w.Open(kTableIncome);
        QCOMPARE(w.Monitor->windowTitle(), QStringLiteral("m213 m139"));
        QCOMPARE(w.Monitor->SwitchMonitorComboBox()->currentIndex(), 0);
    }

    // The worked example: the company columns, the company sum and the control row; an
    // elimination typed at the bank moves to the row below and lowers the group total.
    void typingAnElimination()
    {
        Window w;
        TTkOvcTable* companies = w.Monitor->CompanyTable();
        QCOMPARE(companies->PartModel()->columnCount(), 2);
        QCOMPARE(companies->PartModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Mor"));
        QCOMPARE(companies->PartModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Datter"));
        QCOMPARE(companies->PartModel()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("Mor AS\r911111111"));
        const int bank = w.Row("Bankinnskudd");
        QCOMPARE(w.Shown(w.Monitor->CompanyTotSumTable(), bank, 0), QStringLiteral("2 225"));
        QCOMPARE(w.Shown(w.Monitor->ControlTable(1), 0, 0), QStringLiteral("480"));

        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        QVERIFY(elim >= 0);
        w.Focus(w.Monitor->EliminateTable(), bank, elim);
        Window::Type(QStringLiteral("-100"));
        QVERIFY(w.Editing());
        Window::Press(Qt::Key_Return);
        QVERIFY(!w.Editing());
        QCOMPARE(w.Grid->GetValue(2, elim, bank), -100.0);
        QCOMPARE(w.Monitor->EliminateTable()->ActiveRow(), bank + 1);
        QCOMPARE(w.Monitor->TotSumTable()->ActiveRow(), bank + 1);
        QCOMPARE(w.Shown(w.Monitor->TotSumTable(), bank, 1), QStringLiteral("2 125"));
        QVERIFY(w.Document->GetModified());
    }

    // A column shows each of its amounts whole: one the user gave no width grows to its widest
    // amount once it is recalculated; one the user sized keeps the width and shows an ellipsis
    // where an amount does not fit.
    void columnsFitTheirWidestAmount()
    {
        Window w;
        TTkOvcTable* group = w.Monitor->EliminateTable();
        const int bank = w.Row("Bankinnskudd");
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        QVERIFY(elim >= 0);
        const int before = group->columnWidth(elim);
        w.Focus(group, bank, elim);
        Window::Type(QStringLiteral("-12345678901"));
        Window::Press(Qt::Key_Return);
        QApplication::processEvents();
        const QString amount = w.Monitor->CellText(2, bank, elim, INT_MAX);
        // The text of the layout windows: a blank after the minus and between thousands.
        QCOMPARE(amount, QStringLiteral("- 12 345 678 901"));
        QVERIFY(group->columnWidth(elim) > before);
        QCOMPARE(w.Monitor->CellText(2, bank, elim, group->columnWidth(elim) - 4), amount);
        QCOMPARE(w.Monitor->ControlTable(2)->columnWidth(elim), group->columnWidth(elim));

        // Sized by the user: kept, also after the next recalculation.
        QHeaderView* header = group->horizontalHeader();
        const int edge = header->sectionViewportPosition(elim) + header->sectionSize(elim) - 1;
        const int narrower = edge - (group->columnWidth(elim) - 60);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(narrower, 10), header->viewport()->mapToGlobal(QPointF(narrower, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(narrower, 10));
        QApplication::processEvents();
        QCOMPARE(group->columnWidth(elim), 60);
        w.Document->Request(kTableRequestRefresh);
        QCOMPARE(group->columnWidth(elim), 60);
        QCOMPARE(w.Monitor->CellText(2, bank, elim, 56), kAmountCut);
    }

    // A width the user gives a total column stays after the table is refreshed.
    void totalColumnKeepsItsSizedWidth()
    {
        Window w;
        TTkOvcTable* totals = w.Monitor->TotSumTable();
        QHeaderView* header = totals->horizontalHeader();
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 40, 10), header->viewport()->mapToGlobal(QPointF(edge + 40, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, 10));
        QApplication::processEvents();
        const int sized = totals->columnWidth(0);
        QVERIFY(sized > 80);
        w.Document->Request(kTableRequestRefresh);
        QCOMPARE(totals->columnWidth(0), sized);
        QCOMPARE(w.Monitor->ControlTable(3)->columnWidth(0), sized);
    }

    // The editor's keys: no letter starts an edit, a minus first begins a negative number and
    // inside an edit negates it, a comma only in millions, and a lone minus stores 0.
    void editorKeys()
    {
        Window w;
        const int bank = w.Row("Bankinnskudd");
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        TTkOvcTable* group = w.Monitor->EliminateTable();
        w.Focus(group, bank, elim);
        Window::Type(QStringLiteral("a"));
        QVERIFY(!w.Editing());
        Window::Type(QStringLiteral("5-"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("-5"));
        // A later minus turns the sign; the comma stays in the cell as typed (a whole-krone cell
        // rounds the øre when the entry ends, it never drops the mark).
        Window::Type(QStringLiteral("-1,5"));
        QCOMPARE(editor->text(), QStringLiteral("51,5"));
        Window::Press(Qt::Key_Escape);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 0.0);

        w.Layout->SetValueScale(vsMillion);
        w.Focus(group, bank, elim);
        Window::Type(QStringLiteral("1,5,"));
        Window::Press(Qt::Key_Return);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 1.5);

        w.Focus(group, bank, elim);
        Window::Type(QStringLiteral("-"));
        Window::Press(Qt::Key_Return);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 0.0);
    }

    // The strings a user types or pastes into an own column's cell of the income worksheet: each
    // gives the figure a Norwegian accountant meant, whole kroner (øre rounded half away from
    // zero), or is refused and the cell keeps its amount: with message 10861 where it is no
    // figure, with 10873 where it is longer than the cell's 16 characters (once cut silently to
    // its first 16: 12 345 678 901 234 567 stood as 1 234 567 890 123 456). Typed with keys and
    // Return, typed and left with Tab, and pasted.
    void typedAndPastedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("said");
        const QString unreadable = QStringLiteral("V6861 10861");
        QTest::newRow("50375,78") << u"50375,78"_qs << true << 50376.0 << u"50 376"_qs << QString();
        QTest::newRow("50 375,78") << u"50 375,78"_qs << true << 50376.0 << u"50 376"_qs << QString();
        QTest::newRow("50375.78") << u"50375.78"_qs << true << 50376.0 << u"50 376"_qs << QString();
        QTest::newRow("-1.234,5") << u"-1.234,5"_qs << true << -1235.0 << u"- 1 235"_qs << QString();
        QTest::newRow("12.500") << u"12.500"_qs << true << 12500.0 << u"12 500"_qs << QString();
        QTest::newRow("1.234") << u"1.234"_qs << true << 1234.0 << u"1 234"_qs << QString();
        QTest::newRow("12,5") << u"12,5"_qs << true << 13.0 << u"13"_qs << QString();
        QTest::newRow("abc") << u"abc"_qs << false << 777.0 << u"777"_qs << unreadable;
        QTest::newRow("empty") << QString() << true << 0.0 << QString() << QString();
        // 16 characters are taken: 1 234 567,45 rounds down to the krone.
        QTest::newRow("16 characters") << u"0000001234567,45"_qs << true << 1234567.0 << u"1 234 567"_qs << QString();
        QTest::newRow("17 digits") << u"12345678901234567"_qs << false << 777.0 << u"777"_qs << u"V6873 10873"_qs;
    }
    void typedAndPastedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, said);
        const QStringList told = said.isEmpty() ? QStringList{} : QStringList{said};
        QCOMPARE(accepted, said.isEmpty());
        vntest::TvMessageLog messages;
        Window w(kTableIncome);
        const int row = w.Row("Salgsinntekt");
        const int own = w.GroupColumn(QStringLiteral("Elim"));
        QVERIFY(row >= 0 && own >= 0);
        TTkOvcTable* group = w.Monitor->EliminateTable();
        QVERIFY(w.Monitor->IsCellEditable(2, row, own));
        const QList<Qt::Key> ends = {Qt::Key_Return, Qt::Key_Tab};
        for (Qt::Key end : ends) {
            w.Grid->SetGroupValue(own, row, 777);
            w.Focus(group, row, own);
            QTest::keyClick(group, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            Window::Type(typed);
            Window::Press(end);
            QTRY_VERIFY(!w.Editing());
            QTest::qWait(10);
            QCOMPARE(w.Grid->GetValue(2, own, row), stored);
            QCOMPARE(w.Shown(group, row, own), shown);
            QCOMPARE(messages.entries, told);
            messages.entries.clear();
        }
        w.Grid->SetGroupValue(own, row, 777);
        w.Focus(group, row, own);
        QApplication::clipboard()->setText(typed);
        QTest::keySequence(group, QKeySequence::Paste);
        // An empty clipboard is nothing to paste: the cell keeps its amount.
        QCOMPARE(w.Grid->GetValue(2, own, row), typed.isEmpty() ? 777.0 : stored);
        QTRY_COMPARE(messages.entries, told);
    }

    // Ctrl+A in an open editor selects the cell's text, and what is typed next replaces it: a minus
    // then begins the new figure instead of turning the sign of the old one (-5 over 700 once
    // stored -7 005; -1.234,5 over 50 376 was refused as "-503761.234,5"). The cell takes whole
    // kroner: -1 234,5 rounds half away from zero to -1 235.
    void ctrlAThenTypedReplacesTheText_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-5 over 700") << 700.0 << u"-5"_qs << -5.0 << u"- 5"_qs;
        QTest::newRow("-1.234,5 over 50 376") << 50376.0 << u"-1.234,5"_qs << -1235.0 << u"- 1 235"_qs;
        QTest::newRow("- 12 over 700") << 700.0 << u"- 12"_qs << -12.0 << u"- 12"_qs;
    }
    void ctrlAThenTypedReplacesTheText()
    {
        QFETCH(double, before);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        vntest::TvMessageLog messages;
        Window w(kTableIncome);
        const int row = w.Row("Salgsinntekt");
        const int own = w.GroupColumn(QStringLiteral("Elim"));
        TTkOvcTable* group = w.Monitor->EliminateTable();
        w.Grid->SetGroupValue(own, row, before);
        w.Focus(group, row, own);
        QTest::keyClick(group, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The user has moved in the text before choosing all of it.
        QTest::keyClick(editor, Qt::Key_End);
        QVERIFY(!editor->hasSelectedText());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(editor->selectedText(), editor->text());
        Window::Type(typed);
        Window::Press(Qt::Key_Return);
        QTRY_VERIFY(!w.Editing());
        QCOMPARE(w.Grid->GetValue(2, own, row), stored);
        QCOMPARE(w.Shown(group, row, own), shown);
        QCOMPARE(messages.entries, QStringList{});
    }

    // Which cells the window lets the user change.
    void editableCells()
    {
        Window w;
        const int bank = w.Row("Bankinnskudd");
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        QVERIFY(w.Monitor->IsCellEditable(2, bank, elim));
        QVERIFY(!w.Monitor->IsCellEditable(2, w.Row("Eiendeler"), elim));      // heading: locked
        QVERIFY(!w.Monitor->IsCellEditable(2, w.Row("Sum eiendeler"), elim)); // sum cell
        QVERIFY(!w.Monitor->IsCellEditable(0, bank, 0));
        QVERIFY(!w.Monitor->IsCellEditable(1, bank, 0));
        QVERIFY(!w.Monitor->IsCellEditable(3, bank, 0));
        QVERIFY(!w.Monitor->IsCellEditable(3, bank, 1));
        QVERIFY(w.Monitor->IsCellEditable(3, bank, 2));
        // Only total column 2 opens an editor.
        w.Focus(w.Monitor->TotSumTable(), bank, 1);
        Window::Type(QStringLiteral("7"));
        QVERIFY(!w.Editing());

        w.Open(kTableIncome);
        const int result = w.Row("Årets resultat");
        const int sales = w.Row("Salgsinntekt");
        QCOMPARE(w.Grid->GetResultRowIndex(), result);
        const int incomeElim = w.GroupColumn(QStringLiteral("Elim"));
        QVERIFY(w.Monitor->IsCellEditable(2, sales, incomeElim));
        QVERIFY(!w.Monitor->IsCellEditable(2, result, incomeElim));
        QVERIFY(!w.Monitor->IsCellEditable(3, result, 2));
    }

    // Copy keeps every digit; a paste of anything but a number changes nothing; clear sets 0.
    void clipboard()
    {
        Window w;
        const int bank = w.Row("Bankinnskudd");
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        TTkOvcTable* group = w.Monitor->EliminateTable();
        w.Grid->SetGroupValue(elim, bank, 1234.5678);
        w.Focus(group, bank, elim);
        QTest::keySequence(group, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1234,5678"));

        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QApplication::clipboard()->setImage(image);
        QTest::keySequence(group, QKeySequence::Paste);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 1234.5678);
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keySequence(group, QKeySequence::Paste);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 1234.5678);
        // The cell takes whole kroner: the half krone rounds away from zero.
        QApplication::clipboard()->setText(QStringLiteral(" -12 345,5 "));
        TMessage paste{kWmCommand, 5245, 0, 0};
        w.Monitor->HandleCommand(paste);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), -12346.0);

        TMessage cut{kWmCut, 0, 0, 0};
        w.Monitor->WndProc(cut);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("-12346"));
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 0.0);
        w.Grid->SetGroupValue(elim, bank, 3);
        TMessage clear{kWmCommand, 5238, 0, 0};
        w.Monitor->HandleCommand(clear);
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 0.0);
        // Nothing is pasted into a sum cell.
        QApplication::clipboard()->setText(QStringLiteral("9"));
        w.Focus(group, w.Row("Sum eiendeler"), elim);
        w.Monitor->HandleCommand(paste);
        QCOMPARE(w.Grid->GetValue(2, elim, w.Row("Sum eiendeler")), 0.0);
    }

    // The switcher queues the other table's action; Replace shows the other document and sends
    // event 11.
    void switchingTables()
    {
        Shell shell;
        Window w;
        QComboBox* switcher = w.Monitor->SwitchMonitorComboBox();
        emit switcher->activated(1);
        QVERIFY(shell.Queued.isEmpty());
        emit switcher->activated(0);
        QCOMPARE(shell.Queued, QStringList{QStringLiteral("ShowTableIncomeRowmanagerAction")});

        QList<int> events;
        w.Root.Broadcast()->AddListener(&events, {}, [&](int event, void*) { events << event; });
        auto* income = dynamic_cast<TVnTableDoc*>(w.Root.GetResultTableDoc());
        w.Monitor->Replace(w.Document, 0);
        QVERIFY(events.isEmpty());
        w.Monitor->Replace(income, 0);
        w.Root.Broadcast()->RemoveListener(&events);
        QCOMPARE(events, QList<int>{kbcCompanyListChanged});
        QCOMPARE(w.Monitor->Document(), income);
        QCOMPARE(w.Monitor->windowTitle(), QStringLiteral("m213 m139"));
    }

    // One vertical bar scrolls the row list and the four tables together; a row chosen in one
    // table is the active row of all.
    void rowsScrollTogether()
    {
        Window w;
        w.Monitor->resize(1000, 180);
        QApplication::processEvents();
        QScrollBar* bar = w.Monitor->VScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(2);
        for (int part = 0; part < 4; ++part)
            QCOMPARE(w.Monitor->Table(part)->TopRow(), 2);
        QCOMPARE(w.Monitor->RowListBox()->verticalScrollBar()->value(), 2);
        w.Monitor->CompanyTable()->SetActiveCell(4, 1);
        for (int part = 1; part < 4; ++part)
            QCOMPARE(w.Monitor->Table(part)->ActiveRow(), 4);
        QCOMPARE(w.Monitor->RowListBox()->currentIndex().row(), 4);
    }

    // In a large font a row is as high as the font's ascent and descent, so accents above
    // capitals are not cut off; the row list and the four tables keep one row height.
    void rowsAsHighAsTheFont()
    {
        const QFont previous = QApplication::font();
        QFont large = previous;
        large.setPixelSize(22);
        QApplication::setFont(large);
        Window w;
        QApplication::setFont(previous);
        const QFontMetrics metrics(w.Monitor->RowListBox()->font());
        const int height = w.Monitor->RowListBox()->visualRect(w.Monitor->RowListBox()->model()->index(1, 0)).height();
        QVERIFY2(height >= metrics.ascent() + metrics.descent(), qPrintable(QString::number(height)));
        for (int part = 0; part < 4; ++part)
            QCOMPARE(w.Monitor->Table(part)->rowHeight(1), height);
    }

    // However the total part scrolls, its control row stays aligned with it.
    void controlRowFollowsScrolling()
    {
        Window w;
        TTkOvcTable* totals = w.Monitor->TotSumTable();
        for (int c = 0; c < 3; ++c) {
            totals->setColumnWidth(c, 400);
            w.Monitor->ControlTable(3)->setColumnWidth(c, 400);
        }
        QApplication::processEvents();
        QVERIFY(totals->horizontalScrollBar()->maximum() > 0);
        w.Focus(totals, w.Row("Bankinnskudd"), 0);
        Window::Press(Qt::Key_Right);
        Window::Press(Qt::Key_Right);
        QVERIFY(totals->LeftCol() > 0);
        QCOMPARE(w.Monitor->ControlTable(3)->LeftCol(), totals->LeftCol());
    }

    // A document that announces its end is let go of; the window then outlives it safely.
    void documentGoingAway()
    {
        auto w = std::make_unique<Window>();
        TRequestRecord record;
        record.Kind = kRequestKindGroup;
        record.Group = w->Document;
        TMessage message{kPlatformRequestMessage, kRequestGroupChanged, reinterpret_cast<std::intptr_t>(&record), 0};
        w->Monitor->WndProc(message);
        QVERIFY(!w->Monitor->Document());
        QCOMPARE(w->Monitor->EliminateTable()->PartModel()->rowCount(), 0);
        std::unique_ptr<TNoTableMonitorForm> monitor = std::move(w->Monitor);
        w.reset();
        monitor.reset();
    }

    // The unit chosen in one window holds for both statements; a value too wide shows an ellipsis.
    void amountUnit()
    {
        Window w;
        const int bank = w.Row("Bankinnskudd");
        QComboBox* unit = w.Monitor->ValorFrame()->ValorComboBox();
        QCOMPARE(unit->currentIndex(), 0);
        unit->setCurrentIndex(1);
        emit unit->activated(1);
        QCOMPARE(w.Root.IncomeLayout()->ValueScale(), int(vsThousend));
        QCOMPARE(w.Root.BalanceLayout()->ValueScale(), int(vsThousend));
        QCOMPARE(w.Shown(w.Monitor->CompanyTotSumTable(), bank, 0), QStringLiteral("2"));
        QCOMPARE(w.Monitor->DisplayFormatLabel()->text(), QStringLiteral("m209 m210"));

        unit->setCurrentIndex(0);
        emit unit->activated(0);
        const QString text = w.Monitor->CellText(1, bank, 0, INT_MAX);
        QCOMPARE(text, QStringLiteral("2 225"));
        QCOMPARE(w.Monitor->CellText(1, bank, 0, 5), kAmountCut);
    }

    // Widths go to the settings when the window closes and come back by index; reset gives
    // columns of 80 and, in a window with room for what each pane shows, panes of 20, 19, 10, 30
    // and 21 percent.
    void widthsKeptInSettings()
    {
        Window w(kTableBalance, 1400);
        w.Monitor->Action(QStringLiteral("ResetColumnAction"))->trigger();
        const int width = w.Monitor->Splitter()->width();
        const int shares[] = {20, 19, 10, 30, 21};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.Monitor->Pane(i)->PaneSize(), int(std::lround(width * shares[i] / 100.0)));
        for (int part = 0; part < 4; ++part) {
            if (part != 1)
                QCOMPARE(w.Monitor->Table(part)->columnWidth(0), 80);
        }

        w.Monitor->EliminateTable()->setColumnWidth(1, 123);
        w.Monitor->Pane(0)->SetPaneSize(150);
        const int pane0 = w.Monitor->Pane(0)->PaneSize();
        w.Monitor.reset();
        TZOLSettings& settings = TZOLSettings::GetInstance();
        QCOMPARE(settings.ReadInteger(QStringLiteral("Tablå"), QStringLiteral("Pane 0"), false, -1), pane0);
        QVERIFY(settings.ReadInteger(QStringLiteral("Tablå"), QStringLiteral("Pane 4"), false, -1) > 0);
        QCOMPARE(settings.ReadInteger(QStringLiteral("Tablå\\EliminateTable"), QStringLiteral("Col 1"), false, -1), 123);

        // The other table takes the same widths.
        w.Open(kTableIncome);
        QCOMPARE(w.Monitor->EliminateTable()->columnWidth(1), 123);
        QCOMPARE(w.Monitor->Pane(0)->PaneSize(), pane0);
    }

    // A right click makes the cell under the mouse active and offers cut and paste only on a
    // cell that can be changed.
    void contextMenus()
    {
        Window w;
        TTkOvcTable* group = w.Monitor->EliminateTable();
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        const auto rightClick = [&](int row) {
            const QPoint at = group->visualRect(group->PartModel()->index(row, elim)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, group->viewport()->mapToGlobal(at));
            QApplication::sendEvent(group->viewport(), &event);
            return w.Monitor->PopupMenu(2);
        };
        QMenu* menu = rightClick(w.Row("Bankinnskudd"));
        QVERIFY(menu->isVisible());
        QCOMPARE(group->ActiveRow(), w.Row("Bankinnskudd"));
        QCOMPARE(group->ActiveCol(), elim);
        const auto enabled = [](QMenu* m, int index) { return m->actions().at(index)->isEnabled(); };
        QVERIFY(enabled(menu, 0) && enabled(menu, 1) && enabled(menu, 2)); // cut, copy, paste
        menu->hide();
        menu = rightClick(w.Row("Sum eiendeler"));
        QVERIFY(!enabled(menu, 0) && enabled(menu, 1) && !enabled(menu, 2));
        menu->hide();
    }

    // The end of a column sizing reaches the column model and the control row; a click on the
    // header without sizing does nothing.
    void columnSizing()
    {
        Window w;
        TTkOvcTable* group = w.Monitor->EliminateTable();
        QHeaderView* header = group->horizontalHeader();
        int sized = 0;
        const auto previous = group->OnDoneColSizing;
        group->OnDoneColSizing = [&](TTkOvcTable* table, int column) {
            ++sized;
            previous(table, column);
        };
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QApplication::processEvents();
        QCOMPARE(sized, 0);
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 30, 10), header->viewport()->mapToGlobal(QPointF(edge + 30, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, 10));
        QApplication::processEvents();
        QCOMPARE(sized, 1);
        const int width = group->columnWidth(0);
        QVERIFY(width > 80);
        QCOMPARE(w.Grid->GetColumn(2, 0)->Width(), width);
        QCOMPARE(w.Monitor->ControlTable(2)->columnWidth(0), width);
    }

    // The group's comment over the band (none when blank) and a cell's field note are the hints.
    void hints()
    {
        Window w;
        TVnGroupColumn* elimGroup = w.Grid->GetGroupColumn(1);
        elimGroup->SetComments({QStringLiteral("  "), QString()});
        w.Document->Request(kTableRequestRefresh);
        const QPoint inBand(w.Monitor->EliminateTable()->columnViewportPosition(w.GroupColumn(QStringLiteral("Elim"))) + 5, 10);
        QVERIFY(w.Monitor->GroupCommentHint(inBand).isEmpty());
        elimGroup->SetComments({QStringLiteral("Intern handel")});
        QCOMPARE(w.Monitor->GroupCommentHint(inBand), QStringLiteral("Intern handel"));

        const int bank = w.Row("Bankinnskudd");
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        TTkOvcTable* group = w.Monitor->EliminateTable();
        const QPoint cell = group->visualRect(group->PartModel()->index(bank, elim)).center();
        QVERIFY(!w.Monitor->FieldNoteHint(group, cell));
        TTableFieldNote& note = w.Grid->GetCell(2, elim, bank)->FieldNote();
        note.SetTitle(QStringLiteral("Eliminering"));
        note.SetComment(QStringLiteral("Mellomværende"));
        note.AddItem({QStringLiteral("Husleie"), 1234.5});
        QCOMPARE(w.Monitor->FieldNoteHint(group, cell).get(), &note);
        // Resting the mouse on the cell shows the note's hint window beside the pointer.
        QHelpEvent rest(QEvent::ToolTip, cell, group->viewport()->mapToGlobal(cell));
        QApplication::sendEvent(group->viewport(), &rest);
        TFieldNoteHintWindow* hint = w.Monitor->FieldNoteHintWindow();
        QVERIFY(hint && hint->isVisible());
        QCOMPARE(hint->Note().get(), &note);
        QCOMPARE(hint->pos(), rest.globalPos() + QPoint(16, 16));
        QCOMPARE(hint->size(), hint->HintSize(note));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(group->viewport(), &leave);
        QVERIFY(!hint->isVisible());
    }

    // "&Skapa om" closes without a choice as cancelled, and with one only after Yes to question 407.
    void reCreateDialog()
    {
        tabletest::Questions questions;
        TReCreateRowmanagerForm form;
        auto* button = form.findChild<QPushButton*>(QStringLiteral("ReCreateButton"));
        QVERIFY(form.CashFlowCheckBox()->isHidden());
        form.show();
        button->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(questions.Asked.isEmpty());
        form.show();
        form.StatementsCheckBox()->setChecked(true);
        questions.Answers = {kGroupAnswerNo};
        button->click();
        QVERIFY(form.isVisible());
        questions.Answers = {kGroupAnswerYes};
        button->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(questions.Asked, (QStringList{"407", "407"}));
        QVERIFY(form.Income() && form.Balance() && !form.CashFlow());
    }
};

VN_TEST_CLASS(TstTableMonitor);
#include "tst_TableMonitor.moc"
