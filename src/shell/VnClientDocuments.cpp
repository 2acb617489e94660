#include "shell/VnClientDocuments.h"

#include "clientregister/BureauFlags.h"
#include "clientregister/FileSelectionSettings.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/FileSelectionDlg.h"
#include "group/VnSettings.h"
#include "import/CompanyDataRules.h"
#include "shell/ClientDocumentList.h"
#include "shell/VnApp.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnResourceDataModule.h"

#include <QFileInfo>

std::unique_ptr<TZolFileInfoList> ListLocalClientDocumentInfos(const QString& extension,
                                                               const QString& organisationNumber,
                                                               const QString& folder, int period, const QString&,
                                                               int, const QString&)
{
    auto list = std::make_unique<TZolFileInfoList>();
    for (const TClientDocumentEntry& document :
         ListLocalClientDocuments(folder, extension, organisationNumber, period)) {
        auto entry = std::make_unique<TZolFileInfo>();
        entry->FileName = document.Path;
        entry->FileDate = document.Modified;
        entry->Description = document.CompanyName;
        entry->ClientName = document.DisplayName;
        entry->OrgNo = document.OrganisationNumber;
        entry->FinancialYear = document.FinancialYear;
        list->push_back(std::move(entry));
    }
    return list;
}

QString TVnApp::SelectClientDocument(int source, const QString& extensions, int year)
{
    TVorakConnection* connection = VorakConnection();
    const bool fromRegister = source == 1;
    if (fromRegister && (!connection || !connection->EnsureLoggedIn()))
        return QString();
    TFileSelectionSettings settings(extensions.isEmpty() ? QStringList{QStringLiteral(".vtr")}
                                                         : extensions.split(u','),
                                    2);
    settings.UseClientRegister = fromRegister;
    settings.Path = GetSaveFolder(true);
    if (fromRegister) {
        settings.OnGetFileList = [connection](const QString& extension, const QString& number, const QString& folder,
                                              int period, const QString& searchText, int filterKind,
                                              const QString& userId) {
            return connection->GetFileList(extension, number, folder, period, searchText, filterKind, userId);
        };
    } else {
        settings.Caption = QStringLiteral("Åpne vantrelfil");
        settings.OnGetFileList = ListLocalClientDocumentInfos;
    }
    settings.OnFilterK3 = [](const QString& fileName, bool k3Only) { return !k3Only || IsK3File(fileName); };
    settings.YearMonth = year * 100;
    return TFileSelectionForm::SelectFile(settings);
}

void BureauFileListActionExecute(TVnApp& app, int tag)
{
    const QString path = app.SelectClientDocument(tag == 0 ? 1 : 0, QString(), 0);
    if (path.isEmpty())
        return;
    // Opening closes the open group without asking: unsaved changes get their question first.
    if (!app.CloseDocumentQuery())
        return;
    const QFileInfo file(path);
    if (app.OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString()))
        app.ShowStartPage(false);
}

void WireClientDocumentHandlers(TVnResourceDataModule& module)
{
    module.SetExecuteHandler(QStringLiteral("BureauFileListActionExecute"), [](TVnAction& sender) {
        if (TVnApp* app = CurrentVnApp())
            BureauFileListActionExecute(*app, sender.Tag());
    });
    module.SetUpdateHandler(QStringLiteral("BureauFileListActionUpdate"), [](TVnAction& sender) {
        sender.ApplyState(IsBureauConnected(), IsBureauUsed());
    });
    TCompanyDataServices services = CompanyDataServices();
    if (!services.IsBureauUsed)
        services.IsBureauUsed = [] { return IsBureauUsed(); };
    services.SelectBureauFile = [](const QString& extension, int year) {
        TVnApp* app = CurrentVnApp();
        return app ? app->SelectClientDocument(1, extension, year) : QString();
    };
    SetCompanyDataServices(std::move(services));
}
