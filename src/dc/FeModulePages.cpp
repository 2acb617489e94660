/*
 * Deletes forms and endless rows, steps between the pages of a form, builds captions and answers
 * two window commands, then offers free functions that do similar work on a module they look up
 * themselves. A field is addressed by page, instance and field reference; the low 16 bits of the
 * reference hold the field number and the part above them the row. The free functions work on the
 * current module or find one by root and letter. Those that must run with another module current
 * go through WithRootModule, which switches root and module and puts the previous ones back after
 * the action.
 */
#include "dc/FeModule.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/PlatForm.h"
#include "framework/ProtoWindowManager.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "dc/FeForm.h"
#include "dc/FePage.h"
#include "dc/FeRoot.h"
#include "framework/legacy/LegacyField.h"

namespace {

constexpr int kModuleMsgEndlessRowFailed = 10087;
constexpr int kModuleMsgNotEndless = 10088;
constexpr int kModuleMsgNoNeighbourPage = 10089;
constexpr int kModuleMsgNoForm = 10090;
constexpr int kModuleMsgShownNumber = 10342;

// The package page record of a module number and page number.
bool ModulePageRecord(int moduleNumber, int page, TRawPageRecord& record)
{
    // Fill takes the page first and the module second. Both are cut to a byte, so page 257 would
    // ask for page 1.
    return record.Fill(std::uint8_t(page), std::uint8_t(moduleNumber));
}

QChar FormModuleLetterOf(const QString& formId)
{
    TRawFormRecord record;
    // A blank stands for an unknown form id; callers pass it on as a module letter and rely on the
    // module lookup to fail.
    return GetRawFormRecord(formId, record) ? ModuleLetterOfNumber(record.ModuleNumber()) : QChar(u' ');
}

} // namespace

// The name is used again after the form is freed, so it must not refer to a string that the form
// itself owns.
void TModule::DeleteForm(const QString& name, int instance)
{
    TForm* form = FindForm(name, instance);
    if (!form) {
        TvShowMsg(QStringLiteral("F1295"), kModuleMsgNoForm);
        return;
    }
    TProtoPlatForm* app = TProtoPlatForm::Application();
    // The window manager finds the windows through the form pointer, so they are closed while the
    // form still exists.
    if (ClosesWindowOnDelete(name) && app && app->WindowManager())
        app->WindowManager()->CloseMonitorsOfGroup(form);
    RemoveAndFree(form);
    // A form that is not stored leaves the stored document unchanged, so only a saved form marks
    // the module modified.
    if (IsPersistent() && IsFormSaved(name))
        MarkModified();
    Notify(kNotifyFormListChanged, 0, nullptr, 0, 0, 0);
}

void TModule::DeleteEndlessRow(int page, int instance, std::uint32_t fieldRef)
{
    // GetField also selects the row named in fieldRef, and CurrentRow below depends on that.
    TField* field = GetField(page, instance, fieldRef);
    if (!field || !field->GetAttribute(0x20)) {
        TvShowMsg(QStringLiteral("F1294"), kModuleMsgNotEndless);
        return;
    }
    // Sent before the deletion, while the row still has its values for whoever answers.
    Notify(kNotifyEndlessRowDeleting, page, nullptr, 0, fieldRef, instance);
    // The notification may have moved the row selection or removed the field, so the lookup is
    // repeated; a null field then ends in the same message as a failed deletion.
    field = GetField(page, instance, fieldRef);
    const int row = field ? field->CurrentRow() : 0;
    const int rowsBefore = field ? field->RowCount() : 0;
    if (!field || field->DeleteRow() == 0) {
        TvShowMsg(QStringLiteral("F1292"), kModuleMsgEndlessRowFailed);
        return;
    }
    // A removed row takes its values with it; only a row that stays (the list's only row) is
    // emptied, so the row that moved up keeps its values.
    if (field->RowCount() == rowsBefore) {
        TFePage* found = FindPage(page, instance);
        // CurrentRow counts from 0 and the row in a field reference from 1, hence row + 1: row 0
        // is addressed with RowToFieldRef(1). The values are cleared with notify false, so no
        // change message goes out per field.
        for (int number : EndlessGroupFields(ModuleLetter(), found->PageNumber(), field->BlockNumber())) {
            const std::uint32_t ref = std::uint32_t(number) | RowToFieldRef(row + 1);
            const QChar type = found->HasField(ref) ? found->FindField(ref)->TypeLetter() : QChar();
            if (type == u'X')
                SetText(page, instance, false, QString(), ref);
            else if (type == u'9')
                SetNumber(page, instance, false, 0.0, ref);
        }
    }
    const int rows = field->RowCount();
    // Selects the row that moved up, or the new last row. Deleting row 2 of 3 leaves 2 rows, and 2
    // >= 2 gives 1; deleting row 0 of 3 keeps 0. The max keeps an empty list at 0 instead of -1.
    const int select = row >= rows ? std::max(rows - 1, 0) : row;
    field->SetData(field->GetData());
    // Called only for its side effect of selecting the row; the result is not needed.
    GetField(page, instance, (fieldRef & 0xFFFF) | RowToFieldRef(select + 1));
    Notify(kNotifyEndlessRowDeleted, page, nullptr, 0, (fieldRef & 0xFFFF) | RowToFieldRef(select), instance);
}

// The starting page must exist even when a target is given, because it is checked first.
TFePage* TModule::NeighbourPageOf(int page, int target, bool forward, int instance)
{
    TFePage* current = FindPage(page, instance);
    if (!current) {
        TvShowMsg(QStringLiteral("Fxxx2"), kModuleMsgNoNeighbourPage);
        return nullptr;
    }
    // An explicit target is taken as it is: neither the direction nor the skip flag matters.
    if (target != 0) {
        TFePage* found = FindPage(target, instance);
        if (!found)
            TvShowMsg(QStringLiteral("Fxxx1"), kModuleMsgNoNeighbourPage);
        return found;
    }
    auto* form = dynamic_cast<TForm*>(current->Parent());
    const std::vector<TFePage*>& pages = form->Pages();
    const int n = int(pages.size());
    // Positions count from 1, so the page at a position is pages[position - 1]. With four pages of
    // which the third is skipped, going forward from position 2 passes 3 and stops at 4, giving
    // pages[3].
    int position = int(std::find(pages.begin(), pages.end(), current) - pages.begin()) + 1;
    // Indexes the list without a range check, so both loops test the bounds of the position first.
    // Empty slots count as skipped.
    const auto skipped = [&pages](int p) { return !pages[size_t(p - 1)] || pages[size_t(p - 1)]->IsSkipped(); };
    if (forward) {
        do
            ++position;
        while (position <= n && skipped(position));
    } else {
        do
            --position;
        while (position >= 1 && skipped(position));
    }
    // Running off either end answers nullptr without a message, unlike a missing target page.
    return position >= 1 && position <= n ? pages[size_t(position - 1)] : nullptr;
}

QString TModule::PageCaption(std::uint8_t pageNo)
{
    TRawPageRecord record;
    // The package lookup takes the module first and the page second, the reverse of Fill in
    // ModulePageRecord.
    const TDuzoPageData* page = GetDuzoPackageData().FindPage(std::uint8_t(ModuleNumber()), pageNo);
    return page ? page->Caption : QString();
}

QString TModule::PageTitle(std::uint8_t pageNo, int)
{
    TRawPageRecord record;
    // The title comes from the package record alone, so it is the same for each instance and needs
    // no open form.
    return ModulePageRecord(ModuleNumber(), pageNo, record) ? record.SecondText() : QString();
}

QString TModule::PageDescription(int page, int instance)
{
    QString text = QStringLiteral(" ");
    TRawPageRecord record;
    if (!ModulePageRecord(ModuleNumber(), page, record))
        return text;
    // The shown number appears only when the form of this instance exists and its number is not 0;
    // otherwise the description goes straight on to the name.
    if (TForm* form = FindForm(record.OwnerFormId(), instance); form && form->ShownNumber() != 0)
        text += TvGetMsgTextFmt(kModuleMsgShownNumber, {form->ShownNumber()});
    QString name = TvRemoveSpaces(record.PageName());
    // The last character of the page name is dropped; chop leaves an empty name empty.
    name.chop(1);
    return text + QStringLiteral("   ") + name;
}

QString TModule::FormCaption(const QString& name, int instance) const
{
    // At most 18 + 1 + 3 = 22 characters. Short names are not padded, so "ABC" and 2 give "ABC 2",
    // while instance 1234 is shown as 123.
    return (name.left(18) + u' ' + QString::number(instance).left(3)).left(22);
}

void TModule::HandleCommand(TMessage& message)
{
    if (message.Msg != kWmCommand) {
        TFeModule::HandleCommand(message);
        return;
    }
    if (message.WParam == kCommandOpenFormPage && message.LParam) {
        const auto* packet = reinterpret_cast<const TFormPagePacket*>(message.LParam);
        TRawFormRecord record;
        // Byte 2 of FormRecord is the length of the form id and the id starts at byte 3. PageName
        // has its length in byte 0 and its text from byte 1.
        GetRawFormRecord(QString::fromLatin1(packet->FormRecord + 3, std::uint8_t(packet->FormRecord[2])), record);
        const QString pageName = QString::fromLatin1(packet->PageName + 1, std::min<int>(std::uint8_t(packet->PageName[0]), 22));
        // A result below 1 falls back to the first page.
        const int position = std::max(PageNumberInForm(pageName), 1);
        TForm* form = FindForm(record.FormId(), packet->Instance);
        // CreateForm can also answer null, so the form is tested again before it is shown.
        if (!form)
            form = CreateForm(record, packet->Instance, 0);
        TProtoPlatForm* app = TProtoPlatForm::Application();
        if (form && app && app->WindowManager())
            app->WindowManager()->ShowDocument(form, position + 0x20000);
        MarkCommandHandled(message);
        return;
    }
    if (message.WParam == kCommandRecalculateForm) {
        // Query answers a pointer as an integer. It is used only after IndexOf finds it among this
        // module's forms, so a form of another module is left alone.
        if (auto* form = reinterpret_cast<TForm*>(Query(3)); form && IndexOf(form) >= 0) {
            // The cast to an unsigned byte keeps page numbers above 127 from turning negative; a
            // form without pages gives 0.
            const int first = form->PageNumbers().isEmpty() ? 0 : std::uint8_t(form->PageNumbers().at(0));
            for (TFePage* page : form->Pages())
                if (page)
                    page->RefreshExcept(first, form->FormRecord().InstanceField());
            // Sent once, after the pages have been refreshed, so receivers see the new state.
            Notify(kNotifyFormRecalculated, int(Query(2)), nullptr, 0, 0, form->InstanceNo());
        }
        MarkCommandHandled(message);
        return;
    }
    TFeModule::HandleCommand(message);
}

TResMod* CurrentFeModule()
{
    // A dynamic_cast of null yields null, so a missing root, a root of another kind and a missing
    // module all end in nullptr.
    auto* root = dynamic_cast<TFeRoot*>(CurrentRoot());
    return root ? dynamic_cast<TResMod*>(root->CurrentModule()) : nullptr;
}

TResMod* FeModuleOf(int rootId, QChar letter)
{
    // Only looks the module up and does not make it current; use WithRootModule where the work
    // depends on the current module.
    auto* root = dynamic_cast<TFeRoot*>(FindRootById(rootId));
    return root ? root->ModuleByNumber(ModuleNumberOfLetter(letter)) : nullptr;
}

QString PageNameOf(QChar letter, int page)
{
    TRawPageRecord record;
    return ModulePageRecord(ModuleNumberOfLetter(letter), page, record) ? record.PageName().left(22) : QString();
}

QString PageListOfForm(const QString& formId)
{
    TRawFormRecord record;
    // Latin-1 maps each byte to the character with the same code, so the byte values of the page
    // list survive in the string.
    return GetRawFormRecord(formId, record) ? QString::fromLatin1(record.PageList()) : QString();
}

int InstanceFieldOfForm(const QString& formId)
{
    TRawFormRecord record;
    // 0 means either an unknown form or a record without an instance field; callers cannot tell
    // them apart.
    return GetRawFormRecord(formId, record) ? record.InstanceField() : 0;
}

bool FormIsMultiInstance(const QString& formId)
{
    TRawFormRecord record;
    return GetRawFormRecord(formId, record) && record.MultiInstance();
}

namespace {

TField* CurrentModuleField(int page, int instance, std::uint32_t fieldRef)
{
    TResMod* module = CurrentFeModule();
    // HasField is asked first because GetField shows a message for a missing page; the readers
    // built on this answer an empty value silently. A field that is found has its row selected as
    // a side effect.
    return module && module->HasField(page, instance, fieldRef) ? module->GetField(page, instance, fieldRef) : nullptr;
}

// Runs the action with the module of the root and letter current; the previous ones after.
void WithRootModule(int rootId, QChar letter, const std::function<void(TResMod&)>& action)
{
    const int previousRoot = CurrentRootId();
    auto* previousFe = dynamic_cast<TFeRoot*>(CurrentRoot());
    TProtoModule* previousModule = previousFe ? previousFe->CurrentModule() : nullptr;
    auto* root = dynamic_cast<TFeRoot*>(FindRootById(rootId));
    TResMod* module = root ? root->ModuleByNumber(ModuleNumberOfLetter(letter)) : nullptr;
    if (!module || !module->MakeCurrent())
        return;
    action(*module);
    // The action may delete modules, so the previous one is restored only if its root still lists
    // it; a null previous module is restored as null. This step matters even when the root did not
    // change, as the action's module replaced the root's current one.
    if (previousFe && (!previousModule || previousFe->IndexOf(previousModule) >= 0))
        previousFe->SetCurrentModule(previousModule);
    if (previousRoot >= 0)
        SelectRootById(previousRoot);
}

} // namespace

QString GetFieldText(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = CurrentModuleField(page, instance, fieldRef);
    return field ? field->GetText() : QString();
}

bool FieldHasFlag200(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = CurrentModuleField(page, instance, fieldRef);
    return field && field->GetAttribute(0x200);
}

void SetMemoText(int page, int instance, std::uint32_t fieldRef, const QString& text)
{
    if (TResMod* module = CurrentFeModule())
        module->SetMemo(page, instance, text.left(0xFFFF), fieldRef);
}

int MemoLength(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = CurrentModuleField(page, instance, fieldRef);
    // The type letter is checked before the static_cast, which makes no check of its own.
    return field && field->TypeLetter() == u'M' ? int(static_cast<TTextField*>(field)->Value().size()) : 0;
}

QString GetMemoText(int page, int instance, std::uint32_t fieldRef)
{
    TResMod* module = CurrentFeModule();
    const int length = MemoLength(page, instance, fieldRef);
    // GetMemo answers empty for a memo longer than the buffer size, so the exact length is passed.
    return module && length > 0 ? module->GetMemo(page, instance, length, fieldRef) : QString();
}

QString GetMemoTextOf(int rootId, QChar letter, int page, std::uint32_t fieldRef, int instance)
{
    TResMod* module = FeModuleOf(rootId, letter);
    if (!module || !module->HasField(page, instance, fieldRef) || module->FieldType(page, instance, fieldRef) != u'M')
        return QString();
    // The largest int lifts the length limit of GetMemo.
    return module->GetMemo(page, instance, 0x7FFFFFFF, fieldRef);
}

void RecalculateForm(const QString& formId, int instance)
{
    RecalculateFormIn(CurrentRootId(), formId, instance);
}

void RecalculateFormIn(int rootId, const QString& formId, int instance)
{
    // The module is derived from the form id, so callers need only the root. A form that does not
    // exist is passed over without a message.
    WithRootModule(rootId, FormModuleLetterOf(formId), [&](TResMod& module) {
        if (TForm* form = module.FindForm(formId, instance))
            form->Recalculate();
    });
}

void RemoveOrRecalculateForm(int rootId, const QString& formId, int instance)
{
    auto* module = dynamic_cast<TModule*>(FeModuleOf(rootId, FormModuleLetterOf(formId)));
    // Tested here because DeleteForm would show a message for a missing form.
    if (!module || !module->FormExists(formId, instance))
        return;
    if (module->OwnsFormWindows())
        WithRootModule(rootId, module->ModuleLetter(), [&](TResMod&) { module->DeleteForm(formId, instance); });
    else
        RecalculateFormIn(rootId, formId, instance);
}

void SetShownNumber(int page, int instance, int value)
{
    TResMod* module = CurrentFeModule();
    TRawPageRecord record;
    if (!module || !ModulePageRecord(module->ModuleNumber(), page, record))
        return;
    // The form is found through the owner in the page record, not by searching the page lists of
    // open forms.
    if (TForm* form = module->FindForm(record.OwnerFormId(), instance); form && form->FormRecord().InstanceField() != 0)
        form->SetShownNumber(value);
}

void SetShownNumberIn(int rootId, QChar letter, int page, int value, int instance)
{
    WithRootModule(rootId, letter, [&](TResMod&) { SetShownNumber(page, instance, value); });
}

void SetFormFlagsOf(int rootId, const QString& formId, int instance, std::uint8_t value)
{
    auto* root = dynamic_cast<TFeRoot*>(FindRootById(rootId));
    // Looks only in the root's current module, whatever module the form id belongs to; a form of
    // another module is not found and nothing happens.
    auto* module = root ? dynamic_cast<TResMod*>(root->CurrentModule()) : nullptr;
    if (TForm* form = module ? module->FindForm(formId, instance) : nullptr;
        form && form->FormRecord().InstanceField() != 0)
        form->SetFormFlags(value);
}

std::uint8_t FormFlagsOf(const QString& formId, int instance)
{
    TResMod* module = CurrentFeModule();
    if (TForm* form = module ? module->FindForm(formId, instance) : nullptr)
        return form->FormFlagsByte();
    TRawFormRecord record;
    return GetRawFormRecord(formId, record) ? record.DefaultFormFlags() : 0;
}

bool IsEndlessField(int page, int instance, std::uint32_t fieldRef)
{
    TField* field = fieldRef != 0 ? CurrentModuleField(page, instance, fieldRef) : nullptr;
    return field && field->GetAttribute(0x20);
}

bool IsEndlessFieldIn(int rootId, QChar letter, int page, std::uint32_t fieldRef, int instance)
{
    TResMod* module = FeModuleOf(rootId, letter);
    TField* field = module && fieldRef != 0 && module->HasField(page, instance, fieldRef)
                        ? module->GetField(page, instance, fieldRef)
                        : nullptr;
    return field && field->GetAttribute(0x20);
}

int EndlessRowCountIn(int rootId, QChar letter, int page, std::uint32_t fieldRef, int instance)
{
    if (!IsEndlessFieldIn(rootId, letter, page, fieldRef, instance))
        return 0;
    // The call above has just found this module and field, so neither is tested again.
    return FeModuleOf(rootId, letter)->GetField(page, instance, fieldRef)->RowCount();
}

void RefreshEndlessFieldOf(int page, int instance, std::uint32_t fieldRef)
{
    if (TResMod* module = CurrentFeModule())
        module->RefreshEndlessField(page, instance, fieldRef);
}

void NotifyRowDelete(int page, int instance, std::uint32_t fieldRef)
{
    // Only announces the row and deletes nothing. TModule::DeleteEndlessRow sends the same code
    // itself, so calling both announces the row twice.
    if (TResMod* module = CurrentFeModule())
        module->Notify(kNotifyEndlessRowDeleting, page, nullptr, 0, fieldRef, instance);
}
