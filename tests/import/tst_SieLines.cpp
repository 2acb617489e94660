/*
 * Checks the reader that splits a SIE file into keyword and rest, and the helpers that take
 * fields, numbers, dates and addresses out of that rest, against tables of literal texts. Each
 * table is filled by a slot ending in _data and run row by row by the slot without that ending.
 * NextSieField and ReadSieDate shorten the string passed in, so the next call goes on where the
 * last one stopped.
 */
#include "common/TestSupport.h"
#include "import/SieLines.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QTest>

namespace {

// Joins each line's keyword and rest with a bar. The keyword comes with one blank on either side,
// so #RAR 0 1 2 gives " RAR " and " 0 1 2", written as " RAR | 0 1 2".
QStringList ReadAllLines(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringList lines;
    QString keyword;
    QString rest;
    // A line without a keyword still returns true, with the keyword NULL, or reading would stop at
    // the first empty line.
    while (ReadSieLine(buffer, keyword, rest, true))
        lines << keyword + u'|' + rest;
    return lines;
}

} // namespace

class SieLinesTest : public QObject
{
    Q_OBJECT
private slots:
    // codePages ends with the English locale set, so the Norwegian one is put back before each
    // function and row.
    void init() { vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian); }

    void readLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // The line feed after a carriage return reads as an empty line of its own.
        QTest::newRow("tabs and CR LF")
            << QByteArray("#KONTO\t1910\t\"Kassa\"\r\n#RAR 0 1 2")
            << QStringList{u" KONTO | 1910 \"Kassa\""_qs, u" NULL |"_qs, u" RAR | 0 1 2"_qs};
        // The empty line and the free text each give NULL, and the free text itself is dropped.
        // The last line feed adds no further line.
        QTest::newRow("leading blanks, no keyword, lower case kept")
            << QByteArray("  \t#FNR X\n\nfree text\n#konto 1910 Kassa\n")
            << QStringList{u" FNR | X"_qs, u" NULL |"_qs, u" NULL |"_qs, u" konto | 1910 Kassa"_qs};
        QTest::newRow("keyword alone, end-of-file mark") << QByteArray("#KSUMMA\x1a#FLAGGA 0")
                                                         << QStringList{u" KSUMMA |"_qs, u" FLAGGA | 0"_qs};
    }
    void readLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(ReadAllLines(bytes), lines);
    }

    // The OEM code page of the Norwegian locale is 850, where 0x9B is ø; under the English
    // locale (437) the same byte is ¢.
    void codePages()
    {
        // The hex escape stops at the r, which is no hex digit, so it stands for the single byte
        // 0x9B.
        const QByteArray line = QByteArray("#KONTO 2400 Leverand\x9Brgjeld");
        QString keyword, rest;
        QBuffer buffer;
        buffer.setData(line);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(ReadSieLine(buffer, keyword, rest, true));
        QCOMPARE(rest, u" 2400 Leverandørgjeld"_qs);
        // The same bytes are read again after the switch, so the code page is looked up at reading
        // time and not fixed when the buffer is opened.
        vn::FormatSettings::SetCurrentLcid(vn::kLcidEnglish);
        buffer.seek(0);
        QVERIFY(ReadSieLine(buffer, keyword, rest, true));
        QCOMPARE(rest, u" 2400 Leverand¢rgjeld"_qs);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("unquoted");
        QTest::addColumn<QString>("rest");
        // After a quoted field the blank stays in the line, leaving " 2"; after an unquoted one,
        // as in the next row, the blank is taken too.
        QTest::newRow("quoted with blanks") << u"  \"Övningsbolaget AB\" 2"_qs << u"Övningsbolaget AB"_qs
                                            << u"Övningsbolaget AB"_qs << u" 2"_qs;
        QTest::newRow("unquoted") << u"556252-9155 x"_qs << u"556252-9155"_qs << u"556252-9155"_qs << u"x"_qs;
        // NextSieField steps over the escaped quotes but leaves the backslashes in; UnquoteSieText
        // takes them out.
        QTest::newRow("literal quote") << u"\"Bolag \\\"Nord\\\" AB\""_qs << u"Bolag \\\"Nord\\\" AB"_qs
                                       << u"Bolag \"Nord\" AB"_qs << QString();
        QTest::newRow("lone quote runs to the blank") << u"\"abc def"_qs << u"\"abc"_qs << u"abc"_qs << u"def"_qs;
        // The field is empty, yet its quotes are taken off the line, so an empty field still holds
        // its place among the others.
        QTest::newRow("empty quotes") << u"\"\" next"_qs << QString() << QString() << u" next"_qs;
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, unquoted);
        QFETCH(QString, rest);
        const QString read = NextSieField(line);
        QCOMPARE(read, field);
        QCOMPARE(UnquoteSieText(read), unquoted);
        QCOMPARE(line, rest);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("token");
        QTest::newRow("amount and quantity") << u" -133214.25 3"_qs << u"-133214.25"_qs;
        QTest::newRow("plus sign") << u"+12"_qs << u"+12"_qs;
        QTest::newRow("comma ends the number") << u"1,5"_qs << QString();
        QTest::newRow("quoted number") << u"\"1910\""_qs << QString();
        // The token 1 alone would do, as 1910 at the end of a line does; here the line of 257
        // characters is refused for its length.
        QTest::newRow("long line") << u"1 "_qs + QString(255, u'x') << QString();
        QTest::newRow("end of line") << u"1910"_qs << u"1910"_qs;
    }
    void numbers()
    {
        QFETCH(QString, line);
        QFETCH(QString, token);
        QCOMPARE(NextSieNumber(line), token);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("year first") << u" 20210101 20211231"_qs << u"010121"_qs << u"311221"_qs;
        QTest::newRow("day first") << u"01012021 31122021"_qs << u"010121"_qs << u"311221"_qs;
        QTest::newRow("six characters") << u"010121 311221"_qs << u"010121"_qs << u"311221"_qs;
        QTest::newRow("twentieth century") << u"19970101  19971231"_qs << u"010197"_qs << u"311297"_qs;
        QTest::newRow("no dates") << u" "_qs << QString() << QString();
    }
    void dates()
    {
        QFETCH(QString, line);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // The first call takes the start date off the line, so the second finds the end date.
        QCOMPARE(ReadSieDate(line), start);
        QCOMPARE(ReadSieDate(line), end);
    }

    void normalizeDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        // Eight digits keep their century here, 20210101 becoming 01012021, where ReadSieDate
        // gives 010121. Six digits are returned as they are.
        QTest::newRow("year first") << u"20210101"_qs << u"01012021"_qs;
        QTest::newRow("day first 20xx") << u"01012021"_qs << u"01012021"_qs;
        QTest::newRow("day first 19xx") << u"31121997"_qs << u"31121997"_qs;
        QTest::newRow("trimmed") << u" 20211231\r"_qs << u"31122021"_qs;
        QTest::newRow("six characters") << u"311221"_qs << u"311221"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void normalizeDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(NormalizeSieDate(text), normalized);
    }

    void postalAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("city");
        QTest::newRow("Norwegian") << u"0150 Oslo"_qs << u"0150"_qs << u"Oslo"_qs;
        QTest::newRow("country prefix") << u"S-123 45 Stockholm"_qs << u"S-123 45"_qs << u"Stockholm"_qs;
        QTest::newRow("two blanks") << u"200 10  MALMÖ"_qs << u"200 10"_qs << u"MALMÖ"_qs;
        QTest::newRow("city only") << u"Oslo"_qs << QString() << u"Oslo"_qs;
        QTest::newRow("two characters") << u"12"_qs << QString() << u"12"_qs;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void postalAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, city);
        // Set to x beforehand, so that a row expecting an empty code or city fails if the output
        // is left unwritten.
        QString readCode = u"x"_qs, readCity = u"x"_qs;
        SplitPostalAddress(text, readCode, readCity);
        QCOMPARE(readCode, code);
        QCOMPARE(readCity, city);
    }

    void chartType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("BAS95") << u"BAS95"_qs << 1;
        QTest::newRow("BAS96") << u"BAS96"_qs << 2;
        QTest::newRow("EUBAS97") << u"EUBAS97"_qs << 3;
        // Blanks and case do not count, and BAS without a version number is 0, as unknown.
        QTest::newRow("blanks inside") << u"EU BAS 99"_qs << 4;
        QTest::newRow("lower case") << u"bas2000"_qs << 5;
        QTest::newRow("unknown") << u"BAS"_qs << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void chartType()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QCOMPARE(ClassifyChartType(text), type);
    }

    void address_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted and plain") << u" \"Kari Nordmann\" \"Storgata 1\" \"0150 Oslo\" 22334455"_qs
                                          << QStringList{u"Kari Nordmann"_qs, u"Storgata 1"_qs, u"0150 Oslo"_qs,
                                                         u"22334455"_qs};
        QTest::newRow("empty fields") << u"\"\" \"\" \"200 10  MALMÖ\" \"040-6931320\""_qs
                                      << QStringList{QString(), QString(), u"200 10  MALMÖ"_qs, u"040-6931320"_qs};
        // The 45 characters are cut to 40, and the two fields the line lacks come back empty, as
        // the array holds four whatever the line has.
        QTest::newRow("literal quote, cut to 40") << u"\"A \\\"B\\\"\" "_qs + QString(45, u'x')
                                                  << QStringList{u"A \"B\""_qs, QString(40, u'x'), QString(),
                                                                 QString()};
    }
    void address()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        const std::array<QString, 4> read = ReadSieAddress(line);
        QCOMPARE(QStringList(read.begin(), read.end()), fields);
    }
};

VN_TEST_CLASS(SieLinesTest);
#include "tst_SieLines.moc"
