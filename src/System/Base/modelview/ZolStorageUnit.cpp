#include "System/Base/modelview/ZolStorageUnit.h"

#include "System/Base/modelview/ZolEventManager.h"
#include "platform/Exception.h"

namespace {

int32_t NextStorageUnitId()
{
    static int32_t counter = 0;
    return ++counter;
}

} // namespace

TZOLStorageUnit::TZOLStorageUnit(IZOLModelManagerInitializator* initializator)
    : m_id(NextStorageUnitId()), m_initializator(initializator)
{
}

TZOLStorageUnit::~TZOLStorageUnit()
{
    // A manager whose removal fails still goes: a destructor cannot stop half-way.
    for (int i = GetModelManagerCount() - 1; i >= 0; --i) {
        try {
            RemoveModelManagerAt(i);
        } catch (...) {
            if (i < GetModelManagerCount())
                m_modelManagers.erase(m_modelManagers.begin() + i);
        }
    }
}

int TZOLStorageUnit::IndexOf(TZOLModelManagerClass cls) const
{
    // The manager's own class must match: one of a derived class is not found under its base.
    for (size_t i = 0; i < m_modelManagers.size(); ++i) {
        IZOLModelManager& manager = *m_modelManagers[i];
        if (std::type_index(typeid(manager)) == cls)
            return int(i);
    }
    return -1;
}

std::shared_ptr<IZOLModelManager> TZOLStorageUnit::GetModelManager(TZOLModelManagerClass cls)
{
    const int index = IndexOf(cls);
    if (index >= 0)
        return m_modelManagers[size_t(index)];
    std::shared_ptr<IZOLModelManager> manager = GetZOLModelManagerFactory().CreateModelManager(cls);
    m_modelManagers.push_back(manager);
    manager->SetStorageUnit(this);
    if (m_state.testFlag(TZOLModelManagerState::Loading))
        manager->SetState(manager->GetState() | TZOLModelManagerState::Loading);
    manager->Initialize(m_initializator);
    return manager;
}

std::shared_ptr<IZOLModelManager> TZOLStorageUnit::FindModelManager(TZOLModelManagerClass cls) const
{
    const int index = IndexOf(cls);
    return index >= 0 ? m_modelManagers[size_t(index)] : nullptr;
}

std::shared_ptr<IZOLModelManager> TZOLStorageUnit::GetModelManagerAt(int index) const
{
    if (index < 0 || index >= GetModelManagerCount())
        throw EArgumentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_modelManagers[size_t(index)];
}

void TZOLStorageUnit::RemoveModelManager(TZOLModelManagerClass cls)
{
    const int index = IndexOf(cls);
    if (index >= 0)
        RemoveModelManagerAt(index);
}

void TZOLStorageUnit::RemoveModelManagerAt(int index)
{
    const std::shared_ptr<IZOLModelManager> manager = m_modelManagers[size_t(index)];
    manager->SetState(manager->GetState() | TZOLModelManagerState::Closing);
    GetZOLEventManager().FireEvent(ekModelManagerRemoved, manager->GetObject());
    const auto it = std::find(m_modelManagers.begin(), m_modelManagers.end(), manager);
    if (it != m_modelManagers.end())
        m_modelManagers.erase(it);
    manager->Close();
}

bool TZOLStorageUnit::IsModified()
{
    for (const auto& manager : m_modelManagers) {
        if (manager->IsModified())
            return true;
    }
    return false;
}

void TZOLStorageUnit::ClearModified()
{
    for (const auto& manager : m_modelManagers)
        manager->ClearModified();
}

void TZOLStorageUnit::SetState(TZOLModelManagerStates state)
{
    const bool loading = state.testFlag(TZOLModelManagerState::Loading);
    if (loading != m_state.testFlag(TZOLModelManagerState::Loading)) {
        for (const auto& manager : m_modelManagers) {
            TZOLModelManagerStates own = manager->GetState();
            own.setFlag(TZOLModelManagerState::Loading, loading);
            manager->SetState(own);
        }
    }
    m_state = state;
}

TZOLStorageUnitManager::TZOLStorageUnitManager()
{
    // The units fire hub events while they are freed at program end, so the hub must be made
    // first and destroyed last.
    GetZOLEventManager();
}

TZOLStorageUnitManager::~TZOLStorageUnitManager() = default;

TZOLStorageUnit* TZOLStorageUnitManager::AddStorageUnit(IZOLModelManagerInitializator* initializator)
{
    m_units.push_back(std::make_unique<TZOLStorageUnit>(initializator));
    TZOLStorageUnit* unit = m_units.back().get();
    GetZOLEventManager().FireEvent(ekStorageUnitAdded, unit);
    return unit;
}

void TZOLStorageUnitManager::RemoveStorageUnit(int32_t id)
{
    TZOLStorageUnit* unit = FindStorageUnit(id);
    if (!unit)
        return;
    GetZOLEventManager().FireEvent(ekStorageUnitRemoved, unit);
    unit->SetState(unit->GetState() | TZOLModelManagerState::Closing);
    const auto it = std::find_if(m_units.begin(), m_units.end(),
                                 [unit](const auto& owned) { return owned.get() == unit; });
    if (it == m_units.end())
        return;
    std::unique_ptr<TZOLStorageUnit> owned = std::move(*it);
    m_units.erase(it);
}

TZOLStorageUnit* TZOLStorageUnitManager::FindStorageUnit(int32_t id) const
{
    for (const auto& unit : m_units) {
        if (unit->Id() == id)
            return unit.get();
    }
    return nullptr;
}

TZOLStorageUnitManager& GetZOLStorageUnitManager()
{
    static TZOLStorageUnitManager manager;
    return manager;
}
