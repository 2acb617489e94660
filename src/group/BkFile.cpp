/*
 * Opens a zip archive in steps: the constructor runs the storage check, derives the password from
 * the metadata passed through it, and Open loads the index into memory. The extract methods find
 * an entry's file name in that index through EntryName, then have the zip object unpack it. While
 * m_open is false EntryName returns an empty name, so the extract methods stop before they touch
 * m_zip, which may be null.
 */
#include "group/BkFile.h"

#include "group/GroupMessages.h"
#include "System/Base/TempFiles.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"

#include <QFile>

namespace {
const QString kIndexName = QStringLiteral("index.xml");
}

TBkFile::TBkFile(const QString& fileName)
{
    TStorageMetaData metaData;
    m_status = CheckStorageFile(fileName, &metaData, nullptr);
    if (!PassedCheck()) {
        m_error = QStringLiteral("the file is no year-end archive (status %1)").arg(m_status);
        ShowGroupMessage(TGroupMessage{QStringLiteral("Ixxxx"), 10079, {}, 0, QStringLiteral("INFO_10079")});
        return;
    }
    Open(fileName, ArchivePasswordFor(metaData.GetPassword()));
}

bool TBkFile::PassedCheck() const
{
    return m_status == StorageStatus::Ok || m_status == StorageStatus::NotExclusive
           || m_status == StorageStatus::ReadOnly;
}

TBkFile::~TBkFile()
{
    if (m_zip)
        m_zip->Close();
}

void TBkFile::Open(const QString& fileName, const QString& password)
{
    try {
        m_zip = CreateZipFile();
        // The password is set before opening; an archive that then reports no encryption has it
        // cleared before the index is extracted.
        m_zip->SetPassword(password);
        m_zip->Open(fileName, true);
        if (!m_zip->IsEncrypted())
            m_zip->SetPassword(QString());
        QBuffer index;
        index.open(QIODevice::ReadWrite);
        m_zip->ExtractToStream(index, kIndexName);
        m_index = LoadIndexDocument(index.data());
        // Set last, so a failure while opening, extracting or parsing leaves it false.
        m_open = true;
    } catch (const std::exception& e) {
        // Whatever fails, the archive stays closed; the reason is kept for the caller's report.
        m_error = QString::fromUtf8(e.what());
        if (m_zip)
            m_zip->Close();
    }
}

QString TBkFile::EntryName(const QString& type) const
{
    if (!m_open)
        return {};
    for (int i = 0; i < m_index.Count(); ++i) {
        const TXMLEntryType entry = m_index.Entry(i);
        if (entry.GetType() != type)
            continue;
        const QString name = entry.GetName();
        if (!name.isEmpty())
            return name;
        // The first entry of the type decides: if it has no name at all, the result is empty even
        // when a later entry of that type has one.
        const TXMLNamesType names = entry.GetNames();
        return names.Count() > 0 ? names.Name(0) : QString();
    }
    return {};
}

std::unique_ptr<QBuffer> TBkFile::ExtractToStream(const QString& type)
{
    const QString name = EntryName(type);
    if (name.isEmpty())
        return nullptr;
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    m_zip->ExtractToStream(*stream, name);
    // Extraction leaves the position after the written data; rewinding lets the caller read from
    // the start.
    stream->seek(0);
    return stream;
}

QString TBkFile::ExtractToTempFile(const QString& type)
{
    const QString name = EntryName(type);
    if (name.isEmpty())
        return {};
    const QString fileName = CreateTempFileName(true, QStringLiteral("bks"));
    try {
        m_zip->ExtractToFile(fileName, name);
    } catch (...) {
        QFile::remove(fileName);
        throw;
    }
    return fileName;
}
