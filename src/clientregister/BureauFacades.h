#pragma once

#include "System/Base/DateTimeValue.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

// A failed call of a bureau server facade: the link is gone or the server refused the call.
VN_DECLARE_EXCEPTION(EOleException, Exception);

// An object the bureau server hands over or takes: a person, address, phone number, client
// official, operation type, checklist item or document record. Its kind names what it is; an
// object without kind stands for "none".
struct TBureauObject
{
    QString Kind;
    QVariantMap Fields;

    bool IsNull() const { return Kind.isEmpty(); }
    QString Text(const QString& name) const { return Fields.value(name).toString(); }
};

// Kinds of the objects the facades exchange.
namespace BureauKind {
inline const QString Person = QStringLiteral("Person");
inline const QString PersonSummary = QStringLiteral("PersonSummary");
inline const QString Address = QStringLiteral("Address");
inline const QString PhoneNumber = QStringLiteral("PhoneNumber");
inline const QString ClientOfficial = QStringLiteral("ClientOfficial");
inline const QString OperationType = QStringLiteral("OperationType");
inline const QString Operation = QStringLiteral("Operation");
inline const QString Document = QStringLiteral("Document");
} // namespace BureauKind

// A hit of a search by personal or organisation number.
struct TBureauPersonSummary
{
    QString ClientId;
    QString DisplayName;
    QString Number;
};

// The bureau server's basic facade: logon, users, clients and their persons, addresses, phone
// numbers and officials, server version, feature flags. Every operation raises EOleException when
// the call fails.
class IBureauBasicFacade
{
public:
    virtual ~IBureauBasicFacade() = default;
    virtual QString GetLastError() = 0;
    virtual bool CheckUser(const QString& userName, const QString& password) = 0;
    virtual bool ClientExists(const QString& clientId) = 0;
    virtual bool ClientKeyExists(const QString& clientKey) = 0;
    virtual bool CountClients(const QString& displayName, const QString& number, const QString& third) = 0;
    virtual bool CheckNumber(int number) = 0;
    virtual TBureauObject GetPerson(const QString& clientId) = 0;
    virtual std::vector<TBureauPersonSummary> FindPersonsByNumber(const QString& number) = 0;
    virtual QString FindClientId(const QString& displayName, const QString& number) = 0;
    virtual QString GetUserId(const QString& userName) = 0;
    virtual TBureauObject GetPhoneNumber(const QString& clientId, int phoneType) = 0;
    virtual TBureauObject GetAddress(const QString& clientId, int addressType) = 0;
    virtual std::vector<TBureauObject> GetClientOfficials(const QString& clientId, const QString& text) = 0;
    virtual bool AddPerson(const TBureauObject& person) = 0;
    virtual bool UpdatePerson(const TBureauObject& person, const QString& text) = 0;
    virtual bool RegisterCustomer(const QString& clientId, const QString& userId, const QString& customerNumber) = 0;
    virtual bool SavePhoneNumber(const QString& clientId, int phoneType, const TBureauObject& phoneNumber) = 0;
    virtual bool SaveAddress(const QString& clientId, int addressType, const TBureauObject& address) = 0;
    virtual bool AddClientOfficial(const QString& clientId, const QString& text, const TBureauObject& official) = 0;
    virtual bool RemoveClientOfficial(const QString& clientId, const QString& text, const TBureauObject& official) = 0;
    virtual TBureauObject GetPersonByKey(const QString& clientKey) = 0;
    virtual bool GetServerVersion(int& major, int& minor) = 0;
    virtual bool IsFeatureEnabled(const QString& featureName) = 0;
    virtual void GetUserOffice(int userId, int& office, bool& flag) = 0;
    virtual void SetApplicationId(int applicationId) = 0;
};

// The operation facade: work items of a client for a period, the document repository and its
// folders and file lists.
class IBureauOperationFacade
{
public:
    virtual ~IBureauOperationFacade() = default;
    virtual QString GetClientPeriodId(const QString& clientId, int year, int month) = 0;
    virtual int GetOperationId(int serviceId, int stageId) = 0;
    virtual bool HasOperation(const QString& clientId, const QString& periodId, int operationId) = 0;
    virtual QString GetClientFolder(const QString& clientId, const QString& periodId, int operationId) = 0;
    virtual bool SaveOperation(const QString& clientId, const QString& fileName, int operationId,
                               const QString& periodId, const QString& note, const QString& userId) = 0;
    virtual QStringList GetDocumentNames(const QString& a, const QString& b, const QString& c, const QString& d) = 0;
    virtual std::vector<TBureauObject> GetFileList(const QString& extensionFilter, const QString& organisationNumber,
                                                   const QString& folder, int periodFilter) = 0;
    virtual bool GetOperationState(const QString& clientId, const QString& periodId, int operationId) = 0;
    virtual bool IsRepositoryFile(const QString& path) = 0;
    virtual void NotifyDocumentOpened(const QString& clientId, const QString& path) = 0;
    virtual std::vector<TBureauObject> GetFileListEx(const QString& extensionFilter,
                                                     const QString& organisationNumber, const QString& folder,
                                                     int periodFilter, const QString& searchText, int filterKind,
                                                     const QString& userId) = 0;
    virtual void SetApplicationId(int applicationId) = 0;
    virtual void SetUser(const QString& userName) = 0;
};

// The operation-status facade: the simplified checklist of one client and fiscal year.
class IBureauOperationStatusFacade
{
public:
    virtual ~IBureauOperationStatusFacade() = default;
    virtual void SetOrganisationNumber(const QString& number) = 0;
    virtual void SetUserName(const QString& userName) = 0;
    virtual std::vector<TBureauObject> GetOperationTypes() = 0;
    virtual void SelectOperationType(int operationTypeId) = 0;
    virtual std::vector<TBureauObject> GetOperations() = 0;
    virtual QString GetClientNumber() = 0;
    virtual QString GetClientName() = 0;
    virtual QString GetOrganisationNumber() = 0;
    virtual bool SetPeriod(TDateTime start, TDateTime end) = 0;
    virtual QString GetFinancialYear() = 0;
    virtual bool CanGoNextYear() = 0;
    virtual bool CanGoPreviousYear() = 0;
    virtual void NextYear() = 0;
    virtual void PreviousYear() = 0;
    virtual bool SetCompleted(int itemId, bool completed) = 0;
    virtual bool SetComment(int itemId, const QString& comment) = 0;
    virtual QString GetLastError() = 0;
    virtual void SetApplicationId(int applicationId) = 0;
};

// Creates the server objects behind the facades; each creation raises when the server cannot be
// reached.
class IBureauFacadeFactory
{
public:
    virtual ~IBureauFacadeFactory() = default;
    virtual std::shared_ptr<IBureauBasicFacade> CreateBasicFacade() = 0;
    virtual std::shared_ptr<IBureauOperationFacade> CreateOperationFacade() = 0;
    virtual std::shared_ptr<IBureauOperationStatusFacade> CreateOperationStatusFacade() = 0;
};

// The factory in use: the one installed, else the one that reaches the bureau server over the
// local link named by the settings.
IBureauFacadeFactory& BureauFacadeFactory();
// Installs a factory (tests); nullptr goes back to the server's.
void SetBureauFacadeFactory(std::shared_ptr<IBureauFacadeFactory> factory);
