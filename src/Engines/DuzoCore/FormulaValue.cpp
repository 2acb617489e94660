/*
 * Converts values between the engine's CoreValue, its encoded text and the CalcValue that formulas
 * work with, and compares them. FromCoreValue passes encoded text to FromEncodedText, which asks a
 * per-thread memo before SequenceReader parses a list or tuple. ItemText is the way back, used by
 * ToCoreValue, and leaves the text it builds in the same memo. Equality and ordering treat
 * integers and floats as one family, and plain and encoded texts as another.
 */
#include "Engines/DuzoCore/FormulaValue.h"

#include "Engines/DuzoCore/CoreSchema.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace vn::duzo {

CalcValue CalcValue::MakeInteger(qint64 value) { return CalcValue(Integer, value); }
CalcValue CalcValue::MakeFloat(double value) { return CalcValue(Float, 0, value); }
CalcValue CalcValue::MakeBoolean(bool value) { return CalcValue(Boolean, value ? 1 : 0); }
CalcValue CalcValue::MakeText(const QString& text) { return CalcValue(Text, 0, 0, text); }
CalcValue CalcValue::MakeEncoded(const QString& text) { return CalcValue(Encoded, 0, 0, text); }
// Whole holds the Julian day, so dates are compared as plain integers below.
CalcValue CalcValue::MakeDate(const QDate& date) { return CalcValue(Date, date.toJulianDay()); }
CalcValue CalcValue::MakeUndefined() { return CalcValue(Undefined); }

CalcValue CalcValue::MakeList(Kind kind, std::vector<CalcValue> items)
{
    CalcValue value(kind);
    // The items are const and shared, so their address can stand for the list in
    // SequenceMemo::Written.
    value.Items = std::make_shared<const std::vector<CalcValue>>(std::move(items));
    return value;
}

const std::vector<CalcValue>& CalcValue::Elements() const
{
    // A value without items gets one static empty vector, so the returned reference stays valid
    // and callers need no null test.
    static const std::vector<CalcValue> none;
    return Items ? *Items : none;
}

namespace {

// Reads the list and tuple texts of the engine: items separated by commas, texts in double quotes
// with backslash escapes, nested lists and tuples, encoded values between "<<" and ">>".
class SequenceReader
{
public:
    // Only a reference is kept: the text must outlive the reader.
    explicit SequenceReader(const QString& text) : m_text(text) {}

    std::optional<CalcValue> ReadWhole()
    {
        std::optional<CalcValue> value = ReadSequence();
        SkipBlanks();
        // Anything but blanks after the closing bracket rejects the whole text, as in "[1] x".
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;

    // Past the end this gives a null character, which equals no bracket, comma or quote, so an
    // unfinished text fails its next test instead of being read beyond its end.
    QChar At() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    std::optional<CalcValue> ReadSequence()
    {
        const QChar open = At();
        const QChar close = open == u'[' ? u']' : u')';
        // Steps over the opening bracket without a check; both callers have made sure it is there.
        ++m_pos;
        std::vector<CalcValue> items;
        SkipBlanks();
        // Only brackets with nothing but blanks between them are empty. After a comma an item is
        // always read, so "[1,]" has two items, 1 and an empty text.
        if (At() == close) {
            ++m_pos;
            return CalcValue::MakeList(open == u'[' ? CalcValue::List : CalcValue::Tuple, std::move(items));
        }
        while (true) {
            std::optional<CalcValue> item = ReadItem(close);
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
            SkipBlanks();
            if (At() == close) {
                ++m_pos;
                return CalcValue::MakeList(open == u'[' ? CalcValue::List : CalcValue::Tuple, std::move(items));
            }
            if (At() != u',')
                return std::nullopt;
            ++m_pos;
        }
    }

    std::optional<CalcValue> ReadItem(QChar close)
    {
        SkipBlanks();
        if (At() == u'[' || At() == u'(')
            return ReadSequence();
        if (At() == u'"')
            return ReadQuoted();
        const qsizetype start = m_pos;
        // Only the closing bracket of the enclosing sequence ends a bare word: in "[a)b]" the item
        // is "a)b".
        while (m_pos < m_text.size() && At() != u',' && At() != close) {
            // An encoded value is jumped over as a whole, so a comma or bracket inside it does not
            // split the item: "[<<a,b>>, 2]" has two items.
            if (m_text.mid(m_pos, 2) == QLatin1String("<<")) {
                const qsizetype end = m_text.indexOf(QLatin1String(">>"), m_pos + 2);
                if (end < 0)
                    return std::nullopt;
                m_pos = end + 2;
            } else {
                ++m_pos;
            }
        }
        return BareItem(m_text.mid(start, m_pos - start).trimmed());
    }

    std::optional<CalcValue> ReadQuoted()
    {
        QString text;
        ++m_pos;
        while (m_pos < m_text.size() && At() != u'"') {
            if (At() == u'\\' && m_pos + 1 < m_text.size())
                ++m_pos;
            text += m_text[m_pos++];
        }
        if (At() != u'"')
            return std::nullopt;
        ++m_pos;
        return CalcValue::MakeText(text);
    }

    static CalcValue BareItem(const QString& word)
    {
        static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        // These words are matched with case: "true" becomes a text.
        if (word == QLatin1String("True") || word == QLatin1String("False"))
            return CalcValue::MakeBoolean(word == QLatin1String("True"));
        if (word == QLatin1String("Nothing"))
            return CalcValue();
        if (word == QLatin1String("Undefined"))
            return CalcValue::MakeUndefined();
        if (word.startsWith(QLatin1String("<<")))
            return FromEncodedText(word);
        if (number.match(word).hasMatch()) {
            bool whole = false;
            const qint64 value = word.toLongLong(&whole);
            // The pattern also admits what toLongLong refuses: "1.0", "1e3" and whole numbers
            // beyond 64 bits become floats.
            return whole ? CalcValue::MakeInteger(value) : CalcValue::MakeFloat(word.toDouble());
        }
        return CalcValue::MakeText(word);
    }
};

} // namespace

namespace {

CalcValue ReadEncodedText(const QString& text);

// Lists and tuples already read, by their text: a stored list is mostly read many times over (every
// aggregate that visits it, every formula that looks an item up) between its changes, and its
// value follows from its text alone. Bounded in entries and characters; emptied when full.
class SequenceMemo
{
public:
    const CalcValue* Find(const QString& text) const
    {
        // The pointer leads into the hash and holds only until the next Keep; FromEncodedText
        // copies the value at once.
        const auto found = m_values.constFind(text);
        return found == m_values.cend() ? nullptr : &*found;
    }
    void Keep(const QString& text, const CalcValue& value)
    {
        // A group's list of rows with every company's amounts grows with the group and is read
        // by every company's forms: it must be kept however many companies it names, within
        // half the memo.
        if (text.size() > kMaxChars / 2)
            return;
        if (m_values.size() >= kMaxEntries || m_chars + text.size() > kMaxChars) {
            // Both tables go together. Clearing m_values may free the items, and an address left
            // in m_written could then match a new list placed there and return the wrong text.
            m_values.clear();
            m_written.clear();
            m_chars = 0;
        }
        // Bracketed texts that could not be read are kept too, as Encoded values, which spares
        // another failed attempt. They have no items and so get no entry in m_written.
        m_values.insert(text, value);
        m_chars += text.size();
        // A null string means "not written yet"; ItemText fills it on first use.
        if (value.Items)
            m_written.insert(value.Items.get(), QString());
    }
    // The text a list or tuple kept here is written as (see ItemText), made once: the items of a
    // kept value are the memo's own, so no other value can have their address meanwhile.
    QString* Written(const CalcValue& value)
    {
        const auto found = value.Items ? m_written.find(value.Items.get()) : m_written.end();
        return found == m_written.end() ? nullptr : &*found;
    }

private:
    static constexpr qsizetype kMaxEntries = 4096;
    static constexpr qsizetype kMaxChars = 1 << 20;
    QHash<QString, CalcValue> m_values;
    QHash<const void*, QString> m_written;
    qsizetype m_chars = 0;
};

SequenceMemo& Sequences()
{
    // One memo for each thread, so lookups need no lock and pointers into it are not disturbed by
    // other threads.
    thread_local SequenceMemo sequences;
    return sequences;
}

} // namespace

CalcValue FromEncodedText(const QString& text)
{
    // The memo takes the texts that begin with their bracket (as the core writes them).
    const bool memo = !text.isEmpty() && (text.front() == u'[' || text.front() == u'(');
    SequenceMemo& sequences = Sequences();
    if (memo) {
        if (const CalcValue* known = sequences.Find(text))
            return *known;
    }
    // Encoded items inside a list come back through FromEncodedText, but they begin with "<<" and
    // pass the memo by. Nested lists are read in place and get no entry of their own.
    CalcValue value = ReadEncodedText(text);
    if (memo)
        sequences.Keep(text, value);
    return value;
}

namespace {

CalcValue ReadEncodedText(const QString& text)
{
    if (text.startsWith(QLatin1String("<<")) && text.endsWith(QLatin1String(">>")) && text.size() >= 4) {
        // Encoded text that decodes to a plain date becomes a Date, so it can be compared with
        // other dates. Otherwise the text is kept with its "<<" and ">>", and ItemText returns it
        // unchanged.
        if (const std::optional<QDate> date = PlainDateFromText(Decoded(text)))
            return CalcValue::MakeDate(*date);
        return CalcValue::MakeEncoded(text);
    }
    const QString trimmed = text.trimmed();
    const bool list = trimmed.startsWith(u'[') && trimmed.endsWith(u']');
    const bool tuple = trimmed.startsWith(u'(') && trimmed.endsWith(u')');
    if (list || tuple) {
        if (std::optional<CalcValue> value = SequenceReader(trimmed).ReadWhole())
            return *value;
    }
    // Also reached when the brackets match but the inside cannot be read. The untrimmed text is
    // kept, so writing the value back changes nothing.
    return CalcValue::MakeEncoded(text);
}

} // namespace

CalcValue FromCoreValue(const CoreValue& value)
{
    switch (value.Type) {
    case vtSmallInt:
    case vtInteger:
    case vtError:
    case vtByte: return CalcValue::MakeInteger(value.Integer);
    case vtSingle:
    case vtDouble:
    case vtCurrency: return CalcValue::MakeFloat(value.Number);
    // Days are counted from 30 December 1899 and the time of day is dropped: 2.75 becomes day 2,
    // which is 1 January 1900.
    case vtDate: return CalcValue::MakeDate(QDate(1899, 12, 30).addDays(qint64(std::floor(value.Number))));
    case vtBoolean: return CalcValue::MakeBoolean(value.Integer != 0);
    case vtString: return CalcValue::MakeText(value.Text);
    case vtEncoded: return FromEncodedText(value.Text);
    case vtNothing: return CalcValue();
    default: return CalcValue::MakeUndefined();
    }
}

QString ItemText(const CalcValue& value)
{
    switch (value.Type) {
    case CalcValue::Nothing: return QStringLiteral("Nothing");
    case CalcValue::Undefined: return QStringLiteral("Undefined");
    case CalcValue::Integer: return QString::number(value.Whole);
    case CalcValue::Float: return EngineNumberText(value.Number);
    case CalcValue::Boolean: return value.Whole ? QStringLiteral("True") : QStringLiteral("False");
    case CalcValue::Date: return QStringLiteral("<<") + PlainDateText(value.AsDate()) + QStringLiteral(">>");
    case CalcValue::Encoded: return value.Chars;
    case CalcValue::Text: {
        QString escaped = value.Chars;
        // The reverse of ReadQuoted, backslashes first so that those added for quotes are not
        // doubled.
        escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        return u'"' + escaped + u'"';
    }
    case CalcValue::List:
    case CalcValue::Tuple: break;
    }
    // The pointer leads into the memo and is used again after the loop. The nested ItemText calls
    // only look entries up; one that called Keep could leave it dangling.
    QString* written = Sequences().Written(value);
    if (written && !written->isNull())
        return *written;
    const bool list = value.Type == CalcValue::List;
    QString text(list ? u'[' : u'(');
    bool first = true;
    // Items are joined by a comma and a blank whatever the source looked like: a value read from
    // [1,"a"] is written as [1, "a"].
    for (const CalcValue& item : value.Elements()) {
        if (!first)
            text += QLatin1String(", ");
        text += ItemText(item);
        first = false;
    }
    text += list ? u']' : u')';
    if (written)
        *written = text;
    return text;
}

QString PlainText(const CalcValue& value)
{
    switch (value.Type) {
    case CalcValue::Nothing:
    case CalcValue::Undefined: return QString();
    case CalcValue::Text: return value.Chars;
    case CalcValue::Encoded: return Decoded(value.Chars);
    case CalcValue::Date: return PlainDateText(value.AsDate());
    // Lists and tuples keep their brackets, and the texts inside them their quotes and escapes.
    default: return ItemText(value);
    }
}

CoreValue ToCoreValue(const CalcValue& value)
{
    switch (value.Type) {
    case CalcValue::Nothing: return CoreValue::MakeNothing();
    case CalcValue::Undefined: return CoreValue::MakeUndefined();
    case CalcValue::Integer: return CoreValue::MakeInteger(value.Whole);
    case CalcValue::Float: return CoreValue::MakeDouble(value.Number);
    case CalcValue::Boolean: return CoreValue::MakeBoolean(value.Whole != 0);
    case CalcValue::Text: return CoreValue::MakeString(value.Chars);
    // Dates, encoded values, lists and tuples all leave as encoded text, so a value that came in
    // as vtDate does not go back as one.
    default: return CoreValue::MakeEncoded(ItemText(value));
    }
}

std::optional<double> NumberOf(const CalcValue& value)
{
    if (value.Type == CalcValue::Integer)
        return double(value.Whole);
    if (value.Type == CalcValue::Float)
        return value.Number;
    // Nothing counts as zero in arithmetic. Texts and booleans have no number, even a text such as
    // "12".
    if (value.Type == CalcValue::Nothing)
        return 0.0;
    return std::nullopt;
}

namespace {

bool IsTextLike(const CalcValue& value)
{
    return value.Type == CalcValue::Text || value.Type == CalcValue::Encoded;
}

} // namespace

bool SameCalcValue(const CalcValue& a, const CalcValue& b)
{
    // Two integers are compared as such, because a double cannot tell 9007199254740992 from
    // 9007199254740993. With a float on either side both become doubles, so 1 equals 1.0. The
    // dereferences need IsNumber to accept only kinds that NumberOf can serve.
    if (a.IsNumber() && b.IsNumber())
        return a.Type == CalcValue::Integer && b.Type == CalcValue::Integer ? a.Whole == b.Whole
                                                                            : *NumberOf(a) == *NumberOf(b);
    // Decoded content decides, so a plain text can equal an encoded one.
    if (IsTextLike(a) && IsTextLike(b))
        return PlainText(a) == PlainText(b);
    // Past the two families above the kinds must match: a list never equals a tuple with the same
    // items.
    if (a.Type != b.Type)
        return false;
    switch (a.Type) {
    case CalcValue::Nothing: return true;
    case CalcValue::Boolean:
    case CalcValue::Date: return a.Whole == b.Whole;
    case CalcValue::List:
    case CalcValue::Tuple: {
        const auto& x = a.Elements();
        const auto& y = b.Elements();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!SameCalcValue(x[i], y[i]))
                return false;
        return true;
    }
    // Undefined ends here: it equals nothing, not even another Undefined, and a list holding one
    // does not equal itself.
    default: return false;
    }
}

std::optional<int> CompareCalcValues(const CalcValue& a, const CalcValue& b)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.Type == CalcValue::Integer && b.Type == CalcValue::Integer)
        return order(a.Whole, b.Whole);
    if (a.IsNumber() && b.IsNumber())
        return order(*NumberOf(a), *NumberOf(b));
    if (a.Type == CalcValue::Date && b.Type == CalcValue::Date)
        return order(a.Whole, b.Whole);
    if (IsTextLike(a) && IsTextLike(b)) {
        // QString's default comparison goes by character code with case, so "B" sorts before "a".
        // Only the sign of its result is used.
        const int c = PlainText(a).compare(PlainText(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // No order exists between, say, a date and a text, or between two lists; the caller has to
    // handle the empty result.
    return std::nullopt;
}

const char* KindName(CalcValue::Kind kind)
{
    // Indexed by the enum value without a range check, so the names must stay in the order of
    // CalcValue::Kind and a new kind needs its name here.
    static const char* const names[] = {"Nothing", "Undefined", "Integer", "Float", "Boolean",
                                        "Text",    "Date",      "Encoded", "List",  "Tuple"};
    return names[kind];
}

} // namespace vn::duzo
