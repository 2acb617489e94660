#pragma once

#include <QList>
#include <QString>

// One entry of a client-document list.
struct TClientDocumentEntry
{
    QString OrganisationNumber; // metadata "SSN"
    QString DisplayName;        // metadata "Name"
    QString CompanyName;        // metadata "Name" again
    QString Description;        // metadata "Description"
    QString FinancialYear;      // metadata "FinancialYear"
    QString Path;               // the file's full path
    QString Modified;           // the file's modification date as short date text
};
using TClientDocumentEntries = QList<TClientDocumentEntry>;

// The period text a file's financial year ("ddmmyyyy-ddmmyyyy") gives under a period filter:
// "0" for a filter of 0 or less, the end year + "00" for a whole year (a multiple of 100), the end
// year + end month for a year and month (above 12), else the end month without a leading zero.
QString ClientDocumentPeriodText(const QString& financialYear, int period);

// The group files of a folder for the client-document list: every folder + "*" + extension whose
// metadata the quick document check reads, except those of another organisation number (when one
// is given) and those whose period text differs from the filter's decimal text.
TClientDocumentEntries ListLocalClientDocuments(const QString& folder, const QString& extension,
                                                const QString& organisationNumber, int period);

// The quick document check finds a usable file (status 0, 3 or 5) whose metadata say
// "AccSetting" = "K3".
bool IsK3File(const QString& fileName);
