#include "altinn/AltinnZip.h"

#include "System/Base/XmlObject.h"
#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/ZipFile.h"

#include <QBuffer>

namespace vn::altinn {

namespace {

// A member larger than this is refused before it is unpacked: definitions and translation
// tables are a few megabytes at most.
constexpr qint64 kMaxMemberSize = 256LL * 1024 * 1024;

} // namespace

bool HasPackedExtension(const QString& fileName, const QString& extension)
{
    return fileName.endsWith(extension, Qt::CaseSensitive);
}

void LoadFromZipMember(TXmlObject& document, const QString& fileName, const QString& member)
{
    const std::unique_ptr<IZipFile> zip = OpenZipFile(fileName);
    QByteArray bytes = zip->ExtractToBytes(member, kMaxMemberSize);
    zip->Close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    document.LoadFromStream(buffer);
}

void SaveToZipMember(TXmlObject& document, const QString& fileName, const QString& member)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    document.SaveToStream(buffer);
    buffer.seek(0);
    // Packed beside the target and renamed over it: an archive opened on the old file would keep
    // its other members, and a failed write must leave the old file whole.
    const vn::StagingFolder staging = vn::storage::StagingFolderBeside(fileName);
    const QString packed = staging.Path() + QStringLiteral("/packed.zip");
    {
        const std::unique_ptr<IZipFile> zip = CreateZipFile();
        zip->Open(packed, false);
        zip->AddStream(buffer, member);
        zip->Close();
    }
    vn::storage::ReplaceFileDurably(packed, fileName);
}

} // namespace vn::altinn
