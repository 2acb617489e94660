#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vn {
class XmlNode;
}

// One address of a client; the id is GUID text, empty for a new address.
class TtiAddress
{
public:
    virtual ~TtiAddress() = default;

    QString AddressStrGuid;
    QString AddressLine0;
    QString Street;
    QString PostCode;
    QString Location;
    QString Country;
    std::int32_t AddressTypeId = 0;

    // Blank lines make an empty address, whatever its id and type.
    virtual bool IsEmpty() const;
    virtual void Assign(const TtiAddress& source);
    virtual std::unique_ptr<TtiAddress> Clone() const;
    virtual void ReadFromXml(const vn::XmlNode& element);
    virtual void WriteToXml(vn::XmlNode& element) const;

    bool HasId() const { return !AddressStrGuid.isEmpty(); }
    bool IsEqual(const TtiAddress& other, bool ignoreId) const;
};

// A tax office or other authority: an address with a name and three codes.
class TtiAuthorityAddress : public TtiAddress
{
public:
    QString Name;
    std::int32_t Code = 0;
    std::int32_t LocalCode = 0;
    std::int32_t SectionCode = 0;

    bool IsEmpty() const override;
    void Assign(const TtiAddress& source) override;
    std::unique_ptr<TtiAddress> Clone() const override;
    void ReadFromXml(const vn::XmlNode& element) override;
    void WriteToXml(vn::XmlNode& element) const override;

    bool SameAuthority(const TtiAuthorityAddress& other) const;
};

class TtiAddresses
{
public:
    int Count() const { return int(m_items.size()); }
    TtiAddress& operator[](int index) const { return *m_items[size_t(index)]; }
    void Add(std::unique_ptr<TtiAddress> address) { m_items.push_back(std::move(address)); }
    void Clear() { m_items.clear(); }
    bool IsEqual(const TtiAddresses& other) const;
    int IndexOfId(const QString& id) const;
    bool FindEqual(const TtiAddress& address, int& index) const;
    // Takes the address: merged into the item with its id, dropped when an equal item exists,
    // appended otherwise. Returns the position of the item that holds it.
    int AddOrMerge(std::unique_ptr<TtiAddress> address);
    void Assign(const TtiAddresses& other);
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TtiAddress>> m_items;
};

// County, municipality and parish codes.
struct TLKF
{
    QString Code;
    QString Parish;
    QString Municipality;
    QString County;

    void Assign(const TLKF& source) { *this = source; }
    bool IsEqual(const TLKF& other) const;
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;
};

struct TtiPhonenumber
{
    QString PhoneNumberStrGuid;
    QString Country;
    QString Area;
    QString Number;
    QString Extension;
    QString Description;
    std::int32_t TypeId = 0;

    bool IsEqual(const TtiPhonenumber& other, bool ignoreId) const;
    void Assign(const TtiPhonenumber& source) { *this = source; }
    // "Area-Number", or the number alone without an area.
    QString FullNumber() const;
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;
};

class TTiPhonenumbers
{
public:
    int Count() const { return int(m_items.size()); }
    TtiPhonenumber& operator[](int index) const { return *m_items[size_t(index)]; }
    TtiPhonenumber& Add();
    void Clear();
    bool IsEqual(const TTiPhonenumbers& other) const;
    bool FindEqual(const TtiPhonenumber& number, int& index) const;
    void Assign(const TTiPhonenumbers& other);
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TtiPhonenumber>> m_items;
};

// Entries of the address-type and phone-type tables.
struct TtiAddressType
{
    std::int32_t Id = 0;
    QString Text;
};
struct TTiPhonenumberType
{
    std::int32_t Id = 0;
    QString Text;
};

// Every "ROW" below the element with "ADDRESS_TYPE_ID" and "ADDRESS_TYPE_TEXT".
class TTiAddressTypes
{
public:
    std::vector<std::unique_ptr<TtiAddressType>> Items;
    void ReadFromXml(const vn::XmlNode& element);
};

// Every "ROW" below the element with "PHONE_TYPE_ID" and "PHONE_TYPE_TEXT".
class TTiPhonenumberTypes
{
public:
    std::vector<std::unique_ptr<TTiPhonenumberType>> Items;
    void ReadFromXml(const vn::XmlNode& element);
};

// An official role of a person as the bureau server exchanges it.
struct TTiClientOfficialRole
{
    static constexpr std::uint8_t MaxRoleType = 61;

    // A role type above 61 is kept as 0.
    TTiClientOfficialRole(int roleType, const QString& text, TDateTime firstDate, TDateTime secondDate);
    TTiClientOfficialRole(const TTiClientOfficialRole& source) = default;

    std::uint8_t RoleType = 0;
    QString Text;
    TDateTime FirstDate = 0;
    TDateTime SecondDate = 0;
};

// Owns its roles; an entry may be empty.
class TTiClientOfficialRoleList
{
public:
    int Add(std::unique_ptr<TTiClientOfficialRole> role);
    int Count() const { return int(m_items.size()); }
    TTiClientOfficialRole* Items(int index) const { return m_items[size_t(index)].get(); }
    std::unique_ptr<TTiClientOfficialRoleList> Clone() const;

private:
    std::vector<std::unique_ptr<TTiClientOfficialRole>> m_items;
};

// The role of a person in a client company. Yes/no codes are 0 for yes and 1 for no.
class TTiCompanyRole
{
public:
    TTiCompanyRole();
    TTiCompanyRole(const TTiCompanyRole&) = delete;
    TTiCompanyRole& operator=(const TTiCompanyRole&) = delete;

    std::int32_t ElectionStatusId = 0;
    std::int32_t CompanyroleTypeId = 0;
    std::int32_t IsContactPerson = 1;
    std::int32_t Votes = 0;
    std::int32_t IsChairman = 1;
    std::int32_t IsSignatureHolder = 1;
    std::int32_t IsServiceablePerson = 1;
    std::int32_t FifthFlag = 1;
    std::int32_t BShares = 0;
    std::int32_t AShares = 0;
    std::int32_t AuditorTypeId = 0;
    std::int32_t PresidentTypeId = 0;
    TDateTime AuditorStopDate = 0;
    TDateTime AuditorStartDate = 0;
    TDateTime ElectionDate = 0;
    QString CompanyRoleDescription;
    QString RolePersonId;
    std::unique_ptr<TTiClientOfficialRoleList> OfficialRoles;

    // Copies every field and takes a copy of the source's official roles.
    void Assign(const TTiCompanyRole& source);
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;
};

class TTiCompanyRoles
{
public:
    int Count() const { return int(m_items.size()); }
    TTiCompanyRole& operator[](int index) const { return *m_items[size_t(index)]; }
    TTiCompanyRole& Add();
    void Clear() { m_items.clear(); }
    void Assign(const TTiCompanyRoles& other);
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TTiCompanyRole>> m_items;
};
