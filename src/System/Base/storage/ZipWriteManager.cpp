#include "System/Base/storage/ZipStorage.h"

#include "System/Base/storage/StorageComment.h"
#include "System/Base/storage/StorageFiles.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {


void CopyStreamToFile(QIODevice& stream, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
    if (stream.isSequential() || !stream.seek(0))
        throw EInOutError(QStringLiteral("Kan ikke lese dataene som skal til «%1».").arg(fileName));
    if (const auto* buffer = qobject_cast<const QBuffer*>(&stream)) {
        // Written whole, without a copy of the bytes in between.
        if (file.write(buffer->data()) != buffer->data().size() || !file.flush())
            throw EInOutError(vn::FileFailureText(vn::FileAction::Write, fileName, vn::FileErrorText(file)));
        return;
    }
    char buffer[65536];
    for (;;) {
        const qint64 n = stream.read(buffer, sizeof buffer);
        if (n < 0)
            throw EInOutError(QStringLiteral("Kan ikke lese dataene som skal til «%1»: %2").arg(fileName, stream.errorString()));
        if (n == 0)
            break;
        if (file.write(buffer, n) != n)
            throw EInOutError(vn::FileFailureText(vn::FileAction::Write, fileName, vn::FileErrorText(file)));
    }
    if (!file.flush())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, fileName, vn::FileErrorText(file)));
}

// Makes `backup` hold the old file: a second link to it where the file system allows, else a copy
// written in a staging folder beside the backup and renamed into place. The document itself is
// never touched; a failure raises EInOutError, and the staging folder goes with what it holds.
void KeepAsBackup(const QString& fileName, const QString& backup)
{
    const QByteArray from = QFile::encodeName(fileName);
    const QByteArray to = QFile::encodeName(backup);
    ::unlink(to.constData());
    if (::link(from.constData(), to.constData()) == 0)
        return;
    const vn::StagingFolder staging = vn::storage::StagingFolderBeside(backup);
    const QString staged = staging.Path() + QStringLiteral("/backup");
    if (!QFile::copy(fileName, staged))
        throw EInOutError(QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(fileName, staged));
    vn::storage::ReplaceFileDurably(staged, backup);
}

} // namespace

TZipWriteManager::TZipWriteManager(const QString& targetFileName, const TStorageMetaData* metaData)
    : m_targetFileName(targetFileName)
{
    m_writeSettings.SetSetting(QStringLiteral("FileName"), targetFileName);
    OpenFile(targetFileName);
    Prepare(metaData);
}

TZipWriteManager::~TZipWriteManager()
{
    CleanUp();
}

void TZipWriteManager::Prepare(const TStorageMetaData* metaData)
{
    // The new archive is built beside the target so that it can be renamed over it.
    m_archive->Close();
    m_staging = vn::storage::StagingFolderBeside(m_targetFileName);
    m_tempArchive = m_staging.Path() + QStringLiteral("/document");
    try {
        m_archive->SetFileName(m_tempArchive);
        if (metaData)
            m_metaData->Assign(metaData);
        else
            *m_metaData = TStorageMetaData();
        m_metaData->SetModified(true);
        m_index = NewIndexDocument();
        m_tempFiles.clear();
        m_heldFiles.clear();
        m_tempFolder = vn::storage::NewTempFolder();
        m_counter = 0;
    } catch (...) {
        CleanUp();
        throw;
    }
}

QString TZipWriteManager::NextTempFileName()
{
    return QString::number(m_counter++) + QStringLiteral(".tmp");
}

void TZipWriteManager::WriteEntry(IStorageWriteEntry& entry, const TXMLEntryType& parentNode)
{
    if (!entry.HasStreams())
        return;
    QStringList files;
    for (std::unique_ptr<QIODevice> stream = entry.FirstStream(m_writeSettings); stream;
         stream = entry.NextStream(m_writeSettings)) {
        const QString name = NextTempFileName();
        files << name;
        // An entry kept as another file stored it goes in as it stands, never unpacked.
        if (const auto* stored = dynamic_cast<const TStoredEntryStream*>(stream.get())) {
            if (!m_archive->HoldStored(m_tempFolder + name, stored->Entry()))
                throw EInOutError(QStringLiteral("Kan ikke ta med de lagrede dataene til «%1».").arg(entry.GetEntryType()));
            m_heldFiles << m_tempFolder + name;
            continue;
        }
        if (auto* deflating = dynamic_cast<TDeflatingWriter*>(stream.get())) {
            if (!deflating->Finish())
                throw EInOutError(QStringLiteral("Kan ikke pakke dataene til «%1».").arg(entry.GetEntryType()));
            // Deflated as it was written: the archive takes it as it is, with no file staged.
            if (m_archive->HoldDeflated(m_tempFolder + name, *deflating)) {
                m_heldFiles << m_tempFolder + name;
                continue;
            }
            QBuffer plain;
            plain.setData(deflating->Unpacked());
            plain.open(QIODevice::ReadOnly);
            CopyStreamToFile(plain, m_tempFolder + name);
            continue;
        }
        CopyStreamToFile(*stream, m_tempFolder + name);
        // The bytes of an entry written in memory are deflated from there, not read back.
        if (const auto* buffer = qobject_cast<const QBuffer*>(stream.get()))
            m_archive->HoldContents(m_tempFolder + name, buffer->data());
    }
    const TXMLEntryType element = AddIndexEntry(entry, parentNode, files);
    entry.WriteChildren(*this, element, m_writeSettings);
    for (const QString& name : files)
        m_tempFiles << m_tempFolder + name;
}

TXMLEntryType TZipWriteManager::AddIndexEntry(IStorageWriteEntry& entry, const TXMLEntryType& parentNode,
                                              const QStringList& files)
{
    TXMLEntryType element = parentNode.IsNull() ? m_index.Add() : parentNode.GetChildren().Add();
    element.SetType(entry.GetEntryType());
    element.SetDescr(entry.GetDescription());
    if (!files.isEmpty()) {
        TXMLNamesType names = element.GetNames();
        for (const QString& name : files)
            names.Add(name);
    }
    entry.WriteInfo(element.GetInfo(), m_writeSettings);
    return element;
}

void TZipWriteManager::AddStream(QIODevice& stream, const QString& name)
{
    if (!vn::storage::IsSafeEntryName(name) || name.contains(u'\\'))
        throw EStorageException(QStringLiteral("TZipWriteManager.AddStream: invalid file name \"%1\".").arg(name));
    const QString path = m_tempFolder + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    CopyStreamToFile(stream, path);
    m_tempFiles << path;
}

void TZipWriteManager::CheckAddedFiles()
{
    QStringList deleted;
    QStringList missing;
    for (const QString& file : m_tempFiles) {
        if (!m_heldFiles.contains(file) && !QFileInfo::exists(file))
            deleted << file;
        else if (!m_archive->EntryExists(file.mid(m_tempFolder.size())))
            missing << file;
    }
    if (!deleted.isEmpty())
        throw Exception(QStringLiteral("Some temporary files created during the storage of the file have been deleted by "
                                       "another application. The file %1 has failed to be saved.\r\n\r\nFiles deleted: %2")
                            .arg(m_targetFileName, deleted.join(u',')));
    if (!missing.isEmpty())
        throw Exception(QStringLiteral("Some files that should been added to the file has not been that. The file %1 has "
                                       "failed to be saved.\r\n\r\nFiles not added: %2")
                            .arg(m_targetFileName, missing.join(u',')));
}

void TZipWriteManager::Commit()
{
    try {
        const QString indexFile = m_tempFolder + kStorageIndexName;
        m_index.SaveToFile(indexFile);
        m_tempFiles << indexFile;
        SetArchivePassword();
        WriteComment();
        try {
            m_archive->AddFilesRelative(m_tempFiles, m_tempFolder);
        } catch (const std::bad_alloc&) {
            // Short of memory (a helper deflating the entries, say), the save ends as short of
            // memory, not as files that were not added.
            throw;
        } catch (const std::exception&) {
            CheckAddedFiles();
            throw;
        }
        if (m_archive->GetCount() != m_tempFiles.size())
            CheckAddedFiles();
        m_archive->Close();
        SetStorageBackupFailure({});
        if (BackupOnSave())
            MakeBackup(m_targetFileName);
        vn::storage::TakeModeOf(m_tempArchive, m_targetFileName);
        vn::storage::ReplaceFileDurably(m_tempArchive, m_targetFileName);
        m_tempArchive.clear();
        m_status = StorageStatus::Ok;
    } catch (...) {
        CleanUp();
        throw;
    }
    CleanUp();
}

void TZipWriteManager::CleanUp()
{
    m_archive->Close();
    m_staging.Remove();
    m_tempArchive.clear();
    vn::storage::RemoveTempFolder(m_tempFolder);
    m_tempFolder.clear();
}

QString TZipWriteManager::BackupFileName(const QString& fileName, const QString& folder)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    const QString core = extension.mid(1).chopped(extension.size() > 1 ? 1 : 0);
    const bool tilde = extension.size() > 1 && extension[1] == u'~';
    const QString backupName = base + (tilde ? QStringLiteral(".$") : QStringLiteral(".~")) + core;
    if (!folder.isEmpty())
        return QDir(folder).filePath(backupName);
    return info.dir().filePath(backupName);
}

// A failed backup does not stop the save; it is logged and left for the application to tell (a
// new document has nothing to back up). The backup folder is made when it is missing.
void TZipWriteManager::MakeBackup(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    const QString backup = BackupFileName(fileName, StorageBackupFolder());
    if (QFileInfo(backup).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath())
        return;
    try {
        const QString folder = QFileInfo(backup).absolutePath();
        if (!QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
        KeepAsBackup(fileName, backup);
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TZipWriteManager.MakeBackup"));
        SetStorageBackupFailure(backup);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
std::atomic<int> g_storageFileChecks{0};
} // namespace

int StorageFileChecks()
{
    return g_storageFileChecks.load();
}

quint8 QuickCheckStorageFile(const QString& fileName, TStorageMetaData* metaData)
{
    if (!QFileInfo::exists(fileName))
        return StorageStatus::Missing;
    QFile file(fileName);
    ++g_storageFileChecks;
    if (!file.open(QIODevice::ReadOnly))
        return StorageStatus::OpenError;
    quint8 status = StorageStatus::Ok;
    try {
        if (file.read(4) != QByteArray("PK\x03\x04", 4))
            return StorageStatus::NotContainer;
        if (metaData) {
            QByteArray comment;
            status = vn::storage::FindEndRecordComment(file, comment);
            if (status == StorageStatus::Ok)
                metaData->LoadFromText(vn::FromText8(comment));
        }
    } catch (const std::exception&) {
        return StorageStatus::NotContainer;
    }
    if (status != StorageStatus::Ok)
        return status;
    if (vn::storage::IsReadOnlyFile(fileName))
        return StorageStatus::ReadOnly;
    return vn::CanOpenExclusive(fileName) ? StorageStatus::Ok : StorageStatus::NotExclusive;
}
