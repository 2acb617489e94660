// The two statements of a large group on layouts shaped like the templates (sides, headings, text
// rows, subtotals, side totals, a top-level total and the year-result row), each with its
// worksheet: the time to place every company and recalculate both statements, and the time of one
// typed elimination (cell, group total, layout), each beside a tight loop over the same data in
// the same run. Prints time per item, memory per placed account and the ratios.
// Run by hand: build/tests/bench_consolidation [companies] [accounts]

#include "BenchMemory.h"
#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "tables/TablesTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <class Row>
TRMRow* Add(TRMRow* parent, TVnRowManager& layout, const QString& caption, int from = -1, int to = -1, int type = 0)
{
    const QString intervals = from >= 0 ? QStringLiteral("%1-%2").arg(from).arg(to) : QString();
    return grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, type);
}

// Two sides of four headings of ten text rows each, a sum row closing each heading and each side.
void BuildBalance(TBalansAvsInd& layout)
{
    for (int side = 0; side < 2; ++side) {
        TRMRow* top = Add<TBalansRubrikRad>(layout.Root(), layout, side == 0 ? "Eiendeler" : "Egenkapital og gjeld");
        for (int h = 0; h < 4; ++h) {
            TRMRow* heading = Add<TBalansRubrikRad>(top, layout, QStringLiteral("Gruppe %1").arg(h));
            for (int r = 0; r < 10; ++r) {
                const int from = 1000 + side * 1000 + h * 250 + r * 25;
                const int type = side == 0 ? brtOT : (h == 0 ? brtEK : brtKS);
                Add<TBalansSaldoRad>(heading, layout, QStringLiteral("Rad %1").arg(from), from, from + 24, type);
            }
            Add<TBalansSummaRad>(heading, layout, QStringLiteral("Sum %1").arg(h));
        }
        Add<TBalansSummaRad>(top, layout, QStringLiteral("Sum side %1").arg(side));
    }
}

// Six headings of ten text rows with a subtotal each, a top-level total and the year-result row.
TRMRow* BuildIncome(TResultatAvsInd& layout)
{
    for (int h = 0; h < 6; ++h) {
        TRMRow* heading = Add<TResultatRubrikRad>(layout.Root(), layout, QStringLiteral("Gruppe %1").arg(h));
        for (int r = 0; r < 10; ++r) {
            const int from = 3000 + h * 1000 + r * 100;
            Add<TResultatSaldoRad>(heading, layout, QStringLiteral("Rad %1").arg(from), from, from + 99);
        }
        Add<TResultatSummaRad>(heading, layout, QStringLiteral("Delsum %1").arg(h), -1, -1, kIncomeSubtotal);
    }
    Add<TResultatSummaRad>(layout.Root(), layout, "Resultat", -1, -1, kIncomeTotal);
    return Add<TResultatSaldoRad>(layout.Root(), layout, "Årets resultat", 9000, 9099, kIncomeYearResultRow);
}

void OpenWorksheet(TVnRowManager& layout)
{
    tabletest::TableShape table = tabletest::StandardTable(layout.TableRowCount());
    table.Groups[1].Inner.push_back(tabletest::ColumnShape{tabletest::kElimId, QStringLiteral("Elim"), 1});
    QBuffer buffer;
    buffer.setData(tabletest::TableBlock(table));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
}

double NextBalance(quint32& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const int value = int(seed >> 8) % 200000;
    return (value % 5 == 0 ? -1 : 1) * (value / 100.0 + 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int companyCount = argc > 1 ? atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? atoi(argv[2]) : 2000;
    const int step = std::max(1, 8000 / accountCount);

    tabletest::MessageTexts texts;
    tabletest::TableRoot root;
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
    QElapsedTimer timer;
    timer.start();
    balance.PlaceAllCompanies();
    income.PlaceAllCompanies();
    const qint64 placeNs = timer.nsecsElapsed();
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
    std::printf("memory added: %ld KB, %.1f bytes per account\n", rssAfter - rssBefore,
                (rssAfter - rssBefore) * 1024.0 / placed);
    std::printf("one typed elimination: %.1f us; tight loop over the worksheet %.1f us (ratio %.1f)\n", typeNs / 1e3,
                tightTypeNs / 1e3, double(typeNs) / double(std::max<qint64>(1, tightTypeNs)));
    std::printf("balance difference %.2f, income difference %.2f, group total %.2f (checksum %.0f)\n",
                balance.Difference(), income.Difference(), gm.GetGroupTotal(typedRow), checksum);
    return 0;
}
