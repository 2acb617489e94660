#pragma once

class TVnResourceDataModule;

// The help commands of the main window: F1 ("&Sidhjälp") opens the page of what the main window
// shows, the topic commands of menu "&Hjälp" the page their action names.
void WireHelpHandlers(TVnResourceDataModule& module);
