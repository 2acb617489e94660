#include "FreshHome.h"
#include "ImportedGroup.h"
#include "LongNamedGroup.h"
#include "ShellTesting.h"

#include "framework/ui/MonitorClasses.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "import/ui/ImportUiLibrary.h"
#include "shell/VnMainForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The width a cell needs to show its text whole: the text in the cell's font, the item's text
// margins either side, and in the first column the check box with its margins.
int NeededWidth(const QTreeWidget& view, const QTreeWidgetItem& item, int column)
{
    const QVariant own = item.data(column, Qt::FontRole);
    const QFont font = own.isValid() ? qvariant_cast<QFont>(own) : view.font();
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    int needed = QFontMetrics(font).horizontalAdvance(item.text(column)) + 2 * margin;
    if (item.data(column, Qt::CheckStateRole).isValid())
        needed += view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) + 2 * margin;
    return needed;
}

// Every heading and cell of the list that cannot be read whole where it stands: its column
// narrower than it needs (cut short, "…" at its end), or ending beyond the viewport's right edge
// with no scrolling to bring it in.
QStringList CellsNotShownWhole(QTreeWidget& view)
{
    QStringList faults;
    const int hidden = HiddenAcross(view, faults);
    QHeaderView* header = view.header();
    auto check = [&](const QString& text, int left, int width, int needed) {
        faults << TextNotWhole(text, left, width, needed, view.viewport()->width(), hidden);
    };
    for (int c = 0; c < view.columnCount(); ++c)
        check(view.headerItem()->text(c), header->sectionViewportPosition(c), header->sectionSize(c),
              header->sectionSizeHint(c));
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        QTreeWidgetItem& item = *view.topLevelItem(i);
        for (int c = 0; c < view.columnCount(); ++c) {
            const QRect cell = view.visualRect(view.indexFromItem(&item, c));
            check(item.text(c), cell.left(), cell.width(), NeededWidth(view, item, c));
        }
    }
    faults.removeAll(QString());
    return faults;
}

// A new user's program with the long-named group imported and the main window shown at Width
// with the company list opened from the menu.
struct CompanyListRun
{
    explicit CompanyListRun(int width, const QString& longClientNumber = QString()) : Group({}, LongNamedGroup())
    {
        if (!Group.Imported || !Group.Root())
            return;
        Main = dynamic_cast<TVnMainForm*>(Group.Windows()->MainForm());
        TCompanyList* companies = Group.Root()->GetCompanyList();
        if (!Main || companies->GetChildCount() < 1)
            return;
        // A client number as a year-end file may bring it: any text, of any length.
        if (!longClientNumber.isEmpty())
            companies->GetChildCompany(0)->ClientNumber = longClientNumber;
        // One company's figures came from a year-end file, since moved away: its long name shows
        // in the last column, with the longest state text.
        TJuridicalPerson* last = companies->GetChildCompany(companies->GetChildCount() - 1);
        last->ConsolidatedFile = Group.Sie.filePath(last->Name() + u" årsoppgjør 2021.bks"_qs);
        Main->resize(width, 800);
        Main->show();
        QApplication::setActiveWindow(Main);
        Group.RunQueue();
        if (!vntest::ClickMenuItem(*Main, u"&Vantrol"_qs, QString::fromUtf8("&Företagslista")))
            return;
        Group.RunQueue();
        QApplication::processEvents();
        List = dynamic_cast<TNoCompanyListMonitorForm*>(Group.Windows()->ActiveMonitor());
    }

    FreshHome Home;
    ImportedGroup Group;
    TVnMainForm* Main = nullptr;
    TNoCompanyListMonitorForm* List = nullptr;
};

} // namespace

// The company list in the main window shows every company's name and every other cell whole,
// with long company names: side by side on a wide window, scrolling sideways on a narrow one.
class TstVnCompanyListColumns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    void cellsShownWhole_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("fitsWithoutScrolling");
        QTest::newRow("1400") << 1400 << true;
        QTest::newRow("800") << 800 << false;
    }
    void cellsShownWhole()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, fitsWithoutScrolling);
        CompanyListRun run(windowWidth);
        QVERIFY(run.List);
        QTreeWidget& view = *run.List->ListView();
        QVERIFY(view.isVisible());
        QStringList names;
        for (int i = 0; i < view.topLevelItemCount(); ++i)
            names << view.topLevelItem(i)->text(TNoCompanyListMonitorForm::colName);
        for (const SieText& company : LongNamedGroup())
            QVERIFY2(names.contains(LongCompanyName(company)), qPrintable(names.join(u'\n')));
        SaveLook(run.Main, u"company-list-%1.png"_qs.arg(windowWidth));
        QStringList faults = CellsNotShownWhole(view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(view.horizontalScrollBar()->maximum() == 0, fitsWithoutScrolling);
        if (!fitsWithoutScrolling) {
            view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
            SaveLook(run.Main, u"company-list-%1-scrolled.png"_qs.arg(windowWidth));
            faults = CellsNotShownWhole(view);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }

    // Companies read from SIE files have no linked year-end file: the list names the file each
    // was read from and, when that file is gone, says so, never that no file was chosen.
    void namesTheFileEachCompanyWasReadFrom()
    {
        FreshHome home;
        ImportedGroup group({u"Sie1.se"_qs, u"Test1.SE"_qs});
        QVERIFY(group.Imported);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1400, 800);
        main->show();
        QApplication::setActiveWindow(main);
        group.RunQueue();
        QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("&Företagslista")));
        group.RunQueue();
        auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(list);
        QTreeWidget& view = *list->ListView();
        QCOMPARE(view.topLevelItemCount(), 2);
        const auto cells = [&view](int column) {
            return QStringList{view.topLevelItem(0)->text(column), view.topLevelItem(1)->text(column)};
        };
        // The parent (Sie1.se) first, then its subsidiary.
        QCOMPARE(cells(TNoCompanyListMonitorForm::colFileName), (QStringList{u"Sie1.se"_qs, u"Test1.SE"_qs}));
        QCOMPARE(cells(TNoCompanyListMonitorForm::colStatus), (QStringList{QString(), QString()}));
        QCOMPARE(view.topLevelItem(1)->toolTip(TNoCompanyListMonitorForm::colFileName),
                 group.Sie.filePath(u"Test1.SE"_qs));
        SaveLook(main, u"company-list-sie.png"_qs);
        QVERIFY(QFile::remove(group.Sie.filePath(u"Test1.SE"_qs)));
        // The list looks at the files every five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(cells(TNoCompanyListMonitorForm::colStatus),
                                  (QStringList{QString(), u"Filen ikke funnet"_qs}), 8000);
    }

    // A client number imported as a long text leaves the companies' names in an 800 px window,
    // whole and with no scrolling; the number is cut in its cell and shows whole in its tooltip.
    void longClientNumberLeavesTheNamesInView()
    {
        const QString number = u"Kunde 4711 hos regnskapskontoret Nordvik & Hansen AS, avdeling for konsernregnskap"_qs;
        CompanyListRun run(800, number);
        QVERIFY(run.List);
        QTreeWidget& view = *run.List->ListView();
        QVERIFY(view.isVisible());
        SaveLook(run.Main, u"company-list-long-client-number.png"_qs);
        QCOMPARE(view.horizontalScrollBar()->value(), 0);
        const int name = TNoCompanyListMonitorForm::colName;
        const int client = TNoCompanyListMonitorForm::colClientNumber;
        QTreeWidgetItem* holder = nullptr;
        for (int i = 0; i < view.topLevelItemCount(); ++i) {
            QTreeWidgetItem& item = *view.topLevelItem(i);
            const QRect cell = view.visualRect(view.indexFromItem(&item, name));
            QVERIFY2(cell.left() >= 0 && cell.right() < view.viewport()->width()
                         && cell.width() >= NeededWidth(view, item, name),
                     qPrintable(u"%1: %2..%3 in %4"_qs.arg(item.text(name)).arg(cell.left()).arg(cell.right())
                                    .arg(view.viewport()->width())));
            if (item.text(client) == number)
                holder = &item;
        }
        QVERIFY(holder);
        QCOMPARE(holder->toolTip(client), number);
        QVERIFY(view.header()->sectionSize(client) < NeededWidth(view, *holder, client));
    }

    // A name column the user drags wider keeps its width when the list is filled again after a
    // change to the companies.
    void draggedWidthStays()
    {
        CompanyListRun run(1400);
        QVERIFY(run.List);
        QTreeWidget& view = *run.List->ListView();
        QHeaderView* header = view.header();
        const int column = TNoCompanyListMonitorForm::colName;
        const int fitted = header->sectionSize(column);
        const QPoint edge(header->sectionViewportPosition(column) + fitted - 1, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(header->viewport(), edge + QPoint(60, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
        QCOMPARE(header->sectionSize(column), fitted + 60);
        // The last company moved up: the list is filled again.
        view.setFocus();
        view.setCurrentItem(view.topLevelItem(view.topLevelItemCount() - 1));
        const QString moved = view.currentItem()->text(column);
        QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(view.topLevelItem(view.topLevelItemCount() - 2)->text(column), moved);
        QCOMPARE(header->sectionSize(column), fitted + 60);
        const QStringList faults = CellsNotShownWhole(view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VN_TEST_CLASS(TstVnCompanyListColumns);
#include "tst_VnCompanyListColumns.moc"
