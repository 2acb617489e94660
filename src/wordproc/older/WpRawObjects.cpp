/*
 * Holds the tree that a template is read into, filled in and written from: text blocks, fields,
 * sections and groups of repeated sections. CreateNextObject looks at the next marker to choose a
 * class, and the object's Read then takes the lines that belong to it. Evaluate fetches field
 * values and shows or collapses sections, while the document's stack holds the instance in force.
 * A collapsed section has its content in the document's hidden list, with Hidden as its place
 * there; -1 means expanded. CollectNames gives the stream the marker texts that Write asks ids
 * for.
 */
#include "wordproc/older/WpRawObjects.h"

#include "System/Base/ZolMessages.h"
#include "docgen/WpSettings.h"
#include "platform/Text8.h"
#include "wordproc/older/BigCollection.h"
#include "wordproc/older/WpStream.h"

#include <QFileInfo>

namespace {

constexpr int kWpOldFieldEndOffset = 16384;
constexpr int kWpOldSectionCorruptMessage = 1250;
constexpr int kWpOldGroupCorruptMessage = 1251;

// Takes the part before the first dot, or the whole text when there is none: 16389.1.0 gives
// 16389. Anything that is no number leaves ok false.
int WpOldLeadingNumber(const QByteArray& text, bool& ok)
{
    const qsizetype dot = text.indexOf('.');
    return (dot < 0 ? text : text.left(dot)).toInt(&ok);
}

bool WpOldIsSectionMarker(const QByteArray& text, const char* prefix, int section)
{
    int s = 0;
    int h = 0;
    return text.startsWith(prefix) && TRawSectionObj::ParseMarker(text, s, h) && s == section;
}

bool WpOldIsEndOf(const TWpLineObj* line, int section)
{
    return line && WpOldIsSectionMarker(line->MarkerText(), "IDSectionE", section);
}

// Writes a marker line under its text and id; with the strip flag it keeps only its paragraph.
void WpOldWriteMarker(TWPStream& stream, TWpLineObj* line, const QByteArray& text, quint16 id)
{
    if (!line)
        return;
    line->SetMarkerText(text);
    line->SetMarkerId(id);
    if (stream.Strip())
        line->Clear();
    stream.AppendLine(*line);
}

// The section a hidden copy holds: a group's copy read back from the info file is the group.
const TRawSectionObj* WpOldHiddenSection(const TBigCollection& document, int position)
{
    const auto* section = dynamic_cast<const TRawSectionObj*>(document.HiddenAt(position));
    if (const auto* group = dynamic_cast<const TRawMultSectionObj*>(section))
        return group->Children.empty() ? nullptr : dynamic_cast<const TRawSectionObj*>(group->Children.front().get());
    return section;
}

void WpOldCloneChildren(const TIDWPRawCollection& from, TIDWPRawCollection& to)
{
    to.clear();
    for (const auto& child : from)
        to.push_back(child ? child->Clone() : nullptr);
}

// A copy of an instance with all its content, for the hidden list: a collapsed instance takes
// its content from its own hidden copy.
std::unique_ptr<TSectionObj> WpOldFullCopy(const TBigCollection& document, const TSectionObj& section)
{
    auto copy = std::unique_ptr<TSectionObj>(static_cast<TSectionObj*>(section.Clone().release()));
    // A collapsed section has cleared its own children, so they and the unaltered begin line are
    // fetched from its hidden copy.
    if (!section.Expanded) {
        if (const TRawSectionObj* source = WpOldHiddenSection(document, section.Hidden)) {
            WpOldCloneChildren(source->Children, copy->Children);
            if (source->BeginLine)
                copy->BeginLine = source->BeginLine->Clone();
        }
    }
    // The copy is stored as a complete section by itself: expanded, pointing at no hidden copy,
    // and outside a group so that its end marker is written.
    copy->Expanded = true;
    copy->Hidden = -1;
    copy->InGroup = false;
    return copy;
}

} // namespace

// Only peeks, so the marker is still there for the new object's Read to take. Null means that the
// stream is no longer Ok or that a section's end marker stands next, which the caller has to take
// itself.
std::unique_ptr<TIDWPRawObj> CreateNextObject(TBigCollection& document, TWPStream& stream)
{
    QByteArray text;
    const bool marker = stream.PeekMarker(text);
    if (!stream.Ok())
        return nullptr;
    if (!marker)
        return std::make_unique<TBlockObj>(document);
    if (text.startsWith("IDSectionE"))
        return nullptr;
    int section = 0;
    int hidden = 0;
    if (!text.startsWith("IDSectionB") || !TRawSectionObj::ParseMarker(text, section, hidden))
        return std::make_unique<TFieldObj>(document);
    if (section < 0 || section >= int(document.Sections().Entries.size()))
        throw EWpException(QStringLiteral("Section %1 is not in the section table.").arg(section));
    const TSection* entry = document.Sections().Entry(section);
    // For an empty table entry the field object serves to use up the marker: its Read takes it,
    // finds no number before the dot and fails, and reading goes on behind it.
    if (!entry)
        return std::make_unique<TFieldObj>(document);
    if (!entry->GroupName.isEmpty())
        return std::make_unique<TMultSectionObj>(document);
    if (!entry->ListFieldName.isEmpty())
        return std::make_unique<TEndlessSectionObj>(document);
    return std::make_unique<TSectionObj>(document);
}

bool TBlockObj::Read(TWPStream& stream)
{
    bool atMarker = false;
    // The only way out is atMarker, so NextPiece has to set it at the end of the data as well.
    while (!atMarker) {
        std::unique_ptr<TWpLineObj> line;
        stream.NextPiece(line, atMarker);
        if (line && line->HasText())
            Lines.push_back(std::move(line));
    }
    return !Lines.empty();
}

void TBlockObj::Write(TWPStream& stream)
{
    for (const auto& line : Lines)
        stream.AppendLine(*line);
}

std::unique_ptr<TIDWPRawObj> TBlockObj::Clone() const
{
    auto copy = std::make_unique<TBlockObj>(m_document);
    for (const auto& line : Lines)
        copy->Lines.push_back(line->Clone());
    return copy;
}

void TBlockObj::SetColour(quint8 colour)
{
    for (const auto& line : Lines)
        line->SetColour(colour);
}

// Takes the begin marker, the old value and the end marker. The old text is thrown away and only
// the attributes of its first line are kept, so that a new value looks like the one it replaces.
// On false the lines taken so far are gone.
bool TFieldObj::Read(TWPStream& stream)
{
    if (!stream.TakeMarker(BeginLine))
        return false;
    ValueAttributes = BeginLine->FirstRunAttributes();
    bool ok = false;
    Index = WpOldLeadingNumber(BeginLine->MarkerText(), ok);
    if (!ok || !m_document.Fields().Entry(Index))
        return false;
    bool atMarker = false;
    bool first = true;
    while (!atMarker) {
        std::unique_ptr<TWpLineObj> line;
        stream.NextPiece(line, atMarker);
        if (line && line->HasText() && first) {
            first = false;
            if (!line->Runs().empty())
                ValueAttributes = line->FirstRunAttributes();
        }
    }
    if (!stream.TakeMarker(EndLine))
        return false;
    // The end marker carries the field's number plus 16384: field 5 is closed by 16389.
    if (WpOldLeadingNumber(EndLine->MarkerText(), ok) != Index + kWpOldFieldEndOffset || !ok)
        return false;
    Instance = 1;
    return true;
}

QByteArray TFieldObj::MarkerText(bool begin) const
{
    return QByteArray::number(begin ? Index : Index + kWpOldFieldEndOffset) + '.' + QByteArray::number(Instance) + '.'
        + QByteArray::number(Line);
}

void TFieldObj::Write(TWPStream& stream)
{
    const QByteArray beginText = MarkerText(true);
    const quint16 flags = BeginLine ? BeginLine->Flags : 0;
    WpOldWriteMarker(stream, BeginLine.get(), beginText, stream.FieldMarkerId(beginText, true));
    const quint8 colour = stream.Strip() ? 0 : stream.FieldColour();
    // An empty value is still a value and writes one empty line; with neither value nor included
    // document only the markers are written.
    if (HasValue) {
        const QList<QByteArray> pieces = Value.split('\n');
        QList<QByteArray> lines;
        // Only a CR LF pair ends a line of the value.
        QByteArray current;
        // For a, CR LF, b, LF, c this gives two lines: a, and b LF c with the single LF put back.
        for (int i = 0; i < pieces.size(); ++i) {
            current += pieces[i];
            if (i + 1 < pieces.size() && current.endsWith('\r')) {
                current.chop(1);
                lines.push_back(current);
                current.clear();
            } else if (i + 1 < pieces.size()) {
                current += '\n';
            }
        }
        lines.push_back(current);
        for (int i = 0; i < lines.size(); ++i) {
            TWpLineObj line(stream.MarkerMode());
            line.SetText(lines[i]);
            line.Flags = flags;
            // All lines but the last end a paragraph; the last takes the flags of the begin marker
            // line, so the paragraph goes on as it did there.
            if (i + 1 < lines.size())
                line.Flags = quint16((flags & ~(kWpLineContinues | kWpLineParagraphEnd)) | kWpLineParagraphEnd);
            auto run = std::make_unique<TWpFontLineData>();
            run->Length = quint16(lines[i].size());
            run->Attr = WpAttributesWithColour(ValueAttributes, colour);
            line.Runs().push_back(std::move(run));
            stream.AppendLine(line);
        }
    } else if (Included) {
        Included->SetColour(colour);
        Included->Write(stream);
    }
    const QByteArray endText = MarkerText(false);
    WpOldWriteMarker(stream, EndLine.get(), endText, stream.FieldMarkerId(endText, false));
}

std::unique_ptr<TIDWPRawObj> TFieldObj::Clone() const
{
    auto copy = std::make_unique<TFieldObj>(m_document);
    copy->Index = Index;
    copy->Line = Line;
    copy->Instance = Instance;
    copy->Value = Value;
    copy->HasValue = HasValue;
    copy->ValueAttributes = ValueAttributes;
    copy->BeginLine = BeginLine ? BeginLine->Clone() : nullptr;
    copy->EndLine = EndLine ? EndLine->Clone() : nullptr;
    if (Included)
        copy->Included.reset(static_cast<TBlockObj*>(Included->Clone().release()));
    return copy;
}

bool TFieldObj::Evaluate()
{
    Value.clear();
    HasValue = false;
    Included.reset();
    const TFieldDef* field = m_document.Fields().Entry(Index);
    if (!field)
        return true;
    // The enclosing sections have pushed their numbers, and the stack tells which instance and
    // line apply to this field. Both also go into the marker texts.
    Instance = m_document.StackInstance(field->Name);
    Line = m_document.StackLine(field->Name);
    switch (field->Source) {
    case TFieldDef::fsDataField:
        if (auto text = m_document.GetFieldText(Index, Instance, Line, false)) {
            Value = *text;
            HasValue = true;
        }
        break;
    case TFieldDef::fsRunningNumber:
        Value = QByteArray::number(m_document.NextRunningNumber());
        HasValue = true;
        break;
    case TFieldDef::fsIncludedDocument:
        if (auto name = m_document.GetFieldText(Index, Instance, Line, true)) {
            const QString fileName = vn::FromText8(*name);
            if (QFileInfo::exists(fileName))
                Included = m_document.IncludeDocument(fileName);
        }
        break;
    default:
        break;
    }
    return true;
}

// Has to run after Evaluate, since instance and line are part of the texts and Write asks for ids
// by the same ones.
void TFieldObj::CollectNames(TWPStream& stream)
{
    stream.AddFieldName(MarkerText(true), true);
    stream.AddFieldName(MarkerText(false), false);
}

// IDSectionB.3.-1.2 gives section 3 and hidden -1; the occurrence at the end is not read back.
// With fewer than three parts the results stay untouched, and a part that is no number becomes 0
// with false returned.
bool TRawSectionObj::ParseMarker(const QByteArray& text, int& section, int& hidden)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() < 3)
        return false;
    bool sectionOk = false;
    bool hiddenOk = false;
    section = parts[1].toInt(&sectionOk);
    hidden = parts[2].toInt(&hiddenOk);
    return sectionOk && hiddenOk;
}

QByteArray TRawSectionObj::MarkerText(bool begin) const
{
    return QByteArray(begin ? "IDSectionB." : "IDSectionE.") + QByteArray::number(Section) + '.'
        + QByteArray::number(Hidden) + '.' + QByteArray::number(Occurrence);
}

void TRawSectionObj::MarkHidden()
{
    // A place in the hidden list means collapsed. The children are visited in either case, as an
    // expanded section can hold collapsed ones.
    if (Hidden >= 0) {
        if (TSection* entry = m_document.Sections().Entry(Section))
            entry->InUse = 1;
    }
    for (const auto& child : Children) {
        if (child)
            child->MarkHidden();
    }
}

void TRawSectionObj::RemapHidden(const TWpHiddenMoves& moves)
{
    // Each section is looked up once, so with moves 4 to 2 and 2 to 1 a section at 4 ends at 2. A
    // place missing from the map stays as it is.
    if (auto at = moves.find(Hidden); at != moves.end())
        Hidden = at->second;
    for (const auto& child : Children) {
        if (child)
            child->RemapHidden(moves);
    }
}

void TRawSectionObj::CopyTo(TRawSectionObj& copy) const
{
    WpOldCloneChildren(Children, copy.Children);
    copy.Expanded = Expanded;
    copy.Section = Section;
    copy.Hidden = Hidden;
    copy.BeginLine = BeginLine ? BeginLine->Clone() : nullptr;
    copy.EndLine = EndLine ? EndLine->Clone() : nullptr;
    copy.GroupName = GroupName;
    copy.ListFieldName = ListFieldName;
    copy.Occurrence = Occurrence;
    copy.MarkersLost = MarkersLost;
    copy.ReadFromFile = false;
}

void TRawSectionObj::EvaluateChildren()
{
    for (const auto& child : Children) {
        if (child && !child->Evaluate())
            break;
    }
}

bool TSectionObj::Read(TWPStream& stream)
{
    if (!stream.TakeMarker(BeginLine))
        return false;
    ReadFromFile = true;
    ParseMarker(BeginLine->MarkerText(), Section, Hidden);
    Expanded = Hidden == -1;
    // This is the place right behind the begin marker, from which ReadLostMarkers starts again.
    stream.SavePosition();
    bool endFound = false;
    bool nextInstance = false;
    ReadChildren(stream, endFound, nextInstance);
    // Neither the section's end nor a further instance of its group was found, so its markers are
    // given up.
    if (!endFound && !nextInstance)
        ReadLostMarkers(stream);
    return true;
}

// Ends in one of three ways: the section's end marker is found, the next instance of the group
// begins, or neither, which Read takes as lost markers. A child that fails to read is dropped, and
// reading goes on behind what it has taken.
void TSectionObj::ReadChildren(TWPStream& stream, bool& endFound, bool& nextInstance)
{
    while (stream.Ok()) {
        QByteArray text;
        // The instances of a group follow each other with only the last one's end marker.
        if (InGroup && stream.PeekMarker(text) && WpOldIsSectionMarker(text, "IDSectionB", Section)) {
            nextInstance = true;
            return;
        }
        // A collapsed section consists of its two markers alone, so the next marker has to be its
        // own end.
        if (!Expanded) {
            std::unique_ptr<TWpLineObj> line;
            if (stream.TakeMarker(line) && WpOldIsEndOf(line.get(), Section)) {
                EndLine = std::move(line);
                endFound = true;
            }
            return;
        }
        if (auto object = CreateNextObject(m_document, stream)) {
            if (object->Read(stream))
                Children.push_back(std::move(object));
            continue;
        }
        std::unique_ptr<TWpLineObj> line;
        if (!stream.TakeMarker(line))
            return;
        if (WpOldIsEndOf(line.get(), Section)) {
            EndLine = std::move(line);
            endFound = true;
            return;
        }
    }
}

// Goes back to just behind the begin marker and turns the section into a plain holder of children,
// without markers or condition. At most one object is read here, and whoever reads next goes on
// from there. End markers standing before that object are dropped.
void TSectionObj::ReadLostMarkers(TWPStream& stream)
{
    MarkersLost = true;
    stream.RestorePosition();
    BeginLine.reset();
    EndLine.reset();
    Children.clear();
    Expanded = true;
    Hidden = -1;
    while (stream.Ok()) {
        if (auto object = CreateNextObject(m_document, stream)) {
            if (object->Read(stream))
                Children.push_back(std::move(object));
            return;
        }
        std::unique_ptr<TWpLineObj> line;
        if (!stream.TakeMarker(line))
            return;
    }
}

std::unique_ptr<TIDWPRawObj> TSectionObj::Clone() const
{
    auto copy = std::make_unique<TSectionObj>(m_document);
    CopyTo(*copy);
    copy->InGroup = InGroup;
    copy->Instance = Instance;
    copy->Line = Line;
    copy->LastInGroup = LastInGroup;
    return copy;
}

bool TSectionObj::Evaluate()
{
    if (MarkersLost || !BeginLine || !EndLine) {
        EvaluateChildren();
        return true;
    }
    // Pushed before the visibility test, so that the condition and the fields inside are resolved
    // for this instance; the pop below has to match.
    const bool pushed = PushesInstance();
    if (pushed)
        m_document.Push(TStackObj{GroupName, ListFieldName, Instance, Line});
    if (m_document.IsVisible(Section))
        Show();
    else if (Expanded)
        Collapse();
    if (pushed)
        m_document.Pop();
    return true;
}

void TSectionObj::Show()
{
    if (!Expanded) {
        // The content is cloned and not moved, because Collapse lets several sections share one
        // hidden copy.
        if (const TRawSectionObj* copy = WpOldHiddenSection(m_document, Hidden)) {
            WpOldCloneChildren(copy->Children, Children);
            // Collapse changed the flags and tabs of the begin line, so the stored one is brought
            // back.
            if (copy->BeginLine)
                BeginLine = copy->BeginLine->Clone();
        } else {
            ShowMsg(TZOLMessageKind::Error, kWpOldSectionCorruptMessage,
                    QStringLiteral("Error in section. Document corrupt."));
        }
        Expanded = true;
        Hidden = -1;
    }
    if (TSection* entry = m_document.Sections().Entry(Section)) {
        // The table counts how often the section was shown: with 2 so far this one is number 3,
        // which goes into its marker texts. The count is a byte and wraps from 255 to 0.
        Occurrence = quint8(entry->Occurrences + 1);
        entry->Occurrences = Occurrence;
    }
    EvaluateChildren();
}

void TSectionObj::Collapse()
{
    // A copy already stored for this section number is used again. Otherwise the full copy has to
    // be made while Expanded is still true and Children is still filled.
    const int found = m_document.FindHiddenFor(Section);
    if (found < 0) {
        int position = -1;
        m_document.StoreHidden(WpOldFullCopy(m_document, *this), position);
        Hidden = position;
    } else {
        Hidden = found;
    }
    Expanded = false;
    Children.clear();
    // The begin marker line now continues into the end marker line, so the two markers do not make
    // two paragraphs.
    BeginLine->Flags = quint16((BeginLine->Flags & ~(kWpLineContinues | kWpLineParagraphEnd)) | kWpLineContinues);
    BeginLine->DropTabs();
    EndLine->DropTabs();
}

void TSectionObj::Write(TWPStream& stream)
{
    if (!BeginLine || !EndLine) {
        for (const auto& child : Children) {
            if (child)
                child->Write(stream);
        }
        return;
    }
    const bool full = IsFull();
    const QByteArray beginText = MarkerText(true);
    WpOldWriteMarker(stream, BeginLine.get(), beginText,
                     full ? stream.SectionMarkerId(beginText, true) : stream.HiddenSectionMarkerId(beginText));
    if (full) {
        for (const auto& child : Children) {
            if (child)
                child->Write(stream);
        }
    }
    // In a group only the last instance closes the section; ReadChildren relies on this by taking
    // the next begin marker as the end of an instance.
    if (InGroup && !LastInGroup)
        return;
    const QByteArray endText = MarkerText(false);
    WpOldWriteMarker(stream, EndLine.get(), endText,
                     full ? stream.SectionMarkerId(endText, false) : stream.HiddenSectionMarkerId(endText));
}

// Follows the same cases as Write: a section written as hidden offers just its two hidden names,
// since its children are not written.
void TSectionObj::CollectNames(TWPStream& stream)
{
    if (BeginLine && EndLine && !IsFull()) {
        stream.AddHiddenSectionName(MarkerText(true));
        stream.AddHiddenSectionName(MarkerText(false));
        return;
    }
    if (BeginLine && EndLine) {
        stream.AddSectionName(MarkerText(true), true);
        stream.AddSectionName(MarkerText(false), false);
    }
    for (const auto& child : Children) {
        if (child)
            child->CollectNames(stream);
    }
}

bool TRawMultSectionObj::Read(TWPStream& stream)
{
    QByteArray text;
    stream.PeekMarker(text);
    ParseMarker(text, Section, Hidden);
    Expanded = Hidden == -1;
    ReadFromFile = true;
    do {
        auto instance = std::make_unique<TSectionObj>(m_document);
        // Set before Read, so that the instance stops at the begin marker of the next one.
        instance->InGroup = true;
        if (!instance->Read(stream))
            break;
        MarkersLost = MarkersLost || instance->MarkersLost;
        Children.push_back(std::move(instance));
    } while (stream.Ok() && stream.PeekMarker(text) && WpOldIsSectionMarker(text, "IDSectionB", Section));
    if (Children.empty())
        return false;
    const TSectionObj* last = Instance(Children.size() - 1);
    if (last->BeginLine && last->EndLine) {
        BeginLine = last->BeginLine->Clone();
        EndLine = last->EndLine->Clone();
    }
    // Only the last instance has an end marker in the file. The others get a copy, since
    // TSectionObj treats a section without one as having lost its markers.
    for (size_t i = 0; i < Children.size(); ++i) {
        TSectionObj* instance = Instance(i);
        if (!instance->MarkersLost && !instance->EndLine && EndLine)
            instance->EndLine = EndLine->Clone();
    }
    return true;
}

bool TRawMultSectionObj::Evaluate()
{
    if (!MarkersLost) {
        TWpFieldRequest request;
        GroupRequest(request);
        if (const TSection* entry = m_document.Sections().Entry(Section)) {
            GroupName = entry->GroupName;
            ListFieldName = entry->ListFieldName;
        }
        // No data source counts as no instances, and a group without a visible instance is
        // collapsed as a whole. The names have to be set before this, because AnyInstanceVisible
        // pushes them.
        IWpFieldDataSource* source = m_document.Source();
        int count = source ? source->InstanceCount(request) : 0;
        if (count > 0 && !AnyInstanceVisible(count))
            count = 0;
        if (count > 0) {
            // The order matters: Expand supplies a first instance, FitInstances clones the last
            // one up to the count, and NumberInstances then numbers the copies.
            Expand();
            FitInstances(count);
            NumberInstances(request);
        } else {
            CollapseAll();
        }
    }
    if ((Expanded || MarkersLost) && !Children.empty())
        EvaluateChildren();
    return true;
}

void TRawMultSectionObj::Expand()
{
    if (!Expanded) {
        if (const TRawSectionObj* copy = WpOldHiddenSection(m_document, Hidden)) {
            auto instance = std::unique_ptr<TSectionObj>(static_cast<TSectionObj*>(copy->Clone().release()));
            // The hidden copy was stored as a single section outside a group, so this is set
            // again.
            instance->InGroup = true;
            Children.clear();
            Children.push_back(std::move(instance));
        } else {
            ShowMsg(TZOLMessageKind::Error, kWpOldGroupCorruptMessage,
                    QStringLiteral("Error in section. Document corrupt."));
        }
    }
    Expanded = true;
    Hidden = -1;
}

void TRawMultSectionObj::CollapseAll()
{
    // The first instance stands for all when the group is stored, and Hidden receives its place. A
    // group already collapsed keeps the place it has.
    if (Expanded && !Children.empty())
        m_document.StoreHidden(WpOldFullCopy(m_document, *Instance(0)), Hidden);
    Expanded = false;
    Children.clear();
    if (BeginLine)
        BeginLine->DropTabs();
    if (EndLine)
        EndLine->DropTabs();
}

// With A and B, a count of 1 leaves A, and a count of 4 gives A, B and two further copies of B. An
// empty group stays empty, as there is nothing to clone.
void TRawMultSectionObj::FitInstances(int count)
{
    while (int(Children.size()) > count)
        Children.pop_back();
    while (!Children.empty() && int(Children.size()) < count)
        Children.push_back(Children.back()->Clone());
}

void TRawMultSectionObj::Write(TWPStream& stream)
{
    if (!Expanded && !MarkersLost) {
        const QByteArray beginText = MarkerText(true);
        const QByteArray endText = MarkerText(false);
        WpOldWriteMarker(stream, BeginLine.get(), beginText, stream.HiddenSectionMarkerId(beginText));
        WpOldWriteMarker(stream, EndLine.get(), endText, stream.HiddenSectionMarkerId(endText));
        return;
    }
    for (size_t i = 0; i < Children.size(); ++i) {
        TSectionObj* instance = Instance(i);
        const bool last = i + 1 == Children.size();
        instance->LastInGroup = last;
        if (!last && instance->EndLine && (instance->EndLine->Flags & kWpLineParagraphEnd))
            instance->EndLine->Flags = quint16((instance->EndLine->Flags & ~kWpLineParagraphEnd) | kWpLineContinues);
    }
    for (const auto& child : Children)
        child->Write(stream);
}

void TRawMultSectionObj::CollectNames(TWPStream& stream)
{
    if (!Expanded && !MarkersLost) {
        stream.AddHiddenSectionName(MarkerText(true));
        stream.AddHiddenSectionName(MarkerText(false));
        return;
    }
    for (const auto& child : Children)
        child->CollectNames(stream);
}

std::unique_ptr<TIDWPRawObj> TMultSectionObj::Clone() const
{
    auto copy = std::make_unique<TMultSectionObj>(m_document);
    CopyTo(*copy);
    return copy;
}

void TMultSectionObj::GroupRequest(TWpFieldRequest& request) const
{
    const TSection* entry = m_document.Sections().Entry(Section);
    request = TWpFieldRequest();
    // The cut to 22 characters includes the suffix: Owner becomes Owner-11, and a group name of 19
    // characters is the longest that keeps the whole suffix.
    request.Name = vn::FromText8((entry ? entry->GroupName : QByteArray()) + "-11").left(22);
    request.Instance = 0;
}

void TMultSectionObj::NumberInstances(const TWpFieldRequest& request)
{
    for (size_t i = 0; i < Children.size(); ++i) {
        TSectionObj* instance = Instance(i);
        instance->GroupName = GroupName;
        // Source is not tested here, since Evaluate comes this far only with a count above 0,
        // which needs a source. Positions are passed counting from 1.
        instance->Instance = m_document.Source()->InstanceNumber(request, int(i) + 1);
    }
}

bool TMultSectionObj::AnyInstanceVisible(int count)
{
    for (int i = 1; i <= count; ++i) {
        // Each instance is tried with a stack entry of its own, popped before the return so that
        // the stack is left as it was found.
        m_document.Push(TStackObj{GroupName, QByteArray(), qint16(i), 0});
        const bool visible = m_document.IsVisible(Section);
        m_document.Pop();
        if (visible)
            return true;
    }
    return false;
}

std::unique_ptr<TIDWPRawObj> TEndlessSectionObj::Clone() const
{
    auto copy = std::make_unique<TEndlessSectionObj>(m_document);
    CopyTo(*copy);
    return copy;
}

void TEndlessSectionObj::GroupRequest(TWpFieldRequest& request) const
{
    const TSection* entry = m_document.Sections().Entry(Section);
    request = TWpFieldRequest();
    if (!entry)
        return;
    request.Name = vn::FromText8(entry->ListFieldName).left(22);
    request.FieldNumber = qint16(entry->ListFieldNumber);
    // The instance comes from the stack and not from this section, so the sections around the list
    // decide it.
    request.Instance = m_document.StackInstance(entry->ListFieldName);
}

void TEndlessSectionObj::NumberInstances(const TWpFieldRequest&)
{
    for (size_t i = 0; i < Children.size(); ++i) {
        TSectionObj* instance = Instance(i);
        instance->ListFieldName = ListFieldName;
        instance->Line = qint16(i + 1);
    }
}

bool TEndlessSectionObj::AnyInstanceVisible(int count)
{
    for (int i = 1; i <= count; ++i) {
        m_document.Push(TStackObj{QByteArray(), ListFieldName, 1, qint16(i)});
        const bool visible = m_document.IsVisible(Section);
        m_document.Pop();
        if (visible)
            return true;
    }
    return false;
}
