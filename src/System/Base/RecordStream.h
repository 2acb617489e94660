#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Raised for a record file that is missing, truncated or damaged.
VN_DECLARE_EXCEPTION(ERecordStreamException, EInOutError);

// One index entry of a record file: the key text and the offset of its record.
struct TRecordData
{
    QString Key;
    qint64 Offset = 0;
};

// A file of variable-length records found through an index of text keys. The header and the
// index are read when the file is opened; every count and length in the file is checked against
// the file's size, so a truncated or damaged file is refused rather than read past its end.
class TRecordStream
{
public:
    enum Mode { kModeRead = 0 };

    // Opens an existing file and reads its header and index (mode 0). Raises
    // ERecordStreamException when the file cannot be opened or its index does not fit the file.
    TRecordStream(const QString& fileName, int mode, bool keepOpen);
    virtual ~TRecordStream();

    TRecordStream(const TRecordStream&) = delete;
    TRecordStream& operator=(const TRecordStream&) = delete;

    // Looks the key up (case-insensitive) and lets the record class read the record. Any failure
    // is reported through the record-error display and answers false.
    bool Read(const QString& key);

    const QString& FileName() const { return m_fileName; }
    int RecordCount() const { return int(m_index.size()); }
    // The key of the index entry at that place, in key order (0 .. RecordCount() - 1).
    const QString& Key(int index) const { return m_index.at(size_t(index)).Key; }

    // Where read failures are shown; by default they go to the log. The application installs its
    // exception display here.
    static void SetErrorDisplay(std::function<void(const QString&)> display);

protected:
    // Reads one record from `data`, which holds the bytes from the record's offset up to the
    // index (records never reach into the index). Raises ERecordStreamException when the record
    // does not fit.
    virtual void ReadRecord(const QByteArray& data) = 0;

private:
    void ReadHeaderAndIndex();
    QFile& OpenFile();
    void CloseUnlessKept();
    const TRecordData* Find(const QString& key) const;

    QString m_fileName;
    int m_mode;
    bool m_keepOpen;
    std::unique_ptr<QFile> m_file;
    qint64 m_indexOffset = 0;
    qint32 m_headerCount = 0;
    std::vector<TRecordData> m_index;
};
