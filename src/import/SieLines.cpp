/*
 * Reads the lines of a SIE file and takes their fields apart. ReadSieLine yields a keyword and the
 * rest of its line; NextSieField, NextSieNumber, ReadSieDate and ReadSieAddress then take pieces
 * off the front of that rest and shorten it in place, so they must be called in the order of the
 * line's fields. Other functions convert single values: quoted text, postal address, chart type
 * and date order.
 */
#include "import/SieLines.h"

#include "framework/TvBasic.h"
#include "group/ChartOfAccounts.h"
#include "import/TextImportTexts.h"
#include "platform/Text8.h"

#include <QIODevice>

const QString kSieNoKeyword = QStringLiteral(" NULL ");

namespace {

constexpr char kEndOfFileMark = 26;
constexpr int kLongestNumberLine = 256;
constexpr int kAddressFieldWidth = 40;
constexpr int kChartTypeWidth = 80;
// Stands for a quote that a backslash made literal while a field is split off.
constexpr QChar kLiteralQuote = QChar(0xFFFF);

// A CR LF pair ends two lines, the second one empty, so callers also meet lines with
// kSieNoKeyword.
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == kEndOfFileMark;
}

bool IsNumberChar(QChar c)
{
    return c.isDigit() || c == u'+' || c == u'-' || c == u'.';
}

} // namespace

QString TrimSieLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).unicode() < 33)
        ++start;
    return text.mid(start);
}

QString TrimSie(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() < 33)
        --end;
    return TrimSieLeft(text.left(end));
}

// True for every line read, even an empty one; false only at the end of the file. "#KONTO 1910
// Kassa" gives the keyword " KONTO " and the rest " 1910 Kassa".
bool ReadSieLine(QIODevice& file, QString& keyword, QString& rest, bool oemConversion)
{
    keyword = kSieNoKeyword;
    rest.clear();
    if (file.atEnd())
        return false;
    QByteArray bytes;
    char c = 0;
    while (file.getChar(&c) && !IsLineEnd(c))
        bytes.append(c == '\t' ? ' ' : c);
    qsizetype start = 0;
    // The cast matters where char is signed: letters above 127 would be negative there and be
    // trimmed like blanks.
    while (start < bytes.size() && quint8(bytes.at(start)) < 33)
        ++start;
    bytes.remove(0, start);
    const QString line = WithoutControlCharacters(oemConversion ? OemToAnsiText(bytes)
                                                                : vn::FromText8(bytes, vn::CodePage::Windows1252));
    if (!line.startsWith(u'#'))
        return true;
    const qsizetype blank = line.indexOf(u' ');
    const QString word = line.mid(1, blank < 0 ? -1 : blank - 1);
    keyword = u' ' + word + u' ';
    rest = blank < 0 ? QString() : line.mid(blank);
    return true;
}

QString NextSieField(QString& line)
{
    QString text = TrimSieLeft(line);
    text.replace(QStringLiteral("\\\""), QString(kLiteralQuote));
    QString field;
    // Without a closing quote the field ends at the next blank and keeps its opening quote; an
    // empty "" gives closing 1 and an empty field.
    const qsizetype closing = text.startsWith(u'"') ? text.indexOf(u'"', 1) : -1;
    if (closing > 0) {
        field = text.mid(1, closing - 1);
        text = text.mid(closing + 1);
    } else {
        const qsizetype blank = text.indexOf(u' ');
        field = blank < 0 ? text : text.left(blank);
        text = blank < 0 ? QString() : text.mid(blank + 1);
    }
    // Literal quotes go back as they were written, so that unquoting keeps them.
    field.replace(kLiteralQuote, QStringLiteral("\\\""));
    text.replace(kLiteralQuote, QStringLiteral("\\\""));
    line = text;
    return field;
}

QString UnquoteSieText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                result += u'"';
                ++i;
            }
        } else if (c != u'"') {
            result += c;
        }
    }
    return result;
}

// When the result is empty the line has lost only its leading blanks, so the same text can still
// be read another way. Only the characters are checked, not their order: "1-2" passes.
QString NextSieNumber(QString& line)
{
    line = TrimSieLeft(line);
    if (line.size() >= kLongestNumberLine)
        return {};
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != u' ' && line.at(end) != u'\t') {
        if (!IsNumberChar(line.at(end)))
            return {};
        ++end;
    }
    const QString token = line.left(end);
    line = line.mid(end);
    return token;
}

QString ReadSieDate(QString& line)
{
    line = TrimSieLeft(line);
    if (line.size() > 6 && line.at(6) == u' ') {
        const QString date = line.left(6);
        line = line.mid(6);
        return date;
    }
    const qsizetype blank = line.indexOf(u' ');
    const QString token = line.left(blank < 0 ? 8 : qMin<qsizetype>(blank, 8));
    line = line.mid(token.size());
    // A standard date is written year first; it is brought to day first before it is shortened,
    // or 20210101 would be cut to the meaningless 202101.
    const QString date = NormalizeSieDate(token);
    // 20210115 was normalised to 15012021 and is returned as 150121; a six-character date goes
    // back as written.
    return date.size() == 8 ? date.left(4) + date.mid(6, 2) : date;
}

std::array<QString, 4> ReadSieAddress(QString& line)
{
    std::array<QString, 4> fields;
    QString text = line;
    for (QString& field : fields) {
        text = TrimSieLeft(text);
        if (text.isEmpty())
            break;
        // Unlike in NextSieField, an opening quote without a closing one takes the rest of the
        // line.
        const bool quoted = text.startsWith(u'"');
        qsizetype i = quoted ? 1 : 0;
        QString value;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                value += u'"';
                ++i;
            } else if (quoted ? c == u'"' : c == u' ') {
                ++i;
                break;
            } else {
                value += c;
            }
        }
        text = text.mid(i);
        // Cut only after the whole field is consumed, so that a long field does not spill into the
        // next one.
        field = value.left(kAddressFieldWidth);
    }
    line = text;
    return fields;
}

void SplitPostalAddress(const QString& text, QString& postalCode, QString& city)
{
    if (text.size() <= 2) {
        postalCode.clear();
        city = TrimSie(text);
        return;
    }
    const qsizetype dash = text.indexOf(u'-');
    // In "SE-123 45 Stockholm" the scan starts after the dash and stops at the S: code "SE-123
    // 45", city "Stockholm". Without a dash it starts at 0, and a text that begins with a letter
    // becomes all city.
    qsizetype end = dash < 0 ? 0 : dash + 1;
    while (end < text.size() && (text.at(end).isDigit() || text.at(end) == u' '))
        ++end;
    postalCode = TrimSie(text.left(end));
    city = TrimSie(text.mid(end));
}

int ClassifyChartType(const QString& text)
{
    const QString type = UpperCaseText(TvRemoveSpaces(text.left(kChartTypeWidth)));
    // The result is the position plus 1, and SieChartOfAccounts relies on 1 and 2 being BAS95 and
    // BAS96, so the order must stay. The loop's 5 is the length of this list.
    static const QString kTypes[] = {QStringLiteral("BAS95"), QStringLiteral("BAS96"), QStringLiteral("EUBAS97"),
                                     QStringLiteral("EUBAS99"), QStringLiteral("BAS2000")};
    for (int i = 0; i < 5; ++i) {
        if (type == kTypes[i])
            return i + 1;
    }
    return 0;
}

uint8_t SieChartOfAccounts(const QString& chartType)
{
    // SIE is a Swedish format: whatever chart a file names, it is BAS. Only BAS95 and BAS96 are
    // the older chart, whose numbers mean other things (cash on 1010, share capital on 2991).
    const int type = ClassifyChartType(chartType);
    // An empty or unknown type classifies as 0 and so counts as kChartBas, the chart for which
    // StoreAccounts closes an open year.
    return type == 1 || type == 2 ? kChartOlderBas : kChartBas;
}

QString NormalizeSieDate(const QString& text)
{
    const QString date = TrimSie(text);
    if (date.size() == 8) {
        const QStringView century = QStringView(date).mid(4, 2);
        // No month is 19 or 20, so those digits here mean a date already written day first, as in
        // 15012021; 20210115 has 01 here and is turned round.
        if (century != u"19" && century != u"20")
            return date.mid(6, 2) + date.mid(4, 2) + date.left(4);
    }
    return date;
}
