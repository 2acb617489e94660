/*
 * Answers the document-structure view's questions about a model by casting it to a word-processor
 * document and asking that document or its manager. One stateless object does this for all views;
 * installing hands its address to the generator library and uninstalling replaces it with null.
 */
#include "wordproc/WpDocGenViewDocuments.h"

#include "System/Base/modelview/ZolStorageUnit.h"
#include "docgen/DocGenViewDocuments.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"

namespace {

class TWpDocGenViewDocuments : public IDocGenViewDocuments
{
public:
    TDGDStream* GetDgdStream(TObject* model) override
    {
        TWordProcessorModel* document = Document(model);
        return document ? &document->GetDgdStream() : nullptr;
    }
    QString GetStartNodeId(TObject* model) override
    {
        TWordProcessorModel* document = Document(model);
        return document ? document->StartNodeId : QString();
    }
    void SetStartNodeId(TObject* model, const QString& nodeId) override
    {
        if (TWordProcessorModel* document = Document(model))
            document->StartNodeId = nodeId;
    }
    TZOLStorageUnit* GetStorageUnit(TObject* model) override
    {
        TWordProcessorModel* document = Document(model);
        // A document can be without a manager, so both are tested before the storage unit is asked
        // for.
        return document && document->Manager() ? document->Manager()->GetStorageUnit() : nullptr;
    }
    bool GetTemplateMode(TObject* model) override
    {
        TWordProcessorModel* document = Document(model);
        return document && document->Manager() && document->Manager()->Settings().TemplateMode;
    }
    int GetDocumentId(TObject* model) override
    {
        TWordProcessorModel* document = Document(model);
        // -1 tells the view that the model is no word-processor document.
        return document ? document->DocumentId() : -1;
    }
    // Goes from the unit key to the storage unit, then to its word-processor manager, and searches
    // that manager's models in order. The first match wins; a missing unit, manager or document
    // gives null.
    std::shared_ptr<IZOLModel> FindDocument(int unitKey, int documentId) override
    {
        TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(unitKey);
        const auto manager = unit ? unit->FindModelManager<TWordProcessorModelManager>() : nullptr;
        if (!manager)
            return nullptr;
        for (int i = 0; i < manager->GetModelCount(); ++i) {
            if (manager->GetModel(i)->DocumentId() == documentId)
                return manager->GetModelIntf(i);
        }
        return nullptr;
    }
    // True only for a view event of kind 2 that comes from the document's own manager, so a kind 2
    // event of another manager does not count.
    bool IsStoreEvent(TObject* event, TObject* model) override
    {
        const auto* viewEvent = dynamic_cast<TWordProcessorViewEvent*>(event);
        TWordProcessorModel* document = Document(model);
        return viewEvent && document && viewEvent->Kind == 2 && viewEvent->Manager == document->Manager();
    }

    void Save(TObject* model, const TWordProcessorViewOptions& options) override { options.Save(Document(model)); }

private:
    // The cast gives null for a null pointer and for a model of another type, which is why the
    // methods above test its result.
    static TWordProcessorModel* Document(TObject* model) { return dynamic_cast<TWordProcessorModel*>(model); }
};

TWpDocGenViewDocuments& WpDocGenViewDocumentsLink()
{
    // A function-local static lives until the program ends, so the address handed out by the
    // install call stays valid.
    static TWpDocGenViewDocuments link;
    return link;
}

} // namespace

void InstallDocGenViewDocuments()
{
    SetDocGenViewDocuments(&WpDocGenViewDocumentsLink());
}

void UninstallDocGenViewDocuments()
{
    SetDocGenViewDocuments(nullptr);
}
