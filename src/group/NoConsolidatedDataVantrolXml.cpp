/*
 * Gives group notes, their fields and their links to company notes what they need to be stored as
 * XML elements. A note keeps its daughter notes as child elements, while a field keeps one amount
 * per company plus an elimination. Every setter of a field's amounts ends in RecalcTotal, which
 * puts the total in the element text. Saving goes through GetAttributesText; reading goes through
 * SetAttribute, and ReadNode recomputes the total once the attributes are in. Links to companies
 * and notes are plain pointers that are not written, so after reading only the ids are there until
 * the links are set again.
 */
#include "group/NoConsolidatedDataVantrolXml.h"

#include "group/JuridicalPerson.h"
#include "platform/Currency.h"

#include <QBuffer>
#include <cmath>
#include <algorithm>

using namespace vn;

namespace {

const QString kVantrolUnit = QStringLiteral("NoConsolidatedDataVantrolXml");

// A company amount or the elimination as written: two decimals, "." as separator.
QString TwoDecimals(double amount)
{
    // A small negative amount such as -0.004 prints as "-0.00"; it is written as "0.00" so that
    // zero has one form.
    const QString text = QString::number(amount, 'f', 2);
    return text == u"-0.00" ? QStringLiteral("0.00") : text;
}

// A part of the written amounts: read with "." whatever the format settings (the form they are
// written in) and kept to the two decimals they are written with, so that a document saved again
// holds the same amounts and total; a part that does not read counts 0.
double AmountPart(const QString& text)
{
    // Rounding goes through the written text, so "12.346" becomes "12.35" and then 12.35, just
    // what TwoDecimals would write again.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // A finite number can still be outside the range of Currency; it then counts 0 like text that
    // does not read.
    try {
        return Currency::FromDouble(TwoDecimals(value).toDouble()).ToDouble();
    } catch (const EConvertError&) {
        return 0;
    }
}

} // namespace

const ClassInfo& TConsolidatedDataVantrolNoteXml::StaticClassInfo()
{
    static const ClassInfo info("TConsolidatedDataVantrolNoteXml", &TConsolidatedDataNoteXml::StaticClassInfo(),
                                MakeFactory<TConsolidatedDataVantrolNoteXml>(), kVantrolUnit);
    return info;
}

// The company amounts, the elimination and the field note are not published properties.
// GetAttributesText and SetAttribute handle them by name, so a new stored value of that sort needs
// a branch in both.
const ClassInfo& TConsolidatedDataVantrolNoteFieldXml::StaticClassInfo()
{
    static const ClassInfo info("TConsolidatedDataVantrolNoteFieldXml",
                                &TConsolidatedDataNoteFieldXml::StaticClassInfo(),
                                MakeFactory<TConsolidatedDataVantrolNoteFieldXml>(), kVantrolUnit);
    return info;
}

const ClassInfo& TConsolidatedDataVantrolDaughterNoteXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TConsolidatedDataVantrolDaughterNoteXml;
        ClassInfo c("TConsolidatedDataVantrolDaughterNoteXml", &TConsolidatedDataXmlObject::StaticClassInfo(),
                    MakeFactory<T>(), kVantrolUnit);
        c.Add(MakeProperty("CompanyId", PropKind::String, &T::CompanyId, &T::SetCompanyId));
        c.Add(MakeProperty("Id", PropKind::String, &T::Id, &T::SetId));
        c.Add(MakeProperty("ManuallyMatched", PropKind::Boolean, &T::ManuallyMatched, &T::SetManuallyMatched));
        // Id and NoteId read and write the same member, so if an element holds two different
        // values, the one set last is kept.
        c.Add(MakeProperty("NoteId", PropKind::String, &T::NoteId, &T::SetNoteId));
        return c;
    }();
    return info;
}

// ---- the group note ----------------------------------------------------------------------------

bool TConsolidatedDataVantrolNoteXml::CanContain(const TXmlObject& child) const
{
    return TConsolidatedDataNoteXml::CanContain(child)
           || child.InheritsFrom(TConsolidatedDataVantrolDaughterNoteXml::StaticClassInfo());
}

// The link is copied as a pointer, so both group notes then stand for the same company note. A
// source that is not a group note leaves the present link as it is.
void TConsolidatedDataVantrolNoteXml::Assign(const Reflectable& source)
{
    TConsolidatedDataNoteXml::Assign(source);
    if (const auto* note = dynamic_cast<const TConsolidatedDataVantrolNoteXml*>(&source))
        m_companyNote = note->m_companyNote;
}

// The values are copied once, at the time of the call; later changes to the company note show up
// only after linking again. Passing null drops the link but keeps the values copied before.
void TConsolidatedDataVantrolNoteXml::LinkCompanyNote(TConsolidatedDataNoteXml* note)
{
    m_companyNote = note;
    if (!note)
        return;
    SetDuplicate(note->Duplicate());
    SetId(note->Id());
    SetName(note->Name());
    SetNoteId(note->NoteId());
    SetNoteNumber(note->NoteNumber());
}

TConsolidatedDataVantrolDaughterNoteXml*
TConsolidatedDataVantrolNoteXml::AddDaughterNote(TJuridicalPerson* company, TConsolidatedDataNoteXml* note,
                                                 bool manuallyMatched)
{
    // SetCompany and SetNote also fill the ids that are stored, so the new daughter note can be
    // saved without further steps.
    auto* daughter = NewChild<TConsolidatedDataVantrolDaughterNoteXml>();
    daughter->SetCompany(company);
    daughter->SetNote(note);
    daughter->SetManuallyMatched(manuallyMatched);
    return daughter;
}

int TConsolidatedDataVantrolNoteXml::DaughterNoteCount() const
{
    return CountChildrenOfClass(TConsolidatedDataVantrolDaughterNoteXml::StaticClassInfo());
}

TConsolidatedDataVantrolDaughterNoteXml* TConsolidatedDataVantrolNoteXml::GetDaughterNote(int index) const
{
    return static_cast<TConsolidatedDataVantrolDaughterNoteXml*>(
        FindChildOfClass(TConsolidatedDataVantrolDaughterNoteXml::StaticClassInfo(), index));
}

// Compares the linked pointers, not the stored ids. Daughter notes just read from a document have
// no link yet and are not found by company; asking for null gives the first unlinked one.
TConsolidatedDataVantrolDaughterNoteXml*
TConsolidatedDataVantrolNoteXml::FindDaughterNote(const TJuridicalPerson* company) const
{
    for (int i = 0; i < DaughterNoteCount(); ++i) {
        if (GetDaughterNote(i)->Company() == company)
            return GetDaughterNote(i);
    }
    return nullptr;
}

void TConsolidatedDataVantrolNoteXml::ClearDaughterNotes()
{
    // Runs from the last child down, so that a deletion does not shift the children still to be
    // visited. Children of other classes, such as fields, stay.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        if (GetChild(i)->InheritsFrom(TConsolidatedDataVantrolDaughterNoteXml::StaticClassInfo()))
            Delete(i);
    }
}

// ---- the group field ---------------------------------------------------------------------------

TConsolidatedDataVantrolNoteFieldXml::TConsolidatedDataVantrolNoteFieldXml()
    : m_fieldNote(std::make_unique<TFieldNote>())
{
    // Gives a new field the text of a zero total, so that text and amounts agree from the start.
    RecalcTotal();
}

TConsolidatedDataVantrolNoteFieldXml::~TConsolidatedDataVantrolNoteFieldXml() = default;

QString TConsolidatedDataVantrolNoteFieldXml::CompanyAmountsText() const
{
    QStringList parts;
    // Zero amounts are written too, because the position tells which company an amount belongs to:
    // 100, 0 and -25.5 give "100.00;0.00;-25.50".
    for (double amount : m_companyAmounts)
        parts << TwoDecimals(amount);
    return parts.join(u';');
}

QString TConsolidatedDataVantrolNoteFieldXml::GetAttributesText() const
{
    // The amounts follow the published attributes, in the order the year-end program writes them.
    QString text = TConsolidatedDataNoteFieldXml::GetAttributesText();
    // CompanyAmounts is written even when the list is empty, whereas Elimination and FieldNote are
    // left out when there is nothing to store.
    text += QStringLiteral(" CompanyAmounts=\"%1\"").arg(EscapeXml(CompanyAmountsText()));
    if (m_elimination != 0)
        text += QStringLiteral(" Elimination=\"%1\"").arg(TwoDecimals(m_elimination));
    if (!m_fieldNote->IsEmpty()) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        m_fieldNote->SaveToStream(bytes);
        // The note is binary, so each byte is written as two hex digits, which need no XML
        // escaping.
        text += QStringLiteral(" FieldNote=\"%1\"").arg(QString::fromLatin1(bytes.data().toHex().toUpper()));
    }
    return text;
}

// Takes the three attributes that GetAttributesText adds, whatever the case of their names, and
// leaves the others to the base class. The total is not recomputed here, since the attributes come
// one by one; ReadNode does it at the end.
void TConsolidatedDataVantrolNoteFieldXml::SetAttribute(const QString& name, const QString& value)
{
    if (name.compare(u"CompanyAmounts", Qt::CaseInsensitive) == 0) {
        m_companyAmounts.clear();
        // Splitting an empty text would give one empty part and so a list of one amount; the check
        // keeps the list empty. An empty part inside a text does count: "5.00;;7.00" gives 5, 0
        // and 7, so later companies keep their places.
        if (!value.isEmpty()) {
            for (const QString& part : value.split(u';'))
                m_companyAmounts.push_back(AmountPart(part));
        }
    } else if (name.compare(u"Elimination", Qt::CaseInsensitive) == 0) {
        m_elimination = AmountPart(value);
    } else if (name.compare(u"FieldNote", Qt::CaseInsensitive) == 0) {
        m_fieldNote->Clear();
        QBuffer bytes;
        bytes.setData(QByteArray::fromHex(value.toLatin1()));
        bytes.open(QIODevice::ReadOnly);
        try {
            m_fieldNote->LoadFromStream(bytes);
        } catch (const Exception&) {
            // A note that does not read is dropped; the field's figures stand on their own.
            m_fieldNote->Clear();
        }
    } else {
        TConsolidatedDataNoteFieldXml::SetAttribute(name, value);
    }
}

void TConsolidatedDataVantrolNoteFieldXml::ReadNode(const XmlNode& node)
{
    TConsolidatedDataNoteFieldXml::ReadNode(node);
    // The stored text is what the writer computed; the amounts are what counts.
    RecalcTotal();
}

void TConsolidatedDataVantrolNoteFieldXml::Assign(const Reflectable& source)
{
    TConsolidatedDataNoteFieldXml::Assign(source);
    if (const auto* field = dynamic_cast<const TConsolidatedDataVantrolNoteFieldXml*>(&source)) {
        m_companyAmounts = field->m_companyAmounts;
        m_elimination = field->m_elimination;
        // Copies the content of the note, as each field owns its own TFieldNote. The company id is
        // copied as well, although it is never stored.
        m_fieldNote->Assign(*field->m_fieldNote);
        m_companyId = field->m_companyId;
        RecalcTotal();
    }
}

double TConsolidatedDataVantrolNoteFieldXml::GetCompanyAmount(int index) const
{
    return index >= 0 && index < int(m_companyAmounts.size()) ? m_companyAmounts[size_t(index)] : 0;
}

void TConsolidatedDataVantrolNoteFieldXml::SetCompanyAmount(int index, double amount)
{
    if (index < 0)
        return;
    // Setting index 3 in a list of one amount makes it four long, with 0 at indexes 1 and 2.
    if (index >= int(m_companyAmounts.size()))
        m_companyAmounts.resize(size_t(index) + 1, 0);
    m_companyAmounts[size_t(index)] = amount;
    RecalcTotal();
}

void TConsolidatedDataVantrolNoteFieldXml::SetElimination(double amount)
{
    m_elimination = amount;
    RecalcTotal();
}

void TConsolidatedDataVantrolNoteFieldXml::ClearAmounts()
{
    // Only the figures go: the field note stays, so IsEmpty can still be false afterwards.
    std::fill(m_companyAmounts.begin(), m_companyAmounts.end(), 0);
    m_elimination = 0;
    RecalcTotal();
}

bool TConsolidatedDataVantrolNoteFieldXml::IsEmpty() const
{
    // The length of the list does not matter: no amounts at all and a row of zeros both count as
    // empty.
    return m_elimination == 0 && m_fieldNote->IsEmpty()
           && std::all_of(m_companyAmounts.begin(), m_companyAmounts.end(), [](double a) { return a == 0; });
}

// Must run after every change of the amounts or the elimination, or the element text no longer
// matches them. The elimination is added, so it carries its own sign: amounts 100 and 50 with
// elimination -30 give 120.
void TConsolidatedDataVantrolNoteFieldXml::RecalcTotal()
{
    long double total = m_elimination;
    for (double amount : m_companyAmounts)
        total += amount;
    TFixedAmount fixed = 0;
    // A total that Currency cannot hold is shown as 0 instead of letting the exception reach the
    // setter's caller.
    try {
        fixed = Currency::FromDouble(double(total)).Scaled();
    } catch (const EConvertError&) {
        fixed = 0;
    }
    SetElementText(ConsolidatedAmountToText(fixed));
}

// ---- the daughter note -------------------------------------------------------------------------

void TConsolidatedDataVantrolDaughterNoteXml::Assign(const Reflectable& source)
{
    TConsolidatedDataXmlObject::Assign(source);
    if (const auto* daughter = dynamic_cast<const TConsolidatedDataVantrolDaughterNoteXml*>(&source)) {
        // Sets the pointers directly and not through SetCompany and SetNote, so this step does not
        // rewrite the ids.
        m_company = daughter->m_company;
        m_note = daughter->m_note;
    }
}

void TConsolidatedDataVantrolDaughterNoteXml::SetCompany(TJuridicalPerson* company)
{
    // The pointer serves the running program and the id is what gets stored; setting both here
    // keeps them in step.
    m_company = company;
    m_companyId = company ? company->CompanyId() : QString();
}

void TConsolidatedDataVantrolDaughterNoteXml::SetNote(TConsolidatedDataNoteXml* note)
{
    m_note = note;
    // Takes the note's Id, not its NoteId; the daughter note's own NoteId then returns this same
    // value.
    m_id = note ? note->Id() : QString();
}

void RegisterNoConsolidatedDataVantrolXmlClasses()
{
    RegisterXmlClasses({&TConsolidatedDataVantrolNoteXml::StaticClassInfo(),
                        &TConsolidatedDataVantrolDaughterNoteXml::StaticClassInfo(),
                        &TConsolidatedDataVantrolNoteFieldXml::StaticClassInfo()});
}
