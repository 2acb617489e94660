#pragma once

// Registers the note classes for reading model XML and installs the group's note-manager factory.
void RegisterNotes();

// Installs the group's note tables (the note-table manager) into the group library.
void RegisterNoteTables();
