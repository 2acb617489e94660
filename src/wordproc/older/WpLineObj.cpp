/*
 * Reads, edits and writes one line of the older word processor's documents: its text, the runs
 * that cover it and its tab set. The runs stand in text order, and the Length of each tells how
 * many characters it covers, which is what splitting and finding a marker count by. Reading picks
 * a run class by the record kind and lets it parse its own payload. Tab sets cover no characters
 * and are kept apart from the runs.
 */
#include "wordproc/older/WpLineObj.h"

#include "System/Base/ZolMessages.h"
#include "wordproc/older/WpStream.h"

#include <algorithm>

namespace {

constexpr int kWpOldUnknownTagMessage = 1252;
constexpr int kWpOldBadRecordMessage = 1253;
constexpr int kWpOldMarkerTextLimit = 40;

// The font number is byte 2 of the attributes and indexes the stream's font map. With map[2] = 5,
// 0x00020700 becomes 0x00050700. Without a map, or for a number past its end, the attributes come
// back unchanged.
quint32 WpOldMapFont(const TWPStream& stream, quint32 attributes)
{
    if (!stream.FontMap || stream.FontMap->empty())
        return attributes;
    const quint32 font = (attributes >> 16) & 0xFF;
    if (font >= stream.FontMap->size())
        return attributes;
    return (attributes & 0xFF00FFFFu) | (((*stream.FontMap)[font] & 0xFF) << 16);
}

} // namespace

quint32 WpAttributesWithColour(quint32 attributes, quint8 colour)
{
    return (attributes & 0xFFFF00FFu) | (quint32(colour) << 8);
}

bool TWpFontLineData::Read(TWPStream& stream, quint16)
{
    // The record always holds eight bytes whatever its length says.
    FirstWord = stream.ReadU16();
    Length = stream.ReadU16();
    Attr = WpOldMapFont(stream, stream.ReadU32());
    return stream.Ok();
}

void TWpFontLineData::Write(TWPStream& stream) const
{
    stream.WriteHead(kWpRecFontRun, 8);
    stream.WriteU16(FirstWord);
    stream.WriteU16(Length);
    stream.WriteU32(Attr);
}

std::unique_ptr<TWpRawLineData> TWpFontLineData::Clone() const
{
    return std::make_unique<TWpFontLineData>(*this);
}

// A fixed part of 13 bytes (2 + 4 + 2 + 2 + 3) comes before the text, whose size is the count
// inside the record; the payload length is not consulted.
bool TWpFieldLineData::Read(TWPStream& stream, quint16)
{
    FieldId = stream.ReadU16();
    Attr = WpOldMapFont(stream, stream.ReadU32());
    Carried = stream.ReadU16();
    const quint16 count = stream.ReadU16();
    Block = stream.ReadFixedBytes(3);
    Text = stream.ReadBytes(count);
    Length = 1;
    MarkerMode = stream.MarkerMode();
    // Fields of the editor's own kind stay untouched; all others mark a field or section.
    Marker = !Text.contains("OwnFld");
    return stream.Ok();
}

void TWpFieldLineData::Write(TWPStream& stream) const
{
    stream.WriteHead(kWpRecFieldRun, quint16(13 + Text.size()));
    stream.WriteU16(FieldId);
    stream.WriteU32(Attr);
    stream.WriteU16(Carried);
    stream.WriteU16(quint16(Text.size()));
    // Padded or cut to exactly three bytes, since the record length above counts on 13 bytes
    // before the text.
    QByteArray block = Block.leftJustified(3, '\0', true);
    if (Marker) {
        block[0] = 8;
        block[1] = 0;
    }
    stream.WriteBytes(block);
    stream.WriteBytes(Text);
}

std::unique_ptr<TWpRawLineData> TWpFieldLineData::Clone() const
{
    return std::make_unique<TWpFieldLineData>(*this);
}

bool TWpBitMapLineData::Read(TWPStream& stream, quint16 payloadLength)
{
    Bytes = stream.ReadBytes(payloadLength);
    Length = 1;
    return stream.Ok();
}

void TWpBitMapLineData::Write(TWPStream& stream) const
{
    stream.WriteHead(kWpRecPictureRun, quint16(Bytes.size()));
    stream.WriteBytes(Bytes);
}

std::unique_ptr<TWpRawLineData> TWpBitMapLineData::Clone() const
{
    return std::make_unique<TWpBitMapLineData>(*this);
}

bool TWpTabLineData::Read(TWPStream& stream, quint16)
{
    const quint8 count = stream.ReadU8();
    Carried = stream.ReadU8();
    Tabs.clear();
    for (int i = 0; i < count && stream.Ok(); ++i) {
        TWpTabEntry tab;
        tab.Position = qint32(stream.ReadU32());
        tab.Metric = qint32(stream.ReadU32());
        tab.TabKind = stream.ReadU16();
        // With a resolution set, the stored position gives way to one worked out from the metric:
        // resolution 300 and metric 1270 give 300 * 1270 / 2540 = 150. The unsigned product wraps,
        // and the cast back restores the sign for a negative metric.
        if (stream.Resolution != 0)
            tab.Position = qint32(quint32(stream.Resolution) * quint32(tab.Metric)) / 2540;
        Tabs.push_back(tab);
    }
    return stream.Ok();
}

void TWpTabLineData::Write(TWPStream& stream) const
{
    stream.WriteHead(kWpRecTabSet, quint16(10 * Tabs.size() + 2));
    stream.WriteU8(quint8(Tabs.size()));
    stream.WriteU8(Carried);
    for (const TWpTabEntry& tab : Tabs) {
        stream.WriteU32(quint32(tab.Position));
        stream.WriteU32(quint32(tab.Metric));
        stream.WriteU16(tab.TabKind);
    }
}

std::unique_ptr<TWpRawLineData> TWpTabLineData::Clone() const
{
    return CloneTabs();
}

std::unique_ptr<TWpTabLineData> TWpTabLineData::CloneTabs() const
{
    return std::make_unique<TWpTabLineData>(*this);
}

void TWpTabLineData::InsertTab(const TWpTabEntry& tab)
{
    // The binary search needs Tabs sorted by Metric already. Inserting 500 into 300, 700 puts it
    // between them; inserting 700 changes nothing, so the tab already there keeps its kind.
    auto at = std::lower_bound(Tabs.begin(), Tabs.end(), tab.Metric,
                               [](const TWpTabEntry& entry, qint32 metric) { return entry.Metric < metric; });
    if (at != Tabs.end() && at->Metric == tab.Metric)
        return;
    Tabs.insert(at, tab);
}

// True means that a line or the end-of-document record was met, and HasText tells the two apart.
// It does not promise that the runs were read whole; the stream's own state tells that.
bool TWpLineObj::Read(TWPStream& stream)
{
    quint8 kind = 0;
    quint16 length = 0;
    if (!stream.ReadHead(kind, length))
        return false;
    if (kind == kWpRecEndOfDocument)
        return true;
    if (kind != kWpRecLineText) {
        if (stream.FirstBadRecord())
            ShowMsg(TZOLMessageKind::Error, kWpOldBadRecordMessage, QStringLiteral("Error reading templatefile."));
        return false;
    }
    // The flags take two bytes of the payload, so a length of 12 leaves 10 characters of text.
    Flags = stream.ReadU16();
    SetText(stream.ReadBytes(length >= 2 ? length - 2 : 0));
    // The end-of-line record does not end this loop. Besides a failing stream, only the head of
    // the next line or of the document's end does, and it is stepped back over because the next
    // Read must start with it.
    while (stream.Ok() && stream.ReadHead(kind, length)) {
        if (kind == kWpRecLineText || kind == kWpRecEndOfDocument) {
            stream.StepBack();
            break;
        }
        std::unique_ptr<TWpRawLineData> run;
        if (kind == kWpRecTabSet) {
            auto tabs = std::make_unique<TWpTabLineData>();
            tabs->Read(stream, length);
            m_tabs = std::move(tabs);
        } else if (kind == kWpRecFontRun) {
            run = std::make_unique<TWpFontLineData>();
        } else if (kind == kWpRecFieldRun) {
            run = std::make_unique<TWpFieldLineData>();
        } else if (kind == kWpRecPictureRun) {
            run = std::make_unique<TWpBitMapLineData>();
        } else if (kind != kWpRecEndOfLine) {
            if (stream.FirstBadRecord())
                ShowMsg(TZOLMessageKind::Error, kWpOldUnknownTagMessage,
                        QStringLiteral("Sever error! Couldn't find tag:%1").arg(kind));
            stream.Skip(length);
        }
        if (run) {
            run->MarkerMode = MarkerMode;
            run->Read(stream, length);
            m_runs.push_back(std::move(run));
        }
    }
    return true;
}

void TWpLineObj::Write(TWPStream& stream)
{
    if (!m_tabs)
        Flags &= ~kWpLineHasTabs;
    stream.WriteHead(kWpRecLineText, quint16(m_text.size() + 2));
    stream.WriteU16(Flags);
    stream.WriteBytes(m_text);
    // Walks from the back so that erasing keeps the remaining indexes valid. Empty font runs go,
    // but one run is always left: lengths 0, 5, 0 leave the 5, and 0, 0 leave the first.
    for (int i = int(m_runs.size()) - 1; i >= 0 && m_runs.size() > 1; --i) {
        if (m_runs[i]->Kind == TWpRawLineData::rkFont && m_runs[i]->Length == 0)
            m_runs.erase(m_runs.begin() + i);
    }
    for (const auto& run : m_runs)
        run->Write(stream);
    // The flag has to be up as well, so a set given by SetTabSet alone is not written.
    if (m_tabs && (Flags & kWpLineHasTabs))
        m_tabs->Write(stream);
    stream.WriteHead(kWpRecEndOfLine, 0);
}

// Runs move whole and are never cut, so p has to fall on a run boundary. With run lengths 3, 1, 4
// and p = 4 the first two go to the front line and the last stays here.
std::unique_ptr<TWpLineObj> TWpLineObj::Split(int p)
{
    auto front = std::make_unique<TWpLineObj>(MarkerMode);
    front->SetText(m_text.left(p));
    int moved = 0;
    size_t taken = 0;
    while (taken < m_runs.size() && moved < p)
        moved += m_runs[taken++]->Length;
    while (taken < m_runs.size() && m_runs[taken]->Length == 0 && m_runs[taken]->Kind != TWpRawLineData::rkTabs)
        ++taken;
    for (size_t i = 0; i < taken; ++i)
        front->m_runs.push_back(std::move(m_runs[i]));
    // The moved pointers are null now and must leave the vector before anything walks it.
    m_runs.erase(m_runs.begin(), m_runs.begin() + qsizetype(taken));
    front->Flags = Flags;
    // When text is left over, the front line no longer ends the paragraph but continues into this
    // one. A p at or past the end leaves nothing over, and the front line keeps the flags as they
    // are.
    const QByteArray rest = m_text.mid(p);
    if (!rest.isEmpty())
        front->Flags = quint16((Flags & ~(kWpLineContinues | kWpLineParagraphEnd)) | kWpLineContinues);
    if (m_tabs) {
        front->m_tabs = m_tabs->CloneTabs();
        front->Flags |= kWpLineHasTabs;
    }
    if (rest.isEmpty()) {
        m_text.clear();
        m_hasText = false;
    } else {
        m_text = rest;
    }
    return front;
}

void TWpLineObj::Join(const TWpLineObj& other)
{
    if (other.m_hasText)
        SetText(m_text + other.m_text);
    for (const auto& run : other.m_runs)
        m_runs.push_back(run->Clone());
    // Joining the halves of a split line, 0x08 | 0x10 gives 0x18; since the other line ends the
    // paragraph, the continue flag is then dropped, leaving 0x10.
    Flags |= other.Flags;
    if (other.Flags & kWpLineParagraphEnd)
        Flags &= ~kWpLineContinues;
    if (!other.m_tabs)
        return;
    if (!m_tabs) {
        m_tabs = other.m_tabs->CloneTabs();
        Flags |= kWpLineHasTabs;
        return;
    }
    for (const TWpTabEntry& tab : other.m_tabs->Tabs)
        m_tabs->InsertTab(tab);
}

std::unique_ptr<TWpLineObj> TWpLineObj::Clone() const
{
    auto copy = std::make_unique<TWpLineObj>(MarkerMode);
    // Copied directly, because SetText would mark an absent text as present.
    copy->m_text = m_text;
    copy->m_hasText = m_hasText;
    copy->Flags = Flags;
    for (const auto& run : m_runs)
        copy->m_runs.push_back(run->Clone());
    if (m_tabs)
        copy->m_tabs = m_tabs->CloneTabs();
    return copy;
}

int TWpLineObj::MarkerPosition() const
{
    if (!m_text.contains('\x01'))
        return 0;
    // The lengths of the runs before the marker add up to its position: after one font run of 5
    // characters it is 6.
    int position = 1;
    for (const auto& run : m_runs) {
        if (run->Kind == TWpRawLineData::rkField && run->Marker)
            return position;
        position += run->Length;
    }
    return 0;
}

TWpFieldLineData* TWpLineObj::FirstMarker() const
{
    if (!m_text.contains('\x01'))
        return nullptr;
    for (const auto& run : m_runs) {
        if (run->Kind == TWpRawLineData::rkField && run->Marker)
            return static_cast<TWpFieldLineData*>(run.get());
    }
    return nullptr;
}

QByteArray TWpLineObj::MarkerText() const
{
    const TWpFieldLineData* marker = FirstMarker();
    if (!marker)
        return QByteArray();
    // Mode 1 drops the enclosing characters, so {5.1.0} reads as 5.1.0; other modes give the text
    // as stored.
    if (MarkerMode == 1)
        return marker->Text.size() >= 2 ? marker->Text.mid(1, marker->Text.size() - 2) : QByteArray();
    return marker->Text;
}

void TWpLineObj::SetMarkerText(const QByteArray& text)
{
    // The limit of 40 includes both braces, so a text of up to 38 characters keeps its closing
    // one.
    if (TWpFieldLineData* marker = FirstMarker())
        marker->Text = ("{" + text + "}").left(kWpOldMarkerTextLimit);
}

void TWpLineObj::SetMarkerId(quint16 id)
{
    if (TWpFieldLineData* marker = FirstMarker())
        marker->FieldId = id;
}

void TWpLineObj::Clear()
{
    // Flags and tab set stay, so the line can still end its paragraph when it is written.
    m_text.clear();
    m_hasText = false;
    m_runs.clear();
}

quint32 TWpLineObj::FirstRunAttributes() const
{
    return m_runs.empty() ? 0 : m_runs.front()->Attributes();
}

void TWpLineObj::DropTabs()
{
    m_tabs.reset();
    Flags &= ~kWpLineHasTabs;
}

void TWpLineObj::SetColour(quint8 colour)
{
    for (auto& run : m_runs) {
        if (run->Kind == TWpRawLineData::rkFont) {
            auto* font = static_cast<TWpFontLineData*>(run.get());
            font->Attr = WpAttributesWithColour(font->Attr, colour);
        }
    }
}
