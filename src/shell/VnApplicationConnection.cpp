/*
 * Answers the client-register program's requests to open group documents in this program. Start-up
 * hands the connection three callbacks: whether the program is free, whether a request is for the
 * open document, and which commands exist. A Goto request runs through TGotoCommand::Execute into
 * LoadFile, which opens either an existing group file or a new document for a client. The state
 * they share is the current group root, read again after each opening because the application
 * object replaces it. Failures are logged, and those of a Goto end in one of two messages.
 */
#include "shell/VnApplicationConnection.h"

#include "clientregister/appconnection/AppConnectionUtils.h"
#include "clientregister/appconnection/ApplicationConnectionManager.h"
#include "framework/ClientRegisterConnection.h"
#include "framework/GloClass.h"
#include "framework/TvBasic.h"
#include "group/CompanyList.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"
#include "shell/VnMainForm.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kLoadFailedMessage = 1840;
constexpr int kStartFailedMessage = 1841;

bool VnConnectionSameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The group file of the root; empty for a document never saved.
QString VnConnectionRootFile(const TVnRoot& root)
{
    return root.SaveName().isEmpty() ? QString() : QDir(root.SaveFolder()).filePath(root.SaveName());
}

// Compares absolute paths without regard to case, so a relative and a full path to one file are
// equal; symbolic links are not resolved.
bool VnConnectionSameFile(const QString& a, const QString& b)
{
    return VnConnectionSameText(QFileInfo(a).absoluteFilePath(), QFileInfo(b).absoluteFilePath());
}

// "yyyy-mm-dd-yyyy-mm-dd" without the dashes inside the dates: "yyyymmdd-yyyymmdd".
QString VnConnectionCompactPeriod(const QString& period)
{
    // Position 10 is the dash between the two dates and is put back by hand:
    // "2021-01-01-2021-12-31" gives "20210101" and "20211231", joined as "20210101-20211231".
    return period.left(10).remove(u'-') + u'-' + period.mid(11).remove(u'-');
}

void BringVnMainWindowToFront()
{
    TVnApp* app = CurrentVnApp();
    QWidget* window = app ? static_cast<QWidget*>(app->MainForm()) : nullptr;
    if (!window)
        return;
    if (window->isMinimized()) {
        // A minimized window is restored whatever else is open; otherwise it is raised only when
        // no modal dialog is showing.
        window->showNormal();
    } else if (!QApplication::activeModalWidget()) {
        window->raise();
        window->activateWindow();
    }
}

// Step 5 of loading: the period of the request, the fiscal year's when the chosen one does not fit.
void SwitchVnRootPeriod(TVnRoot& root, const TApplicationCommandInstance& command, const QString& chosen)
{
    const QString period = VnConnectionCompactPeriod(chosen);
    const QString fiscalYear = VnConnectionCompactPeriod(command.FiscalYear);
    // The fiscal year is used only when the request names the fiscal year as its period and the
    // opened group does not match it. The two calls also differ in their second argument.
    if (command.OperationPeriod != command.FiscalYear || TVnApplicationConnection::PeriodMatches(root, period))
        root.ChangePeriod(period, true, true);
    else
        root.ChangePeriod(fiscalYear, false, true);
}

bool LoadVnPresentFile(TVnApp& app, const TApplicationCommandInstance& command)
{
    TAppConnectionUtils::Log(QStringLiteral("START Load present file \"%1\"").arg(command.FilePath));
    // The user may refuse to close the open group; the load then ends before anything is opened
    // and counts as failed.
    if (GetVnGroupRoot() && !app.CloseDocumentQuery()) {
        TAppConnectionUtils::Log(QStringLiteral("END Load present file"));
        return false;
    }
    const bool newFolder = !command.NewFileFolderPath.isEmpty();
    // Without a new folder the file's own folder is used, with a slash added at the end.
    const QString folder = newFolder ? command.NewFileFolderPath : QFileInfo(command.FilePath).absolutePath() + u'/';
    // Stays empty when the request has no new folder, and then the period is not switched after
    // opening either. With a new folder, an operation period that is empty or equal to the fiscal
    // year gives way to the fiscal year.
    QString period;
    if (newFolder)
        period = !command.OperationPeriod.isEmpty() && command.OperationPeriod != command.FiscalYear
                     ? command.OperationPeriod
                     : command.FiscalYear;
    app.OpenDocumentFromCommandLine(command.FilePath, command.ClientGuid, QStringLiteral("0"), period);
    TVnRoot* root = GetVnGroupRoot();
    // The opening call returns no result, so success is judged by whether the current root's file
    // is the requested one.
    const bool loaded = root && VnConnectionSameFile(VnConnectionRootFile(*root), command.FilePath);
    if (root) {
        root->SetOpenedByHost(true);
        root->SetNewFileFolder(folder);
        root->SetOperationTypeId(command.OperationTypeId);
        if (newFolder)
            SwitchVnRootPeriod(*root, command, period);
    }
    TAppConnectionUtils::Log(QStringLiteral("END Load present file"));
    return loaded;
}

} // namespace

void TVnApplicationConnection::RegisterCommands(TApplicationConnectionManager& manager)
{
    // The manager takes ownership of the command.
    manager.RegisterCommand(std::make_unique<TGotoCommand>());
}

bool TVnApplicationConnection::IsFree()
{
    return !GetVnGroupRoot() && GetGloClass().CommandLineUser().isEmpty();
}

bool TVnApplicationConnection::IsCommandForOpenDocument(const TApplicationCommandInstance& command)
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return false;
    const QString file = VnConnectionRootFile(*root);
    // With a file on both sides the paths decide, but a request that names a new folder never
    // matches, so it is not taken as already open.
    if (!file.isEmpty() && !command.FilePath.isEmpty())
        return VnConnectionSameFile(file, command.FilePath) && command.NewFileFolderPath.isEmpty();
    // Only one side has a file, so a document never saved cannot match a request for a saved file,
    // or the reverse.
    if (!file.isEmpty() || !command.FilePath.isEmpty())
        return false;
    // Neither side has a file: client, new-file folder, stage and period must all agree, and
    // without a register connection the answer is no.
    const TVorakConnectionBase* connection = ClientRegisterConnection();
    return VnConnectionSameText(GetVnGlo().ClientId, command.ClientGuid)
           && VnConnectionSameText(root->NewFileFolder(), command.NewFileFolderPath) && connection
           && connection->StageId() == command.StageId
           && VnGroupServices().GroupPeriodId(*root) == command.OperationPeriod;
}

bool TVnApplicationConnection::PeriodMatches(TVnRoot& root, const QString& period)
{
    const TCompanyList* companies = root.FindCompanyList();
    if (!companies)
        return false;
    // The company list keeps its dates as ddMMyyyy while the request uses yyyyMMdd, so both are
    // parsed before they are compared.
    const QDate start = QDate::fromString(companies->GetPeriodStart(), QStringLiteral("ddMMyyyy"));
    const QDate end = QDate::fromString(companies->GetPeriodEnd(), QStringLiteral("ddMMyyyy"));
    // The end must be strictly earlier: a group for 20210101 to 20210630 matches
    // "20210101-20211231", one ending on 20211231 does not. A requested start that cannot be
    // parsed never equals a valid date, so it gives false.
    return start.isValid() && end.isValid() && start == QDate::fromString(period.left(8), QStringLiteral("yyyyMMdd"))
           && end < QDate::fromString(period.mid(9, 8), QStringLiteral("yyyyMMdd"));
}

bool TVnApplicationConnection::LoadFile(const TApplicationCommandInstance& command)
{
    TAppConnectionUtils::Log(QStringLiteral("LoadFile"));
    try {
        TVnApp* app = CurrentVnApp();
        if (!app)
            return false;
        // A file path takes precedence over the client; a request with neither is refused below.
        if (!command.FilePath.isEmpty())
            return LoadVnPresentFile(*app, command);
        if (command.ClientGuid.isEmpty())
            return false;
        TAppConnectionUtils::Log(QStringLiteral("START Load new file"));
        // The operation period goes in as the period value and the operation type as the last one;
        // the new file name is left empty.
        app->OpenClientFromCommandLine(command.ClientGuid, command.OperationPeriod, QString(),
                                       QString::number(command.OperationTypeId));
        TAppConnectionUtils::Log(QStringLiteral("END Load new file"));
        return true;
    } catch (const std::exception& error) {
        // Exceptions stop here and become false, so the Goto command reports them with message
        // 1840; 1841 is left for those thrown outside LoadFile.
        TAppConnectionUtils::Log(QString::fromUtf8(error.what()));
        return false;
    }
}

void TGotoCommand::Execute(TApplicationCommandInstance& command)
{
    try {
        TApplicationCommandBase::Execute(command);
        if (TVnApplicationConnection::LoadFile(command)) {
            if (TVnApp* app = CurrentVnApp())
                app->ClearAutoSaveRestored();
        } else {
            TvShowMsg(QStringLiteral("E1840"), kLoadFailedMessage);
        }
    } catch (const std::exception& error) {
        TAppConnectionUtils::Log(QString::fromUtf8(error.what()));
        TvShowMsg(QStringLiteral("E1841"), kStartFailedMessage);
    }
}

void StartVnApplicationConnection(const QString& state)
{
    // Set before the connection starts, so that a command arriving through it finds the function
    // in place; FreeVnApplicationConnection clears it only after the manager is gone.
    TApplicationCommands::BringToFront = BringVnMainWindowToFront;
    InitApplicationConnection(TVnApplicationConnection::kApplicationId, state, TVnApplicationConnection::kVersion,
                              &TVnApplicationConnection::IsFree, &TVnApplicationConnection::IsCommandForOpenDocument,
                              &TVnApplicationConnection::RegisterCommands);
}

void FreeVnApplicationConnection()
{
    TApplicationConnectionManager::Free();
    TApplicationCommands::BringToFront = nullptr;
}
