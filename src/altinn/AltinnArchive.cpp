// The local archives of shipments and prefill downloads: one password-protected zip per reportee
// and fiscal year, a folder per saved version.
#include "altinn/AltinnManager.h"

#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnPrefillXml.h"
#include "altinn/AltinnShipmentXml.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A member larger than this is refused before it is unpacked.
constexpr qint64 kArchiveMaxMemberSize = 256LL * 1024 * 1024;
// Name of the member that makes a version folder loadable. Readers compare it without regard to
// case, so another spelling is still found.
const QString kArchiveShipmentMember = QStringLiteral("Shipment.xml");
const QString kArchivePrefillMember = QStringLiteral("Prefill.xml");

// One entry of an archive as it was listed. The index is the entry's position in the zip, so it
// goes stale once an earlier entry is deleted.
struct TArchiveMember
{
    int index;
    // "/" separated, whatever separator the archive holds.
    QString name;
    // Keeps the trailing slash, so the result can be joined with a file name or used as a prefix:
    // "A/B/c.xml" gives "A/B/". A member at the root gives an empty string.
    QString folder() const
    {
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : name.left(slash + 1);
    }
    // Without a slash lastIndexOf gives -1, and -1 + 1 = 0 takes the whole name.
    QString fileName() const { return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1); }
};

// Takes a snapshot with backslashes turned into slashes, so the path tests on it deal with one
// separator. Take it again after entries are added or deleted.
QList<TArchiveMember> ArchiveMembers(const IZipFile& zip)
{
    QList<TArchiveMember> members;
    for (int i = 0; i < zip.GetCount(); ++i)
        members.append({i, QString(zip.GetZipEntry(i).GetName()).replace(QLatin1Char('\\'), QLatin1Char('/'))});
    return members;
}

// Turns a time into a folder name that avoids colons and sorts by age as plain text: 2 March 2011,
// 9:05:07 becomes "2011-03-02 09-05-07". Milliseconds are dropped, so two times within one second
// give the same name.
QString ArchiveTimeStamp(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return vn::DateOf(value).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" %1-%2-%3")
               .arg(hour, 2, 10, QLatin1Char('0'))
               .arg(minute, 2, 10, QLatin1Char('0'))
               .arg(second, 2, 10, QLatin1Char('0'));
}

// Renders the document in memory, so the same bytes can go into the zip and into a plain file.
QByteArray ArchiveDocumentText(TXmlObject& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    document.SaveToStream(buffer);
    return buffer.data();
}

// The file-name part of a name written with either separator.
QString ArchiveFilePart(const QString& fileName)
{
    // A missing separator counts as -1, so a bare name passes unchanged; "C:\docs\a.pdf" has its
    // last separator at 7 and gives "a.pdf".
    const int cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(cut + 1);
}

// Creates missing folders and replaces an existing file. A failed open or a short write throws
// EInOutError, which RaiseArchiveError turns into the message about a damaged file or missing
// rights.
void ArchiveWriteFile(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

// Sets the password right after opening, before a member is read or added. The save methods come
// here without checking that the file exists; OpenShipmentArchive and UpdateShipmentInArchive test
// that first.
std::unique_ptr<IZipFile> OpenProtectedArchive(const QString& fileName)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(fileName, false);
    zip->SetPassword(TAltinnManager::ArchivePassword());
    return zip;
}

// Distinct folders of the members whose first path part is the name, in ascending order.
QStringList ArchiveVersionFolders(const IZipFile& zip, const QString& name, bool onlyShipmentFiles)
{
    QStringList folders;
    for (const TArchiveMember& member : ArchiveMembers(zip)) {
        // Compares the whole first path part, so "AB" does not pick up the folders of "ABC".
        if (TAltinnManager::GetPathPart(member.name, 0).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Leaves out folders without a shipment document, for which LoadShipmentFromArchive would
        // throw.
        if (onlyShipmentFiles && member.fileName().compare(kArchiveShipmentMember, Qt::CaseInsensitive) != 0)
            continue;
        if (!member.folder().isEmpty() && !folders.contains(member.folder()))
            folders.append(member.folder());
    }
    // The stamps run from year to second in fixed widths, so under one name text order is age
    // order. Callers rely on the last folder being the newest.
    folders.sort();
    return folders;
}

// Removes the entries under a folder prefix, and the file itself when nothing is left, since
// OpenShipmentArchive treats an archive without entries as an error. The folder must end in a
// slash, or "AB" would also take the entries of "ABC/".
void DeleteArchiveMembers(const QString& archiveName, const QString& folder)
{
    {
        std::unique_ptr<IZipFile> zip = OpenProtectedArchive(archiveName);
        const QList<TArchiveMember> members = ArchiveMembers(*zip);
        // Runs backwards so that a deletion does not shift the indexes still to be used: with 3
        // and 5 to delete, taking 3 first would move the entry at 5 to 4.
        for (auto it = members.crbegin(); it != members.crend(); ++it) {
            if (it->name.startsWith(folder, Qt::CaseInsensitive))
                zip->DeleteEntryAt(it->index);
        }
        if (zip->GetCount() > 0)
            return;
        // The zip is closed here and destroyed at the end of the block, so it no longer holds the
        // file when the file is removed.
        zip->Close();
    }
    QFile::remove(archiveName);
}

// Turns a failure during an archive operation into an EAltinnShipmentException that names the
// action. File and zip-open errors get the archive name and a hint about damage or rights. Others
// keep their own text after the action, including an EAltinnShipmentException thrown inside the
// try block.
[[noreturn]] void RaiseArchiveError(const std::exception& e, const QString& action, const QString& archiveName)
{
    if (dynamic_cast<const EInOutError*>(&e) || dynamic_cast<const EZipFileOpenError*>(&e))
        throw EAltinnShipmentException(QStringLiteral("En feil oppsto under %1. Dette kan f. eks. skyldes at filen\r\n")
                                           .arg(action) +
                                       archiveName + QStringLiteral("\r\ner ødelagt eller mangel på rettigheter."));
    throw EAltinnShipmentException(QStringLiteral("En feil oppsto under %1.\r\nFeilmelding: ").arg(action) +
                                   QString::fromUtf8(e.what()));
}

} // namespace

// Counts from 0 and accepts either separator: part 1 of "A\B/c.xml" is "B". An index outside the
// path gives an empty string, and so does part 0 of a path with a leading slash.
QString TAltinnManager::GetPathPart(const QString& path, int index)
{
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return index >= 0 && index < parts.size() ? parts.at(index) : QString();
}

// QBuffer needs a modifiable array, hence the copy. Copy and buffer end with this call, so
// AddStream has to read the stream before it returns.
void TAltinnManager::AddStringToZip(IZipFile& zip, const QByteArray& text, const QString& memberName)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    zip.AddStream(buffer, memberName);
}

// Joins archive folder, fiscal year and number: "D:/Arkiv/" with 2011, "123" and ".ais" gives
// "D:/Arkiv/2011/123.ais". Trailing separators are cut first, so a folder setting with or without
// them leads to the same path.
static QString AltinnArchiveName(const TAltinnManager& manager, const QString& number, const QString& extension)
{
    QString folder = manager.GetArchiveFolder();
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QLatin1Char('/') + QString::number(manager.GetFiscalYear()) + QLatin1Char('/') + number + extension;
}

// The ".ais" ending is also what ListShipments filters by and cuts off again to get the number
// back.
QString TAltinnManager::GetShipmentArchiveName(const QString& number) const
{
    return AltinnArchiveName(*this, number, QStringLiteral(".ais"));
}

// Shares folder and number with the shipment archive; the ending keeps the two files apart.
QString TAltinnManager::GetPrefillArchiveName(const QString& number) const
{
    return AltinnArchiveName(*this, number, QStringLiteral(".aip"));
}

QString TAltinnManager::GetAiaArchiveName(const QString& number) const
{
    return AltinnArchiveName(*this, number, QStringLiteral(".aia"));
}

// Adds one version under "name/time stamp/": the shipment document, its forms and its attachments.
// The number is required because it names the archive file. Both checks stand before the try
// block, so their messages reach the caller without the wrapping of RaiseArchiveError.
void TAltinnManager::SaveShipmentArchive(TAltinnShipmentXml& shipment, bool writeFiles)
{
    if (shipment.OrgNo().isEmpty())
        throw EAltinnShipmentException(QStringLiteral("Forsendelsen mangler organisasjonsnummer/fødselsnummer!"));
    if (shipment.SchemaId().isEmpty())
        throw EAltinnShipmentException(QStringLiteral("Forsendelsen mangler blankettnummer!"));
    const QString archiveName = GetShipmentArchiveName(shipment.OrgNo());
    const QString stamp = ArchiveTimeStamp(shipment.TimeStamp());
    const QString folder = shipment.Name() + QLatin1Char('/') + stamp + QLatin1Char('/');
    try {
        QDir().mkpath(QFileInfo(archiveName).absolutePath());
        // Rendered before the archive is opened, so a document that fails to render leaves the
        // archive untouched.
        const QByteArray shipmentText = ArchiveDocumentText(shipment);
        std::unique_ptr<IZipFile> zip = OpenProtectedArchive(archiveName);
        AddStringToZip(*zip, shipmentText, folder + kArchiveShipmentMember);
        for (int i = 0; i < shipment.SchemaCount(); ++i) {
            TAltinnShipmentSchemaXml* schema = shipment.Schema(i);
            // The instance keeps several forms of one schema apart, as in "X (1).xml" and "X
            // (2).xml".
            AddStringToZip(*zip, ArchiveDocumentText(schema->FormData()),
                           folder + schema->SchemaId() + QStringLiteral(" (%1).xml").arg(schema->Instance()));
        }
        for (int i = 0; i < shipment.AttachmentCount(); ++i) {
            TAltinnShipmentAttachmentXml* attachment = shipment.Attachment(i);
            AddStringToZip(*zip, attachment->Data(), folder + ArchiveFilePart(attachment->FileName()));
        }
        // Closed before the plain copies are written. A failure in the copies is still raised as a
        // failed save, although the archive has been closed by then.
        zip->Close();
        if (writeFiles || DebugCopies())
            WriteShipmentCopies(shipment, archiveName, stamp, shipmentText, writeFiles);
    } catch (const std::exception& e) {
        RaiseArchiveError(e, QStringLiteral("lagring av forsendelsen"), archiveName);
    }
}

// Writes the version as plain files in the layout of the zip, in a folder named like the archive
// without its ending: "2011/123.ais" leads to "2011/123/name/time stamp/". The unnamed flag has no
// effect here, as the caller has already decided; the shipment document itself is written just for
// debug copies.
void TAltinnManager::WriteShipmentCopies(TAltinnShipmentXml& shipment, const QString& archiveName,
                                         const QString& timeStamp, const QByteArray& shipmentText, bool)
{
    QString base = archiveName;
    base.remove(base.indexOf(QStringLiteral(".ais")), 4);
    const QString folder = base + QLatin1Char('/') + shipment.Name() + QLatin1Char('/') + timeStamp + QLatin1Char('/');
    if (DebugCopies())
        ArchiveWriteFile(folder + kArchiveShipmentMember, shipmentText);
    for (int i = 0; i < shipment.SchemaCount(); ++i) {
        TAltinnShipmentSchemaXml* schema = shipment.Schema(i);
        ArchiveWriteFile(folder + schema->SchemaId() + QStringLiteral(" (%1).xml").arg(schema->Instance()),
                         ArchiveDocumentText(schema->FormData()));
    }
    for (int i = 0; i < shipment.AttachmentCount(); ++i)
        ArchiveWriteFile(folder + ArchiveFilePart(shipment.Attachment(i)->FileName()), shipment.Attachment(i)->Data());
}

// Adds one prefill version. Unlike a shipment it has no name level: the time stamp is the top
// folder, and forms and attachments of all its tasks lie side by side in it.
void TAltinnManager::SavePrefillArchive(TAltinnPrefillXml& prefill, bool writeFiles)
{
    if (prefill.OrgNo().isEmpty())
        throw EAltinnShipmentException(QStringLiteral("Prefill mangler organisasjonsnummer/fødselsnummer!"));
    const QString archiveName = GetPrefillArchiveName(prefill.OrgNo());
    const QString stamp = ArchiveTimeStamp(prefill.TimeStamp());
    const QString folder = stamp + QLatin1Char('/');
    try {
        QDir().mkpath(QFileInfo(archiveName).absolutePath());
        const QByteArray prefillText = ArchiveDocumentText(prefill);
        std::unique_ptr<IZipFile> zip = OpenProtectedArchive(archiveName);
        AddStringToZip(*zip, prefillText, folder + kArchivePrefillMember);
        for (int i = 0; i < prefill.ShipmentCount(); ++i) {
            TAltinnPrefillShipmentXml* task = prefill.Shipment(i);
            for (int j = 0; j < task->SchemaCount(); ++j) {
                TAltinnDataSchemaXml& data = task->Schema(j)->FormData();
                // Task and schema positions, counted from 1, keep equal form numbers apart: the
                // first schema of the second task with form number 99 becomes "2 - 1 - 99.xml".
                AddStringToZip(*zip, ArchiveDocumentText(data),
                               folder + QStringLiteral("%1 - %2 - %3.xml").arg(i + 1).arg(j + 1).arg(data.FormNumber()));
            }
            for (int j = 0; j < task->AttachmentCount(); ++j) {
                TAltinnPrefillAttachmentXml* attachment = task->Attachment(j);
                // Inside the archive ".xml" is added to the full attachment name, so "a.pdf" is
                // stored as "a.pdf.xml"; WritePrefillCopies writes it as "a.pdf".
                AddStringToZip(*zip, attachment->Data(),
                               folder + ArchiveFilePart(attachment->FileName()) + QStringLiteral(".xml"));
            }
        }
        zip->Close();
        if (writeFiles || DebugCopies())
            WritePrefillCopies(prefill, archiveName, stamp, prefillText, writeFiles);
    } catch (const std::exception& e) {
        RaiseArchiveError(e, QStringLiteral("lagring av prefilldata"), archiveName);
    }
}

// Plain-file counterpart of SavePrefillArchive, with the same numbering of forms. The prefill
// document is written just for debug copies, and the unnamed flag has no effect.
void TAltinnManager::WritePrefillCopies(TAltinnPrefillXml& prefill, const QString& archiveName,
                                        const QString& timeStamp, const QByteArray& prefillText, bool)
{
    QString base = archiveName;
    const int at = base.indexOf(QStringLiteral(".aip"));
    // The ending becomes part of the folder name, "123.aip" giving "123_aip", which keeps these
    // files out of the folder "123" used for shipment copies.
    if (at >= 0)
        base.replace(at, 4, QStringLiteral("_aip"));
    const QString folder = base + QLatin1Char('/') + timeStamp + QLatin1Char('/');
    if (DebugCopies())
        ArchiveWriteFile(folder + kArchivePrefillMember, prefillText);
    for (int i = 0; i < prefill.ShipmentCount(); ++i) {
        TAltinnPrefillShipmentXml* task = prefill.Shipment(i);
        for (int j = 0; j < task->SchemaCount(); ++j) {
            TAltinnDataSchemaXml& data = task->Schema(j)->FormData();
            ArchiveWriteFile(folder + QStringLiteral("%1 - %2 - %3.xml").arg(i + 1).arg(j + 1).arg(data.FormNumber()),
                             ArchiveDocumentText(data));
        }
        for (int j = 0; j < task->AttachmentCount(); ++j)
            ArchiveWriteFile(folder + ArchiveFilePart(task->Attachment(j)->FileName()), task->Attachment(j)->Data());
    }
}

// Opens an archive for reading and hands it to the caller, who owns it. An empty number, a missing
// file and an archive without entries each throw with their own message, so callers get a zip with
// at least one entry.
std::unique_ptr<IZipFile> TAltinnManager::OpenShipmentArchive(const QString& number) const
{
    if (number.isEmpty())
        throw EAltinnShipmentException(QStringLiteral("Organisasjonsnummer/fødselsnummer ikke angitt!"));
    const QString archiveName = GetShipmentArchiveName(number);
    if (!QFileInfo::exists(archiveName))
        throw EAltinnShipmentException(QStringLiteral("Arkivet %1 ikke funnet!").arg(archiveName));
    std::unique_ptr<IZipFile> zip = OpenProtectedArchive(archiveName);
    if (zip->GetCount() == 0)
        throw EAltinnShipmentException(QStringLiteral("Arkivet %1 inneholder ingen forsendelser!").arg(archiveName));
    return zip;
}

// The folder must end in a slash, as TArchiveMember::folder gives it, because the member name is
// appended directly. A folder without a shipment document throws; null is not returned.
std::unique_ptr<TAltinnShipmentXml> TAltinnManager::LoadShipmentFromArchive(IZipFile& zip, const QString& folder) const
{
    const QString wanted = folder + kArchiveShipmentMember;
    for (const TArchiveMember& member : ArchiveMembers(zip)) {
        if (member.name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // The buffer reads straight from this array, so the array has to outlive the loading.
        QByteArray bytes = zip.ExtractIndexToBytes(member.index, kArchiveMaxMemberSize);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        auto shipment = std::make_unique<TAltinnShipmentXml>();
        shipment->LoadFromStream(buffer);
        return shipment;
    }
    throw EAltinnShipmentException(QStringLiteral("Entry %1 does not exist.").arg(wanted));
}

// Counts back from the newest version, 0 being the newest, and gives null when there are not that
// many. The steps must not be negative, since just the upper bound is tested.
std::unique_ptr<TAltinnShipmentXml> TAltinnManager::LoadShipmentVersion(IZipFile& zip, const QString& name,
                                                                        int stepsBack) const
{
    const QStringList folders = ArchiveVersionFolders(zip, name, false);
    if (stepsBack >= folders.size())
        return nullptr;
    // Positions count from 1 at the oldest. With three folders, 0 steps back gives position 3 at
    // index 2, and 2 steps back gives position 1 at index 0.
    const int position = int(folders.size()) - stepsBack;
    std::unique_ptr<TAltinnShipmentXml> shipment = LoadShipmentFromArchive(zip, folders.at(position - 1));
    shipment->SetVersionNumber(position);
    return shipment;
}

// Appends the newest version of each shipment name in every archive of the fiscal year. The caller
// owns the appended objects. An archive that can't be read does not stop the listing: it is logged
// and stands in the list as one unreadable shipment.
void TAltinnManager::ListShipments(QList<TAltinnShipmentXml*>& list) const
{
    QString folder = GetArchiveFolder();
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    const QDir year(folder + QLatin1Char('/') + QString::number(GetFiscalYear()));
    const QStringList files = year.entryList({QStringLiteral("*.ais")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString number = file.left(file.size() - 4);
        std::vector<std::unique_ptr<TAltinnShipmentXml>> found;
        try {
            std::unique_ptr<IZipFile> zip = OpenShipmentArchive(number);
            QStringList names;
            for (const TArchiveMember& member : ArchiveMembers(*zip)) {
                const QString first = GetPathPart(member.name, 0);
                // A member at the root has an empty folder and so adds no name.
                if (member.folder().contains(QLatin1Char('/')) && !names.contains(first))
                    names.append(first);
            }
            names.sort();
            for (const QString& name : names) {
                if (auto shipment = LoadShipmentVersion(*zip, name, 0))
                    found.push_back(std::move(shipment));
            }
        } catch (const std::exception& e) {
            vn::LogLine(QStringLiteral("Altinn: archive %1 unreadable: %2").arg(file, QString::fromUtf8(e.what())));
            // Drops what was already loaded from this archive, so it shows up either complete or
            // as the single placeholder.
            found.clear();
            found.push_back(NewUnreadableShipment(number));
        }
        // Ownership passes to the list here, after the archive is done; until then the unique
        // pointers free the shipments on a failure.
        for (auto& shipment : found)
            list.append(shipment.release());
    }
}

// Gives the versions before the newest, oldest first and numbered from 1; the caller owns them.
// Three folders give versions 1 and 2, a single folder gives an empty list. Errors from opening or
// loading go to the caller.
QList<TAltinnShipmentXml*> TAltinnManager::ListShipmentVersions(const TAltinnShipmentXml& shipment) const
{
    std::unique_ptr<IZipFile> zip = OpenShipmentArchive(shipment.OrgNo());
    const QStringList folders = ArchiveVersionFolders(*zip, shipment.Name(), true);
    std::vector<std::unique_ptr<TAltinnShipmentXml>> loaded;
    for (int i = 0; i + 1 < folders.size(); ++i) {
        loaded.push_back(LoadShipmentFromArchive(*zip, folders.at(i)));
        loaded.back()->SetVersionNumber(i + 1);
    }
    // Raw pointers are handed out after the last load has succeeded, so an exception midway frees
    // the versions loaded before it.
    QList<TAltinnShipmentXml*> versions;
    for (auto& version : loaded)
        versions.append(version.release());
    return versions;
}

// Replaces the shipment document in the newest version folder and leaves the forms and attachments
// there as they are. The folder is found by name and age, not by the shipment's own time stamp,
// and no new version arises.
void TAltinnManager::UpdateShipmentInArchive(TAltinnShipmentXml& shipment)
{
    if (shipment.OrgNo().isEmpty())
        throw EAltinnShipmentException(QStringLiteral("Forsendelsen mangler organisasjonsnummer/fødselsnummer!"));
    if (shipment.SchemaId().isEmpty())
        throw EAltinnShipmentException(QStringLiteral("Forsendelsen mangler blankettnummer!"));
    const QString archiveName = GetShipmentArchiveName(shipment.OrgNo());
    if (!QFileInfo::exists(archiveName))
        throw EAltinnShipmentException(QStringLiteral("Arkivet %1 ikke funnet!").arg(archiveName));
    try {
        std::unique_ptr<IZipFile> zip = OpenProtectedArchive(archiveName);
        if (zip->GetCount() == 0)
            throw EAltinnShipmentException(QStringLiteral("Arkivet %1 inneholder ingen forsendelser!").arg(archiveName));
        // Only the shipment's own folders: a name that begins another shipment's name must not
        // rewrite that shipment's latest version.
        const QStringList folders = ArchiveVersionFolders(*zip, shipment.Name(), false);
        if (folders.isEmpty())
            throw EAltinnShipmentException(QStringLiteral("Arkivet %1 inneholder ingen forsendelser for blanketten %2!")
                                               .arg(archiveName, shipment.Name()));
        const QString target = folders.last();
        // Rendered before the old document is deleted, so a failure to render does not cost the
        // archive its entry.
        const QByteArray text = ArchiveDocumentText(shipment);
        const QList<TArchiveMember> members = ArchiveMembers(*zip);
        // Backwards for the same reason as in DeleteArchiveMembers. The loop does not stop at the
        // first hit, so duplicates of the document go too.
        for (auto it = members.crbegin(); it != members.crend(); ++it) {
            if (it->name.compare(target + kArchiveShipmentMember, Qt::CaseInsensitive) == 0)
                zip->DeleteEntryAt(it->index);
        }
        AddStringToZip(*zip, text, target + kArchiveShipmentMember);
        zip->Close();
        if (DebugCopies()) {
            QString base = archiveName;
            base.remove(base.indexOf(QStringLiteral(".ais")), 4);
            ArchiveWriteFile(base + QLatin1Char('/') + target + kArchiveShipmentMember, text);
        }
    } catch (const std::exception& e) {
        RaiseArchiveError(e, QStringLiteral("oppdatering av arkivet"), archiveName);
    }
}

// Writes the forms and attachments of the version with the shipment's name and time stamp as plain
// files, into the folder that WriteShipmentCopies also uses. The shipment document is left out.
// Errors are passed on without the wrapping used when saving.
void TAltinnManager::ExportShipmentVersion(const TAltinnShipmentXml& shipment)
{
    QString base = GetArchiveFolder();
    while (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    const QString version = shipment.Name() + QLatin1Char('/') + ArchiveTimeStamp(shipment.TimeStamp()) + QLatin1Char('/');
    const QString target = base + QLatin1Char('/') + QString::number(GetFiscalYear()) + QLatin1Char('/') +
                           shipment.OrgNo() + QLatin1Char('/') + version;
    QDir().mkpath(target);
    std::unique_ptr<IZipFile> zip = OpenShipmentArchive(shipment.OrgNo());
    for (const TArchiveMember& member : ArchiveMembers(*zip)) {
        // Compares the whole folder including its slash, so members of deeper folders are not
        // taken.
        if (member.folder().compare(version, Qt::CaseInsensitive) != 0 ||
            member.fileName().compare(kArchiveShipmentMember, Qt::CaseInsensitive) == 0)
            continue;
        // Cuts the last ending alone: "X (1).xml" gives "X (1)" and "a.b.pdf" gives "a.b". The
        // element is looked up by this stem.
        const QString stem = QFileInfo(member.fileName()).completeBaseName();
        TAltinnShipmentXmlObject* element = shipment.FindElement(stem);
        QString fileName;
        // The file name comes from the element, not from the member. A null element or one of
        // another kind leaves the name empty, and the member is skipped.
        if (auto* schema = dynamic_cast<TAltinnShipmentSchemaXml*>(element))
            fileName = schema->SchemaId() + QStringLiteral(" (%1).xml").arg(schema->Instance());
        else if (auto* attachment = dynamic_cast<TAltinnShipmentAttachmentXml*>(element))
            fileName = ArchiveFilePart(attachment->FileName());
        if (!fileName.isEmpty())
            ArchiveWriteFile(target + fileName, zip->ExtractIndexToBytes(member.index, kArchiveMaxMemberSize));
    }
}

// The time stamp must match the stored folder to the second; otherwise no entry is deleted.
void TAltinnManager::DeleteShipmentVersion(const TAltinnShipmentXml& shipment)
{
    DeleteArchiveMembers(GetShipmentArchiveName(shipment.OrgNo()),
                         shipment.Name() + QLatin1Char('/') + ArchiveTimeStamp(shipment.TimeStamp()) + QLatin1Char('/'));
}

// Takes all versions under the name. The added slash keeps shipments whose names merely begin the
// same.
void TAltinnManager::DeleteShipmentFolder(const QString& number, const QString& name)
{
    DeleteArchiveMembers(GetShipmentArchiveName(number), name + QLatin1Char('/'));
}

// Removes the file without opening it, so this also works for an archive that can't be read. A
// missing file is no error.
void TAltinnManager::DeleteShipmentArchive(const QString& number)
{
    const QString archiveName = GetShipmentArchiveName(number);
    if (QFileInfo::exists(archiveName))
        QFile::remove(archiveName);
}

// Placeholder for an archive that could not be read. Number and status are all that is set, enough
// to show it and to delete its archive by number.
std::unique_ptr<TAltinnShipmentXml> TAltinnManager::NewUnreadableShipment(const QString& number) const
{
    auto shipment = std::make_unique<TAltinnShipmentXml>();
    shipment->SetOrgNo(number);
    shipment->SetStatus(ssUnreadable);
    return shipment;
}
