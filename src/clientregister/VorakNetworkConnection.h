/*
 * Declares a back-end that owns one server object and reaches it through separate handles for
 * types and for three numbered interfaces. The public overrides take plain ids, texts and client
 * objects, while the private helpers move data between those client objects and server records.
 * Connection state lives in the instance, but the server factory is set for the class as a whole.
 * Operations that return a unique_ptr hand the result over to the caller.
 */
#pragma once

#include "clientregister/TkTrulvek.h"
#include "clientregister/VorakProtoConnection.h"

#include <functional>
#include <memory>

// The back-end over the client-register server: every operation is a short series of calls on
// the server's objects. It converts between client records and the server's person objects,
// fills the catalogues from the server's catalogue object and gates newer calls on the server's
// version and on its optional objects.
class TTiVorakNetworkConnection : public TTiVorakProtoConnection
{
public:
    // The server the back-ends of this kind talk to; without one the server reads as version 0.0.
    using ServerFactory = std::function<std::unique_ptr<ITkTrulvekServer>()>;
    // Static, so one call affects the whole class, not one connection. Anything the callable
    // captures by reference must outlive its last use.
    static void SetServerFactory(ServerFactory factory);

    TTiVorakNetworkConnection();
    ~TTiVorakNetworkConnection() override;

    bool HasDocumentFolders() override;
    void LoadServiceStages(int serviceId) override;
    // The result arrives in the caller's stage object, and the void return leaves no direct sign
    // of failure.
    void LoadStageStatuses(int serviceId, TVorakStage& stage) override;
    bool Connect(int requiredMajor, int requiredMinor) override;
    bool IsServerVersionAtLeast(int major, int minor) override;
    bool Login() override;
    // Returns an int, unlike Login. In a plain condition any nonzero value, even a negative one,
    // would count as true.
    int CheckUser(const QString& userName, const QString& password) override;
    bool AddClient(TtiCustomClient& client, const QString& periodId) override;
    bool UpdateClient(TtiCustomClient& client, const QString& periodId) override;
    bool ClientExists(const QString& clientId) override;
    bool ClientKeyExists(const QString& clientKey) override;
    // Takes a QUuid where ClientExists takes text. QUuid::toString() adds braces by default, so
    // the text form matters when ids are compared.
    std::unique_ptr<TtiCustomClient> GetClient(const QUuid& clientId) override;
    std::unique_ptr<TtiCustomClient> GetClientByKey(const QString& clientKey) override;
    void FindClientsBySsn(const QString& number, TtiPersonLightList& list) override;
    void LoadCompanyRoles(TtiJuridicalPerson& client, const QString& periodId) override;
    QString FindClientId(const QString& displayName, const QString& number) override;
    int AddStageToService(int serviceId, int stageId) override;
    // Period comes before client here and in StageExists, but GetStageStatus and GetClientFolder
    // take the client first. Both are QString, so swapped arguments still compile.
    int UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                          const QString& fileName, const QString& defaultPath, int first, int second,
                          const QString& administrator, const QString& note) override;
    int SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                       const QString& fileName, const QString& defaultPath, int first, int second,
                       const QString& administrator, bool flag, const QString& note) override;
    // The void pointer carries no type, so a caller must cast it back to exactly the type it was
    // converted from.
    void* GetServerInterface() override;
    int GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId) override;
    QString GetPeriodId(TDateTime start, TDateTime end) override;
    int GetPeriodTypeId(TDateTime start, TDateTime end) override;
    QString GetClientPeriodId(const QString& clientId, int year, int month) override;
    QString GetPeriodText(const QString& periodId) override;
    bool RegisterCustomer(const QString& clientId, const QString& userName, const QString& customerNumber) override;
    int CountClients(const QString& displayName, const QString& number, const QString& third) override;
    QString GetDeclarationPeriodId(const QString& clientId, const QString& year) override;
    bool HasDeclarationPeriod(const QString& clientId, const QString& year) override;
    void SetClientFlag(int key, const QString& text, bool flag, int number) override;
    bool CheckNumber(int number) override;
    int StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId) override;
    void NotifyChanged(int value) override;
    QString GetClientFolder(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                            const QString& extra) override;
    // Deliberately empty body: all six arguments are dropped, and the caller gets no sign that
    // nothing was stored.
    void SetStageDataFile(const QString&, const QString&, int, int, const QString&, const QString&) override {}
    std::unique_ptr<TTiStatusList> GetStageChecklist(const QString& clientId, const QString& periodId, int serviceId,
                                                     int stageId) override;
    std::unique_ptr<TTiStagesList> GetPeriodStages(const QString& clientId, const QString& periodId,
                                                   int serviceId) override;
    QString AddTKABDocument(const QString& fileName, const QString& note, const QString& clientId,
                            const QString& userId, int operation) override;
    // The user id precedes the client id here, the reverse of AddTKABDocument.
    void UpdateTKABDocument(const QString& first, const QString& fileName, const QString& note, int fourth,
                            const QString& userId, const QString& clientId) override;
    bool FileExistsCSS(const QString& first, const QString& second, const QString& third) override;

    int ServerMajor() const { return m_serverMajor; }
    int ServerMinor() const { return m_serverMinor; }

private:
    // A reference has no null state, so callers cannot test the result for a missing interface.
    ITkTrulvek023& Main() const;
    TTkRecordPtr NewRecord(const QString& creatorClass);
    // The client is const, so this step cannot reset change marks through it; only the person
    // record is written.
    void WritePerson(const TtiCustomClient& client, ITkRecord& person, bool onlyChanged);
    void ReadPerson(ITkRecord& person, TtiCustomClient& client);
    // Takes the client non-const, unlike WritePerson, so synchronising may also alter the caller's
    // object.
    void SyncAddresses(TtiCustomClient& client, ITkRecord& person);
    void SyncPhoneNumbers(TtiCustomClient& client, ITkRecord& person);
    void SyncRoles(TtiJuridicalPerson& client, ITkRecord& person);
    void FillRole(const TTiCompanyRole& role, ITkRecord& record);

    // Members are destroyed in reverse order, so the handles declared below are released before
    // the server. Keep this one first.
    std::unique_ptr<ITkTrulvekServer> m_server;
    int m_serverMajor = 0;
    int m_serverMinor = 0;
    std::shared_ptr<ITkTrulvekTypes> m_types;
    std::shared_ptr<ITkTrulvek023> m_main;
    // Starts empty, like the other handles; dereferencing an empty shared_ptr is undefined, so
    // test it before use.
    std::shared_ptr<ITkTrulvek024> m_main024;
    std::shared_ptr<ITkTrulvek025> m_main025;
};
