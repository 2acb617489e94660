// The two statements of a large group on layouts shaped like the templates (sides, headings, text
// rows, subtotals, side totals, a top-level total and the year-result row), each with its
// worksheet: the time to place every company and recalculate both statements, and the time of one
// typed elimination (cell, group total, layout), each beside a tight loop over the same data in
// the same run. Prints time per item, memory per placed account and the ratios.
// Run by hand: build/tests/bench_consolidation [companies] [accounts]

#include "BenchLayouts.h"
#include "BenchMemory.h"
#include "group/AccountClass.h"
#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "tables/TablesTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace benchlayouts;

namespace {
// As the group document does: the companies' accounts share their names.
class SharingRoot : public tabletest::TableRoot
{
public:
    TAccountNames* AccountNames() override { return &Names; }
    TAccountNames Names;
};
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int companyCount = argc > 1 ? atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? atoi(argv[2]) : 2000;
    const int step = std::max(1, 8000 / accountCount);

    tabletest::MessageTexts texts;
    SharingRoot root;
    RegisterTables();
    grouptest::Companies maker(root);
    TBalansAvsInd balance(&root);
    TResultatAvsInd income(&root);
    root.Balance = &balance;
    root.Income = &income;
    income.SetChangeSign(true);
    BuildBalance(balance);
    BuildIncome(income);
    OpenWorksheet(balance);
    OpenWorksheet(income);

    // The same accounts as plain arrays, for the tight loop.
    std::vector<int> numbers;
    std::vector<double> amounts;
    quint32 seed = 12345;
    for (int c = 0; c < companyCount; ++c) {
        std::vector<grouptest::AccountShape> accounts;
        accounts.reserve(size_t(accountCount));
        for (int a = 0; a < accountCount; ++a) {
            const int number = 1000 + a * step;
            const double amount = NextBalance(seed);
            accounts.push_back({number, amount});
            numbers.push_back(number);
            amounts.push_back(amount);
        }
        maker.Add(QStringLiteral("%1-0000").arg(100000 + c), accounts);
    }

    const long rssBefore = bench::CurrentRssKb();
    const long faultsBefore = bench::MinorFaults();
    QElapsedTimer timer;
    timer.start();
    balance.PlaceAllCompanies();
    income.PlaceAllCompanies();
    const qint64 placeNs = timer.nsecsElapsed();
    const long placeFaults = bench::MinorFaults() - faultsBefore;
    const long rssAfter = bench::CurrentRssKb();

    // Tight loop: each account's row found by division (the layouts' rows are evenly cut) and its
    // amount added to a per-row, per-company cell, as placing and summing must at least do.
    const int rowSlots = 90;
    std::vector<double> cells(size_t(rowSlots) * size_t(companyCount), 0.0);
    timer.restart();
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        const int slot = n < 3000 ? (n - 1000) / 25 : 80 + (n - 3000) / 1000;
        cells[size_t(std::min(slot, rowSlots - 1)) * size_t(companyCount) + i / size_t(accountCount)] += amounts[i];
    }
    const qint64 tightPlaceNs = timer.nsecsElapsed();

    TGridManager& gm = *dynamic_cast<TGridManager*>(balance.GridManager());
    TVnColumn* elim = tabletest::InnerColumn(gm, 1, tabletest::kElimId);
    const int typedRow = dynamic_cast<TVnRMRow*>(balance.RootChild(0)->GetChild(0)->GetChild(0))->TableRowIndex();
    const int repeats = 200;
    timer.restart();
    for (int i = 0; i < repeats; ++i)
        elim->GetCell(typedRow)->SetValue(i % 2 ? -100.0 : 100.0);
    const qint64 typeNs = timer.nsecsElapsed() / repeats;

    // Tight loop for one typed cell: every row of every column of the worksheet summed once.
    const int columns = gm.CompanyColumnCount() + gm.GroupColumnCount() + gm.TotalColumnCount() + 1;
    std::vector<double> sheet(size_t(columns) * size_t(gm.RowCount()), 1.0);
    timer.restart();
    double checksum = 0;
    for (int i = 0; i < repeats; ++i) {
        sheet[size_t(i % gm.RowCount())] += 1;
        for (double v : sheet)
            checksum += v;
    }
    const qint64 tightTypeNs = timer.nsecsElapsed() / repeats;

    const double placed = double(numbers.size());
    std::printf("companies %d, accounts %d, placed accounts %.0f, table rows %d + %d, worksheet columns %d\n",
                companyCount, accountCount, placed, balance.TableRowCount(), income.TableRowCount(), columns);
    std::printf("place all and recalculate both: %.1f ms, %.1f ns per account; tight loop %.2f ms (ratio %.0f)\n",
                placeNs / 1e6, placeNs / placed, tightPlaceNs / 1e6, double(placeNs) / double(std::max<qint64>(1, tightPlaceNs)));
    std::printf("memory added: %ld KB, %.1f bytes per account; %ld pages touched first while placing\n",
                rssAfter - rssBefore, (rssAfter - rssBefore) * 1024.0 / placed, placeFaults);
    std::printf("one typed elimination: %.1f us; tight loop over the worksheet %.1f us (ratio %.1f)\n", typeNs / 1e3,
                tightTypeNs / 1e3, double(typeNs) / double(std::max<qint64>(1, tightTypeNs)));
    std::printf("balance difference %.2f, income difference %.2f, group total %.2f (checksum %.0f)\n",
                balance.Difference(), income.Difference(), gm.GetGroupTotal(typedRow), checksum);
    return 0;
}
