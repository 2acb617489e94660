/*
 * Describes two Altinn SOAP services, shipment submission and receipts, and wraps their operations
 * in typed calls. The builders fill a type library, and ShipmentContract joins it with an
 * operation list into the contract that a proxy is created from. A proxy method packs its
 * arguments in parameter order and picks its operation by position in that list, so the lists and
 * the numbers in the methods have to change together. Two functions at the end create a proxy and
 * make a single call: one for the submission status, one for a receipt.
 */
#include "altinn/AltinnServices.h"

namespace {

using K = TSoapKind;
using M = TSoapMarking;

const QString kShipmentInboundPath = QStringLiteral("IntermediaryExternal/IntermediaryInboundBasic.svc");
const QString kShipmentReceiptPath = QStringLiteral("IntermediaryExternal/ReceiptExternalBasic.svc");
const QString kShipmentDefaultHost = QStringLiteral("https://tt02.altinn.no/");

// The position in the list is the ordinal the program works with: NotSet is 0, FormTask 1 and
// LookUp 14. A name inserted in the middle would shift the ordinals after it.
const QStringList kShipmentReceiptTypes{
    QStringLiteral("NotSet"), QStringLiteral("FormTask"), QStringLiteral("Correspondence"), QStringLiteral("PINCODE"),
    QStringLiteral("Subscription"), QStringLiteral("Outbound"), QStringLiteral("PreFill"), QStringLiteral("RegisterDLS"),
    QStringLiteral("RegisterDSF"), QStringLiteral("RegisterER"), QStringLiteral("RegisterDSFProperty"),
    QStringLiteral("RegisterDSFStreet"), QStringLiteral("RegisterDSFCountry"), QStringLiteral("RegisterDSFUser"),
    QStringLiteral("LookUp"), QStringLiteral("RegisterDSFStreetAdd"), QStringLiteral("RegisterDSFPropertyAdd")};
// AssignReceipt casts an ordinal from this list straight to TAltinnShipmentReceiptStatus, so the
// order has to agree with that enum: OK is 1 and Rejected is 4.
const QStringList kShipmentReceiptStatuses{QStringLiteral("NotSet"), QStringLiteral("OK"),
                                           QStringLiteral("UnExpectedError"), QStringLiteral("ValidationFailed"),
                                           QStringLiteral("Rejected")};
// Position matters here as well: EndUserSystemReference is 2 and ArchiveReference 12, and
// AssignReceipt casts that number to TAltinnShipmentReferenceType.
const QStringList kShipmentReferenceTypes{
    QStringLiteral("NotSet"), QStringLiteral("ExternalShipmentReference"), QStringLiteral("EndUserSystemReference"),
    QStringLiteral("ParentReference"), QStringLiteral("SendersReference"), QStringLiteral("WorkFlowReference"),
    QStringLiteral("BatchReference"), QStringLiteral("OutboundShipmentReference"), QStringLiteral("ReceiversReference"),
    QStringLiteral("Altinn1Reference"), QStringLiteral("OwnerPartyReference"), QStringLiteral("PartyReference"),
    QStringLiteral("ArchiveReference")};

// The program's names of the values that travel as "NotSet".
QStringList ShipmentProgramNames(QStringList wireNames, const QString& notSetName)
{
    // The list came by value, so the shared constant keeps its NotSet; it must hold at least one
    // name. Replacing entry 0 in place keeps the ordinals lined up: 0 is NotSet2 to the program
    // and NotSet on the wire, and 1 is OK in both.
    wireNames[0] = notSetName;
    return wireNames;
}

// A wire name is needed where the program's name differs from the element, as with Name_, which
// travels as Name.
TSoapMember Opt(const QString& name, K kind, const QString& typeName = QString(), const QString& wireName = QString())
{
    return SoapMember(name, kind, M::Optional, typeName, wireName);
}

TSoapMember OptNil(const QString& name, K kind, const QString& typeName = QString())
{
    return SoapMember(name, kind, M::OptionalNillable, typeName);
}

// Registers the types of the submission service in one namespace. Objects refer to their member
// types by text, and some are named before they are added, as FormTask2 is in the first entry, so
// linking has to wait until the whole set is in. The compiler cannot catch a misspelt type name.
void AddInboundTypes(TSoapTypeLibrary& types, const QString& ns)
{
    // BuildFormTaskShipment fills some of these members by name; Users, EncryptedKey and CaseID
    // are among those it leaves unset, which their optional marking permits. Signatures holds a
    // single Signature object here, not a collection.
    types.AddObject(QStringLiteral("FormTaskShipmentBE"), ns,
                    {Opt(QStringLiteral("Reportee"), K::Text), Opt(QStringLiteral("ExternalShipmentReference"), K::Text),
                     Opt(QStringLiteral("FormTasks"), K::Object, QStringLiteral("FormTask2")),
                     Opt(QStringLiteral("Attachments"), K::Collection, QStringLiteral("ArrayOfAttachment")),
                     Opt(QStringLiteral("Signatures"), K::Object, QStringLiteral("Signature")),
                     Opt(QStringLiteral("IsUserDelegationLocked"), K::Boolean),
                     Opt(QStringLiteral("UserDefinedNumberOfSignaturesRequired"), K::Integer),
                     Opt(QStringLiteral("Users"), K::Collection, QStringLiteral("ArrayOfDelegatedUserBE")),
                     Opt(QStringLiteral("EncryptedKey"), K::Object, QStringLiteral("EncryptedKeyBE")),
                     OptNil(QStringLiteral("CaseID"), K::Integer)});
    // Program code creates this type as FormTask2, the first argument; the last argument gives
    // FormTask as a second name.
    types.AddObject(QStringLiteral("FormTask2"), ns,
                    {Opt(QStringLiteral("ServiceCode"), K::Text), Opt(QStringLiteral("ServiceEdition"), K::Integer),
                     Opt(QStringLiteral("Forms"), K::Collection, QStringLiteral("ArrayOfForm"))},
                    QStringLiteral("FormTask"));
    // DataFormatId is text while DataFormatVersion is an integer, so ToForm converts the schema
    // number before setting it. FormData is text too: the form document travels as a string, not
    // as nested elements.
    types.AddObject(QStringLiteral("Form"), ns,
                    {Opt(QStringLiteral("Completed"), K::Boolean), Opt(QStringLiteral("DataFormatId"), K::Text),
                     Opt(QStringLiteral("DataFormatVersion"), K::Integer),
                     Opt(QStringLiteral("EndUserSystemReference"), K::Text),
                     Opt(QStringLiteral("ParentReference"), K::Integer), Opt(QStringLiteral("FormData"), K::Text)});
    types.AddCollection(QStringLiteral("ArrayOfForm"), ns, K::Object, QStringLiteral("Form"));
    // ToAttachment sets members by the names used here, so Name_ and AttachementData must be
    // spelled alike in both places.
    types.AddObject(QStringLiteral("Attachment"), ns,
                    {Opt(QStringLiteral("Name_"), K::Text, QString(), QStringLiteral("Name")),
                     Opt(QStringLiteral("EndUserSystemReference"), K::Text), Opt(QStringLiteral("ParentReference"), K::Text),
                     Opt(QStringLiteral("FileName"), K::Text), Opt(QStringLiteral("Encrypted"), K::Boolean),
                     Opt(QStringLiteral("AttachementData"), K::Bytes), Opt(QStringLiteral("AttachmentTypeName"), K::Text),
                     Opt(QStringLiteral("Checksum"), K::Text)});
    types.AddCollection(QStringLiteral("ArrayOfAttachment"), ns, K::Object, QStringLiteral("Attachment"));
    // Has two uses: as the single Signatures member of a shipment and, through ArrayOfSignature,
    // as the list that CompleteAndSignShipmentBasic takes.
    types.AddObject(QStringLiteral("Signature"), ns,
                    {Opt(QStringLiteral("EndUserSystemReference"), K::Text), Opt(QStringLiteral("EndUserSystemUserId"), K::Text),
                     Opt(QStringLiteral("EndUserSystemLoginDateTime"), K::DateTime),
                     Opt(QStringLiteral("EndUserSystemSignatureDateTime"), K::DateTime),
                     Opt(QStringLiteral("EndUserSystemVersion"), K::Text),
                     Opt(QStringLiteral("EndUserSystemSignatureLogId"), K::Text)});
    types.AddCollection(QStringLiteral("ArrayOfSignature"), ns, K::Object, QStringLiteral("Signature"));
    types.AddObject(QStringLiteral("DelegatedUserBE"), ns,
                    {Opt(QStringLiteral("SSN"), K::Text), Opt(QStringLiteral("Name_"), K::Text, QString(), QStringLiteral("Name")),
                     Opt(QStringLiteral("NumberOfSignaturesAllowed"), K::Cardinal)});
    types.AddCollection(QStringLiteral("ArrayOfDelegatedUserBE"), ns, K::Object, QStringLiteral("DelegatedUserBE"));
    types.AddObject(QStringLiteral("EncryptedKeyBE"), ns,
                    {Opt(QStringLiteral("ReporteeSymmetricKey"), K::Object, QStringLiteral("ReporteeSymmetricKeyBE")),
                     Opt(QStringLiteral("ServiceOwnerSymmetricKeys"), K::Collection,
                         QStringLiteral("ArrayOfServiceOwnerSymmetricKeyBE"))});
    types.AddObject(QStringLiteral("ReporteeSymmetricKeyBE"), ns,
                    {Opt(QStringLiteral("Key"), K::Text), Opt(QStringLiteral("ReporteeId"), K::Text)});
    types.AddObject(QStringLiteral("ServiceOwnerSymmetricKeyBE"), ns,
                    {Opt(QStringLiteral("ServiceOwnerCode"), K::Text), Opt(QStringLiteral("CertificateId"), K::Integer),
                     Opt(QStringLiteral("Key"), K::Text)});
    types.AddCollection(QStringLiteral("ArrayOfServiceOwnerSymmetricKeyBE"), ns, K::Object,
                        QStringLiteral("ServiceOwnerSymmetricKeyBE"));
    // A receipt can contain further receipts: SubReceipts is a collection whose items are
    // ReceiptExternalBE again. The two types refer to each other, so no order of adding them would
    // avoid a forward reference. AssignReceipt follows the nesting by recursion.
    types.AddObject(QStringLiteral("ReceiptExternalBE"), ns,
                    {Opt(QStringLiteral("ReceiptId"), K::Integer), Opt(QStringLiteral("ReceiptText"), K::Text),
                     Opt(QStringLiteral("ReceiptHistory"), K::Text), Opt(QStringLiteral("LastChanged"), K::DateTime),
                     Opt(QStringLiteral("ReceiptTypeName"), K::Enum, QStringLiteral("ReceiptType")),
                     Opt(QStringLiteral("ReceiptStatusCode"), K::Enum, QStringLiteral("ReceiptStatus")),
                     Opt(QStringLiteral("ParentReceiptId"), K::Integer),
                     Opt(QStringLiteral("References"), K::Collection, QStringLiteral("ArrayOfReferenceBE")),
                     Opt(QStringLiteral("SubReceipts"), K::Collection, QStringLiteral("ArrayOfReceiptExternalBE"))});
    types.AddCollection(QStringLiteral("ArrayOfReceiptExternalBE"), ns, K::Object, QStringLiteral("ReceiptExternalBE"));
    types.AddObject(QStringLiteral("ReferenceBE"), ns,
                    {Opt(QStringLiteral("ReferenceValue"), K::Text),
                     Opt(QStringLiteral("ReferenceTypeName"), K::Enum, QStringLiteral("ReferenceType")),
                     Opt(QStringLiteral("ReporteeID"), K::Integer)});
    types.AddCollection(QStringLiteral("ArrayOfReferenceBE"), ns, K::Object, QStringLiteral("ReferenceBE"));
    // This enum keeps NotSet as its program name, while the next two rename theirs to NotSet2 and
    // NotSet3, so the three zero values have distinct names in the program.
    types.AddEnum(QStringLiteral("ReceiptType"), ns, kShipmentReceiptTypes);
    types.AddEnum(QStringLiteral("ReceiptStatus"), ns, kShipmentReceiptStatuses,
                  ShipmentProgramNames(kShipmentReceiptStatuses, QStringLiteral("NotSet2")));
    types.AddEnum(QStringLiteral("ReferenceType"), ns, kShipmentReferenceTypes,
                  ShipmentProgramNames(kShipmentReferenceTypes, QStringLiteral("NotSet3")));
}

// Puts the credential parameters in front of the operation's own. By default the list is cut to
// its first two, to pair with the two values from ShipmentSystemArgs, so a shipment becomes the
// third parameter. With allCredentials the full list stays, for the methods that build their
// arguments through With.
std::vector<TSoapParam> ShipmentSystemParams(std::vector<TSoapParam> more, bool allCredentials = false)
{
    std::vector<TSoapParam> params = AltinnCredentialParams();
    // Counts on AltinnCredentialParams putting the system user name and password first, in that
    // order.
    if (!allCredentials)
        params.resize(2);
    for (TSoapParam& param : more)
        params.push_back(std::move(param));
    return params;
}

// Assembles the contract for both services. The fault type is added before the library is linked
// so that it is linked with the rest, and the contract's own Link comes last, when types,
// operations and actions are in place. The library is changed here, so pass a fresh one, as both
// builders do.
std::shared_ptr<TSoapContract> ShipmentContract(const TAltinnNamespaceRoots& roots, const QString& name,
                                                const QString& ns, std::shared_ptr<TSoapTypeLibrary> types,
                                                std::vector<TSoapOperation> operations)
{
    AddAltinnFaultType(*types, roots);
    // Must come before the move into the contract, which leaves this pointer null.
    types->Link();
    auto contract = std::make_shared<TSoapContract>();
    contract->name = name;
    contract->ns = ns;
    contract->style = TSoapStyle::Document;
    contract->types = std::move(types);
    contract->operations = std::move(operations);
    QStringList names;
    // Read from the contract because operations has been moved from. The names keep the operation
    // order and duplicates stay: the submission service yields five names, with
    // SubmitFormTaskBasic twice.
    for (const TSoapOperation& operation : contract->operations)
        names << operation.name;
    contract->actionList = AltinnActionList(roots, ns, name, names);
    contract->Link();
    return contract;
}

// The proxy methods count on this order: Test is 0, CompleteAndSignShipmentBasic 1,
// GetAltinnSubmissionStatusBasic 2, and the two forms of SubmitFormTaskBasic 3 and 4. Add an
// operation at the end, or renumber the calls.
std::shared_ptr<const TSoapContract> BuildIntermediaryInboundContract(const TAltinnNamespaceRoots& roots)
{
    const QString ns = roots.A + QStringLiteral("/services/Intermediary/Shipment/IntermediaryInbound/2009/10");
    auto types = std::make_shared<TSoapTypeLibrary>();
    AddInboundTypes(*types, ns);
    // Shared by both SubmitFormTaskBasic entries, which differ in their credentials: entry 3 takes
    // the system user name and password, entry 4 the full set.
    const TSoapParam shipment = SoapParam(QStringLiteral("formTaskShipment"), K::Object, QStringLiteral("FormTaskShipmentBE"));
    const QString receipt = QStringLiteral("ReceiptExternalBE");
    return ShipmentContract(
        roots, QStringLiteral("IIntermediaryInboundExternalBasic"), ns, types,
        {SoapOperation(QStringLiteral("Test"), {}),
         SoapOperation(QStringLiteral("CompleteAndSignShipmentBasic"),
                           ShipmentSystemParams({SoapParam(QStringLiteral("reporteeElementId"), K::Integer),
                                                 SoapParam(QStringLiteral("signatures"), K::Collection,
                                                           QStringLiteral("ArrayOfSignature")),
                                                 SoapParam(QStringLiteral("languageId"), K::Integer)},
                                                true),
                           K::Object, receipt),
         SoapOperation(QStringLiteral("GetAltinnSubmissionStatusBasic"), ShipmentSystemParams({}), K::Integer),
         SoapOperation(QStringLiteral("SubmitFormTaskBasic"), ShipmentSystemParams({shipment}), K::Object, receipt),
         SoapOperation(QStringLiteral("SubmitFormTaskBasic"), ShipmentSystemParams({shipment}, true), K::Object,
                           receipt)});
}

// The receipt service has its own set of types beside ReceiptExternalBE and its relatives. The
// member names that AssignReceipt reads are the same in both sets, so it can take a receipt from
// either service.
void AddReceiptTypes(TSoapTypeLibrary& types, const TAltinnNamespaceRoots& roots)
{
    const QString ns = roots.S + QStringLiteral("/services/Intermediary/Receipt/2009/10");
    types.AddObject(QStringLiteral("ReceiptSearchExternal"), ns,
                    {Opt(QStringLiteral("ReceiptId"), K::Integer),
                     OptNil(QStringLiteral("References"), K::Collection, QStringLiteral("ReferenceList"))});
    types.AddObject(QStringLiteral("ReceiptExternal"), ns,
                    {Opt(QStringLiteral("LastChanged"), K::DateTime), Opt(QStringLiteral("ParentReceiptId"), K::Integer),
                     OptNil(QStringLiteral("ReceiptHistory"), K::Text), Opt(QStringLiteral("ReceiptId"), K::Integer),
                     Opt(QStringLiteral("ReceiptStatusCode"), K::Enum, QStringLiteral("ReceiptStatusEnum")),
                     OptNil(QStringLiteral("ReceiptText"), K::Text),
                     Opt(QStringLiteral("ReceiptTypeName"), K::Enum, QStringLiteral("ReceiptTypeEnum")),
                     OptNil(QStringLiteral("References"), K::Collection, QStringLiteral("ReferenceList")),
                     OptNil(QStringLiteral("SubReceipts"), K::Collection, QStringLiteral("ReceiptExternalList"))});
    types.AddCollection(QStringLiteral("ReceiptExternalList"), ns, K::Object, QStringLiteral("ReceiptExternal"));
    types.AddObject(QStringLiteral("Reference"), ns,
                    {Opt(QStringLiteral("ReferenceTypeName"), K::Enum, QStringLiteral("ReferenceType")),
                     OptNil(QStringLiteral("ReferenceValue"), K::Text)});
    types.AddCollection(QStringLiteral("ReferenceList"), ns, K::Object, QStringLiteral("Reference"));
    // The form in which a receipt is sent to SaveReceiptBasic. It lacks LastChanged,
    // ParentReceiptId, ReceiptHistory and ReceiptTypeName, so a caller cannot supply those when
    // saving.
    types.AddObject(QStringLiteral("ReceiptSaveExternal"), ns,
                    {Opt(QStringLiteral("ReceiptId"), K::Integer),
                     Opt(QStringLiteral("ReceiptStatusCode"), K::Enum, QStringLiteral("ReceiptStatusEnum")),
                     OptNil(QStringLiteral("ReceiptText"), K::Text),
                     OptNil(QStringLiteral("References"), K::Collection, QStringLiteral("ReferenceList")),
                     OptNil(QStringLiteral("SubReceipts"), K::Collection, QStringLiteral("ReceiptSaveExternalList"))});
    types.AddCollection(QStringLiteral("ReceiptSaveExternalList"), ns, K::Object, QStringLiteral("ReceiptSaveExternal"));
    // Takes entries 0 to 14, NotSet to LookUp. As this is the front part of the full list, an
    // ordinal means the same receipt type in both services; 15 and 16 exist just in the submission
    // service's enum.
    types.AddEnum(QStringLiteral("ReceiptTypeEnum"), ns, kShipmentReceiptTypes.mid(0, 15));
    types.AddEnum(QStringLiteral("ReceiptStatusEnum"), ns, kShipmentReceiptStatuses,
                  ShipmentProgramNames(kShipmentReceiptStatuses, QStringLiteral("NotSet2")));
    // Registered in the shipment namespace, unlike the other types of this service, which use the
    // receipt namespace in ns.
    types.AddEnum(QStringLiteral("ReferenceType"), roots.S + QStringLiteral("/services/Intermediary/Shipment/2009/10"),
                  kShipmentReferenceTypes, ShipmentProgramNames(kShipmentReferenceTypes, QStringLiteral("NotSet3")));
}

// The operations are declared under roots.A but most of the work on types happens under roots.S,
// so the namespace passed here differs from the one in AddReceiptTypes. Calls go by position
// again: SaveReceiptBasic is 1, GetReceiptListBasic 2 and GetReceiptBasic 3.
std::shared_ptr<const TSoapContract> BuildReceiptContract(const TAltinnNamespaceRoots& roots)
{
    auto types = std::make_shared<TSoapTypeLibrary>();
    AddReceiptTypes(*types, roots);
    return ShipmentContract(
        roots, QStringLiteral("IReceiptExternalBasic"), roots.A + QStringLiteral("/services/Intermediary/Receipt/2009/10"),
        types,
        {SoapOperation(QStringLiteral("Test"), {}),
         SoapOperation(QStringLiteral("SaveReceiptBasic"),
                           ShipmentSystemParams({SoapParam(QStringLiteral("receipt"), K::Object,
                                                           QStringLiteral("ReceiptSaveExternal"))}),
                           K::Object, QStringLiteral("ReceiptExternal")),
         SoapOperation(QStringLiteral("GetReceiptListBasic"),
                           ShipmentSystemParams({SoapParam(QStringLiteral("receiptTypeName"), K::Enum,
                                                           QStringLiteral("ReceiptTypeEnum")),
                                                 SoapParam(QStringLiteral("dateFrom"), K::DateTime),
                                                 SoapParam(QStringLiteral("dateTo"), K::DateTime)}),
                           K::Collection, QStringLiteral("ReceiptExternalList")),
         SoapOperation(QStringLiteral("GetReceiptBasic"),
                           ShipmentSystemParams({SoapParam(QStringLiteral("receipt"), K::Object,
                                                           QStringLiteral("ReceiptSearchExternal"))}),
                           K::Object, QStringLiteral("ReceiptExternal"))});
}

// Supplies the values for the two parameters that ShipmentSystemParams keeps by default. Both are
// texts, so swapping them would still compile.
std::vector<TSoapValue> ShipmentSystemArgs(const QString& user, const QString& password)
{
    std::vector<TSoapValue> args;
    args.push_back(TSoapValue::OfText(user));
    args.push_back(TSoapValue::OfText(password));
    return args;
}

} // namespace

// Operation 1 is declared with the full credentials, so the arguments go through With. The
// operation's own values must follow the declared order: element id, signatures, language.
std::unique_ptr<TRemotable> IIntermediaryInboundExternalBasic::CompleteAndSignShipmentBasic(
    const TAltinnCredentials& credentials, int reporteeElementId, std::vector<TSoapValue> signatures, int languageId) const
{
    std::vector<TSoapValue> more;
    more.push_back(TSoapValue::OfInteger(reporteeElementId));
    more.push_back(TSoapValue::OfItems(std::move(signatures)));
    more.push_back(TSoapValue::OfInteger(languageId));
    return CallForObject(1, With(credentials, std::move(more)));
}

int IIntermediaryInboundExternalBasic::GetAltinnSubmissionStatusBasic(const QString& systemUserName,
                                                                      const QString& systemPassword) const
{
    return int(Call(2, ShipmentSystemArgs(systemUserName, systemPassword)).number);
}

// The short form, operation 3. The shipment comes as a const reference and is passed as lent, so
// the caller still owns it after the call.
std::unique_ptr<TRemotable> IIntermediaryInboundExternalBasic::SubmitFormTaskBasic(const QString& systemUserName,
                                                                                   const QString& systemPassword,
                                                                                   const TRemotable& shipment) const
{
    std::vector<TSoapValue> args = ShipmentSystemArgs(systemUserName, systemPassword);
    args.push_back(TSoapValue::OfLent(shipment));
    return CallForObject(3, std::move(args));
}

// The compiler tells the two overloads apart by their arguments, but in the contract both carry
// the same name, so the position 4 is what selects the entry with full credentials.
std::unique_ptr<TRemotable> IIntermediaryInboundExternalBasic::SubmitFormTaskBasic(const TAltinnCredentials& credentials,
                                                                                   const TRemotable& shipment) const
{
    std::vector<TSoapValue> more;
    more.push_back(TSoapValue::OfLent(shipment));
    return CallForObject(4, With(credentials, std::move(more)));
}

// The receipt should be a ReceiptSaveExternal, as operation 1 declares; the general TRemotable
// parameter does not let the compiler check that.
std::unique_ptr<TRemotable> IReceiptExternalBasic::SaveReceiptBasic(const QString& systemUserName,
                                                                    const QString& systemPassword,
                                                                    const TRemotable& receipt) const
{
    std::vector<TSoapValue> args = ShipmentSystemArgs(systemUserName, systemPassword);
    args.push_back(TSoapValue::OfLent(receipt));
    return CallForObject(1, std::move(args));
}

// The receipt type is an ordinal in ReceiptTypeEnum, 0 to 14: 1 asks for FormTask and 2 for
// Correspondence. The declared result is a collection, so it comes back as a TSoapValue from Call
// instead of through CallForObject.
TSoapValue IReceiptExternalBasic::GetReceiptListBasic(const QString& systemUserName, const QString& systemPassword,
                                                      int receiptTypeName, const QDateTime& dateFrom,
                                                      const QDateTime& dateTo) const
{
    std::vector<TSoapValue> args = ShipmentSystemArgs(systemUserName, systemPassword);
    args.push_back(TSoapValue::OfOrdinal(receiptTypeName));
    args.push_back(TSoapValue::OfDateTime(dateFrom));
    args.push_back(TSoapValue::OfDateTime(dateTo));
    return Call(2, std::move(args));
}

// Expects a ReceiptSearchExternal that says which receipt is wanted, and answers with a
// ReceiptExternal.
std::unique_ptr<TRemotable> IReceiptExternalBasic::GetReceiptBasic(const QString& systemUserName,
                                                                   const QString& systemPassword,
                                                                   const TRemotable& receipt) const
{
    std::vector<TSoapValue> args = ShipmentSystemArgs(systemUserName, systemPassword);
    args.push_back(TSoapValue::OfLent(receipt));
    return CallForObject(3, std::move(args));
}

// Hands the builder over as a function, so the namespace roots are supplied by
// AltinnCachedContract. The key has to differ from the one ReceiptContract uses.
std::shared_ptr<const TSoapContract> IntermediaryInboundContract()
{
    return AltinnCachedContract(QStringLiteral("IntermediaryInbound"), &BuildIntermediaryInboundContract);
}

std::shared_ptr<const TSoapContract> ReceiptContract()
{
    return AltinnCachedContract(QStringLiteral("Receipt"), &BuildReceiptContract);
}

// The proxy class has to be paired with the contract its operation numbers were written for. Both
// contracts have the same C++ type, so passing ReceiptContract here would compile and then select
// the wrong operations.
std::shared_ptr<IIntermediaryInboundExternalBasic> CreateIntermediaryInboundProxy(bool useWsdl, const QString& address,
                                                                                 std::shared_ptr<TSoapTransport> transport)
{
    return AltinnCreateProxy<IIntermediaryInboundExternalBasic>(
        IntermediaryInboundContract(), useWsdl, address, std::move(transport),
        kShipmentDefaultHost + kShipmentInboundPath, QStringLiteral("IntermediaryInboundBasicSF"),
        QStringLiteral("BasicHttpBinding_IIntermediaryInboundExternalBasic"));
}

std::shared_ptr<IReceiptExternalBasic> CreateReceiptProxy(bool useWsdl, const QString& address,
                                                          std::shared_ptr<TSoapTransport> transport)
{
    return AltinnCreateProxy<IReceiptExternalBasic>(
        ReceiptContract(), useWsdl, address, std::move(transport), kShipmentDefaultHost + kShipmentReceiptPath,
        QStringLiteral("ReceiptExternalBasicSF"), QStringLiteral("BasicHttpBinding_IReceiptExternalBasic"));
}

// Returns the number the service gives as submission status, or -1 on failure. Creating the proxy
// lies inside the try as well, so -1 does not tell a setup error from a failed call.
int AltinnSubmissionQueueTime(const QString& systemUserName, const QString& systemPassword)
{
    try {
        const auto proxy = CreateIntermediaryInboundProxy(false, AltinnServiceAddress(kShipmentInboundPath),
                                                          CreateAltinnHttpRio());
        return proxy->GetAltinnSubmissionStatusBasic(systemUserName, systemPassword);
    } catch (const std::exception&) {
        return -1;
    }
}

std::unique_ptr<TRemotable> AltinnReceipt(const QString& systemUserName, const QString& systemPassword, int receiptId)
{
    // Zero and negative ids give null without a call to the service.
    if (receiptId <= 0)
        return nullptr;
    // Unlike in AltinnSubmissionQueueTime, an exception from here on reaches the caller.
    const auto proxy = CreateReceiptProxy(false, AltinnServiceAddress(kShipmentReceiptPath), CreateAltinnHttpRio());
    // Created through the proxy so that the type comes from the receipt contract. The local
    // pointer keeps the object alive until the call it is lent to has returned.
    const std::unique_ptr<TRemotable> search = proxy->New(QStringLiteral("ReceiptSearchExternal"));
    search->SetInteger(QStringLiteral("ReceiptId"), receiptId);
    return proxy->GetReceiptBasic(systemUserName, systemPassword, *search);
}
