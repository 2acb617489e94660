/*
 * Implements the client records of the register and their XML form. A table ties each person type
 * number to its stored text, display name and class; the reader looks up the "PersonType" text,
 * creates the matching object and lets it read the rest of the element. Comparing, copying,
 * reading and writing are layered: each derived class calls its base first and then handles its
 * own fields, so a new field has to be considered in all four methods of its class. Display names
 * work differently, since each branch of the hierarchy decides which fields make up the name and
 * the derived version replaces the base one.
 */
#include "clientregister/Clients.h"

#include "clientregister/ClientXml.h"
#include "platform/XmlDom.h"

#include <array>

using namespace clientxml;

namespace {

using Creator = std::unique_ptr<TtiCustomClient> (*)();

// Gives each class a plain function of one common signature, since the table can hold function
// pointers but not constructors.
template <class T>
std::unique_ptr<TtiCustomClient> Make()
{
    return std::make_unique<T>();
}

// One row per person type. The row's position is its type number, so rows can't be reordered or
// inserted in the middle without changing the meaning of stored numbers.
struct PersonTypeEntry
{
    // The text is a storage key, spelling included: the reader compares it letter by letter, so
    // altering one makes elements written with the old text unreadable.
    const char* text; // "PersonType" attribute
    const char* name; // display name, UTF-8
    Creator create;
};

// Indexed by person type - 1. Type 12 has no text of its own: the register's readers know only
// "SoleProprietorship", so it is written with that text and comes back as type 8.
const std::array<PersonTypeEntry, 52> kPersonTypes = {{
    {"", "Okänd typ", &Make<TtiCustomClient>},
    {"Natural", "Privatperson", &Make<TtiNaturalPerson>},
    {"Association", "Ekonomisk förening", &Make<TtiAssociation>},
    {"Corporation", "Aktiebolag", &Make<TtiCorporation>},
    {"Foundation", "Stiftelse/Ideell förening", &Make<TtiFoundation>},
    {"Partnership", "Handelsbolag", &Make<TtiPartnership>},
    {"LimitedParntership", "Kommanditbolag", &Make<TtiLimitedPartnership>},
    {"SoleProprietorship", "Enskild firma", &Make<TtiSoleProprietorship>},
    {"PrivatePerson", "Privatperson", &Make<TtiPrivatePerson>},
    {"JointStockCompany", "Aksjeselskap", &Make<TtiJointStockCompany>},
    {"TradingCompany", "Ansvarlig selskap med solidarisk ansvar", &Make<TtiTradingCompany>},
    {"SoleProprietorship", "Enkeltpersonforetak", &Make<TtiSoleProprietorshipNo>},
    {"FoundationOrEndowmentOrFund", "Stiftelse, legat, fond", &Make<TtiFoundationOrEndowmentOrFund>},
    {"LimitedPartnershipNo", "Kommandittselskap", &Make<TtiLimitedPartnershipNo>},
    {"VoluntaryAssociation", "Forening, lag, innretning", &Make<TtiVoluntaryAssociation>},
    {"EconomicAssociation", "Samvirkeforetak (SA)", &Make<TtiEconomicAssociation>},
    {"GeneralPartnershipWithSharedResponsibility", "Ansvarlig selskap med delt ansvar",
     &Make<TtiGeneralPartnershipWithSharedResponsibility>},
    {"PublicLimitedCompany", "Almennaksjeselskap", &Make<TtiPublicLimitedCompany>},
    {"NorwegianRegisteredForeignCompany", "Norskregistrert utenlands foretak",
     &Make<TtiNorwegianRegisteredForeignCompany>},
    {"ResidentialCondominium", "Eier seksjon sameie (Boligsameie)", &Make<TtiResidentialCondominium>},
    {"HousingCooperative", "Borettslag", &Make<TtiHousingCooperative>},
    {"HousingAssociation", "Boligbyggelag", &Make<TtiHousingAssociation>},
    {"PublicEnterprise", "Offentlig foretak", &Make<TtiPublicEnterprise>},
    {"OtherLegalPerson", "Annen juridisk person", &Make<TtiOtherLegalPerson>},
    {"Privatperson", "Privatperson", &Make<TtiPrivatpersonDk>},
    {"Aktieselskab", "Aktieselskab", &Make<TtiAktieselskabDk>},
    {"Andelsboligforening", "Andelsboligforening", &Make<TtiAndelsboligforeningDk>},
    {"Andelsmejeri", "Andelsmejeri", &Make<TtiAndelsmejeriDk>},
    {"Andelsselskab", "Andelsselskab", &Make<TtiAndelsselskabDk>},
    {"AndelsselskabMedBegraensetAnsvar", "Andelsselskab med begrænset ansvar",
     &Make<TtiAndelsselskabMedBegraensetAnsvarDk>},
    {"AndenForening", "Anden forening", &Make<TtiAndenForeningDk>},
    {"Anpartsselskab", "Anpartsselskab", &Make<TtiAnpartsselskabDk>},
    {"Brugsforening", "Brugsforening", &Make<TtiBrugsforeningDk>},
    {"Energiselskab", "Energiselskab", &Make<TtiEnergiselskabDk>},
    {"Enkeltmandsvirksomhed", "Enkeltmandsvirksomhed", &Make<TtiEnkeltmandsvirksomhedDk>},
    {"ErhvervsdrivendeFond", "Erhvervsdrivende fond", &Make<TtiErhvervsdrivendeFondDk>},
    {"Filial", "Filial", &Make<TtiFilialDk>},
    {"FondSelvejendeInstitution", "Fond/selvejende institution", &Make<TtiFondSelvejendeInstitutionDk>},
    {"ForeningMedBegraensetAnsvar", "Forening med begrænset ansvar", &Make<TtiForeningMedBegraensetAnsvarDk>},
    {"FrivilligForening", "Frivillig forening", &Make<TtiFrivilligForeningDk>},
    {"Interessentskab", "Interessentskab", &Make<TtiInteressentskabDk>},
    {"Investeringsforening", "Investeringsforening", &Make<TtiInvesteringsforeningDk>},
    {"Ivaerksaetterselskab", "Iværksætterselskab", &Make<TtiIvaerksaetterselskabDk>},
    {"Kommanditselskab", "Kommanditselskab", &Make<TtiKommanditselskabDk>},
    {"Medarbejderinvesteringsselskab", "Medarbejderinvesteringsselskab",
     &Make<TtiMedarbejderinvesteringsselskabDk>},
    {"OffentligEjetVirksomhed", "Offentlig ejet virksomhed", &Make<TtiOffentligEjetVirksomhedDk>},
    {"Partnerselskab", "Partnerselskab", &Make<TtiPartnerselskabDk>},
    {"SelskabMedBegraensetAnsvar", "Selskab med begrænset ansvar", &Make<TtiSelskabMedBegraensetAnsvarDk>},
    {"EnkeltBolag", "Enkelt bolag", &Make<TtiEnkeltBolag>},
    {"RegistreratTrossamfund", "Registrerat trossamfund", &Make<TtiRegistreratTrossamfund>},
    {"Bostadsrattsforening", "Bostadsrättsförening", &Make<TtiBostadsrattsforening>},
    {"KommunOrkommunalforbund", "Kommun/kommunalförbund", &Make<TtiKommunOrkommunalforbund>},
}};

// The order in which the reader tries the names: the Swedish forms, then the Norwegian ones
// without type 12, then the Danish ones.
std::vector<int> ReadOrder()
{
    // Type 1 is absent, so reading never yields it. Leaving out 12 is what settles the one text
    // that two rows share; the other texts differ from each other, so for them the order only
    // affects how soon the match is found.
    std::vector<int> order = {2, 3, 4, 5, 6, 8, 7, 49, 50, 51, 52};
    for (int type = 9; type <= 24; ++type) {
        if (type != 12)
            order.push_back(type);
    }
    for (int type = 25; type <= 48; ++type)
        order.push_back(type);
    return order;
}

// Upper and lower case count as the same, and the rest of the comparison follows the collation of
// the user's locale, so this is meant for names people type and not for keys or ids.
bool SameTextInLocale(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower()) == 0;
}

} // namespace

QString PersonTypeName(int personType)
{
    // Types count from 1 and the table from 0, so the limits are tested before the subtraction;
    // type 4 reads row 3, "Aktiebolag".
    if (personType < kFirstPersonType || personType > kLastPersonType)
        return {};
    return QString::fromUtf8(kPersonTypes[size_t(personType - 1)].name);
}

QString PersonTypeText(int personType)
{
    if (personType < kFirstPersonType || personType > kLastPersonType)
        return {};
    return QString::fromLatin1(kPersonTypes[size_t(personType - 1)].text);
}

// Returns a new object owned by the caller, or null for a number outside the table. Type 1 is
// valid here and gives a plain TtiCustomClient, although the XML reader never asks for it.
std::unique_ptr<TtiCustomClient> CreateClientOfType(int personType)
{
    if (personType < kFirstPersonType || personType > kLastPersonType)
        return nullptr;
    return kPersonTypes[size_t(personType - 1)].create();
}

std::unique_ptr<TtiCustomClient> ReadClientXml(const vn::XmlNode& element)
{
    // Built on the first call and shared by later ones, since the list never changes.
    static const std::vector<int> order = ReadOrder();
    const QString text = Attr(element, "PersonType");
    if (text.isEmpty())
        return nullptr;
    for (const int type : order) {
        // The match is exact and case-sensitive, which matters for near twins: "PrivatePerson" is
        // type 9 and "Privatperson" is type 25. An unknown text falls out of the loop and gives
        // null, so callers must be ready for that.
        if (text == QLatin1String(kPersonTypes[size_t(type - 1)].text)) {
            auto client = CreateClientOfType(type);
            // The virtual call reaches the reader of the created class. If it raises
            // EConvertError, the unique_ptr frees the half-read client and the exception goes on
            // to the caller.
            client->ReadFromXml(element);
            return client;
        }
    }
    return nullptr;
}

// ---- TtiCustomClient

TtiCustomClient::TtiCustomClient() = default;

bool TtiCustomClient::IsNaturalPerson() const
{
    // These are the Swedish, Norwegian and Danish private persons. Sole proprietors (8, 12 and 35)
    // are not among them and so count as juridical. The answer depends on the type number alone,
    // not on the C++ class.
    return PersonType == 2 || PersonType == 9 || PersonType == 25;
}

bool TtiCustomClient::IsJuridicalPerson() const
{
    // Type 1, the unknown type, is neither natural nor juridical, so the two tests are not exact
    // opposites.
    return !IsNaturalPerson() && PersonType != 1;
}

bool TtiCustomClient::IsEqual(const TtiCustomClient& other) const
{
    // IsCustomer and IsClient take no part, so two clients that differ only in those flags are
    // equal. The tax authority is compared through SameAuthority, not as a complete address. The
    // address and phone lists come last and are reached only when all the simple fields agree.
    return Admin == other.Admin && PersonType == other.PersonType && ClientId == other.ClientId &&
           PeriodTypeId == other.PeriodTypeId && CustomerNumber == other.CustomerNumber && EMail == other.EMail &&
           URL == other.URL && SSN == other.SSN && Name == other.Name && FiscalYear.IsEqual(other.FiscalYear) &&
           LKF.IsEqual(other.LKF) && TaxAuthority.SameAuthority(other.TaxAuthority) &&
           AccountingClassId == other.AccountingClassId && Addresses.IsEqual(other.Addresses) &&
           PhoneNumbers.IsEqual(other.PhoneNumbers);
}

void TtiCustomClient::Assign(const TtiCustomClient& source)
{
    // Stops here so that the member Assign calls below never get their own object as the source.
    if (&source == this)
        return;
    Admin = source.Admin;
    // The type number is copied from whatever class the source has, while the class of this object
    // stays as it was. That is why the derived classes check the class with a cast and don't
    // conclude it from PersonType.
    PersonType = source.PersonType;
    ClientId = source.ClientId;
    FiscalYear.Assign(source.FiscalYear);
    PeriodTypeId = source.PeriodTypeId;
    CustomerNumber = source.CustomerNumber;
    TaxAuthority.Assign(source.TaxAuthority);
    EMail = source.EMail;
    URL = source.URL;
    LKF.Assign(source.LKF);
    SSN = source.SSN;
    Name = source.Name;
    Addresses.Assign(source.Addresses);
    PhoneNumbers.Assign(source.PhoneNumbers);
    IsCustomer = source.IsCustomer;
    IsClient = source.IsClient;
    AccountingClassId = source.AccountingClassId;
}

// Fills the object in place. ClientId, PeriodTypeId and AccountingClassId must be present and well
// formed; if one raises, the fields read before it already hold new values, so the object should
// then be discarded. PersonType is not set here: ReadClientXml uses that attribute to choose the
// class.
void TtiCustomClient::ReadFromXml(const vn::XmlNode& element)
{
    Admin = Attr(element, "Admin");
    ClientId = ReadGuid(element, QStringLiteral("ClientId"));
    PeriodTypeId = Int(element, "PeriodTypeId");
    CustomerNumber = Attr(element, "CustomerNumber");
    // A missing child element leaves the member untouched instead of clearing it, so the outcome
    // for an object that already held data is a mix of old and new. The search covers every depth
    // below the element, not just its direct children.
    if (const auto node = FirstDescendant(element, QStringLiteral("TaxAuthority")); !node.IsNull())
        TaxAuthority.ReadFromXml(node);
    EMail = Attr(element, "EMail");
    URL = Attr(element, "URL");
    if (const auto node = FirstDescendant(element, QStringLiteral("LKF")); !node.IsNull())
        LKF.ReadFromXml(node);
    SSN = Attr(element, "SSN");
    Name = Attr(element, "Name");
    AccountingClassId = Int(element, "AccountingClassId");
    if (const auto node = FirstDescendant(element, QStringLiteral("Addresses")); !node.IsNull())
        Addresses.ReadFromXml(node);
    if (const auto node = FirstDescendant(element, QStringLiteral("PhoneNumbers")); !node.IsNull())
        PhoneNumbers.ReadFromXml(node);
}

// Expects a fresh element, because the child elements are appended on each call while the reader
// picks up only the first of each name. IsCustomer and IsClient are not stored.
void TtiCustomClient::WriteToXml(vn::XmlNode& element) const
{
    // The text comes from the number in PersonType, not from the class. A type outside the table
    // gives an empty text, which ReadClientXml answers with null.
    SetAttr(element, "PersonType", PersonTypeText(PersonType));
    SetAttr(element, "Admin", Admin);
    SetAttr(element, "ClientId", FormatGuid(ClientId));
    SetInt(element, "PeriodTypeId", PeriodTypeId);
    SetAttr(element, "CustomerNumber", CustomerNumber);
    // Written even when the authority holds nothing, as are the other three child elements, so a
    // reader finds each of them.
    vn::XmlNode tax = element.AppendElement(QStringLiteral("TaxAuthority"));
    TaxAuthority.WriteToXml(tax);
    SetAttr(element, "EMail", EMail);
    SetAttr(element, "URL", URL);
    vn::XmlNode lkf = element.AppendElement(QStringLiteral("LKF"));
    LKF.WriteToXml(lkf);
    SetAttr(element, "SSN", SSN);
    SetAttr(element, "Name", Name);
    SetInt(element, "AccountingClassId", AccountingClassId);
    vn::XmlNode addresses = element.AppendElement(QStringLiteral("Addresses"));
    Addresses.WriteToXml(addresses);
    vn::XmlNode phones = element.AppendElement(QStringLiteral("PhoneNumbers"));
    PhoneNumbers.WriteToXml(phones);
}

QString TtiCustomClient::GetDisplayName() const
{
    // The base class has no rule for a shown name, so it returns an empty text even though
    // SetDisplayName stores into Name.
    return {};
}

void TtiCustomClient::SetDisplayName(const QString& text)
{
    Name = text;
}

bool TtiCustomClient::MatchesName(const QString& text) const
{
    return SameTextInLocale(text, Name);
}

// ---- TtiNaturalPerson

bool TtiNaturalPerson::IsEqual(const TtiCustomClient& other) const
{
    // The base comparison goes first: it is where PersonType is compared, and it ends the work
    // early for most differing pairs.
    if (!TtiCustomClient::IsEqual(other))
        return false;
    // The cast gives null when the other object is of another class, which makes the two unequal
    // even if the shared fields match. Homesite is copied and stored but not compared.
    const auto* person = dynamic_cast<const TtiNaturalPerson*>(&other);
    return person && Surename == person->Surename && Title == person->Title;
}

void TtiNaturalPerson::Assign(const TtiCustomClient& source)
{
    TtiCustomClient::Assign(source);
    // A source of another class hands over only the shared fields; Surename, Title and Homesite
    // then keep the values they had.
    if (const auto* person = dynamic_cast<const TtiNaturalPerson*>(&source)) {
        Surename = person->Surename;
        Title = person->Title;
        Homesite = person->Homesite;
    }
}

void TtiNaturalPerson::ReadFromXml(const vn::XmlNode& element)
{
    // The strict attributes are read in this call, so when one of them raises, the three fields
    // below are still unchanged.
    TtiCustomClient::ReadFromXml(element);
    Surename = Attr(element, "Surename");
    Title = Attr(element, "Title");
    Homesite = Attr(element, "Homesite");
}

void TtiNaturalPerson::WriteToXml(vn::XmlNode& element) const
{
    TtiCustomClient::WriteToXml(element);
    SetAttr(element, "Surename", Surename);
    SetAttr(element, "Title", Title);
    SetAttr(element, "Homesite", Homesite);
}

QString TtiNaturalPerson::GetDisplayName() const
{
    // Surename "Three" and Name "One Two" give "Three, One Two". With one of them empty the other
    // stands alone, without a comma.
    if (Surename.isEmpty())
        return Name;
    return Name.isEmpty() ? Surename : Surename + QStringLiteral(", ") + Name;
}

void TtiNaturalPerson::SetDisplayName(const QString& text)
{
    // A comma means the form GetDisplayName produces, so an edited display name splits back into
    // the same two fields. Only the first comma divides: "A, B, C" gives Surename "A" and Name "B,
    // C".
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0) {
        Surename = TrimControl(text.left(comma));
        Name = TrimControl(text.mid(comma + 1));
        return;
    }
    // Without a comma the last word is the surname: "One Two Three" gives Name "One Two" and
    // Surename "Three". For a single word lastIndexOf returns -1, so mid(0) takes the whole text
    // as Surename and Name becomes empty.
    const qsizetype blank = text.lastIndexOf(u' ');
    Name = blank >= 0 ? TrimControl(text.left(blank)) : QString();
    Surename = TrimControl(text.mid(blank + 1));
}

bool TtiNaturalPerson::MatchesName(const QString& text) const
{
    // Accepts both ways of writing a person, given name first or surname first with a comma. The
    // text must hold both parts; a surname alone does not match a person who also has a given
    // name.
    return SameTextInLocale(text, Name + u' ' + Surename) ||
           SameTextInLocale(text, Surename + QStringLiteral(", ") + Name);
}

// ---- TtiJuridicalPerson

bool TtiJuridicalPerson::IsEqual(const TtiCustomClient& other) const
{
    if (!TtiCustomClient::IsEqual(other))
        return false;
    const auto* legal = dynamic_cast<const TtiJuridicalPerson*>(&other);
    // The numeric fields must match exactly, without any tolerance. CompanyRoles is left out, so
    // clients whose roles differ can still be equal.
    return legal && JuridicalName == legal->JuridicalName && HeadQuarters == legal->HeadQuarters &&
           NumberOfMen == legal->NumberOfMen && NumberOfMenPrevYear == legal->NumberOfMenPrevYear &&
           NumberOfWomen == legal->NumberOfWomen && NumberOfWomenPrevYear == legal->NumberOfWomenPrevYear &&
           RegistrationDate == legal->RegistrationDate && SNI == legal->SNI && Turnover == legal->Turnover;
}

void TtiJuridicalPerson::Assign(const TtiCustomClient& source)
{
    TtiCustomClient::Assign(source);
    const auto* legal = dynamic_cast<const TtiJuridicalPerson*>(&source);
    // The base call returns quietly on self-assignment, so the test is repeated here before the
    // role list could be assigned to itself.
    if (!legal || legal == this)
        return;
    JuridicalName = legal->JuridicalName;
    HeadQuarters = legal->HeadQuarters;
    NumberOfMen = legal->NumberOfMen;
    NumberOfMenPrevYear = legal->NumberOfMenPrevYear;
    NumberOfWomen = legal->NumberOfWomen;
    NumberOfWomenPrevYear = legal->NumberOfWomenPrevYear;
    RegistrationDate = legal->RegistrationDate;
    SNI = legal->SNI;
    Turnover = legal->Turnover;
    // A null list means there are no roles to store, and the copy takes over that state instead of
    // keeping its old list.
    if (!legal->CompanyRoles) {
        CompanyRoles.reset();
        return;
    }
    // The list is owned through a unique_ptr, so its contents are copied into a list of this
    // object's own and the two clients never share one.
    if (!CompanyRoles)
        CompanyRoles = std::make_unique<TTiCompanyRoles>();
    CompanyRoles->Assign(*legal->CompanyRoles);
}

void TtiJuridicalPerson::ReadFromXml(const vn::XmlNode& element)
{
    TtiCustomClient::ReadFromXml(element);
    JuridicalName = Attr(element, "JuridicalName");
    HeadQuarters = Attr(element, "HeadQuarters");
    // The four head counts are required integers, whereas RegistrationDate and Turnover are read
    // leniently and become 0 when missing or malformed.
    NumberOfMen = Int(element, "NumberOfMen");
    NumberOfMenPrevYear = Int(element, "NumberOfMenPrevYear");
    NumberOfWomen = Int(element, "NumberOfWomen");
    NumberOfWomenPrevYear = Int(element, "NumberOfWomenPrevYear");
    RegistrationDate = ReadReal(element, QStringLiteral("RegistrationDate"));
    SNI = Attr(element, "SNI");
    Turnover = ReadReal(element, QStringLiteral("Turnover"));
    const auto roles = FirstDescendant(element, QStringLiteral("CompanyRoles"));
    // Unlike the child elements of the base class, a missing role list clears the member, so old
    // roles don't survive a reread.
    if (roles.IsNull()) {
        CompanyRoles.reset();
        return;
    }
    if (!CompanyRoles)
        CompanyRoles = std::make_unique<TTiCompanyRoles>();
    CompanyRoles->ReadFromXml(roles);
}

void TtiJuridicalPerson::WriteToXml(vn::XmlNode& element) const
{
    TtiCustomClient::WriteToXml(element);
    SetAttr(element, "JuridicalName", JuridicalName);
    SetAttr(element, "HeadQuarters", HeadQuarters);
    SetInt(element, "NumberOfMen", NumberOfMen);
    SetInt(element, "NumberOfMenPrevYear", NumberOfMenPrevYear);
    SetInt(element, "NumberOfWomen", NumberOfWomen);
    SetInt(element, "NumberOfWomenPrevYear", NumberOfWomenPrevYear);
    WriteReal(element, QStringLiteral("RegistrationDate"), RegistrationDate);
    SetAttr(element, "SNI", SNI);
    WriteReal(element, QStringLiteral("Turnover"), Turnover);
    // Writes the element only when a list exists. An empty list still gives an element, so the
    // difference between no list and an empty one survives a round trip.
    if (CompanyRoles) {
        vn::XmlNode roles = element.AppendElement(QStringLiteral("CompanyRoles"));
        CompanyRoles->WriteToXml(roles);
    }
}

QString TtiJuridicalPerson::GetDisplayName() const
{
    // Companies show JuridicalName; Name is a separate field that neither this method nor
    // SetDisplayName touches.
    return JuridicalName;
}

void TtiJuridicalPerson::SetDisplayName(const QString& text)
{
    JuridicalName = TrimControl(text);
}

bool TtiJuridicalPerson::MatchesName(const QString& text) const
{
    return SameTextInLocale(text, JuridicalName);
}

// ---- TtiCorporation

bool TtiCorporation::IsEqual(const TtiCustomClient& other) const
{
    if (!TtiJuridicalPerson::IsEqual(other))
        return false;
    // The levels below have compared the shared and company fields by now, so only the share data
    // and the parent company remain.
    const auto* corp = dynamic_cast<const TtiCorporation*>(&other);
    return corp && AShares == corp->AShares && AVotes == corp->AVotes && BShares == corp->BShares &&
           BVotes == corp->BVotes && ParentCompanyOrgnr == corp->ParentCompanyOrgnr && ShareValue == corp->ShareValue;
}

void TtiCorporation::Assign(const TtiCustomClient& source)
{
    TtiJuridicalPerson::Assign(source);
    // From a source that is no TtiCorporation the company fields are still taken over, while the
    // share data here stays as it was.
    if (const auto* corp = dynamic_cast<const TtiCorporation*>(&source)) {
        AShares = corp->AShares;
        AVotes = corp->AVotes;
        BShares = corp->BShares;
        BVotes = corp->BVotes;
        ParentCompanyOrgnr = corp->ParentCompanyOrgnr;
        ShareValue = corp->ShareValue;
    }
}

void TtiCorporation::ReadFromXml(const vn::XmlNode& element)
{
    TtiJuridicalPerson::ReadFromXml(element);
    // The four share figures must be present as integers or the read raises. By then the base
    // fields and any roles have been replaced.
    AShares = Int(element, "AShares");
    AVotes = Int(element, "AVotes");
    BShares = Int(element, "BShares");
    BVotes = Int(element, "BVotes");
    ParentCompanyOrgnr = Attr(element, "ParentCompanyOrgnr");
    ShareValue = ReadReal(element, QStringLiteral("ShareValue"));
}

void TtiCorporation::WriteToXml(vn::XmlNode& element) const
{
    // The base writes to the same element, so the attribute names of all levels share one
    // namespace and a new one must not repeat a name used above.
    TtiJuridicalPerson::WriteToXml(element);
    SetInt(element, "AShares", AShares);
    SetInt(element, "AVotes", AVotes);
    SetInt(element, "BShares", BShares);
    SetInt(element, "BVotes", BVotes);
    SetAttr(element, "ParentCompanyOrgnr", ParentCompanyOrgnr);
    WriteReal(element, QStringLiteral("ShareValue"), ShareValue);
}

// ---- TtiPartnership

bool TtiPartnership::IsEqual(const TtiCustomClient& other) const
{
    if (!TtiJuridicalPerson::IsEqual(other))
        return false;
    // ParentCompanyOrgnr is declared separately for partnerships and corporations, so each class
    // looks for it only in its own kind.
    const auto* partnership = dynamic_cast<const TtiPartnership*>(&other);
    return partnership && ParentCompanyOrgnr == partnership->ParentCompanyOrgnr;
}

void TtiPartnership::Assign(const TtiCustomClient& source)
{
    TtiJuridicalPerson::Assign(source);
    // A corporation as source therefore doesn't pass on its parent company number, even though the
    // field has the same name there.
    if (const auto* partnership = dynamic_cast<const TtiPartnership*>(&source))
        ParentCompanyOrgnr = partnership->ParentCompanyOrgnr;
}

void TtiPartnership::ReadFromXml(const vn::XmlNode& element)
{
    TtiJuridicalPerson::ReadFromXml(element);
    // Read as plain text, so a missing attribute raises no error here, unlike the integer fields
    // of the base.
    ParentCompanyOrgnr = Attr(element, "ParentCompanyOrgnr");
}

void TtiPartnership::WriteToXml(vn::XmlNode& element) const
{
    TtiJuridicalPerson::WriteToXml(element);
    // Uses the same attribute name as TtiCorporation; no element gets it twice, since the two
    // writers belong to separate classes.
    SetAttr(element, "ParentCompanyOrgnr", ParentCompanyOrgnr);
}
