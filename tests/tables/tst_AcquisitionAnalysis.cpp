#include "AcquisitionTestGroup.h"

namespace acqanalysistest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");

// The accounts of the worked example: the parent bought the subsidiary on 1 January 2023 for
// 2 600; `otherEquity` is the subsidiary's other equity (700 in 2023, 850 a year later).
acqgroup::Accounts ParentAccounts()
{
    return {{1300, 2600}, {1920, 1400}, {2000, -2000}, {2050, -1500}, {2099, -300}, {2400, -200},
            {3000, -1000}, {4000, 700}};
}
acqgroup::Accounts SubsidiaryAccounts(double otherEquity)
{
    return {{1100, 850}, {1500, 600}, {1920, 450 + otherEquity - 700}, {2000, -1000}, {2050, -otherEquity},
            {2099, -150}, {2400, -50}, {3000, -900}, {4000, 750}};
}

} // namespace acqanalysistest

namespace aat = acqanalysistest;

class TstAcquisitionAnalysis : public QObject, acqgroup::AcquisitionTestGroup
{
    Q_OBJECT

    // The subsidiary's consolidation form (the parent has one of its own).
    TValuePath Koppling() { return CompanyForm(aat::kDatter, QStringLiteral("KOPPLING")); }
    TValuePath KopplingField(const QString& child)
    {
        TValuePath path;
        DcChildPath(Koppling(), child, path);
        return path;
    }
    // The subsidiary's cell of the column "Eliminering av aksjer" on a layout row.
    double Cell(TVnRowManager* layout, const QString& caption) { return AcquisitionTestGroup::Cell(layout, caption, aat::kDatter); }
    void Specify(const char* block, const char* event, int row) { AcquisitionTestGroup::Specify(1, block, event, row); }

    // The group of the worked example in the year `year`, the analysis entered as a user does.
    void BuildGroup(int year, double otherEquity, int price)
    {
        BuildCompanies(year, aat::kMor, aat::ParentAccounts(), aat::kDatter, aat::SubsidiaryAccounts(otherEquity),
                       QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        QVERIFY(Form(acq, 1).IsValid());
        QVERIFY(Koppling().IsValid());
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2023-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), price);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 1000);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 700);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), 10);
    }
    void SpecifyExampleValuations()
    {
        Specify("Assets", "evSpesifiserEiendel", 0);
        QVERIFY(Form(QStringLiteral("VARDE"), 101).IsValid());
        SetValuation(101, QStringLiteral("Bygning"), 221, 1300, 900, 20);
        Specify("Assets", "evSpesifiserEiendel", 1);
        QVERIFY(Form(QStringLiteral("VARDE"), 102).IsValid());
        SetValuation(102, QStringLiteral("Kundeliste"), 222, 200, 0, 5);
    }

    // The foreign subsidiary's rates (closing 11.5, average 11.2) on its forms, and its purchase at
    // 11.0 with share capital 20 and other equity 40 euro, goodwill amortised over `goodwillYears`.
    bool ForeignAcquisition(int goodwillYears)
    {
        for (const char* form : {"KOPPLING", "ACQ"}) {
            TValuePath closing, average;
            if (!DcChildPath(CompanyForm(aat::kDatter, QLatin1String(form)), QStringLiteral("Balanskurs"), closing)
                || !DcChildPath(CompanyForm(aat::kDatter, QLatin1String(form)), QStringLiteral("Genomsnittskurs"), average)
                || !DcSetFloat(closing, 11.5) || !DcSetFloat(average, 11.2))
                return false;
        }
        const QString acq = QStringLiteral("ACQ");
        if (!DcSetFloat(Field(acq, 1, QStringLiteral("sid1 F7 value")), 11.0))
            return false;
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 20);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 40);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), goodwillYears);
        return true;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void workedExampleOfTheAcquisitionYear()
    {
        BuildGroup(2023, 700, 2600);
        SpecifyExampleValuations();
        QCOMPARE(Value(QStringLiteral("VARDE"), 101, QStringLiteral("sid1 F15")), 88.0);
        QCOMPARE(Value(QStringLiteral("VARDE"), 102, QStringLiteral("sid1 F15")), 44.0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 432.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Investeringer i datterselskap")), -2600.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Aksjekapital")), 1000.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital")), 700.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Årets resultat")), 90.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Tomter, bygninger og annen fast eiendom")), 380.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Konsesjoner, patenter, lisenser, varemerker o.l.")), 160.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Utsatt skatt")), -119.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 389.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på varige driftsmidler og immaterielle eiendeler")), -60.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), -43.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Skattekostnad på ordinært resultat")), 13.0);

        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 389.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Tomter, bygninger og annen fast eiendom")), 1230.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Investeringer i datterselskap")), 0.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), 4229.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Aksjekapital")), -2000.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Annen egenkapital")), -1500.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Årets resultat")), -360.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Utsatt skatt")), -119.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum egenkapital og gjeld")), -4229.0);
        QCOMPARE(Total(Income(), QStringLiteral("Årsresultat")), 360.0);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // A year later the amortisation before the year and its tax move into the equity eliminated.
    void workedExampleOfTheNextYear()
    {
        BuildGroup(2024, 850, 2600);
        SpecifyExampleValuations();
        QCOMPARE(Cell(Balance(), QStringLiteral("Investeringer i datterselskap")), -2600.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Aksjekapital")), 1000.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital")), 790.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Årets resultat")), 89.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Tomter, bygninger og annen fast eiendom")), 360.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Konsesjoner, patenter, lisenser, varemerker o.l.")), 120.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Utsatt skatt")), -105.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 346.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på varige driftsmidler og immaterielle eiendeler")), -60.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), -43.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Skattekostnad på ordinært resultat")), 14.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), -Total(Balance(), QStringLiteral("Sum egenkapital og gjeld")));
    }

    // Negative goodwill is income in full in the year of the acquisition, with a warning; the
    // year after it sits in the equity eliminated.
    void negativeGoodwill()
    {
        BuildGroup(2023, 700, 1500);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), -200.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), 200.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Årets resultat")), -200.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital")), 700.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 0.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), -Total(Balance(), QStringLiteral("Sum egenkapital og gjeld")));
        QCOMPARE(m_messages->shown,
                 QStringList{QStringLiteral("0 warning Negativ goodwill inntektsføres i sin helhet i oppkjøpsåret.")});

        // The next year: nothing more in the result.
        SetText(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F1"), QStringLiteral("2022-1-1"));
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), 0.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital")), 500.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Årets resultat")), 0.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 0.0);
        QCOMPARE(m_messages->shown.size(), 1);
    }

    // A foreign subsidiary: the equity at the acquisition rate, the goodwill at the closing rate,
    // the translation difference balances the column.
    void foreignSubsidiary()
    {
        BuildGroup(2023, 700, 1100);
        m_root->FindCompany(aat::kDatter)->SetForeign(true);
        QVERIFY(DcSetFloat(KopplingField(QStringLiteral("Balanskurs")), 11.5));
        QVERIFY(DcSetFloat(KopplingField(QStringLiteral("Genomsnittskurs")), 11.2));
        QVERIFY(DcSetFloat(Field(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F7 value")), 11.0));
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F10"), 20);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F11"), 40);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 40.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Investeringer i datterselskap")), -1100.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Aksjekapital")), 220.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital")), 440.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 460.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Omregningsdifferanser")), -20.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Årets resultat")), 0.0);
    }

    // A EUR subsidiary bought at 11.00 and closed at 11.50: the group's equity summary holds the
    // translation differences, the company's own and the one its elimination leaves, so that it
    // agrees with the worksheet; the summary of the surplus values is in kroner.
    void foreignSubsidiaryInTheSummaries()
    {
        BuildGroup(2023, 700, 1100);
        TJuridicalPerson* subsidiary = m_root->FindCompany(aat::kDatter);
        subsidiary->SetForeign(true);
        // What translating the subsidiary's own accounts left.
        subsidiary->Accounts().SetCurrencyDiff(-30);
        subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
        Balance()->PlaceAllCompanies();
        QVERIFY(ForeignAcquisition(0));
        // A building worth 10 euro more than its book value, not depreciated: 2 euro deferred tax.
        Specify("Assets", "evSpesifiserEiendel", 0);
        SetValuation(101, QStringLiteral("Bygning"), 221, 30, 20, 0);
        Module().RecalculateRows();
        QCOMPARE(CompanyValue(aat::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("LA215")), -30.0);
        // 1 100 / 11 - (60 + 10 - 2) euro.
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 32.0);
        QVERIFY(Cell(Balance(), QStringLiteral("Omregningsdifferanser")) != 0);

        const double equity = -Total(Balance(), QStringLiteral("Sum egenkapital"));
        const double minority = -Total(Balance(), QStringLiteral("Minoritetsinteresser"));
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F10")), equity - minority);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F12")), equity);

        // The surplus value, its deferred tax and the goodwill at 11.50.
        const QString summary = QStringLiteral("SUMVARDE");
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F10")), 115.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F13")), 115.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F70")), 115.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F60")), 23.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F50")), 368.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F53")), 368.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 368.0);
    }

    // A EUR subsidiary bought on 1 January 2023 at 11.00, closed at 11.50, on average 11.20: the
    // summary of the surplus values takes this year's amortisation at the average rate, as the
    // income worksheet does, and what remains at the closing rate, as the balance sheet does.
    // The building's surplus is 20 euro over five years (4 this year, 16 remain); its deferred
    // tax round(0.22 x 20) = 4 makes the goodwill 1 100 / 11 - (60 + 20 - 4) = 24 euro, over four
    // years (6 this year, 18 remain).
    void foreignAmortisationAtTheAverageRate()
    {
        BuildGroup(2023, 700, 1100);
        m_root->FindCompany(aat::kDatter)->SetForeign(true);
        QVERIFY(ForeignAcquisition(4));
        Specify("Assets", "evSpesifiserEiendel", 0);
        SetValuation(101, QStringLiteral("Bygning"), 221, 30, 10, 5);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 24.0);

        const QString summary = QStringLiteral("SUMVARDE");
        const struct { const char* field; double expected; } fields[] = {
            {"sid1 F10", 230},  // 20 x 11.50
            {"sid1 F12", 45},   // 4 x 11.20 = 44.80
            {"sid1 F13", 184},  // 16 x 11.50
            {"sid1 F72", 45},
            {"sid1 F50", 276},  // 24 x 11.50
            {"sid1 F52", 67},   // 6 x 11.20 = 67.20
            {"sid1 F53", 207},  // 18 x 11.50
        };
        for (const auto& field : fields)
            QVERIFY2(Value(summary, 1, QLatin1String(field.field)) == field.expected,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(field.field)).arg(Value(summary, 1, QLatin1String(field.field)))));
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på varige driftsmidler og immaterielle eiendeler")), -45.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), -67.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Tomter, bygninger og annen fast eiendom")), 184.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), 207.0);
    }

    // A EUR subsidiary bought on 1 January 2023 at 11.00, on average 11.20: goodwill 1 100 / 11 -
    // (20 + 40) = 40 euro. The year's amortisation is translated from its amount in euro before it
    // is rounded, and rounded once in kroner; the schedule shows it in whole euro.
    void foreignGoodwillAmortisationTranslatedBeforeRounding_data()
    {
        QTest::addColumn<int>("years");
        QTest::addColumn<double>("wholeEuro");
        QTest::addColumn<double>("kroner");
        // 40 / 3 = 13,333 euro, shown as 13; 13,333 x 11.20 = 149,33 -> 149 kroner
        // (40 x 11.20 / 3 = 448 / 3 = 149,33), where 13 x 11.20 = 145,60 would give 146.
        QTest::newRow("three years") << 3 << 13.0 << 149.0;
        // 40 / 7 = 5,714 euro, shown as 6; 40 x 11.20 / 7 = 448 / 7 = 64,00 kroner
        // (5,714 x 11.20 = 64,00), where 6 x 11.20 = 67,20 would give 67.
        QTest::newRow("seven years") << 7 << 6.0 << 64.0;
    }
    void foreignGoodwillAmortisationTranslatedBeforeRounding()
    {
        QFETCH(int, years);
        QFETCH(double, wholeEuro);
        QFETCH(double, kroner);
        BuildGroup(2023, 700, 1100);
        m_root->FindCompany(aat::kDatter)->SetForeign(true);
        QVERIFY(ForeignAcquisition(years));
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 40.0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid2 F44")), wholeEuro);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), -kroner);
        QCOMPARE(Value(QStringLiteral("SUMVARDE"), 1, QStringLiteral("sid1 F52")), kroner);
    }

    // A EUR subsidiary bought on 1 January 2023 at 11.00 (closing 11.50, average 11.20), its
    // equity 20 + 40 euro: the goodwill is worked from its exact amount in euro, the page showing
    // it in whole euro. Each figure is worked by hand from the euro and again from the kroner of
    // the purchase, and beside it what whole euro would have given.
    void foreignGoodwillWorkedFromItsExactAmount_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("years");
        QTest::addColumn<double>("wholeEuro");
        QTest::addColumn<double>("bought");
        QTest::addColumn<double>("amortised");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("atClosing");
        QTest::addColumn<double>("translation");
        // 1 105 / 11 - 60 = 40,4545 euro, shown as 40. Bought: 40,4545 x 11 = 445,00 (1 105 -
        // 60 x 11 = 445; whole euro 440). This year a quarter: 10,1136 x 11,20 = 113,27 -> 113
        // (445 / 4 x 11,20 / 11 = 113,27; whole 10 x 11,20 = 112). Remaining three quarters:
        // 30,3409 x 11,50 = 348,92 -> 349 (445 x 3/4 x 11,50 / 11 = 348,92; whole 30 x 11,50 =
        // 345). At the closing rate 40,4545 x 11,50 = 465,23 -> 465 (whole 460). The column's
        // translation: -1 105 + 220 + 440 + 349 + 113 = 17 credit; the other way 40,4545 x
        // (11,50 - 11) - 10,1136 x (11,50 - 11,20) = 20,23 - 3,03 = 17,19 (whole euro left 12).
        QTest::newRow("four years") << 1105 << 4 << 40.0 << 445.0 << 113.0 << 349.0 << 465.0 << -17.0;
        // 1 095 / 11 - 60 = 39,5455 euro, shown as 40, not amortised. Bought 39,5455 x 11 = 435
        // (1 095 - 660; whole 440); remaining 39,5455 x 11,50 = 454,77 -> 455 (435 x 11,50 / 11 =
        // 454,77; whole 460). Translation -1 095 + 220 + 440 + 455 = 20 credit; the other way
        // 39,5455 x 0,50 = 19,77 (whole euro left 25).
        QTest::newRow("not amortised") << 1095 << 0 << 40.0 << 435.0 << 0.0 << 455.0 << 455.0 << -20.0;
    }
    void foreignGoodwillWorkedFromItsExactAmount()
    {
        QFETCH(int, price);
        QFETCH(int, years);
        QFETCH(double, wholeEuro);
        QFETCH(double, bought);
        QFETCH(double, amortised);
        QFETCH(double, remaining);
        QFETCH(double, atClosing);
        QFETCH(double, translation);
        BuildGroup(2023, 700, price);
        m_root->FindCompany(aat::kDatter)->SetForeign(true);
        QVERIFY(ForeignAcquisition(years));
        Module().RecalculateRows();
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), wholeEuro);
        TValuePath goodwillBought;
        QVERIFY(DcChildPath(Form(QStringLiteral("KOMPKFSUM"), 1), QStringLiteral("GoodwillBought"), goodwillBought));
        QCOMPARE(DcGetFloat(goodwillBought), bought);
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på goodwill")), -amortised);
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill")), remaining);
        QCOMPARE(Cell(Balance(), QStringLiteral("Omregningsdifferanser")), translation);
        const QString summary = QStringLiteral("SUMVARDE");
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F50")), atClosing);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F52")), amortised);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F53")), remaining);
    }

    // Every name the acquisition module and its dialogs read or write in the three forms.
    void formsHoldThePathsTheModuleReads_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("child");
        const char* facts[] = {"CompanyId", "CompanyName", "CompanyType", "CompanyCurrency", "Balanskurs",
                               "Genomsnittskurs", "Egenkurs", "IsForeignCompany", "GfoCaption", "ShowOnGfo",
                               "SortOrder", "ParentInstance"};
        for (const char* form : {"ACQ", "KOPPLING"})
            for (const char* fact : facts)
                QTest::addRow("%s %s", form, fact) << form << 1 << fact;
        for (const char* child : {"sid1 F1 value", "sid1 F2 value", "sid1 Assets RowCount", "sid1 Assets 0 F56 value",
                                  "sid1 Debts RowCount", "sid1 Debts 0 F71 value"})
            QTest::addRow("ACQ %s", child) << "ACQ" << 1 << child;
        for (const char* child : {"CompanyId", "GfoCaption", "ShowOnGfo", "SortOrder", "ParentInstance"})
            QTest::addRow("VARDE %s", child) << "VARDE" << 101 << child;
        QTest::addRow("KOPPLING export list") << "KOPPLING" << 1 << "sid3 VnExportFields";
    }
    void formsHoldThePathsTheModuleReads()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(QString, child);
        BuildGroup(2023, 700, 2600);
        Specify("Assets", "evSpesifiserEiendel", 0);
        Specify("Debts", "evSpesifiserGjeld", 0);
        QVERIFY(Form(QStringLiteral("VARDE"), 151).IsValid());
        TValuePath path;
        QVERIFY(DcChildPath(Form(form, instance), child, path));
    }

    // The module registers the subsidiary's forms with their overview captions and order; the
    // surplus values stay off the overview.
    void registeredForms()
    {
        BuildGroup(2023, 700, 2600);
        Specify("Assets", "evSpesifiserEiendel", 0);
        TDcForms& forms = m_root->FindCompany(aat::kDatter)->Forms();
        int first = -1;
        QCOMPARE(forms.CountByName(QStringLiteral("ACQ"), first), 1);
        const TDcForm* acq = forms.Get(first);
        QCOMPARE(forms.CountByName(QStringLiteral("KOPPLING"), first), 1);
        const TDcForm* koppling = forms.Get(first);
        QVERIFY(acq && koppling);
        QCOMPARE(acq->SortText, QStringLiteral("Oppkjøpsanalyse"));
        QCOMPARE(acq->SortIndex, 10);
        QCOMPARE(acq->ParentInstance, -1);
        QCOMPARE(koppling->SortText, QStringLiteral("Eliminering av aksjer"));
        QCOMPARE(koppling->SortIndex, 20);
        // The surplus value belongs to the subsidiary through its analysis.
        TValuePath company;
        QVERIFY(DcChildPath(Form(QStringLiteral("VARDE"), 101), QStringLiteral("CompanyId"), company));
        QCOMPARE(DcGetText(company), aat::kDatter);
        // The export fields of the subsidiary's form, one per worksheet cell it feeds.
        int exported = 0;
        for (const TExportField& field : Module().ExportFields().Fields())
            exported += field.Address.CompanyId == aat::kDatter ? 1 : 0;
        QCOMPARE(exported, 29);
    }

    // Under the income statement's default sign the cells carry the account sign.
    void accountSignOfTheIncomeStatement()
    {
        BuildGroup(2023, 700, 2600);
        m_root->IncomeLayout()->SetChangeSign(false);
        Module().WriteLayoutSettings();
        SpecifyExampleValuations();
        QCOMPARE(Cell(Income(), QStringLiteral("Avskrivning på varige driftsmidler og immaterielle eiendeler")), 60.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Skattekostnad på ordinært resultat")), -13.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Årets resultat")), 90.0);
        QCOMPARE(Total(Income(), QStringLiteral("Årsresultat")), -360.0);
    }
};

VN_TEST_CLASS(TstAcquisitionAnalysis);
#include "tst_AcquisitionAnalysis.moc"
