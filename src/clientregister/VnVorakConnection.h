#pragma once

#include "clientregister/VorakConnection.h"

#include <functional>

class TCompanyList;
class TJuridicalPerson;

// What filling a new group from a client asks of the application: the work area with the company
// list shown, and everything closed again when the user cancels the parent's dialog. The shell
// installs them.
struct TVnClientGroupHooks
{
    std::function<void()> ShowGroupWorkArea;
    std::function<void()> CloseAllDocuments;
};

// The group program's front object: a group's parent company corresponds to one client of the
// register, and the group file is the client's work item of service -8, stage -25.
class TVnVorakConnection : public TVorakConnection
{
public:
    static constexpr int kGroupServiceId = -8;
    static constexpr int kGroupStageId = -25;
    static constexpr int kGroupStatusId = 0;

    TVnVorakConnection();
    ~TVnVorakConnection() override;

    static void SetGroupHooks(TVnClientGroupHooks hooks);

    void Connect(unsigned char kind) override;
    void ImportClient(const QString& clientId);
    void CopyClientToGroup(const QString& clientId);
    bool RegisterGroup(const QString& fileName);
    bool ExportGroupToClient(const QString& fileName);
    bool LinkGroupToClient();
    QString GetGroupPeriodId();
    int GetGroupStageId() const { return kGroupStageId; }
    TDateTime GetGroupPeriodStart();
    TDateTime GetGroupPeriodEnd();
    QString GetGroupFolder();
    void SaveGroupStage(const QString& fileName);
    bool ShowSaveNameDialog(const QString& first, const QString& second, QString& fileName, QString& folder);
    // The register's launch entry for this program follows the program's folder.
    void CheckLaunchPath();

    // When set, it becomes the Admin of every client filled from the group.
    QString ExportAdministrator;

private:
    void FillClientFromGroup(TtiCustomClient& client, const TJuridicalPerson& parent);
    void FillParentFromClient(const TtiCustomClient& client, TJuridicalPerson& parent, const QString& clientId);
    QString ClientPeriodText(const QString& clientId, const TJuridicalPerson& parent);

    int m_addressIndex = -1;
    int m_workPhoneIndex = -1;
    int m_mobilePhoneIndex = -1;
};

// The front object when it is the group program's; nullptr otherwise.
TVnVorakConnection* VnVorakConnection();

// The save-name dialog, which the user-interface library installs; false when none is.
using TBureauSaveNameDialog = std::function<bool(const QString& first, const QString& second, const QString& folder,
                                                 QString& fileName)>;
void SetBureauSaveNameDialog(TBureauSaveNameDialog dialog);
