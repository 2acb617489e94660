#include "AcquisitionTestGroup.h"

#include "group/AccountClass.h"
#include "group/CurrencyTranslationForm.h"
#include "group/SortedAccountList.h"
#include "tables/GridManager.h"

namespace minoritytest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");

// The worked example (2023, tax 0.22): M bought 75 % of T on 1 January 2023 for 1 500, when T's
// share capital was 400 and its other equity 1 200.
acqgroup::Accounts ParentAccounts()
{
    return {{1300, 1500}, {1920, 1000}, {2000, -1500}, {2050, -600}, {2099, -300}, {2400, -100},
            {3000, -1200}, {4000, 900}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1100, 900}, {1460, 500}, {1920, 540}, {2000, -400}, {2050, -1200}, {2099, -240}, {2400, -100},
            {3000, -2000}, {4000, 1760}};
}

// The open year (2023): M bought 80 % of T on 1 January 2023 for 110 000, T's share capital
// 100 000 and its other equity 30 700 (last year's result, 30 700.08, still on 2099). T's SIE
// file is of a year not closed: its balance accounts leave out this year's result, 19 675.70,
// which its income statement shows.
acqgroup::Accounts OpenYearParentAccounts()
{
    return {{1300, 110000}, {1920, 50000}, {2000, -100000}, {2050, -40000}, {2099, -15000}, {2400, -5000},
            {3000, -50000}, {4000, 35000}};
}
acqgroup::Accounts OpenYearSubsidiaryAccounts()
{
    return {{1500, 60000}, {1920, 100375.78}, {2000, -100000}, {2099, -30700.08}, {2400, -10000},
            {3000, -100000}, {4000, 80324.30}};
}

// A EUR subsidiary, 80 % bought on 1 January 2023 for 9 000 kroner at 11.00, when its share
// capital was 200 and its other equity 800 euro; closed at 11.50, on average 11.20. Its accounts
// in euro: assets at the closing rate, the equity bought at 11.00 (2 200 and 8 800 kroner), the
// year's result 120 at the average rate (1 344); of its equity of 1 120 euro at 11.50 (12 880
// kroner) the translation leaves 536 kroner, entered as its translation difference.
acqgroup::Accounts EuroParentAccounts()
{
    return {{1300, 9000}, {1920, 6000}, {2000, -10000}, {2050, -3000}, {2099, -1500}, {2400, -500},
            {3000, -5000}, {4000, 3500}};
}
acqgroup::Accounts EuroSubsidiaryAccounts()
{
    return {{1500, 500}, {1920, 1000}, {2000, -200}, {2050, -800}, {2099, -120}, {2400, -380},
            {3000, -500}, {4000, 380}};
}

// 80 % bought on 1 January 2023 for 2 979, share capital 1 002 and other equity 2 002: the
// goodwill, 2 979 - 0.8 x 3 004 = 575.80, is 576, amortised over five years (115 this year).
// Rounded piece by piece (802 + 1 602 eliminated) the column would leave 2 979 - 2 404 - 115 =
// 460 for the goodwill where 461 remains.
acqgroup::Accounts RoundingParentAccounts()
{
    return {{1300, 2979}, {1920, 1021}, {2000, -3000}, {2050, -500}, {2099, -400}, {2400, -100},
            {3000, -2000}, {4000, 1600}};
}
acqgroup::Accounts RoundingSubsidiaryAccounts()
{
    return {{1920, 3504}, {2000, -1002}, {2050, -2002}, {2099, -200}, {2400, -300}, {3000, -1000}, {4000, 800}};
}

} // namespace minoritytest

namespace mit = minoritytest;

// The minority of a 75 % subsidiary: its share of the equity and the surplus values in the group
// columns, the group's equity summary, the summary of the surplus values, and the share the
// company list shows.
class TstMinorityInterests : public QObject, acqgroup::AcquisitionTestGroup
{
    Q_OBJECT

    // The group of the worked example in `year`, the acquisition made on `date`; `life` is the
    // goodwill's life in years.
    void BuildGroup(int year, const QString& date, int preAcquisitionResult, int life,
                    const acqgroup::Accounts& subsidiary = mit::SubsidiaryAccounts(),
                    std::uint8_t subsidiaryChart = kChartNorwegian)
    {
        BuildCompanies(year, mit::kMor, mit::ParentAccounts(), mit::kDatter, subsidiary, QStringLiteral("75"), {}, 0,
                       subsidiaryChart);
        const QString acq = QStringLiteral("ACQ");
        QVERIFY(Form(acq, 1).IsValid());
        QCOMPARE(Value(acq, 1, QStringLiteral("sid1 F2")), 0.75);
        SetText(acq, 1, QStringLiteral("sid1 F1"), date);
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 1500);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 400);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 1200);
        SetAmount(acq, 1, QStringLiteral("sid1 F13"), preAcquisitionResult);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), life);
    }
    // One building (row 221), fair value 560, book value 300, four years.
    void BuildExample()
    {
        BuildGroup(2023, QStringLiteral("2023-1-1"), 0, 5);
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        QVERIFY(Form(QStringLiteral("VARDE"), 101).IsValid());
        SetValuation(101, QStringLiteral("Bygning"), 221, 560, 300, 4);
    }
    TVnRowManager* Layout(const QString& name) { return name == QLatin1String("B") ? Balance() : Income(); }

    // An acquisition on 1 January 2023 of the subsidiary of `subsidiary`, owned `share` per cent,
    // for `price`, with the equity bought and the goodwill's life in years.
    void BuildAcquisition(const acqgroup::Accounts& parent, const acqgroup::Accounts& subsidiary, const QString& share,
                          int price, int capital, int earned, int life)
    {
        BuildCompanies(2023, mit::kMor, parent, mit::kDatter, subsidiary, share);
        const QString acq = QStringLiteral("ACQ");
        QVERIFY(Form(acq, 1).IsValid());
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2023-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), price);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), capital);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), earned);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), life);
    }
    // The EUR subsidiary: the currency with its rates in the group's table, the subsidiary's
    // accounts in euro at their rates (the equity bought at its own rate, the year's result at the
    // average rate), its translation difference, and the purchase at 11.00.
    void BuildEuroExample()
    {
        TCurrencyTranslationForm* table = m_root->CurrencyTable();
        if (table->IndexOf(QStringLiteral("EUR")) < 0)
            QVERIFY(table->AddCurrency(QStringLiteral("Euro"), QStringLiteral("EUR"), 1));
        const int euro = table->IndexOf(QStringLiteral("EUR"));
        QVERIFY(euro >= 0);
        table->SetRateText(euro, kRateAverage, QStringLiteral("11.2"));
        table->SetRateText(euro, kRateClosing, QStringLiteral("11.5"));
        table->SetRateText(euro, kRateOwn, QStringLiteral("11"));
        BuildAcquisition(mit::EuroParentAccounts(), mit::EuroSubsidiaryAccounts(), QStringLiteral("80"), 9000, 200, 800, 0);
        TJuridicalPerson* subsidiary = m_root->FindCompany(mit::kDatter);
        subsidiary->Accounts().SetCurrency(QStringLiteral("EUR"));
        for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
            TAccountClass* account = subsidiary->Accounts().Edit(i);
            const bool bought = account->Number == 2000 || account->Number == 2050;
            account->RateKind = bought ? kRateOwn
                                : account->AccountClass == kAccountBalance && account->Number != 2099 ? kRateClosing
                                                                                                       : kRateAverage;
        }
        subsidiary->Accounts().SetCurrencyDiff(-536);
        subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
        subsidiary->SetForeign(true);
        Income()->PlaceAllCompanies();
        Balance()->PlaceAllCompanies();
        Module().WriteRatesToAllCompanies();
        QVERIFY(DcSetFloat(Field(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F7 value")), 11.0));
        Module().RecalculateRows();
        QCOMPARE(CompanyValue(mit::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("Balanskurs")), 11.5);
        QCOMPARE(CompanyValue(mit::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("LA211")), -2200.0);
        QCOMPARE(CompanyValue(mit::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("LA215")), -536.0);
        QCOMPARE(CompanyValue(mit::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("YearResult")), -1344.0);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // T's cells of the columns "Eliminering av aksjer" (kind 2) and "Minoritet og internhandel"
    // (kind 3), and the group totals (kind 0 here), in the signs the worksheets show. Income
    // cells show the form's amount negated.
    void workedExample_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("expected");
        const struct { const char* layout; const char* caption; int kind; double expected; } rows[] = {
            {"B", "Investeringer i datterselskap", 2, -1500},
            {"B", "Aksjekapital", 2, 300},              // round(0.75 x 400)
            {"B", "Annen egenkapital", 2, 887},         // round(0.75 x 1 200) - round(0.25 x (65 - 14))
            {"B", "Årets resultat", 2, 81},             // 65 + 30 - 14
            {"B", "Minoritetsinteresser", 2, -38},      // -round(0.25 x (195 - 43))
            {"B", "Tomter, bygninger og annen fast eiendom", 2, 195},
            {"B", "Utsatt skatt", 2, -43},
            {"B", "Goodwill", 2, 118},                  // 148 - 30
            {"I", "Avskrivning på varige driftsmidler og immaterielle eiendeler", 2, -65},
            {"I", "Avskrivning på goodwill", 2, -30},
            {"I", "Skattekostnad på ordinært resultat", 2, 14},
            {"I", "Minoritetsinteressers andel av årsresultatet", 2, -13},
            {"B", "Aksjekapital", 3, 100},              // -round(0.25 x -400)
            {"B", "Annen egenkapital", 3, 360},         // -round(0.25 x (-1 200 - 240))
            {"B", "Minoritetsinteresser", 3, -460},
            {"B", "Årets resultat", 3, 0},
            {"I", "Minoritetsinteressers andel av årsresultatet", 3, 60}, // round(0.25 x -240) negated
            {"B", "Aksjekapital", 0, -1500},
            {"B", "Annen egenkapital", 0, -553},
            {"B", "Årets resultat", 0, -459},
            {"B", "Minoritetsinteresser", 0, -498},
            {"B", "Sum eiendeler", 0, 3253},
            {"B", "Sum egenkapital og gjeld", 0, -3253},
            {"I", "Årsresultat", 0, 459},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s kind %d", row.layout, row.caption, row.kind)
                << QString::fromLatin1(row.layout) << QString::fromUtf8(row.caption) << row.kind << row.expected;
    }
    void workedExample()
    {
        QFETCH(QString, layout);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        BuildExample();
        QCOMPARE(Value(QStringLiteral("VARDE"), 101, QStringLiteral("sid1 F15")), 57.0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 148.0);
        const double value = kind == 0 ? Total(Layout(layout), caption) : Cell(Layout(layout), caption, mit::kDatter, kind);
        QTEST(value, "expected");
        QVERIFY(m_messages->shown.isEmpty());
    }

    // The forms' own figures of the example: the subsidiary's share and minority, the group's
    // equity and result divided, the surplus values summed.
    void formsOfTheExample_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("child");
        QTest::addColumn<double>("expected");
        const struct { const char* form; const char* child; double expected; } rows[] = {
            {"KOPPLING", "sid1 F1 value", 0.75},
            {"KOPPLING", "sid1 F3 value", 0.25},
            {"KOPPLING", "sid1 F7 value", 1840},   // 400 + 1 200 + 240
            {"KOPPLING", "sid1 F8 value", 498},
            {"KOPPLING", "sid1 F9 value", 47},
            {"EKKC", "sid1 F13 value", 459},
            {"EKKC", "sid1 F14 value", 47},         // -(13 - 60)
            {"EKKC", "sid1 F15 value", 412},
            {"EKKC", "sid1 F10 value", 2512},
            {"EKKC", "sid1 F11 value", 498},
            {"EKKC", "sid1 F12 value", 3010},
            {"SUMVARDE", "sid1 F10 value", 260},
            {"SUMVARDE", "sid1 F11 value", 0},
            {"SUMVARDE", "sid1 F12 value", 65},
            {"SUMVARDE", "sid1 F13 value", 195},
            {"SUMVARDE", "sid1 F70 value", 260},
            {"SUMVARDE", "sid1 F50 value", 148},
            {"SUMVARDE", "sid1 F52 value", 30},
            {"SUMVARDE", "sid1 F53 value", 118},
            {"SUMVARDE", "sid1 F60 value", 43},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s", row.form, row.child) << QString::fromLatin1(row.form) << QString::fromLatin1(row.child)
                                                        << row.expected;
    }
    void formsOfTheExample()
    {
        QFETCH(QString, form);
        QFETCH(QString, child);
        BuildExample();
        // The subsidiary's KOPPLING; the group forms have instance 1.
        const TValuePath path = form == QLatin1String("KOPPLING") ? CompanyForm(mit::kDatter, form) : Form(form, 1);
        QVERIFY(path.IsValid());
        TValuePath value;
        QVERIFY(DcChildPath(path, child, value));
        QTEST(DcGetFloat(value), "expected");
    }

    // A dividend of 100 from T to M eliminated where the worksheets let a user, in a column under
    // "Utbytte og konsernbidrag": M's income from T leaves the result (-100 in the income
    // statement, which shows a profit positive), T's other equity takes it back (-100 at the
    // accounts' sign) and the balance's year result gives it up (+100). "Egenkapital i konsernet"
    // shows the statements' figures. Worked twice: the example's result 459 less the dividend is
    // 359; the companies' results 300 + 240 = 540 less the eliminations' 81 (goodwill 30, surplus
    // value 65 less its tax 14) less the dividend 100 is 359. The minority's share of the result
    // stays 47 (0.25 x (240 - 65 + 14) rounded: the dividend leaves the majority's result), the
    // majority's 312. The equity stays 2 512 and 498: the dividend moves 100 from the result to
    // the other equity.
    void equitySummaryWithADividendEliminated()
    {
        BuildExample();
        QVERIFY(acqgroup::EliminateDividend(Income(), Balance(), QStringLiteral("Utbytte fra T"), 100));
        QCOMPARE(Total(Income(), QString::fromUtf8("Årsresultat")), 359.0);
        QCOMPARE(Total(Balance(), QString::fromUtf8("Årets resultat")), -359.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum egenkapital")), -3010.0);
        const std::pair<const char*, double> expected[] = {
            {"sid1 F13 value", 359}, {"sid1 F14 value", 47},  {"sid1 F15 value", 312},
            {"sid1 F10 value", 2512}, {"sid1 F11 value", 498}, {"sid1 F12 value", 3010},
        };
        for (const auto& [child, amount] : expected) {
            TValuePath value;
            QVERIFY(DcChildPath(Form(QStringLiteral("EKKC"), 1), QLatin1String(child), value));
            QVERIFY2(DcGetFloat(value) == amount, qPrintable(QStringLiteral("%1 %2").arg(child).arg(DcGetFloat(value))));
        }
    }

    // The company list takes the subsidiary's share from its acquisitions; the parent is owned
    // in full and stays off the list of shares.
    void companyListShowsTheShare()
    {
        BuildExample();
        QCOMPARE(m_root->FindCompany(mit::kDatter)->Share, QStringLiteral("75"));
        SetShare(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F2"), 0.6);
        QCOMPARE(m_root->FindCompany(mit::kDatter)->Share, QStringLiteral("60"));
        QCOMPARE(CompanyValue(mit::kMor, QStringLiteral("KOPPLING"), QStringLiteral("sid1 F1 value")), 1.0);
        QCOMPARE(CompanyValue(mit::kMor, QStringLiteral("KOPPLING"), QStringLiteral("sid1 F3 value")), 0.0);
    }

    // An acquisition during the year: the result from the start of the year to the acquisition
    // (80) leaves the group result; the minority's share leaves the earned equity eliminated; a
    // year later the majority's share joins it. No surplus values, goodwill not amortised.
    void acquisitionDuringTheYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<double>("preAcquisition");
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("earned");
        QTest::addColumn<double>("minorityShare");
        QTest::newRow("acquisition year") << 2023 << -80.0 << 80.0 << 880.0 << 40.0;
        QTest::newRow("next year") << 2024 << 0.0 << 0.0 << 960.0 << 60.0;
    }
    void acquisitionDuringTheYear()
    {
        QFETCH(int, year);
        BuildGroup(year, QStringLiteral("2023-7-1"), 80, 0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F12")), 1680.0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 240.0); // 1 500 - 0.75 x 1 680
        QTEST(Cell(Income(), QStringLiteral("Resultat før oppkjøpstidspunkt"), mit::kDatter), "preAcquisition");
        QTEST(Cell(Balance(), QStringLiteral("Årets resultat"), mit::kDatter), "result");
        QTEST(Cell(Balance(), QStringLiteral("Annen egenkapital"), mit::kDatter), "earned");
        QTEST(Cell(Income(), QStringLiteral("Minoritetsinteressers andel av årsresultatet"), mit::kDatter, acqgroup::kMinorityColumn),
              "minorityShare");
        QCOMPARE(Cell(Balance(), QStringLiteral("Goodwill"), mit::kDatter), 240.0);
    }

    // The subsidiary's paid-in and earned equity are read off the layout rows its accounts land
    // on, whichever chart it keeps: share capital 400 and earned equity 1 200 on the Norwegian
    // chart's accounts or, for a company on BAS, on BAS's (share capital 2081 among the restricted
    // equity 2080-2089, free equity 2090-2098), some of it on an uncovered loss or a restricted
    // fund. The
    // consolidation is the same in each: 25 % of 400 and of 1 200 + 240 go to the minority (100
    // and 360, 460 in all); goodwill 1 500 - 0.75 x 1 600 = 300 less a fifth, 240. Group equity
    // 3 180 assets (1 000 + 1 940 + 240) less 200 debts = 2 980, or line by line: share capital
    // 1 500, other equity 600 + 1 200 - 900 - 360 = 540, result 540 - 60 = 480, minority 460.
    //   The minority takes its 25 % of the earned equity from each row it stands on: with the
    // uncovered loss of 100, 0.25 x (1 300 + 240) = 385 from the other equity and -25 from the
    // loss's row; with the reserve fund of 100, 0.25 x (1 100 + 240) = 335 and 25 from the fund's;
    // 360 either way.
    void equityFollowsTheRowsInEitherChart_data()
    {
        QTest::addColumn<int>("capitalAccount");
        QTest::addColumn<int>("earnedAccount");
        QTest::addColumn<int>("otherAccount");
        QTest::addColumn<int>("otherAmount");
        QTest::addColumn<int>("chart");
        // The minority's part on the other equity's row, and the row of the other account with
        // its part there.
        QTest::addColumn<double>("otherEquityMinority");
        QTest::addColumn<QString>("otherRow");
        QTest::addColumn<double>("otherRowMinority");
        QTest::newRow("Norwegian chart") << 2000 << 2050 << 0 << 0 << int(kChartNorwegian) << 360.0 << QString() << 0.0;
        QTest::newRow("Norwegian chart, uncovered loss")
            << 2000 << 2050 << 2080 << 100 << int(kChartNorwegian) << 385.0 << QStringLiteral("Udekket tap") << -25.0;
        QTest::newRow("BAS") << 2081 << 2091 << 0 << 0 << int(kChartBas) << 360.0 << QString() << 0.0;
        QTest::newRow("BAS, reserve fund")
            << 2081 << 2091 << 2086 << -100 << int(kChartBas) << 335.0 << QStringLiteral("Andre bundne fond") << 25.0;
    }
    void equityFollowsTheRowsInEitherChart()
    {
        QFETCH(int, capitalAccount);
        QFETCH(int, earnedAccount);
        QFETCH(int, otherAccount);
        QFETCH(int, otherAmount);
        QFETCH(int, chart);
        acqgroup::Accounts subsidiary{{1100, 900}, {1460, 500}, {1920, 540}, {capitalAccount, -400},
                                      {earnedAccount, -1200 - otherAmount}, {2099, -240}, {2400, -100},
                                      {3000, -2000}, {4000, 1760}};
        if (otherAccount)
            subsidiary.push_back({otherAccount, otherAmount});
        BuildGroup(2023, QStringLiteral("2023-1-1"), 0, 5, subsidiary, std::uint8_t(chart));
        const QString koppling = QStringLiteral("KOPPLING");
        QCOMPARE(CompanyValue(mit::kDatter, koppling, QStringLiteral("sid1 F4 value")), 400.0);
        QCOMPARE(CompanyValue(mit::kDatter, koppling, QStringLiteral("sid1 F5 value")), 1200.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Aksjekapital"), mit::kDatter, acqgroup::kMinorityColumn), 100.0);
        QTEST(Cell(Balance(), QStringLiteral("Annen egenkapital"), mit::kDatter, acqgroup::kMinorityColumn),
              "otherEquityMinority");
        QFETCH(QString, otherRow);
        if (!otherRow.isEmpty())
            QTEST(Cell(Balance(), otherRow, mit::kDatter, acqgroup::kMinorityColumn), "otherRowMinority");
        QCOMPARE(Total(Balance(), QStringLiteral("Aksjekapital")), -1500.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Minoritetsinteresser")), -460.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 240.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum egenkapital")), -2980.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), 3180.0);
        QVERIFY(Balance()->NotConnected().Count() == 0);
    }

    // A subsidiary whose year is not closed (its 2099 keeps last year's result, 30 700.08; the
    // year's result, 19 675.70, is in its income statement only): 2099's amount is earned equity
    // of earlier years, and the company's equity, 100 000 + 30 700.08 + 19 675.70 = 150 375.78,
    // is what the minority takes its fifth of: 30 075 (not 0.2 x 130 700 = 26 140). Shares column:
    // investment -110 000, share capital 80 000, other equity 0.8 x 30 700 = 24 560, goodwill
    // 110 000 - 104 560 = 5 440. Minority column: share capital 20 000, minority -30 075, other
    // equity the rest, 10 075. Group balance line by line: share capital -100 000, other equity
    // -40 000 + 24 560 + 10 075 = -5 365, year-result row -15 000 - 30 700.08 = -45 700.08,
    // minority -30 075: equity -181 140.08, with the debts -196 140.08, against assets
    // 60 000 + 150 375.78 + 5 440 = 215 815.78: the balance stays open by T's 19 675.70.
    void openYearCompany_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Investeringer i datterselskap", 2, -110000},
            {"B", "Aksjekapital", 2, 80000},
            {"B", "Annen egenkapital", 2, 24560},
            {"B", "Goodwill", 2, 5440},
            {"B", "Aksjekapital", 3, 20000},
            {"B", "Annen egenkapital", 3, 10075},
            {"B", "Minoritetsinteresser", 3, -30075},
            {"I", "Minoritetsinteressers andel av årsresultatet", 3, 3935}, // 0.2 x 19 675.70
            {"B", "Aksjekapital", 0, -100000},
            {"B", "Annen egenkapital", 0, -5365},
            {"B", "Årets resultat", 0, -45700.08},
            {"B", "Minoritetsinteresser", 0, -30075},
            {"B", "Goodwill", 0, 5440},
            {"B", "Sum egenkapital", 0, -181140.08},
            {"B", "Sum egenkapital og gjeld", 0, -196140.08},
            {"B", "Sum eiendeler", 0, 215815.78},
            {"I", "Årsresultat", 0, 34675.70},
        });
    }
    void openYearCompany()
    {
        BuildAcquisition(mit::OpenYearParentAccounts(), mit::OpenYearSubsidiaryAccounts(), QStringLiteral("80"), 110000,
                         100000, 30700, 0);
        QTEST(FetchedWorksheetFigure(mit::kDatter), "expected");
    }
    // The same company's page "Eierandel og minoritet" and the group's equity summary: the
    // minority is a fifth of the equity sum. The forms show whole kroner.
    void openYearCompanyForms_data()
    {
        acqgroup::AddFormFigures({
            {"KOPPLING", 0, "sid1 F4 value", 100000},
            {"KOPPLING", 0, "sid1 F5 value", 30700},
            {"KOPPLING", 0, "sid1 F6 value", 19676},
            {"KOPPLING", 0, "sid1 F7 value", 150376},
            {"KOPPLING", 0, "sid1 F8 value", 30075},
            {"KOPPLING", 0, "sid1 F9 value", 3935},
            {"EKKC", 1, "sid1 F10 value", 170741}, // 155 000 + 150 375.78 - 30 075 - (110 000 - 5 440)
            {"EKKC", 1, "sid1 F11 value", 30075},
            {"EKKC", 1, "sid1 F12 value", 200816},
            {"EKKC", 1, "sid1 F13 value", 34676},   // 15 000 + 19 675.70
            {"EKKC", 1, "sid1 F14 value", 3935},
            {"EKKC", 1, "sid1 F15 value", 30741},
            {"SUMVARDE", 1, "sid1 F53 value", 5440},
        });
    }
    void openYearCompanyForms()
    {
        BuildAcquisition(mit::OpenYearParentAccounts(), mit::OpenYearSubsidiaryAccounts(), QStringLiteral("80"), 110000,
                         100000, 30700, 0);
        QTEST(FetchedFormFigure(mit::kDatter), "expected");
    }
    // The summary's equity at the end of the year less the group's result is the equity at its
    // start: M's 140 000 and the minority's 0.2 x 130 700.08 = 26 140.
    void openYearEquityRollsForward()
    {
        BuildAcquisition(mit::OpenYearParentAccounts(), mit::OpenYearSubsidiaryAccounts(), QStringLiteral("80"), 110000,
                         100000, 30700, 0);
        const QString ekkc = QStringLiteral("EKKC");
        QCOMPARE(Value(ekkc, 1, QStringLiteral("sid1 F12")) - Value(ekkc, 1, QStringLiteral("sid1 F13")), 166140.0);
    }

    // A EUR subsidiary 80 % owned: the minority carries its fifth of the translation difference,
    // 0.2 x 12 880 = 2 576 (not 0.2 x 12 344 = 2 469), and the majority's translation row keeps
    // its own share. Shares column: investment -9 000, share capital 0.8 x 200 x 11 = 1 760, other
    // equity 0.8 x 800 x 11 = 7 040, goodwill 18.18 euro (9 000 / 11 - 800, not rounded) at
    // 11.50 = 209.09 (9 000 - 8 800 = 200 kroner at the purchase, x 11.50 / 11), translation
    // difference -9. Minority column: share capital 440, translation difference
    // 0.2 x 536 = 107, minority -2 576, other equity the rest, 2 029. Group balance line by line:
    // share capital -10 000, other equity -3 000 - 8 800 + 7 040 + 2 029 = -2 731, year's result
    // -1 500 - 1 344 = -2 844, translation -536 - 9 + 107 = -438, minority -2 576: equity
    // -18 589; debts -4 870; assets 5 750 + 17 500 + 209 = 23 459. The majority's 16 013 is M's
    // 14 500, 0.8 x (12 880 - 11 000) = 1 504 and the goodwill's 9 from translation (18.18 x 0.50).
    void foreignMinorityCarriesTranslation_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Investeringer i datterselskap", 2, -9000},
            {"B", "Aksjekapital", 2, 1760},
            {"B", "Annen egenkapital", 2, 7040},
            {"B", "Goodwill", 2, 209},
            {"B", "Omregningsdifferanser", 2, -9},
            {"B", "Aksjekapital", 3, 440},
            {"B", "Annen egenkapital", 3, 2029},
            {"B", "Omregningsdifferanser", 3, 107},
            {"B", "Minoritetsinteresser", 3, -2576},
            {"B", "Aksjekapital", 0, -10000},
            {"B", "Annen egenkapital", 0, -2731},
            {"B", "Årets resultat", 0, -2844},
            {"B", "Omregningsdifferanser", 0, -438},
            {"B", "Minoritetsinteresser", 0, -2576},
            {"B", "Sum egenkapital", 0, -18589},
            {"B", "Sum egenkapital og gjeld", 0, -23459},
            {"B", "Sum eiendeler", 0, 23459},
        });
    }
    void foreignMinorityCarriesTranslation()
    {
        BuildEuroExample();
        if (QTest::currentTestFailed())
            return;
        QTEST(FetchedWorksheetFigure(mit::kDatter), "expected");
    }
    void foreignMinorityInTheForms_data()
    {
        acqgroup::AddFormFigures({
            {"KOPPLING", 0, "sid1 F7 value", 12880},
            {"KOPPLING", 0, "sid1 F8 value", 2576},
            {"EKKC", 1, "sid1 F10 value", 16013},
            {"EKKC", 1, "sid1 F11 value", 2576},
            {"EKKC", 1, "sid1 F12 value", 18589},
            {"SUMVARDE", 1, "sid1 F53 value", 209},
        });
    }
    void foreignMinorityInTheForms()
    {
        BuildEuroExample();
        if (QTest::currentTestFailed())
            return;
        QTEST(FetchedFormFigure(mit::kDatter), "expected");
    }

    // One goodwill: the balance sheet's is the summary's, 576 - 115 = 461, rounded once; the
    // krone the piecewise rounding leaves stays with the other equity bought (1 601 where 0.8 x
    // 2 002 = 1 601.60). Group balance line by line: share capital -3 000, other equity -500 -
    // 2 002 + 1 601 + 441 = -460, year's result -400 - 200 + 115 = -485, minority 0.2 x 3 204 =
    // -641: equity -4 586, debts -400; assets 4 525 + 461 = 4 986. The majority's 3 945 is M's
    // 3 900 and 0.8 x 200 less the goodwill's 115.
    void goodwillRoundedOnce_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Goodwill", 2, 461},
            {"B", "Annen egenkapital", 2, 1601},
            {"B", "Aksjekapital", 2, 802},
            {"B", "Årets resultat", 2, 115},
            {"B", "Aksjekapital", 3, 200},
            {"B", "Annen egenkapital", 3, 441},
            {"B", "Minoritetsinteresser", 3, -641},
            {"B", "Goodwill", 0, 461},
            {"B", "Aksjekapital", 0, -3000},
            {"B", "Annen egenkapital", 0, -460},
            {"B", "Årets resultat", 0, -485},
            {"B", "Minoritetsinteresser", 0, -641},
            {"B", "Sum egenkapital", 0, -4586},
            {"B", "Sum eiendeler", 0, 4986},
            {"B", "Sum egenkapital og gjeld", 0, -4986},
        });
    }
    void goodwillRoundedOnce()
    {
        BuildAcquisition(mit::RoundingParentAccounts(), mit::RoundingSubsidiaryAccounts(), QStringLiteral("80"), 2979, 1002,
                         2002, 5);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), 576.0);
        QCOMPARE(Value(QStringLiteral("SUMVARDE"), 1, QStringLiteral("sid1 F53")), 461.0);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F10")), 3945.0);
        QTEST(FetchedWorksheetFigure(mit::kDatter), "expected");
    }

    // Only the krone of rounding is taken by the other equity bought: goodwill entered by hand is
    // no rounding, and the column's control row shows what the eliminations leave. The example
    // above, its goodwill of 576 entered as 577 or 600 (amortised 115, 115, 120; 461, 462, 480
    // remain). By the column: investment -2 979, share capital 802, year's result and goodwill
    // leave -1 601, -1 600 and -1 577 against the other equity bought, 0.8 x 2 002 = 1 602; the
    // krone of 576 goes to it (1 601), 2 and 25 stay. By the goodwill: the eliminations take
    // 2 979 - 802 - 1 602 = 575 less the year's amortisation, 460, 460, 455, where 461, 462 and
    // 480 remain: 1 (rounding), 2, 25.
    void residueBeyondRoundingShowsOnTheControlRow_data()
    {
        QTest::addColumn<int>("goodwill"); // entered; 0 as computed
        QTest::addColumn<double>("otherEquity");
        QTest::addColumn<double>("control");
        QTest::newRow("computed, a krone of rounding") << 0 << 1601.0 << 0.0;
        QTest::newRow("entered a krone more") << 577 << 1602.0 << 2.0;
        QTest::newRow("entered 24 kroner more") << 600 << 1602.0 << 25.0;
    }
    void residueBeyondRoundingShowsOnTheControlRow()
    {
        QFETCH(int, goodwill);
        QFETCH(double, otherEquity);
        QFETCH(double, control);
        BuildAcquisition(mit::RoundingParentAccounts(), mit::RoundingSubsidiaryAccounts(), QStringLiteral("80"), 2979, 1002,
                         2002, 5);
        if (goodwill != 0)
            SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22"), goodwill);
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F22")), goodwill != 0 ? double(goodwill) : 576.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital"), mit::kDatter), otherEquity);
        // The control row of a balance column is its total.
        auto* grid = dynamic_cast<TGridManager*>(Balance()->GridManager());
        QVERIFY(grid);
        const TVnColumn* column = tabletest::InnerColumn(*grid, acqgroup::kSharesColumn, mit::kDatter);
        QVERIFY(column);
        QCOMPARE(column->Total(), control);
    }

    // Every subsidiary's forms take its own year's result as the group grows, and writing them
    // looks a field up by its text once per form written: a subsidiary added makes a
    // recalculation look up one more, not each field of each of its forms (as many lookups as the
    // whole group, every time a company was added). Subsidiary i has T's accounts with 100 i more
    // on 3000 (-2000 - 100 i), on 1920 (540 + 100 i) and on 2050 (-1200 - 100 i): its result is
    // -2000 - 100 i + 1760 = -240 - 100 i, T's -240 with i = 0; its balance accounts sum to 0
    // as T's do (1940 + 100 i - 1940 - 100 i).
    void yearResultsOfAGrowingGroup()
    {
        BuildExample();
        TCompanyList* list = m_root->GetCompanyList();
        std::vector<QString> ids{mit::kDatter};
        quint64 previous = 0;
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("93333333%1").arg(i);
            auto owned = grouptest::MakeCompany(m_root, id, QStringLiteral("Datter %1 AS").arg(i),
                                                {{1100, 900}, {1460, 500}, {1920, 540 + 100 * i}, {2000, -400},
                                                 {2050, -1200 - 100 * i}, {2099, -240}, {2400, -100}, {3000, -2000 - 100 * i},
                                                 {4000, 1760}},
                                                QStringLiteral("0101%1-3112%1").arg(2023));
            owned->Share = QStringLiteral("60");
            owned->Relation = QStringLiteral("DS");
            list->AddOwnedCompany(std::move(owned), false);
            ids.push_back(id);
            const quint64 before = Module().YearResultFieldLookups();
            Module().RecalculateRows();
            const quint64 lookups = Module().YearResultFieldLookups() - before;
            if (previous)
                QCOMPARE(lookups, previous + 1);
            previous = lookups;
            for (size_t c = 0; c < ids.size(); ++c)
                QCOMPARE(CompanyValue(ids[c], QStringLiteral("KOPPLING"), QStringLiteral("YearResult")), -240.0 - 100.0 * double(c));
        }
        QVERIFY(previous > 0);
    }

    // An acquisition row connected to no layout row gives the company no amount: it counts 0.
    // The year's result does not come from that row but from the income statement: T's 240, of
    // which the minority's share is 60.
    void unconnectedRowCountsZero()
    {
        BuildExample();
        TVnRMRow* result = acqgroup::RowOf(Balance(), QStringLiteral("Årets resultat"));
        QVERIFY(result);
        result->SetFmRowId(-1);
        Module().RecalculateRows();
        QCOMPARE(CompanyValue(mit::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("LA213")), 0.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital"), mit::kDatter, acqgroup::kMinorityColumn), 300.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Minoritetsinteresser"), mit::kDatter, acqgroup::kMinorityColumn), -400.0);
        QCOMPARE(CompanyValue(mit::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("sid1 F6 value")), 240.0);
        QCOMPARE(Cell(Income(), QStringLiteral("Minoritetsinteressers andel av årsresultatet"), mit::kDatter, acqgroup::kMinorityColumn),
                 60.0);
    }
};

VN_TEST_CLASS(TstMinorityInterests);
#include "tst_MinorityInterests.moc"
