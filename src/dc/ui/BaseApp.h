#pragma once

#include "dc/ui/DcBaseApp.h"
#include "System/Base/DateTimeValue.h"

class TFeRoot;
class TSeRoot;

// Questions and messages of auto-save and recovery.
constexpr int kQuesRestoreAutoSave = 10001;
constexpr int kMsgAutoSaving = 10069;
constexpr int kMsgFileUnreadable = 10070;
constexpr int kMsgAutoSaveFailed = 10291;
constexpr int kQuesRestoreUnreadable = 10746;

// Window command telling the main window the application's modified flag was cleared.
constexpr std::uint16_t kCommandModifiedCleared = 5267;

// The last framework layer of the application object: single-file documents of the format before
// the zip documents. Their header is read and checked; their content (form data in the older
// core's format) is not read, so an acceptable one is refused as unreadable (status 12).
class TBaseApp : public TFeBaseApp
{
public:
    using TFeBaseApp::TFeBaseApp;
    ~TBaseApp() override;

    // The Fe start-up, then the storage manager's hooks for older files.
    bool Initialize() override;
    void Teardown() override;

    bool ShowAutoSaveStatus() const { return m_showAutoSaveStatus; }
    void SetShowAutoSaveStatus(bool value) { m_showAutoSaveStatus = value; }

    // The Se operation, then command 5267 to the main window.
    void ClearModified() override;

    // ---- auto-save and recovery ----
    // Writes each open root that changed since its last auto-save to its auto-save file; a root
    // whose write fails is tried again next time. A failure is reported (10291, with the folder
    // and the cause the system gives) once, and again only when its cause or folder changes or
    // after an auto-save that worked; every failure is logged.
    void AutoSave() override;
    // True; a product may refuse.
    virtual bool CanAutoSave() { return true; }
    // Restores the auto-save files of the numbers 0..9 that this program version wrote; with ask,
    // one question first (No erases them all). True when a file was accepted.
    virtual bool RecoverAutoSavedFiles(bool ask);
    // Opens one auto-save file as the current root, marked recovered (modified, no file name);
    // nullptr when it cannot be loaded, and nothing of it stays open.
    virtual TFeRoot* LoadAutoSavedFile(const QString& fileName);

    // The header of an older document into the metadata; its open status.
    int CheckLegacyDocumentFile(const QString& fileName, TStorageMetaData& metaData);
    // The status of loading an older document into a root: its header's status, 12 for one that
    // would be accepted.
    virtual int OpenDocumentInto(const QString& fileName, TSeRoot* root);
    // The numbered message of an open status.
    virtual void ShowOpenStatus(TProtoRoot* root, int status);

private:
    bool AskRestore(bool readable, TDateTime lastModified);
    void RestoreAutoSavedFile(const QString& fileName, int number);

    bool m_showAutoSaveStatus = true;
    // The folder and cause of the auto-save failure last reported; empty when none stands.
    QString m_autoSaveFailure;
    bool m_hooksInstalled = false;
};
