/*
 * Declares the client-register back-end that serves TVorakConnection through the
 * TTiVorakProtoConnection interface. TVorakConnection calls Connect with the required version
 * right after creating a back-end, and Login when an operation needs the user logged in. Some
 * overrides have their whole body here and give a constant answer, so a false or null from them
 * says nothing about the server's data. The free functions at the end translate person types and
 * fiscal-year starts to server codes and pass a lookup of document names to the save-name dialog.
 */
#pragma once

#include "clientregister/BureauFacades.h"
#include "clientregister/VorakProtoConnection.h"

// The back-end over the bureau server: every operation goes through the basic and operation
// facades. Services, stages, statuses and the address and phone types are built-in tables, since
// the server keeps no catalogue for this program.
class TTiVorakBureauConnection : public TTiVorakProtoConnection
{
public:
    TTiVorakBureauConnection();
    ~TTiVorakBureauConnection() override;

    // Constant, whatever the state of the connection; TVorakConnection::HasDocumentFolders adds
    // the test that a back-end exists at all.
    bool HasDocumentFolders() override { return true; }
    void LoadServiceStages(int serviceId) override;
    void LoadStageStatuses(int serviceId, TVorakStage& stage) override;
    // A false answer makes TVorakConnection::Connect destroy this object and fall back to kind 0,
    // so nothing may keep a pointer to it after a failed connect.
    bool Connect(int requiredMajor, int requiredMinor) override;
    bool IsServerVersionAtLeast(int major, int minor) override;
    // False and an exception mean different things to TVorakConnection::EnsureLoggedIn: false is
    // handed on as a refused logon, while a std::exception leads to the reconnect question and one
    // more try.
    bool Login() override;
    int CheckUser(const QString& userName, const QString& password) override;
    // TVorakConnection::AddClient gives the client a GUID and the customer mark before it calls
    // this; code that calls the back-end directly gets neither step.
    bool AddClient(TtiCustomClient& client, const QString& periodId) override;
    bool UpdateClient(TtiCustomClient& client, const QString& periodId) override;
    bool ClientExists(const QString& clientId) override;
    bool ClientKeyExists(const QString& clientKey) override;
    std::unique_ptr<TtiCustomClient> GetClient(const QUuid& clientId) override;
    // The caller owns the result. Null is an ordinary answer that callers such as FindUniqueClient
    // skip over.
    std::unique_ptr<TtiCustomClient> GetClientByKey(const QString& clientKey) override;
    // Entries put in the list need a ClientId, because TVorakConnection reads an empty one as the
    // "Add as new client" row and never loads it.
    void FindClientsBySsn(const QString& number, TtiPersonLightList& list) override;
    void LoadCompanyRoles(TtiJuridicalPerson& client, const QString& periodId) override;
    // An empty string means not found. TVorakConnection::TransferClient parses any other answer as
    // a GUID and makes it the client's id.
    QString FindClientId(const QString& displayName, const QString& number) override;
    // Answers 1 without looking at the ids; the -1 of TVorakConnection::AddStageToService
    // therefore comes only from having no back-end.
    int AddStageToService(int, int) override { return 1; }
    int UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                          const QString& fileName, const QString& defaultPath, int first, int second,
                          const QString& administrator, const QString& note) override;
    int SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                       const QString& fileName, const QString& defaultPath, int first, int second,
                       const QString& administrator, bool flag, const QString& note) override;
    // Null here looks the same as having no back-end, so callers must test the pointer even while
    // connected.
    void* GetServerInterface() override { return nullptr; }
    int GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId) override;
    QString GetPeriodId(TDateTime start, TDateTime end) override;
    int GetPeriodTypeId(TDateTime start, TDateTime end) override;
    QString GetClientPeriodId(const QString& clientId, int year, int month) override;
    QString GetPeriodText(const QString& periodId) override;
    bool RegisterCustomer(const QString& clientId, const QString& userName, const QString& customerNumber) override;
    int CountClients(const QString& displayName, const QString& number, const QString& third) override;
    QString GetDeclarationPeriodId(const QString& clientId, const QString& year) override;
    bool HasDeclarationPeriod(const QString&, const QString&) override { return false; }
    void SetClientFlag(int, const QString&, bool, int) override {}
    bool CheckNumber(int number) override;
    int StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId) override;
    void NotifyChanged(int) override {}
    QString GetClientFolder(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                            const QString& extra) override;
    void SetStageDataFile(const QString&, const QString&, int, int, const QString&, const QString&) override {}
    // Gives null rather than an empty list, so a caller has to test the pointer before walking
    // through it.
    std::unique_ptr<TTiStatusList> GetStageChecklist(const QString&, const QString&, int, int) override
    {
        return nullptr;
    }
    std::unique_ptr<TTiStagesList> GetPeriodStages(const QString&, const QString&, int) override { return nullptr; }
    QString AddTKABDocument(const QString& fileName, const QString& note, const QString& clientId,
                            const QString& userId, int operation) override;
    void UpdateTKABDocument(const QString& first, const QString& fileName, const QString& note, int fourth,
                            const QString& userId, const QString& clientId) override;
    bool FileExistsCSS(const QString&, const QString&, const QString&) override { return false; }
    bool IsRepositoryFile(const QString& path) override;
    void NotifyDocumentOpened(const QString& clientId, const QString& path) override;
    QString GetUserId(const QString& userName) override;
    // The caller owns the list. TVorakConnection::GetFileList also answers null when it cannot
    // connect, so a null list is not proof of an empty folder.
    std::unique_ptr<TZolFileInfoList> GetFileList(const QString& extensionFilter, const QString& organisationNumber,
                                                  const QString& folder, int periodFilter, const QString& searchText,
                                                  int filterKind, const QString& userId) override;
    void GetUserOffice(const QString& user, int& office, bool& flag) override;
    void SetApplicationId(int applicationId) override;

    bool IsFeatureEnabled(const QString& featureName);
    // The names of the documents already stored for the work item of the file's folder and type.
    QStringList ListDocumentNames(const QString& first, const QString& second, const QString& fileName);

    int ServerMajor() const { return m_major; }
    int ServerMinor() const { return m_minor; }
    int ServerBuild() const { return m_build; }

private:
    // The three numbers read 0.0.0 until a version has been stored, so a zero major means unknown
    // rather than an old server.
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
};

// The server's type code of a client's person type, and the client class of a server type code.
int BureauTypeCodeOfPersonType(int personType);
std::unique_ptr<TtiCustomClient> CreateClientOfBureauTypeCode(int typeCode);
// The period type of a fiscal year that starts in that month (1 for an empty date).
int BureauPeriodTypeOfStart(TDateTime start);

// The save-name dialog's lookup of existing document names; set by the bureau back-end when it
// connects and cleared when it goes away.
using TBureauDocumentNamesProvider =
    std::function<QStringList(const QString& first, const QString& second, const QString& fileName)>;
void SetBureauDocumentNamesProvider(TBureauDocumentNamesProvider provider);
// The function may be empty, and calling an empty std::function throws std::bad_function_call, so
// test it before the call.
const TBureauDocumentNamesProvider& BureauDocumentNamesProvider();
