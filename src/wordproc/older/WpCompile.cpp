/*
 * Walks the input stream once and lets one object at a time consume the piece that belongs to it:
 * text, a field or a section. CreateCompObj peeks at what comes next and picks the class; the
 * constructor reads the piece and, unless it is deferred or suppressed, writes it at once. A
 * looping section reads its children deferred and replays them for each repetition, passing a
 * scope list that tells fields and inner sections which repetition they are in. All fields share
 * the numbering counters through the context, so the order of output decides the numbers.
 */
#include "wordproc/older/WpCompile.h"

#include "platform/Exception.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"
#include "wordproc/older/WpStream.h"

namespace {

// Begin and end markers are cut to the same length, so long section names still match each other.
constexpr int kWpCompileNameLimit = 30;
// Limits expanded number formats; text fetched from the data is written at its full length.
constexpr int kWpCompileValueLimit = 60;

// The name of a section marker: the text before "[" without its last character.
QByteArray WpCompileSectionName(const QByteArray& text)
{
    const qsizetype bracket = text.indexOf('[');
    QByteArray name = bracket < 0 ? text : text.left(bracket);
    // Both "ITEM+[B]" and "ITEM-" give "ITEM", which lets TakeEnd match an end marker that has no
    // bracket.
    name.chop(1);
    return name.left(kWpCompileNameLimit);
}

bool WpCompileIsSectionBegin(const QByteArray& text)
{
    const qsizetype bracket = text.indexOf('[');
    // With "[" as the last character, mid() gives an empty array and the test fails without
    // reading past the end.
    return !text.startsWith('#') && bracket >= 0 && text.mid(bracket + 1, 1) == "B";
}

// Writes the value as lines of the field's paragraph: a CR LF ends a paragraph.
void WpCompileWriteValue(TWPStream& output, const QByteArray& value, quint16 flags, quint32 attributes)
{
    // A bare LF stays inside its piece: "a\r\nb\nc" becomes the pieces "a" and "b\nc".
    const QList<QByteArray> lines = value.split('\n');
    QList<QByteArray> pieces;
    QByteArray current;
    for (int i = 0; i < lines.size(); ++i) {
        current += lines[i];
        if (i + 1 < lines.size() && current.endsWith('\r')) {
            current.chop(1);
            pieces.push_back(current);
            current.clear();
        } else if (i + 1 < lines.size()) {
            current += '\n';
        }
    }
    // Pushed even when empty, so a value that ends in CR LF yields a last, empty line carrying the
    // field's own flags.
    pieces.push_back(current);
    for (int i = 0; i < pieces.size(); ++i) {
        TWpLineObj line(output.MarkerMode());
        line.SetText(pieces[i]);
        line.Flags = flags;
        // Every piece but the last closes its paragraph; the last keeps the marker's flags, so the
        // field ends the way its marker line did.
        if (i + 1 < pieces.size())
            line.Flags = quint16((flags & ~(kWpLineContinues | kWpLineParagraphEnd)) | kWpLineParagraphEnd);
        auto run = std::make_unique<TWpFontLineData>();
        run->Length = quint16(pieces[i].size());
        run->Attr = WpAttributesWithColour(attributes, output.FieldColour());
        line.Runs().push_back(std::move(run));
        output.AppendLine(line);
    }
}

} // namespace

// Replaces each "%", digit and type letter by a counter: with counters 2 and 3, "%1#.%2a" gives
// "2.c". A "%" without a digit after it is copied as it stands.
QByteArray WpExpandNumberFormat(const QByteArray& format, const TWpCounters& counters)
{
    QByteArray result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char digit = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c != '%' || digit < '0' || digit > '9') {
            result += c;
            continue;
        }
        // A "%0" discards the text gathered so far as well, so the caller sees no number at all.
        if (digit == '0')
            return QByteArray();
        const int value = counters[size_t(digit - '1')];
        const char type = i + 2 < format.size() ? format[i + 2] : '\0';
        if (type == '#')
            result += QByteArray::number(value);
        else if (type == 'A')
            result += char(value + 64);
        else if (type == 'a')
            result += char(value + 96);
        // Steps over the digit and the type; an unknown type letter is swallowed and adds nothing.
        i += 2;
    }
    return result.left(kWpCompileValueLimit);
}

// The marker is just peeked at, because the constructors take it themselves. A null result means
// that the stream failed or that the marker begins nothing, so the caller has to take that marker
// to move on.
std::unique_ptr<TBaseCompObj> CreateCompObj(TWpCompileContext& context, bool suppress, bool deferred)
{
    QByteArray text;
    const bool marker = context.Input.PeekMarker(text);
    if (!context.Input.Ok())
        return nullptr;
    if (!marker)
        return std::make_unique<TTextCompObj>(context, suppress, deferred);
    if (text.startsWith('#'))
        return std::make_unique<TFieldCompObj>(context, suppress, deferred);
    if (WpCompileIsSectionBegin(text))
        return std::make_unique<TSectionCompObj>(context, suppress, deferred);
    return nullptr;
}

TTextCompObj::TTextCompObj(TWpCompileContext& context, bool suppress, bool deferred) : TBaseCompObj(context, deferred)
{
    // NextPiece has to report a marker at the end of the input too, since nothing else ends this
    // loop.
    bool atMarker = false;
    while (!atMarker) {
        std::unique_ptr<TWpLineObj> line;
        context.Input.NextPiece(line, atMarker);
        if (line && line->HasText())
            m_lines.push_back(std::move(line));
    }
    // Suppressed text has still been read, which leaves the input at the next marker.
    if (!deferred && !suppress) {
        for (const auto& line : m_lines)
            context.Output.AppendLine(*line);
    }
}

void TTextCompObj::Replay(TSectionScopeList&)
{
    for (const auto& line : m_lines)
        m_context.Output.AppendLine(*line);
}

// Reads begin marker, old content and end marker in one go. The input must stand at a marker,
// which CreateCompObj has checked by peeking.
TFieldCompObj::TFieldCompObj(TWpCompileContext& context, bool suppress, bool deferred) : TBaseCompObj(context, deferred)
{
    context.Input.TakeMarker(m_begin);
    ParseMarker(m_begin->MarkerText());
    m_attributes = m_begin->FirstRunAttributes();
    // The marker's text and attributes are read before this; Emit later writes the cleared line
    // ahead of the value and reuses its flags.
    m_begin->Clear();
    bool atMarker = false;
    while (!atMarker) {
        // Whatever stands between the two markers is dropped, because the value takes its place.
        std::unique_ptr<TWpLineObj> line;
        context.Input.NextPiece(line, atMarker);
    }
    // The next marker is taken as the end without comparing its text.
    if (context.Input.TakeMarker(m_end))
        m_end->Clear();
    if (!deferred && !suppress)
        Emit(nullptr);
}

void TFieldCompObj::ParseMarker(const QByteArray& text)
{
    const qsizetype bracket = text.indexOf('[');
    // The leading "#" stays part of the name that is later looked up in the data.
    m_name = (bracket < 0 ? text : text.left(bracket)).left(kWpCompileNameLimit);
    // Skips "[" and the two characters after it. Options "N:2,%1#.%2#" then give level 2 and
    // format "%1#.%2#"; a bare "N" gives level 1 and "%1#".
    QByteArray options = bracket < 0 ? QByteArray() : text.mid(bracket + 3);
    if (options.endsWith(']'))
        options.chop(1);
    m_numbering = options.startsWith('N');
    m_reset = options.startsWith('R');
    if (!m_numbering)
        return;
    qsizetype at = 2;
    while (at < options.size() && options[at] >= '0' && options[at] <= '9')
        ++at;
    m_level = options.mid(2, at - 2).toInt();
    // Covers a missing number as well as one toInt cannot read.
    if (m_level == 0)
        m_level = 1;
    m_format = at + 1 < options.size() ? options.mid(at + 1) : QByteArray("%1#");
}

void TFieldCompObj::Replay(TSectionScopeList& scopes)
{
    Emit(&scopes);
}

// Scopes are null for a field compiled directly and hold the current repetitions during a replay.
void TFieldCompObj::Emit(const TSectionScopeList* scopes)
{
    TWPStream& output = m_context.Output;
    TWpCounters& counters = m_context.Counters;
    if (m_begin)
        output.AppendLine(*m_begin);
    QByteArray value;
    if (m_numbering) {
        // A level or a counter outside 1-9 numbers nothing and leaves the counters alone.
        if (m_level <= 9 && !m_format.contains("%0")) {
            // Raises this level and restarts the deeper ones: level 2 turns 1, 3, 5 into 1, 4, 0.
            // This comes before the expansion so that the new number is shown.
            ++counters[size_t(m_level - 1)];
            for (int level = m_level; level < 9; ++level)
                counters[size_t(level)] = 0;
            value = WpExpandNumberFormat(m_format, counters);
        }
    } else if (m_reset) {
        counters.fill(0);
    } else if (auto text = m_context.Data.FieldText(scopes, vn::FromText8(m_name), 1)) {
        value = vn::ToText8(*text);
    }
    // An empty value adds no line, but the begin and end lines are still written.
    if (!value.isEmpty())
        WpCompileWriteValue(output, value, m_begin ? m_begin->Flags : 0, m_attributes);
    if (m_end)
        output.AppendLine(*m_end);
}

TSectionCompObj::TSectionCompObj(TWpCompileContext& context, bool suppress, bool deferred)
    : TBaseCompObj(context, deferred), m_scope(QString(), 1)
{
    context.Input.TakeMarker(m_begin);
    m_name = WpCompileSectionName(m_begin->MarkerText());
    m_begin->Clear();
    const QString name = vn::FromText8(m_name);
    m_scope = TSectionScope(name, 1);
    m_loop = context.Data.IsSectionField(name);
    // How often a deferred section repeats depends on the enclosing scopes, so counting waits for
    // Replay.
    if (deferred) {
        ReadDeferredChildren();
        return;
    }
    const int count = context.Data.SectionCount(nullptr, name);
    if (m_loop)
        CompileLoop(suppress, count);
    else
        CompileOnce(suppress, count);
}

// Consumes the marker even when it does not match, so the caller's loop moves past a foreign
// marker instead of meeting it again.
bool TSectionCompObj::TakeEnd()
{
    std::unique_ptr<TWpLineObj> line;
    if (!m_context.Input.TakeMarker(line))
        return false;
    if (WpCompileSectionName(line->MarkerText()) != m_name)
        return false;
    line->Clear();
    m_end = std::move(line);
    return true;
}

// Inner sections read their own children and end marker by recursion, so the end met here belongs
// to this level.
void TSectionCompObj::ReadDeferredChildren()
{
    while (m_context.Input.Ok()) {
        if (auto child = CreateCompObj(m_context, true, true)) {
            m_children.push_back(std::move(child));
            continue;
        }
        if (TakeEnd() || !m_context.Input.Ok())
            return;
    }
}

void TSectionCompObj::WriteLine(const std::unique_ptr<TWpLineObj>& line)
{
    if (line)
        m_context.Output.AppendLine(*line);
}

void TSectionCompObj::CompileLoop(bool suppress, int count)
{
    // Read before the suppress test, so that the input moves past the section even when nothing is
    // written.
    ReadDeferredChildren();
    if (suppress)
        return;
    const QString name = vn::FromText8(m_name);
    for (int i = 1; i <= count; ++i) {
        m_scope.Value = std::uint16_t(i);
        // A repetition without data is skipped, but later ones keep their numbers.
        if (!m_context.Data.HasSection(nullptr, name, i))
            continue;
        WriteLine(m_begin);
        TSectionScopeList scopes{m_scope};
        for (const auto& child : m_children)
            child->Replay(scopes);
    }
    // Written once after all repetitions, also when there were none; Replay instead writes it per
    // repetition.
    WriteLine(m_end);
}

void TSectionCompObj::CompileOnce(bool suppress, int count)
{
    const QString name = vn::FromText8(m_name);
    if (!suppress && m_context.Data.HasSection(nullptr, name, 1))
        WriteLine(m_begin);
    while (m_context.Input.Ok()) {
        // Worked out anew before each child. Hidden children are still created, because creating
        // them is what consumes their input.
        const bool hide = suppress || count == 0 || !m_context.Data.HasSection(nullptr, name, 1);
        if (CreateCompObj(m_context, hide, false))
            continue;
        if (TakeEnd() || !m_context.Input.Ok())
            break;
    }
    if (!suppress)
        WriteLine(m_end);
}

void TSectionCompObj::Replay(TSectionScopeList& scopes)
{
    const QString name = vn::FromText8(m_name);
    const int count = m_context.Data.SectionCount(&scopes, name);
    for (int c = 1; c <= count; ++c) {
        m_scope.Value = std::uint16_t(c);
        if (m_context.Data.HasSection(&scopes, name, c)) {
            WriteLine(m_begin);
            // A section that does not loop adds no scope, so its fields are looked up in the
            // enclosing repetition.
            if (m_loop)
                scopes.push_back(m_scope);
            for (const auto& child : m_children)
                child->Replay(scopes);
            if (m_loop)
                scopes.pop_back();
        }
        WriteLine(m_end);
    }
    if (count == 0)
        WriteLine(m_end);
}

TWpCompile::TWpCompile(const std::array<std::uint8_t, 36>& record) : m_record(record)
{
    Counters.fill(0);
}

// Counters are not cleared here, so a second call on the same object goes on with the numbers of
// the first.
void TWpCompile::Compile(const QString& sourcePath, const QString& targetPath, bool strip, TProtoQfIdInterFace& data)
{
    TWPStream input(sourcePath, strip, 2, QIODevice::ReadOnly);
    TWPStream output(targetPath, strip, 2, QIODevice::WriteOnly | QIODevice::Truncate);
    output.SetFieldColour(0);
    input.CopyHeader(output);
    TWpCompileContext context{input, output, data, Counters, m_record};
    while (input.Ok()) {
        if (CreateCompObj(context, false, false))
            continue;
        std::unique_ptr<TWpLineObj> line;
        // Drops a marker that begins nothing at the top level; without one to take, the loop would
        // not advance.
        if (!input.TakeMarker(line))
            break;
    }
    // Comes before the Ok test so that a failure while finishing is reported too.
    output.Finish();
    if (!output.Ok())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, targetPath));
}
