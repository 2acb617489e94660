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
    bool BureauUsed() override;
    bool BureauConnected() override;

    // ---- save register ----
    bool BureauServerInUse() override;
    bool ConnectedToBureauServer() override;
    int AskSaveLocation(bool bureauDocument) override;
    bool EnsureLoggedIn() override;
    QString DisplayName() override;
};

// Start-up: connects with kind 1 when the bureau server is used (else 0), offers to reconnect when
// that kind was not reached and stores the kind reached as the register's server state.
void RegisterConnectionKindAtStart(TVorakConnection& connection);
// End of start-up, bureau only: connects again (offering to reconnect) and writes how long the
// register took to the debug window.
void RegisterBureauConnectionAtStartEnd(TVorakConnection& connection);
