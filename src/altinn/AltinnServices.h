#pragma once

#include "altinn/AltinnSoap.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

// The service contracts of the five Altinn services and of the maker's support service. Each
// contract holds its operations in the services' order (the order picks the SOAP action); a
// creation function binds it to an address and a transport. Message objects come from `New`.

class TAltinnContractProxy
{
public:
    explicit TAltinnContractProxy(std::shared_ptr<TSoapProxy> proxy) : m_proxy(std::move(proxy)) {}
    virtual ~TAltinnContractProxy() = default;

    const TSoapProxy& Proxy() const { return *m_proxy; }
    std::unique_ptr<TRemotable> New(const QString& typeName) const;
    void Test() const;

protected:
    TSoapValue Call(int operation, std::vector<TSoapValue> arguments) const;
    std::unique_ptr<TRemotable> CallForObject(int operation, std::vector<TSoapValue> arguments) const;
    // The credentials followed by further arguments.
    static std::vector<TSoapValue> With(const TAltinnCredentials& credentials, std::vector<TSoapValue> more);

private:
    std::shared_ptr<TSoapProxy> m_proxy;
};

class ISystemAuthenticationExternal : public TAltinnContractProxy
{
public:
    using TAltinnContractProxy::TAltinnContractProxy;
    // An `AuthenticationChallengeBE`, the caller's.
    std::unique_ptr<TRemotable> GetAuthenticationChallenge(const TRemotable& challengeRequest) const;
};

class IWorkflowServiceExternalBasic : public TAltinnContractProxy
{
public:
    using TAltinnContractProxy::TAltinnContractProxy;
    QString GetSigningTextExternal(const TAltinnCredentials& credentials, const QString& externalServiceCode,
                                   int externalServiceEditionCode, int reporteeElementId, int languageID) const;
    int GetNextWorkflowStateTypeInProcessFlowBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
    int GetNextWorkflowStateTypeInProcessFlowBasicV2(const TAltinnCredentials& credentials, int reporteeElementId) const;
    TSoapValue GetStepsBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
    TSoapValue GetStepsBasicV2(const TAltinnCredentials& credentials, int reporteeElementId) const;
    int GetAvailableActionsBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
    int GetAvailableActionsBasicV2(const TAltinnCredentials& credentials, int reporteeElementId) const;
    void DoSigningBasic(const TAltinnCredentials& credentials, int reporteeElementId, const std::vector<int>& selectedForms,
                        const std::vector<int>& selectedAttachments, int processStepID, const QString& signatureText,
                        const QDateTime& endUserSystemLoginDateTime, const QDateTime& endUserSystemSignatureDateTime,
                        const QString& endUserSystemVersion, const QString& endUserSystemUserId,
                        const QString& enduserSystemReference, const QString& endUserSystemSignatureLogId) const;
    void DoSendingInActionBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
    void SetBackToFormFillingBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
    TSoapValue GetProcessDetailsBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
    TSoapValue GetProcessDetailsBasicV2(const TAltinnCredentials& credentials, int reporteeElementId) const;
    void PrepareUserControlledSigningBasic(const TAltinnCredentials& credentials, int reporteeElementID,
                                           std::vector<TSoapValue> delegatedUsers, bool parallelSigningStepLocked,
                                           int userDefinedNumberOfSignaturesRequired) const;
    int GetProcessStepIDForParallelSigningBasic(const TAltinnCredentials& credentials, int reporteeElementId) const;
};

class IIntermediaryInboundExternalBasic : public TAltinnContractProxy
{
public:
    using TAltinnContractProxy::TAltinnContractProxy;
    std::unique_ptr<TRemotable> CompleteAndSignShipmentBasic(const TAltinnCredentials& credentials, int reporteeElementId,
                                                             std::vector<TSoapValue> signatures, int languageId) const;
    int GetAltinnSubmissionStatusBasic(const QString& systemUserName, const QString& systemPassword) const;
    // A `ReceiptExternalBE`; the shipment is a `FormTaskShipmentBE` and stays the caller's.
    std::unique_ptr<TRemotable> SubmitFormTaskBasic(const QString& systemUserName, const QString& systemPassword,
                                                    const TRemotable& formTaskShipment) const;
    std::unique_ptr<TRemotable> SubmitFormTaskBasic(const TAltinnCredentials& credentials,
                                                    const TRemotable& formTaskShipment) const;
};

class IReceiptExternalBasic : public TAltinnContractProxy
{
public:
    using TAltinnContractProxy::TAltinnContractProxy;
    std::unique_ptr<TRemotable> SaveReceiptBasic(const QString& systemUserName, const QString& systemPassword,
                                                 const TRemotable& receipt) const;
    TSoapValue GetReceiptListBasic(const QString& systemUserName, const QString& systemPassword, int receiptTypeName,
                                   const QDateTime& dateFrom, const QDateTime& dateTo) const;
    // A `ReceiptExternal`; the search is a `ReceiptSearchExternal`.
    std::unique_ptr<TRemotable> GetReceiptBasic(const QString& systemUserName, const QString& systemPassword,
                                                const TRemotable& receipt) const;
};

class IPreFillEUSExternalBasic : public TAltinnContractProxy
{
public:
    using TAltinnContractProxy::TAltinnContractProxy;
    std::unique_ptr<TRemotable> GetPrefillDataBasic(const TAltinnCredentials& credentials, const QString& reporteeNumber,
                                                    const QString& externalServiceCode,
                                                    int externalServiceEditionCode) const;
    // A `PrefillDataBEv2`.
    std::unique_ptr<TRemotable> GetPrefillDataBasicV2(const TAltinnCredentials& credentials,
                                                      const QString& reporteeNumber, const QString& externalServiceCode,
                                                      int externalServiceEditionCode, const QStringList& preFillList,
                                                      bool returnAllFormTasks) const;
};

// The support contract travels RPC/encoded and carries one action for every operation.
class ISupport : public TAltinnContractProxy
{
public:
    using TAltinnContractProxy::TAltinnContractProxy;
    int Upload(const QString& ASystem, const QString& ACustomer, const QString& ARecipient, const QString& AComment,
               const QByteArray& AZipContent) const;
    int Upload(const QString& ASystem, const QString& ACustomer, const QString& ARecipient, const QString& AComment,
               const QString& AFileName, const QByteArray& AContent) const;
    int Send(const QString& ASystem, const QString& ACustomer, const QString& ARecipient, const QString& AContent) const;
};

// Creation functions: an empty address takes the proxy's default; without a transport the proxy
// makes a plain one of its own.
std::shared_ptr<ISystemAuthenticationExternal> CreateSystemAuthenticationProxy(
    bool useWsdl = false, const QString& address = QString(), std::shared_ptr<TSoapTransport> transport = nullptr);
std::shared_ptr<IWorkflowServiceExternalBasic> CreateWorkflowProxy(
    bool useWsdl = false, const QString& address = QString(), std::shared_ptr<TSoapTransport> transport = nullptr);
std::shared_ptr<IIntermediaryInboundExternalBasic> CreateIntermediaryInboundProxy(
    bool useWsdl = false, const QString& address = QString(), std::shared_ptr<TSoapTransport> transport = nullptr);
std::shared_ptr<IReceiptExternalBasic> CreateReceiptProxy(
    bool useWsdl = false, const QString& address = QString(), std::shared_ptr<TSoapTransport> transport = nullptr);
std::shared_ptr<IPreFillEUSExternalBasic> CreatePrefillProxy(
    bool useWsdl = false, const QString& address = QString(), std::shared_ptr<TSoapTransport> transport = nullptr);
std::shared_ptr<ISupport> CreateSupportProxy(bool useWsdl = false, const QString& address = QString(),
                                             std::shared_ptr<TSoapTransport> transport = nullptr);

// The steps every creation function shares: the transport prepared, the contract bound to it.
template <typename Contract>
std::shared_ptr<Contract> AltinnCreateProxy(std::shared_ptr<const TSoapContract> contract, bool useWsdl,
                                            const QString& address, std::shared_ptr<TSoapTransport> transport,
                                            const QString& defaultAddress, const QString& service, const QString& port)
{
    transport = AltinnProxyTransport(useWsdl, address, std::move(transport), defaultAddress, service, port);
    return std::make_shared<Contract>(std::make_shared<TSoapProxy>(std::move(contract), std::move(transport)));
}

// The contracts for the current namespace roots (registration and tests).
std::shared_ptr<const TSoapContract> SystemAuthenticationContract();
std::shared_ptr<const TSoapContract> WorkflowContract();
std::shared_ptr<const TSoapContract> IntermediaryInboundContract();
std::shared_ptr<const TSoapContract> ReceiptContract();
std::shared_ptr<const TSoapContract> PrefillContract();
std::shared_ptr<const TSoapContract> SupportContract();

// The calls as the program makes them, each over a new transport of its own.

// The Altinn base address + the service's path; raises EAltinnException when no base address is set.
QString AltinnServiceAddress(const QString& relativePath);

// Asks for the one-time-code challenge; false with the service's message when the status is not
// "Ok". Faults and transport errors reach the caller.
bool AltinnAuthenticationChallenge(const TAltinnCredentials& credentials, QString& message);
// The signing text of a service, always for reportee element 0 in Norwegian (1044).
QString AltinnSigningText(const TAltinnCredentials& credentials, const QString& serviceCode, int serviceEdition);
// The expected queue time; -1 when the call fails.
int AltinnSubmissionQueueTime(const QString& systemUserName, const QString& systemPassword);
// The data-format ids asked for with a schema: 890 asks for "890" and "923".
QStringList AltinnPrefillDataFormatIds(int schemaNumber);
std::unique_ptr<TRemotable> AltinnPrefillData(const TAltinnCredentials& credentials, const QString& reporteeNumber,
                                              const QString& serviceCode, int serviceEdition, int schemaNumber);
// The current receipt of a shipment; none (and no call) for a receipt id of 0 or below.
std::unique_ptr<TRemotable> AltinnReceipt(const QString& systemUserName, const QString& systemPassword, int receiptId);

// One upload to the support service, made ready where the settings are read (the address, the
// limits "Http"/"SoapSeconds" and "SoapMaxKB") and sent from any thread. The support service is
// called directly, without the program's proxy settings.
class TSupportUpload
{
public:
    // Raises EAltinnSupportException when no address of the support service is set up.
    TSupportUpload(const QString& system, const QString& customer, const QString& recipient, const QString& comment,
                   const QByteArray& zipContent);

    // The service's answer. Raises EAltinnSupportException with the text the user sees, in the
    // program's language, naming what failed: the server that could not be reached, the HTTP
    // status, the seconds without an answer, an answer too large or no SOAP answer. Setting
    // `cancel` abandons the transfer within about a second; the failure then raised says so.
    int Send(const std::atomic_bool* cancel = nullptr) const;

private:
    QString m_base;
    std::shared_ptr<ISupport> m_proxy;
    QString m_system;
    QString m_customer;
    QString m_recipient;
    QString m_comment;
    QByteArray m_zipContent;
};

// The support service: the upload raises EAltinnSupportException with the text the user sees; the
// short report swallows every error and answers 0.
int UploadToSupportService(const QString& system, const QString& customer, const QString& recipient,
                           const QString& comment, const QByteArray& zipContent);
// The short report goes to a fixed support person.
int SendToSupportService(const QString& system, const QString& customer, const QString& title, const QString& text);
