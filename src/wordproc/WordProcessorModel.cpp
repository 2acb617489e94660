/*
 * Holds one word-processor document and turns it into the streams and the info node of its storage
 * entry. Settings and logos live in members, while the larger contents lie in three temporary
 * files that belong to the model; the source file is worked on through a TDGDStream that
 * GetDgdStream creates on first demand. Saving calls FirstStream and then NextStream until it
 * answers null, with m_nextStreamIndex as the shared position. Views are reached through observer
 * notifications, and changes are reported to the settings of the owning manager when there is one.
 */
#include "wordproc/WordProcessorModel.h"

#include "System/Base/FileUtils.h"
#include "System/Base/TempFiles.h"
#include "System/Base/TextConvert.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdHistory.h"
#include "docgen/DgdStream.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/FieldObjects.h"
#include "docgen/StyleModelManager.h"
#include "docgen/Templates.h"
#include "docgen/WpAttributes.h"
#include "platform/Text8.h"
#include "platform/XmlDom.h"
#include "System/Data/DataProvider.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/UserFields.h"
#include "wordproc/WpJni.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace {

// Index of the last stream that does not depend on the attributes; the attribute streams follow
// from index 10.
constexpr int kWpLastFixedFile = 9;
const QString kWpDocumentEntryType = QStringLiteral("WP_Document2");

std::unique_ptr<QIODevice> WpBufferOf(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    // The buffer holds its own reference to the bytes, so the caller's array may go out of scope.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// Lets a save routine write into memory and returns the result as a new buffer that is read from
// its start.
template <class Save>
std::unique_ptr<QIODevice> WpBufferWrittenBy(Save save)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    save(buffer);
    return WpBufferOf(buffer.data());
}

// A temporary file's bytes for the group file. One that cannot be read must not be saved as an
// empty document over the one the group file holds.
std::unique_ptr<QIODevice> WpTempFileStream(const QString& fileName)
{
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw EStorageException(
            QStringLiteral("The word processor document file \"%1\" cannot be read.").arg(fileName));
    return file;
}

void WpWriteRaw(QIODevice& stream, const void* data, int size)
{
    if (stream.write(static_cast<const char*>(data), size) != size)
        throw EInOutError(QStringLiteral("Stream write error"));
}

template <class T>
void WpWriteValue(QIODevice& stream, T value)
{
    // Numbers are stored little-endian on any machine. T fixes the width, so WpReadValue must be
    // called with the type that was used for writing.
    const T little = qToLittleEndian(value);
    WpWriteRaw(stream, &little, int(sizeof(T)));
}

template <class T>
T WpReadValue(QIODevice& stream)
{
    T value{};
    // A short read raises instead of passing on a half-filled value.
    if (stream.read(reinterpret_cast<char*>(&value), qint64(sizeof(T))) != qint64(sizeof(T)))
        throw EInOutError(QStringLiteral("Stream read error"));
    return qFromLittleEndian(value);
}

QString WpReadString(QIODevice& stream)
{
    QByteArray bytes;
    if (!ReadStringFromStream(stream, bytes))
        throw EInOutError(QStringLiteral("Stream read error"));
    return vn::FromText8(bytes);
}

void WpRemoveFile(const QString& fileName)
{
    if (!fileName.isEmpty() && QFile::exists(fileName))
        QFile::remove(fileName);
}

} // namespace

TWordProcessorModel::TWordProcessorModel(const std::shared_ptr<IZOLModelManager>& manager,
                                         const QString& documentKinds, qint32 id)
    : TWpModel(manager),
      DocumentKinds(documentKinds),
      m_documentId(id),
      m_resultFile(CreateTempFileName(true)),
      m_sourceFile(CreateTempFileName(true)),
      m_olderFile(CreateTempFileName(true)),
      m_history(std::make_unique<TDgdHistory>()),
      m_bookmarks(std::make_unique<TBookmarkManager>(QString())),
      m_watermark(std::make_unique<TWPWatermark>())
{
    // Without a word-processor manager the logos and the editor kind keep their own defaults.
    if (TWordProcessorModelManager* owner = Manager()) {
        const TWordProcessorModelManagerSettings& settings = owner->Settings();
        PageNumber.LoadFromTagList(settings.PageNumberTags);
        TextLogo.LoadFromTagList(settings.TextLogoTags);
        TitleLogo.LoadFromTagList(settings.TitleTags);
        HeaderLogo.LoadFromTagList(settings.HeaderLogoTags);
        FooterLogo.LoadFromTagList(settings.FooterLogoTags);
        EditorKind = settings.DefaultEditorKind;
    }
}

TWordProcessorModel::~TWordProcessorModel()
{
    // The stream works on m_sourceFile, so it goes before that file is removed.
    m_stream.reset();
    WpRemoveFile(m_resultFile);
    WpRemoveFile(m_sourceFile);
    WpRemoveFile(m_olderFile);
}

TWordProcessorModelManager* TWordProcessorModel::Manager()
{
    // Null when the manager object is missing or of another class, so each caller tests the
    // result.
    return dynamic_cast<TWordProcessorModelManager*>(GetModelManagerObject());
}

void TWordProcessorModel::SetResultEdited(bool edited)
{
    // Setting the same value again must not mark the document as modified.
    if (edited == m_resultEdited)
        return;
    m_resultEdited = edited;
    SetModified(true);
}

std::shared_ptr<IWordProcessorAttribute> TWordProcessorModel::FindAttribute(const QString& id) const
{
    for (const auto& attribute : m_attributes) {
        if (attribute->GetId() == id)
            return attribute;
    }
    return nullptr;
}

void TWordProcessorModel::SetTemplate(std::unique_ptr<TTemplateMetadata> metadata)
{
    // A stream that exists already uses the new template too, because its callbacks look at
    // m_template when they are called.
    m_template = std::move(metadata);
}

TDGDStream& TWordProcessorModel::GetDgdStream()
{
    // The stream is built once. The style manager and the manager's settings are read at that
    // moment, and later calls do not pass them on again.
    if (m_stream)
        return *m_stream;
    TWordProcessorModelManager* owner = Manager();
    TTkXMLStyleManager* styles = nullptr;
    if (owner && owner->GetStorageUnit())
        styles = GetDGDStyleManager(*owner->GetStorageUnit(), StylePackage);
    const bool showNodeSettings = owner && owner->Settings().ShowNodeSettings;
    const bool templateMode = owner && owner->Settings().TemplateMode;
    m_stream = std::make_unique<TDGDStream>(DocumentKinds, styles, showNodeSettings, templateMode, m_sourceFile);
    m_stream->SetCompileMode(CompileMode);
    // The callbacks look up the manager on each call instead of keeping owner, so they do not
    // depend on that pointer staying valid.
    m_stream->OnCanRestoreFromTemplate = [this] {
        TWordProcessorModelManager* manager = Manager();
        return m_template || (manager && manager->Settings().DoCanRestoreDocumentFromTemplate(this));
    };
    m_stream->OnGetTemplateFile = [this](bool& deleteAfterUse, QString& fileName) {
        // The model's own template goes before the manager's. It is extracted into a temporary
        // file, which the caller is told to delete through deleteAfterUse. With neither a template
        // nor a manager, both outputs stay as they came in.
        if (m_template) {
            fileName = CreateTempFileName(false);
            TTemplateFile(m_template->FileName(), false).ExtractToFile(TemplateDataFile, fileName);
            deleteAfterUse = true;
        } else if (TWordProcessorModelManager* manager = Manager()) {
            fileName = manager->Settings().DoGetDocumentTemplateFile(this, deleteAfterUse);
        }
    };
    // External groups take their content from the sources the manager's providers answer.
    m_stream->OnGetExternalNode = [this](const QString& address, std::shared_ptr<void>& source) {
        TWordProcessorModelManager* manager = Manager();
        // source shares ownership with found but holds the address of its IExternalGroupSettings
        // part, so the void pointer may only be cast back to that type. When nothing is found,
        // source is left alone.
        if (auto found = manager ? std::dynamic_pointer_cast<IExternalGroupSettings>(
                                       manager->GetExternalGroupSource(this, address))
                                 : nullptr)
            source = std::shared_ptr<void>(found, static_cast<void*>(found.get()));
    };
    // The last argument is the only difference from OnEditUserField: true inserts, false edits.
    // field must point to a TUserFieldData, as the cast does not check it.
    m_stream->OnInsertUserField = [this](void* field) {
        TWordProcessorModelManager* manager = Manager();
        return WpSelectUserField(manager ? manager->GetStorageUnit() : nullptr, *static_cast<TUserFieldData*>(field),
                                 true);
    };
    m_stream->OnEditUserField = [this](void* field) {
        TWordProcessorModelManager* manager = Manager();
        return WpSelectUserField(manager ? manager->GetStorageUnit() : nullptr, *static_cast<TUserFieldData*>(field),
                                 false);
    };
    return *m_stream;
}

int TWordProcessorModel::GetCompileMode() const
{
    // CompileMode is handed over when the stream is created; from then on the stream's own mode
    // counts.
    return m_stream ? m_stream->CompileMode() : CompileMode;
}

quint8 TWordProcessorModel::GetCompileFlags()
{
    TWordProcessorModelManager* owner = Manager();
    if (!owner)
        return 0;
    // The manager's default is the starting value, which DoGetCompileFlags can adjust for this
    // document.
    quint8 flags = owner->Settings().DefaultCompileFlags;
    owner->Settings().DoGetCompileFlags(this, flags);
    return flags;
}

void TWordProcessorModel::SetModified(bool value)
{
    // The state changes first, so that the manager's handler and the observers already see the new
    // value.
    TZOLModel::SetModified(value);
    if (TWordProcessorModelManager* owner = Manager())
        owner->Settings().DoModified(this);
    // Observers are told only when the mark is cleared. The box goes along, but its value is not
    // read.
    if (!value) {
        TWpBooleanBox box;
        NotifyObservers(kWpNotifyModifiedCleared, &box);
    }
}

void TWordProcessorModel::MergeModified(bool flag)
{
    // Can only raise the state: false leaves a modified document modified. DoModifiedChanged gets
    // the flag as passed, not the merged state.
    TZOLModel::SetModified(flag || GetModified());
    if (TWordProcessorModelManager* owner = Manager())
        owner->Settings().DoModifiedChanged(this, flag);
}

void TWordProcessorModel::ResetDocumentSettings()
{
    EditorPosition = 0;
    // Kinds 2 to 5 survive the reset; any other becomes 0.
    if (Kind < 2 || Kind > 5)
        Kind = 0;
    SetModified(true);
    PageNumber.LoadSettings();
    TextLogo.LoadSettings();
    TitleLogo.LoadSettings();
    HeaderLogo.LoadSettings();
    FooterLogo.LoadSettings();
    PageNumberOffset = 0;
    PageCountOffset = 0;
}

void TWordProcessorModel::WriteHeader(QIODevice& stream) const
{
    // The text is the version by which ReadHeader decides which of the last fields to expect. The
    // fields carry no names, so their order and widths must match ReadHeader exactly, and a new
    // one belongs at the end under a higher version.
    WriteStringToStream(stream, QByteArrayLiteral("4"));
    WpWriteValue<quint8>(stream, Kind);
    WpWriteValue<quint8>(stream, IdInfo.Compiled ? 1 : 0);
    WpWriteValue<quint8>(stream, m_resultEdited ? 1 : 0);
    WpWriteValue<qint32>(stream, CompilerOption);
    WpWriteValue<qint32>(stream, IdInfo.FieldDataValue);
    WpWriteValue<qint16>(stream, PageNumberOffset);
    WpWriteValue<qint16>(stream, PageCountOffset);
    WpWriteValue<qint16>(stream, EditorPosition);
    WriteStringToStream(stream, vn::ToText8(Title));
    WpWriteValue<quint8>(stream, EditorFlag ? 1 : 0);
    WpWriteValue<quint8>(stream, IdInfo.AllowEditing ? 1 : 0);
    WpWriteValue<quint8>(stream, EditorKind);
    WpWriteValue<qint32>(stream, CompileMode);
}

void TWordProcessorModel::ReadHeader(QIODevice& stream)
{
    // The values go straight into the model, so a stream that breaks off leaves it partly changed.
    const QString version = WpReadString(stream);
    Kind = WpReadValue<quint8>(stream);
    IdInfo.Compiled = WpReadValue<quint8>(stream) != 0;
    m_resultEdited = WpReadValue<quint8>(stream) != 0;
    CompilerOption = WpReadValue<qint32>(stream);
    IdInfo.FieldDataValue = WpReadValue<qint32>(stream);
    PageNumberOffset = WpReadValue<qint16>(stream);
    PageCountOffset = WpReadValue<qint16>(stream);
    EditorPosition = WpReadValue<qint16>(stream);
    Title = WpReadString(stream);
    EditorFlag = WpReadValue<quint8>(stream) != 0;
    // Versions compare as texts, as they were always stored.
    if (version >= QLatin1String("2"))
        IdInfo.AllowEditing = WpReadValue<quint8>(stream) != 0;
    // An older header leaves the field with the value it had. As texts, "10" would sort before
    // "2", so this comparison works only for versions of one digit.
    if (version >= QLatin1String("3"))
        EditorKind = WpReadValue<quint8>(stream);
    if (version >= QLatin1String("4"))
        CompileMode = WpReadValue<qint32>(stream);
}

QString TWordProcessorModel::GetEntryType() const
{
    return kWpDocumentEntryType;
}

QString TWordProcessorModel::GetDescription() const
{
    return QStringLiteral("Word processor document \"%1\"").arg(Title);
}

std::unique_ptr<QIODevice> TWordProcessorModel::FirstStream(TWriteSettings& settings)
{
    // Part 5 is read from m_sourceFile, so what the open stream holds must be saved there first. A
    // failure stops the save before any part is handed out.
    if (m_stream && !m_stream->SaveToFile(m_sourceFile))
        throw EStorageException(QStringLiteral("Error saving DGDStream. \"%1\"").arg(m_sourceFile));
    // NextStream counts on from here, so each save has to begin with FirstStream.
    m_nextStreamIndex = 0;
    Q_UNUSED(settings);
    return StreamAt(0);
}

std::unique_ptr<QIODevice> TWordProcessorModel::NextStream(TWriteSettings&)
{
    ++m_nextStreamIndex;
    // With two attributes the last index is 9 + 2 = 11; at 12 the null tells the caller that there
    // are no more streams.
    if (m_nextStreamIndex > kWpLastFixedFile + int(m_attributes.size()))
        return nullptr;
    return StreamAt(m_nextStreamIndex);
}

std::unique_ptr<QIODevice> TWordProcessorModel::StreamAt(int index)
{
    // A part is known here only by its number, so the numbers must stay as they are. Without a
    // template, part 7 is an empty stream rather than left out, which would shift the parts behind
    // it.
    switch (index) {
    case 0:
        return WpBufferWrittenBy([this](QIODevice& s) { WriteHeader(s); });
    case 1:
        return WpBufferWrittenBy([this](QIODevice& s) { PageNumber.SaveToStream(s); });
    case 2:
        return WpBufferWrittenBy([this](QIODevice& s) { TextLogo.SaveToStream(s); });
    case 3:
        return WpBufferWrittenBy([this](QIODevice& s) { TitleLogo.SaveToStream(s); });
    case 4:
        return WpTempFileStream(m_resultFile);
    case 5:
        return WpTempFileStream(m_sourceFile);
    case 6:
        return WpTempFileStream(m_olderFile);
    case 7:
        return WpBufferOf(m_template ? m_template->SaveToBytes() : QByteArray());
    case 8:
        return WpBufferWrittenBy([this](QIODevice& s) { m_history->SaveToStream(s); });
    case 9:
        // Both logos share one part, the header logo first, so a reader has to take them in that
        // order.
        return WpBufferWrittenBy([this](QIODevice& s) {
            HeaderLogo.SaveToStream(s);
            FooterLogo.SaveToStream(s);
        });
    default:
        break;
    }
    // Index 10 is attribute 0, as 10 - 9 - 1 = 0. An attribute without data still gets an empty
    // stream, which keeps the streams in step with the ids that WriteInfo lists.
    const std::optional<QByteArray> bytes = m_attributes.at(size_t(index - kWpLastFixedFile - 1))->SaveToStream();
    return WpBufferOf(bytes.value_or(QByteArray()));
}

void TWordProcessorModel::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    info.SetAttribute(QStringLiteral("ID"), QString::number(m_documentId));
    // These three marks are written whatever the model holds, just as the fixed streams are.
    info.SetAttribute(QStringLiteral("metadata"), QStringLiteral("1"));
    info.SetAttribute(QStringLiteral("history"), QStringLiteral("1"));
    info.SetAttribute(QStringLiteral("graphlogo"), QStringLiteral("1"));
    if (!StylePackage.isEmpty())
        info.SetAttribute(QStringLiteral("SM_extended"), StylePackage);
    if (m_template)
        info.AppendElement(QStringLiteral("DataFileName_In_MetaData")).SetText(TemplateDataFile);
    // The ids stand in the order of the attribute streams: the first belongs to stream 10, the
    // second to stream 11.
    QStringList ids;
    for (const auto& attribute : m_attributes)
        ids << attribute->GetId();
    info.AppendElement(QStringLiteral("attributes")).SetText(CommaText(ids));
}

bool TWordProcessorModel::AskViewsToUpdate()
{
    // A view that asks again while it is handling the notification gets false at once instead of
    // starting another round.
    if (m_updating)
        return false;
    m_updating = true;
    TWpBooleanBox box;
    try {
        NotifyObservers(kWpNotifyStoreAndUpdate, &box);
    } catch (...) {
        // Without this reset an exception from an observer would leave the guard set, and later
        // calls would answer false without asking.
        m_updating = false;
        throw;
    }
    m_updating = false;
    // The answer is whatever the observers left in the box.
    return box.Value;
}

void TWordProcessorModel::RefreshResult()
{
    // The box goes along as in AskViewsToUpdate, but its answer is dropped.
    TWpBooleanBox box;
    NotifyObservers(kWpNotifyRefreshResult, &box);
}

void TWordProcessorModel::CompileToPackage(const QString& fileName, IDataProvider* provider, int mode)
{
    // Sent before the stream is fetched, so observers can act before the compilation begins. There
    // is no box, as no answer is read.
    NotifyObservers(kWpNotifyBeforeCompile, nullptr);
    // The bookmark manager is lent as a raw pointer and still belongs to the model. The mode is
    // passed for this call, and the CompileMode member is not set here.
    GetDgdStream().Compile(fileName, provider, mode, m_bookmarks.get());
}
