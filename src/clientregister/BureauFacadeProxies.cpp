/*
 * Makes the bureau server's three facades out of local links. Each facade operation becomes a
 * numbered call in BureauLinkProxy::Invoke, which sends the arguments as a list and turns a failed
 * answer into an EOleException. The factory opens a fresh link for each facade, by default to the
 * server named in the settings. Objects cross the link as maps with a kind and fields, and the
 * functions at the end convert them both ways, for these proxies and for nested values alike.
 */
#include "clientregister/BureauFacadeProxies.h"
#include "clientregister/BureauRecords.h"

#include "System/Base/ZolSettings.h"
#include "platform/localrpc/LocalRpc.h"

namespace {

// Both conversion directions use these keys, and the other end of the link has to use the same
// ones.
const QString kBureauWireKind = QStringLiteral("Kind");
const QString kBureauWireFields = QStringLiteral("Fields");

// One server object behind a link.
class BureauLinkProxy
{
public:
    BureauLinkProxy(std::unique_ptr<vn::localrpc::Endpoint> link, QString interfaceName)
        : m_link(std::move(link)), m_interface(std::move(interfaceName))
    {
        // With a null link refused here, Invoke can use m_link without a check.
        if (!m_link)
            throw EOleException(QStringLiteral("No link to the bureau server"));
    }

protected:
    vn::localrpc::Answer Invoke(int position, const QVariantList& arguments = {}) const
    {
        // The position goes as decimal text, so 9 is sent as "9". The numbers used below are the
        // contract with the server: a changed number calls another operation or none.
        vn::localrpc::Answer answer = m_link->Call(m_interface, QString::number(position), arguments);
        // EOleException is the type HandleLostConnection takes for a lost connection, so in a
        // basic or operation call a failed answer leads to new facades and a second try.
        if (!answer.Ok())
            throw EOleException(answer.error);
        return answer;
    }
    bool InvokeBool(int position, const QVariantList& arguments = {}) const
    {
        // Truth values travel as integers; a result that is empty or no number reads as 0 and so
        // as false.
        return Invoke(position, arguments).result.toInt() != 0;
    }
    QString InvokeText(int position, const QVariantList& arguments = {}) const
    {
        return Invoke(position, arguments).result.toString();
    }
    std::vector<TBureauObject> InvokeList(int position, const QString& kind, const QVariantList& arguments = {}) const
    {
        return BureauListFromWire(Invoke(position, arguments).result, kind);
    }

private:
    std::unique_ptr<vn::localrpc::Endpoint> m_link;
    QString m_interface;
};

int BureauOutInt(const vn::localrpc::Answer& answer, int index)
{
    // The index counts all arguments sent, not only the out ones; an answer with too few gives 0.
    return index < answer.arguments.size() ? answer.arguments[index].toInt() : 0;
}

// The basic facade over one link. The link base is inherited privately, so a holder sees only the
// facade interface. Arguments have to stand in the order the server expects, since nothing but
// their place in the list names them.
class BureauBasicProxy : public IBureauBasicFacade, BureauLinkProxy
{
public:
    explicit BureauBasicProxy(std::unique_ptr<vn::localrpc::Endpoint> link)
        : BureauLinkProxy(std::move(link), kBureauBasicInterface)
    {}

    QString GetLastError() override { return InvokeText(1); }
    bool CheckUser(const QString& userName, const QString& password) override
    {
        return InvokeBool(3, {userName, password});
    }
    bool ClientExists(const QString& clientId) override { return InvokeBool(4, {clientId}); }
    bool ClientKeyExists(const QString& clientKey) override { return InvokeBool(5, {clientKey}); }
    bool CountClients(const QString& displayName, const QString& number, const QString& third) override
    {
        return InvokeBool(6, {displayName, number, third});
    }
    bool CheckNumber(int number) override { return InvokeBool(7, {number}); }
    TBureauObject GetPerson(const QString& clientId) override
    {
        // An empty result becomes an object without a kind, which stands for no person.
        return BureauObjectFromWire(Invoke(8, {clientId}).result);
    }
    std::vector<TBureauPersonSummary> FindPersonsByNumber(const QString& number) override
    {
        std::vector<TBureauPersonSummary> persons;
        // The field names have to match those BureauPersonSummaryObject writes for the other
        // direction.
        for (const TBureauObject& item : InvokeList(9, BureauKind::PersonSummary, {number}))
            persons.push_back({item.Text(QStringLiteral("ClientId")), item.Text(QStringLiteral("DisplayName")),
                               item.Text(QStringLiteral("Number"))});
        return persons;
    }
    QString FindClientId(const QString& displayName, const QString& number) override
    {
        return InvokeText(10, {displayName, number});
    }
    QString GetUserId(const QString& userName) override { return InvokeText(11, {userName}); }
    TBureauObject GetPhoneNumber(const QString& clientId, int phoneType) override
    {
        return BureauObjectFromWire(Invoke(12, {clientId, phoneType}).result);
    }
    TBureauObject GetAddress(const QString& clientId, int addressType) override
    {
        return BureauObjectFromWire(Invoke(13, {clientId, addressType}).result);
    }
    std::vector<TBureauObject> GetClientOfficials(const QString& clientId, const QString& text) override
    {
        return InvokeList(14, BureauKind::ClientOfficial, {clientId, text});
    }
    // A null person is sent as an empty value and still takes its place in the list.
    bool AddPerson(const TBureauObject& person) override { return InvokeBool(15, {BureauObjectToWire(person)}); }
    bool UpdatePerson(const TBureauObject& person, const QString& text) override
    {
        return InvokeBool(16, {BureauObjectToWire(person), text});
    }
    bool RegisterCustomer(const QString& clientId, const QString& userId, const QString& customerNumber) override
    {
        return InvokeBool(17, {clientId, userId, customerNumber});
    }
    bool SavePhoneNumber(const QString& clientId, int phoneType, const TBureauObject& phoneNumber) override
    {
        return InvokeBool(18, {clientId, phoneType, BureauObjectToWire(phoneNumber)});
    }
    bool SaveAddress(const QString& clientId, int addressType, const TBureauObject& address) override
    {
        return InvokeBool(19, {clientId, addressType, BureauObjectToWire(address)});
    }
    bool AddClientOfficial(const QString& clientId, const QString& text, const TBureauObject& official) override
    {
        return InvokeBool(20, {clientId, text, BureauObjectToWire(official)});
    }
    bool RemoveClientOfficial(const QString& clientId, const QString& text, const TBureauObject& official) override
    {
        return InvokeBool(21, {clientId, text, BureauObjectToWire(official)});
    }
    TBureauObject GetPersonByKey(const QString& clientKey) override
    {
        return BureauObjectFromWire(Invoke(22, {clientKey}).result);
    }
    bool GetServerVersion(int& major, int& minor) override
    {
        // Both numbers are sent and come back in the same places. An answer with the arguments 7
        // and 2 sets major to 7 and minor to 2; one with the single argument 7 sets minor to 0.
        const vn::localrpc::Answer answer = Invoke(26, {major, minor});
        major = BureauOutInt(answer, 0);
        minor = BureauOutInt(answer, 1);
        return answer.result.toInt() != 0;
    }
    bool IsFeatureEnabled(const QString& featureName) override { return InvokeBool(27, {featureName}); }
    void GetUserOffice(int userId, int& office, bool& flag) override
    {
        // userId takes index 0, so office is read from 1 and flag from 2. With userId 42 the
        // returned list 42, 5, 1 gives office 5 and flag true; the bool travels as an integer.
        const vn::localrpc::Answer answer = Invoke(29, {userId, office, int(flag)});
        office = BureauOutInt(answer, 1);
        flag = BureauOutInt(answer, 2) != 0;
    }
    void SetApplicationId(int applicationId) override { Invoke(30, {applicationId}); }
};

// The operation facade over a link of its own. It has no error-text operation here; the talk
// classes read the error of an operation from the basic facade.
class BureauOperationProxy : public IBureauOperationFacade, BureauLinkProxy
{
public:
    explicit BureauOperationProxy(std::unique_ptr<vn::localrpc::Endpoint> link)
        : BureauLinkProxy(std::move(link), kBureauOperationInterface)
    {}

    QString GetClientPeriodId(const QString& clientId, int year, int month) override
    {
        return InvokeText(2, {clientId, year, month});
    }
    int GetOperationId(int serviceId, int stageId) override { return Invoke(3, {serviceId, stageId}).result.toInt(); }
    bool HasOperation(const QString& clientId, const QString& periodId, int operationId) override
    {
        return InvokeBool(4, {clientId, periodId, operationId});
    }
    QString GetClientFolder(const QString& clientId, const QString& periodId, int operationId) override
    {
        return InvokeText(5, {clientId, periodId, operationId});
    }
    bool SaveOperation(const QString& clientId, const QString& fileName, int operationId, const QString& periodId,
                       const QString& note, const QString& userId) override
    {
        // operationId stands before periodId here, while HasOperation and GetClientFolder send
        // them the other way round.
        return InvokeBool(6, {clientId, fileName, operationId, periodId, note, userId});
    }
    QStringList GetDocumentNames(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        QStringList names;
        // Elements that are not strings are skipped instead of converted: a list of "a.pdf", 3 and
        // "b.pdf" gives two names.
        for (const QVariant& name : Invoke(7, {a, b, c, d}).result.toList()) {
            if (name.typeId() == QMetaType::QString)
                names << name.toString();
        }
        return names;
    }
    std::vector<TBureauObject> GetFileList(const QString& extensionFilter, const QString& organisationNumber,
                                           const QString& folder, int periodFilter) override
    {
        return InvokeList(8, BureauKind::Document, {extensionFilter, organisationNumber, folder, periodFilter});
    }
    bool GetOperationState(const QString& clientId, const QString& periodId, int operationId) override
    {
        return InvokeBool(9, {clientId, periodId, operationId});
    }
    bool IsRepositoryFile(const QString& path) override { return InvokeBool(10, {path}); }
    void NotifyDocumentOpened(const QString& clientId, const QString& path) override { Invoke(11, {clientId, path}); }
    std::vector<TBureauObject> GetFileListEx(const QString& extensionFilter, const QString& organisationNumber,
                                             const QString& folder, int periodFilter, const QString& searchText,
                                             int filterKind, const QString& userId) override
    {
        return InvokeList(14, BureauKind::Document,
                          {extensionFilter, organisationNumber, folder, periodFilter, searchText, filterKind, userId});
    }
    void SetApplicationId(int applicationId) override { Invoke(16, {applicationId}); }
    void SetUser(const QString& userName) override { Invoke(17, {userName}); }
};

// The status facade over a third link. GetOperations and the client getters send no arguments, so
// anything they should take into account has to be told to the server object by earlier calls.
// Calls that belong together therefore have to go to the same object.
class BureauOperationStatusProxy : public IBureauOperationStatusFacade, BureauLinkProxy
{
public:
    explicit BureauOperationStatusProxy(std::unique_ptr<vn::localrpc::Endpoint> link)
        : BureauLinkProxy(std::move(link), kBureauOperationStatusInterface)
    {}

    void SetOrganisationNumber(const QString& number) override { Invoke(2, {number}); }
    void SetUserName(const QString& userName) override { Invoke(4, {userName}); }
    std::vector<TBureauObject> GetOperationTypes() override { return InvokeList(5, BureauKind::OperationType); }
    void SelectOperationType(int operationTypeId) override { Invoke(7, {operationTypeId}); }
    std::vector<TBureauObject> GetOperations() override { return InvokeList(8, BureauKind::Operation); }
    QString GetClientNumber() override { return InvokeText(9); }
    QString GetClientName() override { return InvokeText(10); }
    QString GetOrganisationNumber() override { return InvokeText(11); }
    bool SetPeriod(TDateTime start, TDateTime end) override { return InvokeBool(12, {double(start), double(end)}); }
    QString GetFinancialYear() override { return InvokeText(13); }
    bool CanGoNextYear() override { return InvokeBool(14); }
    bool CanGoPreviousYear() override { return InvokeBool(15); }
    void NextYear() override { Invoke(16); }
    void PreviousYear() override { Invoke(17); }
    bool SetCompleted(int itemId, bool completed) override { return InvokeBool(18, {itemId, int(completed)}); }
    bool SetComment(int itemId, const QString& comment) override { return InvokeBool(19, {itemId, comment}); }
    QString GetLastError() override { return InvokeText(20); }
    void SetApplicationId(int applicationId) override { Invoke(21, {applicationId}); }
};

// Builds each facade on a link of its own, opened at the moment of creation. If the opener raises,
// no proxy is made and the exception reaches TBureauFacadeHandler::Connect.
class BureauLinkFacadeFactory : public IBureauFacadeFactory
{
public:
    explicit BureauLinkFacadeFactory(BureauLinkOpener open) : m_open(std::move(open)) {}

    std::shared_ptr<IBureauBasicFacade> CreateBasicFacade() override
    {
        return std::make_shared<BureauBasicProxy>(m_open());
    }
    std::shared_ptr<IBureauOperationFacade> CreateOperationFacade() override
    {
        return std::make_shared<BureauOperationProxy>(m_open());
    }
    std::shared_ptr<IBureauOperationStatusFacade> CreateOperationStatusFacade() override
    {
        return std::make_shared<BureauOperationStatusProxy>(m_open());
    }

private:
    BureauLinkOpener m_open;
};

std::unique_ptr<vn::localrpc::Endpoint> OpenBureauServerLink()
{
    // The name is read at each opening, so a changed setting counts from the next connect on
    // without a new factory.
    const QString name = BureauServerSocketName();
    if (name.isEmpty())
        throw EOleException(QStringLiteral("No bureau server is set up"));
    std::unique_ptr<vn::localrpc::Endpoint> link = vn::localrpc::Connect(name);
    // A null link means nobody answered; raising here names the server in the text, which the
    // check in BureauLinkProxy could not.
    if (!link)
        throw EOleException(QStringLiteral("The bureau server %1 did not answer").arg(name));
    return link;
}

std::shared_ptr<IBureauFacadeFactory>& InstalledBureauFacadeFactory()
{
    static std::shared_ptr<IBureauFacadeFactory> factory;
    return factory;
}

} // namespace

std::shared_ptr<IBureauFacadeFactory> MakeBureauLinkFacadeFactory(BureauLinkOpener open)
{
    return std::make_shared<BureauLinkFacadeFactory>(std::move(open));
}

QString BureauServerSocketName()
{
    QString name;
    // Before the settings exist the name stays empty, and OpenBureauServerLink then reports that
    // no server is set up.
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("RoderuZodurido"), QStringLiteral("BureauServerName"),
                                               name, false);
    return name;
}

IBureauFacadeFactory& BureauFacadeFactory()
{
    std::shared_ptr<IBureauFacadeFactory>& installed = InstalledBureauFacadeFactory();
    if (!installed)
        installed = MakeBureauLinkFacadeFactory(OpenBureauServerLink);
    return *installed;
}

void SetBureauFacadeFactory(std::shared_ptr<IBureauFacadeFactory> factory)
{
    // Setting null brings the link factory back at the next request. Facades the handler already
    // holds stay in use until it is reset or reconnects.
    InstalledBureauFacadeFactory() = std::move(factory);
}

QVariant BureauObjectToWire(const TBureauObject& object)
{
    // The invalid value reads back as an empty map without a kind, and so as no object again.
    if (object.IsNull())
        return {};
    return QVariantMap{{kBureauWireKind, object.Kind}, {kBureauWireFields, object.Fields}};
}

TBureauObject BureauObjectFromWire(const QVariant& value)
{
    // An object without a kind is no object, whatever fields came with it (as it is written).
    const QVariantMap map = value.toMap();
    // A value that is not a map gives an empty map and ends as no object too.
    const QString kind = map.value(kBureauWireKind).toString();
    if (kind.isEmpty())
        return {};
    return {kind, map.value(kBureauWireFields).toMap()};
}

std::vector<TBureauObject> BureauListFromWire(const QVariant& value, const QString& kind)
{
    std::vector<TBureauObject> objects;
    for (const QVariant& element : value.toList()) {
        // Empty elements have no kind and so fall out along with foreign ones; the order of the
        // rest is kept.
        TBureauObject object = BureauObjectFromWire(element);
        if (object.Kind == kind)
            objects.push_back(std::move(object));
    }
    return objects;
}

QVariant BureauListToWire(const std::vector<TBureauObject>& objects)
{
    QVariantList list;
    // Null objects stay in the list as empty values, so the wire list is as long as the vector;
    // BureauListFromWire drops them on the way back.
    for (const TBureauObject& object : objects)
        list << BureauObjectToWire(object);
    return list;
}

TBureauObject BureauPersonSummaryObject(const TBureauPersonSummary& summary)
{
    // Without this kind InvokeList would skip the summary when FindPersonsByNumber reads it.
    return {BureauKind::PersonSummary,
            {{QStringLiteral("ClientId"), summary.ClientId},
             {QStringLiteral("DisplayName"), summary.DisplayName},
             {QStringLiteral("Number"), summary.Number}}};
}

// An object inside another object's fields has the same form as one sent on its own.
QVariant BureauNested(const TBureauObject& object)
{
    return BureauObjectToWire(object);
}

TBureauObject BureauNestedObject(const QVariant& value)
{
    return BureauObjectFromWire(value);
}

QVariantList BureauNestedList(const std::vector<TBureauObject>& objects)
{
    return BureauListToWire(objects).toList();
}

std::vector<TBureauObject> BureauNestedObjects(const QVariant& value, const QString& kind)
{
    return BureauListFromWire(value, kind);
}
