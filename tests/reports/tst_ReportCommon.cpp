/*
 * Checks the shared report helpers: reading and writing typed child elements of an XML node, the
 * font list, the list of Boolean property names and the version text of a file. The XML readers
 * take a parent node, a child name and a default that stands in when there is nothing to read.
 * Both lists ignore case when sorting and when rejecting duplicates, but the font list's lookups
 * are exact.
 */
#include "common/TestSupport.h"
#include "reports/ReportCommon.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The size is the same for all items because the tests tell them apart by alias and font name
// only. The caller passes ownership on to TFontList::Add.
std::unique_ptr<TFontItem> ReportCommonFont(const QString& alias, const QString& name)
{
    auto item = std::make_unique<TFontItem>();
    item->Alias = alias;
    item->FontName = name;
    item->Size = 10;
    return item;
}

} // namespace

class TstReportCommon : public QObject
{
    Q_OBJECT
private slots:
    // Each row reads child "c" of <r> as text, Boolean or integer; the default is "dflt", true
    // or 7.
    void readChild_data()
    {
        // The expected value is text for all three kinds, so one column serves them; readChild
        // turns its result into text before comparing.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capital T is true") << "<r><c>T</c></r>" << "bool" << "true";
        // The default for Booleans is true, so false here shows that the text was read and
        // rejected. Starting with a "t" is not enough.
        QTest::newRow("the word true is false") << "<r><c>true</c></r>" << "bool" << "false";
        QTest::newRow("no child: default Boolean") << "<r><d>f</d></r>" << "bool" << "true";
        QTest::newRow("empty child: default Boolean") << "<r><c/></r>" << "bool" << "true";
        QTest::newRow("two text runs joined") << "<r><c>one<![CDATA[ two]]></c></r>" << "text" << "one two";
        QTest::newRow("inner elements' text joined") << "<r><c>a<i>b</i>c</c></r>" << "text" << "abc";
        // A single space is content, unlike an empty element, so it must not be replaced by the
        // default. This also needs the parser to keep text made up only of white space.
        QTest::newRow("blank text kept") << "<r><c> </c></r>" << "text" << " ";
        QTest::newRow("no child: default text") << "<r/>" << "text" << "dflt";
        QTest::newRow("empty child: default text") << "<r><c></c></r>" << "text" << "dflt";
        QTest::newRow("integer") << "<r><c>-42</c></r>" << "int" << "-42";
        QTest::newRow("no child: default integer") << "<r/>" << "int" << "7";
    }
    void readChild()
    {
        QFETCH(QString, xml);
        QFETCH(QString, kind);
        vn::XmlDocument doc;
        doc.LoadString(xml);
        const vn::XmlNode root = doc.DocumentElement();
        const QString name = QStringLiteral("c");
        QString value;
        // Any kind other than "bool" and "int" is read as text, so a misspelt kind in a row would
        // not be reported as such.
        if (kind == QLatin1String("bool"))
            value = ReadChildBoolean(root, name, true) ? QStringLiteral("true") : QStringLiteral("false");
        else if (kind == QLatin1String("int"))
            value = QString::number(ReadChildInteger(root, name, 7));
        else
            value = ReadChildText(root, name, QStringLiteral("dflt"));
        QTEST(value, "expected");
    }

    void missingNodeAnswersTheDefault()
    {
        // A default-constructed node stands for one that was not found. It is tried both as the
        // parent to search in and as the node to convert.
        QCOMPARE(ReadChildText(vn::XmlNode(), QStringLiteral("c"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(NodeToInteger(vn::XmlNode(), 3), 3);
        QVERIFY(NodeToBoolean(vn::XmlNode(), true));
    }

    void integerThatIsNoNumberRaises()
    {
        vn::XmlDocument doc;
        doc.LoadString(QStringLiteral("<r><c>4x</c></r>"));
        // The leading 4 is not taken as the number, and the default 0 does not cover for bad
        // content: a default is for missing or empty children only.
        QVERIFY_THROWS_EXCEPTION(EVariantTypeCastError, ReadChildInteger(doc.DocumentElement(), QStringLiteral("c"), 0));
    }

    void childrenWrittenReadBack()
    {
        vn::XmlDocument doc;
        vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("r"));
        AddTextChild(root, QStringLiteral("a"), QStringLiteral("x & y"));
        AddBooleanChild(root, QStringLiteral("b"), true);
        AddBooleanChild(root, QStringLiteral("c"), false);
        // Booleans are written as lower-case "t" and "f", and the ampersand is escaped in the
        // markup but comes back plain when read.
        QCOMPARE(root.ToString(), QStringLiteral("<r><a>x &amp; y</a><b>t</b><c>f</c></r>"));
        QCOMPARE(ReadChildText(root, QStringLiteral("a"), QString()), QStringLiteral("x & y"));
        // Each default is the opposite of the stored value, so a reader that missed the child
        // would fail here.
        QVERIFY(ReadChildBoolean(root, QStringLiteral("b"), false));
        QVERIFY(!ReadChildBoolean(root, QStringLiteral("c"), true));
    }

    // Kept in alias order; found only by the alias exactly as written.
    void fontList()
    {
        TFontList fonts;
        fonts.Add(ReportCommonFont(QStringLiteral("NM"), QStringLiteral("Arial")));
        fonts.Add(ReportCommonFont(QStringLiteral("H0"), QStringLiteral("Times New Roman")));
        fonts.Add(ReportCommonFont(QStringLiteral("bl"), QStringLiteral("Arial")));
        QCOMPARE(fonts.Count(), 3);
        // Ordering ignores case: bl, H0, NM. By character code the capitals would come first and
        // "bl" would be last.
        QCOMPARE(fonts.GetItem(0)->Alias, QStringLiteral("bl"));
        QCOMPARE(fonts.GetItem(2)->Alias, QStringLiteral("NM"));
        // Starts at a value that is no valid answer, to show that a failed search writes -1
        // instead of leaving the variable alone.
        int index = 5;
        QCOMPARE(fonts.FindFontIndex(QStringLiteral("nm"), index), nullptr);
        QCOMPARE(index, -1);
        QCOMPARE(fonts.FindFont(QStringLiteral("BL")), nullptr);
        TFontItem* nm = fonts.FindFontIndex(QStringLiteral("NM"), index);
        QVERIFY(nm);
        QCOMPARE(index, 2);
        // The same alias in other case is the same key: the first item stays.
        QCOMPARE(fonts.Add(ReportCommonFont(QStringLiteral("nm"), QStringLiteral("Courier New"))), 2);
        QCOMPARE(fonts.Count(), 3);
        QCOMPARE(fonts.GetItem(2)->FontName, QStringLiteral("Arial"));
        fonts.Clear();
        QCOMPARE(fonts.FindFont(QStringLiteral("NM")), nullptr);
    }

    void booleanPropertiesIgnoreCaseAndDuplicates()
    {
        TBooleanPropertyList list;
        QVERIFY(list.Add(QStringLiteral("ShowZero")));
        QVERIFY(list.Add(QStringLiteral("bold")));
        QVERIFY(!list.Add(QStringLiteral("SHOWZERO")));
        // "bold" comes first although it was added second and its lower-case b sorts after S by
        // character code. The refused "SHOWZERO" leaves the first spelling in place.
        QCOMPARE(list.Names(), (QStringList{QStringLiteral("bold"), QStringLiteral("ShowZero")}));
        QVERIFY(list.Contains(QStringLiteral("Bold")));
    }

    void fileWithoutVersionData()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no version here");
        // Closing flushes the text to disk before the function opens the file by its path.
        file.close();
        QCOMPARE(GetFileVersionText(path), QString());
    }
};
VN_TEST_CLASS(TstReportCommon);
#include "tst_ReportCommon.moc"
