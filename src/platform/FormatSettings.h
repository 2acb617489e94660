#pragma once

#include <QChar>
#include <QString>
#include <array>

namespace vn {

// Number, date and time formatting conventions of one locale id. The program never reads the
// process locale: every text it formats or parses goes through one of these, so results are the
// same under any LANG. Date and time format strings use Qt's letters (dd, MM, yyyy, HH, mm, ss).
struct FormatSettings
{
    int Lcid = 1044;
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = QChar(0x00A0);
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u';';
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString LongDateFormat = QStringLiteral("d. MMMM yyyy");
    QString ShortTimeFormat = QStringLiteral("HH:mm");
    QString LongTimeFormat = QStringLiteral("HH:mm:ss");
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString = QStringLiteral("kr");
    int CurrencyDecimals = 2;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    // Sunday first, as the day-of-week numbering of TDateTime counts.
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;

    // The conventions of a locale id; unknown ids give the Norwegian ones.
    static FormatSettings ForLcid(int lcid);

    // The process-wide settings in force (Norwegian until changed).
    static const FormatSettings& Current();
    // Replaces the process-wide settings; the start-up code and tests call it.
    static void SetCurrent(const FormatSettings& settings);
    static void SetCurrentLcid(int lcid);
};

} // namespace vn
