/*
 * Checks what the program takes from its start: the command line read into the global record, the
 * lines by which one start passes its command line to another, the start folder and the network
 * setting. Before every test the global record is made anew and the current folder becomes a
 * temporary one holding g.vtr, so relative names resolve there. The parsing tests turn the filled
 * record back into "name=value" texts and compare the sorted lists. A row therefore fails on a
 * value that is missing and also on one that should not have been set.
 */
#include "common/TestSupport.h"
#include "framework/ClientRegisterConnection.h"
#include "framework/GloClass.h"
#include "framework/SeStartup.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The command-line values of the global record that are set, as "name=value".
QStringList SetValues(const TGloClass& glo)
{
    // An empty value counts as not set, so a switch given without its value does not show up in
    // this part of the list.
    const QList<std::pair<const char*, QString>> values{
        {"user", glo.CommandLineUser()},   {"handOver", glo.HandOverId()},  {"respite", glo.RespiteValue()},
        {"client", glo.ClientId()},        {"password", glo.CommandLinePassword()}, {"PE", glo.PeValue()},
        {"SE", glo.SeValue()},             {"ST", glo.StValue()},           {"DI", glo.DiValue()},
        {"AI", glo.AiValue()},             {"newFile", glo.NewFileName()},  {"document", glo.DocumentFile()},
        {"SF", glo.SfValue()},             {"V", glo.VValue()}};
    QStringList set;
    for (const auto& [name, value] : values) {
        if (!value.isEmpty())
            set << QLatin1String(name) + u'=' + value;
    }
    // These three are flags without a value and are listed as plain words.
    if (glo.EmbeddedStart())
        set << QStringLiteral("embedded");
    if (glo.ClientProgramStart())
        set << QStringLiteral("winklient");
    if (glo.VGiven())
        set << QStringLiteral("V given");
    return set;
}

// "%dir" in a text stands for the test's working folder.
QStringList InDir(QStringList texts, const QString& dir)
{
    for (QString& text : texts)
        text.replace(QStringLiteral("%dir"), dir);
    return texts;
}

// Creates an empty file, or empties an existing one. A failing QVERIFY leaves just this helper:
// the failure is recorded, but the calling test runs on.
void TouchFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TstSeStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel")); }
    void init()
    {
        // A fresh record; making it points the global data at this test's program folder.
        FreeGloClass();
        GetGloClass();
        QVERIFY(m_dir.isValid());
        // Remembered before the change so that cleanup can go back. Otherwise the process would
        // still stand in the temporary folder when it is removed.
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // Several rows depend on this file being there: an existing first parameter is taken as
        // the document, whereas a plain word becomes the user.
        TouchFile(m_dir.filePath(QStringLiteral("g.vtr")));
    }
    void cleanup() { QDir::setCurrent(m_previous); }

    void startupCommandLine_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QStringList>("expected");
        const QString long20 = QStringLiteral("abcdefghijklmnopqrst");
        const QString long100 = QString(100, u'7');
        const QString longPath = QStringLiteral("/D/") + QString(300, u'p') + QStringLiteral(".vtr");
        // The user is stored in capitals, so "ola" becomes "OLA".
        QTest::newRow("plain word is the user") << QStringList{"ola", "/C12345"}
                                                << QStringList{"user=OLA", "client=12345"};
        // The 20 letters are cut to 18 and the 100 digits to 80, while the path of more than 300
        // characters is kept whole. mid(2) drops the "/D" in front of it.
        QTest::newRow("widths 18 and 80, paths whole")
            << QStringList{long20, "/C" + long100, longPath}
            << QStringList{"user=ABCDEFGHIJKLMNOPQR", "client=" + long100.left(80), "document=" + longPath.mid(2)};
        // A lone period switch also answers for "/P", as the peers rely on.
        QTest::newRow("existing first file without /D")
            << QStringList{"g.vtr", "/PE202112"} << QStringList{"PE=202112", "password=E202112", "document=g.vtr"};
        // The quotes are taken off before the file is looked for.
        QTest::newRow("quoted existing first file") << QStringList{"\"g.vtr\""} << QStringList{"document=g.vtr"};
        // An absolute path starts with a slash like a switch does. Because it exists it is not
        // read as one, and since it is not the first parameter it does not become the document
        // either.
        QTest::newRow("an existing path is no switch")
            << QStringList{"/C1", "%dir/g.vtr"} << QStringList{"client=1"};
        // "/PE202112" also begins with "/P" and comes first, yet the password is taken from the
        // real "/P". In "/NF" the name ends at the closing quote, so the x behind it is dropped.
        QTest::newRow("period before password")
            << QStringList{"/PE202112", "/Pgeheim", "/SE3", "/ST4", "/#DI=5", "/#AI=6", "/NF\"ny.vtr\"x"}
            << QStringList{"password=geheim", "PE=202112", "SE=3", "ST=4", "DI=5", "AI=6", "newFile=ny.vtr"};
        // The values of "/SF" and "/V" are put in capitals. "/V" leaves a value and also a mark
        // that it was given.
        QTest::newRow("hand-over and register switches")
            << QStringList{"/R_R_ID42", "/RESPITE9", "/WINKLIENT", "-Embedding", "/SFab", "/Vx"}
            << QStringList{"handOver=42", "respite=9", "SF=AB", "V=X", "embedded", "winklient", "V given"};
        QTest::newRow("a hyphen is no user") << QStringList{"ola-n"} << QStringList{};
    }
    void startupCommandLine()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QStringList, expected);
        TGloClass& glo = GetGloClass();
        // "%dir" is filled in here and not in the data function, which has no access to the folder
        // of the running test through its own rows.
        ParseStartupCommandLine(glo, InDir(parameters, QDir::currentPath()));
        QStringList actual = SetValues(glo);
        actual.sort();
        expected.sort();
        QCOMPARE(actual, expected);
    }

    void registerGetsTheLogin()
    {
        TGloClass& glo = GetGloClass();
        // Creating the connection is enough to make it the one that ClientRegisterConnection
        // returns.
        TVorakConnectionBase connection;
        QCOMPARE(ClientRegisterConnection(), &connection);
        ParseStartupCommandLine(glo, {QStringLiteral("ola"), QStringLiteral("/Pgeheim")}, &connection);
        QCOMPARE(connection.UserName(), QStringLiteral("OLA"));
        QCOMPARE(connection.Password(), QStringLiteral("geheim"));

        // Once the record holds an application state and a password of its own, these go to the
        // connection, and the "/P" of the command line no longer counts.
        glo.SetAppState(QStringLiteral("KARI"));
        glo.SetPassword(QStringLiteral("ABCDE"));
        ParseStartupCommandLine(glo, {QStringLiteral("/Pgeheim")}, &connection);
        QCOMPARE(connection.UserName(), QStringLiteral("KARI"));
        QCOMPARE(connection.Password(), QStringLiteral("ABCDE"));
    }

    void startFolder()
    {
        TGloClass& glo = GetGloClass();
        const QString here = QDir::currentPath() + u'/';
        // With nothing stored, the current folder is returned with a closing slash. The next check
        // shows that this reading also stored it, there without the slash.
        QCOMPARE(ReadStartFolder(glo), here);
        QCOMPARE(ReadInitAppString(QStringLiteral("StartDir"), QString(), false), QDir::currentPath());

        QTemporaryDir other;
        WriteInitAppString(QStringLiteral("StartDir"), other.path(), false);
        glo.SetDocumentFile(QStringLiteral("g.vtr"));
        // The stored folder exists and is used, although a document is set and the current folder
        // is a different one.
        QCOMPARE(ReadStartFolder(glo), other.path() + u'/');
        // A stored folder that does not exist is passed over in favour of the current one.
        WriteInitAppString(QStringLiteral("StartDir"), other.path() + QStringLiteral("/gone"), false);
        QCOMPARE(ReadStartFolder(glo), here);
    }

    void networkSwitch()
    {
        const QString appCode = QStringLiteral("VN");
        // No settings file exists yet, and that counts as no network installation.
        QVERIFY(!IsNetworkInstallation(appCode));
        // The file name is the application code followed by MASTER.INI. Each change is seen by the
        // next call, so the answer is read from the file again and not remembered.
        vn::IniFile ini(GetZOLGlobal().ProgramFolder() + QStringLiteral("VNMASTER.INI"));
        ini.WriteString(QStringLiteral("Common"), QStringLiteral("IsNetworkActive"), QStringLiteral("1"));
        QVERIFY(IsNetworkInstallation(appCode));
        ini.WriteString(QStringLiteral("Common"), QStringLiteral("IsNetworkActive"), QStringLiteral("0"));
        QVERIFY(!IsNetworkInstallation(appCode));
    }

    void handedOverLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("document") << QStringList{"/D/home/ola/g.vtr"} << QStringList{"document=/home/ola/g.vtr"};
        QTest::newRow("client with period") << QStringList{"/C12345", "/PE202112"}
                                            << QStringList{"client=12345", "PE=202112"};
        // Blanks in front are skipped, "/d" works like "/D", and the quotes around a name are
        // removed.
        QTest::newRow("blanks before a switch") << QStringList{"  /d/srv/a.vtr", " /NF\"ny.vtr\""}
                                                << QStringList{"document=/srv/a.vtr", "newFile=ny.vtr"};
        // A switch counts at the start of a line and not further in. Unlike on the command line, a
        // plain word such as "ola" does not become the user either.
        QTest::newRow("a switch inside a line is none") << QStringList{"x/Dy", "ola /C1"} << QStringList{};
        QTest::newRow("kept values") << QStringList{"/SE1", "/ST2", "/#DI=3", "/#AI=4"}
                                     << QStringList{"SE=1", "ST=2", "DI=3", "AI=4"};
    }
    void handedOverLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        TGloClass& glo = GetGloClass();
        // What an earlier hand-over left is cleared first.
        glo.SetDocumentFile(QStringLiteral("old.vtr"));
        // In the rows without a period this value would turn up as an extra "PE=201912" if it were
        // not cleared.
        glo.SetPeValue(QStringLiteral("201912"));
        ReadHandedOverLines(glo, lines);
        QStringList actual = SetValues(glo);
        actual.sort();
        expected.sort();
        QCOMPARE(actual, expected);
    }

    void handOverLines_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("nothing: only to the front") << QStringList{} << QStringList{};
        // The first file gets the "/D" it was given without, and its full path, since a relative
        // name would mean something else in a process with another current folder.
        QTest::newRow("existing first file") << QStringList{"g.vtr", "/C1"} << QStringList{"/D%dir/g.vtr", "/C1"};
        // This file does not exist; a name behind "/D" is completed from the current folder all
        // the same.
        QTest::newRow("relative /D") << QStringList{"/Dsub/b.vtr", "/PE202112"}
                                     << QStringList{"/D%dir/sub/b.vtr", "/PE202112"};
        QTest::newRow("quoted absolute /D") << QStringList{"/D\"/home/ola/g.vtr\""}
                                            << QStringList{"/D/home/ola/g.vtr"};
        // As in parsing, an existing path after the first place is not a document, so it is not
        // passed on.
        QTest::newRow("a later existing path is left out") << QStringList{"/C1", "%dir/g.vtr"}
                                                           << QStringList{"/C1"};
    }
    void handOverLines()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QStringList, lines);
        QCOMPARE(HandOverLines(InDir(parameters, QDir::currentPath())), InDir(lines, QDir::currentPath()));
    }

private:
    // One folder serves all tests of this class, because Qt runs them on the same object. Files
    // written by one test are still there in the next.
    QTemporaryDir m_dir;
    QString m_previous;
};

VN_TEST_CLASS(TstSeStartup);
#include "tst_SeStartup.moc"
