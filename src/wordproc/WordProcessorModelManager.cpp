/*
 * Holds the word-processor documents of one storage unit: finds them by document id, creates them
 * on demand, chooses their view, and writes and reads them as children of its own storage entry.
 * Reading goes from the target through WordProcessorManagerOf to the child entries and ends with
 * RelinkTemplates, which needs the template metadata those children load. Changes in the unit's
 * base styles arrive at StyleChanged, which either fires a view event or asks the documents' views
 * to update. The view creators and the root id switch are shared by the whole process; the switch
 * counts only for managers constructed after it is set.
 */
#include "wordproc/WordProcessorModelManager.h"

#include "System/Base/TextConvert.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"
#include "docgen/StyleModelManager.h"
#include "docgen/Templates.h"
#include "docgen/WpAttributes.h"
#include "platform/Log.h"
#include "platform/XmlDom.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WpJni.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kWpManagerEntryType = QStringLiteral("WordProcessorModelManager");
const QString kWpUseSumAddress = QStringLiteral("use-sum-address");
constexpr int kWpTemplateMissingMessage = 1233;

TWpViewCreator& WpViewCreatorSlot(TWpViewKind kind)
{
    // The enum value is the index (Structure 0, Older 1, RichText 2) and is not range-checked, so
    // a new kind needs a larger array. Being local to the function, the array exists at first use,
    // whatever the order of static initialisation.
    static TWpViewCreator creators[3];
    return creators[int(kind)];
}

bool& WpRootIdAtStartUp()
{
    static bool assigned = false;
    return assigned;
}

} // namespace

void SetWordProcessorViewCreator(TWpViewKind kind, TWpViewCreator creator)
{
    // Replaces an earlier creator of the same kind; an empty function uninstalls the kind, and
    // HasWordProcessorViewCreator then answers false.
    WpViewCreatorSlot(kind) = std::move(creator);
}

bool HasWordProcessorViewCreator(TWpViewKind kind)
{
    return bool(WpViewCreatorSlot(kind));
}

IZOLView* CreateWordProcessorView(TWpViewKind kind, TWordProcessorModel& model, const TWordProcessorViewOptions* options)
{
    const TWpViewCreator& creator = WpViewCreatorSlot(kind);
    // Owner and current view are passed as null, so the creator has no existing view to answer
    // again.
    return creator ? creator(nullptr, model, options, nullptr) : nullptr;
}

void AssignWpRootIdSource(bool assign)
{
    WpRootIdAtStartUp() = assign;
}

TWordProcessorModelManager::TWordProcessorModelManager()
{
    // The root's own id is the id of its storage unit, by which the data API reaches its values.
    if (WpRootIdAtStartUp())
        m_settings.OnGetDuzoRootId = [this](TWpModel*) -> qint64 {
            // The unit is looked up at each call, not captured, so one attached after construction
            // is found; without a unit the id is -1.
            return GetStorageUnit() ? GetStorageUnit()->Id() : -1;
        };
}

TWordProcessorModelManager::~TWordProcessorModelManager()
{
    // The observer is registered by plain pointer and must go even if Close was never called.
    // After a Close this does nothing, because the weak pointer is already empty.
    StopObservingStyles();
}

TWordProcessorModel* TWordProcessorModelManager::FindModel(qint32 documentId) const
{
    for (int i = 0; i < GetModelCount(); ++i) {
        auto* model = static_cast<TWordProcessorModel*>(TZOLModelManager::GetModel(i));
        if (model->DocumentId() == documentId)
            return model;
    }
    return nullptr;
}

TWordProcessorModel* TWordProcessorModelManager::GetModel(int index) const
{
    // The cast is unchecked and relies on GetOrCreateModel, which adds only TWordProcessorModel
    // objects.
    return static_cast<TWordProcessorModel*>(TZOLModelManager::GetModel(index));
}

TWordProcessorModel& TWordProcessorModelManager::GetOrCreateModel(qint32 documentId, const QString& documentKinds)
{
    // For an existing document the documentKinds argument is ignored; it only reaches a newly
    // built model.
    if (TWordProcessorModel* model = FindModel(documentId))
        return *model;
    // Needs a manager that is already owned by a shared_ptr, so this method cannot be used from
    // the constructor.
    auto self = std::dynamic_pointer_cast<IZOLModelManager>(shared_from_this());
    auto model = std::make_shared<TWordProcessorModel>(self, documentKinds, documentId);
    AddModel(model);
    // Sent after AddModel, so a handler can already find the document by its id.
    m_settings.DoDocumentCreated(model.get());
    return *model;
}

void TWordProcessorModelManager::DeleteModel(qint32 documentId)
{
    for (int i = 0; i < GetModelCount(); ++i) {
        if (GetModel(i)->DocumentId() != documentId)
            continue;
        TZOLModelManager::DeleteModel(i);
        const QString fileName = GetStorageUnit() ? GetStorageUnit()->FileStorage().FileName() : QString();
        // The model has left the list by now, so the event carries the file name and the id as
        // text instead of the model. The file name is empty without a storage unit.
        m_settings.DoDocumentDeleted(fileName, QString::number(documentId));
        // Leaving here keeps the loop from going on over indices that the removal has shifted.
        return;
    }
}

void TWordProcessorModelManager::FindModelsWithAttribute(std::vector<TWordProcessorModel*>& list,
                                                         const QString& attributeId) const
{
    // Matches are appended; what the caller's list already holds stays.
    for (int i = 0; i < GetModelCount(); ++i) {
        if (GetModel(i)->FindAttribute(attributeId))
            list.push_back(GetModel(i));
    }
}

void TWordProcessorModelManager::AddExternalGroupProvider(const void* key, TExternalGroupProvider provider, void* data)
{
    // Duplicates are not checked: the same key and data added twice are asked twice, and one
    // removal drops both.
    m_providers.push_back(TProviderItem{key, std::move(provider), data});
}

void TWordProcessorModelManager::RemoveExternalGroupProvider(const void* key, void* data)
{
    // Runs backwards so that erasing does not disturb entries still to be visited: of three items,
    // erasing index 1 moves index 2 down, but that one was checked already.
    for (size_t i = m_providers.size(); i-- > 0;) {
        if (m_providers[i].key == key && m_providers[i].data == data)
            m_providers.erase(m_providers.begin() + std::ptrdiff_t(i));
    }
}

std::shared_ptr<IWpExternalSource> TWordProcessorModelManager::GetExternalGroupSource(TWordProcessorModel* model,
                                                                                      const QString& address)
{
    // Providers are asked in the order they were added and the first non-null source wins; the
    // settings' handler is only the fallback. A provider must not add or remove providers during
    // the call, as that would invalidate this loop.
    for (const TProviderItem& item : m_providers) {
        if (auto source = item.provider(item.data, address))
            return source;
    }
    return m_settings.DoGetExternalGroupSource(model, address);
}

TWPJni& TWordProcessorModelManager::GetJni()
{
    if (!m_jni)
        m_jni = std::make_unique<TWPJni>();
    return *m_jni;
}

IZOLView* TWordProcessorModelManager::CreateView(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model,
                                                TObject* options, IZOLView* currentView)
{
    const auto* viewOptions = dynamic_cast<const TWordProcessorViewOptions*>(options);
    // Null options are allowed and simply leave viewOptions null; only an object of another type
    // raises.
    if (options && !viewOptions)
        RaiseInvalidCast();
    auto* document = model ? dynamic_cast<TWordProcessorModel*>(model->GetObject()) : nullptr;
    if (!document)
        return currentView;
    // Without the structure or older view in the program the rich-text view shows the document.
    TWpViewKind kind = TWpViewKind::RichText;
    // Structure is tested first, so a document of editor kind 2 still opens in the structure view
    // when the options ask for it. If that view is not installed, the test for the older view
    // follows.
    if (viewOptions && viewOptions->ShowStructure && HasWordProcessorViewCreator(TWpViewKind::Structure))
        kind = TWpViewKind::Structure;
    else if (document->EditorKind == 2 && HasWordProcessorViewCreator(TWpViewKind::Older))
        kind = TWpViewKind::Older;
    // The two special kinds are chosen only when installed, so the creator can be empty only for
    // RichText; the current view then stays.
    const TWpViewCreator& creator = WpViewCreatorSlot(kind);
    return creator ? creator(viewManager, *document, viewOptions, currentView) : currentView;
}

void TWordProcessorModelManager::Initialize(IZOLModelManagerInitializator* initializator)
{
    TZOLModelManager::Initialize(initializator);
    if (initializator)
        initializator->InitModelManagerSettings(this);
    if (TZOLStorageUnit* unit = GetStorageUnit()) {
        const auto styles = unit->GetModelManager<TDGDStyleModelManager>();
        styles->BaseStyles().AddObserver(this, &TWordProcessorModelManager::StyleChanged);
        // Kept as a weak pointer so that observing does not prolong the life of the style manager.
        m_observedStyles = styles;
    }
}

bool TWordProcessorModelManager::Close()
{
    // Comes before the base class closes, so that a style change no longer reaches the documents
    // meanwhile.
    StopObservingStyles();
    return TZOLModelManager::Close();
}

void TWordProcessorModelManager::StopObservingStyles()
{
    // The style-package manager may have gone first when the unit closed its managers.
    if (const auto styles = m_observedStyles.lock())
        styles->BaseStyles().RemoveObserver(this, &TWordProcessorModelManager::StyleChanged);
    m_observedStyles.reset();
}

void TWordProcessorModelManager::StyleChanged(int kind)
{
    // Other kinds of style event are ignored.
    if (kind == TTkXMLStyleManager::seStoreEdits)
        BroadcastViewEvent();
    else if (kind == TTkXMLStyleManager::seStylesReplaced)
        UpdateAllDocuments();
}

void TWordProcessorModelManager::BroadcastViewEvent()
{
    // The event lives on the stack, so a receiver must not keep its pointer. The event manager is
    // not tied to this unit; the Manager field tells receivers whose documents are meant.
    TWordProcessorViewEvent event;
    event.Kind = 2;
    event.Manager = this;
    GetZOLEventManager().FireEvent(2, &event);
}

void TWordProcessorModelManager::UpdateAllDocuments()
{
    for (int i = 0; i < GetModelCount(); ++i)
        GetModel(i)->AskViewsToUpdate();
}

void TWordProcessorModelManager::RelinkTemplates()
{
    const QString folders = m_settings.DoGetTemplateFolders();
    for (int i = 0; i < GetModelCount(); ++i) {
        TWordProcessorModel* model = GetModel(i);
        TTemplateMetadata* metadata = model->Template();
        if (!metadata)
            continue;
        // There are three outcomes: the file is still in place and nothing changes, it was found
        // elsewhere and only the file name is replaced, or it was not found and the user is warned
        // while the metadata stays as it is.
        const TTemplateRelink relink = RelinkTemplate(folders, *metadata);
        if (relink.stillThere)
            continue;
        if (!relink.fileName.isEmpty()) {
            metadata->SetFileName(relink.fileName);
            continue;
        }
        // The document stays readable; only restoring from its template will not work.
        const QString text = QStringLiteral("Can not find document template %1, based on %2")
                                 .arg(metadata->Description, metadata->BasedOnName);
        vn::LogLine(text);
        ShowMsg(TZOLMessageKind::Warning, kWpTemplateMissingMessage, text);
    }
}

QString TWordProcessorModelManager::GetEntryType() const
{
    return kWpManagerEntryType;
}

QString TWordProcessorModelManager::GetDescription() const
{
    return QStringLiteral("Word processor documents");
}

void TWordProcessorModelManager::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    // Written only when set; a missing attribute reads back as false because ReadInfo compares
    // with "1".
    if (m_settings.UseSumAddress)
        info.SetAttribute(kWpUseSumAddress, QStringLiteral("1"));
}

void TWordProcessorModelManager::WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                                               TWriteSettings&)
{
    // Must precede the loop: the views hand over their pending edits on this event, and the
    // entries written below would otherwise lack them.
    BroadcastViewEvent();
    for (int i = 0; i < GetModelCount(); ++i) {
        TWordProcessorModel* model = GetModel(i);
        // A document the settings decline is left out of the file but stays in the manager.
        if (m_settings.DoIncludeDocument(model))
            writeManager.WriteEntry(*model, entryElement);
    }
}

void TWordProcessorModelManagerReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    // Held in the entry because the manager is known only once ReadChildren gets its target.
    m_useSumAddress = info && info.AttributeValue(kWpUseSumAddress) == QLatin1String("1");
}

bool TWordProcessorModelManagerReadEntry::ReadChildren(IStorageReadManager& readManager, void* target)
{
    TWordProcessorModelManager& manager = WordProcessorManagerOf(target);
    // Set before the children are read, and also when the attribute was missing, so an earlier
    // true does not survive a read.
    manager.Settings().UseSumAddress = m_useSumAddress;
    // The cast to TObject matters: the children receive a void pointer that WordProcessorManagerOf
    // casts back to TObject, and with several base classes the manager's own address need not be
    // the same.
    for (int i = 0; i < GetChildCount(); ++i)
        readManager.ReadEntry(GetChild(i), static_cast<TObject*>(&manager));
    manager.RelinkTemplates();
    return true;
}

TWordProcessorModelManager& WordProcessorManagerOf(void* target)
{
    auto* object = static_cast<TObject*>(target);
    // A document entry read below the manager's entry gets the manager itself as target; otherwise
    // the target may be the storage unit, which is asked for its manager.
    if (auto* manager = dynamic_cast<TWordProcessorModelManager*>(object))
        return *manager;
    if (auto* unit = dynamic_cast<TZOLStorageUnit*>(object))
        return *unit->GetModelManager<TWordProcessorModelManager>();
    throw EStorageException(
        QStringLiteral("TWordProcessorModelManager: the target is neither a storage unit nor a manager."));
}
