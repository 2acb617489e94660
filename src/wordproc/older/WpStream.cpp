/*
 * Reads and writes word-processor documents as little-endian records, each a two-byte tag that may
 * be followed by a length and a payload. The lower layer moves bytes and notes any failure in a
 * flag that later calls leave set, so callers can read on and test it afterwards. The upper layer
 * finds and copies the header, numbers marker names through sorted lists, and hands out body text
 * in pieces cut at markers. One pending line serves both directions: read-ahead when reading, the
 * line being joined when writing. Marker names must all be added before any id is asked for or
 * written, because an id is a place in a sorted list.
 */
#include "wordproc/older/WpStream.h"

#include "platform/Exception.h"
#include "platform/SystemErrorText.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint16 kWpOldEndOfHeaderTag = 0xC04D;
constexpr quint16 kWpOldHeaderPartTag = 0xC04E;

// The three unsigned numbers of a marker name "{a.b.c...}" starting after `skip` dots.
std::array<quint16, 3> WpOldMarkerNumbers(const QByteArray& name, int skip)
{
    // Missing or non-numeric parts count as 0, so "{7.2}" with skip 0 gives 7, 2, 0, and "{s.4.1}"
    // with skip 1 gives 4, 1, 0.
    QByteArray inner = name;
    if (inner.startsWith('{'))
        inner = inner.mid(1);
    if (inner.endsWith('}'))
        inner.chop(1);
    const QList<QByteArray> parts = inner.split('.');
    std::array<quint16, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        if (skip + i < parts.size())
            numbers[i] = quint16(parts[skip + i].toInt());
    }
    return numbers;
}

} // namespace

TWPSeekStream::TWPSeekStream(const QString& path, QIODevice::OpenMode mode) : m_file(path)
{
    if (!m_file.open(mode))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Open, path));
}

bool TWPSeekStream::Seek(qint64 position)
{
    // The end of the file itself is a valid target; anything outside the file is refused without
    // moving and marks the stream as failed.
    if (position < 0 || position > m_file.size() || !m_file.seek(position)) {
        m_ok = false;
        return false;
    }
    return true;
}

// A record that claims more bytes than the file has gets only those it has: padding it to its
// claim would make a short damaged file into one as long as the claim when it is written back.
QByteArray TWPSeekStream::ReadBytes(qint64 count)
{
    if (count <= 0)
        return QByteArray();
    QByteArray bytes = m_file.read(count);
    // The bytes that were there are still returned, so callers must test Ok() or the size to
    // notice a short read.
    if (bytes.size() < count)
        m_ok = false;
    return bytes;
}

// A number or fixed-size block cut short by the end of the file reads as if its missing bytes
// were 0.
QByteArray TWPSeekStream::ReadFixedBytes(qint64 count)
{
    QByteArray bytes = ReadBytes(count);
    return bytes.size() < count ? bytes.leftJustified(count, '\0') : bytes;
}

quint8 TWPSeekStream::ReadU8()
{
    // The padding guarantees one byte here even at the end of the file, so the index is valid.
    return quint8(ReadFixedBytes(1)[0]);
}

quint16 TWPSeekStream::ReadU16()
{
    return qFromLittleEndian<quint16>(ReadFixedBytes(2).constData());
}

quint32 TWPSeekStream::ReadU32()
{
    return qFromLittleEndian<quint32>(ReadFixedBytes(4).constData());
}

void TWPSeekStream::Skip(qint64 count)
{
    // A skip past the end fails in Seek and leaves the position where it was.
    if (count > 0)
        Seek(Position() + count);
}

void TWPSeekStream::WriteBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && m_file.write(bytes) != bytes.size())
        m_ok = false;
}

void TWPSeekStream::WriteU8(quint8 value)
{
    WriteBytes(QByteArray(1, char(value)));
}

void TWPSeekStream::WriteU16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    WriteBytes(QByteArray(bytes, 2));
}

void TWPSeekStream::WriteU32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    WriteBytes(QByteArray(bytes, 4));
}

qint64 TWPSeekStream::Search(const QByteArray& pattern, bool restore)
{
    // The search runs from the current position to the end of the file. The result counts from 1
    // over the whole file: starting at 100 with a match 5 bytes on returns 106, and without
    // restore the stream then stands just behind the match.
    const qint64 start = Position();
    const QByteArray rest = m_file.readAll();
    const qsizetype at = rest.indexOf(pattern);
    if (at < 0) {
        m_file.seek(restore ? start : m_file.size());
        return -1;
    }
    m_file.seek(restore ? start : start + at + pattern.size());
    return start + at + 1;
}

void TWpMarkerNameList::Add(const QByteArray& name)
{
    // Inserting in order shifts the index of every later name, and with it the id derived from
    // that index.
    auto at = std::lower_bound(m_names.begin(), m_names.end(), name,
                               [this](const QByteArray& a, const QByteArray& b) { return Less(a, b); });
    if (at != m_names.end() && *at == name)
        return;
    m_names.insert(at, name);
}

int TWpMarkerNameList::IndexOf(const QByteArray& name) const
{
    auto at = std::lower_bound(m_names.begin(), m_names.end(), name,
                               [this](const QByteArray& a, const QByteArray& b) { return Less(a, b); });
    return at != m_names.end() && *at == name ? int(at - m_names.begin()) : -1;
}

bool TWpMarkerNameList::Less(const QByteArray& a, const QByteArray& b) const
{
    // Numbers are compared as numbers, not text, so 9 sorts before 10. Section names start with a
    // part that is no number, which is why one dot is skipped for them.
    const auto numbersA = WpOldMarkerNumbers(a, m_sectionOrder ? 1 : 0);
    const auto numbersB = WpOldMarkerNumbers(b, m_sectionOrder ? 1 : 0);
    if (numbersA != numbersB)
        return numbersA < numbersB;
    // Field names with equal numbers are the same marker; section names differ by their kind.
    return m_sectionOrder && a < b;
}

TWPStream::TWPStream(const QString& path, bool strip, quint8 markerMode, QIODevice::OpenMode mode)
    : TWPSeekStream(path, mode), m_markerMode(markerMode == 1 ? 1 : 2), m_strip(strip)
{
}

TWPStream::~TWPStream() = default;

bool TWPStream::ReadHead(quint8& kind, quint16& length)
{
    kind = 0;
    length = 0;
    const quint16 tag = ReadU16();
    if (!Ok())
        return false;
    m_lastHeadSize = 2;
    m_lastTag = tag;
    // Only tags 0xC000 to 0xC0FF carry a length. Any other tag succeeds with kind 0 and length 0,
    // and m_lastHeadSize of 2 is what tells it from a real kind 0.
    if ((tag & 0xFF00) != 0xC000)
        return true;
    kind = quint8(tag & 0xFF);
    length = ReadU16();
    m_lastHeadSize = 4;
    return Ok();
}

void TWPStream::WriteHead(quint8 kind, quint16 length)
{
    WriteU16(quint16(0xC000 + kind));
    WriteU16(length);
}

void TWPStream::StepBack()
{
    // This is right only straight after ReadHead, before any payload is read, since it goes back
    // by the size of the last head alone.
    Seek(Position() - m_lastHeadSize);
}

// The resolution record is one of the header's records. Looked for as bytes anywhere in the
// file, the first match could lie inside a picture or a tab set of the body, or straddle two
// records, and the document written back would take another resolution.
quint16 TWPStream::ReadResolution()
{
    // HeaderEnd also clears the failure flag and rewinds, so the walk starts at the first record.
    const qint64 end = HeaderEnd();
    quint16 value = 0;
    quint8 kind = 0;
    quint16 length = 0;
    while (Position() < end && ReadHead(kind, length)) {
        if (kind == kWpRecResolution && length == 4) {
            const QByteArray payload = ReadBytes(length);
            if (Ok() && Position() <= end)
                value = qFromLittleEndian<quint16>(payload.constData());
            break;
        }
        Skip(length);
    }
    ResetOk();
    Seek(0);
    return value;
}

qint64 TWPStream::HeaderEnd()
{
    ResetOk();
    // Without a recognisable end the whole file counts as header.
    const qint64 end = SkipHeader() ? Position() : Size();
    ResetOk();
    Seek(0);
    return end;
}

bool TWPStream::SkipHeader()
{
    Seek(0);
    bool inPartRun = false;
    quint8 kind = 0;
    quint16 length = 0;
    while (Ok()) {
        // The start of each record is kept because a run of 0xC04E records is known to be over
        // only once the next head has been read. That record belongs to the body, so the stream
        // goes back to it. A 0xC04D record, by contrast, is part of the header and is skipped
        // whole.
        const qint64 at = Position();
        if (!ReadHead(kind, length))
            return false;
        const quint16 tag = m_lastHeadSize == 4 ? quint16(0xC000 + kind) : 0;
        if (inPartRun && tag != kWpOldHeaderPartTag) {
            Seek(at);
            return true;
        }
        Skip(length);
        if (tag == kWpOldEndOfHeaderTag)
            return Ok();
        inPartRun = tag == kWpOldHeaderPartTag;
    }
    return false;
}

void TWPStream::CopyHeader(TWPStream& target)
{
    // If no header end is found, the failure flag is still set afterwards and the loop below
    // copies nothing.
    SkipHeader();
    const qint64 end = Position();
    Seek(0);
    quint8 kind = 0;
    quint16 length = 0;
    while (Ok() && Position() < end && ReadHead(kind, length)) {
        if (m_lastHeadSize == 2) {
            target.WriteU16(m_lastTag);
            continue;
        }
        QByteArray payload = ReadBytes(length);
        if (kind == kWpRecDefinition) {
            // Definition payloads are cut or padded to exactly 11 bytes and the last byte is
            // cleared. The head is written afterwards from the new size, so a 14-byte payload goes
            // out with length 11.
            payload = payload.leftJustified(11, '\0', true);
            payload[10] = 0;
        }
        target.WriteHead(kind, quint16(payload.size()));
        target.WriteBytes(payload);
    }
}

void TWPStream::CopyHeaderWithDefinitions(const QString& sourcePath)
{
    TWPStream source(sourcePath, false, m_markerMode, QIODevice::ReadOnly);
    quint8 kind = 0;
    quint16 length = 0;
    bool inDefinitions = false;
    while (source.Ok() && source.ReadHead(kind, length)) {
        const bool definition = source.m_lastHeadSize == 4 && (kind == kWpRecDefinition || kind == kWpRecDefinitionName);
        const QByteArray payload = source.ReadBytes(length);
        if (definition) {
            // Adjacent definition records in the source are replaced as one run by this stream's
            // own lists, written at the first of them. All other records, body included, are
            // copied as they stand.
            if (!inDefinitions)
                WriteDefinitions();
            inDefinitions = true;
            continue;
        }
        inDefinitions = false;
        if (source.m_lastHeadSize == 2) {
            WriteU16(source.m_lastTag);
            continue;
        }
        WriteHead(kind, length);
        WriteBytes(payload);
    }
}

void TWPStream::WriteDefinitions()
{
    // Each name yields two records with the same id: 11 bytes of id and zeros, then id, name and a
    // closing zero. For "{1.2.3}" the second length is 7 + 3 = 10. The bases must match those in
    // the MarkerId methods.
    const auto writeList = [this](const TWpMarkerNameList& list, quint16 base) {
        for (int i = 0; i < list.Count(); ++i) {
            const quint16 id = quint16(base + i);
            const QByteArray& name = list.Names()[size_t(i)];
            WriteHead(kWpRecDefinition, 11);
            WriteU16(id);
            WriteBytes(QByteArray(9, '\0'));
            WriteHead(kWpRecDefinitionName, quint16(name.size() + 3));
            WriteU16(id);
            WriteBytes(name);
            WriteU8(0);
        }
    };
    writeList(m_fieldBegin, 10);
    writeList(m_fieldEnd, 0x400A);
    writeList(m_sectionBegin, 0x800A);
    writeList(m_sectionEnd, 0xC00A);
    // Hidden names continue the section-end range: with 3 section ends, they start at 0xC00D.
    writeList(m_hiddenSections, quint16(0xC00A + m_sectionEnd.Count()));
}

bool TWPStream::EnsurePending()
{
    // A line whose text was all taken, or the end-of-document record, holds nothing to give.
    if (m_pending && !m_pending->HasText())
        m_pending.reset();
    if (m_pending)
        return true;
    auto line = std::make_unique<TWpLineObj>(m_markerMode);
    if (!line->Read(*this))
        return false;
    m_pending = std::move(line);
    return true;
}

void TWPStream::NextPiece(std::unique_ptr<TWpLineObj>& line, bool& atMarker)
{
    line.reset();
    atMarker = true;
    if (!EnsurePending())
        return;
    // MarkerPosition counts from 1, with 0 for no marker. A marker at 6 hands out the 5 places
    // before it and keeps the rest pending. The end of the input also reports atMarker with no
    // line, so callers need PeekMarker to tell the two apart.
    const int position = m_pending->MarkerPosition();
    if (position == 0) {
        line = std::move(m_pending);
        atMarker = false;
        return;
    }
    if (position == 1)
        return;
    line = m_pending->Split(position - 1);
}

bool TWPStream::PeekMarker(QByteArray& text)
{
    text.clear();
    if (!EnsurePending() || m_pending->MarkerPosition() != 1)
        return false;
    text = m_pending->MarkerText();
    return true;
}

bool TWPStream::TakeMarker(std::unique_ptr<TWpLineObj>& line)
{
    line.reset();
    if (!EnsurePending() || m_pending->MarkerPosition() != 1)
        return false;
    // Only the marker is split off; text behind it stays pending for the next call.
    line = m_pending->Split(1);
    return true;
}

void TWPStream::AppendLine(const TWpLineObj& line)
{
    if (!m_pending)
        m_pending = line.Clone();
    else
        m_pending->Join(line);
    // Pieces are joined until one carries the paragraph end, so text split at markers on reading
    // goes out as one line again.
    if (line.Flags & kWpLineParagraphEnd) {
        m_pending->Write(*this);
        m_pending.reset();
    }
}

void TWPStream::FlushLine()
{
    if (m_pending && m_pending->HasText())
        m_pending->Write(*this);
    m_pending.reset();
}

void TWPStream::Finish()
{
    // The last line may lack a paragraph end and still be pending; it has to go out before the
    // closing record.
    FlushLine();
    WriteHead(kWpRecEndOfDocument, 0);
}

void TWPStream::AddFieldName(const QByteArray& text, bool begin)
{
    (begin ? m_fieldBegin : m_fieldEnd).Add("{" + text + "}");
}

void TWPStream::AddSectionName(const QByteArray& text, bool begin)
{
    (begin ? m_sectionBegin : m_sectionEnd).Add("{" + text + "}");
}

void TWPStream::AddHiddenSectionName(const QByteArray& text)
{
    m_hiddenSections.Add("{" + text + "}");
}

quint16 TWPStream::FieldMarkerId(const QByteArray& text, bool begin) const
{
    const int index = (begin ? m_fieldBegin : m_fieldEnd).IndexOf("{" + text + "}");
    // 0 means an unknown name and cannot clash, as the ids start at 10. Index 2 gives 12 for a
    // begin marker and 0x400C for an end marker.
    return index < 0 ? 0 : quint16((begin ? 10 : 0x400A) + index);
}

quint16 TWPStream::SectionMarkerId(const QByteArray& text, bool begin) const
{
    const int index = (begin ? m_sectionBegin : m_sectionEnd).IndexOf("{" + text + "}");
    return index < 0 ? 0 : quint16((begin ? 0x800A : 0xC00A) + index);
}

quint16 TWPStream::HiddenSectionMarkerId(const QByteArray& text) const
{
    const int index = m_hiddenSections.IndexOf("{" + text + "}");
    // The id depends on the number of section-end names, so that list must be complete first.
    return index < 0 ? 0 : quint16(0xC00A + m_sectionEnd.Count() + index);
}

void TWPStream::SavePosition()
{
    m_savedPosition = Position();
    // The file position already lies behind the pending line, so both must be saved together or
    // that line's text would be lost on return.
    m_savedPending = m_pending ? m_pending->Clone() : nullptr;
}

void TWPStream::RestorePosition()
{
    Seek(m_savedPosition);
    // Restoring from a clone keeps the saved line intact, so the same position can be restored
    // again.
    m_pending = m_savedPending ? m_savedPending->Clone() : nullptr;
}
