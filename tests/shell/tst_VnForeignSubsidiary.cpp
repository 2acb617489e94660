#include "AcquisitionFormsSupport.h"
#include "CashFlowWindowSupport.h"
#include "ForeignGroupSupport.h"
#include "LayoutWindowKeys.h"
#include "StatementColumnsSupport.h"
#include "common/DragTesting.h"
#include "common/RecordingMessages.h"
#include "common/TvMessageLog.h"

#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "System/Base/DecimalRounding.h"
#include "System/Base/MessageService.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/ui/AmGfoMonitor.h"

#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/ForeignCarry.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"
#include "group/VnConsolidatedDataXml.h"
#include "import/CompanyDataRules.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/UpdateWithSieForm.h"
#include "platform/Text8.h"
#include "tables/GridManager.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnColumn.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/LayoutAccountsPage.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"
#include "tables/ui/TkOvcTable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The subsidiary of the worked example, 2010: machines 1 000 000, bank 600 000, share capital
// 500 000, other equity 300 000, the year's result 800 000 (sales 1 900 000 less costs 1 100 000).
// Its file balances: 1 000 000 + 600 000 = 500 000 + 300 000 + 800 000.
SieText Datter2010()
{
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                            {{1210, 100000000}, {1920, 60000000}, {2081, -50000000}, {2091, -30000000}, {2099, -80000000}},
                            {{3010, -190000000}, {5010, 110000000}});
}
SieText Mor2010()
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                            {{1310, 100000000}, {1920, 50000000}, {2081, -100000000}, {2091, -30000000}, {2099, -20000000}},
                            {{3010, -20000000}});
}

// The worked example's parent, kept in kroner: the shares in the subsidiary (1310) at their price
// of 880 000, bank, share capital 1 000 000, other equity and the year's result.
//   2010: 880 000 + 520 000 = 1 000 000 + 200 000 + 200 000 (sales 500 000, costs 300 000)
//   2011: 880 000 + 843 600 = 1 000 000 + 400 000 + 323 600 (sales 600 000, costs 350 000, and
//   the subsidiary's dividend, 80 % of SEK 100 000 at 0,92 = 73 600, on 8012)
SieText ExampleParent(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                {{1310, 88000000}, {1920, 52000000}, {2081, -100000000}, {2091, -20000000}, {2099, -20000000}},
                                {{3010, -50000000}, {5010, 30000000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                            {{1310, 88000000}, {1920, 84360000}, {2081, -100000000}, {2091, -40000000}, {2099, -32360000}},
                            {{3010, -60000000}, {5010, 35000000}, {8012, -7360000}});
}
// The worked example's subsidiary, in SEK: machines, bank, share capital 500 000, other equity
// (300 000 when bought on 1 January 2010, then with 2010's result less the dividend of 100 000 it
// paid in 2011), the year's result, debts.
//   2010: 1 000 000 + 600 000 = 500 000 + 300 000 + 200 000 + 600 000 (sales 1 000 000, costs 800 000)
//   2011: 1 100 000 + 600 000 = 500 000 + 400 000 + 300 000 + 500 000 (sales 1 300 000, costs 1 000 000)
SieText ExampleSubsidiary(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                {{1210, 100000000}, {1920, 60000000}, {2081, -50000000}, {2091, -30000000}, {2099, -20000000},
                                 {2440, -60000000}},
                                {{3010, -100000000}, {5010, 80000000}});
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                            {{1210, 110000000}, {1920, 60000000}, {2081, -50000000}, {2091, -40000000}, {2099, -30000000},
                             {2440, -50000000}},
                            {{3010, -130000000}, {5010, 100000000}});
}

// 2011 of the worked example with a share issue in place of the dividend: the subsidiary raises
// its share capital by SEK 100 000 in cash, 500 000 -> 600 000, its owners paying in their shares;
// it buys machines for SEK 100 000 and repays SEK 100 000 of its debts. Its bank: 600 000 +
// 300 000 (sales 1 300 000, costs 1 000 000) + 100 000 - 100 000 - 100 000 = 800 000.
//   1 100 000 + 800 000 = 600 000 + 500 000 + 300 000 + 500 000
// The parent pays its 80 %, SEK 80 000 at the year's average 0,92: 73 600 kroner more for its
// shares (880 000 -> 953 600), its bank 520 000 + 250 000 (sales 600 000, costs 350 000) - 73 600 =
// 696 400.
//   953 600 + 696 400 = 1 000 000 + 400 000 + 250 000
SieText SubscribingParent2011()
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                            {{1310, 95360000}, {1920, 69640000}, {2081, -100000000}, {2091, -40000000}, {2099, -25000000}},
                            {{3010, -60000000}, {5010, 35000000}});
}
SieText SubsidiaryIssuing2011()
{
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                            {{1210, 110000000}, {1920, 80000000}, {2081, -60000000}, {2091, -50000000}, {2099, -30000000},
                             {2440, -50000000}},
                            {{3010, -130000000}, {5010, 100000000}});
}

// A parent kept in kroner and two Swedish subsidiaries whose figures hold öre, each year closed.
//   Østmor AS 2010: 1 500 000 = 1 000 000 + 300 000 + 200 000; 2011: 1 750 000 = 1 000 000 +
//   500 000 + 250 000 (sales 200 000 and 250 000).
//   Alfa AB 2010: 700 000,33 + 300 001,17 = 200 000 + 400 000 + 150 001,50 + 250 000 (sales
//   450 001,50, costs 300 000). 2011: it buys machines for 123 456,78 (700 000,33 -> 823 457,11)
//   and pays 70 000 of its debts: bank 300 001,17 + 170 003,33 - 123 456,78 - 70 000 = 276 547,72.
//   823 457,11 + 276 547,72 = 200 000 + 550 001,50 + 170 003,33 + 180 000 (sales 500 003,33,
//   costs 330 000).
//   Beta AB 2010: 900 000,55 = 100 000 + 500 000 + 300 000,55 (sales 300 000,55). 2011: it earns
//   299 999,99 and borrows 33 333,33 long term (2350): bank 900 000,55 + 299 999,99 + 33 333,33 =
//   1 233 333,87 = 100 000 + 800 000,55 + 299 999,99 + 33 333,33.
std::vector<SieText> SekSubsidiariesWithOre(int year)
{
    if (year == 2010)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2010,
                                 {{1920, 150000000}, {2081, -100000000}, {2091, -30000000}, {2099, -20000000}},
                                 {{3010, -20000000}}),
                ClosedSieCompany(u"556000-0003"_qs, u"Alfa AB"_qs, 2010,
                                 {{1210, 70000033}, {1920, 30000117}, {2081, -20000000}, {2091, -40000000},
                                  {2099, -15000150}, {2440, -25000000}},
                                 {{3010, -45000150}, {5010, 30000000}}),
                ClosedSieCompany(u"556000-0004"_qs, u"Beta AB"_qs, 2010,
                                 {{1920, 90000055}, {2081, -10000000}, {2091, -50000000}, {2099, -30000055}},
                                 {{3010, -30000055}})};
    return {ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2011,
                             {{1920, 175000000}, {2081, -100000000}, {2091, -50000000}, {2099, -25000000}},
                             {{3010, -25000000}}),
            ClosedSieCompany(u"556000-0003"_qs, u"Alfa AB"_qs, 2011,
                             {{1210, 82345711}, {1920, 27654772}, {2081, -20000000}, {2091, -55000150},
                              {2099, -17000333}, {2440, -18000000}},
                             {{3010, -50000333}, {5010, 33000000}}),
            ClosedSieCompany(u"556000-0004"_qs, u"Beta AB"_qs, 2011,
                             {{1920, 123333387}, {2081, -10000000}, {2091, -80000055}, {2099, -29999999},
                              {2350, -3333333}},
                             {{3010, -29999999}})};
}

// The third year, 2012. The parent: shares 880 000, bank 1 143 600, share capital 1 000 000, other
// equity 723 600 (with 2011's result) and the year's result 300 000 (sales 700 000, costs 400 000).
//   880 000 + 1 143 600 = 1 000 000 + 723 600 + 300 000
// The subsidiary's file keeps 2011's result on 2099, its year not closed (no 8999): machines
// 1 200 000, bank 800 000, share capital 500 000, other equity 400 000, 2099 300 000, debts
// 400 000; its result of 2012, 400 000 (sales 1 400 000, costs 1 000 000), is in no balance account:
//   1 200 000 + 800 000 = 500 000 + 400 000 + 300 000 + 400 000 + (400 000 of the year, not booked)
SieText ExampleParent2012()
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 88000000}, {1920, 114360000}, {2081, -100000000}, {2091, -72360000}, {2099, -30000000}},
                            {{3010, -70000000}, {5010, 40000000}});
}
SieText ExampleSubsidiaryOpen2012()
{
    SieText file = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                                    {{1210, 120000000}, {1920, 80000000}, {2081, -50000000}, {2091, -40000000},
                                     {2099, -30000000}, {2440, -40000000}},
                                    {{3010, -140000000}, {5010, 100000000}});
    file.Lines.removeIf([](const QString& line) { return line.contains(u" 8999 "_qs); });
    return file;
}

// The group of the sale of shares: the parent, kept in kroner, bought 80 % of Datter on 1 January
// 2010 for 132 000 kroner (1310) when Datter's equity was SEK 100 000 and 50 000, at 0,88; it
// sells 20 of the 80 % for cash on 1 July, its own gain on 8070 (the price less 20/80 of
// 132 000, 33 000: the shares then cost 99 000).
//   Sold in 2010 for 60 000: 99 000 + 78 000 = 150 000 + 27 000
//   2010 kept whole: 132 000 + 18 000 = 150 000
//   Sold in 2011 for 67 900 (SEK 70 000 at 0,97): 99 000 + 85 900 = 150 000 + 34 900
SieText SaleParent(int year, bool sold)
{
    if (year == 2010 && sold)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                {{1310, 9900000}, {1920, 7800000}, {2081, -15000000}, {2099, -2700000}}, {{8070, -2700000}});
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                {{1310, 13200000}, {1920, 1800000}, {2081, -15000000}}, {});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                {{1310, 9900000}, {1920, 8590000}, {2081, -15000000}, {2099, -3490000}}, {{8070, -3490000}});
    // 2012, after the sale in 2011: 204 900 = 150 000 + 34 900 + the year's 20 000 (sales).
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 9900000}, {1920, 10590000}, {2081, -15000000}, {2091, -3490000}, {2099, -2000000}},
                            {{3010, -2000000}});
}
// The parent of the sale's group with the goodwill amortised: it bought 80 % of Datter on 1 January
// 2010 for 133 760 kroner at 0,88 (1310), SEK 152 000 for 80 % of SEK 150 000, and sells 20 of the
// 80 % on 1 July 2011 for 67 900, its own gain 67 900 - 133 760 / 4 = 34 460 (8070).
//   2010: 133 760 + 16 240 = 150 000; 2011: 100 320 + 84 140 (16 240 + 67 900) = 150 000 + 34 460;
//   2012: 100 320 + 104 140 = 150 000 + 34 460 + the year's 20 000 (sales)
SieText AmortisedSaleParent(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                {{1310, 13376000}, {1920, 1624000}, {2081, -15000000}}, {});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                {{1310, 10032000}, {1920, 8414000}, {2081, -15000000}, {2099, -3446000}}, {{8070, -3446000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 10032000}, {1920, 10414000}, {2081, -15000000}, {2091, -3446000}, {2099, -2000000}},
                            {{3010, -2000000}});
}
// The group of the sale with every share sold on 1 July 2011 for 67 900 (SEK 70 000 at 0,97): the
// parent's own loss 132 000 - 67 900 = 64 100, its bank 18 000 + 67 900 = 85 900; in 2012 it
// earns 20 000 (sales) and carries the loss in its other equity.
//   2011: 85 900 + 64 100 = 150 000; 2012: 105 900 + 64 100 = 150 000 + 20 000
SieText SoldAllParent(int year)
{
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                {{1920, 8590000}, {2081, -15000000}, {2099, 6410000}}, {{8070, 6410000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1920, 10590000}, {2081, -15000000}, {2091, 6410000}, {2099, -2000000}}, {{3010, -2000000}});
}
// Datter's year up to the sale of every share on 1 July 2011: SEK 30 000 earned, its bank then
// 260 000 = 100 000 + 130 000 + 30 000.
SieText SoldSubsidiary2011()
{
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                            {{1920, 26000000}, {2081, -10000000}, {2091, -13000000}, {2099, -3000000}}, {{3010, -3000000}});
}
// Datter in SEK, all of it in the bank: 2010 earns 80 000 (40 000 by 1 July), 2011 60 000 (30 000
// by 1 July), 2012 50 000, each year's result moved to other equity the next.
//   2010: 230 000 = 100 000 + 50 000 + 80 000; 2011: 290 000 = 100 000 + 130 000 + 60 000;
//   2012: 340 000 = 100 000 + 190 000 + 50 000
SieText SaleSubsidiary(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                {{1920, 23000000}, {2081, -10000000}, {2091, -5000000}, {2099, -8000000}}, {{3010, -8000000}});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                {{1920, 29000000}, {2081, -10000000}, {2091, -13000000}, {2099, -6000000}}, {{3010, -6000000}});
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                            {{1920, 34000000}, {2081, -10000000}, {2091, -19000000}, {2099, -5000000}}, {{3010, -5000000}});
}
// The parent of Datter (as AmortisedSaleParent) and of Aust AB, all of whose shares it bought on
// 1 January 2010 for 200 000 kroner (1311), paid with 200 000 more share capital.
//   2010: 133 760 + 200 000 + 16 240 = 350 000; 2011: 100 320 + 200 000 + 84 140 = 350 000 + 34 460;
//   2012: 100 320 + 200 000 + 104 140 = 350 000 + 34 460 + the year's 20 000 (sales)
SieText TwoCurrencyParent(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                {{1310, 13376000}, {1311, 20000000}, {1920, 1624000}, {2081, -35000000}}, {});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                {{1310, 10032000}, {1311, 20000000}, {1920, 8414000}, {2081, -35000000}, {2099, -3446000}},
                                {{8070, -3446000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 10032000}, {1311, 20000000}, {1920, 10414000}, {2081, -35000000}, {2091, -3446000},
                             {2099, -2000000}},
                            {{3010, -2000000}});
}
// Aust AB, kept in EUR, its equity all in the bank and unchanged every year: 15 000 = 10 000 +
// 5 000, no result.
SieText AustSubsidiary(int year)
{
    return ClosedSieCompany(u"556000-0003"_qs, u"Aust AB"_qs, year, {{1920, 1500000}, {2081, -1000000}, {2091, -500000}}, {});
}

// The parent of Datter (as AmortisedSaleParent) and, from 2011, of Aust AB, all of whose shares it
// bought on 1 March 2011 for 145 000 kroner (1311) out of its bank.
//   2011: 100 320 + 145 000 + 139 140 = 350 000 + 34 460;
//   2012: 100 320 + 145 000 + 159 140 = 350 000 + 34 460 + the year's 20 000 (sales)
SieText MidYearEurParent(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                {{1310, 13376000}, {1920, 21624000}, {2081, -35000000}}, {});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                {{1310, 10032000}, {1311, 14500000}, {1920, 13914000}, {2081, -35000000}, {2099, -3446000}},
                                {{8070, -3446000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 10032000}, {1311, 14500000}, {1920, 15914000}, {2081, -35000000}, {2091, -3446000},
                             {2099, -2000000}},
                            {{3010, -2000000}});
}

// 2012 of the sale's group with a dividend: Datter pays its owners SEK 50 000 out of its other
// equity, the parent's 60 % (SEK 30 000) received on a day SEK stood at 0,86, 25 800 kroner of
// income (8012); the minority's 40 % (SEK 20 000) leaves the group.
//   Mor: 99 000 + 131 700 (105 900 + 25 800) = 150 000 + 34 900 + 45 800 (sales 20 000, the
//   dividend 25 800)
//   Datter: 290 000 (340 000 - 50 000) = 100 000 + 140 000 (190 000 - 50 000) + 50 000
SieText SaleParentWithDividend2012()
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 9900000}, {1920, 13170000}, {2081, -15000000}, {2091, -3490000}, {2099, -4580000}},
                            {{3010, -2000000}, {8012, -2580000}});
}
SieText SaleSubsidiaryWithDividend2012()
{
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                            {{1920, 29000000}, {2081, -10000000}, {2091, -14000000}, {2099, -5000000}}, {{3010, -5000000}});
}

// The worked example's parent and a subsidiary holding only cash, over three years: in 2011 the
// subsidiary pays its owners a dividend of SEK 100 000 and raises its share capital by SEK 50 000
// in cash, each owner paying its share (the parent 80 %, SEK 40 000 at the average 0,92 =
// 36 800 kroner for its new shares; its 80 % of the dividend, 73 600 kroner at 0,92, on 8012).
//   Mor 2010: ExampleParent(2010). 2011: 916 800 + 806 800 (520 000 + 250 000 + 73 600 - 36 800)
//   = 1 000 000 + 400 000 + 323 600 (sales 600 000, costs 350 000, the dividend 73 600).
//   2012: 916 800 + 906 800 = 1 000 000 + 723 600 + 100 000 (sales 100 000).
//   Datter 2010: 1 000 000 = 500 000 + 300 000 + 200 000 (sales 1 000 000, costs 800 000).
//   2011: 1 250 000 (1 000 000 + 300 000 - 100 000 + 50 000) = 550 000 + 400 000 + 300 000
//   (sales 1 300 000, costs 1 000 000). 2012: 1 350 000 = 550 000 + 700 000 + 100 000 (sales).
SieText DividendAndIssueParent(int year)
{
    if (year == 2010)
        return ExampleParent(2010);
    if (year == 2011)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                {{1310, 91680000}, {1920, 80680000}, {2081, -100000000}, {2091, -40000000}, {2099, -32360000}},
                                {{3010, -60000000}, {5010, 35000000}, {8012, -7360000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2012,
                            {{1310, 91680000}, {1920, 90680000}, {2081, -100000000}, {2091, -72360000}, {2099, -10000000}},
                            {{3010, -10000000}});
}
SieText DividendAndIssueSubsidiary(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                {{1920, 100000000}, {2081, -50000000}, {2091, -30000000}, {2099, -20000000}},
                                {{3010, -100000000}, {5010, 80000000}});
    if (year == 2011)
        return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                {{1920, 125000000}, {2081, -55000000}, {2091, -40000000}, {2099, -30000000}},
                                {{3010, -130000000}, {5010, 100000000}});
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                            {{1920, 135000000}, {2081, -55000000}, {2091, -70000000}, {2099, -10000000}},
                            {{3010, -10000000}});
}

// A parent kept in kroner (its file sorted after its subsidiaries', so read first) and two Swedish
// subsidiaries, each year closed (the result on 2099) but where said.
//   Alfa AB 2010: 700 000 + 300 000 = 200 000 + 400 000 + 150 000 + 250 000; 2011 with 2010's
//   result on 2091: 800 000 + 300 000 = 200 000 + 550 000 + 170 000 + 180 000.
//   Beta AB 2010: 900 000 = 100 000 + 500 000 + 300 000; 2011: 1 200 000 = 100 000 + 800 000 +
//   300 000 (its file keeping 2010's result on 2099 and 2011's unbooked).
std::vector<SieText> TwoSekSubsidiaries(int year)
{
    if (year == 2010)
        return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                                 {{1920, 150000000}, {2081, -100000000}, {2091, -30000000}, {2099, -20000000}},
                                 {{3010, -20000000}}),
                ClosedSieCompany(u"556000-0003"_qs, u"Alfa AB"_qs, 2010,
                                 {{1210, 70000000}, {1920, 30000000}, {2081, -20000000}, {2091, -40000000},
                                  {2099, -15000000}, {2440, -25000000}},
                                 {{3010, -45000000}, {5010, 30000000}}),
                ClosedSieCompany(u"556000-0004"_qs, u"Beta AB"_qs, 2010,
                                 {{1920, 90000000}, {2081, -10000000}, {2091, -50000000}, {2099, -30000000}},
                                 {{3010, -30000000}})};
    SieText beta = ClosedSieCompany(u"556000-0004"_qs, u"Beta AB"_qs, 2011,
                                    {{1920, 120000000}, {2081, -10000000}, {2091, -50000000}, {2099, -30000000}},
                                    {{3010, -30000000}});
    beta.Lines.removeIf([](const QString& line) { return line.contains(u" 8999 "_qs); });
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                             {{1920, 175000000}, {2081, -100000000}, {2091, -50000000}, {2099, -25000000}},
                             {{3010, -25000000}}),
            ClosedSieCompany(u"556000-0003"_qs, u"Alfa AB"_qs, 2011,
                             {{1210, 80000000}, {1920, 30000000}, {2081, -20000000}, {2091, -55000000},
                              {2099, -17000000}, {2440, -18000000}},
                             {{3010, -50000000}, {5010, 33000000}}),
            beta};
}

// The parent of the two subsidiaries from the fixtures, kept in kroner; its name sorts after
// theirs, so it is read first. The same figures as TwoSekSubsidiaries' parent.
SieText FixtureParent(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2010,
                                {{1920, 150000000}, {2081, -100000000}, {2091, -30000000}, {2099, -20000000}},
                                {{3010, -20000000}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, 2011,
                            {{1920, 175000000}, {2081, -100000000}, {2091, -50000000}, {2099, -25000000}},
                            {{3010, -25000000}});
}

// What "Egenkapital i konsernet" gives against the statements, each line named where it differs:
// the equity, the minority interests and the majority's share of the equity against the balance
// sheet, the result, the minority's and the majority's against the income statement.
QStringList EquitySummaryAgainstStatements(ImportedGroup& group)
{
    TVnRoot& root = *group.Root();
    ShowWorksheets(group);
    const double incomeShown = root.IncomeLayout()->ChangeSign() ? -1 : 1;
    const double equity = -WorksheetTotal(*root.BalanceLayout(), u"Sum egenkapital"_qs);
    const double minority = -WorksheetTotal(*root.BalanceLayout(), u"Minoritetsinteresser"_qs);
    const double result = -incomeShown * WorksheetTotal(*root.IncomeLayout(), u"Årsresultat"_qs);
    const double minorityResult =
        -incomeShown * WorksheetTotal(*root.IncomeLayout(), u"Minoritetsinteressers andel av årsresultatet"_qs);
    const std::pair<const char*, double> lines[] = {
        {"sid1 F10 value", equity - minority}, {"sid1 F11 value", minority},
        {"sid1 F12 value", equity},            {"sid1 F13 value", result},
        {"sid1 F14 value", minorityResult},    {"sid1 F15 value", result - minorityResult},
    };
    QStringList wrong;
    // The summary's fields hold whole kroner.
    const double tolerance = 0.5;
    // The balance sheet's year result is the income statement's.
    const double balanceResult = -WorksheetTotal(*root.BalanceLayout(), u"Årets resultat"_qs);
    if (std::fabs(balanceResult - result) > 0.001)
        wrong << QStringLiteral("Årets resultat %1, Årsresultat %2").arg(balanceResult, 0, 'f', 2).arg(result, 0, 'f', 2);
    for (const auto& [field, statements] : lines) {
        const double summary = DcGetFloat(FormField(root, "EKKC", 1, field));
        if (std::isnan(summary) || std::fabs(summary - statements) > tolerance)
            wrong << QStringLiteral("%1: %2, the statements %3")
                         .arg(QLatin1String(field))
                         .arg(summary, 0, 'f', 2)
                         .arg(statements, 0, 'f', 2);
    }
    return wrong;
}

// The parent's dividend from its subsidiary, Amount kroner of income on the income statement's row
// IncomeRow, eliminated in a column under "Utbytte og konsernbidrag" as the help tells: it leaves
// the result and goes back to the other equity it was paid from. Amounts as the worksheets show them.
bool EliminateDividend(TVnRoot& root, const QString& incomeRow, double amount)
{
    auto* income = dynamic_cast<TGridManager*>(root.IncomeLayout()->GridManager());
    auto* balance = dynamic_cast<TGridManager*>(root.BalanceLayout()->GridManager());
    if (!income || !balance)
        return false;
    const QString id = u"utbytte"_qs;
    for (TGridManager* grid : {income, balance}) {
        auto column = std::make_unique<TVnColumn>(grid->RowCount());
        column->SetId(id);
        column->SetCaption(u"Utbytte fra Datter AB"_qs);
        column->SetKind(5);
        if (!grid->AddGroupColumn(std::move(column)))
            return false;
    }
    // The income statement shows a profit at the accounts' sign (an income negative) unless the
    // layout reverses it.
    const double incomeShown = root.IncomeLayout()->ChangeSign() ? -1 : 1;
    return income->SetGroupCellValue(RowOfCaption(*root.IncomeLayout(), incomeRow), id, incomeShown * amount, 5)
           && balance->SetGroupCellValue(RowOfCaption(*root.BalanceLayout(), u"Annen egenkapital"_qs), id, -amount, 5)
           && balance->SetGroupCellValue(RowOfCaption(*root.BalanceLayout(), u"Årets resultat"_qs), id, amount, 5);
}


// The worked example's purchase: 80 % of Datter for 880 000 kroner when its equity was 500 000 and
// 300 000 SEK, at "0,88".
bool BuyEightyPercent(ImportedGroup& group, QWidget& main, const std::function<void()>& beforeTheRate = {})
{
    return BuyEightyPercentAt(group, main, 880000, 500000, 300000, u"0,88"_qs, beforeTheRate);
}

// A subsidiary written for these tests, tests/fixtures/sie/<Stem>-<Year>.se.
SieText FixtureSubsidiary(const QString& stem, int year)
{
    QFile file(vntest::FixturesDir() + QStringLiteral("/sie/%1-%2.se").arg(stem).arg(year));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = vn::FromText8(file.readAll(), vn::CodePage::Dos437).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
    return {u"datter.se"_qs, lines};
}
// The subsidiary of tests/fixtures/sie/datter-fond-<Year>.se (written for these tests: the shared
// fixtures hold no restricted fund that stays): bank, share capital 500 000, the revaluation
// reserve 2085 of 10 000 SEK unchanged since it was bought, other equity, the year's result on
// 2099 through 8999.
//   2010: 900 000 = 500 000 + 10 000 + 290 000 + 100 000 (sales 100 000)
//   2011: 950 000 = 500 000 + 10 000 + 390 000 + 50 000 (sales 50 000)
//   2012: 990 000 = 500 000 + 10 000 + 440 000 + 40 000 (sales 40 000)
SieText FundSubsidiary(int year)
{
    return FixtureSubsidiary(u"datter-fond"_qs, year);
}
// Its parent, in kroner, the same each year: the shares at their price 563 200, bank 636 800,
// share capital 1 000 000, other equity 200 000, no result.
SieText FundParent(int year)
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, 56320000}, {1920, 63680000}, {2081, -100000000}, {2091, -20000000}}, {});
}
// The parent of tests/fixtures/sie/datter-overkurs-<Year>.se, in kroner, the same each year: the
// shares at their price 140 800 (0,8 x 200 000 SEK x 0,88), bank 859 200, share capital 1 000 000.
SieText PremiumParent(int year)
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, 14080000}, {1920, 85920000}, {2081, -100000000}}, {});
}
// A subsidiary whose equity rows move apart (FundsMoving), in SEK, each year closed: share capital
// 2081, share premium 2097, a restricted fund 2085, other equity 2091 and the year's result 2099,
// all of it in the bank. It was bought on 1 January 2010 with 100 000, 50 000, 10 000 and 40 000.
//   2010: 230 000 = 100 000 + 50 000 + 10 000 + 40 000 + 30 000 (sales 30 000)
//   2011: 2010's result to other equity, 5 000 of which to the fund: 250 000 = 100 000 + 50 000 +
//   15 000 + 65 000 (40 000 + 30 000 - 5 000) + 20 000 (sales 20 000)
//   2012: a share issue of SEK 30 000 in cash, 10 000 to the share capital and 20 000 to the
//   premium, 2011's result to other equity, and FundMoved (3 000 more, or 3 000 released) between
//   other equity and the fund: 290 000 = 110 000 + 70 000 + (15 000 + FundMoved) + (85 000 -
//   FundMoved) + 10 000 (sales 10 000)
SieText FundsMovingSubsidiary(int year, qint64 fundMoved = 0)
{
    struct Balances
    {
        qint64 Bank, ShareCapital, Premium, Fund, Other, Result;
    };
    const Balances years[] = {{230000, 100000, 50000, 10000, 40000, 30000},
                              {250000, 100000, 50000, 15000, 65000, 20000},
                              {290000, 110000, 70000, 15000 + fundMoved, 85000 - fundMoved, 10000}};
    const Balances& y = years[year - 2010];
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, year,
                            {{1920, y.Bank * 100}, {2081, -y.ShareCapital * 100}, {2085, -y.Fund * 100},
                             {2091, -y.Other * 100}, {2097, -y.Premium * 100}, {2099, -y.Result * 100}},
                            {{3010, -y.Result * 100}});
}
// Its parent, in kroner: the shares at their price 140 800 (0,8 x 200 000 SEK x 0,88), bank
// 859 200, share capital 1 000 000; in 2012 it pays its 80 % of the issue, SEK 24 000 at 0,86 =
// 20 640, for new shares: 161 440 + 838 560 = 1 000 000.
SieText FundsMovingParent(int year)
{
    const qint64 paid = year == 2012 ? 2064000 : 0;
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, 14080000 + paid}, {1920, 85920000 - paid}, {2081, -100000000}}, {});
}

// A Norwegian subsidiary whose paid-in equity grows by a share issue in its second year, on the
// rows of the share capital (2081) and the premium (2097), its result each year closed to 2099 and
// moved to other equity (2091) the next, all of it in the bank. Bought whole of 80 % on 1 January
// 2010 with share capital 100 000, premium 50 000 and nothing else.
//   2010: 170 000 = 100 000 + 50 000 + 20 000 (sales 20 000)
//   2011: a share issue of 30 000 in cash, 10 000 to the share capital and 20 000 to the premium:
//   210 000 = 110 000 + 70 000 + 20 000 (2010's result) + 10 000 (sales 10 000)
//   2012: 215 000 = 110 000 + 70 000 + 30 000 + 5 000 (sales 5 000)
SieText IssuingDomesticSubsidiary(int year)
{
    struct Balances
    {
        qint64 Bank, ShareCapital, Premium, Other, Result;
    };
    const Balances years[] = {{170000, 100000, 50000, 0, 20000},
                              {210000, 110000, 70000, 20000, 10000},
                              {215000, 110000, 70000, 30000, 5000}};
    const Balances& y = years[year - 2010];
    std::vector<std::pair<int, qint64>> balances{{1920, y.Bank * 100}, {2081, -y.ShareCapital * 100},
                                                 {2097, -y.Premium * 100}, {2099, -y.Result * 100}};
    if (y.Other != 0)
        balances.push_back({2091, -y.Other * 100});
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, year, balances, {{3010, -y.Result * 100}});
}
// Its parent: the shares at their price 120 000 (0,8 x 150 000), bank 880 000, share capital
// 1 000 000; from 2011 on it holds its 80 % of the issue, 24 000 paid for new shares: 144 000 +
// 856 000 = 1 000 000.
SieText IssuingDomesticParent(int year)
{
    const qint64 paid = year >= 2011 ? 2400000 : 0;
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, 12000000 + paid}, {1920, 88000000 - paid}, {2081, -100000000}}, {});
}

// A Norwegian subsidiary bought in two steps around a share issue, without results: share capital
// 100 000 and premium 50 000 in 2010, all in the bank; in 2011 a share issue of 30 000 in cash,
// 10 000 to the share capital and 20 000 to the premium: 180 000 = 110 000 + 70 000, so in 2012.
SieText StepSubsidiary(int year)
{
    const bool issued = year >= 2011;
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, year,
                            {{1920, issued ? 18000000 : 15000000}, {2081, issued ? -11000000 : -10000000},
                             {2097, issued ? -7000000 : -5000000}},
                            {});
}
// Its parent: 60 % bought in 2010 for 90 000 (0,6 x 150 000); 18 000 for its 60 % of the issue in
// 2011; 20 % more bought on 1 January 2012 for 36 000 (0,2 x 180 000). Its shares 90 000, 108 000
// and 144 000, the bank the rest of its share capital of 1 000 000.
SieText StepParent(int year)
{
    const qint64 shares = year == 2010 ? 9000000 : year == 2011 ? 10800000 : 14400000;
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, shares}, {1920, 100000000 - shares}, {2081, -100000000}}, {});
}

// Types Text into the cell of the balance worksheet's group column captioned Column on the row
// captioned Row, as a user does: the worksheet from the Vantrol menu, a double click on the cell,
// the amount and Return.
void TypeInBalanceWorksheet(ImportedGroup& group, QMainWindow& main, const QString& column, const QString& row,
                            const QString& text)
{
    group.Module.UpdateActions();
    QVERIFY(vntest::ClickMenuItem(main, u"&Vantrol"_qs, QString::fromUtf8("Vantroltablå b&alansräkning")));
    group.RunQueue();
    QApplication::processEvents();
    auto* monitor = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
    QVERIFY(monitor);
    TTkOvcTable* table = monitor->EliminateTable();
    QStringList headers;
    int c = -1;
    for (int i = 0; i < table->model()->columnCount(); ++i) {
        headers << table->model()->headerData(i, Qt::Horizontal).toString();
        if (headers.back() == column)
            c = i;
    }
    QVERIFY2(c >= 0, qPrintable(headers.join(u" | "_qs)));
    const int r = RowOfCaption(*group.Root()->BalanceLayout(), row);
    QVERIFY(r >= 0 && r < table->model()->rowCount());
    QCOMPARE(monitor->RowListBox()->model()->index(r, 0).data().toString(), row);
    const QModelIndex cell = table->model()->index(r, c);
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    group.RunQueue();
}

// Sells 20 of the 80 % (or the change given: -80 sells every share) through "Nytt
// förvärv/avyttring" from the worksheet (on a form's page Ctrl+A selects the field's text) and its
// page: Datter's share capital 100 000 SEK, its other equity and its result to the sale as given,
// the rate typed in its field.
// The parent of Datter bought in two purchases (BoughtInTwoPurchases): the shares cost 114 409 +
// 43 716 = 158 125, the rest of its share capital of 200 000 in the bank, 41 875. In 2011 it keeps
// them, or sells all of them on 1 July for 67 900 (its own loss 158 125 - 67 900 = 90 225, its bank
// 41 875 + 67 900 = 109 775 = 200 000 - 90 225).
SieText TwoPurchasesParent(int year, bool soldAll = false)
{
    if (soldAll)
        return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                                {{1920, 10977500}, {2081, -20000000}, {2099, 9022500}}, {{8070, 9022500}});
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, 15812500}, {1920, 4187500}, {2081, -20000000}}, {});
}
// Datter (SaleSubsidiary) made SEK and bought in two purchases of 2010, each with its goodwill
// amortised over five years: 60 % on 1 January for 114 409 kroner at 0,88 (its equity SEK 100 000
// and 50 000), 20 % more on 1 July through "Nytt förvärv/avyttring" for 43 716 kroner at 0,91
// typed on its page (its equity then SEK 100 000, 50 000 and the half year's 40 000); SEK at 0,90
// average and 0,92 closing, and Datter's translation of 2010, 7 600, booked on its "Saldo" page.
void BoughtInTwoPurchases(ImportedGroup& group, TVnMainForm& main)
{
    TVnRoot* root = group.Root();
    DatterMadeSekAndBought(group, main, 114409, u"0,88"_qs);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.6));
    group.RunQueue();
    QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 40010);

    QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
    group.RunQueue();
    const std::optional<bool> refused = PressNewAcquisition(group, &main, 20);
    QVERIFY(refused && !*refused);
    const std::pair<const char*, int> typed[] = {{"sid1 F3 value", 43716}, {"sid1 F4 value", 43716},
                                                {"sid1 F10 value", 100000}, {"sid1 F11 value", 50000},
                                                {"sid1 F13 value", 40000}, {"sid1 F23 value", 5}};
    QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), u"2010-7-1"_qs));
    for (const auto& [field, amount] : typed)
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, field), amount));
    group.RunQueue();
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 2);
    group.RunQueue();
    QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    TypeInto(group, *ActiveFormManager(group)->CurrentView(), "FieldRate", u"0,91"_qs);
    QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F7 value")), 0.91);
    QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 2, "sid1 F22 value")), 10040);
    SetSekRates(*root, u"90"_qs, u"92"_qs);
    SaldoShown shown;
    QVERIFY(BookOnSaldo(group, u"-7600"_qs, shown));
    QCOMPARE(shown.Kroner, BalanceText(0));
}
void SellAQuarter(ImportedGroup& group, QWidget& main, const char* date, int price, int otherEquity, int result,
                  const QString& rate, int change = -20)
{
    SellShares(group, main, change, date, price, 100000, otherEquity, result, rate);
}

// The year after Datter AB was sold whole (the group of the sale, Closed its year as shown):
// "Nytt år" from the menu, the 2012 files read (the parent earns 20 000; Datter's SEK 50 000 is no
// longer the group's), SEK at 86 average and 84 closing. Right after the roll and again with the
// year's files, last year's columns are the year of the sale as shown. The group is the parent
// alone: its bank 105 900 (2011's 85 900 and the 20 000 earned) against share capital 150 000,
// the result 20 000 and, in the other equity, 2011's loss carried: 105 900 - 150 000 - 20 000 =
// -64 100 (a debit); no goodwill, surplus values, deferred tax, translation or minority, and
// nothing amortised. "Egenkapital i konsernet" 105 900, 0, 105 900, 20 000, 0, 20 000.
void ParentAloneTheYearAfterTheWholeSale(ImportedGroup& group, QMainWindow& main, const ClosedYear& closed)
{
    TVnRoot* root = group.Root();
    QVERIFY(NewYearFromTheMenu(group, main));
    QString differ = LastYearDifferences(group, main, closed.Statements, closed.Equity);
    QVERIFY2(differ.isEmpty(), qPrintable(u"2012 after the roll, 2011 as shown | last year's column:\n"_qs + differ));
    for (const SieText& file : {SoldAllParent(2012), SaleSubsidiary(2012)})
        importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
    QVERIFY(UpdateFromTheFiles(group, main));
    SetSekRates(*root, u"86"_qs, u"84"_qs);
    differ = LastYearDifferences(group, main, closed.Statements, closed.Equity);
    QVERIFY2(differ.isEmpty(), qPrintable(u"2012 with its files, 2011 as shown | last year's column:\n"_qs + differ));
    const QStringList wrong = WrongFigures(group, {
        {"B", "Aksjekapital", -150000},
        {"B", "Annen egenkapital", 64100},
        {"B", "Omregningsdifferanser", 0},
        {"B", "Goodwill", 0},
        {"B", "Maskiner og anlegg", 0},
        {"B", "Utsatt skatt", 0},
        {"B", "Minoritetsinteresser", 0},
        {"B", "Årets resultat", -20000},
        {"B", "Sum eiendeler", 105900},
        {"B", "Sum egenkapital og gjeld", -105900},
        {"I", "Avskrivning på varige driftsmidler og immaterielle eiendeler", 0},
        {"I", "Avskrivning på goodwill", 0},
        {"I", "Årsresultat", -20000},
        {"I", "Minoritetsinteressers andel av årsresultatet", 0},
        {"EKKC", "sid1 F16 value", 0},
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
    QCOMPARE(EquitySummaryColumn(group, main, 0),
             (QStringList{u"105900"_qs, u"0"_qs, u"105900"_qs, u"20000"_qs, u"0"_qs, u"20000"_qs}));
}

} // namespace

// A Swedish subsidiary kept in SEK, consolidated as the help tells a user.
class TstVnForeignSubsidiary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // The file's 2099 holds -800 000,00 SEK. With SEK at 90 average and 93 closing per 100, the
    // layouts carry 2099 at the closing rate: -744 000 kroner. Divided by the average rate, as the
    // row takes, that was -826 666,67 SEK on the page and a Differens of -26 666,67 for a file
    // that balances. The row shows the file's figure and no Differens, read from the file, made
    // SEK, and read again from its file once SEK.
    void yearResultRowAtTheFilesFigure()
    {
        ImportedGroup group({}, {Mor2010(), Datter2010()});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        SetSekRates(*root, u"90"_qs, u"93"_qs);

        SaldoShown shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            shown = ShownOnSaldo(dialog);
            dialog.OKButton->click();
        }));
        QCOMPARE(shown.YearResult, BalanceText(-800000));
        QCOMPARE(shown.Own, BalanceText(0));
        TJuridicalPerson* datter = CompanyNamed(*root, u"Datter"_qs);
        QVERIFY(datter);
        QCOMPARE(datter->Accounts().Currency(), u"SEK"_qs);

        // The company read again from its file, now that it is SEK: the page shows the same.
        QVERIFY(UpdateFromTheFiles(group, *main));
        QCOMPARE(datter->Accounts().Currency(), u"SEK"_qs);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.YearResult, BalanceText(-800000));
        QCOMPARE(shown.Own, BalanceText(0));
    }

    // A purchase entered while the company was still kept in kroner, the rates typed, then the
    // company made SEK: the purchase's rate comes from the table (0,88), and the goodwill follows
    // (880 000 / 0,88 - 0,8 x 800 000 = 360 000 SEK).
    void purchaseRateProposedWhenTheCompanyBecomesForeign()
    {
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter && !datter->IsForeign());
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 880000, 500000, 300000));
        group.RunQueue();
        QVERIFY(DatterMadeSek(group, u"88"_qs, u"88"_qs));
        group.RunQueue();
        QVERIFY(datter->IsForeign());
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.88);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 360000);
    }

    // The worked example. A parent in kroner buys 80 % of a Swedish subsidiary on 1 January 2010
    // for 880 000 kroner at 0,88 kroner per SEK, when its share capital was 500 000 SEK and its
    // other equity 300 000 SEK; goodwill over five years. SEK stands at 88 average and 88 closing
    // per 100 in 2010; in 2011, after "Nytt räkenskapsår" and "Uppdatera vantrolföretag", it rose
    // early in the year: 92 average and 93 closing; in 2012 it fell: 92 average, 91 closing. In
    // 2011 the subsidiary pays a dividend of SEK 100 000 out of 2010's result, at 0,92 (the
    // average): the parent's 80 % is 73 600 kroner of income, eliminated in a column under
    // "Utbytte og konsernbidrag". The rows take the help's rates: the balance sheet the closing
    // rate (BK), the income statement and the balance sheet's year result the average (GK).
    //
    // Goodwill, in SEK: 880 000 / 0,88 = 1 000 000 SEK less 0,8 x 800 000 = 640 000 is 360 000;
    // the other way, 880 000 - 640 000 x 0,88 = 316 800 kroner, / 0,88 = 360 000. A fifth a year,
    // 72 000 SEK: amortised 63 360 kroner in 2010 (x 0,88), 66 240 in 2011 and in 2012 (x 0,92);
    // what remains, 288 000, 216 000 and 144 000 SEK, stands at 253 440, 200 880 and 131 040
    // kroner (x 0,88, x 0,93, x 0,91).
    //
    // 2010, every rate 0,88: the subsidiary's net assets 1 600 000 - 600 000 = 1 000 000 SEK are
    // 880 000 kroner; its result 200 000 SEK is 176 000.
    //   result 200 000 + 176 000 - 63 360 = 312 640; the minority's 0,2 x 176 000 = 35 200, the
    //   majority's 277 440 (or 200 000 + 0,8 x 176 000 - 63 360).
    //   minority 0,2 x 880 000 = 176 000. Equity: the parent's 1 400 000 less the shares 880 000,
    //   with 0,8 x 880 000 = 704 000 and the goodwill 253 440, is the majority's 1 477 440; 1 653 440
    //   in all, which is also the assets 880 000 + 1 048 000 (bank 520 000 + 528 000) + 253 440 =
    //   2 181 440 less the debts 528 000.
    //
    // 2011: the subsidiary's assets 1 700 000 SEK and debts 500 000 at 0,93 (1 581 000 and 465 000
    // kroner); its equity at the rates it was bought and earned at, as "Nytt år" carried it: share
    // capital 500 000 x 0,88 = 440 000; other equity as carried, 300 000 x 0,88 + 2010's result
    // 200 000 x 0,88 = 440 000, less the dividend 100 000 x 0,92 = 92 000: 348 000 (400 000 SEK);
    // its result 300 000 SEK at 0,92 (276 000). Its balance in kroner leaves 1 581 000 - 465 000 -
    // 440 000 - 348 000 - 276 000 = 52 000, the Differens on its "Saldo" page; the other way, what
    // the rates moved: the equity at the start 1 000 000 SEK x (0,93 - 0,88) = 50 000, the result
    // 300 000 x (0,93 - 0,92) = 3 000 and the dividend -100 000 x (0,93 - 0,92) = -1 000. The user
    // books -52 000. Its net assets 1 200 000 SEK are 1 116 000 kroner (440 000 + 348 000 +
    // 276 000 + 52 000).
    //   result, the dividend eliminated: 323 600 - 73 600 + 276 000 - 66 240 = 459 760; the
    //   minority's 0,2 x 276 000 = 55 200, the majority's 404 560 (or 250 000 + 0,8 x 276 000 -
    //   66 240).
    //   minority 0,2 x 1 116 000 = 223 200, booked or not.
    //   assets 200 880 + 1 023 000 (machines) + 1 401 600 (bank 843 600 + 558 000) = 2 625 480,
    //   debts 465 000: equity 2 160 480. The majority's 1 937 280 is the parent's 1 723 600 less
    //   the shares 880 000, with 0,8 x 1 116 000 = 892 800 and the goodwill 200 880; the other way,
    //   2 160 480 less the minority's 223 200. Until the difference is booked the balance sheet's
    //   equity lacks its 52 000: 2 108 480, the majority's 1 885 280, and the assets stand 52 000
    //   above the equity and debts (2 108 480 + 465 000 = 2 573 480).
    //   Once booked, by row: share capital the parent's 1 000 000 (the subsidiary's 440 000 at the
    //   purchase's rate, eliminated 0,8 and the minority's 0,2). The translation differences: the
    //   subsidiary's 52 000 x 0,8 = 41 600 and the goodwill's 200 880 less as carried 316 800 -
    //   63 360 - 66 240 = 187 200, 13 680 (288 000 x (0,93 - 0,88) - 72 000 x (0,93 - 0,92)):
    //   55 280. Other equity: the parent's 400 000, the subsidiary's 2010 result 0,8 x 176 000 less
    //   2010's amortisation 63 360, less the dividend's 0,8 x 92 000 = 73 600, with the parent's
    //   73 600 of it the elimination takes from the result: 477 440; the other way, the majority's
    //   1 937 280 less share capital 1 000 000, its result 404 560 and the translation 55 280. The
    //   balance's "Årets resultat" holds the result whole, 459 760, so "Annen egenkapital" shows
    //   477 440 less the minority's 55 200: 422 240 (1 000 000 + 422 240 + 55 280 + 459 760 =
    //   1 937 280).
    void workedExample_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("income statement at the accounts' sign") << false;
        QTest::newRow("income statement shown reversed") << true;
    }
    void workedExample()
    {
        QFETCH(bool, reversed);
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        // As a stored layout may show it; the company kept per row once its page is saved must
        // not turn with it.
        root->IncomeLayout()->SetChangeSign(reversed);

        // Made SEK on its "Saldo" page before any rate is set: the year-result row shows the
        // file's -200 000, and the page no Differens in SEK.
        SaldoShown shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            shown = ShownOnSaldo(dialog);
            dialog.OKButton->click();
        }));
        QCOMPARE(shown.YearResult, BalanceText(-200000));
        QCOMPARE(shown.Own, BalanceText(0));

        // The acquisition: without its rate the analysis says so; "0,88" typed in the window.
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter && datter == CompanyNamed(*root, u"Datter"_qs));
        QVERIFY(datter->IsForeign());
        QVERIFY(BuyEightyPercent(group, *main, [&root] {
            QVERIFY(DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
        }));
        const TValuePath rate = FormField(*root, "ACQ", 1, "sid1 F7 value");
        QCOMPARE(DcGetFloat(rate), 0.88);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 360000);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid2 F44 value")), 72000);

        SetSekRates(*root, u"88"_qs, u"88"_qs);
        QCOMPARE(DcGetFloat(rate), 0.88);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.YearResult, BalanceText(-200000));
        QCOMPARE(shown.Own, BalanceText(0));
        QCOMPARE(shown.Kroner, BalanceText(0));
        // By row: share capital the parent's 1 000 000; other equity the parent's 200 000 (nothing
        // earned since the purchase before this year), shown less the minority's 35 200 of the
        // result that "Årets resultat" holds whole: 164 800; no translation yet. 1 000 000 +
        // 164 800 + 312 640 = 1 477 440, the majority's.
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Annen egenkapital", -164800},
            {"B", "Omregningsdifferanser", 0},
            {"B", "Goodwill", 253440},
            {"I", "Avskrivning på goodwill", 63360},
            {"B", "Sum eiendeler", 2181440},
            {"B", "Sum egenkapital og gjeld", -2181440},
            {"B", "Sum egenkapital", -1653440},
            {"B", "Minoritetsinteresser", -176000},
            {"B", "Årets resultat", -312640},
            {"I", "Årsresultat", -312640},
            {"I", "Minoritetsinteressers andel av årsresultatet", -35200},
            {"EKKC", "sid1 F10 value", 1477440},
            {"EKKC", "sid1 F11 value", 176000},
            {"EKKC", "sid1 F12 value", 1653440},
            {"EKKC", "sid1 F13 value", 312640},
            {"EKKC", "sid1 F14 value", 35200},
            {"EKKC", "sid1 F15 value", 277440},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));

        // The next year, the companies read from their 2011 files, the rates of 2011.
        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        // "Nytt år" carried 2010's closing rate and the subsidiary's equity as the group carried
        // it: share capital 500 000 SEK x 0,88 = 440 000 kroner; other equity 300 000 and the
        // year's result 200 000, 500 000 SEK at 0,88 = 440 000 (300 000 x 0,88 = 264 000 and
        // 200 000 x 0,88 = 176 000).
        const TForeignCarryRecord* carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried);
        QCOMPARE(root->ForeignCarry()->LastClosingRateOfCurrency(u"SEK"_qs), 0.88);
        QCOMPARE(root->ForeignCarry()->LastClosingRate(datter->CompanyId(), u"SEK"_qs), 0.88);
        QCOMPARE(carried->AverageRate, 0.88);
        QVERIFY(carried->EquityKnown);
        QCOMPARE(carried->PaidInOwn, -500000.0);
        QCOMPARE(carried->PaidInKr, -440000.0);
        QCOMPARE(carried->EarnedOwn, -500000.0);
        QCOMPARE(carried->EarnedKr, -440000.0);
        const TForeignCarry carriedInto2011 = *root->ForeignCarry();
        for (const SieText& file : {ExampleParent(2011), ExampleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        QCOMPARE(datter->Accounts().Currency(), u"SEK"_qs);
        SetSekRates(*root, u"92"_qs, u"93"_qs);
        QCOMPARE(DcGetFloat(rate), 0.88);
        QVERIFY(EliminateDividend(*root, u"Inntekt på investering i datterselskap"_qs, 73600));
        root->GetAcquisitionModule()->RecalculateRows();

        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.YearResult, BalanceText(-300000));
        QCOMPARE(shown.Own, BalanceText(0));
        QCOMPARE(shown.Kroner, BalanceText(52000));
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(-52000) + u" i feltet for omregningsdifferanse"_qs);
        wrong = WrongFigures(group, {
            {"B", "Goodwill", 200880},
            {"I", "Avskrivning på goodwill", 66240},
            {"B", "Sum eiendeler", 2625480},
            {"B", "Sum egenkapital og gjeld", -2573480},
            {"B", "Sum egenkapital", -2108480},
            {"B", "Minoritetsinteresser", -223200},
            {"B", "Årets resultat", -459760},
            {"I", "Årsresultat", -459760},
            {"I", "Minoritetsinteressers andel av årsresultatet", -55200},
            {"EKKC", "sid1 F10 value", 1885280},
            {"EKKC", "sid1 F11 value", 223200},
            {"EKKC", "sid1 F12 value", 2108480},
            {"EKKC", "sid1 F13 value", 459760},
            {"EKKC", "sid1 F14 value", 55200},
            {"EKKC", "sid1 F15 value", 404560},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011 before the translation difference: "_qs + wrong.join(u"; "_qs)));

        // The Differens booked where the page takes it: -52 000 leaves none in kroner.
        QVERIFY(BookOnSaldo(group, u"-52000"_qs, shown));
        QCOMPARE(shown.YearResult, BalanceText(-300000));
        QCOMPARE(shown.Own, BalanceText(0));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QCOMPARE(datter->Accounts().GetCurrencyDiff(), -52000.0);
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Annen egenkapital", -422240},
            {"B", "Omregningsdifferanser", -55280},
            {"B", "Goodwill", 200880},
            {"I", "Avskrivning på goodwill", 66240},
            {"B", "Sum eiendeler", 2625480},
            {"B", "Sum egenkapital og gjeld", -2625480},
            {"B", "Sum egenkapital", -2160480},
            {"B", "Minoritetsinteresser", -223200},
            {"B", "Årets resultat", -459760},
            {"I", "Årsresultat", -459760},
            {"I", "Minoritetsinteressers andel av årsresultatet", -55200},
            {"EKKC", "sid1 F10 value", 1937280},
            {"EKKC", "sid1 F11 value", 223200},
            {"EKKC", "sid1 F12 value", 2160480},
            {"EKKC", "sid1 F13 value", 459760},
            {"EKKC", "sid1 F14 value", 55200},
            {"EKKC", "sid1 F15 value", 404560},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        // 2011's cash flow. Datter bought machines for SEK 100 000 (1 000 000 -> 1 100 000, nothing
        // depreciated), 92 000 kroner at the average 0,92, typed on its page "Kontantstrøm". It
        // paid its owners SEK 100 000 at 0,92, 92 000 kroner: the parent's 73 600 stays in the
        // group, its minority's 20 %, 18 400, left it. Nobody typed that yet:
        // the minority interests fell by 47 200 (176 000 -> 223 200) against its share of the
        // result 55 200 and of the translation differences 10 400 (20 % of Datter's 52 000):
        // 55 200 + 10 400 - 47 200 = 18 400 is a flow with no line, the check's 18 400, named
        // with Datter. Typed on Datter's page "Kontantstrøm", the statement ties and the words name
        // nothing. Before, the check's 18 400 was named by no line (only the rows of equity paid
        // in and dividends paid, without an amount).
        {
            auto* layout = dynamic_cast<TVnCashflowRowManager*>(root->CashFlowLayout());
            QVERIFY(layout);
            TValuePath machines;
            QVERIFY(DcChildPath(datter->Forms().PathOfName(u"KOMPKF"_qs), u"sid1 F10 value"_qs, machines));
            QVERIFY(DcSetInteger(machines, 92000));
            layout->Recalculate();
            double check = 0;
            QVERIFY(layout->CheckDifference(check));
            const QString words = layout->Notices().join(u'\n').replace(QChar(0xA0), u' ');
            QVERIFY2(check == 18400, qPrintable(QString::number(check) + u'\n' + words));
            QVERIFY2(words.contains(u"Minoritetsinteresser hos Datter AB (18 400 av avviket)"_qs), qPrintable(words));
            TValuePath dividend;
            QVERIFY(DcChildPath(datter->Forms().PathOfName(u"KOMPKF"_qs), u"sid1 F19 value"_qs, dividend));
            QVERIFY(DcSetInteger(dividend, 18400));
            layout->Recalculate();
            QVERIFY(layout->CheckDifference(check));
            // (The words on 2010's column, a year made without last year's figures, stay.)
            const QString tied = layout->Notices().join(u'\n');
            QVERIFY2(check == 0 && !tied.contains(u"Beholdningen ved periodens begynnelse pluss netto endring"_qs)
                         && !tied.contains(u"Minoritetsinteresser"_qs),
                     qPrintable(QString::number(check) + u'\n' + tied));
        }

        // The third year, the rate falling (92 average, 93 -> 91 closing), the subsidiary's file
        // keeping 2011's result on 2099. "Nytt år" carried 2011's equity: share capital 500 000 SEK
        // at 440 000 kroner; other equity 400 000 SEK at 348 000 and 2011's result 300 000 at
        // 0,92 = 276 000: 700 000 SEK at 624 000 (or 440 000 carried into 2011, less the dividend's
        // 92 000, with the result's 276 000).
        QVERIFY(*root->ForeignCarry() == carriedInto2011);
        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012012"_qs);
        carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(root->ForeignCarry()->LastClosingRate(datter->CompanyId(), u"SEK"_qs), 0.93);
        QCOMPARE(carried->AverageRate, 0.92);
        QCOMPARE(carried->PaidInOwn, -500000.0);
        QCOMPARE(carried->PaidInKr, -440000.0);
        QCOMPARE(carried->EarnedOwn, -700000.0);
        QCOMPARE(carried->EarnedKr, -624000.0);
        for (const SieText& file : {ExampleParent2012(), ExampleSubsidiaryOpen2012()})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"92"_qs, u"91"_qs);
        // The page: assets 2 000 000 x 0,91 = 1 820 000, debts 400 000 x 0,91 = 364 000, the equity
        // as carried 440 000 + 624 000, the year's result 400 000 x 0,92 = 368 000: 1 820 000 -
        // 364 000 - 440 000 - 624 000 - 368 000 = 24 000, the translation difference so far, of
        // which -52 000 is booked: the Differens is the year's -28 000. The other way, what the
        // rates moved this year: the equity at the start 1 200 000 SEK x (0,91 - 0,93) = -24 000
        // and the result 400 000 x (0,91 - 0,92) = -4 000. The field then takes -52 000 less the
        // Differens: -24 000.
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(datter->Accounts().GetCurrencyDiff(), -52000.0);
        QCOMPARE(shown.Own, BalanceText(0));
        QCOMPARE(shown.Kroner, BalanceText(-28000));
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(-24000) + u" i feltet for omregningsdifferanse"_qs);
        QVERIFY(BookOnSaldo(group, u"-24000"_qs, shown, reversed ? QString() : u"saldo-foreign-third-year.png"_qs));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QVERIFY(shown.Booking.isEmpty());
        // The file's year not closed, read as its closing would book it: 2011's result moved to
        // 2098, 2012's on 2099, so the year-result row shows this year's result.
        QCOMPARE(shown.YearResult, BalanceText(-400000));
        // 2012 by hand. Goodwill 144 000 SEK x 0,91 = 131 040, amortised 72 000 x 0,92 = 66 240.
        //   result 300 000 + 368 000 - 66 240 = 601 760; the minority's 0,2 x 368 000 = 73 600, the
        //   majority's 528 160 (or 300 000 + 0,8 x 368 000 - 66 240).
        //   the subsidiary's net assets 1 600 000 SEK x 0,91 = 1 456 000 (440 000 + 624 000 +
        //   368 000 + 24 000); the minority's 291 200.
        //   assets 131 040 + 1 092 000 (machines) + 1 143 600 + 728 000 (bank) = 3 094 640, debts
        //   364 000: equity 2 730 640; the majority's 2 439 440 = the parent's 2 023 600 less the
        //   shares 880 000, with 0,8 x 1 456 000 = 1 164 800 and the goodwill 131 040; the other
        //   way, 2 730 640 less the minority's 291 200.
        //   translation differences: the subsidiary's 24 000 x 0,8 = 19 200 and the goodwill's
        //   131 040 less as carried (316 800 - 63 360 - 66 240 - 66 240 = 120 960) 10 080 (2011's
        //   13 680 and this year's 216 000 x (0,91 - 0,93) + 72 000 x (0,92 - 0,91) = -3 600): 29 280.
        //   other equity: the parent's 723 600 (its 2011 result with the dividend in it), the
        //   subsidiary's results since the purchase 0,8 x (176 000 + 276 000) = 361 600 less the
        //   amortisation 63 360 + 66 240, less the dividend's 0,8 x 92 000 = 73 600: 882 000; the
        //   other way, 2 439 440 less share capital 1 000 000, the majority's result 528 160 and the
        //   translation 29 280.
        //   By row: "Årets resultat" the result whole, 601 760, so "Annen egenkapital" 882 000 less
        //   the minority's 73 600: 808 400; 1 000 000 + 808 400 + 29 280 + 601 760 = 2 439 440, with
        //   the minority's 291 200 the equity 2 730 640, and with the debts 3 094 640, the assets.
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Annen egenkapital", -808400},
            {"B", "Omregningsdifferanser", -29280},
            {"B", "Goodwill", 131040},
            {"I", "Avskrivning på goodwill", 66240},
            {"B", "Sum eiendeler", 3094640},
            {"B", "Sum egenkapital og gjeld", -3094640},
            {"B", "Sum egenkapital", -2730640},
            {"B", "Minoritetsinteresser", -291200},
            {"B", "Årets resultat", -601760},
            {"I", "Årsresultat", -601760},
            {"I", "Minoritetsinteressers andel av årsresultatet", -73600},
            {"EKKC", "sid1 F10 value", 2439440},
            {"EKKC", "sid1 F11 value", 291200},
            {"EKKC", "sid1 F12 value", 2730640},
            {"EKKC", "sid1 F13 value", 601760},
            {"EKKC", "sid1 F14 value", 73600},
            {"EKKC", "sid1 F15 value", 528160},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        const TForeignCarry carriedInto2012 = *root->ForeignCarry();

        group.Module.QueueShowForm(QStringLiteral("EKKC-1"), 1);
        group.RunQueue();
        SaveLook(main, reversed ? u"equity-summary-foreign-reversed.png"_qs : u"equity-summary-foreign.png"_qs);

        // Saved and opened again, the group knows what 2011 carried.
        QVERIFY(group.SaveCloseAndReopen(group.Sie.filePath(u"konsern.vtr"_qs)));
        QVERIFY(group.Root() && group.Root()->ForeignCarry());
        QVERIFY(*group.Root()->ForeignCarry() == carriedInto2012);

        // The next "Nytt år" starts 2013 from 2012's equity as the group carried it, though the
        // file kept 2011's result on 2099: other equity 400 000 SEK at 348 000 kroner, 2011's
        // result 300 000 at 0,92 = 276 000 and 2012's 400 000 at 0,92 = 368 000, 1 100 000 SEK at
        // 992 000 (or 624 000 carried into 2012 with 368 000); share capital 500 000 at 440 000.
        main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012013"_qs);
        carried = group.Root()->ForeignCarry()->Find(CompanyNamed(*group.Root(), u"Datter"_qs)->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(carried->AverageRate, 0.92);
        QCOMPARE(carried->PaidInOwn, -500000.0);
        QCOMPARE(carried->PaidInKr, -440000.0);
        QCOMPARE(carried->EarnedOwn, -1100000.0);
        QCOMPARE(carried->EarnedKr, -992000.0);
    }

    // A sale of 20 of the 80 % of Datter (SaleParent, SaleSubsidiary) takes the translation
    // difference the shares carried out of "Omregningsdifferanser" into the group's gain, at the
    // rates the group carries them at; the minority takes its new share of what stays.
    // Datter's own translation difference is first left unbooked on its "Saldo" page, so the
    // balance sheet lacks it (8 400 in 2010, 29 800 in 2011) and the minority holds its share of
    // it in other equity's place; the figures below say where, beside the booked ones. In 2011 it
    // is then booked, 2010's with 2011's, and the reserve and other equity are those worked below.
    // In the third case each year's is booked in its year, as the help tells: 2010's 8 400 before
    // "Nytt år", 2011's 21 400 in 2011 (the field then holds -29 800 too).
    //   Unbooked 2010 (first year): "Omregningsdifferanser" the goodwill kept's 900 alone (before:
    //   900 + the 830 the shares sold carried), "Annen egenkapital" -21 360 + 0,4 x 8 400 =
    //   -24 720 shown as 24 720, the equity 310 300 - 8 400 = 301 900, the majority's 217 260.
    //   Unbooked 2011: "Omregningsdifferanser" 2 700, "Annen egenkapital" 39 860 - 0,4 x 29 800 =
    //   27 940, the equity 398 400 - 29 800 = 368 600, the majority's 252 600; 2010's reserve
    //   1 200.
    //
    // First year, 2010 (average 0,89, closing 0,92), sold on 1 July at 0,90 for 60 000. Goodwill
    // 132 000 / 0,88 - 0,8 x 150 000 = SEK 30 000, not amortised; the shares sold take 20/80 of
    // it, SEK 7 500, and 20 % of Datter's equity then, SEK 100 000 + 50 000 + 40 000 = 190 000.
    //   Carrying amount at the sale's rate (0,2 x 190 000 + 7 500) x 0,90 = 40 950.
    //   As the group carries them: share capital and other equity 0,2 x 150 000 x 0,88 = 26 400,
    //   the result to the sale 0,2 x 40 000 x 0,89 = 7 120, goodwill 7 500 x 0,88 = 6 600: 40 120.
    //   Their translation 40 950 - 40 120 = 830; the other way, 0,2 x (190 000 x 0,90 - 132 000 -
    //   35 600) = 680 of the equity and 7 500 x (0,90 - 0,88) = 150 of the goodwill.
    //   Gain 60 000 - 40 120 = 19 880 (before: 60 000 - 40 950 = 9 050, the translation left out).
    //   Datter at the end: 230 000 x 0,92 = 211 600 = 88 000 + 44 000 + 80 000 x 0,89 (71 200) +
    //   its translation 8 400 (150 000 x 0,04 + 80 000 x 0,03), booked on its "Saldo" page.
    //   Result: the parent's 27 000 + 71 200 - (40 120 - 33 000) = 91 080; the other way, the
    //   group's gain in place of the parent's, 19 880 + 71 200 = 91 080. The minority's 20 % of 40 000 x 0,89 before the sale and
    //   40 % of it after: 7 120 + 14 240 = 21 360; the majority's 69 720.
    //   Goodwill 22 500 x 0,92 = 20 700; "Omregningsdifferanser" 60 % of 8 400 and the goodwill
    //   kept's 22 500 x 0,04: 5 040 + 900 = 5 940; the minority 0,4 x 211 600 = 84 640.
    //   Assets 78 000 + 211 600 + 20 700 = 310 300; the majority's 310 300 - 84 640 = 225 660 =
    //   150 000 + 5 940 + 69 720. "Annen egenkapital" holds the other equity less the result, which
    //   "Årets resultat" shows whole: 69 720 - 91 080 = -21 360.
    //
    // Second year, 2011, after "Nytt år" (2010 kept whole; 2011 average 0,95, closing 1,00), sold on
    // 1 July at 0,97 for 67 900. "Nytt år" carried Datter's other equity (SEK 50 000 at 0,88 and
    // 2010's 80 000 at 0,89) at 115 200 kroner for SEK 130 000; share capital 88 000.
    //   Carrying amount at the sale's rate (0,2 x (100 000 + 130 000 + 30 000) + 7 500) x 0,97 =
    //   59 500 x 0,97 = 57 715.
    //   As the group carries them: 0,2 x 88 000 = 17 600, 0,2 x 115 200 = 23 040 (at the purchase's
    //   0,88, 22 880: 160 less), the result to the sale 0,2 x 30 000 x 0,95 = 5 700, goodwill 6 600:
    //   52 940. Their translation 57 715 - 52 940 = 4 775; the other way, 0,2 x (260 000 x 0,97 -
    //   88 000 - 115 200 - 28 500) = 4 100 of the equity and 7 500 x 0,09 = 675 of the goodwill.
    //   Gain 67 900 - 52 940 = 14 960 (before: 10 185).
    //   Datter at the end: 290 000 = 88 000 + 115 200 + 60 000 x 0,95 (57 000) + 29 800 of
    //   translation (2010's 8 400 and 230 000 x 0,08 + 60 000 x 0,05 = 21 400).
    //   Result: 34 900 + 57 000 - (52 940 - 33 000) = 71 960; the minority's 0,2 x 28 500 + 0,4 x
    //   28 500 = 5 700 + 11 400 = 17 100; the majority's 54 860.
    //   Goodwill 22 500; "Omregningsdifferanser" 0,6 x 29 800 + 22 500 x 0,12 = 17 880 + 2 700 =
    //   20 580 (before: 25 515, the 4 775 and the 160 left in); the minority 0,4 x 290 000 =
    //   116 000. Assets 85 900 + 290 000 + 22 500 = 398 400; the majority's 282 400 = 150 000 +
    //   20 580 + 2010's 0,8 x 71 200 = 56 960 + 54 860. "Annen egenkapital" 56 960 - 17 100 = 39 860.
    //   The cash flow: operating 71 960 less the gain 14 960 = 57 000, Datter's cash earned at
    //   0,95; financing the 67 900 received; exchange rates Datter's SEK 230 000 x 0,08 + 60 000 x
    //   0,05 = 21 400 (the other way, the reserve 20 580 - 2010's 7 920 (0,8 x 8 400 + 30 000 x
    //   0,04) and the minority's 11 920 - 1 680, 22 900, less what the rates moved on the goodwill,
    //   7 500 x 0,05 + 22 500 x 0,08 = 2 175, with the goodwill sold's 675 which left for the gain:
    //   21 400). 57 000 + 67 900 + 21 400 = 146 300 = (85 900 + 290 000) - (18 000 + 211 600).
    //
    // 2011's cash flow, line by line, each year's translation booked in its year:
    //   "Resultat før skattekostnad" 71 960, the group's result (no tax).
    //   "Gevinst ved salg av aksjer i datterselskap" -14 960: the gain is no cash of operations.
    //   Operating 57 000 = 71 960 - 14 960; the other way, Datter's result SEK 60 000 at 0,95,
    //   the parent's 34 900 being its gain alone.
    //   "Endring i immaterielle eiendeler" nothing: the goodwill fell 27 600 -> 22 500 by the
    //   goodwill sold at the sale's rate, 7 500 x 0,97 = 7 275, less what the rates moved on it,
    //   30 000 x (1,00 - 0,92) - 7 500 x (1,00 - 0,97) = 2 400 - 225 = 2 175: 7 275 - 2 175 =
    //   5 100, no cash.
    //   "Innbetalinger ved salg av aksjer i datterselskap" 67 900, financing 67 900.
    //   "Effekt av valutakursendringer" 21 400: Datter's SEK 230 000 at the start x (1,00 - 0,92)
    //   = 18 400 and the year's SEK 60 000 x (1,00 - 0,95) = 3 000. The other way: the reserve
    //   7 920 -> 20 580 (+12 660), the minority's share 0,2 x 8 400 = 1 680 -> 0,4 x 29 800 =
    //   11 920 (+10 240), less the goodwill's 2 175, with the goodwill sold's 675 that left for
    //   the gain: 12 660 + 10 240 - 2 175 + 675 = 21 400.
    //   Net change 57 000 + 67 900 + 21 400 = 146 300; at the start 229 600 (18 000 + 230 000 x
    //   0,92), at the end 375 900 (85 900 + 290 000): "Avvik" 229 600 + 146 300 - 375 900 = 0.
    //   2010 with its translation booked: the reserve 0,8 x 8 400 + 30 000 x 0,04 = 7 920; assets
    //   18 000 + 211 600 + 27 600 = 257 200 = 150 000 + 7 920 + the minority's 0,2 x 211 600 =
    //   42 320 + the majority's result 0,8 x 71 200 = 56 960; the result 80 000 x 0,89 = 71 200,
    //   the minority's 14 240.
    // With 2010's translation booked only in 2011, 2010's balance sheet was out by 8 400 (assets
    // 257 200, equity 248 800): the line of exchange rates holds 2010's 8 400 with 2011's (the
    // reserve 1 200 -> 20 580, +19 380, the minority's 0 -> 11 920: 19 380 + 11 920 - 2 175 +
    // 675 = 29 800 = 21 400 + 8 400), the net change is 154 700 and "Avvik" 229 600 + 154 700 -
    // 375 900 = 8 400, last year's out of balance, which the words name with Datter.
    void saleTakesItsTranslation_data()
    {
        QTest::addColumn<bool>("secondYear");
        QTest::addColumn<bool>("bookedEachYear");
        QTest::newRow("first year") << false << false;
        QTest::newRow("second year after Nytt år, 2010's translation booked in 2011") << true << false;
        QTest::newRow("second year after Nytt år, each year's translation booked in its year") << true << true;
    }
    void saleTakesItsTranslation()
    {
        QFETCH(bool, secondYear);
        QFETCH(bool, bookedEachYear);
        ImportedGroup group({}, {SaleParent(2010, !secondYear), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 30000);
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();

        const auto sell = [&](const char* date, int price, int otherEquity, int result, const QString& rate) {
            SellAQuarter(group, *main, date, price, otherEquity, result, rate);
        };

        if (!secondYear) {
            sell("2010-7-1", 60000, 50000, 40000, u"0,90"_qs);
            if (QTest::currentTestFailed())
                return;
            SetSekRates(*root, u"89"_qs, u"92"_qs);
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F7 value")), 0.9);
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 19880.0);
            const QStringList wrong = WrongFigures(group, {
                {"B", "Aksjekapital", -150000},
                {"B", "Annen egenkapital", 24720},
                {"B", "Omregningsdifferanser", -900},
                {"B", "Goodwill", 20700},
                {"B", "Sum eiendeler", 310300},
                {"B", "Sum egenkapital og gjeld", -301900},
                {"B", "Sum egenkapital", -301900},
                {"B", "Minoritetsinteresser", -84640},
                {"B", "Årets resultat", -91080},
                {"I", "Årsresultat", -91080},
                {"I", "Minoritetsinteressers andel av årsresultatet", -21360},
                {"EKKC", "sid1 F10 value", 217260},
                {"EKKC", "sid1 F11 value", 84640},
                {"EKKC", "sid1 F13 value", 91080},
                {"EKKC", "sid1 F14 value", 21360},
                {"EKKC", "sid1 F15 value", 69720},
            });
            QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
            // The income worksheet's "Årets resultat" under "Årsresultat" is the group's result,
            // Datter's 80 000 x 0,89 = 71 200 and the group's gain 19 880: 91 080, though both
            // companies' files moved theirs to their allocations. Before, it showed what the
            // group's columns alone did to the result: the parent's gain 60 000 - 33 000 = 27 000
            // less the group's 19 880, 7 120.
            const ShownColumn income = WorksheetColumn(group, "ShowTableIncomeRowmanagerAction", true, 1);
            QVERIFY2(income.contains(u"Årets resultat: "_qs + FormatScreenAmount(0, -91080)), qPrintable(income.join(u'\n')));
            return;
        }

        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QStringList wrong;
        if (bookedEachYear) {
            QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
            QCOMPARE(shown.Kroner, BalanceText(0));
            wrong = WrongFigures(group, {
                {"B", "Omregningsdifferanser", -7920},
                {"B", "Goodwill", 27600},
                {"B", "Sum eiendeler", 257200},
                {"B", "Sum egenkapital og gjeld", -257200},
                {"B", "Minoritetsinteresser", -42320},
                {"B", "Årets resultat", -71200},
                {"I", "Minoritetsinteressers andel av årsresultatet", -14240},
            });
        } else {
            // 2010: the reserve the goodwill's 30 000 x 0,04 = 1 200 (Datter's own not booked).
            wrong = WrongFigures(group, {{"B", "Omregningsdifferanser", -1200}, {"B", "Goodwill", 27600}});
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        const ShownStatements shown2010 = StatementsShown(group, *main, 1);

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        const TForeignCarryRecord* carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(carried->EarnedOwn, -130000.0);
        QCOMPARE(carried->EarnedKr, -115200.0);
        for (const SieText& file : {SaleParent(2011, true), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        sell("2011-7-1", 67900, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F7 value")), 0.97);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 14960.0);
        if (!bookedEachYear) {
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -27940},
            {"B", "Omregningsdifferanser", -2700},
            {"B", "Goodwill", 22500},
            {"B", "Sum eiendeler", 398400},
            {"B", "Sum egenkapital og gjeld", -368600},
            {"B", "Sum egenkapital", -368600},
            {"B", "Minoritetsinteresser", -116000},
            {"B", "Årets resultat", -71960},
            {"I", "Årsresultat", -71960},
            {"I", "Minoritetsinteressers andel av årsresultatet", -17100},
            {"EKKC", "sid1 F10 value", 252600},
            {"EKKC", "sid1 F11 value", 116000},
            {"EKKC", "sid1 F12 value", 368600},
            {"EKKC", "sid1 F13 value", 71960},
            {"EKKC", "sid1 F14 value", 17100},
            {"EKKC", "sid1 F15 value", 54860},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        }

        // Datter's translation difference booked on its "Saldo" page as the help tells: the page
        // asks for 2010's 8 400 and 2011's 21 400, and then shows no Differens; the reserve holds
        // the 60 % still held of it with the goodwill kept's, 20 580, and other equity the
        // minority's share no longer.
        QVERIFY(BookAsAsked(group, -29800, shown));
        wrong = WrongFigures(group, {
            {"B", "Omregningsdifferanser", -20580},
            {"B", "Sum eiendeler", 398400},
            {"B", "Sum egenkapital og gjeld", -398400},
            {"B", "Sum egenkapital", -398400},
            {"B", "Annen egenkapital", -39860},
            {"B", "Minoritetsinteresser", -116000},
            {"B", "Årets resultat", -71960},
            {"EKKC", "sid1 F10 value", 282400},
            {"EKKC", "sid1 F11 value", 116000},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011 booked: "_qs + wrong.join(u"; "_qs)));

        // The cash flow from the menu, line by line (worked in the comment above the test), and
        // last year's column as 2010's statements showed it before "Nytt år".
        const QString effect = bookedEachYear ? u"21 400"_qs : u"29 800"_qs;
        const QString check = bookedEachYear ? u"0"_qs : u"8 400"_qs;
        const ShownColumn expected = CashFlowLines({
            {u"Resultat før skattekostnad"_qs, u"71 960"_qs},
            {u"Gevinst ved salg av aksjer i datterselskap"_qs, u"- 14 960"_qs},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"57 000"_qs},
            {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, u"67 900"_qs},
            {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, u"67 900"_qs},
            {u"Effekt av valutakursendringer"_qs, effect},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, (bookedEachYear ? u"146 300"_qs : u"154 700"_qs)},
            {u"Beholdning ved periodens begynnelse"_qs, u"229 600"_qs},
            {u"Beholdning ved periodens slutt"_qs, u"375 900"_qs},
            {u"Avvik: begynnelse + endring - slutt"_qs, check},
        });
        const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
        const QStringList differ = Differences(expected, cashFlow);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout);
        const QString words = layout->Notices().join(u'\n').replace(QChar(0xA0), u' ');
        if (bookedEachYear) {
            QVERIFY2(!words.contains(u"avviket står nederst"_qs) && !words.contains(u"Fjorårets balanse"_qs), qPrintable(words));
        } else {
            // The check's 8 400 is 2010's balance sheet out by Datter's translation difference left
            // unbooked there, which booked in 2011 stands in the line of exchange rates: the
            // words name both. Before, they named nothing.
            QVERIFY2(words.contains(u"Fjorårets balanse går ikke opp: kontrollraden i fjorårets kolonne er 8 400, og det "
                                    "står i avviket."_qs),
                     qPrintable(words));
            QVERIFY2(words.contains(u"Omregningsdifferanse fra i fjor som ikke var ført da året ble avsluttet med Nytt år: "
                                    "Datter AB 8 400. Føres den i år, står den i linjen Effekt av valutakursendringer "
                                    "sammen med årets."_qs),
                     qPrintable(words));
        }
        const QString lastYear = StatementDifferences(shown2010, StatementsShown(group, *main, 2));
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2010 as shown | last year's column:\n"_qs + lastYear));
    }

    // Every share of Datter sold in the second year, each step as the help tells a user: 2010 as
    // in the sale of a quarter below (80 % bought on 1 January at 0,88 for 132 000, SEK at 89 and
    // 92, the translation booked -8 400); "Nytt år"; 2011 read from the files of the year up to the
    // sale (SoldAllParent, SoldSubsidiary2011), all 80 % sold on 1 July at 0,97 for 67 900, SEK at
    // 95 average and 100 closing, Datter's translation booked as its page asks; "Nytt år" again;
    // 2012 read from its files (the parent earns 20 000; Datter's file as if it were still ours,
    // SEK 50 000 earned), SEK at 86 and 84.
    //
    // 2011 by hand. Datter's equity at the sale SEK 260 000 (100 000 + 130 000 + 30 000 earned).
    // The group carried the shares sold at: share capital 0,8 x 100 000 x 0,88 = 70 400, other
    // equity SEK 104 000 at the rate "Nytt år" carried it (50 000 x 0,88 + 80 000 x 0,89 = 115 200
    // for 130 000): 0,8 x 115 200 = 92 160, the result up to the sale 0,8 x 30 000 x 0,95 = 22 800,
    // goodwill 30 000 x 0,88 = 26 400: 211 760. At the sale's rate they are (0,8 x 260 000 + 30 000)
    // x 0,97 = 230 860; the difference, 19 100, is the translation the group carried on them, which
    // leaves "Omregningsdifferanser" for the gain: 70 400 -> 77 600 (7 200), 92 160 -> 100 880
    // (8 720), 22 800 -> 23 280 (480), goodwill 26 400 -> 29 100 (2 700): 19 100.
    // The gain 67 900 - 230 860 + 19 100 = -143 860, a loss; the other way, the price less the
    // carried amount, 67 900 - 211 760 = -143 860. The parent's own loss 64 100 is replaced.
    // Result: Datter's SEK 30 000 at 0,95 = 28 500 and the loss: -115 360; the minority's share
    // 0,2 x 28 500 = 5 700, the majority's -121 060.
    // The minority: 2010's 42 320 (0,2 x SEK 230 000 x 0,92), its result 5 700 and its share of the
    // translation up to the sale 0,2 x (230 000 x (0,97 - 0,92) + 30 000 x (0,97 - 0,95)) = 2 420:
    // 50 440 at the sale = 0,2 x 260 000 x 0,97, which leaves with it: 0 at the end of the year.
    // Balance sheet: the parent's bank 85 900, nothing of Datter. Equity 85 900 = the parent's own;
    // share capital 150 000, the result -115 360, no translation differences, so other equity
    // 85 900 - 150 000 + 115 360 = 51 260. The other way: 2010's majority earned 56 960, less the
    // minority's 5 700 of the result that "Årets resultat" holds whole: 51 260.
    // Datter's page "Saldo": SEK 260 000 at 1,00, share capital 88 000, other equity 115 200, the
    // result 28 500: 28 300 of translation in all, typed -28300.
    // "Egenkapital i konsernet": 85 900, 0, 85 900, -115 360, 5 700, -121 060; the minority that
    // left with the sale 50 440.
    //
    // 2012: the group is the parent alone: bank 105 900, share capital 150 000, other equity the
    // loss carried -64 100 (2011's 51 260 and -115 360), the result 20 000; nothing of Datter's
    // SEK 50 000. "Egenkapital i konsernet" 105 900, 0, 105 900, 20 000, 0, 20 000; "I fjor"
    // 2011's as shown.
    void everyShareSoldInTheSecondYear()
    {
        ImportedGroup group({}, {SaleParent(2010, false), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(800, 600);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        const auto closedYear = [&] { return ClosedYearShown(group, *main); };
        ClosedYear closed = closedYear();
        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {SoldAllParent(2011), SoldSubsidiary2011()})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellAQuarter(group, *main, "2011-7-1", 67900, 130000, 30000, u"0,97"_qs, -80);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 2, "SellsAll")));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), -143860.0);
        QVERIFY(BookOnSaldo(group, u"-28300"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QString differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011, 2010 as shown | last year's column:\n"_qs + differ));
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -51260},
            {"B", "Omregningsdifferanser", 0},
            {"B", "Goodwill", 0},
            {"B", "Minoritetsinteresser", 0},
            {"B", "Årets resultat", 115360},
            {"B", "Sum eiendeler", 85900},
            {"B", "Sum egenkapital og gjeld", -85900},
            {"I", "Inntekt på investering i datterselskap", 143860},
            {"I", "Årsresultat", 115360},
            {"I", "Minoritetsinteressers andel av årsresultatet", -5700},
            {"EKKC", "sid1 F16 value", 50440},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        QCOMPARE(EquitySummaryColumn(group, *main, 0),
                 (QStringList{u"85900"_qs, u"0"_qs, u"85900"_qs, u"-115360"_qs, u"5700"_qs, u"-121060"_qs}));
        // On paper ("Konsernbalanse") likewise: the adjustments take Datter's SEK 260 000 in the bank
        // at 1,00 out, and the group holds the parent's 85 900.
        QCOMPARE(PrintedWorksheetRow(*root, false, u"Sum eiendeler"_qs).mid(1, 2),
                 (QStringList{u"-"_qs + FormatScreenAmount(0, 260000), FormatScreenAmount(0, 85900)}));
        closed = closedYear();

        ParentAloneTheYearAfterTheWholeSale(group, *main, closed);
    }

    // Three years of the group of the sale, each step as the help tells a user: 2010 read from the
    // files, Datter made SEK and 80 % of it bought on 1 January at 0,88 (BuyForTheSale), SEK at 89
    // average and 92 closing, Datter's translation booked on its "Saldo" page (-8 400); "Nytt år";
    // 2011 read again from its files, 20 of the 80 % sold on 1 July at 0,97 for 67 900, SEK at 95
    // and 100, the translation booked (-29 800); "Nytt år" again; 2012 read from its files
    // (SaleParent: the parent earns 20 000 kroner; SaleSubsidiary: Datter SEK 50 000), SEK at 86
    // average and 84 closing, a fall, and Datter's translation booked as its page asks. 2010 and
    // 2011 are worked in the comment above saleTakesItsTranslation.
    //
    // 2012 by hand. The group holds 60 % all year, the minority 40 %.
    // Datter on its "Saldo" page: SEK 340 000 in the bank at 0,84 = 285 600 kroner; its equity as
    // "Nytt år" carried it, share capital 100 000 x 0,88 = 88 000 and other equity SEK 190 000 at
    // 172 200 (the 115 200 carried into 2011 and 2011's result 60 000 x 0,95 = 57 000); the year's
    // result 50 000 x 0,86 = 43 000. 285 600 - 88 000 - 172 200 - 43 000 = -17 600 of translation
    // in all, of which 29 800 is booked: the Differens is this year's -47 400. The other way, what
    // the rates moved this year: the equity at the start SEK 290 000 x (0,84 - 1,00) = -46 400 and
    // the result 50 000 x (0,84 - 0,86) = -1 000, -47 400. The field then takes what it holds less
    // the Differens: -29 800 + 47 400 = 17 600 (the translation in all, a loss).
    // Goodwill: the 22 500 SEK kept, 18 900 kroner at 0,84; the other way, 22 500 at 1,00 at the
    // start less what the rates moved, 22 500 x 0,16 = 3 600: 18 900. Carried at 22 500 x 0,88 =
    // 19 800, its translation in all is -900 (2011's 2 700 less this year's 3 600).
    // "Omregningsdifferanser", a loss: 60 % of Datter's -17 600 = -10 560 and the goodwill's -900:
    // -11 460, shown 11 460. The other way, 2011's 20 580 and this year's 0,6 x -47 400 = -28 440
    // and -3 600: 20 580 - 32 040 = -11 460.
    // Result: the parent's 20 000 and Datter's 43 000, 63 000; the minority's 0,4 x 43 000 =
    // 17 200, the majority's 45 800 (or 20 000 + 0,6 x 43 000 = 20 000 + 25 800).
    // Minority 0,4 x 285 600 = 114 240; the other way, 2011's 116 000 with its share of the result
    // 17 200 and of the translation 0,4 x -47 400 = -18 960: 114 240.
    // Assets: the parent's bank 105 900, Datter's 285 600 and the goodwill 18 900: 410 400, no
    // debts, the equity 410 400; the majority's 410 400 - 114 240 = 296 160. The other way, by row:
    // share capital 150 000, the reserve -11 460, other equity earned by the majority 111 820 (2011's
    // 282 400 less its share capital 150 000 and its reserve 20 580; or the group's gain 14 960,
    // 2010's 0,8 x 71 200 = 56 960 and 2011's 0,8 x 28 500 + 0,6 x 28 500 = 39 900) and the
    // majority's result 45 800: 150 000 - 11 460 + 111 820 + 45 800 = 296 160.
    // "Annen egenkapital" holds the other equity less the minority's result, which "Årets resultat"
    // holds whole: 111 820 - 17 200 = 94 620; 150 000 + 94 620 - 11 460 + 63 000 = 296 160.
    // "Egenkapital i konsernet": 296 160, 114 240, 410 400, 63 000, 17 200, 45 800; "I fjor" 2011's
    // 282 400, 116 000, 398 400, 71 960, 17 100, 54 860 (and 2010's, "I fjor" in 2011, 2010's as it
    // was shown: 257 200 - 42 320 = 214 880, 42 320, 257 200, 71 200, 14 240, 56 960).
    //
    // 2012's cash flow, line by line:
    //   "Resultat før skattekostnad" 63 000, the group's result (no tax, no depreciation).
    //   Operating 63 000: the parent's 20 000 and Datter's SEK 50 000 at 0,86.
    //   No sale this year: no gain, nothing received. "Endring i immaterielle eiendeler" nothing:
    //   the goodwill fell 22 500 -> 18 900 by the rates alone (22 500 x 0,16 = 3 600).
    //   "Effekt av valutakursendringer" -47 400: Datter's SEK 290 000 at the start x (0,84 - 1,00)
    //   = -46 400 and the year's SEK 50 000 x (0,84 - 0,86) = -1 000. The other way, the reserve
    //   20 580 -> -11 460 (-32 040), the minority's share of the translation 0,4 x 29 800 = 11 920
    //   -> 0,4 x -17 600 = -7 040 (-18 960), less what the rates moved on the goodwill, -3 600:
    //   -32 040 - 18 960 + 3 600 = -47 400.
    //   Net change 63 000 - 47 400 = 15 600; at the start 375 900 (85 900 + 290 000 x 1,00), at
    //   the end 391 500 (105 900 + 285 600): "Avvik" 375 900 + 15 600 - 391 500 = 0.
    // Each last-year column, right after each "Nytt år" and again once the year's files, rates and
    // translation are in, is the year before as the balance sheet, the income statement, the cash
    // flow and "Egenkapital i konsernet" showed it when it was closed. Before, the second "Nytt år"
    // worked 2011's sale out again with what it carries into 2012 before the columns rolled: the
    // shares sold took their other equity out at 172 200 / 190 000 in place of 115 200 / 130 000,
    // 0,2 x (130 000 x 172 200 / 190 000 - 115 200) = 524 more, so last year's column showed the
    // gain 14 436, the result 71 436 and "Annen egenkapital" 40 384 (for 14 960, 71 960, 39 860).
    //
    // The second case: Datter pays a dividend of SEK 50 000 in 2012 out of its other equity
    // (SaleParentWithDividend2012, SaleSubsidiaryWithDividend2012), the parent's 60 % received as
    // 25 800 kroner of income at 0,86, eliminated in one column under "Utbytte og konsernbidrag" as
    // the help tells; the minority's 40 %, SEK 20 000 at the average 0,86 = 17 200, typed on
    // Datter's page "Kontantstrøm" as "Utbytte betalt til minoritet".
    //   Datter: SEK 290 000 at 0,84 = 243 600; its other equity as carried less the dividend at the
    //   average, 172 200 - 43 000 = 129 200 for SEK 140 000; 243 600 - 88 000 - 129 200 - 43 000 =
    //   -16 600 in all, the Differens -46 400. The other way: 290 000 x -0,16 = -46 400, the result
    //   50 000 x -0,02 = -1 000 and the dividend -50 000 x -0,02 = +1 000. The field takes
    //   -29 800 + 46 400 = 16 600.
    //   Result: the parent's 45 800 with the dividend, Datter's 43 000, less the 25 800 eliminated:
    //   63 000 (or 20 000 + 43 000 as without it); the minority's 17 200, the majority's 45 800.
    //   Reserve 0,6 x -16 600 - 900 = -10 860; the other way 20 580 - 0,6 x 46 400 - 3 600 =
    //   20 580 - 27 840 - 3 600 = -10 860.
    //   Minority 0,4 x 243 600 = 97 440; the other way 116 000 with its result 17 200, less its
    //   dividend 17 200 and its translation 0,4 x 46 400 = 18 560: 97 440.
    //   Assets 131 700 + 243 600 + 18 900 = 394 200, the equity; the majority's 394 200 - 97 440 =
    //   296 760 = 150 000 - 10 860 + 111 820 + 45 800 (its other equity unmoved: its 60 % of the
    //   dividend stayed in the group). "Annen egenkapital" 111 820 - 17 200 = 94 620 as before.
    //   Cash flow: the result 63 000, operating 63 000; "Utbytte betalt til minoritet" -17 200,
    //   financing -17 200; "Effekt av valutakursendringer" -46 400: Datter's SEK 290 000 at the
    //   start x -0,16 and the year's change, nothing (50 000 earned, 50 000 paid); the other way,
    //   the reserve -31 440 (20 580 -> -10 860) and the minority's translation 11 920 -> 0,4 x
    //   -16 600 = -6 640 (-18 560), less the goodwill's -3 600: -46 400. Net change 63 000 -
    //   17 200 - 46 400 = -600; at the start 375 900, at the end 131 700 + 243 600 = 375 300:
    //   "Avvik" 375 900 - 600 - 375 300 = 0.
    void saleInTheSecondOfThreeYears_data()
    {
        QTest::addColumn<bool>("dividend");
        QTest::newRow("no dividend") << false;
        QTest::newRow("Datter pays a dividend in 2012") << true;
    }
    void saleInTheSecondOfThreeYears()
    {
        QFETCH(bool, dividend);
        ImportedGroup group({}, {SaleParent(2010, false), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        // The user works in a main window of 800 x 600, which no window opened in it widens (its
        // least height may take a pixel or two more).
        main->resize(800, 600);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));

        // Each year as its statements and its equity summary show it, to be found again in the
        // next years' last-year columns.
        const auto closedYear = [&] { return ClosedYearShown(group, *main); };
        const auto lastYearDiffers = [&](const ClosedYear& closed) {
            return LastYearDifferences(group, *main, closed.Statements, closed.Equity);
        };
        ClosedYear closed = closedYear();
        QCOMPARE(closed.Equity, (QStringList{u"214880"_qs, u"42320"_qs, u"257200"_qs, u"71200"_qs, u"14240"_qs,
                                             u"56960"_qs}));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        QString differ = lastYearDiffers(closed);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011 after the roll, 2010 as shown | last year's column:\n"_qs + differ));
        for (const SieText& file : {SaleParent(2011, true), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellAQuarter(group, *main, "2011-7-1", 67900, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 14960.0);
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        differ = lastYearDiffers(closed);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011 with its files, 2010 as shown | last year's column:\n"_qs + differ));
        closed = closedYear();
        QCOMPARE(closed.Equity, (QStringList{u"282400"_qs, u"116000"_qs, u"398400"_qs, u"71960"_qs, u"17100"_qs,
                                             u"54860"_qs}));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012012"_qs);
        differ = lastYearDiffers(closed);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012 after the roll, 2011 as shown | last year's column:\n"_qs + differ));
        // "Nytt år" carried Datter's other equity, SEK 130 000 at 115 200 and 2011's result 60 000
        // at 0,95 = 57 000: SEK 190 000 at 172 200.
        const TForeignCarryRecord* carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(carried->EarnedOwn, -190000.0);
        QCOMPARE(carried->EarnedKr, -172200.0);
        for (const SieText& file : dividend ? std::vector<SieText>{SaleParentWithDividend2012(), SaleSubsidiaryWithDividend2012()}
                                            : std::vector<SieText>{SaleParent(2012, true), SaleSubsidiary(2012)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        differ = lastYearDiffers(closed);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012 with its files, 2011 as shown | last year's column:\n"_qs + differ));

        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(datter->Accounts().GetCurrencyDiff(), -29800.0);
        QCOMPARE(shown.Own, BalanceText(0));
        QCOMPARE(shown.Kroner, BalanceText(dividend ? -46400 : -47400));
        const int booking = dividend ? 16600 : 17600;
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(booking) + u" i feltet for omregningsdifferanse"_qs);
        QVERIFY(BookOnSaldo(group, QString::number(booking), shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QVERIFY(shown.Booking.isEmpty());
        if (dividend) {
            QVERIFY(EliminateDividend(*root, u"Inntekt på investering i datterselskap"_qs, 25800));
            root->GetAcquisitionModule()->RecalculateRows();
            TValuePath paid;
            QVERIFY(DcChildPath(datter->Forms().PathOfName(u"KOMPKF"_qs), u"sid1 F19 value"_qs, paid));
            QVERIFY(DcSetInteger(paid, 17200));
        }
        differ = lastYearDiffers(closed);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012 booked, 2011 as shown | last year's column:\n"_qs + differ));

        const QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -94620},
            {"B", "Omregningsdifferanser", dividend ? 10860.0 : 11460.0},
            {"B", "Goodwill", 18900},
            {"B", "Sum eiendeler", dividend ? 394200.0 : 410400.0},
            {"B", "Sum egenkapital og gjeld", dividend ? -394200.0 : -410400.0},
            {"B", "Sum egenkapital", dividend ? -394200.0 : -410400.0},
            {"B", "Minoritetsinteresser", dividend ? -97440.0 : -114240.0},
            {"B", "Årets resultat", -63000},
            {"I", "Årsresultat", -63000},
            {"I", "Minoritetsinteressers andel av årsresultatet", -17200},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        QCOMPARE(EquitySummaryShown(group, *main),
                 (QStringList{dividend ? u"296760 | 282400"_qs : u"296160 | 282400"_qs,
                              dividend ? u"97440 | 116000"_qs : u"114240 | 116000"_qs,
                              dividend ? u"394200 | 398400"_qs : u"410400 | 398400"_qs, u"63000 | 71960"_qs,
                              u"17200 | 17100"_qs, u"45800 | 54860"_qs}));

        const ShownColumn expected = CashFlowLines({
            {u"Resultat før skattekostnad"_qs, u"63 000"_qs},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"63 000"_qs},
            {u"Utbytte betalt til minoritet"_qs, (dividend ? u"- 17 200"_qs : QString())},
            {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, (dividend ? u"- 17 200"_qs : QString())},
            {u"Effekt av valutakursendringer"_qs, (dividend ? u"- 46 400"_qs : u"- 47 400"_qs)},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, (dividend ? u"- 600"_qs : u"15 600"_qs)},
            {u"Beholdning ved periodens begynnelse"_qs, u"375 900"_qs},
            {u"Beholdning ved periodens slutt"_qs, (dividend ? u"375 300"_qs : u"391 500"_qs)},
            {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
        });
        // Looked at below in the main window of 800 x 600: every caption, heading and amount
        // whole, the program's own texts in the pictures.
        struct Restore
        {
            TGroupMessageTextProvider Provider;
            ~Restore() { SetGroupMessageTextProvider(Provider); }
        } restore{SetGroupMessageTextProvider([](int number) { return GetMessageText(number); })};
        const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
        differ = Differences(expected, cashFlow).join(u'\n');
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + differ));
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout);
        const QString words = layout->Notices().join(u'\n').replace(QChar(0xA0), u' ');
        QVERIFY2(!words.contains(u"avviket står nederst"_qs) && !words.contains(u"Fjorårets balanse"_qs), qPrintable(words));

        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QTest::qWait(50);
        QCOMPARE(main->width(), 800);
        const QString look = dividend ? u"-dividend"_qs : QString();
        SaveLook(main, u"sale-third-year-cash-flow%1.png"_qs.arg(look));
        QVERIFY2(CutCaptions(*table, *layout).isEmpty(), qPrintable(CutCaptions(*table, *layout).join(u'\n')));
        QVERIFY2(CutHeadings(*table).isEmpty(), qPrintable(CutHeadings(*table).join(u'\n')));
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        QTest::qWait(50);
        QCOMPARE(main->width(), 800);
        SaveLook(main, u"sale-third-year-balance%1.png"_qs.arg(look));
    }

    // The group of the sale over three years with the goodwill amortised over five years, each
    // step as the help tells: Datter made SEK, 80 % of it bought on 1 January 2010 for 133 760
    // kroner at 0,88 (AmortisedSaleParent), SEK at 89 / 92, Datter's translation booked (-8 400);
    // "Nytt år"; 20 of the 80 % sold on 1 July 2011 at 0,97 for 67 900, SEK at 95 / 100, booked
    // (-29 800); "Nytt år"; 2012 at 86 / 84, booked (17 600). Datter's own figures are those worked
    // above saleTakesItsTranslation and saleInTheSecondOfThreeYears; here the goodwill's.
    //
    // Goodwill 133 760 / 0,88 - 0,8 x 150 000 = SEK 32 000 (28 160 kroner), 6 400 a year; the
    // schedule counts whole months, 32 000 x 18 / 60 = 9 600 at the sale.
    // 2010: amortised 6 400 x 0,89 = 5 696; left 25 600 x 0,92 = 23 552; its translation
    //   25 600 x 0,04 + 6 400 x 0,01 = 1 088, the other way 23 552 - (28 160 - 5 696).
    //   Result 71 200 - 5 696 = 65 504; "Omregningsdifferanser" 0,8 x 8 400 + 1 088 = 7 808;
    //   assets 16 240 + 211 600 + 23 552 = 251 392 = 150 000 + 7 808 + 42 320 (the minority) +
    //   the majority's 65 504 - 14 240 = 51 264; "Annen egenkapital" 51 264 - 65 504 = -14 240.
    // 2011: the shares sold take a quarter of what the schedule leaves at the sale, 0,25 x 22 400 =
    //   SEK 5 600, carried at 0,25 x (28 160 - 5 696) less their part of this year's amortisation
    //   to the sale, 0,25 x (9 600 - 6 400) = 800 x 0,95 = 760: 4 856. Gain 67 900 - 46 340 (the
    //   equity, as worked before) - 4 856 = 16 704; the other way at the sale's rate,
    //   (52 000 + 5 600) x 0,97 = 55 872 less the translation the shares carried, the equity's
    //   4 100 and the goodwill's 5 432 - 4 856 = 576: 67 900 - 55 872 + 4 676 = 16 704.
    //   Amortised: the 3/4 kept all year, 4 800, and the quarter to the sale, 800: 5 600 x 0,95 =
    //   5 320. Left 0,75 x (32 000 - 12 800) = 14 400 at 1,00; carried 0,75 x 22 464 - 4 800 x 0,95
    //   = 12 288, translation 2 112 (the other way 0,75 x 1 088 + 19 200 x 0,08 - 4 800 x 0,05).
    //   Result 16 704 + 57 000 - 5 320 = 68 384, the minority's 17 100, the majority's 51 284.
    //   "Omregningsdifferanser" 0,6 x 29 800 + 2 112 = 19 992. Assets 84 140 + 290 000 + 14 400 =
    //   388 540 = 150 000 + 19 992 + 116 000 + 51 264 + 51 284. "Annen egenkapital" 51 264 -
    //   17 100 = 34 164. Cash flow: 68 384 + 5 320 - 16 704 = 57 000, 67 900 received, the rates
    //   21 400 on Datter's cash: 146 300 = 374 140 - 227 840.
    // 2012: amortised 0,75 x 6 400 = 4 800 x 0,86 = 4 128; left 0,75 x 12 800 = 9 600 x 0,84 =
    //   8 064; translation 9 600 x 0,84 - (14 400 - 4 128) = -2 208, the other way 14 400 x -0,16
    //   + 4 800 x 0,02. Result 20 000 + 43 000 - 4 128 = 58 872, the minority's 17 200, the
    //   majority's 41 672. "Omregningsdifferanser" 0,6 x -17 600 + 2 112 - 2 208 = -10 656, shown
    //   10 656. Minority 0,4 x 285 600 = 114 240. Assets 104 140 + 285 600 + 8 064 = 397 804; the
    //   majority's 283 564 = 150 000 - 10 656 + 102 548 (2010's and 2011's) + 41 672.
    //   "Annen egenkapital" 102 548 - 17 200 = 85 348.
    //   Cash flow: 58 872 + 4 128 = 63 000; the rates SEK 290 000 x -0,16 + 50 000 x -0,02 =
    //   -47 400, the other way the reserve -30 648, the minority's -18 960, less the goodwill's
    //   -2 208: 15 600 = 389 740 - 374 140, "Avvik" 0.
    // Before, "Nytt år" kept the sale's translation after it had moved its amortisation on, so
    // that the shares sold's part after the sale counted at the purchase's rate as well as at the
    // year's: 800 x (0,95 - 0,88) = 56 moved from "Omregningsdifferanser" (10 600) to "Annen
    // egenkapital" (85 292), and the cash flow of 2012 missed 56 ("Avvik" 56).
    void partSaleWithAmortisedGoodwillTiesTheYearAfter()
    {
        ImportedGroup group({}, {AmortisedSaleParent(2010), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(800, 600);
        DatterMadeSekAndBought(group, *main, 133760, u"0,88"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
        group.RunQueue();
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 32000);
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QStringList wrong = WrongFigures(group, {
            {"B", "Goodwill", 23552},
            {"B", "Omregningsdifferanser", -7808},
            {"B", "Annen egenkapital", 14240},
            {"B", "Minoritetsinteresser", -42320},
            {"B", "Sum eiendeler", 251392},
            {"I", "Avskrivning på goodwill", 5696},
            {"I", "Årsresultat", -65504},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        ClosedYear closed = ClosedYearShown(group, *main);

        QVERIFY(NewYearFromTheMenu(group, *main));
        QString differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011 after the roll, 2010 as shown | last year's column:\n"_qs + differ));
        for (const SieText& file : {AmortisedSaleParent(2011), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellAQuarter(group, *main, "2011-7-1", 67900, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 16704.0);
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        wrong = WrongFigures(group, {
            {"B", "Goodwill", 14400},
            {"B", "Omregningsdifferanser", -19992},
            {"B", "Annen egenkapital", -34164},
            {"B", "Minoritetsinteresser", -116000},
            {"B", "Sum eiendeler", 388540},
            {"I", "Avskrivning på goodwill", 5320},
            {"I", "Årsresultat", -68384},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        QVERIFY(CashFlowColumnPlain(group, *main, 1).contains(u"Avvik: begynnelse + endring - slutt: 0"_qs));
        // The rows of the line of exchange rates, each its own figure: the minority's share of the
        // year's translation, 20 % of Datter's to the sale (SEK 230 000 x 0,05 + 30 000 x 0,02 =
        // 12 100: 2 420) and 40 % after it (260 000 x 0,03 + 30 000 x 0,05 = 9 300: 3 720), 6 140;
        // the other way, its 0,4 x 29 800 = 11 920 at the end less 0,2 x 8 400 = 1 680 at the
        // start and the 4 100 it took with the shares at the sale. The translation the shares sold
        // took out of "Omregningsdifferanser", the equity's 4 100 and the goodwill's 576: 4 676,
        // as the gain holds it (16 704 = 67 900 - 55 872 + 4 676). Before, the minority's row
        // showed 10 240 and the shares' 576: the same line, the 4 100 on the wrong row.
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F92 value")), 6140.0);
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F94 value")), 4676.0);
        closed = ClosedYearShown(group, *main);

        QVERIFY(NewYearFromTheMenu(group, *main));
        differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012 after the roll, 2011 as shown | last year's column:\n"_qs + differ));
        for (const SieText& file : {AmortisedSaleParent(2012), SaleSubsidiary(2012)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        QVERIFY(BookAsAsked(group, 17600, shown));
        wrong = WrongFigures(group, {
            {"B", "Goodwill", 8064},
            {"B", "Omregningsdifferanser", 10656},
            {"B", "Annen egenkapital", -85348},
            {"B", "Minoritetsinteresser", -114240},
            {"B", "Sum eiendeler", 397804},
            {"B", "Sum egenkapital og gjeld", -397804},
            {"I", "Avskrivning på goodwill", 4128},
            {"I", "Årsresultat", -58872},
            {"I", "Minoritetsinteressers andel av årsresultatet", -17200},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        // The minority's row in the year after: 40 % of Datter's -47 400, -18 960; no shares sold.
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F92 value")), -18960.0);
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F94 value")), 0.0);
        QCOMPARE(EquitySummaryShown(group, *main),
                 (QStringList{u"283564 | 272540"_qs, u"114240 | 116000"_qs, u"397804 | 388540"_qs, u"58872 | 68384"_qs,
                              u"17200 | 17100"_qs, u"41672 | 51284"_qs}));
        const ShownColumn expected = CashFlowLines({
            {u"Resultat før skattekostnad"_qs, u"58 872"_qs},
            {u"Avskrivning på goodwill"_qs, u"4 128"_qs},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"63 000"_qs},
            {u"Effekt av valutakursendringer"_qs, u"- 47 400"_qs},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"15 600"_qs},
            {u"Beholdning ved periodens begynnelse"_qs, u"374 140"_qs},
            {u"Beholdning ved periodens slutt"_qs, u"389 740"_qs},
            {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
        });
        differ = Differences(expected, CashFlowColumnPlain(group, *main, 1)).join(u'\n');
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + differ));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QTest::qWait(50);
        SaveLook(main, u"part-sale-amortised-2012-cash-flow.png"_qs);

        // "Avskrivningsplan" of the purchase goes on from the 3/4 of its shares the group still
        // holds: goodwill 0,75 x 32 000 = 24 000, amortised before the year 0,75 x 12 800 = 9 600
        // (2010's 4 800 of them and 2011's 4 800), this year 4 800 as the group amortises, 9 600
        // left as the balance sheet holds (24 000 - 9 600 - 4 800); the sale's page, its share out
        // of the purchase's schedule, shows none. Before, the purchase showed its whole schedule
        // (32 000, 12 800, 6 400 and 12 800 left) and the sale -5 600, -800, -1 600 and -3 200.
        const auto schedule = [&](int analysis) {
            group.Module.QueueShowForm(QStringLiteral("ACQ-2"), analysis);
            group.RunQueue();
            QStringList shownFields;
            TFormManager* form = ActiveFormManager(group);
            if (!form || !form->CurrentView())
                return shownFields;
            for (const char* name : {"FieldGoodwill", "FieldGoodwillBefore", "FieldGoodwillThisYear", "FieldGoodwillRemaining"}) {
                auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*form->CurrentView(), name));
                shownFields << (field ? field->Text().replace(QChar(0xA0), u' ') : u"?"_qs);
            }
            return shownFields;
        };
        QCOMPARE(schedule(1), (QStringList{u"24 000"_qs, u"9 600"_qs, u"4 800"_qs, u"9 600"_qs}));
        SaveLook(main, u"part-sale-amortised-2012-schedule.png"_qs);
        QCOMPARE(schedule(2), (QStringList{u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}));
    }

    // "Sammenstilling merverdier" of a group with two foreign subsidiaries, opened from the menu
    // each year: Datter in SEK, bought and a quarter of it sold as in the test above, and Aust AB
    // in EUR, all of it bought on 1 January 2010 for 200 000 kroner at 8,00 when its equity was
    // EUR 10 000 and 5 000 (no result in any year), goodwill 200 000 / 8 - 15 000 = EUR 10 000 over
    // five years, 2 000 a year. EUR at 8,00 / 8,00 in 2010, 7,80 / 7,60 in 2011, 7,60 / 7,50 in
    // 2012. The goodwill's row: at the purchases and amortised before at the closing rate, this
    // year at the average, remaining at the closing, each company's from the test above and
    // Aust's by hand:
    //   2010: Datter 32 000 x 0,92 = 29 440, 0, 5 696, 23 552; Aust 80 000, 0, 16 000,
    //         8 000 x 8 = 64 000: 109 440, 0, 21 696, 87 552.
    //   2011: Datter (32 000 - 5 600 sold) x 1,00 = 26 400, 6 400, 5 320, 14 400; Aust
    //         10 000 x 7,60 = 76 000, 2 000 x 7,60 = 15 200, 2 000 x 7,80 = 15 600,
    //         6 000 x 7,60 = 45 600: 102 400, 21 600, 20 920, 60 000.
    //   2012: Datter 26 400 x 0,84 = 22 176, (12 800 - 800) x 0,84 = 10 080, 4 128, 8 064; Aust
    //         75 000, 4 000 x 7,50 = 30 000, 2 000 x 7,60 = 15 200, 4 000 x 7,50 = 30 000:
    //         97 176, 40 080, 19 328, 38 064 (remaining as the balance sheet holds it).
    void goodwillSummaryOfTwoForeignSubsidiaries()
    {
        ImportedGroup group({}, {TwoCurrencyParent(2010), SaleSubsidiary(2010), AustSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        DatterMadeSekAndBought(group, *main, 133760, u"0,88"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SetEurRates(*root, u"8,00"_qs, u"8,00"_qs);
        QVERIFY(MadeForeign(group, u"Aust"_qs, u"EUR"_qs));
        TJuridicalPerson* aust = CompanyNamed(*root, u"Aust"_qs);
        QVERIFY(aust && aust->IsForeign());
        for (const char* form : {"ACQ", "KOPPLING"})
            if (!aust->Forms().HasName(QLatin1String(form)))
                root->GetAcquisitionModule()->AddForm(aust->CompanyId(), QLatin1String(form), -1, true);
        group.RunQueue();
        const int austAcq = aust->Forms().PathOfName(u"ACQ"_qs).Instance();
        QVERIFY(austAcq > 1);
        const std::pair<const char*, int> typed[] = {{"sid1 F3 value", 200000}, {"sid1 F10 value", 10000},
                                                    {"sid1 F11 value", 5000}, {"sid1 F23 value", 5}};
        QVERIFY(DcSetString(FormField(*root, "ACQ", austAcq, "sid1 F1 value"), u"2010-1-1"_qs));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", austAcq, "sid1 F2 value"), 1.0));
        for (const auto& [field, amount] : typed)
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", austAcq, field), amount));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", austAcq, "sid1 F7 value"), 8.0));
        group.RunQueue();
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", austAcq, "sid1 F22 value")), 10000);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
        QCOMPARE(GoodwillSummaryShown(group, *main), (QStringList{u"109440"_qs, u"0"_qs, u"21696"_qs, u"87552"_qs}));

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {TwoCurrencyParent(2011), SaleSubsidiary(2011), AustSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellShares(group, *main, -20, "2011-7-1", 67900, 100000, 130000, 30000, u"0,97"_qs, austAcq + 1);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        SetEurRates(*root, u"7,80"_qs, u"7,60"_qs);
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, shown));
        QCOMPARE(GoodwillSummaryShown(group, *main), (QStringList{u"102400"_qs, u"21600"_qs, u"20920"_qs, u"60000"_qs}));

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {TwoCurrencyParent(2012), SaleSubsidiary(2012), AustSubsidiary(2012)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        SetEurRates(*root, u"7,60"_qs, u"7,50"_qs);
        QVERIFY(BookOnSaldo(group, u"17600"_qs, shown));
        QCOMPARE(GoodwillSummaryShown(group, *main), (QStringList{u"97176"_qs, u"40080"_qs, u"19328"_qs, u"38064"_qs}));
        QVERIFY2(WrongFigures(group, {{"B", "Goodwill", 38064}}).isEmpty(), "2012: the balance sheet's goodwill");
    }


    // "Sammenstilling merverdier" of Datter's group (in SEK, 80 % bought on 1 January 2010, a
    // quarter of it sold on 1 July 2011, as in the test above, the rates of the test above) with
    // Aust AB in EUR, all of it bought on 1 March 2011 for 145 000 kroner at 7,55 (19 205,30 EUR)
    // when its equity was EUR 10 000 and 5 000, in a main window of 800 x 600. Aust is read in 2011
    // or only in 2012 and its purchase typed in 2011 or only in 2012 (dated 1 March 2011 all the
    // same), the rate typed after the price, Datter's sale after Aust's purchase. EUR at 7,80 /
    // 7,60 in 2011, 7,60 / 7,50 in 2012. Aust's goodwill EUR 145 000 / 7,55 - 15 000 = 4 205,298
    // over 60 months, 10 of them in 2011 (700,883), 12 in 2012 (841,060):
    //   2011: at the purchase 4 205,298 x 7,60 = 31 960,26; this year 700,883 x 7,80 = 5 466,89;
    //         remaining 3 504,415 x 7,60 = 26 633,55. With Datter's 26 400, 6 400, 5 320, 14 400:
    //         58 360, 6 400, 10 787, 41 034 (14 400 + 26 634).
    //   2012: 4 205,298 x 7,50 = 31 539,74; before 700,883 x 7,50 = 5 256,62; this year 841,060 x
    //         7,60 = 6 392,05; remaining 2 663,355 x 7,50 = 19 975,17. With Datter's 22 176,
    //         10 080, 4 128, 8 064: 53 716, 15 337, 10 520, 28 039 (8 064 + 19 975).
    // A foreign company read before its purchase is typed has an analysis without a rate, and so
    // has one whose price is typed before its rate: its goodwill is not known, and the summary
    // shows the goodwill of the purchases that are (Datter's alone). Before, such an analysis made
    // every goodwill figure of the summary blank, while the balance sheet kept Datter's; and
    // "Nytt år" kept what it could not work out, so that once the purchase was typed the year
    // after, its other equity was not eliminated (the balance sheet 43 043 out).
    // "Eliminert annen egenkapital" of Aust's purchase in 2012: its other equity 5 000 x 7,55 =
    // 37 750 and the goodwill amortised before the year, 2011's 700,883 at that year's 7,80 =
    // 5 466,89 where the year was closed with it, else the page's 701 at the purchase's 7,55 =
    // 5 292,55: 43 217 or 43 043.
    // The group's equity at the end of 2012 does not depend on the year Aust was read in: its
    // equity bought (10 000 and 5 000 EUR) stands at the purchase's 7,55 however "Nytt år" of
    // 2011 carried it. Share capital: the parent's 350 000 alone, Aust's 75 500 (10 000 x 7,55)
    // eliminated at the same 75 500 (before, a company read in 2011 and bought in 2012 carried
    // it at 2011's closing 7,60: 76 000, and 500 stayed; so did 250 of its other equity, 5 000 x
    // 0,05, and the equity summed 750 above the balance sheet's assets). The other equity and the
    // translation differ between the two years of the purchase only by the amortisation of 2011
    // eliminated: 700,883 x (7,80 - 7,55) = 175,22, by the page's whole figures 43 217 - 43 043 =
    // 174: -79 881 - 174 = -80 055 and 10 572 + 174 = 10 746; the total equity 586 029 alike.
    // (Aust's own translation, 15 000 x (7,50 - 7,55) = -750, is not booked on its "Saldo" page
    // here, so the balance sheet's assets stand 750 below the equity in every row alike.)
    void goodwillSummaryWithAPurchaseDuringTheYear_data()
    {
        QTest::addColumn<int>("readIn");
        QTest::addColumn<int>("boughtIn");
        QTest::addColumn<QString>("otherEquityEliminated");
        QTest::addColumn<double>("otherEquity");
        QTest::addColumn<double>("translation");
        QTest::newRow("read and bought in 2011") << 2011 << 2011 << u"43 217"_qs << -79881.0 << 10572.0;
        QTest::newRow("read in 2011, bought in 2012") << 2011 << 2012 << u"43 043"_qs << -80055.0 << 10746.0;
        QTest::newRow("read and bought in 2012") << 2012 << 2012 << u"43 043"_qs << -80055.0 << 10746.0;
    }
    void goodwillSummaryWithAPurchaseDuringTheYear()
    {
        QFETCH(int, readIn);
        QFETCH(int, boughtIn);
        QFETCH(QString, otherEquityEliminated);
        QFETCH(double, otherEquity);
        QFETCH(double, translation);
        ImportedGroup group({}, {MidYearEurParent(2010), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(800, 600);
        // Aust read from its file through "Importera från SIE" and made EUR on its "Saldo" page.
        const auto readAust = [&](int year) {
            const SieText file = AustSubsidiary(year);
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
            vntest::WhenModal<TImportSIEForm>(ImportEveryRow);
            QVERIFY(group.Run("ImportSIEAction"));
            group.RunQueue();
            QVERIFY(MadeForeign(group, u"Aust"_qs, u"EUR"_qs));
            TJuridicalPerson* aust = CompanyNamed(*root, u"Aust"_qs);
            QVERIFY(aust && aust->IsForeign());
            QVERIFY(aust->Forms().HasName(u"ACQ"_qs) && aust->Forms().HasName(u"KOPPLING"_qs));
        };
        const auto austAnalysis = [&] {
            TJuridicalPerson* aust = CompanyNamed(*root, u"Aust"_qs);
            return aust ? aust->Forms().PathOfName(u"ACQ"_qs).Instance() : -1;
        };
        const auto showAustAnalysis = [&](int page) {
            group.Module.QueueShowForm(u"ACQ-"_qs + QString::number(page), austAnalysis());
            group.RunQueue();
            TFormManager* form = ActiveFormManager(group);
            return form ? form->CurrentView() : nullptr;
        };
        // Aust's purchase typed on its analysis page, its equity and the goodwill's life given.
        // Before the rate is typed the summary shows WithoutTheRate.
        const auto buyAust = [&](const QStringList& withoutTheRate) {
            TDuzoView* view = showAustAnalysis(1);
            QVERIFY(view);
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            for (const auto& [name, text] :
                 {std::pair{"FieldDate", u"01.03.2011"_qs}, std::pair{"FieldShare", u"100"_qs}, std::pair{"FieldPrice", u"145000"_qs}})
                TypeInto(group, *view, name, text);
            const int acq = austAnalysis();
            for (const auto& [field, amount] : {std::pair{"sid1 F10 value", 10000}, std::pair{"sid1 F11 value", 5000}, std::pair{"sid1 F23 value", 5}})
                QVERIFY(DcSetInteger(FormField(*root, "ACQ", acq, field), amount));
            group.RunQueue();
            if (DcGetFloat(FormField(*root, "ACQ", acq, "sid1 F7 value")) <= 0)
                QCOMPARE(GoodwillSummaryShown(group, *main), withoutTheRate);
            view = showAustAnalysis(1);
            QVERIFY(view);
            TypeInto(group, *view, "FieldRate", u"7,55"_qs);
            QCOMPARE(DcGetInteger(FormField(*root, "ACQ", acq, "sid1 F22 value")), 4205);
        };
        const auto balanceGoodwill = [&](double remaining, double amortised) {
            const QStringList wrong = WrongFigures(group, {{"B", "Goodwill", remaining}, {"I", "Avskrivning på goodwill", amortised}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        };
        // The group's equity at the end of 2012, at the balance sheet's sign (credit below 0).
        const auto equityOfTheGroup = [&] {
            const QStringList wrong = WrongFigures(group, {{"B", "Aksjekapital", -350000},
                                                           {"B", "Annen egenkapital", otherEquity},
                                                           {"B", "Omregningsdifferanser", translation},
                                                           {"B", "Sum egenkapital", -586029}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        };
        const QStringList datter2011{u"26400"_qs, u"6400"_qs, u"5320"_qs, u"14400"_qs};
        const QStringList both2011{u"58360"_qs, u"6400"_qs, u"10787"_qs, u"41034"_qs};
        const QStringList datter2012{u"22176"_qs, u"10080"_qs, u"4128"_qs, u"8064"_qs};
        const QStringList both2012{u"53716"_qs, u"15337"_qs, u"10520"_qs, u"28039"_qs};

        DatterMadeSekAndBought(group, *main, 133760, u"0,88"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {MidYearEurParent(2011), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        SetEurRates(*root, u"7,80"_qs, u"7,60"_qs);
        if (readIn == 2011)
            readAust(2011);
        if (boughtIn == 2011)
            buyAust({});
        if (QTest::currentTestFailed())
            return;
        SellShares(group, *main, -20, "2011-7-1", 67900, 100000, 130000, 30000, u"0,97"_qs,
                   DcFirstFreeInstance(root->RootId(), u"ACQ"_qs));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, shown));
        QCOMPARE(GoodwillSummaryShown(group, *main), boughtIn == 2011 ? both2011 : datter2011);
        SaveLook(main, u"goodwill-summary-sale-year-%1-%2.png"_qs.arg(readIn).arg(boughtIn));
        balanceGoodwill(boughtIn == 2011 ? 41034 : 14400, boughtIn == 2011 ? 10787 : 5320);

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {MidYearEurParent(2012), SaleSubsidiary(2012), AustSubsidiary(2012)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        SetEurRates(*root, u"7,60"_qs, u"7,50"_qs);
        QVERIFY(BookOnSaldo(group, u"17600"_qs, shown));
        if (readIn == 2012)
            readAust(2012);
        if (boughtIn == 2012) {
            QCOMPARE(GoodwillSummaryShown(group, *main), datter2012);
            buyAust(datter2012);
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(GoodwillSummaryShown(group, *main), both2012);
        // The window lays itself out once shown after a page with tabs: the picture waits for it.
        QTest::qWait(200);
        SaveLook(main, u"goodwill-summary-year-after-%1-%2.png"_qs.arg(readIn).arg(boughtIn));
        balanceGoodwill(28039, 10520);
        equityOfTheGroup();
        const auto otherEquityShown = [&] {
            TDuzoView* view = showAustAnalysis(2);
            auto* field = view ? dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*view, "FieldOtherEquity")) : nullptr;
            return field ? field->Text().replace(QChar(0xA0), u' ') : u"no field"_qs;
        };
        QCOMPARE(otherEquityShown(), otherEquityEliminated);

        // Saved and opened again, the summary shows the same.
        QVERIFY(group.SaveCloseAndReopen(group.Sie.filePath(u"konsern.vtr"_qs)));
        root = group.Root();
        QVERIFY(root);
        main = ShownMainWindow(group);
        QVERIFY(main);
        QCOMPARE(GoodwillSummaryShown(group, *main), both2012);
        balanceGoodwill(28039, 10520);
        QCOMPARE(otherEquityShown(), otherEquityEliminated);
    }

    // The sale's page of "Nytt förvärv/avyttring" (Ctrl+A) in a main window of 800 x 600, which
    // shows the page's top left 555 x 495 of its 760 x 792. The page opens at its start: its
    // first caption in view, both scroll bars at 0. Return goes from field to field; the cash
    // received stands right of the view (642 + 107 > 555) and is scrolled into view when reached.
    // The page opened again (its tab after the other tab, or its line under "Oversikt") keeps
    // the cash received as its field but shows its start again: before, it opened scrolled to
    // that field, its captions cut off at the left.
    void acquisitionPageOpensAtItsStart_data()
    {
        QTest::addColumn<QString>("openedAgainBy");
        QTest::newRow("its tab") << u"tab"_qs;
        QTest::newRow("Oversikt") << u"Oversikt"_qs;
    }
    void acquisitionPageOpensAtItsStart()
    {
        QFETCH(QString, openedAgainBy);
        ImportedGroup group({}, {SaleParent(2010, false), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(800, 600);
        BuyForTheSale(group, *main);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        const std::optional<bool> refused = PressNewAcquisition(group, main, -20);
        QVERIFY(refused && !*refused);
        QApplication::processEvents();

        const auto shownView = [&group] {
            TFormManager* form = ActiveFormManager(group);
            return form ? form->CurrentView() : nullptr;
        };
        // Whether the control stands whole inside the page's visible part.
        const auto inView = [](TDuzoView& view, const char* name) {
            auto* widget = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, name));
            QWidget* viewport = view.Proxy()->viewport();
            return widget && viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
        };
        const auto atItsStart = [&inView](TDuzoView& view) {
            return view.Proxy()->horizontalScrollBar()->value() == 0 && view.Proxy()->verticalScrollBar()->value() == 0
                   && inView(view, "LabelSaleDate") && inView(view, "FieldDate");
        };
        // Whether the text cursor of the field being typed in stands inside the visible part: a
        // field scrolled to shows where the typing goes, if not always its whole width.
        const auto cursorInView = [](TDuzoView& view) {
            auto* editor = qobject_cast<QWidget*>(view.FlyWeight(0));
            QWidget* viewport = view.Proxy()->viewport();
            const QRect cursor = editor ? editor->inputMethodQuery(Qt::ImCursorRectangle).toRect() : QRect();
            return editor && editor->isVisible()
                   && viewport->rect().contains(QRect(editor->mapTo(viewport, cursor.topLeft()), cursor.size()));
        };
        const auto currentName = [](TDuzoView& view) {
            auto* current = dynamic_cast<QWidget*>(view.CurrentControl());
            const QString name = current ? current->objectName() : QString();
            // Component names carry the page's prefix ("A2FieldDate").
            return name.mid(name.indexOf(u"Field"_qs));
        };

        TDuzoView* view = shownView();
        QVERIFY(view && view->Proxy());
        QCOMPARE(currentName(*view), u"FieldDate"_qs);
        QVERIFY(atItsStart(*view));
        SaveLook(main, u"acq-sale-opened-%1.png"_qs.arg(openedAgainBy));

        // Return from field to field, as a user goes down the page, to the cash received.
        for (int step = 0; step < 8 && currentName(*view) != u"FieldCashPaid"_qs; ++step) {
            auto* editor = qobject_cast<QWidget*>(view->FlyWeight(0));
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            group.RunQueue();
        }
        QCOMPARE(currentName(*view), u"FieldCashPaid"_qs);
        QVERIFY(cursorInView(*view));
        QVERIFY(view->Proxy()->horizontalScrollBar()->value() > 0);

        if (openedAgainBy == u"tab"_qs) {
            QTabBar* tabs = view->TabPageSelector();
            QVERIFY(tabs && tabs->isVisible() && tabs->count() == 2);
            QCOMPARE(tabs->tabText(1), u"Avskrivningsplan"_qs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            group.RunQueue();
            QCOMPARE(view->PageNo(), 2);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        } else {
            QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
            group.RunQueue();
            QVERIFY(!shownView());
            // The worksheet makes the group statements' workflow the active one, whose forms
            // "Oversikt" opens; the test's group services only record that.
            group.Root()->GetAcquisitionModule()->SetWorkflowKind(1);
            TAmGfoMonitor* overview = main->AcquisitionOverview();
            QVERIFY(overview);
            QTreeWidget* tree = overview->GfoTreeView();
            QTreeWidgetItem* sale = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                auto* form = dynamic_cast<TTreeNodeDcFormAction*>(overview->ActionOf(*it));
                if (form && form->Form().FormName == u"ACQ"_qs && form->Form().Path.Instance() == 2)
                    sale = *it;
            }
            QVERIFY(sale);
            tree->scrollToItem(sale);
            // The panel is narrow: the click falls on the caption's start.
            const QRect line = tree->visualItemRect(sale);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(line.left() + 10, line.center().y()));
        }
        group.RunQueue();
        QApplication::processEvents();
        view = shownView();
        QVERIFY(view && view->Proxy());
        QCOMPARE(view->PageNo(), 1);
        // The field stays the cash received, out of view at the right, and the page shows its start.
        QCOMPARE(currentName(*view), u"FieldCashPaid"_qs);
        QVERIFY(!inView(*view, "FieldCashPaid"));
        QVERIFY(atItsStart(*view));
        SaveLook(main, u"acq-sale-opened-again-%1.png"_qs.arg(openedAgainBy));

        // Return from there goes on to the share capital, the field after it, in view.
        auto* editor = qobject_cast<QWidget*>(view->FlyWeight(0));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        group.RunQueue();
        QCOMPARE(currentName(*view), u"FieldShareCapital"_qs);
        QVERIFY(cursorInView(*view));
    }

    // Two subsidiaries kept in SEK, each held whole, read from written files (one of them with a
    // file whose year is not closed in 2011) and from the shared SIE fixtures (Sie1.se and
    // Test1.SE, neither year closed, each given the group's year): "Egenkapital i konsernet" counts their results in the majority's equity and the sum, line by line as the
    // balance sheet and the income statement have them, in 2010 at 88/88 and in 2011 at 90 average
    // and 93 closing, the translation differences not booked. Before, the balance sheet lacked
    // an open year's result (the control of "Årets resultat" against "Årsresultat").
    void equitySummaryWithTwoSekSubsidiaries_data()
    {
        QTest::addColumn<bool>("fixtures");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<double>("result2010");
        QTest::addColumn<double>("result2011");
        // 2010: 200 000 + 0,88 x (150 000 + 300 000) = 596 000 (or 200 000 + 132 000 + 264 000);
        // 2011: 250 000 + 0,90 x (170 000 + 300 000) = 673 000 (or 250 000 + 153 000 + 270 000),
        // Beta's 300 000 SEK counted though its file did not book it.
        QTest::newRow("written files") << false << QStringList{u"Alfa"_qs, u"Beta"_qs} << 596000.0 << 673000.0;
        // The fixtures' results, the same both years: Sie1.se a profit of 65 207,50 SEK, Test1.SE
        // a loss of 718 781,23. 2010: 200 000 + 0,88 x -653 573,73 = -375 144,88 (or 200 000 +
        // 57 382,60 - 632 527,48); 2011: 250 000 + 0,90 x -653 573,73 = -338 216,36 (or 250 000 +
        // 58 686,75 - 646 903,11).
        QTest::newRow("shared SIE fixtures") << true << QStringList{u"Övningsbolaget"_qs, u"Exempelföretag"_qs}
                                             << -375144.88 << -338216.36;
    }
    void equitySummaryWithTwoSekSubsidiaries()
    {
        QFETCH(bool, fixtures);
        QFETCH(QStringList, names);
        QFETCH(double, result2010);
        QFETCH(double, result2011);
        const auto files = [fixtures](int year) {
            if (!fixtures)
                return TwoSekSubsidiaries(year);
            return std::vector<SieText>{FixtureParent(year), FixtureInYear(u"Sie1.se"_qs, year),
                                        FixtureInYear(u"Test1.SE"_qs, year)};
        };
        ImportedGroup group({}, files(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QCOMPARE(root->GetCompanyList()->GetChildCount(), 2);
        root->GetAcquisitionModule()->SetActive(true);
        root->GetAcquisitionModule()->Synchronize();
        group.RunQueue();
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        for (const QString& name : names) {
            QVERIFY(WorkOnCompany(group, name, [](TShowCompanyDataForm& dialog) {
                MakeSek(dialog);
                dialog.OKButton->click();
            }));
            TJuridicalPerson* company = CompanyNamed(*root, name);
            QVERIFY2(company && company->IsForeign(), qPrintable(name));
        }
        QStringList wrong = EquitySummaryAgainstStatements(group);
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        QVERIFY(std::fabs(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F13 value")) - result2010) <= 0.5);

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : files(2011))
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"90"_qs, u"93"_qs);
        wrong = EquitySummaryAgainstStatements(group);
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        QVERIFY(std::fabs(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F13 value")) - result2011) <= 0.5);
    }

    // The year of the purchase with the closing rate above the purchase's: bought at 0,88, the
    // year's average 0,88, closing 0,90. The equity bought stays at 0,88 whether the rates were
    // set before the purchase's rate was typed or after it.
    //   The subsidiary's net assets 1 000 000 SEK at 0,90 = 900 000 kroner (assets 1 600 000 x
    //   0,90 = 1 440 000 less debts 600 000 x 0,90 = 540 000); its equity 500 000 x 0,88 = 440 000,
    //   300 000 x 0,88 = 264 000 and the result 200 000 x 0,88 = 176 000: 880 000. The Differens
    //   is 20 000, the other way 1 000 000 SEK x (0,90 - 0,88). The group's share capital is the
    //   parent's 1 000 000 (the 440 000 bought is eliminated at 0,88 as it stands).
    //   Goodwill 360 000 SEK less a fifth, 288 000 x 0,90 = 259 200; the other way, 316 800 kroner
    //   bought less the year's 72 000 x 0,88 = 63 360, 253 440, and the rates' 288 000 x 0,02.
    void firstYearEquityAtThePurchaseRate_data()
    {
        QTest::addColumn<bool>("ratesFirst");
        QTest::newRow("acquisition, then the rates") << false;
        QTest::newRow("the rates, then the acquisition") << true;
    }
    void firstYearEquityAtThePurchaseRate()
    {
        QFETCH(bool, ratesFirst);
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        if (ratesFirst)
            SetSekRates(*root, u"88"_qs, u"90"_qs);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        QVERIFY(BuyEightyPercent(group, *main));
        if (!ratesFirst)
            SetSekRates(*root, u"88"_qs, u"90"_qs);
        group.RunQueue();

        SaldoShown shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.Kroner, BalanceText(20000));
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(-20000) + u" i feltet for omregningsdifferanse"_qs);
        const QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Goodwill", 259200},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));

        // "Nytt år" carries the equity as it stood: 440 000 paid in, 264 000 + 176 000 earned.
        QVERIFY(NewYearFromTheMenu(group, *main));
        const TForeignCarryRecord* carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(carried->PaidInOwn, -500000.0);
        QCOMPARE(carried->PaidInKr, -440000.0);
        QCOMPARE(carried->EarnedOwn, -500000.0);
        QCOMPARE(carried->EarnedKr, -440000.0);
    }

    // "Kurs på oppkjøpstidspunktet mangler" on the "Saldo" page's OK, which makes the subsidiary
    // SEK (90 average, 93 closing in the table): only where its analysis holds a purchase without
    // a rate, and then naming the company and the page. A purchase of an earlier year takes its
    // rate as typed; an analysis with nothing entered has no rate to miss.
    void purchaseRateMissingSaidOnlyOfAPurchase_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("said");
        QTest::addColumn<double>("rate");
        QTest::newRow("no purchase") << QString() << QString() << false << 0.0;
        QTest::newRow("purchase of this year, rate proposed") << u"2010-1-1"_qs << QString() << false << 0.93;
        QTest::newRow("purchase of an earlier year, no rate") << u"2009-1-1"_qs << QString() << true << 0.0;
        QTest::newRow("purchase of an earlier year, rate typed") << u"2009-1-1"_qs << u"0,86"_qs << false << 0.86;
    }
    void purchaseRateMissingSaidOnlyOfAPurchase()
    {
        QFETCH(QString, date);
        QFETCH(QString, typed);
        QFETCH(bool, said);
        QFETCH(double, rate);
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        SetSekRates(*root, u"90"_qs, u"93"_qs);
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        if (!date.isEmpty()) {
            QVERIFY(EnterAcquisition(*root, date.toLatin1().constData(), 880000, 500000, 300000));
            group.RunQueue();
        }
        const auto saldoPageOk = [&group] {
            return WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
                if (!dialog.ForeignCompanyCheckBox->isChecked())
                    MakeSek(dialog);
                dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
                dialog.OKButton->click();
            });
        };
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        if (!typed.isEmpty()) {
            // Made SEK first, its rate then typed in the analysis window, and the page saved again.
            QVERIFY(saldoPageOk());
            group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
            group.RunQueue();
            QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TypeInto(group, *ActiveFormManager(group)->CurrentView(), "FieldRate", typed);
            messages->shown.clear();
            messages->details.clear();
        }
        QVERIFY(saldoPageOk());
        group.RunQueue();
        QVERIFY(datter->IsForeign());
        const QString shown = messages->shown.join(u'\n');
        const QString details = messages->details.join(u'\n');
        QCOMPARE(shown.contains(u"Kurs på oppkjøpstidspunktet mangler"_qs), said);
        if (said) {
            QVERIFY2(details.contains(u"Datter AB"_qs) && details.contains(u"«Analyse»"_qs), qPrintable(details));
        } else {
            const TValuePath field = FormField(*root, "ACQ", 1, "sid1 F7 value");
            QCOMPARE(DcIsNothing(field) || DcIsUnset(field) ? 0.0 : DcGetFloat(field), rate);
        }
    }

    // A subsidiary made SEK (88 average, 88 closing) before its purchase is entered: the date typed
    // in the analysis and Enter, the rate field takes the table's 0,88 at once, and no
    // "Kurs på oppkjøpstidspunktet mangler" comes (it once came then, over the rate shown, and took
    // the share and price typed next). The share and the price typed after it are kept.
    void purchaseRateProposedAsTheDateIsTypedIsNotMissed()
    {
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(DatterMadeSek(group, u"88"_qs, u"88"_qs));
        group.RunQueue();
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        TypeInto(group, view, "FieldDate", u"01.01.2010"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.88);
        TypeInto(group, view, "FieldShare", u"80"_qs);
        TypeInto(group, view, "FieldPrice", u"880000"_qs);
        QApplication::processEvents();
        group.RunQueue();
        QVERIFY2(!messages->shown.join(u'\n').contains(u"Kurs på oppkjøpstidspunktet mangler"_qs),
                 qPrintable(messages->shown.join(u'\n')));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value")), 0.8);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F3 value")), 880000.0);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
    }

    // A purchase dated where the currency table has no rate: 1 March 2008, two years before the
    // group's year 2010, whose rates alone the table holds. The date typed and Tab, and at once,
    // as a user types on without looking up, "80", Tab, "150000", Tab. The page's note beside the
    // rate field says the rate is missing, and no box comes to take the keys: 80 % and 150 000
    // arrive in "Kjøpt andel" and "Kjøpesum" (the box "Kurs på oppkjøpstidspunktet mangler" once
    // came at the date's Tab, and the keys went into it). Leaving the page for "Avskrivningsplan"
    // brings no box either; the note is there again on the way back, until a rate is typed.
    void missingRateTakesNoKeysTypedAfterTheDate()
    {
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        group.RunQueue();
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        const auto shows = [&view](const char* name) {
            auto* widget = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, name));
            return widget && widget->isVisible();
        };
        // The program's own message boxes, as a user gets them, in place of the import's record.
        SetMessageHandler(std::make_shared<TMessageInterface>());
        const auto restore = qScopeGuard([&group] { SetMessageHandler(group.Recorder.Service); });
        // The message boxes that come, each read and closed, so that a step waits behind none.
        QStringList boxes;
        const auto closeBox = [&boxes] {
            auto* box = qobject_cast<TMsgDlgForm*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes << box->TextMemo()->toPlainText();
            box->reject();
        };
        // The keys a user types next go where the keyboard is: into a box while one is up.
        const auto keyboard = [] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal ? (modal->focusWidget() ? modal->focusWidget() : modal) : QApplication::focusWidget();
        };
        IDuzoControl* date = pagetest::ControlNamed(view, "FieldDate");
        QVERIFY(date);
        QWidget* editor = FocusedEditor(view, *date);
        QVERIFY(editor);
        QTest::keyClicks(editor, u"01.03.2008"_qs);
        // The next keys come as soon as the program has taken the Tab: the cursor gone on from
        // the date, or a box up in its way.
        bool typedOn = false;
        QTimer typing;
        typing.setInterval(0);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            if (typedOn || (view.CurrentControl() == date && !QApplication::activeModalWidget()))
                return;
            typedOn = true;
            // Each Tab taken as the program takes it, idle passes and all, before the next figure.
            for (const QString& figure : {u"80"_qs, u"150000"_qs}) {
                QTest::keyClicks(keyboard(), figure);
                QTest::keyClick(keyboard(), Qt::Key_Tab);
                for (int pass = 0; pass < 5; ++pass) {
                    QApplication::processEvents();
                    group.RunQueue();
                }
            }
            closeBox();
        });
        typing.start();
        QTest::keyClick(editor, Qt::Key_Tab);
        for (int pass = 0; pass < 50 && !typedOn; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QVERIFY(typedOn);
        typing.stop();
        for (int pass = 0; pass < 5; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QCOMPARE(DcGetName(FormField(*root, "ACQ", 1, "sid1 F1 value")), u"<<2008-3-1>>"_qs);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value")), 0.8);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F3 value")), 150000.0);
        QCOMPARE(boxes, QStringList{});
        QVERIFY(shows("LabelRateMissing"));
        SaveLook(main, u"acq-rate-missing-note.png"_qs);
        main->resize(800, 600);
        QApplication::processEvents();
        SaveLook(main, u"acq-rate-missing-note-800x600.png"_qs);

        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, closeBox);
        watch.start();
        QTabBar* tabs = view.TabPageSelector();
        QVERIFY(tabs && tabs->isVisible() && tabs->count() == 2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        group.RunQueue();
        QCOMPARE(view.PageNo(), 2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        group.RunQueue();
        QCOMPARE(view.PageNo(), 1);
        QTest::qWait(50);
        QCOMPARE(boxes, QStringList{});
        QVERIFY(shows("LabelRateMissing"));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(group, view, "FieldRate", u"0,9"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.9);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
        QVERIFY(!shows("LabelRateMissing"));
        QCOMPARE(boxes, QStringList{});
    }

    // Emptying a figure of the analysis follows one rule, whether the text is taken away with
    // Delete or pasted over with an empty clipboard (each after Ctrl+A): "Aksjekapital" and
    // "Kjøpesum" emptied are 0, while the rate and "Kjøpt andel" cannot stand empty and are refused
    // with message 10872, keeping 0,88 and 80 %. They were once emptied without a word: the share
    // then counted as 0 % and the rate as missing. The subsidiary is SEK at 88 per 100, so its
    // purchase of 1 January 2010 starts from the rate 0,88; share 80 %, price 880 000, share
    // capital 500 000.
    void emptiedFiguresOfTheAnalysis_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QStringList>("said");
        const QStringList refused{u"V6872 10872"_qs};
        for (const bool pasted : {false, true}) {
            const char* how = pasted ? "pasted" : "deleted";
            QTest::addRow("rate %s", how) << u"FieldRate"_qs << u"sid1 F7 value"_qs << pasted << 0.88 << refused;
            QTest::addRow("share %s", how) << u"FieldShare"_qs << u"sid1 F2 value"_qs << pasted << 0.8 << refused;
            QTest::addRow("price %s", how) << u"FieldPrice"_qs << u"sid1 F3 value"_qs << pasted << 0.0 << QStringList{};
            QTest::addRow("share capital %s", how) << u"FieldShareCapital"_qs << u"sid1 F10 value"_qs << pasted << 0.0
                                                   << QStringList{};
        }
    }
    void emptiedFiguresOfTheAnalysis()
    {
        QFETCH(QString, control);
        QFETCH(QString, address);
        QFETCH(bool, pasted);
        QFETCH(double, stored);
        QFETCH(QStringList, said);
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(DatterMadeSek(group, u"88"_qs, u"88"_qs));
        group.RunQueue();
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        for (const auto& [name, typed] : {std::pair{"FieldDate", u"01.01.2010"_qs}, std::pair{"FieldShare", u"80"_qs},
                                          std::pair{"FieldPrice", u"880000"_qs}, std::pair{"FieldShareCapital", u"500000"_qs}}) {
            TypeInto(group, view, name, typed);
            QVERIFY2(!QTest::currentTestFailed(), name);
        }
        const TValuePath value = FormField(*root, "ACQ", 1, qPrintable(address));
        QVERIFY(DcGetFloat(value) != 0);

        vntest::TvMessageLog messages;
        IDuzoControl* field = pagetest::ControlNamed(view, qPrintable(control));
        QVERIFY(field);
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (pasted) {
            QApplication::clipboard()->setText(QString());
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(editor, Qt::Key_Delete);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QTRY_COMPARE(messages.entries, said);
        QVERIFY(!DcIsNothing(value) && !DcIsUnset(value));
        QCOMPARE(DcGetFloat(value), stored);
        if (!pasted && control == u"FieldPrice") {
            main->resize(800, 600);
            QApplication::processEvents();
            SaveLook(main, u"analysis-price-emptied-800x600.png"_qs);
        }
    }

    // A file exported before its closing is read as the closing would book it, and the user is told:
    // once for the file, naming it, the result booked on 2099 and last year's result moved from
    // 2099 to 2098; the "Saldo" page marks with " *" the rows the closing booked stand on (2098 on
    // "Annen egenkapital", 2099 on the balance sheet's "Årets resultat", 8999 on the income
    // statement's "Overføringer og disponeringer"). Datter's
    // file of 2012 keeps 2011's result, -300 000, on 2099, and 2012's, sales 1 400 000 less costs
    // 1 000 000 = -400 000 at the accounts' sign, on no balance account (1 200 000 + 800 000 -
    // 500 000 - 400 000 - 300 000 - 400 000 = 400 000 left). Without 2011's result on 2099 (bank
    // 500 000, 2099 empty) only the result is booked. A file whose closing booked 8999 itself is
    // read as it is, and nothing is said or marked.
    void openYearSaidAndMarked_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("last year's result on 2099")
            << 0 << u"10867 %1|"_qs + BalanceText(-400000) + u'|' + BalanceText(-300000)
            << QStringList{u"Annen egenkapital *"_qs, u"Overføringer og disponeringer *"_qs, u"Årets resultat *"_qs};
        QTest::newRow("2099 empty") << 1 << u"10868 %1|"_qs + BalanceText(-400000)
                                    << QStringList{u"Overføringer og disponeringer *"_qs, u"Årets resultat *"_qs};
        QTest::newRow("year closed in the file") << 2 << QString() << QStringList();
    }
    void openYearSaidAndMarked()
    {
        QFETCH(int, kind);
        QFETCH(QString, said);
        QFETCH(QStringList, marked);
        // Closed: 2011's result with the other equity (400 000 + 300 000), 2012's on 2099 through 8999.
        SieText datter = kind == 2 ? ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2012,
                                                      {{1210, 120000000}, {1920, 80000000}, {2081, -50000000},
                                                       {2091, -70000000}, {2099, -40000000}, {2440, -40000000}},
                                                      {{3010, -140000000}, {5010, 100000000}})
                                   : ExampleSubsidiaryOpen2012();
        if (kind == 1) {
            datter.Lines.removeIf([](const QString& line) { return line.startsWith(u"#UB 0 2099 "_qs); });
            datter.Lines.replaceInStrings(u"#UB 0 1920 800000.00"_qs, u"#UB 0 1920 500000.00"_qs);
        }
        ImportedGroup group({}, {ExampleParent2012(), datter});
        QVERIFY(group.Imported);
        const QStringList closings = group.Recorder.Messages.filter(QRegularExpression(u"^1086[78] "_qs));
        if (said.isEmpty())
            QCOMPARE(closings, QStringList());
        else
            QCOMPARE(closings, QStringList{said.arg(group.Sie.filePath(datter.Name))});
        QStringList shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
            const QAbstractItemModel& model = dialog.SaldoModel();
            for (int row = 0; row < model.rowCount(); ++row) {
                const QString name = model.index(row, TAccountSaldoModel::kNameColumn).data().toString();
                if (name.endsWith(u" *"_qs))
                    shown << name;
            }
            SaveLook(&dialog, u"saldo-open-year-marked.png"_qs);
            dialog.reject();
        }));
        shown.sort();
        QCOMPARE(shown, marked);
    }

    // The worked example's 2010, then a 2011 in which the subsidiary raises its share capital by
    // SEK 100 000 in cash, its owners each paying in their share, and buys machines for SEK 100 000
    // (92 000 kroner at 0,92, typed on its page "Kontantstrøm"); 2011's steps as the help gives
    // them: "Nytt år", the files, the rates (92 average, 93 closing), the Differens booked on the
    // "Saldo" page, and the parent's 73 600 paid in for its new shares eliminated against the share
    // capital it bought in a column of its own.
    // The minority paid in its 20 %, SEK 20 000 at the average 0,92 (new capital is translated at
    // it) = 18 400 kroner (or 20 % of the 92 000 kroner the share capital rose by): cash from outside
    // the group that only the row "Innbetalt egenkapital" shows. Not typed, the check lacks it,
    // 18 400 more cash at the end than the start and the change give: -18 400, and the words name
    // it with Datter AB and as the minority's paid-in equity. Typed in the row "Innbetalt egenkapital"
    // of the layout editor, the check is 0 and there are no words. With it typed and the machines
    // forgotten, the words name the machines, 92 000, and not the minority. Before, they named
    // the minority's 18 400 as a flow nobody typed whether it was typed or not, and never as its
    // paid-in equity.
    void minorityPaidInEquityNamed()
    {
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        QVERIFY(BuyEightyPercent(group, *main));
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {SubscribingParent2011(), SubsidiaryIssuing2011()})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"92"_qs, u"93"_qs);
        // What the rates moved on Datter's net assets: the equity at the start 1 000 000 SEK x
        // (0,93 - 0,88) = 50 000, the result 300 000 x (0,93 - 0,92) = 3 000 and the new capital
        // 100 000 x (0,93 - 0,92) = 1 000: 54 000, booked as the page says.
        SaldoShown shown;
        QVERIFY(BookAsAsked(group, -54000, shown));
        QVERIFY(EliminateShareIssue(*root, 73600, {{u"Aksjekapital"_qs, 73600}}));
        root->GetAcquisitionModule()->RecalculateRows();
        TValuePath machines;
        QVERIFY(DcChildPath(datter->Forms().PathOfName(u"KOMPKF"_qs), u"sid1 F10 value"_qs, machines));
        QVERIFY(DcSetInteger(machines, 92000));

        const QString named = u"Minoritetsinteresser hos Datter AB, innbetalt egenkapital fra minoriteten (- 18 400 av avviket)"_qs;
        double check = 0;
        QString words = CashFlowTableWords(group, *main, check);
        QVERIFY2(check == -18400, qPrintable(QString::number(check) + u'\n' + words));
        QVERIFY2(words.contains(named), qPrintable(words));
        // Nothing else is named: the sentence names it alone.
        QVERIFY2(words.contains(u"forklarer dem: "_qs + named + u". "_qs), qPrintable(words));
        SaveLook(main, u"cf-minority-paid-in-named.png"_qs);

        // Typed where the words say, in the row "Innbetalt egenkapital" of the layout editor.
        TypePaidInOnTheCashFlow(group, *main, u"18400"_qs);
        if (QTest::currentTestFailed())
            return;
        words = CashFlowTableWords(group, *main, check);
        QVERIFY2(check == 0 && !words.contains(u"Minoritetsinteresser"_qs)
                     && !words.contains(u"Beholdningen ved periodens begynnelse pluss netto endring"_qs),
                 qPrintable(QString::number(check) + u'\n' + words));

        // The machines forgotten: 92 000 lacks in the investments, and only they are named.
        QVERIFY(DcSetInteger(machines, 0));
        words = CashFlowTableWords(group, *main, check);
        QVERIFY2(check == 92000, qPrintable(QString::number(check) + u'\n' + words));
        QVERIFY2(words.contains(u"forklarer dem: Maskiner og anlegg hos Datter AB (92 000 av avviket). "_qs),
                 qPrintable(words));
    }

    // Two Swedish subsidiaries (SekSubsidiariesWithOre), SEK at 88 in 2010 and at 92,5 average and
    // 93 closing in 2011, 2011 made as the help says: "Nytt år", the files, the rates, each
    // company's Differens booked on its "Saldo" page, and the flows typed on each page
    // "Kontantstrøm" in kroner at the average rate. A flow field holds whole kroner: Alfa's machines,
    // SEK 123 456,78 x 0,925 = 114 197,52, typed 114 198; Beta's loan, SEK 33 333,33 x 0,925 =
    // 30 833,33, typed 30 833.
    //   Start: 1 500 000 + 300 001,17 x 0,88 + 900 000,55 x 0,88 = 1 500 000 + 264 001,03 +
    //   792 000,48 = 2 556 001,51, shown 2 556 002.
    //   End: 1 750 000 + 276 547,72 x 0,93 + 1 233 333,87 x 0,93 = 1 750 000 + 257 189,38 +
    //   1 147 000,50 = 3 154 189,88, shown 3 154 190.
    //   Result: 250 000 + (170 003,33 + 299 999,99) x 0,925 = 684 753,07, shown 684 753, as the
    //   income statement shows it.
    //   Payables: 250 000 x 0,88 = 220 000 -> 180 000 x 0,93 = 167 400: -52 600.
    //   The Differens booked: Alfa 750 001,50 x (0,93 - 0,88) + 170 003,33 x (0,93 - 0,925) =
    //   38 350,09; Beta 900 000,55 x 0,05 + 299 999,99 x 0,005 = 46 500,03; 84 850,12. Less what the
    //   rates moved on the typed lines: Alfa's machines 823 457,11 x (0,93 - 0,925) - 700 000,33 x
    //   (0,88 - 0,925) = 4 117,29 + 31 500,01 = 35 617,30, Beta's loan -33 333,33 x 0,005 = -166,67:
    //   exchange rates 84 850,12 - 35 617,30 + 166,67 = 49 399,49.
    //   Unrounded: 2 556 001,51 + (684 753,07 - 52 600 - 114 198 + 30 833 + 49 399,49) - 3 154 189,88
    //   = -0,81, what the typed flows left out of their øre: 114 197,52 - 114 198 = -0,48 and
    //   30 833 - 30 833,33 = -0,33. Shown line by line 2 556 002 + 598 187 - 3 154 190 = -1: before,
    //   "Avvik -1" in red with the words, for a statement that ties but for the øre no flow field
    //   holds. The rates line takes the krone: 49 400, the net change 684 753 - 52 600 - 114 198 +
    //   30 833 + 49 400 = 598 188, and 2 556 002 + 598 188 - 3 154 190 = 0.
    void flowsTypedInWholeKronerTieOut()
    {
        ImportedGroup group({}, SekSubsidiariesWithOre(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        for (const QString& name : {u"Alfa"_qs, u"Beta"_qs})
            QVERIFY(WorkOnCompany(group, name, [](TShowCompanyDataForm& dialog) {
                MakeSek(dialog);
                dialog.OKButton->click();
            }));
        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : SekSubsidiariesWithOre(2011))
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"92,5"_qs, u"93"_qs);
        for (const auto& company : {std::pair{u"Alfa"_qs, u"-38350,09"_qs}, std::pair{u"Beta"_qs, u"-46500,03"_qs}}) {
            // Named variables, not a structured binding: the lambda below takes them, which clang
            // refuses of a binding.
            const QString& name = company.first;
            const QString& booked = company.second;
            SaldoShown shown;
            QVERIFY(WorkOnCompany(group, name, [&](TShowCompanyDataForm& dialog) {
                shown = ShownOnSaldo(dialog);
                dialog.CurrencyRoundValueEdit->setFocus();
                dialog.CurrencyRoundValueEdit->selectAll();
                QTest::keyClicks(dialog.CurrencyRoundValueEdit, booked);
                QTest::keyClick(dialog.CurrencyRoundValueEdit, Qt::Key_Return);
                dialog.OKButton->click();
            }));
            QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(QString(booked).replace(u',', u'.').toDouble())
                                        + u" i feltet for omregningsdifferanse"_qs);
        }
        for (const auto& [name, field, amount] : {std::tuple{u"Alfa"_qs, u"sid1 F10 value"_qs, 114198},
                                                  std::tuple{u"Beta"_qs, u"sid1 F22 value"_qs, 30833}}) {
            TJuridicalPerson* company = CompanyNamed(*root, name);
            QVERIFY(company);
            TValuePath path;
            QVERIFY(DcChildPath(company->Forms().PathOfName(u"KOMPKF"_qs), field, path));
            QVERIFY(DcSetInteger(path, amount));
        }

        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(table && layout);
        QAbstractItemModel* model = table->Table(TCashFlowTableForm::kSums)->model();
        QStringList shown;
        for (int row = 0; row < layout->TableRowCount(); ++row) {
            const QString text = model->data(model->index(row, 1), Qt::DisplayRole).toString();
            if (!text.isEmpty())
                shown << layout->RowAtTableRow(row)->Caption() + u": "_qs + text;
        }
        SaveLook(main, u"cf-flows-in-whole-kroner.png"_qs);
        const auto line = [](const char* caption, double amount) {
            return QString::fromUtf8(caption) + u": "_qs + FormatScreenAmount(0, amount);
        };
        const QStringList expected{line("Resultat før skattekostnad", 684753),
                                   line("Endring i leverandørgjeld", -52600),
                                   line("Netto kontantstrøm fra operasjonelle aktiviteter", 632153),
                                   line("Utbetalinger ved kjøp av varige driftsmidler", -114198),
                                   line("Netto kontantstrøm fra investeringsaktiviteter", -114198),
                                   line("Opptak av langsiktig gjeld", 30833),
                                   line("Netto kontantstrøm fra finansieringsaktiviteter", 30833),
                                   line("Effekt av valutakursendringer", 49400),
                                   line("Netto endring i kontanter og kontantekvivalenter", 598188),
                                   line("Beholdning ved periodens begynnelse", 2556002),
                                   line("Beholdning ved periodens slutt", 3154190),
                                   u"Avvik: begynnelse + endring - slutt: 0"_qs};
        QVERIFY2(shown == expected, qPrintable(shown.join(u'\n')));
        // No words on a difference.
        QVERIFY2(!table->NoticeLabel()->text().contains(u"avviket står nederst"_qs), qPrintable(table->NoticeLabel()->text()));
        // The income statement's result before tax is the one the statement starts from.
        QCOMPARE(RoundHalfEven(0, std::fabs(WorksheetTotal(*root->IncomeLayout(), u"Ordinært resultat før skattekostnad"_qs))),
                 684753.0);
    }

    // The worked example's subsidiary, carried into 2011 in SEK at 2010's closing rate 0,88 (EUR had
    // no rate in 2010), then made EUR on its "Saldo" page after its 2011 file was read (EUR at 11,50
    // average and 11,60 closing). Its carried rate is SEK's, no rate of EUR: the cash flow does not
    // weigh its EUR balances at 0,88 but says EUR's last closing rate is not known, naming it.
    // Before, the statement took SEK's 0,88 for EUR and said nothing.
    void currencyChangedAfterANewYearTakesItsOwnRate()
    {
        ImportedGroup group({}, {ExampleParent(2010), ExampleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        QVERIFY(BuyEightyPercent(group, *main));
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->ForeignCarry()->LastClosingRate(datter->CompanyId(), u"SEK"_qs), 0.88);
        QVERIFY(!(root->ForeignCarry()->LastClosingRate(datter->CompanyId(), u"EUR"_qs) > 0));
        for (const SieText& file : {ExampleParent(2011), ExampleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetEurRates(*root, u"11,50"_qs, u"11,60"_qs);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
            dialog.ExchangeTypeComboBox->setCurrentIndex(dialog.ExchangeTypeComboBox->findText(u"EUR"_qs));
            dialog.ExchangeTypeComboBoxChange();
            dialog.OKButton->click();
        }));
        group.RunQueue();
        QCOMPARE(datter->GetCurrency(), u"EUR"_qs);
        auto* layout = dynamic_cast<TVnCashflowRowManager*>(root->CashFlowLayout());
        QVERIFY(layout);
        layout->Recalculate();
        const QString words = layout->Notices().join(u'\n');
        QVERIFY2(words.contains(u"Fjorårets balansekurs for EUR er ikke kjent"_qs) && words.contains(u"Datter"_qs),
                 qPrintable(words));
    }

    // A subsidiary whose file, exported before its closing, holds an amount in class 9 (as the
    // shared BL0001_typ4.SE does): bank 1 200, share capital 700, other equity 300, sales 300 and
    // 100 on the suspense account 9999; the file's result accounts (-300 + 100 = -200) leave its
    // balance (1 200 - 700 - 300 = 200) at nothing. The reader books the year's result of classes 3
    // to 8, -300 on 2099 against 8999, and every later question takes the year as closed. Bought
    // 80 % at 0,93 (744 kroner = 0,8 x 1 000 SEK x 0,93, no goodwill); SEK at 90 average, 93
    // closing. Before, the equity's rates, the year's results and the carry counted 9999 and took
    // the year as still open: the balance's year result at the purchase's rate, -279 (300 x 0,93)
    // against the income statement's -270, and "Nytt år" carrying -468 kroner / -500 SEK of earned
    // equity.
    void suspenseAccountInAYearTheReaderClosed()
    {
        SieText file = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                        {{1920, 120000}, {2081, -70000}, {2091, -30000}}, {{3010, -30000}, {9999, 10000}});
        file.Lines.removeIf([](const QString& line) { return line.contains(u" 8999 "_qs); });
        ImportedGroup group({}, {ExampleParent(2010), file});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(DatterMadeSek(group, u"90"_qs, u"93"_qs));
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter && datter->IsForeign());
        QVERIFY(BuyEightyPercentAt(group, *main, 744, 700, 300, u"0,93"_qs));
        QVERIFY(!datter->Accounts().YearOpen());
        // The group's result: the parent's 200 000 (sales 500 000, costs 300 000) and the
        // subsidiary's 300 SEK x 0,90 = 270: 200 270, the balance sheet's year result the same.
        // The minority's 0,2 x 270 = 54.
        QStringList wrong = WrongFigures(group, {
            {"B", "Årets resultat", -200270},
            {"I", "Årsresultat", -200270},
            {"I", "Minoritetsinteressers andel av årsresultatet", -54},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));

        // "Nytt år" carries the equity as the group had it: paid in 700 SEK x 0,93 = 651; earned,
        // other equity 300 x 0,93 = 279 and the year's result 300 x 0,90 = 270: 600 SEK at 549.
        QVERIFY(NewYearFromTheMenu(group, *main));
        const TForeignCarryRecord* carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(carried->PaidInOwn, -700.0);
        QCOMPARE(carried->PaidInKr, -651.0);
        QCOMPARE(carried->EarnedOwn, -600.0);
        QCOMPARE(carried->EarnedKr, -549.0);
    }

    // A subsidiary whose SIE file (BL0001_typ4.SE of the shared fixtures, its year not closed)
    // books 11 120 SEK on the suspense account 9999 "Obs-konto" against a sale, made SEK in its
    // dialog as the help tells. Opening the income worksheet (Ctrl+E) asks question 74 and shows
    // the account on the page "Kontoer uten rad": 11 120 x 0,88 = 9 785,60 kroner. Before, the
    // dialog's OK put the company's amounts on the layout rows and dropped 9999 (on no row), so
    // the page named nothing while the worksheet's control row held its 9 785,60.
    //   The closing the reader books for the open year takes classes 3 to 8 alone (class 9 is
    // internal accounting): the year's result -223 703,47 SEK (the result accounts' -212 583,47
    // less 9999's 11 120) stands on 2099 and is the income statement's, -196 859,05 kroner at
    // 0,88 both (223 703,47 x 0,88 = 196 859,0536); the balance sheet's column then lacks 9999's
    // amount: its accounts 212 583,47 x 0,88 = 187 073,45 less 196 859,05 = -9 785,60.
    void suspenseAccountNamedOnTheAccountsPage()
    {
        ImportedGroup group({}, {FixtureParent(2010), FixtureInYear(u"BL0001_typ4.SE"_qs, 2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        const QString name = u"SEEE Speak Easy Executive English AB"_qs;
        QVERIFY(WorkOnCompany(group, name, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        TJuridicalPerson* company = CompanyNamed(*root, name);
        QVERIFY(company && company->IsForeign() && company->Accounts().RowMode());

        // The page as the worksheet's key brings it up; the same after the group is saved and
        // opened again.
        const auto pageLines = [&group](const QString& look) {
            QStringList lines;
            QWidget* main = ActiveMainWindow(group);
            if (!main)
                return lines;
            group.Recorder.Questions.Asked.clear();
            group.Recorder.Questions.Answers = {kGroupAnswerYes};
            PressInMainWindow(main, QKeySequence(u"Ctrl+E"_qs));
            auto* view = MonitorInFront<TvnResultatAvsIndMonitor>(group);
            if (!view || group.Recorder.Questions.Asked != QStringList{u"74 "_qs})
                return lines;
            if (!look.isEmpty())
                SaveLook(main, look);
            QTreeView* list = view->AccountsPage()->NotConnectedView();
            if (!view->Pages()->isVisible() || QApplication::focusWidget() != list)
                return lines;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < list->model()->columnCount(); ++column)
                    cells << list->model()->index(row, column).data().toString();
                lines << cells.join(u'|');
            }
            return lines;
        };
        const QStringList named{u"9999|Obs-konto|"_qs + name + u"|9 785,60"_qs};
        QCOMPARE(pageLines(u"suspense-account-on-no-row.png"_qs), named);

        const auto grid = [root](bool income) {
            return dynamic_cast<TGridManager*>((income ? root->IncomeLayout() : root->BalanceLayout())->GridManager());
        };
        QVERIFY(grid(true) && grid(false));
        const auto near = [](double found, double expected) { return std::fabs(found - expected) < 0.005; };
        // The subsidiary's column (the parent's is column 0): the income statement's result and
        // the balance sheet's year result agree; the balance sheet's own control row shows 9999.
        QVERIFY2(near(grid(true)->GetColumnCheck(0, 1), -196859.05), qPrintable(QString::number(grid(true)->GetColumnCheck(0, 1), 'f', 2)));
        QVERIFY2(near(grid(true)->GetCrossCheck(0, 1), -196859.05), qPrintable(QString::number(grid(true)->GetCrossCheck(0, 1), 'f', 2)));
        QVERIFY2(near(grid(false)->GetColumnCheck(0, 1), -9785.60), qPrintable(QString::number(grid(false)->GetColumnCheck(0, 1), 'f', 2)));

        QTemporaryDir saved;
        QVERIFY2(group.SaveCloseAndReopen(saved.filePath(u"Konsern.vtr"_qs)), qPrintable(group.Messages.entries.join(u' ')));
        root = group.Root();
        QCOMPARE(pageLines({}), named);

        // Dragged onto "Annen driftskostnad" the account stands there; the company's dialog opened
        // and closed by OK again neither drops it nor counts it twice on the row's total.
        auto* view = dynamic_cast<TvnResultatAvsIndMonitor*>(group.Windows()->ActiveMonitor());
        QVERIFY(view);
        TVnRowManager& layout = *view->Layout();
        int target = -1;
        for (int i = 0; i < layout.VisibleRowCount() && target < 0; ++i)
            target = layout.GetVisibleRow(i)->Caption() == u"Annen driftskostnad" && layout.RowAcceptsAccounts(i) ? i : -1;
        QVERIFY(target >= 0);
        const double before = WorksheetTotal(layout, u"Annen driftskostnad"_qs);
        QVERIFY(vntest::DragItemOnto(*view->AccountsPage()->NotConnectedView(), 0, *view->RowList(), target));
        QCOMPARE(layout.NotConnected().Count(), 0);
        const double connected = WorksheetTotal(layout, u"Annen driftskostnad"_qs);
        QVERIFY2(near(connected, before + 9785.60), qPrintable(QString::number(connected - before, 'f', 2)));
        // The "Saldo" page lists it after the rows, by number and name, at its own balance.
        QString shown;
        QVERIFY(WorkOnCompany(group, name, [&shown](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
            const QAbstractItemModel& model = dialog.SaldoModel();
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex cell = model.index(row, TAccountSaldoModel::kNameColumn);
                if (!cell.data().toString().startsWith(u"9999"))
                    continue;
                shown = cell.data().toString() + u'|' + model.index(row, TAccountSaldoModel::kBalanceColumn).data().toString();
                dialog.AccountSaldoTkOvcTable->scrollTo(cell);
            }
            SaveLook(&dialog, u"suspense-account-on-the-saldo-page.png"_qs);
            dialog.OKButton->click();
        }));
        QCOMPARE(shown, u"9999 Obs-konto|"_qs + BalanceText(11120));
        TVnRowManager& income = *group.Root()->IncomeLayout();
        QCOMPARE(income.NotConnected().Count(), 0);
        const double after = WorksheetTotal(income, u"Annen driftskostnad"_qs);
        QVERIFY2(near(after, connected), qPrintable(QString::number(after - connected, 'f', 2)));
    }

    // The funds of a subsidiary at its purchase, on the rows its own chart gives them, are
    // eliminated from those rows and shared with the minority there; what a fund earns after the
    // purchase stays on it in the group's share. 80 % of Datter bought on 1 January 2010 for
    // 280 000 kroner when its equity was share capital 100 000, other equity 135 000 and two funds
    // of 40 000 and 25 000: the analysis takes share capital 100 000 and other equity 200 000,
    // funds included; goodwill 280 000 - 0,8 x 300 000 = 40 000, not amortised. The funds stand on
    // the Norwegian chart's 2045 ("Fond for vurderingsforskjeller") and 2055 ("Fond for urealiserte
    // gevinster"), or on BAS's restricted fund 2085 ("Andre bundne fond") and its fair-value fund
    // 2096 (the fund for unrealised gains). The parent: shares 280 000, bank 920 000, share capital
    // 1 000 000, other equity 200 000, no result.
    //   2010: Datter's bank 360 000, its result 60 000. The purchase eliminates 0,8 of each row as
    // it stood then: 80 000 of the share capital, 32 000 and 20 000 of the funds, and of the other
    // equity the rest of the 160 000 bought, 108 000 (0,8 x 135 000). The minority takes 0,2 of
    // each row: 20 000, 8 000 and 5 000, and 0,2 x (135 000 + 60 000) = 39 000 from the other
    // equity, 72 000 in all (0,2 x 360 000). The group's funds 0 (40 000 - 32 000 - 8 000; 25 000 -
    // 20 000 - 5 000); other equity 200 000 + 135 000 - 108 000 - 39 000 = 188 000, or the
    // parent's 200 000 less the minority's 0,2 x 60 000 of the result, which stays whole on its row.
    // The equity 1 000 000 + 188 000 + 60 000 + 72 000 = 1 320 000 is the assets: the banks
    // 920 000 + 360 000 and the goodwill 40 000.
    //   2011 ("Nytt år", the files again): 2010's result to other equity, 10 000 of it to the first
    // fund: other equity 185 000, the fund 50 000, the result 40 000, bank 400 000. The purchase's
    // elimination as in 2010, row by row. The minority 0,2 x 400 000 = 80 000: 20 000 of the share
    // capital, 10 000 and 5 000 of the funds, 0,2 x (185 000 + 40 000) = 45 000 of the other
    // equity. The first fund 50 000 - 32 000 - 10 000 = 8 000, the group's 0,8 x 10 000 of what
    // came to it since the purchase; other equity 200 000 + 185 000 - 108 000 - 45 000 = 232 000,
    // or the parent's 200 000 and the majority's 0,8 x 60 000 of 2010's result less the 8 000 the
    // fund took and the minority's 0,2 x 40 000 of this year's. The equity 1 000 000 + 8 000 +
    // 232 000 + 40 000 + 80 000 = 1 360 000: the banks 920 000 + 400 000 and the goodwill 40 000.
    //   Before the funds fed the analysis, they kept all of Datter's funds (40 000 and 25 000), the
    // minority took its share of the rest alone (0,2 x 295 000 = 59 000 in 2010, 0,2 x 325 000 =
    // 65 000 in 2011) and BAS's 2096 stood on the other equity; with the funds on the earned
    // equity, the purchase took them out of the other equity, the first row it feeds.
    void fundsAtThePurchaseLeaveTheirOwnRows_data()
    {
        QTest::addColumn<bool>("norwegian");
        QTest::addColumn<int>("shareCapital");
        QTest::addColumn<int>("otherEquity");
        QTest::addColumn<int>("firstFund");
        QTest::addColumn<int>("secondFund");
        QTest::addColumn<QString>("firstFundRow");
        QTest::newRow("NS 4102") << true << 2000 << 2050 << 2045 << 2055 << u"Fond for vurderingsforskjeller"_qs;
        QTest::newRow("BAS") << false << 2081 << 2091 << 2085 << 2096 << u"Andre bundne fond"_qs;
    }
    void fundsAtThePurchaseLeaveTheirOwnRows()
    {
        QFETCH(bool, norwegian);
        QFETCH(int, shareCapital);
        QFETCH(int, otherEquity);
        QFETCH(int, firstFund);
        QFETCH(int, secondFund);
        QFETCH(QString, firstFundRow);
        const auto parent = [](int year) {
            return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                                    {{1310, 28000000}, {1920, 92000000}, {2081, -100000000}, {2091, -20000000}}, {});
        };
        // In öre: bank, share capital, other equity, the funds, the year's result; the year's sales.
        const auto subsidiary = [&](int year) {
            const bool first = year == 2010;
            return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, year,
                                    {{1920, first ? 36000000 : 40000000},
                                     {shareCapital, -10000000},
                                     {otherEquity, first ? -13500000 : -18500000},
                                     {firstFund, first ? -4000000 : -5000000},
                                     {secondFund, -2500000},
                                     {2099, first ? -6000000 : -4000000}},
                                    {{3010, first ? -6000000 : -4000000}});
        };
        ImportedGroup group({}, {parent(2010), subsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        // A Norwegian company's file read from SIE stands on BAS: its accounts are placed again by
        // the Norwegian chart, as a company from the year-end program's files has them.
        const auto onItsChart = [&] {
            if (!norwegian)
                return;
            for (TJuridicalPerson* company : root->OwnedCompanies())
                if (company && company->Name().startsWith(u"Datter"_qs)) {
                    company->ChartOfAccounts = kChartNorwegian;
                    company->SetAccounts(*company->CopyAccounts());
                }
            group.RunQueue();
        };
        onItsChart();
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 280000, 100000, 200000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 0));
        group.RunQueue();
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", firstFundRow.toUtf8().constData(), 0},
            {"B", "Fond for urealiserte gevinster", 0},
            {"B", "Annen egenkapital", -188000},
            {"B", "Årets resultat", -60000},
            {"B", "Minoritetsinteresser", -72000},
            {"B", "Sum egenkapital", -1320000},
            {"B", "Sum eiendeler", 1320000},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        // Datter's own cells, row by row: the purchase's elimination (kind 2) and the minority's
        // part (kind 3), each as worked above.
        const TJuridicalPerson* datter = nullptr;
        for (TJuridicalPerson* company : root->OwnedCompanies())
            if (company && company->Name().startsWith(u"Datter"_qs))
                datter = company;
        QVERIFY(datter);
        const auto wrongCells = [&](std::initializer_list<std::tuple<QString, double, double>> cells) {
            auto* grid = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
            QStringList found;
            for (const auto& [caption, elimination, minority] : cells) {
                const int row = RowOfCaption(*root->BalanceLayout(), caption);
                for (const auto& [kind, expected] : {std::pair{2, elimination}, std::pair{3, minority}}) {
                    const TVnGroupColumn* column = grid ? grid->GetGroupColumn(kind) : nullptr;
                    double value = std::nan("");
                    for (int i = 0; column && row >= 0 && i < column->ColumnCount(); ++i)
                        if (column->GetColumn(i)->Id() == datter->CompanyId())
                            value = column->GetColumn(i)->GetCell(row)->GetValue();
                    if (std::isnan(value) || std::fabs(value - expected) > 0.001)
                        found << QStringLiteral("%1 kind %2: %3, not %4").arg(caption).arg(kind).arg(value, 0, 'f', 2).arg(expected, 0, 'f', 2);
                }
            }
            return found;
        };
        wrong = wrongCells({{u"Aksjekapital"_qs, 80000, 20000},
                            {firstFundRow, 32000, 8000},
                            {u"Fond for urealiserte gevinster"_qs, 20000, 5000},
                            {u"Annen egenkapital"_qs, 108000, 39000}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010's cells: "_qs + wrong.join(u"; "_qs)));

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {parent(2011), subsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        onItsChart();
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", firstFundRow.toUtf8().constData(), -8000},
            {"B", "Fond for urealiserte gevinster", 0},
            {"B", "Annen egenkapital", -232000},
            {"B", "Årets resultat", -40000},
            {"B", "Minoritetsinteresser", -80000},
            {"B", "Sum egenkapital", -1360000},
            {"B", "Sum eiendeler", 1360000},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        wrong = wrongCells({{u"Aksjekapital"_qs, 80000, 20000},
                            {firstFundRow, 32000, 10000},
                            {u"Fond for urealiserte gevinster"_qs, 20000, 5000},
                            {u"Annen egenkapital"_qs, 108000, 45000}});
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011's cells: "_qs + wrong.join(u"; "_qs)));
    }

    // A subsidiary's equity row that does not move in its currency keeps its kroner through two
    // "Nytt år" with the rates moving: 80 % of Datter AB (tests/fixtures/sie/datter-fond-*.se)
    // bought 1 January 2010 for 563 200 kroner when its equity was 500 000 and 300 000 SEK (0,8 x
    // 800 000 x 0,88, no goodwill); its revaluation reserve 2085, 10 000 SEK, on "Andre bundne
    // fond" (BAS's restricted funds), unchanged. SEK at 88 in 2010; 92,5 average and 93 closing in
    // 2011; 86 and 84 in 2012. No translation difference is booked: the rows are the equity's own.
    //   Each year the fund is 10 000 x 0,88 = 8 800 of the subsidiary's column, of which the
    // elimination takes 0,8 x 8 800 = 7 040, what was bought of it, and the minority 0,2 x 8 800 =
    // 1 760: 0 in the group, as the fund has not moved since the purchase.
    //   2010, all at 0,88: other equity 290 000 x 0,88 = 255 200, the year's result 100 000 x 0,88
    // = 88 000. The elimination takes 0,8 x 300 000 x 0,88 = 211 200 of the earned equity, 7 040
    // of it from the fund and 204 160 from the other equity; the minority 0,2 x 900 000 x 0,88 =
    // 158 400, of which 0,2 x 440 000 = 88 000 from the share capital, 1 760 from the fund and
    // 68 640 from the other equity. "Annen egenkapital": the parent's 200 000 + 255 200 - 204 160 -
    // 68 640 = 182 400.
    //   2011: "Nytt år" carried 2091 and 2099, 390 000 SEK, at 255 200 + 88 000 = 343 200; the
    // year's result 50 000 x 0,925 = 46 250. The minority 0,2 x 950 000 x 0,93 = 176 700, 86 940
    // from the other equity (176 700 - 88 000 - 1 760): 200 000 + 343 200 - 204 160 - 86 940 =
    // 252 100.
    //   2012: 440 000 SEK at 343 200 + 46 250 = 389 450; the result 40 000 x 0,86 = 34 400. The
    // minority 0,2 x 990 000 x 0,84 = 166 320, 76 560 from the other equity: 200 000 + 389 450 -
    // 204 160 - 76 560 = 308 730. Each year 8 800 more than when the fund kept all of it: then
    // neither the elimination nor the minority took it, both taking the other equity's row.
    // Before each account kept its kroner, the fund shared the rate of the rest of the equity
    // carried into 2012, (8 800 + 343 200 + 46 250) / 450 000 = 0,885: 8 850, and the other
    // equity 440 000 x 0,885 = 389 400, 50 lower.
    //   The "Saldo" page, opened as a user does, shows each equity row in Datter's own column:
    // its SEK, the rate it is carried at ("HK", its kroner divided by its SEK) and its kroner, the
    // figures of the balance sheet; saving the page keeps the company by row, which changes none.
    // The fund each year -10 000,00 at HK 0,88, -8 800. "Annen egenkapital" in 2010 -290 000,00
    // at the purchase's 0,88, -255 200; 2011 -390 000,00 at 343 200 / 390 000 = 0,88, -343 200;
    // 2012 -440 000,00 at 389 450 / 440 000 = 0,885113636..., shown "HK 0,885114", -389 450.
    // A group saved by row when a year closed carried its rows; read by account from the files
    // the next year, the fund found no carried account and took the shared 0,885 (8 850) on the
    // page and in the balance sheet until the page was saved again. Saved by account when a year
    // closed and by row the next, the page showed 0,88 and its saving gave the balance sheet
    // 0,885.
    void unmovedEquityRowKeepsItsKroner_data()
    {
        QTest::addColumn<QList<int>>("savedIn");
        QTest::newRow("the files as read") << QList<int>{};
        QTest::newRow("the Saldo page saved each year") << QList<int>{2010, 2011, 2012};
        QTest::newRow("the Saldo page saved in 2012 only") << QList<int>{2012};
    }
    void unmovedEquityRowKeepsItsKroner()
    {
        QFETCH(QList<int>, savedIn);
        ImportedGroup group({}, {FundParent(2010), FundSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(BuyEightyPercentAt(group, *main, 563200, 500000, 300000, u"0,88"_qs));
        const struct
        {
            int Year;
            QString Average, Closing;
            double OtherEquity, Result, Minority;
            // "Annen egenkapital" on Datter's "Saldo" page: SEK, rate, kroner.
            QStringList OtherEquityShown;
        } years[] = {{2010, u"88"_qs, u"88"_qs, -182400, -88000, -158400, {u"-290 000,00"_qs, u"HK 0,88"_qs, u"-255 200,00"_qs}},
                     {2011, u"92,5"_qs, u"93"_qs, -252100, -46250, -176700, {u"-390 000,00"_qs, u"HK 0,88"_qs, u"-343 200,00"_qs}},
                     {2012, u"86"_qs, u"84"_qs, -308730, -34400, -166320,
                      {u"-440 000,00"_qs, u"HK 0,885114"_qs, u"-389 450,00"_qs}}};
        for (const auto& figures : years) {
            // Named variables, not a structured binding: the lambdas below take them, which clang
            // refuses of a binding.
            const int year = figures.Year;
            const QString& average = figures.Average;
            const QString& closing = figures.Closing;
            const double otherEquity = figures.OtherEquity, result = figures.Result, minority = figures.Minority;
            const QStringList& otherEquityShown = figures.OtherEquityShown;
            if (year > 2010) {
                QVERIFY(NewYearFromTheMenu(group, *main));
                for (const SieText& file : {FundParent(year), FundSubsidiary(year)})
                    importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
                QVERIFY(UpdateFromTheFiles(group, *main));
            }
            SetSekRates(*root, average, closing);
            const auto wrongFigures = [&] {
                return WrongFigures(group, {
                    {"B", "Andre bundne fond", 0},
                    {"B", "Annen egenkapital", otherEquity},
                    {"B", "Aksjekapital", -1000000},
                    {"B", "Årets resultat", result},
                    {"B", "Minoritetsinteresser", minority},
                });
            };
            QStringList wrong = wrongFigures();
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(year) + u": "_qs + wrong.join(u"; "_qs)));
            if (!savedIn.contains(year))
                continue;
            QHash<QString, QStringList> shown;
            QVERIFY(SaldoRowsShown(group, u"Datter"_qs, true, shown));
            QCOMPARE(shown.value(u"Andre bundne fond"_qs), (QStringList{u"-10 000,00"_qs, u"HK 0,88"_qs, u"-8 800,00"_qs}));
            QCOMPARE(shown.value(u"Annen egenkapital"_qs), otherEquityShown);
            wrong = wrongFigures();
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(year) + u" saved: "_qs + wrong.join(u"; "_qs)));
        }
    }

    // A subsidiary's paid-in equity on three BAS accounts (tests/fixtures/sie/datter-overkurs-*.se):
    // share capital 2081 100 000 SEK, shareholders' contributions 2093 30 000, share premium 2097
    // 50 000, on "Aksjekapital", "Annen innskutt egenkapital" and "Overkurs". 80 % bought 1 January
    // 2010 for 140 800 kroner at 0,88 when its paid-in equity was 180 000 SEK and its other equity
    // 20 000: 0,8 x 200 000 x 0,88 = 140 800, no goodwill. The parent's only equity is its share
    // capital, 1 000 000. SEK at 88 in 2010, 92 average and 95 closing in 2011.
    //   2010, all at 0,88: the subsidiary's share capital 88 000, contributions 26 400, premium
    // 44 000, other equity 17 600, result 40 000 x 0,88 = 35 200, bank 211 200. The purchase
    // eliminates 0,8 of each paid-in row (70 400, 21 120, 35 200: 0,8 x 180 000 x 0,88 = 126 720)
    // and 0,8 x 20 000 x 0,88 = 14 080 of the other equity; the minority takes 0,2 of each paid-in
    // row (17 600, 5 280, 8 800) and of the rest of the equity, 0,2 x (17 600 + 35 200) = 10 560,
    // from the other equity, the year's result staying whole on its row: 42 240 in all (0,2 x
    // 211 200). The group's rows: share capital the parent's 1 000 000 (1 000 000 + 88 000 -
    // 70 400 - 17 600), premium and contributions 0 (44 000 - 35 200 - 8 800; 26 400 - 21 120 -
    // 5 280), other equity 17 600 - 14 080 - 10 560 = -7 040 (the minority's part of the result),
    // the result 35 200. The other way: the assets 859 200 + 211 200 = 1 070 400 are the parent's
    // 1 000 000, the majority's 0,8 x 35 200 = 28 160 and the minority's 42 240.
    //   2011: "Nytt år" carried the paid-in accounts at 0,88 (158 400 kroner for 180 000 SEK) and
    // the earned equity, 60 000 SEK, at 17 600 + 35 200 = 52 800; the result 30 000 x 0,92 =
    // 27 600; the bank 270 000 x 0,95 = 256 500. The Differens on the "Saldo" page, 256 500 -
    // 158 400 - 52 800 - 27 600 = 17 700, or the other way what the rates moved: the equity at the
    // start 240 000 x (0,95 - 0,88) = 16 800 and the result 30 000 x (0,95 - 0,92) = 900. Booked
    // (-17 700), the minority takes 0,2 x 17 700 = 3 540 of it: "Omregningsdifferanser" -14 160,
    // or 0,8 x 17 700. The paid-in rows as in 2010 (their SEK and kroner unmoved). Other equity:
    // 52 800 - 14 080 - 0,2 x (52 800 + 27 600) = 22 640, or the majority's 0,8 x 35 200 = 28 160
    // of 2010 less the minority's 0,2 x 27 600 = 5 520 of this year's result on that row. The
    // minority 0,2 x 256 500 = 51 300. The other way: 859 200 + 256 500 = 1 115 700 = 1 000 000 +
    // 22 640 + 14 160 + 27 600 + 51 300.
    // Before each BAS account found its row, 2093 and 2097 stood on "Annen egenkapital" as earned
    // equity, while the purchase's paid-in equity, 126 720, was eliminated from the share capital
    // alone: 943 680.
    void paidInRowsKeepTheirOwnKroner()
    {
        ImportedGroup group({}, {PremiumParent(2010), FixtureSubsidiary(u"datter-overkurs"_qs, 2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        QVERIFY(BuyEightyPercentAt(group, *main, 140800, 180000, 20000, u"0,88"_qs));
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Overkurs", 0},
            {"B", "Annen innskutt egenkapital", 0},
            {"B", "Annen egenkapital", 7040},
            {"B", "Årets resultat", -35200},
            {"B", "Omregningsdifferanser", 0},
            {"B", "Minoritetsinteresser", -42240},
            {"B", "Sum egenkapital", -1070400},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));

        // "Nytt år" carries the three paid-in accounts as paid in, at the purchase's rate.
        QVERIFY(NewYearFromTheMenu(group, *main));
        const TForeignCarryRecord* carried = root->ForeignCarry()->Find(datter->CompanyId());
        QVERIFY(carried && carried->EquityKnown);
        QCOMPARE(carried->PaidInOwn, -180000.0);
        QCOMPARE(carried->PaidInKr, -158400.0);
        QCOMPARE(carried->EarnedOwn, -60000.0);
        QCOMPARE(carried->EarnedKr, -52800.0);

        for (const SieText& file : {PremiumParent(2011), FixtureSubsidiary(u"datter-overkurs"_qs, 2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"92"_qs, u"95"_qs);
        SaldoShown shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.Kroner, BalanceText(17700));
        QVERIFY(BookOnSaldo(group, u"-17700"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Overkurs", 0},
            {"B", "Annen innskutt egenkapital", 0},
            {"B", "Annen egenkapital", -22640},
            {"B", "Årets resultat", -27600},
            {"B", "Omregningsdifferanser", -14160},
            {"B", "Minoritetsinteresser", -51300},
            {"B", "Sum egenkapital", -1115700},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
    }

    // Equity rows of a subsidiary that move apart over three years, each keeping its own kroner
    // (FundsMovingParent, FundsMovingSubsidiary): 80 % of Datter bought on 1 January 2010 for
    // 140 800 kroner at 0,88 when its paid-in equity (share capital 100 000, premium 50 000) was
    // SEK 150 000 and the rest (fund 10 000, other equity 40 000) 50 000: 0,8 x 200 000 x 0,88 =
    // 140 800, no goodwill. SEK at 88 in 2010, 92,5 average and 93 closing in 2011, 86 and 84 in
    // 2012; each year made as the help says: "Nytt år", the files, the rates, the Differens booked
    // on Datter's "Saldo" page; in 2012 the parent's 20 640 for its new shares eliminated against
    // the paid-in rows (0,8 x 10 000 x 0,86 = 6 880 share capital, 0,8 x 20 000 x 0,86 = 13 760
    // premium) and the minority's 20 %, SEK 6 000 at 0,86 = 5 160, typed as equity paid in on the
    // cash flow.
    //   The rule: a row keeps what it held at the purchase at the purchase's rate, and what came to
    // it at the rate it came at: the fund's transfers from other equity at the kroner other equity
    // carried for them, capital paid in (no day typed) at the year's average, the results at the
    // average of their year.
    //   Datter's rows in kroner, each worked as its history and again as what the rule leaves:
    //   2010, all at 0,88: share capital 88 000, premium 44 000, fund 8 800, other equity 35 200,
    // result 30 000 x 0,88 = 26 400. The bank 230 000 x 0,88 = 202 400, the sum of them: no
    // translation.
    //   2011: share capital 88 000, premium 44 000 (unmoved). The fund 8 800 + 5 000 x 0,88 (the
    // kroner other equity was carried at a unit of, 35 200 / 40 000) = 13 200; other equity
    // 35 200 + 26 400 (2010's result) - 4 400 = 57 200; or 65 000 SEK x 0,88. The result 20 000 x
    // 0,925 = 18 500. The Differens: 250 000 x 0,93 = 232 500 less 88 000 + 44 000 + 13 200 +
    // 57 200 + 18 500 = 220 900: 11 600; the other way, the equity at the start 230 000 x (0,93 -
    // 0,88) = 11 500 and the result 20 000 x (0,93 - 0,925) = 100. Booked -11 600.
    //   2012: share capital 88 000 + 10 000 x 0,86 = 96 600 (the page's rate 96 600 / 110 000 =
    // 0,878181..., "HK 0,878182"); premium 44 000 + 20 000 x 0,86 = 61 200 (61 200 / 70 000 =
    // 0,874285..., "HK 0,874286"); the fund 13 200 + 3 000 x 0,88 (other equity's 57 200 / 65 000)
    // = 15 840, or 18 000 x 0,88; other equity 57 200 + 18 500 (2011's result) - 2 640 = 73 060
    // (73 060 / 82 000 = 0,890975..., "HK 0,890976"); the result 10 000 x 0,86 = 8 600. The
    // equity 255 300 against the bank 290 000 x 0,84 = 243 600: -11 700 in all, the Differens
    // -11 700 - 11 600 = -23 300; the other way what the rates moved: the equity at the start
    // 250 000 x (0,84 - 0,93) = -22 500, the result 10 000 x (0,84 - 0,86) = -200 and the new
    // capital 30 000 x (0,84 - 0,86) = -600. The field takes -11 600 + 23 300 = 11 700.
    //   The fund released 3 000 in 2012 in place: it gave up at the kroner it carried a unit of,
    // 13 200 / 15 000 = 0,88, and keeps its rate: 12 000 x 0,88 = 10 560, or 13 200 - 3 000 x
    // 0,88; other equity 57 200 + 18 500 + 2 640 = 78 340 (78 340 / 88 000 = 0,890227...,
    // "HK 0,890227"), or what the rest of the equity holds, 13 200 + 57 200 + 18 500 = 88 900,
    // less the fund's 10 560. In the group: the fund 10 560; other equity 78 340 - 35 200 - 0,2 x
    // (10 560 + 78 340 + 8 600) = 43 140 - 19 500 = 23 640, or 1 082 160 less 1 000 000, 10 560,
    // 48 720 and 8 600, plus 9 360, = 23 640 (before the fund gave up the purchase's and the
    // minority's parts, see below). Nothing else differs.
    //   Before, the rows that moved shared one rate. 2012's paid-in rows (132 000 + 25 800) /
    // 180 000: share capital 96 433, premium 61 367 ("HK 0,876667" both); the fund and other
    // equity 88 900 / 100 000 (the fund 13 200, other equity 57 200 and 2011's result 18 500,
    // nothing from outside): the fund 16 002, other equity 72 898; released, 10 668 and 78 232.
    //   The group. The purchase eliminates 0,8 of each paid-in row at 0,88 (share capital 70 400,
    // premium 35 200) and of the rest, 0,8 x 50 000 x 0,88 = 35 200, from other equity; the minority
    // takes 0,2 of each paid-in row, 0,2 of the translation from its row, and 0,2 of the rest (fund,
    // other equity, result) from other equity, the result staying whole on its row. The figures of
    // the fund and the other equity below are those before the fund fed the purchase: the fund's
    // row now gives up its own parts, see the end.
    //   2010: share capital 1 000 000 + 88 000 - 70 400 - 17 600 = 1 000 000; premium 44 000 -
    // 35 200 - 8 800 = 0; fund 8 800; other equity 35 200 - 35 200 - 0,2 x (8 800 + 35 200 +
    // 26 400) = -14 080 (a debit, the minority's part of the result); the minority 0,2 x 202 400 =
    // 40 480; the result 26 400. The other way, the balancing figure: the assets 859 200 + 202 400
    // = 1 061 600 less 1 000 000, 8 800, 40 480 and 26 400 leave -14 080 of other equity.
    //   2011: share capital 1 000 000, premium 0 as in 2010; fund 13 200; the translation 0,8 x
    // 11 600 = 9 280; other equity 57 200 - 35 200 - 0,2 x (13 200 + 57 200 + 18 500) = 22 000 -
    // 17 780 = 4 220; the minority 0,2 x 232 500 = 46 500; the result 18 500. The other way:
    // 859 200 + 232 500 = 1 091 700 less 1 000 000, 13 200, 9 280, 46 500 and 18 500 = 4 220.
    //   2012: the paid-in rows together 1 000 000 + 157 800 - 0,8 x 132 000 (105 600) - 20 640 -
    // 0,2 x 157 800 (31 560) = 1 000 000. The purchase's 105 600 takes from each row what it held
    // at the purchase, as "Nytt år" carried it from 2010 through 2011: share capital 70 400,
    // premium 35 200; the share issue's column 6 880 and 13 760; the minority 0,2 of each row as it
    // stands, 19 320 and 12 240. Share capital 1 000 000 + 96 600 - 70 400 - 6 880 - 19 320 =
    // 1 000 000, premium 61 200 - 35 200 - 13 760 - 12 240 = 0. The other way, by what came to each
    // row: the share capital's SEK 100 000 of the purchase at 0,88 = 88 000 goes 0,8 to the
    // purchase and 0,2 to the minority, and its SEK 10 000 of the issue at 0,86 = 8 600 goes
    // 6 880 to the parent's column and 1 720 to the minority; the premium's 50 000 x 0,88 = 44 000
    // likewise 35 200 and 8 800, its 20 000 x 0,86 = 17 200 13 760 and 3 440: nothing of Datter is
    // left on either row, which shows the parent's own 1 000 000 and 0. (Before, the purchase's
    // 105 600 was shared by the rows as they stood in 2012, 96 600 : 61 200, which left the share
    // capital 1 005 755,13 and the premium -5 755,13.) The fund 15 840; the translation 0,8 x -11 700 = -9 360 (a
    // debit); other equity 73 060 - 35 200 - 0,2 x (15 840 + 73 060 + 8 600) = 37 860 - 19 500 =
    // 18 360; the minority 0,2 x 243 600 = 48 720; the result 8 600. The
    // other way: the parent's 161 440 of shares all eliminated (140 800 + 20 640), the assets
    // 838 560 + 243 600 = 1 082 160 less 1 000 000, 15 840, 48 720 and 8 600, plus the 9 360 of
    // the translation, = 18 360.
    //   "Egenkapital i konsernet": the majority's equity, the minority's, the sum, the result, the
    // minority's and the majority's: 2010 1 021 120, 40 480, 1 061 600, 26 400, 5 280, 21 120;
    // 2011 1 045 200, 46 500, 1 091 700, 18 500, 3 700, 14 800; 2012 1 033 440, 48 720,
    // 1 082 160, 8 600, 1 720, 6 880.
    //   The fund's row gives up its own parts of the earned equity: of the 35 200 the purchase
    // eliminates, what was bought of the fund, 0,8 x 8 800 = 7 040 (2010's, as "Nytt år" carries
    // it), and the minority 0,2 of the fund as it stands; the other equity takes the rest of both.
    // The two rows together are as above. 2010: the fund 8 800 - 7 040 - 1 760 = 0; other equity
    // -14 080 + 8 800 = -5 280 (35 200 - 28 160 - (14 080 - 1 760)). 2011: the fund 13 200 - 7 040
    // - 2 640 = 3 520, 0,8 of the SEK 5 000 it gained at 0,88; other equity 4 220 + 13 200 - 3 520 =
    // 13 900 (57 200 - 28 160 - (17 780 - 2 640)). 2012, raised: the fund 15 840 - 7 040 - 3 168 =
    // 5 632 (0,8 x 8 000 x 0,88); other equity 18 360 + 15 840 - 5 632 = 28 568 (73 060 - 28 160 -
    // (19 500 - 3 168)); released: the fund 10 560 - 7 040 - 2 112 = 1 408 (0,8 x 2 000 x 0,88);
    // other equity 23 640 + 10 560 - 1 408 = 32 792 (78 340 - 28 160 - (19 500 - 2 112)).
    //   The cash flow. 2011: the result 18 500 and "Effekt av valutakursendringer" 11 600 (the
    // translation 0 -> 9 280 and the minority's 0,2 x 11 600 = 2 320): 30 100; 1 061 600 + 30 100
    // - 1 091 700 = 0. 2012: the result 8 600, the minority's 5 160 paid in, the rates -23 300 (the
    // translation 9 280 -> -9 360, -18 640, and the minority's 2 320 -> -2 340, -4 660; or the
    // Differens): -9 540; 1 091 700 - 9 540 - 1 082 160 = 0. The parent's 20 640 reached Datter's
    // bank as SEK 24 000 at the average 0,86, within the group.
    void movedEquityRowsKeepTheirOwnKroner_data()
    {
        QTest::addColumn<int>("fundMoved");
        QTest::addColumn<double>("fund");
        QTest::addColumn<double>("otherEquity");
        QTest::addColumn<QStringList>("fundShown");
        QTest::addColumn<QStringList>("otherShown");
        QTest::newRow("the fund raised again in 2012")
            << 3000 << -5632.0 << -28568.0 << QStringList{u"-18 000,00"_qs, u"HK 0,88"_qs, u"-15 840,00"_qs}
            << QStringList{u"-82 000,00"_qs, u"HK 0,890976"_qs, u"-73 060,00"_qs};
        QTest::newRow("the fund released in 2012")
            << -3000 << -1408.0 << -32792.0 << QStringList{u"-12 000,00"_qs, u"HK 0,88"_qs, u"-10 560,00"_qs}
            << QStringList{u"-88 000,00"_qs, u"HK 0,890227"_qs, u"-78 340,00"_qs};
    }
    void movedEquityRowsKeepTheirOwnKroner()
    {
        QFETCH(int, fundMoved);
        QFETCH(double, fund);
        QFETCH(double, otherEquity);
        QFETCH(QStringList, fundShown);
        QFETCH(QStringList, otherShown);
        ImportedGroup group({}, {FundsMovingParent(2010), FundsMovingSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(BuyEightyPercentAt(group, *main, 140800, 150000, 50000, u"0,88"_qs));
        struct Year
        {
            int Year;
            QString Average, Closing;
            // The Differens the "Saldo" page shows and what its field is to hold; none in 2010.
            double Differens, Booking;
            double ShareCapitalRow, PremiumRow, OtherEquity, Fund, Translation, Minority, Result, Equity;
            // Datter's rows on its "Saldo" page: SEK, rate, kroner.
            QStringList ShareCapital, Premium, FundShown, OtherShown;
            QStringList Summary;
            // The cash flow: the rates' line, the start, the end.
            QString Rates, Start, End;
        };
        const Year years[] = {
            {2010, u"88"_qs, u"88"_qs, 0, 0, -1000000, 0, 5280, 0, 0, -40480, -26400, -1061600,
             {u"-100 000,00"_qs, u"HK 0,88"_qs, u"-88 000,00"_qs}, {u"-50 000,00"_qs, u"HK 0,88"_qs, u"-44 000,00"_qs},
             {u"-10 000,00"_qs, u"HK 0,88"_qs, u"-8 800,00"_qs}, {u"-40 000,00"_qs, u"HK 0,88"_qs, u"-35 200,00"_qs},
             {u"1021120"_qs, u"40480"_qs, u"1061600"_qs, u"26400"_qs, u"5280"_qs, u"21120"_qs}, {}, {}, {}},
            {2011, u"92,5"_qs, u"93"_qs, 11600, -11600, -1000000, 0, -13900, -3520, -9280, -46500, -18500, -1091700,
             {u"-100 000,00"_qs, u"HK 0,88"_qs, u"-88 000,00"_qs}, {u"-50 000,00"_qs, u"HK 0,88"_qs, u"-44 000,00"_qs},
             {u"-15 000,00"_qs, u"HK 0,88"_qs, u"-13 200,00"_qs}, {u"-65 000,00"_qs, u"HK 0,88"_qs, u"-57 200,00"_qs},
             {u"1045200"_qs, u"46500"_qs, u"1091700"_qs, u"18500"_qs, u"3700"_qs, u"14800"_qs}, u"11 600"_qs,
             u"1 061 600"_qs, u"1 091 700"_qs},
            {2012, u"86"_qs, u"84"_qs, -23300, 11700, -1000000, 0, otherEquity, fund, 9360, -48720, -8600, -1082160,
             {u"-110 000,00"_qs, u"HK 0,878182"_qs, u"-96 600,00"_qs}, {u"-70 000,00"_qs, u"HK 0,874286"_qs, u"-61 200,00"_qs},
             fundShown, otherShown,
             {u"1033440"_qs, u"48720"_qs, u"1082160"_qs, u"8600"_qs, u"1720"_qs, u"6880"_qs}, u"- 23 300"_qs,
             u"1 091 700"_qs, u"1 082 160"_qs},
        };
        ShownStatements closed;
        QStringList closedEquity;
        for (const Year& y : years) {
            const QString year = QString::number(y.Year);
            if (y.Year > 2010) {
                QVERIFY(NewYearFromTheMenu(group, *main));
                for (const SieText& file : {FundsMovingParent(y.Year), FundsMovingSubsidiary(y.Year, fundMoved)})
                    importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
                QVERIFY(UpdateFromTheFiles(group, *main));
            }
            SetSekRates(*root, y.Average, y.Closing);
            if (y.Booking != 0) {
                SaldoShown shown;
                QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
                    shown = ShownOnSaldo(dialog);
                    dialog.reject();
                }));
                QCOMPARE(shown.Kroner, BalanceText(y.Differens));
                QVERIFY(BookOnSaldo(group, QString::number(y.Booking), shown));
                QCOMPARE(shown.Kroner, BalanceText(0));
            }
            if (y.Year == 2012) {
                QVERIFY(EliminateShareIssue(*root, 20640, {{u"Aksjekapital"_qs, 6880}, {u"Overkurs"_qs, 13760}}));
                root->GetAcquisitionModule()->RecalculateRows();
                TypePaidInOnTheCashFlow(group, *main, u"5160"_qs);
                if (QTest::currentTestFailed())
                    return;
            }
            const QStringList wrong = WrongFigures(group, {
                {"B", "Aksjekapital", y.ShareCapitalRow},
                {"B", "Overkurs", y.PremiumRow},
                {"B", "Andre bundne fond", y.Fund},
                {"B", "Annen egenkapital", y.OtherEquity},
                {"B", "Omregningsdifferanser", y.Translation},
                {"B", "Minoritetsinteresser", y.Minority},
                {"B", "Årets resultat", y.Result},
                {"B", "Sum egenkapital", y.Equity},
            });
            QVERIFY2(wrong.isEmpty(), qPrintable(year + u": "_qs + wrong.join(u"; "_qs)));
            QHash<QString, QStringList> rows;
            QVERIFY(SaldoRowsShown(group, u"Datter"_qs, false, rows));
            QCOMPARE(rows.value(u"Aksjekapital"_qs), y.ShareCapital);
            QCOMPARE(rows.value(u"Overkurs"_qs), y.Premium);
            QCOMPARE(rows.value(u"Andre bundne fond"_qs), y.FundShown);
            QCOMPARE(rows.value(u"Annen egenkapital"_qs), y.OtherShown);
            QCOMPARE(EquitySummaryColumn(group, *main, 0), y.Summary);
            const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
            if (y.Year > 2010) {
                const QStringList expected{u"Effekt av valutakursendringer: "_qs + y.Rates,
                                           u"Beholdning ved periodens begynnelse: "_qs + y.Start,
                                           u"Beholdning ved periodens slutt: "_qs + y.End,
                                           u"Avvik: begynnelse + endring - slutt: 0"_qs};
                for (const QString& line : expected)
                    QVERIFY2(cashFlow.contains(line), qPrintable(year + u": "_qs + line + u"\n"_qs + cashFlow.join(u'\n')));
                // Last year's columns are last year as it was shown when it was closed.
                const QString differ = LastYearDifferences(group, *main, closed, closedEquity);
                QVERIFY2(differ.isEmpty(), qPrintable(year + u", last year's column:\n"_qs + differ));
            }
            closed = StatementsShown(group, *main, 1);
            closedEquity = EquitySummaryShown(group, *main);
        }
    }

    // A Norwegian subsidiary's share issue in its second year, made as the help says
    // (IssuingDomesticParent, IssuingDomesticSubsidiary): 80 % of Datter bought on 1 January 2010
    // for 120 000 when its share capital was 100 000 and its premium 50 000 (0,8 x 150 000, no
    // goodwill). In 2011 it issues 30 000 (10 000 share capital, 20 000 premium); the parent pays
    // its 24 000 and eliminates it in a column of its own ("Emisjon i Datter AB": 24 000 out of
    // "Investeringer i datterselskap", 8 000 share capital, 16 000 premium), and the minority's
    // 6 000 is typed as paid in on the cash flow. "Nytt år" empties the column; in 2012 the help's
    // step types the same amounts in it again.
    //   The purchase eliminates 0,8 of each row as it stood at the purchase, 80 000 share capital
    // and 40 000 premium, every year; the minority takes 0,2 of each row as it stands.
    //   2010: share capital 1 000 000 + 100 000 - 80 000 - 20 000 = 1 000 000; premium 50 000 -
    // 40 000 - 10 000 = 0; other equity 0 - 0,2 x 20 000 = -4 000 (a debit, the minority's part of
    // the result); the minority 0,2 x 170 000 = 34 000; the result 20 000. The other way: the
    // assets 880 000 + 170 000 = 1 050 000 less 1 000 000, 34 000 and 20 000 leave -4 000.
    //   2011: share capital 1 000 000 + 110 000 - 80 000 - 8 000 - 0,2 x 110 000 (22 000) =
    // 1 000 000; premium 70 000 - 40 000 - 16 000 - 14 000 = 0; the other way, each krone of the
    // issue goes 0,8 to the parent's column and 0,2 to the minority, each krone of the purchase's
    // rows 0,8 to the purchase and 0,2 to the minority. (Shared by the rows as they stand, the
    // purchase's 120 000 would take 120 000 x 110 / 180 = 73 333,33 and 46 666,67: share capital
    // 1 006 666,67, premium -6 666,67.) Other equity 20 000 - 0,2 x (20 000 + 10 000) = 14 000, or
    // the majority's 0,8 x 20 000 less the minority's 2 000 of the year's result; the minority
    // 0,2 x 210 000 = 42 000; the result 10 000. The other way: 856 000 + 210 000 = 1 066 000 =
    // 1 000 000 + 14 000 + 42 000 + 10 000 (the parent's 144 000 of shares all eliminated).
    //   The cash flow of 2011: the result 10 000 and the minority's 6 000 paid in: 16 000;
    // 1 050 000 + 16 000 - 1 066 000 = 0. The parent's 24 000 stays within the group.
    //   2012 after "Nytt år", the column empty: the parent's 24 000 stands as an investment, share
    // capital 1 000 000 + 110 000 - 80 000 - 22 000 = 1 008 000, premium 70 000 - 40 000 - 14 000 =
    // 16 000. Typed again: share capital 1 000 000, premium 0 as in 2011; other equity 30 000 -
    // 0,2 x (30 000 + 5 000) = 23 000, or 0,8 x 30 000 less the minority's 1 000 of the result; the
    // minority 0,2 x 215 000 = 43 000; the result 5 000. The other way: 856 000 + 215 000 =
    // 1 071 000 = 1 000 000 + 23 000 + 43 000 + 5 000. The cash flow: the result 5 000, nothing
    // paid in; 1 066 000 + 5 000 - 1 071 000 = 0.
    //   A group whose 2010 an earlier version closed carries nothing of the purchase's elimination
    // (its carry is dropped after the first "Nytt år" here): the purchase's 120 000 is shared by
    // the rows as they stand, 120 000 x 110 / 180 = 73 333,33 and 120 000 x 70 / 180 = 46 666,67,
    // and 2012 carries that share on. 2011 and 2012 (typed again): share capital 1 000 000 +
    // 110 000 - 73 333,33 - 8 000 - 22 000 = 1 006 666,67, premium 70 000 - 46 666,67 - 16 000 -
    // 14 000 = -6 666,67 (a debit); the two still sum to the parent's 1 000 000, and nothing else
    // moves. 2012 before the column is typed: 1 000 000 + 110 000 - 73 333,33 - 22 000 =
    // 1 014 666,67 and 70 000 - 46 666,67 - 14 000 = 9 333,33, summing to 1 008 000 + 16 000.
    void domesticShareIssueKeepsEachRowItsOwn_data()
    {
        QTest::addColumn<bool>("carriedByEarlierVersion");
        QTest::addColumn<double>("shareCapital");
        QTest::addColumn<double>("premium");
        QTest::addColumn<double>("shareCapitalUntyped");
        QTest::addColumn<double>("premiumUntyped");
        QTest::newRow("carried by this version") << false << -1000000.0 << 0.0 << -1008000.0 << -16000.0;
        QTest::newRow("2010 closed by an earlier version")
            << true << -1006666.67 << 6666.67 << -1014666.67 << -9333.33;
    }
    void domesticShareIssueKeepsEachRowItsOwn()
    {
        QFETCH(bool, carriedByEarlierVersion);
        QFETCH(double, shareCapital);
        QFETCH(double, premium);
        QFETCH(double, shareCapitalUntyped);
        QFETCH(double, premiumUntyped);
        ImportedGroup group({}, {IssuingDomesticParent(2010), IssuingDomesticSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter && !datter->IsForeign());
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 120000, 150000, 0));
        group.RunQueue();
        const QString column = u"Emisjon i Datter AB"_qs;
        struct Year
        {
            int Year;
            double ShareCapital, Premium, Investment, OtherEquity, Minority, Result, Equity;
            // The cash flow: typed as paid in, then the lines checked; none in 2010.
            QString PaidIn;
            QStringList CashFlow;
        };
        const Year years[] = {
            {2010, -1000000, 0, 0, 4000, -34000, -20000, -1050000, {}, {}},
            {2011, shareCapital, premium, 0, -14000, -42000, -10000, -1066000, u"6000"_qs,
             {u"Resultat før skattekostnad: 10 000"_qs, u"Innbetalinger av egenkapital: 6 000"_qs,
              u"Beholdning ved periodens begynnelse: 1 050 000"_qs, u"Beholdning ved periodens slutt: 1 066 000"_qs,
              u"Avvik: begynnelse + endring - slutt: 0"_qs}},
            {2012, shareCapital, premium, 0, -23000, -43000, -5000, -1071000, {},
             {u"Resultat før skattekostnad: 5 000"_qs, u"Beholdning ved periodens begynnelse: 1 066 000"_qs,
              u"Beholdning ved periodens slutt: 1 071 000"_qs, u"Avvik: begynnelse + endring - slutt: 0"_qs}},
        };
        for (const Year& y : years) {
            const QString year = QString::number(y.Year);
            if (y.Year > 2010) {
                QVERIFY(NewYearFromTheMenu(group, *main));
                for (const SieText& file : {IssuingDomesticParent(y.Year), IssuingDomesticSubsidiary(y.Year)})
                    importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
                QVERIFY(UpdateFromTheFiles(group, *main));
            }
            if (y.Year == 2011 && carriedByEarlierVersion)
                root->ForeignCarry()->SetPaidInEliminated(datter->CompanyId(), {});
            if (y.Year == 2011)
                QVERIFY(EliminateShareIssue(*root, 24000, {{u"Aksjekapital"_qs, 8000}, {u"Overkurs"_qs, 16000}}));
            if (y.Year == 2012) {
                // "Nytt år" left the column, empty: the year lacks the parent's payment.
                QStringList wrong = WrongFigures(group, {
                    {"B", "Aksjekapital", shareCapitalUntyped},
                    {"B", "Overkurs", premiumUntyped},
                    {"B", "Investeringer i datterselskap", 24000},
                });
                QVERIFY2(wrong.isEmpty(), qPrintable(u"2012 before the column is typed: "_qs + wrong.join(u"; "_qs)));
                for (const auto& [row, text] : {std::pair{u"Investeringer i datterselskap"_qs, u"-24000"_qs},
                                                std::pair{u"Aksjekapital"_qs, u"8000"_qs},
                                                std::pair{u"Overkurs"_qs, u"16000"_qs}}) {
                    TypeInBalanceWorksheet(group, *main, column, row, text);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
            root->GetAcquisitionModule()->RecalculateRows();
            if (!y.PaidIn.isEmpty()) {
                TypePaidInOnTheCashFlow(group, *main, y.PaidIn);
                if (QTest::currentTestFailed())
                    return;
            }
            const QStringList wrong = WrongFigures(group, {
                {"B", "Aksjekapital", y.ShareCapital},
                {"B", "Overkurs", y.Premium},
                {"B", "Investeringer i datterselskap", y.Investment},
                {"B", "Annen egenkapital", y.OtherEquity},
                {"B", "Minoritetsinteresser", y.Minority},
                {"B", "Årets resultat", y.Result},
                {"B", "Sum egenkapital", y.Equity},
            });
            QVERIFY2(wrong.isEmpty(), qPrintable(year + u": "_qs + wrong.join(u"; "_qs)));
            const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
            for (const QString& line : y.CashFlow)
                QVERIFY2(cashFlow.contains(line), qPrintable(year + u": "_qs + line + u"\n"_qs + cashFlow.join(u'\n')));
        }
    }

    // A second purchase after a share issue takes from each paid-in row what the row held at that
    // purchase, the first what it held at its own (StepParent, StepSubsidiary): 60 % of Datter
    // bought on 1 January 2010 when its share capital was 100 000 and its premium 50 000; its
    // share issue of 30 000 in 2011 (the parent's 18 000 eliminated in its own column: 6 000 share
    // capital, 12 000 premium); 20 % more bought on 1 January 2012 when the rows held 110 000 and
    // 70 000. The column typed again after "Nytt år" as the help says.
    //   The first purchase: 0,6 x 100 000 = 60 000 and 0,6 x 50 000 = 30 000 (90 000), every year.
    //   2011: share capital 1 000 000 + 110 000 - 60 000 - 6 000 - 0,4 x 110 000 (44 000) =
    // 1 000 000; premium 70 000 - 30 000 - 12 000 - 28 000 = 0; the minority 0,4 x 180 000 = 72 000.
    //   2012: the second purchase 0,2 x 110 000 = 22 000 and 0,2 x 70 000 = 14 000 (36 000); the
    // minority 0,2 of each row, 22 000 and 14 000. Share capital 1 000 000 + 110 000 - 60 000 -
    // 22 000 - 6 000 - 22 000 = 1 000 000; premium 70 000 - 30 000 - 14 000 - 12 000 - 14 000 = 0;
    // the investment 144 000 - 90 000 - 36 000 - 18 000 = 0; the minority 0,2 x 180 000 = 36 000.
    // The other way: the assets 856 000 + 180 000 = 1 036 000 = 1 000 000 + 36 000. (The two
    // purchases' 126 000 shared as the first one's 2 : 1 would take 84 000 and 42 000: share
    // capital 998 000, premium 2 000.)
    void laterPurchaseTakesTheRowsAtItsDate()
    {
        ImportedGroup group({}, {StepParent(2010), StepSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter);
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.6));
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 90000, 150000, 0));
        group.RunQueue();
        for (int year : {2011, 2012}) {
            QVERIFY(NewYearFromTheMenu(group, *main));
            for (const SieText& file : {StepParent(year), StepSubsidiary(year)})
                importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
            QVERIFY(UpdateFromTheFiles(group, *main));
            if (year == 2011) {
                QVERIFY(EliminateShareIssue(*root, 18000, {{u"Aksjekapital"_qs, 6000}, {u"Overkurs"_qs, 12000}}));
                root->GetAcquisitionModule()->RecalculateRows();
                const QStringList wrong = WrongFigures(group, {
                    {"B", "Aksjekapital", -1000000},
                    {"B", "Overkurs", 0},
                    {"B", "Minoritetsinteresser", -72000},
                    {"B", "Sum egenkapital", -1072000},
                });
                QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
            }
        }
        for (const auto& [row, text] : {std::pair{u"Investeringer i datterselskap"_qs, u"-18000"_qs},
                                        std::pair{u"Aksjekapital"_qs, u"6000"_qs},
                                        std::pair{u"Overkurs"_qs, u"12000"_qs}}) {
            TypeInBalanceWorksheet(group, *main, u"Emisjon i Datter AB"_qs, row, text);
            if (QTest::currentTestFailed())
                return;
        }
        const std::optional<bool> refused = PressNewAcquisition(group, main, 20);
        QVERIFY(refused && !*refused);
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), u"2012-1-1"_qs));
        const std::pair<const char*, int> typed[] = {{"sid1 F3 value", 36000}, {"sid1 F4 value", 36000},
                                                    {"sid1 F10 value", 180000}, {"sid1 F11 value", 0}};
        for (const auto& [field, amount] : typed)
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, field), amount));
        group.RunQueue();
        root->GetAcquisitionModule()->RecalculateRows();
        const QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Overkurs", 0},
            {"B", "Investeringer i datterselskap", 0},
            {"B", "Minoritetsinteresser", -36000},
            {"B", "Sum egenkapital", -1036000},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
    }

    // The sale of 20 of the 80 % of Datter (SaleParent, SaleSubsidiary) when the purchase found a
    // surplus value: the shares sold take the translation difference they carried on their share
    // of it, net of its deferred tax, out of "Omregningsdifferanser" into the group's gain, as
    // they take the equity's and the goodwill's; the surplus value stays whole in the group and
    // the minority takes its new share of it at the sale's rate. Datter's own translation is
    // left unbooked on its "Saldo" page in 2010, as in saleTakesItsTranslation: the balance sheet
    // then lacks it (8 400 in 2010) and the minority holds its share of it in other equity's
    // place; so in 2011 (2010's and 2011's, 29 800). The figures below are worked booked, and
    // checked unbooked:
    //   Unbooked 2010 (first year): "Omregningsdifferanser" the elimination's 848 alone (worked
    //   below), "Annen egenkapital" 20 580 + 0,4 x 8 400 = 23 940, the equity 312 987 - 8 400 =
    //   304 587 (with the deferred tax 308 561 against the assets' 316 961), the majority's
    //   304 587 - 88 938 = 215 649. Unbooked 2010 of the second year: the elimination's 1 130.
    //   Unbooked 2011: "Omregningsdifferanser" the elimination's 2 418 alone, "Annen egenkapital"
    //   -38 614 + 0,4 x 29 800 = -26 694, the equity 398 400 - 29 800 = 368 600 (371 840 with the
    //   deferred tax against the assets' 401 640), the majority's 368 600 - 119 504 = 249 096.
    //
    // The purchase: 80 % on 1 January 2010 for 132 000 kroner at 0,88, Datter's equity SEK 100 000
    // and 50 000; machines worth SEK 20 000 more than their book value (0), over five years, the
    // deferred tax 27 % (the earliest rate the program has): SEK 5 400, net 14 600. Goodwill
    // 150 000 - 0,8 x (150 000 + 20 000 - 5 400) = SEK 18 320, not amortised. Amortised SEK 4 000
    // a year (2 000 by 1 July 2010, 6 000 by 1 July 2011); the tax on what remains released.
    //
    // First year, 2010 (average 0,89, closing 0,92), sold on 1 July at 0,90 for 60 000.
    //   The surplus at the sale: 20 000 - 2 000 = 18 000, net 18 000 - 4 860 = SEK 13 140; from
    //   the start 14 600 - 13 140 = 1 460 lost. The shares sold take 20 % of it and 20/80 of the
    //   goodwill, SEK 4 580.
    //   Carried in kroner: share capital 0,2 x 100 000 x 0,88 = 17 600, other equity 0,2 x 50 000
    //   x 0,88 = 8 800, the result to the sale 0,2 x 40 000 x 0,89 = 7 120, goodwill 4 580 x 0,88
    //   = 4 030 (4 030,4), the surplus 0,2 x (14 600 x 0,88 - 1 460 x 0,89) = 0,2 x 11 548,6 =
    //   2 310 (2 309,72): 39 860.
    //   Gain 60 000 - 39 860 = 20 140. The other way, at the sale's rate less the translation the
    //   shares carried: the carrying amount (0,2 x (190 000 + 13 140) + 4 580) x 0,90 = 40 687,
    //   the translation 0,2 x 190 000 x 0,90 - 33 520 = 680 of the equity, 4 580 x 0,90 - 4 030
    //   = 92 of the goodwill and 0,2 x 13 140 x 0,90 - 2 310 = 2 365 - 2 310 = 55 of the surplus
    //   (827): 60 000 - 40 687 + 827 = 20 140 (before: 20 085, the 55 left in the reserve).
    //   The year: the surplus 16 000 left at 0,92 = 14 720, its tax 4 320 x 0,92 = 3 974;
    //   goodwill 13 740 x 0,92 = 12 641; amortised 4 000 x 0,89 = 3 560, tax released 1 080 x
    //   0,89 = 961. Result 27 000 + 71 200 - (40 687 - 827 - 33 000 = 6 860) - 3 560 + 961 =
    //   88 741 (the group's gain 20 140 + 71 200 - 3 560 + 961). The minority: 20 % of the
    //   result to the sale and 40 % after, 7 120 + 14 240 = 21 360, less its share of the
    //   amortisation net of tax, 0,4 x 2 920 x 0,89 = 1 040 less the 20 % it did not hold before
    //   the sale, 0,2 x 1 460 x 0,89 = 260: 780; 20 580. The majority's 68 161.
    //   The elimination's translation difference: -99 000 (the shares) + 52 800 (share capital
    //   70 400 - 17 600) + 18 500 (other equity 35 200 - 15 920, less the minority's amortisation
    //   780) + 9 459 (the result: 3 560 - 961 + 6 860) - 4 298 (the minority's surplus 0,4 x
    //   11 680 x 0,92) + 14 720 - 3 974 + 12 641 = 848. The other way: the goodwill kept's
    //   13 740 x 0,92 - (16 121,6 - 4 030,4) = 549,6 and 60 % of the surplus's (11 680 x 0,92 -
    //   (12 848 - 2 920 x 0,89)) = 0,6 x 496,4 = 297,84: 847,44, the rest the rounding of the
    //   amounts. "Omregningsdifferanser" 8 400 - 0,4 x 8 400 + 848 = 5 888 (before: 5 943).
    //   Assets 78 000 + 211 600 + 14 720 + 12 641 = 316 961; equity 316 961 - 3 974 = 312 987;
    //   the minority 0,4 x 211 600 + 4 298 = 88 938; the majority's 224 049 = 150 000 + 5 888 +
    //   68 161, once Datter's translation is booked. "Annen egenkapital" 68 161 - 88 741 = -20 580,
    //   shown at the accounts' sign 20 580 = -44 000 + 18 500 + the minority's 46 080.
    //
    // Second year, 2011 (2010 kept whole; 2011 average 0,95, closing 1,00), sold on 1 July at 0,97
    // for 67 900. 2010 at 0,89 / 0,92: the elimination's translation difference the goodwill's
    // 18 320 x 0,04 = 732,8 and 80 % of the surplus's 496,4, 1 130 (-132 000 + 70 400 + 35 200 -
    // 520 + 3 560 - 961 - 2 149 + 14 720 - 3 974 + 16 854 = 1 130); "Omregningsdifferanser"
    // 8 400 - 1 680 + 1 130 = 7 850 once Datter's is booked; the minority 0,2 x 211 600 + 0,2 x
    // 11 680 x 0,92 = 44 469.
    // "Nytt år" carries the surplus amortised net of tax, SEK 2 920, at 2 920 x 0,89 = 2 598,8.
    //   The surplus at the sale: 20 000 - 6 000 = 14 000, net 14 000 - 3 780 = SEK 10 220; from
    //   the start of 2011 (16 000 - 4 320 = 11 680) 1 460 lost.
    //   Carried: share capital 17 600, other equity 0,2 x 115 200 = 23 040, the result 0,2 x
    //   30 000 x 0,95 = 5 700, goodwill 4 030, the surplus 0,2 x (12 848 - 2 598,8 - 1 460 x 0,95)
    //   = 0,2 x 8 862,2 = 1 772 (1 772,44): 52 142.
    //   Gain 67 900 - 52 142 = 15 758. The other way: the carrying amount (0,2 x (260 000 +
    //   10 220) + 4 580) x 0,97 = 56 865, the translation 4 100 of the equity (0,2 x 260 000 x
    //   0,97 - 46 340), 4 443 - 4 030 = 413 of the goodwill and 0,2 x 10 220 x 0,97 - 1 772 =
    //   1 983 - 1 772 = 211 of the surplus (4 723, after rounding the carrying amount once):
    //   67 900 - 56 865 + 4 723 = 15 758 (before: 15 547).
    //   The year: the surplus 12 000 at 1,00, its tax 3 240; goodwill 13 740; amortised 4 000 x
    //   0,95 = 3 800, tax released 1 080 x 0,95 = 1 026. Result 34 900 + 57 000 - (56 865 - 4 723
    //   - 33 000 = 19 142) - 3 800 + 1 026 = 69 984 (15 758 + 57 000 - 3 800 + 1 026). The
    //   minority: 0,2 x 28 500 + 0,4 x 28 500 = 17 100 less 0,4 x 2 920 x 0,95 = 1 110 less 0,2 x
    //   1 460 x 0,95 = 277: 833; 16 267. The majority's 53 717.
    //   The elimination's translation difference: -99 000 + 52 800 + 7 706 (other equity 35 200 +
    //   0,8 x 2 598,8 = 2 079 - (23 040 + 5 700) = 8 539, less 833) +
    //   21 916 (3 800 - 1 026 + 19 142) - 3 504 (0,4 x 8 760) + 12 000 - 3 240 + 13 740 = 2 418.
    //   The other way: the goodwill kept's 13 740 - 12 091,2 = 1 648,8 and 60 % of the surplus's
    //   8 760 - (10 249,2 - 2 920 x 0,95) = 0,6 x 1 284,8 = 770,88: 2 419,68, the rest the
    //   rounding of the amounts (the carried surplus 1 772 for 1 772,44, the goodwill 4 030 for
    //   4 030,4, the amortisation 2 079 for 2 079,04 and the minority's 833 for 832,2: 1,68).
    //   "Omregningsdifferanser" 29 800 - 0,4 x 29 800 + 2 418 = 20 298 (before: 20 509).
    //   Assets 85 900 + 290 000 + 12 000 + 13 740 = 401 640; equity 401 640 - 3 240 = 398 400;
    //   the minority 116 000 + 3 504 = 119 504; the majority's 278 896 = 150 000 + 20 298 + 2010's
    //   54 881 (68 601 less the minority's 14 240 - 520) + 53 717. "Annen egenkapital" 54 881 -
    //   16 267 = 38 614 (-115 200 + 7 706 + the minority's 68 880).
    void saleTakesTheSurplusValuesTranslation_data()
    {
        QTest::addColumn<bool>("secondYear");
        QTest::newRow("first year") << false;
        QTest::newRow("second year after Nytt år") << true;
    }
    void saleTakesTheSurplusValuesTranslation()
    {
        QFETCH(bool, secondYear);
        ImportedGroup group({}, {SaleParent(2010, !secondYear), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = BoughtWithTheMachinesSurplus(group);
        if (!main)
            return;

        const auto sell = [&](const char* date, int price, int otherEquity, int result, const QString& rate) {
            SellAQuarter(group, *main, date, price, otherEquity, result, rate);
        };

        if (!secondYear) {
            sell("2010-7-1", 60000, 50000, 40000, u"0,90"_qs);
            if (QTest::currentTestFailed())
                return;
            SetSekRates(*root, u"89"_qs, u"92"_qs);
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 20140.0);
            const QStringList wrong = WrongFigures(group, {
                {"B", "Aksjekapital", -150000},
                {"B", "Annen egenkapital", 23940},
                {"B", "Omregningsdifferanser", -848},
                {"B", "Goodwill", 12641},
                {"B", "Sum eiendeler", 316961},
                {"B", "Sum egenkapital og gjeld", -308561},
                {"B", "Sum egenkapital", -304587},
                {"B", "Minoritetsinteresser", -88938},
                {"B", "Årets resultat", -88741},
                {"I", "Årsresultat", -88741},
                {"I", "Minoritetsinteressers andel av årsresultatet", -20580},
                {"EKKC", "sid1 F10 value", 215649},
                {"EKKC", "sid1 F11 value", 88938},
                {"EKKC", "sid1 F13 value", 88741},
                {"EKKC", "sid1 F14 value", 20580},
                {"EKKC", "sid1 F15 value", 68161},
            });
            QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
            return;
        }

        SetSekRates(*root, u"89"_qs, u"92"_qs);
        QStringList wrong = WrongFigures(group, {
            {"B", "Omregningsdifferanser", -1130},
            {"B", "Goodwill", 16854},
            {"B", "Minoritetsinteresser", -44469},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "SurplusAmortisedCur")), 2920.0);
        QVERIFY(std::fabs(DcGetFloat(FormField(*root, "ACQ", 1, "SurplusAmortisedKr")) - 2598.8) < 1e-6);
        for (const SieText& file : {SaleParent(2011, true), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        sell("2011-7-1", 67900, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 15758.0);
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -26694},
            {"B", "Omregningsdifferanser", -2418},
            {"B", "Goodwill", 13740},
            {"B", "Sum eiendeler", 401640},
            {"B", "Sum egenkapital og gjeld", -371840},
            {"B", "Sum egenkapital", -368600},
            {"B", "Minoritetsinteresser", -119504},
            {"B", "Årets resultat", -69984},
            {"I", "Årsresultat", -69984},
            {"I", "Minoritetsinteressers andel av årsresultatet", -16267},
            {"EKKC", "sid1 F10 value", 249096},
            {"EKKC", "sid1 F11 value", 119504},
            {"EKKC", "sid1 F12 value", 368600},
            {"EKKC", "sid1 F13 value", 69984},
            {"EKKC", "sid1 F14 value", 16267},
            {"EKKC", "sid1 F15 value", 53717},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
    }

    // saleTakesTheSurplusValuesTranslation's group through a third year, each year's translation
    // of Datter booked on its "Saldo" page in its year as the page asks: 2010's 8 400 before "Nytt
    // år" (its field -8 400), 2011's 21 400 with the sale in 2011 (the field -29 800), and after a
    // second "Nytt år" 2012 from its files (Mor earns 20 000 kroner, Datter SEK 50 000, no sale;
    // average 0,86, closing 0,84), 60 % held, 40 % the minority's all year.
    // 2012 by hand:
    //   Datter: bank SEK 340 000 x 0,84 = 285 600 = share capital 88 000 + other equity 172 200
    //   (SEK 190 000: "Nytt år" carried 115 200 and 2011's 60 000 x 0,95 = 57 000) + the result
    //   50 000 x 0,86 = 43 000 + its translation -17 600; the other way, 2011's 29 800 and the
    //   year's SEK 290 000 x (0,84 - 1,00) + 50 000 x (0,84 - 0,86) = -47 400: -17 600. The page asks
    //   for 17 600 in the field.
    //   The surplus value SEK 20 000 - 3 x 4 000 = 8 000 x 0,84 = 6 720, its tax 27 % of it, 2 160 x
    //   0,84 = 1 814 (1 814,4); the goodwill kept, 60/80 of 18 320 = SEK 13 740 x 0,84 = 11 542
    //   (11 541,6). Amortised 4 000 x 0,86 = 3 440, the tax released 1 080 x 0,86 = 929 (928,8).
    //   Assets 105 900 + 285 600 + 6 720 + 11 542 = 409 762; equity 409 762 - 1 814 = 407 948.
    //   Result 20 000 + 43 000 - 3 440 + 929 = 60 489 (59 560 before tax). The minority's 40 % of
    //   43 000 = 17 200 less its share of the amortisation net of tax, 0,4 x 2 920 x 0,86 = 1 004
    //   (1 004,48): 16 196; the majority's 44 293.
    //   The minority interests 0,4 x 285 600 + 0,4 x 5 840 x 0,84 (1 962,24) = 114 240 + 1 962 =
    //   116 202; the majority's 407 948 - 116 202 = 291 746 = 150 000 + 2010's 54 881 + 2011's 53 717
    //   + 2012's 44 293 - the reserve 11 145.
    //   "Omregningsdifferanser": Datter's -17 600 less the minority's 40 %, -10 560, and the
    //   elimination's: the goodwill kept 13 740 x (0,84 - 0,88) = -549,6 and 60 % of the surplus
    //   value's 5 840 x 0,84 = 4 905,6 less what the group carries it at, 14 600 x 0,88 - 2 920 x
    //   (0,89 + 0,95 + 0,86) = 4 964: 0,6 x -58,4 = -35,04; -584,64, so -11 144,64, shown 11 145.
    //   The elimination shows the sum of its rounded amounts, the rest of its column (debits
    //   positive) -99 000 shares + 52 800 share capital + 28 618 other equity (35 200 + 0,8
    //   x 5 372,8 = 4 298 of the purchase; -23 040 - 5 700 - 277 of the sale, the 277 what its
    //   tenth's surplus lost from the sale to the year, SEK 292 at 2011's 0,95, and its gain's
    //   19 142; less the minority's 1 004; and -1, the krone the closing of 2011 kept: the closed
    //   years showed the owners' amortisation net of tax as 2010's 2 079 (2 599 less the minority's
    //   520) and 2011's 1 941 (2 774 less the minority's 833, 1 109,6 less 277,4, each rounded),
    //   4 020, where the acquisitions' rounded shares give 4 298 - 277 = 4 021) + 2 511 (3 440
    //   - 929) - 1 962 + 6 720 - 1 814 + 11 542 = -585, balanced by a debit of 585 on the reserve:
    //   -10 560 - 585 = -11 145, shown 11 145. The other way, the majority's equity above: 150 000
    //   + 54 881 + 53 717 + 44 293 - 291 746 = 11 145. Before, the sale's tenth lost its 292 at the
    //   sale's 0,97 (283): -590, 11 150; and before the closing kept its krone, 2012 carried 2011's
    //   owners' 1 941,8 as 4 021 - 2 079 = 1 942: the other equity 28 619, the reserve's debit 584,
    //   11 144, and "Annen egenkapital" -92 401, a krone from what 2011 showed.
    //   "Annen egenkapital" -(407 948 - 150 000 + 11 145 - 60 489 - 116 202) = -92 402; the other
    //   way, 2011's -38 614 with 2011's result 69 984 moved in, less 2012's minority's 16 196:
    //   -92 402.
    // 2012's cash flow, line by line:
    //   "Resultat før skattekostnad" 59 560. "Periodens betalte skatt" -497: the tax 929 released
    //   and the deferred tax 3 240 -> 1 814, -1 426; none paid, what the rates moved on it, SEK 3 240
    //   x (0,84 - 1,00) + 1 080 x (0,86 - 0,84) = -496,8. "Ordinære avskrivninger" 3 440.
    //   Operating 62 503 = Mor's 20 000 + Datter's SEK 50 000 x 0,86 - 497.
    //   No investing: the machines' surplus 12 000 -> 6 720 is its 3 440 amortised and what the
    //   rates moved, 12 000 x -0,16 + 4 000 x 0,02 = -1 840 (6 720 - 12 000 + 3 440); the goodwill
    //   13 740 -> 11 542 the rates' 13 740 x -0,16 = -2 198 alone. No financing.
    //   "Effekt av valutakursendringer" -46 903: Datter's cash SEK 290 000 x -0,16 + 50 000 x -0,02
    //   = -47 400 less the deferred tax's -497 the tax line holds; the other way, the cash's change
    //   391 500 - 375 900 = 15 600 less operating 62 503. By the translation differences: the
    //   reserve 20 298 -> -11 145 (-31 443), the minority's share: of Datter's, 0,4 x (-17 600 -
    //   29 800) = -18 960, and of the surplus values, 1 962 + 1 004 (its amortisation at 0,86) less
    //   what it held at the start as it took it: 0,2 x 10 249,2 (its 20 % at the purchase's rates,
    //   amortised at 2010's and 2011's) + the sale's 0,2 x 10 220 x 0,97 = 1 982,68 less 1 109,6 + 277,4
    //   of 2011's amortisation, 3 200,32: -234 for 304 in 2011 (3 504 + 833 - 4 033), -538; so
    //   -19 498 = the minority interests' 119 504 -> 116 202 less its 16 196. Less the machines' and
    //   the goodwill's -1 840 and -2 198 (-2 198,4), no flows: -31 443 - 19 498 + 1 840 + 2 198,4 =
    //   -46 902,6, shown -46 903. The net change 62 503 - 46 903 = 15 600; "Avvik" 375 900 +
    //   15 600 - 391 500 = 0. Before the closing kept its krone (the reserve's change -31 442) the
    //   line showed -46 902, the net change 15 601 and "Avvik" 1.
    //   Before, "Nytt år" carried the minority's share after the year had moved: 2012's surplus
    //   values and amortisation at 2011's rates (2 336 + 1 110 - 2 990 = 456 for 304, 0,4 x 2 920 x
    //   (1,00 - 0,95) = 58 more), and 2012 counted the tenth the minority took from the purchase's
    //   rate (-24 for -234, its 210 of translation again); the line showed -46 850, "Avvik" 53 and the
    //   words named "Minoritetsinteresser hos Datter AB (58 av avviket)". 2011 (Avvik 17 before, its
    //   carry 0,2 x 2 920 x (0,92 - 0,89) short) ties: 57 292 + 67 900 + 21 109 - 1 = 146 300 (by
    //   hand 21 108 and 0 on the goodwill, 16 854 (16 854,4) - 4 443 sold (4 442,6) + 1 328 of the
    //   rates (1 328,2) = 13 739 against 13 740).
    // Last year's columns are 2011 as it was shown. Before, the roll wrote the rate of the earned
    // equity it had just carried (SEK 190 000 at 172 200) into the sale of the year being closed,
    // and the comparative figures took its equity at it: 0,2 x 130 000 x (172 200 / 190 000 -
    // 115 200 / 130 000) = 524 less gain, "Årets resultat" -69 460 for -69 984.
    void saleWithSurplusValuesTheYearAfter()
    {
        ImportedGroup group({}, {SaleParent(2010, false), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = BoughtWithTheMachinesSurplus(group);
        if (!main)
            return;
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {SaleParent(2011, true), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellAQuarter(group, *main, "2011-7-1", 67900, 130000, 30000, u"0,97"_qs);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QVERIFY(BookOnSaldo(group, u"-29800"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        // 2011 booked, as saleTakesTheSurplusValuesTranslation works it.
        QStringList wrong = WrongFigures(group, {
            {"B", "Omregningsdifferanser", -20298},
            {"B", "Annen egenkapital", -38614},
            {"B", "Minoritetsinteresser", -119504},
            {"B", "Sum egenkapital", -398400},
            {"B", "Årets resultat", -69984},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        const ShownStatements shown2011 = StatementsShown(group, *main, 1);
        QVERIFY2(shown2011.CashFlow.contains(u"Avvik: begynnelse + endring - slutt: 0"_qs), qPrintable(shown2011.CashFlow.join(u'\n')));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012012"_qs);
        for (const SieText& file : {SaleParent(2012, true), SaleSubsidiary(2012)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"86"_qs, u"84"_qs);
        QVERIFY(BookAsAsked(group, 17600, shown));
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -92402},
            {"B", "Omregningsdifferanser", 11145},
            {"B", "Goodwill", 11542},
            {"B", "Maskiner og anlegg", 6720},
            {"B", "Utsatt skatt", -1814},
            {"B", "Sum eiendeler", 409762},
            {"B", "Sum egenkapital og gjeld", -409762},
            {"B", "Sum egenkapital", -407948},
            {"B", "Minoritetsinteresser", -116202},
            {"B", "Årets resultat", -60489},
            {"I", "Avskrivning på varige driftsmidler og immaterielle eiendeler", 3440},
            {"I", "Skattekostnad på ordinært resultat", -929},
            {"I", "Årsresultat", -60489},
            {"I", "Minoritetsinteressers andel av årsresultatet", -16196},
            {"EKKC", "sid1 F10 value", 291746},
            {"EKKC", "sid1 F11 value", 116202},
            {"EKKC", "sid1 F12 value", 407948},
            {"EKKC", "sid1 F13 value", 60489},
            {"EKKC", "sid1 F14 value", 16196},
            {"EKKC", "sid1 F15 value", 44293},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));

        // The cash flow from the menu, line by line as worked above; the three lines the rounding
        // krone reached before the closing kept it are compared apart, after the rest.
        const QStringList roundingLines{u"Effekt av valutakursendringer: "_qs,
                                        u"Netto endring i kontanter og kontantekvivalenter: "_qs,
                                        u"Avvik: begynnelse + endring - slutt: "_qs};
        const ShownColumn expected = CashFlowLines({
            {u"Resultat før skattekostnad"_qs, u"59 560"_qs},
            {u"Periodens betalte skatt"_qs, u"- 497"_qs},
            {u"Ordinære avskrivninger"_qs, u"3 440"_qs},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"62 503"_qs},
            {u"Effekt av valutakursendringer"_qs, u"- 46 903"_qs},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"15 600"_qs},
            {u"Beholdning ved periodens begynnelse"_qs, u"375 900"_qs},
            {u"Beholdning ved periodens slutt"_qs, u"391 500"_qs},
            {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
        });
        const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
        const auto apart = [&roundingLines](const ShownColumn& lines, bool rounding) {
            ShownColumn kept;
            for (const QString& line : lines)
                if (rounding == std::any_of(roundingLines.begin(), roundingLines.end(),
                                            [&line](const QString& caption) { return line.startsWith(caption); }))
                    kept << line;
            return kept;
        };
        QStringList differ = Differences(apart(expected, false), apart(cashFlow, false));
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout);
        const QString words = layout->Notices().join(u'\n').replace(QChar(0xA0), u' ');
        QVERIFY2(!words.contains(u"Minoritetsinteresser hos"_qs), qPrintable(words));
        const QString lastYear = StatementDifferences(shown2011, StatementsShown(group, *main, 2));
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2011 as shown | last year's column:\n"_qs + lastYear));
        differ = Differences(apart(expected, true), apart(cashFlow, true));
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
    }

    // Every share of Datter sold in the second year when the purchase found the machines' surplus
    // value (BoughtWithTheMachinesSurplus: 80 % on 1 January 2010 for 132 000 kroner at 0,88, the
    // machines SEK 20 000 over five years, their deferred tax 27 %, 5 400, net 14 600; goodwill
    // SEK 18 320, not amortised, or in the second case over five years), each step as the help tells a user: 2010 at 89 average and 92
    // closing, Datter's translation booked (-8 400); "Nytt år"; 2011 read from the files of the
    // year up to the sale (SoldAllParent, SoldSubsidiary2011), all 80 % sold on 1 July at 0,97 for
    // 67 900, SEK at 95 and 100, Datter's translation booked as its page asks; "Nytt år" again;
    // 2012 read from its files (the parent earns 20 000), SEK at 86 and 84.
    //
    // 2010 as saleWithSurplusValuesTheYearAfter works it: amortised SEK 4 000 x 0,89 = 3 560, the
    // tax released 1 080 x 0,89 = 961 (961,2), the result 71 200 - 3 560 + 961 = 68 601, the
    // minority's 14 240 - 520 (0,2 x 2 920 x 0,89 = 519,76) = 13 720, the majority's 54 881. At the
    // end the surplus SEK 16 000, its tax 4 320, net 11 680; the minority 0,2 x 211 600 + 0,2 x
    // 11 680 x 0,92 (2 149,12) = 44 469; the reserve 6 720 + 1 130 = 7 850. "Nytt år" carries the
    // surplus amortised net of tax, SEK 2 920, at 2 598,8.
    //
    // 2011 by hand. At the sale the machines' surplus is 20 000 - 18/60 of it = 14 000, its tax
    // 3 780, net SEK 10 220: from the start of the year (11 680) 1 460 lost, the amortisation
    // 2 000 less the tax released 540. Datter's equity at the sale SEK 260 000.
    // The group carried the shares sold at: share capital 0,8 x 100 000 x 0,88 = 70 400, other
    // equity 0,8 x 115 200 (SEK 130 000 as "Nytt år" carried it) = 92 160, the result up to the
    // sale 0,8 x 30 000 x 0,95 = 22 800, goodwill 18 320 x 0,88 = 16 122 (16 121,6) and their
    // surplus net of tax 0,8 x (14 600 x 0,88 - 2 598,8 - 1 460 x 0,95) = 0,8 x 8 862,2 = 7 090
    // (7 089,76): 208 572. The gain 67 900 - 208 572 = -140 672, a loss.
    // The other way, at the sale's rate less the translation the group carried on them: the
    // carrying amount (0,8 x (260 000 + 10 220) + 18 320) x 0,97 = 234 496 x 0,97 = 227 461
    // (227 461,12); the translation of the equity 0,8 x 260 000 x 0,97 - 185 360 = 16 400, of the
    // goodwill 17 770 - 16 122 = 1 648 and of the surplus 0,8 x 10 220 x 0,97 - 7 090 = 7 931 -
    // 7 090 = 841: 18 889. 67 900 - 227 461 + 18 889 = -140 672. The parent's own loss 64 100 gives
    // way to it: 76 572 more on the gain's row.
    // Result: Datter's SEK 30 000 x 0,95 = 28 500, the surplus amortised to the sale 2 000 x 0,95 =
    // 1 900, the tax released 540 x 0,95 = 513, the loss: 28 500 - 1 900 + 513 - 140 672 =
    // -113 559; the other way the parent's -64 100 + 28 500 - 1 387 - 76 572 = -113 559.
    // The minority's share: 0,2 x 28 500 = 5 700 less its share of the amortisation net of tax to
    // the sale, 0,2 x 1 460 x 0,95 = 277 (277,4): 5 423; the other way 0,2 x (28 500 - 1 387) =
    // 5 422,6. The majority's -113 559 - 5 423 = -118 982; the other way the loss -140 672 and 0,8
    // x 27 113 = 21 690,4: -118 981,6.
    // The minority leaving with the sale: its share of the equity and of the surplus net of tax at
    // the sale's rate, 0,2 x (260 000 + 10 220) x 0,97 = 52 423 (52 422,68). The other way, 2010's
    // 44 469 with its result 5 423 and its share of the translation up to the sale, of Datter's
    // equity 0,2 x (230 000 x 0,05 + 30 000 x 0,02) = 2 420 and of the surplus 0,2 x (11 680 x 0,05
    // - 1 460 x 0,02) = 111 (110,96): 52 423.
    // Balance sheet: the parent's bank 85 900 and nothing of Datter (no machines' surplus, deferred
    // tax, goodwill, translation differences or minority interests). Equity 85 900: share capital
    // 150 000, the result -113 559, so other equity 85 900 - 150 000 + 113 559 = 49 459. The other
    // way: the majority's 2010 earned 54 881 (54 880,96) less the minority's 2011 result that "Årets
    // resultat" holds whole, 5 423 (5 422,6): 49 458,36, shown 49 459 as the rounded rows leave it.
    // The reserve: 2010's 7 850 (7 849,92), the majority's translation of the year up to the sale,
    // 0,8 x 12 100 = 9 680 of the equity, 18 320 x 0,05 = 916 of the goodwill and 0,8 x 554,8 =
    // 443,84 of the surplus (11 039,84), 18 889,76 in all, left with the shares for the gain: 0.
    // Datter's page "Saldo": SEK 260 000 at 1,00 less 88 000, 115 200 and 28 500: 28 300 in all,
    // typed -28300.
    // "Egenkapital i konsernet": 85 900, 0, 85 900, -113 559, 5 423, -118 982; the minority that left
    // with the sale 52 423.
    //
    // The second case: the goodwill amortised over five years, SEK 3 664 a year (18 320 / 60 a
    // month), which the minority bears none of.
    //   2010: amortised 3 664 x 0,89 = 3 261 (3 260,96); the result 68 601 - 3 261 = 65 340; the
    //   goodwill left 14 656 x 0,92 = 13 484 (13 483,52). The elimination's translation (debits
    //   positive) -132 000 + 70 400 + 35 200 - 520 + 3 560 - 961 + 3 261 - 2 149 + 14 720 - 3 974 +
    //   13 484 = 1 021; the other way, the goodwill's 13 483,52 - (16 121,6 - 3 260,96) = 622,88 and
    //   the surplus's 397,12, 1 020, the rest the rounding of the amounts (13 484 for 13 483,52,
    //   3 974 for 3 974,4 and the rest). The reserve 6 720 + 1 021 = 7 741.
    //   2011: amortised to the sale 6 months, SEK 1 832 x 0,95 = 1 740 (1 740,4). The goodwill sold
    //   18 320 - 18/60 of it = SEK 12 824, carried at 16 121,6 - 3 260,96 - 1 740,4 = 11 120
    //   (11 120,24): the shares 70 400 + 92 160 + 22 800 + 11 120 + 7 090 = 203 570, the loss
    //   67 900 - 203 570 = -135 670. The other way: (0,8 x 270 220 + 12 824) x 0,97 = 222 130, the
    //   translation 16 400 + (12 439 - 11 120 = 1 319) + 841 = 18 560; 67 900 - 222 130 + 18 560 =
    //   -135 670. Result 28 500 - 1 900 + 513 - 1 740 - 135 670 = -110 297; the other way the
    //   parent's -64 100 + 28 500 - 1 387 - 1 740 - 71 570 (the loss beyond the parent's, 222 130 -
    //   18 560 - 132 000) = -110 297. The minority's 5 423 as before, the majority's -115 720.
    //   Other equity 85 900 - 150 000 + 110 297 = 46 197; the other way 2010's majority's 65 340 -
    //   13 720 = 51 620 less 5 422,6: 46 197,4. The minority leaving 52 423 as before.
    //   "Egenkapital i konsernet" 85 900, 0, 85 900, -110 297, 5 423, -115 720.
    //   2011's cash flow as in the first case, "Effekt av valutakursendringer" the rates on Datter's
    //   cash while the group held it, SEK 230 000 x 0,05 + 30 000 x 0,02 = 12 100. The other way, by
    //   the translation differences: the reserve 7 741 -> 0 and Datter's own 28 300 that left with
    //   it, 20 559; the minority's share at the start, -1 779 (0,2 x 8 400 + 99); the translation
    //   the gain took of the goodwill and the surplus values, 1 319 + 841 = 2 160; less what the
    //   rates moved on the goodwill this year, 12 439 - (13 484 - 1 740) = 695, on the surplus
    //   values sold beyond what they carried at the start, 841 - (10 746 - 10 249,2) = 344 (344,2),
    //   and on Datter's cash after the sale, SEK 260 000 x 0,03 = 7 800: 20 559 - 1 779 + 2 160 -
    //   695 - 344 - 7 800 = 12 101. The krone over: the gain carried the goodwill at 11 120
    //   (11 120,24), the figures showed it at 16 122 - 3 261 - 1 740 = 11 121, so the reserve held
    //   12 439 - 11 121 = 1 318 of its translation (13 484 - (16 122 - 3 261) = 623 at the start
    //   and the 695) where the gain took 1 319: to empty the reserve the other equity gave it the
    //   krone, which no rate moved, and the line leaves it out: 12 100. Before, the line showed
    //   12 101 and "Avvik" 1. (The first case: 20 450 - 1 779 + 2 489 - 916 - 344 - 7 800 = 12 100,
    //   the goodwill carried at 16 122 by the gain and by the figures alike.)
    //
    // The minority's share of the surplus values' translation, which the cash flow's line of
    // exchange rates counts the year's change of: in 2010 its share at the closing rate, 2 149,
    // with its amortisation 520, less what it took at the purchase's rate, 0,2 x 12 848 = 2 570
    // (2 569,6): 99 (0,2 x (10 745,6 - 10 249,2) = 99,28). In 2011 and after none: it left with the
    // minority at the sale, as its share of Datter's own translation did. Before, 2011 counted the
    // sale as if the minority had bought the 80 % sold, its surplus at the sale's rate, 0,8 x 10 220
    // x 0,97 = 7 931, against it: -7 660; and 2012, when nothing of Datter is consolidated, -7 932.
    //
    // 2012: the group is the parent alone: bank 105 900, share capital 150 000, other equity the loss
    // carried -64 100 (2011's 49 459 and -113 559; the parent's own 2091), the result 20 000.
    // "Egenkapital i konsernet" 105 900, 0, 105 900, 20 000, 0, 20 000; "I fjor" 2011's as shown.
    // The cash flow: the parent's 20 000 earned in cash, 85 900 -> 105 900, nothing on the line of
    // exchange rates (before, the change of that share, from what the closing of 2011 carried to
    // 2012's -7 932, put -273 there and in "Avvik").
    // Before, "Omregningsdifferanser" showed -1 and "Annen egenkapital" -49 458 in 2011 (the
    // elimination's translation difference balanced its column, the rounded pieces a krone off:
    // 2 079 for 2 079,04, 277 for 277,4, the gain's 7 090 and 16 122 for 7 089,76 and 16 121,6),
    // and 2012 took it back: 2011's other equity and result came to 64 101 against the 64 100 shown.
    void everyShareSoldWithSurplusValues_data()
    {
        QTest::addColumn<int>("goodwillYears");
        QTest::addColumn<double>("reserve2010");
        QTest::addColumn<double>("result2010");
        QTest::addColumn<double>("goodwillAmortised");
        QTest::addColumn<double>("loss");
        QTest::addColumn<double>("otherEquity");
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("majority");
        QTest::newRow("goodwill not amortised") << 0 << 7850.0 << 68601.0 << 0.0 << 140672.0 << 49459.0 << 113559.0 << 118982.0;
        QTest::newRow("goodwill over five years") << 5 << 7741.0 << 65340.0 << 1740.0 << 135670.0 << 46197.0 << 110297.0
                                                  << 115720.0;
    }
    void everyShareSoldWithSurplusValues()
    {
        QFETCH(int, goodwillYears);
        QFETCH(double, reserve2010);
        QFETCH(double, result2010);
        QFETCH(double, goodwillAmortised);
        QFETCH(double, loss);
        QFETCH(double, otherEquity);
        QFETCH(double, result);
        QFETCH(double, majority);
        ImportedGroup group({}, {SaleParent(2010, false), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = BoughtWithTheMachinesSurplus(group);
        if (!main)
            return;
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), goodwillYears));
        group.RunQueue();
        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-8400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QStringList wrong = WrongFigures(group, {
            {"B", "Omregningsdifferanser", -reserve2010},
            {"B", "Minoritetsinteresser", -44469},
            {"B", "Årets resultat", -result2010},
            {"I", "Minoritetsinteressers andel av årsresultatet", -13720},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        const auto minoritySurplusTranslation = [root] {
            TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
            TValuePath field;
            return datter && DcChildPath(datter->Forms().PathOfName(u"KOPPLING"_qs), u"MinoritySurplusTranslation"_qs, field)
                       ? DcGetFloat(field)
                       : std::nan("");
        };
        QCOMPARE(minoritySurplusTranslation(), 99.0);
        const auto closedYear = [&] { return ClosedYearShown(group, *main); };
        ClosedYear closed = closedYear();

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {SoldAllParent(2011), SoldSubsidiary2011()})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellAQuarter(group, *main, "2011-7-1", 67900, 130000, 30000, u"0,97"_qs, -80);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 2, "SellsAll")));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), -loss);
        QVERIFY(BookOnSaldo(group, u"-28300"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QString differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011, 2010 as shown | last year's column:\n"_qs + differ));
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -otherEquity},
            {"B", "Omregningsdifferanser", 0},
            {"B", "Goodwill", 0},
            {"B", "Maskiner og anlegg", 0},
            {"B", "Utsatt skatt", 0},
            {"B", "Minoritetsinteresser", 0},
            {"B", "Årets resultat", result},
            {"B", "Sum eiendeler", 85900},
            {"B", "Sum egenkapital og gjeld", -85900},
            {"I", "Inntekt på investering i datterselskap", loss},
            {"I", "Avskrivning på varige driftsmidler og immaterielle eiendeler", 1900},
            {"I", "Avskrivning på goodwill", goodwillAmortised},
            {"I", "Skattekostnad på ordinært resultat", -513},
            {"I", "Årsresultat", result},
            {"I", "Minoritetsinteressers andel av årsresultatet", -5423},
            {"EKKC", "sid1 F16 value", 52423},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        QCOMPARE(EquitySummaryColumn(group, *main, 0),
                 (QStringList{u"85900"_qs, u"0"_qs, u"85900"_qs, QString::number(-qRound(result)), u"5423"_qs,
                              QString::number(-qRound(majority))}));
        QCOMPARE(minoritySurplusTranslation(), 0.0);
        // 2011's cash flow: the result before tax 28 500 - 1 900 (- 1 740) - the loss, the loss
        // and the amortisation added back: 28 500 from operations, Datter's SEK 30 000 at 0,95.
        // The tax income 513 is the deferred tax released: nothing paid. Datter's SEK 260 000 of
        // cash left at the sale's rate: 67 900 - 252 200. The rates moved on its cash while the
        // group held it SEK 230 000 x (0,97 - 0,92) + 30 000 x (0,97 - 0,95) = 12 100, not the
        // 7 800 they moved on it after the sale. 229 600 - 143 700 = 85 900, the parent's bank.
        const QString goodwill = goodwillYears ? u"1 740"_qs : QString();
        const QString beforeTax = goodwillYears ? u"- 110 810"_qs : u"- 114 072"_qs;
        const QString gain = goodwillYears ? u"135 670"_qs : u"140 672"_qs;
        const QStringList cashFlow2011 = Differences(CashFlowLines({
                                                         {u"Resultat før skattekostnad"_qs, beforeTax},
                                                         {u"Periodens betalte skatt"_qs, QString()},
                                                         {u"Ordinære avskrivninger"_qs, u"1 900"_qs},
                                                         {u"Avskrivning på goodwill"_qs, goodwill},
                                                         {u"Gevinst ved salg av aksjer i datterselskap"_qs, gain},
                                                         {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"28 500"_qs},
                                                         {u"Innbetalinger ved salg av datterselskap"_qs, u"- 184 300"_qs},
                                                         {u"Endring i immaterielle eiendeler"_qs, QString()},
                                                         {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, u"- 184 300"_qs},
                                                         {u"Effekt av valutakursendringer"_qs, u"12 100"_qs},
                                                         {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"- 143 700"_qs},
                                                         {u"Beholdning ved periodens begynnelse"_qs, u"229 600"_qs},
                                                         {u"Beholdning ved periodens slutt"_qs, u"85 900"_qs},
                                                         {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
                                                     }),
                                                     CashFlowColumnPlain(group, *main, 1));
        QVERIFY2(cashFlow2011.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + cashFlow2011.join(u'\n')));
        closed = closedYear();

        ParentAloneTheYearAfterTheWholeSale(group, *main, closed);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(minoritySurplusTranslation(), 0.0);
        const QStringList cashFlow = Differences(CashFlowLines({
                                                     {u"Resultat før skattekostnad"_qs, u"20 000"_qs},
                                                     {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"20 000"_qs},
                                                     {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"20 000"_qs},
                                                     {u"Beholdning ved periodens begynnelse"_qs, u"85 900"_qs},
                                                     {u"Beholdning ved periodens slutt"_qs, u"105 900"_qs},
                                                     {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
                                                 }),
                                                 CashFlowColumnPlain(group, *main, 1));
        QVERIFY2(cashFlow.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + cashFlow.join(u'\n')));
    }

    // Datter (SaleSubsidiary) bought in two purchases of 2010, each with its goodwill amortised
    // over five years: 60 % on 1 January for 114 409 kroner at 0,88 (its equity SEK 100 000 and
    // 50 000), and 20 % more on 1 July for 43 716 kroner at 0,91 (its equity then SEK 100 000,
    // 50 000 and the half year's result 40 000). Mor holds the shares (158 125) and 41 875 in the
    // bank against its share capital of 200 000. 2010 at 0,90 average and 0,92 closing, "Nytt år",
    // 2011 at 0,96 and 1,00; each year's translation of Datter booked on its "Saldo" page.
    // The goodwill: 114 409 / 0,88 = 130 010,23 less 0,6 x 150 000, SEK 40 010; 43 716 / 0,91 =
    //   48 039,56 less 0,2 x 190 000, SEK 10 040. 2010 amortises 12 of 60 months of the first,
    //   8 002, and 6 of the second, 1 004: SEK 9 006 x 0,90 = 8 105,4, shown 8 105. Each
    //   purchase's own share rounded would be 7 201,8 -> 7 202 and 903,6 -> 904, 8 106: the
    //   rounding bites. Left at the end of 2010 SEK 32 008 + 9 036 = 41 044 x 0,92 = 37 760
    //   (37 760,48). 2011 amortises 8 002 + 2 008 = 10 010 x 0,96 = 9 610 (9 609,6); left
    //   24 006 + 7 028 = 31 034 x 1,00 = 31 034.
    // 2010 by hand:
    //   Datter: bank 230 000 x 0,92 = 211 600 = share capital 88 000 + other equity 44 000 (at the
    //   first purchase's 0,88) + the result 80 000 x 0,90 = 72 000 + its translation 7 600; the
    //   other way 150 000 x (0,92 - 0,88) + 80 000 x (0,92 - 0,90) = 6 000 + 1 600 = 7 600.
    //   Result 72 000 - 8 105 = 63 895. The minority's 40 % of the first half (36 000) and 20 % of
    //   the second: 14 400 + 7 200 = 21 600; the other way 20 % of the year's 72 000 and the 20 %
    //   the follow-up bought of the first half's 36 000: 14 400 + 7 200. The majority's 42 295.
    //   The minority interests 0,2 x 211 600 = 42 320; the majority's 291 235 - 42 320 = 248 915.
    //   The elimination (debits positive): shares -158 125, share capital 52 800 (0,6 x 100 000 x
    //   0,88) + 18 200 (0,2 x 100 000 x 0,91) = 71 000, other equity 26 400 (0,6 x 50 000 x 0,88)
    //   + 9 100 (0,2 x 50 000 x 0,91) + 7 280 (0,2 x 40 000 x 0,91) = 42 780, the amortisation
    //   8 105, goodwill 37 760: 1 520, the reserve's credit. The other way, the goodwill at the
    //   end less the prices over the equity bought (114 409 - 79 200 = 35 209 and 43 716 - 34 580
    //   = 9 136) less the amortisation shown: 37 760 - (44 345 - 8 105) = 1 520.
    //   The minority's column takes 0,2 of Datter's rows: share capital 17 600, the reserve 1 520,
    //   other equity 42 320 - 17 600 - 1 520 = 23 200.
    //   "Annen egenkapital" -44 000 + 42 780 + 23 200 = 21 980 (a debit): the minority's result
    //   21 600, which "Årets resultat" holds whole, and what the follow-up's 0,91 took beyond
    //   Datter's 0,88 and 0,90, 10 000 x 0,03 = 300 and 8 000 x 0,01 = 80.
    //   "Omregningsdifferanser" -7 600 - 1 520 + 1 520 = -7 600; the other way, the majority's
    //   0,8 x 7 600 = 6 080 and the elimination's 1 520.
    //   Assets 41 875 + 211 600 + 37 760 = 291 235 = 199 400 (200 000 less the follow-up's 600 at
    //   0,91 over 0,88) - 21 980 + 7 600 + 63 895 + 42 320.
    // 2011 by hand ("Nytt år" carried Datter's share capital at 88 000, its other equity SEK
    // 130 000 at 44 000 + 72 000 = 116 000):
    //   Datter: bank 290 000 = 88 000 + 116 000 + the result 60 000 x 0,96 = 57 600 + its
    //   translation 28 400; the other way 2010's 7 600 + 230 000 x 0,08 + 60 000 x 0,04 = 7 600 +
    //   18 400 + 2 400. Result 57 600 - 9 610 = 47 990; the minority's 0,2 x 57 600 = 11 520, the
    //   majority's 36 470. The minority interests 0,2 x 290 000 = 58 000.
    //   The elimination's other equity: 2010's 42 780 with 2010's amortisation as 2010 showed it,
    //   8 105: 50 885 (each purchase's rounded share would give 42 780 + 7 202 + 904 = 50 886).
    //   Its column -158 125 + 71 000 + 50 885 + 9 610 + 31 034 = 4 404, the reserve's credit; the
    //   other way, 2010's 1 520 and what the rates moved on the goodwill in 2011 as shown, 31 034
    //   - (37 760 - 9 610) = 2 884 (41 044 x 0,08 - 10 010 x 0,04 = 2 883,12).
    //   The minority's column: share capital 17 600, the reserve 0,2 x 28 400 = 5 680, other
    //   equity 58 000 - 17 600 - 5 680 = 34 720.
    //   "Annen egenkapital" -116 000 + 50 885 + 34 720 = -30 395; the other way, 2010's 21 980
    //   with 2010's result 63 895 moved in, less 2011's minority's 11 520: -30 395.
    //   "Omregningsdifferanser" -28 400 - 4 404 + 5 680 = -27 124; the other way, 2010's 7 600
    //   with the majority's 0,8 x (28 400 - 7 600) = 16 640 and the goodwill's 2 884.
    //   Assets 41 875 + 290 000 + 31 034 = 362 909 = 199 400 + 30 395 + 27 124 + 47 990 + 58 000;
    //   the majority's 304 909 = 2010's 248 915 + 36 470 + 19 524 (the reserve's change).
    // 2011's cash flow: the result 47 990 and the goodwill's amortisation 9 610, operating 57 600
    //   (Datter's SEK 60 000 at 0,96). "Effekt av valutakursendringer" Datter's cash SEK 230 000 x
    //   0,08 + 60 000 x 0,04 = 20 800; the other way, the reserve's change 19 524, the minority's
    //   share of Datter's, 0,2 x 20 800 = 4 160, less the goodwill's 2 884: 20 800. The goodwill's
    //   change 37 760 -> 31 034 is its amortisation and the rates', no cash. Net change 78 400;
    //   at the start 41 875 + 211 600 = 253 475, at the end 41 875 + 290 000 = 331 875: "Avvik" 0.
    // Before, 2011 carried the purchases' own rounded shares: other equity 50 886, "Annen
    // egenkapital" -30 394, the reserve -27 125. And the cash flow worked the goodwill's rates to
    // the øre, 2 883,12, against the rows' rounded 37 760 and 9 610 (2 884 as shown): "Endring i
    // immaterielle eiendeler" -1 (0,88) and the line of exchange rates 20 801.
    void goodwillOfTwoPurchasesCarriedAsShown()
    {
        ImportedGroup group({}, {TwoPurchasesParent(2010), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        BoughtInTwoPurchases(group, *main);
        if (QTest::currentTestFailed())
            return;
        SaldoShown shown;
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -199400},
            {"B", "Annen egenkapital", 21980},
            {"B", "Omregningsdifferanser", -7600},
            {"B", "Goodwill", 37760},
            {"B", "Sum eiendeler", 291235},
            {"B", "Sum egenkapital", -291235},
            {"B", "Minoritetsinteresser", -42320},
            {"B", "Årets resultat", -63895},
            {"I", "Avskrivning på goodwill", 8105},
            {"I", "Minoritetsinteressers andel av årsresultatet", -21600},
            {"EKKC", "sid1 F10 value", 248915},
            {"EKKC", "sid1 F11 value", 42320},
            {"EKKC", "sid1 F13 value", 63895},
            {"EKKC", "sid1 F14 value", 21600},
            {"EKKC", "sid1 F15 value", 42295},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        const ShownStatements shown2010 = StatementsShown(group, *main, 1);

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        for (const SieText& file : {TwoPurchasesParent(2011), SaleSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"96"_qs, u"100"_qs);
        QVERIFY(BookOnSaldo(group, u"-28400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -199400},
            {"B", "Annen egenkapital", -30395},
            {"B", "Omregningsdifferanser", -27124},
            {"B", "Goodwill", 31034},
            {"B", "Sum eiendeler", 362909},
            {"B", "Sum egenkapital", -362909},
            {"B", "Minoritetsinteresser", -58000},
            {"B", "Årets resultat", -47990},
            {"I", "Avskrivning på goodwill", 9610},
            {"I", "Minoritetsinteressers andel av årsresultatet", -11520},
            {"EKKC", "sid1 F10 value", 304909},
            {"EKKC", "sid1 F11 value", 58000},
            {"EKKC", "sid1 F13 value", 47990},
            {"EKKC", "sid1 F14 value", 11520},
            {"EKKC", "sid1 F15 value", 36470},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));

        const ShownColumn expected = CashFlowLines({
            {u"Resultat før skattekostnad"_qs, u"47 990"_qs},
            {u"Avskrivning på goodwill"_qs, u"9 610"_qs},
            {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"57 600"_qs},
            {u"Effekt av valutakursendringer"_qs, u"20 800"_qs},
            {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"78 400"_qs},
            {u"Beholdning ved periodens begynnelse"_qs, u"253 475"_qs},
            {u"Beholdning ved periodens slutt"_qs, u"331 875"_qs},
            {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
        });
        const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
        const QStringList differ = Differences(expected, cashFlow);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
        const QString lastYear = StatementDifferences(shown2010, StatementsShown(group, *main, 2));
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2010 as shown | last year's column:\n"_qs + lastYear));
    }

    // Datter bought in two purchases (BoughtInTwoPurchases), 2010 as goodwillOfTwoPurchasesCarriedAsShown
    // works it: the goodwill SEK 40 010 and 10 040, 8 105 amortised (8 105,4), 37 760 left; the
    // reserve 7 600 (the elimination's 1 520 = 37 760 - (35 209 + 9 136 - 8 105), the goodwill's
    // translation, offsetting the minority's share of Datter's own 7 600); "Nytt år". In 2011 every
    // share (the 80 %) sold on 1 July at 0,97 for 67 900 (TwoPurchasesParent(2011, true),
    // SoldSubsidiary2011: SEK 30 000 earned to the sale, 260 000 in the bank), SEK at 0,95 and 1,00.
    // The goodwill amortised to the sale: 6 of 60 months of each purchase, SEK 4 001 + 1 004 = 5 005
    // x 0,95 = 4 754,75, shown 4 755. The shares as the group carries them: share capital 0,6 x
    // 100 000 x 0,88 + 0,2 x 100 000 x 0,91 = 52 800 + 18 200 = 71 000, other equity SEK 0,8 x
    // 130 000 at the 116 000 / 130 000 "Nytt år" carried it at, 92 800, the result 0,8 x 30 000 x
    // 0,95 = 22 800, and the goodwill 35 208,8 + 9 136,4 - 8 105,4 - 4 754,75 = 31 485 (31 485,05):
    // 218 085; the loss 67 900 - 218 085 = -150 185. The other way, at the sale's rate less the
    // translation the shares carried: (0,8 x SEK 260 000 + the goodwill left, 40 010 - 12 003 +
    // 10 040 - 2 008 = 36 039) x 0,97 = 244 039 x 0,97 = 236 718 (236 717,83); the equity's
    // translation 201 760 - 186 600 = 15 160 and the goodwill's 34 958 - 31 485 = 3 473: 67 900 -
    // 236 718 + 18 633 = -150 185.
    // The cash flow: the result before tax 28 500 - 4 755 - 150 185 = -126 440, the goodwill's
    // amortisation and the loss added back: 28 500 from operations (SEK 30 000 at 0,95).
    // "Innbetalinger ved salg av datterselskap" 67 900 less Datter's SEK 260 000 at 0,97, 252 200:
    // -184 300. "Effekt av valutakursendringer" what the rates moved on Datter's cash while the
    // group held it, SEK 230 000 x 0,05 + 30 000 x 0,02 = 12 100. The other way: Datter's own
    // translation of the year, 27 500 (booked: SEK 260 000 at 1,00 less 88 000, 116 000 and
    // 28 500) less 2010's 7 600, 19 900; the minority's share at the start, -1 520; the goodwill's
    // translation the gain took, 3 473; less what the rates moved on the goodwill this year, 34 958
    // - (37 760 - 4 755) = 1 953, and on Datter's cash after the sale, SEK 260 000 x 0,03 = 7 800:
    // 19 900 - 1 520 + 3 473 - 1 953 - 7 800 = 12 100. The goodwill carried as the figures showed
    // it, 35 209 + 9 136 - 8 105 - 4 755 = 31 485, is the gain's: the reserve held 1 520 + 1 953 =
    // 3 473 of its translation, as the gain took. Net change 28 500 - 184 300 + 12 100 = -143 700:
    // 41 875 + 211 600 = 253 475 at the start, 109 775 (Mor's bank) at the end, "Avvik" 0.
    void wholeSaleOfTwoPurchases()
    {
        ImportedGroup group({}, {TwoPurchasesParent(2010), SaleSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        BoughtInTwoPurchases(group, *main);
        if (QTest::currentTestFailed())
            return;
        SaldoShown shown;

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {TwoPurchasesParent(2011, true), SoldSubsidiary2011()})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SellShares(group, *main, -80, "2011-7-1", 67900, 100000, 130000, 30000, u"0,97"_qs, 3);
        if (QTest::currentTestFailed())
            return;
        SetSekRates(*root, u"95"_qs, u"100"_qs);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 3, "SellsAll")));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 3, "sid1 F24 value")), -150185.0);
        QVERIFY(BookOnSaldo(group, u"-27500"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        const QStringList differ = Differences(CashFlowLines({
                                                   {u"Resultat før skattekostnad"_qs, u"- 126 440"_qs},
                                                   {u"Avskrivning på goodwill"_qs, u"4 755"_qs},
                                                   {u"Gevinst ved salg av aksjer i datterselskap"_qs, u"150 185"_qs},
                                                   {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"28 500"_qs},
                                                   {u"Innbetalinger ved salg av datterselskap"_qs, u"- 184 300"_qs},
                                                   {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, u"- 184 300"_qs},
                                                   {u"Effekt av valutakursendringer"_qs, u"12 100"_qs},
                                                   {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"- 143 700"_qs},
                                                   {u"Beholdning ved periodens begynnelse"_qs, u"253 475"_qs},
                                                   {u"Beholdning ved periodens slutt"_qs, u"109 775"_qs},
                                                   {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
                                               }),
                                               CashFlowColumnPlain(group, *main, 1));
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
    }

    // A minority whose equity changes beside its result, across "Nytt år": 80 % of Datter
    // (DividendAndIssueSubsidiary) bought on 1 January 2010 for 880 000 kroner at 0,88 when its
    // equity was SEK 500 000 and 300 000, goodwill SEK 1 000 000 - 640 000 = 360 000 over five
    // years (72 000 a year). 2010 at 0,88 average and closing; 2011 at 0,92 and 0,93, in which
    // Datter pays a dividend of SEK 100 000 and its owners pay in SEK 50 000 for new shares; 2012
    // at 0,94 and 0,95. Each year's steps as the help gives them: "Nytt år", the files, the rates,
    // the Differens booked on the "Saldo" page; in 2011 the parent's dividend eliminated in a
    // column of its own, the minority's dividend typed on Datter's page "Kontantstrøm" and its
    // paid-in equity in the row "Innbetalt egenkapital"; the parent's 36 800 for its new shares
    // eliminated against the share capital it bought, in a column of its own each year.
    // 2011 by hand:
    //   "Nytt år" carried Datter's share capital SEK 500 000 at 440 000 and the rest, 300 000 +
    //   200 000, at 264 000 + 176 000 = 440 000. Its share capital 550 000 at 440 000 + 50 000 x
    //   0,92 = 486 000; other equity 400 000 at 440 000 - 100 000 x 0,92 = 348 000; the result
    //   300 000 x 0,92 = 276 000; bank 1 250 000 x 0,93 = 1 162 500: its translation 52 500. The
    //   other way, what the rates moved: the equity at the start 1 000 000 x 0,05 = 50 000, the
    //   result 300 000 x 0,01 = 3 000, the dividend -1 000 and the new capital 500.
    //   Result 323 600 + 276 000 - 66 240 (72 000 x 0,92) - 73 600 (the parent's dividend) =
    //   459 760; the minority's 0,2 x 276 000 = 55 200, the majority's 404 560.
    //   The minority interests 0,2 x 1 162 500 = 232 500; the other way, 2010's 0,2 x 880 000 =
    //   176 000 + its result 55 200 + its share of the translation 0,2 x 52 500 = 10 500 - its
    //   dividend 0,2 x 92 000 = 18 400 + its new capital 10 000 x 0,92 = 9 200.
    //   Goodwill 216 000 x 0,93 = 200 880. The elimination (debits positive): shares -880 000,
    //   share capital 352 000 (0,8 x 500 000 x 0,88), other equity 211 200 (0,8 x 300 000 x 0,88)
    //   + 63 360 (2010's amortisation, 72 000 x 0,88), the amortisation 66 240, goodwill 200 880:
    //   13 680, the reserve's credit; the other way, 200 880 less as carried 316 800 - 63 360 -
    //   66 240 = 187 200. The minority's column: share capital 0,2 x 486 000 = 97 200, the reserve
    //   0,2 x 52 500 = 10 500, other equity 232 500 - 97 200 - 10 500 = 124 800.
    //   "Aksjekapital" -1 000 000 - 486 000 + 352 000 + 36 800 + 97 200 = -1 000 000.
    //   "Annen egenkapital" -400 000 - 348 000 + 274 560 - 73 600 (the dividend back in it) +
    //   124 800 = -422 240; the other way, the parent's 400 000, 0,8 x (176 000 - 92 000) less
    //   63 360, with the parent's 73 600, 477 440, less the minority's result 55 200.
    //   "Omregningsdifferanser" -52 500 - 13 680 + 10 500 = -55 680; the other way, the majority's
    //   0,8 x 52 500 = 42 000 and the goodwill's 13 680.
    //   Assets 806 800 + 1 162 500 + 200 880 = 2 170 180 = 1 000 000 + 422 240 + 55 680 + 459 760
    //   + 232 500; the majority's 1 937 680.
    //   Cash flow: the result 459 760 and the goodwill's 66 240, operating 526 000 (the parent's
    //   250 000 and Datter's 276 000). "Utbytte betalt til minoritet" -18 400, "Innbetalinger av
    //   egenkapital" 9 200 (the group's own paid-in equity did not move). "Effekt av
    //   valutakursendringer" Datter's cash SEK 1 000 000 x 0,05 + 300 000 x 0,01 - 100 000 x 0,01
    //   + 50 000 x 0,01 = 52 500; the other way, the reserve's change 55 680 and the minority's
    //   share of the translation 10 500 less the goodwill's 13 680. Net change 526 000 - 9 200 +
    //   52 500 = 569 300; at the start 520 000 + 880 000 = 1 400 000, at the end 806 800 +
    //   1 162 500 = 1 969 300: "Avvik" 0.
    // 2012 by hand ("Nytt år" carried the share capital SEK 550 000 at 486 000 and the rest
    // 700 000 at 348 000 + 276 000 = 624 000):
    //   Datter: bank 1 350 000 x 0,95 = 1 282 500 = 486 000 + 624 000 + 100 000 x 0,94 = 94 000
    //   + its translation 78 500; the other way, 2011's 52 500 + 1 250 000 x 0,02 + 100 000 x
    //   0,01. Result 100 000 + 94 000 - 67 680 (72 000 x 0,94) = 126 320; the minority's 18 800,
    //   the majority's 107 520. The minority interests 0,2 x 1 282 500 = 256 500; the other way,
    //   232 500 + 18 800 + 0,2 x 26 000 = 5 200.
    //   Goodwill 144 000 x 0,95 = 136 800. The elimination: -880 000 + 352 000 + 211 200 +
    //   129 600 (63 360 + 66 240) + 67 680 + 136 800 = 17 280; the other way, 136 800 less as
    //   carried 316 800 - 63 360 - 66 240 - 67 680 = 119 520. The minority's column: 97 200,
    //   0,2 x 78 500 = 15 700, 256 500 - 97 200 - 15 700 = 143 600.
    //   "Annen egenkapital" -723 600 - 624 000 + 340 800 + 143 600 = -863 200; the other way,
    //   2011's -422 240 with 2011's result 459 760 moved in, less 2012's minority's 18 800.
    //   "Omregningsdifferanser" -78 500 - 17 280 + 15 700 = -80 080; the other way, 0,8 x 78 500
    //   = 62 800 and the goodwill's 17 280.
    //   Assets 906 800 + 1 282 500 + 136 800 = 2 326 100 = 1 000 000 + 863 200 + 80 080 + 126 320
    //   + 256 500; the majority's 2 069 600 = 1 937 680 + 107 520 + 24 400 (the reserve's change).
    //   Cash flow: the result 126 320 and the goodwill's 67 680, operating 194 000. "Effekt av
    //   valutakursendringer" SEK 1 250 000 x 0,02 + 100 000 x 0,01 = 26 000; the other way, the
    //   reserve's 24 400 and the minority's share of the translation 5 200 less the goodwill's
    //   17 280 - 13 680 = 3 600. Net change 220 000; 1 969 300 + 220 000 = 2 189 300 = 906 800 +
    //   1 282 500: "Avvik" 0.
    // Last year's columns after each "Nytt år" are the year as it was shown. Before, the row
    // "Innbetalt egenkapital" kept 2011's typed 9 200 into 2012: "Innbetalinger av egenkapital"
    // 9 200 in 2012 too, the net change 229 200 and "Avvik" 9 200.
    void minorityDividendAndPaidInAcrossNewYear()
    {
        ImportedGroup group({}, {DividendAndIssueParent(2010), DividendAndIssueSubsidiary(2010)});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        TJuridicalPerson* datter = EightyPercentSubsidiary(*root);
        QVERIFY(datter && datter->IsForeign());
        QVERIFY(BuyEightyPercent(group, *main));
        SetSekRates(*root, u"88"_qs, u"88"_qs);
        const ShownStatements shown2010 = StatementsShown(group, *main, 1);
        const QStringList equity2010 = EquitySummaryShown(group, *main);

        // The parent's 36 800 for its new shares leaves its investment and the share capital.
        const auto eliminateIssue = [&root] {
            QVERIFY(EliminateShareIssue(*root, 36800, {{u"Aksjekapital"_qs, 36800}}));
            root->GetAcquisitionModule()->RecalculateRows();
        };
        const auto cashFlowShown = [&] {
            return CashFlowColumnPlain(group, *main, 1);
        };

        QVERIFY(NewYearFromTheMenu(group, *main));
        for (const SieText& file : {DividendAndIssueParent(2011), DividendAndIssueSubsidiary(2011)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"92"_qs, u"93"_qs);
        SaldoShown shown;
        QVERIFY(BookAsAsked(group, -52500, shown));
        QVERIFY(EliminateDividend(*root, u"Inntekt på investering i datterselskap"_qs, 73600));
        eliminateIssue();
        TValuePath dividend;
        QVERIFY(DcChildPath(datter->Forms().PathOfName(u"KOMPKF"_qs), u"sid1 F19 value"_qs, dividend));
        QVERIFY(DcSetInteger(dividend, 18400));
        TypePaidInOnTheCashFlow(group, *main, u"9200"_qs);
        if (QTest::currentTestFailed())
            return;
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Annen egenkapital", -422240},
            {"B", "Omregningsdifferanser", -55680},
            {"B", "Goodwill", 200880},
            {"B", "Sum eiendeler", 2170180},
            {"B", "Sum egenkapital", -2170180},
            {"B", "Minoritetsinteresser", -232500},
            {"B", "Årets resultat", -459760},
            {"I", "Minoritetsinteressers andel av årsresultatet", -55200},
            {"EKKC", "sid1 F10 value", 1937680},
            {"EKKC", "sid1 F11 value", 232500},
            {"EKKC", "sid1 F12 value", 2170180},
            {"EKKC", "sid1 F13 value", 459760},
            {"EKKC", "sid1 F14 value", 55200},
            {"EKKC", "sid1 F15 value", 404560},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        QStringList differ = Differences(CashFlowLines({
                                             {u"Resultat før skattekostnad"_qs, u"459 760"_qs},
                                             {u"Avskrivning på goodwill"_qs, u"66 240"_qs},
                                             {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"526 000"_qs},
                                             {u"Utbytte betalt til minoritet"_qs, u"- 18 400"_qs},
                                             {u"Innbetalinger av egenkapital"_qs, u"9 200"_qs},
                                             {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, u"- 9 200"_qs},
                                             {u"Effekt av valutakursendringer"_qs, u"52 500"_qs},
                                             {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"569 300"_qs},
                                             {u"Beholdning ved periodens begynnelse"_qs, u"1 400 000"_qs},
                                             {u"Beholdning ved periodens slutt"_qs, u"1 969 300"_qs},
                                             {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
                                         }),
                                         cashFlowShown());
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
        QString lastYear = LastYearDifferences(group, *main, shown2010, equity2010);
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2010 as shown | last year's columns:\n"_qs + lastYear));
        const ShownStatements shown2011 = StatementsShown(group, *main, 1);
        const QStringList equity2011 = EquitySummaryShown(group, *main);

        // Right after "Nytt år", and once 2012 is made as the help says.
        QVERIFY(NewYearFromTheMenu(group, *main));
        lastYear = LastYearDifferences(group, *main, shown2011, equity2011);
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2011 as shown | last year's columns after the roll:\n"_qs + lastYear));
        for (const SieText& file : {DividendAndIssueParent(2012), DividendAndIssueSubsidiary(2012)})
            importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
        QVERIFY(UpdateFromTheFiles(group, *main));
        SetSekRates(*root, u"94"_qs, u"95"_qs);
        QVERIFY(BookAsAsked(group, -78500, shown));
        eliminateIssue();
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -1000000},
            {"B", "Annen egenkapital", -863200},
            {"B", "Omregningsdifferanser", -80080},
            {"B", "Goodwill", 136800},
            {"B", "Sum eiendeler", 2326100},
            {"B", "Sum egenkapital", -2326100},
            {"B", "Minoritetsinteresser", -256500},
            {"B", "Årets resultat", -126320},
            {"I", "Minoritetsinteressers andel av årsresultatet", -18800},
            {"EKKC", "sid1 F10 value", 2069600},
            {"EKKC", "sid1 F11 value", 256500},
            {"EKKC", "sid1 F12 value", 2326100},
            {"EKKC", "sid1 F13 value", 126320},
            {"EKKC", "sid1 F14 value", 18800},
            {"EKKC", "sid1 F15 value", 107520},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
        differ = Differences(CashFlowLines({
                                 {u"Resultat før skattekostnad"_qs, u"126 320"_qs},
                                 {u"Avskrivning på goodwill"_qs, u"67 680"_qs},
                                 {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"194 000"_qs},
                                 {u"Effekt av valutakursendringer"_qs, u"26 000"_qs},
                                 {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"220 000"_qs},
                                 {u"Beholdning ved periodens begynnelse"_qs, u"1 969 300"_qs},
                                 {u"Beholdning ved periodens slutt"_qs, u"2 189 300"_qs},
                                 {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
                             }),
                             cashFlowShown());
        QVERIFY2(differ.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));
        lastYear = LastYearDifferences(group, *main, shown2011, equity2011);
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2011 as shown | last year's columns in 2012:\n"_qs + lastYear));
    }

private:
    // The group's main window, shown, after 80 % of Datter was bought as BuyForTheSale buys it
    // with the machines' surplus value specified; null (the test failed) when either did not go.
    static TVnMainForm* BoughtWithTheMachinesSurplus(ImportedGroup& group)
    {
        TVnMainForm* main = ShownMainWindow(group);
        if (!main) {
            QTest::qFail("no main window", __FILE__, __LINE__);
            return nullptr;
        }
        BuyForTheSale(group, *main);
        if (!QTest::currentTestFailed())
            SpecifyTheMachinesSurplus(group);
        return QTest::currentTestFailed() ? nullptr : main;
    }

    // The machines' surplus value of saleTakesTheSurplusValuesTranslation through "Spesifiser" on
    // the analysis shown: SEK 20 000 over five years, its deferred tax 27 % (5 400), the goodwill
    // 150 000 - 0,8 x (150 000 + 20 000 - 5 400) = SEK 18 320.
    static void SpecifyTheMachinesSurplus(ImportedGroup& group)
    {
        TVnRoot* root = group.Root();
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
        QVERIFY(specify);
        specify->click();
        group.RunQueue();
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F2 value"), 223));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F4 value"), 0));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F3 value"), 20000));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F6 value"), 5));
        group.RunQueue();
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F21 value")), 5400);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 18320);
    }
};

VN_TEST_CLASS(TstVnForeignSubsidiary);
#include "tst_VnForeignSubsidiary.moc"
