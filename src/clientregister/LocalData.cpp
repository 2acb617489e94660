/*
 * Keeps clients, catalogues, work items and state records as members of one password-protected zip
 * archive. Reads go through ReadBytes and ReadMember, which turn a missing or unreadable member
 * into an empty result; writes go through WriteBytes, whose failures reach the caller. Both open
 * the shared zip object and close it again, so one operation must finish before the next starts. A
 * client lies at the archive root, its service list under "services/" and its state record under
 * "data/", all named from the same client id. Changing a service list means reading it whole,
 * editing it in memory and writing it back.
 */
#include "clientregister/LocalData.h"

#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/ClientXml.h"
#include "clientregister/VorakConnection.h"
#include "platform/Log.h"
#include "platform/SystemErrorText.h"
#include "platform/XmlDom.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace {

const QString kLocalServicesFolder = QStringLiteral("services/");
const QString kLocalDataFolder = QStringLiteral("data/");
// 64 MiB, or 67,108,864 bytes, passed as the limit for extracting a single member.
constexpr qint64 kLocalMemberLimit = 64 * 1024 * 1024;

// Root members that are not clients. IsClientMember relies on this list, so a new catalogue at the
// root must be added here or ForEachClient will try to read it as a client.
const QStringList& LocalCatalogueMembers()
{
    static const QStringList names{
        QStringLiteral("services.xml"),         QStringLiteral("stages.xml"),   QStringLiteral("statuses.xml"),
        QStringLiteral("addresstypes.xml"),     QStringLiteral("phonenumbertypes.xml"),
        QStringLiteral("periodtypes.xml"),      QStringLiteral("periods.xml"), QStringLiteral("newperiods.xml"),
        QStringLiteral("customerfiles.xml")};
    return names;
}

// The id goes into the name unchanged. WriteClient names the member with clientxml::FormatGuid, so
// callers must pass an id in that same form to find it.
QString LocalClientMember(const QString& clientId)
{
    return clientId + QStringLiteral(".xml");
}

QString LocalServiceMember(const QString& clientId)
{
    return kLocalServicesFolder + clientId + QStringLiteral(".xml");
}

// The zip layer stores "/" and answers names with it; members written by the register's own
// program with "\" arrive the same way.
QString LocalMemberName(const QString& name)
{
    QString result = name;
    result.replace(u'\\', u'/');
    return result;
}

} // namespace

TTiLocalData::TTiLocalData()
{
    // Folder and archive name are joined without adding a separator, so the folder text has to end
    // with one.
    m_zipFileName = GetCheckedOutFolder(0, true) + kArchiveName;
    if (!QFile::exists(m_zipFileName)) {
        // Creates an empty file for the zip object to work on. The QFile is local to this block
        // and therefore closed before the zip is attached.
        QFile file(m_zipFileName);
        if (!file.open(QIODevice::WriteOnly))
            throw EInOutError(vn::FileFailureText(vn::FileAction::Create, m_zipFileName, vn::FileErrorText(file)));
    }
    m_zip = CreateZipFile();
    m_zip->SetFileName(m_zipFileName);
    m_zip->SetPassword(ArchivePassword());
    Refresh();
}

// The archive file keeps its attributes: hidden and system marks have no meaning here.
TTiLocalData::~TTiLocalData() = default;

// Asked for again at each refresh, read and write rather than cached. The built-in value applies
// as long as the settings are not initialised.
QString TTiLocalData::ArchivePassword()
{
    QString password = QStringLiteral("TuSommar");
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("RoderuZodurido"), QStringLiteral("LocalDataPassword"),
                                               password, false, password);
    return password;
}

// Closes the archive and sets its name and password again. A failure is only logged, so callers
// continue and meet the problem, if it persists, in their own read or write.
void TTiLocalData::Refresh()
{
    try {
        m_zip->Close();
        m_zip->SetFileName(m_zipFileName);
        m_zip->SetPassword(ArchivePassword());
    } catch (const std::exception&) {
        vn::LogCaughtError(QStringLiteral("TTiLocalData.Refresh"));
    }
}

QStringList TTiLocalData::MemberNames()
{
    QStringList names;
    try {
        m_zip->Open(m_zipFileName, true);
        for (int i = 0; i < m_zip->GetCount(); ++i)
            names << LocalMemberName(m_zip->GetZipEntry(i).GetName());
    } catch (const std::exception&) {
        // An archive that cannot be read has no members to offer.
    }
    // Reached after success and failure alike. The names are copied by now, so callers can loop
    // over them while other members are opened and closed.
    m_zip->Close();
    return names;
}

// A missing member, a failed extraction and a member of zero length all give an empty array;
// callers cannot tell them apart.
QByteArray TTiLocalData::ReadBytes(const QString& memberName)
{
    QByteArray bytes;
    try {
        m_zip->Open(m_zipFileName, true);
        m_zip->SetPassword(ArchivePassword());
        if (m_zip->EntryExists(memberName))
            bytes = m_zip->ExtractToBytes(memberName, kLocalMemberLimit);
    } catch (const std::exception&) {
        // Drops whatever was there before the failure, so no caller parses half a member.
        bytes.clear();
    }
    m_zip->Close();
    return bytes;
}

void TTiLocalData::WriteBytes(const QByteArray& bytes, const QString& memberName)
{
    // The stream reads from this local copy, which is declared before the buffer and outlives both
    // AddStream and Close.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    m_zip->Open(m_zipFileName, false);
    try {
        m_zip->SetPassword(ArchivePassword());
        m_zip->AddStream(buffer, memberName);
    } catch (...) {
        // The archive must not stay open after a failed write, because the zip object is shared by
        // the next operation. The exception then continues to the caller.
        m_zip->Close();
        throw;
    }
    m_zip->Close();
}

// Returns null for an absent, empty or malformed member, so a null check is all callers need
// before using the document.
std::unique_ptr<vn::XmlDocument> TTiLocalData::ReadMember(const QString& memberName)
{
    const QByteArray bytes = ReadBytes(memberName);
    if (bytes.isEmpty())
        return nullptr;
    auto document = std::make_unique<vn::XmlDocument>();
    try {
        document->Load(bytes);
    } catch (const std::exception&) {
        return nullptr;
    }
    return document;
}

void TTiLocalData::WriteMember(const vn::XmlDocument& document, const QString& memberName)
{
    WriteBytes(document.Save(vn::XmlEncoding::Utf8), memberName);
}

// Decides by exclusion: whatever is neither a catalogue nor under the two folders counts as a
// client. "periods.xml" and "services/A.xml" give false, "A.xml" gives true.
bool TTiLocalData::IsClientMember(const QString& memberName)
{
    const QString name = LocalMemberName(memberName);
    return !LocalCatalogueMembers().contains(name) && !name.startsWith(kLocalServicesFolder)
           && !name.startsWith(kLocalDataFolder);
}

bool TTiLocalData::ClientMemberExists(const QString& clientId)
{
    Refresh();
    return MemberNames().contains(LocalClientMember(clientId));
}

// ---- catalogues ----

bool TTiLocalData::ReadAdministrationAreas(TAdministrationAreas& areas)
{
    Refresh();
    const auto services = ReadMember(QStringLiteral("services.xml"));
    const auto stages = ReadMember(QStringLiteral("stages.xml"));
    const auto statuses = ReadMember(QStringLiteral("statuses.xml"));
    // All three tables are needed together; if one is absent, areas is left untouched.
    if (!services || !stages || !statuses)
        return false;
    areas.LoadFromTables(services->Document(), stages->Document(), statuses->Document());
    return true;
}

namespace {

// Shared by the catalogue readers. When the member cannot be read, the list is not touched and
// false is returned; an exception from the list's own ReadFromXml is not caught here.
template <class List>
bool LocalReadRows(TTiLocalData& data, const QString& memberName, List& list)
{
    data.Refresh();
    const auto document = data.ReadMember(memberName);
    if (!document)
        return false;
    list.ReadFromXml(document->Document());
    return true;
}

} // namespace

bool TTiLocalData::ReadAddressTypes(TTiAddressTypes& types)
{
    return LocalReadRows(*this, QStringLiteral("addresstypes.xml"), types);
}

bool TTiLocalData::ReadPhoneNumberTypes(TTiPhonenumberTypes& types)
{
    return LocalReadRows(*this, QStringLiteral("phonenumbertypes.xml"), types);
}

bool TTiLocalData::ReadPeriodTypes(TTiPeriodTypes& types)
{
    // Cleared before the read, so a false result leaves an empty list instead of the previous
    // rows. The two period readers below do the same.
    types.Clear();
    return LocalReadRows(*this, QStringLiteral("periodtypes.xml"), types);
}

bool TTiLocalData::ReadPeriods(TTiPeriods& periods)
{
    periods.Clear();
    return LocalReadRows(*this, QStringLiteral("periods.xml"), periods);
}

bool TTiLocalData::ReadNewPeriods(TTiPeriods& periods)
{
    periods.Clear();
    return LocalReadRows(*this, QStringLiteral("newperiods.xml"), periods);
}

void TTiLocalData::WriteNewPeriods(const TTiPeriods& periods)
{
    Refresh();
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("Periods"));
    periods.WriteToXml(root);
    WriteMember(document, QStringLiteral("newperiods.xml"));
}

// ---- clients ----

std::unique_ptr<TtiCustomClient> TTiLocalData::ReadClient(const QString& clientId)
{
    Refresh();
    const auto document = ReadMember(LocalClientMember(clientId));
    if (!document)
        return nullptr;
    try {
        // Null can also come from here without an exception, when the element names an unknown
        // person type.
        return ReadClientXml(document->DocumentElement());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Stores the client and its state record. The client is not const because addresses and phone
// numbers without an id receive one, which stays in the caller's object and is reused at the next
// save.
void TTiLocalData::WriteClient(TtiCustomClient& client, bool keepFlag)
{
    Refresh();
    for (int i = 0; i < client.Addresses.Count(); ++i) {
        if (client.Addresses[i].AddressStrGuid.isEmpty())
            client.Addresses[i].AddressStrGuid = clientxml::FormatGuid(CreateGuidKey());
    }
    for (int i = 0; i < client.PhoneNumbers.Count(); ++i) {
        if (client.PhoneNumbers[i].PhoneNumberStrGuid.isEmpty())
            client.PhoneNumbers[i].PhoneNumberStrGuid = clientxml::FormatGuid(CreateGuidKey());
    }
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("Person"));
    client.WriteToXml(root);
    const QString memberName = LocalClientMember(clientxml::FormatGuid(client.ClientId));
    // Read before the record is rewritten below. With keepFlag a stored 3 stays 3, and a client
    // without a record gets 1, the default of ReadStateRecord; without keepFlag the flag becomes
    // 0.
    const std::uint8_t flag = keepFlag ? GetStateFlag(memberName) : 0;
    WriteMember(document, memberName);
    WriteStateRecord(memberName, flag);
}

// Visits clients in archive order until the visitor returns false. Members that cannot be read or
// converted are skipped, so one damaged client does not end the search. The client is destroyed
// after each visit, so visitors must copy what they want to keep.
void TTiLocalData::ForEachClient(const std::function<bool(const TtiCustomClient&)>& visit)
{
    Refresh();
    for (const QString& name : MemberNames()) {
        if (!IsClientMember(name))
            continue;
        const auto document = ReadMember(name);
        if (!document)
            continue;
        std::unique_ptr<TtiCustomClient> client;
        try {
            client = ReadClientXml(document->DocumentElement());
        } catch (const std::exception&) {
            continue;
        }
        if (client && !visit(*client))
            return;
    }
}

QString TTiLocalData::FindClientId(const QString& displayName, const QString& number)
{
    QString result;
    ForEachClient([&](const TtiCustomClient& client) {
        if (client.SSN == number && client.GetDisplayName() == displayName)
            result = clientxml::FormatGuid(client.ClientId);
        // Continues only while nothing is found, so the first match wins even when several clients
        // share name and number.
        return result.isEmpty();
    });
    return result;
}

// Appends to the list without clearing it, so earlier hits remain.
void TTiLocalData::FindClientsBySsn(const QString& number, TtiPersonLightList& list)
{
    ForEachClient([&](const TtiCustomClient& client) {
        if (client.SSN == number) {
            auto hit = std::make_unique<TtiPersonLight>();
            hit->ClientId = clientxml::FormatGuid(client.ClientId);
            hit->DisplayName = client.GetDisplayName();
            hit->SSN = number;
            list.push_back(std::move(hit));
        }
        return true;
    });
}

int TTiLocalData::CountClients(const QString& displayName, const QString& number)
{
    int count = 0;
    ForEachClient([&](const TtiCustomClient& client) {
        if (client.SSN == number && client.GetDisplayName() == displayName)
            ++count;
        return true;
    });
    return count;
}

// ---- state records ----

void TTiLocalData::ReadStateRecord(const QString& memberName, std::int32_t& value, std::uint8_t& flag)
{
    const QByteArray bytes = ReadBytes(kLocalDataFolder + memberName);
    value = 0;
    flag = 1;
    if (bytes.size() < 5)
        return;
    value = qFromLittleEndian<std::int32_t>(bytes.constData());
    flag = std::uint8_t(bytes.at(4));
}

// Writes the four value bytes as zero, so only the flag carries information: flag 3 is stored as
// 00 00 00 00 03.
void TTiLocalData::WriteStateRecord(const QString& memberName, std::uint8_t flag)
{
    QByteArray bytes(5, '\0');
    bytes[4] = char(flag);
    WriteBytes(bytes, kLocalDataFolder + memberName);
}

std::uint8_t TTiLocalData::GetStateFlag(const QString& memberName)
{
    std::int32_t value = 0;
    std::uint8_t flag = 1;
    ReadStateRecord(memberName, value, flag);
    return flag;
}

void TTiLocalData::SetStateFlag(const QString& memberName, std::uint8_t flag)
{
    WriteStateRecord(memberName, flag);
}

// ---- work items ----

std::unique_ptr<TVorakServiceList> TTiLocalData::ReadServiceList(const QString& clientId)
{
    const auto document = ReadMember(LocalServiceMember(clientId));
    if (!document)
        return nullptr;
    auto list = std::make_unique<TVorakServiceList>();
    try {
        list->ReadFromXml(document->Document());
    } catch (const std::exception&) {
        return nullptr;
    }
    return list;
}

std::unique_ptr<TVorakServiceList> TTiLocalData::RefreshAndReadServiceList(const QString& clientId)
{
    Refresh();
    return ReadServiceList(clientId);
}

void TTiLocalData::WriteServiceList(const QString& clientId, const TVorakServiceList& list)
{
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("ServiceList"));
    list.WriteToXml(root);
    WriteMember(document, LocalServiceMember(clientId));
}

// The result points into the given list and is valid only while that list lives. SetStageDataFile
// uses it to edit the stage in place before writing the list back.
TVorakStage* TTiLocalData::FindStage(const TVorakServiceList& list, int serviceId, int stageId,
                                     const QString& periodId)
{
    const TVorakService* service = list.FindById(serviceId);
    return service ? service->Stages.FindByIdAndPeriod(stageId, periodId) : nullptr;
}

// Returns 0 once the list is written and 2 when the list, service or stage is missing and create
// is false. Edits made before a return of 2 exist only in the local list and are discarded.
int TTiLocalData::SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId,
                                 int statusId, const QString& fileName, const QString& defaultPath, bool create,
                                 const QString& serviceAdministrator, const QString& stageAdministrator,
                                 int newFlag, const TTiStatusList* checklist)
{
    // Passing this text keeps the stored administrator or file name. An empty string is a real
    // value and overwrites it.
    static const QString noChange = QStringLiteral("PARAM_NO_CHANGE");
    std::unique_ptr<TVorakServiceList> list = RefreshAndReadServiceList(clientId);
    if (!list) {
        if (!create)
            return 2;
        list = std::make_unique<TVorakServiceList>();
    }
    TVorakService* service = list->FindById(serviceId);
    if (!service && create) {
        service = &list->Add();
        service->Id = serviceId;
        service->New = newFlag != 0;
    }
    if (!service)
        return 2;
    if (serviceAdministrator != noChange)
        service->Administrator = serviceAdministrator;
    // A stage is identified by id and period together, so the same stage id in another period is a
    // separate entry.
    TVorakStage* stage = service->Stages.FindByIdAndPeriod(stageId, periodId);
    if (!stage && create) {
        stage = &service->Stages.Add();
        stage->Id = stageId;
        stage->New = newFlag != 0;
        stage->PeriodId = periodId;
    }
    if (!stage)
        return 2;
    if (stageAdministrator != noChange)
        stage->Administrator = stageAdministrator;
    if (fileName != noChange)
        stage->FileName = fileName;
    if (checklist)
        stage->Checklist.Assign(*checklist);
    // Unlike the fields above, the default path has no keep value and is replaced on every call.
    stage->DefaultPath = defaultPath;
    TVorakStatus* status = nullptr;
    // Leaves exactly one status: a single one is reused, while none or several are replaced by a
    // new entry.
    if (stage->Statuses.Count() == 1) {
        status = &stage->Statuses[0];
    } else {
        stage->Statuses.Clear();
        status = &stage->Statuses.Add();
        status->New = newFlag != 0;
    }
    status->Id = statusId;
    // Zero clears the mark on a reused status too; a non-zero newFlag marks only entries created
    // in this call.
    if (newFlag == 0)
        status->New = false;
    WriteServiceList(clientId, *list);
    return 0;
}

// Returns the id of the first status, or -1 when something on the way is missing. The outputs are
// cleared first and filled step by step, so a known service without the stage still yields its
// administrator alongside -1.
int TTiLocalData::GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                                 QString& serviceAdministrator, QString& stageAdministrator, QString& fileName)
{
    serviceAdministrator.clear();
    stageAdministrator.clear();
    fileName.clear();
    const auto list = RefreshAndReadServiceList(clientId);
    if (!list)
        return -1;
    const TVorakService* service = list->FindById(serviceId);
    if (!service)
        return -1;
    serviceAdministrator = service->Administrator;
    const TVorakStage* stage = service->Stages.FindByIdAndPeriod(stageId, periodId);
    if (!stage)
        return -1;
    stageAdministrator = stage->Administrator;
    fileName = stage->FileName;
    return stage->Statuses.Count() > 0 ? stage->Statuses[0].Id : -1;
}

bool TTiLocalData::StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId)
{
    const auto list = RefreshAndReadServiceList(clientId);
    return list && FindStage(*list, serviceId, stageId, periodId);
}

void TTiLocalData::SetStageDataFile(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                                    const QString& localFileName, const QString& originalFileName)
{
    const auto list = RefreshAndReadServiceList(clientId);
    TVorakStage* stage = list ? FindStage(*list, serviceId, stageId, periodId) : nullptr;
    // An unknown stage is ignored without a write; nothing is created here, unlike in
    // SetStageStatus.
    if (!stage)
        return;
    stage->DataFiles.SetDataFile(localFileName, originalFileName);
    WriteServiceList(clientId, *list);
}

std::unique_ptr<TTiStagesList> TTiLocalData::GetPeriodStages(const QString& clientId, const QString& periodId,
                                                             int serviceId)
{
    const auto list = ReadServiceList(clientId);
    const TVorakService* service = list ? list->FindById(serviceId) : nullptr;
    // An unknown service gives null, whereas a known service with no stage in the period gives an
    // empty list.
    if (!service)
        return nullptr;
    auto stages = std::make_unique<TTiStagesList>();
    for (int i = 0; i < service->Stages.Count(); ++i) {
        const TVorakStage& stage = service->Stages[i];
        if (stage.PeriodId == periodId)
            stages->push_back(std::make_unique<TTiStagesListItem>(stage.Id, stage.FileName));
    }
    return stages;
}

std::unique_ptr<TTiStatusList> TTiLocalData::GetStageChecklist(const QString& clientId, const QString& periodId,
                                                               int serviceId, int stageId)
{
    const auto list = ReadServiceList(clientId);
    const TVorakStage* stage = list ? FindStage(*list, serviceId, stageId, periodId) : nullptr;
    if (!stage)
        return nullptr;
    auto checklist = std::make_unique<TTiStatusList>();
    // Copied because the stage belongs to the local list, which is destroyed on return.
    checklist->Assign(stage->Checklist);
    return checklist;
}
