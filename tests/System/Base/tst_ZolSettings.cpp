/*
 * Exercises the settings object together with the stores behind it. An ordinary user's value comes
 * from the registry, then from the master INI file, then from the caller's default; the master
 * user works on the INI file itself. Values once read are cached, so the helpers that write the
 * stores directly can show whether a read came from the cache or from a store. Each case runs in
 * its own temporary folders, and Restart stands for a new process by rebuilding the global data
 * and the settings object while the files stay.
 */
#include "common/TestSupport.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/FolderRoles.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Restart hands this to the global data, which takes ownership, to turn on separate settings for
// each user.
class MultiUserInstallation : public TZOLInstallationData
{
public:
    bool IsMultiUser() const override { return true; }
};

// The registry key behind section "Grid" on a single-user installation. It has to match the
// company and program names that Restart passes to Init.
const QString kGridKey = QStringLiteral("Software\\Tarvesk\\Vantrel\\SingleUser\\Grid");

QString MasterIni()
{
    return vn::ProgramDir() + QStringLiteral("/VNMASTER.INI");
}

// Replaces the whole file, so sections from an earlier call are gone. The bytes go in as given,
// which leaves line ends and malformed values to the test.
void WriteMasterIni(const QByteArray& text)
{
    QFile file(MasterIni());
    // A QVERIFY here would return from the helper alone and let the test run on without its input,
    // so a failure ends the program instead.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write the master INI file");
}

// Another process writing the user's hive.
void WriteRegistryInteger(const QString& key, const QString& name, qint32 value)
{
    vn::Registry reg;
    // Passing true creates the key if it is absent, as it is in a new case's folders.
    if (!reg.OpenKey(key, true))
        qFatal("cannot open key");
    reg.WriteInteger(name, value);
}

// Looks the instance up at each call instead of holding a reference, because Restart replaces the
// object in the middle of a test.
TZOLSettings& Settings()
{
    return TZOLSettings::GetInstance();
}

// A new process: fresh global data and a new settings object on the same files.
void Restart(const QString& userName = QString(), bool multiUser = false, const QString& globalUser = QString())
{
    FreeZOLGlobal();
    // The global data must be complete before Init: the global user and the installation kind
    // decide between master mode and a user's registry key, and the short version is what
    // WriteSectionVersion stores.
    TZOLGlobal& global = GetZOLGlobal();
    global.SetApplicationCode(QStringLiteral("VN"));
    global.SetShortVersion(QStringLiteral("2021.1"));
    global.SetUserName(globalUser);
    if (multiUser)
        global.SetInstallationData(std::make_unique<MultiUserInstallation>());
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), userName);
}

void StartMaster()
{
    // Master mode comes from the global user name, so the name given to Init can stay empty.
    Restart(QString(), true, QStringLiteral("MASTER"));
}

} // namespace

class TstZolSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Every case starts with its own program and config folders.
    void init()
    {
        // Assigning a new folder deletes the previous case's folder with its files. The
        // environment variables must point to the new one before Restart, or the settings would be
        // built on the old paths.
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(m_dir->path() + "/prog");
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(m_dir->path() + "/prog"));
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(m_dir->path() + "/cfg"));
        Restart();
    }
    void cleanup()
    {
        // The settings object goes first, so it does not outlive the global data it was set up
        // from.
        TZOLSettings::FreeInstance();
        FreeZOLGlobal();
    }

    void getInstanceBeforeInit()
    {
        // Undoes the Init done by init(). The cleanup after this case then calls FreeInstance with
        // no instance left, so that call has to tolerate it.
        TZOLSettings::FreeInstance();
        QVERIFY(!TZOLSettings::IsInitialized());
        try {
            TZOLSettings::GetInstance();
            QFAIL("no exception");
        } catch (const EZOLSettingsException& e) {
            QCOMPARE(e.Message(), QStringLiteral("TZOLSettings.GetInstance called before TZOLSettings.Init"));
        }
    }

    void nameEncoding_data()
    {
        // A number sign is doubled and a backslash becomes "#0". The doubling comes first: "a#b\c"
        // turns into "a##b\c" and then "a##b#0c". The other way round, the sign in the new "#0"
        // would be doubled too, giving "a##b##0c".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("path and number sign") << "C:\\Data#1" << "C:#0Data##1";
        QTest::newRow("doubling before replacing") << "a#b\\c" << "a##b#0c";
        QTest::newRow("plain") << "Width" << "Width";
        // Decoding has to go from left to right in pairs: "##" gives the sign and the 0 stays.
        // Replacing "#0" first would find a backslash that was not there.
        QTest::newRow("number sign and zero") << "#0" << "##0";
    }
    void nameEncoding()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoded);
        QCOMPARE(EncodeSettingsName(name), encoded);
        QCOMPARE(DecodeSettingsName(encoded), name);

        Settings().WriteInteger("Recent\\Files", name, true, 7);
        vn::Registry reg;
        // A backslash separates registry keys, so the encoded section is one key and not "Files"
        // inside "Recent". The value name is stored encoded as well, and ReadSection gives it back
        // decoded.
        QVERIFY(reg.OpenKey("Software\\Tarvesk\\Vantrel\\SingleUser\\Recent#0Files", false));
        QCOMPARE(reg.GetValueNames(), QStringList({encoded}));
        QStringList names;
        Settings().ReadSection("Recent\\Files", names, true);
        QCOMPARE(names, QStringList({name}));
        Restart();
        QCOMPARE(Settings().ReadInteger("Recent\\Files", name, true, 0), 7);
    }

    void decodingOddNames()
    {
        // A sign followed by something other than 0 or another sign is dropped together with that
        // character, and a lone sign at the end is dropped too. So "#x#" leaves nothing and "a#1b"
        // leaves "ab".
        QCOMPARE(DecodeSettingsName("#x#"), QString());
        QCOMPARE(DecodeSettingsName("a#1b"), QStringLiteral("ab"));
    }

    void masterIniGivesDefaults()
    {
        WriteMasterIni("[Grid]\r\nWidth=300\r\nName=master\r\nZoom=1.25\r\nShow=1\r\n");
        // Starts with an empty cache, so the reads below have to go to the new file.
        Restart();
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 1), 300);
        QString name;
        Settings().ReadString("Grid", "Name", name, false, "x");
        QCOMPARE(name, QStringLiteral("master"));
        QCOMPARE(Settings().ReadFloat("Grid", "Zoom", false, 1), 1.25);
        QVERIFY(Settings().ReadBool("Grid", "Show", false, false));
        // Section and value names match without regard to case, and a value found in the INI file
        // alone counts as existing.
        QVERIFY(Settings().ValueExists("grid", "WIDTH", false));
        QVERIFY(!Settings().ValueExists("Grid", "Height", false));
        QCOMPARE(Settings().ReadInteger("Grid", "Height", false, 9), 9);

        // The user's own value wins, now and after a restart; other users still see the default.
        Settings().WriteInteger("Grid", "Width", false, 500);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 1), 500);
        Restart();
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 1), 500);
        // On a multi-user installation Kari has a key of her own, so the 500 stored under
        // SingleUser is out of reach and the INI file's 300 shows again.
        Restart("Kari", true);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 1), 300);
        // An ordinary user's write goes to the registry and leaves the shared default in the file
        // as it was.
        QCOMPARE(vn::IniFile(MasterIni()).ReadString("Grid", "Width", ""), QStringLiteral("300"));
    }

    void cacheKeepsFirstRead()
    {
        WriteRegistryInteger(kGridKey, "Width", 10);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 10);
        // Changes the store behind the cache's back. The next read still gives 10, and the
        // lower-case names show that it finds the same cache entry.
        WriteRegistryInteger(kGridKey, "Width", 20);
        WriteMasterIni("[Grid]\r\nDepth=4\r\n");
        QCOMPARE(Settings().ReadInteger("grid", "width", false, 0), 10);
        // A cache entry serves each type from its own slot; an unfilled slot is read from the stores.
        QCOMPARE(Settings().ReadBool("Grid", "Width", false, false), true);
        // The boolean slot was filled while the store held 20, so it stays true although the store
        // now says 0. The integer slot still holds the 10 from the first read.
        WriteRegistryInteger(kGridKey, "Width", 0);
        QCOMPARE(Settings().ReadBool("Grid", "Width", false, true), true);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 10);
        WriteRegistryInteger(kGridKey, "Width", 20);

        // Switching the cache off makes reads go to the store. Switching it on again does not
        // bring back the old 10: the next read takes 20 from the store and keeps that, so the
        // later 30 shows after Restart.
        Settings().SetCacheEnabled(false);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 20);
        Settings().SetCacheEnabled(true);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 20);
        WriteRegistryInteger(kGridKey, "Width", 30);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 20);
        Restart();
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 30);
    }

    void eraseSectionForgetsLongerNamesToo()
    {
        WriteRegistryInteger(kGridKey, "Width", 1);
        WriteRegistryInteger(kGridKey + "Settings", "Width", 2);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 1);
        QCOMPARE(Settings().ReadInteger("GridSettings", "Width", false, 0), 2);
        // Tells the cache from the store: GridSettings is cached as 2 while its key now holds 3.
        WriteRegistryInteger(kGridKey + "Settings", "Width", 3);
        Settings().EraseSection("Grid", false);
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 0), 0);
        // Erasing "Grid" drops cached entries of sections whose names merely begin with it, but
        // removes just its own key. GridSettings is therefore read afresh as 3, neither the cached
        // 2 nor the default 0.
        QCOMPARE(Settings().ReadInteger("GridSettings", "Width", false, 0), 3);
        QVERIFY(!vn::Registry().KeyExists(kGridKey));
    }

    void iniIntegerForms_data()
    {
        // The expected -99 is the default passed to ReadInteger, so it marks text that is refused
        // as a whole. Hex fills all 32 bits, which makes $FFFFFFFF equal -1, while decimal
        // 2147483648 is one above the largest signed value and is refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("0x") << "0x1F" << 31;
        QTest::newRow("0X") << "0X1f" << 31;
        QTest::newRow("dollar") << "$1F" << 31;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("32-bit hex") << "$FFFFFFFF" << -1;
        QTest::newRow("trailing letters") << "12abc" << -99;
        QTest::newRow("0x alone") << "0x" << -99;
        QTest::newRow("empty") << "" << -99;
        QTest::newRow("above 32 bits") << "2147483648" << -99;
        QTest::newRow("decimal comma") << "1,5" << -99;
    }
    void iniIntegerForms()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        WriteMasterIni(("[N]\r\nV=" + text + "\r\n").toLatin1());
        StartMaster();
        QVERIFY(Settings().MasterMode());
        QCOMPARE(Settings().ReadInteger("N", "V", false, -99), expected);
        // Refused text gives the boolean default, false; other numbers count as true unless they
        // are zero.
        QCOMPARE(Settings().ReadBool("N", "V", false, false), expected != 0 && expected != -99);
    }

    void iniFloatForms_data()
    {
        // The expected -1 is the caller's default and marks refused text. A comma is refused both
        // as decimal sign and as grouping, even though the locale set by the test uses it for
        // decimals.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("point") << "2.5" << 2.5;
        QTest::newRow("negative") << "-0.125" << -0.125;
        QTest::newRow("stored form") << "0.33333333333333" << 0.33333333333333;
        QTest::newRow("comma is no separator") << "2,5" << -1.0;
        QTest::newRow("grouping refused") << "1,000.5" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("text") << "abc" << -1.0;
    }
    void iniFloatForms()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // Whatever the locale says about decimal separators.
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        WriteMasterIni(("[N]\r\nF=" + text + "\r\n").toLatin1());
        StartMaster();
        QCOMPARE(Settings().ReadFloat("N", "F", false, -1.0), expected);
        QLocale::setDefault(QLocale::c());
    }

    void iniWriteForms_data()
    {
        // The kind picks the write method: 0 is a float, 1 an integer and 2 a boolean, all carried
        // in one double column. Floats are stored with 14 decimals and a point, so 1.5 becomes
        // "1.50000000000000".
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one third") << 0 << 1.0 / 3 << "0.33333333333333";
        QTest::newRow("one and a half") << 0 << 1.5 << "1.50000000000000";
        QTest::newRow("minus two") << 0 << -2.0 << "-2.00000000000000";
        QTest::newRow("small negative") << 0 << -0.125 << "-0.12500000000000";
        QTest::newRow("integer") << 1 << -5.0 << "-5";
        QTest::newRow("true") << 2 << 1.0 << "1";
        QTest::newRow("false") << 2 << 0.0 << "0";
    }
    void iniWriteForms()
    {
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(QString, stored);
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        StartMaster();
        if (kind == 0)
            Settings().WriteFloat("N", "V", true, value);
        else if (kind == 1)
            Settings().WriteInteger("N", "V", true, int(value));
        else
            Settings().WriteBool("N", "V", true, value != 0);
        // Reset ahead of the comparisons, which return from the function when they fail and would
        // otherwise leave the Norwegian locale to later tests.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(vn::IniFile(MasterIni()).ReadString("N", "V", "<none>"), stored);
        // In master mode the write goes to the INI file alone, so no user hive file comes into
        // being.
        QVERIFY(!QFile::exists(vn::RegistryHiveFile(vn::RegistryHive::CurrentUser)));
    }

    void masterIniWriteErrorsReachTheCaller()
    {
        StartMaster();
        // A value with a line break does not fit on one INI line. The exception passes through the
        // settings object to the caller, unlike a registry write error, which is logged.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, Settings().WriteString("N", "V", false, "two\r\nlines"));
    }

    void registryWriteErrorsAreLoggedNotRaised()
    {
        // A folder where the user's hive file should be makes every write fail.
        QVERIFY(QDir().mkpath(vn::RegistryHiveFile(vn::RegistryHive::CurrentUser)));
        Settings().WriteInteger("Grid", "Width", false, 5);
        // The default 1 shows that a failed write does not leave its 5 in the cache either.
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 1), 1);
        QFile log(vn::LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("TZOLSettings.WriteInteger [Grid]"));
    }

    void registryValueOfAnotherTypeReadsAsTheDefault()
    {
        vn::Registry reg;
        QVERIFY(reg.OpenKey(kGridKey, true));
        reg.WriteString("Width", "wide");
        QCOMPARE(Settings().ReadInteger("Grid", "Width", false, 7), 7);
        const QStringList log = vntest::LogTexts();
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.last(), QStringLiteral("TZOLSettings read [Grid]: Invalid data type for 'Width'"));
    }

    void clampToDesktop_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QPoint>("expected");
        // The furthest position is desktop size less window size: 1920 - 800 = 1120 across and
        // 1080 - 600 = 480 down. A window at exactly 1120 still fits and stays. QRect's right() is
        // one less than left plus width, which matters when changing the arithmetic.
        const QRect desktop(0, 0, 1920, 1080);
        QTest::newRow("inside") << QRect(100, 50, 800, 600) << desktop << QPoint(100, 50);
        QTest::newRow("far left") << QRect(-3000, 10, 800, 600) << desktop << QPoint(0, 10);
        QTest::newRow("above") << QRect(10, -50, 800, 600) << desktop << QPoint(10, 0);
        QTest::newRow("past right and bottom") << QRect(1500, 900, 800, 600) << desktop << QPoint(1120, 480);
        QTest::newRow("right edge exactly") << QRect(1120, 0, 800, 600) << desktop << QPoint(1120, 0);
        // The limits come from the desktop's own left and top, not from zero, so a window at -1500
        // stays on a desktop that begins at -1920.
        QTest::newRow("second monitor on the left") << QRect(-1500, 10, 800, 600) << QRect(-1920, 0, 3840, 1080)
                                                    << QPoint(-1500, 10);
        // Larger than the desktop: right and bottom edges win, so the top-left goes off screen.
        QTest::newRow("larger than desktop") << QRect(0, 0, 2000, 1200) << desktop << QPoint(-80, -120);
    }
    void clampToDesktop()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, desktop);
        QFETCH(QPoint, expected);
        const QRect placed = TZOLSettings::ClampToDesktop(stored, desktop);
        QCOMPARE(placed.topLeft(), expected);
        // The window is moved, not resized, even when it is larger than the desktop. A width of
        // 2000 on 1920 gives a left edge of -80.
        QCOMPARE(placed.size(), stored.size());
    }

    void placementSurvivesARestart()
    {
        Settings().WritePlacement("MainForm", {QRect(40, 30, 300, 200), 2}, false);
        Restart();
        // Starts from other values than those written, so a read that changed nothing would be
        // noticed.
        TFormPlacement placement{QRect(0, 0, 10, 10), 0};
        QVERIFY(Settings().ReadPlacement("MainForm", placement, false));
        QCOMPARE(placement.Bounds, QRect(40, 30, 300, 200));
        QCOMPARE(placement.State, 2);
    }

    // In master mode the placement's five values reach MASTER.INI in one write: the file is put
    // in place (renamed over) once. The creations are watched too, since the kernel would merge
    // renames that follow each other without another event.
    void masterPlacementIsOneWrite()
    {
        // Puts an unrelated section in the file, to show at the end that the placement write keeps
        // it.
        WriteMasterIni("[Other]\r\nKept=1\r\n");
        StartMaster();
        // Non-blocking, so the read loop below ends when the queue is empty instead of waiting for
        // another event.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // A failing QVERIFY returns from the function early, and the guard closes the descriptor
        // then too.
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        // Watches the folder, because a rename puts a different file under the name and a watch on
        // the old file would not report the new one. It is added after the setup writes, so those
        // are not counted.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(vn::ProgramDir()).constData(), IN_MOVED_TO | IN_CREATE) >= 0);
        Settings().WritePlacement("MainForm", {QRect(40, 30, 300, 200), 2}, false);
        int replaced = 0;
        // The buffer is read through inotify_event pointers below and therefore needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // Counts renames onto the INI file and passes over creations. The name is padded
                // with NULs, and building a QByteArray from it stops at the first one.
                replaced += (event->mask & IN_MOVED_TO) && event->len > 0 && QByteArray(event->name) == "VNMASTER.INI";
                // Events vary in size: len is the length of the name with its padding, or zero
                // without a name. One read may return several events.
                p += sizeof(inotify_event) + event->len;
            }
        }
        QCOMPARE(replaced, 1);
        const vn::IniFile ini(MasterIni());
        QCOMPARE(ini.ReadSection("MainForm"), QStringList({"Left", "Top", "Width", "Height", "Window State"}));
        QCOMPARE(ini.ReadString("MainForm", "Window State", ""), QStringLiteral("2"));
        QCOMPARE(ini.ReadString("Other", "Kept", ""), QStringLiteral("1"));
    }

    // Stored values as "name=value"; the placement read over a current one of (5, 7, 100 x 80),
    // minimised.
    void readPlacement_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("state");
        // Left decides whether a placement is stored at all. Without it the call returns false and
        // leaves the current placement alone, even if other values exist.
        QTest::newRow("no Left: nothing read") << QStringList{"Top=1", "Width=2"} << false << QRect(5, 7, 100, 80) << 1;
        // The far-left -3000 comes back unchanged, so reading does not clamp; that is the work of
        // ClampToDesktop.
        QTest::newRow("missing values stay") << QStringList{"Left=-3000"} << true << QRect(-3000, 7, 100, 80) << 1;
        // States run from 0 to 2, and a value outside that range is read as 0 instead of keeping
        // the current 1.
        QTest::newRow("state above 2 is normal") << QStringList{"Left=1", "Window State=5"} << true
                                                 << QRect(1, 7, 100, 80) << 0;
        QTest::newRow("negative state is normal") << QStringList{"Left=1", "Window State=-1"} << true
                                                  << QRect(1, 7, 100, 80) << 0;
        QTest::newRow("maximised") << QStringList{"Left=1", "Window State=2"} << true << QRect(1, 7, 100, 80) << 2;
    }
    void readPlacement()
    {
        QFETCH(QStringList, stored);
        // Writes straight to the registry, so each row can leave out values or hold ones that
        // WritePlacement would not be given. The text before the equals sign is the name, the rest
        // the number.
        for (const QString& value : stored)
            WriteRegistryInteger("Software\\Tarvesk\\Vantrel\\SingleUser\\Dlg", value.section(u'=', 0, 0),
                                 value.section(u'=', 1).toInt());
        TFormPlacement placement{QRect(5, 7, 100, 80), 1};
        QTEST(Settings().ReadPlacement("Dlg", placement, false), "found");
        QTEST(placement.Bounds, "bounds");
        QTEST(placement.State, "state");
    }

    void columnWidthsAndAnswersSurviveARestart()
    {
        Settings().WriteInteger("CompanyGrid", "Column 3", false, 145);
        Settings().WriteInteger("DontAgain", "10069", false, 6);
        Settings().WriteFloat("Zoom", "Factor", false, 1.0 / 3);
        // The name is itself a path, so it is written and later read with encoding on; the flag
        // must be the same both times for the name to match.
        Settings().WriteString("Folders", "C:\\Import\\SIE", true, "/home/ola/sie");
        Settings().WriteSectionVersion("CompanyGrid", false);
        // Drops the cache, so everything below has to come from the stored files.
        Restart();
        QCOMPARE(Settings().ReadInteger("CompanyGrid", "Column 3", false, 0), 145);
        QCOMPARE(Settings().ReadInteger("DontAgain", "10069", false, 0), 6);
        QCOMPARE(Settings().ReadFloat("Zoom", "Factor", false, 0), 1.0 / 3);
        QString folder, version;
        Settings().ReadString("Folders", "C:\\Import\\SIE", folder, true);
        Settings().ReadString("CompanyGrid", "SectionVersion", version, false);
        QCOMPARE(folder, QStringLiteral("/home/ola/sie"));
        // WriteSectionVersion stores the global short version, set by Restart, under the name
        // "SectionVersion".
        QCOMPARE(version, QStringLiteral("2021.1"));
    }

    void userKeys_data()
    {
        // On a single-user installation the user name is left out of the path, so Kari sees the 42
        // that Ola wrote. With several users the name is part of the path and Kari gets the
        // default 0.
        QTest::addColumn<bool>("multiUser");
        QTest::addColumn<QString>("firstBase");
        QTest::addColumn<int>("secondSees");
        QTest::newRow("single user shares SingleUser")
            << false << "\\Software\\Tarvesk\\Vantrel\\SingleUser\\" << 42;
        QTest::newRow("multi-user keeps users apart") << true << "\\Software\\Tarvesk\\Vantrel\\Ola\\" << 0;
    }
    void userKeys()
    {
        QFETCH(bool, multiUser);
        QFETCH(QString, firstBase);
        QFETCH(int, secondSees);
        Restart("Ola", multiUser);
        QCOMPARE(Settings().BasePath(), firstBase);
        QVERIFY(!Settings().MasterMode());
        Settings().WriteInteger("S", "V", false, 42);
        Restart("Kari", multiUser);
        QCOMPARE(Settings().ReadInteger("S", "V", false, 0), secondSees);
    }

    void masterModeFollowsTheGlobalUser()
    {
        // The name given to Init does not make a master; the global user does.
        Restart("MASTER", true, "Ola");
        QVERIFY(!Settings().MasterMode());
        QCOMPARE(Settings().BasePath(), QStringLiteral("\\Software\\Tarvesk\\Vantrel\\MASTER\\"));
        StartMaster();
        QVERIFY(Settings().MasterMode() && Settings().IniMode());
        QCOMPARE(Settings().IniPath(), vn::ProgramDir() + "/VNMASTER.INI");
    }

    void initAppKey()
    {
        // Sets the company and program that the free functions below build their key from, so it
        // has to come before them. That key has no user part and is separate from the settings
        // object's path.
        SetInitAppKey("Tarvesk", "Vantrel");
        QCOMPARE(ReadInitAppInteger("Left", -1, false), -1);
        WriteInitAppInteger("Left", 12, false);
        WriteInitAppBool("Maximised", true, false);
        WriteInitAppString("TempFilePath", "/tmp/x\\y", true);
        QCOMPARE(ReadInitAppInteger("left", -1, false), 12);
        QVERIFY(ReadInitAppBool("Maximised", false, false));
        QCOMPARE(ReadInitAppString("TempFilePath", "", true), QStringLiteral("/tmp/x\\y"));
        QVERIFY(vn::Registry().KeyExists("Software\\Tarvesk\\Vantrel\\Init-App"));
        // Left was stored as an integer. These functions pass the type error on, where the
        // settings object logs it and returns the default.
        QVERIFY_THROWS_EXCEPTION(ERegistryException, ReadInitAppString("Left", "", false));
    }

    void commonSettingsPath()
    {
        InitCommonSettings("Tarvesk");
        // Checked before the calls below, which go through the returned pointer.
        QVERIFY(GetZolCommonSettings());
        QCOMPARE(GetZolCommonSettings()->Path(), QStringLiteral("Software\\Tarvesk\\Common settings\\"));
        // The machine-wide half is opened for reading only, so changes have to go through the
        // current user's half.
        QVERIFY(GetZolCommonSettings()->LocalMachine().ReadOnly());
        QVERIFY(!GetZolCommonSettings()->CurrentUser().ReadOnly());
    }
};

VN_TEST_CLASS(TstZolSettings);
#include "tst_ZolSettings.moc"
