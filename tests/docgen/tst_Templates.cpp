/*
 * Checks template descriptions on their own, then inside template and group files, and finally
 * through a folder search that filters and sorts them. Inputs are built in the tests as XML in
 * memory or as zip files in a temporary directory. Refusals are compared by message through
 * vntest::RaisedText, which gives an empty string when nothing is raised.
 */
#include "docgen/Templates.h"

#include "common/TestSupport.h"
#include "docgen/TemplateTestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using templatetest::TTemplateSource;
using templatetest::WriteTemplate;
using templatetest::WriteZip;

namespace {

// Without the writer's indentation.
QString Unindented(const QString& xml)
{
    // Only whitespace between two tags is removed, so text inside elements still has to match
    // exactly. The line break after the XML declaration goes the same way, and trimming drops the
    // last one.
    return QString(xml).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).trimmed();
}

// The children are inserted as they stand, so callers must pass well-formed, already escaped XML.
QString MetadataDocument(const QString& children)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<metadata>%1</metadata>\r\n").arg(children);
}

// Names keep the order of the list, so comparing them checks sorting as well as selection.
QStringList NamesOf(const TTemplateMetadataList& list)
{
    QStringList names;
    for (const auto& metadata : list)
        names << metadata->Name;
    return names;
}

} // namespace

// Tests that use the disk create their own QTemporaryDir, so they share no files and do not depend
// on the order in which they run.
class TstTemplates : public QObject
{
    Q_OBJECT

private slots:
    void theDescriptionIsWrittenInItsOrderAndReadBack()
    {
        TTemplateMetadata metadata(kTemplateFileKind, QStringLiteral("/t/Stil.dts"));
        metadata.Name = QStringLiteral("Stil");
        metadata.Description = QStringLiteral("Stil, standard");
        metadata.LongDescription = QStringLiteral("Første linje\r\nmed, komma");
        metadata.State = tsUser;
        metadata.TemplateType = QStringLiteral("DgdStyleManager");
        metadata.AppVersion = QStringLiteral("2021.1");
        metadata.LawOfTemplate = QStringLiteral("land=NO");
        metadata.CreationDate = vn::FromQDate(QDate(2021, 3, 5));
        // The file name comes from the constructor, and file version 1.0.0 is written although the
        // test never sets it.
        QCOMPARE(Unindented(QString::fromUtf8(metadata.SaveToBytes())),
                 Unindented(MetadataDocument(QStringLiteral(
                     "<filename>/t/Stil.dts</filename><file-version>1.0.0</file-version><name>Stil</name>"
                     "<description>Stil, standard</description><long-description>Første linje,\"med, komma\""
                     "</long-description><state>user</state><template-type>DgdStyleManager</template-type>"
                     "<app-version>2021.1</app-version><law-of-template>land=NO</law-of-template>"
                     "<creation-date>2021-3-5</creation-date>"))));

        QBuffer buffer;
        buffer.setData(metadata.SaveToBytes());
        buffer.open(QIODevice::ReadOnly);
        TTemplateMetadata withName(kTemplateFileKind, QString());
        // With true, the file name stored in the document replaces the empty one given to the
        // constructor. With false, further down, the constructor's name is kept.
        withName.LoadFromStream(buffer, true);
        QCOMPARE(withName.FileName(), QStringLiteral("/t/Stil.dts"));
        QCOMPARE(withName.LongDescription, metadata.LongDescription);
        QCOMPARE(withName.State, tsUser);
        QCOMPARE(vn::DateOf(withName.CreationDate), QDate(2021, 3, 5));
        // The first load has moved the read position, so the buffer must be rewound before it can
        // be parsed again.
        buffer.seek(0);
        TTemplateMetadata withoutName(kTemplateFileKind, QStringLiteral("kept"));
        withoutName.LoadFromStream(buffer, false);
        QCOMPARE(withoutName.FileName(), QStringLiteral("kept"));

        // A clone is independent; Assign leaves kind and file name.
        std::unique_ptr<TTemplateMetadata> clone = metadata.Clone();
        clone->Name = QStringLiteral("Annen");
        QCOMPARE(metadata.Name, QStringLiteral("Stil"));
        QCOMPARE(clone->FileName(), metadata.FileName());

        // Date 0 is an empty element; an empty based-on name is no element at all.
        metadata.CreationDate = 0;
        // The saved bytes are read as nodes because an empty element and a missing one both give
        // an empty value. Only the presence of the node tells them apart.
        const TXMLMetadataType reread = LoadTemplateMetadata(metadata.SaveToBytes());
        const vn::XmlNode written = reread.Node();
        QVERIFY(written.ChildElement(QStringLiteral("creation-date")));
        QCOMPARE(written.ChildElement(QStringLiteral("creation-date")).Text(), QString());
        QVERIFY(!written.ChildElement(QStringLiteral("based-on-name")));
    }

    // The rows lie on both sides of 1.0.0, the version that saving writes. An empty, lower or
    // equal version loads, a step in the last part alone is enough to be refused, and a version
    // with fewer parts, such as 2, is still compared.
    void newerFileVersionsAreRefused_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("1.0.0") << "1.0.0" << false;
        QTest::newRow("0.9") << "0.9" << false;
        QTest::newRow("1.0.1") << "1.0.1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("10.0.0") << "10.0.0" << true;
    }
    void newerFileVersionsAreRefused()
    {
        QFETCH(QString, version);
        QFETCH(bool, refused);
        QBuffer buffer;
        buffer.setData(MetadataDocument(QStringLiteral("<file-version>%1</file-version>").arg(version)).toUtf8());
        buffer.open(QIODevice::ReadOnly);
        TTemplateMetadata metadata(kTemplateFileKind, QString());
        // For accepted rows the expected text is empty, meaning that loading raised nothing.
        QCOMPARE(vntest::RaisedText([&] { metadata.LoadFromStream(buffer, true); }),
                 refused ? QStringLiteral("The template is made in a never version.") : QString());
    }

    void aTemplateFileOpensOnlyWithADescription()
    {
        // Declared before the template objects, so it is destroyed after them and the directory is
        // removed only once they are gone.
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.dts"));
        WriteTemplate(good, {QStringLiteral("Stil"), QStringLiteral("Stil")},
                      {{QStringLiteral("style.xml"), QByteArrayLiteral("<styles/>")}});
        TTemplateFile file(good, false);
        QCOMPARE(file.Metadata().Name, QStringLiteral("Stil"));
        QCOMPARE(file.Metadata().FileName(), good);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        file.ExtractFile(QStringLiteral("style.xml"), buffer);
        // Extraction leaves the buffer at its start, so a caller can read the content without
        // seeking.
        QCOMPARE(buffer.pos(), 0);
        QCOMPARE(buffer.readAll(), QByteArrayLiteral("<styles/>"));
        QCOMPARE(vntest::RaisedText([&] { file.ExtractFile(QStringLiteral("none.xml"), buffer); }),
                 QStringLiteral("Entry none.xml does not exist."));

        const QString bare = dir.filePath(QStringLiteral("bare.dts"));
        WriteZip(bare, {{QStringLiteral("style.xml"), QByteArrayLiteral("<styles/>")}});
        // The archive itself is valid but has no description, and the constructor already refuses
        // it.
        QCOMPARE(vntest::RaisedText([&] { TTemplateFile(bare, false); }),
                 QStringLiteral("The file \"%1\" is not a template file").arg(bare));
        // A valid description is not enough for a group: the file that just opened as a single
        // template is refused here with the same message.
        QCOMPARE(vntest::RaisedText([&] { TTemplateGroup(good, false); }),
                 QStringLiteral("The file \"%1\" is not a template file").arg(good));

        // An object without a file name can be constructed. The error comes only when an entry is
        // requested.
        TTemplateFile unnamed(QString(), true);
        QCOMPARE(vntest::RaisedText([&] { unnamed.ExtractFile(QStringLiteral("style.xml"), buffer); }),
                 QStringLiteral("TTemplateFileBase.CheckZipOpen: Filename not set."));
    }

    void aGroupReadsItsLanguagesAndRefusesABadGuid()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("group.dtg"));
        const QString templates =
            QStringLiteral("<template><name>Konsern</name><file>konsern.dgt</file><title>Konsernregnskap</title>"
                           "<category>AR</category><changed-by-app-version>2021.1</changed-by-app-version>"
                           "<guid>{0A1B2C3D-1111-2222-3333-444455556666}</guid><purewp>True</purewp></template>"
                           "<template><name>Morselskap</name><guid>%1</guid><Purewp>true</Purewp></template>");
        // The inner arg call fills in the guid of the second template first, and the finished
        // template list then replaces the placeholder in the outer document.
        const auto groupXml = [&](const QString& guid) {
            return QStringLiteral("<?xml version=\"1.0\"?><group-template><metadata><name>Årsrapport</name>"
                                  "<template-type>WpDocument</template-type></metadata><languages>"
                                  "<language lang=\"nb\" text=\"Norsk\"><templates>%1</templates></language>"
                                  "</languages></group-template>")
                .arg(templates.arg(guid))
                .toUtf8();
        };
        // For a group, the metadata.xml entry holds the whole group-template document, languages
        // included, not just the metadata element.
        WriteZip(fileName,
                 {{QStringLiteral("metadata.xml"), groupXml(QStringLiteral("{AAAAAAAA-1111-2222-3333-444455556666}"))}});
        {
            // The block ends the group's lifetime before the same file is written again below.
            TTemplateGroup group(fileName, false);
            QCOMPARE(group.Metadata().Kind(), kTemplateGroupKind);
            QCOMPARE(group.Metadata().Name, QStringLiteral("Årsrapport"));
            QCOMPARE(group.Count(), 1);
            const TLanguage& language = group.Language(0);
            QCOMPARE(language.Code, QStringLiteral("nb"));
            QCOMPARE(language.Count(), 2);
            QCOMPARE(language.Template(0).Title, QStringLiteral("Konsernregnskap"));
            QCOMPARE(language.Template(0).Guid, QUuid(QStringLiteral("{0A1B2C3D-1111-2222-3333-444455556666}")));
            // "True" is not "true"; the older "Purewp" spelling reads.
            QVERIFY(!language.Template(0).PureWordProcessor);
            QVERIFY(language.Template(1).PureWordProcessor);
        }

        // Only the second template has the bad guid, yet the whole group is refused instead of
        // that one entry being skipped.
        WriteZip(fileName, {{QStringLiteral("metadata.xml"), groupXml(QStringLiteral("not-a-guid"))}});
        QCOMPARE(vntest::RaisedText([&] { TTemplateGroup(fileName, false); }),
                 QStringLiteral("The file \"%1\" is not a template file").arg(fileName));
    }

    // Both texts are comma-separated key=value pairs, with | between alternative values. Every
    // required pair must be met, and one shared alternative is enough: a|b meets x|b through b.
    void requirementsAreMetByTheLawOfTheTemplate_data()
    {
        QTest::addColumn<QString>("law");
        QTest::addColumn<QString>("requirements");
        QTest::addColumn<bool>("met");
        // A required star is met even when the law lacks the key, whereas a required plain value
        // is not.
        QTest::newRow("star without key") << "x=1" << "k=*" << true;
        QTest::newRow("no requirements") << "k=v" << "" << true;
        QTest::newRow("value against no key") << "x=1" << "k=v" << false;
        // A star in the law accepts whatever value is required for that key.
        QTest::newRow("template star") << "k=*" << "k=v" << true;
        // Quotes keep the item with its blanks in one piece. The law's values are then trimmed, so
        // " a " and " b" count as a and b.
        QTest::newRow("blanks in the law") << "\"k= a | b\"" << "k=b" << true;
        QTest::newRow("alternatives") << "k=a|b" << "k=x|b" << true;
        // Required values are not trimmed, so "b " with its trailing blank does not equal b.
        QTest::newRow("untrimmed requirement") << "k=a|b" << "\"k=b \"" << false;
        QTest::newRow("case counts") << "k=B" << "k=b" << false;
        // The pair for k matches, but m needs 2 and the law offers only 1, so the result is false.
        QTest::newRow("every pair") << "k=a,m=1" << "k=a,m=2" << false;
        QTest::newRow("all pairs met") << "k=a,m=1|2" << "k=a,m=2" << true;
    }
    void requirementsAreMetByTheLawOfTheTemplate()
    {
        QFETCH(QString, law);
        QFETCH(QString, requirements);
        QFETCH(bool, met);
        QCOMPARE(TemplateMeetsRequirements(law, requirements), met);
    }

    void theSearchKeepsUsableTemplatesSystemFirst()
    {
        QTemporaryDir dir;
        // The trailing slash matters because file names are appended directly. The mixed-case
        // folder name makes the upper-case variant used later a different string.
        const QString folder = dir.path() + QStringLiteral("/Maler/");
        QVERIFY(QDir().mkpath(folder));
        // The fields are name, description, state, template type, app version and law. The
        // descriptions start with a and B so that an order that respects case would put the two
        // user templates the other way round.
        WriteTemplate(folder + "b.dts", {"Bruker ny", "a brukerens", tsUser, "DgdStyleManager", "2021.2"});
        WriteTemplate(folder + "c.dts", {"Bruker gammel", "B brukerens", tsUser, "DgdStyleManager", "2020.1"});
        WriteTemplate(folder + "d.dts", {"System gammel", "Y systemets", tsSystem, "DgdStyleManager", "2020.1"});
        WriteTemplate(folder + "e.dts", {"System", "X systemets", tsSystem, "DgdStyleManager", "2021.1"});
        WriteTemplate(folder + "f.dts", {"Annen type", "C", tsSystem, "WpDocument", "2021.1"});
        WriteTemplate(folder + "g.dts", {"Krav", "D", tsSystem, "DgdStyleManager", "2021.1", "land=SE"});
        WriteTemplate(folder + "h.txt", {"Feil maske", "E", tsSystem});
        // An archive without a description and a file that is no archive both match the mask. The
        // search must pass over them without raising.
        WriteZip(folder + "i.dts", {{QStringLiteral("style.xml"), QByteArrayLiteral("<styles/>")}});
        QFile garbage(folder + "j.dts");
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("no zip");
        garbage.close();

        TTemplateMetadataList found;
        // Only g.dts states a land, and its SE is one of the two alternatives. The others of the
        // right type lack the key and so fail the requirement.
        FindTemplateFiles(folder, QStringLiteral("*.dts"), QStringLiteral("DgdStyleManager"), QStringLiteral("2021.1"),
                          found, kTemplateFileKind, QStringLiteral("land=SE|DK"));
        QCOMPARE(NamesOf(found), QStringList{"Krav"});

        // System before user, each by description; the old user template is dropped, the old
        // system one kept.
        found.clear();
        // Without requirements the law no longer filters, so Krav stays in. For user templates
        // 2020.1 is below the requested 2021.1 and is dropped, while 2021.2 passes.
        FindTemplateFiles(folder, QStringLiteral("*.dts"), QStringLiteral("DgdStyleManager"), QStringLiteral("2021.1"),
                          found, kTemplateFileKind, QString());
        // The system templates follow their descriptions D, X and Y, and the user template comes
        // last although its description starts with a.
        QCOMPARE(NamesOf(found), (QStringList{"Krav", "System", "System gammel", "Bruker ny"}));
        QCOMPARE(found.back()->FileName(), folder + "b.dts");

        // A folder named again, in other case too, and an empty part: the folder is searched once.
        TTemplateMetadataList all;
        FindTemplateFiles(folder + ";" + folder.toUpper() + ";;" + folder, QStringLiteral("*.dts"),
                          QStringLiteral("DgdStyleManager"), QString(), all, kTemplateFileKind, QString());
        // An empty app version turns off the age check, so Bruker gammel is now included. Each
        // name appears once although the path list names the folder three times.
        QCOMPARE(NamesOf(all), (QStringList{"Krav", "System", "System gammel", "Bruker ny", "Bruker gammel"}));

        TTemplateMetadataList groups;
        // The files are single templates, so a search for groups finds nothing and returns an
        // empty list instead of failing.
        FindTemplateFiles(folder, QStringLiteral("*.dts"), QStringLiteral("DgdStyleManager"), QString(), groups,
                          kTemplateGroupKind, QString());
        QVERIFY(groups.empty());
    }
};

VN_TEST_CLASS(TstTemplates);
#include "tst_Templates.moc"
