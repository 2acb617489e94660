/*
 * Creates typed cell values from text, compares them and formats them for display. CreateZolValue
 * picks the reader for a data type, and blank input generally becomes an empty value of that type.
 * Compare and CompareText settle empty values and type differences first and leave the rest to the
 * CompareValue and CompareValueText of the type. Format goes through a TFormatHandler, whose
 * number patterns are split into sections, read into a TNumberPattern and filled with rounded
 * digits.
 */
#include "framework/StructuredInfoValues.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ZolFormatting.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QStringList>
#include <cmath>

namespace {

// Gives -1, 0 or 1 using "<" alone; for booleans false comes before true.
template <typename T>
int CompareOrdered(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Number formats split at ";" outside quoted texts.
QStringList FormatSections(const QString& format)
{
    // Starts with one empty section, so last() is valid and an empty format still yields a
    // section.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        // A null quote means outside quoted text. The quote characters stay in the section because
        // ReadNumberPattern reads them again: 0";"0;-0 gives the two sections 0";"0 and -0.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// One section of a number format, read into what it asks for.
struct TNumberPattern
{
    QString Prefix;
    QString Suffix;
    int IntegerZeros = 0;
    // Fraction places kept even when zero; FractionDigits is the most that are shown. "0.0#" gives
    // 1 and 2.
    int FractionZeros = 0;
    int FractionDigits = 0;
    bool Thousands = false;
    bool HasDigits = false;
};

// Walks the section once. "#,##0.00 kr" gives Thousands, one integer zero, two fraction digits,
// both kept, and the suffix " kr".
TNumberPattern ReadNumberPattern(const QString& section)
{
    TNumberPattern pattern;
    bool inFraction = false;
    QChar quote;
    for (const QChar c : section) {
        // Chosen before the character is read: literal text goes to the prefix until the first "0"
        // or "#", and to the suffix from then on.
        QString& literal = pattern.HasDigits ? pattern.Suffix : pattern.Prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            pattern.HasDigits = true;
            if (inFraction) {
                ++pattern.FractionDigits;
                // The last "0" sets the count, so "0.#0" keeps both places.
                if (c == u'0')
                    pattern.FractionZeros = pattern.FractionDigits;
            } else if (c == u'0') {
                ++pattern.IntegerZeros;
            }
        } else if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            // A comma counts as grouping only before the point; after it the comma is dropped.
            pattern.Thousands = pattern.Thousands || !inFraction;
        } else {
            literal += c;
        }
    }
    return pattern;
}

QString FormatDigits(const TNumberPattern& pattern, double magnitude)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    // QString::number writes "." whatever the locale, so the text is split there and the
    // separators of the format settings are put in afterwards.
    const QString fixed = QString::number(magnitude, 'f', pattern.FractionDigits);
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    // Drops optional zeros: 1.5 under "0.0##" is "1.500" and ends as "1.5".
    while (fraction.size() > pattern.FractionZeros && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a required integer digit 0.5 under "#.##" shows no leading zero, and zero itself
    // gives an empty text.
    if (integer == u"0" && pattern.IntegerZeros == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 12 under "0,000"
    // becomes "0012", then a separator after the first zero.
    while (integer.size() < pattern.IntegerZeros)
        integer.prepend(u'0');
    if (pattern.Thousands)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, fs.ThousandSeparator);
    return fraction.isEmpty() ? integer : integer + fs.DecimalSeparator + fraction;
}

} // namespace

bool ZolDataTypeOfName(const QString& name, std::uint8_t& type)
{
    // The position in the table is the type number, so its order must match the zdt constants.
    // Names are case-sensitive, and an unknown one leaves type untouched.
    static const char* const kNames[] = {"boolean", "double", "string", "date", "e-mail", "anyURI"};
    for (std::uint8_t i = 0; i < 6; ++i) {
        if (name == QLatin1String(kNames[i])) {
            type = i;
            return true;
        }
    }
    return false;
}

int TZolData::Compare(const TZolData& other) const
{
    // Empty values sort before filled ones, and two empty values are equal even when their types
    // differ.
    if (IsEmpty() || other.IsEmpty())
        return CompareOrdered(!IsEmpty(), !other.IsEmpty());
    if (other.DataType() != DataType())
        return CompareOrdered(DataType(), other.DataType());
    // The types are equal here, which the static_cast in each CompareValue relies on.
    return CompareValue(other);
}

int TZolData::CompareText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    // A blank text acts as an empty value: equal to an empty cell and before a filled one.
    if (trimmed.isEmpty())
        return IsEmpty() ? 0 : 1;
    if (IsEmpty())
        return -1;
    return CompareValueText(trimmed);
}

void TBooleanZolData::Format(TFormatHandler& handler, const QString& format, QString& text) const
{
    text.clear();
    if (!IsEmpty())
        handler.FormatBoolean(m_value, format, text);
}

int TBooleanZolData::CompareValue(const TZolData& other) const
{
    return CompareOrdered(m_value, static_cast<const TBooleanZolData&>(other).m_value);
}

int TBooleanZolData::CompareValueText(const QString& text) const
{
    return CompareOrdered(m_value, text == u"yes");
}

void TDoubleZolData::Format(TFormatHandler& handler, const QString& format, QString& text) const
{
    text.clear();
    if (!IsEmpty())
        handler.FormatNumber(format, text, m_value);
}

int TDoubleZolData::CompareValue(const TZolData& other) const
{
    return CompareOrdered(m_value, static_cast<const TDoubleZolData&>(other).m_value);
}

int TDoubleZolData::CompareValueText(const QString& text) const
{
    double number = 0;
    // Text that is no number compares as 0, so a cell of 5 lies after "abc".
    if (!TryStrToFloat(text, number))
        number = 0;
    return CompareOrdered(m_value, number);
}

void TStringZolData::Format(TFormatHandler&, const QString&, QString& text) const
{
    text = m_value;
}

int TStringZolData::CompareValue(const TZolData& other) const
{
    return CompareLocaleText(m_value, static_cast<const TStringZolData&>(other).m_value);
}

int TStringZolData::CompareValueText(const QString& text) const
{
    return CompareLocaleText(m_value, text);
}

void TDateZolData::Format(TFormatHandler& handler, const QString& format, QString& text) const
{
    text.clear();
    if (!IsEmpty())
        handler.FormatDate(format, text, m_value);
}

int TDateZolData::CompareValue(const TZolData& other) const
{
    return CompareOrdered(m_value, static_cast<const TDateZolData&>(other).m_value);
}

int TDateZolData::CompareValueText(const QString& text) const
{
    TDateTime date = 0;
    // As with numbers, an unreadable date compares as 0.
    if (!TryStrToDateTime(text, date))
        date = 0;
    return CompareOrdered(m_value, date);
}

// An unknown type gives null, so callers must check before use.
std::unique_ptr<TZolData> CreateEmptyValue(std::uint8_t dataType)
{
    switch (dataType) {
    case zdtBoolean: return std::make_unique<TBooleanZolData>(false, true);
    case zdtDouble: return std::make_unique<TDoubleZolData>(0, true);
    case zdtString: return std::make_unique<TStringZolData>();
    case zdtDate: return std::make_unique<TDateZolData>(0, true);
    case zdtEMail: return std::make_unique<TEMailZolData>();
    case zdtAnyUri: return std::make_unique<TAnyUriZolData>();
    default: return nullptr;
    }
}

namespace {

// A decimal number with "." as the point; nothing else may stand in the text.
bool ReadDecimal(const QString& text, double& value)
{
    for (const QChar c : text)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

std::unique_ptr<TZolData> CreateNumber(const QString& text)
{
    if (text.isEmpty())
        return CreateEmptyValue(zdtDouble);
    double value = 0;
    if (ReadDecimal(text, value))
        return std::make_unique<TDoubleZolData>(value);
    // Hand-written lists use the decimal comma too.
    QString comma = text;
    // Just the first comma is replaced: "1,5" is read as 1.5, while "1.234,5" becomes "1.234.5"
    // and fails.
    const qsizetype at = comma.indexOf(u',');
    if (at >= 0 && ReadDecimal(comma.replace(at, 1, u'.'), value))
        return std::make_unique<TDoubleZolData>(value);
    // An unreadable number becomes an empty value, whereas an unreadable date raises.
    return CreateEmptyValue(zdtDouble);
}

std::unique_ptr<TZolData> CreateDate(const QString& text)
{
    if (text.isEmpty())
        return CreateEmptyValue(zdtDate);
    // Expects exactly three parts in the order year, month, day; "2024-05" has two and raises
    // EConvertError.
    const QStringList parts = text.split(u'-');
    bool ok = parts.size() == 3;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; ok && i < 3; ++i)
        numbers[i] = parts[i].toInt(&ok);
    TDateTime date = 0;
    if (!ok || !vn::TryEncodeDate(numbers[0], numbers[1], numbers[2], date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return std::make_unique<TDateZolData>(date);
}

} // namespace

std::unique_ptr<TZolData> CreateZolValue(const QString& text, std::uint8_t dataType)
{
    switch (dataType) {
    case zdtBoolean:
        if (text.trimmed().isEmpty())
            return CreateEmptyValue(zdtBoolean);
        // Exactly "true" counts as true; other text that is not blank, "True" included, gives
        // false rather than an empty value.
        return std::make_unique<TBooleanZolData>(text == u"true");
    case zdtDouble: return CreateNumber(text);
    case zdtString: return std::make_unique<TStringZolData>(text);
    case zdtEMail: return std::make_unique<TEMailZolData>(text);
    case zdtAnyUri: return std::make_unique<TAnyUriZolData>(text);
    case zdtDate: return CreateDate(text);
    default: return nullptr;
    }
}

void TFormatHandler::FormatNumber(const QString& format, QString& text, double value)
{
    text = format.trimmed().isEmpty() ? FloatToStr(value) : FormatFloatPattern(format, value);
}

void TFormatHandler::FormatDate(const QString& format, QString& text, TDateTime value)
{
    text = ExpandDateMacros(format.isEmpty() ? QStringLiteral("%C%Y-%M-%D") : format, value);
}

void TFormatHandler::FormatBoolean(bool value, const QString& format, QString& text)
{
    const QString trimmed = format.trimmed();
    const qsizetype semicolon = trimmed.indexOf(u';');
    // The text for false stands before the semicolon: "Off;On" shows "On" for true.
    if (semicolon < 0)
        text = value ? QStringLiteral("Ja") : QStringLiteral("Nej");
    else
        text = value ? trimmed.mid(semicolon + 1) : trimmed.left(semicolon);
}

QString FormatFloatPattern(const QString& format, double value)
{
    const QStringList sections = FormatSections(format);
    int section = 0;
    // The second section serves negative values and the third zero; an empty or absent one falls
    // back to the first. The choice uses the unrounded value, so 0.001 is not treated as zero.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        section = 1;
    else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        section = 2;
    const TNumberPattern pattern = ReadNumberPattern(sections[section]);
    // A section without digit places is plain text, shown without number or sign.
    if (!pattern.HasDigits)
        return pattern.Prefix + pattern.Suffix;
    // Rounding half up comes before the digits are written, so 0.125 with two places gives 0.13.
    const double magnitude = DecimalRoundDefault(std::fabs(value), pattern.FractionDigits, drHalfUp);
    // A negative section brings its own marking: -5 under "0;(0)" is "(5)", under "0" it is "-5".
    // A value rounded to zero loses its sign, so -0.001 under "0.00" has no minus.
    const QString sign = (value < 0 && section == 0 && magnitude != 0) ? QStringLiteral("-") : QString();
    return sign + pattern.Prefix + FormatDigits(pattern, magnitude) + pattern.Suffix;
}
