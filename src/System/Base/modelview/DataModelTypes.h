#pragma once

#include "System/Base/BaseObject.h"

#include <QFlags>
#include <QString>
#include <cstdint>
#include <memory>

// The interfaces of the model/view core. What a document holds (models, grouped by model managers,
// grouped in turn by one storage unit per open document) is kept apart from how it is shown (views
// hosted by view managers).
//
// Models and model managers are shared: whoever holds one keeps it alive (std::shared_ptr). Views,
// view managers and observers are widgets or other objects with one owner; the core holds them by
// plain pointer and they unregister themselves before they die. Objects handed around without a
// type (event data, options, settings, GetObject answers) are TObject; receivers find out what they
// got with dynamic_cast.

class QObject;
class QWidget;
class TZOLStorageUnit;
class TZOLViewManager;

class IZOLModelManager;
class IZOLView;
class IZOLEventListener;

// The observer side of a model.
class IZOLModelNotification
{
public:
    virtual ~IZOLModelNotification() = default;
    // model: the notifying model; event: a code whose meaning belongs to that kind of model.
    virtual void Notify(TObject* model, int32_t event, TObject* data) = 0;
};

class IZOLModel
{
public:
    virtual ~IZOLModel() = default;
    virtual TObject* GetObject() = 0;
    // Tells the model that its manager drops it. True when the caller must free the object itself;
    // with shared ownership every implementation here answers false.
    virtual bool Close() = 0;
    virtual bool GetModified() = 0;
    virtual void SetModified(bool value) = 0;
    virtual std::shared_ptr<IZOLModelManager> GetModelManager() = 0;
    virtual void AddObserver(IZOLModelNotification* observer, const QString& name) = 0;
    virtual void RemoveObserver(IZOLModelNotification* observer) = 0;
};

class IZOLView : public IZOLModelNotification
{
public:
    // The view's own control or frame.
    virtual QWidget* GetViewObject() = 0;
    // Docks the view into a windowed control.
    virtual void ShowIn(QWidget* parent) = 0;
    virtual void HideView() = 0;
    virtual TObject* GetModel() = 0;
    virtual void SetModel(TObject* model, TObject* options) = 0;
    virtual void Activate() = 0;
    // modalResult: how the hosting window ends (0 when the view is merely replaced).
    virtual void Deactivate(int32_t modalResult) = 0;
    // Stores the pending edits of the view (for example the input of the focused field).
    virtual bool StoreChanges() = 0;
    virtual void AddEventListener(IZOLEventListener* listener) = 0;
    virtual void RemoveEventListener(IZOLEventListener* listener) = 0;
    // The object a host frees when it discards the view.
    virtual QObject* GetOwnerObject() = 0;
};

// The owner of storage units (the application's platform object).
class IZOLModelManagerInitializator
{
public:
    virtual ~IZOLModelManagerInitializator() = default;
    // Fills the settings object of a newly created model manager.
    virtual void InitModelManagerSettings(TObject* settings) = 0;
};

enum class TZOLModelManagerState : unsigned {
    Loading = 0x1,
    Closing = 0x2,
};
Q_DECLARE_FLAGS(TZOLModelManagerStates, TZOLModelManagerState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TZOLModelManagerStates)

class IZOLModelManager
{
public:
    virtual ~IZOLModelManager() = default;
    virtual TObject* GetObject() = 0;
    // Same meaning as IZOLModel::Close.
    virtual bool Close() = 0;
    virtual bool IsModified() = 0;
    virtual void ClearModified() = 0;
    // A view for the model; may answer currentView again when that view can show the model.
    virtual IZOLView* CreateView(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model,
                                 TObject* options, IZOLView* currentView) = 0;
    // The name of the window class that shows the model in the given kind of window; empty for none.
    virtual QString GetViewClass(const std::shared_ptr<IZOLModel>& model, int32_t kind) = 0;
    virtual TZOLStorageUnit* GetStorageUnit() = 0;
    virtual void SetStorageUnit(TZOLStorageUnit* unit) = 0;
    virtual TZOLModelManagerStates GetState() = 0;
    virtual void SetState(TZOLModelManagerStates state) = 0;
    virtual void Initialize(IZOLModelManagerInitializator* initializator) = 0;
};

// What a view reports to its hosts; the commands a view manager understands are its own.
class IZOLEventListener
{
public:
    virtual ~IZOLEventListener() = default;
    virtual void DoCommand(uint8_t command, TObject* data) = 0;
};

// Kinds of events of the process event hub.
enum TZOLEventKind : uint8_t {
    ekNone = 0,
    ekModelClosed = 1,          // data: the model object
    ekWordProcessorView = 2,    // data: the word processor's view-event object
    ekStorageUnitAdded = 3,     // data: the new unit
    ekStorageUnitRemoved = 4,   // data: the unit, before it is freed
    ekModelAdded = 5,           // data: the model object
    ekModelRemoved = 6,         // data: the model object, before it is released
    ekModelManagerRemoved = 7,  // data: the manager object, before it is closed
    ekStorePendingViewEdits = 8,
};
constexpr int kZOLEventKindCount = 9;

// A listener of the event hub.
class IZOLEventHubListener
{
public:
    virtual ~IZOLEventHubListener() = default;
    virtual void Notify(uint8_t kind, TObject* data) = 0;
};
