#include "common/TestSupport.h"
#include "TablesTestSupport.h"

#include "System/Base/DateRules.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/ResultatAvsInd.h"
#include "group/SortedAccountList.h"
#include "group/StatementLayouts.h"
#include "tables/IncomeGM.h"

#include <QTest>

using namespace tabletest;

namespace {

const QString kStatementParentId = QStringLiteral("911111111");
const QString kStatementSubId = QStringLiteral("556000-0001");
const QString kDiffGuid = QStringLiteral("{DD000000-0000-0000-0000-0000000000D1}");
const QString kYearGuid = QStringLiteral("{DD000000-0000-0000-0000-0000000000Y1}");

template <class Row>
TRMRow* Add(TRMRow* parent, TVnRowManager& layout, const QString& caption, const QString& intervals = {},
            int typeIndex = 0)
{
    return grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, typeIndex);
}

// A group with the two real statement layouts, each with a worksheet read from a table block
// with one elimination column (kind 1).
struct Statements
{
    Statements()
    {
        RegisterTables();
        Root.Balance = &Balance;
        Root.Income = &Income;
        Root.LoadTable(grouptest::StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
    }
    TJuridicalPerson* AddCompany(const QString& id, const std::vector<grouptest::AccountShape>& accounts,
                                 const QString& currency = QStringLiteral("NOK"))
    {
        TJuridicalPerson* company = Maker.Add(id, accounts, currency);
        company->SetShortName(id.left(3));
        // As an import gives them: balances at the closing rate, results at the average rate.
        for (int i = 0; i < company->Accounts().Count(); ++i) {
            TAccountClass* account = company->Accounts().Edit(i);
            account->RateKind = account->AccountClass == kAccountBalance ? kRateClosing : kRateAverage;
        }
        return company;
    }
    // Reads the worksheet for the layout's rows (version as stored) and places every company.
    static void Open(TVnRowManager& layout, const QString& version = QStringLiteral("2021.1"),
                     std::vector<double> elimination = {})
    {
        TableShape table = StandardTable(layout.TableRowCount());
        table.Groups[1].Inner.push_back(ColumnShape{kElimId, QStringLiteral("Elim"), 1, std::move(elimination)});
        QBuffer buffer;
        buffer.setData(TableBlock(table));
        buffer.open(QIODevice::ReadOnly);
        layout.SetGridManager(layout.CreateGridManager(buffer, version));
        layout.BuildGrid();
        layout.PlaceAllCompanies();
    }
    TGridManager& Grid(TVnRowManager& layout) { return *dynamic_cast<TGridManager*>(layout.GridManager()); }

    MessageTexts Texts;
    TableRoot Root;
    grouptest::Companies Maker{Root};
    TBalansAvsInd Balance{&Root};
    TResultatAvsInd Income{&Root};
};

// The balance sheet of the worked example: assets (bank) and equity and liabilities (share
// capital, currency difference, trade creditors), each side closed by its total.
struct BalanceExample : Statements
{
    BalanceExample()
    {
        Root.DiffRowGuid = kDiffGuid;
        AddCompany(kStatementParentId, {{1930, 800}, {2081, -500}, {2440, -300}});
        TJuridicalPerson* sub = AddCompany(kStatementSubId, {{1930, 1500}, {2081, -600}, {2440, -400}}, QStringLiteral("SEK"));
        sub->Accounts().SetCurrencyDiff(5);
        sub->Accounts().AddCurrencyDiffAccount(sub);
        TRMRow* assets = Add<TBalansRubrikRad>(Balance.Root(), Balance, "Eiendeler");
        Bank = Add<TBalansSaldoRad>(assets, Balance, "Bankinnskudd", "1900-1959", brtOT);
        Add<TBalansSummaRad>(assets, Balance, "Sum eiendeler");
        TRMRow* equity = Add<TBalansRubrikRad>(Balance.Root(), Balance, "Egenkapital og gjeld");
        Capital = Add<TBalansSaldoRad>(equity, Balance, "Aksjekapital", "2000-2099", brtEK);
        Diff = Add<TBalansSaldoRad>(equity, Balance, "Omregningsdifferanse", {}, brtEK);
        Diff->SetGUID(kDiffGuid);
        Creditors = Add<TBalansSaldoRad>(equity, Balance, "Leverandørgjeld", "2400-2499", brtKS);
        Add<TBalansSummaRad>(equity, Balance, "Sum egenkapital og gjeld");
        Open(Balance);
    }
    TRMRow* Bank = nullptr;
    TRMRow* Capital = nullptr;
    TRMRow* Diff = nullptr;
    TRMRow* Creditors = nullptr;
};

// The income statement of the worked example: sales and cost of goods under their headings, a
// top-level total and the year-result row.
struct IncomeExample : Statements
{
    IncomeExample()
    {
        Income.SetChangeSign(true);
        AddCompany(kStatementParentId, {});
        AddCompany(kStatementSubId, {{3010, -2000}, {5010, 1500}}, QStringLiteral("SEK"));
        TRMRow* revenue = Add<TResultatRubrikRad>(Income.Root(), Income, "Driftsinntekter");
        Sales = Add<TResultatSaldoRad>(revenue, Income, "Salgsinntekt", "3000-3999");
        TRMRow* costs = Add<TResultatRubrikRad>(Income.Root(), Income, "Driftskostnader");
        Goods = Add<TResultatSaldoRad>(costs, Income, "Varekostnad", "4000-5999");
        Total = Add<TResultatSummaRad>(Income.Root(), Income, "Resultat", {}, kIncomeTotal);
        YearResult = Add<TResultatSaldoRad>(Income.Root(), Income, "Årets resultat", "8900-8999", kIncomeYearResultRow);
        YearResult->SetGUID(kYearGuid);
        Income.SetAretsResultatRowGUID(kYearGuid);
        Open(Income);
    }
    TRMRow* Sales = nullptr;
    TRMRow* Goods = nullptr;
    TRMRow* Total = nullptr;
    TRMRow* YearResult = nullptr;
};

int Index(TVnRMRow* row)
{
    return row->TableRowIndex();
}
int Index(TRMRow* row)
{
    return Index(static_cast<TVnRMRow*>(row));
}

} // namespace

class TstStatementLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // Both companies on the current chart; the subsidiary's SEK at closing rate 95 and the
    // currency difference of 5 on its own row.
    void balanceWorkedExample()
    {
        BalanceExample s;
        TGridManager& gm = s.Grid(s.Balance);
        const int bank = Index(s.Bank);
        QCOMPARE(gm.GetValue(0, 0, bank), 800.0);
        QCOMPARE(gm.GetValue(0, 1, bank), 1425.0);
        QCOMPARE(gm.GetValue(1, 0, bank), 2225.0);
        QCOMPARE(gm.GetValue(1, 0, Index(s.Capital)), -1070.0); // -500 and -570 at the closing rate
        QCOMPARE(gm.GetValue(0, 1, Index(s.Diff)), 5.0);
        QCOMPARE(gm.GetValue(1, 0, Index(s.Creditors)), -680.0);
        // The side totals are the level-1 sum rows, 2 and 7; the equity side is not negated in
        // the worksheet, only in the layout's difference.
        QCOMPARE(s.Balance.SideTotalRows(), (std::vector<int>{2, 7}));
        QCOMPARE(gm.GetGroupTotal(2), 2225.0);
        QCOMPARE(gm.GetGroupTotal(7), -1745.0);
        QCOMPARE(s.Balance.Difference(), 480.0);
        QCOMPARE(gm.GetColumnCheck(0, 0), 0.0);
        QCOMPARE(gm.GetColumnCheck(0, 1), 480.0);
        QCOMPARE(gm.GetColumnCheck(1, 0), 480.0);
        QCOMPARE(gm.GetColumnCheck(3, 1), 480.0);
        // An elimination typed as -100 on the bank and +100 on the creditors moves no control row.
        InnerColumn(gm, 1, kElimId)->GetCell(bank)->SetValue(-100);
        InnerColumn(gm, 1, kElimId)->GetCell(Index(s.Creditors))->SetValue(100);
        QCOMPARE(gm.GetGroupTotal(bank), 2125.0);
        QCOMPARE(gm.GetGroupTotal(2), 2125.0);
        QCOMPARE(gm.GetGroupTotal(7), -1645.0);
        QCOMPARE(gm.GetColumnCheck(3, 1), 480.0);
    }

    // A typed elimination recalculates the layout with the account sums the last recalculation
    // took; a company amount changed between two typed cells must still reach the row, the side
    // total and the difference.
    void typedEliminationAfterChangedAmounts_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<double>("bank");
        QTest::newRow("account added") << 0 << 2275.0;
        QTest::newRow("accounts replaced") << 1 << 2075.0;
        QTest::newRow("company row changed") << 2 << 2250.0;
    }
    void typedEliminationAfterChangedAmounts()
    {
        QFETCH(int, change);
        QFETCH(double, bank);
        BalanceExample s;
        TGridManager& gm = s.Grid(s.Balance);
        TVnColumn* elim = InnerColumn(gm, 1, kElimId);
        const int row = Index(s.Bank);
        elim->GetCell(row)->SetValue(-100);
        QCOMPARE(s.Bank->GetUB(), 2225.0);
        QCOMPARE(gm.GetGroupTotal(2), 2125.0);
        QCOMPARE(s.Balance.Difference(), 480.0);

        TJuridicalPerson* parent = s.Root.ParentCompany();
        if (change == 0) {
            parent->AddAccount(s.Maker.MakeAccount({1940, 50}));
        } else if (change == 1) {
            auto accounts = TSortedAccountList::CreateCopy(parent->Accounts());
            accounts->Edit(accounts->IndexOfNumber(1930))->Balance = 650;
            parent->SetAccounts(*accounts);
        } else {
            // The parent's company row of the bank account, made a real row and changed.
            auto* account = static_cast<TVnAccountRow*>(s.Bank->GetChild(0));
            account->CompanyRow(0)->SetUB(825);
        }
        elim->GetCell(row)->SetValue(-200);
        QCOMPARE(s.Bank->GetUB(), bank);
        QCOMPARE(gm.GetGroupTotal(row), bank - 200);
        QCOMPARE(gm.GetGroupTotal(2), bank - 200);
        // The difference compares the sides' company amounts; eliminations stay out of it.
        QCOMPARE(s.Balance.Difference(), bank - 1745);
    }

    // A stored layout reads back with its own row classes, its stored properties and its worksheet.
    void balanceStoredAndRead()
    {
        // The worksheet's format follows the version the layout was written with.
        struct VersionGuard
        {
            std::function<QString()> Previous = TRowManager::ProgramVersion;
            ~VersionGuard() { TRowManager::ProgramVersion = Previous; }
        } guard;
        TRowManager::ProgramVersion = [] { return QStringLiteral("2021.1"); };
        BalanceExample s;
        s.Balance.SetCurrencyDiffRow(s.Diff);
        s.Balance.SetMsg429DontAskAgain(true);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        s.Balance.SaveToStream(buffer);
        buffer.seek(0);
        TBalansAvsInd copy(&s.Root);
        s.Root.Balance = &copy;
        copy.LoadFromStream(buffer);
        QCOMPARE(copy.CurrencyDiffRowGuid(), kDiffGuid);
        QCOMPARE(copy.CurrencyDiffText(), QStringLiteral("Omregningsdifferanse"));
        QVERIFY(copy.Msg429DontAskAgain());
        TRMRow* bank = copy.FindRowByGuid(s.Bank->GUID());
        QVERIFY(dynamic_cast<TBalansSaldoRad*>(bank));
        QVERIFY(dynamic_cast<TBalansKontoRad*>(bank->GetChild(0)));
        QVERIFY(dynamic_cast<TBalansBolagRad*>(bank->GetChild(0)->GetChild(0)));
        QVERIFY(dynamic_cast<TBalansSummaRad*>(copy.RootChild(1)->GetChild(3)));
        QCOMPARE(copy.Difference(), 480.0);
        QCOMPARE(s.Grid(copy).GetGroupTotal(7), -1745.0);
        s.Root.Balance = &s.Balance;
    }

    // Each sum row sums the rows since the previous sum row at its level; the side totals are the
    // worksheet's total rows.
    void balanceSumSources()
    {
        BalanceExample s;
        TGridManager& gm = s.Grid(s.Balance);
        QVERIFY(gm.GetCell(0, 0, 7)->IsSum());
        QVERIFY(!gm.GetCell(0, 0, 4)->IsSum());
        QCOMPARE(gm.CompanySumColumn().TotalRows(), (std::vector<int>{2, 7}));
        // The headings are calculated cells in the group part.
        QVERIFY(gm.GetCell(2, 2, 0)->Locked());
        QVERIFY(!gm.GetCell(2, 2, 1)->Locked());
        QCOMPARE(gm.GetValue(0, 1, 7), -945.0); // -570 + 5 - 380
    }

    // Rounding to whole kronor with the rounding account on the second asset row.
    void balanceRounding_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("adjustment");
        QTest::addColumn<double>("shown");
        QTest::newRow("10.4 and 10.4") << 10.4 << 10.4 << 1.0 << 11.0;
        QTest::newRow("half rounds down: 0.9999") << 10.3 << 10.5 << 0.9999 << 11.0;
    }
    void balanceRounding()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, adjustment);
        QFETCH(double, shown);
        Statements s;
        s.AddCompany(kStatementParentId, {{1900, first}, {1999, second}, {2440, -20.8}});
        TRMRow* assets = Add<TBalansRubrikRad>(s.Balance.Root(), s.Balance, "Eiendeler");
        Add<TBalansSaldoRad>(assets, s.Balance, "Kasse", "1900-1909", brtOT);
        TRMRow* rounding = Add<TBalansSaldoRad>(assets, s.Balance, "Bank", "1910-1999", brtOT);
        Add<TBalansSummaRad>(assets, s.Balance, "Sum eiendeler");
        TRMRow* equity = Add<TBalansRubrikRad>(s.Balance.Root(), s.Balance, "Gjeld");
        Add<TBalansSaldoRad>(equity, s.Balance, "Leverandørgjeld", "2400-2499", brtKS);
        Add<TBalansSummaRad>(equity, s.Balance, "Sum gjeld");
        s.Balance.SetWithDecimals(false);
        s.Balance.SetRoundKontoNo(1999);
        Statements::Open(s.Balance);
        TGridManager& gm = s.Grid(s.Balance);
        QVERIFY(s.Balance.RoundingActive());
        QVERIFY(qAbs(gm.GetCell(3, 1, Index(rounding))->Adjustment() - adjustment) < 1e-9);
        QCOMPARE(s.Balance.RoundedToDecimals(gm.GetScaledGroupTotal(Index(rounding))), shown);
        QCOMPARE(s.Balance.SideRounded(0), 21.0);
        QCOMPARE(s.Balance.SideRounded(1), 21.0);
    }

    void roundingThreshold()
    {
        QVERIFY(TBalansAvsInd::SpreadsRounding(0.0001));
        QVERIFY(!TResultatAvsInd::SpreadsRounding(0.0001));
        QVERIFY(!TBalansAvsInd::SpreadsRounding(0.00009));
        QVERIFY(TResultatAvsInd::SpreadsRounding(0.00011));
    }

    // The subsidiary's 3010 -2000 and 5010 1500 at average rate 96, signs reversed.
    void incomeWorkedExample()
    {
        IncomeExample s;
        TGridManager& gm = s.Grid(s.Income);
        QCOMPARE(gm.GetValue(0, 1, Index(s.Sales)), 1920.0);
        QCOMPARE(gm.GetValue(0, 1, Index(s.Goods)), -1440.0);
        QCOMPARE(gm.GetGroupTotal(Index(s.Total)), 480.0);
        QCOMPARE(s.Income.YearResultAmount(), 0.0);
        QCOMPARE(s.Income.YearResultCaption(), QStringLiteral("Årets resultat"));
        QCOMPARE(s.Income.Difference(), 480.0);
        QCOMPARE(gm.GetColumnCheck(0, 1), 480.0);
        QCOMPARE(gm.GetColumnCheck(1, 0), 480.0);
        QCOMPARE(gm.GetColumnCheck(3, 1), 480.0);
        // The year-result row of the group part shows each column's total over the total rows.
        InnerColumn(gm, 1, kElimId)->GetCell(Index(s.Sales))->SetValue(30);
        int elimPosition = 0;
        while (gm.GetColumn(2, elimPosition) && gm.GetColumn(2, elimPosition)->Id() != kElimId)
            ++elimPosition;
        QCOMPARE(gm.GetValue(2, elimPosition, Index(s.YearResult)), 30.0);
        // Without a year-result row in the balance sheet there is no cross check.
        QCOMPARE(gm.GetCrossCheck(1, 0), 0.0);
    }

    // A result booked on the year-result row: the layout's difference and control row 0 each come
    // out 0 for one sign of the booking only, so they disagree whichever sign a company books.
    void yearResultBooked_data()
    {
        QTest::addColumn<double>("booked"); // stored, before translation (average rate 96)
        QTest::addColumn<double>("difference");
        QTest::addColumn<double>("control");
        QTest::newRow("closing entry: result account against the statement") << 500.0 << 0.0 << 960.0;
        QTest::newRow("result with the statement's sign") << -500.0 << 960.0 << 0.0;
    }
    void yearResultBooked()
    {
        QFETCH(double, booked);
        IncomeExample s;
        s.Maker.Replace(s.Root.Owned.front(), {{3010, -2000}, {5010, 1500}, {8999, booked}});
        for (int i = 0; i < s.Root.Owned.front()->Accounts().Count(); ++i)
            s.Root.Owned.front()->Accounts().Edit(i)->RateKind = kRateAverage;
        s.Income.PlaceAllAgain();
        TGridManager& gm = s.Grid(s.Income);
        QCOMPARE(gm.GetValue(0, 1, Index(s.YearResult)), -booked * 0.96);
        QTEST(s.Income.Difference(), "difference");
        QTEST(gm.GetColumnCheck(0, 1), "control");
    }

    void incomeSubtotals()
    {
        Statements s;
        s.AddCompany(kStatementParentId, {{3010, 100}, {3510, 20}, {4010, 3}, {4510, 7000}});
        TRMRow* heading = Add<TResultatRubrikRad>(s.Income.Root(), s.Income, "Inntekter");
        Add<TResultatSaldoRad>(heading, s.Income, "A", "3000-3499");
        Add<TResultatSaldoRad>(heading, s.Income, "B", "3500-3999");
        TRMRow* first = Add<TResultatSummaRad>(heading, s.Income, "Delsum 1");
        Add<TResultatSaldoRad>(heading, s.Income, "C", "4000-4499");
        Add<TResultatSaldoRad>(heading, s.Income, "Utenfor", "4500-4999", kIncomeOutsideRow);
        TRMRow* second = Add<TResultatSummaRad>(heading, s.Income, "Delsum 2");
        TRMRow* total = Add<TResultatSummaRad>(s.Income.Root(), s.Income, "Totalt", {}, kIncomeTotal);
        Statements::Open(s.Income);
        TGridManager& gm = s.Grid(s.Income);
        QCOMPARE(gm.GetGroupTotal(Index(first)), 120.0);
        QCOMPARE(gm.GetGroupTotal(Index(second)), 3.0);
        QCOMPARE(gm.GetGroupTotal(Index(total)), 123.0);
        // A row outside the result is in no running sum: the sum rows' company sums equal the
        // sums of their company cells.
        QCOMPARE(gm.GetValue(1, 0, Index(second)), gm.GetValue(0, 0, Index(second)));
        QCOMPARE(gm.GetValue(1, 0, Index(total)), 123.0);
        QCOMPARE(gm.CompanySumColumn().TotalRows(), (std::vector<int>{Index(total)}));
    }

    // Worksheets stored before "2014.2" held the income statement's group part with the other sign.
    void olderIncomeTablesAreNegated_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("expected");
        QTest::newRow("2014.1") << "2014.1" << -40.0;
        QTest::newRow("2014.2") << "2014.2" << 40.0;
    }
    void olderIncomeTablesAreNegated()
    {
        QFETCH(QString, version);
        Statements s;
        Add<TResultatSaldoRad>(s.Income.Root(), s.Income, "Salg", "3000-3999");
        Statements::Open(s.Income, version, {40});
        QTEST(InnerColumn(s.Grid(s.Income), 1, kElimId)->GetCell(0)->GetValue(), "expected");
    }

    void newPeriodCaption()
    {
        IncomeExample s;
        TbcNewPeriodRec record;
        record.OldYearStart = QStringLiteral("01012020");
        record.OldYearEnd = QStringLiteral("31122020");
        record.NewYearStart = QStringLiteral("01012021");
        record.NewYearEnd = QStringLiteral("31122021");
        TGridManager& gm = s.Grid(s.Income);
        // The example books nothing on the year-result row and the group part holds nothing: the
        // year shows no amount there (a total of the column's rows, 1 920 - 1 440 = 480, was
        // what last year's column showed in its place).
        QCOMPARE(gm.GetValue(3, 1, Index(s.YearResult)), 0.0);
        s.Grid(s.Income).NewPeriod(record);
        QCOMPARE(gm.GetColumn(3, 2)->Caption(), QStringLiteral("0120-1220"));
        QCOMPARE(gm.GetValue(3, 2, Index(s.Sales)), 1920.0);
        // The year-result row keeps what the year showed on it, and shows it.
        QVERIFY(gm.GetColumn(3, 2)->HoldsYearResult());
        QCOMPARE(gm.GetValue(3, 2, Index(s.YearResult)), 0.0);
    }

    void writeNonZeroRows()
    {
        IncomeExample s;
        QStringList lines;
        s.Grid(s.Income).WriteNonZeroRows(lines);
        QCOMPARE(lines, (QStringList{"RR Salgsinntekt\t1920", "RR Varekostnad\t-1440"}));
    }

    void exportRecords()
    {
        IncomeExample s;
        QStringList seen;
        int counter = 0;
        s.Income.ForEachRow([&](TRMRow* row) {
            auto* vnRow = dynamic_cast<TVnRMRow*>(row);
            if (!vnRow || vnRow->IsPlacementRow())
                return;
            TVnExportRecord info;
            vnRow->FillExportRecord(info, counter, false);
            seen << QStringLiteral("%1 %2 %3 %4").arg(info.RowKind, info.TypeCode).arg(info.TableRow).arg(info.GroupTotal);
        });
        QCOMPARE(seen, (QStringList{"Header  0 0", "Row  1 1920", "Header  2 0", "Row  3 -1440", "Sum TS 4 480",
                                    "Row YR 5 0"}));
    }
};

VN_TEST_CLASS(TstStatementLayouts);
#include "tst_StatementLayouts.moc"
