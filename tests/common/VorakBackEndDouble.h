/*
 * Lets client-register code run in tests against a bureau server double. The back-end double sends
 * logon and searches by number or name through BasicFacadeTalk, answers lookups by key from a map
 * the test fills, and records or counts several other calls; the rest return fixed values. The
 * test bed puts the server double, a message recorder and a back-end creator into the process-wide
 * hooks. A test calls Start, works through a connection, frees that connection and then calls
 * Stop.
 */
#pragma once

#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"
#include "common/BureauServerDouble.h"
#include "common/RecordingMessages.h"

#include <QMap>
#include <functional>
#include <memory>

namespace vntest {

// A back-end for the front object's tests. Logon, client search and lookup by key go to the
// bureau facades (so a facade double or stand-in server answers them); clients by key come from
// `clients`; the catalogue loads count themselves and take what `stageStatuses` holds.
class VorakBackEndDouble : public TTiVorakProtoConnection
{
public:
    // What Connect returns; set it to false to play a back-end that cannot be reached.
    bool connectResult = true;
    // Client key -> person type and display name of the client GetClientByKey gives.
    QMap<QString, QPair<int, QString>> clients;
    // Statuses a reload of a stage gives, by stage id: (status id, text).
    QMap<int, QList<QPair<int, QString>>> stageStatuses;
    int serviceLoads = 0;
    int statusLoads = 0;
    // Ids of the clients passed to AddClient, in call order, as text with braces. The calls do not
    // touch `clients`, so an added client is still unknown to ClientExists unless the test enters
    // it there.
    QStringList added;
    QStringList updated;
    // One "id user number" text for each RegisterCustomer call, which always succeeds.
    QStringList registered;
    // Runs at the start of each Login, before the user name and password are read, so a test can
    // still change them or note the call.
    std::function<void()> onLogin;

    bool HasDocumentFolders() override { return false; }
    // Counts the call and loads nothing, so a test can tell whether the catalogue was asked for
    // again.
    void LoadServiceStages(int) override { ++serviceLoads; }
    void LoadStageStatuses(int, TVorakStage& stage) override
    {
        ++statusLoads;
        // Clearing first makes a reload replace the old statuses instead of adding to them. A
        // stage id absent from `stageStatuses` gives an empty list, so that stage ends with no
        // statuses.
        stage.Statuses.Clear();
        for (const auto& [id, text] : stageStatuses.value(stage.Id)) {
            TVorakStatus& status = stage.Statuses.Add();
            status.Id = id;
            status.Text = text;
        }
    }
    bool Connect(int, int) override { return connectResult; }
    bool IsServerVersionAtLeast(int, int) override { return true; }
    bool Login() override
    {
        if (onLogin)
            onLogin();
        // CheckUser answers 0 for an accepted user and 1 for a refused one, hence the comparison
        // with 0.
        return CheckUser(GetUserName(), GetPassword()) == 0;
    }
    int CheckUser(const QString& userName, const QString& password) override
    {
        return BasicFacadeTalk().CheckUser(userName, password) ? 0 : 1;
    }
    bool AddClient(TtiCustomClient& client, const QString&) override
    {
        added << client.ClientId.toString(QUuid::WithBraces);
        return true;
    }
    bool UpdateClient(TtiCustomClient& client, const QString&) override
    {
        updated << client.ClientId.toString(QUuid::WithBraces);
        return true;
    }
    bool ClientExists(const QString& id) override { return clients.contains(id); }
    bool ClientKeyExists(const QString& key) override { return clients.contains(key); }
    std::unique_ptr<TtiCustomClient> GetClient(const QUuid& id) override
    {
        // QUuid writes its text in lower case with braces, and the map compares exactly, so a key
        // in `clients` must have that form to be found by id.
        return GetClientByKey(id.toString(QUuid::WithBraces));
    }
    std::unique_ptr<TtiCustomClient> GetClientByKey(const QString& key) override
    {
        // Checked before the map is indexed, because operator[] on a non-const QMap would insert
        // an empty entry for an unknown key, and ClientExists would then find it.
        if (!clients.contains(key))
            return nullptr;
        // The result is used at once, so the person type stored in `clients` must be one that
        // CreateClientOfType makes a client for.
        std::unique_ptr<TtiCustomClient> client = CreateClientOfType(clients[key].first);
        // A key that is not a valid UUID is still found here, but its client gets a null ClientId.
        client->ClientId = QUuid::fromString(key);
        client->SetDisplayName(clients[key].second);
        return client;
    }
    void FindClientsBySsn(const QString& number, TtiPersonLightList& list) override
    {
        // Found persons are appended; entries already in the list stay.
        for (const TBureauPersonSummary& person : BasicFacadeTalk().FindPersonsByNumber(number)) {
            auto entry = std::make_unique<TtiPersonLight>();
            entry->ClientId = person.ClientId;
            entry->DisplayName = person.DisplayName;
            entry->SSN = person.Number;
            list.push_back(std::move(entry));
        }
    }
    // Leaves the company as it is, so roles a test set up beforehand survive the call.
    void LoadCompanyRoles(TtiJuridicalPerson&, const QString&) override {}
    QString FindClientId(const QString& name, const QString& number) override
    {
        return BasicFacadeTalk().FindClientId(name, number);
    }
    int AddStageToService(int, int) override { return 0; }
    int UpdateStageStatus(const QString&, const QString&, int, int, int, const QString&, const QString&, int, int,
                          const QString&, const QString&) override
    {
        // The status calls keep no record and change no stage; a test sees only their fixed
        // results.
        return 0;
    }
    int SetStageStatus(const QString&, const QString&, int, int, int, const QString&, const QString&, int, int,
                       const QString&, bool, const QString&) override
    {
        return 3;
    }
    void* GetServerInterface() override { return nullptr; }
    int GetStageStatus(const QString&, const QString&, int, int) override { return 0; }
    QString GetPeriodId(TDateTime, TDateTime) override { return {}; }
    int GetPeriodTypeId(TDateTime, TDateTime) override { return 0; }
    QString GetClientPeriodId(const QString&, int, int) override { return {}; }
    QString GetPeriodText(const QString&) override { return {}; }
    bool RegisterCustomer(const QString& id, const QString& user, const QString& number) override
    {
        // The three values are filled in by one call, so a "%1" inside an id is not taken for a
        // placeholder.
        registered << QStringLiteral("%1 %2 %3").arg(id, user, number);
        return true;
    }
    int CountClients(const QString&, const QString&, const QString&) override { return 0; }
    QString GetDeclarationPeriodId(const QString&, const QString&) override { return {}; }
    bool HasDeclarationPeriod(const QString&, const QString&) override { return false; }
    void SetClientFlag(int, const QString&, bool, int) override {}
    bool CheckNumber(int) override { return false; }
    int StageExists(const QString&, const QString&, int, int) override { return 1; }
    void NotifyChanged(int) override {}
    QString GetClientFolder(const QString&, const QString&, int, int, const QString&) override { return {}; }
    void SetStageDataFile(const QString&, const QString&, int, int, const QString&, const QString&) override {}
    std::unique_ptr<TTiStatusList> GetStageChecklist(const QString&, const QString&, int, int) override
    {
        // Null, not an empty list, so the calling code has to cope with having no checklist at
        // all.
        return nullptr;
    }
    std::unique_ptr<TTiStagesList> GetPeriodStages(const QString&, const QString&, int) override { return nullptr; }
    QString AddTKABDocument(const QString&, const QString&, const QString&, const QString&, int) override
    {
        return {};
    }
    void UpdateTKABDocument(const QString&, const QString&, const QString&, int, const QString&,
                            const QString&) override
    {}
    bool FileExistsCSS(const QString&, const QString&, const QString&) override { return false; }
};

// The bureau server's double with the messages recorded, and the globals a client-register
// connection reads: the bureau in use and the bureau back-end it creates (the real one unless a
// test gives its own). Stop undoes all of them; a test frees its connection first, as its back-end
// may still talk to the server.
class BureauTestBed
{
public:
    // Null before Start and after Stop; Store() may be called only in between.
    std::unique_ptr<BureauFacadeDouble> server;
    // Stop leaves the recorder in place, so its messages can still be read afterwards; the next
    // Start replaces it.
    std::shared_ptr<RecordingMessages> messages;

    BureauServerStore& Store() { return server->store; }

    // Sets up the server and message recorder before the creator is registered. The creator is
    // kept until Stop, so whatever it captures by reference must live that long.
    void Start(TVorakConnection::BackEndCreator backEnd = {})
    {
        // Drops what the handler holds from an earlier test before the new server exists.
        BureauFacadeHandler().Reset();
        server = std::make_unique<BureauFacadeDouble>();
        messages = std::make_shared<RecordingMessages>();
        SetMessageHandler(messages);
        BureauFlagManager().OnGetUsed = [](bool& value) { value = true; };
        // An empty function counts as not given, and the real bureau connection is then created
        // against the server double.
        if (!backEnd)
            backEnd = [] { return std::make_unique<TTiVorakBureauConnection>(); };
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, std::move(backEnd));
    }
    void Stop()
    {
        // With the creator removed first, later steps cannot leave one behind that refers to
        // objects of a finished test.
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, nullptr);
        BureauFlagManager().OnGetUsed = nullptr;
        // Start does not set this hook; it is cleared for tests that set it themselves.
        BureauFlagManager().OnGetConnected = nullptr;
        SetMessageHandler(nullptr);
        // The handler lets go while the server still exists; the server is destroyed last.
        BureauFacadeHandler().Reset();
        server.reset();
    }
};

} // namespace vntest
