// Recalculation of the product forms in the forms-engine core: a group of subsidiaries, each with
// its acquisition analysis (ACQ), one surplus value (VARDE) and its consolidation (KOPPLING), the
// values written as the acquisition module writes them, and the group's summary of surplus values
// and goodwill (SUMVARDE). One changed price of one acquisition is timed: it should recompute that
// company's acquisition and consolidation and the group totals, and nothing of the other companies.
// The set-up runs inside one update bracket, as the program runs it, and must leave every value as
// the same set-up write by write. Prints the time per change (minimum and median), the formulas
// evaluated and the values announced.
// Run by hand: build-bench/tests/bench_productforms [companies] [repeats] [schema file]

#include "Engines/DuzoCore/Core.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vn::duzo;

namespace {

// Answers the tax-rate calls of the forms and counts the announced values.
class PerfFormsHost : public IEngineHost
{
public:
    long Announced = 0;
    void Notify(CoreMessage& message) noexcept override
    {
        if (message.Command == ntfFieldChanged)
            ++Announced;
        if (message.Command != ntfExternalFunction || message.Params.isEmpty())
            return;
        CoreParam answer = message.Params[0];
        answer.Value = message.Params[0].Value.Text == QLatin1String("GetRate") ? CoreValue::MakeDouble(0.22)
                                                                                 : CoreValue::MakeBoolean(true);
        message.Params = {answer};
    }
    bool Convert(CoreMessage&) noexcept override { return true; }
};

class PerfFormsGroup
{
public:
    PerfFormsGroup(Core& core) : m_core(core) {}

    void Run(int command, const CorePath& path)
    {
        CoreMessage message;
        message.Command = command;
        message.Path = path;
        m_core.Execute(message);
    }
    void Create(int form, int instance) { Run(cmdCreateForm, CorePath{m_root, form, -1, instance}); }
    CorePath PathOf(const QString& text)
    {
        CorePath path;
        if (!m_core.TextToPath(text, path)) {
            std::fprintf(stderr, "no path %s\n", qPrintable(text));
            std::exit(1);
        }
        return path;
    }
    // Locked, as the program writes what the user or a module enters.
    void Write(const QString& text, CoreValue value) { Write(PathOf(text), value); }
    void Write(const CorePath& path, CoreValue value)
    {
        CoreMessage message;
        message.Command = cmdSetData;
        message.Path = path;
        CoreParam param;
        value.Locked = 1;
        param.Value = value;
        message.Params << param;
        if (m_core.Execute(message) != rcSuccess) {
            std::fprintf(stderr, "write refused\n");
            std::exit(1);
        }
    }

    // The facts the acquisition module writes into every form of a company.
    void WriteCompanyFacts(const QString& form, int instance, int company)
    {
        const QString at = QStringLiteral("%1 B%2 %3 ").arg(m_root).arg(form).arg(instance);
        Write(at + "CompanyId", CoreValue::MakeString(QStringLiteral("S%1").arg(company, 3, 10, QLatin1Char('0'))));
        Write(at + "CompanyName", CoreValue::MakeString(QStringLiteral("Datter %1 AS").arg(company)));
        Write(at + "CompanyType", CoreValue::MakeString(QStringLiteral("DS")));
        Write(at + "CompanyCurrency", CoreValue::MakeString(QStringLiteral("NOK")));
        for (const char* rate : {"Balanskurs", "Genomsnittskurs", "Egenkurs"})
            Write(at + QLatin1String(rate), CoreValue::MakeDouble(1.0));
        Write(at + "IsForeignCompany", CoreValue::MakeBoolean(false));
    }

    // Company n: an acquisition of 80 % on 1 March 2020 with one building's surplus value.
    void AddCompany(int n)
    {
        const Schema& schema = m_core.GetSchema();
        Create(schema.FormById("ACQ")->Number, n);
        WriteCompanyFacts("ACQ", n, n);
        const QString acq = QStringLiteral("%1 BACQ %2 sid1 ").arg(m_root).arg(n);
        Write(acq + "F2 value", CoreValue::MakeDouble(0.8));
        Write(acq + "F1 value", CoreValue::MakeString(QStringLiteral("2020-3-1")));
        Write(acq + "F3 value", CoreValue::MakeInteger(5000000 + 1000 * n));
        Write(acq + "F10 value", CoreValue::MakeInteger(1000000));
        Write(acq + "F11 value", CoreValue::MakeInteger(2500000 + 100 * n));
        Write(acq + "F23 value", CoreValue::MakeInteger(10));
        const int varde = 100 * n + 1;
        Create(schema.FormById("VARDE")->Number, varde);
        const QString surplus = QStringLiteral("%1 BVARDE %2 sid1 ").arg(m_root).arg(varde);
        Write(surplus + "F1 value", CoreValue::MakeString(QStringLiteral("Bygg")));
        Write(surplus + "F3 value", CoreValue::MakeInteger(1600000));
        Write(surplus + "F4 value", CoreValue::MakeInteger(1000000));
        Write(surplus + "F6 value", CoreValue::MakeInteger(20));
        Run(cmdEndlessAddRow, PathOf(acq + "Assets"));
        Write(acq + "Assets 0 F56 value", CoreValue::MakeInteger(varde));
        Create(schema.FormById("KOPPLING")->Number, n);
        WriteCompanyFacts("KOPPLING", n, n);
    }

    // A root with the group's base form and its summary of surplus values, and the subsidiaries
    // set up one after the other, inside one update bracket as the program sets them up (or
    // without, to compare the results); the milliseconds the subsidiaries took.
    double SetUp(int companies, int root, bool bracket = true)
    {
        Run(cmdCreateRoot, CorePath{root});
        m_root = root;
        Create(m_core.GetSchema().FormById("BAS")->Number, 1);
        Write(Path("BBAS 1 FYearStart"), CoreValue::MakeString(QStringLiteral("2024-1-1")));
        Write(Path("BBAS 1 FYearStop"), CoreValue::MakeString(QStringLiteral("2024-12-31")));
        Create(m_core.GetSchema().FormById("SUMVARDE")->Number, 1);
        QElapsedTimer timer;
        timer.start();
        if (bracket)
            Run(cmdBeginConversion, CorePath{root});
        for (int n = 1; n <= companies; ++n)
            AddCompany(n);
        if (bracket)
            Run(cmdEndConversion, CorePath{root});
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // Every value of the root as "<path> = <type> <value>", form by form, row by row.
    QStringList Values()
    {
        QStringList lines;
        Walk(CorePath{m_root}, lines);
        return lines;
    }
    QString Path(const QString& rest) const { return QStringLiteral("%1 %2").arg(m_root).arg(rest); }

    // The formulas of one company's ACQ (with its one asset row) and KOPPLING and of SUMVARDE:
    // the most that one changed price may evaluate.
    long DependentsBound() const
    {
        const Schema& schema = m_core.GetSchema();
        long bound = 0;
        for (const FormulaSite& site : schema.Sites()) {
            const QString& id = schema.Forms()[site.Form].Id;
            if (id == QLatin1String("ACQ") || id == QLatin1String("KOPPLING") || id == QLatin1String("SUMVARDE"))
                ++bound;
        }
        return bound;
    }

private:
    void Walk(const CorePath& path, QStringList& lines)
    {
        CoreMessage list;
        list.Command = cmdGetChildren;
        list.Path = path;
        m_core.Execute(list);
        for (const CoreParam& child : list.Params) {
            QString text;
            m_core.PathToText(child.Path, text);
            if (child.Kind != akAttribute) {
                Walk(child.Path, lines);
                if (child.Kind == akEndless && child.Path.Row < 0) {
                    CoreMessage count;
                    count.Command = cmdGetData;
                    count.Path = PathOf(text + QStringLiteral(" RowCount"));
                    m_core.Execute(count);
                    for (int row = 0; !count.Params.isEmpty() && row < count.Params[0].Value.Integer; ++row) {
                        CorePath inRow = child.Path;
                        inRow.Row = row;
                        Walk(inRow, lines);
                    }
                }
                continue;
            }
            CoreMessage read;
            read.Command = cmdGetData;
            read.Path = child.Path;
            m_core.Execute(read);
            const CoreValue value = read.Params.isEmpty() ? CoreValue() : read.Params[0].Value;
            lines << QStringLiteral("%1 = %2 %3 %4 %5")
                         .arg(text)
                         .arg(value.Type)
                         .arg(value.Integer)
                         .arg(value.Number, 0, 'g', 17)
                         .arg(value.Text);
        }
    }

    Core& m_core;
    int m_root = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int companies = argc > 1 ? std::atoi(argv[1]) : 200;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 20;
    const QString schemaFile = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(VN_BENCH_SCHEMA_FILE);

    // The set-up of a small, a middling and the large group, each in a core of its own: the cost
    // per subsidiary should not grow with the group.
    double perCompany[3] = {};
    const int sizes[3] = {10, 25, companies};
    for (int i = 0; i < 3; ++i) {
        double best = 0;
        for (int round = 0; round < 3; ++round) {
            Core sized(Schema::Load(schemaFile));
            PerfFormsHost quiet;
            sized.SetHost(&quiet);
            PerfFormsGroup build(sized);
            const double ms = build.SetUp(sizes[i], 1);
            best = round == 0 ? ms : std::min(best, ms);
        }
        perCompany[i] = best / sizes[i];
        std::printf("set-up of %d subsidiaries: %.1f ms, %.3f ms per subsidiary\n", sizes[i], best, perCompany[i]);
    }
    std::printf("per subsidiary at %d against 25: %.2fx (to hold: 1.5x); set-up of %d against 10: %.1fx (to hold: 20x)\n",
                companies, perCompany[2] / perCompany[1], companies, perCompany[2] * companies / (perCompany[0] * 10));

    Core core(Schema::Load(schemaFile));
    PerfFormsHost host;
    core.SetHost(&host);
    PerfFormsGroup group(core);
    QElapsedTimer timer;
    const quint64 evaluatedBefore = core.EvaluatedFormulas();
    const double buildMs = group.SetUp(companies, 1);
    std::printf("set-up evaluated %llu formulas, %.0f per subsidiary\n",
                static_cast<unsigned long long>(core.EvaluatedFormulas() - evaluatedBefore),
                double(core.EvaluatedFormulas() - evaluatedBefore) / companies);
    timer.start();

    const int changed = (companies + 1) / 2;
    const CorePath price = group.PathOf(group.Path(QStringLiteral("BACQ %1 sid1 F3 value").arg(changed)));
    std::vector<double> times;
    std::vector<quint64> evaluated;
    long announced = 0;
    for (int i = 1; i <= repeats; ++i) {
        const quint64 before = core.EvaluatedFormulas();
        const long announcedBefore = host.Announced;
        timer.restart();
        group.Write(price, CoreValue::MakeInteger(6000000 + 1000 * i));
        times.push_back(double(timer.nsecsElapsed()) / 1e3);
        evaluated.push_back(core.EvaluatedFormulas() - before);
        announced = host.Announced - announcedBefore;
    }
    std::sort(times.begin(), times.end());
    const quint64 most = *std::max_element(evaluated.begin(), evaluated.end());
    const long bound = group.DependentsBound();
    std::printf("%d subsidiaries with ACQ, VARDE and KOPPLING; set up in %.0f ms\n", companies, buildMs);
    std::printf("one changed price: %.1f us (min), %.1f us (median) over %d changes\n", times.front(),
                times[times.size() / 2], repeats);
    std::printf("formulas evaluated per change: %llu (one company's ACQ and KOPPLING and the group totals hold %ld); "
                "values announced: %ld\n",
                static_cast<unsigned long long>(most), bound, announced);
    std::printf("only the dependents ran: %s\n", long(most) <= bound ? "yes" : "NO");

    // The same group set up write by write without a bracket must hold the same values.
    Core plainCore(Schema::Load(schemaFile));
    PerfFormsHost plainHost;
    plainCore.SetHost(&plainHost);
    PerfFormsGroup plain(plainCore);
    Core again(Schema::Load(schemaFile));
    PerfFormsHost againHost;
    again.SetHost(&againHost);
    PerfFormsGroup inBracket(again);
    const double plainMs = plain.SetUp(companies, 1, false);
    inBracket.SetUp(companies, 1, true);
    const QStringList plainValues = plain.Values();
    const bool same = plainValues == inBracket.Values();
    std::printf("without the bracket: set-up of %d subsidiaries %.0f ms; every one of %lld values the same: %s\n",
                companies, plainMs, static_cast<long long>(plainValues.size()), same ? "yes" : "NO");
    return long(most) <= bound && same ? 0 : 1;
}
