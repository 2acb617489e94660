#pragma once

#include <QHash>

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/StorageIndex.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/StagingFolder.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QIODevice;

// The document container: a standard zip archive holding "index.xml", numbered data files
// ("0.tmp", "1.tmp", ...) and the metadata in the archive comment. Every entry is protected with
// the zip format's traditional password scheme, whose password is built from two words of the
// storage settings around the document password; that keeps the content out of plain sight only.

// The container's index entry.
inline const QString kStorageIndexName = QStringLiteral("index.xml");

// Open status of a container file.
namespace StorageStatus {
constexpr quint8 Ok = 0;           // a document container, readable and writable
constexpr quint8 NoEndRecord = 1;  // (quick check) the end-of-central-directory record was not found
constexpr quint8 NotContainer = 2; // not a zip, no entries, no comment, or unreadable
constexpr quint8 NotExclusive = 3; // cannot be opened exclusively for reading and writing
constexpr quint8 OpenError = 4;    // opening the archive failed with a file-open error
constexpr quint8 ReadOnly = 5;     // a document container nobody may write
constexpr quint8 Missing = 6;      // the file does not exist
} // namespace StorageStatus

// The largest "index.xml", and the largest entry file read into a memory stream, that a document
// may hold; larger ones are refused before they are unpacked, so a small document cannot fill the
// memory.
constexpr qint64 kMaxIndexSize = qint64(64) << 20;
constexpr qint64 kMaxEntryInMemory = qint64(256) << 20;

// Settings of the storage layer (one set per process, read at every commit). The application
// sets both before a save.
bool BackupOnSave();
void SetBackupOnSave(bool on);
// Empty puts the backup beside the document.
QString StorageBackupFolder();
void SetStorageBackupFolder(const QString& folder);
// The backup copy the last commit could not make (its path), or empty when it made it or none
// was due. The save itself goes on without it; the application tells the user.
QString StorageBackupFailure();
void SetStorageBackupFailure(const QString& backup);

// The archive password of a document: a fixed word, the document password, a second fixed word.
// The words are the settings "ArchiveWordBefore" and "ArchiveWordAfter" of section "Storage"
// (defaults kArchiveWordBefore and kArchiveWordAfter).
extern const QString kArchiveWordBefore;
extern const QString kArchiveWordAfter;
QString ArchivePasswordFor(const QString& documentPassword);

class IStorageReadManager
{
public:
    virtual ~IStorageReadManager() = default;
    virtual quint8 GetStatus() const = 0;
    virtual TStorageMetaData& GetMetaData() = 0;
    // Loads the index on first use.
    virtual int GetEntryCount() = 0;
    // Raises EArgumentError for an index out of range.
    virtual TStorageReadEntry& GetEntry(int index) = 0;
    // Extracts the entry's files and hands them to it, then reads its children.
    virtual void ReadEntry(TStorageReadEntry& entry, void* target) = 0;
    virtual void ReadEntryAt(int index, void* target) = 0;
    // Readers of entryClass for every entry of that type at any depth, from a fresh parse of the
    // index, which is handed out through index (it keeps the elements alive).
    virtual void FindEntries(const QString& typeName, const TStorageReadEntryClass& entryClass, TXMLFileType& index,
                             std::vector<std::unique_ptr<TStorageReadEntry>>& list) = 0;
    virtual void Close() = 0;
};

class IStorageWriteManager
{
public:
    virtual ~IStorageWriteManager() = default;
    // parentNode is the parent's "entry" element, or a null element for a top-level entry.
    virtual void WriteEntry(IStorageWriteEntry& entry, const TXMLEntryType& parentNode) = 0;
    virtual void Commit() = 0;
    // Entries may add keys during the save.
    virtual TStorageMetaData& GetMetaData() = 0;
    virtual TWriteSettings& GetWriteSettings() = 0;
};

class IStorageFileWriter
{
public:
    virtual ~IStorageFileWriter() = default;
    // Copies the whole stream into the save as a file of that name, without an index element.
    virtual void AddStream(QIODevice& stream, const QString& name) = 0;
};

// The common base: archive, metadata, open status and index.
class TZipStorage
{
public:
    TZipStorage();
    virtual ~TZipStorage();
    TZipStorage(const TZipStorage&) = delete;
    TZipStorage& operator=(const TZipStorage&) = delete;

    quint8 Status() const { return m_status; }
    TStorageMetaData& MetaData() { return *m_metaData; }
    IZipFile& Archive() { return *m_archive; }

    // Opens the archive on the file and reads its metadata; every failure becomes a status.
    void OpenFile(const QString& fileName);
    void SetArchivePassword();
    // The metadata as the archive comment; the metadata is no longer marked modified.
    void WriteComment();

protected:
    std::unique_ptr<IZipFile> m_archive;
    quint8 m_status = StorageStatus::NotContainer;
    std::unique_ptr<TStorageMetaData> m_metaData;
    TXMLFileType m_index;
};

// The reading side. Opens the file at creation (the status tells how that went; nothing is
// raised) and never writes to it.
// Work a reader does on the bytes of an entry before it reads them. A load unpacks the largest
// entry of the archive on a helper thread while the entries before it are read, and hands its
// bytes to the preparer there; what the preparer returns (or nothing) is kept until the load
// ends. It runs beside the load, so it may touch nothing but the bytes and what it makes.
using TEntryBytesPreparer = std::function<std::shared_ptr<void>(const QByteArray&)>;
void SetEntryBytesPreparer(TEntryBytesPreparer preparer);

class TZipReadManager : public TZipStorage, public IStorageReadManager
{
public:
    explicit TZipReadManager(const QString& fileName);
    ~TZipReadManager() override;

    quint8 GetStatus() const override { return m_status; }
    TStorageMetaData& GetMetaData() override { return *m_metaData; }
    int GetEntryCount() override;
    TStorageReadEntry& GetEntry(int index) override;
    void ReadEntry(TStorageReadEntry& entry, void* target) override;
    void ReadEntryAt(int index, void* target) override;
    void FindEntries(const QString& typeName, const TStorageReadEntryClass& entryClass, TXMLFileType& index,
                     std::vector<std::unique_ptr<TStorageReadEntry>>& list) override;
    void Close() override;

    const QString& FileName() const { return m_fileName; }

private:
    void LoadIndex();
    // "index.xml" parsed; raises EStorageException "Error parsing Index.xml. (%s)".
    TXMLFileType ParseIndex();
    void ReadFile(TStorageReadEntry& entry, const QString& name, int number, void* target);
    // Why the file could not be unpacked, with the file as stored when it can be read so.
    TUnpackFailure UnpackFailure(const QString& name, const std::exception& error);
    // Starts unpacking the largest entry on a helper thread with an archive of its own.
    void StartPrefetch();
    // The bound of its own of the entry that reads that file (MaxBytesInMemory); 0 for none.
    qint64 OwnBoundOf(const QString& name) const;
    // The bytes of the entry unpacked ahead, when it is that entry and unpacking it succeeded;
    // otherwise the entry is unpacked as any other, which says what is wrong with it.
    bool TakePrefetched(const QString& name, QByteArray& bytes);
    // The share of the archive's unpacked bytes that a file holds, for the progress of a load.
    double ShareOf(const QString& name);

    QString m_fileName;
    QHash<QString, qint64> m_fileSizes;
    qint64 m_totalSize = -1;
    bool m_indexLoaded = false;
    std::vector<std::unique_ptr<TStorageReadEntry>> m_entries;
    struct TPrefetched
    {
        bool Unpacked = false;
        QByteArray Bytes;
        std::shared_ptr<void> Prepared;
    };
    QString m_prefetchName;
    std::shared_ptr<void> m_prepared;
    // Last, so that it is waited for before anything else goes.
    std::future<TPrefetched> m_prefetch;
};

// The writing side, for exactly one save: create, WriteEntry any number of times, Commit. Streams
// are staged as files in a private temp folder; the new archive is built in a hidden staging
// folder beside the target (".<name>.<random>.save") and renamed over it with the target's
// permissions and group, so a save that fails at any point leaves the target as it was. A writer
// released without a commit removes what it staged; what a killed save left beside the target
// (staging folders whose lock nobody holds) goes at the next save of it.
class TZipWriteManager : public TZipStorage, public IStorageWriteManager, public IStorageFileWriter
{
public:
    TZipWriteManager(const QString& targetFileName, const TStorageMetaData* metaData);
    ~TZipWriteManager() override;

    void WriteEntry(IStorageWriteEntry& entry, const TXMLEntryType& parentNode) override;
    void Commit() override;
    TStorageMetaData& GetMetaData() override { return *m_metaData; }
    TWriteSettings& GetWriteSettings() override { return m_writeSettings; }
    void AddStream(QIODevice& stream, const QString& name) override;

    const QString& TargetFileName() const { return m_targetFileName; }
    // The staging folder (with a trailing "/") and the files staged so far, in write order.
    const QString& TempFolder() const { return m_tempFolder; }
    const QStringList& TempFiles() const { return m_tempFiles; }

    // The backup name of a document: the extension ".vtr" gives ".~vt", ".~vt" gives ".$~v"; in
    // folder when it is not empty.
    static QString BackupFileName(const QString& fileName, const QString& folder);

private:
    void Prepare(const TStorageMetaData* metaData);
    QString NextTempFileName();
    TXMLEntryType AddIndexEntry(IStorageWriteEntry& entry, const TXMLEntryType& parentNode, const QStringList& files);
    void CheckAddedFiles();
    void MakeBackup(const QString& fileName);
    void CleanUp();

    QString m_targetFileName;
    vn::StagingFolder m_staging;
    QString m_tempArchive;
    QString m_tempFolder;
    QStringList m_tempFiles;
    // Those of the files that were never written: the archive holds their entries deflated.
    QSet<QString> m_heldFiles;
    TWriteSettings m_writeSettings;
    int m_counter = 0;
};

// The status of a file without opening the archive: the signature at its start and, when metaData
// is given, the end-of-central-directory record at its end, whose comment is read into metaData.
quint8 QuickCheckStorageFile(const QString& fileName, TStorageMetaData* metaData);
// How many files QuickCheckStorageFile opened so far (a count the tests read).
int StorageFileChecks();
