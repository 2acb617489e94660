#include "group/CompanyFiles.h"

#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnSettings.h"
#include "framework/TvBasic.h"
#include "System/Base/FileUtils.h"
#include "System/Base/storage/StorageManager.h"

#include <QDir>

const QString kCompanyFilePatterns = QStringLiteral("*.se;*.bks;*.??A;*.??C;*.vtr");

namespace {

TWizardFilesProvider& WizardFiles()
{
    static TWizardFilesProvider provider;
    return provider;
}

QString WithSlash(const QString& Folder)
{
    return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

bool Listable(quint8 Status)
{
    return Status == StorageStatus::Ok || Status == StorageStatus::NotExclusive || Status == StorageStatus::ReadOnly;
}

// The last change of the metadata as "yymmdd"; empty when it cannot be read.
QString DateText(TDateTime Value)
{
    const QDate date = DateTimeToDate(Value);
    return date.isValid() ? date.toString(QStringLiteral("yyMMdd")) : QString();
}

} // namespace

TWizardFilesProvider SetWizardFilesProvider(TWizardFilesProvider Provider)
{
    TWizardFilesProvider previous = std::move(WizardFiles());
    WizardFiles() = std::move(Provider);
    return previous;
}

std::unique_ptr<TSrListCollection> ListCompanyFiles(const QString& Folder, const QString& Patterns,
                                                    const QString& ExcludePatterns, const QString& LowestVersion,
                                                    const QString& AppCode)
{
    auto list = std::make_unique<TSrListCollection>();
    QStringList names;
    FindFiles(Folder, Patterns, ExcludePatterns, false, false, names);
    const QStringList taken = WizardFiles() ? WizardFiles()() : QStringList();
    const QString folder = WithSlash(Folder);
    for (const QString& name : names) {
        const QString path = folder + name;
        if (taken.contains(path))
            continue;
        TStorageMetaData metaData;
        if (!Listable(CheckStorageFile(path, &metaData, nullptr)))
            continue;
        if (!AppCode.isEmpty()
            && metaData.GetMetaData(QStringLiteral("BaseId")).compare(AppCode, Qt::CaseInsensitive) != 0)
            continue;
        if (!LowestVersion.isEmpty() && metaData.GetMetaData(QStringLiteral("FileVersion")) < LowestVersion)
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

TFindFiles::TFindFiles(const QString& Patterns, const TJuridicalPerson& Company, const QString& Period)
    : m_patterns(Patterns), m_clientNumber(Company.ClientNumber), m_orgNo(Company.CompanyId()),
      m_name(Company.Name()), m_period(Period)
{
    // The year-end files folder comes first; a name found there is not taken from the SIE folder.
    m_folders << WithSlash(GetYearEndFilesFolder(true)) << WithSlash(GetSieImportFolder(true));
}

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

bool TFindFiles::Matches(const QString& Name) const
{
    // An identifier the company does not have matches nothing (an empty text is found in every
    // name); nor does a period without both its halves.
    const bool company = (!m_clientNumber.isEmpty() && Name.contains(UpperCaseText(m_clientNumber + u' ')))
                         || (!m_orgNo.isEmpty() && Name.contains(m_orgNo))
                         || (!m_name.isEmpty() && Name.contains(UpperCaseText(m_name)));
    if (!company)
        return false;
    const qsizetype dash = m_period.indexOf(u'-');
    const QString startText = dash < 2 ? QString() : m_period.mid(2, dash - 2);
    const QString endText = dash < 0 ? QString() : m_period.mid(dash + 3);
    return !startText.isEmpty() && !endText.isEmpty() && Name.contains(startText) && Name.contains(endText);
}

bool TFindFiles::Execute(QString& FileName)
{
    FileName.clear();
    Collect();
    for (const auto& [name, folder] : m_found) {
        if (Matches(name)) {
            FileName = folder + name;
            return true;
        }
    }
    return false;
}

bool FindCompanyFile(const TJuridicalPerson& Company, const QString& Period, QString& FileName)
{
    return FindCompanyFile(Company, Period, kCompanyFilePatterns, FileName);
}

bool FindCompanyFile(const TJuridicalPerson& Company, const QString& Period, const QString& Patterns,
                     QString& FileName)
{
    TFindFiles finder(Patterns, Company, Period);
    return finder.Execute(FileName);
}
