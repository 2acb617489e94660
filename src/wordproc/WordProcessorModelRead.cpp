/*
 * Restores word-processor documents from storage in the current and the older layout. In the
 * current one ReadInfo notes the id, flags and attribute ids, then numbered streams follow: file 0
 * finds or creates the model, and the later files fill it. In the older one a single stream holds
 * the whole document, and its attribute streams must already have been collected in the manager.
 * Both layouts pair attribute ids with streams purely by position, so order must be kept
 * throughout.
 */
#include "wordproc/WordProcessorModelRead.h"

#include "System/Base/TextConvert.h"
#include "docgen/DgdHistory.h"
#include "docgen/Templates.h"
#include "docgen/WpAttributes.h"
#include "platform/SystemErrorText.h"
#include "platform/XmlDom.h"
#include "wordproc/PkWareExtract.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"

#include <QFile>

namespace {

bool WpFlagOf(vn::XmlNode info, const QString& name)
{
    return info.AttributeValue(name) == QLatin1String("1");
}

bool WpHasBytes(QIODevice* stream)
{
    return stream && stream->size() > 0;
}

// The attribute of that id in the model, or a new one from the attribute registry; it reads the
// bytes and is appended. An id no creator serves is skipped.
void WpAppendAttribute(TWordProcessorModel& model, const QString& id, const QByteArray& bytes)
{
    std::shared_ptr<IWordProcessorAttribute> attribute = model.FindAttribute(id);
    if (!attribute)
        attribute = CreateAttribute(id);
    if (!attribute)
        return;
    attribute->LoadFromStream(bytes);
    model.Attributes().push_back(attribute);
}

[[noreturn]] void WpRaiseReadError()
{
    throw EStorageException(QStringLiteral("Error reading WPDoc"));
}

void WpExtractPart(QIODevice& stream, const QString& fileName)
{
    // Extract answers 0 on success. The parts of an old document lie one behind the other in the
    // stream, so they must be extracted in the order they were written.
    if (TPKWareExtract::Extract(stream, fileName) != 0)
        WpRaiseReadError();
}

quint8 WpOldKindOf(quint8 type)
{
    // Translates the old type byte: a stored 5 becomes kind 1, a stored 16 kind 3, and values not
    // listed pass unchanged.
    switch (type) {
    case 4:
        return 0;
    case 5:
        return 1;
    case 12:
        return 2;
    case 16:
        return 3;
    default:
        return type;
    }
}

} // namespace

void TWordProcessorModelReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    if (!info)
        return;
    // Without an ID attribute the document gets id 0.
    m_documentId = StrToInt(info.AttributeValue(QStringLiteral("ID"), QStringLiteral("0")));
    const vn::XmlNode attributes = info.ChildElement(QStringLiteral("attributes"));
    // The order of this list is the order in which the attribute streams are expected.
    m_attributeIds = attributes ? ParseCommaText(attributes.Text()) : QStringList();
    m_metadata = WpFlagOf(info, QStringLiteral("metadata"));
    m_nodeVersions = WpFlagOf(info, QStringLiteral("nodeversions"));
    m_history = WpFlagOf(info, QStringLiteral("history"));
    m_graphLogo = WpFlagOf(info, QStringLiteral("graphlogo"));
    const vn::XmlNode dataFile = info.ChildElement(QStringLiteral("DataFileName_In_MetaData"));
    m_templateDataFile = dataFile ? dataFile.Text() : QString();
    m_stylePackage = info.AttributeValue(QStringLiteral("SM_extended"));
}

std::unique_ptr<QIODevice> TWordProcessorModelReadEntry::CreateStream(int fileNumber, void* target)
{
    // Before file 0 has set the model there are no temporary files to write to, so the base class
    // supplies the stream.
    if (!m_model || fileNumber < 4 || fileNumber > 6)
        return TStorageReadEntry::CreateStream(fileNumber, target);
    const QString& fileName = fileNumber == 4   ? m_model->ResultFile()
                              : fileNumber == 5 ? m_model->SourceFile()
                                                : m_model->OlderFile();
    // These three files go straight into the model's temporary files. Truncating matters when the
    // document already existed: a shorter new text would otherwise keep the tail of the old one.
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EStorageException(vn::FileFailureText(vn::FileAction::Write, fileName));
    return file;
}

void TWordProcessorModelReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target)
{
    if (fileNumber == 0) {
        TWordProcessorModelManager& manager = WordProcessorManagerOf(target);
        m_model = &manager.GetOrCreateModel(m_documentId, QString());
        if (WpHasBytes(stream.get()))
            m_model->ReadHeader(*stream);
        // Set after the header, so the value from the entry's info prevails, and it is set even
        // when the header is empty.
        m_model->StylePackage = m_stylePackage;
        return;
    }
    // File 0 must have come first, as it alone sets the model.
    if (!m_model)
        throw EStorageException(QStringLiteral("Error reading WPDoc"));
    const bool hasBytes = WpHasBytes(stream.get());
    switch (fileNumber) {
    case 1:
        if (hasBytes)
            m_model->PageNumber.LoadFromStream(*stream);
        return;
    case 2:
        if (hasBytes)
            m_model->TextLogo.LoadFromStream(*stream);
        return;
    case 3:
        if (hasBytes)
            m_model->TitleLogo.LoadFromStream(*stream);
        return;
    case 4:
    case 5:
    case 6:
        // The content already went to the temporary file through the stream from CreateStream;
        // closing it flushes the data and releases the file.
        if (stream)
            stream->close();
        return;
    case 7:
        if (m_metadata)
            return ReadTemplateMetadata(stream.get());
        // A file whose flag is off falls through to the attributes. With only the metadata flag
        // set, file 7 is the metadata and file 8 already the first attribute; with history set as
        // well, file 9 is the first, unless graphlogo claims it.
        break;
    case 8:
        if (m_history) {
            if (hasBytes)
                m_model->History().LoadFromStream(*stream);
            return;
        }
        // Node versions are not loaded, but their file must still be passed over here, or it would
        // be taken for the first attribute and shift the others. The history flag takes precedence
        // when both are set.
        if (m_nodeVersions)
            return;
        break;
    case 9:
        if (m_graphLogo) {
            if (hasBytes) {
                // Both logos share one stream, header first; the footer continues where the header
                // stopped.
                m_model->HeaderLogo.LoadFromStream(*stream);
                m_model->FooterLogo.LoadFromStream(*stream);
            }
            return;
        }
        break;
    default:
        break;
    }
    ReadAttributeStream(stream.get());
}

void TWordProcessorModelReadEntry::ReadTemplateMetadata(QIODevice* stream)
{
    // Drops any earlier template first, so an empty stream leaves the document without one.
    m_model->SetTemplate(nullptr);
    if (!WpHasBytes(stream))
        return;
    auto metadata = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QString());
    metadata->LoadFromStream(*stream, true);
    m_model->SetTemplate(std::move(metadata));
    // Set only together with metadata; when the info names no data file the default name is used.
    m_model->TemplateDataFile = m_templateDataFile.isEmpty() ? QStringLiteral("data.dgd") : m_templateDataFile;
}

void TWordProcessorModelReadEntry::ReadAttributeStream(QIODevice* stream)
{
    // Streams beyond the listed ids are ignored.
    if (m_attributeIds.isEmpty())
        return;
    // The id is used up even if no attribute can be made for it, so the next stream still meets
    // its own id.
    const QString id = m_attributeIds.takeFirst();
    WpAppendAttribute(*m_model, id, stream ? stream->readAll() : QByteArray());
}

void TWordProcessorModelOldReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    if (!info)
        return;
    m_documentId = StrToInt(info.AttributeValue(QStringLiteral("ID"), QStringLiteral("0")));
    const vn::XmlNode attributes = info.ChildElement(QStringLiteral("attr"));
    m_attributes = attributes ? ParseCommaText(attributes.Text()) : QStringList();
}

void TWordProcessorModelOldReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int, void* target)
{
    TWordProcessorModelManager& manager = WordProcessorManagerOf(target);
    TWordProcessorModel& model = manager.GetOrCreateModel(m_documentId, QString());
    if (!MetaData())
        throw EConvertError(QStringLiteral("'' is not a valid integer value"));
    StrToInt(MetaData()->GetMetaData(QStringLiteral("SeVer")));
    if (!stream)
        WpRaiseReadError();
    ReadOldWordProcessorDocument(model, *stream);
    // The attribute entries must have been read before this stream; their bytes wait here in
    // reading order.
    std::vector<QByteArray>& collected = manager.OldAttributeStreams();
    for (int i = 0; i < m_attributes.size(); ++i) {
        // Only the part before the first '=' is the id, so "name=3" gives "name". An id without a
        // collected stream gets empty bytes.
        const QString id = m_attributes.at(i).section(QLatin1Char('='), 0, 0);
        WpAppendAttribute(model, id, size_t(i) < collected.size() ? collected[size_t(i)] : QByteArray());
    }
    // The list belongs to the manager and serves each old document in turn; leftovers would shift
    // the next document's attributes.
    collected.clear();
}

void TWordProcessorAttributeOldReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int, void* target)
{
    // A missing stream still adds an empty item, which keeps the positions in step with the id
    // list.
    WordProcessorManagerOf(target).OldAttributeStreams().push_back(stream ? stream->readAll() : QByteArray());
}

void ReadOldWordProcessorDocument(TWordProcessorModel& model, QIODevice& stream)
{
    // The first four bytes are skipped, but they must be present.
    if (stream.size() == 0 || stream.read(4).size() != 4)
        WpRaiseReadError();
    QByteArray type = stream.read(1);
    if (type.size() != 1)
        WpRaiseReadError();
    // A first byte of 255 announces the layout with a separate older file; the next byte is then
    // the kind and is used untranslated. Otherwise the first byte itself is the old type.
    const bool withOlderFile = quint8(type.at(0)) == 255;
    if (withOlderFile) {
        type = stream.read(1);
        if (type.size() != 1)
            WpRaiseReadError();
        model.Kind = quint8(type.at(0));
    } else {
        model.Kind = WpOldKindOf(quint8(type.at(0)));
    }
    WpExtractPart(stream, model.ResultFile());
    // A plain document has no source of its own.
    if (model.Kind >= 1 && model.Kind <= 5)
        WpExtractPart(stream, model.SourceFile());
    // Kind 4 gets no older file. For the others it comes from the stream or, without the 255
    // marker, is a copy of the result.
    if (model.Kind != 4) {
        if (withOlderFile) {
            WpExtractPart(stream, model.OlderFile());
        } else {
            // QFile::copy does not overwrite, so an existing file has to go first.
            QFile::remove(model.OlderFile());
            if (!QFile::copy(model.ResultFile(), model.OlderFile()))
                WpRaiseReadError();
        }
    }
    TWordProcessorModelManager* manager = model.Manager();
    QByteArray buffer;
    const qint64 rest = stream.pos();
    // What follows the extracted parts goes to the settings' handler; the stream is then set back
    // to the end of the parts.
    const QByteArray remaining = stream.readAll();
    stream.seek(rest);
    if (!manager || !manager->Settings().DoReadOldDocument(&model, remaining, buffer))
        WpRaiseReadError();
    // Kinds 4 and 5 occur only behind the 255 marker, since WpOldKindOf turns a stored 4 into 0
    // and a stored 5 into 1.
    if (model.Kind == 4 || model.Kind == 5)
        model.ResultIsRtf = true;
}
