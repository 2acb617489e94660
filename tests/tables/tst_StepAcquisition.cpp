#include "AcquisitionTestGroup.h"

#include "group/AcquisitionEdit.h"

namespace stepacquisitiontest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");

// The worked example of a step acquisition (2023, tax 22 %). M bought 60 % of T on 1 January for
// 2 430 and 20 % more on 1 July for 881. T's share capital is 400, its other equity 1 200 at the
// start of the year; it earns 300 in each half of the year. A building of T is worth 2 500 more
// than its book value on 1 January, depreciated over five years (250 a half year, deferred tax
// 55 of it). Goodwill is amortised over five years.
//
// The first purchase: 0.6 x (1 600 + 2 500 - 550) = 2 130 of net assets, goodwill 300.
// On 1 July the building's surplus is 2 250 with 495 deferred tax: 1 755 net; T's equity is
// 1 900. The follow-up buys 0.2 x (1 900 + 1 755) = 731 from the minority, goodwill 150
// (15 this half year).
// The minority: 0.4 x 3 550 = 1 420 on 1 January; its share of the first half (300 less 195
// net depreciation) 42 makes 1 462; half of it, 731, is sold; 21 of the second half makes 752,
// which is 0.2 x (2 200 + 2 000 - 440) at the end of the year. Its share of the year's result is
// 42 + 21 = 63; the owners of the parent get 0.6 x 105 + 0.8 x 105 - 75 = 72 of T's.
acqgroup::Accounts ParentAccounts()
{
    return {{1300, 3311}, {1920, 589}, {2000, -2000}, {2050, -1500}, {2099, -300}, {2400, -100},
            {3000, -1200}, {4000, 900}};
}
// T's accounts of 2023 and of 2024, when it earns 600 again.
acqgroup::Accounts SubsidiaryAccounts(int year)
{
    if (year == 2024)
        return {{1100, 900}, {1460, 500}, {1920, 1500}, {2000, -400}, {2050, -1800}, {2099, -600}, {2400, -100},
                {3000, -3000}, {4000, 2400}};
    return {{1100, 900}, {1460, 500}, {1920, 900}, {2000, -400}, {2050, -1200}, {2099, -600}, {2400, -100},
            {3000, -3000}, {4000, 2400}};
}

// A first purchase during the year and a follow-up in the same year (2024; no surplus values or
// tax; goodwill over five years). S's share capital is 1 000 and its other equity 2 000 at the
// start of the year; it earns 200 in January-March, 400 in April-September and 400 in the last
// quarter. P bought 60 % on 1 April for 2 220 and 20 % more on 1 October for 820. P's own result
// is 1 000.
//
// Goodwill: 2 220 - 0.6 x 3 200 = 300 and 820 - 0.2 x 3 600 = 100; amortised 45 (nine months)
// and 5 (three), 255 + 95 = 350 remain.
// The minority: 0.4 x 3 200 = 1 280 on 1 April, with 0.4 x 400 = 1 440 on 1 October, 720 after
// the follow-up bought half of it, 720 + 0.2 x 400 = 800 at the end of the year; its result
// 160 + 80 = 240. The 200 before 1 April leaves the group result: 1 000 + 800 - 50 = 1 750, of
// which the owners of the parent get 1 510.
// Elimination column: investment -3 040; share capital 600 + 200 = 800; the result row 200 + 50
// = 250; goodwill 350; so other equity 1 640 (1 200 + 400 of the equity bought, 80 of the result
// the follow-up bought from the minority). Minority column: 0.2 x (1 000 + 2 000 + 1 000) = 800.
// The group balance: cash 1 960 + 4 000 and goodwill 350 = 6 310 = share capital 2 000, other
// equity 2 000 + 2 000 - 1 640 - 600 = 1 760, result 1 750 and the minority 800.
acqgroup::Accounts LateParentAccounts()
{
    return {{1300, 3040}, {1920, 1960}, {2000, -2000}, {2050, -2000}, {2099, -1000}, {3000, -3000}, {4000, 2000}};
}
acqgroup::Accounts LateSubsidiaryAccounts()
{
    return {{1920, 4000}, {2000, -1000}, {2050, -2000}, {2099, -1000}, {3000, -4000}, {4000, 3000}};
}

} // namespace stepacquisitiontest

namespace sat = stepacquisitiontest;

// A follow-up purchase of shares in a subsidiary during the year: the minority before and after
// it, the surplus values and goodwill it buys, and the group's result.
class TstStepAcquisition : public QObject, acqgroup::AcquisitionTestGroup
{
    Q_OBJECT

    void Acquisition(int instance, const QString& date, int price, int result)
    {
        const QString acq = QStringLiteral("ACQ");
        // The price first: the goodwill never turns negative on the way.
        SetAmount(acq, instance, QStringLiteral("sid1 F3"), price);
        SetText(acq, instance, QStringLiteral("sid1 F1"), date);
        SetAmount(acq, instance, QStringLiteral("sid1 F10"), 400);
        SetAmount(acq, instance, QStringLiteral("sid1 F11"), 1200);
        SetAmount(acq, instance, QStringLiteral("sid1 F13"), result);
        SetAmount(acq, instance, QStringLiteral("sid1 F23"), 5);
    }
    void BuildExample(int year = 2023)
    {
        BuildCompanies(year, sat::kMor, sat::ParentAccounts(), sat::kDatter, sat::SubsidiaryAccounts(year), QStringLiteral("60"));
        Acquisition(1, QStringLiteral("2023-1-1"), 2430, 0);
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        SetValuation(101, QStringLiteral("Bygning"), 221, 3000, 500, 5);
        // "Tilleggskjøp/salg": 20 % more.
        QCOMPARE(AddAcquisition(*m_root, sat::kDatter, 1, 20), 2);
        Acquisition(2, QStringLiteral("2023-7-1"), 881, 300);
    }
    void LatePurchase(int instance, const QString& date, int price, int resultBefore)
    {
        const QString acq = QStringLiteral("ACQ");
        SetAmount(acq, instance, QStringLiteral("sid1 F3"), price);
        SetText(acq, instance, QStringLiteral("sid1 F1"), date);
        SetAmount(acq, instance, QStringLiteral("sid1 F10"), 1000);
        SetAmount(acq, instance, QStringLiteral("sid1 F11"), 2000);
        SetAmount(acq, instance, QStringLiteral("sid1 F13"), resultBefore);
        SetAmount(acq, instance, QStringLiteral("sid1 F23"), 5);
    }
    void BuildLateExample()
    {
        BuildCompanies(2024, sat::kMor, sat::LateParentAccounts(), sat::kDatter, sat::LateSubsidiaryAccounts(),
                       QStringLiteral("60"));
        LatePurchase(1, QStringLiteral("2024-4-1"), 2220, 200);
        QCOMPARE(AddAcquisition(*m_root, sat::kDatter, 1, 20), 2);
        LatePurchase(2, QStringLiteral("2024-10-1"), 820, 600);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // The group totals (kind 0) and T's cells of the columns "Eliminering av aksjer" (2) and
    // "Minoritet og internhandel" (3); income cells show the form's amount negated.
    void groupAccounts_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Tomter, bygninger og annen fast eiendom", 0, 2900}, // 900 + 2 500 - 500
            {"B", "Goodwill", 0, 375},                                  // 300 - 60 + 150 - 15
            {"B", "Investeringer i datterselskap", 0, 0},
            {"B", "Sum eiendeler", 0, 5264},
            {"B", "Aksjekapital", 0, -2000},
            {"B", "Annen egenkapital", 0, -1437},                       // 3 872 - 2 000 - 435
            {"B", "Årets resultat", 0, -435},                           // 300 + 600 - 500 + 110 - 75
            {"B", "Minoritetsinteresser", 0, -752},
            {"B", "Utsatt skatt", 0, -440},                             // 0.22 x 2 000
            {"B", "Sum egenkapital og gjeld", 0, -5264},
            {"I", "Årsresultat", 0, 435},
            {"I", "Minoritetsinteressers andel av årsresultatet", 0, 63},
            {"I", "Resultat før oppkjøpstidspunkt", 2, 0},              // T was the group's all year
            {"I", "Avskrivning på varige driftsmidler og immaterielle eiendeler", 2, -500},
            {"I", "Avskrivning på goodwill", 2, -75},
            {"I", "Skattekostnad på ordinært resultat", 2, 110},
            // 0.4 x 195 + 0.2 x 195 of the depreciation net of tax, and 0.4 x 300 + 0.2 x 300 of
            // T's result.
            {"I", "Minoritetsinteressers andel av årsresultatet", 2, -117},
            {"I", "Minoritetsinteressers andel av årsresultatet", 3, 180},
            // 0.6 x 1 200 + 0.2 x (1 200 + 300) bought, less the minority's 117 of the depreciation.
            {"B", "Annen egenkapital", 2, 903},
            {"B", "Minoritetsinteresser", 2, -312},                     // 0.2 x (2 000 - 440)
            {"B", "Minoritetsinteresser", 3, -440},                     // 0.2 x (400 + 1 200 + 600)
        });
    }
    void groupAccounts()
    {
        BuildExample();
        QTEST(FetchedWorksheetFigure(sat::kDatter), "expected");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }

    // The forms' own figures: each purchase's goodwill, the share and minority, the group's
    // equity and result divided, the surplus values summed.
    void formsOfTheExample_data()
    {
        acqgroup::AddFormFigures({
            {"ACQ", 1, "sid1 F22 value", 300},
            {"ACQ", 2, "PriorNet", 1755},
            {"ACQ", 2, "sid1 F22 value", 150},
            {"ACQ", 2, "sid2 F44 value", 15},
            {"KOPPLING", 0, "sid1 F1 value", 0.8},
            {"KOPPLING", 0, "sid1 F8 value", 752},
            {"KOPPLING", 0, "sid1 F9 value", 63},
            {"EKKC", 1, "sid1 F10 value", 3872},   // 2 000 + 1 500 + 300 + 72
            {"EKKC", 1, "sid1 F11 value", 752},
            {"EKKC", 1, "sid1 F12 value", 4624},
            {"EKKC", 1, "sid1 F13 value", 435},
            {"EKKC", 1, "sid1 F14 value", 63},
            {"EKKC", 1, "sid1 F15 value", 372},
            {"SUMVARDE", 1, "sid1 F13 value", 2000},
            {"SUMVARDE", 1, "sid1 F60 value", 440},
            {"SUMVARDE", 1, "sid1 F50 value", 450},
            {"SUMVARDE", 1, "sid1 F53 value", 375},
        });
    }
    void formsOfTheExample()
    {
        BuildExample();
        const double value = FetchedFormFigure(sat::kDatter);
        QVERIFY2(!std::isnan(value), QTest::currentDataTag());
        QTEST(value, "expected");
    }

    // A first purchase on 1 April and a follow-up on 1 October: only the result before the first
    // purchase leaves the group result; the follow-up's share of the result after it was the
    // minority's until the follow-up. Form fields (form, instance, child; instance 0: S's form)
    // and worksheet cells (layout "B" or "I", caption, kind 0 the group total, else S's cell of
    // that column).
    void followUpInTheYearOfTheFirstPurchase_data()
    {
        acqgroup::AddFormFigures({
            {"ACQ", 1, "sid1 F22 value", 300},
            {"ACQ", 2, "sid1 F22 value", 100},
            {"ACQ", 1, "sid2 F46 value", 255},
            {"ACQ", 2, "sid2 F46 value", 95},
            {"SUMVARDE", 1, "sid1 F53 value", 350},
            {"KOPPLING", 0, "sid1 F8 value", 800},
            {"KOPPLING", 0, "sid1 F9 value", 240},
            {"EKKC", 1, "sid1 F10 value", 5510},
            {"EKKC", 1, "sid1 F11 value", 800},
            {"EKKC", 1, "sid1 F12 value", 6310},
            {"EKKC", 1, "sid1 F13 value", 1750},
            {"EKKC", 1, "sid1 F14 value", 240},
            {"EKKC", 1, "sid1 F15 value", 1510},
            {"B", 0, "Goodwill", 350},
            {"B", 0, "Sum eiendeler", 6310},
            {"B", 0, "Aksjekapital", -2000},
            {"B", 0, "Annen egenkapital", -1760},
            {"B", 0, "Årets resultat", -1750},
            {"B", 0, "Minoritetsinteresser", -800},
            {"B", 0, "Sum egenkapital og gjeld", -6310},
            {"I", 0, "Årsresultat", 1750},
            {"I", 0, "Minoritetsinteressers andel av årsresultatet", 240},
            {"B", 2, "Aksjekapital", 800},
            {"B", 2, "Annen egenkapital", 1640},
            {"B", 2, "Årets resultat", 250},
            {"B", 2, "Goodwill", 350},
            {"B", 3, "Minoritetsinteresser", -800},
            {"I", 2, "Resultat før oppkjøpstidspunkt", -200},
            {"I", 2, "Avskrivning på goodwill", -50},
            {"I", 3, "Minoritetsinteressers andel av årsresultatet", 240},
        });
    }
    void followUpInTheYearOfTheFirstPurchase()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(QString, child);
        BuildLateExample();
        const bool worksheet = form == QLatin1String("B") || form == QLatin1String("I");
        const double value = !worksheet     ? FormValue(sat::kDatter, form, instance, child)
                             : instance == 0 ? Total(Layout(form), child)
                                             : Cell(Layout(form), child, sat::kDatter, instance);
        QVERIFY2(!std::isnan(value), QTest::currentDataTag());
        QTEST(value, "expected");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }

    // The year after: the building loses 500 (110 tax) and the goodwill 60 + 30. The surplus the
    // minority sold lost 0.2 x (1 755 - 1 560) = 39 net from 1 July to the end of 2023, which the
    // owners of the parent bore: it joins the equity eliminated with the follow-up's 15 of
    // goodwill amortised and its 60 of the first half's result.
    void theYearAfter()
    {
        BuildExample(2024);
        QCOMPARE(Value(QStringLiteral("ACQ"), 2, QStringLiteral("sid2 F49")), 354.0); // 240 + 15 + 60 + 39
        // 720 + 234 + 60 and 354, less the minority's 0.2 x 390 of this year's depreciation.
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital"), sat::kDatter), 1290.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 285.0);              // 180 + 105
        QCOMPARE(Total(Balance(), QStringLiteral("Minoritetsinteresser")), -794.0); // 0.2 x (2 800 + 1 170)
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), 5274.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum egenkapital og gjeld")), -5274.0);
        QCOMPARE(Total(Income(), QStringLiteral("Årsresultat")), -Total(Balance(), QStringLiteral("Årets resultat")));
        // 3 800 of M's and 72 + 0.8 x 210 - 90 of T's since the first purchase; 0.2 x 210.
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F10")), 3950.0);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F14")), 42.0);
    }
};

VN_TEST_CLASS(TstStepAcquisition);
#include "tst_StepAcquisition.moc"
