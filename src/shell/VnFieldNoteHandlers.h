#pragma once

class TVnResourceDataModule;

// The field-note commands: the note of the current cell or form field (Shift+F2) and the list of
// every note of the group document (Shift+F3).
void WireFieldNoteHandlers(TVnResourceDataModule& module);
