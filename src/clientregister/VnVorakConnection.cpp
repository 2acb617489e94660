/*
 * Moves data between a group document's parent company and a client in the register, and keeps the
 * group's stage there up to date. CopyClientToGroup brings a client in, creating the parent if the
 * list has none; RegisterGroup checks the parent and lets ExportGroupToClient send it out, after
 * which the register's record ids are stored in the parent for the next exchange. The two
 * directions share the ClientId in GetVnGlo(), which names the current client and must be set
 * before a period, folder or stage is asked for. The period comes from the parent's "start-end"
 * text, with the current year as fallback. CheckLaunchPath stands apart and keeps the program's
 * path in the registry.
 */
#include "clientregister/VnVorakConnection.h"

#include "System/Base/ZolSettings.h"
#include "clientregister/BureauFlags.h"
#include "framework/GloClass.h"
#include "framework/TvBasic.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace {

// Numbers of texts handed to the message functions, except kVnAnswerYes, which is the answer
// CheckLaunchPath compares with.
constexpr int kVnRegisteringStatus = 98;
constexpr int kVnParentDataMissing = 99;
constexpr int kVnNotNorwegianCompany = 102;
constexpr int kVnStageAdded = 218;
constexpr int kVnLaunchPathQuestion = 422;
constexpr int kVnAnswerYes = 6;
const QString kVnGroupServiceName = QStringLiteral("Vantrol");
const QString kVnGroupStageName = QString::fromUtf8("Vantrolårsredovisning");
const QString kVnLaunchKey = QStringLiteral("SOFTWARE\\Tormelund Lavrenk\\Roderuzodurido\\");
// Person types accepted as a parent company. CopyClientToGroup leaves the parent's fields alone
// and shows a message for a client of any other type.
constexpr int kVnNorwegianCompanyTypes[] = {10, 14, 15, 16, 18, 19, 23, 24};

// A local static is built on first use, so hooks can be set during start-up whatever the order in
// which source files are initialised. The one set is shared by all connections.
TVnClientGroupHooks& VnClientGroupHooks()
{
    static TVnClientGroupHooks hooks;
    return hooks;
}

TBureauSaveNameDialog& VnSaveNameDialogSlot()
{
    static TBureauSaveNameDialog dialog;
    return dialog;
}

// Status message 98 while the parent's data goes to the register.
class TVnRegisteringStatus
{
public:
    // Pairs showing with hiding: the destructor removes the message on every way out of the scope,
    // an exception included. Copying is disabled because a copy would hide it a second time.
    explicit TVnRegisteringStatus(const QString& registerName)
    {
        TvShowStatusMsgFmt(kVnRegisteringStatus, {registerName});
    }
    ~TVnRegisteringStatus() { TvHideStatusMsg(); }
    TVnRegisteringStatus(const TVnRegisteringStatus&) = delete;
    TVnRegisteringStatus& operator=(const TVnRegisteringStatus&) = delete;
};

TCompanyList* VnCurrentCompanyList()
{
    IGroupRoot* root = GetVnRoot();
    return root ? root->CompanyList() : nullptr;
}

TJuridicalPerson* VnCurrentParent()
{
    TCompanyList* list = VnCurrentCompanyList();
    return list ? list->GetParentCompany() : nullptr;
}

// A parent's period date ("ddmmyyyy"); 0 when it does not parse.
TDateTime VnPeriodDate(const QString& text)
{
    TZolDate date;
    return date.SetFromText(text) ? date.AsDateTime() : 0;
}

// "yymmdd-YYMMDD" of the register as the parent's "ddmmyy-DDMMYY".
QString VnPeriodFromRegisterText(const QString& text)
{
    // Needs 13 characters, two six-digit dates and a separator; shorter text gives an empty
    // string. Example: "230501-240430" is cut into 01, 05, 23 and 30, 04, 24 and becomes
    // "010523-300424". Digits are not checked here; the caller validates the result.
    if (text.size() < 13)
        return {};
    return text.mid(4, 2) + text.mid(2, 2) + text.mid(0, 2) + u'-' + text.mid(11, 2) + text.mid(9, 2)
           + text.mid(7, 2);
}

bool IsVnParentCompanyType(int personType)
{
    return std::find(std::begin(kVnNorwegianCompanyTypes), std::end(kVnNorwegianCompanyTypes), personType)
           != std::end(kVnNorwegianCompanyTypes);
}

} // namespace

// Null when there is no connection or when the current one is of another class, so callers must
// test it.
TVnVorakConnection* VnVorakConnection()
{
    return dynamic_cast<TVnVorakConnection*>(VorakConnection());
}

void SetBureauSaveNameDialog(TBureauSaveNameDialog dialog)
{
    VnSaveNameDialogSlot() = std::move(dialog);
}

TVnVorakConnection::TVnVorakConnection() = default;
TVnVorakConnection::~TVnVorakConnection() = default;

void TVnVorakConnection::SetGroupHooks(TVnClientGroupHooks hooks)
{
    VnClientGroupHooks() = std::move(hooks);
}

// The base class connects first; without a back end there is nothing to set up. Otherwise the
// group's stage is added to the service if the register lacks it, and the user is told.
void TVnVorakConnection::Connect(unsigned char kind)
{
    TVorakConnection::Connect(kind);
    if (!BackEnd())
        return;
    // The service is looked up by name here, and the stage check runs only if the service has
    // stages to offer.
    const int serviceId = GetServiceId(kVnGroupServiceName);
    if (!GetServiceStages(kVnGroupServiceName) || !IsStageMissing(serviceId, kGroupStageId))
        return;
    AddStageToService(serviceId, kGroupStageId);
    TvShowMsgFmt(QStringLiteral("I7847"), kVnStageAdded, {GetRegisterName(), kVnGroupStageName});
}

void TVnVorakConnection::ImportClient(const QString& clientId)
{
    CopyClientToGroup(clientId);
}

// Picks the period in three steps: the value held by GetGloClass() wins; otherwise the year and
// month in which the parent's own period ends; otherwise the current year with month 0.
QString TVnVorakConnection::ClientPeriodText(const QString& clientId, const TJuridicalPerson& parent)
{
    QString periodId = GetGloClass().PeValue();
    if (periodId.isEmpty()) {
        const TDateTime end = VnPeriodDate(parent.Period.section(u'-', 1));
        int year = 0, month = 0, day = 0;
        if (end > 0 && vn::DecodeDate(end, year, month, day))
            periodId = GetClientPeriodId(clientId, year, month);
        else
            periodId = GetClientPeriodId(clientId, QDate::currentDate().year(), 0);
    }
    return GetPeriodText(periodId);
}

// Overwrites the parent with the client's data, but not evenly: a period already present and an
// e-mail the client lacks are kept, while phone numbers are replaced even by nothing. The record
// ids stored here let a later exchange find the same address and phones again.
void TVnVorakConnection::FillParentFromClient(const TtiCustomClient& client, TJuridicalPerson& parent,
                                              const QString& clientId)
{
    parent.Relation = QStringLiteral("MS");
    const auto* legal = dynamic_cast<const TtiJuridicalPerson*>(&client);
    // The short name is made from parent.Name(), so the full name has to be set first.
    parent.SetCompanyName(legal ? legal->JuridicalName : client.Name);
    parent.SetShortName(MakeCompanyShortName(parent.Name()));
    parent.ClientNumber = client.CustomerNumber;
    parent.SetCompanyId(client.SSN);
    if (parent.Period.isEmpty()) {
        QString period = VnPeriodFromRegisterText(ClientPeriodText(clientId, parent));
        if (!period.isEmpty() && ValidatePeriodText(period, false))
            parent.Period = period;
    }
    if (client.Addresses.Count() > 0) {
        // Prefers the address used last time. If its id is not found, the negative index is raised
        // to 0 and the first address is taken; the Count test above guarantees that there is one.
        const int index = std::max(0, client.Addresses.IndexOfId(parent.AddressRecordId));
        const TtiAddress& address = client.Addresses[index];
        parent.Address = address.Street;
        parent.ZipCode = address.PostCode;
        parent.City = address.Location;
        parent.AddressRecordId = address.AddressStrGuid;
    }
    if (!client.EMail.isEmpty())
        parent.EMail = client.EMail;
    // With an id, only that record matches, and there is no fallback to the type; without one, the
    // first number of the type is taken. The pointer leads into the client's own list and is valid
    // only while that list is unchanged.
    const auto phoneOf = [&client](const QString& id, int type) -> const TtiPhonenumber* {
        for (int i = 0; i < client.PhoneNumbers.Count(); ++i) {
            const TtiPhonenumber& number = client.PhoneNumbers[i];
            if (id.isEmpty() ? number.TypeId == type : number.PhoneNumberStrGuid == id)
                return &number;
        }
        return nullptr;
    };
    // If the remembered record is gone, number and id are both cleared, so the next import
    // searches by type again.
    const TtiPhonenumber* work = phoneOf(parent.PhoneRecordId1, -1);
    parent.Telephone = work ? work->Number : QString();
    parent.PhoneRecordId1 = work ? work->PhoneNumberStrGuid : QString();
    const TtiPhonenumber* mobile = phoneOf(parent.PhoneRecordId2, -5);
    parent.MobilePhone = mobile ? mobile->Number : QString();
    parent.PhoneRecordId2 = mobile ? mobile->PhoneNumberStrGuid : QString();
}

// An existing parent is updated in place. A new one belongs to this method until the user accepts
// it in the dialog, and is discarded otherwise. An empty argument means the current client.
void TVnVorakConnection::CopyClientToGroup(const QString& clientIdIn)
{
    TCompanyList* list = VnCurrentCompanyList();
    if (!list)
        return;
    TVn_Glo& globals = GetVnGlo();
    const QString clientId = clientIdIn.isEmpty() ? globals.ClientId : clientIdIn;
    if (clientId.isEmpty())
        return;
    std::unique_ptr<TJuridicalPerson> created;
    TJuridicalPerson* parent = list->GetParentCompany();
    if (!parent) {
        created = std::make_unique<TJuridicalPerson>(list->Root());
        parent = created.get();
    }
    // If the client is not found or has an unsuitable type, nothing is filled in. A new parent
    // then has no name, and the test below keeps it out of the list.
    if (std::unique_ptr<TtiCustomClient> client = GetClient(QUuid::fromString(clientId))) {
        if (IsVnParentCompanyType(client->PersonType))
            FillParentFromClient(*client, *parent, clientId);
        else
            TvShowMsgFmt(QStringLiteral("I4655"), kVnNotNorwegianCompany, {GetRegisterName()});
    }
    if (created && !created->Name().isEmpty()) {
        const TVnClientGroupHooks& hooks = VnClientGroupHooks();
        if (hooks.ShowGroupWorkArea)
            hooks.ShowGroupWorkArea();
        list->SetModified(true);
        if (ShowCompanyDataDialog(*created, list->Root())) {
            list->AddGroupCompany(std::move(created));
        } else if (hooks.CloseAllDocuments) {
            // The id is set before the hook runs, so that code called by the hook already sees the
            // new client. The method returns at once and does not use the list after the documents
            // are closed.
            globals.ClientId = clientId;
            hooks.CloseAllDocuments();
            return;
        }
    }
    globals.ClientId = clientId;
}

// Name, company id and client number must all be present before the user is asked to log in. False
// means that nothing was exported.
bool TVnVorakConnection::RegisterGroup(const QString& fileName)
{
    const TJuridicalPerson* parent = VnCurrentParent();
    if (!parent || parent->Name().isEmpty() || parent->CompanyId().isEmpty() || parent->ClientNumber.isEmpty()) {
        TvShowMsgFmt(QStringLiteral("I4534"), kVnParentDataMissing, {GetRegisterName()});
        return false;
    }
    if (!EnsureLoggedIn())
        return false;
    // Must be a named object: an unnamed one would be destroyed at the end of this statement and
    // the message would vanish before the export starts.
    const TVnRegisteringStatus status(GetRegisterName());
    return ExportGroupToClient(fileName);
}

// Writes the parent into the client and notes in m_addressIndex, m_workPhoneIndex and
// m_mobilePhoneIndex where the entries ended up. Empty fields leave their index untouched, so the
// caller must set all three to -1 first.
void TVnVorakConnection::FillClientFromGroup(TtiCustomClient& client, const TJuridicalPerson& parent)
{
    client.EMail = parent.EMail;
    if (auto* natural = dynamic_cast<TtiNaturalPerson*>(&client)) {
        // A natural person's surname is filled only when empty, whereas a juridical person's name
        // is replaced on each export.
        if (natural->Surename.isEmpty())
            natural->Surename = parent.Name();
    } else if (auto* legal = dynamic_cast<TtiJuridicalPerson*>(&client)) {
        legal->JuridicalName = parent.Name();
    }
    if (!parent.Address.isEmpty()) {
        auto address = std::make_unique<TtiAddress>();
        address->Street = parent.Address;
        address->PostCode = parent.ZipCode;
        address->Location = parent.City;
        address->AddressStrGuid = parent.AddressRecordId;
        address->AddressTypeId = GetAddressTypeId(QStringLiteral("Postadress"));
        int index = 0;
        // An equal address is reused instead of being added again. The new object is given away
        // only in the other branch, where AddOrMerge returns the position.
        m_addressIndex = client.Addresses.FindEqual(*address, index) ? index
                                                                      : client.Addresses.AddOrMerge(std::move(address));
    }
    // A work phone typed without an area code keeps its whole text as the number and no area:
    // doubling it into both gave the register "N-N".
    const auto addPhone = [&client](const QString& text, const QString& id, int type) {
        TtiPhonenumber& number = client.PhoneNumbers.Add();
        // Splits at the first hyphen: "08-123-45" gives area "08" and number "123-45".
        const qsizetype hyphen = text.indexOf(u'-');
        number.Area = hyphen < 0 ? QString() : text.left(hyphen);
        number.Number = hyphen < 0 ? text : text.mid(hyphen + 1);
        number.TypeId = type;
        number.PhoneNumberStrGuid = id;
        // Add appends, so the new entry is the last one. Its position is returned rather than a
        // reference, which a later Add could invalidate.
        return client.PhoneNumbers.Count() - 1;
    };
    if (!parent.Telephone.isEmpty())
        m_workPhoneIndex = addPhone(parent.Telephone, parent.PhoneRecordId1, GetPhoneNumberTypeId(QStringLiteral("Arbete")));
    if (!parent.MobilePhone.isEmpty())
        m_mobilePhoneIndex =
            addPhone(parent.MobilePhone, parent.PhoneRecordId2, GetPhoneNumberTypeId(QStringLiteral("Mobil")));
    if (!ExportAdministrator.isEmpty())
        client.Admin = ExportAdministrator;
}

// Finds or creates the client, transfers the parent's data, sets the stage status and then reads
// the record ids back. True means the transfer step was passed; a missing period skips the stage
// status without changing the result.
bool TVnVorakConnection::ExportGroupToClient(const QString& fileName)
{
    IGroupRoot* root = GetVnRoot();
    TJuridicalPerson* parent = VnCurrentParent();
    if (!root || !parent)
        return false;
    TVn_Glo& globals = GetVnGlo();
    bool isNew = false;
    bool ambiguous = false;
    std::unique_ptr<TtiCustomClient> client = LookupClient(globals.ClientId, parent->Name(), parent->CompanyId(),
                                                           isNew, true, ambiguous, 1, root->IsBureauDocument());
    if (!client)
        return false;
    m_addressIndex = m_workPhoneIndex = m_mobilePhoneIndex = -1;
    // Must come before GetGroupPeriodId, which falls back on this id when the parent's period
    // cannot be read. toString gives lower-case hex digits, so the text is raised to the
    // upper-case form kept in ClientId.
    globals.ClientId = client->ClientId.toString(QUuid::WithBraces).toUpper();
    FillClientFromGroup(*client, *parent);
    TransferClient(*client, isNew, QString(), false);
    const QString periodId = GetGroupPeriodId();
    if (!periodId.isEmpty())
        SetStageStatus(periodId, globals.ClientId, kGroupServiceId, kGroupStageId, kGroupStatusId, fileName,
                       QString(), 0, 0, UserName(), true, parent->Name());
    // Read only after TransferClient, so that ids assigned during the transfer are picked up. The
    // index is compared with the current count, and -1 marks an entry that was not sent.
    if (m_addressIndex >= 0 && m_addressIndex < client->Addresses.Count())
        parent->AddressRecordId = client->Addresses[m_addressIndex].AddressStrGuid;
    if (m_workPhoneIndex >= 0 && m_workPhoneIndex < client->PhoneNumbers.Count())
        parent->PhoneRecordId1 = client->PhoneNumbers[m_workPhoneIndex].PhoneNumberStrGuid;
    if (m_mobilePhoneIndex >= 0 && m_mobilePhoneIndex != m_workPhoneIndex
        && m_mobilePhoneIndex < client->PhoneNumbers.Count())
        parent->PhoneRecordId2 = client->PhoneNumbers[m_mobilePhoneIndex].PhoneNumberStrGuid;
    m_addressIndex = m_workPhoneIndex = m_mobilePhoneIndex = -1;
    return true;
}

// Searches with an empty id, hence by name and company id. A new or non-client result is refused,
// and ClientId then keeps its former value.
bool TVnVorakConnection::LinkGroupToClient()
{
    IGroupRoot* root = GetVnRoot();
    const TJuridicalPerson* parent = VnCurrentParent();
    if (!root || !parent)
        return false;
    bool isNew = false;
    bool ambiguous = false;
    std::unique_ptr<TtiCustomClient> client =
        LookupClient(QString(), parent->Name(), parent->CompanyId(), isNew, true, ambiguous, 1, true);
    if (!client || isNew || !client->IsClient)
        return false;
    GetVnGlo().ClientId = client->ClientId.toString(QUuid::WithBraces).toUpper();
    return true;
}

// Both dates must be readable: if either is 0, the other is ignored too and the current client's
// period for this year is used.
QString TVnVorakConnection::GetGroupPeriodId()
{
    const TDateTime start = GetGroupPeriodStart();
    const TDateTime end = GetGroupPeriodEnd();
    if (start > 0 && end > 0)
        return GetPeriodId(start, end);
    return GetClientPeriodId(GetVnGlo().ClientId, QDate::currentDate().year(), 0);
}

// Takes the text before the first hyphen, "010523" in "010523-300424"; without a parent the result
// is 0, as for an unreadable date.
TDateTime TVnVorakConnection::GetGroupPeriodStart()
{
    const TJuridicalPerson* parent = VnCurrentParent();
    return parent ? VnPeriodDate(parent->Period.section(u'-', 0, 0)) : 0;
}

// Takes everything after the first hyphen. A period without a hyphen has no end, which sends
// GetGroupPeriodId to its fallback.
TDateTime TVnVorakConnection::GetGroupPeriodEnd()
{
    const TJuridicalPerson* parent = VnCurrentParent();
    return parent ? VnPeriodDate(parent->Period.section(u'-', 1)) : 0;
}

QString TVnVorakConnection::GetGroupFolder()
{
    const QString clientId = GetVnGlo().ClientId;
    if (clientId.isEmpty())
        return {};
    return GetClientFolder(clientId, GetGroupPeriodId(), kGroupServiceId, kGroupStageId);
}

// Sets the status only for a current client that the register still knows and for which a period
// is found. NotifyChanged follows in any case.
void TVnVorakConnection::SaveGroupStage(const QString& fileName)
{
    const QString clientId = GetVnGlo().ClientId;
    if (!clientId.isEmpty() && ClientExists(clientId)) {
        const QString periodId = GetGroupPeriodId();
        if (!periodId.isEmpty()) {
            IGroupRoot* root = GetVnRoot();
            const QString folder = QFileInfo(fileName).path();
            SetStageStatus(periodId, clientId, kGroupServiceId, kGroupStageId, kGroupStatusId, fileName,
                           root ? folder : QString(), 0, 0, UserName(), true, QString());
        }
    }
    NotifyChanged(1);
}

// The dialog takes folder before file name, the reverse of this method's parameters; both are
// strings, so a swap would compile. On success the folder ends in a slash, so a file name can be
// appended directly: "C:/docs" becomes "C:/docs/".
bool TVnVorakConnection::ShowSaveNameDialog(const QString& first, const QString& second, QString& fileName,
                                            QString& folder)
{
    const TBureauSaveNameDialog& dialog = VnSaveNameDialogSlot();
    if (!dialog || !dialog(first, second, folder, fileName))
        return false;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return true;
}

// Three cases: the program has its own key, and a changed path is asked about; only the common key
// exists, and the path is recorded without asking; neither exists, and nothing is written.
void TVnVorakConnection::CheckLaunchPath()
{
    const QString programPath = QCoreApplication::applicationFilePath();
    // The key is named after the program file without its last suffix, so "Prog.exe" uses the
    // subkey "Prog" and differently named programs keep separate paths.
    const QString key = kVnLaunchKey + QFileInfo(programPath).completeBaseName();
    vn::Registry registry(vn::RegistryHive::CurrentUser);
    if (registry.KeyExists(key)) {
        if (!registry.OpenKey(key, false))
            return;
        TZOLSettings& settings = TZOLSettings::GetInstance();
        const bool check = settings.ReadBool(QStringLiteral("RoderuZodurido"), QStringLiteral("CheckLaunchPath"),
                                             false, true);
        // Paths are compared without regard to case, so a mere difference in case raises no
        // question. A CheckLaunchPath setting of false silences the question even if the program
        // has moved.
        if (QString::compare(registry.ReadString(QStringLiteral("ExecPath")), programPath, Qt::CaseInsensitive) == 0
            || !check)
            return;
        bool dontAsk = false;
        const int answer = TvAskMsgWithCheck(kVnLaunchPathQuestion,
                                             {QCoreApplication::applicationName(), GetGloClass().GetVersion(),
                                              GetRegisterName()},
                                             0, dontAsk, true, QString(), kTvButtonsYesNo);
        if (answer == kVnAnswerYes) {
            registry.WriteString(QStringLiteral("ExecPath"), programPath);
            registry.WriteString(QStringLiteral("StartPath"), QFileInfo(programPath).absolutePath() + u'/');
        }
        // Saved after either answer. Ticking "don't ask" stores false, which makes the next run
        // return before the question; unticked, it stores true.
        settings.WriteBool(QStringLiteral("RoderuZodurido"), QStringLiteral("CheckLaunchPath"), false, !dontAsk);
    } else if (registry.KeyExists(kVnLaunchKey)) {
        if (!registry.OpenKey(key, true))
            return;
        registry.WriteString(QStringLiteral("ExecPath"), programPath);
        registry.WriteString(QStringLiteral("StartPath"), QFileInfo(programPath).absolutePath() + u'/');
    }
}
