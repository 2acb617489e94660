#pragma once

#include "System/Base/modelview/DataModelTypes.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"

#include <vector>

// The container of one open document's model managers. A manager is created the first time it is
// asked for, through the model-manager registry, so a document carries only the managers that were
// used or that its file contained. Owned by the storage-unit manager.
class TZOLStorageUnit : public TZOLObject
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

private:
    int IndexOf(TZOLModelManagerClass cls) const;
    void RemoveModelManagerAt(int index);

    int32_t m_id;
    std::vector<std::shared_ptr<IZOLModelManager>> m_modelManagers;
    IZOLModelManagerInitializator* m_initializator;
    TZOLModelManagerStates m_state;
};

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
