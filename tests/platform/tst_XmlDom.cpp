#include "common/TestSupport.h"
#include "platform/Text8.h"
#include "platform/XmlDom.h"

#include <QTemporaryDir>
#include <QTest>

using vn::XmlDocument;
using vn::XmlEncoding;
using vn::XmlNode;
using vn::XmlNodeType;

class TstXmlDom : public QObject
{
    Q_OBJECT
private slots:
    // A document saved unchanged keeps attribute order, prefixes, white space, comments and CDATA.
    void roundTripKeepsWhatWasWritten()
    {
        const QByteArray body =
            "<a:root xmlns:a=\"urn:a\" z=\"1\" b=\"2\" a:m=\"3\">\r\n"
            "  <!-- note -->\r\n"
            "  <a:item   >  spaced  text </a:item>\r\n"
            "  <plain><![CDATA[x < y]]></plain>\r\n"
            "  <?pi data?>\r\n"
            "</a:root>";
        XmlDocument doc;
        doc.Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
        const QByteArray saved = doc.Save();
        // Line ends inside the document are normalised by the parser, as XML requires.
        QCOMPARE(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
                            QByteArray(body).replace("\r\n", "\n").replace("<a:item   >", "<a:item>") +
                            "\r\n");
        const XmlNode root = doc.DocumentElement();
        QStringList names;
        for (const vn::XmlAttribute& a : root.Attributes())
            names << a.Name();
        QCOMPARE(names, QStringList({"xmlns:a", "z", "b", "a:m"}));
        QCOMPARE(root.Attributes().back().LocalName(), QStringLiteral("m"));
        QCOMPARE(root.Attributes().back().Prefix(), QStringLiteral("a"));
        const XmlNode item = root.ChildElement("a:item");
        QCOMPARE(item.Text(), QStringLiteral("  spaced  text "));
        QCOMPARE(item.LocalName(), QStringLiteral("item"));
        QCOMPARE(item.NamespaceUri(), QStringLiteral("urn:a"));
        QCOMPARE(root.ChildElementNs("urn:a", "item"), item);
        QVERIFY(root.ChildElement("plain").NamespaceUri().isEmpty());
        QCOMPARE(root.ChildElement("plain").FirstChild().Type(), XmlNodeType::CData);
        QCOMPARE(root.ChildElement("plain").Text(), QStringLiteral("x < y"));
        QCOMPARE(root.ChildElements().size(), size_t(2));
    }

    // 8-bit input is read as Windows-1252 whether it is declared so or as ISO-8859-1.
    void eightBitInputIsConverted_data()
    {
        QTest::addColumn<QByteArray>("declaration");
        QTest::newRow("iso-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
        QTest::newRow("ISO-8859-1 upper case") << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>");
        QTest::newRow("windows-1252") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
    }
    void eightBitInputIsConverted()
    {
        QFETCH(QByteArray, declaration);
        XmlDocument doc;
        doc.Load(declaration + "<r v=\"\x80 \xE6\xF8\xE5\">\x96\x93q\x94 &amp;lt;</r>");
        const XmlNode root = doc.DocumentElement();
        QCOMPARE(root.AttributeValue("v"), QString::fromUtf8("€ æøå"));
        QCOMPARE(root.Text(), QString::fromUtf8("–“q” &lt;"));
        // Every byte of the upper half reads as the program's 8-bit text reads it.
        QByteArray upper;
        for (int b = 0x80; b < 0x100; ++b)
            upper += char(b);
        doc.Load(declaration + "<r>" + upper + "</r>");
        QCOMPARE(doc.DocumentElement().Text(), vn::FromText8(upper, vn::CodePage::Windows1252));
    }

    // 8-bit text is taken sixteen (or eight) bytes at a time up to its first letter past ASCII: a
    // letter at any place of such a block, letters side by side, or none at all read as 8-bit text
    // reads.
    void eightBitLettersReadAtEveryPlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (int at = 0; at < 32; ++at)
            QTest::addRow("after %d ASCII bytes", at)
                << QByteArray(QByteArray(at, 'a') + "\x80" + QByteArray(31 - at, 'b') + "\xE6" + QByteArray(at, 'c'));
        QTest::newRow("letters side by side") << QByteArray("\x80\x9F\xA0\xE6\xF8\xE5\xFF\x81\x8D\x90");
        QTest::newRow("ASCII only") << QByteArray("abcdefghijklmnopq");
    }
    void eightBitLettersReadAtEveryPlace()
    {
        QFETCH(QByteArray, text);
        const QString expected = vn::FromText8(text, vn::CodePage::Windows1252);
        XmlDocument doc;
        doc.Load("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r a=\"" + text + "\">" + text + "</r>");
        QCOMPARE(doc.DocumentElement().Text(), expected);
        QCOMPARE(doc.DocumentElement().AttributeValue("a"), expected);
    }

    // Text too short for any tree of its size to pass the bound is not counted; past that size
    // the count decides. n "<" take n bytes held, a copy of n and n + 1 nodes of 72 bytes:
    // 74n + 72 <= 402,653,184 up to n = 5,441,258 (402,653,164, 20 bytes to spare).
    // The answer for the input asked in two parts (a piece after its declaration) is the same
    // wherever it is split.
    static void CompareFitsInParts(const QByteArray& input, bool fits)
    {
        const qsizetype declared = input.indexOf("?>") + 2;
        for (const qsizetype at : {qsizetype(0), qsizetype(1), declared, input.size() / 2, input.size() - 1}) {
            if (at < 0 || at > input.size())
                continue;
            QVERIFY2(vn::FitsDocumentMemory(QByteArrayView(input).first(at), QByteArrayView(input).sliced(at)) == fits,
                     qPrintable(QStringLiteral("split at %1").arg(at)));
        }
    }

    void theBoundHoldsAtItsEdge_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("fits");
        QTest::newRow("the densest text at the bound") << QByteArray(5441258, '<') << true;
        QTest::newRow("the densest text a byte past it") << QByteArray(5441259, '<') << false;
        QTest::newRow("sparse text as long") << QByteArray("<r>" + QByteArray(5441259, 'x') + "</r>") << true;
    }
    void theBoundHoldsAtItsEdge()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, fits);
        QCOMPARE(vn::FitsDocumentMemory(input), fits);
        CompareFitsInParts(input, fits);
        XmlDocument doc;
        const QString raised = vntest::RaisedText([&] { doc.Load(input); });
        QCOMPARE(raised.contains(QStringLiteral("MB in memory")), !fits);
    }

    // A writer measures 8-bit text as Load converts it: each byte of the upper half takes in UTF-8
    // what its character takes there, two bytes for the letters of 0x80 to 0x9F such as "Ž" (0x8E)
    // and three for "€" (0x80). The measure of a document of any byte is its size and that of the
    // same document as Load's UTF-8 (its declaration as long).
    void eightBitTextMeasuresAsLoadConvertsIt()
    {
        const QByteArray latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"     ?>";
        QCOMPARE(utf8.size(), latin.size());
        for (int b = 0x80; b < 0x100; ++b) {
            const QByteArray text(1000, char(b));
            const QByteArray input = latin + "<r a=\"" + text + "\">" + text + "</r>";
            XmlDocument doc;
            doc.Load(input);
            const QByteArray read = doc.DocumentElement().Text().toUtf8();
            QCOMPARE(doc.DocumentElement().AttributeValue("a").toUtf8(), read);
            const QByteArray asUtf8 = utf8 + "<r a=\"" + read + "\">" + read + "</r>";
            QVERIFY2(vn::DocumentReadingMemory(input) == size_t(input.size()) + vn::DocumentReadingMemory(asUtf8),
                     qPrintable(QStringLiteral("byte %1").arg(b, 0, 16)));
        }
    }

    // At the edge of the bound a writer's measure and Load's answer are the same: elements of 100
    // "Ž" (two bytes each in UTF-8) or "€" (three) as many as Load reads, and one more, which it
    // refuses. Each element takes its 107 bytes, their UTF-8 and two nodes of the tree.
    void eightBitTextAtTheBound_data()
    {
        QTest::addColumn<char>("letter");
        QTest::newRow("Ž, two bytes") << '\x8E';
        QTest::newRow("€, three bytes") << '\x80';
    }
    void eightBitTextAtTheBound()
    {
        QFETCH(char, letter);
        const QByteArray unit = "<a>" + QByteArray(100, letter) + "</a>";
        const auto document = [&unit](qsizetype units) {
            return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>" + unit.repeated(units) + "</r>";
        };
        const size_t one = vn::DocumentReadingMemory(document(1));
        const size_t perUnit = vn::DocumentReadingMemory(document(2)) - one;
        const qsizetype atTheBound = qsizetype((XmlDocument::kMaxDocumentMemory - one) / perUnit) + 1;
        for (const qsizetype units : {atTheBound, atTheBound + 1}) {
            const bool fits = units == atTheBound;
            const QByteArray input = document(units);
            QCOMPARE(vn::FitsDocumentMemory(input), fits);
            QCOMPARE(vn::DocumentReadingMemory(input) <= XmlDocument::kMaxDocumentMemory, fits);
            CompareFitsInParts(input, fits);
            XmlDocument doc;
            const QString raised = vntest::RaisedText([&] { doc.Load(input); });
            QVERIFY2(raised.isEmpty() == fits, qPrintable(raised));
            if (fits)
                QCOMPARE(doc.DocumentElement().LastChild().Text(), vn::FromText8(QByteArray(100, letter), vn::CodePage::Windows1252));
        }
    }

    // Long 8-bit input reads whole past its first MB; so does a surrogate pair of UTF-16 input
    // whose halves stand on either side of it.
    void convertedInputReadsWholeAcrossPieces()
    {
        const QByteArray head("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>");
        QByteArray eightBit = head + QByteArray((1 << 20) - head.size() - 1, 'x') + "\x80\xE6</r>";
        XmlDocument doc;
        doc.Load(eightBit);
        QCOMPARE(doc.DocumentElement().Text().right(3), QString::fromUtf8("x€æ"));

        // A surrogate pair whose halves fall on either side of the first MB.
        const QString text = QStringLiteral("<r>") + QString((1 << 19) - 5, u'y') + QString::fromUtf8("\U0001F600") + QStringLiteral("</r>");
        QByteArray utf16("\xFF\xFE");
        utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QCOMPARE(utf16.mid((1 << 20) - 2, 2), QByteArray("\x3D\xD8"));
        doc.Load(utf16);
        QCOMPARE(doc.DocumentElement().Text().right(3), QStringLiteral("y") + QString::fromUtf8("\U0001F600"));
    }

    void utf8AndBomInput()
    {
        XmlDocument doc;
        doc.Load("\xEF\xBB\xBF<r>\xC3\xA6</r>");
        QCOMPARE(doc.DocumentElement().Text(), QString::fromUtf8("æ"));
        doc.Load("<r>\xC5\x82</r>");
        QCOMPARE(doc.DocumentElement().Text(), QString::fromUtf8("ł"));
        // Text in memory ignores the 8-bit declaration.
        doc.LoadString(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>€ł</r>"));
        QCOMPARE(doc.DocumentElement().Text(), QString::fromUtf8("€ł"));
        QCOMPARE(doc.DeclaredEncoding(), QStringLiteral("iso-8859-1"));
    }

    // Text given as its bytes reads as the parsed document's text does, or is left to the parser.
    void plainTextReadsAsTheParserReadsIt_data()
    {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<bool>("readable");
        QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << true;
        QTest::newRow("Windows-1252") << QByteArray("<?xml version='1.0' encoding='windows-1252'?>") << true;
        QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << true;
        QTest::newRow("no declaration") << QByteArray() << true;
        QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>") << false;
        QTest::newRow("an encoding not read") << QByteArray("<?xml version=\"1.0\" encoding=\"KOI8-R\"?>") << false;
    }
    void plainTextReadsAsTheParserReadsIt()
    {
        QFETCH(QByteArray, declaration);
        QFETCH(bool, readable);
        const vn::XmlPlainTextReader read = vn::PlainTextReaderFor(declaration);
        QCOMPARE(read != nullptr, readable);
        if (!read)
            return;
        QByteArray upperHalf;
        for (int b = 0x80; b < 0x100; ++b)
            upperHalf += char(b);
        const QByteArray texts[] = {"", "Post 1", " \t\n ", "\xC3\xA6r\xC3\xB8 \xE2\x82\xAC", upperHalf, "a\xC3(b"};
        for (const QByteArray& bytes : texts) {
            QString text;
            const bool taken = read(bytes, text);
            // ASCII reads alike in every encoding.
            if (!bytes.contains('\x80') && !bytes.contains('\xC3'))
                QVERIFY(taken);
            if (!taken)
                continue;
            XmlDocument doc;
            doc.Load(declaration + "<r>" + bytes + "</r>");
            const QString parsed = doc.DocumentElement().Text();
            QCOMPARE(text, parsed);
            QCOMPARE(text.isNull(), parsed.isNull());
        }
    }

    // The parser works in the text it reads: a text the caller still holds stays as it was, and the
    // tree holds its texts for as long as it lives, moved or not.
    void theCallersTextIsLeftAsItWas_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"x&amp;y\"><t>1 &lt; 2\r\n&#13;</t></r>");
        QTest::newRow("8-bit, plain letters")
            << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r a=\"x&amp;y\"><t>1 &lt; 2\r\n&#13;</t></r>");
        QTest::newRow("8-bit letters") << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r a=\"x&amp;y\"><t>1 &lt; 2\r\n&#13;</t>\xe6</r>");
    }
    void theCallersTextIsLeftAsItWas()
    {
        QFETCH(QByteArray, input);
        const QByteArray kept = QByteArray(input.constData(), input.size());
        auto doc = std::make_unique<XmlDocument>();
        doc->Load(input);
        QCOMPARE(input, kept);
        XmlDocument moved = std::move(*doc);
        doc.reset();
        const XmlNode root = moved.DocumentElement();
        QCOMPARE(root.AttributeValue(QStringLiteral("a")), QStringLiteral("x&y"));
        QCOMPARE(root.ChildElement("t").Text(), QStringLiteral("1 < 2\n\r"));
    }

    // A child is found by its whole name, whatever stands before it; text has no name.
    void childElementsAreFoundByTheirWholeName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("first") << QByteArray("id") << QStringLiteral("1");
        QTest::newRow("after one of the same first letter") << QByteArray("cs") << QStringLiteral("3");
        QTest::newRow("a name that begins another") << QByteArray("c") << QStringLiteral("5");
        QTest::newRow("the first of two") << QByteArray("v") << QStringLiteral("4");
        QTest::newRow("none") << QByteArray("csx") << QString();
        QTest::newRow("empty") << QByteArray("") << QString();
    }
    void childElementsAreFoundByTheirWholeName()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, found);
        XmlDocument doc;
        doc.Load("<md><id>1</id>text<cp>2</cp><!--cs--><cs>3</cs><v>4</v><c>5</c><v>6</v></md>");
        const XmlNode child = doc.DocumentElement().ChildElement(name.constData());
        QCOMPARE(child.IsNull(), found.isNull());
        QCOMPARE(child.Text(), found.isNull() ? QString() : found);
    }

    void badInputRaisesAndLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("unclosed") << QByteArray("<r><a></r>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text only") << QByteArray("hello");
        QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"koi8-r\"?><r/>");
        // 24 MB whose tree would take some 430 MB.
        QTest::newRow("too dense a tree") << QByteArray("<r>" + QByteArray("<a/>").repeated(6000000) + "</r>");
        QTest::newRow("too long to convert")
            << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>" + QByteArray(100 << 20, 'x') + "</r>");
    }
    void badInputRaisesAndLeavesNothing()
    {
        QFETCH(QByteArray, input);
        XmlDocument doc;
        doc.Load("<old/>");
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, doc.Load(input));
        QVERIFY(doc.DocumentElement().IsNull());
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, doc.LoadFile("/nonexistent/file.xml"));
    }

    // A writer asks whether its reader will take what it writes: the answer is the reader's own.
    void fitsDocumentMemoryAnswersAsLoadDoes_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("fits");
        QTest::newRow("16 MB of elements") << QByteArray("<r>" + QByteArray("<a/>").repeated(4000000) + "</r>") << true;
        QTest::newRow("24 MB of elements") << QByteArray("<r>" + QByteArray("<a/>").repeated(6000000) + "</r>") << false;
        QTest::newRow("8-bit text that grows threefold")
            << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>" + QByteArray(20 << 20, '\x80') + "</r>") << true;
        QTest::newRow("8-bit text too long to convert")
            << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>" + QByteArray(100 << 20, 'x') + "</r>") << false;
    }
    void fitsDocumentMemoryAnswersAsLoadDoes()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, fits);
        QCOMPARE(vn::FitsDocumentMemory(input), fits);
        CompareFitsInParts(input, fits);
        XmlDocument doc;
        if (fits)
            doc.Load(input);
        else
            QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, doc.Load(input));
    }

    // Built documents: values are escaped once, characters outside the code page survive an
    // 8-bit save as character references, and the file reads back equal.
    void buildSaveAndReadBack_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("utf-8") << int(XmlEncoding::Utf8);
        QTest::newRow("windows-1252") << int(XmlEncoding::Windows1252);
    }
    void buildSaveAndReadBack()
    {
        QFETCH(int, encoding);
        const QString value = QString::fromUtf8("a&b <\"quoted\"> &lt; €ł\r\n\tend");
        XmlDocument doc;
        XmlNode root = doc.CreateDocumentElement("tkab:document");
        root.SetAttribute("xmlns:tkab", "urn:t");
        root.SetAttribute("b", "1");
        root.SetAttribute("a", value);
        root.SetAttribute("b", "2"); // keeps its place
        XmlNode child = root.AppendElement("tkab:node");
        child.SetText(value);
        root.AppendComment("c");
        root.InsertElementBefore("first", child);
        QTemporaryDir dir;
        const QString file = dir.filePath("doc.xml");
        doc.SaveFile(file, XmlEncoding(encoding));

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith(vn::XmlDeclaration(XmlEncoding(encoding)).toLatin1() + "\r\n<tkab:document"));
        QVERIFY(bytes.contains("&amp;lt;"));
        if (XmlEncoding(encoding) == XmlEncoding::Windows1252)
            QVERIFY(bytes.contains("\x80&#322;"));

        XmlDocument back;
        back.LoadFile(file);
        const XmlNode r = back.DocumentElement();
        QCOMPARE(r.AttributeValue("a"), value);
        QCOMPARE(r.AttributeValue("b"), QStringLiteral("2"));
        QCOMPARE(r.Attributes().size(), size_t(3));
        QCOMPARE(r.ChildElements().front().Name(), QStringLiteral("first"));
        // Carriage returns are written as references, in text as in attribute values, so the
        // parser's line-end rule leaves them alone.
        QCOMPARE(r.ChildElement("tkab:node").Text(), value);
        QCOMPARE(r.ChildElement("tkab:node").NamespaceUri(), QStringLiteral("urn:t"));
        QCOMPARE(r.LastChild().Value(), QStringLiteral("c"));
    }

    // A carriage return read from a reference in text is written so that it reads back as one;
    // the references in attribute values and the rest of the markup stay as they were.
    void carriageReturnsInTextReadBack_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("alone") << QByteArray("<a>&#13;</a>");
        QTest::newRow("before a line feed") << QByteArray("<a>x&#13;&#10;y</a>");
        QTest::newRow("beside markup")
            << QByteArray("<a b=\"&#13;\"><!--c--><![CDATA[d]]>&#13;<e>&#13;<?f g?></e>&#13;</a>");
    }
    void carriageReturnsInTextReadBack()
    {
        QFETCH(QByteArray, xml);
        XmlDocument first;
        first.Load(xml);
        const QString text = first.DocumentElement().Text();
        QVERIFY(text.contains(u'\r'));
        for (const XmlEncoding encoding : {XmlEncoding::Utf8, XmlEncoding::Windows1252}) {
            XmlDocument second;
            second.Load(first.Save(encoding));
            QCOMPARE(second.DocumentElement().Text(), text);
            QCOMPARE(second.Save(encoding), first.Save(encoding));
        }
    }

    // A document type is written as it was read, its internal subset with it, and the text after
    // it as text: whatever the subset's comments, quoted strings, processing instructions and
    // ignored sections hold ("]>", "<![CDATA["), the document reads back as it read first.
    void docTypeReadsBackAsRead_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("a comment hiding \"]>\"") << QByteArray("<!DOCTYPE x [<!-- ]><a>\r-->]><a>x&#13;y</a>");
        QTest::newRow("a comment opening CDATA")
            << QByteArray("<!DOCTYPE x [<!-- ]><![CDATA[ -->]><a>x&#13;y \xC5\x81</a><!-- ]]> -->");
        QTest::newRow("a quoted \"]>\"") << QByteArray("<!DOCTYPE x [<!ENTITY e \"]>\r\">]><a>x&#13;y</a>");
        QTest::newRow("a processing instruction") << QByteArray("<!DOCTYPE x [<?p ]>\r?>]><a>x&#13;y</a>");
        QTest::newRow("nested ignored sections")
            << QByteArray("<!DOCTYPE x [<![IGNORE[<![ ]]> ]] ]>\r]]><!ELEMENT a (#PCDATA)>]><a>x&#13;y</a>");
    }
    void docTypeReadsBackAsRead()
    {
        QFETCH(QByteArray, xml);
        XmlDocument first;
        first.Load(xml);
        const auto nodes = [](const XmlDocument& doc) {
            QStringList read;
            for (const XmlNode& node : doc.Document().Children()) {
                if (node.Type() != XmlNodeType::Declaration)
                    read << QStringLiteral("%1 [%2] [%3]").arg(int(node.Type())).arg(node.Value(), node.Text());
            }
            return read;
        };
        QCOMPARE(first.Document().FirstChild().Type(), XmlNodeType::DocType);
        QVERIFY(first.DocumentElement().Text().startsWith(QStringLiteral("x\ry")));
        for (const XmlEncoding encoding : {XmlEncoding::Utf8, XmlEncoding::Windows1252}) {
            QByteArray saved;
            QCOMPARE(vntest::RaisedText([&] { saved = first.Save(encoding); }), QString());
            XmlDocument second;
            second.Load(saved);
            QCOMPARE(nodes(second), nodes(first));
            QCOMPARE(second.Save(encoding), saved);
        }
    }

    // Outside text and attribute values a character reference would be read as its own
    // characters; such a document is not saved in Windows-1252 (it is in UTF-8), nor is a comment
    // the writer would have to break up.
    void unwritableDocumentsAreRefused_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("encoding");
        QTest::newRow("element name") << "name" << int(XmlEncoding::Windows1252);
        QTest::newRow("attribute name") << "attribute" << int(XmlEncoding::Windows1252);
        QTest::newRow("comment") << "comment" << int(XmlEncoding::Windows1252);
        QTest::newRow("CDATA") << "cdata" << int(XmlEncoding::Windows1252);
        QTest::newRow("comment with two dashes") << "dashes" << int(XmlEncoding::Utf8);
    }
    void unwritableDocumentsAreRefused()
    {
        QFETCH(QString, part);
        QFETCH(int, encoding);
        const QString polish = QString::fromUtf8("\u0141ukasz");
        XmlDocument doc;
        XmlNode root = doc.CreateDocumentElement(part == "name" ? polish : QStringLiteral("root"));
        root.SetAttribute(part == "attribute" ? polish : QStringLiteral("a"), polish);
        root.AppendText(polish);
        if (part == "comment")
            root.AppendComment(polish);
        if (part == "cdata")
            root.AppendCData(polish);
        if (part == "dashes")
            root.AppendComment("a -- b");
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, doc.Save(XmlEncoding(encoding)));
        if (XmlEncoding(encoding) == XmlEncoding::Windows1252) {
            XmlDocument back;
            back.Load(doc.Save(XmlEncoding::Utf8));
            QCOMPARE(back.DocumentElement().FirstChild().Value(), polish);
        }
    }

    // A node's bytes are its text encoded: every letter of the code page as its byte, others
    // as references where the text allows them and refused where not, whatever their length in
    // UTF-8 (two, three or four bytes).
    void nodeBytesAreItsTextEncoded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QStringLiteral("v") << QStringLiteral("Post 1 & <2>");
        QTest::newRow("Norwegian and Swedish letters")
            << QStringLiteral("v") << QString::fromUtf8("Tillgångarna æøå ÆØÅ äö 3 001,50");
        QTest::newRow("the code page's upper letters") << QStringLiteral("v") << QString::fromUtf8("€ ‚ „ … ‰ Š ‹ Œ Ž ‘ ’ “ ” – — ˜ ™ š");
        QTest::newRow("outside the code page") << QStringLiteral("v") << QString::fromUtf8("Łukasz 𝄞 ok");
        QTest::newRow("a name outside the code page") << QString::fromUtf8("Ł") << QStringLiteral("x");
        QTest::newRow("empty") << QStringLiteral("v") << QString();
    }
    void nodeBytesAreItsTextEncoded()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        XmlDocument doc;
        XmlNode root = doc.CreateDocumentElement(QStringLiteral("md"));
        root.SetAttribute(QStringLiteral("a"), text);
        XmlNode child = root.AppendElement(name);
        child.SetText(text);
        for (const XmlEncoding encoding : {XmlEncoding::Utf8, XmlEncoding::Windows1252}) {
            const QString viaText = vntest::RaisedText([&] { vn::XmlEncode(root.ToString(), encoding); });
            const QString direct = vntest::RaisedText([&] { root.ToBytes(encoding); });
            QCOMPARE(direct, viaText);
            if (viaText.isEmpty())
                QCOMPARE(root.ToBytes(encoding), vn::XmlEncode(root.ToString(), encoding));
        }
    }

    void editing()
    {
        XmlDocument doc;
        doc.Load("<r a=\"1\"><x/><y>t</y></r>");
        XmlNode r = doc.DocumentElement();
        QVERIFY(r.RemoveAttribute("a"));
        QVERIFY(!r.HasAttribute("a"));
        QVERIFY(r.RemoveChild(r.ChildElement("x")));
        XmlDocument other;
        other.Load("<z k=\"v\"><w/></z>");
        r.AppendCopy(other.DocumentElement());
        QCOMPARE(r.ToString(), QStringLiteral("<r><y>t</y><z k=\"v\"><w/></z></r>"));
        r.RemoveChildren();
        QCOMPARE(r.ToString(), QStringLiteral("<r/>"));
    }
};

VN_TEST_CLASS(TstXmlDom);
#include "tst_XmlDom.moc"
