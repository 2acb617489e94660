#pragma once

#include "group/SrListCollection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TJuridicalPerson;

// Company files and group files on disk: the files of one folder with the facts their stored
// metadata give, and the file of a given company and period in the standard import folders.

// The document files of Folder that match one of Patterns and none of ExcludePatterns (masks
// separated by ";", matched without regard to case), not descending into sub-folders. A file is
// listed when its metadata can be read (in order, locked or read-only), its "BaseId" equals
// AppCode (without regard to case; any when empty) and its "FileVersion" is not below
// LowestVersion (any when empty). Files the new-group wizard has taken already are left out.
std::unique_ptr<TSrListCollection> ListCompanyFiles(const QString& Folder, const QString& Patterns,
                                                    const QString& ExcludePatterns, const QString& LowestVersion,
                                                    const QString& AppCode);

// While the new-group wizard runs it names the files (folder and name) its companies come from.
using TWizardFilesProvider = std::function<QStringList()>;
// Installs the provider (empty when the wizard ends) and returns the previous one.
TWizardFilesProvider SetWizardFilesProvider(TWizardFilesProvider Provider);

// Looks in the year-end files folder and the SIE import folder for the file of a company and
// period ("ddmmyyyy-ddmmyyyy"). A file name matches when it holds the company's client number
// followed by a blank in upper case, its organisation number or its name in upper case, and also
// both halves of the period (month and year of the start and of the end). The first match in name order
// wins; a name found in both folders counts once, in the first folder.
class TFindFiles
{
public:
    TFindFiles(const QString& Patterns, const TJuridicalPerson& Company, const QString& Period);

    // True and the file with its folder when one matches; false and empty otherwise.
    bool Execute(QString& FileName);

    const QStringList& Folders() const { return m_folders; }
    // The names found (sorted without regard to case, each once) with their folders.
    const std::vector<std::pair<QString, QString>>& Found() const { return m_found; }

private:
    void Collect();
    bool Matches(const QString& Name) const;

    QString m_patterns;
    QString m_clientNumber, m_orgNo, m_name;
    QString m_period;
    QStringList m_folders;
    std::vector<std::pair<QString, QString>> m_found;
};

// The patterns of company and group files that FindCompanyFile searches.
extern const QString kCompanyFilePatterns; // "*.se;*.bks;*.??A;*.??C;*.vtr"

bool FindCompanyFile(const TJuridicalPerson& Company, const QString& Period, QString& FileName);
bool FindCompanyFile(const TJuridicalPerson& Company, const QString& Period, const QString& Patterns,
                     QString& FileName);
