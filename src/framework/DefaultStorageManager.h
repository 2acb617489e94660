#pragma once

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QString>
#include <functional>

class TSeRoot;

// The refusals of a document open or save, after the file's metadata.
VN_DECLARE_EXCEPTION(EStorageWrongPassword, EStorageException);
VN_DECLARE_EXCEPTION(EStorageCheckedOut, EStorageException);
VN_DECLARE_EXCEPTION(EStorageSimpleCheckedOut, EStorageCheckedOut);
VN_DECLARE_EXCEPTION(EStorageWrongApplication, EStorageException);
VN_DECLARE_EXCEPTION(EStorageTooNewVersion, EStorageException);
VN_DECLARE_EXCEPTION(EStorageOldVersion, EStorageException);
VN_DECLARE_EXCEPTION(EStorageDuzoCRCMismatch, EStorageException);

// The document data format this program writes as "SeVer" and the oldest release text it reads.
constexpr int kDocumentDataFormat = 1104;
// The metadata value of an auto-save file naming the document's own file (none for a document
// never saved).
inline const QString kAutoSaveOwnFileKey = QStringLiteral("DocumentFile");
// The time, UTC with milliseconds in ISO 8601, of that file when the auto-save was written.
inline const QString kAutoSaveOwnFileTimeKey = QStringLiteral("DocumentFileTime");
inline constexpr const char* kOldestDocumentVersion = "2002";

// What the layers above this one answer about documents. Every hook has a safe default: older
// formats are unknown (status 2), no start view, checked-out documents never open, the forms-engine
// checksum is unknown (its check is skipped) and no password prompt (cancelled).
struct TDocumentStorageHooks
{
    // Loads an older, non-zip document into the root; answers a document status (0 loaded).
    std::function<int(const QString& fileName, TSeRoot* root)> OpenDocumentInto;
    // Examines an older-format document and fills the metadata; answers a document status.
    std::function<int(const QString& fileName, TStorageMetaData& metaData)> CheckLegacyDocumentFile;
    std::function<bool(TSeRoot* root)> ShowDocumentStartView;
    std::function<bool()> AllowCheckedOutOpen;
    // The checksum of the forms-engine core; empty while none is registered.
    std::function<QString()> RootCrc;
    // The password prompt; true with the typed text when confirmed.
    std::function<bool(bool opening, QString& password)> RequestPassword;
};
// Replaces the hooks; missing ones take their defaults.
void SetDocumentStorageHooks(const TDocumentStorageHooks& hooks);
TDocumentStorageHooks& DocumentStorageHooks();

// The application code a document's "BaseId" must carry; empty means the program's own. A foreign
// import sets it for its duration.
QString ExpectedBaseId();
void SetExpectedBaseId(const QString& baseId);

// Values of the document being opened that its readers had to leave out (form data saved by other
// forms, which they list in the log). After the document has opened the user is told their number
// once (message 10667); a failed open says nothing of them.
void AddValuesLeftOutOnLoad(qint64 count);
// Values of the document being opened that are damaged in the file, named by the reader (form and
// field, and why: "skjema K1 nr. 1, felt F6 (skrevet to ganger)"). After the document has opened
// the user is told once which (message 10876); the rest of the document is opened, and what was
// left out is no change of the user's. A failed open says nothing of them.
void AddDamagedValuesOnLoad(const QStringList& named);

// Set for the whole of an open or save; automatic saves wait while it is.
bool StorageBusy();

// The current document password: the owner code every save writes and every open compares.
QString CurrentDocumentPassword();
void SetCurrentDocumentPassword(const QString& password);

// The application's checks and hand-over of a document's metadata.
class TDefaultMetaDataUtils : public IMetaDataUtils
{
public:
    TDefaultMetaDataUtils(TSeRoot* root, bool passToRoot) : m_root(root), m_passToRoot(passToRoot) {}
    void CheckMetaData(TStorageMetaData& metaData, bool opening) override;
    void BeforeLoad(IStorageReadManager&, void*) override {}
    void AfterLoad(IStorageReadManager&, void*, bool) override {}
    void BeforeOverwrite(const TStorageMetaData&, const TStorageMetaData&) override {}
    // Whether the root started a conversion for the document being opened.
    bool ConversionStarted() const { return m_conversionStarted; }
    void SetConversionStarted(bool value) { m_conversionStarted = value; }

private:
    void CheckCheckOut(TStorageMetaData& metaData, bool opening);
    void CheckVersions(TStorageMetaData& metaData);
    void StartConversionIfOlder(TStorageMetaData& metaData);

    TSeRoot* m_root;
    bool m_passToRoot;
    bool m_conversionStarted = false;
};

// Opens, saves and auto-saves one document root.
class TDefaultStorageManager
{
public:
    explicit TDefaultStorageManager(TSeRoot* root) : m_root(root) {}
    // Loads into the root; one password prompt on a wrong password. The root is closed on failure.
    void Load(const QString& fileName);
    // False when the user cancelled the old-password prompt: nothing was written.
    static bool SaveDocument(TSeRoot* root, const QString& fileName);
    // Writes the root to its auto-save file, leaving its file lock alone, and clears its
    // auto-save mark; nothing for a root without a number.
    static void AutoSaveDocument(TSeRoot* root);
    static void FillMetaData(TSeRoot* root, TStorageMetaData& metaData);
    // Sets the "Description" of a document file's metadata, leaving the rest of the file as it
    // is; a root that has the file open takes the new text too, for its later saves. Raises with
    // the reason when the file cannot be written so; false when the user cancelled the password
    // prompt of a protected file or the text is the one the file holds: nothing was written.
    static bool ChangeDocumentDescription(const QString& fileName, const QString& description);

private:
    void CloseRoot();
    void FinishLoad(TDefaultMetaDataUtils& utils);
    void EndConversionAfterFailure(TDefaultMetaDataUtils& utils);

    TSeRoot* m_root;
};

// Opens a document file into a new root, locks the file and answers the root; nullptr when no
// further root can be opened.
TSeRoot* LoadDocumentFile(const QString& fileName, bool activate);
// The open status of a document file (0, 1, 3, 4, 5, 6) with the metadata filled.
int CheckDocumentFile(const QString& fileName, TStorageMetaData& metaData, bool raiseErrors);
// Raises the exception of an older-format status; nothing for 0.
void RaiseDocumentStatus(int status, const QString& fileName);
// The password prompt of the hooks.
bool RequestDocumentPassword(bool opening, QString& password);
