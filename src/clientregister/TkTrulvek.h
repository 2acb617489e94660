#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The client-register server's objects as this program calls them. The server itself lives
// outside the program; a failing call raises an exception.

// A record object of the server: a person of some legal form, a customer, an address, a phone
// number or a company role. Properties are named as the client record names the fields they
// carry; a person's lists are "Addresses", "PhoneNumbers" and "CompanyRoles".
class ITkRecord
{
public:
    virtual ~ITkRecord() = default;
    // Whether the record offers the interface ("IPerson", "INatural_Person", "IJuridical_Person",
    // "ICorporation", "IPartnership", ...).
    virtual bool Offers(const QString& interfaceName) = 0;
    virtual QVariant Get(const QString& property) = 0;
    virtual void Set(const QString& property, const QVariant& value) = 0;
    virtual std::vector<std::shared_ptr<ITkRecord>> Items(const QString& list) = 0;
    virtual void AddItem(const QString& list, std::shared_ptr<ITkRecord> item) = 0;
    virtual void RemoveItem(const QString& list, const std::shared_ptr<ITkRecord>& item) = 0;
    // The attached customer; none when the person has none.
    virtual std::shared_ptr<ITkRecord> Customer() = 0;
    virtual void SetCustomer(std::shared_ptr<ITkRecord> customer) = 0;
};
using TTkRecordPtr = std::shared_ptr<ITkRecord>;

// The catalogue object. Answers are row tables (a list of rows, each a list of items).
class ITkTrulvekTypes
{
public:
    virtual ~ITkTrulvekTypes() = default;
    virtual QVariant GetServices() = 0;
    virtual QVariant GetStages(int serviceId) = 0;
    virtual QVariant GetStatuses(int serviceId, int stageId) = 0;
    virtual QVariant GetAddressTypes() = 0;
    virtual QVariant GetPhoneNumberTypes() = 0;
    // Rows of (id, key "mmdd-mmdd").
    virtual QVariant GetPeriodTypes() = 0;
};

// The main object. Lookups answer 0 for "found".
class ITkTrulvek023
{
public:
    virtual ~ITkTrulvek023() = default;
    virtual void GetServerVersion(int& major, int& minor) = 0;
    virtual int CheckUser(const QString& userName, const QString& password) = 0;
    virtual int LookupId(const QString& clientId) = 0;
    virtual TTkRecordPtr GetPerson(const QString& clientId) = 0;
    // A table whose item [0, 0] is the client's type code.
    virtual QVariant GetPersonType(const QString& clientId) = 0;
    // Rows of (client id, display name, number).
    virtual QVariant FindByNumber(const QString& number, int kind) = 0;
    virtual QString FindClientId(const QString& displayName, const QString& number) = 0;
    virtual QString GetUserId(const QString& userName) = 0;
    virtual int StorePerson(const TTkRecordPtr& person, const QString& administratorId) = 0;
    virtual int SavePerson(const TTkRecordPtr& person) = 0;
    virtual void UpdateRole(const QString& clientId, const TTkRecordPtr& role) = 0;
    virtual TTkRecordPtr GetRole(const QString& clientId, const QString& rolePersonId) = 0;
    virtual int AddStage(int serviceId, int stageId) = 0;
    virtual int UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId,
                                  int statusId, const QString& fileName, int first, int second,
                                  const QString& administrator) = 0;
    virtual int CreateStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId,
                                  int statusId, const QString& fileName, int second,
                                  const QString& administrator) = 0;
    virtual int StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId) = 0;
    virtual int GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId) = 0;
    virtual QString GetPeriodId(TDateTime start, TDateTime end) = 0;
    virtual QString GetClientPeriodId(const QString& clientId, int year) = 0;
    virtual QString GetPeriodText(const QString& periodId) = 0;
    virtual int RegisterCustomer(const QString& clientId, const QString& userId, const QString& customerNumber) = 0;
    virtual int CountClients(const QString& displayName, const QString& number, const QString& third) = 0;
    virtual QString GetDeclarationPeriodId(const QString& clientId, const QString& year) = 0;
    virtual bool HasDeclarationPeriod(const QString& clientId, const QString& year) = 0;
    virtual bool CheckNumber(int number) = 0;
    virtual void NotifyChanged(int value) = 0;
    virtual QString GetClientFolder(const QString& clientId, const QString& periodId, int serviceId,
                                    const QString& extra) = 0;
};

class ITkTrulvek024 : public ITkTrulvek023
{
public:
    virtual bool HasDocumentFolders() = 0;
    virtual void SetClientFlag(int key, const QString& text, const QString& flag, int number, int, int, int) = 0;
};

class ITkTrulvek025 : public ITkTrulvek024
{
public:
    // Null when the stage has no checklist; else rows of (status id, checked, date-time).
    virtual QVariant GetStageChecklist(const QString& clientId, const QString& periodId, int serviceId,
                                       int stageId) = 0;
    // Null, or rows of (stage id, file name).
    virtual QVariant GetPeriodStages(const QString& clientId, const QString& periodId, int serviceId) = 0;
    virtual QString AddDocument(const QString& fileName, const QString& note, const QString& clientId,
                                const QString& userId) = 0;
    virtual void UpdateDocument(const QString& first, const QString& fileName, const QString& note, int fourth,
                                const QString& userId, const QString& clientId) = 0;
    virtual int FileExists(const QString& first, const QString& second, const QString& third) = 0;
    virtual void SetClientFlag25(int key, const QString& flag, int number, const QVariant& nothing, int, int) = 0;
};

class ITkConnectionChecker
{
public:
    virtual ~ITkConnectionChecker() = default;
    virtual bool CanConnect() = 0;
};

// Creates the server's objects; each creation raises when the server offers no such object.
class ITkTrulvekServer
{
public:
    virtual ~ITkTrulvekServer() = default;
    virtual std::unique_ptr<ITkConnectionChecker> CreateChecker() = 0;
    virtual std::shared_ptr<ITkTrulvek023> CreateMain() = 0;
    virtual std::shared_ptr<ITkTrulvek024> CreateMain024() = 0;
    virtual std::shared_ptr<ITkTrulvek025> CreateMain025() = 0;
    virtual std::shared_ptr<ITkTrulvekTypes> CreateTypes() = 0;
    // A new record object of the creator class ("Natural_Person", "Corporation", "Customer",
    // "Address", "PhoneNumber", "CompanyRole", ...).
    virtual TTkRecordPtr CreateRecord(const QString& creatorClass) = 0;
};

// The rows of a server answer: rows 0 to HighBound - 1 (the server's last row is left out), or
// every row with `allRows`; an answer that is no table, or an empty one, has none.
std::vector<QVariantList> TkTrulvekRows(const QVariant& answer, bool allRows = false);
