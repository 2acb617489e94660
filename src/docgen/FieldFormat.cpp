/*
 * Holds the display options of a field and converts them to and from comma text and XML elements.
 * The kind decides which options are written and read; a description leaves the options of other
 * kinds as they were. Comma text goes by position, so its writer and its readers must keep the
 * same item order, while XML goes by attribute names. Numbering levels live in three parallel
 * vectors of equal length, and changes of their number go through SetLevelCount. Malformed
 * numbers, missing items and bad level indexes end in exceptions.
 */
#include "docgen/FieldFormat.h"

#include "System/Base/BaseObject.h"
#include "System/Base/TextConvert.h"
#include "platform/FormatSettings.h"

#include <algorithm>

namespace {

// Indexed by kind, so the order must follow the enum: entry 1 is the number format, entry 5 the
// numbering.
const char* const kElementNames[] = {"def-format",  "number-format", "boolean-format",
                                     "date-format", "time-format",   "enum-format"};

// The form of a flag in comma text. TItems::Boolean reads it back and takes any integer other than
// 0 as true.
QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The form of a flag in XML, where CreateFromXML takes exactly "on" as true and any other text as
// false.
QString OnOff(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

EListError IndexError(qsizetype index)
{
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The items of a description, with the class library's errors for missing and non-integer items.
class TItems
{
public:
    explicit TItems(const QStringList& items) : m_items(items) {}
    qsizetype Count() const { return m_items.size(); }
    const QString& Text(qsizetype i) const
    {
        if (i < 0 || i >= m_items.size())
            throw IndexError(i);
        return m_items[i];
    }
    int Integer(qsizetype i) const { return StrToInt(Text(i)); }
    bool Boolean(qsizetype i) const { return Integer(i) != 0; }
    // An empty item gives an empty string, which stands for no character; a missing item still
    // raises.
    QString Character(qsizetype i) const { return Text(i).left(1); }

private:
    // Only a reference, so the list must outlive this object. The callers keep it in a named
    // variable or a parameter for that reason.
    const QStringList& m_items;
};

} // namespace

int TFieldFormat::KindOfElement(const QString& elementName)
{
    // The comparison is case-sensitive. "time-format" matches at index 4 and gives 4;
    // "string-format" matches nothing and gives -1.
    for (int kind = fkDefault; kind <= fkNumbering; ++kind) {
        if (elementName == QLatin1String(kElementNames[kind]))
            return kind;
    }
    return -1;
}

TFieldFormat::TFieldFormat(const QString& description)
{
    // The members start from their defaults, so options the text does not mention stay off or
    // empty. An exception from bad text leaves no object behind.
    SetDescription(description);
}

std::unique_ptr<TFieldFormat> TFieldFormat::Clone() const
{
    return std::make_unique<TFieldFormat>(*this);
}

void TFieldFormat::SetThousandSeparator(const QString& text)
{
    m_thousandSeparator = text.left(1);
    // Only this setter turns U+00A0 into a space; the comma text and XML readers store the
    // character as they find it.
    if (m_thousandSeparator == QChar(0x00A0))
        m_thousandSeparator = QStringLiteral(" ");
}

// Tests against the length of m_levelStarts alone, which holds for the other two vectors because
// they are resized together.
void TFieldFormat::CheckLevel(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        throw IndexError(index);
}

void TFieldFormat::SetLevelCount(int count)
{
    count = std::max(count, 0);
    // Taken before the resizing, since GetLevelCount reads the length of m_levelStarts.
    const int old = GetLevelCount();
    m_levelStarts.resize(size_t(count), 1);
    m_levelTypes.resize(size_t(count), QStringLiteral("1"));
    m_levelPatterns.resize(size_t(count));
    // Only added levels get a pattern. Growing from 1 to 3 leaves level 0 alone and gives level 1
    // "%1.%2" and level 2 "%1.%2.%3". When the count shrinks the loop does not run, and the
    // dropped levels are lost.
    for (int level = old; level < count; ++level) {
        QStringList numbers;
        for (int n = 1; n <= level + 1; ++n)
            numbers << u'%' + QString::number(n);
        m_levelPatterns[size_t(level)] = numbers.join(u'.');
    }
}

int TFieldFormat::GetLevelStart(int index) const
{
    CheckLevel(index);
    return m_levelStarts[size_t(index)];
}

void TFieldFormat::SetLevelStart(int index, int start)
{
    CheckLevel(index);
    m_levelStarts[size_t(index)] = start;
}

QString TFieldFormat::GetLevelType(int index) const
{
    CheckLevel(index);
    return m_levelTypes[size_t(index)];
}

void TFieldFormat::SetLevelType(int index, const QString& text)
{
    CheckLevel(index);
    m_levelTypes[size_t(index)] = text.left(1);
}

QString TFieldFormat::GetLevelPattern(int index) const
{
    CheckLevel(index);
    return m_levelPatterns[size_t(index)];
}

void TFieldFormat::SetLevelPattern(int index, const QString& pattern)
{
    CheckLevel(index);
    m_levelPatterns[size_t(index)] = pattern;
}

// Compares what matters for the kind. The name is left out, so two formats with different names
// can be equal, while the divisor flag counts for every kind.
bool TFieldFormat::IsEqual(const TFieldFormat& other) const
{
    if (m_kind != other.m_kind || m_useDivisor != other.m_useDivisor)
        return false;
    switch (m_kind) {
    case fkNumber:
        if (m_toText != other.m_toText)
            return false;
        // Shown as text, the number options do not matter.
        return m_toText ||
               (m_changeSign == other.m_changeSign && m_showZero == other.m_showZero &&
                m_thousandSeparator == other.m_thousandSeparator &&
                m_decimalSeparator == other.m_decimalSeparator && m_maxDecimals == other.m_maxDecimals &&
                m_minDecimals == other.m_minDecimals && m_maxDecimalsIfAny == other.m_maxDecimalsIfAny);
    case fkBoolean:
        return m_trueText == other.m_trueText && m_falseText == other.m_falseText;
    case fkDate:
    case fkTime:
        return m_pattern == other.m_pattern;
    case fkNumbering:
        return m_levelPatterns == other.m_levelPatterns && m_levelStarts == other.m_levelStarts &&
               m_levelTypes == other.m_levelTypes;
    // The default kind and unknown kinds have nothing more to compare once kind and divisor flag
    // agree.
    default:
        return true;
    }
}

// The name is not part of the text, so it is lost when a format travels as a description.
QString TFieldFormat::GetDescription() const
{
    QStringList items{QString::number(m_kind)};
    switch (m_kind) {
    case fkDefault:
        items << Flag(m_useDivisor);
        break;
    case fkNumber:
        // The order is the one ReadNumberDescription expects at items 1 to 9. In
        // "1,0,1,,\",\",2,2,0,0,0" the sign is not changed, zero is shown, thousands are not
        // grouped, the decimal separator is a comma, and both decimal limits are 2.
        items << Flag(m_changeSign) << Flag(m_showZero) << m_thousandSeparator << m_decimalSeparator
              << QString::number(m_maxDecimals) << QString::number(m_minDecimals) << Flag(m_toText)
              << Flag(m_useDivisor) << Flag(m_maxDecimalsIfAny);
        break;
    case fkBoolean:
        items << m_trueText << m_falseText;
        break;
    case fkDate:
    case fkTime:
        items << m_pattern;
        break;
    case fkNumbering:
        // The count goes first, so the reader knows how many triples of start, type and pattern
        // follow. One new level gives the items 5, 1, 1, 1, %1.
        items << QString::number(GetLevelCount());
        for (int i = 0; i < GetLevelCount(); ++i)
            items << QString::number(m_levelStarts[size_t(i)]) << m_levelTypes[size_t(i)]
                  << m_levelPatterns[size_t(i)];
        break;
    default:
        break;
    }
    return CommaText(items);
}

void TFieldFormat::SetDescription(const QString& text)
{
    if (text.isEmpty()) {
        m_kind = fkDefault;
        return;
    }
    const QStringList list = ParseCommaText(text);
    const TItems items(list);
    // Set before the other items are read, so text that raises later leaves the new kind together
    // with the items read up to then.
    m_kind = std::uint8_t(items.Integer(0));
    switch (m_kind) {
    case fkDefault:
        m_useDivisor = items.Boolean(1);
        break;
    case fkNumber:
        ReadNumberDescription(list);
        break;
    case fkBoolean:
        m_trueText = items.Text(1);
        m_falseText = items.Text(2);
        break;
    case fkDate:
    case fkTime:
        m_pattern = items.Text(1);
        break;
    case fkNumbering:
        ReadLevelsDescription(list);
        break;
    // An unknown kind is kept without reading more items; one above 5 makes WriteXML raise.
    default:
        break;
    }
}

void TFieldFormat::ReadNumberDescription(const QStringList& list)
{
    const TItems items(list);
    // Items 1 to 8 are required, and a shorter list raises at the first one missing.
    m_changeSign = items.Boolean(1);
    m_showZero = items.Boolean(2);
    m_thousandSeparator = items.Character(3);
    m_decimalSeparator = items.Character(4);
    m_maxDecimals = items.Integer(5);
    m_minDecimals = items.Integer(6);
    m_toText = items.Boolean(7);
    m_useDivisor = items.Boolean(8);
    // Older descriptions end before this item.
    m_maxDecimalsIfAny = items.Count() > 9 && items.Boolean(9);
}

void TFieldFormat::ReadLevelsDescription(const QStringList& list)
{
    const TItems items(list);
    const int count = items.Integer(1);
    // Every level needs three items; a count the text cannot hold fails before any level is made.
    if (count < 0)
        throw IndexError(count);
    // Computed in 64 bits, because a count of 1000000000 would need 3000000002 items, more than an
    // int holds. With count 2 eight items are needed; if there are seven, the error names index 7,
    // the first one missing. Surplus items are ignored.
    if (2 + 3 * qint64(count) > items.Count())
        throw IndexError(items.Count());
    SetLevelCount(count);
    for (int i = 0; i < count; ++i) {
        // Level i takes items 2 + 3i to 4 + 3i, so level 1 reads items 5, 6 and 7.
        m_levelStarts[size_t(i)] = items.Integer(2 + 3 * i);
        m_levelTypes[size_t(i)] = items.Character(3 + 3 * i);
        m_levelPatterns[size_t(i)] = items.Text(4 + 3 * i);
    }
}

// The kind comes from the caller and is not checked against the element's name; KindOfElement
// gives the kind that belongs to a name.
std::unique_ptr<TFieldFormat> TFieldFormat::CreateFromXML(const vn::XmlNode& element, std::uint8_t kind)
{
    auto format = std::make_unique<TFieldFormat>();
    const auto text = [&element](const QString& name) { return element.AttributeValue(name); };
    const auto on = [&text](const char* name) { return text(QLatin1String(name)) == QLatin1String("on"); };
    format->m_name = text(QStringLiteral("name"));
    format->m_kind = kind;
    switch (kind) {
    case fkDefault:
        format->m_useDivisor = on("use-div");
        break;
    case fkNumber:
        format->m_showZero = on("show-zero");
        format->m_changeSign = on("change-sign");
        format->m_maxDecimalsIfAny = on("max-dec-if-any");
        format->m_toText = on("to-text");
        format->m_useDivisor = on("use-div");
        format->m_thousandSeparator = text(QStringLiteral("show-thousands")).left(1);
        format->m_decimalSeparator = text(QStringLiteral("dec-separator")).left(1);
        // An empty separator is replaced by the one in the current format settings, so the result
        // can depend on where the program runs. A description has no such fallback and keeps the
        // empty text.
        if (format->m_decimalSeparator.isEmpty())
            format->m_decimalSeparator = vn::FormatSettings::Current().DecimalSeparator;
        format->m_maxDecimals = StrToInt(text(QStringLiteral("max-dec")));
        format->m_minDecimals = StrToInt(text(QStringLiteral("min-dec")));
        break;
    case fkBoolean:
        format->m_trueText = text(QStringLiteral("true-text"));
        format->m_falseText = text(QStringLiteral("false-text"));
        break;
    case fkDate:
    case fkTime:
        format->m_pattern = text(QStringLiteral("format"));
        break;
    case fkNumbering:
        // Attributes count from 1 and levels from 0. The loop ends at the first missing start, so
        // start1, start2 and start4 give two levels.
        for (int i = 1; element.HasAttribute(QStringLiteral("start%1").arg(i)); ++i) {
            // Grows all three vectors by one level; its default values are then overwritten from
            // the attributes.
            format->SetLevelCount(i);
            format->m_levelStarts[size_t(i - 1)] = StrToInt(text(QStringLiteral("start%1").arg(i)));
            format->m_levelPatterns[size_t(i - 1)] = text(QStringLiteral("format%1").arg(i));
            format->m_levelTypes[size_t(i - 1)] = text(QStringLiteral("type%1").arg(i)).left(1);
        }
        break;
    default:
        break;
    }
    return format;
}

void TFieldFormat::WriteXML(vn::XmlNode parent) const
{
    // Guards the lookup in kElementNames and comes before anything is appended, so the parent is
    // unchanged when it raises.
    if (m_kind > fkNumbering)
        throw Exception(QStringLiteral("Unsupported kind in TFieldFormat.WriteXML"));
    vn::XmlNode element = parent.AppendElement(QLatin1String(kElementNames[m_kind]));
    const auto set = [&element](const QString& name, const QString& value) { element.SetAttribute(name, value); };
    set(QStringLiteral("name"), m_name);
    switch (m_kind) {
    case fkDefault:
        set(QStringLiteral("use-div"), OnOff(m_useDivisor));
        break;
    case fkNumber:
        set(QStringLiteral("show-zero"), OnOff(m_showZero));
        set(QStringLiteral("change-sign"), OnOff(m_changeSign));
        set(QStringLiteral("show-thousands"), m_thousandSeparator);
        set(QStringLiteral("dec-separator"), m_decimalSeparator);
        set(QStringLiteral("max-dec"), QString::number(m_maxDecimals));
        set(QStringLiteral("min-dec"), QString::number(m_minDecimals));
        set(QStringLiteral("max-dec-if-any"), OnOff(m_maxDecimalsIfAny));
        set(QStringLiteral("to-text"), OnOff(m_toText));
        set(QStringLiteral("use-div"), OnOff(m_useDivisor));
        break;
    case fkBoolean:
        set(QStringLiteral("true-text"), m_trueText);
        set(QStringLiteral("false-text"), m_falseText);
        break;
    case fkDate:
    case fkTime:
        set(QStringLiteral("format"), m_pattern);
        break;
    // Only the numbering kind gets here, as the check at the top has refused anything higher.
    // Level 0 is written as start1, format1 and type1, which is what CreateFromXML looks for.
    default:
        for (int i = 0; i < GetLevelCount(); ++i) {
            const QString n = QString::number(i + 1);
            set(QStringLiteral("start") + n, QString::number(m_levelStarts[size_t(i)]));
            set(QStringLiteral("format") + n, m_levelPatterns[size_t(i)]);
            set(QStringLiteral("type") + n, m_levelTypes[size_t(i)]);
        }
        break;
    }
}

// Uses this object itself as the template and changes its kind between calls of WriteXML, so each
// element carries the same name. A caller that still needs the old kind and pattern should work on
// a Clone.
QString TFieldFormat::WriteDefaultFormats(const QString& datePattern, const QString& timePattern)
{
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("default-field-formats"));
    m_kind = fkNumber;
    WriteXML(root);
    m_kind = fkBoolean;
    WriteXML(root);
    m_kind = fkDate;
    m_pattern = datePattern;
    WriteXML(root);
    m_kind = fkTime;
    m_pattern = timePattern;
    WriteXML(root);
    // Text has no kind of its own, so its element is appended directly and without attributes.
    root.AppendElement(QStringLiteral("string-format"));
    return QString::fromUtf8(document.Save(vn::XmlEncoding::Utf8, true));
}
