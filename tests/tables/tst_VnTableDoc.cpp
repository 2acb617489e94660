/*
 * Checks the balance and income table documents that a group root hands out: how they react to
 * broadcasts, print, export, and come through a re-creation of their layouts. Most tests build a
 * root of their own from the shared example, fetch a document through TableDoc and compare what
 * comes back with fixed codes and amounts. Calls that would leave the program are caught by
 * PrintServices and Observer, which write them to lists. The settings are one instance shared by
 * the whole run, so a test that saves print options erases their section before it ends.
 */
#include "common/TestSupport.h"
#include "TableExample.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "group/Broadcast.h"
#include "group/VnRowDrawing.h"
#include "tables/PreviousYearValues.h"
#include "tables/ReCreateLayouts.h"
#include "tables/TableDocumentNavigator.h"
#include "tables/VnTableDoc.h"

#include <QTest>

using namespace tableexample;

namespace tabledoctest {

// Keeps the event codes in order of arrival, so a test can ask whether a refresh was requested
// and, after clearing the list, whether anything came at all.
class Observer : public IGroupNotification
{
public:
    void Notify(TProtoGroup*, int event, std::intptr_t) override { Requests << event; }
    QList<int> Requests;
};

// Records what the table printing asks of the reports library.
class PrintServices : public ITablePrintServices
{
public:
    // Installs itself for as long as it lives and puts the previous services back on destruction.
    // Nested objects must therefore end in the reverse order of their creation, as local variables
    // do.
    PrintServices() { m_previous = SetTablePrintServices(this); }
    ~PrintServices() override { SetTablePrintServices(m_previous); }
    bool ExecutePrintTableDialog(TTablePrintOptions&, TGridManager&) override
    {
        Calls << QStringLiteral("dialog");
        return Confirm;
    }
    bool PrintTable(TGridManager&, int mode, bool ask, TTablePrintOptions& options, const QString& title,
                    int copies) override
    {
        // One call becomes one line: mode, ask as 0 or 1, options section, title, copies, as in "1
        // ask 0 PrintSettingsTableB m254 2". Section and title go in with a single arg call, so a
        // percent mark in the section cannot be taken for a place to fill.
        Calls << QStringLiteral("%1 ask %2 %3 %4 %5").arg(mode).arg(ask).arg(options.SectionName(), title).arg(copies);
        return true;
    }
    void ExportTable(TGridManager&, int tableKind) override { Calls << QStringLiteral("excel %1").arg(tableKind); }
    int ExcelVersionKind() override { return Excel; }
    // The answer the print dialog gives; false plays a user who cancels.
    bool Confirm = true;
    // With 2 the export goes through; the export test sets 1 and 0 to get the two messages
    // instead.
    int Excel = 2;
    QStringList Calls;

private:
    ITablePrintServices* m_previous = nullptr;
};

// Any kind other than kTableIncome gives the balance document. The result is null when the root
// has no document to give, so callers that have not built a layout must check it.
TVnTableDoc* TableDoc(TVnRoot& root, quint8 kind)
{
    return dynamic_cast<TVnTableDoc*>(kind == kTableIncome ? root.GetResultTableDoc() : root.GetBalanceTableDoc());
}

} // namespace tabledoctest

using namespace tabledoctest;

class TstVnTableDoc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        RegisterTables();
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    // The root makes each table document once, with its type, on the statement's layout.
    void rootHandsOutTableDocuments()
    {
        // While this object lives the tests expect codes such as m213 in place of wording, so it
        // is created before anything whose texts are compared.
        tabletest::MessageTexts texts;
        TVnRoot root;
        QVERIFY(!root.GetBalanceTableDoc()); // no layout yet
        Build(root);
        TVnTableDoc* balance = TableDoc(root, kTableBalance);
        TVnTableDoc* income = TableDoc(root, kTableIncome);
        QVERIFY(balance && income);
        QCOMPARE(balance->DocType(), kDocTypeBalanceTable);
        QCOMPARE(income->DocType(), kDocTypeIncomeTable);
        // Compares pointers: the document must work on the root's own layout object, not on a copy
        // of it.
        QCOMPARE(balance->RowManager(), root.BalanceLayout());
        QCOMPARE(TableDoc(root, kTableBalance), balance);
        QCOMPARE(root.FindTableDoc(kTableIncome), income);
        QCOMPARE(balance->GetCaption(), QStringLiteral("m213 m140"));
        QCOMPARE(income->GetControlRowText(), QStringLiteral("m214:"));
        QCOMPARE(balance->GetAmountUnitText(), QStringLiteral("m209 m212"));
    }

    // Crosses both kinds with both events. A document that refreshed on either event would pass
    // the two true rows and fail the two false ones.
    void refreshesOnItsOwnTableEvent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("refreshed");
        // The casts are needed because the columns are declared as int, and Qt Test checks the
        // type of each value streamed into a row.
        QTest::newRow("income, income table changed") << int(kTableIncome) << int(kbcIncomeTableChanged) << true;
        QTest::newRow("income, balance table changed") << int(kTableIncome) << int(kbcBalanceTableChanged) << false;
        QTest::newRow("balance, balance table changed") << int(kTableBalance) << int(kbcBalanceTableChanged) << true;
        QTest::newRow("balance, income table changed") << int(kTableBalance) << int(kbcIncomeTableChanged) << false;
    }
    void refreshesOnItsOwnTableEvent()
    {
        QFETCH(int, kind);
        QFETCH(int, event);
        QFETCH(bool, refreshed);
        tabletest::MessageTexts texts;
        TVnRoot root;
        Build(root);
        TVnTableDoc* doc = TableDoc(root, quint8(kind));
        Observer observer;
        doc->AddObserver(&observer, QStringLiteral("Observer"));
        TBroadcast::Send(&root, event);
        // Asks whether the refresh is among the requests, so other requests may arrive beside it
        // without failing the test.
        QCOMPARE(observer.Requests.contains(kTableRequestRefresh), refreshed);
        // While notifications are off nothing reaches the window.
        observer.Requests.clear();
        // The event sent next is the document's own kind, one that has just been shown to refresh
        // it, so an empty list can only come from this flag.
        doc->NotificationsEnabled = false;
        TBroadcast::Send(&root, kind == kTableIncome ? kbcIncomeTableChanged : kbcBalanceTableChanged);
        QVERIFY(observer.Requests.isEmpty());
        // The observer is declared after the root and so destroyed before it; it has to be taken
        // off the document while both still exist.
        doc->RemoveObserver(&observer);
    }

    void printDescription_data()
    {
        QTest::addColumn<bool>("adjustments");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<bool>("emptyRows");
        QTest::addColumn<QString>("expected");
        // The company id m388 does not appear in the text, which ends in m383 instead; a
        // particular id such as 911111111 is printed as it stands.
        QTest::newRow("adjustments of all companies") << true << false << "m388" << false << "m391 m401 m383.";
        QTest::newRow("adjustments with comments of one company")
            << true << true << "911111111" << false << "m391 m397 911111111.";
        // The codes m393 to m396 come from options this test leaves at their defaults. Turning on
        // empty rows adds m392 straight after m390 and changes nothing else.
        QTest::newRow("table with the default options") << false << false << "m388" << false << "m390 m393 m394 m395 m396";
        QTest::newRow("table with empty rows") << false << false << "m388" << true << "m390 m392 m393 m394 m395 m396";
    }
    void printDescription()
    {
        QFETCH(bool, adjustments);
        QFETCH(bool, comments);
        QFETCH(QString, companyId);
        QFETCH(bool, emptyRows);
        tabletest::MessageTexts texts;
        // Created after the message texts, because the constructor already fills in the company id
        // that the next check expects as m388.
        TTablePrintOptions options(kTableIncome, nullptr);
        QCOMPARE(options.CompanyId, QStringLiteral("m388"));
        options.ElimColumns = adjustments;
        options.Comments = comments;
        options.CompanyId = companyId;
        options.EmptyRows = emptyRows;
        QTEST(GetPrintDescription(options), "expected");
    }

    // Each statement keeps its print options in a section of its own.
    void printOptionsPerStatement()
    {
        TTablePrintOptions income(kTableIncome, nullptr);
        QCOMPARE(income.SectionName(), QStringLiteral("PrintSettingsTableI"));
        // Both values are set to the opposite of their defaults, so a section shared with the
        // balance would show in either check below.
        income.EmptyRows = true;
        income.CompanyColumns = false;
        income.Save();
        const TTablePrintOptions balance(kTableBalance, nullptr);
        QCOMPARE(balance.SectionName(), QStringLiteral("PrintSettingsTableB"));
        QVERIFY(!balance.EmptyRows);
        QVERIFY(balance.CompanyColumns);
        // A new object reads the stored section, which proves that Save wrote the values and that
        // they do not merely live on in the first object.
        const TTablePrintOptions again(kTableIncome, nullptr);
        QVERIFY(again.EmptyRows);
        QVERIFY(!again.CompanyColumns);
        TZOLSettings::GetInstance().EraseSection(income.SectionName(), false);
    }

    // Printing goes through the reports library's services with the statement's options and
    // title; the print settings are saved only when confirmed; the Excel export only with a recent
    // Excel.
    void printingAndExport()
    {
        tabletest::MessageTexts texts;
        TVnRoot root;
        Build(root);
        TVnTableDoc* balance = TableDoc(root, kTableBalance);
        QVERIFY(!PrintGroupTable(*balance, false, 1, 1)); // nothing installed
        PrintServices services;
        // Two copies in mode 1 without asking give "1 ask 0 ... 2"; the preview below is recorded
        // as mode 0, with asking and one copy.
        QVERIFY(PrintGroupTable(*balance, false, 2, 1));
        QVERIFY(PreviewGroupTable(*TableDoc(root, kTableIncome), true));
        QCOMPARE(services.Calls, (QStringList{"1 ask 0 PrintSettingsTableB m254 2", "0 ask 1 PrintSettingsTableI m255 1"}));

        services.Calls.clear();
        // Changes the document's own options, not the stored ones. After the refused dialog a
        // fresh object still reads false, while the change stays pending in the document and is
        // stored by the confirmed call without being set again.
        balance->PrintOptions().EmptyRows = true;
        services.Confirm = false;
        QVERIFY(!balance->PrintSettings());
        QVERIFY(!TTablePrintOptions(kTableBalance, nullptr).EmptyRows);
        services.Confirm = true;
        QVERIFY(balance->PrintSettings());
        QVERIFY(TTablePrintOptions(kTableBalance, nullptr).EmptyRows);
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("PrintSettingsTableB"), false);

        // The two dialog calls are dropped so that the list compared below holds nothing but
        // exports.
        services.Calls.clear();
        balance->ExportToExcel();
        QStringList shown;
        // The handler writes to a local list by reference, so the previous one must be back in
        // place before this test returns.
        const auto previous = SetGroupMessageHandler([&](const TGroupMessage& m) { shown << m.Tag + u' ' + QString::number(m.Number); });
        services.Excel = 1;
        balance->ExportToExcel();
        services.Excel = 0;
        balance->ExportToExcel();
        SetGroupMessageHandler(previous);
        // Three exports were asked for and one reached the services; kinds 1 and 0 each ended in a
        // message of their own.
        QCOMPARE(services.Calls, (QStringList{"excel 0"}));
        QCOMPARE(shown, (QStringList{"I0240 10683", "I0241 10684"}));
        QCOMPARE(GetTablePageDescription(&root, 4), balance->GetPrintDescription());
        QVERIFY(GetTablePageDescription(&root, 3).isEmpty());
    }

    // The reference-period amounts go with the rows' GUIDs through a re-creation: a row that moved
    // keeps its amount, a row without its GUID any more gets none; four decimals are kept.
    void referenceValuesKeptByGuid()
    {
        tabletest::MessageTexts texts;
        TVnRoot before;
        Build(before);
        TVnRowManager& oldLayout = *before.BalanceLayout();
        TGridManager& oldGrid = *dynamic_cast<TGridManager*>(oldLayout.GridManager());
        const int bank = TableRow(oldLayout, QStringLiteral("Bankinnskudd"));
        const int creditors = TableRow(oldLayout, QStringLiteral("Leverandørgjeld"));
        // Index 2 is the reference column, the last of the three total columns. The amount has
        // more than four decimals on purpose, to show the rounding.
        oldGrid.SetTotalValue(2, bank, 1234.567891);
        oldGrid.SetTotalValue(2, creditors, -77);
        TPreviuosYearValuesList kept;
        kept.Collect(oldLayout, oldGrid.TotalGrid());
        QCOMPARE(kept.HeaderStreams().size(), size_t(1));
        // Amounts are held as whole ten-thousandths: 1234.567891 times 10000 is 12345678.91,
        // rounded to 12345679, which comes back as 1234.5679. One reference column gives one value
        // in the row's entry.
        QCOMPARE(kept.FindEntry(oldLayout.TableRowAt(bank)->GUID())->Values, (std::vector<qint64>{12345679}));

        // The new layout: the bank's GUID now stands on the share-capital row, the creditors' on none.
        TVnRoot after;
        Build(after);
        TVnRowManager& newLayout = *after.BalanceLayout();
        TGridManager& newGrid = *dynamic_cast<TGridManager*>(newLayout.GridManager());
        const int capital = TableRow(newLayout, QStringLiteral("Aksjekapital"));
        newLayout.TableRowAt(capital)->SetGUID(oldLayout.TableRowAt(bank)->GUID());
        // This amount stands in a row whose GUID was not collected. Restore must replace it with 0
        // and not leave it beside the restored ones.
        newGrid.SetTotalValue(2, TableRow(newLayout, QStringLiteral("Bankinnskudd")), 5);
        kept.Restore(newLayout, newGrid.TotalGrid());
        // Still three columns: the kept reference column takes the place of the one the new layout
        // already had and is not added as a fourth.
        QCOMPARE(newGrid.TotalColumnCount(), 3);
        QCOMPARE(newGrid.GetColumn(3, 2)->Caption(), QStringLiteral("2021"));
        QCOMPARE(newGrid.GetColumn(3, 2)->GetPeriod(), oldGrid.GetColumn(3, 2)->GetPeriod());
        QCOMPARE(newGrid.GetValue(3, 2, capital), 1234.5679);
        QCOMPARE(newGrid.GetValue(3, 2, TableRow(newLayout, QStringLiteral("Bankinnskudd"))), 0.0);
        QCOMPARE(newGrid.GetValue(3, 2, TableRow(newLayout, QStringLiteral("Leverandørgjeld"))), 0.0);
    }

    // Re-creating the statements from their template keeps the reference columns and, by row
    // GUID, their amounts; the template is read for every layout, but a layout not chosen keeps
    // no reference values.
    void reCreateFromTemplate()
    {
        tabletest::MessageTexts texts;
        TVnRoot root;
        Build(root);
        ReCreateRowManagers(root, true, true, false);
        TVnRowManager& balance = *root.BalanceLayout();
        TGridManager& grid = *dynamic_cast<TGridManager*>(balance.GridManager());
        QVERIFY(balance.TableRowCount() > 20);
        // TableRow gives -1 for a caption it does not find, which shows that the example's rows
        // have given way to the template's.
        QCOMPARE(TableRow(balance, QStringLiteral("Bankinnskudd")), -1);
        QCOMPARE(grid.TotalColumnCount(), 3);
        QCOMPARE(grid.GetColumn(3, 2)->Caption(), QStringLiteral("2021"));
        int row = -1;
        // Looks for the first reference cell that exists and is neither a sum nor locked, so that
        // it can hold an amount of its own. The test for null comes first because a row may have
        // no cell there.
        for (int r = 0; r < balance.TableRowCount() && row < 0; ++r) {
            if (grid.GetCell(3, 2, r) && !grid.GetCell(3, 2, r)->IsSum() && !grid.GetCell(3, 2, r)->Locked())
                row = r;
        }
        QVERIFY(row >= 0);
        // Taken as a string before the next re-creation, since the row's index and the layout may
        // both be different afterwards.
        const QString guid = balance.TableRowAt(row)->GUID();
        grid.SetTotalValue(2, row, 4321.5);
        TGridManager& incomeGrid = *dynamic_cast<TGridManager*>(root.IncomeLayout()->GridManager());
        QCOMPARE(incomeGrid.TotalColumnCount(), 3);

        // The first flag, now false, belongs to the income statement, which drops from three total
        // columns to two. The second keeps the balance's reference column and its 4321.5. Layout
        // and grid are fetched from the root again after the call.
        ReCreateRowManagers(root, false, true, false);
        TGridManager& again = *dynamic_cast<TGridManager*>(root.BalanceLayout()->GridManager());
        const int sameRow = root.BalanceLayout()->TableIndexOfRow(root.BalanceLayout()->FindRowByGuid(guid));
        QVERIFY(sameRow >= 0);
        QCOMPARE(again.GetValue(3, 2, sameRow), 4321.5);
        QCOMPARE(dynamic_cast<TGridManager*>(root.IncomeLayout()->GridManager())->TotalColumnCount(), 2);
    }

    void navigatorPlaces()
    {
        TTableDocumentNavigator income(7, kTableIncome, QStringLiteral("ShowTableIncomeRowmanagerAction"));
        // Differs from the first navigator in its action name alone and must still count as the
        // same place: root number and table kind decide.
        TTableDocumentNavigator sameKind(7, kTableIncome, QStringLiteral("Other"));
        TTableDocumentNavigator balance(7, kTableBalance, QStringLiteral("ShowTableBalanceRowManagerAction"));
        TTableDocumentNavigator otherRoot(8, kTableIncome, QStringLiteral("ShowTableIncomeRowmanagerAction"));
        TVnBaseDocumentNavigator layout(7, QStringLiteral("ShowIncomeRowmanagerAction"));
        QVERIFY(income.IsSamePlace(&sameKind));
        QVERIFY(!income.IsSamePlace(&balance));
        QVERIFY(!income.IsSamePlace(&otherRoot));
        // The comparison depends on which side asks. A table navigator rejects a plain layout
        // navigator of the same root, while the plain one accepts the table navigator in the next
        // check, although their action names differ.
        QVERIFY(!income.IsSamePlace(&layout));
        QVERIFY(layout.IsSamePlace(&income));
        QVERIFY(!income.IsValid()); // no application, no open group
    }

    // The layout row list makes a row as many lines high as its wrapped caption takes.
    void captionLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        // A line holds 45 characters, and the height is 17 for each line: two lines give 34, three
        // give 51.
        QTest::newRow("45 characters") << QString(45, u'a') << 1 << 17;
        QTest::newRow("50 characters, blank at 46") << QString(45, u'a') + u' ' + QString(4, u'b') << 2 << 34;
        QTest::newRow("90 characters without blank") << QString(90, u'c') << 2 << 34;
        // Cut at the blank at 20, then at the blank 40 characters on.
        QTest::newRow("blanks at 20 and 60")
            << QString(19, u'a') + u' ' + QString(39, u'b') + u' ' + QString(30, u'c') << 3 << 51;
        // A caption of blanks counts as no line, yet the row keeps the height of one, so the
        // height is not simply the count times 17.
        QTest::newRow("blank") << QStringLiteral("   ") << 0 << 17;
    }
    void captionLines()
    {
        QFETCH(QString, caption);
        tabletest::MessageTexts texts;
        TVnRoot root;
        Build(root);
        TVnRMRow* row = root.BalanceLayout()->TableRowAt(0);
        row->SetCaption(caption);
        QTEST(CaptionLineCount(caption), "lines");
        // Passed by reference: it goes in as the height of one line and comes back as the height
        // of the whole row.
        int height = 17;
        row->AdjustRowHeight(height);
        QTEST(height, "height");
    }
};

// The moc file included below is needed because the Q_OBJECT class is defined in this source file
// and not in a header; it must follow the class definition.
VN_TEST_CLASS(TstVnTableDoc);
#include "tst_VnTableDoc.moc"
