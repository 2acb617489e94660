/*
 * Ties the forms engine into the framework: registration installs the model manager class, two
 * document entry types, a checksum hook and the services through which framework forms get a model
 * and read its attributes. Forms later reach their models through those callbacks, which make a
 * unit's manager on first use. Unregistering takes the callbacks and entry types away, then
 * removes the managers.
 */
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"

#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoStorageEntries.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "framework/DefaultStorageManager.h"
#include "framework/ProtoForm.h"

namespace {

// Gives no value for a model of another class, a missing address or a standard exception, so the
// caller sees an unreadable attribute as absent rather than as an error.
std::optional<int> ReadModelAttribute(IZOLModel& model, const QString& attribute)
{
    auto* duzoModel = dynamic_cast<TDuzoModel*>(model.GetObject());
    if (!duzoModel)
        return std::nullopt;
    try {
        // These two names go to the model's own methods. GetQueryCurrentPage raises when the
        // instance lacks QCurrPage, and the catch below turns that into no value.
        if (attribute.compare(QLatin1String("QIsQueryDocument"), Qt::CaseInsensitive) == 0)
            return duzoModel->IsQueryDocument() ? 1 : 0;
        if (attribute.compare(QLatin1String("QCurrPage"), Qt::CaseInsensitive) == 0)
            return duzoModel->GetQueryCurrentPage();
        if (!duzoModel->Address())
            return std::nullopt;
        const IDuzoAddressPtr address = duzoModel->Address()->NewExtendWithAttribute(attribute, false);
        if (!address)
            return std::nullopt;
        return GetDuzoInteger(*address);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void RegisterDuzoModelManager()
{
    TZOLModelManagerFactory& factory = GetZOLModelManagerFactory();
    if (!factory.IsRegistered(typeid(TDuzoModelManager)))
        factory.RegisterModelManager<TDuzoModelManager>();
    RegisterStorageEntry(kDuzoDataEntryType, ReadEntryClassOf<TDuzoModelManagerStorageReadEntry>(), true);
    RegisterStorageEntry(kDcXmlEntryType, ReadEntryClassOf<TDcXmlReadEntry>(), true);
    DocumentStorageHooks().RootCrc = [] { return TRootIdManager::GetRootCrc(QString()); };
    TFormModelServices services;
    services.GetModel = [](TZOLStorageUnit& unit, const QString& formName, int instance, TProtoForm& form) {
        std::shared_ptr<TDuzoModel> model = GetDuzoModelManager(unit, true)->GetModel(formName, instance);
        // Only a form of the older layer travels with its model: the form view asks the data-entry
        // monitor for that form's bridge, and makes the engine's own bridge for the others.
        if (!model->ViewData() && !form.IsFormsEngineForm())
            model->SetViewData(&form);
        return std::static_pointer_cast<IZOLModel>(model);
    };
    services.ReadAttribute = ReadModelAttribute;
    SetFormModelServices(std::move(services));
}

// The services go first, so the lookup that makes managers on demand is gone before the last step
// removes the existing ones.
void UnregisterDuzoModelManager()
{
    SetFormModelServices({});
    DocumentStorageHooks().RootCrc = nullptr;
    UnregisterStorageEntry(kDcXmlEntryType);
    UnregisterStorageEntry(kDuzoDataEntryType);
    GetZOLModelManagerFactory().UnregisterModelManager(typeid(TDuzoModelManager));
    RemoveAllDuzoModelManagers();
}
