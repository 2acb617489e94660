/*
 * Turns calls on the IQvReg interface into SOAP operations and gives back the service's answer as
 * text, or as a flag for the tracking upload. One contract, built on first use and shared by the
 * proxies, lists the operations. Each interface method packs its arguments in the contract's
 * parameter order and names its operation by position in that list, so the numbers in the method
 * bodies and the order of the list have to change together. The transport carries the endpoint
 * address, which CreateQvRegProxy sets before it makes the proxy.
 */
#include "clientregister/QvRegProxy.h"

#include "platform/soap/SoapClient.h"

namespace {

using K = TSoapKind;

// Keeps the order given, which is also the order in which the calls pass their values. Only a
// collection gets a type name; it has to equal the key under which QvRegContract adds the
// collection.
std::vector<TSoapParam> QvRegParams(std::initializer_list<std::pair<const char*, K>> params)
{
    std::vector<TSoapParam> list;
    for (const auto& [name, kind] : params)
        list.push_back(SoapParam(QString::fromLatin1(name), kind,
            kind == K::Collection ? QStringLiteral("TQvRegCompanyDetailArray") : QString()));
    return list;
}

// The function-local static runs the builder once, on the first call, even when several threads
// arrive together. Later callers share the same const contract, so nothing in it may depend on a
// particular address or proxy.
std::shared_ptr<const TSoapContract> QvRegContract()
{
    static const std::shared_ptr<const TSoapContract> contract = [] {
        const TQvRegInvokableInfo& info = QvRegInvokableInfo();
        auto types = std::make_shared<TSoapTypeLibrary>();
        types->AddEnum(QStringLiteral("TQvRegCompanyDetail"), info.TypesNamespace, info.DetailNames);
        // Parameters refer to the collection by the key TQvRegCompanyDetailArray, while its wire
        // name is set apart from that key. The element type is named by text too, and that text
        // must match the enum added just before.
        types
            ->AddCollection(QStringLiteral("TQvRegCompanyDetailArray"), info.TypesNamespace, K::Enum,
                QStringLiteral("TQvRegCompanyDetail"))
            .wireName
            = info.DetailArrayTypeName;
        types->Link();
        auto built = std::make_shared<TSoapContract>();
        built->name = QStringLiteral("IQvReg");
        built->ns = info.Namespace;
        built->encoding = info.Encoding;
        built->defaultAction = info.SoapActionPattern;
        built->style = TSoapStyle::Rpc;
        built->types = types;
        const auto who
            = {std::pair {"ASystemId", K::Text}, std::pair {"AModuleId", K::Text}, std::pair {"ACustomerNo", K::Text}};
        // Puts the three shared parameters first and the operation's own after them. For
        // GetCompanyDetailsByOrgNo one extra parameter gives four in all, ASystemId, AModuleId,
        // ACustomerNo and AOrgNo, matching the four values its override sends.
        auto with = [&who](std::initializer_list<std::pair<const char*, K>> more) {
            std::vector<TSoapParam> params = QvRegParams(who);
            for (TSoapParam& param : QvRegParams(more))
                params.push_back(std::move(param));
            return params;
        };
        // The place in this list, counted from 0, is the operation number the proxy's methods use.
        // Overloads share a name, so only the number tells them apart: GetCompanyDetailsByOrgNo is
        // 0 without details and 1 with them, and the three forms of GetStartPageInformation are
        // 10, 11 and 12. An entry inserted anywhere but at the end shifts the later numbers and
        // sends those calls to the wrong operation.
        built->operations = {
            SoapOperation(QStringLiteral("GetCompanyDetailsByOrgNo"), with({{"AOrgNo", K::Text}})),
            SoapOperation(QStringLiteral("GetCompanyDetailsByOrgNo"),
                with({{"AOrgNo", K::Text}, {"ADetails", K::Collection}})),
            SoapOperation(QStringLiteral("GetCompanyDetailsByObjectNo"), with({{"AObjectNo", K::Integer}})),
            SoapOperation(QStringLiteral("GetCompanyDetailsByObjectNo"),
                with({{"AObjectNo", K::Integer}, {"ADetails", K::Collection}})),
            SoapOperation(QStringLiteral("GetPersonDetailsBySsn"), with({{"ASsn", K::Text}})),
            SoapOperation(QStringLiteral("GetPersonDetailsByObjectNo"), with({{"AObjectNo", K::Integer}})),
            SoapOperation(QStringLiteral("QueryCompany"),
                with({{"AName", K::Text}, {"AAddress", K::Text}, {"AZipCode", K::Text}, {"ACity", K::Text}})),
            SoapOperation(QStringLiteral("QueryPerson"),
                with({{"ALastName", K::Text}, {"AFirstName", K::Text}, {"AAddress", K::Text}, {"AZipCode", K::Text},
                    {"ACity", K::Text}})),
            SoapOperation(QStringLiteral("QueryPerson"),
                with({{"ALastName", K::Text}, {"AFirstName", K::Text}, {"AAddress", K::Text}, {"AZipCode", K::Text},
                    {"ACity", K::Text}, {"ADateOfBirth", K::Date}})),
            SoapOperation(QStringLiteral("UploadTracking"), QvRegParams({{"AContent", K::Text}}), K::Boolean),
            SoapOperation(QStringLiteral("GetStartPageInformation"),
                QvRegParams(
                    {{"ALanguage", K::Text}, {"ASystemId", K::Text}, {"AWildCard", K::Text}, {"AVersion", K::Float}})),
            SoapOperation(QStringLiteral("GetStartPageInformation"),
                QvRegParams({{"ALanguage", K::Text}, {"ASystemId", K::Text}, {"AVersion", K::Float}})),
            SoapOperation(QStringLiteral("GetStartPageInformation"),
                QvRegParams({{"ASystemId", K::Text}, {"AVersion", K::Float}})),
            SoapOperation(QStringLiteral("GetStartPageCalendar"),
                QvRegParams({{"ALanguage", K::Text}, {"ASystemId", K::Text}})),
            SoapOperation(QStringLiteral("GetStartPageCalendar"), QvRegParams({{"ASystemId", K::Text}})),
            SoapOperation(QStringLiteral("GetRates"),
                QvRegParams({{"ALanguage", K::Text}, {"ASystemId", K::Text}, {"ALastUpdated", K::DateTime}})),
        };
        // Every query answers one XML text; only the tracking upload answers a flag.
        for (TSoapOperation& operation : built->operations)
            if (operation.resultKind == K::None)
                operation.resultKind = K::Text;
        // Linked last, when the operations and their result kinds are final, and before the
        // contract is handed out as const.
        built->Link();
        return std::shared_ptr<const TSoapContract>(built);
    }();
    return contract;
}

// The comma fold runs from left to right, so the values keep their written order. Each value is
// moved from, even a named variable, so pass temporaries as the calls here do.
template <typename... Values> std::vector<TSoapValue> QvRegArgs(Values&&... values)
{
    std::vector<TSoapValue> args;
    (args.push_back(std::move(values)), ...);
    return args;
}

TSoapValue QvRegText(const QString& text)
{
    return TSoapValue::OfText(text);
}

// Sends each detail as its ordinal, keeping the array's order and any duplicates. An empty array
// gives a collection without items, not a missing argument.
TSoapValue QvRegDetails(const TQvRegCompanyDetailArray& details)
{
    std::vector<TSoapValue> items;
    for (TQvRegCompanyDetail detail : details)
        items.push_back(TSoapValue::OfOrdinal(int(detail)));
    return TSoapValue::OfItems(std::move(items));
}

// Every override passes its packed arguments and its operation number to Text or Call. Object
// numbers, dates and versions travel as typed values rather than as text, to match the kinds
// declared in the contract.
class TQvRegSoapProxy : public IQvReg {
public:
    explicit TQvRegSoapProxy(std::shared_ptr<TSoapTransport> transport)
        : m_proxy(QvRegContract(), std::move(transport))
    {
    }

    QString GetCompanyDetailsByOrgNo(
        const QString& s, const QString& m, const QString& c, const QString& orgNo) override
    {
        return Text(0, QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), QvRegText(orgNo)));
    }
    // An empty details array still goes to operation 1 with its fifth argument; it does not fall
    // back to the shorter operation 0.
    QString GetCompanyDetailsByOrgNo(const QString& s, const QString& m, const QString& c, const QString& orgNo,
        const TQvRegCompanyDetailArray& details) override
    {
        return Text(1, QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), QvRegText(orgNo), QvRegDetails(details)));
    }
    QString GetCompanyDetailsByObjectNo(const QString& s, const QString& m, const QString& c, int objectNo) override
    {
        return Text(2, QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), TSoapValue::OfInteger(objectNo)));
    }
    QString GetCompanyDetailsByObjectNo(const QString& s, const QString& m, const QString& c, int objectNo,
        const TQvRegCompanyDetailArray& details) override
    {
        return Text(3,
            QvRegArgs(
                QvRegText(s), QvRegText(m), QvRegText(c), TSoapValue::OfInteger(objectNo), QvRegDetails(details)));
    }
    QString GetPersonDetailsBySsn(const QString& s, const QString& m, const QString& c, const QString& ssn) override
    {
        return Text(4, QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), QvRegText(ssn)));
    }
    QString GetPersonDetailsByObjectNo(const QString& s, const QString& m, const QString& c, int objectNo) override
    {
        return Text(5, QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), TSoapValue::OfInteger(objectNo)));
    }
    QString QueryCompany(const QString& s, const QString& m, const QString& c, const QString& name,
        const QString& address, const QString& zip, const QString& city) override
    {
        return Text(6,
            QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), QvRegText(name), QvRegText(address), QvRegText(zip),
                QvRegText(city)));
    }
    QString QueryPerson(const QString& s, const QString& m, const QString& c, const QString& last, const QString& first,
        const QString& address, const QString& zip, const QString& city) override
    {
        return Text(7,
            QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), QvRegText(last), QvRegText(first), QvRegText(address),
                QvRegText(zip), QvRegText(city)));
    }
    // Sends the eight values of the shorter overload in the same order, then the date of birth as
    // the ninth. The date is not checked here, so a caller without one should use the shorter
    // overload.
    QString QueryPerson(const QString& s, const QString& m, const QString& c, const QString& last, const QString& first,
        const QString& address, const QString& zip, const QString& city, const QDate& birth) override
    {
        return Text(8,
            QvRegArgs(QvRegText(s), QvRegText(m), QvRegText(c), QvRegText(last), QvRegText(first), QvRegText(address),
                QvRegText(zip), QvRegText(city), TSoapValue::OfDate(birth)));
    }
    // The one operation with a Boolean result, read from the answer's number: any nonzero value is
    // true. It sends the content alone, without the three shared parameters.
    bool UploadTracking(const QString& content) override { return Call(9, QvRegArgs(QvRegText(content))).number != 0; }
    QString GetStartPageInformation(
        const QString& language, const QString& s, const QString& wildCard, float version) override
    {
        return Text(
            10, QvRegArgs(QvRegText(language), QvRegText(s), QvRegText(wildCard), TSoapValue::OfFloat(version)));
    }
    // Leaves out the wildcard, and the next overload leaves out the language as well. Each form is
    // an operation of its own, so an omitted value is not sent as an empty text.
    QString GetStartPageInformation(const QString& language, const QString& s, float version) override
    {
        return Text(11, QvRegArgs(QvRegText(language), QvRegText(s), TSoapValue::OfFloat(version)));
    }
    QString GetStartPageInformation(const QString& s, float version) override
    {
        return Text(12, QvRegArgs(QvRegText(s), TSoapValue::OfFloat(version)));
    }
    QString GetStartPageCalendar(const QString& language, const QString& s) override
    {
        return Text(13, QvRegArgs(QvRegText(language), QvRegText(s)));
    }
    QString GetStartPageCalendar(const QString& s) override { return Text(14, QvRegArgs(QvRegText(s))); }
    QString GetRates(const QString& language, const QString& s, const QDateTime& lastUpdated) override
    {
        return Text(15, QvRegArgs(QvRegText(language), QvRegText(s), TSoapValue::OfDateTime(lastUpdated)));
    }

private:
    // The number must lie from 0 to 15, the places in the contract's list.
    TSoapValue Call(int operation, std::vector<TSoapValue> arguments) const
    {
        return m_proxy.Invoke(operation, std::move(arguments));
    }
    // Takes only the text of the answer, which suits the operations whose result kind the contract
    // sets to Text.
    QString Text(int operation, std::vector<TSoapValue> arguments) const
    {
        return Call(operation, std::move(arguments)).text;
    }

    TSoapProxy m_proxy;
};

} // namespace

// Without a transport the proxy gets one of its own. A transport passed in is changed: its
// Endpoint is overwritten, so other holders of the same object see the new address too.
std::shared_ptr<IQvReg> CreateQvRegProxy(const QString& address, std::shared_ptr<TSoapTransport> transport)
{
    if (!transport)
        transport = std::make_shared<TSoapTransport>();
    // Has to come before the move below, which leaves the local pointer empty.
    transport->Endpoint = address;
    return std::make_shared<TQvRegSoapProxy>(std::move(transport));
}
