#include "CashFlowWindowSupport.h"
#include "tables/ui/AmountFit.h"
#include "FreshHome.h"
#include "ImportedGroup.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "tables/ui/TablesUiLibrary.h"

#include "group/AccountClass.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"
#include "shell/StartPageSupportForm.h"
#include "shell/VnMainForm.h"
#include "tables/GridManager.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "reports/group/PrintTableForm.h"
#include "reports/group/PrintGridManager.h"
#include "reports/PrnObj.h"
#include "System/Data/DataProvider.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/SplitterWnd.h"
#include "common/DialogTesting.h"

#include <QFileDialog>
#include <QHeaderView>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace shelltest;

namespace {

// Each visible row of the captions and the same row of every pane share their vertical centre;
// answers how many rows were compared (0 after a failure).
int RowsLevel(TNoTableMonitorForm& monitor)
{
    QListView* list = monitor.RowListBox();
    int compared = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QRect caption = list->visualRect(list->model()->index(row, 0));
        if (!list->viewport()->rect().contains(caption))
            continue;
        const int middle = list->viewport()->mapTo(&monitor, caption.center()).y();
        for (int part = 0; part < 4; ++part) {
            TTkOvcTable* table = monitor.Table(part);
            if (table->model()->columnCount() == 0)
                continue;
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            const int cellMiddle = table->viewport()->mapTo(&monitor, cell.center()).y();
            const QString where = QStringLiteral("row %1 \"%2\" in %3: caption at %4, cell at %5")
                                      .arg(row)
                                      .arg(list->model()->index(row, 0).data().toString(), table->objectName())
                                      .arg(middle)
                                      .arg(cellMiddle);
            if (!table->viewport()->rect().contains(cell) || qAbs(cellMiddle - middle) > 1) {
                qWarning("%s", qPrintable(where));
                return 0;
            }
        }
        ++compared;
    }
    return compared;
}

// What of a part's columns the window cuts short: each column must be as wide as its amounts
// (and its caption when asked) need and stand whole in what its pane shows; "" when nothing is cut.
QString CutColumns(TNoTableMonitorForm& monitor, int part, bool captions)
{
    TTkOvcTable* table = monitor.Table(part);
    QWidget* paneView = monitor.Pane(part + 1)->viewport();
    QFont bold = table->font();
    bold.setBold(true);
    QStringList cut;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        int needed = 0;
        for (int row = -1; row < table->model()->rowCount(); ++row)
            needed = qMax(needed, table->fontMetrics().horizontalAdvance(monitor.CellText(part, row, c, INT_MAX)) + 4);
        const QString caption = table->model()->headerData(c, Qt::Horizontal).toString();
        if (captions)
            needed = qMax(needed, QFontMetrics(bold).horizontalAdvance(caption) + 8);
        const int right = table->columnViewportPosition(c) + table->columnWidth(c);
        const int shownRight = qMin(table->viewport()->width(),
                                    paneView->width() - table->viewport()->mapTo(paneView, QPoint()).x());
        if (table->columnWidth(c) < needed || right > shownRight)
            cut << QStringLiteral("%1 column %2 \"%3\": width %4 of %5 needed, right edge %6 of %7 shown")
                       .arg(table->objectName())
                       .arg(c)
                       .arg(caption)
                       .arg(table->columnWidth(c))
                       .arg(needed)
                       .arg(right)
                       .arg(shownRight);
    }
    return cut.join(QStringLiteral("; "));
}

// What of a part's table its pane hides: a table reaching past its pane would be cut at the pane's
// edge, which the cells cannot see, so their amounts would be cut off mid-number; "" when none.
QString HiddenTablePart(TNoTableMonitorForm& monitor, int part)
{
    TTkOvcTable* table = monitor.Table(part);
    QWidget* paneView = monitor.Pane(part + 1)->viewport();
    const int right = table->viewport()->mapTo(paneView, QPoint(table->viewport()->width(), 0)).x();
    if (right <= paneView->width())
        return {};
    return QStringLiteral("%1 reaches to %2 in a pane of %3").arg(table->objectName()).arg(right).arg(paneView->width());
}

// The amounts of a part cut short where they stand: each must stand whole in what its table and
// its pane show, or show as "#"; "" when none is cut.
QString CutAmounts(TNoTableMonitorForm& monitor, int part)
{
    TTkOvcTable* table = monitor.Table(part);
    QWidget* paneView = monitor.Pane(part + 1)->viewport();
    const int shownRight =
        qMin(table->viewport()->width(), paneView->width() - table->viewport()->mapTo(paneView, QPoint()).x());
    QStringList cut;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QRect rect = table->visualRect(table->model()->index(row, c));
            if (rect.isEmpty() || rect.right() < 0 || rect.left() >= shownRight || rect.top() < 0 ||
                rect.top() >= table->viewport()->height())
                continue;
            const TTableMonitorForm::TShownAmount shown = monitor.ShownAmount(table, rect, row, c);
            if (shown.Text.isEmpty() || shown.Text == kAmountCut)
                continue;
            const int left = shown.Area.right() + 1 - table->fontMetrics().horizontalAdvance(shown.Text);
            if (left < 0 || shown.Area.right() >= shownRight)
                cut << QStringLiteral("%1 row %2 column %3 \"%4\" from %5 to %6 of %7 shown")
                           .arg(table->objectName())
                           .arg(row)
                           .arg(c)
                           .arg(shown.Text)
                           .arg(left)
                           .arg(shown.Area.right())
                           .arg(shownRight);
        }
    }
    return cut.join(QStringLiteral("; "));
}

// What every part of the worksheet cuts short: columns of the sums, parts hidden, amounts cut; one
// line each, empty when nothing is cut.
QString CutInEveryPart(TNoTableMonitorForm& monitor)
{
    QStringList all;
    for (int part = TGridManager::kPartCompany; part <= TGridManager::kPartTotal; ++part) {
        if (part == TGridManager::kPartCompanySum || part == TGridManager::kPartTotal)
            all << CutColumns(monitor, part, false);
        all << HiddenTablePart(monitor, part) << CutAmounts(monitor, part);
    }
    all.removeAll(QString());
    return all.join(u'\n');
}

// The row captions the worksheet's row list does not show whole, as "row "caption": ..." lines: a
// caption stands two pixels in from the list's edge after its indent (a sum row one level less, a
// text row past the mark of an unconnected row while acquisitions are on), in the font its row
// draws in (a heading bold, a sum italic; an empty caption shows its placeholder), and must end
// inside its row, the list's viewport and what the pane and the window's body show of them.
QStringList CutCaptions(TNoTableMonitorForm& monitor, QWidget* shown)
{
    QListView* list = monitor.RowListBox();
    TVnRowManager* layout = monitor.Document()->RowManager();
    const IGroupRoot* root = layout->GroupRoot();
    QWidget* paneView = monitor.Pane(0)->viewport();
    QStringList cut;
    for (int row = 0; row < layout->TableRowCount(); ++row) {
        const TVnRMRow* line = layout->TableRowAt(row);
        const bool heading = dynamic_cast<const TBalansRubrikRad*>(line) || dynamic_cast<const TResultatRubrikRad*>(line);
        const bool sum = dynamic_cast<const TBalansSummaRad*>(line) || dynamic_cast<const TResultatSummaRad*>(line);
        const bool text = dynamic_cast<const TBalansSaldoRad*>(line) || dynamic_cast<const TResultatSaldoRad*>(line);
        QFont font = list->font();
        font.setBold(heading);
        font.setItalic(sum);
        int indent = line->LevelWidth() * qMax(0, line->Level() - (sum ? 1 : 0));
        if (text && root && root->IsAcquisitionActive())
            indent = qMax(indent, 7);
        const int placeholder = heading ? 334 : sum ? 339 : text ? 340 : 0;
        const QString caption = line->Caption().isEmpty() ? GroupMessageText(placeholder) : line->Caption();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const int end = rect.left() + 2 + indent + QFontMetrics(font).horizontalAdvance(caption);
        const int inPane = list->viewport()->mapTo(paneView, QPoint(end, 0)).x();
        const int inShown = list->viewport()->mapTo(shown, QPoint(end, 0)).x();
        if (rect.width() <= 0 || end > rect.right() + 1 || end > list->viewport()->width() || inPane > paneView->width() ||
            inShown > shown->width())
            cut << QStringLiteral("row %1 \"%2\" ends at %3 of a row %4 wide (%5 of the pane's %6, %7 of %8 shown)")
                       .arg(row)
                       .arg(caption)
                       .arg(end)
                       .arg(qMin(rect.right() + 1, list->viewport()->width()))
                       .arg(inPane)
                       .arg(paneView->width())
                       .arg(inShown)
                       .arg(shown->width());
    }
    return cut;
}

// Drags the right edge of a header section by Distance pixels, as the mouse does.
void DragSectionEdge(QHeaderView* header, int section, int distance)
{
    const int edge = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
    const QPointF to(edge + distance, 10);
    QMouseEvent move(QEvent::MouseMove, to, header->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + distance, 10));
    QApplication::processEvents();
}

void Wheel(QWidget* widget, int steps)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// What covers the main window's row of tabs of the window in front or leaves the tab chosen out
// of sight (the row scrolls, so the first tab may lie under its left edge), or cuts the window's
// caption with no tooltip to read it whole; empty when nothing.
QStringList SmallWindowFaults(TVnMainForm& main)
{
    QStringList faults;
    auto* caption = main.findChild<QLabel*>(QStringLiteral("DockBoxCaption"));
    QTabBar* tabs = main.DockTabs();
    if (!caption || !tabs || tabs->count() == 0)
        return {QStringLiteral("no caption or no tabs")};
    const int chosen = std::max(0, tabs->currentIndex());
    const QRect tab = tabs->tabRect(chosen).translated(tabs->mapTo(&main, QPoint()));
    const QRect bar(tabs->mapTo(&main, QPoint()), tabs->size());
    const QRect title(caption->mapTo(&main, QPoint()), caption->size());
    const int needed = caption->fontMetrics().horizontalAdvance(caption->text());
    if (title.intersects(bar) || !bar.contains(tab))
        faults << QStringLiteral("caption \"%1\" at %2..%3, the chosen tab \"%4\" at %5..%6 of a bar at %7..%8")
                      .arg(caption->text()).arg(title.left()).arg(title.right()).arg(tabs->tabText(chosen))
                      .arg(tab.left()).arg(tab.right()).arg(bar.left()).arg(bar.right());
    if (needed > caption->contentsRect().width() && caption->toolTip() != caption->text())
        faults << QStringLiteral("caption \"%1\" cut in %2 of %3 px with tooltip \"%4\"")
                      .arg(caption->text()).arg(caption->contentsRect().width()).arg(needed).arg(caption->toolTip());
    return faults;
}

// The program's own message texts while it lives, as wide as the user sees them; the texts
// before it after.
struct ProgramMessageTexts
{
    TGroupMessageTextProvider Before = SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
    ~ProgramMessageTexts() { SetGroupMessageTextProvider(Before); }
};

// The program's main window of that size, shown and active, the group's work done; null when it
// is not.
TVnMainForm* ActiveMainWindow(ImportedGroup& group, QSize size)
{
    auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
    if (!main)
        return nullptr;
    main->resize(size);
    main->show();
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        return nullptr;
    group.RunQueue();
    return main;
}

// The program's main window of 800 x 600 with the group's cash flow opened from the menu (Vantrol
// > Vantroltablå kassaflöde), its look saved under Look; null when it did not open.
TVnMainForm* CashFlowAt800x600(ImportedGroup& group, const QString& look)
{
    TVnMainForm* main = ActiveMainWindow(group, QSize(800, 600));
    if (!main)
        return nullptr;
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")))
        return nullptr;
    group.RunQueue();
    QTest::qWait(50);
    SaveLook(main, look);
    return main;
}

} // namespace

// The worksheet window of a group imported from two SIE files, as the show-table action opens it
// in the main window.
class TstVnWorksheetWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        // A saved group holds its forms' documents, which opening it again reads.
        RegisterQovDocument();
    }
    void cleanupTestCase()
    {
        UnregisterQovDocument();
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    // Every amount stands on the row of its caption, in every pane and after scrolling one pane
    // by the wheel and by keys.
    void amountsStandOnTheirRows()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY2(monitor, qPrintable(group.Recorder.Questions.Asked.join(u',') + u';' + group.Messages.entries.join(u',') + u';' + (group.Windows()->ActiveMonitor() ? QString::fromLatin1(group.Windows()->ActiveMonitor()->metaObject()->className()) : QString())));
        QApplication::processEvents();
        const int rows = monitor->RowListBox()->model()->rowCount();
        QVERIFY2(rows >= 60, qPrintable(QString::number(rows)));
        QCOMPARE(monitor->CompanyTable()->model()->columnCount(), 2);

        const int shown = RowsLevel(*monitor);
        QVERIFY(shown >= 10);
        QVERIFY(shown < rows);

        TTkOvcTable* sum = monitor->CompanyTotSumTable();
        Wheel(sum->viewport(), 2);
        QVERIFY(sum->TopRow() > 0);
        QCOMPARE(monitor->VScrollBar()->value(), sum->TopRow());
        QCOMPARE(RowsLevel(*monitor), shown);

        sum->setFocus();
        QTest::keyClick(sum, Qt::Key_PageDown);
        QTest::keyClick(sum, Qt::Key_PageDown);
        QCOMPARE(RowsLevel(*monitor), shown);
        QTest::keyClick(sum, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(sum->ActiveRow(), rows - 1);
        QCOMPARE(monitor->VScrollBar()->value(), monitor->VScrollBar()->maximum());
        QCOMPARE(RowsLevel(*monitor), shown);
        QTest::keyClick(sum, Qt::Key_Up);
        QCOMPARE(RowsLevel(*monitor), shown);

        // The window grows: the rows stay together.
        main->showNormal();
        main->resize(1200, 800);
        QTest::qWait(50);
        QVERIFY(RowsLevel(*monitor) > shown);
        Wheel(monitor->RowListBox()->viewport(), -3);
        QVERIFY(sum->TopRow() < monitor->VScrollBar()->maximum());
        QVERIFY(RowsLevel(*monitor) > shown);
    }

    // At a usual window size each company column shows its caption and amounts whole, and the
    // company-sum and total panes, whose room it takes, still show their amounts whole.
    void companyPaneShowsItsColumnsWhole()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 800);
        main->show();
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        QApplication::processEvents();
        QCOMPARE(monitor->CompanyTable()->model()->columnCount(), 2);
        QVERIFY(monitor->CompanyTable()->model()->rowCount() > 0);
        const QString company = CutColumns(*monitor, TGridManager::kPartCompany, true);
        QVERIFY2(company.isEmpty(), qPrintable(company));
        for (const int part : {int(TGridManager::kPartCompanySum), int(TGridManager::kPartTotal)}) {
            const QString cut = CutColumns(*monitor, part, false);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }

    // A group of three companies (one of them out of balance, which the import asks about) opened
    // at each size, then made larger (as maximised) or smaller: the sum and total panes ("Konsern"
    // among the totals) show every column whole, and no pane hides part of its table, so that an
    // amount the company or adjustment pane cuts at its edge shows whole or as "#", never cut off
    // mid-number; made larger, the company pane gets the room to show all its columns (beside the
    // captions, whole: at 1 200 pixels the balance sheet's three companies lack 8 pixels of it).
    void panesShowWholeAmountsAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("resized");
        QTest::addColumn<QString>("sheet");
        const std::pair<const char*, const char*> sheets[] = {{"balance", "ShowTableBalanceRowManagerAction"},
                                                              {"income", "ShowTableIncomeRowmanagerAction"}};
        const std::pair<QSize, QSize> sizes[] = {{QSize(1600, 1000), QSize(2000, 1200)},
                                                 {QSize(1200, 800), QSize(1600, 1000)},
                                                 {QSize(800, 800), QSize(1300, 1000)},
                                                 {QSize(1600, 1000), QSize(800, 800)}};
        for (const auto& [kind, action] : sheets) {
            for (const auto& [size, resized] : sizes)
                QTest::addRow("%s-%dx%d-to-%dx%d", kind, size.width(), size.height(), resized.width(), resized.height())
                    << size << resized << QString::fromLatin1(action);
        }
    }
    void panesShowWholeAmountsAtEverySize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, resized);
        QFETCH(QString, sheet);
        // Sie2.se does not balance: the user goes on without correcting it.
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")}, {},
                            {kGroupAnswerNo});
        QVERIFY(group.Imported);
        QCOMPARE(group.Recorder.Questions.Asked, QStringList{QString::fromUtf8("13 Demoföretaget AB")});
        // The program's own texts, as wide as the user sees them.
        const ProgramMessageTexts texts;
        QWidget* main = group.Windows()->MainForm();
        main->resize(size);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(group.Run(qPrintable(sheet)));
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        QApplication::processEvents();
        QCOMPARE(monitor->CompanyTable()->model()->columnCount(), 3);
        const auto cut = [monitor] { return CutInEveryPart(*monitor); };
        const QString name = QStringLiteral("worksheet-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
        SaveLook(main, name);
        QVERIFY2(cut().isEmpty(), qPrintable(cut()));

        main->resize(resized);
        QTest::qWait(20);
        SaveLook(main, QStringLiteral("resized-") + name);
        QVERIFY2(cut().isEmpty(), qPrintable(cut()));
        const QString companies = CutColumns(*monitor, TGridManager::kPartCompany, true);
        QVERIFY2(resized.width() < size.width() || companies.isEmpty(), qPrintable(companies));
    }

    // The balance sheet and income statement worksheets of a group of three companies, opened by
    // their keys (Ctrl+R, Ctrl+E) in a main window of 1 400 pixels and of 800: every row caption
    // reads whole, in the font and indent its row draws with, and the amounts stand whole; at 800
    // pixels the body scrolls sideways to the totals instead. The bar after the captions, dragged
    // to the left, stops where they end. The printout prints every caption whole too. Before, the captions' pane was cut down to 120 pixels where the window was narrow
    // (at 800 pixels to 142 of the 332 "Konsesjoner, patenter, lisenser, varemerker o.l." needs),
    // each caption ending in "…", and the printout cut captions at 60 mm ("Avskrivning på varige
    // driftsmidler og immateriell").
    void captionsReadWholeAtEachWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("kind");
        for (const int width : {1400, 800}) {
            QTest::addRow("balance-%d", width) << width << int(Qt::Key_R) << int(kTableBalance);
            QTest::addRow("income-%d", width) << width << int(Qt::Key_E) << int(kTableIncome);
        }
    }
    void captionsReadWholeAtEachWidth()
    {
        QFETCH(int, width);
        QFETCH(int, key);
        QFETCH(int, kind);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")}, {},
                            {kGroupAnswerNo});
        QVERIFY(group.Imported);
        const ProgramMessageTexts texts;
        QWidget* main = group.Windows()->MainForm();
        main->resize(width, 900);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        group.RunQueue();
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key(key), Qt::ControlModifier);
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        QCOMPARE(monitor->Document()->TableKind(), kind);
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("worksheet-captions-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(monitor->RowListBox()->model()->rowCount() > 20);
        QWidget* body = monitor->Body()->viewport();
        QScrollBar* sideways = monitor->Body()->horizontalScrollBar();
        QCOMPARE(sideways->value(), 0);
        const QStringList cut = CutCaptions(*monitor, body);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        const auto cutAmounts = [monitor] { return CutInEveryPart(*monitor); };
        QVERIFY2(cutAmounts().isEmpty(), qPrintable(cutAmounts()));
        // The window's own bar for the rows stays in sight beside the body.
        QScrollBar* rows = monitor->VScrollBar();
        QVERIFY(rows->isVisible());
        QVERIFY(rows->mapTo(main, QPoint(rows->width(), 0)).x() <= main->width());
        // The totals ("Konsern" last) in sight at once where the window is wide; where it is
        // narrow, the body scrolls sideways to them.
        TTkOvcTable* totals = monitor->TotSumTable();
        const auto totalsEnd = [&] { return totals->mapTo(body, QPoint(totals->width(), 0)).x(); };
        if (width >= 1400) {
            QCOMPARE(sideways->maximum(), 0);
            QVERIFY(totalsEnd() <= body->width());
        } else {
            QVERIFY2(totalsEnd() > body->width(), qPrintable(QString::number(totalsEnd())));
            sideways->setValue(sideways->maximum());
            QTest::qWait(20);
            SaveLook(main, QStringLiteral("worksheet-captions-%1-scrolled.png").arg(QString::fromLatin1(QTest::currentDataTag())));
            QVERIFY2(totalsEnd() <= body->width(), qPrintable(QString::number(totalsEnd())));
            QVERIFY2(cutAmounts().isEmpty(), qPrintable(cutAmounts()));
        }
        // The bar after the captions, dragged 100 pixels to the left, stops where they end.
        sideways->setValue(0);
        TSplitterWnd* splitter = monitor->Splitter();
        const QPoint bar = splitter->BarRect(0).center();
        QTest::mousePress(splitter, Qt::LeftButton, {}, bar);
        const QPointF to(bar.x() - 100, bar.y());
        QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(splitter, &move);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, to.toPoint());
        QApplication::processEvents();
        const QStringList dragged = CutCaptions(*monitor, body);
        QVERIFY2(dragged.isEmpty(), qPrintable(dragged.join(u'\n')));

        // The printout, which does not hang on the window's width, once: each caption it prints
        // whole, and beside them the value columns of the landscape page.
        if (width < 1400)
            return;
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        TGridManager& grid = *monitor->GridManager();
        TTablePrintOptions options(kind, &grid);
        auto page = MakeReport<TPrintGridManager>(std::make_shared<TDataProvider>(), false, options, grid,
                                                  monitor->Document()->GetCaption());
        page->Generate();
        QStringList printed;
        for (const auto& sheet : page->Pages()) {
            for (const auto& row : sheet->BodyRows) {
                for (int i = 0; i < row->Items().Count(); ++i) {
                    // The captions print 1 mm in from the page's edge.
                    const auto* text = dynamic_cast<const TPrnTextObj*>(row->Items().Item(i));
                    if (text && text->X == 1)
                        printed << text->DisplayText;
                }
            }
        }
        TVnRowManager* layout = monitor->Document()->RowManager();
        QStringList cutShort;
        int whole = 0;
        for (int row = 0; row < layout->TableRowCount(); ++row) {
            const QString caption = layout->TableRowAt(row)->Caption();
            whole += printed.contains(caption) ? 1 : 0;
            for (const QString& text : printed) {
                if (!text.isEmpty() && text.size() < caption.size() && caption.startsWith(text) && !printed.contains(caption))
                    cutShort << QStringLiteral("\"%1\" as \"%2\"").arg(caption, text);
            }
        }
        QVERIFY2(cutShort.isEmpty(), qPrintable(cutShort.join(u'\n')));
        QVERIFY2(whole > 10, qPrintable(printed.join(u'|')));
        const int edge = page->CaptionEdge();
        QVERIFY(edge >= TPrintGridManager::kCaptionEdge);
        QVERIFY(page->CaptionWidth() >= TPrintGridManager::kRowCaptionWidth);
        QVERIFY(page->CaptionWidth() <= edge - page->ColumnWidth());
        // Every page of columns still ends where the page's room for them ends.
        for (const TPageBreakData& columns : page->PageBreaks())
            QVERIFY(edge + (columns.LastColumn - columns.FirstColumn) * page->ColumnWidth() <=
                    TPrintGridManager::kCaptionEdge + TPrintGridManager::kColumnRoom - page->ColumnWidth());
    }

    // The income worksheet's legend follows the layout's change of sign: incomes show positive
    // only with it on.
    void incomeLegendFollowsTheChangeOfSign()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        const TGroupMessageTextProvider before = SetGroupMessageTextProvider([](int number) {
            return number == 205 ? QStringLiteral("+ = inntekt") : number == 207 ? QStringLiteral("- = kostnad")
                                                                                  : QStringLiteral("m%1").arg(number);
        });
        struct Restore { TGroupMessageTextProvider provider; ~Restore() { SetGroupMessageTextProvider(provider); } } restore{before};
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();
        const auto legend = [&group] {
            group.RunQueue();
            auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
            QStringList texts;
            for (QLabel* label : monitor ? monitor->findChildren<QLabel*>() : QList<QLabel*>())
                if (label->text().contains(QLatin1String(" = ")))
                    texts << label->text();
            return texts;
        };
        TVnRowManager* income = group.Root()->IncomeLayout();
        income->SetChangeSign(false);
        QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
        QCOMPARE(legend(), (QStringList{QStringLiteral("+ = kostnad"), QStringLiteral("- = inntekt")}));
        income->SetChangeSign(true);
        dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor())->Document()->Request(kTableRequestRefresh);
        QCOMPARE(legend(), (QStringList{QStringLiteral("+ = inntekt"), QStringLiteral("- = kostnad")}));
    }

    // Right after the window opens, the tool bar's add-column command opens the new-column
    // dialog: the group table has the focus, also where no window manager has activated the
    // main window.
    void addColumnRightAfterOpening()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->show();
        QApplication::processEvents();
        // As without a window manager: the main window is shown but not activated.
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        QApplication::processEvents();
        QCOMPARE(monitor->FocusedPart(), 2);

        QAction* add = monitor->Action(QStringLiteral("AddColumnAction"));
        QVERIFY(add->isEnabled());
        QString opened;
        const auto press = [&] {
            opened.clear();
            QTimer::singleShot(0, qApp, [&opened] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened = QString::fromLatin1(dialog->metaObject()->className());
                    dialog->reject();
                }
            });
            auto* button = qobject_cast<QToolButton*>(monitor->findChild<QToolBar*>()->widgetForAction(add));
            QVERIFY(button);
            button->click();
            QApplication::processEvents();
        };
        press();
        QCOMPARE(opened, QStringLiteral("TNewColumnForm"));

        // With the focus outside the four tables the command does nothing.
        monitor->SwitchMonitorComboBox()->setFocus();
        press();
        QCOMPARE(opened, QString());
    }

    // A width the user drags is kept with the group: after save, close and opening the file again
    // (with no width left in this user's settings) the column has it; a group saved without a
    // dragged width opens with the widths it had.
    void draggedWidthKeptWithTheGroup_data()
    {
        QTest::addColumn<int>("drag");
        QTest::newRow("dragged wider") << 47;
        QTest::newRow("not dragged") << 0;
    }
    void draggedWidthKeptWithTheGroup()
    {
        QFETCH(int, drag);
        QTemporaryDir target;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 800);
        main->show();
        const auto showBalance = [&group]() -> TNoTableMonitorForm* {
            if (!group.Run("ShowTableBalanceRowManagerAction"))
                return nullptr;
            group.RunQueue();
            QApplication::processEvents();
            return dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        };
        TNoTableMonitorForm* monitor = showBalance();
        QVERIFY(monitor);
        TTkOvcTable* companies = monitor->CompanyTable();
        const int shown = companies->columnWidth(1);
        if (drag)
            DragSectionEdge(companies->horizontalHeader(), 1, drag);
        const int width = companies->columnWidth(1);
        QCOMPARE(width, shown + drag);

        const QString file = target.filePath(QStringLiteral("Bredder.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QVERIFY(QFile::exists(file));
        QVERIFY(group.Run("CloseAction"));
        QVERIFY(!group.Root());
        // Another user opens the group: nothing of the worksheet in the settings.
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("Tablå\\CompanyTable"), false);

        TVnAction* recent = group.Module.Action(QStringLiteral("MRUAction1"));
        recent->Update();
        QVERIFY(recent->Execute());
        group.RunQueue();
        QVERIFY2(group.Root(), qPrintable(group.Recorder.Questions.Asked.join(u',') + u';' + group.Messages.entries.join(u',')));
        monitor = showBalance();
        QVERIFY(monitor);
        QCOMPARE(monitor->CompanyTable()->columnWidth(1), width);
    }

    // Answering Yes to the question about accounts on no row shows the balance layout; its tabs
    // name each view of the balance once.
    // A main window of 800 x 600 with the worksheets opened by their keys (Ctrl+R, Ctrl+E), a real
    // group of three companies: the window's caption beside the tabs of its pages covers none of
    // them and reads whole or in its tooltip; every heading of the adjustment columns and of the
    // totals reads whole or in its tooltip; no amount shows as "#" (one cut by its pane's edge
    // shows an ellipsis and reads whole in its tooltip); Return in an adjustment cell leaves the
    // body where it stood.
    void smallWindowShowsWhatItHolds_data()
    {
        QTest::addColumn<int>("key");
        // Whether the group's worksheet has an adjustment cell one types in (the income
        // statement's adjustments of this group are all the acquisitions' own).
        QTest::addColumn<bool>("typedIn");
        QTest::newRow("balance") << int(Qt::Key_R) << true;
        QTest::newRow("income") << int(Qt::Key_E) << false;
    }
    void smallWindowShowsWhatItHolds()
    {
        QFETCH(int, key);
        QFETCH(bool, typedIn);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")}, {},
                            {kGroupAnswerNo});
        QVERIFY(group.Imported);
        const ProgramMessageTexts texts;
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(800, 600);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        group.RunQueue();
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key(key), Qt::ControlModifier);
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        QTest::qWait(50);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        SaveLook(main, QStringLiteral("worksheet-800x600-%1.png").arg(tag));

        QStringList faults = SmallWindowFaults(*main);
        // No amount shows as "#": one its cell cannot show whole, in a column partly outside its
        // narrow pane, shows an ellipsis and reads whole in its tooltip.
        int ellipses = 0;
        for (int part = 0; part < 4; ++part) {
            TTkOvcTable* table = monitor->Table(part);
            for (int row = 0; row < table->model()->rowCount(); ++row)
                for (int c = 0; c < table->model()->columnCount(); ++c) {
                    const QModelIndex index = table->model()->index(row, c);
                    const QRect rect = table->visualRect(index);
                    if (rect.isEmpty() || rect.right() < 0 || rect.left() >= table->viewport()->width()
                        || rect.bottom() < 0 || rect.top() >= table->viewport()->height())
                        continue;
                    const QString shown = monitor->ShownAmount(table, rect, row, c).Text;
                    const QString whole = monitor->CellText(part, row, c, INT_MAX);
                    if (shown.contains(u'#'))
                        faults << QStringLiteral("%1 row %2 column %3 shows \"%4\" for %5")
                                      .arg(table->objectName()).arg(row).arg(c).arg(shown, whole);
                    if (shown != kAmountCut)
                        continue;
                    ++ellipses;
                    if (index.data(Qt::ToolTipRole).toString() != whole)
                        faults << QStringLiteral("%1 row %2 column %3 cut, tooltip \"%4\" for %5")
                                      .arg(table->objectName()).arg(row).arg(c)
                                      .arg(index.data(Qt::ToolTipRole).toString(), whole);
                }
        }
        // The balance sheet of this group has a company column cut by its pane's edge.
        QVERIFY(ellipses > 0 || !typedIn);
        // The headings of the adjustments and the totals, whole or in their tooltips.
        for (TTkOvcTable* table : {monitor->EliminateTable(), monitor->TotSumTable()}) {
            QFont bold = table->font();
            bold.setBold(true);
            const QAbstractItemModel* model = table->model();
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                const QString hint = model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
                if (QFontMetrics(bold).horizontalAdvance(heading) + 8 > table->columnWidth(c) && !hint.contains(heading))
                    faults << QStringLiteral("%1 heading %2 \"%3\" cut in %4 px, tooltip \"%5\"")
                                  .arg(table->objectName()).arg(c).arg(heading).arg(table->columnWidth(c)).arg(hint);
            }
        }
        // The body scrolled to its right end shows the totals.
        QScrollBar* sideways = monitor->Body()->horizontalScrollBar();
        sideways->setValue(sideways->maximum());
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("worksheet-800x600-%1-right.png").arg(tag));
        sideways->setValue(0);
        QApplication::processEvents();

        // Return in an adjustment cell: the body stays where it stood.
        TTkOvcTable* adjustments = monitor->EliminateTable();
        QModelIndex cell;
        for (int row = 0; row < adjustments->model()->rowCount() && !cell.isValid(); ++row)
            for (int c = 0; c < adjustments->model()->columnCount() && !cell.isValid(); ++c)
                if (adjustments->model()->index(row, c).flags() & Qt::ItemIsEditable)
                    cell = adjustments->model()->index(row, c);
        QCOMPARE(cell.isValid(), typedIn);
        if (!typedIn) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            return;
        }
        adjustments->scrollTo(cell);
        const QPoint before = adjustments->mapTo(main, QPoint());
        const int scrolled = sideways->value();
        const int inside = adjustments->horizontalScrollBar()->value();
        QTest::mouseClick(adjustments->viewport(), Qt::LeftButton, {}, adjustments->visualRect(cell).center());
        QTest::mouseDClick(adjustments->viewport(), Qt::LeftButton, {}, adjustments->visualRect(cell).center());
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && qobject_cast<QLineEdit*>(editor));
        QTest::keyClicks(editor, QStringLiteral("5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QTest::qWait(20);
        SaveLook(main, QStringLiteral("worksheet-800x600-%1-return.png").arg(tag));
        if (adjustments->mapTo(main, QPoint()) != before || sideways->value() != scrolled
            || adjustments->horizontalScrollBar()->value() != inside)
            faults << QStringLiteral("Return moved the adjustments from %1,%2 to %3,%4 (body %5 to %6)")
                          .arg(before.x()).arg(before.y())
                          .arg(adjustments->mapTo(main, QPoint()).x()).arg(adjustments->mapTo(main, QPoint()).y())
                          .arg(scrolled).arg(sideways->value())
                   + QStringLiteral(", its cells from %1 to %2").arg(inside).arg(adjustments->horizontalScrollBar()->value());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The cash flow's worksheet in a main window of 800 x 600, opened from the menu: its caption
    // covers none of the tabs beside it and reads whole or in its tooltip.
    void cashFlowCaptionLeavesTheTabs()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")}, {},
                            {kGroupAnswerNo});
        QVERIFY(group.Imported);
        TVnMainForm* main = CashFlowAt800x600(group, QStringLiteral("cashflow-800x600.png"));
        QVERIFY(main);
        const QStringList faults = SmallWindowFaults(*main);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A user whose screen is 800 x 600 makes the main window that size in one step from
    // 1 200 x 800, a worksheet or the cash flow in front and the side panel dragged to 300 px:
    // the window takes 800 x 600, the row of tabs scrolling (their captions whole) and
    // the work area scrolling. Before, the tabs kept the width worked out at 1 200 px as their
    // least, the side panel its width and the overview's box the height worked out at 800, so
    // the window stopped at 890 x 602 with the cash flow, at 822 x 602 and 820 x 602 with the
    // balance sheet's and the income statement's worksheets.
    void takes800x600InOneStep_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("balance") << int(Qt::Key_R);
        QTest::newRow("income") << int(Qt::Key_E);
        QTest::newRow("cash flow") << 0;
    }
    void takes800x600InOneStep()
    {
        QFETCH(int, key);
        // The dragged width goes into the settings of a home of the test's own.
        FreshHome home;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")}, {},
                            {kGroupAnswerNo});
        QVERIFY(group.Imported);
        const ProgramMessageTexts texts;
        TVnMainForm* main = ActiveMainWindow(group, QSize(1200, 800));
        QVERIFY(main);
        // The bar right of the side panel dragged until the panel is 300 px wide.
        auto* bar = main->findChild<QWidget*>(u"Splitter"_qs);
        auto* panel = main->findChild<QWidget*>(u"NavPanel"_qs);
        QVERIFY(bar && bar->isVisible() && panel);
        const QPoint grip(bar->width() / 2, bar->height() / 2);
        const QPoint dropped = grip + QPoint(300 - panel->width(), 0);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, dropped);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, dropped);
        QCOMPARE(panel->width(), 300);
        group.Module.UpdateActions();
        if (key != 0)
            QTest::keyClick(main, Qt::Key(key), Qt::ControlModifier);
        else
            QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        group.RunQueue();
        QTest::qWait(50);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        SaveLook(main, QStringLiteral("shrink-%1-1200x800.png").arg(tag));

        main->resize(800, 600);
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("shrink-%1-800x600.png").arg(tag));
        QCOMPARE(main->size(), QSize(800, 600));
        const QStringList faults = SmallWindowFaults(*main);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        for (int i = 0; i < main->DockTabs()->count(); ++i)
            QCOMPARE(main->DockTabs()->tabToolTip(i), main->DockTabs()->tabText(i));
    }

    // The cash flow's words above its table in a main window of 800 x 600, opened from the menu,
    // read whole: wrapped inside their label, which shows whole in the window, and clear of the
    // support panel's tab on the window's right edge. Before, the tab stood over the ends of the
    // words' lines ("Netto", "Legg inn").
    void cashFlowWordsReadWholeAt800x600()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")}, {},
                            {kGroupAnswerNo});
        QVERIFY(group.Imported);
        TVnMainForm* main = CashFlowAt800x600(group, QStringLiteral("cashflow-words-800x600.png"));
        QVERIFY(main);
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QLabel* words = table->NoticeLabel();
        QVERIFY2(words->isVisible() && words->text().startsWith(QString::fromUtf8("Fjorårets tall mangler")),
                 qPrintable(words->text()));
        // Wrapped inside the label, which shows whole in the window, and no line under the tab.
        QVERIFY2(words->heightForWidth(words->width()) <= words->height(),
                 qPrintable(QStringLiteral("%1 of %2 px").arg(words->heightForWidth(words->width())).arg(words->height())));
        QCOMPARE(words->visibleRegion(), QRegion(words->rect()));
        const QRect shown(words->mapTo(main, QPoint()), words->size());
        QVERIFY(main->rect().contains(shown));
        auto* support = main->findChild<TStartPageSupportForm*>();
        QVERIFY(support && support->isVisible() && !support->Expanded());
        const QRegion tab = support->mask().translated(support->pos());
        QVERIFY2(!tab.intersects(shown), qPrintable(QStringLiteral("words at %1,%2 %3x%4, the tab at %5,%6 %7x%8")
                                                        .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                                        .arg(tab.boundingRect().x()).arg(tab.boundingRect().y())
                                                        .arg(tab.boundingRect().width()).arg(tab.boundingRect().height())));
    }

    void layoutTabsAfterTheQuestion()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        // Every account of the files has a row of the BAS intervals; one that BAS leaves unused has none.
        TJuridicalPerson* company = group.Root()->GetCompanyList()->GetChildCompany(0);
        QVERIFY(company);
        std::unique_ptr<TSortedAccountList> accounts = company->CopyAccounts();
        auto stray = std::make_unique<TAccountClass>(group.Root());
        stray->Number = 1005;
        stray->Name = QStringLiteral("Utenfor kontoplanen");
        stray->Balance = 100;
        stray->AccountClass = DefaultAccountClass(1005);
        accounts->Insert(std::move(stray));
        company->SetAccounts(*accounts);
        group.RunQueue();
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->show();
        group.Recorder.Questions.Asked.clear();
        group.Recorder.Questions.Answers = {kGroupAnswerYes};
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        QApplication::processEvents();
        QVERIFY2(group.Recorder.Questions.Asked.value(0).startsWith(QStringLiteral("74")),
                 qPrintable(group.Recorder.Questions.Asked.join(u',')));
        QStringList captions;
        for (int i = 0; i < main->DockTabs()->count(); ++i)
            captions << main->DockTabs()->tabText(i);
        QCOMPARE(captions, (QStringList{QStringLiteral("Linjeinndeling balanse"),
                                        QString::fromUtf8("Vantreltablå balanse")}));
        QCOMPARE(main->DockTabs()->currentIndex(), 0);
    }
};

VN_TEST_CLASS(TstVnWorksheetWindow);
#include "tst_VnWorksheetWindow.moc"
