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

} // namespace

QString FloatToStr(double value, QChar decimalSeparator)
{
    if (value == 0)
        value = 0; // no negative zero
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
