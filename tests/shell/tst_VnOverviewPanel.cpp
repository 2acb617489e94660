#include "AcquisitionFormsSupport.h"
#include "FreshHome.h"
#include "ImportedGroup.h"
#include "LongNamedGroup.h"
#include "TreeWidgetLines.h"

#include "group/AcquisitionModule.h"
#include "group/ui/AmGfoMonitor.h"
#include "System/Base/ZolSettings.h"
#include "shell/VnMainForm.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The entries of the tree a user can see by expanding, each with the reason its text cannot be
// read whole where it stands: drawn narrower than its text needs (cut, "…" at its end), or
// beyond the viewport's right edge with no horizontal scrolling to bring it in.
QStringList OverviewEntriesNotShownWhole(QTreeWidget& tree)
{
    QStringList faults;
    const int hidden = HiddenAcross(tree, faults);
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const QModelIndex index = tree.indexFromItem(item);
        const QRect cell = tree.visualRect(index);
        QStyleOptionViewItem option;
        option.initFrom(tree.viewport());
        option.font = item->font(0);
        option.decorationSize = tree.iconSize().isValid() ? tree.iconSize()
                                                          : QSize(tree.style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                                  tree.style()->pixelMetric(QStyle::PM_SmallIconSize));
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        const int needed = tree.itemDelegateForIndex(index)->sizeHint(option, index).width();
        if (const QString fault = TextNotWhole(item->text(0), cell.left(), cell.width(), needed, tree.viewport()->width(), hidden);
            !fault.isEmpty())
            faults << fault;
        if (item->isExpanded())
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i));
    return faults;
}

// A new user's program with the long-named group imported, the main window shown at Width with
// the overview of Workflow, every company opened as a user opens them to reach their forms.
struct OverviewRun
{
    OverviewRun(int width, int workflow) : Group({}, LongNamedGroup())
    {
        if (!Group.Imported || !Group.Root() || !SubsidiaryWithForms(*Group.Root()))
            return;
        Main = dynamic_cast<TVnMainForm*>(Group.Windows()->MainForm());
        if (!Main)
            return;
        Main->resize(width, 800);
        Main->show();
        if (!Main->AcqVisible() && !Group.Run("ToggleAcqAction"))
            return;
        Group.Root()->GetAcquisitionModule()->SetWorkflowKind(workflow);
        Rebuild();
        Overview = Main->AcquisitionOverview();
    }
    // The tree built again, as the program does after a change, and every company opened.
    void Rebuild()
    {
        Group.Root()->GetAcquisitionModule()->Notify(1);
        Group.RunQueue();
        if (TAmGfoMonitor* overview = Main->AcquisitionOverview()) {
            QTreeWidget& tree = *overview->GfoTreeView();
            for (int i = 0; i < tree.topLevelItemCount(); ++i) {
                tree.topLevelItem(i)->setExpanded(true);
                for (int j = 0; j < tree.topLevelItem(i)->childCount(); ++j)
                    tree.topLevelItem(i)->child(j)->setExpanded(true);
            }
        }
        QApplication::processEvents();
    }
    int PanelWidth() const { return Main->findChild<QWidget*>(u"NavPanel"_qs)->width(); }

    FreshHome Home;
    ImportedGroup Group;
    TVnMainForm* Main = nullptr;
    TAmGfoMonitor* Overview = nullptr;
};

} // namespace

// The overview in the main window's side panel: every entry of a group with long company names is
// read whole, at a wide and at a narrow main window, in both workflows.
class TstVnOverviewPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFormPageLibraries(); }
    void cleanupTestCase() { UnregisterFormPageLibraries(); }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    void entriesReadWhole_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("workflow");
        QTest::addColumn<bool>("fitsWithoutScrolling");
        QTest::addColumn<int>("widest");
        // At 1 400 px the panel takes the longest entry; at 1 024 px it stops at 35 % of the
        // window, and at 800 px the work area keeps 640 px, the panel its own 175: the tree
        // scrolls sideways.
        QTest::newRow("1400 group statements") << 1400 << 1 << true << 490;
        QTest::newRow("1400 cash flow") << 1400 << 2 << true << 490;
        QTest::newRow("1024 group statements") << 1024 << 1 << false << 358;
        QTest::newRow("1024 cash flow") << 1024 << 2 << false << 358;
        QTest::newRow("800 group statements") << 800 << 1 << false << 175;
    }
    void entriesReadWhole()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, workflow);
        QFETCH(bool, fitsWithoutScrolling);
        QFETCH(int, widest);
        OverviewRun run(windowWidth, workflow);
        QVERIFY(run.Overview);
        TVnMainForm* main = run.Main;
        QTreeWidget& tree = *run.Overview->GfoTreeView();
        QVERIFY(tree.isVisible());
        // All four companies are in the tree, the first subsidiary with its forms.
        const QStringList lines = TreeLines(&tree);
        for (const SieText& company : LongNamedGroup()) {
            const QString name = LongCompanyName(company);
            QVERIFY2(!lines.filter(name).isEmpty(), qPrintable(lines.join(u'\n')));
        }
        SaveLook(main, u"overview-%1-%2.png"_qs.arg(windowWidth).arg(workflow));
        const QStringList faults = OverviewEntriesNotShownWhole(tree);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The panel leaves the work area most of the window.
        QVERIFY2(run.PanelWidth() <= widest, qPrintable(QString::number(run.PanelWidth())));
        QCOMPARE(tree.horizontalScrollBar()->maximum() == 0, fitsWithoutScrolling);
        if (!fitsWithoutScrolling) {
            tree.horizontalScrollBar()->setValue(tree.horizontalScrollBar()->maximum());
            SaveLook(main, u"overview-%1-%2-scrolled.png"_qs.arg(windowWidth).arg(workflow));
        }
    }

    // A window made narrower takes the panel with it; a width the user drags the panel to stays
    // through rebuilds of the tree and resizes of the window, stored for the next time, and the
    // tree scrolls to the ends of the entries it no longer holds.
    void draggedWidthStays()
    {
        OverviewRun run(1400, 1);
        QVERIFY(run.Overview);
        QTreeWidget& tree = *run.Overview->GfoTreeView();
        const int fitted = run.PanelWidth();
        QCOMPARE(tree.horizontalScrollBar()->maximum(), 0);
        run.Main->resize(1024, 800);
        QApplication::processEvents();
        QVERIFY2(run.PanelWidth() < fitted && run.PanelWidth() <= 1024 * 35 / 100, qPrintable(QString::number(run.PanelWidth())));
        QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
        QStringList faults = OverviewEntriesNotShownWhole(tree);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        run.Main->resize(1400, 800);
        QApplication::processEvents();
        QCOMPARE(run.PanelWidth(), fitted);

        // The bar right of the panel dragged 150 px to the left.
        auto* bar = run.Main->findChild<QWidget*>(u"Splitter"_qs);
        QVERIFY(bar && bar->isVisible());
        const QPoint grip(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, grip - QPoint(150, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(150, 0));
        const int dragged = fitted - 150;
        QCOMPARE(run.PanelWidth(), dragged);
        QCOMPARE(TZOLSettings::GetInstance().ReadInteger(u"MainForm"_qs, u"OutlookWidth"_qs, false, -1), dragged);
        run.Rebuild();
        run.Main->resize(1300, 800);
        QApplication::processEvents();
        QCOMPARE(run.PanelWidth(), dragged);
        QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
        faults = OverviewEntriesNotShownWhole(tree);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        SaveLook(run.Main, u"overview-dragged.png"_qs);
    }
};

VN_TEST_CLASS(TstVnOverviewPanel);
#include "tst_VnOverviewPanel.moc"
