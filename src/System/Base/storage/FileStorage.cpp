/*
 * Ties a storage unit to its file: it passes the metadata hooks on to the handlers set in the
 * options and keeps track of the lock on the file. The hook object points back to its TFileStorage
 * and looks up options, owner and metadata there on each call, so handlers set later take effect.
 * Lock and Unlock share one flag and the file name, which must stay the same while the lock is
 * held.
 */
#include "System/Base/storage/FileStorage.h"

#include "System/Base/storage/StorageManager.h"
#include "platform/Log.h"

TFileStorageMetaDataUtils::TFileStorageMetaDataUtils(TFileStorage* storage) : m_storage(storage)
{
}

TFileStorageOptions& TFileStorageMetaDataUtils::Options()
{
    return m_storage ? m_storage->Options() : m_ownOptions;
}

void TFileStorageMetaDataUtils::CheckMetaData(TStorageMetaData& metaData, bool opening)
{
    if (Options().OnCheck)
        Options().OnCheck(m_storage ? m_storage->Owner() : nullptr, metaData, opening);
}

void TFileStorageMetaDataUtils::BeforeLoad(IStorageReadManager& readManager, void* target)
{
    if (Options().OnBeforeLoad)
        Options().OnBeforeLoad(readManager, target);
}

void TFileStorageMetaDataUtils::AfterLoad(IStorageReadManager& readManager, void* target, bool success)
{
    if (Options().OnAfterLoad)
        Options().OnAfterLoad(readManager, target, success);
    // Runs after the handler, which can therefore still compare with the previous metadata, and
    // whatever success says. Without a metadata object set beforehand nothing is kept.
    if (m_storage && m_storage->MetaData())
        m_storage->MetaData()->Assign(&readManager.GetMetaData());
}

void TFileStorageMetaDataUtils::BeforeOverwrite(const TStorageMetaData& oldMetaData,
                                                const TStorageMetaData& newMetaData)
{
    if (Options().OnBeforeOverwrite)
        Options().OnBeforeOverwrite(oldMetaData, newMetaData);
}

// m_metaDataUtils is constructed before m_options, so its constructor may store the pointer but
// not use the storage yet.
TFileStorage::TFileStorage(void* owner) : m_owner(owner), m_metaDataUtils(this)
{
}

TFileStorage::~TFileStorage()
{
    // An exception must not leave a destructor, so a failed release is logged instead.
    try {
        Unlock();
    } catch (const std::exception& error) {
        vn::LogLine(QStringLiteral("TFileStorage: releasing %1 failed: %2").arg(m_fileName, QString::fromUtf8(error.what())));
    }
}

void TFileStorage::Lock()
{
    if (m_locked)
        return;
    LockStorageFile(m_fileName);
    // Set only once the call has returned: if it raises, the storage does not count as holding the
    // file.
    m_locked = true;
}

void TFileStorage::Unlock()
{
    if (m_locked) {
        // Cleared first, so that a release that fails is not tried a second time by the
        // destructor.
        m_locked = false;
        UnlockStorageFile(m_fileName);
    }
}
