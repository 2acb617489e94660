#include "CashFlowTestGroup.h"

#include "group/AccountClass.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupUtils.h"
#include "group/SortedAccountList.h"

namespace cashflowwordstest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");

// One case of the words' rules: P's accounts of 2025 besides its shares in S (300) and its
// equity, last year's group figures, the amounts typed on P's page "Kontantstrøm", and the lines
// the words name with the part of the check each leaves unexplained ("captions: amount").
struct WordsCase
{
    const char* Name;
    acqgroup::Accounts Parent;
    std::vector<std::pair<const char*, double>> LastYear;
    std::vector<std::pair<const char*, int>> Typed;
    QStringList Named;
    // S bought on 1 January 2025 with machinery of 400 (typed on its page when BroughtTyped)
    // instead of in 2015; the dividend paid typed in its row; no line reading the intangibles,
    // as in a layout of an earlier version.
    bool BoughtThisYear = false;
    bool BroughtTyped = false;
    double DividendPaid = 0;
    bool IntangiblesUnread = false;
};

// The cases, each line group explained and not. The amounts are the lines' changes in the
// accounts' signs (assets up, debts down positive) less what the statement's lines explain.
const std::vector<WordsCase>& Cases()
{
    static const std::vector<WordsCase> cases{
        // Machinery 1 200 -> 1 000, all of it the depreciation of 200.
        {"fixed assets: depreciation", {{1200, 1000}, {6000, 200}}, {{"Maskiner og anlegg", 1200}}, {}, {}},
        // 300 bought as well (1 200 + 300 - 200): named until the purchase is typed.
        {"fixed assets: purchase not typed", {{1200, 1300}, {6000, 200}}, {{"Maskiner og anlegg", 1200}}, {},
         {"Maskiner og anlegg: 300"}},
        {"fixed assets: purchase typed", {{1200, 1300}, {6000, 200}}, {{"Maskiner og anlegg", 1200}}, {{"sid1 F10", 300}},
         {}},
        // A machine of book value 500 sold for 350 (1 200 - 500 - 200): the proceeds and the loss.
        {"fixed assets: disposal typed", {{1200, 500}, {6000, 200}}, {{"Maskiner og anlegg", 1200}},
         {{"sid1 F13", 350}, {"sid1 F44", 150}}, {}},
        {"fixed assets: disposal not typed", {{1200, 500}, {6000, 200}}, {{"Maskiner og anlegg", 1200}}, {},
         {"Maskiner og anlegg: -500"}},
        // Written down by 100 besides the depreciation.
        {"fixed assets: write-down", {{1200, 900}, {6000, 200}, {6050, 100}}, {{"Maskiner og anlegg", 1200}}, {}, {}},
        // Fixtures of 100 bought untyped: the kind's lines are one group, named by those that changed.
        {"fixed assets on two lines", {{1200, 1000}, {1230, 100}, {6000, 200}}, {{"Maskiner og anlegg", 1200}}, {},
         {QString::fromUtf8("Maskiner og anlegg og Driftsløsøre, inventar, verktøy, kontormaskiner o.l.: 100")}},
        // S's machinery of 400 came with S: no purchase to type. Without S's balances at the
        // purchase the words name that balance with what it leaves in the check row beside the
        // lines named, here nothing: the amounts named add up to the check row, 0.
        {"fixed assets an acquisition brought, typed", {}, {}, {}, {}, true, true},
        {"fixed assets an acquisition brought, not typed", {}, {}, {}, {}, true, false},
        // The debt 600 -> 400.
        {"long-term debts: repayment typed", {{2220, -400}}, {{"Gjeld til kredittinstitusjoner", -600}},
         {{"sid1 F25", 200}}, {}},
        {"long-term debts: repayment not typed", {{2220, -400}}, {{"Gjeld til kredittinstitusjoner", -600}}, {},
         {"Gjeld til kredittinstitusjoner: 200"}},
        // Last year's dividend of 600 paid.
        {"dividends owed: paid", {}, {{"Utbytte", -600}}, {}, {}, false, false, -600},
        {"dividends owed: payment not typed", {}, {{"Utbytte", -600}}, {}, {"Utbytte: 600"}},
        // Shares bought for trading: no line explains them.
        {"a line no line explains", {{1810, 250}}, {}, {}, {"Markedsbaserte aksjer: 250"}},
        // S bought in 2015 for 400 with goodwill 100 over 20 years: 50 left last year, 45 now.
        // The intangibles' change line reads it; without that line its amortisation still
        // explains it, and a last year's figure typed 5 too high is named.
        {"goodwill: read by the change of intangibles", {}, {{"Goodwill", 50}}, {}, {}},
        {"goodwill: amortisation", {}, {{"Goodwill", 50}}, {}, {}, false, false, 0, true},
        {"goodwill: more than the amortisation", {}, {{"Goodwill", 55}}, {}, {"Goodwill: -5"}, false, false, 0, true},
    };
    return cases;
}

// The words on the group's equity where the subsidiary has a minority (2025). P bought S on
// 1 January 2024, when S's share capital was 1 000 and its other equity 3 000 (kroner) or 9 000
// (SEK at 1.00), and S earns in the year. What the worksheet moves of S's result from the
// majority's other equity to "Minoritetsinteresser" is the minority's share of the result, no
// change the words may name: they name what the check holds of the equity's fall, nothing where
// the equity fell by nothing but that.
struct EquityCase
{
    const char* Name;
    QString Share;
    int Price, OtherEquityBought;
    acqgroup::Accounts Parent, Subsidiary;
    std::vector<std::pair<const char*, double>> LastYear;
    double Check;
    // What the words name of the equity's fall; 0 when they say nothing of the equity.
    int EquityNamed;
    QStringList LinesNamed;
    // The group's other equity and minority interests (at the accounts' sign) and the minority's
    // share of the result (as the income statement shows it), as the hand working has them.
    double OtherEquity, Minority, MinorityShare;
    // A SEK subsidiary (its accounts in SEK): its closing, average and last year's closing rate,
    // the translation difference its accounts hold in kroner (a gain positive), and the
    // minority's share of last year's, typed on "Kontantstrøm" as in a first year (in the sign
    // that takes it out of the translation differences' credit). 0 for a Norwegian one.
    double Closing = 0, Average = 0, LastClosing = 0;
    int Translation = 0, MinorityTranslationLastYear = 0;
    // S's dividend: P's share of it eliminated in a column of the group (P's income out of the
    // result, S's other equity given back), and the minority's share typed as paid to it.
    int ParentsDividend = 0, MinorityDividend = 0;
};

// The Norwegian S (bought for 4 000): cash 4 000 -> 4 600, it earns 600 in cash.
const acqgroup::Accounts kEarning{{1920, 4600}, {2000, -1000}, {2050, -3000}, {2099, -600}, {3000, -600}};
// Last year's group with S 80 % owned: goodwill 4 000 - 0.8 x 4 000 = 800 (not amortised), the
// minority 0.2 x 4 000 = 800; P's cash 1 000 and S's 4 000; P's share capital 2 000 and other
// equity 3 000, which S has added nothing to since the purchase.
const std::vector<std::pair<const char*, double>> kLastYearWithMinority{
    {"Bankinnskudd, kontanter o.l.", 5000}, {"Goodwill", 800}, {"Aksjekapital", -2000},
    {"Annen egenkapital", -3000}, {"Minoritetsinteresser", -800}};

const std::vector<EquityCase>& EquityCases()
{
    static const std::vector<EquityCase> cases{
        // 80 %: the minority 0.2 x 4 600 = 920 now. P paid its owners a dividend of 500 that
        // nobody typed (its cash 1 000 -> 500, its other equity 3 000 -> 2 500).
        //   By the cash: 5 000 + 600 (the result) - (500 + 4 600) = 500 in the check.
        //   By the equity: share capital 2 000 both years; other equity P's 2 500 + S's 3 000 -
        //   the eliminated 2 400 - the minority's 0.2 x (3 000 + 600) = 720: 2 380, against 3 000
        //   last year and last year's result 0: a fall of 620, of which 120 = 0.2 x 600 is the
        //   minority's share of the result (its 800 -> 920): 500 named. Before, 620 was named.
        {"80 %, a dividend to the parent's owners not typed", u"80"_qs, 4000, 3000,
         {{1300, 4000}, {1920, 500}, {2000, -2000}, {2050, -2500}}, kEarning, kLastYearWithMinority, 500, 500, {},
         -2380, -920, 120},
        // The same without the dividend, P's cash spent on a machine of 300 nobody typed (its cash
        // 1 000 -> 700). By the cash: 5 000 + 600 - (700 + 4 600) = 300, the machine's.
        // By the equity: other equity 3 000 + 3 000 - 2 400 - 720 = 2 880, a fall of 120 from
        // 3 000, all of it the minority's share of the result: nothing named of the equity.
        // Before, 120 was named beside the machine's 300.
        {"80 %, no dividend", u"80"_qs, 4000, 3000,
         {{1200, 300}, {1300, 4000}, {1920, 700}, {2000, -2000}, {2050, -3000}},
         kEarning, kLastYearWithMinority, 300, 0, {u"Maskiner og anlegg: 300"_qs}, -2880, -920, 120},
        // 80 %, S paying a dividend of 500 out of its other equity (3 000 -> 2 500, cash 4 600 ->
        // 4 100): P's 400 eliminated, the minority's 100 typed as paid to it; P's 500 to its
        // owners not typed as before (P's cash 1 000 + 400 - 500 = 900, its result 400).
        //   By the cash: the result 600 + 400 - 400 eliminated = 600, the minority's -100: 5 000
        //   + 500 - (900 + 4 100) = 500.
        //   By the equity: other equity P's 2 500 + S's 2 500 - 2 400 - the minority's 0.2 x
        //   (2 500 + 600) = 620 + the 400 given back: 2 380, a fall of 620 from 3 000, 120 of it
        //   the minority's share of the result: 500 named. The minority 800 -> 0.2 x 4 100 = 820,
        //   its 120 less the 100 paid: nothing of it named. Before, 620.
        {"80 %, the subsidiary's dividend eliminated and typed", u"80"_qs, 4000, 3000,
         {{1300, 4000}, {1920, 900}, {2000, -2000}, {2050, -2500}, {2099, -400}, {8000, -400}},
         {{1920, 4100}, {2000, -1000}, {2050, -2500}, {2099, -600}, {3000, -600}}, kLastYearWithMinority, 500, 500, {},
         -2380, -820, 120, 0, 0, 0, 0, 0, 400, 100},
        // 100 %, bought for 4 000 (no goodwill), the same dividend: by the cash 5 000 + 600 -
        // 5 100 = 500; by the equity P's 2 500 + S's 3 000 - 3 000 eliminated = 2 500 against
        // 3 000, a fall of 500 with no minority to share the result.
        {"100 %, a dividend to the parent's owners not typed", u"100"_qs, 4000, 3000,
         {{1300, 4000}, {1920, 500}, {2000, -2000}, {2050, -2500}}, kEarning,
         {{"Bankinnskudd, kontanter o.l.", 5000}, {"Aksjekapital", -2000}, {"Annen egenkapital", -3000}}, 500, 500, {},
         -2500, 0, 0},
        // 80 % of a SEK company bought for 8 000 at 1.00 (0.8 x SEK 10 000, no goodwill); last
        // year's closing rate 0.90, this year's 0.95, the average 0.92. S's cash SEK 10 000 ->
        // 11 000, it earns SEK 1 000 in cash: in kroner its cash 10 450, its result 920 at the
        // average rate, its share capital 1 000 and other equity 9 000 at 1.00, and the
        // translation reserve that balances: 10 450 - 1 000 - 9 000 - 920 = -470 (-1 000 last
        // year, SEK 10 000 x -0.10; this year's gain SEK 10 000 x 0.05 + SEK 1 000 x 0.03 = 530).
        // The minority's share of last year's reserve, 0.2 x -1 000, typed as -200. P (share
        // capital 5 000) paid its owners 500 nobody typed: cash 2 000 -> 1 500, other equity
        // 5 000 -> 4 500.
        //   By the cash: 11 000 (2 000 + 9 000) + 920 + the rates' 530 - (1 500 + 10 450) = 500.
        //   By the equity: the minority 0.2 x 9 000 = 1 800 -> 0.2 x 10 450 = 2 090, its share of
        //   the result 184 and of the translation 106; the translation reserve the majority's
        //   -800 -> -376, read by the line of the rates. Other equity P's 4 500 + S's 9 000 -
        //   7 200 eliminated - the minority's 0.2 x (9 000 + 920) = 1 984: 4 316, against 5 000 a
        //   fall of 684, of which 184 the minority's share of the result: 500 named. Before, 684.
        {"80 % of a SEK company, a dividend to the parent's owners not typed", u"80"_qs, 8000, 9000,
         {{1300, 8000}, {1920, 1500}, {2000, -5000}, {2050, -4500}},
         {{1920, 11000}, {2000, -1000}, {2050, -9000}, {2099, -1000}, {3000, -1000}},
         {{"Bankinnskudd, kontanter o.l.", 11000}, {"Aksjekapital", -5000}, {"Annen egenkapital", -5000},
          {"Omregningsdifferanser", 800}, {"Minoritetsinteresser", -1800}},
         500, 500, {}, -4316, -2090, 184, 0.95, 0.92, 0.90, -470, -200},
    };
    return cases;
}

} // namespace cashflowwordstest

namespace cfw = cashflowwordstest;

// The words under the statement name a balance line only for the part of its change that no line
// of the statement explains, with that part; the group's equity, likewise, only for what of its
// change the check row holds.
class TstCashFlowWords : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    void Build(const cfw::WordsCase& wordsCase)
    {
        acqgroup::Accounts parent{{1300, 400}, {1920, 1000}, {2000, -100}, {2050, -1200}};
        parent.insert(parent.end(), wordsCase.Parent.begin(), wordsCase.Parent.end());
        const acqgroup::Accounts subsidiary = wordsCase.BoughtThisYear
                                                  ? acqgroup::Accounts{{1200, 400}, {1920, 300}, {2000, -100}, {2050, -600}}
                                                  : acqgroup::Accounts{{1920, 300}, {2000, -100}, {2050, -200}};
        BuildCompanies(2025, cfw::kMor, parent, cfw::kDatter, subsidiary, QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        if (wordsCase.BoughtThisYear) {
            SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2025-1-1"));
            SetAmount(acq, 1, QStringLiteral("sid1 F3"), 700);
            SetAmount(acq, 1, QStringLiteral("sid1 F11"), 600);
        } else {
            SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2015-1-1"));
            SetAmount(acq, 1, QStringLiteral("sid1 F3"), 400);
            SetAmount(acq, 1, QStringLiteral("sid1 F11"), 200);
            SetAmount(acq, 1, QStringLiteral("sid1 F23"), 20);
        }
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 100);
        if (wordsCase.BroughtTyped)
            SetCompanyAmount(cfw::kDatter, QStringLiteral("sid1 F46"), 400);
        Module().RecalculateRows();
        std::vector<std::pair<const char*, double>> lastYear(wordsCase.LastYear);
        lastYear.emplace_back("Bankinnskudd, kontanter o.l.", 1000);
        TypeLastYear(2024, lastYear);
        for (const auto& [field, amount] : wordsCase.Typed)
            SetCompanyAmount(cfw::kMor, QString::fromLatin1(field), amount);
        TVnCashflowRowManager& statement = *Statement();
        for (TRMRow* row = statement.Root(); row; row = row->NextRow()) {
            if (row->Caption() == QStringLiteral("Utbetalt utbytte"))
                row->TRMRow::SetUB(wordsCase.DividendPaid);
            if (wordsCase.IntangiblesUnread && row->GUID() == QStringLiteral("{C5F10000-0000-4000-8000-000000000026}")) {
                row->GetParentRow()->DeleteChild(row->IndexInParent());
                break;
            }
        }
    }

    void BuildEquityCase(const cfw::EquityCase& equityCase)
    {
        const bool foreign = equityCase.Closing != 0;
        if (foreign) {
            // The rates of the group's currency table: the equity bought at its own rate 1.00.
            TCurrencyTranslationForm* table = m_root->CurrencyTable();
            if (table->IndexOf(QStringLiteral("SEK")) < 0)
                QVERIFY(table->AddCurrency(QStringLiteral("Svenske kroner"), QStringLiteral("SEK"), 1));
            const int sek = table->IndexOf(QStringLiteral("SEK"));
            QVERIFY(sek >= 0);
            // The table quotes SEK per its units (100 in the standard table).
            const int units = std::max(1, table->Units().value(sek).toInt());
            table->SetRateText(sek, kRateAverage, QString::number(equityCase.Average * units));
            table->SetRateText(sek, kRateClosing, QString::number(equityCase.Closing * units));
            table->SetRateText(sek, kRateOwn, QString::number(units));
        }
        BuildCompanies(2025, cfw::kMor, equityCase.Parent, cfw::kDatter, equityCase.Subsidiary, equityCase.Share);
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2024-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), equityCase.Price);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 1000);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), equityCase.OtherEquityBought);
        if (foreign) {
            // S's accounts in SEK, translated by the program: the equity bought at its own rate,
            // the year's result at the average rate, the rest at the closing rate; its translation
            // difference booked.
            TJuridicalPerson* subsidiary = m_root->FindCompany(cfw::kDatter);
            QVERIFY(subsidiary);
            subsidiary->Accounts().SetCurrency(QStringLiteral("SEK"));
            for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
                TAccountClass* account = subsidiary->Accounts().Edit(i);
                account->RateKind = account->Number == 2000 || account->Number == 2050 ? kRateOwn
                                    : account->AccountClass == kAccountBalance && account->Number != 2099
                                        ? kRateClosing
                                        : kRateAverage;
            }
            subsidiary->Accounts().SetCurrencyDiff(-equityCase.Translation);
            subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
            subsidiary->SetForeign(true);
            Income()->PlaceAllCompanies();
            Balance()->PlaceAllCompanies();
            Module().WriteRatesToAllCompanies();
        }
        QVERIFY(DcSetFloat(Field(acq, 1, QStringLiteral("sid1 F7 value")), 1.0));
        if (equityCase.MinorityDividend != 0)
            SetCompanyAmount(cfw::kDatter, QStringLiteral("sid1 F19"), equityCase.MinorityDividend);
        Module().RecalculateRows();
        if (equityCase.ParentsDividend != 0) {
            // A column under "Utbytte og konsernbidrag": P's income from S leaves the result (the
            // income statement shows income positive), S's other equity takes it back.
            QVERIFY(acqgroup::EliminateDividend(Income(), Balance(), QStringLiteral("Utbytte fra Datter"),
                                                equityCase.ParentsDividend));
        }
        if (foreign) {
            KnowLastRate(cfw::kDatter, equityCase.LastClosing);
            SetAmount(QStringLiteral("KOMPKFSUM"), 1, QStringLiteral("sid1 F91"),
                      equityCase.MinorityTranslationLastYear);
        }
        TypeLastYear(2024, equityCase.LastYear);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup()
    {
        Cleanup();
        ForgetLastYear();
    }

    void namedLines_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(cfw::Cases().size()); ++i)
            QTest::newRow(cfw::Cases()[size_t(i)].Name) << i;
    }
    void namedLines()
    {
        QFETCH(int, index);
        const cfw::WordsCase& wordsCase = cfw::Cases()[size_t(index)];
        Build(wordsCase);
        if (QTest::currentTestFailed())
            return;
        // A pass, as the table makes when it opens.
        Line(QStringLiteral("Avvik: begynnelse + endring - slutt"));
        QStringList named;
        for (const TCfUnexplainedLines& lines : Statement()->UnexplainedBalanceLines())
            named << lines.Captions.join(QStringLiteral(" og ")) + QStringLiteral(": ") + QString::number(lines.Amount);
        QCOMPARE(named, wordsCase.Named);
    }

    void equityWordsLeaveTheMinoritysShare_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(cfw::EquityCases().size()); ++i)
            QTest::newRow(cfw::EquityCases()[size_t(i)].Name) << i;
    }
    void equityWordsLeaveTheMinoritysShare()
    {
        QFETCH(int, index);
        const cfw::EquityCase& equityCase = cfw::EquityCases()[size_t(index)];
        BuildEquityCase(equityCase);
        if (QTest::currentTestFailed())
            return;
        // The equity the hand working reads, at the accounts' sign; the minority's share of the
        // result as the income statement shows it.
        QCOMPARE(Total(Balance(), u"Annen egenkapital"_qs), equityCase.OtherEquity);
        QCOMPARE(Total(Balance(), u"Minoritetsinteresser"_qs), equityCase.Minority);
        QCOMPARE(Total(Income(), QString::fromUtf8("Minoritetsinteressers andel av årsresultatet")),
                 equityCase.MinorityShare);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), equityCase.Check);
        const QString words = Statement()->Notices().join(u'\n');
        const QString fell = QString::fromUtf8("Konsernets egenkapital er redusert utover årets resultat og "
                                               "omregningsdifferansene uten en linje i oppstillingen (%1 av avviket)")
                                 .arg(FormatScreenAmount(0, equityCase.EquityNamed));
        if (equityCase.EquityNamed != 0)
            QVERIFY2(words.contains(fell), qPrintable(words));
        else
            QVERIFY2(!words.contains(u"Konsernets egenkapital"_qs), qPrintable(words));
        QStringList named;
        for (const TCfUnexplainedLines& lines : Statement()->UnexplainedBalanceLines())
            named << lines.Captions.join(QStringLiteral(" og ")) + QStringLiteral(": ") + QString::number(lines.Amount);
        QCOMPARE(named, equityCase.LinesNamed);
    }

};

VN_TEST_CLASS(TstCashFlowWords);
#include "tst_CashFlowWords.moc"
