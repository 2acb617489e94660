/*
 * Checks the macro expansion of page texts, which is split into separate routines for page
 * numbers, dates and times. Each routine replaces its own macros and leaves the others in the
 * text. The split matters for %M, which is the month in a date and the minute in a time.
 */
#include "common/TestSupport.h"
#include "framework/legacy/BasePrnPage.h"

#include <QTest>

// Page texts expand with the page unit's own rules: every occurrence, leftmost first, hours
// without a leading zero and the century as a plain number.
class TstPageMacros : public QObject
{
    Q_OBJECT
private slots:
    void expands_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page of pages") << "page" << "Side %P av %T" << "Side 3 av 12";
        QTest::newRow("every occurrence") << "page" << "%P/%P (%T)" << "3/3 (12)";
        // Macros are case sensitive. In "%%P" the first percent sign stays and the "%P" after it
        // becomes 3.
        QTest::newRow("lower case and lone percent stay") << "page" << "%p 100% %%P" << "%p 100% %3";
        // The year has two digits; month and day are padded to two.
        QTest::newRow("year month day") << "date" << "%Y%M%D" << "210305";
        QTest::newRow("century") << "date" << "%C" << "20";
        QTest::newRow("each date macro every time") << "date" << "%D.%M.%C%Y %D" << "05.03.2021 05";
        QTest::newRow("page macros left alone") << "date" << "%P %T %H" << "%P %T %H";
        QTest::newRow("hour not padded") << "time" << "%H:%M" << "9:05";
        QTest::newRow("seconds") << "time" << "%H.%M.%S %D" << "9.05.07 %D";
    }
    void expands()
    {
        QFETCH(QString, routine);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString result;
        if (routine == QLatin1String("page"))
            result = BasePrnPage::ExpandPageMacros(3, 12, text);
        else if (routine == QLatin1String("date"))
            result = BasePrnPage::ExpandDateMacros(text, 2021, 3, 5);
        else
            result = BasePrnPage::ExpandTimeMacros(text, QTime(9, 5, 7));
        QCOMPARE(result, expected);
    }

    void todayUsesTheGivenDate()
    {
        // 1999 is split into the century 19 and the year 99.
        QCOMPARE(BasePrnPage::ExpandTodayMacros(QStringLiteral("%D.%M.%C%Y"), QDate(1999, 12, 31)),
                 QStringLiteral("31.12.1999"));
    }
};

VN_TEST_CLASS(TstPageMacros);
#include "tst_PageMacros.moc"
