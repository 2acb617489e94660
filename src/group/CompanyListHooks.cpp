#include "group/CompanyListHooks.h"

#include "group/SrListCollection.h"
#include "platform/Log.h"

namespace {

struct Hooks
{
    TReadCompanyFileHook ReadCompanyFile;
    TListSieFilesHook ListSieFiles;
    TShowCompanyDataDialogHook ShowCompanyDataDialog;
    IGroupK3Handler* K3Handler = nullptr;
};

Hooks& Installed()
{
    static Hooks hooks;
    return hooks;
}

template <class T>
T Replace(T& Slot, T Hook)
{
    T previous = std::move(Slot);
    Slot = std::move(Hook);
    return previous;
}

} // namespace

TReadCompanyFileHook SetReadCompanyFileHook(TReadCompanyFileHook Hook)
{
    return Replace(Installed().ReadCompanyFile, std::move(Hook));
}

TListSieFilesHook SetListSieFilesHook(TListSieFilesHook Hook)
{
    return Replace(Installed().ListSieFiles, std::move(Hook));
}

TShowCompanyDataDialogHook SetShowCompanyDataDialogHook(TShowCompanyDataDialogHook Hook)
{
    return Replace(Installed().ShowCompanyDataDialog, std::move(Hook));
}

bool ReadCompanyFile(const QString& FileName, TJuridicalPerson& Company, uint8_t Options)
{
    if (Installed().ReadCompanyFile)
        return Installed().ReadCompanyFile(FileName, Company, Options);
    vn::LogLine(QStringLiteral("ReadCompanyFile: no company-file reader is installed; %1 was not read").arg(FileName));
    return false;
}

std::unique_ptr<TSrListCollection> ListSieFiles(const QString& Pattern)
{
    std::unique_ptr<TSrListCollection> list;
    if (Installed().ListSieFiles)
        list = Installed().ListSieFiles(Pattern);
    return list ? std::move(list) : std::make_unique<TSrListCollection>();
}

bool ShowCompanyDataDialog(TJuridicalPerson& Company, IGroupRoot* Root)
{
    if (Installed().ShowCompanyDataDialog)
        return Installed().ShowCompanyDataDialog(Company, Root);
    vn::LogLine(QStringLiteral("ShowCompanyDataDialog: no company data dialog is installed"));
    return false;
}

void SetGroupK3Handler(IGroupK3Handler* Handler)
{
    Installed().K3Handler = Handler;
}

IGroupK3Handler* GroupK3Handler()
{
    return Installed().K3Handler;
}
