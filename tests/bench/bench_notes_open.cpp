// Opening and saving a group with year-end notes against the same group without them. A group of
// companies with their accounts, both statements placed, is built twice; in one, every company
// brings its notes (a text, a header and a three-column table per note, attached and connected as
// a merge does). Both are saved by the program's save and opened as the program opens a group
// (its open command without the dialog), by turns, the best of a few runs each; the notes should
// cost little beside the accounts. Two shapes of notes: "plain" (a short text, whole amounts) and
// "filed" (as companies file them: Norwegian and Swedish letters, amounts in øre, the closing and
// opening columns). Prints for each the open and save times and their ratios, the tight loop that
// only unpacks the entries and the memory the save and the open add.
// Run by hand: build-bench/tests/bench_notes_open [companies] [accounts] [notes] [rows] [repeats]
//                                                  [plain|filed|both]

#include "BenchLayouts.h"
#include "BenchProgram.h"
#include "BenchMemory.h"
#include "System/Base/MessageService.h"
#include "System/Base/storage/ZipStorage.h"
#include "common/RecordingMessages.h"
#include "framework/DefaultStorageManager.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/CompanyListTestSupport.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "notes/GroupNotesBuilder.h"
#include "shell/VnApp.h"
#include "shell/VnMainBlock.h"
#include "tables/TablesTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

TVnRoot* NotesOpenBuildGroup(TVnApp& app, int companyCount, int accountCount)
{
    auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
    app.SetCurrentRoot(root->RootId());
    notesbuild::AddGroupCompanies(*root, companyCount, accountCount);
    benchlayouts::PlaceBothStatements(*root);
    return root;
}

// The best of `repeats` opens through the program's open command; the sum notes opened.
qint64 NotesOpenThroughApp(TVnApp& app, const QString& fileName, int repeats, int& sumNotes)
{
    return benchprogram::BestOpenThroughApp(app, fileName, repeats, [&](TVnRoot& root) {
        TVnNoteManager* notes = GetVnNoteManager(root);
        sumNotes = notes ? int(notes->Notes().SumNotes().size()) : -1;
    });
}

qint64 NotesOpenReadEntries(const QString& fileName)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<IZipFile> zip = OpenZipFile(fileName);
    if (zip->IsEncrypted()) {
        TStorageMetaData metaData;
        metaData.LoadFromText(zip->GetComment());
        zip->SetPassword(ArchivePasswordFor(metaData.GetPassword()));
    }
    for (int i = 0; i < zip->GetCount(); ++i)
        zip->ExtractIndexToBytes(i, std::numeric_limits<qint64>::max());
    zip->Close();
    return timer.nsecsElapsed();
}

struct NotesShapeFigures
{
    qint64 plainOpenNs = std::numeric_limits<qint64>::max(), notedOpenNs = std::numeric_limits<qint64>::max();
    qint64 plainSaveNs = std::numeric_limits<qint64>::max(), notedSaveNs = std::numeric_limits<qint64>::max();
    qint64 attachNs = 0, readNs = 0, plainKb = 0, notedKb = 0;
    long builtKb = 0, saveBaseKb = 0, savePeakKb = 0, openBaseKb = 0, openPeakKb = 0;
    int sumNotes = 0;
    bool failed = false;
};

double Ratio(qint64 noted, qint64 plain)
{
    return double(noted) / double(std::max<qint64>(1, plain));
}

NotesShapeFigures MeasureNotesShape(TVnApp& app, const QTemporaryDir& home, notesbuild::TNoteShape shape,
                                    int companyCount, int accountCount, int noteCount, int rowCount, int repeats)
{
    NotesShapeFigures figures;
    const QString plain = home.filePath(QStringLiteral("plain.vtr"));
    const QString noted = home.filePath(QStringLiteral("noted.vtr"));
    {
        TVnRoot* plainRoot = NotesOpenBuildGroup(app, companyCount, accountCount);
        TVnRoot* notedRoot = NotesOpenBuildGroup(app, companyCount, accountCount);
        QElapsedTimer build;
        build.start();
        notesbuild::GiveGroupNotes(*notedRoot, noteCount, rowCount, shape);
        figures.attachNs = build.nsecsElapsed();
        figures.builtKb = bench::CurrentRssKb();
        // Saved by turns, as the opens below.
        for (int r = 0; r < repeats; ++r) {
            QElapsedTimer timer;
            timer.start();
            if (!TDefaultStorageManager::SaveDocument(plainRoot, plain)) {
                figures.failed = true;
                return figures;
            }
            figures.plainSaveNs = std::min(figures.plainSaveNs, timer.nsecsElapsed());
            bench::ResetPeak();
            const long baseKb = bench::CurrentRssKb();
            timer.start();
            try {
                if (!TDefaultStorageManager::SaveDocument(notedRoot, noted)) {
                    figures.failed = true;
                    return figures;
                }
            } catch (const Exception& error) {
                std::printf("the save with notes was refused: %s\n", qPrintable(error.Message()));
                figures.failed = true;
                app.CloseAllDocuments(false);
                return figures;
            }
            figures.notedSaveNs = std::min(figures.notedSaveNs, timer.nsecsElapsed());
            if (r == 0) {
                figures.saveBaseKb = baseKb;
                figures.savePeakKb = bench::PeakRssKb();
            }
        }
        app.CloseAllDocuments(false);
    }
    // The two files are opened by turns, the best of each kept: a machine whose speed drifts
    // over seconds then weighs on both alike.
    int plainNotes = 0;
    for (int r = 0; r < repeats; ++r) {
        figures.plainOpenNs = std::min(figures.plainOpenNs, NotesOpenThroughApp(app, plain, 1, plainNotes));
        bench::ResetPeak();
        const long baseKb = bench::CurrentRssKb();
        figures.notedOpenNs = std::min(figures.notedOpenNs, NotesOpenThroughApp(app, noted, 1, figures.sumNotes));
        if (r == 0) {
            figures.openBaseKb = baseKb;
            figures.openPeakKb = bench::PeakRssKb();
        }
    }
    figures.readNs = NotesOpenReadEntries(noted);
    figures.plainKb = QFileInfo(plain).size() / 1024;
    figures.notedKb = QFileInfo(noted).size() / 1024;
    figures.failed = figures.plainOpenNs <= 0 || figures.notedOpenNs <= 0 || figures.sumNotes != noteCount;
    return figures;
}

void PrintNotesShape(const char* name, const NotesShapeFigures& f)
{
    std::printf("[%s] notes attached and connected in %.1f ms; files: without notes %lld KB, with %lld KB\n", name,
                f.attachNs / 1e6, static_cast<long long>(f.plainKb), static_cast<long long>(f.notedKb));
    std::printf("[%s] open without notes %.1f ms, with notes %.1f ms (%d sum notes): ratio %.2fx (to hold: 2x)\n",
                name, f.plainOpenNs / 1e6, f.notedOpenNs / 1e6, f.sumNotes, Ratio(f.notedOpenNs, f.plainOpenNs));
    std::printf("[%s] save without notes %.1f ms, with notes %.1f ms: ratio %.2fx (to hold: 2x)\n", name,
                f.plainSaveNs / 1e6, f.notedSaveNs / 1e6, Ratio(f.notedSaveNs, f.plainSaveNs));
    std::printf("[%s] tight loop unpacking the entries of the file with notes: %.1f ms\n", name, f.readNs / 1e6);
    std::printf("[%s] save with notes: resident %ld MB with both groups built, peak %ld MB (+%ld MB)\n", name,
                f.builtKb >> 10, f.savePeakKb >> 10, (f.savePeakKb - f.saveBaseKb) >> 10);
    std::printf("[%s] open with notes: peak %ld MB (+%ld MB over %ld MB before)\n", name, f.openPeakKb >> 10,
                (f.openPeakKb - f.openBaseKb) >> 10, f.openBaseKb >> 10);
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
    const QString shapes = argc > 6 ? QString::fromLocal8Bit(argv[6]) : QStringLiteral("both");

    tabletest::MessageTexts texts;
    benchprogram::StartAsTheProgram();
    auto messages = std::make_unique<benchprogram::TShownMessages>();

    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    std::printf("companies %d, accounts %d, notes %d of %d rows\n", companyCount, accountCount, noteCount, rowCount);
    bool failed = false;
    for (const auto& [name, shape] : {std::pair{"plain", notesbuild::TNoteShape::Plain},
                                      std::pair{"filed", notesbuild::TNoteShape::Filed}}) {
        if (shapes != QLatin1String("both") && shapes != QLatin1String(name))
            continue;
        const NotesShapeFigures figures =
            MeasureNotesShape(*app, home, shape, companyCount, accountCount, noteCount, rowCount, repeats);
        if (figures.failed) {
            std::printf("[%s] failed\n", name);
            failed = true;
            continue;
        }
        PrintNotesShape(name, figures);
    }
    messages->Print();
    app->CloseAllDocuments(false);
    messages.reset();
    app.reset();
    UnregisterLibraries();
    return failed ? 1 : 0;
}
