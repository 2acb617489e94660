// The references of the definition elements to places in the program's forms: their attribute
// texts, the inheritance of unset values from the owning element, and element paths.
#include "altinn/AltinnDefXml.h"

#include "altinn/AltinnPath.h"

using vn::ClassInfo;
using vn::MakeProperty;
using vn::PropKind;

namespace {

const QString kRefUnit = QStringLiteral("AltinnDefXml");

// Ignores case but trims nothing, so "first" matches "First" while a word with blanks around it
// does not.
bool SameWord(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Answers false whatever the object holds, which keeps the mapper from writing a property that
// GetAttributesText writes itself. Without it the attribute would appear twice in one element.
bool NotStoredByMapper(const vn::Reflectable&)
{
    return false;
}

// A word's position is the number of its enumerator: GetAttributesText indexes the table with the
// stored value and SetAttribute casts the index back. Words and enumerators must therefore be
// changed together and keep one order.
const char* const kErrorRefSourceWords[] = {"Inherited", "Default", "General", "Prefill", "Custom", "Attribute"};

// The words of an instance: "All" for -2 of the own and custom references, "New" of the prefill one.
QString InstanceWord(int value, const char* minusTwo)
{
    switch (value) {
    case kVifInherited: return QStringLiteral("Inherited");
    case kVifInstanceFirst: return QStringLiteral("First");
    case kVifInstanceAll: return QLatin1String(minusTwo);
    default: return QString::number(value);
    }
}

QString PageWord(int value)
{
    return value == 0 ? QStringLiteral("Inherited") : QString::number(value);
}

QString RowWord(int value)
{
    switch (value) {
    case kVifRowInherited: return QStringLiteral("Inherited");
    case kVifRowAutomatic: return QStringLiteral("Automatic");
    default: return QString::number(value);
    }
}

// Reverses InstanceWord, so minusTwo must be the word used when writing the same attribute. Read
// with "All", the text "New" matches no word, is no number and ends as 0. Numbers from -2 to 999
// are taken as they are: "12" gives 12, "1000" gives 0.
int ReadInstance(const QString& text, const char* minusTwo)
{
    if (SameWord(text, "Inherited"))
        return kVifInherited;
    if (SameWord(text, "First"))
        return kVifInstanceFirst;
    if (SameWord(text, minusTwo))
        return kVifInstanceAll;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= -2 && value <= 999 ? value : 0;
}

// Reverses RowWord. Unlike ReadInstance, text that is neither a known word nor a number from -2 to
// 999 gives the inherited marker, not 0; "0" itself is a valid number and stays 0.
int ReadRow(const QString& text)
{
    if (SameWord(text, "Inherited"))
        return kVifRowInherited;
    if (SameWord(text, "Automatic"))
        return kVifRowAutomatic;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= -2 && value <= 999 ? value : kVifRowInherited;
}

} // namespace

// The table is built once, on the first call. Instances, rows and the error reference source are
// not registered here, because SetAttribute turns their words into values before the base class
// sees them.
const ClassInfo& TAltinnDefVifRefXml::StaticClassInfo()
{
    // Form names and page numbers are read by the mapper (a page "Inherited" reads as 0); all
    // thirteen reference values are written by the class in its own order and words.
    static const ClassInfo info = [] {
        using T = TAltinnDefVifRefXml;
        ClassInfo c("TAltinnDefVifRefXml", &TAltinnDefXmlObject::StaticClassInfo(), {}, kRefUnit);
        c.Add(MakeProperty("Form", PropKind::String, &T::Form, &T::SetForm)).WithStored(NotStoredByMapper);
        c.Add(MakeProperty("PageNo", PropKind::Integer, &T::PageNo, &T::SetPageNo))
            .WithOrdType(vn::OrdType::UWord)
            .WithStored(NotStoredByMapper);
        c.Add(MakeProperty("PrefillForm", PropKind::String, &T::PrefillForm, &T::SetPrefillForm)).WithStored(NotStoredByMapper);
        c.Add(MakeProperty("PrefillPageNo", PropKind::Integer, &T::PrefillPageNo, &T::SetPrefillPageNo))
            .WithOrdType(vn::OrdType::UWord)
            .WithStored(NotStoredByMapper);
        c.Add(MakeProperty("CustomForm", PropKind::String, &T::CustomForm, &T::SetCustomForm)).WithStored(NotStoredByMapper);
        c.Add(MakeProperty("CustomPageNo", PropKind::Integer, &T::CustomPageNo, &T::SetCustomPageNo))
            .WithOrdType(vn::OrdType::UWord)
            .WithStored(NotStoredByMapper);
        return c;
    }();
    return info;
}

TAltinnDefVifRefXml::TAltinnDefVifRefXml() = default;

// Used by the schema's constructor and again by GetAttributesText to decide which values to leave
// out. Both must see the same numbers: a schema with page 1 writes no PageNo, and reading the file
// back relies on a new schema starting at 1. Changing a value here changes the meaning of files
// that omit it.
void TAltinnDefVifRefXml::SetSchemaDefaults()
{
    m_errorRefSource = aersDefault;
    m_instance = m_customInstance = kVifInstanceFirst;
    m_prefillInstance = kVifInstanceAll;
    m_pageNo = m_prefillPageNo = m_customPageNo = 1;
    m_row = m_prefillRow = m_customRow = kVifRowAutomatic;
}

// Tests the class table, so a class derived from the schema counts too. GetPath stops at such an
// element and GetAttributesText picks its defaults by it.
bool TAltinnDefVifRefXml::IsSchemaElement() const
{
    return InheritsFrom(TAltinnDefSchemaXml::StaticClassInfo());
}

// Copies the stored values, not the resolved ones: a value that is unset in the source stays unset
// here and is then inherited from this element's own owner. A source without references changes
// nothing beyond what the base class copies.
void TAltinnDefVifRefXml::Assign(const vn::Reflectable& source)
{
    TAltinnDefXmlObject::Assign(source);
    const auto* ref = dynamic_cast<const TAltinnDefVifRefXml*>(&source);
    if (!ref || ref == this)
        return;
    m_errorRefSource = ref->m_errorRefSource;
    m_form = ref->m_form;
    m_prefillForm = ref->m_prefillForm;
    m_customForm = ref->m_customForm;
    m_instance = ref->m_instance;
    m_prefillInstance = ref->m_prefillInstance;
    m_customInstance = ref->m_customInstance;
    m_pageNo = ref->m_pageNo;
    m_prefillPageNo = ref->m_prefillPageNo;
    m_customPageNo = ref->m_customPageNo;
    m_row = ref->m_row;
    m_prefillRow = ref->m_prefillRow;
    m_customRow = ref->m_customRow;
}

QString TAltinnDefVifRefXml::GetAttributesText() const
{
    // Each value only when it differs from the class's default, in the order the files use.
    TAltinnDefVifRefXml defaults;
    // The temporary object is of the plain reference class, so a schema needs its own defaults put
    // in first. A schema holding page 0 then writes PageNo="Inherited", since 0 differs from its
    // default of 1.
    if (IsSchemaElement())
        defaults.SetSchemaDefaults();
    QString text;
    // Each piece starts with a blank, so the pieces can be joined directly. Both places are filled
    // by one arg call; with two chained calls a form name containing "%2" would be expanded as
    // well.
    const auto add = [&text](const char* name, bool differs, const QString& word) {
        if (differs)
            text += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), EscapeXml(word));
    };
    // Forms have no default to compare with; an empty name is the unset state and is left out.
    add("Form", !m_form.isEmpty(), m_form);
    add("Instance", m_instance != defaults.m_instance, InstanceWord(m_instance, "All"));
    add("PageNo", m_pageNo != defaults.m_pageNo, PageWord(m_pageNo));
    add("Row", m_row != defaults.m_row, RowWord(m_row));
    add("PrefillForm", !m_prefillForm.isEmpty(), m_prefillForm);
    add("PrefillInstance", m_prefillInstance != defaults.m_prefillInstance, InstanceWord(m_prefillInstance, "New"));
    add("PrefillPageNo", m_prefillPageNo != defaults.m_prefillPageNo, PageWord(m_prefillPageNo));
    add("PrefillRow", m_prefillRow != defaults.m_prefillRow, RowWord(m_prefillRow));
    add("CustomForm", !m_customForm.isEmpty(), m_customForm);
    add("CustomInstance", m_customInstance != defaults.m_customInstance, InstanceWord(m_customInstance, "All"));
    add("CustomPageNo", m_customPageNo != defaults.m_customPageNo, PageWord(m_customPageNo));
    add("CustomRow", m_customRow != defaults.m_customRow, RowWord(m_customRow));
    // The word is looked up before add is called, even if nothing gets written, so the stored
    // source must be a valid index into the word table.
    add("ErrorRefSource", m_errorRefSource != defaults.m_errorRefSource,
        QLatin1String(kErrorRefSourceWords[m_errorRefSource]));
    return text + TAltinnDefXmlObject::GetAttributesText();
}

void TAltinnDefVifRefXml::SetAttribute(const QString& name, const QString& value)
{
    if (SameWord(name, "ErrorRefSource")) {
        // Set before the search, so a word that is not in the table ends as aersDefault and does
        // not keep the earlier value.
        m_errorRefSource = aersDefault;
        for (int i = 0; i < int(std::size(kErrorRefSourceWords)); ++i) {
            if (SameWord(value, kErrorRefSourceWords[i]))
                m_errorRefSource = TAltinnDefErrorRefSource(i);
        }
    } else if (SameWord(name, "Instance")) {
        m_instance = qint16(ReadInstance(value, "All"));
    } else if (SameWord(name, "CustomInstance")) {
        m_customInstance = qint16(ReadInstance(value, "All"));
    } else if (SameWord(name, "PrefillInstance")) {
        m_prefillInstance = qint16(ReadInstance(value, "New"));
    } else if (SameWord(name, "Row")) {
        m_row = qint16(ReadRow(value));
    } else if (SameWord(name, "PrefillRow")) {
        m_prefillRow = qint16(ReadRow(value));
    } else if (SameWord(name, "CustomRow")) {
        m_customRow = qint16(ReadRow(value));
    } else {
        // Forms, page numbers and names unknown here go on to the base class.
        TAltinnDefXmlObject::SetAttribute(name, value);
    }
}

// --- inheritance -------------------------------------------------------------------------------

bool TAltinnDefVifRefXml::ErrorRefSourceInherited() const { return m_errorRefSource == aersInherited && RefOwner(); }
// In this group a value is inherited only when it is unset and there is an owner to ask. The
// getters below call RefOwner() without a further check and rely on that second condition; at the
// top of the chain it also ends their recursion.
bool TAltinnDefVifRefXml::FormInherited() const { return m_form.isEmpty() && RefOwner(); }
bool TAltinnDefVifRefXml::InstanceInherited() const { return m_instance == kVifInherited && RefOwner(); }
bool TAltinnDefVifRefXml::PageNoInherited() const { return m_pageNo == 0 && RefOwner(); }
// Rows have an inherited marker of their own, so neither the 0 of the pages nor the marker of the
// instances may be used in its place.
bool TAltinnDefVifRefXml::RowInherited() const { return m_row == kVifRowInherited && RefOwner(); }
bool TAltinnDefVifRefXml::PrefillFormInherited() const { return m_prefillForm.isEmpty() && RefOwner(); }
bool TAltinnDefVifRefXml::PrefillInstanceInherited() const { return m_prefillInstance == kVifInherited && RefOwner(); }
bool TAltinnDefVifRefXml::PrefillPageNoInherited() const { return m_prefillPageNo == 0 && RefOwner(); }
bool TAltinnDefVifRefXml::PrefillRowInherited() const { return m_prefillRow == kVifRowInherited && RefOwner(); }
bool TAltinnDefVifRefXml::CustomFormInherited() const { return m_customForm.isEmpty() && RefOwner(); }
bool TAltinnDefVifRefXml::CustomInstanceInherited() const { return m_customInstance == kVifInherited && RefOwner(); }
bool TAltinnDefVifRefXml::CustomPageNoInherited() const { return m_customPageNo == 0 && RefOwner(); }
bool TAltinnDefVifRefXml::CustomRowInherited() const { return m_customRow == kVifRowInherited && RefOwner(); }

// Climbs the owners until one has a source of its own. An element that is unset and has no owner
// gives aersPrefill, whereas the schema's version of this method gives aersDefault.
TAltinnDefErrorRefSource TAltinnDefVifRefXml::GetErrorRefSource() const
{
    if (ErrorRefSourceInherited())
        return RefOwner()->GetErrorRefSource();
    return m_errorRefSource == aersInherited ? aersPrefill : m_errorRefSource;
}

// Asks one owner after another: if a field and its group have no form and the group's owner has
// "A", all three give "A". If no owner has one either, the result is empty.
QString TAltinnDefVifRefXml::GetForm() const { return FormInherited() ? RefOwner()->GetForm() : m_form; }
int TAltinnDefVifRefXml::GetInstance() const { return InstanceInherited() ? RefOwner()->GetInstance() : m_instance; }
int TAltinnDefVifRefXml::GetPageNo() const { return PageNoInherited() ? RefOwner()->GetPageNo() : m_pageNo; }
int TAltinnDefVifRefXml::GetRow() const { return RowInherited() ? RefOwner()->GetRow() : m_row; }

// Looks only at the owners' prefill form, never at this element's own Form. Falling back from
// prefill values to the general ones is done in the schema's getters.
QString TAltinnDefVifRefXml::GetPrefillForm() const
{
    return PrefillFormInherited() ? RefOwner()->GetPrefillForm() : m_prefillForm;
}

int TAltinnDefVifRefXml::GetPrefillInstance() const
{
    return PrefillInstanceInherited() ? RefOwner()->GetPrefillInstance() : m_prefillInstance;
}

int TAltinnDefVifRefXml::GetPrefillPageNo() const
{
    return PrefillPageNoInherited() ? RefOwner()->GetPrefillPageNo() : m_prefillPageNo;
}

int TAltinnDefVifRefXml::GetPrefillRow() const
{
    return PrefillRowInherited() ? RefOwner()->GetPrefillRow() : m_prefillRow;
}

QString TAltinnDefVifRefXml::GetCustomForm() const
{
    return CustomFormInherited() ? RefOwner()->GetCustomForm() : m_customForm;
}

int TAltinnDefVifRefXml::GetCustomInstance() const
{
    return CustomInstanceInherited() ? RefOwner()->GetCustomInstance() : m_customInstance;
}

int TAltinnDefVifRefXml::GetCustomPageNo() const
{
    return CustomPageNoInherited() ? RefOwner()->GetCustomPageNo() : m_customPageNo;
}

int TAltinnDefVifRefXml::GetCustomRow() const
{
    return CustomRowInherited() ? RefOwner()->GetCustomRow() : m_customRow;
}

// --- a schema never inherits -------------------------------------------------------------------

TAltinnDefErrorRefSource TAltinnDefSchemaXml::GetErrorRefSource() const
{
    return ErrorRefSource() == aersInherited ? aersDefault : ErrorRefSource();
}

QString TAltinnDefSchemaXml::GetPrefillForm() const
{
    return PrefillForm().isEmpty() ? Form() : PrefillForm();
}

// Falls back to the general instance only when 0 is stored. A new schema starts with
// kVifInstanceAll, so the fallback needs the value to be set to 0 first.
int TAltinnDefSchemaXml::GetPrefillInstance() const
{
    return PrefillInstance() != 0 ? PrefillInstance() : Instance();
}

// The page starts at 1 in a new schema, so with PageNo 3 and an untouched prefill page the result
// is 1; only a stored prefill page of 0 gives 3.
int TAltinnDefSchemaXml::GetPrefillPageNo() const
{
    return PrefillPageNo() != 0 ? PrefillPageNo() : PageNo();
}

// The error reference source decides which of the three forms is used, so a stored custom form has
// no effect unless the source is aersCustom. The form, instance and page getters must switch on
// the same cases, or together they would point to a mixture of two places.
QString TAltinnDefSchemaXml::GetCustomForm() const
{
    switch (ErrorRefSource()) {
    case aersGeneral: return Form();
    case aersCustom: return CustomForm();
    default: return GetPrefillForm();
    }
}

int TAltinnDefSchemaXml::GetCustomInstance() const
{
    switch (ErrorRefSource()) {
    case aersGeneral: return Instance();
    case aersCustom: return CustomInstance();
    default: return GetPrefillInstance();
    }
}

int TAltinnDefSchemaXml::GetCustomPageNo() const
{
    switch (ErrorRefSource()) {
    case aersGeneral: return PageNo();
    case aersCustom: return CustomPageNo();
    default: return GetPrefillPageNo();
    }
}

// --- paths -------------------------------------------------------------------------------------

QString TAltinnDefVifRefXml::GetPath() const
{
    // Collects names from this element upwards and puts each in front, giving for example
    // "schema/group/field". The walk ends with the schema, whose name is included; without a
    // schema it ends at the topmost owner.
    QStringList names;
    for (const TAltinnDefVifRefXml* element = this; element; element = element->RefOwner()) {
        names.prepend(element->GetPathName());
        if (element->IsSchemaElement())
            break;
    }
    return names.join(u'/');
}

TAltinnDefVifRefXml* TAltinnDefVifRefXml::FindChildByPath(const QString& path) const
{
    // PopFirst moves the first part of the path into first and leaves the remainder in rest, which
    // the matching child then resolves in the same way.
    QString rest = path;
    QString first;
    TAltinnPath::PopFirst(rest, first);
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<TAltinnDefVifRefXml*>(GetChild(i));
        // The first child with a matching name decides. If the remainder is not found below it,
        // the result is null, and later children of the same name are not tried.
        if (child && child->GetPathName().compare(first, Qt::CaseInsensitive) == 0)
            return rest.isEmpty() ? child : child->FindChildByPath(rest);
    }
    return nullptr;
}
