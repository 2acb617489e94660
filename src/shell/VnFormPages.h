#pragma once

#include <QString>

class QTabBar;
class QWidget;
class TTkFormAction;
class TVnResourceDataModule;

// A form page id as the form actions and "Gå til skjema" give it, with the default instance
// suffix: "-1" when it has no "-", "1" when it ends with one; at most 22 characters.
QString PageIdWithDefaultSuffix(const QString& page);
// OnShowForm of the form actions: the action's page in the work area when an instance is asked.
void TkFormActionShowForm(TTkFormAction& action, int instance);
// The main window's question whether a monitor shows a form view: its form id and page selector.
bool FormViewOfMonitor(QWidget* monitor, QString& formId, QTabBar*& selector);
// Attaches the form-page handlers ("&Sidval...", the form actions' show handler) to the module.
void WireFormPageHandlers(TVnResourceDataModule& module);
