#pragma once

#include "System/Base/modelview/DataModelTypes.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/storage/FileStorage.h"
#include "System/Base/storage/StorageEntry.h"

#include <QIODevice>

#include <vector>

// The container of one open document's model managers. A manager is created the first time it is
// asked for, through the model-manager registry, so a document carries only the managers that were
// used or that its file contained. Owned by the storage-unit manager.
//
// Saved as one index entry of type "ZOLStorageUnit" without data files, whose children are its
// managers' entries in the order of the manager list.
class TZOLStorageUnit : public TObject, public IStorageSaveNotification, public IStorageWriteEntry
{
public:
    explicit TZOLStorageUnit(IZOLModelManagerInitializator* initializator);
    ~TZOLStorageUnit() override;
    TZOLStorageUnit(const TZOLStorageUnit&) = delete;
    TZOLStorageUnit& operator=(const TZOLStorageUnit&) = delete;

    // A new unit takes the next number of a process-wide counter; the owning document root then
    // sets its own root id, by which the unit is found.
    int32_t Id() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }

    // The unit's manager of that class, created (and initialised) when missing.
    std::shared_ptr<IZOLModelManager> GetModelManager(TZOLModelManagerClass cls);
    template <class T>
    std::shared_ptr<T> GetModelManager()
    {
        return std::dynamic_pointer_cast<T>(GetModelManager(typeid(T)));
    }
    // The unit's manager of that class, or none; never creates.
    std::shared_ptr<IZOLModelManager> FindModelManager(TZOLModelManagerClass cls) const;
    template <class T>
    std::shared_ptr<T> FindModelManager() const
    {
        return std::dynamic_pointer_cast<T>(FindModelManager(typeid(T)));
    }
    void RemoveModelManager(TZOLModelManagerClass cls);
    int GetModelManagerCount() const { return int(m_modelManagers.size()); }
    std::shared_ptr<IZOLModelManager> GetModelManagerAt(int index) const;

    // True when any manager is modified (asked in list order, stopping at the first).
    bool IsModified();
    void ClearModified();

    TZOLModelManagerStates GetState() const { return m_state; }
    // Hands a change of Loading on to every manager; Closing stays with the unit.
    void SetState(TZOLModelManagerStates state);

    IZOLModelManagerInitializator* Initializator() const { return m_initializator; }
    TFileStorage& FileStorage() { return *m_fileStorage; }

    // The managers that want to hear of a save are told in list order; one that fails to begin makes
    // those already begun end again. EndSave tells all of them and reports every failure at once.
    void BeginSave(IStorageWriteManager& writeManager) override;
    void EndSave(IStorageWriteManager& writeManager) override;

    QString GetEntryType() const override;
    QString GetDescription() const override;
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    // Each manager that is an entry is written below the unit's entry, then each that saves itself
    // saves below it (a manager doing both does both, entry first).
    void WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                       TWriteSettings& settings) override;

private:
    std::vector<IStorageSaveNotification*> SaveNotifications() const;

    int IndexOf(TZOLModelManagerClass cls) const;
    void RemoveModelManagerAt(int index);

    std::unique_ptr<TFileStorage> m_fileStorage;
    int32_t m_id;
    std::vector<std::shared_ptr<IZOLModelManager>> m_modelManagers;
    IZOLModelManagerInitializator* m_initializator;
    TZOLModelManagerStates m_state;
};

// Reads a "ZOLStorageUnit" entry back: its children, the managers' entries, are read with the unit
// as their target while the unit is Loading. The target handed in (a TObject) is either the unit
// itself or an IZOLModelManagerInitializator that gets a new unit.
class TZOLStorageUnitReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;

    void Load(void* target) override;
    bool ReadChildren(IStorageReadManager& readManager, void* target) override;
    void EndLoad(void* target) override;

private:
    TZOLStorageUnit* GetStorageUnit(void* target);
    TZOLStorageUnit* m_unit = nullptr;
};

extern const QString kZOLStorageUnitEntryType; // "ZOLStorageUnit"

// The open storage units, by the owning document's id, in the order of their creation.
class TZOLStorageUnitManager
{
public:
    TZOLStorageUnitManager();
    ~TZOLStorageUnitManager();

    // Creates a unit, appends it and fires hub event 3 with it.
    TZOLStorageUnit* AddStorageUnit(IZOLModelManagerInitializator* initializator);
    // Fires hub event 4, marks the unit Closing and frees it (its managers are removed from the
    // last to the first). Nothing when no open unit has that id.
    void RemoveStorageUnit(int32_t id);
    TZOLStorageUnit* FindStorageUnit(int32_t id) const;
    int GetCount() const { return int(m_units.size()); }
    TZOLStorageUnit* GetItem(int index) const { return m_units.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TZOLStorageUnit>> m_units;
};

// The manager of the open storage units, created on first use.
TZOLStorageUnitManager& GetZOLStorageUnitManager();
