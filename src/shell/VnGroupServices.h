#pragma once

#include <QString>

class TVnRoot;

// What the shell's group commands ask of the client register and of the group's acquisition
// module. The client register does not talk to the shell yet, so its answers here are those of a
// program without it: no bureau server, no client to fill a group from, and no group tables to
// show. The acquisition answers come from the group's own module. The libraries that bring the
// rest install an object of their own at start-up.
class IVnGroupServices
{
public:
    virtual ~IVnGroupServices() = default;

    // ---- client register ----
    // Connects the register with the kind asked for (1 server).
    virtual void ConnectRegister(int /*kind*/) {}
    // The bureau server answers whether the path lies in its document repository.
    virtual bool InBureauRepository(const QString& /*path*/) { return false; }
    // Fills the group's parent company from the register's client; false when nothing was filled.
    virtual bool ImportClient(TVnRoot& /*root*/, const QString& /*clientId*/) { return false; }
    virtual void NotifyDocumentOpened(const QString& /*clientId*/, const QString& /*path*/) {}
    // The bureau server is used, and the program is connected to it.
    virtual bool BureauUsed() { return false; }
    virtual bool BureauConnected() { return false; }
    // The register's connection mode: 0 off, 1 network, 2 local. The connection takes a mode or
    // refuses it (false); the stored mode is the register's setting, which the connection starts in.
    virtual int ConnectionMode() { return 0; }
    virtual bool SetConnectionMode(int mode) { return mode == 0; }
    virtual int StoredConnectionMode() { return 0; }
    virtual void StoreConnectionMode(int /*mode*/) {}
    // The register's id of the group's period; empty without the register.
    virtual QString GroupPeriodId(TVnRoot& /*root*/) { return {}; }

    // ---- acquisition module ----
    // A K3 group just opened: its balance layout's rows are rebuilt and the company list's K3 state
    // refreshed. The default does what the layouts can do by themselves.
    virtual void RefreshK3(TVnRoot& root);
    virtual void SynchronizeAcquisition(TVnRoot& root);
    // 1 group statements, 2 cash flow.
    virtual void SetWorkflowKind(TVnRoot& root, int kind);
    // Has the module's overview rebuilt (its observers get notification 1).
    virtual void RefreshAcquisitionOverview(TVnRoot& root);
    // Whether the group's acquisition analysis is in use (its module is on).
    virtual bool AcquisitionInUse(TVnRoot& root);
    // Switches the group's acquisition module on or off.
    virtual void SetAcquisitionModule(TVnRoot& root, bool on);
    // While the module stays off: its forms are left alone (the user declined the analysis, true)
    // or still updated.
    virtual void SetAcquisitionFormsDisabled(TVnRoot& root, bool disabled);

    // ---- group views the group library does not hold ----
    // Shows the view of the document type (21 balance-sheet table, 22 income-statement table, 26
    // cash-flow layout, 27 cash-flow table, 29 yearbook notes, 30 note table); false when the
    // program has no such view yet. The default shows the two cash-flow views and the yearbook notes.
    virtual bool ShowGroupView(TVnRoot& root, int docType);
};

// Installs the services (nullptr: the answers above) and answers the installed ones.
void SetVnGroupServices(IVnGroupServices* services);
IVnGroupServices& VnGroupServices();
// The services installed; nullptr while none are.
IVnGroupServices* InstalledVnGroupServices();

// The action the shell shows a group document with once it is opened.
inline const QString kShowCompanyListAction = QStringLiteral("ShowCompanyListAction");
// Queues an action of the action module by name, run when the program is idle; dropped while the
// shell has installed no hooks.
void QueueShellAction(const QString& name);
