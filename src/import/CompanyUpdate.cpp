/*
 * Settles which file each company of a group is updated from, tells whether that file changed
 * since the import, and runs the update. SearchCompanyFiles records path and kind in the company's
 * SourceFile and SourceKind, and UpdateCompanyFromItsFile later picks the import routine by that
 * kind. A new path clears the import date and time, against which CompanyFileChanged measures the
 * file. An existing consolidated file goes before the source file in both the check and the
 * update.
 */
#include "import/CompanyUpdate.h"

#include "System/Base/MessageService.h"
#include "group/CompanyFiles.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnConsolidatedDataXml.h"
#include "import/ImportSubGroup.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"

#include <QFileInfo>

// Stands in SourceFile in place of a path when the search could not decide between several files.
const QString kChooseFileManually = QStringLiteral(" < Välj fil manuellt > ");

namespace {

constexpr int kMsgSeveralBureauFiles = 5184;

// The parent company, if there is one, comes first, then the children in list order. The vector
// only borrows the pointers.
std::vector<TJuridicalPerson*> CompanyUpdateCompanies(const TCompanyList& list)
{
    std::vector<TJuridicalPerson*> companies;
    if (TJuridicalPerson* parent = list.GetParentCompany())
        companies.push_back(parent);
    for (int i = 0; i < list.GetChildCount(); ++i)
        companies.push_back(list.GetChildCompany(i));
    return companies;
}

// The company takes `fileName`; a company whose file changed counts as changed from now on.
void CompanyUpdateSetFile(TJuridicalPerson& company, const QString& fileName, quint8 kind)
{
    // Must be compared before the assignment below. The comparison is case-sensitive, so another
    // spelling of the same path clears the import time too.
    if (company.SourceFile != fileName) {
        company.ImportDate.clear();
        company.ImportTime.clear();
    }
    company.SourceFile = fileName;
    company.SourceKind = kind;
}

// Settles the company's file in the register's store; false when none or several were found.
bool CompanyUpdateSearchBureau(TCompanyList& list, TJuridicalPerson& company, const TCompanyUpdateBureau& bureau)
{
    // The search is limited to the type of file the company has now.
    const QString extension = QFileInfo(company.SourceFile).suffix();
    // Takes year and month from a year-first date: 20211231 gives 202112.
    const int yearMonth = list.GetYearEnd().left(6).toInt();
    const QStringList files = bureau.FileList ? bureau.FileList(company.CompanyId(), QStringLiteral("*.") + extension, yearMonth)
                                              : QStringList();
    if (files.size() == 1) {
        CompanyUpdateSetFile(company, files.constFirst(), FileKindOfName(files.constFirst()));
        // Marks the file as the bureau's, so that later searches look there for this company even
        // without bureauForAll.
        company.SourceChosen = 1;
        return true;
    }
    if (files.isEmpty()) {
        // Path and kind stay; only the mark goes, so the next search without bureauForAll looks
        // outside the bureau's store.
        company.SourceChosen = 0;
        return false;
    }
    const QString name = bureau.RegisterName ? bureau.RegisterName() : QString();
    ShowGroupMessage(QStringLiteral("I5184"), 0,
                     GetMessageText(kMsgSeveralBureauFiles, {QString::number(files.size()), company.Name(), name}));
    // The kind is kept while the path gives way to the placeholder, which also clears the import
    // time.
    CompanyUpdateSetFile(company, kChooseFileManually, company.SourceKind);
    return false;
}

} // namespace

// Case is ignored, so "A.BKS" gives 3. Any other suffix, or none, gives 1.
quint8 FileKindOfName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"bks")
        return 3;
    if (suffix == u"vtr")
        return 0;
    return 1;
}

// Invalid without a readable date. An unreadable time counts as midnight, so a file saved at 09:00
// on the import day is then newer than the import.
QDateTime CompanyImportTime(const TJuridicalPerson& company)
{
    const QDate date = ParseGroupDate(company.ImportDate);
    if (!date.isValid())
        return QDateTime();
    QTime time = QTime::fromString(company.ImportTime, vn::FormatSettings::Current().LongTimeFormat);
    // The text may not follow the time format now set, so the fixed form is tried as well.
    if (!time.isValid())
        time = QTime::fromString(company.ImportTime, QStringLiteral("HH:mm:ss"));
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

bool CompanyFileChanged(const TJuridicalPerson& company)
{
    // When this file exists its entry alone decides, and the source file is not looked at.
    if (!company.ConsolidatedFile.isEmpty() && QFileInfo::exists(company.ConsolidatedFile))
        return ReadConsolidatedEntry(company);
    const QFileInfo file(company.SourceFile);
    // A missing file is no change, as there is nothing to update from.
    if (company.SourceFile.isEmpty() || !file.exists())
        return false;
    const QDateTime imported = CompanyImportTime(company);
    if (!imported.isValid())
        return true;
    // The stored texts hold whole seconds.
    QDateTime modified = file.lastModified();
    // A file saved at 10:15:30.400 and imported in that same second would otherwise be newer than
    // the stored 10:15:30.
    modified.setTime(QTime(modified.time().hour(), modified.time().minute(), modified.time().second()));
    return modified > imported;
}

// True when each company got its file; a miss does not stop the search for the others.
bool SearchCompanyFiles(TCompanyList& list, bool bureauForAll, const TCompanyUpdateBureau& bureau)
{
    bool allFound = true;
    const QString period = list.GetYearStart() + u'-' + list.GetYearEnd();
    for (TJuridicalPerson* company : CompanyUpdateCompanies(list)) {
        if (bureau.IsConnected() && (bureauForAll || company->SourceChosen)) {
            // The search stands first in the expression so that it also runs after an earlier
            // company had no file.
            allFound = CompanyUpdateSearchBureau(list, *company, bureau) && allFound;
            continue;
        }
        QString fileName;
        if (FindCompanyFile(*company, period, fileName)) {
            CompanyUpdateSetFile(*company, fileName, FileKindOfName(fileName));
        } else {
            // Unlike a miss in the bureau's store, this drops the old path and kind.
            CompanyUpdateSetFile(*company, QString(), kSourceNone);
            allFound = false;
        }
        // The file now comes from outside the bureau, also for a company marked before while there
        // is no connection.
        company->SourceChosen = 0;
    }
    return allFound;
}

bool UpdateCompanyFromItsFile(IGroupRoot& root, TJuridicalPerson& company, quint8 options)
{
    TCompanyList* list = root.CompanyList();
    if (!list)
        return false;
    // Goes before the kind and takes no options; once the file is gone the company falls back to
    // its source file.
    if (!company.ConsolidatedFile.isEmpty() && QFileInfo::exists(company.ConsolidatedFile))
        return UpdateCompanyFromFile(company);
    switch (company.SourceKind) {
    case kSourceCompanyFile:
        return list->UpdateFromCompanyFile(company.CompanyId(), company.SourceFile, options) != nullptr;
    case kSourceGroupFile:
        return UpdateSubGroupCompanyFromFile(company.SourceFile, root, company.CompanyId());
    case kSourceYearEnd:
        return list->UpdateCompanyFromYearEndFile(company.CompanyId(), company.SourceFile, options,
                                                  company.SourceChosen);
    // A company of another kind has no file to read here, which counts as success and not as a
    // failed update.
    default:
        return true;
    }
}
