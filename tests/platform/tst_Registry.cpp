/*
 * Checks a registry kept in files, with nested keys, typed values and separate hives for the user
 * and the machine. Tests write through one accessor and read through another, or go to the hive
 * file itself, which is the state all accessors of a hive share. Some tests put the file together
 * by hand to imitate another process, a prepared machine hive or damaged content.
 */
#include "common/TestSupport.h"
#include "platform/FolderRoles.h"
#include "platform/Registry.h"

#include <QTest>
#include <sys/stat.h>
#include <thread>

using vn::Registry;
using vn::RegistryHive;

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. A failed or short write ends the test program through qFatal, since
// the checks that follow would otherwise look at the wrong content.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TstRegistry : public QObject
{
    Q_OBJECT
private slots:
    void typedValuesSurviveANewAccessor()
    {
        {
            // The inner block destroys this accessor before the next one is made, so the values
            // read below come from what was stored.
            Registry reg;
            QVERIFY(reg.OpenKey("\\Software\\Tarvesk\\Vantrel\\SingleUser\\Grid", true));
            reg.WriteString("Folder", "C:\\Data\\Vantrel");
            reg.WriteInteger("Width", -5);
            reg.WriteBool("Visible", true);
            reg.WriteFloat("Zoom", 1.5);
            reg.WriteBinaryData("Raw", QByteArray("\x00\xFF", 2));
        }
        Registry reg;
        // Other case in the key and value names, and no leading backslash, must lead to the same
        // place.
        QVERIFY(reg.OpenKeyReadOnly("software\\TARVESK\\vantrel\\singleuser\\grid"));
        QCOMPARE(reg.ReadString("folder"), QStringLiteral("C:\\Data\\Vantrel"));
        QCOMPARE(reg.ReadInteger("WIDTH"), -5);
        QVERIFY(reg.ReadBool("Visible"));
        QCOMPARE(reg.ReadFloat("Zoom"), 1.5);
        QCOMPARE(reg.ReadBinaryData("Raw"), QByteArray("\x00\xFF", 2));
        // A float has no type of its own and is kept as binary data.
        QCOMPARE(reg.GetDataType("Zoom"), vn::RegDataType::Binary);
        // Names come back in the order they were first written and in the spelling used then.
        QCOMPARE(reg.GetValueNames(), QStringList({"Folder", "Width", "Visible", "Zoom", "Raw"}));
    }

    void userHiveIsPrivate()
    {
        Registry reg;
        QVERIFY(reg.OpenKey("Software\\Tarvesk", true));
        reg.WriteInteger("X", 1);
        const QString file = vn::RegistryHiveFile(RegistryHive::CurrentUser);
        QCOMPARE(QFileInfo(file).path(), vn::ConfigDir());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Owner may read and write, group and others nothing. The mask removes the file type bits
        // that stat() puts in the same field.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void wrongTypesAndMissingValues()
    {
        Registry reg;
        QVERIFY(reg.OpenKey("Software\\T", true));
        reg.WriteString("Text", "12");
        reg.WriteInteger("Number", 12);
        // The type is the one ReadFloat() expects, but three bytes cannot hold a double, so the
        // length has to be checked too.
        reg.WriteBinaryData("Short", QByteArray("abc"));
        // Values are not converted between types: the text "12" is no integer, although it looks
        // like one.
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadInteger("Text"));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadString("Number"));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadInteger("Missing"));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadFloat("Short"));
        // A missing text reads as empty where a missing integer raises, so ValueExists() is what
        // tells a missing text from an empty one.
        QCOMPARE(reg.ReadString("Missing"), QString());
        QVERIFY(!reg.ValueExists("Missing"));
        // Rewriting with another type replaces the value and keeps the name's spelling.
        reg.WriteInteger("TEXT", 3);
        QCOMPARE(reg.ReadInteger("Text"), 3);
        QCOMPARE(reg.GetValueNames().first(), QStringLiteral("Text"));
    }

    void namesAndTextsWithAnyCharacters()
    {
        // Contains what the file format itself uses: backslash, quotes, equals sign, brackets and
        // a line break. Written without escaping, this name would be read back as several lines,
        // one of them looking like a key.
        const QString name = QStringLiteral("C:\\Data\\\"x\"=y\n[z]\tø€");
        const QString text = QStringLiteral("line 1\r\nline 2 \\ \" \x01 æøå");
        {
            Registry reg;
            QVERIFY(reg.OpenKey("Software\\Æ Ø [x] = y", true));
            reg.WriteString(name, text);
        }
        Registry reg;
        // Small æ and ø find the key created with Æ and Ø, so ignoring case reaches beyond ASCII.
        QVERIFY(reg.OpenKey("software\\æ ø [x] = y", false));
        QCOMPARE(reg.GetValueNames(), QStringList({name}));
        QCOMPARE(reg.ReadString(name), text);
    }

    void keysOpenCreateAndDelete()
    {
        Registry reg;
        QVERIFY(!reg.OpenKey("Software\\A\\B", false));
        // An empty part between two backslashes is refused even when creation is allowed, and so
        // is a control character in a key name.
        QVERIFY(!reg.OpenKey("Software\\\\B", true));
        QVERIFY(!reg.OpenKey("Software\\Bad\x01Name", true));
        QVERIFY(reg.OpenKey("Software\\A\\B", true));
        // Relative to the open key, and absolute with a leading "\".
        QVERIFY(reg.OpenKey("C\\D", true));
        QCOMPARE(reg.CurrentPath(), QStringLiteral("Software\\A\\B\\C\\D"));
        // Without the leading backslash this would be looked up below the open key D.
        QVERIFY(reg.OpenKey("\\Software\\A", false));
        QVERIFY(reg.OpenKey("\\Software\\A\\Other", true));
        reg.CloseKey();
        QVERIFY(reg.KeyExists("Software\\A\\B\\C"));
        QVERIFY(reg.OpenKey("Software\\A", false));
        QCOMPARE(reg.GetKeyNames(), QStringList({"B", "Other"}));
        // Relative to the open Software\A. B goes together with C and D below it, so the second
        // call finds nothing to delete.
        QVERIFY(reg.DeleteKey("B"));
        QVERIFY(!reg.DeleteKey("B"));
        QCOMPARE(reg.GetKeyNames(), QStringList({"Other"}));
        QVERIFY(!reg.KeyExists("\\Software\\A\\B\\C\\D"));
    }

    void localMachineIsReadOnly()
    {
        // The file is written directly because the accessor refuses to write to this hive. It has
        // a header line, a key in brackets, then a quoted name with type and value.
        WriteAll(vn::RegistryHiveFile(RegistryHive::LocalMachine),
                 "VANTREL-REGISTRY 1\n[Software\\Tarvesk\\Common settings]\n\"Server\"=sz:\"bureau\"\n");
        Registry reg(RegistryHive::LocalMachine);
        QVERIFY(reg.ReadOnly());
        // Creating a key here fails with false, while writing a value raises.
        QVERIFY(!reg.OpenKey("Software\\Tarvesk\\New", true));
        QVERIFY(reg.OpenKey("Software\\Tarvesk\\Common settings", false));
        QCOMPARE(reg.ReadString("Server"), QStringLiteral("bureau"));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.WriteString("Server", "x"));
    }

    void seesChangesMadeByOthers()
    {
        Registry reg;
        QVERIFY(reg.OpenKey("Software\\X", true));
        reg.WriteInteger("N", 1);
        // Read once before the file changes, so the accessor has already seen 1 and must notice
        // the new content by itself.
        QCOMPARE(reg.ReadInteger("N"), 1);
        // Another process rewrites the file in place.
        WriteAll(vn::RegistryHiveFile(RegistryHive::CurrentUser),
                 "VANTREL-REGISTRY 1\n[Software]\n[Software\\X]\n\"N\"=dword:0000002a\n");
        // Hexadecimal 2a is 42, read without opening the key again.
        QCOMPARE(reg.ReadInteger("N"), 42);
    }

    void damagedLinesAreSkippedAndKept()
    {
        const QString file = vn::RegistryHiveFile(RegistryHive::CurrentUser);
        vn::EnsureConfigDir();
        // Two lines cannot be read: the bare word, and B, as zz is not hexadecimal. A and C on
        // either side of them must still be found.
        const QByteArray damaged = "VANTREL-REGISTRY 1\n[Software\\X]\n\"A\"=dword:00000001\ngarbage\n"
                                   "\"B\"=dword:zz\n\"C\"=sz:\"ok\"\n";
        WriteAll(file, damaged);
        Registry reg;
        QVERIFY(reg.OpenKey("Software\\X", false));
        QCOMPARE(reg.GetValueNames(), QStringList({"A", "C"}));
        // This write saves the hive without the unreadable lines; the damaged bytes remain in the
        // .bad file beside it.
        reg.WriteInteger("D", 4);
        QCOMPARE(ReadFileBytes(file + ".bad"), damaged);
        QVERIFY(!ReadFileBytes(file).contains("garbage"));
        QCOMPARE(reg.GetValueNames(), QStringList({"A", "C", "D"}));
    }

    // What can be read is read: a file without its header keeps its first key, and the values
    // below a key line that cannot be read go with it instead of to the key before.
    void damagedKeysKeepTheirValuesApart()
    {
        const QString file = vn::RegistryHiveFile(RegistryHive::CurrentUser);
        vn::EnsureConfigDir();
        const QByteArray damaged = vntest::SharedFixtureBytes("hostile/misattributed-values-user.reg");
        QVERIFY(!damaged.isEmpty());
        WriteAll(file, damaged);
        Registry reg;
        QVERIFY(reg.OpenKeyReadOnly("\\Software\\X"));
        QCOMPARE(reg.GetValueNames(), QStringList{"A"});
        QVERIFY(reg.OpenKeyReadOnly("\\Software\\Y"));
        QCOMPARE(reg.GetValueNames(), QStringList{"B"});
        reg.CloseKey();
        // Creating a key changes the hive and so rewrites the file, which is when the .bad copy is
        // needed.
        QVERIFY(reg.OpenKey("\\Software\\Z", true));
        QCOMPARE(vntest::FileBytes(file + ".bad"), damaged);
        QVERIFY(reg.OpenKeyReadOnly("\\Software\\Y"));
        QCOMPARE(reg.GetValueNames(), QStringList{"B"});
        // C must be gone from the rewritten file altogether, not just absent from the two keys
        // looked at above.
        QVERIFY(!vntest::FileBytes(file).contains("\"C\""));
    }

    void concurrentWritersLoseNothing()
    {
        // Each thread has its own accessor and key, but all three save to one hive file. A save
        // based on an outdated read would wipe out what another thread had just written, and fewer
        // than 25 names would be left under some key.
        auto writer = [](int id) {
            Registry reg;
            // A key that cannot be opened shows up in the main thread, where the check below fails
            // to open it.
            if (!reg.OpenKey(QStringLiteral("Software\\W%1").arg(id), true))
                return;
            for (int i = 0; i < 25; ++i)
                reg.WriteInteger(QStringLiteral("V%1").arg(i), i);
        };
        std::thread a(writer, 1), b(writer, 2), c(writer, 3);
        a.join();
        b.join();
        c.join();
        Registry reg;
        for (int id = 1; id <= 3; ++id) {
            // The leading backslash matters from the second round on, when the previous key is
            // still open and a relative path would start there.
            QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\W%1").arg(id), false));
            QCOMPARE(reg.GetValueNames().size(), 25);
        }
    }
};

VN_TEST_CLASS(TstRegistry);
#include "tst_Registry.moc"
