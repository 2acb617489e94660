#include "CashFlowWindowSupport.h"
#include "AcquisitionFormsSupport.h"
#include "StatementColumnsSupport.h"

#include "group/AccountClass.h"
#include "group/Broadcast.h"
#include "group/ChartOfAccounts.h"
#include "group/CurrencyTranslationForm.h"
#include "group/SortedAccountList.h"
#include "import/CompanyDataRules.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/UpdateWithSieForm.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolSettings.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/ForeignCarry.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "notes/NotesLibrary.h"
#include "platform/FormatSettings.h"
#include "reports/ExportRtf.h"
#include "reports/ExportTabSeparated.h"
#include "reports/PrinterOption.h"
#include "reports/ReportsLibrary.h"
#include "reports/ZolPrinter.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/group/CashFlowPrints.h"
#include "System/Data/DataProvider.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/PropertyForm.h"
#include "shell/VnMainForm.h"
#include "group/ui/CurrencyTranslationDialog.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/CfRowList.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <array>
#include <map>

using namespace shelltest;

// The statement's lines and figures of a worked example; balance rows and their figures.
using CashFlowExampleFigures = std::vector<std::pair<QString, double>>;
Q_DECLARE_METATYPE(CashFlowExampleFigures)
Q_DECLARE_METATYPE(shelltest::SieText)

namespace {

// Whether the printed table's row of the caption holds the amount written whole in its first
// column (Columns: the table's column captions in print order): a line of 0 is blank there, as on
// screen, but the check row must show its "0".
bool PrintedOnItsLine(const QString& printed, const QStringList& columns, const QString& caption, double amount)
{
    const QStringList row = PrintedCashFlowRow(printed, columns, caption);
    if (row.isEmpty())
        return false;
    QString digits = row.first();
    digits.remove(QRegularExpression(QStringLiteral("[\\s\\x{00a0}]")));
    if (digits.isEmpty())
        return amount == 0 && !caption.startsWith(QStringLiteral("Avvik:"));
    bool number = false;
    const double figure = digits.toDouble(&number);
    return number && figure == RoundHalfEven(0, amount);
}

// A company of the calendar year Year on the Swedish chart whose year is closed (the result on
// 2099 through 8999), every account named so that the import asks nothing; amounts in kroner and
// øre.
SieText CashFlowCompanyInOre(const QString& orgNo, const QString& name,
                             const std::vector<std::pair<int, double>>& balances,
                             const std::vector<std::pair<int, double>>& results, int year = 2025)
{
    QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                      QStringLiteral("#RAR 0 %1 %2").arg(year * 10000 + 101).arg(year * 10000 + 1231), u"#KPTYP EUBAS97"_qs};
    for (const auto& amounts : {balances, results})
        for (const auto& [account, amount] : amounts)
            lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    lines << u"#KONTO 8999 \"Årets resultat\""_qs;
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#UB 0 %1 %2").arg(account).arg(amount, 0, 'f', 2);
    double result = 0;
    for (const auto& [account, amount] : results) {
        lines << QStringLiteral("#RES 0 %1 %2").arg(account).arg(amount, 0, 'f', 2);
        result += amount;
    }
    lines << QStringLiteral("#RES 0 8999 %1").arg(0.0 - result, 0, 'f', 2);
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs, lines};
}

// As CashFlowCompanyInOre, whole kroner.
SieText CashFlowCompany(const QString& orgNo, const QString& name, const std::vector<std::pair<int, int>>& balances,
                        const std::vector<std::pair<int, int>>& results, int year = 2025)
{
    const auto inOre = [](const std::vector<std::pair<int, int>>& amounts) {
        return std::vector<std::pair<int, double>>(amounts.begin(), amounts.end());
    };
    return CashFlowCompanyInOre(orgNo, name, inOre(balances), inOre(results), year);
}

// A row of a worksheet by caption (null when there is none).
const TVnRMRow* WorksheetRow(TVnRowManager& layout, const QString& caption)
{
    const TVnRMRow* found = nullptr;
    layout.ForEachRowButCompanyRows([&](TRMRow* row) {
        if (!found && row->Caption() == caption)
            found = dynamic_cast<const TVnRMRow*>(row);
    });
    return found;
}

// A row of the balance worksheet by caption (null when there is none).
const TVnRMRow* CashFlowBalanceRow(TVnRoot& root, const QString& caption)
{
    return WorksheetRow(*root.BalanceLayout(), caption);
}

// E10, E9 with a surplus value on F's machine and a dividend from F, the rates moving evenly over
// the year: last year's closing rate 11.20, the average 11.40, the closing rate 11.60.
// P bought 80 % of F on 1 January 2015 at 10.00 for 9 968: F's share capital EUR 1 000 and a
// machine worth EUR 200 more than its book value, over 20 years, with deferred tax at that year's
// 27 %, EUR 54: goodwill 9 968 / 10 - 0.8 x (1 000 + 200 - 54) = EUR 80, not amortised. At the
// start of 2025 the surplus value is EUR 100 (100 amortised), its deferred tax EUR 22 (22 %); the
// year takes EUR 10 and 2 of them, leaving 90 and 20.
// F in euro: cash 1 500 -> 1 600, a result of EUR 100 in each half, a dividend of EUR 100 paid on
// 1 October at 11.40 (kept on 2098 at the average rate). P sells 10 % of F on 1 July (11.50) for
// 2 000 in cash; the shares cost it 9 968 / 8 = 1 246, its own gain 754. Of the dividend P gets
// EUR 70, 798 kroner, eliminated in a column under "Utbytte og konsernbidrag"; the minority EUR 30,
// 342, typed on F's page "Kontantstrøm".
// The sale: the group's carrying amount (0.1 x (EUR 1 600 + the surplus value then, 95 less its
// tax 21) + EUR 10 of goodwill) x 11.50 = 2 040. The shares sold take the translation difference
// they carried into the gain, as E9's: the equity's 226, the goodwill's 15 (EUR 10 x 1.50) and
// the surplus value's, its EUR 7.4 net of tax at 11.50, 85, less what the group carried it at:
// its EUR 78 at the start at the purchase's 10.00 (no "Nytt år" carried another rate) less the
// EUR 4 it lost by the sale at 11.40, 0.1 x (780 - 45.6) = 73 (73.44): 12; 253 in all, a gain
// of 2 000 - (2 040 - 253) = 213. The other way, the price less the shares as the group carries
// them: share capital 1 000 and other equity 500 at 10.00, the result EUR 10 at 11.40 = 114, the
// surplus value net of tax 73, goodwill EUR 10 x 10.00 = 100: 2 000 - 1 787 = 213 (before, 201:
// the surplus value left at the sale's rate, 85, and its 12 stayed in the translation
// differences).
// The result: P's 754 + 798, F's EUR 200 x 11.40 = 2 280, the surplus value's amortisation
// -114 (EUR 10 x 11.40) and its tax 23 (EUR 2), the dividend -798, the group's gain for P's gain
// -541: 2 402 after tax, 2 379 before. The other way: what the group earned, F's 2 280 less the
// amortisation net of tax 91, with the gain on the sale 213: 2 402.
// Start -> end, in kroner: cash 1 000 + 16 800 (EUR 1 500 x 11.20) -> 3 798 + 18 560 (EUR 1 600 x
// 11.60); the machine's surplus value 1 120 -> 1 044; goodwill 896 -> 812 (EUR 70, 10 sold);
// deferred tax -246 -> -232.
// Operating: 2 379; the tax paid 23 - 14 = 9, the rates' part of the deferred tax (EUR 22 x 0.40 -
// 2 x 0.20), as the line reads the tax's change; depreciation 114; the gain -213: 2 289. The
// machine's 1 044 - 1 120 + 114 = 38 is what the rates moved (EUR 100 x 0.40 - 10 x 0.20): no
// line. The intangibles 812 - 896 + 115 sold = 31, the goodwill's translation (EUR 70 x 0.40 + 10
// x 0.30), no flow either: the line of intangible assets 0. Financing -342 + 2 000. Net change
// 22 358 - 17 800 = 4 558, so the line of exchange rates is 4 558 - 2 289 - 1 658 = 611; worked the
// other way, F's cash EUR 1 500 x 0.40 + (100 + 100 - 100) x 0.20 = 620 and the deferred tax's -9
// that the tax line shows: 611. The translation differences lost the surplus value's 12 to the
// gain as they lost the goodwill's 15: the line adds both back. (Before, the goodwill's 31 stood
// as -31 in investing and +31 in the line of rates.)
CashFlowExampleFigures E10Figures()
{
    return {{u"Resultat før skattekostnad"_qs, 2379},
            {u"Periodens betalte skatt"_qs, 9},
            {u"Ordinære avskrivninger"_qs, 114},
            {u"Gevinst ved salg av aksjer i datterselskap"_qs, -213},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 2289},
            {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, 0},
            {u"Endring i immaterielle eiendeler"_qs, 0},
            {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
            {u"Utbytte betalt til minoritet"_qs, -342},
            {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 2000},
            {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 1658},
            {u"Effekt av valutakursendringer"_qs, 611},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, 4558},
            {u"Beholdning ved periodens begynnelse"_qs, 17800},
            {u"Beholdning ved periodens slutt"_qs, 22358},
            {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
}


// The year's rates of Currency committed as typed, the subsidiary's equity kept at its own rates
// (2081 and 2091 EK, 2098 at LastResultRate), its translation difference worked out and booked on
// the account the page books it on, the companies placed again and the acquisition module's rows
// worked out with the balance worksheet open: the difference booked, NaN when a step failed.
double TranslateTheSubsidiary(ImportedGroup& group, const QString& currency, const QString& average,
                              const QString& closing, double lastResultRate)
{
    TVnRoot* root = group.Root();
    TCurrencyTranslationForm* currencies = root->CurrencyTable();
    const int index = currencies ? currencies->IndexOf(currency) : -1;
    TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
    if (index < 0 || !subsidiary)
        return std::nan("");
    currencies->SetRateText(index, kRateAverage, average);
    currencies->SetRateText(index, kRateClosing, closing);
    currencies->CommitTable();
    for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
        TAccountClass* account = subsidiary->Accounts().Edit(i);
        if (account->Number == 2081 || account->Number == 2091)
            account->RateKind = kRateOwn;
        if (account->Number == 2098)
            account->ExplicitRate = lastResultRate;
    }
    subsidiary->Accounts().SetCurrencyDiff(0);
    const double difference = ComputeAccountTotals(subsidiary->Accounts(), root).Group;
    subsidiary->Accounts().SetCurrencyDiff(-difference);
    subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
    root->IncomeLayout()->PlaceAllCompanies();
    root->BalanceLayout()->PlaceAllCompanies();
    TAcquisitionModule& module = *root->GetAcquisitionModule();
    module.WriteRatesToAllCompanies();
    if (!group.Run("ShowTableBalanceRowManagerAction"))
        return std::nan("");
    group.RunQueue();
    module.RecalculateRows();
    return difference;
}

} // namespace

// Last year's closing rate of an example's foreign company where its last year is typed in a
// period column: nothing carried it, as "Nytt år" does.
class LastYearRate : public ICfLastYear
{
public:
    bool ClosingRate(const QString&, const QString&, double& rate) const override
    {
        rate = Rate;
        return Rate > 0;
    }
    bool Balance(const QString&, const QString&, bool, double&) const override { return false; }
    double Rate = 0;
};

LastYearRate& ExampleLastYearRate()
{
    static LastYearRate rate;
    return rate;
}

// The worked examples of the cash-flow statement as a user makes them: through SIE files, the
// acquisition pages and "Nytt räkenskapsår", in the cash-flow table of the menu and on paper.
class TstVnCashFlowExamples : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The form pages too: a surplus value is specified from the analysis's page.
        RegisterFormPageLibraries();
        // The group's note tables, which hold the cash-flow note of year-end data.
        RegisterNotes();
        // The group's forms keep query-overview documents, which a group file read back needs.
        RegisterQovDocument();
        // "Nytt räkenskapsår" asks for the next year through the import's wizard.
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        ExampleLastYearRate().Rate = 0;
        SetCfLastYearSource([](IGroupRoot*) { return &ExampleLastYearRate(); });
    }
    void cleanup() { SetCfLastYearSource({}); }

    // The worked examples as a user makes them, in groups imported from SIE files (the companies'
    // figures are 2025's; last year's group goes into a period column of the balance worksheet):
    // the cash-flow table of the menu and its printout show the statement to the krone, each
    // printed figure on the line of its caption, and it ties out.
    // E1: P and S, bought in 2015 at book value; P bought machinery for 300 and repaid 200 of debt
    // (typed on its page "Kontantstrøm"). E2: P, which last year held cash 1 000 and receivables
    // 500, buys all of S on 1 January 2025 for 1 000 in cash; S then held cash 260 and
    // receivables 640 (typed on its page "Kontantstrøm"), equity 900; goodwill 100 over 5 years.
    // P earns 300 in cash, S 200 that its customers still owe.
    // E3: P (last year cash 2 000) earns 600 in cash and buys all of S on 1 April for 1 800 in
    // cash. S held cash 300 and receivables 700 then, and had earned 200 since 1 January after a
    // depreciation of 80 (typed on its page); it earns 480 after a depreciation of 240 to the year
    // end. Goodwill 200 over 5 years, 30 for nine months. Operating 1 050 + 240 + 30 - 200; the
    // purchase -(1 800 - 300); P 800 and S 820 at the end.
    // E4: P and its wholly owned S (bought at book value in 2015). Last year the group held
    // machinery 2 000, cash 2 000, dividend owed 600, tax payable 300, deferred tax 100. P sells
    // 5 000 and pays costs of 3 200, depreciates 400, sells a machine of book value 500 for 350
    // (the loss 150 among its costs), buys machinery for 900, pays the dividend and last year's
    // tax; tax cost 320 (300 payable, deferred tax up 20). S earns 300 in cash. Operating 1 550 -
    // 300 + 150 + 400; investing -900 + 350; the dividend paid -600 (typed in its row).
    // E5: P owns all of F, a EUR company bought at book value (EUR 200) when the rate was 10.00;
    // last year F held cash and receivables of EUR 100 each, P cash 2 000. F earns EUR 50 in cash,
    // P 400; closing rate 11.00, average 10.50: result 400 + 525, translation difference 225 (typed
    // with F's accounts, as a user does). Receivables 1 000 -> 1 100; cash 3 000 -> 4 050.
    // E6: P owns all of S (bought at book value 1 000 in 2015); last year P held cash 1 000, S
    // 2 500. On 1 January P sells 20 % of S for 700 in cash (the group's carrying amount 500, its
    // gain 200; P's own gain 500); S earns 500 in cash. Operating 700 - 200; the cash received
    // 700 in financing; P 1 700 and S 3 000 at the end.
    void workedExampleOnScreenAndOnPaper_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<CashFlowExampleFigures>("expected");
        // The words the table shows above the figures; none when the statement is complete.
        QTest::addColumn<QString>("words");
        QTest::newRow("E1") << 1
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 250},
                                       {u"Ordinære avskrivninger"_qs, 100},
                                       {u"Endring i kundefordringer"_qs, -100},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 250},
                                       {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -300},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Endring i finansielle anleggsmidler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -300},
                                       {u"Nedbetaling av langsiktig gjeld"_qs, -200},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -200},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -250},
                                       {u"Beholdning ved periodens begynnelse"_qs, 500},
                                       {u"Beholdning ved periodens slutt"_qs, 250},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // The repayment not typed: the check shows it, and the words name the debt that changed
        // with no line to explain it and say where loans are typed.
        QTest::newRow("E1 without the repayment") << 7
                            << CashFlowExampleFigures{{u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -50},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 200}}
                            << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke "
                                                 "lik beholdningen ved periodens slutt: avviket står nederst. Endret "
                                                 "uten en linje i oppstillingen som forklarer dem: Gjeld til "
                                                 "kredittinstitusjoner (200 av avviket). Kjøp og salg av driftsmidler, "
                                                 "lån og avdrag og utbytte til minoriteten skrives inn på hvert selskaps side Kontantstrøm");
        QTest::newRow("E2") << 2
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 480},
                                       {u"Avskrivning på goodwill"_qs, 20},
                                       {u"Endring i kundefordringer"_qs, -200},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 300},
                                       {u"Kjøp av datterselskap, netto likvider"_qs, -740},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Endring i finansielle anleggsmidler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -740},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -440},
                                       {u"Beholdning ved periodens begynnelse"_qs, 1000},
                                       {u"Beholdning ved periodens slutt"_qs, 560},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // S's balances at the acquisition not typed: its receivables count as a change, the check
        // shows the difference, marked, and the words name S.
        QTest::newRow("E2 without S's balances") << 3
                            << CashFlowExampleFigures{{u"Endring i kundefordringer"_qs, -840},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, -340},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -1080},
                                       {u"Beholdning ved periodens slutt"_qs, 560},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, -640}}
                            << u"Balansen ved oppkjøpet mangler for Datter AB"_qs;
        QTest::newRow("E3 purchase on 1 April") << 4
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1050},
                                       {u"Ordinære avskrivninger"_qs, 240},
                                       {u"Avskrivning på goodwill"_qs, 30},
                                       {u"Endring i kundefordringer"_qs, -200},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1120},
                                       {u"Kjøp av datterselskap, netto likvider"_qs, -1500},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -1500},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -380},
                                       {u"Beholdning ved periodens begynnelse"_qs, 2000},
                                       {u"Beholdning ved periodens slutt"_qs, 1620},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // S's depreciation before the purchase not typed: the line adds it back although the
        // result never held it, and the words name S.
        QTest::newRow("E3 without S's income before the purchase") << 5
                            << CashFlowExampleFigures{{u"Ordinære avskrivninger"_qs, 320},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -300},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 80}}
                            << QString::fromUtf8("Avskrivninger, nedskrivninger og skattekostnad fra årets "
                                                 "begynnelse til oppkjøpet mangler for Datter AB");
        QTest::newRow("E4 disposal at a loss, dividend paid") << 9
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1550},
                                       {u"Periodens betalte skatt"_qs, -300},
                                       {u"Ordinære avskrivninger"_qs, 400},
                                       {u"Tap/gevinst ved salg av anleggsmidler"_qs, 150},
                                       {u"Endring i andre tidsavgrensningsposter"_qs, 0},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1800},
                                       {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -900},
                                       {u"Innbetalinger ved salg av varige driftsmidler"_qs, 350},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -550},
                                       {u"Utbetalinger av utbytte"_qs, -600},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -600},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 650},
                                       {u"Beholdning ved periodens begynnelse"_qs, 2000},
                                       {u"Beholdning ved periodens slutt"_qs, 2650},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // E4 with S setting 40 aside to an untaxed reserve (BAS 8811 against 2120): the result before
        // tax falls by 40, the reserve's growth adds it back, so operating and the check stay as E4.
        QTest::newRow("E4 with an appropriation") << 10
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1510},
                                       {u"Endring i ubeskattede reserver"_qs, 40},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1800},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 650},
                                       {u"Beholdning ved periodens slutt"_qs, 2650},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // With or without a minority, E5's statement is the same.
        const CashFlowExampleFigures e5{{u"Resultat før skattekostnad"_qs, 925},
                                        {u"Endring i kundefordringer"_qs, -100},
                                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 825},
                                        {u"Effekt av valutakursendringer"_qs, 225},
                                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1050},
                                        {u"Beholdning ved periodens begynnelse"_qs, 3000},
                                        {u"Beholdning ved periodens slutt"_qs, 4050},
                                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        QTest::newRow("E5 foreign subsidiary") << 8
                            << e5
                            << QString();
        // E5 with P holding 80 % of F, bought for 1 600 at book value: F's translation difference
        // 225 is the majority's 180 and the minority's 45, both on the line of exchange rates.
        QTest::newRow("E5 foreign subsidiary with a minority") << 11
                            << e5
                            << QString();
        // E8, the SEK subsidiary of the kroner example in tst_ForeignCashFlow read from an SIE file in
        // SEK and translated by the program. P (cash 5 000, S's shares 10 000) owns all of S, bought
        // at book value in 2015 for 10 000 when S's share capital was SEK 10 000 and the rate 1.00;
        // the closing rate moves from 90 to 95 per 100 SEK, the average is 92.
        // S in SEK, last year -> this year: machinery 20 000 -> 24 000 (a machine of 8 000 bought,
        // 7 360 kroner at the average rate, depreciation 4 000), receivables 5 000 -> 7 000, cash
        // 10 000 -> 9 000, the bank loan -14 000 -> -12 000 (2 000 repaid, 1 840 kroner at the
        // average rate), payables -3 000 -> -4 000; sales 30 000, costs 20 000, depreciation 4 000:
        // the result 6 000.
        // Translated: the balances at 0.95 (machinery 22 800, receivables 6 650, cash 8 550, loan
        // -11 400, payables -3 800), the result and 2099 at 0.92 (5 520, depreciation 3 680), the
        // equity S had when it was bought (2081) and its other equity (2091, SEK 8 000) at the own
        // rate 1.00. The difference the program shows, booked as S's translation difference, is
        // 38 000 - 15 200 - 10 000 - 8 000 - 5 520 = -720: since the purchase the rate has moved
        // SEK 18 000 of last year's equity by 0.95 - 1.00 (-900) and the year's result SEK 6 000 by
        // 0.95 - 0.92 (180). Last year's group held -1 800 of them (SEK 18 000 at 0.90 - 1.00): the
        // year's change is 1 080.
        // What the rates moved on the lines whose flows are typed is no flow: machinery SEK 20 000
        // at the start x (0.95 - 0.90) + the year's SEK 4 000 x (0.95 - 0.92) = 1 120 (the other way,
        // 22 800 - 18 000 - 7 360 + 3 680), the loan -14 000 x 0.05 + 2 000 x 0.03 = -640 (-11 400 +
        // 12 600 - 1 840). The line of exchange rates holds 1 080 - 480 = 600: worked the other way,
        // the working capital's and the cash's translation (receivables 5 000 x 0.05 + 2 000 x 0.03
        // = 310, payables -150 - 30, cash 500 - 30). (Before, the purchase and the repayment were
        // typed at their own dates' rates, 7 440 and 1 880, and the bound took the 120 they differ
        // from the average by for the rates'; it is now a flow typed at another rate than the one
        // the statement translates the year's flows at.)
        // Operating 5 520 + 3 680 - 2 150 + 1 100 = 8 150; investing -7 360; financing -1 840;
        // 8 150 - 7 360 - 1 840 + 600 = -450 = 13 550 - 14 000.
        QTest::newRow("E8 SEK subsidiary read from SIE") << 13
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 5520},
                                       {u"Ordinære avskrivninger"_qs, 3680},
                                       {u"Endring i kundefordringer"_qs, -2150},
                                       {u"Endring i leverandørgjeld"_qs, 1100},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 8150},
                                       {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -7360},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -7360},
                                       {u"Nedbetaling av langsiktig gjeld"_qs, -1840},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -1840},
                                       {u"Effekt av valutakursendringer"_qs, 600},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -450},
                                       {u"Beholdning ved periodens begynnelse"_qs, 14000},
                                       {u"Beholdning ved periodens slutt"_qs, 13550},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // E9, a sale of shares in a EUR subsidiary. P (share capital 9 000, other equity 800) bought
        // 80 % of F in 2015 at 10.00 for 8 800: F's share capital EUR 1 000 (8 000 of it
        // eliminated) and goodwill EUR 80, not amortised. F, in euro, has its equity at the own rate
        // 10.00 (2081 and 2091) and holds all of it in cash: EUR 1 500 at the start of 2025 (last
        // year's closing rate 11.00), EUR 1 700 at the end after a result of EUR 100 in each half.
        // On 1 July (11.50) P sells 10 % of F for 2 000 in cash; the shares cost it 8 800 x 10/80 =
        // 1 100, its own gain 900. Average 11.40, closing 11.60.
        // F translated: cash 19 720, equity 10 000 + 5 000, result 2 280; its translation
        // difference 2 440 (worked the other way: 1 500 from before the year, EUR 1 500 x 0.60 and
        // EUR 200 x 0.20 in it). The sale takes 10/80 of the goodwill, EUR 10: carrying amount
        // (0.1 x EUR 1 600 + 10) x 11.50 = 1 955. The equity sold leaves the elimination as the
        // group carries it: share capital 1 000, other equity 500 at 10.00 and the result EUR 10
        // at 11.40, 114; the translation the shares carried, 1 955 - 1 000 - 614 - 115 of goodwill
        // = 226 of the equity (0.1 x (EUR 1 600 x 11.50 - 15 000 - 1 140), what the rates had moved
        // on F's equity sold up to the sale) and EUR 10 x (11.50 - 10.00) = 15 of the goodwill,
        // leaves with them for the gain: 2 000 - (1 955 - 241) = 286. The other way, the price
        // less the shares as the group carries them, 1 000 + 614 + the goodwill's EUR 10 x 10.00:
        // 2 000 - 1 714 = 286. The result 900 + 2 280 - (1 714 - 1 100) = 2 566, or F's 2 280 and
        // the group's gain 286.
        // The group's translation differences: last year F's 1 500 less the minority's 20 % and the
        // goodwill's EUR 80 x 1.00, 1 280; this year F's 2 440 less the minority's 30 % (732) and
        // the elimination's goodwill kept, 70 x 1.60 = 112: 1 820 (the goodwill sold's 15 and the
        // equity's 226 left for the gain; the minority holds its 30 % of F's whole 2 440). The line
        // of exchange rates 1 820 - 1 280 + the minority's 732 - 300 (typed for last year) = 972,
        // less the goodwill's 70 x 0.60 + 10 x 0.50 = 47 (its change 812 - 880 + 115 sold: no flow,
        // so neither the line of intangible assets, 0, nor this line holds it), with the goodwill
        // sold's 15 that the translation differences lost to the gain: 940, F's cash EUR 1 500 x
        // 0.60 + EUR 200 x 0.20. The minority's part, 432 - 226 = 206, is as it held F: 20 % of
        // (EUR 1 500 x 0.50 + EUR 100 x 0.10) before the sale, 30 % of (EUR 1 600 x 0.10 + EUR 100
        // x 0.20) after it, 152 + 54.
        // Operating 2 566 - 286; investing 0; financing 2 000; 2 280 + 2 000 + 940 = 5 220 =
        // (3 000 + 19 720) - (1 000 + 16 500).
        QTest::newRow("E9 sale of shares in a EUR subsidiary") << 14
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 2566},
                                       {u"Gevinst ved salg av aksjer i datterselskap"_qs, -286},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 2280},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                                       {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 2000},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 2000},
                                       {u"Effekt av valutakursendringer"_qs, 940},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 5220},
                                       {u"Beholdning ved periodens begynnelse"_qs, 17500},
                                       {u"Beholdning ved periodens slutt"_qs, 22720},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        QTest::newRow("E10 EUR sale with a surplus value and a dividend") << 15 << E10Figures() << QString();
        QTest::newRow("E6 sale of shares") << 6
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 700},
                                       {u"Gevinst ved salg av aksjer i datterselskap"_qs, -200},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 500},
                                       {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                                       {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 700},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 700},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1200},
                                       {u"Beholdning ved periodens begynnelse"_qs, 3500},
                                       {u"Beholdning ved periodens slutt"_qs, 4700},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // E6 with goodwill: S bought for 1 400 in 2015, 400 of goodwill over 20 years: 200 left
        // last year. The 20 % sold take 40 of it (0.2 x 200) into the group's carrying amount
        // 0.2 x 2 500 + 40 = 540, gain 160, and 4 of the year's amortisation of 20 (0.2 x 20).
        // Result 420 (P's own gain: 700 - 0.2 x 1 400) + 500 - 16 - (540 - 280) = 644; goodwill
        // 200 - 16 - 40 = 144 at the end, so the intangibles changed by nothing but the
        // amortisation and the goodwill sold, which the gain holds.
        QTest::newRow("E6 sale of shares with goodwill") << 12
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 644},
                                       {u"Avskrivning på goodwill"_qs, 16},
                                       {u"Gevinst ved salg av aksjer i datterselskap"_qs, -160},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 500},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                                       {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 700},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 700},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1200},
                                       {u"Beholdning ved periodens begynnelse"_qs, 3500},
                                       {u"Beholdning ved periodens slutt"_qs, 4700},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
    }
    void workedExampleOnScreenAndOnPaper()
    {
        QFETCH(int, example);
        QFETCH(CashFlowExampleFigures, expected);
        QFETCH(QString, words);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(example, true, made);
        if (QTest::currentTestFailed())
            return;
        StatementOnScreenAndOnPaper(*made, printing, expected, words, QStringLiteral("cf3-example-%1-table.png").arg(example));
    }

    // The heading rows of the printed table (its title and the columns' captions) on a page of
    // pdftotext -layout text, and the lines under the last of them that print something.
    static QStringList PrintedHeadingRows(const QString& page, const QStringList& columns)
    {
        QStringList headings;
        for (const QString& line : page.split(u'\n'))
            if (line.trimmed().startsWith(GroupMessageText(258)) && line.contains(columns.first()))
                headings << line;
        return headings;
    }
    static QStringList LinesUnderHeading(const QString& page)
    {
        const QStringList lines = page.split(u'\n');
        qsizetype at = lines.size();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().startsWith(GroupMessageText(258)))
                at = i;
        QStringList under;
        for (qsizetype i = at + 1; i < lines.size(); ++i)
            if (!lines[i].trimmed().isEmpty())
                under << lines[i].trimmed();
        return under;
    }

    // E1 without the repayment: the words on the check take seven lines above the table, so the
    // report generator moves the table's last two rows onto page 2 by itself. Page 2 heads them
    // with the table's heading row once, as page 1 heads its rows, so that each figure there
    // stands under its column's caption; page 1 keeps its rows. Before, page 2 held the two rows
    // alone under the page heading. By hand (columns: before adjustments, adjustments, the year,
    // 2024): the cash at the end P 200 + S 50 = 250 before adjustments and in the year, nothing
    // adjusted and no 2024 figure (blank); the check 500 + (-50) - 250 = 200 (operating 250,
    // investing -300, the repayment not typed), the adjustments' and 2024's checks tie out (0).
    // Page 1 holds the other 36 of the 38 rows, the last the cash at the start, last year's 500.
    // The exports, which write the rows as one flow, keep the heading once: the RTF and the
    // tab-separated text of the same printout.
    void tableRunOntoTheNextPageKeepsItsHeading()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(7, true, made);
        if (QTest::currentTestFailed())
            return;
        QString printed;
        StatementOnScreenAndOnPaper(*made, printing, {{u"Avvik: begynnelse + endring - slutt"_qs, 200}},
                                    u"Beholdningen"_qs, QStringLiteral("cf3-run-onto-page-2.png"), &printed);
        if (QTest::currentTestFailed())
            return;
        const QStringList pages = printed.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() == 2, qPrintable(printed));
        const QStringList columns = CashFlowColumnCaptions(*CashFlowLayout(*made));
        QCOMPARE(columns.size(), 4);
        for (const QString& page : pages)
            QVERIFY2(PrintedHeadingRows(page, columns).size() == 1, qPrintable(page));

        const QStringList firstUnder = LinesUnderHeading(pages.at(0));
        QVERIFY2(firstUnder.size() == 36 && firstUnder.first().startsWith(u"Kontantstrømmer fra operasjonelle aktiviteter"_qs)
                     && firstUnder.last().startsWith(u"Beholdning ved periodens begynnelse"_qs),
                 qPrintable(pages.at(0)));
        QCOMPARE(PrintedCashFlowRow(pages.at(0), columns, u"Beholdning ved periodens begynnelse"_qs),
                 (QStringList{u"500"_qs, QString(), u"500"_qs, QString()}));

        const QString& second = pages.at(1);
        const QStringList secondUnder = LinesUnderHeading(second);
        QVERIFY2(secondUnder.size() == 2 && secondUnder.at(0).startsWith(u"Beholdning ved periodens slutt"_qs)
                     && secondUnder.at(1).startsWith(u"Avvik: begynnelse + endring - slutt"_qs),
                 qPrintable(second));
        QCOMPARE(PrintedCashFlowRow(second, columns, u"Beholdning ved periodens slutt"_qs),
                 (QStringList{u"250"_qs, QString(), u"250"_qs, QString()}));
        QCOMPARE(PrintedCashFlowRow(second, columns, u"Avvik: begynnelse + endring - slutt"_qs),
                 (QStringList{u"200"_qs, u"0"_qs, u"200"_qs, u"0"_qs}));

        // The same printout made for the exports: two pages, the heading row in the flow once.
        auto report = MakeReport<TPrintCfGridManager>(std::make_shared<TDataProvider>(), *CashFlowLayout(*made)->Table(),
                                                      GroupMessageText(257));
        report->Generate();
        QCOMPARE(int(report->Pages().size()), 2);
        const QString rtf = QString::fromLatin1(RtfDocument(*report));
        QCOMPARE(rtf.count(u"Innan justeringar"_qs), 1);
        QVERIFY(rtf.indexOf(u"Beholdning ved periodens begynnelse"_qs) < rtf.indexOf(u"Beholdning ved periodens slutt"_qs));
        const QString tabs = QString::fromUtf8(TabSeparatedText(*report));
        QCOMPARE(tabs.count(u"Innan justeringar"_qs), 1);
        QVERIFY2(tabs.contains(u"Beholdning ved periodens slutt\t250\t250"_qs), qPrintable(tabs));
    }

    // E1 complete fits one page: its heading row prints once, above its first row.
    void tableOnOnePagePrintsItsHeadingOnce()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(1, true, made);
        if (QTest::currentTestFailed())
            return;
        QString printed;
        StatementOnScreenAndOnPaper(*made, printing, {{u"Avvik: begynnelse + endring - slutt"_qs, 0}}, QString(),
                                    QStringLiteral("cf3-one-page.png"), &printed);
        if (QTest::currentTestFailed())
            return;
        const QStringList pages = printed.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() == 1, qPrintable(printed));
        QCOMPARE(PrintedHeadingRows(pages.at(0), CashFlowColumnCaptions(*CashFlowLayout(*made))).size(), 1);
        const QStringList under = LinesUnderHeading(pages.at(0));
        QVERIFY2(!under.isEmpty() && under.first().startsWith(u"Kontantstrømmer fra operasjonelle aktiviteter"_qs)
                     && under.last().startsWith(u"Avvik: begynnelse + endring - slutt"_qs),
                 qPrintable(pages.at(0)));
    }

    // E2 in its first year (no last year's figures, S's balances at the purchase not typed), then
    // E8's year after under three paths of the rates: "Nytt räkenskapsår" from the menu carries
    // SEK's closing rate 0.95 and each company's balances at the end of 2025; S's 2026 file. S in
    // SEK: machinery 24 000 -> 24 000 (a machine of 5 000 bought, 5 000 depreciated), receivables
    // 7 000 -> 8 000, payables -4 000 -> -4 500, the loan -12 000 -> -9 000 (3 000 repaid), cash
    // 9 000 -> 10 500 (sales 30 000 and costs 20 000 in cash, 1 000 more owed by its customers,
    // 500 more owed to its suppliers, the machine 5 000, the repayment 3 000); the result 5 000,
    // last year's 6 000 on 2098 (at 0.92, as it was earned). The purchase and the repayment typed
    // at the year's average rate A; C1 the closing rate.
    // Rising early (A 1.04, C1 1.05): in kroner machinery 25 200, receivables 8 400, cash 11 025,
    //   loan -9 450, payables -4 725, the result and the depreciation 5 200 each. S's translation
    //   difference 44 625 - 14 175 - 10 000 - 8 000 - 5 520 - 5 200 = 1 730; the other way last
    //   year's -720 and the year's SEK 24 000 x 0.10 + 5 000 x 0.01 = 2 450. The rates moved the
    //   machinery 24 000 x 0.10 = 2 400 (25 200 - 22 800 - 5 200 + 5 200) and the loan -12 000 x
    //   0.10 + 3 000 x 0.01 = -1 170 (-9 450 + 11 400 - 3 120); the line of rates 2 450 - 1 230 =
    //   1 220, the other way the cash's 900 + 15, the receivables' 700 + 10, the payables' -400 -
    //   5. Operating 5 200 + 5 200 - (8 400 - 6 650) + (4 725 - 3 800) = 9 575; 9 575 - 5 200 -
    //   3 120 + 1 220 = 2 475 = 16 025 - 13 550. Before, the bound (about 534 on the machinery)
    //   left 2 400 and -1 170 in the check row and named both lines.
    // Falling early (A 0.86, C1 0.85): machinery 20 400, receivables 6 800, cash 8 925, loan
    //   -7 650, payables -3 825, the result and depreciation 4 300. The translation difference
    //   36 125 - 11 475 - 10 000 - 8 000 - 5 520 - 4 300 = -3 170 = -720 - 2 400 - 50. Machinery
    //   -2 400 (20 400 - 22 800 - 4 300 + 4 300), the loan 1 200 - 30 = 1 170 (-7 650 + 11 400 -
    //   2 580); the line of rates -2 450 + 1 230 = -1 220 (the cash's -900 - 15, the receivables'
    //   -700 - 10, the payables' 400 + 5). Operating 4 300 + 4 300 - 150 + 25 = 8 475; 8 475 -
    //   4 300 - 2 580 - 1 220 = 375 = 13 925 - 13 550. Before, as rising early (bound about 523).
    // Rising evenly (A 1.00, C1 1.05): the balances as rising early, the result and depreciation
    //   5 000. The translation difference -720 + 2 400 + 250 = 1 930 (44 625 - 14 175 - 10 000 -
    //   8 000 - 5 520 - 5 000). Machinery 2 400 (25 200 - 22 800 - 5 000 + 5 000), the loan
    //   -1 200 + 150 = -1 050 (-9 450 + 11 400 - 3 000); the line of rates 2 650 - 1 350 = 1 300
    //   (the cash's 900 + 75, the receivables' 700 + 50, the payables' -400 - 25). Operating
    //   5 000 + 5 000 - 1 750 + 925 = 9 175; 9 175 - 5 000 - 3 000 + 1 300 = 2 475. (The bound
    //   held this one.)
    void sekSubsidiaryTheYearAfter_data()
    {
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<double>("translation");
        QTest::addColumn<CashFlowExampleFigures>("expected");
        QTest::addColumn<bool>("purchaseTyped");
        QTest::addColumn<int>("parentBought");
        QTest::addColumn<QString>("words");
        const auto figures = [](double result, double receivables, double payables, double operating, double bought,
                                double repaid, double rates, double net, double end) {
            return CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, result},
                                          {u"Ordinære avskrivninger"_qs, result},
                                          {u"Endring i kundefordringer"_qs, receivables},
                                          {u"Endring i leverandørgjeld"_qs, payables},
                                          {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, operating},
                                          {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -bought},
                                          {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -bought},
                                          {u"Nedbetaling av langsiktig gjeld"_qs, -repaid},
                                          {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -repaid},
                                          {u"Effekt av valutakursendringer"_qs, rates},
                                          {u"Netto endring i kontanter og kontantekvivalenter"_qs, net},
                                          {u"Beholdning ved periodens begynnelse"_qs, 13550},
                                          {u"Beholdning ved periodens slutt"_qs, end},
                                          {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        };
        QTest::newRow("rising early") << u"104"_qs << u"105"_qs << 1730.0
                                      << figures(5200, -1750, 925, 9575, 5200, 3120, 1220, 2475, 16025) << true << 0
                                      << QString();
        QTest::newRow("falling early") << u"86"_qs << u"85"_qs << -3170.0
                                       << figures(4300, -150, 25, 8475, 4300, 2580, -1220, 375, 13925) << true << 0
                                       << QString();
        QTest::newRow("rising evenly") << u"100"_qs << u"105"_qs << 1930.0
                                       << figures(5000, -1750, 925, 9175, 5000, 3000, 1300, 2475, 16025) << true << 0
                                       << QString();
        // Rising early, S's purchase forgotten: the rates moved its machinery 2 400 whatever was
        // typed; its change 2 400 less them and the depreciation -5 200 leaves 5 200 (SEK 5 000 at
        // 1.04), named with S. Investing 0, the line of rates 1 220 as before, net 2 475 + 5 200 =
        // 7 675, the check 13 550 + 7 675 - 16 025 = 5 200.
        const QString forgotten =
            u"Beholdningen ved periodens begynnelse pluss netto endring er ikke lik beholdningen ved periodens slutt: "
            "avviket står nederst. Endret uten en linje i oppstillingen som forklarer dem: Maskiner og anlegg hos "_qs;
        CashFlowExampleFigures sForgets = figures(5200, -1750, 925, 9575, 0, 3120, 1220, 7675, 16025);
        sForgets.back().second = 5200;
        QTest::newRow("rising early, S's purchase forgotten")
            << u"104"_qs << u"105"_qs << 1730.0 << sForgets << false << 0 << forgotten + u"Datter AB ("_qs;
        // Rising evenly, P buys machinery for 1 150 in cash and types 1 000: a Norwegian company's
        // rest is never the rates', so its 150 is named with P (1 150 - 0 carried - 1 000).
        // Investing -5 000 - 1 000, the line of rates 1 300 as before (S's), net 2 475 - 1 000 =
        // 1 475 against the cash's 2 475 - 1 150 = 1 325 (end 14 875): the check 150. Before, the
        // bound (about 2 773 on the group's machinery) took P's 150 for what the rates moved on S's.
        CashFlowExampleFigures pForgets = figures(5000, -1750, 925, 9175, 6000, 3000, 1300, 1475, 14875);
        pForgets.back().second = 150;
        QTest::newRow("rising evenly, P's purchase forgotten")
            << u"100"_qs << u"105"_qs << 1930.0 << pForgets << true << 1150 << forgotten + u"Mor AB ("_qs;
    }
    void sekSubsidiaryTheYearAfter()
    {
        QFETCH(QString, average);
        QFETCH(QString, closing);
        QFETCH(double, translation);
        QFETCH(CashFlowExampleFigures, expected);
        QFETCH(bool, purchaseTyped);
        QFETCH(int, parentBought);
        QFETCH(QString, words);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(13, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        NewYearFromFiles(group, *main,
                         {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                          {{1210, parentBought}, {1310, 10000}, {1920, 5000 - parentBought},
                                           {2081, -10000}, {2091, -5000}},
                                          {}, 2026),
                          CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                          {{1210, 24000}, {1510, 8000}, {1920, 10500}, {2081, -10000}, {2091, -8000},
                                           {2098, -6000}, {2099, -5000}, {2350, -9000}, {2440, -4500}},
                                          {{3010, -30000}, {4010, 20000}, {7832, 5000}}, 2026)});
        if (QTest::currentTestFailed())
            return;
        // The statement reads what "Nytt år" carried.
        SetCfLastYearSource({});
        QCOMPARE(root->ForeignCarry()->LastClosingRateOfCurrency(QStringLiteral("SEK")), 0.95);
        QCOMPARE(TranslateTheSubsidiary(group, QStringLiteral("SEK"), average, closing, 0.92), translation);
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        // The purchase and the repayment at the average rate.
        const double rate = average.toDouble() / 100;
        for (const auto& [field, amount] :
             {std::pair{"sid1 F10 value", purchaseTyped ? 5000 : 0}, std::pair{"sid1 F25 value", 3000}}) {
            TValuePath path;
            QVERIFY(DcChildPath(subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF")), QLatin1String(field), path));
            QVERIFY(DcSetInteger(path, int(RoundHalfEven(0, amount * rate))));
        }
        // What P typed of its purchase.
        if (parentBought != 0) {
            TValuePath path;
            QVERIFY(root->ParentCompany());
            QVERIFY(DcChildPath(root->ParentCompany()->Forms().PathOfName(QStringLiteral("KOMPKF")),
                                QStringLiteral("sid1 F10 value"), path));
            QVERIFY(DcSetInteger(path, 1000));
        }
        StatementOnScreenAndOnPaper(group, printing, expected,
                                    words, QStringLiteral("cf6-sek-year-after-%1.png")
                                                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',').remove(u'\'')));
    }

    // E8's 2026 after "Nytt år" (the rates rising evenly: average 100, closing 105, last year's
    // closing 95 per 100 SEK) with a licence bought and amortised by each company: P, on the
    // Norwegian chart (as a year-end archive reads it), pays 1 000 and amortises 100 on 6020; S,
    // on BAS, pays SEK 2 000 and amortises SEK 400 on 7810, beside its machinery's 5 000 on 7832.
    // Both charts put the amortisation on the income statement's one row of depreciation, so the
    // line of depreciation adds it back; the line of intangible assets holds the licences' cash.
    // By the lines:
    //   result before tax: S's SEK 4 600 at 1.00 less P's 100 = 4 500;
    //   depreciation: S's 5 000 + 400 at 1.00 + P's 100 = 5 500;
    //   operating 4 500 + 5 500 - 1 750 (receivables) + 925 (payables) = 9 175;
    //   intangible assets: P 1 000 + SEK 2 000 at 1.00 = -3 000; investing -3 000 - 5 000 = -8 000;
    //   financing -3 000 (the repayment);
    //   rates on the cash SEK 9 000 x 0.10 - 500 x 0.05 = 875, the receivables 7 000 x 0.10 +
    //   1 000 x 0.05 = 750, the payables -(4 000 x 0.10 + 500 x 0.05) = -425: 1 200;
    //   net 9 175 - 8 000 - 3 000 + 1 200 = -625; the end 13 550 - 625 = 12 925.
    // By the balances: the cash at the end P 4 000 + SEK 8 500 x 1.05 = 8 925, 12 925; the
    // intangible assets' change 900 + SEK 1 600 x 1.05 = 2 580 less the amortisation 500 and what
    // the rates moved on S's (SEK 1 600 x 0.05 = 80) leaves the cash 3 080 - 80 = 3 000; the year's
    // translation difference 1 910 + 720 = 2 630 less the rates on the machinery (24 000 x 0.10 =
    // 2 400), the loan (-12 000 x 0.10 + 3 000 x 0.05 = -1 050) and the licence (80) = 1 200.
    // Before, the line of intangible assets held -2 580 with the amortisation in it and the check
    // row 500, the words naming the machinery.
    void ownIntangiblesAmortisedOnEachChart()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(13, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        NewYearFromFiles(group, *main,
                         {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                          {{1030, 900}, {1300, 10000}, {1920, 4000}, {2081, -10000}, {2091, -5000},
                                           {2099, 100}},
                                          {{6020, 100}}, 2026),
                          CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                          {{1030, 1600}, {1210, 24000}, {1510, 8000}, {1920, 8500}, {2081, -10000},
                                           {2091, -8000}, {2098, -6000}, {2099, -4600}, {2350, -9000}, {2440, -4500}},
                                          {{3010, -30000}, {4010, 20000}, {7810, 400}, {7832, 5000}}, 2026)});
        if (QTest::currentTestFailed())
            return;
        SetCfLastYearSource({});
        QVERIFY(root->ParentCompany());
        root->ParentCompany()->ChartOfAccounts = kChartNorwegian;
        root->ParentCompany()->SetAccounts(*root->ParentCompany()->CopyAccounts());
        group.RunQueue();
        // SEK 28 600 x 1.05 - 18 000 - 5 520 - 4 600.
        QCOMPARE(TranslateTheSubsidiary(group, QStringLiteral("SEK"), u"100"_qs, u"105"_qs, 0.92), 1910.0);
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        for (const auto& [field, amount] : {std::pair{"sid1 F10 value", 5000}, std::pair{"sid1 F25 value", 3000}}) {
            TValuePath path;
            QVERIFY(DcChildPath(subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF")), QLatin1String(field), path));
            QVERIFY(DcSetInteger(path, amount));
        }
        StatementOnScreenAndOnPaper(group, printing,
                                    {{u"Resultat før skattekostnad"_qs, 4500},
                                     {u"Ordinære avskrivninger"_qs, 5500},
                                     {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 9175},
                                     {u"Endring i immaterielle eiendeler"_qs, -3000},
                                     {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -5000},
                                     {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -8000},
                                     {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -3000},
                                     {u"Effekt av valutakursendringer"_qs, 1200},
                                     {u"Netto endring i kontanter og kontantekvivalenter"_qs, -625},
                                     {u"Beholdning ved periodens begynnelse"_qs, 13550},
                                     {u"Beholdning ved periodens slutt"_qs, 12925},
                                     {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                                    QString(), QStringLiteral("cf6-own-intangibles.png"));
    }

    // E8 as a user has it without "Nytt år": its last year typed in a period column, so nothing
    // carried last year's closing rate. The words name S's rate as missing and what the rates
    // moved on its machinery and loan stands in the check row (1 120 - 640 = 480, the line of rates
    // 1 080). "Fjorårets balansekurs" 90 (per 100 SEK) typed for SEK on the currency page of
    // "Inställningar..." from the menu: the statement then works out the opening balances from the
    // balances at the end and the flows (machinery SEK 24 000 - 4 000, loan -12 000 + 2 000) and
    // shows E8 to the krone on screen and on paper, with no words.
    void lastYearsRateTypedInTheCurrencyTable()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(13, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        SetCfLastYearSource({});
        TVnCashflowRowManager& layout = *CashFlowLayout(group);
        layout.Recalculate();
        const QString words = layout.Notices().join(u'\n');
        QVERIFY2(words.contains(QString::fromUtf8("Fjorårets balansekurs for SEK er ikke kjent")), qPrintable(words));
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        bool typed = false;
        vntest::WhenModal<TPropertyForm>([&typed](TPropertyForm& form) {
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kCurrencyPage);
            TCurrencyTranslationDialog& currency = *form.CurrencyForm();
            if (!currency.SelectCurrency(QStringLiteral("SEK")))
                return;
            QTest::keyClicks(currency.LastClosingRateEdit, QStringLiteral("90"));
            emit currency.LastClosingRateEdit->editingFinished();
            typed = currency.LastClosingRateEdit->text() == QStringLiteral("90");
            SaveLook(&form, QStringLiteral("cf6-currency-page.png"));
            QTest::mouseClick(form.OKButton, Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Verktyg"), QString::fromUtf8("&Inställningar...")));
        QVERIFY(typed);
        QCOMPARE(group.Root()->ForeignCarry()->LastClosingRateOfCurrency(QStringLiteral("SEK")), 0.9);
        StatementOnScreenAndOnPaper(group, printing,
                                    {{u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -7360},
                                     {u"Nedbetaling av langsiktig gjeld"_qs, -1840},
                                     {u"Effekt av valutakursendringer"_qs, 600},
                                     {u"Netto endring i kontanter og kontantekvivalenter"_qs, -450},
                                     {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                                    QString(), QStringLiteral("cf6-last-years-rate-typed.png"));
    }

    // A statement that ties to the øre whose lines, each rounded to the krone, are a krone off.
    // P and its wholly owned S (bought at book value, 100, in 2015); last year the group held cash
    // 1 100 (P 1 000, S 100), machinery 100 and payables 50. P sells for 20.80 in cash,
    // depreciates its machinery by 10.40 (100 -> 89.60) and owes its suppliers 10.40 more (50 ->
    // 60.40); S holds its cash. Its result 20.80 - 10.40 = 10.40.
    // The statement: result before tax 10.40, depreciation 10.40, payables 10.40: operating 31.20;
    // the machinery's change is its depreciation (no investing); net change 31.20. The other way,
    // the cash: P 1 031.20 + S 100 = 1 131.20 at the end against 1 100, 31.20 (the sale's 20.80
    // and the 10.40 kept by owing the suppliers more). Start 1 100 + 31.20 - 1 131.20 = 0.
    // Rounded line by line: 10 + 10 + 10 = 30, but the change of cash shown is 1 131 - 1 100 = 31:
    // before, the check showed 1 100 + 30 - 1 131 = -1 in red with the warning. The rounding goes
    // to a line no other statement shows: with no line of exchange rates holding anything, the
    // largest of the statement's own change lines, the payables': 10 + 10 + 11 = 31, net 31,
    // 1 100 + 31 - 1 131 = 0, no words. The result keeps the income statement's 10 (10.40
    // rounded; then it took the krone and showed 11). On screen (each of the table's parts) and
    // on paper (each printed column) the lines add up to the sums shown.
    void roundedLinesAddUpOnScreenAndOnPaper()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        ImportedGroup group(
            QStringList{},
            {CashFlowCompanyInOre(u"556000-0001"_qs, u"Mor AB"_qs,
                                  {{1210, 89.60}, {1310, 100}, {1920, 1031.20}, {2081, -100}, {2091, -1050},
                                   {2099, -10.40}, {2440, -60.40}},
                                  {{3010, -20.80}, {7832, 10.40}}),
             CashFlowCompanyInOre(u"556000-0002"_qs, u"Datter AB"_qs, {{1920, 100}, {2081, -100}}, {})});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        QVERIFY(SubsidiaryWithForms(*root));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 1.0));
        QVERIFY(EnterAcquisition(*root, "2015-1-1", 100, 100, 0));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
        TypeLastYear(*root, {{u"Bankinnskudd, kontanter o.l."_qs, 1100},
                             {u"Maskiner og anlegg"_qs, 100},
                             {u"Leverandørgjeld"_qs, -50}});
        if (QTest::currentTestFailed())
            return;
        const QString result = u"Resultat før skattekostnad"_qs;
        const QString depreciation = u"Ordinære avskrivninger"_qs;
        const QString payables = u"Endring i leverandørgjeld"_qs;
        const QString operating = u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs;
        const QString net = u"Netto endring i kontanter og kontantekvivalenter"_qs;
        const QString start = u"Beholdning ved periodens begynnelse"_qs;
        const QString end = u"Beholdning ved periodens slutt"_qs;
        const QString check = u"Avvik: begynnelse + endring - slutt"_qs;
        QString printed;
        // The table keeps the other lines' amounts to the øre (shown whole, below); the line that
        // takes the rounding holds the whole krone it shows.
        StatementOnScreenAndOnPaper(group, printing,
                                    {{payables, 11},
                                     {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                                     {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                     {start, 1100},
                                     {check, 0}},
                                    QString(), QStringLiteral("cf6-rounded-lines.png"), &printed);
        if (QTest::currentTestFailed())
            return;
        const CashFlowExampleFigures shown{{result, 10}, {depreciation, 10}, {payables, 11}, {operating, 31},
                                           {net, 31},    {start, 1100},      {end, 1131},     {check, 0}};
        const QStringList columns = CashFlowColumnCaptions(*CashFlowLayout(group));
        for (const auto& [caption, amount] : shown)
            QVERIFY2(PrintedOnItsLine(printed, columns, caption, amount),
                     qPrintable(caption + u' ' + QString::number(amount) + QStringLiteral(" not on one line in\n") + printed));
        // No warning on screen or on paper.
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        const QString warning = u"Beholdningen ved periodens begynnelse pluss netto endring er ikke lik"_qs;
        QVERIFY2(!table->NoticeLabel()->text().contains(warning), qPrintable(table->NoticeLabel()->text()));
        QVERIFY2(!printed.simplified().contains(warning), qPrintable(printed));
        // The figures each part of the table shows, as texts read back in the program's number format.
        TVnCashflowRowManager& layout = *CashFlowLayout(group);
        const auto shownTexts = [&](int part, const QString& caption) {
            QStringList texts;
            QAbstractItemModel* model = table->Table(part)->model();
            for (int row = 0; row < layout.TableRowCount(); ++row)
                if (layout.RowAtTableRow(row)->Caption() == caption)
                    for (int column = 0; column < model->columnCount(); ++column)
                        texts << model->data(model->index(row, column), Qt::DisplayRole).toString();
            return texts;
        };
        const auto whole = [](const QString& text) {
            QString digits = text;
            digits.remove(QRegularExpression(QStringLiteral("[\\s\\x{00a0}]")));
            digits.replace(QChar(0x2212), u'-');
            return digits.isEmpty() ? 0.0 : digits.toDouble();
        };
        // Each column's lines against its sums: the operating lines against their sum and the net
        // change, the start and the change against the end and the check.
        const auto addsUp = [&](const std::vector<QStringList>& columns) {
            const QStringList& lines0 = columns[0];
            for (int column = 0; column < lines0.size(); ++column) {
                const auto at = [&](int line) { return whole(columns[line].value(column)); };
                if (at(0) + at(1) + at(2) != at(3) || at(3) != at(4) || at(5) + at(4) - at(6) != at(7))
                    return QStringLiteral("column %1: %2 + %3 + %4 / %5 / %6; %7 + change - %8 / %9")
                        .arg(column)
                        .arg(at(0))
                        .arg(at(1))
                        .arg(at(2))
                        .arg(at(3))
                        .arg(at(4))
                        .arg(at(5))
                        .arg(at(6))
                        .arg(at(7));
            }
            return QString();
        };
        const QStringList captions{result, depreciation, payables, operating, net, start, end, check};
        QStringList onScreen;
        for (int part = TCashFlowTableForm::kBase; part <= TCashFlowTableForm::kSums; ++part) {
            std::vector<QStringList> columns;
            for (const QString& caption : captions) {
                columns.push_back(shownTexts(part, caption));
                onScreen << QStringLiteral("%1/%2: %3").arg(part).arg(caption, columns.back().join(u'|'));
            }
            // The adjustments' part has no column without adjustments of the group.
            QVERIFY2(!columns[0].isEmpty() || part == TCashFlowTableForm::kAdjustments, qPrintable(QString::number(part)));
            QVERIFY2(addsUp(columns).isEmpty(), qPrintable(QStringLiteral("part %1 ").arg(part) + addsUp(columns)));
        }
        // The year's figures as the sum part shows them, whole.
        for (int line = 0; line < captions.size(); ++line)
            QVERIFY2(whole(shownTexts(TCashFlowTableForm::kSums, captions[line]).value(1)) == shown[line].second,
                     qPrintable(onScreen.join(u'\n')));
        // On paper each column (before the adjustments, the adjustments, the year, last year's
        // typed balances) adds up too.
        // Each figure read in its column: the adjustments (second) and last year's typed balances
        // (fourth) hold no result, blank as on screen.
        std::vector<QStringList> printedColumns;
        for (const QString& caption : captions)
            printedColumns.push_back(PrintedCashFlowRow(printed, columns, caption));
        QCOMPARE(printedColumns[0], (QStringList{u"10"_qs, QString(), u"10"_qs, QString()}));
        // The income statement shows the result before tax the cash flow starts from.
        QCOMPARE(RoundHalfEven(0, std::fabs(WorksheetTotal(*root->IncomeLayout(), u"Ordinært resultat før skattekostnad"_qs))), 10.0);
        QVERIFY2(addsUp(printedColumns).isEmpty(), qPrintable(addsUp(printedColumns) + u'\n' + printed));
    }

    // "Nytt räkenskapsår": the year just closed becomes last year's column of the table, and that
    // column, on screen and on paper, also after the group is saved and opened again, leaves out
    // the start, the change lines, the sums of the activities, the net change and the check its
    // year could not make, instead of a start and a check of 0 that would claim the first year
    // tied out and sums short of their lines. Its other figures stay; the new year's column
    // starts from the closing cash and checks its own figures. The words say what is left out.
    void firstYearBecomesLastYearsColumn()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(3, false, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        const auto openTable = [&]() -> TCashFlowTableForm* {
            group.Module.UpdateActions();
            if (!vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")))
                return nullptr;
            return Shown<TCashFlowTableForm>(group);
        };
        TCashFlowTableForm* table = openTable();
        QVERIFY(table);
        // What the sum table shows in a column on the row of a caption.
        const auto shown = [&](int column, const QString& caption) {
            TVnCashflowRowManager* layout = CashFlowLayout(group);
            QAbstractItemModel* model = table->Table(TCashFlowTableForm::kSums)->model();
            for (int row = 0; row < layout->TableRowCount(); ++row)
                if (layout->RowAtTableRow(row)->Caption() == caption)
                    return model->data(model->index(row, column), Qt::DisplayRole).toString();
            return QStringLiteral("no row");
        };
        const QString start = QString::fromUtf8("Beholdning ved periodens begynnelse");
        const QString net = QString::fromUtf8("Netto endring i kontanter og kontantekvivalenter");
        const QString check = QString::fromUtf8("Avvik: begynnelse + endring - slutt");
        const QStringList sums{QString::fromUtf8("Netto kontantstrøm fra operasjonelle aktiviteter"),
                               QString::fromUtf8("Netto kontantstrøm fra investeringsaktiviteter"),
                               QString::fromUtf8("Netto kontantstrøm fra finansieringsaktiviteter")};
        const QStringList unknown = QStringList{start, net, check, QString::fromUtf8("Endring i kundefordringer"),
                                                QString::fromUtf8("Endring i immaterielle eiendeler"),
                                                QString::fromUtf8("Periodens betalte skatt")}
                                    + sums;
        // The year's own column leaves them out too, the sums of the activities with the tax paid
        // and the change lines they would add up; the goodwill left at the year's end is no
        // change of the intangible assets.
        for (const QString& caption : unknown)
            QVERIFY2(shown(1, caption).isEmpty(), qPrintable(caption + u' ' + shown(1, caption)));
        QCOMPARE(shown(1, u"Resultat før skattekostnad"_qs), u"480"_qs);
        // The words name the sums left out, and ask for no balances at the acquisition of S, which
        // only the change lines would take.
        const QString sumWords = QString::fromUtf8("summene som bygger på dem (%1, %2)").arg(sums.join(u", "_qs), net);
        QVERIFY2(table->NoticeLabel()->text().contains(sumWords), qPrintable(table->NoticeLabel()->text()));
        QVERIFY2(!table->NoticeLabel()->text().contains(QString::fromUtf8("Balansen ved oppkjøpet")),
                 qPrintable(table->NoticeLabel()->text()));
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf4-first-year.png"));
        // On paper the lines of the three columns (before adjustments, the adjustments' sum, the
        // year) hold no figure where the year could not make it, line by line; the words stand
        // above them.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F6);
        const QString firstPrinted = printing.TakePrinted(true, QStringLiteral("cf4-first-year.pdf"));
        const QStringList firstColumns = CashFlowColumnCaptions(*CashFlowLayout(group));
        for (const QString& caption : unknown)
            QVERIFY2(PrintedCashFlowRow(firstPrinted, firstColumns, caption) == QStringList(3), qPrintable(caption + u'\n' + firstPrinted));
        // The adjustments' sum holds nothing: blank, as on screen.
        QCOMPARE(PrintedCashFlowRow(firstPrinted, firstColumns, u"Resultat før skattekostnad"_qs), (QStringList{u"480"_qs, QString(), u"480"_qs}));
        QVERIFY2(firstPrinted.simplified().contains(sumWords), qPrintable(firstPrinted));

        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        const auto lastYearsColumn = [&] {
            if (table->PartHeader(table->Table(TCashFlowTableForm::kSums), 2, Qt::DisplayRole) != u"0125-1225"_qs)
                return QStringLiteral("no column 0125-1225");
            for (const QString& caption : unknown)
                if (!shown(2, caption).isEmpty())
                    return caption + QStringLiteral(" shows ") + shown(2, caption);
            if (shown(2, u"Resultat før skattekostnad"_qs) != u"480"_qs
                || shown(2, u"Kjøp av datterselskap, netto likvider"_qs) != FormatScreenAmount(0, -740)
                || shown(2, u"Beholdning ved periodens slutt"_qs) != u"560"_qs)
                return QStringLiteral("last year's figures lost");
            // The new year starts from the closing cash and checks its own start + change - end.
            TVnCashflowRowManager* layout = CashFlowLayout(group);
            const double own = CashFlowTableAmount(*table, *layout, start) + CashFlowTableAmount(*table, *layout, net)
                               - CashFlowTableAmount(*table, *layout, u"Beholdning ved periodens slutt"_qs);
            if (shown(1, start) != u"560"_qs || shown(1, check) != FormatScreenAmount(0, own))
                return QStringLiteral("the year shows %1 and %2").arg(shown(1, start), shown(1, check));
            return QString();
        };
        table = openTable();
        QVERIFY(table);
        QCOMPARE(lastYearsColumn(), QString());
        // The words say what last year's column leaves out.
        const QString columnWords = QString::fromUtf8("Kolonnen 0125-1225 er laget av et år uten fjorårets tall");
        QVERIFY2(table->NoticeLabel()->isVisible() && table->NoticeLabel()->text().contains(columnWords)
                     && table->NoticeLabel()->text().contains(sumWords),
                 qPrintable(table->NoticeLabel()->text()));
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf-last-year-of-a-first-year.png"));

        // On paper the lines of the four columns (before adjustments, adjustments, the year, last
        // year) hold three figures where last year's could not be made, line by line.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F6);
        const QString printed = printing.TakePrinted(true, QStringLiteral("cf4-last-year-of-a-first-year.pdf"));
        const QStringList columns = CashFlowColumnCaptions(*CashFlowLayout(group));
        // Each of them as the sum table shows the adjustments' sum and the year (blank where it
        // holds nothing), last year's blank.
        const auto onPaper = [](QString text) { return text.replace(QChar(0xA0), u' '); };
        for (const QString& caption : unknown) {
            const QStringList row = PrintedCashFlowRow(printed, columns, caption);
            QVERIFY2(row.size() == 4 && row[3].isEmpty() && onPaper(row[1]) == onPaper(shown(0, caption))
                         && onPaper(row[2]) == onPaper(shown(1, caption)),
                     qPrintable(caption + u": "_qs + row.join(u'|') + u'\n' + printed));
        }
        QVERIFY2(PrintedCashFlowRow(printed, columns, u"Beholdning ved periodens slutt"_qs).value(3) == u"560"_qs, qPrintable(columns.join(u"|") + u"\n"_qs + printed));
        QCOMPARE(PrintedCashFlowRow(printed, columns, u"Resultat før skattekostnad"_qs).value(3), u"480"_qs);
        QVERIFY2(printed.simplified().contains(columnWords), qPrintable(printed));

        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Kassa.vtr"));
        QVERIFY(group.SaveCloseAndReopen(file));
        main = ShownMainWindow(group);
        QVERIFY(main);
        table = openTable();
        QVERIFY(table);
        QCOMPARE(lastYearsColumn(), QString());
    }

    // E7: P owns 80 % of S, bought on 1 January 2024 for 2 160 when S's equity was 1 500 (share
    // capital 1 000): goodwill 2 160 - 0.8 x 1 500 = 960 over four years, 20 a month, 480 left
    // at the start of 2026. The group of 2025 (2024 typed in a period column) goes through
    // "Nytt räkenskapsår" and takes 2026's figures from the companies' SIE files; P sells 10 % of
    // S on 1 July 2026 for 400 in cash (typed as "Mottatt kontant i år").
    // The sale takes 10/80 of the goodwill then left, 0.125 x (480 - 6 x 20) = 45, and of the
    // amortisation after it 0.125 x 120 = 15. The group's carrying amount of the shares sold is
    // 0.1 x (1 000 + 1 500 + S's 200 to 1 July) + 45 = 315, its gain 400 - 315 = 85; P's cost
    // 2 160 / 8 = 270, its own gain 130. S earns 400 (sales 600, depreciation 200) and its
    // customers owe 100 more; P earns 500 in cash.
    // Result before tax: P 630 + S 400 - amortisation (240 - 15) - (315 - 270) = 760. Operating
    // 760 + 200 + 225 - 85 - 100 = 1 000, the cash P and S earned; goodwill 480 - 225 - 45 = 210
    // at the end, so intangibles changed by the amortisation and the goodwill sold alone: no line
    // for them. The 400 received stand in financing; cash 2 740 + 1 400 = P 2 740 + S 1 400. The
    // check is 0, the words say nothing, and last year's column is 2025's statement: operating
    // 360 + 200 + 240 - 100 = 700, which ties out too.
    void saleOfSharesWithGoodwillAfterTheNewYear()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeE7(made);
        if (QTest::currentTestFailed())
            return;
        StatementOnScreenAndOnPaper(*made, printing,
                                    {{u"Resultat før skattekostnad"_qs, 760},
                                     {u"Ordinære avskrivninger"_qs, 200},
                                     {u"Avskrivning på goodwill"_qs, 225},
                                     {u"Gevinst ved salg av aksjer i datterselskap"_qs, -85},
                                     {u"Endring i kundefordringer"_qs, -100},
                                     {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1000},
                                     {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                                     {u"Endring i immaterielle eiendeler"_qs, 0},
                                     {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                                     {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 400},
                                     {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 400},
                                     {u"Effekt av valutakursendringer"_qs, 0},
                                     {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1400},
                                     {u"Beholdning ved periodens begynnelse"_qs, 2740},
                                     {u"Beholdning ved periodens slutt"_qs, 4140},
                                     {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                                    QString(), QStringLiteral("cf4-example-7-table.png"));
        if (QTest::currentTestFailed())
            return;
        auto* table = dynamic_cast<TCashFlowTableForm*>(made->Windows()->ActiveMonitor());
        QVERIFY(table);
        QCOMPARE(table->PartHeader(table->Table(TCashFlowTableForm::kSums), 2, Qt::DisplayRole).toString(), u"0125-1225"_qs);
        TCfGridManager& sums = *CashFlowLayout(*made)->Table();
        const auto lastYear = [&](const QString& caption) {
            TVnCashflowRowManager& layout = *CashFlowLayout(*made);
            for (int row = 0; row < layout.TableRowCount(); ++row)
                if (layout.RowAtTableRow(row)->Caption() == caption)
                    return sums.ShownSumValue(2, row);
            return std::nan("");
        };
        QCOMPARE(lastYear(u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs), 700.0);
        QCOMPARE(lastYear(u"Beholdning ved periodens slutt"_qs), 2740.0);
        QCOMPARE(lastYear(u"Avvik: begynnelse + endring - slutt"_qs), 0.0);
    }

    // The minority's share of the translation differences is last year's figure in the next year:
    // "Nytt räkenskapsår" carries E5's 45 (of F held 80 %) into KOMPKFSUM's last-year field, so the
    // line of exchange rates of the new year, whose companies hold no figures yet, takes the
    // whole 225 out again, the majority's 180 and the minority's 45.
    void minorityTranslationCarriedIntoTheNextYear()
    {
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(11, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F90 value")), 45.0);
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F91 value")), 45.0);
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QCOMPARE(CashFlowTableAmount(*table, *CashFlowLayout(group), u"Effekt av valutakursendringer"_qs), -225.0);
    }

    // What a company's page "Kontantstrøm" holds of the year is last year's after "Nytt
    // räkenskapsår" from the menu, and the new year starts with none of it: E1's S typed, as the
    // help has the user type them, fixed assets bought 120 and sold 30, a dividend to the minority
    // 15, a loan raised 400 and repaid 100, a gain of 10 on the sale (typed -10) and, as if bought
    // this year, 50 of stock at its purchase. After the roll each flow stands in the field "I fjor"
    // beside its own (F10 -> F11, F13 -> F14, F19 -> F20, F22 -> F23, F25 -> F26, F44 -> F45) and
    // every field of the new year is empty, the balance at the purchase too: the year it was
    // typed for is closed.
    void typedFlowsAreLastYearsAfterTheRoll()
    {
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(1, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*group.Root());
        QVERIFY(subsidiary);
        const auto field = [subsidiary](const QString& name) {
            TValuePath path;
            DcChildPath(subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF")), u"sid1 "_qs + name + u" value"_qs, path);
            return path;
        };
        struct Flow
        {
            const char *ThisYear, *LastYear;
            int Typed;
        };
        const Flow flows[] = {{"F10", "F11", 120}, {"F13", "F14", 30}, {"F19", "F20", 15},
                              {"F22", "F23", 400}, {"F25", "F26", 100}, {"F44", "F45", -10}};
        for (const Flow& flow : flows)
            QVERIFY2(DcSetInteger(field(QLatin1String(flow.ThisYear)), flow.Typed), flow.ThisYear);
        QVERIFY(DcSetInteger(field(u"F30"_qs), 50));
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012026"_qs);
        for (const Flow& flow : flows) {
            const TValuePath thisYear = field(QLatin1String(flow.ThisYear));
            QVERIFY2(DcIsNothing(thisYear) || DcIsUnset(thisYear), flow.ThisYear);
            QCOMPARE(DcGetFloat(field(QLatin1String(flow.LastYear))), double(flow.Typed));
        }
        const TValuePath stock = field(u"F30"_qs);
        QVERIFY(DcIsNothing(stock) || DcIsUnset(stock));
    }

    // E10's equity summary, then its year after. "Egenkapital i konsernet" gives the group's
    // result as the income statement does, the dividend's column included: 2 402 (worked above),
    // the minority's 548 (F's EUR 100 of each half at 20 % then 30 %, 228 + 342, less its share of
    // the surplus value's net amortisation, EUR 8 x 11.40 at 20 % then 30 %: 27 - 5 after the
    // roundings), the majority's 1 854; the equity as the balance sheet, 22 358 + 1 044 + 812 - 232
    // = 23 982, of it the minority's 30 % of F's EUR 1 600 and of the surplus value's EUR 70 net of
    // tax, at 11.60: 5 568 + 244 = 5 812. (The sale's translation, 253, moved from the translation
    // differences into the result: the equity is as before.)
    // The year after: "Nytt räkenskapsår", the companies updated from their 2026 files, the rates of
    // 2026 typed (average 11.80, closing 12.00), F's equity accounts at their own rate again and
    // its earned equity of 2025 (EUR 200 less the dividend, on 2098) at 11.40, as it was earned;
    // its translation difference booked. F earns EUR 100 in cash.
    // By hand: the result 1 180 - 118 (EUR 10 x 11.80) = 1 062 before tax; the tax paid 24 (EUR 2)
    // - 16 (232 -> 216, EUR 18 x 12) = 8; depreciation 118; operating 1 188. The machine 1 044 -> 960
    // (EUR 80 x 12) leaves 34 to the rates (EUR 90 x 0.40 - 10 x 0.20). Goodwill 812 -> 840: the
    // rates' 28 (EUR 70 x 0.40), no flow, so the line of intangible assets is 0.
    // Cash 22 358 -> 3 798 + 20 400 = 24 198, a change of 1 840; the line of exchange rates 1 840 -
    // 1 188 = 652, the other way F's cash EUR 1 600 x 0.40 + 100 x 0.20 = 660 and the deferred
    // tax's -8. The check is 0, and last year's column is E10's statement.
    // The line worked the third way, from the translation differences, as the statement reads
    // them: the reserve 1 892 -> 2 401 (F's 70 % of 2 420 and of 3 080, 1 694 and 2 156, and the
    // elimination's 198 and 245: the goodwill's EUR 70 x (11,60 and 12,00 - 10,00), 112 and 140,
    // and 70 % of the surplus value net of tax, EUR 70 x 11,60 = 812 and 62 x 12,00 = 744, less what
    // the group carries it at, EUR 146 x 10,00 less EUR 68 amortised net at 10,00 and 8 at 11,40
    // (688,80) and, in 2026, 8 more at 11,80 (594,40): 86,24 and 104,72; 2026's 2 400,72 shown
    // 2 401, as the elimination's rounded amounts give it with the krone 2025's closing kept: 2025
    // showed the owners' amortisation net of tax as 91 (114 less the tax's 23, 22,80) less the
    // minority's 22 (27 less 5, 27,36 and 4,56 each rounded), 69, which the acquisitions' own
    // rounded shares carry into 2026 as 617 (0,8 x (680 + 91,20) = 616,96) less 5 (4,56) = 612
    // against 544 + 69 = 613), +509 = F's 70 % of 660, 462, the goodwill's 28 and 70 % of the
    // surplus value's EUR 70 x 0,40 - 8 x 0,20 = 26,40, 18,48 (508,48). The minority's share,
    // "Minoritetens andel av omregningsdifferanser": of F's 3 080 and 2 420, 924 - 726 = 198, and
    // of the surplus value, 7,92 (30 % of 26,40): the minority interests 5 812 -> 6 343 less its
    // share of the result, 326 (325,68), 205 (205,92). Less the machine's 34 and the goodwill's 28,
    // no flows: 509 + 205 - 62 = 652. The minority's share of the surplus value's translation
    // counts from the rates it took it at: 20 % at the purchase's, the tenth of the sale at 11,50
    // (EUR 7,40, 85,10, which the group carried at 0,1 x (780 - 4 x 11,40) = 73,44: its 11,66 left
    // for the gain). 2025: 244 + 22 (27,36 - 4,56 amortised) - (0,2 x 780 + 85,10 = 241,10, 241)
    // = 25, so 751 = 726 + 25 is what "Nytt år" carries. 2026 starts from what 2025 showed the
    // minority held, 241 less the 22 it bore, 219 (its own count, 0,3 x 688,80 + 11,66 = 218,30,
    // would lose 2025's rounding): 223 + 28 - 219 = 32, 956 - 751 = 205, the minority interests'
    // change less its result (above). Before the closing kept those kroner, 2026 counted 218 (33:
    // 957 - 751 = 206) and carried the owners' 612 (the reserve 2 400, 508), the two krones
    // cancelling in the line. Before that, 2026 counted the tenth from the
    // purchase's rate (0,3 x 688,80 alone: 44, the 11,66 again) and "Nytt år" carried last year's
    // after the year had moved, 2026's surplus value and amortisation at 2025's rates (216 + 27 -
    // 207 = 36: 762, 0,3 x EUR 8 x (11,60 - 11,40) = 0,48 less than 2025's on that count): 968 -
    // 762 = 206, the two counts cancelling here (not so with larger amortisation and rates
    // further apart: tst_VnForeignSubsidiary, saleWithSurplusValuesTheYearAfter).
    // The same with the surplus value on F's intangible rights ("Konsesjoner, patenter, lisenser,
    // varemerker o.l.", which the line of intangible assets reads) instead of its machine: E10's
    // year after by hand, the rights EUR 90 -> 80, 1 044 -> 960. What the rates moved on them:
    // EUR 90 x (12.00 - 11.60) + (80 - 90) x (12.00 - 11.80) = 36 - 2 = 34; the other way, the
    // change less the amortisation at the average rate, 960 - 1 044 + 118 (EUR 10 x 11.80) = 34.
    // The line of intangible assets reads the change of the rights and the goodwill, -84 + 28 =
    // -56, as 56; without the rates' 34 and 28 and the amortisation's 118 (already in
    // "Ordinære avskrivninger"), 56 + 34 + 28 - 118 = 0: no cash moved. The line of exchange rates
    // leaves out both rates' parts, 28 + 34 = 62, and is 652 as above, so every figure of the year
    // is the machine's. Before, the line of intangible assets showed 84 (the rights' 118 - 34
    // beside the goodwill's 28 taken out), the line of rates 686 and the check 118, the words
    // naming the machinery for the amortisation.
    // Last year's column is E10's statement too, though that year's last year was typed in a
    // period column and no company's balances at its start are known: the rights' amortisation
    // is read from the surplus value, EUR 10 at 11.40 = 114, and their balance at the start in
    // euro is the end's 1 044 / 11.60 = 90 plus the 10: the rates moved EUR 100 x (11.60 -
    // 11.20) - 10 x (11.60 - 11.40) = 40 - 2 = 38; the other way, 1 044 - 1 120 + 114 = 38. The
    // line of intangible assets 0 (1 120 - 1 044 = 76 on it, less the amortisation's 114, plus the
    // rates' 38, beside the goodwill's 0 as in E10), the line of rates 611. Before, 76, 649 and a
    // check of 114.
    void foreignSaleEquitySummaryAndTheYearAfter_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QString>("surplusCaption");
        QTest::addColumn<double>("ratesOnIntangibles");
        QTest::addColumn<double>("ratesOnTypedLines");
        QTest::addColumn<double>("amortisedOnIntangibles");
        QTest::newRow("machine") << 15 << u"Maskiner og anlegg"_qs << 28.0 << 34.0 << 0.0;
        QTest::newRow("intangible rights") << 16 << u"Konsesjoner, patenter, lisenser, varemerker o.l."_qs << 62.0
                                           << 0.0 << -118.0;
    }
    void foreignSaleEquitySummaryAndTheYearAfter()
    {
        QFETCH(int, example);
        QFETCH(QString, surplusCaption);
        QFETCH(double, ratesOnIntangibles);
        QFETCH(double, ratesOnTypedLines);
        QFETCH(double, amortisedOnIntangibles);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(example, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        // The income statement shows the result at the accounts' sign.
        QCOMPARE(WorksheetTotal(*root->IncomeLayout(), QString::fromUtf8("Årsresultat")), -2402.0);
        const std::pair<const char*, double> summary[] = {{"sid1 F13 value", 2402}, {"sid1 F14 value", 548},
                                                          {"sid1 F15 value", 1854}, {"sid1 F10 value", 18170},
                                                          {"sid1 F11 value", 5812}, {"sid1 F12 value", 23982}};
        for (const auto& [child, amount] : summary)
            QVERIFY2(DcGetFloat(FormField(*root, "EKKC", 1, child)) == amount,
                     qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(child)).arg(DcGetFloat(FormField(*root, "EKKC", 1, child)))));

        IntoE10sYearAfter(group, *main);
        if (QTest::currentTestFailed())
            return;

        StatementOnScreenAndOnPaper(group, printing,
                                    {{u"Resultat før skattekostnad"_qs, 1062},
                                     {u"Periodens betalte skatt"_qs, 8},
                                     {u"Ordinære avskrivninger"_qs, 118},
                                     {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                                     {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1188},
                                     {u"Endring i immaterielle eiendeler"_qs, 0},
                                     {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                                     {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                     {u"Effekt av valutakursendringer"_qs, 652},
                                     {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1840},
                                     {u"Beholdning ved periodens begynnelse"_qs, 22358},
                                     {u"Beholdning ved periodens slutt"_qs, 24198},
                                     {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                                    QString(), QStringLiteral("cf5-example-%1-year-after.png").arg(example));
        if (QTest::currentTestFailed())
            return;
        auto* table = dynamic_cast<TCashFlowTableForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(table);
        QCOMPARE(table->PartHeader(table->Table(TCashFlowTableForm::kSums), 2, Qt::DisplayRole).toString(), u"0125-1225"_qs);
        TVnCashflowRowManager& layout = *CashFlowLayout(group);
        // Every column of the window has its heading, as on paper: the figures before
        // adjustments, the sum of the adjustments (there are none), the year, last year and 2024,
        // the period typed in the worksheets the year before. Before, the first two were blank.
        const auto headings = [&table](int part) {
            QStringList captions;
            for (int column = 0; column < table->Table(part)->model()->columnCount(); ++column)
                captions << table->PartHeader(table->Table(part), column, Qt::DisplayRole).toString();
            return captions;
        };
        QCOMPARE(headings(TCashFlowTableForm::kBase), QStringList{u"Innan justeringar"_qs});
        QCOMPARE(headings(TCashFlowTableForm::kAdjustments), QStringList());
        QCOMPARE(headings(TCashFlowTableForm::kSums),
                 (QStringList{u"Justeringar"_qs, u"0126-1226"_qs, u"0125-1225"_qs, u"2024"_qs}));
        const auto lastYear = [&](const QString& caption) {
            for (int row = 0; row < layout.TableRowCount(); ++row)
                if (layout.RowAtTableRow(row)->Caption() == caption)
                    return layout.Table()->ShownSumValue(2, row);
            return std::nan("");
        };
        for (const auto& [caption, amount] : E10Figures())
            QVERIFY2(lastYear(caption) == amount, qPrintable(caption + u' ' + QString::number(lastYear(caption))));
        // The goodwill and the machine's surplus value moved with the rates alone: the balance
        // sheet shows goodwill 812 -> 840 (EUR 70 x 11.60 -> 12.00; nothing bought, sold or
        // amortised) and the machine 1 044 -> 960 (EUR 90 -> 80 at 11.60 -> 12.00, depreciated
        // 118). What the statement works out the rates moved on them: the goodwill's 28 (EUR 70 x
        // 0.40), which would have shown as -28 on the line of intangible assets, and the surplus
        // value's 34 (EUR 90 x 0.40 - 10 x 0.20). The line of exchange rates takes both out of the
        // change of the translation differences, so that it holds the cash's alone: 652 (above)
        // = 660 - 8, where before it held 680 with the goodwill's 28 against the -28 in investing.
        auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(balance);
        for (const auto& [caption, last, now] : {std::tuple{u"Goodwill"_qs, 812.0, 840.0},
                                                 std::tuple{surplusCaption, 1044.0, 960.0}}) {
            const TVnRMRow* row = CashFlowBalanceRow(*root, caption);
            QVERIFY2(row, qPrintable(caption));
            QCOMPARE(RoundHalfEven(0, balance->GetReferenceValue(row->TableRowIndex())), last);
            QCOMPARE(RoundHalfEven(0, balance->GetGroupTotal(row->TableRowIndex())), now);
        }
        QCOMPARE(RoundHalfEven(2, layout.RatesPartOfIntangibles()), ratesOnIntangibles);
        QCOMPARE(RoundHalfEven(2, layout.RatesPartOfTypedLines()), ratesOnTypedLines);
        QCOMPARE(RoundHalfEven(2, layout.AmortisedPartOfIntangibles()), amortisedOnIntangibles);
        QCOMPARE(CashFlowTableAmount(*table, layout, u"Endring i immaterielle eiendeler"_qs), 0.0);
        QCOMPARE(CashFlowTableAmount(*table, layout, u"Effekt av valutakursendringer"_qs), 652.0);
        // The minority's share of the translation differences, last year's as 2025 showed it.
        const std::pair<const char*, double> minority[] = {
            {"sid1 F90 value", 956}, {"sid1 F91 value", 751}, {"sid1 F92 value", 205}};
        for (const auto& [child, amount] : minority)
            QVERIFY2(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, child)) == amount,
                     qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(child)).arg(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, child)))));
    }

    // "Egenkapital i konsernet" through two "Nytt år": last year's column is what the summary
    // showed when that year was closed, and a first year's is empty.
    // 2025 is E10 (foreignSaleEquitySummaryAndTheYearAfter): equity 18 170 + 5 812 = 23 982,
    // result 2 402 of which the minority's 548 and the majority's 1 854.
    // 2026 is its year after (F earns EUR 100, average 11.80, closing 12.00; 30 % minority all
    // year), worked by hand twice:
    //   result: F's 1 180 (EUR 100 x 11.80) less the machine's surplus amortisation 118 (EUR 10 x
    //   11.80) plus its deferred tax 23.60 (EUR 2 x 11.80): 1 085.60, shown 1 086; the minority's
    //   30 % of 1 085.60 = 325.68, shown 326, the majority's 1 086 - 326 = 760 (the other way,
    //   70 % of 1 085.60 = 759.92, 760; P earns nothing).
    //   equity: cash P 3 798 + F EUR 1 700 x 12 = 24 198, the machine's surplus value EUR 80 x 12 =
    //   960, goodwill EUR 70 x 12 = 840, deferred tax EUR 18 x 12 = -216: 25 782. The minority's
    //   30 % of F's EUR 1 700 and of the surplus value's EUR 62 net of tax, at 12: 6 120 + 223.20
    //   = 6 343; the majority's 25 782 - 6 343 = 19 439 (the other way, P's cash 3 798, 70 % of
    //   EUR 1 762 x 12 = 14 800.80 and the goodwill 840: 19 438.80, 19 439).
    // The second "Nytt år" shows 2026's figures as last year's, not 2025's. Before, the summary
    // had no column for last year.
    void equitySummaryLastYearThroughTwoNewYears()
    {
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(15, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        const QStringList e10{u"18170 | "_qs, u"5812 | "_qs, u"23982 | "_qs,
                              u"2402 | "_qs,  u"548 | "_qs,  u"1854 | "_qs};
        QCOMPARE(EquitySummaryShown(group, *main), e10);

        IntoE10sYearAfter(group, *main);
        if (QTest::currentTestFailed())
            return;
        const QStringList year2026{u"19439 | 18170"_qs, u"6343 | 5812"_qs, u"25782 | 23982"_qs,
                                   u"1086 | 2402"_qs,   u"326 | 548"_qs,   u"760 | 1854"_qs};
        QCOMPARE(EquitySummaryShown(group, *main), year2026);

        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012027"_qs);
        main->resize(800, 600);
        QStringList lastYear;
        for (const QString& line : EquitySummaryShown(group, *main))
            lastYear << line.section(u" | "_qs, 1);
        QCOMPARE(lastYear, (QStringList{u"19439"_qs, u"6343"_qs, u"25782"_qs, u"1086"_qs, u"326"_qs, u"760"_qs}));
        // The window at 800 x 600 shows both columns under their headings, every figure whole.
        TDuzoView* view = ActiveFormManager(group)->CurrentView();
        for (const char* name : {"HeadingThisYear", "HeadingLastYear", "FieldMajorityLastYear", "FieldMajorityResultLastYear"}) {
            auto* widget = dynamic_cast<QWidget*>(pagetest::ControlNamed(*view, name));
            QVERIFY2(widget && widget->isVisible(), name);
            const QRect shown(widget->mapTo(main, QPoint(0, 0)), widget->size());
            QVERIFY2(main->rect().contains(shown), name);
        }
        auto* majority = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*view, "FieldMajorityLastYear"));
        QVERIFY(majority->fontMetrics().horizontalAdvance(majority->Text()) < majority->contentsRect().width());
        QVERIFY(main->grab().save(vntest::GrabPath(QStringLiteral("equity-summary-last-year.png"))));

        // The file keeps the column: saved, closed and opened again from the recent files, the
        // summary shows it as before.
        QTemporaryDir folder;
        QVERIFY(group.SaveCloseAndReopen(folder.filePath(u"Konsern.vtr"_qs)));
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012027"_qs);
        QStringList reopened;
        for (const QString& line : EquitySummaryShown(group, *main))
            reopened << line.section(u" | "_qs, 1);
        QCOMPARE(reopened, lastYear);
    }

    // E10's year after (foreignSaleEquitySummaryAndTheYearAfter, the machine) with goodwill in a
    // company's own accounts beside F's acquisition goodwill, which moves with the rates alone
    // (EUR 70 at 11.60 -> 12.00, 812 -> 840: the rates' 28). P is on the Norwegian chart.
    // "parent": P buys a business for 1 000 in cash, all of it goodwill (1080), and amortises
    // 200 of it on 6020, holding 800 at the end.
    //   By the lines: result before tax 1 062 - 200 = 862; tax paid 8; depreciation 118 + 200 =
    //   318; operating 862 + 8 + 318 = 1 188 (the cash earned, as before); intangible assets
    //   -1 000, the purchase; exchange rates 652 as before (F's cash EUR 1 600 x 0.40 + 100 x 0.20
    //   = 660 less the deferred tax's 8); net 1 188 - 1 000 + 652 = 840.
    //   By the balances: cash P 3 798 - 1 000 = 2 798 + F's EUR 1 700 x 12 = 20 400, 23 198
    //   against 22 358, 840; goodwill 812 -> 840 + 800 = 1 640, a change of 828 = the rates' 28
    //   + P's cash 1 000 - its amortisation 200. The check 22 358 + 840 - 23 198 = 0.
    //   Before, the whole change of goodwill less the acquisitions' (none) was taken as the
    //   rates', 828: the line of intangible assets -828 + 828 - 200 = -200, the line of rates
    //   652 - 800 = -148, the check still 0 (1 188 - 200 - 148 = 840).
    // "subsidiary": F buys a business for EUR 100 in cash, all of it goodwill (1070 on BAS), not
    // amortised; its cash EUR 1 600 at the end, its total and so its translation as before.
    //   By the lines: operating 1 188 as before; intangible assets the cash at the average rate,
    //   EUR 100 x 11.80 = -1 180; exchange rates F's cash EUR 1 600 x 0.40 + (1 600 - 1 600) x
    //   0.20 = 640 less the tax's 8 = 632; net 1 188 - 1 180 + 632 = 640.
    //   By the balances: cash 3 798 + EUR 1 600 x 12 = 19 200, 22 998 against 22 358, 640;
    //   goodwill 812 -> 840 + 1 200 = 2 040, a change of 1 228 = the acquisition goodwill's 28 +
    //   what the rates moved on F's own, EUR 100 x (12.00 - 11.80) = 20, + the cash 1 180; the
    //   line of rates 652 less that 20 = 632. The check 22 358 + 640 - 22 998 = 0.
    //   Before, the line of intangible assets -1 228 + 1 228 = 0 and the line of rates 652 -
    //   1 200 = -548, the check still 0.
    void ownGoodwillBesideForeignGoodwill_data()
    {
        QTest::addColumn<SieText>("parent");
        QTest::addColumn<SieText>("subsidiary");
        QTest::addColumn<CashFlowExampleFigures>("expected");
        QTest::addColumn<double>("goodwillAtTheEnd");
        QTest::addColumn<double>("ratesOnIntangibles");
        const SieText parent = CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                               {{1310, 8722}, {1920, 3798}, {2081, -9000}, {2091, -3520}}, {}, 2026);
        const SieText subsidiary = CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                                   {{1920, 1700}, {2081, -1000}, {2091, -500}, {2098, -100}, {2099, -100}},
                                                   {{3010, -100}}, 2026);
        QTest::newRow("parent")
            << CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                               {{1080, 800}, {1310, 8722}, {1920, 2798}, {2081, -9000}, {2091, -3520}, {2099, 200}},
                               {{6020, 200}}, 2026)
            << subsidiary
            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 862},
                                      {u"Periodens betalte skatt"_qs, 8},
                                      {u"Ordinære avskrivninger"_qs, 318},
                                      {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1188},
                                      {u"Endring i immaterielle eiendeler"_qs, -1000},
                                      {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -1000},
                                      {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                      {u"Effekt av valutakursendringer"_qs, 652},
                                      {u"Netto endring i kontanter og kontantekvivalenter"_qs, 840},
                                      {u"Beholdning ved periodens begynnelse"_qs, 22358},
                                      {u"Beholdning ved periodens slutt"_qs, 23198},
                                      {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
            << 1640.0 << 28.0;
        QTest::newRow("subsidiary")
            << parent
            << CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                               {{1070, 100}, {1920, 1600}, {2081, -1000}, {2091, -500}, {2098, -100}, {2099, -100}},
                               {{3010, -100}}, 2026)
            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1062},
                                      {u"Periodens betalte skatt"_qs, 8},
                                      {u"Ordinære avskrivninger"_qs, 118},
                                      {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1188},
                                      {u"Endring i immaterielle eiendeler"_qs, -1180},
                                      {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -1180},
                                      {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                      {u"Effekt av valutakursendringer"_qs, 632},
                                      {u"Netto endring i kontanter og kontantekvivalenter"_qs, 640},
                                      {u"Beholdning ved periodens begynnelse"_qs, 22358},
                                      {u"Beholdning ved periodens slutt"_qs, 22998},
                                      {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
            << 2040.0 << 48.0;
    }
    void ownGoodwillBesideForeignGoodwill()
    {
        QFETCH(SieText, parent);
        QFETCH(SieText, subsidiary);
        QFETCH(CashFlowExampleFigures, expected);
        QFETCH(double, goodwillAtTheEnd);
        QFETCH(double, ratesOnIntangibles);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(15, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        NewYearFromFiles(group, *main, {parent, subsidiary});
        if (QTest::currentTestFailed())
            return;
        SetCfLastYearSource({});
        QVERIFY(root->ParentCompany());
        root->ParentCompany()->ChartOfAccounts = kChartNorwegian;
        root->ParentCompany()->SetAccounts(*root->ParentCompany()->CopyAccounts());
        group.RunQueue();
        // The total in euro is as before: EUR 1 700 x 12 - 10 000 - 5 000 - 1 140 - 1 180.
        QCOMPARE(TranslateTheSubsidiary(group, QStringLiteral("EUR"), QStringLiteral("11.8"), QStringLiteral("12"), 11.4), 3080.0);
        StatementOnScreenAndOnPaper(group, printing, expected, QString(),
                                    QStringLiteral("cf6-own-goodwill-%1.png").arg(QLatin1String(QTest::currentDataTag())));
        if (QTest::currentTestFailed())
            return;
        const TVnRMRow* goodwill = CashFlowBalanceRow(*root, u"Goodwill"_qs);
        QVERIFY(goodwill);
        auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(balance);
        QCOMPARE(RoundHalfEven(0, balance->GetReferenceValue(goodwill->TableRowIndex())), 812.0);
        QCOMPARE(RoundHalfEven(0, balance->GetGroupTotal(goodwill->TableRowIndex())), goodwillAtTheEnd);
        QCOMPARE(RoundHalfEven(2, CashFlowLayout(group)->RatesPartOfIntangibles()), ratesOnIntangibles);
    }

    // A subsidiary bought this year with a surplus value on intangible rights, amortised since the
    // purchase. P (last year's cash 20 000) buys all of F on 1 January 2025 and pays in cash. F
    // then held cash 1 000 and share capital 1 000 in its currency; its rights are worth 500 more
    // than their book value (none), over 5 years, with deferred tax at 22 %, 110. The net assets
    // at fair value, 1 000 + 500 - 110 = 1 390, are the price: no goodwill. F earns 100 in cash.
    // Its rights: 500 at the purchase, 100 amortised in the year (12 of 60 months), 400 left;
    // their deferred tax 110 -> 88 (0.22 x 400), 22 released. F's balance at the acquisition is
    // typed on its page "Kontantstrøm" in kroner at the purchase's rate: intangible assets 500 P,
    // deferred tax 110 P; the cash it held, 1 000 P, on the analysis.
    // "EUR": F in euro, P = 10.00, the average A = 10.50, the closing rate C1 = 11.00. Price 13 900
    //   (1 390 x 10.00), F's cash 10 000 then: "Kjøp av datterselskap, netto likvider" -3 900.
    //   In kroner: cash P 20 000 - 13 900 = 6 100 + F's EUR 1 100 x 11 = 12 100: 18 200; the
    //   rights 400 x 11 = 4 400; deferred tax -88 x 11 = -968. F's result 100 x 10.50 = 1 050,
    //   the amortisation 100 x 10.50 = 1 050, the tax released 22 x 10.50 = 231. F's translation
    //   difference 12 100 - 10 000 - 1 050 = 1 050 (the other way EUR 1 000 x (11 - 10) + 100 x
    //   (11 - 10.50) = 1 000 + 50).
    //   What the rates moved on the rights since the purchase, S1 C1 - S0 P + a A = 4 400 - 5 000
    //   + 1 050 = 450; the other way S0 (C1 - P) - a (C1 - A) = 500 x 1.00 - 100 x 0.50 = 450.
    //   On their deferred tax T0 (C1 - P) - t (C1 - A) = 110 - 11 = 99 (968 - 1 100 + 231).
    //   The group's translation differences 1 050 + 450 - 99 = 1 401.
    //   Lines: result before tax 1 050 - 1 050 = 0; the tax paid 231 + 968 - 1 100 = 99 (the
    //   deferred tax's rates, as the tax line reads its change); depreciation 1 050; operating
    //   1 149. Intangible assets: -4 400 + 5 000 brought in = 600, less the amortisation 1 050
    //   (the depreciation line's) plus the rates' 450: 0, no cash. Investing -3 900. Exchange
    //   rates 1 401 - 450 = 951; the other way F's cash's 1 050 less the deferred tax's 99.
    //   Net 1 149 - 3 900 + 951 = -1 800 = 18 200 - 20 000: the check 0.
    //   Before, the line of intangible assets kept its 600 (investing -3 300), the line of rates
    //   1 401, and the check 20 000 - 750 - 18 200 = 1 050: the amortisation counted twice,
    //   the words naming the fixed assets for it.
    //   Last year's closing rate plays no part: unknown, or 9.80, the same statement (taken as
    //   the rights' rate at the start it would make their rates 100 more, 550).
    // "NOK": F in kroner, the same figures at 1: price 1 390, F's cash 1 000, net -390; cash
    //   18 610 + 1 100 = 19 710; the rights 400, deferred tax -88; the result 100 - 100 = 0, the
    //   tax paid 22 + 88 - 110 = 0, depreciation 100, operating 100; intangible assets -400 +
    //   500 - 100 = 0; net 100 - 390 = -290 = 19 710 - 20 000. Before, that line 100, the check
    //   20 000 - 190 - 19 710 = 100, named as the fixed assets' as well.
    void surplusValueOfAPurchaseThisYear_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<double>("lastClosingRate");
        QTest::addColumn<CashFlowExampleFigures>("expected");
        QTest::addColumn<double>("ratesOnIntangibles");
        QTest::addColumn<double>("amortisedOnIntangibles");
        const CashFlowExampleFigures euro{{u"Resultat før skattekostnad"_qs, 0},
                                          {u"Periodens betalte skatt"_qs, 99},
                                          {u"Ordinære avskrivninger"_qs, 1050},
                                          {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1149},
                                          {u"Kjøp av datterselskap, netto likvider"_qs, -3900},
                                          {u"Endring i immaterielle eiendeler"_qs, 0},
                                          {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -3900},
                                          {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                          {u"Effekt av valutakursendringer"_qs, 951},
                                          {u"Netto endring i kontanter og kontantekvivalenter"_qs, -1800},
                                          {u"Beholdning ved periodens begynnelse"_qs, 20000},
                                          {u"Beholdning ved periodens slutt"_qs, 18200},
                                          {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        QTest::newRow("EUR, last year's rate unknown") << true << 0.0 << euro << 450.0 << -1050.0;
        QTest::newRow("EUR, last year's closing rate 9.80") << true << 9.8 << euro << 450.0 << -1050.0;
        QTest::newRow("NOK") << false << 0.0
                             << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 0},
                                                       {u"Periodens betalte skatt"_qs, 0},
                                                       {u"Ordinære avskrivninger"_qs, 100},
                                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 100},
                                                       {u"Kjøp av datterselskap, netto likvider"_qs, -390},
                                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -390},
                                                       {u"Effekt av valutakursendringer"_qs, 0},
                                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -290},
                                                       {u"Beholdning ved periodens begynnelse"_qs, 20000},
                                                       {u"Beholdning ved periodens slutt"_qs, 19710},
                                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                             << 0.0 << -100.0;
    }
    void surplusValueOfAPurchaseThisYear()
    {
        QFETCH(bool, foreign);
        QFETCH(double, lastClosingRate);
        QFETCH(CashFlowExampleFigures, expected);
        QFETCH(double, ratesOnIntangibles);
        QFETCH(double, amortisedOnIntangibles);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        // The purchase's rate: kroner for one unit of F's currency.
        const int rate = foreign ? 10 : 1;
        const int price = 1390 * rate;
        std::unique_ptr<ImportedGroup> made = std::make_unique<ImportedGroup>(
            QStringList{},
            std::vector<SieText>{CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                                 {{1310, price}, {1920, 20000 - price}, {2081, -20000}}, {}),
                                 CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                                 {{1920, 1100}, {2081, -1000}, {2099, -100}}, {{3010, -100}})});
        ImportedGroup& group = *made;
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = nullptr;
        TJuridicalPerson* subsidiary = ShownWithAcquisitions(group, main);
        QVERIFY(main && subsidiary);
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 1.0));
        // The rights' surplus value through "Spesifiser" on the analysis.
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group));
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
        QVERIFY(specify);
        specify->click();
        group.RunQueue();
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F2 value"), 222));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F4 value"), 0));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F3 value"), 500));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F6 value"), 5));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        QVERIFY(EnterAcquisition(*root, "2025-1-1", price, 1000, 0));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), price));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), 1000 * rate));
        if (foreign) {
            QVERIFY(SetEuroRates(*root, u"10.5"_qs, u"11"_qs, u"10"_qs, true));
            subsidiary->Accounts().SetCurrency(QStringLiteral("EUR"));
            for (int i = 0; i < subsidiary->Accounts().Count(); ++i)
                if (TAccountClass* account = subsidiary->Accounts().Edit(i); account->Number == 2081)
                    account->RateKind = kRateOwn;
            subsidiary->SetForeign(true);
            const double difference = ComputeAccountTotals(subsidiary->Accounts(), root).Group;
            QCOMPARE(difference, 1050.0);
            subsidiary->Accounts().SetCurrencyDiff(-difference);
            subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
            root->IncomeLayout()->PlaceAllCompanies();
            root->BalanceLayout()->PlaceAllCompanies();
            module.WriteRatesToAllCompanies();
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value"), 10.0));
            ExampleLastYearRate().Rate = lastClosingRate;
        }
        // F's balance at the acquisition on its page "Kontantstrøm", in kroner at the purchase's
        // rate: the rights' surplus value and its deferred tax.
        TValuePath page = subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF"));
        for (const auto& [field, amount] : {std::pair{"sid1 F33 value", 500 * rate}, std::pair{"sid1 F37 value", 110 * rate}}) {
            TValuePath path;
            QVERIFY(DcChildPath(page, QLatin1String(field), path) && DcSetInteger(path, amount));
        }
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F22 value")), 0.0);
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 101, "sid1 F13 value")), 100.0);
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 101, "sid1 F17 value")), 88.0);
        TypeLastYear(*root, {{u"Bankinnskudd, kontanter o.l."_qs, 20000}});
        const TVnRMRow* rights = CashFlowBalanceRow(*root, u"Konsesjoner, patenter, lisenser, varemerker o.l."_qs);
        auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(rights && balance);
        QCOMPARE(RoundHalfEven(0, balance->GetGroupTotal(rights->TableRowIndex())), 400.0 * (foreign ? 11 : 1));

        StatementOnScreenAndOnPaper(group, printing, expected, QString(),
                                    QStringLiteral("cf6-purchase-this-year-%1.png").arg(foreign ? u"eur"_qs : u"nok"_qs));
        if (QTest::currentTestFailed())
            return;
        TVnCashflowRowManager& layout = *CashFlowLayout(group);
        QCOMPARE(RoundHalfEven(2, layout.RatesPartOfIntangibles()), ratesOnIntangibles);
        QCOMPARE(RoundHalfEven(2, layout.AmortisedPartOfIntangibles()), amortisedOnIntangibles);
    }

    // A Norwegian parent, Mor AB (cash 20 000 last year), buys all of Datter AB on 1 July 2025 for
    // its equity, SEK 8 000 of share capital, in cash; the rates from the currency table per 100
    // SEK. At the purchase D held a machine of SEK 10 000, cash of SEK 2 000 and a loan of SEK
    // 4 000 (typed on its page "Kontantstrøm" in kroner at the purchase's rate). Since: sales SEK
    // 3 000 in cash, the machine depreciated by SEK 1 000, SEK 1 000 of the loan repaid (typed in
    // kroner at the year's average). At the end: machine 9 000, cash 4 000, loan 3 000, result
    // 2 000. Nothing carried last year's rate of SEK: a company bought this year needs none.
    //   Rising, P 0,90, A 0,95, C1 1,00: price 7 200. D's translation difference 9 000 + 4 000 -
    //   3 000 - 7 200 (share capital at P) - 1 900 (the result at A) = 900; the other way, its net
    //   assets SEK 8 000 x 0,10 + the result 2 000 x 0,05 = 900. Result 2 850 - 950 = 1 900,
    //   depreciation 950, operating 2 850; the purchase -(7 200 - 1 800 of its cash) = -5 400; the
    //   repayment -950. What the rates moved on the machine: 9 000 at the end less 9 000 at the
    //   purchase less the depreciation's -950 = 950 (10 000 x 0,10 - 1 000 x 0,05); on the loan
    //   -3 000 + 3 600 - 950 = -350 (-4 000 x 0,10 + 1 000 x 0,05): 600 in all, no flow. The line
    //   of rates 900 - 600 = 300, D's cash 2 000 x 0,10 + 2 000 x 0,05. Net 2 850 - 5 400 - 950 +
    //   300 = -3 200 = 16 800 (12 800 + 4 000) - 20 000.
    //   Falling, P 1,00, A 0,95, C1 0,90: price 8 000; translation difference 8 100 + 3 600 - 2 700
    //   - 8 000 - 1 900 = -900 (8 000 x -0,10 + 2 000 x -0,05). Result 1 900, depreciation 950;
    //   the purchase -(8 000 - 2 000) = -6 000; the repayment -950; the machine 8 100 - 10 000 +
    //   950 = -950 (10 000 x -0,10 - 1 000 x -0,05), the loan -2 700 + 4 000 - 950 = 350: -600.
    //   The line of rates -900 + 600 = -300 (2 000 x -0,10 + 2 000 x -0,05). Net 2 850 - 6 000 -
    //   950 - 300 = -4 400 = 15 600 (12 000 + 3 600) - 20 000.
    //   Rising with the repayment not typed: the loan's rates stay -350 (from its balances), so
    //   D's loan leaves -3 000 + 3 600 + 350 = 950 unexplained: the check 950, named with D.
    // Before, nothing of D's purchase was weighed: the line of rates held 900 (-900), the check
    // 600 (-600), and the words asked for «Fjorårets balansekurs for SEK».
    void sekSubsidiaryBoughtOnTheFirstOfJuly_data()
    {
        QTest::addColumn<bool>("rising");
        QTest::addColumn<bool>("repaymentTyped");
        QTest::addColumn<CashFlowExampleFigures>("expected");
        QTest::addColumn<double>("ratesOnTypedLines");
        QTest::addColumn<QString>("words");
        const auto figures = [](int purchase, int repayment, int rates, int net, int end, int check) {
            return CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1900},
                                          {u"Periodens betalte skatt"_qs, 0},
                                          {u"Ordinære avskrivninger"_qs, 950},
                                          {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 2850},
                                          {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, 0},
                                          {u"Kjøp av datterselskap, netto likvider"_qs, purchase},
                                          {u"Endring i immaterielle eiendeler"_qs, 0},
                                          {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, purchase},
                                          {u"Opptak av langsiktig gjeld"_qs, 0},
                                          {u"Nedbetaling av langsiktig gjeld"_qs, repayment},
                                          {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, repayment},
                                          {u"Effekt av valutakursendringer"_qs, rates},
                                          {u"Netto endring i kontanter og kontantekvivalenter"_qs, net},
                                          {u"Beholdning ved periodens begynnelse"_qs, 20000},
                                          {u"Beholdning ved periodens slutt"_qs, end},
                                          {u"Avvik: begynnelse + endring - slutt"_qs, check}};
        };
        QTest::newRow("rising") << true << true << figures(-5400, -950, 300, -3200, 16800, 0) << 600.0 << QString();
        QTest::newRow("falling") << false << true << figures(-6000, -950, -300, -4400, 15600, 0) << -600.0 << QString();
        QTest::newRow("rising, the repayment not typed")
            << true << false << figures(-5400, 0, 300, -2250, 16800, 950) << 600.0
            << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke lik beholdningen ved "
                                 "periodens slutt: avviket står nederst. Endret uten en linje i oppstillingen som "
                                 "forklarer dem: Gjeld til kredittinstitusjoner hos Datter AB (950 av avviket).");
    }
    void sekSubsidiaryBoughtOnTheFirstOfJuly()
    {
        QFETCH(bool, rising);
        QFETCH(bool, repaymentTyped);
        QFETCH(CashFlowExampleFigures, expected);
        QFETCH(double, ratesOnTypedLines);
        QFETCH(QString, words);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        const int price = rising ? 7200 : 8000;
        std::unique_ptr<ImportedGroup> made = std::make_unique<ImportedGroup>(
            QStringList{},
            std::vector<SieText>{CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                                 {{1310, price}, {1920, 20000 - price}, {2081, -20000}}, {}),
                                 CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                                 {{1210, 9000}, {1920, 4000}, {2081, -8000}, {2099, -2000}, {2350, -3000}},
                                                 {{3010, -3000}, {7832, 1000}})});
        ImportedGroup& group = *made;
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = nullptr;
        TJuridicalPerson* subsidiary = ShownWithAcquisitions(group, main);
        QVERIFY(main && subsidiary);
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        QVERIFY(SetCurrencyRates(*root, u"Svenska kronor"_qs, u"SEK"_qs, 100, u"95"_qs, rising ? u"100"_qs : u"90"_qs,
                                 rising ? u"90"_qs : u"100"_qs, true));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 1.0));
        QVERIFY(EnterAcquisition(*root, "2025-7-1", price, 8000, 0));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), price));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), rising ? 1800 : 2000));
        subsidiary->Accounts().SetCurrency(QStringLiteral("SEK"));
        for (int i = 0; i < subsidiary->Accounts().Count(); ++i)
            if (TAccountClass* account = subsidiary->Accounts().Edit(i); account->Number == 2081)
                account->RateKind = kRateOwn;
        subsidiary->SetForeign(true);
        const double difference = ComputeAccountTotals(subsidiary->Accounts(), root).Group;
        QCOMPARE(difference, rising ? 900.0 : -900.0);
        subsidiary->Accounts().SetCurrencyDiff(-difference);
        subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
        root->IncomeLayout()->PlaceAllCompanies();
        root->BalanceLayout()->PlaceAllCompanies();
        module.WriteRatesToAllCompanies();
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value"), rising ? 0.9 : 1.0));
        // D's page "Kontantstrøm": the machine and the loan at the purchase at its rate, nothing
        // depreciated before it, the repayment at the average.
        std::vector<std::pair<const char*, int>> typed{
            {"sid1 F46 value", rising ? 9000 : 10000}, {"sid1 F47 value", rising ? 3600 : 4000}, {"sid1 F41 value", 0}};
        if (repaymentTyped)
            typed.emplace_back("sid1 F25 value", 950);
        TValuePath page = subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF"));
        for (const auto& [field, amount] : typed) {
            TValuePath path;
            QVERIFY(DcChildPath(page, QLatin1String(field), path) && DcSetInteger(path, amount));
        }
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
        TypeLastYear(*root, {{u"Bankinnskudd, kontanter o.l."_qs, 20000}});

        StatementOnScreenAndOnPaper(group, printing, expected, words,
                                    QStringLiteral("cf7-bought-1-july-%1%2.png")
                                        .arg(rising ? u"rising"_qs : u"falling"_qs, repaymentTyped ? QString() : u"-forgotten"_qs));
        if (QTest::currentTestFailed())
            return;
        TVnCashflowRowManager& layout = *CashFlowLayout(group);
        QCOMPARE(RoundHalfEven(2, layout.RatesPartOfTypedLines()), ratesOnTypedLines);
        QVERIFY(layout.MissingLastRates().empty());
    }

    // A company's first purchase counts in the year the group is in, whatever its date, so the
    // statement counts it there too: P (cash 10 000 last year) buys 80 % of S for 4 000 in cash,
    // S's equity then 1 000 + 3 000 = 4 000 (goodwill 4 000 - 0,8 x 4 000 = 800, not amortised),
    // its cash 3 000 and its receivables 1 000 (typed on its page "Kontantstrøm", with nothing
    // depreciated before the purchase); S earns 600 in cash over 2025. The purchase dated 1 March
    // 2025, in the year, and dated 1 March 2026, after it, make the same group of 2025 and the
    // same statement, line for line.
    //   2025 by the lines: the result 600; the receivables 0 -> 1 000 all brought by S: no line;
    //   operating 600. The purchase -(4 000 - 3 000) = -1 000; the goodwill 0 -> 800 all bought:
    //   no line; investing -1 000. Net -400. By the balances: cash 10 000 -> P's 6 000 + S's
    //   3 600 = 9 600, -400; the check 10 000 - 400 - 9 600 = 0. Before, dated after the year,
    //   the purchase counted in none of the lines: 0 for it, -800 on the intangible assets, -1 000
    //   on the receivables, net -1 200, the check -800.
    //   The consolidation of either: the goodwill 800 (the other way, the group's assets 9 600 +
    //   1 000 + 800 = 11 400 hold P's equity 10 000, its 80 % of S's result 480 and the minority's
    //   920: the elimination took 4 000 of shares against 3 200 of S's equity and 800 of goodwill),
    //   the minority 20 % of S's 4 600, 920 (the other way, 20 % of S's cash and receivables,
    //   0,2 x 3 600 + 0,2 x 1 000 = 720 + 200).
    // "Nytt räkenskapsår" then takes the group into 2026 (S earns 500, 200 of it still owed by its
    // customers) and counts the purchase no second time, wherever its date: the result 500; the
    // receivables 1 000 -> 1 200, -200; operating 300; no purchase, the goodwill 800 -> 800; net
    // 300 = 9 900 (P 6 000, S 3 900) - 9 600, the check 0. Last year's column is 2025's statement
    // as it was shown.
    void firstPurchaseAfterTheYearCountsInTheYearItIsConsolidated()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        const CashFlowExampleFigures year2025{{u"Resultat før skattekostnad"_qs, 600},
                                              {u"Endring i kundefordringer"_qs, 0},
                                              {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 600},
                                              {u"Kjøp av datterselskap, netto likvider"_qs, -1000},
                                              {u"Endring i immaterielle eiendeler"_qs, 0},
                                              {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -1000},
                                              {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                              {u"Netto endring i kontanter og kontantekvivalenter"_qs, -400},
                                              {u"Beholdning ved periodens begynnelse"_qs, 10000},
                                              {u"Beholdning ved periodens slutt"_qs, 9600},
                                              {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        const CashFlowExampleFigures year2026{{u"Resultat før skattekostnad"_qs, 500},
                                              {u"Endring i kundefordringer"_qs, -200},
                                              {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 300},
                                              {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                                              {u"Endring i immaterielle eiendeler"_qs, 0},
                                              {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                                              {u"Netto endring i kontanter og kontantekvivalenter"_qs, 300},
                                              {u"Beholdning ved periodens begynnelse"_qs, 9600},
                                              {u"Beholdning ved periodens slutt"_qs, 9900},
                                              {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        // Per date: 2025's statement as shown, then 2026's and its last year's column.
        std::map<QString, std::array<ShownColumn, 3>> shown;
        for (const QString& date : {u"2025-3-1"_qs, u"2026-3-1"_qs}) {
            auto made = std::make_unique<ImportedGroup>(
                QStringList{},
                std::vector<SieText>{CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                                     {{1310, 4000}, {1920, 6000}, {2081, -10000}}, {}),
                                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                                     {{1510, 1000}, {1920, 3600}, {2081, -1000}, {2091, -3000},
                                                      {2099, -600}},
                                                     {{3010, -600}})});
            ImportedGroup& group = *made;
            QVERIFY(group.Imported);
            TVnRoot* root = group.Root();
            TVnMainForm* main = nullptr;
            TJuridicalPerson* subsidiary = ShownWithAcquisitions(group, main);
            QVERIFY(main && subsidiary);
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.8));
            QVERIFY(EnterAcquisition(*root, date.toLatin1().constData(), 4000, 1000, 3000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), 4000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), 3000));
            TValuePath page = subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF"));
            for (const auto& [field, amount] : {std::pair{"sid1 F31 value", 1000}, std::pair{"sid1 F41 value", 0}}) {
                TValuePath path;
                QVERIFY(DcChildPath(page, QLatin1String(field), path) && DcSetInteger(path, amount));
            }
            QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
            group.RunQueue();
            root->GetAcquisitionModule()->RecalculateRows();
            TypeLastYear(*root, {{u"Bankinnskudd, kontanter o.l."_qs, 10000}});
            QCOMPARE(RoundHalfEven(0, WorksheetTotal(*root->BalanceLayout(), u"Goodwill"_qs)), 800.0);
            QCOMPARE(RoundHalfEven(0, std::fabs(WorksheetTotal(*root->BalanceLayout(), u"Minoritetsinteresser"_qs))), 920.0);

            const QString look = QStringLiteral("cf-first-purchase-%1.png").arg(date);
            StatementOnScreenAndOnPaper(group, printing, year2025, QString(), look);
            if (QTest::currentTestFailed())
                return;
            shown[date][0] = CashFlowColumnPlain(group, *main, 1);

            NewYearFromFiles(group, *main,
                             {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 4000}, {1920, 6000}, {2081, -10000}},
                                              {}, 2026),
                              CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                              {{1510, 1200}, {1920, 3900}, {2081, -1000}, {2091, -3600}, {2099, -500}},
                                              {{3010, -500}}, 2026)});
            if (QTest::currentTestFailed())
                return;
            SetCfLastYearSource({});
            QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
            group.RunQueue();
            root->GetAcquisitionModule()->RecalculateRows();
            StatementOnScreenAndOnPaper(group, printing, year2026, QString(), QString(look).replace(u"-20"_qs, u"-next-20"_qs));
            if (QTest::currentTestFailed())
                return;
            shown[date][1] = CashFlowColumnPlain(group, *main, 1);
            shown[date][2] = CashFlowColumnPlain(group, *main, 2);
            QCOMPARE(shown[date][2], shown[date][0]);
            // The page "Kontantstrøm i konsernet" holds the purchase as last year's too.
            QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F17 value")), -1000.0);
        }
        QCOMPARE(shown[u"2026-3-1"_qs], shown[u"2025-3-1"_qs]);
    }

    // E10 (see E10Figures) as a user has it without "Nytt år": its last year typed in a period
    // column, so nothing carried any company's balances, and «Fjorårets balansekurs» 11.20 typed
    // for EUR on the currency page of "Inställningar..." from the menu. P, on the Norwegian chart,
    // bought a business for 1 000 in cash during the year, all of it goodwill (1080), and amortised
    // 200 of it (6020): it holds 800 of it and 2 798 of cash at the end, its result 200 lower. F's
    // goodwill from its purchase of 2015 (EUR 80, not amortised; EUR 10 of it sold on 1 July at
    // 11.50) moves with the rates 11.20 -> 11.60 (average 11.40).
    //   By the lines: result before tax 2 379 - 200 = 2 179; the tax paid 9; depreciation 114 +
    //   200 = 314; the gain -213; operating 2 179 + 9 + 314 - 213 = 2 289 (as E10: the amortisation
    //   is no cash); intangible assets -1 000, P's payment; investing -1 000; financing -342 +
    //   2 000 = 1 658; exchange rates 611 as in E10 (F's cash EUR 1 500 x 0.40 + 100 x 0.20 = 620
    //   less the deferred tax's 9); net 2 289 - 1 000 + 1 658 + 611 = 3 558.
    //   By the balances: cash 17 800 at the start (the business was bought in the year), at the
    //   end P 3 798 - 1 000 = 2 798 + F's EUR 1 600 x 11.60 = 18 560: 21 358, a change of 3 558.
    //   The check 17 800 + 3 558 - 21 358 = 0.
    //   What the rates moved on F's goodwill: EUR 80 held at the start x (11.60 - 11.20) = 32 less
    //   the EUR 10 sold x (11.60 - 11.50) = 1: 31; the other way, F's goodwill 896 -> EUR 70 x
    //   11.60 = 812, a change of -84, less the EUR 10 sold at 11.50 (-115): 31. The group's
    //   goodwill 896 -> 812 + 800 = 1 612, a change of 716 = 31 - 115 + P's 1 000 - its 200. The
    //   line of intangible assets: -716 (the change) + 31 (the rates', on the line of rates) -
    //   200 (P's amortisation, on the line of depreciation) - 115 (the goodwill sold with the
    //   shares, which the sale's gain holds) = -1 000; the other way, the cash P paid for the
    //   business, 1 000.
    //   Before, P's goodwill counted as the rates' with F's (nothing carried P's balance at the
    //   start): the rates' part 716 + 115 = 831, the line of intangible assets -716 + 831 - 200 -
    //   115 = -200 and the line of rates 611 + 31 - 831 = -189, the check still 0 (2 289 - 200 +
    //   1 658 - 189 = 3 558).
    void parentsGoodwillWithoutCarriedBalances()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(17, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        SetCfLastYearSource({});
        QVERIFY(root->ParentCompany());
        root->ParentCompany()->ChartOfAccounts = kChartNorwegian;
        root->ParentCompany()->SetAccounts(*root->ParentCompany()->CopyAccounts());
        group.RunQueue();
        root->IncomeLayout()->PlaceAllCompanies();
        root->BalanceLayout()->PlaceAllCompanies();
        root->GetAcquisitionModule()->RecalculateRows();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        bool typed = false;
        vntest::WhenModal<TPropertyForm>([&typed](TPropertyForm& form) {
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kCurrencyPage);
            TCurrencyTranslationDialog& currency = *form.CurrencyForm();
            if (!currency.SelectCurrency(QStringLiteral("EUR")))
                return;
            QTest::keyClicks(currency.LastClosingRateEdit,
                             QStringLiteral("11") + vn::FormatSettings::Current().DecimalSeparator + u'2');
            emit currency.LastClosingRateEdit->editingFinished();
            typed = true;
            QTest::mouseClick(form.OKButton, Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Verktyg"), QString::fromUtf8("&Inställningar...")));
        QVERIFY(typed);
        QCOMPARE(root->ForeignCarry()->LastClosingRateOfCurrency(QStringLiteral("EUR")), 11.2);
        StatementOnScreenAndOnPaper(group, printing,
                                    {{u"Resultat før skattekostnad"_qs, 2179},
                                     {u"Periodens betalte skatt"_qs, 9},
                                     {u"Ordinære avskrivninger"_qs, 314},
                                     {u"Gevinst ved salg av aksjer i datterselskap"_qs, -213},
                                     {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 2289},
                                     {u"Endring i immaterielle eiendeler"_qs, -1000},
                                     {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -1000},
                                     {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 1658},
                                     {u"Effekt av valutakursendringer"_qs, 611},
                                     {u"Netto endring i kontanter og kontantekvivalenter"_qs, 3558},
                                     {u"Beholdning ved periodens begynnelse"_qs, 17800},
                                     {u"Beholdning ved periodens slutt"_qs, 21358},
                                     {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                                    QString(), QStringLiteral("cf6-parents-goodwill-typed-year.png"));
        if (QTest::currentTestFailed())
            return;
        const TVnRMRow* goodwill = CashFlowBalanceRow(*root, u"Goodwill"_qs);
        auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(goodwill && balance);
        QCOMPARE(RoundHalfEven(0, balance->GetReferenceValue(goodwill->TableRowIndex())), 896.0);
        QCOMPARE(RoundHalfEven(0, balance->GetGroupTotal(goodwill->TableRowIndex())), 1612.0);
        QCOMPARE(RoundHalfEven(2, CashFlowLayout(group)->RatesPartOfIntangibles()), 31.0);
    }

    // The cash-flow table of a group with a foreign subsidiary (E8), opened from the menu in a main
    // window of 1 400 pixels and of 800: every row caption reads whole in the row list, the
    // headings of the panes and columns and every amount show whole, each table shows at least one
    // column whole and the table's own bar stays in the main window. At 1 400 pixels every pane
    // shows all its columns; at 800 the body scrolls sideways to the totals. A heading with a
    // longer caption than any, added in the layout editor while the table is open, reads whole in
    // the editor beside its amounts, widens the table's list as the table comes back, and F6 prints
    // it whole. Before, the list took a quarter of the body: at 1 400 pixels the section headings
    // and the sums' captions ended in "…", at 800 nearly every caption did, as the editor's did at
    // 800, and the printout cut the long caption at 60 mm ("... kontanter og ko").
    void captionsReadWholeAtEachWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1 400 pixels") << 1400 << 900;
        QTest::newRow("800 pixels") << 800 << 900;
        QTest::newRow("800 pixels, 500 high") << 800 << 500;
    }
    void captionsReadWholeAtEachWidth()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(13, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(width, height);
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout);
        const auto open = [&](const char* item) {
            group.Module.UpdateActions();
            QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8(item)));
        };
        const auto everythingWhole = [&](TCashFlowTableForm& table, const QString& look) {
            QTest::qWait(50);
            SaveLook(main, look);
            QVERIFY2(CutCaptions(table, *layout).isEmpty(), qPrintable(CutCaptions(table, *layout).join(u'\n')));
            QVERIFY2(CutHeadings(table).isEmpty(), qPrintable(CutHeadings(table).join(u'\n')));
            QVERIFY2(CutAmounts(table).isEmpty(), qPrintable(CutAmounts(table).join(u'\n')));
            QScrollBar* bar = table.VScrollBar();
            QVERIFY(bar->isVisible());
            QVERIFY2(bar->mapTo(main, QPoint(bar->width(), 0)).x() <= main->width(),
                     qPrintable(QString::number(bar->mapTo(main, QPoint(bar->width(), 0)).x())));
            QWidget* body = table.Body()->viewport();
            QScrollBar* sideways = table.Body()->horizontalScrollBar();
            QCOMPARE(sideways->value(), 0);
            QListView* list = table.RowList();
            QVERIFY(list->mapTo(body, QPoint(list->width(), 0)).x() <= body->width());
            // Where the window is wide, every column of every table; else each table's first
            // column in sight whole, and the body scrolls to the totals' last.
            for (int part = TCashFlowTableForm::kBase; part <= TCashFlowTableForm::kSums; ++part) {
                TTkOvcTable* cells = table.Table(part);
                const int columns = cells->model()->columnCount();
                QVERIFY(part == TCashFlowTableForm::kAdjustments || columns > 0);
                const int shown = width >= 1400 ? columns - 1 : cells->LeftCol();
                if (columns > 0)
                    QVERIFY2(cells->visualRect(cells->model()->index(0, shown)).right() < cells->viewport()->width(),
                             qPrintable(QStringLiteral("%1/%2").arg(part).arg(shown)));
            }
            // The window's bar reaches the last row in the list and in every table, under the
            // body's own bar where it has one.
            QCOMPARE(bar->maximum() > 0, height < 900);
            bar->setValue(bar->maximum());
            const int last = layout->TableRowCount() - 1;
            QVERIFY(list->visualRect(list->model()->index(last, 0)).bottom() < list->viewport()->height());
            for (int part = TCashFlowTableForm::kBase; part <= TCashFlowTableForm::kSums; ++part) {
                TTkOvcTable* cells = table.Table(part);
                if (cells->model()->columnCount() > 0)
                    QVERIFY2(cells->visualRect(cells->model()->index(last, 0)).bottom() < cells->viewport()->height(),
                             qPrintable(QString::number(part)));
            }
            bar->setValue(0);
            TTkOvcTable* totals = table.Table(TCashFlowTableForm::kSums);
            const auto totalsEnd = [&] { return totals->mapTo(body, QPoint(totals->width(), 0)).x(); };
            if (width >= 1400) {
                QCOMPARE(sideways->maximum(), 0);
                QVERIFY(totalsEnd() <= body->width());
            } else {
                QVERIFY(totalsEnd() > body->width());
                sideways->setValue(sideways->maximum());
                QVERIFY2(totalsEnd() <= body->width(), qPrintable(QString::number(totalsEnd())));
                sideways->setValue(0);
            }
        };
        open("V&antroltablå kassaflöde");
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QVERIFY(layout->TableRowCount() > 20);
        everythingWhole(*table, QStringLiteral("cf-captions-%1x%2.png").arg(width).arg(height));
        if (QTest::currentTestFailed())
            return;

        open("Avsnittsindelning &kassaflöde");
        auto* editor = Shown<TCashFlowRMForm>(group);
        QVERIFY(editor);
        editor->SetCurrentIndex(0);
        const QString longest = u"Effekt av valutakursendringer på kontanter og kontantekvivalenter i utlandet"_qs;
        vntest::WhenModal<TCfAddRowForm>([&longest](TCfAddRowForm& form) {
            form.KindButton(kCfHeader)->setChecked(true);
            form.CaptionEdit()->setText(longest);
            form.accept();
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        editor->RowList()->setFocus();
        QTest::keyClick(editor->RowList(), Qt::Key_Insert, Qt::ControlModifier);
        bool added = false;
        for (int row = 0; row < layout->TableRowCount(); ++row)
            added = added || layout->RowAtTableRow(row)->Caption() == longest;
        QVERIFY(added);
        // The editor's rows read whole beside their amounts, its body scrolling sideways where the
        // window is narrow.
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf-captions-%1x%2-editor.png").arg(width).arg(height));
        QVERIFY2(CutEditorRows(*editor->RowList(), *layout).isEmpty(),
                 qPrintable(CutEditorRows(*editor->RowList(), *layout).join(u'\n')));
        QVERIFY(editor->RowList()->mapTo(editor->Body()->viewport(), QPoint(editor->RowList()->width(), 0)).x()
                <= editor->Body()->viewport()->width());
        open("V&antroltablå kassaflöde");
        table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        everythingWhole(*table, QStringLiteral("cf-captions-%1x%2-longest.png").arg(width).arg(height));
        if (QTest::currentTestFailed())
            return;

        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F6);
        const QString printed = printing.TakePrinted(true, QStringLiteral("cf-captions-%1x%2-longest.pdf").arg(width).arg(height));
        QVERIFY2(printed.contains(longest), qPrintable(printed));
        QVERIFY2(PrintedOnItsLine(printed, CashFlowColumnCaptions(*CashFlowLayout(group)), u"Beholdning ved periodens slutt"_qs, 13550), qPrintable(printed));
    }

private:
    // The group's main window shown at 1 600 x 1 000 with the acquisition module on, and the
    // subsidiary whose acquisition forms that made (null when either failed).
    static TJuridicalPerson* ShownWithAcquisitions(ImportedGroup& group, TVnMainForm*& main)
    {
        main = ShownMainWindow(group);
        if (!main)
            return nullptr;
        main->resize(1600, 1000);
        TAcquisitionModule& module = *group.Root()->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        return SubsidiaryWithForms(*group.Root());
    }
    // A currency (Code, its Unit of units per rate) in the group's currency table, added as Name
    // where it is missing, with the year's average, closing and own rates; the table committed
    // where asked.
    static bool SetCurrencyRates(TVnRoot& root, const QString& name, const QString& code, int unit, const QString& average,
                                 const QString& closing, const QString& own, bool commit)
    {
        TCurrencyTranslationForm* currencies = root.CurrencyTable();
        if (!currencies)
            return false;
        if (currencies->IndexOf(code) < 0 && !currencies->AddCurrency(name, code, unit))
            return false;
        const int index = currencies->IndexOf(code);
        if (index < 0)
            return false;
        currencies->SetRateText(index, kRateAverage, average);
        currencies->SetRateText(index, kRateClosing, closing);
        currencies->SetRateText(index, kRateOwn, own);
        if (commit)
            currencies->CommitTable();
        return true;
    }
    static bool SetEuroRates(TVnRoot& root, const QString& average, const QString& closing, const QString& own, bool commit)
    {
        return SetCurrencyRates(root, u"Euro"_qs, u"EUR"_qs, 1, average, closing, own, commit);
    }

    // "Nytt räkenskapsår" from the menu, then the companies updated from their new files, written
    // where the old ones were ("Uppdatera vantrolföretag", every company; it asks before it updates).
    static void NewYearFromFiles(ImportedGroup& group, TVnMainForm& main, const std::vector<SieText>& files)
    {
        TVnRoot* root = group.Root();
        const int year = root->GetCompanyList()->GetYearStart().right(4).toInt();
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        QVERIFY(vntest::ClickMenuItem(main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        QCOMPARE(root->GetCompanyList()->GetYearStart(), QStringLiteral("0101%1").arg(year + 1));
        for (const SieText& file : files)
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, main));
    }

    // E10's year after, 2026: "Nytt år" from the menu and the companies read from their 2026 files
    // (F earns EUR 100); from here the statement reads what "Nytt år" carried (last year's closing
    // rate 11.60 and each company's balances at its end). F's translation difference booked at
    // 11.80 and 12: EUR 1 700 x 12 - 10 000 - 5 000 - 1 140 - 1 180 = 3 080, last year's 2 420 and
    // the year's 660.
    static void IntoE10sYearAfter(ImportedGroup& group, TVnMainForm& main)
    {
        NewYearFromFiles(group, main,
                         {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                          {{1310, 8722}, {1920, 3798}, {2081, -9000}, {2091, -3520}}, {}, 2026),
                          CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                          {{1920, 1700}, {2081, -1000}, {2091, -500}, {2098, -100}, {2099, -100}},
                                          {{3010, -100}}, 2026)});
        if (QTest::currentTestFailed())
            return;
        SetCfLastYearSource({});
        QCOMPARE(TranslateTheSubsidiary(group, QStringLiteral("EUR"), QStringLiteral("11.8"), QStringLiteral("12"), 11.4), 3080.0);
    }

    // The companies of E7 in 2025 and in 2026 (see saleOfSharesWithGoodwillAfterTheNewYear).
    static std::vector<SieText> E7Files(int year)
    {
        if (year == 2025)
            return {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                    {{1310, 2160}, {1920, 1840}, {2081, -1000}, {2091, -2700}, {2099, -300}}, {{3010, -300}}),
                    CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                    {{1210, 1000}, {1510, 600}, {1920, 900}, {2081, -1000}, {2091, -1200}, {2099, -300}},
                                    {{3010, -500}, {7832, 200}})};
        // P's gain on the shares sold (400 - 270) among its financial income.
        return {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                {{1310, 1890}, {1920, 2740}, {2081, -1000}, {2091, -3000}, {2099, -630}},
                                {{3010, -500}, {8070, -130}}, year),
                CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                {{1210, 800}, {1510, 700}, {1920, 1400}, {2081, -1000}, {2091, -1500}, {2099, -400}},
                                {{3010, -600}, {7832, 200}}, year)};
    }
    // E7 as a user makes it: the group of 2025 from SIE files with the purchase of 2024 and
    // 2024's group in a period column, "Nytt räkenskapsår" from the menu, the companies updated
    // from their 2026 files ("Uppdatera vantrolföretag"), and the sale through "Nytt
    // förvärv/avyttring" and its page.
    static void MakeE7(std::unique_ptr<ImportedGroup>& made)
    {
        made = std::make_unique<ImportedGroup>(QStringList{}, E7Files(2025));
        ImportedGroup& group = *made;
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(EnterAcquisition(*root, "2024-1-1", 2160, 1000, 500));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 4));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
        TypeLastYear(*root, {{u"Bankinnskudd, kontanter o.l."_qs, 2040}, {u"Kundefordringer"_qs, 500},
                             {u"Maskiner og anlegg"_qs, 1200}, {u"Goodwill"_qs, 720}});

        NewYearFromFiles(group, *main, E7Files(2026));
        if (QTest::currentTestFailed())
            return;

        const std::optional<bool> refused = PressNewAcquisition(group, main, -10);
        QVERIFY(refused && !*refused);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), -0.1);
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2026-7-1")));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), 400));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F4 value"), 400));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 1000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 1500));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F13 value"), 200));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 85.0);
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
    }

    // The cash-flow table of the menu shows the figures and the words, each figure whole, and F6
    // prints every line of the statement with its figure on the same printed line, the check
    // row's figure among them. Look names the picture of the window; Printed, when given, takes
    // the printed text.
    static void StatementOnScreenAndOnPaper(ImportedGroup& group, PdfPrinting& printing,
                                            const CashFlowExampleFigures& expected, const QString& words,
                                            const QString& look, QString* printedText = nullptr)
    {
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        for (const auto& [caption, amount] : expected)
            QVERIFY2(CashFlowTableAmount(*table, *layout, caption) == amount,
                     qPrintable(caption + u' ' + QString::number(CashFlowTableAmount(*table, *layout, caption))));
        QCOMPARE(table->NoticeLabel()->isVisible(), !words.isEmpty());
        QVERIFY2(table->NoticeLabel()->text().startsWith(words), qPrintable(table->NoticeLabel()->text()));
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
        QTest::qWait(50);
        SaveLook(main, look);

        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F6);
        const QString printed = printing.TakePrinted(true, QString(look).replace(u".png"_qs, u".pdf"_qs));
        if (printedText)
            *printedText = printed;
        for (const auto& [caption, amount] : expected)
            QVERIFY2(PrintedOnItsLine(printed, CashFlowColumnCaptions(*layout), caption, amount),
                     qPrintable(caption + u' ' + QString::number(amount) + QStringLiteral(" not on one line in\n") + printed));
    }

    // Worked example Example as a user makes it (see workedExampleOnScreenAndOnPaper_data): the
    // group imported from SIE files, the acquisition and what is typed on the pages. With
    // WithLastYear last year's group goes into the balance worksheet's period column; without it
    // the group is in its first year.
    static void MakeWorkedExample(int example, bool withLastYear, std::unique_ptr<ImportedGroup>& made)
    {
        const bool e1 = example == 1 || example == 7;
        const bool e3 = example == 4 || example == 5;
        const bool e6 = example == 6 || example == 12;
        // E6 with goodwill: S bought for 1 400, 400 over its equity, amortised over 20 years.
        const bool goodwill = example == 12;
        const bool e5 = example == 8 || example == 11;
        // E5 with a minority: P holds 80 % of F, bought for 1 600.
        const double share = example == 11 || (example >= 14 && example <= 17) ? 0.8 : 1;
        const int price = example == 11 ? 1600 : 2000;
        const bool e4 = example == 9 || example == 10;
        const bool e8 = example == 13;
        const bool e9 = example >= 14 && example <= 17;
        // E9 with a surplus value on F's machine and a dividend from F eliminated in a group column;
        // E10 with the surplus value on F's intangible rights instead of its machine; E10 with a
        // business P bought for 1 000 in cash during the year, all of it goodwill (1080), of which
        // it amortised 200 (6020).
        const bool e10 = example >= 15 && example <= 17;
        const bool rights = example == 16;
        const bool business = example == 17;
        const QString surplusCaption = rights ? u"Konsesjoner, patenter, lisenser, varemerker o.l."_qs : u"Maskiner og anlegg"_qs;
        std::vector<SieText> files;
        CashFlowExampleFigures lastYear;
        if (e1) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1210, 1000}, {1300, 300}, {1510, 300}, {1920, 200}, {2081, -100}, {2091, -1100},
                                      {2099, -200}, {2350, -400}},
                                     {{3010, -270}, {7832, 70}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1210, 200}, {1510, 100}, {1920, 50}, {2081, -100}, {2091, -200}, {2099, -50}},
                                     {{3010, -80}, {7832, 30}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 500},
                        {u"Kundefordringer"_qs, 300},
                        {u"Maskiner og anlegg"_qs, 1000},
                        {u"Gjeld til kredittinstitusjoner"_qs, -600}};
        } else if (e3) {
            // S's accounts hold its whole year: sales 1 000 + 3 000, costs 720 + 2 280, depreciation
            // 80 + 240.
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, 1800}, {1920, 800}, {2081, -1000}, {2091, -1000}, {2099, -600}},
                                     {{3010, -600}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1210, 360}, {1510, 900}, {1920, 820}, {2081, -500}, {2091, -900}, {2099, -680}},
                                     {{3010, -4000}, {4010, 3000}, {7832, 320}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 2000}};
        } else if (e4) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1210, 2000}, {1310, 500}, {1920, 1850}, {2081, -1000}, {2091, -2000}, {2099, -930},
                                      {2240, -120}, {2510, -300}},
                                     {{3010, -5000}, {4010, 3200}, {7832, 400}, {7970, 150}, {8910, 300}, {8940, 20}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     example == 10
                                         ? std::vector<std::pair<int, int>>{{1920, 800}, {2081, -100}, {2091, -400}, {2099, -260}, {2120, -40}}
                                         : std::vector<std::pair<int, int>>{{1920, 800}, {2081, -100}, {2091, -400}, {2099, -300}},
                                     example == 10 ? std::vector<std::pair<int, int>>{{3010, -800}, {4010, 500}, {8811, 40}}
                                                   : std::vector<std::pair<int, int>>{{3010, -800}, {4010, 500}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 2000}, {u"Maskiner og anlegg"_qs, 2000},
                        {u"Utbytte"_qs, -600}, {u"Betalbar skatt"_qs, -300}, {u"Utsatt skatt"_qs, -100}};
        } else if (e5) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, price}, {1920, 2400}, {2081, -1000}, {2091, -1000 - price}, {2099, -400}},
                                     {{3010, -400}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1510, 100}, {1920, 150}, {2081, -100}, {2091, -100}, {2099, -50}},
                                     {{3010, -250}, {4010, 200}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 3000}, {u"Kundefordringer"_qs, 1000}};
        } else if (e10) {
            files = {business ? CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                                {{1080, 800}, {1310, 8722}, {1920, 2798}, {2081, -9000}, {2091, -1968},
                                                 {2099, -1352}},
                                                {{6020, 200}, {8070, -754}, {8012, -798}})
                              : CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                                {{1310, 8722}, {1920, 3798}, {2081, -9000}, {2091, -1968}, {2099, -1552}},
                                                {{8070, -754}, {8012, -798}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1920, 1600}, {2081, -1000}, {2091, -500}, {2098, 100}, {2099, -200}}, {{3010, -200}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 17800}, {u"Goodwill"_qs, 896},
                        {surplusCaption, 1120}, {u"Utsatt skatt"_qs, -246},
                        {u"Omregningsdifferanser"_qs, -1611}};
        } else if (e9) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, 7700}, {1920, 3000}, {2081, -9000}, {2091, -800}, {2099, -900}}, {{8070, -900}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1920, 1700}, {2081, -1000}, {2091, -500}, {2099, -200}}, {{3010, -200}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 17500}, {u"Goodwill"_qs, 880},
                        {u"Omregningsdifferanser"_qs, -1280}};
        } else if (e8) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, 10000}, {1920, 5000}, {2081, -10000}, {2091, -5000}}, {}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1210, 24000}, {1510, 7000}, {1920, 9000}, {2081, -10000}, {2091, -8000},
                                      {2099, -6000}, {2350, -12000}, {2440, -4000}},
                                     {{3010, -30000}, {4010, 20000}, {7832, 4000}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 14000}, {u"Maskiner og anlegg"_qs, 18000},
                        {u"Kundefordringer"_qs, 4500}, {u"Gjeld til kredittinstitusjoner"_qs, -12600},
                        {u"Leverandørgjeld"_qs, -2700}, {u"Omregningsdifferanser"_qs, 1800}};
        } else if (e6) {
            // P's gain on the shares sold (700 less their cost, 200 or, with goodwill, 280) among
            // its financial income.
            const int cost = goodwill ? 1120 : 800;
            const int gain = 700 - (goodwill ? 280 : 200);
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, cost}, {1920, 1700}, {2081, -1000}, {2091, -(cost + 700 - gain)}, {2099, -gain}},
                                     {{8070, -gain}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1920, 3000}, {2081, -1000}, {2091, -1500}, {2099, -500}}, {{3010, -500}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 3500}};
            if (goodwill)
                lastYear.emplace_back(u"Goodwill"_qs, 200);
        } else {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1300, 1000}, {1510, 500}, {1920, 300}, {2081, -500}, {2091, -1000}, {2099, -300}},
                                     {{3010, -300}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1510, 840}, {1920, 260}, {2081, -100}, {2091, -800}, {2099, -200}}, {{3010, -200}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 1000}, {u"Kundefordringer"_qs, 500}};
        }
        made = std::make_unique<ImportedGroup>(QStringList{}, files);
        ImportedGroup& group = *made;
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = nullptr;
        TJuridicalPerson* subsidiary = ShownWithAcquisitions(group, main);
        QVERIFY(main && subsidiary);
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        QCOMPARE(subsidiary->Name(), u"Datter AB"_qs);
        TJuridicalPerson* parent = root->ParentCompany();
        QVERIFY(parent);
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), share));
        const auto typeOnPage = [](TJuridicalPerson& company, const char* field, int amount) {
            TValuePath path;
            return DcChildPath(company.Forms().PathOfName(QStringLiteral("KOMPKF")), QLatin1String(field), path)
                   && DcSetInteger(path, amount);
        };
        if (e1) {
            QVERIFY(EnterAcquisition(*root, "2015-1-1", 300, 100, 200));
            QVERIFY(typeOnPage(*parent, "sid1 F10 value", 300));
            if (example == 1)
                QVERIFY(typeOnPage(*parent, "sid1 F25 value", 200));
        } else if (e3) {
            QVERIFY(EnterAcquisition(*root, "2025-4-1", 1800, 500, 900));
            // The result from 1 January to the purchase, the cash paid and the cash S held.
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F13 value"), 200));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), 1800));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), 300));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
            QVERIFY(typeOnPage(*subsidiary, "sid1 F31 value", 700));
            if (example == 4)
                QVERIFY(typeOnPage(*subsidiary, "sid1 F41 value", 80));
        } else if (e4) {
            QVERIFY(EnterAcquisition(*root, "2015-1-1", 500, 100, 400));
            QVERIFY(typeOnPage(*parent, "sid1 F10 value", 900));
            QVERIFY(typeOnPage(*parent, "sid1 F13 value", 350));
            QVERIFY(typeOnPage(*parent, "sid1 F44 value", 150));
        } else if (e5) {
            // F in euro: the equity bought at its own rate 10.00, the other balances at the closing
            // rate 11.00, the result at the average 10.50; its translation difference 2 750 -
            // (1 000 + 1 000 + 525) typed with its accounts.
            QVERIFY(SetEuroRates(*root, u"10.5"_qs, u"11"_qs, u"10"_qs, false));
            QVERIFY(EnterAcquisition(*root, "2015-1-1", price, 100, 100));
            subsidiary->Accounts().SetCurrency(QStringLiteral("EUR"));
            for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
                TAccountClass* account = subsidiary->Accounts().Edit(i);
                const bool bought = account->Number == 2081 || account->Number == 2091;
                account->RateKind = bought ? kRateOwn
                                    : account->AccountClass == kAccountBalance && account->Number != 2099 ? kRateClosing
                                                                                                           : kRateAverage;
            }
            subsidiary->Accounts().SetCurrencyDiff(-225);
            subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
            subsidiary->SetForeign(true);
            root->IncomeLayout()->PlaceAllCompanies();
            root->BalanceLayout()->PlaceAllCompanies();
            module.WriteRatesToAllCompanies();
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value"), 10.0));
        } else if (e9) {
            QVERIFY(SetEuroRates(*root, u"11.4"_qs, u"11.6"_qs, u"10"_qs, true));
            if (e10) {
                // The machine's surplus value through "Spesifiser" on the analysis.
                QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
                group.RunQueue();
                group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
                group.RunQueue();
                QVERIFY(ActiveFormManager(group));
                auto* specify = dynamic_cast<TButtonCtrl*>(
                    pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
                QVERIFY(specify);
                specify->click();
                group.RunQueue();
                QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F2 value"), rights ? 222 : 223));
                QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F4 value"), 1000));
                QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F3 value"), 1200));
                QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F6 value"), 20));
                // Back to the worksheet, where Ctrl+A makes the sale below (in a field of the
                // page it selects the field's text).
                QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
                group.RunQueue();
            }
            QVERIFY(EnterAcquisition(*root, "2015-1-1", e10 ? 9968 : 8800, 1000, 0));
            subsidiary->Accounts().SetCurrency(QStringLiteral("EUR"));
            for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
                TAccountClass* account = subsidiary->Accounts().Edit(i);
                if (account->Number == 2081 || account->Number == 2091)
                    account->RateKind = kRateOwn;
                // The dividend paid on 1 October at 11.40, the year's average.
                if (account->Number == 2098)
                    account->RateKind = kRateAverage;
            }
            subsidiary->SetForeign(true);
            const double difference = ComputeAccountTotals(subsidiary->Accounts(), root).Group;
            // E10's F: EUR 1 600 x 11.60 - 10 000 - 5 000 + 1 140 (the dividend at 11.40) - 2 280 =
            // 2 420; last year's 1 800 and the year's EUR 1 500 x 0.40 + (100 + 100 - 100) x 0.20.
            QCOMPARE(difference, e10 ? 2420.0 : 2440.0);
            subsidiary->Accounts().SetCurrencyDiff(-difference);
            subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
            root->IncomeLayout()->PlaceAllCompanies();
            root->BalanceLayout()->PlaceAllCompanies();
            module.WriteRatesToAllCompanies();
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value"), 10.0));
            ExampleLastYearRate().Rate = e10 ? 11.2 : 11.0;
            // The minority's share of last year's translation differences, typed in a first year.
            QVERIFY(DcSetInteger(FormField(*root, "KOMPKFSUM", 1, "sid1 F91 value"), e10 ? 379 : 300));
            // The sale through "Nytt förvärv/avyttring" and its page: F's equity at the sale in euro
            // (its share capital, its other equity at the start of the year, its result since).
            const std::optional<bool> refused = PressNewAcquisition(group, main, -10);
            QVERIFY(refused && !*refused);
            QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2025-7-1")));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), 2000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F4 value"), 2000));
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 2, "sid1 F7 value"), 11.5));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 1000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 500));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F13 value"), 100));
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F22 value")), 80.0);
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), e10 ? 213.0 : 286.0);
            // What F paid its minority, in kroner at the payment's rate.
            if (e10)
                QVERIFY(typeOnPage(*subsidiary, "sid1 F19 value", 342));
        } else if (e8) {
            // S made SEK at 92 average, 95 closing and 100 own per 100 SEK; the equity it held at the
            // purchase and earned since at the own rate, as it was eliminated; the rest as read from
            // its file (balances at the closing rate, results and 2099 at the average). The
            // difference the program then shows is booked as S's translation difference.
            QVERIFY(SetCurrencyRates(*root, u"Svenska kronor"_qs, u"SEK"_qs, 100, u"92"_qs, u"95"_qs, u"100"_qs, true));
            QVERIFY(EnterAcquisition(*root, "2015-1-1", 10000, 10000, 0));
            subsidiary->Accounts().SetCurrency(QStringLiteral("SEK"));
            for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
                TAccountClass* account = subsidiary->Accounts().Edit(i);
                if (account->Number == 2081 || account->Number == 2091)
                    account->RateKind = kRateOwn;
            }
            subsidiary->SetForeign(true);
            const double difference = ComputeAccountTotals(subsidiary->Accounts(), root).Group;
            QCOMPARE(difference, -720.0);
            subsidiary->Accounts().SetCurrencyDiff(-difference);
            QCOMPARE(ComputeAccountTotals(subsidiary->Accounts(), root).Group, 0.0);
            subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
            root->IncomeLayout()->PlaceAllCompanies();
            root->BalanceLayout()->PlaceAllCompanies();
            module.WriteRatesToAllCompanies();
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value"), 1.0));
            // The purchase and the repayment, in kroner at the year's average rate; last year's
            // closing rate 0.90.
            QVERIFY(typeOnPage(*subsidiary, "sid1 F10 value", 7360));
            QVERIFY(typeOnPage(*subsidiary, "sid1 F25 value", 1840));
            ExampleLastYearRate().Rate = 0.90;
        } else if (e6) {
            QVERIFY(EnterAcquisition(*root, "2015-1-1", goodwill ? 1400 : 1000, 1000, 0));
            if (goodwill)
                QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 20));
            // The sale as a user makes it: "Nytt förvärv/avyttring" with -20 %, then its page.
            const std::optional<bool> refused = PressNewAcquisition(group, main, -20);
            QVERIFY(refused && !*refused);
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), -0.2);
            QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2025-1-1")));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), 700));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F4 value"), 700));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 1000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 1500));
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), goodwill ? 160.0 : 200.0);
        } else {
            QVERIFY(EnterAcquisition(*root, "2025-1-1", 1000, 100, 800));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), 1000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), 260));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
            if (example == 2)
                QVERIFY(typeOnPage(*subsidiary, "sid1 F31 value", 640));
        }
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
        if (withLastYear)
            TypeLastYear(*root, lastYear);
        if (e10) {
            // P's dividend from F eliminated in a column under "Utbytte og konsernbidrag": it leaves
            // P's result and goes back to the other equity F paid it from.
            auto* income = dynamic_cast<TGridManager*>(root->IncomeLayout()->GridManager());
            auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
            QVERIFY(income && balance);
            const QString id = QStringLiteral("utbytte");
            for (TGridManager* grid : {income, balance}) {
                auto column = std::make_unique<TVnColumn>(grid->RowCount());
                column->SetId(id);
                column->SetCaption(QStringLiteral("Utbytte fra Datter AB"));
                column->SetKind(5);
                QVERIFY(grid->AddGroupColumn(std::move(column)));
            }
            // The income statement shows a profit at the accounts' sign, an income negative.
            QVERIFY(income->SetGroupCellValue(RowOfCaption(*root->IncomeLayout(), u"Inntekt på investering i datterselskap"_qs), id, 798, 5));
            QVERIFY(balance->SetGroupCellValue(RowOfCaption(*root->BalanceLayout(), u"Annen egenkapital"_qs), id, -798, 5));
            QVERIFY(balance->SetGroupCellValue(RowOfCaption(*root->BalanceLayout(), u"Årets resultat"_qs), id, 798, 5));
            module.RecalculateRows();
        }
        if (e9 && !e10) {
            // The translation the shares sold carried left the translation differences for the
            // gain: 1 820 of the group's stay, as worked above.
            auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
            const TVnRMRow* differences = CashFlowBalanceRow(*root, u"Omregningsdifferanser"_qs);
            QVERIFY(balance && differences);
            QCOMPARE(balance->GetGroupTotal(differences->TableRowIndex()), -1820.0);
        }

        if (e4) {
            // The dividend paid, typed in its row of the layout.
            TVnCashflowRowManager* statement = CashFlowLayout(group);
            QVERIFY(statement);
            TRMRow* paid = nullptr;
            for (TRMRow* row = statement->Root(); row && !paid; row = row->NextRow())
                paid = row->Caption() == u"Utbetalt utbytte"_qs ? row : nullptr;
            QVERIFY(paid);
            paid->TRMRow::SetUB(-600);
        }
    }
};

VN_TEST_CLASS(TstVnCashFlowExamples);
#include "tst_VnCashFlowExamples.moc"
