/*
 * Reads the metadata of storage files to list the client documents of one folder and to recognise
 * K3 documents. The listing walks the files in name order and drops a file as soon as one test
 * fails: status first, then organisation number, then period. Both public file functions accept
 * the same three statuses, so a file opened elsewhere or write-protected still counts.
 */
#include "shell/ClientDocumentList.h"

#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/storage/ZipStorage.h"
#include "platform/FormatSettings.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

namespace {

bool UsableStatus(quint8 status)
{
    return status == StorageStatus::Ok || status == StorageStatus::NotExclusive || status == StorageStatus::ReadOnly;
}

} // namespace

QString ClientDocumentPeriodText(const QString& financialYear, int period)
{
    if (period <= 0)
        return QStringLiteral("0");
    // "ddmmyyyy-ddmmyyyy": the end month at 12-13, the end year at 14-17 (counted from 1).
    const QString endMonth = financialYear.mid(11, 2);
    const QString endYear = financialYear.mid(13, 4);
    // With the year "01012009-31122009" a filter of 200900 gives "200900", one of 200912 gives
    // "200912" and one of 12 gives "12".
    if (period % 100 == 0)
        return endYear + QStringLiteral("00");
    if (period > 12)
        return endYear + endMonth;
    // The filter's decimal text has no leading zero, so "04" must become "4" to match a filter of
    // 4.
    return endMonth.startsWith(u'0') ? endMonth.mid(1) : endMonth;
}

TClientDocumentEntries ListLocalClientDocuments(const QString& folder, const QString& extension,
                                                const QString& organisationNumber, int period)
{
    TClientDocumentEntries entries;
    const QDir dir(folder);
    // A filter of 0 or less is no filter: negative ones compare as 0, or they would hide every file.
    const QString periodText = QString::number(std::max(period, 0));
    // Without QDir::CaseSensitive the pattern matches the extension in any letter case.
    const QFileInfoList files = dir.entryInfoList({u'*' + extension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        TStorageMetaData metaData;
        if (!UsableStatus(QuickCheckStorageFile(file.absoluteFilePath(), &metaData)))
            continue;
        const QString ssn = metaData.GetMetaData(QStringLiteral("SSN"));
        const QString year = metaData.GetMetaData(QStringLiteral("FinancialYear"));
        if (!organisationNumber.isEmpty() && organisationNumber != ssn)
            continue;
        // Without a period filter both sides are "0", so every year passes, even an empty one.
        if (ClientDocumentPeriodText(year, period) != periodText)
            continue;
        TClientDocumentEntry entry;
        entry.OrganisationNumber = ssn;
        entry.DisplayName = metaData.GetMetaData(QStringLiteral("Name"));
        entry.CompanyName = entry.DisplayName;
        entry.Description = metaData.GetDescription();
        entry.FinancialYear = year;
        entry.Path = file.absoluteFilePath();
        entry.Modified = file.lastModified().date().toString(vn::FormatSettings::Current().ShortDateFormat);
        entries << entry;
    }
    return entries;
}

bool IsK3File(const QString& fileName)
{
    TStorageMetaData metaData;
    // The metadata is read only after the status test, so an unusable file gives false.
    return UsableStatus(QuickCheckStorageFile(fileName, &metaData))
           && metaData.GetMetaData(QStringLiteral("AccSetting")) == QLatin1String("K3");
}
