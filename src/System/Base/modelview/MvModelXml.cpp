#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/NumberedMessage.h"
#include "System/Base/WorkProgress.h"

#include "System/Base/XmlObject.h"
#include "System/Base/modelview/MvTreeGrid.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/modelview/ModelXmlText.h"
#include "System/Base/modelview/ReadTexts.h"
#include "System/Base/modelview/ZolModel.h"
#include "platform/FaultPoints.h"
#include "platform/StreamBytes.h"
#include "platform/Text8.h"
#include "platform/WorkerThreads.h"

#include <QByteArrayMatcher>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace {

const QString kFileVersion = QStringLiteral("1.01");
// A node class of an older planning module; files still name it, and it is left out silently.
const QString kStartPlanningModel = QStringLiteral("TMvStartPlanningModel");
constexpr int kCannotCreateClassMessage = 9898;
// "The note %1 is too large to be saved": its open would refuse it.
constexpr int kMsgNodeTooLargeToSave = 6170;

void AppendTextElement(vn::XmlNode& parent, const QString& name, const QString& text)
{
    parent.AppendElement(name).SetText(text);
}

// A model document read in pieces: the text without the root node's children, and where each
// child stands in the text. Reading one document would hold a tree of every node of the model at
// once, ten times the text and more; the pieces hold one child's tree at a time.
struct ModelPieces
{
    QByteArray Bytes;  // the whole text as given
    QByteArray Prefix; // its declaration, which each piece reads with
    // Where each child "md" element stands, how deep its nodes may nest, and the cell lists of the
    // columns within the children, each left out of its child's piece for the column to read from
    // the text; none when the text cannot stand in for them (see SplitModelText).
    TModelTextScan Scan;
    vn::XmlNode List;                          // the root's "mdl" in the document read
    vn::XmlPlainTextReader ReadText = nullptr; // how the text of an element is read
};

thread_local ModelPieces* t_rootPieces = nullptr;
// The pieces whose cell lists the piece read now leaves out, and which of them: [first, end).
struct LiftedNow
{
    const ModelPieces* Pieces = nullptr;
    size_t First = 0, End = 0;
    std::vector<bool>* Read = nullptr; // which of them a node has read
};
thread_local LiftedNow t_lifted;

// The children of an "md" element that every node reads, the first of each name, found in one
// pass over the children (as the first of that name is read wherever it stands).
struct NodeElements
{
    vn::XmlNode Element;
    vn::XmlNode Id, Caption, Lock, Class, List, Extenders, Value;
};

NodeElements FindNodeElements(const vn::XmlNode& element)
{
    NodeElements found;
    found.Element = element;
    for (vn::XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        // Told apart by their first letter, with few comparisons.
        const char* name = child.NameUtf8();
        vn::XmlNode* slot = nullptr;
        switch (name[0]) {
        case 'i': slot = name[1] == 'd' && name[2] == '\0' ? &found.Id : nullptr; break;
        case 'c':
            slot = name[2] != '\0' ? nullptr : name[1] == 's' ? &found.Class : name[1] == 'p' ? &found.Caption : nullptr;
            break;
        case 'l': slot = std::strcmp(name + 1, "ock") == 0 ? &found.Lock : nullptr; break;
        case 'm': slot = name[1] == 'd' && name[2] == 'l' && name[3] == '\0' ? &found.List : nullptr; break;
        case 'e': slot = std::strcmp(name + 1, "xtl") == 0 ? &found.Extenders : nullptr; break;
        case 'v': slot = name[1] == '\0' ? &found.Value : nullptr; break;
        default: break;
        }
        if (slot && !*slot)
            *slot = child;
    }
    return found;
}

// The children of the element read last, kept for the node that reads that element next so that
// neither it nor its value looks for them again: a parent finds them to learn the class, the node
// made reads its common part, and a value node its "v". Only an element read now can match: each is
// set for its element before anything below it is read.
thread_local NodeElements t_found;

// The node whose children the writer leaves out, writing a mark in their place: a comment, which
// no text or attribute value can hold as it is written.
thread_local const TMd* t_markChildrenOf = nullptr;
const QString kChildrenMark = QStringLiteral("vn-model-children");
// The nodes whose lists of plain cells the writer writes as text, in the order written, while the
// tree holds a mark of the same kind in the place of each list; none when every list goes into the
// tree. Their text is written where the marks stand, a list at a time, once the tree is printed.
thread_local std::vector<const TMd*>* t_cellLists = nullptr;
const QString kCellsMark = QStringLiteral("vn-model-cells");
const QByteArray kCellsMarkText = "<!--vn-model-cells-->";
std::atomic<bool> g_cellsAsText{true};
// A child that may nest deeper than this is walked for its depth before it is read, whole.
constexpr int kDeepestLiftedChild = vn::kMaxReadDepth - 3;

// The text in pieces; false when it is better read whole (nothing to split, or text the pieces
// could not be read in alone: other than 8-bit or UTF-8 without a byte-order mark, or holding a
// zero byte, where the parser stops reading).
bool SplitModelText(const QByteArray& bytes, ModelPieces& pieces)
{
    if (bytes.size() >= 2 && (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
                              || bytes.startsWith("\xFE\xFF")))
        return false;
    if (bytes.contains('\0'))
        return false;
    if (!ScanModelText(bytes, TModelTextPart::Document, pieces.Scan) || pieces.Scan.Children.empty())
        return false;
    pieces.Bytes = bytes;
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        if (end < 0)
            return false;
        pieces.Prefix = bytes.left(end + 2);
    }
    // A piece that may nest too deep is walked for its depth before it is read: whole, with its
    // cells. The cells' texts are read as the parser would read them, or not left out.
    pieces.ReadText = vn::PlainTextReaderFor(pieces.Prefix);
    if (!pieces.ReadText || pieces.Scan.ChildDepth > kDeepestLiftedChild)
        pieces.Scan.Lifted.clear();
    return true;
}

// The text of a child's piece to parse: its cell lists left out, each marked by the number it has
// in the pieces' lifted lists ("<mdl lifted="3"/>"), from `next` on; `now` tells which.
QByteArray PieceText(const ModelPieces& pieces, qsizetype start, qsizetype end, size_t& next, LiftedNow& now)
{
    const size_t first = next;
    QByteArray text = LiftedPieceText(pieces.Prefix, pieces.Bytes, start, end, pieces.Scan.Lifted, next);
    now = {&pieces, first, next};
    return text;
}

// The number of the cell list an element marks, if it is one of the piece read now; -1 otherwise.
qsizetype LiftedListIndex(const vn::XmlNode& list)
{
    if (!t_lifted.Pieces || !list)
        return -1;
    const vn::XmlAttribute mark = list.FirstAttribute();
    if (!mark || mark.Name() != u"lifted")
        return -1;
    bool ok = false;
    const qulonglong index = mark.Value().toULongLong(&ok);
    return ok && index >= t_lifted.First && index < t_lifted.End ? qsizetype(index) : -1;
}

// Parses a cell list left out of its piece alone: the parser's error if it refuses it.
void RequireParsedList(const ModelPieces& pieces, size_t index)
{
    const auto [start, end] = pieces.Scan.Lifted[index];
    vn::XmlDocument list;
    list.Load(pieces.Prefix + QByteArrayView(pieces.Bytes).sliced(start, end - start).toByteArray());
}

// A split found ahead, with the text it was found in until a read takes it.
struct PreparedSplit
{
    QByteArray Bytes;
    bool Split = false;
    ModelPieces Pieces;
};

std::mutex g_preparedMutex;
std::vector<std::weak_ptr<PreparedSplit>> g_prepared;

// Called with the mutex held.
void DropReleasedSplits()
{
    std::erase_if(g_prepared, [](const std::weak_ptr<PreparedSplit>& kept) { return kept.expired(); });
}

// The split found ahead in these very bytes, taken: false when there is none.
bool TakePreparedSplit(const QByteArray& bytes, ModelPieces& pieces, bool& split)
{
    const std::lock_guard lock(g_preparedMutex);
    DropReleasedSplits();
    for (const std::weak_ptr<PreparedSplit>& kept : g_prepared) {
        const std::shared_ptr<PreparedSplit> prepared = kept.lock();
        // The prepared split holds its bytes, so no other array can stand at their address.
        if (prepared && !prepared->Bytes.isNull() && prepared->Bytes.constData() == bytes.constData()
            && prepared->Bytes.size() == bytes.size()) {
            split = prepared->Split;
            pieces = std::move(prepared->Pieces);
            prepared->Bytes = {};
            return true;
        }
    }
    return false;
}

// The text without the pieces.
QByteArray ModelShell(const ModelPieces& pieces)
{
    QByteArray shell;
    qsizetype kept = 0;
    for (const auto& [start, end] : pieces.Scan.Children) {
        shell += QByteArrayView(pieces.Bytes).sliced(kept, start - kept);
        kept = end;
    }
    shell += QByteArrayView(pieces.Bytes).sliced(kept);
    return shell;
}

// The extenders of an "extl" element whose types are registered; others are left out.
void ReadExtenders(const vn::XmlNode& extenders, const TRegisteredModels& registry, TMvExtenderList& target)
{
    for (const vn::XmlNode& ext : extenders.ChildElements(QStringLiteral("ext"))) {
        const QString extId = ext.ChildElement("id").Text().trimmed();
        const vn::XmlNode data = ext.ChildElement("p");
        const TMvExtenderCreator create = extId.isEmpty() || !data ? nullptr : registry.FindExtender(extId);
        if (!create)
            continue;
        std::unique_ptr<TMvExtender> extender = create();
        extender->ReadXml(data);
        target.Add(std::move(extender));
    }
}

// The registered class the "cs" child of a node's element names, or none; the name read as text.
const TRegisterModel* FindNodeClass(const TRegisteredModels& registry, const vn::XmlNode& cs, QString& className)
{
    if (const char* utf8 = cs.SimpleTextUtf8()) {
        if (const TRegisterModel* cls = registry.FindClassUtf8(utf8))
            return cls;
    }
    className = cs.Text();
    return registry.FindClass(className);
}

// A number as the writers write it ("-12.5"), read without a text copy; false for any other form,
// which is then read as text.
bool ReadPlainDecimal(const char* text, const char* end, double& value)
{
    const char* p = text;
    if (p < end && *p == '-')
        ++p;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == digits)
        return false;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p == fraction)
            return false;
    }
    if (p != end)
        return false;
    const std::from_chars_result result = std::from_chars(text, p, value);
    return result.ec == std::errc() && result.ptr == p;
}

bool ReadPlainDecimal(const char* text, double& value)
{
    return ReadPlainDecimal(text, text + std::strlen(text), value);
}

} // namespace

// Reads a column's cell list from its text when every cell is written as the writer writes a text
// or an amount: "<md><id/><cs>TStrMd</cs><v>text</v></md>" (an id, the class, a value or none),
// each text free of references, CDATA and carriage returns. The cells are the ones the parser's
// tree would give, made without the tree: a table's cells are most of a notes document. Any other
// list is left to the parser.
class TPlainCellReader
{
public:
    TPlainCellReader(QByteArrayView list, vn::XmlPlainTextReader readText)
        : m_p(list.data()), m_end(list.data() + list.size()), m_readText(readText),
          m_readsAll(vn::PlainTextReaderTakesAll(readText))
    {
    }

    // Reads a column's cell list as text into the column being read; false, with nothing of the
    // list kept, when it is no plain one: the parser's then.
    static bool ReadInto(TMd& column, QByteArrayView list, vn::XmlPlainTextReader readText)
    {
        const qsizetype before = column.Children().size();
        const qint64 aloneMark = TReadTexts::AloneMark();
        if (TPlainCellReader(list, readText).Read(&column))
            return true;
        // The cells read so far go: they are made again from the parsed list.
        TMdList& children = column.ChildList();
        children.erase(children.begin() + before, children.end());
        TReadTexts::GiveBackAlone(aloneMark);
        return false;
    }

    // Whether the list is a plain one, as ReadInto would find it, without making its cells.
    static bool IsPlain(QByteArrayView list, vn::XmlPlainTextReader readText)
    {
        return TPlainCellReader(list, readText).Read(nullptr);
    }

private:
    // Adds the cells to the column, or only reads them without one; false when the list is no
    // plain one.
    bool Read(TMd* column)
    {
        if (!Take("<mdl>"))
            return false;
        while (!Take("</mdl>")) {
            std::unique_ptr<TMd> cell;
            if (!Cell(column ? &cell : nullptr))
                return false;
            if (column)
                column->AddChild(std::move(cell), true);
        }
        return m_p == m_end;
    }

private:
    // The tag given, if it stands next; compared in place, its length known here.
    template <size_t N>
    bool Take(const char (&tag)[N])
    {
        constexpr qsizetype size = N - 1;
        if (m_end - m_p < size || std::memcmp(m_p, tag, size) != 0)
            return false;
        m_p += size;
        return true;
    }

    // The text up to the next tag, when the parser takes it as it stands.
    bool Text(QByteArrayView& text)
    {
        const char* start = m_p;
        for (; m_p < m_end && *m_p != '<'; ++m_p) {
            if (*m_p == '&' || *m_p == '\r' || *m_p == '\0')
                return false;
        }
        text = QByteArrayView(start, m_p - start);
        return m_p < m_end;
    }

    enum class TCellKind { None, Text, Amount };

    // What the registered class of that ASCII name makes: a text, an amount or no plain cell; a
    // column's cells name the same one.
    TCellKind KindNamed(QByteArrayView name)
    {
        if (m_class && name == m_className)
            return m_kind;
        m_class = nullptr;
        m_kind = TCellKind::None;
        char utf8[64];
        if (name.isEmpty() || name.size() >= qsizetype(sizeof utf8))
            return m_kind;
        for (const char c : name) {
            if (uchar(c) >= 0x80)
                return m_kind;
        }
        std::memcpy(utf8, name.data(), size_t(name.size()));
        utf8[name.size()] = '\0';
        m_class = TRegisteredModels::Instance().FindClassUtf8(utf8);
        m_className = name;
        if (m_class && m_class->Create) {
            const std::unique_ptr<TMd> made = m_class->Create();
            const std::type_info& type = typeid(*made);
            m_kind = type == typeid(TStrMd) ? TCellKind::Text : type == typeid(TFloatMd) ? TCellKind::Amount : TCellKind::None;
        }
        return m_kind;
    }

    // Reads the next cell, made into `made` unless that is null; false when no plain cell stands next.
    bool Cell(std::unique_ptr<TMd>* made)
    {
        QString name;
        QByteArrayView id, className, value;
        if (!Take("<md>"))
            return false;
        // Only looked at, a text the reader reads whatever it holds is not made.
        const bool readName = made || !m_readsAll;
        if (!Take("<id/>") && !(Take("<id>") && Text(id) && Take("</id>") && (!readName || m_readText(id, name))))
            return false;
        if (!Take("<cs>") || !Text(className) || !Take("</cs>"))
            return false;
        const bool defined = Take("<v/>") || (Take("<v>") && Text(value) && Take("</v>"));
        if (!Take("</md>"))
            return false;
        const TCellKind kind = KindNamed(className);
        if (kind == TCellKind::None)
            return false;
        if (!made) {
            QString text;
            double amount = 0;
            return !defined
                   || (kind == TCellKind::Text ? m_readsAll || m_readText(value, text)
                                               : ReadPlainDecimal(value.data(), value.data() + value.size(), amount));
        }
        std::unique_ptr<TMd> node = m_class->Create();
        if (kind == TCellKind::Text) {
            auto& text = static_cast<TStrMd&>(*node);
            QString read;
            if (defined && !TReadTexts::StoredFromBytes(value, m_readText, read))
                return false;
            text.StoreValue(read);
            text.m_defined = defined;
        } else {
            auto& amount = static_cast<TFloatMd&>(*node);
            double read = 0;
            if (defined && !ReadPlainDecimal(value.data(), value.data() + value.size(), read))
                return false;
            amount.StoreValue(read);
            amount.m_defined = defined;
        }
        node->SetName(TReadTexts::Stored(name));
        *made = std::move(node);
        return true;
    }

    const char* m_p;
    const char* m_end;
    vn::XmlPlainTextReader m_readText;
    bool m_readsAll;
    const TRegisterModel* m_class = nullptr;
    QByteArrayView m_className;
    TCellKind m_kind = TCellKind::None;
};

// Makes room in `text` for `bytes` more. An array grown by appending alone is copied whole at
// each doubling, which takes twice a large text at its largest. Past a few megabytes the text is
// the system's own mapping, which grows in place or moves without a copy, so it grows by what is
// written and an eighth at most: doubled, a note's text of hundreds of megabytes would reserve as
// much again of the address space, which a process under a limit does not have.
void MakeRoom(QByteArray& text, qsizetype bytes)
{
    if (text.capacity() - text.size() >= bytes)
        return;
    constexpr qsizetype kDoubledBelow = qsizetype(32) << 20;
    const qsizetype step = text.capacity() < kDoubledBelow ? text.capacity() : text.size() / 8;
    vn::FailIfArmed(vn::FaultPoint::NoteTextGrowth);
    text.reserve(text.size() + std::max(bytes, step));
}

// Writes a list of cells as text, byte for byte as the tree and its printing would write them:
// the cells of a table are most of a notes document, and a tree of them costs several times the
// printing of their text. Only texts and amounts without children or extenders are written so; a
// list holding any other node is left to the tree.
class TPlainCellWriter
{
public:
    // Whether the nodes hold a stored node and every stored node is a plain cell: then Write writes
    // them, and no text is made to find it out.
    static bool Writes(const TMdList& nodes)
    {
        bool any = false;
        for (const std::unique_ptr<TMd>& node : nodes) {
            if (!node->Stored())
                continue;
            if (!IsCell(*node))
                return false;
            any = true;
        }
        return any;
    }

    // Appends the elements of the node's stored children, as Write, making room for each first (see
    // MakeRoom); false when one is no plain cell (then what was appended is to be dropped).
    static bool WriteChildren(const TMd& node, QByteArray& out)
    {
        constexpr qsizetype kRoom = qsizetype(1) << 20;
        for (const std::unique_ptr<TMd>& child : node.Children()) {
            if (!child->Stored())
                continue;
            // A character takes at most six bytes as the tree prints it (a reference).
            qsizetype characters = child->Name().size() + child->Caption().size();
            if (typeid(*child) == typeid(TStrMd))
                characters += static_cast<const TStrMd&>(*child).m_value.size();
            MakeRoom(out, std::max(kRoom, 6 * characters + 256));
            if (!Cell(*child, out))
                return false;
        }
        return true;
    }

    // Appends the elements of the stored nodes; false (with `out` as it was) when one is no plain
    // cell.
    static bool Write(const TMdList& nodes, QByteArray& out)
    {
        const qsizetype start = out.size();
        for (const std::unique_ptr<TMd>& node : nodes) {
            if (!node->Stored())
                continue;
            if (!Cell(*node, out)) {
                out.truncate(start);
                return false;
            }
        }
        return true;
    }

private:
    static bool IsCell(const TMd& node)
    {
        const std::type_info& type = typeid(node);
        return (type == typeid(TStrMd) || type == typeid(TFloatMd)) && node.Children().empty()
               && !(node.Extenders() && node.Extenders()->Count() > 0);
    }

    static bool Cell(const TMd& node, QByteArray& out)
    {
        static const QByteArray textClass = "<cs>" + TStrMd().ClassName().toLatin1() + "</cs>";
        static const QByteArray amountClass = "<cs>" + TFloatMd().ClassName().toLatin1() + "</cs>";
        if (!IsCell(node))
            return false;
        const bool text = typeid(node) == typeid(TStrMd);
        out += "<md>";
        Element(out, "id", node.Name());
        if (!node.Caption().isEmpty())
            Element(out, "cp", node.Caption());
        if (node.m_locked)
            out += "<lock>t</lock>";
        if (text) {
            const auto& cell = static_cast<const TStrMd&>(node);
            out += textClass;
            if (cell.m_defined)
                Element(out, "v", cell.m_value);
        } else {
            const auto& cell = static_cast<const TFloatMd&>(node);
            out += amountClass;
            if (cell.m_defined) {
                const double value = cell.m_value;
                if (std::isinf(value))
                    out += value < 0 ? "<v>-INF</v>" : "<v>INF</v>";
                else if (std::isnan(value))
                    out += "<v>NAN</v>";
                else
                    Element(out, "v", TXmlObject::FloatToXmlText(value));
            }
        }
        out += "</md>";
        return true;
    }

    // An element holding a text. Characters that print as themselves and are one byte in the
    // code page are written as that byte (the letters above Latin-1 the code page holds, "Ž" and
    // "€", by its table); a text with any other is written through the tree, as it always was.
    static void Element(QByteArray& out, const char* name, const QString& text)
    {
        out += '<';
        out += name;
        if (text.isEmpty()) {
            out += "/>";
            return;
        }
        const qsizetype start = out.size() - qsizetype(std::strlen(name)) - 1;
        out += '>';
        qsizetype at = out.size();
        out.resize(at + text.size());
        char* to = out.data() + at;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const uchar byte = u < 0x100              ? uchar(u)
                               : QChar::isSurrogate(u) ? uchar('?')
                                                       : vn::ToText8Char(u, vn::CodePage::Windows1252);
            const bool plain = u >= 0xA0 ? byte != '?' : u >= 0x20 && u < 0x7F && u != u'&' && u != u'<' && u != u'>'
                                                           && u != u'"' && u != u'\'';
            if (!plain) {
                out.truncate(start);
                vn::XmlDocument document;
                vn::XmlNode element = document.CreateDocumentElement(QString::fromLatin1(name));
                element.SetText(text);
                out += vn::XmlEncode(element.ToString(), vn::XmlEncoding::Windows1252);
                return;
            }
            *to++ = char(byte);
        }
        out += "</";
        out += name;
        out += '>';
    }
};

// --- registry ----------------------------------------------------------------------------------

TRegisteredModels& TRegisteredModels::Instance()
{
    static TRegisteredModels registry;
    return registry;
}

void TRegisteredModels::Register(const QString& className, TMdCreator create)
{
    m_items.push_back({className, std::move(create)});
    m_utf8Names.push_back(className.toUtf8());
}

const TRegisterModel* TRegisteredModels::FindClass(const QString& className) const
{
    for (const TRegisterModel& item : m_items) {
        if (item.ClassName == className)
            return &item;
    }
    return nullptr;
}

const TRegisterModel* TRegisteredModels::FindClassUtf8(const char* className) const
{
    const size_t length = std::strlen(className);
    auto same = [&](size_t i) {
        const QByteArray& name = m_utf8Names[i];
        return size_t(name.size()) == length && std::memcmp(name.constData(), className, length) == 0;
    };
    // A file names the same class many times in a row (the cells of a column): the class found
    // last is tried first. Classes are only added, so an index once found stays that class's.
    thread_local size_t t_last = 0;
    if (t_last < m_utf8Names.size() && same(t_last))
        return &m_items[t_last];
    for (size_t i = 0; i < m_utf8Names.size(); ++i) {
        if (same(i)) {
            t_last = i;
            return &m_items[i];
        }
    }
    return nullptr;
}

void TRegisteredModels::RegisterExtender(const QString& id, TMvExtenderCreator create)
{
    m_extenders.emplace_back(id, std::move(create));
}

TMvExtenderCreator TRegisteredModels::FindExtender(const QString& id) const
{
    for (const auto& [registeredId, create] : m_extenders) {
        if (registeredId == id)
            return create;
    }
    return {};
}

void RegisterMvModelClasses(TRegisteredModels& registry)
{
    registry.Register<TMd>();
    registry.Register<TIndLstMd>();
    registry.Register<TGridMd>();
    registry.Register<TTreeGridMd>();
    registry.Register<TColMd>();
    // Abstract: named for completeness of the class list, but no file can make one.
    registry.Register(QStringLiteral("TFldMd"), nullptr);
    registry.Register<TStrMd>();
    registry.Register<TIntMd>();
    registry.Register<TFloatMd>();
    registry.Register<TDateMd>();
    registry.Register<TBoolMd>();
}

std::unique_ptr<TMd> CreateMdFromXml(const TRegisterModel& cls, const vn::XmlNode& element, const QString& version)
{
    if (!cls.Create)
        throw EMvModelException(
            QStringLiteral("%1.CreateFromXml: %1 is an abstract class; no node can be made of it.").arg(cls.ClassName));
    std::unique_ptr<TMd> node = cls.Create();
    // What was found of an element serves its own reading only: the next document read may put
    // another element where this one stood.
    const auto forget = qScopeGuard([] { t_found = {}; });
    node->ReadXml(element, version);
    return node;
}

QString TXml::NormalizeLineBreaks(const QString& text)
{
    // Most texts hold no line break: those stay as they are, without a copy.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += QStringLiteral("\r\n");
        } else if (c == u'\n') {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

// --- what every node writes ------------------------------------------------------------------

void TMd::ReadXml(const vn::XmlNode& element, const QString& version)
{
    ReadCommonXml(element, version);
}

void TMd::ReadCommonXml(const vn::XmlNode& element, const QString& version)
{
    if (!(t_found.Element == element))
        t_found = FindNodeElements(element);
    // A copy: each child read below finds its own elements in the same place.
    const NodeElements found = t_found;
    const vn::XmlNode& id = found.Id;
    const vn::XmlNode& caption = found.Caption;
    const vn::XmlNode& lock = found.Lock;
    const vn::XmlNode& list = found.List;
    const vn::XmlNode& extenders = found.Extenders;
    if (!id)
        throw EMvModelException(QStringLiteral("%1.CreateFromXml: the node has no \"id\".").arg(ClassName()));
    SetName(TReadTexts::Stored(id.Text()));
    StoreCaption(caption ? TReadTexts::Stored(TXml::NormalizeLineBreaks(caption.Text())) : QString());
    // Reading builds the node as it was saved: that changes nothing.
    const bool wasBuilding = m_building;
    m_building = true;
    const auto endBuilding = qScopeGuard([this, wasBuilding] { m_building = wasBuilding; });
    const char* lockText = lock.SimpleTextUtf8();
    m_locked = lockText ? std::strcmp(lockText, "t") == 0 : lock.Text() == u"t";
    const TRegisteredModels& registry = TRegisteredModels::Instance();
    auto readChild = [&](const vn::XmlNode& childElement) {
        QString className;
        t_found = FindNodeElements(childElement);
        const auto forget = qScopeGuard([] { t_found = {}; });
        if (const TRegisterModel* cls = FindNodeClass(registry, t_found.Class, className))
            AddChild(CreateMdFromXml(*cls, childElement, version), true);
        else if (className != kStartPlanningModel)
            ShowZOLErrorMessage(kCannotCreateClassMessage,
                                QStringLiteral("Error: Can not create specified class (%1)").arg(className));
    };
    auto readList = [&](const vn::XmlNode& from) {
        for (vn::XmlNode child = from.FirstChild(); child; child = child.NextSibling()) {
            if (child.Type() == vn::XmlNodeType::Element && std::strcmp(child.NameUtf8(), "md") == 0)
                readChild(child);
        }
    };
    if (ModelPieces* pieces = t_rootPieces; pieces && list && list == pieces->List) {
        // The root's children were left out of the document it came in: each is a document of
        // its own, read and freed before the next.
        t_rootPieces = nullptr;
        size_t nextLifted = 0;
        std::vector<bool> listsRead;
        for (const auto& [start, end] : pieces->Scan.Children) {
            LiftedNow lifted;
            vn::XmlDocument piece;
            piece.Load(PieceText(*pieces, start, end, nextLifted, lifted));
            listsRead.assign(lifted.End - lifted.First, false);
            lifted.Read = &listsRead;
            const vn::XmlNode childElement = piece.DocumentElement();
            // The text told how deep the pieces nest; only one that may nest too deep is walked.
            if (pieces->Scan.ChildDepth > kDeepestLiftedChild)
                vn::RequireNodeDepth(childElement, QStringLiteral("TXml.ReadModelXml: the model"), kDeepestLiftedChild);
            const LiftedNow outer = std::exchange(t_lifted, lifted);
            const auto restore = qScopeGuard([outer] { t_lifted = outer; });
            if (std::strcmp(childElement.NameUtf8(), "md") == 0)
                readChild(childElement);
            // A list no node read (one in an element no node reads, a node's second list) was
            // never parsed: reading the document whole refuses it if the parser does.
            for (size_t i = 0; i < listsRead.size(); ++i) {
                if (!listsRead[i])
                    RequireParsedList(*pieces, lifted.First + i);
            }
            WorkProgressAt(end, pieces->Bytes.size());
        }
    } else if (const qsizetype lifted = LiftedListIndex(list); lifted >= 0) {
        // A column's cells left out of the piece: read from the text, or parsed alone.
        const ModelPieces& from = *t_lifted.Pieces;
        if (t_lifted.Read)
            (*t_lifted.Read)[size_t(lifted) - t_lifted.First] = true;
        const auto [start, end] = from.Scan.Lifted[size_t(lifted)];
        const QByteArrayView text = QByteArrayView(from.Bytes).sliced(start, end - start);
        if (!TPlainCellReader::ReadInto(*this, text, from.ReadText)) {
            vn::XmlDocument cellList;
            cellList.Load(from.Prefix + text.toByteArray());
            readList(cellList.DocumentElement());
        }
    } else {
        readList(list);
    }
    if (extenders)
        ReadExtenders(extenders, registry, EnsureExtenders());
}

vn::XmlNode TMd::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = parent.AppendElement(QStringLiteral("md"));
    AppendTextElement(md, QStringLiteral("id"), Name());
    if (!Caption().isEmpty())
        AppendTextElement(md, QStringLiteral("cp"), Caption());
    if (m_locked)
        AppendTextElement(md, QStringLiteral("lock"), QStringLiteral("t"));
    AppendTextElement(md, QStringLiteral("cs"), ClassName());
    if (!Children().empty()) {
        vn::XmlNode list = md.AppendElement(QStringLiteral("mdl"));
        if (this == t_markChildrenOf) {
            list.AppendComment(kChildrenMark);
        } else if (t_cellLists && TPlainCellWriter::Writes(Children())) {
            list.AppendComment(kCellsMark);
            t_cellLists->push_back(this);
        } else {
            for (const auto& child : Children()) {
                if (child->Stored())
                    child->WriteXml(list, options);
            }
        }
    }
    if (const TMvExtenderList* extenders = Extenders(); extenders && extenders->Count() > 0) {
        vn::XmlNode list = md.AppendElement(QStringLiteral("extl"));
        for (int i = 0; i < extenders->Count(); ++i) {
            vn::XmlNode ext = list.AppendElement(QStringLiteral("ext"));
            AppendTextElement(ext, QStringLiteral("id"), extenders->Item(i)->GetId());
            vn::XmlNode data = ext.AppendElement(QStringLiteral("p"));
            extenders->Item(i)->WriteXml(data);
        }
    }
    return md;
}

// --- columns -----------------------------------------------------------------------------------

void TColMd::ReadXml(const vn::XmlNode& element, const QString& version)
{
    const vn::XmlNode templ = element.ChildElement("default-value").ChildElement("md");
    if (!templ)
        throw EMvModelException(QStringLiteral("TColMd.CreateFromXml: the column has no \"default-value\"."));
    QString className;
    const TRegisterModel* cls = FindNodeClass(TRegisteredModels::Instance(), templ.ChildElement("cs"), className);
    if (!cls)
        throw EMvModelException(
            QStringLiteral("TColMd.CreateFromXml: the template class \"%1\" is not registered.").arg(className));
    std::unique_ptr<TMd> node = CreateMdFromXml(*cls, templ, version);
    auto* value = dynamic_cast<TFldMd*>(node.get());
    if (!value) {
        className = cls->ClassName;
        throw EMvModelException(
            QStringLiteral("TColMd.CreateFromXml: the template class \"%1\" holds no value.").arg(className));
    }
    node.release();
    m_template.reset(value);
    ReadCommonXml(element, version);
}

vn::XmlNode TColMd::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TIndLstMd::WriteXml(parent, options);
    vn::XmlNode defaultValue = md.AppendElement(QStringLiteral("default-value"));
    if (m_template)
        m_template->WriteXml(defaultValue, options);
    return md;
}

// --- value nodes -------------------------------------------------------------------------------

namespace {

// The element's "v" child, as found when the element was read just now.
vn::XmlNode ValueElement(const vn::XmlNode& element)
{
    return t_found.Element == element ? t_found.Value : element.ChildElement("v");
}

} // namespace

void TFldMd::ReadXml(const vn::XmlNode& element, const QString& version)
{
    ReadCommonXml(element, version);
    m_defined = !ValueElement(element).IsNull();
    ReadValueXml(element);
    t_found = {};
}

vn::XmlNode TFldMd::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TMd::WriteXml(parent, options);
    WriteValueXml(md);
    return md;
}

void TFldMd::ReadValueXml(const vn::XmlNode&)
{
}

void TFldMd::WriteValueXml(vn::XmlNode&) const
{
}

void TStrMd::ReadValueXml(const vn::XmlNode& element)
{
    if (!m_defined)
        return;
    const vn::XmlNode v = ValueElement(element);
    // Most texts are ASCII on one line: those are the same in Latin-1 and need no line breaks mended.
    if (const char* utf8 = v.SimpleTextUtf8()) {
        const char* p = utf8;
        while (uchar(*p) - 1u < 0x7Fu && *p != '\n' && *p != '\r')
            ++p;
        if (*p == '\0') {
            StoreValue(TReadTexts::Stored(QString::fromLatin1(utf8, p - utf8)));
            return;
        }
    }
    StoreValue(TReadTexts::Stored(TXml::NormalizeLineBreaks(v.Text())));
}

void TStrMd::WriteValueXml(vn::XmlNode& element) const
{
    if (m_defined)
        AppendTextElement(element, QStringLiteral("v"), m_value);
}

void TIntMd::ReadValueXml(const vn::XmlNode& element)
{
    if (!m_defined)
        return;
    const QString text = element.ChildElement("v").Text();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("TIntMd.CreateFromXml: '%1' is not a valid integer value").arg(text));
    StoreValue(value);
}

void TIntMd::WriteValueXml(vn::XmlNode& element) const
{
    if (m_defined)
        AppendTextElement(element, QStringLiteral("v"), QString::number(m_value));
}

void TFloatMd::ReadValueXml(const vn::XmlNode& element)
{
    if (!m_defined)
        return;
    const vn::XmlNode v = ValueElement(element);
    double plain = 0;
    if (const char* utf8 = v.SimpleTextUtf8(); utf8 && ReadPlainDecimal(utf8, plain)) {
        StoreValue(plain);
        return;
    }
    const QString text = v.Text();
    if (text == u"INF" || text == u"-INF") {
        StoreValue(0);
        return;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("TFloatMd.CreateFromXml: '%1' is not a valid floating point value").arg(text));
    StoreValue(value);
}

void TFloatMd::WriteValueXml(vn::XmlNode& element) const
{
    if (!m_defined)
        return;
    QString text;
    if (std::isinf(m_value))
        text = m_value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    else if (std::isnan(m_value))
        text = QStringLiteral("NAN");
    else
        text = TXmlObject::FloatToXmlText(m_value);
    AppendTextElement(element, QStringLiteral("v"), text);
}

void TDateMd::ReadValueXml(const vn::XmlNode& element)
{
    if (!m_defined)
        return;
    const QString text = element.ChildElement("v").Text();
    if (text.isEmpty()) {
        StoreValue(0);
        return;
    }
    const QStringList fields = text.trimmed().split(u'-');
    bool ok = fields.size() == 3;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; ok && i < 3; ++i)
        numbers[i] = fields[i].toInt(&ok);
    TDateTime value = 0;
    if (!ok || !vn::TryEncodeDate(numbers[0], numbers[1], numbers[2], value))
        throw EConvertError(QStringLiteral("TDateMd.CreateFromXml: '%1' is not a valid date").arg(text));
    StoreValue(value);
}

void TDateMd::WriteValueXml(vn::XmlNode& element) const
{
    if (!m_defined)
        return;
    int year = 0;
    int month = 0;
    int day = 0;
    QString text;
    if (m_value != 0 && vn::DecodeDate(m_value, year, month, day))
        text = QStringLiteral("%1-%2-%3").arg(year, 4, 10, QChar(u'0')).arg(month).arg(day);
    AppendTextElement(element, QStringLiteral("v"), text);
}

void TBoolMd::ReadValueXml(const vn::XmlNode& element)
{
    if (!m_defined)
        return;
    const QString text = element.ChildElement("v").Text();
    if (text == u"g") {
        m_value = false;
        m_state = mbsGrey;
    } else {
        m_value = text == u"t";
        m_state = m_value ? mbsSet : mbsClear;
    }
}

void TBoolMd::WriteValueXml(vn::XmlNode& element) const
{
    if (!m_defined)
        return;
    const QString text = m_state == mbsGrey ? QStringLiteral("g") : m_value ? QStringLiteral("t") : QStringLiteral("f");
    AppendTextElement(element, QStringLiteral("v"), text);
}

// --- documents ---------------------------------------------------------------------------------

std::shared_ptr<void> PrepareModelXmlApart(const QByteArray& bytes)
{
    // A model document's element follows its declaration.
    if (!QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 256)).contains("<xml-model-manager"))
        return nullptr;
    auto prepared = std::make_shared<PreparedSplit>();
    prepared->Bytes = bytes;
    prepared->Split = SplitModelText(bytes, prepared->Pieces);
    const std::lock_guard lock(g_preparedMutex);
    DropReleasedSplits();
    g_prepared.push_back(prepared);
    return prepared;
}

TModelXmlContent ReadModelXml(const QByteArray& bytes, TModelXmlRead read)
{
    const TReadTexts texts;
    vn::XmlDocument document;
    ModelPieces pieces;
    bool split = false;
    if (read == TModelXmlRead::RootChildrenApart && !TakePreparedSplit(bytes, pieces, split))
        split = SplitModelText(bytes, pieces);
    document.Load(split ? ModelShell(pieces) : bytes);
    const vn::XmlNode top = document.DocumentElement();
    if (split)
        pieces.List = top.ChildElement("md").ChildElement("mdl");
    // Only this document's root takes the pieces, also when reading fails before it; the cell
    // lists of another document's piece are none of this one's.
    ModelPieces* const outer = std::exchange(t_rootPieces, split ? &pieces : nullptr);
    const LiftedNow outerLifted = std::exchange(t_lifted, LiftedNow{});
    const auto restore = qScopeGuard([outer, outerLifted] {
        t_rootPieces = outer;
        t_lifted = outerLifted;
    });
    // Model nodes are read, written and freed recursively.
    vn::RequireNodeDepth(top, QStringLiteral("TXml.ReadModelXml: the model"));
    TModelXmlContent content;
    content.AppVersion = top.ChildElement("app-version").Text();
    content.FileVersion = top.ChildElement("file-version").Text();
    const vn::XmlNode rootElement = top.ChildElement("md");
    if (!rootElement)
        return content;
    const QString className = rootElement.ChildElement("cs").Text();
    const TRegisterModel* cls = TRegisteredModels::Instance().FindClass(className);
    if (!cls)
        throw EMvModelException(
            QStringLiteral("TXml.ReadModelXml: the root node's class \"%1\" is not registered.").arg(className));
    content.Root = CreateMdFromXml(*cls, rootElement, content.FileVersion);
    // A root that read no children of its own would lose them without a word.
    if (split && t_rootPieces == &pieces)
        throw EMvModelException(
            QStringLiteral("TXml.ReadModelXml: the root node's class \"%1\" did not read its children.").arg(className));
    return content;
}

TModelXmlContent ReadModelXml(QIODevice& stream, TModelXmlRead read)
{
    if (!stream.isReadable())
        throw EInOutError(QStringLiteral("TXml.ReadModelXml: the stream cannot be read."));
    return ReadModelXml(vn::RemainingBytes(stream), read);
}

namespace {

// The text of a child's element; with cellsAsText its lists of plain cells are written as text
// where the printed tree marks them, and `plainLists` tells where their contents stand. Null when
// a mark of a list cannot be told from the text around it.
QByteArray ChildText(const TMd* child, int options, bool cellsAsText, std::vector<TTextRange>& plainLists)
{
    plainLists.clear();
    std::vector<const TMd*> lists;
    QByteArray tree;
    {
        std::vector<const TMd*>* const outer = std::exchange(t_cellLists, cellsAsText ? &lists : nullptr);
        const auto restore = qScopeGuard([outer] { t_cellLists = outer; });
        vn::XmlDocument document;
        vn::XmlNode list = document.CreateDocumentElement(QStringLiteral("mdl"));
        tree = child->WriteXml(list, options).ToBytes(vn::XmlEncoding::Windows1252);
    }
    if (lists.empty())
        return tree;
    // Each list's cells are written straight into the child's text: the lists of a large table are
    // most of it, and made apart first they would be held twice.
    QByteArray piece;
    piece.reserve(tree.size());
    static const QByteArrayMatcher markMatcher(kCellsMarkText);
    qsizetype kept = 0;
    for (const TMd* cells : lists) {
        const qsizetype at = markMatcher.indexIn(tree, kept);
        if (at < 0)
            return {};
        MakeRoom(piece, at - kept);
        piece += QByteArrayView(tree).sliced(kept, at - kept);
        const qsizetype start = piece.size();
        if (!TPlainCellWriter::WriteChildren(*cells, piece))
            return {};
        plainLists.emplace_back(start, piece.size());
        kept = at + kCellsMarkText.size();
    }
    if (markMatcher.indexIn(tree, kept) >= 0)
        return {};
    MakeRoom(piece, tree.size() - kept);
    piece += QByteArrayView(tree).sliced(kept);
    return piece;
}

// How the open reads a child the save writes, measured by the open's own rule (see ReadModelXml):
// as a document of its own with its columns' cell lists left out, each list read from the text or
// parsed alone; or, where the document leaves every list in its child (a list with attributes
// anywhere, a child that may nest too deep), as one document whole. Measured on the thread that
// wrote the child, but for the numbers of its lists, which the children before it decide.
struct TChildReading
{
    bool FitsWhole = false;  // as one document with its lists
    bool ListsApart = false; // its lists can be left out of it
    TModelTextScan Scan;
    bool ListsRead = true; // each list left out is read from the text, or fits a document alone
};

TChildReading MeasureChildReading(const QByteArray& prefix, const QByteArray& text, const std::vector<TTextRange>& plainLists)
{
    TChildReading reading;
    reading.FitsWhole = vn::FitsDocumentMemory(prefix, text);
    reading.ListsApart = ScanModelText(text, TModelTextPart::RootChild, reading.Scan, plainLists) && reading.Scan.ListsPlain
                         && reading.Scan.ChildDepth <= kDeepestLiftedChild;
    const vn::XmlPlainTextReader readText = vn::PlainTextReaderFor(prefix);
    for (size_t i = 0; reading.ListsApart && reading.ListsRead && i < reading.Scan.Lifted.size(); ++i) {
        const auto [start, end] = reading.Scan.Lifted[i];
        const QByteArrayView list = QByteArrayView(text).sliced(start, end - start);
        reading.ListsRead = vn::FitsDocumentMemory(prefix, list) || (readText && TPlainCellReader::IsPlain(list, readText));
    }
    return reading;
}

// The children's readings in their order: which child the open would refuse, known for certain
// only when every child is measured.
class TReadBack
{
public:
    explicit TReadBack(QByteArray prefix) : m_prefix(std::move(prefix)) {}

    // Takes the next child; false when the open refuses it whichever way it reads the document.
    bool Take(const TChildReading& reading, const QByteArray& text)
    {
        const size_t index = m_taken++;
        bool apart = false;
        if (reading.ListsApart) {
            // Measured in the parts the text is made of: the child's text, which may be hundreds
            // of MB, is held once.
            size_t next = 0;
            std::deque<QByteArray> marks;
            apart = reading.ListsRead
                    && vn::FitsDocumentMemory(
                        LiftedPieceParts(m_prefix, text, 0, text.size(), reading.Scan.Lifted, next, m_lists, marks));
            m_lists += reading.Scan.Lifted.size();
        } else {
            m_whole = true;
        }
        if (!reading.FitsWhole && !m_firstNotWhole)
            m_firstNotWhole = index;
        if (!apart && !m_firstNotApart)
            m_firstNotApart = index;
        return reading.FitsWhole || apart;
    }

    // The first child the open refuses, the document read as the open reads it; none when it
    // reads every child.
    std::optional<size_t> Refused() const { return m_whole ? m_firstNotWhole : m_firstNotApart; }

private:
    QByteArray m_prefix;
    size_t m_taken = 0;
    size_t m_lists = 0; // the lists left out of the children taken, numbered through the document
    bool m_whole = false;
    std::optional<size_t> m_firstNotWhole, m_firstNotApart;
};

// Writes the document a piece at a time: the root without its children, then each child from a
// document of its own, so that writing holds one child's tree and text at a time and not the
// model's whole; the text is the same as the whole document's. The reader reads each child alone:
// a child beyond what it takes raises here, so the caller replaces no file with what its own
// reading would refuse.
void WriteModelPieces(const TMd* root, const QString& version, int options,
                      const std::function<void(const QByteArray&)>& write, qint64 memoryBound = -1)
{
    if (!root)
        throw EMvModelException(QStringLiteral("TModelManager.SaveToStream: there is no root node to save."));
    // Measured before anything is written, by the rule the open measures what it read: a model
    // past the bound is refused before its text is made.
    if (memoryBound >= 0 && MdTreeMemory(root) > memoryBound)
        throw EMvModelMemory(
            QStringLiteral("TModelManager.SaveToStream: the model would take more than %1 bytes to read.").arg(memoryBound));
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    QString head, tail;
    {
        vn::XmlDocument document;
        vn::XmlNode top = document.CreateDocumentElement(QStringLiteral("xml-model-manager"));
        AppendTextElement(top, QStringLiteral("app-version"), version);
        AppendTextElement(top, QStringLiteral("file-version"), kFileVersion);
        // Without a child to write the list is written as it is (empty).
        bool anyStored = false;
        for (int i = 0; i < root->GetChildCount() && !anyStored; ++i)
            anyStored = root->GetChild(i)->Stored();
        const TMd* const outer = std::exchange(t_markChildrenOf, anyStored ? root : nullptr);
        const auto restore = qScopeGuard([outer] { t_markChildrenOf = outer; });
        root->WriteXml(top, options);
        head = declaration + QStringLiteral("\r\n") + top.ToString();
    }
    const QString mark = QStringLiteral("<!--%1-->").arg(kChildrenMark);
    const qsizetype at = head.indexOf(mark);
    if (at >= 0) {
        tail = head.mid(at + mark.size());
        head.truncate(at);
    }
    write(vn::XmlEncode(head, vn::XmlEncoding::Windows1252));
    head.clear();
    const QByteArray prefix = declaration.toLatin1();
    if (at >= 0) {
        // The children are written side by side, a few ahead of the one passed on, and passed on
        // in their order; the text is the same as written one after the other.
        struct Piece
        {
            QByteArray Text;
            TChildReading Reading;
        };
        const bool cellsAsText = g_cellsAsText.load();
        const auto writeChild = [&prefix, options, cellsAsText](const TMd* child) {
            Piece piece;
            std::vector<TTextRange> plainLists;
            piece.Text = ChildText(child, options, cellsAsText, plainLists);
            if (piece.Text.isNull())
                piece.Text = ChildText(child, options, false, plainLists);
            piece.Reading = MeasureChildReading(prefix, piece.Text, plainLists);
            return piece;
        };
        std::vector<const TMd*> children;
        for (int i = 0; i < root->GetChildCount(); ++i) {
            if (root->GetChild(i)->Stored())
                children.push_back(root->GetChild(i));
        }
        const size_t ahead = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        std::deque<std::future<Piece>> written;
        size_t next = 0;
        const auto startNext = [&] {
            const TMd* child = children[next++];
            written.push_back(vn::RunOnWorkerThread([&writeChild, child] { return writeChild(child); }));
        };
        // Whatever way this ends, no thread is left writing a child of the tree.
        const auto waitAll = qScopeGuard([&written] {
            for (std::future<Piece>& piece : written) {
                if (piece.valid())
                    piece.wait();
            }
        });
        // A node the open could not read back refuses the save before any file is replaced.
        const auto refuse = [&children](size_t i) {
            return ENumberedMessage(kMsgNodeTooLargeToSave,
                                    children[i]->GetCaption().isEmpty() ? children[i]->Name() : children[i]->GetCaption());
        };
        TReadBack readBack(prefix);
        for (size_t i = 0; i < children.size(); ++i) {
            while (next < children.size() && next < i + ahead)
                startNext();
            Piece piece = written.front().get();
            written.pop_front();
            if (!readBack.Take(piece.Reading, piece.Text))
                throw refuse(i);
            write(piece.Text);
        }
        if (const std::optional<size_t> refused = readBack.Refused())
            throw refuse(*refused);
    }
    write(vn::XmlEncode(tail, vn::XmlEncoding::Windows1252));
}

} // namespace

void SetModelXmlCellsAsText(bool asText)
{
    g_cellsAsText = asText;
}

QByteArray ModelXmlBytes(const TMd* root, const QString& version, int options)
{
    QByteArray bytes;
    WriteModelPieces(root, version, options, [&bytes](const QByteArray& piece) { bytes += piece; });
    return bytes;
}

void WriteModelXml(const TMd* root, const QString& version, int options, QIODevice& stream, qint64 memoryBound)
{
    WriteModelPieces(
        root, version, options,
        [&stream](const QByteArray& piece) {
            if (stream.write(piece) != piece.size())
                throw EInOutError(QStringLiteral("TXml.WriteModelXml: %1").arg(stream.errorString()));
        },
        memoryBound);
}

// --- the manager's load and save ---------------------------------------------------------------

void TModelManager::LoadFromStream(const QString& version, QIODevice& stream, TModelXmlRead read)
{
    DetachRoot().reset();
    TModelXmlContent content = ReadModelXml(stream, read);
    AttachRoot(std::move(content.Root));
    if (m_root)
        m_root->NotifySubtree(omkChanged);
    DoManagerLoaded(version, content.AppVersion);
}

void TModelManager::SaveToStream(const QString& version, QIODevice& stream, int options, qint64 memoryBound) const
{
    WriteModelXml(m_root.get(), version, options, stream, memoryBound);
}

void TModelManager::SaveToFile(const QString& version, const QString& fileName, int options) const
{
    const QByteArray bytes = ModelXmlBytes(m_root.get(), version, options);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("TModelManager.SaveToFile: cannot write %1: %2").arg(fileName, file.errorString()));
}
