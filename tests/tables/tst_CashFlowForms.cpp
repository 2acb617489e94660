#include "CashFlowTestGroup.h"

#include "group/Broadcast.h"
#include "tables/GridManager.h"
#include "tables/VnCashFlowRowManager.h"

namespace cashflowformstest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");
const QString kSum = QStringLiteral("KOMPKFSUM");

acqgroup::Accounts ParentAccounts()
{
    return {{1300, 1500}, {1920, 1000}, {2000, -1500}, {2050, -600}, {2099, -300}, {2400, -100}, {3000, -1200}, {4000, 900}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1100, 900}, {1920, 1040}, {2000, -400}, {2050, -1200}, {2099, -240}, {2400, -100}, {3000, -2000}, {4000, 1760}};
}

// E1: P and its wholly owned S, bought in 2015 at book value (300 for share capital 100 and other
// equity 200); the year 2025. Group: result before tax 250 after depreciation 100; cash 250,
// receivables 400, machinery 1 200, debt to credit institutions 400.
acqgroup::Accounts ParentE1()
{
    return {{1200, 1000}, {1300, 300}, {1500, 300}, {1920, 200}, {2000, -100}, {2050, -1100}, {2099, -200},
            {2220, -400}, {3000, -270}, {6000, 70}};
}
acqgroup::Accounts SubsidiaryE1()
{
    return {{1200, 200}, {1500, 100}, {1920, 50}, {2000, -100}, {2050, -200}, {2099, -50}, {3000, -80}, {6000, 30}};
}
// E2: P bought all of S on 1 January 2025 for 1 000 in cash; S then held cash 260 and receivables
// 640 (share capital 100, other equity 800). P earned 300 in cash, S 200 still owed by customers.
acqgroup::Accounts ParentE2()
{
    return {{1300, 1000}, {1500, 500}, {1920, 300}, {2000, -500}, {2050, -1000}, {2099, -300}, {3000, -300}};
}
acqgroup::Accounts SubsidiaryE2()
{
    return {{1500, 840}, {1920, 260}, {2000, -100}, {2050, -800}, {2099, -200}, {3000, -200}};
}

} // namespace cashflowformstest

namespace cff = cashflowformstest;

// The group's cash-flow items typed per company (KOMPKF), summed with the outflows negative on
// the group's cash-flow form (KOMPKFSUM) together with the net cash paid for subsidiaries bought
// this financial year, read by the template's import rows, and carried into last year's column
// by the year conversion once.
class TstCashFlowForms : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    // The worked example (FY 2023): S bought 1 March 2023, 900 paid of which 260 was S's own cash,
    // and an older acquisition of 2021 (500 paid, 100 of it S's cash) that stays out of the year.
    void BuildExample()
    {
        BuildCompanies(2023, cff::kMor, cff::ParentAccounts(), cff::kDatter, cff::SubsidiaryAccounts(), QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        QVERIFY(Form(acq, 1).IsValid());
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2023-3-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F4"), 900);
        SetAmount(acq, 1, QStringLiteral("sid1 F5"), 260);
        Module().AddForm(cff::kDatter, acq, -1, true);
        QVERIFY(Form(acq, 2).IsValid());
        SetText(acq, 2, QStringLiteral("sid1 F1"), QStringLiteral("2021-6-1"));
        SetAmount(acq, 2, QStringLiteral("sid1 F4"), 500);
        SetAmount(acq, 2, QStringLiteral("sid1 F5"), 100);
    }
    // M bought fixed assets for 350 and S for 120 this year; last year 200 and 100.
    void EnterPurchases()
    {
        SetCompanyAmount(cff::kMor, QStringLiteral("sid1 F10"), 350);
        SetCompanyAmount(cff::kDatter, QStringLiteral("sid1 F10"), 120);
        SetCompanyAmount(cff::kMor, QStringLiteral("sid1 F11"), 200);
        SetCompanyAmount(cff::kDatter, QStringLiteral("sid1 F11"), 100);
    }
    // The group moves on to 2024 and its forms are converted, as the new-year command does.
    void ConvertToNextYear()
    {
        TValuePath start, stop;
        QVERIFY(DcChildPath(Form(QStringLiteral("BAS"), 1), QStringLiteral("FYearStart"), start));
        QVERIFY(DcChildPath(Form(QStringLiteral("BAS"), 1), QStringLiteral("FYearStop"), stop));
        QVERIFY(DcSetString(start, QStringLiteral("2024-1-1")));
        QVERIFY(DcSetString(stop, QStringLiteral("2024-12-31")));
        QVERIFY(DcApi().ConvertFormInstances(m_root->RootId(), TVnDcApi::kConvertYear));
    }
    TVnImportCfRow* ImportRow(const QString& caption)
    {
        auto* layout = dynamic_cast<TVnCashflowRowManager*>(m_root->CashFlow());
        if (!layout)
            return nullptr;
        for (TRMRow* row = layout->Root(); row; row = row->NextRow())
            if (auto* import = dynamic_cast<TVnImportCfRow*>(row); import && row->Caption() == caption)
                return import;
        return nullptr;
    }

    // With Tax, P's tax cost of 60 is all still owed: 40 payable and 20 deferred, none a year ago.
    // With Extraordinary, P also had an extraordinary income of 100 and cost of 30, both in cash,
    // and a tax on them of 14 still owed.
    void BuildE1(bool tax = false, bool extraordinary = false)
    {
        acqgroup::Accounts parent = cff::ParentE1();
        if (tax) {
            parent.insert(parent.end(), {{8300, 60}, {2120, -20}, {2500, -40}});
            for (auto& [account, balance] : parent)
                balance += account == 2099 ? 60 : 0;
        }
        if (extraordinary) {
            parent.insert(parent.end(), {{8400, -100}, {8500, 30}, {8601, 14}, {2510, -14}});
            for (auto& [account, balance] : parent)
                balance += account == 2099 ? -56 : account == 1920 ? 70 : 0;
        }
        BuildCompanies(2025, cff::kMor, parent, cff::kDatter, cff::SubsidiaryE1(), QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2015-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 300);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 100);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 200);
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 500}, {"Kundefordringer", 300}, {"Maskiner og anlegg", 1000},
                      {"Gjeld til kredittinstitusjoner", -600}});
        // The machinery bought and the debt repaid, typed on P's page.
        SetCompanyAmount(cff::kMor, QStringLiteral("sid1 F10"), 300);
        SetCompanyAmount(cff::kMor, QStringLiteral("sid1 F25"), 200);
    }
    // Receivables: S's balance at the acquisition typed on its page unless Typed is false.
    void BuildE2(bool typed)
    {
        BuildCompanies(2025, cff::kMor, cff::ParentE2(), cff::kDatter, cff::SubsidiaryE2(), QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2025-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 1000);
        SetAmount(acq, 1, QStringLiteral("sid1 F4"), 1000);
        SetAmount(acq, 1, QStringLiteral("sid1 F5"), 260);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 100);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 800);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), 5);
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 1000}, {"Kundefordringer", 500}});
        if (typed)
            SetCompanyAmount(cff::kDatter, QStringLiteral("sid1 F31"), 640);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // The group's items: A of the purchases -(350 + 120), B -(200 + 100), C = A - B; the net cash
    // paid for S -(900 - 260); the acquisition of 2021 is outside the year.
    void groupSumsOfTheExample_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        QTest::newRow("purchases this year") << "sid1 F10" << -470.0;
        QTest::newRow("purchases last year") << "sid1 F11" << -300.0;
        QTest::newRow("purchases change") << "sid1 F12" << -170.0;
        QTest::newRow("subsidiaries bought") << "sid1 F16" << -640.0;
        QTest::newRow("subsidiaries change") << "sid1 F18" << -640.0;
        QTest::newRow("sales") << "sid1 F13" << 0.0;
    }
    void groupSumsOfTheExample()
    {
        QFETCH(QString, field);
        BuildExample();
        EnterPurchases();
        QTEST(Value(cff::kSum, 1, field), "expected");
    }

    // Inflows keep their sign, outflows turn negative.
    void signsOfTheItems_data()
    {
        QTest::addColumn<QString>("companyField");
        QTest::addColumn<QString>("groupField");
        QTest::addColumn<double>("expected");
        QTest::newRow("sales") << "sid1 F13" << "sid1 F13" << 75.0;
        QTest::newRow("sales last year") << "sid1 F14" << "sid1 F14" << 75.0;
        QTest::newRow("minority dividends") << "sid1 F19" << "sid1 F19" << -75.0;
        QTest::newRow("minority dividends last year") << "sid1 F20" << "sid1 F20" << -75.0;
        QTest::newRow("new debt") << "sid1 F22" << "sid1 F22" << 75.0;
        QTest::newRow("new debt last year") << "sid1 F23" << "sid1 F23" << 75.0;
        QTest::newRow("repayments") << "sid1 F25" << "sid1 F25" << -75.0;
        QTest::newRow("repayments last year") << "sid1 F26" << "sid1 F26" << -75.0;
        // The loss (positive) or gain on fixed assets sold stands as typed.
        QTest::newRow("loss on disposals") << "sid1 F44" << "sid1 F82" << 75.0;
        QTest::newRow("loss on disposals last year") << "sid1 F45" << "sid1 F83" << 75.0;
    }
    void signsOfTheItems()
    {
        QFETCH(QString, companyField);
        QFETCH(QString, groupField);
        BuildExample();
        SetCompanyAmount(cff::kMor, companyField, 50);
        SetCompanyAmount(cff::kDatter, companyField, 25);
        QTEST(Value(cff::kSum, 1, groupField), "expected");
    }

    // The template's import rows read the items in the order of the form's list; the row of the
    // subsidiaries bought shows the net cash paid, the purchases row this year's purchases.
    void importRowsReadTheGroupForm()
    {
        BuildExample();
        EnterPurchases();
        auto* layout = dynamic_cast<TVnCashflowRowManager*>(m_root->CashFlow());
        QVERIFY(layout);
        QCOMPARE(layout->FieldController().Count(), 27);
        const char* const names[] = {"Utbetalinger ved kjøp av varige driftsmidler", "Innbetalinger ved salg av varige driftsmidler",
                                     "Kjøp av datterselskap, netto likvider", "Utbytte betalt til minoritet",
                                     "Opptak av langsiktig gjeld", "Nedbetaling av langsiktig gjeld"};
        for (int i = 0; i < 6; ++i) {
            TVnImportCfRow* row = ImportRow(QString::fromUtf8(names[i]));
            QVERIFY2(row, names[i]);
            QCOMPARE(row->VifIndex(), i);
            QCOMPARE(row->LinkMode(), 1);
        }
        // A layout just read calculates from its first update on, as when the table opens.
        layout->EnableCalculation(true);
        QCOMPARE(ImportRow(QStringLiteral("Kjøp av datterselskap, netto likvider"))->GetUB(), -640.0);
        QCOMPARE(ImportRow(QStringLiteral("Utbetalinger ved kjøp av varige driftsmidler"))->GetUB(), -470.0);
        // A change in the form reaches the statement without a new pass asked for.
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F5"), 300);
        QCOMPARE(ImportRow(QStringLiteral("Kjøp av datterselskap, netto likvider"))->GetUB(), -600.0);
    }

    // The statement of the two worked examples, line by line, from the worksheets and the forms;
    // the income statement shows its incomes positive (its change of sign is on).
    void workedExamples_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const auto row = [](int example, const char* line, double expected) {
            QTest::addRow("E%d %s", example, line) << example << QString::fromUtf8(line) << expected;
        };
        row(1, "Resultat før skattekostnad", 250);
        row(1, "Periodens betalte skatt", 0);
        row(1, "Ordinære avskrivninger", 100);
        row(1, "Endring i kundefordringer", -100);
        row(1, "Netto kontantstrøm fra operasjonelle aktiviteter", 250);
        row(1, "Utbetalinger ved kjøp av varige driftsmidler", -300);
        row(1, "Endring i immaterielle eiendeler", 0);
        row(1, "Endring i finansielle anleggsmidler", 0);
        row(1, "Netto kontantstrøm fra investeringsaktiviteter", -300);
        row(1, "Nedbetaling av langsiktig gjeld", -200);
        row(1, "Netto kontantstrøm fra finansieringsaktiviteter", -200);
        row(1, "Netto endring i kontanter og kontantekvivalenter", -250);
        row(1, "Beholdning ved periodens begynnelse", 500);
        row(1, "Beholdning ved periodens slutt", 250);
        row(1, "Avvik: begynnelse + endring - slutt", 0);
        row(2, "Resultat før skattekostnad", 480);
        row(2, "Avskrivning på goodwill", 20);
        row(2, "Endring i kundefordringer", -200);
        row(2, "Netto kontantstrøm fra operasjonelle aktiviteter", 300);
        row(2, "Kjøp av datterselskap, netto likvider", -740);
        row(2, "Endring i immaterielle eiendeler", 0);
        row(2, "Endring i finansielle anleggsmidler", 0);
        row(2, "Netto kontantstrøm fra investeringsaktiviteter", -740);
        row(2, "Netto endring i kontanter og kontantekvivalenter", -440);
        row(2, "Beholdning ved periodens begynnelse", 1000);
        row(2, "Beholdning ved periodens slutt", 560);
        row(2, "Avvik: begynnelse + endring - slutt", 0);
    }
    void workedExamples()
    {
        QFETCH(int, example);
        QFETCH(QString, line);
        if (example == 1)
            BuildE1();
        else
            BuildE2(true);
        QTEST(Line(line), "expected");
        QCOMPARE(Statement()->Notices(), QStringList());
    }

    // E1 with S bought 80 % in 2015 (240 for 80 % of its equity of 300) and the other 20 % on
    // 1 January 2025 for 100 in cash: goodwill 100 - 20 % x 300 = 40, amortised 8 this year. The
    // purchase stays under the subsidiaries bought; its goodwill is no change of intangibles and
    // asks for no balances of S, which the group held already.
    void furtherPurchaseStaysWithTheSubsidiariesBought()
    {
        acqgroup::Accounts parent = cff::ParentE1();
        for (auto& [account, balance] : parent)
            balance = account == 1300 ? 340 : account == 1920 ? 100 : account == 2050 ? -1040 : balance;
        BuildCompanies(2025, cff::kMor, parent, cff::kDatter, cff::SubsidiaryE1(), QStringLiteral("100"));
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2015-1-1"));
        SetShare(acq, 1, QStringLiteral("sid1 F2"), 0.8);
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 240);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 100);
        SetAmount(acq, 1, QStringLiteral("sid1 F11"), 200);
        Module().AddForm(cff::kDatter, acq, -1, true);
        QVERIFY(Form(acq, 2).IsValid());
        SetText(acq, 2, QStringLiteral("sid1 F1"), QStringLiteral("2025-1-1"));
        SetShare(acq, 2, QStringLiteral("sid1 F2"), 0.2);
        SetAmount(acq, 2, QStringLiteral("sid1 F3"), 100);
        SetAmount(acq, 2, QStringLiteral("sid1 F4"), 100);
        SetAmount(acq, 2, QStringLiteral("sid1 F10"), 100);
        SetAmount(acq, 2, QStringLiteral("sid1 F11"), 200);
        SetAmount(acq, 2, QStringLiteral("sid1 F23"), 5);
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 500}, {"Kundefordringer", 300}, {"Maskiner og anlegg", 1000},
                      {"Gjeld til kredittinstitusjoner", -600}});
        SetCompanyAmount(cff::kMor, QStringLiteral("sid1 F10"), 300);
        SetCompanyAmount(cff::kMor, QStringLiteral("sid1 F25"), 200);
        QCOMPARE(Value(acq, 2, QStringLiteral("sid1 F3")), 100.0);
        QCOMPARE(Line(QStringLiteral("Resultat før skattekostnad")), 242.0);
        QCOMPARE(Line(QStringLiteral("Avskrivning på goodwill")), 8.0);
        QCOMPARE(Line(QStringLiteral("Netto kontantstrøm fra operasjonelle aktiviteter")), 250.0);
        QCOMPARE(Line(QStringLiteral("Kjøp av datterselskap, netto likvider")), -100.0);
        QCOMPARE(Line(QStringLiteral("Endring i immaterielle eiendeler")), 0.0);
        QCOMPARE(Line(QStringLiteral("Netto endring i kontanter og kontantekvivalenter")), -350.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens slutt")), 150.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 0.0);
        QCOMPARE(Statement()->Notices(), QStringList());
    }

    // The tax cost less what of it is still owed, payable or deferred, is the tax paid.
    void deferredTaxIsNoTaxPaid()
    {
        BuildE1(true);
        QCOMPARE(Line(QStringLiteral("Resultat før skattekostnad")), 250.0);
        QCOMPARE(Line(QStringLiteral("Periodens betalte skatt")), 0.0);
        QCOMPARE(Line(QStringLiteral("Netto endring i kontanter og kontantekvivalenter")), -250.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 0.0);
    }

    // Without S's balances at the acquisition the receivables it brought count as a change, the
    // statement names the company whose figures are missing, and the check still ties out.
    void missingAcquisitionBalancesAreNamed()
    {
        BuildE2(false);
        QCOMPARE(Line(QStringLiteral("Endring i kundefordringer")), -840.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), -640.0);
        const QStringList notices = Statement()->Notices();
        QCOMPARE(notices.size(), 2);
        QVERIFY2(notices.front().contains(QStringLiteral("Datter AS")), qPrintable(notices.front()));
        // Typed afterwards, the words go and the line is right.
        SetCompanyAmount(cff::kDatter, QStringLiteral("sid1 F31"), 640);
        QCOMPARE(Line(QStringLiteral("Endring i kundefordringer")), -200.0);
        QCOMPARE(Statement()->Notices(), QStringList());
    }

    // S of E2 bought on 1 April instead: what it depreciated, wrote down and paid in tax before
    // the purchase leaves the lines that add them back and the tax paid (P's own typed amounts
    // count for nothing there); until they are typed the statement names S. Bought on 1 January,
    // it had nothing before and nothing is asked.
    void incomeBeforeThePurchase_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<double>("depreciation");
        QTest::addColumn<double>("impairment");
        QTest::addColumn<double>("tax");
        QTest::newRow("bought 1 April") << "2025-4-1" << true << -80.0 << -15.0 << 30.0;
        QTest::newRow("bought 1 January") << "2025-1-1" << false << 0.0 << 0.0 << 0.0;
    }
    void incomeBeforeThePurchase()
    {
        QFETCH(QString, date);
        QFETCH(bool, asked);
        BuildE2(true);
        SetText(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F1"), date);
        const QString words = QString::fromUtf8("mangler for Datter AS");
        const QStringList lines{QStringLiteral("Resultat før skattekostnad"), QStringLiteral("Periodens betalte skatt"),
                                QString::fromUtf8("Ordinære avskrivninger"), QStringLiteral("Nedskrivning av anleggsmidler"),
                                QString::fromUtf8("Netto endring i kontanter og kontantekvivalenter")};
        QList<double> before;
        for (const QString& line : lines)
            before << Line(line);
        QCOMPARE(Statement()->Notices().join(u'|').contains(words), asked);
        for (const QString& company : {cff::kMor, cff::kDatter}) {
            SetCompanyAmount(company, QStringLiteral("sid1 F41"), 80);
            SetCompanyAmount(company, QStringLiteral("sid1 F42"), 15);
            SetCompanyAmount(company, QStringLiteral("sid1 F43"), 30);
        }
        QFETCH(double, depreciation);
        QFETCH(double, impairment);
        QFETCH(double, tax);
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F85")), depreciation);
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F86")), impairment);
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F87")), tax);
        QCOMPARE(Line(lines[0]), before[0] - tax);
        QVERIFY(!Statement()->Notices().join(u'|').contains(words));
        // The tax cost before the purchase leaves the result before tax and joins the tax paid;
        // the depreciation and impairment leave their lines; what was a flow of cash stays one.
        QCOMPARE(Line(lines[1]), before[1] + tax);
        QCOMPARE(Line(lines[2]), before[2] + depreciation);
        QCOMPARE(Line(lines[3]), before[3] + impairment);
        QCOMPARE(Line(lines[4]), before[4] + depreciation + impairment);
    }

    // Extraordinary items stand in operating activities and their tax in the tax paid: E1 with
    // 100 - 30 in cash and a tax of 14 still owed ties out with 70 more cash.
    void extraordinaryItemsStandInOperating_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        QTest::newRow("result before tax") << u"Resultat før skattekostnad"_qs << 250.0;
        QTest::newRow("extraordinary items") << u"Ekstraordinære poster"_qs << 70.0;
        QTest::newRow("tax paid") << u"Periodens betalte skatt"_qs << 0.0;
        QTest::newRow("operating") << u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs << 320.0;
        QTest::newRow("net change") << u"Netto endring i kontanter og kontantekvivalenter"_qs << -180.0;
        QTest::newRow("end") << u"Beholdning ved periodens slutt"_qs << 320.0;
        QTest::newRow("check") << u"Avvik: begynnelse + endring - slutt"_qs << 0.0;
    }
    void extraordinaryItemsStandInOperating()
    {
        QFETCH(QString, line);
        BuildE1(false, true);
        QTEST(Line(line), "expected");
    }

    // A group without last year's figures shows no changes and no start, and says why.
    void noLastYearGivesWords()
    {
        BuildCompanies(2025, cff::kMor, cff::ParentE1(), cff::kDatter, cff::SubsidiaryE1(), QStringLiteral("100"));
        QCOMPARE(Line(QStringLiteral("Endring i kundefordringer")), 0.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens begynnelse")), 0.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 0.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens slutt")), 250.0);
        const QStringList notices = Statement()->Notices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.front().startsWith(QString::fromUtf8("Fjorårets tall mangler")), qPrintable(notices.front()));
    }

    // The year conversion makes this year's amounts last year's and clears this year's, once:
    // converting twice leaves last year's amounts alone.
    void yearConversionRollsOnce_data()
    {
        QTest::addColumn<int>("conversions");
        QTest::newRow("once") << 1;
        QTest::newRow("twice") << 2;
    }
    void yearConversionRollsOnce()
    {
        QFETCH(int, conversions);
        BuildExample();
        EnterPurchases();
        for (int i = 0; i < conversions; ++i)
            ConvertToNextYear();
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F11")), -470.0);
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F10")), 0.0);
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F12")), 470.0);
        // The companies' own amounts of this year are empty again.
        TValuePath own;
        QVERIFY(DcChildPath(CompanyForm(cff::kMor, QStringLiteral("KOMPKF")), QStringLiteral("sid1 F10 value"), own));
        QCOMPARE(DcGetText(own), QString());
        QCOMPARE(CompanyValue(cff::kMor, QStringLiteral("KOMPKF"), QStringLiteral("sid1 F11 value")), 350.0);
        // S was bought in the year that is now last year.
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F16")), 0.0);
        QCOMPARE(Value(cff::kSum, 1, QStringLiteral("sid1 F17")), -640.0);
    }
};

VN_TEST_CLASS(TstCashFlowForms);
#include "tst_CashFlowForms.moc"
