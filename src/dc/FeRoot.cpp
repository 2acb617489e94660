/*
 * Manages the modules that hang under a document root as children, looked up by module number.
 * Requests for a form or a form page resolve a form record to its module number, and EnsureModule
 * then finds the module or asks the virtual factory for one. The factory here returns nothing, so
 * unless a derived root overrides it, no module is created and such requests end empty or go to
 * the base class. One module at most is current, held as a plain pointer to a child.
 */
#include "dc/FeRoot.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/HistoryStore.h"
#include "framework/ProtoForm.h"
#include "dc/FeForm.h"
#include "dc/FeModule.h"
#include "platform/Exception.h"

namespace {
// The main window learns that a module of the root owns form windows.
constexpr std::uint16_t kCommandFormWindowsOwned = 5266;
// Page lists of forms hold at most this many pages.
constexpr int kMaxPageListLength = 80;
} // namespace

TFeRoot::TFeRoot() = default;

TFeRoot::~TFeRoot()
{
    UnlockDocumentFile();
}

// An unknown module throws before anything is assigned, so the current module stays as it was. The
// first child gives 1, which keeps 0 free for none.
int TFeRoot::SetCurrentModule(TProtoModule* module)
{
    if (!module) {
        m_currentModule = nullptr;
        return 0;
    }
    const int position = IndexOf(module);
    if (position < 0)
        throw Exception(QStringLiteral("TFeRoot.SetCurrMod called with invalid module"));
    m_currentModule = module;
    return position + 1;
}

bool TFeRoot::PageAtPosition(const QString& formId, int position, int& page) const
{
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(formId);
    // An unknown form counts as having no pages, so each position fails. With 95 pages, position
    // 80 still works and 81 returns false; page is left unchanged on failure.
    const int count = form ? std::min(form->PageCount(), kMaxPageListLength) : 0;
    if (position < 1 || position > count)
        return false;
    page = form->Pages.at(size_t(position - 1));
    return true;
}

void TFeRoot::MarkRecovered()
{
    SetModified(true);
    UnlockDocumentFile();
    SetDocumentFileName(QString());
}

void TFeRoot::AddHistoryEntry(int kind, const QString& text)
{
    if (IHistoryStore* store = GetHistoryStore())
        store->AddHistoryEntry(kind, text);
}

std::unique_ptr<TResMod> TFeRoot::CreateModule(int)
{
    return nullptr;
}

TResMod* TFeRoot::ModuleByNumber(int number) const
{
    // The predicate accepts only TResMod children, which is what the cast back relies on.
    return static_cast<TResMod*>(FirstThat([number](TObject* item) {
        auto* module = dynamic_cast<TResMod*>(item);
        return module && module->ModuleNumber() == number;
    }));
}

// The test is OwnsFormWindows; whether a module holds changes plays no part.
bool TFeRoot::AnyModuleModified() const
{
    return FirstThat([](TObject* item) {
        auto* module = dynamic_cast<TModule*>(item);
        return module && module->OwnsFormWindows();
    }) != nullptr;
}

TResMod* TFeRoot::EnsureModule(int number)
{
    if (TResMod* found = ModuleByNumber(number))
        return found;
    std::unique_ptr<TResMod> module = CreateModule(number);
    if (!module)
        return nullptr;
    TResMod* added = module.get();
    // Must be evaluated before AddChild, otherwise the new module would count itself and the
    // command would never be sent.
    const bool firstOwner = !AnyModuleModified();
    AddChild(module.release());
    if (auto* owner = dynamic_cast<TModule*>(added); firstOwner && owner && owner->OwnsFormWindows())
        SendRequest(nullptr, kWmCommand, 0, kCommandFormWindowsOwned);
    // Runs last, so an override finds the module already among the children.
    AfterModuleCreated(added);
    return added;
}

bool TFeRoot::SelectModuleByLetter(QChar letter)
{
    if (letter.isNull()) {
        SetCurrentModule(nullptr);
        return true;
    }
    // A letter without a module returns false and keeps the current module; no module is created
    // here.
    TResMod* module = ModuleByNumber(ModuleNumberOfLetter(letter));
    if (!module)
        return false;
    SetCurrentModule(module);
    return true;
}

TForm* TFeRoot::FindOrCreateForm(const QString& formId, int instance)
{
    TRawFormRecord record;
    if (!GetRawFormRecord(formId, record))
        return nullptr;
    TResMod* module = EnsureModule(record.ModuleNumber());
    if (!module)
        return nullptr;
    // The search uses the id from the form record, not the text passed in.
    TForm* form = module->FindForm(record.FormId(), instance);
    return form ? form : module->CreateForm(record, instance, 0);
}

void TFeRoot::CollectStorageEntries(IStorageWriteManager* collector)
{
    // Modules add their entries before the root does. A null collector skips them but is still
    // handed to the base.
    if (collector) {
        ForEach([this, collector](TObject* item) {
            auto* module = dynamic_cast<TFeModule*>(item);
            if (module && !IsModuleReadOnly(module->ModuleNumber()))
                module->CollectStorageEntries(collector);
        });
    }
    TDcRoot::CollectStorageEntries(collector);
}

bool TFeRoot::IsModuleReadOnly(int number) const
{
    auto* module = dynamic_cast<TFeModule*>(ModuleByNumber(number));
    return !module || !module->IsPersistent();
}

// Only an existing module is asked, through its DeleteForm; none is created for this call.
void TFeRoot::ShowFormOfModule(const QString& formId, int instance)
{
    const QString id = formId.left(kMaxFormNameLength);
    TRawFormRecord record;
    if (!GetRawFormRecord(id, record))
        return;
    if (auto* module = dynamic_cast<TModule*>(ModuleByNumber(record.ModuleNumber())))
        module->DeleteForm(id, instance);
}

void TFeRoot::HandleCommand(TMessage& message)
{
    if (message.Msg == kWmCommand && message.WParam == kCommandOpenFormPage && message.LParam) {
        const auto* packet = reinterpret_cast<const TFormPagePacket*>(message.LParam);
        // Byte 21 of the packet's form record supplies the module number. If no module can be
        // made, the message falls through to the base class.
        if (TResMod* module = EnsureModule(std::uint8_t(packet->FormRecord[21]))) {
            module->HandleCommand(message);
            return;
        }
    }
    TDcRoot::HandleCommand(message);
}
