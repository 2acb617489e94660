#include "CashFlowTestGroup.h"

namespace foreigncashflowtest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("933333333");

// A Norwegian group with a wholly owned Swedish subsidiary S, bought in 2015 at book value for
// 10 000 when its share capital was SEK 10 000 and the rate 1.00. In 2025 the closing rate moves
// from 0.90 to 0.95, the average 0.92.
//
// S in SEK, last year's end -> this year's end: machinery 20 000 -> 24 000 (a machine of 8 000
// bought in June at 0.93, depreciation 4 000), receivables 5 000 -> 7 000, cash 10 000 -> 9 000,
// the bank loan -14 000 -> -12 000 (2 000 repaid at 0.94), payables -3 000 -> -4 000. Sales
// 30 000 and costs 20 000 in cash: the result 6 000 (4 000 of depreciation). Cash by its flows:
// 10 000 + 6 000 + 4 000 - 2 000 + 1 000 - 8 000 - 2 000 = 9 000.
//
// Its accounts in kroner as its own translation gives them: balances at 0.95 (machinery 22 800,
// receivables 6 650, cash 8 550, loan -11 400, payables -3 800), the result at 0.92 (sales
// 27 600, costs 18 400, depreciation 3 680: 5 520), share capital 10 000 at 1.00, other equity
// 6 200 (last year's net assets 16 200 at 0.90 less the share capital), and the translation
// difference that balances: 22 800 - 10 000 - 6 200 - 5 520 = 1 080. Worked the other way: last
// year's SEK 18 000 at 0.05 (900) and the result's SEK 6 000 at 0.95 - 0.92 (180): 1 080.
//
// What the rates moved on each line (its change in kroner less the flows the statement reads):
//   machinery  22 800 - 18 000 - 7 440 bought + 3 680 depreciated = 1 040
//              (20 000 x 0.05 + 8 000 x (0.95 - 0.93) - 4 000 x (0.95 - 0.92) = 1 000 + 160 - 120)
//   loan       -11 400 + 12 600 - 1 880 repaid = -680 (-14 000 x 0.05 + 2 000 x (0.95 - 0.94))
//   receivables 5 000 x 0.05 + 2 000 x 0.03 = 310, payables -150 - 30 = -180, cash 500 - 30 = 470,
//   all three inside the lines that read their change.
// The machinery's and the loan's 360 are no flow: the line of exchange rates holds 1 080 - 360 =
// 720, which is the working capital's and the cash's 600 and the 120 by which the purchase and
// the repayment at their own dates' rates differ from the average (8 000 x 0.01 + 2 000 x 0.02).
//
// The statement: operating 5 520 + 3 680 - 2 150 + 1 100 = 8 150; investing -7 440; financing
// -1 880; rates 720; net change -450 = 13 550 - 14 000 (P holds 5 000 of cash throughout).
acqgroup::Accounts ParentAccounts()
{
    return {{1300, 10000}, {1920, 5000}, {2000, -15000}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1200, 22800}, {1500, 6650}, {1920, 8550}, {2000, -10000}, {2050, -6200}, {2220, -11400}, {2400, -3800},
            {3000, -27600}, {4000, 18400}, {6000, 3680}};
}

} // namespace foreigncashflowtest

namespace fcf = foreigncashflowtest;

// The cash-flow statement of a group with a foreign subsidiary: what the rates moved on the lines
// whose flows are typed is no flow, so the statement ties out and names nothing.
class TstForeignCashFlow : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    // The SEK example with S's accounts in kroner and its translation difference booked;
    // Repaid is the repayment typed on its page.
    void BuildSekExample(int repaid)
    {
        BuildCompanies(2025, fcf::kMor, fcf::ParentAccounts(), fcf::kDatter, fcf::SubsidiaryAccounts(),
                       QStringLiteral("100"));
        TJuridicalPerson* subsidiary = m_root->FindCompany(fcf::kDatter);
        QVERIFY(subsidiary);
        subsidiary->SetForeign(true);
        subsidiary->Accounts().SetCurrencyDiff(-1080);
        subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
        Balance()->PlaceAllCompanies();
        TValuePath closing, average;
        QVERIFY(DcChildPath(CompanyForm(fcf::kDatter, QStringLiteral("KOPPLING")), QStringLiteral("Balanskurs"), closing));
        QVERIFY(DcChildPath(CompanyForm(fcf::kDatter, QStringLiteral("KOPPLING")), QStringLiteral("Genomsnittskurs"),
                            average));
        QVERIFY(DcSetFloat(closing, 0.95) && DcSetFloat(average, 0.92));
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2015-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 10000);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 10000);
        QVERIFY(DcSetFloat(Field(acq, 1, QStringLiteral("sid1 F7 value")), 1.0));
        Module().RecalculateRows();
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 14000},
                            {"Maskiner og anlegg", 18000},
                            {"Kundefordringer", 4500},
                            {"Gjeld til kredittinstitusjoner", -12600},
                            {"Leverandørgjeld", -2700}});
        SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F10"), 7440);
        SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F25"), repaid);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void sekSubsidiaryInKroner_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const std::vector<std::pair<const char*, double>> lines{
            {"Resultat før skattekostnad", 5520},
            {"Ordinære avskrivninger", 3680},
            {"Endring i kundefordringer", -2150},
            {"Endring i leverandørgjeld", 1100},
            {"Netto kontantstrøm fra operasjonelle aktiviteter", 8150},
            {"Utbetalinger ved kjøp av varige driftsmidler", -7440},
            {"Netto kontantstrøm fra investeringsaktiviteter", -7440},
            {"Nedbetaling av langsiktig gjeld", -1880},
            {"Netto kontantstrøm fra finansieringsaktiviteter", -1880},
            {"Effekt av valutakursendringer", 720},
            {"Netto endring i kontanter og kontantekvivalenter", -450},
            {"Beholdning ved periodens begynnelse", 14000},
            {"Beholdning ved periodens slutt", 13550},
            {"Avvik: begynnelse + endring - slutt", 0},
        };
        for (const auto& [line, expected] : lines)
            QTest::newRow(line) << QString::fromUtf8(line) << expected;
    }
    // Every line of the statement, the check row 0 and no words.
    void sekSubsidiaryInKroner()
    {
        BuildSekExample(1880);
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // The repayment (SEK 2 000, 1 880) forgotten on S's page: the loan's change of 1 200 is more
    // than the rates could move it (at most about 11 400 x 2 x 0.03 / 0.92 = 743), so the line of
    // exchange rates keeps it (1 080 - the machinery's 1 040 = 40), the check row holds it
    // (14 000 + 8 150 - 7 440 + 40 - 13 550 = 1 200) and the words name the loan with it.
    void aForgottenFlowIsStillNamed()
    {
        BuildSekExample(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Line(QStringLiteral("Effekt av valutakursendringer")), 40.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 1200.0);
        const std::vector<TCfUnexplainedLines> named = Statement()->UnexplainedBalanceLines();
        QCOMPARE(named.size(), size_t(1));
        QCOMPARE(named[0].Captions, QStringList{QStringLiteral("Gjeld til kredittinstitusjoner")});
        QCOMPARE(named[0].Amount, 1200.0);
    }
};

VN_TEST_CLASS(TstForeignCashFlow);
#include "tst_ForeignCashFlow.moc"
