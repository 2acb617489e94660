/*
 * Turns the bytes of a text file into lines, a line into trimmed columns, and a column's text into
 * a whole or decimal number. Reading runs from the file through decoding and line splitting to the
 * removal of control characters. Both number parsers first normalise their text, so they drop the
 * same blanks and separators. The thousands separator is looked up at each call, so the same text
 * can parse differently after the format settings change.
 */
#include "import/TextImportTexts.h"

#include "System/Base/LocaleValueTexts.h"
#include "framework/TvBasic.h"
#include "group/AccountClass.h"
#include "group/CurrencyTranslationForm.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"

#include <QFile>
#include <algorithm>
#include <QStringDecoder>

QString NormalizeNumberText(const QString& text, bool emptyAsZero)
{
    const QChar thousands = vn::FormatSettings::Current().ThousandSeparator;
    QString normal;
    normal.reserve(text.size());
    for (QChar c : text) {
        // These characters are dropped wherever they stand, so "1 234" and "12 34" both become
        // "1234".
        if (c != u' ' && c != thousands && c != QChar(0x00A0))
            normal += c;
    }
    if (normal.isEmpty() && emptyAsZero)
        normal = QStringLiteral("0");
    return normal;
}

bool TextToInteger(const QString& text, bool emptyAsZero, int32_t& value)
{
    const QString normal = NormalizeNumberText(text, emptyAsZero);
    // Only a sign and ASCII digits: a number text with letters, decimals or other digits is
    // no account number.
    for (qsizetype i = 0; i < normal.size(); ++i) {
        const QChar c = normal[i];
        // The position counts after normalisation, so "- 15" passes as "-15" while "1-5" fails. An
        // empty text or a lone sign gets through this loop and is refused by toInt.
        if (!((c >= u'0' && c <= u'9') || (i == 0 && (c == u'-' || c == u'+'))))
            return false;
    }
    bool ok = false;
    const int parsed = normal.toInt(&ok, 10);
    // A number beyond 32 bits, such as 3000000000, clears ok, and the caller's value stays as it
    // was.
    if (ok)
        value = parsed;
    return ok;
}

bool TextToNumber(const QString& text, bool emptyAsZero, double& value)
{
    const QString normal = NormalizeNumberText(text, emptyAsZero);
    if (normal.isEmpty())
        return false;
    return TryStrToFloat(normal, value);
}

bool IsIntegerText(const QString& text, bool emptyAsZero)
{
    int32_t value = 0;
    return TextToInteger(text, emptyAsZero, value);
}

bool IsNumberText(const QString& text, bool emptyAsZero)
{
    double value = 0;
    return TextToNumber(text, emptyAsZero, value);
}

QStringList SplitTextLine(const QString& line, QChar separator, bool skipFirstColumn)
{
    // An empty field in the middle keeps no place: with tabs, "a", "", "b" gives the columns "a",
    // "b", "". A field of blanks does keep its place and is trimmed to empty later.
    QStringList fields = line.split(separator, Qt::SkipEmptyParts);
    if (skipFirstColumn && !fields.isEmpty())
        fields.removeFirst();
    QStringList columns;
    // value() gives an empty text past the end, which pads short lines to three columns.
    for (int i = 0; i < 3; ++i)
        columns << TrimCtl(fields.value(i));
    const QString fourth = TrimCtl(fields.value(3));
    if (!fourth.isEmpty())
        columns << fourth;
    return columns;
}

namespace {

// Splits at CR LF, LF and CR; a break at the end starts no further line.
template <class Text, class Char>
QList<Text> SplitLines(const Text& text, Char cr, Char lf)
{
    QList<Text> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != cr && text[i] != lf)
            continue;
        lines << text.mid(start, i - start);
        // CR LF is stepped over as one break; otherwise each such line end would add an empty
        // line.
        if (text[i] == cr && i + 1 < size && text[i + 1] == lf)
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << text.mid(start);
    return lines;
}

} // namespace

QString WithoutControlCharacters(const QString& text)
{
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control && c != u'\t'; };
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!isControl(c))
            kept += c;
    return kept;
}

QStringList DecodeTextLines(const QByteArray& bytes, bool oem)
{
    QStringList lines;
    if (oem) {
        for (const QByteArray& line : SplitLines<QByteArray, char>(bytes, '\r', '\n'))
            lines << (line.isEmpty() ? QString() : WithoutControlCharacters(OemToAnsiText(line)));
        return lines;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid byte anywhere makes the whole file be decoded again, so the two encodings are
    // never mixed within a file.
    if (utf8.hasError())
        text = vn::FromText8(bytes, vn::CodePage::Windows1252);
    lines = SplitLines<QString, QChar>(text, QChar(u'\r'), QChar(u'\n'));
    // This has to follow the split, since CR and LF are control characters too and would be
    // removed with the rest.
    for (QString& line : lines)
        line = WithoutControlCharacters(line);
    return lines;
}

bool ReadTextFileLines(const QString& path, bool oem, QStringList& lines)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A read that fails after opening also returns before lines is assigned, so the caller's list
    // is kept.
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = DecodeTextLines(bytes, oem);
    return true;
}

uint8_t TextAccountClass(int32_t number)
{
    // For example, 2999 is a balance account and 3000 a result account; negative numbers fall to
    // balance.
    const bool result = (number >= 300 && number <= 999) || (number >= 3000 && number <= 9999) ||
                        (number >= 30000 && number <= 99999) || (number >= 300000 && number <= 999999);
    return result ? kAccountIncome : kAccountBalance;
}

uint8_t RateKindOfClass(uint8_t accountClass)
{
    return accountClass == kAccountIncome ? kRateAverage : kRateClosing;
}
