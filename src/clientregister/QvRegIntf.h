#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The maker's company-register web service. Every query answers one XML text of the elements in
// QvRegXml.h. The SOAP transport that calls it is not part of the program yet; the interface and
// its registration data are what a caller and the transport share.

// Details a company query may include.
enum TQvRegCompanyDetail { cdEmploees, cdOwnership, cdBoard, cdKeyPersons };
using TQvRegCompanyDetailArray = std::vector<TQvRegCompanyDetail>;

class IQvReg
{
public:
    virtual ~IQvReg() = default;

    virtual QString GetCompanyDetailsByOrgNo(const QString& ASystemId, const QString& AModuleId,
                                             const QString& ACustomerNo, const QString& AOrgNo) = 0;
    virtual QString GetCompanyDetailsByOrgNo(const QString& ASystemId, const QString& AModuleId,
                                             const QString& ACustomerNo, const QString& AOrgNo,
                                             const TQvRegCompanyDetailArray& ADetails) = 0;
    virtual QString GetCompanyDetailsByObjectNo(const QString& ASystemId, const QString& AModuleId,
                                                const QString& ACustomerNo, int AObjectNo) = 0;
    virtual QString GetCompanyDetailsByObjectNo(const QString& ASystemId, const QString& AModuleId,
                                                const QString& ACustomerNo, int AObjectNo,
                                                const TQvRegCompanyDetailArray& ADetails) = 0;
    virtual QString GetPersonDetailsBySsn(const QString& ASystemId, const QString& AModuleId,
                                          const QString& ACustomerNo, const QString& ASsn) = 0;
    virtual QString GetPersonDetailsByObjectNo(const QString& ASystemId, const QString& AModuleId,
                                               const QString& ACustomerNo, int AObjectNo) = 0;
    virtual QString QueryCompany(const QString& ASystemId, const QString& AModuleId, const QString& ACustomerNo,
                                 const QString& AName, const QString& AAddress, const QString& AZipCode,
                                 const QString& ACity) = 0;
    virtual QString QueryPerson(const QString& ASystemId, const QString& AModuleId, const QString& ACustomerNo,
                                const QString& ALastName, const QString& AFirstName, const QString& AAddress,
                                const QString& AZipCode, const QString& ACity) = 0;
    virtual QString QueryPerson(const QString& ASystemId, const QString& AModuleId, const QString& ACustomerNo,
                                const QString& ALastName, const QString& AFirstName, const QString& AAddress,
                                const QString& AZipCode, const QString& ACity, const QDate& ADateOfBirth) = 0;
    virtual bool UploadTracking(const QString& AContent) = 0;
    virtual QString GetStartPageInformation(const QString& ALanguage, const QString& ASystemId,
                                            const QString& AWildCard, float AVersion) = 0;
    virtual QString GetStartPageInformation(const QString& ALanguage, const QString& ASystemId, float AVersion) = 0;
    virtual QString GetStartPageInformation(const QString& ASystemId, float AVersion) = 0;
    virtual QString GetStartPageCalendar(const QString& ALanguage, const QString& ASystemId) = 0;
    virtual QString GetStartPageCalendar(const QString& ASystemId) = 0;
    virtual QString GetRates(const QString& ALanguage, const QString& ASystemId, const QDateTime& ALastUpdated) = 0;
};

// What the SOAP runtime needs to call the interface.
struct TQvRegInvokableInfo
{
    QString Namespace;
    // "%operationName%" stands for the operation.
    QString SoapActionPattern;
    QString Encoding;
    // The namespace of the remotable types and the XML type name of the detail array.
    QString TypesNamespace;
    QString DetailArrayTypeName;
    // The detail names in ordinal order.
    QStringList DetailNames;
};

const TQvRegInvokableInfo& QvRegInvokableInfo();
// The SOAP action of one operation.
QString QvRegSoapAction(const QString& operationName);
