#pragma once

#include <QString>
#include <functional>

class TVnResourceDataModule;

// The quiet check at the first start of a day: true when something newer is offered and the user
// wants to fetch it now (questions 2403 and 2414). An empty update host checks nothing (logged).
bool CheckForUpdatesAtStart(const QString& host, const QString& path, const QString& applicationId,
                            const QString& listFileName, const QString& applicationName);
// The check on request: the update dialog. True when packs were installed and the dialog closed
// with OK. The hook is asked before installation starts; false stops it.
bool CheckForUpdatesNow(const QString& host, const QString& path, const QString& applicationId,
                        std::function<bool()> beforeUpdate, const QString& listFileName);
// Whether the start-up check may go online: never with "Show updates" off; the question dialog
// when the policy says ask first; yes when it goes online without asking.
bool AskBeforeUpdateCheck(const QString& applicationName);
// The update dialog, unless the list could not be loaded (false then); true unless it closed
// with Cancel.
bool ShowUpdateForm();

// "&Uppdatera Tormelund Vantrol..." runs the application's check on request.
void WireUpdateHandlers(TVnResourceDataModule& module);
