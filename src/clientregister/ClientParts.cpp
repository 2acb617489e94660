/*
 * Copies, compares and stores as XML the parts a client is made of: addresses, phone numbers, the
 * LKF codes and company roles, with the lists that hold them. The lists own their items through
 * unique pointers, so copying one makes new items and clearing it destroys them. Reading a list
 * from XML first empties it, while writing appends one child element per item to the element
 * given. Addresses and phone numbers can be compared with or without their ids, which is how a
 * list recognises the same content under a different id.
 */
#include "clientregister/ClientParts.h"

#include "clientregister/ClientXml.h"
#include "platform/XmlDom.h"

#include <utility>

using namespace clientxml;

namespace {

// Lists equal when they hold equal items, ids included, in the same order.
template <class List>
bool SameItems(const List& a, const List& b)
{
    // Tested first so that the loop can index both lists by the position in one of them.
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (!a[i].IsEqual(b[i], false))
            return false;
    }
    return true;
}

// The first item equal to the wanted one with ids ignored; 0 when there is none.
template <class List, class Item>
bool FindEqualItem(const List& list, const Item& wanted, int& index)
{
    for (int i = 0; i < list.Count(); ++i) {
        // `true` leaves the ids out of the comparison, so an item that has no id yet can match a
        // stored one.
        if (list[i].IsEqual(wanted, true)) {
            index = i;
            return true;
        }
    }
    // Index 0 is also a valid hit, so callers must go by the return value and not by the index.
    index = 0;
    return false;
}

// An attribute name with the member it fills. Reading and writing run over the same table, so the
// two cannot drift apart.
template <class Record>
using TextField = std::pair<const char*, QString Record::*>;

// An entry added here is both read and written, but Assign and IsEqual list their members by hand
// and need the new one too. AddressTypeId is a number and is handled outside the table.
const TextField<TtiAddress> kAddressTexts[] = {
    {"AddressStrGuid", &TtiAddress::AddressStrGuid}, {"AddressLine0", &TtiAddress::AddressLine0},
    {"Street", &TtiAddress::Street},                 {"PostCode", &TtiAddress::PostCode},
    {"Location", &TtiAddress::Location},             {"Country", &TtiAddress::Country},
};

// The phone number's texts, with TypeId handled separately for the same reason.
const TextField<TtiPhonenumber> kPhoneTexts[] = {
    {"PhoneNumberStrGuid", &TtiPhonenumber::PhoneNumberStrGuid},
    {"Country", &TtiPhonenumber::Country},
    {"Area", &TtiPhonenumber::Area},
    {"Number", &TtiPhonenumber::Number},
    {"Extension", &TtiPhonenumber::Extension},
    {"Description", &TtiPhonenumber::Description},
};

// The array is taken by reference so that its length N is deduced and no count has to be kept.
template <class Record, size_t N>
void ReadTexts(Record& record, const TextField<Record> (&fields)[N], const vn::XmlNode& element)
{
    for (const auto& [name, member] : fields)
        record.*member = Attr(element, name);
}

template <class Record, size_t N>
void WriteTexts(const Record& record, const TextField<Record> (&fields)[N], vn::XmlNode& element)
{
    for (const auto& [name, member] : fields)
        SetAttr(element, name, record.*member);
}

} // namespace

// The five texts are joined so that one pass of TrimControl covers them all. The id and the type
// do not count, so an address with only those is empty.
bool TtiAddress::IsEmpty() const
{
    return TrimControl(AddressLine0 + Street + PostCode + Location + Country).isEmpty();
}

// Copies the id as well, so the target afterwards stands for the same stored address.
void TtiAddress::Assign(const TtiAddress& source)
{
    AddressStrGuid = source.AddressStrGuid;
    AddressLine0 = source.AddressLine0;
    Street = source.Street;
    PostCode = source.PostCode;
    Location = source.Location;
    Country = source.Country;
    AddressTypeId = source.AddressTypeId;
}

std::unique_ptr<TtiAddress> TtiAddress::Clone() const
{
    auto copy = std::make_unique<TtiAddress>();
    copy->Assign(*this);
    return copy;
}

void TtiAddress::ReadFromXml(const vn::XmlNode& element)
{
    ReadTexts(*this, kAddressTexts, element);
    AddressTypeId = Int(element, "AddressTypeId");
}

void TtiAddress::WriteToXml(vn::XmlNode& element) const
{
    WriteTexts(*this, kAddressTexts, element);
    SetInt(element, "AddressTypeId", AddressTypeId);
}

// Compares the plain address fields only; the name and codes of an authority are left to
// SameAuthority.
bool TtiAddress::IsEqual(const TtiAddress& other, bool ignoreId) const
{
    return AddressLine0 == other.AddressLine0 && Street == other.Street && PostCode == other.PostCode &&
           Location == other.Location && Country == other.Country && AddressTypeId == other.AddressTypeId &&
           (ignoreId || AddressStrGuid == other.AddressStrGuid);
}

// The codes count as content: an authority with a code but no texts is not empty.
bool TtiAuthorityAddress::IsEmpty() const
{
    return TtiAddress::IsEmpty() && Name.isEmpty() && Code == 0 && LocalCode == 0 && SectionCode == 0;
}

void TtiAuthorityAddress::Assign(const TtiAddress& source)
{
    TtiAddress::Assign(source);
    // A plain address has no authority data, so in that case the name and codes keep their former
    // values.
    if (const auto* authority = dynamic_cast<const TtiAuthorityAddress*>(&source)) {
        Name = authority->Name;
        Code = authority->Code;
        LocalCode = authority->LocalCode;
        SectionCode = authority->SectionCode;
    }
}

// Makes its own class behind the base pointer, so that copying a mixed list does not reduce an
// authority to a plain address.
std::unique_ptr<TtiAddress> TtiAuthorityAddress::Clone() const
{
    auto copy = std::make_unique<TtiAuthorityAddress>();
    copy->Assign(*this);
    return copy;
}

void TtiAuthorityAddress::ReadFromXml(const vn::XmlNode& element)
{
    TtiAddress::ReadFromXml(element);
    Name = Attr(element, "Name");
    Code = Int(element, "Code");
    LocalCode = Int(element, "LocalCode");
    SectionCode = Int(element, "SectionCode");
}

void TtiAuthorityAddress::WriteToXml(vn::XmlNode& element) const
{
    TtiAddress::WriteToXml(element);
    SetAttr(element, "Name", Name);
    SetInt(element, "Code", Code);
    SetInt(element, "LocalCode", LocalCode);
    SetInt(element, "SectionCode", SectionCode);
}

// Looks at the authority's identity only; a different street or post code does not matter.
bool TtiAuthorityAddress::SameAuthority(const TtiAuthorityAddress& other) const
{
    return Name == other.Name && Code == other.Code && LocalCode == other.LocalCode &&
           SectionCode == other.SectionCode;
}

bool TtiAddresses::IsEqual(const TtiAddresses& other) const
{
    return SameItems(*this, other);
}

// The comparison is exact and the first match wins. An empty id would hit the first address
// without one, which is why AddOrMerge asks HasId before calling this.
int TtiAddresses::IndexOfId(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i].AddressStrGuid == id)
            return i;
    }
    return -1;
}

bool TtiAddresses::FindEqual(const TtiAddress& address, int& index) const
{
    return FindEqualItem(*this, address, index);
}

// Returns the index at which the address is now found, whether it was merged or appended. The id
// is tried before the content, so a changed address with a known id updates its item instead of
// becoming a second one. The pointer must not be null.
int TtiAddresses::AddOrMerge(std::unique_ptr<TtiAddress> address)
{
    if (address->HasId()) {
        const int byId = IndexOfId(address->AddressStrGuid);
        if (byId >= 0) {
            (*this)[byId].Assign(*address);
            return byId;
        }
    }
    // With the same content under another id, the existing item and its id are kept and the new
    // object is dropped. If the list holds id "A" with street "X", adding id "B" with otherwise
    // equal fields returns 0 and the id stays "A".
    int equal = 0;
    if (FindEqual(*address, equal))
        return equal;
    m_items.push_back(std::move(address));
    return Count() - 1;
}

void TtiAddresses::Assign(const TtiAddresses& other)
{
    // Clear would destroy the source's items before they could be copied.
    if (&other == this)
        return;
    Clear();
    // Clone and not a plain copy, so that authority addresses keep their class.
    for (const auto& item : other.m_items)
        m_items.push_back(item->Clone());
}

void TtiAddresses::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& node : Descendants(element, QStringLiteral("Address"))) {
        std::unique_ptr<TtiAddress> address;
        // Only the exact text "Address" gives a plain address; any other value is read as an
        // authority.
        if (Attr(node, "AddressType") == QLatin1String("Address"))
            address = std::make_unique<TtiAddress>();
        else
            address = std::make_unique<TtiAuthorityAddress>();
        address->ReadFromXml(node);
        m_items.push_back(std::move(address));
    }
}

void TtiAddresses::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& item : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("Address"));
        // The attribute written here is what ReadFromXml uses to choose the class again.
        const bool authority = dynamic_cast<const TtiAuthorityAddress*>(item.get()) != nullptr;
        SetAttr(node, "AddressType", authority ? QStringLiteral("AuthorityAddress") : QStringLiteral("Address"));
        item->WriteToXml(node);
    }
}

bool TLKF::IsEqual(const TLKF& other) const
{
    return Code == other.Code && Parish == other.Parish && Municipality == other.Municipality &&
           County == other.County;
}

// The attribute names are spelled out both here and in WriteToXml, so a change to one must be made
// in the other.
void TLKF::ReadFromXml(const vn::XmlNode& element)
{
    Code = Attr(element, "Code");
    Parish = Attr(element, "Parish");
    Municipality = Attr(element, "Municipality");
    County = Attr(element, "County");
}

void TLKF::WriteToXml(vn::XmlNode& element) const
{
    SetAttr(element, "Code", Code);
    SetAttr(element, "Parish", Parish);
    SetAttr(element, "Municipality", Municipality);
    SetAttr(element, "County", County);
}

// The type is part of the content: the same digits as work and as home number are not equal, even
// with ids ignored.
bool TtiPhonenumber::IsEqual(const TtiPhonenumber& other, bool ignoreId) const
{
    return Country == other.Country && Area == other.Area && Number == other.Number &&
           Extension == other.Extension && Description == other.Description && TypeId == other.TypeId &&
           (ignoreId || PhoneNumberStrGuid == other.PhoneNumberStrGuid);
}

// Gives "08-1234" for area "08" and number "1234". BureauFullNumber builds the server's side in
// the same form, so the two must change together.
QString TtiPhonenumber::FullNumber() const
{
    return Area.isEmpty() ? Number : Area + u'-' + Number;
}

void TtiPhonenumber::ReadFromXml(const vn::XmlNode& element)
{
    ReadTexts(*this, kPhoneTexts, element);
    TypeId = Int(element, "TypeId");
}

void TtiPhonenumber::WriteToXml(vn::XmlNode& element) const
{
    WriteTexts(*this, kPhoneTexts, element);
    SetInt(element, "TypeId", TypeId);
}

// The list keeps the item and the caller fills it through the reference. Items are allocated
// singly, so the reference stays good when the list grows, until the item is removed.
TtiPhonenumber& TTiPhonenumbers::Add()
{
    m_items.push_back(std::make_unique<TtiPhonenumber>());
    return *m_items.back();
}

// Destroys the items from the last to the first.
void TTiPhonenumbers::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

bool TTiPhonenumbers::IsEqual(const TTiPhonenumbers& other) const
{
    return SameItems(*this, other);
}

bool TTiPhonenumbers::FindEqual(const TtiPhonenumber& number, int& index) const
{
    return FindEqualItem(*this, number, index);
}

void TTiPhonenumbers::Assign(const TTiPhonenumbers& other)
{
    // Copying a list to itself would otherwise empty it, since Clear comes next.
    if (&other == this)
        return;
    Clear();
    for (const auto& item : other.m_items)
        Add().Assign(*item);
}

void TTiPhonenumbers::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& node : Descendants(element, QStringLiteral("PhoneNumber")))
        Add().ReadFromXml(node);
}

void TTiPhonenumbers::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& item : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("PhoneNumber"));
        item->WriteToXml(node);
    }
}

// Replaces the known types with those in the ROW elements, in document order.
void TTiAddressTypes::ReadFromXml(const vn::XmlNode& element)
{
    Items.clear();
    for (const auto& row : Descendants(element, QStringLiteral("ROW"))) {
        auto type = std::make_unique<TtiAddressType>();
        type->Id = Int(row, "ADDRESS_TYPE_ID");
        type->Text = Attr(row, "ADDRESS_TYPE_TEXT");
        Items.push_back(std::move(type));
    }
}

// Same form as the address types, with the phone type's own attribute names.
void TTiPhonenumberTypes::ReadFromXml(const vn::XmlNode& element)
{
    Items.clear();
    for (const auto& row : Descendants(element, QStringLiteral("ROW"))) {
        auto type = std::make_unique<TTiPhonenumberType>();
        type->Id = Int(row, "PHONE_TYPE_ID");
        type->Text = Attr(row, "PHONE_TYPE_TEXT");
        Items.push_back(std::move(type));
    }
}

// The range is tested before the value is narrowed to eight bits; otherwise -1 would become 255
// and 256 would become 0. An unknown type is not refused but stored as 0.
TTiClientOfficialRole::TTiClientOfficialRole(int roleType, const QString& text, TDateTime firstDate,
                                             TDateTime secondDate)
    : RoleType(roleType >= 0 && roleType <= MaxRoleType ? std::uint8_t(roleType) : 0),
      Text(text),
      FirstDate(firstDate),
      SecondDate(secondDate)
{
}

// Takes ownership and returns the new item's index. A null pointer is accepted and takes a place
// in the list.
int TTiClientOfficialRoleList::Add(std::unique_ptr<TTiClientOfficialRole> role)
{
    m_items.push_back(std::move(role));
    return Count() - 1;
}

std::unique_ptr<TTiClientOfficialRoleList> TTiClientOfficialRoleList::Clone() const
{
    auto copy = std::make_unique<TTiClientOfficialRoleList>();
    // A null item is copied as null, so that the indexes in the copy match those in the source.
    for (const auto& role : m_items)
        copy->Add(role ? std::make_unique<TTiClientOfficialRole>(*role) : nullptr);
    return copy;
}

// The list is made at once, so a new role can receive official roles without a test for null.
TTiCompanyRole::TTiCompanyRole() : OfficialRoles(std::make_unique<TTiClientOfficialRoleList>()) {}

// Members are copied one by one because the unique pointer rules out a default copy; a new member
// has to be added here too.
void TTiCompanyRole::Assign(const TTiCompanyRole& source)
{
    if (&source == this)
        return;
    ElectionStatusId = source.ElectionStatusId;
    CompanyroleTypeId = source.CompanyroleTypeId;
    IsContactPerson = source.IsContactPerson;
    Votes = source.Votes;
    IsChairman = source.IsChairman;
    IsSignatureHolder = source.IsSignatureHolder;
    IsServiceablePerson = source.IsServiceablePerson;
    FifthFlag = source.FifthFlag;
    BShares = source.BShares;
    AShares = source.AShares;
    AuditorTypeId = source.AuditorTypeId;
    PresidentTypeId = source.PresidentTypeId;
    AuditorStopDate = source.AuditorStopDate;
    AuditorStartDate = source.AuditorStartDate;
    ElectionDate = source.ElectionDate;
    CompanyRoleDescription = source.CompanyRoleDescription;
    RolePersonId = source.RolePersonId;
    // The role gets its own copy and its former list is destroyed. The source must have a list,
    // even if it is an empty one.
    OfficialRoles = source.OfficialRoles->Clone();
}

// Neither FifthFlag nor OfficialRoles is part of the XML, here or in WriteToXml, so both keep what
// the object had before the call.
void TTiCompanyRole::ReadFromXml(const vn::XmlNode& element)
{
    ElectionStatusId = Int(element, "ElectionStatusId");
    CompanyroleTypeId = Int(element, "CompanyroleTypeId");
    IsContactPerson = Int(element, "IsContactPerson");
    Votes = Int(element, "Votes");
    IsChairman = Int(element, "IsChairman");
    IsSignatureHolder = Int(element, "IsSignatureHolder");
    IsServiceablePerson = Int(element, "IsServiceablePerson");
    BShares = Int(element, "BShares");
    AShares = Int(element, "AShares");
    AuditorTypeId = Int(element, "AuditorTypeId");
    PresidentTypeId = Int(element, "PresidentTypeId");
    // The three dates go through ReadReal, the counterpart of the WriteReal calls in WriteToXml.
    AuditorStopDate = ReadReal(element, QStringLiteral("AuditorStopDate"));
    AuditorStartDate = ReadReal(element, QStringLiteral("AuditorStartDate"));
    ElectionDate = ReadReal(element, QStringLiteral("ElectionDate"));
    CompanyRoleDescription = Attr(element, "CompanyRoleDescription");
    RolePersonId = Attr(element, "RolePersonId");
}

void TTiCompanyRole::WriteToXml(vn::XmlNode& element) const
{
    SetInt(element, "ElectionStatusId", ElectionStatusId);
    SetInt(element, "CompanyroleTypeId", CompanyroleTypeId);
    // The yes/no codes are stored as they stand, with 0 for yes; only the bureau records turn them
    // round.
    SetInt(element, "IsContactPerson", IsContactPerson);
    SetInt(element, "Votes", Votes);
    SetInt(element, "IsChairman", IsChairman);
    SetInt(element, "IsSignatureHolder", IsSignatureHolder);
    SetInt(element, "IsServiceablePerson", IsServiceablePerson);
    SetInt(element, "BShares", BShares);
    SetInt(element, "AShares", AShares);
    SetInt(element, "AuditorTypeId", AuditorTypeId);
    SetInt(element, "PresidentTypeId", PresidentTypeId);
    WriteReal(element, QStringLiteral("AuditorStopDate"), AuditorStopDate);
    WriteReal(element, QStringLiteral("AuditorStartDate"), AuditorStartDate);
    WriteReal(element, QStringLiteral("ElectionDate"), ElectionDate);
    SetAttr(element, "CompanyRoleDescription", CompanyRoleDescription);
    SetAttr(element, "RolePersonId", RolePersonId);
}

// Returns a reference to an item the list owns, with its official role list already made.
TTiCompanyRole& TTiCompanyRoles::Add()
{
    m_items.push_back(std::make_unique<TTiCompanyRole>());
    return *m_items.back();
}

void TTiCompanyRoles::Assign(const TTiCompanyRoles& other)
{
    // As in the other lists, clearing first would destroy the source when both are the same
    // object.
    if (&other == this)
        return;
    Clear();
    for (const auto& role : other.m_items)
        Add().Assign(*role);
}

void TTiCompanyRoles::ReadFromXml(const vn::XmlNode& element)
{
    // The list then holds just the roles in the XML, and an element without any leaves it empty.
    Clear();
    for (const auto& node : Descendants(element, QStringLiteral("CompanyRole")))
        Add().ReadFromXml(node);
}

// Adds to whatever the element already contains, so writing twice to the same element would store
// the roles twice.
void TTiCompanyRoles::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& role : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("CompanyRole"));
        role->WriteToXml(node);
    }
}
