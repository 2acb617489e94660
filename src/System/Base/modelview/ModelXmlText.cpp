#include "System/Base/modelview/ModelXmlText.h"

#include "platform/XmlDom.h"

#include <QScopeGuard>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

// How the tag scan classes a byte: a byte that ends an element's name, the end of a tag, a quote.
enum : unsigned char { kEndsName = 1, kEndsTag = 2, kQuote = 4 };

struct TagBytes
{
    unsigned char Kind[256] = {};
    constexpr TagBytes()
    {
        for (const unsigned char c : {' ', '\t', '\r', '\n', '/'})
            Kind[c] = kEndsName;
        Kind[unsigned('>')] = kEndsName | kEndsTag;
        Kind[unsigned('"')] = kQuote;
        Kind[unsigned('\'')] = kQuote;
    }
};
constexpr TagBytes kTagBytes;

// The first "<" from `at` on, or -1. Eight bytes at a time without a call: most runs of text
// between two tags of a model are a few bytes long.
qsizetype NextTagOpen(const char* text, qsizetype at, qsizetype size)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::little) {
        for (; size - at >= 8; at += 8) {
            quint64 word;
            std::memcpy(&word, text + at, 8);
            const quint64 x = word ^ (kOnes * '<');
            // The lowest byte that is zero in x sets its high bit here (bytes above it may too).
            if (const quint64 zero = (x - kOnes) & ~x & kHighBits)
                return at + std::countr_zero(zero) / 8;
        }
    }
    const void* open = std::memchr(text + at, '<', size_t(size - at));
    return open ? static_cast<const char*>(open) - text : -1;
}

// Finds the "md" elements of the first "mdl" of the first "md" of the document element, as
// the readers find them, or scans one such element alone. Elements, comments, CDATA sections and processing instructions are
// stepped over as the parser reads them; false when the text cannot be split (then it is read
// whole, and the parser says what is wrong with it). Only the declaration, comments, processing
// instructions and white space may stand before the document element, and a document type is read
// by the parser alone: where the scan could take other markup otherwise than the parser, such as a
// "]>" in a comment of an internal subset or text where the parser looks for the root, it
// leaves the text whole.
bool FindRootChildren(QByteArrayView bytes, TModelTextPart part, TModelTextScan& scan,
                      const std::vector<TTextRange>& plainCellLists)
{
    std::vector<TTextRange>& children = scan.Children;
    std::vector<TTextRange>& columnCells = scan.Lifted;
    int& childDepth = scan.ChildDepth;
    bool& listsPlain = scan.ListsPlain;
    children.clear();
    columnCells.clear();
    listsPlain = true;
    // A column's cell list, as the writer puts it right after the column's class: "<cs>TColMd</cs>
    // <mdl>". A list with attributes anywhere leaves every list in the text: the mark that stands
    // for a list left out is an attribute, and must be known for one.
    // Only the list of a node whose class that is (its first "cs") is left out: a node of another
    // class may read its list otherwise than as a column's cells.
    static constexpr std::string_view kColumnClass = "<cs>TColMd</cs>";
    // Whether the element open at each depth has a "cs" child yet, and whether the last "cs" was
    // its element's first; depths past the readers' bound leave no list out (see SplitModelText).
    std::array<bool, vn::kMaxReadDepth + 1> hasClass{};
    bool firstClass = false;
    qsizetype cellsStart = -1;
    int cellsDepth = 0;
    const auto plainLists = qScopeGuard([&] {
        if (!listsPlain)
            columnCells.clear();
    });
    // The deepest a tag opens within a child: its nodes nest at most that deep below it, less the
    // levels above it (and a little text of the deepest element).
    int deepest = 0;
    const auto done = qScopeGuard([&] { childDepth = std::max(0, deepest - 3); });
    const char* text = bytes.constData();
    const qsizetype size = bytes.size();
    const unsigned char* kind = kTagBytes.Kind;
    auto startsAt = [&](qsizetype at, std::string_view word) {
        return at + qsizetype(word.size()) <= size && std::memcmp(text + at, word.data(), word.size()) == 0;
    };
    auto after = [&](qsizetype at, const char* end) -> qsizetype {
        const qsizetype found = bytes.indexOf(QByteArrayView(end), at);
        return found < 0 ? -1 : found + qsizetype(qstrlen(end));
    };
    // 0: before the document element, 1: in it, 2: in the root node, 3: in its child list. A child
    // alone is scanned as it stands there.
    const bool oneChild = part == TModelTextPart::RootChild;
    int stage = oneChild ? 3 : 0;
    int depth = oneChild ? 3 : 0;
    qsizetype childStart = -1;
    qsizetype at = 0;
    size_t nextPlain = 0;
    while (at < size) {
        // A list of plain cells starts right after its "<mdl>": each cell opens an "md" and in it
        // its "cs", which is its first class, and leaves the depth as it found it.
        while (nextPlain < plainCellLists.size() && plainCellLists[nextPlain].first < at)
            ++nextPlain;
        if (nextPlain < plainCellLists.size() && plainCellLists[nextPlain].first == at
            && plainCellLists[nextPlain].second > at) {
            if (stage == 3 && childStart >= 0)
                deepest = std::max(deepest, depth + 2);
            firstClass = true;
            at = plainCellLists[nextPlain++].second;
            continue;
        }
        const qsizetype textStart = at;
        at = NextTagOpen(text, at, size);
        // Text before the document element is the parser's to judge (it looks there for the root).
        if (stage == 0) {
            for (qsizetype p = textStart; p < (at < 0 ? size : at); ++p) {
                if (!(text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n'))
                    return false;
            }
        }
        if (at < 0)
            break;
        // Most tags are elements and end tags; other markup starts "<!" or "<?".
        const char second = at + 1 < size ? text[at + 1] : '\0';
        if (second == '!' || second == '?') {
            if (startsAt(at, "<!--")) {
                at = after(at + 4, "-->");
            } else if (startsAt(at, "<![CDATA[") && stage > 0) {
                at = after(at + 9, "]]>");
            } else if (startsAt(at, "<?")) {
                at = after(at + 2, "?>");
            } else {
                // A document type (or markup the parser refuses): read whole.
                return false;
            }
        } else if (second == '/') {
            qsizetype end = at + 2;
            while (end < size && text[end] != '>')
                ++end;
            if (end >= size || depth == 0)
                return false;
            --depth;
            if (cellsStart >= 0 && depth == cellsDepth) {
                columnCells.emplace_back(cellsStart, end + 1);
                cellsStart = -1;
            }
            if (stage == 3 && depth == 3 && childStart >= 0) {
                children.emplace_back(childStart, end + 1);
                childStart = -1;
                cellsStart = -1;
            }
            if (depth < stage)
                return true;
            at = end + 1;
        } else {
            // The name runs to white space, "/" or ">"; quotes in it are its own characters.
            qsizetype p = at + 1;
            while (p < size && !(kind[uchar(text[p])] & kEndsName))
                ++p;
            const qsizetype nameSize = p - at - 1;
            // Then attributes to the ">" outside their quoted values.
            for (; p < size; ++p) {
                const unsigned char k = kind[uchar(text[p])];
                if (k & kEndsTag)
                    break;
                if (k & kQuote) {
                    const void* close = std::memchr(text + p + 1, text[p], size_t(size - p - 1));
                    if (!close)
                        return false;
                    p = static_cast<const char*>(close) - text;
                }
            }
            if (p >= size || nameSize == 0)
                return false;
            const bool empty = text[p - 1] == '/';
            if (nameSize == 2 && text[at + 1] == 'c' && text[at + 2] == 's') {
                const bool kept = depth < qsizetype(hasClass.size());
                firstClass = kept && !hasClass[size_t(depth)];
                if (kept)
                    hasClass[size_t(depth)] = true;
            } else if (nameSize == 3 && std::memcmp(text + at + 1, "mdl", 3) == 0) {
                if (p != at + 4 + qsizetype(empty))
                    listsPlain = false;
                else if (!empty && stage == 3 && childStart >= 0 && depth > 3 && cellsStart < 0 && firstClass
                         && at >= qsizetype(kColumnClass.size())
                         && std::memcmp(text + at - kColumnClass.size(), kColumnClass.data(), kColumnClass.size()) == 0) {
                    cellsStart = at;
                    cellsDepth = depth;
                }
            }
            // Only the names of the first levels tell where the children stand.
            if (depth <= 3) {
                const QByteArrayView name(text + at + 1, nameSize);
                if (stage == 0 && depth == 0)
                    stage = 1;
                else if (stage == 1 && depth == 1 && name == "md")
                    stage = 2;
                else if (stage == 2 && depth == 2 && name == "mdl")
                    stage = 3;
                else if (stage == 3 && depth == 3 && name == "md")
                    childStart = at;
            }
            if (empty) {
                if (stage == 3 && depth == 3 && childStart >= 0) {
                    children.emplace_back(childStart, p + 1);
                    childStart = -1;
                }
                // An empty document element, root node or child list holds nothing to split.
                if ((stage == 1 && depth == 0) || (stage == 2 && depth == 1) || (stage == 3 && depth == 2))
                    return true;
            } else {
                ++depth;
                if (depth < qsizetype(hasClass.size()))
                    hasClass[size_t(depth)] = false;
                if (stage == 3 && childStart >= 0)
                    deepest = std::max(deepest, depth);
            }
            at = p + 1;
        }
        if (at < 0)
            return false;
    }
    return true;
}

} // namespace

bool ScanModelText(QByteArrayView bytes, TModelTextPart part, TModelTextScan& scan,
                   const std::vector<TTextRange>& plainCellLists)
{
    return FindRootChildren(bytes, part, scan, plainCellLists);
}

std::vector<QByteArrayView> LiftedPieceParts(QByteArrayView prefix, QByteArrayView bytes, qsizetype start, qsizetype end,
                                             const std::vector<TTextRange>& lifted, size_t& next, size_t numbered,
                                             std::deque<QByteArray>& marks)
{
    std::vector<QByteArrayView> parts{prefix};
    qsizetype kept = start;
    for (; next < lifted.size() && lifted[next].second <= end; ++next) {
        const auto [listStart, listEnd] = lifted[next];
        if (listStart < kept)
            continue;
        parts.push_back(bytes.sliced(kept, listStart - kept));
        parts.push_back(marks.emplace_back("<mdl lifted=\"" + QByteArray::number(qulonglong(next + numbered)) + "\"/>"));
        kept = listEnd;
    }
    parts.push_back(bytes.sliced(kept, end - kept));
    return parts;
}

QByteArray LiftedPieceText(QByteArrayView prefix, QByteArrayView bytes, qsizetype start, qsizetype end,
                           const std::vector<TTextRange>& lifted, size_t& next, size_t numbered)
{
    std::deque<QByteArray> marks;
    const std::vector<QByteArrayView> parts = LiftedPieceParts(prefix, bytes, start, end, lifted, next, numbered, marks);
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    QByteArray text;
    text.reserve(size);
    for (QByteArrayView part : parts)
        text += part;
    return text;
}
