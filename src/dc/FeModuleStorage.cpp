/*
 * Writes a module and its forms as storage entries and reads them back, including records whose
 * values need conversion. On writing, the module passes itself and then its saved forms to the
 * collector. On reading, each registered entry class takes the module number in ReadInfo and uses
 * it in ReadStream, so ReadInfo has to come first. Streams that hold a whole module go through
 * ReadLegacyModule instead. The reading code has no way to resynchronise, so each value must be
 * consumed in stored order, even one that is not used.
 */
#include "dc/FeModule.h"

#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "dc/FeForm.h"
#include "dc/FeLegacyConversion.h"
#include "System/Base/ZolGlobal.h"
#include "dc/FePage.h"
#include "dc/FeRoot.h"
#include "dc/LegacyDocument.h"
#include "framework/legacy/LegacyField.h"
#include "framework/legacy/LegacyStream.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>

namespace {

// The Fe root of the storage unit a reader fills; nullptr when it is none.
TFeRoot* FeRootOfTarget(void* target)
{
    // A void pointer may only be cast back to the type it came from, so the caller must pass a
    // TObject pointer; the dynamic_cast then checks the real class.
    auto* unit = dynamic_cast<TZOLStorageUnit*>(static_cast<TObject*>(target));
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return unit && app ? dynamic_cast<TFeRoot*>(app->FindRoot(unit->Id())) : nullptr;
}

int FeStoredSeVer(const TStorageMetaData* metaData)
{
    bool ok = false;
    const int seVer = metaData ? metaData->GetMetaData(QStringLiteral("SeVer")).trimmed().toInt(&ok) : 0;
    // Missing metadata, a missing entry or a text that is no number counts as the version this
    // program writes. " 401 " is trimmed and gives 401.
    return ok ? seVer : kFormRecordWriteVersion;
}

QString FeStoredFileVersion(const TStorageMetaData* metaData)
{
    return metaData ? metaData->GetMetaData(QStringLiteral("FileVersion")).left(255) : QString();
}

int FeModuleNumberOfInfo(vn::XmlNode info)
{
    const QString letter = info.AttributeValue(QStringLiteral("ModuleID"));
    // Only the first character counts; 0 stands for a missing or empty attribute.
    return letter.isEmpty() ? 0 : ModuleNumberOfLetter(letter.at(0));
}

// Reads "FE_MODULE": the module of the number, made when the root can, reads its trailer.
class TFeModuleStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override
    {
        TStorageReadEntry::ReadInfo(info);
        m_moduleNumber = FeModuleNumberOfInfo(info);
    }
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override
    {
        // The stream is passed by reference and may be changed by the base class, so it is tested
        // only after this call.
        TStorageReadEntry::ReadStream(stream, fileNumber, target);
        TFeRoot* root = FeRootOfTarget(target);
        auto* module = root ? dynamic_cast<TFeModule*>(root->EnsureModule(m_moduleNumber)) : nullptr;
        if (!module || !stream)
            return;
        // The position is not assumed to be at the start.
        stream->seek(0);
        module->ReadModuleTrailer(*stream, FeStoredSeVer(MetaData()), FeStoredFileVersion(MetaData()));
    }

private:
    int m_moduleNumber = 0;
};

// Reads "FE_FORM": one stored form record into the module of its number.
class TFeFormStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override
    {
        TStorageReadEntry::ReadInfo(info);
        m_moduleNumber = FeModuleNumberOfInfo(info);
        // The same 18-character limit as in FindForm. The id and instance read here serve only the
        // error text below; the record is read from the stream.
        m_formId = info.AttributeValue(QStringLiteral("FormID")).left(18);
        m_instance = info.AttributeValue(QStringLiteral("MultNo")).toInt();
        m_group = info.AttributeValue(QStringLiteral("Group")).toInt();
    }
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override
    {
        TStorageReadEntry::ReadStream(stream, fileNumber, target);
        TFeRoot* root = FeRootOfTarget(target);
        auto* module = root ? dynamic_cast<TFeModule*>(root->EnsureModule(m_moduleNumber)) : nullptr;
        if (!module || !stream)
            return;
        stream->seek(0);
        const int seVer = FeStoredSeVer(MetaData());
        const QString fileVersion = FeStoredFileVersion(MetaData());
        // Conversion needs a known file version older than the running one. Without a version the
        // record is read as current.
        const bool convert = !fileVersion.isEmpty() && CompareReleaseTexts(fileVersion, GetGloClass().GetVersion()) < 0;
        // Without a module the entry is passed over silently, but a record that was not accepted
        // raises an error, so damaged data does not go unnoticed.
        if (ReadStoredFormRecord(*module, *stream, seVer, convert) != kOpenAccepted)
            throw EInOutError(QStringLiteral("The stored form %1 (%2) is damaged").arg(m_formId).arg(m_instance));
    }

private:
    int m_moduleNumber = 0;
    QString m_formId;
    int m_instance = 0;
    int m_group = 0;
};

} // namespace

void TFeModule::CollectStorageEntries(IStorageWriteManager* collector)
{
    if (!collector)
        return;
    collector->WriteEntry(*this, TXMLEntryType());
    for (int i = 0; i < Count(); ++i)
        if (TForm* form = FormAt(i); form && IsFormSaved(form->FormId()))
            collector->WriteEntry(*form, TXMLEntryType());
}

std::unique_ptr<QIODevice> TFeModule::FirstStream(TWriteSettings&)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    WriteModuleData(*buffer);
    // Writing leaves the position at the end, and a reader starting there would get nothing.
    buffer->seek(0);
    return buffer;
}

void TFeModule::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    // FeModuleNumberOfInfo reads this attribute back, so both must use the same name.
    info.SetAttribute(QStringLiteral("ModuleID"), QString(ModuleLetter()));
}

TForm* TFeModule::FindOrCreateForReading(const QString& formId, int instance, std::uint8_t flags, int shown)
{
    // A form that already exists is returned unchanged: flags and shown apply only to a new one.
    if (TForm* form = FindForm(formId, instance))
        return form;
    TRawFormRecord record;
    if (!GetRawFormRecord(formId, record) || !CanConvertForm(formId, instance))
        return nullptr;
    TForm* form = CreateForm(record, instance, shown);
    if (form && record.DefaultFormFlags() != flags) {
        form->SetFormFlags(flags);
        form->SetShownNumber(form->ShownNumber());
    }
    return form;
}

namespace {

// A stored value as the conversion takes it: its text, or its number for type 64.
struct TFeStoredValue
{
    QString Text;
    double Number = 0;
};

// Each case must consume exactly the bytes of its record, or the next field id would be read from
// the middle of a value. That is why an unknown type throws: its length is not known, so it cannot
// be skipped.
TFeStoredValue FeReadStoredValue(QIODevice& stream, std::uint8_t type, std::uint32_t id, int seVer)
{
    TFeStoredValue value;
    switch (type) {
    case kRecordLargeText: value.Text = ReadLegacyMemo(stream, seVer); break;
    case kRecordReal: value.Number = ReadLegacyReal(stream, seVer); break;
    case kRecordText: value.Text = ReadLegacyText(stream, int(id & 0xFFFF), seVer); break;
    case kRecordDate: {
        const TLegacyDate date = ReadLegacyDate(stream, int(id & 0xFFFF), seVer);
        // Year 0 means no date and leaves the text empty. Day 5, month 3, year 1999 become
        // "05.03.1999".
        if (date.Year != 0)
            value.Text = QStringLiteral("%1.%2.%3").arg(date.Day, 2, 10, QChar(u'0')).arg(date.Month, 2, 10, QChar(u'0')).arg(date.Year);
        break;
    }
    case kRecordToggle: value.Text = QString::number(ReadLegacyToggle(stream, int(id & 0xFFFF), seVer)); break;
    // A button record has no value bytes to read.
    case kRecordButton: break;
    default: throw EInOutError(QStringLiteral("Unknown value record type %1").arg(type));
    }
    return value;
}

} // namespace

IFeLegacyConversion* ActiveLegacyConversion()
{
    // Null when no conversion runs or when the active one does not offer this interface;
    // ReadFormConverted treats both alike.
    return dynamic_cast<IFeLegacyConversion*>(GetGloClass().GetActiveConversion());
}

// While a conversion runs, the instance and its values go to the conversion; otherwise the values
// are set on the module's form.
bool TFeModule::ReadFormConverted(QIODevice& stream, const QString& formId, int seVer, int shown, int instance)
{
    TRawFormRecord record;
    GetRawFormRecord(formId, record);
    // Streams before version 401 hold no flags byte; reading one there would shift everything that
    // follows.
    const std::uint8_t flags = seVer < 401 ? record.DefaultFormFlags() : ReadLegacyByte(stream);
    IFeLegacyConversion* conversion = ActiveLegacyConversion();
    // On false the pages of the form are still unread, so the caller cannot go on with the next
    // record from this position.
    if (conversion ? !conversion->BeginLegacyInstance(formId, instance, shown, flags)
                   : !FindOrCreateForReading(formId, instance, flags, shown))
        return false;
    int position = 0;
    for (std::uint8_t page = ReadLegacyByte(stream); page != 0xFF; page = ReadLegacyByte(stream)) {
        // Counts pages in stored order from 1, independent of the page number: if pages 7 and 9
        // are stored, page 9 has position 2.
        ++position;
        // Read only to move past it, like the byte after each page's values and the form name at
        // the end.
        ReadVersionedSmall(stream, seVer);
        // Id 0 ends the values of a page, and page 0xFF ends the pages.
        for (std::uint32_t id = ReadFieldId(stream, seVer); id != 0; id = ReadFieldId(stream, seVer)) {
            // The marker stands alone, with no type, flags or value behind it, so the next id
            // follows at once.
            if (id == kLegacyListEndMarker)
                continue;
            const std::uint8_t type = ReadLegacyByte(stream);
            const std::uint8_t valueFlags = ReadLegacyByte(stream);
            const TFeStoredValue value = FeReadStoredValue(stream, type, id, seVer);
            if (conversion)
                conversion->ConvertLegacyValue(ModuleLetter(), formId, value.Text, value.Number, valueFlags, type, id,
                                               instance, position, page);
            else if (type == kRecordLargeText)
                SetMemo(page, instance, value.Text, id);
            else if (type == kRecordReal)
                SetNumber(page, instance, false, value.Number, id);
            else if (type == kRecordText)
                SetText(page, instance, false, value.Text, id);
        }
        ReadLegacyByte(stream);
    }
    ReadFormName(stream, seVer);
    return true;
}

void TFeModule::ReadLegacyModule(QIODevice& stream, int seVer, const QString& fileVersion, bool convert)
{
    MakeCurrent();
    for (;;) {
        const QString name = ReadFormName(stream, seVer);
        // The end mark is stored in place of a form name, so it is compared before ReadFormRecord,
        // which expects a record to follow.
        if (name == kEndOfFormRecords || !ReadFormRecord(*this, stream, seVer, name, convert))
            break;
    }
    // One byte stands between the form records and the trailer.
    ReadLegacyByte(stream);
    ReadModuleTrailer(stream, seVer, fileVersion);
}

void RegisterFeModuleEntries()
{
    // The names must match what the entries report as their type when written, and
    // UnregisterFeModuleEntries must use the same ones.
    RegisterStorageEntry(QStringLiteral("FE_MODULE"), ReadEntryClassOf<TFeModuleStorageReadEntry>(), true);
    RegisterStorageEntry(QStringLiteral("FE_FORM"), ReadEntryClassOf<TFeFormStorageReadEntry>(), true);
}

void UnregisterFeModuleEntries()
{
    UnregisterStorageEntry(QStringLiteral("FE_MODULE"));
    UnregisterStorageEntry(QStringLiteral("FE_FORM"));
}
