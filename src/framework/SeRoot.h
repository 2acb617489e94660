#pragma once

#include "framework/ProtoRoot.h"
#include "platform/FileLock.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

// Document type of info documents and of query-overview documents.
constexpr std::uint8_t kDocTypeInfoDocument = 11;
constexpr std::uint8_t kDocTypeQovDocument = 15;

// An info document below a root (document type 11), identified by its id.
class TProtoInfoDocument : public TProtoEngine, public IStorageSaver
{
public:
    explicit TProtoInfoDocument(int id);
    int Id() const { return m_id; }
    // Reads the document's record from an older-format document stream.
    virtual void ReadLegacyStream(QIODevice& stream) = 0;

    // The caption of the window that shows the document.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // What the window showing it last said: whether it holds any text.
    bool HasText() const { return m_hasText; }
    void SetHasText(bool value) { m_hasText = value; }

protected:
    int m_id;

private:
    QString m_name;
    bool m_hasText = false;
};

// A query-overview document below a root (document type 15).
class TProtoQOVDocument : public TProtoEngine, public IStorageSaver
{
public:
    TProtoQOVDocument(int id, std::uint8_t mode, const QString& name);
    int Id() const { return m_id; }
    std::uint8_t Mode() const { return m_mode; }
    const QString& DocumentName() const { return m_name; }
    virtual void ReadLegacyStream(QIODevice& stream) = 0;

protected:
    int m_id;
    std::uint8_t m_mode;
    QString m_name;
};

// How roots make the concrete info and query-overview documents; the libraries that hold those
// classes register them. Without one, asking a root for a new document raises.
using TInfoDocumentCreator = std::function<std::unique_ptr<TProtoInfoDocument>(int id)>;
using TQovDocumentCreator =
    std::function<std::unique_ptr<TProtoQOVDocument>(int id, std::uint8_t mode, const QString& name)>;
void SetInfoDocumentCreator(TInfoDocumentCreator creator);
void SetQovDocumentCreator(TQovDocumentCreator creator);

// The root layer of the start-up framework: a root number 0 to 9 that names the auto-save file,
// the document file, the info and query-overview documents.
class TSeRoot : public TProtoRoot
{
public:
    TSeRoot();
    ~TSeRoot() override;

    // The number, taken from the application's free numbers on first use and kept; -1 when all ten
    // are taken (such a root is never auto-saved).
    int RootNumber();
    // The number as it stands, without taking one.
    int AssignedRootNumber() const { return m_rootNumber; }
    // Takes that number in place of the one held (a restored document writes its auto-save file
    // again); false when another running copy holds it.
    bool AssignRootNumber(int number);

    const QString& DocumentFileName() const { return m_documentFileName; }
    void SetDocumentFileName(const QString& name) { m_documentFileName = name; }
    bool FileLocked() const { return m_fileLocked; }
    bool EverModified() const { return m_everModified; }
    // Changed since its last automatic save: set by every SetModified(true), cleared only when the
    // root has been written to its auto-save file.
    bool NeedsAutoSave() const { return m_needsAutoSave; }
    void SetNeedsAutoSave(bool value) { m_needsAutoSave = value; }
    void SetBureauDocument(bool value) { m_bureauDocument = value; }
    // Work restored from an auto-save that kept its own file: the time that file bore when the
    // auto-save was written (else the auto-save's own time), so that a save can tell whether the
    // file has changed on disk since; invalid for any other document and once it has been saved.
    const QDateTime& OwnFileTimeAtAutoSave() const { return m_ownFileTimeAtAutoSave; }
    void SetOwnFileTimeAtAutoSave(const QDateTime& time) { m_ownFileTimeAtAutoSave = time; }
    // The user chose to open the document although it is checked out.
    bool OpenedCheckedOut() const { return m_openedCheckedOut; }
    void SetOpenedCheckedOut(bool value) { m_openedCheckedOut = value; }
    // The declaration mode saved with the document; 0 here.
    virtual int DeclarationMode() const { return 0; }
    // The "Description" of the document file's metadata, as it was read with the file or changed
    // in the file since; every save writes it again.
    const QString& DocumentDescription() const { return m_documentDescription; }
    void SetDocumentDescription(const QString& value) { m_documentDescription = value; }

    // Marking the root unmodified also tells its attachments that the document is clean.
    void SetModified(bool value) override;
    void CollectStorageEntries(IStorageWriteManager* collector) override;

    // Holds the document file in the process's locked-file list while the root is open.
    void LockDocumentFile();
    void UnlockDocumentFile();

    // The auto-save file of this root's number.
    virtual QString AutoSaveFileName();
    virtual bool IsBureauDocument() const { return m_bureauDocument; }
    // Reads the query-overview and info document blocks that follow an older-format document's
    // content; seVer is the file's "SeVer" value.
    virtual void ReadLegacyStream(QIODevice& stream, int seVer);
    virtual void BeginLoad();
    virtual void EndLoad(bool result);
    // A document of an older version: its form data go through a converter. Start answers false
    // when none could be started (the data are then read as stored); Finish runs after a load
    // that succeeded, End after every load that started one (its failure reaches the loader).
    virtual bool StartConversion(const QString& fileVersion);
    virtual void FinishConversion();
    virtual void EndConversion();
    // Ends a conversion whose load failed: the converter is freed and nothing more is done.
    virtual void AbandonConversion();
    // The document and VLM ids of a forms-engine form; -1 here.
    virtual int DocumentIdOf(TProtoEngine* document);
    virtual int VlmIdOf(TProtoEngine* document);
    // The id of the document of a kind with that name, and of the VLM with that name, which a new
    // forms-engine form that names them takes; -1 (none) here, and no root of this program keeps
    // such names.
    virtual int NamedDocumentId(std::uint8_t kind, const QString& name, const QString& formName);
    virtual int NamedVlmId(std::uint8_t kind, const QString& name);
    // Where auto-save files live: the user's private temporary root, which outlives a run so that
    // a later start finds them.
    virtual QString GetTempDir() const;
    // The auto-save file of a number; a negative number gives the pattern of all of the user's.
    virtual QString GetAutoSaveFileName(int number) const;

    // The first info document with the id, created and added when missing.
    TProtoInfoDocument* GetInfoDocument(int id);
    TProtoQOVDocument* GetQovDocument(int id, std::uint8_t mode, const QString& name);
    // Creates a query-overview document with the lowest free id and answers the id.
    int NewQovDocument(std::uint8_t mode, const QString& name);

    // Another running copy of the program holds the number's auto-save file.
    static bool RootNumberHeldElsewhere(int number);
    // The auto-save file of a number in the user's private temporary root; a negative number
    // gives the pattern of all numbers.
    static QString AutoSaveFileOfNumber(int number);

private:
    QString AutoSaveName(int number) const;
    static QString RootNumberLockFile(int number);
    bool ClaimRootNumber(int number);
    void ReleaseRootNumber();

    int m_rootNumber = -1;
    vn::FileLock m_numberLock;
    QString m_documentFileName;
    QString m_documentDescription;
    bool m_fileLocked = false;
    bool m_everModified = false;
    bool m_needsAutoSave = false;
    bool m_bureauDocument = false;
    QDateTime m_ownFileTimeAtAutoSave;
    bool m_openedCheckedOut = false;
};

// Passes over an info or query-overview document block of an older-format document stream; a
// stream without the block is left where it was. Files of SeVer 770 and older carry no block
// length and cannot be skipped.
void SkipInfoDocumentBlock(QIODevice& stream, int seVer);
void SkipQovDocumentBlock(QIODevice& stream, int seVer);
