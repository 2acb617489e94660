/*
 * Takes a filled forms document through a save and a load and compares the result field by field,
 * for each way the data can lie in the file. FillDocument writes the values listed in one table
 * into a storage unit's model manager, SaveStorage puts the unit into a file, LoadStorage reads
 * that file into a second unit, and CheckDocument compares the second unit with the same table.
 * Other tests feed hand-written or damaged entries to the readers, or call the writers, text
 * conversions and path splitter directly. Each test runs on a forms engine of its own, while the
 * log is read as one growing list, so some tests count its lines from a mark. Tests that use the
 * shared unit manager must remove their units again.
 */
#include "FormsTestSupport.h"

#include "Engines/DuzoApi/DcXml.h"
#include "Engines/DuzoCore/DuzoCppCliInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoStorageEntries.h"
#include "System/Base/TempFiles.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/StorageManager.h"
#include "framework/DefaultStorageManager.h"
#include "platform/FormatSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

namespace {

// Stands in for the platform that sets up a unit's model managers. The units get a pointer to it,
// so the tests declare it before the unit, and it is destroyed after a unit on the stack.
class StoragePlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject* settings) override
    {
        // The cast lets settings of other kinds of model manager pass by untouched.
        if (auto* duzo = dynamic_cast<TDuzoModelManagerSettings*>(settings)) {
            duzo->Version = QStringLiteral("2021.1");
            duzo->SaveAsXml = saveAsXml;
            duzo->UseFileValidation = true;
        }
    }
    // To count, this must be set before the unit's manager gets its settings, so tests that need
    // it on set it before they make the unit.
    bool saveAsXml = false;
};

// Puts the root in front of a path that goes without it, so that one path can address any root:
// At(3, "BK1 1 sid1 F4 value") parses the text "3 BK1 1 sid1 F4 value".
TDuzoAddress At(int root, const QString& path)
{
    const auto bin = TBinPathObj::CreateFromText(QString::number(root) + u' ' + path);
    return TDuzoAddress(*bin, true);
}

// What a document holds: every field type on K1 page 1 (one computed), three endless rows and a
// second form; each value with its engine text.
struct Expected
{
    const char* path;
    // The text GetDuzoValueText gives, which does not follow the user's format: 0.125 has a point,
    // and the date is 2024-2-9 without leading zeros.
    const char* text;
    // True for a value that was entered, false for one the engine computes. FillDocument leaves
    // out the false ones, and CheckDocument expects the same state after the load.
    bool locked;
};
// F14 is the computed value: twice F4, so -1500 gives -3000. F10 holds a letter outside ASCII and
// the characters & and <, which an XML writer must encode and escape to get them back unchanged.
const Expected kValues[] = {
    {"BK1 1 sid1 F1 value", "42", true},
    {"BK1 1 sid1 F2 value", "3", true},
    {"BK1 1 sid1 F3 value", "2", true},
    {"BK1 1 sid1 F4 value", "-1500", true},
    {"BK1 1 sid1 F5 value", "True", true},
    {"BK1 1 sid1 F6 value", "1.5", true},
    {"BK1 1 sid1 F7 value", "0.25", true},
    {"BK1 1 sid1 F8 value", "0.125", true},
    {"BK1 1 sid1 F9 value", "12.3456", true},
    {"BK1 1 sid1 F10 value", "Året rundt & <x>", true},
    {"BK1 1 sid1 F11 value", "2024-2-9", true},
    {"BK1 1 sid1 F12 value", "01017012345", true},
    {"BK1 1 sid1 F13 value", "<<abc>>", true},
    {"BK1 1 sid1 F14 value", "-3000", false},
    {"BK1 1 CompanyName", "Konsern AS", true},
    {"BK1 1 sid2 Rows RowCount", "3", true},
    {"BK1 1 sid2 Rows 0 F20 value", "a", true},
    {"BK1 1 sid2 Rows 1 F20 value", "b", true},
    {"BK1 1 sid2 Rows 2 F21 value", "3", true},
    {"BK2 1 sid1 F1 value", "second form", true},
};

// The QVERIFY macros return from this function only. When one fails, the test is marked as failed
// but its own body goes on after the call.
void FillDocument(TDuzoModelManager& manager)
{
    const int root = manager.Root();
    // The values lie in instance 1 of K1 and K2, so both are asked for before any value is
    // written.
    manager.GetModel(QStringLiteral("K1"), 1);
    manager.GetModel(QStringLiteral("K2"), 1);
    // Leaves out the computed value and the paths with " Rows " in them, which include the row
    // count. Those are written below in their own order.
    for (const Expected& value : kValues)
        if (value.locked && !QByteArray(value.path).contains(" Rows "))
            QVERIFY(SetDuzoValueText(At(root, QString::fromUtf8(value.path)), QString::fromUtf8(value.text)));
    // The count comes before the cells, since the cells are addressed by row numbers 0 to 2.
    QVERIFY(SetDuzoInteger(At(root, QStringLiteral("BK1 1 sid2 Rows RowCount")), 3));
    // Row 0 gets "a" and 1, row 1 "b" and 2, row 2 "c" and 3. The table checks three of these six
    // cells.
    for (int row = 0; row < 3; ++row) {
        SetDuzoString(At(root, QStringLiteral("BK1 1 sid2 Rows %1 F20 value").arg(row)), QString(QChar(u'a' + row)));
        SetDuzoInteger(At(root, QStringLiteral("BK1 1 sid2 Rows %1 F21 value").arg(row)), row + 1);
    }
    QVERIFY(SetDuzoBoolean(At(root, QStringLiteral("BK1 1 sid1 PageIsVisible")), true));
    // Gives the save a modified state to clear. Without it, a check that the manager is unmodified
    // after the save could pass for no reason.
    manager.SetInstanceModified(QStringLiteral("K1"), 1, true);
}

// Reads the document under `root` back against the table FillDocument wrote from. As there, a
// failed check ends this function and not the test that called it.
void CheckDocument(int root)
{
    for (const Expected& value : kValues) {
        const TDuzoAddress address = At(root, QString::fromUtf8(value.path));
        // Checks first that the address points into the given root, so that a wrong address shows
        // as such and not as a wrong value.
        QVERIFY2(address.GetRoot() == root, value.path);
        QCOMPARE(GetDuzoValueText(address, false), QString::fromUtf8(value.text));
        // An entered value must come back as entered, and F14 as computed. A reader that stored
        // the total as if it were typed in would give the right text but fail here.
        QVERIFY2(IsDuzoValueLocked(address) == value.locked, value.path);
    }
    // FillDocument set this to true, yet it is not expected to be true after a load: the page's
    // visibility does not come back with the values.
    QVERIFY(!IsDuzoTrue(At(root, QStringLiteral("BK1 1 sid1 PageIsVisible"))));
}

// Several tests share the name Forms.vtr, so a file from an earlier test may lie there. Each of
// them saves before it loads.
QString DocumentPath(const QString& name)
{
    return vn::EnsureTempRootDir() + u'/' + name;
}

// A forms-data entry written by hand: "DC_Data" (marked as XML or not) or "xmldcdata", holding
// whatever data the test gives it.
class HandMadeEntry : public IStorageWriteEntry
{
public:
    HandMadeEntry(QString type, QByteArray data, bool useXml = false)
        : m_type(std::move(type)), m_data(std::move(data)), m_useXml(useXml) {}
    QString GetEntryType() const override { return m_type; }
    QString GetDescription() const override { return QStringLiteral("Duzo data"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override
    {
        // The data must be set before the buffer is opened, since QBuffer ignores setData while it
        // is open. Each call makes a new buffer from m_data, so one entry can be saved more than
        // once.
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_data);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    // A null pointer ends the row of streams, so the entry has exactly one.
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings&) override
    {
        // Without the flag no "UseXml" element is written at all, and the reader then goes by the
        // loading manager's own setting.
        if (m_useXml)
            info.AppendElement(QStringLiteral("UseXml")).SetText(QStringLiteral("True"));
    }
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    QString m_type;
    QByteArray m_data;
    bool m_useXml;
};

// Form-data XML whose value sits below `depth` levels of elements the reader passes through.
QByteArray NestedFormsData(int depth)
{
    // A depth of 2 gives "<page>1<x><x><a>...</a></x></x></page>". The five elements from dcxml to
    // page lie outside and a and v inside, so a depth of 240 makes 247 levels in all.
    return "<?xml version=\"1.0\"?><dcxml><root>0<form>K1<instance>1<page>1" + QByteArray("<x>").repeated(depth)
           + "<a>BK1 1 sid1 F4 value<v>7</v></a>" + QByteArray("</x>").repeated(depth)
           + "</page></instance></form></root></dcxml>";
}

} // namespace

// A slot with a partner ending in _data runs once for each row the partner adds, and Qt Test calls
// init and cleanup around each of these runs. Rows therefore share no engine, but they do share
// the temporary folder and the log.
class TstDuzoStorageEntries : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        vntest::UseBuildProgramDir(); // date rules
        // The expected file texts, such as "12,5" for a percentage and "09.02.2024" for a date,
        // depend on this locale.
        vn::FormatSettings::SetCurrentLcid(1044);
        m_engine = std::make_unique<formstest::FormsEngine>();
    }
    // Drops the engine before the next init makes one. The assignment there builds the new engine
    // first and only then deletes what the pointer held, so without this two engines would exist
    // at once.
    void cleanup() { m_engine.reset(); }

    void documentComesBack_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("core's file") << "DC_Data";
        QTest::newRow("XML in DC_Data") << "UseXml";
        QTest::newRow("form-data XML entry") << "xmldcdata";
    }
    // Saves a document in the given mode, removes its unit, loads the file into a new one and
    // compares. "UseXml" is chosen through the write settings, "xmldcdata" through the manager's
    // setting together with an entry of its own.
    void documentComesBack()
    {
        QFETCH(QString, mode);
        StoragePlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TZOLStorageUnit* saved = units.AddStorageUnit(&platform);
        auto manager = GetDuzoModelManager(*saved, true);
        FillDocument(*manager);
        // Set after the manager was made, so it overrides what the platform gave it. In this mode
        // the forms data travel in the extra entry below, and the file is expected to hold no
        // "RootCrc".
        manager->Settings().SaveAsXml = mode == QLatin1String("xmldcdata");
        TWriteSettings settings;
        if (mode == QLatin1String("UseXml"))
            settings.SetSetting(kSaveDuzoAsXmlSetting, QStringLiteral("True"));
        // Made in all three modes but added to the list in one. The list holds only a pointer to
        // it, so it must live until both saves are done.
        TDcXmlWriteEntry xmlEntry(manager->Root());
        std::vector<TStorageObject> objects = {StorageObjectOf(*saved)};
        if (mode == QLatin1String("xmldcdata"))
            objects.push_back({&xmlEntry, nullptr, nullptr});

        const QString path = DocumentPath(QStringLiteral("Forms.vtr"));
        TStorageMetaData metaData;
        SaveStorage(objects, metaData, path, &settings, nullptr);
        // The second save replaces an existing file and reuses settings and meta data the first
        // has been through. The file checked and loaded below is the one it leaves.
        SaveStorage(objects, metaData, path, &settings, nullptr);
        QVERIFY(!manager->IsModified());
        // The checksum of the engine, the same for every save of the session, goes with "DC_Data".
        TStorageMetaData stored;
        CheckStorageFile(path, &stored, nullptr);
        QCOMPARE(stored.GetMetaData(QStringLiteral("RootCrc")),
                 mode == QLatin1String("xmldcdata") ? QString() : TRootIdManager::GetRootCrc(QString()));
        units.RemoveStorageUnit(saved->Id());

        // The reader follows what the file says, whatever the loading manager's own setting.
        platform.saveAsXml = mode == QLatin1String("DC_Data");
        TZOLStorageUnit* loaded = units.AddStorageUnit(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(loaded));
        // Looks for the manager instead of asking for one to be made, because the load itself must
        // have given the unit its manager. The result may be empty, so it is tested before Root()
        // is called.
        auto reloaded = loaded->FindModelManager<TDuzoModelManager>();
        QVERIFY(reloaded);
        CheckDocument(reloaded->Root());
        // The core's mark for a read in progress must be down again once the load is over.
        QVERIFY(!(GetDuzoInterface().Flags() & dsfReadingData));
        QCOMPARE(formstest::LeftoverTempFiles(), QStringList());
        units.RemoveStorageUnit(loaded->Id());
    }

    // The forms data pass through a file of the run's own temporary folder: a run that ends before
    // it removes the file (killed, or crashed) leaves it where the next start clears it.
    void formsDataFileIsInTheRunsFolder_data()
    {
        QTest::addColumn<QString>("use");
        QTest::newRow("save, core's file") << "save";
        QTest::newRow("save, XML") << "saveXml";
        QTest::newRow("load") << "load";
    }
    void formsDataFileIsInTheRunsFolder()
    {
        QFETCH(QString, use);
        // Must exist before a stream is made, since its folder is where the file is expected.
        // Being declared first, it is also destroyed last, after the unit and the stream.
        const vn::TempSession run;
        QVERIFY(!run.Folder().isEmpty());
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        auto manager = GetDuzoModelManager(unit, true);
        FillDocument(*manager);
        std::unique_ptr<QIODevice> stream;
        // When loading, it is the read entry that makes the file, for the stored data to be copied
        // into. When saving, the write entry makes it and fills it from the root.
        if (use == QLatin1String("load")) {
            TDuzoModelManagerStorageReadEntry entry(TXMLEntryType(), nullptr);
            stream = entry.CreateStream(0, static_cast<TObject*>(&unit));
        } else {
            TWriteSettings settings;
            if (use == QLatin1String("saveXml"))
                settings.SetSetting(kSaveDuzoAsXmlSetting, QStringLiteral("True"));
            TDuzoStorageWriteEntry entry(QString(), QStringLiteral("2021.1"), manager->Root());
            stream = entry.FirstStream(settings);
        }
        // A stream held in memory would give a null pointer here; the test needs one that lies on
        // disk and has a name.
        auto* file = dynamic_cast<QFile*>(stream.get());
        QVERIFY(file);
        // The name is copied because `file` points into the stream and may not be used after the
        // reset below.
        const QString name = file->fileName();
        QVERIFY2(name.startsWith(run.Folder()), qPrintable(name));
        QVERIFY(QFileInfo(name).fileName().startsWith(QLatin1String("duzo")));
        // The entry that made the stream is already gone, as its block has ended. Removing the
        // file is therefore up to the stream alone.
        stream.reset();
        QVERIFY(!QFileInfo::exists(name));
    }

    // Writes one document with both XML writers and compares fragments. TDcXmlFile writes numbers
    // and dates in the user's format and a version header, TDuzoXmlStorage writes engine texts.
    // The fragments span several tags with nothing between them, so white space added by a writer
    // would fail the test too.
    void bothWritersOfADocument()
    {
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        auto manager = GetDuzoModelManager(unit, true);
        FillDocument(*manager);
        QBuffer file;
        file.open(QIODevice::ReadWrite);
        TDcXmlFile().WriteRoot(manager->Root(), file);
        const QString fileText = QString::fromUtf8(file.data());
        QBuffer storage;
        storage.open(QIODevice::ReadWrite);
        TDuzoXmlStorage().WriteRoot(manager->Root(), storage);
        const QString storageText = QString::fromUtf8(storage.data());

        QVERIFY(fileText.contains(QStringLiteral("<majorsevernr>4</majorsevernr><minorsevernr>80</minorsevernr><root>0<form>K1<instance>1")));
        QVERIFY(storageText.contains(QStringLiteral("<dcxml><meta/><root>0<form>K1<instance>1")));
        QVERIFY(fileText.contains(QStringLiteral("<page>1<a>BK1 1 sid1 PageIsVisible<v>True</v></a>")));
        // A percentage is scaled for the file: 0.125 times 100 is 12.5, written with the locale's
        // decimal comma. The storage text below keeps the 0.125.
        QVERIFY(fileText.contains(QStringLiteral("<a>BK1 1 sid1 F8 value<v>12,5</v></a>")));
        QVERIFY(storageText.contains(QStringLiteral("<a>BK1 1 sid1 F8 value<v>0.125</v></a>")));
        QVERIFY(fileText.contains(QStringLiteral("<a>BK1 1 sid1 F11 value<v>09.02.2024</v></a>")));
        QVERIFY(storageText.contains(QStringLiteral("<a>BK1 1 sid1 F11 value<v>2024-2-9</v></a>")));
        // Only entered values: the computed total is left to the core.
        QVERIFY(!fileText.contains(QStringLiteral("F14")));
        // The row count comes before the rows, so that a reader makes the rows first.
        const qsizetype rowCount = fileText.indexOf(QStringLiteral("<a>BK1 1 sid2 Lines Rows RowCount<v>3</v></a>"));
        QVERIFY(rowCount > 0);
        // indexOf gives -1 for a text that is missing, so this comparison also fails when the cell
        // was not written at all.
        QVERIFY(rowCount < fileText.indexOf(QStringLiteral("<a>BK1 1 sid2 Lines Rows 2 F21 value<v>3</v></a>")));
        // A page without values still has its number as content, so both keep it.
        QVERIFY(fileText.contains(QStringLiteral("<page>3</page>")));
        QVERIFY(storageText.contains(QStringLiteral("<page>3</page>")));
    }

    void readerFollowsTheStoredUseXml_data()
    {
        QTest::addColumn<QString>("stored"); // the entry's "UseXml"; empty: the entry has none
        QTest::addColumn<bool>("setting");   // the loading manager's SaveAsXml
        QTest::addColumn<bool>("readsXml");
        QTest::newRow("stored True, setting off") << "True" << false << true;
        QTest::newRow("stored False, setting on") << "False" << true << false;
        QTest::newRow("not stored, setting on") << "" << true << true;
        QTest::newRow("not stored, setting off") << "" << false << false;
    }
    // What the entry stored wins over the manager's setting, in both directions. The setting
    // decides only when the entry stored nothing.
    void readerFollowsTheStoredUseXml()
    {
        QFETCH(QString, stored);
        QFETCH(bool, setting);
        QFETCH(bool, readsXml);
        StoragePlatform platform;
        platform.saveAsXml = setting;
        TZOLStorageUnit unit(&platform);
        vn::XmlDocument document;
        vn::XmlNode info = document.CreateDocumentElement(QStringLiteral("info"));
        // An empty text stands for an entry without the element, so none is added. An element with
        // empty text would be another case.
        if (!stored.isEmpty())
            info.AppendElement(QStringLiteral("UseXml")).SetText(stored);
        TDuzoModelManagerStorageReadEntry entry(TXMLEntryType(), nullptr);
        entry.ReadInfo(info);
        QCOMPARE(entry.GetSaveAsXml(static_cast<TObject*>(&unit)), readsXml);
    }

    // A save that fails must leave neither a document nor a temporary file, and the manager must
    // still count as modified, so that the changes are not taken for saved.
    void refusedSaveLeavesNoFile()
    {
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        auto manager = GetDuzoModelManager(unit, true);
        // Set so that the check at the end has a state to find unchanged.
        manager->SetInstanceModified(QStringLiteral("K1"), 1, true);
        TRootIdManager::DeleteRoot(QString(), manager->Root()); // the core no longer has the root
        const QString path = DocumentPath(QStringLiteral("Refused.vtr"));
        TStorageMetaData metaData;
        QVERIFY(vntest::RaisedText([&] { SaveStorage({StorageObjectOf(unit)}, metaData, path, nullptr, nullptr); })
                    .contains(QStringLiteral("Error saving forms.")));
        QVERIFY(!QFile::exists(path));
        QVERIFY(manager->IsModified());
        QCOMPARE(formstest::LeftoverTempFiles(), QStringList());
    }

    void unreadableDataFailsTheLoad()
    {
        // The entry carries no "UseXml" and the unit's setting is off, so these bytes are read as
        // the core's own format and not as XML.
        HandMadeEntry damaged(kDuzoDataEntryType, "not a root");
        const QString path = DocumentPath(QStringLiteral("Damaged.vtr"));
        TStorageMetaData metaData;
        // The save takes the bytes as they are; the error is expected only from the load.
        SaveStorage({{&damaged, nullptr, nullptr}}, metaData, path, nullptr, nullptr);
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        QVERIFY(vntest::RaisedText([&] { LoadStorage(path, nullptr, static_cast<TObject*>(&unit)); })
                    .contains(QStringLiteral("Error reading forms.")));
        QCOMPARE(formstest::LeftoverTempFiles(), QStringList());
    }

    // Forms data nested past what the reader walks, or XML that does not parse, fail the open with
    // the message for a damaged document, which names it, and leave nothing behind; data nested
    // almost as deep as the limit still load.
    void damagedFormsXmlFailsTheLoad_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("refused");
        // Both entry types get the same three documents, because both must refuse and accept
        // alike.
        for (const QString& type : {kDuzoDataEntryType, kDcXmlEntryType}) {
            const QByteArray name = type.toLatin1();
            QTest::addRow("%s, nested 20000 deep", name.constData()) << type << NestedFormsData(20000) << true;
            QTest::addRow("%s, nested 240 deep", name.constData()) << type << NestedFormsData(240) << false;
            QTest::addRow("%s, unterminated", name.constData()) << type << QByteArray("<dcxml><root>0<form>K1") << true;
        }
    }
    void damagedFormsXmlFailsTheLoad()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, refused);
        // "DC_Data" is marked as XML, since the unit's own setting is off and the data would
        // otherwise be read as the core's format. The other type needs no mark.
        HandMadeEntry entry(type, data, type == kDuzoDataEntryType);
        const QString path = DocumentPath(QStringLiteral("Nested.vtr"));
        // The rows share one file name, so the file of the row before is removed first. Otherwise
        // a save that wrote nothing could go unseen.
        QFile::remove(path);
        TStorageMetaData metaData;
        SaveStorage({{&entry, nullptr, nullptr}}, metaData, path, nullptr, nullptr);
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        const QString raised = vntest::RaisedText([&] { LoadStorage(path, nullptr, static_cast<TObject*>(&unit)); });
        // RaisedText gives an empty text when nothing was raised, so one comparison covers both
        // the refused and the accepted documents.
        QCOMPARE(raised, refused ? QStringLiteral("The file \"%1\" is corrupt and cannot be read.").arg(path) : QString());
        if (!refused)
            QCOMPARE(GetDuzoInteger(At(GetDuzoModelManager(unit, true)->Root(), QStringLiteral("BK1 1 sid1 F4 value"))), 7);
        // Checked for the refused documents too: a read that is broken off by an error must also
        // take the mark down.
        QVERIFY(!(GetDuzoInterface().Flags() & dsfReadingData));
        QCOMPARE(formstest::LeftoverTempFiles(), QStringList());
    }

    // Each row gives a field type, a stored value and the text each dialect makes of it. The two
    // differ for numbers with decimals and for dates, and agree in the other rows.
    void valueTextsByDialect_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<QString>("stored"); // engine text; "Nothing" / "Undefined" for the markers
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("storageText");

        QTest::newRow("percent scaled in the user's format") << 7 << "0.125" << "12,5" << "0.125";
        QTest::newRow("double") << 5 << "1234.5" << "1234,5" << "1234.5";
        QTest::newRow("currency") << 8 << "-0.75" << "-0,75" << "-0.75";
        QTest::newRow("integer") << 0 << "42" << "42" << "42";
        QTest::newRow("boolean") << 4 << "True" << "True" << "True";
        QTest::newRow("date") << 10 << "<<2024-2-9>>" << "09.02.2024" << "2024-2-9";
        QTest::newRow("ssn without brackets") << 11 << "<<01017012345>>" << "01017012345" << "01017012345";
        QTest::newRow("encoded as stored") << 12 << "<<abc>>" << "<<abc>>" << "<<abc>>";
        QTest::newRow("non-breaking space") << 9 << QStringLiteral("a\u00A0b") << "a b" << "a b";
        // A list has no text in either dialect, so both give an empty one.
        QTest::newRow("list") << 13 << "[1, 2]" << "" << "";
        QTest::newRow("nothing") << 9 << "Nothing" << "nothing" << "nothing";
        QTest::newRow("undefined") << 0 << "Undefined" << "undefined" << "undefined";
    }
    void valueTextsByDialect()
    {
        QFETCH(int, fieldType);
        QFETCH(QString, stored);
        QFETCH(QString, fileText);
        QFETCH(QString, storageText);
        TBinParamObj value;
        // The markers are tested before the field type, because they can stand in a field of any
        // type: the "Nothing" row has type 9 and would otherwise be stored as the string
        // "Nothing".
        if (stored == QLatin1String("Nothing"))
            value.SetNothing();
        else if (stored == QLatin1String("Undefined"))
            value.SetUndefined();
        else if (fieldType <= 3)
            value.SetAsInteger(stored.toInt());
        else if (fieldType == 4)
            value.SetAsBoolean(stored == QLatin1String("True"));
        else if (fieldType >= 5 && fieldType <= 8)
            value.SetAsDouble(stored.toDouble());
        else if (fieldType == 9)
            value.SetAsString(stored);
        else
            value.SetAsEncoded(stored);
        QCOMPARE(DcXmlFileValueText(value, fieldType), fileText);
        QCOMPARE(DuzoXmlStorageValueText(value, fieldType), storageText);
    }

    void pathTextsAreSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("parts"); // root, form, instance, page
        QTest::newRow("form") << "3 BK1" << 0 << QStringList({"3", "K1", "", ""});
        QTest::newRow("instance") << "3 BK1 12" << 1 << QStringList({"3", "K1", "12", ""});
        QTest::newRow("page") << "3 BK1 12 sid4" << 2 << QStringList({"3", "K1", "12", "4"});
        QTest::newRow("value") << "3 BK1 12 sid4 Rows 0 F20 value" << 6 << QStringList({"3", "K1", "12", "4"});
    }
    // Splits an address into root, form, instance and page and drops the prefixes: "3 BK1 12 sid4"
    // gives "3", "K1", "12" and "4". Parts the address does not reach stay empty, and what follows
    // the page is in none of them.
    void pathTextsAreSplit()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QStringList, parts);
        const TCrackedBinpath cracked(text, kind);
        QCOMPARE(QStringList({cracked.Root, cracked.Form, cracked.Instance, cracked.Page}), parts);
        // This one address is refused by the value filter. It does not depend on the row, unlike
        // the line below, which expects each row's own text to pass.
        QVERIFY(!TDcXmlFile::AcceptValue(QStringLiteral("0 BK1 1 RootNo")));
        QVERIFY(TDcXmlFile::AcceptValue(text));
    }

    // Loads a document where F1 holds a text that is no number, F10 the undefined marker and F99
    // names a field the form lacks. The load must still succeed and bring in F4 and F8.
    void xmlReadSkipsAndLogsWhatDoesNotConvert()
    {
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        const int root = GetDuzoModelManager(unit, true)->Root();
        QBuffer document;
        document.setData("<?xml version=\"1.0\"?><dcxml><presentyearversion>2020.2</presentyearversion><root>0"
                         "<form>K1<instance>1<page>1"
                         "<a>BK1 1 sid1 F1 value<v>abc</v></a>"
                         "<a>BK1 1 sid1 F4 value<v>7</v></a>"
                         "<a>BK1 1 sid1 F8 value<v>12,5</v></a>"
                         "<a>BK1 1 sid1 F10 value<v>undefined</v></a>"
                         "<a>BK1 1 sid1 F99 value<v>1</v></a>"
                         "</page></instance></form></root></dcxml>");
        document.open(QIODevice::ReadOnly);
        TDcXmlFile file;
        QString version;
        QVERIFY(file.Load(root, document, version));
        QCOMPARE(version, QStringLiteral("2020.2"));
        QVERIFY(IsDuzoValueUnset(At(root, QStringLiteral("BK1 1 sid1 F1 value"))));
        QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK1 1 sid1 F4 value"))), 7);
        // The text "12,5" is read in the user's format and divided by 100, the reverse of what the
        // writer does.
        QCOMPARE(GetDuzoFloat(At(root, QStringLiteral("BK1 1 sid1 F8 value"))), 0.125);
        // The marker is not stored as a value of its own: F10 must come out as unset, not as
        // undefined.
        QVERIFY(!IsDuzoValueUndefined(At(root, QStringLiteral("BK1 1 sid1 F10 value"))));
        QVERIFY(IsDuzoValueUnset(At(root, QStringLiteral("BK1 1 sid1 F10 value"))));
        const QStringList skipped = vntest::LogTexts().filter(QStringLiteral("TDcXmlFile.DoHandleValue"));
        // The one line is for F1. Neither the marker in F10 nor the unknown F99 is logged under
        // this name.
        QCOMPARE(skipped.size(), 1);
        QVERIFY(skipped[0].contains(QStringLiteral("F1 value")));
    }

    // A value element whose address names no field is skipped with a logged line, by both
    // readers; the values around it still load.
    void valuesThatNameNoFieldAreSkipped_data()
    {
        QTest::addColumn<bool>("storage");
        QTest::addColumn<QByteArray>("value");
        const std::pair<const char*, QByteArray> values[] = {
            {"no address", "<v>5</v>"},
            {"empty address", "<a><v>5</v></a>"},
            {"a form", "<a>BK1<v>5</v></a>"},
            {"an instance", "<a>BK1 1<v>5</v></a>"},
            {"a page", "<a>BK1 1 sid1<v>5</v></a>"},
        };
        // Two readers times five values gives ten rows.
        for (const bool storage : {false, true})
            for (const auto& [name, value] : values)
                QTest::addRow("%s, %s", storage ? "DC_Data" : "xmldcdata", name) << storage << value;
    }
    // The faulty element stands between two good ones, so F2 shows that reading goes on after it
    // and F4 that what came before is kept.
    void valuesThatNameNoFieldAreSkipped()
    {
        QFETCH(bool, storage);
        QFETCH(QByteArray, value);
        StoragePlatform platform;
        TZOLStorageUnit unit(&platform);
        const int root = GetDuzoModelManager(unit, true)->Root();
        QBuffer document;
        document.setData("<?xml version=\"1.0\"?><dcxml><root>0<form>K1<instance>1<page>1"
                         "<a>BK1 1 sid1 F4 value<v>7</v></a>" + value + "<a>BK1 1 sid1 F2 value<v>3</v></a>"
                         "</page></instance></form></root></dcxml>");
        document.open(QIODevice::ReadOnly);
        const auto skipped = [] { return vntest::LogTexts().filter(QStringLiteral("names no field and is skipped")).size(); };
        // The log still holds the lines of earlier rows, so only the growth is compared.
        const qsizetype skippedBefore = skipped();
        if (storage) {
            QVERIFY(TDuzoXmlStorage().ReadRoot(root, document));
        } else {
            QString version;
            QVERIFY(TDcXmlFile().Load(root, document, version));
        }
        QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK1 1 sid1 F4 value"))), 7);
        QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK1 1 sid1 F2 value"))), 3);
        QCOMPARE(skipped() - skippedBefore, 1);
    }

    // A document saved with the core of the library bridge opens with the in-process core and the
    // other way round: both give the checksum the open compares, and the data come back.
    void documentOpensInTheOtherEngineMode_data()
    {
        QTest::addColumn<int>("savingMode");
        QTest::newRow("library to in-process") << 1125;
        QTest::newRow("in-process to library") << 0;
    }
    void documentOpensInTheOtherEngineMode()
    {
        QFETCH(int, savingMode);
        // Both cores read their schema from the program folder, where the library lies too.
        const QString program = vn::EnsureTempRootDir() + QStringLiteral("/program-modes");
        // QFile::copy and QFile::link fail when the target exists, so what an earlier row left is
        // cleared first.
        QDir(program).removeRecursively();
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QFile::copy(vntest::BuildProgramDir() + QStringLiteral("/DateRule.NOR"), program + QStringLiteral("/DateRule.NOR")));
        QVERIFY(QFile::copy(m_engine->folder + QStringLiteral("/DuzoSchema.txt"), program + QStringLiteral("/DuzoSchema.txt")));
        QVERIFY(QFile::link(vntest::BuildProgramDir() + "/" DUZO_CPPCLI_LIBRARY_NAME, program + "/" DUZO_CPPCLI_LIBRARY_NAME));
        qputenv("VANTREL_PROGRAM_DIR", program.toUtf8());
        // Sets the program folder back also when a failed check leaves the test early; later tests
        // would otherwise look in this folder.
        const auto buildProgramDir = qScopeGuard([] { vntest::UseBuildProgramDir(); });
        // The interface in use is freed and the root numbers are reset first, so that the next
        // call makes a core in the wanted mode. The comparison then proves the mode: only the
        // library bridge, asked for with 1125, has no in-process core.
        const auto useMode = [](int mode) {
            FreeDuzoInterface();
            TRootIdManager::Reset();
            QCOMPARE(DuzoInProcessCore(GetDuzoInterface(mode)) == nullptr, mode == 1125);
        };
        // A file of the program's own version: the open compares the checksums.
        const QString version = GetZOLGlobal().ShortVersion();
        const auto restoreVersion = qScopeGuard([version] { GetZOLGlobal().SetShortVersion(version); });
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        useMode(savingMode);
        StoragePlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TZOLStorageUnit* saved = units.AddStorageUnit(&platform);
        FillDocument(*GetDuzoModelManager(*saved, true));
        const QString path = DocumentPath(QStringLiteral("Forms.vtr"));
        TStorageMetaData metaData;
        // The same version as the program was given above, so that the file counts as one of its
        // own.
        metaData.SetMetaData(QStringLiteral("FileVersion"), QStringLiteral("2021.1"));
        metaData.SetMetaData(QStringLiteral("SeVer"), QStringLiteral("1104"));
        TWriteSettings settings;
        SaveStorage({StorageObjectOf(*saved)}, metaData, path, &settings, nullptr);
        // Kept before the switch, because the same call answers for the other core afterwards.
        const QString savedCrc = TRootIdManager::GetRootCrc(QString());
        // The unit goes while the core that holds its root is still there; the switch below frees
        // that core.
        units.RemoveStorageUnit(saved->Id());

        // The other mode than the one that saved: 0 turns into 1125 and 1125 into 0.
        useMode(savingMode == 0 ? 1125 : 0);
        QCOMPARE(TRootIdManager::GetRootCrc(QString()), savedCrc);
        TZOLStorageUnit* loaded = units.AddStorageUnit(&platform);
        // The open's check of the file against the program, which compares the checksums.
        TDefaultMetaDataUtils check(nullptr, false);
        // Passes a check, where the other loads in these tests pass a null pointer and so leave
        // the comparison out.
        LoadStorage(path, &check, static_cast<TObject*>(loaded));
        CheckDocument(GetDuzoModelManager(*loaded, true)->Root());
        units.RemoveStorageUnit(loaded->Id());
    }

    // A document saved by other forms: a field added since starts empty (or computed), a field
    // removed since or one whose new type cannot hold its value is left out and logged, one whose
    // new type holds it keeps it.
    void otherFormsKeepWhatFitsAndLogTheRest()
    {
        StoragePlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TZOLStorageUnit* saved = units.AddStorageUnit(&platform);
        FillDocument(*GetDuzoModelManager(*saved, true));
        const QString path = DocumentPath(QStringLiteral("Forms.vtr"));
        TStorageMetaData metaData;
        TWriteSettings settings;
        SaveStorage({StorageObjectOf(*saved)}, metaData, path, &settings, nullptr);
        units.RemoveStorageUnit(saved->Id());

        // The schema is changed as text, after the document was saved with the unchanged forms.
        QString schema = CompileForms(formstest::FixtureForms()).SchemaText;
        const std::pair<const char*, const char*> changes[] = {
            {"    field 2 #13 EnclNo value #14\n", ""},                              // removed
            {"field 3 #15 InstanceNo value #16", "field 3 #15 String value #16"}, // 2 -> "2"
            {"field 4 #17 Amount value #18", "field 4 #17 Double value #18"},     // -1500 -> -1500.0
            {"field 6 #21 Double value #22", "field 6 #21 Int value #22"},        // 1.5 has no place
            {"        field 21 #56 Amount value #57\n", ""},                     // an endless column removed
            {"calc { F4 * 2 }\n", "calc { F4 * 2 }\n    field 15 #39 Amount value #40 calc { F1 + 1 }\n"
                                  "    field 16 #41 String value #42\n"}, // added
        };
        for (const auto& [before, after] : changes) {
            // Makes sure the text is there, as replacing a missing text does nothing and the test
            // would then run with the old form.
            QVERIFY2(schema.contains(QString::fromUtf8(before)), before);
            schema.replace(QString::fromUtf8(before), QString::fromUtf8(after));
        }
        DuzoInProcessCore(GetDuzoInterface())->LoadSchemaText(schema);
        // Marks where the log stands, so that the lines read below come from this load alone.
        const qsizetype logBefore = vntest::LogTexts().size();
        TZOLStorageUnit* loaded = units.AddStorageUnit(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(loaded));
        const int root = GetDuzoModelManager(*loaded, true)->Root();
        const auto text = [root](const char* at) { return GetDuzoValueText(At(root, QString::fromUtf8(at)), false); };
        QCOMPARE(text("BK1 1 sid1 F1 value"), QStringLiteral("42"));
        QCOMPARE(text("BK1 1 sid1 F3 value"), QStringLiteral("2"));
        // Read as a number with decimals because the field's type is now Double, which can hold
        // the saved -1500.
        QCOMPARE(GetDuzoFloat(At(root, QStringLiteral("BK1 1 sid1 F4 value"))), -1500.0);
        QCOMPARE(text("BK1 1 sid1 F14 value"), QStringLiteral("-3000"));
        QVERIFY(IsDuzoValueUnset(At(root, QStringLiteral("BK1 1 sid1 F6 value"))));
        // The added field is computed on load from F1: 42 + 1 is 43.
        QCOMPARE(text("BK1 1 sid1 F15 value"), QStringLiteral("43"));
        QVERIFY(IsDuzoValueUnset(At(root, QStringLiteral("BK1 1 sid1 F16 value"))));
        // The row itself must survive the loss of its other column.
        QCOMPARE(text("BK1 1 sid2 Rows 2 F20 value"), QStringLiteral("c"));
        QCOMPARE(text("BK2 1 sid1 F1 value"), QStringLiteral("second form"));

        const QStringList logged = vntest::LogTexts().mid(logBefore).filter(QStringLiteral("TDuzoStorageReadEntry"));
        // One value for F2, one for F6 and one for F21 in each of the three rows make five.
        // value(0) gives an empty text for an empty list, so a missing log line fails the check
        // instead of breaking off the run.
        QVERIFY2(logged.value(0).contains(QStringLiteral("5 values of forms data saved by version 2021.1 were left out")),
                 qPrintable(logged.join(u'\n')));
        QVERIFY2(logged.filter(QStringLiteral("left out BK1 1 sid1 F2 value (no such value)")).size() == 1
                     && logged.filter(QStringLiteral("left out BK1 1 sid1 F6 value (does not fit")).size() == 1
                     && logged.filter(QStringLiteral("F21 value (no such value)")).size() == 3,
                 qPrintable(logged.join(u'\n')));
        units.RemoveStorageUnit(loaded->Id());
    }

    // A damaged value as the user reads of it: the form, its instance and the field, and why.
    void damagedValuesAreNamedByFormAndField_data()
    {
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<QString>("named");
        QTest::newRow("not of its type") << QStringLiteral("BK1 1 sid1 F6 value (not of the field's type)")
                                         << QStringLiteral("skjema K1 nr. 1, felt F6 (verdien passer ikke feltets type)");
        QTest::newRow("in a row, twice") << QStringLiteral("BK1 2 sid2 Rows 0 F20 value (written twice)")
                                         << QStringLiteral("skjema K1 nr. 2, felt F20 (skrevet to ganger; den første verdien står)");
        QTest::newRow("an unknown form") << QStringLiteral("BGONE 1 (no such form)")
                                         << QStringLiteral("skjema GONE nr. 1 (skjemaet finnes ikke)");
        QTest::newRow("an unknown field") << QStringLiteral("BK1 1 sid1 F99 value (no such value)")
                                          << QStringLiteral("skjema K1 nr. 1, felt F99 (feltet finnes ikke)");
    }
    // The row number is dropped from the name: a value at "Rows 0 F20" is named as field F20 only.
    // An unknown form has no field to name, so its text ends after the instance.
    void damagedValuesAreNamedByFormAndField()
    {
        QFETCH(QString, leftOut);
        QFETCH(QString, named);
        QCOMPARE(DamagedValueName(leftOut), named);
    }

private:
    // Filled by init and emptied by cleanup, so it is set while a test runs.
    std::unique_ptr<formstest::FormsEngine> m_engine;
};

// The class is declared in a .cpp file, so the output moc makes for it has to be included at the
// end, after the class.
VN_TEST_CLASS(TstDuzoStorageEntries);
#include "tst_DuzoStorageEntries.moc"
