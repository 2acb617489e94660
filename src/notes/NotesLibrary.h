#pragma once

// Registers the note classes for reading model XML.
void RegisterNotes();

// Installs the group's note tables (the note-table manager) into the group library.
void RegisterNoteTables();
