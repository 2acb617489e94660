/*
 * Connects the program to one client-register back-end and forwards the register's operations to
 * it. Connect picks a creator from a shared table and keeps the new back-end only if it accepts
 * the required version; otherwise the pointer stays null and the forwarding methods return fixed
 * fallback values. On top of the forwarding lies the matching of clients, which goes from an exact
 * id through name and number to a choice among clients with the same number. Creators have to be
 * registered before Connect, and dialogs installed before any step that asks the user to choose.
 * Only TransferClient logs on by itself; other operations leave that to the caller.
 */
#include "clientregister/VorakConnection.h"

#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/SsnRules.h"

#include <QLocale>
#include <algorithm>
#include <map>

namespace {

constexpr int kReconnectQuestion = 2207;
constexpr int kCannotConnectMessage = 2205;
// Display text only: the code here recognises this row by its empty ClientId, never by its
// wording.
const QString kAddAsNewClient = QStringLiteral("Add as new client");
const QUuid kNullClientId;

// Not owned. Whoever installs the dialogs must keep them alive and set this back to null before
// destroying them.
IClientRegisterDialogs* g_clientRegisterDialogs = nullptr;

std::map<TVorakBackEndClass, TVorakConnection::BackEndCreator>& VorakBackEndCreators()
{
    // Built on first use, so a creator can be registered from another file's static initialiser
    // whatever order those run in.
    static std::map<TVorakBackEndClass, TVorakConnection::BackEndCreator> creators;
    return creators;
}

// Works on its own copy and removes only the plain space, so "Berg & Co" becomes "Berg&Co" while
// tabs and no-break spaces stay.
QString WithoutBlanks(QString text)
{
    text.remove(u' ');
    return text;
}

} // namespace

void SetClientRegisterDialogs(IClientRegisterDialogs* dialogs)
{
    g_clientRegisterDialogs = dialogs;
}

IClientRegisterDialogs* ClientRegisterDialogs()
{
    return g_clientRegisterDialogs;
}

QUuid CreateGuidKey()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        throw Exception(QStringLiteral("Cannot generate unique key"));
    return id;
}

// Null both when no connection object exists and when the existing one is of another class.
TVorakConnection* VorakConnection()
{
    return dynamic_cast<TVorakConnection*>(ClientRegisterConnection());
}

TVorakConnection::TVorakConnection() = default;
TVorakConnection::~TVorakConnection() = default;

// An empty creator removes the entry, after which connecting to that class ends in kind 0.
void TVorakConnection::SetBackEndCreator(TVorakBackEndClass backEndClass, BackEndCreator creator)
{
    if (creator)
        VorakBackEndCreators()[backEndClass] = std::move(creator);
    else
        VorakBackEndCreators().erase(backEndClass);
}

// Read only by Connect, so a change does not touch a back-end that is already connected.
void TVorakConnection::SetRequiredVersion(int major, int minor)
{
    m_requiredMajor = major;
    m_requiredMinor = minor;
}

// Failure is not reported by a return value: callers look at Kind() or BackEnd() afterwards. Any
// failure ends as kind 0 with no back-end, even if one was connected before the call.
void TVorakConnection::Connect(unsigned char kind)
{
    // This comes before the kind is looked at, so with neither the bureau nor the network register
    // in use even kind 2, local files, turns into 0.
    if (!IsBureauUsed() && !IsNetworkRegisterEnabled())
        kind = 0;
    if (kind != 0) {
        // The old back-end must go before the new one connects: a bureau back-end clears the
        // document-names provider when it goes away, and would otherwise wipe the one its
        // successor has just set.
        m_backEnd.reset();
        const bool bureauServer = IsBureauUsed() && !BureauFlagManager().GetShutOffIsBureauUsed();
        // Kind 1 with the bureau in use and not shut off gives Bureau; the same kind with the
        // shut-off flag set gives Network. Kind 3 gives Bureau whatever that flag says, and kind 4
        // gives Network.
        m_backEndClass = kind == 2                        ? TVorakBackEndClass::Local
                         : kind == 3 || (kind == 1 && bureauServer) ? TVorakBackEndClass::Bureau
                                                                     : TVorakBackEndClass::Network;
        // Kinds 3 and 4 only force the choice of server. They are stored as plain 1, which is why
        // Reconnect tests for 1 after asking for 3.
        if (kind == 3 || kind == 4)
            kind = 1;
        const auto creator = VorakBackEndCreators().find(m_backEndClass);
        if (creator != VorakBackEndCreators().end())
            m_backEnd = creator->second();
        // Read after the creation: the bureau back-end raises the version it needs.
        if (!m_backEnd || !m_backEnd->Connect(m_requiredMajor, m_requiredMinor))
            kind = 0;
    }
    // A back-end that was created but refused to connect is still held here; dropping it keeps the
    // rule that a non-null pointer means a connected back-end.
    if (kind == 0)
        m_backEnd.reset();
    m_kind = kind;
}

// Logs on, with one retry for a bureau back-end whose Login threw. The second Login stands outside
// the try block, so an exception from it reaches the caller.
bool TVorakConnection::EnsureLoggedIn()
{
    if (!m_backEnd)
        return false;
    try {
        return m_backEnd->Login();
    } catch (const std::exception&) {
        // Reconnect replaces the back-end object, so the pointer has to be tested again before the
        // second Login.
        if (!BackEndIsBureau() || !Reconnect() || !m_backEnd)
            return false;
    }
    return m_backEnd->Login();
}

// Any answer but Yes, Cancel included, returns false and leaves the present back-end as it was.
// After Yes the old one is gone, whether or not the new connection succeeds.
bool TVorakConnection::Reconnect()
{
    const QString question = QString::fromUtf8("Programmet kunde inte ansluta till %1. Vill du försöka igen?")
                                 .arg(BureauDatabaseName());
    if (AskMsg(kReconnectQuestion, question, TZOLQuestionButtons::YesNoCancel, QString(), QString(),
               TZOLDefaultAnswer::Yes)
        != TZOLAnswer::Yes)
        return false;
    try {
        // The facades are connected first because the bureau back-end that Connect(3) creates does
        // its work through them.
        BureauFacadeHandler().Connect(true);
        Connect(3);
        if (m_kind != 1)
            ShowMsg(TZOLMessageKind::Error, kCannotConnectMessage,
                    QString::fromUtf8("Programmet kunde inte ansluta till %1").arg(BureauServerName()));
        return m_kind == 1;
    } catch (const std::exception&) {
        Connect(0);
        return false;
    }
}

QString TVorakConnection::GetRegisterName() const
{
    // Follows the configuration and not the live connection: with the bureau in use, the server's
    // name is given even while local files are connected.
    return IsBureauUsed() ? BureauServerName() : QStringLiteral("Klient");
}

void TVorakConnection::SetApplicationId(int id)
{
    TVorakConnectionBase::SetApplicationId(id);
    if (BackEndIsBureau())
        m_backEnd->SetApplicationId(id);
}

bool TVorakConnection::IsBureauFeatureEnabled(const QString& featureName)
{
    // The test on the left keeps the facade from being asked while no bureau back-end is
    // connected.
    return BackEndIsBureau() && BasicFacadeTalk().IsFeatureEnabled(featureName);
}

// Without a bureau back-end, office and flag keep the values they came with, so the caller should
// initialise both.
void TVorakConnection::GetUserOffice(const QString& user, int& office, bool& flag)
{
    if (BackEndIsBureau())
        m_backEnd->GetUserOffice(user, office, flag);
}

void* TVorakConnection::GetServerInterface()
{
    return m_backEnd ? m_backEnd->GetServerInterface() : nullptr;
}

// ---- clients ----

std::unique_ptr<TtiCustomClient> TVorakConnection::CreateClientOfType(int personType)
{
    std::unique_ptr<TtiCustomClient> client;
    // The leading :: is needed, since the plain name would call this method again without end.
    // Types outside 2 to kLastPersonType, 1 among them, become a TtiOtherLegalPerson.
    if (personType >= 2 && personType <= kLastPersonType)
        client = ::CreateClientOfType(personType);
    else
        client = std::make_unique<TtiOtherLegalPerson>();
    client->ClientId = CreateGuidKey();
    return client;
}

// Derives the class from the number alone: a number that GetSsnPersonType puts at 4 gives a
// partnership, and any result other than 2, 4, 5 or 6 gives a corporation.
std::unique_ptr<TtiCustomClient> TVorakConnection::CreateClientForSsn(const QString& clientId, const QString& number)
{
    std::unique_ptr<TtiCustomClient> client;
    switch (GetSsnPersonType(number)) {
    case 2: client = std::make_unique<TtiNaturalPerson>(); break;
    case 4: client = std::make_unique<TtiPartnership>(); break;
    case 5: client = std::make_unique<TtiAssociation>(); break;
    case 6: client = std::make_unique<TtiFoundation>(); break;
    default: client = std::make_unique<TtiCorporation>(); break;
    }
    // QUuid::fromString returns a null id for text it cannot parse; AddClient replaces a null id
    // with a new one later.
    client->ClientId = clientId.isEmpty() ? CreateGuidKey() : QUuid::fromString(clientId);
    return client;
}

// Completes the caller's object before sending it: a null id gets a GUID, and a customer number
// marks the client as a customer. These changes stay even if the back-end then refuses the client.
bool TVorakConnection::AddClient(TtiCustomClient& client, const QString& periodId)
{
    if (!m_backEnd)
        return false;
    if (client.ClientId == kNullClientId)
        client.ClientId = CreateGuidKey();
    if (!client.IsCustomer && !client.CustomerNumber.isEmpty())
        client.IsCustomer = true;
    return m_backEnd->AddClient(client, periodId);
}

bool TVorakConnection::UpdateClient(TtiCustomClient& client, const QString& periodId)
{
    return m_backEnd && m_backEnd->UpdateClient(client, periodId);
}

bool TVorakConnection::ClientExists(const QString& clientId)
{
    return m_backEnd && m_backEnd->ClientExists(clientId);
}

bool TVorakConnection::ClientKeyExists(const QString& clientKey)
{
    return m_backEnd && m_backEnd->ClientKeyExists(clientKey);
}

std::unique_ptr<TtiCustomClient> TVorakConnection::GetClient(const QUuid& clientId)
{
    return m_backEnd ? m_backEnd->GetClient(clientId) : nullptr;
}

std::unique_ptr<TtiCustomClient> TVorakConnection::GetClientByKey(const QString& clientKey)
{
    return m_backEnd ? m_backEnd->GetClientByKey(clientKey) : nullptr;
}

QString TVorakConnection::FindClientId(const QString& displayName, const QString& number)
{
    return m_backEnd ? m_backEnd->FindClientId(displayName, number) : QString();
}

bool TVorakConnection::RegisterCustomer(const QString& clientId, const QString& userName,
                                        const QString& customerNumber)
{
    return m_backEnd && m_backEnd->RegisterCustomer(clientId, userName, customerNumber);
}

bool TVorakConnection::FindClientsBySsn(const QString& number, TtiPersonLightList& list)
{
    list.clear();
    if (m_backEnd)
        m_backEnd->FindClientsBySsn(number, list);
    // Tested before the extra row is added, so true means at least one real client. Two hits give
    // three rows, the last with an empty ClientId; no hits leave the list empty.
    if (list.empty())
        return false;
    auto addNew = std::make_unique<TtiPersonLight>();
    addNew->DisplayName = kAddAsNewClient;
    list.push_back(std::move(addNew));
    return true;
}

// Loads the full record of each entry, because the person type is compared on the loaded client.
// With types 4, 6 and 6 in the list, asking for 4 returns that client, while asking for 6 returns
// null.
std::unique_ptr<TtiCustomClient> TVorakConnection::FindUniqueClient(const TtiPersonLightList& list, int personType,
                                                                    const QString& displayName)
{
    if (personType == 1)
        return nullptr;
    const QString wantedName = WithoutBlanks(displayName);
    std::unique_ptr<TtiCustomClient> match;
    for (const auto& entry : list) {
        if (entry->ClientId.isEmpty())
            continue;
        std::unique_ptr<TtiCustomClient> client = GetClientByKey(entry->ClientId);
        if (!client || client->PersonType != personType)
            continue;
        // For type 8 the name must agree too, ignoring case and spaces: "Anna Berg" matches
        // "ANNABERG". Other types match on person type alone.
        if (personType == 8 && QString::localeAwareCompare(QLocale().toUpper(WithoutBlanks(client->GetDisplayName())),
                                                           QLocale().toUpper(wantedName))
                                   != 0)
            continue;
        // A second match makes the choice uncertain, so the search stops and the first match is
        // released.
        if (match)
            return nullptr;
        match = std::move(client);
    }
    return match;
}

// Without installed dialogs this answers -1, the same as a cancelled choice.
int TVorakConnection::ChooseClient(const QString& number, const QString& displayName, const TtiPersonLightList& list)
{
    return g_clientRegisterDialogs ? g_clientRegisterDialogs->ExecutePersonForm(number, displayName, list) : -1;
}

// The flag tells which kind of id the text holds: a GUID for GetClient, or a key passed on
// unchanged.
std::unique_ptr<TtiCustomClient> TVorakConnection::LoadClient(const QString& clientId, bool guidFlag)
{
    return guidFlag ? GetClient(QUuid::fromString(clientId)) : GetClientByKey(clientId);
}

// Tries the given id, then the id found by name and number, then the clients sharing the number;
// an id that loads nothing falls through to the next try. Null with both flags false means that
// the user cancelled or the chosen client could not be loaded.
std::unique_ptr<TtiCustomClient> TVorakConnection::LookupClient(const QString& clientId, const QString& displayName,
                                                                const QString& number, bool& isNew,
                                                                bool interactive, bool& ambiguous, int personType,
                                                                bool guidFlag)
{
    isNew = false;
    ambiguous = false;
    if (!clientId.isEmpty()) {
        if (auto client = LoadClient(clientId, guidFlag))
            return client;
    }
    const QString foundId = FindClientId(displayName, number);
    if (!foundId.isEmpty()) {
        if (auto client = LoadClient(foundId, guidFlag))
            return client;
    }
    TtiPersonLightList list;
    FindClientsBySsn(number, list);
    std::unique_ptr<TtiCustomClient> result;
    // An empty list means that nobody has the number, so the client is new without asking.
    // Otherwise the else-branch tries for a single match before the user is involved.
    if (list.empty()) {
        isNew = true;
    } else if (!(result = FindUniqueClient(list, personType, displayName))) {
        if (interactive) {
            const int row = ChooseClient(number, displayName, list);
            if (row >= 0 && row < int(list.size())) {
                if (list[size_t(row)]->ClientId.isEmpty())
                    isNew = true;
                else
                    result = GetClientByKey(list[size_t(row)]->ClientId);
            }
        } else {
            // Set whenever no single match was found, so it also covers a list in which no client
            // has the wanted person type.
            ambiguous = true;
        }
    }
    // With the bureau connected and file import off, nothing is created: the caller gets isNew
    // true together with a null client and must handle that pair.
    if (isNew && (!IsBureauConnected() || m_fileImportMode)) {
        // Only type 1 hands on the given clientId, so it can keep that id; CreateClientOfType
        // always assigns a new GUID.
        result = personType == 1 ? CreateClientForSsn(clientId, number) : CreateClientOfType(personType);
        result->IsCustomer = guidFlag;
        result->IsClient = guidFlag;
    }
    return result;
}

// Looks for an existing record by id, then by name and number, then by number with the user
// choosing, so that a client is added only if none is found or the user picks the new row. False
// also covers a cancelled choice.
bool TVorakConnection::TransferClient(TtiCustomClient& client, bool asNew, const QString& periodId,
                                      bool registerWithoutNumber)
{
    if (!m_backEnd || !EnsureLoggedIn())
        return false;
    if (asNew)
        return AddClient(client, periodId);
    // QUuid::toString writes lower-case hex digits, so the key is raised to upper case;
    // RegisterAndUpdate builds its key the same way.
    if (ClientKeyExists(client.ClientId.toString(QUuid::WithBraces).toUpper()))
        return RegisterAndUpdate(client, periodId, registerWithoutNumber);
    const QString foundId = FindClientId(client.GetDisplayName(), client.SSN);
    if (!foundId.isEmpty()) {
        // Takes over the id of the stored record so that the update goes to it. The caller's
        // object keeps this id even if the update fails.
        client.ClientId = QUuid::fromString(foundId);
        return RegisterAndUpdate(client, periodId, registerWithoutNumber);
    }
    TtiPersonLightList list;
    if (!FindClientsBySsn(client.SSN, list))
        return AddClient(client, periodId);
    const int row = ChooseClient(client.SSN, client.GetDisplayName(), list);
    // A cancelled choice or missing dialogs end here, before anything has been added or updated.
    if (row < 0 || row >= int(list.size()))
        return false;
    if (list[size_t(row)]->ClientId.isEmpty())
        return AddClient(client, periodId);
    client.ClientId = QUuid::fromString(list[size_t(row)]->ClientId);
    return RegisterAndUpdate(client, periodId, registerWithoutNumber);
}

// Registers the client as a customer only if it is not marked as one and either has a customer
// number or may go without. The flags are set before UpdateClient, so the client passed to the
// update carries them.
bool TVorakConnection::RegisterAndUpdate(TtiCustomClient& client, const QString& periodId, bool registerWithoutNumber)
{
    if (!client.IsCustomer && (!client.CustomerNumber.isEmpty() || registerWithoutNumber)) {
        RegisterCustomer(client.ClientId.toString(QUuid::WithBraces).toUpper(), UserName(), client.CustomerNumber);
        client.IsCustomer = true;
        client.IsClient = true;
    }
    return UpdateClient(client, periodId);
}

// ---- catalogues ----

std::unique_ptr<std::vector<TVorakStage*>> TVorakConnection::GetServiceStages(const QString& serviceName)
{
    // The caller owns the vector but not the stages: destroying it leaves the objects behind its
    // raw pointers alone.
    return m_backEnd ? m_backEnd->GetServiceStages(serviceName) : nullptr;
}

int TVorakConnection::GetServiceId(const QString& serviceName)
{
    return m_backEnd ? m_backEnd->GetServiceId(serviceName) : 0;
}

QString TVorakConnection::GetServiceName(int serviceId)
{
    return m_backEnd ? m_backEnd->GetServiceName(serviceId) : QString();
}

QString TVorakConnection::GetStageText(const QString& serviceName, int stageId)
{
    return m_backEnd ? m_backEnd->GetStageText(serviceName, stageId) : QString();
}

QString TVorakConnection::GetStatusText(const QString& serviceName, const QString& stageText, int statusId)
{
    return m_backEnd ? m_backEnd->GetStatusText(serviceName, stageText, statusId) : QString();
}

// The catalogue is searched by text, so the ids are first turned into a service name and a stage
// text, in that order, as the stage lookup needs the name.
QString TVorakConnection::GetStatusTextByIds(int serviceId, int stageId, int statusId)
{
    const QString serviceName = GetServiceName(serviceId);
    return GetStatusText(serviceName, GetStageText(serviceName, stageId), statusId);
}

int TVorakConnection::GetAddressTypeId(const QString& typeName)
{
    return m_backEnd ? m_backEnd->GetAddressTypeId(typeName) : 0;
}

int TVorakConnection::GetPhoneNumberTypeId(const QString& typeName)
{
    return m_backEnd ? m_backEnd->GetPhoneNumberTypeId(typeName) : 0;
}

bool TVorakConnection::IsStageMissing(int serviceId, int stageId)
{
    const auto stages = GetServiceStages(GetServiceName(serviceId));
    // No list counts as missing, so without a back-end every stage is reported missing.
    if (!stages)
        return true;
    return std::none_of(stages->begin(), stages->end(), [stageId](const TVorakStage* s) { return s->Id == stageId; });
}

int TVorakConnection::AddStageToService(int serviceId, int stageId)
{
    return m_backEnd ? m_backEnd->AddStageToService(serviceId, stageId) : -1;
}

// ---- work items and periods ----

int TVorakConnection::SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId,
                                     int statusId, const QString& fileName, const QString& defaultPath, int first,
                                     int second, const QString& administrator, bool flag, const QString& note)
{
    // The answer without a back-end; a caller cannot tell it from a 4 returned by the back-end
    // itself.
    if (!m_backEnd)
        return 4;
    return m_backEnd->SetStageStatus(periodId, clientId, serviceId, stageId, statusId, fileName, defaultPath, first,
                                     second, administrator, flag, note);
}

void TVorakConnection::NotifyChanged(int value)
{
    if (m_backEnd)
        m_backEnd->NotifyChanged(value);
}

QString TVorakConnection::GetPeriodId(TDateTime start, TDateTime end)
{
    return m_backEnd ? m_backEnd->GetPeriodId(start, end) : QString();
}

QString TVorakConnection::GetClientPeriodId(const QString& clientId, int year, int month)
{
    return m_backEnd ? m_backEnd->GetClientPeriodId(clientId, year, month) : QString();
}

QString TVorakConnection::GetPeriodText(const QString& periodId)
{
    return m_backEnd ? m_backEnd->GetPeriodText(periodId) : QString();
}

QString TVorakConnection::GetClientFolder(const QString& clientId, const QString& periodId, int serviceId, int stageId)
{
    return m_backEnd ? m_backEnd->GetClientFolder(clientId, periodId, serviceId, stageId, QString()) : QString();
}

bool TVorakConnection::HasDocumentFolders()
{
    return m_backEnd && m_backEnd->HasDocumentFolders();
}

QString TVorakConnection::GetUserId(const QString& userName)
{
    return m_backEnd ? m_backEnd->GetUserId(userName) : QString();
}

// ---- documents ----

std::unique_ptr<TZolFileInfoList> TVorakConnection::GetFileList(const QString& extensionFilter,
                                                                const QString& organisationNumber,
                                                                const QString& folder, int periodFilter,
                                                                const QString& searchText, int filterKind,
                                                                const QString& userId)
{
    // Connects to the bureau on demand, but only when there is no back-end; a connected local or
    // network one is used as it is. Connect can fail, hence the second test.
    if (!m_backEnd)
        Connect(3);
    if (!m_backEnd)
        return nullptr;
    return m_backEnd->GetFileList(extensionFilter, organisationNumber, folder, periodFilter, searchText, filterKind,
                                  userId);
}

bool TVorakConnection::IsRepositoryFile(const QString& path)
{
    return m_backEnd && m_backEnd->IsRepositoryFile(path);
}

void TVorakConnection::NotifyDocumentOpened(const QString& clientId, const QString& path)
{
    if (m_backEnd)
        m_backEnd->NotifyDocumentOpened(clientId, path);
}

int TVorakConnection::AskSaveLocation(bool documentInRepository)
{
    // Missing dialogs count as cancelled, so no save location is chosen on the user's behalf.
    return g_clientRegisterDialogs ? g_clientRegisterDialogs->AskSaveLocation(documentInRepository) : 3;
}
