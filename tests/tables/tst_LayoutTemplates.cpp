#include "common/TestSupport.h"
#include "TablesTestSupport.h"
#include "group/CompanyListTestSupport.h"

#include "System/Base/ZolGlobal.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/ChartOfAccounts.h"
#include "group/DefaultIntervals.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tabletest;

namespace layouttemplatetest {

QString TemplatePath(const QString& name)
{
    return QDir(vntest::BuildProgramDir()).filePath(name);
}

// The caption of the row that carries the account, or "" when no row does.
QString RowOfAccount(const TVnRowManager& layout, qint32 accountNo)
{
    QString caption;
    layout.ForEachRow([&](TRMRow* row) {
        const auto* account = dynamic_cast<const TVnAccountRow*>(row);
        if (account && account->AccountNo() == accountNo && row->GetParentRow())
            caption = row->GetParentRow()->GUID();
    });
    return caption;
}

// The caption of the layout row that carries the account, or "" when no row does.
QString CaptionOfAccountRow(const TVnRowManager& layout, qint32 accountNo)
{
    QString caption;
    layout.ForEachRow([&](TRMRow* row) {
        const auto* account = dynamic_cast<const TVnAccountRow*>(row);
        if (account && account->AccountNo() == accountNo && row->GetParentRow())
            caption = row->GetParentRow()->Caption();
    });
    return caption;
}

int CountRowsOfType(const TVnRowManager& layout, quint16 rowType)
{
    int count = 0;
    layout.ForEachRow([&](TRMRow* row) { count += row->RowType() == rowType ? 1 : 0; });
    return count;
}

// "kind:inner ids" of each group column of a worksheet.
QStringList GroupColumns(const TVnRowManager& layout)
{
    QStringList columns;
    auto* grid = dynamic_cast<TGridManager*>(layout.GridManager());
    if (!grid)
        return {QStringLiteral("no worksheet")};
    for (int i = 0; i < grid->GroupGrid().GroupColumnCount(); ++i) {
        const TVnGroupColumn* group = grid->GroupGrid().GetGroupColumn(i);
        QStringList inner;
        for (int c = 0; c < group->ColumnCount(); ++c)
            inner << group->GetColumn(c)->Id();
        columns << QStringLiteral("%1:%2").arg(group->Kind()).arg(inner.join(u','));
    }
    columns.sort();
    return columns;
}

} // namespace layouttemplatetest

using namespace layouttemplatetest;

class TstLayoutTemplates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        RegisterTables();
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    }

    void templatesReadBackWithTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("k3");
        QTest::addColumn<bool>("functionDivided");
        QTest::newRow("VNMALL.001") << QStringLiteral("VNMALL.001") << false << false;
        QTest::newRow("VNMALL.002") << QStringLiteral("VNMALL.002") << false << true;
        QTest::newRow("VNMALL.003") << QStringLiteral("VNMALL.003") << true << false;
        QTest::newRow("VNMALL.004") << QStringLiteral("VNMALL.004") << true << true;
    }
    void templatesReadBackWithTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(bool, k3);
        QFETCH(bool, functionDivided);
        QCOMPARE(LayoutTemplateName(k3, functionDivided), name);
        MessageTexts texts;
        TVnRoot root;
        ReadLayoutFile(TemplatePath(name), root, true, true, true);
        TResultatAvsInd* income = root.ResultLayout();
        TBalansAvsInd* balance = root.GetBalanceLayout();
        QVERIFY(income && balance);
        QCOMPARE(income->GetFunktionsIndelad(), functionDivided);
        QCOMPARE(balance->GetFunktionsIndelad(), functionDivided);
        // Function-divided statements distribute their costs onto functions.
        QCOMPARE(CountRowsOfType(*income, 7) > 0, functionDivided);

        // The fixed rows: the year-result rows of both statements and the currency-difference row.
        QVERIFY(!income->AretsResultatRowGUID().isEmpty());
        TRMRow* incomeResult = income->FindRowByGuid(income->AretsResultatRowGUID());
        QVERIFY(incomeResult && incomeResult->RowTypeIndex() == kIncomeYearResultRow);
        QCOMPARE(balance->AretsResultatRowGUID(), kBalanceYearResultRowGuid);
        QVERIFY(balance->FindRowByGuid(kBalanceYearResultRowGuid));
        QCOMPARE(balance->CurrencyDiffRowGuid(), kBalanceCurrencyDiffRowGuid);
        QVERIFY(balance->FindRowByGuid(kBalanceCurrencyDiffRowGuid));
        QCOMPARE(balance->FindRowByGuid(kBalanceK3FixedRowGuid) != nullptr, k3);
        QCOMPARE(balance->FindRowByGuid(kBalanceK3AccountRowGuid) != nullptr, k3);

        // Two sides, each closed by its sum row at level 1.
        QCOMPARE(balance->RootChildCount(), 2);
        for (int side = 0; side < 2; ++side) {
            TRMRow* heading = balance->Root()->GetChild(side);
            QCOMPARE(heading->RowType(), quint16(1));
            TRMRow* last = heading->GetChild(heading->ChildCount() - 1);
            QVERIFY(last && last->RowType() == 3 && last->Level() == 1);
        }

        // Every row of the default table carries its default intervals.
        int withDefaults = 0;
        for (TVnRowManager* layout : {static_cast<TVnRowManager*>(income), static_cast<TVnRowManager*>(balance)}) {
            const bool isIncome = layout == income;
            layout->ForEachRow([&](TRMRow* row) {
                for (const bool set0 : {true, false}) {
                    QStringList expected = isIncome ? DefaultIncomeIntervals(row->GUID(), set0)
                                                    : DefaultBalanceIntervals(row->GUID(), set0);
                    expected.removeAll(QString());
                    if (row->IntervalSetCount() < 2 || row->RowType() == 4)
                        continue;
                    QVERIFY2(row->GetIntervalSet(set0 ? 0 : 1) == expected, qPrintable(row->Caption()));
                    withDefaults += expected.isEmpty() ? 0 : 1;
                }
            });
            const QStringList kinds{"0:", "1:", "2:", "3:", "4:", "5:", "6:", "7:", "8:101,102,103"};
            QCOMPARE(GroupColumns(*layout), kinds);
        }
        QVERIFY(withDefaults > 80);
    }

    void parentLandsOnTheRowsItsIntervalsName()
    {
        MessageTexts texts;
        TVnRoot root;
        ReadLayoutFile(TemplatePath(QStringLiteral("VNMALL.001")), root, true, true, true);
        // After closing the year: the result (800) is in equity and in the closing account 8800.
        root.GetCompanyList()->AddGroupCompany(grouptest::MakeCompany(
            &root, QStringLiteral("911111111"), QStringLiteral("Mor AS"),
            {{1930, 1150}, {2000, -200}, {2050, -800}, {2800, -100}, {2950, -50}, {3010, -800}, {8800, 800}},
            QStringLiteral("01012021-31122021")));
        TBalansAvsInd* balance = root.GetBalanceLayout();
        TResultatAvsInd* income = root.ResultLayout();
        balance->PlaceAllAgain();
        income->PlaceAllAgain();

        QCOMPARE(RowOfAccount(*balance, 1930), QStringLiteral("{8A33B1A1-8A28-4D52-A30B-B5D8DDA2CFC4}"));
        QCOMPARE(RowOfAccount(*balance, 2000), QStringLiteral("{CA26F4BB-E753-4926-988D-CE8F6CE4FA19}"));
        QCOMPARE(RowOfAccount(*balance, 2050), QStringLiteral("{8BFB83DE-891C-4DF3-A4CA-65089AEA5B4F}"));
        // The dividend owed on a row of its own, the rest of the short-term debt beside it.
        QCOMPARE(CaptionOfAccountRow(*balance, 2800), QStringLiteral("Utbytte"));
        QCOMPARE(RowOfAccount(*balance, 2800), QStringLiteral("{D1B7A2C4-5E3F-4A8B-9C6D-7E2F1A0B3C55}"));
        QCOMPARE(CaptionOfAccountRow(*balance, 2950), QStringLiteral("Annen kortsiktig gjeld"));
        QCOMPARE(RowOfAccount(*income, 3010), QStringLiteral("SUM{C76F6EFB-E59F-4CD2-B0BC-C1DF20928065}"));
        QCOMPARE(RowOfAccount(*income, 8800), QStringLiteral("{85BBE641-E9FB-4BEC-8746-21964E0C432E}"));
        QVERIFY(income->NotConnected().Count() == 0 && balance->NotConnected().Count() == 0);
        QCOMPARE(balance->SideUb(0), 1150.0);
        QCOMPARE(balance->SideUb(1), 1150.0);
    }

    // A template read over layouts in use, as the company data's save and the command that makes
    // the layouts anew do it: the cash-flow worksheet is rebuilt from the new rows alone, one table
    // row for each, never from the rows the read freed.
    void templateReadOverLayoutsInUse_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("the same template again") << QStringLiteral("VNMALL.001") << QStringLiteral("VNMALL.001");
        QTest::newRow("the K3 template over the other") << QStringLiteral("VNMALL.001") << QStringLiteral("VNMALL.003");
        QTest::newRow("the other template over the K3 one") << QStringLiteral("VNMALL.003") << QStringLiteral("VNMALL.001");
    }
    void templateReadOverLayoutsInUse()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        MessageTexts texts;
        TVnRoot root;
        ReadLayoutFile(TemplatePath(first), root, true, true, true);
        root.GetCompanyList()->AddGroupCompany(grouptest::MakeCompany(
            &root, QStringLiteral("911111111"), QStringLiteral("Mor AS"),
            {{1930, 1000}, {2050, -1800}, {3010, -1800}, {4010, 1000}, {8800, 800}},
            QStringLiteral("01012021-31122021")));
        auto* cashFlow = dynamic_cast<TVnCashflowRowManager*>(root.CashFlowLayout());
        QVERIFY(cashFlow && cashFlow->Table());
        // The worksheet reads its rows down to the last one, as a view painting it does.
        cashFlow->Table()->Rebuild();
        QVERIFY(cashFlow->RowAtTableRow(cashFlow->TableRowCount() - 1));

        ReadLayoutFile(TemplatePath(second), root, true, true, true);
        QVERIFY(root.CashFlowLayout() == cashFlow);
        QVERIFY(cashFlow->TableRowCount() > 0);
        QCOMPARE(cashFlow->Table()->RowCount(), cashFlow->TableRowCount());
        for (int row = 0; row < cashFlow->TableRowCount(); ++row) {
            const TVnCashflowRow* layoutRow = cashFlow->RowAtTableRow(row);
            QVERIFY(layoutRow && layoutRow->IsInTree());
            QCOMPARE(cashFlow->Table()->BaseValueAt(0, row), cashFlow->TableAmountAt(row));
        }
    }

    // Each row the default intervals fill is captioned after what its accounts are, in the
    // Norwegian chart and in BAS, which share the interval set of the current charts. The
    // captions are written out here, not read from the template.
    void captionsNameWhatTheRowsHold_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("caption");
        const struct { bool income; int account; const char* caption; } rows[] = {
            {false, 1000, "Forskning og utvikling"},
            {false, 1020, "Konsesjoner, patenter, lisenser, varemerker o.l."},
            {false, 1070, "Utsatt skattefordel"},
            {false, 1080, "Goodwill"},
            {false, 1100, "Tomter, bygninger og annen fast eiendom"},
            {false, 1200, "Maskiner og anlegg"},
            {false, 1250, "Driftsløsøre, inventar, verktøy, kontormaskiner o.l."},
            {false, 1300, "Investeringer i datterselskap"},
            {false, 1320, "Lån til foretak i samme konsern"},
            {false, 1330, "Investeringer i tilknyttet selskap"},
            {false, 1350, "Investeringer i aksjer og andeler"},
            {false, 1400, "Varer"},
            {false, 1500, "Kundefordringer"},
            {false, 1570, "Andre fordringer"},
            {false, 1810, "Markedsbaserte aksjer"},
            {false, 1920, "Bankinnskudd, kontanter o.l."},
            // Equity: equityAccountsOnTheRowsTheirChartMeans.
            {false, 2100, "Pensjonsforpliktelser"},
            {false, 2120, "Utsatt skatt"},
            {false, 2220, "Gjeld til kredittinstitusjoner"},
            {false, 2400, "Leverandørgjeld"},
            {false, 2500, "Betalbar skatt"},
            {false, 2700, "Skyldige offentlige avgifter"},
            {false, 2800, "Utbytte"},
            {false, 2900, "Annen kortsiktig gjeld"},
            {true, 3000, "Salgsinntekt"},
            {true, 3600, "Annen driftsinntekt"},
            {true, 4000, "Varekostnad"},
            {true, 5000, "Lønnskostnad"},
            {true, 6000, "Avskrivning på varige driftsmidler og immaterielle eiendeler"},
            {true, 6050, "Nedskrivning av varige driftsmidler og immaterielle eiendeler"},
            {true, 6300, "Annen driftskostnad"},
            {true, 8000, "Inntekt på investering i datterselskap"},
            {true, 8030, "Renteinntekt fra foretak i samme konsern"},
            {true, 8130, "Rentekostnad til foretak i samme konsern"},
            {true, 8300, "Skattekostnad på ordinært resultat"},
        };
        for (const auto& row : rows)
            QTest::addRow("%d", row.account) << row.income << row.account << QString::fromUtf8(row.caption);
    }
    void captionsNameWhatTheRowsHold()
    {
        QFETCH(bool, income);
        QFETCH(int, account);
        MessageTexts texts;
        TVnRoot root;
        ReadLayoutFile(TemplatePath(QStringLiteral("VNMALL.001")), root, true, true, true);
        // Assets and costs in debit, the rest in credit.
        const double amount = (account < 2000 || (account >= 4000 && account < 8000)) ? 100 : -100;
        root.GetCompanyList()->AddGroupCompany(grouptest::MakeCompany(
            &root, QStringLiteral("911111111"), QStringLiteral("Mor AS"), {{account, amount}},
            QStringLiteral("01012021-31122021")));
        TVnRowManager* layout = income ? static_cast<TVnRowManager*>(root.ResultLayout())
                                       : static_cast<TVnRowManager*>(root.GetBalanceLayout());
        layout->PlaceAllAgain();
        QTEST(CaptionOfAccountRow(*layout, account), "caption");
    }

    // Every equity account of the two charts on the row of the start template (the one a new
    // group gets) that names what the chart calls it, and so in the part of the purchase's
    // elimination the row is connected to: 211 paid-in equity, 212 earned, 213 the year's result,
    // -1 none. Worked from the charts: NS 4102 (2000 Aksjekapital, 2010 Egne aksjer, 2020 Overkurs,
    // 2030 Annen innskutt egenkapital, 2041, 2042 and 2045 Fond for vurderingsforskjeller, 2050
    // Annen egenkapital, 2055 Fond for urealiserte gevinster, 2080 Udekket tap) and BAS's equity of a
    // limited company or an economic association (2081-2099).
    void equityAccountsOnTheRowsTheirChartMeans_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<int>("account");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("acquisitionRow");
        const struct
        {
            TChartOfAccounts chart;
            int account;
            const char* caption;
            int acquisitionRow;
        } rows[] = {
            {kChartNorwegian, 2000, "Aksjekapital", 211},
            {kChartNorwegian, 2010, "Egne aksjer", 211},
            {kChartNorwegian, 2020, "Overkurs", 211},
            {kChartNorwegian, 2030, "Annen innskutt egenkapital", 211},
            {kChartNorwegian, 2041, "Fond for vurderingsforskjeller", 212},
            {kChartNorwegian, 2045, "Fond for vurderingsforskjeller", 212},
            {kChartNorwegian, 2050, "Annen egenkapital", 212},
            {kChartNorwegian, 2055, "Fond for urealiserte gevinster", 212},
            {kChartNorwegian, 2080, "Udekket tap", 212},
            {kChartNorwegian, 2085, "Udekket tap", 212},
            // Aktiekapital; Ej registrerat aktiekapital (paid in, not yet the registered capital);
            // Medlemsinsatser (an economic association's capital); Förlagsinsatser.
            {kChartBas, 2081, "Aksjekapital", 211},
            {kChartBas, 2082, "Annen innskutt egenkapital", 211},
            {kChartBas, 2083, "Aksjekapital", 211},
            {kChartBas, 2084, "Annen innskutt egenkapital", 211},
            // Uppskrivningsfond, Reservfond, Insatsemission, Fond för yttre underhåll, Fond för
            // utvecklingsutgifter: the restricted funds.
            {kChartBas, 2085, "Andre bundne fond", 212},
            {kChartBas, 2086, "Andre bundne fond", 212},
            {kChartBas, 2087, "Andre bundne fond", 212},
            {kChartBas, 2088, "Andre bundne fond", 212},
            {kChartBas, 2089, "Andre bundne fond", 212},
            // Fria reserver, Balanserad vinst eller förlust.
            {kChartBas, 2090, "Annen egenkapital", 212},
            {kChartBas, 2091, "Annen egenkapital", 212},
            // Erhållna aktieägartillskott: paid in by the owners.
            {kChartBas, 2093, "Annen innskutt egenkapital", 211},
            {kChartBas, 2094, "Egne aksjer", 211},
            // Fusionsresultat: earned; Fond för verkligt värde: the fund for unrealised gains.
            {kChartBas, 2095, "Annen egenkapital", 212},
            {kChartBas, 2096, "Fond for urealiserte gevinster", 212},
            {kChartBas, 2097, "Overkurs", 211},
            {kChartBas, 2098, "Annen egenkapital", 212},
            {kChartBas, 2099, "Årets resultat", 213},
        };
        for (const auto& row : rows) {
            // Own shares and an uncovered loss are debits; the rest credits.
            const bool debit = row.account == 2010 || row.account == 2094
                               || (row.chart == kChartNorwegian && row.account >= 2080);
            QTest::addRow("%s %d", row.chart == kChartBas ? "BAS" : "NS 4102", row.account)
                << int(row.chart) << row.account << (debit ? 100.0 : -100.0) << QString::fromUtf8(row.caption)
                << row.acquisitionRow;
        }
    }
    void equityAccountsOnTheRowsTheirChartMeans()
    {
        QFETCH(int, chart);
        QFETCH(int, account);
        QFETCH(double, balance);
        MessageTexts texts;
        TVnRoot root;
        ReadLayoutFile(TemplatePath(QStringLiteral("VNMALL.003")), root, true, true, true);
        std::unique_ptr<TJuridicalPerson> company = grouptest::MakeCompany(
            &root, QStringLiteral("911111111"), QStringLiteral("Mor AS"), {{account, balance}},
            QStringLiteral("01012021-31122021"));
        company->ChartOfAccounts = uint8_t(chart);
        root.GetCompanyList()->AddGroupCompany(std::move(company));
        TBalansAvsInd* balanceLayout = root.GetBalanceLayout();
        balanceLayout->PlaceAllAgain();
        QTEST(CaptionOfAccountRow(*balanceLayout, account), "caption");
        const auto* row = dynamic_cast<const TVnRMRow*>(balanceLayout->FindRowByGuid(RowOfAccount(*balanceLayout, account)));
        QVERIFY(row);
        QTEST(int(row->FmRowId()), "acquisitionRow");
    }

    void twoBuildsGiveTheSameBytes()
    {
        QTemporaryDir dir;
        QProcess tool;
        tool.start(QStringLiteral(VN_LAYOUT_TOOL),
                   {QStringLiteral(VN_LAYOUT_SOURCE), dir.path()});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        for (int n = 1; n <= 4; ++n) {
            const QString name = QStringLiteral("VNMALL.00%1").arg(n);
            QFile built(TemplatePath(name));
            QFile again(QDir(dir.path()).filePath(name));
            QVERIFY(built.open(QIODevice::ReadOnly) && again.open(QIODevice::ReadOnly));
            QVERIFY2(built.readAll() == again.readAll(), qPrintable(name));
        }
    }
};

VN_TEST_CLASS(TstLayoutTemplates);

#include "tst_LayoutTemplates.moc"
