/*
 * Runs loading and saving of a document container as fixed sequences around entries, savers and
 * optional hooks. A load opens a reader, judges its status, begins the entries, reads them, ends
 * them and tells the hooks how it went. A save examines the file to be replaced, writes the
 * objects between begin and end notifications, and commits last. After a failed read or write the
 * ending steps still run, and standard exceptions they raise are logged so that the first failure
 * reaches the caller. Separately, a process-wide list holds shared locks by file name.
 */
#include "System/Base/storage/StorageManager.h"

#include "System/Base/TextConvert.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/SystemErrorText.h"

#include <QFileInfo>

namespace {

// A function-local static, so it exists from its first use whatever the order of static
// initialisation. It starts out empty, which CheckWriteTarget treats as a refusal.
TReplaceFileQuestion& ReplaceFileQuestion()
{
    static TReplaceFileQuestion question;
    return question;
}

QString LockedMessage(const QString& fileName)
{
    return QStringLiteral("The file %1 is locked by another application").arg(fileName);
}

// Status to exception for a file about to be loaded; 0 and 5 (read-only) may be loaded.
void CheckOpenStatus(IStorageReadManager& reader, const QString& fileName, IMetaDataUtils* hooks)
{
    switch (reader.GetStatus()) {
    case StorageStatus::NotContainer:
        throw EStorageWrongFileFormat(QStringLiteral("Unknown file format in file %1.").arg(fileName));
    case StorageStatus::NotExclusive:
    case StorageStatus::OpenError:
        throw EStorageException(LockedMessage(fileName));
    case StorageStatus::Missing:
        throw EStorageException(QStringLiteral("The file %1 don't exists.").arg(fileName));
    default:
        break;
    }
    // The second argument is true for a file about to be read; CheckWriteTarget passes false for
    // one about to be replaced.
    if (hooks)
        hooks->CheckMetaData(reader.GetMetaData(), true);
}

// Load on every top-level entry; when one fails, the ones begun before it are ended again.
void LoadAllEntries(IStorageReadManager& reader, void* target)
{
    const int count = reader.GetEntryCount();
    for (int i = 0; i < count; ++i) {
        try {
            reader.GetEntry(i).Load(target);
        } catch (...) {
            // The entry whose Load threw is not ended, only those before it: if entry 2 fails,
            // entries 0 and 1 get EndLoad. An error while ending is logged so that the rollback
            // reaches the rest.
            for (int j = 0; j < i; ++j) {
                try {
                    reader.GetEntry(j).EndLoad(target);
                } catch (...) {
                    vn::LogCaughtError(QStringLiteral("LoadStorage: ending a rolled-back load"));
                }
            }
            // The inner handlers are finished at this point, so this rethrows the exception from
            // Load and not one from EndLoad.
            throw;
        }
    }
}

void EndLoadAllEntries(IStorageReadManager& reader, void* target)
{
    // One failing entry must not keep the others from being ended, so messages are gathered and
    // thrown as a single exception afterwards.
    QStringList failures;
    for (int i = 0; i < reader.GetEntryCount(); ++i) {
        try {
            reader.GetEntry(i).EndLoad(target);
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
    }
    if (!failures.isEmpty())
        throw EStorageException(CommaText(failures));
}

// Steps of a load after the file was accepted. The first failure is the one that reaches the
// caller: when reading fails, an EndLoad failure that follows from it is only logged.
void LoadEntries(IStorageReadManager& reader, IMetaDataUtils* hooks, void* target)
{
    std::exception_ptr failure;
    try {
        if (hooks)
            hooks->BeforeLoad(reader, target);
        // If this throws, the begun entries have already been ended by its own rollback, so
        // control skips the ending step below and goes to the outer handler.
        LoadAllEntries(reader, target);
        try {
            for (int i = 0; i < reader.GetEntryCount(); ++i)
                reader.ReadEntryAt(i, target);
        } catch (...) {
            // Stored rather than thrown, because all entries have been begun by now and must still
            // be ended.
            failure = std::current_exception();
        }
        try {
            EndLoadAllEntries(reader, target);
        } catch (const std::exception&) {
            // With no earlier failure the ending error is the real one; the outer handler picks it
            // up and AfterLoad is told of it.
            if (!failure)
                throw;
            vn::LogCaughtError(QStringLiteral("LoadStorage: ending the load"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (hooks) {
        try {
            // Reached on success and on failure, even when BeforeLoad itself threw, so a hook can
            // undo its preparations here. The last argument is true when nothing failed.
            hooks->AfterLoad(reader, target, !failure);
        } catch (...) {
            if (!failure)
                throw;
            vn::LogCaughtError(QStringLiteral("LoadStorage: after a failed load"));
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Refuses a target that must not be replaced; carries the old "Created" over.
void CheckWriteTarget(const QString& fileName, TStorageMetaData& metaData, const TWriteSettings* settings,
                      IMetaDataUtils* hooks)
{
    const std::unique_ptr<IStorageReadManager> reader = OpenStorageReader(fileName);
    switch (reader->GetStatus()) {
    case StorageStatus::Ok: {
        TStorageMetaData& old = reader->GetMetaData();
        // The hook may refuse by throwing, and it runs before metaData is changed.
        if (hooks)
            hooks->CheckMetaData(old, false);
        // Copied before BeforeOverwrite, so that hook sees the carried-over value and has the last
        // word on it.
        metaData.SetMetaData(QStringLiteral("Created"), old.GetMetaData(QStringLiteral("Created")));
        if (hooks)
            hooks->BeforeOverwrite(old, metaData);
        break;
    }
    case StorageStatus::NotExclusive:
    case StorageStatus::OpenError: {
        // Only a lock another open holds is "another application"; anything else is said as the
        // system gives it (a folder where the file should be, no access), so that the user can
        // act on it.
        QString why;
        if (vn::ProbeExclusive(fileName, &why) == vn::FileLockResult::HeldElsewhere)
            throw EStorageException(LockedMessage(fileName));
        // When the probe gives no reason, the message speaks of opening the file; otherwise it
        // speaks of writing and adds the reason.
        throw EStorageException(vn::FileFailureText(why.isEmpty() ? vn::FileAction::Open : vn::FileAction::Write, fileName, why));
    }
    case StorageStatus::ReadOnly:
        throw EStorageException(QStringLiteral("The file is read-only"));
    case StorageStatus::NoEndRecord:
    case StorageStatus::NotContainer: {
        // Something other than a document: replacing it loses it, so the user decides. An empty
        // file holds nothing to lose, and automatic saves go to files of their own.
        const bool autoSave = settings && settings->AutoSave() == 1;
        if (autoSave || QFileInfo(fileName).size() == 0)
            break;
        const TReplaceFileQuestion& question = ReplaceFileQuestion();
        // With no question registered nobody can agree, so the save is cancelled and the file
        // stays.
        if (!question || !question(fileName))
            throw EStorageSaveCancelled(
                QStringLiteral("The file %1 is not a document and has not been replaced.").arg(fileName));
        break;
    }
    // A missing target comes here: there is nothing to protect or carry over.
    default:
        break;
    }
    // Closed before SaveStorage creates its writer for the same file name.
    reader->Close();
}

void SaveObjects(const std::vector<TStorageObject>& objects, IStorageWriteManager& writer)
{
    // Collected first so that every notified object has begun before the first one writes. An
    // object without a notification is still saved.
    std::vector<IStorageSaveNotification*> notified;
    for (const TStorageObject& object : objects) {
        if (object.notification)
            notified.push_back(object.notification);
    }
    // Outside the try on purpose: when it throws, it has already ended the objects it began, and
    // EndSaveAll must not end them again.
    BeginSaveAll(notified, writer);
    std::exception_ptr failure;
    try {
        for (const TStorageObject& object : objects) {
            // An object needs something that writes; a notification alone is refused. One with
            // both members writes its entry first and then runs its saver.
            if (!object.writeEntry && !object.saver)
                throw EStorageException(QStringLiteral("Unrecognized interface in TStorageManager.Save"));
            if (object.writeEntry)
                writer.WriteEntry(*object.writeEntry, TXMLEntryType());
            if (object.saver)
                object.saver->Save(writer, TXMLEntryType());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The objects are ended after a failed write too, since all of them were begun.
    try {
        EndSaveAll(notified, writer);
    } catch (const std::exception&) {
        if (!failure)
            throw;
        vn::LogCaughtError(QStringLiteral("SaveStorage: ending the save"));
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void SetReplaceFileQuestion(TReplaceFileQuestion question)
{
    ReplaceFileQuestion() = std::move(question);
}

quint8 CheckStorageFile(const QString& fileName, TStorageMetaData* metaData, IMetaDataUtils* hooks)
{
    const quint8 status = QuickCheckStorageFile(fileName, metaData);
    // A file in use elsewhere still counts as usable here, although LoadStorage refuses it.
    // Without a metaData object to fill, the hook is not called.
    const bool usable = status == StorageStatus::Ok || status == StorageStatus::NotExclusive ||
                        status == StorageStatus::ReadOnly;
    if (usable && metaData && hooks)
        hooks->CheckMetaData(*metaData, true);
    return status;
}

std::unique_ptr<IStorageReadManager> OpenStorageReader(const QString& fileName)
{
    return std::make_unique<TZipReadManager>(fileName);
}

void LoadStorage(const QString& fileName, IMetaDataUtils* hooks, void* target)
{
    const std::unique_ptr<IStorageReadManager> reader = OpenStorageReader(fileName);
    try {
        CheckOpenStatus(*reader, fileName, hooks);
        LoadEntries(*reader, hooks, target);
    } catch (...) {
        // Closed on the failure path as well, before the caller handles the exception, so the
        // caller can use the file again at once.
        reader->Close();
        throw;
    }
    reader->Close();
}

void SaveStorage(const std::vector<TStorageObject>& objects, TStorageMetaData& metaData, const QString& fileName,
                 const TWriteSettings* writeSettings, IMetaDataUtils* hooks)
{
    // Comes first because it can throw to refuse the target and because it fills in metaData,
    // which the writer is then given.
    CheckWriteTarget(fileName, metaData, writeSettings, hooks);
    TZipWriteManager writer(fileName, &metaData);
    if (writeSettings) {
        writer.GetWriteSettings().Assign(*writeSettings);
        // Set after Assign, so the name being written replaces any "FileName" the caller's
        // settings carried.
        writer.GetWriteSettings().SetSetting(QStringLiteral("FileName"), fileName);
    }
    SaveObjects(objects, writer);
    // Skipped when SaveObjects throws, so a partly written container is not committed.
    writer.Commit();
}

void BeginSaveAll(const std::vector<IStorageSaveNotification*>& objects, IStorageWriteManager& writer)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        try {
            objects[i]->BeginSave(writer);
        } catch (...) {
            // Same rule as in loading: if object 2 fails to begin, objects 0 and 1 are ended and
            // object 2 is not.
            for (size_t j = 0; j < i; ++j) {
                try {
                    objects[j]->EndSave(writer);
                } catch (...) {
                    vn::LogCaughtError(QStringLiteral("SaveStorage: ending a rolled-back save"));
                }
            }
            throw;
        }
    }
}

void EndSaveAll(const std::vector<IStorageSaveNotification*>& objects, IStorageWriteManager& writer)
{
    QStringList failures;
    // Goes on after a standard exception, so later objects still get their EndSave; the messages
    // are joined into one exception.
    for (IStorageSaveNotification* object : objects) {
        try {
            object->EndSave(writer);
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
    }
    if (!failures.isEmpty())
        throw EStorageException(CommaText(failures));
}

int TLockedFileList::IndexOf(const QString& fileName) const
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        // Case is ignored, so "A.doc" and "a.doc" are one entry and locking both in turn raises
        // the exception in LockFile.
        if (m_files[i]->fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void TLockedFileList::LockFile(const QString& fileName)
{
    if (IndexOf(fileName) >= 0)
        throw EStorageException(
            QStringLiteral("TLockedFileList.LockFile called twice with filename %1").arg(fileName));
    auto file = std::make_unique<TLockedFile>();
    file->fileName = fileName;
    // Taken before the record joins the list; if locking throws, the list is unchanged and the
    // call can be repeated.
    file->lock = vn::LockSharedOrThrow(fileName);
    m_files.push_back(std::move(file));
}

void TLockedFileList::UnlockFile(const QString& fileName)
{
    const int index = IndexOf(fileName);
    if (index < 0)
        throw EStorageException(
            QStringLiteral("TLockedFileList.UnlockFile called with not locked filename %1").arg(fileName));
    // There is no separate unlock call: erasing the record destroys the lock object it owns.
    m_files.erase(m_files.begin() + index);
}

TLockedFileList& GetLockedFileList()
{
    // One list for the whole process, so a lock taken through LockStorageFile lasts until
    // UnlockStorageFile is called with that name or the process ends.
    static TLockedFileList list;
    return list;
}

void LockStorageFile(const QString& fileName)
{
    GetLockedFileList().LockFile(fileName);
}

void UnlockStorageFile(const QString& fileName)
{
    GetLockedFileList().UnlockFile(fileName);
}
