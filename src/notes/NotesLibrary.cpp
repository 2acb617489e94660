/*
 * Enters the classes that notes are built from, ordinary and sum variants alike, in the model
 * registry, so that reading model XML can create them, and then has the factories for the group's
 * notes set up.
 */
#include "notes/NotesLibrary.h"

#include "System/Base/modelview/MvModelXml.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteManager.h"
#include "notes/NoteWriteDowns.h"
#include "notes/VnNoteManager.h"

void RegisterNotes()
{
    TRegisteredModels& registry = TRegisteredModels::Instance();
    registry.Register<TNoteManager>();
    registry.Register<TStaticTextGroup>();
    registry.Register<TStaticTextSumGroup>();
    registry.Register<TListHeaderGroup>();
    registry.Register<TSumListHeaderGroup>();
    registry.Register<TListGroup>();
    registry.Register<TSumListGroup>();
    registry.Register<TTextGroup>();
    registry.Register<TSumTextGroup>();
    registry.Register<TNote>();
    registry.Register<TSumNote>();
    registry.Register<TWriteDownsGroup>();
    registry.Register<TWriteDownsSumGroup>();
    registry.Register<TBoughtInventoriesGroup>();
    registry.Register<TBoughtInventoriesSumGroup>();
    // From here on a group root gets a TVnNoteManager as its yearbook notes.
    RegisterYearbookNotes();
    RegisterNoteTables();
}
