#pragma once

// The external functions the forms engine itself offers to formulas: checks and conversions of
// values, personal numbers, session state, and the creation, deletion and renumbering of form
// instances and endless rows. Functions that need the form view, a dialog or another program are
// not among them; a formula that calls one is answered as for any unknown name.

// Registers every function with the process-wide registry; called once at start-up.
void RegisterStandardExternalFunctions();
// Removes exactly the names RegisterStandardExternalFunctions registered; called at program end.
void UnregisterStandardExternalFunctions();
