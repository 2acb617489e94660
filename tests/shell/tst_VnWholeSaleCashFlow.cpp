#include "AcquisitionFormsSupport.h"
#include "CashFlowWindowSupport.h"
#include "ForeignGroupSupport.h"
#include "StatementColumnsSupport.h"

#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "framework/QovDocument.h"
#include "import/CompanyDataRules.h"
#include "import/ui/ImportUiLibrary.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/CashFlowTableForm.h"
#include "group/ForeignCarry.h"
#include "group/ui/CurrencyTranslationDialog.h"
#include "shell/PropertyForm.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <algorithm>

using namespace shelltest;

namespace {

// The statement's lines and the figures worked by hand for them.
using HandFigures = std::vector<std::pair<QString, double>>;

// The domestic example. M buys all of T on 1 January 2025 for 1 500 when T's share capital is
// 1 000 and its other equity 300: goodwill 200 over five years, 40 a year. T earns 300 in 2025
// (sales, 100 of them still owed at the year's end). "Nytt år" takes the group into 2026; on
// 1 July 2026 M sells every share of T for 2 000 in cash, when T holds 1 650 in the bank. T's file
// of 2026 holds its year to the sale: it earned 200 (sales), its customers owe 150.
//   M 2025: 1 500 + 500 = 1 000 + 1 000
//   T 2025: 100 + 1 500 = 1 000 + 300 + 300
//   M 2026: 2 500 = 1 000 + 1 000 + 500 (its own gain 2 000 - 1 500 on 8070)
//   T 2026, to the sale: 150 + 1 650 = 1 000 + 600 + 200
//   M 2027: 2 600 = 1 000 + 1 500 + 100 (sales)
//   T's file of 2027, read as if it were still the group's (it earns 100): none of it is the group's.
//   150 + 1 750 = 1 000 + 800 + 100
std::vector<SieText> DomesticFiles(int year)
{
    const SieText mor2025 = ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2025,
                                             {{1310, 150000}, {1920, 50000}, {2081, -100000}, {2091, -100000}}, {});
    const SieText datter2025 = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2025,
                                                {{1510, 10000}, {1920, 150000}, {2081, -100000}, {2091, -30000}, {2099, -30000}},
                                                {{3010, -30000}});
    if (year == 2025)
        return {mor2025, datter2025};
    if (year == 2026)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2026,
                                 {{1920, 250000}, {2081, -100000}, {2091, -100000}, {2099, -50000}}, {{8070, -50000}}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2026,
                                 {{1510, 15000}, {1920, 165000}, {2081, -100000}, {2091, -60000}, {2099, -20000}},
                                 {{3010, -20000}})};
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2027,
                             {{1920, 260000}, {2081, -100000}, {2091, -150000}, {2099, -10000}}, {{3010, -10000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2027,
                             {{1510, 15000}, {1920, 175000}, {2081, -100000}, {2091, -80000}, {2099, -10000}},
                             {{3010, -10000}})};
}

// The domestic example with a surplus value. M buys all of T on 1 January 2025 for 1 890 when T's
// share capital is 1 000 and its other equity 300, and T's machines are worth 500 more than their
// book value (none), over five years (100 a year), their deferred tax 22 %, 110: goodwill 1 890 -
// 1 300 - 390 = 200, over five years, 40 a year. T's own figures are DomesticFiles'. "Nytt år"
// takes the group into 2026; on 1 July 2026 M sells every share of T for 2 000 in cash.
//   M 2025: 1 890 + 110 = 1 000 + 1 000
//   M 2026: 2 110 = 1 000 + 1 000 + 110 (its own gain 2 000 - 1 890 on 8070)
//   M 2027: 2 210 = 1 000 + 1 110 + 100 (sales)
std::vector<SieText> SurplusFiles(int year)
{
    std::vector<SieText> files = DomesticFiles(year);
    if (year == 2025)
        files[0] = ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2025,
                                    {{1310, 189000}, {1920, 11000}, {2081, -100000}, {2091, -100000}}, {});
    else if (year == 2026)
        files[0] = ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2026,
                                    {{1920, 211000}, {2081, -100000}, {2091, -100000}, {2099, -11000}}, {{8070, -11000}});
    else
        files[0] = ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2027,
                                    {{1920, 221000}, {2081, -100000}, {2091, -111000}, {2099, -10000}}, {{3010, -10000}});
    return files;
}

// A surplus value through "Spesifiser" on the first analysis, shown: on the acquisition row AmRow
// (223 machines, 222 intangible rights), fair value Fair, book value none, over Life years.
void SpecifySurplusValue(ImportedGroup& group, int amRow, int fair, int life)
{
    TVnRoot* root = group.Root();
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
    group.RunQueue();
    QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
    auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
    QVERIFY(specify);
    specify->click();
    group.RunQueue();
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F2 value"), amRow));
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F4 value"), 0));
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F3 value"), fair));
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F6 value"), life));
    group.RunQueue();
}

// A surplus value on a debt through "Spesifiser" beside the first analysis' debts, shown: the
// debt's book value Book, its fair value Fair (less, so the surplus value is Book - Fair), over
// Life years. Its page offers the acquisition row of debts (224) alone and takes it.
void SpecifyDebtSurplusValue(ImportedGroup& group, int book, int fair, int life)
{
    TVnRoot* root = group.Root();
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
    group.RunQueue();
    QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
    auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyDebt"));
    QVERIFY(specify);
    specify->click();
    group.RunQueue();
    QCOMPARE(DcGetInteger(FormField(*root, "VARDE", 151, "sid1 F2 value")), 224);
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 151, "sid1 F4 value"), book));
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 151, "sid1 F3 value"), fair));
    QVERIFY(DcSetInteger(FormField(*root, "VARDE", 151, "sid1 F6 value"), life));
    group.RunQueue();
}

// The foreign example (the group of the sale tests, BuyForTheSale): M, in kroner, buys 80 % of
// Datter on 1 January 2010 for 132 000 at 0,88 when Datter's equity is SEK 100 000 and 50 000
// (goodwill SEK 30 000, not amortised). 2010: SEK at 89 / 92, Datter earns SEK 80 000 in the
// bank, its translation 8 400 booked on its "Saldo" page. "Nytt år"; on 1 July 2011 M sells its
// 80 % at 0,97 for Price kroner, its own gain Price - 132 000. Datter's file of 2011 holds its
// year to the sale: SEK 30 000 earned, SEK 260 000 in the bank. In 2012 M earns 20 000 in cash.
//   M 2010: 132 000 + 18 000 = 150 000; 2011: 18 000 + Price = 150 000 + (Price - 132 000);
//   2012: 38 000 + Price = 150 000 + (Price - 132 000) + 20 000
//   Datter 2010: 230 000 = 100 000 + 50 000 + 80 000; 2011: 260 000 = 100 000 + 130 000 + 30 000
//   Datter's file of 2012, read as if it were still the group's (SEK 50 000 earned, machines of
//   SEK 100 000 bought): none of it is the group's, nor anything the rates moved on it.
//   100 000 + 210 000 = 100 000 + 160 000 + 50 000
std::vector<SieText> ForeignFiles(int year, qint64 price = 0)
{
    const qint64 gain = (price - 132000) * 100;
    if (year == 2010)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                 {{1310, 13200000}, {1920, 1800000}, {2081, -15000000}}, {}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                 {{1920, 23000000}, {2081, -10000000}, {2091, -5000000}, {2099, -8000000}},
                                 {{3010, -8000000}})};
    if (year == 2011)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                 {{1920, 1800000 + price * 100}, {2081, -15000000}, {2099, -gain}}, {{8070, -gain}}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                 {{1920, 26000000}, {2081, -10000000}, {2091, -13000000}, {2099, -3000000}},
                                 {{3010, -3000000}})};
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                             {{1920, 3800000 + price * 100}, {2081, -15000000}, {2091, -gain}, {2099, -2000000}},
                             {{3010, -2000000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                             {{1210, 10000000}, {1920, 21000000}, {2081, -10000000}, {2091, -16000000}, {2099, -5000000}},
                             {{3010, -5000000}})};
}

// The foreign example held a year longer (see foreignSubsidiarySoldWhole, "sold in 2012"): 2010 is
// ForeignFiles'. Datter keeps 2011 whole, SEK 30 000 earned; M holds its shares, earning nothing.
// On 1 July 2012 M sells its 80 % for Price kroner, its own gain Price - 132 000; Datter's file of
// 2012 holds its year to the sale, SEK 20 000 earned. In 2013 M earns 20 000 in cash.
//   M 2011: 132 000 + 18 000 = 150 000; 2012: 18 000 + Price = 150 000 + (Price - 132 000);
//   2013: 38 000 + Price = 150 000 + (Price - 132 000) + 20 000
//   Datter 2011: 260 000 = 100 000 + 130 000 + 30 000; 2012: 280 000 = 100 000 + 160 000 + 20 000
//   Datter's file of 2013, none of it the group's: 330 000 = 100 000 + 180 000 + 50 000
std::vector<SieText> HeldAnotherYearFiles(int year, qint64 price = 0)
{
    const qint64 gain = (price - 132000) * 100;
    if (year == 2010)
        return ForeignFiles(2010);
    if (year == 2011)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                 {{1310, 13200000}, {1920, 1800000}, {2081, -15000000}}, {}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                 {{1920, 26000000}, {2081, -10000000}, {2091, -13000000}, {2099, -3000000}},
                                 {{3010, -3000000}})};
    if (year == 2012)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                                 {{1920, 1800000 + price * 100}, {2081, -15000000}, {2099, -gain}}, {{8070, -gain}}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                                 {{1920, 28000000}, {2081, -10000000}, {2091, -16000000}, {2099, -2000000}},
                                 {{3010, -2000000}})};
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2013,
                             {{1920, 3800000 + price * 100}, {2081, -15000000}, {2091, -gain}, {2099, -2000000}},
                             {{3010, -2000000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2013,
                             {{1920, 33000000}, {2081, -10000000}, {2091, -18000000}, {2099, -5000000}},
                             {{3010, -5000000}})};
}

// The foreign example sold in two steps: M buys 80 % of Datter on 1 January 2010 for 132 001
// kroner at 0,88 when Datter's equity is SEK 100 000 and 50 000, the goodwill amortised over seven
// years (see foreignSubsidiarySoldInPartThenWhole); Datter's 2010 is ForeignFiles'. On 1 July 2011
// M sells 20 of its 80 % for 67 900, a quarter of its shares, which cost it 33 000 (132 001 / 4 =
// 33 000,25 in whole kroner), its own gain 34 900; on 1 July 2012 the rest, its 60 %, for 250 000,
// their cost 99 001, its own gain 150 999. In 2013 M earns 20 000 in cash.
//   M 2010: 132 001 + 17 999 = 150 000; 2011: 99 001 + 85 899 = 150 000 + 34 900;
//   2012: 335 899 = 150 000 + 34 900 + 150 999; 2013: 355 899 = 150 000 + 185 899 + 20 000
//   Datter 2011, all year: 290 000 = 100 000 + 130 000 + 60 000 (30 000 by 1 July); 2012 to the
//   sale: 310 000 = 100 000 + 190 000 + 20 000; its file of 2013, none of it the group's:
//   360 000 = 100 000 + 210 000 + 50 000
//   At another Price the quarter costs M Price / 4 in whole kroner and the rest what is left.
std::vector<SieText> SoldInPartThenWholeFiles(int year, qint64 price = 132001)
{
    const qint64 quarterCost = (price + 2) / 4;
    const qint64 restCost = price - quarterCost;
    const qint64 partGain = (67900 - quarterCost) * 100;
    const qint64 wholeGain = (250000 - restCost) * 100;
    const qint64 cash2011 = (150000 - price + 67900) * 100;
    if (year == 2010)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                 {{1310, price * 100}, {1920, (150000 - price) * 100}, {2081, -15000000}}, {}),
                ForeignFiles(2010)[1]};
    if (year == 2011)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                 {{1310, restCost * 100}, {1920, cash2011}, {2081, -15000000}, {2099, -partGain}},
                                 {{8070, -partGain}}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                 {{1920, 29000000}, {2081, -10000000}, {2091, -13000000}, {2099, -6000000}},
                                 {{3010, -6000000}})};
    if (year == 2012)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                                 {{1920, cash2011 + 25000000}, {2081, -15000000}, {2091, -partGain}, {2099, -wholeGain}},
                                 {{8070, -wholeGain}}),
                ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                                 {{1920, 31000000}, {2081, -10000000}, {2091, -19000000}, {2099, -2000000}},
                                 {{3010, -2000000}})};
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2013,
                             {{1920, cash2011 + 27000000}, {2081, -15000000}, {2091, -partGain - wholeGain},
                              {2099, -2000000}},
                             {{3010, -2000000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2013,
                             {{1920, 36000000}, {2081, -10000000}, {2091, -21000000}, {2099, -5000000}},
                             {{3010, -5000000}})};
}

// The foreign example sold in steps: M buys 80 % of Datter on 1 January 2010 for 132 000 at 0,88
// (Datter's files are SoldInPartThenWholeFiles'), sells Percent of it at each of the dates
// PartSales names for Price kroner (every percent of it cost M 1 650: 132 000 / 80), and on 1 July
// 2012 the rest for Whole kroner, its cost what is left of the 132 000. M's cash: 18 000 and the
// prices as they come in; its own gains the prices less the costs.
struct PartSale
{
    int Year;
    const char* Date;
    const char* Rate;
    int Percent;
    int Price;
};
std::vector<SieText> StepsSoldFiles(int year, const std::vector<PartSale>& partSales, qint64 whole)
{
    // The percent sold and the prices received in the years to Last.
    const auto soldBy = [&partSales](int last, bool prices) {
        qint64 sum = 0;
        for (const PartSale& sale : partSales)
            if (sale.Year <= last)
                sum += prices ? sale.Price : sale.Percent;
        return sum;
    };
    if (year == 2010)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                 {{1310, 13200000}, {1920, 1800000}, {2081, -15000000}}, {}),
                SoldInPartThenWholeFiles(2010)[1]};
    const qint64 gain2011 = (soldBy(2011, true) - 1650 * soldBy(2011, false)) * 100;
    if (year == 2011)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                 {{1310, (132000 - 1650 * soldBy(2011, false)) * 100},
                                  {1920, (18000 + soldBy(2011, true)) * 100}, {2081, -15000000}, {2099, -gain2011}},
                                 {{8070, -gain2011}}),
                SoldInPartThenWholeFiles(2011)[1]};
    const qint64 gain2012 = (soldBy(2012, true) + whole - 132000) * 100 - gain2011;
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                             {{1920, (18000 + soldBy(2012, true) + whole) * 100}, {2081, -15000000}, {2091, -gain2011},
                              {2099, -gain2012}},
                             {{8070, -gain2012}}),
            SoldInPartThenWholeFiles(2012)[1]};
}

// The foreign example with a debt: Datter also holds machines of SEK 100 000 (never depreciated)
// bought with a long-term loan of SEK 100 000 from its bank, at the purchase and after, so its
// equity, cash and translation differences are ForeignFiles' to the krone.
//   Datter 2010: 100 000 + 230 000 = 100 000 + 50 000 + 80 000 + 100 000
//   Datter 2011, to the sale: 100 000 + 260 000 = 100 000 + 130 000 + 30 000 + 100 000
std::vector<SieText> DebtFiles(int year, qint64 price = 0)
{
    std::vector<SieText> files = ForeignFiles(year, price);
    if (year == 2010)
        files[1] = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                    {{1210, 10000000}, {1920, 23000000}, {2081, -10000000}, {2091, -5000000},
                                     {2099, -8000000}, {2350, -10000000}},
                                    {{3010, -8000000}});
    else if (year == 2011)
        files[1] = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                    {{1210, 10000000}, {1920, 26000000}, {2081, -10000000}, {2091, -13000000},
                                     {2099, -3000000}, {2350, -10000000}},
                                    {{3010, -3000000}});
    return files;
}

// The foreign example's year of the sale by hand (see foreignSubsidiarySoldWhole): at 0,97 for
// 291 000 (0), at 1,00 for 67 900 (1), with the goodwill amortised over twelve years (2) and over
// seven (3); held a year longer and sold in 2012 at 1,02 for 250 000, the goodwill over seven
// years (4), and so with both closed years closed by a version before 2022.9 (5).
HandFigures ForeignYearOfTheSale(int example)
{
    if (example == 5) {
        // 2010 and 2011 closed by a version that kept nothing: the line takes their amortisation
        // rounded once, and the krone stands on it and in the check row.
        HandFigures figures = ForeignYearOfTheSale(4);
        for (auto& [caption, amount] : figures) {
            if (caption == u"Effekt av valutakursendringer"_qs)
                amount = 13401;
            else if (caption == u"Netto endring i kontanter og kontantekvivalenter"_qs)
                amount = -2199;
            else if (caption == u"Avvik: begynnelse + endring - slutt"_qs)
                amount = 1;
        }
        return figures;
    }
    if (example == 4)
        return HandFigures{{u"Resultat før skattekostnad"_qs, 50126},
                           {u"Avskrivning på goodwill"_qs, 2143},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, -32269},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                           {u"Innbetalinger ved salg av datterselskap"_qs, -35600},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -35600},
                           {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 13400},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, -2200},
                           {u"Beholdning ved periodens begynnelse"_qs, 270200},
                           {u"Beholdning ved periodens slutt"_qs, 268000},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
    if (example == 0)
        return HandFigures{{u"Resultat før skattekostnad"_qs, 107740},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, -79240},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                           {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 38800},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 38800},
                           {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 12100},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 79400},
                           {u"Beholdning ved periodens begynnelse"_qs, 229600},
                           {u"Beholdning ved periodens slutt"_qs, 309000},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
    if (example == 3)
        return HandFigures{{u"Resultat før skattekostnad"_qs, -111546},
                           {u"Avskrivning på goodwill"_qs, 2036},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 138010},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                           {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                           {u"Innbetalinger ved salg av datterselskap"_qs, -184300},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -184300},
                           {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 12100},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, -143700},
                           {u"Beholdning ved periodens begynnelse"_qs, 229600},
                           {u"Beholdning ved periodens slutt"_qs, 85900},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
    if (example == 2)
        return HandFigures{{u"Resultat før skattekostnad"_qs, -113136},
                           {u"Avskrivning på goodwill"_qs, 1188},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 140448},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                           {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                           {u"Innbetalinger ved salg av datterselskap"_qs, -184300},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -184300},
                           {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 12100},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, -143700},
                           {u"Beholdning ved periodens begynnelse"_qs, 229600},
                           {u"Beholdning ved periodens slutt"_qs, 85900},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
    return HandFigures{{u"Resultat før skattekostnad"_qs, -115360},
                       {u"Gevinst ved salg av aksjer i datterselskap"_qs, 143860},
                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                       {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                       {u"Innbetalinger ved salg av datterselskap"_qs, -184300},
                       {u"Endring i immaterielle eiendeler"_qs, 0},
                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -184300},
                       {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                       {u"Effekt av valutakursendringer"_qs, 12100},
                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -143700},
                       {u"Beholdning ved periodens begynnelse"_qs, 229600},
                       {u"Beholdning ved periodens slutt"_qs, 85900},
                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
}

// The balance worksheet's totals that differ from those worked by hand: "<caption>: <shown> for
// <by hand>".
QStringList BalanceDiffers(TVnRoot& root, const HandFigures& expected)
{
    QStringList wrong;
    for (const auto& [caption, amount] : expected)
        if (const double shown = shelltest::WorksheetTotal(*root.BalanceLayout(), caption); shown != amount)
            wrong << QStringLiteral("%1: %2 for %3").arg(caption).arg(shown).arg(amount);
    return wrong;
}

// Datter's closed years as a version before 2022.9 left them, which kept nothing of how far each
// year's goodwill amortisation as its statements showed it lay from its exact kroner.
void ClosedByAnEarlierVersion(TVnRoot& root)
{
    TJuridicalPerson* datter = EightyPercentSubsidiary(root);
    QVERIFY(datter);
    const TValuePath consolidation = datter->Forms().PathOfName(QStringLiteral("KOPPLING"));
    for (const char* name : {"GoodwillShownKept", "GoodwillShownYear"}) {
        TValuePath kept;
        QVERIFY(DcChildPath(consolidation, QString::fromLatin1(name), kept));
        QVERIFY(DcSetFloat(kept, 0));
    }
}

// Every share of T bought on 1 January 2025 for Price kroner, its share capital 1 000 and other equity 300, the
// goodwill amortised over five years.
bool BuyAllOfT(TVnRoot& root, int price)
{
    return EightyPercentSubsidiary(root) && DcSetFloat(FormField(root, "ACQ", 1, "sid1 F2 value"), 1.0)
           && EnterAcquisition(root, "2025-1-1", price, 1000, 300)
           && DcSetInteger(FormField(root, "ACQ", 1, "sid1 F23 value"), 5);
}

// "Nytt år" from the menu, and the companies read again from their files of the new year through
// "Uppdatera vantrolföretag".
void NewYearWithFiles(ImportedGroup& group, QMainWindow& main, const std::vector<SieText>& files)
{
    QVERIFY(NewYearFromTheMenu(group, main));
    for (const SieText& file : files)
        importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
    QVERIFY(UpdateFromTheFiles(group, main));
}

// Every share the group holds sold through "Nytt förvärv/avyttring" (Ctrl+A on the main window)
// and typed on the sale's page: its date, the price (all of it received in cash this year), the
// company's equity at the sale, and of a foreign company the sale's rate typed in its field. The
// cash the company held at the sale is what its file shows.
void SellEveryShare(ImportedGroup& group, QMainWindow& main, int held, const char* date, int price, int shareCapital,
                    int otherEquity, int result, const QString& rate = {})
{
    SellShares(group, main, -held, date, price, shareCapital, otherEquity, result, rate);
    group.Root()->GetAcquisitionModule()->RecalculateRows();
}

// The cash-flow table opened from the menu shows each line as worked by hand and no words over
// it but those on the column of the group's first year, which had no last year, and Told: the
// statement is complete and ties out, or says where it does not.
void StatementShows(ImportedGroup& group, QMainWindow& main, const HandFigures& expected, const char* year,
                    const QString& told = {})
{
    group.Module.UpdateActions();
    QVERIFY(vntest::ClickMenuItem(main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")));
    auto* table = Shown<TCashFlowTableForm>(group);
    TVnCashflowRowManager* layout = CashFlowLayout(group);
    QVERIFY(table && layout);
    QStringList wrong;
    for (const auto& [caption, amount] : expected) {
        const double shown = CashFlowTableAmount(*table, *layout, caption);
        if (shown != amount)
            wrong << QStringLiteral("%1: %2 for %3").arg(caption).arg(shown).arg(amount);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(year) + u": "_qs + wrong.join(u"; "_qs)));
    static const QRegularExpression firstYear(QStringLiteral("Kolonnen \\S+ er laget av et år uten fjorårets tall:[^.]*\\([^)]*\\)[^.]*\\."));
    QString words = table->NoticeLabel()->isVisible() ? table->NoticeLabel()->text() : QString();
    words.remove(firstYear);
    QVERIFY2(words.trimmed() == told, qPrintable(QString::fromLatin1(year) + u": "_qs + words));
}

// The year after the sale: its statement shows each line as worked by hand, and its last-year
// column is the year of the sale as it was shown (Closed) before "Nytt år", line by line.
void TheYearAfterShows(ImportedGroup& group, QMainWindow& main, const ShownColumn& closed, const HandFigures& expected,
                       const char* year)
{
    StatementShows(group, main, expected, year);
    const QStringList lastYear = Differences(closed, CashFlowColumn(group, main, 2));
    QVERIFY2(lastYear.isEmpty(), qPrintable(QStringLiteral("the year of the sale as shown | %1's last-year column:\n")
                                                .arg(QLatin1String(year))
                                            + lastYear.join(u'\n')));
}

} // namespace

Q_DECLARE_METATYPE(std::vector<PartSale>)

// The cash flow of the year in which the group sells every share of a subsidiary, and of the
// year after: the company's flows up to the sale are the group's, its balances leave with no flow
// but the cash, and last year's column is the year of the sale as it was shown.
class TstVnWholeSaleCashFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterFormPageLibraries(); }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // The domestic example (DomesticFiles), 2026, the year of the sale.
    // The group's gain: the price 2 000 less T's equity at the sale 1 800 and the goodwill then
    // left, 200 - 40 - 20 = 140: 60. The other way, M's own gain 500 less what the group's results
    // already took of T: 300 + 200 earned, less 40 + 20 of goodwill amortised, 440: 60.
    // The group's result: T's 200, the goodwill's 20 to the sale, the gain 60: 240; the other way,
    // M's 500 + T's 200 - 20 - (500 - 60) = 240.
    //   "Resultat før skattekostnad" 240
    //   "Avskrivning på goodwill" 20 (no cash)
    //   "Gevinst ved salg av aksjer i datterselskap" -60 (the gain is no cash of operations)
    //   "Endring i kundefordringer" -50: T's customers owed 100 at the start and 150 at the sale;
    //     the 150 that left with T is no flow (the group's line read 100 - 0 before).
    //   Operating 240 + 20 - 60 - 50 = 150, T's cash earned to the sale (1 500 -> 1 650).
    //   "Innbetalinger ved salg av datterselskap" 2 000 - 1 650 = 350: the price less T's cash,
    //     which left with it.
    //   "Endring i immaterielle eiendeler" 0: goodwill 160 at the start, 0 at the end: 20
    //     amortised, 140 left with T.
    //   Investing 350; financing 0 ("Innbetalinger ved salg av aksjer i datterselskap" is a sale
    //   that keeps control).
    //   Net change 150 + 350 = 500; cash at the start M's 500 + T's 1 500 = 2 000, at the end M's
    //   2 500: 2 000 + 500 - 2 500 = 0. The other way: M's cash +2 000 (the price), T's +150 to
    //   the sale and -1 650 with it: 500.
    // 2027, the year after: M earns 100 in cash: result 100, operating 100, net change 100, cash
    // 2 500 -> 2 600, "Avvik" 0; last year's column is 2026 as shown above, line by line.
    void domesticSubsidiarySoldWhole()
    {
        ImportedGroup group({}, DomesticFiles(2025));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QVERIFY(BuyAllOfT(*root, 1500));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        group.Root()->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(WorksheetTotal(*root->BalanceLayout(), u"Goodwill"_qs), 160.0);

        NewYearWithFiles(group, *main, DomesticFiles(2026));
        if (QTest::currentTestFailed())
            return;
        SellEveryShare(group, *main, 100, "2026-7-1", 2000, 1000, 600, 200);
        if (QTest::currentTestFailed())
            return;
        StatementShows(group, *main,
                       {{u"Resultat før skattekostnad"_qs, 240},
                        {u"Avskrivning på goodwill"_qs, 20},
                        {u"Gevinst ved salg av aksjer i datterselskap"_qs, -60},
                        {u"Endring i kundefordringer"_qs, -50},
                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 150},
                        {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                        {u"Innbetalinger ved salg av datterselskap"_qs, 350},
                        {u"Endring i immaterielle eiendeler"_qs, 0},
                        {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 350},
                        {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                        {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                        {u"Effekt av valutakursendringer"_qs, 0},
                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 500},
                        {u"Beholdning ved periodens begynnelse"_qs, 2000},
                        {u"Beholdning ved periodens slutt"_qs, 2500},
                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                       "2026");
        if (QTest::currentTestFailed())
            return;
        const ShownColumn shown2026 = CashFlowColumn(group, *main, 1);

        NewYearWithFiles(group, *main, DomesticFiles(2027));
        if (QTest::currentTestFailed())
            return;
        TheYearAfterShows(group, *main, shown2026,
                          {{u"Resultat før skattekostnad"_qs, 100},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Endring i kundefordringer"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 100},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 100},
                           {u"Beholdning ved periodens begynnelse"_qs, 2500},
                           {u"Beholdning ved periodens slutt"_qs, 2600},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2027");
        if (QTest::currentTestFailed())
            return;
        // «Egenkapital i konsernet» worked from the companies' figures and their eliminations, as
        // for layouts without the template's sum rows (the module then writes WorksheetKnown
        // false): M's equity 1 000 + 1 500 + 100 = 2 600 and its result 100; none of T's file of
        // 2027 (its 100 earned) is the group's.
        QVERIFY(DcSetBoolean(FormField(*root, "EKKC", 1, "WorksheetKnown"), false));
        QCOMPARE(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F10 value")), 2600.0);
        QCOMPARE(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F13 value")), 100.0);
    }

    // The domestic example with a surplus value (SurplusFiles), 2026, the year of the sale, the
    // surplus value on the machines or on intangible rights (the same figures: the line of
    // depreciation reads the amortisation of both).
    // The surplus value: 500 - 100 (2025) = 400 at the start, its deferred tax 0,22 x 400
    // = 88; amortised to the sale (1 July, 18 of 60 months) 500 x 18 / 60 = 150, this year's 50:
    // 350 at the sale, its deferred tax 0,22 x 350 = 77, 11 released. Goodwill 160 at the start,
    // 20 amortised to the sale, 140 then.
    // The group's gain: the price 2 000 less T's equity at the sale 1 800, the surplus value net of
    // tax 350 - 77 = 273 and the goodwill 140: -213, a loss. The other way, M's own gain 110 less
    // what the group's results already took of T: 300 + 200 earned, less 40 + 20 of goodwill and
    // 100 - 22 + 50 - 11 = 117 of the surplus value net of tax amortised, 323: -213.
    // The group's result: T's 200, the goodwill's 20, the surplus value's 50 less its tax 11, the
    // loss 213: -72; the other way, M's 110 + T's 200 - 20 - 50 + 11 - (110 + 213) = -72. Before
    // tax -72 - 11 = -83 (200 - 20 - 50 - 213).
    //   "Resultat før skattekostnad" -83
    //   "Periodens betalte skatt" 0: the tax cost, an income of 11 (a credit, -11, which the line
    //     takes negated: 11), and the deferred tax, which fell by 11 to the sale (-88 -> -77 in the
    //     accounts' signs, the line's -11); the 77 that left with T is no flow. Before, the line
    //     read the deferred tax -88 -> 0: 11 - 88 = -77, and the check row held it.
    //   "Ordinære avskrivninger" 50, the surplus value's to the sale (T depreciates nothing).
    //   "Avskrivning på goodwill" 20.
    //   "Gevinst ved salg av aksjer i datterselskap" 213 (the loss is no cash).
    //   "Endring i kundefordringer" -50 (T's 100 -> 150 at the sale, which left with it).
    //   Operating -83 + 0 + 50 + 20 + 213 - 50 = 150, T's cash earned to the sale (1 500 -> 1 650).
    //   "Innbetalinger ved salg av datterselskap" 2 000 - 1 650 = 350.
    //   "Endring i immaterielle eiendeler" 0 (goodwill 160 -> 0: 20 amortised, 140 left with T).
    //   Investing 350; financing 0; "Effekt av valutakursendringer" 0.
    //   Net change 150 + 350 = 500; cash at the start M's 110 + T's 1 500 = 1 610, at the end M's
    //   2 110: 1 610 + 500 - 2 110 = 0. The other way: M's cash +2 000, T's +150 to the sale and
    //   -1 650 with it: 500.
    //   The machines 400 -> 0: 50 amortised (the line of depreciation) and 350 left with T: no
    //   words name them (before: 350 named as a change without a line). The rights alike: 400 ->
    //   0 on "Endring i immaterielle eiendeler", 50 amortised, 350 left: 0.
    // 2027, the year after: M earns 100 in cash: result 100, operating 100, net change 100, cash
    // 2 110 -> 2 210, "Avvik" 0; last year's column is 2026 as shown, line by line.
    void domesticSurplusValueSoldWhole_data()
    {
        QTest::addColumn<int>("amRow");
        QTest::addColumn<QString>("row");
        QTest::newRow("machines") << 223 << u"Maskiner og anlegg"_qs;
        QTest::newRow("intangible rights") << 222 << u"Konsesjoner, patenter, lisenser, varemerker o.l."_qs;
    }
    void domesticSurplusValueSoldWhole()
    {
        QFETCH(int, amRow);
        QFETCH(QString, row);
        ImportedGroup group({}, SurplusFiles(2025));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QVERIFY(BuyAllOfT(*root, 1890));
        SpecifySurplusValue(group, amRow, 500, 5);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F21 value")), 110);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 200);
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(WorksheetTotal(*root->BalanceLayout(), u"Goodwill"_qs), 160.0);
        QCOMPARE(WorksheetTotal(*root->BalanceLayout(), row), 400.0);
        QCOMPARE(WorksheetTotal(*root->BalanceLayout(), u"Utsatt skatt"_qs), -88.0);

        NewYearWithFiles(group, *main, SurplusFiles(2026));
        if (QTest::currentTestFailed())
            return;
        SellEveryShare(group, *main, 100, "2026-7-1", 2000, 1000, 600, 200);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 101, "sid1 F14 value")), 350.0);
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 101, "sid1 F17 value")), 77.0);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), -213.0);
        StatementShows(group, *main,
                       {{u"Resultat før skattekostnad"_qs, -83},
                        {u"Periodens betalte skatt"_qs, 0},
                        {u"Ordinære avskrivninger"_qs, 50},
                        {u"Avskrivning på goodwill"_qs, 20},
                        {u"Gevinst ved salg av aksjer i datterselskap"_qs, 213},
                        {u"Endring i kundefordringer"_qs, -50},
                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 150},
                        {u"Innbetalinger ved salg av datterselskap"_qs, 350},
                        {u"Endring i immaterielle eiendeler"_qs, 0},
                        {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 350},
                        {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                        {u"Effekt av valutakursendringer"_qs, 0},
                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 500},
                        {u"Beholdning ved periodens begynnelse"_qs, 1610},
                        {u"Beholdning ved periodens slutt"_qs, 2110},
                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                       "2026");
        if (QTest::currentTestFailed())
            return;
        const ShownColumn shown2026 = CashFlowColumn(group, *main, 1);

        NewYearWithFiles(group, *main, SurplusFiles(2027));
        if (QTest::currentTestFailed())
            return;
        TheYearAfterShows(group, *main, shown2026,
                          {{u"Resultat før skattekostnad"_qs, 100},
                           {u"Periodens betalte skatt"_qs, 0},
                           {u"Ordinære avskrivninger"_qs, 0},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 100},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 100},
                           {u"Beholdning ved periodens begynnelse"_qs, 2110},
                           {u"Beholdning ved periodens slutt"_qs, 2210},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2027");
    }

    // The foreign example (ForeignFiles), 2011, the year of the sale, after "Nytt år" carried
    // 2010: the reserve 0,8 x 8 400 + 30 000 x (0,92 - 0,88) = 7 920, the minority 0,2 x 211 600
    // = 42 320 (of it 0,2 x 8 400 = 1 680 of translation), goodwill 27 600, cash 18 000 + 211 600
    // = 229 600; Datter's other equity carried at 115 200 kroner (SEK 50 000 at 0,88, 80 000 at
    // 0,89). SEK's average rate is 0,95 to the sale; its closing rate, which Datter's balances at
    // the sale take, is typed as the rate at the sale (0,97) or as the year's end (1,00).
    // The group's gain, with the translation the shares carried: the price less the shares as the
    // group carries them, 0,8 x (88 000 + 115 200 + SEK 30 000 x 0,95) = 185 360 and the goodwill
    // at 0,88, 26 400: 211 760. The result: Datter's 28 500 and the gain (the minority's 5 700 of
    // it). The other way, M's gain less what the group already took of Datter's results for the
    // 80 %, 0,8 x (71 200 + 28 500) = 79 760.
    //
    // "at 0,97, for 291 000": gain 291 000 - 211 760 = 79 240 (or 159 000 - 79 760); result
    // 107 740. Datter at the sale SEK 260 000 x 0,97 = 252 200 = 88 000 + 115 200 + 28 500 + its
    // translation 20 500 (2010's 8 400, and SEK 230 000 x (0,97 - 0,92) = 11 500 with SEK 30 000 x
    // (0,97 - 0,95) = 600), booked on its "Saldo" page.
    //   "Resultat før skattekostnad" 107 740, "Gevinst ved salg av aksjer i datterselskap" -79 240:
    //   operating 28 500, Datter's SEK 30 000 earned at 0,95.
    //   "Innbetalinger ved salg av datterselskap" 291 000 - 252 200 = 38 800.
    //   "Endring i immaterielle eiendeler" 0: goodwill 27 600 -> 0, of which SEK 30 000 x
    //   (0,97 - 0,92) = 1 500 the rates and 29 100 left with Datter.
    //   "Effekt av valutakursendringer" 12 100, what the rates moved on Datter's cash to the sale
    //   (11 500 + 600). The other way: the reserve 7 920 -> 19 100 at the sale (0,8 x 12 100 =
    //   9 680 and the goodwill's 1 500), which leaves for the gain, and the minority's 1 680 ->
    //   4 100 (+2 420), which leaves with the minority: 9 680 + 1 500 + 2 420 less the goodwill's
    //   1 500, no cash: 12 100.
    //   Net change 28 500 + 38 800 + 12 100 = 79 400; 229 600 + 79 400 - 309 000 = 0. The other
    //   way: M's cash +291 000, Datter's 211 600 -> 252 200 to the sale and -252 200 with it.
    // "at 1,00, for 67 900": gain 67 900 - 211 760 = -143 860 (or -64 100 - 79 760), a loss;
    // result 28 500 - 143 860 = -115 360. Datter at the sale SEK 260 000 x 1,00 = 260 000, its
    // translation 260 000 - 88 000 - 115 200 - 28 500 = 28 300 (8 400, SEK 230 000 x 0,08 = 18 400
    // and SEK 30 000 x 0,05 = 1 500).
    //   Operating -115 360 + 143 860 = 28 500.
    //   "Innbetalinger ved salg av datterselskap" 67 900 - 252 200 = -184 300: Datter's cash left
    //   at the sale's rate, SEK 260 000 x 0,97 (its column shows it at 1,00, 260 000); it took
    //   more cash out of the group than the price brought in.
    //   "Endring i immaterielle eiendeler" 0: goodwill 27 600 -> 0, SEK 30 000 x (1,00 - 0,92) =
    //   2 400 less 30 000 x (1,00 - 0,97) = 900 of the rates, 1 500, and 29 100 left at 0,97.
    //   "Effekt av valutakursendringer" 12 100, what the rates moved on Datter's cash while the
    //   group held it: SEK 230 000 x (0,97 - 0,92) + 30 000 x (0,97 - 0,95) = 11 500 + 600; not
    //   the 7 800 they moved on it from the sale to the year's end (SEK 260 000 x 0,03). The other
    //   way: the reserve 7 920 -> 0 with Datter's 28 300 taken out, 20 380, less the goodwill's
    //   1 500, with the goodwill sold's translation 30 000 x (0,97 - 0,88) = 2 700 that left for
    //   the gain, and the minority's 1 680 that left with it: 20 380 - 1 500 + 2 700 - 1 680 =
    //   19 900, less the 7 800 after the sale: 12 100.
    //   Net change 28 500 - 184 300 + 12 100 = -143 700; 229 600 - 143 700 - 85 900 = 0. The other
    //   way: M's cash +67 900, Datter's 211 600 -> 252 200 to the sale (+40 600) and -252 200 with
    //   it: -143 700.
    // "at 1,00, for 67 900, goodwill over twelve years": the goodwill SEK 30 000 amortised SEK 2 500
    // a year (the minority bears none of it). 2010: 2 500 x 0,89 = 2 225; SEK 27 500 left, at 0,92
    // 25 300; the reserve 6 720 and the goodwill's 25 300 - (26 400 - 2 225) = 1 125 (the other
    // way SEK 27 500 x 0,04 + 2 500 x 0,01 = 1 100 + 25): 7 845.
    // 2011: amortised to the sale 6 months, SEK 1 250 x 0,95 = 1 187,5, shown 1 188 (to the even
    // krone). The gain carries the goodwill at 26 400 - 2 225 - 1 187,5 = 22 987,5, 22 988: the
    // loss 67 900 - (185 360 + 22 988) = -140 448, the result before tax 28 500 - 1 188 - 140 448 =
    // -113 136. The other way: M's loss 67 900 - 132 000 = -64 100, Datter's 28 500 less the
    // goodwill's 1 188, and the group's loss beyond M's, 0,8 x (71 200 + 28 500) = 79 760 less the
    // goodwill the gain no longer carries, 26 400 - 22 988 = 3 412, so 76 348: -64 100 + 28 500 -
    // 1 188 - 76 348 = -113 136. Operating -113 136 + 1 188 + 140 448 = 28 500.
    //   "Endring i immaterielle eiendeler" 0: goodwill 25 300 -> 0, amortised 1 188, left with
    //   Datter SEK 26 250 x 0,97 = 25 462,5, 25 462 (to the even krone), the rates' 25 462 - (25 300
    //   - 1 188) = 1 350; the other way SEK 27 500 x 0,05 - 1 250 x 0,02 = 1 375 - 25 = 1 350.
    //   "Effekt av valutakursendringer" 12 100 as above. The other way: the reserve 7 845 -> 0 with
    //   Datter's 28 300 taken out, 20 455; less the goodwill's rates 1 350; with the goodwill sold's
    //   translation the gain took, 25 462 - 22 988 = 2 474; less the minority's 1 680: 19 899; less
    //   the 7 800 after the sale: 12 099. The reserve held 1 125 + 1 350 = 2 475 of the goodwill's
    //   translation (the goodwill as the figures showed it, 26 400 - 2 225 - 1 188 = 22 987, against
    //   25 462), a krone more than the gain took: the other equity took it from the reserve, no rate
    //   moved it, so the line leaves it out: 12 100. Before, 12 099 and "Avvik" -1.
    // "at 1,00, for 67 900, goodwill over seven years": SEK 30 000 over 84 months, which the
    // analysis's schedule counts in whole SEK of the months gone: SEK 4 286 after 12 months
    // (4 285,71), 6 429 after 18 (6 428,57), 8 571 after 24 (8 571,43).
    // 2010: SEK 4 285,71 x 0,89 = 3 814,29, shown 3 814; SEK 25 714 left, at 0,92 23 656,88,
    // 23 657; the goodwill's translation 23 657 - (26 400 - 3 814) = 1 071 (the other way SEK
    // 25 714 x 0,04 + 4 285,71 x 0,01 = 1 028,56 + 42,86 = 1 071,42): the reserve 6 720 + 1 071 =
    // 7 791.
    // 2011: amortised to the sale 6 months. By the schedule SEK 6 429 - 4 286 = 2 143, x 0,95 =
    // 2 035,85; the other way SEK 30 000 x 6 / 84 = 2 142,86, x 0,95 = 2 035,71: shown 2 036 both
    // ways. Before, the year's SEK 4 285,71 less the whole SEK 2 142 from the sale to the year's end,
    // 2 143,71 x 0,95 = 2 036,53, showed 2 037 while the gain counted 2 035,85.
    // The gain carries the goodwill at 26 400 - 3 814,29 - 2 035,85 = 20 549,86, 20 550: the loss
    // 67 900 - (185 360 + 20 550) = -138 010. The other way: M's loss -64 100 less what the group
    // already took of Datter for the 80 %, 79 760, less the goodwill the gain no longer carries,
    // 26 400 - 20 550 = 5 850: -64 100 - 73 910 = -138 010. The result before tax 28 500 - 2 036 -
    // 138 010 = -111 546; the other way -64 100 + 28 500 - 2 036 - 73 910 = -111 546. Operating
    // -111 546 + 2 036 + 138 010 = 28 500.
    //   "Endring i immaterielle eiendeler" 0: goodwill 23 657 -> 0, amortised 2 036, left with
    //   Datter SEK 30 000 - 6 429 = 23 571 x 0,97 = 22 863,87, 22 864, the rates' 22 864 - (23 657 -
    //   2 036) = 1 243; the other way SEK 25 714 x 0,05 - 2 143 x 0,02 = 1 285,70 - 42,86 = 1 242,84.
    //   "Effekt av valutakursendringer" 12 100 as above. The other way: the reserve 7 791 -> 0 with
    //   Datter's 28 300 taken out, 20 509; less the goodwill's rates 1 243; with the goodwill sold's
    //   translation the gain took, 22 864 - 20 550 = 2 314; less the minority's 1 680; less the 7 800
    //   after the sale: 20 509 - 1 243 + 2 314 - 1 680 - 7 800 = 12 100. The reserve held 1 071 +
    //   1 243 = 2 314 of the goodwill's translation (the goodwill as the figures showed it, 26 400 -
    //   3 814 - 2 036 = 20 550, against 22 864), what the gain took: no krone between them.
    //   Net change 28 500 - 184 300 + 12 100 = -143 700; 229 600 - 143 700 - 85 900 = 0.
    // 2012, the year after: M earns 20 000 in cash: result 20 000, net change 20 000, no goodwill
    // amortised, nothing on the line of exchange rates, "Avvik" 0; last year's column is 2011 as
    // shown.
    // "sold in 2012 at 1,02, for 250 000, goodwill over seven years" (HeldAnotherYearFiles): Datter
    // held through 2011 and sold on 1 July 2012, after two closed years of the goodwill's
    // amortisation. The goodwill SEK 30 000 over 84 months; the schedule counts whole SEK 4 286
    // after 12 months, 8 571 after 24, 10 714 after 30 (10 714,29).
    // 2010 as the seven years' above: SEK 4 285,71 x 0,89 = 3 814,29, shown 3 814.
    // 2011 (SEK at 0,95 / 0,97): SEK 30 000 x 12 / 84 = 4 285,71, x 0,95 = 4 071,43 (the other way
    //   360 000 x 0,95 / 84 = 342 000 / 84 = 4 071,43), shown 4 071. The goodwill's SEK 21 429 left
    //   at 0,97, 20 786,13: 20 786; the rates' 20 786 - (23 657 - 4 071) = 1 200; the other way SEK
    //   25 714 x 0,05 - 4 285 x 0,02 = 1 285,70 - 85,70 = 1 200. Datter's translation of the year SEK
    //   260 000 x 0,97 - (211 600 + 28 500) = 12 100 (the other way SEK 230 000 x 0,05 + 30 000 x
    //   0,02 = 11 500 + 600), booked with 2010's 8 400: 20 500.
    //   The balance: cash 18 000 + 252 200 = 270 200 and goodwill 20 786, 290 986. The reserve 0,8 x
    //   20 500 = 16 400 and the goodwill's 1 071 + 1 200 = 2 271 (20 786 against 26 400 - 3 814 -
    //   4 071 = 18 515 as the years showed it): 18 671; the other way, year by year, 2010's 0,8 x
    //   8 400 + 1 071 = 7 791 and 2011's 0,8 x 12 100 + 1 200 = 10 880: 18 671. The minority 0,2 x
    //   252 200 = 50 440 (none of the goodwill); the other way 0,2 x (132 000 + 71 200 + 28 500 +
    //   20 500), its share of Datter's equity as carried and of its translation. The result 28 500 - 4 071 = 24 429. Other equity: 2010's owners' result 0,8 x
    //   71 200 - 3 814 = 53 146 less the minority's 0,2 x 28 500 = 5 700 of this year's, which the
    //   result holds whole: 47 446; the other way 290 986 - 150 000 - 18 671 - 50 440 - 24 429 =
    //   47 446. The cash flow: operating 24 429 + 4 071 = 28 500, the rates on Datter's cash 12 100
    //   (as above): 229 600 + 40 600 - 270 200 = 0.
    // 2012, the year of the sale (SEK's average 1,00, closing rate 1,04, the sale's rate 1,02):
    //   amortised to the sale by the schedule SEK 10 714 - 8 571 = 2 143, x 1,00 = 2 143.
    //   The two closed years' amortisation as their statements showed it: 3 814 + 4 071 = 7 885;
    //   rounded once, 3 814,29 + 4 071,43 = 7 885,71, 7 886: a krone more.
    //   The group's gain: 250 000 less the 80 % as the group carries it: share capital 0,8 x SEK
    //   100 000 x 0,88 = 70 400; other equity 0,8 x (SEK 50 000 x 0,88 + 80 000 x 0,89 + 30 000 x
    //   0,95) = 0,8 x 143 700 = 114 960; the result to the sale 0,8 x SEK 20 000 x 1,00 = 16 000; the
    //   goodwill 26 400 - 3 814,29 - 4 071,43 - 2 143 = 16 371,28, 16 371: 217 731, the gain 32 269.
    //   The other way: M's own gain 250 000 - 132 000 = 118 000 less what the group's results
    //   already took of Datter for the 80 %, 0,8 x (71 200 + 28 500 + 20 000) = 95 760, less the
    //   goodwill amortised, 3 814,29 + 4 071,43 + 2 143 = 10 028,72: 118 000 - 85 731,28 =
    //   32 268,72, 32 269.
    //   The result before tax 20 000 - 2 143 + 32 269 = 50 126; the other way M's 118 000 + Datter's
    //   20 000 - 2 143 - 85 731 = 50 126. Operating 50 126 + 2 143 - 32 269 = 20 000, Datter's SEK
    //   20 000 at 1,00.
    //   "Innbetalinger ved salg av datterselskap" 250 000 - 285 600 (Datter's SEK 280 000 at 1,02) =
    //   -35 600. "Endring i immaterielle eiendeler" 0: goodwill 20 786 -> 0, 2 143 amortised, left
    //   with Datter SEK 30 000 - 10 714 = 19 286 x 1,02 = 19 671,72, 19 672, the rates' 19 672 -
    //   (20 786 - 2 143) = 1 029; the other way SEK 21 429 x 0,05 - 2 143 x 0,02 = 1 071,45 - 42,86 =
    //   1 028,59, and the roundings of 20 786,13 and 19 671,72, 0,13 + 0,28: 1 029.
    //   "Effekt av valutakursendringer" 13 400, what the rates moved on Datter's cash while the
    //   group held it: SEK 260 000 x (1,02 - 0,97) + 20 000 x (1,02 - 1,00) = 13 000 + 400. The other
    //   way, from the translation differences: the reserve 18 671 -> 0 with Datter's own taken out,
    //   39 500 (SEK 280 000 x 1,04 = 291 200 less 132 000, 71 200, 28 500 and 20 000 as the group
    //   carried its equity and results), 20 829; less the goodwill's rates 1 029; with the goodwill
    //   sold's translation the gain took, 19 672 - 16 371 = 3 301; less the minority's share of last
    //   year's, 0,2 x 20 500 = 4 100, which left with it; less the 5 600 the rates moved on Datter's
    //   cash after the sale (SEK 280 000 x 0,02): 20 829 - 1 029 + 3 301 - 4 100 - 5 600 = 13 401.
    //   The reserve held 2 271 + 1 029 = 3 300 of the goodwill's translation (19 672 against 26 400
    //   - 3 814 - 4 071 - 2 143 = 16 372 as the years showed it), a krone less than the gain took:
    //   the other equity gave it, no rate moved it, so the line leaves it out: 13 400. Before, the
    //   line took the closed years' amortisation rounded once (7 886), found the gain's 16 371 and
    //   no krone between them: 13 401, and "Avvik" 1.
    //   Net change 20 000 - 35 600 + 13 400 = -2 200; 270 200 - 2 200 - 268 000 (M's 18 000 +
    //   250 000) = 0. The other way: M's cash +250 000, Datter's 252 200 -> 285 600 to the sale
    //   (+33 400) and -285 600 with it: -2 200.
    //   The balance: cash 268 000, nothing of Datter (goodwill, "Omregningsdifferanser" and the
    //   minority 0); share capital 150 000, the result 50 126, "Annen egenkapital" 268 000 - 150 000
    //   - 50 126 = 67 874. The other way: last year's 47 446 + 24 429 = 71 875, less the minority's
    //   0,2 x 20 000 = 4 000 of this year's result, less the krone the gain took beyond what the
    //   reserve held: 67 874.
    //   Years closed by a version before 2022.9 kept nothing of how far each year's amortisation
    //   as shown lay from its exact kroner. With 2010 closed so, the closing of 2011 keeps 2011's,
    //   4 071 - 4 071,43 = -0,43, and the line takes 3 814,29 + 4 071,43 - 0,43 = 7 885,29, 7 885,
    //   what the years showed: 13 400 as above. With both closed so, it takes 7 885,71 rounded
    //   once, 7 886, as before: 13 401, the net change -2 199 and "Avvik" 1.
    // 2013, the year after: M earns 20 000 in cash: result and net change 20 000, cash 268 000 ->
    // 288 000, nothing on the line of exchange rates, "Avvik" 0; last year's column is 2012 as
    // shown.
    void foreignSubsidiarySoldWhole_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<int>("example");
        QTest::addColumn<int>("goodwillYears");
        QTest::addColumn<int>("saleYear");
        // How many of the years before the sale a version before 2022.9 closed.
        QTest::addColumn<int>("closedEarlier");
        QTest::newRow("at 0,97, for 291 000") << 291000 << u"97"_qs << u"-20500"_qs << 0 << 0 << 2011 << 0;
        QTest::newRow("at 1,00, for 67 900") << 67900 << u"100"_qs << u"-28300"_qs << 1 << 0 << 2011 << 0;
        QTest::newRow("at 1,00, for 67 900, goodwill over twelve years") << 67900 << u"100"_qs << u"-28300"_qs << 2 << 12 << 2011 << 0;
        QTest::newRow("at 1,00, for 67 900, goodwill over seven years") << 67900 << u"100"_qs << u"-28300"_qs << 3 << 7 << 2011 << 0;
        QTest::newRow("sold in 2012 at 1,02, for 250 000, goodwill over seven years")
            << 250000 << u"104"_qs << u"-39500"_qs << 4 << 7 << 2012 << 0;
        QTest::newRow("sold in 2012, goodwill over seven years, 2010 closed by an earlier version")
            << 250000 << u"104"_qs << u"-39500"_qs << 4 << 7 << 2012 << 1;
        QTest::newRow("sold in 2012, goodwill over seven years, 2010 and 2011 closed by an earlier version")
            << 250000 << u"104"_qs << u"-39500"_qs << 5 << 7 << 2012 << 2;
    }
    void foreignSubsidiarySoldWhole()
    {
        QFETCH(int, price);
        QFETCH(QString, closing);
        QFETCH(QString, translation);
        QFETCH(int, example);
        QFETCH(int, goodwillYears);
        QFETCH(int, saleYear);
        QFETCH(int, closedEarlier);
        const auto files = [saleYear, price](int year) {
            return saleYear == 2011 ? ForeignFiles(year, price) : HeldAnotherYearFiles(year, price);
        };
        ImportedGroup group({}, files(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        if (goodwillYears) {
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), goodwillYears));
            group.RunQueue();
        }
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown saldo;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        main->resize(1600, 1000);

        if (saleYear == 2012) {
            // 2011, held the whole year: its goodwill amortisation shown in whole kroner.
            NewYearWithFiles(group, *main, files(2011));
            if (closedEarlier == 1)
                ClosedByAnEarlierVersion(*root);
            if (QTest::currentTestFailed())
                return;
            SetSekRates(*root, u"95"_qs, u"97"_qs);
            QVERIFY(BookOnSaldo(group, u"-20500"_qs, saldo));
            QCOMPARE(saldo.Kroner, BalanceText(0));
            ShowWorksheets(group);
            const QStringList wrong = BalanceDiffers(*root, {{u"Goodwill"_qs, 20786},
                                                             {u"Omregningsdifferanser"_qs, -18671},
                                                             {u"Minoritetsinteresser"_qs, -50440},
                                                             {u"Aksjekapital"_qs, -150000},
                                                             {u"Annen egenkapital"_qs, -47446},
                                                             {u"Årets resultat"_qs, -24429},
                                                             {u"Sum eiendeler"_qs, 290986}});
            QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
            StatementShows(group, *main,
                           {{u"Resultat før skattekostnad"_qs, 24429},
                            {u"Avskrivning på goodwill"_qs, 4071},
                            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                            {u"Endring i immaterielle eiendeler"_qs, 0},
                            {u"Effekt av valutakursendringer"_qs, 12100},
                            {u"Netto endring i kontanter og kontantekvivalenter"_qs, 40600},
                            {u"Beholdning ved periodens begynnelse"_qs, 229600},
                            {u"Beholdning ved periodens slutt"_qs, 270200},
                            {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                           "2011");
            if (QTest::currentTestFailed())
                return;
        }

        NewYearWithFiles(group, *main, files(saleYear));
        if (closedEarlier == 2)
            ClosedByAnEarlierVersion(*root);
        if (QTest::currentTestFailed())
            return;
        if (saleYear == 2011)
            SellEveryShare(group, *main, 80, "2011-7-1", price, 100000, 130000, 30000, u"0,97"_qs);
        else
            SellEveryShare(group, *main, 80, "2012-7-1", price, 100000, 160000, 20000, u"1,02"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, saleYear == 2011 ? u"95"_qs : u"100"_qs, closing);
        QVERIFY(BookOnSaldo(group, translation, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        group.Root()->GetAcquisitionModule()->RecalculateRows();
        const QByteArray year = QByteArray::number(saleYear);
        if (saleYear == 2012) {
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 32269.0);
            ShowWorksheets(group);
            const QStringList wrong = BalanceDiffers(*root, {{u"Goodwill"_qs, 0},
                                                             {u"Omregningsdifferanser"_qs, 0},
                                                             {u"Minoritetsinteresser"_qs, 0},
                                                             {u"Aksjekapital"_qs, -150000},
                                                             {u"Annen egenkapital"_qs, -67874},
                                                             {u"Årets resultat"_qs, -50126},
                                                             {u"Sum eiendeler"_qs, 268000}});
            QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        }
        const QString told = example == 5 ? QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er "
                                                              "ikke lik beholdningen ved periodens slutt: avviket står nederst.")
                                          : QString();
        StatementShows(group, *main, ForeignYearOfTheSale(example), year.constData(), told);
        if (QTest::currentTestFailed())
            return;
        const ShownColumn shownAtSale = CashFlowColumn(group, *main, 1);
        main->resize(800, 600);
        SaveLook(main, u"foreign-whole-sale-cash-flow-%1.png"_qs.arg(example));
        main->resize(1600, 1000);

        NewYearWithFiles(group, *main, files(saleYear + 1));
        if (QTest::currentTestFailed())
            return;
        // SEK's rates of the year after typed as for any company in it: they move nothing of the
        // group's.
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        group.Root()->GetAcquisitionModule()->RecalculateRows();
        const double cashAtSale = 18000 + price;
        TheYearAfterShows(group, *main, shownAtSale,
                          {{u"Resultat før skattekostnad"_qs, 20000},
                           {u"Avskrivning på goodwill"_qs, 0},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 20000},
                           {u"Beholdning ved periodens begynnelse"_qs, cashAtSale},
                           {u"Beholdning ved periodens slutt"_qs, cashAtSale + 20000},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          QByteArray::number(saleYear + 1).constData());
    }

    // The foreign example sold in two steps (SoldInPartThenWholeFiles): 80 % of Datter bought on 1
    // January 2010 for 132 001 at 0,88, the goodwill SEK 150 001,14 - 0,8 x 150 000 = 30 001 over
    // seven years, 26 401 kroner (30 001 x 0,88 = 26 400,88). A quarter of it is not whole kroner:
    // 6 600,25. The schedule counts whole SEK of the months gone: 4 286 after 12 months (4 285,86),
    // 6 429 after 18 (6 428,79), 8 572 after 24 (8 571,71), 10 715 after 30 (10 714,64), 12 858
    // after 36 (12 857,57).
    // 2010 (SEK 0,89 / 0,92): amortised SEK 30 001 x 12 / 84 =
    //   4 285,857 x 0,89 = 3 814,41, shown 3 814; goodwill SEK 25 715 at 0,92, 23 658 (23 657,80);
    //   its translation 23 658 - (26 401 - 3 814) = 1 071; Datter's 8 400 booked; "Nytt år".
    // 2011 (SEK 0,95 / 1,00): 20 of the 80 % sold on 1 July at 0,97 for 67 900.
    //   The goodwill the quarter sold takes: SEK (30 001 - 6 429) / 4 = 5 893, of it amortised to
    //   the sale (6 429 - 4 286) / 4 = 535,75. The year's amortisation: the purchase's SEK 4 285,857
    //   less the quarter's 1 071,464 of the whole year, with the quarter's 535,75 to the sale: SEK
    //   3 750,143, x 0,95 = 3 562,64, shown 3 563; the other way, three quarters of the year's
    //   3 214,39 and the quarter's 535,75 to the sale: 3 750,14.
    //   The shares sold as the group carries them: share capital 0,2 x 88 000 = 17 600, other
    //   equity 0,2 x 115 200 = 23 040, the result to the sale 0,2 x SEK 30 000 x 0,95 = 5 700, the
    //   goodwill a quarter of 26 401 - 3 814,41 = 5 646,65 less SEK 535,75 x 0,95 = 508,96: 5 137,69,
    //   5 138: 51 478. The gain 67 900 - 51 478 = 16 422. The other way: M's own 34 900 less what
    //   the group's results took of Datter for the 20 %, 0,2 x (71 200 + 28 500) = 19 940, with the
    //   goodwill they amortised of the quarter, 953,60 + 508,96 = 1 462,56, and the quarter of the
    //   purchase the group counts beside M's cost, 33 000,25 - 33 000 = 0,25: 34 900 - 19 940 +
    //   1 462,56 - 0,25 = 16 422,31, 16 422.
    //   The result: Datter's SEK 60 000 x 0,95 = 57 000, less 3 563, with the gain: 69 859.
    //   The balance: goodwill SEK 21 429 - 5 357 = 16 072 (three quarters of 21 429, 16 071,75) at
    //   1,00: 16 072. As the statements showed it: 26 401 - 3 814 - 3 563 - 5 138 = 13 886, so the
    //   reserve holds 2 186 of its translation; the other way, 2010's 1 071, the rates this year
    //   16 072 - (23 658 - 3 563 - 5 716) = 1 693 (the quarter left at 0,97, SEK 5 893 x 0,97 =
    //   5 716,21), less what the gain took of the quarter's, 5 716 - 5 138 = 578: 2 186. Datter's
    //   own 29 800 (8 400 and SEK 230 000 x 0,08 + 60 000 x 0,05 = 21 400), 60 % of it 17 880:
    //   "Omregningsdifferanser" 20 066. The minority 0,4 x 290 000 = 116 000. Cash 85 899 + 290 000
    //   = 375 899; assets with the goodwill 391 971. "Annen egenkapital" 2010's owners' 0,8 x 71 200
    //   - 3 814 = 53 146 less the minority's 0,2 x 28 500 + 0,4 x 28 500 = 17 100 of the year's
    //   result, which the result holds whole: 36 046; the other way 391 971 - 150 000 - 20 066 -
    //   116 000 - 69 859 = 36 046.
    //   The cash flow: operating 69 859 + 3 563 - 16 422 = 57 000, Datter's SEK 60 000 at 0,95;
    //   "Innbetalinger ved salg av aksjer i datterselskap" 67 900; "Effekt av
    //   valutakursendringer" what the rates moved on Datter's cash, 21 400. The other way: the
    //   reserve 7 791 -> 20 066 (+12 275) and the minority's share of Datter's translation 1 680 ->
    //   11 920 (+10 240), less the goodwill's rates 1 693, with its translation the gain took, 578:
    //   12 275 + 10 240 - 1 693 + 578 = 21 400 (the shares sold's 0,2 x 20 500 = 4 100 of Datter's
    //   went from the reserve to the minority). 57 000 + 67 900 + 21 400 = 146 300; 229 599 +
    //   146 300 - 375 899 = 0.
    // 2012 (SEK 1,00 / 1,04): the 60 % sold on 1 July at 1,02 for 250 000, after "Nytt år".
    //   Amortised to the sale SEK (10 715 - 8 572) x 3 / 4 = 1 607,25 x 1,00, shown 1 607.
    //   The goodwill as the gain carries it: three quarters of 26 401 less the purchase's
    //   amortisation before the year, 3 814,41 + 4 285,857 x 0,95 = 7 885,98, 0,75 x 18 515,02 =
    //   13 886,27, less 1 607,25: 12 279,02, 12 279. As the statements held it: 13 886 (above) -
    //   1 607 = 12 279: the same, no krone between them. Before, the line took three quarters of
    //   the 26 401 and of the amortisation rounded apart, 19 800,75 as 19 801 and 0,75 x 7 885,98
    //   with the closed years' roundings (-0,41 + 0,36), 5 914,43, as 5 914: 19 801 - 5 914 -
    //   1 607 = 12 280, and left out a krone no rounding moved: 6 199 and "Avvik" -1.
    //   The gain: 250 000 less share capital 0,6 x 88 000 = 52 800, other equity 0,6 x 172 200 =
    //   103 320, the result to the sale 0,6 x 20 000 = 12 000 and the goodwill 12 279: 250 000 -
    //   180 399 = 69 601. The other way: the shares as bought, 0,6 x 132 000 + 19 800,75 =
    //   99 000,75, with the results the group took of them, 0,6 x (71 200 + 57 000 + 20 000) =
    //   88 920, less the goodwill amortised, 0,75 x 7 885,98 + 1 607,25 = 7 521,73: 180 399,02,
    //   69 600,98, 69 601. The result: Datter's 20 000 less 1 607 with the gain: 87 994.
    //   The cash flow: operating 87 994 + 1 607 - 69 601 = 20 000; "Innbetalinger ved salg av
    //   datterselskap" 250 000 - SEK 310 000 x 1,02 = -66 200; "Endring i immaterielle eiendeler"
    //   0; "Effekt av valutakursendringer" SEK 290 000 x 0,02 + 20 000 x 0,02 = 6 200. The other
    //   way: the reserve 20 066 -> 0 and the minority's translation 11 920 -> 0, -31 986; with what
    //   left for the gain, 0,6 x 36 000 = 21 600 of Datter's (SEK 310 000 x 1,02 = 316 200 less
    //   88 000 + 172 200 + 20 000) and the goodwill's 14 753 - 12 279 = 2 474 (three quarters of
    //   SEK 30 001 - 10 715 = 19 286, 14 464,5, in whole SEK to the even 14 464, x 1,02 =
    //   14 753,28), and the minority's 0,4 x 36 000 = 14 400 that left with it; less the goodwill's
    //   rates 14 753 - (16 072 - 1 607) = 288: -31 986 + 21 600 + 2 474 + 14 400 - 288 = 6 200.
    //   The reserve held 2 186 + 288 = 2 474 of the goodwill's translation, what the gain took.
    //   Net change 20 000 - 66 200 + 6 200 = -40 000; 375 899 - 40 000 - 335 899 = 0. The other
    //   way: M's cash +250 000, Datter's 290 000 -> 316 200 and -316 200 with it: -40 000.
    //   The balance: nothing of Datter; "Annen egenkapital" 335 899 - 150 000 - 87 994 = 97 905;
    //   the other way 36 046 + 69 859 less the minority's 0,4 x 20 000 of this year's result.
    //   With 2010 and 2011 closed by a version before 2022.9, which kept none of the closed years'
    //   roundings, the line takes three quarters of 26 401 less 7 885,98, 13 886,27, rounded once:
    //   13 886, the same. Before, 19 801 - 5 914 (5 914,48) = 13 887, and 6 199.
    // 2013: M earns 20 000 in cash: net change 20 000, cash 335 899 -> 355 899, "Avvik" 0.
    // Each last-year column is the year before as it was shown.
    void foreignSubsidiarySoldInPartThenWhole_data()
    {
        QTest::addColumn<bool>("closedEarlier");
        QTest::newRow("the closed years' amortisation kept as shown") << false;
        QTest::newRow("2010 and 2011 closed by an earlier version") << true;
    }
    void foreignSubsidiarySoldInPartThenWhole()
    {
        QFETCH(bool, closedEarlier);
        ImportedGroup group({}, SoldInPartThenWholeFiles(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        DatterMadeSekAndBought(group, *main, 132001, u"0,88"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 7));
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "PurchaseGoodwill")), 30001.0);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown saldo;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        main->resize(1600, 1000);

        NewYearWithFiles(group, *main, SoldInPartThenWholeFiles(2011));
        SellShares(group, *main, -20, "2011-7-1", 67900, 100000, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 16422.0);
        ShowWorksheets(group);
        QStringList wrong = BalanceDiffers(*root, {{u"Goodwill"_qs, 16072},
                                                   {u"Omregningsdifferanser"_qs, -20066},
                                                   {u"Minoritetsinteresser"_qs, -116000},
                                                   {u"Aksjekapital"_qs, -150000},
                                                   {u"Annen egenkapital"_qs, -36046},
                                                   {u"Årets resultat"_qs, -69859},
                                                   {u"Sum eiendeler"_qs, 391971}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        StatementShows(group, *main,
                       {{u"Resultat før skattekostnad"_qs, 69859},
                        {u"Avskrivning på goodwill"_qs, 3563},
                        {u"Gevinst ved salg av aksjer i datterselskap"_qs, -16422},
                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 57000},
                        {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                        {u"Endring i immaterielle eiendeler"_qs, 0},
                        {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 67900},
                        {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 67900},
                        {u"Effekt av valutakursendringer"_qs, 21400},
                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 146300},
                        {u"Beholdning ved periodens begynnelse"_qs, 229599},
                        {u"Beholdning ved periodens slutt"_qs, 375899},
                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                       "2011");
        if (QTest::currentTestFailed())
            return;
        const ClosedYear partSaleYear = ClosedYearShown(group, *main);

        NewYearWithFiles(group, *main, SoldInPartThenWholeFiles(2012));
        if (closedEarlier)
            ClosedByAnEarlierVersion(*root);
        if (QTest::currentTestFailed())
            return;
        SellShares(group, *main, -60, "2012-7-1", 250000, 100000, 190000, 20000, u"1,02"_qs, 3);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 3, "SellsAll")));
        SetSekRates(*root, u"100"_qs, u"104"_qs);
        // Datter's translation in all: SEK 310 000 x 1,04 = 322 400 less 88 000, 172 200 and 20 000.
        QVERIFY(BookOnSaldo(group, u"-42200"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 3, "sid1 F24 value")), 69601.0);
        ShowWorksheets(group);
        wrong = BalanceDiffers(*root, {{u"Goodwill"_qs, 0},
                                       {u"Omregningsdifferanser"_qs, 0},
                                       {u"Minoritetsinteresser"_qs, 0},
                                       {u"Aksjekapital"_qs, -150000},
                                       {u"Annen egenkapital"_qs, -97905},
                                       {u"Årets resultat"_qs, -87994},
                                       {u"Sum eiendeler"_qs, 335899}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        TheYearAfterShows(group, *main, partSaleYear.Statements.CashFlow,
                          {{u"Resultat før skattekostnad"_qs, 87994},
                           {u"Avskrivning på goodwill"_qs, 1607},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, -69601},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Innbetalinger ved salg av datterselskap"_qs, -66200},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -66200},
                           {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 6200},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, -40000},
                           {u"Beholdning ved periodens begynnelse"_qs, 375899},
                           {u"Beholdning ved periodens slutt"_qs, 335899},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2012");
        if (QTest::currentTestFailed())
            return;
        QString differ = LastYearDifferences(group, *main, partSaleYear.Statements, partSaleYear.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011 as shown | 2012's last-year columns:\n"_qs + differ));
        const ClosedYear saleYear = ClosedYearShown(group, *main);

        NewYearWithFiles(group, *main, SoldInPartThenWholeFiles(2013));
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        root->GetAcquisitionModule()->RecalculateRows();
        TheYearAfterShows(group, *main, saleYear.Statements.CashFlow,
                          {{u"Resultat før skattekostnad"_qs, 20000},
                           {u"Avskrivning på goodwill"_qs, 0},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 20000},
                           {u"Beholdning ved periodens begynnelse"_qs, 335899},
                           {u"Beholdning ved periodens slutt"_qs, 355899},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2013");
        if (QTest::currentTestFailed())
            return;
        differ = LastYearDifferences(group, *main, saleYear.Statements, saleYear.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012 as shown | 2013's last-year columns:\n"_qs + differ));
    }

    // The example sold in two steps at 132 003 (SoldInPartThenWholeFiles), where the two sales'
    // fractions of the goodwill in whole SEK round apart. The goodwill: 132 003 / 0,88 =
    // 150 003,41 less 0,8 x 150 000, SEK 30 003; the schedule (84 months) counts 8 572 after 24
    // months (8 572,29), 10 715 after 30 (10 715,36), 12 858 after 36 (12 858,43), 6 429 after 18.
    // The quarter sold in 2011 took 0,25 x (30 003 - 6 429) = 5 893,5, 5 894, and by the end of
    // 2012 its share of the amortisation after it, 0,25 x (12 858 - 6 429) = 1 607,25, 1 607: it
    // leaves -4 287 at the end of 2012; the purchase 30 003 - 12 858 = 17 145.
    // 2012: the rest, three quarters, sold on 1 July: 0,75 x (30 003 - 10 715) = 14 466. What the
    // group carried then, the other way: at the start of the year 30 003 - 8 572 = 21 431 less the
    // quarter's 5 894 - 536 (0,25 x 2 143 = 535,75) = 5 358, 16 073; amortised to the sale
    // 0,75 x 2 143 = 1 607,25, 1 607; 16 073 - 1 607 = 14 466, the same, so the gain does not move.
    // What stays: 17 145 - 4 287 = 12 858 at the end of the year, which the whole sale takes out
    // whole: "Goodwill" 0. Its own share of the amortisation after it, 0,75 x (12 858 - 10 715) =
    // 1 607,25, 1 607, would have left 17 145 - 4 287 - (14 466 - 1 607) = -1.
    // The gain: 250 000 less share capital 52 800, other equity 103 320, the result to the sale
    // 12 000 (as at 132 001) and the goodwill as the gain carries it: 0,75 x (30 003 x 0,88 =
    // 26 402,64 less the purchase's amortisation in 2010 and 2011, 4 286,143 x 0,89 + 4 286,143 x
    // 0,95 = 3 814,67 + 4 071,84 = 7 886,51) = 13 887,10, less 1 607,25 x 1,00 to the sale:
    // 12 279,85, 12 280; 250 000 - 180 400 = 69 600. The other way: the shares as bought,
    // 0,6 x 150 000 x 0,88 = 79 200 and 0,75 x 26 402,64 = 19 801,98, with the results the group
    // took of them 88 920, less the goodwill amortised 0,75 x 7 886,51 + 1 607,25 = 7 522,13:
    // 180 399,85; 69 600,15, 69 600.
    // The result: Datter's 20 000 less the year's amortisation, SEK 1 607,25 x 1,00, 1 607, with
    // the gain: 87 993. Operating 87 993 + 1 607 - 69 600 = 20 000. Cash: M's 150 000 - 132 003 +
    // 67 900 = 85 897 and Datter's 290 000 at the start, 375 897; M's 335 897 at the end:
    // -40 000 = 20 000 - 66 200 + 6 200 (the lines as at 132 001), "Avvik" 0. The balance:
    // "Annen egenkapital" 335 897 - 150 000 - 87 993 = 97 904; the other way, at 132 001 97 905,
    // with 2 kroner less cash and a krone less of the result: 97 904.
    // 2013: M earns 20 000 in cash: net change 20 000, cash 335 897 -> 355 897, "Avvik" 0.
    void foreignSubsidiarySoldInPartThenWholeLeavesNoGoodwill()
    {
        const int price = 132003;
        ImportedGroup group({}, SoldInPartThenWholeFiles(2010, price));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        DatterMadeSekAndBought(group, *main, price, u"0,88"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 7));
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "PurchaseGoodwill")), 30003.0);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown saldo;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, saldo));
        main->resize(1600, 1000);

        NewYearWithFiles(group, *main, SoldInPartThenWholeFiles(2011, price));
        SellShares(group, *main, -20, "2011-7-1", 67900, 100000, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, saldo));
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "SoldGoodwill")), 5894.0);

        NewYearWithFiles(group, *main, SoldInPartThenWholeFiles(2012, price));
        SellShares(group, *main, -60, "2012-7-1", 250000, 100000, 190000, 20000, u"1,02"_qs, 3);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"100"_qs, u"104"_qs);
        QVERIFY(BookOnSaldo(group, u"-42200"_qs, saldo));
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 3, "SoldGoodwill")), 14466.0);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 3, "sid1 F24 value")), 69600.0);
        ShowWorksheets(group);
        const QStringList wrong = BalanceDiffers(*root, {{u"Goodwill"_qs, 0},
                                                         {u"Omregningsdifferanser"_qs, 0},
                                                         {u"Minoritetsinteresser"_qs, 0},
                                                         {u"Aksjekapital"_qs, -150000},
                                                         {u"Annen egenkapital"_qs, -97904},
                                                         {u"Årets resultat"_qs, -87993},
                                                         {u"Sum eiendeler"_qs, 335897}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        StatementShows(group, *main,
                       {{u"Resultat før skattekostnad"_qs, 87993},
                        {u"Avskrivning på goodwill"_qs, 1607},
                        {u"Gevinst ved salg av aksjer i datterselskap"_qs, -69600},
                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                        {u"Innbetalinger ved salg av datterselskap"_qs, -66200},
                        {u"Endring i immaterielle eiendeler"_qs, 0},
                        {u"Effekt av valutakursendringer"_qs, 6200},
                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, -40000},
                        {u"Beholdning ved periodens begynnelse"_qs, 375897},
                        {u"Beholdning ved periodens slutt"_qs, 335897},
                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                       "2012");
        if (QTest::currentTestFailed())
            return;
        const ClosedYear saleYear = ClosedYearShown(group, *main);

        // 2013: the sale's rest still closes what the others leave at the start of the year, and
        // the last-year columns are 2012 as shown.
        NewYearWithFiles(group, *main, SoldInPartThenWholeFiles(2013, price));
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        root->GetAcquisitionModule()->RecalculateRows();
        TheYearAfterShows(group, *main, saleYear.Statements.CashFlow,
                          {{u"Resultat før skattekostnad"_qs, 20000},
                           {u"Avskrivning på goodwill"_qs, 0},
                           {u"Endring i immaterielle eiendeler"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 20000},
                           {u"Beholdning ved periodens begynnelse"_qs, 335897},
                           {u"Beholdning ved periodens slutt"_qs, 355897},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2013");
        if (QTest::currentTestFailed())
            return;
        const QString differ = LastYearDifferences(group, *main, saleYear.Statements, saleYear.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012 as shown | 2013's last-year columns:\n"_qs + differ));
    }

    // The foreign example sold in steps (StepsSoldFiles) and the rest on 1 July 2012 at
    // 1,02: each sale takes its share of the goodwill in whole kroner, and the year of the sale of
    // every share ties however many sales came before and whichever years they fell in.
    // The goodwill: SEK 150 000 - 0,8 x 150 000 = 30 000, 26 400 kroner, over seven years, SEK
    // 4 285,714 a year; the schedule's whole SEK after 12 months 4 286, 16 5 714, 21 7 500, 24 8 571,
    // 27 9 643, 30 10 714. Amortised in 2010 SEK 4 285,714 x 0,89 = 3 814,29, shown 3 814; the
    // purchase's by the start of 2012 3 814,29 + 4 285,714 x 0,95 = 7 885,71.
    // Each 10 % sold is an eighth of the purchase (10/80, then 10/70 of seven eighths), 5 % of the
    // 60 % left a sixteenth (5/60 of six eighths); each takes its share of 26 400 less what was
    // amortised before its year, less its share of the schedule's SEK from the start of its year to
    // its date at the year's average rate:
    //   1 May 2011: 22 585,71 / 8 = 2 823,21 - (5 714 - 4 286) / 8 = 178,5 x 0,95 = 169,58: 2 653,64,
    //     2 654 (0,36 over);
    //   1 October 2011: 2 823,21 - (7 500 - 4 286) / 8 = 401,75 x 0,95 = 381,66: 2 441,55, 2 442
    //     (0,45 over);
    //   1 April 2012, 10 %: (26 400 - 7 885,71) / 8 = 2 314,29 - (9 643 - 8 571) / 8 = 134 x 1,00:
    //     2 180,29, 2 180; 5 %: 1 157,14 - 67: 1 090,14, 1 090.
    // The rest, sold whole, takes its share of 18 514,29 (26 400 - 7 885,71) less its share of
    // (10 714 - 8 571) = 2 143 SEK at 1,00: three quarters 13 885,71 - 1 607,25 = 12 278,46, 12 278;
    // eleven sixteenths 12 728,57 - 1 473,31 = 11 255,26, 11 255.
    // Each year's cash flow, whatever the sales: operating Datter's earnings (2011 SEK 60 000 x 0,95
    // = 57 000, 2012 to the sale SEK 20 000 x 1,00), the prices of the part sales on "Innbetalinger
    // ved salg av aksjer i datterselskap", and the rates on Datter's cash: 2011 SEK 230 000 x 0,08 +
    // 60 000 x 0,05 = 21 400, 2012 to the sale SEK 290 000 x 0,02 + 20 000 x 0,02 = 6 200. The whole
    // sale brings the price less Datter's cash at 1,02, SEK 310 000, 316 200.
    // Two sales in 2011: 2011's amortisation SEK 4 285,714 less the two eighths' whole year 1 071,43
    // with theirs to the sales 178,5 + 401,75: 3 794,54 x 0,95 = 3 604,81, shown 3 605. The goodwill
    // as the statements held it at the start of 2012: 26 400 - 3 814 - 3 605 - 2 654 - 2 442 =
    // 13 885; less 2012's 1 607,25, shown 1 607: 12 278, what the sale takes: no krone moved
    // between the translation differences and the other equity. Before, the line rounded the
    // exact amount less the years' roundings alone (-0,29 + 0,19), 13 885,81, to 13 886, and took
    // a krone that the two sales' roundings (0,36 + 0,45) had already taken: 6 199, "Avvik" -1.
    // A sale in 2011 and one in 2012: 2011's SEK 4 285,714 - 535,71 + 178,5 = 3 928,50 x 0,95 =
    // 3 732,08, shown 3 732; at the start of 2012 26 400 - 3 814 - 3 732 - 2 654 = 16 200; April's
    // sale took 2 180, the year's amortisation 134 + 1 607,25 = 1 741,25, shown 1 741: 12 279 held
    // at the sale, where it takes 12 278: a krone moved, which the line leaves out. Before, the
    // line took the three quarters at the start of the year, 13 885,81, 13 886, less 1 741, 12 145:
    // it missed April's 134 of the year's amortisation and the krone, 6 334, "Avvik" 134.
    // Three sales (10 % in May and in October 2011, 5 % in April 2012, which leaves 55 %: a tenth
    // more would leave the group 50 % and end its control): at the start of 2012 13 885, as two in
    // 2011; April's 1 090 and the year's 67 + 1 473,31 = 1 540,31, shown 1 540: 11 255 held,
    // 11 255 taken: no krone. Before, the line missed April's 67 and the krone: "Avvik" 66.
    // Of a group whose 2011 a version before 2022.12 closed, May's rounding (0,36) is not known:
    // the start of 2012 rounded once, 16 200,36 as 16 200, still finds it, one sale's rounding
    // being less than half a krone.
    void foreignSubsidiarySoldInSteps_data()
    {
        QTest::addColumn<std::vector<PartSale>>("partSales");
        QTest::addColumn<int>("whole");
        QTest::addColumn<int>("carriedTaken");
        // 2011 closed by a version before 2022.12, which kept none of its sales' roundings.
        QTest::addColumn<bool>("closedEarlier");
        QTest::newRow("two part sales the same year")
            << std::vector<PartSale>{{2011, "2011-5-1", "0,96", 10, 34000}, {2011, "2011-10-1", "0,99", 10, 34000}}
            << 250000 << 12278 << false;
        QTest::newRow("two part sales in different years")
            << std::vector<PartSale>{{2011, "2011-5-1", "0,96", 10, 34000}, {2012, "2012-4-1", "1,01", 10, 34000}}
            << 250000 << 12278 << false;
        QTest::newRow("two part sales in different years, 2011 closed by an earlier version")
            << std::vector<PartSale>{{2011, "2011-5-1", "0,96", 10, 34000}, {2012, "2012-4-1", "1,01", 10, 34000}}
            << 250000 << 12278 << true;
        QTest::newRow("three part sales")
            << std::vector<PartSale>{{2011, "2011-5-1", "0,96", 10, 34000}, {2011, "2011-10-1", "0,99", 10, 34000},
                                     {2012, "2012-4-1", "1,01", 5, 17000}}
            << 230000 << 11255 << false;
    }
    void foreignSubsidiarySoldInSteps()
    {
        QFETCH(std::vector<PartSale>, partSales);
        QFETCH(int, whole);
        QFETCH(int, carriedTaken);
        QFETCH(bool, closedEarlier);
        ImportedGroup group({}, StepsSoldFiles(2010, partSales, whole));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        DatterMadeSekAndBought(group, *main, 132000, u"0,88"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 7));
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "PurchaseGoodwill")), 30000.0);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown saldo;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, saldo));
        main->resize(1600, 1000);

        // Datter's equity at a date of each year: its result to the date, SEK 5 000 a month in 2011
        // (60 000 in the year), 20 000 in the six months of 2012 to the sale.
        int analysis = 2, held = 80;
        double prices = 0;
        for (int year : {2011, 2012}) {
            NewYearWithFiles(group, *main, StepsSoldFiles(year, partSales, whole));
            if (QTest::currentTestFailed())
                return;
            for (int sale = 2; year == 2012 && closedEarlier && sale < analysis; ++sale)
                QVERIFY(DcSetFloat(FormField(*root, "ACQ", sale, "SoldGoodwillRoundingKept"), 0));
            double pricesThisYear = 0;
            for (const PartSale& sale : partSales) {
                if (sale.Year != year)
                    continue;
                const int month = QDate::fromString(QString::fromLatin1(sale.Date), u"yyyy-M-d"_qs).month();
                SellShares(group, *main, -sale.Percent, sale.Date, sale.Price, 100000, year == 2011 ? 130000 : 190000,
                           year == 2011 ? 5000 * (month - 1) : 20000 * (month - 1) / 6, QString::fromLatin1(sale.Rate),
                           analysis++);
                if (QTest::currentTestFailed())
                    return;
                held -= sale.Percent;
                pricesThisYear += sale.Price;
            }
            if (year == 2012) {
                SellShares(group, *main, -held, "2012-7-1", whole, 100000, 190000, 20000, u"1,02"_qs, analysis);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY(DcGetBool(FormField(*root, "ACQ", analysis, "SellsAll")));
            }
            SetSekRates(*root, year == 2011 ? u"95"_qs : u"100"_qs, year == 2011 ? u"100"_qs : u"104"_qs);
            QVERIFY(BookOnSaldo(group, year == 2011 ? u"-29800"_qs : u"-42200"_qs, saldo));
            root->GetAcquisitionModule()->RecalculateRows();
            const double begin = year == 2011 ? 229600 : 18000 + prices + 290000;
            if (year == 2011) {
                StatementShows(group, *main,
                               {{u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 57000},
                                {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, pricesThisYear},
                                {u"Effekt av valutakursendringer"_qs, 21400},
                                {u"Beholdning ved periodens begynnelse"_qs, begin},
                                {u"Beholdning ved periodens slutt"_qs, 18000 + pricesThisYear + 290000},
                                {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                               "2011");
            } else {
                QCOMPARE(DcGetFloat(FormField(*root, "ACQ", analysis, "SoldGoodwillCarriedKr")), double(carriedTaken));
                StatementShows(group, *main,
                               {{u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                                {u"Innbetalinger ved salg av datterselskap"_qs, whole - 316200},
                                {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, pricesThisYear},
                                {u"Effekt av valutakursendringer"_qs, 6200},
                                {u"Beholdning ved periodens begynnelse"_qs, begin},
                                {u"Beholdning ved periodens slutt"_qs, 18000 + prices + pricesThisYear + whole},
                                {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                               "2012");
            }
            if (QTest::currentTestFailed())
                return;
            prices += pricesThisYear;
        }
    }

    // The foreign example (ForeignFiles) with a surplus value: the machines of Datter are worth SEK
    // 20 000 more than their book value (none) at the purchase, over five years (SEK 4 000 a
    // year), their deferred tax 27 %, SEK 5 400: goodwill SEK 150 000 - 0,8 x (150 000 + 20 000 -
    // 5 400) = 18 320, not amortised. 2010 at 0,89 / 0,92 as foreignSubsidiarySoldWhole, Datter's
    // translation 8 400 booked; "Nytt år". 2011: sold on 1 July at 0,97 for 291 000, SEK's average
    // 0,95, its closing rate 0,97 (Datter's translation 20 500 booked, as there).
    // The machines' surplus value: SEK 16 000 at the start, at 0,92 14 720 (as "Nytt år" carried
    // it); amortised to the sale (18 of 60 months: 6 000, 4 000 of it in 2010) SEK 2 000, at 0,95
    // 1 900; SEK 14 000 at the sale, at the sale's rate 13 580. What the rates moved on it to the
    // sale: 13 580 - (14 720 - 1 900) = 760; the other way, SEK 16 000 x (0,97 - 0,92) - 2 000 x
    // (0,97 - 0,95) = 800 - 40 = 760. Its deferred tax: SEK 4 320 at the start, 3 974 (3 974,4);
    // 540 released, at 0,95 513; SEK 3 780 at the sale, 3 667 (3 666,6): the rates 3 667 - (3 974
    // - 513) = 206 more of it; the other way SEK 4 320 x 0,05 - 540 x 0,02 = 205,2, the rest the
    // rounding of the kroner at the start and at the sale (0,4 + 0,4).
    // The group's gain: the price less the 80 % as the group carries it: share capital 0,8 x
    // SEK 100 000 x 0,88 = 70 400, other equity 0,8 x 115 200 = 92 160, the result to the sale
    // 0,8 x SEK 30 000 x 0,95 = 22 800, goodwill SEK 18 320 x 0,88 = 16 122 (16 121,6) and the
    // surplus value net of tax, 0,8 x (SEK 14 600 x 0,88 - 2010's 2 920 x 0,89 - 2011's 1 460 x
    // 0,95) = 0,8 x (12 848 - 2 598,8 - 1 387) = 7 090 (7 089,76): 208 572; 291 000 - 208 572 =
    // 82 428. The other way, M's own gain 291 000 - 132 000 = 159 000 less what the group's
    // results already took of Datter for the 80 %, 0,8 x (71 200 + 28 500) = 79 760, less its
    // share of the surplus value's amortisation net of tax, 0,8 x (2 598,8 + 1 387) = 3 189
    // (3 188,64): 159 000 - 76 571 = 82 429, the krone the rounding of the pieces above (0,36).
    // The result before tax: Datter's 28 500, the surplus value's amortisation 1 900 and the gain
    // 82 428: 109 028.
    //   "Resultat før skattekostnad" 109 028; "Gevinst ved salg av aksjer i datterselskap"
    //   -82 428 (no cash); "Ordinære avskrivninger" 1 900; "Periodens betalte skatt" 0: the tax
    //   income of 513 (the deferred tax released) taken back, and the deferred tax's fall by the
    //   same 513 to the sale; the 3 667 it stood at at the sale (3 974 - 513 and the rates' 206)
    //   left with Datter: no flow.
    //   Operating 109 028 - 82 428 + 1 900 = 28 500, Datter's SEK 30 000 earned at 0,95.
    //   "Innbetalinger ved salg av datterselskap" 291 000 - 252 200 (Datter's SEK 260 000 at
    //   0,97) = 38 800. "Endring i immaterielle eiendeler" 0: goodwill 16 854 -> 0, SEK 18 320 x
    //   0,05 = 916 of the rates, 17 770 left with Datter at 0,97.
    //   "Effekt av valutakursendringer" 12 100, what the rates moved on Datter's cash to the sale:
    //   SEK 230 000 x (0,97 - 0,92) + 30 000 x (0,97 - 0,95) = 11 500 + 600; not the 760 on the
    //   machines' surplus value nor the 206 on its deferred tax. The other way, from the
    //   translation differences: "Omregningsdifferanser" 7 850 -> 0, Datter's own 20 500 booked
    //   this year taken out with it, 12 650; less the goodwill's rates 916; less the minority's
    //   share of last year's, 1 779 (1 680 of Datter's own and 0,2 x (SEK 11 680 x 0,92 -
    //   10 249,2) = 99 of the surplus value's), which left with the minority; plus what the shares
    //   took for the gain, 1 648 of the goodwill's and 841 of the surplus value's (0,8 x SEK
    //   10 220 x 0,97 = 7 931 less the 7 090 carried); less the surplus value's part of that,
    //   841 less the 497 it carried at the start (14 720 - 3 974 = 10 746 against 12 848 -
    //   2 598,8 = 10 249,2 as the group carried it), 344: 12 650 - 916 - 1 779 + 2 489 - 344 =
    //   12 100.
    //   Net change 28 500 + 38 800 + 12 100 = 79 400; 229 600 + 79 400 - 309 000 = 0. The other
    //   way: M's cash +291 000, Datter's 211 600 -> 252 200 to the sale and -252 200 with it.
    //   The machines 14 720 -> 0: 1 900 amortised (the line of depreciation), 760 the rates' and
    //   13 580 left with Datter: no words name them.
    // 2012, the year after: M earns 20 000 in cash: result 20 000, net change 20 000, nothing on
    // the line of exchange rates, "Avvik" 0; last year's column is 2011 as shown.
    void foreignSurplusValueSoldWhole()
    {
        const int price = 291000;
        ImportedGroup group({}, ForeignFiles(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        SpecifySurplusValue(group, 223, 20000, 5);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F21 value")), 5400);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 18320);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown saldo;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        main->resize(1600, 1000);
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(WorksheetTotal(*root->BalanceLayout(), u"Maskiner og anlegg"_qs), 14720.0);

        NewYearWithFiles(group, *main, ForeignFiles(2011, price));
        if (QTest::currentTestFailed())
            return;
        SellEveryShare(group, *main, 80, "2011-7-1", price, 100000, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"97"_qs);
        QVERIFY(BookOnSaldo(group, u"-20500"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        root->GetAcquisitionModule()->RecalculateRows();
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 101, "sid1 F14 value")), 14000.0);
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 101, "sid1 F17 value")), 3780.0);
        StatementShows(group, *main,
                       {{u"Resultat før skattekostnad"_qs, 109028},
                        {u"Periodens betalte skatt"_qs, 0},
                        {u"Ordinære avskrivninger"_qs, 1900},
                        {u"Gevinst ved salg av aksjer i datterselskap"_qs, -82428},
                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                        {u"Innbetalinger ved salg av datterselskap"_qs, 38800},
                        {u"Endring i immaterielle eiendeler"_qs, 0},
                        {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 38800},
                        {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                        {u"Effekt av valutakursendringer"_qs, 12100},
                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 79400},
                        {u"Beholdning ved periodens begynnelse"_qs, 229600},
                        {u"Beholdning ved periodens slutt"_qs, 309000},
                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                       "2011");
        if (QTest::currentTestFailed())
            return;
        const ShownColumn shown2011 = CashFlowColumn(group, *main, 1);

        NewYearWithFiles(group, *main, ForeignFiles(2012, price));
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        root->GetAcquisitionModule()->RecalculateRows();
        TheYearAfterShows(group, *main, shown2011,
                          {{u"Resultat før skattekostnad"_qs, 20000},
                           {u"Ordinære avskrivninger"_qs, 0},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 20000},
                           {u"Beholdning ved periodens begynnelse"_qs, 18000.0 + price},
                           {u"Beholdning ved periodens slutt"_qs, 38000.0 + price},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2012");
    }

    // The foreign example with a surplus value on a debt (DebtFiles): Datter's loan of SEK 100 000
    // (its book value) is worth Fair at the purchase, a surplus value of SEK 100 000 - Fair (the
    // book value less the fair value), over five years, its deferred tax 27 % of it: goodwill SEK
    // 150 000 - 0,8 x (150 000 + the surplus value - its tax), not amortised. Its amortisation is
    // the group's cost as a machine's is, on the line of depreciation; the surplus value stands on
    // the balance sheet's acquisition row of debts, "Andre avsetninger for forpliktelser" (a debit
    // where the debt is worth less than its books say, a credit where more), its deferred tax on
    // "Utsatt skatt". Datter's loan stands on "Gjeld til kredittinstitusjoner" at SEK 100 000 x
    // 0,92 = 92 000 at the end of 2010, its machines on "Maskiner og anlegg". 2010 at 0,89 / 0,92,
    // Datter's translation 8 400 booked (the loan and the machines move it by as much each way:
    // SEK 100 000 x 0,04 both); "Nytt år"; 2011: sold on 1 July at 0,97 for 291 000, SEK at 0,95
    // / 0,97, Datter's translation 20 500 booked.
    //
    // "worth less" (fair SEK 80 000): the surplus value SEK 20 000 (4 000 a year), its tax 5 400,
    // goodwill 150 000 - 0,8 x 164 600 = 18 320. Every figure of the gain and the result is then
    // foreignSurplusValueSoldWhole's: at the end of 2010 SEK 16 000 x 0,92 = 14 720 on the row of
    // debts, its tax SEK 4 320 x 0,92 = 3 974 (3 974,4); at the sale SEK 14 000 (F14), its tax
    // SEK 3 780 (F17); the gain 291 000 - 208 572 = 82 428, the other way 159 000 - 76 571 =
    // 82 429, the krone the parts' rounding (see there). The result 28 500 - 1 900 + 513 +
    // 82 428 = 109 541; the other way M's own gain 159 000 + Datter's 28 500 - the amortisation
    // net of tax 1 387 - the part of M's gain the group's gives way to, 159 000 - 82 428 =
    // 76 572: 109 541. Before tax 109 541 - 513 = 109 028. Other equity 309 000 - 150 000 -
    // 109 541 = 49 459 (the other way 2010's majority's 54 881 less the minority's 2011 result
    // 5 423 that the result holds whole: 49 458, the krone the rounded rows leave).
    //
    // "worth more" (fair SEK 120 000, its fixed interest over the market's): the surplus value SEK
    // -20 000, its tax -5 400 (a deferred tax asset), net -14 600; goodwill 150 000 - 0,8 x
    // (150 000 - 20 000 + 5 400) = 150 000 - 108 320 = 41 680. 2010: SEK -4 000 amortised, an
    // income, at 0,89 -3 560 on the line of depreciation; the tax released SEK -1 080, a cost of
    // 961 (961,2); at the end SEK -16 000 x 0,92 = -14 720 on the row of debts, its tax SEK -4 320
    // x 0,92 = -3 974, a debit on "Utsatt skatt". 2011 to the sale (18 of 60 months): SEK -2 000
    // amortised, at 0,95 -1 900, the tax released SEK -540, a cost of 513; at the sale SEK
    // -14 000, its tax SEK -3 780.
    // The group's gain: the price less the 80 % as the group carries it: share capital 70 400,
    // other equity 92 160, the result to the sale 22 800 (as foreignSurplusValueSoldWhole),
    // goodwill SEK 41 680 x 0,88 = 36 678 (36 678,4) and the surplus value net of tax 0,8 x (SEK
    // -14 600 x 0,88 + 2010's 2 920 x 0,89 + 2011's 1 460 x 0,95) = 0,8 x (-12 848 + 2 598,8 +
    // 1 387) = -7 090 (-7 089,76): 214 948; 291 000 - 214 948 = 76 052. The other way, M's own
    // gain 159 000 less what the group's results already took of Datter for the 80 %, 0,8 x
    // (71 200 + 28 500) = 79 760, and its share of the surplus value's amortisation net of tax,
    // an income, 0,8 x (2 598,8 + 1 387) = 3 188,64: 159 000 - 82 948,64 = 76 051,36, the krone
    // the rounding of the parts above (0,4 + 0,24). The result 28 500 + 1 900 - 513 + 76 052 =
    // 105 939; the other way 159 000 + 28 500 + 1 387 - (159 000 - 76 052 = 82 948) = 105 939.
    // Before tax 105 939 + 513 = 106 452. Other equity 309 000 - 150 000 - 105 939 = 53 061 (the
    // other way 2010's majority's 71 200 + 3 560 - 961 = 73 799 less the minority's 14 240 +
    // 0,2 x 2 599 = 14 760, 59 039, less the minority's 2011 result 0,2 x (28 500 + 1 387) =
    // 5 977: 53 062, the krone the rounded rows and the gain's 0,64).
    // The statement of 2011, both cases: operating = the result before tax - the amortisation's
    // (1 900, or -1 900 where it is an income) - the gain = 28 500, Datter's SEK 30 000 at 0,95;
    // "Periodens betalte skatt" 0 (the tax is the deferred tax released); "Innbetalinger ved salg
    // av datterselskap" 291 000 - 252 200 = 38 800; "Effekt av valutakursendringer" 12 100 (SEK
    // 230 000 x 0,05 + 30 000 x 0,02 on Datter's cash while the group held it); net change
    // 79 400, 229 600 + 79 400 - 309 000 = 0. The other way, M's cash +291 000, Datter's 211 600
    // -> 252 200 to the sale and -252 200 with it.
    // The debt's surplus value and its deferred tax leave with Datter: no flow, only the
    // amortisation and the tax released on the lines of the result. The balance sheet at the end of
    // 2011 holds nothing of Datter: "Andre avsetninger for forpliktelser", "Utsatt skatt", "Gjeld
    // til kredittinstitusjoner", "Maskiner og anlegg", goodwill, "Omregningsdifferanser" and
    // "Minoritetsinteresser" 0; the assets M's cash 18 000 + 291 000 = 309 000. The loan 92 000 ->
    // 0 and the machines 92 000 -> 0 (each SEK 100 000 x 0,05 = 5 000 of the rates, 97 000 left
    // with Datter): no flow on "Opptak av langsiktig gjeld", "Nedbetaling av langsiktig gjeld" or
    // "Utbetalinger ved kjøp av varige driftsmidler". "Avvik" 0, and no words over the statement.
    // 2012, the year after: M earns 20 000 in cash, nothing of Datter: the statement of
    // foreignSurplusValueSoldWhole's 2012, "Andre avsetninger for forpliktelser" still 0; last
    // year's column is 2011 as shown.
    void foreignDebtSurplusValueSoldWhole_data()
    {
        QTest::addColumn<int>("fair");
        QTest::addColumn<int>("tax");
        QTest::addColumn<int>("goodwill");
        QTest::addColumn<double>("surplus2010");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("amortised");
        QTest::addColumn<double>("otherEquity");
        QTest::newRow("worth less") << 80000 << 5400 << 18320 << 14720.0 << 82428.0 << 109541.0 << 1900.0 << 49459.0;
        QTest::newRow("worth more") << 120000 << -5400 << 41680 << -14720.0 << 76052.0 << 105939.0 << -1900.0 << 53061.0;
    }
    void foreignDebtSurplusValueSoldWhole()
    {
        QFETCH(int, fair);
        QFETCH(int, tax);
        QFETCH(int, goodwill);
        QFETCH(double, surplus2010);
        QFETCH(double, gain);
        QFETCH(double, result);
        QFETCH(double, amortised);
        QFETCH(double, otherEquity);
        const int price = 291000;
        ImportedGroup group({}, DebtFiles(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        SpecifyDebtSurplusValue(group, 100000, fair, 5);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F21 value")), tax);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), goodwill);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown saldo;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        main->resize(1600, 1000);
        root->GetAcquisitionModule()->RecalculateRows();
        const auto balanceShows = [root](const HandFigures& expected) { return BalanceDiffers(*root, expected); };
        // The deferred tax of the surplus value at the end of 2010: 27 % of SEK +-16 000 at 0,92.
        const double tax2010 = surplus2010 > 0 ? -3974 : 3974;
        QStringList wrong = balanceShows({{u"Andre avsetninger for forpliktelser"_qs, surplus2010},
                                          {u"Utsatt skatt"_qs, tax2010},
                                          {u"Gjeld til kredittinstitusjoner"_qs, -92000},
                                          {u"Maskiner og anlegg"_qs, 92000}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));

        NewYearWithFiles(group, *main, DebtFiles(2011, price));
        if (QTest::currentTestFailed())
            return;
        SellEveryShare(group, *main, 80, "2011-7-1", price, 100000, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"97"_qs);
        QVERIFY(BookOnSaldo(group, u"-20500"_qs, saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        root->GetAcquisitionModule()->RecalculateRows();
        const double sign = surplus2010 > 0 ? 1 : -1;
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 151, "sid1 F14 value")), sign * 14000);
        QCOMPARE(DcGetFloat(FormField(*root, "VARDE", 151, "sid1 F17 value")), sign * 3780);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), gain);
        group.Run("ShowTableIncomeRowmanagerAction");
        group.Run("ShowTableBalanceRowManagerAction");
        group.RunQueue();
        root->GetAcquisitionModule()->RecalculateRows();
        wrong = balanceShows({{u"Andre avsetninger for forpliktelser"_qs, 0},
                              {u"Utsatt skatt"_qs, 0},
                              {u"Gjeld til kredittinstitusjoner"_qs, 0},
                              {u"Maskiner og anlegg"_qs, 0},
                              {u"Goodwill"_qs, 0},
                              {u"Omregningsdifferanser"_qs, 0},
                              {u"Minoritetsinteresser"_qs, 0},
                              {u"Aksjekapital"_qs, -150000},
                              {u"Annen egenkapital"_qs, -otherEquity},
                              {u"Årets resultat"_qs, -result},
                              {u"Sum eiendeler"_qs, 309000},
                              {u"Sum egenkapital og gjeld"_qs, -309000}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        // The result before tax less the result: the deferred tax released to the sale, SEK 540 at
        // 0,95, an income where the surplus value lessens the debt, a cost where it adds to it.
        const double taxCost = sign * -513;
        StatementShows(group, *main,
                       {{u"Resultat før skattekostnad"_qs, result + taxCost},
                        {u"Periodens betalte skatt"_qs, 0},
                        {u"Ordinære avskrivninger"_qs, amortised},
                        {u"Gevinst ved salg av aksjer i datterselskap"_qs, -gain},
                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                        {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, 0},
                        {u"Innbetalinger ved salg av datterselskap"_qs, 38800},
                        {u"Endring i immaterielle eiendeler"_qs, 0},
                        {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, 38800},
                        {u"Opptak av langsiktig gjeld"_qs, 0},
                        {u"Nedbetaling av langsiktig gjeld"_qs, 0},
                        {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                        {u"Effekt av valutakursendringer"_qs, 12100},
                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 79400},
                        {u"Beholdning ved periodens begynnelse"_qs, 229600},
                        {u"Beholdning ved periodens slutt"_qs, 309000},
                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                       "2011");
        if (QTest::currentTestFailed())
            return;
        const ShownColumn shown2011 = CashFlowColumn(group, *main, 1);

        NewYearWithFiles(group, *main, DebtFiles(2012, price));
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        root->GetAcquisitionModule()->RecalculateRows();
        wrong = balanceShows({{u"Andre avsetninger for forpliktelser"_qs, 0},
                              {u"Utsatt skatt"_qs, 0},
                              {u"Gjeld til kredittinstitusjoner"_qs, 0},
                              {u"Sum eiendeler"_qs, 38000.0 + price}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        TheYearAfterShows(group, *main, shown2011,
                          {{u"Resultat før skattekostnad"_qs, 20000},
                           {u"Ordinære avskrivninger"_qs, 0},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Opptak av langsiktig gjeld"_qs, 0},
                           {u"Nedbetaling av langsiktig gjeld"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 20000},
                           {u"Beholdning ved periodens begynnelse"_qs, 18000.0 + price},
                           {u"Beholdning ved periodens slutt"_qs, 38000.0 + price},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2012");
    }

    // The foreign example (ForeignFiles) as a user has it without "Nytt år": the group of 2011 made
    // from the files of 2011, the purchase of 2010 typed (80 % at 0,88, BuyForTheSale) and 2010's
    // group as it was shown typed into a period column of the balance worksheet (see
    // foreignSubsidiarySoldWhole: cash 229 600, goodwill 27 600, share capital 150 000, the result
    // 71 200, the minority's 14 240 of it taken from the other equity, the reserve 7 920 and the
    // minority 42 320, 1 680 of it its share of Datter's translation 8 400). SEK's average 0,95,
    // every share sold on 1 July 2011 at 0,97, for 291 000 with SEK's closing rate 0,97 (the
    // figures below), or for 67 900 with SEK's closing rate 1,00 (at the end).
    // Nothing carried Datter's other equity at the start: this year's column takes all of it, SEK
    // 130 000, at the purchase's rate, 114 400, where last year's group had SEK 50 000 at 0,88 and
    // the SEK 80 000 earned in 2010 at its average 0,89, 115 200.
    //   Datter's "Saldo" asks for 21 300: SEK 260 000 x 0,97 = 252 200 less 88 000, 114 400 and
    //   SEK 30 000 x 0,95 = 28 500. The other way SEK 100 000 x (0,97 - 0,88) + 130 000 x (0,97 -
    //   0,88) + 30 000 x (0,97 - 0,95) = 9 000 + 11 700 + 600 = 21 300.
    //   The group's gain 291 000 - (0,8 x (88 000 + 114 400 + 28 500) + SEK 30 000 x 0,88) =
    //   291 000 - (184 720 + 26 400) = 79 880; the other way M's own 159 000 less what this year's
    //   figures hold of Datter's results for the 80 %, 0,8 x (SEK 80 000 x 0,88 + 28 500) = 79 120:
    //   79 880 (with 2010 at 0,89, 79 240: the 640 stands in the other equity instead).
    //   The balance sheet: M's cash 18 000 + 291 000 = 309 000, nothing of Datter; share capital
    //   150 000, the result 28 500 + 79 880 = 108 380, other equity 309 000 - 150 000 - 108 380 =
    //   50 620 (the other way 0,8 x (114 400 - 44 000) less the minority's 0,2 x 28 500 that the
    //   result holds whole: 56 320 - 5 700).
    //   The cash flow: operating 108 380 - 79 880 = 28 500; "Innbetalinger ved salg av
    //   datterselskap" 291 000 - 252 200 = 38 800. What the rates moved on Datter's cash while the
    //   group held it is 12 100 (SEK 230 000 x 0,05 + 30 000 x 0,02), but the line of exchange
    //   rates works it from the translation differences, and two of them are not known: the
    //   minority's share of last year's, 1 680, which left with the minority (typed on
    //   "Kontantstrøm i konsernet" in a year "Nytt år" did not make), and the 800 (SEK 80 000 x
    //   (0,89 - 0,88)) Datter's column takes into its translation at the sale beyond what last
    //   year's reserve held of it. So the line shows 12 100 + 1 680 + 800 = 14 580, the net change
    //   28 500 + 38 800 + 14 580 = 81 880 and "Avvik" 229 600 + 81 880 - 309 000 = 2 480, the
    //   1 680 and the 800; the words name Datter as sold in a year whose start "Nytt år" did not
    //   make (before, they said only that the check row held a difference).
    //   The minority's share of last year's translation typed, 1 680: the line 12 900, the net
    //   change 80 280, "Avvik" 800, the words still naming Datter.
    // 2012, the year after, made with "Nytt år": M earns 20 000 in cash, nothing of Datter: result
    // and net change 20 000, cash 309 000 -> 329 000, nothing on the line of exchange rates,
    // "Avvik" 0 and no words; last year's column is 2011 as shown.
    // "at 1,00, for 67 900": Datter's "Saldo" asks for SEK 260 000 x 1,00 - 88 000 - 114 400 -
    // 28 500 = 29 100 (the other way SEK 230 000 x 0,12 + 30 000 x 0,05 = 27 600 + 1 500). The
    // gain 67 900 - 211 120 = -143 220, a loss (the other way M's own -64 100 less 79 120); the
    // result 28 500 - 143 220 = -114 720; cash 18 000 + 67 900 = 85 900, other equity 85 900 -
    // 150 000 + 114 720 = 50 620 as before. Operating -114 720 + 143 220 = 28 500; the sale's line
    // 67 900 - 252 200 (Datter's SEK 260 000 at the sale's 0,97) = -184 300; the line of exchange
    // rates 12 100 (not the 7 800 the rates moved on Datter's cash after the sale) + 1 680 + 800 =
    // 14 580; the net change 28 500 - 184 300 + 14 580 = -141 220, "Avvik" 229 600 - 141 220 -
    // 85 900 = 2 480, and 800 with the minority's 1 680 typed (the line 12 900, the net change
    // -142 900). 2012: cash 85 900 -> 105 900.
    void foreignSoldWholeInAYearNoNewYearMade_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("translation");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("saleLine");
        QTest::newRow("at 0,97, for 291 000") << 291000 << u"97"_qs << 21300 << 79880.0 << 38800.0;
        QTest::newRow("at 1,00, for 67 900") << 67900 << u"100"_qs << 29100 << -143220.0 << -184300.0;
    }
    void foreignSoldWholeInAYearNoNewYearMade()
    {
        QFETCH(int, price);
        QFETCH(QString, closing);
        QFETCH(int, translation);
        QFETCH(double, gain);
        QFETCH(double, saleLine);
        // M's cash at the end: what it held and the price.
        const double cash2011 = 18000.0 + price;
        const double result = 28500 + gain;
        ImportedGroup group({}, ForeignFiles(2011, price));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        TypeLastYear(*root, {{u"Bankinnskudd, kontanter o.l."_qs, 229600},
                             {u"Goodwill"_qs, 27600},
                             {u"Aksjekapital"_qs, -150000},
                             {u"Annen egenkapital"_qs, 14240},
                             {u"Omregningsdifferanser"_qs, -7920},
                             {u"Årets resultat"_qs, -71200},
                             {u"Minoritetsinteresser"_qs, -42320}});
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, closing);
        SellEveryShare(group, *main, 80, "2011-7-1", price, 100000, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SaldoShown saldo;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&saldo](TShowCompanyDataForm& dialog) {
            saldo = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(saldo.Booking, u"Skriv "_qs + BalanceText(-translation) + u" i feltet for omregningsdifferanse"_qs);
        QVERIFY(BookOnSaldo(group, QString::number(-translation), saldo));
        QCOMPARE(saldo.Kroner, BalanceText(0));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), gain);
        ShowWorksheets(group);
        QStringList wrong;
        for (const auto& [caption, amount] : std::vector<std::pair<QString, double>>{{u"Goodwill"_qs, 0},
                                                                                     {u"Omregningsdifferanser"_qs, 0},
                                                                                     {u"Minoritetsinteresser"_qs, 0},
                                                                                     {u"Aksjekapital"_qs, -150000},
                                                                                     {u"Annen egenkapital"_qs, -50620},
                                                                                     {u"Årets resultat"_qs, -result},
                                                                                     {u"Sum eiendeler"_qs, cash2011}})
            if (const double shown = WorksheetTotal(*root->BalanceLayout(), caption); shown != amount)
                wrong << QStringLiteral("%1: %2 for %3").arg(caption).arg(shown).arg(amount);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));

        const auto statementShows = [&](double rates, double check) {
            group.Module.UpdateActions();
            QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")));
            auto* table = Shown<TCashFlowTableForm>(group);
            TVnCashflowRowManager* layout = CashFlowLayout(group);
            QVERIFY(table && layout);
            const HandFigures expected{{u"Resultat før skattekostnad"_qs, result},
                                       {u"Gevinst ved salg av aksjer i datterselskap"_qs, -gain},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 28500},
                                       {u"Innbetalinger ved salg av datterselskap"_qs, saleLine},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, saleLine},
                                       {u"Effekt av valutakursendringer"_qs, rates},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 28500 + saleLine + rates},
                                       {u"Beholdning ved periodens begynnelse"_qs, 229600},
                                       {u"Beholdning ved periodens slutt"_qs, cash2011},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, check}};
            QStringList differ;
            for (const auto& [caption, amount] : expected)
                if (const double shown = CashFlowTableAmount(*table, *layout, caption); shown != amount)
                    differ << QStringLiteral("%1: %2 for %3").arg(caption).arg(shown).arg(amount);
            QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_qs)));
            QVERIFY(table->NoticeLabel()->isVisible());
            const QString words = table->NoticeLabel()->text();
            QVERIFY2(words.contains(QString::fromUtf8("Datter AB er solgt i år, og årets begynnelse er ikke laget med Nytt år")),
                     qPrintable(words));
            QVERIFY2(words.contains(QString::fromUtf8("Minoritetens andel av fjorårets omregningsdifferanser kan skrives inn")),
                     qPrintable(words));
        };
        statementShows(14580, 2480);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DcSetInteger(FormField(*root, "KOMPKFSUM", 1, "sid1 F91 value"), 1680));
        group.RunQueue();
        statementShows(12900, 800);
        if (QTest::currentTestFailed())
            return;
        const ShownColumn shown2011 = CashFlowColumn(group, *main, 1);

        NewYearWithFiles(group, *main, ForeignFiles(2012, price));
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        root->GetAcquisitionModule()->RecalculateRows();
        TheYearAfterShows(group, *main, shown2011,
                          {{u"Resultat før skattekostnad"_qs, 20000},
                           {u"Gevinst ved salg av aksjer i datterselskap"_qs, 0},
                           {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 20000},
                           {u"Innbetalinger ved salg av datterselskap"_qs, 0},
                           {u"Effekt av valutakursendringer"_qs, 0},
                           {u"Netto endring i kontanter og kontantekvivalenter"_qs, 20000},
                           {u"Beholdning ved periodens begynnelse"_qs, cash2011},
                           {u"Beholdning ved periodens slutt"_qs, cash2011 + 20000},
                           {u"Avvik: begynnelse + endring - slutt"_qs, 0}},
                          "2012");
    }

    // A group saved by 2022.4, opened with Ctrl+O: its layout takes the line of a subsidiary sold
    // whole right after "Kjøp av datterselskap, netto likvider", and the line reads the group
    // form's item of it (the form's list holds it, the file's group form being of today's forms).
    void earlierGroupGetsTheLineOfASaleOfEveryShare()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Konsern-2022.4.vtr"));
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2022.4.vtr"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ImportedGroup group({});
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
        group.RunQueue();
        QVERIFY(group.Root());
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")));
        QVERIFY(Shown<TCashFlowTableForm>(group));
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout);
        const int purchase = layout->TableRowOfGuid(kCfPurchaseLineGuid);
        QVERIFY(purchase >= 0);
        QCOMPARE(layout->TableRowOfGuid(kCfWholeSaleLineGuid), purchase + 1);
        QCOMPARE(layout->RowAtTableRow(purchase + 1)->Caption(), u"Innbetalinger ved salg av datterselskap"_qs);
        QVERIFY(layout->FieldController().Count() > kCfWholeSaleItem);
        QCOMPARE(layout->FieldController().Field(kCfWholeSaleItem).Name, u"Innbetalinger ved salg av datterselskap"_qs);
    }

};

VN_TEST_CLASS(TstVnWholeSaleCashFlow);
#include "tst_VnWholeSaleCashFlow.moc"
