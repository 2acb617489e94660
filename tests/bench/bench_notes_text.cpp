// Opening and saving notes whose size is in their texts or in their number, against the speed of
// their XML. Two groups of one company:
// - "text": its one note holds a text of 33 000 000 "Ž" (a character of the code page above
//   Latin-1), a group file of some tens of KB. The save and the open are timed against a tight loop
//   that writes the same characters as the file's bytes and reads them back (a table look-up a
//   character), so the ratio holds on a busy machine; both should cost a few passes over the text.
// - "many": 46 293 notes of one row each. The open is timed against a parse of the very notes' XML
//   by the XML reader the program's DOM is built on (a model document is read into it); it should
//   take a few times that parse.
// Each is saved by the program's save and opened as the program opens a group (its storage load),
// the best of a few runs, with the CPU time of every thread beside the wall time.
// Run by hand: build-rel/tests/bench_notes_text [text|many|both] [characters] [notes] [repeats]

#include "BenchProgram.h"
#include "System/Base/MessageService.h"
#include "common/RecordingMessages.h"
#include "framework/DefaultStorageManager.h"
#include "group/GroupMessages.h"
#include "group/VnRoot.h"
#include "notes/GroupNotesBuilder.h"
#include "notes/NoteGroups.h"
#include "shell/VnApp.h"
#include "shell/VnMainBlock.h"
#include "tables/TablesTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <sys/resource.h>

namespace {

constexpr int kAccounts = 20;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TTimes
{
    double Wall = 1e300, Cpu = 1e300;
    void Take(double wall, double cpu)
    {
        Wall = std::min(Wall, wall);
        Cpu = std::min(Cpu, cpu);
    }
};

// Times `work` (true when it did what it should); false when it failed.
template <class Work>
bool Time(TTimes& times, Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = CpuSeconds();
    const bool done = work();
    times.Take(timer.nsecsElapsed() / 1e9, CpuSeconds() - cpu);
    return done;
}

// The tight loop: the text written as Windows-1252 bytes through a table of the code page's
// upper half, and read back into characters through another; the seconds it took. A compiler may
// not drop it: the text read back must equal the text.
double TightLoopSeconds(const QString& text)
{
    std::array<uchar, 0x10000> toByte{};
    std::array<char16_t, 256> toChar{};
    for (int b = 0; b < 256; ++b) {
        const char16_t c = b == 0x8E ? u'\u017D' : char16_t(b);
        toChar[size_t(b)] = c;
        toByte[c] = uchar(b);
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(toByte[from[i]]);
    QString back(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(back.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        to[i] = toChar[uchar(bytes[i])];
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (back != text)
        std::printf("the tight loop lost characters\n");
    return seconds;
}

TVnRoot* NewGroup(TVnApp& app)
{
    auto* root = static_cast<TVnRoot*>(app.OpenNewRoot());
    app.SetCurrentRoot(root->RootId());
    notesbuild::AddGroupCompanies(*root, 1, kAccounts);
    return root;
}

// The text of the one note of the group, or a null text when it has none.
QString NoteText(TVnRoot& root)
{
    TVnNoteManager* notes = GetVnNoteManager(root);
    const std::vector<TSumNote*> sums = notes ? notes->Notes().SumNotes() : std::vector<TSumNote*>();
    if (sums.size() != 1 || sums.front()->Members().empty())
        return {};
    auto* text = dynamic_cast<TTextGroup*>(sums.front()->Members().front()->Group(0));
    return text ? text->GetText() : QString();
}

int MeasureText(TVnApp& app, const QDir& folder, int characters, int repeats)
{
    const QString text(characters, QChar(0x017D));
    const QString file = folder.filePath(QStringLiteral("text.vtr"));
    TTimes save, open;
    {
        TVnRoot* root = NewGroup(app);
        notesbuild::GiveShapedNote(*root, 1, text, 0);
        for (int r = 0; r < repeats; ++r) {
            if (!Time(save, [&] { return TDefaultStorageManager::SaveDocument(root, file); })) {
                std::printf("[text] the save failed\n");
                return 1;
            }
        }
        app.CloseAllDocuments(false);
    }
    // Opened, the note is saved again (as the file's next save writes it: a note read keeps its
    // text as it was read until it changes).
    bool whole = true;
    TTimes saveOpened;
    const QString again = folder.filePath(QStringLiteral("text-again.vtr"));
    for (int r = 0; r < repeats && whole; ++r) {
        TVnRoot root;
        Time(open, [&] {
            TDefaultStorageManager(&root).Load(file);
            return true;
        });
        whole = NoteText(root) == text;
        if (whole && !Time(saveOpened, [&] { return TDefaultStorageManager::SaveDocument(&root, again); })) {
            std::printf("[text] the save of the note opened failed\n");
            return 1;
        }
        root.UnlockDocumentFile();
    }
    double loop = 1e300;
    for (int r = 0; r < repeats; ++r)
        loop = std::min(loop, TightLoopSeconds(text));
    std::printf("[text] a note of %d \"\u017D\", file %.1f KB; the note %s\n", characters, QFileInfo(file).size() / 1024.0,
                whole ? "read back whole" : "NOT READ BACK WHOLE");
    std::printf("[text] save %.2f s (CPU %.2f s), %.1f ns a character; open %.2f s (CPU %.2f s), %.1f ns a character\n",
                save.Wall, save.Cpu, save.Wall * 1e9 / characters, open.Wall, open.Cpu, open.Wall * 1e9 / characters);
    std::printf("[text] the note opened saved again %.2f s (CPU %.2f s), %.1f ns a character\n", saveOpened.Wall,
                saveOpened.Cpu, saveOpened.Wall * 1e9 / characters);
    std::printf("[text] tight loop writing and reading the characters: %.3f s, %.2f ns a character; save %.0fx, open %.0fx, "
                "save of the note opened %.0fx that loop\n",
                loop, loop * 1e9 / characters, save.Wall / loop, open.Wall / loop, saveOpened.Wall / loop);
    return whole ? 0 : 1;
}

int MeasureMany(TVnApp& app, const QDir& folder, int notes, int repeats)
{
    const QString file = folder.filePath(QStringLiteral("many.vtr"));
    QByteArray xml;
    {
        TVnRoot* root = NewGroup(app);
        // The company's notes attached as a merge of its year-end data attaches them.
        TTimes attach;
        Time(attach, [&] {
            notesbuild::GiveGroupNotes(*root, notes, 1);
            return true;
        });
        std::printf("[many] %d notes attached to the group in %.2f s (CPU %.2f s), %.1f us a note\n", notes, attach.Wall,
                    attach.Cpu, attach.Wall * 1e6 / notes);
        TVnNoteManager* manager = GetVnNoteManager(*root);
        manager->PrepareSave();
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        manager->SaveToStream(buffer);
        if (!TDefaultStorageManager::SaveDocument(root, file)) {
            std::printf("[many] the save failed\n");
            return 1;
        }
        app.CloseAllDocuments(false);
    }
    TTimes open;
    int read = -1;
    for (int r = 0; r < repeats; ++r) {
        TVnRoot root;
        Time(open, [&] {
            TDefaultStorageManager(&root).Load(file);
            return true;
        });
        TVnNoteManager* manager = GetVnNoteManager(root);
        read = manager ? int(manager->Notes().SumNotes().size()) : -1;
        root.UnlockDocumentFile();
    }
    // The parse: the XML reader under the program's DOM, with its options, on a copy of the text
    // (it parses in place). The DOM itself refuses one document of this size; the open reads each
    // sum note as a document of its own.
    TTimes parse;
    for (int r = 0; r < repeats; ++r) {
        QByteArray copy(xml.constData(), xml.size());
        Time(parse, [&] {
            pugi::xml_document document;
            return bool(document.load_buffer_inplace(copy.data(), size_t(copy.size()),
                                                     pugi::parse_full | pugi::parse_ws_pcdata));
        });
    }
    std::printf("[many] %d notes of one row, notes XML %.1f MB, file %.1f MB; %d sum notes read\n", notes,
                xml.size() / 1048576.0, QFileInfo(file).size() / 1048576.0, read);
    std::printf("[many] open %.2f s (CPU %.2f s), %.1f us a note; parse of the notes' XML %.2f s: open %.1fx that parse\n",
                open.Wall, open.Cpu, open.Wall * 1e6 / notes, parse.Wall, open.Wall / parse.Wall);
    return read == notes ? 0 : 1;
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

    const QByteArray which = argc > 1 ? QByteArray(argv[1]) : QByteArray("both");
    const int characters = argc > 2 ? std::atoi(argv[2]) : 33000000;
    const int notes = argc > 3 ? std::atoi(argv[3]) : 46293;
    const int repeats = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);
    const QDir folder(home.path());
    int failed = 0;
    if (which == "text" || which == "both")
        failed += MeasureText(*app, folder, characters, repeats);
    if (which == "many" || which == "both")
        failed += MeasureMany(*app, folder, notes, repeats);
    messages->Print();
    app->CloseAllDocuments(false);
    messages.reset();
    app.reset();
    UnregisterLibraries();
    return failed;
}
