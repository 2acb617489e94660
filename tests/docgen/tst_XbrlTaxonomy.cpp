/*
 * Loads a small test taxonomy and checks the object graph built from it: schemas and their
 * imports, elements, types, linkbases, arcs, labels and role types, along with the helpers that
 * split and resolve hrefs. Cases that just read load the fixture in place; those that need a
 * damaged or extended taxonomy copy it to a temporary folder, patch one spot and load the copy.
 * Everything is reached from the entry schema, whose load pulls in the other files, so an error in
 * any of them surfaces from that one Load call.
 */
#include "common/TestSupport.h"
#include "docgen/xbrl/XbrlTaxonomy.h"
#include "platform/FormatSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of the test taxonomy in a folder of its own, so that a case can change one line of it.
QString CopyXbrlFixture(const QTemporaryDir& dir)
{
    const QString source = vntest::FixturesDir() + QStringLiteral("/xbrl");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The folder layout is kept because the schemas and linkbases refer to each other by
        // relative href.
        const QString target = dir.filePath(QDir(source).relativeFilePath(file));
        // QFile::copy does not create folders, so the target's folder has to be there first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    return dir.filePath(QStringLiteral("schemas/entry.xsd"));
}

// Replaces the one place the text occurs in a file of the copy.
void PatchXbrlFile(const QTemporaryDir& dir, const QString& file, const QString& from, const QString& to)
{
    const QString path = dir.filePath(file);
    QString text = QString::fromUtf8(vntest::FileBytes(path));
    // Exactly one match is demanded, so a fixture edit that removes or doubles the text shows up
    // as a failure here and not as a puzzling result later. A failed check returns from this
    // helper alone; the calling case runs on, already marked as failed.
    QCOMPARE(text.count(from), 1);
    text.replace(from, to);
    QVERIFY(vntest::WriteFileBytes(path, text.toUtf8()));
}

// Looks a label up by the file name of the entry schema and the element's id, so it suits elements
// declared in that schema. The two placeholder texts keep an unknown element apart from an element
// without a label in the language.
QString XbrlLabelOf(TXbrlTaxonomy& taxonomy, const QString& qname, const QString& language)
{
    TXbrlSchema* schema = taxonomy.EntrySchema();
    const TXbrlElement* element = taxonomy.FindElement(qname);
    if (!element)
        return QStringLiteral("<no element>");
    QString text;
    return schema->FindLabel(schema->GetFileName(), element->Id, language, text) ? text : QStringLiteral("<none>");
}

} // namespace

class TstXbrlTaxonomy : public QObject
{
    Q_OBJECT
private slots:
    void init() { vn::FormatSettings::SetCurrent(vn::FormatSettings::ForLcid(1044)); }

    // Despite the function's name, a result of 1 means that the type is numeric: the monetary type
    // gives 1, the string type 0. Types the function does not know by themselves are looked up as
    // complex types, which needs a taxonomy; without one, or when the type is not there either, it
    // raises.
    void numericTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withTaxonomy");
        QTest::addColumn<QString>("expected"); // "1", "0" or the error text
        QTest::newRow("monetary") << "xbrli:monetaryItemType" << false << "1";
        QTest::newRow("string") << "xbrli:stringItemType" << false << "0";
        QTest::newRow("date") << "xbrli:dateItemType" << false << "0";
        QTest::newRow("context type counts as numeric") << "xbrli:contextPeriodType" << false << "1";
        QTest::newRow("without prefix, whole text") << "sharesItemType" << false << "1";
        QTest::newRow("capital M through the complex type") << "vtt:MonetaryItemType" << true << "1";
        QTest::newRow("enumeration type, base token") << "vtt:CodeItemType" << true << "0";
        QTest::newRow("capital M without taxonomy")
            << "vtt:MonetaryItemType" << false << "TXbrlUtils.IsTypeNonNumericItem: type \"vtt:MonetaryItemType\" not found.";
        QTest::newRow("unknown type") << "vt:Nothing" << true
                                      << "TXbrlUtils.IsTypeNonNumericItem: type \"vt:Nothing\" not found.";
    }
    void numericTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, withTaxonomy);
        QFETCH(QString, expected);
        TXbrlTaxonomy taxonomy;
        // The taxonomy is loaded for every row, but rows with withTaxonomy false pass null
        // instead, so the same type can be tried with and without the lookup.
        taxonomy.Load(vntest::FixturesDir() + QStringLiteral("/xbrl/schemas/entry.xsd"));
        bool numeric = false;
        const QString error = vntest::RaisedText(
            [&] { numeric = TXbrlUtils::IsTypeNonNumericItem(type, withTaxonomy ? &taxonomy : nullptr); });
        // The flag and the error share one expected column: if nothing was raised, the flag is
        // compared as "1" or "0", otherwise the message is. When the call raises, the flag keeps
        // its initial false and is not looked at.
        QCOMPARE(error.isEmpty() ? QString::number(numeric) : error, expected);
    }

    // A text without a hash is taken as a bare fragment and not as a file name. With several
    // hashes the first one divides, so "a.xsd#b#c" gives the file "a.xsd" and the fragment "b#c".
    void splitHref_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("file and fragment") << "abc.xsd#x_Assets" << "abc.xsd" << "x_Assets";
        QTest::newRow("fragment only") << "#x_Assets" << "" << "x_Assets";
        QTest::newRow("no hash") << "x_Assets" << "" << "x_Assets";
        QTest::newRow("first hash splits") << "a.xsd#b#c" << "a.xsd" << "b#c";
    }
    void splitHref()
    {
        QFETCH(QString, href);
        QFETCH(QString, file);
        QFETCH(QString, fragment);
        QString filePart;
        QString fragmentPart;
        SplitHref(href, filePart, fragmentPart);
        QCOMPARE(filePart, file);
        QCOMPARE(fragmentPart, fragment);
    }

    // The limit is the folder of the entry schema, "schemas", and not the root of the copy. The
    // file entry.xml lies one level above and does exist, so these hrefs are refused for where
    // they lead and not because the file is missing.
    void hrefsStayInsideTheTaxonomyFolder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("href");
        QTest::newRow("import up and out") << "schemaLocation=\"sub/types.xsd\"" << "../entry.xml";
        QTest::newRow("linkbase up and out") << "xlink:href=\"entry-pre.xml\"" << "sub/../../entry.xml";
        QTest::newRow("a link inside that points out") << "schemaLocation=\"sub/types.xsd\"" << "linked.xsd";
    }
    void hrefsStayInsideTheTaxonomyFolder()
    {
        QFETCH(QString, from);
        QFETCH(QString, href);
        QTemporaryDir dir;
        const QString entryFile = CopyXbrlFixture(dir);
        // The link is made for every row, though just the last one uses it. It lies inside
        // "schemas" but points to entry.xml outside, so the check has to follow links and cannot
        // go by the path text alone.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("entry.xml")), dir.filePath(QStringLiteral("schemas/linked.xsd"))));
        // Keeps the attribute name and its opening quote and puts in the new value:
        // schemaLocation="sub/types.xsd" becomes schemaLocation="../entry.xml".
        PatchXbrlFile(dir, QStringLiteral("schemas/entry.xsd"), from,
                      from.left(from.indexOf(u'"') + 1) + href + u'"');
        TXbrlTaxonomy taxonomy;
        // The message quotes the href as it is written in the file, not the path it was resolved
        // to.
        QCOMPARE(vntest::RaisedText([&] { taxonomy.Load(entryFile); }),
                 QStringLiteral("ResolveXbrlFile: %1 leads outside the folder %2/").arg(href, QFileInfo(entryFile).absolutePath()));
    }

    // Web addresses, other schemes, folders and missing files all give an empty result and no
    // error. That differs from a path that leads outside the folder, which raises in the case
    // above.
    void resolveXbrlFile_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("expected"); // below the folder; "" for none
        QTest::newRow("existing file") << "sub/a.xsd" << "sub/a.xsd";
        QTest::newRow("back slashes") << "sub\\a.xsd" << "sub/a.xsd";
        QTest::newRow("dot dot folded") << "sub/../sub/a.xsd" << "sub/a.xsd";
        QTest::newRow("missing file") << "sub/b.xsd" << "";
        QTest::newRow("a folder is no file") << "sub" << "";
        QTest::newRow("web address") << "http://example.test/sub/a.xsd" << "";
        QTest::newRow("web address in capitals") << "HTTP://example.test/sub/a.xsd" << "";
        QTest::newRow("other scheme") << "file:sub/a.xsd" << "";
        QTest::newRow("empty") << "" << "";
    }
    void resolveXbrlFile()
    {
        QFETCH(QString, href);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("sub")));
        QVERIFY(vntest::WriteFileBytes(dir.filePath(QStringLiteral("sub/a.xsd")), "<x/>"));
        // The folder is passed with its closing slash, and the resolved path is expected to be
        // that folder with the cleaned relative part appended.
        const QString folder = dir.path() + u'/';
        QCOMPARE(ResolveXbrlFile(href, folder), expected.isEmpty() ? QString() : folder + expected);
        // File names count as equal regardless of letter case. That matches the file part of
        // locators, which is compared in the same way when labels are searched.
        QVERIFY(SameXbrlFile(folder + QStringLiteral("sub/a.xsd"), folder + QStringLiteral("SUB/A.XSD")));
    }

    void loadsTheTaxonomy()
    {
        TXbrlTaxonomy taxonomy;
        taxonomy.Load(vntest::FixturesDir() + QStringLiteral("/xbrl/schemas/entry.xsd"));
        // The web import is skipped; the second schema imports the first back, which ends there.
        QCOMPARE(taxonomy.SchemaCount(), 2);
        TXbrlSchema* entry = taxonomy.EntrySchema();
        TXbrlSchema* types = taxonomy.Schema(1);
        QCOMPARE(entry->Prefix(), QStringLiteral("vt"));
        QCOMPARE(types->Prefix(), QStringLiteral("vtt"));
        // The skipped web import leaves no entry in the list, so the one import is the types
        // schema.
        QCOMPARE(int(entry->Imports().size()), 1);
        // The same object is expected, not a second copy: the import cycle closes on the schema
        // that is already loaded. Any walk over the imports therefore has to guard against going
        // round.
        QCOMPARE(types->Imports().at(0), entry);
        // Two linkbaseRefs name the label linkbase (one through "sub/.."): it is read once.
        QCOMPARE(entry->Linkbases().GetCount(), 3);
        // The linkbases stand in the order label, presentation, definition; the link cases below
        // rely on these positions 0, 1 and 2.
        QCOMPARE(entry->Linkbases().GetItem(0)->Kind, xlkLabel);
        QCOMPARE(entry->Linkbases().GetItem(0)->Title, QStringLiteral("Labels"));

        const TXbrlElement* assets = taxonomy.FindElement(QStringLiteral("vt:Assets"));
        QVERIFY(assets);
        QCOMPARE(assets->Id, QStringLiteral("vt_Assets"));
        QCOMPARE(assets->Balance, xbDebit);
        QCOMPARE(assets->PeriodType, xptInstant);
        QVERIFY(assets->Nillable);
        QCOMPARE(taxonomy.FindElement(QStringLiteral("vt:BalanceTable"))->SubstitutionGroup, xsgHypercubeItem);
        QVERIFY(taxonomy.FindElement(QStringLiteral("vt:BalanceTable"))->Abstract); // "True"
        QCOMPARE(taxonomy.FindElement(QStringLiteral("vt:SegmentAxis"))->SubstitutionGroup, xsgDimensionItem);
        const TXbrlElement* typed = taxonomy.FindElement(QStringLiteral("vt:EmployeeAxis"));
        // The href of the typed domain has been resolved to a full file name, here that of the
        // second schema.
        QVERIFY(SameXbrlFile(typed->TypedDomainFile, types->GetFileName()));
        // Qualified names are matched with their letter case, unlike file names and locator keys.
        QVERIFY(!taxonomy.FindElement(QStringLiteral("vt:assets")));

        const TXbrlElement* address = taxonomy.FindElement(QStringLiteral("vt:Address"));
        QCOMPARE(address->SubstitutionGroup, xsgTuple);
        QVERIFY(address->ComplexType && address->ComplexType->Sequence);
        QCOMPARE(int(address->ComplexType->Sequence->size()), 2);
        QCOMPARE(address->ComplexType->Sequence->at(0).MaxOccurs, -1);
        QCOMPARE(address->ComplexType->Sequence->at(0).MinOccurs, 0);
        QCOMPARE(address->ComplexType->Sequence->at(1).MaxOccurs, 0);
        QCOMPARE(address->ComplexType->Sequence->at(1).MinOccurs, 1);

        // Enumerations followed by an attributeGroup end with one empty entry.
        const TXbrlComplexType* code = taxonomy.FindComplexType(QStringLiteral("vtt:CodeItemType"));
        QCOMPARE(*code->Enumeration, QStringList({"A", "B", ""}));
        QCOMPARE(code->AttributeGroup, QStringLiteral("xbrli:nonNumericItemAttrs"));
    }

    void resolvesLinks()
    {
        TXbrlTaxonomy taxonomy;
        taxonomy.Load(vntest::FixturesDir() + QStringLiteral("/xbrl/schemas/entry.xsd"));
        TXbrlSchema* entry = taxonomy.EntrySchema();
        const QString role = QStringLiteral("http://example.test/role/Balance");
        // Position 1 is the presentation linkbase. The raw pointer stays valid for as long as the
        // taxonomy lives, since the linkbase owns its links.
        TXbrlLinkbaseContent* presentation = entry->Linkbases().GetItem(1)->Links.at(0).get();
        QVERIFY(presentation->RoleType);
        QCOMPARE(presentation->RoleType->Definition, QStringLiteral("Balanse"));
        // The roleRef and the link share one role type object, so comparing pointers is enough.
        QCOMPARE(entry->Linkbases().GetItem(1)->RoleRefs.at(0).RoleType, presentation->RoleType);
        // The lookup takes the file name of the schema that refers to the linkbase, together with
        // the role, and not the name of the linkbase file.
        QCOMPARE(taxonomy.FindLinkbaseContent(entry->GetFileName(), role), presentation);

        // The hypercube: all, two dimensions, a domain with two members.
        const TXbrlLinkbaseContent* definition = entry->Linkbases().GetItem(2)->Links.at(0).get();
        // One "all" arc, two arcs to the dimensions, one to the domain and two to its members make
        // six.
        QCOMPARE(int(definition->Arcs.size()), 6);
        const TXbrlArc* all = definition->Arcs.at(0).get();
        // Attributes are asked for by local name, without the xlink prefix.
        QCOMPARE(all->Attribute(QStringLiteral("arcrole")), QStringLiteral("http://xbrl.org/int/dim/arcrole/all"));
        QCOMPARE(all->Attribute(QStringLiteral("closed")), QStringLiteral("true"));
        // The target of this arc is a link in another linkbase: it starts in the definition
        // linkbase and ends at the presentation link.
        QCOMPARE(all->TargetLink, presentation);
        QCOMPARE(all->FromItem->Label, QStringLiteral("Assets"));
        // An item lists the arcs that arrive as well as those that leave: one from the axis and
        // two to the members make three.
        QCOMPARE(definition->Items.FindByLabel(QStringLiteral("SegmentDomain"))->Arcs.size(), size_t(3));
        QCOMPARE(definition->Arcs.at(5)->ToItem->Label, QStringLiteral("SegmentB"));
        // An empty attribute leaves no entry.
        const TXbrlArc* second = presentation->Arcs.at(1).get();
        QCOMPARE(second->Attribute(QStringLiteral("order")), QStringLiteral("2"));
        QVERIFY(!second->Attributes.contains({QStringLiteral("preferredLabel"), QString()}));
        // An arc to a label no item has leaves that end unset.
        const TXbrlLinkbaseContent* labels = entry->Linkbases().GetItem(0)->Links.at(0).get();
        // The arc stays in the list with one end unset, so code that follows arcs has to test both
        // ends before using them.
        QVERIFY(labels->Arcs.back()->FromItem);
        QVERIFY(!labels->Arcs.back()->ToItem);
    }

    void findsLabels()
    {
        TXbrlTaxonomy taxonomy;
        taxonomy.Load(vntest::FixturesDir() + QStringLiteral("/xbrl/schemas/entry.xsd"));
        QCOMPARE(XbrlLabelOf(taxonomy, QStringLiteral("vt:Assets"), QStringLiteral("nb")), QStringLiteral("Eiendeler"));
        QCOMPARE(XbrlLabelOf(taxonomy, QStringLiteral("vt:Assets"), QStringLiteral("en")), QStringLiteral("Assets"));
        // A language without a label gives no result; the search does not fall back to another
        // language.
        QCOMPARE(XbrlLabelOf(taxonomy, QStringLiteral("vt:Assets"), QStringLiteral("sv")), QStringLiteral("<none>"));
        QCOMPARE(XbrlLabelOf(taxonomy, QStringLiteral("vt:CompanyName"), QStringLiteral("nb")), QStringLiteral("<none>"));
        // Two label resources share one label: the arc reaches only the one the search meets.
        const bool nb = XbrlLabelOf(taxonomy, QStringLiteral("vt:Revenue"), QStringLiteral("nb")) != QLatin1String("<none>");
        const bool en = XbrlLabelOf(taxonomy, QStringLiteral("vt:Revenue"), QStringLiteral("en")) != QLatin1String("<none>");
        QVERIFY(nb != en);

        TXbrlSchema* entry = taxonomy.EntrySchema();
        TXbrlSchema* types = taxonomy.Schema(1);
        QString text;
        // A key in other letter case matches the locator.
        QVERIFY(entry->FindLabel(entry->GetFileName().toUpper(), QStringLiteral("VT_ASSETS"), QStringLiteral("en"), text));
        QCOMPARE(text, QStringLiteral("Assets"));
        // Asked of the second schema, the walk reaches the entry's labels through the import cycle.
        QVERIFY(types->FindLabel(types->GetFileName(), QStringLiteral("vtt_EmployeeId"), QStringLiteral("nb"), text));
        QCOMPARE(text, QStringLiteral("Ansattnummer"));
        // An unknown id has to end in false. With the two schemas importing each other, this also
        // shows that the walk stops.
        QVERIFY(!types->FindLabel(types->GetFileName(), QStringLiteral("vtt_Nothing"), QStringLiteral("nb"), text));
    }

    void findsRoleTypesAndElementsByFile()
    {
        QTemporaryDir dir;
        // A copy is needed because the case adds a schema file next to the entry.
        const QString entryFile = CopyXbrlFixture(dir);
        TXbrlTaxonomy taxonomy;
        taxonomy.Load(entryFile);
        TXbrlSchema* entry = taxonomy.EntrySchema();
        TXbrlSchema* types = taxonomy.Schema(1);
        // The question goes to the entry schema although the role type is declared in the other
        // one; the file name passed in decides where it is looked up.
        QCOMPARE(entry->FindRoleType(types->GetFileName(), QStringLiteral("Balance")),
                 types->RoleTypes().GetItem(0));
        // Only the file names are compared first: another folder's types.xsd answers from this one.
        QCOMPARE(types->FindRoleType(QStringLiteral("/elsewhere/types.xsd"), QStringLiteral("Balance")),
                 types->RoleTypes().GetItem(0));
        QCOMPARE(entry->FindElement(types->GetFileName(), QStringLiteral("vtt_EmployeeId"))->Name,
                 QStringLiteral("EmployeeId"));
        QVERIFY(!entry->FindElement(types->GetFileName(), QStringLiteral("vtt_Nothing")));

        // A schema no import names is loaded by the lookup and becomes an import.
        QVERIFY(vntest::WriteFileBytes(dir.filePath(QStringLiteral("schemas/extra.xsd")),
                                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:ex=\"urn:ex\" "
                                       "targetNamespace=\"urn:ex\"><xs:element id=\"ex_A\" name=\"A\" "
                                       "type=\"xs:string\"/></xs:schema>"));
        const QString extra = ResolveXbrlFile(QStringLiteral("extra.xsd"), XbrlFolderOf(entryFile));
        // The prefix "ex" comes from the declaration for the target namespace inside the new
        // schema; together with the name "A" it gives "ex:A".
        QCOMPARE(entry->FindElement(extra, QStringLiteral("ex_A"))->QName, QStringLiteral("ex:A"));
        // A lookup can thus change the taxonomy: the new schema is appended at position 2 and
        // becomes the last import of the schema that was asked.
        QCOMPARE(taxonomy.SchemaCount(), 3);
        QCOMPARE(entry->Imports().back(), taxonomy.Schema(2));
        // A file that does not resolve loads nothing.
        QVERIFY(!entry->FindElement(ResolveXbrlFile(QStringLiteral("none.xsd"), XbrlFolderOf(entryFile)),
                                    QStringLiteral("x")));
        QCOMPARE(taxonomy.SchemaCount(), 3);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("error");
        // Each row changes one place in one file of the copy. The text in "from" has to occur
        // exactly once in that file, which is why some rows take in a neighbouring attribute.
        QTest::newRow("default attribute")
            << "schemas/entry.xsd" << "name=\"Revenue\"" << "name=\"Revenue\" default=\"0\""
            << "TXBRLElement.Load: Unknown attribute default";
        QTest::newRow("attribute of another namespace")
            << "schemas/entry.xsd" << "name=\"Revenue\"" << "name=\"Revenue\" vt:extra=\"1\""
            << "TXBRLElement.Load: Unknown attribute vt:extra";
        QTest::newRow("foreign substitution-group prefix")
            << "schemas/entry.xsd" << "substitutionGroup=\"xbrldt:hypercubeItem\""
            << "substitutionGroup=\"dt:hypercubeItem\""
            << "TXbrlElement.HandleSubstitutionGroup: Unknown substitutionGroup \"dt:hypercubeItem\"";
        // Balance values are matched with their letter case, so "Credit" is refused where "credit"
        // is accepted.
        QTest::newRow("unknown balance")
            << "schemas/entry.xsd" << "xbrli:balance=\"credit\"" << "xbrli:balance=\"Credit\""
            << "TXbrlElement.HandleBalance: Unknown balance \"Credit\".";
        // The longer text picks out one element, because the period type alone would not say which
        // one is meant.
        QTest::newRow("unknown period type")
            << "schemas/entry.xsd" << "xbrli:dateItemType\" substitutionGroup=\"xbrli:item\" xbrli:periodType=\"instant\""
            << "xbrli:dateItemType\" substitutionGroup=\"xbrli:item\" xbrli:periodType=\"year\""
            << "TXbrlElement.HandlePeriodType: Unknown period type \"year\"";
        QTest::newRow("element without type")
            << "schemas/entry.xsd" << "name=\"Revenue\" type=\"xbrli:monetaryItemType\"" << "name=\"Revenue\""
            << "TXBRLElement.Validate: Element \"vt_Revenue\" is missing type.";
        QTest::newRow("xs:element in a sequence")
            << "schemas/entry.xsd" << "<element ref=\"vt:ReportDate\"/>" << "<xs:element ref=\"vt:ReportDate\"/>"
            << "TXbrlComplexType.LoadSequence: Unexpected element:\"xs:element\"";
        QTest::newRow("sequence element without ref")
            << "schemas/entry.xsd" << "<element ref=\"vt:ReportDate\"/>" << "<element minOccurs=\"2\"/>"
            << "TSequenceElement.ValieDate: Sequence element is missing ref.";
        QTest::newRow("two elements of one id")
            << "schemas/entry.xsd" << "id=\"vt_Revenue\"" << "id=\"vt_Assets\""
            << "TSortedObjectList: Duplicate item (TXbrlElement)";
        // The placeholder %1 stands for the path of the entry schema, which is known only once the
        // copy has been made.
        QTest::newRow("no target namespace prefix")
            << "schemas/entry.xsd" << "xmlns:vt=\"http://example.test/vt\"" << ""
            << "TXbrlSchema.GetTargetNamespace: Not found in file %1";
        // The fault lies in the imported schema, yet it comes out of the load of the entry schema.
        QTest::newRow("unexpected element among enumerations")
            << "schemas/sub/types.xsd" << "<xs:enumeration value=\"B\"/>" << "<xs:length value=\"1\"/>"
            << "TXbrlComplexType.LoadEnumeration: Unexpected element:\"xs:length\"";
        QTest::newRow("documentation in a label link")
            << "schemas/entry-lab.xml" << "<link:loc xlink:type=\"locator\" xlink:href=\"entry.xsd#vt_Revenue\""
            << "<link:documentation>x</link:documentation><link:loc xlink:type=\"locator\" xlink:href=\"entry.xsd#vt_Revenue\""
            << "TXbrlLinkbase.LoadLinks: Element:\"link:documentation\" not valid.";
        QTest::newRow("locator without href")
            << "schemas/entry-lab.xml" << "xlink:href=\"entry.xsd#vt_Revenue\"" << ""
            << "TXbrlLocator.Create: Missing xlink:href";
        QTest::newRow("resource without label")
            << "schemas/entry-lab.xml" << "xlink:label=\"lab_EmployeeId\"" << ""
            << "TXbrlLinkbaseItem.Create: Missing xlink.label";
        // The pattern runs across a line break and its indentation, so it depends on how the
        // fixture is laid out as well as on its words.
        QTest::newRow("linkbaseRef of no known role")
            << "schemas/entry.xsd" << "xlink:href=\"entry-def.xml\"\n        xlink:role=\"http://www.xbrl.org/2003/role/definitionLinkbaseRef\""
            << "xlink:href=\"entry-def.xml\"\n        xlink:role=\"urn:other\""
            << "TXbrlLinkbase.Create: Not a valid role:urn:other";
        QTest::newRow("roleRef to a schema without the role type")
            << "schemas/entry-pre.xml" << "sub/types.xsd#Balance" << "sub/types.xsd#Other"
            << "TXbrlRoleRef.ResolveReferences: Roletype not found. FileName: sub/types.xsd, ID:Other";
        // An empty error means that the load succeeds. A roleRef is refused if its file is found
        // but lacks the role type, while one that leads to a web address is left unresolved.
        QTest::newRow("roleRef to a web address is no error")
            << "schemas/entry-pre.xml" << "sub/types.xsd#Balance" << "http://example.test/types.xsd#Balance" << "";
        // A typed domain reference is stricter than a roleRef to the web: if its file cannot be
        // found, the load fails.
        QTest::newRow("typed domain ref to a missing file")
            << "schemas/entry.xsd" << "sub/types.xsd#vtt_EmployeeId" << "sub/none.xsd#vtt_EmployeeId"
            << "TXbrlElement.ResolveReferences: typeDomainRef:sub/none.xsd#vtt_EmployeeId not resolved.";
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString entryFile = CopyXbrlFixture(dir);
        // The patch has to be in place before the load, since Load reads all the files in one go.
        PatchXbrlFile(dir, file, from, to);
        TXbrlTaxonomy taxonomy;
        // QFETCH gives a local copy, so replacing %1 in place does not touch the row data; rows
        // without the placeholder stay as they are. The path is cleaned to match the form used in
        // the message.
        QCOMPARE(vntest::RaisedText([&] { taxonomy.Load(entryFile); }),
                 error.replace(QStringLiteral("%1"), QDir::cleanPath(entryFile)));
    }
};

// As the class with Q_OBJECT is defined in this source file, its moc output has to be included
// after it, or the meta-object code would be missing at link time.
VN_TEST_CLASS(TstXbrlTaxonomy);

#include "tst_XbrlTaxonomy.moc"
