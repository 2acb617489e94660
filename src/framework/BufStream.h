#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Failures of the buffered file streams: a text and an error code.
class EBufStream : public Exception
{
public:
    EBufStream(const QString& message, qint64 code) : Exception(message), m_code(code) {}
    qint64 Code() const { return m_code; }

private:
    qint64 m_code;
};

// A page-buffered stream on an open file handle, which it does not own. One page of the file is
// held in memory; a page with changes is written when the stream leaves it and at the latest when
// the stream is freed. With buffer size 0 every call goes straight to the handle.
//
// It is also a QIODevice, so the stream routines of the base library work on it; the
// operations below raise EBufStream, the QIODevice ones report failure by their results.
class TFsBufHandleStream : public QIODevice
{
public:
    TFsBufHandleStream(int handle, int bufferSize);
    ~TFsBufHandleStream() override;

    // The page size used for a requested size: a power of two from 1024 to 32768 (the page
    // arithmetic masks positions with it), or 0 for unbuffered access when the request is 0 or
    // less.
    static int RoundBufferSize(int requested);

    qint64 Read(void* buffer, qint64 count);
    qint64 Write(const void* buffer, qint64 count);
    // origin 0 the start, 1 the current position, 2 the end; the new position may not lie
    // beyond the end.
    qint64 Seek(qint64 offset, int origin);
    void SetSize(qint64 size);
    qint64 Position() const;
    // Writes the page when it holds changes.
    void FlushPage();

    int BufferSize() const { return m_bufferSize; }
    int Handle() const { return m_handle; }

    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

    // Writes what is pending; for a borrowed handle also flushes the system's file buffers. Runs
    // once; derived classes call it before they close their handle.
    void Finish();

    bool m_ownsHandle = false;

private:
    void ReadPage();
    void WritePage();
    void LeavePage();
    void MoveToNextPage();
    void GoTo(qint64 position);
    void SyncDevicePos();
    qint64 ReadBuffered(char* data, qint64 count);
    qint64 WriteBuffered(const char* data, qint64 count);

    int m_handle;
    int m_bufferSize;
    QByteArray m_buffer;
    qint64 m_pageStart = 0;
    qint64 m_pageOffset = 0;
    qint64 m_valid = 0;
    qint64 m_fileSize = 0;
    bool m_dirty = false;
    bool m_finished = false;
};

// Mode of TFsBufStream that creates the file anew (read and write, not shared).
constexpr int kFsCreateMode = 0xFFFF;
// Sharing flags of the class library's file modes, honoured as advisory locks among our programs.
constexpr int fmShareExclusive = 0x0010;
constexpr int fmShareDenyWrite = 0x0020;
constexpr int fmShareDenyNone = 0x0040;

// A buffered stream on a named file, which it opens and closes itself.
class TFsBufStream : public TFsBufHandleStream
{
public:
    // mode kFsCreateMode creates the file anew; other modes open it with the access and sharing
    // of the class library's file modes.
    TFsBufStream(const QString& fileName, int bufferSize, int mode);
    ~TFsBufStream() override;

    const QString& FileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// The next bytes and the next little-endian 32-bit number of an older document; raise EInOutError
// ("Read beyond end of stream") when the stream ends first. A length read from a damaged file is
// checked against the bytes left before anything is reserved.
QByteArray ReadLegacyBytes(QIODevice& stream, qint64 size);
qint32 ReadLegacyInt32(QIODevice& stream);
