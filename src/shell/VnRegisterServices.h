#pragma once

#include "group/VnRootSave.h"
#include "shell/VnGroupServices.h"

class TVorakConnection;

// The group program's answers about the client register, taken from the front object.
class TVnRegisterServices : public IVnGroupServices, public IVnSaveRegister
{
public:
    // ---- group services ----
    void ConnectRegister(int kind) override;
    bool InBureauRepository(const QString& path) override;
    bool ImportClient(TVnRoot& root, const QString& clientId) override;
    void NotifyDocumentOpened(const QString& clientId, const QString& path) override;
    bool BureauUsed() override;
    bool BureauConnected() override;
    QString GroupPeriodId(TVnRoot& root) override;

    // ---- save register ----
    bool BureauServerInUse() override;
    bool ConnectedToBureauServer() override;
    int AskSaveLocation(bool bureauDocument) override;
    bool EnsureLoggedIn() override;
    void LinkGroupToClient() override;
    bool HasDocumentFolders() override;
    QString GroupFolder() override;
    QString DisplayName() override;
    bool AskBureauFileName(const QString& clientId, const QString& period, QString& name, QString& folder) override;
    bool RegisterGroup(const QString& path) override;
    void SaveGroupStage(const QString& path) override;
};

struct TWizardBureauFiles;
// The bureau file store as the new-group wizard lists it, answered by the front object.
TWizardBureauFiles RegisterWizardBureauFiles();

// Start-up: connects with kind 1 when the bureau server is used (else 0), offers to reconnect when
// that kind was not reached and stores the kind reached as the register's server state.
void RegisterConnectionKindAtStart(TVorakConnection& connection);
// Start-up after the kind is chosen: a connected register keeps its launch entry for this program.
void RegisterLaunchPathAtStart(TVorakConnection& connection);
// End of start-up, bureau only: connects again (offering to reconnect) and writes how long the
// register took to the debug window.
void RegisterBureauConnectionAtStartEnd(TVorakConnection& connection);
