#include "AcquisitionFormsSupport.h"
#include "ForeignGroupSupport.h"
#include "CashFlowWindowSupport.h"
#include "StatementColumnsSupport.h"
#include "TreeWidgetLines.h"

#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "framework/QovDocument.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ImportLibrary.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "platform/Text8.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"
#include "tables/ui/ColumnDialogs.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TableMonitorForm.h"
#include "group/ui/AmGfoMonitor.h"
#include "group/VnDuzoForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTreeWidget>

using namespace shelltest;

// A namespace of its own: the shell tests are compiled together, where helpers of other files
// share these names.
namespace lastyear {

// The parent, kept in kroner; its name sorts after its subsidiaries', so its file is read first.
//   2010: 1 500 000 = 1 000 000 + 300 000 + 200 000 (sales 200 000)
//   2011: 1 750 000 = 1 000 000 + 500 000 + 250 000 (sales 250 000)
//   2012: 2 020 000 = 1 000 000 + 750 000 + 270 000 (sales 270 000)
SieText Parent(int year)
{
    const qint64 result = year == 2010 ? 20000000 : year == 2011 ? 25000000 : 27000000;
    const qint64 earlier = year == 2010 ? 30000000 : year == 2011 ? 50000000 : 75000000;
    return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, year,
                            {{1920, 100000000 + earlier + result}, {2081, -100000000}, {2091, -earlier}, {2099, -result}},
                            {{3010, -result}});
}

std::vector<SieText> GroupFiles(int year)
{
    return {Parent(year), FixtureInYear(u"Sie1.se"_qs, year), FixtureInYear(u"Test1.SE"_qs, year)};
}

// 2012 with the dividend: Övningsbolaget (Sie1.se) pays its parent SEK 50 000 out of its retained
// earnings, as the Swedish BAS chart books it: decided, 2091 Balanserad vinst against 2898
// Outtagen vinstutdelning, and paid, 2898 against the bank 1930. Its file's closing balances: 2091
// -157 591,10 -> -107 591,10, 1930 202 756,59 -> 152 756,59, 2898 nothing left.
SieText SubsidiaryPayingIn2012()
{
    SieText file = FixtureInYear(u"Sie1.se"_qs, 2012);
    for (QString& line : file.Lines) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() == 4 && fields[0] == u"#UB" && fields[1] == u"0" && fields[2] == u"2091")
            line = u"#UB 0 2091 -107591.10"_qs;
        if (fields.size() == 4 && fields[0] == u"#UB" && fields[1] == u"0" && fields[2] == u"1930")
            line = u"#UB 0 1930 152756.59"_qs;
    }
    return file;
}

// The parent's 2012 with the dividend received: SEK 50 000 at the year's average 0,86, 43 000
// kroner, on 8012 Utdelning på andelar i dotterföretag and in its bank.
//   2 063 000 = 1 000 000 + 750 000 + 313 000 (sales 270 000, the dividend 43 000)
SieText ParentReceivingIn2012()
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2012,
                            {{1920, 206300000}, {2081, -100000000}, {2091, -75000000}, {2099, -31300000}},
                            {{3010, -27000000}, {8012, -4300000}});
}

std::vector<SieText> GroupFilesWithTheDividend(int year)
{
    if (year < 2012)
        return GroupFiles(year);
    return {ParentReceivingIn2012(), SubsidiaryPayingIn2012(), FixtureInYear(u"Test1.SE"_qs, year)};
}

// The company whose name holds Name made SEK on its "Saldo" page.
bool MakeSek(ImportedGroup& group, const QString& name)
{
    return MadeForeign(group, name, u"SEK"_qs);
}

// The text a shown column gives the row with that caption; empty when it shows none.
QString ShownAmount(const ShownColumn& column, const QString& caption)
{
    for (const QString& line : column)
        if (line.startsWith(caption + u": "_qs))
            return line.mid(caption.size() + 2).replace(QChar(0xA0), u' ');
    return {};
}

// Amount typed with the keys in the worksheet's window (the income worksheet's or the balance
// sheet's, opened from the menu) into the group column with that id, on the row with the caption,
// then Enter: false when a step fails or the cell does not hold it after.
bool TypeInWorksheet(ImportedGroup& group, QMainWindow& main, bool income, const QString& caption, const QString& id,
                     double amount)
{
    TVnRoot& root = *group.Root();
    if (!group.Run(income ? "ShowTableIncomeRowmanagerAction" : "ShowTableBalanceRowManagerAction"))
        return false;
    group.RunQueue();
    auto* monitor = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
    TVnRowManager* layout = income ? root.IncomeLayout() : root.BalanceLayout();
    auto* grid = layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
    main.activateWindow();
    if (!monitor || !grid || !QTest::qWaitForWindowActive(&main))
        return false;
    int column = -1;
    for (int c = 0; c < grid->GroupColumnCount() && column < 0; ++c)
        if (grid->GetColumn(TGridManager::kPartGroup, c)->Id() == id)
            column = c;
    const int row = RowOfCaption(*layout, caption);
    if (column < 0 || row < 0)
        return false;
    monitor->EliminateTable()->setFocus();
    monitor->EliminateTable()->SetActiveCell(row, column);
    for (QChar c : QString::number(amount, 'f', 0))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    group.RunQueue();
    return grid->GetValue(TGridManager::kPartGroup, column, row) == amount;
}

// The parent's dividend from Övningsbolaget eliminated as the help tells: one column added in the
// income worksheet (Ctrl+Insert in its group part) under "Utbytte og konsernbidrag", which the
// balance sheet shares; the parent's Amount kroner typed out of the row its income stands on, and
// in the balance sheet from "Årets resultat" back to "Annen egenkapital", each cell with the keys
// in its window. False when a step fails or a worksheet does not hold exactly that one column there.
bool EliminateTheDividend(ImportedGroup& group, QMainWindow& main, double amount)
{
    TVnRoot& root = *group.Root();
    if (!group.Run("ShowTableIncomeRowmanagerAction"))
        return false;
    group.RunQueue();
    auto* monitor = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
    main.activateWindow();
    if (!monitor || !QTest::qWaitForWindowActive(&main))
        return false;
    monitor->EliminateTable()->setFocus();
    monitor->EliminateTable()->SetActiveCell(0, 0);
    constexpr int kDividends = 5;
    bool offered = false;
    vntest::WhenModal<TNewColumnForm>([&offered](TNewColumnForm& form) {
        const int entry = form.GroupComboBox()->findData(kDividends);
        offered = entry >= 0 && form.GroupComboBox()->itemText(entry) == u"Utbytte og konsernbidrag"_qs;
        form.GroupComboBox()->setCurrentIndex(entry);
        form.OwnColumnRadio()->setChecked(true);
        form.CaptionEdit()->setText(u"Utbytte"_qs);
        form.TextEdit()->setText(u"Utbytte fra Övningsbolaget AB"_qs);
        form.OkButton()->click();
    });
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, Qt::Key_Insert, Qt::ControlModifier);
    group.RunQueue();
    auto* income = dynamic_cast<TGridManager*>(root.IncomeLayout()->GridManager());
    auto* balance = dynamic_cast<TGridManager*>(root.BalanceLayout()->GridManager());
    if (!offered || !income || !balance)
        return false;
    QString id;
    for (TGridManager* grid : {income, balance}) {
        const TVnGroupColumn* dividends = grid->GetGroupColumn(kDividends);
        if (!dividends || dividends->ColumnCount() != 1 || dividends->GetColumn(0)->Caption() != u"Utbytte"_qs)
            return false;
        id = dividends->GetColumn(0)->Id();
    }
    // The income worksheet shows an income negative, at the accounts' sign, unless it is reversed.
    const double incomeShown = root.IncomeLayout()->ChangeSign() ? -1 : 1;
    return TypeInWorksheet(group, main, true, u"Inntekt på investering i datterselskap"_qs, id, incomeShown * amount)
           && TypeInWorksheet(group, main, false, u"Annen egenkapital"_qs, id, -amount)
           && TypeInWorksheet(group, main, false, u"Årets resultat"_qs, id, amount);
}

// Text typed in the column Kurs of the equity rows on the "Saldo" page of the company whose name
// holds Name, then OK: false unless the page took it on every such row it shows.
bool TypeEquityRates(ImportedGroup& group, const QString& name, const QString& text)
{
    bool typed = false;
    const bool opened = WorkOnCompany(group, name, [&](TShowCompanyDataForm& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
        const QStringList equityRows{u"Aksjekapital"_qs, u"Annen egenkapital"_qs, u"Andre bundne fond"_qs};
        TSortedAccountList& accounts = dialog.WorkingAccounts();
        typed = true;
        int rows = 0;
        for (int i = 0; i < accounts.Count(); ++i)
            if (equityRows.contains(accounts.Items(i)->Name)) {
                ++rows;
                typed = dialog.SaldoModel().setData(dialog.SaldoModel().index(i, TAccountSaldoModel::kRateColumn), text,
                                                    Qt::EditRole)
                        && typed;
            }
        typed = typed && rows > 0;
        dialog.OKButton->click();
    });
    return opened && typed;
}

// A flow typed on the page "Kontantstrøm" of the company whose name holds Name: Field of its form.
bool TypeFlow(TVnRoot& root, const QString& name, const QString& field, int amount)
{
    for (int i = 0; i < root.GetCompanyList()->GetChildCount(); ++i) {
        TJuridicalPerson* company = root.GetCompanyList()->GetChildCompany(i);
        TValuePath path;
        if (company->Name().contains(name))
            return DcChildPath(company->Forms().PathOfName(u"KOMPKF"_qs), field, path) && DcSetInteger(path, amount);
    }
    return false;
}

// Text typed in the amount row with that caption in the cash flow's layout editor (Vantrol >
// Avsnittsindelning kassaflöde), then Verkställ: false when a step fails.
bool TypeInCashFlowRow(ImportedGroup& group, QMainWindow& main, const QString& caption, const QString& typed)
{
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(main, u"&Vantrol"_qs, QString::fromUtf8("Avsnittsindelning &kassaflöde")))
        return false;
    auto* editor = Shown<TCashFlowRMForm>(group);
    TVnCashflowRowManager* layout = CashFlowLayout(group);
    if (!editor || !layout)
        return false;
    int index = -1;
    for (int i = 0; i < layout->VisibleRowCount() && index < 0; ++i)
        if (layout->GetVisibleRow(i)->Caption() == caption)
            index = i;
    if (index < 0)
        return false;
    editor->SetCurrentIndex(index);
    auto* ub = qobject_cast<QLineEdit*>(editor->Control(u"UbEdit"_qs));
    auto* apply = qobject_cast<QPushButton*>(editor->Control(u"ApplyButton"_qs));
    if (!ub || !ub->isEnabled() || !apply)
        return false;
    ub->setFocus();
    ub->selectAll();
    QTest::keyClicks(ub, typed);
    if (!apply->isEnabled())
        return false;
    QTest::mouseClick(apply, Qt::LeftButton);
    group.RunQueue();
    return true;
}


// The group of a sale as the help tells it: Østmor AS, kept in kroner, buys 80 % of Datter AB on
// 1 January 2010 for 132 000 kroner (1310) when Datter's equity is SEK 100 000 and 50 000; it
// sells 20 of the 80 % on 1 July 2011 for SEK 70 000, received on a day SEK stood at 0,97:
// 67 900 kroner, its own gain on 8070 the price less 20/80 of 132 000 (33 000), 34 900; in 2012
// it receives its 60 % of Datter's dividend, SEK 30 000 at the average 0,86, 25 800 kroner (8012).
//   2010: 132 000 + 18 000 = 150 000
//   2011: 99 000 + 85 900 (18 000 + 67 900) = 150 000 + 34 900
//   2012: 99 000 + 111 700 (85 900 + 25 800) = 150 000 + 34 900 + 25 800
SieText SaleParentByTheHelp(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2010,
                                {{1310, 13200000}, {1920, 1800000}, {2081, -15000000}}, {});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2011,
                                {{1310, 9900000}, {1920, 8590000}, {2081, -15000000}, {2099, -3490000}},
                                {{8070, -3490000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2012,
                            {{1310, 9900000}, {1920, 11170000}, {2081, -15000000}, {2091, -3490000}, {2099, -2580000}},
                            {{8012, -2580000}});
}

// Datter AB in SEK, all of it in the bank, each year's result moved to its other equity the next:
//   2010: 230 000 = 100 000 + 50 000 + 80 000 (sales 80 000)
//   2011: 290 000 = 100 000 + 130 000 + 60 000 (sales 60 000, 30 000 of them by 1 July)
//   2012: 290 000 = 100 000 + 140 000 + 50 000 (sales 50 000; its dividend of SEK 50 000 paid out
//   of its other equity, 190 000 - 50 000, and its bank, 340 000 - 50 000)
SieText SaleSubsidiaryByTheHelp(int year)
{
    const qint64 bank = year == 2010 ? 23000000 : 29000000;
    const qint64 earlier = year == 2010 ? 5000000 : year == 2011 ? 13000000 : 14000000;
    const qint64 result = year == 2010 ? 8000000 : year == 2011 ? 6000000 : 5000000;
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, year,
                            {{1920, bank}, {2081, -10000000}, {2091, -earlier}, {2099, -result}}, {{3010, -result}});
}

// The hand-worked amount of the row with the caption; NaN without one.
double HandAmount(const std::vector<std::pair<QString, double>>& hand, const QString& caption)
{
    for (const auto& [name, amount] : hand)
        if (name == caption)
            return amount;
    return std::nan("");
}

// The lines of a shown column that differ from the hand-worked ones ("caption: amount", an amount
// of 0 shown as nothing), as "expected | shown".
QStringList UnlikeHand(const ShownColumn& shown, const std::vector<std::pair<QString, double>>& hand)
{
    QStringList unlike;
    for (const auto& [caption, amount] : hand) {
        const QString expected = caption + u": "_qs + (amount == 0 ? QString() : FormatScreenAmount(0, amount));
        QString found = u"(no row)"_qs;
        for (const QString& line : shown)
            if (line.startsWith(caption + u": "_qs))
                found = line;
        if (found != expected)
            unlike << expected + u" | "_qs + found;
    }
    return unlike;
}


// A figure as screen and paper are compared: without blanks, nothing for 0 (the screen leaves a
// line of nothing empty where the printout writes 0).
QString ComparedFigure(QString text)
{
    text.remove(QChar(0xA0)).remove(u' ');
    return text == u"0"_qs ? QString() : text;
}

// Where last year's column on paper is not the year as it was shown when closed, "caption: shown |
// printed": each row of the balance sheet and the income statement as their printouts give it
// (the caption, "Sum justeringer", the year, last year and any earlier year), each line of the
// cash flow's printout (its laid-out text after the caption: before adjustments, the adjustments,
// the year, last year and any earlier year). Last year's stands fourth in both.
QStringList PrintedLastYearDifferences(TVnRoot& root, const ShownStatements& closed, const QString& printedCashFlow)
{
    // A shown line's caption and text: its caption may hold ": " itself ("Avvik: begynnelse ...").
    const auto caption = [](const QString& line) { return line.left(line.lastIndexOf(u": "_qs)); };
    const auto* layout = dynamic_cast<const TVnCashflowRowManager*>(root.CashFlowLayout());
    const QStringList columns = layout ? CashFlowColumnCaptions(*layout) : QStringList();
    QStringList differ;
    const auto compare = [&](const QString& where, const QString& line, const QStringList& printed) {
        const QString shown = line.mid(line.lastIndexOf(u": "_qs) + 2);
        const QString paper = printed.size() > 3 ? printed[3] : QString();
        if (ComparedFigure(paper) != ComparedFigure(shown))
            differ << where + caption(line) + u": "_qs + shown + u" | "_qs + paper;
    };
    for (const auto& [income, column] : {std::pair{false, &closed.Balance}, std::pair{true, &closed.Income}})
        for (const QString& line : *column)
            if (!line.startsWith(u"Kontroll: "_qs))
                compare(income ? u"income: "_qs : u"balance: "_qs, line, PrintedWorksheetRow(root, income, caption(line)));
    for (const QString& line : closed.CashFlow)
        compare(u"cash flow: "_qs, line, PrintedCashFlowRow(printedCashFlow, columns, caption(line)));
    return differ;
}

} // namespace lastyear

// Three years of a group with "Nytt år" twice: each last-year column shows the year before as it
// was shown when that year was closed, line by line, check rows included.
class TstVnLastYearColumns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterFormPageLibraries(); }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // The parent in kroner and the subsidiaries of the shared fixtures Sie1.se and Test1.SE,
    // each year closed by its file (the result on 2099 through 8999), either kept in SEK (2010
    // at 88, 2011 at 92,5 average and 93 closing, 2012 at 86 and 84) or in kroner.
    void lastYearIsLastYearsStatement_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("two subsidiaries in SEK") << true;
        QTest::newRow("two subsidiaries in kroner") << false;
    }
    void lastYearIsLastYearsStatement()
    {
        QFETCH(bool, foreign);
        ImportedGroup group({}, lastyear::GroupFiles(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QCOMPARE(root->GetCompanyList()->GetChildCount(), 2);
        if (foreign) {
            SetSekRates(*root, u"88"_qs, u"88"_qs);
            for (const QString& name : {u"Övningsbolaget"_qs, u"Exempelföretag"_qs})
                QVERIFY2(lastyear::MakeSek(group, name), qPrintable(name));
        }
        const struct
        {
            int Year;
            QString Average, Closing;
        } later[] = {{2011, u"92,5"_qs, u"93"_qs}, {2012, u"86"_qs, u"84"_qs}};
        ShownStatements closed = StatementsShown(group, *main, 1);
        for (const auto& [year, average, closing] : later) {
            QVERIFY(NewYearFromTheMenu(group, *main));
            QCOMPARE(root->GetCompanyList()->GetYearStart(), QStringLiteral("0101%1").arg(year));
            QString differ = StatementDifferences(closed, StatementsShown(group, *main, 2));
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 after the roll:\n").arg(year) + differ));
            for (const SieText& file : lastyear::GroupFiles(year))
                importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
            QVERIFY(UpdateFromTheFiles(group, *main));
            if (foreign)
                SetSekRates(*root, average, closing);
            differ = StatementDifferences(closed, StatementsShown(group, *main, 2));
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 with its files:\n").arg(year) + differ));
            closed = StatementsShown(group, *main, 1);
        }
    }

    // The group of lastYearIsLastYearsStatement through three years as the help tells a user,
    // each year: the files, SEK's rates, each subsidiary's translation difference typed where its
    // "Saldo" page says, the flows the cash flow's words ask for typed on the company's page
    // "Kontantstrøm", and in 2012 Övningsbolaget's dividend of SEK 50 000 to the parent eliminated
    // in one column under "Utbytte og konsernbidrag". The parent holds both whole (the company
    // list's 100 %, no purchase analysed: it bought them before the group's first year), so the
    // rate the group carries their equity at, 0,88 (2010's rate), is typed on their equity rows,
    // and BK in its place after each "Nytt år". Each "Nytt år" leaves last year's columns as the
    // year was shown when closed.
    //
    // The fixtures give the same figures every year: Sie1.se (Övningsbolaget) a profit of
    // 65 207,50 SEK and net assets of 341 798,60 (100 000 + 20 000 + 157 591,10 - 1 000 on its
    // equity accounts, with the year's result), Test1.SE (Exempelföretag) a loss of 718 781,23 and
    // net assets of 310 504,77 (100 000 + 929 286 - 718 781,23). Their files never move a year's
    // result into their equity: each year last year's result leaves their equity, a movement at
    // the year's average rate no line of the cash flow explains.
    //
    // 2010 at 0,88: the result 200 000 + 0,88 x (65 207,50 - 718 781,23) = -375 144,88 (a loss,
    // shown 375 145); the equity 1 500 000 + 0,88 x 652 303,37 = 2 074 026,97. No translation: the
    // pages show no Differens.
    //
    // 2011 at 92,5 / 93. The pages' Differens is each company's net assets at the start x (0,93 -
    // 0,88), its result and last year's result leaving its equity moving at the average against
    // each other: Övningsbolaget 341 798,60 x 0,05 = 17 089,93, Exempelföretag 310 504,77 x 0,05 =
    // 15 525,24; the pages, working each account to the øre, say 17 089,92 and 15 525,21, and the
    // user types their opposite. "Omregningsdifferanser" 32 615,13 (shown 32 615).
    //   Result 250 000 + 0,925 x -653 573,73 = -354 555,70. Equity 1 750 000 + 0,93 x 652 303,37 =
    //   2 356 642,13; the other way 2 074 026,97 + 250 000 + 32 615,13 (the subsidiaries' loss and
    //   last year's leaving their equity cancel). Assets 4 100 646 = equity and debts: before, the
    //   rows of other equity lost what the group had carried of 2010's result beyond its average
    //   (Övningsbolaget 65 207,50 x (0,88 - 0,925) = -2 934,34, Exempelföretag 718 781,23 x 0,045
    //   = 32 345,16): the control row was 29 411 while the pages said nothing was left to book.
    //   Exempelföretag's machines (37 215 SEK net) did not move though it wrote off 15 229 SEK: the
    //   words name 15 229 x 0,925 = 14 087, typed as bought. Left in the check: "Andre finansielle
    //   instrumenter" (Exempelföretag's 110 160 SEK, no line reads it) moved by the rate, 110 160 x
    //   0,05 = 5 508, named; and the 2010 results leaving the files' equity, 653 573,73 x 0,925 =
    //   604 555,70 of cash the statement's result takes and no balance gave (the fixtures' own
    //   books): "Avvik" 5 508 - 604 555,70 = -599 047,70, shown -599 048. The words name it per
    //   company, the result of 2010 in SEK at this year's average: Övningsbolaget 65 207,50 x 0,925
    //   = 60 316,94 (shown 60 317), Exempelföretag's loss -718 781,23 x 0,925 = -664 872,64 (shown
    //   - 664 873); together 60 316,94 - 664 872,64 = -604 555,70, as above.
    //   "Effekt av valutakursendringer": the translation 32 615,13 less what the rates moved on the
    //   machines 56 815 SEK x 0,05 = 2 840,75 and on the long-term debts 833 995 SEK x 0,05 =
    //   41 699,75 (debts up, net assets down): 32 615,13 - 2 840,75 + 41 699,75 = 71 474,13.
    //
    // 2012 at 86 / 84, Övningsbolaget paying SEK 50 000 from 2091 and the bank, the parent taking in
    // 50 000 x 0,86 = 43 000 kroner. The Differens: Övningsbolaget 341 798,60 x (0,84 - 0,93) =
    // -30 761,87 with the dividend -50 000 x (0,84 - 0,86) = 1 000 (its result and last year's
    // leaving cancel again): -29 761,87, so the field holding -17 089,92 takes -17 089,92 +
    // 29 761,87 = 12 671,95; Exempelföretag 310 504,77 x -0,09 = -27 945,43 (the page -27 945,40),
    // the field -15 525,21 + 27 945,40 = 12 420,19. "Omregningsdifferanser" 12 671,95 + 12 420,19 =
    // 25 092,14 of debit (32 615,13 - 57 707,27).
    //   The dividend eliminated: the parent's 43 000 out of "Inntekt på investering i
    //   datterselskap" (the row shows nothing) and from "Årets resultat" to "Annen egenkapital".
    //   Result 313 000 - 43 000 + 0,86 x -653 573,73 = -292 073,41. Nobody outside the group holds
    //   a share: no minority, and no dividend left the group (Övningsbolaget's bank fell 43 000
    //   kroner at the average, the parent's rose as much): "Utbetalinger av utbytte" and
    //   "Utbytte betalt til minoritet" stay empty.
    //   Equity 2 063 000 + 0,84 x (291 798,60 + 310 504,77) = 2 568 934,83; the other way
    //   2 356 642,13 + the parent's 313 000 less the 43 000 that only moved within the group -
    //   57 707,27 = 2 568 934,86 (the pages' øre again). The machines: 15 229 x 0,86 = 13 097 typed. "Andre finansielle instrumenter"
    //   110 160 x (0,84 - 0,93) = -9 914,40; 2011's results leaving, 653 573,73 x 0,86 =
    //   562 073,41: "Avvik" -571 987,81, shown -571 988. Named per company at 0,86: Övningsbolaget
    //   65 207,50 x 0,86 = 56 078,45 (shown 56 078; its equity also lost the dividend, 50 000 x
    //   0,86 = 43 000, which the elimination gives back), Exempelföretag -718 781,23 x 0,86 =
    //   -618 151,86 (shown - 618 152); together 56 078,45 - 618 151,86 = -562 073,41, as above.
    //   "Effekt av valutakursendringer" -57 707,27 - 56 815 x -0,09 (5 113,35) + 833 995 x -0,09
    //   (-75 059,55) = -127 653,47.
    //
    // Övningsbolaget's "Saldo" page after each year's files, before BK is typed (the company read
    // by account, last year saved by row): its fund, "Andre bundne fond", 20 000 SEK never moved,
    // -17 600 at 0,88 each year. "Annen egenkapital" in 2011: 156 591,10 SEK unmoved, carried at
    // 0,88, 137 800,17; with the fund every equity account kept its balance while 2010's result,
    // 65 207,50 carried at 57 382,60, left at 0,925, 60 316,94: the 2 934,34 left over goes to the
    // largest row kept, 137 800,17 - 2 934,34 = 134 865,83, rate 134 865,83 / 156 591,10 =
    // 0,861261. In 2012 it paid 50 000 out, 106 591,10 SEK: it moved, and takes what was carried of
    // the rest, 134 865,83 + 2011's result 65 207,50 x 0,925 = 60 316,94, 195 182,77 for 221 798,60
    // SEK, with the movement (106 591,10 - 221 798,60) x 0,86 = -99 078,45: 96 104,32, rate
    // 96 104,32 / 106 591,10 = 0,901617. Before, the fund shared that rate with the other equity:
    // 2011 0,863383 (-17 267,67), 2012 0,898202 (-17 964,03).
    void threeYearsByTheHelpWithADividend()
    {
        ImportedGroup group({}, lastyear::GroupFilesWithTheDividend(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        const QString names[] = {u"Övningsbolaget"_qs, u"Exempelföretag"_qs};
        for (int i = 0; i < root->GetCompanyList()->GetChildCount(); ++i)
            QCOMPARE(root->GetCompanyList()->GetChildCompany(i)->GetShareValue(), 100.0);
        const auto line = [](const QString& caption, double amount) {
            return caption + u": "_qs + (amount == 0 ? QString() : FormatScreenAmount(0, amount));
        };
        const struct
        {
            int Year;
            QString Average, Closing;
            // What each page says to type (Övningsbolaget, Exempelföretag); 0 where it says nothing.
            double Booking[2];
            // Exempelföretag's machines bought, in kroner, as the words name them.
            int Machines;
            // The balance sheet, the income worksheet and "Egenkapital i konsernet" by hand.
            double Translation, Equity, Result;
            // The cash flow's line of exchange rates and check row; what the words name.
            double Rates, Check;
            QString Named;
            // Övningsbolaget's "Annen egenkapital" on its page after the files: SEK, rate, kroner.
            QStringList OtherEquityShown;
            // The companies whose equity lost last year's result, as the words name them.
            QString LastYearLeft;
        } years[] = {
            {2010, u"88"_qs, u"88"_qs, {0, 0}, 0, 0, -2074027, 375145, 0, 0, {}, {}, {}},
            {2011, u"92,5"_qs, u"93"_qs, {-17089.92, -15525.21}, 14087, -32615, -2356642, 354556,
             71474, -599048, u"Andre finansielle instrumenter (5 508 av avviket)"_qs,
             {u"-156 591,10"_qs, u"HK 0,861261"_qs, u"-134 865,83"_qs},
             u"Övningsbolaget AB (60 317 av avviket) og Exempelföretag 44 (- 664 873 av avviket)"_qs},
            {2012, u"86"_qs, u"84"_qs, {12671.95, 12420.19}, 13097, 25092, -2568935, 292073, -127653,
             -571988, u"Andre finansielle instrumenter (- 9 914 av avviket)"_qs,
             {u"-106 591,10"_qs, u"HK 0,901617"_qs, u"-96 104,32"_qs},
             u"Övningsbolaget AB (56 078 av avviket) og Exempelföretag 44 (- 618 152 av avviket)"_qs},
        };
        ShownStatements closed;
        QStringList closedEquity;
        for (const auto& year : years) {
            const QString when = QString::number(year.Year);
            if (year.Year > 2010) {
                QVERIFY(NewYearFromTheMenu(group, *main));
                QCOMPARE(root->GetCompanyList()->GetYearStart(), QStringLiteral("0101%1").arg(year.Year));
                QString differ = LastYearDifferences(group, *main, closed, closedEquity);
                QVERIFY2(differ.isEmpty(), qPrintable(when + u" after the roll:\n"_qs + differ));
                for (const SieText& file : lastyear::GroupFilesWithTheDividend(year.Year))
                    importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
                QVERIFY(UpdateFromTheFiles(group, *main));
            }
            SetSekRates(*root, year.Average, year.Closing);
            if (year.Year == 2010)
                for (const QString& name : names)
                    QVERIFY2(lastyear::MakeSek(group, name), qPrintable(name));
            // Read from its file again after "Nytt år" (saved by row from its page the year
            // before), Övningsbolaget's page shows its equity rows at what the balance sheet
            // carries them at: the fund unchanged at 0,88, the other equity its own kroner.
            if (year.Year > 2010) {
                QHash<QString, QStringList> rows;
                QVERIFY(SaldoRowsShown(group, names[0], false, rows));
                QCOMPARE(rows.value(u"Andre bundne fond"_qs), (QStringList{u"-20 000,00"_qs, u"HK 0,88"_qs, u"-17 600,00"_qs}));
                QCOMPARE(rows.value(u"Annen egenkapital"_qs), year.OtherEquityShown);
            }
            // Bought before the group's first year: the rate the group carries their equity at
            // typed on each page's equity rows, 0,88; after "Nytt år" BK in its place, so that
            // the equity is worked from what the roll carried.
            for (const QString& name : names)
                QVERIFY2(lastyear::TypeEquityRates(group, name, year.Year == 2010 ? u"0,88"_qs : u"BK"_qs),
                         qPrintable(when + u' ' + name));
            // Each page's Differens booked as the page says.
            for (int i = 0; i < 2; ++i) {
                SaldoShown shown;
                QVERIFY(WorkOnCompany(group, names[i], [&shown](TShowCompanyDataForm& dialog) {
                    shown = ShownOnSaldo(dialog);
                    dialog.reject();
                }));
                const double booking = year.Booking[i];
                QVERIFY2(shown.Booking
                             == (booking == 0 ? QString()
                                              : u"Skriv "_qs + BalanceText(booking) + u" i feltet for omregningsdifferanse"_qs),
                         qPrintable(when + u' ' + names[i] + u": "_qs + shown.Booking));
                if (booking == 0)
                    continue;
                QVERIFY(BookOnSaldo(group, QString::number(booking, 'f', 2).replace(u'.', u','), shown, {}, names[i]));
                QCOMPARE(shown.Kroner, BalanceText(0));
                QVERIFY(shown.Booking.isEmpty());
            }
            if (year.Year == 2012)
                QVERIFY(lastyear::EliminateTheDividend(group, *main, 43000));
            if (year.Machines != 0)
                QVERIFY(lastyear::TypeFlow(*root, u"Exempelföretag"_qs, u"sid1 F10 value"_qs, year.Machines));

            const ShownStatements shown = StatementsShown(group, *main, 1);
            // The words over the cash-flow table, which the statements opened last.
            auto* table = Shown<TCashFlowTableForm>(group);
            QVERIFY(table);
            const QString words = table->NoticeLabel()->text().replace(QChar(0xA0), u' ');
            const QStringList equity = EquitySummaryShown(group, *main);
            for (const QString& expected :
                 {line(u"Omregningsdifferanser"_qs, year.Translation), line(u"Sum egenkapital"_qs, year.Equity),
                  line(u"Kontroll"_qs, 0), line(u"Minoritetsinteresser"_qs, 0)})
                QVERIFY2(shown.Balance.contains(expected), qPrintable(when + u": "_qs + expected + u'\n' + shown.Balance.join(u'\n')));
            // The sides tie as shown (the control row too, above).
            const QString assets = lastyear::ShownAmount(shown.Balance, u"Sum eiendeler"_qs);
            QVERIFY2(!assets.isEmpty() && u"- "_qs + assets == lastyear::ShownAmount(shown.Balance, u"Sum egenkapital og gjeld"_qs),
                     qPrintable(when + u'\n' + shown.Balance.join(u'\n')));
            for (const QString& expected :
                 {line(u"Årsresultat"_qs, year.Result), line(u"Minoritetsinteressers andel av årsresultatet"_qs, 0),
                  line(u"Inntekt på investering i datterselskap"_qs, 0)})
                QVERIFY2(shown.Income.contains(expected), qPrintable(when + u": "_qs + expected + u'\n' + shown.Income.join(u'\n')));
            QCOMPARE(equity.size(), 6);
            QCOMPARE(equity[1].section(u" | "_qs, 0, 0), u"0"_qs);
            QCOMPARE(equity[2].section(u" | "_qs, 0, 0), QString::number(-year.Equity, 'f', 0));
            QCOMPARE(equity[3].section(u" | "_qs, 0, 0), QString::number(-year.Result, 'f', 0));
            if (year.Year > 2010) {
                for (const QString& expected :
                     {line(u"Effekt av valutakursendringer"_qs, year.Rates),
                      line(u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -year.Machines),
                      line(u"Utbetalinger av utbytte"_qs, 0), line(u"Utbytte betalt til minoritet"_qs, 0),
                      line(u"Avvik: begynnelse + endring - slutt"_qs, year.Check)})
                    QVERIFY2(shown.CashFlow.contains(expected),
                             qPrintable(when + u": "_qs + expected + u'\n' + shown.CashFlow.join(u'\n')));
                QVERIFY2(words.contains(u"Endret uten en linje i oppstillingen som forklarer dem: "_qs + year.Named + u'.'),
                         qPrintable(when + u": "_qs + words));
                // Last year's result that left each company's equity, named with the company, and
                // nothing left beside it of the group's equity: the dividend of 2012 is eliminated.
                QVERIFY2(words.contains(u"Fjorårets resultat har gått ut av egenkapitalen uten årsavslutning hos "_qs
                                        + year.LastYearLeft + u':'),
                         qPrintable(when + u": "_qs + words));
                QVERIFY2(!words.contains(u"Konsernets egenkapital er"_qs), qPrintable(when + u": "_qs + words));
                // Last year's balance ties: no translation was left unbooked.
                QVERIFY2(!words.contains(u"Fjorårets balanse går ikke opp"_qs), qPrintable(when + u": "_qs + words));
                const QString differ = LastYearDifferences(group, *main, closed, closedEquity);
                QVERIFY2(differ.isEmpty(), qPrintable(when + u" with its files and steps:\n"_qs + differ));
            }
            closed = shown;
            closedEquity = equity;
        }
    }

    // A Norwegian group over three years as the help tells a new user, its subsidiary in SEK: Østmor
    // AS buys 80 % of Datter AB on 1 January 2010 for 132 000 kroner at 0,88 when Datter's equity
    // is SEK 100 000 + 50 000 (SaleParentByTheHelp, SaleSubsidiaryByTheHelp), the goodwill not
    // amortised; "Nytt år"; 20 of the 80 % sold on 1 July 2011 for 67 900 kroner (SEK 70 000 at
    // 0,97); "Nytt år"; in 2012 Datter pays SEK 50 000 of dividend, the parent's 60 % eliminated in
    // one column, the minority's 40 % typed on Datter's page "Kontantstrøm" reached through
    // "Oversikt". SEK at 88 in 2010, 92,5 average and 93 closing in 2011, 86 and 84 in 2012.
    //
    // 2010 at 0,88. The price in SEK 132 000 / 0,88 = 150 000 for 80 % of 150 000 = 120 000: the
    // goodwill SEK 30 000, 26 400 kroner; the other way 132 000 - 0,8 x 150 000 x 0,88 (105 600).
    //   Datter 230 000 SEK x 0,88 = 202 400 = 88 000 + 44 000 + its result 80 000 x 0,88 (70 400):
    //   no translation, the page shows no Differens.
    //   Assets 18 000 + 202 400 + 26 400 = 246 800 = the equity (no debts). The minority 0,2 x
    //   202 400 = 40 480 (the other way its fifth of the equity bought, 0,2 x 132 000 = 26 400,
    //   and its result 0,2 x 70 400 = 14 080); the majority's result 56 320. The majority's
    //   equity 246 800 - 40 480 = 206 320 = 150 000 + 56 320. The balance sheet's rows: Aksjekapital
    //   150 000, Årets resultat the group's 70 400, the minority's 40 480 with its result, so
    //   "Annen egenkapital" holds the minority's result out: -14 080 (150 000 - 14 080 + 70 400 +
    //   40 480 = 246 800).
    //
    // 2011 at 0,925 / 0,93, the sale at 0,97. Datter's equity at the sale: 100 000 + 130 000 +
    // 30 000 = SEK 260 000.
    //   The gain: the price less what the group carried the shares sold at, a quarter of its 80 %:
    //   historically 0,2 x (88 000 + 44 000 + 2010's result 70 400 + the result to the sale 30 000
    //   x 0,925 = 27 750) = 0,2 x 230 150 = 46 030 and the goodwill 7 500 SEK x 0,88 = 6 600:
    //   67 900 - 46 030 - 6 600 = 15 270. The other way, at the sale's rate with the translation
    //   the shares carried taken along: 0,2 x 260 000 x 0,97 = 50 440 and 7 500 x 0,97 = 7 275,
    //   carrying 50 440 - 46 030 = 4 410 and 7 275 - 6 600 = 675 of translation: 67 900 - 50 440 -
    //   7 275 + 4 410 + 675 = 15 270. It stands where the parent's own gain of 34 900 stood (8070,
    //   "Inntekt på investering i datterselskap").
    //   Result: Datter's 60 000 x 0,925 = 55 500 and the gain: 70 770. The minority 20 % of the
    //   first half and 40 % of the second: 0,2 x 27 750 + 0,4 x 27 750 = 5 550 + 11 100 = 16 650;
    //   the majority's 54 120.
    //   Datter 290 000 x 0,93 = 269 700; its translation since the purchase 269 700 - (88 000 +
    //   114 400 + 55 500) = 11 800, the other way the year's 230 000 x 0,05 + 60 000 x 0,005 =
    //   11 500 + 300 (2010 had none): the field takes -11 800. The goodwill SEK 22 500 x 0,93 =
    //   20 925, the other way 26 400 - 6 600 sold + the rates' 22 500 x 0,05 = 1 125.
    //   Assets 85 900 + 269 700 + 20 925 = 376 525. The minority 0,4 x 269 700 = 107 880; the
    //   other way its 20 % to the sale, 40 480 + 5 550 + 0,2 x 22 050 of translation (260 000 x
    //   0,97 - 202 400 - 27 750) = 50 440, the 20 % it took then at 0,2 x 252 200 = 50 440, and 40 %
    //   of the second half's result 11 100 and translation (269 700 - 252 200 - 27 750 = -10 250)
    //   -4 100: 50 440 + 50 440 + 11 100 - 4 100 = 107 880.
    //   "Omregningsdifferanser" the majority's 0,6 x 11 800 + the goodwill's 1 125 = 8 205; the
    //   other way the equity 376 525 - 150 000 - 107 880 - 56 320 (2010's) - 54 120 = 8 205.
    //   "Annen egenkapital" 56 320 less the minority's result 16 650 = 39 670 (150 000 + 39 670 +
    //   8 205 + 70 770 + 107 880 = 376 525). The majority 376 525 - 107 880 = 268 645.
    //   Cash flow: the result 70 770, less the group's gain 15 270: operating 55 500; the cash
    //   received for the shares 67 900; the rates on Datter's cash 230 000 x 0,05 + 60 000 x
    //   0,005 = 11 800 (the goodwill's 1 125 is no cash). The goodwill moved only by the shares
    //   sold (in the gain) and the rates: "Endring i immaterielle eiendeler" shows nothing. Net
    //   55 500 + 67 900 + 11 800 = 135 200; at the start 18 000 + 202 400 = 220 400, at the end
    //   85 900 + 269 700 = 355 600: "Avvik" 220 400 + 135 200 - 355 600 = 0.
    //
    // 2012 at 0,86 / 0,84. Datter earns SEK 50 000 (43 000 kroner) and pays it out: the parent's
    // 30 000 SEK, 25 800 kroner, out of "Inntekt på investering i datterselskap" and from
    // "Årets resultat" to "Annen egenkapital"; the minority's 20 000 SEK, 17 200 kroner, paid out.
    //   Datter 290 000 x 0,84 = 243 600; its year's translation 290 000 x -0,09 = -26 100, the
    //   result's 50 000 x (0,84 - 0,86) = -1 000 and the dividend's +1 000: -26 100, the other
    //   way 243 600 - 269 700 - 43 000 + 43 000. The field takes -11 800 + 26 100 = 14 300. The
    //   goodwill 22 500 x 0,84 = 18 900; the other way 20 925 moved by 22 500 x -0,09 = -2 025.
    //   Result: 25 800 + 43 000 - 25 800 = 43 000; the minority's 0,4 x 43 000 = 17 200, the
    //   majority's 25 800.
    //   Assets 111 700 + 243 600 + 18 900 = 374 200. The minority 0,4 x 243 600 = 97 440; the
    //   other way 107 880 + 17 200 - 17 200 paid + 0,4 x -26 100 = 97 440. "Omregningsdifferanser"
    //   8 205 + 0,6 x -26 100 - 2 025 = -9 480; the other way 374 200 - 150 000 - 97 440 -
    //   (56 320 + 54 120) - 25 800 = -9 480. "Annen egenkapital" the majority's earned 110 440 less
    //   the minority's result 17 200 = 93 240; the other way 374 200 - 150 000 + 9 480 - 43 000 -
    //   97 440 = 93 240. The majority 374 200 - 97 440 = 276 760 = 268 645 + its result 25 800 +
    //   its translation 0,6 x -26 100 = -15 660 and the goodwill's -2 025.
    //   Cash flow: the result 43 000; the minority's dividend -17 200; the rates on Datter's cash
    //   290 000 x -0,09 = -26 100 (the year's change nothing: 50 000 earned, 50 000 paid). Net
    //   43 000 - 17 200 - 26 100 = -300; 355 600 - 300 = 355 300 = 111 700 + 243 600: "Avvik" 0.
    //
    // Each year's last-year column is the year before as shown, on screen and on paper, and the
    // windows are grabbed at the size worked in and at 800 x 600.
    void saleInTheSecondYearByTheHelp()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        ImportedGroup group({}, {lastyear::SaleParentByTheHelp(2010), lastyear::SaleSubsidiaryByTheHelp(2010)});
        QVERIFY(group.Imported);
        // The program's own texts in the windows looked at (the import's recorder numbers them).
        struct Restore
        {
            TGroupMessageTextProvider Provider;
            ~Restore() { SetGroupMessageTextProvider(Provider); }
        } restore{SetGroupMessageTextProvider([](int number) { return GetMessageText(number); })};
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1200, 800);
        QCOMPARE(root->GetCompanyList()->GetChildCount(), 1);

        // Valuta: SEK's rates under Valutor; "Utländskt bolag" ticked and SEK chosen on Datter's
        // page Saldo.
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        QVERIFY(lastyear::MakeSek(group, u"Datter"_qs));
        TJuridicalPerson* datter = root->GetCompanyList()->GetChildCompany(0);
        QVERIFY(datter && datter->IsForeign());

        // The purchase: the balance worksheet opened with Ctrl+R, Datter's "Oppkjøpsanalyse" under
        // "Oversikt", the share bought typed there (the company's page takes its share from the
        // analysis).
        const auto balanceWorksheetByKey = [&group, main] {
            group.Module.UpdateActions();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier);
            group.RunQueue();
            auto* shown = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
            QVERIFY(shown && shown->GridManager() == group.Root()->BalanceLayout()->GridManager());
        };
        balanceWorksheetByKey();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(ClickInOverview(group, *main, u"Datter"_qs, u"ACQ"_qs),
                 qPrintable(OverviewLines(*main).join(u'\n')));
        {
            TFormManager* form = ActiveFormManager(group);
            QVERIFY(form && form->CurrentView());
            TDuzoView& page = *form->CurrentView();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TypeIntoFields(group, page, {{"FieldDate", u"01.01.2010"_qs},
                                         {"FieldShare", u"80"_qs},
                                         {"FieldPrice", u"132000"_qs},
                                         {"FieldRate", u"0,88"_qs},
                                         {"FieldShareCapital", u"100000"_qs},
                                         {"FieldOtherEquity", u"50000"_qs},
                                         {"FieldGoodwillLife", u"0"_qs}});
            SaveLook(main, u"help-sale-2010-purchase.png"_qs);
        }
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value")), 0.8);
        QCOMPARE(datter->GetShareValue(), 80.0);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.88);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 30000);

        // What each year's windows show against the hand figures above.
        struct Year
        {
            int Number;
            QString Average, Closing;
            // What Datter's page says to type in its translation field; 0 where it says nothing.
            double Booking;
            std::vector<std::pair<QString, double>> Balance, Income, CashFlow;
            QStringList Equity;
        };
        const Year years[] = {
            {2010, u"88"_qs, u"88"_qs, 0,
             {{u"Goodwill"_qs, 26400}, {u"Sum eiendeler"_qs, 246800}, {u"Aksjekapital"_qs, -150000},
              {u"Annen egenkapital"_qs, 14080}, {u"Omregningsdifferanser"_qs, 0}, {u"Årets resultat"_qs, -70400},
              {u"Minoritetsinteresser"_qs, -40480}, {u"Sum egenkapital"_qs, -246800},
              {u"Sum egenkapital og gjeld"_qs, -246800}, {u"Kontroll"_qs, 0}},
             {{u"Årsresultat"_qs, -70400}, {u"Minoritetsinteressers andel av årsresultatet"_qs, -14080}},
             {{u"Resultat før skattekostnad"_qs, 70400}},
             {u"206320 | "_qs, u"40480 | "_qs, u"246800 | "_qs, u"70400 | "_qs, u"14080 | "_qs, u"56320 | "_qs}},
            {2011, u"92,5"_qs, u"93"_qs, -11800,
             {{u"Goodwill"_qs, 20925}, {u"Sum eiendeler"_qs, 376525}, {u"Aksjekapital"_qs, -150000},
              {u"Annen egenkapital"_qs, -39670}, {u"Omregningsdifferanser"_qs, -8205}, {u"Årets resultat"_qs, -70770},
              {u"Minoritetsinteresser"_qs, -107880}, {u"Sum egenkapital"_qs, -376525},
              {u"Sum egenkapital og gjeld"_qs, -376525}, {u"Kontroll"_qs, 0}},
             {{u"Årsresultat"_qs, -70770}, {u"Minoritetsinteressers andel av årsresultatet"_qs, -16650},
              {u"Inntekt på investering i datterselskap"_qs, -15270}, {u"Salgsinntekt"_qs, -55500}},
             {{u"Resultat før skattekostnad"_qs, 70770}, {u"Gevinst ved salg av aksjer i datterselskap"_qs, -15270},
              {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 55500},
              {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 67900},
              {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 67900},
              {u"Endring i immaterielle eiendeler"_qs, 0}, {u"Effekt av valutakursendringer"_qs, 11800}, {u"Netto endring i kontanter og kontantekvivalenter"_qs, 135200},
              {u"Beholdning ved periodens begynnelse"_qs, 220400}, {u"Beholdning ved periodens slutt"_qs, 355600}},
             {u"268645 | 206320"_qs, u"107880 | 40480"_qs, u"376525 | 246800"_qs, u"70770 | 70400"_qs,
              u"16650 | 14080"_qs, u"54120 | 56320"_qs}},
            {2012, u"86"_qs, u"84"_qs, 14300,
             {{u"Goodwill"_qs, 18900}, {u"Sum eiendeler"_qs, 374200}, {u"Aksjekapital"_qs, -150000},
              {u"Annen egenkapital"_qs, -93240}, {u"Omregningsdifferanser"_qs, 9480}, {u"Årets resultat"_qs, -43000},
              {u"Minoritetsinteresser"_qs, -97440}, {u"Sum egenkapital"_qs, -374200},
              {u"Sum egenkapital og gjeld"_qs, -374200}, {u"Kontroll"_qs, 0}},
             {{u"Årsresultat"_qs, -43000}, {u"Minoritetsinteressers andel av årsresultatet"_qs, -17200},
              {u"Inntekt på investering i datterselskap"_qs, 0}},
             {{u"Resultat før skattekostnad"_qs, 43000}, {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 43000},
              {u"Utbytte betalt til minoritet"_qs, -17200}, {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -17200},
              {u"Endring i immaterielle eiendeler"_qs, 0}, {u"Effekt av valutakursendringer"_qs, -26100},
              {u"Netto endring i kontanter og kontantekvivalenter"_qs, -300},
              {u"Beholdning ved periodens begynnelse"_qs, 355600}, {u"Beholdning ved periodens slutt"_qs, 355300}},
             {u"276760 | 268645"_qs, u"97440 | 107880"_qs, u"374200 | 376525"_qs, u"43000 | 70770"_qs,
              u"17200 | 16650"_qs, u"25800 | 54120"_qs}},
        };
        ClosedYear closed;
        for (const Year& year : years) {
            const QString when = QString::number(year.Number);
            if (year.Number > 2010) {
                QVERIFY(NewYearFromTheMenu(group, *main));
                QCOMPARE(root->GetCompanyList()->GetYearStart(), u"0101"_qs + when);
                QString differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
                QVERIFY2(differ.isEmpty(), qPrintable(when + u" after the roll, as shown | last year's column:\n"_qs + differ));
                for (const SieText& file : {lastyear::SaleParentByTheHelp(year.Number), lastyear::SaleSubsidiaryByTheHelp(year.Number)})
                    importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
                QVERIFY(UpdateFromTheFiles(group, *main));
                SetSekRates(*root, year.Average, year.Closing);
            }
            if (year.Number == 2011) {
                // The sale: Ctrl+A in the balance worksheet, -20 in "Ny andel", and its page.
                balanceWorksheetByKey();
                QVERIFY(!QTest::currentTestFailed());
                const std::optional<bool> refused = PressNewAcquisition(group, main, -20);
                QVERIFY(refused && !*refused);
                TFormManager* form = ActiveFormManager(group);
                QVERIFY(form && form->CurrentView());
                TDuzoView& page = *form->CurrentView();
                main->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(main));
                TypeIntoFields(group, page, {{"FieldDate", u"01.07.2011"_qs},
                                             {"FieldPrice", u"67900"_qs},
                                             {"FieldRate", u"0,97"_qs},
                                             {"FieldCashPaid", u"67900"_qs},
                                             {"FieldShareCapital", u"100000"_qs},
                                             {"FieldOtherEquity", u"130000"_qs},
                                             {"FieldPreResult", u"30000"_qs}});
                QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), -0.2);
                QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F7 value")), 0.97);
                QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 2, "sid1 F24 value")), 15270);
                SaveLook(main, u"help-sale-2011-sale.png"_qs);
                main->resize(800, 600);
                QTest::qWait(50);
                SaveLook(main, u"help-sale-2011-sale-800.png"_qs);
                main->resize(1200, 800);
            }
            // The translation difference booked where Datter's page says.
            SaldoShown shown;
            QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
                shown = ShownOnSaldo(dialog);
                dialog.reject();
            }));
            QVERIFY2(shown.Booking
                         == (year.Booking == 0 ? QString()
                                               : u"Skriv "_qs + BalanceText(year.Booking) + u" i feltet for omregningsdifferanse"_qs),
                     qPrintable(when + u": "_qs + shown.Booking));
            if (year.Booking != 0) {
                QVERIFY(BookOnSaldo(group, QString::number(year.Booking, 'f', 0), shown, u"help-sale-%1-saldo.png"_qs.arg(when)));
                QCOMPARE(shown.Kroner, BalanceText(0));
            }
            if (year.Number == 2012) {
                QVERIFY(lastyear::EliminateTheDividend(group, *main, 25800));
                // The summary follows the column typed at once, as it shows it after a save and
                // an open.
                QCOMPARE(EquitySummaryShown(group, *main), year.Equity);
                // The minority's dividend on Datter's page "Kontantstrøm", under Datter in
                // "Oversikt" while the cash flow is open: 17 200 in "Utbytte betalt til minoritet".
                // With a worksheet open Datter's lines are its analyses, the purchase's and the
                // sale's (named so, with its date), and the elimination of its shares.
                const auto datterLines = [&main] { return OverviewLinesUnder(*main, u"Datter AB - 556000-0002"_qs); };
                QCOMPARE(datterLines(),
                         (QStringList{u"Oppkjøpsanalyse"_qs, u"Salg 01.07.2011"_qs, u"Eliminering av aksjer"_qs}));
                group.Module.UpdateActions();
                QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")));
                group.RunQueue();
                QCOMPARE(datterLines(), QStringList{u"Kontantstrøm"_qs});
                QVERIFY2(ClickInOverview(group, *main, u"Datter"_qs, u"KOMPKF"_qs),
                         qPrintable(OverviewLines(*main).join(u'\n')));
                TFormManager* form = ActiveFormManager(group);
                QVERIFY(form && form->CurrentView());
                main->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(main));
                auto* shownForm = dynamic_cast<TVnDuzoForm*>(group.Module.ActiveDocument());
                QVERIFY(shownForm && shownForm->FormRecord().FormId == u"KOMPKF"_qs
                        && shownForm->GetCompanyId() == datter->CompanyId());
                TypeInto(group, *form->CurrentView(), "FieldDividendThisYear", u"17200"_qs, true);
                QVERIFY2(!QTest::currentTestFailed(), "FieldDividendThisYear");
                SaveLook(main, u"help-sale-2012-cash-flow-page.png"_qs);
            }

            const ClosedYear shownNow = ClosedYearShown(group, *main);
            QStringList unlike;
            for (const auto& [name, column, hand] :
                 {std::tuple{u"balance"_qs, &shownNow.Statements.Balance, &year.Balance},
                  std::tuple{u"income"_qs, &shownNow.Statements.Income, &year.Income}})
                for (const QString& line : lastyear::UnlikeHand(*column, *hand))
                    unlike << name + u": "_qs + line;
            ShownColumn cashFlow = shownNow.Statements.CashFlow;
            for (QString& line : cashFlow)
                line.replace(QChar(0xA0), u' ');
            for (const QString& line : lastyear::UnlikeHand(cashFlow, year.CashFlow))
                unlike << u"cash flow: "_qs + line;
            if (year.Number > 2010 && !cashFlow.contains(u"Avvik: begynnelse + endring - slutt: 0"_qs))
                unlike << u"cash flow: Avvik 0"_qs;
            QVERIFY2(unlike.isEmpty(), qPrintable(when + u", hand | shown:\n"_qs + unlike.join(u'\n') + u"\n\n"_qs
                                                 + shownNow.Statements.Balance.join(u'\n') + u"\n\n"_qs
                                                 + shownNow.Statements.Income.join(u'\n') + u"\n\n"_qs
                                                 + cashFlow.join(u'\n')));
            QCOMPARE(EquitySummaryShown(group, *main), year.Equity);
            // "Sammenstilling merverdier" shows the goodwill the balance sheet holds, not amortised:
            // SEK 30 000 bought, SEK 7 500 of it sold with a quarter of the shares in 2011, each
            // at the year's closing rate (2010 30 000 x 0,88 = 26 400; 2011 22 500 x 0,93 = 20 925;
            // 2012 22 500 x 0,84 = 18 900), the same as the balance's row by hand above.
            const QString goodwill = QString::number(lastyear::HandAmount(year.Balance, u"Goodwill"_qs), 'f', 0);
            QCOMPARE(GoodwillSummaryShown(group, *main), (QStringList{goodwill, u"0"_qs, u"0"_qs, goodwill}));
            // The windows as the user sees them, at the size worked in and at 800 x 600: the
            // worksheets, the cash flow and the equity summary.
            for (const QSize size : {QSize(1200, 800), QSize(800, 600)}) {
                main->resize(size);
                const QString look = u"help-sale-%1-%2-"_qs.arg(when).arg(size.width());
                QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
                group.RunQueue();
                QTest::qWait(50);
                SaveLook(main, look + u"balance.png"_qs);
                QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
                group.RunQueue();
                QTest::qWait(50);
                SaveLook(main, look + u"income.png"_qs);
                EquitySummaryShown(group, *main);
                QTest::qWait(50);
                SaveLook(main, look + u"equity.png"_qs);
                group.Module.UpdateActions();
                QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")));
                group.RunQueue();
                auto* table = Shown<TCashFlowTableForm>(group);
                QVERIFY(table);
                QTest::qWait(50);
                SaveLook(main, look + u"cash-flow.png"_qs);
                QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
            }
            main->resize(1200, 800);
            QTest::qWait(50);
            // Last year's column on paper: the cash flow printed from its window (F6), the
            // worksheets as their printouts lay them out.
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            VnResourceDataModule().UpdateActions();
            QTest::keyClick(main, Qt::Key_F6);
            const QString printed = printing.TakePrinted(true, u"help-sale-%1-cash-flow.pdf"_qs.arg(when));
            QVERIFY2(!printed.isEmpty(), qPrintable(when));
            if (year.Number > 2010) {
                const QStringList differ = lastyear::PrintedLastYearDifferences(*root, closed.Statements, printed);
                QVERIFY2(differ.isEmpty(), qPrintable(when + u" on paper, as shown | printed last year:\n"_qs + differ.join(u'\n')));
            }
            if (year.Number > 2010) {
                const QString differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
                QVERIFY2(differ.isEmpty(), qPrintable(when + u" with its steps, as shown | last year's column:\n"_qs + differ));
            }
            closed = ClosedYearShown(group, *main);
        }
    }

    // Østmor AS buys 80 % of Datter AB (SEK) on 1 July 2010 for 135 280 kroner at 0,89, Datter's
    // equity SEK 100 000 + 50 000 and its result to that day SEK 40 000; SEK at 0,90 on average
    // and 0,88 at the close. The price in SEK 135 280 / 0,89 = 152 000 = 0,8 x 190 000: no goodwill.
    //   Datter's "Saldo" page: its 230 000 SEK x 0,88 = 202 400 against its equity at the
    //   purchase's rate, 150 000 x 0,89 = 133 500, and its year's result at the average, 80 000 x
    //   0,90 = 72 000: Differens 202 400 - 133 500 - 72 000 = -3 100, so the page asks for 3 100.
    //   The elimination bought 0,8 x 40 000 of that result at 0,89 (28 480) while Datter's
    //   figures carry it at 0,90 (28 800): it moves 320 of the 3 100 back, so Datter's column of
    //   "Eliminering av aksjer" holds -320 on "Omregningsdifferanser" (the other way, the column
    //   balanced: investment -135 280 + share capital 0,8 x 100 000 x 0,89 = 71 200 + other equity
    //   0,8 x 50 000 x 0,89 = 35 600 less the minority's fifth of the result before, 0,2 x 36 000
    //   = 7 200, + the result before leaving the group's, 40 000 x 0,90 = 36 000: -135 280 + 71 200
    //   + 28 400 + 36 000 = 320 debit, balanced by -320). The page says so, not only the 3 100.
    void boughtDuringTheYearSaysWhatTheEliminationMovesBack()
    {
        ImportedGroup group({}, {lastyear::SaleParentByTheHelp(2010), lastyear::SaleSubsidiaryByTheHelp(2010)});
        QVERIFY(group.Imported);
        struct Restore
        {
            TGroupMessageTextProvider Provider;
            ~Restore() { SetGroupMessageTextProvider(Provider); }
        } restore{SetGroupMessageTextProvider([](int number) { return GetMessageText(number); })};
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1200, 800);
        SetSekRates(*root, u"90"_qs, u"88"_qs);
        QVERIFY(lastyear::MakeSek(group, u"Datter"_qs));
        group.Module.UpdateActions();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier);
        group.RunQueue();
        QVERIFY2(ClickInOverview(group, *main, u"Datter"_qs, u"ACQ"_qs), qPrintable(OverviewLines(*main).join(u'\n')));
        {
            TFormManager* form = ActiveFormManager(group);
            QVERIFY(form && form->CurrentView());
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TypeIntoFields(group, *form->CurrentView(),
                           {{"FieldDate", u"01.07.2010"_qs},
                            {"FieldShare", u"80"_qs},
                            {"FieldPrice", u"135280"_qs},
                            {"FieldRate", u"0,89"_qs},
                            {"FieldShareCapital", u"100000"_qs},
                            {"FieldOtherEquity", u"50000"_qs},
                            {"FieldPreResult", u"40000"_qs},
                            {"FieldGoodwillLife", u"0"_qs}});
        }
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 0);
        const QString movedBack = u"Elimineringen fører "_qs + BalanceText(-320)
                                  + u" av omregningsdifferansen tilbake i konsernet: resultatet før oppkjøpet er regnet om "
                                    u"til gjennomsnittskursen her, men kjøpt til kursen på oppkjøpstidspunktet."_qs;
        SaldoShown shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(3100) + u" i feltet for omregningsdifferanse"_qs);
        QCOMPARE(shown.MovedBack, movedBack);
        QVERIFY(BookOnSaldo(group, u"3100"_qs, shown, u"bought-during-the-year-saldo.png"_qs));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QVERIFY(shown.Booking.isEmpty());
        // Booked, the page still says why the group shows less than the field.
        QCOMPARE(shown.MovedBack, movedBack);
        auto* grid = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(grid);
        const int row = RowOfCaption(*root->BalanceLayout(), u"Omregningsdifferanser"_qs);
        // Datter's column under "Eliminering av aksjer" (the group column of kind 2).
        const TVnGroupColumn* shares = grid->GetGroupColumn(2);
        double eliminated = std::nan("");
        for (int i = 0; shares && row >= 0 && i < shares->ColumnCount(); ++i)
            if (shares->GetColumn(i)->Id() == root->GetCompanyList()->GetChildCompany(0)->CompanyId())
                eliminated = shares->GetColumn(i)->GetCell(row)->GetValue();
        QCOMPARE(eliminated, -320.0);
    }

    // A domestic group of two companies whose files close each year, 2011 made by "Nytt år": the
    // parent, as in the three years, and Datter AS (2010: bank 700 000 = 500 000 + 100 000 + its
    // profit 100 000; 2011: bank 800 000 = 500 000 + 200 000 + 100 000). In 2011 the parent's
    // equity changes beyond its result 250 000, by cash the statement has no line for until it is
    // typed in its row of the layout editor:
    //   equity paid in: share capital 1 000 000 -> 1 100 000, the bank 1 750 000 + 100 000 =
    //   1 850 000. Start 1 500 000 + 700 000 = 2 200 000; change the results 250 000 + 100 000 =
    //   350 000; end 1 850 000 + 800 000 = 2 650 000: "Avvik" 2 200 000 + 350 000 - 2 650 000 =
    //   -100 000, the other way the 100 000 paid in that no line takes in. Named as the group's
    //   equity grown, - 100 000; typed 100 000 in "Innbetalt egenkapital", the check is 0.
    //   a dividend to the parent's owners of 60 000, decided and paid: 2091 -500 000 -> -440 000,
    //   the bank 1 750 000 - 60 000 = 1 690 000. End 1 690 000 + 800 000 = 2 490 000: "Avvik"
    //   2 200 000 + 350 000 - 2 490 000 = 60 000, the 60 000 paid that no line takes out. Named as
    //   the group's equity fallen, 60 000; typed -60 000 in "Utbetalt utbytte", the check is 0.
    // Neither company's equity lost last year's result (the parent's 200 000, Datter's 100 000):
    // that is not named. Before, the words named no change of the equity at all.
    void equityChangeWithoutItsRowNamed_data()
    {
        QTest::addColumn<qint64>("shareCapital");
        QTest::addColumn<qint64>("earned");
        QTest::addColumn<qint64>("bank");
        QTest::addColumn<double>("check");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("typed");
        QTest::newRow("equity paid in")
            << qint64(-110000000) << qint64(-50000000) << qint64(185000000) << -100000.0
            << u"Konsernets egenkapital er økt utover årets resultat og omregningsdifferansene uten en linje i "
               "oppstillingen (- 100 000 av avviket), for eksempel med innbetalt egenkapital: skriv den i raden "
               "Innbetalt egenkapital"_qs
            << u"Innbetalt egenkapital"_qs << u"100000"_qs;
        QTest::newRow("a dividend to the parent's owners")
            << qint64(-100000000) << qint64(-44000000) << qint64(169000000) << 60000.0
            << u"Konsernets egenkapital er redusert utover årets resultat og omregningsdifferansene uten en linje "
               "i oppstillingen (60 000 av avviket), for eksempel med utbytte til morselskapets eiere: skriv det i "
               "raden Utbetalt utbytte"_qs
            << u"Utbetalt utbytte"_qs << u"-60000"_qs;
    }
    void equityChangeWithoutItsRowNamed()
    {
        QFETCH(qint64, shareCapital);
        QFETCH(qint64, earned);
        QFETCH(qint64, bank);
        QFETCH(double, check);
        QFETCH(QString, named);
        QFETCH(QString, row);
        QFETCH(QString, typed);
        const auto datter = [](int year) {
            const qint64 earlier = year == 2010 ? 10000000 : 20000000;
            return ClosedSieCompany(u"556000-0002"_qs, u"Datter AS"_qs, year,
                                    {{1920, 50000000 + earlier + 10000000}, {2081, -50000000}, {2091, -earlier},
                                     {2099, -10000000}},
                                    {{3010, -10000000}});
        };
        ImportedGroup group({}, {lastyear::Parent(2010), datter(2010)});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QCOMPARE(group.Root()->GetCompanyList()->GetChildCount(), 1);
        QVERIFY(NewYearFromTheMenu(group, *main));
        const SieText parent = ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2011,
                                                {{1920, bank}, {2081, shareCapital}, {2091, earned}, {2099, -25000000}},
                                                {{3010, -25000000}});
        for (const SieText& file : {parent, datter(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));

        double shown = 0;
        QString words = CashFlowTableWords(group, *main, shown);
        QVERIFY2(shown == check, qPrintable(QString::number(shown) + u'\n' + words));
        QVERIFY2(words.contains(named + u" (Vantrol > Avsnittsindelning kassaflöde)."_qs), qPrintable(words));
        QVERIFY2(!words.contains(u"Fjorårets resultat"_qs) && !words.contains(u"Endret uten en linje"_qs),
                 qPrintable(words));

        // Typed where the words say: the check ties, and nothing is said of it (the words still say
        // that last year's column, 2010, had no year before it).
        QVERIFY(lastyear::TypeInCashFlowRow(group, *main, row, typed));
        words = CashFlowTableWords(group, *main, shown);
        QVERIFY2(shown == 0 && !words.contains(u"Beholdningen ved periodens begynnelse pluss netto endring"_qs)
                     && !words.contains(u"Konsernets egenkapital"_qs),
                 qPrintable(QString::number(shown) + u'\n' + words));
        // The dividend typed as paid is the equity's, decided and paid this year: it never stood
        // among the dividends owed, so no balance line is left with it (before, the dividends owed,
        // the row Utbytte, were named with - 60 000 whenever the check did not tie for something
        // else).
        QStringList lines;
        for (const TCfUnexplainedLines& unexplained : CashFlowLayout(group)->UnexplainedBalanceLines())
            lines << unexplained.Captions.join(u", "_qs) + u": "_qs + QString::number(unexplained.Amount);
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    // The parent's file closes its year (8999 against 2099) and the reader closes the fixtures'
    // open years the same way: each company's result stands on its own "Overføringer og
    // disponeringer". Those are the companies' allocations, not the group's: the group's column
    // leaves them out, this year's and last year's, where before it showed their sum, - 453 574,
    // under the group's Årsresultat.
    //   Årsresultat, at the accounts' sign: the parent's profit -200 000, Sie1.se's -65 207,50 and
    //   Test1.SE's loss 718 781,23: 453 573,73, shown 453 574 (or 718 781,23 - 265 207,50).
    void companiesAllocationsLeftOutOfTheGroups()
    {
        ImportedGroup group({}, lastyear::GroupFiles(2010));
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        const QString allocation = u"Overføringer og disponeringer: "_qs;
        const QString result = u"Årsresultat: "_qs + FormatScreenAmount(0, 453574);
        // The group's result row under it shows the same result: the companies' closings moved
        // theirs to their allocations, and before the row showed what the group's columns alone
        // did to the result (nothing here, a dividend's elimination where there is one).
        const QString yearResult = u"Årets resultat: "_qs + FormatScreenAmount(0, 453574);
        QStringList shown = WorksheetColumn(group, "ShowTableIncomeRowmanagerAction", true, 1);
        QVERIFY2(shown.contains(result), qPrintable(shown.join(u'\n')));
        QVERIFY2(shown.contains(allocation), qPrintable(shown.join(u'\n')));
        QVERIFY2(shown.contains(yearResult), qPrintable(shown.join(u'\n')));
        // On paper ("Konsernresultat") the same: "Sum justeringer" and the group's column hold 0
        // on the allocations' row, blank as on screen, and the group's Årsresultat 453 574; the group's column once
        // printed there the companies' sum, -453 574, under the result.
        const QString printedResult = FormatScreenAmount(0, 453574);
        QCOMPARE(PrintedWorksheetRow(*group.Root(), true, u"Overføringer og disponeringer"_qs),
                 (QStringList{u"Overføringer og disponeringer"_qs, QString(), QString()}));
        QCOMPARE(PrintedWorksheetRow(*group.Root(), true, u"Årsresultat"_qs),
                 (QStringList{u"Årsresultat"_qs, QString(), printedResult}));
        // The group's result row under it prints as the screen shows it, bold and shaded: its
        // total part holds no stored amount there but the result worked from the statement's
        // rows, and the printout, which leaves out the rows of nothing but zeros, once left it out.
        //   "Sum justeringer": the group part's nothing, 0, blank as on screen; "Konsern": that 0 and the companies'
        //   sum on the row less their allocations, the 453 574 of Årsresultat above.
        QCOMPARE(PrintedWorksheetRow(*group.Root(), true, u"Årets resultat"_qs),
                 (QStringList{u"Årets resultat"_qs, QString(), printedResult}));

        // Last year's column likewise, after "Nytt år".
        QVERIFY(NewYearFromTheMenu(group, *main));
        shown = WorksheetColumn(group, "ShowTableIncomeRowmanagerAction", true, 2);
        QVERIFY2(shown.contains(result) && shown.contains(allocation) && shown.contains(yearResult),
                 qPrintable(shown.join(u'\n')));
    }

    // A group saved by an earlier version in its second year (2011), the fixtures
    // tst_VnEarlierBuildFiles reads: the build that closed its last year kept nothing of
    // "Egenkapital i konsernet", so the column "I fjor" is empty, not 0, until the next "Nytt år"
    // from the menu, which keeps the year as the summary showed it.
    // 2022.1: a parent in kroner holding 80 % of a subsidiary in SEK. Its equity by hand: the
    // minority's fifth of the subsidiary's 1 200 000 SEK at 0,93, 223 200; the majority's, the
    // parent's 1 723 600 less its shares' 880 000, with 0,8 x 1 116 000 and the goodwill 200 880,
    // 1 937 280; in all 2 160 480 (the other way, the balance sheet's assets 2 625 480 less the
    // debts 465 000). 2022.2: 20 of its 80 % in a SEK subsidiary sold in 2011; its figures are
    // those the summary shows before the roll.
    void equitySummaryOfAnEarlierBuildUntilItsNextNewYear_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("equity");
        QTest::newRow("2022.1") << u"2022.1"_qs << QStringList{u"1937280 | "_qs, u"223200 | "_qs, u"2160480 | "_qs};
        QTest::newRow("2022.2") << u"2022.2"_qs << QStringList();
    }
    void equitySummaryOfAnEarlierBuildUntilItsNextNewYear()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, equity);
        // The conversion of files of earlier versions, as the program's start installs it.
        RegisterImport();
        QTemporaryDir folder;
        const QString file = folder.filePath(u"Konsern-%1.vtr"_qs.arg(version));
        QVERIFY(QFile::copy(vntest::FixturesDir() + u"/compat/Konsern-%1.vtr"_qs.arg(version), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ImportedGroup group({});
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, u"&Arkiv"_qs, QString::fromUtf8("&Öppna...")));
        group.RunQueue();
        QVERIFY(group.Root());
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        const QStringList opened = EquitySummaryShown(group, *main);
        QCOMPARE(opened.size(), 6);
        if (!equity.isEmpty())
            QCOMPARE(opened.mid(0, 3), equity);
        for (const QString& line : opened)
            QVERIFY2(line.endsWith(u" | "_qs), qPrintable(line));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012012"_qs);
        QStringList lastYear, shownBefore;
        for (const QString& line : EquitySummaryShown(group, *main))
            lastYear << line.section(u" | "_qs, 1);
        for (const QString& line : opened)
            shownBefore << line.section(u" | "_qs, 0, 0);
        QCOMPARE(lastYear, shownBefore);
    }
};

VN_TEST_CLASS(TstVnLastYearColumns);
#include "tst_VnLastYearColumns.moc"
