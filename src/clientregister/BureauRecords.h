/*
 * Gives names to the map keys used in the bureau server's records, so that code reading a record
 * and code writing it use the same text. The groups follow the record kinds, but one constant may
 * serve several of them. Since the variables are inline, all source files that include this share
 * a single object per key. The functions at the end pack a record into a field value and unpack it
 * again, for records that contain other records.
 */
#pragma once

#include "clientregister/BureauFacades.h"

// The fields of the server's record objects as they travel in a TBureauObject. A record made by
// the program starts empty; a field it does not carry reads as empty text, 0 or false.
namespace BureauField {
// Person (CoBureauPerson)
inline const QString EMail = QStringLiteral("EMail");
inline const QString Url = QStringLiteral("Url");
// Shared by two record kinds: in a person it carries the client's SSN, in a phone number the
// digits without the area.
inline const QString Number = QStringLiteral("Number");
// Written only when WriteBureauPerson is asked for everything, as the braced, upper-case id.
inline const QString PersonId = QStringLiteral("PersonId");
inline const QString CustomerNumber = QStringLiteral("CustomerNumber");
inline const QString PeriodType = QStringLiteral("PeriodType");
// ReadBureauPerson creates the client's class from this value, so it matters to how the other
// fields are read.
inline const QString TypeCode = QStringLiteral("TypeCode");
inline const QString FirstName = QStringLiteral("FirstName");
inline const QString Surname = QStringLiteral("Surname");
inline const QString Parish = QStringLiteral("Parish");
inline const QString LkfCode = QStringLiteral("LkfCode");
inline const QString HomePage = QStringLiteral("HomePage");
inline const QString Municipality = QStringLiteral("Municipality");
inline const QString LegalName = QStringLiteral("LegalName");
inline const QString HeadOffice = QStringLiteral("HeadOffice");
inline const QString Men = QStringLiteral("Men");
inline const QString Women = QStringLiteral("Women");
// Travels as a number, like the other dates in these records.
inline const QString RegistrationDate = QStringLiteral("RegistrationDate");
inline const QString IndustryCode = QStringLiteral("IndustryCode");
inline const QString Turnover = QStringLiteral("Turnover");
inline const QString TaxOfficeCode = QStringLiteral("TaxOfficeCode");
inline const QString TaxOfficeName = QStringLiteral("TaxOfficeName");
inline const QString TaxOfficeStreet = QStringLiteral("TaxOfficeStreet");
inline const QString TaxOfficeTown = QStringLiteral("TaxOfficeTown");
// The key is "AShares" without "Count", the same text that the client-official records use for
// their shares.
inline const QString ASharesCount = QStringLiteral("AShares");
inline const QString AVotes = QStringLiteral("AVotes");
// As with ASharesCount, the key text is shorter than the constant's name.
inline const QString BSharesCount = QStringLiteral("BShares");
inline const QString BVotes = QStringLiteral("BVotes");
inline const QString ShareValue = QStringLiteral("ShareValue");
inline const QString ParentOrgNo = QStringLiteral("ParentOrgNo");
// Holds the administrator's id, not the name, and is matched without regard to case.
inline const QString Administrator = QStringLiteral("Administrator");
inline const QString IsClient = QStringLiteral("IsClient");
// The reverse of IsCustomer, written only together with PersonId.
inline const QString NonCustomer = QStringLiteral("NonCustomer");
inline const QString IsCustomer = QStringLiteral("IsCustomer");
inline const QString AccountingClass = QStringLiteral("AccountingClass");
// Address (CoBureauAddress) and phone number (CoBureauPhoneNumber)
inline const QString Id = QStringLiteral("Id");
inline const QString AddressLine0 = QStringLiteral("AddressLine0");
inline const QString Street = QStringLiteral("Street");
inline const QString PostCode = QStringLiteral("PostCode");
inline const QString Location = QStringLiteral("Location");
// Used by both addresses and phone numbers.
inline const QString Country = QStringLiteral("Country");
// The negative type number, such as -1 or -2, under which the record is also asked for.
inline const QString Type = QStringLiteral("Type");
// Kept apart from the number; the two are joined with a dash only for comparison.
inline const QString Area = QStringLiteral("Area");
inline const QString Extension = QStringLiteral("Extension");
inline const QString Description = QStringLiteral("Description");
// Client official (CoBureauClientOfficial) and its roles (CoBureauClientOfficialRole)
inline const QString Roles = QStringLiteral("Roles");
inline const QString Text = QStringLiteral("Text");
// This date and the next are numbers too, and reach the role as TDateTime values.
inline const QString FirstDate = QStringLiteral("FirstDate");
inline const QString SecondDate = QStringLiteral("SecondDate");
// The role type as an integer; TTiClientOfficialRole replaces one outside its range with 0.
inline const QString Value = QStringLiteral("Value");
// Document record: the path, the date and eight further texts
inline const QString Path = QStringLiteral("Path");
inline const QString Date = QStringLiteral("Date");
inline const QString Texts = QStringLiteral("Texts");
// Operation type and checklist item with its administrators
inline const QString Name = QStringLiteral("Name");
inline const QString Flag = QStringLiteral("Flag");
inline const QString Completed = QStringLiteral("Completed");
inline const QString NoCheckBox = QStringLiteral("NoCheckBox");
// Holds nested records, which the functions below convert.
inline const QString Children = QStringLiteral("Children");
inline const QString CompletedBy = QStringLiteral("CompletedBy");
inline const QString CompletedDate = QStringLiteral("CompletedDate");
inline const QString Comment = QStringLiteral("Comment");
inline const QString CommentedBy = QStringLiteral("CommentedBy");
inline const QString CommentDate = QStringLiteral("CommentDate");
inline const QString ShortName = QStringLiteral("ShortName");
inline const QString FullName = QStringLiteral("FullName");
} // namespace BureauField

// A nested record (a checklist item's children, an administrator) as a field value.
QVariant BureauNested(const TBureauObject& object);
// The reverse of BureauNested for a single record.
TBureauObject BureauNestedObject(const QVariant& value);
QVariantList BureauNestedList(const std::vector<TBureauObject>& objects);
// The caller names the kind of the records here, whereas BureauNestedObject takes only the value.
std::vector<TBureauObject> BureauNestedObjects(const QVariant& value, const QString& kind);

namespace BureauKind {
// Adds to the kinds that new records are made with, such as BureauKind::Address. The text equals
// that of BureauField::Administrator, but this one names a kind of record and the other a field.
inline const QString Administrator = QStringLiteral("Administrator");
} // namespace BureauKind
