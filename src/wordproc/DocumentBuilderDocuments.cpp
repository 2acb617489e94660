/*
 * Connects the document builder to a storage unit's word-processor manager through one stateless
 * link object. Installing it hands the object to the builder library as its
 * IDocumentBuilderDocuments, and calls for resolvers, attributed documents and deletions then go
 * on to the unit's TWordProcessorModelManager. Apart from adding a resolver, these operations do
 * nothing when that manager is missing or closing.
 */
#include "wordproc/DocumentBuilderDocuments.h"

#include "System/Base/modelview/ZolStorageUnit.h"
#include "docgen/DocumentBuilderModelManager.h"
#include "docgen/ExternalGroupNodes.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"

namespace {

// The unit's word-processor manager unless it is missing or closing.
std::shared_ptr<TWordProcessorModelManager> BuilderDocumentsOpenManager(TZOLStorageUnit& unit)
{
    auto manager = unit.FindModelManager<TWordProcessorModelManager>();
    if (!manager || manager->GetState().testFlag(TZOLModelManagerState::Closing))
        return nullptr;
    return manager;
}

class TWordProcessorBuilderDocuments : public IDocumentBuilderDocuments
{
public:
    // The provider is registered under the pair of kResolverKey and builder, so RemoveResolver has
    // to pass the same pair.
    void AddResolver(TZOLStorageUnit& unit, TDocumentBuilderModelManager* builder) override
    {
        auto manager = unit.GetModelManager<TWordProcessorModelManager>();
        manager->AddExternalGroupProvider(&kResolverKey, &TWordProcessorBuilderDocuments::Resolve, builder);
    }
    bool RemoveResolver(TZOLStorageUnit& unit, TDocumentBuilderModelManager* builder) override
    {
        const auto manager = BuilderDocumentsOpenManager(unit);
        if (!manager)
            return false;
        manager->RemoveExternalGroupProvider(&kResolverKey, builder);
        return true;
    }
    // Appends to documents without clearing it. False means that no manager could be asked, which
    // is not the same as true with nothing added.
    bool DocumentsWithAttribute(TZOLStorageUnit& unit, const QString& attributeId,
                                TAttributedDocuments& documents) override
    {
        const auto manager = BuilderDocumentsOpenManager(unit);
        if (!manager)
            return false;
        std::vector<TWordProcessorModel*> models;
        manager->FindModelsWithAttribute(models, attributeId);
        for (TWordProcessorModel* model : models)
            documents.emplace_back(model->DocumentId(), model->FindAttribute(attributeId));
        return true;
    }
    void DeleteDocument(TZOLStorageUnit& unit, qint32 documentId) override
    {
        if (const auto manager = BuilderDocumentsOpenManager(unit))
            manager->DeleteModel(documentId);
    }

private:
    // data is the builder pointer given to AddResolver, so the builder must live until
    // RemoveResolver has run.
    static std::shared_ptr<IWpExternalSource> Resolve(void* data, const QString& address)
    {
        auto* builder = static_cast<TDocumentBuilderModelManager*>(data);
        return std::dynamic_pointer_cast<IWpExternalSource>(builder->GetExternalGroupSettings(address));
    }

    // Only its address is used, as the key of the provider.
    static inline const int kResolverKey = 0;
};

TWordProcessorBuilderDocuments& BuilderDocumentsLink()
{
    // Lives until the program ends, so the raw pointer handed out on installing stays valid.
    static TWordProcessorBuilderDocuments link;
    return link;
}

} // namespace

void InstallDocumentBuilderDocuments()
{
    SetDocumentBuilderDocuments(&BuilderDocumentsLink());
}

void UninstallDocumentBuilderDocuments()
{
    SetDocumentBuilderDocuments(nullptr);
}
