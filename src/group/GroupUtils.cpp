#include "group/GroupUtils.h"

#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "System/Base/DateRules.h"
#include "System/Base/DecimalRounding.h"
#include "System/Base/VersionInfo.h"
#include "System/Base/ZolDate.h"
#include "System/Base/ZolGlobal.h"
#include "platform/Log.h"

#include <QStringList>
#include <vector>

namespace {
const QDate kDateTimeEpoch(1899, 12, 30);
}

QDate ParseGroupDate(const QString& Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return {};
    // Stored texts are "yyyy-mm-dd"; everything else is a user text read by the date rules.
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
        const TDateTime value = IsoTextToDateTime(t);
        if (value != 0)
            return vn::DateOf(value);
    }
    TZolDate date;
    if (!GetDateRules().ParseDate(date, t) || !date.IsValid())
        return {};
    return QDate(date.GetYear(), date.Month, date.Day);
}

QString FormatGroupDate(const QDate& Date)
{
    TZolDate date;
    if (!Date.isValid() || !date.SetDate(Date.year(), Date.month(), Date.day()))
        return {};
    return GetDateRules().FormatDefault(date);
}

double DateToDateTime(const QDate& Date)
{
    return Date.isValid() ? double(kDateTimeEpoch.daysTo(Date)) : 0.0;
}

QDate DateTimeToDate(double Value)
{
    static const double kLastDay = double(kDateTimeEpoch.daysTo(QDate(9999, 12, 31)));
    // Tested so that no number (NaN) fails too; a larger number has no day and no integer.
    if (!(Value > 0 && Value < kLastDay + 1))
        return {};
    return kDateTimeEpoch.addDays(qint64(Value));
}

double RoundToInteger(double Value)
{
    return RoundHalfEven(0, Value);
}

QString FormatAmount(uint8_t Flags, double Value)
{
    if (Flags & kAmountThousands)
        Value = RoundHalfEven(0, Value * 0.001);
    const int decimals = (Flags & kAmountTwoDecimals) ? 2 : (Flags & kAmountOneDecimal) ? 1 : 0;
    Value = RoundHalfEven(decimals, Value);
    if (Value == 0) {
        if (Flags & kAmountDashZero)
            return QStringLiteral("-");
        if (Flags & kAmountEmptyZero)
            return {};
        return decimals == 2 ? QStringLiteral("0.00") : decimals == 1 ? QStringLiteral("0.0") : QStringLiteral("0");
    }
    QString text = QString::number(Value, 'f', decimals);
    // A blank before every group of three digits, counted from the decimal point.
    for (int c = decimals == 2 ? 6 : decimals == 1 ? 5 : 3; text.size() > c; c += 4)
        text.insert(text.size() - c, u' ');
    if (text.contains(u'-') && !text.contains(QStringLiteral("- ")))
        text.insert(text.indexOf(u'-') + 1, u' ');
    return text;
}

bool ValidatePeriodText(QString& Text, bool ShowMessages)
{
    auto refuse = [ShowMessages](const char* tag, int number, int parameterMessage = 0) {
        if (ShowMessages)
            ShowGroupMessage(QLatin1String(tag), number, {}, parameterMessage);
        return false;
    };
    const int dash = int(Text.indexOf(u'-'));
    if (dash < 0)
        return refuse("V5688", 60);
    QString startText = Text.left(dash);
    QString endText = Text.mid(dash + 1);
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
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
    if (months > 18)
        return refuse("V5685", 63);
    Text = start.toString(QStringLiteral("ddMMyyyy")) + u'-' + end.toString(QStringLiteral("ddMMyyyy"));
    return true;
}

QString MakeCompanyShortName(const QString& Name_)
{
    QString name = Name_;
    for (QChar c : {QChar(u'&'), QChar(0xC9), QChar(0xE9), QChar(0xDC), QChar(0xFC)})
        name.remove(c);
    if (!name.contains(u' '))
        return name.left(5).toUpper();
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
        if (words.size() >= 3)
            result = name.left(2) + words[1].left(2) + words[2].left(1);
        else
            result = name.left(3) + words[1].left(2);
    } else {
        result = name.left(5);
    }
    return result.toUpper();
}

int TextDistance(const QString& A_, const QString& B_)
{
    const QString a = A_.left(255);
    const QString b = B_.left(255);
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

QString AcquisitionCaption(const QString& FormName)
{
    return FormName == u"ACQ_D" ? QStringLiteral("Förvärvsanalys") : QString();
}

QString GetParentEMail(IGroupRoot* Root)
{
    TJuridicalPerson* parent = Root ? Root->ParentCompany() : nullptr;
    return parent ? parent->EMail : QString();
}

QString FormatPeriodText(const QString& Text)
{
    const qsizetype dash = Text.indexOf(u'-');
    if (dash < 0)
        return {};
    const TDateRules& rules = GetDateRules();
    TZolDate start, end;
    if (!rules.ParseDate(start, Text.left(dash).trimmed()) || !start.IsValid()
        || !rules.ParseDate(end, Text.mid(dash + 1).trimmed()) || !end.IsValid())
        return {};
    return rules.FormatDate(start, 7) + u'-' + rules.FormatDate(end, 7);
}

QString GetVersionFileSuffix()
{
    QString version = GetZOLGlobal().ShortVersion();
    const qsizetype dot = version.indexOf(u'.');
    if (dot >= 0)
        version[dot] = u'_';
    return version;
}

void WriteRegistryText(vn::RegistryHive RootKey, const QString& Key, const QString& Name, const QString& Value)
{
    const vn::RegistryHive hive = RootKey;
    try {
        vn::Registry reg(hive);
        if (reg.KeyExists(Key) && reg.OpenKeyReadOnly(Key) && reg.ValueExists(Name)
            && reg.ReadString(Name) == Value)
            return;
        vn::Registry writer(hive);
        if (writer.OpenKey(Key, true))
            writer.WriteString(Name, Value);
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
    if (TVersionInfoBase::TextToVersion(current) > TVersionInfoBase::TextToVersion(recorded))
        WriteRegistryText(vn::RegistryHive::LocalMachine, kKey, QStringLiteral("Version"), current);
}
