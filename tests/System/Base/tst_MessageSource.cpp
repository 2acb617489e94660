/*
 * Feeds malformed message sources to ParseMessageSource and expects an EMessageSourceError whose
 * text starts with the source name, followed by the line number where a single line is at fault.
 * The data slot supplies the rows, and the test slot runs once for each.
 */
#include "common/TestSupport.h"
#include "MessageSource.h"

#include <QTest>

// The message compiler's reading of a source: what it refuses it reports with the line.
class TstMessageSource : public QObject
{
    Q_OBJECT
private slots:
    void badSourcesNameTheLine_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("line holding only [") << vntest::SharedFixtureBytes("hostile/minimal-bracket-line.txt")
                                             << "src:1: bad message number";
        QTest::newRow("number without bracket") << QByteArray("[12\ntext = x\n") << "src:1: bad message number";
        QTest::newRow("text before a number") << QByteArray("text = x\n") << "src:1: expected";
        QTest::newRow("twice") << QByteArray("[1]\ntext = a\n[1]\ntext = b\n") << "src:3: message 1 appears twice";
        // No line number follows the name here, unlike in the rows above.
        QTest::newRow("no text") << QByteArray("[7]\ndetail = d\n") << "src: message 7 has no text";
    }
    void badSourcesNameTheLine()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        try {
            ParseMessageSource(source, QStringLiteral("src"));
            // Reached only when the parser accepts the source.
            QFAIL("bad source accepted");
        } catch (const EMessageSourceError& e) {
            // Only the start is compared, so a row may give just "src:1: expected" and leave the
            // rest of the wording open.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
        }
    }
};

VN_TEST_CLASS(TstMessageSource);
#include "tst_MessageSource.moc"
