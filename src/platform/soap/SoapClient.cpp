/*
 * Turns the operations of a TSoapContract into SOAP 1.1 requests and their answers into TSoapValue
 * trees. Invoke leads the way: Envelope writes the arguments with a SoapWriter, the transport
 * posts them, and ReadAnswer refuses a malformed answer, raises a fault or reads the result
 * through SoapRead. Writing and reading both walk the registered types recursively, so Link must
 * have filled the contract's type pointers first. Failures leave as exceptions: ESOAPHTTPException
 * for transport, status and envelope, ERemotableException for a fault, ESoapConversionError for a
 * value that does not fit its kind.
 */
#include "platform/soap/SoapClient.h"

#include "platform/XmlDom.h"
#include "platform/http/Http.h"

using vn::XmlAttribute;
using vn::XmlDocument;
using vn::XmlEncoding;
using vn::XmlNode;

namespace {

// These are names written into requests, not places that are fetched. The envelope parts of an
// answer are matched by local name alone, so its prefixes do not matter.
const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kSoapEncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kSoapXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kSoapXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// Writes the values of one request: document style qualifies every element by a default
// namespace declared where it changes; RPC style leaves parameters unqualified and types them.
class SoapWriter
{
public:
    explicit SoapWriter(bool rpc) : m_rpc(rpc) {}

    void Write(XmlNode parent, const QString& name, const QString& ns, const QString& parentNs, TSoapKind kind,
               const TSoapType* type, const TSoapValue& value)
    {
        XmlNode element = parent.AppendElement(name);
        // The namespace is declared only where it differs from the one inherited from the parent,
        // which keeps a run of members in one namespace free of repeated declarations.
        if (!m_rpc && ns != parentNs)
            element.SetAttribute(QStringLiteral("xmlns"), ns);
        // A nil element ends here, without type or content. A nil collection is not marked as nil
        // but goes on to WriteItems.
        if (value.nil && kind != TSoapKind::Collection) {
            element.SetAttribute(QStringLiteral("xsi:nil"), QStringLiteral("true"));
            return;
        }
        // Has to follow the nil check and precede the content, as it may also declare a prefix on
        // this element.
        if (m_rpc)
            element.SetAttribute(QStringLiteral("xsi:type"), RpcTypeName(element, kind, type));
        switch (kind) {
        case TSoapKind::Object:
            // An object value that holds no object leaves the element empty.
            if (const TRemotable* object = value.ObjectOrLent())
                WriteMembers(element, *object, ns);
            break;
        // A collection needs its registered type, which names the items; the pointer is used
        // without a check, so Link must have set it.
        case TSoapKind::Collection: WriteItems(element, *type, value); break;
        default: element.SetText(ScalarText(kind, type, value)); break;
        }
    }

private:
    void WriteMembers(XmlNode element, const TRemotable& object, const QString& elementNs)
    {
        const TSoapType& type = object.Type();
        for (size_t i = 0; i < type.members.size(); ++i) {
            const TSoapMember& member = type.members[i];
            const bool present = object.PresentAt(int(i));
            // An absent member is left out when it is optional. In an object read from an answer
            // every absent member is left out, so sending it back repeats only what the server
            // gave.
            if (!present && (member.IsOptional() || object.FromAnswer()))
                continue;
            TSoapValue empty;
            empty.kind = member.kind;
            // An absent required member is still written: as nil when it is a nillable object,
            // otherwise from an empty value of its kind.
            empty.nil = !present && member.IsNillable() && member.kind == TSoapKind::Object;
            const TSoapValue& value = present ? object.ValueAt(int(i)) : empty;
            // Members belong to the namespace of the object's type, while the element around them
            // stands in its own. When the two differ, Write declares the type's namespace on each
            // member.
            Write(element, member.wireName, m_rpc ? QString() : type.ns, elementNs, member.kind, member.type, value);
        }
    }

    void WriteItems(XmlNode element, const TSoapType& type, const TSoapValue& value)
    {
        // SOAP encoding states item type and count on the array: three strings give
        // "xsd:string[3]".
        if (m_rpc)
            element.SetAttribute(QStringLiteral("SOAP-ENC:arrayType"),
                                 RpcTypeName(element, type.itemKind, type.itemType)
                                     + QStringLiteral("[%1]").arg(value.items.size()));
        const QString ns = m_rpc ? QString() : type.ns;
        for (const TSoapValue& item : value.items)
            Write(element, m_rpc ? QStringLiteral("item") : type.itemWireName, ns, ns, type.itemKind, type.itemType,
                  item);
    }

    static QString ScalarText(TSoapKind kind, const TSoapType* type, const TSoapValue& value)
    {
        switch (kind) {
        case TSoapKind::Integer:
        case TSoapKind::Cardinal: return QString::number(value.number);
        case TSoapKind::Boolean: return value.number ? QStringLiteral("true") : QStringLiteral("false");
        case TSoapKind::Enum:
            // An ordinal outside the list throws while the envelope is being built, so nothing has
            // been posted yet.
            if (!type || value.number < 0 || value.number >= type->valueWireNames.size())
                throw ESoapConversionError(QStringLiteral("%1 is no value of %2")
                                               .arg(value.number)
                                               .arg(type ? type->name : QStringLiteral("the enumeration")));
            return type->valueWireNames[value.number];
        // Nine significant digits are enough to get the same 32-bit float back: 0.1 is written as
        // 0.100000001.
        case TSoapKind::Float: return QString::number(float(value.real), 'g', 9);
        case TSoapKind::Date: return value.date.date().toString(Qt::ISODate);
        // An invalid time becomes an empty text instead of a made-up moment; the date above comes
        // out empty in the same way.
        case TSoapKind::DateTime: return value.date.isValid() ? SoapDateTimeText(value.date) : QString();
        case TSoapKind::Bytes: return QString::fromLatin1(value.bytes.toBase64());
        default: return value.text;
        }
    }

    // The xsi:type of an RPC value; a registered type gets a prefix declared on the element.
    QString RpcTypeName(XmlNode element, TSoapKind kind, const TSoapType* type)
    {
        switch (kind) {
        case TSoapKind::Integer: return QStringLiteral("xsd:int");
        case TSoapKind::Cardinal: return QStringLiteral("xsd:unsignedInt");
        case TSoapKind::Boolean: return QStringLiteral("xsd:boolean");
        case TSoapKind::Float: return QStringLiteral("xsd:float");
        case TSoapKind::Date: return QStringLiteral("xsd:date");
        case TSoapKind::DateTime: return QStringLiteral("xsd:dateTime");
        case TSoapKind::Bytes: return QStringLiteral("xsd:base64Binary");
        case TSoapKind::Collection: return QStringLiteral("SOAP-ENC:Array");
        default: break;
        }
        // Objects and enumerations get this far with their registered type. Without one, or with a
        // type that is itself text, the value is sent as a string.
        if (!type || type->kind == TSoapKind::Text)
            return QStringLiteral("xsd:string");
        // The first prefix is NS2 (the counter goes to 1, plus 1), because Envelope uses NS1 for
        // the call element. The counter runs on through the whole envelope, so no prefix is given
        // out twice.
        const QString prefix = QStringLiteral("NS%1").arg(++m_prefixes + 1);
        element.SetAttribute(QStringLiteral("xmlns:") + prefix, type->ns);
        return prefix + QLatin1Char(':') + type->wireName;
    }

    bool m_rpc;
    int m_prefixes = 0;
};

// Looks for "nil" under any prefix; the first attribute of that name decides, and both XML
// spellings of true count.
bool SoapIsNil(const XmlNode& element)
{
    for (const XmlAttribute& attribute : element.Attributes())
        if (attribute.LocalName() == QLatin1String("nil"))
            return attribute.Value() == QLatin1String("true") || attribute.Value() == QLatin1String("1");
    return false;
}

qint64 SoapNumberOf(const QString& text, TSoapKind kind)
{
    bool ok = false;
    // Parsed as 64 bits so that both ranges fit: 4294967295 passes as Cardinal but not as Integer,
    // and -1 the reverse.
    const qint64 number = text.trimmed().toLongLong(&ok);
    const bool inRange = kind == TSoapKind::Cardinal ? number >= 0 && number <= 0xFFFFFFFFLL
                                                     : number >= INT32_MIN && number <= INT32_MAX;
    // Text that is no number parses as 0, which lies in both ranges, so the flag has to be tested
    // as well. Empty text is refused this way.
    if (!ok || !inRange)
        throw ESoapConversionError(QStringLiteral("\"%1\" is not a valid integer value").arg(text));
    return number;
}

// Declared ahead because SoapReadObject and SoapRead call each other for nested objects.
TSoapValue SoapRead(const XmlNode& element, TSoapKind kind, const TSoapType* type);

std::unique_ptr<TRemotable> SoapReadObject(const XmlNode& element, const TSoapType& type)
{
    auto object = std::make_unique<TRemotable>(type);
    // Marks the object for WriteMembers, which then leaves absent members out instead of writing
    // empty ones.
    object->SetFromAnswer();
    for (const XmlNode& child : element.ChildElements()) {
        const int index = type.MemberIndexOfWire(child.LocalName());
        // Children the type does not know are passed over, so elements added by a server do not
        // break the reading.
        if (index >= 0)
            object->SetAt(index, SoapRead(child, type.members[size_t(index)].kind, type.members[size_t(index)].type));
    }
    return object;
}

TSoapValue SoapRead(const XmlNode& element, TSoapKind kind, const TSoapType* type)
{
    // Comes before any conversion: a nil element is usually empty, and an empty text would be
    // refused as a number or date.
    if (SoapIsNil(element))
        return TSoapValue::Nil(kind);
    const QString text = element.Text();
    switch (kind) {
    case TSoapKind::Integer:
    case TSoapKind::Cardinal: {
        TSoapValue value = TSoapValue::OfInteger(SoapNumberOf(text, kind));
        // Integer and Cardinal share this branch, so the kind asked for is set again on the value.
        value.kind = kind;
        return value;
    }
    case TSoapKind::Boolean: {
        const QString flag = text.trimmed();
        // Just the four XML spellings are taken, in exact case: "True" is refused.
        if (flag != QLatin1String("true") && flag != QLatin1String("false") && flag != QLatin1String("1")
            && flag != QLatin1String("0"))
            throw ESoapConversionError(QStringLiteral("\"%1\" is not a valid boolean value").arg(text));
        return TSoapValue::OfBoolean(flag == QLatin1String("true") || flag == QLatin1String("1"));
    }
    case TSoapKind::Enum: {
        // Without a registered type no ordinal can be found, so the value is refused like an
        // unknown name.
        const int ordinal = type ? type->OrdinalOfWire(text.trimmed()) : -1;
        if (ordinal < 0)
            throw ESoapConversionError(
                QStringLiteral("\"%1\" is no value of %2").arg(text, type ? type->name : QStringLiteral("the enumeration")));
        return TSoapValue::OfOrdinal(ordinal);
    }
    case TSoapKind::Float: {
        bool ok = false;
        const float number = text.trimmed().toFloat(&ok);
        if (!ok)
            throw ESoapConversionError(QStringLiteral("\"%1\" is not a valid floating point value").arg(text));
        return TSoapValue::OfFloat(number);
    }
    case TSoapKind::Date: {
        // The first ten characters are the day as yyyy-MM-dd; a zone behind it, such as Z or
        // +02:00, is ignored.
        const QDate day = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
        if (!day.isValid())
            throw ESoapConversionError(QStringLiteral("\"%1\" is not a valid date").arg(text));
        return TSoapValue::OfDate(day);
    }
    case TSoapKind::DateTime: return TSoapValue::OfDateTime(SoapDateTimeOfText(text));
    case TSoapKind::Bytes: {
        // Strict decoding: by default Qt skips characters that are not base64 and would return
        // altered bytes without a word.
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw ESoapConversionError(QStringLiteral("the base64 text of %1 is damaged").arg(element.LocalName()));
        return TSoapValue::OfBytes(*decoded);
    }
    case TSoapKind::Object:
        // An object cannot be built without its type and is refused, whereas a collection without
        // one is read as empty.
        if (!type)
            throw ESoapConversionError(QStringLiteral("%1 has no registered type").arg(element.LocalName()));
        return TSoapValue::OfObject(SoapReadObject(element, *type));
    case TSoapKind::Collection: {
        std::vector<TSoapValue> items;
        if (type)
            for (const XmlNode& child : element.ChildElements())
                items.push_back(SoapRead(child, type->itemKind, type->itemType));
        return TSoapValue::OfItems(std::move(items));
    }
    // Text keeps its outer blanks, unlike the kinds above that trim before converting.
    default: return TSoapValue::OfText(text);
    }
}

// Returns an empty node, which tests false, when there is no such child; with several, the first
// is taken.
XmlNode SoapChildByLocalName(const XmlNode& parent, const QString& localName)
{
    for (const XmlNode& child : parent.ChildElements())
        if (child.LocalName() == localName)
            return child;
    return XmlNode();
}

QString SoapInnerXml(const XmlNode& element)
{
    QString inner;
    // Goes through all child nodes and not only elements, so text between the elements is kept.
    for (const XmlNode& child : element.Children())
        inner += child.ToString();
    return inner;
}

// Raises the fault with its texts, with the detail as raw XML and, where the first detail element
// is of a registered type, also as an object.
[[noreturn]] void SoapRaiseFault(const TSoapContract& contract, const XmlNode& fault)
{
    const QString text = SoapChildByLocalName(fault, QStringLiteral("faultstring")).Text();
    ERemotableException error(text);
    error.FaultCode = SoapChildByLocalName(fault, QStringLiteral("faultcode")).Text();
    error.FaultActor = SoapChildByLocalName(fault, QStringLiteral("faultactor")).Text();
    const XmlNode detail = SoapChildByLocalName(fault, QStringLiteral("detail"));
    if (detail) {
        error.FaultDetail = SoapInnerXml(detail);
        const std::vector<XmlNode> elements = detail.ChildElements();
        // A contract may come without a type registry; the fault then carries the raw detail only.
        if (!elements.empty() && contract.types) {
            const XmlNode& first = elements.front();
            if (const TSoapType* type = contract.types->FindByWire(first.NamespaceUri(), first.LocalName()))
                error.Fault = SoapReadObject(first, *type);
        }
    }
    throw error;
}

// Whether the answer is an envelope whose body holds a fault.
bool SoapHoldsFault(const QByteArray& answer)
{
    XmlDocument document;
    try {
        document.Load(answer);
    } catch (const vn::EXmlDomError&) {
        // What cannot be parsed is no fault, so Invoke reports the HTTP status instead of an XML
        // error.
        return false;
    }
    const XmlNode envelope = document.DocumentElement();
    const XmlNode body = envelope ? SoapChildByLocalName(envelope, QStringLiteral("Body")) : XmlNode();
    const std::vector<XmlNode> parts = body ? body.ChildElements() : std::vector<XmlNode>();
    return !parts.empty() && parts.front().LocalName() == QLatin1String("Fault");
}

// Marks an answer that did arrive but cannot be used, so callers can tell it from a failed
// connection or a bad status.
ESOAPHTTPException RefusedAnswer(const QString& why)
{
    ESOAPHTTPException error(why);
    error.AnswerRefused = true;
    return error;
}

} // namespace

// Describes a parameter by type name only; the pointer to the type is filled in by Link.
TSoapParam SoapParam(const QString& name, TSoapKind kind, const QString& typeName)
{
    TSoapParam param;
    param.name = name;
    param.kind = kind;
    param.typeName = typeName;
    return param;
}

// Like SoapParam, leaves the result's type as a name until Link runs.
TSoapOperation SoapOperation(const QString& name, std::vector<TSoapParam> params, TSoapKind resultKind,
                             const QString& resultTypeName)
{
    TSoapOperation operation;
    operation.name = name;
    operation.params = std::move(params);
    operation.resultKind = resultKind;
    operation.resultTypeName = resultTypeName;
    return operation;
}

// Looks up each named type once, so that calls need no search. The registry must be set before,
// and since addresses into it are kept, its types must stay where they are. Entries without a type
// name are plain values and are passed over.
void TSoapContract::Link()
{
    for (TSoapOperation& operation : operations) {
        for (TSoapParam& param : operation.params)
            if (!param.typeName.isEmpty())
                param.type = &types->Get(param.typeName);
        if (!operation.resultTypeName.isEmpty())
            operation.resultType = &types->Get(operation.resultTypeName);
    }
}

QString SoapActionOf(const TSoapContract& contract, int operation)
{
    // at() throws for an index outside the contract's operations.
    const QString& name = contract.operations.at(size_t(operation)).name;
    if (!contract.defaultAction.isEmpty()) {
        // Works on a copy, so the pattern in the contract remains: "urn:x/%operationName%" gives
        // "urn:x/Send" for Send.
        QString action = contract.defaultAction;
        return action.replace(QStringLiteral("%operationName%"), name);
    }
    if (!contract.actionList.isEmpty()) {
        // The list's first character is its separator: "|a|b" is cut at "|" into a and b, and
        // operation 1 gets b. Empty entries are dropped before counting, and an index past the end
        // gives an empty action.
        const QStringList entries = contract.actionList.mid(1).split(contract.actionList.at(0), Qt::SkipEmptyParts);
        return entries.value(operation);
    }
    return contract.ns + QLatin1Char('#') + name;
}

TSoapTransport::Answer TSoapTransport::Post(const QByteArray& envelope, const QString& soapAction)
{
    vn::http::Options options;
    options.proxy = Proxy;
    options.direct = true;
    options.proxyUser = ProxyUser;
    options.proxyPassword = ProxyPassword;
    // A timeout of 0 or less keeps the default of the HTTP options.
    if (ConnectTimeoutMs > 0)
        options.connectTimeoutMs = ConnectTimeoutMs;
    // The HTTP layer has one stall limit for both directions, so the longer one is used: 30000 for
    // receiving and 10000 for sending gives 30000.
    if (ReceiveTimeoutMs > 0 || SendTimeoutMs > 0)
        options.stallTimeoutMs = qMax(ReceiveTimeoutMs, SendTimeoutMs);
    options.caFile = CaFile;
    options.maxBytes = MaxAnswerBytes;
    options.deadlineMs = DeadlineMs;
    options.cancel = Cancel;
    const QList<QByteArray> headers{
        QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"),
        "SOAPAction: \"" + soapAction.toUtf8() + '"',
    };
    vn::http::PostResult result = vn::http::Post(Endpoint, envelope, headers, options);
    // Only a missing answer throws here. An answer with an error status is returned as it is,
    // because a fault arrives with status 500 and Invoke has to look at the body.
    if (!result.answered) {
        ESOAPHTTPException error(result.error);
        error.Unreachable = result.unreachable;
        error.TimedOutAfterMs = result.timedOutAfterMs;
        error.Cancelled = result.cancelled;
        error.AnswerLargerThanBytes = result.largerThanBytes;
        throw error;
    }
    return {result.status, std::move(result.body)};
}

// The contract is held as const, so it has to be linked before it is handed over.
TSoapProxy::TSoapProxy(std::shared_ptr<const TSoapContract> contract, std::shared_ptr<TSoapTransport> transport)
    : m_contract(std::move(contract))
    , m_transport(std::move(transport))
{
}

QByteArray TSoapProxy::Envelope(int operation, const std::vector<TSoapValue>& arguments) const
{
    const TSoapOperation& op = m_contract->operations.at(size_t(operation));
    const bool rpc = m_contract->style == TSoapStyle::Rpc;
    XmlDocument document;
    XmlNode envelope = document.CreateDocumentElement(QStringLiteral("SOAP-ENV:Envelope"));
    envelope.SetAttribute(QStringLiteral("xmlns:SOAP-ENV"), kSoapEnvelopeNs);
    envelope.SetAttribute(QStringLiteral("xmlns:xsd"), kSoapXsdNs);
    envelope.SetAttribute(QStringLiteral("xmlns:xsi"), kSoapXsiNs);
    if (rpc)
        envelope.SetAttribute(QStringLiteral("xmlns:SOAP-ENC"), kSoapEncodingNs);
    XmlNode body = envelope.AppendElement(QStringLiteral("SOAP-ENV:Body"));
    XmlNode call;
    if (rpc) {
        body.SetAttribute(QStringLiteral("SOAP-ENV:encodingStyle"), kSoapEncodingNs);
        call = body.AppendElement(QStringLiteral("NS1:") + op.name);
        call.SetAttribute(QStringLiteral("xmlns:NS1"), m_contract->ns);
    } else {
        // Document style makes the contract's namespace the default on the call element. The
        // parameters are written with that same namespace as their parent's, so they do not
        // declare it again.
        call = body.AppendElement(op.name);
        call.SetAttribute(QStringLiteral("xmlns"), m_contract->ns);
    }
    // One writer serves the whole envelope, which keeps its prefix numbers unique.
    SoapWriter writer(rpc);
    for (size_t i = 0; i < op.params.size(); ++i) {
        const TSoapParam& param = op.params[i];
        TSoapValue empty;
        empty.kind = param.kind;
        // Arguments missing at the end are written as empty values of the parameter's kind;
        // surplus ones are ignored.
        const TSoapValue& value = i < arguments.size() ? arguments[i] : empty;
        writer.Write(call, param.name, rpc ? QString() : m_contract->ns, m_contract->ns, param.kind, param.type, value);
    }
    return document.Save(XmlEncoding::Utf8, false);
}

TSoapValue TSoapProxy::ReadAnswer(int operation, const QByteArray& answer) const
{
    const TSoapOperation& op = m_contract->operations.at(size_t(operation));
    XmlDocument document;
    try {
        document.Load(answer);
    } catch (const vn::EXmlDomError& error) {
        throw RefusedAnswer(QStringLiteral("The answer is no SOAP envelope: ") + error.Message());
    }
    const XmlNode envelope = document.DocumentElement();
    // Answers are read recursively (receipts nest receipts): a hostile nesting is refused first.
    try {
        // Must come before SoapRead, whose recursion follows the nesting of the answer and has no
        // limit of its own.
        vn::RequireNodeDepth(envelope, QStringLiteral("The answer of %1").arg(m_transport->Endpoint));
    } catch (const vn::EXmlDomError& error) {
        throw RefusedAnswer(error.Message());
    }
    const XmlNode body = envelope ? SoapChildByLocalName(envelope, QStringLiteral("Body")) : XmlNode();
    if (!envelope || envelope.LocalName() != QLatin1String("Envelope") || !body)
        throw RefusedAnswer(QStringLiteral("The answer is no SOAP envelope"));
    const std::vector<XmlNode> parts = body.ChildElements();
    if (parts.empty())
        throw RefusedAnswer(QStringLiteral("The answer's body is empty"));
    // A fault stands where the response element would, so it is looked for before any result is
    // read; SoapRaiseFault does not return.
    if (parts.front().LocalName() == QLatin1String("Fault"))
        SoapRaiseFault(*m_contract, parts.front());
    // An operation without a result accepts whatever the response element holds.
    if (op.resultKind == TSoapKind::None)
        return TSoapValue();
    // The first body element wraps the response and its first child is the result. Neither name is
    // checked, and further children are not read.
    const std::vector<XmlNode> results = parts.front().ChildElements();
    if (results.empty()) {
        // A response without a result element gives an empty value of the expected kind, not a nil
        // one.
        TSoapValue absent;
        absent.kind = op.resultKind;
        return absent;
    }
    return SoapRead(results.front(), op.resultKind, op.resultType);
}

// One blocking round trip: build, post, judge the status, read. A fault sent with a 2xx status is
// still raised, by ReadAnswer.
TSoapValue TSoapProxy::Invoke(int operation, std::vector<TSoapValue> arguments) const
{
    const QByteArray envelope = Envelope(operation, arguments);
    const TSoapTransport::Answer answer = m_transport->Post(envelope, SoapActionOf(*m_contract, operation));
    const bool success = answer.status >= 200 && answer.status < 300;
    // A fault comes with status 500 and is read as one; any other failure status is the server's,
    // whatever its body holds: a well-formed envelope under 401 or 503 is no answer to the call.
    if (!success && !(answer.status == 500 && SoapHoldsFault(answer.body))) {
        ESOAPHTTPException error(QStringLiteral("%1: the server answered with status %2")
                                     .arg(m_transport->Endpoint)
                                     .arg(answer.status));
        // The status is kept as a number so that callers can tell, say, 401 from 503 without
        // reading the text.
        error.StatusCode = answer.status;
        throw error;
    }
    return ReadAnswer(operation, answer.body);
}

// The address has two meanings: with useWsdl it says where the description lies and calls go to
// the default endpoint; otherwise it is the endpoint itself. An empty address takes the matching
// default.
void SoapPrepareTransport(TSoapTransport& transport, bool useWsdl, const QString& address,
                          const QString& defaultWsdl, const QString& defaultEndpoint, const QString& service,
                          const QString& port)
{
    if (useWsdl) {
        transport.WsdlLocation = address.isEmpty() ? defaultWsdl : address;
        transport.Service = service;
        transport.Port = port;
        transport.Endpoint = defaultEndpoint;
    } else {
        // The description fields are left untouched here, so a transport set up earlier with
        // useWsdl keeps them.
        transport.Endpoint = address.isEmpty() ? defaultEndpoint : address;
    }
}
