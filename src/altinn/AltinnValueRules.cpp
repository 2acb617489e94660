// The rules a value must meet before it goes into a form-data document: Altinn's date, time and
// number forms ("yyyy-mm-dd", "." decimals, no thousands separator), lengths, ranges and patterns.
#include "altinn/AltinnManager.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "System/Base/DecimalRounding.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <optional>

namespace {

// A value that cannot be converted; becomes "Ugyldig <kind>: '<value>'".
struct TValueRuleConversionError
{
};

// Groups the field types by how their values are compared with limits. Types that fall under
// Other, such as booleans and texts, have no range check.
enum class TValueRuleKind { Date, Time, DateTime, Integer, Float, Other };

TValueRuleKind ValueRuleKindOf(TAltinnDefFieldType type)
{
    switch (type) {
    case aftDate: return TValueRuleKind::Date;
    case aftTime: return TValueRuleKind::Time;
    case aftDateTime: return TValueRuleKind::DateTime;
    case aftInteger:
    case aftInt64: return TValueRuleKind::Integer;
    case aftSingle:
    case aftDouble:
    case aftDecimal: return TValueRuleKind::Float;
    default: return TValueRuleKind::Other;
    }
}

// The word that goes into the "Ugyldig ..." message; a time of day is also reported as "dato".
QString ValueRuleKindWord(TValueRuleKind kind)
{
    switch (kind) {
    case TValueRuleKind::Date:
    case TValueRuleKind::Time:
    case TValueRuleKind::DateTime: return QStringLiteral("dato");
    case TValueRuleKind::Integer: return QStringLiteral("heltall");
    case TValueRuleKind::Float: return QStringLiteral("desimaltall");
    default: return QStringLiteral("verdi");
    }
}

bool ValueRuleWholeMatch(const QString& text, const QString& pattern)
{
    // Anchoring makes the pattern cover the whole text, so "[0-9]{2}" does not accept "123". An
    // invalid pattern matches nothing, and a field whose format is invalid therefore refuses every
    // value.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.isValid() && expression.match(text).hasMatch();
}

std::optional<double> ValueRuleNumber(const QString& text)
{
    bool ok = false;
    // The C locale reads "." as the decimal point whatever language the user has. The finite test
    // turns away "inf" and "nan", which would otherwise parse as numbers.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// For callers without a message of their own: the error raised here carries no text, and
// FormatFieldValue words it.
double ValueRuleNumberOrRaise(const QString& text)
{
    const std::optional<double> value = ValueRuleNumber(text);
    if (!value)
        throw TValueRuleConversionError{};
    return *value;
}

QString ValueRuleFixed(double value, int decimals)
{
    return QString::number(RoundHalfEven(decimals, value), 'f', decimals);
}

// The decimal form: the most decimals allowed, trailing zeros cut down to the fewest required.
QString ValueRuleDecimalText(const TAltinnDefFieldXml& field, double value)
{
    bool mandatory = false;
    int minDecimals = 0, maxDecimals = 0;
    field.GetDecimals(mandatory, minDecimals, maxDecimals);
    QString text = ValueRuleFixed(value, maxDecimals);
    // The length of the text with the fewest decimals is where the cutting stops. With 1 to 3
    // decimals, 2.5 is first "2.500", the shortest form "2.5" has three characters, and two zeros
    // go.
    const int shortest = int(ValueRuleFixed(value, minDecimals).size());
    // The test for a "." keeps the zeros of a whole number such as "120" from being cut.
    while (text.size() > shortest && text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    // With no decimals required, 5 goes from "5.00" to "5." in the loop, and the bare point is
    // removed here.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Sign, decimal point and other characters do not count: "-12.5" has three digits.
int ValueRuleDigitCount(const QString& text)
{
    int digits = 0;
    for (const QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    return digits;
}

QString ValueRuleBoolean(const QString& value)
{
    const QString text = value.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("True");
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("False");
    // Any number is accepted as well, with zero as false: "0.0" gives "False" and "1" gives
    // "True". An empty value is not a number and raises the conversion error.
    const std::optional<double> number = ValueRuleNumber(text);
    if (!number)
        throw TValueRuleConversionError{};
    return *number != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

// Step 1: the form of the value by field type.
QString ValueRuleShape(const TAltinnDefFieldXml& field, const QString& value)
{
    QString result = value;
    // Captures the result by reference, so the message quotes the value as cut down so far, for
    // instance a date without its time part.
    const auto raise = [&result](const char* text) { throw EAltinnException(QString::fromUtf8(text).arg(result)); };
    switch (field.FieldType()) {
    case aftBoolean: return ValueRuleBoolean(value);
    case aftDate:
        // Accepts a full date and time by keeping what stands before the "T". The pattern checks
        // only the form; "2024-02-30" passes here and is refused by the range step.
        result = result.section(QLatin1Char('T'), 0, 0);
        if (!ValueRuleWholeMatch(result, QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")))
            raise("Innholdet (%1) er ikke en gyldig dato!");
        return result;
    case aftTime:
        // The reverse of the date case: "2024-05-01T08:30:00" is reduced to "08:30:00".
        if (result.contains(QLatin1Char('T')))
            result = result.mid(result.indexOf(QLatin1Char('T')) + 1);
        if (!ValueRuleWholeMatch(result, QStringLiteral("[0-9]{2}:[0-9]{2}:[0-9]{2}")))
            raise("Innholdet (%1) er ikke er gyldig klokkeslett!");
        return result;
    case aftDateTime:
        if (!ValueRuleWholeMatch(result, QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}")))
            raise("Innholdet (%1) er ikke et gyldig tidspunkt!");
        return result;
    case aftInteger:
    case aftInt64:
    case aftSingle:
    case aftDouble:
    case aftDecimal: {
        const std::optional<double> number = ValueRuleNumber(result);
        if (!number)
            raise("Innholdet (%1) er et ugyldig tall, eller innholder ugyldige tegn!");
        // Whole-number fields are rounded, not refused, when the value has decimals: "12.3"
        // becomes "12". The range step then parses this text as an integer.
        if (field.FieldType() == aftInteger || field.FieldType() == aftInt64)
            result = QString::number(qint64(RoundHalfEven(0, *number)));
        else if (field.FieldType() == aftDecimal)
            result = ValueRuleDecimalText(field, *number);
        else
            result = QLocale::c().toString(*number, 'g', QLocale::FloatingPointShortest);
        // Counted on the formatted text, after rounding and the removal of trailing zeros, and on
        // both sides of the point. A digit limit of 0 means none.
        if (field.Digits() > 0 && ValueRuleDigitCount(result) > field.Digits())
            throw EAltinnException(QStringLiteral("Innholdet (%1) overskrider antall siffer (%2)").arg(result).arg(field.Digits()));
        return result;
    }
    default:
        if (field.MaxLength() > 0 && result.size() > field.MaxLength())
            throw EAltinnException(QStringLiteral("Innholdet (%1) er lengere enn makslengde (%2)").arg(result).arg(field.MaxLength()));
        // An empty value is exempt from the minimum length, so a text field can be left blank; a
        // maximum length of 0 means no limit.
        if (!result.isEmpty() && result.size() < field.MinLength())
            throw EAltinnException(QStringLiteral("Innholdet (%1) er kortere enn minimumslengde (%2)").arg(result).arg(field.MinLength()));
        return result;
    }
}

// A comparable number for a value of the kind: days, seconds or the number itself.
double ValueRuleOrdinal(TValueRuleKind kind, const QString& text)
{
    switch (kind) {
    case TValueRuleKind::Date: {
        // Parsing also checks the calendar, which the pattern in step 1 cannot do.
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            throw TValueRuleConversionError{};
        return double(date.toJulianDay());
    }
    case TValueRuleKind::Time: {
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            throw TValueRuleConversionError{};
        return time.msecsSinceStartOfDay() / 1000.0;
    }
    case TValueRuleKind::DateTime: {
        const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!moment.isValid())
            throw TValueRuleConversionError{};
        // Whole days are turned into seconds so that date and time make one number. For
        // 1970-01-01T00:01:00 that is 2440588 * 86400 + 60 = 210866803260.
        return double(moment.date().toJulianDay()) * 86400.0 + moment.time().msecsSinceStartOfDay() / 1000.0;
    }
    case TValueRuleKind::Integer: {
        bool ok = false;
        // The field's limits are parsed here too, so for integer fields they must be written as
        // whole numbers.
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw TValueRuleConversionError{};
        return double(number);
    }
    default: return ValueRuleNumberOrRaise(text);
    }
}

// Step 2: the value within the field's limits.
void ValueRuleRange(const TAltinnDefFieldXml& field, TValueRuleKind kind, const QString& result)
{
    if (kind == TValueRuleKind::Other)
        return;
    // Computed even when the field has no limits: this is the step that refuses an impossible date
    // or time such as "25:00:00".
    const double value = ValueRuleOrdinal(kind, result);
    const bool hasMin = !field.MinValue().isEmpty();
    const bool hasMax = !field.MaxValue().isEmpty();
    // The limits themselves are allowed values. An empty limit is not parsed, because it would
    // raise a conversion error.
    bool outside = (hasMax && value > ValueRuleOrdinal(kind, field.MaxValue())) ||
                   (hasMin && value < ValueRuleOrdinal(kind, field.MinValue()));
    // Single-precision fields hold magnitudes between these bounds; 0 and negative values are
    // ordinary values of such fields and pass.
    if (field.FieldType() == aftSingle && value != 0)
        outside = outside || std::fabs(value) < 1.5e-45 || std::fabs(value) > 3.4e38;
    if (!outside)
        return;
    // The limits are quoted as the definition writes them. A single-precision value refused for
    // its magnitude alone, in a field without limits, gets just this first sentence.
    QString text = QStringLiteral("Innholdet (%1) er utenfor tillatte verdier.").arg(result);
    if (hasMin && hasMax)
        text += QStringLiteral("\r\nMå være mellom ") + field.MinValue() + QStringLiteral(" og ") + field.MaxValue();
    else if (hasMax)
        text += QStringLiteral("\r\nMå være mindre eller lik ") + field.MaxValue();
    else if (hasMin)
        text += QStringLiteral("\r\nMå være større eller lik ") + field.MinValue();
    throw EAltinnException(text);
}

} // namespace

// Shapes the value, checks its range and then its pattern, in that order, as the later steps work
// on the shaped text. Returns that text or raises EAltinnException; messages raised by the steps
// pass through unchanged.
QString TAltinnManager::FormatFieldValue(const TAltinnDefFieldXml& field, const QString& value)
{
    const TValueRuleKind kind = ValueRuleKindOf(field.FieldType());
    QString result = value;
    try {
        result = ValueRuleShape(field, value);
        ValueRuleRange(field, kind, result);
    } catch (const TValueRuleConversionError&) {
        // If shaping failed, the result still holds the value as given; if the range step failed,
        // it holds the shaped text.
        throw EAltinnException(QStringLiteral("Ugyldig %1: '%2'").arg(ValueRuleKindWord(kind), result));
    }
    // The pattern is also applied to an empty text, so a field that has one can be left blank only
    // if the pattern allows it. The message quotes the value as it was given.
    if (!field.Format().isEmpty() && !ValueRuleWholeMatch(result, field.Format())) {
        const QString reason = field.FormatErrorMessage().isEmpty() ? QString()
                                                                    : QStringLiteral(": ") + field.FormatErrorMessage();
        throw EAltinnException(QStringLiteral("Innholdet (%1) er ugyldig%2.").arg(value, reason));
    }
    return result;
}
