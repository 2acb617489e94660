/*
 * Keeps the model managers of each open document together, so that they are created, saved, read
 * and closed as one unit. The storage-unit manager owns the units, and each unit shares ownership
 * of its managers, which GetModelManager makes on demand through the factory. On reading,
 * TZOLStorageUnitReadEntry settles on one unit, marks it Loading, reads the child entries into it
 * and clears Loading before the children end their load. On removal the hub event goes out while
 * the unit or manager concerned is still listed, so that handlers can look it up; after that it
 * leaves its list and is freed or closed.
 */
#include "System/Base/modelview/ZolStorageUnit.h"

#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/Exception.h"
#include "platform/Log.h"

namespace {

int32_t NextStorageUnitId()
{
    // Raised before it is returned, so the first unit gets 1.
    static int32_t counter = 0;
    return ++counter;
}

} // namespace

const QString kZOLStorageUnitEntryType = QStringLiteral("ZOLStorageUnit");

// The file storage keeps its owner as void*, so the unit is converted to TObject* first: with
// several base classes the address may differ, and whoever reads the owner back must cast to that
// same type.
TZOLStorageUnit::TZOLStorageUnit(IZOLModelManagerInitializator* initializator)
    : m_fileStorage(std::make_unique<TFileStorage>(static_cast<TObject*>(this))), m_id(NextStorageUnitId()),
      m_initializator(initializator)
{
}

TZOLStorageUnit::~TZOLStorageUnit()
{
    // A manager whose removal fails still goes: a destructor cannot stop half-way.
    for (int i = GetModelManagerCount() - 1; i >= 0; --i) {
        // One try per manager, so that a failure in one does not keep the others from being
        // closed.
        try {
            RemoveModelManagerAt(i);
        } catch (...) {
            vn::LogCaughtError(QStringLiteral("TZOLStorageUnit: closing a model manager"));
            // The failure may have come before or after the manager left the list. With three
            // managers and i = 2, a failing Close leaves a count of 2 and nothing more to erase; a
            // failing event leaves 3, and the manager is erased here.
            if (i < GetModelManagerCount())
                m_modelManagers.erase(m_modelManagers.begin() + i);
        }
    }
}

int TZOLStorageUnit::IndexOf(TZOLModelManagerClass cls) const
{
    // The manager's own class must match: one of a derived class is not found under its base.
    for (size_t i = 0; i < m_modelManagers.size(); ++i) {
        // typeid looks at the object behind the reference, so this gives the manager's actual
        // class and not the interface.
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
    // Listed before Initialize runs, so that a request for the same class made from there finds
    // this manager instead of creating a second one.
    m_modelManagers.push_back(manager);
    manager->SetStorageUnit(this);
    // SetState tells managers only of a change of Loading, so one that is created in the middle of
    // a load has to pick the flag up here.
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

// The index is not checked: callers pass one from IndexOf or from a loop over the current count.
void TZOLStorageUnit::RemoveModelManagerAt(int index)
{
    // This copy keeps the manager alive after it has left the list, until Close has returned.
    const std::shared_ptr<IZOLModelManager> manager = m_modelManagers[size_t(index)];
    manager->SetState(manager->GetState() | TZOLModelManagerState::Closing);
    GetZOLEventManager().FireEvent(ekModelManagerRemoved, manager->GetObject());
    // Searched again by pointer, because event handlers may have changed the list and made the
    // index stale.
    const auto it = std::find(m_modelManagers.begin(), m_modelManagers.end(), manager);
    if (it != m_modelManagers.end())
        m_modelManagers.erase(it);
    // Closed after it has left the list, so code that runs from Close no longer finds it in the
    // unit.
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
    // Managers are told only when Loading really changes, and their other flags are kept. The loop
    // walks the list itself, so a manager's SetState must not add or remove managers of this unit.
    if (loading != m_state.testFlag(TZOLModelManagerState::Loading)) {
        for (const auto& manager : m_modelManagers) {
            TZOLModelManagerStates own = manager->GetState();
            own.setFlag(TZOLModelManagerState::Loading, loading);
            manager->SetState(own);
        }
    }
    // Set last: while the managers are being told, GetState still answers the old state.
    m_state = state;
}

// The pointers do not own anything and hold only while the managers stay in the unit. They are
// gathered anew for each call, so EndSave goes to the managers present at that time.
std::vector<IStorageSaveNotification*> TZOLStorageUnit::SaveNotifications() const
{
    std::vector<IStorageSaveNotification*> notified;
    for (const auto& manager : m_modelManagers) {
        if (auto* notification = dynamic_cast<IStorageSaveNotification*>(manager.get()))
            notified.push_back(notification);
    }
    return notified;
}

void TZOLStorageUnit::BeginSave(IStorageWriteManager& writeManager)
{
    BeginSaveAll(SaveNotifications(), writeManager);
}

void TZOLStorageUnit::EndSave(IStorageWriteManager& writeManager)
{
    EndSaveAll(SaveNotifications(), writeManager);
}

QString TZOLStorageUnit::GetEntryType() const
{
    return kZOLStorageUnitEntryType;
}

QString TZOLStorageUnit::GetDescription() const
{
    return QStringLiteral("Storage unit");
}

void TZOLStorageUnit::WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                                    TWriteSettings&)
{
    for (const auto& manager : m_modelManagers) {
        if (auto* entry = dynamic_cast<IStorageWriteEntry*>(manager.get()))
            writeManager.WriteEntry(*entry, entryElement);
        if (auto* saver = dynamic_cast<IStorageSaver*>(manager.get()))
            saver->Save(writeManager, entryElement);
    }
}

// The first call decides the unit and later calls answer the same one, whatever target they bring.
// Without that, Load, ReadChildren and EndLoad would each add a new unit for the same
// initializator. A null target fails both casts and ends in the exception.
TZOLStorageUnit* TZOLStorageUnitReadEntry::GetStorageUnit(void* target)
{
    if (m_unit)
        return m_unit;
    auto* object = static_cast<TObject*>(target);
    if (auto* unit = dynamic_cast<TZOLStorageUnit*>(object))
        m_unit = unit;
    else if (auto* initializator = dynamic_cast<IZOLModelManagerInitializator*>(object))
        m_unit = GetZOLStorageUnitManager().AddStorageUnit(initializator);
    else
        throw Exception(QStringLiteral("TZOLStorageUnitReadEntry.GetStorageUnit: aInfo is not a valid parameter."));
    return m_unit;
}

void TZOLStorageUnitReadEntry::Load(void* target)
{
    // The children get the unit and not the target handed in, which may be the initializator.
    LoadChildren(static_cast<TObject*>(GetStorageUnit(target)));
}

bool TZOLStorageUnitReadEntry::ReadChildren(IStorageReadManager& readManager, void* target)
{
    TZOLStorageUnit* unit = GetStorageUnit(target);
    // Set before the first child is read, so managers that the children create start out Loading
    // too.
    unit->SetState(unit->GetState() | TZOLModelManagerState::Loading);
    for (int i = 0; i < GetChildCount(); ++i)
        readManager.ReadEntry(GetChild(i), static_cast<TObject*>(unit));
    // True tells the read manager that the children are done; otherwise it would read them itself.
    return true;
}

void TZOLStorageUnitReadEntry::EndLoad(void* target)
{
    TZOLStorageUnit* unit = GetStorageUnit(target);
    TZOLModelManagerStates state = unit->GetState();
    state.setFlag(TZOLModelManagerState::Loading, false);
    // Cleared before the children's EndLoad, so they find the managers no longer Loading, and a
    // failure among them cannot leave the flag set.
    unit->SetState(state);
    EndLoadChildren(static_cast<TObject*>(unit), -1);
}

TZOLStorageUnitManager::TZOLStorageUnitManager()
{
    // The units fire hub events while they are freed at program end, so the hub must be made
    // first and destroyed last.
    GetZOLEventManager();
}

// Units still open here are freed without ekStorageUnitRemoved, but their destructors still fire
// ekModelManagerRemoved for each manager.
TZOLStorageUnitManager::~TZOLStorageUnitManager() = default;

TZOLStorageUnit* TZOLStorageUnitManager::AddStorageUnit(IZOLModelManagerInitializator* initializator)
{
    m_units.push_back(std::make_unique<TZOLStorageUnit>(initializator));
    // The vector holds pointers, so this address stays good when later units make it grow.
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
    // Positions may have shifted during the event, so the slot is searched for afterwards, by
    // address, which SetId cannot change.
    const auto it = std::find_if(m_units.begin(), m_units.end(),
                                 [unit](const auto& owned) { return owned.get() == unit; });
    if (it == m_units.end())
        return;
    // Moved out first, so that the destructor runs at the end of the function, when the list is
    // whole again and no longer holds the unit. Handlers of the events it fires may then use the
    // list.
    std::unique_ptr<TZOLStorageUnit> owned = std::move(*it);
    m_units.erase(it);
}

// When two units carry the same id, the one created first is found.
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
