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

namespace {

constexpr int kAccounts = 20;

// Counts what is written: the notes' XML is measured without being held.
class TByteCounter : public QIODevice
{
public:
    TByteCounter() { open(QIODevice::WriteOnly); }
    qint64 Count() const { return m_count; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        m_count += size;
        return size;
    }

private:
    qint64 m_count = 0;
};

qint64 NotesXmlBytes(TVnRoot& root)
{
    TByteCounter counter;
    TVnNoteManager* notes = GetVnNoteManager(root);
    notes->PrepareSave();
    notes->SaveToStream(counter);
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
    const bool saved = TDefaultStorageManager::SaveDocument(root, fileName);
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
               fields[3].toDouble(), fields[4].toInt(), fields[5].toLong()};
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
    const QString trialFile = folder.filePath(QStringLiteral("trial.vtr"));
    const qint64 xmlAtFewer = SaveNotedGroup(app, trialFile, companies, notes, kFewerRows, shape);
    const qint64 xmlAtMore = SaveNotedGroup(app, trialFile, companies, notes, kMoreRows, shape);
    QFile::remove(trialFile);
    if (xmlAtFewer < 0 || xmlAtMore < 0)
        return 1;
    std::printf("companies %d, notes %d each; notes XML %.1f KB per table row of every company's notes\n",
                companies, notes, (xmlAtMore - xmlAtFewer) / 1024.0 / (kMoreRows - kFewerRows));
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
