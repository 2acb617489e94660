/*
 * Connects the program's register services to the client register. Each service fetches the
 * current connection when called, through VorakConnection for general questions and
 * VnVorakConnection for group ones, and falls back to false, an empty string or no action when
 * there is none. The bureau questions are answered by two global flags instead. The functions at
 * the end supply the wizard with register files and bring up the connection at program start,
 * where the kind asked for is compared with the kind obtained.
 */
#include "shell/VnRegisterServices.h"

#include "clientregister/BureauFlags.h"
#include "clientregister/VnVorakConnection.h"
#include "clientregister/VorakConnection.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/VnRoot.h"
#include "framework/DebugWindowLog.h"

#include <QElapsedTimer>

void TVnRegisterServices::ConnectRegister(int kind)
{
    // The kind is narrowed to one byte, so only 0 to 255 arrive unchanged; 256 would become 0.
    if (TVorakConnection* connection = VorakConnection())
        connection->Connect(static_cast<unsigned char>(kind));
}

bool TVnRegisterServices::InBureauRepository(const QString& path)
{
    TVorakConnection* connection = VorakConnection();
    return connection && connection->IsRepositoryFile(path);
}

bool TVnRegisterServices::ImportClient(TVnRoot& root, const QString& clientId)
{
    TVnVorakConnection* connection = VnVorakConnection();
    if (!connection)
        return false;
    // The call's own outcome is not used. Success is read from the group afterwards: it must have
    // a company list, and that list a parent company.
    connection->ImportClient(clientId);
    const TCompanyList* companies = root.FindCompanyList();
    return companies && companies->HasParentCompany();
}

void TVnRegisterServices::NotifyDocumentOpened(const QString& clientId, const QString& path)
{
    if (TVorakConnection* connection = VorakConnection())
        connection->NotifyDocumentOpened(clientId, path);
}

QString TVnRegisterServices::GroupPeriodId(TVnRoot&)
{
    TVnVorakConnection* connection = VnVorakConnection();
    return connection ? connection->GetGroupPeriodId() : QString();
}

bool TVnRegisterServices::BureauUsed()
{
    return IsBureauUsed();
}

bool TVnRegisterServices::BureauConnected()
{
    return IsBureauConnected();
}

bool TVnRegisterServices::BureauServerInUse()
{
    // Same answer as BureauUsed, just as ConnectedToBureauServer below matches BureauConnected; a
    // change to one of a pair does not reach the other.
    return IsBureauUsed();
}

bool TVnRegisterServices::ConnectedToBureauServer()
{
    return IsBureauConnected();
}

int TVnRegisterServices::AskSaveLocation(bool bureauDocument)
{
    TVorakConnection* connection = VorakConnection();
    // Without a connection no question is put to the user and the answer is 1.
    return connection ? connection->AskSaveLocation(bureauDocument) : 1;
}

bool TVnRegisterServices::EnsureLoggedIn()
{
    TVorakConnection* connection = VorakConnection();
    return connection && connection->EnsureLoggedIn();
}

void TVnRegisterServices::LinkGroupToClient()
{
    if (TVnVorakConnection* connection = VnVorakConnection())
        connection->LinkGroupToClient();
}

bool TVnRegisterServices::HasDocumentFolders()
{
    TVorakConnection* connection = VorakConnection();
    return connection && connection->HasDocumentFolders();
}

QString TVnRegisterServices::GroupFolder()
{
    TVnVorakConnection* connection = VnVorakConnection();
    return connection ? connection->GetGroupFolder() : QString();
}

bool TVnRegisterServices::AskBureauFileName(const QString& clientId, const QString& period, QString& name,
                                            QString& folder)
{
    TVnVorakConnection* connection = VnVorakConnection();
    // The name and folder are handed on by reference for the dialog to fill in. Without a
    // connection the result is false and both keep the caller's values.
    return connection && connection->ShowSaveNameDialog(clientId, period, name, folder);
}

bool TVnRegisterServices::RegisterGroup(const QString& path)
{
    TVnVorakConnection* connection = VnVorakConnection();
    return connection && connection->RegisterGroup(path);
}

void TVnRegisterServices::SaveGroupStage(const QString& path)
{
    if (TVnVorakConnection* connection = VnVorakConnection())
        connection->SaveGroupStage(path);
}

QString TVnRegisterServices::DisplayName()
{
    TVorakConnection* connection = VorakConnection();
    return connection ? connection->GetRegisterName() : QString();
}

TWizardBureauFiles RegisterWizardBureauFiles()
{
    TWizardBureauFiles files;
    // Both members are functions, so the wizard gets the connection state and the file list as
    // they are at each call, not as they were when it was set up.
    files.Connected = [] { return IsBureauConnected(); };
    files.List = [](const QString& pattern, const QString& orgNo, int periodFilter) {
        std::vector<TWizardBureauDocument> documents;
        TVorakConnection* connection = VorakConnection();
        // The list is owned here and freed on return, so the fields needed are put into documents.
        // No connection and no list both give an empty result.
        const std::unique_ptr<TZolFileInfoList> list =
            connection ? connection->GetFileList(pattern, orgNo, QString(), periodFilter, QString(), 0, QString())
                       : nullptr;
        if (!list)
            return documents;
        for (const auto& info : *list)
            documents.push_back({info->FileName, info->ClientName, info->FinancialYear, info->OrgNo});
        return documents;
    };
    return files;
}

void RegisterConnectionKindAtStart(TVorakConnection& connection)
{
    // The kind asked for is 1 when the bureau is used and 0 otherwise. If Connect leaves another
    // kind in place, one Reconnect is tried.
    const unsigned char requested = IsBureauUsed() ? 1 : 0;
    connection.Connect(requested);
    if (connection.Kind() != requested)
        connection.Reconnect();
    // The kind actually reached is passed on, not the one requested: if 1 was asked for and the
    // connection stays at 0, the server state becomes 0.
    TVorakUtils::SetServerState(connection.Kind());
}

void RegisterLaunchPathAtStart(TVorakConnection& connection)
{
    // The path is checked only for a group connection that has a kind other than 0, so the kind
    // must have been settled before this is called.
    if (auto* group = dynamic_cast<TVnVorakConnection*>(&connection); group && connection.Kind() != 0)
        group->CheckLaunchPath();
}

void RegisterBureauConnectionAtStartEnd(TVorakConnection& connection)
{
    // When the bureau is not used, nothing is connected and no time is logged.
    if (!IsBureauUsed())
        return;
    QElapsedTimer timer;
    timer.start();
    connection.Connect(1);
    if (connection.Kind() != 1)
        connection.Reconnect();
    // Dividing as a double keeps the fraction: 1234 milliseconds are logged as 1.234 seconds. The
    // time includes the Reconnect when one was needed.
    DebugWindowLog(QStringLiteral("Initiering av %1 tog %2 sekunder.")
                       .arg(connection.GetRegisterName(), QString::number(double(timer.elapsed()) / 1000, 'g', 7)));
}
