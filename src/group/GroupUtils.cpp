/*
 * Gathers the group model's helpers for dates and periods, amount texts, company names, the
 * recorded program version, the acquisition question and form references. Dates pass between user
 * texts, QDate and day numbers, with an invalid QDate standing for a text or number that gives no
 * day. Amounts are built by FormatAmount with a decimal point, and the screen functions then swap
 * in the program's own separator. The functions keep no state of their own between calls beyond
 * constants, but they depend on the global date rules, format settings and form package.
 */
#include "group/GroupUtils.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"

#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "System/Base/DateRules.h"
#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/VersionInfo.h"
#include "System/Base/ZolDate.h"
#include "System/Base/ZolGlobal.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"

#include <QStringList>
#include <vector>

namespace {
// Day 0 of the day numbers below, so 1 January 1900 is day 2.
const QDate kDateTimeEpoch(1899, 12, 30);
}

QDate ParseGroupDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Stored texts are "yyyy-mm-dd"; everything else is a user text read by the date rules.
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
        // A result of 0 counts as unreadable, and the text then gets a second chance with the date
        // rules.
        const TDateTime value = IsoTextToDateTime(t);
        if (value != 0)
            return vn::DateOf(value);
    }
    TZolDate date;
    if (!GetDateRules().ParseDate(date, t) || !date.IsValid())
        return {};
    return QDate(date.GetYear(), date.Month, date.Day);
}

QString FormatGroupDate(const QDate& date)
{
    TZolDate zolDate;
    if (!date.isValid() || !zolDate.SetDate(date.year(), date.month(), date.day()))
        return {};
    return GetDateRules().FormatDefault(zolDate);
}

double DateToDateTime(const QDate& date)
{
    // An invalid date becomes 0, which DateTimeToDate turns back into an invalid date.
    return date.isValid() ? double(kDateTimeEpoch.daysTo(date)) : 0.0;
}

QDate DateTimeToDate(double value)
{
    static const double kLastDay = double(kDateTimeEpoch.daysTo(QDate(9999, 12, 31)));
    // Tested so that no number (NaN) fails too; a larger number has no day and no integer.
    if (!(value > 0 && value < kLastDay + 1))
        return {};
    // The cast drops the time of day: 2.75 gives 1 January 1900. The bound of kLastDay + 1 above
    // lets a time on the last day through as well.
    return kDateTimeEpoch.addDays(qint64(value));
}

double RoundToInteger(double value)
{
    return RoundHalfEven(0, value);
}

QString FormatAmount(uint8_t flags, double value)
{
    // Scaling rounds to whole thousands before the decimals are applied, so 1234567 with one
    // decimal becomes "1 235.0".
    if (flags & kAmountThousands)
        value = RoundHalfEven(0, value * 0.001);
    // Two decimals win when both decimal flags are set.
    const int decimals = (flags & kAmountTwoDecimals) ? 2 : (flags & kAmountOneDecimal) ? 1 : 0;
    // Rounding comes before the zero test, so an amount such as 0.004 with two decimals is shown
    // as zero in the form the flags ask for. The dash wins over the empty text when both are set.
    value = RoundHalfEven(decimals, value);
    if (value == 0) {
        if (flags & kAmountDashZero)
            return QStringLiteral("-");
        if (flags & kAmountEmptyZero)
            return {};
        return decimals == 2 ? QStringLiteral("0.00") : decimals == 1 ? QStringLiteral("0.0") : QStringLiteral("0");
    }
    QString text = QString::number(value, 'f', decimals);
    // A blank before every group of three digits, counted from the decimal point.
    for (int c = decimals == 2 ? 6 : decimals == 1 ? 5 : 3; text.size() > c; c += 4)
        text.insert(text.size() - c, u' ');
    // The sign counts as a character in the grouping, so "-123" has already become "- 123" and
    // must not get a second blank, whereas "-1234" is "-1 234" by now and gets its blank here.
    if (text.contains(u'-') && !text.contains(QStringLiteral("- ")))
        text.insert(text.indexOf(u'-') + 1, u' ');
    return text;
}

QString FormatScreenAmount(uint8_t flags, double value)
{
    // FormatAmount groups with blanks, so the only point in its text is the decimal one.
    return FormatAmount(flags, value).replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
}

QString CellAmountText(double scaledAmount, bool millions)
{
    // The program's format settings, never the system's locale, whose separators would read as
    // decimals in a Nordic locale.
    return FormatScreenAmount(kAmountEmptyZero | (millions ? kAmountOneDecimal : 0), scaledAmount);
}

QString ScreenEditAmount(double value, int decimals)
{
    // A negative count of decimals asks for up to 15 significant digits, which hides binary
    // residue: 0.1 + 0.2 shows as 0.3.
    const QString text = decimals < 0 ? QString::number(value, 'g', 15) : QString::number(value, 'f', decimals);
    return QString(text).replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
}

bool ReadScreenAmount(QString text, double& value)
{
    // A pasted cell may end in a line break.
    text.remove(u'\t').remove(u'\r').remove(u'\n');
    // The caller's old number is overwritten even when the text turns out to be unreadable.
    value = 0;
    return ReadTypedNumber(text, value);
}

bool ValidatePeriodText(QString& text, bool showMessages)
{
    // The result is false in each case, so a check can report and leave in one statement; text has
    // not been changed by then.
    auto refuse = [showMessages](const char* tag, int number, int parameterMessage = 0) {
        if (showMessages)
            ShowGroupMessage(QLatin1String(tag), number, {}, parameterMessage);
        return false;
    };
    // The first dash divides the period, so the dates themselves must be typed without dashes.
    const int dash = int(text.indexOf(u'-'));
    if (dash < 0)
        return refuse("V5688", 60);
    QString startText = text.left(dash);
    QString endText = text.mid(dash + 1);
    startText.remove(u' ');
    endText.remove(u' ');
    const QDate start = ParseGroupDate(startText);
    if (!start.isValid())
        return refuse("V5689", 61, 201);
    const QDate end = ParseGroupDate(endText);
    if (!end.isValid())
        return refuse("V5687", 61, 202);
    if (start > end)
        return refuse("V5686", 62);
    // Counts the calendar months touched, whatever the days: 1 July 2023 to 31 December 2024 gives
    // 12 + 12 - 7 + 1 = 18 and still passes. Equal start and end dates give 1.
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
    if (months > 18)
        return refuse("V5685", 63);
    // Only an accepted period is rewritten, to a form such as "01072023-31122024".
    text = start.toString(QStringLiteral("ddMMyyyy")) + u'-' + end.toString(QStringLiteral("ddMMyyyy"));
    return true;
}

QString MakeCompanyShortName(const QString& companyName)
{
    QString name = companyName;
    for (QChar c : {QChar(u'&'), QChar(0xC9), QChar(0xE9), QChar(0xDC), QChar(0xFC)})
        name.remove(c);
    // A name of one word skips the company-form step, as there is nothing to strip from it.
    if (!name.contains(u' '))
        return name.left(5).toUpper();
    // Strips these words from the front or the end of the name, matching case, so that they do not
    // use up the five characters. "AB Nordic Steel" leaves "Nordic Steel".
    for (const QString& word : QStringLiteral("AB;EF;HB;KB;Co;Inc").split(u';')) {
        if (name.startsWith(word + u' '))
            name.remove(0, word.size() + 1);
        const QString tail = u' ' + word;
        const int at = name.indexOf(tail);
        if (at >= 0 && at + tail.size() == name.size())
            name.chop(tail.size());
    }
    QString result;
    if (name.contains(u' ')) {
        const QStringList words = name.split(u' ');
        // Three or more words give 2 + 2 + 1 characters, so "Alfa Beta Gamma" becomes "ALBEG"; two
        // words give 3 + 2, so "Nordic Steel" becomes "NORST".
        if (words.size() >= 3)
            result = name.left(2) + words[1].left(2) + words[2].left(1);
        else
            result = name.left(3) + words[1].left(2);
    } else {
        // Stripping can leave a single word: "Nordic AB" ends up as "NORDI".
        result = name.left(5);
    }
    return result.toUpper();
}

// An edit distance that ignores case, where d[i][j] is the cheapest way to turn the first i
// characters of a into the first j of b. Replacing a blank of the first text costs 2, as much as
// deleting it and inserting the other character, so the order of arguments matters: "a b" to "axb"
// costs 2, "axb" to "a b" costs 1. The cut to 255 characters bounds the table.
int TextDistance(const QString& first, const QString& second)
{
    const QString a = first.left(255);
    const QString b = second.left(255);
    const int n = int(a.size());
    const int m = int(b.size());
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[size_t(i)][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const QChar ca = a[i - 1];
            int cost = 1;
            if (ca.toUpper() == b[j - 1].toUpper())
                cost = 0;
            else if (ca == u' ')
                cost = 2;
            d[size_t(i)][size_t(j)] = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                                d[size_t(i - 1)][size_t(j - 1)] + cost});
        }
    }
    return d[size_t(n)][size_t(m)];
}

QString AcquisitionCaption(const QString& formName)
{
    return formName == u"ACQ_D" ? QStringLiteral("Förvärvsanalys") : QString();
}

QString GetParentEMail(IGroupRoot* root)
{
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    return parent ? parent->EMail : QString();
}

// Reads both halves directly with the date rules and, unlike ValidatePeriodText, tests neither
// their order nor the length of the period. An unreadable half makes the whole result empty.
QString FormatPeriodText(const QString& text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {};
    const TDateRules& rules = GetDateRules();
    TZolDate start, end;
    if (!rules.ParseDate(start, text.left(dash).trimmed()) || !start.IsValid()
        || !rules.ParseDate(end, text.mid(dash + 1).trimmed()) || !end.IsValid())
        return {};
    return rules.FormatDate(start, 7) + u'-' + rules.FormatDate(end, 7);
}

QString GetVersionFileSuffix()
{
    QString version = GetZOLGlobal().ShortVersion();
    // Only the first dot is replaced, so "2021.10" becomes "2021_10".
    const qsizetype dot = version.indexOf(u'.');
    if (dot >= 0)
        version[dot] = u'_';
    return version;
}

void WriteRegistryText(vn::RegistryHive rootKey, const QString& key, const QString& name, const QString& value)
{
    const vn::RegistryHive hive = rootKey;
    try {
        vn::Registry reg(hive);
        // The value is compared through a read-only key first, so an unchanged value needs no
        // write access. Registry exceptions are logged and not passed on, so the caller does not
        // learn that a write failed.
        if (reg.KeyExists(key) && reg.OpenKeyReadOnly(key) && reg.ValueExists(name)
            && reg.ReadString(name) == value)
            return;
        vn::Registry writer(hive);
        if (writer.OpenKey(key, true))
            writer.WriteString(name, value);
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("WriteRegistryText: ") + e.Message());
    }
}

void RecordProgramVersion()
{
    static const QString kKey = QStringLiteral("\\Software\\Tormelund Lavrenk\\Vantrol");
    const QString current = GetZOLGlobal().ShortVersion();
    QString recorded;
    try {
        vn::Registry reg(vn::RegistryHive::LocalMachine, true);
        if (reg.OpenKeyReadOnly(kKey) && reg.ValueExists(QStringLiteral("Version")))
            recorded = reg.ReadString(QStringLiteral("Version"));
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("RecordProgramVersion: ") + e.Message());
    }
    // The versions are compared as numbers and only a later one is written, so starting an older
    // program does not lower the recorded version.
    if (TVersionInfoBase::TextToVersion(current) > TVersionInfoBase::TextToVersion(recorded))
        WriteRegistryText(vn::RegistryHive::LocalMachine, kKey, QStringLiteral("Version"), current);
}

// ---- the acquisition analysis ----

bool AskActivateAcquisition(bool inUse, const std::function<void()>& switchOn,
                            const std::function<void(bool formsDisabled)>& setFormsDisabled)
{
    constexpr int kQuesSwitchOn = 241;
    constexpr int kQuesUpdateWhileOff = 374;
    // Answers whether the module is on when the call ends; a module already in use raises no
    // question.
    if (inUse)
        return true;
    if (AskGroupQuestion(kQuesSwitchOn) == kGroupAnswerYes) {
        switchOn();
        return true;
    }
    // Reached only when switching on was not confirmed. Any answer but yes to this second question
    // disables the forms.
    setFormsDisabled(AskGroupQuestion(kQuesUpdateWhileOff) != kGroupAnswerYes);
    return false;
}

bool AskActivateAcquisition(IGroupRoot* root)
{
    if (!root)
        return false;
    // The callbacks run before the call returns, so root need only live that long.
    return AskActivateAcquisition(
        root->IsAcquisitionActive(), [root] { root->SetAcquisitionActive(true); },
        [root](bool formsDisabled) { root->SetAcquisitionFormsDisabled(formsDisabled); });
}

// ---- form references ----

namespace {

constexpr int kMaxPageReferenceLength = 22;

bool KnownFormOrPage(const TDuzoPackageData& package, const QString& name)
{
    return package.FindForm(name) || package.FindPageByName(name);
}

} // namespace

TFormReference ParseFormReference(const QString& text)
{
    TFormReference result;
    QString reference = text;
    reference.remove(u' ');
    reference = reference.toUpper();
    const TDuzoPackageData& package = GetDuzoPackageData();
    if (reference.startsWith(u'M')) {
        // "M<instance><name>": a form named with its instance in front, as the forms show it.
        const qsizetype dash = reference.indexOf(u'-');
        const QString name = dash < 0 ? reference : reference.left(dash);
        const QString suffix = dash < 0 ? QString() : reference.mid(dash, 3);
        // The full name is tried first, so a form whose own name begins with M is not taken apart.
        if (!KnownFormOrPage(package, name)) {
            // Tries ever longer prefixes, so the longest known name wins. If "ACQ" is known but
            // "M2ACQ" and "2ACQ" are not, "M2ACQ-1" matches at i = 2 and gives instance 2 and
            // "ACQ-1". When nothing matches, the reference stays as it was.
            for (qsizetype i = 1; i < name.size(); ++i) {
                if (!KnownFormOrPage(package, name.mid(i)))
                    continue;
                if (i > 1) {
                    bool ok = false;
                    const qlonglong instance = name.mid(1, i - 1).toLongLong(&ok);
                    // A prefix that is no number, or one that does not fit 16 bits, falls back to
                    // instance 1.
                    result.Instance = ok && instance >= 0 && instance <= 65535 ? quint16(instance) : 1;
                }
                reference = name.mid(i) + suffix;
                break;
            }
        }
    }
    // The forms engine's default instance suffix.
    if (!reference.isEmpty() && !reference.contains(u'-'))
        reference += QStringLiteral("-1");
    else if (reference.endsWith(u'-'))
        reference += u'1';
    // The cut comes after the suffix is added, so the suffix counts towards the limit. For a page
    // that is not found, PageId is still filled while Known, FormId and PageNo keep their
    // defaults.
    result.PageId = reference.left(kMaxPageReferenceLength);
    if (const TDuzoPageData* page = package.FindPageByName(result.PageId)) {
        result.Known = true;
        result.FormId = page->FormId;
        result.PageNo = page->PageNo;
    }
    return result;
}
