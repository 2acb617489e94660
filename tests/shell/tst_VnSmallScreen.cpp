#include "FreshHome.h"
#include "ImportedGroup.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/GroupMessages.h"
#include "shell/VnMainForm.h"
#include "shell/VnOutlookForm.h"
#include "tables/GridManager.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace shelltest;

// Names of their own: the test folder is built as one unit, beside helpers of the same kind.
namespace smallscreen {

// The program's own message texts while it lives (the window captions as wide as a user sees
// them); the texts before it after.
struct OwnMessageTexts
{
    TGroupMessageTextProvider Before = SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
    ~OwnMessageTexts() { SetGroupMessageTextProvider(Before); }
};

// A group of a parent and two subsidiaries imported from the shared SIE files (Sie2.se does not
// balance; the user goes on without correcting it).
QStringList GroupFiles()
{
    return {QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE"), QStringLiteral("Sie2.se")};
}

// The program's main window of that size, shown and active, the group's work done; null when it
// is not.
TVnMainForm* ShownAt(ImportedGroup& group, QSize size)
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

// Opens every group of the workflow bar that is closed by a click on its caption, scrolled into
// sight in the box first as the user scrolls it; false when a group stays closed.
bool OpenEveryWorkflowGroup(TVnMainForm& main)
{
    TVnOutlookForm* bar = main.OutlookForm();
    auto* scroll = main.findChild<QScrollArea*>(QStringLiteral("WorkflowScroll"));
    if (!scroll)
        return false;
    for (int g = 0; g < bar->GroupCount(); ++g) {
        if (bar->GroupExpanded(g))
            continue;
        const QRect caption = bar->GroupCaptionRect(g);
        scroll->ensureVisible(caption.center().x(), caption.center().y(), 0, caption.height());
        QTest::mouseClick(bar, Qt::LeftButton, {}, caption.center());
        if (!bar->GroupExpanded(g))
            return false;
    }
    QApplication::processEvents();
    return true;
}

// The links of the workflow bar whose caption does not read whole where it is drawn (wrapped to
// the room the link gives it), one line each.
QStringList CutWorkflowLinks(TVnOutlookForm& bar)
{
    static const char* const kItems[] = {"ShowBasicInfoItem", "ShowCompanyListItem", "ImportItem", "NewYearItem",
                                         "RowmanagerItem", "TableIncomeItem", "TableBalanceItem", "TableCashFlowItem",
                                         "TableNotesItem", "ShowNotesItem", "ExportHarvelinItem", "PrintDialogItem",
                                         "SendToItem"};
    QStringList captions;
    for (int g = 0; g < bar.GroupCount(); ++g)
        captions << bar.LinkCaptions(g);
    QStringList cut;
    int shown = 0;
    for (const char* item : kItems) {
        const QRect text = bar.LinkTextRect(QLatin1String(item));
        if (text.isEmpty())
            continue;
        const QString caption = captions.value(shown++);
        const QRect needed = bar.fontMetrics().boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                                            caption);
        if (!text.contains(needed))
            cut << QStringLiteral("%1 \"%2\": %3 x %4 px needed, %5 x %6 given")
                       .arg(QLatin1String(item), caption)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(text.width())
                       .arg(text.height());
    }
    if (shown != captions.size())
        cut << QStringLiteral("%1 links drawn of %2 captions").arg(shown).arg(captions.size());
    return cut;
}

// The tab bar's scroll arrow that points Direction, when it shows.
QToolButton* ScrollArrow(QTabBar& tabs, Qt::ArrowType direction)
{
    for (QToolButton* button : tabs.findChildren<QToolButton*>()) {
        if (button->isVisible() && button->arrowType() == direction)
            return button;
    }
    return nullptr;
}

// Whether the caption of tab Index, centred in its tab, stands whole in what the bar shows (not
// under an arrow nor past its ends).
bool TabInSight(QTabBar& tabs, int index)
{
    const QRect whole = tabs.tabRect(index);
    const int text = tabs.fontMetrics().horizontalAdvance(tabs.tabText(index));
    const QRect tab(whole.center().x() - text / 2, whole.top(), text, whole.height());
    if (!tabs.rect().contains(tab))
        return false;
    for (Qt::ArrowType direction : {Qt::LeftArrow, Qt::RightArrow}) {
        if (QToolButton* arrow = ScrollArrow(tabs, direction); arrow && arrow->geometry().intersects(tab))
            return false;
    }
    return true;
}

// Chooses every tab of the window in front in turn as the user does (the bar's arrows clicked
// until the tab is in sight, then the tab), each window saved under Look; answers what a user
// cannot read whole, one line each.
QStringList ChooseEveryTab(ImportedGroup& group, TVnMainForm& main, const QString& look)
{
    // The window laid out as the user sees it.
    QTest::qWait(20);
    QTabBar* tabs = main.DockTabs();
    QStringList faults;
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    if (captions.size() < 2)
        return {QStringLiteral("%1: %2 tabs").arg(look).arg(captions.size())};
    for (int i = 0; i < captions.size(); ++i) {
        for (int step = 0; step < 20 && !TabInSight(*tabs, i); ++step) {
            const Qt::ArrowType towards = tabs->tabRect(i).left() < 0 ? Qt::LeftArrow : Qt::RightArrow;
            QToolButton* arrow = ScrollArrow(*tabs, towards);
            if (!arrow || !arrow->isEnabled())
                break;
            QTest::mouseClick(arrow, Qt::LeftButton);
        }
        if (!TabInSight(*tabs, i)) {
            faults << QStringLiteral("%1: tab \"%2\" at %3,%4 %5 x %6 not brought into sight in a bar of %7 x %8")
                          .arg(look, captions[i])
                          .arg(tabs->tabRect(i).x())
                          .arg(tabs->tabRect(i).y())
                          .arg(tabs->tabRect(i).width())
                          .arg(tabs->tabRect(i).height())
                          .arg(tabs->width())
                          .arg(tabs->height());
            continue;
        }
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        group.RunQueue();
        QApplication::processEvents();
        SaveLook(&main, QStringLiteral("%1-tab%2.png").arg(look).arg(i));
        const int chosen = captions.indexOf(captions[i]);
        if (tabs->currentIndex() != chosen)
            faults << QStringLiteral("%1: tab \"%2\" chosen, %3 current").arg(look, captions[i]).arg(tabs->currentIndex());
        // Every tab, the one chosen or not, has the room its whole caption needs.
        for (int t = 0; t < tabs->count(); ++t) {
            const int needed = tabs->fontMetrics().horizontalAdvance(tabs->tabText(t));
            if (needed > tabs->tabRect(t).width())
                faults << QStringLiteral("%1 after \"%2\": tab \"%3\" needs %4 px, has %5")
                              .arg(look, captions[i], tabs->tabText(t))
                              .arg(needed)
                              .arg(tabs->tabRect(t).width());
        }
        if (!TabInSight(*tabs, tabs->currentIndex()))
            faults << QStringLiteral("%1: the chosen tab \"%2\" out of sight").arg(look, captions[i]);
    }
    return faults;
}

// Where each column of each part of the worksheet stands in the main window, and its width.
QList<QRect> ColumnPlaces(TNoTableMonitorForm& monitor, QWidget& main)
{
    QList<QRect> places;
    for (int part = 0; part < 4; ++part) {
        TTkOvcTable* table = monitor.Table(part);
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            // Across only: the editor may scroll the rows.
            const int x = table->viewport()->mapTo(&main, QPoint(table->columnViewportPosition(c), 0)).x();
            places << QRect(x, 0, table->columnWidth(c), 1);
        }
    }
    return places;
}

} // namespace smallscreen

// The main window with a group of three companies, on a small screen of 800 x 600 and a large
// one of 1 600 x 1 000, as a user works in it with the mouse and keys.
class TstVnSmallScreen : public QObject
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

    // Every step of "Arbeidsgang", its three groups opened by clicks on their captions, and every
    // tab above the worksheets and the cash flow (Ctrl+R, Ctrl+E, the Vantrol menu), each tab
    // chosen by a click, read whole: a link's caption wraps inside its link, which grows by its
    // lines; a tab keeps the width of its whole caption and the row scrolls by its arrows, the
    // tab chosen in sight. Before, at 800 x 600 the links were cut to one line ("Basuppgifter
    // för vantrole…", "Nytt räkenskapsår / Ny …", even at 1 600 px, the panel being 175 px wide
    // at both) and, the side panel dragged wider, the tabs cut their captions beside the window's
    // caption.
    void workflowAndTabsReadWhole_data()
    {
        QTest::addColumn<QSize>("size");
        // The side panel's width, dragged by its bar; 0 where the user leaves it.
        QTest::addColumn<int>("panel");
        QTest::newRow("800x600") << QSize(800, 600) << 0;
        QTest::newRow("800x600-panel-300") << QSize(800, 600) << 300;
        QTest::newRow("1600x1000") << QSize(1600, 1000) << 0;
    }
    void workflowAndTabsReadWhole()
    {
        QFETCH(QSize, size);
        QFETCH(int, panel);
        // A width dragged goes into the settings of a home of the test's own.
        const FreshHome home;
        ImportedGroup group(smallscreen::GroupFiles(), {}, {kGroupAnswerNo});
        QVERIFY(group.Imported);
        const smallscreen::OwnMessageTexts texts;
        TVnMainForm* main = smallscreen::ShownAt(group, size);
        QVERIFY(main);
        if (panel > 0) {
            auto* bar = main->findChild<QWidget*>(u"Splitter"_qs);
            auto* side = main->findChild<QWidget*>(u"NavPanel"_qs);
            QVERIFY(bar && bar->isVisible() && side);
            const QPoint grip(bar->width() / 2, bar->height() / 2);
            const QPoint dropped = grip + QPoint(panel - side->width(), 0);
            QTest::mousePress(bar, Qt::LeftButton, {}, grip);
            QTest::mouseMove(bar, dropped);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, dropped);
            QCOMPARE(side->width(), panel);
        }
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(smallscreen::OpenEveryWorkflowGroup(*main));
        SaveLook(main, QStringLiteral("workflow-%1.png").arg(tag));
        SaveLook(main->OutlookForm(), QStringLiteral("workflow-links-%1.png").arg(tag));
        const QStringList links = smallscreen::CutWorkflowLinks(*main->OutlookForm());
        QVERIFY2(links.isEmpty(), qPrintable(links.join(u'\n')));

        group.Module.UpdateActions();
        QStringList faults;
        QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier);
        group.RunQueue();
        faults << smallscreen::ChooseEveryTab(group, *main, QStringLiteral("balance-%1").arg(tag));
        QTest::keyClick(main, Qt::Key_E, Qt::ControlModifier);
        group.RunQueue();
        faults << smallscreen::ChooseEveryTab(group, *main, QStringLiteral("income-%1").arg(tag));
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        group.RunQueue();
        faults << smallscreen::ChooseEveryTab(group, *main, QStringLiteral("cashflow-%1").arg(tag));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The window stays the size the user gave it.
        QCOMPARE(main->size(), size);
    }

    // A figure typed into an adjustment cell of the balance worksheet (Ctrl+R) and Return: when
    // the column shows it whole as it is, no column of the worksheet moves nor changes its width;
    // a figure wider than its column widens only that column, and the figure reads whole. The
    // worksheet draws an amount 2 px in from each edge of its cell, whose grid line takes 1 px:
    // a 65 px adjustment column holds an amount of up to 60 px. Before, the column widened to
    // the figure's width + 8 px on Return, so a figure of 58 to 60 px moved every column right of
    // it by 1 to 4 px, the totals' with them.
    void figureTypedKeepsTheColumnsInPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("figure");
        for (const QSize& size : {QSize(800, 600), QSize(1600, 1000)}) {
            const QByteArray at = QByteArray::number(size.width());
            for (const char* figure : {"150000", "-987654", "1234567", "-98765432"})
                QTest::addRow("%s-%s", at.constData(), figure) << size << QString::fromLatin1(figure);
        }
    }
    void figureTypedKeepsTheColumnsInPlace()
    {
        QFETCH(QSize, size);
        QFETCH(QString, figure);
        const FreshHome home;
        ImportedGroup group(smallscreen::GroupFiles(), {}, {kGroupAnswerNo});
        QVERIFY(group.Imported);
        TVnMainForm* main = smallscreen::ShownAt(group, size);
        QVERIFY(main);
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier);
        group.RunQueue();
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        QApplication::processEvents();
        TTkOvcTable* adjustments = monitor->EliminateTable();
        constexpr int kRow = 3;
        constexpr int kColumn = 0;
        QVERIFY(adjustments->model()->rowCount() > kRow);
        const QList<QRect> before = smallscreen::ColumnPlaces(*monitor, *main);
        const int widthBefore = adjustments->columnWidth(kColumn);
        adjustments->setFocus();
        adjustments->SetActiveCell(kRow, kColumn);
        // Each key to the widget that has the focus then: the first opens the cell's editor.
        for (QChar c : figure)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        group.RunQueue();
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("typed-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        QCOMPARE(monitor->GridManager()->GetValue(TGridManager::kPartGroup, kColumn, kRow), figure.toDouble());
        const QString shown = monitor->CellText(TGridManager::kPartGroup, kRow, kColumn, INT_MAX);
        const int needed = adjustments->fontMetrics().horizontalAdvance(shown);
        // The room the cell draws in, at the width the column had.
        const bool fitted = needed <= widthBefore - 1 - 2 * 2;
        const QRect cell = adjustments->visualRect(adjustments->model()->index(kRow, kColumn));
        QCOMPARE(monitor->ShownAmount(adjustments, cell, kRow, kColumn).Text, shown);
        const QList<QRect> after = smallscreen::ColumnPlaces(*monitor, *main);
        QCOMPARE(after.size(), before.size());
        if (fitted) {
            for (int i = 0; i < before.size(); ++i)
                QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("\"%1\" (%2 px) in a column of %3: column %4 "
                                                                          "from x %5, %6 wide to x %7, %8 wide")
                                                               .arg(shown).arg(needed).arg(widthBefore).arg(i)
                                                               .arg(before[i].x()).arg(before[i].width())
                                                               .arg(after[i].x()).arg(after[i].width())));
        } else {
            // Just as wide as the figure needs.
            QCOMPARE(adjustments->columnWidth(kColumn), needed + 2 * 2 + 1);
        }
    }
};

VN_TEST_CLASS(TstVnSmallScreen);
#include "tst_VnSmallScreen.moc"
