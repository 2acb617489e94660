#pragma once

// Registers the note classes for reading model XML.
void RegisterNotes();
