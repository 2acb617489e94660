#include "CashFlowTestGroup.h"

#include "common/DialogTesting.h"
#include "group/AcquisitionEdit.h"
#include "group/ui/AcquisitionDialogs.h"

#include <QPushButton>
#include <QSpinBox>

#include "System/Base/DecimalRounding.h"
#include "tables/CfGridManager.h"

namespace foreigncashflowtest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("933333333");

// A Norwegian group with a wholly owned Swedish subsidiary S, bought in 2015 at book value for
// 10 000 when its share capital was SEK 10 000 and the rate 1.00. In 2025 the closing rate moves
// from 0.90 (last year's, carried by "Nytt år") to 0.95, the average 0.92.
//
// S in SEK, last year's end -> this year's end: machinery 20 000 -> 24 000 (a machine of 8 000
// bought, depreciation 4 000), receivables 5 000 -> 7 000, cash 10 000 -> 9 000, the bank loan
// -14 000 -> -12 000 (2 000 repaid), payables -3 000 -> -4 000. Sales 30 000 and costs 20 000 in
// cash: the result 6 000 (4 000 of depreciation). Cash by its flows: 10 000 + 6 000 + 4 000 -
// 2 000 + 1 000 - 8 000 - 2 000 = 9 000. The purchase and the repayment are typed on S's page at
// the year's average rate, as its result is translated: 8 000 x 0.92 = 7 360, 2 000 x 0.92 = 1 840.
//
// Its accounts in kroner as its own translation gives them: balances at 0.95 (machinery 22 800,
// receivables 6 650, cash 8 550, loan -11 400, payables -3 800), the result at 0.92 (sales
// 27 600, costs 18 400, depreciation 3 680: 5 520), share capital 10 000 at 1.00, other equity
// 6 200 (last year's net assets 16 200 at 0.90 less the share capital), and the translation
// difference that balances: 22 800 - 10 000 - 6 200 - 5 520 = 1 080. Worked the other way: last
// year's SEK 18 000 at 0.05 (900) and the result's SEK 6 000 at 0.95 - 0.92 (180): 1 080.
//
// What the rates moved on each line, the balance at the start at 0.95 - 0.90 and the year's
// change at 0.95 - 0.92:
//   machinery  20 000 x 0.05 + 4 000 x 0.03 = 1 000 + 120 = 1 120; the other way, its change in
//              kroner less the flows: 22 800 - 18 000 - 7 360 bought + 3 680 depreciated = 1 120
//   loan       -14 000 x 0.05 + 2 000 x 0.03 = -700 + 60 = -640; -11 400 + 12 600 - 1 840 = -640
//   receivables 5 000 x 0.05 + 2 000 x 0.03 = 310, payables -150 - 30 = -180, cash 500 - 30 = 470,
//   all three inside the lines that read their change.
// The machinery's and the loan's 480 are no flow: the line of exchange rates holds 1 080 - 480 =
// 600, which is the working capital's and the cash's 310 - 180 + 470.
//
// The statement: operating 5 520 + 3 680 - 2 150 + 1 100 = 8 150; investing -7 360; financing
// -1 840; rates 600; net change -450 = 13 550 - 14 000 (P holds 5 000 of cash throughout).
acqgroup::Accounts ParentAccounts()
{
    return {{1300, 10000}, {1920, 5000}, {2000, -15000}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1200, 22800}, {1500, 6650}, {1920, 8550}, {2000, -10000}, {2050, -6200}, {2220, -11400}, {2400, -3800},
            {3000, -27600}, {4000, 18400}, {6000, 3680}};
}

// A Norwegian group P with a EUR subsidiary F held 80 %, bought on 1 January 2024 for 36 480 at
// 10.00, when F's share capital was EUR 1 000 and its other equity 2 000, with a surplus value of
// 2 000 on a machine (fair value 3 000, book value 1 000, four years: 500 a year) and its deferred
// tax at 22 % (440 at the purchase, 330 at the start of 2025, 220 at its end: 110 released a
// year). The net surplus values: 1 560 bought, 1 170 at the start of 2025, 780 at its end, 390
// amortised net a year. The price is 80 % of the equity and net surplus values (0.8 x 4 560 x
// 10.00), so no goodwill. Every rate of 2024 is 10.00; in 2025 the closing rate is 11.00, the
// average 10.50.
//
// F in EUR: machinery 3 000 -> 2 000 (depreciation 1 000), cash 3 000 -> 7 000 (sales 4 000 in
// cash); share capital 1 000, other equity 5 000 (2 000 at the purchase and 2024's result of
// 3 000), the year's result 3 000. In kroner: machinery 22 000, cash 77 000, share capital 10 000
// at 10.00, other equity 50 000 at 10.00, sales 42 000 and depreciation 10 500 at 10.50 (result
// 31 500), and the translation difference that balances: 99 000 - 10 000 - 50 000 - 31 500 =
// 7 500. The other way: the opening EUR 6 000 x (11.00 - 10.00) and the result's EUR 3 000 x
// (11.00 - 10.50): 6 000 + 1 500 = 7 500.
//
// The surplus values in kroner: the machine's 1 000 x 11.00 = 11 000 (15 000 at the start, 500 x
// 10.50 = 5 250 amortised), the deferred tax 220 x 11.00 = 2 420 (3 300 at the start, 110 x
// 10.50 = 1 155 released). What the rates moved on them in the year: the machine 1 500 x 1.00 -
// 500 x 0.50 = 1 250 (11 000 - 15 000 + 5 250), the tax -(330 x 1.00 - 110 x 0.50) = -275
// (-2 420 + 3 300 - 1 155); net 975 = the net 1 170 x 1.00 less the net 390 amortised x 0.50.
// Of it the minority's 20 %, 195, sits in "Minoritetsinteresser" (0.2 x 780 x 11.00 = 1 716 at
// the end, 0.2 x 1 170 x 10.00 = 2 340 at the start, 0.2 x 390 x 10.50 = 819 amortised:
// 1 716 - 2 340 + 819 = 195) and the majority's 780 in the elimination's translation difference:
// -(-36 480 + 8 000 + 18 301 + 4 095 - 1 716 + 11 000 - 2 420) = -780, where the other equity
// bought is 16 000 + 0.8 x 390 x 10.00 - 819 = 18 301 and the year's amortisation net of tax
// 5 250 - 1 155 = 4 095.
//
// The group's translation differences: F's 7 500, less the minority's 20 % of them (1 500), and
// the elimination's 780: 6 780, none last year. The minority's share of what the rates moved is
// F's 1 500 and the surplus values' 195: 1 695. All the rates moved: 6 780 + 1 695 = 8 475 = F's
// 7 500 + the surplus values' 975. Of that, on the machinery (flows typed): F's own 3 000 x 1.00 -
// 1 000 x 0.50 = 2 500 (22 000 - 30 000 + 10 500) and the surplus value's 1 250: 3 750 no flow.
// The line of exchange rates: 8 475 - 3 750 = 4 725, the cash's 3 000 x 1.00 + 4 000 x 0.50 =
// 5 000 less the deferred tax's 275. The deferred tax's change is read with the tax, as a
// receivable's change is read by its line, what the rates moved on it included: the tax cost of
// 1 155 was released, not paid, and the liability fell by 880 only (3 300 - 2 420), so the tax
// line holds 275 and the line of exchange rates the opposite.
//
// The statement: result before tax 31 500 - 5 250 = 26 250, the tax 275, depreciation 10 500 +
// 5 250 = 15 750, operating 42 275; no investing or financing; rates 4 725; net change 47 000 =
// cash 87 000 - 40 000 (P holds 10 000 throughout). Worked by the cash: F's sales 42 000 at the
// average rate and what the rates moved on its cash, 5 000: 47 000, the same. Before the
// minority's 195 was counted, the line of rates held 4 530 and the check row -195.
acqgroup::Accounts EuroParentAccounts()
{
    return {{1300, 36480}, {1920, 10000}, {2000, -46480}};
}
acqgroup::Accounts EuroSubsidiaryAccounts()
{
    return {{1200, 22000}, {1920, 77000}, {2000, -10000}, {2050, -50000}, {3000, -42000}, {6000, 10500}};
}

// The same group when P sells 10 % of F (a tenth of its 80 %) on 1 July 2025 for 8 000 in cash at
// 10.75, F's equity then its share capital 1 000, other equity 5 000 and its result to the sale
// 1 500 (half the year's), the surplus values' 1 250 less 275 tax (18 of 48 months amortised):
// 975. The shares sold cost P 36 480 x 10 / 80 = 4 560, so P's own gain is 3 440 (P then holds
// cash 18 000 and shares 31 920). The group's carrying amount: 0.1 x (7 500 + 975) x 10.75 =
// 9 111. The shares take the translation difference they carried with them into the result:
// as the group carries them, share capital and other equity 0.1 x 6 000 x 10.00 = 6 000, the
// result to the sale 0.1 x 1 500 x 10.50 (the average rate) = 1 575, and the surplus values net
// of tax as the group carried them, their 1 170 at the start at 10.00 less the 195 lost by the
// sale at 10.50, 0.1 x (11 700 - 2 047.5) = 965 (965.25): 8 540, so the group's loss is 8 540 -
// 8 000 = 540; the translation 9 111 - 8 540 = 571 is, the other way, the equity's 0.1 x (EUR
// 6 000 x 0.75 + 1 500 x 0.25) = 487.5 and the surplus values' 0.1 x 975 x 10.75 = 1 048 less
// 965, 83 (before, 488 alone and a loss of 623: the surplus values left at the sale's rate).
//
// What the minority holds of the surplus values' translation: 0.3 x 780 x 11.00 = 2 574 at the
// end, and it bore the year's amortisation, 0.3 x 390 x 10.50 = 1 228 (1 228.5 rounded to even),
// less what the tenth it took had lost before the sale, -0.1 x (1 170 - 975) = -19.5 (kept in
// euro unrounded), at 10.50: -205, so 1 023 (the other way, 20 % of the first half's 195 and 30 %
// of the second's, 97.5 x 10.50 = 1 023.75); it held 0.2 x 1 170 x 10.00 = 2 340 at the start and
// took 0.1 x 975 x 10.75 = 1 048 with the shares: 2 574 + 1 023 - 2 340 - 1 048 = 209.
//
// The statement: result before tax 31 500 + 3 440 - 5 250 - (3 440 + 540) = 25 710, the tax
// 275, depreciation 15 750, the loss on the shares added back 540: operating 42 275, as before;
// the shares sold 8 000 in financing; rates 4 725, as before (F's cash 5 000 less the deferred
// tax's 275); net change 55 000 = 95 000 - 40 000. By the translation differences: the group's
// 5 933 (F's 7 500 less the minority's 30 %, 2 250, and the elimination's 683: the equity sold's
// 488 and the surplus values' 83 left them for the result) and the minority's 2 250 + 209 =
// 2 459: 8 392, with the surplus values' 83 that left for the result added back 8 475 as before,
// less the machinery's 3 750 no flow: 4 725.
acqgroup::Accounts SellingParentAccounts()
{
    return {{1300, 31920}, {1920, 18000}, {2000, -46480}, {2099, -3440}, {8000, -3440}};
}

// The SEK example under any path of the rates: last year's closing rate C0, this year's average
// A and closing rate C1. S's balances at C1 (machinery SEK 24 000, receivables 7 000, cash 9 000,
// loan -12 000, payables -4 000), its result at A (sales 30 000, costs 20 000, depreciation
// 4 000), its share capital at 1.00 and its other equity last year's net assets SEK 18 000 at C0
// less it; its translation difference 18 000 (C1 - C0) + 6 000 (C1 - A). P holds the machinery it
// bought in the year besides.
struct SekRates
{
    double Last, Average, Closing;
};
acqgroup::Accounts SekSubsidiaryAccounts(const SekRates& r)
{
    const auto at = [](double amount, double rate) { return RoundHalfEven(0, amount * rate); };
    return {{1200, at(24000, r.Closing)}, {1500, at(7000, r.Closing)}, {1920, at(9000, r.Closing)},
            {2000, -10000}, {2050, -(at(18000, r.Last) - 10000)}, {2220, at(-12000, r.Closing)},
            {2400, at(-4000, r.Closing)}, {3000, at(-30000, r.Average)}, {4000, at(20000, r.Average)},
            {6000, at(4000, r.Average)}};
}
double SekTranslation(const SekRates& r)
{
    return RoundHalfEven(0, 18000 * (r.Closing - r.Last) + 6000 * (r.Closing - r.Average));
}
acqgroup::Accounts SekParentAccounts(double machinery)
{
    if (machinery == 0)
        return ParentAccounts();
    return {{1200, machinery}, {1300, 10000}, {1920, 5000 - machinery}, {2000, -15000}};
}

} // namespace foreigncashflowtest

namespace fcf = foreigncashflowtest;

// A statement's lines by caption and their amounts.
using ForeignStatementLines = std::vector<std::pair<QString, double>>;
Q_DECLARE_METATYPE(ForeignStatementLines)

// The cash-flow statement of a group with a foreign subsidiary: what the rates moved on the lines
// whose flows are typed is no flow, so the statement ties out and names nothing.
class TstForeignCashFlow : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    // A group of P and its foreign subsidiary in 2025: the subsidiary's accounts in kroner with
    // its translation difference booked, its rates of the year, and the purchase on the analysis.
    struct ForeignGroup
    {
        acqgroup::Accounts Parent, Subsidiary;
        QString Share;
        int Translation;
        double Closing, Average;
        QString Bought;
        int Price, ShareCapital, OtherEquity;
        double Rate;
    };
    void BuildForeignGroup(const ForeignGroup& group)
    {
        BuildCompanies(2025, fcf::kMor, group.Parent, fcf::kDatter, group.Subsidiary, group.Share);
        TJuridicalPerson* subsidiary = m_root->FindCompany(fcf::kDatter);
        QVERIFY(subsidiary);
        subsidiary->SetForeign(true);
        subsidiary->Accounts().SetCurrencyDiff(-group.Translation);
        subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
        Balance()->PlaceAllCompanies();
        TValuePath closing, average;
        QVERIFY(DcChildPath(CompanyForm(fcf::kDatter, QStringLiteral("KOPPLING")), QStringLiteral("Balanskurs"), closing));
        QVERIFY(DcChildPath(CompanyForm(fcf::kDatter, QStringLiteral("KOPPLING")), QStringLiteral("Genomsnittskurs"),
                            average));
        QVERIFY(DcSetFloat(closing, group.Closing) && DcSetFloat(average, group.Average));
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), group.Bought);
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), group.Price);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), group.ShareCapital);
        if (group.OtherEquity != 0)
            SetAmount(acq, 1, QStringLiteral("sid1 F11"), group.OtherEquity);
        QVERIFY(DcSetFloat(Field(acq, 1, QStringLiteral("sid1 F7 value")), group.Rate));
    }

    // The SEK example with S's accounts in kroner and its translation difference booked;
    // Repaid is the repayment typed on its page.
    void BuildSekExample(int repaid)
    {
        BuildForeignGroup({fcf::ParentAccounts(), fcf::SubsidiaryAccounts(), QStringLiteral("100"), 1080, 0.95, 0.92,
                           QStringLiteral("2015-1-1"), 10000, 10000, 0, 1.0});
        if (QTest::currentTestFailed())
            return;
        Module().RecalculateRows();
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 14000},
                            {"Maskiner og anlegg", 18000},
                            {"Kundefordringer", 4500},
                            {"Gjeld til kredittinstitusjoner", -12600},
                            {"Leverandørgjeld", -2700}});
        SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F10"), 7360);
        SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F25"), repaid);
        // Last year's end as "Nytt år" carried it: S's machinery SEK 20 000 and loan SEK -14 000
        // at 0.90; P holds neither.
        CarryLastYear(fcf::kDatter, 0.90, {{"Maskiner og anlegg", 18000, 0}, {"Gjeld til kredittinstitusjoner", -12600, 0}});
        CarryLastYear(fcf::kMor, 0, {});
    }

    // The SEK example under the rates R: S's purchase (SEK 8 000) and repayment (SEK 2 000) typed
    // at the average rate unless forgotten; P's machinery bought for ParentBought, of which
    // ParentTyped is typed on its page. Last year's end as "Nytt år" carried it: S's machinery SEK
    // 20 000 and loan SEK -14 000 at C0, P without machinery.
    void BuildSekPath(const fcf::SekRates& r, bool purchaseTyped, double parentBought = 0, int parentTyped = 0)
    {
        BuildForeignGroup({fcf::SekParentAccounts(parentBought), fcf::SekSubsidiaryAccounts(r), QStringLiteral("100"),
                           int(fcf::SekTranslation(r)), r.Closing, r.Average, QStringLiteral("2015-1-1"), 10000, 10000, 0,
                           1.0});
        if (QTest::currentTestFailed())
            return;
        // S keeps its accounts in SEK, the currency whose rates these are.
        m_root->FindCompany(fcf::kDatter)->Accounts().SetCurrency(QStringLiteral("SEK"));
        Module().RecalculateRows();
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", RoundHalfEven(0, 5000 + 10000 * r.Last)},
                            {"Maskiner og anlegg", RoundHalfEven(0, 20000 * r.Last)},
                            {"Kundefordringer", RoundHalfEven(0, 5000 * r.Last)},
                            {"Gjeld til kredittinstitusjoner", RoundHalfEven(0, -14000 * r.Last)},
                            {"Leverandørgjeld", RoundHalfEven(0, -3000 * r.Last)}});
        if (purchaseTyped)
            SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F10"), int(RoundHalfEven(0, 8000 * r.Average)));
        SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F25"), int(RoundHalfEven(0, 2000 * r.Average)));
        if (parentTyped != 0)
            SetCompanyAmount(fcf::kMor, QStringLiteral("sid1 F10"), parentTyped);
        CarryLastYear(fcf::kDatter, r.Last,
                      {{"Maskiner og anlegg", RoundHalfEven(0, 20000 * r.Last), 0},
                       {"Gjeld til kredittinstitusjoner", RoundHalfEven(0, -14000 * r.Last), 0}});
        CarryLastYear(fcf::kMor, 0, {{"Maskiner og anlegg", 0, 0}});
    }
    QString CompanyName(const QString& id) { return m_root->FindCompany(id)->Name(); }

    // The sale of 10 % of F on 1 July 2025, through "Nytt förvärv/avyttring" as the user makes it.
    void SellTenPerCent()
    {
        vntest::WhenModal<TNewAcquisitionForm>([](TNewAcquisitionForm& form) {
            form.ChangeSpin->setValue(-10);
            form.OkButton->click();
        });
        QCOMPARE(ShowNewAcquisitionDialog(*m_root, fcf::kDatter), 2);
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 2, QStringLiteral("sid1 F1"), QStringLiteral("2025-7-1"));
        SetAmount(acq, 2, QStringLiteral("sid1 F3"), 8000);
        SetAmount(acq, 2, QStringLiteral("sid1 F4"), 8000);
        SetAmount(acq, 2, QStringLiteral("sid1 F10"), 1000);
        SetAmount(acq, 2, QStringLiteral("sid1 F11"), 5000);
        SetAmount(acq, 2, QStringLiteral("sid1 F13"), 1500);
        QVERIFY(DcSetFloat(Field(acq, 2, QStringLiteral("sid1 F7 value")), 10.75));
        // The year's average rate, as the module writes it from the currency table: the result
        // up to the sale leaves at it.
        QVERIFY(DcSetFloat(Field(acq, 2, QStringLiteral("Genomsnittskurs")), 10.5));
    }
    // The EUR example: F 80 % owned, its translation difference booked, the purchase of 2024 at
    // 10.00 with the machine's surplus value, 2024's group typed; with the sale of 10 % if `sell`.
    // With Goodwill P paid EUR 100 (1 000 kroner) more for F, goodwill not amortised.
    void BuildEuroMinorityExample(bool sell = false, bool goodwill = false)
    {
        acqgroup::Accounts parent = sell ? fcf::SellingParentAccounts() : fcf::EuroParentAccounts();
        if (goodwill)
            parent = {{1300, 37480}, {1920, 9000}, {2000, -46480}};
        BuildForeignGroup({parent, fcf::EuroSubsidiaryAccounts(), QStringLiteral("80"), 7500, 11.0, 10.5,
                           QStringLiteral("2024-1-1"), goodwill ? 37480 : 36480, 1000, 2000, 10.0});
        if (QTest::currentTestFailed())
            return;
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        QVERIFY(Form(QStringLiteral("VARDE"), 101).IsValid());
        SetValuation(101, QStringLiteral("Maskin"), 223, 3000, 1000, 4);
        if (sell)
            SellTenPerCent();
        Module().RecalculateRows();
        // Last year's end as "Nytt år" carried it, at 10.00: F's machinery EUR 3 000 and the
        // machine's surplus value EUR 1 500 (2 000 less 2024's 500) in the group's columns.
        CarryLastYear(fcf::kDatter, 10.0, {{"Maskiner og anlegg", 30000, 15000}});
        CarryLastYear(fcf::kMor, 0, {});
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", goodwill ? 39000 : 40000},
                            {"Maskiner og anlegg", 45000},
                            {"Goodwill", goodwill ? 1000 : 0},
                            {"Utsatt skatt", -3300},
                            {"Minoritetsinteresser", -14340}});
    }

    // P holds 80 % of F, a EUR company, bought on 1 January 2024 at 10.00 for 11 120, when F held
    // cash EUR 1 000 against its share capital 1 000 and its rights were worth EUR 500 more than
    // their book value (none), over 5 years (100 a year), deferred tax 22 % (110): 0.8 x (1 000 +
    // 500 - 110) x 10.00 = 11 120, no goodwill. F earns EUR 100 in cash a year; 2025's average
    // rate 10.50, closing rate 11.00, every rate of 2024 10.00, typed as last year's closing rate
    // (nothing carried F's balances). With Change, a change of the share typed through "Nytt
    // förvärv/avyttring" dated after 2025's end: a purchase of 10 % on 1 March 2026 for 2 000 at
    // 11.20 with its own surplus value on trade marks (EUR 300, none of book value, over five
    // years), or a sale of 10 % or of every share on 1 July 2026 at 11.20.
    void BuildRightsExample(int change)
    {
        BuildCompanies(2025, fcf::kMor, {{1300, 11120}, {1920, 8880}, {2000, -20000}}, fcf::kDatter,
                       {{1920, 13200}, {2000, -10000}, {2050, -1000}, {3000, -1050}}, QStringLiteral("80"));
        TJuridicalPerson* company = m_root->FindCompany(fcf::kDatter);
        QVERIFY(company);
        company->SetForeign(true);
        company->Accounts().SetCurrencyDiff(-1150);
        company->Accounts().AddCurrencyDiffAccount(company);
        Balance()->PlaceAllCompanies();
        for (const auto& [name, rate] : {std::pair{"Balanskurs", 11.0}, std::pair{"Genomsnittskurs", 10.5}}) {
            TValuePath path;
            QVERIFY(DcChildPath(CompanyForm(fcf::kDatter, QStringLiteral("KOPPLING")), QLatin1String(name), path)
                    && DcSetFloat(path, rate));
        }
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2024-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 11120);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 1000);
        QVERIFY(DcSetFloat(Field(acq, 1, QStringLiteral("sid1 F7 value")), 10.0));
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        SetValuation(101, QStringLiteral("Rettigheter"), 222, 500, 0, 5);
        if (change != 0) {
            vntest::WhenModal<TNewAcquisitionForm>([change](TNewAcquisitionForm& form) {
                form.ChangeSpin->setValue(change);
                form.OkButton->click();
            });
            QCOMPARE(ShowNewAcquisitionDialog(*m_root, fcf::kDatter), 2);
            SetText(acq, 2, QStringLiteral("sid1 F1"), change > 0 ? QStringLiteral("2026-3-1") : QStringLiteral("2026-7-1"));
            SetAmount(acq, 2, QStringLiteral("sid1 F3"), change > 0 ? 2000 : -change * 1500);
            SetAmount(acq, 2, QStringLiteral("sid1 F4"), change > 0 ? 2000 : -change * 1500);
            SetAmount(acq, 2, QStringLiteral("sid1 F10"), 1000);
            SetAmount(acq, 2, QStringLiteral("sid1 F11"), 150);
            QVERIFY(DcSetFloat(Field(acq, 2, QStringLiteral("sid1 F7 value")), 11.2));
            if (change > 0) {
                Specify(2, "Assets", "evSpesifiserEiendel", 0);
                QVERIFY(Form(QStringLiteral("VARDE"), 201).IsValid());
                SetValuation(201, QStringLiteral("Varemerke"), 222, 300, 0, 5);
            }
        }
        // The year's rates on each analysis, as the module writes them from the currency table.
        for (int analysis = 1; analysis <= (change != 0 ? 2 : 1); ++analysis)
            QVERIFY(DcSetFloat(Field(acq, analysis, QStringLiteral("Balanskurs")), 11.0)
                    && DcSetFloat(Field(acq, analysis, QStringLiteral("Genomsnittskurs")), 10.5));
        Module().RecalculateRows();
        KnowLastRate(fcf::kDatter, 10.0);
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 19880},
                            {"Konsesjoner, patenter, lisenser, varemerker o.l.", 4000},
                            {"Utsatt skatt", -880},
                            {"Minoritetsinteresser", -2824}});
    }
private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup()
    {
        Cleanup();
        ForgetLastYear();
    }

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
            {"Utbetalinger ved kjøp av varige driftsmidler", -7360},
            {"Netto kontantstrøm fra investeringsaktiviteter", -7360},
            {"Nedbetaling av langsiktig gjeld", -1840},
            {"Netto kontantstrøm fra finansieringsaktiviteter", -1840},
            {"Effekt av valutakursendringer", 600},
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
        BuildSekExample(1840);
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // The repayment (SEK 2 000, 1 840) forgotten on S's page: the rates moved the loan by -640
    // whatever was typed, so the line of exchange rates keeps 600, the loan's change of 1 200 less
    // the -640 leaves 1 840 with no flow, the check row holds it (14 000 + 8 150 - 7 360 + 600 -
    // 13 550 = 1 840) and the words name the loan of S with it. Before, the bound took the loan's
    // change for the rates' up to 743, so the line of rates held 40 and the words 1 200.
    void aForgottenFlowIsStillNamed()
    {
        BuildSekExample(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Line(QStringLiteral("Effekt av valutakursendringer")), 600.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 1840.0);
        const std::vector<TCfUnexplainedLines> named = Statement()->UnexplainedBalanceLines();
        QCOMPARE(named.size(), size_t(1));
        QCOMPARE(named[0].Captions, QStringList{QStringLiteral("Gjeld til kredittinstitusjoner")});
        QCOMPARE(named[0].Company, m_root->FindCompany(fcf::kDatter)->Name());
        QCOMPARE(named[0].Amount, 1840.0);
    }

    // S's machines bought and depreciated and its loan repaid, every flow typed, under three paths
    // of the rates; every figure worked twice by hand:
    // Rising early (0.90 -> 1.00 in the first weeks, average 0.99): S's translation difference
    //   SEK 18 000 x 0.10 + 6 000 x 0.01 = 1 860. The rates moved the machinery 20 000 x 0.10 +
    //   4 000 x 0.01 = 2 040 (24 000 - 18 000 - 7 920 bought + 3 960 depreciated) and the loan
    //   -14 000 x 0.10 + 2 000 x 0.01 = -1 380 (-12 000 + 12 600 - 1 980 repaid); the line of rates
    //   1 860 - 660 = 1 200, the other way the cash's 10 000 x 0.10 - 1 000 x 0.01 = 990, the
    //   receivables' 500 + 20 and the payables' -300 - 10. Operating 5 940 + 3 960 - (7 000 -
    //   4 500) + (4 000 - 2 700) = 8 700; 8 700 - 7 920 - 1 980 + 1 200 = 0 = 14 000 - 14 000.
    //   Before, the bound (about 666 on the machinery) left 2 040 and -1 380 in the check row and
    //   named both lines.
    // Falling early (1.00 -> 0.90, average 0.91): the translation difference -1 800 - 60 = -1 860;
    //   the machinery -2 000 - 40 = -2 040 (21 600 - 20 000 - 7 280 + 3 640), the loan 1 400 + 20
    //   = 1 380 (-10 800 + 14 000 - 1 820); the line of rates -1 860 + 660 = -1 200, the other way
    //   the cash's -1 000 + 10, the receivables' -500 - 20 and the payables' 300 + 10. Operating
    //   5 460 + 3 640 - (6 300 - 5 000) + (3 600 - 3 000) = 8 400; 8 400 - 7 280 - 1 820 - 1 200 =
    //   -1 900 = 13 100 - 15 000.
    // Rising evenly (0.90 -> 1.00, average 0.95): the translation difference 1 800 + 300 = 2 100;
    //   the machinery 2 000 + 200 = 2 200 (24 000 - 18 000 - 7 600 + 3 800), the loan -1 400 + 100
    //   = -1 300 (-12 000 + 12 600 - 1 900); the line of rates 2 100 - 900 = 1 200 (the cash's
    //   1 000 - 50, the receivables' 500 + 100, the payables' -300 - 50). Operating 5 700 + 3 800 -
    //   2 500 + 1 300 = 8 300; 8 300 - 7 600 - 1 900 + 1 200 = 0. (The bound held this one.)
    void sekPathsOfTheRates_data()
    {
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("closing");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const auto path = [](const char* name, double last, double average, double closing,
                             std::initializer_list<std::pair<const char*, double>> lines) {
            for (const auto& [line, expected] : lines)
                QTest::addRow("%s: %s", name, line) << last << average << closing << QString::fromUtf8(line) << expected;
        };
        path("rising early", 0.90, 0.99, 1.00,
             {{"Netto kontantstrøm fra operasjonelle aktiviteter", 8700},
              {"Utbetalinger ved kjøp av varige driftsmidler", -7920},
              {"Nedbetaling av langsiktig gjeld", -1980},
              {"Effekt av valutakursendringer", 1200},
              {"Netto endring i kontanter og kontantekvivalenter", 0},
              {"Avvik: begynnelse + endring - slutt", 0}});
        path("falling", 1.00, 0.91, 0.90,
             {{"Netto kontantstrøm fra operasjonelle aktiviteter", 8400},
              {"Utbetalinger ved kjøp av varige driftsmidler", -7280},
              {"Nedbetaling av langsiktig gjeld", -1820},
              {"Effekt av valutakursendringer", -1200},
              {"Netto endring i kontanter og kontantekvivalenter", -1900},
              {"Avvik: begynnelse + endring - slutt", 0}});
        path("rising evenly", 0.90, 0.95, 1.00,
             {{"Netto kontantstrøm fra operasjonelle aktiviteter", 8300},
              {"Utbetalinger ved kjøp av varige driftsmidler", -7600},
              {"Nedbetaling av langsiktig gjeld", -1900},
              {"Effekt av valutakursendringer", 1200},
              {"Netto endring i kontanter og kontantekvivalenter", 0},
              {"Avvik: begynnelse + endring - slutt", 0}});
    }
    void sekPathsOfTheRates()
    {
        QFETCH(double, last);
        QFETCH(double, average);
        QFETCH(double, closing);
        BuildSekPath({last, average, closing}, true);
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // The rates rising evenly, P buys machinery for 1 150 and types 1 000: its rest of 150 is its
    // own (a Norwegian company's rest is never the rates'), named with it, and the check row holds
    // it: investing -7 600 - 1 000, the line of rates 1 200 as when nothing is forgotten (S's
    // 2 100 - 2 200 + 1 300), net 8 300 - 8 600 - 1 900 + 1 200 = -1 000 against the cash's
    // -1 150 (P's), so 14 000 - 1 000 - 12 850 = 150. Before, the bound took P's 150 for what the
    // rates moved on S's machines: the line of rates 1 050, the check 0, no words.
    // S forgets its purchase (SEK 8 000, 7 600 at the average): the rates moved its machinery
    // 2 200 whatever was typed; its change 6 000 less them and the depreciation -3 800 leaves
    // 7 600, named with S: investing 0, the line of rates 1 200, net 7 600 against a cash change
    // of 0. Before, the words named the line without the company, and the line of rates took the
    // loan's -1 300 only (3 400).
    void aForgottenPurchaseIsNamedWithItsCompany_data()
    {
        QTest::addColumn<bool>("parentForgets");
        QTest::newRow("the Norwegian parent's") << true;
        QTest::newRow("the foreign subsidiary's") << false;
    }
    void aForgottenPurchaseIsNamedWithItsCompany()
    {
        QFETCH(bool, parentForgets);
        BuildSekPath({0.90, 0.95, 1.00}, parentForgets, parentForgets ? 1150 : 0, parentForgets ? 1000 : 0);
        if (QTest::currentTestFailed())
            return;
        const double rest = parentForgets ? 150 : 7600;
        QCOMPARE(Line(QStringLiteral("Netto kontantstrøm fra investeringsaktiviteter")), parentForgets ? -8600.0 : 0.0);
        QCOMPARE(Line(QStringLiteral("Effekt av valutakursendringer")), 1200.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), rest);
        const std::vector<TCfUnexplainedLines> named = Statement()->UnexplainedBalanceLines();
        QCOMPARE(named.size(), size_t(1));
        QCOMPARE(named[0].Captions, QStringList{QStringLiteral("Maskiner og anlegg")});
        QCOMPARE(named[0].Company, CompanyName(parentForgets ? fcf::kMor : fcf::kDatter));
        QCOMPARE(named[0].Amount, rest);
        const QString words = Statement()->Notices().join(u'\n');
        QVERIFY2(words.contains(QStringLiteral("Maskiner og anlegg hos %1 (").arg(CompanyName(parentForgets ? fcf::kMor : fcf::kDatter))),
                 qPrintable(words));
    }

    // Last year's closing rate not known (a year whose last year is typed in a period column, or
    // made by an earlier version): what the rates moved on S's machinery and loan cannot be worked
    // out, so no line is named for it, and the words say which rate is missing and where it is
    // typed: the rate of SEK, kept and typed per currency, and S, the company it concerns (before,
    // the words named S where the currency goes, "Fjorårets balansekurs for <S>").
    void lastYearsRateNotKnown()
    {
        BuildSekPath({0.90, 0.99, 1.00}, true);
        if (QTest::currentTestFailed())
            return;
        ForgetLastYear();
        QVERIFY(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")) != 0);
        QVERIFY(Statement()->UnexplainedBalanceLines().empty());
        const std::vector<TCfMissingRate> missing = Statement()->MissingLastRates();
        QCOMPARE(missing.size(), size_t(1));
        QCOMPARE(missing[0].Currency, QStringLiteral("SEK"));
        QCOMPARE(missing[0].Companies, QStringList{CompanyName(fcf::kDatter)});
        const QString words = Statement()->Notices().join(u'\n');
        QVERIFY2(words.contains(QString::fromUtf8("Fjorårets balansekurs for SEK er ikke kjent, så det valutakursene flyttet "
                                                  "på varige driftsmidler, langsiktig gjeld og merverdier hos %1 kan ikke "
                                                  "regnes ut og står i avviket. Skriv den inn som Fjorårets balansekurs "
                                                  "for SEK på siden Valutor")
                                    .arg(CompanyName(fcf::kDatter))),
                 qPrintable(words));
    }

    void euroSubsidiaryWithMinorityAndSurplusValue_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const std::vector<std::pair<const char*, double>> lines{
            {"Resultat før skattekostnad", 26250},
            {"Periodens betalte skatt", 275},
            {"Ordinære avskrivninger", 15750},
            {"Netto kontantstrøm fra operasjonelle aktiviteter", 42275},
            {"Netto kontantstrøm fra investeringsaktiviteter", 0},
            {"Netto kontantstrøm fra finansieringsaktiviteter", 0},
            {"Effekt av valutakursendringer", 4725},
            {"Netto endring i kontanter og kontantekvivalenter", 47000},
            {"Beholdning ved periodens begynnelse", 40000},
            {"Beholdning ved periodens slutt", 87000},
            {"Avvik: begynnelse + endring - slutt", 0},
        };
        for (const auto& [line, expected] : lines)
            QTest::newRow(line) << QString::fromUtf8(line) << expected;
    }
    // The minority's share of what the rates moved on the surplus values stands with its share of
    // the company's own on the line of exchange rates: every line, the check row 0, no words.
    void euroSubsidiaryWithMinorityAndSurplusValue()
    {
        BuildEuroMinorityExample();
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // The EUR example with goodwill of EUR 100 (P paid 37 480 = 10.00 x (0.8 x (3 000 + 1 560) +
    // 100)): at 11.00 it stands at 1 100, 1 000 last year; no purchase, sale or amortisation moved
    // it, so its 100 (EUR 100 x (11.00 - 10.00)) is what the rates moved: the line of intangible
    // assets 0, the line of exchange rates 4 725 as without goodwill (the group's translation
    // differences 100 higher, less the goodwill's 100). Net change 47 000 = 86 000 - 39 000 (P's
    // cash 9 000). Before, the line of intangible assets showed -100 and the line of rates 4 825.
    void euroSubsidiaryWithGoodwillAndSurplusValue_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const std::vector<std::pair<const char*, double>> lines{
            {"Netto kontantstrøm fra operasjonelle aktiviteter", 42275},
            {"Endring i immaterielle eiendeler", 0},
            {"Netto kontantstrøm fra investeringsaktiviteter", 0},
            {"Effekt av valutakursendringer", 4725},
            {"Netto endring i kontanter og kontantekvivalenter", 47000},
            {"Beholdning ved periodens begynnelse", 39000},
            {"Beholdning ved periodens slutt", 86000},
            {"Avvik: begynnelse + endring - slutt", 0},
        };
        for (const auto& [line, expected] : lines)
            QTest::newRow(line) << QString::fromUtf8(line) << expected;
    }
    void euroSubsidiaryWithGoodwillAndSurplusValue()
    {
        BuildEuroMinorityExample(false, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 1100.0);
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // A change of the share dated after the year's end leaves the year's statement as it was
    // (BuildRightsExample). Worked by hand, as without it: the rights EUR 400 at the start (4 000
    // at 10.00), 300 at the end (3 300 at 11.00), the year's EUR 100 amortised at 10.50, 1 050;
    // what the rates moved on them EUR 400 x (11.00 - 10.00) - 100 x (11.00 - 10.50) = 350, the
    // other way 3 300 - 4 000 + 1 050 = 350: the line of intangible assets 0. The cash: P's 8 880
    // and F's EUR 1 100 x 10.00 at the start, 19 880; EUR 1 200 x 11.00 at the end, 22 080: net
    // change 2 200 = operating 1 127 (F's 1 050 less the rights' 1 050, the deferred tax's 77
    // (EUR 88 x 1.00 - 22 x 0.50), the depreciation 1 050 added back) and the rates' 1 073 (F's
    // translation difference 1 150, EUR 1 100 x 1.00 + 100 x 0.50, less the tax's 77).
    // The minority's 20 % of what the rates moved on the rights net of tax: at the end 0.2 x 234 x
    // 11.00 = 514.8, 515, with its share of the year's net amortisation 0.2 x 78 x 10.50 = 163.8,
    // 164, less its share at the start as the group carried it, 0.2 x (390 x 10.00 - 78 x 10.00) =
    // 624: 55; the other way 0.2 x (312 x 1.00 - 78 x 0.50) = 54.6. The surplus values' summary
    // ("Sammenstilling merverdier") shows the rights at the purchase 500 x 11.00 = 5 500, this
    // year's 1 050 and 3 300 remaining.
    // Before, a purchase of more shares dated after the year's end counted its own surplus value:
    // its trade marks at its purchase in the summary (5 500 + 3 300 = 8 800), in the minority's
    // start (the minority's translation 55 - 0.2 x 234 x 11.20, -469, and the line of exchange
    // rates 1 073 - 524 = 549), and as a purchase of this year whose surplus values the statement
    // could not read, so the line of intangible assets took the rights' fall, 4 000 - 3 300 = 700,
    // for a flow. A sale of part or of every share after the year (no surplus value of its own)
    // changed nothing here.
    void changeAfterTheYearLeavesTheStatement_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("purchase after the year, its own surplus value") << 10;
        QTest::newRow("part sale after the year") << -10;
        QTest::newRow("sale of every share after the year") << -80;
    }
    void changeAfterTheYearLeavesTheStatement()
    {
        QFETCH(int, change);
        BuildRightsExample(change);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Line(QStringLiteral("Endring i immaterielle eiendeler")), 0.0);
        QCOMPARE(Line(QString::fromUtf8("Ordinære avskrivninger")), 1050.0);
        QCOMPARE(Line(QStringLiteral("Effekt av valutakursendringer")), 1073.0);
        QCOMPARE(Line(QStringLiteral("Netto endring i kontanter og kontantekvivalenter")), 2200.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens begynnelse")), 19880.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens slutt")), 22080.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 0.0);
        QCOMPARE(RoundHalfEven(2, Statement()->RatesPartOfIntangibles()), 350.0);
        QCOMPARE(RoundHalfEven(2, Statement()->AmortisedPartOfIntangibles()), -1050.0);
        QCOMPARE(CompanyValue(fcf::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("MinoritySurplusTranslation")), 55.0);
        const QString summary = QStringLiteral("SUMVARDE");
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F20")), 5500.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F22")), 1050.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F23")), 3300.0);
        QCOMPARE(Value(summary, 1, QStringLiteral("sid1 F70")), 5500.0);
        // The same group without the change shows every line and word alike.
        const QStringList withChange = StatementShown();
        Cleanup();
        ForgetLastYear();
        Init();
        BuildRightsExample(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(withChange, StatementShown());
    }

    // A K3 subsidiary's own analysis (its FORVARV) with a surplus value on intangible rights: its
    // amortisation and what the rates moved on it are read from that analysis as from an ACQ, in a
    // year whose last year was typed in a period column. P owns all of F, bought on 1 January for
    // 13 900 at 10.00 when F held cash EUR 1 000 and share capital EUR 1 000; F's rights are
    // worth EUR 500 more than their book value (none), over 5 years (100 a year), deferred tax 22 %
    // (110): 1 000 + 500 - 110 = 1 390 x 10.00 is the price, no goodwill. F earns EUR 100 in cash a
    // year. This year's average 10.50, closing rate 11.00.
    // "bought this year" (2025): as the shell's worked example with an ACQ
    //   (tst_VnCashFlowExamples, surplusValueOfAPurchaseThisYear): F's balance at the acquisition
    //   typed on its page, rights 5 000 and deferred tax 1 100 (at 10.00); in kroner F's cash
    //   12 100, share capital 10 000, result 1 050, translation 1 050; the rights 4 400 (EUR 400 x
    //   11), amortised 1 050 (EUR 100 x 10.50); their rates 4 400 - 5 000 + 1 050 = 450 (EUR 500 x
    //   1.00 - 100 x 0.50); the deferred tax's 99. Lines: tax 99, depreciation 1 050, operating
    //   1 149, the purchase -(13 900 - 10 000) = -3 900, intangible assets -4 400 + 5 000 + 450 -
    //   1 050 = 0, rates 1 050 + 450 - 99 - 450 = 951; net -1 800 = 18 200 - 20 000. Last year's
    //   closing rate is not known and plays no part. Before, intangible assets 600 and the check
    //   1 050.
    // "bought this year, after Nytt år": the same, with last year's end carried for P (its cash
    //   20 000) and last year's closing rate of F's currency, 9.80: nothing carried F, bought
    //   since, and the rate plays no part either (taken as the rights' rate at the start it would
    //   make their rates EUR 500 x (11.00 - 9.80) - 100 x 0.50 = 550).
    // "bought last year" (2024, every rate of 2024 10.00, typed as last year's closing rate): at the
    //   start of 2025 F's cash EUR 1 100, the rights EUR 400 (4 000) and their tax EUR 88 (880); at
    //   the end cash EUR 1 200 (13 200), the rights EUR 300 (3 300), the tax EUR 66 (726). F's
    //   other equity EUR 100 at 10.00, result 1 050, translation 13 200 - 10 000 - 1 000 - 1 050 =
    //   1 150 (EUR 1 100 x 1.00 + 100 x 0.50). The rights' rates: EUR 400 x (11.00 - 10.00) - 100 x
    //   (11.00 - 10.50) = 350; the other way 3 300 - 4 000 + 1 050 = 350. The tax's: 88 x 1.00 -
    //   22 x 0.50 = 77 (726 - 880 + 231). Last year's group: cash 6 100 + 11 000 = 17 100.
    //   Lines: result before tax 1 050 - 1 050 = 0; tax 231 - 154 = 77; depreciation 1 050;
    //   operating 1 127; intangible assets 4 000 - 3 300 + 350 - 1 050 = 0; rates 1 150 + 350 - 77
    //   - 350 = 1 073 (F's cash 1 150 less the tax's 77); net 2 200 = 19 300 - 17 100. Before,
    //   intangible assets 700, rates 1 423 and the check 1 050.
    void k3SubsidiarysSurplusValueOnIntangibleRights_data()
    {
        QTest::addColumn<bool>("thisYear");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<ForeignStatementLines>("lines");
        QTest::addColumn<double>("rates");
        const ForeignStatementLines boughtThisYear{
            {u"Periodens betalte skatt"_qs, 99},
            {u"Ordinære avskrivninger"_qs, 1050},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1149},
            {u"Kjøp av datterselskap, netto likvider"_qs, -3900},
            {u"Endring i immaterielle eiendeler"_qs, 0},
            {u"Effekt av valutakursendringer"_qs, 951},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, -1800},
            {u"Beholdning ved periodens begynnelse"_qs, 20000},
            {u"Beholdning ved periodens slutt"_qs, 18200},
            {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        QTest::newRow("bought this year") << true << false << boughtThisYear << 450.0;
        QTest::newRow("bought this year, after Nytt år") << true << true << boughtThisYear << 450.0;
        QTest::newRow("bought last year") << false << false
                                          << ForeignStatementLines{
                                                 {u"Resultat før skattekostnad"_qs, 0},
                                                 {u"Periodens betalte skatt"_qs, 77},
                                                 {u"Ordinære avskrivninger"_qs, 1050},
                                                 {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1127},
                                                 {u"Endring i immaterielle eiendeler"_qs, 0},
                                                 {u"Effekt av valutakursendringer"_qs, 1073},
                                                 {u"Netto endring i kontanter og kontantekvivalenter"_qs, 2200},
                                                 {u"Beholdning ved periodens begynnelse"_qs, 17100},
                                                 {u"Beholdning ved periodens slutt"_qs, 19300},
                                                 {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                                          << 350.0;
    }
    void k3SubsidiarysSurplusValueOnIntangibleRights()
    {
        QFETCH(bool, thisYear);
        QFETCH(bool, carried);
        QFETCH(ForeignStatementLines, lines);
        QFETCH(double, rates);
        const acqgroup::Accounts subsidiary =
            thisYear ? acqgroup::Accounts{{1920, 12100}, {2000, -10000}, {3000, -1050}}
                     : acqgroup::Accounts{{1920, 13200}, {2000, -10000}, {2050, -1000}, {3000, -1050}};
        BuildCompanies(2025, fcf::kMor, {{1300, 13900}, {1920, 6100}, {2000, -20000}}, fcf::kDatter, subsidiary,
                       QStringLiteral("100"), {}, 1);
        const QString forvarv = QStringLiteral("FORVARV");
        QVERIFY(DcGetBool(Field(forvarv, 1, QStringLiteral("Carries"))));
        TJuridicalPerson* company = m_root->FindCompany(fcf::kDatter);
        QVERIFY(company);
        company->SetForeign(true);
        company->Accounts().SetCurrencyDiff(thisYear ? -1050 : -1150);
        company->Accounts().AddCurrencyDiffAccount(company);
        Balance()->PlaceAllCompanies();
        for (const auto& [name, rate] : {std::pair{"Balanskurs", 11.0}, std::pair{"Genomsnittskurs", 10.5}}) {
            TValuePath path;
            QVERIFY(DcChildPath(CompanyForm(fcf::kDatter, forvarv), QLatin1String(name), path) && DcSetFloat(path, rate));
        }
        SetText(forvarv, 1, QStringLiteral("sid1 F55"), thisYear ? QStringLiteral("2025-1-1") : QStringLiteral("2024-1-1"));
        SetShare(forvarv, 1, QStringLiteral("sid1 F11"), 1.0);
        for (const auto& [field, amount] : {std::pair{"sid2 F3", 13900}, std::pair{"sid2 F4", thisYear ? 13900 : 0},
                                            std::pair{"sid2 F5", thisYear ? 10000 : 0}, std::pair{"sid2 F10", 1000}})
            SetAmount(forvarv, 1, QLatin1String(field), amount);
        QVERIFY(DcSetFloat(Field(forvarv, 1, QStringLiteral("sid2 F7 value")), 10.0));
        SpecifyOn(forvarv, QStringLiteral("sid2"), 1, "Assets", "evSpesifiserEiendel", 0);
        QVERIFY(Form(QStringLiteral("VARDE"), 32601).IsValid());
        SetValuation(32601, QStringLiteral("Rettigheter"), 222, 500, 0, 5);
        QVERIFY(DcGetBool(Field(QStringLiteral("VARDE"), 32601, QStringLiteral("OfK3"))));
        QCOMPARE(Value(forvarv, 1, QStringLiteral("sid2 F22")), 0.0);
        if (thisYear) {
            SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F33"), 5000);
            SetCompanyAmount(fcf::kDatter, QStringLiteral("sid1 F37"), 1100);
        }
        Module().RecalculateRows();
        QCOMPARE(Total(Balance(), QStringLiteral("Konsesjoner, patenter, lisenser, varemerker o.l.")), thisYear ? 4400.0 : 3300.0);
        if (thisYear) {
            TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 20000}});
            if (carried) {
                CarryLastYear(fcf::kMor, 0, {{"Bankinnskudd, kontanter o.l.", 20000, 0}});
                KnowLastRate(fcf::kDatter, 9.8);
            }
        } else {
            TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 17100},
                                {"Konsesjoner, patenter, lisenser, varemerker o.l.", 4000},
                                {"Utsatt skatt", -880}});
            KnowLastRate(fcf::kDatter, 10.0);
        }
        for (const auto& [caption, amount] : lines)
            QVERIFY2(Line(caption) == amount, qPrintable(caption + u' ' + QString::number(Line(caption))));
        QCOMPARE(RoundHalfEven(2, Statement()->RatesPartOfIntangibles()), rates);
        QCOMPARE(RoundHalfEven(2, Statement()->AmortisedPartOfIntangibles()), -1050.0);
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // The EUR example with goodwill (euroSubsidiaryWithGoodwillAndSurplusValue) amortised over ten
    // years: EUR 100 bought on 1 January 2024, EUR 10 amortised in 2024 and 10 in 2025, so EUR 90
    // at the start (900 at 10.00) and 80 at the end (880 at 11.00), the year's EUR 10 at the
    // average 10.50: 105 on the line of goodwill amortisation. Beside it P bought a business for
    // 500 in cash during the year, all of it goodwill on its own 1080: its cash 9 000 -> 8 500.
    // What the rates moved on F's goodwill: EUR 90 x (11.00 - 10.00) - 10 x (11.00 - 10.50) = 90 -
    // 5 = 85; the other way, 880 - 900 + 105 = 85.
    // The statement: result before tax 26 250 - 105 = 26 145, the goodwill's amortisation 105
    // added back: operating 42 275 as before; intangible assets: the group's goodwill 900 -> 880
    // + 500 = 1 380, the line -480 + 85 (the rates') - 105 (amortised) = -500, P's payment;
    // investing -500; rates 4 725 as without goodwill (the elimination's translation differences
    // 85 higher, less the goodwill's 85); net change 42 275 - 500 + 4 725 = 46 500 = 85 500 (P's
    // 8 500 and F's 77 000) - 39 000. The same whether last year was typed with its rate 10.00
    // («Fjorårets balansekurs»; F's balances at the start then worked out from its flows) or
    // "Nytt år" carried the companies' balances.
    // Before, with last year typed, P's goodwill counted as the rates' with F's: the rates' part
    // 480 + 105 = 585, the line of intangible assets -480 + 585 - 105 = 0 and the line of rates
    // 4 725 + 85 - 585 = 4 225 (the check still 0).
    void euroGoodwillAmortisedBesideTheParentsOwn_data()
    {
        QTest::addColumn<bool>("carried");
        QTest::newRow("last year typed, its rate known") << false;
        QTest::newRow("carried by Nytt år") << true;
    }
    void euroGoodwillAmortisedBesideTheParentsOwn()
    {
        QFETCH(bool, carried);
        BuildForeignGroup({{{1080, 500}, {1300, 37480}, {1920, 8500}, {2000, -46480}}, fcf::EuroSubsidiaryAccounts(),
                           QStringLiteral("80"), 7500, 11.0, 10.5, QStringLiteral("2024-1-1"), 37480, 1000, 2000, 10.0});
        if (QTest::currentTestFailed())
            return;
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        SetValuation(101, QStringLiteral("Maskin"), 223, 3000, 1000, 4);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 10);
        Module().RecalculateRows();
        QCOMPARE(Value(QStringLiteral("ACQ"), 1, QStringLiteral("sid2 F46")), 80.0);
        if (carried) {
            CarryLastYear(fcf::kDatter, 10.0, {{"Maskiner og anlegg", 30000, 15000}, {"Goodwill", 0, 900}});
            CarryLastYear(fcf::kMor, 0, {});
        } else {
            KnowLastRate(fcf::kDatter, 10.0);
        }
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 39000},
                            {"Maskiner og anlegg", 45000},
                            {"Goodwill", 900},
                            {"Utsatt skatt", -3300},
                            {"Minoritetsinteresser", -14340}});
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 1380.0);
        const std::vector<std::pair<const char*, double>> lines{
            {"Resultat før skattekostnad", 26145},
            {"Avskrivning på goodwill", 105},
            {"Netto kontantstrøm fra operasjonelle aktiviteter", 42275},
            {"Endring i immaterielle eiendeler", -500},
            {"Netto kontantstrøm fra investeringsaktiviteter", -500},
            {"Effekt av valutakursendringer", 4725},
            {"Netto endring i kontanter og kontantekvivalenter", 46500},
            {"Beholdning ved periodens begynnelse", 39000},
            {"Beholdning ved periodens slutt", 85500},
            {"Avvik: begynnelse + endring - slutt", 0},
        };
        for (const auto& [line, expected] : lines)
            QVERIFY2(Line(QString::fromUtf8(line)) == expected,
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(line)).arg(Line(QString::fromUtf8(line)))));
        QCOMPARE(RoundHalfEven(2, Statement()->RatesPartOfIntangibles()), 85.0);
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }

    // A statement that ties to the øre whose rounded lines are a krone off. P alone moves: it
    // earns 20.80 in cash, depreciates its machinery by 10.40 (100 -> 89.60) and owes its
    // suppliers 10.40 more (50 -> 60.40); S holds its 100 of cash. Result 10.40, depreciation
    // 10.40, payables 10.40: 31.20, the cash's change 1 131.20 - 1 100. Each line rounds to 10, so
    // rounded line by line the statement would show 30 against a change of 31 (1 131 - 1 100): the
    // check -1 with the warning. The rounding goes to a line no other statement shows: the
    // group has no line of exchange rates that holds anything, so the largest of the statement's
    // own change lines, the payables', which shows 11: operating 10 + 10 + 11 = 31, net 31, 1 100
    // + 31 - 1 131 = 0, no words. The result and the depreciation keep the income statement's 10
    // (10.40 rounded). Before the check showed -1 and the warning; then the result took the krone
    // and showed 11 where the income statement shows 10.
    void roundedLinesAddUpToTheSums()
    {
        BuildCompanies(2025, fcf::kMor,
                       {{1200, 89.60}, {1300, 100}, {1920, 1031.20}, {2000, -1150}, {2400, -60.40}, {3000, -20.80},
                        {6000, 10.40}},
                       fcf::kDatter, {{1920, 100}, {2000, -100}}, QStringLiteral("100"));
        Balance()->PlaceAllCompanies();
        const QString acq = QStringLiteral("ACQ");
        SetText(acq, 1, QStringLiteral("sid1 F1"), QStringLiteral("2015-1-1"));
        SetAmount(acq, 1, QStringLiteral("sid1 F3"), 100);
        SetAmount(acq, 1, QStringLiteral("sid1 F10"), 100);
        Module().RecalculateRows();
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 1100}, {"Maskiner og anlegg", 100}, {"Leverandørgjeld", -50}});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Line(QStringLiteral("Resultat før skattekostnad")), 10.0);
        QCOMPARE(Line(QString::fromUtf8("Ordinære avskrivninger")), 10.0);
        QCOMPARE(Line(QString::fromUtf8("Endring i leverandørgjeld")), 11.0);
        QCOMPARE(Line(QString::fromUtf8("Netto kontantstrøm fra operasjonelle aktiviteter")), 31.0);
        QCOMPARE(Line(QStringLiteral("Netto endring i kontanter og kontantekvivalenter")), 31.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens begynnelse")), 1100.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens slutt")), 1131.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 0.0);
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
        // The table's sums add up the lines it shows.
        TCfGridManager* table = Statement()->Table();
        QVERIFY(table);
        for (int row = 0; row < Statement()->TableRowCount(); ++row)
            if (Statement()->RowAtTableRow(row)->Caption() == QString::fromUtf8("Netto kontantstrøm fra operasjonelle aktiviteter"))
                QCOMPARE(table->ShownSumValue(1, row), 31.0);
        // So does the export: each row's text, then its figures.
        const QStringList lines = Statement()->ExportLines(QStringLiteral("2021.11"), false);
        const auto exported = [&lines](const QString& caption) {
            const qsizetype at = lines.indexOf(QStringLiteral("#Rowtext ") + caption);
            return at >= 0 && at + 2 < lines.size() ? lines[at + 2] : QString();
        };
        QCOMPARE(exported(QStringLiteral("Resultat før skattekostnad")), QStringLiteral("#ThisYearValue 10"));
        QCOMPARE(exported(QString::fromUtf8("Endring i leverandørgjeld")), QStringLiteral("#ThisYearValue 11"));
        QCOMPARE(exported(QString::fromUtf8("Netto kontantstrøm fra operasjonelle aktiviteter")),
                 QStringLiteral("#ThisYearValue 31"));
        QCOMPARE(exported(QStringLiteral("Avvik: begynnelse + endring - slutt")), QStringLiteral("#ThisYearValue 0"));
    }

    // The minority's share of the translation differences, F's 0.2 x 7 500 = 1 500 and the
    // surplus values' 195 (1 716 + 819 - 2 340), is this year's figure, none last year; the year conversion makes it
    // last year's, so that the next year's line of exchange rates counts only that year's change.
    void theMinorityShareOfTheSurplusValuesIsCarried()
    {
        BuildEuroMinorityExample();
        if (QTest::currentTestFailed())
            return;
        // The elimination holds the majority's 780 and the minority's surplus values at 1 716.
        QCOMPARE(Cell(Balance(), QStringLiteral("Omregningsdifferanser"), fcf::kDatter), -780.0);
        QCOMPARE(Cell(Balance(), QStringLiteral("Minoritetsinteresser"), fcf::kDatter), -1716.0);
        QCOMPARE(CompanyValue(fcf::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("MinoritySurplusTranslation")),
                 195.0);
        const QString sum = QStringLiteral("KOMPKFSUM");
        QCOMPARE(Value(sum, 1, QStringLiteral("sid1 F90")), 1695.0);
        QCOMPARE(Value(sum, 1, QStringLiteral("sid1 F92")), 1695.0);
        QVERIFY(DcInjectEvent(*DcAddressOf(Field(sum, 1, QStringLiteral("sid1"))), QStringLiteral("evConvertYear")));
        QCOMPARE(Value(sum, 1, QStringLiteral("sid1 F91")), 1695.0);
        QCOMPARE(Value(sum, 1, QStringLiteral("sid1 F92")), 0.0);
    }

    void saleOfSharesWithMinorityAndSurplusValue_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const std::vector<std::pair<const char*, double>> lines{
            {"Resultat før skattekostnad", 25710},
            {"Periodens betalte skatt", 275},
            {"Ordinære avskrivninger", 15750},
            {"Gevinst ved salg av aksjer i datterselskap", 540},
            {"Netto kontantstrøm fra operasjonelle aktiviteter", 42275},
            {"Netto kontantstrøm fra investeringsaktiviteter", 0},
            {"Innbetalinger ved salg av aksjer i datterselskap", 8000},
            {"Netto kontantstrøm fra finansieringsaktiviteter", 8000},
            {"Effekt av valutakursendringer", 4725},
            {"Netto endring i kontanter og kontantekvivalenter", 55000},
            {"Beholdning ved periodens begynnelse", 40000},
            {"Beholdning ved periodens slutt", 95000},
            {"Avvik: begynnelse + endring - slutt", 0},
        };
        for (const auto& [line, expected] : lines)
            QTest::newRow(line) << QString::fromUtf8(line) << expected;
    }
    // A sale of shares in the year: the minority holds the tenth it took of the surplus values
    // from the sale's rate, the rest from the purchase's; every line, the check row 0, no words.
    void saleOfSharesWithMinorityAndSurplusValue()
    {
        BuildEuroMinorityExample(true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(CompanyValue(fcf::kDatter, QStringLiteral("KOPPLING"), QStringLiteral("MinoritySurplusTranslation")),
                 209.0);
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
        QVERIFY2(Statement()->Notices().isEmpty(), qPrintable(Statement()->Notices().join(u'\n')));
    }
};

VN_TEST_CLASS(TstForeignCashFlow);
#include "tst_ForeignCashFlow.moc"
