// A zip archive through the program's zip layer, with the document metadata of its comment. What
// could be read is written as a new archive (same names, data, comment and password) that must
// read back the same; the metadata must read back the same from their written form.
#include "FuzzSupport.h"

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "zip_archive";
// Entries are read into memory with this limit; larger ones count as refused.
constexpr qint64 kEntryLimit = 1 << 20;

struct Entry
{
    QString name;
    QByteArray data;
};

struct Archive
{
    QString comment;
    std::vector<Entry> entries;
};

// Every entry that reads, under its name; false when the archive is refused.
bool ReadArchive(const QString& fileName, const QString& password, Archive& archive)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    try {
        zip->Open(fileName, true);
    } catch (const EZipFileException&) {
        return false;
    } catch (const EInOutError&) {
        return false;
    }
    zip->SetPassword(zip->IsEncrypted() ? password : QString());
    archive.comment = zip->GetComment();
    for (int i = 0; i < zip->GetCount(); ++i) {
        const QString name = zip->GetZipEntry(i).GetName();
        try {
            archive.entries.push_back({name, zip->ExtractIndexToBytes(i, kEntryLimit)});
        } catch (const EZipFileException&) {
            // Damaged, too large or locked with another password: not read.
        }
    }
    return true;
}

// The entries a document could hold: files with names that stay inside a folder, each name once.
std::vector<Entry> Writable(const std::vector<Entry>& entries)
{
    std::vector<Entry> result;
    QSet<QString> seen;
    for (const Entry& e : entries) {
        const QString key = e.name.toCaseFolded();
        if (e.name.endsWith(u'/') || !vn::storage::IsSafeEntryName(e.name) || seen.contains(key))
            continue;
        seen.insert(key);
        result.push_back(e);
    }
    return result;
}

// Writes the entries as a new archive; false when the zip layer refuses them.
bool WriteArchive(const QString& fileName, const QString& password, const QString& comment,
                  const std::vector<Entry>& entries)
{
    QFile::remove(fileName);
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->SetFileName(fileName);
    zip->SetPassword(password);
    try {
        zip->SetUseCache(true);
        for (const Entry& e : entries) {
            QBuffer buffer;
            buffer.setData(e.data);
            buffer.open(QIODevice::ReadOnly);
            zip->AddStream(buffer, e.name);
        }
        zip->FlushCache();
        zip->SetUseCache(false);
        if (!comment.isEmpty())
            zip->SetComment(comment);
        zip->Close();
    } catch (const Exception&) {
        return false;
    }
    return true;
}

QString Listing(const Archive& archive)
{
    QString text = QStringLiteral("comment %1\n").arg(archive.comment);
    for (const Entry& e : archive.entries)
        text += QStringLiteral("%1: %2 bytes %3\n").arg(e.name).arg(e.data.size()).arg(QString::fromLatin1(e.data.left(32).toHex()));
    return text;
}

void CheckMetaData(const QString& comment)
{
    TStorageMetaData first;
    try {
        first.LoadFromText(comment);
    } catch (const EStorageException&) {
        return;
    }
    TStorageMetaData second;
    try {
        second.LoadFromText(first.SaveToText());
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written metadata do not read back: ") + e.Message());
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the metadata changed"), first.Text(), second.Text());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QString input = vn::fuzz::WriteWorkFile(QStringLiteral("input.zip"),
                                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString password = ArchivePasswordFor(QString());
    Archive first;
    if (!ReadArchive(input, password, first))
        return 0;
    CheckMetaData(first.comment);

    Archive written;
    written.comment = first.comment;
    written.entries = Writable(first.entries);
    const QString output = vn::fuzz::WorkFolder() + QStringLiteral("/output.zip");
    if (!WriteArchive(output, password, written.comment, written.entries))
        return 0;
    Archive second;
    if (!ReadArchive(output, password, second))
        Finding(kTarget, QStringLiteral("the written archive does not open"));
    // An archive without entries is not written, and with it goes its comment. The order of the
    // entries is no data of a document.
    if (written.entries.empty())
        written.comment.clear();
    for (Archive* archive : {&written, &second})
        std::sort(archive->entries.begin(), archive->entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written archive reads back otherwise"), Listing(written),
                        Listing(second));
    for (size_t i = 0; i < written.entries.size(); ++i) {
        if (written.entries[i].data != second.entries[i].data)
            Finding(kTarget, QStringLiteral("the data of %1 changed").arg(written.entries[i].name));
    }
    return 0;
}
