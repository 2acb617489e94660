#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

class TObject;
class TZolExprEval;

// The abstract page of the older page-printing layer. The print engine's page derives from it
// and adds the block, loop and add operations; the framework only needs the page's state and
// the few answers below.
class TBasePrnPage
{
public:
    virtual ~TBasePrnPage() = default;

    std::int32_t PageNumber() const { return m_pageNumber; }
    void SetPageNumber(std::int32_t number) { m_pageNumber = number; }
    // The address context the page's loops and fields resolve in: its kind and its number.
    std::int16_t AddressKind() const { return m_addressKind; }
    std::int32_t AddressContext() const { return m_addressContext; }
    void SetAddressContext(std::int16_t kind, std::int32_t context);
    // The row of the loop being printed; -1 outside loops.
    std::int32_t LoopRow() const { return m_loopRow; }
    void SetLoopRow(std::int32_t row) { m_loopRow = row; }
    // Rows of a loop that do not satisfy it are left out; empty prints every row.
    const QString& FilterExpression() const { return m_filterExpression; }
    void SetFilterExpression(const QString& expression) { m_filterExpression = expression; }

    // What the framework asks of a page beyond printing. A page that serves none of it keeps
    // these answers: nothing happens, and there is no factory, value object or evaluator.
    virtual void FrameworkNotify(int what, int value);
    virtual TObject* AddressFactory() const;
    virtual TObject* ValueObject() const;
    virtual TZolExprEval* ExpressionEvaluator() const;

protected:
    TBasePrnPage() = default;

private:
    std::int32_t m_pageNumber = 0;
    std::int16_t m_addressKind = 0;
    std::int32_t m_addressContext = 0;
    std::int32_t m_loopRow = -1;
    QString m_filterExpression;
};

// The macros of page headers and footers. Each routine scans the text from the left, replaces
// every macro it knows by its value and copies everything else, a "%" that starts none of its
// macros included. These are not the base library's date codes (which replace only the first of
// each code and pad the century): page texts stored with the older layer rely on these rules.
namespace BasePrnPage {

// "%P" the page number, "%T" the page count.
QString ExpandPageMacros(int pageNumber, int pageCount, const QString& text);
// "%C" the century (year div 100), "%Y" the year within the century, "%M" the month, "%D" the
// day; all but the century two digits with a leading zero.
QString ExpandDateMacros(const QString& text, int year, int month, int day);
// The date macros with today's date, or the given one.
QString ExpandTodayMacros(const QString& text);
QString ExpandTodayMacros(const QString& text, const QDate& today);
// "%H" the hour (no leading zero), "%M" the minutes, "%S" the seconds (two digits each), with the
// current time or the given one.
QString ExpandTimeMacros(const QString& text);
QString ExpandTimeMacros(const QString& text, const QTime& now);

} // namespace BasePrnPage
