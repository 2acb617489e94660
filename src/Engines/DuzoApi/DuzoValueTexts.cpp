/*
 * Converts numbers, truth values, dates and element paths to and from the texts the engine works
 * with. Dates are written by FormatDuzoDate and wrapped by EncloseEncoded; reading goes the other
 * way, through DecodeEncoded and then TryParseDuzoDate. These are free functions that keep no
 * state between calls apart from constants set up once. MakeBinPath differs in that it hands its
 * text path to the engine interface for conversion.
 */
#include "Engines/DuzoApi/DuzoValueTexts.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"

#include <cmath>

const vn::FormatSettings& TDuzoFormatSettings()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for the
    // run of the program.
    static const vn::FormatSettings settings = [] {
        vn::FormatSettings s = vn::FormatSettings::ForLcid(1033);
        s.DecimalSeparator = u'.';
        s.ThousandSeparator = QChar();
        return s;
    }();
    return settings;
}

QString EncloseEncoded(const QString& text)
{
    return QStringLiteral("<<") + text + QStringLiteral(">>");
}

QString EncodeTextValue(const QString& text, int kind)
{
    if (kind == 1)
        return NothingText;
    // For kinds 1 and 2 the text is ignored, which is why EncodeDuzoDate can pass an empty one.
    if (kind == 2)
        return UndefinedText;
    return EncloseEncoded(text);
}

QString DecodeEncoded(const QString& text)
{
    // Needs its own case, since the length test below leaves out a text of exactly four
    // characters.
    if (text == QLatin1String("<<>>"))
        return QString();
    if (text.startsWith(QLatin1String("<<")) && text.size() > 4)
        return text.mid(2, text.size() - 4);
    return text;
}

QString FormatDuzoDate(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day);
}

QString EncodeDuzoDate(const QDate& date, int kind)
{
    if (kind != 0)
        return EncodeTextValue(QString(), kind);
    return EncloseEncoded(FormatDuzoDate(date.year(), date.month(), date.day()));
}

// On failure the caller's date is left untouched. A surplus part fails too: in "2024-3-5-1" the
// day text is "5-1", which reads as 0.
bool TryParseDuzoDate(const QString& text, QDate& date)
{
    const qsizetype first = text.indexOf(u'-');
    if (first < 0)
        return false;
    const qsizetype second = text.indexOf(u'-', first + 1);
    if (second < 0)
        return false;
    // A component that is no number counts as 0, which no valid date has.
    const int year = text.left(first).toInt();
    const int month = text.mid(first + 1, second - first - 1).toInt();
    const int day = text.mid(second + 1).toInt();
    const QDate parsed(year, month, day);
    if (year <= 0 || !parsed.isValid())
        return false;
    date = parsed;
    return true;
}

QString NormalizeDateText(const QString& text)
{
    TZolDate date;
    GetDateRules().ParseDate(date, text);
    // The fields are formatted without a validity check, unlike in TryParseDuzoDate.
    return FormatDuzoDate(date.GetYear(), date.Month, date.Day);
}

QString DuzoFloatToStr(double value)
{
    // QString::number never uses a locale: '.' and no grouping.
    return QString::number(value, 'g', 15);
}

// Blanks around the number are accepted, a decimal comma is not: "1,5" counts as bad text. With
// raise set the default is never used.
double DuzoStrToFloat(const QString& text, bool raise, double defaultValue)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok)
        return value;
    if (raise)
        throw EDuzoException(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return defaultValue;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Day 0 of the date numbers; 1 January 1900 is day 2.
static const QDate kDateBase(1899, 12, 30);

double DuzoDateToDateTime(const QDate& date)
{
    return double(kDateBase.daysTo(date));
}

QDate DuzoDateTimeToDate(double value)
{
    // The fraction is the time of day, so 2.75 falls on day 2, 1 January 1900.
    return kDateBase.addDays(qint64(std::floor(value)));
}

// Both an empty text and "-1" mean that a path element is not given.
static bool IsAbsentText(const QString& item)
{
    return item.isEmpty() || item == QLatin1String("-1");
}

QString MakeTextPath(const QString& package, const QString& root, const QString& formId,
                     const QString& attribute, const QString& field, int endlessRow,
                     const QString& endless, const QString& group, const QString& page, int instance)
{
    Q_UNUSED(package);
    QStringList words;
    // The order in which words are added is the order in the path: root, form, instance, page,
    // group, endless, row, field, attribute. Root "R", form "5", instance 0, page "P" and field
    // "F" give "R B5 0 P F" when the rest is absent.
    if (root != QLatin1String("-1"))
        words << root;
    if (!IsAbsentText(formId))
        words << QStringLiteral("B") + formId;
    // Zero is a real instance and stays in the path; negative numbers mean none.
    if (instance >= 0)
        words << QString::number(instance);
    for (const QString* item : {&page, &group, &endless})
        if (!IsAbsentText(*item))
            words << *item;
    if (endlessRow >= 0)
        words << QString::number(endlessRow);
    for (const QString* item : {&field, &attribute})
        if (!IsAbsentText(*item))
            words << *item;
    // An empty root passes the test above, which looks only for "-1"; without this it would leave
    // a stray blank.
    words.removeAll(QString());
    return words.join(u' ');
}

std::unique_ptr<TStrToBinMsgArgObj> MakeBinPath(const QString& package, const QString& root,
                                                const QString& formId, const QString& attribute,
                                                const QString& field, int endlessRow,
                                                const QString& endless, const QString& group,
                                                const QString& page, int instance)
{
    auto message = std::make_unique<TStrToBinMsgArgObj>();
    message->TextPath = MakeTextPath(package, root, formId, attribute, field, endlessRow, endless,
                                     group, page, instance);
    // The caller owns the returned message and has to test for null, which stands for a failed
    // conversion.
    if (!GetDuzoInterface().Execute(vn::duzo::cmdStrToBin, *message))
        return nullptr;
    return message;
}
