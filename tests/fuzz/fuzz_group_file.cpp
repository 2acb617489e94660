// A whole group file (.vtr) opened into a group root as the program opens it, then saved, opened
// and saved again. The first save after opening completes what the file lacked (a missing group
// year, say), so the saved files are compared from the second save on: every entry of the second
// and the third save must be the same. The forms-engine entries are registered too, so forms data
// in the file (the engine's own and XML) and the yearbook notes are read as the program reads them.
// The target runs as the program's own version, so that the files it saves today are read, and
// those of earlier versions are converted as an open converts them. Notes the program saved after
// reading them must be read again: a saved group whose notes its open refuses is a finding. Notes
// the first open refused are written back as the file stored them, and compared so.
#include "FuzzSupport.h"

#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "FuzzEngineSchema.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "group/ConsolidatedDataXml.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnArchiveEntries.h"
#include "group/VnRoot.h"
#include "group/YearbookNotesHook.h"
#include "notes/NotesLibrary.h"
#include "tables/TablesLibrary.h"

#include <QCryptographicHash>
#include <QFile>
#include <new>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "group_file";

void PrepareGroupFiles()
{
    static const bool prepared = [] {
        RegisterModelView();
        RegisterTables();
        RegisterGroupEntries();
        RegisterNotes();
        RegisterConsolidatedDataXmlClasses();
        RegisterNoConsolidatedDataVantrolXmlClasses();
        RegisterDuzoModelManager();
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QString::fromLatin1(vn::fuzz::kEngineSchema));
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("%1.%2").arg(VN_VERSION_MAJOR).arg(VN_VERSION_MINOR));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        return true;
    }();
    (void)prepared;
}

struct TOpened
{
    bool Saved = false;
    bool NotesRefused = false;
};

// Opens the file into a fresh root and saves the root to `saved`. Notes that must be read are
// notes the program saved after reading them.
TOpened OpenAndSave(const QString& file, const QString& saved, bool mustOpen, bool notesMustBeRead)
{
    TVnRoot root;
    try {
        TDefaultStorageManager(&root).Load(file);
    } catch (const Exception& e) {
        if (mustOpen)
            Finding(kTarget, QStringLiteral("a saved group does not open: ") + e.Message());
        return {};
    }
    const bool notesRefused = YearbookNotesRefused(root);
    if (notesRefused && notesMustBeRead)
        Finding(kTarget, QStringLiteral("a saved group opens without the notes it was saved with"));
    QFile::remove(saved);
    try {
        if (!TDefaultStorageManager::SaveDocument(&root, saved))
            Finding(kTarget, QStringLiteral("an opened group is not saved"));
    } catch (const Exception& e) {
        if (mustOpen)
            Finding(kTarget, QStringLiteral("an opened group cannot be saved again: ") + e.Message());
        // The first save may refuse what it cannot write: nothing is lost.
        return {};
    } catch (const std::bad_alloc&) {
        // Short of memory the program's save ends with a message and the file as it was (a
        // replay under a memory limit): no finding, as nothing is lost.
        return {};
    }
    root.UnlockDocumentFile();
    return {true, notesRefused};
}

// Every entry of the archive as its name and a digest of its bytes (an entry may be tens of MB);
// an entry that does not unpack (notes kept as the file stored them) by its data as stored.
QString Entries(const QString& file)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->SetPassword(ArchivePasswordFor(QString()));
    zip->Open(file, true);
    QString text;
    for (int i = 0; i < zip->GetCount(); ++i) {
        const QString name = zip->GetZipEntry(i).GetName();
        QByteArray digested;
        try {
            digested = zip->ExtractIndexToBytes(i, 1 << 28);
        } catch (const EZipFileException&) {
            const TZipStoredEntry stored = zip->ExtractStored(name);
            digested = "stored " + QByteArray::number(stored.Size) + ' ' + QByteArray::number(stored.Crc) + ' ' + stored.Packed;
        }
        text += name + u' ' + QString::fromLatin1(QCryptographicHash::hash(digested, QCryptographicHash::Sha256).toHex()) + u'\n';
    }
    zip->Close();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    PrepareGroupFiles();
    const QString input = vn::fuzz::WriteWorkFile(QStringLiteral("input.vtr"),
                                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString first = vn::fuzz::WorkFolder() + QStringLiteral("/first.vtr");
    const QString second = vn::fuzz::WorkFolder() + QStringLiteral("/second.vtr");
    const QString third = vn::fuzz::WorkFolder() + QStringLiteral("/third.vtr");
    // The seeds are groups the program saved, one of them as the program's own version: each
    // must open, or the target would fuzz no file of today (one read as "too new", say).
    const bool seed = vn::fuzz::ReplayedName().startsWith(u"seed-");
    const TOpened opened = OpenAndSave(input, first, seed, seed);
    if (!opened.Saved)
        return 0;
    const TOpened again = OpenAndSave(first, second, true, !opened.NotesRefused);
    OpenAndSave(second, third, true, !again.NotesRefused);
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved group reads otherwise"), Entries(second), Entries(third));
    return 0;
}
