/*
 * Holds a base style set and a list of extended sets, and moves them to and from storage as a
 * numbered run of streams. Writing starts with FirstStream, which resets the shared counter, and
 * goes on with NextStream until it returns null. Reading needs ReadInfo first, because the ids it
 * collects tell ReadStream which package a stream number belongs to. A set's description comes
 * before its styles, since loading the styles triggers a template refresh that looks at the
 * description. Whichever package is refreshed, the template styles found are merged into the base
 * set.
 */
#include "docgen/StyleModelManager.h"

#include "System/Base/TextConvert.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"

#include <QBuffer>

namespace {

const QString kStyleModelManagerEntryType = QStringLiteral("DGDStyleModelManager");
const QString kStyleModelExtendedIds = QStringLiteral("extendedCount");

std::unique_ptr<QIODevice> StyleModelBuffer(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    // The data is set before opening because QBuffer ignores setData while it is open.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

std::unique_ptr<QIODevice> StyleModelDescriptionStream(const TTemplateMetadata* description)
{
    // A missing description still yields a stream, an empty one, so that the numbers of the later
    // streams do not shift; the reader takes an empty stream as no description.
    return StyleModelBuffer(description ? description->SaveToBytes() : QByteArray());
}

std::unique_ptr<QIODevice> StyleModelStylesStream(TTkXMLStyleManager& styles)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    styles.SaveToStream(*buffer);
    // Saving leaves the position behind the last byte written; whoever reads the stream has to
    // start at the beginning.
    buffer->seek(0);
    return buffer;
}

// A description read from a stored stream; none for an empty stream.
std::unique_ptr<TTemplateMetadata> StyleModelReadDescription(QIODevice* stream)
{
    if (!stream || stream->size() == 0)
        return nullptr;
    stream->seek(0);
    auto description = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QString());
    description->LoadFromStream(*stream, true);
    return description;
}

void StyleModelReloadStyles(TTkXMLStyleManager& styles, QIODevice* stream)
{
    // Clearing comes first, so a null stream leaves the set empty instead of keeping its former
    // styles.
    styles.Clear();
    if (stream) {
        stream->seek(0);
        styles.LoadFromStream(*stream);
    }
}

// Finds the manager behind an untyped read target, which may be the manager itself or a storage
// unit that owns one. The pointer must have been a TObject pointer when it became void, because
// the static cast cannot adjust the address; the dynamic casts after it then pick the real type.
TDGDStyleModelManager& StyleModelManagerOf(void* target)
{
    auto* object = static_cast<TObject*>(target);
    if (auto* manager = dynamic_cast<TDGDStyleModelManager*>(object))
        return *manager;
    if (auto* unit = dynamic_cast<TZOLStorageUnit*>(object))
        return *unit->GetModelManager<TDGDStyleModelManager>();
    throw EStorageException(
        QStringLiteral("TDGDStyleModelManager.TReader: the target is neither a storage unit nor a manager."));
}

} // namespace

TDGDStyleModelManager::TStyleManagerData::TStyleManagerData(const QString& id)
    : Id(id), Styles(std::make_unique<TTkXMLStyleManager>(true))
{
}

TDGDStyleModelManager::TDGDStyleModelManager() : m_base(QString()) {}

TDGDStyleModelManager::~TDGDStyleModelManager() = default;

void TDGDStyleModelManager::Initialize(IZOLModelManagerInitializator* initializator)
{
    TZOLModelManager::Initialize(initializator);
    if (initializator)
        initializator->InitModelManagerSettings(this);
}

// Linear search by exact id, giving the first match or null. The base set is not in this list, so
// an empty id does not find it here.
TDGDStyleModelManager::TStyleManagerData* TDGDStyleModelManager::FindExtended(const QString& packageId) const
{
    for (const auto& data : m_extended) {
        if (data->Id == packageId)
            return data.get();
    }
    return nullptr;
}

// Does not look for an existing entry, so callers try FindExtended first. Each entry has its own
// heap allocation, which keeps references to it valid when the vector grows.
TDGDStyleModelManager::TStyleManagerData& TDGDStyleModelManager::AddExtended(const QString& packageId)
{
    m_extended.push_back(std::make_unique<TStyleManagerData>(packageId));
    return *m_extended.back();
}

TTkXMLStyleManager* TDGDStyleModelManager::GetExtendedStyleManager(const QString& packageId)
{
    if (TStyleManagerData* data = FindExtended(packageId))
        return data->Styles.get();
    TStyleManagerData& data = AddExtended(packageId);
    // The new entry is already in the list when the event runs, and the event fills its
    // description and styles in place. With no event set, or when it returns false, the entry is
    // taken off again and the caller gets null.
    if (m_settings.OnCreateExtended && m_settings.OnCreateExtended(*this, packageId, data.Description, *data.Styles))
        return data.Styles.get();
    m_extended.pop_back();
    return nullptr;
}

// Merges "style.xml" of each found template whose name matches exactly, in the order of the list;
// with no match the base set stays as it is.
void TDGDStyleModelManager::MergeTemplateStyles(const TTemplateMetadataList& found, const QString& name)
{
    for (const auto& metadata : found) {
        if (metadata->Name != name)
            continue;
        TTkXMLStyleManager styles(false);
        TTemplateFile file(metadata->FileName(), false);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        file.ExtractFile(QStringLiteral("style.xml"), buffer);
        styles.LoadFromStream(buffer);
        m_base.Styles->MergeStyles(styles);
    }
}

void TDGDStyleModelManager::RefreshTemplateStyles(const QString& packageId)
{
    const TTemplateMetadata* description = nullptr;
    // These are copies, so a text replaced by an event holds for this one refresh and leaves the
    // settings unchanged.
    QString folders = m_settings.TemplateFolders;
    QString extension = m_settings.PackageExtension;
    QString requirements = m_settings.Requirements;
    QString templateType = m_settings.TemplateType;
    if (packageId.isEmpty()) {
        description = m_base.Description.get();
    } else if (TStyleManagerData* data = FindExtended(packageId)) {
        description = data->Description.get();
        const auto ask = [&](const TSetting::TTextEvent& event, QString& text) {
            if (event)
                event(*this, packageId, text);
        };
        ask(m_settings.OnGetFolders, folders);
        ask(m_settings.OnGetExtension, extension);
        ask(m_settings.OnGetRequirements, requirements);
        ask(m_settings.OnGetTemplateType, templateType);
    }
    // Reached with null when the set has no description or the id is unknown; without a
    // description there is no template name to look for.
    if (!description)
        return;
    TTemplateMetadataList found;
    FindTemplateFiles(folders, QStringLiteral("*.") + extension, templateType, QString(), found, kTemplateFileKind,
                      requirements);
    // A user's package is made from another: its origin's styles first, its own over them.
    if (description->State == tsUser)
        MergeTemplateStyles(found, description->BasedOnName);
    MergeTemplateStyles(found, description->Name);
}

void TDGDStyleModelManager::RefreshAll()
{
    RefreshTemplateStyles(QString());
    // Walking by index stays valid even if an event called during the refresh adds a package and
    // the vector reallocates.
    for (size_t i = 0; i < m_extended.size(); ++i)
        RefreshTemplateStyles(m_extended[i]->Id);
}

QString TDGDStyleModelManager::GetEntryType() const
{
    return kStyleModelManagerEntryType;
}

std::unique_ptr<QIODevice> TDGDStyleModelManager::FirstStream(TWriteSettings&)
{
    m_streamCounter = 0;
    return StyleModelDescriptionStream(m_base.Description.get());
}

std::unique_ptr<QIODevice> TDGDStyleModelManager::NextStream(TWriteSettings&)
{
    // FirstStream delivered number 0, so the first call here is number 1. From 2 on, two numbers
    // belong to each package: 2 and 3 give index 0, 4 and 5 give index 1, the even one being the
    // description. ReadStream uses the same arithmetic, so the two must change together.
    const int counter = ++m_streamCounter;
    if (counter == 1)
        return StyleModelStylesStream(*m_base.Styles);
    const size_t package = size_t(counter / 2 - 1);
    // Null ends the run of streams.
    if (package >= m_extended.size())
        return nullptr;
    TStyleManagerData& data = *m_extended[package];
    return counter % 2 == 0 ? StyleModelDescriptionStream(data.Description.get()) : StyleModelStylesStream(*data.Styles);
}

void TDGDStyleModelManager::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    if (m_extended.empty())
        return;
    QStringList ids;
    // The ids are listed in the order in which NextStream walks the packages; the reader matches
    // ids to streams by position alone.
    for (const auto& data : m_extended)
        ids << data->Id;
    // The element's name says count; it has always held the ids.
    info.AppendElement(kStyleModelExtendedIds).SetText(CommaText(ids));
}

void TDGDStyleModelManager::TReader::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    const vn::XmlNode ids = info ? info.ChildElement(kStyleModelExtendedIds) : vn::XmlNode();
    // The element is left out when there are no extended packages, so its absence means an empty
    // list.
    m_extendedIds = ids ? ParseCommaText(ids.Text()) : QStringList();
}

void TDGDStyleModelManager::TReader::ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target)
{
    TDGDStyleModelManager& manager = StyleModelManagerOf(target);
    if (fileNumber == 0) {
        manager.m_base.Description = StyleModelReadDescription(stream.get());
        return;
    }
    if (fileNumber == 1) {
        StyleModelReloadStyles(*manager.m_base.Styles, stream.get());
        // The base description arrived with stream 0, so the refresh can already use it; it
        // follows the loading because that clears the set first.
        manager.RefreshTemplateStyles(QString());
        return;
    }
    const int package = fileNumber / 2 - 1;
    // A stream number past the listed ids belongs to no package; it loads nothing and refreshes
    // the base and all extended packages instead.
    if (package >= m_extendedIds.size()) {
        manager.RefreshAll();
        return;
    }
    const QString& id = m_extendedIds.at(package);
    if (fileNumber % 2 == 0) {
        // A package already in the manager is reused and its description replaced, so reading into
        // a filled manager does not add a second entry for the same id.
        TStyleManagerData* data = manager.FindExtended(id);
        if (!data)
            data = &manager.AddExtended(id);
        data->Description = StyleModelReadDescription(stream.get());
        return;
    }
    TStyleManagerData* data = manager.FindExtended(id);
    if (!data)
        data = &manager.AddExtended(id);
    StyleModelReloadStyles(*data->Styles, stream.get());
    manager.RefreshTemplateStyles(id);
}

TTkXMLStyleManager* GetDGDStyleManager(TZOLStorageUnit& unit, const QString& packageId)
{
    const auto manager = unit.GetModelManager<TDGDStyleModelManager>();
    if (packageId.isEmpty())
        return &manager->BaseStyles();
    return manager->GetExtendedStyleManager(packageId);
}

void RegisterDGDStyleModelManager()
{
    TZOLModelManagerFactory& factory = GetZOLModelManagerFactory();
    // The check keeps a repeated call from registering the manager class with the factory twice.
    if (!factory.IsRegistered(typeid(TDGDStyleModelManager)))
        factory.RegisterModelManager<TDGDStyleModelManager>();
    RegisterStorageEntry(kStyleModelManagerEntryType, ReadEntryClassOf<TDGDStyleModelManager::TReader>(), false);
}

void UnregisterDGDStyleModelManager()
{
    GetZOLModelManagerFactory().UnregisterModelManager(typeid(TDGDStyleModelManager));
    UnregisterStorageEntry(kStyleModelManagerEntryType);
}
