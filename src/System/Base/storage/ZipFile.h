#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class QIODevice;

// The one way the program reaches zip archives, so that callers do not depend on a zip library.
//
// Entry names may be given with "/" or "\"; they are stored with "/" (the zip format's separator)
// and returned with "/". Names are compared without regard to case, path included.
//
// Every operation that changes the archive (adding, deleting, setting the comment) writes the
// file at once; Close never writes, so an archive that was only read is never touched. The
// archive is rewritten through a new file beside it and a rename.
//
// Archives may be protected with the zip format's traditional password scheme. That scheme only
// keeps the content out of plain sight; it is no protection against anyone who wants to read it.

VN_DECLARE_EXCEPTION(EZipFileException, Exception);
VN_DECLARE_EXCEPTION(EZipBadPassword, EZipFileException);
// An entry beyond what may be unpacked of it: larger than the caller takes or than the unpack
// limits let one entry be, or growing more over its packed size than they let it.
VN_DECLARE_EXCEPTION(EZipEntryTooLarge, EZipFileException);
// The archive file could not be opened (missing access, or locked by another holder).
VN_DECLARE_EXCEPTION(EZipFileOpenError, EInOutError);

// What unpacking to a stream or to disk takes from one archive, so a small archive cannot fill
// the disk: the most bytes of one entry and of all entries together, and the most an entry may
// grow over its packed size once it unpacks to more than RatioFromBytes (a "zip bomb"). The
// defaults lie far above any generator document, taxonomy package or service pack.
struct TZipUnpackLimits
{
    qint64 MaxEntryBytes = qint64(1) << 30;
    qint64 MaxTotalBytes = qint64(4) << 30;
    // Deflate grows data at most about 1000-fold; an entry past 64 MB that grows more than 100-fold
    // is no document's, while smaller ones (a blank picture) may well do so.
    qint64 MaxRatio = 100;
    qint64 RatioFromBytes = qint64(64) << 20;
};

// An entry as the archive stores it: its data packed as they are, never unpacked, and what the
// archive states of them. Data under the traditional encryption are held decrypted, so that the
// entry can go into an archive of another password as well.
struct TZipStoredEntry
{
    QByteArray Packed;
    qint64 Size = 0;     // the size it states it unpacks to
    quint32 Crc = 0;     // the checksum it states
    quint16 Method = 0;  // the zip format's compression method
    qint64 Time = 0;     // its time stamp, in seconds since 1970
};

// Hands a stored entry to the document container's writer, which writes the entry as it stands.
// It has no bytes to read: what it carries could only be read by unpacking it.
class TStoredEntryStream : public QIODevice
{
public:
    explicit TStoredEntryStream(std::shared_ptr<const TZipStoredEntry> entry);
    const TZipStoredEntry& Entry() const { return *m_entry; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::shared_ptr<const TZipStoredEntry> m_entry;
};

class IZipEntry
{
public:
    virtual ~IZipEntry() = default;
    // Path and file name, "/" separated.
    virtual QString GetName() const = 0;
    // The size it unpacks to as the archive states it; 0 when the archive does not say.
    virtual qint64 GetSize() const = 0;
};

// Bytes deflated as they are written. Each megabyte is deflated on a worker thread once the next
// one begins, with the end of the one before as its dictionary, as an archive deflates a file it
// adds: an entry of many megabytes then needs neither a buffer of its whole size nor a wait for
// its deflating at the end. An archive takes what was written with HoldDeflated; reading ends the
// writing and gives the bytes written, inflated again.
class TDeflatingWriter : public QIODevice
{
public:
    TDeflatingWriter();
    ~TDeflatingWriter() override;
    bool isSequential() const override { return true; }
    // Deflates the rest and waits for every piece; false when a piece could not be deflated.
    // Nothing can be written after it.
    bool Finish();
    // After a Finish that succeeded: the deflated stream, the size and checksum of what was written.
    const QByteArray& Packed() const;
    qint64 PlainSize() const;
    quint32 PlainCrc() const;
    // What was written, inflated again; for a place that needs the bytes themselves.
    QByteArray Unpacked() const;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

class IZipFile
{
public:
    virtual ~IZipFile() = default;

    virtual int GetCount() const = 0;
    virtual QString GetPassword() const = 0;
    // Used for later extraction and addition; additions are encrypted when it is not empty.
    virtual void SetPassword(const QString& password) = 0;
    // True when the archive has entries and its first entry is encrypted.
    virtual bool IsEncrypted() const = 0;
    virtual QString GetComment() const = 0;
    // Sets the comment and writes it to the file at once (kept pending while the archive has no
    // entries, as an archive without entries is not written).
    virtual void SetComment(const QString& comment) = 0;
    virtual QString GetFileName() const = 0;
    // Later operations act on that file; an archive still open on another file is closed first.
    virtual void SetFileName(const QString& fileName) = 0;
    // Raises EArgumentError for an index out of range.
    virtual const IZipEntry& GetZipEntry(int index) const = 0;
    // With the cache on, additions only copy files into a private folder and FlushCache adds them
    // in one rewrite of the archive.
    virtual void SetUseCache(bool on) = 0;
    virtual bool GetUseCache() const = 0;
    // Opens an archive file (a missing file gives an empty archive that the first addition
    // creates). shareDenyWrite lets others read it while it is open; otherwise it is held
    // exclusively. Raises EZipFileOpenError when the file cannot be opened or is held by another,
    // EZipFileException when it is no readable zip archive.
    virtual void Open(const QString& fileName, bool shareDenyWrite) = 0;
    // Lets the file go, discarding nothing that was written; the archive object starts afresh.
    virtual void Close() = 0;

    // Extraction raises EZipFileException "Entry %s does not exist." for an absent name,
    // EZipBadPassword "Bad password." for a password that does not fit, and EZipFileException for
    // damaged data. Damaged data of an encrypted entry cannot be told from a wrong password that
    // passed the scheme's one-byte check, so they raise EZipBadPassword too.
    virtual void ExtractToStream(QIODevice& stream, const QString& entryName) = 0;
    virtual void ExtractIndexToStream(QIODevice& stream, int index) = 0;
    virtual void ExtractToFile(const QString& fileName, const QString& entryName) = 0;
    virtual void ExtractIndexToFile(const QString& fileName, int index) = 0;
    // The entry's data in memory. An entry larger than maxSize bytes raises EZipEntryTooLarge
    // "Entry %s is larger than %d bytes." before it is unpacked (or as soon as its data prove
    // longer than the archive states), so a small archive cannot fill the memory.
    virtual QByteArray ExtractToBytes(const QString& entryName, qint64 maxSize) = 0;
    virtual QByteArray ExtractIndexToBytes(int index, qint64 maxSize) = 0;
    // The same for an entry the program writes itself and bounds by its own size: held to maxSize
    // alone. The ratio rule of the unpack limits is meant for entries of unknown origin; an entry
    // held to its bound cannot fill the memory however well it packs.
    virtual QByteArray ExtractOwnToBytes(const QString& entryName, qint64 maxSize) = 0;
    // The entry as stored, its data not unpacked (decrypted with the password in force where the
    // traditional encryption protects them). Raises EZipFileException for an absent name and for
    // data that cannot be read as they are stored.
    virtual TZipStoredEntry ExtractStored(const QString& entryName) = 0;
    // Extracts every entry below the folder, creating sub-folders. An entry whose name is
    // absolute, carries a drive or has a "." or ".." component is refused before anything is
    // written, and so is an archive beyond the unpack limits (EZipFileException naming the archive).
    virtual void ExtractAll(const QString& folder) = 0;
    // The limits of extraction to streams, files and folders (in memory, maxSize rules).
    virtual void SetUnpackLimits(const TZipUnpackLimits& limits) = 0;

    virtual void AddFile(const QString& fileName) = 0;
    virtual void AddFileRelative(const QString& relativeName, const QString& rootFolder) = 0;
    // Several files in one rewrite; raises "Not all files where added to archive." when a file
    // could not be added.
    virtual void AddFiles(const QStringList& fileNames) = 0;
    virtual void AddFilesRelative(const QStringList& fileNames, const QString& rootFolder) = 0;
    // What a file about to be added holds, kept in memory by its writer: the next addition takes
    // these bytes for that file (while it is there and of their size) instead of reading it again.
    virtual void HoldContents(const QString& fileName, const QByteArray& bytes) = 0;
    // The entry of a file not written, deflated as it was written: the next addition of that file
    // name takes it as it stands. False (nothing held) when the archive needs the file itself, or
    // when the writer could not finish.
    virtual bool HoldDeflated(const QString& fileName, TDeflatingWriter& written) = 0;
    // The entry of a file not written, as another archive stored it: the next addition of that
    // file name takes it as it stands, its packed data unchanged (encrypted anew when the archive
    // has a password). False (nothing held) when the archive needs the file itself.
    virtual bool HoldStored(const QString& fileName, const TZipStoredEntry& entry) = 0;
    // The whole stream, from position 0, as an entry (an entry of that name is replaced).
    virtual void AddStream(QIODevice& stream, const QString& entryName) = 0;
    virtual void FlushCache() = 0;

    virtual void DeleteEntry(const QString& entryName) = 0;
    virtual void DeleteEntryAt(int index) = 0;
    // Writes pending changes (a comment set while the archive had no entries) and re-reads it.
    virtual void SaveChanges() = 0;
    virtual bool EntryExists(const QString& entryName) const = 0;
    // True when the text opens the first entry; the password in force is kept.
    virtual bool CheckPassword(const QString& password) = 0;
};

// An archive held in memory only: nothing is written to a file (Open and SetFileName do not
// apply); additions work as on a file, and Bytes gives the archive as written so far.
class IMemoryZipFile : public IZipFile
{
public:
    virtual QByteArray Bytes() = 0;
};

// A new archive object with no file.
std::unique_ptr<IZipFile> CreateZipFile();
std::unique_ptr<IMemoryZipFile> CreateMemoryZipFile();
// CreateZipFile, then Open (fileName, exclusive).
std::unique_ptr<IZipFile> OpenZipFile(const QString& fileName);
// Opens an archive for reading that an archive of this process holds locked already, for as long
// as that one stays open: it takes no lock of its own (the other one's would refuse it).
std::unique_ptr<IZipFile> OpenHeldZipFile(const QString& fileName);
// Adds the named entries, in order, to the archive file (made when missing), encrypted when a
// password is given.
using TZipEntryBytes = QList<std::pair<QString, QByteArray>>;
void WriteZipEntries(const QString& fileName, const TZipEntryBytes& entries, const QString& password = QString());
