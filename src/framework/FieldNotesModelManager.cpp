/*
 * Gathers the field notes of a storage unit and prints single notes through a replaceable report
 * function. Collecting asks each model manager in the unit whether it provides notes. Printing
 * needs a function installed through SetFieldNoteReportPrinter first; until then print requests
 * are dropped silently. That function is shared by all managers, while the header handler belongs
 * to each manager's settings.
 */
#include "framework/FieldNotesModelManager.h"

#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"

namespace {

// Built on first call, so installing a printer does not depend on static initialization order.
TFieldNoteReportPrinter& ReportPrinter()
{
    static TFieldNoteReportPrinter printer;
    return printer;
}

} // namespace

void TFieldNotesModelManager::Initialize(IZOLModelManagerInitializator* initializator)
{
    TZOLModelManager::Initialize(initializator);
    if (initializator)
        initializator->InitModelManagerSettings(&m_settings);
}

std::unique_ptr<TFieldNoteListList> TFieldNotesModelManager::GetFieldNoteLists()
{
    // Without a unit the result is an empty list, never null.
    TZOLStorageUnit* unit = GetStorageUnit();
    return unit ? CollectFieldNoteLists(*unit) : std::make_unique<TFieldNoteListList>();
}

std::unique_ptr<TFieldNoteListList> CollectFieldNoteLists(TZOLStorageUnit& unit)
{
    auto lists = std::make_unique<TFieldNoteListList>();
    for (int i = 0; i < unit.GetModelManagerCount(); ++i) {
        const std::shared_ptr<IZOLModelManager> manager = unit.GetModelManagerAt(i);
        // Null managers and those without notes are skipped.
        if (auto* provider = manager ? dynamic_cast<IFieldNotesProvider*>(manager.get()) : nullptr)
            provider->AddFieldNoteLists(*lists);
    }
    return lists;
}

void TFieldNotesModelManager::PrintNote(const IFieldNotePtr& note, bool preview, int, int copies,
                                        const TPrintFieldNoteHeader&)
{
    if (copies <= 0 || !note || !ReportPrinter())
        return;
    ReportPrinter()(GetStorageUnit(), note, preview, copies, m_settings.OnPrintFieldNoteHeader);
}

TFieldNotePrintEvent TFieldNotesModelManager::PrintHandler()
{
    // The weak pointer lets a view keep the handler without keeping the manager alive; once the
    // manager is gone, calls do nothing.
    std::weak_ptr<TZOLModelManager> self = weak_from_this();
    return [self](const IFieldNotePtr& note, bool preview, int reserved, int copies,
                  const TPrintFieldNoteHeader& header) {
        if (auto manager = std::dynamic_pointer_cast<TFieldNotesModelManager>(self.lock()))
            manager->PrintNote(note, preview, reserved, copies, header);
    };
}

void SetFieldNoteReportPrinter(TFieldNoteReportPrinter printer)
{
    ReportPrinter() = std::move(printer);
}

std::shared_ptr<TFieldNotesModelManager> GetFieldNotesModelManager(TZOLStorageUnit& unit, bool create)
{
    if (create)
        RegisterFieldNotesModelManager();
    return create ? unit.GetModelManager<TFieldNotesModelManager>() : unit.FindModelManager<TFieldNotesModelManager>();
}

void RegisterFieldNotesModelManager()
{
    TZOLModelManagerFactory& factory = GetZOLModelManagerFactory();
    // Runs at start-up and again on every creating lookup, so a repeated registration must be
    // skipped.
    if (!factory.IsRegistered(typeid(TFieldNotesModelManager)))
        factory.RegisterModelManager<TFieldNotesModelManager>();
}
