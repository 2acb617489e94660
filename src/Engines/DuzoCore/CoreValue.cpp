/*
 * Builds and compares the core's values and converts an incoming value to the form its field type
 * keeps. CoerceToFieldType picks one of the To... helpers by field type; each returns nothing for
 * a value it cannot convert, and that refusal is passed on to the caller. Text input first goes
 * through Decoded, so marked and plain texts convert alike to numbers, booleans and dates.
 * CoerceLosslessly puts one more test in front of the same path.
 */
#include "Engines/DuzoCore/CoreMessage.h"
#include "Engines/DuzoCore/CoreSchema.h"

#include <QDate>
#include <cmath>

namespace vn::duzo {

CoreValue CoreValue::MakeInteger(qint64 value)
{
    CoreValue v;
    v.Type = vtInteger;
    v.Integer = value;
    return v;
}

CoreValue CoreValue::MakeDouble(double value)
{
    CoreValue v;
    v.Type = vtDouble;
    v.Number = value;
    return v;
}

CoreValue CoreValue::MakeBoolean(bool value)
{
    CoreValue v;
    v.Type = vtBoolean;
    // True is -1, the same as ReadCoreValueBytes yields; SameValue compares this integer, so every
    // true has to use it.
    v.Integer = value ? -1 : 0;
    return v;
}

CoreValue CoreValue::MakeString(const QString& text)
{
    CoreValue v;
    v.Type = vtString;
    v.Text = text;
    return v;
}

// Stores the text as it is given and adds no "<<...>>" marks; a caller that needs them supplies
// them.
CoreValue CoreValue::MakeEncoded(const QString& text)
{
    CoreValue v;
    v.Type = vtEncoded;
    v.Text = text;
    return v;
}

CoreValue CoreValue::MakeUndefined()
{
    CoreValue v;
    v.Type = vtUndefined;
    return v;
}

// The types must match first, so an integer 1 and a double 1 are different values. Locked and the
// reserved words are not compared; undo tests Locked separately in SameSlot.
bool CoreValue::SameValue(const CoreValue& other) const
{
    if (Type != other.Type)
        return false;
    switch (Type) {
    case vtString:
    case vtEncoded:
        return Text == other.Text;
    case vtSingle:
    case vtDouble:
    case vtDate:
    case vtCurrency:
        return Number == other.Number;
    case vtNothing:
    case vtUndefined:
        return true;
    default:
        return Integer == other.Integer;
    }
}

namespace {

bool IsWholeType(int type)
{
    return type == vtSmallInt || type == vtInteger || type == vtByte;
}

bool IsFloatType(int type)
{
    return type == vtSingle || type == vtDouble || type == vtCurrency;
}

// Texts in values use the engine's number form: '.' as decimal separator, no grouping.
std::optional<double> NumberFromText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> ToWhole(const CoreValue& v)
{
    if (IsWholeType(v.Type))
        return v.Integer;
    // A true becomes 1 here, not the -1 it is stored as.
    if (v.Type == vtBoolean)
        return v.Integer != 0 ? 1 : 0;
    std::optional<double> number;
    if (IsFloatType(v.Type))
        number = v.Number;
    else if (v.Type == vtString || v.Type == vtEncoded)
        number = NumberFromText(Decoded(v.Text));
    // The range is tested before rounding, so 2147483647.4 is refused. After that "2.5" gives 2
    // and "3.5" gives 4.
    if (!number || std::fabs(*number) > 2147483647.0)
        return std::nullopt;
    // Halves go to the even neighbour, as everywhere else in the program.
    return qint64(std::nearbyint(*number));
}

// Unlike ToWhole, this refuses booleans.
std::optional<double> ToDouble(const CoreValue& v)
{
    if (IsFloatType(v.Type))
        return v.Number;
    if (IsWholeType(v.Type))
        return double(v.Integer);
    if (v.Type == vtString || v.Type == vtEncoded)
        return NumberFromText(Decoded(v.Text));
    return std::nullopt;
}

std::optional<bool> ToBool(const CoreValue& v)
{
    if (v.Type == vtBoolean)
        return v.Integer != 0;
    // Other whole numbers are refused, even the -1 that stands for true inside a boolean value.
    if (IsWholeType(v.Type) && (v.Integer == 0 || v.Integer == 1))
        return v.Integer == 1;
    if (v.Type == vtString || v.Type == vtEncoded) {
        const QString text = Decoded(v.Text);
        if (text == QLatin1String("True") || text == QLatin1String("False"))
            return text == QLatin1String("True");
    }
    return std::nullopt;
}

std::optional<CoreValue> ToDate(const CoreValue& v)
{
    // The floor drops the time: 2.75 becomes day 2, which is 1 January 1900, kept as
    // "<<1900-1-1>>".
    if (v.Type == vtDate) {
        // Days since 30 December 1899; a date field keeps no time of day.
        const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(v.Number)));
        return CoreValue::MakeEncoded(QStringLiteral("<<%1>>").arg(PlainDateText(date)));
    }
    if (v.Type != vtString && v.Type != vtEncoded)
        return std::nullopt;
    const QString text = Decoded(v.Text);
    // An empty text clears the date instead of being refused.
    if (text.isEmpty())
        return CoreValue::MakeNothing();
    // The mark a form field stores for a date the user typed that does not exist.
    if (text == QLatin1String("0-0-0"))
        return CoreValue::MakeEncoded(QStringLiteral("<<0-0-0>>"));
    // Parsing and printing again gives each date one spelling, so "2024-02-05" is stored as
    // "<<2024-2-5>>" and compares equal to the same date typed without zeros. The 0-0-0 mark has
    // to be caught earlier, since it is no valid date and would be refused here.
    const std::optional<QDate> date = PlainDateFromText(text);
    if (!date)
        return std::nullopt;
    return CoreValue::MakeEncoded(QStringLiteral("<<%1>>").arg(PlainDateText(*date)));
}

std::optional<CoreValue> ToText(const CoreValue& v, int fieldType)
{
    QString text;
    if (v.Type == vtString)
        text = v.Text;
    else if (v.Type == vtEncoded)
        text = fieldType == ftString ? Decoded(v.Text) : v.Text;
    else if (IsWholeType(v.Type))
        text = QString::number(v.Integer);
    else if (IsFloatType(v.Type))
        text = EngineNumberText(v.Number);
    else if (v.Type == vtBoolean)
        text = v.Integer != 0 ? QStringLiteral("True") : QStringLiteral("False");
    else
        return std::nullopt;
    if (fieldType == ftString)
        return CoreValue::MakeString(text);
    if (fieldType == ftSsn) {
        // Taking the marks off before adding them keeps a text that already has them from getting
        // a second pair.
        const QString plain = Decoded(text);
        return plain.isEmpty() ? CoreValue::MakeNothing() : CoreValue::MakeEncoded("<<" + plain + ">>");
    }
    return CoreValue::MakeEncoded(text);
}

} // namespace

std::optional<CoreValue> CoerceToFieldType(const CoreValue& value, int fieldType)
{
    std::optional<CoreValue> result;
    if (value.Type == vtNothing || value.Type == vtUndefined) {
        result = value;
    } else {
        switch (fieldType) {
        case ftInt:
        case ftEnclNo:
        case ftInstanceNo:
        case ftAmount:
            if (const auto whole = ToWhole(value))
                result = CoreValue::MakeInteger(*whole);
            break;
        case ftBool:
            if (const auto flag = ToBool(value))
                result = CoreValue::MakeBoolean(*flag);
            break;
        case ftDouble:
        case ftShare:
        case ftPercent:
        case ftCurrency:
            if (const auto number = ToDouble(value))
                result = CoreValue::MakeDouble(*number);
            break;
        case ftDate:
            result = ToDate(value);
            break;
        default:
            // Every field type not listed above is kept as text.
            result = ToText(value, fieldType);
            break;
        }
    }
    // The helpers build new values, so the lock and the reserved words are carried over from the
    // input; any nonzero lock becomes 1.
    if (result) {
        result->Locked = value.Locked != 0 ? 1 : 0;
        result->Reserved1 = value.Reserved1;
        result->Reserved2 = value.Reserved2;
    }
    return result;
}

std::optional<CoreValue> CoerceLosslessly(const CoreValue& value, int fieldType)
{
    const bool whole = fieldType == ftInt || fieldType == ftEnclNo || fieldType == ftInstanceNo || fieldType == ftAmount;
    if (whole && (value.Type == vtString || value.Type == vtEncoded)) {
        const std::optional<double> number = NumberFromText(Decoded(value.Text));
        // "2.5" is refused here, where CoerceToFieldType would round it to 2; "2.0" passes. Only
        // texts are tested, so a double of 2.5 is still rounded.
        if (number && *number != std::floor(*number))
            return std::nullopt;
    }
    return CoerceToFieldType(value, fieldType);
}

QString EngineNumberText(double value)
{
    // From 1e15 upwards this form switches to an exponent, as in "1e+15".
    return QString::number(value, 'g', 15);
}

std::optional<QDate> PlainDateFromText(const QString& text)
{
    const QStringList fields = text.split(u'-');
    if (fields.size() != 3)
        return std::nullopt;
    bool ok[3] = {};
    const QDate date(fields[0].toInt(&ok[0]), fields[1].toInt(&ok[1]), fields[2].toInt(&ok[2]));
    // The flags matter because toInt returns 0 on failure; isValid turns away days such as
    // 2024-2-30.
    if (!ok[0] || !ok[1] || !ok[2] || !date.isValid())
        return std::nullopt;
    return date;
}

QString PlainDateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString Decoded(const QString& text)
{
    // Handled apart because the length test below lets only texts longer than the four mark
    // characters through.
    if (text == QLatin1String("<<>>"))
        return QString();
    if (text.startsWith(QLatin1String("<<")) && text.size() > 4)
        return text.mid(2, text.size() - 4);
    return text;
}

} // namespace vn::duzo
