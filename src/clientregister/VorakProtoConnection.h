#pragma once

#include "System/Base/DateTimeValue.h"
#include "clientregister/ClientParts.h"
#include "clientregister/Clients.h"
#include "clientregister/Periods.h"
#include "clientregister/Services.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

using TTiStagesList = std::vector<std::unique_ptr<TTiStagesListItem>>;

// The back-end of the client-register connection: whatever stores the clients, work items,
// periods and client documents. The front object owns exactly one. Operations report failure by
// their result (false, 0, -1, none, empty text); what a store raises reaches the caller. It keeps
// the register's catalogues of services, address types and phone-number types.
class TTiVorakProtoConnection
{
public:
    TTiVorakProtoConnection() = default;
    virtual ~TTiVorakProtoConnection() = default;
    TTiVorakProtoConnection(const TTiVorakProtoConnection&) = delete;
    TTiVorakProtoConnection& operator=(const TTiVorakProtoConnection&) = delete;

    virtual bool HasDocumentFolders() = 0;
    virtual void LoadServiceStages(int serviceId) = 0;
    virtual void LoadStageStatuses(int serviceId, TVorakStage& stage) = 0;
    // Opens the store, checks the server version and fills the catalogues; shows its own message
    // and answers false on failure.
    virtual bool Connect(int requiredMajor, int requiredMinor) = 0;
    virtual bool IsServerVersionAtLeast(int major, int minor) = 0;
    virtual bool Login() = 0;
    // 0 when the register accepts the pair.
    virtual int CheckUser(const QString& userName, const QString& password) = 0;
    virtual bool AddClient(TtiCustomClient& client, const QString& periodId) = 0;
    virtual bool UpdateClient(TtiCustomClient& client, const QString& periodId) = 0;
    virtual bool ClientExists(const QString& clientId) = 0;
    virtual bool ClientKeyExists(const QString& clientKey) = 0;
    virtual std::unique_ptr<TtiCustomClient> GetClient(const QUuid& clientId) = 0;
    virtual std::unique_ptr<TtiCustomClient> GetClientByKey(const QString& clientKey) = 0;
    // Appends one entry per client with that number.
    virtual void FindClientsBySsn(const QString& number, TtiPersonLightList& list) = 0;
    virtual void LoadCompanyRoles(TtiJuridicalPerson& client, const QString& periodId) = 0;
    virtual QString FindClientId(const QString& displayName, const QString& number) = 0;
    virtual int AddStageToService(int serviceId, int stageId) = 0;
    virtual int UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId,
                                  int statusId, const QString& fileName, const QString& defaultPath, int first,
                                  int second, const QString& administrator, const QString& note) = 0;
    virtual int SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId,
                               int statusId, const QString& fileName, const QString& defaultPath, int first,
                               int second, const QString& administrator, bool flag, const QString& note) = 0;
    virtual void* GetServerInterface() = 0;
    virtual int GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId) = 0;
    virtual QString GetPeriodId(TDateTime start, TDateTime end) = 0;
    virtual int GetPeriodTypeId(TDateTime start, TDateTime end) = 0;
    virtual QString GetClientPeriodId(const QString& clientId, int year, int month) = 0;
    virtual QString GetPeriodText(const QString& periodId) = 0;
    virtual bool RegisterCustomer(const QString& clientId, const QString& userName, const QString& customerNumber) = 0;
    virtual int CountClients(const QString& displayName, const QString& number, const QString& third) = 0;
    virtual QString GetDeclarationPeriodId(const QString& clientId, const QString& year) = 0;
    virtual bool HasDeclarationPeriod(const QString& clientId, const QString& year) = 0;
    virtual void SetClientFlag(int key, const QString& text, bool flag, int number) = 0;
    virtual bool CheckNumber(int number) = 0;
    virtual int StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId) = 0;
    virtual void NotifyChanged(int value) = 0;
    virtual QString GetClientFolder(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                                    const QString& extra) = 0;
    virtual void SetStageDataFile(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                                  const QString& localFileName, const QString& sourceFileName) = 0;
    virtual std::unique_ptr<TTiStatusList> GetStageChecklist(const QString& clientId, const QString& periodId,
                                                             int serviceId, int stageId) = 0;
    virtual std::unique_ptr<TTiStagesList> GetPeriodStages(const QString& clientId, const QString& periodId,
                                                           int serviceId) = 0;
    virtual QString AddTKABDocument(const QString& fileName, const QString& note, const QString& clientId,
                                    const QString& userId, int operation) = 0;
    virtual void UpdateTKABDocument(const QString& first, const QString& fileName, const QString& note, int fourth,
                                    const QString& userId, const QString& clientId) = 0;
    virtual bool FileExistsCSS(const QString& first, const QString& second, const QString& third) = 0;

    // What a back-end without a document repository answers.
    virtual bool IsRepositoryFile(const QString& path);
    virtual void NotifyDocumentOpened(const QString& clientId, const QString& path);
    virtual QString GetUserId(const QString& userName);
    virtual std::unique_ptr<TZolFileInfoList> GetFileList(const QString& extensionFilter,
                                                          const QString& organisationNumber, const QString& folder,
                                                          int periodFilter, const QString& searchText, int filterKind,
                                                          const QString& userId);
    virtual void GetUserOffice(const QString& user, int& office, bool& flag);
    virtual void SetApplicationId(int applicationId);

    // Lookups over the catalogues; by name they take the first match.
    int GetServiceId(const QString& serviceName) const;
    QString GetServiceName(int serviceId) const;
    void EnsureServiceStages(const QString& serviceName);
    // The service's stage objects themselves; none for a service not in the catalogue.
    std::unique_ptr<std::vector<TVorakStage*>> GetServiceStages(const QString& serviceName);
    void EnsureStageStatuses(const QString& serviceName, const QString& stageText, bool force);
    QString GetStageText(const QString& serviceName, int stageId);
    // Reloads the stage's statuses once when the id is not among them.
    QString GetStatusText(const QString& serviceName, const QString& stageText, int statusId);
    int GetAddressTypeId(const QString& typeName) const;
    int GetPhoneNumberTypeId(const QString& typeName) const;

    TAdministrationAreas& AdministrationAreas() { return m_administrationAreas; }
    TTiAddressTypes& AddressTypes() { return m_addressTypes; }
    TTiPhonenumberTypes& PhoneNumberTypes() { return m_phoneNumberTypes; }

    // The logon of the one front object, which the back-ends read and the logon writes.
    static QString GetUserName();
    static void SetUserName(const QString& userName);
    static QString GetPassword();
    static void SetPassword(const QString& password);

private:
    TAdministrationAreas m_administrationAreas;
    TTiAddressTypes m_addressTypes;
    TTiPhonenumberTypes m_phoneNumberTypes;
};
