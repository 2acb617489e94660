/*
 * Test doubles for the model and manager classes and a listener that writes down hub events as
 * text. A HubRecorder turns each announced object into its name through NameOf, so a test can
 * compare a plain list of strings in the order of the events.
 */
#pragma once

#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/modelview/ZolModel.h"
#include "System/Base/modelview/ZolModelManager.h"

#include <QStringList>

// Records what the event hub announces while it is alive, as "kind:name" texts.
class HubRecorder : public IZOLEventHubListener
{
public:
    explicit HubRecorder(std::initializer_list<uint8_t> kinds) { GetZOLEventManager().AddListeners(kinds, this); }
    // The hub was given a plain pointer to this object, so it must be removed before the object
    // goes away.
    ~HubRecorder() override { GetZOLEventManager().RemoveListenerFromAll(this); }
    void Notify(uint8_t kind, TObject* data) override { events << QStringLiteral("%1:%2").arg(kind).arg(NameOf(data)); }
    // Defined below the two named classes, because dynamic_cast needs their complete types.
    static QString NameOf(TObject* data);
    QStringList events;
};

class NamedModel : public TZOLModel
{
public:
    NamedModel(const std::shared_ptr<IZOLModelManager>& manager, QString name)
        : TZOLModel(manager), m_name(std::move(name))
    {
    }
    const QString& Name() const { return m_name; }
    bool intercept = false;

protected:
    // Lets a test switch interception on or off for a model while it is in use.
    bool InterceptNotification(int32_t, TObject*) override { return intercept; }

private:
    QString m_name;
};

// A manager with a name, recording what it was told.
class NamedManager : public TZOLModelManager
{
public:
    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView* current) override
    {
        return current;
    }
    void Initialize(IZOLModelManagerInitializator* initializator) override
    {
        TZOLModelManager::Initialize(initializator);
        // Noted only after the base class has run; a null initializator is recorded and counted
        // too, but not called.
        initializedWith = initializator;
        ++initializeCount;
        if (initializator)
            initializator->InitModelManagerSettings(this);
    }
    QString name = QStringLiteral("manager");
    IZOLModelManagerInitializator* initializedWith = nullptr;
    int initializeCount = 0;
};

inline QString HubRecorder::NameOf(TObject* data)
{
    if (auto* model = dynamic_cast<NamedModel*>(data))
        return model->Name();
    if (auto* manager = dynamic_cast<NamedManager*>(data))
        return manager->name;
    return data ? QStringLiteral("object") : QStringLiteral("none");
}
