/*
 * Checks how comma-separated text is split into items and joined again, and how text becomes an
 * integer or raises. The data rows fix the quoting rules, and commaTextReadsBack() holds joining
 * and splitting to each other.
 */
#include "common/TestSupport.h"
#include "System/Base/TextConvert.h"

#include <QTest>

class TstTextConvert : public QObject
{
    Q_OBJECT
private slots:
    void parseCommaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("empty between and at the end") << "1,,2," << QStringList{"1", "", "2", ""};
        QTest::newRow("quoted with comma and doubled quote")
            << "\"a,b\",\"say \"\"hi\"\"\"" << QStringList{"a,b", "say \"hi\""};
        QTest::newRow("blank ends an unquoted item") << "a b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("blanks around items skipped") << "  a ,  b" << QStringList{"a", "b"};
        QTest::newRow("quoted blank") << "1,\" \",2" << QStringList{"1", " ", "2"};
        // An item whose quote is never closed runs to the end of the text and raises nothing.
        QTest::newRow("closing quote missing") << "\"open" << QStringList{"open"};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void parseCommaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(ParseCommaText(text), items);
    }

    void commaTextReadsBack()
    {
        // Blank, comma, quote and tab each force quotes around an item, while the empty item stays
        // bare between its commas.
        const QStringList items{"plain", "", "with blank", "a,b", "q\"uote", "\t", "last"};
        const QString text = CommaText(items);
        QCOMPARE(text, QStringLiteral("plain,,\"with blank\",\"a,b\",\"q\"\"uote\",\"\t\",last"));
        QCOMPARE(ParseCommaText(text), items);
    }

    void strToInt()
    {
        QCOMPARE(StrToInt(QStringLiteral(" -42 ")), -42);
        QCOMPARE(vntest::RaisedText([] { StrToInt(QStringLiteral("4x")); }),
                 QStringLiteral("'4x' is not a valid integer value"));
        // Empty text raises as well instead of counting as 0; the wording is left open here.
        QVERIFY(!vntest::RaisedText([] { StrToInt(QString()); }).isEmpty());
    }
};

VN_TEST_CLASS(TstTextConvert);
#include "tst_TextConvert.moc"
