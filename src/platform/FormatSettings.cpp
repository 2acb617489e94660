/*
 * Builds the formatting conventions for the three supported locale ids and holds the one set in
 * force for the process. Each builder starts from the member defaults of FormatSettings, which are
 * the Norwegian conventions, and changes only what differs. Current hands out a reference to the
 * shared object, so a caller that keeps it sees later changes made by SetCurrent or
 * SetCurrentLcid.
 */
#include "platform/FormatSettings.h"

#include "platform/Lcid.h"

#include <QStringList>

namespace vn {

bool IsKnownLcid(int lcid)
{
    return lcid == kLcidNorwegian || lcid == kLcidSwedish || lcid == kLcidEnglish;
}

QString LcidName(int lcid)
{
    // Unlike ForLcid, which falls back to Norwegian, an unknown id gives an empty name here.
    switch (lcid) {
    case kLcidNorwegian: return QStringLiteral("nb-NO");
    case kLcidSwedish: return QStringLiteral("sv-SE");
    case kLcidEnglish: return QStringLiteral("en-US");
    default: return {};
    }
}

namespace {

template <size_t N>
std::array<QString, N> Split(const char* names)
{
    std::array<QString, N> out;
    const QStringList parts = QString::fromUtf8(names).split(u',');
    // The loop is bounded on both sides: missing names stay empty and surplus ones are dropped.
    // The order in the text becomes the index, so "Sun" in the English day list lands at 0.
    for (size_t i = 0; i < N && i < size_t(parts.size()); ++i)
        out[i] = parts[int(i)];
    return out;
}

FormatSettings Norwegian()
{
    FormatSettings fs;
    fs.Lcid = kLcidNorwegian;
    fs.ShortMonthNames = Split<12>("jan,feb,mar,apr,mai,jun,jul,aug,sep,okt,nov,des");
    fs.LongMonthNames = Split<12>(
        "januar,februar,mars,april,mai,juni,juli,august,september,oktober,november,desember");
    fs.ShortDayNames = Split<7>("sø,ma,ti,on,to,fr,lø");
    fs.LongDayNames = Split<7>("søndag,mandag,tirsdag,onsdag,torsdag,fredag,lørdag");
    return fs;
}

FormatSettings Swedish()
{
    FormatSettings fs;
    fs.Lcid = kLcidSwedish;
    // Decimal comma, no-break space between thousands, 24-hour times and "kr" stay as the defaults
    // give them.
    fs.DateSeparator = u'-';
    fs.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    // The quotes keep "den " as literal text; without them its d would be read as the day number.
    // 5 March 2024 has the form "den 5 mars 2024".
    fs.LongDateFormat = QStringLiteral("'den 'd MMMM yyyy");
    fs.ShortMonthNames = Split<12>("jan,feb,mar,apr,maj,jun,jul,aug,sep,okt,nov,dec");
    fs.LongMonthNames = Split<12>(
        "januari,februari,mars,april,maj,juni,juli,augusti,september,oktober,november,december");
    fs.ShortDayNames = Split<7>("sö,må,ti,on,to,fr,lö");
    fs.LongDayNames = Split<7>("söndag,måndag,tisdag,onsdag,torsdag,fredag,lördag");
    return fs;
}

FormatSettings English()
{
    FormatSettings fs;
    fs.Lcid = kLcidEnglish;
    // Both separators have to change together: the default decimal separator is the comma that
    // English uses between thousands.
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.DateSeparator = u'/';
    fs.ListSeparator = u',';
    fs.ShortDateFormat = QStringLiteral("M/d/yyyy");
    fs.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:mm AP");
    fs.LongTimeFormat = QStringLiteral("h:mm:ss AP");
    fs.TimeAMString = QStringLiteral("AM");
    fs.TimePMString = QStringLiteral("PM");
    fs.CurrencyString = QStringLiteral("$");
    fs.ShortMonthNames = Split<12>("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec");
    fs.LongMonthNames = Split<12>(
        "January,February,March,April,May,June,July,August,September,October,November,December");
    fs.ShortDayNames = Split<7>("Sun,Mon,Tue,Wed,Thu,Fri,Sat");
    fs.LongDayNames = Split<7>("Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday");
    return fs;
}

FormatSettings& CurrentSettings()
{
    // Built on first use, so code that runs during static initialisation also finds complete
    // Norwegian settings.
    static FormatSettings current = Norwegian();
    return current;
}

} // namespace

FormatSettings FormatSettings::ForLcid(int lcid)
{
    switch (lcid) {
    case kLcidSwedish: return Swedish();
    case kLcidEnglish: return English();
    default: return Norwegian();
    }
}

const FormatSettings& FormatSettings::Current()
{
    return CurrentSettings();
}

void FormatSettings::SetCurrent(const FormatSettings& settings)
{
    CurrentSettings() = settings;
}

void FormatSettings::SetCurrentLcid(int lcid)
{
    // An unknown id puts the Norwegian conventions in force and reports nothing; IsKnownLcid tells
    // beforehand whether the id is supported.
    CurrentSettings() = ForLcid(lcid);
}

} // namespace vn
