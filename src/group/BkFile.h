#pragma once

#include "System/Base/storage/StorageIndex.h"

#include <QBuffer>
#include <QString>
#include <memory>

class IZipFile;

// A year-end archive of the year-end program, opened for reading its entries by type. The file is
// checked by the storage's quick check first; a locked or read-only archive is read all the same,
// anything else shows message 10079 and leaves the archive closed.
class TBkFile
{
public:
    explicit TBkFile(const QString& fileName);
    ~TBkFile();
    TBkFile(const TBkFile&) = delete;
    TBkFile& operator=(const TBkFile&) = delete;

    // The archive opened and its "index.xml" read.
    bool IsOpen() const { return m_open; }
    // The quick check's status of the file (StorageStatus), and whether it let the file through
    // (otherwise message 10079 has been shown).
    quint8 Status() const { return m_status; }
    bool PassedCheck() const;
    // Why the archive is not open; empty while it is.
    const QString& ErrorText() const { return m_error; }

    // The archive file of the first top-level entry of that type: its "name", else its first
    // "names"/"name"; empty when there is none or the archive is not open.
    QString EntryName(const QString& type) const;
    // The entry's data; nullptr when it has no name. Raises the zip layer's errors.
    std::unique_ptr<QBuffer> ExtractToStream(const QString& type);
    // The entry's data in a new temporary file (the caller deletes it); empty when the entry has no
    // name. Raises the zip layer's errors, leaving no file behind.
    QString ExtractToTempFile(const QString& type);

private:
    void Open(const QString& fileName, const QString& password);

    std::unique_ptr<IZipFile> m_zip;
    bool m_open = false;
    quint8 m_status = 0;
    QString m_error;
    TXMLFileType m_index;
};
