#include "group/VnRootSave.h"
#include "System/Base/NumberedMessage.h"

#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "group/YearbookNotesHook.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <new>

namespace {

const QString kGroupFileExtension = QStringLiteral("vtr");
const QString kGroupFileFilter = QStringLiteral("Vantrelfil (*.vtr)|*.vtr");
constexpr int kWhereBureau = 0;
constexpr int kWhereLocal = 1;
constexpr int kWhereCancelled = 3;
constexpr int kMsgBackupNotMade = 6150;
constexpr int kMsgNoMemoryToSave = 6177;

IVnSaveRegister*& InstalledRegister()
{
    static IVnSaveRegister* installed = nullptr;
    return installed;
}

TVnSaveHooks& InstalledHooks()
{
    static TVnSaveHooks hooks;
    return hooks;
}

QString SaveFolderWithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString SaveFolderOf(const QString& fileName)
{
    return SaveFolderWithSlash(QFileInfo(fileName).absolutePath());
}

// The application's default name, else the short form: the first 4 characters of the parent
// company's short name and the end month and century of its financial year; empty without a
// parent company.
QString DefaultGroupFileName(IGroupRoot& root)
{
    const TVnSaveHooks& hooks = VnSaveHooks();
    if (hooks.DefaultFileName)
        return hooks.DefaultFileName();
    const TJuridicalPerson* parent = root.ParentCompany();
    if (!parent)
        return {};
    QString name = parent->ShortName().left(4) + parent->Period.mid(11, 4);
    name.remove(QRegularExpression(QStringLiteral("[<>:\"/\\\\|]")));
    return name;
}

void ShowSaveText(const QString& tag, const QString& text)
{
    TGroupMessage message;
    message.Tag = tag;
    message.Parameter = text;
    ShowGroupMessage(message);
}

QString TechnicalText(const QString& text)
{
    return QStringLiteral("\n\nTeknisk beskrivelse: ") + text;
}

// A save that could not make its backup copy says so once for each folder in a run: the folder
// stays as the settings say until the user changes it, and every save after is logged.
void TellBackupFailure()
{
    const QString backup = StorageBackupFailure();
    if (backup.isEmpty())
        return;
    static QSet<QString> told;
    const QString folder = QFileInfo(backup).absolutePath();
    if (told.contains(folder))
        return;
    told.insert(folder);
    ShowGroupMessage(QStringLiteral("V2571"), kMsgBackupNotMade, folder);
}

} // namespace

QString CurrentGroupFileFolder()
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root || root->DocumentFileName().isEmpty())
        return {};
    return QFileInfo(root->DocumentFileName()).absolutePath() + u'/';
}

QString CurrentGroupFileTitle()
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return {};
    if (!root->DocumentFileName().isEmpty())
        return QFileInfo(root->DocumentFileName()).completeBaseName();
    return DefaultGroupFileName(*root);
}


void SetVnSaveRegister(IVnSaveRegister* saveRegister)
{
    InstalledRegister() = saveRegister;
}

IVnSaveRegister* InstalledVnSaveRegister()
{
    return InstalledRegister();
}

IVnSaveRegister& VnSaveRegister()
{
    static IVnSaveRegister localOnly;
    return InstalledRegister() ? *InstalledRegister() : localOnly;
}

void SetVnSaveHooks(TVnSaveHooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

const TVnSaveHooks& VnSaveHooks()
{
    return InstalledHooks();
}

// The bureau folder of the save (step "to the bureau"); false when the user declines to save
// locally after the register failed.
bool TVnRoot::PrepareBureauFolder(bool& toBureau, bool& askName)
{
    IVnSaveRegister& reg = VnSaveRegister();
    bool ok = true;
    const bool loggedIn = reg.EnsureLoggedIn();
    if (loggedIn)
        reg.LinkGroupToClient();
    m_saveFolder = SaveFolderWithSlash(GetSaveFolder(true));
    if (m_clientFolder.isEmpty() && reg.HasDocumentFolders() && loggedIn) {
        m_clientFolder = reg.GroupFolder();
        if (m_clientFolder.isEmpty()) {
            ShowSaveText(QStringLiteral("F2540"), QStringLiteral("Klienten må legges inn i ") + reg.DisplayName() + u'.');
            ok = false;
        }
    }
    if (!m_clientFolder.isEmpty()) {
        if (QDir().mkpath(m_clientFolder))
            m_saveFolder = SaveFolderWithSlash(m_clientFolder);
        else
            ok = false;
    }
    if (!ok && AskGroupQuestion(0, QStringLiteral("Oppdatering av ") + reg.DisplayName()
                                       + QStringLiteral(" feilet.\n\nVil du lagre lokalt i steden?"))
                   != kGroupAnswerYes)
        return false;
    m_saveName = DefaultGroupFileName(*this) + u'.' + kGroupFileExtension;
    if (!ok) {
        toBureau = false;
        SetBureauDocument(false);
        askName = true;
    }
    return true;
}

// Where the save goes: 0 the bureau repository, 1 a local file, 3 cancelled.
int TVnRoot::SaveLocation(bool saveAs, bool k3) const
{
    IVnSaveRegister& reg = VnSaveRegister();
    if (saveAs && !k3 && (IsBureauDocument() || reg.BureauServerInUse()))
        return reg.AskSaveLocation(IsBureauDocument());
    if (k3)
        return IsBureauDocument() ? kWhereBureau : kWhereLocal;
    return IsBureauDocument() && DocumentFileName().isEmpty() ? kWhereBureau : kWhereLocal;
}

// The folder and name a save proposes; false ends the save without writing.
bool TVnRoot::ChooseSaveTarget(bool saveAs, bool k3, bool& askName)
{
    const QString title = k3 ? QStringLiteral("Nytt filnamn för Vantrol K3")
                             : GroupMessageText(saveAs ? 162 : 161);
    const int where = SaveLocation(saveAs, k3);
    if (where == kWhereCancelled)
        return false;
    const bool named = !DocumentFileName().isEmpty();
    askName = saveAs || !named;
    if (askName)
        SetBureauDocument(where == kWhereBureau);
    bool toBureau = where == kWhereBureau || (IsBureauDocument() && !named);
    IVnSaveRegister& reg = VnSaveRegister();
    if (toBureau && reg.BureauServerInUse()) {
        if (!PrepareBureauFolder(toBureau, askName))
            return false;
    } else {
        m_saveFolder = named ? SaveFolderOf(DocumentFileName()) : QString();
        const QString file = named ? QFileInfo(DocumentFileName()).fileName() : QString();
        const int dot = file.indexOf(u'.' + kGroupFileExtension, 0, Qt::CaseInsensitive);
        m_saveName = dot > 0 ? file.left(dot) : QString();
        if (m_saveName.isEmpty()) {
            m_saveName = DefaultGroupFileName(*this);
            // A document not named as a group file (a backup copy) is never written silently
            // under the default name: that file may exist and belong to another group.
            askName = askName || named;
        }
        m_saveName += u'.' + kGroupFileExtension;
    }
    // A backup copy opened as a document is never saved over its own name.
    const int backup = m_saveName.indexOf(QLatin1String(".~vt"), 0, Qt::CaseInsensitive);
    if (backup >= 0 && backup == m_saveName.indexOf(u'.')) {
        m_saveName = m_saveName.left(m_saveName.size() - 4) + u'.' + kGroupFileExtension;
        askName = true;
    }
    // Restored work is written over its group's file unasked only while that file is as it was at
    // the auto-save: saved since (by another run, after the crash), it may hold work the restored
    // copy lacks. No asks for another name.
    if (!askName && named && OwnFileTimeAtAutoSave().isValid()) {
        const QFileInfo own(DocumentFileName());
        if (own.exists() && own.lastModified() > OwnFileTimeAtAutoSave()
            && AskGroupQuestion(0, QStringLiteral("Filen %1 er endret etter at arbeidet ble lagret automatisk. "
                                                  "Vil du erstatte den med det gjenopprettede arbeidet?")
                                       .arg(DocumentFileName()))
                   != kGroupAnswerYes)
            askName = true;
    }
    if (askName) {
        m_saveFolder = named ? SaveFolderOf(DocumentFileName()) : SaveFolderWithSlash(GetSaveFolder(true));
        if (!toBureau) {
            const TVnSaveHooks& hooks = VnSaveHooks();
            if (!hooks.SaveDialog || !hooks.SaveDialog(title, kGroupFileExtension, kGroupFileFilter, m_saveName, m_saveFolder))
                return false;
            m_saveFolder = SaveFolderWithSlash(m_saveFolder);
        }
    }
    if (toBureau) {
        m_saveFolder = SaveFolderWithSlash(m_clientFolder);
        const TJuridicalPerson* parent = ParentCompany();
        if (m_clientFolder.isEmpty()
            || !reg.AskBureauFileName(GetVnGlo().ClientId, parent ? parent->Period : QString(), m_saveName,
                                      m_saveFolder))
            return false;
    }
    if (OutsideCheckedOutFolder(m_saveFolder)) {
        ShowGroupMessage(QStringLiteral("I2596"), 237);
        return false;
    }
    return !(askName && QFileInfo::exists(m_saveFolder + m_saveName)
             && AskGroupQuestion(50, m_saveFolder + m_saveName) != kGroupAnswerYes);
}

bool TVnRoot::WriteGroupFile(bool& written)
{
    IVnSaveRegister& reg = VnSaveRegister();
    const bool registerOnline = reg.ConnectedToBureauServer() && reg.BureauServerInUse() && IsBureauDocument()
                                && reg.EnsureLoggedIn();
    const QString path = m_saveFolder + m_saveName;
    bool result = true;
    try {
        bool saved = false;
        try {
            saved = TDefaultStorageManager::SaveDocument(this, path);
        } catch (const std::bad_alloc&) {
            // Short of memory the save ends, not the program: the file is as it was, and the group
            // stays open with every change still to save.
            vn::LogCaughtError(QStringLiteral("TVnRoot.WriteGroupFile"));
            ShowGroupMessage(QStringLiteral("F2568"), kMsgNoMemoryToSave);
            return false;
        }
        if (!saved)
            return false;
        written = true;
        m_clientFolder.clear();
        SetOwnFileTimeAtAutoSave(QDateTime());
        if (registerOnline) {
            try {
                if (reg.RegisterGroup(path))
                    reg.SaveGroupStage(path);
            } catch (const Exception& e) {
                result = false;
                ShowSaveText(QStringLiteral("F2567"), QStringLiteral("En uventet feil oppsto ved oppdatering av ")
                                                      + reg.DisplayName() + u'.' + TechnicalText(e.Message()));
            }
        }
        try {
            // The auto-save copy is the saved file, so a crash now recovers what was saved.
            // A root without a number (all ten taken, or no application) is never auto-saved.
            if (RootNumber() >= 0) {
                UnlockDocumentFile();
                const QString autoSave = AutoSaveFileName();
                QFile::remove(autoSave);
                QFile::copy(path, autoSave);
                LockDocumentFile();
            }
        } catch (const Exception& e) {
            result = false;
            ShowSaveText(QStringLiteral("F2569"),
                     QStringLiteral("En uventet feil oppsto ved gjennoppretting av : ") + path + TechnicalText(e.Message()));
        }
        if (const TVnSaveHooks& hooks = VnSaveHooks(); hooks.Saved)
            hooks.Saved(path);
    } catch (const ENumberedMessage& e) {
        // A refusal the user can act on says so in its own words; the file is as it was.
        ShowGroupMessage(QStringLiteral("F2568"), e.Number(), e.Parameter());
        return false;
    } catch (const Exception& e) {
        ShowSaveText(QStringLiteral("F2568"), QStringLiteral("En uventet feil oppsto ved lagring av: ") + path
                                              + TechnicalText(e.Message()));
        return false;
    }
    return result;
}

bool TVnRoot::SaveDocument(bool saveAs, bool k3)
{
    const bool bureauBefore = IsBureauDocument();
    bool askName = false;
    bool written = false;
    if (!ConfirmDroppingUnreadNotes(*this))
        return false;
    // A bureau document is always backed up: the register's copy is the only other one.
    SetBackupOnSave(GetMakeBackupAtSave() || IsBureauDocument());
    if (!ChooseSaveTarget(saveAs, k3, askName)) {
        SetBureauDocument(bureauBefore);
        return false;
    }
    SetStorageBackupFolder(IsBureauDocument() && !m_clientFolder.isEmpty() ? SaveFolderWithSlash(m_clientFolder)
                                                                          : GetBackupFolderForSave());
    const bool result = WriteGroupFile(written);
    if (!written)
        SetBureauDocument(bureauBefore);
    else
        TellBackupFailure();
    return result;
}
