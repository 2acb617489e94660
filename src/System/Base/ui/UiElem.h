#pragma once

#include <QString>

class QWidget;

// The program's main window (the first top-level main window); nullptr before it exists.
QWidget* MainFormWidget();
// Start-up check of the dialog layer; the window manager raises "Error UiElem.PostInit" on false.
bool PostInit();
// Runs the waiting events with the main window disabled, so no user input reaches it meanwhile;
// the main window is enabled again afterwards, also when an event handler fails.
void ProcessPendingMessages();
// Opens a help web page (http and https only).
void OpenHelpWebPage(const QString& address);
// The program file's name without folder and extension.
QString GetExeBaseName();
