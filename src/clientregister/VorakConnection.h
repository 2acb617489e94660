#pragma once

#include "clientregister/VorakProtoConnection.h"
#include "framework/ClientRegisterConnection.h"

#include <functional>
#include <memory>

// Which store a back-end talks to.
enum class TVorakBackEndClass { Bureau, Network, Local };

// The register's dialogs, which the user-interface library installs.
class IClientRegisterDialogs
{
public:
    virtual ~IClientRegisterDialogs() = default;
    // The logon dialog: true with the pair the back-end accepted.
    virtual bool ExecutePasswordDialog(TTiVorakProtoConnection& backEnd, QString& userName, QString& password) = 0;
    // The client choice: the row chosen, -1 when cancelled.
    virtual int ExecutePersonForm(const QString& number, const QString& name, const TtiPersonLightList& list) = 0;
    // 1 a local file, 0 the bureau repository, 3 cancelled.
    virtual int AskSaveLocation(bool documentInRepository) = 0;
};
void SetClientRegisterDialogs(IClientRegisterDialogs* dialogs);
IClientRegisterDialogs* ClientRegisterDialogs();

struct TTiAdministratorInfo
{
    QString Id;
    QString Name;
};
using TTiAdministratorInfoList = std::vector<std::unique_ptr<TTiAdministratorInfo>>;

// The one object through which the program talks to the client register. It chooses, creates
// and owns the back-end, keeps the logon, the required server version and the application id,
// and offers the register's operations; without a back-end every forwarding operation answers
// its neutral value.
class TVorakConnection : public TVorakConnectionBase
{
public:
    using BackEndCreator = std::function<std::unique_ptr<TTiVorakProtoConnection>()>;

    TVorakConnection();
    ~TVorakConnection() override;

    // The back-ends this program can create; a class without creator cannot be connected.
    static void SetBackEndCreator(TVorakBackEndClass backEndClass, BackEndCreator creator);

    // 0 none, 1 server (bureau or COM), 2 local files, 3 bureau server, 4 COM server.
    virtual void Connect(unsigned char kind);
    bool EnsureLoggedIn();
    bool Reconnect();
    QString GetRegisterName() const;
    unsigned char Kind() const { return m_kind; }
    TTiVorakProtoConnection* BackEnd() const { return m_backEnd.get(); }
    bool BackEndIsBureau() const { return m_backEnd && m_backEndClass == TVorakBackEndClass::Bureau; }

    void SetApplicationId(int id) override;
    bool IsBureauFeatureEnabled(const QString& featureName);
    void GetUserOffice(const QString& user, int& office, bool& flag);
    void* GetServerInterface();

    int RequiredMajorVersion() const { return m_requiredMajor; }
    int RequiredMinorVersion() const { return m_requiredMinor; }
    void SetRequiredVersion(int major, int minor);
    bool FileImportMode() const { return m_fileImportMode; }
    void SetFileImportMode(bool on) { m_fileImportMode = on; }
    bool ShowInternationalPhone() const { return m_showInternationalPhone; }
    bool ShowPhoneExtension() const { return m_showPhoneExtension; }
    TTiAdministratorInfoList& Administrators() { return m_administrators; }

    // ---- clients ----
    std::unique_ptr<TtiCustomClient> CreateClientOfType(int personType);
    virtual std::unique_ptr<TtiCustomClient> CreateClientForSsn(const QString& clientId, const QString& number);
    bool AddClient(TtiCustomClient& client, const QString& periodId);
    bool UpdateClient(TtiCustomClient& client, const QString& periodId);
    bool ClientExists(const QString& clientId);
    bool ClientKeyExists(const QString& clientKey);
    std::unique_ptr<TtiCustomClient> GetClient(const QUuid& clientId);
    std::unique_ptr<TtiCustomClient> GetClientByKey(const QString& clientKey);
    QString FindClientId(const QString& displayName, const QString& number);
    bool RegisterCustomer(const QString& clientId, const QString& userName, const QString& customerNumber);
    // The clients with that number and one "Add as new client" entry after them; false for none.
    bool FindClientsBySsn(const QString& number, TtiPersonLightList& list);
    // The one client of the list with that person type (and, for a sole proprietorship, that
    // name); none when there are none or several.
    std::unique_ptr<TtiCustomClient> FindUniqueClient(const TtiPersonLightList& list, int personType,
                                                      const QString& displayName);
    int ChooseClient(const QString& number, const QString& displayName, const TtiPersonLightList& list);
    std::unique_ptr<TtiCustomClient> LookupClient(const QString& clientId, const QString& displayName,
                                                  const QString& number, bool& isNew, bool interactive,
                                                  bool& ambiguous, int personType, bool guidFlag);
    bool TransferClient(TtiCustomClient& client, bool asNew, const QString& periodId, bool registerWithoutNumber);

    // ---- catalogues ----
    std::unique_ptr<std::vector<TVorakStage*>> GetServiceStages(const QString& serviceName);
    int GetServiceId(const QString& serviceName);
    QString GetServiceName(int serviceId);
    QString GetStageText(const QString& serviceName, int stageId);
    QString GetStatusText(const QString& serviceName, const QString& stageText, int statusId);
    QString GetStatusTextByIds(int serviceId, int stageId, int statusId);
    int GetAddressTypeId(const QString& typeName);
    int GetPhoneNumberTypeId(const QString& typeName);
    bool IsStageMissing(int serviceId, int stageId);
    int AddStageToService(int serviceId, int stageId);

    // ---- work items and periods ----
    int SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                       const QString& fileName, const QString& defaultPath, int first, int second,
                       const QString& administrator, bool flag, const QString& note);
    void NotifyChanged(int value);
    QString GetPeriodId(TDateTime start, TDateTime end);
    QString GetClientPeriodId(const QString& clientId, int year, int month);
    QString GetPeriodText(const QString& periodId);
    QString GetClientFolder(const QString& clientId, const QString& periodId, int serviceId, int stageId);
    bool HasDocumentFolders();
    QString GetUserId(const QString& userName);

    // ---- documents ----
    std::unique_ptr<TZolFileInfoList> GetFileList(const QString& extensionFilter, const QString& organisationNumber,
                                                  const QString& folder, int periodFilter, const QString& searchText,
                                                  int filterKind, const QString& userId);
    bool IsRepositoryFile(const QString& path);
    void NotifyDocumentOpened(const QString& clientId, const QString& path);

    // 1 a local file, 0 the bureau repository, 3 cancelled.
    int AskSaveLocation(bool documentInRepository);

private:
    bool RegisterAndUpdate(TtiCustomClient& client, const QString& periodId, bool registerWithoutNumber);
    std::unique_ptr<TtiCustomClient> LoadClient(const QString& clientId, bool guidFlag);

    std::unique_ptr<TTiVorakProtoConnection> m_backEnd;
    TVorakBackEndClass m_backEndClass = TVorakBackEndClass::Bureau;
    bool m_showInternationalPhone = false;
    bool m_showPhoneExtension = false;
    unsigned char m_kind = 0;
    int m_requiredMajor = 2;
    int m_requiredMinor = 3;
    bool m_fileImportMode = false;
    TTiAdministratorInfoList m_administrators;
};

// The program's front object; nullptr while none exists.
TVorakConnection* VorakConnection();

// A new GUID; raises "Cannot generate unique key" when the system gives none.
QUuid CreateGuidKey();
