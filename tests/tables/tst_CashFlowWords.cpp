#include "CashFlowTestGroup.h"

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

} // namespace cashflowwordstest

namespace cfw = cashflowwordstest;

// The words under the statement name a balance line only for the part of its change that no line
// of the statement explains, with that part.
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

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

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

};

VN_TEST_CLASS(TstCashFlowWords);
#include "tst_CashFlowWords.moc"
