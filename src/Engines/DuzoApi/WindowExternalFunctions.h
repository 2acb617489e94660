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
