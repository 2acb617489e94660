#include "System/Base/LocaleValueTexts.h"

#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QCollator>
#include <QLocale>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// The integer part with its group separators removed; false when a separator is misplaced
// (groups after the first must have exactly three digits).
bool LocaleValueStripGroups(const QString& intPart, QChar separator, QString& digits)
{
    const QStringList groups = intPart.split(separator);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& group = groups[i];
        if (group.isEmpty() || (i > 0 && group.size() != 3))
            return false;
        for (QChar c : group)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        digits += group;
    }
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

bool TryStrToFloat(const QString& text, double& value)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    QString s = text.trimmed();
    QString normal;
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        normal += s[0];
        s.remove(0, 1);
    }
    qsizetype mantissaEnd = s.indexOf(u'e', 0, Qt::CaseInsensitive);
    const QString exponent = mantissaEnd < 0 ? QString() : s.mid(mantissaEnd);
    const QString mantissa = mantissaEnd < 0 ? s : s.left(mantissaEnd);
    const qsizetype decimal = mantissa.indexOf(fs.DecimalSeparator);
    const QString intPart = decimal < 0 ? mantissa : mantissa.left(decimal);
    const QString fraction = decimal < 0 ? QString() : mantissa.mid(decimal + 1);
    if (intPart.isEmpty() && fraction.isEmpty())
        return false;
    if (!intPart.isEmpty() && !LocaleValueStripGroups(intPart, fs.ThousandSeparator, normal))
        return false;
    for (QChar c : fraction)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    if (!fraction.isEmpty())
        normal += u'.' + fraction;
    if (!exponent.isEmpty()) {
        const QString expDigits = exponent.mid(1);
        const qsizetype start = expDigits.startsWith(u'-') || expDigits.startsWith(u'+') ? 1 : 0;
        if (expDigits.size() <= start)
            return false;
        for (qsizetype i = start; i < expDigits.size(); ++i)
            if (!expDigits[i].isDigit() || expDigits[i].unicode() > 127)
                return false;
        normal += u'e' + expDigits;
    }
    bool ok = false;
    const double result = normal.toDouble(&ok);
    if (ok)
        value = result;
    return ok;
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
