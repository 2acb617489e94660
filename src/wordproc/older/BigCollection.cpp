/*
 * Keeps a document as a list of raw objects beside a field table, a section table and a list of
 * hidden section copies. Load fills them from both files, Evaluate runs the objects in list order,
 * and Save tidies the copies before writing the document and, unless stripping, the info file.
 * Hidden copies are addressed by their position in m_hidden, so an entry is emptied first, and
 * PackHidden later closes the gaps and reports the moves through RemapAll. Save gives up the
 * header data, so another Save needs a fresh Load.
 */
#include "wordproc/older/BigCollection.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "docgen/WpSettings.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/older/WpStream.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kWpOldIncludeMessage = 1244;
constexpr quint8 kWpOldLeaveOut = 3;

// Gives -1 for an empty pointer or an object that is not a section. Real section numbers are table
// indexes starting at 0, so the two cannot be confused.
int WpOldHiddenSectionOf(const TIDWPRawObj* object)
{
    const auto* section = dynamic_cast<const TRawSectionObj*>(object);
    return section ? section->Section : -1;
}

} // namespace

TBigCollection::TBigCollection(const QString& documentPath, const QString& infoPath, bool strip,
                               std::shared_ptr<IWpFieldDataSource> source)
    : m_documentPath(documentPath), m_infoPath(infoPath), m_strip(strip), m_source(std::move(source))
{
}

TBigCollection::TBigCollection(TWordProcessorModel& model, bool strip)
    : TBigCollection(model.OlderFile(), model.SourceFile(), strip,
                     model.Manager() ? model.Manager()->Settings().FieldDataSource : nullptr)
{
    m_model = &model;
}

TBigCollection::~TBigCollection() = default;

// The document is opened twice. The first pass gets the resolution and header data, which
// ReadInfoFile needs for its own stream and for merging fonts, and the second pass reads the body.
void TBigCollection::Load()
{
    m_fields.Clear();
    m_sections.Clear();
    m_hidden.clear();
    m_objects.clear();
    {
        TWPStream document(m_documentPath, m_strip, 1, QIODevice::ReadOnly);
        m_resolution = document.ReadResolution();
        document.Resolution = m_resolution;
        m_fileInfo = std::make_unique<THighEditFileInfo>();
        m_fileInfo->ReadInfo(document);
    }
    ReadInfoFile(true);
    TWPStream document(m_documentPath, m_strip, 1, QIODevice::ReadOnly);
    document.Resolution = m_resolution;
    document.SkipHeader();
    while (document.Ok()) {
        if (auto object = CreateNextObject(*this, document)) {
            // An object whose Read fails is dropped, and reading goes on with the next one.
            if (object->Read(document))
                m_objects.push_back(std::move(object));
            continue;
        }
        // A stray section end marker.
        std::unique_ptr<TWpLineObj> line;
        if (!document.TakeMarker(line))
            break;
    }
}

void TBigCollection::ReadInfoFile(bool withRest)
{
    TWPStream info(m_infoPath, false, 1, QIODevice::ReadOnly);
    info.Resolution = m_resolution;
    m_fields.Read(info);
    m_sections.Read(info);
    // Without the rest, just the field and section tables are refreshed, and the hidden copies
    // stay as they are.
    if (!withRest)
        return;
    std::vector<quint32> map;
    quint8 kind = 0;
    quint16 length = 0;
    if (info.ReadHead(kind, length) && kind == kWpRecFontTable) {
        THighEditFontTable fonts;
        fonts.Read(info, length, info.Size());
        if (m_fileInfo)
            m_fileInfo->Fonts().MergeFonts(fonts, map);
        info.FontMap = &map;
    } else if (info.Ok()) {
        // The record head just read belongs to something other than a font table, so it is handed
        // back for the object loop below.
        info.StepBack();
    }
    m_hidden.clear();
    while (info.Ok()) {
        auto object = CreateNextObject(*this, info);
        if (!object)
            break;
        // Objects other than sections are read to move the stream on but not kept, so positions in
        // m_hidden count sections alone.
        if (object->Read(info) && dynamic_cast<TRawSectionObj*>(object.get()))
            m_hidden.push_back(std::move(object));
    }
}

// Clears what an earlier run left behind, namely the running number, the instance stack and the
// occurrence counts, so a repeated run starts from the same state.
bool TBigCollection::Evaluate()
{
    if (m_source)
        m_source->BeginUpdate();
    m_runningNumber = 0;
    m_stack.clear();
    for (auto& entry : m_sections.Entries) {
        if (entry)
            entry->Occurrences = 0;
    }
    try {
        for (const auto& object : m_objects) {
            // An object that returns false ends the pass early without turning it into a failure.
            if (!object->Evaluate())
                break;
        }
    } catch (...) {
        // BeginUpdate must be matched by EndUpdate when an object throws as well.
        if (m_source)
            m_source->EndUpdate();
        throw;
    }
    if (m_source)
        m_source->EndUpdate();
    return true;
}

void TBigCollection::Save()
{
    // Must come before anything is written, since it can renumber the hidden copies that the
    // objects refer to.
    PruneHidden();
    const quint8 colour = quint8(TZOLSettings::GetInstance().ReadInteger(QStringLiteral("WP"), QStringLiteral("FieldColor"), false, 8));
    const QFileInfo documentInfo(m_documentPath);
    // The header goes through a temporary file beside the document: "letter.tpl" gives
    // "letter.~$$". The inner block closes that file before CopyHeaderWithDefinitions is given its
    // path.
    const QString headerPath = documentInfo.path() + QLatin1Char('/') + documentInfo.completeBaseName() + QStringLiteral(".~$$");
    const QString newPath = m_documentPath + QStringLiteral(".new");
    try {
        {
            TWPStream header(headerPath, false, 1, QIODevice::WriteOnly | QIODevice::Truncate);
            if (m_fileInfo)
                m_fileInfo->WriteInfo(header);
        }
        TWPStream output(newPath, m_strip, 1, QIODevice::WriteOnly | QIODevice::Truncate);
        output.Resolution = m_resolution;
        // Names are collected in a pass of their own, so the counts are known before the header
        // and the body are written.
        for (const auto& object : m_objects)
            object->CollectNames(output);
        m_fieldNameCount = output.FieldNameCount();
        m_sectionNameCount = output.SectionNameCount();
        if (m_model) {
            m_model->IdInfo.FieldNameCount = m_fieldNameCount;
            m_model->IdInfo.SectionNameCount = m_sectionNameCount;
        }
        output.CopyHeaderWithDefinitions(headerPath);
        output.SetFieldColour(colour);
        for (const auto& object : m_objects)
            object->Write(output);
        output.Finish();
        if (!output.Ok())
            throw EInOutError(vn::FileFailureText(vn::FileAction::Write, m_documentPath));
    } catch (...) {
        // The streams were local to the try block and are already closed here, so both temporary
        // files can be removed. The old document has not been touched yet.
        QFile::remove(headerPath);
        QFile::remove(newPath);
        throw;
    }
    QFile::remove(headerPath);
    // QFile::rename does not overwrite an existing file, so the old document has to go first.
    QFile::remove(m_documentPath);
    if (!QFile::rename(newPath, m_documentPath))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, m_documentPath));
    // Needs the fonts in m_fileInfo, so it runs before the reset below.
    WriteInfoFile();
    m_fileInfo.reset();
}

// Writes in the order ReadInfoFile expects: fields, sections, fonts, hidden copies. The copies are
// used without a null check, so m_hidden must have no gaps, which PruneHidden sees to during Save.
void TBigCollection::WriteInfoFile()
{
    if (m_strip)
        return;
    TWPStream info(m_infoPath, false, 1, QIODevice::WriteOnly | QIODevice::Truncate);
    info.Resolution = m_resolution;
    m_fields.Write(info);
    m_sections.Write(info);
    if (m_fileInfo)
        m_fileInfo->Fonts().Write(info);
    for (const auto& copy : m_hidden) {
        copy->Write(info);
        info.FlushLine();
    }
    info.Finish();
    info.Finish();
    if (!info.Ok())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, m_infoPath));
}

// Works in two rounds. The first drops the copy of a section that was not marked in use, and the
// second merges copies of the same section.
void TBigCollection::PruneHidden()
{
    for (auto& entry : m_sections.Entries) {
        if (entry)
            entry->InUse = 0;
    }
    for (const auto& object : m_objects)
        object->MarkHidden();
    // Copies are asked as well as the visible objects, since a hidden copy takes part in the
    // marking too.
    for (const auto& copy : m_hidden) {
        if (copy)
            copy->MarkHidden();
    }
    for (int s = 0; s < int(m_sections.Entries.size()); ++s) {
        const TSection* entry = m_sections.Entry(s);
        if (!entry || entry->InUse)
            continue;
        if (const int position = FindHiddenFor(s); position >= 0)
            m_hidden[size_t(position)].reset();
    }
    PackHidden();
    // Occurrences of one section share one copy.
    TWpHiddenMoves duplicates;
    for (size_t i = 0; i < m_hidden.size(); ++i) {
        if (!m_hidden[i])
            continue;
        for (size_t j = i + 1; j < m_hidden.size(); ++j) {
            if (m_hidden[j] && WpOldHiddenSectionOf(m_hidden[j].get()) == WpOldHiddenSectionOf(m_hidden[i].get())) {
                m_hidden[j].reset();
                // The earlier position survives. With section 7 at positions 0 and 2, position 2
                // is emptied and recorded as 2 to 0. Emptied entries are skipped by the outer
                // loop, so a target is never itself a duplicate.
                duplicates[int(j)] = int(i);
            }
        }
    }
    if (!duplicates.empty()) {
        // Must precede the packing, which may put another copy into a freed position. References
        // to the duplicate would then be mixed up with references to that copy.
        RemapAll(duplicates);
        PackHidden();
    }
}

// Fills the first gap with the last copy until no gap lies before a copy, then trims the tail. For
// A, gap, C, gap, E the copy E moves from 4 to 1. The next gap is 3 and the last copy is at 2, so
// the loop stops with A, E, C and the single move 4 to 1.
void TBigCollection::PackHidden()
{
    TWpHiddenMoves moves;
    for (;;) {
        auto empty = std::find(m_hidden.begin(), m_hidden.end(), nullptr);
        auto last = std::find_if(m_hidden.rbegin(), m_hidden.rend(), [](const auto& copy) { return copy != nullptr; });
        if (empty == m_hidden.end() || last == m_hidden.rend())
            break;
        // Turns the reverse iterator into an index: with five entries and the last one filled, the
        // distance to rend is 5, which gives 4.
        const int from = int(m_hidden.rend() - last) - 1;
        const int to = int(empty - m_hidden.begin());
        if (to > from)
            break;
        m_hidden[size_t(to)] = std::move(m_hidden[size_t(from)]);
        moves[from] = to;
    }
    m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), nullptr), m_hidden.end());
    if (!moves.empty())
        RemapAll(moves);
}

void TBigCollection::RemapAll(const TWpHiddenMoves& moves)
{
    for (const auto& object : m_objects)
        object->RemapHidden(moves);
    for (const auto& copy : m_hidden) {
        if (copy)
            copy->RemapHidden(moves);
    }
}

// A section with ActionTrue 0 and ActionFalse 3 is visible while its condition holds and not
// otherwise. Actions other than 3 count as visible.
bool TBigCollection::IsVisible(int section)
{
    return Decide(section) != kWpOldLeaveOut;
}

quint8 TBigCollection::Decide(int section)
{
    const TSection* entry = m_sections.Entry(section);
    // An unknown section, or one whose Kind is not 0, has no condition to weigh and gets action 0.
    if (!entry || entry->Kind != 0)
        return 0;
    const std::optional<bool> holds = EvaluateCondition(entry->Condition);
    // A condition that cannot be worked out leaves the section shown.
    if (!holds)
        return 0;
    return *holds ? entry->ActionTrue : entry->ActionFalse;
}

std::optional<QByteArray> TBigCollection::GetFieldText(int field, qint16 instance, qint16 line, bool fileName)
{
    const TFieldDef* entry = m_fields.Entry(field);
    if (!entry || !m_source)
        return std::nullopt;
    TWpFieldRequest request;
    request.Name = vn::FromText8(entry->Name).left(22);
    request.Instance = instance;
    request.FieldNumber = qint16(entry->FieldNumber);
    if (m_source->IsLineField(request))
        request.Line = line == 0 ? 1 : line;
    QString extra;
    QString text;
    const bool ok = fileName ? m_source->GetFileName(request, entry->Format, extra, text)
                             : m_source->GetText(request, entry->Format, extra, text);
    // Empty text is reported like a failed lookup, so callers cannot tell the two apart.
    if (!ok || text.isEmpty())
        return std::nullopt;
    return vn::ToText8(text);
}

// Reads the first object of another document and accepts it if it is a block. A missing or empty
// file gives null silently, while a first object of another type also shows a message.
std::unique_ptr<TBlockObj> TBigCollection::IncludeDocument(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists() || file.size() == 0)
        return nullptr;
    TWPStream input(fileName, false, 0, QIODevice::ReadOnly);
    input.Resolution = m_resolution;
    THighEditFileInfo info;
    info.ReadInfo(input);
    input.ResetOk();
    std::vector<quint32> map;
    if (m_fileInfo)
        m_fileInfo->Fonts().MergeFonts(info.Fonts(), map);
    // The included document numbers its fonts by its own table. The map from the merge has to be
    // set before the object is read.
    input.FontMap = &map;
    input.SkipHeader();
    std::unique_ptr<TIDWPRawObj> object = CreateNextObject(*this, input);
    if (!dynamic_cast<TBlockObj*>(object.get())) {
        ShowMsg(TZOLMessageKind::Error, kWpOldIncludeMessage, QStringLiteral("error createobj"));
        return nullptr;
    }
    // The type was checked above, so ownership can pass to the narrower pointer by release and
    // cast.
    auto block = std::unique_ptr<TBlockObj>(static_cast<TBlockObj*>(object.release()));
    block->Read(input);
    return block;
}

// The position is both input and output. A valid one has its copy replaced in place, and any other
// is set to the new end: -1 with three copies stored becomes 3.
void TBigCollection::StoreHidden(std::unique_ptr<TIDWPRawObj> copy, int& hidden)
{
    if (hidden >= 0 && hidden < int(m_hidden.size())) {
        m_hidden[size_t(hidden)] = std::move(copy);
        return;
    }
    m_hidden.push_back(std::move(copy));
    hidden = int(m_hidden.size()) - 1;
}

int TBigCollection::FindHiddenFor(int section) const
{
    for (size_t i = 0; i < m_hidden.size(); ++i) {
        if (m_hidden[i] && WpOldHiddenSectionOf(m_hidden[i].get()) == section)
            return int(i);
    }
    return -1;
}

TIDWPRawObj* TBigCollection::HiddenAt(int position) const
{
    return position >= 0 && position < int(m_hidden.size()) ? m_hidden[size_t(position)].get() : nullptr;
}

// The group is the part of the name before the first dash, compared without regard to case over 18
// characters, so "Address-Name" looks for "ADDRESS". The search starts at the newest entry so that
// an inner section wins over an outer one. Without a match, instance 1 applies.
qint16 TBigCollection::StackInstance(const QByteArray& name) const
{
    const qsizetype dash = name.indexOf('-');
    const QByteArray group = (dash < 0 ? name : name.left(dash)).toUpper().left(18);
    for (auto entry = m_stack.rbegin(); entry != m_stack.rend(); ++entry) {
        if (entry->GroupName.toUpper().left(18) == group)
            return entry->Instance;
    }
    return 1;
}

// Compares the whole name, dash included, over 22 characters, again from the newest entry. 0 means
// that no entry on the stack is for this field.
qint16 TBigCollection::StackLine(const QByteArray& name) const
{
    const QByteArray field = name.toUpper().left(22);
    for (auto entry = m_stack.rbegin(); entry != m_stack.rend(); ++entry) {
        if (entry->FieldName.toUpper().left(22) == field)
            return entry->Line;
    }
    return 0;
}
