#pragma once

#include "System/Base/ApplicationEvents.h"
#include "System/Base/modelview/ZolModelManager.h"
#include "System/Base/storage/StorageEntry.h"
#include "platform/FileLock.h"
#include "platform/XmlDom.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Outside files attached to a document (spreadsheets, texts, anything the user attaches), with a
// description, a group name and an optional link. While the document is open each attached file
// lives as a working copy in a folder "~TempDirN" of its own under the program's temporary folder,
// where outside programs may open and change it; every save takes the working copies as they are
// on disk into the document, and a changed working copy makes the document modified.

VN_DECLARE_EXCEPTION(EExternalDocumentStorageException, EStorageException);

extern const QString kExternalDocumentManagerEntryType; // "EXTERNAL_DOCUMENT_manager"
extern const QString kExternalDocumentDataEntryType;    // "EXTERNAL_DOCUMENT_Data"

// What an attachment is: a copy of a file, a path to a file, or a web address.
enum TExternalDocumentKind : std::uint8_t {
    edkNone = 0,
    edkFileCopy = 1,
    edkFilePath = 2,
    edkUrl = 3,
};

class TExternalDocumentManager;

// The stored "info" of one attachment.
struct TExternalDocumentInfo
{
    QString OriginalFileName;
    QString FileDateTime;
    QString UniqueId;
    QString FilePath;
    QString Url;
    QString Description;
    QString GroupName;
    // The older form of the metadata: the first child element of "metadata", as text.
    QString MetaData;

    static TExternalDocumentInfo FromElement(vn::XmlNode info);
};

// One attached file.
class TExternalDocument : public TObject, public IStorageWriteEntry
{
public:
    // A new, empty attachment: a new unique id, kind 0 until filled.
    explicit TExternalDocument(TExternalDocumentManager* manager);
    // An attachment read from a document, its file already extracted to workingCopy (empty for
    // one without a file copy).
    TExternalDocument(const QString& workingCopy, const TExternalDocumentInfo& info, TExternalDocumentManager* manager);
    // Deletes the working copy's "~TempDirN" folder unless KeepFiles is set.
    ~TExternalDocument() override;

    const QString& UniqueId() const { return m_uniqueId; }
    std::uint8_t Kind() const { return m_kind; }
    void SetKind(std::uint8_t kind) { m_kind = kind; }
    const QString& SourceFileName() const { return m_sourceFileName; }
    void SetSourceFileName(const QString& name);
    const QString& FilePath() const { return m_filePath; }
    void SetFilePath(const QString& path);
    const QString& Url() const { return m_url; }
    void SetUrl(const QString& url) { m_url = url; }
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& text) { m_description = text; }
    const QString& GroupName() const { return m_groupName; }
    void SetGroupName(const QString& name) { m_groupName = name; }
    // The working copy's full path.
    const QString& TempFile() const { return m_tempFile; }
    void SetTempFile(const QString& path);
    // With its point; from the source file name (a file copy) or the file path.
    const QString& Extension() const { return m_extension; }
    TExternalDocumentManager* Manager() const { return m_manager; }
    void SetManager(TExternalDocumentManager* manager) { m_manager = manager; }
    vn::XmlDocument& MetaDataDocument() { return m_metaData; }
    bool KeepFiles() const { return m_keepFiles; }
    void SetKeepFiles(bool keep) { m_keepFiles = keep; }

    // A file copy whose working copy another program holds open.
    bool IsOpen() const;
    // The working copy's time stamp, read again unless it is a spreadsheet another program holds.
    QDateTime GetFileDateTime();
    // Once a change of the working copy was seen it stays seen, until ResetChanged.
    bool HasChanged();
    // Takes the working copy's current time stamp as the unchanged one.
    void ResetChanged();

    QString GetEntryType() const override { return kExternalDocumentDataEntryType; }
    QString GetDescription() const override;
    bool HasStreams() override { return true; }
    // The working copy; during an automatic save also when another program holds it.
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    // The metadata document, when there is one.
    std::unique_ptr<QIODevice> NextStream(TWriteSettings& settings) override;
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    void UpdateExtension();
    bool ReadTimeStamp(QDateTime& stamp) const;

    QString m_uniqueId;
    std::uint8_t m_kind = edkNone;
    QString m_sourceFileName;
    QString m_filePath;
    QString m_url;
    QString m_description;
    QString m_groupName;
    QString m_tempFile;
    QString m_extension;
    TExternalDocumentManager* m_manager;
    vn::XmlDocument m_metaData;
    QDateTime m_loadTimeStamp;
    QDateTime m_currentTimeStamp;
    bool m_changed = false;
    bool m_streamPhase = false;
    bool m_keepFiles = false;
    // Keeps others from writing the working copy while a save reads it.
    vn::FileLock m_streamLock;
};

// The attachments of one document: a model manager of its storage unit, saved as one entry with
// a child entry per attachment.
class TExternalDocumentManager : public TZOLModelManager, public IStorageWriteEntry
{
public:
    TExternalDocumentManager();
    ~TExternalDocumentManager() override;

    int Count() const { return int(m_documents.size()); }
    TExternalDocument* Items(int index) const;
    // Appends the attachment, makes this its manager, then Changed.
    TExternalDocument* Add(std::unique_ptr<TExternalDocument> document);
    // Marks the manager modified (except while the document is being read) and calls OnChange.
    void Changed();

    // Modified, or some attachment's working copy changed on disk.
    bool IsModified() override;
    // Every attachment takes its working copy as unchanged; OnChange is called with nullptr.
    void ClearModified() override;
    // On every idle pass of the application, when switched on: looks for changed working copies.
    void IdleCheck();

    // Called with the manager when the attachments change, with nullptr when the document is clean.
    std::function<void(TExternalDocumentManager*)> OnChange;

    // The folder under which the working copies' folders are made; the program's temporary folder
    // until the application sets it.
    const QString& TempFolder() const { return m_tempFolder; }
    void SetTempFolder(const QString& folder);
    bool IdleCheckEnabled() const { return m_idleCheck; }
    void SetIdleCheckEnabled(bool enabled) { m_idleCheck = enabled; }

    // No views: attachments are opened by their own programs.
    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView*) override
    {
        return nullptr;
    }
    // Hands the manager to the application, which sets the temporary folder and the idle check.
    void Initialize(IZOLModelManagerInitializator* initializator) override;

    QString GetEntryType() const override { return kExternalDocumentManagerEntryType; }
    QString GetDescription() const override { return QStringLiteral("Embedded documents"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                       TWriteSettings& settings) override;

private:
    std::vector<std::unique_ptr<TExternalDocument>> m_documents;
    TApplicationEvents m_applicationEvents;
    QString m_tempFolder;
    bool m_idleCheck = false;
    bool m_modified = false;
};

// A new working-copy path under baseFolder: the first folder "~TempDir1", "~TempDir2", ... that
// does not exist yet is made (for this attachment alone) and the file name's base name put in it.
// Only the last name of a stored path counts, so a name from a document never leads elsewhere.
// Raises EExternalDocumentStorageException when no folder can be made.
QString MakeExternalTempPath(const QString& baseFolder, const QString& fileName);
// The name a working copy takes for a stored file name: its last name after "\" or "/" and a
// drive, with characters no file name may hold replaced by "_"; "_" for a name that stays empty,
// "." or "..".
QString ExternalWorkingCopyName(const QString& fileName);

// Reads "EXTERNAL_DOCUMENT_manager": the target is the storage unit (whose manager is fetched or
// made) or the manager itself; each child is read into the manager.
class TExternalDocumentManagerStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    bool ReadChildren(IStorageReadManager& readManager, void* target) override;
};

// Reads "EXTERNAL_DOCUMENT_Data": file 0 is extracted straight into a new working copy, file 1 is
// the metadata document.
class TExternalDocumentStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    ~TExternalDocumentStorageReadEntry() override;
    void ReadInfo(vn::XmlNode info) override;
    std::unique_ptr<QIODevice> CreateStream(int fileNumber, void* target) override;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;

private:
    TExternalDocumentInfo m_info;
    QString m_baseFolder;
    QString m_workingCopy;
    TExternalDocument* m_document = nullptr;
};

// Registers the manager class with the model-manager registry and its two entry types; a second
// call changes nothing.
void RegisterExternalDocuments();
void UnregisterExternalDocuments();
