// "Nytt år" of a group with year-end notes against the same group without them. A group of
// companies with their accounts, both statements placed, is built twice; in one, every company
// brings its notes as companies file them (Norwegian and Swedish letters, amounts in øre, "I år"
// the closing and "I fjor" the opening column). Both are saved by the program's save and opened as
// the program opens a group; then each rolls over to the next financial year as the wizard's
// "Slutför" does, the best of a few runs each (a fresh open for every run). Prints the roll-over
// times, their ratio, the time per note row and a tight loop that moves the same closing amounts
// into the opening column and sums both columns of every member and sum table, and whether every
// member row's closing amount now stands in its opening column, and the longest the roll-over went
// without telling its window how far it stands (the program handles its events at those steps).
// Run by hand: build-rel/tests/bench_newyear [companies] [accounts] [notes] [rows] [repeats]

#include "BenchLayouts.h"
#include "BenchMemory.h"
#include "BenchProgram.h"
#include "System/Base/WorkProgress.h"
#include "System/Base/ui/WorkProgressWindow.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "framework/DefaultStorageManager.h"
#include "group/CompanyList.h"
#include "group/VnRoot.h"
#include "notes/GroupNotesBuilder.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteManager.h"
#include "shell/VnApp.h"
#include "tables/TablesTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr const char* kNextYear = "01012022-31122022";

TVnRoot* NewYearBuildGroup(TVnApp& app, int companyCount, int accountCount)
{
    auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
    app.SetCurrentRoot(root->RootId());
    notesbuild::AddGroupCompanies(*root, companyCount, accountCount);
    benchlayouts::PlaceBothStatements(*root);
    return root;
}

// The member tables of every sum note, in order.
std::vector<TListGroup*> MemberTables(TVnRoot& root)
{
    std::vector<TListGroup*> tables;
    TVnNoteManager* manager = GetVnNoteManager(root);
    if (!manager)
        return tables;
    for (TSumNote* sum : manager->Notes().SumNotes()) {
        for (TNote* member : sum->Members()) {
            if (member->Adjust())
                continue;
            for (int g = 0; g < member->GroupCount(); ++g) {
                if (auto* table = dynamic_cast<TListGroup*>(member->Group(g)))
                    tables.push_back(table);
            }
        }
    }
    return tables;
}

double Amount(const TListGroup& table, int column, int row)
{
    const auto* cell = dynamic_cast<const TFloatMd*>(table.Grid()->GetCell(column, row));
    return cell ? cell->GetValue() : std::numeric_limits<double>::quiet_NaN();
}

// Every member table's closing column ("I år", 1) as it stands.
std::vector<double> ClosingAmounts(TVnRoot& root, qint64& rows)
{
    std::vector<double> amounts;
    rows = 0;
    for (TListGroup* table : MemberTables(root)) {
        for (int r = 0; r < table->RowCount(); ++r)
            amounts.push_back(Amount(*table, 1, r));
        rows += table->RowCount();
    }
    return amounts;
}

// Whether each closing amount now stands in the opening column ("I fjor", 2) and the closing
// column is emptied.
bool CarriedOver(TVnRoot& root, const std::vector<double>& closing)
{
    size_t i = 0;
    for (TListGroup* table : MemberTables(root)) {
        for (int r = 0; r < table->RowCount(); ++r, ++i) {
            if (i >= closing.size() || Amount(*table, 2, r) != closing[i] || Amount(*table, 1, r) != 0.0)
                return false;
        }
    }
    return i == closing.size();
}

// The work's window, in place of the program's: it measures the longest stretch the work goes
// without telling it how far it stands, which is the longest the program could go without handling
// its events (the program's window handles them at most every 50 ms within that).
class GapWindow : public IWorkProgressWindow
{
public:
    explicit GapWindow(qint64& longestNs) : m_longestNs(longestNs) { m_since.start(); }
    ~GapWindow() override { Tell(); }
    bool Update(double, const QString&) override
    {
        Tell();
        return true;
    }

private:
    void Tell()
    {
        m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed());
        m_since.start();
    }
    qint64& m_longestNs;
    QElapsedTimer m_since;
};

struct NewYearFigures
{
    qint64 bestNs = std::numeric_limits<qint64>::max();
    qint64 longestGapNs = 0;
    long peakAddedKb = 0;
    qint64 noteRows = 0;
    bool carried = true;
    bool failed = false;
};

// The best of `repeats` roll-overs of the group in the file, each on a fresh open.
NewYearFigures RollOver(TVnApp& app, const QString& fileName, int repeats)
{
    NewYearFigures figures;
    const QFileInfo file(fileName);
    for (int run = 0; run < repeats; ++run) {
        auto* root = static_cast<TVnRoot*>(app.OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString()));
        if (!root) {
            figures.failed = true;
            return figures;
        }
        const std::vector<double> closing = ClosingAmounts(*root, figures.noteRows);
        bench::ResetPeak();
        const long baseKb = bench::CurrentRssKb();
        qint64 longestGapNs = 0;
        SetWorkProgressWindowFactory(
            [&longestGapNs](const QString&) { return std::make_unique<GapWindow>(longestGapNs); });
        QElapsedTimer timer;
        timer.start();
        const bool done = root->StartNewPeriod(QString::fromLatin1(kNextYear), true, false);
        const qint64 ns = timer.nsecsElapsed();
        // The program's own window again, for the opens.
        InstallWorkProgressWindow();
        // The roll-over that made no window at all went without a step from start to end.
        figures.longestGapNs = std::max(figures.longestGapNs, longestGapNs > 0 ? longestGapNs : ns);
        figures.bestNs = std::min(figures.bestNs, ns);
        figures.peakAddedKb = std::max(figures.peakAddedKb, bench::PeakRssKb() - baseKb);
        const bool newYear = root->GetCompanyList()->GetYearStart() == QLatin1String("01012022");
        figures.carried = figures.carried && done && newYear && CarriedOver(*root, closing);
        figures.failed = figures.failed || !done || !newYear;
        app.CloseAllDocuments(false);
    }
    return figures;
}

// What the roll-over of the notes must at least do, on plain arrays of the same shape: each
// member row's closing amount moved into its opening column, then both columns of each member
// table summed and every sum table summed over its members row by row.
qint64 TightLoop(int companies, int notes, int rows, double& checksum)
{
    const size_t tables = size_t(companies) * size_t(notes);
    std::vector<double> closing(tables * size_t(rows)), opening(tables * size_t(rows));
    for (size_t i = 0; i < closing.size(); ++i)
        closing[i] = 3000.5 + double(i % 977);
    std::vector<double> sums(tables * 2), groupRows(size_t(notes) * size_t(rows) * 2);
    QElapsedTimer timer;
    timer.start();
    for (size_t t = 0; t < tables; ++t) {
        double closingSum = 0, openingSum = 0;
        for (size_t r = 0; r < size_t(rows); ++r) {
            const size_t i = t * size_t(rows) + r;
            opening[i] = closing[i];
            closing[i] = 0;
            closingSum += closing[i];
            openingSum += opening[i];
            const size_t g = ((t % size_t(notes)) * size_t(rows) + r) * 2;
            groupRows[g] += closing[i];
            groupRows[g + 1] += opening[i];
        }
        sums[t * 2] = closingSum;
        sums[t * 2 + 1] = openingSum;
    }
    const qint64 ns = timer.nsecsElapsed();
    for (double v : sums)
        checksum += v;
    for (double v : groupRows)
        checksum += v;
    return ns;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    benchprogram::KeepOutOfTheUsersFolders(home);
    QApplication qapp(argc, argv);
    const int companyCount = argc > 1 ? std::atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? std::atoi(argv[2]) : 300;
    const int noteCount = argc > 3 ? std::atoi(argv[3]) : 20;
    const int rowCount = argc > 4 ? std::atoi(argv[4]) : 50;
    const int repeats = std::max(1, argc > 5 ? std::atoi(argv[5]) : 2);

    tabletest::MessageTexts texts;
    benchprogram::StartAsTheProgram();
    auto messages = std::make_unique<benchprogram::TShownMessages>();
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    std::printf("companies %d, accounts %d, notes %d of %d rows (filed)\n", companyCount, accountCount, noteCount,
                rowCount);

    const QString plain = home.filePath(QStringLiteral("plain.vtr"));
    const QString noted = home.filePath(QStringLiteral("noted.vtr"));
    bool failed = false;
    {
        TVnRoot* plainRoot = NewYearBuildGroup(*app, companyCount, accountCount);
        TVnRoot* notedRoot = NewYearBuildGroup(*app, companyCount, accountCount);
        notesbuild::GiveGroupNotes(*notedRoot, noteCount, rowCount, notesbuild::TNoteShape::Filed);
        failed = !TDefaultStorageManager::SaveDocument(plainRoot, plain) ||
                 !TDefaultStorageManager::SaveDocument(notedRoot, noted);
        app->CloseAllDocuments(false);
    }
    if (failed) {
        std::printf("the groups could not be saved\n");
        return 1;
    }
    std::printf("files: without notes %lld KB, with %lld KB\n", static_cast<long long>(QFileInfo(plain).size() / 1024),
                static_cast<long long>(QFileInfo(noted).size() / 1024));

    // By turns, the best of each kept: a machine whose speed drifts weighs on both alike.
    NewYearFigures without, with;
    for (int r = 0; r < repeats && !failed; ++r) {
        const NewYearFigures a = RollOver(*app, plain, 1);
        const NewYearFigures b = RollOver(*app, noted, 1);
        failed = a.failed || b.failed;
        without.bestNs = std::min(without.bestNs, a.bestNs);
        with.bestNs = std::min(with.bestNs, b.bestNs);
        with.peakAddedKb = std::max(with.peakAddedKb, b.peakAddedKb);
        with.noteRows = b.noteRows;
        with.longestGapNs = std::max(with.longestGapNs, b.longestGapNs);
        with.carried = with.carried && b.carried;
    }
    if (failed) {
        std::printf("a roll-over failed\n");
        messages->Print();
        return 1;
    }
    double checksum = 0;
    qint64 tightNs = std::numeric_limits<qint64>::max();
    for (int r = 0; r < 3; ++r)
        tightNs = std::min(tightNs, TightLoop(companyCount, noteCount, rowCount, checksum));
    const qint64 notesNs = std::max<qint64>(0, with.bestNs - without.bestNs);
    std::printf("\"Nytt år\" without notes %.1f ms, with notes %.1f ms: ratio %.2fx\n", without.bestNs / 1e6,
                with.bestNs / 1e6, double(with.bestNs) / double(std::max<qint64>(1, without.bestNs)));
    std::printf("the notes' share %.1f ms over %lld member rows: %.2f us per row; tight loop %.3f ms (ratio %.0f)\n",
                notesNs / 1e6, static_cast<long long>(with.noteRows),
                with.noteRows ? notesNs / 1e3 / double(with.noteRows) : 0.0, tightNs / 1e6,
                double(notesNs) / double(std::max<qint64>(1, tightNs)));
    std::printf("longest stretch of the roll-over with notes without a step shown: %.1f ms\n",
                with.longestGapNs / 1e6);
    std::printf("memory added at the peak of the roll-over with notes: %ld MB\n", with.peakAddedKb >> 10);
    std::printf("notes carried over (each closing amount in its opening column): %s (checksum %.0f)\n",
                with.carried ? "yes" : "NO", checksum);
    messages->Print();
    app->CloseAllDocuments(false);
    messages.reset();
    app.reset();
    UnregisterLibraries();
    return with.carried ? 0 : 1;
}
