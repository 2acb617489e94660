#include "AcquisitionTestGroup.h"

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
                    const acqgroup::Accounts& subsidiary = mit::SubsidiaryAccounts())
    {
        BuildCompanies(year, mit::kMor, mit::ParentAccounts(), mit::kDatter, subsidiary, QStringLiteral("75"));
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
    // chart's accounts or on BAS's (share capital 2081 among the restricted equity 2080-2089,
    // free equity 2090-2098), some of it on an uncovered loss or a restricted fund. The
    // consolidation is the same in each: 25 % of 400 and of 1 200 + 240 go to the minority (100
    // and 360, 460 in all); goodwill 1 500 - 0.75 x 1 600 = 300 less a fifth, 240. Group equity
    // 3 180 assets (1 000 + 1 940 + 240) less 200 debts = 2 980, or line by line: share capital
    // 1 500, other equity 600 + 1 200 - 900 - 360 = 540, result 540 - 60 = 480, minority 460.
    void equityFollowsTheRowsInEitherChart_data()
    {
        QTest::addColumn<int>("capitalAccount");
        QTest::addColumn<int>("earnedAccount");
        QTest::addColumn<int>("otherAccount");
        QTest::addColumn<int>("otherAmount");
        QTest::newRow("Norwegian chart") << 2000 << 2050 << 0 << 0;
        QTest::newRow("Norwegian chart, uncovered loss") << 2000 << 2050 << 2080 << 100;
        QTest::newRow("BAS") << 2081 << 2091 << 0 << 0;
        QTest::newRow("BAS, reserve fund") << 2081 << 2091 << 2086 << -100;
    }
    void equityFollowsTheRowsInEitherChart()
    {
        QFETCH(int, capitalAccount);
        QFETCH(int, earnedAccount);
        QFETCH(int, otherAccount);
        QFETCH(int, otherAmount);
        acqgroup::Accounts subsidiary{{1100, 900}, {1460, 500}, {1920, 540}, {capitalAccount, -400},
                                      {earnedAccount, -1200 - otherAmount}, {2099, -240}, {2400, -100},
                                      {3000, -2000}, {4000, 1760}};
        if (otherAccount)
            subsidiary.push_back({otherAccount, otherAmount});
        BuildGroup(2023, QStringLiteral("2023-1-1"), 0, 5, subsidiary);
        const QString koppling = QStringLiteral("KOPPLING");
        QCOMPARE(CompanyValue(mit::kDatter, koppling, QStringLiteral("sid1 F4 value")), 400.0);
        QCOMPARE(CompanyValue(mit::kDatter, koppling, QStringLiteral("sid1 F5 value")), 1200.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Aksjekapital"), mit::kDatter, acqgroup::kMinorityColumn), 100.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital"), mit::kDatter, acqgroup::kMinorityColumn), 360.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Aksjekapital")), -1500.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Minoritetsinteresser")), -460.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 240.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum egenkapital")), -2980.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), 3180.0);
        QVERIFY(Balance()->NotConnected().Count() == 0);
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
