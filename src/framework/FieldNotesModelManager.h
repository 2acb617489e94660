#pragma once

#include "System/Base/FieldNoteList.h"
#include "System/Base/modelview/ZolModelManager.h"
#include "framework/FieldNotesSettings.h"

#include <memory>

// What the application hands to every field-notes model manager.
class TFieldNotesModelManagerSettings : public TObject, public IFieldNotesSettingsReceiver
{
public:
    TPrintFieldNoteHeader OnPrintFieldNoteHeader;
    void TakeFieldNotesValues(const TFieldNotesModelManagerSettingsComponent& values) override
    {
        OnPrintFieldNoteHeader = values.OnPrintFieldNoteHeader;
    }
};

// The document-level service of field notes: it has no models and stores nothing; it gathers the
// note lists of the document's other model managers and prints a note.
class TFieldNotesModelManager : public TZOLModelManager
{
public:
    TFieldNotesModelManagerSettings& Settings() { return m_settings; }

    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView*) override
    {
        return nullptr;
    }
    void Initialize(IZOLModelManagerInitializator* initializator) override;

    // Every list of every model manager of the storage unit that provides field notes, in the
    // unit's order of managers.
    std::unique_ptr<TFieldNoteListList> GetFieldNoteLists();
    // Prints the note Copies times, or previews it once; nothing for Copies 0 or less. The
    // header handler is the manager's own, whatever the caller passes.
    void PrintNote(const IFieldNotePtr& note, bool preview, int reserved, int copies,
                   const TPrintFieldNoteHeader& onPrintHeader);
    // PrintNote as the print handler of the dialog and the all-notes view.
    TFieldNotePrintEvent PrintHandler();

private:
    TFieldNotesModelManagerSettings m_settings;
};

// The report of one note, as the print engine installs it: preview once or print Copies times.
using TFieldNoteReportPrinter = std::function<void(TZOLStorageUnit* unit, const IFieldNotePtr& note, bool preview,
                                                   int copies, const TPrintFieldNoteHeader& header)>;
void SetFieldNoteReportPrinter(TFieldNoteReportPrinter printer);

// The note lists of every model manager of the unit that provides field notes, in the unit's
// order of managers; asks no field-notes manager for them.
std::unique_ptr<TFieldNoteListList> CollectFieldNoteLists(TZOLStorageUnit& unit);

// The unit's field-notes manager, made on demand when create is set.
std::shared_ptr<TFieldNotesModelManager> GetFieldNotesModelManager(TZOLStorageUnit& unit, bool create);
void RegisterFieldNotesModelManager();
