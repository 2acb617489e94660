#pragma once

// The external functions through which formulas talk to the user and move the form view: Ask and
// AskInMuteMode put a yes/no question, Msg and MsgInMuteMode show a message, GotoPage and
// GotoPageReplace ask for a page of a form instance to be shown.

void RegisterWindowExternalFunctions();
// Removes exactly the names RegisterWindowExternalFunctions registered.
void UnregisterWindowExternalFunctions();

// A stack of guards of the form view's navigation in progress: a message or question shown by a
// formula meanwhile clears the top one, which stops the navigation where it is.
void PushNavigationGuard();
void PopNavigationGuard();
bool NavigationGuardHolds();
void StopNavigation();

// While the form view commits a typed value and moves on (a field change in progress), the
// messages formulas raise wait: they are shown, each text once, when the outermost field change
// has ended, so the value is committed and the next field has the focus before the message comes,
// and the keys typed next reach that field. Questions are asked at once: their answer is needed.
void BeginFieldChange();
void EndFieldChange();
