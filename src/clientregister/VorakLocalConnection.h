/*
 * Declares the connection that stands in for the server when client data is kept locally, so that
 * callers can use the TTiVorakProtoConnection interface without knowing which kind they have.
 * Calls with a local meaning are implemented over TTiLocalData, and the inline ones give the fixed
 * answers. Create the object, then call Connect before anything that reads or writes clients, work
 * items or periods. The connection owns the archive object and the period lists, and the accessors
 * only lend them out.
 */
#pragma once

#include "clientregister/LocalData.h"
#include "clientregister/VorakProtoConnection.h"

#include <memory>

// The back-end over the local archive of checked-out client data: clients, work items and new
// periods go to "TkFiles.zip"; the catalogues come from the archive or, where it lacks them, from
// built-in Swedish defaults. It needs no server and no logon; what needs a server is refused or
// answered with fixed values.
class TTiVorakLocalConnection : public TTiVorakProtoConnection
{
public:
    TTiVorakLocalConnection();
    ~TTiVorakLocalConnection() override;

    bool HasDocumentFolders() override { return false; }
    // Connect fills services, stages and statuses in one go, so there is nothing to load later.
    // The network connection fetches these levels on request.
    void LoadServiceStages(int) override {}
    void LoadStageStatuses(int, TVorakStage&) override {}
    bool Connect(int requiredMajor, int requiredMinor) override;
    // True for every version, so that a caller's version test does not switch off a function here.
    bool IsServerVersionAtLeast(int, int) override { return true; }
    bool Login() override { return true; }
    // The code 0 means accepted, the same value that Login of the network connection tests for.
    int CheckUser(const QString&, const QString&) override { return 0; }
    bool AddClient(TtiCustomClient& client, const QString& periodId) override;
    bool UpdateClient(TtiCustomClient& client, const QString& periodId) override;
    bool ClientExists(const QString& clientId) override;
    bool ClientKeyExists(const QString& clientKey) override;
    std::unique_ptr<TtiCustomClient> GetClient(const QUuid& clientId) override;
    std::unique_ptr<TtiCustomClient> GetClientByKey(const QString& clientKey) override;
    void FindClientsBySsn(const QString& number, TtiPersonLightList& list) override;
    void LoadCompanyRoles(TtiJuridicalPerson& client, const QString& periodId) override;
    QString FindClientId(const QString& displayName, const QString& number) override;
    // A stage cannot be added to a service here, and -1 reports that. Code that needs the new
    // stage must check the result.
    int AddStageToService(int, int) override { return -1; }
    int UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                          const QString& fileName, const QString& defaultPath, int first, int second,
                          const QString& administrator, const QString& note) override;
    int SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                       const QString& fileName, const QString& defaultPath, int first, int second,
                       const QString& administrator, bool flag, const QString& note) override;
    // Null because no server object exists; a caller must test for it before casting.
    void* GetServerInterface() override { return nullptr; }
    int GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId) override;
    QString GetPeriodId(TDateTime start, TDateTime end) override;
    int GetPeriodTypeId(TDateTime start, TDateTime end) override;
    QString GetClientPeriodId(const QString& clientId, int year, int month) override;
    QString GetPeriodText(const QString& periodId) override;
    bool RegisterCustomer(const QString&, const QString&, const QString&) override { return false; }
    int CountClients(const QString& displayName, const QString& number, const QString& third) override;
    QString GetDeclarationPeriodId(const QString& clientId, const QString& year) override;
    bool HasDeclarationPeriod(const QString& clientId, const QString& year) override;
    void SetClientFlag(int, const QString&, bool, int) override {}
    bool CheckNumber(int) override { return true; }
    int StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId) override;
    void NotifyChanged(int) override {}
    QString GetClientFolder(const QString&, const QString&, int, int, const QString&) override { return QString(); }
    void SetStageDataFile(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                          const QString& localFileName, const QString& sourceFileName) override;
    std::unique_ptr<TTiStatusList> GetStageChecklist(const QString& clientId, const QString& periodId, int serviceId,
                                                     int stageId) override;
    std::unique_ptr<TTiStagesList> GetPeriodStages(const QString& clientId, const QString& periodId,
                                                   int serviceId) override;
    QString AddTKABDocument(const QString&, const QString&, const QString&, const QString&, int) override;
    void UpdateTKABDocument(const QString&, const QString&, const QString&, int, const QString&,
                            const QString&) override;
    bool FileExistsCSS(const QString&, const QString&, const QString&) override;

    // Null until Connect has run. The connection keeps ownership, and a new Connect replaces the
    // object, so do not store the pointer.
    TTiLocalData* LocalData() const { return m_localData.get(); }
    // The reference is to the live list, so a change through it affects later period lookups at
    // once but is not written to the archive by this accessor.
    TTiPeriods& Periods() { return m_periods; }
    TTiPeriods& NewPeriods() { return m_newPeriods; }
    TTiPeriodTypes& PeriodTypes() { return m_periodTypes; }

    // The built-in catalogues used where the archive lacks its tables.
    static void AddDefaultAdministrationAreas(TAdministrationAreas& areas);
    // Static, so the defaults can be had without a connection. Both helpers append to what they
    // are given.
    static void AddDefaultPeriodTypes(TTiPeriodTypes& types);

private:
    // Searches both period lists, so that callers need not know where a period came from.
    TTiPeriod* FindPeriod(const QString& periodId) const;

    // Empty until Connect; methods that go to the archive rely on it being set.
    std::unique_ptr<TTiLocalData> m_localData;
    // Periods read from the archive in Connect. It is searched first, so with the same dates in
    // both lists this one's id is used.
    TTiPeriods m_periods;
    // Holds the earlier additions read by Connect as well as the periods that GetPeriodId makes.
    // Only this list is written back when a period is added.
    TTiPeriods m_newPeriods;
    // From the archive or the built-in table, never a mix. GetClientPeriodId needs it to turn a
    // client's period type into dates.
    TTiPeriodTypes m_periodTypes;
};
