/*
 * Loads, saves, checks and relabels document files through the storage routines, handing each of
 * them a TDefaultMetaDataUtils whose CheckMetaData refuses a file by throwing. On a load that
 * check also begins the root's load and starts the conversion of an older file; Load then
 * completes both in a fixed order, or closes the root. The hooks, the busy count, the expected
 * base id and the notes on lost values are globals shared by all documents. The current password
 * is shared as well, and is swapped for a typed one while a protected file is read or overwritten.
 */
#include "framework/DefaultStorageManager.h"

#include "framework/ClientRegisterConnection.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/SeRoot.h"
#include "framework/TvBasic.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/StorageComment.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kMsgTooOld = 10080;
constexpr int kMsgTooNew = 10081;
constexpr int kMsgLegacyWrongPassword = 10084;
constexpr int kMsgOpenCheckedOut = 10657;
constexpr int kMsgWrongApplication = 10681;
constexpr int kMsgCrcMismatch = 10682;
constexpr int kMsgValuesLeftOut = 10667;
constexpr int kMsgValuesDamaged = 10876;
// The damaged values the message names; the log lists them all.
constexpr qsizetype kDamagedNamed = 10;
constexpr int kPasswordWidth = 5;
constexpr int kAnswerYes = 6;

TDocumentStorageHooks g_hooks;
QString g_expectedBaseId;
int g_busy = 0;
qint64 g_valuesLeftOut = 0;
QStringList g_valuesDamaged;

// Holds the busy flag for one operation.
struct BusyScope
{
    // A count, not a plain mark, so nested operations keep StorageBusy true until the outermost
    // one ends.
    BusyScope() { ++g_busy; }
    ~BusyScope() { --g_busy; }
};

QString ProgramVersion()
{
    return GetZOLGlobal().ShortVersion();
}

QString WrongApplicationText()
{
    return TvGetMsgTextFmt(kMsgWrongApplication, {TvMsgParam(ApplicationTitle())});
}

bool AskOpenCheckedOut(const QString& name, const QString& time)
{
    return TvAskMsgFmt(kMsgOpenCheckedOut, {TvMsgParam(name), TvMsgParam(time)}, 0, kTvButtonsYesNo) == kAnswerYes;
}

QString TypedPassword(const QString& typed)
{
    // The cut matches the one in SetCurrentDocumentPassword: "abcdefg" becomes "ABCDE".
    return typed.left(kPasswordWidth).toUpper();
}

} // namespace

void SetDocumentStorageHooks(const TDocumentStorageHooks& hooks)
{
    g_hooks = hooks;
}

TDocumentStorageHooks& DocumentStorageHooks()
{
    return g_hooks;
}

void AddValuesLeftOutOnLoad(qint64 count)
{
    g_valuesLeftOut += count;
}

void AddDamagedValuesOnLoad(const QStringList& named)
{
    // A value reported twice is listed once, so the number of further values in the message counts
    // distinct ones.
    for (const QString& value : named)
        if (!g_valuesDamaged.contains(value))
            g_valuesDamaged << value;
}

QString ExpectedBaseId()
{
    return g_expectedBaseId;
}

void SetExpectedBaseId(const QString& baseId)
{
    g_expectedBaseId = baseId;
}

bool StorageBusy()
{
    return g_busy > 0;
}

QString CurrentDocumentPassword()
{
    return GetGloClass().Password();
}

void SetCurrentDocumentPassword(const QString& password)
{
    // Cut to the same width as a typed password but with its case kept, as CheckMetaData compares
    // without regard to case.
    GetGloClass().SetPassword(password.left(kPasswordWidth));
}

bool RequestDocumentPassword(bool opening, QString& password)
{
    // Without a hook the answer is false, the same as a cancelled prompt.
    return g_hooks.RequestPassword && g_hooks.RequestPassword(opening, password);
}

// ---- TDefaultMetaDataUtils ----

void TDefaultMetaDataUtils::CheckMetaData(TStorageMetaData& metaData, bool opening)
{
    // The password is tested first, so a wrong one is refused before any check-out question or
    // version message. A file without a password passes whatever the current one is.
    const QString password = metaData.GetMetaData(QStringLiteral("Password"));
    if (!password.isEmpty() && password.compare(CurrentDocumentPassword(), Qt::CaseInsensitive) != 0)
        throw EStorageWrongPassword(QStringLiteral("Wrong password."));
    CheckCheckOut(metaData, opening);
    // Application, version and form checksum matter only for reading the content; a file that is
    // not being opened is done here.
    if (!opening)
        return;
    const QString baseId = metaData.GetMetaData(QStringLiteral("BaseId"));
    // An expected id that has been set replaces the program's own code. A file that carries no
    // BaseId is let through.
    const QString expected = g_expectedBaseId.isEmpty() ? GetZOLGlobal().ApplicationCode() : g_expectedBaseId;
    if (!baseId.isEmpty() && baseId != expected)
        throw EStorageWrongApplication(WrongApplicationText());
    CheckVersions(metaData);
    // The root is touched only after all checks have passed, so a refused file never begins a
    // load. BeginLoad comes before the conversion is started.
    if (m_passToRoot && m_root) {
        m_root->BeginLoad();
        m_root->SetDocumentDescription(metaData.GetDescription());
        StartConversionIfOlder(metaData);
    }
}

void TDefaultMetaDataUtils::CheckCheckOut(TStorageMetaData& metaData, bool opening)
{
    const bool allowed = g_hooks.AllowCheckedOutOpen && g_hooks.AllowCheckedOutOpen();
    if (metaData.GetMetaData(QStringLiteral("SCO_CHECKEDOUT")) == QLatin1String("LOCKED")) {
        const QString name = metaData.GetMetaData(QStringLiteral("SCO_CHECKEDOUT_NAME"));
        const QString time = metaData.GetMetaData(QStringLiteral("SCO_CHECKEDOUT_TIME"));
        // The question stands last, so the user is asked only when a yes can be followed. Getting
        // past this condition also proves that m_root is set, which the next call needs.
        if (!(opening && m_root && allowed && AskOpenCheckedOut(name, time)))
            throw EStorageSimpleCheckedOut(QStringLiteral("Utcheckad av: %1, %2").arg(name, time));
        m_root->SetOpenedCheckedOut(true);
    }
    if (metaData.GetMetaData(QStringLiteral("CheckedOut")) == QLatin1String("True")) {
        const QString name = metaData.GetMetaData(QStringLiteral("Handläggare"));
        const QString time = metaData.GetMetaData(QStringLiteral("CheckedOutTime"));
        if (opening && m_root && allowed && AskOpenCheckedOut(name, time)) {
            m_root->SetOpenedCheckedOut(true);
            return;
        }
        // Reached when the user said no or could not be asked. The override then lets the file
        // through, but the root is not marked as opened checked out.
        const TVorakConnectionBase* connection = ClientRegisterConnection();
        if (!(connection && connection->OverrideCheckOut()))
            throw EStorageCheckedOut(QStringLiteral("Utcheckad av: %1, %2").arg(name, time));
    }
}

void TDefaultMetaDataUtils::CheckVersions(TStorageMetaData& metaData)
{
    const QString fileVersion = metaData.GetMetaData(QStringLiteral("FileVersion"));
    const QString program = ProgramVersion();
    // By their numbers: "98.4" is an old version, not one above "2021.1".
    if (CompareReleaseTexts(fileVersion, program) > 0)
        throw EStorageTooNewVersion(TvGetMsgText(kMsgTooNew));
    const QString oldest = QLatin1String(kOldestDocumentVersion) + QStringLiteral(".0");
    // Only noted here and raised after the format test, so a file with an old version but a format
    // above the program's own is reported as too new.
    const bool tooOld = CompareReleaseTexts(fileVersion, oldest) < 0;
    // An empty text or one like "12a" leaves this false, while "12 " passes after trimming.
    bool numeric = false;
    const int seVer = metaData.GetMetaData(QStringLiteral("SeVer")).trimmed().toInt(&numeric);
    // A format number that cannot be read is refused like an unreadable version, never taken
    // for an older format.
    if (!numeric) {
        if (tooOld)
            throw EStorageOldVersion(TvGetMsgText(kMsgTooOld));
        throw EStorageTooNewVersion(TvGetMsgText(kMsgTooNew));
    }
    if (seVer > kDocumentDataFormat)
        throw EStorageTooNewVersion(TvGetMsgText(kMsgTooNew));
    if (tooOld)
        throw EStorageOldVersion(TvGetMsgText(kMsgTooOld));
    const QString rootCrc = metaData.GetMetaData(QStringLiteral("RootCrc"));
    // A checksum missing on either side, or no hook to supply the program's own, turns the
    // comparison below off.
    const QString ownCrc = g_hooks.RootCrc ? g_hooks.RootCrc() : QString();
    // A file of an older version is converted; one of this version must have been saved with these
    // very forms, since every change of the forms comes with a new version.
    if (fileVersion == program && !rootCrc.isEmpty() && !ownCrc.isEmpty() && rootCrc != ownCrc) {
        vn::LogLine(QStringLiteral("TDefaultMetaDataUtils.CheckMetaData: the form data of version %1 with checksum %2 "
                                   "do not fit the program's version %3 with checksum %4")
                        .arg(fileVersion, rootCrc, program, ownCrc));
        throw EStorageDuzoCRCMismatch(TvGetMsgTextFmt(
            kMsgCrcMismatch, {TvMsgParam(fileVersion), TvMsgParam(rootCrc), TvMsgParam(program), TvMsgParam(ownCrc)}));
    }
}

void TDefaultMetaDataUtils::StartConversionIfOlder(TStorageMetaData& metaData)
{
    const QString fileVersion = metaData.GetMetaData(QStringLiteral("FileVersion"));
    // An equal version needs no conversion, and a newer one was refused by CheckVersions before.
    // The result is kept because Load must later finish or abandon exactly the conversion that was
    // started.
    if (!fileVersion.isEmpty() && CompareReleaseTexts(fileVersion, ProgramVersion()) < 0)
        m_conversionStarted = m_root->StartConversion(fileVersion);
}

// ---- TDefaultStorageManager ----

void TDefaultStorageManager::FillMetaData(TSeRoot* root, TStorageMetaData& metaData)
{
    metaData.SetMetaData(QStringLiteral("SeVer"), QString::number(kDocumentDataFormat));
    metaData.SetMetaData(QStringLiteral("BaseId"), GetZOLGlobal().ApplicationCode());
    metaData.SetMetaData(QStringLiteral("FileVersion"), ProgramVersion());
    metaData.SetMetaData(QStringLiteral("Bureau"), root->IsBureauDocument() ? QStringLiteral("1") : QStringLiteral("0"));
    // Only the last digit is stored, followed by a blank: mode 12 gives "2 ".
    metaData.SetMetaData(QStringLiteral("DeklMode"), QString::number(root->DeclarationMode() % 10) + QLatin1Char(' '));
    // An empty password is written too; CheckMetaData reads it as no protection.
    metaData.SetMetaData(QStringLiteral("Password"), CurrentDocumentPassword());
    metaData.SetDescription(root->DocumentDescription());
    if (TProtoPlatForm* app = TProtoPlatForm::Application())
        app->FillDocumentMetaData(metaData);
}

void TDefaultStorageManager::CloseRoot()
{
    if (TProtoPlatForm* app = TProtoPlatForm::Application())
        app->CloseRoot(m_root->RootId());
}

// Runs at most two rounds, the second after the single password prompt. A failure of the reading
// or of its completion closes the root before the exception goes on, so the caller must not
// continue with that document.
void TDefaultStorageManager::Load(const QString& fileName)
{
    bool prompted = false;
    bool remembered = false;
    QString oldPassword;
    for (;;) {
        // Made anew for each round, so the conversion mark of a failed one does not carry over.
        TDefaultMetaDataUtils utils(m_root, true);
        // Reset in each round, so the messages at the end speak only of the round that succeeded.
        g_valuesLeftOut = 0;
        g_valuesDamaged.clear();
        try {
            LoadStorage(fileName, &utils, m_root->StorageUnit());
        } catch (const EStorageWrongPassword&) {
            EndConversionAfterFailure(utils);
            QString typed;
            // A second wrong password is not asked about again; it ends the load like a cancelled
            // prompt.
            if (!prompted && RequestDocumentPassword(true, typed)) {
                prompted = true;
                if (!remembered) {
                    oldPassword = CurrentDocumentPassword();
                    remembered = true;
                }
                SetCurrentDocumentPassword(TypedPassword(typed));
                continue;
            }
            CloseRoot();
            if (remembered && !oldPassword.isEmpty())
                SetCurrentDocumentPassword(oldPassword.toUpper());
            throw EStorageWrongPassword(QStringLiteral("Feil passord!"));
        } catch (const EStorageWrongFileFormat&) {
            EndConversionAfterFailure(utils);
            // The older format's reader fills the root itself, so success leaves the loop without
            // FinishLoad. Without a hook the status is 2, which the call below turns into the
            // unknown-format exception.
            const int status = g_hooks.OpenDocumentInto ? g_hooks.OpenDocumentInto(fileName, m_root) : 2;
            try {
                RaiseDocumentStatus(status, fileName);
            } catch (...) {
                CloseRoot();
                throw;
            }
            break;
        } catch (const std::exception&) {
            EndConversionAfterFailure(utils);
            try {
                // The root may have begun its load before the failure, so it is told that the load
                // failed. An error from that is swallowed, so that the rethrow below passes on the
                // original one.
                m_root->EndLoad(false);
            } catch (...) {
            }
            CloseRoot();
            throw;
        }
        FinishLoad(utils);
        break;
    }
    // The typed password served this file only, so the earlier one comes back. If there was none,
    // the typed one stays in force and FillMetaData writes it with the next save.
    if (remembered && !oldPassword.isEmpty())
        SetCurrentDocumentPassword(oldPassword.toUpper());
    // The forms' readers listed the values in the log; the user hears of them once.
    if (g_valuesLeftOut > 0) {
        // Emptied before the message is shown, so the same values are not reported again.
        const qint64 count = std::exchange(g_valuesLeftOut, 0);
        TvShowMsgFmt(QStringLiteral("V2504"), kMsgValuesLeftOut, {TvMsgParam(count)});
    }
    if (!g_valuesDamaged.isEmpty()) {
        const QStringList damaged = std::exchange(g_valuesDamaged, {});
        // With 13 damaged values the text holds the first ten, separated by "; ", and then " og 3
        // til".
        QString named = damaged.mid(0, kDamagedNamed).join(QStringLiteral("; "));
        if (damaged.size() > kDamagedNamed)
            named += QStringLiteral(" og %1 til").arg(damaged.size() - kDamagedNamed);
        TvShowMsgFmt(QStringLiteral("V2505"), kMsgValuesDamaged, {TvMsgParam(named)});
    }
}

// The converter finishes its work on the loaded data, the root completes the load, and the
// conversion ends (for a group its own steps run then); a failure of any closes the document.
void TDefaultStorageManager::FinishLoad(TDefaultMetaDataUtils& utils)
{
    try {
        // The converter works before EndLoad(true), while the root still counts as loading.
        if (utils.ConversionStarted())
            m_root->FinishConversion();
    } catch (...) {
        EndConversionAfterFailure(utils);
        try {
            m_root->EndLoad(false);
        } catch (...) {
        }
        CloseRoot();
        throw;
    }
    try {
        m_root->EndLoad(true);
    } catch (...) {
        // EndLoad has already been tried here, so it is not called a second time; only the
        // conversion is abandoned.
        EndConversionAfterFailure(utils);
        CloseRoot();
        throw;
    }
    if (!utils.ConversionStarted())
        return;
    // Cleared before EndConversion, because from here on the conversion counts as ended: a failure
    // below closes the root but abandons nothing.
    utils.SetConversionStarted(false);
    try {
        m_root->EndConversion();
    } catch (...) {
        CloseRoot();
        throw;
    }
}

void TDefaultStorageManager::EndConversionAfterFailure(TDefaultMetaDataUtils& utils)
{
    if (!utils.ConversionStarted())
        return;
    // The mark goes first, so AbandonConversion runs at most once for a conversion, even if it
    // throws.
    utils.SetConversionStarted(false);
    m_root->AbandonConversion();
}

namespace {

// The document's own lock comes back on every exit, and the busy flag goes.
struct SaveScope
{
    // The busy member is set up before this body unlocks the file and released after the
    // destructor's body has locked it again, so StorageBusy is true for as long as the lock is
    // away.
    explicit SaveScope(TSeRoot* root) : root(root) { root->UnlockDocumentFile(); }
    ~SaveScope()
    {
        // The destructor also runs while a failed save unwinds, where a second exception would end
        // the program, so a lock that cannot be taken again is ignored. A document without an
        // existing file has nothing to lock.
        try {
            if (!root->DocumentFileName().isEmpty() && QFileInfo::exists(root->DocumentFileName()))
                root->LockDocumentFile();
        } catch (...) {
        }
    }
    TSeRoot* root;
    BusyScope busy;
};

void SaveRoot(TSeRoot* root, TStorageMetaData& metaData, const QString& fileName, const TWriteSettings* settings)
{
    TDefaultMetaDataUtils utils(root, false);
    SaveStorage({StorageObjectOf(*root)}, metaData, fileName, settings, &utils);
}

// Runs a write over a document file that may be protected by another password than the current
// one: on a wrong password the user is asked for it once and the write runs again with it. False
// when the user cancelled the prompt.
bool WriteWithDocumentPassword(const std::function<void()>& write)
{
    try {
        write();
    } catch (const EStorageWrongPassword&) {
        QString typed;
        if (!RequestDocumentPassword(false, typed))
            return false;
        const QString current = CurrentDocumentPassword();
        // The typed password only gets past the check of the existing file. SaveDocument has
        // filled its metadata before this, so the new file still carries the current password.
        SetCurrentDocumentPassword(TypedPassword(typed));
        try {
            write();
        } catch (...) {
            // The current password comes back on failure as well. A second wrong password is not
            // asked about again but goes to the caller as an exception.
            SetCurrentDocumentPassword(current);
            throw;
        }
        SetCurrentDocumentPassword(current);
    }
    return true;
}

// The open root whose document is that file, if any.
TSeRoot* RootOfDocumentFile(const QString& fileName)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    // The canonical path resolves links and relative parts, so two spellings of one file compare
    // equal. It is empty for a file that does not exist, which therefore belongs to no root.
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    if (!app || wanted.isEmpty())
        return nullptr;
    for (int i = 0; i < app->Count(); ++i) {
        auto* root = dynamic_cast<TSeRoot*>(app->RootAt(i));
        if (root && !root->DocumentFileName().isEmpty()
            && QFileInfo(root->DocumentFileName()).canonicalFilePath() == wanted)
            return root;
    }
    return nullptr;
}

} // namespace

bool TDefaultStorageManager::SaveDocument(TSeRoot* root, const QString& fileName)
{
    TStorageMetaData metaData;
    FillMetaData(root, metaData);
    SaveScope scope(root);
    // The models forget what they changed while they are written; a save that then fails leaves
    // the document unsaved, so it must still count as modified.
    struct StillModifiedOnFailure
    {
        TSeRoot* root;
        // The number at the start is compared with the number at the end, so only a failure of
        // this save counts: started while one exception is already unwinding, it reacts at two,
        // not at one.
        int exceptions = std::uncaught_exceptions();
        ~StillModifiedOnFailure()
        {
            if (std::uncaught_exceptions() > exceptions)
                root->SetModified(true);
        }
    } stillModified{root};
    // A cancelled prompt leaves the document's file name and its modified mark as they were.
    if (!WriteWithDocumentPassword([&] { SaveRoot(root, metaData, fileName, nullptr); }))
        return false;
    // Set only after the write has succeeded and before the scope ends, so SaveScope locks the
    // newly named file and, after a failure, the old one.
    root->SetDocumentFileName(fileName);
    root->SetModified(false);
    return true;
}

bool TDefaultStorageManager::ChangeDocumentDescription(const QString& fileName, const QString& description)
{
    TSeRoot* root = RootOfDocumentFile(fileName);
    // A root that has the file open holds it locked, which would count as another program's
    // lock; it lets go for the change and takes the lock again on every exit.
    std::optional<SaveScope> scope;
    if (root)
        scope.emplace(root);
    TDefaultMetaDataUtils utils(root, false);
    // The caller gets false both for a cancelled prompt and when the storage routine reports no
    // change.
    bool changed = false;
    if (!WriteWithDocumentPassword([&] { changed = ChangeStorageDescription(fileName, description, &utils); }))
        return false;
    // The file holds the text already, so the open document has nothing more to save for it; its
    // later saves write it again.
    if (root)
        root->SetDocumentDescription(description);
    return changed;
}

void TDefaultStorageManager::AutoSaveDocument(TSeRoot* root)
{
    // The first automatic save gives the root its number; with all ten taken there is no file.
    if (root->RootNumber() < 0)
        return;
    TStorageMetaData metaData;
    FillMetaData(root, metaData);
    // The document's own file goes along, so a restored document is saved where it came from. A
    // name the metadata lines cannot hold is left out; the user is then asked for one.
    const QString own = root->DocumentFileName();
    if (!own.isEmpty() && !own.contains(u'\r') && !own.contains(u'\n')) {
        metaData.SetMetaData(kAutoSaveOwnFileKey, own);
        // Kept in UTC with milliseconds, so the time does not depend on the time zone. If the file
        // is gone, its name is stored alone.
        if (const QFileInfo file(own); file.exists())
            metaData.SetMetaData(kAutoSaveOwnFileTimeKey, file.lastModified().toUTC().toString(Qt::ISODateWithMs));
    }
    TWriteSettings settings;
    settings.SetAutoSave(1);
    TDefaultMetaDataUtils utils(root, false);
    SaveStorage({StorageObjectOf(*root)}, metaData, root->AutoSaveFileName(), &settings, &utils);
    // The document's own file has not been written, so clearing the modified mark is left to
    // SaveDocument.
    root->SetNeedsAutoSave(false);
}

// Gives nullptr only when there is no application or no root of the right kind; a file that cannot
// be loaded arrives as an exception from Load, which has closed the new root by then.
TSeRoot* LoadDocumentFile(const QString& fileName, bool activate)
{
    BusyScope busy;
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app)
        return nullptr;
    auto* root = dynamic_cast<TSeRoot*>(app->OpenNewRoot());
    if (!root)
        return nullptr;
    root->SetDocumentFileName(fileName);
    if (activate)
        app->ActivateRoot(root->RootId());
    TDefaultStorageManager(root).Load(fileName);
    if (activate && g_hooks.ShowDocumentStartView)
        g_hooks.ShowDocumentStartView(root);
    // Taken last, after Load has finished reading the file; later saves release this lock and take
    // it again through SaveScope.
    root->LockDocumentFile();
    return root;
}

int CheckDocumentFile(const QString& fileName, TStorageMetaData& metaData, bool raiseErrors)
{
    int status = 0;
    try {
        // Without a root CheckCheckOut cannot ask the user, so a file marked as locked is refused
        // here and ends in the handler below.
        TDefaultMetaDataUtils utils(nullptr, false);
        status = CheckStorageFile(fileName, &metaData, &utils);
    } catch (const std::exception&) {
        if (raiseErrors)
            throw;
        return 1;
    }
    if (status != 2)
        return status;
    // Status 2 alone leads to the older format's own check. Without a hook it stays an unknown
    // format.
    const int legacy = g_hooks.CheckLegacyDocumentFile ? g_hooks.CheckLegacyDocumentFile(fileName, metaData) : 2;
    if (legacy == 0)
        return 0;
    // A file locked by another application is reported as 4, also when errors are to be raised.
    if (legacy == 5)
        return 4;
    // Throws for every status but 0, which has been dealt with above, so the 1 below is returned
    // only when errors are not to be raised.
    if (raiseErrors)
        RaiseDocumentStatus(legacy, fileName);
    return 1;
}

// Turns a status of the older format's reader into the exception the storage routines use for the
// same failure, so callers handle both formats alike. Only status 0 returns.
void RaiseDocumentStatus(int status, const QString& fileName)
{
    switch (status) {
    case 0:
        return;
    case 2:
        throw EStorageWrongFileFormat(QStringLiteral("Unknown file format in file %1.").arg(fileName));
    case 3:
        throw EStorageOldVersion(TvGetMsgText(kMsgTooOld));
    case 4:
        throw EStorageTooNewVersion(TvGetMsgText(kMsgTooNew));
    case 5:
        throw EStorageException(QStringLiteral("The file %1 is locked by another application").arg(fileName));
    case 6:
        throw EStorageWrongPassword(TvGetMsgText(kMsgLegacyWrongPassword));
    case 15:
        throw EStorageException(QStringLiteral("The file %1 don't exists.").arg(fileName));
    case 20:
        throw EStorageWrongApplication(WrongApplicationText());
    default:
        break;
    }
    // Statuses 9 to 14 name the file in their message; a number without a case, such as 7, falls
    // through to "Unknown error 7."
    if (status >= 9 && status <= 14)
        throw EStorageException(QStringLiteral("Unknown error reading file %1.").arg(fileName));
    throw EStorageException(QStringLiteral("Unknown error %1.").arg(status));
}
