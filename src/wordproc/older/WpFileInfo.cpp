/*
 * Reads and writes the header of an older document and the lists of field and section definitions,
 * all stored as records of a kind, a length and a payload. The header is split into the bytes
 * before the font table, the table itself and the bytes after it, so records not understood here
 * are written back as they were. A definition list starts with a count record, and the records of
 * each entry run up to an end record. Several older field and section layouts are accepted when
 * reading, while writing uses a single layout.
 */
#include "wordproc/older/WpFileInfo.h"

#include "wordproc/older/WpStream.h"

#include <QtEndian>

namespace {

// These kinds frame a list: one count record, then for each entry its own records and an end
// record. An empty slot holds the empty record in place of a definition.
constexpr quint8 kWpInfoCount = 33;
constexpr quint8 kWpInfoEntryEnd = 35;
constexpr quint8 kWpInfoEmpty = 48;
constexpr quint8 kWpInfoField = 50;

// Bounds-checked reads from a record's payload: bytes past its end read as zero.
quint8 WpInfoByte(const QByteArray& data, int at)
{
    return at >= 0 && at < data.size() ? quint8(data[at]) : 0;
}

qint32 WpInfoI32(const QByteArray& data, int at)
{
    // The bytes are little-endian, so padding at the end keeps the low bytes of a value that was
    // cut short.
    QByteArray bytes = data.mid(at, 4).leftJustified(4, '\0');
    return qFromLittleEndian<qint32>(bytes.constData());
}

qint16 WpInfoI16(const QByteArray& data, int at)
{
    QByteArray bytes = data.mid(at, 2).leftJustified(2, '\0');
    return qFromLittleEndian<qint16>(bytes.constData());
}

// A length byte and its characters, cut to maxChars.
QByteArray WpInfoShortString(const QByteArray& data, int at, int maxChars)
{
    // When the payload ends before the stated length, mid() returns just the characters that are
    // there.
    const int length = qMin<int>(WpInfoByte(data, at), maxChars);
    return data.mid(at + 1, length);
}

// The length must fit in one byte, so callers cut the text to 255 characters or fewer first.
QByteArray WpInfoEncodeShort(const QByteArray& text)
{
    return char(quint8(text.size())) + text;
}

QByteArray WpInfoLe32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray WpInfoLe16(qint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

// Each kind has fixed offsets, set by the room for the name. In kind 36 the length byte is at 2
// and eight characters follow at 3 to 10, so the number is at 11; kind 49 has room for 19
// characters, which moves the number to 22.
TFieldDef WpInfoParseField(quint8 kind, const QByteArray& data)
{
    TFieldDef field;
    switch (kind) {
    case 34:
        // This layout has no format byte, so Format keeps its default, as do Instance and Line.
        field.Source = WpInfoByte(data, 0);
        field.Name = WpInfoShortString(data, 1, field.Source == 1 ? 10 : 8);
        field.FieldNumber = WpInfoI32(data, 10);
        break;
    case 36:
        field.Format = WpInfoByte(data, 0);
        field.Source = WpInfoByte(data, 1);
        field.Name = WpInfoShortString(data, 2, 8);
        field.FieldNumber = WpInfoI32(data, 11);
        break;
    case 47:
        field.Format = WpInfoByte(data, 0);
        field.Source = WpInfoByte(data, 1);
        field.Name = WpInfoShortString(data, 2, 8);
        field.FieldNumber = WpInfoI32(data, 11);
        // The instance is a single byte here; the later layouts below use two.
        field.Instance = WpInfoByte(data, 15);
        field.Line = WpInfoI16(data, 16);
        break;
    case 49:
        field.Format = WpInfoByte(data, 0);
        field.Source = WpInfoByte(data, 1);
        field.Name = WpInfoShortString(data, 2, 19);
        field.FieldNumber = WpInfoI32(data, 22);
        field.Instance = WpInfoI16(data, 26);
        field.Line = WpInfoI16(data, 28);
        break;
    // Handles kind 50, the layout WpInfoFieldRecord writes, since TFieldsInfo::Read passes on no
    // other kind that lacks a case above.
    default:
        field.Format = WpInfoByte(data, 0);
        field.Source = WpInfoByte(data, 1);
        field.Name = WpInfoShortString(data, 2, field.Source == 1 ? 10 : 22);
        field.FieldNumber = WpInfoI32(data, 25);
        field.Instance = WpInfoI16(data, 29);
        field.Line = WpInfoI16(data, 31);
        break;
    }
    return field;
}

// Must mirror the default case of WpInfoParseField. The parts take 1 + 1 + 23 + 4 + 2 + 2 = 33
// bytes.
QByteArray WpInfoFieldRecord(const TFieldDef& field)
{
    QByteArray data;
    data += char(field.Format);
    data += char(field.Source);
    // Padded to the length byte plus 22 characters, so that the number falls at offset 25 however
    // short the name is.
    data += WpInfoEncodeShort(field.Name.left(22)).leftJustified(23, '\0');
    data += WpInfoLe32(field.FieldNumber);
    data += WpInfoLe16(field.Instance);
    data += WpInfoLe16(field.Line);
    return data;
}

// The two whole-entry records of older info files.
void WpInfoParseOldSection(quint8 kind, const QByteArray& data, TSection& section)
{
    // Kind 37 has eight more bytes in front, of which the first six are Real. The condition thus
    // starts at 8 in kind 32 and at 16 in kind 37, and the rest moves along with it.
    const int shift = kind == 37 ? 8 : 0;
    section.Real = kind == 37 ? data.left(6).leftJustified(6, '\0') : QByteArray(6, '\0');
    section.Kind = WpInfoByte(data, shift);
    section.Name = WpInfoShortString(data, shift + 1, section.Kind == 1 ? 10 : 6);
    section.Condition = WpInfoShortString(data, shift + 8, 100);
    // This layout has no separate sign for a condition, so an empty text means there is none.
    section.HasCondition = !section.Condition.isEmpty();
    section.ActionTrue = WpInfoByte(data, shift + 109);
    section.ActionFalse = WpInfoByte(data, shift + 110);
    section.GroupName = WpInfoShortString(data, shift + 111, 6);
    section.ListFieldName = WpInfoShortString(data, shift + 118, 9);
    section.ListFieldNumber = WpInfoI32(data, shift + 128);
}

// Each record fills one member, so a member whose record is absent keeps its default. Kinds 32 and
// 37 fill most of a section at once.
void WpInfoParseSectionRecord(quint8 kind, const QByteArray& data, TSection& section)
{
    switch (kind) {
    case 29: section.InUse = WpInfoByte(data, 0); break;
    case 30: section.Occurrences = WpInfoByte(data, 0); break;
    case 31: section.Carried = WpInfoByte(data, 0); break;
    case 38: section.Real = data.left(6).leftJustified(6, '\0'); break;
    case 39: section.Kind = WpInfoByte(data, 0); break;
    // The length limit depends on Kind, so record 39 has to come before this one;
    // TSectionsInfo::Write keeps that order.
    case 40: section.Name = WpInfoShortString(data, 0, section.Kind == 1 ? 10 : 6); break;
    case 41:
        section.Condition = WpInfoShortString(data, 0, 255);
        // The record's presence is what counts, so an empty condition stays distinct from none.
        section.HasCondition = true;
        break;
    case 42: section.ActionTrue = WpInfoByte(data, 0); break;
    case 43: section.ActionFalse = WpInfoByte(data, 0); break;
    case 44: section.GroupName = WpInfoShortString(data, 0, 22); break;
    case 45: section.ListFieldName = WpInfoShortString(data, 0, 22); break;
    case 46: section.ListFieldNumber = WpInfoI32(data, 0); break;
    case 32:
    case 37: WpInfoParseOldSection(kind, data, section); break;
    default: break;
    }
}

} // namespace

// Compares bytes 1 to 20 and the name from byte 21 up to its first zero. Byte 0 and anything after
// that zero may differ without making the fonts different.
bool THighEditFontInfo::SameAs(const THighEditFontInfo& other) const
{
    // A font with an extended record does not match one without, even if their plain records
    // agree.
    if (HasExtended != other.HasExtended)
        return false;
    const auto sameRecord = [](const QByteArray& a, const QByteArray& b) {
        if (a.mid(1, 20) != b.mid(1, 20))
            return false;
        const QByteArray nameA = a.mid(21);
        const QByteArray nameB = b.mid(21);
        return nameA.left(nameA.indexOf('\0') < 0 ? nameA.size() : nameA.indexOf('\0'))
            == nameB.left(nameB.indexOf('\0') < 0 ? nameB.size() : nameB.indexOf('\0'));
    };
    return (!HasExtended || sameRecord(Extended, other.Extended)) && sameRecord(Font, other.Font);
}

QByteArray THighEditFontInfo::FaceName() const
{
    // The name starts at byte 21, the offset SameAs uses, and runs to the first zero or the end of
    // the record.
    const QByteArray name = Font.mid(21);
    const qsizetype end = name.indexOf('\0');
    return end < 0 ? name : name.left(end);
}

// Expects the head of the table record to have been read already and leaves the stream behind the
// last font accepted, where ReadInfo goes on. The end is that of the whole header, not of the
// table.
void THighEditFontTable::Read(TWPStream& stream, quint16 length, qint64 end)
{
    m_fonts.clear();
    // The count is in the first two bytes; the padding makes a shorter payload readable.
    const QByteArray head = stream.ReadFixedBytes(length).leftJustified(2, '\0');
    const quint16 count = qFromLittleEndian<quint16>(head.constData());
    // Each record is taken at the length its head gives, the way the header is walked to find its
    // end: a record read at a fixed size would swallow or leave over bytes, and the header written
    // back would end elsewhere. A font cut short or running past the end ends the table.
    quint8 kind = 0;
    const auto readRecord = [&](quint8 wanted, int size, QByteArray& into) {
        quint16 recordLength = 0;
        if (stream.Position() >= end || !stream.ReadHead(kind, recordLength) || kind != wanted)
            return false;
        const QByteArray payload = stream.ReadBytes(recordLength);
        if (!stream.Ok() || stream.Position() > end)
            return false;
        // Cuts or pads to the exact size, because Write announces fixed lengths of 52 and 53
        // bytes.
        into = payload.leftJustified(size, '\0', true);
        return true;
    };
    for (int i = 0; i < count && stream.Ok(); ++i) {
        const qint64 fontAt = stream.Position();
        THighEditFontInfo font;
        // The extended record is optional. If the next record is of another kind, the stream goes
        // back so that the same record can be tried as the plain font.
        font.HasExtended = readRecord(kWpRecExtendedFont, 52, font.Extended);
        if (!font.HasExtended)
            stream.Seek(fontAt);
        // The table ends where its font records do, whatever its count says: a count beyond them
        // made that many empty fonts out of nothing.
        if (!readRecord(kWpRecFont, 53, font.Font)) {
            // The failed read may have cleared the stream's good state. Going back to the start of
            // this font also returns an extended record that had no plain one after it, so both
            // stay in the rest of the header.
            stream.ResetOk();
            stream.Seek(fontAt);
            break;
        }
        m_fonts.push_back(font);
    }
}

// Writes the count of the fonts actually held, which can be lower than the count that was read. An
// extended record goes before its font, the order Read expects.
void THighEditFontTable::Write(TWPStream& stream) const
{
    stream.WriteHead(kWpRecFontTable, 2);
    stream.WriteU16(quint16(m_fonts.size()));
    for (const THighEditFontInfo& font : m_fonts) {
        if (font.HasExtended) {
            stream.WriteHead(kWpRecExtendedFont, 52);
            stream.WriteBytes(font.Extended);
        }
        stream.WriteHead(kWpRecFont, 53);
        stream.WriteBytes(font.Font);
    }
}

// Adds the fonts this table lacks and fills the map from the other table's indexes to this one's.
// Merging B, C into A, B gives A, B, C and the map 1, 2.
void THighEditFontTable::MergeFonts(const THighEditFontTable& other, std::vector<quint32>& map)
{
    map.assign(other.m_fonts.size(), 0);
    for (size_t i = 0; i < other.m_fonts.size(); ++i) {
        size_t j = 0;
        // Fonts added in earlier rounds are searched too, so equal fonts in the other table share
        // one slot.
        while (j < m_fonts.size() && !m_fonts[j].SameAs(other.m_fonts[i]))
            ++j;
        if (j == m_fonts.size())
            m_fonts.push_back(other.m_fonts[i]);
        map[i] = quint32(j);
    }
}

void THighEditFileInfo::ReadInfo(TWPStream& stream)
{
    // The header ends where skipping it ends; a header that never ends is all of the file. Only
    // records before that end are looked at: bytes kept here are written back as the header, and a
    // line kept among them would be read as a line of the body again.
    const qint64 end = stream.HeaderEnd();
    m_fonts = THighEditFontTable();
    m_hasFontTable = false;
    // Holds the start of the record being looked at. It moves on after a skip, so when the table
    // is found it still points at the table's head.
    qint64 at = 0;
    quint8 kind = 0;
    quint16 length = 0;
    while (at < end && stream.ReadHead(kind, length)) {
        // The same steps as skipping the header, so the table is found on a record of the header.
        if (kind == kWpRecFontTable && stream.Position() + length <= end) {
            m_hasFontTable = true;
            break;
        }
        stream.Skip(length);
        at = stream.Position();
    }
    // The walk may have ended on a failed read, and the reads below need a working stream.
    stream.ResetOk();
    if (!m_hasFontTable) {
        // Without a table the whole header goes into the first part, and WriteInfo writes it back
        // unchanged.
        stream.Seek(0);
        m_before = stream.ReadBytes(end);
        m_after.clear();
        return;
    }
    // Starts over to collect the bytes in front of the table; the head is then read again so that
    // the stream stands at the table's payload.
    stream.Seek(0);
    m_before = stream.ReadBytes(at);
    stream.ReadHead(kind, length);
    m_fonts.Read(stream, length, end);
    // Records the table did not accept begin here and are kept with the rest.
    const qint64 afterTable = stream.Position();
    // The rest of the header is kept whole, however long it is.
    m_after = stream.ReadBytes(end - afterTable);
}

// Puts the three parts back in the order ReadInfo split them.
void THighEditFileInfo::WriteInfo(TWPStream& stream) const
{
    stream.WriteBytes(m_before);
    if (m_hasFontTable)
        m_fonts.Write(stream);
    stream.WriteBytes(m_after);
}

// Reads the head and the payload together, so a caller skips an unknown record by simply reading
// the next one.
bool WpInfoReadHead(TWPSeekStream& stream, quint8& kind, QByteArray& payload)
{
    kind = stream.ReadU8();
    // The length is taken as signed: 0xFFFF becomes -1 and reads no payload.
    const qint16 length = qint16(stream.ReadU16());
    payload = stream.ReadBytes(qMax<qint16>(0, length));
    return stream.Ok();
}

void WpInfoWriteRecord(TWPSeekStream& stream, quint8 kind, const QByteArray& payload)
{
    stream.WriteU8(kind);
    stream.WriteU16(quint16(payload.size()));
    stream.WriteBytes(payload);
}

void TFieldsInfo::Read(TWPSeekStream& stream)
{
    Entries.clear();
    quint8 kind = 0;
    QByteArray payload;
    // A list that does not open with a count record is left empty.
    if (!WpInfoReadHead(stream, kind, payload) || kind != kWpInfoCount)
        return;
    const qint32 count = WpInfoI32(payload, 0);
    // A negative count reads no entries.
    for (qint32 i = 0; i < count && stream.Ok(); ++i) {
        std::optional<TFieldDef> entry;
        // Later records override earlier ones, and unknown kinds are passed over. If no field
        // record turns up, the slot stays empty.
        while (WpInfoReadHead(stream, kind, payload) && kind != kWpInfoEntryEnd) {
            if (kind == kWpInfoEmpty)
                entry.reset();
            else if (kind == kWpInfoField || kind == 34 || kind == 36 || kind == 47 || kind == 49)
                entry = WpInfoParseField(kind, payload);
        }
        // An entry cut off before its end record is dropped; the complete ones before it are kept.
        if (!stream.Ok())
            break;
        Entries.push_back(entry);
    }
}

// Empty slots are written as well, because entries are found by position and dropping one would
// shift those behind it.
void TFieldsInfo::Write(TWPSeekStream& stream) const
{
    WpInfoWriteRecord(stream, kWpInfoCount, WpInfoLe32(qint32(Entries.size())));
    for (const auto& entry : Entries) {
        if (entry)
            WpInfoWriteRecord(stream, kWpInfoField, WpInfoFieldRecord(*entry));
        else
            WpInfoWriteRecord(stream, kWpInfoEmpty, QByteArray(1, '\0'));
        WpInfoWriteRecord(stream, kWpInfoEntryEnd, QByteArray(1, '\0'));
    }
}

// Gives null both for an index out of range and for an empty slot. The pointer leads into Entries,
// so it must not be kept across another Read.
const TFieldDef* TFieldsInfo::Entry(int index) const
{
    if (index < 0 || index >= int(Entries.size()) || !Entries[size_t(index)])
        return nullptr;
    return &*Entries[size_t(index)];
}

bool TSectionsInfo::ReadEntry(TWPSeekStream& stream, std::optional<TSection>& entry)
{
    TSection section;
    bool empty = false;
    quint8 kind = 0;
    QByteArray payload;
    while (WpInfoReadHead(stream, kind, payload) && kind != kWpInfoEntryEnd) {
        // Just noted here, so that the empty record wins wherever it stands among the entry's
        // records. In TFieldsInfo::Read, a later field record would fill the slot again.
        if (kind == kWpInfoEmpty)
            empty = true;
        else
            WpInfoParseSectionRecord(kind, payload, section);
    }
    // An entry with no records besides its end becomes a default section, not an empty slot.
    if (empty)
        entry.reset();
    else
        entry = section;
    return stream.Ok();
}

// Follows the same framing as TFieldsInfo::Read, with ReadEntry gathering the many records of one
// section.
void TSectionsInfo::Read(TWPSeekStream& stream)
{
    Entries.clear();
    quint8 kind = 0;
    QByteArray payload;
    if (!WpInfoReadHead(stream, kind, payload) || kind != kWpInfoCount)
        return;
    const qint32 count = WpInfoI32(payload, 0);
    for (qint32 i = 0; i < count && stream.Ok(); ++i) {
        std::optional<TSection> entry;
        if (!ReadEntry(stream, entry))
            break;
        Entries.push_back(entry);
    }
}

// Each member gets a record of its own, with the kinds WpInfoParseSectionRecord reads back one by
// one.
void TSectionsInfo::Write(TWPSeekStream& stream) const
{
    WpInfoWriteRecord(stream, kWpInfoCount, WpInfoLe32(qint32(Entries.size())));
    for (const auto& entry : Entries) {
        if (!entry) {
            WpInfoWriteRecord(stream, kWpInfoEmpty, QByteArray(1, '\0'));
            WpInfoWriteRecord(stream, kWpInfoEntryEnd, QByteArray(1, '\0'));
            continue;
        }
        const TSection& section = *entry;
        WpInfoWriteRecord(stream, 29, QByteArray(1, char(section.InUse)));
        WpInfoWriteRecord(stream, 30, QByteArray(1, char(section.Occurrences)));
        WpInfoWriteRecord(stream, 31, QByteArray(1, char(section.Carried)));
        WpInfoWriteRecord(stream, 38, section.Real.left(6).leftJustified(6, '\0'));
        // Has to go before the name, whose length limit the reader takes from Kind.
        WpInfoWriteRecord(stream, 39, QByteArray(1, char(section.Kind)));
        // Kind 1 stores up to 10 characters and kind 0 up to 6; higher kinds store no name.
        if (section.Kind <= 1)
            WpInfoWriteRecord(stream, 40, WpInfoEncodeShort(section.Name.left(section.Kind == 1 ? 10 : 6)));
        // Conditions, actions, group and list field are stored for kind 0 alone, so other kinds
        // lose any such values when written.
        if (section.Kind == 0) {
            // Leaving the record out is how "no condition" is stored, since reading one sets
            // HasCondition.
            if (section.HasCondition)
                WpInfoWriteRecord(stream, 41, WpInfoEncodeShort(section.Condition.left(255)));
            WpInfoWriteRecord(stream, 42, QByteArray(1, char(section.ActionTrue)));
            WpInfoWriteRecord(stream, 43, QByteArray(1, char(section.ActionFalse)));
            WpInfoWriteRecord(stream, 44, WpInfoEncodeShort(section.GroupName.left(22)));
            // Padded to 23 bytes; the reader goes by the length byte and ignores the padding.
            WpInfoWriteRecord(stream, 45, WpInfoEncodeShort(section.ListFieldName.left(22)).leftJustified(23, '\0'));
            WpInfoWriteRecord(stream, 46, WpInfoLe32(section.ListFieldNumber));
        }
        WpInfoWriteRecord(stream, kWpInfoEntryEnd, QByteArray(1, '\0'));
    }
}

// The result can be changed in place and points into Entries, so reading the list again makes it
// invalid. Null stands for a bad index or an empty slot.
TSection* TSectionsInfo::Entry(int index)
{
    if (index < 0 || index >= int(Entries.size()) || !Entries[size_t(index)])
        return nullptr;
    return &*Entries[size_t(index)];
}

// Kind 2 has the fixed name "HD", as Write stores none for it; higher kinds, empty slots and bad
// indexes give an empty name.
QByteArray TSectionsInfo::GetName(int index)
{
    const TSection* section = Entry(index);
    if (!section)
        return QByteArray();
    if (section->Kind <= 1)
        return section->Name;
    return section->Kind == 2 ? QByteArray("HD") : QByteArray();
}

int TSectionsInfo::GetOccurrences(int index)
{
    const TSection* section = Entry(index);
    // An empty slot or a bad index counts as no occurrences, so callers need no test of their own.
    return section ? section->Occurrences : 0;
}
