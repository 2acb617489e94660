/*
 * Carries client-register calls to the bureau server through two facades, one for persons, users
 * and versions and one for work items, files and folders. Connect comes first: it checks the
 * server version, raises the shared connected flag and fills the address, phone and service lists
 * from the fixed tables here. Stages and statuses are added later, on request. Clients travel as
 * person records, with addresses, phone numbers and company roles written in separate steps after
 * the person. Work-item methods first turn a service and stage pair into an operation id, then ask
 * or store by that id.
 */
#include "clientregister/VorakBureauConnection.h"

#include "System/Base/ZolDate.h"
#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/BureauPersonMapping.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VorakConnection.h"
#include "framework/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace F = BureauField;

namespace {

constexpr int kBureauVersionMessage = 2201;
constexpr int kBureauConnectFailedMessage = 2205;
constexpr int kBureauVersionQueryMessage = 2212;
// A file name with this value means there is nothing to store; the methods that save work items
// compare against it before they reach SaveOperation.
const QString kBureauNoChange = QStringLiteral("PARAM_NO_CHANGE");

// One row of the fixed lists below: the id and its display text. The text holds UTF-8 bytes, so it
// has to be read with QString::fromUtf8 for the Swedish letters to survive.
struct BureauTableEntry
{
    int Id;
    const char* Text;
};

const BureauTableEntry kBureauAddressTypeTable[] = {{-1, "Postadress"}, {-2, "Besöksadress"}};
const BureauTableEntry kBureauPhoneTypeTable[] = {{-1, "Arbete"}, {-2, "Hem"}, {-5, "Mobil"}};
const BureauTableEntry kBureauServiceTable[] = {{-2, "Bokslut"}, {-3, "Revision"}, {-4, "Skatt"}, {-5, "Dokument"}};
// The order of the rows matters, because BureauStagesOfService picks them by position. Inserting
// or moving a row means adjusting the index and count pairs there.
const BureauTableEntry kBureauStageTable[] = {
    {-4, "Bilagor"},        {-43, "Preliminärbokslut"},  {-6, "Planering"},
    {-37, "Granskning"},    {-38, "Rapportering"},       {-10, "Deklaration"},
    {-9, "Anstånd"},        {-40, "SRU Inlämning"},      {-15, "Jämkningsansökan"},
    {-18, "Preliminärdeklaration"}, {-17, "Skatt och avgiftsanmälan"}, {-16, "Stående jämkning"},
    {-42, "Dokument"}};
const BureauTableEntry kBureauStatusTable[] = {
    {-1, "Ej påbörjad"},  {-10, "Påbörjad"},          {-5, "Färdigställd"},   {-12, "Till klient"},
    {-13, "Underskriven"}, {-8, "Inlämnad till SKV"}, {-7, "Godkänd och klar"}, {-22, "Framställd"},
    {-23, "Klarmarkerad"}, {-24, "Exporterad"}};

// The stages of a service: first index and count in the stage table.
std::pair<int, int> BureauStagesOfService(int serviceId)
{
    // Service -4, for instance, gets {5, 7}: rows 5 to 11, from stage -10 to stage -16. The four
    // ranges follow one another and together cover the 13 rows; an unknown service gets the whole
    // table.
    switch (serviceId) {
    case -2: return {0, 2};
    case -3: return {2, 3};
    case -4: return {5, 7};
    case -5: return {12, 1};
    default: return {0, int(std::size(kBureauStageTable))};
    }
}

// Swedish legal forms have codes of their own on the server; Norwegian and Danish ones keep theirs.
constexpr std::array<std::pair<int, int>, 6> kBureauSwedishCodes{
    {{3, -3}, {4, -1}, {5, -4}, {6, -2}, {7, -6}, {8, -5}}};

// The setter and the getter share this one function-local static, which is constructed on first
// use and so does not depend on the initialization order of other globals.
TBureauDocumentNamesProvider& BureauNamesProviderSlot()
{
    static TBureauDocumentNamesProvider provider;
    return provider;
}

// Turns a numeric date into day.month.year text with leading zeros, so 5 March 2015 becomes
// 05.03.2015. A value that cannot be decoded gives an empty string.
QString BureauDocumentDate(const QVariant& value)
{
    int year = 0, month = 0, day = 0;
    if (!vn::DecodeDate(value.toDouble(), year, month, day))
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

} // namespace

// Types 3 to 8 are translated through the Swedish table, so 3 becomes -3 and 4 becomes -1. Types 9
// to 52 pass unchanged, and everything else becomes 0, the code that CreateClientOfBureauTypeCode
// reads as a natural person.
int BureauTypeCodeOfPersonType(int personType)
{
    for (const auto& [type, code] : kBureauSwedishCodes) {
        if (type == personType)
            return code;
    }
    return personType >= 9 && personType <= 52 ? personType : 0;
}

// The reverse of BureauTypeCodeOfPersonType: code -1 finds type 4 in the table, and 9 to 52 are
// used as the type itself. The caller owns the new object.
std::unique_ptr<TtiCustomClient> CreateClientOfBureauTypeCode(int typeCode)
{
    if (typeCode == 0)
        return std::make_unique<TtiNaturalPerson>();
    if (typeCode >= 9 && typeCode <= 52)
        return CreateClientOfType(typeCode);
    for (const auto& [type, code] : kBureauSwedishCodes) {
        if (code == typeCode)
            return CreateClientOfType(type);
    }
    // A code outside both ranges, such as 2 or -9, still yields an object, so callers need no null
    // check on this path.
    return std::make_unique<TtiOtherLegalPerson>();
}

// Derives the period type from the start month alone; the day and, apart from 1899, the year play
// no part.
int BureauPeriodTypeOfStart(TDateTime start)
{
    // Indexed by month minus one. January, May, July and September hold types 1 to 4 and the other
    // months 5 to 12 in calendar order, so a start in March gives 6 and one in September gives 4.
    static constexpr int kTypeOfMonth[] = {1, 5, 6, 7, 2, 8, 3, 9, 4, 10, 11, 12};
    int year = 0, month = 0, day = 0;
    vn::DecodeDate(start, year, month, day);
    // An unset date of zero falls in 1899 and is treated as type 1. The month test also keeps the
    // table index within 0 to 11 when decoding leaves the zeros in place.
    if (year == 1899 || month < 1 || month > 12)
        return 1;
    return kTypeOfMonth[month - 1];
}

void SetBureauDocumentNamesProvider(TBureauDocumentNamesProvider provider)
{
    BureauNamesProviderSlot() = std::move(provider);
}

const TBureauDocumentNamesProvider& BureauDocumentNamesProvider()
{
    return BureauNamesProviderSlot();
}

// Starts out as not connected; the flag is raised by a successful Connect. The front object may be
// absent, so it is tested before it is told the required version.
TTiVorakBureauConnection::TTiVorakBureauConnection()
{
    BureauFlagManager().SetIsBureauConnected(false);
    if (TVorakConnection* connection = VorakConnection())
        connection->SetRequiredVersion(2015, 2);
}

TTiVorakBureauConnection::~TTiVorakBureauConnection()
{
    BureauFlagManager().SetIsBureauConnected(false);
    // The provider that Connect installs captures this object, so it must be removed here or a
    // later call would reach a destroyed connection.
    SetBureauDocumentNamesProvider(nullptr);
}

// Fills a service's stages on first request. An unknown service or one that already has stages is
// left as it is, so repeated calls add no duplicates. The services themselves come from Connect,
// which therefore has to run first.
void TTiVorakBureauConnection::LoadServiceStages(int serviceId)
{
    TVorakService* service = AdministrationAreas().FindService(serviceId);
    if (!service || service->Stages.Count() != 0)
        return;
    const auto [first, count] = BureauStagesOfService(serviceId);
    for (int i = first; i < first + count; ++i) {
        TVorakStage& stage = service->Stages.Add();
        stage.Id = kBureauStageTable[i].Id;
        stage.Text = QString::fromUtf8(kBureauStageTable[i].Text);
    }
}

// The same ten statuses are given to whichever stage is passed, once; the service id has no
// influence.
void TTiVorakBureauConnection::LoadStageStatuses(int, TVorakStage& stage)
{
    if (stage.Statuses.Count() != 0)
        return;
    for (const BureauTableEntry& entry : kBureauStatusTable) {
        TVorakStatus& status = stage.Statuses.Add();
        status.Id = entry.Id;
        status.Text = QString::fromUtf8(entry.Text);
    }
}

// Returns true once the version has been accepted and the lists filled. Both arguments are
// ignored.
bool TTiVorakBureauConnection::Connect(int, int)
{
    // Lowered before anything is asked of the server, so that each failing return below leaves the
    // connection marked as not connected, even after an earlier success.
    BureauFlagManager().SetIsBureauConnected(false);
    SetBureauDocumentNamesProvider(
        [this](const QString& first, const QString& second, const QString& fileName) {
            return ListDocumentNames(first, second, fileName);
        });
    QString errorText;
    bool answered = false;
    try {
        int major = 0, minor = 0;
        answered = BasicFacadeTalk().GetServerVersion(major, minor);
        m_major = major;
        // The server packs the build into the minor number as thousands: a minor of 3002 becomes
        // build 3 and minor 2, while a minor of 2 stays 2 with build 0.
        m_build = minor >= 1000 ? minor / 1000 : 0;
        m_minor = minor >= 1000 ? minor % 1000 : minor;
    } catch (const Exception& e) {
        errorText = e.Message();
    } catch (const std::exception& e) {
        ShowMsg(TZOLMessageKind::Error, kBureauConnectFailedMessage, QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (!errorText.isEmpty()) {
        ShowMsg(TZOLMessageKind::Error, kBureauVersionQueryMessage, errorText);
        return false;
    }
    // The server gave no version but raised no error text either; the attempt ends without a
    // message.
    if (!answered)
        return false;
    if (!TVorakUtils::IsVersionAtLeast(2015, 2, 0, m_major, m_minor, m_build)) {
        ShowMsg(TZOLMessageKind::Error, kBureauVersionMessage,
                QString::fromUtf8("Fel version av %1. Lägsta tillåtna versionsnr är %2.%3.%4")
                    .arg(BureauServerName())
                    .arg(2015)
                    .arg(2)
                    .arg(0),
                QString::fromUtf8("Du måste installera en senare version av %1 för att kunna ansluta.")
                    .arg(BureauServerName()));
        return false;
    }
    // Must come before SetApplicationId, which does nothing while IsBureauConnected() is false.
    BureauFlagManager().SetIsBureauConnected(true);
    if (TVorakConnection* connection = VorakConnection())
        SetApplicationId(connection->ApplicationId());
    for (const BureauTableEntry& entry : kBureauAddressTypeTable)
        AddressTypes().Items.push_back(std::make_unique<TtiAddressType>(TtiAddressType{entry.Id, QString::fromUtf8(entry.Text)}));
    for (const BureauTableEntry& entry : kBureauPhoneTypeTable)
        PhoneNumberTypes().Items.push_back(
            std::make_unique<TTiPhonenumberType>(TTiPhonenumberType{entry.Id, QString::fromUtf8(entry.Text)}));
    // The services are added without stages; LoadServiceStages fills those when they are asked
    // for.
    for (const BureauTableEntry& entry : kBureauServiceTable) {
        TVorakService& service = AdministrationAreas().Services.Add();
        service.Id = entry.Id;
        service.Text = QString::fromUtf8(entry.Text);
    }
    return true;
}

bool TTiVorakBureauConnection::IsServerVersionAtLeast(int, int)
{
    return TVorakUtils::IsVersionAtLeast(2015, 2, 0, m_major, m_minor, m_build);
}

// Tries the known credentials silently and opens the password dialog when there are none or the
// server refuses them.
bool TTiVorakBureauConnection::Login()
{
    QString user = GetUserName();
    QString password = GetPassword();
    // The command line counts only when no user name is stored, and then user and password are
    // replaced together, so a stored password is not paired with a command-line user.
    if (user.isEmpty()) {
        user = VorakCommandLine().GetUser();
        password = VorakCommandLine().GetPassword();
    }
    if (!user.isEmpty() && BasicFacadeTalk().CheckUser(user, password))
        return true;
    IClientRegisterDialogs* dialogs = ClientRegisterDialogs();
    QString dialogUser = GetUserName();
    QString dialogPassword = GetPassword();
    // Without installed dialogs, or when the user cancels, the stored credentials stay unchanged.
    if (!dialogs || !dialogs->ExecutePasswordDialog(*this, dialogUser, dialogPassword))
        return false;
    SetUserName(dialogUser);
    SetPassword(dialogPassword);
    return true;
}

// Returns 0 when the server accepts the user and 1 when it refuses. The operation facade learns
// the user name only after acceptance.
int TTiVorakBureauConnection::CheckUser(const QString& userName, const QString& password)
{
    if (!BasicFacadeTalk().CheckUser(userName, password))
        return 1;
    OperationFacadeTalk().SetUser(userName);
    return 0;
}

// Stores the person first, then addresses and phone numbers, then company roles for legal persons.
// The later steps need the person's id, so the order cannot be changed.
bool TTiVorakBureauConnection::AddClient(TtiCustomClient& client, const QString& periodId)
{
    TBureauObject person{BureauKind::Person, {}};
    WriteBureauPerson(client, person, true);
    // The client's own Admin takes precedence over the logged-in user. If neither resolves to a
    // user id, the method stops before anything is stored.
    person.Fields[F::Administrator] = GetUserId(client.Admin.isEmpty() ? GetUserName() : client.Admin);
    if (person.Text(F::Administrator).isEmpty() || !BasicFacadeTalk().AddPerson(person))
        return false;
    // From here on a false result comes after AddPerson has already succeeded, so it does not mean
    // that the person is absent from the register.
    const QString id = person.Text(F::PersonId);
    if (!WriteBureauAddresses(id, client.Addresses) || !WriteBureauPhoneNumbers(id, client.PhoneNumbers))
        return false;
    auto* legal = dynamic_cast<TtiJuridicalPerson*>(&client);
    return !legal || client.IsNaturalPerson() || WriteBureauCompanyRoles(id, *legal, periodId);
}

// Reads the stored person, writes the client's values over it and sends it back, so the update
// starts from what the server holds rather than from an empty record.
bool TTiVorakBureauConnection::UpdateClient(TtiCustomClient& client, const QString& periodId)
{
    const QString id = client.ClientId.toString(QUuid::WithBraces).toUpper();
    if (!BasicFacadeTalk().ClientExists(id))
        return false;
    TBureauObject person = BasicFacadeTalk().GetPerson(id);
    if (person.IsNull())
        return false;
    WriteBureauPerson(client, person, false);
    QString administrator = GetUserId(client.Admin.isEmpty() ? GetUserName() : client.Admin);
    // This test has to precede the suffix below, which would make an empty id look filled.
    if (administrator.isEmpty())
        return false;
    TVorakConnection* connection = VorakConnection();
    if (connection && connection->FileImportMode())
        administrator += QStringLiteral("/fileimport");
    // An administrator still present in the record after the client's values were written is kept;
    // the id found here fills the field only when it is empty.
    if (person.Text(F::Administrator).isEmpty())
        person.Fields[F::Administrator] = administrator;
    if (!BasicFacadeTalk().UpdatePerson(person, administrator))
        return false;
    if (!WriteBureauAddresses(id, client.Addresses) || !WriteBureauPhoneNumbers(id, client.PhoneNumbers))
        return false;
    auto* legal = dynamic_cast<TtiJuridicalPerson*>(&client);
    // Roles are written only for customers that are legal persons. For the others the update is
    // complete at this point and counts as successful.
    return !legal || !client.IsCustomer || client.IsNaturalPerson() || WriteBureauCompanyRoles(id, *legal, periodId);
}

bool TTiVorakBureauConnection::ClientExists(const QString& clientId)
{
    return BasicFacadeTalk().ClientExists(clientId);
}

bool TTiVorakBureauConnection::ClientKeyExists(const QString& clientKey)
{
    return BasicFacadeTalk().ClientKeyExists(clientKey);
}

std::unique_ptr<TtiCustomClient> TTiVorakBureauConnection::GetClient(const QUuid& clientId)
{
    // Upper case with braces is the id form that UpdateClient and LoadCompanyRoles also send, so
    // the three address the same record alike.
    const QString id = clientId.toString(QUuid::WithBraces).toUpper();
    if (!BasicFacadeTalk().ClientExists(id))
        return nullptr;
    const TBureauObject person = BasicFacadeTalk().GetPerson(id);
    return person.IsNull() ? nullptr : ReadBureauPerson(person, id);
}

std::unique_ptr<TtiCustomClient> TTiVorakBureauConnection::GetClientByKey(const QString& clientKey)
{
    if (!BasicFacadeTalk().ClientKeyExists(clientKey))
        return nullptr;
    const TBureauObject person = BasicFacadeTalk().GetPersonByKey(clientKey);
    return person.IsNull() ? nullptr : ReadBureauPerson(person, clientKey);
}

// Replaces the list when the server finds someone. With no match the list keeps its earlier
// contents, so an unchanged list is not a sign of a hit.
void TTiVorakBureauConnection::FindClientsBySsn(const QString& number, TtiPersonLightList& list)
{
    const std::vector<TBureauPersonSummary> found = BasicFacadeTalk().FindPersonsByNumber(number);
    if (found.empty())
        return;
    list.clear();
    for (const TBureauPersonSummary& summary : found) {
        auto entry = std::make_unique<TtiPersonLight>();
        entry->ClientId = summary.ClientId;
        entry->DisplayName = summary.DisplayName;
        entry->SSN = summary.Number;
        list.push_back(std::move(entry));
    }
}

void TTiVorakBureauConnection::LoadCompanyRoles(TtiJuridicalPerson& client, const QString& periodId)
{
    // Roles are read once per client object. A later call returns here even for another period, so
    // the roles stay those of the first period asked for.
    if (client.CompanyRoles)
        return;
    client.CompanyRoles = std::make_unique<TTiCompanyRoles>();
    ReadBureauCompanyRoles(client.ClientId.toString(QUuid::WithBraces).toUpper(), periodId, *client.CompanyRoles);
}

QString TTiVorakBureauConnection::FindClientId(const QString& displayName, const QString& number)
{
    return BasicFacadeTalk().FindClientId(displayName, number);
}

// Returns 1 when the file was saved on the work item and 0 when nothing was stored. The unnamed
// parameters, the status among them, do not reach the server.
int TTiVorakBureauConnection::UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId,
                                                int stageId, int, const QString& fileName, const QString&, int, int,
                                                const QString& administrator, const QString& note)
{
    if (fileName == kBureauNoChange)
        return 0;
    const int operation = OperationFacadeTalk().GetOperationId(serviceId, stageId);
    const QString userId = BasicFacadeTalk().GetUserId(administrator);
    // No work item of that service and stage (or no server): nothing is stored, and saying so
    // keeps the caller from reporting a work item that does not exist.
    if (operation <= 0)
        return 0;
    return OperationFacadeTalk().SaveOperation(clientId, fileName, operation, periodId, note, userId) ? 1 : 0;
}

int TTiVorakBureauConnection::SetStageStatus(const QString& periodId, const QString& clientId, int serviceId,
                                             int stageId, int statusId, const QString& fileName,
                                             const QString& defaultPath, int first, int second,
                                             const QString& administrator, bool, const QString& note)
{
    if (UpdateStageStatus(periodId, clientId, serviceId, stageId, statusId, fileName, defaultPath, first, second,
                          administrator, note)
        == 0)
        return 0;
    // StageExists answers 0 for a work item that is found, so the result is 4 when it is found
    // after the save and 3 when it is not. The 0 above means nothing was saved.
    return StageExists(periodId, clientId, serviceId, stageId) != 0 ? 3 : 4;
}

int TTiVorakBureauConnection::GetStageStatus(const QString& clientId, const QString& periodId, int serviceId,
                                             int stageId)
{
    const int operation = OperationFacadeTalk().GetOperationId(serviceId, stageId);
    // The checks run from left to right, so the state is requested only for a known operation that
    // the client has in this period. The result is 0 when all three hold and 1 otherwise.
    if (operation < 0 || !OperationFacadeTalk().HasOperation(clientId, periodId, operation)
        || !OperationFacadeTalk().GetOperationState(clientId, periodId, operation))
        return 1;
    return 0;
}

QString TTiVorakBureauConnection::GetPeriodId(TDateTime start, TDateTime end)
{
    return MakePeriodKey(start, end);
}

// Only the start date decides; the end date is ignored.
int TTiVorakBureauConnection::GetPeriodTypeId(TDateTime start, TDateTime)
{
    return BureauPeriodTypeOfStart(start);
}

QString TTiVorakBureauConnection::GetClientPeriodId(const QString& clientId, int year, int month)
{
    return OperationFacadeTalk().GetClientPeriodId(clientId, year, month);
}

QString TTiVorakBureauConnection::GetPeriodText(const QString& periodId)
{
    return TPeriodDescriptionHelper::Describe(periodId);
}

bool TTiVorakBureauConnection::RegisterCustomer(const QString& clientId, const QString& userName,
                                                const QString& customerNumber)
{
    const TBureauObject person = BasicFacadeTalk().GetPersonByKey(clientId);
    // Someone already marked as a client is not registered again. A person record that comes back
    // null does not stop the registration.
    if (!person.IsNull() && person.Fields.value(F::IsClient).toInt() != 0)
        return false;
    const QString userId = BasicFacadeTalk().GetUserId(userName.isEmpty() ? GetUserName() : userName);
    return BasicFacadeTalk().RegisterCustomer(clientId, userId, customerNumber);
}

// Despite the name the answer is 1 or 0, taken from the facade's yes or no, and not a tally.
int TTiVorakBureauConnection::CountClients(const QString& displayName, const QString& number, const QString& third)
{
    return BasicFacadeTalk().CountClients(displayName, number, third) ? 1 : 0;
}

QString TTiVorakBureauConnection::GetDeclarationPeriodId(const QString& clientId, const QString& year)
{
    // Text that is not a number converts to year 0. Month 0 is passed because only a year is known
    // here.
    const QString periodId = GetClientPeriodId(clientId, year.toInt(), 0);
    if (periodId.isEmpty())
        return {};
    // Service -4 and stage -10 are the tax service and its declaration stage in the tables above.
    // The period is returned only if the client has that work item in it.
    const int operation = OperationFacadeTalk().GetOperationId(-4, -10);
    if (operation < 0 || !OperationFacadeTalk().HasOperation(clientId, periodId, operation))
        return {};
    return periodId;
}

bool TTiVorakBureauConnection::CheckNumber(int number)
{
    return BasicFacadeTalk().CheckNumber(number);
}

// The result is inverted compared with the name: 0 means the work item exists, 1 means it does not
// or that the service and stage have no operation.
int TTiVorakBureauConnection::StageExists(const QString& periodId, const QString& clientId, int serviceId,
                                          int stageId)
{
    const int operation = OperationFacadeTalk().GetOperationId(serviceId, stageId);
    if (operation < 0)
        return 1;
    return OperationFacadeTalk().HasOperation(clientId, periodId, operation) ? 0 : 1;
}

QString TTiVorakBureauConnection::GetClientFolder(const QString& clientId, const QString& periodId, int serviceId,
                                                  int stageId, const QString&)
{
    const int operation = OperationFacadeTalk().GetOperationId(serviceId, stageId);
    QString folder = OperationFacadeTalk().GetClientFolder(clientId, periodId, operation);
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

QString TTiVorakBureauConnection::AddTKABDocument(const QString& fileName, const QString& note,
                                                  const QString& clientId, const QString& userId, int operation)
{
    if (fileName == kBureauNoChange)
        return {};
    // An operation of -1 asks for the default, the document stage -42 of service -5. Any other
    // negative value is refused below.
    if (operation == -1)
        operation = OperationFacadeTalk().GetOperationId(-5, -42);
    if (operation < 0 || !OperationFacadeTalk().SaveOperation(clientId, fileName, operation, QString(), note, userId))
        return {};
    // A fixed marker rather than a document id; callers can tell success from failure by whether
    // the string is empty.
    return QStringLiteral("DokumentSaved");
}

void TTiVorakBureauConnection::UpdateTKABDocument(const QString&, const QString& fileName, const QString& note, int,
                                                  const QString& userId, const QString& clientId)
{
    if (fileName != kBureauNoChange)
        OperationFacadeTalk().SaveOperation(clientId, fileName, 0, QString(), note, userId);
}

// A false result covers both a path outside the repository and a failed query; in the second case
// the user has also seen a message.
bool TTiVorakBureauConnection::IsRepositoryFile(const QString& path)
{
    try {
        return OperationFacadeTalk().IsRepositoryFile(path);
    } catch (const Exception& e) {
        ShowMsg(TZOLMessageKind::Error, kBureauConnectFailedMessage, e.Message());
        return false;
    }
}

void TTiVorakBureauConnection::NotifyDocumentOpened(const QString& clientId, const QString& path)
{
    OperationFacadeTalk().NotifyDocumentOpened(clientId, path);
}

QString TTiVorakBureauConnection::GetUserId(const QString& userName)
{
    return BasicFacadeTalk().GetUserId(userName);
}

// Returns a list object even without a connection or login; it is then empty, not null. The caller
// owns it.
std::unique_ptr<TZolFileInfoList> TTiVorakBureauConnection::GetFileList(
    const QString& extensionFilter, const QString& organisationNumber, const QString& folder, int periodFilter,
    const QString& searchText, int filterKind, const QString& userId)
{
    auto list = std::make_unique<TZolFileInfoList>();
    TVorakConnection* connection = VorakConnection();
    if (!connection || !connection->EnsureLoggedIn())
        return list;
    // The extended call also takes the search text, filter kind and user id. With the plain call
    // those three arguments have no effect.
    const bool extended = IsFeatureEnabled(QStringLiteral("ShowNewTolmaForteckning"));
    const std::vector<TBureauObject> documents =
        extended ? OperationFacadeTalk().GetFileListEx(extensionFilter, organisationNumber, folder, periodFilter,
                                                       searchText, filterKind, userId)
                 : OperationFacadeTalk().GetFileList(extensionFilter, organisationNumber, folder, periodFilter);
    for (const TBureauObject& document : documents) {
        const QString path = document.Text(F::Path);
        // A document the repository names but this machine cannot reach cannot be opened.
        if (!QFileInfo::exists(path))
            continue;
        const QStringList texts = document.Fields.value(F::Texts).toStringList();
        auto info = std::make_unique<TZolFileInfo>();
        info->FileName = path;
        info->FileDate = BureauDocumentDate(document.Fields.value(F::Date));
        // The order must match the order of the document's texts: position 0 is the description, 3
        // the client name and 6 the second extra field.
        QString* const next[] = {&info->Description, &info->CreatedBy, &info->Extra1, &info->ClientName,
                                 &info->OrgNo, &info->FinancialYear, &info->Extra2};
        for (int i = 0; i < 7; ++i)
            *next[i] = texts.value(i);
        // The eighth text is read only from the extended list. A position beyond the end of a
        // QStringList gives an empty string, so short records leave fields empty.
        info->ClientNumber = extended ? texts.value(7) : QString();
        list->push_back(std::move(info));
    }
    return list;
}

void TTiVorakBureauConnection::GetUserOffice(const QString& user, int& office, bool& flag)
{
    // These defaults hold if the facade leaves the two references untouched. A user that is not
    // numeric is sent as 0.
    office = 2;
    flag = true;
    BasicFacadeTalk().GetUserOffice(user.toInt(), office, flag);
}

void TTiVorakBureauConnection::SetApplicationId(int applicationId)
{
    // Zero counts as no id. Otherwise both facades must be told, since each one receives the id
    // separately.
    if (!IsBureauConnected() || applicationId == 0)
        return;
    BasicFacadeTalk().SetApplicationId(applicationId);
    OperationFacadeTalk().SetApplicationId(applicationId);
}

bool TTiVorakBureauConnection::IsFeatureEnabled(const QString& featureName)
{
    // This feature is decided here from the version that Connect stored; other names are passed on
    // to the server.
    if (featureName == QLatin1String("ShowNewTolmaForteckning"))
        return TVorakUtils::IsVersionAtLeast(2015, 1, 1, m_major, m_minor, m_build);
    return BasicFacadeTalk().IsFeatureEnabled(featureName);
}

// Serves as the document names provider that Connect installs. The file name supplies just the
// extension and folder: C:/docs/a.pdf gives .pdf and C:/docs.
QStringList TTiVorakBureauConnection::ListDocumentNames(const QString& first, const QString& second,
                                                       const QString& fileName)
{
    const QFileInfo file(fileName);
    const QString extension = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    // For a bare name QFileInfo::path() would return a dot, so the folder is left empty unless the
    // name contains a slash.
    const QString folder = fileName.contains(u'/') || fileName.contains(u'\\') ? file.path() : QString();
    return OperationFacadeTalk().GetDocumentNames(extension, first, second, folder);
}
