/*
 * Hooks the note tables into the framework: one factory opens a window for a note manager, inside
 * a host widget if one is given, and one function prints note lists.
 */
#include "notes/ui/NoteTablesUiLibrary.h"

#include "framework/ui/MonitorClasses.h"
#include "group/NoteTableHooks.h"
#include "notes/NoteTableManager.h"
#include "notes/ui/NoteListPrint.h"
#include "notes/ui/NotesMonitor.h"

namespace {

TProtoMonitor* CreateNoteTablesMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    auto* manager = dynamic_cast<TNoNoteManager*>(document);
    // A document of another type yields null, not a window.
    if (!manager)
        return nullptr;
    return host ? new TNoNotesMonitor(owner, manager, nullptr, host) : new TNoNotesMonitor(owner, manager);
}

} // namespace

void RegisterNoteTablesUi()
{
    RegisterMonitorClass(kNoteTableDocType, {CreateNoteTablesMonitor});
    SetNoteListPrinter(PrintNoteListPages);
}
