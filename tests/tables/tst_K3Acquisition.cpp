#include "CashFlowTestGroup.h"

#include "group/CurrencyTranslationForm.h"
#include "group/SortedAccountList.h"
#include "System/Base/DecimalRounding.h"

namespace k3acquisitiontest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");
const QString kForvarv = QStringLiteral("FORVARV");

acqgroup::Accounts ParentAccounts()
{
    return {{1300, 2600}, {1920, 1400}, {2000, -2000}, {2050, -1500}, {2099, -300}, {2400, -200},
            {3000, -1000}, {4000, 700}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1100, 850}, {1500, 600}, {1920, 450}, {2000, -1000}, {2050, -700}, {2099, -150}, {2400, -50},
            {3000, -900}, {4000, 750}};
}

} // namespace k3acquisitiontest

namespace k3t = k3acquisitiontest;

// A K3 subsidiary (K3 mode 1) has its acquisition analysis and eliminations on its FORVARV; one
// that keeps the earlier rules (mode 2) has them on ACQ and KOPPLING, its FORVARV holding only
// the date and the share. The same acquisition gives the same eliminations either way.
//
// The worked example, 2023: 80 % of the subsidiary bought on 1 January 2023 for 2 600 (cash paid
// 2 600, cash in the company 260); equity 1 000 share capital and 700 other equity; one surplus
// value, a building (row 221) at 1 300 against a book value of 900 over 20 years; goodwill over
// 10 years; tax 22 %.
//   surplus 400, its deferred tax 88; goodwill 2 600 - 0.8 x (1 700 + 400 - 88) = 990.4 -> 990
//   this year: building 400 x 12/240 = 20, remaining 380, its tax 0.22 x 380 = 83.6 -> 84, so
//   88 - 84 = 4 released; goodwill 990 x 12/120 = 99, remaining 891
//   equity bought: 0.8 x 1 000 = 800; 0.8 x 700 = 560, less the minority's share of this year's
//   amortisation net of tax, 0.2 x (20 - 4) = 3.2 -> 3: 557
//   this year's result 20 + 99 - 4 = 115; the minority's surplus 0.2 x (380 - 84) = 59.2 -> 59
//   goodwill balancing the column: -(-2 600 + 800 + 557 + 115 - 59 + 380 - 84) = 891
//   minority column: 0.2 x 1 000 = 200 paid-in, 0.2 x (700 + 150) = 170 earned, -370 to the
//   minority interests, and 0.2 x the result (-150 in the account sign) = -30 to its share of the
//   result, which the income statement's cell holds negated
//   cash flow: -(2 600 - 260) = -2 340
class TstK3Acquisition : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    // The form and page the analysis is entered on.
    static QString AnalysisForm(int mode) { return mode == 1 ? k3t::kForvarv : QStringLiteral("ACQ"); }
    static QString AnalysisPage(int mode) { return mode == 1 ? QStringLiteral("sid2") : QStringLiteral("sid1"); }

    // The example group with the subsidiary in `mode`, its analysis entered as a user does.
    void BuildGroup(int mode, int price)
    {
        BuildCompanies(2023, k3t::kMor, k3t::ParentAccounts(), k3t::kDatter, k3t::SubsidiaryAccounts(),
                       QStringLiteral("80"), {}, std::uint8_t(mode));
        QVERIFY(Form(k3t::kForvarv, 1).IsValid());
        QCOMPARE(Form(QStringLiteral("ACQ"), 1).IsValid(), mode == 2);
        QCOMPARE(CompanyForm(k3t::kDatter, QStringLiteral("KOPPLING")).IsValid(), mode == 2);
        SetText(k3t::kForvarv, 1, QStringLiteral("sid1 F55"), QStringLiteral("2023-1-1"));
        SetShare(k3t::kForvarv, 1, QStringLiteral("sid1 F11"), 0.8);
        if (mode == 2) {
            SetText(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F1"), QStringLiteral("2023-1-1"));
            SetShare(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F2"), 0.8);
        }
        const QString form = AnalysisForm(mode);
        const QString page = AnalysisPage(mode) + u' ';
        SetAmount(form, 1, page + QStringLiteral("F3"), price);
        SetAmount(form, 1, page + QStringLiteral("F4"), 2600);
        SetAmount(form, 1, page + QStringLiteral("F5"), 260);
        SetAmount(form, 1, page + QStringLiteral("F10"), 1000);
        SetAmount(form, 1, page + QStringLiteral("F11"), 700);
        SetAmount(form, 1, page + QStringLiteral("F23"), 10);
    }
    // The building's surplus value, specified on the analysis; its VARDE instance.
    int SpecifyBuilding(int mode)
    {
        SpecifyOn(AnalysisForm(mode), AnalysisPage(mode), 1, "Assets", "evSpesifiserEiendel", 0);
        // ACQ 1 numbers its surplus values from 101, FORVARV 1 from the top of the range down.
        const int instance = mode == 1 ? 32601 : 101;
        if (!Form(QStringLiteral("VARDE"), instance).IsValid())
            return 0;
        SetValuation(instance, QStringLiteral("Bygning"), 221, 1300, 900, 20);
        return instance;
    }
    double BalanceCell(const QString& caption, int kind = acqgroup::kSharesColumn)
    {
        return Cell(Balance(), caption, k3t::kDatter, kind);
    }
    double IncomeCell(const QString& caption, int kind = acqgroup::kSharesColumn)
    {
        return Cell(Income(), caption, k3t::kDatter, kind);
    }
    double GroupValue(const QString& form, int field)
    {
        return Value(form, 1, QStringLiteral("sid1 F%1").arg(field));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void sameEliminationsInEitherMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("K3 subsidiary: FORVARV") << 1;
        QTest::newRow("earlier rules: ACQ and KOPPLING") << 2;
    }
    void sameEliminationsInEitherMode()
    {
        QFETCH(int, mode);
        BuildGroup(mode, 2600);
        const int varde = SpecifyBuilding(mode);
        QVERIFY(varde > 0);
        QCOMPARE(DcGetText(Field(QStringLiteral("VARDE"), varde, QStringLiteral("CompanyId"))), k3t::kDatter);
        QCOMPARE(Value(QStringLiteral("VARDE"), varde, QStringLiteral("sid1 F15")), 88.0);
        QCOMPARE(Value(QStringLiteral("VARDE"), varde, QStringLiteral("sid1 F17")), 84.0);
        QCOMPARE(Value(AnalysisForm(mode), 1, AnalysisPage(mode) + QStringLiteral(" F22")), 990.0);
        // Only the form that carries the eliminations feeds the worksheets.
        QCOMPARE(DcGetBool(Field(k3t::kForvarv, 1, QStringLiteral("Carries"))), mode == 1);

        QCOMPARE(BalanceCell(QStringLiteral("Investeringer i datterselskap")), -2600.0);
        QCOMPARE(BalanceCell(QStringLiteral("Aksjekapital")), 800.0);
        QCOMPARE(BalanceCell(QStringLiteral("Annen egenkapital")), 557.0);
        QCOMPARE(BalanceCell(QStringLiteral("Årets resultat")), 115.0);
        QCOMPARE(BalanceCell(QStringLiteral("Minoritetsinteresser")), -59.0);
        QCOMPARE(BalanceCell(QStringLiteral("Tomter, bygninger og annen fast eiendom")), 380.0);
        QCOMPARE(BalanceCell(QStringLiteral("Utsatt skatt")), -84.0);
        QCOMPARE(BalanceCell(QStringLiteral("Goodwill")), 891.0);
        QCOMPARE(IncomeCell(QStringLiteral("Avskrivning på varige driftsmidler og immaterielle eiendeler")), -20.0);
        QCOMPARE(IncomeCell(QStringLiteral("Avskrivning på goodwill")), -99.0);
        QCOMPARE(IncomeCell(QStringLiteral("Skattekostnad på ordinært resultat")), 4.0);
        QCOMPARE(IncomeCell(QStringLiteral("Minoritetsinteressers andel av årsresultatet")), -3.0);

        QCOMPARE(BalanceCell(QStringLiteral("Aksjekapital"), acqgroup::kMinorityColumn), 200.0);
        QCOMPARE(BalanceCell(QStringLiteral("Annen egenkapital"), acqgroup::kMinorityColumn), 170.0);
        QCOMPARE(BalanceCell(QStringLiteral("Minoritetsinteresser"), acqgroup::kMinorityColumn), -370.0);
        QCOMPARE(IncomeCell(QStringLiteral("Minoritetsinteressers andel av årsresultatet"), acqgroup::kMinorityColumn), 30.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), -Total(Balance(), QStringLiteral("Sum egenkapital og gjeld")));

        // The group forms count the acquisition once, wherever it is entered.
        QCOMPARE(GroupValue(QStringLiteral("KOMPKFSUM"), 16), -2340.0);
        QCOMPARE(GroupValue(QStringLiteral("SUMVARDE"), 50), 990.0);
        QCOMPARE(GroupValue(QStringLiteral("SUMVARDE"), 53), 891.0);
        QCOMPARE(GroupValue(QStringLiteral("SUMVARDE"), 10), 400.0);
        QCOMPARE(GroupValue(QStringLiteral("EKKC"), 11), 429.0);
        QVERIFY(!DcGetBool(Field(QStringLiteral("WELCOME"), 1, QStringLiteral("sid2 F11 value"))));
        QVERIFY(!DcGetBool(Field(QStringLiteral("WELCOME"), 1, QStringLiteral("sid2 F13 value"))));
        // The company list shows the share of FORVARV.
        QCOMPARE(m_root->FindCompany(k3t::kDatter)->GetShare(), QStringLiteral("80"));
    }

    // The guide's checks of a subsidiary without a price and of negative goodwill see a K3
    // subsidiary's FORVARV.
    void guideChecksSeeTheK3Analysis_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<bool>("noPrice");
        QTest::addColumn<bool>("negativeGoodwill");
        // Without a price the equity bought makes the goodwill negative as well.
        QTest::newRow("no price") << 0 << true << true;
        QTest::newRow("price below the equity bought") << 1000 << false << true;
        QTest::newRow("goodwill") << 2600 << false << false;
    }
    void guideChecksSeeTheK3Analysis()
    {
        QFETCH(int, price);
        BuildGroup(1, price);
        QTEST(DcGetBool(Field(QStringLiteral("WELCOME"), 1, QStringLiteral("sid2 F11 value"))), "noPrice");
        QTEST(DcGetBool(Field(QStringLiteral("WELCOME"), 1, QStringLiteral("sid2 F13 value"))), "negativeGoodwill");
    }

    // A K3 subsidiary kept in SEK has its analysis on FORVARV. Until the purchase's rate is there
    // the analysis says so (SEK not yet in the group's table); once the table has SEK at 90
    // average and 93 closing per 100, the purchase of this year starts from the closing rate per
    // one krone, 0,93. The rate of the purchase typed, 0,80: 2 600 kroner is 3 250 SEK, less 80 %
    // of the equity 1 000 + 700 = 1 360 SEK leaves 1 890 SEK of goodwill; the other way, 2 600 -
    // 1 360 x 0,80 = 1 512 kroner, / 0,80 = 1 890 SEK. Over ten years that is 189 SEK this year,
    // 170 kroner at the average rate (170,10), and 1 701 SEK remain, 1 582 kroner at the closing
    // rate (1 581,93).
    void foreignAcquisitionRateAndGoodwill()
    {
        BuildGroup(1, 2600);
        TJuridicalPerson* subsidiary = m_root->FindCompany(k3t::kDatter);
        QVERIFY(subsidiary);
        TCurrencyTranslationForm* table = m_root->CurrencyTable();
        if (const int sek = table->IndexOf(QStringLiteral("SEK")); sek >= 0) {
            table->SetRateText(sek, kRateAverage, QString());
            table->SetRateText(sek, kRateClosing, QString());
        }
        subsidiary->Accounts().SetCurrency(QStringLiteral("SEK"));
        subsidiary->SetForeign(true);
        Module().WriteRatesToAllCompanies();
        Module().RecalculateRows();
        const QString rate = QStringLiteral("sid2 F7");
        QVERIFY(DcIsNothing(Field(k3t::kForvarv, 1, rate + QStringLiteral(" value")))
                || DcIsUnset(Field(k3t::kForvarv, 1, rate + QStringLiteral(" value"))));
        QVERIFY(DcGetBool(Field(k3t::kForvarv, 1, QStringLiteral("RateMissing"))));
        QVERIFY2(m_messages->shown.join(u'\n').contains(QStringLiteral("Kurs på oppkjøpstidspunktet mangler")),
                 qPrintable(m_messages->shown.join(u'\n')));

        if (table->IndexOf(QStringLiteral("SEK")) < 0)
            QVERIFY(table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100));
        const int sek = table->IndexOf(QStringLiteral("SEK"));
        table->SetRateText(sek, kRateAverage, QStringLiteral("90"));
        table->SetRateText(sek, kRateClosing, QStringLiteral("93"));
        Module().WriteRatesToAllCompanies();
        QCOMPARE(Value(k3t::kForvarv, 1, rate), 0.93);
        QVERIFY(!DcGetBool(Field(k3t::kForvarv, 1, QStringLiteral("RateMissing"))));

        QVERIFY(DcSetFloat(Field(k3t::kForvarv, 1, rate + QStringLiteral(" value")), 0.8));
        Module().RecalculateRows();
        QCOMPARE(Value(k3t::kForvarv, 1, QStringLiteral("sid2 F22")), 1890.0);
        QCOMPARE(Value(k3t::kForvarv, 1, QStringLiteral("sid3 F44")), 189.0);
        QCOMPARE(Value(k3t::kForvarv, 1, QStringLiteral("sid3 F46")), 1701.0);
        QCOMPARE(IncomeCell(QStringLiteral("Avskrivning på goodwill")), -170.0);
        QCOMPARE(BalanceCell(QStringLiteral("Goodwill")), 1582.0);
        QCOMPARE(GroupValue(QStringLiteral("SUMVARDE"), 53), 1582.0);
        // What the rates moved on that goodwill in the year, which the cash flow's line of exchange
        // rates holds: the SEK 1 890 bought at 0,80 x (0,93 - 0,80) = 245,70, less the year's
        // SEK 189 amortised x (0,93 - 0,90) = 5,67: 240,03, worked on the figures the rows show,
        // the goodwill 1 582 for 1 581,93 (+0,07) and the amortisation 170 for 170,10 (-0,10):
        // 240,00. The other way: 1 582 at the end, less 1 512 bought (1 890 x 0,80), plus 170
        // amortised: 240.
        TypeLastYear(2022, {{"Bankinnskudd, kontanter o.l.", 1000}});
        // After a pass of the statement, whose lines of amortisation and purchases are read.
        QVERIFY(!std::isnan(Line(QStringLiteral("Effekt av valutakursendringer"))));
        QCOMPARE(RoundHalfEven(2, Statement()->RatesPartOfIntangibles()), 240.0);
    }
};

VN_TEST_CLASS(TstK3Acquisition);
#include "tst_K3Acquisition.moc"
