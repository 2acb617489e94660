#pragma once

#include "System/Base/modelview/DataModelTypes.h"

#include <typeindex>
#include <vector>

// A model-manager class as the registry and the storage units know it.
using TZOLModelManagerClass = std::type_index;

// The C++ name of a class ("TDuzoModelManager"), for messages.
QString ZOLClassName(const std::type_index& cls);

// Makes new managers of one class.
class IZOLModelManagerCreator
{
public:
    virtual ~IZOLModelManagerCreator() = default;
    virtual std::shared_ptr<IZOLModelManager> CreateModelManager() = 0;
};

// The creator of a default-constructible manager class.
template <class T>
class TZOLModelManagerCreator : public IZOLModelManagerCreator
{
public:
    std::shared_ptr<IZOLModelManager> CreateModelManager() override { return std::make_shared<T>(); }
};

// The process-wide registry that maps model-manager classes to their creators.
class TZOLModelManagerFactory
{
public:
    // Raises for a class that is already registered.
    void RegisterModelManager(TZOLModelManagerClass cls, std::shared_ptr<IZOLModelManagerCreator> creator);
    template <class T>
    void RegisterModelManager()
    {
        RegisterModelManager(typeid(T), std::make_shared<TZOLModelManagerCreator<T>>());
    }
    // Nothing when the class is not registered.
    void UnregisterModelManager(TZOLModelManagerClass cls);
    bool IsRegistered(TZOLModelManagerClass cls) const { return IndexOf(cls) >= 0; }
    // A new manager of the class; raises for a class that is not registered.
    std::shared_ptr<IZOLModelManager> CreateModelManager(TZOLModelManagerClass cls);

private:
    struct TModelManagerCreatorObj
    {
        TZOLModelManagerClass cls;
        std::shared_ptr<IZOLModelManagerCreator> creator;
    };
    int IndexOf(TZOLModelManagerClass cls) const;
    std::vector<TModelManagerCreatorObj> m_items;
};

// The registry, created on first use.
TZOLModelManagerFactory& GetZOLModelManagerFactory();
