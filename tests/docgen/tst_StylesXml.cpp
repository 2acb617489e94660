/*
 * Tests the style manager's XML: writing and reading the kinds of styles, merging a read into
 * existing styles under new names, the texts of failures, and setting the default font inside an
 * office package. The usual path is to build styles in memory, write them with Saved() or
 * WriteXML(), read them back and compare by text, by IsEqual() or by single values. Lengths such
 * as indents, tab positions and widths are millimetres in memory and centimetres in the XML, so 25
 * is written as "2.50cm". Each test makes its own managers and documents, so none depends on
 * another.
 */
#include "common/TestSupport.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/TkXmlStyleManager.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An exception from the writer passes straight through, which failuresNameTheOperation() uses to
// catch the message.
QString Saved(TTkXMLStyleManager& manager)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    manager.SaveToStream(buffer);
    return QString::fromUtf8(buffer.data());
}

// The data is set before the buffer is opened, because QBuffer ignores setData() while it is open.
std::unique_ptr<TTkXMLStyleManager> Loaded(const QString& text)
{
    auto manager = std::make_unique<TTkXMLStyleManager>(false);
    QBuffer buffer;
    buffer.setData(text.toUtf8());
    buffer.open(QIODevice::ReadOnly);
    manager->LoadFromStream(buffer);
    return manager;
}

// The styles of a "tkab:styles" element around the given style elements.
QString StylesElement(const QString& styles, const QString& defaults = QStringLiteral(
    "tkab:defaultstyle=\"Normal tekst\" tkab:defaultcellstyle=\"NormalCell\""))
{
    // Both values go in with one arg() call, so a percent sign followed by a digit inside the
    // first is not taken for a place to fill. Passing an empty second parameter to this function
    // leaves out the default style attributes.
    return QStringLiteral("<tkab:styles xmlns:tkab=\"urn:x\" xmlns:style=\"urn:s\" xmlns:fo=\"urn:f\" %1>%2"
                          "</tkab:styles>").arg(defaults, styles);
}

// A paragraph style read from one "style:style" element with these properties.
std::unique_ptr<TXMLParagraphStyle> ReadParagraph(const QString& attributes)
{
    vn::XmlDocument document;
    // The prefixes are not declared here, so the test relies on the loader accepting names with
    // unknown prefixes.
    document.LoadString(QStringLiteral("<style:style style:name=\"P\" style:family=\"paragraph\">"
                                       "<style:properties %1/></style:style>").arg(attributes));
    QString name;
    // The style is created without a manager, so it has no parent to take values from. What the
    // element does not set shows up as the value of a new style.
    std::unique_ptr<TXMLStyle> style = TTkXMLStyleManager::CreateStyleFromXML(document.DocumentElement(), name);
    return std::unique_ptr<TXMLParagraphStyle>(dynamic_cast<TXMLParagraphStyle*>(style.release()));
}

// The caller supplies the document so that it lives while the node is being read. Tests use one
// document for several reads, and each LoadString() replaces the content, so a node from an
// earlier call must not be used afterwards.
vn::XmlNode StylesRoot(vn::XmlDocument& document, const QString& text)
{
    document.LoadString(text);
    return document.DocumentElement();
}

// A file that cannot be opened gives an empty array.
QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Entry(IZipFile& zip, const QString& name)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.ExtractToStream(buffer, name);
    return buffer.data();
}


} // namespace

class TstStylesXml : public QObject
{
    Q_OBJECT
private slots:
    void defaultStylesDocument()
    {
        TTkXMLStyleManager manager(true);
        // The line ends are evened out only in a copy for the comparison with the fixture. The
        // text itself stays as written, since it is read back and compared again at the end.
        const QString text = Saved(manager);
        // The expected document was checked by hand against the styles format; a deliberate
        // change of the writer is taken over by saving Saved(manager) into the file.
        QCOMPARE(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 vntest::FixtureText(QStringLiteral("docgen/default-styles.xml")));

        const auto read = Loaded(text);
        QCOMPARE(read->GetCount(), 2);
        QCOMPARE(read->DefaultStyleName(), QStringLiteral("Normal tekst"));
        const auto* normal = dynamic_cast<const TXMLParagraphStyle*>(read->FindStyle(QStringLiteral("Normal tekst")));
        QVERIFY(normal);
        QCOMPARE(normal->LocalFlags(), TFontProperties::All(kFontPropertyCount));
        TParagraphProperties expected = TParagraphProperties::All(kParagraphPropertyCount);
        // The value has its own flag, which the reader sets for a fixed height such as "0.60cm"
        // but not for a percentage, as the rows of readingParagraphProperties_data() show.
        expected.Exclude(ppLineSpacingValue);
        QCOMPARE(normal->ParagraphFlags(), expected);
        QCOMPARE(normal->NextStyleName(), QStringLiteral("Normal tekst"));
        QVERIFY(read->FindStyle(QStringLiteral("NormalCell"))->IsEqual(*manager.FindStyle(QStringLiteral("NormalCell"))));
        // Saving what was read must give the same text to the character, line ends included, so
        // the reader may neither lose nor add anything here.
        QCOMPARE(Saved(*read), text);
    }

    void childParagraphWithTabs()
    {
        TTkXMLStyleManager manager(true);
        // Listed before its parent; written after it.
        manager.AddStyle(QStringLiteral("Before"), std::make_unique<TXMLParagraphStyle>(QString(), QStringLiteral("Note")));
        auto style = std::make_unique<TXMLParagraphStyle>(QStringLiteral("Note"), QString());
        // The pointer is taken before the move. The manager owns the style afterwards, and the
        // pointer is valid as long as the style stays listed there.
        TXMLParagraphStyle* note = style.get();
        manager.AddStyle(QStringLiteral("Note"), std::move(style));
        note->SetParentStyle(QStringLiteral("Normal tekst"), &manager, true);
        note->SetFirstLineIndent(5);
        note->SetBold(true);
        note->SetBreakBefore(true);
        // The count comes first, since the positions and kinds below are set by index, here 0 and
        // 1.
        note->SetTabCount(2);
        note->SetTabPosition(0, 25);
        note->SetTabPosition(1, 120);
        // Kind 4 is written as type "char" with a comma as its character. Tab 0 gets no kind and
        // is written as "left".
        note->SetTabKind(1, 4);
        // This is a copy of the flags, so the changed set must be handed back with
        // SetParagraphFlags(). ppTabs marks the tab stops as the style's own.
        TParagraphProperties flags = note->ParagraphFlags();
        flags.Include(ppTabs);
        note->SetParagraphFlags(flags);
        // "Before" was added with the name of a parent not listed at that time. The link can be
        // made only now that both styles are in the manager.
        manager.ResolveParents();

        const QString text = Saved(manager);
        QVERIFY2(text.contains(QStringLiteral(
                     "<style:style style:name=\"Note\" style:parent-style-name=\"Normal tekst\" "
                     "style:family=\"paragraph\">\n"
                     "    <style:properties fo:font-weight=\"bold\" fo:text-indent=\"0.50cm\" "
                     "fo:break-before=\"page\">\n"
                     "      <style:tab-stops>\n"
                     "        <style:tab-stop style:position=\"2.50cm\" style:type=\"left\" />\n"
                     "        <style:tab-stop style:position=\"12.00cm\" style:type=\"char\" style:char=\",\" />\n"
                     "      </style:tab-stops>")),
                 qPrintable(text));
        // The quotes keep the search to whole attribute values. Were "Before" written first, its
        // own name would stand ahead of its parent attribute "Note", so the comparison would fail.
        QVERIFY(text.indexOf(QStringLiteral("\"Note\"")) < text.indexOf(QStringLiteral("\"Before\"")));

        const auto read = Loaded(text);
        const auto* back = dynamic_cast<const TXMLParagraphStyle*>(read->FindStyle(QStringLiteral("Note")));
        QVERIFY(back);
        // Compares pointers within the manager that was read: the parent must be its own object,
        // not merely a style with the same name.
        QCOMPARE(back->Parent(), read->FindStyle(QStringLiteral("Normal tekst")));
        QVERIFY(back->IsEqual(*note));
        QCOMPARE(back->GetTabCount(), 2);
        QCOMPARE(back->GetTabPosition(1), 120);
        QCOMPARE(back->GetTabKind(1), std::uint8_t(4));
        QCOMPARE(read->FindStyle(QStringLiteral("Before"))->Parent(), back);
    }

    void tableStylesRoundTrip()
    {
        TTkXMLStyleManager manager(true);
        // The numbers can be followed into the text below: 2 gives "double", 1.5 the padding, 0.75
        // the border width, and 0.5, 0.25, 0.5 the three line widths, all in points.
        manager.AddStyle(QStringLiteral("Ramme"), std::make_unique<TXMLCellStyle>(
            QString(), TXMLCellStyle::MakeBorder(2, 1.5, 0.75, 0.5, 0.25, 0.5)));
        manager.AddStyle(QStringLiteral("Rest"), std::make_unique<TXMLColumnStyle>(QString(), 35.0, aws_AddTo));
        manager.AddStyle(QStringLiteral("Tabell"), std::make_unique<TXMLTableStyle>(QString(), 170.0, 0.4, true));
        const QString text = Saved(manager);
        QVERIFY2(text.contains(QStringLiteral(
                     "<style:properties fo:padding=\"1.50pt\" style:border-line-width=\"0.50pt 0.25pt 0.50pt\" "
                     "fo:border=\"0.75pt double #000000\" />")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("<style:properties style:column-width=\"3.50cm\" tkab:aws=\"add-to\" />")));
        // A margin under half a millimetre is not written.
        QVERIFY(text.contains(QStringLiteral("<style:properties style:width=\"17.00cm\" fo:break-before=\"page\" />")));

        const auto read = Loaded(text);
        const auto* cell = dynamic_cast<const TXMLCellStyle*>(read->FindStyle(QStringLiteral("Ramme")));
        QVERIFY(cell && cell->AllSidesEqual());
        QVERIFY(cell->IsEqual(*manager.FindStyle(QStringLiteral("Ramme"))));
        const auto* column = dynamic_cast<const TXMLColumnStyle*>(read->FindStyle(QStringLiteral("Rest")));
        QVERIFY(column && column->IsEqual(*manager.FindStyle(QStringLiteral("Rest"))));
        const auto* table = dynamic_cast<const TXMLTableStyle*>(read->FindStyle(QStringLiteral("Tabell")));
        // The margin of 0.4 is missing from the text, so the table is checked by its break and
        // width, not as a whole against the original.
        QVERIFY(table && table->BreakBefore());
        QCOMPARE(table->Width(), 170.0);
    }

    void officeStylesAndNodeStyles()
    {
        TTkXMLStyleManager manager(true);
        manager.AddStyle(QStringLiteral("Rubrik"), std::make_unique<TXMLParagraphStyle>(QString(), QStringLiteral("Normal tekst")));
        auto run = std::make_unique<TXMLFontStyle>(QString(), QStringLiteral("Normal tekst"));
        run->SetLocalFlags(TFontProperties::All(1));
        // A style added under an empty name gets an automatic one made of "___A" and a counter.
        // This run becomes "___A0" and the next one "___A1".
        manager.AddStyle(QString(), std::move(run));
        manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QStringLiteral("Rubrik")));
        manager.ResolveParents();

        vn::XmlDocument document;
        vn::XmlNode office = document.CreateDocumentElement(QStringLiteral("office:styles"));
        manager.WriteXML(office, false, false, true);
        const std::vector<vn::XmlNode> written = office.ChildElements();
        QCOMPARE(written.size(), size_t(6));
        // The look of the default paragraph style goes into a nameless default element. The named
        // style after it therefore has no properties of its own, as its empty element below shows.
        QCOMPARE(written[0].Name(), QStringLiteral("style:default-style"));
        QCOMPARE(written[0].AttributeValue(QStringLiteral("style:family")), QStringLiteral("paragraph"));
        QVERIFY(!written[0].HasAttribute(QStringLiteral("style:name")));
        QCOMPARE(written[1].ToString(), QStringLiteral("<style:style style:name=\"Normal tekst\" "
                                                       "style:next-style-name=\"Normal tekst\" style:family=\"paragraph\"/>"));
        // The attributes naming the default styles belong to the program's own format and must
        // stay out of the office one.
        QVERIFY(!office.HasAttribute(QStringLiteral("tkab:defaultstyle")));

        // A node's automatic styles only; a run below the default style stands on its own.
        vn::XmlNode automatic = document.Document().AppendElement(QStringLiteral("office:automatic-styles"));
        manager.WriteXML(automatic, true, false, false);
        const std::vector<vn::XmlNode> runs = automatic.ChildElements();
        QCOMPARE(runs.size(), size_t(2));
        // "___A0" has the default style as its parent, so the parent attribute is dropped; "___A1"
        // keeps its link to "Rubrik", which is not the default style.
        QCOMPARE(runs[0].AttributeValue(QStringLiteral("style:name")), QStringLiteral("___A0"));
        QVERIFY(!runs[0].HasAttribute(QStringLiteral("style:parent-style-name")));
        QCOMPARE(runs[1].AttributeValue(QStringLiteral("style:parent-style-name")), QStringLiteral("Rubrik"));
    }

    void pageMasterRoundTrip()
    {
        TXMLPageMasterStyle page(QStringLiteral("Standard"), QString());
        page.PageWidth = 210;
        page.PageHeight = 297;
        page.MarginLeft = 25;
        page.MarginTop = 20;
        page.MarginRight = 17.5;
        page.MarginBottom = 20;
        page.HasFooter = true;
        page.FooterMinHeight = 4;
        page.FooterSpacing = 2.5;
        vn::XmlDocument document;
        vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("office:automatic-styles"));
        page.WriteXML(root, false);
        const vn::XmlNode element = root.ChildElement(QStringLiteral("style:page-master"));
        // 17.5 mm must keep both decimals as "1.75cm"; rounding to whole millimetres would show
        // here.
        QCOMPARE(element.ChildElement(QStringLiteral("style:properties")).AttributeValue(QStringLiteral("fo:margin-right")),
                 QStringLiteral("1.75cm"));
        QVERIFY(element.ChildElement(QStringLiteral("style:header-style")).IsNull());

        TXMLPageMasterStyle read(QStringLiteral("Standard"), QString());
        // Set before the read, to tell apart a reader that leaves the value alone from one that
        // resets it when the element has no header.
        read.HasHeader = true;
        // The page style is fed one child element at a time, each with its name, which is how it
        // picks the part to read.
        for (const vn::XmlNode& child : element.ChildElements())
            read.ReadXMLElement(child, child.Name());
        // HasFooter is tested by itself. IsEqual() holds here even though "read" was given a
        // header and the written element has none, so it does not tell about HasHeader.
        QVERIFY(read.IsEqual(page) && read.HasFooter);
        // A header the element lacks keeps what it had.
        QVERIFY(read.HasHeader);
    }

    void readingParagraphProperties_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expected");
        // expected: line spacing kind/value and local flags, first-line indent, break before.
        QTest::newRow("150%") << "fo:line-height=\"150%\"" << "ls 1/100 L- ti 0 bb 0";
        // 0.60cm is 6 mm, giving kind 3 with value 6 and both flags. In the row above, the
        // percentage selects kind 1, and the value stays at 100 without its flag.
        QTest::newRow("exact 0.60cm") << "fo:line-height=\"0.60cm\"" << "ls 3/6 LV ti 0 bb 0";
        // Halves go to the even neighbour: 0.25cm is 2.5 mm and becomes 2, while 0.75cm in the
        // next row is 7.5 mm and becomes 8. Plain rounding up would give 3 here.
        QTest::newRow("0.25cm to even") << "fo:text-indent=\"0.25cm\"" << "ls 0/100 -- ti 2 bb 0";
        QTest::newRow("0.75cm to even") << "fo:text-indent=\"0.75cm\"" << "ls 0/100 -- ti 8 bb 0";
        // A length in a unit other than centimetres is not converted: the indent stays 0 and no
        // error is raised.
        QTest::newRow("other unit") << "fo:text-indent=\"5mm\"" << "ls 0/100 -- ti 0 bb 0";
        QTest::newRow("page break") << "fo:break-before=\"page\"" << "ls 0/100 -- ti 0 bb 1";
    }

    void readingParagraphProperties()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, expected);
        const auto style = ReadParagraph(attributes);
        const TParagraphProperties flags = style->ParagraphFlags();
        // Packs the values and flags into one line, so a failing row shows them all at once. The
        // break is a bool and appears as 0 or 1.
        const QString got = QStringLiteral("ls %1/%2 %3%4 ti %5 bb %6")
                                .arg(style->GetLineSpacing()).arg(style->GetLineSpacingValue())
                                .arg(flags.Contains(ppLineSpacing) ? QStringLiteral("L") : QStringLiteral("-"))
                                .arg(flags.Contains(ppLineSpacingValue) ? QStringLiteral("V") : QStringLiteral("-"))
                                .arg(style->GetFirstLineIndent()).arg(style->GetBreakBefore());
        QCOMPARE(got, expected);
        // Whatever the element holds, the breaks and tab stops are the style's own.
        QVERIFY(flags.Contains(ppBreakBefore) && flags.Contains(ppBreakInside) && flags.Contains(ppTabs));
    }

    void missingBreakBeforeStopsInheritance()
    {
        vn::XmlDocument document;
        TTkXMLStyleManager manager(true);
        manager.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
            "<style:style style:name=\"Kapittel\" style:family=\"paragraph\" style:parent-style-name=\"Normal tekst\">"
            "<style:properties fo:break-before=\"page\"/></style:style>"
            "<style:style style:name=\"Avsnitt\" style:family=\"paragraph\" style:parent-style-name=\"Kapittel\">"
            "<style:properties fo:font-size=\"12\"/></style:style>"))), false);
        const auto* section = dynamic_cast<const TXMLParagraphStyle*>(manager.FindStyle(QStringLiteral("Avsnitt")));
        QVERIFY(section);
        // "Kapittel" breaks before the page and "Avsnitt" is its child. The missing attribute is
        // read as the child's own "no break", with the flag set, so the parent's value does not
        // come through. Font properties work otherwise: bold is absent and stays without a local
        // flag.
        QVERIFY(!section->GetBreakBefore());
        QVERIFY(section->ParagraphFlags().Contains(ppBreakBefore));
        QVERIFY(section->LocalFlags().Contains(fpFontSize));
        QVERIFY(!section->LocalFlags().Contains(fpBold));
        // No "tkab:defaultstyle" or "tkab:defaultcellstyle": the default styles are made.
        TTkXMLStyleManager bare(false);
        // Loading new text into the same document is fine here, as the first read is finished and
        // its node is no longer used.
        bare.ReadXML(StylesRoot(document, StylesElement(QString(), QString())), false);
        QCOMPARE(bare.DefaultStyleName(), QStringLiteral("Normal tekst"));
        QVERIFY(bare.FindStyle(QStringLiteral("Normal tekst")));
        QVERIFY(bare.FindStyle(QStringLiteral("NormalCell")));
    }

    void readingFollowsTheAutomaticCounter()
    {
        TTkXMLStyleManager manager(true);
        manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString()));
        manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString()));
        QCOMPARE(manager.AutoCounter(), 2);
        vn::XmlDocument document;
        manager.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
            "<style:style style:name=\"___A7\" style:family=\"text\"><style:properties fo:font-size=\"9\"/></style:style>"))),
                        false);
        // The read name "___A7" moves the counter to 7 + 1 = 8, so the next automatic name cannot
        // clash with a style that was read. The earlier value 2 came from "___A0" and "___A1".
        QCOMPARE(manager.AutoCounter(), 8);
    }

    // The last argument of ReadXML() turns on merging: a style that equals a listed one is mapped
    // to it, and a new look whose name is taken gets a fresh automatic name. The four reads build
    // on each other in one manager, so their order matters.
    void mergingReadRenames()
    {
        TTkXMLStyleManager manager(true);
        vn::XmlDocument document;
        // The compiler's copy: named styles of the document, then a first node's automatic style.
        manager.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
            "<style:style style:name=\"Fet\" style:family=\"paragraph\" style:parent-style-name=\"Normal tekst\">"
            "<style:properties fo:font-weight=\"bold\"/></style:style>"
            "<style:style style:name=\"Kursiv\" style:family=\"paragraph\" style:parent-style-name=\"Fet\">"
            "<style:properties fo:font-style=\"italic\"/></style:style>"
            "<style:style style:name=\"___A0\" style:family=\"paragraph\" style:parent-style-name=\"Normal tekst\">"
            "<style:properties style:text-underline=\"single\"/></style:style>"))), false);
        // Frees the name "___A0" while "Fet" and "Kursiv" stay. The underlined style read next
        // equals neither of them and its name is free, so it is added as it stands and no rename
        // is recorded.
        manager.RemoveAutomaticStyles();
        manager.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
            "<style:style style:name=\"___A0\" style:family=\"paragraph\" style:parent-style-name=\"Normal tekst\">"
            "<style:properties style:text-underline=\"single\"/></style:style>"))), true);
        QVERIFY(manager.ReadRenames().empty());
        const int count = manager.GetCount();

        // Equal to listed styles: nothing added; the child follows its renamed parent.
        manager.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
            "<style:style style:name=\"___A0\" style:family=\"paragraph\" style:parent-style-name=\"Normal tekst\">"
            "<style:properties fo:font-weight=\"bold\"/></style:style>"
            "<style:style style:name=\"___A1\" style:family=\"paragraph\" style:parent-style-name=\"___A0\">"
            "<style:properties fo:font-style=\"italic\"/></style:style>"))), true);
        QCOMPARE(manager.GetCount(), count);
        using Renames = std::vector<std::pair<QString, QString>>;
        // "___A0" is bold below "Normal tekst", just like "Fet". "___A1" is italic below "___A0",
        // and it equals "Kursiv" only once that parent is seen as "Fet", so parents have to be
        // mapped before their children are compared.
        QCOMPARE(manager.ReadRenames(), (Renames{{"___A0", "Fet"}, {"___A1", "Kursiv"}}));
        QCOMPARE(manager.MapReadName(QStringLiteral("___A1")), QStringLiteral("Kursiv"));
        // A name without a rename comes back unchanged, so callers can map any name without
        // checking first.
        QCOMPARE(manager.MapReadName(QStringLiteral("Annet")), QStringLiteral("Annet"));

        // New looks under a name already taken: added under new names, parent link kept.
        manager.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
            "<style:style style:name=\"___A0\" style:family=\"paragraph\" style:parent-style-name=\"Normal tekst\">"
            "<style:properties style:text-crossign-out=\"single-line\"/></style:style>"
            "<style:style style:name=\"___A1\" style:family=\"text\" style:parent-style-name=\"___A0\">"
            "<style:properties fo:font-size=\"14\"/></style:style>"))), true);
        // The list holds only the pairs of the latest read. "___A0" is still the underlined style,
        // so the struck-out one becomes "___A1", and the incoming "___A1" moves on to "___A2". A
        // name must be mapped just once: sending "___A0" through twice would end at the child,
        // "___A2".
        QCOMPARE(manager.ReadRenames(), (Renames{{"___A0", "___A1"}, {"___A1", "___A2"}}));
        const auto* child = dynamic_cast<const TXMLFontStyle*>(manager.FindStyle(QStringLiteral("___A2")));
        QVERIFY(child);
        QCOMPARE(child->Parent(), manager.FindStyle(QStringLiteral("___A1")));
        // The child sets only its font size, so the strike-out is inherited from the new parent. A
        // link to the old "___A0" would show as underline instead.
        QVERIFY(child->GetStrikeOut());
        QVERIFY(!child->GetUnderline());
    }

    void failuresNameTheOperation()
    {
        TTkXMLStyleManager manager(true);
        auto* normal = dynamic_cast<TXMLParagraphStyle*>(manager.FindStyle(QStringLiteral("Normal tekst")));
        // The setter accepts the unknown kind; the failure comes only when the style is written.
        // The same goes for the column state 5 below.
        normal->SetLineSpacing(7);
        QCOMPARE(vntest::RaisedText([&] { Saved(manager); }),
                 QStringLiteral("TXMLParagraphStyle.WriteXMLProperties: Unsupported line spacing."));

        TTkXMLStyleManager columns(false);
        columns.AddStyle(QStringLiteral("K"), std::make_unique<TXMLColumnStyle>(QString(), 10.0, TAdjustWidthState(5)));
        QCOMPARE(vntest::RaisedText([&] { Saved(columns); }),
                 QStringLiteral("TXMLColumnStyle.WriteXML: AdjustWidthState not implemented."));

        // A bad number stops the read; what was read before stays.
        vn::XmlDocument document;
        TTkXMLStyleManager read(false);
        // Font sizes are read as whole numbers, so the unit in "9pt" raises an error. "God" comes
        // first and is already listed by then, while "Feil" fails before it is added.
        QCOMPARE(vntest::RaisedText([&] {
                     read.ReadXML(StylesRoot(document, StylesElement(QStringLiteral(
                         "<style:style style:name=\"God\" style:family=\"text\"><style:properties fo:font-size=\"9\"/></style:style>"
                         "<style:style style:name=\"Feil\" style:family=\"text\"><style:properties fo:font-size=\"9pt\"/></style:style>"))),
                                  false);
                 }),
                 QStringLiteral("'9pt' is not a valid integer value"));
        QVERIFY(read.FindStyle(QStringLiteral("God")));
        QCOMPARE(read.FindStyle(QStringLiteral("Feil")), nullptr);
    }

    void documentDefaultFont()
    {
        // office.sxw: "mimetype" stored first, then content.xml, styles.xml and the manifest
        // deflated (zip -X -0 office.sxw mimetype; zip -X -9 office.sxw content.xml styles.xml
        // META-INF/manifest.xml).
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("office.sxw"));
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/docgen/office.sxw"), file));
        // QFile::copy() also copies the permissions, so a read-only fixture would give a read-only
        // copy that could not be changed.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = FileBytes(file);

        // A name of blanks alone counts as no font: the file must stay the same byte for byte, not
        // merely have equal content after being packed again.
        SetDocumentDefaultFont(QStringLiteral("  "), file);
        QCOMPARE(FileBytes(file), before);

        SetDocumentDefaultFont(QStringLiteral("Arial"), file);
        // A zip file's first local header is 30 bytes long and the entry's name follows, so the 8
        // bytes from offset 30 are the name. The method is the low-byte-first number at offsets 8
        // and 9.
        const QByteArray after = FileBytes(file);
        // The first local header still names "mimetype", stored (method 0).
        QCOMPARE(after.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(after.at(8) | (after.at(9) << 8), 0);
        const auto zip = OpenZipFile(file);
        QStringList names;
        for (int i = 0; i < zip->GetCount(); ++i)
            names << zip->GetZipEntry(i).GetName();
        // Replacing styles.xml must keep the order of the entries, with "mimetype" in front, where
        // readers of such packages look for it.
        QCOMPARE(names, (QStringList{"mimetype", "content.xml", "styles.xml", "META-INF/manifest.xml"}));
        QVERIFY(Entry(*zip, QStringLiteral("content.xml")).contains("Årsberetning 2023"));
        vn::XmlDocument styles;
        styles.Load(Entry(*zip, QStringLiteral("styles.xml")));
        QStringList fonts;
        // Takes the properties of the first default style, then the first and second child of the
        // next one. An attribute that is missing reads as an empty string, which is what the last
        // one must give.
        for (const vn::XmlNode& properties : {
                 styles.DocumentElement().ChildElement(QStringLiteral("office:styles")).ChildElements()[0].ChildElement(QStringLiteral("style:properties")),
                 styles.DocumentElement().ChildElement(QStringLiteral("office:styles")).ChildElements()[1].ChildElements()[0],
                 styles.DocumentElement().ChildElement(QStringLiteral("office:styles")).ChildElements()[1].ChildElements()[1]})
            fonts << properties.AttributeValue(QStringLiteral("style:font-style-name"));
        // The first "style:properties" of each default style; a second one is left alone.
        QCOMPARE(fonts, (QStringList{"Arial", "Arial", ""}));
    }
};

VN_TEST_CLASS(TstStylesXml);
#include "tst_StylesXml.moc"
