#include "System/Base/LocaleValueTexts.h"
#include "System/Base/TypedNumberText.h"

#include "System/Base/DecimalRounding.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QCollator>
#include <QLocale>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

bool IsAsciiDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// How a number text is read: as a user types or pastes an amount, as a user types or pastes a
// rate (where a point is always the decimal mark), or as the program itself writes it.
enum class TReading { Typed, Rate, Written };

bool IsGroupMark(QChar c, const vn::FormatSettings& fs, TReading reading)
{
    if (reading == TReading::Written)
        return c == fs.ThousandSeparator;
    if (reading == TReading::Rate)
        return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || (c == fs.ThousandSeparator && c != u'.');
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == fs.ThousandSeparator
           || (c == u'.' && fs.DecimalSeparator == u',');
}

// The integer part with its group marks removed; false when a mark is misplaced (every group after
// the first holds exactly three digits; typed, the first one to three when marks follow).
bool StripGroups(QStringView intPart, const vn::FormatSettings& fs, TReading reading, QString& digits)
{
    qsizetype groupStart = 0;
    int groups = 0;
    for (qsizetype i = 0; i <= intPart.size(); ++i) {
        if (i < intPart.size() && !IsGroupMark(intPart[i], fs, reading))
            continue;
        const QStringView group = intPart.mid(groupStart, i - groupStart);
        const bool last = i == intPart.size();
        if (group.isEmpty() || !IsAsciiDigits(group))
            return false;
        if (groups > 0 ? group.size() != 3 : (reading != TReading::Written && !last && group.size() > 3))
            return false;
        digits += group;
        ++groups;
        groupStart = i + 1;
    }
    return true;
}

// Where the decimal separator is a comma and the text has none, the position of a point that is
// the decimal mark: the only point, followed by other than three digits or after a lone 0 (no one
// groups the thousands of nought: "0.880" is 0,88); else -1.
qsizetype PointAsDecimal(QStringView body, const vn::FormatSettings& fs)
{
    if (fs.DecimalSeparator != u',' || body.contains(u',') || body.count(u'.') != 1)
        return -1;
    const qsizetype at = body.indexOf(u'.');
    const QStringView after = body.mid(at + 1);
    return after.size() == 3 && IsAsciiDigits(after) && body.left(at) != u"0" ? -1 : at;
}

// The text in the plain form QString::toDouble reads ("-1234.5"); false when it is no number.
bool Normalise(QStringView text, TReading reading, QString& normal)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    QStringView body = text.trimmed();
    if (!body.isEmpty() && (body[0] == u'-' || body[0] == u'+')) {
        normal += body[0];
        // The worksheets write a negative amount "- 1 234": typed, a blank may follow the sign.
        body = reading == TReading::Typed ? body.mid(1).trimmed() : body.mid(1);
    }
    qsizetype decimal = body.indexOf(fs.DecimalSeparator);
    if (decimal >= 0 && body.indexOf(fs.DecimalSeparator, decimal + 1) >= 0)
        return false;
    if (decimal < 0 && reading == TReading::Typed)
        decimal = PointAsDecimal(body, fs);
    // A rate is never written with points between its thousands: a point is its decimal mark,
    // and a text with both a point and the decimal comma is no rate.
    if (reading == TReading::Rate && fs.DecimalSeparator != u'.' && body.contains(u'.')) {
        if (decimal >= 0 || body.count(u'.') != 1)
            return false;
        decimal = body.indexOf(u'.');
    }
    const QStringView intPart = decimal < 0 ? body : body.left(decimal);
    const QStringView fraction = decimal < 0 ? QStringView() : body.mid(decimal + 1);
    if (intPart.isEmpty() && fraction.isEmpty())
        return false;
    if (!intPart.isEmpty() && !StripGroups(intPart, fs, reading, normal))
        return false;
    if (!IsAsciiDigits(fraction))
        return false;
    if (!fraction.isEmpty())
        normal += u'.' + fraction.toString();
    return true;
}

bool ReadNormal(const QString& normal, double& value)
{
    bool ok = false;
    const double result = normal.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

// Amounts are mostly whole kroner or øre, and a save writes hundreds of thousands of them: such a
// value is written from its count of hundredths, where the general route below works out 15
// significant digits through big-number arithmetic. Taken only when the value is the double nearest
// to n/100 with |n| below 10^15: then that decimal has at most 15 significant digits and lies within
// half a unit in the last place of the value, far inside the 15-digit rounding step, so the general
// route gives the same digits; and it stays below 10^13, where that route writes no exponent.
bool HundredthsText(double value, QChar decimalSeparator, QString& text)
{
    constexpr double limit = 1e13;
    if (!(value > -limit && value < limit))
        return false;
    const double scaled = value * 100;
    const long long n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (static_cast<double>(n) / 100 != value)
        return false;
    const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
    const unsigned long long whole = magnitude / 100;
    const unsigned cents = static_cast<unsigned>(magnitude % 100);
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    if (cents != 0) {
        if (cents % 10 != 0)
            *--p = static_cast<char>('0' + cents % 10);
        *--p = static_cast<char>('0' + cents / 10);
        *--p = '.';
    }
    unsigned long long rest = whole;
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (n < 0)
        *--p = '-';
    text = QString::fromLatin1(p, end - p);
    if (cents != 0 && decimalSeparator != u'.')
        text.replace(u'.', decimalSeparator);
    return true;
}

} // namespace

QString FloatToStr(double value, QChar decimalSeparator)
{
    if (value == 0)
        value = 0; // no negative zero
    QString fast;
    if (HundredthsText(value, decimalSeparator, fast))
        return fast;
    QString text = QString::number(value, 'g', 15);
    if (decimalSeparator != u'.')
        text.replace(u'.', decimalSeparator);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return text.left(e) + (negative ? QStringLiteral("E-") : QStringLiteral("E")) + exponent;
}

QString FloatToStr(double value)
{
    return FloatToStr(value, vn::FormatSettings::Current().DecimalSeparator);
}

bool ReadTypedNumber(const QString& text, double& value)
{
    QString normal;
    return Normalise(text, TReading::Typed, normal) && ReadNormal(normal, value);
}

bool ReadTypedNumberText(const QString& text, QString& plain)
{
    QString normal;
    double value = 0;
    if (!Normalise(text, TReading::Typed, normal) || !ReadNormal(normal, value))
        return false;
    plain = normal;
    return true;
}

bool ReadTypedRate(const QString& text, double& value)
{
    QString normal;
    return Normalise(text, TReading::Rate, normal) && ReadNormal(normal, value);
}

bool ReadTypedWholeKroner(const QString& text, double& value)
{
    double read = 0;
    if (!ReadTypedNumber(text, read))
        return false;
    value = DecimalRoundDefault(read, 0, drHalfUp) + 0.0;
    return true;
}

bool TryStrToFloat(const QString& text, double& value)
{
    const QString s = text.trimmed();
    const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive);
    QString normal;
    if (!Normalise(e < 0 ? QStringView(s) : QStringView(s).left(e), TReading::Written, normal))
        return false;
    if (e >= 0) {
        const QStringView expDigits = QStringView(s).mid(e + 1);
        const qsizetype start = expDigits.startsWith(u'-') || expDigits.startsWith(u'+') ? 1 : 0;
        if (expDigits.size() <= start || !IsAsciiDigits(expDigits.mid(start)))
            return false;
        normal += u'e' + expDigits.toString();
    }
    return ReadNormal(normal, value);
}

bool TryStrToDateTime(const QString& text, TDateTime& value)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    const QString s = text.trimmed();
    const QDate date = QDate::fromString(s, fs.ShortDateFormat);
    if (date.isValid()) {
        value = vn::FromQDate(date);
        return true;
    }
    for (const QString& timeFormat : {fs.LongTimeFormat, fs.ShortTimeFormat}) {
        const QDateTime dateTime = QDateTime::fromString(s, fs.ShortDateFormat + u' ' + timeFormat);
        if (dateTime.isValid()) {
            value = vn::FromQDateTime(dateTime);
            return true;
        }
    }
    return false;
}

int CompareLocaleText(const QString& a, const QString& b)
{
    QCollator collator(QLocale(vn::LcidName(vn::FormatSettings::Current().Lcid)));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int result = collator.compare(a, b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}
