/*
 * Checks three text parsers against fixed inputs: a bracketed list, a year-month-day text and a
 * field number inside a longer text. The last two are table driven: Qt Test runs the _data
 * function first, then its namesake once per row.
 */
#include "common/TestSupport.h"
#include "framework/ValueRoutines.h"

#include <QTest>

class TstValueRoutines : public QObject
{
    Q_OBJECT
private slots:
    void splitEnclosedList()
    {
        QCOMPARE(SplitEnclosedList(QStringLiteral("(a;b;c)"), u';'), QStringList({"a", "b", "c"}));
        QCOMPARE(SplitEnclosedList(QStringLiteral("[x]"), u';'), QStringList({"x"}));
    }

    void ymdTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("full") << "2021-12-31" << QList<int>{2021, 12, 31};
        QTest::newRow("no dash") << "20211231" << QList<int>{0, 0, 0};
        // The year is kept once one dash is found; without a second dash month and day become 0.
        QTest::newRow("one dash") << "2021-12" << QList<int>{2021, 0, 0};
        QTest::newRow("not numbers") << "x-y-z" << QList<int>{0, 0, 0};
    }
    void ymdTexts()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        // Starting at -1 shows that all three outputs are written on bad input too: one left alone
        // would miss the expected 0.
        int year = -1;
        int month = -1;
        int day = -1;
        ParseYmdText(text, year, month, day);
        QCOMPARE((QList<int>{year, month, day}), expected);
    }

    void fieldNumberFromPath_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("field in the middle") << "R0 BKONS I1 P2 F17 A0" << 17;
        QTest::newRow("no blank after the digits") << "R0 BKONS F17" << 0;
        QTest::newRow("no digits") << "R0 BKONS F A0" << 0;
        // FX is passed over because no digit follows the F, and the search goes on to F5 and its
        // closing blank.
        QTest::newRow("second candidate") << "R0 FX F5 " << 5;
    }
    void fieldNumberFromPath()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(FieldNumberFromPath(text), number);
    }
};

VN_TEST_CLASS(TstValueRoutines);
#include "tst_ValueRoutines.moc"
