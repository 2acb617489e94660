#include "CashFlowTestGroup.h"

#include "common/DialogTesting.h"
#include "group/AcquisitionEdit.h"
#include "group/ui/AcquisitionDialogs.h"

#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

namespace saleofsharestest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");

// The worked example of a sale of shares while control stays (2024, no surplus values, no tax).
// M buys 80 % of T on 1 January for 4 000, when T's share capital is 1 000 and its other equity
// 3 000: goodwill 800 over five years. T earns 300 in each half of the year. On 1 July M sells
// 10 % of T for 700; the shares cost it 10/80 of 4 000 = 500, so its own gain is 200.
//
// At the sale the group's carrying amount of the shares is 0.1 x (4 000 + 300) = 430 of T's
// equity and 10/80 of the goodwill then left (800 - 80 = 720), 90: 520, and the group's gain
// 700 - 520 = 180. Goodwill is 630 after the sale and 560 at the end of the year (80 amortised
// before the sale, 630 x 6/54 = 70 after it). The minority: 800 on 1 January, 860 before the
// sale, 1 290 after it, 1 380 at the end of the year; its result 60 + 90 = 150.
//
// The group's balance line by line: goodwill 560, cash 700 + 4 600, 5 860 in all; share capital
// 2 000 (M's), minority 1 380, the year's result 180 + 600 - 150 = 630, other equity
// 4 000 + 450 - 150 + 180 - 2 000 - 630 = 1 850 (M's equity 4 000, the majority's 0.8 x 300 +
// 0.7 x 300 of T's result, the goodwill amortised, the gain).
// The eliminations of T's column "Eliminering av aksjer": the investment -3 500 (4 000 less the
// 500 sold), share capital 0.8 x 1 000 - 0.1 x 1 000 = 700, other equity 0.8 x 3 000 -
// 0.1 x (3 000 + 300) = 2 070, the year's result 150 of goodwill and 200 - 180 = 20 of the gain,
// and goodwill 560 balances them.
acqgroup::Accounts ParentAccounts(int year)
{
    if (year == 2025)
        return {{1300, 3500}, {1920, 700}, {2000, -2000}, {2050, -2200}};
    return {{1300, 3500}, {1920, 700}, {2000, -2000}, {2050, -2000}, {2099, -200}, {8000, -200}};
}
// T's accounts of 2024 and of 2025, when it earns nothing.
acqgroup::Accounts SubsidiaryAccounts(int year)
{
    if (year == 2025)
        return {{1920, 4600}, {2000, -1000}, {2050, -3600}};
    return {{1920, 4600}, {2000, -1000}, {2050, -3000}, {2099, -600}, {3000, -600}};
}

// A sale after a buy-back (2024, no surplus values, no tax). T's equity is 5 000 on 1 January
// (share capital 1 000, other equity 4 000) and it earns 100 a month. M buys 80 % on 1 January
// for 4 960 (goodwill 960 over five years, 16 a month), sells 10 % on 1 April for 900, buys 10 %
// back on 1 October for 1 790 (0.1 x 5 900 = 590 of equity, goodwill 1 200 over five years, 20 a
// month) and sells 10 % on 1 November for 1 000.
//
// The first sale takes 10/80 of the first purchase: goodwill 0.125 x (960 - 48) = 114, cost 620,
// carrying amount 0.1 x 5 300 + 114 = 644, gain 256. At the second sale the group holds 80 %: 70
// of the first purchase (7/8 of it) and 10 of the buy-back. The shares sold take 10/80 of each:
// goodwill 0.125 x (7/8 x 800 + 1 180) = 235, cost 0.125 x (7/8 x 4 960 + 1 790) = 766.25 (766 in
// the whole kroner of the forms and of M's books), carrying amount 0.1 x 6 000 + 235 = 835, gain 165; of the amortisation after it
// 0.125 x (7/8 x 32 + 40) = 8.50, in whole kroner 8 (halves to even, as every amortisation).
// Goodwill at the year end: 768 - 96 + 1 140 - 227 = 1 585; amortised in the year
// 192 - 18 + 60 - 8 = 226.
//
// T's column "Eliminering av aksjer": the investment -(4 960 - 620 + 1 790 - 766) = -5 364,
// share capital 800 - 100 + 100 - 100 = 700, other equity 3 200 - 430 + 490 - 500 = 2 760, the
// year's result 226 of goodwill and 24 + 69 of the gains, and goodwill 1 585 balances them.
// The group's balance line by line: goodwill 1 585, cash 5 150 + 6 200, 12 935 in all; share
// capital 2 000 (M's), the year's result 256 + 165 + 1 200 - 226 = 1 395, minority
// 0.3 x 6 200 = 1 860, other equity M's 8 000 less the minority's 320 of the year's result
// (0.2 x 300 + 0.3 x 600 + 0.2 x 100 + 0.3 x 200) = 7 680.
acqgroup::Accounts BuyBackParentAccounts()
{
    return {{1300, 5364}, {1920, 5150}, {2000, -2000}, {2050, -8000}, {2099, -514}, {8000, -514}};
}
acqgroup::Accounts BuyBackSubsidiaryAccounts()
{
    return {{1920, 6200}, {2000, -1000}, {2050, -4000}, {2099, -1200}, {3000, -1200}};
}

// A sale in a EUR subsidiary (2024, no result, no goodwill amortisation). T's equity is EUR 1 000
// (share capital 500, other equity 500), in kroner at 11.00 in its accounts, its cash at the
// closing rate 11.50, and its own translation difference 500. M (share capital 10 000) buys 80 %
// on 1 January at 11.00 for 9 856 (goodwill 896 - 800 = 96 euro) and sells 10 % on 1 July at 11.25
// for 1 300: the shares cost it 1 232, its gain is 68.
//
// The sale takes 10/80 of the goodwill, 12 euro; the carrying amount (100 + 12) x 11.25 = 1 260.
// The shares sold carried translation difference the rates made up to the sale: of the equity
// 0.1 x EUR 1 000 x (11.25 - 11.00) = 25, of the goodwill 12 x (11.25 - 11.00) = 3; it leaves
// with them for the gain: 1 300 - (1 260 - 28) = 68. The other way, the price less the shares
// as the group carries them, at 11.00: 1 300 - (100 + 12) x 11.00 = 1 300 - 1 232 = 68, M's own
// gain, since the group carried them at what they cost M. The equity sold leaves the
// elimination at 11.00, as it was eliminated: share capital 4 400 - 550 = 3 850 (at 11.25 it left
// 562 and the group kept 12 of M's 10 000), other equity likewise 4 400 - 550 = 3 850. T's
// column: investment -8 624, share capital 3 850, other equity 3 850, the year's result 1 232 -
// 1 232 = 0, goodwill 84 x 11.50 = 966, and the translation difference balances: -42. Worked the
// other way, it is what the rates moved on the goodwill kept, 84 x (11.50 - 11.00) = 42: the
// goodwill sold's 3 and the equity sold's 25 left for the gain.
// The group's balance: goodwill 966, cash 1 444 + 11 500, 13 910 in all; share capital 10 000,
// the year's result 68.
acqgroup::Accounts ForeignParentAccounts()
{
    return {{1300, 8624}, {1920, 1444}, {2000, -10000}, {2099, -68}, {8000, -68}};
}
acqgroup::Accounts ForeignSubsidiaryAccounts()
{
    return {{1920, 11500}, {2000, -5500}, {2050, -5500}};
}

// A sale of every share (2025, no surplus values, no tax). M bought T on 1 January 2024; T's
// share capital was 1 000 and its other equity 3 000; the goodwill is amortised over five years.
// T earned 600 in 2024 (other equity 3 600 on 1 January 2025) and 400 up to 1 July 2025, when M
// sells every share it holds. T's file holds its year up to the sale: the 400 earned and its
// balances then (cash 5 000). Nothing of T is left in the group's balance sheet at the end of the
// year; its income up to the sale stays in the group's income statement.
//
// 100 %: bought for 4 500, goodwill 500 (100 a year), sold for 6 000. Goodwill at the sale
// 500 - 500 x 18/60 = 350 (100 in 2024, 50 in 2025). The carrying amount 5 000 + 350 = 5 350, the
// group's gain 6 000 - 5 350 = 650; M's own 6 000 - 4 500 = 1 500, so the gain row loses 850.
// The group's result: T's 400, goodwill 50, gain 650: 1 000. M's equity at the end of the year
// 2 000 + 2 500 + 1 500 = 6 000, its cash 6 000. The group's other equity: M's 2 500 with what it
// earned of T before the year, 600 - 100 of goodwill: 3 000; the group's equity 2 000 + 3 000 +
// 1 000 = 6 000 = M's own (what the group earned of T was realised through the gain). The other
// way: 6 000 of cash less 2 000 and the result 1 000.
// T's column "Eliminering av aksjer": its balances out, cash -5 000 and share capital +1 000 (the
// purchase's 1 000 eliminated and the sale's 1 000 taken back net 0); other equity: the purchase
// eliminated 3 000 and the goodwill amortised before the year 100, the sale took back 3 600 and the
// 400 earned, -900, and T's own 3 600 and the year's 400 are taken out: 3 100; the year's result
// 50 + 850 = 900 (T's 400 stays on the row). The column sums to 0: -5 000 + 1 000 + 3 100 + 900.
//
// 80 %: bought for 3 600, goodwill 3 600 - 0.8 x 4 000 = 400 (80 a year), sold for 4 800. Goodwill
// at the sale 400 - 400 x 18/60 = 280 (the other way, 80 in 2024 and 40 in 2025 off 400); the
// carrying amount 0.8 x 5 000 + 280 = 4 280, the gain 4 800 - 4 280 = 520; M's own 4 800 - 3 600 =
// 1 200, so the gain row loses 680. The group's result
// 400 - 40 + 520 = 880, the minority's share of it 0.2 x 400 = 80 (its share up to the sale). The
// minority held 0.2 x 4 600 = 920 on 1 January and 920 + 80 = 1 000 = 0.2 x 5 000 at the sale,
// which leaves with it: 0 at the end of the year. M's equity 2 000 + 2 400 + 1 200 = 5 600, its
// cash 5 600. The group's other equity: M's 2 400, 0.8 x 600 - 80 of goodwill earned before the
// year, less the minority's 80 of the year's result, which the result row holds and which left
// with the minority: 2 720; the equity 2 000 + 2 720 + 880 = 5 600 = M's own. The other way: 5 600
// of cash less 2 000 and 880.
// T's column "Eliminering av aksjer": cash -5 000, share capital +1 000; other equity: the purchase
// 0.8 x 3 000 + 80 = 2 480, the sale -0.8 x 4 000 = -3 200, -720, and T's 4 000 out: 3 280; the
// year's result 40 + 680 = 720. It sums to 0.
struct WholeSale
{
    const char* Share;
    int Price;
    int SalePrice;
    acqgroup::Accounts Parent;
};
const WholeSale kWholeSales[] = {
    {"100", 4500, 6000, {{1920, 6000}, {2000, -2000}, {2050, -2500}, {2099, -1500}, {8000, -1500}}},
    {"80", 3600, 4800, {{1920, 5600}, {2000, -2000}, {2050, -2400}, {2099, -1200}, {8000, -1200}}},
};
acqgroup::Accounts SoldSubsidiaryAccounts()
{
    return {{1920, 5000}, {2000, -1000}, {2050, -3600}, {2099, -400}, {3000, -400}};
}

// A part sale and then a sale of every share left in the same year (2024, no surplus values, no
// tax), where the two sales' fractions of the goodwill round apart. T's equity is 4 000 on 1
// January (share capital 1 000, other equity 3 000) and it earns 100 a month; its file holds its
// year up to the second sale (cash 4 900). M buys 80 % on 1 January for 4 022: goodwill 822 over
// five years, whose schedule counts 41 after 3 months (41,1), 123 after 9 (123,3) and 164 after
// 12 (164,4). On 1 April M sells 10 % for 600 (cost 502,75, 503; its own gain 97), on 1 October
// the other 70 % for 4 600 (cost 3 519, its own gain 1 081).
//
// The first sale takes 10/80 of the goodwill then left, 0,125 x (822 - 41) = 97,625, 98, and of
// the amortisation after it to the year end 0,125 x (164 - 41) = 15,375, 15: it leaves -83. The
// purchase leaves 822 - 164 = 658. The second takes 7/8 of what the schedule leaves at its date,
// 0,875 x (822 - 123) = 611,625, 612, and the rest at the year end, 658 - 83 = 575: "Goodwill"
// 0. Its own share of the amortisation after it, 0,875 x (164 - 123) = 35,875, 36, would have left
// 658 - 83 - (612 - 36) = -1. The year's amortisation 164 - 15 - (612 - 575) = 112; the other way,
// the goodwill that neither sale took: 822 - 98 - 612 = 112.
// The gains: 600 - (0,1 x 4 300 + 98) = 72 and 4 600 - (0,7 x 4 900 + 612) = 558, 630; the other
// way, the prices 5 200 less the carrying amounts 528 + 4 042 = 4 570. The result: T's 900 less
// 112 with the gains: 1 418, the minority's share 0,2 x 300 + 0,3 x 600 = 240. The balance is M's:
// cash 978 + 600 + 4 600 = 6 178, share capital 2 000, other equity 6 178 - 2 000 - 1 418 = 2 760;
// the other way M's 3 000 less the minority's 240 of the year's result, which left with it.
acqgroup::Accounts PartThenWholeParentAccounts()
{
    return {{1920, 6178}, {2000, -2000}, {2050, -3000}, {2099, -1178}, {8000, -1178}};
}
acqgroup::Accounts PartThenWholeSubsidiaryAccounts()
{
    return {{1920, 4900}, {2000, -1000}, {2050, -3000}, {2099, -900}, {3000, -900}};
}

// The same sales of every share with a machine (row 223) worth 1 000 more than its book value when
// M bought T, over five years, deferred tax 22 %: 780 net of tax at the purchase, the price that
// much higher (goodwill as above). Amortised 200 in 2024 (tax 220 -> 0.22 x 800 = 176, 44
// released: 156 net), and in 2025 only up to the sale on 1 July, half a year: 100 (1 000 x 6/60),
// tax 176 -> 0.22 x 700 = 154, 22 released: 78 net (the other way, 100 x 0.78 = 78). At the sale
// it stands at 700, 546 net of tax (1 000 x 0.78 less 156 and 78). T's files as above.
//
// 100 %: bought for 4 000 + 780 + 500 = 5 280, sold for 6 000; M's own gain 720 (M's other equity
// 3 280 before it, its cash 6 000 after). The carrying amount 5 000 + 546 + 350 = 5 896, the
// group's gain 104, the gain row loses 616; the other way, M's cost 5 280 less goodwill amortised
// 150 and surplus values net 780 - 546 = 234, plus T's 1 000 earned since: 5 896. The group's
// result: T's 400, the machine -100, its tax +22, goodwill -50, gain 104: 376; the other way, M's
// 720 and T's 400 less 616, 78 and 50: 376. Other equity: M's 3 280 and T's 600 of 2024 less that
// year's goodwill 100 and machine 156: 3 624; the equity 2 000 + 3 624 + 376 = 6 000 = M's own.
// The other way: 6 000 of cash less 2 000 and 376. T's column "Eliminering av aksjer": other
// equity 3 000 + 100 + 156 - 4 000 = -744 with T's 4 000 out, 3 256 (M's 3 280 and T's 3 600
// less 3 256 is the 3 624); the year's result 100 - 22 + 50 + 616 = 744; -5 000 + 1 000 + 3 256 +
// 744 = 0.
//
// 80 %: bought for 0.8 x (4 000 + 780) + 400 = 4 224, sold for 4 800; M's own gain 576 (M's other
// equity 3 024, its cash 5 600). The machine stands whole in the group, the minority bearing its
// 20 %. The carrying amount 0.8 x (5 000 + 546) + 280 = 4 716.8, 4 717; the other way 4 224 less
// 120 of goodwill and 0.8 x 234 = 187.2, plus 0.8 x 1 000: 4 716.8. The gain 4 800 - 4 717 = 83,
// the gain row loses 493. The group's result 400 - 100 + 22 - 40 + 83 = 365 (576 + 400 - 493 -
// 78 - 40 the other way); the minority's share of it 0.2 x 400 less 0.2 x 78 = 15.6, 16: 64. The
// minority held 0.2 x 4 600 + 0.2 x 624 (0.2 x 124.8, 125) = 1 045 on 1 January, 1 045 + 64 =
// 1 109 = 0.2 x 5 546 at the sale, which leaves with it. Other equity 5 600 - 2 000 - 365 = 3 235;
// the other way M's 3 024, 0.8 x 600 of 2024, less goodwill 80, the majority's 125 of that year's
// machine (156 less the minority's 31) and the minority's 64 that left: 3 235. T's column: other
// equity 2 400 + 125 + 80 - 3 200 - 16 (the minority's amortisation) = -611, with T's 4 000 out
// 3 389; the year's result 100 - 22 + 40 + 493 = 611; -5 000 + 1 000 + 3 389 + 611 = 0.
const WholeSale kMachineSales[] = {
    {"100", 5280, 6000, {{1920, 6000}, {2000, -2000}, {2050, -3280}, {2099, -720}, {8000, -720}}},
    {"80", 4224, 4800, {{1920, 5600}, {2000, -2000}, {2050, -3024}, {2099, -576}, {8000, -576}}},
};

} // namespace saleofsharestest

namespace sst = saleofsharestest;

// A sale of shares in a subsidiary while the group keeps control: the gain, the goodwill and the
// minority at and after the sale, and the refusal of a sale that ends control.
class TstSaleOfShares : public QObject, acqgroup::CashFlowTestGroup
{
    Q_OBJECT

    void Analysis(int instance, const QString& date, int price, int otherEquity, int result, int shareCapital = 1000)
    {
        const QString acq = QStringLiteral("ACQ");
        SetAmount(acq, instance, QStringLiteral("sid1 F3"), price);
        SetText(acq, instance, QStringLiteral("sid1 F1"), date);
        SetAmount(acq, instance, QStringLiteral("sid1 F10"), shareCapital);
        SetAmount(acq, instance, QStringLiteral("sid1 F11"), otherEquity);
        SetAmount(acq, instance, QStringLiteral("sid1 F13"), result);
    }
    // The sale (or purchase) of `change` per cent through "Nytt förvärv/avyttring", as the user
    // chooses it.
    int SellThroughTheDialog(int change)
    {
        vntest::WhenModal<TNewAcquisitionForm>([change](TNewAcquisitionForm& form) {
            form.ChangeSpin->setValue(change);
            form.OkButton->click();
        });
        return ShowNewAcquisitionDialog(*m_root, sst::kDatter);
    }
    void BuildExample(int year = 2024)
    {
        BuildCompanies(year, sst::kMor, sst::ParentAccounts(year), sst::kDatter, sst::SubsidiaryAccounts(year),
                       QStringLiteral("80"));
        Analysis(1, QStringLiteral("2024-1-1"), 4000, 3000, 0);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 5);
        QCOMPARE(SellThroughTheDialog(-10), 2);
        // The price received, and T's equity at the sale as for a purchase.
        Analysis(2, QStringLiteral("2024-7-1"), 700, 3000, 300);
    }
    void BuildBuyBackExample()
    {
        BuildCompanies(2024, sst::kMor, sst::BuyBackParentAccounts(), sst::kDatter, sst::BuyBackSubsidiaryAccounts(),
                       QStringLiteral("80"));
        const QString acq = QStringLiteral("ACQ");
        Analysis(1, QStringLiteral("2024-1-1"), 4960, 4000, 0);
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), 5);
        QCOMPARE(SellThroughTheDialog(-10), 2);
        Analysis(2, QStringLiteral("2024-4-1"), 900, 4000, 300);
        QCOMPARE(SellThroughTheDialog(10), 3);
        Analysis(3, QStringLiteral("2024-10-1"), 1790, 4000, 900);
        SetAmount(acq, 3, QStringLiteral("sid1 F23"), 5);
        QCOMPARE(SellThroughTheDialog(-10), 4);
        Analysis(4, QStringLiteral("2024-11-1"), 1000, 4000, 1000);
    }
    void BuildForeignExample()
    {
        BuildCompanies(2024, sst::kMor, sst::ForeignParentAccounts(), sst::kDatter, sst::ForeignSubsidiaryAccounts(),
                       QStringLiteral("80"));
        TJuridicalPerson* subsidiary = m_root->FindCompany(sst::kDatter);
        subsidiary->SetForeign(true);
        subsidiary->Accounts().SetCurrencyDiff(-500);
        subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
        Balance()->PlaceAllCompanies();
        TValuePath closing, average;
        QVERIFY(DcChildPath(CompanyForm(sst::kDatter, QStringLiteral("KOPPLING")), QStringLiteral("Balanskurs"), closing));
        QVERIFY(DcChildPath(CompanyForm(sst::kDatter, QStringLiteral("KOPPLING")), QStringLiteral("Genomsnittskurs"), average));
        QVERIFY(DcSetFloat(closing, 11.5) && DcSetFloat(average, 11.2));
        const QString acq = QStringLiteral("ACQ");
        Analysis(1, QStringLiteral("2024-1-1"), 9856, 500, 0, 500);
        QVERIFY(DcSetFloat(Field(acq, 1, QStringLiteral("sid1 F7 value")), 11.0));
        QCOMPARE(SellThroughTheDialog(-10), 2);
        Analysis(2, QStringLiteral("2024-7-1"), 1300, 500, 0, 500);
        QVERIFY(DcSetFloat(Field(acq, 2, QStringLiteral("sid1 F7 value")), 11.25));
    }
    // The examples above kWholeSales (0: 100 %, 1: 80 %), the sale entered through "Nytt
    // förvärv/avyttring" with every share the group holds.
    void BuildWholeSale(int example, int year = 2025, const acqgroup::Accounts& parent = {},
                        const acqgroup::Accounts& subsidiary = {})
    {
        BuildWholeSaleOf(sst::kWholeSales[example], year, parent, subsidiary);
    }
    // The example of kMachineSales, the machine specified on the purchase.
    void BuildWholeSaleOfAMachine(int example)
    {
        BuildWholeSaleOf(sst::kMachineSales[example]);
        Specify(1, "Assets", "evSpesifiserEiendel", 0);
        QVERIFY(Form(QStringLiteral("VARDE"), 101).IsValid());
        SetValuation(101, QStringLiteral("Maskin"), 223, 1000, 0, 5);
    }
    void BuildWholeSaleOf(const sst::WholeSale& sale, int year = 2025, const acqgroup::Accounts& parent = {},
                          const acqgroup::Accounts& subsidiary = {})
    {
        BuildCompanies(year, sst::kMor, year == 2025 ? sale.Parent : parent, sst::kDatter,
                       year == 2025 ? sst::SoldSubsidiaryAccounts() : subsidiary, QString::fromLatin1(sale.Share));
        Analysis(1, QStringLiteral("2024-1-1"), sale.Price, 3000, 0);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 5);
        QCOMPARE(SellThroughTheDialog(-QString::fromLatin1(sale.Share).toInt()), 2);
        Analysis(2, QStringLiteral("2025-7-1"), sale.SalePrice, 3600, 400);
    }
    // The cash paid for a purchase and the cash the company then held, or the cash a sale
    // received, typed on the analysis.
    void CashOf(int instance, int paid, int held = 0)
    {
        SetAmount(QStringLiteral("ACQ"), instance, QStringLiteral("sid1 F4"), paid);
        SetAmount(QStringLiteral("ACQ"), instance, QStringLiteral("sid1 F5"), held);
    }
    // M holds 80 % of T, bought on 1 January 2024 for 4 000 when T's share capital was 1 000 and
    // its other equity 3 000 (goodwill 800, not amortised); T holds cash 4 000 and earns nothing.
    // In 2025 M pays its owners a dividend of 500 that nobody typed on the statement (M: shares
    // 4 000, cash 1 000 -> 500, share capital 2 000, other equity 3 000 -> 2 500). Last year's group
    // (typed): cash 5 000, goodwill 800, share capital 2 000, other equity 3 000, minority 0,2 x
    // 4 000 = 800.
    // With Change, a change of the share typed through "Nytt förvärv/avyttring" on Date for Price
    // (all of it paid in cash), T's equity then typed as 1 000 and 3 000 with its result since
    // 1 January, Result.
    void BuildDividendExample(int change, const QString& date = {}, int price = 0, int result = 0)
    {
        BuildCompanies(2025, sst::kMor, {{1300, 4000}, {1920, 500}, {2000, -2000}, {2050, -2500}}, sst::kDatter,
                       {{1920, 4000}, {2000, -1000}, {2050, -3000}}, QStringLiteral("80"));
        Analysis(1, QStringLiteral("2024-1-1"), 4000, 3000, 0);
        if (change != 0) {
            QCOMPARE(SellThroughTheDialog(change), 2);
            Analysis(2, date, price, 3000, result);
            CashOf(2, price);
        }
        Module().RecalculateRows();
        TypeLastYear(2024, {{"Bankinnskudd, kontanter o.l.", 5000},
                            {"Goodwill", 800},
                            {"Aksjekapital", -2000},
                            {"Annen egenkapital", -3000},
                            {"Minoritetsinteresser", -800}});
    }
    // Every row of both layouts that feeds an acquisition row, as "caption=row".
    QStringList Links()
    {
        QStringList links;
        for (TVnRowManager* layout : {Income(), Balance()})
            layout->ForEachRowButCompanyRows([&](TRMRow* row) {
                if (auto* vnRow = dynamic_cast<TVnRMRow*>(row); vnRow && vnRow->FmRowId() != -1)
                    links << row->Caption() + u'=' + QString::number(vnRow->FmRowId());
            });
        return links;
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
            {"B", "Goodwill", 0, 560},
            {"B", "Investeringer i datterselskap", 0, 0},
            {"B", "Sum eiendeler", 0, 5860},
            {"B", "Aksjekapital", 0, -2000},
            {"B", "Annen egenkapital", 0, -1850},
            {"B", "Årets resultat", 0, -630},
            {"B", "Minoritetsinteresser", 0, -1380},
            {"B", "Sum egenkapital og gjeld", 0, -5860},
            {"I", "Årsresultat", 0, 630},
            {"I", "Minoritetsinteressers andel av årsresultatet", 0, 150},
            // The group's gain in place of M's 200.
            {"I", "Inntekt på investering i datterselskap", 0, 180},
            {"I", "Inntekt på investering i datterselskap", 2, -20},
            {"I", "Avskrivning på goodwill", 2, -150},
            {"B", "Investeringer i datterselskap", 2, -3500},
            {"B", "Aksjekapital", 2, 700},
            {"B", "Annen egenkapital", 2, 2070},
            {"B", "Årets resultat", 2, 170},
            {"B", "Goodwill", 2, 560},
            {"B", "Minoritetsinteresser", 2, 0},
            {"B", "Minoritetsinteresser", 3, -1380},                   // 0.3 x (1 000 + 3 000 + 600)
        });
    }
    void groupAccounts()
    {
        BuildExample();
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
        // Neither negative goodwill nor a loss of control is told.
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }

    // The forms' own figures: the sale's page, the share and minority, the group's equity and
    // result divided, the goodwill summed.
    void formsOfTheExample_data()
    {
        acqgroup::AddFormFigures({
            {"ACQ", 1, "sid1 F22 value", 800},
            {"ACQ", 2, "sid1 F2 value", -0.1},
            {"ACQ", 2, "SoldCarryingAmount", 520},
            {"ACQ", 2, "SharesCost", 500},
            {"ACQ", 2, "sid1 F24 value", 180},   // the group's gain, shown in place of goodwill
            {"ACQ", 2, "sid1 F22 value", -90},   // the goodwill that leaves with the shares
            {"ACQ", 2, "sid2 F44 value", -10},   // 10/80 of the 80 amortised after the sale
            {"ACQ", 2, "sid2 F46 value", -80},
            {"KOPPLING", 0, "sid1 F1 value", 0.7},
            {"KOPPLING", 0, "sid1 F2 value", 3500},
            {"KOPPLING", 0, "sid1 F8 value", 1380},
            {"KOPPLING", 0, "sid1 F9 value", 150},
            {"EKKC", 1, "sid1 F10 value", 4480},
            {"EKKC", 1, "sid1 F11 value", 1380},
            {"EKKC", 1, "sid1 F12 value", 5860},
            {"EKKC", 1, "sid1 F13 value", 630},
            {"EKKC", 1, "sid1 F14 value", 150},
            {"EKKC", 1, "sid1 F15 value", 480},
            {"SUMVARDE", 1, "sid1 F52 value", 150},
            {"SUMVARDE", 1, "sid1 F53 value", 560},
        });
    }
    void formsOfTheExample()
    {
        BuildExample();
        const double value = FetchedFormFigure(sst::kDatter);
        QVERIFY2(!std::isnan(value), QTest::currentDataTag());
        QTEST(value, "expected");
    }

    // The example's sale of 10 % dated 1 July 2025, after the year's end, typed in the group of
    // 2024 with its cash received: no change of 2024. M's books hold no sale yet (its shares 4 000
    // against share capital 2 000 and other equity 2 000). The group holds 80 % all year: T's column
    // "Eliminering av aksjer" takes the investment 4 000 out against the share capital
    // 0,8 x 1 000 = 800, the other equity 0,8 x 3 000 = 2 400 and the goodwill 800 less the year's
    // 800 / 5 = 160, 640, with the 160 amortised on the year's result: -4 000 + 800 + 2 400 + 640 +
    // 160 = 0. The minority holds 0,2 x (1 000 + 3 000 + 600) = 920, its result 0,2 x 600 = 120.
    // No gain replaces M's (it has none), and the cash flow shows no sale: the 700 typed as received
    // is the next year's, as the purchase's 4 000 paid for T's 4 000 of cash nets to nothing.
    void saleAfterTheYear_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Goodwill", 0, 640},
            {"B", "Investeringer i datterselskap", 0, 0},
            {"B", "Sum eiendeler", 0, 5240},                          // T's bank 4 600 and the goodwill
            {"B", "Minoritetsinteresser", 0, -920},
            {"I", "Inntekt på investering i datterselskap", 0, 0},
            {"I", "Inntekt på investering i datterselskap", 2, 0},
            {"I", "Avskrivning på goodwill", 2, -160},
            {"B", "Investeringer i datterselskap", 2, -4000},
            {"B", "Aksjekapital", 2, 800},
            {"B", "Annen egenkapital", 2, 2400},
            {"B", "Årets resultat", 2, 160},
            {"B", "Goodwill", 2, 640},
            {"B", "Minoritetsinteresser", 3, -920},
        });
    }
    void saleAfterTheYear()
    {
        BuildCompanies(2024, sst::kMor, {{1300, 4000}, {2000, -2000}, {2050, -2000}}, sst::kDatter,
                       sst::SubsidiaryAccounts(2024), QStringLiteral("80"));
        Analysis(1, QStringLiteral("2024-1-1"), 4000, 3000, 0);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 5);
        QCOMPARE(SellThroughTheDialog(-10), 2);
        Analysis(2, QStringLiteral("2025-7-1"), 700, 3000, 300);
        CashOf(1, 4000, 4000);
        CashOf(2, 700);
        Module().RecalculateRows();
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
        const auto consolidation = [this](const char* field) {
            return FormValue(sst::kDatter, QStringLiteral("KOPPLING"), 0, QString::fromLatin1(field));
        };
        QCOMPARE(consolidation("sid1 F1 value"), 0.8);
        QCOMPARE(consolidation("sid1 F2 value"), 4000.0);
        QCOMPARE(consolidation("sid1 F9 value"), 120.0);
        // "Egenkapital i konsernet": the minority's equity and result.
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F11")), 920.0);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F14")), 120.0);
        for (const char* line : {"Gevinst ved salg av aksjer i datterselskap", "Kjøp av datterselskap, netto likvider",
                                 "Innbetalinger ved salg av aksjer i datterselskap"})
            QVERIFY2(Line(QString::fromUtf8(line)) == 0, line);
    }

    // A change of the share dated after the year's end leaves the year's statement as it was,
    // words and all (BuildDividendExample); one of the year counts from its date. Worked by hand
    // without a change: no result and no line; the cash 5 000 -> 4 500 (M's 500 and T's 4 000),
    // so the check 5 000 + 0 - 4 500 = 500. The other way, by the equity: it fell with no result,
    // the other equity 3 000 -> 2 500 (share capital 2 000 and the minority 800 both years), by
    // 500, which the words name as a dividend to the parent's owners nobody typed. A purchase or
    // a sale of this year moves the equity with no line of the statement, so
    // then the words say nothing of the equity, and its cash stands on its line: the 700 received
    // for 10 % sold on 1 July, the 600 paid for 10 % bought on 1 March.
    // Before, a change dated after the year's end silenced the words on the equity as one of the
    // year does.
    void changeAfterTheYearKeepsTheWords_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("amount");
        const QString sold = QString::fromUtf8("Innbetalinger ved salg av aksjer i datterselskap");
        const QString bought = QString::fromUtf8("Kjøp av datterselskap, netto likvider");
        QTest::newRow("part sale after the year") << -10 << u"2026-7-1"_qs << 700 << 0 << sold << 0.0;
        QTest::newRow("purchase after the year") << 10 << u"2026-3-1"_qs << 600 << 0 << bought << 0.0;
        QTest::newRow("part sale in the year") << -10 << u"2025-7-1"_qs << 700 << 0 << sold << 700.0;
        QTest::newRow("purchase in the year") << 10 << u"2025-3-1"_qs << 600 << 0 << bought << -600.0;
    }
    void changeAfterTheYearKeepsTheWords()
    {
        QFETCH(int, change);
        QFETCH(QString, date);
        QFETCH(int, price);
        QFETCH(int, result);
        QFETCH(QString, line);
        QFETCH(double, amount);
        const QString equityWords = QString::fromUtf8(
            "Konsernets egenkapital er redusert utover årets resultat og omregningsdifferansene uten en linje i "
            "oppstillingen (500 av avviket)");
        const auto tells = [&equityWords](const QStringList& words) {
            return std::any_of(words.begin(), words.end(), [&equityWords](const QString& w) { return w.contains(equityWords); });
        };
        BuildDividendExample(change, date, price, result);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Line(line), amount);
        const QStringList withChange = StatementShown();
        if (amount != 0) {
            QVERIFY2(!tells(withChange), qPrintable(withChange.join(u'\n')));
            return;
        }
        QCOMPARE(Line(QString::fromUtf8("Resultat før skattekostnad")), 0.0);
        QCOMPARE(Line(QString::fromUtf8("Netto kontantstrøm fra operasjonelle aktiviteter")), 0.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens begynnelse")), 5000.0);
        QCOMPARE(Line(QStringLiteral("Beholdning ved periodens slutt")), 4500.0);
        QCOMPARE(Line(QStringLiteral("Avvik: begynnelse + endring - slutt")), 500.0);
        QVERIFY2(tells(withChange), qPrintable(withChange.join(u'\n')));
        // The same group without the change shows every line and word alike.
        Cleanup();
        ForgetLastYear();
        Init();
        BuildDividendExample(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(withChange, StatementShown());
    }

    // A sale after a buy-back takes its share of the shares the group holds, of each purchase as
    // much as the sales between have left of it (the figures are worked above
    // BuyBackParentAccounts).
    void saleAfterABuyBack_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Goodwill", 0, 1585},
            {"B", "Investeringer i datterselskap", 0, 0},
            {"B", "Sum eiendeler", 0, 12935},
            {"B", "Aksjekapital", 0, -2000},
            {"B", "Annen egenkapital", 0, -7680},
            {"B", "Årets resultat", 0, -1395},
            {"B", "Minoritetsinteresser", 0, -1860},
            {"B", "Sum egenkapital og gjeld", 0, -12935},
            {"I", "Årsresultat", 0, 1395},
            {"I", "Minoritetsinteressers andel av årsresultatet", 0, 320},
            {"I", "Inntekt på investering i datterselskap", 0, 421},       // 256 + 165
            {"I", "Inntekt på investering i datterselskap", 2, -93},
            {"I", "Avskrivning på goodwill", 2, -226},
            {"B", "Investeringer i datterselskap", 2, -5364},
            {"B", "Aksjekapital", 2, 700},
            {"B", "Annen egenkapital", 2, 2760},
            {"B", "Årets resultat", 2, 319},
            {"B", "Goodwill", 2, 1585},
        });
    }
    void saleAfterABuyBack()
    {
        BuildBuyBackExample();
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }
    void pagesOfTheSaleAfterABuyBack_data()
    {
        acqgroup::AddFormFigures({
            {"ACQ", 2, "sid1 F22 value", -114},
            {"ACQ", 2, "SharesCost", 620},
            {"ACQ", 2, "sid1 F24 value", 256},
            {"ACQ", 3, "sid1 F22 value", 1200},
            {"ACQ", 4, "SoldFraction", 0.125},
            {"ACQ", 4, "sid1 F22 value", -235},
            {"ACQ", 4, "SharesCost", 766},
            {"ACQ", 4, "SoldCarryingAmount", 835},
            {"ACQ", 4, "sid1 F24 value", 165},
            {"ACQ", 4, "sid2 F45 value", -8},
            {"ACQ", 4, "sid2 F48 value", -100},
            {"KOPPLING", 0, "sid1 F1 value", 0.7},
            {"KOPPLING", 0, "sid1 F2 value", 5364},
            {"SUMVARDE", 1, "sid1 F52 value", 226},
            {"SUMVARDE", 1, "sid1 F53 value", 1585},
        });
    }
    void pagesOfTheSaleAfterABuyBack()
    {
        BuildBuyBackExample();
        const double value = FetchedFormFigure(sst::kDatter);
        QVERIFY2(!std::isnan(value), QTest::currentDataTag());
        QTEST(value, "expected");
    }

    // A sale in a foreign subsidiary takes its share capital and other equity out of the
    // elimination at the rate they were eliminated at, and the translation difference the shares
    // carried into the gain; the goodwill left is at the closing rate (the figures are worked
    // above ForeignParentAccounts).
    void foreignSale_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Aksjekapital", 0, -10000},
            {"B", "Goodwill", 0, 966},
            {"B", "Investeringer i datterselskap", 0, 0},
            {"B", "Sum eiendeler", 0, 13910},
            {"B", "Årets resultat", 0, -68},
            {"B", "Sum egenkapital og gjeld", 0, -13910},
            {"I", "Inntekt på investering i datterselskap", 0, 68},
            {"B", "Investeringer i datterselskap", 2, -8624},
            {"B", "Aksjekapital", 2, 3850},
            {"B", "Annen egenkapital", 2, 3850},
            {"B", "Årets resultat", 2, 0},
            {"B", "Goodwill", 2, 966},
            {"B", "Omregningsdifferanser", 2, -42},
        });
    }
    void foreignSale()
    {
        BuildForeignExample();
        QCOMPARE(Value(QStringLiteral("ACQ"), 2, QStringLiteral("sid1 F24")), 68.0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 2, QStringLiteral("sid2 F48")), -550.0);
        QCOMPARE(Value(QStringLiteral("ACQ"), 2, QStringLiteral("sid2 F49")), -550.0);
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
    }

    // The result T earned up to the sale leaves the elimination at the average rate, as T's income
    // statement carries it, and what the rate moved on it up to the sale goes with the shares:
    // with EUR 400 earned by 1 July (average 11.20) the other equity sold is 550 + 0.1 x 400 x
    // 11.20 = 998; the carrying amount (0.1 x EUR 1 400 + 12) x 11.25 = 1 710; the translation the
    // shares take 1 710 - 550 - 998 - 135 of goodwill = 27, which is 0.1 x (EUR 1 000 x 0.25 +
    // EUR 400 x (11.25 - 11.20)) = 25 + 2.
    void foreignSaleTakesTheResultAtTheAverageRate()
    {
        BuildForeignExample();
        const QString acq = QStringLiteral("ACQ");
        SetAmount(acq, 2, QStringLiteral("sid1 F13"), 400);
        QVERIFY(DcSetFloat(Field(acq, 2, QStringLiteral("Genomsnittskurs")), 11.2));
        QCOMPARE(Value(acq, 2, QStringLiteral("sid2 F49")), -998.0);
        QCOMPARE(DcGetFloat(Field(acq, 2, QStringLiteral("SoldCarryingAmount"))), 1710.0);
        QCOMPARE(DcGetFloat(Field(acq, 2, QStringLiteral("SoldTranslation"))), 27.0);
    }

    // The EUR subsidiary's goodwill, EUR 96, amortised over seven years (84 months), which the
    // analysis's schedule counts in whole euro of the months gone: EUR 7 after the 6 months to
    // the sale (6,857), 14 after 12 (13,714). The shares sold take 10/80 of it, and their part of
    // what was amortised up to the sale, 7 / 8 = EUR 0,875 (by the months alone 96 x 6 / 84 / 8 =
    // 0,857). The year's amortisation: the 70/80 kept for the whole year, 96 x 12 / 84 x 7 / 8 = EUR
    // 12, and the shares sold's 0,875: EUR 12,875 at the average 11,20 = 144,2, shown 144; the
    // other way, by the months alone, 12 + 0,857 = 12,857 x 11,20 = 144,0: 144. Before, the
    // purchase's whole year, 13,714, less the shares sold's whole euro from the sale to the year's
    // end, round((14 - 7) / 8) = 1, showed 12,714 x 11,20 = 142,4, 142.
    // The gain counts the same amortisation: the shares sold carry their goodwill at 12 x 11,00 =
    // 132 less 0,875 x 11,20 = 9,8, 122 (122,2; by the months alone 132 - 9,6 = 122,4, 122), and
    // the equity 0,1 x EUR 1 000 at 11,00 = 1 100: 1 300 - 1 222 = 78. The other way, M's own gain
    // 68 and the goodwill amortised that the group's result already took and M's cost still held,
    // 1 232 - 1 222 = 10: 78.
    void foreignPartSaleAmortisesTheGoodwillAsTheGainCounts()
    {
        BuildForeignExample();
        const QString acq = QStringLiteral("ACQ");
        SetAmount(acq, 1, QStringLiteral("sid1 F23"), 7);
        for (int instance : {1, 2})
            QVERIFY(DcSetFloat(Field(acq, instance, QStringLiteral("Genomsnittskurs")), 11.2));
        QCOMPARE(Value(acq, 2, QStringLiteral("sid1 F24")), 78.0);
        QCOMPARE(Total(Income(), QStringLiteral("Avskrivning på goodwill")), -144.0);
    }

    // The year after: the goodwill left loses 800/5 - 10/80 x 160 = 140 (420 at the end); M's own
    // gain, now in its other equity, gives way to the group's: 20 more of it is eliminated.
    // Group: goodwill 420 + cash 5 300 = 5 720; minority 0.3 x 4 600 = 1 380; the year's result
    // -140; other equity 4 480 - 2 000 = 2 480 from the year before.
    void theYearAfter()
    {
        BuildExample(2025);
        QCOMPARE(Value(QStringLiteral("ACQ"), 2, QStringLiteral("sid2 F49")), -320.0); // -300 - 30 - 10 + 20
        QCOMPARE(Cell(Balance(), QStringLiteral("Annen egenkapital"), sst::kDatter), 2240.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 420.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Annen egenkapital")), -2480.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Årets resultat")), 140.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Minoritetsinteresser")), -1380.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum eiendeler")), 5720.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Sum egenkapital og gjeld")), -5720.0);
        QCOMPARE(Total(Income(), QStringLiteral("Inntekt på investering i datterselskap")), 0.0);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F10")), 4340.0);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F13")), -140.0);
    }

    // The group's cash flow of the three examples, the year before being M's cash alone: what
    // the sales take out with the shares (goodwill, and of the EUR subsidiary the translation of
    // the share capital sold) is part of the group's gain, which leaves operating activities, and
    // no flow: the cash received stands in financing and the check ties out.
    // The first example: operating 630 + 150 - 180 = 600, T's cash earned; the purchase paid
    // 4 000 for T's cash of 4 000; goodwill 0 - 560 less 150 amortised, 800 bought, 90 sold: no
    // change of intangibles; the sale's 700 received. Cash 4 000 + 1 300 = 700 + 4 600.
    // After the buy-back: operating 1 395 + 226 - (256 + 165) = 1 200; the purchases -(4 960 -
    // 5 000) - 1 790; goodwill 0 - 1 585 less 226 amortised, 960 + 1 200 bought, 114 + 235 sold:
    // nothing; 900 + 1 000 received. Cash 10 000 + 1 350 = 5 150 + 6 200.
    // The EUR subsidiary: operating 68 - 68 (the gain with the translation the shares carried,
    // worked above ForeignParentAccounts); the purchase -(9 856 - 11 000), T's EUR 1 000 at
    // 11.00; goodwill 0 - 966 + 96 x 11.00 bought - 12 x 11.25 sold = -45, what the rate added to
    // the goodwill kept (84 x 0.50) and sold (12 x 0.25): no flow, so the line of intangible
    // assets is 0 (before, it showed -45 and the line of rates 45 more); the line of exchange
    // rates the change of the group's translation differences 542 (T's own 500, of which the
    // minority holds its 30 %, and the elimination's goodwill kept, 42), with the goodwill sold's
    // 3 that left them for the gain, less the goodwill's 45: 500, the translation of T's cash
    // (EUR 1 000 x 0.50).
    // Cash 10 000 + 2 944 = 1 444 + 11 500.
    void cashFlowOfTheSales_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("expected");
        const auto row = [](int example, const char* line, double expected) {
            static const char* const names[] = {"sale", "sale after a buy-back", "EUR subsidiary"};
            QTest::addRow("%s: %s", names[example], line) << example << QString::fromUtf8(line) << expected;
        };
        const std::vector<std::vector<std::pair<const char*, double>>> examples{
            {{"Resultat før skattekostnad", 630}, {"Avskrivning på goodwill", 150},
             {"Gevinst ved salg av aksjer i datterselskap", -180}, {"Netto kontantstrøm fra operasjonelle aktiviteter", 600},
             {"Kjøp av datterselskap, netto likvider", 0}, {"Endring i immaterielle eiendeler", 0},
             {"Innbetalinger ved salg av aksjer i datterselskap", 700}, {"Effekt av valutakursendringer", 0},
             {"Netto endring i kontanter og kontantekvivalenter", 1300}, {"Beholdning ved periodens slutt", 5300},
             {"Avvik: begynnelse + endring - slutt", 0}},
            {{"Resultat før skattekostnad", 1395}, {"Avskrivning på goodwill", 226},
             {"Gevinst ved salg av aksjer i datterselskap", -421}, {"Netto kontantstrøm fra operasjonelle aktiviteter", 1200},
             {"Kjøp av datterselskap, netto likvider", -1750}, {"Endring i immaterielle eiendeler", 0},
             {"Innbetalinger ved salg av aksjer i datterselskap", 1900},
             {"Netto endring i kontanter og kontantekvivalenter", 1350}, {"Beholdning ved periodens slutt", 11350},
             {"Avvik: begynnelse + endring - slutt", 0}},
            {{"Resultat før skattekostnad", 68}, {"Gevinst ved salg av aksjer i datterselskap", -68},
             {"Netto kontantstrøm fra operasjonelle aktiviteter", 0}, {"Kjøp av datterselskap, netto likvider", 1144},
             {"Endring i immaterielle eiendeler", 0}, {"Innbetalinger ved salg av aksjer i datterselskap", 1300},
             {"Effekt av valutakursendringer", 500}, {"Netto endring i kontanter og kontantekvivalenter", 2944},
             {"Beholdning ved periodens slutt", 12944}, {"Avvik: begynnelse + endring - slutt", 0}},
        };
        for (int example = 0; example < int(examples.size()); ++example)
            for (const auto& [line, expected] : examples[size_t(example)])
                row(example, line, expected);
    }
    void cashFlowOfTheSales()
    {
        QFETCH(int, example);
        if (example == 0) {
            BuildExample();
            CashOf(1, 4000, 4000);
            CashOf(2, 700);
        } else if (example == 1) {
            BuildBuyBackExample();
            CashOf(1, 4960, 5000);
            CashOf(2, 900);
            CashOf(3, 1790);
            CashOf(4, 1000);
        } else {
            BuildForeignExample();
            CashOf(1, 9856, 11000);
            CashOf(2, 1300);
        }
        Module().RecalculateRows();
        TypeLastYear(2023, {{"Bankinnskudd, kontanter o.l.", example == 0 ? 4000 : 10000}});
        QFETCH(QString, line);
        QTEST(Line(line), "expected");
    }

    // A sale of every share: the group column holds none of T's balances, its result keeps T's
    // income up to the sale and the group's gain in place of M's own; the minority holds nothing at
    // the end of the year (the figures are worked above kWholeSales).
    void wholeSale_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("expected");
        struct Figure
        {
            const char* Layout;
            const char* Caption;
            int Kind;
            double Hundred;
            double Eighty;
        };
        const Figure figures[] = {
            {"B", "Bankinnskudd, kontanter o.l.", 0, 6000, 5600},
            {"B", "Goodwill", 0, 0, 0},
            {"B", "Investeringer i datterselskap", 0, 0, 0},
            {"B", "Sum eiendeler", 0, 6000, 5600},
            {"B", "Aksjekapital", 0, -2000, -2000},
            {"B", "Annen egenkapital", 0, -3000, -2720},
            {"B", "Årets resultat", 0, -1000, -880},
            {"B", "Minoritetsinteresser", 0, 0, 0},
            {"B", "Sum egenkapital og gjeld", 0, -6000, -5600},
            {"I", "Salgsinntekt", 0, 400, 400},
            {"I", "Inntekt på investering i datterselskap", 0, 650, 520},
            {"I", "Avskrivning på goodwill", 0, -50, -40},
            {"I", "Årsresultat", 0, 1000, 880},
            {"I", "Minoritetsinteressers andel av årsresultatet", 0, 0, 80},
            {"B", "Bankinnskudd, kontanter o.l.", 2, -5000, -5000},
            {"B", "Aksjekapital", 2, 1000, 1000},
            {"B", "Annen egenkapital", 2, 3100, 3280},
            {"B", "Årets resultat", 2, 900, 720},
            {"B", "Goodwill", 2, 0, 0},
            {"B", "Minoritetsinteresser", 3, 0, 0},
            {"I", "Inntekt på investering i datterselskap", 2, -850, -680},
        };
        for (int example = 0; example < 2; ++example)
            for (const Figure& f : figures)
                QTest::addRow("%s %% %s %s kind %d", sst::kWholeSales[example].Share, f.Layout, f.Caption, f.Kind)
                    << example << QString::fromLatin1(f.Layout) << QString::fromUtf8(f.Caption) << f.Kind
                    << (example == 0 ? f.Hundred : f.Eighty);
    }
    void wholeSale()
    {
        QFETCH(int, example);
        BuildWholeSale(example);
        QVERIFY(DcGetBool(Field(QStringLiteral("ACQ"), 2, QStringLiteral("SellsAll"))));
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }
    // The forms of the whole sale: the sale's page, the share and minority, the group's equity.
    void formsOfTheWholeSale_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("child");
        QTest::addColumn<double>("expected");
        struct Figure
        {
            const char* Form;
            int Instance;
            const char* Child;
            double Hundred;
            double Eighty;
        };
        const Figure figures[] = {
            {"ACQ", 2, "SoldCarryingAmount", 5350, 4280},
            {"ACQ", 2, "SharesCost", 4500, 3600},
            {"ACQ", 2, "sid1 F24 value", 650, 520},
            {"ACQ", 2, "sid1 F22 value", -350, -280},
            {"KOPPLING", 0, "sid1 F1 value", 0, 0},
            {"KOPPLING", 0, "sid1 F2 value", 0, 0},
            {"KOPPLING", 0, "sid1 F3 value", 0, 0.2},
            {"KOPPLING", 0, "sid1 F8 value", 0, 0},
            {"KOPPLING", 0, "sid1 F9 value", 0, 80},
            {"EKKC", 1, "sid1 F10 value", 6000, 5600},
            {"EKKC", 1, "sid1 F11 value", 0, 0},
            {"EKKC", 1, "sid1 F13 value", 1000, 880},
            {"EKKC", 1, "sid1 F14 value", 0, 80},
            {"EKKC", 1, "sid1 F16 value", 0, 1000},
            {"SUMVARDE", 1, "sid1 F53 value", 0, 0},
        };
        for (int example = 0; example < 2; ++example)
            for (const Figure& f : figures)
                QTest::addRow("%s %% %s %d %s", sst::kWholeSales[example].Share, f.Form, f.Instance, f.Child)
                    << example << QString::fromLatin1(f.Form) << f.Instance << QString::fromLatin1(f.Child)
                    << (example == 0 ? f.Hundred : f.Eighty);
    }
    void formsOfTheWholeSale()
    {
        QFETCH(int, example);
        BuildWholeSale(example);
        const double value = FetchedFormFigure(sst::kDatter);
        QVERIFY2(!std::isnan(value), QTest::currentDataTag());
        QTEST(value, "expected");
    }

    // A part sale and then a sale of the rest: the second takes what the group still carries of the
    // goodwill, so none is left (worked above PartThenWholeParentAccounts).
    void partSaleThenWholeSale_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Goodwill", 0, 0},
            {"B", "Goodwill", 2, 0},
            {"B", "Sum eiendeler", 0, 6178},
            {"B", "Aksjekapital", 0, -2000},
            {"B", "Annen egenkapital", 0, -2760},
            {"B", "Årets resultat", 0, -1418},
            {"B", "Minoritetsinteresser", 0, 0},
            {"B", "Sum egenkapital og gjeld", 0, -6178},
            {"I", "Avskrivning på goodwill", 0, -112},
            {"I", "Inntekt på investering i datterselskap", 0, 630},
            {"I", "Årsresultat", 0, 1418},
            {"I", "Minoritetsinteressers andel av årsresultatet", 0, 240},
        });
    }
    void partSaleThenWholeSale()
    {
        BuildCompanies(2024, sst::kMor, sst::PartThenWholeParentAccounts(), sst::kDatter,
                       sst::PartThenWholeSubsidiaryAccounts(), QStringLiteral("80"));
        Analysis(1, QStringLiteral("2024-1-1"), 4022, 3000, 0);
        SetAmount(QStringLiteral("ACQ"), 1, QStringLiteral("sid1 F23"), 5);
        QCOMPARE(SellThroughTheDialog(-10), 2);
        Analysis(2, QStringLiteral("2024-4-1"), 600, 3000, 300);
        QCOMPARE(SellThroughTheDialog(-70), 3);
        Analysis(3, QStringLiteral("2024-10-1"), 4600, 3000, 900);
        QVERIFY(DcGetBool(Field(QStringLiteral("ACQ"), 3, QStringLiteral("SellsAll"))));
        QCOMPARE(DcGetFloat(Field(QStringLiteral("ACQ"), 2, QStringLiteral("sid1 F22 value"))), -98.0);
        QCOMPARE(DcGetFloat(Field(QStringLiteral("ACQ"), 3, QStringLiteral("sid1 F22 value"))), -612.0);
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }

    // A company sold whole with a surplus value: the year's amortisation of it and of the goodwill,
    // the minority's share of it included, counts up to the sale only, as the gain takes them as
    // they stand then; the group's equity stays M's own (worked above kMachineSales).
    void wholeSaleOfAMachine_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("expected");
        // A worksheet cell (layout, caption, kind) or a form field (form, instance, child).
        struct Figure
        {
            const char* Source;
            const char* Table;
            int Where;
            const char* Name;
            double Hundred;
            double Eighty;
        };
        const Figure figures[] = {
            {"sheet", "B", 0, "Bankinnskudd, kontanter o.l.", 6000, 5600},
            {"sheet", "B", 0, "Sum eiendeler", 6000, 5600},
            {"sheet", "B", 0, "Maskiner og anlegg", 0, 0},
            {"sheet", "B", 0, "Aksjekapital", -2000, -2000},
            {"sheet", "B", 0, "Annen egenkapital", -3624, -3235},
            {"sheet", "B", 0, "Årets resultat", -376, -365},
            {"sheet", "B", 0, "Minoritetsinteresser", 0, 0},
            {"sheet", "B", 0, "Sum egenkapital og gjeld", -6000, -5600},
            {"sheet", "I", 0, "Avskrivning på varige driftsmidler og immaterielle eiendeler", -100, -100},
            {"sheet", "I", 0, "Skattekostnad på ordinært resultat", 22, 22},
            {"sheet", "I", 0, "Avskrivning på goodwill", -50, -40},
            {"sheet", "I", 0, "Inntekt på investering i datterselskap", 104, 83},
            {"sheet", "I", 0, "Årsresultat", 376, 365},
            {"sheet", "I", 0, "Minoritetsinteressers andel av årsresultatet", 0, 64},
            {"sheet", "I", 2, "Minoritetsinteressers andel av årsresultatet", 0, -16},
            {"sheet", "B", 2, "Annen egenkapital", 3256, 3389},
            {"sheet", "B", 2, "Årets resultat", 744, 611},
            {"form", "VARDE", 101, "sid1 F13 value", 100, 100},
            {"form", "VARDE", 101, "sid1 F18 value", 22, 22},
            {"form", "ACQ", 2, "SoldCarryingAmount", 5896, 4717},
            {"form", "ACQ", 2, "sid1 F24 value", 104, 83},
            {"form", "KOPPLING", 0, "sid1 F9 value", 0, 64},
            {"form", "EKKC", 1, "sid1 F10 value", 6000, 5600},
            {"form", "EKKC", 1, "sid1 F13 value", 376, 365},
            {"form", "EKKC", 1, "sid1 F16 value", 0, 1109},
        };
        for (int example = 0; example < 2; ++example)
            for (const Figure& f : figures)
                QTest::addRow("%s %% %s %d %s", sst::kMachineSales[example].Share, f.Table, f.Where, f.Name)
                    << example << QString::fromLatin1(f.Source) << QString::fromLatin1(f.Table) << f.Where
                    << QString::fromUtf8(f.Name) << (example == 0 ? f.Hundred : f.Eighty);
    }
    void wholeSaleOfAMachine()
    {
        QFETCH(int, example);
        QFETCH(QString, source);
        QFETCH(QString, table);
        QFETCH(int, where);
        QFETCH(QString, name);
        BuildWholeSaleOfAMachine(example);
        const double value = source == QLatin1String("sheet")
                                 ? (where == 0 ? Total(Layout(table), name) : Cell(Layout(table), name, sst::kDatter, where))
                                 : FormValue(sst::kDatter, table, where, name);
        QVERIFY2(!std::isnan(value), QTest::currentDataTag());
        QTEST(value, "expected");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'|')));
    }

    // The year after the sale of every share of the 100 % example, 2026: M carries 2025's equity
    // (share capital 2 000, other equity 2 500 + 1 500 = 4 000) and earns 300; T's file of 2026,
    // read as if it were still the group's (cash 5 500, 500 earned), reaches the group with
    // nothing. The group is M: cash 6 300, other equity 4 000, the result 300. The other way, the
    // group's other equity carried from 2025: 3 000 and that year's result 1 000.
    // T's column "Eliminering av aksjer" takes its cash 5 500 out, its share capital 1 000, its
    // other equity 4 000 and its result 500 on the balance sheet, and its income 500.
    void theYearAfterTheWholeSale_data()
    {
        acqgroup::AddWorksheetFigures({
            {"B", "Bankinnskudd, kontanter o.l.", 0, 6300},
            {"B", "Sum eiendeler", 0, 6300},
            {"B", "Aksjekapital", 0, -2000},
            {"B", "Annen egenkapital", 0, -4000},
            {"B", "Årets resultat", 0, -300},
            {"B", "Minoritetsinteresser", 0, 0},
            {"B", "Goodwill", 0, 0},
            {"B", "Sum egenkapital og gjeld", 0, -6300},
            {"I", "Salgsinntekt", 0, 300},
            {"I", "Avskrivning på goodwill", 0, 0},
            {"I", "Inntekt på investering i datterselskap", 0, 0},
            {"I", "Årsresultat", 0, 300},
            {"B", "Bankinnskudd, kontanter o.l.", 2, -5500},
            {"B", "Aksjekapital", 2, 1000},
            {"B", "Annen egenkapital", 2, 4000},
            {"B", "Årets resultat", 2, 500},
            {"I", "Salgsinntekt", 2, -500},
        });
    }
    void theYearAfterTheWholeSale()
    {
        BuildWholeSale(0, 2026, {{1920, 6300}, {2000, -2000}, {2050, -4000}, {2099, -300}, {3000, -300}},
                       {{1920, 5500}, {2000, -1000}, {2050, -4000}, {2099, -500}, {3000, -500}});
        QVERIFY(DcGetBool(Field(QStringLiteral("ACQ"), 2, QStringLiteral("SellsAll"))));
        QTEST(FetchedWorksheetFigure(sst::kDatter), "expected");
    }

    // Layouts of a file saved before the group's gain had its acquisition row take the template's
    // link on opening, where no row feeds that acquisition row yet and the row of the template's
    // GUID feeds none; what the user connected stays.
    void earlierFileTakesTheGainRow_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("userRow");   // the row the user connected to the gain, if any
        QTest::addColumn<int>("incomeRowOwn");  // the income row's own link in the file, -1 none
        QTest::addColumn<int>("expected");      // the income row's link once opened
        QTest::newRow("2021.1") << QStringLiteral("2021.1") << QString() << -1 << 332;
        QTest::newRow("2021.2") << QStringLiteral("2021.2") << QString() << -1 << 332;
        QTest::newRow("gain on the user's row") << QStringLiteral("2021.1") << QStringLiteral("Annen finansinntekt") << -1 << -1;
        QTest::newRow("income row fed elsewhere") << QStringLiteral("2021.1") << QString() << 331 << 331;
        QTest::newRow("2021.3 as saved") << QStringLiteral("2021.3") << QString() << -1 << -1;
    }
    void earlierFileTakesTheGainRow()
    {
        QFETCH(QString, version);
        QFETCH(QString, userRow);
        QFETCH(int, incomeRowOwn);
        BuildExample();
        TVnRMRow* incomeRow = acqgroup::RowOf(Income(), QStringLiteral("Inntekt på investering i datterselskap"));
        QVERIFY(incomeRow && incomeRow->FmRowId() == kAmSaleGainRowId);
        incomeRow->SetFmRowId(incomeRowOwn);
        if (incomeRowOwn != -1)
            acqgroup::RowOf(Income(), QStringLiteral("Resultat før oppkjøpstidspunkt"))->SetFmRowId(-1);
        if (!userRow.isEmpty())
            acqgroup::RowOf(Income(), userRow)->SetFmRowId(kAmSaleGainRowId);
        const QStringList saved = Links();
        Module().UpgradeFromVersion(version);
        QTEST(incomeRow->FmRowId(), "expected");
        QStringList others = Links();
        others.removeOne(QStringLiteral("Inntekt på investering i datterselskap=332"));
        QStringList savedOthers = saved;
        savedOthers.removeOne(QStringLiteral("Inntekt på investering i datterselskap=332"));
        QCOMPARE(others, savedOthers);
    }

    // The example's sale in a group whose income row had lost the gain's link, as layouts saved
    // before the gain's row had it: the income statement kept M's own gain of 200 and its result
    // (650) disagreed with the balance sheet's (630) by the 20 the group's gain falls short of
    // it. Once the file is opened by today's program the 20 reduces the income row again.
    void earlierFileGainReachesTheIncomeStatement()
    {
        BuildExample();
        TVnRMRow* incomeRow = acqgroup::RowOf(Income(), QStringLiteral("Inntekt på investering i datterselskap"));
        QVERIFY(incomeRow);
        TAmRowConnections(Module(), kAmKindNature).Disconnect(*incomeRow);
        Module().RecalculateRows();
        QCOMPARE(Total(Income(), QStringLiteral("Årsresultat")), 650.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Årets resultat")), -630.0);
        Module().UpgradeFromVersion(QStringLiteral("2021.2"));
        Module().RecalculateRows();
        QCOMPARE(Cell(Income(), QStringLiteral("Inntekt på investering i datterselskap"), sst::kDatter), -20.0);
        QCOMPARE(Total(Income(), QStringLiteral("Inntekt på investering i datterselskap")), 180.0);
        QCOMPARE(Total(Income(), QStringLiteral("Årsresultat")), 630.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Årets resultat")), -630.0);
        QCOMPARE(Total(Balance(), QStringLiteral("Goodwill")), 560.0);
    }

    // A sale's share changed on its page so that the group keeps some share of 50 % or less is told
    // at once, as what the program does not consolidate; one that keeps more, or sells every share,
    // is not. The refused sale
    // changes nothing: no gain, the group's share 80 %, the investment 4 000 and the goodwill
    // 800 - 160 = 640 of the purchase alone, and none of its figures on the income row. The sale
    // to 51 %: 29/80 of the cost 4 000 is 1 450; the carrying amount 0.29 x 4 300 = 1 247 and
    // 29/80 of the 720 of goodwill, 261: 1 508, so the group's gain is -808 and M's own -750 is
    // reduced by 58; goodwill 640 - 261 + 29/80 x 80 = 408. The sale of all 80 %: the carrying
    // amount 0.8 x 4 300 + 720 of goodwill = 4 160, the gain 700 - 4 160 = -3 460; the cost 4 000,
    // so M's own -3 300 is reduced by 160; no share, no investment and no goodwill left (800 - 80
    // amortised before the sale - 720 sold).
    void saleEndingControlOnThePage_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("told");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("investment");
        QTest::addColumn<double>("goodwill");
        QTest::addColumn<double>("incomeRow");
        // What the error says of the shares: the share sold and what it leaves the group.
        QTest::addColumn<QString>("figures");
        QTest::newRow("51 % left") << -0.29 << false << -808.0 << 0.51 << 2550.0 << 408.0 << -58.0 << QString();
        QTest::newRow("50 % left") << -0.30 << true << qQNaN() << 0.8 << 4000.0 << 640.0 << 0.0
                                   << QStringLiteral("av 30 % gir konsernet 50 %");
        QTest::newRow("20 % left") << -0.60 << true << qQNaN() << 0.8 << 4000.0 << 640.0 << 0.0
                                   << QStringLiteral("av 60 % gir konsernet 20 %");
        QTest::newRow("46,67 % left") << -0.3333333 << true << qQNaN() << 0.8 << 4000.0 << 640.0 << 0.0
                                      << QStringLiteral("av 33,33 % gir konsernet 46,67 %");
        QTest::newRow("nothing left") << -0.8 << false << -3460.0 << 0.0 << 0.0 << 0.0 << -160.0 << QString();
    }
    void saleEndingControlOnThePage()
    {
        QFETCH(double, share);
        QFETCH(bool, told);
        BuildExample();
        QVERIFY(m_messages->shown.isEmpty());
        SetShare(QStringLiteral("ACQ"), 2, QStringLiteral("sid1 F2"), share);
        QFETCH(QString, figures);
        const QStringList expected = told ? QStringList{QStringLiteral("0 error Salget %1 av selskapet, 50 % eller mindre. "
                                                                       "Programmet konsoliderer ikke en eierandel uten "
                                                                       "kontroll; et salg av alle aksjene kan føres.")
                                                            .arg(figures)}
                                          : QStringList();
        QCOMPARE(m_messages->shown, expected);
        QFETCH(double, gain);
        const TValuePath gainField = Field(QStringLiteral("ACQ"), 2, QStringLiteral("sid1 F24 value"));
        if (qIsNaN(gain))
            QVERIFY(DcIsUnset(gainField));
        else
            QCOMPARE(DcGetFloat(gainField), gain);
        QTEST(FormValue(sst::kDatter, QStringLiteral("KOPPLING"), 0, QStringLiteral("sid1 F1 value")), "held");
        QTEST(FormValue(sst::kDatter, QStringLiteral("KOPPLING"), 0, QStringLiteral("sid1 F2 value")), "investment");
        QTEST(Cell(Balance(), QStringLiteral("Goodwill"), sst::kDatter), "goodwill");
        QTEST(Cell(Income(), QStringLiteral("Inntekt på investering i datterselskap"), sst::kDatter), "incomeRow");
    }
};

VN_TEST_CLASS(TstSaleOfShares);
#include "tst_SaleOfShares.moc"
