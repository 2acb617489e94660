#include "TablesUiTesting.h"
#include "common/DragTesting.h"
#include "common/TestSupport.h"
#include "group/GroupTestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "framework/ui/MonitorClasses.h"
#include "group/Broadcast.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnShellHooks.h"
#include "group/BalansAvsInd.h"
#include "group/JuridicalPerson.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/LayoutAccountsPage.h"
#include "tables/ui/NoValorFrame.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <memory>

using namespace tableexample;

namespace avsindtest {

using LayoutShell = QueuedShellHooks;

// The change events the group sends.
struct GroupEvents
{
    explicit GroupEvents(TVnRoot& root) : Root(root) { TBroadcast::Subscribe(&Root, this, &GroupEvents::OnEvent); }
    ~GroupEvents() { TBroadcast::Unsubscribe(&Root, this, &GroupEvents::OnEvent); }
    void OnEvent(int event, void*) { Sent << event; }
    TVnRoot& Root;
    QList<int> Sent;
};

// The example group with a layout window opened as the application opens it: through the monitor
// class registered for the document's type.
struct LayoutWindow
{
    explicit LayoutWindow(bool balance = true, bool k3 = false)
    {
        Build(Root);
        if (k3)
            Root.GetCompanyList()->GetParentCompany()->SetK3Mode(1);
        // As a group stands after it was opened: what the window does is the only change.
        Root.SetModified(false);
        Open(balance);
    }
    void Open(bool balance)
    {
        Document = balance ? Root.GetBalanceLayoutDoc() : Root.GetResultLayoutDoc();
        const TMonitorClass* monitorClass = FindMonitorClass(Document->DocType());
        Monitor.reset(dynamic_cast<TvnAvsIndMonitor*>(monitorClass->Create(Document, 0, nullptr, nullptr)));
        Monitor->setAttribute(Qt::WA_DeleteOnClose, false);
        Monitor->resize(600, 400);
        Monitor->show();
        QApplication::processEvents();
    }
    // The visible index of the row with that caption; -1 when not shown.
    int Visible(const char* caption) const
    {
        TVnRowManager& layout = Document->Layout();
        for (int i = 0; i < layout.VisibleRowCount(); ++i) {
            if (layout.GetVisibleRow(i)->Caption() == QString::fromUtf8(caption))
                return i;
        }
        return -1;
    }
    void Select(int index)
    {
        Monitor->RowList()->setFocus();
        Monitor->SetCurrentIndex(index);
    }
    void Press(const QKeySequence& keys) { QTest::keySequence(Monitor->RowList(), keys); }
    bool Enabled(const char* action) const { return Monitor->Action(QLatin1String(action))->isEnabled(); }
    int ListCount() const { return Monitor->RowList()->model()->rowCount(); }

    tabletest::MessageTexts Texts;
    tabletest::Questions Questions;
    grouptest::MessageLog Messages;
    TVnRoot Root;
    TVnAvsIndDoc* Document = nullptr;
    std::unique_ptr<TvnAvsIndMonitor> Monitor;
};

} // namespace avsindtest

using namespace avsindtest;

class TstAvsIndMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpTablesUi(); }
    void cleanupTestCase() { TearDownTablesUi(); }

    // The window of each document type, with its caption, kind and statement.
    void opensForBothLayouts_data()
    {
        QTest::addColumn<bool>("balance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("monitorClass");
        QTest::addColumn<QString>("statement");
        QTest::newRow("balance sheet") << true << u"Linjeinndeling balanse"_qs << 23 << u"Balansräkning"_qs;
        QTest::newRow("income statement") << false << u"Linjeinndeling resultat"_qs << 24 << u"Resultaträkning"_qs;
    }
    void opensForBothLayouts()
    {
        QFETCH(bool, balance);
        QFETCH(QString, caption);
        QFETCH(int, monitorClass);
        QFETCH(QString, statement);
        LayoutWindow w(balance);
        QCOMPARE(w.Monitor->windowTitle(), caption);
        QCOMPARE(w.Monitor->MonitorClass(), monitorClass);
        QCOMPARE(w.Monitor->StatementList()->currentText(), statement);
        QCOMPARE(w.Monitor->StatementList()->count(), 2);
        QCOMPARE(w.ListCount(), w.Document->Layout().VisibleRowCount());
        // The special rows belong to the balance sheet only.
        QCOMPARE(w.Monitor->Action(u"SelectDiffRowAction"_qs) != nullptr, balance);
    }

    // Ctrl+Left hides the account and company rows, Ctrl+Right shows the company rows again; the
    // list follows the layout.
    void levelsThroughTheKeys()
    {
        LayoutWindow w;
        TVnRowManager& layout = w.Document->Layout();
        QCOMPARE(layout.ShowLevelState(), int(slsEverything));
        const int most = layout.VisibleRowCount();
        w.Select(0);
        QVERIFY(!w.Enabled("ShowMoreAction"));
        w.Press(QKeySequence(u"Ctrl+Left"_qs));
        QCOMPARE(layout.ShowLevelState(), int(slsNothing));
        QVERIFY(layout.VisibleRowCount() < most);
        QCOMPARE(w.ListCount(), layout.VisibleRowCount());
        QVERIFY(!w.Enabled("ShowLessAction"));
        w.Press(QKeySequence(u"Ctrl+Right"_qs));
        QCOMPARE(layout.ShowLevelState(), int(slsEverything));
        QCOMPARE(w.ListCount(), most);
    }

    // Ctrl+U on a text row asks question 76, sends event 9 and places the companies again: the
    // currency difference now lands on the row chosen.
    void currencyDiffRowThroughCtrlU()
    {
        LayoutWindow w;
        GroupEvents events(w.Root);
        auto* balance = dynamic_cast<TBalansAvsInd*>(&w.Document->Layout());
        const int equity = w.Visible("Aksjekapital");
        TRMRow* equityRow = balance->GetVisibleRow(equity);
        TRMRow* diffRow = balance->GetVisibleRow(w.Visible("Omregningsdifferanse"));
        const double diffBefore = diffRow->GetUB();
        const double equityBefore = equityRow->GetUB();
        QVERIFY(diffBefore != 0);
        w.Select(equity);
        QVERIFY(w.Enabled("SelectDiffRowAction"));
        w.Press(QKeySequence(u"Ctrl+U"_qs));
        QCOMPARE(w.Questions.Asked, QStringList{u"76"_qs});
        QVERIFY(events.Sent.contains(kbcCurrencyRoundRowChanged));
        QCOMPARE(balance->CurrencyDiffRowGuid(), equityRow->GUID());
        QCOMPARE(diffRow->GetUB(), 0.0);
        QCOMPARE(equityRow->GetUB(), equityBefore + diffBefore);
        QVERIFY(w.Document->GetModified());
    }

    // In a K3 group neither key works and the popup menu has neither entry.
    void k3GroupHasNoSpecialRowCommands()
    {
        LayoutWindow w(true, true);
        const int equity = w.Visible("Aksjekapital");
        w.Select(equity);
        w.Press(QKeySequence(u"Ctrl+U"_qs));
        w.Press(QKeySequence(u"Ctrl+Y"_qs));
        QVERIFY(w.Questions.Asked.isEmpty());
        int shownSpecial = 0;
        for (QAction* action : w.Monitor->PopupMenu()->actions()) {
            if (action->isVisible() && action->text().startsWith(u"Välj"_qs))
                ++shownSpecial;
        }
        QCOMPARE(shownSpecial, 0);
        LayoutWindow plain;
        plain.Select(equity);
        QVERIFY(plain.Monitor->Action(u"SelectYearResultRowAction"_qs)->isVisible());
    }

    // On the first row of the balance sheet neither move is enabled; on the second only down.
    void moveActionsOnTheFirstRows_data()
    {
        QTest::addColumn<bool>("balance");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("balance, first row") << true << 0 << false << false;
        QTest::newRow("balance, second row") << true << 1 << false << true;
        QTest::newRow("income, second row") << false << 1 << true << true;
    }
    void moveActionsOnTheFirstRows()
    {
        QFETCH(bool, balance);
        QFETCH(int, index);
        QFETCH(bool, up);
        QFETCH(bool, down);
        LayoutWindow w(balance);
        w.Select(index);
        QCOMPARE(w.Enabled("MoveUpAction"), up);
        QCOMPARE(w.Enabled("MoveDownAction"), down);
    }

    // Ctrl+Down moves the row and the list follows it to its new place.
    void moveDownFollowsTheRow()
    {
        LayoutWindow w;
        const int bank = w.Visible("Bankinnskudd");
        w.Select(bank);
        QVERIFY(w.Enabled("MoveDownAction"));
        w.Press(QKeySequence(u"Ctrl+Down"_qs));
        QVERIFY(w.Visible("Bankinnskudd") > bank);
        QCOMPARE(w.Monitor->CurrentIndex(), w.Visible("Bankinnskudd"));
    }

    // Each row command that changes the layout changes the group, so that closing asks about it;
    // a command that changes nothing leaves the group as it was.
    void rowCommandsChangeTheGroup()
    {
        // The add-row dialog cancelled first, then answered with a text row.
        int kind = -1;
        const TAddRowDialog previous = SetAddRowDialog([&kind](int, bool, int&) { return kind; });
        const auto restore = qScopeGuard([&previous] { SetAddRowDialog(previous); });
        LayoutWindow w;
        const int bank = w.Visible("Bankinnskudd");
        const int rows = w.ListCount();
        w.Select(bank);
        w.Press(QKeySequence(u"Ctrl+Ins"_qs));
        QCOMPARE(w.ListCount(), rows);
        QVERIFY(!w.Root.GetModified());
        kind = 2;
        w.Press(QKeySequence(u"Ctrl+Down"_qs));
        QVERIFY(w.Visible("Bankinnskudd") > bank);
        QVERIFY(w.Root.GetModified());
        w.Root.SetModified(false);
        w.Press(QKeySequence(u"Ctrl+Ins"_qs));
        QCOMPARE(w.ListCount(), rows + 1);
        QVERIFY(w.Root.GetModified());
        w.Root.SetModified(false);
        // The new row is the current one, and without amounts it goes again at once.
        w.Press(QKeySequence(u"Ctrl+Del"_qs));
        QCOMPARE(w.ListCount(), rows);
        QVERIFY(w.Root.GetModified());
    }

    // The amount unit chosen in the layout window is kept with the group's layouts: choosing
    // another one changes the group, choosing the one shown does not.
    void amountUnitChangesTheGroup()
    {
        LayoutWindow w;
        QComboBox* unit = w.Monitor->ValorFrame()->ValorComboBox();
        unit->setFocus();
        QTest::keyClick(unit, Qt::Key_Up);
        QCOMPARE(w.Document->Layout().ValueScale(), int(vsNothing));
        QVERIFY(!w.Root.GetModified());
        QTest::keyClick(unit, Qt::Key_Down);
        QCOMPARE(w.Document->Layout().ValueScale(), int(vsThousend));
        QCOMPARE(w.Root.IncomeLayout()->ValueScale(), int(vsThousend));
        QVERIFY(w.Root.GetModified());
    }

    // A width set in one view is the width of the other view the next time it is shown.
    void headerWidthsSharedByBothViews()
    {
        LayoutWindow w;
        w.Monitor->Header()->resizeSection(1, 130);
        QCOMPARE(w.Document->Layout().CompanyValueRight(), w.Monitor->Header()->sectionSize(0) + 130);
        LayoutWindow income(false);
        QCOMPARE(income.Monitor->Header()->sectionSize(1), 130);
        QCOMPARE(income.Document->Layout().CompanyValueRight(), income.Monitor->Header()->sectionSize(0) + 130);
        w.Monitor->Header()->resizeSection(1, 100);
    }

    // A view closed on a lower row reopens on at most the last row still shown.
    void reopenedViewSelectsAtMostTheLastRow()
    {
        LayoutWindow w;
        TVnRowManager& layout = w.Document->Layout();
        const int last = layout.VisibleRowCount() - 1;
        w.Select(last);
        w.Monitor.reset();
        QCOMPARE(w.Document->SavedListIndex(), last);
        layout.ShowFewerLevels();
        w.Open(true);
        QCOMPARE(w.Monitor->CurrentIndex(), layout.VisibleRowCount() - 1);
        QVERIFY(w.Monitor->CurrentIndex() < last);
    }

    // Choosing the other statement queues its action; the view's own does nothing.
    void statementListSwitches()
    {
        LayoutShell shell;
        LayoutWindow w;
        w.Monitor->StatementList()->activated(1);
        w.Monitor->StatementList()->activated(0);
        QCOMPARE(shell.Queued, QStringList{u"ShowIncomeRowmanagerAction"_qs});
        QCOMPARE(w.Monitor->StatementList()->currentIndex(), 1);
    }

    // The row GUID to the clipboard; the rows draw themselves into the list.
    void copyRowGuidAndDrawing()
    {
        LayoutWindow w;
        const int bank = w.Visible("Bankinnskudd");
        w.Select(bank);
        w.Monitor->Action(u"CopyRowGuidAction"_qs)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), w.Document->Layout().GetVisibleRow(bank)->GUID());
        QImage image = w.Monitor->RowList()->viewport()->grab().toImage();
        const QRect rect = w.Monitor->RowList()->visualRect(w.Monitor->RowList()->model()->index(0, 0));
        bool inked = false;
        for (int x = rect.left(); x < rect.right() && !inked; ++x) {
            for (int y = rect.top(); y < rect.bottom() && !inked; ++y)
                inked = qGray(image.pixel(x, y)) < 100;
        }
        QVERIFY(inked);
    }

    // A bank overdraft of the parent is listed on the balance sheet's page as an account of the
    // wrong sign; the assets refuse it, and dragged onto the creditors it stands there.
    void wrongSignMovedByDrag()
    {
        LayoutWindow w;
        auto& balance = dynamic_cast<TBalansAvsInd&>(w.Document->Layout());
        QTreeView* lines = w.Monitor->AccountsPage()->PosNegView();
        QVERIFY(lines);
        QCOMPARE(lines->model()->rowCount(), 0);
        w.Root.GetCompanyList()->GetParentCompany()->EditAccountByNumber(1930)->Balance = -800;
        balance.PlaceAllAgain();
        QVERIFY(w.Monitor->Pages()->isVisible());
        QCOMPARE(lines->model()->rowCount(), 1);
        QCOMPARE(lines->model()->index(0, 0).data().toString(), u"1930"_qs);
        QCOMPARE(lines->model()->index(0, 2).data().toString(), u"Mor AS"_qs);
        QCOMPARE(lines->model()->index(0, 3).data().toString(), balance.ScreenAmountText(-800));
        QCOMPARE(w.Monitor->AccountsPage()->NotConnectedView()->model()->rowCount(), 0);

        w.Root.SetModified(false);
        QVERIFY(!vntest::DragItemOnto(*lines, 0, *w.Monitor->RowList(), w.Visible("Bankinnskudd")));
        QCOMPARE(int(w.Messages.Messages.size()), 1);
        tabletest::VerifyRefusal(w.Messages.Messages.front(), 6123, u"Bankinnskudd"_qs, u"feil fortegn"_qs);
        QCOMPARE(balance.PosNegAllowed(), u"$<911111111>-U1930"_qs);
        QVERIFY(!w.Root.GetModified());
        const int creditors = w.Visible("Leverandørgjeld");
        TRMRow* creditorsRow = balance.GetVisibleRow(creditors);
        QVERIFY(vntest::DragItemOnto(*lines, 0, *w.Monitor->RowList(), creditors));
        QCOMPARE(lines->model()->rowCount(), 0);
        QCOMPARE(balance.PosNegAllowed(), QString());
        QVERIFY(creditorsRow->GetIntervalSet(1).join(u',').contains(u"-U1930"_qs));
        const auto* moved = dynamic_cast<TVnAccountRow*>(balance.GetVisibleRow(w.Monitor->CurrentIndex()));
        QVERIFY(moved);
        QCOMPARE(moved->AccountNo(), 1930);
        QCOMPARE(moved->GetParentRow(), creditorsRow);
        QCOMPARE(int(w.Messages.Messages.size()), 1);
        QVERIFY(w.Root.GetModified());
    }
};

VN_TEST_CLASS(TstAvsIndMonitor);
#include "tst_AvsIndMonitor.moc"
