// Recalculation in the forms-engine core: one change at the head of a chain of formulas, and one
// changed row under a sum over an endless block. Prints the time per formula and per row, the
// memory added per formula value and per row (resident, and the heap in use), and plain loops over the same numbers in the same
// run for comparison. Run by hand: build-test/tests/bench_formulas [formulas] [rows] [repeats]

#include "Engines/DuzoCore/Core.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

using namespace vn::duzo;

namespace {

// Counts the notifications and lets them go.
class CountingHost : public IEngineHost
{
public:
    long Notified = 0;
    void Notify(CoreMessage&) noexcept override { ++Notified; }
    bool Convert(CoreMessage&) noexcept override { return true; }
};

// Resident memory in KiB. With `retained`, the allocator first gives back the pages that only
// freed blocks hold (a command's passing bookkeeping), so what remains is what the data keeps.
long CurrentRssKb(bool retained = false)
{
    if (retained)
        malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// F1 entered, F2 = F1 + 1, ..., F<n> = F<n-1> + 1 on page 1; page 2 holds the block and its total.
QString ChainSchema(int formulas)
{
    QString text = QStringLiteral("duzoschema 1\nform B #1 {\n page 1 #1 {\n  field 1 #2 Amount value #3\n");
    for (int i = 2; i <= formulas; ++i)
        text += QStringLiteral("  field %1 #%2 Amount value #%3 calc { F%4 + 1 }\n").arg(i).arg(2 * i).arg(2 * i + 1).arg(i - 1);
    const int next = 2 * formulas + 2;
    text += QStringLiteral(" }\n page 2 #%1 {\n  endless Rows #%2 { field 20 #%3 Amount value #%4 }\n"
                           "  attribute Total #%5 Amount calc { sum(Rows.F20) }\n }\n}\n")
                .arg(next)
                .arg(next + 1)
                .arg(next + 2)
                .arg(next + 3)
                .arg(next + 4);
    return text;
}

int Write(Core& core, const CorePath& path, qint64 value)
{
    CoreMessage message;
    message.Command = cmdSetData;
    message.Path = path;
    CoreParam param;
    param.Value = CoreValue::MakeInteger(value);
    param.Value.Locked = 1;
    message.Params << param;
    return core.Execute(message);
}

CorePath PathOf(Core& core, const QString& text)
{
    CorePath path;
    if (!core.TextToPath(text, path)) {
        std::fprintf(stderr, "no path %s\n", qPrintable(text));
        std::exit(1);
    }
    return path;
}

// Bytes the allocator has handed out and not got back: what the data holds, without the pages
// that freed blocks leave partly used.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int formulas = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rowCount = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 20;

    Core core(Schema::Parse(ChainSchema(formulas)));
    CountingHost host;
    core.SetHost(&host);
    CoreMessage create;
    create.Command = cmdCreateRoot;
    create.Path = CorePath{0};
    core.Execute(create);

    const long rssStart = CurrentRssKb(true);
    const size_t heapStart = HeapInUse();
    create.Command = cmdCreateForm;
    create.Path = CorePath{0, 1, -1, 1};
    core.Execute(create); // computes the whole chain once
    const long rssChainPeak = CurrentRssKb();
    const long rssChain = CurrentRssKb(true);
    const size_t heapChain = HeapInUse();

    const CorePath head = PathOf(core, QStringLiteral("0 BB 1 sid1 F1 value"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= repeats; ++i)
        Write(core, head, i);
    const double chainNs = double(timer.nsecsElapsed()) / repeats / (formulas - 1);

    CoreMessage add;
    add.Command = cmdEndlessAddRow;
    add.Path = PathOf(core, QStringLiteral("0 BB 1 sid2 Rows"));
    for (int row = 0; row < rowCount; ++row) {
        CoreMessage message = add;
        core.Execute(message);
        CorePath cell = PathOf(core, QStringLiteral("0 BB 1 sid2 Rows %1 F20 value").arg(row));
        Write(core, cell, row % 1000);
    }
    const long rssRows = CurrentRssKb(true);
    const size_t heapRows = HeapInUse();
    const CorePath last = PathOf(core, QStringLiteral("0 BB 1 sid2 Rows %1 F20 value").arg(rowCount - 1));
    timer.restart();
    for (int i = 1; i <= repeats; ++i)
        Write(core, last, 1000 + i);
    const double sumNs = double(timer.nsecsElapsed()) / repeats / rowCount;

    // The same work at memory speed: a chain of additions and a sum over plain arrays.
    std::vector<qint64> chain(static_cast<size_t>(formulas), 0);
    std::vector<qint64> column(static_cast<size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row)
        column[size_t(row)] = row % 1000;
    volatile qint64 sink = 0;
    timer.restart();
    for (int i = 1; i <= repeats; ++i) {
        chain[0] = i;
        for (size_t k = 1; k < chain.size(); ++k)
            chain[k] = chain[k - 1] + 1;
        sink = sink + chain.back();
    }
    const double plainChainNs = double(timer.nsecsElapsed()) / repeats / (formulas - 1);
    timer.restart();
    for (int i = 1; i <= repeats; ++i) {
        column.back() = 1000 + i;
        qint64 total = 0;
        for (qint64 value : column)
            total += value;
        sink = sink + total;
    }
    const double plainSumNs = double(timer.nsecsElapsed()) / repeats / rowCount;

    std::printf("chain of %d formulas, one change: %.1f ns per formula (plain loop %.2f ns, ratio %.0f)\n",
                formulas - 1, chainNs, plainChainNs, chainNs / std::max(plainChainNs, 0.01));
    std::printf("sum over %d rows, one row changed: %.1f ns per row (plain loop %.2f ns, ratio %.0f)\n", rowCount,
                sumNs, plainSumNs, sumNs / std::max(plainSumNs, 0.01));
    std::printf("memory: %.0f bytes per computed value (%.0f before the allocator gives back freed pages), "
                "%.0f bytes per row\n",
                1024.0 * double(rssChain - rssStart) / formulas, 1024.0 * double(rssChainPeak - rssStart) / formulas,
                1024.0 * double(rssRows - rssChain) / rowCount);
    std::printf("heap in use: %.0f bytes per computed value, %.0f bytes per row\n",
                double(heapChain - heapStart) / formulas, double(heapRows - heapChain) / rowCount);
    std::printf("notifications: %ld\n", host.Notified);
    return sink == -1 ? 1 : 0;
}
