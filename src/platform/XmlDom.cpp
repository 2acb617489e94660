#include "platform/XmlDom.h"

#include "platform/Text8.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <pugixml.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vn {

namespace {

enum class InputEncoding { Utf8, Windows1252, Auto };

// What the parser takes for a text, at most: its copy of the text, a node for every tag that
// opens and every run of text after a tag, an attribute for every "=". A tree takes up to sixteen
// times its text (a node for every "<a/>"), so a few MB of packed input could otherwise take
// gigabytes before anyone saw the document. pugixml (not built compact) takes 64 bytes for a node
// and 40 for an attribute from pages of 32 KB, each with a header of less than a hundred bytes.
constexpr size_t kNodeBytes = 72;
constexpr size_t kAttributeBytes = 48;

// The text as one, in the parts it is held in (the counts are those of the parts joined).
using TextParts = std::span<const QByteArrayView>;

qsizetype PartsSize(TextParts parts)
{
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    return size;
}

// Counts the pairs of bytes that start at p[0] to p[last - 1].
void CountMarkup(const uchar* p, qsizetype last, size_t& nodes, size_t& attributes)
{
    // Without branches, so that the count runs at the speed of the memory.
    for (qsizetype i = 0; i < last; ++i) {
        const uchar c = p[i];
        const uchar next = p[i + 1];
        nodes += size_t(c == '<') & size_t(next != '/');
        nodes += size_t(c == '>') & size_t(next != '<');
        attributes += size_t(c == '=');
    }
}

size_t TreeMemoryBound(TextParts parts, size_t textBytes)
{
    size_t nodes = 1;
    size_t attributes = 0;
    int before = -1; // the last byte of the parts counted so far
    for (QByteArrayView part : parts) {
        if (part.isEmpty())
            continue;
        const auto* p = reinterpret_cast<const uchar*>(part.data());
        if (before >= 0) {
            const uchar across[2] = {uchar(before), p[0]};
            CountMarkup(across, 1, nodes, attributes);
        }
        CountMarkup(p, part.size() - 1, nodes, attributes);
        before = p[part.size() - 1];
    }
    nodes += before == '<';
    attributes += before == '=';
    return textBytes + nodes * kNodeBytes + attributes * kAttributeBytes;
}

// The most TreeMemoryBound can answer for a text of that size, whatever its bytes: a byte is one
// of "<", ">" and "=" at most, so it adds a node or an attribute (which takes less) or nothing.
size_t TreeMemoryCeiling(qsizetype size, size_t textBytes)
{
    return textBytes + (size_t(size) + 1) * kNodeBytes;
}

// Whether `held` bytes and the tree of the text stay within what one document may take. Text short
// enough that no tree of its size could pass the bound (some 5 MB) is not counted byte by byte:
// the answer is the count's own.
bool TreeFitsDocumentMemory(size_t held, TextParts parts, size_t textBytes)
{
    const size_t limit = XmlDocument::kMaxDocumentMemory;
    if (held + TreeMemoryCeiling(PartsSize(parts), textBytes) <= limit)
        return true;
    return held + TreeMemoryBound(parts, textBytes) <= limit;
}

[[noreturn]] void RefuseDocumentMemory()
{
    throw EXmlDomError(QStringLiteral("XmlDocument.Load: the document would take more than %1 MB in memory")
                           .arg(XmlDocument::kMaxDocumentMemory >> 20));
}

void RequireWithinDocumentMemory(size_t bytes)
{
    if (bytes > XmlDocument::kMaxDocumentMemory)
        RefuseDocumentMemory();
}

// Reading holds the caller's input (`held` bytes), the text the parser reads and the tree: all
// together stay within what one document may take.
void RequireReadingMemory(size_t held, const QByteArray& utf8)
{
    const QByteArrayView text(utf8);
    if (!TreeFitsDocumentMemory(held, {&text, 1}, size_t(utf8.size())))
        RefuseDocumentMemory();
}

// Input to be converted may grow threefold: larger input is refused before it is converted.
void RequireConvertibleSize(qsizetype size)
{
    RequireWithinDocumentMemory(size_t(size) * 4);
}

// The UTF-8 of every byte of the upper half of Windows-1252, as FromText8 reads it: two bytes for
// most, three for the few characters past U+07FF (such as "€" and "–"); the letters of 0x80 to 0x9F
// such as "Š" and "Ž" take two.
struct Windows1252Utf8Table
{
    char Bytes[128][4] = {};
    unsigned char Sizes[128] = {};
    Windows1252Utf8Table()
    {
        for (int b = 0x80; b < 0x100; ++b) {
            const QByteArray utf8 = QString(FromText8Char(uchar(b), CodePage::Windows1252)).toUtf8();
            Sizes[b - 0x80] = uchar(utf8.size());
            std::memcpy(Bytes[b - 0x80], utf8.constData(), size_t(utf8.size()));
        }
    }
};

const Windows1252Utf8Table& Windows1252Utf8()
{
    static const Windows1252Utf8Table table;
    return table;
}

// The first byte from p on that is not ASCII, or end: sixteen or eight bytes at a time, as 8-bit
// documents hold long runs of ASCII between a few letters such as "æøå".
const char* SkipAscii(const char* p, const char* end)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        if (const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
            return p + std::countr_zero(unsigned(high));
    }
#endif
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (const quint64 high = word & kHighBits) {
            if constexpr (std::endian::native == std::endian::little)
                return p + std::countr_zero(high) / 8;
            break;
        }
        p += 8;
    }
    while (p < end && uchar(*p) < 0x80)
        ++p;
    return p;
}

QByteArray Windows1252ToUtf8(const QByteArray& bytes)
{
    const Windows1252Utf8Table& table = Windows1252Utf8();
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const char* const firstHigh = SkipAscii(begin, end);
    // ASCII reads the same in UTF-8: such text is taken as it is, without a copy.
    if (firstHigh == end)
        return bytes;
    qsizetype size = firstHigh - begin;
    for (const char* p = firstHigh; p < end;) {
        size += table.Sizes[uchar(*p) - 0x80];
        const char* run = SkipAscii(++p, end);
        size += run - p;
        p = run;
    }
    QByteArray utf8(size, Qt::Uninitialized);
    char* out = utf8.data();
    std::memcpy(out, begin, size_t(firstHigh - begin));
    out += firstHigh - begin;
    for (const char* p = firstHigh; p < end;) {
        const int high = uchar(*p) - 0x80;
        std::memcpy(out, table.Bytes[high], table.Sizes[high]);
        out += table.Sizes[high];
        const char* run = SkipAscii(++p, end);
        std::memcpy(out, p, size_t(run - p));
        out += run - p;
        p = run;
    }
    return utf8;
}

// The encoding named in the declaration of 8-bit or UTF-8 input; the byte-order marks and
// UTF-16/32 input are left to the parser.
InputEncoding SniffEncoding(const QByteArray& bytes, QString& declared)
{
    declared.clear();
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return InputEncoding::Auto;
    if (bytes.size() >= 2 && (bytes.at(0) == '\0' || bytes.at(1) == '\0'))
        return InputEncoding::Auto;
    if (!bytes.startsWith("<?xml"))
        return InputEncoding::Utf8;
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return InputEncoding::Utf8;
    static const QRegularExpression encodingRx(
        QStringLiteral("\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = encodingRx.match(QString::fromLatin1(bytes.left(end)));
    if (!m.hasMatch())
        return InputEncoding::Utf8;
    declared = m.captured(1);
    const QString name = declared.toLower().remove(u'_').remove(u'-');
    if (name == u"iso88591" || name == u"latin1" || name == u"l1" || name == u"windows1252" ||
        name == u"cp1252")
        return InputEncoding::Windows1252;
    if (name == u"utf8" || name == u"usascii" || name == u"ascii")
        return InputEncoding::Utf8;
    // The declaration was read as ASCII, so the text is no UTF-16 or UTF-32 whatever it says.
    if (name.startsWith(u"utf16") || name.startsWith(u"utf32"))
        return InputEncoding::Utf8;
    throw EXmlDomError(QStringLiteral("XmlDocument.Load: unsupported encoding \"%1\"").arg(declared));
}

struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), size);
    }
};

QString FromUtf8(const char* text)
{
    // Most texts of a document are ASCII: those need no decoder.
    const char* p = text;
    while (uchar(*p) - 1u < 0x7Fu)
        ++p;
    if (*p == '\0')
        return QString::fromLatin1(text, p - text);
    return FromUtf8Text(QByteArrayView(text));
}

QString PrefixOf(const QString& qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? QString() : qualified.left(colon);
}

QString LocalOf(const QString& qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// A pugixml node handle is the pointer to its node and nothing else, and copies as one: handles
// are made and taken apart by copying the bits, not through pugixml's calls, as readers walk
// millions of nodes.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_node>);

pugi::xml_node Pugi(pugi::xml_node_struct* node)
{
    return std::bit_cast<pugi::xml_node>(node);
}

pugi::xml_node_struct* Raw(pugi::xml_node node)
{
    return std::bit_cast<pugi::xml_node_struct*>(node);
}

} // namespace

namespace {

// Where a character of a written document stands.
enum class Context { Text, Tag, AttributeValue, Markup };

// Walks a document as the writers produce it and tells for every character whether it is
// character data (text or an attribute value), where a reference may stand for it. Char is the
// unit of the text: a code point, or a byte of UTF-8 (the markup is all ASCII).
template <typename Char>
class DocumentWalk
{
public:
    explicit DocumentWalk(std::basic_string_view<Char> text) : m_text(text) {}

    Context Next(size_t i)
    {
        const Char c = m_text[i];
        switch (m_context) {
        case Context::Text:
            if (c == '<') {
                m_context = Context::Tag;
                if (At(i, "<!--"))
                    EnterMarkup(i + 4, "-->");
                else if (At(i, "<![CDATA["))
                    EnterMarkup(i + 9, "]]>");
                else if (At(i, "<?"))
                    EnterMarkup(i + 2, "?>");
                else if (At(i, "<!"))
                    EnterDocType(i + 2);
                return m_context == Context::Tag ? Context::Tag : Context::Markup;
            }
            return Context::Text;
        case Context::Tag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_context = Context::AttributeValue;
            } else if (c == '>') {
                m_context = Context::Text;
            }
            return Context::Tag;
        case Context::AttributeValue:
            if (c == m_quote) {
                m_context = Context::Tag;
                return Context::Tag;
            }
            return Context::AttributeValue;
        case Context::Markup:
            if (m_docType) {
                DocTypeNext(i);
                return Context::Markup;
            }
            // The end counts only after the opening ("<!-->" opens a comment, it does not end it).
            if (i + 1 >= m_contentStart + m_end.size() && At(i + 1 - m_end.size(), m_end))
                m_context = Context::Text;
            return Context::Markup;
        }
        return Context::Markup;
    }

private:
    bool At(size_t i, std::string_view word) const
    {
        if (i + word.size() > m_text.size())
            return false;
        for (size_t k = 0; k < word.size(); ++k) {
            if (m_text[i + k] != Char(word[k]))
                return false;
        }
        return true;
    }
    void EnterMarkup(size_t contentStart, std::string_view end)
    {
        m_context = Context::Markup;
        m_contentStart = contentStart;
        m_end = end;
        m_docType = false;
    }

    // A document type ends where the parser ends it: at the first ">" outside the declarations,
    // comments, processing instructions and quoted strings of its internal subset. Their ends
    // are found as the parser finds them, so a "]>" in a comment there ends nothing.
    void EnterDocType(size_t contentStart)
    {
        m_context = Context::Markup;
        m_docType = true;
        m_skipTo = contentStart;
        m_depth = 0;
    }
    void DocTypeNext(size_t i)
    {
        if (i < m_skipTo)
            return;
        const Char c = m_text[i];
        if (At(i, "<!") && !At(i + 2, "-")) {
            if (At(i + 2, "[")) {
                m_skipTo = IgnoreSectionEnd(i + 3);
            } else {
                m_skipTo = i + 2;
                ++m_depth;
            }
        } else if (c == '"' || c == '\'') {
            m_skipTo = After(i + 1, std::string_view(c == '"' ? "\"" : "'"));
        } else if (At(i, "<?")) {
            m_skipTo = After(i + 2, "?>");
        } else if (At(i, "<!--")) {
            m_skipTo = After(i + 4, "-->");
        } else if (c == '>') {
            if (m_depth == 0)
                m_context = Context::Text;
            else
                --m_depth;
        }
    }
    // Just past the first `word` from `from` on; the end of the text when there is none.
    size_t After(size_t from, std::string_view word) const
    {
        for (size_t k = from; k < m_text.size(); ++k) {
            if (At(k, word))
                return k + word.size();
        }
        return m_text.size();
    }
    // Just past the "]]>" that closes an ignored section, nested ones within it closed first.
    size_t IgnoreSectionEnd(size_t from) const
    {
        int depth = 0;
        for (size_t k = from; k < m_text.size(); ++k) {
            if (At(k, "<![")) {
                ++depth;
                k += 2;
            } else if (At(k, "]]>")) {
                if (depth-- == 0)
                    return k + 3;
                k += 2;
            }
        }
        return m_text.size();
    }

    std::basic_string_view<Char> m_text;
    Context m_context = Context::Text;
    Char m_quote = 0;
    size_t m_contentStart = 0;
    std::string_view m_end;
    bool m_docType = false;
    size_t m_skipTo = 0;
    int m_depth = 0;
};

// The parser ends lines with a line feed wherever a carriage return stands, so a carriage return
// of a text (read from "&#13;") is written as that reference: written raw it would come back as a
// line feed. Attribute values have theirs escaped already; comments, CDATA sections and
// processing instructions know no references.
void EscapeCarriageReturnsInText(std::string& utf8, size_t from)
{
    if (utf8.find('\r', from) == std::string::npos)
        return;
    const std::string_view node = std::string_view(utf8).substr(from);
    std::string out;
    out.reserve(node.size() + 64);
    DocumentWalk<char> walk(node);
    for (size_t i = 0; i < node.size(); ++i) {
        const Context context = walk.Next(i);
        if (node[i] == '\r' && context == Context::Text)
            out += "&#13;";
        else
            out += node[i];
    }
    utf8.replace(from, std::string::npos, out);
}

} // namespace

namespace {

// Text whose every character Windows-1252 holds is written byte for byte wherever it stands: only a
// character it lacks depends on its place (a reference in text, refused elsewhere). False, with
// nothing promised of `out`, when the text holds such a character or a surrogate.
bool EncodeEveryCharacter(const QString& text, QByteArray& out)
{
    const qsizetype size = text.size();
    out.resize(size);
    char* const to = out.data();
    const auto* const from = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    while (i < size) {
        // ASCII runs, the most of any model document, are copied as they are.
        while (i < size && from[i] < 0x80) {
            to[i] = char(from[i]);
            ++i;
        }
        if (i == size)
            break;
        if (QChar::isSurrogate(from[i]))
            return false;
        const uchar b = ToText8Char(from[i], CodePage::Windows1252);
        if (b == '?')
            return false;
        to[i++] = char(b);
    }
    return true;
}

// Written UTF-8 in Windows-1252, where every character has its byte there (as
// EncodeEveryCharacter); false where one has not.
bool EncodeEveryUtf8Character(std::string_view text, QByteArray& out)
{
    out.resize(qsizetype(text.size()));
    char* to = out.data();
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            *to++ = char(*p++);
            continue;
        }
        // Two- and three-byte sequences only: the code page holds nothing beyond U+FFFF.
        char32_t ch = 0;
        if ((*p & 0xE0) == 0xC0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            ch = char32_t(*p & 0x1F) << 6 | char32_t(p[1] & 0x3F);
            p += 2;
        } else if ((*p & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            ch = char32_t(*p & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | char32_t(p[2] & 0x3F);
            p += 3;
        } else {
            return false;
        }
        if (ch < 0x80 || (ch >= 0xD800 && ch <= 0xDFFF))
            return false;
        const uchar b = ToText8Char(ch, CodePage::Windows1252);
        if (b == '?')
            return false;
        *to++ = char(b);
    }
    out.truncate(to - out.data());
    return true;
}

} // namespace

QByteArray XmlEncode(const QString& text, XmlEncoding encoding)
{
    if (encoding == XmlEncoding::Utf8)
        return text.toUtf8();
    {
        QByteArray out;
        if (EncodeEveryCharacter(text, out))
            return out;
    }
    const QList<uint> ucs4 = text.toUcs4();
    const std::u32string chars(ucs4.begin(), ucs4.end());
    QByteArray out;
    out.reserve(text.size());
    DocumentWalk<char32_t> walk{std::u32string_view(chars)};
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t ch = chars[i];
        const Context context = walk.Next(i);
        const uchar b = ToText8Char(ch, CodePage::Windows1252);
        if (b != '?' || ch == U'?') {
            out.append(char(b));
        } else if (context == Context::Text || context == Context::AttributeValue) {
            out.append("&#" + QByteArray::number(uint(ch)) + ';');
        } else {
            // A reference in a name, comment, CDATA section or processing instruction would be
            // read as its own characters: the text would change.
            throw EXmlDomError(QStringLiteral("The character U+%1 cannot be written in Windows-1252 outside text and "
                                              "attribute values")
                                   .arg(QString::number(uint(ch), 16).toUpper().rightJustified(4, u'0')));
        }
    }
    return out;
}

QString XmlDeclaration(XmlEncoding encoding)
{
    return encoding == XmlEncoding::Utf8
               ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
               : QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
}

namespace {

// Empty text reads as no text, as XmlNode::Text answers for an element without one; ASCII reads
// the same in every encoding Load takes.
bool ReadAsciiOrEmpty(QByteArrayView bytes, QString& text)
{
    if (SkipAscii(bytes.data(), bytes.data() + bytes.size()) != bytes.data() + bytes.size())
        return false;
    text = bytes.isEmpty() ? QString() : QString::fromLatin1(bytes);
    return true;
}

bool ReadWindows1252Text(QByteArrayView bytes, QString& text)
{
    if (!ReadAsciiOrEmpty(bytes, text))
        text = FromText8(bytes.data(), bytes.size(), CodePage::Windows1252);
    return true;
}

// Input that is no valid UTF-8 is decoded whole before the parse: its texts are left to that.
bool ReadUtf8Text(QByteArrayView bytes, QString& text)
{
    if (ReadAsciiOrEmpty(bytes, text))
        return true;
    if (!bytes.isValidUtf8())
        return false;
    text = FromUtf8Text(bytes);
    return true;
}

} // namespace

bool PlainTextReaderTakesAll(XmlPlainTextReader read)
{
    return read == &ReadWindows1252Text;
}

XmlPlainTextReader PlainTextReaderFor(const QByteArray& start)
{
    QString declared;
    try {
        switch (SniffEncoding(start, declared)) {
        case InputEncoding::Windows1252: return &ReadWindows1252Text;
        case InputEncoding::Utf8: return &ReadUtf8Text;
        case InputEncoding::Auto: return nullptr;
        }
    } catch (const EXmlDomError&) {
    }
    return nullptr;
}

namespace {

// The encoding Load reads the bytes in; false when it refuses their declaration.
bool EncodingOfParts(TextParts parts, InputEncoding& encoding)
{
    QString declared;
    try {
        // A first part that holds the whole declaration decides the encoding alone; else the
        // parts are joined up to the one that ends it.
        qsizetype through = 0;
        while (through < qsizetype(parts.size()) && !parts[size_t(through)].contains("?>"))
            ++through;
        if (through == 0 || parts.size() <= 1) {
            const QByteArrayView first = parts.empty() ? QByteArrayView() : parts.front();
            encoding = SniffEncoding(QByteArray::fromRawData(first.data(), first.size()), declared);
        } else {
            QByteArray joined;
            for (qsizetype i = 0; i <= through && i < qsizetype(parts.size()); ++i)
                joined += parts[size_t(i)];
            encoding = SniffEncoding(joined, declared);
        }
    } catch (const EXmlDomError&) {
        return false;
    }
    return true;
}

// The bytes of 8-bit input in UTF-8, byte for byte as Load converts it (Windows1252ToUtf8).
size_t Windows1252Utf8Size(TextParts parts)
{
    const Windows1252Utf8Table& table = Windows1252Utf8();
    size_t utf8Bytes = 0;
    for (QByteArrayView part : parts) {
        const char* const end = part.data() + part.size();
        for (const char* p = part.data(); p < end;) {
            const char* run = SkipAscii(p, end);
            utf8Bytes += size_t(run - p);
            if (run == end)
                break;
            utf8Bytes += table.Sizes[uchar(*run) - 0x80];
            p = run + 1;
        }
    }
    return utf8Bytes;
}

} // namespace

bool FitsDocumentMemory(std::span<const QByteArrayView> parts)
{
    InputEncoding encoding = InputEncoding::Auto;
    if (!EncodingOfParts(parts, encoding))
        return false;
    const size_t limit = XmlDocument::kMaxDocumentMemory;
    const qsizetype size = PartsSize(parts);
    if (encoding == InputEncoding::Utf8)
        return TreeFitsDocumentMemory(size_t(size), parts, size_t(size));
    if (size_t(size) * 4 > limit)
        return false;
    if (encoding != InputEncoding::Windows1252)
        return true;
    const size_t utf8Bytes = Windows1252Utf8Size(parts);
    return TreeFitsDocumentMemory(size_t(size) + utf8Bytes, parts, utf8Bytes);
}

bool FitsDocumentMemory(QByteArrayView head, QByteArrayView rest)
{
    const QByteArrayView parts[] = {head, rest};
    return FitsDocumentMemory(parts);
}

size_t DocumentReadingMemory(QByteArrayView head, QByteArrayView rest)
{
    const QByteArrayView parts[] = {head, rest};
    InputEncoding encoding = InputEncoding::Auto;
    if (!EncodingOfParts(parts, encoding))
        return 0;
    const qsizetype size = head.size() + rest.size();
    if (encoding == InputEncoding::Utf8)
        return size_t(size) + TreeMemoryBound(parts, size_t(size));
    if (encoding != InputEncoding::Windows1252)
        return 0;
    const size_t utf8Bytes = Windows1252Utf8Size(parts);
    return size_t(size) + utf8Bytes + TreeMemoryBound(parts, utf8Bytes);
}

int NodeDepth(const XmlNode& root)
{
    // Walks the parser's nodes directly: a reader asks this of every document it reads.
    const pugi::xml_node top(root.Handle());
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = top;
    while (node) {
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        pugi::xml_node next;
        while (node != top && !(next = node.next_sibling())) {
            node = node.parent();
            --depth;
        }
        if (node == top)
            break;
        node = next;
    }
    return deepest;
}

void RequireNodeDepth(const XmlNode& root, const QString& input, int limit)
{
    if (NodeDepth(root) > limit)
        throw EXmlDomError(QStringLiteral("%1: the elements nest more than %2 levels deep").arg(input).arg(limit));
}

// --- XmlAttribute ----------------------------------------------------------------------------

QString XmlAttribute::Name() const
{
    return FromUtf8(pugi::xml_attribute(m_attr).name());
}

QString XmlAttribute::LocalName() const
{
    return LocalOf(Name());
}

QString XmlAttribute::Prefix() const
{
    return PrefixOf(Name());
}

QString XmlAttribute::Value() const
{
    return FromUtf8(pugi::xml_attribute(m_attr).value());
}

void XmlAttribute::SetValue(const QString& value)
{
    pugi::xml_attribute(m_attr).set_value(value.toUtf8().constData());
}

XmlAttribute XmlAttribute::Next() const
{
    return XmlAttribute(pugi::xml_attribute(m_attr).next_attribute().internal_object());
}

// --- XmlNode ---------------------------------------------------------------------------------

XmlNodeType XmlNode::Type() const
{
    switch (Pugi(m_node).type()) {
    case pugi::node_document: return XmlNodeType::Document;
    case pugi::node_element: return XmlNodeType::Element;
    case pugi::node_pcdata: return XmlNodeType::Text;
    case pugi::node_cdata: return XmlNodeType::CData;
    case pugi::node_comment: return XmlNodeType::Comment;
    case pugi::node_pi: return XmlNodeType::ProcessingInstruction;
    case pugi::node_declaration: return XmlNodeType::Declaration;
    case pugi::node_doctype: return XmlNodeType::DocType;
    default: return XmlNodeType::Null;
    }
}

QString XmlNode::Name() const
{
    return FromUtf8(Pugi(m_node).name());
}

QString XmlNode::LocalName() const
{
    return LocalOf(Name());
}

QString XmlNode::Prefix() const
{
    return PrefixOf(Name());
}

void XmlNode::SetName(const QString& name)
{
    Pugi(m_node).set_name(name.toUtf8().constData());
}

QString XmlNode::NamespaceUri() const
{
    const QString prefix = Prefix();
    if (prefix == u"xml")
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    const QByteArray declName = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.toUtf8();
    for (pugi::xml_node n = Pugi(m_node); n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(declName.constData()))
            return FromUtf8(a.value());
    }
    return {};
}

QString XmlNode::Value() const
{
    return FromUtf8(Pugi(m_node).value());
}

void XmlNode::SetValue(const QString& value)
{
    Pugi(m_node).set_value(value.toUtf8().constData());
}

const char* XmlNode::SimpleTextUtf8() const
{
    const char* found = "";
    bool any = false;
    for (pugi::xml_node c = Pugi(m_node).first_child(); Raw(c); c = c.next_sibling()) {
        const pugi::xml_node_type type = c.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (any)
                return nullptr;
            any = true;
            found = c.value();
        }
    }
    return found;
}

QString XmlNode::Text() const
{
    if (const char* simple = SimpleTextUtf8())
        return *simple ? FromUtf8(simple) : QString();
    QString text;
    for (pugi::xml_node c : Pugi(m_node).children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += FromUtf8(c.value());
    }
    return text;
}

void XmlNode::SetText(const QString& text)
{
    RemoveChildren();
    if (!text.isEmpty())
        AppendText(text);
}

XmlNode XmlNode::Parent() const
{
    return XmlNode(Raw(Pugi(m_node).parent()));
}

XmlNode XmlNode::FirstChild() const
{
    return XmlNode(Raw(Pugi(m_node).first_child()));
}

XmlNode XmlNode::LastChild() const
{
    return XmlNode(Raw(Pugi(m_node).last_child()));
}

XmlNode XmlNode::NextSibling() const
{
    return XmlNode(Raw(Pugi(m_node).next_sibling()));
}

XmlNode XmlNode::PreviousSibling() const
{
    return XmlNode(Raw(Pugi(m_node).previous_sibling()));
}

std::vector<XmlNode> XmlNode::Children() const
{
    std::vector<XmlNode> result;
    for (pugi::xml_node c : Pugi(m_node).children())
        result.emplace_back(Raw(c));
    return result;
}

std::vector<XmlNode> XmlNode::ChildElements(const QString& name) const
{
    const QByteArray wanted = name.toUtf8();
    std::vector<XmlNode> result;
    for (pugi::xml_node c : Pugi(m_node).children()) {
        if (c.type() == pugi::node_element && (wanted.isEmpty() || wanted == c.name()))
            result.emplace_back(Raw(c));
    }
    return result;
}

XmlNode XmlNode::ChildElement(const QString& name) const
{
    return ChildElement(name.toUtf8().constData());
}

XmlNode XmlNode::ChildElement(const char* name) const
{
    // As pugixml's child(name), with the first letters told apart before a call: the readers ask
    // for a child of a node of a few children some hundred thousand times in a large file.
    for (pugi::xml_node c = Pugi(m_node).first_child(); c; c = c.next_sibling()) {
        const char* own = c.name();
        if (own[0] == name[0] && own[0] != '\0' && std::strcmp(own + 1, name + 1) == 0)
            return XmlNode(Raw(c));
    }
    return XmlNode();
}

const char* XmlNode::NameUtf8() const
{
    return Pugi(m_node).name();
}

XmlNode XmlNode::ChildElementNs(const QString& namespaceUri, const QString& localName) const
{
    for (const XmlNode& c : ChildElements()) {
        if (c.LocalName() == localName && c.NamespaceUri() == namespaceUri)
            return c;
    }
    return {};
}

std::vector<XmlAttribute> XmlNode::Attributes() const
{
    std::vector<XmlAttribute> result;
    for (pugi::xml_attribute a : Pugi(m_node).attributes())
        result.emplace_back(a.internal_object());
    return result;
}

XmlAttribute XmlNode::FirstAttribute() const
{
    return XmlAttribute(Pugi(m_node).first_attribute().internal_object());
}

XmlAttribute XmlNode::Attribute(const QString& name) const
{
    return XmlAttribute(Pugi(m_node).attribute(name.toUtf8().constData()).internal_object());
}

QString XmlNode::AttributeValue(const QString& name, const QString& fallback) const
{
    const XmlAttribute a = Attribute(name);
    return a ? a.Value() : fallback;
}

XmlAttribute XmlNode::SetAttribute(const QString& name, const QString& value)
{
    pugi::xml_node n = Pugi(m_node);
    const QByteArray key = name.toUtf8();
    pugi::xml_attribute a = n.attribute(key.constData());
    if (!a)
        a = n.append_attribute(key.constData());
    a.set_value(value.toUtf8().constData());
    return XmlAttribute(a.internal_object());
}

bool XmlNode::RemoveAttribute(const QString& name)
{
    return Pugi(m_node).remove_attribute(name.toUtf8().constData());
}

namespace {

// The text in UTF-8, as toUtf8 gives it, in a buffer of the thread's own: a model's save appends an
// element and a text for nearly every node, and the tree copies them into its own pages anyway.
const char* ScratchUtf8(const QString& text)
{
    thread_local std::string buffer;
    buffer.clear();
    const auto* const from = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i];
        if (c < 0x80) {
            buffer += char(c);
        } else if (c < 0x800) {
            buffer += char(0xC0 | (c >> 6));
            buffer += char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            buffer += char(0xE0 | (c >> 12));
            buffer += char(0x80 | ((c >> 6) & 0x3F));
            buffer += char(0x80 | (c & 0x3F));
        } else {
            // Pairs and lone halves as Qt converts them.
            const QByteArray utf8 = text.toUtf8();
            buffer.assign(utf8.constData(), size_t(utf8.size()));
            break;
        }
    }
    return buffer.c_str();
}

} // namespace

XmlNode XmlNode::AppendElement(const QString& name)
{
    return XmlNode(Raw(Pugi(m_node).append_child(ScratchUtf8(name))));
}

XmlNode XmlNode::AppendText(const QString& text)
{
    pugi::xml_node c = Pugi(m_node).append_child(pugi::node_pcdata);
    c.set_value(ScratchUtf8(text));
    return XmlNode(Raw(c));
}

XmlNode XmlNode::AppendCData(const QString& text)
{
    pugi::xml_node c = Pugi(m_node).append_child(pugi::node_cdata);
    c.set_value(text.toUtf8().constData());
    return XmlNode(Raw(c));
}

XmlNode XmlNode::AppendComment(const QString& text)
{
    pugi::xml_node c = Pugi(m_node).append_child(pugi::node_comment);
    c.set_value(text.toUtf8().constData());
    return XmlNode(Raw(c));
}

XmlNode XmlNode::InsertElementBefore(const QString& name, const XmlNode& before)
{
    pugi::xml_node c = Pugi(m_node).insert_child_before(name.toUtf8().constData(), Pugi(before.m_node));
    return XmlNode(Raw(c));
}

XmlNode XmlNode::AppendCopy(const XmlNode& source)
{
    return XmlNode(Raw(Pugi(m_node).append_copy(Pugi(source.m_node))));
}

XmlNode XmlNode::InsertCopyBefore(const XmlNode& source, const XmlNode& before)
{
    return XmlNode(Raw(Pugi(m_node).insert_copy_before(Pugi(source.m_node), Pugi(before.m_node))));
}

XmlNode XmlNode::InsertCopyAfter(const XmlNode& source, const XmlNode& after)
{
    return XmlNode(Raw(Pugi(m_node).insert_copy_after(Pugi(source.m_node), Pugi(after.m_node))));
}

XmlNode XmlNode::AppendMove(const XmlNode& node)
{
    return XmlNode(Raw(Pugi(m_node).append_move(Pugi(node.m_node))));
}

XmlNode XmlNode::InsertMoveBefore(const XmlNode& node, const XmlNode& before)
{
    return XmlNode(Raw(Pugi(m_node).insert_move_before(Pugi(node.m_node), Pugi(before.m_node))));
}

XmlNode XmlNode::InsertMoveAfter(const XmlNode& node, const XmlNode& after)
{
    return XmlNode(Raw(Pugi(m_node).insert_move_after(Pugi(node.m_node), Pugi(after.m_node))));
}

bool XmlNode::RemoveChild(const XmlNode& child)
{
    return Pugi(m_node).remove_child(Pugi(child.m_node));
}

void XmlNode::RemoveChildren()
{
    Pugi(m_node).remove_children();
}

QString XmlNode::ToString() const
{
    StringWriter writer;
    Pugi(m_node).print(writer, "", pugi::format_raw | pugi::format_no_declaration);
    return FromUtf8Text(writer.out);
}

QByteArray XmlNode::ToBytes(XmlEncoding encoding) const
{
    StringWriter writer;
    Pugi(m_node).print(writer, "", pugi::format_raw | pugi::format_no_declaration);
    if (encoding == XmlEncoding::Windows1252) {
        QByteArray out;
        if (EncodeEveryUtf8Character(writer.out, out))
            return out;
    }
    return XmlEncode(FromUtf8Text(writer.out), encoding);
}

// --- XmlDocument -----------------------------------------------------------------------------

XmlDocument::XmlDocument() : m_doc(std::make_unique<pugi::xml_document>())
{
}

XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

void XmlDocument::Parse(QByteArray text, bool forceUtf8)
{
    // Keep everything that was written: comments, declarations, processing instructions and
    // white-space-only text, so a document saved unchanged gives back the same text.
    const unsigned options = pugi::parse_full | pugi::parse_ws_pcdata;
    // Parsed where it lies, kept as long as the tree: the parser's own copy of a text converted
    // just now would be one more copy of the whole text. A text the caller still shares is
    // copied here instead.
    m_text = std::move(text);
    const pugi::xml_parse_result result = m_doc->load_buffer_inplace(
        m_text.data(), size_t(m_text.size()), options, forceUtf8 ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!result) {
        m_doc->reset();
        m_text.clear();
        throw EXmlDomError(QStringLiteral("XmlDocument.Load: %1 at offset %2")
                               .arg(QString::fromUtf8(result.description()))
                               .arg(qint64(result.offset)));
    }
    if (!m_doc->document_element()) {
        m_doc->reset();
        m_text.clear();
        throw EXmlDomError(QStringLiteral("XmlDocument.Load: no root element"));
    }
}

void XmlDocument::Load(const QByteArray& bytes)
{
    Clear();
    const InputEncoding encoding = SniffEncoding(bytes, m_declaredEncoding);
    if (encoding == InputEncoding::Windows1252) {
        RequireConvertibleSize(bytes.size());
        QByteArray utf8 = Windows1252ToUtf8(bytes);
        RequireReadingMemory(size_t(bytes.size()) + size_t(utf8.size()), utf8);
        Parse(std::move(utf8), true);
        return;
    }
    if (encoding == InputEncoding::Utf8 && QByteArrayView(bytes).isValidUtf8()) {
        RequireReadingMemory(size_t(bytes.size()), bytes);
        Parse(bytes, true);
        return;
    }
    // Other Unicode input is decoded here, by its byte-order mark or by how its "<" is written, so
    // that bytes that are no valid text are read as U+FFFD once: the parser would keep them as they
    // are, and every later reading would count them otherwise.
    RequireConvertibleSize(bytes.size());
    const auto unicode = QStringConverter::encodingForData(bytes, u'<');
    QStringDecoder decoder(unicode.value_or(QStringConverter::Utf8));
    QByteArray utf8;
    {
        // A surrogate pair must not be cut in two, so this text is decoded whole; the UTF-16 copy
        // is gone before the parse begins.
        const QString text = decoder.decode(bytes);
        utf8 = text.toUtf8();
    }
    RequireReadingMemory(size_t(bytes.size()) + size_t(utf8.size()), utf8);
    Parse(std::move(utf8), true);
}

void XmlDocument::LoadFile(const QString& fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlDomError(QStringLiteral("XmlDocument.LoadFile: cannot read %1: %2")
                               .arg(fileName, file.errorString()));
    Load(file.readAll());
}

void XmlDocument::LoadString(const QString& text)
{
    Clear();
    QString declared;
    try {
        SniffEncoding(text.toUtf8(), declared);
    } catch (const EXmlDomError&) {
        // The text is already decoded: whatever its declaration names does not matter.
    }
    m_declaredEncoding = declared;
    QByteArray utf8 = text.toUtf8();
    RequireReadingMemory(size_t(text.size()) * 2 + size_t(utf8.size()), utf8);
    Parse(std::move(utf8), true);
}

XmlNode XmlDocument::Document() const
{
    return XmlNode(m_doc->internal_object());
}

XmlNode XmlDocument::DocumentElement() const
{
    return XmlNode(m_doc->document_element().internal_object());
}

XmlNode XmlDocument::CreateDocumentElement(const QString& name)
{
    Clear();
    return Document().AppendElement(name);
}

void XmlDocument::Clear()
{
    m_doc->reset();
    m_text.clear();
    m_declaredEncoding.clear();
}

QByteArray XmlDocument::Save(XmlEncoding encoding, bool indent) const
{
    // A comment holding "--" (or ending in "-") cannot be written so that it reads back: the
    // writer would break it up.
    for (pugi::xml_node node = m_doc->first_child(); node;) {
        if (node.type() == pugi::node_comment) {
            const QByteArray text(node.value());
            if (text.contains("--") || text.endsWith('-'))
                throw EXmlDomError(QStringLiteral("XmlDocument.Save: a comment holding \"--\" cannot be written"));
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    StringWriter writer;
    const unsigned flags = (indent ? pugi::format_indent : pugi::format_raw) |
                           pugi::format_no_declaration;
    for (pugi::xml_node c : m_doc->children()) {
        if (c.type() == pugi::node_declaration)
            continue;
        const size_t start = writer.out.size();
        c.print(writer, "  ", flags);
        EscapeCarriageReturnsInText(writer.out, start);
        if (!indent)
            writer.out += "\r\n";
    }
    return XmlEncode(XmlDeclaration(encoding) + QStringLiteral("\r\n") + FromUtf8Text(writer.out),
                     encoding);
}

void XmlDocument::SaveFile(const QString& fileName, XmlEncoding encoding, bool indent) const
{
    QSaveFile file(fileName);
    const QByteArray bytes = Save(encoding, indent);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EXmlDomError(QStringLiteral("XmlDocument.SaveFile: cannot write %1: %2")
                               .arg(fileName, file.errorString()));
}

QString XmlLibraryVersion()
{
    // PUGIXML_VERSION is major * 1000 + minor * 10 from 1.10 on (1130 is 1.13).
    return QStringLiteral("%1.%2").arg(PUGIXML_VERSION / 1000).arg(PUGIXML_VERSION % 1000 / 10);
}

} // namespace vn
