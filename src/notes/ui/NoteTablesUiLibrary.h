#pragma once

// Registers the notes table view (document type 30) and the note-list printout.
void RegisterNoteTablesUi();
