/*
 * Checks the accessors for application settings and folders against a real settings store. Two
 * tables map a key to a getter and a setter, and the data-driven tests use the key to find the
 * entry again. The main pattern is to check the default, write a value, restart the settings and
 * read the value back, so a pass means it reached the store and not just memory. The store and the
 * globals are process-wide, so init() clears them before a test and cleanup() releases them.
 */
#include "common/TestSupport.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <type_traits>

namespace {

// A preference as the settings dialog and the other programs' files know it. Integers and
// Booleans both travel as int here.
struct VnPreference
{
    QString section;
    QString name;
    bool isInteger;
    int defaultValue;
    std::function<int()> get;
    std::function<void(int)> set; // empty where only the settings dialog's store writes it
};

// Brings a typed getter and setter into the common int form. T decides how the value is stored:
// int sets isInteger, bool leaves it false, and preferences() picks the matching read and write
// calls from that.
template <typename T>
VnPreference VnPref(const char* section, const char* name, T defaultValue, T (*get)(), void (*set)(T))
{
    VnPreference pref{QString::fromLatin1(section), QString::fromLatin1(name), std::is_same_v<T, int>,
                    int(defaultValue), [get] { return int(get()); }, {}};
    // A null setter leaves pref.set empty, which tells preferences() to write through the store
    // instead.
    if (set)
        pref.set = [set](int value) { set(T(value)); };
    return pref;
}

const std::map<QString, VnPreference>& VnPreferences()
{
    // Keys must be unique even across sections, because the map keeps one entry per key.
    // CheckFileUpdatesOnStartup names its type explicitly since T cannot be deduced from a nullptr
    // setter.
    static const std::map<QString, VnPreference> table = {
        {"LongFileName", VnPref("FileNameLength", "LongFileName", true, &GetLongFileName, &SetLongFileName)},
        {"MakeBackupAtSave", VnPref("Save", "MakeBackupAtSave", true, &GetMakeBackupAtSave, &SetMakeBackupAtSave)},
        {"CompositionFilename",
         VnPref("Save", "CompositionFilename", true, &GetCompositionFilename, &SetCompositionFilename)},
        {"Composition", VnPref("Save", "Composition", 3, &GetComposition, &SetComposition)},
        {"State", VnPref("About", "State", 1, &GetAboutState, &SetAboutState)},
        {"UseDefault", VnPref("AmModule", "UseDefault", true, &GetAmModuleUseDefault, &SetAmModuleUseDefault)},
        {"BalanceZero", VnPref("Import", "BalanceZero", false, &GetImportBalanceZero, &SetImportBalanceZero)},
        {"UseTkColors", VnPref("More", "UseTkColors", true, &GetUseTkColors, &SetUseTkColors)},
        {"UseWindowsTheme", VnPref("More", "UseWindowsTheme", true, &GetUseWindowsTheme, &SetUseWindowsTheme)},
        {"LockNotes", VnPref("Application", "LockNotes", true, &GetLockNotes, &SetLockNotes)},
        {"UseNavigator", VnPref("Application", "UseNavigator", true, &GetUseNavigator, &SetUseNavigator)},
        {"CheckFileUpdatesOnStartup",
         VnPref<bool>("More", "CheckFileUpdatesOnStartup", true, &GetCheckFileUpdatesOnStartup, nullptr)},
        {"ShowAcqusitionModule",
         VnPref("More", "ShowAcqusitionModule", true, &GetShowAcqusitionModule, &SetShowAcqusitionModule)},
        {"ShowWorkflow", VnPref("More", "ShowWorkflow", true, &GetShowWorkflow, &SetShowWorkflow)},
        {"ShowFieldHelp", VnPref("More", "ShowFieldHelp", true, &GetShowFieldHelp, &SetShowFieldHelp)},
    };
    return table;
}

// The bool passed to get chooses between the folder text as stored (false) and the text with its
// environment reference expanded (true).
struct VnFolder
{
    std::function<QString(bool)> get;
    std::function<void(const QString&)> set;
};

const std::map<QString, VnFolder>& VnFolders()
{
    // Save needs a lambda because GetSaveFolder can also take a second argument, while the others
    // fit the one-argument signature directly.
    static const std::map<QString, VnFolder> table = {
        {"Save", {[](bool expand) { return GetSaveFolder(expand); }, &SetSaveFolder}},
        {"SIEImport", {&GetSieImportFolder, &SetSieImportFolder}},
        {"TextImport", {&GetTextImportFolder, &SetTextImportFolder}},
        {"Harvelinfiles", {&GetYearEndFilesFolder, &SetYearEndFilesFolder}},
        {"Backupfiles", {&GetBackupFolder, &SetBackupFolder}},
        {"PDFfiles", {&GetPdfFolder, &SetPdfFolder}},
    };
    return table;
}

// Sections that init() erases. A section used by a new table entry must be added here, or values
// written by one test row are still there for the next.
const QStringList kVnSections{"FileNameLength", "Save", "About", "AmModule", "Import",
                              "More",           "Application", "Paths"};

TZOLSettings& VnStore()
{
    return TZOLSettings::GetInstance();
}

// A new run of the program on the same settings files: nothing is answered from a cache.
void RestartVnSettings()
{
    FreeZOLGlobal();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    // folders() expects this same version text under SectionVersion after a write.
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
}

QString StoredVnFolder(const QString& name)
{
    QString value;
    // The recognisable fallback keeps a missing entry from being mistaken for an empty one.
    VnStore().ReadString(QStringLiteral("Paths"), name, value, false, QStringLiteral("nothing stored"));
    return value;
}

} // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the _data slots,
// which supply rows to the test of the same name.
class TstVnSettings : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The first restart provides a store to erase from;
    // the second makes the test start without anything remembered from before the erasure.
    void init()
    {
        RestartVnSettings();
        for (const QString& section : kVnSections)
            VnStore().EraseSection(section, false);
        RestartVnSettings();
    }
    // Runs after failed tests too. The hook must go because the navigator test's lambda refers to
    // a local list that no longer exists by then.
    void cleanup()
    {
        SetVnCheckOutSource({});
        SetUseNavigatorChangedHook({});
        FreeVnGlo();
        TZOLSettings::FreeInstance();
        FreeZOLGlobal();
        qunsetenv("VN_TEST_HOME");
    }

    void preferences_data()
    {
        // Only the key travels as test data, since QFETCH needs a type known to Qt's meta-type
        // system.
        QTest::addColumn<QString>("key");
        for (const auto& [key, pref] : VnPreferences())
            QTest::newRow(qPrintable(pref.section + u'/' + key)) << key;
    }
    void preferences()
    {
        QFETCH(QString, key);
        const VnPreference& pref = VnPreferences().at(key);
        QCOMPARE(pref.get(), pref.defaultValue);

        // Picks a value that differs from the default: Composition goes from 3 to 0, a Boolean
        // true to 0 and a false to 1. An integer default of 0 would become 4.
        const int changed = pref.isInteger ? (pref.defaultValue == 0 ? 4 : 0) : int(!pref.defaultValue);
        if (pref.set) {
            pref.set(changed);
        } else if (pref.isInteger) {
            VnStore().WriteInteger(pref.section, pref.name, false, changed);
        } else {
            VnStore().WriteBool(pref.section, pref.name, false, changed != 0);
        }
        RestartVnSettings();
        // The fallbacks are deliberately wrong answers, -1 or the opposite Boolean, so a value
        // stored under another section or name fails here.
        if (pref.isInteger)
            QCOMPARE(VnStore().ReadInteger(pref.section, pref.name, false, -1), changed);
        else
            QCOMPARE(int(VnStore().ReadBool(pref.section, pref.name, false, !changed)), changed);
        QCOMPARE(pref.get(), changed);
    }

    void acquisitionDefaultFollowsTheProductGlobals()
    {
        // With nothing stored the global decides the answer; once a value is stored, it wins
        // although the global is still 0.
        GetVnGlo().AmModuleDefault = 0;
        QVERIFY(!GetAmModuleUseDefault());
        SetAmModuleUseDefault(true);
        QVERIFY(GetAmModuleUseDefault());
    }

    void navigatorHookSeesTheStoredValue()
    {
        QList<bool> seen;
        // The hook asks the getter, so the list shows what is visible at the moment of the call.
        // Were the hook called before the write, the list would be true, false, because the
        // default is true.
        SetUseNavigatorChangedHook([&seen] { seen << GetUseNavigator(); });
        SetUseNavigator(false);
        SetUseNavigator(true);
        QCOMPARE(seen, (QList<bool>{false, true}));
    }

    void withoutAStoreDefaultsAnswerAndWritesAreDropped()
    {
        TZOLSettings::FreeInstance();
        // False is the opposite of the default, so reading true afterwards shows that the write
        // had no effect.
        SetLockNotes(false);
        QVERIFY(GetLockNotes());
        SetPdfFolder(QStringLiteral("/tmp/pdf"));
        QCOMPARE(GetPdfFolder(false), GetUserVantrelFolder());
    }

    void folders_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& [name, folder] : VnFolders())
            QTest::newRow(qPrintable(name)) << name;
    }
    void folders()
    {
        QFETCH(QString, name);
        const VnFolder& folder = VnFolders().at(name);
        // The user's own folder, never the program folder; asking for it makes nothing, only
        // writing there does.
        const QString userFolder = GetUserVantrelFolder();
        QVERIFY(userFolder.startsWith(QDir::homePath()));
        QVERIFY(!userFolder.startsWith(vn::ProgramDir()));
        // Really deletes the folder, so the two checks above must come first; a failing QVERIFY
        // leaves the function. Starting without the folder gives the existence check below its
        // meaning.
        QDir(userFolder).removeRecursively();
        QCOMPARE(folder.get(false), userFolder);
        QCOMPARE(folder.get(true), userFolder);
        QVERIFY(!QFileInfo::exists(userFolder));

        qputenv("VN_TEST_HOME", "/home/ola");
        // Two references show the limit of expansion: the first becomes /home/ola and the second
        // stays as written. The stored text keeps both, since expansion happens on reading.
        const QString written = QStringLiteral("%VN_TEST_HOME%/Grupper/%VN_TEST_HOME%");
        folder.set(written);
        RestartVnSettings();
        QCOMPARE(StoredVnFolder(name), written);
        QCOMPARE(StoredVnFolder(QStringLiteral("SectionVersion")), QStringLiteral("2021.1"));
        QCOMPARE(folder.get(false), written);
        QCOMPARE(folder.get(true), QStringLiteral("/home/ola/Grupper/%VN_TEST_HOME%"));
    }

    // A program folder the user cannot write in (an installed one) changes nothing: while no folder
    // is stored each is the user's folder in the documents folder; a stored folder still holds.
    void foldersOfAReadOnlyProgramFolder()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const QByteArray programDir = qgetenv("VANTREL_PROGRAM_DIR");
        // No one, not even the superuser, can write below a file.
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(blocker.fileName() + QStringLiteral("/bin")));
        // Built independently of GetUserVantrelFolder(), so the location itself is checked.
        // writableLocation() returns no trailing slash, hence the one added here.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';
        for (const auto& [name, folder] : VnFolders())
            QCOMPARE(folder.get(true), documents + QStringLiteral("Vantrel/"));
        SetPdfFolder(QStringLiteral("/data/pdf/"));
        QCOMPARE(GetPdfFolder(true), QStringLiteral("/data/pdf/"));
        qputenv("VANTREL_PROGRAM_DIR", programDir);
    }

    // The checked-out folder is expected only when a source is installed, its kind is 2 and the
    // setting is not asked for. The first row has kind 2 but no source, so the stored folder
    // answers.
    void saveFolderWithCheckedOutFiles_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("useSetting");
        QTest::addColumn<bool>("expand");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no connection") << false << 2 << false << false << "/data/groups/";
        QTest::newRow("kind 0") << true << 0 << false << false << "/data/groups/";
        QTest::newRow("server kind 1") << true << 1 << false << false << "/data/groups/";
        QTest::newRow("checked out") << true << 2 << false << false << "%VN_TEST_HOME%/out/";
        QTest::newRow("checked out, expanded") << true << 2 << false << true << "/home/ola/out/";
        QTest::newRow("checked out, the setting asked for") << true << 2 << true << false << "/data/groups/";
    }
    void saveFolderWithCheckedOutFiles()
    {
        QFETCH(bool, installed);
        QFETCH(int, kind);
        QFETCH(bool, useSetting);
        QFETCH(bool, expand);
        QFETCH(QString, folder);
        qputenv("VN_TEST_HOME", "/home/ola");
        // Differs from the checked-out folder, so the result tells which of the two was chosen.
        SetSaveFolder(QStringLiteral("/data/groups/"));
        if (installed)
            SetVnCheckOutSource({[kind] { return kind; }, [] { return QStringLiteral("%VN_TEST_HOME%/out/"); }});
        QCOMPARE(GetSaveFolder(expand, useSetting), folder);
    }
};

// The .moc include that follows is required because a Q_OBJECT class is defined in this source
// file; its meta-object code comes from there.
VN_TEST_CLASS(TstVnSettings);
#include "tst_VnSettings.moc"
