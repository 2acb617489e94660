/*
 * Writes a module and its saved forms as storage entries and reads them back, and also reads the
 * older form where all records follow each other in one stream. For writing, the module hands
 * itself and its forms to the collector, then supplies its own info and data stream. For reading,
 * an entry takes the module number from the info and then passes the stream to that module, so
 * ReadInfo has to run before ReadStream. The older stream has no lengths to skip by, so each value
 * must be read in full even when it is not kept.
 */
#include "framework/dc/FeModule.h"

#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/dc/FeForm.h"
#include "framework/dc/FePage.h"
#include "framework/dc/FeRoot.h"
#include "framework/dc/LegacyDocument.h"
#include "framework/legacy/LegacyField.h"
#include "framework/legacy/LegacyStream.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>

namespace {

// The Fe root of the storage unit a reader fills; nullptr when it is none.
TFeRoot* FeRootOfTarget(void* target)
{
    // The cast from void* holds only if the caller passed a TObject pointer. If the unit, the
    // application or the root is not found, the result is nullptr and the readers leave the entry
    // unread.
    auto* unit = dynamic_cast<TZOLStorageUnit*>(static_cast<TObject*>(target));
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return unit && app ? dynamic_cast<TFeRoot*>(app->FindRoot(unit->Id())) : nullptr;
}

int FeStoredSeVer(const TStorageMetaData* metaData)
{
    bool ok = false;
    const int seVer = metaData ? metaData->GetMetaData(QStringLiteral("SeVer")).trimmed().toInt(&ok) : 0;
    // Missing or unreadable version data counts as kFormRecordWriteVersion; a stored "0" is a
    // number and stays 0.
    return ok ? seVer : kFormRecordWriteVersion;
}

QString FeStoredFileVersion(const TStorageMetaData* metaData)
{
    return metaData ? metaData->GetMetaData(QStringLiteral("FileVersion")).left(255) : QString();
}

int FeModuleNumberOfInfo(vn::XmlNode info)
{
    const QString letter = info.AttributeValue(QStringLiteral("ModuleID"));
    // Only the first character counts; without a ModuleID the number is 0.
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
        TStorageReadEntry::ReadStream(stream, fileNumber, target);
        TFeRoot* root = FeRootOfTarget(target);
        auto* module = root ? dynamic_cast<TFeModule*>(root->EnsureModule(m_moduleNumber)) : nullptr;
        // The base call got the owning pointer by reference and could have emptied it, so the
        // stream is tested only now, and rewound before use.
        if (!module || !stream)
            return;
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
        // The form id and instance serve the error text below; ReadStoredFormRecord is given only
        // the module and the stream.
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
        // A record without a stored file version is read unconverted, as is one of the running
        // version.
        const bool convert = !fileVersion.isEmpty() && fileVersion < GetGloClass().GetVersion();
        // Any result but kOpenAccepted stops the reading with an exception, whereas a module that
        // cannot be had is passed over silently.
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
    // Empty places and forms that IsFormSaved turns down get no entry.
    for (int i = 0; i < Count(); ++i)
        if (TForm* form = FormAt(i); form && IsFormSaved(form->FormId()))
            collector->WriteEntry(*form, TXMLEntryType());
}

std::unique_ptr<QIODevice> TFeModule::FirstStream(TWriteSettings&)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    WriteModuleData(*buffer);
    // Writing leaves the position at the end; the receiver, who owns the buffer, is to read from
    // the start.
    buffer->seek(0);
    return buffer;
}

void TFeModule::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    // This letter is what FeModuleNumberOfInfo turns back into the module number on reading.
    info.SetAttribute(QStringLiteral("ModuleID"), QString(ModuleLetter()));
}

TForm* TFeModule::FindOrCreateForReading(const QString& formId, int instance, std::uint8_t flags, int shown)
{
    // A form already there is returned as it is; flags and shown matter only for a new one.
    if (TForm* form = FindForm(formId, instance))
        return form;
    TRawFormRecord record;
    if (!GetRawFormRecord(formId, record) || !CanConvertForm(formId, instance))
        return nullptr;
    TForm* form = CreateForm(record, instance, shown);
    if (form && record.DefaultFormFlags() != flags) {
        form->SetFormFlags(flags);
        // Set to its own value once more, so that SetShownNumber runs with the new flags in place.
        form->SetShownNumber(form->ShownNumber());
    }
    return form;
}

bool TFeModule::ReadFormConverted(QIODevice& stream, const QString& formId, int seVer, int shown, int instance)
{
    TRawFormRecord record;
    GetRawFormRecord(formId, record);
    // Records before 401 hold no flags byte; reading one would shift everything after it.
    const std::uint8_t flags = seVer < 401 ? record.DefaultFormFlags() : ReadLegacyByte(stream);
    if (!FindOrCreateForReading(formId, instance, flags, shown))
        return false;
    // A page is its number, a small value, its fields up to id 0 and one closing byte; 0xFF in
    // place of a number ends the pages.
    for (std::uint8_t page = ReadLegacyByte(stream); page != 0xFF; page = ReadLegacyByte(stream)) {
        ReadVersionedSmall(stream, seVer);
        for (std::uint32_t id = ReadFieldId(stream, seVer); id != 0; id = ReadFieldId(stream, seVer)) {
            // The marker stands alone, with no type, flags or value after it.
            if (id == kLegacyListEndMarker)
                continue;
            const std::uint8_t type = ReadLegacyByte(stream);
            ReadLegacyByte(stream); // flags
            // Every case must use up exactly its value, or the next id is read from the wrong
            // place. So dates and toggles are read and dropped, a button has nothing to read, and
            // an unknown type, whose size nobody can tell, throws. The readers that take a field
            // number get the low 16 bits, 0x00020005 giving 5, while the setters get the whole id.
            switch (type) {
            case kRecordLargeText: SetMemo(page, instance, ReadLegacyMemo(stream, seVer), id); break;
            case kRecordReal: SetNumber(page, instance, false, ReadLegacyReal(stream, seVer), id); break;
            case kRecordText: SetText(page, instance, false, ReadLegacyText(stream, int(id & 0xFFFF), seVer), id); break;
            case kRecordDate: ReadLegacyDate(stream, int(id & 0xFFFF), seVer); break;
            case kRecordToggle: ReadLegacyToggle(stream, int(id & 0xFFFF), seVer); break;
            case kRecordButton: break;
            default: throw EInOutError(QStringLiteral("Unknown value record type %1").arg(type));
            }
        }
        ReadLegacyByte(stream);
    }
    // The record closes with a name, read only to move the stream past it.
    ReadFormName(stream, seVer);
    return true;
}

void TFeModule::ReadLegacyModule(QIODevice& stream, int seVer, const QString& fileVersion, bool convert)
{
    MakeCurrent();
    for (;;) {
        const QString name = ReadFormName(stream, seVer);
        // The end name is tested first, as no record follows it. One more byte then stands before
        // the trailer.
        if (name == kEndOfFormRecords || !ReadFormRecord(*this, stream, seVer, name, convert))
            break;
    }
    ReadLegacyByte(stream);
    ReadModuleTrailer(stream, seVer, fileVersion);
}

void RegisterFeModuleEntries()
{
    // The names must match those in UnregisterFeModuleEntries; an entry added here has to be taken
    // out there too.
    RegisterStorageEntry(QStringLiteral("FE_MODULE"), ReadEntryClassOf<TFeModuleStorageReadEntry>(), true);
    RegisterStorageEntry(QStringLiteral("FE_FORM"), ReadEntryClassOf<TFeFormStorageReadEntry>(), true);
}

void UnregisterFeModuleEntries()
{
    UnregisterStorageEntry(QStringLiteral("FE_MODULE"));
    UnregisterStorageEntry(QStringLiteral("FE_FORM"));
}
