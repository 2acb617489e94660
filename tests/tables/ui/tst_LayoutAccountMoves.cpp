#include "TablesUiTesting.h"
#include "common/DragTesting.h"
#include "common/TestSupport.h"
#include "group/GroupTestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/MessageRecordStream.h"
#include "System/Base/MessageService.h"
#include "framework/ui/MonitorClasses.h"
#include "group/AccountIntervals.h"
#include "group/VnAvsIndDoc.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/LayoutAccountsPage.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <memory>

namespace accountmoves {

using tableexample::Add;
using tableexample::Company;
using tableexample::kYearGuid;

const QString kParent = QStringLiteral("911111111");
const QString kSub = QStringLiteral("922222222");
const QString kDepreciation = QStringLiteral("Avskrivning på varige driftsmidler og immaterielle eiendeler");
const QString kImpairment = QStringLiteral("Nedskrivning av varige driftsmidler og immaterielle eiendeler");
const QString kOtherCosts = QStringLiteral("Annen driftskostnad");

// Which rows hold a signed claim on account 7832 before "Annen driftskostnad" takes the whole
// range: the impairment row in the group whose layout came to hold both.
enum class Claims { Plain, SignedBeforeRange };

// A Norwegian parent and a subsidiary, both with depreciation (6000), impairment (6050) and other
// operating costs (6300, 7832); the balance sheet long enough to scroll, with two accounts (1710,
// 1790) that no row takes. "Annen driftskostnad" holds its range in two interval texts, as a
// layout whose intervals were typed on two lines does.
void BuildGroup(TVnRoot& root, Claims claims)
{
    TCompanyList* list = root.GetCompanyList();
    list->AddGroupCompany(Company(root, kParent, QStringLiteral("Mor AS"), QStringLiteral("Mor"),
                                  {{1000, 400}, {1100, 900}, {1200, 300}, {1250, 150}, {1300, 1000},
                                   {1310, 200}, {1320, 100}, {1330, 50}, {1380, 25}, {1400, 700},
                                   {1500, 650}, {1570, 40}, {1710, 70}, {1790, 30}, {1920, 2000},
                                   {2000, -1000}, {2050, -3500}, {2400, -1200}, {2900, -915}, {3000, -9000},
                                   {6000, 300}, {6050, 50}, {6300, 200}, {7832, 120}},
                                  QStringLiteral("NOK")));
    list->AddOwnedCompany(Company(root, kSub, QStringLiteral("Datter AS"), QStringLiteral("Datter"),
                                  {{1920, 500}, {1710, 20}, {2000, -520}, {3000, -2000}, {6000, 80}, {7832, 45}},
                                  QStringLiteral("NOK")),
                          false);

    auto income = std::make_unique<TResultatAvsInd>(&root);
    income->SetChangeSign(true);
    TRMRow* operating = Add<TResultatRubrikRad>(income->Root(), *income, "Driftsinntekter og driftskostnader");
    Add<TResultatSaldoRad>(operating, *income, "Salgsinntekt", "3000-3999");
    Add<TResultatSaldoRad>(operating, *income, "Varekostnad", "4000-4999");
    Add<TResultatSaldoRad>(operating, *income, "Lønnskostnad", "5000-5999");
    grouptest::AddStatementRow<TResultatSaldoRad>(operating, *income, kDepreciation, u"6000-6049"_qs);
    grouptest::AddStatementRow<TResultatSaldoRad>(
        operating, *income, kImpairment, claims == Claims::SignedBeforeRange ? u"6050-6099,+7832"_qs : u"6050-6099"_qs);
    TRMRow* other = grouptest::AddStatementRow<TResultatSaldoRad>(operating, *income, kOtherCosts);
    QStringList otherIntervals{QStringLiteral("6100-7499"), QStringLiteral("7500-7999")};
    other->SetAccountIntervals(1, otherIntervals);
    Add<TResultatSummaRad>(income->Root(), *income, "Driftsresultat", "", kIncomeTotal);
    Add<TResultatSaldoRad>(income->Root(), *income, "Årets resultat", "8900-8999", kIncomeYearResultRow)
        ->SetGUID(kYearGuid);
    income->SetAretsResultatRowGUID(kYearGuid);
    root.SetResultLayout(std::move(income));
    tableexample::OpenWorksheet(*root.ResultLayout());

    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* assets = Add<TBalansRubrikRad>(balance->Root(), *balance, "Eiendeler");
    TRMRow* fixed = Add<TBalansRubrikRad>(assets, *balance, "Anleggsmidler");
    Add<TBalansSaldoRad>(fixed, *balance, "Immaterielle eiendeler", "1000-1099", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Tomter, bygninger og annen fast eiendom", "1100-1199", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Maskiner og anlegg", "1200-1239", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Driftsløsøre, inventar, verktøy, kontormaskiner", "1240-1299", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Investeringer i datterselskap", "1300-1309", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Investeringer i annet foretak i samme konsern", "1310-1319", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Lån til foretak i samme konsern", "1320-1329", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Investeringer i tilknyttet selskap", "1330-1339", brtAT);
    Add<TBalansSaldoRad>(fixed, *balance, "Andre langsiktige fordringer", "1380-1399", brtAT);
    Add<TBalansSummaRad>(fixed, *balance, "Sum anleggsmidler");
    TRMRow* current = Add<TBalansRubrikRad>(assets, *balance, "Omløpsmidler");
    Add<TBalansSaldoRad>(current, *balance, "Varer", "1400-1499", brtOT);
    Add<TBalansSaldoRad>(current, *balance, "Kundefordringer", "1500-1559", brtOT);
    Add<TBalansSaldoRad>(current, *balance, "Andre fordringer", "1560-1599", brtOT);
    Add<TBalansSaldoRad>(current, *balance, "Bankinnskudd, kontanter o.l.", "1900-1999", brtOT);
    Add<TBalansSummaRad>(current, *balance, "Sum omløpsmidler");
    Add<TBalansSummaRad>(assets, *balance, "Sum eiendeler");
    TRMRow* equity = Add<TBalansRubrikRad>(balance->Root(), *balance, "Egenkapital og gjeld");
    Add<TBalansSaldoRad>(equity, *balance, "Aksjekapital", "2000-2049", brtEK);
    Add<TBalansSaldoRad>(equity, *balance, "Annen egenkapital", "2050-2099", brtEK);
    Add<TBalansSaldoRad>(equity, *balance, "Leverandørgjeld", "2400-2499", brtKS);
    Add<TBalansSaldoRad>(equity, *balance, "Annen kortsiktig gjeld", "2900-2999", brtKS);
    Add<TBalansSummaRad>(equity, *balance, "Sum egenkapital og gjeld");
    root.SetBalanceLayout(std::move(balance));
    tableexample::OpenWorksheet(*root.GetBalanceLayout());
}

// The group with a layout window opened through the monitor class of the document's type, as the
// application opens it, at a size that shows part of the balance sheet's rows.
struct MoveWindow
{
    explicit MoveWindow(bool balance, Claims claims = Claims::Plain)
    {
        BuildGroup(Root, claims);
        Document = balance ? Root.GetBalanceLayoutDoc() : Root.GetResultLayoutDoc();
        const TMonitorClass* monitorClass = FindMonitorClass(Document->DocType());
        Monitor.reset(dynamic_cast<TvnAvsIndMonitor*>(monitorClass->Create(Document, 0, nullptr, nullptr)));
        Monitor->setAttribute(Qt::WA_DeleteOnClose, false);
        Monitor->resize(640, 480);
        Monitor->show();
        QApplication::processEvents();
        // As a group stands after it was opened: what the window does is the only change.
        Root.SetModified(false);
    }
    TVnRowManager& Layout() const { return Document->Layout(); }
    // The visible index of the row with that caption; -1 when not shown.
    int Visible(const QString& caption) const
    {
        for (int i = 0; i < Layout().VisibleRowCount(); ++i) {
            if (Layout().GetVisibleRow(i)->Caption() == caption)
                return i;
        }
        return -1;
    }
    TRMRow* Row(const QString& caption) const { return Layout().GetVisibleRow(Visible(caption)); }
    // The account row of that number; nullptr when no row holds it.
    TVnAccountRow* Account(qint32 number) const
    {
        for (int i = 0; i < Layout().VisibleRowCount(); ++i) {
            auto* account = dynamic_cast<TVnAccountRow*>(Layout().GetVisibleRow(i));
            if (account && account->AccountNo() == number)
                return account;
        }
        return nullptr;
    }
    // The caption of the row an account stands on; empty when on none.
    QString RowOf(qint32 number) const
    {
        const TVnAccountRow* account = Account(number);
        return account ? account->GetParentRow()->Caption() : QString();
    }
    // The caption of the row whose intervals take an account (set 1), whatever its sign.
    QString IntervalRowOf(qint32 number) const
    {
        TRMRowFromAccountNo rows;
        if (!Layout().FindRowsForAccount(number, rows, 1))
            return {};
        return rows.Rows[0] ? rows.Rows[0]->Caption() : QStringLiteral("signed");
    }
    void Press(const char* keys)
    {
        Monitor->RowList()->setFocus();
        QTest::keySequence(Monitor->RowList(), QKeySequence(QString::fromLatin1(keys)));
    }
    // The list's current row as the account it shows; 0 when it shows no account row.
    qint32 CurrentAccount() const
    {
        const auto* account = dynamic_cast<TVnAccountRow*>(Layout().GetVisibleRow(Monitor->CurrentIndex()));
        return account ? account->AccountNo() : 0;
    }
    QPoint CenterOf(int index) const
    {
        return Monitor->RowList()->visualRect(Monitor->RowList()->model()->index(index, 0)).center();
    }

    tabletest::MessageTexts Texts;
    grouptest::MessageLog Messages;
    tabletest::Questions Questions;
    TVnRoot Root;
    TVnAvsIndDoc* Document = nullptr;
    std::unique_ptr<TvnAvsIndMonitor> Monitor;
};

// The line of the accounts page for that account; -1 when it lists none.
int LineOf(QTreeView& lines, qint32 number)
{
    for (int row = 0; row < lines.model()->rowCount(); ++row) {
        if (lines.model()->index(row, 0).data().toString() == QString::number(number))
            return row;
    }
    return -1;
}

} // namespace accountmoves

using namespace accountmoves;

// Moving one account between the rows of a layout window: by its account row with Ctrl+Up and
// Ctrl+Down, by dragging it inside the rows, and by dropping lines of "Kontoer uten rad".
class TstLayoutAccountMoves : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpTablesUi(); }
    void cleanupTestCase() { TearDownTablesUi(); }

    // Each key moves the account to the next row before or after that takes it, with every
    // company's amount; its number leaves the old row's intervals, wherever it stood in them, and
    // the list follows the account.
    void accountMovedByKeys_data()
    {
        QTest::addColumn<bool>("signedClaim");
        QTest::addColumn<int>("account");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("intervals");
        QTest::newRow("7832 up onto the impairment row")
            << false << 7832 << QStringList{"Ctrl+Up"} << kImpairment << u"6050-6099,7832"_qs;
        QTest::newRow("7832 up twice onto the depreciation row")
            << false << 7832 << QStringList{"Ctrl+Up", "Ctrl+Up"} << kDepreciation << u"6000-6049,7832"_qs;
        QTest::newRow("7832 up to the depreciation row and down back")
            << false << 7832 << QStringList{"Ctrl+Up", "Ctrl+Up", "Ctrl+Down", "Ctrl+Down"} << kOtherCosts
            << u"6100-7499,7832|7500-7831,7833-7999"_qs;
        QTest::newRow("6300 from the first interval text up")
            << false << 6300 << QStringList{"Ctrl+Up"} << kImpairment << u"6050-6099,6300"_qs;
        QTest::newRow("6000 down past the impairment row's accounts")
            << false << 6000 << QStringList{"Ctrl+Down", "Ctrl+Down"} << kOtherCosts
            << u"6000,6100-7499|7500-7999"_qs;
        // The row's claim on the account's positive amounts gives way to the whole account.
        QTest::newRow("7832 up onto a row that claims it when positive")
            << true << 7832 << QStringList{"Ctrl+Up"} << kImpairment << u"6050-6099,7832"_qs;
    }
    void accountMovedByKeys()
    {
        QFETCH(bool, signedClaim);
        QFETCH(int, account);
        QFETCH(QStringList, keys);
        QFETCH(QString, row);
        QFETCH(QString, intervals);
        MoveWindow w(false, signedClaim ? Claims::SignedBeforeRange : Claims::Plain);
        const double amount = w.Account(account)->GetUB();
        QVERIFY(amount != 0);
        w.Monitor->SetCurrentIndex(w.Layout().IndexOfRow(w.Account(account)));
        for (const QString& key : keys) {
            QVERIFY(w.Monitor->Action(key == u"Ctrl+Up"_qs ? u"MoveUpAction"_qs : u"MoveDownAction"_qs)->isEnabled());
            w.Press(qPrintable(key));
            QCOMPARE(w.CurrentAccount(), account);
        }
        QCOMPARE(w.RowOf(account), row);
        QCOMPARE(w.IntervalRowOf(account), row);
        QCOMPARE(w.Row(row)->GetIntervalSet(1).join(u'|'), intervals);
        QCOMPARE(w.Account(account)->GetUB(), amount);
        QCOMPARE(w.Account(account)->ChildCount(), account == 6300 ? 1 : 2);
        QCOMPARE(w.Layout().NotConnected().Count(), 0);
        QVERIFY(w.Messages.Messages.empty());
        // A move is a change of the group: closing asks about it.
        QVERIFY(w.Root.GetModified());
        // The other accounts stay where they were.
        for (qint32 other : {6000, 6050, 6300, 7832}) {
            if (other != account)
                QCOMPARE(w.RowOf(other), w.IntervalRowOf(other));
        }
        w.Monitor->grab().save(vntest::GrabPath(u"layout-moved-%1.png"_qs.arg(account)));
        QCOMPARE(w.RowOf(6050), kImpairment);
        QCOMPARE(w.RowOf(account == 6300 ? 7832 : 6300), kOtherCosts);
    }

    // A row whose own intervals clash with another row's refuses the account: the program's
    // numbered message names the row that holds the clashing account, and nothing moves.
    void refusedMoveNamesTheRow()
    {
        MoveWindow w(false, Claims::SignedBeforeRange);
        QCOMPARE(w.RowOf(7832), kOtherCosts);
        const QStringList impairmentBefore = w.Row(kImpairment)->GetIntervalSet(1);
        const QStringList depreciationBefore = w.Row(kDepreciation)->GetIntervalSet(1);
        w.Monitor->SetCurrentIndex(w.Layout().IndexOfRow(w.Account(6000)));
        w.Press("Ctrl+Down");
        QCOMPARE(int(w.Messages.Messages.size()), 1);
        tabletest::VerifyRefusal(w.Messages.Messages.front(), 6120, kOtherCosts, u"kan ikke flyttes"_qs);
        QCOMPARE(w.RowOf(6000), kDepreciation);
        QCOMPARE(w.Account(6000)->GetUB(), -380.0); // costs shown with changed sign
        QCOMPARE(w.Row(kImpairment)->GetIntervalSet(1), impairmentBefore);
        QCOMPARE(w.Row(kDepreciation)->GetIntervalSet(1), depreciationBefore);
        QCOMPARE(w.Layout().NotConnected().Count(), 0);
        QCOMPARE(w.CurrentAccount(), 6000);
        QVERIFY(!w.Root.GetModified());
    }

    // An account row dragged onto a row that takes accounts (in the income statement also a
    // heading) moves there, also when dropped on an account or company row under it; a sum row
    // refuses it with a message naming the row, and back on its own row nothing happens. Only a
    // move changes the group.
    void accountMovedByDrag_data()
    {
        QTest::addColumn<QString>("onto");
        QTest::addColumn<int>("below");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("message");
        QTest::newRow("onto the depreciation row") << kDepreciation << 0 << true << kDepreciation << 0;
        QTest::newRow("onto the account under it") << kDepreciation << 1 << true << kDepreciation << 0;
        QTest::newRow("onto a company row under it") << kDepreciation << 2 << true << kDepreciation << 0;
        QTest::newRow("onto the heading") << u"Driftsinntekter og driftskostnader"_qs << 0 << true
                                          << u"Driftsinntekter og driftskostnader"_qs << 0;
        QTest::newRow("onto the sum row") << u"Driftsresultat"_qs << 0 << false << kOtherCosts << 6122;
        QTest::newRow("onto its own row") << kOtherCosts << 0 << false << kOtherCosts << 0;
    }
    void accountMovedByDrag()
    {
        QFETCH(QString, onto);
        QFETCH(int, below);
        QFETCH(bool, taken);
        QFETCH(QString, row);
        QFETCH(int, message);
        MoveWindow w(false);
        QListView& list = *w.Monitor->RowList();
        QVERIFY(list.dragEnabled());
        const int source = w.Layout().IndexOfRow(w.Account(7832));
        // Text rows stay where they are; account rows can be taken up.
        QVERIFY(list.model()->flags(list.model()->index(source, 0)) & Qt::ItemIsDragEnabled);
        QVERIFY(!(list.model()->flags(list.model()->index(w.Visible(kOtherCosts), 0)) & Qt::ItemIsDragEnabled));
        const double amount = w.Account(7832)->GetUB();
        const int target = w.Visible(onto) + below;
        const int scroll = list.verticalScrollBar()->value();
        QCOMPARE(vntest::DragItemTo(list, source, list, w.CenterOf(target)), taken);
        QCOMPARE(w.RowOf(7832), row);
        QCOMPARE(w.IntervalRowOf(7832), row);
        QCOMPARE(w.Account(7832)->GetUB(), amount);
        QCOMPARE(std::abs(amount), 165.0);
        QCOMPARE(w.Root.GetModified(), taken);
        QCOMPARE(w.Messages.Messages.empty(), message == 0);
        if (message != 0)
            tabletest::VerifyRefusal(w.Messages.Messages.front(), message, onto, u"tar ikke kontoer"_qs);
        if (taken) {
            QCOMPARE(w.CurrentAccount(), 7832);
            QCOMPARE(list.verticalScrollBar()->value(), scroll);
        }
    }

    // A line of "Kontoer uten rad" dropped on a row that takes accounts, or on an account row
    // under it, connects the account there and changes the group; a heading of the balance sheet
    // and a sum row refuse it with a message naming the row, and the line stays.
    void lineDroppedOnARow_data()
    {
        QTest::addColumn<QString>("onto");
        QTest::addColumn<int>("below");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("message");
        QTest::newRow("onto a text row") << u"Andre fordringer"_qs << 0 << u"Andre fordringer"_qs << 0;
        QTest::newRow("onto an account row under it") << u"Kundefordringer"_qs << 1 << u"Kundefordringer"_qs << 0;
        QTest::newRow("onto the heading") << u"Anleggsmidler"_qs << 0 << QString() << 6122;
        QTest::newRow("onto the sum row") << u"Sum anleggsmidler"_qs << 0 << QString() << 6122;
    }
    void lineDroppedOnARow()
    {
        QFETCH(QString, onto);
        QFETCH(int, below);
        QFETCH(QString, row);
        QFETCH(int, message);
        MoveWindow w(true);
        QListView& list = *w.Monitor->RowList();
        QTreeView& lines = *w.Monitor->AccountsPage()->NotConnectedView();
        QCOMPARE(vntest::DragItemOnto(lines, LineOf(lines, 1710), list, w.Visible(onto) + below), message == 0);
        QCOMPARE(w.RowOf(1710), row);
        QCOMPARE(LineOf(lines, 1710) >= 0, message != 0);
        QCOMPARE(w.Root.GetModified(), message == 0);
        QCOMPARE(w.Messages.Messages.empty(), message == 0);
        if (message != 0)
            tabletest::VerifyRefusal(w.Messages.Messages.front(), message, onto, u"tar ikke kontoer"_qs);
        else
            QCOMPARE(w.CurrentAccount(), 1710);
    }

    // Lines of "Kontoer uten rad" dropped one after the other at the same place land on the row
    // under the pointer: the rows keep their place, and the dropped account is selected.
    void dropSequenceKeepsThePlace()
    {
        MoveWindow w(true);
        QListView& list = *w.Monitor->RowList();
        QTreeView& lines = *w.Monitor->AccountsPage()->NotConnectedView();
        QVERIFY(LineOf(lines, 1710) >= 0 && LineOf(lines, 1790) >= 0);
        // The rows scrolled so that "Andre fordringer" stands in the middle of the list.
        const int target = w.Visible(u"Andre fordringer"_qs);
        list.scrollTo(list.model()->index(target, 0), QAbstractItemView::PositionAtCenter);
        const int scroll = list.verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        const QPoint at = w.CenterOf(target);
        for (qint32 account : {1710, 1790}) {
            QVERIFY(vntest::DragItemTo(lines, LineOf(lines, account), list, at));
            QCOMPARE(list.verticalScrollBar()->value(), scroll);
            QCOMPARE(w.RowOf(account), u"Andre fordringer"_qs);
            QCOMPARE(w.CurrentAccount(), account);
            QCOMPARE(LineOf(lines, account), -1);
            QCOMPARE(list.indexAt(at).row(), w.Visible(u"Andre fordringer"_qs));
        }
        QCOMPARE(w.Account(1710)->GetUB(), 90.0);
        QCOMPARE(w.Row(u"Andre fordringer"_qs)->GetIntervalSet(1), QStringList{u"1560-1599,1710,1790"_qs});
        QVERIFY(w.Messages.Messages.empty());
        w.Monitor->grab().save(vntest::GrabPath(u"layout-drop-sequence.png"_qs));
    }
};

VN_TEST_CLASS(TstLayoutAccountMoves);
#include "tst_LayoutAccountMoves.moc"
