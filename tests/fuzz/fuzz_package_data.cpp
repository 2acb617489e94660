// The form package: the application code's "DuzoData.dat", a zip archive of four tables. The first
// byte picks the mode. Even: the rest is the package file itself. Odd: the rest holds the tables,
// which this target packs itself, since raw bytes seldom pass the archive's checksums: the page,
// form and target tables each as a 16-bit little-endian length and that many bytes, then the
// endless table. What was read is written as tables again, packed, read and written once more:
// both writings must be the same.
#include "FuzzSupport.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/storage/ZipFile.h"

#include <QBuffer>
#include <QFile>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "package_data";

template <class Record>
QByteArray WriteRecords(const std::vector<std::unique_ptr<Record>>& records)
{
    TDuzoTableWriter writer;
    writer.WriteInt(int32_t(records.size()));
    for (const auto& record : records)
        record->Write(writer);
    return writer.Data();
}

std::vector<std::pair<QString, QByteArray>> WriteTables(const TDuzoPackageData& package)
{
    TDuzoTableWriter targets;
    targets.WriteInt(int32_t(package.Targets().size()));
    for (const TDuzoTargetRec& target : package.Targets()) {
        targets.WriteByte(target.LinkCount);
        targets.WriteByte(target.Operation);
        targets.WriteByte(target.PageNo);
        targets.WriteWord(target.FieldNo);
    }
    return {{kDuzoPageTableEntry, WriteRecords(package.Pages())},
            {kDuzoFormTableEntry, WriteRecords(package.Forms())},
            {kDuzoTargetTableEntry, targets.Data()},
            {kDuzoEndlessTableEntry, WriteRecords(package.EndlessGroups())}};
}

// The entries as a package file.
QByteArray Packed(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    const QString file = vn::fuzz::WorkFolder() + QStringLiteral("/packing.dat");
    QFile::remove(file);
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->SetFileName(file);
    for (const auto& [name, data] : entries) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        zip->AddStream(buffer, name);
    }
    zip->Close();
    return vn::fuzz::ReadWholeFile(file);
}

// The tables of the odd mode, packed as the package holds them.
QByteArray PackTables(const QByteArray& bytes)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    qsizetype at = 0;
    for (const QString& entry : {kDuzoPageTableEntry, kDuzoFormTableEntry, kDuzoTargetTableEntry}) {
        qsizetype length = 0;
        if (at + 2 <= bytes.size())
            length = qsizetype(uint8_t(bytes[at])) | (qsizetype(uint8_t(bytes[at + 1])) << 8);
        at = qMin(at + 2, bytes.size());
        length = qMin(length, bytes.size() - at);
        entries.emplace_back(entry, bytes.mid(at, length));
        at += length;
    }
    entries.emplace_back(kDuzoEndlessTableEntry, bytes.mid(at));
    return Packed(entries);
}

// Opens the package file; false when the package refuses it.
bool Open(const QByteArray& file)
{
    vn::fuzz::WriteWorkFile(QStringLiteral("VNDuzoData.dat"), file);
    try {
        GetDuzoPackageData().Open(vn::fuzz::WorkFolder(), QStringLiteral("VN"));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The look-ups the program makes of an open package.
void LookUp(const TDuzoPackageData& package)
{
    for (const auto& page : package.Pages()) {
        if (!package.FindPage(page->FormNo, page->PageNo) || !package.FindPageByName(page->PageName))
            Finding(kTarget, QStringLiteral("a read page is not found: ") + page->PageName);
        try {
            package.GetDFMStream(page->PageName);
        } catch (const EDuzoPackageError&) {
            // A page without its stream is reported to the caller.
        }
    }
    for (const auto& form : package.Forms()) {
        if (!package.FindForm(form->FormId))
            Finding(kTarget, QStringLiteral("a read form is not found: ") + form->FormId);
        form->CountPages(true);
        for (const uint8_t page : form->Pages)
            form->PagePosition(page);
    }
    for (const auto& group : package.EndlessGroups())
        package.FindEndless(group->FormNo, group->PageNo, group->EndlessNo);
}

QString Shown(const std::vector<std::pair<QString, QByteArray>>& tables)
{
    QString text;
    for (const auto& [entry, bytes] : tables)
        text += entry + u' ' + QString::fromLatin1(bytes.toHex()) + u'\n';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    if (!Open(data[0] & 1 ? PackTables(rest) : rest))
        return 0;
    LookUp(GetDuzoPackageData());
    const auto first = WriteTables(GetDuzoPackageData());
    if (!Open(Packed(first)))
        Finding(kTarget, QStringLiteral("the written tables do not read"), Shown(first));
    const auto second = WriteTables(GetDuzoPackageData());
    GetDuzoPackageData().Close();
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written tables read otherwise"), Shown(first), Shown(second));
    return 0;
}
