/*
 * Supplies the SOAP registration data from one shared constant and derives an operation's action
 * from it.
 */
#include "clientregister/QvRegIntf.h"

#include <QStringList>

const TQvRegInvokableInfo& QvRegInvokableInfo()
{
    static const TQvRegInvokableInfo info{
        QStringLiteral("urn:QvRegIntf-QvReg"),
        QStringLiteral("urn:QvRegIntf-IQvReg#%operationName%"),
        QStringLiteral("utf-8"),
        QStringLiteral("urn:QvRegIntf"),
        QStringLiteral("TQvRegCompanyDetailArrays"),
        {QStringLiteral("cdEmploees"), QStringLiteral("cdOwnership"), QStringLiteral("cdBoard"),
         QStringLiteral("cdKeyPersons")}};
    return info;
}

QString QvRegSoapAction(const QString& operationName)
{
    // `replace` changes its string, hence the copy; "GetRates" gives
    // "urn:QvRegIntf-IQvReg#GetRates".
    return QString(QvRegInvokableInfo().SoapActionPattern).replace(QLatin1String("%operationName%"), operationName);
}
