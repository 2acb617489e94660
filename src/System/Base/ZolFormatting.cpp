#include "System/Base/ZolFormatting.h"

#include "System/Base/DecimalRounding.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSignificantDigits = 15;

QChar LocaleDecimal()
{
    return vn::FormatSettings::Current().DecimalSeparator;
}

// value in fixed-point notation with `decimals` decimals and at most 15 significant digits
// (further digits shown as zeros), with "." as separator. Empty when the integer part needs more
// than 15 digits, where a fixed-point text of 15 significant digits cannot be written.
QString FixedText15(double value, int decimals)
{
    if (value == 0)
        value = 0; // never "-0"
    // A whole number whose digits and decimals fit in 15 is written as the integer with zero
    // decimals, without the scientific text that only finds its exponent (amounts of printed
    // pages are mostly such).
    if (decimals >= 0 && decimals < kSignificantDigits && value == std::trunc(value) &&
        std::fabs(value) < std::pow(10.0, kSignificantDigits - decimals)) {
        QString text = QString::number(qint64(value));
        if (decimals > 0)
            text += u'.' + QString(decimals, u'0');
        return text;
    }
    const QString sci = QString::number(value, 'e', kSignificantDigits - 1);
    const qsizetype ePos = sci.indexOf(u'e');
    const int exponent = sci.mid(ePos + 1).toInt();
    if (value != 0 && exponent + 1 > kSignificantDigits)
        return {};
    if (value == 0 || exponent + 1 + decimals <= kSignificantDigits)
        return QString::number(value, 'f', decimals);

    // More digits asked than 15 significant ones: place the 15 digits and pad with zeros.
    const bool negative = sci.startsWith(u'-');
    QString digits = sci.left(ePos);
    digits.remove(u'-').remove(u'.');
    QString intPart;
    QString fraction;
    if (exponent >= 0) {
        intPart = digits.left(exponent + 1);
        fraction = digits.mid(exponent + 1);
    } else {
        intPart = QStringLiteral("0");
        fraction = QString(-exponent - 1, u'0') + digits;
    }
    fraction = fraction.leftJustified(decimals, u'0', true);
    QString text = intPart;
    if (decimals > 0)
        text += u'.' + fraction;
    return negative ? u'-' + text : text;
}

// Amounts whose digits at the asked decimals stay below this count exactly: scaled by the power
// of ten, a rounded amount lies so near its whole count of the last decimal that the count is
// found without doubt.
constexpr double kExactScaled = 562949953421312.0; // 2^49

// The amount as FormatFloatTrim and then FormatNumberValue write it - rounded halves to even to
// maxDec decimals, trailing zeros dropped down to minDec, the group text between each three
// digits of the integer part and the decimal text before the decimals - in one text instead of
// the several made on the way. False, with nothing written, for an amount beyond the exact range,
// where the general path decides. Printed pages are mostly such amounts.
bool GroupedAmountText(double value, int minDec, int maxDec, bool allOrMinimum, QStringView group,
                       QChar decimal, QString& text)
{
    constexpr int kMostDecimals = 14;
    if (maxDec < 0 || maxDec > kMostDecimals || minDec > kMostDecimals)
        return false;
    quint64 scale = 1;
    for (int i = 0; i < maxDec; ++i)
        scale *= 10;
    const double scaled = RoundHalfEven(maxDec, value) * double(scale);
    if (!(std::fabs(scaled) < kExactScaled))
        return false;
    const qint64 count = std::llround(scaled);
    const quint64 magnitude = count < 0 ? quint64(0) - quint64(count) : quint64(count);

    char16_t digits[20];
    int wholeDigits = 0;
    quint64 whole = magnitude / scale;
    do {
        digits[wholeDigits++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    char16_t fraction[kMostDecimals + 1];
    quint64 rest = magnitude % scale;
    for (int i = maxDec - 1; i >= 0; --i) {
        fraction[i] = char16_t(u'0' + rest % 10);
        rest /= 10;
    }
    int decimals = maxDec;
    while (decimals > 0 && fraction[decimals - 1] == u'0')
        --decimals;
    if (allOrMinimum && decimals > minDec)
        minDec = maxDec;
    const int shown = std::max(decimals, minDec);
    for (int i = decimals; i < shown; ++i)
        fraction[i] = u'0';

    const qsizetype groups = (wholeDigits - 1) / 3;
    text = QString((count < 0 ? 1 : 0) + wholeDigits + groups * group.size() + (shown > 0 ? 1 + shown : 0),
                   Qt::Uninitialized);
    QChar* out = text.data();
    if (count < 0)
        *out++ = u'-';
    for (int i = wholeDigits - 1; i >= 0; --i) {
        *out++ = QChar(digits[i]);
        if (i > 0 && i % 3 == 0) {
            for (const QChar c : group)
                *out++ = c;
        }
    }
    if (shown > 0) {
        *out++ = decimal;
        for (int i = 0; i < shown; ++i)
            *out++ = QChar(fraction[i]);
    }
    return true;
}

} // namespace

QString FormatFloatTrim(int minDec, int maxDec, bool allOrMinimum, double value)
{
    const QChar sep = LocaleDecimal();
    QString text = FixedText15(RoundHalfEven(maxDec, value), maxDec);
    if (text.isEmpty()) {
        // Beyond 15 digits: the whole number with exactly maxDec decimals.
        text = QString::number(DecimalRoundDefault(value, maxDec, 10), 'f', qMax(maxDec, 0));
        text.replace(u'.', sep);
        return text;
    }
    text.replace(u'.', sep);

    int decimals = 0;
    const qsizetype sepPos = text.indexOf(sep);
    if (sepPos >= 0) {
        qsizetype end = text.size();
        while (end > sepPos + 1 && text.at(end - 1) == u'0')
            --end;
        if (end == sepPos + 1)
            end = sepPos;
        text.truncate(end);
        decimals = end > sepPos ? int(end - sepPos - 1) : 0;
    }
    if (allOrMinimum && decimals > minDec)
        minDec = maxDec;
    if (decimals < minDec) {
        if (decimals == 0)
            text += sep;
        text += QString(minDec - decimals, u'0');
    }
    return text;
}

QString FormatAmount(double value, int minDec, int maxDec, bool allOrMinimum, bool showZero,
                     bool thousands)
{
    if (value == 0 && !showZero)
        return {};
    const QString text = FormatFloatTrim(minDec, maxDec, allOrMinimum, value);
    return thousands ? InsertThousandSeparators(text) : text;
}

QString FormatNumberValue(double value, bool defined, TShowZero showZero,
                          TDecimalSeparator decimalSeparator, TShowThousandOptions thousands,
                          const QString& customThousands, int decimals, int minDecimals,
                          bool allOrMinimum)
{
    if (value == 0 && (showZero == szNever || (showZero == szDefined && !defined)))
        return {};

    // A view, so that an amount written in one go makes no text for its separator.
    const QChar localeGroup = vn::FormatSettings::Current().ThousandSeparator;
    QStringView group;
    switch (thousands) {
    case stoNoSeparation: break;
    case stoDefault: group = QStringView(&localeGroup, 1); break;
    case stoSpace: group = u" "; break;
    case stoCustom: group = customThousands; break;
    }

    QChar decimalText = LocaleDecimal();
    if (decimalSeparator == dsDot)
        decimalText = u'.';
    else if (decimalSeparator == dsComma)
        decimalText = u',';
    QString fast;
    if (decimals <= 0) {
        if (GroupedAmountText(value, 0, 0, false, group, decimalText, fast))
            return fast;
        const QString text = FormatFloatTrim(0, 0, false, value);
        return group.isEmpty() ? text : InsertThousandSeparators(text, group.toString());
    }
    if (GroupedAmountText(value, minDecimals, decimals, allOrMinimum, group, decimalText, fast))
        return fast;

    const QString text = FormatFloatTrim(minDecimals, decimals, allOrMinimum, value);
    const qsizetype sepPos = text.indexOf(LocaleDecimal());
    QString intPart = sepPos < 0 ? text : text.left(sepPos);
    if (!group.isEmpty())
        intPart = InsertThousandSeparators(intPart, group.toString());
    if (sepPos < 0)
        return intPart;
    return intPart + decimalText + text.mid(sepPos + 1);
}

QString InsertThousandSeparators(const QString& text, const QString& separator)
{
    const QString sep = separator.isEmpty() ? QString(vn::FormatSettings::Current().ThousandSeparator)
                                            : separator;
    QString sign;
    QString intPart = text;
    if (intPart.startsWith(u'-')) {
        sign = QStringLiteral("-");
        intPart.remove(0, 1);
    }
    QString tail;
    const qsizetype sepPos = intPart.indexOf(LocaleDecimal());
    if (sepPos >= 0) {
        tail = intPart.mid(sepPos);
        intPart.truncate(sepPos);
    }
    while (intPart.size() > 3) {
        tail = sep + intPart.right(3) + tail;
        intPart.chop(3);
    }
    return sign + intPart + tail;
}

QString FormatPageNumber(int page, int pageCount, const QString& templ)
{
    QString text = templ;
    text.replace(QStringLiteral("%P"), QString::number(page), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%T"), QString::number(pageCount), Qt::CaseInsensitive);
    return text;
}

QString TwoDigits(int n)
{
    return n < 10 ? u'0' + QString::number(n) : QString::number(n);
}

void ReplaceFirst(const QString& code, const QString& replacement, QString& text)
{
    const qsizetype pos = text.indexOf(code);
    if (pos >= 0)
        text.replace(pos, code.size(), replacement);
}

double ZeroTolerance(double value)
{
    const long double t = std::trunc(std::fabs(static_cast<long double>(value)));
    int exponent = -14;
    if (t != 0 && std::isfinite(t))
        exponent = int(std::nearbyintl(std::log10(t))) - 14;
    return static_cast<double>(std::pow(10.0L, exponent));
}

QString ExpandDateMacros(const QString& templ, TDateTime value)
{
    int year, month, day, hour, minute, second, msec;
    vn::DecodeDate(value, year, month, day);
    vn::DecodeTime(value, hour, minute, second, msec);
    return ExpandDateMacros(templ, year, month, day, hour, minute, second);
}

QString ExpandDateMacros(const QString& templ, int year, int month, int day, int hour, int minute,
                         int second)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    const bool monthKnown = month >= 1 && month <= 12;
    QString text = templ;
    ReplaceFirst(QStringLiteral("%C"), TwoDigits(year / 100), text);
    ReplaceFirst(QStringLiteral("%Y"), TwoDigits(year % 100), text);
    ReplaceFirst(QStringLiteral("%M"), TwoDigits(month), text);
    ReplaceFirst(QStringLiteral("%D"), TwoDigits(day), text);
    ReplaceFirst(QStringLiteral("%LM"), monthKnown ? fs.LongMonthNames[month - 1] : QString(), text);
    ReplaceFirst(QStringLiteral("%SM"), monthKnown ? fs.ShortMonthNames[month - 1] : QString(), text);
    ReplaceFirst(QStringLiteral("%WD"), QString(), text);
    ReplaceFirst(QStringLiteral("%TH"), TwoDigits(hour), text);
    ReplaceFirst(QStringLiteral("%TM"), TwoDigits(minute), text);
    ReplaceFirst(QStringLiteral("%TS"), TwoDigits(second), text);
    return text;
}
