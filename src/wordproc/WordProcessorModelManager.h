#pragma once

#include "System/Base/modelview/ZolModelManager.h"
#include "System/Base/storage/StorageEntry.h"
#include "docgen/WpSettings.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

class TDGDStyleModelManager;
class TObject;
class TWordProcessorModel;
class TWPJni;

VN_DECLARE_EXCEPTION(EWpTemplateError, Exception);

// The word-processor documents of one storage unit: creates and finds their models, writes
// itself and them as entry "WordProcessorModelManager" and reads them back, finds moved templates
// again after reading, and owns the documents' settings and the bridge to the report compiler.
class TWordProcessorModelManager : public TZOLModelManager, public IStorageWriteEntry
{
public:
    using TExternalGroupProvider =
        std::function<std::shared_ptr<IWpExternalSource>(void* data, const QString& address)>;

    TWordProcessorModelManager();
    ~TWordProcessorModelManager() override;

    TWordProcessorModelManagerSettings& Settings() { return m_settings; }
    std::vector<QByteArray>& OldAttributeStreams() { return m_oldAttributeStreams; }

    TWordProcessorModel* FindModel(qint32 documentId) const;
    TWordProcessorModel* GetModel(int index) const;
    TWordProcessorModel& GetOrCreateModel(qint32 documentId, const QString& documentKinds);
    void DeleteModel(qint32 documentId);
    void FindModelsWithAttribute(std::vector<TWordProcessorModel*>& list, const QString& attributeId) const;

    // Providers are told apart by their key (the caller's own pointer) and data.
    void AddExternalGroupProvider(const void* key, TExternalGroupProvider provider, void* data);
    void RemoveExternalGroupProvider(const void* key, void* data);
    std::shared_ptr<IWpExternalSource> GetExternalGroupSource(TWordProcessorModel* model, const QString& address);

    TWPJni& GetJni();

    // The structure view when the options ask for it, the older editor's view for documents of
    // editor kind 2, else the rich-text view; a current view of the right kind stays. Options that
    // are no word-processor view options raise EInvalidCast.
    IZOLView* CreateView(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model, TObject* options,
                         IZOLView* currentView) override;
    // Also starts listening to the unit's default style set; Close stops again.
    void Initialize(IZOLModelManagerInitializator* initializator) override;
    bool Close() override;
    // From the default style set: 0 the views store their pending edits, 1 the styles changed and
    // every document is updated.
    void StyleChanged(int kind);

    void BroadcastViewEvent();
    void UpdateAllDocuments();
    // Points each document's template metadata at the template file in the template folders; a
    // template found nowhere is reported once and its metadata kept.
    void RelinkTemplates();

    QString GetEntryType() const override;
    QString GetDescription() const override;
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                       TWriteSettings& settings) override;

private:
    struct TProviderItem
    {
        const void* key;
        TExternalGroupProvider provider;
        void* data;
    };

    void StopObservingStyles();

    std::vector<QByteArray> m_oldAttributeStreams;
    TWordProcessorModelManagerSettings m_settings;
    std::unique_ptr<TWPJni> m_jni;
    std::vector<TProviderItem> m_providers;
    // The style-package manager whose default set this manager listens to.
    std::weak_ptr<TDGDStyleModelManager> m_observedStyles;
};

// How the views of word-processor documents are made; the view libraries install their kinds.
// A creator answers the current view again when that one can show the document.
enum class TWpViewKind { Structure = 0, Older = 1, RichText = 2 };
using TWpViewCreator = std::function<IZOLView*(TZOLViewManager* owner, TWordProcessorModel& model,
                                               const TWordProcessorViewOptions* options, IZOLView* currentView)>;
void SetWordProcessorViewCreator(TWpViewKind kind, TWpViewCreator creator);
bool HasWordProcessorViewCreator(TWpViewKind kind);
// A new view of that kind without owner; none when no such view is installed.
IZOLView* CreateWordProcessorView(TWpViewKind kind, TWordProcessorModel& model, const TWordProcessorViewOptions* options);

// Reads the entry "WordProcessorModelManager" and, below it, the documents.
class TWordProcessorModelManagerReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override;
    bool ReadChildren(IStorageReadManager& readManager, void* target) override;

private:
    bool m_useSumAddress = false;
};

// Told to the views of a manager's documents (event kind 2): store the text and refresh.
class TWordProcessorViewEvent : public TObject
{
public:
    int Kind = 0;
    TWordProcessorModelManager* Manager = nullptr;
};

// From now on new managers answer the root id of their document (the id of their storage unit);
// the program turns this on at start-up.
void AssignWpRootIdSource(bool assign);

// The unit's (or the manager's own) word-processor model manager for a read target.
TWordProcessorModelManager& WordProcessorManagerOf(void* target);
