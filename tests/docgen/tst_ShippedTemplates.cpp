/*
 * Runs the template files from the "templates" folder of the build's program directory through the
 * real search, group, document and style code. Each test starts from ShippedFolder() and shares no
 * other state with the rest, so their order does not matter. The expected names, counts and looks
 * belong to the files in that folder: renaming, adding or restyling a template there can break a
 * test though no code changed.
 */
#include "common/TestSupport.h"
#include "docgen/DgdAddressDouble.h"
#include "docgen/DgdStream.h"
#include "docgen/DgdTestDocuments.h"
#include "docgen/StyleModelManager.h"
#include "docgen/Templates.h"
#include "docgen/TreeNodeKinds.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ShippedFolder()
{
    return vntest::BuildProgramDir() + QStringLiteral("/templates/");
}

} // namespace

// The templates the program ships in its folder's "templates".
class TstShippedTemplates : public QObject
{
    Q_OBJECT

private slots:
    void theSearchFindsThemForThisVersion_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("templateType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("style package") << "*.dts" << "DgdStyleManager" << int(kTemplateFileKind) << "Basestil";
        QTest::newRow("annual report") << "*.dgt" << "DgdDocument" << int(kTemplateFileKind) << "Konsernregnskap";
        QTest::newRow("template group") << "*.dtg" << "DgdDocument" << int(kTemplateGroupKind) << "Årsregnskap";
    }
    void theSearchFindsThemForThisVersion()
    {
        QFETCH(QString, mask);
        QFETCH(QString, templateType);
        QFETCH(int, kind);
        QFETCH(QString, name);
        TTemplateMetadataList found;
        FindTemplateFiles(ShippedFolder(), mask, templateType, QStringLiteral("2021.1"), found, quint8(kind), QString());
        // Exactly one hit is required, so a second file with the same mask and type fails the row.
        // QCOMPARE leaves the function on failure, so front() below is reached only with an
        // element present.
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found.front()->Name, name);
        QCOMPARE(found.front()->State, tsSystem);
    }

    void theGroupNamesTheAnnualReportTemplate()
    {
        TTemplateGroup group(ShippedFolder() + QStringLiteral("Aarsregnskap.dtg"), false);
        QCOMPARE(group.Count(), 1);
        QCOMPARE(group.Language(0).Count(), 1);
        const TFileMetadata& item = group.Language(0).Template(0);
        QCOMPARE(item.Name, QStringLiteral("Konsernregnskap"));
        // The entry's File is relative to the folder, so the folder goes in front before the
        // check.
        QVERIFY(QFileInfo::exists(ShippedFolder() + item.File));
        QVERIFY(!item.Guid.isNull());
    }

    void theAnnualReportOpensAndCompiles()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("data.dgd"));
        TTemplateFile file(ShippedFolder() + QStringLiteral("Aarsregnskap.dgt"), false);
        // The document is unpacked into the temporary folder and the stream opens that copy, which
        // keeps the shipped file out of reach of the stream.
        file.ExtractToFile(QStringLiteral("data.dgd"), document);
        TTkXMLStyleManager styles(true);
        TDGDStream stream(QString(), &styles, false, false, document);
        TTreeNodeData* root = stream.Root();
        QVERIFY(root);
        QStringList children;
        for (int i = 0; i < root->Count(); ++i)
            children << root->Child(i)->GetName();
        QCOMPARE(children, (QStringList{"Innhold", "Årsberetning", "Resultatregnskap", "Balanse", "Noter"}));
        QCOMPARE(root->Child(0)->NodeType(), quint8(TTreeNodeData::ntTOC));

        const QString package = dir.filePath(QStringLiteral("out.sxw"));
        stream.Compile(package, nullptr, 0, nullptr);
        const QString content = QString::fromUtf8(dgdtest::EntryBytes(package, QStringLiteral("content.xml")));
        // "Innhold" is left out, being the table of contents node checked above. The pattern wants
        // the heading directly before the closing tag of a paragraph.
        for (const char* heading : {"Årsberetning", "Resultatregnskap", "Balanse", "Noter"})
            QVERIFY2(content.contains(QStringLiteral(">%1</text:p>").arg(QString::fromUtf8(heading))), heading);
    }

    void theStylePackageMergesIntoAnEmptyBaseSet()
    {
        TDGDStyleModelManager manager;
        manager.Settings().TemplateFolders = ShippedFolder();
        auto description = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QString());
        description->Name = QStringLiteral("Basestil");
        manager.SetBaseDescription(std::move(description));
        // Emptying the set before the refresh means that the styles found below can only come from
        // the merge.
        manager.BaseStyles().Clear();
        manager.RefreshTemplateStyles(QString());
        for (const char* name : {"Normal tekst", "NormalCell", "Overskrift 1", "Notetekst", "Tabelltall", "Tabell"})
            QVERIFY2(manager.BaseStyles().FindStyle(QString::fromUtf8(name)), name);
        // The cast gives null both for a missing style and for one of another kind, so the next
        // check covers both.
        auto* sum = dynamic_cast<TXMLParagraphStyle*>(manager.BaseStyles().FindStyle(QStringLiteral("Tabellsum")));
        QVERIFY(sum);
        // Inherited through "Tabelltall" and "Tabelltekst".
        QCOMPARE(sum->GetAlignment(), 1);
        QCOMPARE(sum->GetFontSize(), 10);
        QVERIFY(sum->GetBold());
    }
};

VN_TEST_CLASS(TstShippedTemplates);
#include "tst_ShippedTemplates.moc"
