#pragma once

#include "System/Base/modelview/DataModelTypes.h"

#include <vector>

// Base of every model manager: keeps the document's models of one kind and announces their
// arrival and departure on the event hub. Managers are shared (std::shared_ptr, made by the
// model-manager registry); the storage unit holds them and closes them before letting go.
class TZOLModelManager : public TObject,
                         public IZOLModelManager,
                         public std::enable_shared_from_this<TZOLModelManager>
{
public:
    TZOLModelManager();
    ~TZOLModelManager() override;

    TObject* GetObject() override { return this; }
    // Deletes every model from the last to the first and lets go of the storage unit.
    bool Close() override;
    // True when any model is modified (asked in list order, stopping at the first).
    bool IsModified() override;
    void ClearModified() override;
    QString GetViewClass(const std::shared_ptr<IZOLModel>& model, int32_t kind) override;
    // Empty here; a concrete manager calls it and then hands its settings object to the
    // initializator's InitModelManagerSettings.
    void Initialize(IZOLModelManagerInitializator* initializator) override;

    TZOLStorageUnit* GetStorageUnit() override { return m_storageUnit; }
    void SetStorageUnit(TZOLStorageUnit* unit) override { m_storageUnit = unit; }
    TZOLModelManagerStates GetState() override { return m_state; }
    void SetState(TZOLModelManagerStates state) override { m_state = state; }

    // Appends the model, then fires hub event 5 with it.
    void AddModel(const std::shared_ptr<IZOLModel>& model);
    // Deletes the first model whose object is the given one; nothing when absent.
    void RemoveModel(TObject* model);
    // Fires hub event 6, takes the model out of the list and closes it.
    void DeleteModel(int index);
    int GetModelCount() const { return int(m_models.size()); }
    TObject* GetModel(int index) const;
    const std::shared_ptr<IZOLModel>& GetModelIntf(int index) const;

private:
    void CheckIndex(int index) const;

    TZOLStorageUnit* m_storageUnit = nullptr;
    std::vector<std::shared_ptr<IZOLModel>> m_models;
    TZOLModelManagerStates m_state;
};
