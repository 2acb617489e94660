#pragma once

#include <QString>
#include <functional>

// What saving a group file asks of the client register. The answers here are those of a program
// without register: the bureau server is not used, and every bureau step says no. The program
// installs its client register's answers.
class IVnSaveRegister
{
public:
    virtual ~IVnSaveRegister() = default;
    virtual bool BureauServerInUse() { return false; }
    // The program is connected to the bureau server now.
    virtual bool ConnectedToBureauServer() { return false; }
    // Where a save-as goes: 0 the bureau repository, 1 a local file, 3 cancelled.
    virtual int AskSaveLocation(bool /*bureauDocument*/) { return 1; }
    virtual bool EnsureLoggedIn() { return false; }
    virtual void LinkGroupToClient() {}
    virtual bool HasDocumentFolders() { return false; }
    virtual QString GroupFolder() { return {}; }
    virtual QString DisplayName() { return {}; }
    // The register's save dialog; it may change the name and folder. False when not confirmed.
    virtual bool AskBureauFileName(const QString& /*clientId*/, const QString& /*period*/, QString& /*name*/,
                                   QString& /*folder*/)
    {
        return false;
    }
    // Records the saved file in the register; raises when the register fails.
    virtual bool RegisterGroup(const QString& /*path*/) { return false; }
    virtual void SaveGroupStage(const QString& /*path*/) {}
};

// Installs the register a save asks (nullptr: the local-only answers) and answers the installed one.
void SetVnSaveRegister(IVnSaveRegister* saveRegister);
// The register installed; nullptr while none is.
IVnSaveRegister* InstalledVnSaveRegister();
IVnSaveRegister& VnSaveRegister();

// What a save needs of the application: the save-file dialog (false on cancel), the default
// file name of the group, and what follows a written file (the recent files, the application's
// modified state).
struct TVnSaveHooks
{
    std::function<bool(const QString& title, const QString& extension, const QString& filter, QString& name,
                       QString& folder)>
        SaveDialog;
    std::function<QString()> DefaultFileName;
    std::function<void(const QString& path)> Saved;
};
void SetVnSaveHooks(TVnSaveHooks hooks);
const TVnSaveHooks& VnSaveHooks();

// The name a file made of the current group's figures is proposed under: the name of the group's
// file without its extension, else the name its first save would propose; empty without a group
// or, unsaved, without a parent company.
QString CurrentGroupFileTitle();
// The folder of the open group's file (with a trailing "/"); empty while it has none.
QString CurrentGroupFileFolder();
