// The group-file commands of the application object: opening a group file from the dialog, the
// recent files and the command line, closing, saving and the questions before changes are lost.
#include "shell/VnApp.h"

#include "clientregister/VorakConnection.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "System/Base/WorkProgress.h"
#include "System/Base/ui/FileDialogs.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/ProtoWindowManager.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnRootSave.h"
#include "group/VnSettings.h"
#include "group/VnShellHooks.h"
#include "shell/VnGroupServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <optional>

namespace {
constexpr int kQuesSaveChanges = 29;
constexpr int kMsgOpenFailed = 125;
constexpr int kMsgOpening = 149;
constexpr int kMsgOpenTitle = 163;
constexpr int kQuesOutsideCheckedOut = 235;
constexpr int kEventDocumentOpened = 17;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
const QString kOpenFilter = QString::fromUtf8("Vantrelfiler (*.vtr)|*.vtr|Sikkerhetskopier av vantrelfiler (*.~vt)|"
                                              "*.~vt|Alle filer (*.*)|*.*");
constexpr int kMaxGloText = 80;
const QString kOpenProgressCaption = QStringLiteral("Åpner konsernet");
const QString kReadingText = QStringLiteral("Leser %1");
const QString kUpdatingText = QStringLiteral("Oppdaterer skjemaene");
// Of the time an open takes, reading the file takes the most; bringing the forms up to date the rest.
constexpr double kReadingShare = 0.8;

// Removes the first double quote, wherever it stands.
QString WithoutFirstQuote(QString text)
{
    const qsizetype at = text.indexOf(u'"');
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return QFileInfo(name).isAbsolute() ? name : QDir(folder).filePath(name);
}

// Hourglass and the status window for the length of a load, also when it fails.
class TOpeningStatus
{
public:
    TOpeningStatus()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TvShowStatusMsg(kMsgOpening);
    }
    ~TOpeningStatus()
    {
        TvHideStatusMsg();
        QApplication::restoreOverrideCursor();
    }
    TOpeningStatus(const TOpeningStatus&) = delete;
    TOpeningStatus& operator=(const TOpeningStatus&) = delete;
};

QString ExceptionText(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->Message() : QString::fromLocal8Bit(e.what());
}
} // namespace

// Switches the command-line reset off while it lives and restores it after.
TVnApp::TCommandLineResetOff::TCommandLineResetOff(bool& flag) : m_flag(flag), m_old(flag)
{
    m_flag = false;
}

TVnApp::TCommandLineResetOff::~TCommandLineResetOff()
{
    m_flag = m_old;
}

TProtoRoot* TVnApp::OpenGroupFile(const QString& fileName, const QString& folder, const QString& clientId)
{
    QString name = WithoutFirstQuote(fileName);
    QString dir = WithoutFirstQuote(folder);
    if (dir.isEmpty())
        dir = GetSaveFolder(true);
    if (name.isEmpty() && !AskGroupFileName(name, dir))
        return EndOpenRefused();
    if (OutsideCheckedOutFolder(dir)) {
        TvAskMsg(kQuesOutsideCheckedOut, kTvButtonsOk, 0);
        return EndOpenRefused();
    }
    CloseAllDocuments(false);
    TVnRoot* result = nullptr;
    bool cancelled = false;
    try {
        result = LoadGroupFile(dir, name, clientId);
    } catch (const EWorkCancelled&) {
        // The user stopped the open: nothing failed, so nothing is reported; the group that was
        // being read goes, as after an open that was refused.
        result = nullptr;
        cancelled = true;
        CloseAllRoots();
    } catch (const std::exception& e) {
        // The steps after the failure are skipped; a root the failed load left behind goes too.
        result = nullptr;
        CloseAllRoots();
        TvShowMsgFmt(QStringLiteral("F2503"), kMsgOpenFailed, {ExceptionText(e)});
    }
    UpdateGroupCaption();
    SetPeriodNotice(GetGroupPeriodText());
    QueueShellAction(kShowCompanyListAction);
    if (cancelled)
        return EndOpenRefused();
    return result;
}

TVnRoot* TVnApp::LoadGroupFile(const QString& folder, const QString& name, const QString& clientId)
{
    IVnGroupServices& services = VnGroupServices();
    IVnSaveRegister& reg = VnSaveRegister();
    const QString path = JoinPath(folder, name);
    TVnRoot* root = nullptr;
    // A long open shows its progress and may be cancelled until the group is read and brought up
    // to date; what follows is quick or asks the user itself.
    std::optional<TWorkProgress> progress(std::in_place, kOpenProgressCaption);
    {
        const TWorkProgressPart reading(kReadingShare, kReadingText.arg(QFileInfo(path).fileName()));
        TOpeningStatus status;
        root = dynamic_cast<TVnRoot*>(LoadDocumentFile(path, true));
        if (!root)
            throw Exception(QStringLiteral("TVnApp.OpenGroupFile: %1 is no group file").arg(path));
        if (reg.ConnectedToBureauServer())
            root->SetBureauDocument(services.InBureauRepository(path));
    }
    const QFileInfo file(path);
    root->SetSaveFolder(file.absolutePath() + u'/');
    root->SetSaveName(file.fileName());
    TCompanyList* companies = root->FindCompanyList();
    {
        const TWorkProgressPart updating(1.0, kUpdatingText);
        // The forms of every company are brought up to date in one bracket of the forms engine.
        TDcUpdateBracket bracket(root->RootId());
        if (companies && companies->IsK3Group())
            services.RefreshK3(*root);
        services.SynchronizeAcquisition(*root);
    }
    progress.reset();
    if (root->IsBureauDocument() && reg.ConnectedToBureauServer() && reg.EnsureLoggedIn() && RegisterKind() != 0)
        services.ImportClient(*root, clientId);
    TBroadcast::Send(root, kEventDocumentOpened);
    AddRecentFileAndSave(file.absoluteFilePath());
    if (root->IsBureauDocument())
        services.NotifyDocumentOpened(clientId, file.absoluteFilePath());
    m_lastOpenedK3 = companies && companies->IsK3Group();
    // Companies whose files changed since their last update are offered once (while the setting
    // is on). A file that cannot be used is reported; the group opened stays open, or one damaged
    // company file would keep the user out of the group.
    try {
        CheckCompanyFileUpdates(*root);
    } catch (const std::exception& e) {
        TvShowMsgFmt(QStringLiteral("F2503"), kMsgOpenFailed, {ExceptionText(e)});
    }
    return root;
}

TProtoRoot* TVnApp::EndOpenRefused()
{
    if (!GetVnGroupRoot())
        ShowStartPage(true);
    return nullptr;
}

bool TVnApp::AskGroupFileName(QString& name, QString& folder)
{
    return ExecuteOpenDialog(TvGetMsgText(kMsgOpenTitle), kDocumentExtension, kOpenFilter, name, folder,
                             kDocumentFileHistory, 0);
}

int TVnApp::RegisterKind() const
{
    const TVorakConnection* connection = VorakConnection();
    return connection ? connection->Kind() : 0;
}

bool TVnApp::IsAnyModified() const
{
    return GetModified();
}

bool TVnApp::CloseDocumentQuery()
{
    if (IsAnyModified()) {
        const int answer = TvAskMsg(kQuesSaveChanges, kTvButtonsYesNoCancel, 0);
        if (answer == kAnswerYes) {
            if (!SaveCurrentRoot(false, false))
                return false;
        } else if (answer != kAnswerNo) {
            return false;
        }
    }
    ClearModified();
    return true;
}

bool TVnApp::ExitQuery()
{
    if (DcViewHasPendingEdit())
        DcViewCommitEdit();
    return CloseDocumentQuery();
}

bool TVnApp::SaveCurrentRoot(bool saveAs, bool k3)
{
    auto* group = dynamic_cast<TVnRoot*>(CurrentRoot());
    return group && group->SaveDocument(saveAs, k3);
}

void TVnApp::OpenRecentFile(int commandId)
{
    QString name, folder;
    GetRecentFileByCommand(commandId, name, folder);
    OpenGroupFile(name, folder, QString());
}

void TVnApp::OpenDocumentFromCommandLine(const QString& documentFile, const QString& clientId,
                                         const QString& stValue, const QString& peValue)
{
    TGloClass& glo = GetGloClass();
    glo.SetPeValue(peValue.left(kMaxGloText));
    glo.SetStValue(stValue.left(kMaxGloText));
    VnGroupServices().ConnectRegister(1);
    const QFileInfo file(documentFile);
    for (int i = 0; i < Count(); ++i) {
        auto* open = dynamic_cast<TVnRoot*>(RootAt(i));
        if (open && QString::compare(JoinPath(open->SaveFolder(), open->SaveName()), file.absoluteFilePath(),
                                     Qt::CaseInsensitive) == 0)
            return;
    }
    TCommandLineResetOff resetOff(m_commandLineReset);
    if (!CloseDocumentQuery())
        return;
    CloseAllDocuments(false);
    OpenGroupFile(file.fileName(), file.absolutePath() + u'/', clientId);
}

void TVnApp::OpenClientFromCommandLine(const QString& clientId, const QString& peValue, const QString&,
                                       const QString& stValue)
{
    TGloClass& glo = GetGloClass();
    glo.SetPeValue(peValue.left(kMaxGloText));
    glo.SetStValue(stValue.left(kMaxGloText));
    IVnGroupServices& services = VnGroupServices();
    if (TVnRoot* open = GetVnGroupRoot(); open && !clientId.isEmpty() && clientId == GetVnGlo().ClientId) {
        services.ConnectRegister(1);
        services.ImportClient(*open, clientId);
        return;
    }
    if (!CloseDocumentQuery())
        return;
    {
        TCommandLineResetOff resetOff(m_commandLineReset);
        CloseAllDocuments(false);
    }
    services.ConnectRegister(1);
    TVnRoot* root = GetVnGroupRoot(true);
    if (!root)
        return;
    services.ImportClient(*root, clientId);
    QueueShellAction(kShowCompanyListAction);
    root->SetBureauDocument(true);
    TCompanyList* companies = root->FindCompanyList();
    if (companies && companies->HasParentCompany() && !companies->ApplyK3Settings())
        CloseAllDocuments(true);
}

QString TVnApp::DefaultExportFileName()
{
    static const QString kForbidden = QStringLiteral("<>:\"/\\|");
    const auto clean = [](QString text) {
        for (const QChar c : kForbidden)
            text.remove(c);
        return text;
    };
    TVnRoot* root = GetVnGroupRoot();
    TCompanyList* companies = root ? root->FindCompanyList() : nullptr;
    const TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr;
    if (!parent)
        return QString();
    if (!root->IsBureauDocument() && !GetLongFileName())
        return clean(parent->ShortName().left(4) + parent->Period.mid(11, 4));
    if (!GetCompositionFilename())
        return QString();
    const QString period = root->GroupYearStart() + u'-' + root->GroupYearEnd();
    const QString client = parent->ClientNumber;
    switch (GetComposition()) {
    case 0:
        return clean(client + u' ' + period);
    case 1:
        return clean(parent->Name() + u' ' + period);
    case 2:
        return clean(parent->CompanyId() + u' ' + period);
    case 3:
        return clean(client + u' ' + parent->Name() + u' ' + period);
    case 4:
        return clean(parent->CompanyId() + u' ' + parent->Name() + u' ' + period);
    default:
        return QString();
    }
}

int TVnApp::AskOkCancel(const QString& text)
{
    auto* wm = TWindowManager::Current();
    const auto answer = QMessageBox::question(wm ? wm->MainForm() : nullptr, QApplication::applicationDisplayName(),
                                              text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Ok ? 1 : 2;
}
