/*
 * Carries the client register calls over to a server through its record and call interfaces.
 * Connect creates the server objects, reads the version and loads the top catalogues; after that
 * nearly all calls go through Main(), which picks the newest interface the server offered. Clients
 * are copied field by field between the TtiCustomClient classes and generic records, driven by one
 * table so that reading and writing stay in step. Addresses, phone numbers and company roles are
 * compared with what the server holds and then replaced, added or, for roles, removed. Calls that
 * need the newest interface have a fallback or an exception for servers without it.
 */
#include "clientregister/VorakNetworkConnection.h"

#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/ClientXml.h"
#include "clientregister/VorakConnection.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QDate>

namespace {

// The factory is a static inside the function, so it exists the first time someone asks for it,
// even if that is during the start-up of another source file. Until SetServerFactory is called it
// is empty, and Connect tests for that.
TTiVorakNetworkConnection::ServerFactory& TkServerFactory()
{
    static TTiVorakNetworkConnection::ServerFactory factory;
    return factory;
}

// One field of a client as a person property: who carries it, how it is read and written.
struct TkPersonField
{
    const char* property;
    // Must be asked before get or set is used on a client, since those two cast without a check.
    bool (*carries)(const TtiCustomClient&);
    QVariant (*get)(const TtiCustomClient&);
    void (*set)(TtiCustomClient&, const QVariant&);
};

// For the fields that sit in the base class; it exists so that each table row has a predicate and
// the loops need no special case.
bool TkAnyPerson(const TtiCustomClient&)
{
    return true;
}
// A dynamic cast, so classes derived from the tested one count too. A corporation that derives
// from the juridical person, for example, gets the rows of both.
bool TkNatural(const TtiCustomClient& c)
{
    return dynamic_cast<const TtiNaturalPerson*>(&c) != nullptr;
}
bool TkJuridical(const TtiCustomClient& c)
{
    return dynamic_cast<const TtiJuridicalPerson*>(&c) != nullptr;
}
bool TkCorporation(const TtiCustomClient& c)
{
    return dynamic_cast<const TtiCorporation*>(&c) != nullptr;
}
bool TkPartnership(const TtiCustomClient& c)
{
    return dynamic_cast<const TtiPartnership*>(&c) != nullptr;
}

// An unchecked cast, cheap but only valid after the row's own predicate has returned true for the
// same object.
template <class T>
T& TkAs(TtiCustomClient& c)
{
    return static_cast<T&>(c);
}
template <class T>
const T& TkAs(const TtiCustomClient& c)
{
    return static_cast<const T&>(c);
}

// Makes one table row with matching read and write functions. The lambdas capture nothing, so they
// convert to the plain function pointers of TkPersonField. The member may be a path such as
// LKF.Municipality; decltype then gives the type of the innermost member, and the value from the
// server is converted to that. A value that cannot be converted becomes the type's default.
#define VN_TK_FIELD(name, who, type, member)                                                                    \
    TkPersonField                                                                                               \
    {                                                                                                           \
        name, who, [](const TtiCustomClient& c) { return QVariant::fromValue(TkAs<type>(c).member); },          \
            [](TtiCustomClient& c, const QVariant& v) { TkAs<type>(c).member = v.value<decltype(type::member)>(); } \
    }

// One row here makes a field take part in WritePerson, in the comparison for updates and in
// ReadPerson. The predicate and the class in a row must agree, or the cast goes to the wrong type.
// ParentCompanyOrgnr has two rows because corporations and partnerships use different property
// names for it.
const TkPersonField kTkPersonFields[] = {
    VN_TK_FIELD("Name", TkAnyPerson, TtiCustomClient, Name),
    VN_TK_FIELD("EMail", TkAnyPerson, TtiCustomClient, EMail),
    VN_TK_FIELD("URL", TkAnyPerson, TtiCustomClient, URL),
    VN_TK_FIELD("SSN", TkAnyPerson, TtiCustomClient, SSN),
    VN_TK_FIELD("Municipality", TkAnyPerson, TtiCustomClient, LKF.Municipality),
    VN_TK_FIELD("TaxAuthorityStreet", TkAnyPerson, TtiCustomClient, TaxAuthority.Street),
    VN_TK_FIELD("TaxAuthorityCode", TkAnyPerson, TtiCustomClient, TaxAuthority.Code),
    VN_TK_FIELD("TaxAuthorityLocalCode", TkAnyPerson, TtiCustomClient, TaxAuthority.LocalCode),
    VN_TK_FIELD("TaxAuthorityLocation", TkAnyPerson, TtiCustomClient, TaxAuthority.Location),
    VN_TK_FIELD("TaxAuthorityName", TkAnyPerson, TtiCustomClient, TaxAuthority.Name),
    VN_TK_FIELD("TaxAuthoritySectionCode", TkAnyPerson, TtiCustomClient, TaxAuthority.SectionCode),
    VN_TK_FIELD("PeriodTypeId", TkAnyPerson, TtiCustomClient, PeriodTypeId),
    VN_TK_FIELD("FirstName", TkNatural, TtiNaturalPerson, Name),
    VN_TK_FIELD("Surename", TkNatural, TtiNaturalPerson, Surename),
    VN_TK_FIELD("Title", TkNatural, TtiNaturalPerson, Title),
    VN_TK_FIELD("Parish", TkNatural, TtiNaturalPerson, LKF.Parish),
    VN_TK_FIELD("LKFCode", TkNatural, TtiNaturalPerson, LKF.Code),
    VN_TK_FIELD("JuridicalName", TkJuridical, TtiJuridicalPerson, JuridicalName),
    VN_TK_FIELD("HeadQuarters", TkJuridical, TtiJuridicalPerson, HeadQuarters),
    VN_TK_FIELD("NumberOfMen", TkJuridical, TtiJuridicalPerson, NumberOfMen),
    VN_TK_FIELD("NumberOfMenPrevYear", TkJuridical, TtiJuridicalPerson, NumberOfMenPrevYear),
    VN_TK_FIELD("NumberOfWomen", TkJuridical, TtiJuridicalPerson, NumberOfWomen),
    VN_TK_FIELD("NumberOfWomenPrevYear", TkJuridical, TtiJuridicalPerson, NumberOfWomenPrevYear),
    VN_TK_FIELD("RegistrationDate", TkJuridical, TtiJuridicalPerson, RegistrationDate),
    VN_TK_FIELD("SNI", TkJuridical, TtiJuridicalPerson, SNI),
    VN_TK_FIELD("Turnover", TkJuridical, TtiJuridicalPerson, Turnover),
    VN_TK_FIELD("AShares", TkCorporation, TtiCorporation, AShares),
    VN_TK_FIELD("AVotes", TkCorporation, TtiCorporation, AVotes),
    VN_TK_FIELD("BShares", TkCorporation, TtiCorporation, BShares),
    VN_TK_FIELD("BVotes", TkCorporation, TtiCorporation, BVotes),
    VN_TK_FIELD("ParentCompanyOrgnr", TkCorporation, TtiCorporation, ParentCompanyOrgnr),
    VN_TK_FIELD("ShareValue", TkCorporation, TtiCorporation, ShareValue),
    VN_TK_FIELD("PartnershipParentCompanyOrgnr", TkPartnership, TtiPartnership, ParentCompanyOrgnr),
};
#undef VN_TK_FIELD

// The creator class of a person type; empty for the types the server cannot create.
QString TkCreatorClass(int personType)
{
    // Types 2 and 9 share one creator, as do 6 and 7. Types 10 to 52 fall to the default, so they
    // can be read from the server but AddClient turns them down.
    switch (personType) {
    case 2:
    case 9: return QStringLiteral("Natural_Person");
    case 3: return QStringLiteral("Association");
    case 4: return QStringLiteral("Corporation");
    case 5: return QStringLiteral("Foundation");
    case 6:
    case 7: return QStringLiteral("Partnership");
    case 8: return QStringLiteral("SoleProprietorShip");
    default: return QString();
    }
}

// The person type of a server type code.
int TkPersonTypeOfCode(int code)
{
    // Codes from 9 to 52 are person types already and pass through unchanged. The negative codes
    // are translated, so -2 becomes 6 and -6 becomes 7. Everything else, including 0 and 1 to 8,
    // becomes 2, the natural person.
    if (code >= 9 && code <= 52)
        return code;
    switch (code) {
    case -1: return 4;
    case -2: return 6;
    case -3: return 3;
    case -4: return 5;
    case -5: return 8;
    case -6: return 7;
    default: return 2;
    }
}

// The property names must be the same as in TkReadAddress. The id is sent as well, since
// SyncAddresses later uses it to recognise the address.
void TkWriteAddress(const TtiAddress& a, ITkRecord& r)
{
    r.Set(QStringLiteral("AddressStrGuid"), a.AddressStrGuid);
    r.Set(QStringLiteral("Street"), a.Street);
    r.Set(QStringLiteral("PostCode"), a.PostCode);
    r.Set(QStringLiteral("Location"), a.Location);
    r.Set(QStringLiteral("Country"), a.Country);
    r.Set(QStringLiteral("AddressTypeId"), a.AddressTypeId);
}

// Returns an owned object because the address list takes over a unique_ptr, unlike the phone list,
// which hands out a slot to fill.
std::unique_ptr<TtiAddress> TkReadAddress(ITkRecord& r)
{
    auto a = std::make_unique<TtiAddress>();
    a->AddressStrGuid = r.Get(QStringLiteral("AddressStrGuid")).toString();
    a->Street = r.Get(QStringLiteral("Street")).toString();
    a->PostCode = r.Get(QStringLiteral("PostCode")).toString();
    a->Location = r.Get(QStringLiteral("Location")).toString();
    a->Country = r.Get(QStringLiteral("Country")).toString();
    a->AddressTypeId = r.Get(QStringLiteral("AddressTypeId")).toInt();
    return a;
}

// Writes every field, type and id included, as the record is a new one each time and has no
// earlier values to rely on.
void TkWritePhone(const TtiPhonenumber& p, ITkRecord& r)
{
    r.Set(QStringLiteral("PhoneNumberStrGuid"), p.PhoneNumberStrGuid);
    r.Set(QStringLiteral("Country"), p.Country);
    r.Set(QStringLiteral("Area"), p.Area);
    r.Set(QStringLiteral("Number"), p.Number);
    r.Set(QStringLiteral("Extension"), p.Extension);
    r.Set(QStringLiteral("Description"), p.Description);
    r.Set(QStringLiteral("TypeId"), p.TypeId);
}

// Fills an element that the caller has already added to its list, so nothing is allocated here. A
// property without a usable number leaves TypeId at 0.
void TkReadPhone(ITkRecord& r, TtiPhonenumber& p)
{
    p.PhoneNumberStrGuid = r.Get(QStringLiteral("PhoneNumberStrGuid")).toString();
    p.Country = r.Get(QStringLiteral("Country")).toString();
    p.Area = r.Get(QStringLiteral("Area")).toString();
    p.Number = r.Get(QStringLiteral("Number")).toString();
    p.Extension = r.Get(QStringLiteral("Extension")).toString();
    p.Description = r.Get(QStringLiteral("Description")).toString();
    p.TypeId = r.Get(QStringLiteral("TypeId")).toInt();
}

// The collection names for Items, AddItem and RemoveItem. They are shared constants so that a
// collection is read and changed under the same name.
const QString kTkAddresses = QStringLiteral("Addresses");
const QString kTkPhoneNumbers = QStringLiteral("PhoneNumbers");
const QString kTkRoles = QStringLiteral("CompanyRoles");

} // namespace

// Turns a table answer into rows. By default the last entry is left out, so an answer with four
// entries gives rows 0 to 2; allRows keeps them all. The choice belongs to the particular server
// call, so check it when adding one. An answer that is not a list gives no rows.
std::vector<QVariantList> TkTrulvekRows(const QVariant& answer, bool allRows)
{
    std::vector<QVariantList> rows;
    if (answer.metaType().id() != QMetaType::QVariantList)
        return rows;
    const QVariantList table = answer.toList();
    // The count is signed, so an empty table gives -1 and the loop does not run. With an unsigned
    // type it would wrap to a huge number.
    const qsizetype count = allRows ? table.size() : table.size() - 1;
    // An entry that is not a list becomes an empty row. Callers read cells with value(), which
    // then gives an invalid QVariant and so 0 or an empty text, not an out-of-range access.
    for (qsizetype i = 0; i < count; ++i)
        rows.push_back(table[i].toList());
    return rows;
}

// Set this before Connect. A connection that already has its server object keeps it, and only
// later first connects use the new factory.
void TTiVorakNetworkConnection::SetServerFactory(ServerFactory factory)
{
    TkServerFactory() = std::move(factory);
}

TTiVorakNetworkConnection::TTiVorakNetworkConnection()
{
    // The front object may not exist, for instance when a connection is used on its own, so it is
    // tested. Where it does exist it is told that version 2.3 is the lowest accepted.
    if (TVorakConnection* front = VorakConnection())
        front->SetRequiredVersion(2, 3);
    // A new connection starts as not connected to a bureau, whatever an earlier one left in the
    // shared manager.
    BureauFlagManager().SetIsBureauConnected(false);
}

TTiVorakNetworkConnection::~TTiVorakNetworkConnection() = default;

// Tries the interfaces from newest to oldest and returns the first that is set. All three can be
// used as ITkTrulvek023, so callers need not know which they got. The object still belongs to the
// connection. Without any of them it throws, which is why the methods that call it have no null
// checks of their own.
ITkTrulvek023& TTiVorakNetworkConnection::Main() const
{
    if (m_main025)
        return *m_main025;
    if (m_main024)
        return *m_main024;
    if (!m_main)
        throw Exception(QStringLiteral("TTiVorakNetworkConnection: no connection to the client register."));
    return *m_main;
}

// Needs m_server, which is set once Connect has succeeded. The record is new and belongs to no
// client until it is stored or added to a person.
TTkRecordPtr TTiVorakNetworkConnection::NewRecord(const QString& creatorClass)
{
    return m_server->CreateRecord(creatorClass);
}

// ---- connection ----

bool TTiVorakNetworkConnection::Connect(int requiredMajor, int requiredMinor)
{
    // An existing server object is used again on a later call. Without a factory m_server stays
    // null, and the method goes on to the message at the end.
    if (!m_server && TkServerFactory())
        m_server = TkServerFactory()();
    if (m_server) {
        // Starts as true, so only a clear "no" from the checker stops the connect. A server
        // without a checker, or one whose check throws, is still tried, and the exception is
        // logged.
        bool canConnect = true;
        try {
            if (auto checker = m_server->CreateChecker())
                canConnect = checker->CanConnect();
        } catch (const std::exception&) {
            vn::LogCaughtError(QStringLiteral("TTiVorakNetworkConnection.Connect"));
        }
        if (!canConnect)
            return false;
        // The three calls stand or fall together. If the types or the version cannot be had,
        // m_main is reset, so that the test below does not accept a half-made connection.
        try {
            m_main = m_server->CreateMain();
            m_types = m_server->CreateTypes();
            m_main->GetServerVersion(m_serverMajor, m_serverMinor);
        } catch (const std::exception&) {
            vn::LogCaughtError(QStringLiteral("TTiVorakNetworkConnection.Connect"));
            m_main.reset();
        }
        // The two newer interfaces are optional. A failure to create one is expected from an older
        // server, so it is not logged; the pointer stays empty and Main() falls back to the next
        // one. They have separate try blocks so that one failing does not cost the other.
        if (m_main) {
            try {
                m_main024 = m_server->CreateMain024();
            } catch (const std::exception&) {
                m_main024.reset();
            }
            try {
                m_main025 = m_server->CreateMain025();
            } catch (const std::exception&) {
                m_main025.reset();
            }
        }
    }
    // The version test is last because the numbers it compares are only known after
    // GetServerVersion has succeeded above.
    if (m_main && m_types && IsServerVersionAtLeast(requiredMajor, requiredMinor)) {
        // Only the services are loaded here. Their stages and statuses are fetched later by
        // LoadServiceStages and LoadStageStatuses. Column 0 is the id and column 1 the text, in
        // all three tables read here.
        for (const QVariantList& row : TkTrulvekRows(m_types->GetServices())) {
            TVorakService& service = AdministrationAreas().Services.Add();
            service.Id = row.value(0).toInt();
            service.Text = row.value(1).toString();
        }
        for (const QVariantList& row : TkTrulvekRows(m_types->GetAddressTypes()))
            AddressTypes().Items.push_back(
                std::make_unique<TtiAddressType>(TtiAddressType{row.value(0).toInt(), row.value(1).toString()}));
        for (const QVariantList& row : TkTrulvekRows(m_types->GetPhoneNumberTypes()))
            PhoneNumberTypes().Items.push_back(std::make_unique<TTiPhonenumberType>(
                TTiPhonenumberType{row.value(0).toInt(), row.value(1).toString()}));
        return true;
    }
    // Shown when the server objects could not be made as well as when the version is too low. The
    // lowest version is put together from three numbers, so a requirement of 2 and 3 reads
    // "2.3.0". A refusal by the checker has already returned without a message.
    ShowMsg(TZOLMessageKind::Error, 2201,
            QString::fromUtf8("Fel version av %1. Lägsta tillåtna versionsnr är %2.%3.%4")
                .arg(QStringLiteral("RuRoveve"))
                .arg(requiredMajor)
                .arg(requiredMinor)
                .arg(0),
            QString::fromUtf8("Du måste installera en senare version av %1 för att kunna ansluta.")
                .arg(QStringLiteral("Klient")));
    return false;
}

bool TTiVorakNetworkConnection::IsServerVersionAtLeast(int major, int minor)
{
    // Packs both parts into one number, so the major part decides first. Version 2.4 is 516 and
    // 2.10 is 522, which puts 2.10 above 2.4 as it should be; 3.0 is 768. This holds as long as
    // the minor number is below 256.
    return m_serverMajor * 256 + m_serverMinor >= major * 256 + minor;
}

bool TTiVorakNetworkConnection::HasDocumentFolders()
{
    // The order matters: the pointer is tested before the call through it, and a server below 2.4
    // is answered with false without being asked.
    return IsServerVersionAtLeast(2, 4) && m_main024 && m_main024->HasDocumentFolders();
}

void TTiVorakNetworkConnection::LoadServiceStages(int serviceId)
{
    TVorakService* service = AdministrationAreas().FindService(serviceId);
    const QVariant answer = m_types->GetStages(serviceId);
    // An unknown service is ignored, and one that has stages keeps them. Without the count test a
    // second call would list every stage twice.
    if (!service || service->Stages.Count() > 0)
        return;
    for (const QVariantList& row : TkTrulvekRows(answer)) {
        TVorakStage& stage = service->Stages.Add();
        stage.Id = row.value(0).toInt();
        stage.Text = row.value(1).toString();
    }
}

// Appends to the stage, so it is meant for one whose statuses are not loaded yet. The stage must
// have its id set, as the server is asked by service and stage together.
void TTiVorakNetworkConnection::LoadStageStatuses(int serviceId, TVorakStage& stage)
{
    for (const QVariantList& row : TkTrulvekRows(m_types->GetStatuses(serviceId, stage.Id))) {
        TVorakStatus& status = stage.Statuses.Add();
        status.Id = row.value(0).toInt();
        status.Text = row.value(1).toString();
    }
}

// Tries the stored user name and password first, so the dialog only appears when the server turns
// them down. The dialog gets this connection along with the two texts.
bool TTiVorakNetworkConnection::Login()
{
    QString userName = GetUserName();
    QString password = GetPassword();
    if (CheckUser(userName, password) == 0)
        return true;
    IClientRegisterDialogs* dialogs = ClientRegisterDialogs();
    // No dialogs installed counts as a cancelled login, so a program without a user interface gets
    // false and does not hang.
    if (!dialogs || !dialogs->ExecutePasswordDialog(*this, userName, password))
        return false;
    // Stored only after the dialog has succeeded; a cancelled dialog leaves the earlier values in
    // place. AddClient later uses the stored user name when a client has no administrator.
    SetUserName(userName);
    SetPassword(password);
    return true;
}

int TTiVorakNetworkConnection::CheckUser(const QString& userName, const QString& password)
{
    // The code 0 means accepted. Without a connection Main() throws, so Connect has to come before
    // Login.
    return Main().CheckUser(userName, password);
}

void* TTiVorakNetworkConnection::GetServerInterface()
{
    // The pointer is to the ITkTrulvek023 part of the object, so a caller must cast it back to
    // that type and no other. It is borrowed and ends with the connection. Throws when there is
    // none, while the local connection returns null.
    return &Main();
}

// ---- clients ----

void TTiVorakNetworkConnection::WritePerson(const TtiCustomClient& client, ITkRecord& person, bool onlyChanged)
{
    // With onlyChanged the current value is read first and equal ones are skipped, so an update
    // only sets what differs. For a new record this is false, and each field is set without
    // reading it.
    for (const TkPersonField& field : kTkPersonFields) {
        if (!field.carries(client))
            continue;
        const QString property = QLatin1String(field.property);
        const QVariant value = field.get(client);
        // The home site is set apart: a server that refuses it keeps its value.
        if (onlyChanged && person.Get(property) == value)
            continue;
        person.Set(property, value);
    }
    if (const auto* natural = dynamic_cast<const TtiNaturalPerson*>(&client)) {
        // The try block covers the reading as well as the writing, so a server that does not know
        // the property at all is handled the same way. The failure is logged and the rest of the
        // client is still saved.
        try {
            if (!onlyChanged || person.Get(QStringLiteral("Homesite")).toString() != natural->Homesite)
                person.Set(QStringLiteral("Homesite"), natural->Homesite);
        } catch (const std::exception&) {
            vn::LogCaughtError(QStringLiteral("TTiVorakNetworkConnection.Homesite"));
        }
    }
}

// The client must already be of its final class, because the predicates decide from it which
// properties are asked for. ClientId is not read here; GetClient sets it. The lists are cleared
// first, so reading into a used object leaves no old entries behind.
void TTiVorakNetworkConnection::ReadPerson(ITkRecord& person, TtiCustomClient& client)
{
    for (const TkPersonField& field : kTkPersonFields) {
        if (field.carries(client))
            field.set(client, person.Get(QLatin1String(field.property)));
    }
    if (auto* natural = dynamic_cast<TtiNaturalPerson*>(&client)) {
        // A server without this property must not stop the whole client from being read, so the
        // field is just left empty.
        try {
            natural->Homesite = person.Get(QStringLiteral("Homesite")).toString();
        } catch (const std::exception&) {
            natural->Homesite.clear();
        }
    }
    // The customer number sits in a record of its own, which a person may lack. In that case the
    // number is emptied, not left at its earlier value.
    const TTkRecordPtr customer = person.Customer();
    client.CustomerNumber = customer ? customer->Get(QStringLiteral("CustomerNumber")).toString() : QString();
    client.Addresses.Clear();
    for (const TTkRecordPtr& address : person.Items(kTkAddresses))
        client.Addresses.Add(TkReadAddress(*address));
    client.PhoneNumbers.Clear();
    for (const TTkRecordPtr& phone : person.Items(kTkPhoneNumbers))
        TkReadPhone(*phone, client.PhoneNumbers.Add());
}

bool TTiVorakNetworkConnection::AddClient(TtiCustomClient& client, const QString&)
{
    // The server has no creator for the other legal forms.
    const QString creator = TkCreatorClass(client.PersonType);
    if (creator.isEmpty())
        return false;
    TTkRecordPtr person = NewRecord(creator);
    if (!person)
        return false;
    // The full write, since the record has just been created. The id is set separately below
    // because it is not in the field table.
    WritePerson(client, *person, false);
    person->Set(QStringLiteral("ClientId"), clientxml::FormatGuid(client.ClientId));
    if (!client.CustomerNumber.isEmpty()) {
        // A customer record is only made when there is a number to put in it, so a client without
        // one is stored without a customer.
        TTkRecordPtr customer = NewRecord(QStringLiteral("Customer"));
        customer->Set(QStringLiteral("CustomerNumber"), client.CustomerNumber);
        person->SetCustomer(customer);
    }
    // The client's own administrator is used if it has one, otherwise the user who is logged in.
    const QString administratorId = Main().GetUserId(client.Admin.isEmpty() ? GetUserName() : client.Admin);
    // Checked before the person is stored, so an unknown administrator leaves nothing behind on
    // the server.
    if (Main().LookupId(administratorId) != 0)
        return false;
    try {
        Main().StorePerson(person, administratorId);
        // Looks the new client up again under the id from the record, so that success rests on the
        // server knowing it and not merely on the call having returned.
        if (Main().LookupId(person->Get(QStringLiteral("ClientId")).toString()) != 0)
            return false;
    } catch (const std::exception&) {
        vn::LogCaughtError(QStringLiteral("TTiVorakNetworkConnection.AddClient"));
        return false;
    }
    // Addresses, phone numbers and roles are added after the person has been stored. Each one gets
    // a new id, which is also written into the caller's client, so that a later UpdateClient can
    // match it against the stored record.
    for (int i = 0; i < client.Addresses.Count(); ++i) {
        client.Addresses[i].AddressStrGuid = clientxml::FormatGuid(CreateGuidKey());
        TTkRecordPtr address = NewRecord(QStringLiteral("Address"));
        TkWriteAddress(client.Addresses[i], *address);
        person->AddItem(kTkAddresses, address);
    }
    for (int i = 0; i < client.PhoneNumbers.Count(); ++i) {
        client.PhoneNumbers[i].PhoneNumberStrGuid = clientxml::FormatGuid(CreateGuidKey());
        TTkRecordPtr phone = NewRecord(QStringLiteral("PhoneNumber"));
        TkWritePhone(client.PhoneNumbers[i], *phone);
        person->AddItem(kTkPhoneNumbers, phone);
    }
    // CompanyRoles is null when the roles were never loaded. Nothing is then known about them, so
    // they are left alone.
    if (auto* juridical = dynamic_cast<TtiJuridicalPerson*>(&client); juridical && juridical->CompanyRoles)
        SyncRoles(*juridical, *person);
    return true;
}

bool TTiVorakNetworkConnection::UpdateClient(TtiCustomClient& client, const QString&)
{
    const QString clientId = clientxml::FormatGuid(client.ClientId);
    // A client that the server does not know is refused. Main().GetPerson is only called for an id
    // that has been found.
    if (Main().LookupId(clientId) != 0)
        return false;
    TTkRecordPtr person = Main().GetPerson(clientId);
    WritePerson(client, *person, true);
    TTkRecordPtr customer = person->Customer();
    // A missing customer record is created only when there is a number to store. An existing one
    // is also updated when the number has been emptied, so clearing the field in the client clears
    // it on the server.
    if (!customer && !client.CustomerNumber.isEmpty()) {
        customer = NewRecord(QStringLiteral("Customer"));
        person->SetCustomer(customer);
    }
    if (customer && customer->Get(QStringLiteral("CustomerNumber")).toString() != client.CustomerNumber)
        customer->Set(QStringLiteral("CustomerNumber"), client.CustomerNumber);
    // All the collections are changed on the person record before SavePerson below, whose result
    // decides what the method returns.
    SyncAddresses(client, *person);
    SyncPhoneNumbers(client, *person);
    if (auto* juridical = dynamic_cast<TtiJuridicalPerson*>(&client); juridical && juridical->CompanyRoles)
        SyncRoles(*juridical, *person);
    // A save the server refuses is a failed update, not a stored client.
    return Main().SavePerson(person) == 0;
}

// Takes each address of the client through three cases: the same type and id as a stored one
// replaces it, one that FindEqual finds among the stored is skipped, and any other is added under
// a new id. Stored addresses that the client does not mention stay as they are.
void TTiVorakNetworkConnection::SyncAddresses(TtiCustomClient& client, ITkRecord& person)
{
    TtiAddresses stored;
    // The stored list is built from these records in the same order, so index j means the same
    // address in both. Keep it that way, because the match is made in one and the removal in the
    // other.
    const std::vector<TTkRecordPtr> records = person.Items(kTkAddresses);
    for (const TTkRecordPtr& record : records)
        stored.Add(TkReadAddress(*record));
    for (int i = 0; i < client.Addresses.Count(); ++i) {
        TtiAddress& address = client.Addresses[i];
        bool updated = false;
        for (int j = 0; j < stored.Count(); ++j) {
            if (stored[j].AddressTypeId == address.AddressTypeId && stored[j].AddressStrGuid == address.AddressStrGuid) {
                // The stored record is not edited; a new one is filled and takes its place. The id
                // is part of what is written, so the address keeps its identity across the
                // exchange.
                TTkRecordPtr fresh = NewRecord(QStringLiteral("Address"));
                TkWriteAddress(address, *fresh);
                person.RemoveItem(kTkAddresses, records[size_t(j)]);
                person.AddItem(kTkAddresses, fresh);
                updated = true;
            }
        }
        int equal = -1;
        if (updated || stored.FindEqual(address, equal))
            continue;
        // The new id goes into the caller's client too, so the next update recognises the address
        // and replaces it rather than adding it again.
        address.AddressStrGuid = clientxml::FormatGuid(CreateGuidKey());
        TTkRecordPtr fresh = NewRecord(QStringLiteral("Address"));
        TkWriteAddress(address, *fresh);
        person.AddItem(kTkAddresses, fresh);
    }
}

// Follows the same steps as SyncAddresses, with TypeId and PhoneNumberStrGuid as the pair that
// identifies a number. A change to the rules in one of them most likely belongs in the other too.
void TTiVorakNetworkConnection::SyncPhoneNumbers(TtiCustomClient& client, ITkRecord& person)
{
    // As with addresses, the records and the list read from them must keep the same order, since
    // records[j] is removed for a match on stored[j].
    const std::vector<TTkRecordPtr> records = person.Items(kTkPhoneNumbers);
    TTiPhonenumbers stored;
    for (const TTkRecordPtr& record : records)
        TkReadPhone(*record, stored.Add());
    for (int i = 0; i < client.PhoneNumbers.Count(); ++i) {
        TtiPhonenumber& phone = client.PhoneNumbers[i];
        bool updated = false;
        for (int j = 0; j < stored.Count(); ++j) {
            if (stored[j].TypeId == phone.TypeId && stored[j].PhoneNumberStrGuid == phone.PhoneNumberStrGuid) {
                TTkRecordPtr fresh = NewRecord(QStringLiteral("PhoneNumber"));
                TkWritePhone(phone, *fresh);
                person.RemoveItem(kTkPhoneNumbers, records[size_t(j)]);
                person.AddItem(kTkPhoneNumbers, fresh);
                updated = true;
            }
        }
        int equal = -1;
        if (updated || stored.FindEqual(phone, equal))
            continue;
        // Only a number that is new to the server gets an id here; a replaced one keeps its own.
        phone.PhoneNumberStrGuid = clientxml::FormatGuid(CreateGuidKey());
        TTkRecordPtr fresh = NewRecord(QStringLiteral("PhoneNumber"));
        TkWritePhone(phone, *fresh);
        person.AddItem(kTkPhoneNumbers, fresh);
    }
}

// ---- company roles ----

namespace {

// Ties a property name to a member of the role through a member pointer. It only works for members
// of type std::int32_t, so the dates and texts are handled by hand in TkReadRole and FillRole.
struct TkRoleField
{
    const char* property;
    std::int32_t TTiCompanyRole::*member;
};
// Used for reading and for writing, so a whole number added here is carried both ways.
const TkRoleField kTkRoleInts[] = {
    {"ElectionStatusId", &TTiCompanyRole::ElectionStatusId}, {"CompanyroleTypeId", &TTiCompanyRole::CompanyroleTypeId},
    {"IsContactPerson", &TTiCompanyRole::IsContactPerson},   {"Votes", &TTiCompanyRole::Votes},
    {"IsChairman", &TTiCompanyRole::IsChairman},             {"IsSignatureHolder", &TTiCompanyRole::IsSignatureHolder},
    {"IsServiceablePerson", &TTiCompanyRole::IsServiceablePerson}, {"FifthFlag", &TTiCompanyRole::FifthFlag},
    {"BShares", &TTiCompanyRole::BShares},                   {"AShares", &TTiCompanyRole::AShares},
    {"AuditorTypeId", &TTiCompanyRole::AuditorTypeId},       {"PresidentTypeId", &TTiCompanyRole::PresidentTypeId}};
// FillRole turns these around for older servers. Each name must also be in the table above,
// because the value to turn is read back from the record.
const char* const kTkRoleYesNo[] = {"IsContactPerson", "IsChairman", "IsSignatureHolder", "IsServiceablePerson"};

// Dates are read as plain numbers, so a missing one becomes 0. RolePersonId matters most, as
// SyncRoles uses it to tell one role from another.
void TkReadRole(ITkRecord& record, TTiCompanyRole& role)
{
    for (const TkRoleField& field : kTkRoleInts)
        role.*field.member = record.Get(QLatin1String(field.property)).toInt();
    role.AuditorStopDate = record.Get(QStringLiteral("AuditorStopDate")).toDouble();
    role.AuditorStartDate = record.Get(QStringLiteral("AuditorStartDate")).toDouble();
    role.ElectionDate = record.Get(QStringLiteral("ElectionDate")).toDouble();
    role.CompanyRoleDescription = record.Get(QStringLiteral("CompanyRoleDescription")).toString();
    role.RolePersonId = record.Get(QStringLiteral("RolePersonId")).toString();
}

} // namespace

void TTiVorakNetworkConnection::FillRole(const TTiCompanyRole& role, ITkRecord& record)
{
    // Has to run before the flags are turned at the end, because that step works on the values set
    // here.
    for (const TkRoleField& field : kTkRoleInts)
        record.Set(QLatin1String(field.property), role.*field.member);
    record.Set(QStringLiteral("AuditorStopDate"), role.AuditorStopDate);
    record.Set(QStringLiteral("AuditorStartDate"), role.AuditorStartDate);
    record.Set(QStringLiteral("ElectionDate"), role.ElectionDate);
    record.Set(QStringLiteral("CompanyRoleDescription"), role.CompanyRoleDescription);
    record.Set(QStringLiteral("RolePersonId"), role.RolePersonId);
    // Servers before 2.4 read the yes/no flags the other way round.
    if (IsServerVersionAtLeast(2, 4))
        return;
    for (const char* name : kTkRoleYesNo) {
        const QString property = QLatin1String(name);
        // Yes is stored as -1. For an older server -1 is sent as 0, and any other value is sent as
        // -1, so 0 and 1 both become -1. The role itself is not changed; only the record is.
        record.Set(property, record.Get(property).toInt() == -1 ? 0 : -1);
    }
}

// Makes the server's roles match the client's, using the person id as the key: known ones are
// updated, new ones added and the rest removed. The caller must have checked that CompanyRoles is
// set. An empty list is a real answer here and removes all the stored roles.
void TTiVorakNetworkConnection::SyncRoles(TtiJuridicalPerson& client, ITkRecord& person)
{
    const QString clientId = clientxml::FormatGuid(client.ClientId);
    // Starts as all the stored roles and shrinks with every match, so what is left after the loop
    // is what the client no longer has.
    std::vector<TTkRecordPtr> remaining = person.Items(kTkRoles);
    for (int i = 0; i < client.CompanyRoles->Count(); ++i) {
        const TTiCompanyRole& role = (*client.CompanyRoles)[i];
        bool found = false;
        // Runs from the end so that erasing entry j does not move the ones still to be looked at.
        // With three entries j takes the values 2, 1 and 0; with none the body is not entered. The
        // loop goes on after a match, so repeated entries for the same person are all taken out.
        for (size_t j = remaining.size(); j-- > 0;) {
            if (remaining[j]->Get(QStringLiteral("RolePersonId")).toString() != role.RolePersonId)
                continue;
            TTkRecordPtr record = NewRecord(QStringLiteral("CompanyRole"));
            FillRole(role, *record);
            // An existing role is updated through the server call with the client's id, while a
            // new one is added to the person record.
            Main().UpdateRole(clientId, record);
            remaining.erase(remaining.begin() + std::ptrdiff_t(j));
            found = true;
        }
        if (!found) {
            TTkRecordPtr record = NewRecord(QStringLiteral("CompanyRole"));
            FillRole(role, *record);
            person.AddItem(kTkRoles, record);
        }
    }
    // Fetches each leftover role from the server by client and person id and passes that record to
    // RemoveItem, not the one read at the start.
    for (const TTkRecordPtr& stale : remaining)
        person.RemoveItem(kTkRoles, Main().GetRole(clientId, stale->Get(QStringLiteral("RolePersonId")).toString()));
}

// Loads the roles once, on request. The list is created before the server is asked, so a person
// without roles ends with an empty list and not null, and a second call returns at once.
void TTiVorakNetworkConnection::LoadCompanyRoles(TtiJuridicalPerson& client, const QString&)
{
    if (client.CompanyRoles)
        return;
    client.CompanyRoles = std::make_unique<TTiCompanyRoles>();
    TTkRecordPtr person = Main().GetPerson(clientxml::FormatGuid(client.ClientId));
    // A natural person is turned away here; its roles list stays empty.
    if (!person || person->Offers(QStringLiteral("INatural_Person")))
        return;
    // The record is asked which kind of legal person it is, and the roles are read for the first
    // kind it offers. Returning after that keeps them from being added twice when a record offers
    // more than one.
    for (const char* name : {"IAssociation", "ICorporation", "IFoundation", "IPartnership", "ISoleProprietorship"}) {
        if (!person->Offers(QLatin1String(name)))
            continue;
        for (const TTkRecordPtr& record : person->Items(kTkRoles))
            TkReadRole(*record, client.CompanyRoles->Add());
        return;
    }
}

// Gets the record, settles the person type, creates the fitting class and then fills it. The type
// must be known first, since it decides which fields ReadPerson asks for. Null means that the id
// is unknown; the caller owns the result.
std::unique_ptr<TtiCustomClient> TTiVorakNetworkConnection::GetClient(const QUuid& clientId)
{
    const QString id = clientxml::FormatGuid(clientId);
    if (Main().LookupId(id) != 0)
        return nullptr;
    TTkRecordPtr person = Main().GetPerson(id);
    // This answer is read with all its rows, because the only value needed is in the first one.
    // With the default, an answer of a single row would come out empty.
    const std::vector<QVariantList> typeRows = TkTrulvekRows(Main().GetPersonType(id), true);
    // No rows count as code 0, which the translation turns into type 2.
    int personType = TkPersonTypeOfCode(typeRows.empty() ? 0 : typeRows[0].value(0).toInt());
    // The record has the last word: if it is not a juridical person it is read as a natural one,
    // whatever the code said. A code of 9, for example, becomes type 2 for such a record.
    if (personType != 2 && !person->Offers(QStringLiteral("IJuridical_Person")))
        personType = 2;
    auto client = CreateClientOfType(personType);
    client->ClientId = clientId;
    ReadPerson(*person, *client);
    return client;
}

std::unique_ptr<TtiCustomClient> TTiVorakNetworkConnection::GetClientByKey(const QString& clientKey)
{
    // Malformed text gives a null id, and the server is then not asked at all.
    const QUuid id = QUuid::fromString(clientKey);
    return id.isNull() ? nullptr : GetClient(id);
}

bool TTiVorakNetworkConnection::ClientExists(const QString& clientId)
{
    // LookupId answers 0 for an id that it knows, so the comparison is with 0 and the code must
    // not be used as a truth value.
    return Main().LookupId(clientId) == 0;
}

bool TTiVorakNetworkConnection::ClientKeyExists(const QString& clientKey)
{
    return Main().LookupId(clientKey) == 0;
}

void TTiVorakNetworkConnection::FindClientsBySsn(const QString& number, TtiPersonLightList& list)
{
    // The list is emptied first, so it holds just the hits of this search, and none if the answer
    // is not a table. The columns are id, name and number, in that order.
    list.clear();
    for (const QVariantList& row : TkTrulvekRows(Main().FindByNumber(number, 0))) {
        auto hit = std::make_unique<TtiPersonLight>();
        hit->ClientId = row.value(0).toString();
        hit->DisplayName = row.value(1).toString();
        hit->SSN = row.value(2).toString();
        list.push_back(std::move(hit));
    }
}

QString TTiVorakNetworkConnection::FindClientId(const QString& displayName, const QString& number)
{
    return Main().FindClientId(displayName, number);
}

// Servers before 2.4 are asked here whether the person already has a customer, and if so the call
// is refused. For 2.4 and later the request is sent without that test. A result other than 0 means
// success, the reverse of LookupId and SavePerson.
bool TTiVorakNetworkConnection::RegisterCustomer(const QString& clientId, const QString& userName,
                                                 const QString& customerNumber)
{
    if (!IsServerVersionAtLeast(2, 4)) {
        TTkRecordPtr person = Main().GetPerson(clientId);
        if (person && person->Customer())
            return false;
    }
    return Main().RegisterCustomer(clientId, Main().GetUserId(userName), customerNumber) != 0;
}

// ---- work items, periods and documents ----

namespace {

// The marker for "leave the file name alone" is only meant for callers; the server is sent an
// empty name in its place.
QString TkSentFileName(const QString& fileName)
{
    return fileName == QLatin1String("PARAM_NO_CHANGE") ? QString() : fileName;
}

} // namespace

int TTiVorakNetworkConnection::AddStageToService(int serviceId, int stageId)
{
    return Main().AddStage(serviceId, stageId);
}

// The default path and the note are not sent. The server's code is returned as it is, whereas the
// local connection returns only 0 or -1.
int TTiVorakNetworkConnection::UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId,
                                                 int stageId, int statusId, const QString& fileName, const QString&,
                                                 int first, int second, const QString& administrator,
                                                 const QString&)
{
    return Main().UpdateStageStatus(periodId, clientId, serviceId, stageId, statusId, TkSentFileName(fileName), first,
                                    second, administrator);
}

// The result tells where it ended: 0 for success, 2 when StageExists gives a code other than 0 and
// the flag does not allow the stage to be added, 3 when the update after adding fails, and 4 when
// creating the status fails. Keep these values apart, as callers may tell them from each other.
int TTiVorakNetworkConnection::SetStageStatus(const QString& periodId, const QString& clientId, int serviceId,
                                              int stageId, int statusId, const QString& fileName, const QString&,
                                              int first, int second, const QString& administrator, bool flag,
                                              const QString&)
{
    if (Main().StageExists(periodId, clientId, serviceId, stageId) != 0) {
        if (!flag)
            return 2;
        // The result of adding the stage is not looked at; the update that follows decides between
        // 0 and 3.
        Main().AddStage(serviceId, stageId);
        return Main().UpdateStageStatus(periodId, clientId, serviceId, stageId, statusId, TkSentFileName(fileName),
                                        first, second, administrator) != 0
                   ? 3
                   : 0;
    }
    return Main().CreateStageStatus(periodId, clientId, serviceId, stageId, statusId, fileName, second, administrator)
                   != 0
               ? 4
               : 0;
}

int TTiVorakNetworkConnection::GetStageStatus(const QString& clientId, const QString& periodId, int serviceId,
                                              int stageId)
{
    // Here the client id comes before the period id, the other way round from StageExists and the
    // two methods that set a status. Both are texts, so a swap compiles.
    return Main().GetStageStatus(clientId, periodId, serviceId, stageId);
}

QString TTiVorakNetworkConnection::GetPeriodId(TDateTime start, TDateTime end)
{
    return Main().GetPeriodId(start, end);
}

// Builds a key from month and day alone, as a period type is the same for every year: 1 July 2022
// to 30 June 2023 gives "0701-0630". It is compared with column 1 of the server's table. The loop
// does not stop at a match, so the last one counts, and 0 means none.
int TTiVorakNetworkConnection::GetPeriodTypeId(TDateTime start, TDateTime end)
{
    const QString key = vn::DateOf(start).toString(QStringLiteral("MMdd")) + u'-'
                        + vn::DateOf(end).toString(QStringLiteral("MMdd"));
    int id = 0;
    for (const QVariantList& row : TkTrulvekRows(m_types->GetPeriodTypes())) {
        if (row.value(1).toString() == key)
            id = row.value(0).toInt();
    }
    return id;
}

QString TTiVorakNetworkConnection::GetClientPeriodId(const QString& clientId, int year, int)
{
    return Main().GetClientPeriodId(clientId, year);
}

QString TTiVorakNetworkConnection::GetPeriodText(const QString& periodId)
{
    return Main().GetPeriodText(periodId);
}

int TTiVorakNetworkConnection::CountClients(const QString& displayName, const QString& number, const QString& third)
{
    return Main().CountClients(displayName, number, third);
}

QString TTiVorakNetworkConnection::GetDeclarationPeriodId(const QString& clientId, const QString& year)
{
    return Main().GetDeclarationPeriodId(clientId, year);
}

bool TTiVorakNetworkConnection::HasDeclarationPeriod(const QString& clientId, const QString& year)
{
    return Main().HasDeclarationPeriod(clientId, year);
}

// The server takes the flag as the text "1" or "0". The newest interface is preferred, and its
// call has no place for the text argument, which only the older one gets. A server with neither
// interface is not called, and the caller is not told.
void TTiVorakNetworkConnection::SetClientFlag(int key, const QString& text, bool flag, int number)
{
    const QString flagText = flag ? QStringLiteral("1") : QStringLiteral("0");
    if (m_main025)
        m_main025->SetClientFlag25(key, flagText, number, QVariant(), 0, 0);
    else if (m_main024)
        m_main024->SetClientFlag(key, text, flagText, number, 0, 0, 0);
}

bool TTiVorakNetworkConnection::CheckNumber(int number)
{
    return Main().CheckNumber(number);
}

int TTiVorakNetworkConnection::StageExists(const QString& periodId, const QString& clientId, int serviceId,
                                           int stageId)
{
    return Main().StageExists(periodId, clientId, serviceId, stageId);
}

void TTiVorakNetworkConnection::NotifyChanged(int value)
{
    Main().NotifyChanged(value);
}

QString TTiVorakNetworkConnection::GetClientFolder(const QString& clientId, const QString& periodId, int serviceId,
                                                   int, const QString& extra)
{
    return Main().GetClientFolder(clientId, periodId, serviceId, extra);
}

// Only the newest interface has checklists. Null covers both a server without it and an empty
// answer, so a caller cannot tell these apart. The rows carry ids, and FillTexts adds the wording
// from the catalogue, which should therefore be loaded before.
std::unique_ptr<TTiStatusList> TTiVorakNetworkConnection::GetStageChecklist(const QString& clientId,
                                                                            const QString& periodId, int serviceId,
                                                                            int stageId)
{
    if (!m_main025)
        return nullptr;
    const QVariant answer = m_main025->GetStageChecklist(clientId, periodId, serviceId, stageId);
    if (answer.isNull())
        return nullptr;
    std::vector<std::vector<QVariant>> rows;
    // CreateFromArray takes standard vectors, so each QVariantList is copied into one.
    for (const QVariantList& row : TkTrulvekRows(answer))
        rows.emplace_back(row.begin(), row.end());
    auto list = std::make_unique<TTiStatusList>();
    list->CreateFromArray(rows);
    list->FillTexts(AdministrationAreas(), serviceId, stageId);
    return list;
}

std::unique_ptr<TTiStagesList> TTiVorakNetworkConnection::GetPeriodStages(const QString& clientId,
                                                                          const QString& periodId, int serviceId)
{
    if (!m_main025)
        return nullptr;
    const QVariant answer = m_main025->GetPeriodStages(clientId, periodId, serviceId);
    if (answer.isNull())
        return nullptr;
    auto list = std::make_unique<TTiStagesList>();
    // This table is read with its last row included, unlike the checklist above. Dropping the flag
    // would lose the last stage.
    for (const QVariantList& row : TkTrulvekRows(answer, true))
        list->push_back(std::make_unique<TTiStagesListItem>(row.value(0).toInt(), row.value(1).toString()));
    return list;
}

QString TTiVorakNetworkConnection::AddTKABDocument(const QString& fileName, const QString& note,
                                                   const QString& clientId, const QString& userId, int)
{
    // Without the newest interface the result is an empty id and no exception, so the caller has
    // to test it before treating the document as stored.
    return m_main025 ? m_main025->AddDocument(fileName, note, clientId, userId) : QString();
}

void TTiVorakNetworkConnection::UpdateTKABDocument(const QString& first, const QString& fileName, const QString& note,
                                                   int fourth, const QString& userId, const QString& clientId)
{
    // Does nothing on a server without the newest interface.
    if (m_main025)
        m_main025->UpdateDocument(first, fileName, note, fourth, userId, clientId);
}

bool TTiVorakNetworkConnection::FileExistsCSS(const QString& first, const QString& second, const QString& third)
{
    // Throws here, because a plain false would read as "the file does not exist" when in fact the
    // server cannot be asked. The text asks the user to install a newer version.
    if (!m_main025)
        throw Exception(QString::fromUtf8("Din version av Tormelund Klient har inte denna funktion. Installera "
                                          "senaste rekommenderade version för din programvara."));
    // Only the code 1 counts as found; every other answer gives false.
    return m_main025->FileExists(first, second, third) == 1;
}
