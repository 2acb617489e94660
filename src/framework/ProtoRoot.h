#pragma once

#include "framework/DataApi.h"
#include "framework/ProtoGroup.h"
#include "System/Data/DataProviderItem.h"
#include "System/Base/storage/StorageEntry.h"

#include <QString>
#include <cstdint>

class TZOLStorageUnit;

// Request codes of the platform request message.
constexpr std::uint32_t kPlatformRequestMessage = 5118;
constexpr std::uint16_t kRequestGroupChanged = 5217;

// The record handed by reference as LParam of the platform request message.
struct TRequestRecord
{
    // 13 a document group changed, 11 a text request of a monitor, 7 a request about a value
    std::uint8_t Kind = 0;
    std::int32_t RootId = -1; // the root the request concerns; -1 any
    std::uint8_t Page = 0;
    std::int16_t Instance = 0;
    std::int32_t Argument = 0; // kind 7: the requester's value (a field number in its low 16 bits)
    const TValuePath* Path = nullptr; // kind 7
    std::int32_t Data = 0;            // kind 7: the requester's data word
    const QString* Text = nullptr; // kind 11
    TProtoGroup* Group = nullptr;  // kind 13
    // What some request codes read or fill (a caption, a command-state record, a rectangle);
    // the code says its type.
    void* Reference = nullptr;
};
constexpr std::uint8_t kRequestKindPath = 7;
constexpr std::uint8_t kRequestKindText = 11;
constexpr std::uint8_t kRequestKindGroup = 13;

// A group that asks the main window to refresh when its content changes and when it goes away.
class TProtoInfoGroup : public TProtoGroup
{
public:
    TProtoInfoGroup(int capacity, int delta);
    ~TProtoInfoGroup() override;

    int AddChild(TProtoGroup* item) override;
    // Sends a group-changed request with the code up the tree to the application.
    void NotifyChanged(std::uint16_t code, TProtoGroup* group);

protected:
    // Tells the views that this group goes and frees its items, once; a derived destructor calls
    // it when it must free the items before its own fields go.
    void Dismantle();

private:
    bool m_dismantled = false;
};

// A document below a root; its type decides which monitor window shows it.
class TProtoEngine : public TProtoInfoGroup
{
public:
    TProtoEngine(int capacity, int delta);

    std::uint8_t DocType() const { return m_docType; }
    void SetDocType(std::uint8_t type) { m_docType = type; }
    // The id of the root above; raises when the engine hangs below no root. Engines that stand
    // for no document file answer their own.
    virtual int RootId() const;

private:
    std::uint8_t m_docType = 0;
};

// The id of the root a document group belongs to: a root's own id, an engine's RootId (which
// raises below no root), for other groups the first root above; -1 without a group or root.
int GroupRootId(const TProtoGroup* group);

// One open document file: the group of its documents, the owner of its storage unit and of a
// private temporary folder. Ids are unique for the run and never reused.
class TProtoRoot : public TProtoInfoGroup, public IStorageSaveNotification, public IStorageSaver,
                   public IDataProviderItem
{
public:
    TProtoRoot();
    ~TProtoRoot() override;

    int RootId() const { return m_rootId; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // The private temporary folder, with a trailing separator.
    const QString& TempFolder() const { return m_tempFolder; }
    bool Destroying() const { return m_destroying; }

    // The unit registered under this root id, created for the application when missing.
    TZOLStorageUnit* StorageUnit();

    bool GetModified() const override;
    void SetModified(bool value) override;
    void CollectStorageEntries(IStorageWriteManager* collector) override;

    // Report data: a root serves no address kind until a higher layer says so.
    virtual bool HandlesAddressKind(const QString& kind);
    int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                  const TZolAddressRef& address) override;
    bool ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override;
    int ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                       const TZolAddressRef& address) override;
    double ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override;
    QString ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                          const TZolAddressRef& address) override;
    double ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                           const TZolAddressRef& address) override;
    bool AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                    const TZolAddressRef& address) override;
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack* iterators,
                                                         TProviderDefaultList* defaults,
                                                         const TZolAddressRef& address) override;
    // Both handed to the storage unit.
    void BeginSave(IStorageWriteManager& writer) override;
    void EndSave(IStorageWriteManager& writer) override;
    // Called when the root is closed; empty here.
    virtual void Done();

    TObject* GetObject() override { return this; }
    bool InitSectionData(const QString& data) override;
    bool DoneSectionData(const QString& data) override;
    bool Accepts(const QString& kind) override { return HandlesAddressKind(kind); }
    // Hands the root's entries to the writer.
    void Save(IStorageWriteManager& writer, const TXMLEntryType& parent) override;

    // The name of the private temporary folder for a root id: the program's temporary folder, the
    // application code, the user in network mode or "Root", ".", the id as at least three
    // upper-case hexadecimal digits, "_" and a new braced GUID.
    static QString GetTempFolderName(int rootId);

private:
    void CreateTempFolder();
    void DeleteTempFolder();

    QString m_name;
    int m_rootId;
    QString m_tempFolder;
    bool m_destroying = false;
};
