#include "AcquisitionFormsSupport.h"
#include "ImportedGroup.h"
#include "TreeWidgetLines.h"

#include "group/AcquisitionModule.h"
#include "group/ui/AmGfoMonitor.h"
#include "shell/VnMainForm.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// A company on the Swedish chart with a balance of its own; every account named, so the import
// asks nothing.
SieText LongNamedCompany(const QString& orgNo, const QString& name, const QString& file)
{
    return {file,
            {u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"', u"#RAR 0 20210101 20211231"_qs,
             u"#KPTYP EUBAS97"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs,
             u"#UB 0 1930 40000.00"_qs, u"#UB 0 2081 -40000.00"_qs}};
}

// A parent and three subsidiaries whose names are as long as Norwegian company names get.
std::vector<SieText> LongNamedGroup()
{
    return {LongNamedCompany(u"556000-0001"_qs, u"Bjørnøya Eiendomsforvaltning og Utleie AS"_qs, u"mor.se"_qs),
            LongNamedCompany(u"556000-0002"_qs, u"Sør-Trøndelag Næringsbygg og Parkeringsanlegg AS"_qs, u"datter1.se"_qs),
            LongNamedCompany(u"556000-0003"_qs, u"Ålesund Fiskeriinvestering og Havbruksutvikling AS"_qs, u"datter2.se"_qs),
            LongNamedCompany(u"556000-0004"_qs, u"Kristiansund Småbåthavn Drift og Vedlikehold AS"_qs, u"datter3.se"_qs)};
}

// The entries of the tree a user can see by expanding, each with the reason its text cannot be
// read whole where it stands: drawn narrower than its text needs (cut, "…" at its end), or
// beyond the viewport's right edge with no horizontal scrolling to bring it in.
QStringList OverviewEntriesNotShownWhole(QTreeWidget& tree)
{
    QStringList faults;
    QScrollBar* across = tree.horizontalScrollBar();
    const int hidden = across->maximum() - across->value();
    if (hidden > 0 && tree.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        faults << u"no horizontal scroll bar for %1 px"_qs.arg(hidden);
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
        const int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        if (cell.width() < needed)
            faults << u"%1: %2 px drawn of %3 (text %4)"_qs.arg(item->text(0)).arg(cell.width()).arg(needed).arg(text);
        else if (cell.left() + needed - hidden > tree.viewport()->width())
            faults << u"%1: ends at %2 px, %3 px reachable"_qs.arg(item->text(0)).arg(cell.left() + needed)
                          .arg(tree.viewport()->width() + hidden);
        if (item->isExpanded())
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i));
    return faults;
}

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
        // At 1 400 px the panel takes the longest entry; at 1 024 px it stops at about a third of
        // the window and the tree scrolls sideways.
        QTest::newRow("1400 group statements") << 1400 << 1 << true;
        QTest::newRow("1400 cash flow") << 1400 << 2 << true;
        QTest::newRow("1024 group statements") << 1024 << 1 << false;
        QTest::newRow("1024 cash flow") << 1024 << 2 << false;
    }
    void entriesReadWhole()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, workflow);
        QFETCH(bool, fitsWithoutScrolling);
        ImportedGroup group({}, LongNamedGroup());
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        QVERIFY(root);
        QVERIFY(SubsidiaryWithForms(*root));
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(windowWidth, 800);
        main->show();
        if (!main->AcqVisible())
            QVERIFY(group.Run("ToggleAcqAction"));
        root->GetAcquisitionModule()->SetWorkflowKind(workflow);
        root->GetAcquisitionModule()->Notify(1);
        group.RunQueue();
        TAmGfoMonitor* overview = main->AcquisitionOverview();
        QVERIFY(overview);
        QTreeWidget& tree = *overview->GfoTreeView();
        // Every company open, as a user opens them to reach their forms.
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            tree.topLevelItem(i)->setExpanded(true);
            for (int j = 0; j < tree.topLevelItem(i)->childCount(); ++j)
                tree.topLevelItem(i)->child(j)->setExpanded(true);
        }
        QApplication::processEvents();
        QVERIFY(tree.isVisible());
        // All four companies are in the tree, the first subsidiary with its forms.
        const QStringList lines = TreeLines(&tree);
        for (const SieText& company : LongNamedGroup()) {
            const QString name = company.Lines.at(2).section(u'"', 1, 1);
            QVERIFY2(!lines.filter(name).isEmpty(), qPrintable(lines.join(u'\n')));
        }
        SaveLook(main, u"overview-%1-%2.png"_qs.arg(windowWidth).arg(workflow));
        const QStringList faults = OverviewEntriesNotShownWhole(tree);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The panel leaves the work area most of the window.
        const int panel = main->findChild<QWidget*>(u"NavPanel"_qs)->width();
        QVERIFY2(panel <= windowWidth * 35 / 100, qPrintable(QString::number(panel)));
        QCOMPARE(tree.horizontalScrollBar()->maximum() == 0, fitsWithoutScrolling);
    }
};

VN_TEST_CLASS(TstVnOverviewPanel);
#include "tst_VnOverviewPanel.moc"
