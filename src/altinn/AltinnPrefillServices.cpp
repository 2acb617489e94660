/*
 * Describes two SOAP services, the Altinn prefill service and the support service, and makes calls
 * to them. Builder functions assemble each contract as data: types, parameters and a list of
 * operations. The proxy methods pick an operation by its position in that list and pass arguments
 * in parameter order, so the two sides have to be changed together. A prefill query goes from
 * AltinnPrefillData through a new proxy to GetPrefillDataBasicV2 and comes back as a generic
 * result object. Support uploads go through TSupportUpload, which turns transfer errors into
 * Norwegian messages for the user, while short reports log their errors and return 0.
 */
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnServices.h"

#include "System/Base/HttpProxy.h"
#include "platform/Log.h"

namespace {

using K = TSoapKind;
using M = TSoapMarking;

// Neither path has a leading slash, because it is appended directly to a base address that ends
// with one. Both must stay above the default addresses, since constants in one source file are
// initialised from top to bottom and the addresses are built from the paths.
const QString kPrefillPath = QStringLiteral("ServiceEngineExternal/PreFillEUSExternalBasic.svc");
const QString kSupportPath = QStringLiteral("Support/SupportService.dll/soap/ISupport");
// Never used by the program: the creation functions are always given a full address.
const QString kPrefillDefaultAddress = QStringLiteral("https://tt02.altinn.no/") + kPrefillPath;
const QString kSupportDefaultAddress = QStringLiteral("https://support.tarvesk.invalid/") + kSupportPath;
// The support person who receives the program's short reports.
const QString kSupportReportRecipient = QStringLiteral("altinnsupport");

// Shortens the tables below by supplying empty defaults. typeName refers to a library type by its
// name, and wireName is given where the XML element is called something else than the member, as
// with Index_ and Index.
TSoapMember PrefillMember(const QString& name, K kind, M marking, const QString& typeName = QString(),
                          const QString& wireName = QString())
{
    return SoapMember(name, kind, marking, typeName, wireName);
}

// Returns a fresh list at each call, because both task versions start from these thirteen members
// and PrefillFormTask adds two more to its own copy.
std::vector<TSoapMember> PrefillFormTaskMembers()
{
    // FillPrefillShipment looks up most of these members by the same strings, so a member renamed
    // here must be renamed there too.
    return {PrefillMember(QStringLiteral("ExternalServiceCode"), K::Text, M::Nillable),
            PrefillMember(QStringLiteral("ExternalServiceEditionCode"), K::Integer, M::Required),
            PrefillMember(QStringLiteral("ExternalShipmentReference"), K::Text, M::Nillable),
            PrefillMember(QStringLiteral("IdentityFieldHashCode"), K::Text, M::OptionalNillable),
            PrefillMember(QStringLiteral("LargeInboundReference"), K::Text, M::Optional, QStringLiteral("guid")),
            PrefillMember(QStringLiteral("PreFillAttachments"), K::Collection, M::OptionalNillable,
                          QStringLiteral("PrefillAttachmentBEList")),
            PrefillMember(QStringLiteral("PreFillForms"), K::Collection, M::OptionalNillable, QStringLiteral("PrefillFormBEList")),
            PrefillMember(QStringLiteral("PreFillIdentityFields"), K::Collection, M::OptionalNillable,
                          QStringLiteral("PreFillIdentityFieldBEList")),
            PrefillMember(QStringLiteral("PrefillNotifications"), K::Collection, M::OptionalNillable,
                          QStringLiteral("NotificationBEList")),
            PrefillMember(QStringLiteral("ReceiversReference"), K::Text, M::OptionalNillable),
            PrefillMember(QStringLiteral("Reportee"), K::Text, M::Nillable),
            PrefillMember(QStringLiteral("SendersReference"), K::Text, M::OptionalNillable),
            PrefillMember(QStringLiteral("ServiceOwnerCode"), K::Text, M::Nillable)};
}

// Registers the answer types of both query operations, with their task types and task lists. The
// lists inside a task, such as PrefillFormBEList, are named here but added by AddPrefillItemTypes,
// so the two functions belong together.
void AddPrefillTaskTypes(TSoapTypeLibrary& types, const TAltinnNamespaceRoots& roots, const QString& ns)
{
    // The member is called PreFillFormTaskBEList in both answers, but here its type is the v2
    // list. The type that is itself called PreFillFormTaskBEList belongs to PrefillDataBE.
    types.AddObject(QStringLiteral("PrefillDataBEv2"), ns,
                    {PrefillMember(QStringLiteral("PreFillFormTaskBEList"), K::Collection, M::OptionalNillable,
                                   QStringLiteral("PreFillFormTaskBEv2List")),
                     PrefillMember(QStringLiteral("PrefillDataFound"), K::Boolean, M::Optional),
                     PrefillMember(QStringLiteral("RegisterPrefillDataFound"), K::Boolean, M::Optional),
                     PrefillMember(QStringLiteral("SOPrefillDataFound"), K::Boolean, M::Optional)});
    types.AddObject(QStringLiteral("PrefillFormTaskv2"), ns, PrefillFormTaskMembers());
    types.AddCollection(QStringLiteral("PreFillFormTaskBEv2List"), ns, K::Object, QStringLiteral("PrefillFormTaskv2"));
    // PrefillFormTask is the shared member list with a validity period at the end. The two dates
    // are added to this copy alone, so a task from GetPrefillDataBasicV2 has none.
    std::vector<TSoapMember> first = PrefillFormTaskMembers();
    first.push_back(PrefillMember(QStringLiteral("ValidFromDate"), K::DateTime, M::Required));
    first.push_back(PrefillMember(QStringLiteral("ValidToDate"), K::DateTime, M::Required));
    types.AddObject(QStringLiteral("PrefillFormTask"), ns, std::move(first));
    types.AddCollection(QStringLiteral("PreFillFormTaskBEList"), ns, K::Object, QStringLiteral("PrefillFormTask"));
    // This answer gives its outcome as a Status value, where PrefillDataBEv2 has Boolean flags.
    // Code that reads PrefillDataFound, such as TAltinnPrefillXml::FillFromResult, therefore needs
    // the v2 answer.
    types.AddObject(QStringLiteral("PrefillDataBE"), ns,
                    {PrefillMember(QStringLiteral("PreFillFormTaskBEList"), K::Collection, M::OptionalNillable,
                                   QStringLiteral("PreFillFormTaskBEList")),
                     PrefillMember(QStringLiteral("Status"), K::Enum, M::Optional, QStringLiteral("PrefillStatus"))});
    types.AddEnum(QStringLiteral("PrefillStatus"), ns,
                  {QStringLiteral("INVALIDINPUT"), QStringLiteral("PREFILLDATANOTFOUND"), QStringLiteral("PREFILLDATAFOUND"),
                   QStringLiteral("SERVICEOWNERPREFILLDATANOTFOUND")});
    // Used by LargeInboundReference. It is handled as text, and it takes its namespace from the M
    // root because it is a general serialization type and not part of the prefill schema.
    types.AddText(QStringLiteral("guid"), roots.M + QStringLiteral("/2003/10/Serialization/"));
}

// Registers what a form task can hold: attachments, forms, identity fields and notifications. The
// collection names must match those used in PrefillFormTaskMembers. Besides ns, three other
// namespaces are in use here: one for notifications and one for each of the two enums.
void AddPrefillItemTypes(TSoapTypeLibrary& types, const TAltinnNamespaceRoots& roots, const QString& ns)
{
    types.AddObject(QStringLiteral("PrefillFormTaskAttachment"), ns,
                    {PrefillMember(QStringLiteral("AttachmentData"), K::Bytes, M::Nillable),
                     PrefillMember(QStringLiteral("AttachmentName"), K::Text, M::Nillable),
                     PrefillMember(QStringLiteral("AttachmentType"), K::Enum, M::Required, QStringLiteral("AttachmentType")),
                     PrefillMember(QStringLiteral("FileName"), K::Text, M::Nillable),
                     PrefillMember(QStringLiteral("SendersReference"), K::Text, M::Nillable)});
    types.AddCollection(QStringLiteral("PrefillAttachmentBEList"), ns, K::Object, QStringLiteral("PrefillFormTaskAttachment"));
    types.AddObject(QStringLiteral("PrefillForm"), ns,
                    {PrefillMember(QStringLiteral("DataFormatID"), K::Text, M::Nillable),
                     PrefillMember(QStringLiteral("DataFormatVersion"), K::Integer, M::Required),
                     PrefillMember(QStringLiteral("FormDataXML"), K::Text, M::Nillable),
                     PrefillMember(QStringLiteral("SendersReference"), K::Text, M::Nillable)});
    types.AddCollection(QStringLiteral("PrefillFormBEList"), ns, K::Object, QStringLiteral("PrefillForm"));
    // Index_ is the name used inside the program, and Index, the last argument, is the element
    // name in the XML. The empty string between them fills the place of typeName.
    types.AddObject(QStringLiteral("PreFillIdentityFieldBE"), ns,
                    {PrefillMember(QStringLiteral("FieldValue"), K::Text, M::OptionalNillable),
                     PrefillMember(QStringLiteral("Index_"), K::Text, M::OptionalNillable, QString(), QStringLiteral("Index"))});
    types.AddCollection(QStringLiteral("PreFillIdentityFieldBEList"), ns, K::Object, QStringLiteral("PreFillIdentityFieldBE"));
    // Notifications and their parts have a namespace of their own, so the additions from here on
    // pass notificationNs where the earlier ones pass ns.
    const QString notificationNs = roots.S + QStringLiteral("/services/ServiceEngine/Notification/2009/10");
    types.AddObject(QStringLiteral("Notification"), notificationNs,
                    {PrefillMember(QStringLiteral("FromAddress"), K::Text, M::OptionalNillable),
                     PrefillMember(QStringLiteral("NotificationID"), K::Integer, M::Optional),
                     PrefillMember(QStringLiteral("ReporteeElementID"), K::Integer, M::Optional),
                     PrefillMember(QStringLiteral("ShipmentDateTime"), K::DateTime, M::Optional),
                     PrefillMember(QStringLiteral("LanguageCode"), K::Text, M::OptionalNillable),
                     PrefillMember(QStringLiteral("NotificationType"), K::Text, M::OptionalNillable),
                     PrefillMember(QStringLiteral("TextTokens"), K::Collection, M::OptionalNillable,
                                   QStringLiteral("TextTokenSubstitutionBEList")),
                     PrefillMember(QStringLiteral("ReceiverEndPoints"), K::Collection, M::OptionalNillable,
                                   QStringLiteral("ReceiverEndPointBEList"))});
    types.AddCollection(QStringLiteral("NotificationBEList"), notificationNs, K::Object, QStringLiteral("Notification"));
    types.AddObject(QStringLiteral("TextToken"), notificationNs,
                    {PrefillMember(QStringLiteral("TokenNum"), K::Integer, M::Optional),
                     PrefillMember(QStringLiteral("TokenValue"), K::Text, M::OptionalNillable)});
    types.AddCollection(QStringLiteral("TextTokenSubstitutionBEList"), notificationNs, K::Object, QStringLiteral("TextToken"));
    types.AddObject(QStringLiteral("ReceiverEndPoint"), notificationNs,
                    {PrefillMember(QStringLiteral("TransportType"), K::Enum, M::OptionalNillable, QStringLiteral("TransportType")),
                     PrefillMember(QStringLiteral("ReceiverAddress"), K::Text, M::OptionalNillable)});
    types.AddCollection(QStringLiteral("ReceiverEndPointBEList"), notificationNs, K::Object, QStringLiteral("ReceiverEndPoint"));
    // The order of the names counts: FillPrefillNotification casts the ordinal of this value
    // straight to TAltinnPrefillTransportType. Email is the second name here and apttEmail the
    // second name there, so inserting a name in one list alone would shift the values after it.
    types.AddEnum(QStringLiteral("TransportType"), roots.S + QStringLiteral("/serviceengine/formsengine/2009/10"),
                  {QStringLiteral("SMS"), QStringLiteral("Email"), QStringLiteral("IM"), QStringLiteral("Both")});
    // These are the names as they stand in the XML, so their uneven spelling and case, such as
    // application_None beside application_pdf, must be kept.
    types.AddEnum(QStringLiteral("AttachmentType"), roots.S + QStringLiteral("/services/serviceEntity/2009/10"),
                  {QStringLiteral("application_None"), QStringLiteral("application_pdf"), QStringLiteral("application_msword"),
                   QStringLiteral("application_vnd_ms_excel"), QStringLiteral("application_vnd_oasis_opendocument_text"),
                   QStringLiteral("application_vnd_oasis_opendocument_presentation"),
                   QStringLiteral("application_vnd_oasis_opendocument_spreadsheet"), QStringLiteral("application_rtf"),
                   QStringLiteral("application_vnd_ms_powerpoint"), QStringLiteral("application_postscript"),
                   QStringLiteral("application_zip"), QStringLiteral("text_plain"), QStringLiteral("text_html"),
                   QStringLiteral("text_xml"), QStringLiteral("text_rtf"), QStringLiteral("text_richtext"),
                   QStringLiteral("binary_octet_stream"), QStringLiteral("not_Applicable"), QStringLiteral("MTOM"),
                   QStringLiteral("BASE64"), QStringLiteral("image_jpeg"), QStringLiteral("image_gif"),
                   QStringLiteral("image_bmp"), QStringLiteral("formtask_pdf")});
}

// Assembles the prefill contract in a fixed sequence: types first, then the parameter lists that
// refer to them by name, then the operations, and the link of the whole contract last.
std::shared_ptr<const TSoapContract> BuildPrefillContract(const TAltinnNamespaceRoots& roots)
{
    // Operations and request list belong to the contract namespace under the A root, the answer
    // data to the schema namespace under the S root. The years differ as well, 2010 against 2009,
    // so one cannot be derived from the other.
    const QString contractNs = roots.A + QStringLiteral("/services/ServiceEngine/PreFill/2010/10");
    const QString schemaNs = roots.S + QStringLiteral("/services/ServiceEngine/PreFill/2009/10");
    auto types = std::make_shared<TSoapTypeLibrary>();
    // This DataFormatID is the item type of the request list. PrefillForm has a text member of the
    // same name, which is a separate thing in the schema namespace.
    types->AddText(QStringLiteral("DataFormatID"), contractNs);
    types->AddCollection(QStringLiteral("PreFillRequestBEList"), contractNs, K::Text, QStringLiteral("DataFormatID"));
    AddPrefillTaskTypes(*types, roots, schemaNs);
    AddPrefillItemTypes(*types, roots, schemaNs);
    AddAltinnFaultType(*types, roots);
    // Linking comes after the last addition, because types refer to each other by name and some
    // names are used before their type is added. PrefillDataBEv2, for example, names
    // PreFillFormTaskBEv2List ahead of its registration.
    types->Link();

    // Both queries start with the credentials. The list is copied into second before the V2
    // parameters are added, so GetPrefillDataBasic keeps the short list and V2 gets the format
    // list and the flag at its end.
    std::vector<TSoapParam> first = AltinnCredentialParams();
    for (const char* name : {"ReporteeNumber", "ExternalServiceCode"})
        first.push_back(SoapParam(QString::fromLatin1(name), K::Text));
    first.push_back(SoapParam(QStringLiteral("ExternalServiceEditionCode"), K::Integer));
    std::vector<TSoapParam> second = first;
    second.push_back(SoapParam(QStringLiteral("PreFillList"), K::Collection, QStringLiteral("PreFillRequestBEList")));
    second.push_back(SoapParam(QStringLiteral("returnAllFormTasks"), K::Boolean));

    auto contract = std::make_shared<TSoapContract>();
    contract->name = QStringLiteral("IPreFillEUSExternalBasic");
    contract->ns = contractNs;
    contract->style = TSoapStyle::Document;
    contract->types = types;
    // The position is the number the proxy methods use: Test is 0, GetPrefillDataBasic is 1 and
    // GetPrefillDataBasicV2 is 2. A new operation should go at the end, or the existing numbers
    // will point to the wrong entry.
    contract->operations = {SoapOperation(QStringLiteral("Test"), {}, K::None, QString()),
                            SoapOperation(QStringLiteral("GetPrefillDataBasic"), first, K::Object,
                                             QStringLiteral("PrefillDataBE")),
                            SoapOperation(QStringLiteral("GetPrefillDataBasicV2"), second, K::Object,
                                             QStringLiteral("PrefillDataBEv2"))};
    // One name for each operation, in the same order as the operations above; an operation added
    // there needs its name here too.
    contract->actionList =
        AltinnActionList(roots, contractNs, contract->name,
                         {QStringLiteral("Test"), QStringLiteral("GetPrefillDataBasic"), QStringLiteral("GetPrefillDataBasicV2")});
    contract->Link();
    return contract;
}

// The support service has a fixed URN as its namespace, so the roots are not used. The unnamed
// parameter is kept to give both builders the same signature, as AltinnCachedContract takes either
// of them.
std::shared_ptr<const TSoapContract> BuildSupportContract(const TAltinnNamespaceRoots&)
{
    auto contract = std::make_shared<TSoapContract>();
    contract->name = QStringLiteral("ISupport");
    contract->ns = QStringLiteral("urn:SupportIntf-ISupport");
    contract->defaultAction = QStringLiteral("urn:SupportIntf-ISupport#Upload");
    contract->style = TSoapStyle::Rpc;
    // The library stays empty because the parameters and results are plain texts, bytes and
    // integers, with no named types to look up.
    contract->types = std::make_shared<TSoapTypeLibrary>();
    std::vector<TSoapParam> common;
    for (const char* name : {"ASystem", "ACustomer", "ARecipient"})
        common.push_back(SoapParam(QString::fromLatin1(name), K::Text));
    // The lists branch off by copying at the right moment. uploadFile is taken from upload while
    // that still ends with AComment, and then each gets its own tail. Copied one line later, the
    // file variant would also carry AZipContent.
    std::vector<TSoapParam> upload = common;
    upload.push_back(SoapParam(QStringLiteral("AComment"), K::Text));
    std::vector<TSoapParam> uploadFile = upload;
    upload.push_back(SoapParam(QStringLiteral("AZipContent"), K::Bytes));
    uploadFile.push_back(SoapParam(QStringLiteral("AFileName"), K::Text));
    uploadFile.push_back(SoapParam(QStringLiteral("AContent"), K::Bytes));
    std::vector<TSoapParam> send = common;
    send.push_back(SoapParam(QStringLiteral("AContent"), K::Text));
    // Two operations are called Upload and differ only in their parameters, so the position tells
    // them apart: 0 takes a zip, 1 takes a file name and its content, and 2 is Send. The ISupport
    // methods rely on these numbers.
    contract->operations = {SoapOperation(QStringLiteral("Upload"), upload, K::Integer, QString()),
                            SoapOperation(QStringLiteral("Upload"), uploadFile, K::Integer, QString()),
                            SoapOperation(QStringLiteral("Send"), send, K::Integer, QString())};
    contract->Link();
    return contract;
}

// Takes pointers so that the braced list does not copy the strings; each pointer must be non-null
// and stay valid during the call. The values come out in the order given, which has to be the
// parameter order of the operation.
std::vector<TSoapValue> SupportTexts(std::initializer_list<const QString*> texts)
{
    std::vector<TSoapValue> args;
    for (const QString* text : texts)
        args.push_back(TSoapValue::OfText(*text));
    return args;
}

// Builds a support proxy for the configured base address and throws before any transfer if that
// address is empty. The path is appended as it stands, so the base must end with a slash.
std::shared_ptr<ISupport> SupportProxyAtSetting(const QString& base)
{
    if (base.isEmpty())
        throw EAltinnSupportException(QStringLiteral("En feil oppsto under sendingen: ")
                                      + QStringLiteral("Adressen til supporttjenesten er ikke satt opp."));
    // Without the program's proxy settings, as the support service has always been called, but
    // within the limits the settings give web-service answers.
    auto transport = CreatePlainSoapTransport();
    // The limits have to be set before the transport is moved into the proxy, because the local
    // pointer is empty after the move.
    const THttpLimits limits = HttpLimitsFor(THttpCallKind::Soap);
    transport->MaxAnswerBytes = limits.MaxBytes;
    transport->DeadlineMs = limits.DeadlineMs;
    return CreateSupportProxy(false, base + kSupportPath, std::move(transport));
}

// What the user is told about a transfer that failed: the server that could not be reached, or
// what went wrong with the call, in the program's language (the transport's own English text goes
// to the log).
QString SupportTransferFailure(const ESOAPHTTPException& error, const QString& base)
{
    // This case returns early because it has a sentence of its own that names the server. The
    // others share the opening words added at the end.
    if (error.Unreachable)
        return QStringLiteral("Fikk ikke kontakt med webserveren (") + base + QLatin1Char(')');
    // The first reason that matches is the one shown, so the order decides when several fields are
    // set: a cancelled call is reported as cancelled even if it also has a status code. The
    // timeout is rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, 30000 ms
    // gives 30, and a limit under one second shows as 1 and not 0.
    QString what;
    if (error.Cancelled)
        what = QStringLiteral("sendingen ble avbrutt");
    else if (error.StatusCode > 0)
        what = QStringLiteral("HTTP-status %1").arg(error.StatusCode);
    else if (error.TimedOutAfterMs > 0)
        what = QStringLiteral("fikk ikke svar innen %1 s").arg((error.TimedOutAfterMs + 999) / 1000);
    else if (error.AnswerLargerThanBytes > 0)
        what = QStringLiteral("svaret er større enn %1 byte").arg(error.AnswerLargerThanBytes);
    else if (error.AnswerRefused)
        what = QStringLiteral("svaret er ikke et gyldig SOAP-svar");
    else
        what = QStringLiteral("overføringen mislyktes (detaljene står i programmets logg)");
    return QStringLiteral("Ugyldig kall mot webserveren: ") + what;
}

} // namespace

// Runs operation 1, whose answer is a PrefillDataBE. The caller owns the returned object.
std::unique_ptr<TRemotable> IPreFillEUSExternalBasic::GetPrefillDataBasic(const TAltinnCredentials& credentials,
                                                                          const QString& reporteeNumber,
                                                                          const QString& externalServiceCode,
                                                                          int externalServiceEditionCode) const
{
    // SupportTexts is a general helper for text arguments and serves the prefill calls as well.
    // These values follow the credentials, in the order of the first list in BuildPrefillContract.
    std::vector<TSoapValue> more = SupportTexts({&reporteeNumber, &externalServiceCode});
    more.push_back(TSoapValue::OfInteger(externalServiceEditionCode));
    return CallForObject(1, With(credentials, std::move(more)));
}

// Runs operation 2, whose answer is a PrefillDataBEv2 owned by the caller. The arguments match
// those of GetPrefillDataBasic up to the edition code.
std::unique_ptr<TRemotable> IPreFillEUSExternalBasic::GetPrefillDataBasicV2(
    const TAltinnCredentials& credentials, const QString& reporteeNumber, const QString& externalServiceCode,
    int externalServiceEditionCode, const QStringList& preFillList, bool returnAllFormTasks) const
{
    std::vector<TSoapValue> more = SupportTexts({&reporteeNumber, &externalServiceCode});
    more.push_back(TSoapValue::OfInteger(externalServiceEditionCode));
    // The format ids travel as one list argument, so they are gathered in a vector of their own
    // before being added. An empty preFillList becomes a list value with no items, which keeps the
    // flag after it in its place.
    std::vector<TSoapValue> ids;
    for (const QString& id : preFillList)
        ids.push_back(TSoapValue::OfText(id));
    more.push_back(TSoapValue::OfItems(std::move(ids)));
    more.push_back(TSoapValue::OfBoolean(returnAllFormTasks));
    return CallForObject(2, With(credentials, std::move(more)));
}

// The zip variant is number 0 in the support contract. The bytes go last, after the four texts.
int ISupport::Upload(const QString& ASystem, const QString& ACustomer, const QString& ARecipient,
                     const QString& AComment, const QByteArray& AZipContent) const
{
    std::vector<TSoapValue> args = SupportTexts({&ASystem, &ACustomer, &ARecipient, &AComment});
    args.push_back(TSoapValue::OfBytes(AZipContent));
    return int(Call(0, std::move(args)).number);
}

// The variant with a file name is number 1. AFileName stands between the comment and the content,
// as in the uploadFile list of BuildSupportContract.
int ISupport::Upload(const QString& ASystem, const QString& ACustomer, const QString& ARecipient,
                     const QString& AComment, const QString& AFileName, const QByteArray& AContent) const
{
    std::vector<TSoapValue> args = SupportTexts({&ASystem, &ACustomer, &ARecipient, &AComment, &AFileName});
    args.push_back(TSoapValue::OfBytes(AContent));
    return int(Call(1, std::move(args)).number);
}

// The content is text here and not bytes, so all four arguments can go through SupportTexts.
int ISupport::Send(const QString& ASystem, const QString& ACustomer, const QString& ARecipient,
                   const QString& AContent) const
{
    return int(Call(2, SupportTexts({&ASystem, &ACustomer, &ARecipient, &AContent})).number);
}

// The key stands for this contract in AltinnCachedContract and must differ from the key of every
// other contract.
std::shared_ptr<const TSoapContract> PrefillContract()
{
    return AltinnCachedContract(QStringLiteral("Prefill"), &BuildPrefillContract);
}

std::shared_ptr<const TSoapContract> SupportContract()
{
    return AltinnCachedContract(QStringLiteral("Support"), &BuildSupportContract);
}

// The contract is fetched here, so callers need to supply only the address and the transport. The
// transport is moved on to the proxy and should not be used through the same pointer afterwards.
std::shared_ptr<IPreFillEUSExternalBasic> CreatePrefillProxy(bool useWsdl, const QString& address,
                                                             std::shared_ptr<TSoapTransport> transport)
{
    return AltinnCreateProxy<IPreFillEUSExternalBasic>(
        PrefillContract(), useWsdl, address, std::move(transport), kPrefillDefaultAddress,
        QStringLiteral("PreFillEUSExternalBasic"), QStringLiteral("BasicHttpBinding_IPreFillEUSExternalBasic"));
}

// Support calls in this program come here through SupportProxyAtSetting, which has already checked
// the base address and set the limits on the transport.
std::shared_ptr<ISupport> CreateSupportProxy(bool useWsdl, const QString& address, std::shared_ptr<TSoapTransport> transport)
{
    return AltinnCreateProxy<ISupport>(
        SupportContract(), useWsdl, address, std::move(transport), kSupportDefaultAddress,
        QStringLiteral("ISupportservice"), QStringLiteral("ISupportPort"));
}

// Gives the format ids to ask for when a schema is wanted. Schema 890 is requested together with
// 923, while another number stands alone: 890 gives the ids 890 and 923, and 100 gives just 100.
QStringList AltinnPrefillDataFormatIds(int schemaNumber)
{
    if (schemaNumber == 890)
        return {QStringLiteral("890"), QStringLiteral("923")};
    return {QString::number(schemaNumber)};
}

// Fetches prefill data with a proxy and transport made for this one query and released on return;
// the result belongs to the caller. Errors from the call are not caught here. The answer is of the
// v2 kind, which TAltinnPrefillXml::FillFromResult can read.
std::unique_ptr<TRemotable> AltinnPrefillData(const TAltinnCredentials& credentials, const QString& reporteeNumber,
                                              const QString& serviceCode, int serviceEdition, int schemaNumber)
{
    const auto proxy = CreatePrefillProxy(false, AltinnServiceAddress(kPrefillPath), CreateAltinnHttpRio());
    return proxy->GetPrefillDataBasicV2(credentials, reporteeNumber, serviceCode, serviceEdition,
                                        AltinnPrefillDataFormatIds(schemaNumber), true);
}

// A missing server address throws already here and not in Send. Members are initialised in the
// order the class declares them, so m_base must be declared before m_proxy, which is built from
// it. The base is also kept for the error message in Send.
TSupportUpload::TSupportUpload(const QString& system, const QString& customer, const QString& recipient,
                               const QString& comment, const QByteArray& zipContent)
    : m_base(AltinnSupportWebServer())
    , m_proxy(SupportProxyAtSetting(m_base))
    , m_system(system)
    , m_customer(customer)
    , m_recipient(recipient)
    , m_comment(comment)
    , m_zipContent(zipContent)
{
}

// Returns the number the service answers with. The SOAP and transfer errors handled below leave as
// EAltinnSupportException, with a text that can be shown to the user.
int TSupportUpload::Send(const std::atomic_bool* cancel) const
{
    // The transport gets the pointer and not a copy of the flag, so the flag must live until the
    // call has ended. It is set at each Send, which means that a null pointer replaces the flag of
    // an earlier call.
    m_proxy->Proxy().Transport().Cancel = cancel;
    try {
        return m_proxy->Upload(m_system, m_customer, m_recipient, m_comment, m_zipContent);
    } catch (const ESOAPHTTPException& error) {
        vn::LogLine(QStringLiteral("UploadToSupportService: ") + error.Message());
        throw EAltinnSupportException(QStringLiteral("En feil oppsto under sendingen: ")
                                      + SupportTransferFailure(error, m_base));
    } catch (const ERemotableException& error) {
        // The service's own fault text, in the service's words.
        throw EAltinnSupportException(QStringLiteral("En feil oppsto under sendingen: ") + error.Message());
    } catch (const Exception& error) {
        // The most general handler has to stand last, or it would take errors that have a more
        // precise message above. The user gets one fixed sentence, and the error's own text is
        // kept in the log.
        vn::LogLine(QStringLiteral("UploadToSupportService: ") + error.Message());
        throw EAltinnSupportException(QStringLiteral("En feil oppsto under sendingen: ")
                                      + QStringLiteral("Svaret fra webserveren kunne ikke leses."));
    }
}

// Uploads in one step through a temporary TSupportUpload that lives until Send has returned. A
// missing address and a failed transfer both reach the caller as exceptions.
int UploadToSupportService(const QString& system, const QString& customer, const QString& recipient,
                           const QString& comment, const QByteArray& zipContent)
{
    return TSupportUpload(system, customer, recipient, comment, zipContent).Send();
}

// A report that cannot be sent does not disturb the caller: errors derived from std::exception,
// whether from making the proxy or from the call, are logged and give 0.
int SendToSupportService(const QString& system, const QString& customer, const QString& title, const QString& text)
{
    try {
        // Title and text are sent as one string with an empty line between them, because Send has
        // a single content parameter.
        return SupportProxyAtSetting(AltinnSupportWebServer())
            ->Send(system, customer, kSupportReportRecipient, title + QStringLiteral("\r\n\r\n") + text);
    } catch (const std::exception& error) {
        vn::LogLine(QStringLiteral("SendToSupportService: ") + QString::fromUtf8(error.what()));
        return 0;
    }
}

// Requests each contract and ignores the returned pointers; what counts is that the contract
// functions have run. The contract function of a new service belongs in this list too.
void RegisterAltinnSoapContracts()
{
    SystemAuthenticationContract();
    WorkflowContract();
    IntermediaryInboundContract();
    ReceiptContract();
    PrefillContract();
    SupportContract();
}
