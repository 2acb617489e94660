#pragma once

#include <QString>
#include <memory>

class IZOLModel;
class TDGDStream;
class TObject;
class TWordProcessorViewOptions;
class TZOLStorageUnit;

// What the document-structure view needs of the word-processor document it shows. Those
// documents belong to the word-processor library above this one, which installs the answer at
// start-up.
class IDocGenViewDocuments
{
public:
    virtual ~IDocGenViewDocuments() = default;
    // None for an object that is no word-processor document.
    virtual TDGDStream* GetDgdStream(TObject* model) = 0;
    virtual QString GetStartNodeId(TObject* model) = 0;
    virtual void SetStartNodeId(TObject* model, const QString& nodeId) = 0;
    virtual TZOLStorageUnit* GetStorageUnit(TObject* model) = 0;
    // The word-processor settings' template mode of the document's manager.
    virtual bool GetTemplateMode(TObject* model) = 0;
    virtual int GetDocumentId(TObject* model) = 0;
    // The unit's document of that id, when the unit is open and still has it.
    virtual std::shared_ptr<IZOLModel> FindDocument(int unitKey, int documentId) = 0;
    // Whether a hub event of the word-processor views asks the document's views to store their
    // text: one of kind 2 for this document's manager, naming this document or none.
    virtual bool IsStoreEvent(TObject* event, TObject* model) = 0;
    // The options' OnSave with the document.
    virtual void Save(TObject* model, const TWordProcessorViewOptions& options) = 0;
};
void SetDocGenViewDocuments(IDocGenViewDocuments* documents);
IDocGenViewDocuments* GetDocGenViewDocuments();
