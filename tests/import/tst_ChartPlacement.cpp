#include "ImportTestSupport.h"

#include "group/BalansAvsInd.h"
#include "group/ChartOfAccounts.h"
#include "group/CompanyList.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "tables/CfGridManager.h"
#include "tables/TablesLibrary.h"
#include "tables/VnCashFlowRowManager.h"

#include <QTest>
#include <span>

using namespace importtest;

namespace {

const QString kParentId = QStringLiteral("911111111");
const QString kSalesId = QStringLiteral("556000-0001");   // the Swedish subsidiary with the results
const QString kHoldingId = QStringLiteral("556000-0002"); // the Swedish subsidiary with the balances
// The cash-flow row that adds the depreciation back; it reads the income row of that name.
const QString kCfDepreciationRow = QStringLiteral("{C5F10000-0000-4000-8000-000000000008}");
const QString kDepreciationRow = QStringLiteral("{A82E9F3D-F15B-42DD-A9F8-41C43ACF2A19}");

using Amounts = std::vector<std::pair<int, int>>;

// An SIE file of 2025 whose year is closed: the result on 2099 and, against it, on 8999; the bank
// 1930 balances the rest. Every account is named, so the import asks nothing.
QStringList SieCompany(const QString& orgNo, const QString& name, const QString& chartLine, const Amounts& balances,
                       const Amounts& results)
{
    QStringList lines{u"#FLAGGA 0"_qs, u"#PROGRAM \"Bokföring\" 1.0"_qs, u"#FORMAT PC8"_qs, u"#SIETYP 4"_qs,
                      u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"', u"#RAR 0 20250101 20251231"_qs};
    if (!chartLine.isEmpty())
        lines << chartLine;
    int result = 0;
    for (const auto& [account, amount] : results)
        result += amount;
    int bank = -result; // 2099 carries the result: a profit as a credit
    for (const auto& [account, amount] : balances)
        bank -= amount;
    const Amounts closing = [&] {
        Amounts all = balances;
        all.push_back({1930, bank});
        all.push_back({2099, result});
        return all;
    }();
    for (const Amounts* amounts : {&closing, &results})
        for (const auto& [account, amount] : *amounts)
            lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    lines << u"#KONTO 8999 \"Årets resultat\""_qs;
    for (const auto& [account, amount] : closing)
        lines << QStringLiteral("#UB 0 %1 %2.00").arg(account).arg(amount);
    for (const auto& [account, amount] : results)
        lines << QStringLiteral("#RES 0 %1 %2.00").arg(account).arg(amount);
    lines << QStringLiteral("#RES 0 8999 %1.00").arg(-result);
    return lines;
}

// The caption of the layout row on which the company's account stands, "" when none holds it.
QString RowOf(TVnRowManager& layout, int accountNo, const QString& companyId)
{
    QString caption;
    layout.ForEachRow([&](TRMRow* row) {
        const auto* account = dynamic_cast<const TVnAccountRow*>(row);
        if (!account || account->AccountNo() != accountNo || !row->GetParentRow())
            return;
        for (int i = 0; i < row->ChildCount(); ++i) {
            const auto* company = dynamic_cast<const TVnBolagRad*>(row->GetChild(i));
            if (company && company->CompanyId() == companyId)
                caption = row->GetParentRow()->Caption();
        }
    });
    return caption;
}

// One account of a company and the row it belongs on.
struct Expected
{
    const char* Company;
    int Account;
    const char* Caption;
};

// The Norwegian parent: the numbers that mean other things in BAS.
// Its year is closed: the result, 300, is in 2050 and, against it, on 8800.
const Amounts kParentAccounts{{1070, 30},   {1930, 910}, {2000, -300}, {2050, -400}, {2120, -20},
                              {2220, -100}, {2400, -50}, {2800, -40},  {2900, -30},  {3000, -900},
                              {5000, 400},  {6000, 100}, {8050, -10},  {8150, 20},   {8300, 90},
                              {8800, 300}};

// The Swedish subsidiary with the results: one account in each BAS range of the income statement.
const Amounts kSalesResults{{3010, -1000}, {3910, -50}, {4010, 300}, {4910, 10},  {5010, 50}, {6540, 40},
                            {7010, 200},   {7720, 15},  {7832, 60},  {7970, 5},   {8012, -5}, {8112, -4},
                            {8250, -3},    {8310, -7},  {8410, 12},  {8710, -2},  {8750, 1},  {8810, 20},
                            {8910, 30}};

// The Swedish subsidiary with the balances: one account in each BAS range of the balance sheet.
const Amounts kHoldingBalances{{1012, 10},  {1030, 20},   {1070, 30},  {1110, 400}, {1210, 50},  {1220, 60},
                               {1311, 70},  {1350, 80},   {1370, 5},   {1380, 15},  {1410, 90},  {1510, 100},
                               {1710, 25},  {1810, 35},   {2081, -100}, {2086, -20}, {2091, -150}, {2150, -60},
                               {2210, -11}, {2220, -12},  {2240, -13}, {2310, -14}, {2320, -16}, {2350, -200},
                               {2390, -17}, {2410, -18},  {2440, -19}, {2510, -21}, {2610, -22}, {2710, -23},
                               {2890, -24}, {2898, -25},  {2990, -26}};
const Amounts kHoldingResults{{3010, -500}, {7832, 40}};

// The group of the wrong signs: each company has the contra accounts its chart credits (BAS 20XX
// 1229, 1259, 1519; BAS 96 1290, 1819) and a few amounts of the wrong sign. The older BAS
// company's numbers stand on the current BAS rows, as in a group that holds both.
const QString kOlderBasId = QStringLiteral("556000-0003");
const Amounts kCurrentBasSigns{{1220, 500}, {1229, -200}, {1250, 300}, {1259, -100}, {1510, 400},
                               {1519, -50}, {1710, -10000}, {2081, -1000}, {2440, 30}};
const Amounts kOlderBasSigns{{1220, 100}, {1229, -40}, {1280, 70}, {1290, -20}, {1710, -20},
                             {1810, 60},  {1819, -30}, {2081, -500}};

} // namespace

// A group of a Norwegian parent (the Norwegian chart) and two Swedish subsidiaries read from SIE
// files (BAS), placed by the shipped layout template: each account on the row its number means in
// its own chart.
class TstChartPlacement : public QObject
{
    Q_OBJECT

    void BuildGroup(TVnRoot& root, QTemporaryDir& dir)
    {
        ReadLayoutFile(QDir(vntest::BuildProgramDir()).filePath(u"VNMALL.001"_qs), root, true, true, true);
        TCompanyList& list = *root.GetCompanyList();
        std::vector<std::pair<int32_t, double>> parent;
        for (const auto& [account, amount] : kParentAccounts)
            parent.push_back({account, double(amount)});
        list.AddGroupCompany(grouptest::MakeCompany(&root, kParentId, u"Mor AS"_qs, parent, u"01012025-31122025"_qs));
        const QString sales = WriteSieFile(dir.path(), u"salg.se"_qs,
                                           SieCompany(kSalesId, u"Salg AB"_qs, u"#KPTYP EUBAS97"_qs, {}, kSalesResults));
        const QString holding = WriteSieFile(dir.path(), u"holding.se"_qs,
                                             SieCompany(kHoldingId, u"Holding AB"_qs, u"#KPTYP BAS2010"_qs,
                                                        kHoldingBalances, kHoldingResults));
        QVERIFY(list.ImportCompanyFile(sales, false, kSourceCompanyFile, false, false));
        QVERIFY(list.ImportCompanyFile(holding, false, kSourceCompanyFile, false, false));
        root.ResultLayout()->PlaceAllAgain();
        root.GetBalanceLayout()->PlaceAllAgain();
    }

private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        RegisterTables();
    }

    void everyAccountOnItsRow_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("caption");
        const char* const parent = "911111111";
        const char* const sales = "556000-0001";
        const char* const holding = "556000-0002";
        const Expected incomeRows[] = {
            {parent, 3000, "Salgsinntekt"},
            {parent, 5000, "Lønnskostnad"},
            {parent, 6000, "Avskrivning på varige driftsmidler og immaterielle eiendeler"},
            {parent, 8050, "Annen renteinntekt"},
            {parent, 8150, "Annen finanskostnad"},
            {parent, 8300, "Skattekostnad på ordinært resultat"},
            {parent, 8800, "Overføringer og disponeringer"},
            {sales, 3010, "Salgsinntekt"},
            {sales, 3910, "Annen driftsinntekt"},
            {sales, 4010, "Varekostnad"},
            {sales, 4910, "Beholdningsendring varer"},
            {sales, 5010, "Annen driftskostnad"},
            {sales, 6540, "Annen driftskostnad"},
            {sales, 7010, "Lønnskostnad"},
            {sales, 7720, "Nedskrivning av varige driftsmidler og immaterielle eiendeler"},
            {sales, 7832, "Avskrivning på varige driftsmidler og immaterielle eiendeler"},
            {sales, 7970, "Annen driftskostnad"},
            {sales, 8012, "Inntekt på investering i datterselskap"},
            {sales, 8112, "Inntekt på investering i tilknyttet selskap"},
            {sales, 8250, "Annen finansinntekt"},
            {sales, 8310, "Annen renteinntekt"},
            {sales, 8410, "Annen finanskostnad"},
            {sales, 8710, "Ekstraordinære inntekter"},
            {sales, 8750, "Ekstraordinære kostnader"},
            {sales, 8810, "Bokslutsdisposisjoner"},
            {sales, 8910, "Skattekostnad på ordinært resultat"},
            {sales, 8999, "Overføringer og disponeringer"},
        };
        const Expected balanceRows[] = {
            {parent, 1070, "Utsatt skattefordel"},
            {parent, 1930, "Bankinnskudd, kontanter o.l."},
            {parent, 2000, "Aksjekapital"},
            {parent, 2120, "Utsatt skatt"},
            {parent, 2220, "Gjeld til kredittinstitusjoner"},
            {parent, 2400, "Leverandørgjeld"},
            {parent, 2800, "Utbytte"},
            {parent, 2900, "Annen kortsiktig gjeld"},
            {holding, 1012, "Forskning og utvikling"},
            {holding, 1030, "Konsesjoner, patenter, lisenser, varemerker o.l."},
            {holding, 1070, "Goodwill"},
            {holding, 1110, "Tomter, bygninger og annen fast eiendom"},
            {holding, 1210, "Maskiner og anlegg"},
            {holding, 1220, "Driftsløsøre, inventar, verktøy, kontormaskiner o.l."},
            {holding, 1311, "Investeringer i datterselskap"},
            {holding, 1350, "Investeringer i aksjer og andeler"},
            {holding, 1370, "Utsatt skattefordel"},
            {holding, 1380, "Andre langsiktige fordringer"},
            {holding, 1410, "Varer"},
            {holding, 1510, "Kundefordringer"},
            {holding, 1710, "Andre fordringer"},
            {holding, 1810, "Andre finansielle instrumenter"},
            {holding, 1930, "Bankinnskudd, kontanter o.l."},
            {holding, 2081, "Aksjekapital"},
            {holding, 2086, "Andre bundne fond"},
            {holding, 2091, "Annen egenkapital"},
            {holding, 2099, "Årets resultat"},
            {holding, 2150, "Ubeskattede reserver"},
            {holding, 2210, "Pensjonsforpliktelser"},
            {holding, 2220, "Andre avsetninger for forpliktelser"},
            {holding, 2240, "Utsatt skatt"},
            {holding, 2310, "Obligasjonslån"},
            {holding, 2320, "Konvertible lån"},
            {holding, 2350, "Gjeld til kredittinstitusjoner"},
            {holding, 2390, "Øvrig langsiktig gjeld"},
            {holding, 2410, "Kortsiktig gjeld til kredittinstitusjoner"},
            {holding, 2440, "Leverandørgjeld"},
            {holding, 2510, "Betalbar skatt"},
            {holding, 2610, "Skyldige offentlige avgifter"},
            {holding, 2710, "Skyldige offentlige avgifter"},
            {holding, 2890, "Annen kortsiktig gjeld"},
            {holding, 2898, "Utbytte"},
            {holding, 2990, "Annen kortsiktig gjeld"},
            {sales, 1930, "Bankinnskudd, kontanter o.l."},
        };
        for (const bool income : {true, false}) {
            for (const Expected& row : income ? std::span<const Expected>(incomeRows) : std::span<const Expected>(balanceRows))
                QTest::addRow("%s %s %d", income ? "income" : "balance",
                              QByteArray(row.Company) == parent ? "NO" : QByteArray(row.Company) == sales ? "SE1" : "SE2",
                              row.Account)
                    << income << QString::fromLatin1(row.Company) << row.Account << QString::fromUtf8(row.Caption);
        }
    }
    void everyAccountOnItsRow()
    {
        QFETCH(bool, income);
        QFETCH(QString, company);
        QFETCH(int, account);
        QFETCH(QString, caption);
        ImportRecorder recorder;
        QTemporaryDir dir;
        TVnRoot root;
        BuildGroup(root, dir);
        TVnRowManager* layout = income ? static_cast<TVnRowManager*>(root.ResultLayout())
                                       : static_cast<TVnRowManager*>(root.GetBalanceLayout());
        QCOMPARE(RowOf(*layout, account, company), caption);
    }

    // Nothing left without a row, both sides of the balance sheet equal, and the charts as read.
    void groupIsWholeAndBalances()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        TVnRoot root;
        BuildGroup(root, dir);
        TCompanyList& list = *root.GetCompanyList();
        QCOMPARE(int(list.GetParentCompany()->ChartOfAccounts), int(kChartNorwegian));
        QCOMPARE(int(list.GetChildCompany(0)->ChartOfAccounts), int(kChartBas));
        QCOMPARE(int(list.GetChildCompany(1)->ChartOfAccounts), int(kChartBas));
        QCOMPARE(recorder.Questions.Asked, QStringList());
        TBalansAvsInd& balance = *root.GetBalanceLayout();
        TResultatAvsInd& income = *root.ResultLayout();
        QCOMPARE(balance.NotConnected().Count(), 0);
        QCOMPARE(income.NotConnected().Count(), 0);
        // The parent's 30 + 910, the holding's 990 and its bank 261, the sales company's bank 328.
        QCOMPARE(balance.SideUb(0), 2519.0);
        QCOMPARE(balance.SideUb(1), 2519.0);
    }

    // "Kontoer med feil fortegn" holds the amounts whose sign the company's own chart does not give
    // the account, and nothing else: a credit on 1710 is wrong on the current BAS and a contra
    // account on BAS 96; a credit on 1229 the other way round. Read again on the current BAS, the
    // older company's entries follow its new chart (1819 is no contra account there).
    void wrongSignsByEachCompanysChart_data()
    {
        QTest::addColumn<QString>("olderChart");
        QTest::addColumn<QString>("listed");
        QTest::newRow("as read") << "BAS96"
                                 << "#<556000-0003>-U1229,#<556000-0001>-U1710,#<556000-0001>+U2440,"
                                    "$<911111111>-U1500";
        QTest::newRow("the older company read again on the current BAS")
            << "EUBAS97"
            << "#<556000-0001>-U1710,#<556000-0003>-U1710,#<556000-0003>-U1819,#<556000-0001>+U2440,"
               "$<911111111>-U1500";
    }
    void wrongSignsByEachCompanysChart()
    {
        QFETCH(QString, olderChart);
        QFETCH(QString, listed);
        ImportRecorder recorder;
        QTemporaryDir dir;
        TVnRoot root;
        ReadLayoutFile(QDir(vntest::BuildProgramDir()).filePath(u"VNMALL.001"_qs), root, true, true, true);
        TCompanyList& list = *root.GetCompanyList();
        list.AddGroupCompany(grouptest::MakeCompany(&root, kParentId, u"Mor AS"_qs,
                                                    {{1500, -100}, {1920, 400}, {2000, -300}},
                                                    u"01012025-31122025"_qs));
        const auto sie = [&dir](const QString& id, const QString& name, const QString& chart, const Amounts& balances) {
            return WriteSieFile(dir.path(), name + u".se"_qs, SieCompany(id, name, u"#KPTYP "_qs + chart, balances, {}));
        };
        QVERIFY(list.ImportCompanyFile(sie(kSalesId, u"Bas AB"_qs, u"EUBAS97"_qs, kCurrentBasSigns), false,
                                       kSourceCompanyFile, false, false));
        QVERIFY(list.ImportCompanyFile(sie(kOlderBasId, u"Bas96 AB"_qs, u"BAS96"_qs, kOlderBasSigns), false,
                                       kSourceCompanyFile, false, false));
        QCOMPARE(int(list.GetChildCompany(1)->ChartOfAccounts), int(kChartOlderBas));
        if (olderChart != u"BAS96") {
            QVERIFY(list.UpdateFromCompanyFile(kOlderBasId, sie(kOlderBasId, u"Bas96 AB"_qs, olderChart, kOlderBasSigns),
                                               kReadAccounts));
            QCOMPARE(int(list.GetChildCompany(1)->ChartOfAccounts), int(kChartBas));
        }
        TBalansAvsInd& balance = *root.GetBalanceLayout();
        QCOMPARE(balance.NotConnected().Count(), 0);
        QCOMPARE(balance.PosNegAllowed(), listed);
    }

    // A result has either sign, so the year-result row's 2099 is not listed for the profitable
    // company (a credit on a row the list reads as an asset) nor for the loss-making one; a BAS
    // company's input VAT, a claim kept among the debts, is not listed with its debit; the credit on
    // prepaid rent 1710 is a real wrong sign and is listed.
    void wrongSignsLeaveResultsAndInputVat()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        TVnRoot root;
        ReadLayoutFile(QDir(vntest::BuildProgramDir()).filePath(u"VNMALL.001"_qs), root, true, true, true);
        TCompanyList& list = *root.GetCompanyList();
        list.AddGroupCompany(grouptest::MakeCompany(&root, kParentId, u"Mor AS"_qs,
                                                    {{1920, 400}, {2000, -300}, {2050, -100}},
                                                    u"01012025-31122025"_qs));
        const auto sie = [&dir](const QString& id, const QString& name, const Amounts& balances, const Amounts& results) {
            return WriteSieFile(dir.path(), name + u".se"_qs, SieCompany(id, name, u"#KPTYP EUBAS97"_qs, balances, results));
        };
        // Profitable: 2099 holds the profit of 1 000 as a credit.
        QVERIFY(list.ImportCompanyFile(sie(kSalesId, u"Vinst AB"_qs, {{1710, -500}, {2641, 120}, {2645, 30}, {2081, -100}},
                                           {{3010, -1000}}),
                                       false, kSourceCompanyFile, false, false));
        // Loss-making: 2099 holds the loss of 400 as a debit.
        QVERIFY(list.ImportCompanyFile(sie(kHoldingId, u"Förlust AB"_qs, {{2640, 40}, {2081, -1000}}, {{5010, 400}}),
                                       false, kSourceCompanyFile, false, false));
        TBalansAvsInd& balance = *root.GetBalanceLayout();
        QCOMPARE(balance.NotConnected().Count(), 0);
        QCOMPARE(RowOf(balance, 2099, kSalesId), balance.GetAretsResultatRow()->Caption());
        QCOMPARE(balance.PosNegAllowed(), u"#<556000-0001>-U1710"_qs);
    }

    // The group's depreciation, 100 (Norwegian 6000) + 60 + 40 (BAS 7832), is added back in the
    // cash-flow statement.
    void depreciationAddedBackInTheCashFlow()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        TVnRoot root;
        BuildGroup(root, dir);
        auto* cashFlow = dynamic_cast<TVnCashflowRowManager*>(root.CashFlow());
        QVERIFY(cashFlow);
        cashFlow->BeginUpdate();
        cashFlow->EndUpdate();
        TRMRow* addedBack = nullptr;
        for (TRMRow* row = cashFlow->Root(); row && !addedBack; row = row->NextRow())
            addedBack = row->GUID() == kCfDepreciationRow ? row : nullptr;
        QVERIFY(addedBack);
        auto* import = dynamic_cast<TVnImportCfRow*>(addedBack);
        QVERIFY(import && import->ImportRowGuid() == kDepreciationRow);
        QCOMPARE(addedBack->GetUB(), 200.0);
    }
};

VN_TEST_CLASS(TstChartPlacement);
#include "tst_ChartPlacement.moc"
