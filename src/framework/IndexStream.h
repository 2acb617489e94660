#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// One of the two index files of the program folder (<prefix>DGN.ARR and <prefix>RSV.ARR). The
// program loads them at start and keeps them until it ends; it reads nothing from them.
//
// Layout: a 32-bit offset at position 0; at that offset a 16-bit entry count and a 32-bit data
// size (all little-endian), then count entries of 31 bytes.
class TIndexStream
{
public:
    static constexpr int kEntrySize = 31;
    // Data sizes from this value up yield no loader.
    static constexpr qint32 kDataSizeLimit = 0x3FFF0;

    // Loads the file; EFOpenError when it cannot be opened, EInOutError when it is short or its
    // sizes are out of range.
    explicit TIndexStream(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    int EntryCount() const { return m_entryCount; }
    qint32 DataSize() const { return m_dataSize; }
    int CurrentEntry() const { return m_currentEntry; }
    const QByteArray& Entries() const { return m_entries; }
    const QByteArray& Data() const { return m_data; }

private:
    QString m_fileName;
    int m_entryCount = 0;
    qint32 m_dataSize = 0;
    int m_currentEntry = -1;
    QByteArray m_entries;
    QByteArray m_data;
};

// Loads prefix + "DGN.ARR" and prefix + "RSV.ARR" into the two process-wide indexes. With always
// each is loaded and a missing one raises; without, a missing one is left out.
void OpenIndexFiles(const QString& prefix, bool always);
// Frees both indexes.
void CloseIndexFiles();
// The loaded indexes; nullptr when not loaded.
const TIndexStream* DgnIndex();
const TIndexStream* RsvIndex();
