#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class TVnResourceDataModule;

// The quiet check at the first start of a day: true when something newer is offered and the user
// wants to fetch it now (questions 2403 and 2414). An empty update host checks nothing (logged).
bool CheckForUpdatesAtStart(const QString& host, const QString& path, const QString& applicationId,
                            const QString& listFileName, const QString& applicationName);
// The same check without holding the main window while the list comes: the steps that need the
// user (the question before going online) run at once, the list is fetched on a thread of its
// own, and once it has come (or failed) `done` runs on the GUI thread with the answer
// CheckForUpdatesAtStart gives. When no check is due nothing starts and `done` never runs.
// Destroying the object abandons a fetch under way (and `done` does not run).
class TStartupUpdateCheck
{
public:
    TStartupUpdateCheck(const QString& host, const QString& path, const QString& applicationId,
                        const QString& listFileName, const QString& applicationName, std::function<void(bool)> done);
    ~TStartupUpdateCheck();
    TStartupUpdateCheck(const TStartupUpdateCheck&) = delete;
    TStartupUpdateCheck& operator=(const TStartupUpdateCheck&) = delete;

    // True while the list is being fetched.
    bool Running() const;

private:
    std::atomic_bool m_cancel{false};
    std::unique_ptr<QThread> m_thread;
    // Receives the end of the fetch on the GUI thread while this object lives.
    QObject m_context;
};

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
