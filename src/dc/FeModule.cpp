/*
 * Holds the forms of one module and gives typed access to their fields by page, instance and field
 * reference. A lookup goes from a form with the wanted instance to its page and on to the field;
 * the reference carries a row number in its upper 16 bits. The setters check the field type, store
 * the value and send a notification, and a changed number is first passed on to the fields linked
 * to it. Hooks that need the module and its root to be current run through WithModuleCurrent,
 * which afterwards puts the earlier selection back.
 */
#include "dc/FeModule.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/PlatForm.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "dc/FeForm.h"
#include "dc/FePage.h"
#include "dc/FeRoot.h"
#include "framework/legacy/LegacyField.h"
#include "framework/legacy/ListField.h"

#include <QBuffer>
#include <cmath>

namespace {

constexpr int kMsgEndlessRowFailed = 10087;
constexpr int kMsgFormNotCreated = 10091;
constexpr int kMsgNoPage = 10092;
constexpr int kFieldFlagChanged = 8;
constexpr int kFieldFlagEndless = 0x20;
constexpr int kFieldFlagDecimals = 0x40;

QString ModuleFieldText(std::uint32_t fieldRef)
{
    // A reference with a row is shown as field and row: 0x00030005 gives "5,3", while 5 alone
    // gives "5".
    if (fieldRef > 0xFFFF)
        return QStringLiteral("%1,%2").arg(fieldRef & 0xFFFF).arg(fieldRef >> 16);
    return QString::number(fieldRef);
}

} // namespace

// The list gets room for at least one form, and the module number is cut to the byte that
// notifications carry.
TResMod::TResMod(int moduleNumber, int capacity)
    : TProtoModule(std::max(capacity, 1), 0), m_moduleNumber(moduleNumber & 0xFF)
{
}

TResMod::~TResMod() = default;

// Gives nullptr for a child that is not a TForm, which is why the loops here test the result.
TForm* TResMod::FormAt(int index) const
{
    return dynamic_cast<TForm*>(At(index));
}

void TResMod::ReportFieldError(const QString& tag, int number, int page, int instance, std::uint32_t fieldRef) const
{
    TvShowMsgFmt(tag, number, {QString(ModuleLetter()), page, instance, ModuleFieldText(fieldRef).left(80)});
}

TFePage* TResMod::FindPage(int page, int instance) const
{
    for (int i = 0; i < Count(); ++i) {
        TForm* form = FormAt(i);
        // Different forms can share an instance number, so the search goes on when this one lacks
        // the page.
        if (form && form->InstanceNo() == instance)
            if (TFePage* found = form->GetPage(page, instance))
                return found;
    }
    return nullptr;
}

// Reports only a missing page. A missing field comes back as nullptr without a message from here,
// and the typed accessors then report it under their own tags.
TField* TResMod::GetField(int page, int instance, std::uint32_t fieldRef)
{
    TFePage* found = FindPage(page, instance);
    if (!found) {
        ReportFieldError(QStringLiteral("F1256"), kMsgNoPage, page, instance, fieldRef);
        return nullptr;
    }
    return found->FindField(fieldRef);
}

// Asks without any message, which lets LinkTargets pass over targets that are not there.
bool TResMod::HasField(int page, int instance, std::uint32_t fieldRef)
{
    TFePage* found = FindPage(page, instance);
    return found && found->HasField(fieldRef);
}

QChar TResMod::FieldType(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    return field ? field->TypeLetter() : QChar();
}

// Passes the change of a number on to its linked fields. The link index counts from 1 and the
// first target holds the number of links: index 4 with a count of 3 covers targets[3] to
// targets[5].
void TResMod::LinkTargets(int page, int instance, TField& field, double oldValue, double value)
{
    const int link = static_cast<TNumField&>(field).LinkIndex();
    const TDuzoTargetArr& targets = GetDuzoPackageData().Targets();
    if (link <= 0 || size_t(link) > targets.size())
        return;
    const int links = targets[size_t(link - 1)].LinkCount;
    for (int k = 1; k <= links && size_t(link + k - 2) < targets.size(); ++k) {
        const TDuzoTargetRec& target = targets[size_t(link + k - 2)];
        // Page 0 in a target stands for the page of the changed field.
        const int targetPage = target.PageNo == 0 ? page : target.PageNo;
        if (!HasField(targetPage, instance, target.FieldNo))
            continue;
        const double current = GetNumber(targetPage, instance, target.FieldNo);
        double next = current;
        switch (target.Operation) {
        // Sums are moved by the difference, not added up anew: when a field goes from 20 to 25, a
        // target of 100 becomes 105 with '+' and 95 with '-'.
        case '+': next = current + value - oldValue; break;
        case '-': next = current - value + oldValue; break;
        case 'C': next = value; break;
        default: break;
        }
        // Going through SetNumber rounds the target by its own attribute and follows its own links
        // in turn. The target is not flagged as changed.
        SetNumber(targetPage, instance, false, next, target.FieldNo);
    }
}

// The notify argument only decides whether the field is flagged as changed; the value notification
// is sent either way. The same holds for the other setters that take it.
void TResMod::SetNumber(int page, int instance, bool notify, double value, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    auto* number = dynamic_cast<TRealField*>(field);
    if (!number) {
        ReportFieldError(QStringLiteral("F1261"), 10097, page, instance, fieldRef);
        return;
    }
    // Rounds before the links run, so they receive the difference between stored values. A field
    // without decimals takes 2.5 as 2 and 3.5 as 4.
    if (!number->GetAttribute(kFieldFlagDecimals))
        value = RoundHalfEven(value);
    // Has to be read before SetValue, because the '+' and '-' links need the old value.
    const double oldValue = number->Value();
    LinkTargets(page, instance, *number, oldValue, value);
    // The links may have selected other rows of the same list.
    GetField(page, instance, fieldRef);
    number->SetValue(value);
    if (notify)
        number->SetAttribute(kFieldFlagChanged, true);
    Notify(kNotifyFieldValueChanged, page, nullptr, 0, fieldRef, instance);
}

void TResMod::SetText(int page, int instance, bool notify, const QString& text, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'X') {
        ReportFieldError(QStringLiteral("F1257"), 10093, page, instance, fieldRef);
        return;
    }
    // A short text keeps at most 255 characters; SetMemo stores its text uncut.
    static_cast<TTextField*>(field)->SetValue(text.left(255));
    if (notify)
        field->SetAttribute(kFieldFlagChanged, true);
    Notify(kNotifyFieldValueChanged, page, nullptr, 0, fieldRef, instance);
}

void TResMod::SetDate(int page, int instance, bool notify, const TLegacyDate& date, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'D') {
        ReportFieldError(QStringLiteral("F1263"), 10171, page, instance, fieldRef);
        return;
    }
    field->SetData(date.ToStored());
    if (notify)
        field->SetAttribute(kFieldFlagChanged, true);
    Notify(kNotifyFieldValueChanged, page, nullptr, 0, fieldRef, instance);
}

void TResMod::SetMemo(int page, int instance, const QString& text, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'M') {
        ReportFieldError(QStringLiteral("F1259"), 10095, page, instance, fieldRef);
        return;
    }
    static_cast<TTextField*>(field)->SetValue(text);
    Notify(kNotifyFieldValueChanged, page, nullptr, 0, fieldRef, instance);
}

void TResMod::SetToggle(int page, int instance, bool notify, std::uint8_t value, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'T') {
        ReportFieldError(QStringLiteral("F1265"), 10206, page, instance, fieldRef);
        return;
    }
    // Any value other than 0 switches the toggle on.
    static_cast<TToggleField*>(field)->SetValue(value != 0);
    if (notify)
        field->SetAttribute(kFieldFlagChanged, true);
    Notify(kNotifyFieldValueChanged, page, nullptr, 0, fieldRef, instance);
}

QString TResMod::GetText(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'X') {
        ReportFieldError(QStringLiteral("F1258"), 10094, page, instance, fieldRef);
        return QString();
    }
    return static_cast<TTextField*>(field)->Value();
}

QString TResMod::GetMemo(int page, int instance, int bufferSize, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    const QString text = field && field->TypeLetter() == u'M' ? static_cast<TTextField*>(field)->Value() : QString();
    // A memo longer than the buffer size is reported and comes back empty, not cut. A text of
    // exactly that length still fits.
    if (!field || field->TypeLetter() != u'M' || bufferSize < text.size()) {
        ReportFieldError(QStringLiteral("F1260"), 10096, page, instance, fieldRef);
        return QString();
    }
    return text;
}

// Gives 0.0 for a missing or non-numeric field, so only the message tells this from a stored zero.
double TResMod::GetNumber(int page, int instance, std::uint32_t fieldRef)
{
    auto* field = dynamic_cast<TRealField*>(GetField(page, instance, fieldRef));
    if (!field) {
        ReportFieldError(QStringLiteral("F1262"), 10098, page, instance, fieldRef);
        return 0.0;
    }
    return field->Value();
}

TLegacyDate TResMod::GetDate(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'D') {
        ReportFieldError(QStringLiteral("F1264"), 10172, page, instance, fieldRef);
        return {};
    }
    return TLegacyDate::FromStored(field->GetData());
}

std::uint8_t TResMod::GetToggle(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || field->TypeLetter() != u'T') {
        ReportFieldError(QStringLiteral("F1266"), 10207, page, instance, fieldRef);
        return 0;
    }
    return static_cast<TToggleField*>(field)->Value() ? 1 : 0;
}

// Does nothing, and shows no message, when the page does not exist.
void TResMod::SetCurrentField(int page, int instance, std::uint32_t fieldRef)
{
    if (TFePage* found = FindPage(page, instance))
        found->SetCurrentField(fieldRef);
}

void TResMod::RefreshEndlessField(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = GetField(page, instance, fieldRef);
    if (!field || !field->GetAttribute(kFieldFlagEndless)) {
        TvShowMsg(QStringLiteral("F1293"), kMsgEndlessRowFailed);
        return;
    }
    field->SetData(field->GetData());
    Notify(kNotifyEndlessFieldRefreshed, page, nullptr, 0, fieldRef, instance);
}

TForm* TResMod::FindForm(const QString& name, int instance) const
{
    const QString id = name.left(18);
    for (int i = 0; i < Count(); ++i)
        if (TForm* form = FormAt(i); form && form->FormId() == id && form->InstanceNo() == instance)
            return form;
    return nullptr;
}

// The result 0 can mean that no form matched or that the lowest instance is 0; the found flag
// tells the two apart.
int TResMod::LowestInstance(const QString& name, bool* found) const
{
    const QString id = FormIdOfPageName(name);
    int lowest = 0;
    bool any = false;
    // The first match is taken whatever its number, as the starting 0 would otherwise be lower
    // than any real instance. Instances 5 and 3 give 5, then 3.
    for (int i = 0; i < Count(); ++i)
        if (TForm* form = FormAt(i); form && form->FormId() == id && (!any || form->InstanceNo() < lowest)) {
            lowest = form->InstanceNo();
            any = true;
        }
    if (found)
        *found = any;
    return lowest;
}

int TResMod::HighestInstance(const QString& name) const
{
    const QString id = FormIdOfPageName(name);
    int highest = 0;
    for (int i = 0; i < Count(); ++i)
        if (TForm* form = FormAt(i); form && form->FormId() == id)
            highest = std::max<int>(highest, form->InstanceNo());
    return highest;
}

// Searches all modules under the same root, not just this one. Names are compared at eight
// characters padded with blanks, so "AB" matches a page name stored with trailing blanks.
TFePage* TResMod::FindPageInRoot(const QString& name, int instance) const
{
    const QString key = name.left(8).leftJustified(8, u' ');
    const TProtoGroup* root = Parent();
    for (int m = 0; root && m < root->Count(); ++m) {
        auto* module = dynamic_cast<TResMod*>(root->At(m));
        for (int f = 0; module && f < module->Count(); ++f) {
            TForm* form = module->FormAt(f);
            if (!form || form->InstanceNo() != instance)
                continue;
            // Each form of the instance that is visited remembers the search, even if the page
            // turns out to be in another form or nowhere.
            form->SearchKey = key;
            form->SearchInstance = instance;
            for (TFePage* page : form->Pages())
                if (page && page->Name().leftJustified(8, u' ') == key)
                    return page;
        }
    }
    return nullptr;
}

std::intptr_t TResMod::Query(int kind)
{
    if (kind < 1 || kind > 4)
        return 0;
    // Kinds 1 to 4 map to consecutive codes, so kind 3 sends kNotifyQueryFirst + 2.
    return Notify(std::uint16_t(kNotifyQueryFirst + kind - 1), 0, nullptr, 0, 0, 0);
}

// Packs the arguments into a local record and sends its address. The record ends with this call,
// so a receiver must copy what it wants to keep. Page and instance are cut to 8 and 16 bits, and a
// module without a parent reports root -1.
std::intptr_t TResMod::Notify(std::uint16_t code, int page, TObject* target, std::int32_t extra,
                              std::uint32_t fieldRef, int instance)
{
    TModuleNotification record;
    record.ModuleNumber = std::uint8_t(m_moduleNumber);
    record.RootId = Parent() ? RootId() : -1;
    record.PageNumber = std::uint8_t(page);
    record.Instance = std::uint16_t(instance);
    record.FieldRef = fieldRef;
    record.Extra = extra;
    return SendRequest(target, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), code);
}

bool TResMod::MakeCurrent()
{
    auto* root = dynamic_cast<TFeRoot*>(Parent());
    // The root is selected first; if that fails, the current module is left as it was.
    if (!root || !SelectRootById(root->RootId()))
        return false;
    root->SetCurrentModule(this);
    return true;
}

void TResMod::WithModuleCurrent(const std::function<void()>& action)
{
    // The earlier selection has to be noted before MakeCurrent changes it.
    const int rootId = CurrentRootId();
    auto* root = dynamic_cast<TFeRoot*>(CurrentRoot());
    TProtoModule* module = root ? root->CurrentModule() : nullptr;
    MakeCurrent();
    action();
    // The action may have removed the earlier module, so it is made current again only if the root
    // still lists it. An earlier state without a module is restored as such.
    if (root && root->IndexOf(module) >= 0)
        root->SetCurrentModule(module);
    else if (root && !module)
        root->SetCurrentModule(nullptr);
    if (rootId >= 0)
        SelectRootById(rootId);
}

// Calls may be nested. OnBeginUpdate runs on every call, OnEndUpdate only when the outermost
// update ends: after two begins, the second EndUpdate runs it. The module stays current after this
// call.
void TResMod::BeginUpdate()
{
    MakeCurrent();
    ++m_updateCount;
    OnBeginUpdate();
}

void TResMod::EndUpdate()
{
    if (--m_updateCount < 0) {
        // An EndUpdate without a begin puts the counter back to 0 and runs no hook, so the next
        // pair still balances.
        m_updateCount = 0;
        return;
    }
    if (m_updateCount == 0)
        WithModuleCurrent([this] { OnEndUpdate(); });
}

std::unique_ptr<TForm> TResMod::NewFormObject(int rootId, const QString& name, int shown, int instance)
{
    return TForm::Create(rootId, shown, instance, name);
}

// Gives the form of the record's id and instance, making it if needed. The result is nullptr when
// the module is full, the id is not in the package, CanCreateForm refuses or the form cannot be
// built; only the first two show a message here.
TForm* TResMod::CreateForm(const TRawFormRecord& record, int instance, int shown)
{
    TForm* result = nullptr;
    WithModuleCurrent([&] {
        TRawFormRecord known;
        if (Count() >= Capacity() || !GetRawFormRecord(record.FormId(), known)) {
            TvShowMsg(QStringLiteral("F1282"), kMsgFormNotCreated);
            return;
        }
        // An instance that exists is returned instead of being made twice. Instance 0 is only
        // looked up, never created.
        if (instance == 0 || FindForm(record.FormId(), instance)) {
            result = FindForm(record.FormId(), instance);
            return;
        }
        if (!CanCreateForm(record.FormId()))
            return;
        std::unique_ptr<TForm> form = NewFormObject(RootId(), record.FormId(), shown, instance);
        if (!form)
            return;
        // The pointer is taken before release() hands the form to the module. The form is added
        // before OnFormCreated runs, so the hook can already find it.
        result = form.get();
        AddChild(form.release());
        OnFormCreated(record.FormId(), instance);
        Notify(kNotifyFormListChanged, 0, nullptr, 0, 0, 0);
    });
    return result;
}

TProtoDataContainer* TResMod::FindField(std::uint8_t pageNo, int instance, int fieldNo)
{
    return GetField(pageNo, instance, std::uint32_t(fieldNo));
}

// Which field changed does not matter here; the whole module is marked as modified.
void TResMod::FieldChanged(std::uint8_t, int, int)
{
    MarkModified();
}

// A missing value is stored as 0, and the field is flagged as changed. StoreDate does the same
// with an empty date.
void TResMod::StoreNumber(std::uint8_t pageNo, int instance, bool isNothing, double value, int fieldNo)
{
    SetNumber(pageNo, instance, true, isNothing ? 0.0 : value, std::uint32_t(fieldNo));
}

void TResMod::StoreDate(std::uint8_t pageNo, int instance, bool isNothing, const QByteArray& date, int fieldNo)
{
    SetDate(pageNo, instance, true, isNothing ? TLegacyDate{} : TLegacyDate::FromStored(date), std::uint32_t(fieldNo));
}

void TResMod::StoreText(std::uint8_t pageNo, int instance, bool isNothing, const QString& text, int fieldNo)
{
    // The field's own type picks the setter, since memos and short texts arrive through the same
    // call. A missing field has a null type and ends up in SetText, which reports it.
    const QChar type = FieldType(pageNo, instance, std::uint32_t(fieldNo));
    if (type == u'M')
        SetMemo(pageNo, instance, isNothing ? QString() : text, std::uint32_t(fieldNo));
    else
        SetText(pageNo, instance, true, isNothing ? QString() : text, std::uint32_t(fieldNo));
}

// The hook runs with this module current, and the earlier selection returns afterwards; leaving a
// page and entering a field work the same way.
void TResMod::PageEntered(std::uint8_t pageNo, int instance)
{
    WithModuleCurrent([&] { OnPageEntered(pageNo, instance); });
}

void TResMod::PageLeft(std::uint8_t pageNo, int instance)
{
    WithModuleCurrent([&] { OnPageLeft(pageNo, instance); });
}

void TResMod::FieldEntered(int page, int instance, std::uint32_t fieldRef)
{
    WithModuleCurrent([&] { OnFieldEntered(page, instance, fieldRef); });
}

void TResMod::Activated(int a, int b)
{
    // Unlike the page and field events, activation leaves this module current after the hook.
    MakeCurrent();
    OnActivated(a, b);
}

void TResMod::FocusField(std::uint8_t pageNo, int instance, int fieldNo)
{
    SetCurrentField(pageNo, instance, std::uint32_t(fieldNo));
}
