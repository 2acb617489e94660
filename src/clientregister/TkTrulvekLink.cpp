/*
 * Lets callers use the client-register server through ordinary C++ objects, while the real objects
 * live at the far end of a local link. OpenTkTrulvekServer reads the server's name and connects;
 * the TkLinkServer it yields has the server create objects and wraps the returned handles in link
 * classes. From then on a method packs its arguments, TkLinkObject puts the handle in front and
 * sends them, and the answer is converted to the declared return type. Records are turned into
 * handles by HandleOf on the way out and back into wrappers by Of on the way in. The wrappers
 * share the Endpoint, which therefore lives as long as the last holder.
 */
#include "clientregister/TkTrulvekLink.h"

#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"
#include "platform/localrpc/LocalRpc.h"

namespace {

using vn::localrpc::Answer;
using vn::localrpc::Endpoint;

// One object on the far side of the link.
class TkLinkObject
{
public:
    TkLinkObject(std::shared_ptr<Endpoint> link, QString interfaceName, int handle)
        : m_link(std::move(link)), m_interface(std::move(interfaceName)), m_handle(handle)
    {
    }
    int Handle() const { return m_handle; }

protected:
    // Returns the whole answer, not just its result, so that a caller can read back arguments the
    // server has changed, as GetServerVersion does. Methods that need the result alone go through
    // Call.
    Answer CallOut(const char* operation, QVariantList arguments) const
    {
        // The list is a by-value copy, so the caller's arguments stay as they were. With the
        // handle at index 0, the first real argument moves to index 1, both in the request and in
        // the answer's arguments.
        arguments.prepend(m_handle);
        Answer answer = m_link->Call(m_interface, QLatin1String(operation), arguments);
        // The text names interface and operation, for example "ITkRecord.Get: " followed by the
        // server's error. Since the error raises here, the methods below convert results without
        // testing for failure.
        if (!answer.Ok())
            throw Exception(QStringLiteral("%1.%2: %3").arg(m_interface, QLatin1String(operation), answer.error));
        return answer;
    }
    QVariant Call(const char* operation, const QVariantList& arguments = {}) const
    {
        return CallOut(operation, arguments).result;
    }
    const std::shared_ptr<Endpoint>& Link() const { return m_link; }

private:
    std::shared_ptr<Endpoint> m_link;
    QString m_interface;
    int m_handle;
};

// A wrapper holds a handle and no copy of the record's fields, so each Get and Set is a call to
// the server. Two wrappers may carry the same handle; comparing pointers does not tell whether two
// records are the same.
class TkRecordLink : public ITkRecord, public TkLinkObject
{
public:
    TkRecordLink(std::shared_ptr<Endpoint> link, int handle)
        : TkLinkObject(std::move(link), QStringLiteral("ITkRecord"), handle)
    {
    }
    // Handle 0 becomes a null pointer, so callers of GetPerson, GetRole and Customer must test the
    // result. A value that does not convert to an integer ends as null too, because toInt then
    // gives 0.
    static TTkRecordPtr Of(const std::shared_ptr<Endpoint>& link, const QVariant& handle)
    {
        return handle.toInt() == 0 ? nullptr : std::make_shared<TkRecordLink>(link, handle.toInt());
    }
    // Reverse of Of. A null pointer, or a record implemented by some other class, gives 0 and so
    // reaches the server as "none" without an error here. The handle is not checked against the
    // link it came from.
    static int HandleOf(const TTkRecordPtr& record)
    {
        const auto* linked = dynamic_cast<const TkRecordLink*>(record.get());
        return linked ? linked->Handle() : 0;
    }
    bool Offers(const QString& name) override { return Call("Offers", {name}).toBool(); }
    QVariant Get(const QString& property) override { return Call("Get", {property}); }
    void Set(const QString& property, const QVariant& value) override { Call("Set", {property, value}); }
    // Keeps the server's order. An entry with handle 0 stays in the vector as a null pointer, and
    // an answer that is no list gives an empty vector.
    std::vector<TTkRecordPtr> Items(const QString& list) override
    {
        std::vector<TTkRecordPtr> items;
        for (const QVariant& handle : Call("Items", {list}).toList())
            items.push_back(Of(Link(), handle));
        return items;
    }
    void AddItem(const QString& list, TTkRecordPtr item) override { Call("AddItem", {list, HandleOf(item)}); }
    void RemoveItem(const QString& list, const TTkRecordPtr& item) override
    {
        // The item is found by its handle, so any wrapper of the same record will do; it need not
        // be the pointer that was once passed to AddItem.
        Call("RemoveItem", {list, HandleOf(item)});
    }
    TTkRecordPtr Customer() override { return Of(Link(), Call("Customer")); }
    void SetCustomer(TTkRecordPtr customer) override { Call("SetCustomer", {HandleOf(customer)}); }
};

// One class serves all three generations of the main object. What differs is the interface name
// given at construction, which is sent with each call; the return types of CreateMain and
// CreateMain024 keep callers to the operations of the generation they asked for.
class TkMainLink : public ITkTrulvek025, public TkLinkObject
{
public:
    using TkLinkObject::TkLinkObject;

    void GetServerVersion(int& major, int& minor) override
    {
        // Both numbers travel out and come back in the answer's arguments. Index 0 is the handle,
        // so major is at 1 and minor at 2; value() yields an invalid variant, hence 0, if the
        // answer carries fewer.
        const Answer answer = CallOut("GetServerVersion", {major, minor});
        major = answer.arguments.value(1).toInt();
        minor = answer.arguments.value(2).toInt();
    }
    int CheckUser(const QString& u, const QString& p) override { return Call("CheckUser", {u, p}).toInt(); }
    int LookupId(const QString& id) override { return Call("LookupId", {id}).toInt(); }
    TTkRecordPtr GetPerson(const QString& id) override { return TkRecordLink::Of(Link(), Call("GetPerson", {id})); }
    QVariant GetPersonType(const QString& id) override { return Call("GetPersonType", {id}); }
    QVariant FindByNumber(const QString& n, int kind) override { return Call("FindByNumber", {n, kind}); }
    QString FindClientId(const QString& name, const QString& n) override
    {
        return Call("FindClientId", {name, n}).toString();
    }
    QString GetUserId(const QString& user) override { return Call("GetUserId", {user}).toString(); }
    int StorePerson(const TTkRecordPtr& person, const QString& admin) override
    {
        return Call("StorePerson", {TkRecordLink::HandleOf(person), admin}).toInt();
    }
    int SavePerson(const TTkRecordPtr& person) override
    {
        return Call("SavePerson", {TkRecordLink::HandleOf(person)}).toInt();
    }
    void UpdateRole(const QString& id, const TTkRecordPtr& role) override
    {
        Call("UpdateRole", {id, TkRecordLink::HandleOf(role)});
    }
    TTkRecordPtr GetRole(const QString& id, const QString& rolePersonId) override
    {
        return TkRecordLink::Of(Link(), Call("GetRole", {id, rolePersonId}));
    }
    int AddStage(int service, int stage) override { return Call("AddStage", {service, stage}).toInt(); }
    // Here the period id comes before the client id. GetStageStatus takes the two in the opposite
    // order, and as both are strings the compiler does not notice a swap.
    int UpdateStageStatus(const QString& period, const QString& id, int service, int stage, int status,
                          const QString& file, int first, int second, const QString& admin) override
    {
        return Call("UpdateStageStatus", {period, id, service, stage, status, file, first, second, admin}).toInt();
    }
    int CreateStageStatus(const QString& period, const QString& id, int service, int stage, int status,
                          const QString& file, int second, const QString& admin) override
    {
        return Call("CreateStageStatus", {period, id, service, stage, status, file, second, admin}).toInt();
    }
    int StageExists(const QString& period, const QString& id, int service, int stage) override
    {
        return Call("StageExists", {period, id, service, stage}).toInt();
    }
    // Client id first, then period id, unlike StageExists and the two methods that write a status.
    // The order of the list sent must match the server's operation.
    int GetStageStatus(const QString& id, const QString& period, int service, int stage) override
    {
        return Call("GetStageStatus", {id, period, service, stage}).toInt();
    }
    QString GetPeriodId(TDateTime start, TDateTime end) override { return Call("GetPeriodId", {start, end}).toString(); }
    QString GetClientPeriodId(const QString& id, int year) override
    {
        return Call("GetClientPeriodId", {id, year}).toString();
    }
    QString GetPeriodText(const QString& period) override { return Call("GetPeriodText", {period}).toString(); }
    int RegisterCustomer(const QString& id, const QString& user, const QString& number) override
    {
        return Call("RegisterCustomer", {id, user, number}).toInt();
    }
    int CountClients(const QString& a, const QString& b, const QString& c) override
    {
        return Call("CountClients", {a, b, c}).toInt();
    }
    QString GetDeclarationPeriodId(const QString& id, const QString& year) override
    {
        return Call("GetDeclarationPeriodId", {id, year}).toString();
    }
    // The answer is read as an integer, so any non-zero number, -1 included, means true; a real
    // bool converts to 1 or 0 and works as well.
    bool HasDeclarationPeriod(const QString& id, const QString& year) override
    {
        return Call("HasDeclarationPeriod", {id, year}).toInt() != 0;
    }
    bool CheckNumber(int number) override { return Call("CheckNumber", {number}).toInt() != 0; }
    void NotifyChanged(int value) override { Call("NotifyChanged", {value}); }
    QString GetClientFolder(const QString& id, const QString& period, int service, const QString& extra) override
    {
        return Call("GetClientFolder", {id, period, service, extra}).toString();
    }
    bool HasDocumentFolders() override { return Call("HasDocumentFolders").toInt() != 0; }
    void SetClientFlag(int key, const QString& text, const QString& flag, int number, int a, int b, int c) override
    {
        Call("SetClientFlag", {key, text, flag, number, a, b, c});
    }
    QVariant GetStageChecklist(const QString& id, const QString& period, int service, int stage) override
    {
        return Call("GetStageChecklist", {id, period, service, stage});
    }
    QVariant GetPeriodStages(const QString& id, const QString& period, int service) override
    {
        return Call("GetPeriodStages", {id, period, service});
    }
    QString AddDocument(const QString& file, const QString& note, const QString& id, const QString& user) override
    {
        return Call("AddDocument", {file, note, id, user}).toString();
    }
    // Ends with user and then client id, whereas AddDocument ends with client id and then user.
    void UpdateDocument(const QString& first, const QString& file, const QString& note, int fourth,
                        const QString& user, const QString& id) override
    {
        Call("UpdateDocument", {first, file, note, fourth, user, id});
    }
    int FileExists(const QString& a, const QString& b, const QString& c) override
    {
        return Call("FileExists", {a, b, c}).toInt();
    }
    // Sent as "SetClientFlag", not under the C++ name: the server tells it from the seven-argument
    // form above by the interface name and the argument list. `nothing` holds its place in that
    // list and must not be dropped.
    void SetClientFlag25(int key, const QString& flag, int number, const QVariant& nothing, int a, int b) override
    {
        Call("SetClientFlag", {key, flag, number, nothing, a, b});
    }
};

class TkTypesLink : public ITkTrulvekTypes, public TkLinkObject
{
public:
    using TkLinkObject::TkLinkObject;
    QVariant GetServices() override { return Call("GetServices"); }
    QVariant GetStages(int service) override { return Call("GetStages", {service}); }
    QVariant GetStatuses(int service, int stage) override { return Call("GetStatuses", {service, stage}); }
    QVariant GetAddressTypes() override { return Call("GetAddressTypes"); }
    QVariant GetPhoneNumberTypes() override { return Call("GetPhoneNumberTypes"); }
    QVariant GetPeriodTypes() override { return Call("GetPeriodTypes"); }
};

class TkCheckerLink : public ITkConnectionChecker, public TkLinkObject
{
public:
    using TkLinkObject::TkLinkObject;
    bool CanConnect() override { return Call("CanConnect").toInt() != 0; }
};

// Holds the link and creates objects on request. The objects keep their own share of the link, so
// they go on working after this server object is destroyed.
class TkLinkServer : public ITkTrulvekServer
{
public:
    explicit TkLinkServer(std::shared_ptr<Endpoint> link) : m_link(std::move(link)) {}

    std::unique_ptr<ITkConnectionChecker> CreateChecker() override
    {
        return std::make_unique<TkCheckerLink>(m_link, QStringLiteral("IVorakConnectionChecker"),
                                               Create("CoVorakConnectionChecker"));
    }
    std::shared_ptr<ITkTrulvek023> CreateMain() override { return MakeMain("CoTkTrulvek023", "ITkTrulvek023"); }
    std::shared_ptr<ITkTrulvek024> CreateMain024() override { return MakeMain("CoTkTrulvek024", "ITkTrulvek024"); }
    std::shared_ptr<ITkTrulvek025> CreateMain025() override { return MakeMain("CoTkTrulvek025", "ITkTrulvek025"); }
    std::shared_ptr<ITkTrulvekTypes> CreateTypes() override
    {
        return std::make_shared<TkTypesLink>(m_link, QStringLiteral("ITkTrulvekTypes"), Create("CoTkTrulvekTypes"));
    }
    TTkRecordPtr CreateRecord(const QString& creatorClass) override
    {
        // Adds the "Co" prefix, so "Address" asks for "CoAddress". The temporary byte array behind
        // constData() lives until the whole expression ends, which covers the call to Create.
        return std::make_shared<TkRecordLink>(m_link, Create(("Co" + creatorClass).toLatin1().constData()));
    }

private:
    // Calls the endpoint directly and without arguments, because there is no object yet whose
    // handle could go first.
    int Create(const char* creatorClass) const
    {
        const Answer answer = m_link->Call(QStringLiteral("TkSrv020"), QLatin1String(creatorClass));
        // A handle of 0 is refused even when the call itself succeeded, since 0 stands for "no
        // object" everywhere else; the error text may then be empty.
        if (!answer.Ok() || answer.result.toInt() == 0)
            throw Exception(QStringLiteral("%1: %2").arg(QLatin1String(creatorClass), answer.error));
        return answer.result.toInt();
    }
    // The creator class and the interface name must belong to the same generation: the first
    // decides which object is made, the second under which name it is called later.
    std::shared_ptr<TkMainLink> MakeMain(const char* creatorClass, const char* interfaceName) const
    {
        return std::make_shared<TkMainLink>(m_link, QLatin1String(interfaceName), Create(creatorClass));
    }

    std::shared_ptr<Endpoint> m_link;
};

} // namespace

// The link must not be null; the objects call through it without a test. OpenTkTrulvekServer makes
// sure of that before it calls this.
std::unique_ptr<ITkTrulvekServer> MakeTkTrulvekLinkServer(std::shared_ptr<vn::localrpc::Endpoint> link)
{
    return std::make_unique<TkLinkServer>(std::move(link));
}

std::unique_ptr<ITkTrulvekServer> OpenTkTrulvekServer()
{
    // The name stays empty while the settings are not initialised, so an early call gives null
    // instead of touching the settings object.
    QString name;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("RoderuZodurido"),
                                               QStringLiteral("ClientRegisterServerName"), name, false);
    if (name.isEmpty())
        return nullptr;
    std::shared_ptr<vn::localrpc::Endpoint> link = vn::localrpc::Connect(name);
    return link ? MakeTkTrulvekLinkServer(std::move(link)) : nullptr;
}
