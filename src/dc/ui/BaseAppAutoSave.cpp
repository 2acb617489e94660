#include "dc/ui/BaseApp.h"

#include "framework/AutoWrite.h"
#include "framework/DefaultStorageManager.h"
#include "framework/FsFile.h"
#include "framework/GloClass.h"
#include "framework/SeRoot.h"
#include "framework/TvBasic.h"
#include "dc/FeRoot.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"
#include "System/Base/storage/ZipStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <set>

namespace {

constexpr int kBaseAppAnswerYes = 6;


// The backup-copy switch off and the hourglass up while auto-save writes; both restored however
// the writing ends.
class TBaseAppAutoSaveScope
{
public:
    TBaseAppAutoSaveScope() : m_backup(BackupOnSave())
    {
        SetBackupOnSave(false);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBaseAppAutoSaveScope()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        SetBackupOnSave(m_backup);
    }
    TBaseAppAutoSaveScope(const TBaseAppAutoSaveScope&) = delete;
    TBaseAppAutoSaveScope& operator=(const TBaseAppAutoSaveScope&) = delete;

private:
    bool m_backup;
};

QString BaseAppDateTimeText(TDateTime value)
{
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    const QDateTime moment(vn::DateOf(value), QTime(hour, minute, second, msec));
    return moment.toString(format.ShortDateFormat + u' ' + format.ShortTimeFormat);
}

// The document's own file as its auto-save file names it; empty when it names none or its folder is
// gone. With it the time that file bore at the auto-save, or the auto-save's own time when the
// auto-save does not say.
QString OwnFileOfAutoSave(const QString& autoSaveFile, QDateTime& ownTime)
{
    TStorageMetaData metaData;
    if (CheckDocumentFile(autoSaveFile, metaData, false) != 0)
        return {};
    const QString own = metaData.GetMetaData(kAutoSaveOwnFileKey);
    if (own.isEmpty() || !QFileInfo(QFileInfo(own).absolutePath()).isDir())
        return {};
    ownTime = QDateTime::fromString(metaData.GetMetaData(kAutoSaveOwnFileTimeKey), Qt::ISODateWithMs);
    if (!ownTime.isValid())
        ownTime = QFileInfo(autoSaveFile).lastModified();
    return own;
}

// The reason the system gave for a failed write, as the storage's error texts end with it ("Cannot
// write file "…": No space left on device"); the whole text when it names none. The folder is said
// beside it and the whole text is in the log.
QString SystemCause(const QString& text)
{
    const qsizetype colon = text.lastIndexOf(QStringLiteral(": "));
    const QString cause = colon >= 0 ? text.mid(colon + 2).trimmed() : QString();
    return cause.isEmpty() ? text : cause;
}

} // namespace

void TBaseApp::AutoSave()
{
    if (!CanAutoSave())
        return;
    bool statusPending = m_showAutoSaveStatus;
    {
        TBaseAppAutoSaveScope scope;
        for (int i = 0; i < Count(); ++i) {
            auto* root = dynamic_cast<TSeRoot*>(RootAt(i));
            if (!root || !root->NeedsAutoSave())
                continue;
            if (statusPending) {
                TvShowStatusMsgFmt(kMsgAutoSaving, {});
                statusPending = false;
            }
            try {
                TDefaultStorageManager::AutoSaveDocument(root);
                m_autoSaveFailure.clear();
            } catch (const std::exception& error) {
                // The root keeps its mark, so the next auto-save tries it again. Every few minutes
                // the same box would stop the user's work for nothing new: it comes once until
                // the cause or the folder changes.
                vn::LogCaughtError(QStringLiteral("TBaseApp.AutoSave"));
                const QString folder = QDir::toNativeSeparators(QFileInfo(root->AutoSaveFileName()).absolutePath());
                const QString cause = SystemCause(QString::fromUtf8(error.what()));
                const QString failure = folder + u'\n' + cause;
                if (failure != m_autoSaveFailure) {
                    m_autoSaveFailure = failure;
                    TvShowMsgFmt(QStringLiteral("F2520"), kMsgAutoSaveFailed, {TvMsgParam(folder), TvMsgParam(cause)});
                }
            }
        }
    }
    if (!statusPending)
        TvHideStatusMsg();
}

bool TBaseApp::AskRestore(bool readable, TDateTime lastModified)
{
    const int answer = readable ? TvAskMsgFmtEx(kQuesRestoreAutoSave, {TvMsgParam(BaseAppDateTimeText(lastModified))},
                                                1, QStringLiteral("QUES_10001"), kTvButtonsYesNo)
                                : TvAskMsgFmtEx(kQuesRestoreUnreadable, {TvMsgParam(QString())}, 1,
                                                QStringLiteral("QUES_10001"), kTvButtonsYesNo);
    return answer == kBaseAppAnswerYes;
}

bool TBaseApp::RecoverAutoSavedFiles(bool ask)
{
    bool accepted = false;
    for (int number = 0; number < kMaxOpenRoots; ++number) {
        const QString name = TSeRoot::AutoSaveFileOfNumber(number);
        // A copy of the program that runs beside this one still writes its own files.
        if (!FsFileExists(name) || TSeRoot::RootNumberHeldElsewhere(number))
            continue;
        TDateTime lastModified = 0;
        QString version;
        const bool readable = ReadAutoSaveInfo(name, lastModified, version);
        // Files of another program version are left to the clean-up at the end.
        if (readable && version != GetGloClass().GetVersion())
            continue;
        if (!accepted) {
            if (ask && !AskRestore(readable, lastModified)) {
                DeleteAutoSaveFiles();
                return false;
            }
            accepted = true;
        }
        RestoreAutoSavedFile(name, number);
    }
    return accepted;
}

void TBaseApp::RestoreAutoSavedFile(const QString& fileName, int number)
{
    if (TFeRoot* root = LoadAutoSavedFile(fileName)) {
        root->AssignRootNumber(number);
        return;
    }
    // Kept beside itself under a name the clean-up does not match, so the user can still hand it
    // on; the message names it.
    const QString kept = fileName + QStringLiteral(".bad");
    QFile::remove(kept);
    const bool renamed = QFile::rename(fileName, kept);
    TvShowMsgFmt(QStringLiteral("F2521"), kMsgFileUnreadable, {TvMsgParam(renamed ? kept : fileName)});
}

TFeRoot* TBaseApp::LoadAutoSavedFile(const QString& fileName)
{
    std::set<TProtoRoot*> before;
    for (int i = 0; i < Count(); ++i)
        before.insert(RootAt(i));
    TSeRoot* loaded = nullptr;
    try {
        loaded = LoadDocumentFile(fileName, true);
    } catch (const std::exception&) {
        vn::LogCaughtError(QStringLiteral("TBaseApp.LoadAutoSavedFile"));
    }
    auto* root = dynamic_cast<TFeRoot*>(loaded);
    if (!root) {
        // A load that fails leaves no half-read document open.
        for (int i = Count() - 1; i >= 0; --i) {
            TProtoRoot* other = RootAt(i);
            if (!before.count(other))
                CloseRoot(other->RootId());
        }
        return nullptr;
    }
    root->MarkRecovered();
    // Restored work still belongs to its group's file: saving writes there, without asking unless
    // the file has changed since the auto-save.
    QDateTime ownTime;
    if (const QString own = OwnFileOfAutoSave(fileName, ownTime); !own.isEmpty()) {
        root->SetDocumentFileName(own);
        root->SetOwnFileTimeAtAutoSave(ownTime);
        try {
            root->LockDocumentFile();
        } catch (const std::exception&) {
            vn::LogCaughtError(QStringLiteral("TBaseApp.LoadAutoSavedFile"));
            root->SetDocumentFileName(QString());
        }
    }
    return root;
}
