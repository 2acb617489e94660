#pragma once

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QString>
#include <functional>
#include <memory>

class TFileStorage;

// The handlers a storage unit sets to receive the metadata hooks as events; an unset one is skipped.
// unit is the storage unit that owns the file storage (a TObject).
struct TFileStorageOptions
{
    std::function<void(void* unit, TStorageMetaData& metaData, bool opening)> OnCheck;
    std::function<void(IStorageReadManager& reader, void* target)> OnBeforeLoad;
    std::function<void(IStorageReadManager& reader, void* target, bool success)> OnAfterLoad;
    std::function<void(const TStorageMetaData& oldMetaData, const TStorageMetaData& newMetaData)> OnBeforeOverwrite;
};

// The metadata hooks of one file storage: each calls the matching handler of its options.
class TFileStorageMetaDataUtils : public IMetaDataUtils
{
public:
    // Without a file storage the hooks use options of their own.
    explicit TFileStorageMetaDataUtils(TFileStorage* storage = nullptr);

    void CheckMetaData(TStorageMetaData& metaData, bool opening) override;
    void BeforeLoad(IStorageReadManager& readManager, void* target) override;
    // Then keeps the reader's metadata in the file storage's metadata, when it has one.
    void AfterLoad(IStorageReadManager& readManager, void* target, bool success) override;
    void BeforeOverwrite(const TStorageMetaData& oldMetaData, const TStorageMetaData& newMetaData) override;

    TFileStorageOptions& Options();

private:
    TFileStorage* m_storage;
    TFileStorageOptions m_ownOptions;
};

// The file side of one storage unit: its file name, whether this process holds the file locked on
// its behalf, the metadata of the last file read, and the hooks handed to LoadStorage and
// SaveStorage. Created and freed by the unit; freeing it releases the lock.
class TFileStorage
{
public:
    explicit TFileStorage(void* owner);
    ~TFileStorage();
    TFileStorage(const TFileStorage&) = delete;
    TFileStorage& operator=(const TFileStorage&) = delete;

    void* Owner() const { return m_owner; }
    IMetaDataUtils& MetaDataUtils() { return m_metaDataUtils; }
    TFileStorageOptions& Options() { return m_options; }

    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    bool Locked() const { return m_locked; }
    // Adds the file to the process's locked-file list on this storage's behalf.
    void Lock();
    // Takes it out again when it is held; nothing otherwise.
    void Unlock();

    // Kept in step with the last file read; null when absent.
    TStorageMetaData* MetaData() const { return m_metaData.get(); }
    void SetMetaData(std::unique_ptr<TStorageMetaData> metaData) { m_metaData = std::move(metaData); }

private:
    void* m_owner;
    TFileStorageMetaDataUtils m_metaDataUtils;
    TFileStorageOptions m_options;
    QString m_fileName;
    bool m_locked = false;
    std::unique_ptr<TStorageMetaData> m_metaData;
};
