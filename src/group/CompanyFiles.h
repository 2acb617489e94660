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

// The document files of `folder` that match one of `patterns` and none of `excludePatterns` (masks
// separated by ";", matched without regard to case), not descending into sub-folders. A file is
// listed when its metadata can be read (in order, locked or read-only), its "BaseId" equals
// `appCode` (without regard to case; any when empty) and its "FileVersion" is not below
// `lowestVersion` (any when empty). Files the new-group wizard has taken already are left out.
std::unique_ptr<TSrListCollection> ListCompanyFiles(const QString& folder, const QString& patterns,
                                                    const QString& excludePatterns, const QString& lowestVersion,
                                                    const QString& appCode);

// While the new-group wizard runs it names the files (folder and name) its companies come from.
using TWizardFilesProvider = std::function<QStringList()>;
// Installs the provider (empty when the wizard ends) and returns the previous one.
TWizardFilesProvider SetWizardFilesProvider(TWizardFilesProvider provider);

// Looks in the year-end files folder and the SIE import folder for the file of a company and
// period ("ddmmyyyy-ddmmyyyy"). A file name matches when it holds the company's client number
// followed by a blank in upper case, its organisation number or its name in upper case, and also
// both halves of the period (month and year of the start and of the end). The first match in name order
// wins; a name found in both folders counts once, in the first folder.
class TFindFiles
{
public:
    TFindFiles(const QString& patterns, const TJuridicalPerson& company, const QString& period);

    // True and the file with its folder when one matches; false and empty otherwise.
    bool Execute(QString& fileName);

    const QStringList& Folders() const { return m_folders; }
    // The names found (sorted without regard to case, each once) with their folders.
    const std::vector<std::pair<QString, QString>>& Found() const { return m_found; }

private:
    void Collect();
    bool Matches(const QString& name) const;

    QString m_patterns;
    QString m_clientNumber, m_orgNo, m_name;
    QString m_period;
    QStringList m_folders;
    std::vector<std::pair<QString, QString>> m_found;
};

// The patterns of company and group files that FindCompanyFile searches.
extern const QString kCompanyFilePatterns; // "*.se;*.bks;*.??A;*.??C;*.vtr"

bool FindCompanyFile(const TJuridicalPerson& company, const QString& period, QString& fileName);
bool FindCompanyFile(const TJuridicalPerson& company, const QString& period, const QString& patterns,
                     QString& fileName);
