/*
 * Keeps a document builder's rows, template metadata, history and attributes together and stores
 * them as one entry of numbered streams. FirstStream and NextStream hand the streams out in a
 * fixed order, and TReadEntry sorts them back in by the same numbers. Reading takes two steps: the
 * definition and the extended data are collected in a pending read, and FinishRead parses them at
 * the end of the load or when GetRows is called earlier. The model also serves as a source of
 * content, events and a template file for external groups, working through its rows.
 */
#include "docgen/DocumentBuilderModel.h"

#include "System/Base/TempFiles.h"
#include "System/Base/TextConvert.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/BuilderDefinitionText.h"
#include "docgen/DgdHistory.h"
#include "docgen/DocumentBuilderModelManager.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/UserFieldDialog.h"
#include "docgen/Templates.h"
#include "platform/XmlDom.h"

#include <QBuffer>
#include <QFile>

namespace {

const QString kBuilderModelType = QStringLiteral("document-builder-model");
// Entries without "storagestart" were written before the history had a stream of its own.
constexpr int kBuilderOldStorageStart = 3;
// Streams 0 to 3 are the generator document, the definition, the template metadata and the
// history; extended data starts here and attributes follow. With two extended items and one
// attribute, the items are streams 4 and 5, the attribute is 6, and 7 ends the entry.
constexpr int kBuilderStorageStart = 4;

std::unique_ptr<QIODevice> BuilderBufferOf(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    // The data must be set before opening, because QBuffer ignores setData on an open buffer.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

TDocumentBuilderAttributeFactory*& BuilderAttributeFactorySlot()
{
    static TDocumentBuilderAttributeFactory* factory = nullptr;
    return factory;
}

} // namespace

// --- attribute factory ---

TDocumentBuilderAttributeFactory::TDocumentBuilderAttributeFactory()
{
    // A constructor that throws runs no destructor, so the first factory keeps its place in the
    // slot.
    if (BuilderAttributeFactorySlot())
        throw Exception(QStringLiteral("TDocumentBuilderAttributeFactory.Create: Should not be called twice."));
    BuilderAttributeFactorySlot() = this;
}

TDocumentBuilderAttributeFactory::~TDocumentBuilderAttributeFactory()
{
    if (BuilderAttributeFactorySlot() == this)
        BuilderAttributeFactorySlot() = nullptr;
}

TDocumentBuilderAttributeFactory& GetDocumentBuilderAttributeFactory()
{
    static TDocumentBuilderAttributeFactory factory;
    return factory;
}

std::shared_ptr<IDocumentBuilderAttribute> CreateDocumentBuilderAttribute(const QString& id)
{
    for (const auto& creator : GetDocumentBuilderAttributeFactory().Creators) {
        if (creator.Id == id)
            return creator.Creator ? creator.Creator->CreateAttribute(id) : nullptr;
    }
    return nullptr;
}

// --- the model ---

TDocumentBuilderModel::TDocumentBuilderModel(const std::shared_ptr<IZOLModelManager>& manager, qint32 id)
    : TZOLModel(manager), m_id(id), m_rows(std::make_unique<TDocumentBuilderRows>(false)),
      m_history(std::make_unique<TDgdHistory>())
{
    m_rows->OnModifiedChanged = [this](TDocumentBuilderRows*) { RowsModifiedChanged(); };
    m_rows->OnGetTemplateFile = [this](bool& deleteAfterUse, QString& fileName) {
        GetTemplateFile(deleteAfterUse, fileName);
    };
    m_rows->OnCanRestoreFromTemplate = [this] { return HasTemplate(); };
    m_rows->OnEditUserField = [this](void* field) { return SelectUserField(field, false); };
    m_rows->OnInsertUserField = [this](void* field) { return SelectUserField(field, true); };
    if (auto* owner = dynamic_cast<TDocumentBuilderModelManager*>(manager ? manager->GetObject() : nullptr))
        m_rows->EditorFlag = owner->Settings().EditorFlag;
}

TDocumentBuilderModel::~TDocumentBuilderModel() = default;

TDocumentBuilderModelManager* TDocumentBuilderModel::Manager()
{
    return dynamic_cast<TDocumentBuilderModelManager*>(GetModelManagerObject());
}

// Completes a read that is still waiting before handing out the rows, so callers see the whole
// tree. The reading code uses m_rows directly, since a call to this between the streams would
// parse too early.
TDocumentBuilderRows& TDocumentBuilderModel::GetRows()
{
    if (m_pendingRead)
        FinishRead();
    return *m_rows;
}

void TDocumentBuilderModel::SetTemplateMetadata(std::unique_ptr<TTemplateMetadata> metadata)
{
    m_templateMetadata = std::move(metadata);
}

void TDocumentBuilderModel::NotifyBeforeUse()
{
    NotifyObservers(0, this);
}

void TDocumentBuilderModel::SetModified(bool value)
{
    // The model's own flag changes first: if the rows report their change, RowsModifiedChanged
    // combines it with that flag and would mark the model modified again.
    TZOLModel::SetModified(value);
    if (!value)
        m_rows->SetModified(false);
}

void TDocumentBuilderModel::RowsModifiedChanged()
{
    // Rows that turn clean do not clear a change made elsewhere in the model: a modified model
    // with clean rows stays modified.
    SetModified(GetModified() || m_rows->Modified());
}

bool TDocumentBuilderModel::SelectUserField(void* field, bool isNew)
{
    TDocumentBuilderModelManager* manager = Manager();
    return WpSelectUserField(manager ? manager->GetStorageUnit() : nullptr, *static_cast<TUserFieldData*>(field), isNew);
}

bool TDocumentBuilderModel::HasTemplate() const
{
    return m_templateMetadata != nullptr;
}

// Unpacks twice: the data file out of the template, then rows.dgd out of that archive. Without a
// template the file name comes back empty; otherwise the caller gets a temporary file that
// deleteAfterUse tells it to remove.
void TDocumentBuilderModel::GetTemplateFile(bool& deleteAfterUse, QString& fileName)
{
    fileName.clear();
    deleteAfterUse = true;
    if (!m_templateMetadata)
        return;
    const QString dataFile = CreateTempFileName(true);
    {
        // The block ends the life of the template file object before the extracted archive is
        // opened.
        TTemplateFile templateFile(m_templateMetadata->FileName(), false);
        templateFile.ExtractToFile(DataFileName, dataFile);
    }
    const QString rowsFile = CreateTempFileName(true);
    try {
        const std::unique_ptr<IZipFile> zip = OpenZipFile(dataFile);
        zip->ExtractToFile(rowsFile, QStringLiteral("rows.dgd"));
        zip->Close();
    } catch (...) {
        // zip is already destroyed when the handler runs, so its object no longer holds the
        // archive while the file is removed.
        QFile::remove(rowsFile);
        QFile::remove(dataFile);
        throw;
    }
    QFile::remove(dataFile);
    fileName = rowsFile;
}

// --- as the source of external groups ---

void TDocumentBuilderModel::PrepareContent(TTreeNodeData*, int language)
{
    NotifyBeforeUse();
    GetRows().PrepareLanguage(language);
}

bool TDocumentBuilderModel::FillGroup(TTreeNodeData* group, int language, TDgdPictureSource& pictureSource,
                                      TDGDExternalNodeNotifier* notifier)
{
    if (!dynamic_cast<TTreeNodeExternalGroupData*>(group))
        return false;
    return GetRows().BuildGroup(group, language, pictureSource, notifier);
}

void TDocumentBuilderModel::CollectEvents(const QString& address, TDataProviderEventList& events)
{
    GetRows().CollectRowEvents(address, &events);
    if (TDocumentBuilderModelManager* manager = Manager(); manager && manager->Settings().OnCollectEvents)
        manager->Settings().OnCollectEvents(this, &events);
}

void TDocumentBuilderModel::GetTemplateFile(const QString&, bool& deleteAfterUse, QString& fileName)
{
    GetTemplateFile(deleteAfterUse, fileName);
}

bool TDocumentBuilderModel::HasTemplate(const QString&)
{
    return HasTemplate();
}

// --- saving ---

QString TDocumentBuilderModel::GetEntryType() const
{
    return kBuilderModelType;
}

// The order of names in both comma lists is the order of the streams, and ReadNumberedStream finds
// an item by its position, so these lists and NextStream must walk the same containers.
void TDocumentBuilderModel::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    info.SetAttribute(QStringLiteral("ID"), QString::number(m_id));
    info.SetAttribute(QStringLiteral("storagestart"), QString::number(kBuilderStorageStart));
    info.SetAttribute(QStringLiteral("history"), QStringLiteral("1"));
    info.AppendElement(QStringLiteral("title")).SetText(Title);
    info.AppendElement(QStringLiteral("external_address")).SetText(ExternalAddress);
    if (m_templateMetadata)
        info.AppendElement(QStringLiteral("DataFileName_In_MetaData")).SetText(DataFileName);
    QStringList attributeIds;
    for (const auto& attribute : m_attributes)
        attributeIds << attribute->GetId();
    info.AppendElement(QStringLiteral("attributes")).SetText(CommaText(attributeIds));
    QStringList names;
    for (const TExtendedDataItem& item : m_extendedData)
        names << item.Name;
    info.AppendElement(QStringLiteral("extended-data")).SetText(CommaText(names));
}

std::unique_ptr<QIODevice> TDocumentBuilderModel::FirstStream(TWriteSettings&)
{
    std::unique_ptr<QIODevice> dgd = BuilderBufferOf(GetRows().WriteDgd());
    // The rows add their extended data while the definition is written, before the information
    // that names it is asked for.
    m_extendedData.clear();
    // Stream 0 is returned here, so NextStream goes on with 1.
    m_streamIndex = 1;
    return dgd;
}

std::unique_ptr<QIODevice> TDocumentBuilderModel::NextStream(TWriteSettings&)
{
    const int index = m_streamIndex++;
    switch (index) {
    case 1:
        return BuilderBufferOf(GetRows().WriteDefinition(true, [this](const QString& rowId, const QString& name,
                                                                      const QByteArray& data) {
            // Row id 7 and name pic give the item name 7\pic, the key GetExtendedData builds when
            // reading.
            m_extendedData.push_back(TExtendedDataItem{rowId + QLatin1Char('\\') + name, data});
        }));
    case 2:
        // Without a template an empty stream is still returned, since leaving it out would shift
        // the numbers after it; the reader takes an empty one as no template.
        return BuilderBufferOf(m_templateMetadata ? m_templateMetadata->SaveToBytes() : QByteArray());
    case 3: {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        m_history->SaveToStream(buffer);
        return BuilderBufferOf(buffer.data());
    }
    default:
        break;
    }
    const int extended = index - kBuilderStorageStart;
    if (extended < int(m_extendedData.size())) {
        TExtendedDataItem& item = m_extendedData[size_t(extended)];
        std::unique_ptr<QIODevice> stream = BuilderBufferOf(item.Stream.value_or(QByteArray()));
        // The bytes are let go once handed out, while the name stays for the information.
        item.Stream.reset();
        return stream;
    }
    const int attribute = extended - int(m_extendedData.size());
    if (attribute < int(m_attributes.size()))
        return BuilderBufferOf(m_attributes[size_t(attribute)]->GetStream().value_or(QByteArray()));
    return nullptr;
}

// --- reading ---

void TDocumentBuilderModel::FinishRead()
{
    // Taken out of the member first, so a GetRows call made while the tree is read does not start
    // the read again.
    const std::unique_ptr<TPendingRead> pending = std::move(m_pendingRead);
    m_extendedData = std::move(pending->ExtendedData);
    m_rows->ReadTree(pending->Definition, true, [this](const QString& rowId, const QString& name) {
        return GetExtendedData(rowId, name);
    });
    // Items no row asked for are not written again.
    m_extendedData.clear();
}

std::optional<QByteArray> TDocumentBuilderModel::GetExtendedData(const QString& rowId, const QString& name)
{
    const QString wanted = rowId + QLatin1Char('\\') + name;
    for (TExtendedDataItem& item : m_extendedData) {
        if (item.Name == wanted && item.Stream) {
            std::optional<QByteArray> data = std::move(item.Stream);
            // Moving from the optional leaves it set, so the reset is what makes a second request
            // for the item find nothing.
            item.Stream.reset();
            return data;
        }
    }
    return std::nullopt;
}

void TDocumentBuilderModel::TReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    m_attributeIds.clear();
    m_extendedData.clear();
    if (!info)
        return;
    m_id = StrToInt(info.AttributeValue(QStringLiteral("ID")));
    m_title = BuilderChildText(info, QStringLiteral("title"));
    m_externalAddress = BuilderChildText(info, QStringLiteral("external_address"));
    m_dataFileName = BuilderChildText(info, QStringLiteral("DataFileName_In_MetaData"));
    m_history = info.AttributeValue(QStringLiteral("history")) == QLatin1String("1");
    const QString start = info.AttributeValue(QStringLiteral("storagestart"));
    // An entry without the attribute has no history stream, so its extended data starts at 3
    // instead of 4.
    m_storageStart = start.isEmpty() ? kBuilderOldStorageStart : StrToInt(start);
    m_attributeIds = ParseCommaText(BuilderChildText(info, QStringLiteral("attributes")));
    // The names arrive with the information and the bytes later; the position in this list ties
    // them together.
    for (const QString& name : ParseCommaText(BuilderChildText(info, QStringLiteral("extended-data"))))
        m_extendedData.push_back(TExtendedDataItem{name, std::nullopt});
}

void TDocumentBuilderModel::TReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target)
{
    if (fileNumber == 0) {
        m_model = &DocumentBuilderManagerOf(target).GetOrCreateModel(m_id);
        m_model->Title = m_title;
        m_model->ExternalAddress = m_externalAddress;
        m_model->m_rows->LoadDgd(stream ? stream->readAll() : QByteArray());
        m_model->m_pendingRead = std::make_unique<TPendingRead>();
        // The names move to the pending read with stream 0, because the definition can be parsed
        // properly only after their data has come in.
        m_model->m_pendingRead->ExtendedData = std::move(m_extendedData);
        m_extendedData.clear();
        return;
    }
    // Streams before the generator document have no model to go to.
    if (!m_model || !stream)
        return;
    ReadNumberedStream(*stream, fileNumber);
}

void TDocumentBuilderModel::TReadEntry::ReadNumberedStream(QIODevice& stream, int fileNumber)
{
    TPendingRead* pending = m_model->m_pendingRead.get();
    if (fileNumber == 1) {
        if (pending)
            pending->Definition = stream.readAll();
        return;
    }
    if (fileNumber == 2) {
        m_model->m_templateMetadata.reset();
        // The old metadata is already gone at this point, so an empty stream leaves the model
        // without a template.
        if (stream.size() > 0) {
            auto metadata = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QString());
            metadata->LoadFromStream(stream, true);
            m_model->m_templateMetadata = std::move(metadata);
            m_model->DataFileName = m_dataFileName.isEmpty() ? QStringLiteral("data.dbd") : m_dataFileName;
        }
        return;
    }
    // In an entry with the old start, number 3 is not the history but the first extended item or
    // attribute, and falls through to the code below.
    if (fileNumber == 3 && m_storageStart >= kBuilderStorageStart) {
        if (m_history)
            m_model->m_history->LoadFromStream(stream);
        return;
    }
    // With a start of 4 and two extended names, stream 5 gives 1, the second item, and stream 6
    // gives 2, which is attribute 0.
    const int extended = fileNumber - m_storageStart;
    const int extendedCount = pending ? int(pending->ExtendedData.size()) : 0;
    if (extended < 0)
        return;
    if (extended < extendedCount) {
        pending->ExtendedData[size_t(extended)].Stream = stream.readAll();
        return;
    }
    const int attributeIndex = extended - extendedCount;
    if (attributeIndex >= m_attributeIds.size())
        return;
    const QString& id = m_attributeIds.at(attributeIndex);
    std::shared_ptr<IDocumentBuilderAttribute> attribute;
    for (const auto& existing : m_model->m_attributes) {
        if (existing->GetId() == id) {
            attribute = existing;
            break;
        }
    }
    if (!attribute)
        attribute = CreateDocumentBuilderAttribute(id);
    // An attribute without a creator is skipped, and the streams after it are still read.
    if (!attribute)
        return;
    attribute->LoadFromStream(stream.readAll());
    m_model->m_attributes.push_back(attribute);
}

void TDocumentBuilderModel::TReadEntry::EndLoad(void* target)
{
    TStorageReadEntry::EndLoad(target);
    // By now the extended data has arrived, so the definition can be read; if GetRows has already
    // done so, nothing is pending.
    if (m_model && m_model->m_pendingRead)
        m_model->FinishRead();
}
