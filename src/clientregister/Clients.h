#pragma once

#include "clientregister/ClientParts.h"
#include "clientregister/Periods.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>

namespace vn {
class XmlNode;
}

// A client of the register. The person type (legal form) is fixed by the class; 1 is the base
// record without a legal form. The XML form is the "Person" element of the local register files.
class TtiCustomClient
{
public:
    TtiCustomClient();
    virtual ~TtiCustomClient() = default;
    TtiCustomClient(const TtiCustomClient&) = delete;
    TtiCustomClient& operator=(const TtiCustomClient&) = delete;

    QString Admin;
    std::uint8_t PersonType = 1;
    QUuid ClientId;
    TFiscalYear FiscalYear;
    std::int32_t PeriodTypeId = 0;
    QString CustomerNumber;
    TtiAuthorityAddress TaxAuthority;
    QString EMail;
    QString URL;
    TLKF LKF;
    QString SSN;
    QString Name;
    TtiAddresses Addresses;
    TTiPhonenumbers PhoneNumbers;
    bool IsCustomer = false;
    bool IsClient = false;
    std::int32_t AccountingClassId = 0;

    bool IsNaturalPerson() const;
    bool IsJuridicalPerson() const;

    virtual bool IsEqual(const TtiCustomClient& other) const;
    virtual void Assign(const TtiCustomClient& source);
    // Integer and GUID attributes that do not convert raise EConvertError.
    virtual void ReadFromXml(const vn::XmlNode& element);
    virtual void WriteToXml(vn::XmlNode& element) const;
    virtual QString GetDisplayName() const;
    virtual void SetDisplayName(const QString& text);
    virtual bool MatchesName(const QString& text) const;
};

// Types 2, 9 and 25: Name holds the given names, Surename the family name.
class TtiNaturalPerson : public TtiCustomClient
{
public:
    TtiNaturalPerson() { PersonType = 2; }

    QString Surename;
    QString Title;
    QString Homesite;

    bool IsEqual(const TtiCustomClient& other) const override;
    void Assign(const TtiCustomClient& source) override;
    void ReadFromXml(const vn::XmlNode& element) override;
    void WriteToXml(vn::XmlNode& element) const override;
    QString GetDisplayName() const override;
    // "Surename, Name" or "Name ... Surename".
    void SetDisplayName(const QString& text) override;
    bool MatchesName(const QString& text) const override;
};

// Base of every legal form.
class TtiJuridicalPerson : public TtiCustomClient
{
public:
    QString JuridicalName;
    QString HeadQuarters;
    std::int32_t NumberOfMen = 0;
    std::int32_t NumberOfMenPrevYear = 0;
    std::int32_t NumberOfWomen = 0;
    std::int32_t NumberOfWomenPrevYear = 0;
    TDateTime RegistrationDate = 0;
    QString SNI;
    double Turnover = 0;
    // None for a new legal person and after reading an element without "CompanyRoles".
    std::unique_ptr<TTiCompanyRoles> CompanyRoles;

    bool IsEqual(const TtiCustomClient& other) const override;
    void Assign(const TtiCustomClient& source) override;
    void ReadFromXml(const vn::XmlNode& element) override;
    void WriteToXml(vn::XmlNode& element) const override;
    QString GetDisplayName() const override;
    void SetDisplayName(const QString& text) override;
    bool MatchesName(const QString& text) const override;
};

class TtiCorporation : public TtiJuridicalPerson
{
public:
    TtiCorporation() { PersonType = 4; }

    std::int32_t AShares = 0;
    std::int32_t AVotes = 0;
    std::int32_t BShares = 0;
    std::int32_t BVotes = 0;
    QString ParentCompanyOrgnr;
    double ShareValue = 0;

    bool IsEqual(const TtiCustomClient& other) const override;
    void Assign(const TtiCustomClient& source) override;
    void ReadFromXml(const vn::XmlNode& element) override;
    void WriteToXml(vn::XmlNode& element) const override;
};

class TtiPartnership : public TtiJuridicalPerson
{
public:
    TtiPartnership() { PersonType = 6; }

    QString ParentCompanyOrgnr;

    bool IsEqual(const TtiCustomClient& other) const override;
    void Assign(const TtiCustomClient& source) override;
    void ReadFromXml(const vn::XmlNode& element) override;
    void WriteToXml(vn::XmlNode& element) const override;
};

// A legal form whose class only fixes the person type.
template <std::uint8_t Type, class Base>
class TtiLegalForm : public Base
{
public:
    TtiLegalForm() { this->PersonType = Type; }
};

using TtiAssociation = TtiLegalForm<3, TtiJuridicalPerson>;
using TtiFoundation = TtiLegalForm<5, TtiJuridicalPerson>;
using TtiLimitedPartnership = TtiLegalForm<7, TtiPartnership>;
using TtiSoleProprietorship = TtiLegalForm<8, TtiJuridicalPerson>;
using TtiPrivatePerson = TtiLegalForm<9, TtiNaturalPerson>;
using TtiJointStockCompany = TtiLegalForm<10, TtiJuridicalPerson>;
using TtiTradingCompany = TtiLegalForm<11, TtiJuridicalPerson>;
using TtiSoleProprietorshipNo = TtiLegalForm<12, TtiJuridicalPerson>;
using TtiFoundationOrEndowmentOrFund = TtiLegalForm<13, TtiJuridicalPerson>;
using TtiLimitedPartnershipNo = TtiLegalForm<14, TtiJuridicalPerson>;
using TtiVoluntaryAssociation = TtiLegalForm<15, TtiJuridicalPerson>;
using TtiEconomicAssociation = TtiLegalForm<16, TtiJuridicalPerson>;
using TtiGeneralPartnershipWithSharedResponsibility = TtiLegalForm<17, TtiJuridicalPerson>;
using TtiPublicLimitedCompany = TtiLegalForm<18, TtiJuridicalPerson>;
using TtiNorwegianRegisteredForeignCompany = TtiLegalForm<19, TtiJuridicalPerson>;
using TtiResidentialCondominium = TtiLegalForm<20, TtiJuridicalPerson>;
using TtiHousingCooperative = TtiLegalForm<21, TtiJuridicalPerson>;
using TtiHousingAssociation = TtiLegalForm<22, TtiJuridicalPerson>;
using TtiPublicEnterprise = TtiLegalForm<23, TtiJuridicalPerson>;
using TtiOtherLegalPerson = TtiLegalForm<24, TtiJuridicalPerson>;
using TtiPrivatpersonDk = TtiLegalForm<25, TtiNaturalPerson>;
using TtiAktieselskabDk = TtiLegalForm<26, TtiJuridicalPerson>;
using TtiAndelsboligforeningDk = TtiLegalForm<27, TtiJuridicalPerson>;
using TtiAndelsmejeriDk = TtiLegalForm<28, TtiJuridicalPerson>;
using TtiAndelsselskabDk = TtiLegalForm<29, TtiJuridicalPerson>;
using TtiAndelsselskabMedBegraensetAnsvarDk = TtiLegalForm<30, TtiJuridicalPerson>;
using TtiAndenForeningDk = TtiLegalForm<31, TtiJuridicalPerson>;
using TtiAnpartsselskabDk = TtiLegalForm<32, TtiJuridicalPerson>;
using TtiBrugsforeningDk = TtiLegalForm<33, TtiJuridicalPerson>;
using TtiEnergiselskabDk = TtiLegalForm<34, TtiJuridicalPerson>;
using TtiEnkeltmandsvirksomhedDk = TtiLegalForm<35, TtiJuridicalPerson>;
using TtiErhvervsdrivendeFondDk = TtiLegalForm<36, TtiJuridicalPerson>;
using TtiFilialDk = TtiLegalForm<37, TtiJuridicalPerson>;
using TtiFondSelvejendeInstitutionDk = TtiLegalForm<38, TtiJuridicalPerson>;
using TtiForeningMedBegraensetAnsvarDk = TtiLegalForm<39, TtiJuridicalPerson>;
using TtiFrivilligForeningDk = TtiLegalForm<40, TtiJuridicalPerson>;
using TtiInteressentskabDk = TtiLegalForm<41, TtiJuridicalPerson>;
using TtiInvesteringsforeningDk = TtiLegalForm<42, TtiJuridicalPerson>;
using TtiIvaerksaetterselskabDk = TtiLegalForm<43, TtiJuridicalPerson>;
using TtiKommanditselskabDk = TtiLegalForm<44, TtiJuridicalPerson>;
using TtiMedarbejderinvesteringsselskabDk = TtiLegalForm<45, TtiJuridicalPerson>;
using TtiOffentligEjetVirksomhedDk = TtiLegalForm<46, TtiJuridicalPerson>;
using TtiPartnerselskabDk = TtiLegalForm<47, TtiJuridicalPerson>;
using TtiSelskabMedBegraensetAnsvarDk = TtiLegalForm<48, TtiJuridicalPerson>;
using TtiEnkeltBolag = TtiLegalForm<49, TtiJuridicalPerson>;
using TtiRegistreratTrossamfund = TtiLegalForm<50, TtiJuridicalPerson>;
using TtiBostadsrattsforening = TtiLegalForm<51, TtiJuridicalPerson>;
using TtiKommunOrkommunalforbund = TtiLegalForm<52, TtiJuridicalPerson>;

constexpr int kFirstPersonType = 1;
constexpr int kLastPersonType = 52;

// Display names of the legal forms, by person type 1 to 52; empty outside.
QString PersonTypeName(int personType);
// The "PersonType" text written for a person type; empty for 1 and outside 2 to 52.
QString PersonTypeText(int personType);
// A new client of that person type (1 gives the base record); none outside 1 to 52.
std::unique_ptr<TtiCustomClient> CreateClientOfType(int personType);
// A new client of the class named by "PersonType", read from the element; none for an unknown name.
std::unique_ptr<TtiCustomClient> ReadClientXml(const vn::XmlNode& element);
