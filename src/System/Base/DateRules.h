#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <array>

class TZolDate;

// The date conventions of the program language, read from the date rule file of that language
// ("DateRule.NOR" for locale 1044). Patterns use the field codes "%C" (century), "%Y" (year in
// century), "%M" (month) and "%D" (day), two digits each, and other characters as they stand;
// formatting also knows the codes of ExpandDateMacros.
class TDateRules
{
public:
    static constexpr int kMaxPatterns = 15;

    TDateRules() = default;

    // Reads the rule file of the locale from the folder (the program folder when empty). An
    // unknown locale changes nothing; a missing file leaves no patterns and the today letter "D";
    // a faulty file stops at the faulty line and keeps the previous pattern count.
    void Load(int lcid, const QString& folder = QString());

    int PatternCount() const { return m_patternCount; }
    // Pattern n for 1 <= n <= count, else empty.
    QString GetPattern(int n) const;
    QString LongMonthName(int n) const;
    QString ShortMonthName(int n, bool capitalise = false) const;
    QString TodayLetter() const { return m_todayLetter; }
    // Characters a date entry field accepts.
    QString AllowedChars() const { return m_allowedChars; }
    int DefaultPatternIndex() const { return m_defaultPattern; }

    // Reads a user date text. An empty text gives true and a cleared (invalid) date; the today
    // letter alone gives today; otherwise the preferred pattern (callers reading compact dates
    // pass "%C%Y%M%D") and then R1, R2, ... are tried until one fits the text. True when a
    // pattern fitted and the date is valid.
    bool ParseDate(TZolDate& date, const QString& text,
                   const QString& preferredPattern = QString()) const;

    // The date by pattern n (0 means 1); empty when the date is invalid or n exceeds the count.
    QString FormatDate(const TZolDate& date, int n) const;
    QString FormatDefault(const TZolDate& date) const;
    // The date part of a date-time value by pattern n.
    QString FormatDateTime(int n, TDateTime value) const;

    // The two-digit year's century by the century rule.
    int CenturyOf(int yearOfCentury) const;

private:
    struct LoadState;
    bool ReadLine(const QString& line, LoadState& state);
    bool ReadCenturyRule(const QString& value);
    bool MatchPattern(const QString& pattern, const QString& text, TZolDate& date) const;

    int m_patternCount = 0;
    std::array<QString, kMaxPatterns> m_patterns;
    std::array<QString, kMaxPatterns> m_secondPatterns;
    QString m_todayLetter;
    bool m_fixedCentury = false;
    int m_centuryA = 0;
    int m_centuryB = 0;
    int m_centuryC = 0;
    std::array<QString, 12> m_longMonths;
    std::array<QString, 12> m_shortMonths;
    int m_defaultPattern = 1;
    QString m_allowedChars;
};

// The process-wide rules, loaded on first use for the current locale from the program folder.
TDateRules& GetDateRules();
