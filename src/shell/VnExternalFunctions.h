#pragma once

// The external functions of formulas that reach the desktop or the form view: the PDF reader, the
// web browser, the date picker of a form and the current field of a form view.
void RegisterShellExternalFunctions();
void UnregisterShellExternalFunctions();
