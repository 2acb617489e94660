// Opening a group with year-end notes against the same group without them. A group of companies
// with their accounts, both statements placed, is saved by the program; then every company brings
// its notes (a text, a header and a three-column table per note, attached and connected as a merge
// does) and the group is saved again. Both files are opened as the program opens a group (its
// open command without the dialog), the best of a few runs each; the notes should cost little
// beside the accounts. Prints both times and their ratio, the tight loop that only unpacks the
// entries, the save's time and the memory the save and the open add.
// Run by hand: build-bench/tests/bench_notes_open [companies] [accounts] [notes] [rows] [repeats]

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

void NotesOpenBuildGroup(TVnRoot& root, int companyCount, int accountCount)
{
    notesbuild::AddGroupCompanies(root, companyCount, accountCount);
    benchlayouts::PlaceBothStatements(root);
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

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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
    auto messages = std::make_shared<vntest::RecordingMessages>();
    SetMessageHandler(messages);
    QStringList groupMessages;
    TGroupMessageHandler previous = SetGroupMessageHandler(
        [&](const TGroupMessage& m) { groupMessages << QStringLiteral("%1 %2 %3").arg(m.Number).arg(m.Tag, m.Parameter); });

    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    const QString plain = home.filePath(QStringLiteral("plain.vtr"));
    const QString noted = home.filePath(QStringLiteral("noted.vtr"));
    qint64 saveNs = 0;
    long saveBaseKb = 0, savePeakKb = 0, builtKb = 0;
    {
        auto* root = static_cast<TVnRoot*>(app->OpenNewRoot());
        app->SetCurrentRoot(root->RootId());
        NotesOpenBuildGroup(*root, companyCount, accountCount);
        if (!TDefaultStorageManager::SaveDocument(root, plain)) {
            std::fprintf(stderr, "the group could not be saved\n");
            return 1;
        }
        QElapsedTimer build;
        build.start();
        notesbuild::GiveGroupNotes(*root, noteCount, rowCount);
        const qint64 attachNs = build.nsecsElapsed();
        builtKb = bench::CurrentRssKb();
        ResetPeak();
        saveBaseKb = bench::CurrentRssKb();
        QElapsedTimer timer;
        timer.start();
        if (!TDefaultStorageManager::SaveDocument(root, noted)) {
            std::fprintf(stderr, "the group with notes could not be saved\n");
            return 1;
        }
        saveNs = timer.nsecsElapsed();
        savePeakKb = bench::PeakRssKb();
        std::printf("notes attached and connected in %.1f ms\n", attachNs / 1e6);
        app->CloseAllDocuments(false);
    }
    // The two files are opened by turns, the best of each kept: a machine whose speed drifts
    // over seconds then weighs on both alike.
    int plainNotes = 0, notedNotes = 0;
    qint64 plainNs = std::numeric_limits<qint64>::max(), notedNs = std::numeric_limits<qint64>::max();
    long openBaseKb = 0, openPeakKb = 0;
    for (int r = 0; r < repeats; ++r) {
        plainNs = std::min(plainNs, NotesOpenThroughApp(*app, plain, 1, plainNotes));
        ResetPeak();
        const long baseKb = bench::CurrentRssKb();
        notedNs = std::min(notedNs, NotesOpenThroughApp(*app, noted, 1, notedNotes));
        if (r == 0) {
            openBaseKb = baseKb;
            openPeakKb = bench::PeakRssKb();
        }
    }
    const qint64 readNs = NotesOpenReadEntries(noted);

    std::printf("companies %d, accounts %d, notes %d of %d rows; files: without notes %lld KB, with %lld KB\n",
                companyCount, accountCount, noteCount, rowCount, QFileInfo(plain).size() / 1024,
                QFileInfo(noted).size() / 1024);
    std::printf("open without notes %.1f ms, with notes %.1f ms (%d sum notes): ratio %.2fx (to hold: 2x)\n",
                plainNs / 1e6, notedNs / 1e6, notedNotes, double(notedNs) / double(std::max<qint64>(1, plainNs)));
    std::printf("tight loop unpacking the entries of the file with notes: %.1f ms\n", readNs / 1e6);
    std::printf("save with notes %.1f ms: resident %ld MB with the group built, peak %ld MB (+%ld MB)\n", saveNs / 1e6,
                builtKb >> 10, savePeakKb >> 10, (savePeakKb - saveBaseKb) >> 10);
    std::printf("open with notes: peak %ld MB (+%ld MB over %ld MB before)\n", openPeakKb >> 10,
                (openPeakKb - openBaseKb) >> 10, openBaseKb >> 10);
    const QStringList shown = groupMessages + messages->shown;
    if (!shown.isEmpty())
        std::printf("messages shown: %lld, the first: %s\n", static_cast<long long>(shown.size()),
                    qPrintable(shown.mid(0, 3).join(QStringLiteral("; "))));
    app->CloseAllDocuments(false);
    SetGroupMessageHandler(std::move(previous));
    SetMessageHandler(nullptr);
    app.reset();
    UnregisterLibraries();
    return plainNs > 0 && notedNs > 0 && notedNotes == noteCount ? 0 : 1;
}
