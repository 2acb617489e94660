// The balance-sheet worksheet of a large group: refreshing the company part (with the sum
// structure the layout rebuilds) and typing eliminations, beside a plain loop over the same number
// of cells. Prints time and heap allocations per cell and the memory the worksheet adds per cell.
// Run by hand: build/tests/bench_worksheet [companies] [accounts] [rows]

#include "BenchMemory.h"
#include "tables/TablesTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Counts the calls that reach the replaced operator new below; memory taken straight from malloc
// does not show. It is never reset, so a phase's count is the difference of two readings.
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    // A request for zero bytes must still give a pointer that is not null, which malloc(0) need
    // not do.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Replaced together with operator new: the memory comes from malloc, so free has to take it back.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int companyCount = argc > 1 ? atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? atoi(argv[2]) : 500;
    const int rowCount = argc > 3 ? atoi(argv[3]) : 500;

    // Every tenth row sums the nine before it, as the statement layouts' sum rows do.
    tabletest::Group group;
    // Spreads the account numbers 1000 to 2999 over the rows: 500 rows give 4 numbers each, row 0
    // taking 1000-1003 and row 1 1004-1007. Above 2000 rows the width stays at 1 and the rows past
    // the first 2000 lie beyond the last account.
    const int width = std::max(1, 2000 / rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // Left out for a sum row: with 500 rows, row 9 would be 1036-1039, and accounts in that
        // range fall in no row's interval.
        const QString intervals = QStringLiteral("%1-%2").arg(1000 + i * width).arg(1000 + i * width + width - 1);
        group.Balance.AddTextRow(QString::number(i), i % 10 == 9 ? QString() : intervals, i % 10 == 9 ? 3 : 2);
    }
    std::vector<TJuridicalPerson*> companies;
    for (int c = 0; c < companyCount; ++c) {
        // 7 and 2000 share no factor, so up to 2000 accounts of a company get different numbers:
        // 1000, 1007, 1014 and, after the wrap, 1002 at a = 286. The amounts lie between 100 and
        // 1096.
        std::vector<grouptest::AccountShape> accounts;
        for (int a = 0; a < accountCount; ++a)
            accounts.push_back({1000 + (a * 7) % 2000, double(100 + (a * 13 + c) % 997)});
        companies.push_back(group.AddCompany(QStringLiteral("%1-0000").arg(100000 + c), QStringLiteral("C%1").arg(c),
                                             accounts));
    }
    tabletest::TableLayout& layout = group.Balance;
    layout.PlaceAllCompanies();

    // Read once the companies and their accounts exist, so that they are not charged to the
    // worksheet.
    const long rssBefore = bench::CurrentRssKb();
    layout.SetGridManager(tabletest::Group::Read(tabletest::StandardTable(rowCount), QStringLiteral("2021.1"),
                                                 layout, false));
    auto& gm = *dynamic_cast<TGridManager*>(layout.GridManager());
    gm.BeginUpdate();
    for (const TJuridicalPerson* company : companies)
        gm.AddCompanyGroupColumns(company->CompanyId(), company->Name(), company->ShortName());
    for (int i = 0; i < 10; ++i) {
        auto column = std::make_unique<TVnColumn>(rowCount);
        column->SetId(TGridManager::NewGuidString());
        column->SetCaption(QStringLiteral("Elim %1").arg(i));
        column->SetKind(1);
        gm.AddGroupColumn(std::move(column));
    }
    gm.EndUpdate();
    // Read before the first Refresh, so what that call allocates is not in the memory figure.
    const long rssAfter = bench::CurrentRssKb();

    const int columns = gm.CompanyColumnCount() + 1 + gm.GroupGrid().FlatColumnCount() + gm.TotalColumnCount();
    const double cells = double(columns) * rowCount;

    QElapsedTimer timer;
    long long allocations = g_allocations;
    timer.start();
    gm.Refresh();
    const qint64 refresh = timer.nsecsElapsed();
    const long long refreshAllocations = g_allocations - allocations;

    // Runs the layout's part once more by itself; the "of which" line reports this separate run,
    // not a time taken inside Refresh.
    timer.restart();
    layout.BuildGrid();
    const qint64 build = timer.nsecsElapsed();

    int elim = -1;
    for (int i = 0; i < gm.GroupColumnCount() && elim < 0; ++i) {
        if (gm.GetColumn(2, i)->Caption() == QLatin1String("Elim 0"))
            elim = i;
    }
    const int typed = 100000;
    allocations = g_allocations;
    timer.restart();
    // Steps through the rows by 7. With 500 rows every row is reached, sum rows too, and row 0
    // gets 0, then 500, then 0 again, so repeated writes change the value.
    for (int i = 0; i < typed; ++i)
        gm.SetGroupValue(elim, (i * 7) % rowCount, i % 1000);
    const qint64 typing = timer.nsecsElapsed();
    const long long typingAllocations = g_allocations - allocations;

    // The least a refresh has to do: read and write every cell of a worksheet-sized array.
    std::vector<double> plain(size_t(cells), 1.0);
    timer.restart();
    double checksum = 0;
    // Each element is still 1.0 when it is read, so checksum ends as the number of cells; every
    // store depends on the sum so far.
    for (double& v : plain) {
        checksum += v;
        v = checksum * 0.5;
    }
    const qint64 loop = timer.nsecsElapsed();

    std::printf("companies %d, accounts per company %d, rows %d: %d columns, %.0f cells\n", companyCount, accountCount,
                rowCount, columns, cells);
    std::printf("refresh (company part, sums):  %8.2f ms  (%.1f ns per cell, %.3f allocations per cell)\n",
                refresh / 1e6, refresh / cells, double(refreshAllocations) / cells);
    std::printf("  of which the sum structure:  %8.2f ms  (%.1f ns per cell)\n", build / 1e6, build / cells);
    std::printf("typed elimination:             %8.0f ns per value (%lld allocations in %d)\n",
                double(typing) / typed, typingAllocations, typed);
    // Printing a result of checksum keeps the loop's work in use, so the compiler cannot simply
    // drop it.
    std::printf("tight loop over as many cells: %8.2f ms  (%.1f ns per cell, checksum %.0f)\n", loop / 1e6,
                loop / cells, checksum > 0 ? 1.0 : 0.0);
    std::printf("refresh / tight loop: %.1f\n", double(refresh) / double(std::max<qint64>(loop, 1)));
    std::printf("memory added by the worksheet: %ld KB (%.1f bytes per cell)\n", rssAfter - rssBefore,
                (rssAfter - rssBefore) * 1024.0 / cells);
    return 0;
}
