/*
 * Maps a consolidated accounts document to typed XML elements: a property table for each class,
 * typed access to children, and text forms for amounts and dates. The document element holds rows,
 * financial years and notes; rows nest and carry values, while notes hold fields and nested
 * groups. Children of different classes share one list in their parent, so counts, indexes and
 * searches go by class. The CanContain overrides state which classes may stand below which.
 * Searches give the first match in document order, or null, and only the note searches can go
 * below the direct children.
 */
#include "group/ConsolidatedDataXml.h"

#include "System/Base/LocaleValueTexts.h"
#include "platform/Currency.h"

#include <QDate>
#include <cmath>

using namespace vn;

namespace {

const QString kConsolidatedUnit = QStringLiteral("ConsolidatedDataXml");
// FindRow compares these ids exactly, so a row whose id differs only in case is not taken as the
// statement, and TopRow would add another.
const QString kIncomeStatementId = QStringLiteral("IncomeStatement");
const QString kBalanceSheetId = QStringLiteral("BalanceSheet");

// A TDateTime counts days from 30 December 1899 with the time of day as its fraction. The floor
// drops the time, so 45291.75 (six in the evening) gives "31122023".
QString DdMmYyyy(TDateTime value)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(value))).toString(QStringLiteral("ddMMyyyy"));
}

// The index is counted among the children of class T, not among all children. The static_cast
// rests on FindChildOfClass returning only objects of the class it is asked for; a null result
// stays null through the cast.
template <class T>
T* NthChild(const TXmlObject& parent, int index)
{
    return static_cast<T*>(parent.FindChildOfClass(T::StaticClassInfo(), index));
}

} // namespace

// Blank text counts as zero, while text that is not a number throws EConvertError. "1234.5" is
// read whatever the user's locale, but "1234,5" throws because of the comma. The message quotes
// the text as it came, before trimming.
TFixedAmount ConsolidatedAmountFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    // QString::toDouble reads the C form: "." as decimal separator, no group separators.
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return Currency::FromDouble(value).Scaled();
}

// The decimal separator is fixed to a point, not taken from the locale, because
// ConsolidatedAmountFromText accepts no other.
QString ConsolidatedAmountToText(TFixedAmount amount)
{
    return FloatToStr(Currency::FromScaled(amount).ToDouble(), u'.');
}

// ---- property tables ---------------------------------------------------------------------------

const ClassInfo& TConsolidatedDataXmlObject::StaticClassInfo()
{
    // The table is built on the first call and kept for the life of the process. Its initialiser
    // calls the parent's StaticClassInfo, so a parent's table is there before its child's, in
    // whatever order the classes are first used. The other tables below work the same way.
    static const ClassInfo info("TConsolidatedDataXmlObject", &TXmlObject::StaticClassInfo(),
                                MakeFactory<TConsolidatedDataXmlObject>(), kConsolidatedUnit);
    return info;
}

const ClassInfo& TConsolidatedDataRowContainerXml::StaticClassInfo()
{
    static const ClassInfo info("TConsolidatedDataRowContainerXml", &TConsolidatedDataXmlObject::StaticClassInfo(),
                                MakeFactory<TConsolidatedDataRowContainerXml>(), kConsolidatedUnit);
    return info;
}

const ClassInfo& TConsolidatedDataRowXml::StaticClassInfo()
{
    // The lambda fills the table completely before the static is initialised from it, so a second
    // thread calling meanwhile waits and never sees a table with some properties lacking.
    static const ClassInfo info = [] {
        using T = TConsolidatedDataRowXml;
        ClassInfo c("TConsolidatedDataRowXml", &TConsolidatedDataRowContainerXml::StaticClassInfo(), MakeFactory<T>(),
                    kConsolidatedUnit);
        c.Add(MakeProperty("Id", PropKind::String, &T::Id, &T::SetId));
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        // The names go by position and so must follow the order of the enumeration's values. They
        // are also the spelling used in documents, so renaming one would cut off files already
        // written.
        c.Add(MakeProperty("RowType", PropKind::Enumeration, &T::RowType, &T::SetRowType))
            .WithNames({"cdrtNone", "cdrtRoot", "cdrtHeader", "cdrtValue", "cdrtSum", "cdrtTotalSum"})
            .WithDefault(cdrtNone);
        return c;
    }();
    return info;
}

// No property is added here: the amount set by AddValue does not go through this table.
const ClassInfo& TConsolidatedDataRowValueXml::StaticClassInfo()
{
    static const ClassInfo info("TConsolidatedDataRowValueXml", &TConsolidatedDataXmlObject::StaticClassInfo(),
                                MakeFactory<TConsolidatedDataRowValueXml>(), kConsolidatedUnit);
    return info;
}

const ClassInfo& TConsolidatedDataFinancialYearXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TConsolidatedDataFinancialYearXml;
        ClassInfo c("TConsolidatedDataFinancialYearXml", &TConsolidatedDataXmlObject::StaticClassInfo(),
                    MakeFactory<T>(), kConsolidatedUnit);
        // Both are dates without a time of day. Their order here does not settle the written
        // order, since GetAttributesText of this class formats the two attributes itself without
        // reading the table.
        c.Add(MakeProperty("EndDate", PropKind::DateTime, &T::EndDate, &T::SetEndDate)).WithDateTimeType(DateTimeType::Date);
        c.Add(MakeProperty("StartDate", PropKind::DateTime, &T::StartDate, &T::SetStartDate))
            .WithDateTimeType(DateTimeType::Date);
        return c;
    }();
    return info;
}

const ClassInfo& TConsolidatedDataNoteContainerXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TConsolidatedDataNoteContainerXml;
        ClassInfo c("TConsolidatedDataNoteContainerXml", &TConsolidatedDataXmlObject::StaticClassInfo(),
                    MakeFactory<T>(), kConsolidatedUnit);
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        return c;
    }();
    return info;
}

const ClassInfo& TConsolidatedDataNoteXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TConsolidatedDataNoteXml;
        ClassInfo c("TConsolidatedDataNoteXml", &TConsolidatedDataNoteContainerXml::StaticClassInfo(), MakeFactory<T>(),
                    kConsolidatedUnit);
        // Id and NoteId are separate: FindNote looks for Id, while IsCashFlowNote tests NoteId.
        c.Add(MakeProperty("Id", PropKind::String, &T::Id, &T::SetId));
        c.Add(MakeProperty("Instance", PropKind::Integer, &T::Instance, &T::SetInstance)).WithDefault(0);
        c.Add(MakeProperty("NoteId", PropKind::String, &T::NoteId, &T::SetNoteId));
        c.Add(MakeProperty("Duplicate", PropKind::Boolean, &T::Duplicate, &T::SetDuplicate)).WithDefault(0);
        c.Add(MakeProperty("NoteNumber", PropKind::Integer, &T::NoteNumber, &T::SetNoteNumber));
        return c;
    }();
    return info;
}

const ClassInfo& TConsolidatedDataNoteGroupXml::StaticClassInfo()
{
    static const ClassInfo info("TConsolidatedDataNoteGroupXml", &TConsolidatedDataNoteContainerXml::StaticClassInfo(),
                                MakeFactory<TConsolidatedDataNoteGroupXml>(), kConsolidatedUnit);
    return info;
}

const ClassInfo& TConsolidatedDataNoteFieldXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TConsolidatedDataNoteFieldXml;
        ClassInfo c("TConsolidatedDataNoteFieldXml", &TConsolidatedDataXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kConsolidatedUnit);
        c.Add(MakeProperty("FieldNo", PropKind::Integer, &T::FieldNo, &T::SetFieldNo));
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        // The default of -1 is also what FindField takes as "any row", so a search cannot ask for
        // only those fields that have no row.
        c.Add(MakeProperty("Row", PropKind::Integer, &T::Row, &T::SetRow)).WithDefault(-1);
        c.Add(MakeProperty("Unique", PropKind::Boolean, &T::Unique, &T::SetUnique)).WithDefault(0);
        c.Add(MakeProperty("Title", PropKind::String, &T::Title, &T::SetTitle));
        c.Add(MakeProperty("TitleFieldNo", PropKind::Integer, &T::TitleFieldNo, &T::SetTitleFieldNo));
        c.Add(MakeProperty("VantrelFieldNo", PropKind::Integer, &T::VantrelFieldNo, &T::SetVantrelFieldNo));
        return c;
    }();
    return info;
}

const ClassInfo& TConsolidatedDataXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TConsolidatedDataXml;
        ClassInfo c("TConsolidatedDataXml", &TConsolidatedDataRowContainerXml::StaticClassInfo(), MakeFactory<T>(),
                    kConsolidatedUnit);
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(MakeProperty("OrgNo", PropKind::String, &T::OrgNo, &T::SetOrgNo));
        c.Add(MakeProperty("ClientNo", PropKind::String, &T::ClientNo, &T::SetClientNo));
        c.Add(MakeProperty("ZipCode", PropKind::String, &T::ZipCode, &T::SetZipCode));
        c.Add(MakeProperty("Address", PropKind::String, &T::Address, &T::SetAddress));
        c.Add(MakeProperty("City", PropKind::String, &T::City, &T::SetCity));
        return c;
    }();
    return info;
}

// ---- rows ---------------------------------------------------------------------------------------

TConsolidatedDataRowXml* TConsolidatedDataRowContainerXml::AddRow()
{
    return NewChild<TConsolidatedDataRowXml>();
}

// Counts rows alone: the values of a row, or the years and notes of the document, are left out.
// GetRow indexes the same way, so its indexes run from 0 to RowCount() - 1.
int TConsolidatedDataRowContainerXml::RowCount() const
{
    return CountChildrenOfClass(TConsolidatedDataRowXml::StaticClassInfo());
}

TConsolidatedDataRowXml* TConsolidatedDataRowContainerXml::GetRow(int index) const
{
    return NthChild<TConsolidatedDataRowXml>(*this, index);
}

// Rows may hold further rows to any depth, and classes derived from the two are accepted as well.
bool TConsolidatedDataRowXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TConsolidatedDataRowXml::StaticClassInfo())
           || child.InheritsFrom(TConsolidatedDataRowValueXml::StaticClassInfo());
}

TConsolidatedDataRowValueXml* TConsolidatedDataRowXml::AddValue(TFixedAmount amount)
{
    auto* value = NewChild<TConsolidatedDataRowValueXml>();
    value->SetAmount(amount);
    return value;
}

int TConsolidatedDataRowXml::ValueCount() const
{
    return CountChildrenOfClass(TConsolidatedDataRowValueXml::StaticClassInfo());
}

TConsolidatedDataRowValueXml* TConsolidatedDataRowXml::GetValue(int index) const
{
    return NthChild<TConsolidatedDataRowValueXml>(*this, index);
}

// ---- financial years ------------------------------------------------------------------------

QString TConsolidatedDataFinancialYearXml::GetAttributesText() const
{
    // Both dates always, the start first: readers of the year-end program expect this order,
    // not the alphabetical one of the other elements.
    return QStringLiteral(" StartDate=\"%1\" EndDate=\"%2\"")
        .arg(DateTimeToXmlText(m_startDate, DateTimeType::Date), DateTimeToXmlText(m_endDate, DateTimeType::Date));
}

// Checks the two dates before the base class stores anything, so a bad date throws with the
// element unchanged. Names match in any case; other attributes go straight to the base class.
void TConsolidatedDataFinancialYearXml::SetAttribute(const QString& name, const QString& value)
{
    const bool date = name.compare(u"StartDate", Qt::CaseInsensitive) == 0
                      || name.compare(u"EndDate", Qt::CaseInsensitive) == 0;
    // Only the first ten characters are tested, so "2023-12-31T00:00:00" passes, while
    // "2023-02-30" and an empty value throw. The base class still receives the whole value.
    if (date && !QDate::fromString(value.trimmed().left(10), QStringLiteral("yyyy-MM-dd")).isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(value));
    TConsolidatedDataXmlObject::SetAttribute(name, value);
}

QString TConsolidatedDataFinancialYearXml::StartText() const
{
    return DdMmYyyy(m_startDate);
}

QString TConsolidatedDataFinancialYearXml::EndText() const
{
    return DdMmYyyy(m_endDate);
}

// ---- notes -----------------------------------------------------------------------------------

bool TConsolidatedDataNoteContainerXml::CanContain(const TXmlObject& child) const
{
    // A note is itself a container of this kind but is not accepted here, so notes cannot be
    // nested in notes or groups.
    return child.InheritsFrom(TConsolidatedDataNoteGroupXml::StaticClassInfo())
           || child.InheritsFrom(TConsolidatedDataNoteFieldXml::StaticClassInfo());
}

TConsolidatedDataNoteGroupXml* TConsolidatedDataNoteContainerXml::AddGroup()
{
    return NewChild<TConsolidatedDataNoteGroupXml>();
}

TConsolidatedDataNoteFieldXml* TConsolidatedDataNoteContainerXml::AddField()
{
    return NewChild<TConsolidatedDataNoteFieldXml>();
}

// Goes through the children in document order and, when deep, searches a group fully before its
// next sibling. With a group holding field 7 followed by a direct field 7, a deep search returns
// the one in the group and a shallow search the direct one. A row of -1 matches any row; null
// means no match.
TConsolidatedDataNoteFieldXml* TConsolidatedDataNoteContainerXml::FindField(int fieldNo, int row, bool deep) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        TXmlObject* child = GetChild(i);
        if (auto* field = dynamic_cast<TConsolidatedDataNoteFieldXml*>(child)) {
            if (field->FieldNo() == fieldNo && (row == -1 || field->Row() == row))
                return field;
        } else if (auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child); group && deep) {
            if (TConsolidatedDataNoteFieldXml* found = group->FindField(fieldNo, row, true))
                return found;
        }
    }
    return nullptr;
}

// Collects every match in the order in which FindField would meet them, but whatever their row.
// The result is empty when nothing matches, and its pointers refer to the elements in the tree,
// not to copies.
std::vector<TConsolidatedDataNoteFieldXml*> TConsolidatedDataNoteContainerXml::FindFields(int fieldNo, bool deep) const
{
    std::vector<TConsolidatedDataNoteFieldXml*> fields;
    for (int i = 0; i < GetChildCount(); ++i) {
        TXmlObject* child = GetChild(i);
        if (auto* field = dynamic_cast<TConsolidatedDataNoteFieldXml*>(child)) {
            if (field->FieldNo() == fieldNo)
                fields.push_back(field);
        } else if (auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child); group && deep) {
            const std::vector<TConsolidatedDataNoteFieldXml*> inner = group->FindFields(fieldNo, true);
            fields.insert(fields.end(), inner.begin(), inner.end());
        }
    }
    return fields;
}

// Names match in any case, unlike the ids of rows and notes.
TConsolidatedDataNoteGroupXml* TConsolidatedDataNoteContainerXml::FindGroup(const QString& name, bool deep) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(GetChild(i));
        if (!group)
            continue;
        // A group is tested before the groups inside it, and those before its next sibling. So if
        // A contains B and another B follows A, a deep search for B returns the one inside A.
        if (group->Name().compare(name, Qt::CaseInsensitive) == 0)
            return group;
        if (deep) {
            if (TConsolidatedDataNoteGroupXml* found = group->FindGroup(name, true))
                return found;
        }
    }
    return nullptr;
}

bool TConsolidatedDataNoteXml::IsCashFlowNote() const
{
    return m_noteId.compare(u"KOSA", Qt::CaseInsensitive) == 0;
}

// One non-empty field at any depth makes the group non-empty. A group without children, or with
// only empty groups, counts as empty.
bool TConsolidatedDataNoteGroupXml::IsEmpty() const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        TXmlObject* child = GetChild(i);
        if (auto* field = dynamic_cast<TConsolidatedDataNoteFieldXml*>(child); field && !field->IsEmpty())
            return false;
        if (auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child); group && !group->IsEmpty())
            return false;
    }
    return true;
}

// ---- the document ------------------------------------------------------------------------------

bool TConsolidatedDataXml::CanContain(const TXmlObject& child) const
{
    // Values are not accepted directly below the document; they need a row around them.
    return child.InheritsFrom(TConsolidatedDataRowXml::StaticClassInfo())
           || child.InheritsFrom(TConsolidatedDataFinancialYearXml::StaticClassInfo())
           || child.InheritsFrom(TConsolidatedDataNoteXml::StaticClassInfo());
}

// Adds the row when it is missing, so merely asking for a statement can change the document and
// raise RowCount. The new row has only its id set. Later calls find that same row. To test whether
// a statement exists, use FindRow.
TConsolidatedDataRowXml* TConsolidatedDataXml::TopRow(const QString& id)
{
    if (TConsolidatedDataRowXml* row = FindRow(id))
        return row;
    TConsolidatedDataRowXml* row = AddRow();
    row->SetId(id);
    return row;
}

TConsolidatedDataRowXml* TConsolidatedDataXml::GetIncomeStatement()
{
    return TopRow(kIncomeStatementId);
}

TConsolidatedDataRowXml* TConsolidatedDataXml::GetBalanceSheet()
{
    return TopRow(kBalanceSheetId);
}

// Looks only at direct children and compares case-sensitively; a nested row with this id is not
// found. Of several rows with the same id, the first is returned.
TConsolidatedDataRowXml* TConsolidatedDataXml::FindRow(const QString& id) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* row = dynamic_cast<TConsolidatedDataRowXml*>(GetChild(i));
        if (row && row->Id() == id)
            return row;
    }
    return nullptr;
}

// The dates are stored as given, so their order is up to the caller.
TConsolidatedDataFinancialYearXml* TConsolidatedDataXml::AddFinancialYear(TDateTime startDate, TDateTime endDate)
{
    auto* year = NewChild<TConsolidatedDataFinancialYearXml>();
    year->SetStartDate(startDate);
    year->SetEndDate(endDate);
    return year;
}

int TConsolidatedDataXml::FinancialYearCount() const
{
    return CountChildrenOfClass(TConsolidatedDataFinancialYearXml::StaticClassInfo());
}

TConsolidatedDataFinancialYearXml* TConsolidatedDataXml::GetFinancialYear(int index) const
{
    return NthChild<TConsolidatedDataFinancialYearXml>(*this, index);
}

TConsolidatedDataNoteXml* TConsolidatedDataXml::AddNote()
{
    return NewChild<TConsolidatedDataNoteXml>();
}

int TConsolidatedDataXml::NoteCount() const
{
    return CountChildrenOfClass(TConsolidatedDataNoteXml::StaticClassInfo());
}

TConsolidatedDataNoteXml* TConsolidatedDataXml::GetNote(int index) const
{
    return NthChild<TConsolidatedDataNoteXml>(*this, index);
}

// Compares Id exactly, case included, and returns the first of any duplicates.
TConsolidatedDataNoteXml* TConsolidatedDataXml::FindNote(const QString& id) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* note = dynamic_cast<TConsolidatedDataNoteXml*>(GetChild(i));
        if (note && note->Id() == id)
            return note;
    }
    return nullptr;
}

// Lists the element classes that occur below the document; the shared base classes and the
// document class itself are not among them. A new element class needs an entry here as well as its
// own property table and a place in its parent's CanContain.
void RegisterConsolidatedDataXmlClasses()
{
    RegisterXmlClasses({&TConsolidatedDataRowValueXml::StaticClassInfo(), &TConsolidatedDataRowXml::StaticClassInfo(),
                        &TConsolidatedDataFinancialYearXml::StaticClassInfo(),
                        &TConsolidatedDataNoteFieldXml::StaticClassInfo(),
                        &TConsolidatedDataNoteGroupXml::StaticClassInfo(),
                        &TConsolidatedDataNoteXml::StaticClassInfo()});
}
