/*
 * Holds shared references to a manager's models and fires hub events as they come and go.
 * RemoveModel and Close both end in DeleteModel, so each model they take out is announced, removed
 * and closed in the same order. Positions are checked by CheckIndex, which raises when one is out
 * of range.
 */
#include "System/Base/modelview/ZolModelManager.h"

#include "System/Base/modelview/ZolEventManager.h"
#include "platform/Exception.h"

TZOLModelManager::TZOLModelManager() = default;

TZOLModelManager::~TZOLModelManager() = default;

void TZOLModelManager::CheckIndex(int index) const
{
    if (index < 0 || index >= GetModelCount())
        throw EArgumentError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

bool TZOLModelManager::Close()
{
    // Going from the end means that erasing a model does not shift the ones still to be deleted.
    for (int i = GetModelCount() - 1; i >= 0; --i)
        DeleteModel(i);
    m_models.clear();
    m_storageUnit = nullptr;
    return false;
}

bool TZOLModelManager::IsModified()
{
    for (const auto& model : m_models) {
        if (model->GetModified())
            return true;
    }
    return false;
}

void TZOLModelManager::ClearModified()
{
    for (const auto& model : m_models)
        model->SetModified(false);
}

QString TZOLModelManager::GetViewClass(const std::shared_ptr<IZOLModel>&, int32_t)
{
    return {};
}

void TZOLModelManager::Initialize(IZOLModelManagerInitializator*)
{
}

void TZOLModelManager::AddModel(const std::shared_ptr<IZOLModel>& model)
{
    // The model is in the list before the event, so a listener can already find it there.
    m_models.push_back(model);
    GetZOLEventManager().FireEvent(ekModelAdded, model->GetObject());
}

void TZOLModelManager::RemoveModel(TObject* model)
{
    for (int i = 0; i < GetModelCount(); ++i) {
        if (m_models[size_t(i)]->GetObject() == model) {
            DeleteModel(i);
            return;
        }
    }
}

void TZOLModelManager::DeleteModel(int index)
{
    CheckIndex(index);
    // Our own reference keeps the model alive through its Close, whoever else lets go.
    const std::shared_ptr<IZOLModel> model = m_models[size_t(index)];
    // Fired while the model is still listed and open, so listeners can use it one last time.
    GetZOLEventManager().FireEvent(ekModelRemoved, model->GetObject());
    // A listener may have changed the list; take out the model, wherever it stands now.
    const auto it = std::find(m_models.begin(), m_models.end(), model);
    if (it != m_models.end())
        m_models.erase(it);
    model->Close();
}

TObject* TZOLModelManager::GetModel(int index) const
{
    return GetModelIntf(index)->GetObject();
}

const std::shared_ptr<IZOLModel>& TZOLModelManager::GetModelIntf(int index) const
{
    CheckIndex(index);
    // The reference points into the list and is good only until the list changes; copy the pointer
    // to keep the model longer.
    return m_models[size_t(index)];
}
