#pragma once

// The external functions the forms engine itself offers to formulas: checks and conversions of
// values, personal numbers, session state, and the creation, deletion and renumbering of form
// instances and endless rows. Questions, messages and page requests are in
// WindowExternalFunctions; functions of the desktop are registered by the shell.

// Registers every function with the process-wide registry; called once at start-up.
void RegisterStandardExternalFunctions();
// Removes exactly the names RegisterStandardExternalFunctions registered; called at program end.
void UnregisterStandardExternalFunctions();
