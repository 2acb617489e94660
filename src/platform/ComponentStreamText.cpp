/*
 * Turns a tree of stream objects into indented text and parses such text back into a tree. The
 * writer goes from an object to its properties and their values, then to its children, appending
 * to one string and throwing EWriteError for what it refuses. The reader is a recursive descent
 * parser over one current token: a parse method starts with that token at the beginning of its
 * construct and leaves it on the token after. Errors in the text throw EParserError with the line.
 * Both directions share the identifier tests and the nesting limit, so they have to change
 * together.
 */
#include "platform/ComponentStream.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace vn {

namespace {

// Counted in UTF-16 units of the source string, not in written columns: quotes, indentation and #
// codes make the written line longer.
constexpr int kLineLength = 64;   // characters of a string per line
// A byte takes two hexadecimal digits, so a full line shows 64 of them.
constexpr int kBytesPerLine = 32; // bytes of binary data per line

// Letters of any alphabet pass, not just ASCII. The tokenizer and the writer's checks both rest on
// this test, so what can be written and what can be read change together.
bool IdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// The dot keeps a name such as "Font.Size" one token, so dotted property names need no handling in
// the parser.
bool IdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// Whether the text reads back as one identifier token.
bool IsIdentifier(const QString& text)
{
    // front() needs at least one character, so the empty test has to stand first.
    if (text.isEmpty() || !IdentStart(text.front()))
        return false;
    return std::all_of(text.begin() + 1, text.end(), IdentPart);
}

bool IsOneOf(const QString& text, std::initializer_list<const char*> words)
{
    // Case is ignored because TextParser::IsIdent ignores it too; otherwise "END" would pass the
    // writer's checks and close an object on reading.
    return std::any_of(words.begin(), words.end(), [&](const char* word) {
        return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    });
}

// Names and words the writer puts into the text as they are: they must read back as what they
// were, so what the reader would take for something else is refused.
const QString& Identifier(const QString& text, const char* what)
{
    if (!IsIdentifier(text))
        throw EWriteError(QStringLiteral("%1 \"%2\" cannot be written as text").arg(QLatin1String(what), text.left(40)));
    return text;
}

// Properties of collection items pass through here as well. ParseProperties stops at "end" alone,
// but the other three words are refused there too.
const QString& PropertyName(const QString& name)
{
    // These words end or open an object where a property name is expected.
    if (IsOneOf(name, {"end", "object", "inherited", "inline"}))
        throw EWriteError(QStringLiteral("The property name \"%1\" cannot be written as text").arg(name));
    return Identifier(name, "The property name");
}

// Floats that are no number cannot be written so that the reader takes them for one.
double Finite(double value)
{
    if (!std::isfinite(value))
        throw EWriteError(QStringLiteral("A float that is not finite cannot be written as text"));
    return value;
}

// Tries the fixed form first and falls back to the shortest exact scientific form. 0.1 gives
// "0.100000000000000006", which parses to the same double. 1E-30 would give nothing but zeros,
// which read back as 0, so it is written as "1E-30".
QString FormatDouble(double value)
{
    char buf[400];
    // Below this bound at most 18 digits stand before the point, so sign, digits, point and
    // decimals fit the buffer easily.
    if (std::fabs(value) < 1e18) {
        // Eighteen decimals, as the format's writer shows floats, when that reads back exactly.
        const auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 18);
        double back = 0;
        std::from_chars(buf, fixed.ptr, back);
        if (back == value)
            return QString::fromLatin1(buf, fixed.ptr - buf);
    }
    const auto shortest = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return QString::fromLatin1(buf, shortest.ptr - buf).toUpper();
}

// Formats the float itself rather than a widened double, so 0.1f gives "0.1" and not the long
// expansion of its double value. A whole number may come out without a point; the suffix added by
// WriteValue still marks it as a float.
QString FormatSingle(float value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, r.ptr - buf).toUpper();
}

// The argument counts ten-thousandths: 12345 gives "1.2345", -5000 gives "-0.5" and 20000 gives
// "2".
QString FormatCurrency(qint64 scaled)
{
    const bool negative = scaled < 0;
    // The negation is done unsigned because the smallest qint64 has no positive counterpart in the
    // signed type.
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString text = QString::number(magnitude / 10000);
    const quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // Padding to four digits keeps the place value: 10500 leaves the fraction 500, which
        // becomes "0500", then "05", and so "1.05" rather than "1.5".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return (negative ? QStringLiteral("-") : QString()) + text;
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The quote is excluded, so it is written as #39 and a quoted run never needs a doubled quote
// inside. Everything outside printable ASCII also becomes a # code, which keeps written strings
// plain ASCII.
bool Printable(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E && c != u'\'';
}

// Indentation travels in two ways: objects and properties get their level as an argument, while
// values that span lines use m_level through NewLine.
class TextWriter
{
public:
    QString m_out;

    // Properties come before children. The parser accepts them in any mixture but collects them in
    // two separate vectors, so their relative order is not part of the tree.
    void WriteObject(const StreamObject& object, int level)
    {
        Indent(level);
        // One word stands for the flags, and ffInherited wins when both flags are set.
        if (object.Flags & ffInherited)
            m_out += QLatin1String("inherited ");
        else if (object.Flags & ffInline)
            m_out += QLatin1String("inline ");
        else
            m_out += QLatin1String("object ");
        // Without a name the colon is left out too; the parser tells a class name from an object
        // name by that colon.
        if (!object.Name.isEmpty())
            m_out += Identifier(object.Name, "The object name") + QLatin1String(": ");
        m_out += Identifier(object.ClassName, "The class name");
        if (object.Flags & ffChildPos)
            m_out += QStringLiteral(" [%1]").arg(object.ChildPos);
        m_out += QLatin1String("\r\n");
        for (const auto& property : object.Properties)
            WriteProperty(property, level + 1);
        for (const auto& child : object.Children)
            WriteObject(child, level + 1);
        Indent(level);
        m_out += QLatin1String("end\r\n");
    }

private:
    // Level at which NewLine starts a line. WriteProperty sets it, and each value that opens a
    // nested block raises it and lowers it again.
    int m_level = 0;

    void Indent(int level) { m_out += QString(level * 2, QLatin1Char(' ')); }
    void NewLine()
    {
        m_out += QLatin1String("\r\n");
        Indent(m_level);
    }

    void WriteProperty(const StreamProperty& property, int level)
    {
        Indent(level);
        m_out += PropertyName(property.Name) + QLatin1String(" = ");
        // A collection inside the value calls WriteProperty again at a deeper level. With the
        // property at level 1, items stand at 2 and their properties at 3; restoring brings
        // m_level back to 2 for the next item.
        const int saved = m_level;
        m_level = level;
        WriteValue(property.Value);
        m_level = saved;
        m_out += QLatin1String("\r\n");
    }

    // Writes alternating quoted runs and # codes, joined by " +" where a line is full. A string of
    // 100 letters becomes a run of 64, " +", and a run of 36 on the next line.
    void WriteString(const QString& s)
    {
        const int length = int(s.size());
        // The loop below would write nothing for an empty string, and the parser would then find
        // no value after the "=".
        if (length == 0) {
            m_out += QLatin1String("''");
            return;
        }
        ++m_level;
        if (length > kLineLength)
            NewLine();
        int i = 0;
        int lineStart = 0;
        while (i < length) {
            bool lineBreak = false;
            if (Printable(s.at(i))) {
                const int j = i;
                // A run ends at a character that needs a code, at the line limit or at the end of
                // the string. Two quoted runs are therefore never adjacent, which the parser would
                // read as a doubled quote.
                do
                    ++i;
                while (i < length && Printable(s.at(i)) && i - lineStart < kLineLength);
                lineBreak = i - lineStart >= kLineLength;
                m_out += QLatin1Char('\'') + s.mid(j, i - j) + QLatin1Char('\'');
            } else {
                // The code is one UTF-16 unit, so a character above 0xFFFF takes two: U+1F600
                // becomes #55357#56832. The parser appends both units and the pair is whole again.
                m_out += QLatin1Char('#') + QString::number(s.at(i).unicode());
                ++i;
                lineBreak = i - lineStart >= kLineLength;
            }
            // No "+" may follow the last piece, since the parser demands another string after it.
            // Exactly 128 letters give two lines and a single "+".
            if (lineBreak && i < length) {
                m_out += QLatin1String(" +");
                NewLine();
                lineStart = i;
            }
        }
        --m_level;
    }

    // Empty data gives "{}". With 40 bytes, a line of 64 digits is followed by one of 16, and the
    // closing brace stands directly behind the last digit.
    void WriteBinary(const QByteArray& bytes)
    {
        m_out += QLatin1Char('{');
        ++m_level;
        for (qsizetype i = 0; i < bytes.size(); i += kBytesPerLine) {
            NewLine();
            m_out += QString::fromLatin1(bytes.mid(i, kBytesPerLine).toHex().toUpper());
        }
        --m_level;
        m_out += QLatin1Char('}');
    }

    // Each item runs from "item" to its own "end", with its properties one level deeper; an empty
    // collection gives "<>".
    void WriteCollection(const std::vector<StreamCollectionItem>& items)
    {
        m_out += QLatin1Char('<');
        ++m_level;
        for (const auto& item : items) {
            NewLine();
            m_out += QLatin1String("item");
            if (item.HasIndex)
                m_out += QStringLiteral(" [%1]").arg(item.Index.Int);
            m_out += QLatin1String("\r\n");
            const int itemLevel = m_level;
            for (const auto& property : item.Properties)
                WriteProperty(property, itemLevel + 1);
            Indent(itemLevel);
            m_out += QLatin1String("end");
        }
        --m_level;
        m_out += QLatin1Char('>');
    }

    void WriteValue(const StreamValue& v);
};

// The text does not keep every type. Integers of all widths are written as plain digits and all
// string types in one form, so the reader chooses those types anew from the value. Single, Date
// and Currency survive through their suffix letter, and a Double comes back as Extended.
void TextWriter::WriteValue(const StreamValue& v)
{
    switch (v.Type) {
    case ValueType::List:
        m_out += QLatin1Char('(');
        ++m_level;
        for (const auto& item : v.List) {
            NewLine();
            WriteValue(item);
        }
        --m_level;
        m_out += QLatin1Char(')');
        break;
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64: m_out += QString::number(v.Int); break;
    case ValueType::Extended:
    case ValueType::Double: m_out += FormatDouble(Finite(v.Float)); break;
    case ValueType::Single: m_out += FormatSingle(float(Finite(v.Float))) + QLatin1Char('s'); break;
    case ValueType::Date: m_out += FormatDouble(Finite(v.Float)) + QLatin1Char('d'); break;
    case ValueType::Currency: m_out += FormatCurrency(v.Int) + QLatin1Char('c'); break;
    case ValueType::String:
    case ValueType::LString:
    case ValueType::WString:
    case ValueType::Utf8String: WriteString(v.Text); break;
    case ValueType::Ident:
        // These three read back as a Boolean and nil, not as the identifier.
        if (IsOneOf(v.Text, {"True", "False", "nil"}))
            throw EWriteError(QStringLiteral("The identifier \"%1\" cannot be written as text").arg(v.Text));
        m_out += Identifier(v.Text, "The identifier");
        break;
    case ValueType::False: m_out += QLatin1String("False"); break;
    case ValueType::True: m_out += QLatin1String("True"); break;
    case ValueType::Nil: m_out += QLatin1String("nil"); break;
    case ValueType::Null: m_out += QLatin1String("Null"); break;
    case ValueType::Binary: WriteBinary(v.Bytes); break;
    case ValueType::Set:
        // The elements are joined unquoted, so an element with a comma or a blank would read back
        // as something else. An empty set skips the check and gives "[]".
        for (const QString& item : v.Items)
            Identifier(item, "The set element");
        m_out += QLatin1Char('[') + v.Items.join(QLatin1String(", ")) + QLatin1Char(']');
        break;
    case ValueType::Collection: WriteCollection(v.Collection); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

enum class Tok { End, Symbol, Ident, String, Integer, Float };

class TextParser
{
public:
    // The first token is read here, so ParseRoot can test the current token at once. The text is
    // held by reference and must outlive the parser.
    explicit TextParser(const QString& text) : m_text(text) { Next(); }

    // Accepts exactly one object; anything but blanks after its "end" is an error.
    StreamObject ParseRoot()
    {
        StreamObject object = ParseObject(0);
        if (m_tok != Tok::End)
            Fail(QStringLiteral("Text after the last end"));
        return object;
    }

private:
    const QString& m_text;
    // Stands directly behind the current token, which ReadHex relies on.
    qsizetype m_pos = 0;
    // Advanced by SkipBlanks and ReadHex. That is enough because no other token can contain a line
    // feed: a string that meets one is an error.
    int m_line = 1;
    Tok m_tok = Tok::End;
    QChar m_symbol;
    // Strings are stored decoded. Numbers keep their sign and "$" but lose the suffix. Next clears
    // this field, so callers copy or convert it before moving on.
    QString m_value;     // identifier, string or number text
    QChar m_floatSuffix; // s, c, d or none

    [[noreturn]] void Fail(const QString& what) const
    {
        throw EParserError(QStringLiteral("%1 on line %2").arg(what).arg(m_line));
    }
    // Past the end this gives a null character, which matches none of the characters tested for,
    // so callers can look ahead without checking the length.
    QChar Peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }

    void SkipBlanks()
    {
        // Control characters count as blanks too. Lines are counted by the line feed alone, so a
        // "\r\n" pair counts once.
        while (m_pos < m_text.size() && m_text.at(m_pos).unicode() <= 0x20) {
            if (m_text.at(m_pos) == u'\n')
                ++m_line;
            ++m_pos;
        }
    }

    void Next();
    void ReadStringToken();
    void ReadNumberToken();
    QByteArray ReadHex();

    // The token kind has to be tested as well, because Next leaves the old m_symbol in place when
    // it reads another kind of token.
    bool IsSymbol(char c) const { return m_tok == Tok::Symbol && m_symbol == QLatin1Char(c); }
    bool IsIdent(const char* word) const
    {
        return m_tok == Tok::Ident && m_value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    void Expect(char c)
    {
        if (!IsSymbol(c))
            Fail(QStringLiteral("'%1' expected").arg(QLatin1Char(c)));
        Next();
    }
    QString ExpectIdent()
    {
        if (m_tok != Tok::Ident)
            Fail(QStringLiteral("Identifier expected"));
        QString ident = m_value;
        Next();
        return ident;
    }
    qint64 ExpectInteger()
    {
        if (m_tok != Tok::Integer)
            Fail(QStringLiteral("Integer expected"));
        const qint64 value = IntegerValue();
        Next();
        return value;
    }
    qint64 IntegerValue() const;

    StreamObject ParseObject(int depth);
    std::vector<StreamProperty> ParseProperties(int depth, const char* terminator);
    StreamValue ParseValue(int depth);
    StreamValue ParseNumber();
    StreamValue ParseCollection(int depth);
};

// Chooses the token kind by its first character and leaves m_pos behind the token. At the end of
// the text it gives End again on each further call.
void TextParser::Next()
{
    SkipBlanks();
    m_value.clear();
    m_floatSuffix = QChar();
    if (m_pos >= m_text.size()) {
        m_tok = Tok::End;
        return;
    }
    const QChar c = m_text.at(m_pos);
    if (IdentStart(c)) {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && IdentPart(m_text.at(m_pos)))
            ++m_pos;
        m_tok = Tok::Ident;
        m_value = m_text.mid(start, m_pos - start);
    } else if (c == u'\'' || c == u'#') {
        ReadStringToken();
    } else if (c.isDigit() || c == u'$' || (c == u'-' && (Peek(1).isDigit() || Peek(1) == u'$'))) {
        ReadNumberToken();
    } else {
        m_tok = Tok::Symbol;
        m_symbol = c;
        ++m_pos;
    }
}

// Joins quoted parts and # codes that touch each other into one token: 'it'#39's' gives it's. A
// blank ends the token, and pieces on further lines are joined by ParseValue through "+".
void TextParser::ReadStringToken()
{
    m_tok = Tok::String;
    for (;;) {
        const QChar c = Peek();
        if (c == u'\'') {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size() || m_text.at(m_pos) == u'\r' || m_text.at(m_pos) == u'\n')
                    Fail(QStringLiteral("Unterminated string"));
                const QChar ch = m_text.at(m_pos++);
                if (ch == u'\'') {
                    // A doubled quote inside quotes stands for one quote, so 'it''s' also gives
                    // it's. A single quote closes this part.
                    if (Peek() != u'\'')
                        break;
                    ++m_pos;
                }
                m_value += ch;
            }
        } else if (c == u'#') {
            ++m_pos;
            const bool hex = Peek() == u'$';
            if (hex)
                ++m_pos;
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (hex ? IsHexDigit(m_text.at(m_pos)) : m_text.at(m_pos).isDigit()))
                ++m_pos;
            bool ok = false;
            const uint code = m_text.mid(start, m_pos - start).toUInt(&ok, hex ? 16 : 10);
            // A "#" without digits fails here as well, because converting empty text reports
            // failure.
            if (!ok || code > 0x10FFFF)
                Fail(QStringLiteral("Invalid character code"));
            if (code > 0xFFFF) {
                const char32_t wide = code;
                m_value += QString::fromUcs4(&wide, 1);
            } else {
                m_value += QChar(char16_t(code));
            }
        } else {
            return;
        }
    }
}

void TextParser::ReadNumberToken()
{
    const qsizetype start = m_pos;
    if (Peek() == u'-')
        ++m_pos;
    m_tok = Tok::Integer;
    if (Peek() == u'$') {
        ++m_pos;
        // Hexadecimal literals take no suffix, since c and d are digits there: "$1C" is 28, not a
        // currency.
        while (m_pos < m_text.size() && IsHexDigit(m_text.at(m_pos)))
            ++m_pos;
    } else {
        while (m_pos < m_text.size()) {
            const QChar ch = m_text.at(m_pos);
            if (ch.isDigit()) {
                ++m_pos;
            } else if (ch == u'.' || ch == u'E' || ch == u'e') {
                m_tok = Tok::Float;
                ++m_pos;
                // A sign belongs to the number just behind the exponent letter, as in "1E-5".
                if ((ch == u'E' || ch == u'e') && (Peek() == u'-' || Peek() == u'+'))
                    ++m_pos;
            } else {
                break;
            }
        }
        // The suffix alone makes the token a Float, so "5s" is a single even without a point. For
        // "2.5c", m_value ends up as "2.5" and m_floatSuffix as c.
        const QChar suffix = Peek().toLower();
        if (suffix == u's' || suffix == u'c' || suffix == u'd') {
            m_tok = Tok::Float;
            m_floatSuffix = suffix;
            ++m_pos;
        }
    }
    m_value = m_text.mid(start, m_pos - start);
    if (!m_floatSuffix.isNull())
        m_value.chop(1);
}

// Converts the digits as an unsigned magnitude and applies the sign afterwards, so the smallest
// qint64 can be read although its magnitude exceeds the largest one.
qint64 TextParser::IntegerValue() const
{
    bool ok = false;
    const bool negative = m_value.startsWith(u'-');
    const QString digits = negative ? m_value.mid(1) : m_value;
    const bool hex = digits.startsWith(u'$');
    const quint64 magnitude = hex ? digits.mid(1).toULongLong(&ok, 16) : digits.toULongLong(&ok, 10);
    if (ok && hex) {
        // A hexadecimal literal gives the 64 bits of the value ("$FFFFFFFFFFFFFFFF" is -1); only
        // the smallest value has no negative.
        const qint64 value = qint64(magnitude);
        if (!negative)
            return value;
        // "-$10" gives -16, and "-$FFFFFFFFFFFFFFFF" negates -1 and gives 1.
        if (value != std::numeric_limits<qint64>::min())
            return -value;
    } else if (ok) {
        constexpr quint64 kLargest = quint64(std::numeric_limits<qint64>::max());
        if (!negative && magnitude <= kLargest)
            return qint64(magnitude);
        // The negative range reaches one further than the positive: -9223372036854775808 is
        // accepted, 9223372036854775808 is not.
        if (negative && magnitude <= kLargest + 1)
            return qint64(quint64(0) - magnitude);
    }
    Fail(QStringLiteral("Invalid integer '%1'").arg(m_value));
}

QByteArray TextParser::ReadHex()
{
    // The hexadecimal digits follow the "{" directly in the text, so they are read raw.
    QByteArray digits;
    for (;;) {
        if (m_pos >= m_text.size())
            Fail(QStringLiteral("'}' expected"));
        const QChar c = m_text.at(m_pos++);
        if (c == u'}')
            break;
        if (c == u'\n')
            ++m_line;
        if (c.unicode() <= 0x20)
            continue;
        if (!IsHexDigit(c))
            Fail(QStringLiteral("Invalid binary value"));
        digits.append(c.toLatin1());
    }
    // Blanks may stand anywhere, even between the two digits of a byte, so pairs are checked once
    // all digits are gathered.
    if (digits.size() % 2 != 0)
        Fail(QStringLiteral("Invalid binary value"));
    // Tokenizing resumes here, now that m_pos is behind the "}".
    Next();
    return QByteArray::fromHex(digits);
}

StreamObject TextParser::ParseObject(int depth)
{
    // Each nested object or value adds one level, which bounds the recursion and the stack it
    // uses. ExceedsStreamDepth counts the same way for the writer.
    if (depth > kMaxStreamDepth)
        Fail(QStringLiteral("Nesting too deep"));
    StreamObject object;
    if (IsIdent("inherited"))
        object.Flags = ffInherited;
    else if (IsIdent("inline"))
        object.Flags = ffInline;
    else if (!IsIdent("object"))
        Fail(QStringLiteral("'object' expected"));
    Next();
    // This may be the object's name or its class; the token after it decides. "object A: B" has
    // both, "object B" has just the class.
    QString first = ExpectIdent();
    if (IsSymbol(':')) {
        Next();
        object.Name = first;
        object.ClassName = ExpectIdent();
    } else {
        object.ClassName = first;
    }
    if (IsSymbol('[')) {
        Next();
        object.Flags |= ffChildPos;
        object.ChildPos = ExpectInteger();
        Expect(']');
    }
    for (;;) {
        if (IsIdent("end")) {
            Next();
            return object;
        }
        if (IsIdent("object") || IsIdent("inherited") || IsIdent("inline")) {
            object.Children.push_back(ParseObject(depth + 1));
            continue;
        }
        // Tested before the property name so that a truncated text reports the absent "end" rather
        // than an absent identifier.
        if (m_tok == Tok::End)
            Fail(QStringLiteral("'end' expected"));
        StreamProperty property;
        property.Name = ExpectIdent();
        Expect('=');
        property.Value = ParseValue(depth + 1);
        object.Properties.push_back(std::move(property));
    }
}

// Also consumes the terminator. At the end of the text ExpectIdent throws, so the loop cannot run
// on.
std::vector<StreamProperty> TextParser::ParseProperties(int depth, const char* terminator)
{
    std::vector<StreamProperty> properties;
    while (!IsIdent(terminator)) {
        StreamProperty property;
        property.Name = ExpectIdent();
        Expect('=');
        property.Value = ParseValue(depth + 1);
        properties.push_back(std::move(property));
    }
    Next();
    return properties;
}

StreamValue TextParser::ParseNumber()
{
    if (m_tok == Tok::Integer) {
        const StreamValue v = StreamValue::Integer(IntegerValue());
        Next();
        return v;
    }
    StreamValue v;
    if (m_floatSuffix == u'c') {
        // Currency is read with integers so that no decimal is rounded. "-1.5" splits into whole
        // -1 and fraction "5", padded to "5000", and gives -10000 - 5000 = -15000.
        const qsizetype dot = m_value.indexOf(u'.');
        const QString fraction = dot < 0 ? QString() : m_value.mid(dot + 1);
        bool okWhole = false;
        bool okFraction = fraction.isEmpty();
        const qint64 whole = (dot < 0 ? m_value : m_value.left(dot)).toLongLong(&okWhole);
        qint64 scaledFraction = 0;
        if (!fraction.isEmpty() && fraction.size() <= 4)
            scaledFraction = (fraction + QString(4 - fraction.size(), u'0')).toLongLong(&okFraction);
        // The sign comes from the text because the whole part of "-0.5" is 0 and has lost it.
        const bool negative = m_value.startsWith(u'-');
        qint64 scaled = 0;
        // More than four decimals are refused instead of rounded, and the overflow checks reject
        // amounts beyond the 64-bit scaled range.
        if (!okWhole || !okFraction || fraction.size() > 4 || __builtin_mul_overflow(whole, qint64(10000), &scaled) ||
            __builtin_add_overflow(scaled, negative ? -scaledFraction : scaledFraction, &scaled))
            Fail(QStringLiteral("Invalid currency value '%1'").arg(m_value));
        v = StreamValue::CurrencyValue(scaled);
    } else {
        bool ok = false;
        const double value = m_value.toDouble(&ok);
        // A single holds what a 32-bit float holds, as the binary form stores it: numbers that
        // round to the largest float at most (half its last step above it rounds to infinity).
        constexpr double kSingleLimit = double(FLT_MAX) + 0x1p103;
        if (!ok || (m_floatSuffix == u's' && std::fabs(value) >= kSingleLimit))
            Fail(QStringLiteral("Invalid floating point value '%1'").arg(m_value));
        v = StreamValue::Float64(value);
        if (m_floatSuffix == u's') {
            v.Type = ValueType::Single;
            // Narrowing here makes the tree hold what a float can hold: "0.1s" becomes about
            // 0.10000000149.
            v.Float = double(float(value));
        } else if (m_floatSuffix == u'd') {
            v.Type = ValueType::Date;
        }
    }
    Next();
    return v;
}

StreamValue TextParser::ParseCollection(int depth)
{
    StreamValue v;
    v.Type = ValueType::Collection;
    Next();
    while (!IsSymbol('>')) {
        if (!IsIdent("item"))
            Fail(QStringLiteral("'item' expected"));
        Next();
        StreamCollectionItem item;
        if (IsSymbol('[')) {
            Next();
            item.HasIndex = true;
            const qint64 index = ExpectInteger();
            // The binary form holds an item's index as a 32-bit integer at most.
            if (index < INT32_MIN || index > INT32_MAX)
                Fail(QStringLiteral("Collection index %1 out of range").arg(index));
            item.Index = StreamValue::Integer(index);
            Expect(']');
        }
        // This consumes the item's "end", so the loop goes on at the next "item" or at ">".
        item.Properties = ParseProperties(depth, "end");
        v.Collection.push_back(std::move(item));
    }
    Next();
    return v;
}

StreamValue TextParser::ParseValue(int depth)
{
    if (depth > kMaxStreamDepth)
        Fail(QStringLiteral("Nesting too deep"));
    switch (m_tok) {
    case Tok::Integer:
    case Tok::Float: return ParseNumber();
    case Tok::String: {
        QString text = m_value;
        Next();
        // Undoes the line breaks of WriteString: each "+" must be followed by another string
        // token.
        while (IsSymbol('+')) {
            Next();
            if (m_tok != Tok::String)
                Fail(QStringLiteral("String expected"));
            text += m_value;
            Next();
        }
        return StreamValue::Str(text);
    }
    case Tok::Ident: {
        const QString ident = m_value;
        Next();
        if (ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return StreamValue::Boolean(true);
        if (ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return StreamValue::Boolean(false);
        if (ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
            return StreamValue::NilValue();
        return StreamValue::Identifier(ident);
    }
    case Tok::Symbol: break;
    case Tok::End: Fail(QStringLiteral("Value expected"));
    }
    if (IsSymbol('(')) {
        Next();
        std::vector<StreamValue> items;
        // List items have no separator; a value ends where the next begins. At the end of the text
        // ParseValue throws, which ends the loop.
        while (!IsSymbol(')'))
            items.push_back(ParseValue(depth + 1));
        Next();
        return StreamValue::ListOf(std::move(items));
    }
    if (IsSymbol('[')) {
        Next();
        QStringList items;
        while (!IsSymbol(']')) {
            // A comma is required before each element but the first, and an identifier after it,
            // so "[a b]" and "[a, ]" are both errors.
            if (!items.isEmpty())
                Expect(',');
            items.append(ExpectIdent());
        }
        Next();
        return StreamValue::SetOf(items);
    }
    if (IsSymbol('<'))
        return ParseCollection(depth);
    // The "{" is still the current token here. Calling Next first would take the digits as numbers
    // or identifiers.
    if (IsSymbol('{'))
        return StreamValue::BinaryData(ReadHex());
    Fail(QStringLiteral("Invalid property value"));
}

} // namespace

QString WriteComponentText(const StreamObject& object)
{
    // Checked before anything is written, so WriteObject's recursion stays bounded and no text is
    // produced that the reader would refuse for its depth.
    if (ExceedsStreamDepth(object))
        throw EWriteError(QStringLiteral("Objects nested too deep"));
    TextWriter writer;
    writer.WriteObject(object, 0);
    return writer.m_out;
}

StreamObject ReadComponentText(const QString& text)
{
    TextParser parser(text);
    return parser.ParseRoot();
}

} // namespace vn
