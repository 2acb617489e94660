/*
 * Keeps one process-wide set of replaceable functions and forwards each public call to its slot. A
 * setter swaps the slot and hands back the old function, so a caller can restore it later. A call
 * whose slot is empty gets a fallback answer instead of failing. The slots are read and written
 * without a lock, so setters must not run while another thread may be calling.
 */
#include "group/CompanyListHooks.h"

#include <utility>

#include "group/SrListCollection.h"
#include "platform/Log.h"

namespace {

struct Hooks
{
    TReadCompanyFileHook ReadCompanyFile;
    TListSieFilesHook ListSieFiles;
    TShowCompanyDataDialogHook ShowCompanyDataDialog;
    TImportSubGroupHook ImportSubGroup;
    TNewPeriodHook NewPeriod;
    IGroupK3Handler* K3Handler = nullptr;
};

// A function-local static is built on first use, so a setter called from another file's static
// initialiser still finds a constructed object.
Hooks& Installed()
{
    static Hooks hooks;
    return hooks;
}

template <class T>
T Replace(T& slot, T hook)
{
    // The old hook is moved out before the slot is overwritten. Passing an empty function
    // uninstalls the hook and brings back the fallback answer.
    T previous = std::move(slot);
    slot = std::move(hook);
    return previous;
}

} // namespace

TImportSubGroupHook SetImportSubGroupHook(TImportSubGroupHook hook)
{
    return Replace(Installed().ImportSubGroup, std::move(hook));
}

TNewPeriodHook SetNewPeriodHook(TNewPeriodHook hook)
{
    return Replace(Installed().NewPeriod, std::move(hook));
}

bool ImportSubGroupFile(const QString& fileName, bool fromWizard, int addOption, const QString& acquisitionDate,
                        bool reportInK3)
{
    // Calling an empty std::function throws std::bad_function_call, so the slot is tested first.
    if (Installed().ImportSubGroup)
        return Installed().ImportSubGroup(fileName, fromWizard, addOption, acquisitionDate, reportInK3);
    vn::LogLine(QStringLiteral("ImportSubGroupFile: no sub-group import is installed; %1 was not read").arg(fileName));
    return false;
}

int AskNewPeriodRecord(TbcNewPeriodRec& record, IGroupRoot& root, bool ask, bool periodGiven,
                       const QString& periodText)
{
    if (Installed().NewPeriod)
        return Installed().NewPeriod(record, root, ask, periodGiven, periodText);
    // The record is left as the caller passed it, and the 0 returned reads as a cancelled wizard.
    vn::LogLine(QStringLiteral("AskNewPeriodRecord: no new-year wizard is installed"));
    return 0;
}

TReadCompanyFileHook SetReadCompanyFileHook(TReadCompanyFileHook hook)
{
    return Replace(Installed().ReadCompanyFile, std::move(hook));
}

TListSieFilesHook SetListSieFilesHook(TListSieFilesHook hook)
{
    return Replace(Installed().ListSieFiles, std::move(hook));
}

TShowCompanyDataDialogHook SetShowCompanyDataDialogHook(TShowCompanyDataDialogHook hook)
{
    return Replace(Installed().ShowCompanyDataDialog, std::move(hook));
}

bool ReadCompanyFile(const QString& fileName, TJuridicalPerson& company, uint8_t options)
{
    if (Installed().ReadCompanyFile)
        return Installed().ReadCompanyFile(fileName, company, options);
    vn::LogLine(QStringLiteral("ReadCompanyFile: no company-file reader is installed; %1 was not read").arg(fileName));
    return false;
}

std::unique_ptr<TSrListCollection> ListSieFiles(const QString& pattern)
{
    std::unique_ptr<TSrListCollection> list;
    if (Installed().ListSieFiles)
        list = Installed().ListSieFiles(pattern);
    // Covers both a missing hook and a hook that returned null, so the caller can use the result
    // without a check.
    return list ? std::move(list) : std::make_unique<TSrListCollection>();
}

bool ShowCompanyDataDialog(TJuridicalPerson& company, IGroupRoot* root)
{
    if (Installed().ShowCompanyDataDialog)
        return Installed().ShowCompanyDataDialog(company, root);
    vn::LogLine(QStringLiteral("ShowCompanyDataDialog: no company data dialog is installed"));
    return false;
}

void SetGroupK3Handler(IGroupK3Handler* handler)
{
    // Only the pointer is stored, so the owner must pass nullptr before destroying the handler.
    Installed().K3Handler = handler;
}

IGroupK3Handler* GroupK3Handler()
{
    return Installed().K3Handler;
}

namespace {
TWizardBureauFiles& InstalledWizardBureauFiles()
{
    static TWizardBureauFiles files;
    return files;
}
} // namespace

TWizardBureauFiles SetWizardBureauFiles(TWizardBureauFiles files)
{
    return std::exchange(InstalledWizardBureauFiles(), std::move(files));
}

const TWizardBureauFiles& WizardBureauFiles()
{
    // This refers to the live object, so a later SetWizardBureauFiles changes what the caller
    // sees. Both functions are empty until installed and need testing before a call.
    return InstalledWizardBureauFiles();
}
