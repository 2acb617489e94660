#pragma once

// Registers the note classes for reading model XML and installs the group's note-manager factory.
void RegisterNotes();
