/*
 * Describes two Altinn SOAP services in code and offers typed calls on them, one for
 * authentication challenges and one for workflow and signing. Each contract is built from a type
 * library and a list of operations, fetched through a shared cache and given to a proxy. The proxy
 * methods pack their arguments into a list and call an operation by its position, so operation
 * order, parameter order and the indexes in the methods must change together. Two functions at the
 * end combine address, transport, proxy and call for the rest of the program.
 */
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnServices.h"

namespace {

using K = TSoapKind;
using M = TSoapMarking;

// Has no leading slash, because the path is appended directly to the server address, which
// therefore has to end in one.
const QString kAltinnAuthPath = QStringLiteral("AuthenticationExternal/SystemAuthentication.svc");
const QString kAltinnWorkflowPath = QStringLiteral("ServiceEngineExternal/WorkflowServiceExternalBasic.svc");
// Never used by the program: the creation functions are always given a full address.
const QString kAltinnDefaultHost = QStringLiteral("https://tt02.altinn.no/");

// Puts the credential parameters in front of an operation's own. TAltinnContractProxy::With does
// the same for the arguments, and the two must agree, since values are passed by position.
std::vector<TSoapParam> AltinnCredentialsAnd(std::vector<TSoapParam> more)
{
    std::vector<TSoapParam> params = AltinnCredentialParams();
    for (TSoapParam& param : more)
        params.push_back(std::move(param));
    return params;
}

// Declares the request, the answer and the status enum, then the two operations that use them. The
// types have to be registered and linked before the contract is linked, because operations refer
// to them by name.
std::shared_ptr<const TSoapContract> BuildSystemAuthenticationContract(const TAltinnNamespaceRoots& roots)
{
    auto types = std::make_shared<TSoapTypeLibrary>();
    const QString typesNs = roots.S + QStringLiteral("/services/Authentication/2009/10");
    types->AddObject(QStringLiteral("AuthenticationChallengeRequestBE"), typesNs,
                     {SoapMember(QStringLiteral("AuthMethod"), K::Text, M::OptionalNillable),
                      SoapMember(QStringLiteral("SystemUserName"), K::Text, M::OptionalNillable),
                      SoapMember(QStringLiteral("UserPassword"), K::Text, M::OptionalNillable),
                      SoapMember(QStringLiteral("UserSSN"), K::Text, M::OptionalNillable)});
    // The program reads the first member as "Message_", as AltinnAuthenticationChallenge does; the
    // last argument gives its name without the underscore.
    types->AddObject(QStringLiteral("AuthenticationChallengeBE"), typesNs,
                     {SoapMember(QStringLiteral("Message_"), K::Text, M::OptionalNillable, QString(), QStringLiteral("Message")),
                      SoapMember(QStringLiteral("Status"), K::Enum, M::Optional, QStringLiteral("ChallengeRequestResult")),
                      SoapMember(QStringLiteral("ValidFrom"), K::DateTime, M::Optional),
                      SoapMember(QStringLiteral("ValidTo"), K::DateTime, M::Optional)});
    // The order matters: AltinnAuthenticationChallenge takes ordinal 0 as success, so "Ok" must
    // stay first.
    types->AddEnum(QStringLiteral("ChallengeRequestResult"), typesNs,
                   {QStringLiteral("Ok"), QStringLiteral("InvalidCredentials"), QStringLiteral("NoPinFound"),
                    QStringLiteral("NoPhoneNumber"), QStringLiteral("UserLockedOut"), QStringLiteral("InvalidPinType")});
    AddAltinnFaultType(*types, roots);
    // Linked after the last type is added, since types may refer to later ones: the answer record
    // names ChallengeRequestResult before that enum is registered.
    types->Link();

    auto contract = std::make_shared<TSoapContract>();
    contract->name = QStringLiteral("ISystemAuthenticationExternal");
    contract->ns = roots.A + QStringLiteral("/services/Authentication/SystemAuthentication/2009/10");
    contract->style = TSoapStyle::Document;
    contract->types = types;
    // Positions are the call indexes: Test is 0 and GetAuthenticationChallenge is 1. Test has to
    // stay first, as the shared proxy method calls index 0 whatever the contract.
    contract->operations = {SoapOperation(QStringLiteral("Test"), {}),
                            SoapOperation(QStringLiteral("GetAuthenticationChallenge"),
                                            {SoapParam(QStringLiteral("challengeRequest"), K::Object,
                                                       QStringLiteral("AuthenticationChallengeRequestBE"))},
                                            K::Object, QStringLiteral("AuthenticationChallengeBE"))};
    // Names the operations in the same order as the list above; a new operation has to be added in
    // both places.
    contract->actionList = AltinnActionList(roots, contract->ns, contract->name,
                                            {QStringLiteral("Test"), QStringLiteral("GetAuthenticationChallenge")});
    contract->Link();
    return contract;
}

// Registers the types of the workflow service without linking them; BuildWorkflowContract links
// after adding the fault type as well.
void AddWorkflowTypes(TSoapTypeLibrary& types, const TAltinnNamespaceRoots& roots)
{
    const QString ns = roots.S + QStringLiteral("/services/ServiceEngine/Workflow/2009/10");
    const QString enumNs = roots.D + QStringLiteral("/2004/07/Altinn.Common.Enums.ServiceEngine");
    // Results of operations the program never calls: their members are read only by name, so
    // the records are declared without members and their contents are passed over.
    for (const char* name : {"StepDataBE", "StepDataBEV2", "ProcessDetailsBE", "ProcessDetailsBEV2"}) {
        // Each pass registers a record and its list type, for example StepDataBE and
        // ArrayOfStepDataBE. The operations below refer to the list names, so the prefix must stay
        // as it is.
        types.AddObject(QString::fromLatin1(name), ns, {});
        types.AddCollection(QStringLiteral("ArrayOf") + QString::fromLatin1(name), ns, K::Object, QString::fromLatin1(name));
    }
    // Item type of the list passed to PrepareUserControlledSigningBasic. A caller sets the name
    // through "Name_", as with "Message_" in the authentication answer.
    types.AddObject(QStringLiteral("DelegatedUser"), ns,
                    {SoapMember(QStringLiteral("Name_"), K::Text, M::OptionalNillable, QString(), QStringLiteral("Name")),
                     SoapMember(QStringLiteral("NumberOfSignaturesAllowed"), K::Cardinal, M::Optional),
                     SoapMember(QStringLiteral("SSN"), K::Text, M::OptionalNillable)});
    types.AddCollection(QStringLiteral("DelegatedUserList"), ns, K::Object, QStringLiteral("DelegatedUser"));
    // List of plain numbers, used for the selected forms and attachments when signing. It lies in
    // another namespace than the workflow types, and its items are called "int".
    types.AddCollection(QStringLiteral("ArrayOfint"), roots.M + QStringLiteral("/2003/10/Serialization/Arrays"),
                        K::Integer, QString(), QStringLiteral("int"));
    // Shared by both versions of the enum, so these five values have the same positions, 0 to 4,
    // in each. The second version adds DoSignDelegation at 5.
    const QStringList actions{QStringLiteral("NoAction"), QStringLiteral("Sign"), QStringLiteral("FormFilling"),
                              QStringLiteral("SendIn"), QStringLiteral("SignAndSendIn")};
    types.AddEnum(QStringLiteral("UserCurrentAction"), enumNs, actions);
    // The second list runs parallel to the first, pairing for example "Sign" with "Sign2" at
    // position 1. A value added to one list needs a partner at the same position in the other.
    types.AddEnum(QStringLiteral("UserCurrentActionV2"), enumNs, actions + QStringList{QStringLiteral("DoSignDelegation")},
                  {QStringLiteral("NoAction2"), QStringLiteral("Sign2"), QStringLiteral("FormFilling2"),
                   QStringLiteral("SendIn2"), QStringLiteral("SignAndSendIn2"), QStringLiteral("DoSignDelegation")});
    // Also declared with two parallel lists of five; "FormFilling" at position 1 is paired with
    // "FormFilling3".
    types.AddEnum(QStringLiteral("ProcessActivityType"), enumNs,
                  {QStringLiteral("Default"), QStringLiteral("FormFilling"), QStringLiteral("Signing"),
                   QStringLiteral("SendIn"), QStringLiteral("Archive")},
                  {QStringLiteral("Default_"), QStringLiteral("FormFilling3"), QStringLiteral("Signing"),
                   QStringLiteral("SendIn3"), QStringLiteral("Archive")});
    // ParallelSigning stands before Archive here, so Archive is at position 5 instead of 4 as in
    // ProcessActivityType. Numbers of the two enums must not be mixed.
    types.AddEnum(QStringLiteral("ProcessActivityTypeV2"), enumNs,
                  {QStringLiteral("Default"), QStringLiteral("FormFilling"), QStringLiteral("Signing"),
                   QStringLiteral("SendIn"), QStringLiteral("ParallelSigning"), QStringLiteral("Archive")},
                  {QStringLiteral("Default_2"), QStringLiteral("FormFilling4"), QStringLiteral("Signing2"),
                   QStringLiteral("SendIn4"), QStringLiteral("ParallelSigning"), QStringLiteral("Archive2")});
    types.AddEnum(QStringLiteral("WorkFlowGroupSigningType"), enumNs,
                  {QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("SET_PER_FORM")});
}

// Builds the workflow contract in the same steps as the authentication contract: add types, link
// them, list the operations, link the contract. Apart from Test, the operations take the
// credentials first.
std::shared_ptr<const TSoapContract> BuildWorkflowContract(const TAltinnNamespaceRoots& roots)
{
    auto types = std::make_shared<TSoapTypeLibrary>();
    AddWorkflowTypes(*types, roots);
    AddAltinnFaultType(*types, roots);
    types->Link();

    // Shared by the operations that spell the name this way. DoSendingInActionBasic and
    // PrepareUserControlledSigningBasic declare their own, since they write "ReporteeElementId"
    // and "reporteeElementID" and XML names are case-sensitive.
    const TSoapParam reportee = SoapParam(QStringLiteral("reporteeElementId"), K::Integer);
    auto contract = std::make_shared<TSoapContract>();
    contract->name = QStringLiteral("IWorkflowServiceExternalBasic");
    contract->ns = roots.A + QStringLiteral("/services/ServiceEngine/Workflow/2009/10");
    contract->style = TSoapStyle::Document;
    contract->types = types;
    // The positions, counted from 0, are the indexes used by the proxy methods:
    // GetSigningTextExternal is 1, DoSigningBasic 8, PrepareUserControlledSigningBasic 13 and
    // GetProcessStepIDForParallelSigningBasic 14. Inserting an operation in the middle shifts the
    // ones after it, so their indexes must follow.
    contract->operations = {
        SoapOperation(QStringLiteral("Test"), {}),
        SoapOperation(QStringLiteral("GetSigningTextExternal"),
                        AltinnCredentialsAnd({SoapParam(QStringLiteral("externalServiceCode"), K::Text),
                                              SoapParam(QStringLiteral("externalServiceEditionCode"), K::Integer),
                                              reportee, SoapParam(QStringLiteral("languageID"), K::Integer)}),
                        K::Text),
        SoapOperation(QStringLiteral("GetNextWorkflowStateTypeInProcessFlowBasic"), AltinnCredentialsAnd({reportee}),
                        K::Enum, QStringLiteral("UserCurrentAction")),
        SoapOperation(QStringLiteral("GetNextWorkflowStateTypeInProcessFlowBasicV2"),
                        AltinnCredentialsAnd({reportee}), K::Enum, QStringLiteral("UserCurrentActionV2")),
        SoapOperation(QStringLiteral("GetStepsBasic"), AltinnCredentialsAnd({reportee}), K::Collection,
                        QStringLiteral("ArrayOfStepDataBE")),
        SoapOperation(QStringLiteral("GetStepsBasicV2"), AltinnCredentialsAnd({reportee}), K::Collection,
                        QStringLiteral("ArrayOfStepDataBEV2")),
        SoapOperation(QStringLiteral("GetAvailableActionsBasic"), AltinnCredentialsAnd({reportee}), K::Enum,
                        QStringLiteral("UserCurrentAction")),
        SoapOperation(QStringLiteral("GetAvailableActionsBasicV2"), AltinnCredentialsAnd({reportee}), K::Enum,
                        QStringLiteral("UserCurrentActionV2")),
        SoapOperation(QStringLiteral("DoSigningBasic"),
                        AltinnCredentialsAnd(
                            {reportee, SoapParam(QStringLiteral("selectedForms"), K::Collection, QStringLiteral("ArrayOfint")),
                             SoapParam(QStringLiteral("selectedAttachments"), K::Collection, QStringLiteral("ArrayOfint")),
                             SoapParam(QStringLiteral("processStepID"), K::Integer),
                             SoapParam(QStringLiteral("signatureText"), K::Text),
                             SoapParam(QStringLiteral("endUserSystemLoginDateTime"), K::DateTime),
                             SoapParam(QStringLiteral("endUserSystemSignatureDateTime"), K::DateTime),
                             SoapParam(QStringLiteral("endUserSystemVersion"), K::Text),
                             SoapParam(QStringLiteral("endUserSystemUserId"), K::Text),
                             SoapParam(QStringLiteral("enduserSystemReference"), K::Text),
                             SoapParam(QStringLiteral("endUserSystemSignatureLogId"), K::Text)})),
        SoapOperation(QStringLiteral("DoSendingInActionBasic"),
                        AltinnCredentialsAnd({SoapParam(QStringLiteral("ReporteeElementId"), K::Integer)})),
        SoapOperation(QStringLiteral("SetBackToFormFillingBasic"), AltinnCredentialsAnd({reportee})),
        SoapOperation(QStringLiteral("GetProcessDetailsBasic"), AltinnCredentialsAnd({reportee}), K::Collection,
                        QStringLiteral("ArrayOfProcessDetailsBE")),
        SoapOperation(QStringLiteral("GetProcessDetailsBasicV2"), AltinnCredentialsAnd({reportee}), K::Collection,
                        QStringLiteral("ArrayOfProcessDetailsBEV2")),
        SoapOperation(QStringLiteral("PrepareUserControlledSigningBasic"),
                        AltinnCredentialsAnd({SoapParam(QStringLiteral("reporteeElementID"), K::Integer),
                                              SoapParam(QStringLiteral("delegatedUserBEList"), K::Collection,
                                                        QStringLiteral("DelegatedUserList")),
                                              SoapParam(QStringLiteral("parallelSigningStepLocked"), K::Boolean),
                                              SoapParam(QStringLiteral("userDefinedNumberOfSignaturesRequired"), K::Integer)})),
        SoapOperation(QStringLiteral("GetProcessStepIDForParallelSigningBasic"), AltinnCredentialsAnd({reportee}),
                        K::Integer),
    };
    // Taken from the operations themselves, so the action list can't differ from them in names or
    // order.
    QStringList names;
    for (const TSoapOperation& operation : contract->operations)
        names << operation.name;
    contract->actionList = AltinnActionList(roots, contract->ns, contract->name, names);
    contract->Link();
    return contract;
}

// Wraps each number as a list item in the given order; an empty vector gives an empty list.
std::vector<TSoapValue> AltinnIntItems(const std::vector<int>& numbers)
{
    std::vector<TSoapValue> items;
    for (int number : numbers)
        items.push_back(TSoapValue::OfInteger(number));
    return items;
}

} // namespace

// Creates an object of a type registered in the proxy's contract. The name must be spelled as in
// the builder, for example "AuthenticationChallengeRequestBE".
std::unique_ptr<TRemotable> TAltinnContractProxy::New(const QString& typeName) const
{
    return m_proxy->Contract().types->New(typeName);
}

// Both contracts here declare Test first and without parameters, so index 0 and an empty list fit
// either one.
void TAltinnContractProxy::Test() const
{
    Call(0, {});
}

// The single way to the service for the typed methods. The index is a position in the contract's
// operations, and the arguments must match that operation's parameters in number and order.
TSoapValue TAltinnContractProxy::Call(int operation, std::vector<TSoapValue> arguments) const
{
    return m_proxy->Invoke(operation, std::move(arguments));
}

// Moves the object out of the result, so the caller owns it. It can be null, which
// AltinnAuthenticationChallenge checks.
std::unique_ptr<TRemotable> TAltinnContractProxy::CallForObject(int operation, std::vector<TSoapValue> arguments) const
{
    return std::move(Call(operation, std::move(arguments)).object);
}

// Argument side of AltinnCredentialsAnd: credentials first, then the operation's own values in
// their order. The values are moved, so the list passed in is used up.
std::vector<TSoapValue> TAltinnContractProxy::With(const TAltinnCredentials& credentials, std::vector<TSoapValue> more)
{
    std::vector<TSoapValue> args = AltinnCredentialArgs(credentials);
    for (TSoapValue& value : more)
        args.push_back(std::move(value));
    return args;
}

// The request is lent, not handed over: the caller keeps ownership and must keep it alive until
// the call returns. The credentials travel inside the request, so With is not used.
std::unique_ptr<TRemotable> ISystemAuthenticationExternal::GetAuthenticationChallenge(const TRemotable& request) const
{
    std::vector<TSoapValue> args;
    args.push_back(TSoapValue::OfLent(request));
    return CallForObject(1, std::move(args));
}

QString IWorkflowServiceExternalBasic::GetSigningTextExternal(const TAltinnCredentials& credentials,
                                                              const QString& externalServiceCode,
                                                              int externalServiceEditionCode, int reporteeElementId,
                                                              int languageID) const
{
    // Same order as the parameters of operation 1: service code, edition, element id, language.
    // Three of them are integers, so swapping those would not be caught by their type.
    std::vector<TSoapValue> more;
    more.push_back(TSoapValue::OfText(externalServiceCode));
    more.push_back(TSoapValue::OfInteger(externalServiceEditionCode));
    more.push_back(TSoapValue::OfInteger(reporteeElementId));
    more.push_back(TSoapValue::OfInteger(languageID));
    return Call(1, With(credentials, std::move(more))).text;
}

// Defines a method whose own argument is the element id alone. Member is the expression to return
// and can use the local variable result: int(result.number) for enums and integers, result for
// whole lists, and (void)result where the operation gives nothing back.
#define VN_WORKFLOW_REPORTEE_CALL(Result, Name, Index, Member)                                                    \
    Result IWorkflowServiceExternalBasic::Name(const TAltinnCredentials& credentials, int reporteeElementId) const \
    {                                                                                                              \
        std::vector<TSoapValue> more;                                                                              \
        more.push_back(TSoapValue::OfInteger(reporteeElementId));                                                  \
        TSoapValue result = Call(Index, With(credentials, std::move(more)));                                       \
        return Member;                                                                                             \
    }
// The third argument is the operation's position in BuildWorkflowContract. Indexes 1, 8 and 13 are
// absent from this table because those operations take further arguments and have methods of their
// own.
VN_WORKFLOW_REPORTEE_CALL(int, GetNextWorkflowStateTypeInProcessFlowBasic, 2, int(result.number))
VN_WORKFLOW_REPORTEE_CALL(int, GetNextWorkflowStateTypeInProcessFlowBasicV2, 3, int(result.number))
VN_WORKFLOW_REPORTEE_CALL(TSoapValue, GetStepsBasic, 4, result)
VN_WORKFLOW_REPORTEE_CALL(TSoapValue, GetStepsBasicV2, 5, result)
VN_WORKFLOW_REPORTEE_CALL(int, GetAvailableActionsBasic, 6, int(result.number))
VN_WORKFLOW_REPORTEE_CALL(int, GetAvailableActionsBasicV2, 7, int(result.number))
VN_WORKFLOW_REPORTEE_CALL(void, DoSendingInActionBasic, 9, (void)result)
VN_WORKFLOW_REPORTEE_CALL(void, SetBackToFormFillingBasic, 10, (void)result)
VN_WORKFLOW_REPORTEE_CALL(TSoapValue, GetProcessDetailsBasic, 11, result)
VN_WORKFLOW_REPORTEE_CALL(TSoapValue, GetProcessDetailsBasicV2, 12, result)
VN_WORKFLOW_REPORTEE_CALL(int, GetProcessStepIDForParallelSigningBasic, 14, int(result.number))
#undef VN_WORKFLOW_REPORTEE_CALL

void IWorkflowServiceExternalBasic::DoSigningBasic(
    const TAltinnCredentials& credentials, int reporteeElementId, const std::vector<int>& selectedForms,
    const std::vector<int>& selectedAttachments, int processStepID, const QString& signatureText,
    const QDateTime& endUserSystemLoginDateTime, const QDateTime& endUserSystemSignatureDateTime,
    const QString& endUserSystemVersion, const QString& endUserSystemUserId, const QString& enduserSystemReference,
    const QString& endUserSystemSignatureLogId) const
{
    // Eleven values follow the credentials, in the order of operation 8: element id, two lists,
    // step, text, two times and four strings.
    std::vector<TSoapValue> more;
    more.push_back(TSoapValue::OfInteger(reporteeElementId));
    more.push_back(TSoapValue::OfItems(AltinnIntItems(selectedForms)));
    more.push_back(TSoapValue::OfItems(AltinnIntItems(selectedAttachments)));
    more.push_back(TSoapValue::OfInteger(processStepID));
    more.push_back(TSoapValue::OfText(signatureText));
    more.push_back(TSoapValue::OfDateTime(endUserSystemLoginDateTime));
    more.push_back(TSoapValue::OfDateTime(endUserSystemSignatureDateTime));
    // Holds pointers so the strings are not copied into the list. The order is that of the last
    // four parameters: version, user id, reference, log id.
    for (const QString* text : {&endUserSystemVersion, &endUserSystemUserId, &enduserSystemReference,
                                &endUserSystemSignatureLogId})
        more.push_back(TSoapValue::OfText(*text));
    // The operation declares no result, so the returned value is dropped; a failure can show
    // itself here just as an exception.
    Call(8, With(credentials, std::move(more)));
}

// Takes the list of users by value and moves it into the call. The items should be objects of the
// DelegatedUser type, which New can create.
void IWorkflowServiceExternalBasic::PrepareUserControlledSigningBasic(const TAltinnCredentials& credentials,
                                                                      int reporteeElementID,
                                                                      std::vector<TSoapValue> delegatedUsers,
                                                                      bool parallelSigningStepLocked,
                                                                      int userDefinedNumberOfSignaturesRequired) const
{
    std::vector<TSoapValue> more;
    more.push_back(TSoapValue::OfInteger(reporteeElementID));
    more.push_back(TSoapValue::OfItems(std::move(delegatedUsers)));
    more.push_back(TSoapValue::OfBoolean(parallelSigningStepLocked));
    more.push_back(TSoapValue::OfInteger(userDefinedNumberOfSignaturesRequired));
    Call(13, With(credentials, std::move(more)));
}

// The key identifies the contract in the cache and must differ from that of other contracts. The
// builder is passed as a function, so the cache can supply the namespace roots and run it when
// needed.
std::shared_ptr<const TSoapContract> SystemAuthenticationContract()
{
    return AltinnCachedContract(QStringLiteral("SystemAuthentication"), &BuildSystemAuthenticationContract);
}

std::shared_ptr<const TSoapContract> WorkflowContract()
{
    return AltinnCachedContract(QStringLiteral("Workflow"), &BuildWorkflowContract);
}

// Differs from CreateWorkflowProxy in the contract, the default address and the two names at the
// end. The transport is handed over by move, so the caller's pointer is empty afterwards if it was
// moved in.
std::shared_ptr<ISystemAuthenticationExternal> CreateSystemAuthenticationProxy(bool useWsdl, const QString& address,
                                                                               std::shared_ptr<TSoapTransport> transport)
{
    return AltinnCreateProxy<ISystemAuthenticationExternal>(
        SystemAuthenticationContract(), useWsdl, address, std::move(transport), kAltinnDefaultHost + kAltinnAuthPath,
        QStringLiteral("SystemAuthenticationSI"), QStringLiteral("BasicHttpBinding_ISystemAuthenticationExternal"));
}

std::shared_ptr<IWorkflowServiceExternalBasic> CreateWorkflowProxy(bool useWsdl, const QString& address,
                                                                   std::shared_ptr<TSoapTransport> transport)
{
    return AltinnCreateProxy<IWorkflowServiceExternalBasic>(
        WorkflowContract(), useWsdl, address, std::move(transport), kAltinnDefaultHost + kAltinnWorkflowPath,
        QStringLiteral("WorkflowServiceExternalBasicSF"),
        QStringLiteral("BasicHttpBinding_IWorkflowServiceExternalBasic"));
}

// Puts the configured server in front of a service path, adding no separator. Throws when no
// server is set, so a call fails here with a readable message before a proxy is created.
QString AltinnServiceAddress(const QString& relativePath)
{
    const QString base = AltinnWebServer();
    if (base.isEmpty())
        throw EAltinnException(QStringLiteral("Adressen til Altinn er ikke satt opp (innstillingen \"Altinn\"/\"WebServer\")."));
    return base + relativePath;
}

// Sends the credentials as a challenge request and returns whether the service accepted them. The
// message is overwritten with the answer's text in either case, and is empty with a null answer,
// which counts as refused. Exceptions from the address or the call are not caught, and the message
// then stays as it was.
bool AltinnAuthenticationChallenge(const TAltinnCredentials& credentials, QString& message)
{
    const auto proxy = CreateSystemAuthenticationProxy(false, AltinnServiceAddress(kAltinnAuthPath), CreateAltinnHttpRio());
    // Created through the proxy, so the object's type comes from the contract that will send it.
    // The member names below are those registered in BuildSystemAuthenticationContract.
    const std::unique_ptr<TRemotable> request = proxy->New(QStringLiteral("AuthenticationChallengeRequestBE"));
    request->SetText(QStringLiteral("AuthMethod"), credentials.authMethod);
    request->SetText(QStringLiteral("SystemUserName"), credentials.systemUserName);
    request->SetText(QStringLiteral("UserSSN"), credentials.userSSN);
    request->SetText(QStringLiteral("UserPassword"), credentials.userPassword);
    const std::unique_ptr<TRemotable> answer = proxy->GetAuthenticationChallenge(*request);
    message = answer ? answer->Text(QStringLiteral("Message_")) : QString();
    // 0 is "Ok"; an answer without a status is no refusal either.
    return answer && answer->Ordinal(QStringLiteral("Status")) == 0;
}

// Fetches the signing text for a service code and edition. The element id sent is 0, as this
// function has none to give, and the language is fixed. A missing server address throws before
// anything is sent.
QString AltinnSigningText(const TAltinnCredentials& credentials, const QString& serviceCode, int serviceEdition)
{
    // The Windows language identifier of Norwegian Bokmål, passed as languageID.
    constexpr int kNorwegian = 1044;
    const auto proxy = CreateWorkflowProxy(false, AltinnServiceAddress(kAltinnWorkflowPath), CreateAltinnHttpRio());
    return proxy->GetSigningTextExternal(credentials, serviceCode, serviceEdition, 0, kNorwegian);
}
