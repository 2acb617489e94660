/*
 * Adds companies to the list, or updates them, from company files, year-end archives and the
 * company data dialog. A new company is filled while it is still outside the list and handed over
 * only when that succeeded, whereas updates and edits work directly on the listed object. Year-end
 * archives are unpacked to a temporary SIE file and then take the same path as plain company
 * files. Position 0 is the parent company, whose period also drives the document's financial year.
 */
#include "group/CompanyList.h"

#include "group/BkFile.h"
#include "group/Broadcast.h"
#include "group/ChartOfAccounts.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "framework/TvBasic.h"
#include "System/Base/FileUtils.h"
#include "platform/Log.h"

#include <QFile>

namespace {

// The entry of a year-end archive that holds the company's figures as SIE text.
const QString kSieExportEntry = QStringLiteral("BkSieExport");

// Removes a temporary file when the import that reads it is done, however it ends.
class TTempFileGuard
{
public:
    explicit TTempFileGuard(QString fileName) : m_fileName(std::move(fileName)) {}
    ~TTempFileGuard() { QFile::remove(m_fileName); }
    // A copy's destructor would delete the file while the original still needs it.
    TTempFileGuard(const TTempFileGuard&) = delete;
    TTempFileGuard& operator=(const TTempFileGuard&) = delete;

private:
    QString m_fileName;
};

// Shows the status message while a company is added.
class TStatusMessage
{
public:
    explicit TStatusMessage(int number) { TvShowStatusMsg(number); }
    ~TStatusMessage() { TvHideStatusMsg(); }
    // A copy going out of scope would hide the message too early.
    TStatusMessage(const TStatusMessage&) = delete;
    TStatusMessage& operator=(const TStatusMessage&) = delete;
};

} // namespace

// ---- imports ---------------------------------------------------------------------------------

TJuridicalPerson* TCompanyList::ImportCompanyFile(const QString& fileName, bool asParent, std::uint8_t sourceKind,
                                                  bool k3, bool askK3)
{
    // Until it is moved into the list this pointer owns the company, so a failed read or a
    // duplicate frees it and leaves the list as it was.
    auto company = std::make_unique<TJuridicalPerson>(m_root);
    company->SourceKind = sourceKind;
    company->K3Mode = K3ModeForNew(k3);
    if (!ReadCompanyFile(fileName, *company, kReadNewCompany))
        return nullptr;
    // The id is known only once the file has been read, so the duplicate check cannot come
    // earlier.
    if (FindCompany(company->CompanyId())) {
        ShowGroupMessage(QStringLiteral("I6223"), 64, company->CompanyId());
        return nullptr;
    }
    TJuridicalPerson* added =
        asParent ? AddGroupCompany(std::move(company)) : AddOwnedCompany(std::move(company), askK3);
    // An unbalanced company stays in the list whatever the user answers; a yes only opens it for
    // editing.
    if (added && !added->IsBalanced()) {
        const int answer = AskGroupQuestion(13, added->Name());
        Changed();
        if (answer == kGroupAnswerYes)
            EditCompanyById(added->CompanyId());
    }
    return added;
}

TJuridicalPerson* TCompanyList::UpdateFromCompanyFile(const QString& id, const QString& fileName, std::uint8_t flags)
{
    TJuridicalPerson* company = FindCompany(id);
    // An unknown id skips the read. The reader gets the listed company itself, not a copy, which
    // is why Changed() follows even when the read fails.
    const bool read = company && ReadCompanyFile(fileName, *company, flags);
    Changed();
    return read ? company : nullptr;
}

// Serves both import and update, chosen by updateExisting. The flags matter only for an update:
// with kReadAddress alone, 2 & 4 is 0 and the chart is kept, while address and accounts together
// give 6 & 4 = 4 and the chart becomes Norwegian.
bool TCompanyList::UpdateFromYearEndFile(const QString& fileName, bool asParent, bool k3, bool askK3,
                                         std::uint8_t sourceChosen, bool updateExisting, std::uint8_t flags,
                                         const QString& companyId)
{
    // A failed import must not pass for a done one: the caller learns of it, the user is told
    // which file failed and why (unless the archive check has shown its own message already).
    const auto failed = [&fileName](const QString& reason, bool show) {
        vn::LogLine(QStringLiteral("TCompanyList.UpdateFromYearEndFile: %1: %2").arg(fileName, reason));
        if (show)
            ShowGroupMessage(QStringLiteral("Fxxxx"), 0,
                             QStringLiteral("Harvedålsfilen %1 kan ikke leses: %2").arg(fileName, reason));
        return false;
    };
    TBkFile archive(fileName);
    if (!archive.IsOpen())
        return failed(archive.ErrorText(), archive.PassedCheck());
    QString tempFile;
    try {
        // Extraction can fail in two ways: by throwing, or by returning an empty name, which is
        // treated as an archive without the entry.
        tempFile = archive.ExtractToTempFile(kSieExportEntry);
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()), true);
    }
    if (tempFile.isEmpty())
        return failed(QStringLiteral("den inneholder ingen SIE-eksport (\"%1\")").arg(kSieExportEntry), true);
    // Created after the empty-name check, so it holds a real name. It lives until the method
    // returns, so the file exists throughout the read and is removed on each path out.
    const TTempFileGuard removeTempFile(tempFile);
    TJuridicalPerson* company = updateExisting ? UpdateFromCompanyFile(companyId, tempFile, flags)
                                               : ImportCompanyFile(tempFile, asParent, kSourceYearEnd, k3, askK3);
    // This does not go through failed(): the reader reports its own errors and a duplicate has
    // already shown its message.
    if (!company)
        return false;
    // The year-end program's companies are Norwegian; an update that took the accounts takes
    // that chart too, also for a company first read from a Swedish SIE file.
    if (!updateExisting || (flags & kReadAccounts))
        company->ChartOfAccounts = kChartNorwegian;
    // The reader was given the temporary file's name, and that file is gone after return, so the
    // archive's own name is recorded here.
    company->SourceFile = fileName;
    company->SourceKind = kSourceYearEnd;
    company->SourceChosen = sourceChosen;
    return true;
}

bool TCompanyList::ImportYearEndFile(const QString& fileName, bool asParent, bool k3, bool askK3,
                                     std::uint8_t sourceChosen)
{
    // The last two arguments, flags and id, are used only by an update.
    return UpdateFromYearEndFile(fileName, asParent, k3, askK3, sourceChosen, false, 0, QString());
}

bool TCompanyList::UpdateCompanyFromYearEndFile(const QString& companyId, const QString& fileName,
                                                std::uint8_t flags, std::uint8_t sourceChosen)
{
    // The three false values (parent, K3, ask K3) are read only when a company is added, so an
    // update ignores them.
    return UpdateFromYearEndFile(fileName, false, false, false, sourceChosen, true, flags, companyId);
}

// ---- the company data dialog ----------------------------------------------------------------

bool TCompanyList::NewCompany()
{
    auto company = std::make_unique<TJuridicalPerson>(m_root);
    // Without a parent company the new one becomes the parent. The answer is kept, so the defaults
    // given here and the way it is added below agree.
    const bool owned = HasParentCompany();
    if (owned) {
        company->Share = QStringLiteral("100");
        company->Relation = QStringLiteral("DS");
    }
    if (!ShowCompanyDataDialog(*company, m_root))
        return false;
    // Started after the dialog has closed, so the message covers only the adding.
    const TStatusMessage status(151);
    if (owned)
        AddOwnedCompany(std::move(company), false);
    else
        AddGroupCompany(std::move(company));
    return true;
}

void TCompanyList::EditCompany(int position)
{
    TJuridicalPerson* company = position < 0 ? nullptr : CompanyAt(position);
    if (!company)
        return;
    // The dialog edits the company in place, so the old period must be copied first for the
    // comparison below.
    const QString oldPeriod = company->Period;
    if (ShowCompanyDataDialog(*company, m_root)) {
        SetModified(true);
        if (position == 0 && company->Period != oldPeriod) {
            SetYearStart(GetPeriodStart());
            SetYearEnd(GetPeriodEnd());
            // Built after the year has been set from the new period, so the year fields carry the
            // new values.
            TbcUpdatedFYearRec rec{GetPeriodStart(), GetPeriodEnd(), GetYearStart(), GetYearEnd(), 0};
            rec.Confirm = AskGroupQuestion(337, rec.PeriodStart + u'-' + rec.PeriodEnd) == kGroupAnswerYes;
            // Sent whether the user said yes or no; receivers read the answer from Confirm. The
            // record is a local variable, so they must not keep the pointer.
            Send(kbcUpdatedFYear, &rec);
        }
    }
    Changed();
}

void TCompanyList::EditCompanyById(const QString& companyId)
{
    // Only the argument is trimmed; it is compared with the ids as the companies hold them. An id
    // that matches none does nothing.
    const QString id = TrimControls(companyId);
    for (TJuridicalPerson* company : GroupCompanies()) {
        if (company->CompanyId() == id) {
            if (ShowCompanyDataDialog(*company, m_root))
                SetModified(true);
            return;
        }
    }
}

void TCompanyList::DeleteCompanyAsk(int position)
{
    TJuridicalPerson* company = position < 0 ? nullptr : CompanyAt(position);
    if (!company)
        return;
    // Each position above 0 is an owned company and can be removed after a yes.
    if (position > 0) {
        if (AskGroupQuestion(49, company->Name()) == kGroupAnswerYes)
            RemoveOwnedCompany(company->CompanyId());
        return;
    }
    // The parent company cannot be removed; its data can be edited instead.
    if (AskGroupQuestion(48) == kGroupAnswerYes && ShowCompanyDataDialog(*company, m_root))
        SetModified(true);
    Changed();
}
