#pragma once

#include "System/Base/modelview/DataModelTypes.h"

#include <functional>
#include <vector>

// Shows a numbered error message to the user. The message service installs its own routine at
// start-up; until then (and in tools without a user interface) the message goes to the log.
using TZOLErrorMessageHook = std::function<void(int number, const QString& text)>;
void SetZOLErrorMessageHook(TZOLErrorMessageHook hook);
void ShowZOLErrorMessage(int number, const QString& text);

// Base of every model: keeps its observers and notifies them, shielding the model from observers
// that fail. Models are shared (std::shared_ptr); the manager they belong to is held weakly, since
// the manager holds its models and always closes them before it goes.
class TZOLModel : public TObject, public IZOLModel
{
public:
    explicit TZOLModel(const std::shared_ptr<IZOLModelManager>& manager);
    ~TZOLModel() override;

    TObject* GetObject() override { return this; }
    // Fires hub event 1 (model closed) with this model and lets go of the manager.
    bool Close() override;
    bool GetModified() override { return m_modified; }
    void SetModified(bool value) override { m_modified = value; }
    std::shared_ptr<IZOLModelManager> GetModelManager() override { return m_manager.lock(); }
    // Raises for an observer that is already registered.
    void AddObserver(IZOLModelNotification* observer, const QString& name) override;
    void RemoveObserver(IZOLModelNotification* observer) override;

    void NotifyObservers(int32_t event, TObject* data);
    TObject* GetModelManagerObject();
    int ObserverCount() const { return int(m_observers.size()); }

protected:
    // True when the model handles the notification itself; its observers are then not called.
    virtual bool InterceptNotification(int32_t event, TObject* data);

private:
    struct TObserverObject
    {
        IZOLModelNotification* observer;
        QString name;
    };
    int IndexOfObserver(IZOLModelNotification* observer) const;

    std::weak_ptr<IZOLModelManager> m_manager;
    bool m_modified = false;
    std::vector<TObserverObject> m_observers;
};
