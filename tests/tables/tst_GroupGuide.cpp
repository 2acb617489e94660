#include "AcquisitionTestGroup.h"

namespace groupguidetest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");
const QString kWelcome = QStringLiteral("WELCOME");

// The example of the minority interests (2023): M bought 75 % of T on 1 January 2023 for 1 500,
// when T's share capital was 400 and its other equity 1 200; one building with a surplus of 260.
// M's receivable on T of 240 (account 1780) may be added, which T does not carry.
acqgroup::Accounts ParentAccounts(bool receivable)
{
    if (receivable)
        return {{1300, 1500}, {1780, 240}, {1920, 760}, {2000, -1500}, {2050, -600}, {2099, -300}, {2400, -100},
                {3000, -1200}, {4000, 900}};
    return {{1300, 1500}, {1920, 1000}, {2000, -1500}, {2050, -600}, {2099, -300}, {2400, -100}, {3000, -1200}, {4000, 900}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1100, 900}, {1460, 500}, {1920, 540}, {2000, -400}, {2050, -1200}, {2099, -240}, {2400, -100},
            {3000, -2000}, {4000, 1760}};
}

// What is missing in the fixture.
enum class Missing { Nothing, GoodwillRow, Price, Balances, NegativeGoodwill, SurplusRow };

} // namespace groupguidetest

namespace ggt = groupguidetest;
Q_DECLARE_METATYPE(ggt::Missing)

// The step-by-step guide's status page, each check on a group where it finds something and on
// one where it does not, and the parent's distributable equity.
class TstGroupGuide : public QObject, acqgroup::AcquisitionTestGroup
{
    Q_OBJECT

    void BuildGroup(ggt::Missing missing)
    {
        using M = ggt::Missing;
        BuildCompanies(2023, ggt::kMor, ggt::ParentAccounts(missing == M::Balances), ggt::kDatter, ggt::SubsidiaryAccounts(),
                       QStringLiteral("75"), [&] {
                           if (missing == M::Balances) {
                               TVnRMRow* receivables = acqgroup::RowOf(Balance(), QStringLiteral("Krav på innbetaling av selskapskapital"));
                               QVERIFY(receivables);
                               receivables->SetFmRowId(242);
                           }
                           if (missing == M::GoodwillRow)
                               acqgroup::RowOf(Balance(), QStringLiteral("Goodwill"))->SetFmRowId(-1);
                           if (missing == M::SurplusRow)
                               acqgroup::RowOf(Balance(), QStringLiteral("Tomter, bygninger og annen fast eiendom"))->SetFmRowId(-1);
                       });
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2023-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), missing == M::Price ? 0 : missing == M::NegativeGoodwill ? 1000 : 1500);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 400);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 1200);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), 5);
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        SetValuation(101, QStringLiteral("Bygning"), 221, 560, 300, 4);
        Module().RecalculateRows();
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // Fields 10 to 14 hold the checks: goodwill row unconnected, a subsidiary without a priced
    // acquisition, intra-group balances that do not match, negative goodwill, a surplus value on
    // an unconnected acquisition row; field 30 says when nothing is missing.
    void statusChecks_data()
    {
        using M = ggt::Missing;
        QTest::addColumn<ggt::Missing>("missing");
        QTest::addColumn<QList<bool>>("checks");
        QTest::addColumn<QString>("allClear");
        QTest::newRow("nothing missing") << M::Nothing << QList<bool>{false, false, false, false, false} << "Ingen mangler funnet.";
        QTest::newRow("goodwill row unconnected") << M::GoodwillRow << QList<bool>{true, false, false, false, false} << "";
        QTest::newRow("no price") << M::Price << QList<bool>{false, true, false, true, false} << "";
        QTest::newRow("balances unmatched") << M::Balances << QList<bool>{false, false, true, false, false} << "";
        QTest::newRow("negative goodwill") << M::NegativeGoodwill << QList<bool>{false, false, false, true, false} << "";
        QTest::newRow("surplus row unconnected") << M::SurplusRow << QList<bool>{false, false, false, false, true} << "";
    }
    void statusChecks()
    {
        QFETCH(ggt::Missing, missing);
        QFETCH(QList<bool>, checks);
        BuildGroup(missing);
        QVERIFY(Form(ggt::kWelcome, 1).IsValid());
        for (int i = 0; i < 5; ++i) {
            const QString check = QStringLiteral("sid2 F%1 value").arg(10 + i);
            QCOMPARE(DcGetBool(Field(ggt::kWelcome, 1, check)), checks[i]);
            // The page shows a text exactly for a check that finds something.
            const QString text = DcGetText(Field(ggt::kWelcome, 1, QStringLiteral("sid2 F%1 value").arg(20 + i)));
            QVERIFY2(text.isEmpty() != checks[i], qPrintable(check + u' ' + text));
        }
        QTEST(DcGetText(Field(ggt::kWelcome, 1, QStringLiteral("sid2 F30 value"))), "allClear");
    }

    // The guide's button to its K3 page is there for a group under K3 only.
    void k3ButtonFollowsTheGroup()
    {
        BuildGroup(ggt::Missing::Nothing);
        QVERIFY(!DcGetBool(Field(ggt::kWelcome, 1, QStringLiteral("IsK3"))));
        QVERIFY(DcSetBoolean(Field(QStringLiteral("BAS"), 1, QStringLiteral("K3Uppdrag")), true));
        QVERIFY(DcGetBool(Field(ggt::kWelcome, 1, QStringLiteral("IsK3"))));
    }

    // The parent's free equity is 600 + 300 = 900; the majority's free equity in the group is its
    // equity 2 512 less the parent's share capital 1 500 = 1 012; the lower is distributable. A
    // larger group loss makes the group's figure the lower one.
    void distributableEquity()
    {
        BuildGroup(ggt::Missing::Nothing);
        const QString form = QStringLiteral("EKSPEC");
        QVERIFY(Form(form, 1).IsValid());
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F10")), 2512.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F10")), 900.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F11")), 1012.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F12")), 900.0);
        // Goodwill written off over one year instead of five: 148 - 30 more leaves the group.
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 1);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F11")), 894.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F12")), 894.0);
    }
};

VN_TEST_CLASS(TstGroupGuide);
#include "tst_GroupGuide.moc"
