/*
 * Builds forms with their pages from form records, and writes and reads them as binary records
 * with a header, a length and a body. TForm::Create fills m_pages in the order of the record's
 * page list, and page lookup, writing and reading all rely on that order. Reading starts in
 * ReadStoredFormRecord, which takes the name and passes on to ReadFormRecord; that reads the
 * header and then fills a form, converts the record or skips it. ReadBody must consume the parts
 * in the order WriteRecord produces them.
 */
#include "dc/FeForm.h"

#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "dc/LegacyDocument.h"
#include "platform/Log.h"
#include "dc/FeDocumentNavigator.h"
#include "dc/FeModule.h"
#include "dc/FeRoot.h"
#include "dc/FePage.h"
#include "framework/legacy/LegacyStream.h"
#include "System/Base/modelview/ZolNavigator.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>

namespace {

constexpr std::uint8_t kFormEndOfPages = 0xFF;

// A short string in a field of 18 character positions.
QByteArray FeFormNameField(const QString& name)
{
    // The result is always 19 bytes: a length byte, then the text padded with zeros. "XXXX" gives
    // the byte 4, four letters and fourteen zeros. Cutting to 18 keeps the replace below from
    // growing the array.
    QByteArray field(19, '\0');
    const QByteArray text = name.left(18).toLatin1();
    field[0] = char(text.size());
    field.replace(1, text.size(), text);
    return field;
}

} // namespace

TRawForm::TRawForm(const TRawFormRecord& record, int instance, int capacity)
    : TProtoForm(std::max(capacity, 1), 0), m_record(record), m_instance(std::uint16_t(instance))
{
    SetDocType(1);
}

void TRawForm::SetFormFlags(std::uint8_t flags)
{
    m_record.SetByte(240, flags);
}

TForm::TForm(const TRawFormRecord& record, int instance) : TRawForm(record, instance, record.PageCount())
{
}

TForm::~TForm() = default;

std::unique_ptr<TForm> TForm::Create(int rootId, int shown, int instance, const QString& formId)
{
    TRawFormRecord record;
    if (!GetRawFormRecord(formId, record))
        return nullptr;
    std::unique_ptr<TForm> form(new TForm(record, instance));
    for (const char number : record.PageList()) {
        TRawPageRecord pageRecord;
        if (!pageRecord.Fill(std::uint8_t(number), record.ModuleNumber())) {
            // An empty slot keeps m_pages in step with the page list. For pages 3, 7 and 9 with no
            // record for 7, page 9 stays at position 2, where GetPage looks for it. Code that
            // walks m_pages must therefore test for null.
            form->m_pages.push_back(nullptr);
            continue;
        }
        std::unique_ptr<TFePage> page = TFePage::Create(rootId, instance, pageRecord);
        // Unlike a missing page record, a page that cannot be created abandons the whole form.
        if (!page)
            return nullptr;
        form->m_pages.push_back(page.get());
        form->AddChild(page.release());
    }
    // This has to follow the loop, because it also writes the number into a field of the first
    // page.
    form->SetShownNumber(shown);
    return form;
}

TFePage* TForm::GetPage(int pageNumber, int instance) const
{
    if (instance != m_instance)
        return nullptr;
    // The list holds page numbers as char, so the number is converted the same way and values
    // above 127 still match.
    const int position = int(m_record.PageList().indexOf(char(pageNumber)));
    return position < 0 ? nullptr : m_pages.at(size_t(position));
}

TProtoPage* TForm::FindPage(std::uint8_t pageNo, int instance)
{
    return GetPage(pageNo, instance);
}

void TForm::SetShownNumber(int shown)
{
    m_shown = shown;
    if (m_record.InstanceField() != 0 && !m_pages.empty() && m_pages.front())
        m_pages.front()->SetFieldNumber(m_record.InstanceField(), shown);
}

void TForm::Recalculate()
{
    auto* module = CurrentFeModule();
    if (!module)
        return;
    const int field = m_record.InstanceField();
    // The cast keeps page numbers above 127 from turning negative where char is signed.
    const int firstPage = m_record.PageList().isEmpty() ? 0 : std::uint8_t(m_record.PageList().at(0));
    // The instance field's value is kept aside and written back at the end, so recalculating the
    // pages cannot change it.
    const double kept = field != 0 ? module->GetNumber(firstPage, m_instance, std::uint32_t(field)) : 0.0;
    for (const char number : m_record.PageList())
        if (TFePage* page = module->FindPage(std::uint8_t(number), m_instance))
            page->Recalculate();
    if (field != 0)
        module->SetNumber(firstPage, m_instance, false, kept, std::uint32_t(field));
}

void TForm::AddToNavigator(int page)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app || !app->NavigatorList())
        return;
    auto* module = dynamic_cast<TResMod*>(Parent());
    app->NavigatorList()->Add(std::make_unique<TFeDocumentNavigator>(
        RootId(), page, m_instance, module ? module->ModuleNumber() : m_record.ModuleNumber(), FormId()));
}

void TForm::WriteRecord(QIODevice& stream)
{
    TLegacyWriter writer(stream);
    writer.WriteBytes(m_record.Bytes().mid(2, 19));
    writer.WriteWord(m_instance);
    writer.WriteWord(std::uint16_t(m_shown));
    writer.WriteByte(m_group);
    // This is the kind byte. ReadFormRecord reads a body of kind 1 straight into a form unless
    // conversion is asked for.
    writer.WriteByte(1);
    // The length is not known yet, so a zero holds its place and is overwritten at the end; the
    // stream must be seekable. The length leaves out its own four bytes: with the field at 25 and
    // the end at 129, 100 is written.
    const qint64 lengthAt = stream.pos();
    writer.WriteUInt32(0);
    WriteExtra(stream);
    writer.WriteByte(FormFlagsByte());
    for (TFePage* page : m_pages)
        if (page)
            page->WritePage(stream);
    writer.WriteByte(kFormEndOfPages);
    writer.WriteBytes(FeFormNameField(QStringLiteral("XXXX")));
    const qint64 end = stream.pos();
    stream.seek(lengthAt);
    writer.WriteUInt32(std::uint32_t(end - lengthAt - 4));
    // Going back to the end lets whatever is written next follow the record instead of overwriting
    // its body.
    stream.seek(end);
}

void TForm::ReadBody(QIODevice& stream, int seVer)
{
    OnReadBody(stream, seVer);
    if (seVer >= 401)
        SetFormFlags(ReadLegacyByte(stream));
    // Stored pages are matched to m_pages by order alone; the two values ahead of each page's
    // fields are read just to move past them. Empty slots are skipped as in WriteRecord, so they
    // consume nothing.
    for (TFePage* page : m_pages) {
        if (!page)
            continue;
        ReadLegacyByte(stream);
        ReadVersionedSmall(stream, seVer);
        page->ReadPageFields(stream, seVer);
    }
    // These two reads step over the end mark and the closing name, which the record's length
    // includes.
    ReadLegacyByte(stream);
    ReadFormName(stream, seVer);
}

std::unique_ptr<QIODevice> TForm::FirstStream(TWriteSettings&)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    WriteRecord(*buffer);
    // Writing leaves the position at the end, so without this a reader would get no data.
    buffer->seek(0);
    return buffer;
}

void TForm::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    auto* module = dynamic_cast<TResMod*>(Parent());
    info.SetAttribute(QStringLiteral("ModuleID"),
                      QString(ModuleLetterOfNumber(module ? module->ModuleNumber() : m_record.ModuleNumber())));
    info.SetAttribute(QStringLiteral("FormID"), FormId());
    info.SetAttribute(QStringLiteral("MultNo"), QString::number(m_instance));
    info.SetAttribute(QStringLiteral("Group"), QString::number(m_group));
}

QString ReadFormName(QIODevice& stream, int seVer)
{
    return ReadHeaderBlock(stream, seVer).left(18);
}

TFormRecordHeader ReadFormRecordHeader(QIODevice& stream, int seVer, const QString& formId)
{
    TFormRecordHeader header;
    header.FormId = formId;
    header.Instance = ReadCount8or16(stream, seVer);
    header.Shown = ReadCount8or16(stream, seVer);
    // Streams before 509 have no group byte; reading one there would shift all that follows.
    header.Group = seVer >= 509 ? ReadLegacyByte(stream) : 0;
    header.Kind = ReadLegacyByte(stream);
    // The low word comes first: 0x0010 then 0x0001 gives 0x00010010, or 65552.
    header.Length = std::uint32_t(ReadLegacyWord(stream)) | std::uint32_t(ReadLegacyWord(stream)) << 16;
    if (header.Length > std::uint64_t(stream.bytesAvailable()))
        throw EInOutError(QStringLiteral("Form record of %1 is longer than its stream").arg(formId));
    return header;
}

bool ReadFormRecord(TFeModule& module, QIODevice& stream, int seVer, const QString& formId, bool convert)
{
    const TFormRecordHeader header = ReadFormRecordHeader(stream, seVer, formId);
    const qint64 start = stream.pos();
    TRawFormRecord record;
    const bool known = GetRawFormRecord(formId, record);
    // Kind 2 is read directly whatever convert says; kind 1 only without it. A form already
    // present is filled in place, and the header's shown number is used just for a new one.
    if (known && ((header.Kind == 1 && !convert) || header.Kind == 2)) {
        TForm* form = module.FindForm(formId, header.Instance);
        if (!form)
            form = module.CreateForm(record, header.Instance, header.Shown);
        if (!form)
            return false;
        if (header.Kind == 1)
            form->SetGroup(std::uint8_t(header.Group));
        form->ReadBody(stream, seVer);
        // A body that does not end where its length says is a damaged record.
        if (stream.pos() != start + qint64(header.Length))
            throw EInOutError(QStringLiteral("Form record of %1 does not end at its length").arg(formId));
        return true;
    }
    if (known && header.Kind == 1 && module.CanConvertForm(formId, header.Instance)) {
        module.ReadFormConverted(stream, formId, seVer, header.Shown, header.Instance);
        return true;
    }
    // Unknown forms, other kinds and records that cannot be converted are stepped over by their
    // length. That counts as success, so the stream stands right behind the record.
    stream.seek(start + header.Length);
    return true;
}

int ReadStoredFormRecord(TFeModule& module, QIODevice& stream, int seVer, bool convert)
{
    // The count marks which forms were there before, so a failed read can remove those added
    // since. A form that already existed is kept, with whatever was read into it.
    const int formsBefore = module.Count();
    try {
        const QString name = ReadFormName(stream, seVer);
        if (!ReadFormRecord(module, stream, seVer, name, convert))
            return kOpenReadFailed;
    } catch (const EInOutError&) {
        vn::LogCaughtError(QStringLiteral("ReadStoredFormRecord"));
        while (module.Count() > formsBefore)
            module.AtFree(module.Count() - 1);
        return kOpenReadFailed;
    }
    return kOpenAccepted;
}
