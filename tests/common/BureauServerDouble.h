#pragma once

#include "clientregister/BureauFacades.h"
#include "platform/localrpc/LocalRpc.h"
#include "platform/localrpc/LocalRpcServer.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QThread>
#include <memory>
#include <vector>

namespace vntest {

// A bureau server for tests: one store of users and persons behind server objects that answer
// the facades' calls. Failures are scripted per operation ("IBureauBasicFacade.9").
class BureauServerStore
{
public:
    // What one server object knows of its caller.
    struct Session
    {
        QString interfaceName;
        QString user;
        int applicationId = 0;
        // What a status object was told by the checklist.
        QString organisationNumber;
        QString statusUser;
        int operationType = 0;
    };

    QMap<QString, QString> users; // user name -> password
    std::vector<TBureauPersonSummary> persons;
    // Full person records by client id, and their addresses, phone numbers and officials by
    // "id|type" (officials by id).
    QMap<QString, TBureauObject> personRecords;
    QMap<QString, TBureauObject> addresses;
    QMap<QString, TBureauObject> phoneNumbers;
    QMap<QString, std::vector<TBureauObject>> officials;
    // The operation of "service,stage"; others are service * 100 + stage.
    QHash<QString, int> operationIds;
    // Work items that exist: "client|period|operation".
    QStringList operations;
    // SaveOperation calls: "client|file|operation|period|note|user".
    QStringList savedOperations;
    QString clientPeriodId;
    QString clientFolder;
    QStringList documentNames;
    QStringList documentNameRequests;
    std::vector<TBureauObject> documents;
    int nextRecordId = 1;
    // The checklist: operation types, the items of each type and what the status objects were asked.
    std::vector<TBureauObject> operationTypes;
    QMap<int, std::vector<TBureauObject>> checklists;
    QString checklistOrganisationNumber = QStringLiteral("912345688");
    bool completedAnswer = true;
    bool commentAnswer = true;
    QStringList statusLog;
    int versionMajor = 2015;
    int versionMinor = 2;
    // The feature flags the server has switched on.
    QStringList features;

    // The next `count` calls of the operation fail as a lost link would.
    QHash<QString, int> failCalls;
    // The next calls of the operation leave these error texts, one per call.
    QHash<QString, QStringList> errorsAfterCall;
    // Creating server objects fails while set.
    bool refuseObjects = false;
    // The factory gives no objects (without failing) while set.
    bool noObjects = false;

    // "Interface.position" of every call, in order, error reads left out.
    QStringList calls;
    QHash<QString, int> objectsCreated;
    // What the server objects were told: "user@interface" and "id@interface" per call.
    QStringList sessionLog;

    std::shared_ptr<Session> CreateSession(const QString& interfaceName);
    vn::localrpc::Answer Handle(Session& session, const vn::localrpc::Request& request);
    int CallCount(const QString& key) const { return int(calls.count(key)); }

private:
    vn::localrpc::Answer Basic(Session& session, int position, const QVariantList& args);
    vn::localrpc::Answer Operation(Session& session, int position, const QVariantList& args);
    vn::localrpc::Answer Status(Session& session, int position, const QVariantList& args);
    vn::localrpc::Answer Save(QMap<QString, TBureauObject>& records, const QVariantList& args);
    bool ClientKnown(const QString& id) const;
    QString m_lastError;
};

// Installs a facade factory whose server objects live in this process (the links are the
// in-process pairs of the local link); removes it again at the end.
class BureauFacadeDouble
{
public:
    BureauFacadeDouble();
    ~BureauFacadeDouble();
    BureauFacadeDouble(const BureauFacadeDouble&) = delete;
    BureauFacadeDouble& operator=(const BureauFacadeDouble&) = delete;

    BureauServerStore store;
    // Ends every link as a stopped server would.
    void DropLinks() { m_serverEnds.clear(); }

private:
    std::vector<std::unique_ptr<vn::localrpc::Endpoint>> m_serverEnds;
};

// The same store served over a real local socket, from a thread of its own as the server's
// process would be: a call from the test's thread waits without running the test's event loop.
// The store is only touched while a call waits, so it needs no lock.
class BureauStandInServer
{
public:
    explicit BureauStandInServer(BureauServerStore& store);
    ~BureauStandInServer();
    BureauStandInServer(const BureauStandInServer&) = delete;
    BureauStandInServer& operator=(const BureauStandInServer&) = delete;

    bool Listen(const QString& name);

private:
    BureauServerStore& m_store;
    QThread m_thread;
    QObject* m_context;
    vn::localrpc::Server* m_server = nullptr;
};

} // namespace vntest
