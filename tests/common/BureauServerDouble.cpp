#include "common/BureauServerDouble.h"

#include "clientregister/BureauFacadeProxies.h"
#include "clientregister/BureauRecords.h"

namespace vntest {

using vn::localrpc::Answer;

namespace {

Answer BureauResult(const QVariant& result, const QVariantList& arguments = {})
{
    Answer answer;
    answer.result = result;
    answer.arguments = arguments;
    return answer;
}

bool IsErrorRead(const QString& interfaceName, int position)
{
    return (interfaceName == kBureauBasicInterface && position == 1)
           || (interfaceName == kBureauOperationStatusInterface && position == 20);
}

} // namespace

std::shared_ptr<BureauServerStore::Session> BureauServerStore::CreateSession(const QString& interfaceName)
{
    if (refuseObjects)
        throw EOleException(QStringLiteral("Class not registered"));
    ++objectsCreated[interfaceName];
    auto session = std::make_shared<Session>();
    session->interfaceName = interfaceName;
    return session;
}

Answer BureauServerStore::Handle(Session& session, const vn::localrpc::Request& request)
{
    const int position = request.operation.toInt();
    if (IsErrorRead(session.interfaceName, position))
        return BureauResult(session.interfaceName == kBureauBasicInterface ? m_lastError : QString());
    const QString key = session.interfaceName + u'.' + request.operation;
    calls << key;
    if (failCalls.value(key) > 0) {
        --failCalls[key];
        return Answer::Failed(QStringLiteral("The RPC server is unavailable"));
    }
    m_lastError.clear();
    Answer answer = session.interfaceName == kBureauBasicInterface       ? Basic(session, position, request.arguments)
                    : session.interfaceName == kBureauOperationInterface ? Operation(session, position,
                                                                                     request.arguments)
                                                                         : Status(session, position, request.arguments);
    if (!errorsAfterCall.value(key).isEmpty())
        m_lastError = errorsAfterCall[key].takeFirst();
    return answer;
}

Answer BureauServerStore::Basic(Session& session, int position, const QVariantList& args)
{
    const QString first = args.value(0).toString();
    switch (position) {
    case 3:
        return BureauResult(int(users.contains(first) && users.value(first) == args.value(1).toString()));
    case 4:
    case 5:
        return BureauResult(int(ClientKnown(first)));
    case 8:
    case 22:
        return BureauResult(BureauObjectToWire(personRecords.value(first)));
    case 12:
        return BureauResult(BureauObjectToWire(phoneNumbers.value(first + u'|' + args.value(1).toString())));
    case 13:
        return BureauResult(BureauObjectToWire(addresses.value(first + u'|' + args.value(1).toString())));
    case 14:
        return BureauResult(BureauListToWire(officials.value(first)));
    case 15:
    case 16: {
        const TBureauObject person = BureauObjectFromWire(args.value(0));
        personRecords[person.Text(BureauField::PersonId)] = person;
        return BureauResult(1);
    }
    case 17:
        return BureauResult(1);
    case 18:
        return Save(phoneNumbers, args);
    case 19:
        return Save(addresses, args);
    case 20:
        officials[first].push_back(BureauObjectFromWire(args.value(2)));
        return BureauResult(1);
    case 9: {
        std::vector<TBureauObject> found;
        for (const TBureauPersonSummary& person : persons) {
            if (person.Number == first)
                found.push_back(BureauPersonSummaryObject(person));
        }
        // Elements of another kind are skipped by the caller; the server may still send them.
        found.push_back({BureauKind::Address, {}});
        return BureauResult(BureauListToWire(found));
    }
    case 10:
        for (const TBureauPersonSummary& person : persons) {
            if (person.DisplayName == first && person.Number == args.value(1).toString())
                return BureauResult(person.ClientId);
        }
        return BureauResult(QString());
    case 11:
        return BureauResult(QStringLiteral("user-") + first);
    case 26:
        return BureauResult(1, {versionMajor, versionMinor});
    case 27:
        return BureauResult(int(features.contains(first)));
    case 30:
        session.applicationId = args.value(0).toInt();
        sessionLog << QStringLiteral("%1@%2").arg(session.applicationId).arg(session.interfaceName);
        return BureauResult({});
    default:
        return BureauResult(0, args);
    }
}

Answer BureauServerStore::Operation(Session& session, int position, const QVariantList& args)
{
    switch (position) {
    case 2:
        return BureauResult(clientPeriodId);
    case 3: {
        const QString key = QStringLiteral("%1,%2").arg(args.value(0).toInt()).arg(args.value(1).toInt());
        return BureauResult(operationIds.value(key, args.value(0).toInt() * 100 + args.value(1).toInt()));
    }
    case 4:
        return BureauResult(int(operations.contains(QStringLiteral("%1|%2|%3").arg(
            args.value(0).toString(), args.value(1).toString(), args.value(2).toString()))));
    case 5:
        return BureauResult(clientFolder);
    case 6: {
        QStringList parts;
        for (const QVariant& arg : args)
            parts << arg.toString();
        savedOperations << parts.join(u'|');
        operations << QStringLiteral("%1|%2|%3").arg(parts.value(0), parts.value(3), parts.value(2));
        return BureauResult(1);
    }
    case 7: {
        QStringList parts;
        for (const QVariant& arg : args)
            parts << arg.toString();
        documentNameRequests << parts.join(u'|');
        QVariantList names;
        for (const QString& name : documentNames)
            names << name;
        return BureauResult(names);
    }
    case 8:
    case 14:
        return BureauResult(BureauListToWire(documents));
    case 10:
        return BureauResult(int(args.value(0).toString().startsWith(QStringLiteral("/repository/"))));
    case 16:
        session.applicationId = args.value(0).toInt();
        sessionLog << QStringLiteral("%1@%2").arg(session.applicationId).arg(session.interfaceName);
        return BureauResult({});
    case 17:
        session.user = args.value(0).toString();
        sessionLog << QStringLiteral("%1@%2").arg(session.user, session.interfaceName);
        return BureauResult({});
    default:
        return BureauResult(0, args);
    }
}

bool BureauServerStore::ClientKnown(const QString& id) const
{
    return personRecords.contains(id)
           || std::any_of(persons.begin(), persons.end(), [&](const TBureauPersonSummary& p) { return p.ClientId == id; });
}

// Stores an address or phone number; a new record gets an id of the server's.
Answer BureauServerStore::Save(QMap<QString, TBureauObject>& records, const QVariantList& args)
{
    TBureauObject record = BureauObjectFromWire(args.value(2));
    if (record.Text(BureauField::Id).isEmpty())
        record.Fields[BureauField::Id] = QStringLiteral("{00000000-0000-0000-0000-%1}").arg(nextRecordId++, 12, 10, QLatin1Char('0'));
    records[args.value(0).toString() + u'|' + args.value(1).toString()] = record;
    return BureauResult(1);
}

Answer BureauServerStore::Status(Session& session, int position, const QVariantList& args)
{
    const auto log = [&](const QString& text) {
        statusLog << QStringLiteral("%1 [%2 %3 %4]").arg(text, session.organisationNumber, session.statusUser)
                         .arg(session.operationType);
    };
    switch (position) {
    case 2: session.organisationNumber = args.value(0).toString(); return BureauResult({});
    case 4: session.statusUser = args.value(0).toString(); return BureauResult({});
    case 5: return BureauResult(BureauListToWire(operationTypes));
    case 7: session.operationType = args.value(0).toInt(); return BureauResult({});
    case 8: return BureauResult(BureauListToWire(checklists.value(session.operationType)));
    case 9: return BureauResult(QStringLiteral("K1001"));
    case 10: return BureauResult(QStringLiteral("Nordlys Eiendom AS"));
    case 11: return BureauResult(checklistOrganisationNumber);
    case 12: return BureauResult(1);
    case 13: return BureauResult(QStringLiteral("2021-01-01 - 2021-12-31"));
    case 14:
    case 15: return BureauResult(0);
    case 18:
        log(QStringLiteral("SetCompleted %1 %2").arg(args.value(0).toInt()).arg(args.value(1).toInt()));
        return BureauResult(int(completedAnswer));
    case 19:
        log(QStringLiteral("SetComment %1 %2").arg(args.value(0).toInt()).arg(args.value(1).toString()));
        return BureauResult(int(commentAnswer));
    default: return BureauResult(0);
    }
}

BureauFacadeDouble::BureauFacadeDouble()
{
    auto opener = [this](const QString& interfaceName) {
        std::shared_ptr<BureauServerStore::Session> session = store.CreateSession(interfaceName);
        auto [client, server] = vn::localrpc::MakeInProcessPair();
        server->SetHandler([this, session](const vn::localrpc::Request& request) {
            return store.Handle(*session, request);
        });
        m_serverEnds.push_back(std::move(server));
        return std::move(client);
    };
    // The link does not say which object it serves; each creator opens its own.
    class Factory : public IBureauFacadeFactory
    {
    public:
        Factory(std::function<std::unique_ptr<vn::localrpc::Endpoint>(const QString&)> open, const bool& noObjects)
            : m_open(std::move(open)), m_noObjects(noObjects)
        {}
        std::shared_ptr<IBureauBasicFacade> CreateBasicFacade() override
        {
            return m_noObjects ? nullptr : Make(kBureauBasicInterface)->CreateBasicFacade();
        }
        std::shared_ptr<IBureauOperationFacade> CreateOperationFacade() override
        {
            return m_noObjects ? nullptr : Make(kBureauOperationInterface)->CreateOperationFacade();
        }
        std::shared_ptr<IBureauOperationStatusFacade> CreateOperationStatusFacade() override
        {
            return m_noObjects ? nullptr : Make(kBureauOperationStatusInterface)->CreateOperationStatusFacade();
        }

    private:
        std::shared_ptr<IBureauFacadeFactory> Make(const QString& interfaceName)
        {
            return MakeBureauLinkFacadeFactory([this, interfaceName] { return m_open(interfaceName); });
        }
        std::function<std::unique_ptr<vn::localrpc::Endpoint>(const QString&)> m_open;
        const bool& m_noObjects;
    };
    SetBureauFacadeFactory(std::make_shared<Factory>(opener, store.noObjects));
}

BureauFacadeDouble::~BureauFacadeDouble()
{
    SetBureauFacadeFactory(nullptr);
}

BureauStandInServer::BureauStandInServer(BureauServerStore& store) : m_store(store), m_context(new QObject)
{
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

BureauStandInServer::~BureauStandInServer()
{
    QMetaObject::invokeMethod(m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

bool BureauStandInServer::Listen(const QString& name)
{
    bool listening = false;
    QMetaObject::invokeMethod(
        m_context,
        [this, name, &listening] {
            m_server = new vn::localrpc::Server();
            listening = m_server->Listen(name, [this](vn::localrpc::Endpoint& endpoint) {
                // The first call names the interface the client talks to; the object is made then.
                auto session = std::shared_ptr<BureauServerStore::Session>();
                endpoint.SetHandler([this, session](const vn::localrpc::Request& request) mutable {
                    if (!session)
                        session = m_store.CreateSession(request.interfaceName);
                    return m_store.Handle(*session, request);
                });
            });
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

} // namespace vntest
