/*
 * Expands the macros of page texts and gives the page class its default answers. The page, date
 * and time routines each build a table of macro and value pairs and hand it to one shared scanner.
 * The variants without a date or time read the clock once and call the variant that takes it, so
 * all values in a text come from the same moment.
 */
#include "framework/legacy/BasePrnPage.h"

#include "framework/TvBasic.h"

#include <utility>
#include <vector>

namespace {

using TMacroValues = std::vector<std::pair<QString, QString>>;

// One pass from the left: the leftmost macro of the rest is replaced and the scan goes on after
// it, so a value put in is never read again.
QString ExpandMacros(const QString& text, const TMacroValues& macros)
{
    QString result;
    qsizetype from = 0;
    for (;;) {
        qsizetype found = -1;
        const std::pair<QString, QString>* macro = nullptr;
        for (const auto& candidate : macros) {
            // The search is case-sensitive, so "%p" is copied as plain text.
            const qsizetype at = text.indexOf(candidate.first, from);
            if (at >= 0 && (found < 0 || at < found)) {
                found = at;
                macro = &candidate;
            }
        }
        // With no macro left, the rest is copied unchanged; this is the loop's only exit.
        if (!macro)
            return result + text.mid(from);
        // The text between the last macro and this one is copied before the value. "Page %P/%T"
        // with 3 and 12 becomes "Page 3/12".
        result += QStringView(text).mid(from, found - from);
        result += macro->second;
        // Moves past the macro, which must not be empty or the scan would stay in place.
        from = found + macro->first.size();
    }
}

QString TwoDigitText(int value)
{
    return PadLeftChar(IntToText(value), u'0', 2);
}

} // namespace

void TBasePrnPage::SetAddressContext(std::int16_t kind, std::int32_t context)
{
    m_addressKind = kind;
    m_addressContext = context;
}

void TBasePrnPage::FrameworkNotify(int, int) {}

TObject* TBasePrnPage::AddressFactory() const
{
    return nullptr;
}

TObject* TBasePrnPage::ValueObject() const
{
    return nullptr;
}

TZolExprEval* TBasePrnPage::ExpressionEvaluator() const
{
    return nullptr;
}

namespace BasePrnPage {

QString ExpandPageMacros(int pageNumber, int pageCount, const QString& text)
{
    return ExpandMacros(text, {{QStringLiteral("%P"), IntToText(pageNumber)},
                               {QStringLiteral("%T"), IntToText(pageCount)}});
}

QString ExpandDateMacros(const QString& text, int year, int month, int day)
{
    // The year 2005 gives "20" for "%C" and "05" for "%Y", so the two together show the full year.
    return ExpandMacros(text, {{QStringLiteral("%C"), IntToText(year / 100)},
                               {QStringLiteral("%Y"), TwoDigitText(year % 100)},
                               {QStringLiteral("%M"), TwoDigitText(month)},
                               {QStringLiteral("%D"), TwoDigitText(day)}});
}

QString ExpandTodayMacros(const QString& text)
{
    return ExpandTodayMacros(text, QDate::currentDate());
}

QString ExpandTodayMacros(const QString& text, const QDate& today)
{
    return ExpandDateMacros(text, today.year(), today.month(), today.day());
}

QString ExpandTimeMacros(const QString& text)
{
    return ExpandTimeMacros(text, QTime::currentTime());
}

// "%M" means minutes here but months in the date macros. A text run through both expansions loses
// every "%M" to the one that runs first.
QString ExpandTimeMacros(const QString& text, const QTime& now)
{
    return ExpandMacros(text, {{QStringLiteral("%H"), IntToText(now.hour())},
                               {QStringLiteral("%M"), TwoDigitText(now.minute())},
                               {QStringLiteral("%S"), TwoDigitText(now.second())}});
}

} // namespace BasePrnPage
