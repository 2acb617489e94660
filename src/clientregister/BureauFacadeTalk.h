#pragma once

#include "clientregister/BureauFacades.h"

// The bureau server's operations as the program calls them. Each call makes sure the facades
// exist (without them it returns the empty result), calls, reads the server's error text and
// raises it, and after a lost connection warns, recreates the facades and calls once more.
// The classes hold no state: every call goes through the handler's current facades.

class TBureauBasicFacadeTalk
{
public:
    QString GetLastError();
    // Raises a plain Exception with the basic facade's error text when there is one.
    void CheckError();

    bool CheckUser(const QString& userName, const QString& password);
    bool ClientExists(const QString& clientId);
    bool ClientKeyExists(const QString& clientKey);
    bool CountClients(const QString& displayName, const QString& number, const QString& third);
    bool CheckNumber(int number);
    TBureauObject GetPerson(const QString& clientId);
    std::vector<TBureauPersonSummary> FindPersonsByNumber(const QString& number);
    QString FindClientId(const QString& displayName, const QString& number);
    QString GetUserId(const QString& userName);
    TBureauObject GetPhoneNumber(const QString& clientId, int phoneType);
    TBureauObject GetAddress(const QString& clientId, int addressType);
    std::vector<TBureauObject> GetClientOfficials(const QString& clientId, const QString& text);
    bool AddPerson(const TBureauObject& person);
    bool UpdatePerson(const TBureauObject& person, const QString& text);
    bool RegisterCustomer(const QString& clientId, const QString& userId, const QString& customerNumber);
    bool SavePhoneNumber(const QString& clientId, int phoneType, const TBureauObject& phoneNumber);
    bool SaveAddress(const QString& clientId, int addressType, const TBureauObject& address);
    bool AddClientOfficial(const QString& clientId, const QString& text, const TBureauObject& official);
    bool RemoveClientOfficial(const QString& clientId, const QString& text, const TBureauObject& official);
    TBureauObject GetPersonByKey(const QString& clientKey);
    bool GetServerVersion(int& major, int& minor);
    bool IsFeatureEnabled(const QString& featureName);
    void GetUserOffice(int userId, int& office, bool& flag);
    void SetApplicationId(int applicationId);
};

// Errors after its calls are read through the basic facade; every failure is repeated once.
class TBureauOperationFacadeTalk
{
public:
    void CheckError();

    QString GetClientPeriodId(const QString& clientId, int year, int month);
    // -1 when the facades cannot be reached.
    int GetOperationId(int serviceId, int stageId);
    bool HasOperation(const QString& clientId, const QString& periodId, int operationId);
    QString GetClientFolder(const QString& clientId, const QString& periodId, int operationId);
    bool SaveOperation(const QString& clientId, const QString& fileName, int operationId, const QString& periodId,
                       const QString& note, const QString& userId);
    QStringList GetDocumentNames(const QString& a, const QString& b, const QString& c, const QString& d);
    std::vector<TBureauObject> GetFileList(const QString& extensionFilter, const QString& organisationNumber,
                                           const QString& folder, int periodFilter);
    bool GetOperationState(const QString& clientId, const QString& periodId, int operationId);
    bool IsRepositoryFile(const QString& path);
    void NotifyDocumentOpened(const QString& clientId, const QString& path);
    std::vector<TBureauObject> GetFileListEx(const QString& extensionFilter, const QString& organisationNumber,
                                             const QString& folder, int periodFilter, const QString& searchText,
                                             int filterKind, const QString& userId);
    void SetApplicationId(int applicationId);
    void SetUser(const QString& userName);
};

// Catches nothing: the checklist dialog handles a failure itself.
class TBureauOperationStatusFacadeTalk
{
public:
    // Raises a plain Exception with the status facade's own error text when there is one.
    void CheckError();

    void SetOrganisationNumber(const QString& number);
    void SetUserName(const QString& userName);
    std::vector<TBureauObject> GetOperationTypes();
    void SelectOperationType(int operationTypeId);
    std::vector<TBureauObject> GetOperations();
    QString GetClientNumber();
    QString GetClientName();
    QString GetOrganisationNumber();
    bool SetPeriod(TDateTime start, TDateTime end);
    QString GetFinancialYear();
    bool CanGoNextYear();
    bool CanGoPreviousYear();
    void NextYear();
    void PreviousYear();
    bool SetCompleted(int itemId, bool completed);
    bool SetComment(int itemId, const QString& comment);
    QString GetLastError();
    void SetApplicationId(int applicationId);
};

TBureauBasicFacadeTalk& BasicFacadeTalk();
TBureauOperationFacadeTalk& OperationFacadeTalk();
TBureauOperationStatusFacadeTalk& OperationStatusFacadeTalk();
