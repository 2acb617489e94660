// Where the program's form fields behind Altinn fields, groups and options are, and their values
// read and written with the conversions Altinn needs, through the forms engine's data API.
#include "altinn/AltinnManager.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnPath.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/DataApi.h"

#include <QLocale>

namespace {

// Forms-engine field types that change a value on the way.
constexpr int kFieldAccessPercent = 7;
// Text fields are trimmed and stripped of carriage returns on reading, and their emptiness is
// judged again afterwards.
constexpr int kFieldAccessText = 9;
// Identity numbers are reduced to their digits on reading; writing has no matching step.
constexpr int kFieldAccessSsn = 11;

QString FieldAccessPage(int page)
{
    return QStringLiteral("sid%1").arg(page);
}

QString FieldAccessNumberText(double value)
{
    // The fixed C locale keeps the text the same whatever the user's regional settings are, and
    // ReadFieldAt parses it back with that same locale. The shortest form gives the fewest digits
    // that still read back as the same double, so 0.1 becomes "0.1" without a tail of rounding
    // digits.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// The value as text: whole numbers and Booleans as the engine holds them, floats with ".",
// encoded values (dates, identity numbers) without their brackets.
QString FieldAccessValueText(TProtoDcApi& api, const TDcValueInfo& info)
{
    // A type without a case yields an empty text. ReadFieldAt still reports such a value as read,
    // so a new engine type needs its own case here before its content can reach Altinn.
    switch (info.ValueType) {
    case 3: return QString::number(info.Integer);
    case 5: return FieldAccessNumberText(info.Float);
    case 11: return info.Integer != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case 256: return info.Text;
    // This case asks the engine again by path, where the others use what the lookup already put
    // into `info`.
    case 257: return api.GetStringValue(info.Path);
    default: return QString();
    }
}

// The token of an error-reference text from position `at`, which moves past it and a separator.
QString NextRefToken(const QString& text, int& at)
{
    // With "B1 sid2.F3{MULT4}" successive calls return "B1", "sid2", "F3" and "{MULT4}". A call
    // moves `at` by at least one character while text is left, because a lone separator gives an
    // empty token and is skipped; the caller's loop relies on that to end.
    const int start = at;
    if (at < text.size() && text.at(at) == QLatin1Char('{')) {
        const int close = text.indexOf(QLatin1Char('}'), at);
        // Without a closing brace the rest of the text becomes the token. Otherwise the braces
        // stay in it, since the caller recognises this kind by its first character.
        at = close < 0 ? int(text.size()) : close + 1;
        return text.mid(start, at - start);
    }
    while (at < text.size() && text.at(at) != QLatin1Char(' ') && text.at(at) != QLatin1Char('.') &&
           text.at(at) != QLatin1Char('{'))
        ++at;
    const QString token = text.mid(start, at - start);
    // A brace is not skipped here, because it opens the next token: in "F3{MULT4}" the position
    // must stay on "{" after "F3".
    if (at < text.size() && (text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('.')))
        ++at;
    return token;
}

// The group an element belongs to: an option's field's group, a field's group.
TAltinnDefGroupXml* FieldAccessOwningGroup(const TAltinnDefVifRefXml& element)
{
    // The walk starts at the owner, so an element that is itself a group would get the group above
    // it. The result is null when no group is found up to the root.
    for (TXmlObject* owner = element.Owner(); owner; owner = owner->Owner()) {
        if (auto* group = dynamic_cast<TAltinnDefGroupXml*>(owner))
            return group;
    }
    return nullptr;
}

// Leaves `value` as it was when the text is not a whole number, so callers set their default first
// and an empty or malformed part keeps it.
void ReadRefNumber(const QString& text, int& value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        value = number;
}

} // namespace

// The instance calls and value lookups below pass this number as the root they work under. A root
// id that is not a number becomes -1.
int TAltinnManager::RootId() const
{
    bool ok = false;
    const int root = GetDcRootId().toInt(&ok);
    return ok ? root : -1;
}

// ---- forms engine: instances and pages -----------------------------------------------------------

int TAltinnManager::FirstFormInstance(const QString& form)
{
    return TDuzoForms::GetFirstInstanceNo(QString(), RootId(), form);
}

int TAltinnManager::LastFormInstance(const QString& form)
{
    return TDuzoForms::GetLastInstanceNo(QString(), RootId(), form);
}

int TAltinnManager::FreeFormInstance(const QString& form)
{
    return TDuzoForms::GetFreeInstanceNo(QString(), RootId(), form);
}

bool TAltinnManager::CreateFormInstance(const QString& form, int instance)
{
    return TDuzoForms::CreateFormInstance(QString(), RootId(), form, instance);
}

bool TAltinnManager::DeleteFormInstance(const QString& form, int instance)
{
    return TDuzoForms::DeleteFormInstance(QString(), RootId(), form, instance);
}

// Returns whether the open package has the page; `hidden` is a separate answer and is false
// whenever the page is not found.
bool TAltinnManager::FindFormPage(const QString& form, int page, bool& hidden)
{
    hidden = false;
    const TDuzoPackageData& package = GetDuzoPackageData();
    if (!package.IsOpen())
        return false;
    // Pages are keyed by form and number joined with a hyphen, so form "1" and page 2 are looked
    // up as "1-2".
    const TDuzoPageData* data = package.FindPageByName(form + QLatin1Char('-') + QString::number(page));
    if (!data)
        return false;
    hidden = data->Hidden != 0;
    return true;
}

// A positive instance asks for exactly that one. Zero or less asks whether the form has an
// instance at all.
bool TAltinnManager::FormInstanceExists(const QString& form, int instance)
{
    if (instance > 0)
        return TDuzoForms::FormExists(QString(), RootId(), form, instance);
    return FirstFormInstance(form) > 0;
}

// A page that is not found counts as not hidden, so false does not prove that the page is there.
// TryFieldReference therefore asks PageExists as well when it has no field to read.
bool TAltinnManager::IsPageHidden(const QString& form, int page)
{
    bool hidden = false;
    return FindFormPage(form, page, hidden) && hidden;
}

bool TAltinnManager::PageExists(const QString& form, int page)
{
    bool hidden = false;
    return FindFormPage(form, page, hidden);
}

// ---- values --------------------------------------------------------------------------------------

bool TAltinnManager::ReadFieldAt(const QString& form, int instance, int page, int fieldNo, int row,
                                 TAltinnVifValue& value)
{
    TProtoDcApi* api = TProtoDcApi::Instance();
    // Zero stands for "not set" in the form, page and field numbers of a reference, so an
    // unresolved one is turned away here before the engine is asked.
    if (!api || form.isEmpty() || instance <= 0 || page <= 0 || fieldNo <= 0)
        return false;
    TDcValueInfo info;
    // Callers use row 0 for a field outside a row, while the lookup is given -1 for that.
    if (!api->LocateValueShort(RootId(), form, instance, FieldAccessPage(page), row > 0 ? row : -1,
                               QStringLiteral("F%1").arg(fieldNo), QStringLiteral("value"), info))
        return false;
    // Emptiness comes from the engine and is kept apart from the text, because an empty number can
    // still have a text such as "0".
    value.Empty = api->IsEmptyValue(info.Path);
    value.Text = FieldAccessValueText(*api, info);
    // The engine holds a fraction and Altinn gets the percentage: 0.25 becomes "25".
    // SetFieldValueAt does the reverse, so the two must be changed together.
    if (info.FieldType == kFieldAccessPercent) {
        const double number = QLocale::c().toDouble(value.Text);
        value.Text = FieldAccessNumberText(number * 100);
    } else if (info.FieldType == kFieldAccessText) {
        value.Text = value.Text.trimmed().remove(QLatin1Char('\r'));
        // The engine judged the untrimmed text, so a field holding nothing but spaces has to be
        // marked empty here.
        value.Empty = value.Text.isEmpty();
    } else if (info.FieldType == kFieldAccessSsn) {
        // Separators inside the number are dropped, so "123 45" becomes "12345".
        QString digits;
        for (const QChar c : value.Text)
            if (c.isDigit())
                digits += c;
        value.Text = digits;
    }
    return true;
}

// The value, text, emptiness and truth readers all come through here, so they see the same
// conversions.
bool TAltinnManager::GetFieldValueAt(const QString& form, int instance, int page, int fieldNo, int row,
                                     TAltinnVifValue& value)
{
    return ReadFieldAt(form, instance, page, fieldNo, row, value);
}

// The variants that take a definition pass on the form, instance, page, field number and row it
// holds at that moment, so the row of a repeating group must be set before they are called.
bool TAltinnManager::GetFieldValue(const TAltinnDefFieldXml& field, TAltinnVifValue& value)
{
    return GetFieldValueAt(field.GetForm(), field.GetInstance(), field.GetPageNo(), field.FieldNo(), field.GetRow(), value);
}

bool TAltinnManager::GetFieldTextAt(const QString& form, int instance, int page, int fieldNo, int row, QString& text)
{
    TAltinnVifValue value;
    const bool read = GetFieldValueAt(form, instance, page, fieldNo, row, value);
    // The text is overwritten in both outcomes. A true result with an empty text means an empty
    // field, and a false one that the field could not be read.
    text = read && !value.Empty ? value.Text : QString();
    return read;
}

bool TAltinnManager::GetFieldText(const TAltinnDefFieldXml& field, QString& text)
{
    return GetFieldTextAt(field.GetForm(), field.GetInstance(), field.GetPageNo(), field.FieldNo(), field.GetRow(), text);
}

// A field that cannot be located counts as empty, so this cannot be used to test whether a field
// exists.
bool TAltinnManager::IsFieldEmptyAt(const QString& form, int instance, int page, int fieldNo, int row)
{
    TAltinnVifValue value;
    return !GetFieldValueAt(form, instance, page, fieldNo, row, value) || value.Empty;
}

bool TAltinnManager::IsFieldEmpty(const TAltinnDefFieldXml& field)
{
    return IsFieldEmptyAt(field.GetForm(), field.GetInstance(), field.GetPageNo(), field.FieldNo(), field.GetRow());
}

bool TAltinnManager::IsFieldTrueAt(const QString& form, int instance, int page, int fieldNo, int row)
{
    QString text;
    // The result can be ignored because a failed read leaves the text empty, which does not match.
    // The word compared is the one FieldAccessValueText writes for a Boolean; a text field holding
    // "true" matches too.
    GetFieldTextAt(form, instance, page, fieldNo, row, text);
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool TAltinnManager::IsFieldTrue(const TAltinnDefFieldXml& field)
{
    return IsFieldTrueAt(field.GetForm(), field.GetInstance(), field.GetPageNo(), field.FieldNo(), field.GetRow());
}

bool TAltinnManager::SetFieldValueAt(const QString& form, int instance, int page, int fieldNo, int row,
                                     const QString& value)
{
    TProtoDcApi* api = TProtoDcApi::Instance();
    TDcValueInfo info;
    if (!api || form.isEmpty() || instance <= 0 || page <= 0 || fieldNo <= 0 ||
        !api->LocateValueShort(RootId(), form, instance, FieldAccessPage(page), row > 0 ? row : -1,
                               QStringLiteral("F%1").arg(fieldNo), QStringLiteral("Value"), info))
        return false;
    // A percentage of "25" is stored as 0.25. The number must be written with "." as its decimal
    // sign, and text that does not parse is stored as 0.
    if (info.FieldType == kFieldAccessPercent)
        api->SetFloat(info.Path, QLocale::c().toDouble(value.trimmed()) / 100);
    else
        api->SetText(info.Path, value);
    return true;
}

bool TAltinnManager::SetFieldValue(const TAltinnDefFieldXml& field, const QString& value)
{
    return SetFieldValueAt(field.GetForm(), field.GetInstance(), field.GetPageNo(), field.FieldNo(), field.GetRow(),
                           value);
}

// `count` is 0 whenever the result is false. The row count belongs to the endless part as a whole,
// so the lookup names neither a row nor a field.
bool TAltinnManager::GetRowCountAt(const QString& form, int instance, int page, int endless,
                                   const QString& endlessGroup, int& count)
{
    count = 0;
    TProtoDcApi* api = TProtoDcApi::Instance();
    if (!api || form.isEmpty() || instance <= 0 || page <= 0 || endless <= 0)
        return false;
    TDcValueInfo info;
    if (!api->LocateValue(RootId(), form, instance, FieldAccessPage(page), endlessGroup,
                          QStringLiteral("Endless%1").arg(endless), -1, QString(), QStringLiteral("RowCount"), info))
        return false;
    // The engine may hold the count as a float, which is cut to a whole number.
    count = int(info.ValueType == 5 ? info.Float : info.Integer);
    return true;
}

bool TAltinnManager::GetGroupRowCount(const TAltinnDefGroupXml& group, int& count)
{
    return GetRowCountAt(group.GetForm(), group.GetInstance(), group.GetPageNo(), group.Endless(), group.EndlessGroup(),
                         count);
}

// ---- reference search ----------------------------------------------------------------------------

int TAltinnManager::GetListedFieldNo(const QString& list, int index)
{
    const QStringList entries = list.split(QLatin1Char(','));
    if (index < 0 || index >= entries.size())
        return 0;
    bool ok = false;
    const int number = entries.at(index).trimmed().toInt(&ok);
    return ok ? number : 0;
}

// The group passed in is tested first, then the groups around it, so the nearest endless one wins.
// The walk ends at the first owner that is not a group.
TAltinnDefGroupXml* TAltinnManager::FindEndlessGroup(TAltinnDefGroupXml* group)
{
    while (group) {
        if (group->Endless() > 0)
            return group;
        group = dynamic_cast<TAltinnDefGroupXml*>(group->Owner());
    }
    return nullptr;
}

// In some endless groups a field in the row holds the number of the form instance the row refers
// to. With the group at row 2 and "5" in that field, `instance` becomes 5, even if the reference
// named another. An empty or non-numeric field leaves it alone.
void TAltinnManager::ApplyEndlessInstance(TAltinnDefGroupXml* endless, int& instance)
{
    if (!endless || endless->EndlessInstanceRefFieldNo() <= 0 || endless->GetRow() <= 0)
        return;
    QString text;
    GetFieldTextAt(endless->GetForm(), endless->GetInstance(), endless->GetPageNo(), endless->EndlessInstanceRefFieldNo(),
                   endless->GetRow(), text);
    ReadRefNumber(text, instance);
}

bool TAltinnManager::TryFieldReference(TAltinnDefVifRefXml& element, const QString& form, int instance, int page,
                                       bool fieldPass, int row, const QString& list, int fieldNo, QString& oForm,
                                       int& oInstance, int& oPage, int& oFieldNo, int& oRow)
{
    // The outputs are filled before any test, so after a false result they hold the rejected
    // candidate and not what the caller had put in.
    oForm = form;
    oPage = page;
    oFieldNo = fieldNo;
    oRow = row < 1 ? 0 : row;
    // Without an instance of its own the reference goes to the form's first one, and to 0 when the
    // engine reports none; reading a field at 0 then fails.
    oInstance = instance >= 1 ? instance : std::max(0, FirstFormInstance(form));
    // A list gives a separate field for each row, where the form has numbered fields instead of
    // real rows. With "11,12,13" and row 2 the target is field 12, and the row is cleared because
    // that field is not inside one.
    if (!list.isEmpty() && oRow > 0) {
        oFieldNo = GetListedFieldNo(list, oRow - 1);
        oRow = 0;
    }
    ApplyEndlessInstance(FindEndlessGroup(FieldAccessOwningGroup(element)), oInstance);
    // A hidden page is refused in both passes, since the user could not be taken there.
    if (IsPageHidden(oForm, oPage))
        return false;
    // In the page pass it is enough that the page exists. In the field pass the value must be
    // readable, though it may be empty.
    if (!fieldPass)
        return PageExists(oForm, oPage);
    TAltinnVifValue value;
    return GetFieldValueAt(oForm, oInstance, oPage, oFieldNo, oRow, value);
}

// Reads a text kept in the form beside the element, named after its field number, which says where
// errors should point. The text "B1 sid2.F3{MULT4}" leads to form "1", page 2, field 3 and
// instance 4. Parts it does not mention keep the element's own form, page and instance.
bool TAltinnManager::TryErrorRefExpression(TAltinnDefVifRefXml& element, QString& form, int& instance, int& page,
                                           int& fieldNo, int& row)
{
    QString refForm = element.GetForm();
    int refPage = element.GetPageNo();
    int refInstance = element.GetInstance();
    if (refInstance <= 0)
        refInstance = FirstFormInstance(refForm);
    auto* field = dynamic_cast<TAltinnDefVifFieldRefXml*>(&element);
    TProtoDcApi* api = TProtoDcApi::Instance();
    if (!field || !api || refForm.isEmpty() || refPage == 0)
        return false;
    TDcValueInfo info;
    if (!api->LocateValueShort(RootId(), refForm, refInstance, FieldAccessPage(refPage), -1,
                               QStringLiteral("AltinnErrorRef_F%1").arg(field->FieldNo()), QStringLiteral("value"), info))
        return false;
    const QString text = FieldAccessValueText(*api, info);
    int refField = 0;
    // The scan reads to the end of the text, so a last token without a separator is whole.
    for (int at = 0; at < text.size();) {
        const QString token = NextRefToken(text, at);
        if (token.startsWith(QLatin1Char('B')))
            refForm = token.mid(1);
        else if (token.startsWith(QLatin1String("sid")))
            ReadRefNumber(token.mid(3), refPage);
        else if (token.startsWith(QLatin1Char('F')))
            ReadRefNumber(token.mid(1), refField);
        else if (token.startsWith(QLatin1Char('{'))) {
            // The braces and the word MULT are taken away, so "{MULT4}" leaves "4". If what
            // remains is not a number, the instance stays as it was.
            QString inner = token;
            inner.remove(inner.indexOf(QLatin1Char('{')), 1);
            const int mult = inner.indexOf(QLatin1String("MULT"));
            if (mult >= 0)
                inner.remove(mult, 4);
            const int close = inner.indexOf(QLatin1Char('}'));
            if (close >= 0)
                inner.remove(close, 1);
            ReadRefNumber(inner, refInstance);
        }
    }
    // Without a field number in the text it is enough that the page exists. The target has no row,
    // so row 0 and no field list are passed.
    return TryFieldReference(element, refForm, refInstance, refPage, refField > 0, 0, QString(), refField, form,
                             instance, page, fieldNo, row);
}

bool TAltinnManager::TryFieldReferences(TAltinnDefVifRefXml& element, QString& form, int& instance, int& page,
                                        int& fieldNo, int& row)
{
    // Taken before the first try, because a failed TryErrorRefExpression may already have
    // overwritten `instance` with its own candidate.
    const int defaultInstance = instance >= 1 ? instance : element.GetInstance();
    const TAltinnDefErrorRefSource source = element.GetErrorRefSource();
    if ((source == aersDefault || source == aersAttribute) &&
        TryErrorRefExpression(element, form, instance, page, fieldNo, row))
        return true;
    auto* refs = dynamic_cast<TAltinnDefVifFieldRefXml*>(&element);
    if (!refs)
        return false;
    const bool isField = dynamic_cast<TAltinnDefFieldXml*>(&element) != nullptr;
    // A reference's own positive instance goes before the default; with own 0 and default 3 the
    // result is 3.
    const auto pick = [defaultInstance](int own) { return own > 0 ? own : defaultInstance; };
    // The first pass looks for a readable field among the permitted sources, and the second, run
    // for fields alone, accepts an existing page. A readable field in a later source thus beats a
    // mere page in an earlier one. Options get no second pass, so the search can move on to the
    // next option or the field.
    for (int pass = 0; pass < (isField ? 2 : 1); ++pass) {
        const bool fieldPass = pass == 0;
        if ((source == aersDefault || source == aersCustom) &&
            TryFieldReference(element, element.GetCustomForm(), pick(element.GetCustomInstance()),
                              element.GetCustomPageNo(), fieldPass,
                              element.GetCustomRow() >= 0 ? element.GetCustomRow() : element.GetRow(),
                              refs->CustomFieldNoList(), refs->CustomFieldNo(), form, instance, page, fieldNo, row))
            return true;
        if ((source == aersDefault || source == aersPrefill) &&
            TryFieldReference(element, element.GetPrefillForm(), pick(element.GetPrefillInstance()),
                              element.GetPrefillPageNo(), fieldPass,
                              element.GetPrefillRow() >= 0 ? element.GetPrefillRow() : element.GetRow(),
                              refs->PrefillFieldNoList(), refs->PrefillFieldNo(), form, instance, page, fieldNo, row))
            return true;
        if ((source == aersDefault || source == aersGeneral) &&
            TryFieldReference(element, element.GetForm(), pick(element.GetInstance()), element.GetPageNo(), fieldPass,
                              element.GetRow(), refs->FieldNoList(), refs->FieldNo(), form, instance, page, fieldNo, row))
            return true;
    }
    // Failed tries leave their candidates in the outputs, so these are wiped to keep a caller from
    // using a half-resolved target.
    form.clear();
    instance = page = fieldNo = row = 0;
    return false;
}

// Answering no lets FindFieldReference go on to the references in the definitions. A yes would end
// the search with whatever the outputs hold, without the hidden-page and readability tests.
bool TAltinnManager::DoFindFieldReference(TAltinnDefVifRefXml&, QString&, int&, int&, int&, int&)
{
    return false;
}

// Asked after the group's own references, unlike the field hook, which is asked first.
bool TAltinnManager::DoFindGroupReference(TAltinnDefGroupXml&, QString&, int&, int&)
{
    return false;
}

bool TAltinnManager::FindFieldReference(TAltinnDefFieldXml& field, QString& form, int& instance, int& page,
                                        int& fieldNo, int& row)
{
    if (DoFindFieldReference(field, form, instance, page, fieldNo, row))
        return true;
    // An option's reference goes before the field's own, and the first option that resolves wins.
    for (int i = 0; i < field.OptionCount(); ++i) {
        if (TryFieldReferences(*field.Option(i), form, instance, page, fieldNo, row))
            return true;
    }
    return TryFieldReferences(field, form, instance, page, fieldNo, row);
}

bool TAltinnManager::FindFieldReferenceByOrid(int orid, QString& form, int& instance, int& page, int& fieldNo, int& row)
{
    TAltinnDefXml* definitions = AltinnDefinitions();
    if (!definitions)
        return false;
    // `form` is input as well as output here: when filled it limits the lookup to that form, and
    // the search then replaces it with the form of the target.
    TAltinnDefFieldXml* field =
        form.isEmpty() ? definitions->FindFieldByOrid(orid, 0) : definitions->FindFieldByOridAndForm(orid, form);
    return field && FindFieldReference(*field, form, instance, page, fieldNo, row);
}

// The path alone selects the field, so a form passed in does not narrow the lookup.
bool TAltinnManager::FindFieldReferenceByPath(const QString& path, QString& form, int& instance, int& page,
                                              int& fieldNo, int& row)
{
    TAltinnDefXml* definitions = AltinnDefinitions();
    TAltinnDefFieldXml* field = definitions ? definitions->FindFieldByPath(path) : nullptr;
    return field && FindFieldReference(*field, form, instance, page, fieldNo, row);
}

bool TAltinnManager::TryGroupReference(TAltinnDefGroupXml& group, const QString& form, int instance, int page,
                                       QString& oForm, int& oInstance, int& oPage)
{
    oForm = form;
    oPage = page;
    oInstance = instance >= 1 ? instance : std::max(0, FirstFormInstance(form));
    // The search starts at the group itself, because it may be the endless one whose current row
    // names the instance.
    ApplyEndlessInstance(FindEndlessGroup(&group), oInstance);
    return !IsPageHidden(oForm, oPage);
}

bool TAltinnManager::FindGroupReference(TAltinnDefGroupXml& group, QString& form, int& instance, int& page)
{
    const TAltinnDefErrorRefSource source = group.GetErrorRefSource();
    if ((source == aersDefault || source == aersCustom) &&
        TryGroupReference(group, group.GetCustomForm(), group.GetCustomInstance(), group.GetCustomPageNo(), form,
                          instance, page))
        return true;
    if ((source == aersDefault || source == aersPrefill) &&
        TryGroupReference(group, group.GetPrefillForm(), group.GetPrefillInstance(), group.GetPrefillPageNo(), form,
                          instance, page))
        return true;
    if ((source == aersDefault || source == aersGeneral) &&
        TryGroupReference(group, group.GetForm(), group.GetInstance(), group.GetPageNo(), form, instance, page))
        return true;
    QString hookForm = form;
    int hookInstance = instance, hookPage = page;
    // The hook's answer goes through TryGroupReference too, so a hidden page is refused and an
    // instance named by an endless row is applied. The copies keep the hook from writing straight
    // into the caller's variables.
    return DoFindGroupReference(group, hookForm, hookInstance, hookPage) &&
           TryGroupReference(group, hookForm, hookInstance, hookPage, form, instance, page);
}
