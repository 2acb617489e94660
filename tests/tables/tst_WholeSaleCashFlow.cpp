#include "CashFlowTestGroup.h"

#include "common/DialogTesting.h"
#include "group/ui/AcquisitionDialogs.h"

#include <QPushButton>
#include <QSpinBox>

namespace wholesaletest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");

// M bought all of T on 1 January 2023 for 1 500 when T's share capital was 1 000 and its other
// equity 300: goodwill 200 over five years, 40 a year. At the end of 2023 (typed as last year's
// group) T held machines 300, receivables 100 and cash 1 200 (1 600 = 1 000 + 300 + its result
// 300), M cash 500: the group's goodwill 160, receivables 100, machines 300, cash 1 700.
// On 1 July 2024 M sells every share of T for 2 000 in cash. T's accounts of 2024 hold its year to
// the sale: it earned 200 (sales), its customers owe 150, its machines stand at 300 (nothing bought,
// sold or depreciated), its bank 1 350: 300 + 150 + 1 350 = 1 000 + 600 + 200. M's own gain
// 2 000 - 1 500 = 500: 2 500 = 1 000 + 1 000 + 500.
acqgroup::Accounts ParentAccounts()
{
    return {{1920, 2500}, {2000, -1000}, {2050, -1000}, {2099, -500}, {8000, -500}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1200, 300}, {1500, 150}, {1920, 1350}, {2000, -1000}, {2050, -600}, {2099, -200}, {3000, -200}};
}

} // namespace wholesaletest

namespace wst = wholesaletest;

// The cash flow of the year in which the group sells every share of a subsidiary.
class TstWholeSaleCashFlow : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    void BuildExample()
    {
        BuildCompanies(2024, wst::kMor, wst::ParentAccounts(), wst::kDatter, wst::SubsidiaryAccounts(),
                       QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2023-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 1500);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 1000);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 300);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), 5);
        // Every share sold through "Nytt förvärv/avyttring", as the user chooses it.
        vntest::WhenModal<TNewAcquisitionForm>([](TNewAcquisitionForm& form) {
            form.ChangeSpin->setValue(-100);
            form.OkButton->click();
        });
        QCOMPARE(ShowNewAcquisitionDialog(*m_root, wst::kDatter), 2);
        SetText(acq, 2, QStringLiteral("sid1 F1"), QStringLiteral("2024-7-1"));
        SetAmount(acq, 2, QStringLiteral("sid1 F3"), 2000);
        SetAmount(acq, 2, QStringLiteral("sid1 F4"), 2000);
        SetAmount(acq, 2, QStringLiteral("sid1 F10"), 1000);
        SetAmount(acq, 2, QStringLiteral("sid1 F11"), 600);
        SetAmount(acq, 2, QStringLiteral("sid1 F13"), 200);
        Module().RecalculateRows();
        TypeLastYear(2023, {{"Bankinnskudd, kontanter o.l.", 1700},
                            {"Kundefordringer", 100},
                            {"Maskiner og anlegg", 300},
                            {"Goodwill", 160}});
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // The group's gain: the price 2 000 less T's equity at the sale 1 800 and the goodwill then
    // left, 160 - 20 = 140: 60; the other way, M's gain 500 less what the group's results took of
    // T, 300 + 200 - 40 - 20 = 440: 60. The result: T's 200 - 20 + 60 = 240.
    //   Operating: 240 + 20 of goodwill - 60 of gain - 50 (receivables 100 -> 150 at the sale; the
    //   150 that left with T is no flow) = 150, T's cash earned (1 200 -> 1 350).
    //   "Innbetalinger ved salg av datterselskap": 2 000 less T's bank at the sale 1 350 = 650.
    //   "Endring i immaterielle eiendeler": goodwill 160 -> 0, 20 amortised and 140 gone with T: 0.
    //   The machines, 300 at the start and at the sale, left with T: no flow, and nothing the words
    //   name as unexplained.
    //   Financing 0: the line of sales of shares holds sales that keep control.
    //   Net change 150 + 650 = 800; 1 700 + 800 - 2 500 = 0. The other way: M's cash +2 000, T's
    //   +150 to the sale and -1 350 with it: 800.
    void linesOfTheYearOfTheSale_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const std::vector<std::pair<const char*, double>> lines{
            {"Resultat før skattekostnad", 240},
            {"Avskrivning på goodwill", 20},
            {"Gevinst ved salg av aksjer i datterselskap", -60},
            {"Endring i kundefordringer", -50},
            {"Netto kontantstrøm fra operasjonelle aktiviteter", 150},
            {"Kjøp av datterselskap, netto likvider", 0},
            {"Innbetalinger ved salg av datterselskap", 650},
            {"Endring i immaterielle eiendeler", 0},
            {"Netto kontantstrøm fra investeringsaktiviteter", 650},
            {"Innbetalinger ved salg av aksjer i datterselskap", 0},
            {"Netto kontantstrøm fra finansieringsaktiviteter", 0},
            {"Netto endring i kontanter og kontantekvivalenter", 800},
            {"Beholdning ved periodens slutt", 2500},
            {"Avvik: begynnelse + endring - slutt", 0},
        };
        for (const auto& [line, expected] : lines)
            QTest::newRow(line) << QString::fromUtf8(line) << expected;
    }
    void linesOfTheYearOfTheSale()
    {
        BuildExample();
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY(Statement()->UnexplainedBalanceLines().empty());
    }
};

VN_TEST_CLASS(TstWholeSaleCashFlow);
#include "tst_WholeSaleCashFlow.moc"
