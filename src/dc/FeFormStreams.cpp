/*
 * Walks the stored form data level by level, from blocks to form records, pages and fields,
 * without building a form or page. A seek that succeeds leaves the stream just behind the number
 * or header it matched, so SeekForm, SeekPage and SeekField can be called in that order, the one
 * taking up where the other stopped. The seeks only move forward: after a failed one the bytes up
 * to the end mark are used up, and another search needs the stream put back first.
 */
#include "dc/FeForm.h"

#include "framework/SeRoot.h"
#include "framework/legacy/LegacyField.h"
#include "framework/legacy/LegacyStream.h"

namespace {

constexpr std::uint8_t kStreamEndOfPage = 0xFE;
constexpr std::uint8_t kStreamEndOfPages = 0xFF;
constexpr std::uint8_t kStreamEndOfBlocks = 0x14;

std::uint32_t ReadStreamInt32(QIODevice& stream)
{
    return std::uint32_t(ReadLegacyWord(stream)) | std::uint32_t(ReadLegacyWord(stream)) << 16;
}

// The rest of a page after its page number: header, value records and the end byte.
void SkipStoredPage(QIODevice& stream, int seVer)
{
    ReadVersionedSmall(stream, seVer);
    // Id 0 ends the list. The list end marker has no value record behind it, so reading one there
    // would lose the position.
    for (std::uint32_t id = ReadFieldId(stream, seVer); id != 0; id = ReadFieldId(stream, seVer))
        if (id != kLegacyListEndMarker)
            ReadFieldValue(stream, seVer, int(id & 0xFFFF));
    // Takes the end byte so that the next byte is a page number or the end of pages.
    ReadLegacyByte(stream);
}

} // namespace

TStoredFieldValue ReadFieldValue(QIODevice& stream, int seVer, int fieldNumber)
{
    TStoredFieldValue value;
    value.Type = ReadLegacyByte(stream);
    value.Flags = ReadLegacyByte(stream);
    switch (value.Type) {
    case kRecordLargeText: value.Value = int(ReadLegacyMemo(stream, seVer).size()); break;
    case kRecordText: value.Value = ReadLegacyText(stream, fieldNumber, seVer); break;
    case kRecordReal: value.Value = ReadLegacyReal(stream, seVer); break;
    case kRecordDate: value.Value = ReadLegacyDate(stream, fieldNumber, seVer).ToStored(); break;
    case kRecordToggle: value.Value = int(ReadLegacyToggle(stream, fieldNumber, seVer)); break;
    // A button has only type and flags, so its value stays an invalid QVariant.
    case kRecordButton: break;
    default: throw EInOutError(QStringLiteral("Unknown value record type %1").arg(value.Type));
    }
    return value;
}

bool SeekField(QIODevice& stream, std::uint32_t fieldNumber, int seVer)
{
    ReadVersionedSmall(stream, seVer);
    for (std::uint32_t id = ReadFieldId(stream, seVer); id != 0; id = ReadFieldId(stream, seVer)) {
        // The whole id is compared, row included: row 2 of field 7 is sought as 0x00020007, while
        // plain 7 does not match it.
        if (id == fieldNumber)
            return true;
        if (id != kLegacyListEndMarker)
            ReadFieldValue(stream, seVer, int(id & 0xFFFF));
    }
    return false;
}

bool SeekPage(QIODevice& stream, int pageNumber, int seVer)
{
    // The form flags byte is stored from version 401 on.
    if (seVer >= 401)
        ReadLegacyByte(stream);
    for (std::uint8_t page = ReadLegacyByte(stream); page != kStreamEndOfPages; page = ReadLegacyByte(stream)) {
        if (page == pageNumber)
            return true;
        SkipStoredPage(stream, seVer);
    }
    return false;
}

TFormRecordHeader ReadFormHeader(QIODevice& stream, int seVer)
{
    const QString name = ReadFormName(stream, seVer);
    // The end name has no header behind it; only the id is filled in.
    if (name == kEndOfFormRecords) {
        TFormRecordHeader header;
        header.FormId = name;
        return header;
    }
    return ReadFormRecordHeader(stream, seVer, name);
}

bool SeekForm(QIODevice& stream, const QString& formId, int& instance, int& group, int seVer)
{
    for (;;) {
        const TFormRecordHeader header = ReadFormHeader(stream, seVer);
        if (header.FormId == kEndOfFormRecords)
            return false;
        if (header.FormId == formId.left(18) && (instance == 0 || header.Instance == instance)) {
            // With instance 0 the caller learns here which instance was found. On failure both
            // references keep their values.
            instance = header.Instance;
            group = header.Group;
            return true;
        }
        stream.seek(stream.pos() + header.Length);
    }
}

bool SeekBlock(QIODevice& stream, char letter)
{
    for (;;) {
        const std::uint8_t block = ReadLegacyByte(stream);
        if (block == kStreamEndOfBlocks)
            return letter == char(kStreamEndOfBlocks);
        // The length is read before the letter is compared, so a match leaves the stream at the
        // content.
        const std::uint32_t length = ReadStreamInt32(stream);
        if (block == std::uint8_t(letter))
            return true;
        if (length > std::uint64_t(stream.bytesAvailable()))
            throw EInOutError(QStringLiteral("Block %1 is longer than its stream").arg(QChar(block)));
        stream.seek(stream.pos() + length);
    }
}

bool SeekModuleStart(QIODevice& stream, int seVer)
{
    if (!SeekBlock(stream, char(kStreamEndOfBlocks)))
        return false;
    ReadLegacyBytes(stream, 3);
    SkipQovDocumentBlock(stream, seVer);
    SkipInfoDocumentBlock(stream, seVer);
    return true;
}

bool CheckSignature(QIODevice& stream, const QString& code)
{
    const QByteArray bytes = ReadLegacyBytes(stream, 3);
    // The first byte is the text length, held to the two characters that were read.
    const int length = std::min<int>(std::uint8_t(bytes[0]), 2);
    return QString::fromLatin1(bytes.mid(1, length)).toUpper() == code.left(2).toUpper();
}
