// The memory a group's year-end notes take to open. A group of companies, each bringing notes of
// a text, a header and a table, is saved by the program's save with as many table rows as make the
// notes' XML about 50, 100 and 200 MB (or the sizes given, or the rows a note given as "1000r");
// each file is then opened as the program
// opens a group (its open command without the dialog) in a process of its own, so that nothing the
// building left behind counts. Prints for each the notes' XML, the file, the peak the open reached
// over what the program held before it, that peak per MB of XML, and what stays held while the
// group is open.
// Run by hand: build-bench/tests/bench_notes_memory [sizes in MB or rows, "50,100,200,1000r"] [companies]
//                                                    [notes] [plain|filed] [folder to keep the files in]
// A kept file opens alone (for a profiler) with: bench_notes_memory --open <file>
// The shapes of notes at the edges of the notes' bounds (bench_notes_memory --shapes [folder]): one
// company whose note holds a table of 3 190 000 rows of empty cells, a text of 33 000 000 "Ž", or
// a table of 15 000 rows keyed by texts of 10 000 characters each of its own (the sum note holds
// them again); and one whose 32 627 such keys the open would not read, whose save must refuse
// without first making the note's text (its peak is printed). Each other is saved by
// the program's save, then in a process of its own opened, changed, saved, saved as and opened
// again with its note whole, printing the peak of each step; none may pass the memory README states.
// The notes' save alone, for groups of large notes: bench_notes_memory --save-times
// Those groups opened and saved three times, as the group-file fuzz target does: --cycle-times

#include "BenchMemory.h"
#include "BenchProgram.h"
#include "System/Base/MessageService.h"
#include "common/RecordingMessages.h"
#include "framework/DefaultStorageManager.h"
#include "group/GroupMessages.h"
#include "group/VnRoot.h"
#include "notes/GroupNotesBuilder.h"
#include "shell/VnApp.h"
#include "shell/VnMainBlock.h"
#include "tables/TablesTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kAccounts = 20;

// The notes' XML in bytes; -1 when the save refuses them.
qint64 NotesXmlBytes(TVnRoot& root)
{
    bench::TByteCounter counter;
    TVnNoteManager* notes = GetVnNoteManager(root);
    notes->PrepareSave();
    try {
        notes->SaveToStream(counter);
    } catch (const Exception& refused) {
        std::printf("the notes' save refused: %s (the model %.1f MB as the open measures it)\n", qPrintable(refused.Message()),
                    notes->OpenMemory() / 1048576.0);
        return -1;
    }
    return counter.Count();
}

// Saves a group of `companies` whose notes have `rows` table rows; the notes' XML in bytes, or -1.
qint64 SaveNotedGroup(TVnApp& app, const QString& fileName, int companies, int notes, int rows,
                      notesbuild::TNoteShape shape)
{
    auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
    app.SetCurrentRoot(root->RootId());
    notesbuild::AddGroupCompanies(*root, companies, kAccounts);
    notesbuild::GiveGroupNotes(*root, notes, rows, shape);
    const qint64 xml = NotesXmlBytes(*root);
    bool saved = false;
    try {
        saved = xml >= 0 && TDefaultStorageManager::SaveDocument(root, fileName);
    } catch (const Exception& refused) {
        std::printf("the save refused: %s\n", qPrintable(refused.Message()));
    }
    app.CloseAllDocuments(false);
    // What the building freed goes back before the next group is built.
    malloc_trim(0);
    return saved ? xml : -1;
}

// The child's part: opens the file and prints what the open took. Its output is one line:
// "<KB before> <peak KB> <KB held while open> <ms> <sum notes> <KB of the notes model>", the last as
// the save measures it against the notes' memory bound; or, when the open refused the group or its
// notes, "refused <the messages it showed>".
int OpenAndReport(TVnApp& app, const QString& fileName, benchprogram::TShownMessages& messages)
{
    const long beforeKb = bench::CurrentRssKb();
    bench::ResetPeak();
    long peakKb = 0, heldKb = 0, modelKb = 0;
    int sumNotes = -1;
    const qint64 ns = benchprogram::BestOpenThroughApp(app, fileName, 1, [&](TVnRoot& root) {
        peakKb = bench::PeakRssKb();
        heldKb = bench::CurrentRssKb();
        TVnNoteManager* notes = GetVnNoteManager(root);
        sumNotes = notes ? int(notes->Notes().SumNotes().size()) : -1;
        modelKb = notes ? long(notes->OpenMemory() >> 10) : 0;
    });
    const QStringList shown = messages.Take();
    if (ns < 0 || (sumNotes <= 0 && !shown.isEmpty())) {
        std::printf("refused %s\n", qPrintable(shown.isEmpty() ? QStringLiteral("without a message") : shown.join(u"; ")));
        return 0;
    }
    std::printf("%ld %ld %ld %.0f %d %ld\n", beforeKb, peakKb, heldKb, ns / 1e6, sumNotes, modelKb);
    return 0;
}

struct OpenFigures
{
    long beforeKb = 0, peakKb = 0, heldKb = 0;
    double ms = 0;
    int sumNotes = -1;
    long modelKb = 0;
    // What the open said when it refused the group or its notes; empty when it opened them.
    QString refused;
};

bool OpenInChild(const QString& fileName, OpenFigures& figures)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), fileName});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    const QByteArray line = child.readAllStandardOutput().trimmed().split('\n').last();
    if (line.startsWith("refused ")) {
        figures.refused = QString::fromLocal8Bit(line.mid(8));
        return true;
    }
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 6)
        return false;
    figures = {fields[0].toLong(), fields[1].toLong(), fields[2].toLong(),
               fields[3].toDouble(), fields[4].toInt(), fields[5].toLong(), QString()};
    return true;
}

// Rows per note that make about `targetMb` of notes' XML: the XML grows by the same for every row,
// on top of what the notes take without rows, as two small groups tell.
int RowsFor(qint64 targetMb, qint64 xmlAtFewer, int fewerRows, qint64 xmlAtMore, int moreRows)
{
    const double perRow = double(xmlAtMore - xmlAtFewer) / (moreRows - fewerRows);
    const double withoutRows = double(xmlAtFewer) - perRow * fewerRows;
    return std::max(1, int((double(targetMb << 20) - withoutRows) / perRow));
}

int Measure(TVnApp& app, const QDir& folder, bool keep, const QList<QByteArray>& sizes, int companies, int notes,
            notesbuild::TNoteShape shape, benchprogram::TShownMessages& messages)
{
    constexpr int kFewerRows = 10, kMoreRows = 30;
    qint64 xmlAtFewer = 0, xmlAtMore = 0;
    // Sizes in MB are reached by rows, as two smaller groups tell; sizes in rows need no trial.
    if (std::any_of(sizes.begin(), sizes.end(), [](const QByteArray& size) { return !size.endsWith('r'); })) {
        const QString trialFile = folder.filePath(QStringLiteral("trial.vtr"));
        xmlAtFewer = SaveNotedGroup(app, trialFile, companies, notes, kFewerRows, shape);
        xmlAtMore = SaveNotedGroup(app, trialFile, companies, notes, kMoreRows, shape);
        QFile::remove(trialFile);
        if (xmlAtFewer < 0 || xmlAtMore < 0)
            return 1;
        std::printf("companies %d, notes %d each; notes XML %.1f KB per table row of every company's notes\n",
                    companies, notes, (xmlAtMore - xmlAtFewer) / 1024.0 / (kMoreRows - kFewerRows));
    }
    int failed = 0;
    for (const QByteArray& size : sizes) {
        const bool givenRows = size.endsWith('r');
        const int sizeMb = givenRows ? 0 : size.toInt();
        const int rows = givenRows ? size.chopped(1).toInt() : RowsFor(sizeMb, xmlAtFewer, kFewerRows, xmlAtMore, kMoreRows);
        const QString fileName = folder.filePath(QStringLiteral("notes%1.vtr").arg(QString::fromLatin1(size)));
        messages.Take();
        const qint64 xml = SaveNotedGroup(app, fileName, companies, notes, rows, shape);
        // Past the notes' bound the save refuses them, and the open a file that holds them: that
        // is a result of the measure, not its failure.
        if (xml < 0) {
            const QStringList shown = messages.Take();
            std::printf("%s (%d rows a note): the save refused: %s\n", size.constData(), rows,
                        qPrintable(shown.isEmpty() ? QStringLiteral("without a message") : shown.join(u"; ")));
            continue;
        }
        OpenFigures open;
        if (!OpenInChild(fileName, open)) {
            std::printf("%s: failed\n", size.constData());
            ++failed;
            continue;
        }
        if (!open.refused.isEmpty()) {
            std::printf("notes XML %6.1f MB (%d rows a note): the open refused: %s\n", xml / 1048576.0, rows,
                        qPrintable(open.refused));
            if (!keep)
                QFile::remove(fileName);
            continue;
        }
        if (open.sumNotes != notes) {
            std::printf("%s: the open gave %d notes of %d\n", size.constData(), open.sumNotes, notes);
            ++failed;
            continue;
        }
        const qint64 fileBytes = QFileInfo(fileName).size();
        if (!keep)
            QFile::remove(fileName);
        const double xmlMb = xml / 1048576.0;
        const double addedMb = (open.peakKb - open.beforeKb) / 1024.0;
        std::printf("notes XML %6.1f MB (%d rows a note, file %.1f MB): open peak %5ld MB, +%6.1f MB over %ld MB "
                    "before (%.2f MB per MB of XML); held while open +%.1f MB, the notes model %.1f MB as "
                    "the save measures it; %.0f ms\n",
                    xmlMb, rows, fileBytes / 1048576.0, open.peakKb >> 10, addedMb, open.beforeKb >> 10,
                    addedMb / xmlMb, (open.heldKb - open.beforeKb) / 1024.0, open.modelKb / 1024.0, open.ms);
    }
    return failed;
}

} // namespace

struct TNoteShapeCase
{
    const char* Name;
    int Rows;
    int TextLength; // of "Ž"
    int KeyLength;
    // The save must refuse the note (the open would not read it): the peak of that save is printed.
    bool Refused = false;
};

// The child's part for a shape: opens the file, marks it changed, saves it, saves it as `other`,
// and opens that, printing "<KB before> <open peak> <save peak> <save as peak> <reopen peak>
// <rows of the note's table> <characters of its text> <ms open> <ms save> <address space peak>",
// or "refused ...".
int CycleAndReport(TVnApp& app, const QString& fileName, const QString& other, benchprogram::TShownMessages& messages)
{
    const long beforeKb = bench::CurrentRssKb();
    bench::ResetPeak();
    const QFileInfo file(fileName);
    QElapsedTimer timer;
    timer.start();
    auto* root = static_cast<TVnRoot*>(app.OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString()));
    const double openMs = timer.nsecsElapsed() / 1e6;
    const long openKb = bench::PeakRssKb();
    if (!root || !GetVnNoteManager(*root) || GetVnNoteManager(*root)->Notes().SumNotes().empty()) {
        std::printf("refused at the open: %s\n", qPrintable(messages.Take().join(u"; ")));
        return 0;
    }
    bench::ResetPeak();
    root->SetModified(true);
    timer.restart();
    const bool saved = root->SaveDocument(false, false);
    const double saveMs = timer.nsecsElapsed() / 1e6;
    const long saveKb = bench::PeakRssKb();
    bench::ResetPeak();
    const bool savedAs = saved && TDefaultStorageManager::SaveDocument(root, other);
    const long saveAsKb = bench::PeakRssKb();
    app.CloseAllDocuments(false);
    if (!saved || !savedAs) {
        std::printf("refused at the save: %s\n", qPrintable(messages.Take().join(u"; ")));
        return 0;
    }
    malloc_trim(0);
    bench::ResetPeak();
    long rows = -1, textLength = -1, reopenKb = 0;
    if (benchprogram::BestOpenThroughApp(app, other, 1, [&](TVnRoot& reopened) {
            reopenKb = bench::PeakRssKb();
            TVnNoteManager* notes = GetVnNoteManager(reopened);
            const std::vector<TSumNote*> sums = notes ? notes->Notes().SumNotes() : std::vector<TSumNote*>();
            if (sums.size() != 1 || sums.front()->Members().empty())
                return;
            TNote* member = sums.front()->Members().front();
            if (auto* table = dynamic_cast<TListGroup*>(member->Group(2)))
                rows = table->RowCount();
            if (auto* text = dynamic_cast<TTextGroup*>(member->Group(0)))
                textLength = text->GetText().size();
        }) < 0) {
        std::printf("refused at the reopen: %s\n", qPrintable(messages.Take().join(u"; ")));
        return 0;
    }
    // The address space at its peak over the whole run of this process: a limit on it (ulimit -v)
    // refuses what would pass it, however little of it is resident.
    std::printf("%ld %ld %ld %ld %ld %ld %ld %.0f %.0f %ld\n", beforeKb, openKb, saveKb, saveAsKb, reopenKb, rows, textLength,
                openMs, saveMs, bench::StatusKb("VmPeak:"));
    return 0;
}

int MeasureShapes(TVnApp& app, const QDir& folder, benchprogram::TShownMessages& messages)
{
    const TNoteShapeCase shapes[] = {
        {"3 190 000 rows of empty cells", 3190000, 0, 0},
        {"a text of 33 000 000 \"Ž\"", 1, 33000000, 0},
        {"15 000 rows of keys of 10 000 characters", 15000, 0, 10000},
        {"32 627 rows of keys of 10 000 characters", 32627, 0, 10000, true},
    };
    int failed = 0;
    for (const TNoteShapeCase& shape : shapes) {
        const QString fileName = folder.filePath(QStringLiteral("shape.vtr"));
        const QString other = folder.filePath(QStringLiteral("shape-as.vtr"));
        qint64 xml = 0;
        double modelMb = 0;
        {
            auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
            app.SetCurrentRoot(root->RootId());
            notesbuild::AddGroupCompanies(*root, 1, kAccounts);
            notesbuild::GiveShapedNote(*root, shape.Rows, QString(shape.TextLength, QChar(0x017D)), shape.KeyLength);
            messages.Take();
            modelMb = GetVnNoteManager(*root)->OpenMemory() / 1048576.0;
            if (shape.Refused) {
                // The save refuses before it makes anything as large as the note's text.
                malloc_trim(0);
                const long before = bench::CurrentRssKb();
                bench::ResetPeak();
                bool saved = true;
                QString raised;
                try {
                    saved = TDefaultStorageManager::SaveDocument(root, fileName);
                } catch (const Exception& refusal) {
                    saved = false;
                    raised = refusal.Message();
                }
                const long peak = bench::PeakRssKb();
                app.CloseAllDocuments(false);
                malloc_trim(0);
                failed += saved;
                std::printf("%s: model %.1f MB; the save %s at a peak of +%.0f MB over the %ld MB before: %s\n", shape.Name,
                            modelMb, saved ? "DID NOT REFUSE" : "refused", (peak - before) / 1024.0, before >> 10,
                            qPrintable((messages.Take() << raised).join(u"; ")));
                QFile::remove(fileName);
                continue;
            }
            xml = NotesXmlBytes(*root);
            bool saved = false;
            try {
                saved = xml >= 0 && TDefaultStorageManager::SaveDocument(root, fileName);
            } catch (const Exception&) {
            }
            app.CloseAllDocuments(false);
            malloc_trim(0);
            if (!saved) {
                std::printf("%s: the first save refused: %s\n", shape.Name, qPrintable(messages.Take().join(u"; ")));
                ++failed;
                continue;
            }
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cycle"), fileName, other});
        const bool ran = child.waitForFinished(-1) && child.exitCode() == 0;
        const QByteArray line = child.readAllStandardOutput().trimmed().split('\n').last();
        const QList<QByteArray> fields = line.split(' ');
        if (!ran || fields.size() != 10) {
            std::printf("%s: %s\n", shape.Name, ran ? line.constData() : "failed");
            ++failed;
            continue;
        }
        const long before = fields[0].toLong();
        const auto over = [before](const QByteArray& kb) { return (kb.toLong() - before) / 1024.0; };
        const bool whole = fields[5].toLong() == shape.Rows && fields[6].toLong() == shape.TextLength;
        failed += !whole;
        std::printf("%s: notes XML %.1f MB, model %.1f MB; peaks over the %ld MB before: open +%.0f MB (%s ms), save +%.0f MB (%s ms), "
                    "save as +%.0f MB, reopen +%.0f MB; address space at most %ld MB; the note %s\n",
                    shape.Name, xml / 1048576.0, modelMb, before >> 10, over(fields[1]), fields[7].constData(), over(fields[2]),
                    fields[8].constData(), over(fields[3]), over(fields[4]), fields[9].toLong() >> 10,
                    whole ? "whole" : "NOT WHOLE");
        QFile::remove(fileName);
        QFile::remove(other);
    }
    return failed;
}

// The groups whose notes' save the scan once made slower; the 30 MB note is what builds of before
// the scan could save of such a note, timed only as a group file.
struct TScanGroup
{
    const char* Name;
    int Companies, Notes, Rows;
    notesbuild::TNoteShape Shape;
    bool CyclesOnly;
};
const TScanGroup kScanGroups[] = {
    {"a sum note of 100 MB", 2, 1, 400000, notesbuild::TNoteShape::Plain, false},
    {"a sum note of 30 MB", 2, 1, 120000, notesbuild::TNoteShape::Plain, true},
    {"20 notes of 40 000 identical rows", 1, 20, 40000, notesbuild::TNoteShape::Identical, false},
    {"200 companies of 20 notes of 50 rows", 200, 20, 50, notesbuild::TNoteShape::Plain, false},
};

// The notes' save alone (the text and the scan that measures it as the open reads it), the best of
// three, for the groups whose save the scan once made slower: one company's sum note of some 100 MB
// (2 companies of 400 000 rows), 20 notes of 40 000 identical rows, and 200 companies of 20 notes
// of 50 rows.
int MeasureSaveTimes(TVnApp& app)
{
    for (const TScanGroup& group : kScanGroups) {
        if (group.CyclesOnly)
            continue;
        auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
        app.SetCurrentRoot(root->RootId());
        notesbuild::AddGroupCompanies(*root, group.Companies, kAccounts);
        notesbuild::GiveGroupNotes(*root, group.Notes, group.Rows, group.Shape);
        double best = 1e300;
        qint64 xml = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            xml = NotesXmlBytes(*root);
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        std::printf("%s: notes XML %.1f MB, the notes' save %.0f ms\n", group.Name, xml / 1048576.0, best);
        app.CloseAllDocuments(false);
        malloc_trim(0);
    }
    return 0;
}

// CPU seconds this process has used, on every thread.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The same groups as a group file: saved by the program, then opened and saved three times as
// the group-file fuzz target does, printing the CPU time (on every thread) and the wall time of the
// opens and of the saves. Compares builds with and without a change of the notes' open or save.
int MeasureCycleTimes(TVnApp& app, const QDir& folder)
{
    const QString file = folder.filePath(QStringLiteral("cycle.vtr"));
    const QString saved = folder.filePath(QStringLiteral("cycle-saved.vtr"));
    int failed = 0;
    for (const TScanGroup& group : kScanGroups) {
        {
            auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
            app.SetCurrentRoot(root->RootId());
            notesbuild::AddGroupCompanies(*root, group.Companies, kAccounts);
            notesbuild::GiveGroupNotes(*root, group.Notes, group.Rows, group.Shape);
            bool written = false;
            try {
                written = TDefaultStorageManager::SaveDocument(root, file);
            } catch (const Exception& refusal) {
                std::printf("%s: %s\n", group.Name, qPrintable(refusal.Message()));
            }
            app.CloseAllDocuments(false);
            malloc_trim(0);
            if (!written) {
                std::printf("%s: the first save failed\n", group.Name);
                ++failed;
                continue;
            }
        }
        double openCpu = 0, saveCpu = 0, openWall = 0, saveWall = 0;
        bool whole = true;
        for (int cycle = 0; cycle < 3 && whole; ++cycle) {
            TVnRoot root;
            QElapsedTimer timer;
            timer.start();
            double cpu = ProcessCpuSeconds();
            TDefaultStorageManager(&root).Load(cycle == 0 ? file : saved);
            openCpu += ProcessCpuSeconds() - cpu;
            openWall += timer.nsecsElapsed() / 1e9;
            TVnNoteManager* notes = GetVnNoteManager(root);
            whole = notes && int(notes->Notes().SumNotes().size()) == group.Notes;
            timer.restart();
            cpu = ProcessCpuSeconds();
            try {
                whole = whole && TDefaultStorageManager::SaveDocument(&root, saved);
            } catch (const Exception& refusal) {
                std::printf("%s: %s\n", group.Name, qPrintable(refusal.Message()));
                whole = false;
            }
            saveCpu += ProcessCpuSeconds() - cpu;
            saveWall += timer.nsecsElapsed() / 1e9;
            root.UnlockDocumentFile();
        }
        failed += !whole;
        std::printf("%s: file %.1f MB; three opens %.2f s CPU (%.2f s), three saves %.2f s CPU (%.2f s)%s\n", group.Name,
                    QFileInfo(file).size() / 1048576.0, openCpu, openWall, saveCpu, saveWall,
                    whole ? "" : "; NOT WHOLE");
        QFile::remove(file);
        QFile::remove(saved);
        malloc_trim(0);
    }
    return failed;
}

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    benchprogram::KeepOutOfTheUsersFolders(home);
    QApplication qapp(argc, argv);
    tabletest::MessageTexts texts;
    benchprogram::StartAsTheProgram();
    auto messages = std::make_unique<benchprogram::TShownMessages>();
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});

    int result = 0;
    if (argc > 2 && qstrcmp(argv[1], "--open") == 0) {
        result = OpenAndReport(*app, QString::fromLocal8Bit(argv[2]), *messages);
    } else if (argc > 3 && qstrcmp(argv[1], "--cycle") == 0) {
        result = CycleAndReport(*app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), *messages);
    } else if (argc > 1 && qstrcmp(argv[1], "--save-times") == 0) {
        result = MeasureSaveTimes(*app);
    } else if (argc > 1 && qstrcmp(argv[1], "--cycle-times") == 0) {
        result = MeasureCycleTimes(*app, QDir(home.path()));
    } else if (argc > 1 && qstrcmp(argv[1], "--shapes") == 0) {
        result = MeasureShapes(*app, QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : home.path()), *messages);
        messages->Print();
    } else {
        const QList<QByteArray> sizes = QByteArray(argc > 1 ? argv[1] : "50,100,200").split(',');
        const int companies = argc > 2 ? std::atoi(argv[2]) : 100;
        const int notes = argc > 3 ? std::atoi(argv[3]) : 20;
        const bool filed = argc > 4 && qstrcmp(argv[4], "filed") == 0;
        const bool keep = argc > 5;
        const QDir folder(keep ? QString::fromLocal8Bit(argv[5]) : home.path());
        result = Measure(*app, folder, keep, sizes, companies, notes,
                         filed ? notesbuild::TNoteShape::Filed : notesbuild::TNoteShape::Plain, *messages);
        messages->Print();
    }
    app->CloseAllDocuments(false);
    messages.reset();
    app.reset();
    UnregisterLibraries();
    return result;
}
