#include "System/Base/storage/ZipFile.h"

#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/ZipDeflating.h"
#include "System/Base/storage/ZipDirectory.h"
#include "platform/FileLock.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <QScopeGuard>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using vn::storage::DeflateAhead;
using vn::storage::kDeflateLevel;
using vn::storage::TDeflatedData;

// The data of an entry deflated ahead, as libzip takes them to write them as they are.
zip_int64_t DeflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* deflated = static_cast<TDeflatedData*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        deflated->At = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t left = zip_uint64_t(deflated->Packed.size()) - deflated->At;
        const zip_uint64_t count = std::min(left, length);
        std::memcpy(data, deflated->Packed.constData() + deflated->At, size_t(count));
        deflated->At += count;
        return zip_int64_t(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                    | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(deflated->Size);
        st->comp_size = zip_uint64_t(deflated->Packed.size());
        st->comp_method = deflated->Method;
        st->crc = deflated->Crc;
        st->encryption_method = ZIP_EM_NONE;
        // The encryption of an entry takes its check byte from the time.
        st->mtime = deflated->Time;
        return zip_int64_t(sizeof(*st));
    }
    case ZIP_SOURCE_ERROR:
        return zip_int64_t(2 * sizeof(int));
    case ZIP_SOURCE_FREE:
        delete deflated;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Larger files are left to libzip to read and deflate as they stand.
constexpr qint64 kMaxDeflatedAhead = qint64(1536) << 20;

// A file's path as the held contents are found by.
QString HeldKey(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

QString NormalizedName(const QString& name)
{
    QString result = name;
    result.replace(u'\\', u'/');
    return result;
}

// Data whose length is not the one the archive states.
const QString kWrongLengthText = QStringLiteral("the data do not have the length the archive states.");

// The text libzip gives its own error of that code.
QString ZipCodeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The traditional PKWARE encryption, undone where the data lie. libzip undoes it a byte at a time
// through a call per byte, slower than unpacking the data; this loop is a table lookup a byte.
class TraditionalDecryption
{
public:
    static constexpr qsizetype kHeaderSize = 12;

    explicit TraditionalDecryption(QByteArrayView password)
    {
        for (const char c : password)
            Update(uchar(c));
    }

    void Decrypt(char* data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const quint32 t = (m_keys[2] | 2) & 0xffff;
            const uchar plain = uchar(data[i]) ^ uchar((t * (t ^ 1)) >> 8);
            data[i] = char(plain);
            Update(plain);
        }
    }

private:
    static constexpr std::array<quint32, 256> kCrcTable = [] {
        std::array<quint32, 256> table{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();

    static quint32 Crc(quint32 crc, uchar c) { return (crc >> 8) ^ kCrcTable[(crc ^ c) & 0xff]; }

    void Update(uchar c)
    {
        m_keys[0] = Crc(m_keys[0], c);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], uchar(m_keys[1] >> 24));
    }

    quint32 m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

QString ZipErrorText(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

QString EntryMissingText(const QString& name)
{
    return QStringLiteral("Entry %1 does not exist.").arg(name);
}

class TVclZipImpl;

class TVclZipEntryImpl : public IZipEntry
{
public:
    TVclZipEntryImpl(const TVclZipImpl& owner, int index) : m_owner(owner), m_index(index) {}
    QString GetName() const override;
    qint64 GetSize() const override;

private:
    const TVclZipImpl& m_owner;
    int m_index;
};

// IZipFile over libzip. The archive is open (a zip_t) from Open or the first addition until Close;
// a file lock is held beside it, shared or exclusive, as long as the file is open.
class TVclZipImpl : public IMemoryZipFile
{
public:
    explicit TVclZipImpl(bool inMemory = false, bool heldElsewhere = false)
        : m_inMemory(inMemory), m_heldElsewhere(heldElsewhere)
    {
    }
    ~TVclZipImpl() override;

    int GetCount() const override { return static_cast<int>(m_names.size()); }
    QString GetPassword() const override { return m_password; }
    void SetPassword(const QString& password) override { m_password = password; }
    bool IsEncrypted() const override;
    QString GetComment() const override;
    void SetComment(const QString& comment) override;
    QString GetFileName() const override { return m_fileName; }
    void SetFileName(const QString& fileName) override;
    const IZipEntry& GetZipEntry(int index) const override;
    void SetUseCache(bool on) override;
    bool GetUseCache() const override { return m_useCache; }
    void Open(const QString& fileName, bool shareDenyWrite) override;
    void Close() override;

    void ExtractToStream(QIODevice& stream, const QString& entryName) override;
    void ExtractIndexToStream(QIODevice& stream, int index) override;
    void ExtractToFile(const QString& fileName, const QString& entryName) override;
    void ExtractIndexToFile(const QString& fileName, int index) override;
    QByteArray ExtractToBytes(const QString& entryName, qint64 maxSize) override;
    QByteArray ExtractIndexToBytes(int index, qint64 maxSize) override;
    QByteArray ExtractOwnToBytes(const QString& entryName, qint64 maxSize) override;
    TZipStoredEntry ExtractStored(const QString& entryName) override;
    void ExtractAll(const QString& folder) override;
    void SetUnpackLimits(const TZipUnpackLimits& limits) override { m_limits = limits; }

    void AddFile(const QString& fileName) override;
    void AddFileRelative(const QString& relativeName, const QString& rootFolder) override;
    void AddFiles(const QStringList& fileNames) override;
    void AddFilesRelative(const QStringList& fileNames, const QString& rootFolder) override;
    void HoldContents(const QString& fileName, const QByteArray& bytes) override;
    bool HoldDeflated(const QString& fileName, TDeflatingWriter& written) override;
    bool HoldStored(const QString& fileName, const TZipStoredEntry& entry) override;
    void AddStream(QIODevice& stream, const QString& entryName) override;
    void FlushCache() override;

    void DeleteEntry(const QString& entryName) override;
    void DeleteEntryAt(int index) override;
    void SaveChanges() override;
    bool EntryExists(const QString& entryName) const override { return IndexOf(entryName) >= 0; }
    bool CheckPassword(const QString& password) override;

    QString NameAt(int index) const { return m_names.at(static_cast<size_t>(index)); }
    qint64 SizeAt(int index) const;
    QByteArray Bytes() override;

private:
    bool OpenInMemory();
    int IndexOf(const QString& name) const;
    void CheckIndex(int index) const;
    // Opens the archive on the file when not open yet; create makes an empty one in memory when
    // the file does not exist. Returns false when there is nothing to open.
    bool EnsureOpen(bool create);
    void Lock();
    void Unlock();
    void RebuildEntries();
    // Streams the entry's data to the sink, checking the length against the directory; with a
    // maxSize of 0 or more a larger entry is refused.
    void Extract(int index, const std::function<void(const char*, qint64)>& sink, qint64 maxSize = -1);
    // Unpacks a deflated entry, plain or under the traditional encryption, in one pass into
    // memory of the size the archive states; false (nothing read) for any other entry.
    bool ExtractWhole(int index, const zip_stat_t& st, QByteArray& data);
    // The entry's data as stored, decrypted where the traditional encryption protects them: the
    // offset at which they begin in `packed` (past the encryption's header), or -1 when libzip
    // holds the entry changed in memory and has no stored data.
    qsizetype ReadPacked(int index, const zip_stat_t& st, QByteArray& packed);
    // Raises for an entry whose data are damaged. The traditional scheme checks a password against
    // one byte only; a wrong password that passes it shows as data that do not decompress or do not
    // match their checksum or length, so under a password any damage reads as a wrong password.
    [[noreturn]] void FailUnpacking(int index, bool encrypted, const QString& text) const;
    // The size the entry states it unpacks to; raises when it lies beyond the unpack limits.
    qint64 CheckUnpackLimits(int index) const;
    // Raises EZipFileException when size bytes unpacked from packed ones break the ratio limit.
    void CheckRatio(int index, zip_uint64_t size, zip_uint64_t packed) const;
    QString EntryWhere(int index) const;
    void AddName(const QString& name);
    // Adds one file under a name, replacing an entry of the same name; false when it fails.
    // With the data deflated ahead, or none for libzip to read and deflate the file.
    bool AddOne(const QString& sourceFile, const QString& entryName, std::unique_ptr<TDeflatedData> deflated);
    void AddToCache(const QString& sourceFile, const QString& entryName);
    void AddListed(const QList<std::pair<QString, QString>>& files);
    static QString MakeValidEntryName(const QString& name);

    // Writes again, in the file just written, what the entries added as stored state of their
    // data; raises when it cannot.
    void RestateStoredEntries();
    // After libzip found the archive inconsistent: true when the local headers that disagree with
    // their central records are all that is wrong with its layout, and those entries are noted.
    bool FindDamagedHeaders();
    // Raises as for damaged data when the entry's local header disagrees with its central record.
    void CheckHeader(int index, bool encrypted) const;

    zip_t* m_zip = nullptr;
    // Entries added as another archive stored them, with the checksum and size they state, until
    // the archive is written.
    struct TStatedEntry
    {
        QByteArray Name;
        quint32 Crc = 0;
        qint64 Size = 0;
    };
    std::vector<TStatedEntry> m_stated;
    // The names, as stored, of entries whose local headers disagree with their central records.
    QSet<QByteArray> m_headerDamaged;
    QHash<QString, QByteArray> m_held; // by HeldKey
    std::map<QString, std::unique_ptr<TDeflatedData>> m_heldDeflated; // by HeldKey
    vn::FileLock m_lock;
    bool m_shareDenyWrite = false;
    QString m_fileName;
    QString m_password;
    TZipUnpackLimits m_limits;
    // Set while an entry the program bounds by its own size is unpacked (ExtractOwnToBytes).
    bool m_ratioWaived = false;
    std::vector<QString> m_names;
    // Case-folded name -> index of the first entry of that name; archives of many entries are
    // looked up without a walk over all names.
    QHash<QString, int> m_nameIndex;
    std::vector<std::unique_ptr<TVclZipEntryImpl>> m_entries;
    bool m_useCache = false;
    QString m_cacheFolder;
    // The archive's bytes when it lives in memory; kept across the writes that reopen it.
    bool m_inMemory = false;
    // Read beside another archive of this process that holds the file's lock.
    bool m_heldElsewhere = false;
    zip_source_t* m_memory = nullptr;
};

QString TVclZipEntryImpl::GetName() const
{
    return m_owner.NameAt(m_index);
}

qint64 TVclZipEntryImpl::GetSize() const
{
    return m_owner.SizeAt(m_index);
}

qint64 TVclZipImpl::SizeAt(int index) const
{
    zip_stat_t st;
    if (!m_zip || zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
}

TVclZipImpl::~TVclZipImpl()
{
    Close();
    vn::storage::RemoveTempFolder(m_cacheFolder);
    if (m_memory)
        zip_source_free(m_memory);
}

bool TVclZipImpl::OpenInMemory()
{
    zip_error_t error;
    zip_error_init(&error);
    if (!m_memory)
        m_memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!m_memory) {
        zip_error_fini(&error);
        throw EZipFileException(QStringLiteral("No archive can be made in memory."));
    }
    // The archive takes one reference and gives it back when it is closed; ours keeps the bytes.
    zip_source_keep(m_memory);
    m_zip = zip_open_from_source(m_memory, ZIP_CREATE, &error);
    if (!m_zip) {
        zip_source_free(m_memory);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw EZipFileException(QStringLiteral("The archive in memory cannot be opened: %1").arg(text));
    }
    zip_error_fini(&error);
    RebuildEntries();
    return true;
}

QByteArray TVclZipImpl::Bytes()
{
    if (!m_inMemory || !m_memory)
        return {};
    // Every change was written when it was made; the open archive only reads the bytes.
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    QByteArray bytes;
    if (zip_source_open(m_memory) != 0)
        throw EZipFileException(QStringLiteral("The archive in memory cannot be read."));
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_source_read(m_memory, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
    zip_source_close(m_memory);
    if (n < 0)
        throw EZipFileException(QStringLiteral("The archive in memory cannot be read."));
    OpenInMemory();
    return bytes;
}

int TVclZipImpl::IndexOf(const QString& name) const
{
    return m_nameIndex.value(NormalizedName(name).toCaseFolded(), -1);
}

void TVclZipImpl::AddName(const QString& name)
{
    // The first entry of a name is the one found by name.
    const QString key = name.toCaseFolded();
    if (!m_nameIndex.contains(key))
        m_nameIndex.insert(key, static_cast<int>(m_names.size()));
    m_names.push_back(name);
}

void TVclZipImpl::CheckIndex(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EArgumentError(QStringLiteral("Zip entry index %1 out of range (0..%2).").arg(index).arg(GetCount() - 1));
}

void TVclZipImpl::Lock()
{
    if (m_heldElsewhere)
        return;
    const auto mode = m_shareDenyWrite ? vn::FileLockMode::Shared : vn::FileLockMode::Exclusive;
    if (m_lock.Lock(m_fileName, mode) != vn::FileLockResult::Locked)
        throw EZipFileOpenError(vn::FileFailureText(vn::FileAction::Open, m_fileName, m_lock.ErrorString()));
}

void TVclZipImpl::Unlock()
{
    m_lock.Unlock();
}

bool TVclZipImpl::EnsureOpen(bool create)
{
    if (m_zip)
        return true;
    if (m_inMemory)
        return OpenInMemory();
    if (m_fileName.isEmpty())
        throw EZipFileException(QStringLiteral("No archive file name is set."));
    const QFileInfo info(m_fileName);
    int flags = ZIP_CHECKCONS;
    if (info.exists()) {
        Lock();
        if (info.size() == 0)
            flags = ZIP_CREATE | ZIP_TRUNCATE; // an empty file is an archive with no entries
    } else if (create) {
        flags = ZIP_CREATE;
    } else {
        return false;
    }
    int error = 0;
    m_headerDamaged.clear();
    m_zip = zip_open(QFile::encodeName(m_fileName).constData(), flags, &error);
    // Local headers that state other than their central records make libzip refuse the whole
    // archive; where that is all that is wrong, the archive opens and only those entries are
    // refused as damaged, as entries whose data are.
    if (!m_zip && error == ZIP_ER_INCONS && FindDamagedHeaders()) {
        error = 0;
        m_zip = zip_open(QFile::encodeName(m_fileName).constData(), 0, &error);
    }
    if (!m_zip) {
        m_headerDamaged.clear();
        Unlock();
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        if (error == ZIP_ER_OPEN)
            throw EZipFileOpenError(vn::FileFailureText(vn::FileAction::Open, m_fileName, text));
        throw EZipFileException(QStringLiteral("\"%1\" is no readable zip archive: %2").arg(m_fileName, text));
    }
    RebuildEntries();
    return true;
}

void TVclZipImpl::RebuildEntries()
{
    m_names.clear();
    m_nameIndex.clear();
    m_entries.clear();
    if (!m_zip)
        return;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        AddName(NormalizedName(name ? QString::fromUtf8(name) : QString()));
        m_entries.push_back(std::make_unique<TVclZipEntryImpl>(*this, static_cast<int>(i)));
    }
}

bool TVclZipImpl::IsEncrypted() const
{
    zip_stat_t st;
    return m_zip && GetCount() > 0 && zip_stat_index(m_zip, 0, 0, &st) == 0 &&
           (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

QString TVclZipImpl::GetComment() const
{
    if (!m_zip)
        return {};
    int length = 0;
    const char* comment = zip_get_archive_comment(m_zip, &length, ZIP_FL_ENC_RAW);
    return comment && length > 0 ? vn::FromText8(comment, length) : QString();
}

void TVclZipImpl::SetComment(const QString& comment)
{
    EnsureOpen(true);
    const QByteArray bytes = vn::ToText8(comment);
    if (bytes.size() > 0xffff)
        throw EZipFileException(QStringLiteral("The archive comment is longer than 65535 bytes."));
    if (zip_set_archive_comment(m_zip, bytes.constData(), static_cast<zip_uint16_t>(bytes.size())) != 0)
        throw EZipFileException(ZipErrorText(m_zip));
    SaveChanges();
}

void TVclZipImpl::SetFileName(const QString& fileName)
{
    Close();
    m_fileName = fileName;
}

const IZipEntry& TVclZipImpl::GetZipEntry(int index) const
{
    CheckIndex(index);
    return *m_entries[static_cast<size_t>(index)];
}

void TVclZipImpl::SetUseCache(bool on)
{
    if (on == m_useCache)
        return;
    if (on) {
        try {
            m_cacheFolder = vn::storage::NewTempFolder();
        } catch (const Exception&) {
            throw Exception(QStringLiteral("TVclZipImpl.set_UseCache: Could not create temorary directory."));
        }
    } else {
        vn::storage::RemoveTempFolder(m_cacheFolder);
        m_cacheFolder.clear();
    }
    m_useCache = on;
}

void TVclZipImpl::Open(const QString& fileName, bool shareDenyWrite)
{
    Close();
    m_fileName = fileName;
    m_shareDenyWrite = shareDenyWrite;
    EnsureOpen(false);
}

void TVclZipImpl::Close()
{
    m_stated.clear();
    m_held.clear();
    m_heldDeflated.clear();
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    Unlock();
    RebuildEntries();
}

void TVclZipImpl::Extract(int index, const std::function<void(const char*, qint64)>& sink, qint64 maxSize)
{
    CheckIndex(index);
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        throw EZipFileException(ZipErrorText(m_zip));
    const auto tooLarge = [&] {
        throw EZipEntryTooLarge(QStringLiteral("Entry %1 is larger than %2 bytes.").arg(NameAt(index)).arg(maxSize));
    };
    if (maxSize >= 0 && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxSize))
        tooLarge();
    // The stated sizes are checked before anything is unpacked; the data as they come, in case
    // the sizes lie.
    const bool packedKnown = st.valid & ZIP_STAT_COMP_SIZE;
    if (packedKnown && (st.valid & ZIP_STAT_SIZE))
        CheckRatio(index, st.size, st.comp_size);
    const QByteArray password = vn::ToText8(m_password);
    zip_file_t* file = password.isEmpty()
                           ? zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0)
                           : zip_fopen_index_encrypted(m_zip, static_cast<zip_uint64_t>(index), 0, password.constData());
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD)
            throw EZipBadPassword(QStringLiteral("Bad password."));
        throw EZipFileException(QStringLiteral("%1: %2").arg(NameAt(index), ZipErrorText(m_zip)));
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> guard(file, &zip_fclose);
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    const auto fail = [&](const QString& text) { FailUnpacking(index, encrypted, text); };
    CheckHeader(index, encrypted);
    char buffer[65536];
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            fail(QString::fromLocal8Bit(zip_file_strerror(file)));
        if (n == 0)
            break;
        total += static_cast<zip_uint64_t>(n);
        if ((st.valid & ZIP_STAT_SIZE) && total > st.size)
            break;
        if (maxSize >= 0 && total > zip_uint64_t(maxSize))
            tooLarge();
        if (packedKnown)
            CheckRatio(index, total, st.comp_size);
        sink(buffer, n);
    }
    if ((st.valid & ZIP_STAT_SIZE) && total != st.size)
        fail(kWrongLengthText);
}

void TVclZipImpl::ExtractToStream(QIODevice& stream, const QString& entryName)
{
    const int index = IndexOf(entryName);
    if (index < 0)
        throw EZipFileException(EntryMissingText(entryName));
    ExtractIndexToStream(stream, index);
}

qint64 TVclZipImpl::CheckUnpackLimits(int index) const
{
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        throw EZipFileException(ZipErrorText(m_zip));
    if (!(st.valid & ZIP_STAT_SIZE))
        return 0; // Extract holds the data to the entry limit as they come
    const qint64 size = st.size > zip_uint64_t(m_limits.MaxEntryBytes) ? m_limits.MaxEntryBytes + 1 : qint64(st.size);
    if (size > m_limits.MaxEntryBytes)
        throw EZipEntryTooLarge(QStringLiteral("%1 unpacks to more than %2 bytes.")
                                    .arg(EntryWhere(index))
                                    .arg(m_limits.MaxEntryBytes));
    if (st.valid & ZIP_STAT_COMP_SIZE)
        CheckRatio(index, st.size, st.comp_size);
    return size;
}

QString TVclZipImpl::EntryWhere(int index) const
{
    return QStringLiteral("Entry %1 of \"%2\"").arg(NameAt(index), m_fileName);
}

void TVclZipImpl::CheckRatio(int index, zip_uint64_t size, zip_uint64_t packed) const
{
    if (m_ratioWaived)
        return;
    // A packed size is bounded by the archive's, so the product stays far inside 64 bits.
    if (size > zip_uint64_t(m_limits.RatioFromBytes) && packed * zip_uint64_t(m_limits.MaxRatio) < size)
        throw EZipEntryTooLarge(QStringLiteral("%1 unpacks to more than %2 times its packed size.")
                                    .arg(EntryWhere(index))
                                    .arg(m_limits.MaxRatio));
}

void TVclZipImpl::ExtractIndexToStream(QIODevice& stream, int index)
{
    CheckIndex(index);
    CheckUnpackLimits(index);
    Extract(
        index,
        [&stream](const char* data, qint64 size) {
            if (stream.write(data, size) != size)
                throw EInOutError(QStringLiteral("Kan ikke skrive de utpakkede dataene: %1").arg(stream.errorString()));
        },
        m_limits.MaxEntryBytes);
}

void TVclZipImpl::ExtractToFile(const QString& fileName, const QString& entryName)
{
    const int index = IndexOf(entryName);
    if (index < 0)
        throw EZipFileException(EntryMissingText(entryName));
    ExtractIndexToFile(fileName, index);
}

void TVclZipImpl::ExtractIndexToFile(const QString& fileName, int index)
{
    CheckIndex(index);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
    ExtractIndexToStream(file, index);
}

QByteArray TVclZipImpl::ExtractToBytes(const QString& entryName, qint64 maxSize)
{
    const int index = IndexOf(entryName);
    if (index < 0)
        throw EZipFileException(EntryMissingText(entryName));
    return ExtractIndexToBytes(index, maxSize);
}

bool TVclZipImpl::FindDamagedHeaders()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<std::vector<vn::storage::TCentralRecord>> records = vn::storage::ReadCentralDirectory(file);
    const qint64 directoryAt = vn::storage::CentralDirectoryOffset(file);
    if (!records || records->empty())
        return false;
    QSet<QByteArray> damaged;
    for (const vn::storage::TCentralRecord& record : *records) {
        // Data reaching into the central directory, or a header outside the file, are a damaged
        // layout, not a damaged entry.
        if (record.LocalAt < 0 || record.LocalAt + 30 + qint64(record.Name.size()) + record.PackedSize > directoryAt)
            return false;
        if (!vn::storage::LocalHeaderAgrees(file, record, directoryAt))
            damaged.insert(record.Name);
    }
    m_headerDamaged = damaged;
    return !damaged.isEmpty();
}

void TVclZipImpl::CheckHeader(int index, bool encrypted) const
{
    if (m_headerDamaged.isEmpty())
        return;
    const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    if (name && m_headerDamaged.contains(QByteArray(name)))
        FailUnpacking(index, encrypted, QStringLiteral("its local header does not state what the central directory does."));
}

void TVclZipImpl::FailUnpacking(int index, bool encrypted, const QString& text) const
{
    if (encrypted)
        throw EZipBadPassword(QStringLiteral("Bad password."));
    throw EZipFileException(QStringLiteral("%1: %2").arg(NameAt(index), text));
}

namespace {

// Maps the pages of a large buffer about to be filled in one call, ahead of the writes. A buffer
// of many MB is fresh memory from the system at every open, and on some virtual machines the fault
// taken at the first write to each 4 KB page costs more than unpacking the page: for the notes of
// a large group, most of the time the unpacking took. Where the system cannot map them so, the
// pages are mapped as they are written, as before.
void MapPagesAhead(char* data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Smaller buffers mostly come from memory the process holds already.
    constexpr qsizetype kFrom = qsizetype(1) << 20;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (size < kFrom || pageSize <= 0)
        return;
    const auto page = uintptr_t(pageSize);
    const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(data) + uintptr_t(size)) & ~(page - 1);
    // A kernel without it refuses (EINVAL); what it could not map is mapped by the writes.
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace

qsizetype TVclZipImpl::ReadPacked(int index, const zip_stat_t& st, QByteArray& packed)
{
    const bool encrypted = st.encryption_method != ZIP_EM_NONE;
    const auto fail = [&](const QString& text) { FailUnpacking(index, encrypted, text); };
    const QByteArray password = vn::ToText8(m_password);
    if (encrypted && password.isEmpty())
        throw EZipBadPassword(QStringLiteral("Bad password."));
    // The entry's bytes as they are stored; an entry libzip holds changed in memory has none.
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENCRYPTED);
    if (!file) {
        zip_error_clear(m_zip);
        return -1;
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> guard(file, &zip_fclose);
    packed = QByteArray(qsizetype(st.comp_size), Qt::Uninitialized);
    MapPagesAhead(packed.data(), packed.size());
    qsizetype read = 0;
    while (read < packed.size()) {
        const zip_int64_t n = zip_fread(file, packed.data() + read, zip_uint64_t(packed.size() - read));
        if (n < 0)
            fail(QString::fromLocal8Bit(zip_file_strerror(file)));
        if (n == 0)
            break;
        read += qsizetype(n);
    }
    if (read != packed.size())
        fail(kWrongLengthText);
    if (!encrypted)
        return 0;
    if (packed.size() < TraditionalDecryption::kHeaderSize)
        fail(ZipCodeText(ZIP_ER_COMPRESSED_DATA));
    TraditionalDecryption(password).Decrypt(packed.data(), packed.size());
    return TraditionalDecryption::kHeaderSize;
}

bool TVclZipImpl::ExtractWhole(int index, const zip_stat_t& st, QByteArray& data)
{
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                                     | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & kNeeded) != kNeeded || st.comp_method != ZIP_CM_DEFLATE
        || (st.encryption_method != ZIP_EM_NONE && st.encryption_method != ZIP_EM_TRAD_PKWARE)
        || st.size == 0 || st.comp_size > zip_uint64_t(std::numeric_limits<qsizetype>::max()))
        return false;
    const bool encrypted = st.encryption_method != ZIP_EM_NONE;
    const auto fail = [&](const QString& text) { FailUnpacking(index, encrypted, text); };
    CheckHeader(index, encrypted);
    CheckRatio(index, st.size, st.comp_size);
    QByteArray packed;
    const qsizetype skip = ReadPacked(index, st, packed);
    if (skip < 0)
        return false;
    data = QByteArray(qsizetype(st.size), Qt::Uninitialized);
    MapPagesAhead(data.data(), data.size());
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!inflater)
        throw std::bad_alloc();
    size_t unpacked = 0;
    const libdeflate_result result = libdeflate_deflate_decompress(
        inflater.get(), packed.constData() + skip, size_t(packed.size() - skip), data.data(), size_t(data.size()), &unpacked);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE || (result == LIBDEFLATE_SUCCESS && unpacked != size_t(data.size())))
        fail(kWrongLengthText);
    if (result != LIBDEFLATE_SUCCESS)
        fail(ZipCodeText(ZIP_ER_COMPRESSED_DATA));
    if (libdeflate_crc32(0, data.constData(), size_t(data.size())) != st.crc)
        fail(ZipCodeText(ZIP_ER_CRC));
    return true;
}

QByteArray TVclZipImpl::ExtractIndexToBytes(int index, qint64 maxSize)
{
    CheckIndex(index);
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        throw EZipFileException(ZipErrorText(m_zip));
    const bool stated = st.valid & ZIP_STAT_SIZE;
    // More than the caller takes is refused as such (by Extract); anything else keeps to the
    // unpack limits, like unpacking to a stream or to disk.
    if (!(maxSize >= 0 && stated && st.size > zip_uint64_t(maxSize)))
        CheckUnpackLimits(index);
    const qint64 limit = maxSize >= 0 ? std::min(maxSize, m_limits.MaxEntryBytes) : m_limits.MaxEntryBytes;
    QByteArray data;
    // Room for the stated size at once, so the data are not copied as they grow; a size or ratio
    // beyond the limits was refused above.
    if (stated && st.size <= zip_uint64_t(limit)) {
        if (ExtractWhole(index, st, data))
            return data;
        data.reserve(qsizetype(st.size));
    }
    Extract(index, [&data](const char* bytes, qint64 size) { data.append(bytes, size); }, limit);
    return data;
}

QByteArray TVclZipImpl::ExtractOwnToBytes(const QString& entryName, qint64 maxSize)
{
    const int index = IndexOf(entryName);
    if (index < 0)
        throw EZipFileException(EntryMissingText(entryName));
    m_ratioWaived = true;
    const auto restore = qScopeGuard([this] { m_ratioWaived = false; });
    return ExtractIndexToBytes(index, maxSize);
}

TZipStoredEntry TVclZipImpl::ExtractStored(const QString& entryName)
{
    const int index = IndexOf(entryName);
    if (index < 0)
        throw EZipFileException(EntryMissingText(entryName));
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        throw EZipFileException(ZipErrorText(m_zip));
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                                     | ZIP_STAT_ENCRYPTION_METHOD;
    QByteArray packed;
    const qsizetype skip = (st.valid & kNeeded) != kNeeded
                                   || (st.encryption_method != ZIP_EM_NONE && st.encryption_method != ZIP_EM_TRAD_PKWARE)
                                   || st.comp_size > zip_uint64_t(std::numeric_limits<qsizetype>::max())
                               ? -1
                               : ReadPacked(index, st, packed);
    if (skip < 0)
        throw EZipFileException(QStringLiteral("%1: the entry cannot be read as it is stored.").arg(NameAt(index)));
    TZipStoredEntry entry;
    entry.Packed = skip > 0 ? packed.sliced(skip) : std::move(packed);
    entry.Size = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
    entry.Crc = st.crc;
    entry.Method = st.comp_method;
    entry.Time = (st.valid & ZIP_STAT_MTIME) ? qint64(st.mtime) : 0;
    return entry;
}

void TVclZipImpl::ExtractAll(const QString& folder)
{
    for (const QString& name : m_names)
        MakeValidEntryName(name);
    // The sizes the entries state bound what they unpack to (Extract holds them to it).
    qint64 total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        total += CheckUnpackLimits(i);
        if (total > m_limits.MaxTotalBytes)
            throw EZipEntryTooLarge(QStringLiteral("\"%1\" unpacks to more than %2 bytes.")
                                        .arg(m_fileName)
                                        .arg(m_limits.MaxTotalBytes));
    }
    const QString root = QDir(folder).absolutePath() + u'/';
    for (int i = 0; i < GetCount(); ++i) {
        const QString target = root + NameAt(i);
        if (NameAt(i).endsWith(u'/')) {
            QDir().mkpath(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        ExtractIndexToFile(target, i);
    }
}

QString TVclZipImpl::MakeValidEntryName(const QString& name)
{
    if (!vn::storage::IsSafeEntryName(name))
        throw Exception(QStringLiteral("TVclZipImpl.MakeValidEntryName: Invalid entryname: ") + name);
    return NormalizedName(name);
}

bool TVclZipImpl::AddOne(const QString& sourceFile, const QString& entryName, std::unique_ptr<TDeflatedData> deflated)
{
    zip_source_t* source = nullptr;
    const zip_uint16_t method = deflated ? deflated->Method : zip_uint16_t(ZIP_CM_DEFLATE);
    std::optional<TStatedEntry> stated;
    if (deflated && deflated->StatedAsStored)
        stated = TStatedEntry{NormalizedName(entryName).toUtf8(), deflated->Crc, deflated->Size};
    if (deflated) {
        source = zip_source_function(m_zip, DeflatedSource, deflated.get());
        if (!source)
            return false;
        deflated.release(); // the source frees it
    } else {
        // libzip reads the file only when the archive is written; a file that is not there now
        // is not added.
        QFile probe(sourceFile);
        if (!QFileInfo(sourceFile).isFile() || !probe.open(QIODevice::ReadOnly))
            return false;
        probe.close();
        source = zip_source_file(m_zip, QFile::encodeName(sourceFile).constData(), 0, -1);
    }
    if (!source)
        return false;
    const QByteArray name = NormalizedName(entryName).toUtf8();
    const int existing = IndexOf(entryName);
    zip_int64_t index = existing;
    if (existing >= 0) {
        if (zip_file_replace(m_zip, static_cast<zip_uint64_t>(existing), source, 0) != 0)
            index = -1;
    } else {
        index = zip_file_add(m_zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
    }
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    if (existing < 0) {
        AddName(QString::fromUtf8(name));
        m_entries.push_back(std::make_unique<TVclZipEntryImpl>(*this, static_cast<int>(index)));
    }
    if (stated)
        m_stated.push_back(std::move(*stated));
    // zlib's own default level: libzip's default, the highest, packs the repetitive XML of a
    // group's notes some 15 % smaller at three to four times the time. Data packed otherwise by
    // another archive keep their method: left at its default, libzip takes them as they come, and
    // stored data it would deflate.
    if ((method == ZIP_CM_DEFLATE || method == ZIP_CM_STORE)
        && zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), method, kDeflateLevel) != 0)
        return false;
    const QByteArray password = vn::ToText8(m_password);
    if (!password.isEmpty())
        return zip_file_set_encryption(m_zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password.constData()) == 0;
    return true;
}

void TVclZipImpl::AddToCache(const QString& sourceFile, const QString& entryName)
{
    const QString target = m_cacheFolder + MakeValidEntryName(entryName);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(sourceFile, target))
        throw Exception(QStringLiteral("TVclZipImpl.AddToCache: Could not copy file: ") + sourceFile);
}

// files: pairs of source file and entry name.
void TVclZipImpl::AddListed(const QList<std::pair<QString, QString>>& files)
{
    if (m_useCache) {
        for (const auto& [source, name] : files)
            AddToCache(source, name);
        return;
    }
    EnsureOpen(true);
    // Each file is read now and deflated ahead, all side by side; one that cannot be read now is
    // not added.
    std::vector<std::optional<QByteArray>> contents(size_t(files.size()));
    std::vector<time_t> times(size_t(files.size()), 0);
    std::vector<std::unique_ptr<TDeflatedData>> ready(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto& [source, name] = files[i];
        if (const auto held = m_heldDeflated.find(HeldKey(source)); held != m_heldDeflated.end()) {
            if (!name.isEmpty())
                ready[size_t(i)] = std::move(held->second);
            m_heldDeflated.erase(held);
            continue;
        }
        QFile file(source);
        if (name.isEmpty() || !QFileInfo(source).isFile() || !file.open(QIODevice::ReadOnly)
            || file.size() > kMaxDeflatedAhead)
            continue;
        times[size_t(i)] = time_t(QFileInfo(source).lastModified().toSecsSinceEpoch());
        if (const auto held = m_held.constFind(HeldKey(source)); held != m_held.cend() && held->size() == file.size()) {
            contents[size_t(i)] = *held;
            continue;
        }
        QByteArray bytes = file.readAll();
        if (bytes.size() == file.size())
            contents[size_t(i)] = std::move(bytes);
    }
    m_held.clear();
    m_heldDeflated.clear();
    std::vector<std::unique_ptr<TDeflatedData>> deflated = DeflateAhead(contents, times);
    contents.clear();
    for (size_t i = 0; i < ready.size(); ++i) {
        if (ready[i])
            deflated[i] = std::move(ready[i]);
    }
    int added = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto& [source, name] = files[i];
        if (!name.isEmpty() && AddOne(source, name, std::move(deflated[size_t(i)])))
            ++added;
    }
    SaveChanges();
    if (added != files.size())
        throw Exception(QStringLiteral("Not all files where added to archive."));
}

void TVclZipImpl::AddFile(const QString& fileName)
{
    AddListed({{fileName, QFileInfo(fileName).fileName()}});
}

void TVclZipImpl::AddFileRelative(const QString& relativeName, const QString& rootFolder)
{
    if (m_useCache)
        MakeValidEntryName(relativeName);
    AddListed({{QDir(rootFolder).absoluteFilePath(relativeName), relativeName}});
}

void TVclZipImpl::AddFiles(const QStringList& fileNames)
{
    QList<std::pair<QString, QString>> files;
    for (const QString& fileName : fileNames)
        files.append({fileName, QFileInfo(fileName).fileName()});
    AddListed(files);
}

void TVclZipImpl::AddFilesRelative(const QStringList& fileNames, const QString& rootFolder)
{
    const QDir root(QDir(rootFolder).absolutePath());
    QList<std::pair<QString, QString>> files;
    for (const QString& fileName : fileNames) {
        const QString path = root.absoluteFilePath(fileName);
        const QString relative = root.relativeFilePath(path);
        // A file outside the root has no name inside the archive; it counts as not added.
        files.append({path, vn::storage::IsSafeEntryName(relative) ? relative : QString()});
    }
    AddListed(files);
}

void TVclZipImpl::HoldContents(const QString& fileName, const QByteArray& bytes)
{
    m_held.insert(HeldKey(fileName), bytes);
}

bool TVclZipImpl::HoldDeflated(const QString& fileName, TDeflatingWriter& written)
{
    // The cache adds files as they lie in its folder.
    if (m_useCache || !written.Finish())
        return false;
    auto deflated = std::make_unique<TDeflatedData>();
    deflated->Packed = written.Packed();
    deflated->Size = written.PlainSize();
    deflated->Crc = written.PlainCrc();
    // Stamped as a file written now would be.
    deflated->Time = std::time(nullptr);
    m_heldDeflated[HeldKey(fileName)] = std::move(deflated);
    return true;
}

bool TVclZipImpl::HoldStored(const QString& fileName, const TZipStoredEntry& entry)
{
    // The cache adds files as they lie in its folder.
    if (m_useCache)
        return false;
    auto stored = std::make_unique<TDeflatedData>();
    stored->Packed = entry.Packed;
    stored->Size = entry.Size;
    stored->Crc = entry.Crc;
    stored->Method = entry.Method;
    stored->StatedAsStored = true;
    // With the time it was stamped with.
    stored->Time = time_t(entry.Time);
    m_heldDeflated[HeldKey(fileName)] = std::move(stored);
    return true;
}

void TVclZipImpl::AddStream(QIODevice& stream, const QString& entryName)
{
    if (!stream.seek(0))
        throw EInOutError(QStringLiteral("Kan ikke lese dataene til «%1».").arg(entryName));
    const QByteArray data = stream.readAll();
    if (m_useCache) {
        const QString target = m_cacheFolder + MakeValidEntryName(entryName);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            throw Exception(QStringLiteral("TVclZipImpl.AddToCache: Could not copy file: ") + target);
        return;
    }
    EnsureOpen(true);
    const QString folder = vn::storage::NewTempFolder();
    const QString file = folder + QStringLiteral("stream.tmp");
    QFile out(file);
    const bool written = out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.flush();
    out.close();
    try {
        if (!written)
            throw EInOutError(QStringLiteral("Kan ikke gjøre dataene til «%1» klare for lagring.").arg(entryName));
        AddListed({{file, entryName}});
    } catch (...) {
        vn::storage::RemoveTempFolder(folder);
        throw;
    }
    vn::storage::RemoveTempFolder(folder);
}

void TVclZipImpl::FlushCache()
{
    if (!m_useCache)
        return;
    QStringList files;
    QDirIterator it(m_cacheFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    m_useCache = false;
    try {
        if (!files.isEmpty())
            AddFilesRelative(files, m_cacheFolder);
    } catch (...) {
        m_useCache = true;
        throw;
    }
    m_useCache = true;
    vn::storage::RemoveTempFolder(m_cacheFolder);
    QDir().mkpath(m_cacheFolder);
}

void TVclZipImpl::DeleteEntry(const QString& entryName)
{
    const int index = IndexOf(entryName);
    if (index >= 0)
        DeleteEntryAt(index);
}

void TVclZipImpl::DeleteEntryAt(int index)
{
    CheckIndex(index);
    if (zip_delete(m_zip, static_cast<zip_uint64_t>(index)) != 0)
        throw EZipFileException(ZipErrorText(m_zip));
    SaveChanges();
}

void TVclZipImpl::SaveChanges()
{
    if (!m_zip)
        return;
    // libzip removes an archive without entries instead of writing it; a comment set before the
    // first addition stays pending until then.
    if (zip_get_num_entries(m_zip, 0) == 0)
        return;
    if (zip_close(m_zip) != 0) {
        const QString text = ZipErrorText(m_zip);
        zip_discard(m_zip);
        m_zip = nullptr;
        m_stated.clear();
        Unlock();
        RebuildEntries();
        throw EZipFileException(vn::FileFailureText(vn::FileAction::Write, m_fileName, text));
    }
    m_zip = nullptr;
    Unlock();
    RestateStoredEntries();
    EnsureOpen(false);
}

void TVclZipImpl::RestateStoredEntries()
{
    if (m_stated.empty())
        return;
    const std::vector<TStatedEntry> stated = std::exchange(m_stated, {});
    // libzip writes the checksum and size it works out over data it takes as unpacked (stored,
    // method 0): an entry kept because its checksum showed it damaged would read as sound in the
    // file written. Its records are set back to what it stated.
    QFile file(m_fileName);
    if (m_inMemory || !file.open(QIODevice::ReadWrite))
        throw EZipFileException(vn::FileFailureText(vn::FileAction::Write, m_fileName, QStringLiteral("dataene som ble beholdt urørt, kan ikke merkes slik de var")));
    for (const TStatedEntry& entry : stated) {
        if (!vn::storage::RestateEntry(file, entry.Name, entry.Crc, entry.Size))
            throw EZipFileException(vn::FileFailureText(vn::FileAction::Write, m_fileName,
                                                            QStringLiteral("delen %1 kan ikke merkes slik den var lagret")
                                                                .arg(QString::fromUtf8(entry.Name))));
    }
    if (!file.flush())
        throw EZipFileException(vn::FileFailureText(vn::FileAction::Write, m_fileName, vn::FileErrorText(file)));
}

bool TVclZipImpl::CheckPassword(const QString& password)
{
    const QString previous = m_password;
    m_password = password;
    bool fits = true;
    try {
        if (GetCount() > 0) {
            QBuffer scratch;
            scratch.open(QIODevice::WriteOnly);
            ExtractIndexToStream(scratch, 0);
        }
    } catch (const EZipBadPassword&) {
        fits = false;
    } catch (...) {
        m_password = previous;
        throw;
    }
    m_password = previous;
    return fits;
}

} // namespace

std::unique_ptr<IZipFile> CreateZipFile()
{
    return std::make_unique<TVclZipImpl>();
}

std::unique_ptr<IMemoryZipFile> CreateMemoryZipFile()
{
    return std::make_unique<TVclZipImpl>(true);
}

std::unique_ptr<IZipFile> OpenZipFile(const QString& fileName)
{
    auto zip = CreateZipFile();
    zip->Open(fileName, false);
    return zip;
}

std::unique_ptr<IZipFile> OpenHeldZipFile(const QString& fileName)
{
    auto zip = std::make_unique<TVclZipImpl>(false, true);
    zip->Open(fileName, false);
    return zip;
}

void WriteZipEntries(const QString& fileName, const TZipEntryBytes& entries, const QString& password)
{
    const std::unique_ptr<IZipFile> zip = OpenZipFile(fileName);
    if (!password.isEmpty())
        zip->SetPassword(password);
    for (const auto& [name, bytes] : entries) {
        QBuffer entry;
        entry.setData(bytes);
        entry.open(QIODevice::ReadOnly);
        zip->AddStream(entry, name);
    }
    zip->Close();
}
