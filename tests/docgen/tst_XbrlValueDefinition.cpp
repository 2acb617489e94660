/*
 * Checks how an XBRL value definition is written to XML, read back, given a concept, cloned and
 * copied from another one, alone and inside lists. Helpers turn a definition or a list into text
 * and text into a definition, so a test can compare everything that is written with one string
 * comparison. Reading restores the concept's id and not the concept itself; that takes a separate
 * step with the export settings. Tests that need concepts load one fixture, and declare its
 * settings before the definitions so that they are destroyed after them.
 */
#include "common/TestSupport.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QTest>

namespace {

// The editor's export settings: ids 2 the tuple "Adresse" (children 3, 4), 6 a numeric item,
// 7 "Eiendeler" with three dimensions.
std::unique_ptr<TXbrlExportSettings> XbrlValueSettings()
{
    auto settings = std::make_unique<TXbrlExportSettings>();
    // Tests pick concepts by the ids in this file: 3 and 4 are expected as the tuple's children in
    // that order, 6 must have no children and a different number of dimensions from 7, and 7 must
    // have exactly three.
    settings->LoadFromFile(vntest::FixturesDir() + QStringLiteral("/xbrl/editor.xml"));
    return settings;
}

// The written children of a definition, as one text.
QString XbrlWritten(const TXbrlValueBase& value)
{
    vn::XmlDocument doc;
    vn::XmlNode item = doc.CreateDocumentElement(QStringLiteral("item"));
    value.WriteXML(item);
    return item.ToString();
}

QString XbrlWrittenList(const TXbrlValueDefinitionList& list)
{
    vn::XmlDocument doc;
    vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("xbrl-def"));
    list.WriteXML(root);
    return root.ToString();
}

std::unique_ptr<TXbrlValueDefinition> XbrlReadDefinition(const QString& xml)
{
    vn::XmlDocument doc;
    doc.LoadString(xml);
    return std::make_unique<TXbrlValueDefinition>(doc.DocumentElement());
}

// The short tags, as the first test pairs them with fields: p is Period, sp StartOfPeriod, d
// Decimals, u Unit, j JoinDuplicates, tui TaxonomyId and eesui ElementSettingId. The order of the
// elements counts, because the whole text is compared. The second dimension value is empty and
// still gets its own v, so that values keep their position.
const QString kXbrlWrittenExample = QStringLiteral(
    "<item><dim-list count=\"2\"><v>syn:RegionNorth</v><v/></dim-list><p>1</p><sp>0</sp><d>3</d><u>NOK</u>"
    "<j>1</j><tui>1</tui><eesui>4</eesui></item>");

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data fills the
// rows for the slot of the same name without that ending, which then runs once per row, so the two
// must be renamed together.
class TstXbrlValueDefinition : public QObject
{
    Q_OBJECT
private slots:
    void writesAndReadsBack()
    {
        TXbrlValueDefinition definition(1);
        definition.ElementSettingId = 4;
        definition.Period = 1;
        definition.Decimals = 3;
        definition.Unit = QStringLiteral("NOK");
        definition.JoinDuplicates = true;
        definition.DimensionValues = {QStringLiteral("syn:RegionNorth"), QString()};
        QCOMPARE(XbrlWritten(definition), kXbrlWrittenExample);

        const auto read = XbrlReadDefinition(kXbrlWrittenExample);
        QCOMPARE(read->TaxonomyId, 1);
        QCOMPARE(read->ElementSettingId, 4);
        QCOMPARE(read->Period, std::uint8_t(1));
        QVERIFY(!read->StartOfPeriod);
        QCOMPARE(read->Decimals, std::uint8_t(3));
        QCOMPARE(read->Unit, QStringLiteral("NOK"));
        QVERIFY(read->JoinDuplicates);
        QCOMPARE(read->DimensionValues, QStringList({"syn:RegionNorth", ""}));
        QVERIFY(!read->HasChildList());
        // The stored id 4 is known by now, but no settings were at hand to look it up, so the
        // concept stays null until AttachElementSetting is called.
        QVERIFY(!read->ElementSetting);
        QCOMPARE(XbrlWritten(*read), kXbrlWrittenExample);
    }

    void writesWithoutConcept()
    {
        TXbrlValueDefinition definition(7);
        // The defaults of a new definition: period 0, decimals index 1, no unit, and -1 for no
        // concept. With no dimension values there is no dim-list element at all, while an empty
        // unit is still written as an empty u.
        QCOMPARE(XbrlWritten(definition),
                 QStringLiteral("<item><p>0</p><sp>0</sp><d>1</d><u/><j>0</j><tui>7</tui><eesui>-1</eesui></item>"));
        // A children list once asked for is written, even empty, and read back as a list.
        definition.GetChildList();
        const QString written = XbrlWritten(definition);
        QVERIFY(written.startsWith(QStringLiteral("<item><child-list/><p>")));
        QVERIFY(XbrlReadDefinition(written)->HasChildList());
    }

    void reads_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<bool>("startOfPeriod");
        QTest::addColumn<bool>("join");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("dimensionValues");
        // Every row contains these four elements, and their values all differ, so a value read
        // from the wrong tag would show.
        const QString required = QStringLiteral("<p>2</p><d>0</d><tui>3</tui><eesui>5</eesui>");
        QTest::newRow("only the required") << required << false << false << "" << QStringList();
        // The text true does not set a flag. The flags stand after eesui here though they are
        // written before tui: elements are found by name, not by place.
        QTest::newRow("true is not 1") << required + "<sp>true</sp><j>true</j>" << false << false << ""
                                       << QStringList();
        QTest::newRow("flags and unit") << required + "<sp>1</sp><j>1</j><u>pure</u>" << true << true << "pure"
                                        << QStringList();
        // The count attribute fixes the length of the list: with count 1 the second value b is
        // dropped, and with count 3 in the next row the missing two are filled with empty strings.
        QTest::newRow("more values than the count")
            << "<dim-list count=\"1\"><v>a</v><v>b</v></dim-list>" + required << false << false << ""
            << QStringList({"a"});
        QTest::newRow("fewer values than the count")
            << "<dim-list count=\"3\"><v>a</v></dim-list>" + required << false << false << ""
            << QStringList({"a", "", ""});
    }
    void reads()
    {
        QFETCH(QString, children);
        const auto read = XbrlReadDefinition("<item>" + children + "</item>");
        QCOMPARE(read->Period, std::uint8_t(2));
        QCOMPARE(read->Decimals, std::uint8_t(0));
        QCOMPARE(read->TaxonomyId, 3);
        QCOMPARE(read->ElementSettingId, 5);
        QTEST(read->StartOfPeriod, "startOfPeriod");
        QTEST(read->JoinDuplicates, "join");
        QTEST(read->Unit, "unit");
        QTEST(read->DimensionValues, "dimensionValues");
    }

    void readErrors_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("error");
        // A missing element reads as empty text, which is why the message has nothing between its
        // quotes.
        QTest::newRow("no p") << "<d>0</d><tui>3</tui><eesui>5</eesui>" << "'' is not a valid integer value";
        QTest::newRow("d not a number") << "<p>0</p><d>x</d><tui>3</tui><eesui>5</eesui>"
                                        << "'x' is not a valid integer value";
        QTest::newRow("no eesui") << "<p>0</p><d>0</d><tui>3</tui>" << "'' is not a valid integer value";
        // A dim-list may be left out, but once it is there its count is needed: here the attribute
        // is missing and its empty text is refused as a number.
        QTest::newRow("count not a number") << "<dim-list><v>a</v></dim-list><p>0</p><d>0</d><tui>3</tui><eesui>5</eesui>"
                                            << "'' is not a valid integer value";
    }
    void readErrors()
    {
        QFETCH(QString, children);
        QFETCH(QString, error);
        QCOMPARE(vntest::RaisedText([&] { XbrlReadDefinition("<item>" + children + "</item>"); }), error);
    }

    void indexesOfTableTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("decimals");
        QTest::newRow("period in capitals") << "PREVIOUS YEAR" << 1 << 0;
        QTest::newRow("last period") << "five years ago" << 5 << 0;
        QTest::newRow("inf in lower case") << "inf" << 0 << 0;
        // A digit sits one place above its value, 2 at index 3 and 9 at index 10. Index 0 is the
        // result for inf and for unknown texts alike, so a caller cannot tell the two apart by the
        // index.
        QTest::newRow("2") << "2" << 0 << 3;
        QTest::newRow("9") << "9" << 0 << 10;
        QTest::newRow("in no entry") << "10" << 0 << 0;
    }
    void indexesOfTableTexts()
    {
        QFETCH(QString, text);
        QTEST(PeriodIndexOf(text), "period");
        QTEST(DecimalsIndexOf(text), "decimals");
    }

    void listsReadAndWriteNestedItems()
    {
        const auto settings = XbrlValueSettings();
        TXbrlValueDefinitionList list;
        list.Add(std::make_unique<TXbrlValueDefinition>(1));
        auto tuple = std::make_unique<TXbrlValueDefinition>(2);
        tuple->SetElementSetting(settings->ElementSettings.FindById(2));
        tuple->GetChildList().Item(1)->Unit = QStringLiteral("child");
        list.Add(std::move(tuple));
        const QString written = XbrlWrittenList(list);

        vn::XmlDocument doc;
        doc.LoadString(written);
        TXbrlValueDefinitionList read;
        read.ReadXML(doc.DocumentElement());
        QCOMPARE(read.Count(), 2);
        QCOMPARE(FindByTaxonomy(read, 2), read.Definition(1));
        QVERIFY(!FindByTaxonomy(read, 3));
        const TXbrlValueBaseList* children = read.Definition(1)->ChildList();
        QCOMPARE(children->Count(), 2);
        // The list hands out its items as the base type. The cast relies on the children of a
        // definition being definitions too.
        const auto* child = static_cast<const TXbrlValueDefinition*>(children->Item(1));
        QCOMPARE(child->TaxonomyId, -1);
        QCOMPARE(child->ElementSettingId, 4);
        QCOMPARE(child->Unit, QStringLiteral("child"));
        QCOMPARE(XbrlWrittenList(read), written);
    }

    void cloneIsIndependent()
    {
        const auto settings = XbrlValueSettings();
        TXbrlValueDefinitionList list;
        auto definition = std::make_unique<TXbrlValueDefinition>(1);
        definition->SetElementSetting(settings->ElementSettings.FindById(7));
        definition->Unit = QStringLiteral("NOK");
        definition->DimensionValues[0] = QStringLiteral("vt:SegmentA");
        list.Add(std::move(definition));
        list.Add(std::make_unique<TXbrlValueDefinition>(2));
        const QString before = XbrlWrittenList(list);

        const auto clone = list.Clone();
        QCOMPARE(XbrlWrittenList(*clone), before);
        clone->Definition(0)->Unit = QStringLiteral("USD");
        clone->Definition(0)->DimensionValues[0] = QStringLiteral("vt:SegmentB");
        // Copying leaves the source as it was, without children lists it did not have.
        QCOMPARE(XbrlWrittenList(list), before);
        // The concept is shared, though: the clone refers to the same element setting and does not
        // copy it.
        QCOMPARE(clone->Definition(0)->ElementSetting, list.Definition(0)->ElementSetting);
        QCOMPARE(clone->Definition(0)->ElementSettingId, 7);
        QVERIFY(!clone->Definition(1)->HasChildList());
    }

    void settingAConcept()
    {
        const auto settings = XbrlValueSettings();
        TXbrlValueDefinition definition(1);
        definition.SetElementSetting(settings->ElementSettings.FindById(7));
        QCOMPARE(definition.ElementSettingId, 7);
        QCOMPARE(definition.DimensionValues, QStringList({"", "", ""}));
        definition.DimensionValues = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

        // Without dimensions the values go; a tuple gets a child per child setting.
        definition.SetElementSetting(settings->ElementSettings.FindById(2));
        QCOMPARE(definition.ElementSettingId, 2);
        QVERIFY(definition.DimensionValues.isEmpty());
        TXbrlValueBaseList& children = definition.GetChildList();
        QCOMPARE(children.Count(), 2);
        QCOMPARE(children.Item(0)->ElementSetting, settings->ElementSettings.FindById(3));
        QCOMPARE(children.Item(1)->Decimals, std::uint8_t(1));
        children.Item(1)->Unit = QStringLiteral("kept");

        // Choosing the tuple again keeps its children rather than adding a second set.
        definition.SetElementSetting(settings->ElementSettings.FindById(2));
        QCOMPARE(definition.GetChildList().Count(), 2);
        QCOMPARE(definition.GetChildList().Item(1)->Unit, QStringLiteral("kept"));

        // Clearing keeps everything but the concept.
        definition.SetElementSetting(nullptr);
        QCOMPARE(definition.ElementSettingId, -1);
        QVERIFY(definition.HasChildList());

        definition.SetElementSetting(settings->ElementSettings.FindById(6));
        // An item that is not a tuple cannot keep children, so choosing one drops the list that
        // clearing the concept had left in place.
        QVERIFY(!definition.HasChildList());
    }

    void attachingAStoredTupleKeepsItsChildren()
    {
        const auto settings = XbrlValueSettings();
        TXbrlValueDefinition tuple(1);
        tuple.SetElementSetting(settings->ElementSettings.FindById(2));
        tuple.GetChildList().Item(0)->Unit = QStringLiteral("stored");
        const QString written = XbrlWritten(tuple);

        const auto read = XbrlReadDefinition(written);
        // Attaching looks up the stored id and goes down into the children too. The children read
        // from the XML are used as they are: there are still two and not four, and the text is
        // unchanged.
        AttachElementSetting(*read, *settings);
        QCOMPARE(read->ElementSetting, settings->ElementSettings.FindById(2));
        QCOMPARE(read->GetChildList().Count(), 2);
        QCOMPARE(read->GetChildList().Item(0)->ElementSetting, settings->ElementSettings.FindById(3));
        QCOMPARE(XbrlWritten(*read), written);

        // An id the settings lack leaves the definition without concept; one attached stays.
        TXbrlValueDefinition unknown(1);
        unknown.ElementSettingId = 99;
        AttachElementSetting(unknown, *settings);
        QVERIFY(!unknown.ElementSetting);
        QCOMPARE(unknown.ElementSettingId, -1);
        // The id and the concept now disagree on purpose. Attaching skips a definition that has a
        // concept, so the differing id 6 is not looked up.
        read->ElementSettingId = 6;
        AttachElementSetting(*read, *settings);
        QCOMPARE(read->ElementSetting, settings->ElementSettings.FindById(2));
    }

    void copiesFromOtherTaxonomy_data()
    {
        QTest::addColumn<int>("ownSetting");
        QTest::addColumn<int>("sourceSetting");
        QTest::addColumn<QString>("error");
        QTest::newRow("same shape") << 7 << 7 << "";
        // Both sides need the same shape: 2 is a tuple with children and 6 has none. In the next
        // row 6 and 7 agree on having no children but differ in their number of dimension values.
        QTest::newRow("children on one side") << 2 << 6 << "TXbrlValueBase.CopyFromOtherTaxonomy: Childvalues different.";
        QTest::newRow("other dimensions") << 6 << 7
                                          << "TXbrlValueBase.CopyFromOtherTaxonomy: DimensionValues length different.";
    }
    void copiesFromOtherTaxonomy()
    {
        QFETCH(int, ownSetting);
        QFETCH(int, sourceSetting);
        QFETCH(QString, error);
        const auto settings = XbrlValueSettings();
        TXbrlValueDefinition own(1);
        own.SetElementSetting(settings->ElementSettings.FindById(ownSetting));
        TXbrlValueDefinition source(2);
        source.SetElementSetting(settings->ElementSettings.FindById(sourceSetting));
        source.Unit = QStringLiteral("NOK");
        source.Period = 3;
        QCOMPARE(vntest::RaisedText([&] { own.CopyFromOtherTaxonomy(source); }), error);
        if (error.isEmpty()) {
            QCOMPARE(own.Unit, QStringLiteral("NOK"));
            QCOMPARE(own.Period, std::uint8_t(3));
            // The values come over, but the receiver stays in its own taxonomy: 1, not the
            // source's 2.
            QCOMPARE(own.TaxonomyId, 1);
            QCOMPARE(own.ElementSettingId, ownSetting);
        }
    }

    void copyingTupleChildrenCountsThem()
    {
        const auto settings = XbrlValueSettings();
        TXbrlValueDefinition own(1);
        own.SetElementSetting(settings->ElementSettings.FindById(2));
        TXbrlValueDefinition source(2);
        source.SetElementSetting(settings->ElementSettings.FindById(2));
        source.GetChildList().Item(1)->Unit = QStringLiteral("child");
        own.CopyFromOtherTaxonomy(source);
        QCOMPARE(own.GetChildList().Item(1)->Unit, QStringLiteral("child"));
        // Removing one child leaves both sides with a list, so the first check passes and the
        // count check, 2 against 1, raises the error.
        source.GetChildList().Delete(0);
        QCOMPARE(vntest::RaisedText([&] { own.CopyFromOtherTaxonomy(source); }),
                 QStringLiteral("TXbrlValueBase.CopyFromOtherTaxonomy: Childvalues count different."));
    }
};

VN_TEST_CLASS(TstXbrlValueDefinition);

#include "tst_XbrlValueDefinition.moc"
