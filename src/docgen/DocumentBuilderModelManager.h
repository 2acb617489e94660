#pragma once

#include "System/Base/modelview/ZolModelManager.h"
#include "System/Base/storage/StorageEntry.h"
#include "docgen/WpAttributes.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IExternalGroupSettings;
class TDataProviderEventList;
class TXbrlProject;
class TDocumentBuilderModel;
class TDocumentBuilderModelManager;
class TZOLStorageUnit;

// The attribute id that marks a word-processor document as made from a builder.
inline const QString kDocumentBuilderAttributeId = QStringLiteral("{B2DE6FE0-1791-4FE1-BA97-FF70A87C6DE3}");

// What the builder needs of its storage unit's word-processor documents. The word-processor
// library sits above this one and installs it at start-up; without it the builder registers no
// resolver and finds no generated documents.
class IDocumentBuilderDocuments
{
public:
    virtual ~IDocumentBuilderDocuments() = default;
    // The resolver answers external addresses for the unit's documents; the unit's word-processor
    // manager is created when missing.
    virtual void AddResolver(TZOLStorageUnit& unit, TDocumentBuilderModelManager* manager) = 0;
    // False when the unit has no word-processor manager or it is closing; nothing is done then.
    virtual bool RemoveResolver(TZOLStorageUnit& unit, TDocumentBuilderModelManager* manager) = 0;
    // The ids of the documents carrying the attribute id with their attribute; false (and no
    // documents) when the unit has no word-processor manager or it is closing.
    using TAttributedDocuments = std::vector<std::pair<qint32, std::shared_ptr<IWordProcessorAttribute>>>;
    virtual bool DocumentsWithAttribute(TZOLStorageUnit& unit, const QString& attributeId,
                                        TAttributedDocuments& documents) = 0;
    virtual void DeleteDocument(TZOLStorageUnit& unit, qint32 documentId) = 0;
};
void SetDocumentBuilderDocuments(IDocumentBuilderDocuments* documents);
IDocumentBuilderDocuments* GetDocumentBuilderDocuments();

// Marks a word-processor document as produced from builder model ModelId in Language.
class TDocumentBuilderWordProcessorAttribute : public IWordProcessorAttribute
{
public:
    class TCreator : public IWordProcessorAttributeCreator
    {
    public:
        // A new attribute for the builder's id only.
        std::shared_ptr<IWordProcessorAttribute> CreateAttribute(const QString& id) override;
    };

    QString GetId() const override { return kDocumentBuilderAttributeId; }
    // Raises the integer conversion error for an empty or non-numeric version text; versions
    // below 2 carry no language and take the program's language.
    void LoadFromStream(const QByteArray& data) override;
    std::optional<QByteArray> SaveToStream() const override;

    qint32 ModelId = -1;
    qint32 Language = 0;
};

// Document builders of one storage unit, saved as entry "DocumentBuilderModelManager" with one
// child entry "document-builder-model" per builder.
class TDocumentBuilderModelManager : public TZOLModelManager, public IStorageWriteEntry
{
public:
    // Nothing in this program assigns these; their defaults decide.
    class TSettings
    {
    public:
        bool TemplateMode = false;
        // Bit 0: node settings shown and the row-settings command; bit 1: save as template.
        quint8 Flags = 0;
        quint8 EditorFlag = 0;
        std::function<void(TDocumentBuilderModel*)> OnModelCreated;
        std::function<void(TDocumentBuilderModel*, TDataProviderEventList*)> OnCollectEvents;
        std::function<void(QString& folders)> OnGetTemplateFolders;
        std::function<void(TDocumentBuilderModel*)> OnCheckModel;
    };

    class TReadEntry : public TStorageReadEntry
    {
    public:
        using TStorageReadEntry::TStorageReadEntry;
        bool ReadChildren(IStorageReadManager& readManager, void* target) override;
    };

    TDocumentBuilderModelManager();
    ~TDocumentBuilderModelManager() override;

    TSettings& Settings() { return *m_settings; }
    // Not owned; when set, the view offers XBRL editing of rows.
    TXbrlProject* XbrlTaxonomy = nullptr;

    TDocumentBuilderModel* GetModel(int index) const;
    TDocumentBuilderModel* FindModel(qint32 id) const;
    TDocumentBuilderModel& GetOrCreateModel(qint32 id);
    void DeleteModel(qint32 id);
    void DeleteGeneratedDocuments(TDocumentBuilderModel& model);
    // The last model whose external address is the address; only addresses beginning "DBD_STUB"
    // are answered.
    std::shared_ptr<IExternalGroupSettings> GetExternalGroupSettings(const QString& address) const;
    // Raises "Can not find document template %0:s, based on %1:s" for a template found nowhere.
    void RelinkTemplates();

    IZOLView* CreateView(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model, TObject* options,
                         IZOLView* currentView) override;
    void Initialize(IZOLModelManagerInitializator* initializator) override;
    // Unregisters the resolver and drops the builders; the documents made from them stay.
    bool Close() override;

    QString GetEntryType() const override;
    QString GetDescription() const override;
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                       TWriteSettings& settings) override;

private:
    std::unique_ptr<TSettings> m_settings;
    bool m_resolverRegistered = false;
};

// Makes the builder's view; the editing library installs it (none: managers make no view).
using TDocumentBuilderViewFactory = std::function<IZOLView*(TDocumentBuilderModelManager&, IZOLView* currentView)>;
void SetDocumentBuilderViewFactory(TDocumentBuilderViewFactory factory);

// The manager of the unit or the manager itself for a read target.
TDocumentBuilderModelManager& DocumentBuilderManagerOf(void* target);

void RegisterDocumentBuilderModelManager();
void UnregisterDocumentBuilderModelManager();
