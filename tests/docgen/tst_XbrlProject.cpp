/*
 * Builds real project archives in temporary folders and checks what the project gives back:
 * extracted entries, loaded taxonomies, export settings and error texts. Helpers write a patched
 * settings file or a project.zip; the cases then compare returned objects, raised messages and the
 * files left on disk. Several cases edit an extracted file between two calls, which works because
 * the project reuses a file it has already extracted. The busy-cursor hooks and the registered
 * project outlive a single case, so they are cleared again after use.
 */
#include "common/TestSupport.h"
#include "docgen/XbrlTestProject.h"
#include "docgen/xbrl/XbrlProject.h"
#include "platform/FormatSettings.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString XbrlSettingsFixture()
{
    return vntest::FixturesDir() + QStringLiteral("/xbrl/entry.xml");
}

// The export-settings fixture with one text replaced, written into the folder.
QString XbrlPatchedSettings(const QTemporaryDir& dir, const QString& from, const QString& to)
{
    // QString::replace changes every occurrence, so a pattern such as "unit-list>" renames the
    // opening and the closing tag together and the XML stays well-formed. The file lives in the
    // caller's temporary folder and goes when that folder does.
    QString text = vntest::FixtureText(QStringLiteral("xbrl/entry.xml"));
    text.replace(from, to);
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    vntest::WriteFileBytes(path, text.toUtf8());
    return path;
}

// A project archive "project.zip" holding the package abc.zip (the test taxonomy's schemas below
// "schemas/") and, when asked, its export settings "abc/entry.xml"; extra entries as given.
QString XbrlMakeProjectArchive(const QTemporaryDir& dir, bool withSettings,
                           const QList<QPair<QString, QByteArray>>& extraPackageEntries = {},
                           const QStringList& extraProjectEntries = {})
{
    // Without settings an empty byte array is passed in their place. The entry notes.txt is put
    // into the project in either case, so that extraction can be tested on a file that belongs to
    // no package.
    const QByteArray settings = withSettings ? vntest::FileBytes(XbrlSettingsFixture()) : QByteArray();
    return XbrlMakeTestProject(dir.path(), {{QStringLiteral("abc.zip"), settings, extraPackageEntries}},
                               QStringList{QStringLiteral("notes.txt")} + extraProjectEntries);
}

// Describes the package as the project expects it, which is not quite what the archive holds:
// taxonomy 12 names a schema that is there, 13 one that is not. That lets the cases tell a known
// but unloadable taxonomy from an unknown id such as 14.
std::vector<TXbrlProjectPackageInfo> XbrlAbcPackage()
{
    return {{QStringLiteral("abc.zip"), QStringLiteral("Test taxonomy"),
             {{12, QStringLiteral("schemas/entry.xsd"), QStringLiteral("Entry")},
              {13, QStringLiteral("schemas/missing.xsd"), QStringLiteral("Missing")}}}};
}

// Files below a folder, relative to it.
QStringList XbrlFilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted to be comparable with a fixed one. A
    // folder that does not exist gives an empty list.
    files.sort();
    return files;
}

} // namespace

// Qt Test runs the private slots as cases; a slot whose name ends in _data fills the rows for the
// slot of the same name, which then runs once for each row.
class TstXbrlProject : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each case and each data row, so no result depends on the format settings of the
    // machine or on what an earlier case left behind.
    void init() { vn::FormatSettings::SetCurrent(vn::FormatSettings::ForLcid(1044)); }
    // The hooks set by a case capture its local counters by reference. Qt Test calls this slot
    // also after a failed check has left the case early, so no hook outlives the counters it
    // refers to.
    void cleanup() { SetXbrlBusyCursorHooks(nullptr, nullptr); }

    void readsExportSettings()
    {
        TXbrlExportSettings settings;
        settings.LoadFromFile(XbrlSettingsFixture());
        QCOMPARE(settings.SchemaRef, QStringLiteral("schemas/entry.xsd"));
        QCOMPARE(settings.ElementSettings.GetCount(), 1);
        TXbrlExportElementSetting* heading = settings.ElementSettings.GetItem(0);
        // A heading reads only its child-list.
        QCOMPARE(heading->Kind, std::uint8_t(xekHeading));
        QVERIFY(heading->Heading);
        QVERIFY(heading->Ref.isEmpty());
        QVERIFY(!heading->Numeric);
        QCOMPARE(heading->Period, std::uint8_t(0));
        QVERIFY(!heading->Dimensions);
        QVERIFY(!heading->DimensionOwner);
        QCOMPARE(heading->Caption, QStringLiteral("Balanse"));
        QCOMPARE(heading->Children.GetCount(), 1);

        TXbrlExportElementSetting* assets = heading->Children.GetItem(0);
        // The parent pointer leads back to the very object that owns the child list.
        QCOMPARE(assets->Parent, heading);
        QCOMPARE(assets->Ref, QStringLiteral("vt:Assets"));
        QVERIFY(assets->Numeric);
        QCOMPARE(assets->Period, std::uint8_t(2));
        // An element with dimensions of its own is its own owner, whereas the heading above, which
        // has none and no parent, has no owner at all.
        QCOMPARE(assets->DimensionOwner, assets);
        QCOMPARE(int(assets->Dimensions->size()), 2);
        // The first dimension of this element has explicit members and no typed ones; the second
        // one is read through its typed members. Code that walks the list has to test which of the
        // two pointers is set.
        const TDimensionMemberList* segment = assets->Dimensions->at(0)->ExplicitMembers.get();
        QCOMPARE(segment->Ref, QStringLiteral("vt:SegmentAxis"));
        QCOMPARE(int(segment->Members.size()), 2);
        QCOMPARE(segment->Members.at(1).ContentId, QStringLiteral("vt:SegmentB"));
        QCOMPARE(segment->Members.at(1).Caption, QStringLiteral("Segment B"));
        QVERIFY(!assets->Dimensions->at(0)->TypedMembers);
        QCOMPARE(assets->Dimensions->at(1)->TypedMembers->Caption, QStringLiteral("Ansatt"));
        // A child without a dimension element of its own belongs to its parent's dimensions.
        TXbrlExportElementSetting* revenue = assets->Children.GetItem(0);
        QCOMPARE(revenue->DimensionOwner, assets);
        QVERIFY(!revenue->Dimensions);
        QCOMPARE(revenue->Period, std::uint8_t(1));

        QCOMPARE(settings.DefaultDimensions.GetCount(), 1);
        QCOMPARE(settings.DefaultDimension(0)->Text, QStringLiteral("vt:SegmentAxis"));
        // Blank and comma both separate; duplicates of other case are dropped.
        QCOMPARE(settings.AllTypes, QStringList({"dateItemType", "monetaryItemType", "stringItemType"}));
        QCOMPARE(settings.NameSpaces.GetCount(), 2);
        QCOMPARE(settings.NameSpace(0)->Prefix, QStringLiteral("iso4217"));
        QCOMPARE(settings.NameSpace(1)->URI, QStringLiteral("http://example.test/vt"));

        const TXbrlUnit* nok = settings.Units.FindById(QStringLiteral("NOK"));
        QVERIFY(nok->SupportsType(QStringLiteral("monetaryItemType")));
        QVERIFY(nok->SupportsType(QStringLiteral("SHARESITEMTYPE")));
        QVERIFY(!nok->SupportsType(QStringLiteral("pureItemType")));
        // Unit ids are compared with their letter case: "NOK" is found above, "nok" is not.
        QVERIFY(!settings.Units.FindById(QStringLiteral("nok")));
    }

    void numbersSettingsOnFirstFind()
    {
        TXbrlExportSettings settings;
        settings.LoadFromFile(XbrlSettingsFixture());
        TXbrlExportElementSetting* heading = settings.ElementSettings.GetItem(0);
        // This must be read before any search: the id is still the 5 from the file. The first
        // FindById then numbers the tree from 0, parent before child, so the heading becomes 0,
        // Assets 1 and Revenue 2. From then on 5 finds nothing, and neither do 3, one past the
        // end, or -1.
        QCOMPARE(heading->Id, 5);
        QVERIFY(!settings.ElementSettings.FindById(5));
        QCOMPARE(settings.ElementSettings.FindById(0), heading);
        QCOMPARE(settings.ElementSettings.FindById(1)->Ref, QStringLiteral("vt:Assets"));
        QCOMPARE(settings.ElementSettings.FindById(2)->Ref, QStringLiteral("vt:Revenue"));
        QCOMPARE(heading->Children.GetItem(0)->Children.GetItem(0)->Id, 2);
        QVERIFY(!settings.ElementSettings.FindById(3));
        QVERIFY(!settings.ElementSettings.FindById(-1));
    }

    void settingsErrors_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("error");
        // Both tags match this pattern, so the error comes from the missing list and not from
        // malformed XML.
        QTest::newRow("units without unit-list")
            << "unit-list>" << "unit-lists>"
            << "TXbrlUnitList.Load: Did'nt find a unit list.";
        QTest::newRow("duplicate unit id") << "<item id=\"pure\">" << "<item id=\"NOK\">"
                                           << "TXbrlUnitList.Add: Duplicate item id \"NOK\"";
        QTest::newRow("duplicate prefix") << "prefix=\"iso4217\"" << "prefix=\"vt\""
                                          << "TSortedObjectList: Duplicate item (TXbrlNameSpace)";
        QTest::newRow("id not a number") << "id=\"9\"" << "id=\"nine\"" << "'nine' is not a valid integer value";
        // An empty error text means that nothing is raised. A root of another name is passed over
        // quietly and leaves the settings without elements, which settingsErrors checks for such
        // rows.
        QTest::newRow("root of another name") << "export-settings>" << "settings>" << "";
    }
    void settingsErrors()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, error);
        QTemporaryDir dir;
        TXbrlExportSettings settings;
        QCOMPARE(vntest::RaisedText([&] { settings.LoadFromFile(XbrlPatchedSettings(dir, from, to)); }), error);
        if (error.isEmpty())
            QCOMPARE(settings.ElementSettings.GetCount(), 0);
    }

    void extractsEntriesOnce()
    {
        QTemporaryDir missingDir;
        // No folder is given here, so the project works in one of its own. The other project below
        // gets "work", which makes its extracted paths predictable.
        TXbrlProject missingProject(XbrlMakeProjectArchive(missingDir, true), XbrlAbcPackage());
        QCOMPARE(vntest::RaisedText([&] { missingProject.ExtractFile(QStringLiteral("none.txt")); }),
                 QStringLiteral("TXbrlProject.ExtractFile: File \"none.txt\" does not exist in \"%1\".")
                     .arg(missingProject.ProjectFile()));

        QTemporaryDir dir;
        TXbrlProject project(XbrlMakeProjectArchive(dir, true), XbrlAbcPackage(), dir.filePath(QStringLiteral("work")));
        const QString path = project.ExtractFile(QStringLiteral("notes.txt"));
        QCOMPARE(path, dir.filePath(QStringLiteral("work/notes.txt")));
        // The changed content serves as a marker: a second extraction would put the archived text
        // back.
        QVERIFY(vntest::WriteFileBytes(path, "changed"));
        // The second request hands out the file already extracted.
        QCOMPARE(project.ExtractFile(QStringLiteral("notes.txt")), path);
        QCOMPARE(vntest::FileBytes(path), QByteArray("changed"));
        // Finding a taxonomy loads nothing. The caption of 13 is available although its schema is
        // missing from the package.
        QCOMPARE(project.FindTaxonomy(13)->Caption, QStringLiteral("Missing"));
        QVERIFY(!project.FindTaxonomy(14));
    }

    void refusesNamesOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../x";
        QTest::newRow("parent inside the name") << "abc/../../x";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("drive") << "C:x";
        QTest::newRow("back slashes up") << "..\\x";
    }
    void refusesNamesOutsideTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The archive holds each name, so only the check keeps it out.
        const QString projectFile = XbrlMakeProjectArchive(dir, true, {}, {name});
        // The folder is nested so that an escaped file would be noticed: from work/inner, both
        // "../x" and "abc/../../x" lead to work/x, which the listing of "work" at the end would
        // show.
        TXbrlProject project(projectFile, XbrlAbcPackage(), dir.filePath(QStringLiteral("work/inner")));
        // A refused name gives the same message as an entry that does not exist.
        QCOMPARE(vntest::RaisedText([&] { project.ExtractFile(name); }),
                 QStringLiteral("TXbrlProject.ExtractFile: File \"%1\" does not exist in \"%2\".").arg(name, projectFile));
        QCOMPARE(XbrlFilesBelow(dir.filePath(QStringLiteral("work"))), QStringList());
    }

    void refusesPackageEntriesOutsideItsFolder()
    {
        QTemporaryDir dir;
        TXbrlProject project(XbrlMakeProjectArchive(dir, true, {{QStringLiteral("../../evil.txt"), "x"}}), XbrlAbcPackage(),
                             dir.filePath(QStringLiteral("work")));
        // The zip layer keeps such a name as it is written; the package is refused before anything
        // of it is unpacked.
        QCOMPARE(vntest::RaisedText([&] { project.FindTaxonomy(12)->GetTaxonomy(); }),
                 QStringLiteral("TXbrlProject.TProjectArchive.Extract: File \"../../evil.txt\" does not exist in \"abc.zip\"."));
        // The whole temporary folder is listed because "../../evil.txt", taken from work/abc,
        // would land directly in it. The package archive itself has been extracted to
        // work/abc.zip, but no file out of it.
        QCOMPARE(XbrlFilesBelow(dir.path()), QStringList({"abc.zip", "project.zip", "work/abc.zip"}));
        // The asked name is "../x", yet the message again names the bad entry: the package's
        // entries are checked before the request is looked at, and an earlier refusal does not let
        // a later call through.
        QCOMPARE(vntest::RaisedText([&] { project.Archive(0)->GetFilePath(QStringLiteral("../x")); }),
                 QStringLiteral("TXbrlProject.TProjectArchive.Extract: File \"../../evil.txt\" does not exist in \"abc.zip\"."));
    }

    void loadsTaxonomyAndSettings()
    {
        QTemporaryDir dir;
        int pushed = 0;
        int popped = 0;
        SetXbrlBusyCursorHooks([&] { ++pushed; }, [&] { ++popped; });
        TXbrlProject project(XbrlMakeProjectArchive(dir, true), XbrlAbcPackage(), dir.filePath(QStringLiteral("work")));
        TXbrlProject::TProjectTaxonomy* taxonomy = project.FindTaxonomy(12);
        // The package description holds no settings name. For abc.zip and schemas/entry.xsd it
        // comes out as abc/entry.xml, which is an entry of the project archive and not of the
        // package.
        QCOMPARE(taxonomy->ExportSettingsName(), QStringLiteral("abc/entry.xml"));
        TXbrlTaxonomy* loaded = taxonomy->GetTaxonomy();
        QVERIFY(loaded->FindElement(QStringLiteral("vt:Assets")));
        // The package is unpacked into a folder named after it, and the settings file further down
        // lands in that same folder, next to "schemas".
        QCOMPARE(loaded->EntrySchema()->GetFileName(), dir.filePath(QStringLiteral("work/abc/schemas/entry.xsd")));
        QCOMPARE(taxonomy->GetTaxonomy(), loaded);
        TXbrlExportSettings* settings = taxonomy->GetExportSettings();
        QVERIFY(settings);
        QCOMPARE(taxonomy->ExportSettingsFile, dir.filePath(QStringLiteral("work/abc/entry.xml")));
        QCOMPARE(settings->ElementSettings.GetCount(), 1);
        QCOMPARE(taxonomy->GetExportSettings(), settings);
        // Four getter calls give two pushes and two pops, which fits one pair for each first load
        // and none for the calls that return the kept object.
        QCOMPARE(pushed, 2);
        QCOMPARE(popped, 2);

        // Registered, the project is what the editor finds.
        QVERIFY(!GetXbrlProject());
        QTemporaryDir other;
        // The registry takes ownership of the project. Its archive lies in "other", which
        // therefore has to exist for as long as the project is registered.
        RegisterXbrlProject(std::make_unique<TXbrlProject>(XbrlMakeProjectArchive(other, true), XbrlAbcPackage()));
        QVERIFY(GetXbrlProject()->FindTaxonomy(12));
        // The path is copied now because the project is destroyed when the registration is
        // replaced. Registering null destroys it together with the folder it made for itself, and
        // leaves nothing registered for later cases.
        const QString ownFolder = GetXbrlProject()->Folder();
        QVERIFY(QFileInfo(ownFolder).isDir());
        RegisterXbrlProject(nullptr);
        QVERIFY(!GetXbrlProject());
        QVERIFY(!QFileInfo::exists(ownFolder));
    }

    void missingSettingsGiveNull()
    {
        QTemporaryDir dir;
        TXbrlProject project(XbrlMakeProjectArchive(dir, false), XbrlAbcPackage(), dir.filePath(QStringLiteral("work")));
        TXbrlProject::TProjectTaxonomy* taxonomy = project.FindTaxonomy(12);
        QVERIFY(!taxonomy->GetExportSettings());
        // Asked a second time, missing settings still give null and raise nothing. The taxonomy
        // itself loads without them.
        QVERIFY(!taxonomy->GetExportSettings());
        QVERIFY(taxonomy->GetTaxonomy());
    }

    void brokenSettingsAreNotKept()
    {
        QTemporaryDir dir;
        TXbrlProject project(XbrlMakeProjectArchive(dir, true), XbrlAbcPackage(), dir.filePath(QStringLiteral("work")));
        TXbrlProject::TProjectTaxonomy* taxonomy = project.FindTaxonomy(12);
        // Extracting first puts the file on disk, where it can be edited; the getter later reads
        // this edited file instead of unpacking a new one.
        const QString path = project.ExtractFile(taxonomy->ExportSettingsName());
        const QByteArray good = vntest::FileBytes(path);
        QByteArray broken = good;
        broken.replace("<unit-list>", "<unit-lists>").replace("</unit-list>", "</unit-lists>");
        QVERIFY(vntest::WriteFileBytes(path, broken));
        const QString error = QStringLiteral("TXbrlUnitList.Load: Did'nt find a unit list.");
        QCOMPARE(vntest::RaisedText([&] { taxonomy->GetExportSettings(); }), error);
        // The field is read directly, since the getter would start another load. After a failed
        // load it stays null, so the next call reads the file again and raises the same error
        // until the file is restored.
        QVERIFY(!taxonomy->ExportSettings);
        QCOMPARE(vntest::RaisedText([&] { taxonomy->GetExportSettings(); }), error);
        QVERIFY(vntest::WriteFileBytes(path, good));
        QVERIFY(taxonomy->GetExportSettings());
        QCOMPARE(taxonomy->GetExportSettings()->Units.GetCount(), 2);
    }

    void failedTaxonomyLoadsOnTheNextCall()
    {
        QTemporaryDir dir;
        int pushed = 0;
        int popped = 0;
        SetXbrlBusyCursorHooks([&] { ++pushed; }, [&] { ++popped; });
        TXbrlProject project(XbrlMakeProjectArchive(dir, true), XbrlAbcPackage(), dir.filePath(QStringLiteral("work")));
        TXbrlProject::TProjectTaxonomy* taxonomy = project.FindTaxonomy(12);
        // Asking for the path unpacks the package, so the schema can be broken on disk before the
        // first load.
        const QString entry = project.Archive(0)->GetFilePath(taxonomy->Entry);
        const QByteArray good = vntest::FileBytes(entry);
        QByteArray broken = good;
        broken.replace("name=\"Revenue\"", "name=\"Revenue\" default=\"0\"");
        QVERIFY(vntest::WriteFileBytes(entry, broken));
        QCOMPARE(vntest::RaisedText([&] { taxonomy->GetTaxonomy(); }),
                 QStringLiteral("TXBRLElement.Load: Unknown attribute default"));
        QVERIFY(!taxonomy->Taxonomy);
        // Each push is matched by a pop even when the load raises, so an error does not leave the
        // busy cursor showing.
        QCOMPARE(popped, pushed);
        QVERIFY(vntest::WriteFileBytes(entry, good));
        QVERIFY(taxonomy->GetTaxonomy()->FindElement(QStringLiteral("vt:Revenue")));
        // An entry the package lacks fails to load, each time.
        const QString missing = project.FindTaxonomy(13)->Archive->GetFilePath(QStringLiteral("schemas/missing.xsd"));
        QVERIFY(!vntest::RaisedText([&] { project.FindTaxonomy(13)->GetTaxonomy(); }).isEmpty());
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(popped, pushed);
    }
};

// The moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
VN_TEST_CLASS(TstXbrlProject);

#include "tst_XbrlProject.moc"
