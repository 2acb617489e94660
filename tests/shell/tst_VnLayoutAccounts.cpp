#include "ImportedGroup.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/VnAvsIndDoc.h"
#include "shell/VnMainForm.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/LayoutAccountsPage.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QListView>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace shelltest;

namespace {

// One company whose costs include an account (4610) that no row of the shipped income
// statement takes.
SieText CompanyWithStrayAccount()
{
    return {QStringLiteral("mor.se"),
            {u"#FLAGGA 0"_qs, u"#ORGNR 556000-0001"_qs, u"#FNAMN \"Mor AB\""_qs, u"#RAR 0 20210101 20211231"_qs, u"#KPTYP EUBAS97"_qs,
             u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs, u"#KONTO 3010 \"Försäljning\""_qs,
             u"#KONTO 4610 \"Legoarbeten\""_qs, u"#KONTO 6110 \"Kontorsmaterial\""_qs, u"#UB 0 1930 50000.00"_qs,
             u"#UB 0 2081 -50000.00"_qs, u"#RES 0 3010 -100000.00"_qs, u"#RES 0 4610 8482.00"_qs,
             u"#RES 0 6110 1500.00"_qs}};
}

QStringList Lines(QTreeView* view)
{
    QStringList lines;
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines << cells.join(u'|');
    }
    return lines;
}

// The visible index of the first row with that caption that takes accounts; -1 when none.
int AcceptingRow(TVnRowManager& layout, const QString& caption)
{
    for (int i = 0; i < layout.VisibleRowCount(); ++i) {
        if (layout.GetVisibleRow(i)->Caption() == caption && layout.RowAcceptsAccounts(i))
            return i;
    }
    return -1;
}

// Drags the page's line Line onto visible row Row of the view as the rows receive a user's drag:
// entering, moving over the row and dropping; answers whether the drop was taken.
bool DragLine(TvnAvsIndMonitor& view, QTreeView* lines, int line, int row)
{
    std::unique_ptr<QMimeData> data(lines->model()->mimeData({lines->model()->index(line, 0)}));
    QListView* rows = view.RowList();
    rows->scrollTo(rows->model()->index(row, 0));
    const QPoint at = rows->visualRect(rows->model()->index(row, 0)).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &move);
    if (!enter.isAccepted() || !move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &drop);
    return drop.isAccepted();
}

// The first visible row with that caption; nullptr when none.
TRMRow* RowCalled(TVnRowManager& layout, const QString& caption)
{
    for (int i = 0; i < layout.VisibleRowCount(); ++i) {
        if (layout.GetVisibleRow(i)->Caption() == caption)
            return layout.GetVisibleRow(i);
    }
    return nullptr;
}

// The group total of the worksheet row of a layout row.
double WorksheetTotal(TVnRowManager& layout, const TRMRow* row)
{
    const auto* groupRow = dynamic_cast<const TVnRMRow*>(row);
    return groupRow ? layout.GridManager()->GetGroupTotal(groupRow->TableRowIndex()) : 0;
}

} // namespace

// The accounts that fall on no row of a layout, as the user meets them: question 74 before the
// worksheet, the layout window's page that lists them, and a drag of a line onto a row.
class TstVnLayoutAccounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        // A group saved with its forms is read back through the form document.
        RegisterQovDocument();
    }

    // Yes to question 74 shows the income-statement layout with the page of the accounts on no
    // row in front; a drag of the line onto "Annen driftskostnad" puts the account there for good.
    void strayAccountConnectedByDrag()
    {
        ImportedGroup group({}, {CompanyWithStrayAccount()});
        QVERIFY(group.Imported);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main);
        group.Recorder.Questions.Asked.clear();
        group.Recorder.Questions.Answers = {kGroupAnswerYes};
        QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
        group.RunQueue();
        QApplication::processEvents();
        QCOMPARE(group.Recorder.Questions.Asked, QStringList{u"74 "_qs});
        auto* view = dynamic_cast<TvnResultatAvsIndMonitor*>(group.Windows()->ActiveMonitor());
        QVERIFY(view);
        TVnRowManager& layout = *view->Layout();
        QVERIFY(view->Pages()->isVisible());
        QCOMPARE(view->Pages()->currentWidget(), view->AccountsPage());
        QTreeView* lines = view->AccountsPage()->NotConnectedView();
        QCOMPARE(QApplication::focusWidget(), lines);
        const QString amount = layout.ScreenAmountText(8482);
        QCOMPARE(Lines(lines), QStringList{u"4610|Legoarbeten|Mor AB|"_qs + amount});
        view->grab().save(QDir::temp().filePath(u"vantrel-layout-accounts.png"_qs));

        // The account rows name their account: the sales account stands above its company row.
        const int sales = AcceptingRow(layout, QString::fromUtf8("Salgsinntekt"));
        QVERIFY(sales >= 0);
        QCOMPARE(layout.GetVisibleRow(sales + 1)->Caption(), QString::fromUtf8("Försäljning"));
        QCOMPARE(dynamic_cast<TVnAccountRow*>(layout.GetVisibleRow(sales + 1))->AccountNo(), 3010);

        // A heading takes no account: the drop is refused and nothing changes.
        int heading = 0;
        while (layout.RowAcceptsAccounts(heading))
            ++heading;
        QVERIFY(!DragLine(*view, lines, 0, heading));
        QCOMPARE(lines->model()->rowCount(), 1);

        const int target = AcceptingRow(layout, u"Annen driftskostnad"_qs);
        QVERIFY(target >= 0);
        TRMRow* row = layout.GetVisibleRow(target);
        const QString rowGuid = row->GUID();
        const double rowBefore = WorksheetTotal(layout, row);
        // The group's result for the year, as the worksheet shows it.
        const auto result = [](TVnRowManager& layout) {
            return WorksheetTotal(layout, RowCalled(layout, QString::fromUtf8("Årsresultat")));
        };
        const double resultBefore = result(layout);
        QCOMPARE(resultBefore, -98500.0);
        QVERIFY(DragLine(*view, lines, 0, target));
        QCOMPARE(lines->model()->rowCount(), 0);
        QCOMPARE(layout.NotConnected().Count(), 0);
        QVERIFY(row->GetIntervalSet(1).join(u',').contains(u"4610"_qs));
        QCOMPARE(WorksheetTotal(layout, row), rowBefore + 8482);
        QCOMPARE(result(layout), resultBefore + 8482);
        // The account row under the row is the list's current row.
        const auto* placed = dynamic_cast<TVnAccountRow*>(layout.GetVisibleRow(view->CurrentIndex()));
        QVERIFY(placed);
        QCOMPARE(placed->AccountNo(), 4610);
        QCOMPARE(placed->GetParentRow(), row);

        // The worksheet now opens without the question.
        group.Recorder.Questions.Asked.clear();
        QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
        group.RunQueue();
        QVERIFY2(!group.Recorder.Questions.Asked.join(u',').contains(u"74"_qs),
                 qPrintable(group.Recorder.Questions.Asked.join(u',')));

        // Saved and opened again, the account stays on its row.
        QTemporaryDir saved;
        const QString file = saved.filePath(u"Konsern.vtr"_qs);
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QVERIFY2(QFile::exists(file), qPrintable(group.Messages.entries.join(u' ') + group.Recorder.Messages.join(u' ')));
        QVERIFY(group.Run("CloseAction"));
        QVERIFY(!group.Root());
        group.Module.Action(u"MRUAction1"_qs)->Update();
        QVERIFY(group.Run("MRUAction1"));
        QVERIFY2(group.Root(), qPrintable(group.Messages.entries.join(u' ') + group.Recorder.Messages.join(u' ')));
        TVnRowManager& reopened = *group.Root()->ResultLayout();
        QCOMPARE(reopened.NotConnected().Count(), 0);
        TRMRow* again = reopened.FindRowByGuid(rowGuid);
        QVERIFY(again);
        QVERIFY(again->GetIntervalSet(1).join(u',').contains(u"4610"_qs));
        QCOMPARE(result(reopened), resultBefore + 8482);
    }
};

VN_TEST_CLASS(TstVnLayoutAccounts);
#include "tst_VnLayoutAccounts.moc"
