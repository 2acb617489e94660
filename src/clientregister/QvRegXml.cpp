/*
 * Describes the register's answer classes to the reflection system, so that their values can be
 * read and written by property name and kind. The accessors of each property go to the hash in
 * TQvRegXmlObject under the property's own name, so the classes need no fields of their own. Each
 * StaticClassInfo builds its description on the first call and asks for its parent's on the way.
 * RegisterQvRegXmlClasses hands the eight concrete classes to the XML mapper, and TQvRegCompanyXml
 * decides which elements may lie inside a company.
 */
#include "clientregister/QvRegXml.h"

using vn::ClassInfo;
using vn::MakeFactory;
using vn::PropInfo;
using vn::PropKind;

namespace {

// Read when a class description is first built, so the first StaticClassInfo call must come after
// this constant has been set up.
const QString kQvRegXmlUnit = QStringLiteral("QvRegXml");

// The kinds of the answers' values; a text unless named otherwise.
enum class QvRegValue { Text, Integer, Single, Date, DateTime, Gender };

// The accessors hold copies of the key and the two cast helpers, since they outlive this call. The
// casts are unchecked, so such a property may only be added to a class derived from
// TQvRegXmlObject. A value that was never set reads as an empty text or as zero and cannot be told
// from a stored one.
PropInfo QvRegProperty(const char* name, QvRegValue type = QvRegValue::Text)
{
    PropInfo p;
    p.name = QString::fromLatin1(name);
    const QString key = p.name;
    auto self = [](const vn::Reflectable& o) -> const TQvRegXmlObject& { return static_cast<const TQvRegXmlObject&>(o); };
    auto selfMut = [](vn::Reflectable& o) -> TQvRegXmlObject& { return static_cast<TQvRegXmlObject&>(o); };
    switch (type) {
    case QvRegValue::Text:
        p.kind = PropKind::String;
        p.getString = [=](const vn::Reflectable& o) { return self(o).Text(key); };
        p.setString = [=](vn::Reflectable& o, const QString& v) { selfMut(o).SetValue(key, v); };
        break;
    // Both store a whole number; gender only adds names for the ordinals. The names must stay in
    // the order of TQvRegPersonGender: a stored 1 is Male, and an unset gender reads as 0,
    // Undetermined.
    case QvRegValue::Integer:
    case QvRegValue::Gender:
        p.kind = type == QvRegValue::Gender ? PropKind::Enumeration : PropKind::Integer;
        if (type == QvRegValue::Gender)
            p.WithNames({"Undetermined", "Male", "Female"}).WithOrdType(vn::OrdType::UByte);
        p.getOrd = [=](const vn::Reflectable& o) { return self(o).Integer(key); };
        p.setOrd = [=](vn::Reflectable& o, qint64 v) { selfMut(o).SetValue(key, v); };
        break;
    // All three are kept as a double, and only the declared type tells them apart. As a date-time,
    // 2.5 is noon on 1900-01-01.
    case QvRegValue::Single:
    case QvRegValue::Date:
    case QvRegValue::DateTime:
        p.kind = type == QvRegValue::Single ? PropKind::Float : PropKind::DateTime;
        if (type == QvRegValue::Single)
            p.WithFloatType(vn::FloatType::Single);
        else
            p.WithDateTimeType(type == QvRegValue::Date ? vn::DateTimeType::Date : vn::DateTimeType::DateTime);
        p.getFloat = [=](const vn::Reflectable& o) { return self(o).Number(key); };
        p.setFloat = [=](vn::Reflectable& o, double v) { selfMut(o).SetValue(key, v); };
        break;
    }
    return p;
}

// The factory lets the mapper create objects of class T. The parent is passed by address, so it
// must live as long as the description, which the function-local statics below do.
template <class T>
ClassInfo QvRegClass(const char* name, const ClassInfo& parent, std::initializer_list<PropInfo> props)
{
    ClassInfo c(name, &parent, MakeFactory<T>(), kQvRegXmlUnit);
    for (const PropInfo& p : props)
        c.Add(p);
    return c;
}

} // namespace

// Has an empty factory, unlike the classes below, and is left out of the registration: it serves
// as the common parent that brings the hash.
const ClassInfo& TQvRegXmlObject::StaticClassInfo()
{
    static const ClassInfo info("TQvRegXmlObject", &TXmlObject::StaticClassInfo(), {}, kQvRegXmlUnit);
    return info;
}

// Ssn, ZipCode and MunicipalityNo are texts, so leading zeros survive; a zip code of 0150 kept as
// an integer would come back as 150. The names are also the hash keys, so a reader such as
// Integer("ObjectNo") must spell them exactly alike, case included.
const ClassInfo& TQvRegPersonXml::StaticClassInfo()
{
    using V = QvRegValue;
    static const ClassInfo info = QvRegClass<TQvRegPersonXml>(
        "TQvRegPersonXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("Address"), QvRegProperty("Address2"), QvRegProperty("Age", V::Integer), QvRegProperty("City"),
         QvRegProperty("DateOfBirth", V::Date), QvRegProperty("FirstName"), QvRegProperty("Gender", V::Gender),
         QvRegProperty("LastName"), QvRegProperty("MunicipalityNo"), QvRegProperty("MunicipalityName"),
         QvRegProperty("ObjectNo", V::Integer), QvRegProperty("Remark"), QvRegProperty("RemarkDate", V::DateTime),
         QvRegProperty("Ssn"), QvRegProperty("TaxClass"), QvRegProperty("ZipCode")});
    return info;
}

// Established, an integer, and EstablishedDate, a date with time, lie under separate keys: setting
// one leaves the other as it was. The owners, board members and other child elements are not
// properties; CanContain admits them.
const ClassInfo& TQvRegCompanyXml::StaticClassInfo()
{
    using V = QvRegValue;
    static const ClassInfo info = QvRegClass<TQvRegCompanyXml>(
        "TQvRegCompanyXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("Accountant"), QvRegProperty("AccountantOrgNo"), QvRegProperty("Auditor"),
         QvRegProperty("AuditorOrgNo"), QvRegProperty("Comment"), QvRegProperty("CompanyType"),
         QvRegProperty("ContactPerson"), QvRegProperty("ContactPersonSsn"), QvRegProperty("Email"),
         QvRegProperty("Established", V::Integer), QvRegProperty("EstablishedDate", V::DateTime),
         QvRegProperty("Industry"), QvRegProperty("IndustryCode"), QvRegProperty("ManagingDirector"),
         QvRegProperty("ManagingDirectorSsn"), QvRegProperty("Mobil"), QvRegProperty("Name"),
         QvRegProperty("Objective"), QvRegProperty("ObjectNo", V::Integer), QvRegProperty("OrgNo"),
         QvRegProperty("PostalAddress"), QvRegProperty("PostalCity"), QvRegProperty("PostalMunicipalityNo"),
         QvRegProperty("PostalMunicipalityName"), QvRegProperty("PostalZipCode"),
         QvRegProperty("RegistrationDate", V::DateTime), QvRegProperty("State"), QvRegProperty("Telephone"),
         QvRegProperty("Telefax"), QvRegProperty("StreetAddress"), QvRegProperty("StreetCity"),
         QvRegProperty("StreetMunicipalityNo"), QvRegProperty("StreetMunicipalityName"),
         QvRegProperty("StreetZipCode"), QvRegProperty("Web")});
    return info;
}

// An unset Count reads as 0, the same as a stored count of zero.
const ClassInfo& TQvRegEmploeesXml::StaticClassInfo()
{
    static const ClassInfo info = QvRegClass<TQvRegEmploeesXml>(
        "TQvRegEmploeesXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("Year", QvRegValue::Integer), QvRegProperty("Count", QvRegValue::Integer)});
    return info;
}

// Share is declared as a Single but kept in the hash as the double the setter receives, without
// rounding here.
const ClassInfo& TQvRegOwnerCompanyXml::StaticClassInfo()
{
    static const ClassInfo info = QvRegClass<TQvRegOwnerCompanyXml>(
        "TQvRegOwnerCompanyXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("Name"), QvRegProperty("OrgNo"), QvRegProperty("Share", QvRegValue::Single)});
    return info;
}

// Adds no properties, since Name, OrgNo and Share come from the owner company. It still needs its
// own description, so that the factory makes the class with the subsidiary's tag name.
const ClassInfo& TQvRegSubsidiaryCompanyXml::StaticClassInfo()
{
    static const ClassInfo info =
        QvRegClass<TQvRegSubsidiaryCompanyXml>("TQvRegSubsidiaryCompanyXml", TQvRegOwnerCompanyXml::StaticClassInfo(), {});
    return info;
}

const ClassInfo& TQvRegChairmanXml::StaticClassInfo()
{
    static const ClassInfo info = QvRegClass<TQvRegChairmanXml>(
        "TQvRegChairmanXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("Address"), QvRegProperty("Comment"), QvRegProperty("Name"), QvRegProperty("Procuration"),
         QvRegProperty("Role")});
    return info;
}

const ClassInfo& TQvRegBoardMemberXml::StaticClassInfo()
{
    static const ClassInfo info = QvRegClass<TQvRegBoardMemberXml>(
        "TQvRegBoardMemberXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("DateOfBirth", QvRegValue::Date), QvRegProperty("Name"), QvRegProperty("Position")});
    return info;
}

// Repeats the board member's three properties and adds Status, but does not inherit from that
// class. It therefore needs its own entry in TQvRegCompanyXml::CanContain.
const ClassInfo& TQvRegKeyPersonXml::StaticClassInfo()
{
    static const ClassInfo info = QvRegClass<TQvRegKeyPersonXml>(
        "TQvRegKeyPersonXml", TQvRegXmlObject::StaticClassInfo(),
        {QvRegProperty("DateOfBirth", QvRegValue::Date), QvRegProperty("Name"), QvRegProperty("Position"),
         QvRegProperty("Status")});
    return info;
}

// Tests the child's class with InheritsFrom, so a derived class passes along with its base. A
// person or another company is refused. How many children of a class there are is not checked, so
// a second chairman would pass.
bool TQvRegCompanyXml::CanContain(const TXmlObject& child) const
{
    for (const ClassInfo* cls : {&TQvRegEmploeesXml::StaticClassInfo(), &TQvRegOwnerCompanyXml::StaticClassInfo(),
                                 &TQvRegChairmanXml::StaticClassInfo(), &TQvRegBoardMemberXml::StaticClassInfo(),
                                 &TQvRegKeyPersonXml::StaticClassInfo()})
        if (child.InheritsFrom(*cls))
            return true; // the subsidiary company is an owner company
    return false;
}

// Taking these addresses builds any description not built yet. A new answer class needs an entry
// here and, if it may lie inside a company and has no accepted base class, one in CanContain.
void RegisterQvRegXmlClasses()
{
    RegisterXmlClasses({&TQvRegPersonXml::StaticClassInfo(), &TQvRegCompanyXml::StaticClassInfo(),
                        &TQvRegEmploeesXml::StaticClassInfo(), &TQvRegOwnerCompanyXml::StaticClassInfo(),
                        &TQvRegSubsidiaryCompanyXml::StaticClassInfo(), &TQvRegChairmanXml::StaticClassInfo(),
                        &TQvRegBoardMemberXml::StaticClassInfo(), &TQvRegKeyPersonXml::StaticClassInfo()});
}
