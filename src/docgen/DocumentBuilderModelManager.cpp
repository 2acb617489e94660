/*
 * Keeps the document builders of one storage unit and ties them to the word-processor documents
 * made from them. Two process-wide slots hold what other libraries install: access to the
 * word-processor documents and the view factory; with an empty slot the manager skips that work.
 * Builders enter through GetOrCreateModel, which gives new ones the manager's settings. On
 * reading, the child entries are loaded first and the templates are relinked afterwards.
 * RegisterDocumentBuilderModelManager has to run before such entries can be read or the attribute
 * can be created by id.
 */
#include "docgen/DocumentBuilderModelManager.h"

#include "System/Base/TextConvert.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"
#include "docgen/DgdHistory.h"
#include "docgen/DocumentBuilderModel.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/StyleModelManager.h"
#include "docgen/Templates.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kBuilderManagerEntryType = QStringLiteral("DocumentBuilderModelManager");
const QString kBuilderModelEntryType = QStringLiteral("document-builder-model");
const QString kBuilderStubPrefix = QStringLiteral("DBD_STUB");

// A function-local static is initialised on first use, so the slot can be used whatever order the
// program's globals are built in. The pointer is not owned: whoever installs it must keep the
// object alive, or set null before destroying it.
IDocumentBuilderDocuments*& BuilderDocumentsSlot()
{
    static IDocumentBuilderDocuments* documents = nullptr;
    return documents;
}

// An empty function stands for "no factory"; CreateView tests for that before it calls.
TDocumentBuilderViewFactory& BuilderViewFactorySlot()
{
    static TDocumentBuilderViewFactory factory;
    return factory;
}

} // namespace

void SetDocumentBuilderDocuments(IDocumentBuilderDocuments* documents)
{
    BuilderDocumentsSlot() = documents;
}

IDocumentBuilderDocuments* GetDocumentBuilderDocuments()
{
    return BuilderDocumentsSlot();
}

void SetDocumentBuilderViewFactory(TDocumentBuilderViewFactory factory)
{
    BuilderViewFactorySlot() = std::move(factory);
}

// --- the attribute of generated documents ---

std::shared_ptr<IWordProcessorAttribute> TDocumentBuilderWordProcessorAttribute::TCreator::CreateAttribute(
    const QString& id)
{
    if (id != kDocumentBuilderAttributeId)
        return nullptr;
    return std::make_shared<TDocumentBuilderWordProcessorAttribute>();
}

// Layout, little-endian: a 32-bit length, that many Latin-1 bytes of version text, the 32-bit
// model id and, from version 2 on, the 32-bit language. Must stay in step with SaveToStream.
void TDocumentBuilderWordProcessorAttribute::LoadFromStream(const QByteArray& data)
{
    QDataStream in(data);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 length = 0;
    in >> length;
    QString version;
    if (length > 0) {
        QByteArray bytes(length, '\0');
        in.readRawData(bytes.data(), length);
        version = QString::fromLatin1(bytes);
    }
    // Converted before a member is assigned, so a version text that raises leaves ModelId and
    // Language as they were.
    const int versionNumber = StrToInt(version);
    qint32 modelId = -1;
    in >> modelId;
    ModelId = modelId;
    if (versionNumber >= 2) {
        qint32 language = 0;
        in >> language;
        Language = language;
    } else {
        Language = GetZOLGlobal().Language();
    }
}

// Model 7 in language 1 gives 13 bytes: 01 00 00 00, the character "2", 07 00 00 00, 01 00 00 00.
// The version goes out raw behind its own length because the reader expects plain bytes, not a
// serialised QString or QByteArray.
std::optional<QByteArray> TDocumentBuilderWordProcessorAttribute::SaveToStream() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const QByteArray version("2");
    out << qint32(version.size());
    out.writeRawData(version.constData(), int(version.size()));
    out << ModelId << Language;
    return bytes;
}

// --- the manager ---

TDocumentBuilderModelManager::TDocumentBuilderModelManager() : m_settings(std::make_unique<TSettings>()) {}

TDocumentBuilderModelManager::~TDocumentBuilderModelManager() = default;

// The unchecked cast relies on the manager holding nothing but TDocumentBuilderModel objects,
// which is what GetOrCreateModel adds.
TDocumentBuilderModel* TDocumentBuilderModelManager::GetModel(int index) const
{
    return static_cast<TDocumentBuilderModel*>(TZOLModelManager::GetModel(index));
}

TDocumentBuilderModel* TDocumentBuilderModelManager::FindModel(qint32 id) const
{
    for (int i = 0; i < GetModelCount(); ++i) {
        if (GetModel(i)->Id() == id)
            return GetModel(i);
    }
    return nullptr;
}

TDocumentBuilderModel& TDocumentBuilderModelManager::GetOrCreateModel(qint32 id)
{
    // An existing builder is returned untouched: settings changed since its creation are not
    // applied to it again.
    if (TDocumentBuilderModel* model = FindModel(id))
        return *model;
    // shared_from_this needs the manager to be owned by a shared_ptr already, so this cannot run
    // from its constructor.
    auto self = std::dynamic_pointer_cast<IZOLModelManager>(shared_from_this());
    auto model = std::make_shared<TDocumentBuilderModel>(self, id);
    AddModel(model);
    TDocumentBuilderRows& rows = model->GetRows();
    if (TZOLStorageUnit* unit = GetStorageUnit())
        rows.StyleManager = GetDGDStyleManager(*unit, QString());
    rows.TemplateMode = m_settings->TemplateMode;
    // Only bit 0 counts here: Flags 3 shows the node settings, Flags 2 does not.
    rows.ShowNodeSettings = (m_settings->Flags & 1) != 0;
    // Called last, so the callback sees a builder that is already in the manager and has its rows
    // set up, and can override those values.
    if (m_settings->OnModelCreated)
        m_settings->OnModelCreated(model.get());
    return *model;
}

void TDocumentBuilderModelManager::DeleteModel(qint32 id)
{
    for (int i = 0; i < GetModelCount(); ++i) {
        if (GetModel(i)->Id() != id)
            continue;
        // The documents go first, while the model still exists to supply the id they are matched
        // by.
        DeleteGeneratedDocuments(*GetModel(i));
        TZOLModelManager::DeleteModel(i);
        // Leaving at once matters: the deletion shifts the indexes this loop runs on.
        return;
    }
}

// Does nothing without installed document access or a storage unit. The matches are collected into
// a list of their own first, so deleting documents does not disturb the loop.
void TDocumentBuilderModelManager::DeleteGeneratedDocuments(TDocumentBuilderModel& model)
{
    IDocumentBuilderDocuments* documents = GetDocumentBuilderDocuments();
    TZOLStorageUnit* unit = GetStorageUnit();
    if (!documents || !unit)
        return;
    IDocumentBuilderDocuments::TAttributedDocuments found;
    if (!documents->DocumentsWithAttribute(*unit, kDocumentBuilderAttributeId, found))
        return;
    for (const auto& [documentId, attribute] : found) {
        // Carrying the attribute id is not enough: the attribute must also be of this type and
        // name this model, so documents of other builders stay.
        const auto* builderAttribute = dynamic_cast<const TDocumentBuilderWordProcessorAttribute*>(attribute.get());
        if (builderAttribute && builderAttribute->ModelId == model.Id())
            documents->DeleteDocument(*unit, documentId);
    }
}

std::shared_ptr<IExternalGroupSettings> TDocumentBuilderModelManager::GetExternalGroupSettings(
    const QString& address) const
{
    std::shared_ptr<IExternalGroupSettings> answer;
    if (!address.startsWith(kBuilderStubPrefix))
        return answer;
    // Runs on after a match, so that the last builder with the address wins. The result is a
    // shared pointer and keeps the model alive for the caller.
    for (int i = 0; i < GetModelCount(); ++i) {
        if (GetModel(i)->ExternalAddress == address)
            answer = std::dynamic_pointer_cast<IExternalGroupSettings>(GetModelIntf(i));
    }
    return answer;
}

// Ends at the first template that cannot be found; builders after it are then neither checked nor
// relinked, while earlier ones keep their new file names.
void TDocumentBuilderModelManager::RelinkTemplates()
{
    QString folders;
    if (m_settings->OnGetTemplateFolders)
        m_settings->OnGetTemplateFolders(folders);
    for (int i = 0; i < GetModelCount(); ++i) {
        TDocumentBuilderModel* model = GetModel(i);
        if (m_settings->OnCheckModel)
            m_settings->OnCheckModel(model);
        // Fetched after the callback, so template data that OnCheckModel sets or replaces is the
        // data used.
        TTemplateMetadata* metadata = model->TemplateMetadata();
        if (!metadata)
            continue;
        // Three outcomes: the template is still in place and nothing changes, it was found
        // elsewhere and the file name is replaced, or the name is empty and the read fails.
        const TTemplateRelink relink = RelinkTemplate(folders, *metadata);
        if (relink.stillThere)
            continue;
        if (relink.fileName.isEmpty())
            throw Exception(QStringLiteral("Can not find document template %1, based on %2")
                                .arg(metadata->Description, metadata->BasedOnName));
        metadata->SetFileName(relink.fileName);
    }
}

IZOLView* TDocumentBuilderModelManager::CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*,
                                                   IZOLView* currentView)
{
    const TDocumentBuilderViewFactory& factory = BuilderViewFactorySlot();
    return factory ? factory(*this, currentView) : nullptr;
}

void TDocumentBuilderModelManager::Initialize(IZOLModelManagerInitializator* initializator)
{
    TZOLModelManager::Initialize(initializator);
    if (initializator)
        initializator->InitModelManagerSettings(this);
    // Both the installed document access and a storage unit are needed. The flag records that the
    // resolver was really added, so Close removes only what was registered.
    IDocumentBuilderDocuments* documents = GetDocumentBuilderDocuments();
    if (documents && GetStorageUnit()) {
        documents->AddResolver(*GetStorageUnit(), this);
        m_resolverRegistered = true;
    }
}

bool TDocumentBuilderModelManager::Close()
{
    // The word-processor documents made from the builders belong to the group file and stay: only
    // deleting a builder deletes its documents.
    IDocumentBuilderDocuments* documents = GetDocumentBuilderDocuments();
    if (m_resolverRegistered && documents && GetStorageUnit())
        documents->RemoveResolver(*GetStorageUnit(), this);
    // Cleared so that a second Close does not remove the resolver again.
    m_resolverRegistered = false;
    return TZOLModelManager::Close();
}

QString TDocumentBuilderModelManager::GetEntryType() const
{
    return kBuilderManagerEntryType;
}

QString TDocumentBuilderModelManager::GetDescription() const
{
    return QStringLiteral("Document builder");
}

void TDocumentBuilderModelManager::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    info.SetAttribute(QStringLiteral("DontDeleteStubs"), QStringLiteral("1"));
}

void TDocumentBuilderModelManager::WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                                                 TWriteSettings&)
{
    for (int i = 0; i < GetModelCount(); ++i) {
        TDocumentBuilderModel* model = GetModel(i);
        // Open views first store their pending edits in the model; without this call the entry
        // would be written without them.
        model->NotifyBeforeUse();
        writeManager.WriteEntry(*model, entryElement);
    }
}

bool TDocumentBuilderModelManager::TReadEntry::ReadChildren(IStorageReadManager& readManager, void* target)
{
    TDocumentBuilderModelManager& manager = DocumentBuilderManagerOf(target);
    // The manager is passed as TObject* because DocumentBuilderManagerOf turns the untyped target
    // back into exactly that type. With several base classes, another pointer type could carry a
    // different address.
    for (int i = 0; i < GetChildCount(); ++i)
        readManager.ReadEntry(GetChild(i), static_cast<TObject*>(&manager));
    // Waits until all children are read, since it walks the manager's whole list of builders.
    manager.RelinkTemplates();
    return true;
}

// The target must have been a TObject* when it became void*. A manager is returned as it is, a
// storage unit gives its manager, and null or another object raises.
TDocumentBuilderModelManager& DocumentBuilderManagerOf(void* target)
{
    auto* object = static_cast<TObject*>(target);
    if (auto* manager = dynamic_cast<TDocumentBuilderModelManager*>(object))
        return *manager;
    if (auto* unit = dynamic_cast<TZOLStorageUnit*>(object))
        return *unit->GetModelManager<TDocumentBuilderModelManager>();
    throw EStorageException(QStringLiteral("TDocumentBuilderModelManager: the read target is no storage unit"));
}

void RegisterDocumentBuilderModelManager()
{
    // Registering twice (a second library start in one process) keeps the first registration.
    TZOLModelManagerFactory& factory = GetZOLModelManagerFactory();
    // The one test covers all four registrations below, because they are made and removed
    // together.
    if (factory.IsRegistered(typeid(TDocumentBuilderModelManager)))
        return;
    factory.RegisterModelManager<TDocumentBuilderModelManager>();
    RegisterStorageEntry(kBuilderManagerEntryType, ReadEntryClassOf<TDocumentBuilderModelManager::TReadEntry>());
    RegisterStorageEntry(kBuilderModelEntryType, ReadEntryClassOf<TDocumentBuilderModel::TReadEntry>());
    RegisterCreator(kDocumentBuilderAttributeId, std::make_shared<TDocumentBuilderWordProcessorAttribute::TCreator>());
}

// Undoes the registrations in reverse order.
void UnregisterDocumentBuilderModelManager()
{
    UnregisterCreator(kDocumentBuilderAttributeId);
    UnregisterStorageEntry(kBuilderModelEntryType);
    UnregisterStorageEntry(kBuilderManagerEntryType);
    GetZOLModelManagerFactory().UnregisterModelManager(typeid(TDocumentBuilderModelManager));
}
