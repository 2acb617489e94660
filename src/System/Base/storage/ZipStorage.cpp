/*
 * Opens a zip-based document and reads its entries back, and also holds the storage layer's backup
 * settings and builds the archive password. A reader opens the file in its constructor, where
 * failure becomes a status; the index is parsed only when the first entry or the entry count is
 * asked for. Loading the index also starts a helper thread that unpacks one large entry ahead of
 * its turn. ReadEntry then walks an entry and its children, and ReadFile feeds each file from the
 * helper's bytes or from the shared archive. The helper has to finish before that archive is
 * closed.
 */
#include "System/Base/storage/ZipStorage.h"

#include "System/Base/WorkProgress.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageFiles.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

// An archive protected under one pair of words opens only with the same pair, so changing a
// default affects documents already saved with it.
const QString kArchiveWordBefore = QStringLiteral("Lindormen");
const QString kArchiveWordAfter = QStringLiteral("Fjellvind");

namespace {

struct StorageSettings
{
    bool backupOnSave = false;
    QString backupFolder;
    QString backupFailure;
};

// The instance is built on the first call, so it is ready even for code that runs during static
// initialisation.
StorageSettings& Settings()
{
    static StorageSettings settings;
    return settings;
}

QString ArchiveWord(const QString& name, const QString& defaultValue)
{
    if (!TZOLSettings::IsInitialized())
        return defaultValue;
    QString value;
    TZOLSettings::GetInstance().ReadString(QStringLiteral("Storage"), name, value, false, defaultValue);
    return value;
}

// The document's own message for an entry that cannot be extracted, or whose entry found its
// data damaged (ECorruptFileException); the cause goes to the log.
ECorruptFileException CorruptFile(const QString& fileName, const QString& name, const std::exception& error)
{
    vn::LogLine(QStringLiteral("TZipReadManager.ReadEntry: %1: %2").arg(name, QString::fromUtf8(error.what())));
    return ECorruptFileException(QStringLiteral("The file \"%1\" is corrupt and cannot be read.").arg(fileName));
}

} // namespace

bool BackupOnSave()
{
    return Settings().backupOnSave;
}

void SetBackupOnSave(bool on)
{
    Settings().backupOnSave = on;
}

QString StorageBackupFolder()
{
    return Settings().backupFolder;
}

void SetStorageBackupFolder(const QString& folder)
{
    Settings().backupFolder = folder;
}

QString StorageBackupFailure()
{
    return Settings().backupFailure;
}

void SetStorageBackupFailure(const QString& backup)
{
    Settings().backupFailure = backup;
}

QString ArchivePasswordFor(const QString& documentPassword)
{
    // The parts are joined without a separator: words "A" and "B" around "pw" give "ApwB", and an
    // empty document password still gives "AB".
    return ArchiveWord(QStringLiteral("ArchiveWordBefore"), kArchiveWordBefore) + documentPassword +
           ArchiveWord(QStringLiteral("ArchiveWordAfter"), kArchiveWordAfter);
}

// ---------------------------------------------------------------------------------------------
// TZipStorage

TZipStorage::TZipStorage() : m_archive(CreateZipFile()), m_metaData(std::make_unique<TStorageMetaData>())
{
}

TZipStorage::~TZipStorage() = default;

void TZipStorage::SetArchivePassword()
{
    // Takes the password the metadata holds at this moment, so it has to be called again once that
    // password has changed.
    m_archive->SetPassword(ArchivePasswordFor(m_metaData->GetPassword()));
}

void TZipStorage::WriteComment()
{
    // The modified mark is cleared last, so it survives if building or setting the comment throws.
    m_archive->SetComment(m_metaData->SaveToText());
    m_metaData->SetModified(false);
}

void TZipStorage::OpenFile(const QString& fileName)
{
    SetArchivePassword();
    m_archive->SetFileName(fileName);
    if (!QFileInfo::exists(fileName)) {
        m_status = StorageStatus::Missing;
        return;
    }
    // NotExclusive is no failure here: the archive is still opened and its metadata read, and the
    // status stands unless a later step replaces it.
    m_status = vn::CanOpenExclusive(fileName) ? StorageStatus::Ok : StorageStatus::NotExclusive;
    try {
        m_archive->Open(fileName, false);
        if (m_archive->GetCount() == 0)
            m_status = StorageStatus::NotContainer;
        else if (!m_archive->IsEncrypted())
            m_archive->SetPassword(QString());
    } catch (const EZipFileOpenError&) {
        m_status = StorageStatus::OpenError;
    } catch (const std::exception&) {
        m_status = StorageStatus::NotContainer;
    }
    // Only a file that opened as an archive with entries gets further, whether or not it could be
    // opened exclusively.
    if (m_status != StorageStatus::Ok && m_status != StorageStatus::NotExclusive)
        return;
    const QString comment = m_archive->GetComment();
    // The metadata lives in the comment, so an ordinary zip without one is not taken for a
    // document.
    if (comment.isEmpty()) {
        m_status = StorageStatus::NotContainer;
        return;
    }
    try {
        m_metaData->LoadFromText(comment);
    } catch (const std::exception&) {
        m_status = StorageStatus::NotContainer;
        return;
    }
    // The first call ran before the metadata was loaded; the password is built again from what it
    // holds now. An archive without encryption keeps the empty password set above.
    if (m_archive->IsEncrypted())
        SetArchivePassword();
    // Replaces Ok and NotExclusive alike, so a file that is both read-only and in use reports
    // ReadOnly.
    if (vn::storage::IsReadOnlyFile(fileName))
        m_status = StorageStatus::ReadOnly;
}

// ---------------------------------------------------------------------------------------------
// TZipReadManager

namespace {

TEntryBytesPreparer& EntryBytesPreparer()
{
    static TEntryBytesPreparer preparer;
    return preparer;
}

// Entry names as the archive compares them.
QString EntryKey(QString name)
{
    // For example, "Data\0.TMP" becomes "data/0.tmp". Both sides of a comparison must go through
    // here.
    return name.replace(u'\\', u'/').toLower();
}

} // namespace

void SetEntryBytesPreparer(TEntryBytesPreparer preparer)
{
    // Takes effect for indexes loaded from now on: a helper already running works with its own
    // copy.
    EntryBytesPreparer() = std::move(preparer);
}

TZipReadManager::TZipReadManager(const QString& fileName) : m_fileName(fileName)
{
    OpenFile(fileName);
}

// Metadata changed in memory are not written back: a reader leaves the file as it found it.
TZipReadManager::~TZipReadManager()
{
    // The helper reads the file under this archive's lock.
    if (m_prefetch.valid())
        m_prefetch.wait();
    // Entries were given a raw pointer to the metadata, which the base class frees only after this
    // destructor has run.
    m_entries.clear();
    m_archive->Close();
}

TXMLFileType TZipReadManager::ParseIndex()
{
    // Extraction stands outside the try, so its errors pass through unchanged and only a parsing
    // error becomes EStorageException.
    const QByteArray index = m_archive->ExtractToBytes(kStorageIndexName, kMaxIndexSize);
    try {
        return LoadIndexDocument(index);
    } catch (const vn::EXmlDomError& error) {
        throw EStorageException(QStringLiteral("Error parsing Index.xml. (%1)").arg(error.Message()));
    }
}

void TZipReadManager::LoadIndex()
{
    if (m_indexLoaded)
        return;
    // The tree is kept in a member because the entries are built on its elements.
    m_index = ParseIndex();
    // If creating an entry throws, m_indexLoaded stays false and the next call starts over, here
    // with a half-filled list.
    m_entries.clear();
    for (const TXMLEntryType& element : m_index.Entries()) {
        // Elements that yield no reader are skipped, so positions count the readers made: if the
        // second of three elements yields none, GetEntry(1) is the third.
        if (auto entry = CreateReadEntry(element, m_metaData.get()))
            m_entries.push_back(std::move(entry));
    }
    m_indexLoaded = true;
    // Must follow the loop above, since OwnBoundOf searches m_entries for the bound of the chosen
    // file.
    StartPrefetch();
}

void TZipReadManager::StartPrefetch()
{
    // Starting at -1 lets even an empty file qualify, and on a tie the first one stays. With sizes
    // of 10, 300 and 40 MB the last is chosen, because 300 MB is over kMaxEntryInMemory. The index
    // is left out as it has already been read.
    qint64 largest = -1;
    for (int i = 0; i < m_archive->GetCount(); ++i) {
        const IZipEntry& file = m_archive->GetZipEntry(i);
        if (file.GetSize() > largest && file.GetSize() <= kMaxEntryInMemory
            && EntryKey(file.GetName()) != EntryKey(kStorageIndexName)) {
            largest = file.GetSize();
            m_prefetchName = file.GetName();
        }
    }
    if (largest < 0)
        return;
    // Unpacked as the load would unpack it: an entry of the program's own to its own bound.
    const qint64 own = OwnBoundOf(m_prefetchName);
    try {
        // Everything is captured by value, so the helper touches no member of the reader while the
        // load goes on. The async policy asks for a real thread; a deferred call would run only
        // when the result is fetched.
        m_prefetch = std::async(std::launch::async, [fileName = m_fileName, password = m_archive->GetPassword(),
                                                     name = m_prefetchName, own, prepare = EntryBytesPreparer()] {
            TPrefetched done;
            try {
                // A second archive object is needed because the load uses m_archive at the same
                // time.
                const std::unique_ptr<IZipFile> zip = OpenHeldZipFile(fileName);
                zip->SetPassword(password);
                done.Bytes = own > 0 ? zip->ExtractOwnToBytes(name, own) : zip->ExtractToBytes(name, kMaxEntryInMemory);
                if (prepare)
                    done.Prepared = prepare(done.Bytes);
                // Set last, so an exception from the preparer also discards the bytes, and the
                // load unpacks them again.
                done.Unpacked = true;
            } catch (...) {
                // The load unpacks the entry itself when it comes to it.
                done = {};
            }
            return done;
        });
    } catch (const std::system_error&) {
        // Without a thread the entry is unpacked in its turn.
    }
}

qint64 TZipReadManager::OwnBoundOf(const QString& name) const
{
    // The whole tree is searched with a stack of borrowed pointers; m_entries keeps their targets
    // alive.
    std::vector<const TStorageReadEntry*> pending;
    for (const auto& entry : m_entries)
        pending.push_back(entry.get());
    while (!pending.empty()) {
        const TStorageReadEntry* entry = pending.back();
        pending.pop_back();
        const TXMLEntryType& element = entry->Element();
        // This must stay the same choice ReadEntry makes between the list and the single name, or
        // the bound would be looked up for files the entry does not read.
        const QStringList names = element.HasNames() && element.GetNames().Count() > 0 ? element.GetNames().Names()
                                                                                        : QStringList{element.GetName()};
        for (const QString& file : names) {
            if (EntryKey(file) == EntryKey(name))
                return entry->MaxBytesInMemory();
        }
        for (int i = 0; i < entry->GetChildCount(); ++i)
            pending.push_back(&entry->GetChild(i));
    }
    return 0;
}

bool TZipReadManager::TakePrefetched(const QString& name, QByteArray& bytes)
{
    // A different name leaves the future untouched, so the result still waits for its own entry.
    if (!m_prefetch.valid() || EntryKey(name) != EntryKey(m_prefetchName))
        return false;
    // Blocks until the helper is done. The future is invalid afterwards, so the bytes are handed
    // out once at most and a second read of the same file unpacks it again.
    TPrefetched done = m_prefetch.get();
    if (!done.Unpacked)
        return false;
    bytes = std::move(done.Bytes);
    m_prepared = std::move(done.Prepared);
    return true;
}

int TZipReadManager::GetEntryCount()
{
    LoadIndex();
    return static_cast<int>(m_entries.size());
}

TStorageReadEntry& TZipReadManager::GetEntry(int index)
{
    // Comes before the range check, which would otherwise test against an empty list.
    LoadIndex();
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        throw EArgumentError(QStringLiteral("TZipReadManager.GetEntry: index %1 out of range.").arg(index));
    return *m_entries[static_cast<size_t>(index)];
}

double TZipReadManager::ShareOf(const QString& name)
{
    // Negative means not yet counted; an archive with no bytes ends at 0 and is not counted again.
    if (m_totalSize < 0) {
        m_totalSize = 0;
        for (int i = 0; i < m_archive->GetCount(); ++i) {
            const IZipEntry& file = m_archive->GetZipEntry(i);
            const qint64 size = file.GetSize();
            m_fileSizes.insert(EntryKey(file.GetName()), size);
            m_totalSize += size;
        }
    }
    // With an index of 100 bytes and files of 100 and 200, the files get 0.25 and 0.5; the index
    // counts in the total. A name not in the archive gets 0.
    return m_totalSize > 0 ? double(m_fileSizes.value(EntryKey(name))) / double(m_totalSize) : 0.0;
}

void TZipReadManager::ReadFile(TStorageReadEntry& entry, const QString& name, int number, void* target)
{
    // Each file read is a step of the load, as long as its share of the bytes.
    const TWorkProgressPart step(name.isEmpty() ? 0.0 : ShareOf(name));
    std::unique_ptr<QIODevice> stream;
    if (!name.isEmpty()) {
        stream = entry.CreateStream(number, target);
        // If the archive has no such file, the entry still gets the stream, just as it created it.
        if (stream && m_archive->EntryExists(name)) {
            try {
                // A stream in memory takes no more than a document may hold; an empty one takes
                // the unpacked bytes over rather than a second copy of them.
                if (auto* buffer = qobject_cast<QBuffer*>(stream.get())) {
                    QByteArray bytes;
                    const qint64 own = entry.MaxBytesInMemory();
                    const qint64 bound = own > 0 ? own : kMaxEntryInMemory;
                    // Bytes unpacked ahead were held to the general bound only; unpacking again
                    // says what is wrong with an entry over its own.
                    if (!TakePrefetched(name, bytes) || bytes.size() > bound)
                        bytes = own > 0 ? m_archive->ExtractOwnToBytes(name, bound) : m_archive->ExtractToBytes(name, bound);
                    if (buffer->size() == 0)
                        buffer->buffer().swap(bytes);
                    else
                        buffer->write(bytes);
                } else {
                    m_archive->ExtractToStream(*stream, name);
                }
            } catch (const EWorkCancelled&) {
                // A cancelled load must not reach the handler below, where it would be offered to
                // the entry as an unpack failure or reported as a corrupt file.
                throw;
            } catch (const std::exception& error) {
                // True means the entry has dealt with the failure: ReadStream is skipped for this
                // file and the load goes on with the next.
                if (entry.TakeUnpackFailure(UnpackFailure(name, error), number, target))
                    return;
                throw CorruptFile(m_fileName, name, error);
            }
            // Writing leaves the position at the end, where the entry would find nothing to read.
            stream->seek(0);
        }
    }
    try {
        // Called even with a null stream, when the name is empty or the entry made none.
        // Exceptions other than ECorruptFileException pass through as they are.
        entry.ReadStream(stream, number, target);
    } catch (const ECorruptFileException& error) {
        throw CorruptFile(m_fileName, name, error);
    }
}

TUnpackFailure TZipReadManager::UnpackFailure(const QString& name, const std::exception& error)
{
    TUnpackFailure failure;
    failure.TooLarge = dynamic_cast<const EZipEntryTooLarge*>(&error) != nullptr;
    failure.Message = QString::fromUtf8(error.what());
    // A failure here is only logged and leaves Stored null, so the error that brought us here is
    // still the one reported.
    try {
        failure.Stored = std::make_shared<const TZipStoredEntry>(m_archive->ExtractStored(name));
    } catch (const std::exception& stored) {
        vn::LogLine(QStringLiteral("TZipReadManager.ReadEntry: %1 cannot be kept as stored: %2")
                        .arg(name, QString::fromUtf8(stored.what())));
    }
    return failure;
}

void TZipReadManager::ReadEntry(TStorageReadEntry& entry, void* target)
{
    const TXMLEntryType& element = entry.Element();
    if (!element.HasNames() || element.GetNames().Count() == 0) {
        ReadFile(entry, element.GetName(), 0, target);
    } else {
        const QStringList names = element.GetNames().Names();
        // The position in the list tells the entry which file it gets: "3.tmp" and "4.tmp" arrive
        // as numbers 0 and 1.
        for (int i = 0; i < names.size(); ++i)
            ReadFile(entry, names[i], i, target);
    }
    // An entry that returns true has read its children itself; otherwise they are read here, into
    // the same target.
    if (!entry.ReadChildren(*this, target)) {
        for (int i = 0; i < entry.GetChildCount(); ++i)
            ReadEntry(entry.GetChild(i), target);
    }
}

void TZipReadManager::ReadEntryAt(int index, void* target)
{
    ReadEntry(GetEntry(index), target);
}

void TZipReadManager::FindEntries(const QString& typeName, const TStorageReadEntryClass& entryClass,
                                  TXMLFileType& index, std::vector<std::unique_ptr<TStorageReadEntry>>& list)
{
    // Leaves m_index and m_entries alone, so a search works whether or not the index is loaded and
    // starts no helper.
    index = ParseIndex();
    // Depth-first, each entry before its children.
    std::vector<TXMLEntryType> pending = index.Entries();
    // Elements are taken from the back, hence the reversal here and for the children below. For A
    // with children A1 and A2, followed by B, the order is A, A1, A2, B.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        // A copy, because pop_back destroys the slot and the insert below may move the rest.
        const TXMLEntryType element = pending.back();
        pending.pop_back();
        if (element.GetType() == typeName)
            list.push_back(ConstructReadEntry(entryClass, element, m_metaData.get()));
        if (element.HasChildren()) {
            const std::vector<TXMLEntryType> children = element.GetChildren().Entries();
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
}

void TZipReadManager::Close()
{
    // The result is not fetched, so the future stays valid and the wait in the destructor returns
    // at once.
    if (m_prefetch.valid())
        m_prefetch.wait();
    m_archive->Close();
}
