/*
 * Reads a language's date conventions from a text file and uses them to parse and format dates.
 * Load finds the file, passes its lines to ReadLine, which checks and stores them one by one, and
 * takes over the pattern count once the whole file has passed. ParseDate then tries the patterns
 * in order through MatchPattern, with CenturyOf filling in a century the text leaves out, while
 * FormatDate goes the other way. GetDateRules holds one shared set, so Load must have run before
 * parsing or formatting can find a pattern of the file.
 */
#include "System/Base/DateRules.h"

#include "System/Base/ZolDate.h"
#include "System/Base/ZolFormatting.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The system's three-letter language abbreviation, the extension of the language files.
QString LanguageAbbreviation(int lcid)
{
    switch (lcid) {
    case vn::kLcidNorwegian: return QStringLiteral("NOR");
    case vn::kLcidSwedish: return QStringLiteral("SVE");
    case vn::kLcidEnglish: return QStringLiteral("ENU");
    default: return {};
    }
}

// The rule file is plain text; older copies may be in the Windows code page.
QStringList ReadLines(QFile& file)
{
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The decoder notes invalid bytes while it converts, so it can be asked only after the text
    // has been decoded.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

// Number after the key letter ("R12" gives 12); -1 when there is none.
int KeyNumber(const QString& key)
{
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    // The digit test refuses a sign, which toInt would accept: "R+1" gives -1, not 1.
    return ok && key.size() > 1 && key.at(1).isDigit() ? n : -1;
}

int TwoDigitField(QStringView text)
{
    // isDigit also accepts digits of other scripts, for which subtracting the character 0 would
    // give a wrong number; the limit of 127 leaves just 0 to 9. "07" gives 7.
    if (text.size() != 2 || !text[0].isDigit() || !text[1].isDigit() || text[0].unicode() > 127 ||
        text[1].unicode() > 127)
        return -1;
    return (text[0].unicode() - u'0') * 10 + (text[1].unicode() - u'0');
}

} // namespace

struct TDateRules::LoadState
{
    // The highest number read so far in each numbered group. The next line of a group must carry
    // one more, so the numbers start at 1 and have no gaps or repeats.
    int longCount = 0;
    int shortCount = 0;
    int patternCount = 0;
    int secondCount = 0;
};

void TDateRules::Load(int lcid, const QString& folder)
{
    if (!vn::IsKnownLcid(lcid))
        return;
    QString dir = folder.isEmpty() ? vn::ProgramDir() : folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString baseName = dir + QStringLiteral("DateRule.");
    QFile file(baseName + LanguageAbbreviation(lcid));
    // DateRule.dat stands in when the language has no file of its own.
    if (!file.exists())
        file.setFileName(baseName + QStringLiteral("dat"));
    if (!file.open(QIODevice::ReadOnly)) {
        m_patternCount = 0;
        m_todayLetter = QStringLiteral("D");
        return;
    }

    LoadState state;
    bool ok = true;
    for (const QString& line : ReadLines(file)) {
        if (line.trimmed().isEmpty())
            continue;
        if (!ReadLine(line, state)) {
            ok = false;
            break;
        }
    }
    // Values were stored line by line, so a return here leaves those already read in place and
    // holds back just the pattern count and the additions to the allowed characters. A file needs
    // at least one pattern and all twelve short month names; long names are not required.
    if (!ok || state.patternCount < 1 || state.shortCount != 12)
        return;
    m_patternCount = state.patternCount;
    // Both cases are added because ParseDate ignores the case of the today letter, and an entry
    // field has to let either through.
    for (const QString& letter : {m_todayLetter.toUpper(), m_todayLetter.toLower()}) {
        if (!letter.isEmpty() && !m_allowedChars.contains(letter))
            m_allowedChars += letter;
    }
}

// One line key = "value"; stores the value at once and answers false for a line that breaks the
// rules of the file.
bool TDateRules::ReadLine(const QString& line, LoadState& state)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    const QString key = line.left(eq).trimmed();
    QString value = line.mid(eq + 1).trimmed();
    if (key.isEmpty() || key.size() > 3)
        return false;
    // The length test catches a lone quotation mark, which would both start and end the value.
    // Spaces inside the quotes are kept.
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return false;
    value = value.mid(1, value.size() - 2);

    const int n = KeyNumber(key);
    switch (key.at(0).unicode()) {
    case u'A':
        m_allowedChars = value;
        return true;
    case u'C':
        return key.size() == 1 && ReadCenturyRule(value);
    case u'D':
        if (key.size() != 1 || value.size() != 1)
            return false;
        m_todayLetter = value;
        return true;
    case u'L':
        if (n != state.longCount + 1 || n > 12 || value.isEmpty())
            return false;
        m_longMonths[size_t(n - 1)] = value;
        state.longCount = n;
        return true;
    case u'M':
        if (n != state.shortCount + 1 || n > 12 || value.isEmpty())
            return false;
        m_shortMonths[size_t(n - 1)] = value;
        state.shortCount = n;
        return true;
    case u'R':
        // Patterns must come before the second patterns, as an S line is checked against the
        // number of R lines read so far.
        if (n != state.patternCount + 1 || n > kMaxPatterns || value.isEmpty() ||
            state.secondCount > 0)
            return false;
        m_patterns[size_t(n - 1)] = value;
        state.patternCount = n;
        return true;
    case u'S':
        if (n != state.secondCount + 1 || n > kMaxPatterns || n > state.patternCount ||
            value.isEmpty())
            return false;
        m_secondPatterns[size_t(n - 1)] = value;
        state.secondCount = n;
        return true;
    default:
        return false;
    }
}

// Two digits give a fixed century; a<b<=c gives century a to years below b and c to the others.
bool TDateRules::ReadCenturyRule(const QString& value)
{
    if (value.size() == 2) {
        const int century = TwoDigitField(value);
        if (century < 0)
            return false;
        m_fixedCentury = true;
        m_centuryA = m_centuryC = century;
        return true;
    }
    static const QRegularExpression kRange(QStringLiteral("^([0-9]{1,2})<([0-9]{1,2})<=([0-9]{1,2})$"));
    const QRegularExpressionMatch match = kRange.match(value);
    if (!match.hasMatch())
        return false;
    m_fixedCentury = false;
    m_centuryA = match.captured(1).toInt();
    m_centuryB = match.captured(2).toInt();
    m_centuryC = match.captured(3).toInt();
    return true;
}

int TDateRules::CenturyOf(int yearOfCentury) const
{
    if (m_fixedCentury)
        return m_centuryA;
    // With the rule "20<30<=19", year 25 is below 30 and gets century 20 (2025), while year 45
    // gets century 19 (1945).
    return yearOfCentury < m_centuryB ? m_centuryA : m_centuryC;
}

QString TDateRules::GetPattern(int n) const
{
    return n >= 1 && n <= m_patternCount ? m_patterns[size_t(n - 1)] : QString();
}

QString TDateRules::LongMonthName(int n) const
{
    return n >= 1 && n <= 12 ? m_longMonths[size_t(n - 1)] : QString();
}

QString TDateRules::ShortMonthName(int n, bool capitalise) const
{
    QString name = n >= 1 && n <= 12 ? m_shortMonths[size_t(n - 1)] : QString();
    if (capitalise && !name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// True when the text has the pattern's shape; fills the date from its fields.
bool TDateRules::MatchPattern(const QString& pattern, const QString& text, TZolDate& date) const
{
    // The lengths can be compared directly because a field code and its digits both take two
    // characters: "%D.%M.%Y" and "05.03.24" have eight each.
    if (pattern.size() != text.size())
        return false;
    // A month or day the pattern does not mention counts as the first: "%C%Y" with "2024" gives 1
    // January 2024.
    int century = 0, year = 0, month = 1, day = 1;
    bool hasCentury = false, hasYear = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%') {
            if (pattern[i] != text[i])
                return false;
            continue;
        }
        if (i + 1 >= pattern.size())
            return false;
        const int value = TwoDigitField(QStringView(text).mid(i, 2));
        if (value < 0)
            return false;
        switch (pattern[i + 1].unicode()) {
        case u'C': century = value; hasCentury = true; break;
        case u'Y': year = value; hasYear = true; break;
        case u'M': month = value; break;
        case u'D': day = value; break;
        default: return false;
        }
        ++i;
    }
    if (!hasYear)
        return false;
    // The date is written only after the whole text has matched, so a failed attempt leaves it as
    // it was for the next pattern.
    date.Century = std::uint16_t(hasCentury ? century : CenturyOf(year));
    date.Year = std::uint16_t(year);
    date.Month = std::uint16_t(month);
    date.Day = std::uint16_t(day);
    return true;
}

bool TDateRules::ParseDate(TZolDate& date, const QString& text,
                           const QString& preferredPattern) const
{
    const QString t = text.trimmed();
    date.Clear();
    if (t.isEmpty())
        return true;
    if (t.size() == 1 && !m_todayLetter.isEmpty() && t.toUpper() == m_todayLetter.toUpper()) {
        date.SetToday();
        return true;
    }
    bool matched = !preferredPattern.isEmpty() && MatchPattern(preferredPattern, t, date);
    // The search ends at the first pattern whose shape fits, even when its fields form no valid
    // date; the answer is then false and no further pattern is tried. The order of the R lines
    // therefore decides between patterns of the same shape.
    for (int n = 1; !matched && n <= m_patternCount; ++n)
        matched = MatchPattern(m_patterns[size_t(n - 1)], t, date);
    return matched && date.IsValid();
}

QString TDateRules::FormatDate(const TZolDate& date, int n) const
{
    if (n > m_patternCount || n < 0 || !date.IsValid())
        return {};
    return ExpandDateMacros(GetPattern(n == 0 ? 1 : n), date.GetYear(), date.Month, date.Day);
}

QString TDateRules::FormatDefault(const TZolDate& date) const
{
    return FormatDate(date, m_defaultPattern);
}

QString TDateRules::FormatDateTime(int n, TDateTime value) const
{
    TZolDate date;
    date.SetFromDateTime(value);
    return FormatDate(date, n);
}

TDateRules& GetDateRules()
{
    // The initialiser runs once, on the first call; a later change of the current locale does not
    // load the rules again.
    static TDateRules rules = [] {
        TDateRules loaded;
        loaded.Load(vn::FormatSettings::Current().Lcid);
        return loaded;
    }();
    return rules;
}
