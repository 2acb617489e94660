/*
 * Reads a page's field values as a run of records, each an id, a type byte and a value, until id
 * 0, and writes such a run with its closing 0. Each value read is parsed by a field object, either
 * the page's own or a throwaway one.
 */
#include "framework/legacy/ProtoDocument.h"

#include "framework/legacy/LegacyField.h"
#include "framework/legacy/LegacyStream.h"

#include <memory>

namespace {

// A field of the record's type that takes a record nobody wants.
std::unique_ptr<TField> ScratchField(std::uint8_t type, std::uint32_t id)
{
    switch (type) {
    // Only the field number is kept: id 0x00020005, row 2 of field 5, makes a field numbered 5.
    case kRecordText: return std::make_unique<TTextField>(id & 0xFFFF);
    case kRecordLargeText: return std::make_unique<TLargeTextField>(id & 0xFFFF);
    case kRecordReal: return std::make_unique<TRealField>(id & 0xFFFF);
    case kRecordToggle: return std::make_unique<TToggleField>(id & 0xFFFF);
    case kRecordDate: return std::make_unique<TDateField>(id & 0xFFFF);
    case kRecordButton: return std::make_unique<TBtnField>(id & 0xFFFF);
    default:
        throw EInOutError(QStringLiteral("Unknown value record type %1").arg(type));
    }
}

} // namespace

void ReadLegacyValueRecords(QIODevice& stream, int version, TProtoDocument& page)
{
    for (;;) {
        const std::uint32_t id = ReadFieldId(stream, version);
        if (id == 0)
            return;
        // The marker has no type byte, so it must be caught before the next read.
        if (id == kLegacyListEndMarker)
            continue;
        const std::uint8_t type = ReadLegacyByte(stream);
        TField* field = page.FindField(id);
        if (field && field->RecordType() == type) {
            field->ReadValue(stream, version);
            continue;
        }
        // No length is read, so only parsing the value brings the stream to the next id.
        ScratchField(type, id)->ReadValue(stream, version);
    }
}

void WriteLegacyValueRecords(TLegacyWriter& writer, const std::vector<TField*>& fields)
{
    for (TField* field : fields)
        field->WriteValue(writer);
    writer.WriteUInt32(0);
}
