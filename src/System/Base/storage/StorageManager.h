#pragma once

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/ZipStorage.h"
#include "platform/FileLock.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Whole-document load and save over the zip container, and the process's list of document files
// held open so that other programs (a second copy of this one included) cannot replace them.

// A save the user declined (replacing a file that is not a document); callers stay quiet about it.
VN_DECLARE_EXCEPTION(EStorageSaveCancelled, EStorageException);

// Asked before a save replaces an existing file that is not a document container: true replaces
// it. The user interface installs the question; without one such a file is never replaced.
// Automatic saves replace without asking.
using TReplaceFileQuestion = std::function<bool(const QString& fileName)>;
void SetReplaceFileQuestion(TReplaceFileQuestion question);

// One object of a document save, with the interfaces it offers (null for those it does not).
struct TStorageObject
{
    IStorageWriteEntry* writeEntry = nullptr;
    IStorageSaver* saver = nullptr;
    IStorageSaveNotification* notification = nullptr;
};

template <class T>
TStorageObject StorageObjectOf(T& object)
{
    return {dynamic_cast<IStorageWriteEntry*>(&object), dynamic_cast<IStorageSaver*>(&object),
            dynamic_cast<IStorageSaveNotification*>(&object)};
}

// The status of a document file without opening the archive (StorageStatus), metadata filled from
// the comment when given. For a usable document (0, 3, 5) with metadata and hooks the hooks'
// CheckMetaData(opening = true) runs; its exceptions reach the caller.
quint8 CheckStorageFile(const QString& fileName, TStorageMetaData* metaData, IMetaDataUtils* hooks);

// A reader on the file; never raises for a bad file (see GetStatus).
std::unique_ptr<IStorageReadManager> OpenStorageReader(const QString& fileName);

// Loads a whole document into target (the document's storage unit, a TObject, passed through to
// the read entries). Entries whose Load began are ended again when a later one fails; every begun
// load is ended; hooks (may be null) see the result in AfterLoad.
void LoadStorage(const QString& fileName, IMetaDataUtils* hooks, void* target);

// Writes the objects as one document file. metaData receives the replaced document's "Created".
// Locked and read-only targets are refused before anything is written; the old file stays intact
// until the new one is complete. writeSettings and hooks may be null.
void SaveStorage(const std::vector<TStorageObject>& objects, TStorageMetaData& metaData, const QString& fileName,
                 const TWriteSettings* writeSettings, IMetaDataUtils* hooks);

// BeginSave on each object in order; when one fails, those already begun get EndSave (their errors
// ignored) and the failure is raised again.
void BeginSaveAll(const std::vector<IStorageSaveNotification*>& objects, IStorageWriteManager& writer);
// EndSave on every object, going on after failures; then one EStorageException with all their
// messages (comma text).
void EndSaveAll(const std::vector<IStorageSaveNotification*>& objects, IStorageWriteManager& writer);

// A document file held open: others may read it but nobody may replace it while we hold it.
struct TLockedFile
{
    QString fileName;
    vn::FileLock lock;
};

// The document files this process holds open; one list per process.
class TLockedFileList
{
public:
    // Raises EStorageException when the name is held already, vn::EFOpenError when the file is
    // missing or held exclusively elsewhere.
    void LockFile(const QString& fileName);
    // Raises EStorageException when the name is not held.
    void UnlockFile(const QString& fileName);
    // The first held file of that name, compared without regard to case; -1 when none.
    int IndexOf(const QString& fileName) const;
    int Count() const { return int(m_files.size()); }

private:
    std::vector<std::unique_ptr<TLockedFile>> m_files;
};

TLockedFileList& GetLockedFileList();
void LockStorageFile(const QString& fileName);
void UnlockStorageFile(const QString& fileName);
