#pragma once

#include "System/Base/storage/StorageIndex.h"
#include "System/Base/storage/StorageMetaData.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class IStorageReadManager;
class IStorageWriteManager;
struct TZipStoredEntry;

// Failures of the storage layer.
VN_DECLARE_EXCEPTION(EStorageException, Exception);
// A file that is not a document container.
VN_DECLARE_EXCEPTION(EStorageWrongFileFormat, EStorageException);
// Raised by a reader to cancel a read; reported as a cancelled read.
VN_DECLARE_EXCEPTION(ECancelReadException, EStorageException);
// An entry file cannot be extracted.
VN_DECLARE_EXCEPTION(ECorruptFileException, Exception);

// An object saved as one entry of a document container. The write manager takes ownership of
// every stream it is handed.
class IStorageWriteEntry
{
public:
    virtual ~IStorageWriteEntry() = default;
    // Must be registered with the entry factory for the entry to be read back.
    virtual QString GetEntryType() const = 0;
    virtual QString GetDescription() const = 0;
    // False leaves the whole entry out of the file: no files, no index element, no children.
    virtual bool HasStreams() = 0;
    virtual std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) = 0;
    // nullptr when done.
    virtual std::unique_ptr<QIODevice> NextStream(TWriteSettings& settings) = 0;
    virtual void WriteInfo(vn::XmlNode info, TWriteSettings& settings) = 0;
    // Calls the manager's WriteEntry for each child with entryElement as parent.
    virtual void WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                               TWriteSettings& settings) = 0;
};

// An object that saves itself as several entries, below parent (top level when it is null).
class IStorageSaver
{
public:
    virtual ~IStorageSaver() = default;
    virtual void Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent) = 0;
};

// An object told around a save.
class IStorageSaveNotification
{
public:
    virtual ~IStorageSaveNotification() = default;
    virtual void BeginSave(IStorageWriteManager& writeManager) = 0;
    virtual void EndSave(IStorageWriteManager& writeManager) = 0;
};

// The application's hooks around examining, opening and replacing documents. Target is the object
// a load fills (the document's storage unit), passed through untyped.
class IMetaDataUtils
{
public:
    virtual ~IMetaDataUtils() = default;
    // Refuses by raising. opening is false for a file about to be replaced.
    virtual void CheckMetaData(TStorageMetaData& metaData, bool opening) = 0;
    virtual void BeforeLoad(IStorageReadManager& readManager, void* target) = 0;
    // Also after a failed load (success false).
    virtual void AfterLoad(IStorageReadManager& readManager, void* target, bool success) = 0;
    virtual void BeforeOverwrite(const TStorageMetaData& oldMetaData, const TStorageMetaData& newMetaData) = 0;
};

// A data file of an entry that could not be unpacked, as the read manager hands it to the entry.
struct TUnpackFailure
{
    // Larger than it may unpack to; otherwise its data are damaged.
    bool TooLarge = false;
    // What the lower layers said, for the log.
    QString Message;
    // The file as stored, to be written back as it stands; null when even that could not be read.
    std::shared_ptr<const TZipStoredEntry> Stored;
};

// Base of every reader: one object per "entry" element of an index, with its child readers.
// Readers are made by a TStorageReadEntryClass and then initialised (ReadInfo, then the child
// readers), as virtual calls do not reach a derived class from a constructor.
class TStorageReadEntry
{
public:
    TStorageReadEntry(const TXMLEntryType& element, TStorageMetaData* metaData);
    virtual ~TStorageReadEntry();
    TStorageReadEntry(const TStorageReadEntry&) = delete;
    TStorageReadEntry& operator=(const TStorageReadEntry&) = delete;

    // ReadInfo with the "info" element, then CreateChildren. Run once, by ConstructReadEntry.
    void Initialize();

    virtual void ReadInfo(vn::XmlNode info);
    // Base: LoadChildren.
    virtual void Load(void* target);
    // Base: EndLoadChildren for all children.
    virtual void EndLoad(void* target);
    // stream may be null; a reader that keeps the stream moves it out, the rest is freed.
    virtual void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target);
    // A new in-memory stream open for reading and writing; nullptr skips the extraction.
    virtual std::unique_ptr<QIODevice> CreateStream(int fileNumber, void* target);
    // The most bytes a data file of this entry may unpack to in memory; 0 leaves it to the read
    // manager's bound. An entry that sets a bound of its own writes its files itself and holds
    // them to it: they are unpacked to that bound alone, without the ratio rule for files of
    // unknown origin.
    virtual qint64 MaxBytesInMemory() const { return 0; }
    // A data file that could not be unpacked (damaged, or larger than the bound): true when the
    // entry answers for it itself and the load goes on; the base leaves the whole load refused.
    virtual bool TakeUnpackFailure(const TUnpackFailure& /*failure*/, int /*fileNumber*/, void* /*target*/) { return false; }
    // False lets the read manager read the children.
    virtual bool ReadChildren(IStorageReadManager& readManager, void* target);

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Raises EArgumentError for an index out of range.
    TStorageReadEntry& GetChild(int index) const;

    const TXMLEntryType& Element() const { return m_element; }
    TStorageMetaData* MetaData() const { return m_metaData; }

protected:
    // A reader per child "entry"; unregistered types are skipped.
    void CreateChildren();
    // Load on each child; when child i fails, EndLoad runs on children 0 .. i-1 (their errors
    // ignored) and the failure is raised again.
    void LoadChildren(void* target);
    // EndLoad on children 0 .. n (all for -1), going on after failures; then one EStorageException
    // with the failures' messages in comma-text form.
    void EndLoadChildren(void* target, int n);

private:
    TXMLEntryType m_element;
    TStorageMetaData* m_metaData;
    std::vector<std::unique_ptr<TStorageReadEntry>> m_children;
};

// The class of a reader: constructs one (not yet initialised) for an element.
using TStorageReadEntryClass =
    std::function<std::unique_ptr<TStorageReadEntry>(const TXMLEntryType& element, TStorageMetaData* metaData)>;

template <class T>
TStorageReadEntryClass ReadEntryClassOf()
{
    return [](const TXMLEntryType& element, TStorageMetaData* metaData) -> std::unique_ptr<TStorageReadEntry> {
        return std::make_unique<T>(element, metaData);
    };
}

// Constructs and initialises a reader of that class.
std::unique_ptr<TStorageReadEntry> ConstructReadEntry(const TStorageReadEntryClass& entryClass,
                                                      const TXMLEntryType& element, TStorageMetaData* metaData);

struct TFactoryInfo
{
    QString TypeName;
    TStorageReadEntryClass EntryClass;
};

// The process-wide registry of reader classes by entry type name (exact, case-sensitive).
// Filled at start-up (RegisterStorage and the other libraries' Register functions).
class TStorageEntryFactory
{
public:
    std::vector<std::unique_ptr<TFactoryInfo>>& Items() { return m_items; }

private:
    std::vector<std::unique_ptr<TFactoryInfo>> m_items;
};

TStorageEntryFactory& GetStorageEntryFactory();
// Raises Exception "Entry registred twice in TStorageEntryFactory.RegisterEntry" for a name
// already registered unless replace is true.
void RegisterStorageEntry(const QString& typeName, TStorageReadEntryClass entryClass, bool replace = false);
void UnregisterStorageEntry(const QString& typeName);
const TFactoryInfo* FindFactoryInfo(const QString& typeName);
// A reader for the element's "type"; nullptr for an unregistered type.
std::unique_ptr<TStorageReadEntry> CreateReadEntry(const TXMLEntryType& element, TStorageMetaData* metaData);
