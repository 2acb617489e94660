/*
 * Turns clients into the field maps that the bureau server's records travel in, and back. Reading
 * picks the client class from the type code, fills it, then fetches addresses and phone numbers by
 * person id. WriteBureauPerson only fills the record it is given, while the address, phone and
 * role writers talk to the facade themselves and return false once a call has failed. Addresses
 * and phone numbers are matched to the server by type, and company roles by the person who holds
 * them. Ids that the server gives to stored addresses and numbers are copied back into the
 * client's own lists.
 */
#include "clientregister/BureauPersonMapping.h"

#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"

#include <array>

namespace F = BureauField;

namespace {

// One server record is exchanged for each of these types. The reader and the writer loop over the
// same array, so an address of another type is neither fetched nor sent here.
constexpr std::array<int, 2> kBureauAddressTypes{-1, -2};
// Of these, -1 is the work number and -2 the home number; ClientPhoneOfType relies on that for its
// fallback.
constexpr std::array<int, 3> kBureauPhoneTypes{-1, -2, -5};
// The role types whose start and stop dates travel with the record, and which are tested against
// the period before being added. The search is linear, so the order has no meaning.
constexpr std::array<int, 5> kBureauAuditorRoleTypes{-11, -10, -9, -4, -3};

// A field the record lacks gives an invalid QVariant, which converts to 0, as does text that is
// not a number.
int BureauInt(const TBureauObject& o, const QString& name)
{
    return o.Fields.value(name).toInt();
}

// Used for dates as well as amounts, since a date travels as a plain number; 0 then stands for no
// date.
double BureauDouble(const TBureauObject& o, const QString& name)
{
    return o.Fields.value(name).toDouble();
}

// Goes through the number, so a stored 1 or a Boolean true reads as true, while a missing field
// reads as false.
bool BureauBool(const TBureauObject& o, const QString& name)
{
    return o.Fields.value(name).toInt() != 0;
}

bool IsBureauAuditorRole(int roleType)
{
    return std::find(kBureauAuditorRoleTypes.begin(), kBureauAuditorRoleTypes.end(), roleType)
           != kBureauAuditorRoleTypes.end();
}

// The role's yes/no codes are 0 for yes; the server's Boolean is the other way round.
int BureauRoleCode(const TBureauObject& o, const QString& name)
{
    // A missing field reads as false and therefore gives code 1, which means no.
    return BureauBool(o, name) ? 0 : 1;
}

// These names are paired by index with the `codes` arrays in BureauOfficialOfRole and
// ReadBureauCompanyRoles. Reordering one of the three without the others would swap the flags
// silently.
const QString kRoleYesNo[] = {QStringLiteral("IsContactPerson"), QStringLiteral("IsChairman"),
                              QStringLiteral("IsSignatureHolder"), QStringLiteral("IsServiceablePerson"),
                              QStringLiteral("FifthFlag")};

// Fills the values that only a legal person has; ReadBureauPerson has already set the common ones.
void ReadBureauLegal(TtiJuridicalPerson& legal, const TBureauObject& person)
{
    legal.JuridicalName = person.Text(F::LegalName);
    // The record has a single name for a legal person, so the general name and the legal name
    // become the same text.
    legal.Name = legal.JuridicalName;
    legal.HeadQuarters = person.Text(F::HeadOffice);
    legal.NumberOfMen = BureauInt(person, F::Men);
    // Only one count of men and one of women is read from the record, so the figures for the
    // previous year are cleared.
    legal.NumberOfMenPrevYear = 0;
    legal.NumberOfWomen = BureauInt(person, F::Women);
    legal.NumberOfWomenPrevYear = 0;
    legal.RegistrationDate = BureauDouble(person, F::RegistrationDate);
    legal.Turnover = BureauDouble(person, F::Turnover);
    // Share data is read only for a corporation, and a partnership gets just its parent company.
    // Any other legal person keeps its defaults for these.
    if (auto* corporation = dynamic_cast<TtiCorporation*>(&legal)) {
        corporation->AShares = BureauInt(person, F::ASharesCount);
        corporation->AVotes = BureauInt(person, F::AVotes);
        corporation->BShares = BureauInt(person, F::BSharesCount);
        corporation->BVotes = BureauInt(person, F::BVotes);
        corporation->ShareValue = BureauDouble(person, F::ShareValue);
        corporation->ParentCompanyOrgnr = person.Text(F::ParentOrgNo);
    } else if (auto* partnership = dynamic_cast<TtiPartnership*>(&legal)) {
        partnership->ParentCompanyOrgnr = person.Text(F::ParentOrgNo);
    }
}

// The record holds the administrator's id but the client stores the name, so the id is translated
// through the connection's list. When the id is not in the list, client.Admin is left as it was.
void ReadBureauAdministrator(TtiCustomClient& client, const TBureauObject& person)
{
    TVorakConnection* connection = VorakConnection();
    const QString administrator = person.Text(F::Administrator);
    // The connection pointer has to be tested first, because the next condition calls through it.
    if (!connection || !connection->FileImportMode() || administrator.isEmpty())
        return;
    for (const auto& entry : connection->Administrators()) {
        if (QString::compare(entry->Id, administrator, Qt::CaseInsensitive) == 0) {
            client.Admin = entry->Name;
            return;
        }
    }
}

// The pointer refers to an item the list owns, so it must not be kept once that item is removed.
// With several addresses of one type the earliest wins.
TtiAddress* FirstAddressOfType(TtiAddresses& addresses, int type)
{
    for (int i = 0; i < addresses.Count(); ++i) {
        if (addresses[i].AddressTypeId == type)
            return &addresses[i];
    }
    return nullptr;
}

// The first number of the type; for the home number, a second work number stands in when there
// is no home number.
TtiPhonenumber* ClientPhoneOfType(TTiPhonenumbers& numbers, int type)
{
    // Remembers where the first work number is, so that the fallback can start its search behind
    // it.
    int firstWork = -1;
    for (int i = 0; i < numbers.Count(); ++i) {
        if (numbers[i].TypeId == type)
            return &numbers[i];
        if (numbers[i].TypeId == -1 && firstWork < 0)
            firstWork = i;
    }
    if (type != -2 || firstWork < 0)
        return nullptr;
    // With types {-1, -1} and -2 wanted, the first loop finds no match and sets firstWork to 0,
    // and this loop returns item 1. With a single work number the result is null, so that number
    // is not stored twice.
    for (int i = firstWork + 1; i < numbers.Count(); ++i) {
        if (numbers[i].TypeId == -1)
            return &numbers[i];
    }
    return nullptr;
}

// Has to format like TtiPhonenumber::FullNumber, since WriteBureauPhoneNumbers compares the two
// results: area "08" and number "1234" give "08-1234", and an empty area gives "1234" without a
// dash.
QString BureauFullNumber(const TBureauObject& number)
{
    const QString area = number.Text(F::Area);
    return area.isEmpty() ? number.Text(F::Number) : area + u'-' + number.Text(F::Number);
}

// A field that is not there reads as empty text, so writing an empty value to a new record adds no
// field.
void SetBureauText(TBureauObject& o, const QString& name, const QString& value)
{
    // The server's records are written only where the value changes.
    if (o.Text(name) != value)
        o.Fields[name] = value;
}

} // namespace

std::unique_ptr<TtiCustomClient> ReadBureauPerson(const TBureauObject& person, const QString& id)
{
    // The type code decides the object's class, and the casts below depend on it. The pointer is
    // used at once, so the factory has to yield a client for whatever code arrives, including the
    // 0 of a missing field.
    std::unique_ptr<TtiCustomClient> client = CreateClientOfBureauTypeCode(BureauInt(person, F::TypeCode));
    // Text that is not a valid id gives a null QUuid. The facade calls further down use the
    // original text, not this value.
    client->ClientId = QUuid::fromString(id);
    client->EMail = person.Text(F::EMail);
    client->URL = person.Text(F::Url);
    client->SSN = person.Text(F::Number);
    client->CustomerNumber = person.Text(F::CustomerNumber);
    client->PeriodTypeId = BureauInt(person, F::PeriodType);
    client->LKF.Municipality = person.Text(F::Municipality);
    client->TaxAuthority.Code = BureauInt(person, F::TaxOfficeCode);
    // Only one tax office code is read from the record, so the two finer codes are reset.
    client->TaxAuthority.LocalCode = 0;
    client->TaxAuthority.SectionCode = 0;
    client->TaxAuthority.Name = person.Text(F::TaxOfficeName);
    client->TaxAuthority.Street = person.Text(F::TaxOfficeStreet);
    client->TaxAuthority.Location = person.Text(F::TaxOfficeTown);
    client->IsClient = BureauBool(person, F::IsClient);
    client->IsCustomer = BureauBool(person, F::IsCustomer);
    client->AccountingClassId = BureauInt(person, F::AccountingClass);
    // Does nothing outside file-import mode, so the administrator then has to come from elsewhere.
    ReadBureauAdministrator(*client, person);
    if (auto* natural = dynamic_cast<TtiNaturalPerson*>(client.get())) {
        natural->Name = person.Text(F::FirstName);
        natural->Surename = person.Text(F::Surname);
        natural->Homesite = person.Text(F::HomePage);
        // Parish and code are read only for natural persons, whereas the municipality above is
        // read for both kinds.
        natural->LKF.Parish = person.Text(F::Parish);
        natural->LKF.Code = person.Text(F::LkfCode);
        natural->Title.clear();
    } else if (auto* legal = dynamic_cast<TtiJuridicalPerson*>(client.get())) {
        ReadBureauLegal(*legal, person);
    }
    ReadBureauAddressesAndPhones(*client, id);
    return client;
}

// Appends to the client's lists without clearing them, so a second call on the same client would
// add the phone numbers twice. A type the server has no record of adds nothing.
void ReadBureauAddressesAndPhones(TtiCustomClient& client, const QString& id)
{
    for (const int type : kBureauAddressTypes) {
        const TBureauObject found = BasicFacadeTalk().GetAddress(id, type);
        if (found.IsNull())
            continue;
        auto address = std::make_unique<TtiAddress>();
        address->AddressStrGuid = found.Text(F::Id);
        address->AddressLine0 = found.Text(F::AddressLine0);
        address->Street = found.Text(F::Street);
        address->PostCode = found.Text(F::PostCode);
        address->Location = found.Text(F::Location);
        address->Country = found.Text(F::Country);
        // The type is the one asked for, not the one in the record, so the client's item is sure
        // to be found under it when written back.
        address->AddressTypeId = type;
        client.Addresses.Add(std::move(address));
    }
    for (const int type : kBureauPhoneTypes) {
        const TBureauObject found = BasicFacadeTalk().GetPhoneNumber(id, type);
        if (found.IsNull())
            continue;
        TtiPhonenumber& number = client.PhoneNumbers.Add();
        number.PhoneNumberStrGuid = found.Text(F::Id);
        number.Country = found.Text(F::Country);
        number.Area = found.Text(F::Area);
        number.Number = found.Text(F::Number);
        number.Extension = found.Text(F::Extension);
        number.Description = found.Text(F::Description);
        number.TypeId = type;
    }
}

void WriteBureauPerson(const TtiCustomClient& client, TBureauObject& person, bool everything)
{
    // A reference to the record's own map, so the assignments change the caller's record directly.
    // Fields not named below, such as the administrator, keep what the record already had.
    QVariantMap& p = person.Fields;
    // The names need the natural person's class, but the parish, code and municipality are in the
    // common base and follow IsNaturalPerson alone.
    if (client.IsNaturalPerson()) {
        if (const auto* natural = dynamic_cast<const TtiNaturalPerson*>(&client)) {
            p[F::FirstName] = natural->Name;
            p[F::Surname] = natural->Surename;
            p[F::HomePage] = natural->Homesite;
        }
        p[F::Parish] = client.LKF.Parish;
        p[F::LkfCode] = client.LKF.Code;
        p[F::Municipality] = client.LKF.Municipality;
    }
    if (const auto* corporation = dynamic_cast<const TtiCorporation*>(&client)) {
        p[F::ASharesCount] = corporation->AShares;
        p[F::AVotes] = corporation->AVotes;
        p[F::BSharesCount] = corporation->BShares;
        p[F::BVotes] = corporation->BVotes;
        p[F::ShareValue] = corporation->ShareValue;
        p[F::ParentOrgNo] = corporation->ParentCompanyOrgnr;
    } else if (const auto* partnership = dynamic_cast<const TtiPartnership*>(&client)) {
        p[F::ParentOrgNo] = partnership->ParentCompanyOrgnr;
    }
    // Both the class and IsNaturalPerson must agree, so a client that reports itself as natural
    // never gets the legal fields.
    if (const auto* legal = dynamic_cast<const TtiJuridicalPerson*>(&client); legal && !client.IsNaturalPerson()) {
        p[F::LegalName] = legal->JuridicalName;
        p[F::HeadOffice] = legal->HeadQuarters;
        p[F::Men] = legal->NumberOfMen;
        p[F::Women] = legal->NumberOfWomen;
        p[F::RegistrationDate] = legal->RegistrationDate;
        p[F::IndustryCode] = legal->SNI;
        p[F::Turnover] = legal->Turnover;
    }
    p[F::EMail] = client.EMail;
    p[F::Url] = client.URL;
    p[F::Number] = client.SSN;
    p[F::PeriodType] = client.PeriodTypeId;
    // The counterpart of the code from which ReadBureauPerson chooses the client class.
    p[F::TypeCode] = BureauTypeCodeOfPersonType(client.PersonType);
    p[F::TaxOfficeCode] = client.TaxAuthority.Code;
    p[F::TaxOfficeName] = client.TaxAuthority.Name;
    p[F::TaxOfficeStreet] = client.TaxAuthority.Street;
    p[F::TaxOfficeTown] = client.TaxAuthority.Location;
    if (everything) {
        // The id is sent in braces with upper-case letters, as in {0A1B...}; toString alone would
        // give lower case.
        p[F::PersonId] = client.ClientId.toString(QUuid::WithBraces).toUpper();
        p[F::NonCustomer] = int(!client.IsCustomer);
    }
    p[F::CustomerNumber] = client.CustomerNumber;
    // Booleans are sent as 1 or 0, which BureauBool reads back.
    p[F::IsCustomer] = int(client.IsCustomer);
    p[F::IsClient] = int(client.IsClient);
    p[F::AccountingClass] = client.AccountingClassId;
}

// Overwrites the server's address of each exchanged type with the client's. A type the client
// lacks is saved with empty texts, which blanks the server's address instead of removing it.
bool WriteBureauAddresses(const QString& personId, TtiAddresses& addresses)
{
    bool ok = true;
    for (const int type : kBureauAddressTypes) {
        TtiAddress* own = FirstAddressOfType(addresses, type);
        const TtiAddress empty;
        const TtiAddress& source = own ? *own : empty;
        TBureauObject server = BasicFacadeTalk().GetAddress(personId, type);
        // A record made here has only its type; SetBureauText then adds the texts that are not
        // empty.
        if (server.IsNull())
            server = {BureauKind::Address, {{F::Type, type}}};
        SetBureauText(server, F::AddressLine0, source.AddressLine0);
        SetBureauText(server, F::Street, source.Street);
        SetBureauText(server, F::PostCode, source.PostCode);
        SetBureauText(server, F::Location, source.Location);
        SetBureauText(server, F::Country, source.Country);
        // After a failed save the remaining types are no longer saved, and the result stays false.
        if (!ok)
            continue;
        ok = BasicFacadeTalk().SaveAddress(personId, type, server);
        // The server gives a new record its id when it stores it.
        if (ok && own)
            own->AddressStrGuid = BasicFacadeTalk().GetAddress(personId, type).Text(F::Id);
    }
    return ok;
}

// Works like WriteBureauAddresses, but skips a number that has not changed and starts a fresh
// record when the ids show that the client's number is a different one.
bool WriteBureauPhoneNumbers(const QString& personId, TTiPhonenumbers& numbers)
{
    bool ok = true;
    for (const int type : kBureauPhoneTypes) {
        // For the home type this may be the second work number; it is then stored as the home
        // number and takes over that record's id.
        TtiPhonenumber* own = ClientPhoneOfType(numbers, type);
        TBureauObject server = BasicFacadeTalk().GetPhoneNumber(personId, type);
        // Differing ids mean the client's number is not an edit of the server's record, so that
        // record's id and texts must not be carried into the one to be saved.
        if (!server.IsNull() && own && !own->PhoneNumberStrGuid.isEmpty()
            && own->PhoneNumberStrGuid != server.Text(F::Id))
            server = {};
        if (server.IsNull())
            server = {BureauKind::PhoneNumber, {{F::Type, type}}};
        // Nothing to save when the texts agree. A number without an id has not been stored yet, so
        // it goes on to the save even if its texts match, and receives its id there.
        if (own && !own->PhoneNumberStrGuid.isEmpty() && own->FullNumber() == BureauFullNumber(server)
            && own->Extension == server.Text(F::Extension) && own->Description == server.Text(F::Description))
            continue;
        // Without a number of this type, empty texts replace the server's.
        const TtiPhonenumber empty;
        const TtiPhonenumber& source = own ? *own : empty;
        SetBureauText(server, F::Country, source.Country);
        SetBureauText(server, F::Area, source.Area);
        SetBureauText(server, F::Number, source.Number);
        SetBureauText(server, F::Extension, source.Extension);
        SetBureauText(server, F::Description, source.Description);
        if (!ok)
            continue;
        ok = BasicFacadeTalk().SavePhoneNumber(personId, type, server);
        // Read back so that the next write finds equal ids and treats the number as the same
        // record.
        if (ok && own)
            own->PhoneNumberStrGuid = BasicFacadeTalk().GetPhoneNumber(personId, type).Text(F::Id);
    }
    return ok;
}

// Builds the record from scratch, both for the client's roles and for server roles that are to be
// removed.
TBureauObject BureauOfficialOfRole(const TTiCompanyRole& role)
{
    TBureauObject official{BureauKind::ClientOfficial, {}};
    QVariantMap& o = official.Fields;
    o[QStringLiteral("ElectionStatusId")] = role.ElectionStatusId;
    o[QStringLiteral("CompanyroleTypeId")] = role.CompanyroleTypeId;
    o[QStringLiteral("Votes")] = role.Votes;
    // Same order as kRoleYesNo.
    const std::int32_t codes[] = {role.IsContactPerson, role.IsChairman, role.IsSignatureHolder,
                                  role.IsServiceablePerson, role.FifthFlag};
    // Code 0 is sent as 1 and any other code as 0: codes {0, 1, 1, 0, 1} give 1, 0, 0, 1, 0.
    for (size_t i = 0; i < std::size(kRoleYesNo); ++i)
        o[kRoleYesNo[i]] = int(codes[i] == 0);
    o[QStringLiteral("AShares")] = role.AShares;
    o[QStringLiteral("BShares")] = role.BShares;
    o[QStringLiteral("AuditorTypeId")] = role.AuditorTypeId;
    o[QStringLiteral("PresidentTypeId")] = role.PresidentTypeId;
    o[QStringLiteral("ElectionDate")] = role.ElectionDate;
    o[QStringLiteral("CompanyRoleDescription")] = role.CompanyRoleDescription;
    o[QStringLiteral("RolePersonId")] = role.RolePersonId;
    // Other role types get no date fields at all, and the reader skips the dates under the same
    // test.
    if (IsBureauAuditorRole(role.CompanyroleTypeId)) {
        o[QStringLiteral("AuditorStartDate")] = role.AuditorStartDate;
        o[QStringLiteral("AuditorStopDate")] = role.AuditorStopDate;
    }
    QVariantList roles;
    // The list pointer may be null, and so may single items, which are left out of the record.
    for (int i = 0; role.OfficialRoles && i < role.OfficialRoles->Count(); ++i) {
        if (const TTiClientOfficialRole* item = role.OfficialRoles->Items(i))
            roles << QVariantMap{{F::Text, item->Text}, {F::FirstDate, item->FirstDate},
                                 {F::SecondDate, item->SecondDate}, {F::Value, int(item->RoleType)}};
    }
    o[F::Roles] = roles;
    return official;
}

// Appends to `roles` without clearing it, so the caller passes an empty list to get just the
// server's roles.
void ReadBureauCompanyRoles(const QString& personId, const QString& periodId, TTiCompanyRoles& roles)
{
    for (const TBureauObject& official : BasicFacadeTalk().GetClientOfficials(personId, periodId)) {
        TTiCompanyRole& role = roles.Add();
        role.ElectionStatusId = BureauInt(official, QStringLiteral("ElectionStatusId"));
        role.CompanyroleTypeId = BureauInt(official, QStringLiteral("CompanyroleTypeId"));
        role.Votes = BureauInt(official, QStringLiteral("Votes"));
        // Pointers into the new role, in the order of kRoleYesNo, so that one loop can fill the
        // five flags.
        std::int32_t* codes[] = {&role.IsContactPerson, &role.IsChairman, &role.IsSignatureHolder,
                                 &role.IsServiceablePerson, &role.FifthFlag};
        for (size_t i = 0; i < std::size(kRoleYesNo); ++i)
            *codes[i] = BureauRoleCode(official, kRoleYesNo[i]);
        role.AShares = BureauInt(official, QStringLiteral("AShares"));
        role.BShares = BureauInt(official, QStringLiteral("BShares"));
        role.AuditorTypeId = BureauInt(official, QStringLiteral("AuditorTypeId"));
        role.PresidentTypeId = BureauInt(official, QStringLiteral("PresidentTypeId"));
        role.ElectionDate = BureauDouble(official, QStringLiteral("ElectionDate"));
        role.CompanyRoleDescription = official.Text(QStringLiteral("CompanyRoleDescription"));
        role.RolePersonId = official.Text(QStringLiteral("RolePersonId"));
        // Tests the role type set above, so that assignment must come first.
        if (IsBureauAuditorRole(role.CompanyroleTypeId)) {
            role.AuditorStartDate = BureauDouble(official, QStringLiteral("AuditorStartDate"));
            role.AuditorStopDate = BureauDouble(official, QStringLiteral("AuditorStopDate"));
        }
        for (const QVariant& item : official.Fields.value(F::Roles).toList()) {
            const QVariantMap map = item.toMap();
            // The list exists because the TTiCompanyRole constructor makes it, and the item's
            // constructor turns a role type outside its range into 0.
            role.OfficialRoles->Add(std::make_unique<TTiClientOfficialRole>(
                map.value(F::Value).toInt(), map.value(F::Text).toString(), map.value(F::FirstDate).toDouble(),
                map.value(F::SecondDate).toDouble()));
        }
    }
}

// Compares the client's roles with a snapshot of the server's: roles of the same person are
// removed and added anew, new ones are added, and whatever remains on the server side is removed.
bool WriteBureauCompanyRoles(const QString& personId, TtiJuridicalPerson& client, const QString& periodId)
{
    // Without a role list the server is left untouched. An empty list is different: it removes all
    // roles the server holds for the period.
    if (!client.CompanyRoles)
        return true;
    TTiCompanyRoles server;
    ReadBureauCompanyRoles(personId, periodId, server);
    // Server roles not yet matched by a client role. The pointers lead into `server`, which must
    // therefore stay unchanged until the last loop is done.
    std::vector<const TTiCompanyRole*> left;
    for (int i = 0; i < server.Count(); ++i)
        left.push_back(&server[i]);
    bool ok = true;
    for (int i = 0; i < client.CompanyRoles->Count(); ++i) {
        const TTiCompanyRole& role = (*client.CompanyRoles)[i];
        const TBureauObject official = BureauOfficialOfRole(role);
        bool matched = false;
        // Goes on after a match, so several server roles of one person are all taken out by the
        // first client role with that person's id.
        for (auto it = left.rbegin(); it != left.rend();) {
            if ((*it)->RolePersonId != role.RolePersonId) {
                ++it;
                continue;
            }
            matched = true;
            // The call stands before `&& ok`, so it is made even after an earlier failure; turning
            // the operands round would skip it.
            ok = BasicFacadeTalk().RemoveClientOfficial(personId, periodId, official) && ok;
            ok = BasicFacadeTalk().AddClientOfficial(personId, periodId, official) && ok;
            // Erases the element `it` refers to and goes on with the one before it. With {A, B, C}
            // and `it` at B, std::next(it).base() points at B, erase returns the position of C,
            // and the reverse iterator made from that refers to A.
            it = decltype(it)(left.erase(std::next(it).base()));
        }
        if (matched)
            continue;
        // An auditor new to the server is added only if the period starts within the assignment.
        // For a period starting 2023-01-01, a stop date of 2022-12-31 keeps the role out, while a
        // stop date of 0 leaves that side open. Matched roles are not put to this test.
        if (IsBureauAuditorRole(role.CompanyroleTypeId)
            && !IsInPeriod(periodId, role.AuditorStartDate, role.AuditorStopDate))
            continue;
        ok = BasicFacadeTalk().AddClientOfficial(personId, periodId, official) && ok;
    }
    // No client role has the person id of these, so they no longer belong to the period.
    for (const TTiCompanyRole* role : left)
        ok = BasicFacadeTalk().RemoveClientOfficial(personId, periodId, BureauOfficialOfRole(*role)) && ok;
    return ok;
}
