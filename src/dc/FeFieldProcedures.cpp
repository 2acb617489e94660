/*
 * Lets callers read, write and test fields of the older framework's modules without holding a
 * module object. Functions that take no root id look up the current module again on each call, so
 * what they act on follows the current root and module. Without that module, getters give zero or
 * an empty value and setters do nothing. The variants that take a root id and module letter mostly
 * go through FeReadIn, while FeFieldHasValueIn switches the current root and module, runs the
 * plain test and then restores them. Edit state is asked and committed through notifications to
 * the module, unless a data-entry view is active.
 */
#include "dc/FeFieldProcedures.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "dc/FeForm.h"
#include "dc/FeModule.h"
#include "dc/FePage.h"
#include "dc/FeRoot.h"
#include "framework/legacy/LegacyField.h"

namespace {

TFeRoot* FeRootOf(int rootId)
{
    // The cast gives nullptr both for an unknown id and for a root of another kind, so callers
    // need only one test.
    return dynamic_cast<TFeRoot*>(FindRootById(rootId));
}

// The current module's page of a query answer (5163), checked to be one of the module's pages.
TFePage* FeQueriedPage(TResMod& module)
{
    // The answer is an integer holding an address. It is only compared until a form's page list
    // contains it, so an address that belongs to no listed page is never dereferenced here and
    // ends as nullptr.
    auto* page = reinterpret_cast<TFePage*>(module.Query(2));
    for (int i = 0; page && i < module.Count(); ++i)
        if (TForm* form = module.FormAt(i))
            for (TFePage* candidate : form->Pages())
                if (candidate == page)
                    return page;
    return nullptr;
}

TForm* FeQueriedForm(TResMod& module)
{
    // A form counts only if the module still lists it; a zero answer and an unlisted form both
    // give nullptr.
    auto* form = reinterpret_cast<TForm*>(module.Query(3));
    return form && module.IndexOf(form) >= 0 ? form : nullptr;
}

// Runs the read on the module of the root and letter; the fallback without one.
template <class T, class Read>
T FeReadIn(int rootId, QChar letter, T fallback, Read read)
{
    // The read gets a reference, so the lambdas passed in need no null test of their own.
    TResMod* module = FeModuleOf(rootId, letter);
    return module ? read(*module) : fallback;
}

} // namespace

TProtoModule* CurrentModuleOf(int rootId)
{
    TFeRoot* root = FeRootOf(rootId);
    return root ? root->CurrentModule() : nullptr;
}

QChar CurrentModuleLetterOf(int rootId)
{
    // A current module that is not a TResMod has no letter here and gives the null QChar, just as
    // no module does.
    auto* module = dynamic_cast<TResMod*>(CurrentModuleOf(rootId));
    return module ? module->ModuleLetter() : QChar();
}

bool SelectRootAndModule(int rootId, QChar letter)
{
    // Two things may have to be undone: which root is current, and which module is current inside
    // the target root. Both are noted before anything is switched.
    const int previousRoot = CurrentRootId();
    TFeRoot* root = FeRootOf(rootId);
    TProtoModule* previousModule = root ? root->CurrentModule() : nullptr;
    // Selection uses the root's own id, because rootId may be -1. The letter is tried only once
    // the root is current.
    if (root && SelectRootById(root->RootId()) && root->SelectModuleByLetter(letter))
        return true;
    // Reached when either selection failed. The target root gets its own module back first, then
    // the earlier root becomes current again.
    if (root)
        root->SetCurrentModule(previousModule);
    if (previousRoot >= 0)
        SelectRootById(previousRoot);
    return false;
}

void RestoreRootAndModule(int rootId, TProtoModule* module)
{
    // Here a negative id is refused, although elsewhere -1 names the current root.
    if (rootId < 0 || !SelectRootById(rootId))
        return;
    // The module is set only if this root still contains it, so a module removed in the meantime
    // is not made current. A null module is accepted and leaves the root without a current one.
    if (auto* root = FeRootOf(rootId); root && (!module || root->IndexOf(module) >= 0))
        root->SetCurrentModule(module);
}

QChar FormModuleLetter(const QString& formId)
{
    TRawFormRecord record;
    return GetRawFormRecord(formId, record) ? ModuleLetterOfNumber(record.ModuleNumber()) : QChar(u' ');
}

void FeSetText(int page, int instance, std::uint32_t field, const QString& text)
{
    if (TResMod* module = CurrentFeModule())
        module->SetText(page, instance, false, text, field);
}

void FeSetNumber(int page, int instance, std::uint32_t field, double value)
{
    if (TResMod* module = CurrentFeModule())
        module->SetNumber(page, instance, false, value, field);
}

void FeSetDate(int page, int instance, std::uint32_t field, const TLegacyDate& date)
{
    if (TResMod* module = CurrentFeModule())
        module->SetDate(page, instance, false, date, field);
}

void FeSetToggle(int page, int instance, std::uint32_t field, std::uint8_t value)
{
    if (TResMod* module = CurrentFeModule())
        module->SetToggle(page, instance, false, value, field);
}

double FeGetNumber(int page, int instance, std::uint32_t field)
{
    TResMod* module = CurrentFeModule();
    return module ? module->GetNumber(page, instance, field) : 0.0;
}

QString FeGetText(int page, int instance, std::uint32_t field)
{
    TResMod* module = CurrentFeModule();
    return module ? module->GetText(page, instance, field) : QString();
}

std::uint8_t FeGetToggle(int page, int instance, std::uint32_t field)
{
    TResMod* module = CurrentFeModule();
    return module ? module->GetToggle(page, instance, field) : 0;
}

void FeAddNumber(int page, int instance, std::uint32_t field, double delta)
{
    // This is a read followed by a write, both through the current module: a stored 10 with a
    // delta of -2.5 is written back as 7.5.
    FeSetNumber(page, instance, field, FeGetNumber(page, instance, field) + delta);
}

void FeSetToggleGroup(int page, int instance, std::uint32_t selected, const QByteArray& fieldSet)
{
    // NextSetMember's 0 ends the walk, so field 0 cannot take part in a group. With members 4, 5
    // and 6 and 5 selected, the values written are 0, 1, 0. A selected field outside the set is
    // not written itself, and the members all go to 0.
    for (int member = NextSetMember(0, fieldSet); member != 0; member = NextSetMember(member, fieldSet))
        FeSetToggle(page, instance, std::uint32_t(member), std::uint32_t(member) == selected ? 1 : 0);
}

QString FeGetFieldText(int page, int instance, std::uint32_t field)
{
    // This asks the field object for its text, whereas FeGetText asks the module for the value.
    TResMod* module = CurrentFeModule();
    TField* found = module ? module->GetField(page, instance, field) : nullptr;
    return found ? found->GetText() : QString();
}

std::intptr_t FeSetFieldFlag1(int page, int instance, std::uint32_t field, bool value)
{
    TResMod* module = CurrentFeModule();
    if (!module)
        return 0;
    // HasField is asked before GetField. A missing field only skips the attribute; the
    // notification below is still sent, and its answer is the return value.
    if (TField* found = module->HasField(page, instance, field) ? module->GetField(page, instance, field) : nullptr)
        found->SetAttribute(1, value);
    return module->Notify(kNotifyFieldValueChanged, page, nullptr, 0, field, instance);
}

void FeFieldChanged(int page, int instance, std::uint32_t field)
{
    TResMod* module = CurrentFeModule();
    if (!module)
        return;
    // The module is notified before the page's current field is set, and also when the page is not
    // found.
    module->Notify(kNotifyCurrentFieldChanged, page, nullptr, 0, field, instance);
    if (TFePage* found = module->FindPage(page, instance))
        found->SetCurrentField(field);
}

bool FeHasField(int page, int instance, std::uint32_t field)
{
    TResMod* module = CurrentFeModule();
    return module && module->HasField(page, instance, field);
}

TFePage* FeFindPage(int page, int instance)
{
    TResMod* module = CurrentFeModule();
    return module ? module->FindPage(page, instance) : nullptr;
}

TFePage* FeFindPageInRoot(const QString& pageName, int instance)
{
    TResMod* module = CurrentFeModule();
    return module ? module->FindPageInRoot(pageName, instance) : nullptr;
}

namespace {

QChar FeTypeOf(int page, int instance, std::uint32_t field)
{
    // A missing module or field gives the null QChar, which equals none of the type letters, so
    // the type tests below answer false for it.
    TResMod* module = CurrentFeModule();
    return module && module->HasField(page, instance, field) ? module->FieldType(page, instance, field) : QChar();
}

} // namespace

bool FeFieldIsNumber(int page, int instance, std::uint32_t field) { return FeTypeOf(page, instance, field) == u'9'; }
bool FeFieldIsText(int page, int instance, std::uint32_t field) { return FeTypeOf(page, instance, field) == u'X'; }
bool FeFieldIsMemo(int page, int instance, std::uint32_t field) { return FeTypeOf(page, instance, field) == u'M'; }
bool FeFieldIsDate(int page, int instance, std::uint32_t field) { return FeTypeOf(page, instance, field) == u'D'; }
bool FeFieldIsToggle(int page, int instance, std::uint32_t field) { return FeTypeOf(page, instance, field) == u'T'; }

bool FeFieldIsEmpty(int page, int instance, std::uint32_t field)
{
    TResMod* module = CurrentFeModule();
    TField* found = module && module->HasField(page, instance, field) ? module->GetField(page, instance, field) : nullptr;
    return !found || found->IsEmpty();
}

bool FeFieldHasValue(int page, int instance, std::uint32_t field)
{
    // A missing field has code 0 and falls to the default. The number test is an exact comparison
    // with zero, so -0.01 counts as a value.
    switch (FeTypeOf(page, instance, field).unicode()) {
    case u'9': return FeGetNumber(page, instance, field) != 0.0;
    case u'D':
    case u'M': return !FeFieldIsEmpty(page, instance, field);
    case u'T': return FeGetToggle(page, instance, field) != 0;
    case u'X': return !TvRemoveSpaces(FeGetText(page, instance, field)).isEmpty();
    default: return false;
    }
}

int FeCurrentPageNumber()
{
    TResMod* module = CurrentFeModule();
    // The result is also 0 when the page the module answers with is not in the page list of one of
    // its forms.
    TFePage* page = module ? FeQueriedPage(*module) : nullptr;
    return page ? page->PageNumber() : 0;
}

int FeCurrentInstance()
{
    TResMod* module = CurrentFeModule();
    TForm* form = module ? FeQueriedForm(*module) : nullptr;
    return form ? form->InstanceNo() : 0;
}

double FeGetNumberIn(int rootId, QChar letter, int page, int instance, std::uint32_t field)
{
    return FeReadIn<double>(rootId, letter, 0.0, [&](TResMod& m) { return m.GetNumber(page, instance, field); });
}

QString FeGetTextIn(int rootId, QChar letter, int page, int instance, std::uint32_t field)
{
    return FeReadIn<QString>(rootId, letter, QString(), [&](TResMod& m) { return m.GetText(page, instance, field); });
}

TLegacyDate FeGetDateIn(int rootId, QChar letter, int page, int instance, std::uint32_t field)
{
    // The type is named explicitly because it cannot be deduced from the empty braces.
    return FeReadIn<TLegacyDate>(rootId, letter, {}, [&](TResMod& m) { return m.GetDate(page, instance, field); });
}

std::uint8_t FeGetToggleIn(int rootId, QChar letter, int page, int instance, std::uint32_t field)
{
    return FeReadIn<std::uint8_t>(rootId, letter, 0, [&](TResMod& m) { return m.GetToggle(page, instance, field); });
}

QChar FeFieldTypeIn(int rootId, QChar letter, int page, int instance, std::uint32_t field)
{
    // Unlike FeTypeOf, which gives a null QChar, this answers a blank for a missing field, so
    // callers must compare with the blank.
    return FeReadIn<QChar>(rootId, letter, QChar(u' '), [&](TResMod& m) {
        return m.HasField(page, instance, field) ? m.FieldType(page, instance, field) : QChar(u' ');
    });
}

bool FeFieldHasValueIn(int rootId, QChar letter, int page, int instance, std::uint32_t field)
{
    // The earlier root and module must be read before the switch, since -1 would name the new root
    // afterwards. If the selection fails, the field is not tested and the answer is false.
    const int previousRoot = CurrentRootId();
    TProtoModule* previousModule = CurrentModuleOf(-1);
    const bool answer = SelectRootAndModule(rootId, letter) && FeFieldHasValue(page, instance, field);
    RestoreRootAndModule(previousRoot, previousModule);
    return answer;
}

bool FeFormExistsIn(int rootId, const QString& formId, int instance)
{
    TFeRoot* root = FeRootOf(rootId);
    if (!root)
        return false;
    // The form id alone decides the module: its record gives the letter, and the letter gives the
    // number looked up in this root.
    TResMod* module = root->ModuleByNumber(ModuleNumberOfLetter(FormModuleLetter(formId)));
    return module && module->FormExists(formId, instance);
}

bool FeFormExists(const QString& formId, int instance)
{
    return FeFormExistsIn(-1, formId, instance);
}

int FeLowestInstanceIn(int rootId, const QString& formId)
{
    TResMod* module = FeModuleOf(rootId, FormModuleLetter(formId));
    return module ? module->LowestInstance(formId) : 0;
}

int FeHighestInstanceIn(int rootId, const QString& formId)
{
    TResMod* module = FeModuleOf(rootId, FormModuleLetter(formId));
    return module ? module->HighestInstance(formId) : 0;
}

int FeLowestInstance(const QString& formId) { return FeLowestInstanceIn(-1, formId); }
int FeHighestInstance(const QString& formId) { return FeHighestInstanceIn(-1, formId); }

int FeCreateFormIn(int rootId, const QString& formId, int instance, int kind)
{
    TFeRoot* root = FeRootOf(rootId);
    if (!root)
        return 1;
    // A page of this name and instance in one of the root's modules counts as success at once,
    // before the form's record or the kind is looked at.
    for (int i = 0; i < root->Count(); ++i)
        if (auto* module = dynamic_cast<TResMod*>(root->At(i)); module && module->FindPageInRoot(formId, instance))
            return 0;
    TRawFormRecord record;
    if (!GetRawFormRecord(formId, record))
        return 1;
    const unsigned allowed = record.AllowedKinds();
    // Bit 5 (0x20) in the record allows whatever kind is passed. Otherwise the kind must be 0 to
    // 15 with its bit set, and kind 5 passes because 0x20 is added to the mask. With allowed 0x06
    // the mask is 0x26: kinds 1, 2 and 5 pass, kind 3 is refused. The range test comes first
    // because shifting by a negative or too large count is undefined.
    const bool permitted = (allowed & 0x20) != 0 || (kind >= 0 && kind <= 15 && ((allowed | 0x20) >> kind) & 1);
    if (!permitted)
        return 1;
    // The module is requested only after the checks, so a refused call does not get as far as
    // EnsureModule.
    TResMod* module = root->EnsureModule(record.ModuleNumber());
    return module && module->CreateForm(record, instance, 0) ? 0 : 1;
}

int FeCreateForm(const QString& formId, int instance, int kind)
{
    return FeCreateFormIn(-1, formId, instance, kind);
}

QString FePageName(QChar letter, int page)
{
    return PageNameOf(letter, page).left(18);
}

bool FeHasPendingEdit()
{
    TResMod* module = CurrentFeModule();
    if (!module)
        return false;
    TFePage* page = FeQueriedPage(*module);
    // Page 0 is sent when no page could be confirmed; the module is asked all the same, and a
    // nonzero answer means pending.
    return module->Notify(kNotifyFieldEditPending, page ? page->PageNumber() : 0, nullptr, 0, 0,
                          FeCurrentInstance()) != 0;
}

void FeCommitEdit()
{
    TResMod* module = CurrentFeModule();
    if (!module)
        return;
    TFePage* page = FeQueriedPage(*module);
    // The notification's answer is dropped, so callers are not told how the commit went.
    module->Notify(kNotifyCommitFieldEdit, page ? page->PageNumber() : 0, nullptr, 0, 0, FeCurrentInstance());
}

bool FieldEditPending()
{
    return DcHasActiveFormView() ? DcViewHasPendingEdit() : FeHasPendingEdit();
}

void CommitFieldEdit()
{
    // The choice is made anew on each call. If another view becomes active between
    // FieldEditPending and this call, the commit goes to that view.
    if (DcHasActiveFormView())
        DcViewCommitEdit();
    else
        FeCommitEdit();
}
