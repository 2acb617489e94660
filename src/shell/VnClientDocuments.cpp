/*
 * Lets the user pick a client's file, either from the bureau server's client register or from a
 * local folder. Both sources feed the same dialog: ClientDocSelect plugs in the function that
 * lists the files, and its callers settle the logon, folder and caption beforehand. The file-list
 * command goes on to open the chosen group, while the year-end choice only hands back the path. An
 * empty path means that nothing was chosen, and the callers stop there.
 */
#include "shell/VnClientDocuments.h"

#include "clientregister/BureauFlags.h"
#include "clientregister/FileSelectionSettings.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/FileSelectionDlg.h"
#include "framework/DefaultStorageManager.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnSettings.h"
#include "import/CompanyDataRules.h"
#include "shell/ClientDocumentList.h"
#include "shell/VnApp.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnResourceDataModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>

// Takes the same arguments as the connection's GetFileList, so that either can serve as
// OnGetFileList. The unnamed ones are ignored here. The result is never null; without matching
// files it is an empty list.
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
        // The description the user gave the file, else the company it is the group of.
        entry->Description = document.Description.isEmpty() ? document.CompanyName : document.Description;
        entry->ClientName = document.DisplayName;
        entry->OrgNo = document.OrganisationNumber;
        entry->FinancialYear = document.FinancialYear;
        list->push_back(std::move(entry));
    }
    return list;
}

namespace {

// The client-document dialog over the register (after a logon) or over a local folder lister.
QString ClientDocSelect(TFileSelectionSettings& settings, TVorakConnection* connection, bool fromRegister)
{
    settings.UseClientRegister = fromRegister;
    if (fromRegister) {
        // The connection is captured as a plain pointer and used without a check, so fromRegister
        // may only be true when there is a connection. Both callers see to that.
        settings.OnGetFileList = [connection](const QString& extension, const QString& number, const QString& folder,
                                              int period, const QString& searchText, int filterKind,
                                              const QString& userId) {
            return connection->GetFileList(extension, number, folder, period, searchText, filterKind, userId);
        };
    } else {
        settings.OnGetFileList = ListLocalClientDocumentInfos;
        // The register keeps its own descriptions; a local file keeps its in its metadata.
        settings.OnChangeDescription = [](const QString& fileName, const QString& description) {
            TDefaultStorageManager::ChangeDocumentDescription(fileName, description);
        };
    }
    // With the K3 choice off every file passes, and IsK3File is not even asked.
    settings.OnFilterK3 = [](const QString& fileName, bool k3Only) { return !k3Only || IsK3File(fileName); };
    return TFileSelectionForm::SelectFile(settings);
}

} // namespace

QString TVnApp::SelectClientDocument(int source, const QString& extensions, int year)
{
    TVorakConnection* connection = VorakConnection();
    // Source 1 is the register, any other value the local folder. A refused logon gives the same
    // empty path as a cancelled dialog.
    const bool fromRegister = source == 1;
    if (fromRegister && (!connection || !connection->EnsureLoggedIn()))
        return QString();
    // A comma-separated list becomes one entry per extension: ".a,.b" gives two.
    TFileSelectionSettings settings(extensions.isEmpty() ? QStringList{QStringLiteral(".vtr")}
                                                         : extensions.split(u','),
                                    2);
    settings.Path = GetSaveFolder(true);
    if (!fromRegister)
        settings.Caption = QStringLiteral("Åpne vantrelfil");
    // Year and month in one number, with the month left at 00: 2023 gives 202300, and 0 stays 0.
    settings.YearMonth = year * 100;
    return ClientDocSelect(settings, connection, fromRegister);
}

bool AskYearEndFile(QString& fileName)
{
    // Year-end files carry the year-end program's code in their metadata; the dialog's checks must
    // accept it while it runs, and nothing else may afterwards.
    const QString previousCode = ExpectedBaseId();
    SetExpectedBaseId(QStringLiteral("Bk"));
    // Runs on each way out, the cancelled dialog included. It holds a reference to previousCode,
    // which therefore has to be declared before it.
    const auto restoreCode = qScopeGuard([&previousCode] { SetExpectedBaseId(previousCode); });

    TVorakConnection* connection = VorakConnection();
    bool fromRegister = false;
    if (connection && IsBureauConnected()) {
        auto* wm = TWindowManager::Current();
        const auto answer = QMessageBox::question(
            wm ? wm->MainForm() : nullptr, QApplication::applicationDisplayName(),
            QStringLiteral("Ønsker du å eksportere til en Harvedålsfil i ") + connection->GetRegisterName()
                + QStringLiteral("?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // The logon is tried only after a Yes. A No or a failed logon leaves fromRegister false,
        // and the choice goes on in the local folder.
        fromRegister = answer == QMessageBox::Yes && connection->EnsureLoggedIn();
    }
    TFileSelectionSettings settings(QStringList{QStringLiteral(".bks")}, 2);
    if (!fromRegister) {
        settings.Path = GetYearEndFilesFolder(true);
        settings.Caption = QStringLiteral("Velg lokal harvedålsfil");
    }
    IGroupRoot* root = GetVnRoot();
    // Without a group or a parent company the dialog gets no organisation number from here.
    if (TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr)
        settings.OrganisationNumber = parent->CompanyId();
    const QString chosen = ClientDocSelect(settings, connection, fromRegister);
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

void BureauFileListActionExecute(TVnApp& app, int tag)
{
    // The tags run opposite to the sources: tag 0 becomes source 1 (the register), tag 1 becomes
    // source 0 (the save folder).
    const QString path = app.SelectClientDocument(tag == 0 ? 1 : 0, QString(), 0);
    if (path.isEmpty())
        return;
    // Opening closes the open group without asking: unsaved changes get their question first.
    if (!app.CloseDocumentQuery())
        return;
    // The path is split into a name and a folder with its closing slash: "/save/a.vtr" gives
    // "a.vtr" and "/save/".
    const QFileInfo file(path);
    if (app.OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString()))
        app.ShowStartPage(false);
}

void WireClientDocumentHandlers(TVnResourceDataModule& module)
{
    // The application is looked up when the command runs, not when it is wired; without one
    // nothing happens.
    module.SetExecuteHandler(QStringLiteral("BureauFileListActionExecute"), [](TVnAction& sender) {
        if (TVnApp* app = CurrentVnApp())
            BureauFileListActionExecute(*app, sender.Tag());
    });
    module.SetUpdateHandler(QStringLiteral("BureauFileListActionUpdate"), [](TVnAction& sender) {
        sender.ApplyState(IsBureauConnected(), IsBureauUsed());
    });
    TCompanyDataServices services = CompanyDataServices();
    // An IsBureauUsed that was set earlier is kept, whereas SelectBureauFile is replaced.
    if (!services.IsBureauUsed)
        services.IsBureauUsed = [] { return IsBureauUsed(); };
    services.SelectBureauFile = [](const QString& extension, int year) {
        TVnApp* app = CurrentVnApp();
        return app ? app->SelectClientDocument(1, extension, year) : QString();
    };
    SetCompanyDataServices(std::move(services));
}
