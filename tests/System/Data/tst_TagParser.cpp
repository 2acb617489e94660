/*
 * Feeds single tag lines to TTagParser and checks the tag name, the content and the attributes it
 * reads. The table test parses a fixed line before the row's own, so each row also shows that a
 * second Parse drops what the first one left. Malformed attributes are held to less: Parse must
 * return and the tag name must be right.
 */
#include "common/TestSupport.h"
#include "System/Data/TagParser.h"

#include <QTest>

class TstTagParser : public QObject
{
    Q_OBJECT
private slots:
    // attributes: "name=value" as asked, names in another case than written where it matters.
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("attributes");
        QTest::newRow("content only") << "<UsePageNo>1</UsePageNo>" << "UsePageNo" << "1" << QStringList();
        QTest::newRow("attributes, any case")
            << "<Format size=\"2\" Style=\"b\">x</Format>" << "Format" << "x" << QStringList{"SIZE=2", "STYLE=b"};
        // The tag name counts without a closing tag, but the text behind it does not become
        // content.
        QTest::newRow("no closing tag") << "<Tag>text" << "Tag" << "" << QStringList();
        QTest::newRow("blanks around attributes")
            << "<Font  name=\"Arial\"\t bold=\"1\" >%P</Font>" << "Font" << "%P" << QStringList{"name=Arial", "Bold=1"};
        QTest::newRow("value with blanks and macros")
            << "<Title text=\"Page %P of %C\"></Title>" << "Title" << "" << QStringList{"text=Page %P of %C"};
        // "a" and "A" are one attribute, so the later 2 overwrites 1.
        QTest::newRow("repeated name keeps the last")
            << "<T a=\"1\" A=\"2\">z</T>" << "T" << "z" << QStringList{"a=2"};
        // Without the ">" not even the name is taken.
        QTest::newRow("no tag end") << "<Tag" << "" << "" << QStringList();
        QTest::newRow("empty line") << "" << "" << "" << QStringList();
    }
    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, attributes);
        TTagParser parser;
        // Fills name, content and an attribute first. For the empty line, "Old" and "old" would
        // still be there if Parse did not clear them.
        parser.Parse(QStringLiteral("<Old keep=\"no\">old</Old>"));
        parser.Parse(line);
        QTEST(parser.TagName(), "tag");
        QTEST(parser.Content(), "content");
        for (const QString& attribute : attributes) {
            // Splits at the first "=" only: "SIZE=2" gives the name SIZE and the value 2, and any
            // further "=" would stay in the value.
            const QString name = attribute.section(u'=', 0, 0);
            QString value;
            QVERIFY2(parser.GetAttribute(name, value), qPrintable(name));
            QCOMPARE(value, attribute.section(u'=', 1));
            QCOMPARE(parser.GetAttributeValue(name), value);
        }
        // Starts with a text so that the check below can tell a cleared value from an untouched
        // one.
        QString value = QStringLiteral("stale");
        QVERIFY(!parser.GetAttribute(QStringLiteral("keep"), value));
        QCOMPARE(value, QString());
        QCOMPARE(parser.GetAttributeValue(QStringLiteral("missing")), QString());
    }

    // A line that breaks the format still ends, with what could be read.
    void malformedAttributesEnd()
    {
        TTagParser parser;
        // One value has no quotes and one name has no value. Getting past this call is itself a
        // check, as a scan for a missing quote must not run on forever.
        parser.Parse(QStringLiteral("<Tag a=1 b>x"));
        QCOMPARE(parser.TagName(), QStringLiteral("Tag"));
        parser.Parse(QStringLiteral("<Tag novalue>x<"));
        QCOMPARE(parser.TagName(), QStringLiteral("Tag"));
    }
};

VN_TEST_CLASS(TstTagParser);
#include "tst_TagParser.moc"
