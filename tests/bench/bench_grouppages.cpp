// The printed income-statement worksheet of a large group: the pages generated and printed to a
// print-to-file printer, beside a plain loop over the same number of cells. Prints the time per
// printed cell and the memory the printout adds per printed cell.
// Run by hand: QT_QPA_PLATFORM=offscreen build-test/tests/bench_grouppages [companies] [rows]

#include "BenchMemory.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "reports/PrintoutGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolReport.h"
#include "reports/group/TablePrinting.h"
#include "tables/TablePrintOptions.h"
#include "tables/TablesTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int companyCount = argc > 1 ? atoi(argv[1]) : 200;
    const int rowCount = argc > 2 ? atoi(argv[2]) : 500;

    // Every tenth row sums the nine before it; each company has an amount on every other row.
    tabletest::Group group;
    for (int i = 0; i < rowCount; ++i) {
        const QString intervals = QStringLiteral("%1-%1").arg(1000 + 2 * i);
        group.Income.AddTextRow(QString::number(i), i % 10 == 9 ? QString() : intervals, i % 10 == 9 ? 3 : 2);
    }
    for (int c = 0; c < companyCount; ++c) {
        std::vector<grouptest::AccountShape> accounts;
        for (int r = c % 2; r < rowCount; r += 2)
            accounts.push_back({1000 + 2 * r, double(1000 + (r * 13 + c) % 99997) * 10.25, 0});
        group.AddCompany(QStringLiteral("%1-0000").arg(100000 + c), QStringLiteral("C%1").arg(c), accounts);
    }
    group.Open(tabletest::StandardTable(rowCount));
    TGridManager& gm = group.IncomeGM();

    FilePrinterFixture printers;
    printers.Catalog->Printers = {FilePrinter(QStringLiteral("Bench"))};
    printers.Catalog->Default = QStringLiteral("Bench");
    GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPrintoutGenerator>());
    TTablePrintOptions options(1, &gm);
    options.EmptyRows = true;
    options.OptColWidth = true;
    const int columns = gm.CompanyColumnCount() + 1 + gm.GroupColumnCount() + gm.TotalColumnCount();
    const double cells = double(columns) * gm.RowCount();

    const long rssBefore = bench::CurrentRssKb();
    QElapsedTimer timer;
    timer.start();
    // The pages alone, then generated and printed anew.
    const auto pages = CreateTablePage(gm, options, QStringLiteral("Konsernresultat"), false);
    pages->Generate();
    const qint64 generate = timer.nsecsElapsed();
    const std::size_t pageCount = pages->Pages().size();
    timer.restart();
    const bool printed = PrintTable(gm, 1, false, options, QStringLiteral("Konsernresultat"), 1);
    const qint64 print = timer.nsecsElapsed();
    const long rssPeak = bench::PeakRssKb();

    // The least a printout has to do: read every cell once and turn it into text.
    timer.restart();
    qsizetype characters = 0;
    for (int c = 0; c < gm.CompanyColumnCount(); ++c) {
        for (int r = 0; r < gm.RowCount(); ++r)
            characters += QString::number(gm.GetValue(0, c, r), 'f', 0).size();
    }
    const qint64 loop = timer.nsecsElapsed();
    const double loopCells = double(gm.CompanyColumnCount()) * gm.RowCount();

    const QFileInfo file(printers.Catalog->OutputFile(QStringLiteral("Bench"), 1));
    std::printf("companies %d, rows %d: %d columns, %.0f cells, printed %s (%lld KB of PDF)\n", companyCount, rowCount,
                columns, cells, printed ? "yes" : "NO", file.size() / 1024);
    std::printf("generate the %3zu pages:       %8.2f ms  (%.0f ns per cell)\n", pageCount, generate / 1e6,
                generate / cells);
    std::printf("generate and print:            %8.2f ms  (%.0f ns per cell)\n", print / 1e6, print / cells);
    std::printf("tight loop, cell to text:      %8.2f ms  (%.0f ns per cell, %lld characters)\n", loop / 1e6,
                loop / loopCells, static_cast<long long>(characters));
    std::printf("print / tight loop per cell: %.1f\n", (print / cells) / std::max(1.0, loop / loopCells));
    std::printf("peak memory above the worksheet: %ld KB (%.0f bytes per cell)\n", rssPeak - rssBefore,
                (rssPeak - rssBefore) * 1024.0 / cells);
    return printed ? 0 : 1;
}
