#include "ImportedGroup.h"
#include "LayoutWindowKeys.h"
#include "common/DragTesting.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/StatementLayouts.h"
#include "group/VnAvsIndDoc.h"
#include "platform/FormatSettings.h"
#include "shell/VnMainForm.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/LayoutAccountsPage.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QFileDialog>
#include <QListView>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace shelltest;

namespace {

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

// Saves the group through the save action, closes it and opens the file again; false when a
// step fails.
bool SaveCloseOpen(ImportedGroup& group, const QTemporaryDir& folder)
{
    const QString file = folder.filePath(u"Konsern.vtr"_qs);
    vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
    if (!group.Run("SaveAction") || !QFile::exists(file) || !group.Run("CloseAction") || group.Root())
        return false;
    return group.App->OpenGroupFile(u"Konsern.vtr"_qs, folder.path() + u'/', QString()) != nullptr;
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

    // The layout window writes its amounts with the decimal separator of the format settings.
    void amountsUseTheSettingsDecimalSeparator_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("amount");
        QTest::newRow("norwegian") << 1044 << u"9 482,00"_qs;
        QTest::newRow("english") << 1033 << u"9 482.00"_qs;
    }
    void amountsUseTheSettingsDecimalSeparator()
    {
        ImportedGroup group({}, {CompanyWithStrayAccount(u"556000-0001"_qs, u"Mor AB"_qs, 100000, 8482),
                                 CompanyWithStrayAccount(u"556000-0002"_qs, u"Datter AB"_qs, 20000, 1000)});
        QVERIFY(group.Imported);
        // Opening the program sets the settings of its language; the row under test sets its own.
        QFETCH(int, lcid);
        vn::FormatSettings::SetCurrentLcid(lcid);
        const auto restore = qScopeGuard([] { vn::FormatSettings::SetCurrentLcid(1044); });
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main);
        group.Recorder.Questions.Answers = {kGroupAnswerYes};
        QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
        group.RunQueue();
        QApplication::processEvents();
        auto* view = dynamic_cast<TvnResultatAvsIndMonitor*>(group.Windows()->ActiveMonitor());
        QVERIFY(view);
        QVERIFY(view->Layout()->WithDecimals());
        QTreeView* lines = view->AccountsPage()->NotConnectedView();
        QCOMPARE(lines->model()->rowCount(), 1);
        QTEST(lines->model()->index(0, 3).data().toString(), "amount");
    }

    // Yes to question 74 shows the income-statement layout with the page of the accounts on no
    // row in front; a drag of the line onto "Annen driftskostnad" puts the account there for good.
    void strayAccountConnectedByDrag()
    {
        // Both companies have the stray account: it is one line, and one drag places it for both.
        ImportedGroup group({}, {CompanyWithStrayAccount(u"556000-0001"_qs, u"Mor AB"_qs, 100000, 8482),
                                 CompanyWithStrayAccount(u"556000-0002"_qs, u"Datter AB"_qs, 20000, 1000)});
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
        const QString amount = layout.ScreenAmountText(9482);
        QCOMPARE(Lines(lines), QStringList{u"8610|Legoarbeten|Mor AB, Datter AB|"_qs + amount});

        // The account rows name their account: the sales account stands above its company row.
        const int sales = AcceptingRow(layout, QString::fromUtf8("Salgsinntekt"));
        QVERIFY(sales >= 0);
        QCOMPARE(layout.GetVisibleRow(sales + 1)->Caption(), QString::fromUtf8("Försäljning"));
        QCOMPARE(dynamic_cast<TVnAccountRow*>(layout.GetVisibleRow(sales + 1))->AccountNo(), 3010);

        // A sum row takes no account: the drop is refused with the program's message naming the
        // row, and nothing changes.
        int sum = 0;
        while (sum < layout.VisibleRowCount() && layout.GetVisibleRow(sum)->RowType() != kStatementSum)
            ++sum;
        QVERIFY(sum < layout.VisibleRowCount());
        group.Recorder.Messages.clear();
        QVERIFY(!vntest::DragItemOnto(*lines, 0, *view->RowList(), sum));
        QCOMPARE(group.Recorder.Messages, QStringList{u"6122 "_qs + layout.GetVisibleRow(sum)->Caption()});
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
        QCOMPARE(resultBefore, -(100000.0 + 20000 - 2 * 1500));
        QVERIFY(vntest::DragItemOnto(*lines, 0, *view->RowList(), target));
        QCOMPARE(lines->model()->rowCount(), 0);
        QCOMPARE(layout.NotConnected().Count(), 0);
        QVERIFY(row->GetIntervalSet(0).join(u',').contains(u"8610"_qs));
        QCOMPARE(WorksheetTotal(layout, row), rowBefore + 9482);
        QCOMPARE(result(layout), resultBefore + 9482);
        // The account row under the row is the list's current row.
        const auto* placed = dynamic_cast<TVnAccountRow*>(layout.GetVisibleRow(view->CurrentIndex()));
        QVERIFY(placed);
        QCOMPARE(placed->AccountNo(), 8610);
        QCOMPARE(placed->GetParentRow(), row);

        // The account row moves on with the row commands' keys, taking its interval along: up
        // to the row before, and down again.
        view->RowList()->setFocus();
        QTest::keySequence(view->RowList(), QKeySequence(u"Ctrl+Up"_qs));
        QVERIFY(!row->GetIntervalSet(0).join(u',').contains(u"8610"_qs));
        const auto* moved = dynamic_cast<TVnAccountRow*>(layout.GetVisibleRow(view->CurrentIndex()));
        QVERIFY(moved);
        QCOMPARE(moved->AccountNo(), 8610);
        QCOMPARE(moved->GetParentRow()->GetIntervalSet(0).join(u','), u"7700-7799,8610"_qs);
        QCOMPARE(WorksheetTotal(layout, row), rowBefore);
        QTest::keySequence(view->RowList(), QKeySequence(u"Ctrl+Down"_qs));
        QVERIFY(row->GetIntervalSet(0).join(u',').contains(u"8610"_qs));
        QCOMPARE(WorksheetTotal(layout, row), rowBefore + 9482);
        QCOMPARE(layout.NotConnected().Count(), 0);

        // The worksheet now opens without the question.
        group.Recorder.Questions.Asked.clear();
        QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
        group.RunQueue();
        QVERIFY2(!group.Recorder.Questions.Asked.join(u',').contains(u"74"_qs),
                 qPrintable(group.Recorder.Questions.Asked.join(u',')));
        QVERIFY(dynamic_cast<TNoTableMonitorForm*>(group.Windows()->ActiveMonitor()));

        // Saved and opened again, the account stays on its row.
        QTemporaryDir saved;
        QVERIFY2(SaveCloseOpen(group, saved), qPrintable(group.Messages.entries.join(u' ')));
        TVnRowManager& reopened = *group.Root()->ResultLayout();
        QCOMPARE(reopened.NotConnected().Count(), 0);
        TRMRow* again = reopened.FindRowByGuid(rowGuid);
        QVERIFY(again);
        QVERIFY(again->GetIntervalSet(0).join(u',').contains(u"8610"_qs));
        QCOMPARE(result(reopened), resultBefore + 9482);
    }

    // An account moved by Ctrl+Up in the income-statement layout of a saved group is a change:
    // closing (Ctrl+F4), opening another group (Ctrl+O) and quitting (Alt+F4) ask whether to save
    // it. No leaves the file as it was and Yes saves the move, as the group opened again shows;
    // Cancel keeps the group open with the move.
    void movedAccountAsksBeforeLeaving_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("moved");
        QTest::newRow("Ctrl+F4, No") << u"Ctrl+F4"_qs << kNo << false;
        QTest::newRow("Ctrl+F4, Yes") << u"Ctrl+F4"_qs << kYes << true;
        QTest::newRow("Ctrl+O, Cancel") << u"Ctrl+O"_qs << kCancel << true;
        QTest::newRow("Alt+F4, Cancel") << u"Alt+F4"_qs << kCancel << true;
    }
    void movedAccountAsksBeforeLeaving()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        QFETCH(bool, moved);
        ImportedGroup group({}, {CompanyWithStrayAccount(u"556000-0001"_qs, u"Mor AB"_qs, 100000, 8482)});
        QVERIFY(group.Imported);
        QTemporaryDir folder;
        QVERIFY2(group.SaveCloseAndReopen(folder.filePath(u"Konsern.vtr"_qs)),
                 qPrintable(group.Messages.entries.join(u' ')));
        QVERIFY(group.Root() && !group.Root()->GetModified());
        QWidget* main = ActiveMainWindow(group);
        QVERIFY(main);
        const QString before = IncomeRowOf(group, 6110);
        QCOMPARE(before, u"Annen driftskostnad"_qs);
        QVERIFY(MoveIncomeAccountUp(group, main, 6110));
        const QString after = IncomeRowOf(group, 6110);
        QVERIFY2(!after.isEmpty() && after != before, qPrintable(after));
        SaveLook(main, u"layout-account-moved-up.png"_qs);

        group.Messages.entries.clear();
        group.Messages.answers = {answer};
        PressInMainWindow(main, QKeySequence(key));
        group.RunQueue();
        QCOMPARE(group.Messages.entries, QStringList{u"?29"_qs});
        if (answer == kCancel) {
            QVERIFY(main->isVisible());
            QVERIFY(group.Root() && group.Root()->GetModified());
        } else {
            QVERIFY(!group.Root());
            QVERIFY(group.Run("MRUAction1"));
            group.RunQueue();
            QVERIFY(group.Root() && !group.Root()->GetModified());
        }
        QCOMPARE(IncomeRowOf(group, 6110), moved ? after : before);
    }
};

VN_TEST_CLASS(TstVnLayoutAccounts);
#include "tst_VnLayoutAccounts.moc"
