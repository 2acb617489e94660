// Paints an endless grid scrolled into the middle of a large table and prints the time and the
// heap allocations per painted cell, beside a plain loop that fills the same cells and draws the
// same texts with the same painter calls: what the grid adds per cell is the difference (Qt's text
// layout allocates in both; measuring each text, which FixedLineHeight leaves out, adds its own).
// A small table is painted the same way, so the cost per cell can be seen not to grow with the rows.
// Run by hand: build-test/tests/bench_endless_paint [rows]

#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "System/Base/ui/MvLabels.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QVBoxLayout>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every heap block, from C++ and from Qt's own containers alike, goes through these.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace {
std::atomic<long> g_allocations{0};
} // namespace

extern "C" void* malloc(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

namespace {

// The resident memory now, from /proc/self/statm.
long ResidentKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * 4;
}

struct Table
{
    TModelManager manager;
    QWidget window;
    TView* view;
    TMvEndless* grid;

    Table(int rows, bool withAmounts) : view(new TView(&window)), grid(new TMvEndless(&window))
    {
        auto root = std::make_unique<TMd>(QStringLiteral("base"));
        auto* table = root->AddNew<TGridMd>(QStringLiteral("table"));
        auto* names = table->AddNew<TColMd>(QStringLiteral("name"), std::make_unique<TStrMd>(QStringLiteral("name")));
        auto* notes = table->AddNew<TColMd>(QStringLiteral("note"), std::make_unique<TStrMd>(QStringLiteral("note")));
        auto* amounts =
            table->AddNew<TColMd>(QStringLiteral("amount"), std::make_unique<TFloatMd>(QStringLiteral("amount")));
        for (int row = 0; row < rows; ++row) {
            names->AddChild(std::make_unique<TStrMd>(QString(), QStringLiteral("Account %1").arg(row)), false);
            notes->AddChild(std::make_unique<TStrMd>(QString(), QStringLiteral("Note")), false);
            amounts->AddChild(std::make_unique<TFloatMd>(QString(), row * 1.25), false);
        }
        manager.SetRootModel(std::move(root));
        new QVBoxLayout(&window);
        window.layout()->addWidget(grid);
        window.resize(800, 1200);
        view->SetModelManager(&manager);
        view->SetBaseAddress(QStringLiteral("base"));
        grid->SetAddress(QStringLiteral("table"));
        Add<TMvLabel>(QStringLiteral("Name"), QStringLiteral("table/name"));
        Add<TStrMvEdit>(QStringLiteral("Note"), QStringLiteral("table/note"));
        if (withAmounts)
            Add<TFloatMvEdit>(QStringLiteral("Amount"), QStringLiteral("table/amount"));
        grid->BindColumnEditors(nullptr);
        window.show();
        grid->SetTopRow(rows / 2);
    }

    template <class T>
    void Add(const QString& caption, const QString& address)
    {
        auto* control = new T(&window);
        control->SetAddress(address);
        grid->Columns().Add(std::make_unique<TMvEndlessColumn>(caption, 200, Qt::AlignLeft, control));
    }

    int VisibleCells() const { return (grid->VisibleRowCount() + 1) * grid->ColCount(); }
};

struct Result
{
    double microsPerCell = 0;
    double allocationsPerCell = 0;
};

struct Paint
{
    int cells = 0;
    double allocations = 0;
    double micros = 0;
};

// One paint of the grid's viewport, averaged over the passes.
Paint PaintGrid(Table& table, int passes)
{
    QImage image(table.grid->viewport()->size(), QImage::Format_RGB32);
    table.grid->viewport()->render(&image);
    const long before = g_allocations.load();
    QElapsedTimer timer;
    timer.start();
    for (int pass = 0; pass < passes; ++pass)
        table.grid->viewport()->render(&image);
    return {table.VisibleCells(), double(g_allocations.load() - before) / passes,
            double(timer.nsecsElapsed()) / 1000.0 / passes};
}

// The same cells filled and their texts drawn, with nothing looked up.
Paint PaintPlain(Table& table, int passes)
{
    QImage image(table.grid->viewport()->size(), QImage::Format_RGB32);
    const int cols = table.grid->ColCount();
    const int rows = table.grid->VisibleRowCount() + 1;
    std::vector<QString> texts;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col)
            texts.push_back(col == 2 ? QStringLiteral("12 345,25") : QStringLiteral("Account %1").arg(row));
    }
    const QBrush brush(QColor(240, 240, 240));
    const long before = g_allocations.load();
    QElapsedTimer timer;
    timer.start();
    for (int pass = 0; pass < passes; ++pass) {
        QPainter painter(&image);
        painter.setFont(table.grid->font());
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                const QRect cell(col * 201, 22 + row * 22, 200, 21);
                painter.fillRect(cell, brush);
                painter.drawText(cell.adjusted(3, 2, -3, 0), Qt::AlignLeft | Qt::AlignTop, texts[size_t(row * cols + col)]);
            }
        }
    }
    return {rows * cols, double(g_allocations.load() - before) / passes, double(timer.nsecsElapsed()) / 1000.0 / passes};
}

// The cost of one more cell: the difference between a short and a tall viewport, so that what a
// paint costs once (the header, the look-ups of the columns) drops out.
Result PerCell(Table& table, Paint (*paint)(Table&, int))
{
    const int passes = 100;
    table.window.resize(800, 300);
    QCoreApplication::processEvents();
    const Paint small = paint(table, passes);
    table.window.resize(800, 1200);
    QCoreApplication::processEvents();
    const Paint large = paint(table, passes);
    const double cells = large.cells - small.cells;
    return {(large.micros - small.micros) / cells, (large.allocations - small.allocations) / cells};
}

void Report(const char* what, int rows, bool withAmounts, bool fixedLineHeight)
{
    const long kbBefore = ResidentKb();
    Table table(rows, withAmounts);
    table.grid->SetFixedLineHeight(fixedLineHeight);
    const long kbAfter = ResidentKb();
    const Result grid = PerCell(table, PaintGrid);
    const Result plain = PerCell(table, PaintPlain);
    std::printf("%-26s rows %7d  per cell: grid %6.2f us %5.2f allocs, plain loop %6.2f us %5.2f allocs;"
                "  memory %5.0f bytes/row\n",
                what, rows, grid.microsPerCell, grid.allocationsPerCell, plain.microsPerCell, plain.allocationsPerCell,
                1024.0 * double(kbAfter - kbBefore) / rows);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vn::FormatSettings::SetCurrentLcid(1044);
    RegisterBaseUi();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    Report("texts, small table", 1000, false, false);
    Report("texts", rows, false, false);
    Report("texts, FixedLineHeight", rows, false, true);
    Report("texts and amounts", rows, true, false);
    return 0;
}
