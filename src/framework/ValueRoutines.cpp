/*
 * Turns amounts into text of a limited width and takes apart lists, dates and value paths. An
 * amount is first rounded and grouped by CurrencyText; FormatAmountText then shortens it step by
 * step, and the order counts, since each later step acts on what the earlier ones left. The
 * parsers report no errors: what they cannot read comes back as 0. Nothing is kept between calls,
 * and the separators are read from the current format settings each time.
 */
#include "framework/ValueRoutines.h"

#include "framework/TvBasic.h"
#include "platform/FormatSettings.h"

namespace {

constexpr int kOverflowMessage = 10262;

bool IsBlankOrControl(QChar c)
{
    // Takes in blanks, tabs and line breaks, but not the no-break space (160).
    return c.unicode() <= 32;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

void TrimBlanksRight(QString& text)
{
    while (!text.isEmpty() && IsBlankOrControl(text.back()))
        text.chop(1);
}

// The value as a currency amount without its currency sign: sign, grouped whole number, decimals.
// The precision (significant digits) limits the decimals of large amounts, as the currency format
// of the system does.
QString CurrencyText(double value, int decimals, int precision, QChar group)
{
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    QString plain = FloatToTextDec(decimals, value);
    const auto wholeDigits = [&plain] {
        const qsizetype dot = plain.indexOf(u'.');
        return int((dot < 0 ? plain.size() : dot) - (plain.startsWith(u'-') ? 1 : 0));
    };
    // With precision 8, 1234567.891 at 3 decimals has 7 + 3 digits, so it is made again with 1
    // decimal: 1234567.9. It starts from value, not from the rounded text, so it is not rounded
    // twice.
    if (decimals > 0 && wholeDigits() + decimals > precision)
        plain = FloatToTextDec(qMax(0, precision - wholeDigits()), value);
    // The sign is taken off before grouping; counted as a digit, it would give -123456 a separator
    // right after the minus.
    const bool negative = plain.startsWith(u'-');
    if (negative)
        plain.remove(0, 1);
    const qsizetype dot = plain.indexOf(u'.');
    const QString whole = dot < 0 ? plain : plain.left(dot);
    QString text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text += group;
        text += whole[i];
    }
    if (dot >= 0)
        text += format.DecimalSeparator + plain.mid(dot + 1);
    return negative ? u'-' + text : text;
}

} // namespace

QString FormatAmountText(int Options, int Width, int MinimumDecimals, bool UseBlank, bool& Overflow,
                         bool KeepZeros, int Decimals, double Value)
{
    Overflow = false;
    // Tests the value before rounding: 0.001 at 2 decimals is not empty but "0" or "0,00".
    if ((Options & kAmountEmptyForZero) && Value == 0)
        return QString();
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    const QChar decimal = format.DecimalSeparator;
    const QChar group = UseBlank ? QChar(u' ') : format.ThousandSeparator;
    const int precision = Width + int(format.CurrencyString.size());
    QString text = TrimBlanks(CurrencyText(Value, Decimals, precision, group));

    if (!KeepZeros && !text.isEmpty() && Decimals > 0 && decimal != group) {
        const qsizetype point = text.indexOf(decimal);
        // keep counts the decimal separator too. With Decimals 4 and MinimumDecimals 2 it is 3,
        // and "1,5000" stops at "1,50"; with 0 the separator may go as well.
        const int keep = MinimumDecimals == 0 ? 0 : qMin(Decimals + 1, MinimumDecimals + 1);
        while (point >= 0 && text.size() - 1 >= point + keep && (text.back() == u'0' || text.back() == decimal))
            text.chop(1);
    }
    // Were both separators the same character, this would remove the decimal one too.
    if ((text.size() > Width || (Options & kAmountNoThousands)) && decimal != group)
        text.remove(group);
    // Only a text with decimals may lose zeros here, else 1000 would shrink to 1. MinimumDecimals
    // and KeepZeros no longer count.
    if (text.size() > Width && text.contains(decimal))
        while (text.size() > Width && text.back() == u'0')
            text.chop(1);
    // Comes before the last width test, so "100," still fits a Width of 3.
    if (text.endsWith(decimal))
        text.chop(1);
    if (text.size() > Width) {
        Overflow = true;
        text = TvGetMsgText2(kOverflowMessage);
        if (text.size() > Width)
            text = QStringLiteral("?");
    }
    TrimBlanksRight(text);
    return text;
}

QStringList SplitEnclosedList(const QString& text, QChar separator)
{
    QStringList lines = text.split(separator);
    // The end characters are dropped unseen, brackets or not. An empty text still splits into one
    // empty part, so first() and last() exist.
    lines.first().remove(0, 1);
    lines.last().chop(1);
    return lines;
}

void ParseYmdText(const QString& text, int& year, int& month, int& day)
{
    year = month = day = 0;
    const QStringList parts = text.split(u'-');
    if (parts.size() < 2)
        return;
    year = parts[0].trimmed().toInt();
    if (parts.size() < 3)
        return;
    // No range is checked: month 13 is passed on. A day followed by a time, as in "15 10:00", is
    // no number and gives 0.
    month = parts[1].trimmed().toInt();
    day = parts[2].trimmed().toInt();
}

int FieldNumberFromPath(const QString& pathText)
{
    for (qsizetype start = pathText.indexOf(QLatin1String(" F")); start >= 0;
         start = pathText.indexOf(QLatin1String(" F"), start + 1)) {
        qsizetype end = start + 2;
        while (end < pathText.size() && pathText[end].isDigit())
            ++end;
        // The closing blank is required: "A FX F12 B" gives 12, but "A F12" gives 0.
        if (end > start + 2 && end < pathText.size() && pathText[end] == u' ')
            return pathText.mid(start + 2, end - start - 2).toInt();
    }
    return 0;
}
