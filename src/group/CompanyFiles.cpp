/*
 * Turns the files of a folder into list entries built from their stored metadata, and picks from
 * two standard folders the file whose name fits a company and period. The listing reads the
 * metadata of its candidates, whereas the search judges by name alone. The listing also asks a
 * process-wide provider which paths are taken already. FindCompanyFile builds a TFindFiles, whose
 * constructor copies the company's identifiers; Execute then collects the names of both folders
 * before testing them one by one.
 */
#include "group/CompanyFiles.h"

#include "group/GroupUtils.h"
#include "group/SrListCollection.h"
#include "group/JuridicalPerson.h"
#include "group/VnSettings.h"
#include "framework/TvBasic.h"
#include "System/Base/FileUtils.h"
#include "System/Base/storage/StorageManager.h"

#include <QDir>

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this source file.
const QString kCompanyFilePatterns = QStringLiteral("*.se;*.bks;*.??A;*.??C;*.vtr");

namespace {

// A function-local static is built on first use, so a provider can be installed at any point
// without depending on the initialisation order of the source files.
TWizardFilesProvider& WizardFiles()
{
    static TWizardFilesProvider provider;
    return provider;
}

QString WithSlash(const QString& folder)
{
    // An empty folder stays empty, since a lone slash would name the file system root.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

bool Listable(quint8 status)
{
    return status == StorageStatus::Ok || status == StorageStatus::NotExclusive || status == StorageStatus::ReadOnly;
}

// The last change of the metadata as "yymmdd"; empty when it cannot be read.
QString DateText(TDateTime value)
{
    const QDate date = DateTimeToDate(value);
    return FileListDateText(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

} // namespace

TWizardFilesProvider SetWizardFilesProvider(TWizardFilesProvider provider)
{
    // The old provider is moved out before the new one goes in; the assignment would otherwise
    // destroy it and the caller could not put it back.
    TWizardFilesProvider previous = std::move(WizardFiles());
    WizardFiles() = std::move(provider);
    return previous;
}

std::unique_ptr<TSrListCollection> ListCompanyFiles(const QString& folder, const QString& patterns,
                                                    const QString& excludePatterns, const QString& lowestVersion,
                                                    const QString& appCode)
{
    auto list = std::make_unique<TSrListCollection>();
    QStringList names;
    FindFiles(folder, patterns, excludePatterns, false, false, names);
    // Calling an empty std::function throws, so it is tested first; without a provider no file
    // counts as taken.
    const QStringList taken = WizardFiles() ? WizardFiles()() : QStringList();
    const QString prefix = WithSlash(folder);
    for (const QString& name : names) {
        const QString path = prefix + name;
        // This comparison is exact and case-sensitive, so the provider has to spell folder and
        // name just as they are joined here.
        if (taken.contains(path))
            continue;
        TStorageMetaData metaData;
        if (!Listable(CheckStorageFile(path, &metaData, nullptr)))
            continue;
        if (!appCode.isEmpty()
            && metaData.GetMetaData(QStringLiteral("BaseId")).compare(appCode, Qt::CaseInsensitive) != 0)
            continue;
        // Versions are compared as text, so an empty version text falls below a non-empty limit
        // and the file is left out.
        if (!lowestVersion.isEmpty() && metaData.GetMetaData(QStringLiteral("FileVersion")) < lowestVersion)
            continue;
        const QString companyName = metaData.GetMetaData(QStringLiteral("Name"));
        list->Add(std::make_unique<TSrListEntry>(name, metaData.GetMetaData(QStringLiteral("SSN")),
                                                 companyName.isEmpty() ? name : companyName,
                                                 metaData.GetMetaData(QStringLiteral("FinancialYear")),
                                                 DateText(metaData.GetLastModified())));
    }
    return list;
}

// ---- TFindFiles ------------------------------------------------------------------------------

TFindFiles::TFindFiles(const QString& patterns, const TJuridicalPerson& company, const QString& period)
    : m_patterns(patterns), m_clientNumber(company.ClientNumber), m_orgNo(company.CompanyId()),
      m_name(company.Name()), m_period(period)
{
    // The year-end files folder comes first; a name found there is not taken from the SIE folder.
    m_folders << WithSlash(GetYearEndFilesFolder(true)) << WithSlash(GetSieImportFolder(true));
}

// Rebuilds m_found in caseless order. The binary search gives the insertion point, where an equal
// name would already stand; skipping it there lets the earlier folder win. With "A.se" in the
// first folder and "a.SE" in the second, the entry of the first is kept.
void TFindFiles::Collect()
{
    m_found.clear();
    const auto less = [](const std::pair<QString, QString>& a, const QString& name) {
        return a.first.compare(name, Qt::CaseInsensitive) < 0;
    };
    for (const QString& folder : m_folders) {
        QStringList names;
        FindFiles(folder, m_patterns, QString(), false, false, names);
        for (const QString& name : names) {
            const auto at = std::lower_bound(m_found.begin(), m_found.end(), name, less);
            if (at == m_found.end() || at->first.compare(name, Qt::CaseInsensitive) != 0)
                m_found.insert(at, {name, folder});
        }
    }
}

bool TFindFiles::Matches(const QString& name) const
{
    // An identifier the company does not have matches nothing (an empty text is found in every
    // name); nor does a period without both its halves.
    const bool company = (!m_clientNumber.isEmpty() && name.contains(UpperCaseText(m_clientNumber + u' ')))
                         || (!m_orgNo.isEmpty() && name.contains(m_orgNo))
                         || (!m_name.isEmpty() && name.contains(UpperCaseText(m_name)));
    if (!company)
        return false;
    // For "01012023-31122023" the dash is at 8, so mid(2, 6) gives "012023" and mid(11) gives
    // "122023"; the two day digits are skipped on both sides.
    const qsizetype dash = m_period.indexOf(u'-');
    const QString startText = dash < 2 ? QString() : m_period.mid(2, dash - 2);
    const QString endText = dash < 0 ? QString() : m_period.mid(dash + 3);
    return !startText.isEmpty() && !endText.isEmpty() && name.contains(startText) && name.contains(endText);
}

bool TFindFiles::Execute(QString& fileName)
{
    fileName.clear();
    // The folders are read again on each call, so Found() reflects the latest Execute.
    Collect();
    for (const auto& [name, folder] : m_found) {
        if (Matches(name)) {
            fileName = folder + name;
            return true;
        }
    }
    return false;
}

bool FindCompanyFile(const TJuridicalPerson& company, const QString& period, QString& fileName)
{
    return FindCompanyFile(company, period, kCompanyFilePatterns, fileName);
}

bool FindCompanyFile(const TJuridicalPerson& company, const QString& period, const QString& patterns,
                     QString& fileName)
{
    TFindFiles finder(patterns, company, period);
    return finder.Execute(fileName);
}
