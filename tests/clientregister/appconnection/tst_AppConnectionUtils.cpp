/*
 * Checks how version texts are parsed and compared, what a command record derives from its
 * arguments, how the application table is searched and how a program's path is found in the
 * registry. Most of the early tests are table driven: a slot ending in _data fills the rows, and
 * Qt Test runs the slot of the same name once per row. The tests share no members. The last one
 * writes the registry hive file itself before it asks for a path.
 */
#include "common/TestSupport.h"
#include "clientregister/appconnection/AppConnectionUtils.h"
#include "clientregister/appconnection/ApplicationCommandInstance.h"
#include "clientregister/appconnection/ZolApplications.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTest>

class TstAppConnectionUtils : public QObject
{
    Q_OBJECT
private slots:
    // All rows are compared with the fixed minimum 2015.2. "2014.9" fails although 9 is above 2,
    // so the major number decides before the minor one, and an equal version is enough.
    void isVersionAtLeast_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("atLeast");
        QTest::newRow("later minor") << "2015.3" << true;
        QTest::newRow("later major") << "2016.1" << true;
        QTest::newRow("earlier major, later minor") << "2014.9" << false;
        QTest::newRow("equal") << "2015.2" << true;
        QTest::newRow("earlier with build") << "2014.2.9" << false;
        // A text that cannot be parsed counts as below the minimum and raises nothing.
        QTest::newRow("no point") << "2015" << false;
    }
    void isVersionAtLeast()
    {
        QFETCH(QString, version);
        QFETCH(bool, atLeast);
        QCOMPARE(TAppConnectionUtils::IsVersionAtLeast(version, QStringLiteral("2015.2")), atLeast);
    }

    // Two or three numeric parts are accepted and a missing build becomes 0, so "2015.2" gives
    // 2015, 2, 0.
    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("major.minor") << "2015.2" << true << QList<int>{2015, 2, 0};
        QTest::newRow("with build") << "2015.2.7" << true << QList<int>{2015, 2, 7};
        QTest::newRow("no point") << "2015" << false << QList<int>{};
        QTest::newRow("letters") << "2015.b" << false << QList<int>{};
        QTest::newRow("empty") << "" << false << QList<int>{};
        QTest::newRow("four parts") << "1.2.3.4" << false << QList<int>{};
    }
    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QFETCH(QList<int>, parts);
        int major = -1, minor = -1, build = -1;
        QCOMPARE(TAppConnectionUtils::ParseVersion(text, major, minor, build), parsed);
        // The parts are compared only after a successful parse; what a failed one leaves in the
        // outputs is not laid down here. The extra parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        if (parsed)
            QCOMPARE((QList<int>{major, minor, build}), parts);
    }

    // The year number is one more than the year in which the fiscal year ends:
    // 2020-07-01-2021-06-30 gives 2022, as the calendar year 2021 does, so the starting year has
    // no influence.
    void commandRecord_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fiscalYear");
        QTest::addColumn<QString>("heldFolder");
        QTest::addColumn<int>("yearNumber");
        QTest::newRow("folder gets a backslash") << "C:\\Klient\\Ny" << "2021-01-01-2021-12-31" << "C:\\Klient\\Ny\\" << 2022;
        QTest::newRow("folder keeps its backslash") << "C:\\Ny\\" << "2020-07-01-2021-06-30" << "C:\\Ny\\" << 2022;
        QTest::newRow("empty stays empty, no fiscal year") << "" << "" << "" << 0;
    }
    void commandRecord()
    {
        QFETCH(QString, folder);
        QFETCH(QString, fiscalYear);
        QFETCH(QString, heldFolder);
        QFETCH(int, yearNumber);
        const TApplicationCommandInstance command(QStringLiteral("TarveskVantrel"), false, -25, 3, QStringLiteral("hemlig"),
                                                  QStringLiteral("ADM"), 2, folder, QString(), QString(), fiscalYear,
                                                  QStringLiteral("{G}"), QString(), QStringLiteral("Goto"), QString(), 1,
                                                  -1, QStringLiteral("0"));
        QCOMPARE(command.NewFileFolderPath, heldFolder);
        QCOMPARE(command.FiscalYearNumber(), yearNumber);
        QCOMPARE(command.NoOfExecutionTries, 0);
    }

    // One line per field; the administrator's signature and password show "***" when set.
    void commandText()
    {
        // Local takes no user, folder or process, so the text shows what the record holds by
        // default: process id -1, status 1 and blank secrets.
        TApplicationCommandInstance command = TApplicationCommandInstance::Local(
            QStringLiteral("TarveskVantrel"), QStringLiteral("Open"), QStringLiteral("Goto"), QStringLiteral("0"));
        QString text = command.ToString();
        QVERIFY(text.startsWith(QStringLiteral("\r\n   ApplicationId:      TarveskVantrel\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n   ProcessId:          -1\r\n   ProcessStatus:      1\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n   AdminSignature:     \r\n   AdminPassword:      \r\n")));
        QVERIFY(text.endsWith(QStringLiteral("\r\n   NoOfExecutionTries: 0\r\n   IsHandled:          False")));
        // The text begins with a line break and ends without one, so 19 breaks mean 19 field
        // lines. Adding a field to ToString changes this number.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 19);
        command.AdminSignature = QStringLiteral("ADM");
        command.AdminPassword = QStringLiteral("hemlig");
        text = command.ToString();
        QVERIFY(text.contains(QStringLiteral("\r\n   AdminSignature:     ***\r\n   AdminPassword:      ***\r\n")));
        // The whole text is searched, so a secret printed on some other line would be found too.
        // The search for "ADM" respects letter case and does not hit the labels, which are spelled
        // "Admin".
        QVERIFY(!text.contains(QStringLiteral("hemlig")));
        QVERIFY(!text.contains(QStringLiteral("ADM")));
    }

    void findByKey()
    {
        const TZolApplications applications;
        QCOMPARE(applications.Count(), 16);
        // The key is given in lower case on purpose: the lookup ignores letter case.
        const TZolApplicationInfo* own = applications.FindByKey(QStringLiteral("tarveskvantrel"));
        QVERIFY(own);
        QCOMPARE(own->ApplicationId(), 15);
        QCOMPARE(own->SubKey(), QStringLiteral("Vantrel"));
        QCOMPARE(own->BasePath(), QStringLiteral("SOFTWARE\\Tarvesk\\Roderuzodurido\\DefaultApps\\"));
        QCOMPARE(applications.FindByKey(QStringLiteral("TarveskQuintørel"))->ApplicationId(), 16);
        // An unknown key gives a null pointer, so callers have to test the result before using it.
        QVERIFY(!applications.FindByKey(QStringLiteral("TarveskUnknown")));
        // Neighbours must be strictly ascending without regard to case, which also rules out two
        // keys that differ only in case. A new entry has to go in its sorted place.
        for (int i = 1; i < applications.Count(); ++i)
            QVERIFY(QString::compare(applications.At(i - 1).ProductKey(), applications.At(i).ProductKey(), Qt::CaseInsensitive) < 0);
    }

    // The registration under the edition's key names a further key holding the program's paths.
    void getAppPath()
    {
        QFile machine(vn::RegistryHiveFile(vn::RegistryHive::LocalMachine));
        QVERIFY(machine.open(QIODevice::WriteOnly));
        // The lookup takes two steps: the value "2021" under Harvedål holds the path of a second
        // key, and that key holds ExecPath, StartPath and IsBureauReady. Inside values the hive
        // doubles its backslashes, hence four in the literal.
        machine.write(u"VANTREL-REGISTRY 1\n"
                      "[SOFTWARE\\Tarvesk\\Roderuzodurido\\DefaultApps\\Harvedål]\n"
                      "\"2021\"=sz:\"SOFTWARE\\\\Tarvesk\\\\Harvedål\\\\2021\"\n"
                      "[SOFTWARE\\Tarvesk\\Harvedål\\2021]\n"
                      "\"ExecPath\"=sz:\"/opt/harvedal/harvedal\"\n"
                      "\"StartPath\"=sz:\"/opt/harvedal/\"\n"
                      "\"IsBureauReady\"=dword:00000001\n"_qs.toUtf8());
        // Closing flushes the text to disk before GetAppPath reads it.
        machine.close();
        const TZolApplications applications;
        const TZolApplicationInfo* info = applications.FindByKey(QStringLiteral("TarveskHarvedål"));
        QString program, start;
        bool bureau = false;
        QVERIFY(info->GetAppPath(QStringLiteral("2021"), program, start, bureau));
        QCOMPARE(program, QStringLiteral("/opt/harvedal/harvedal"));
        QCOMPARE(start, QStringLiteral("/opt/harvedal/"));
        QVERIFY(bureau);
        // The outputs still hold the 2021 answer here. A version that is not registered must empty
        // the path as well as return false.
        QVERIFY(!info->GetAppPath(QStringLiteral("2020"), program, start, bureau));
        QVERIFY(program.isEmpty());
        // This application is in the table but has no key in the hive, which gives false too.
        QVERIFY(!applications.FindByKey(QStringLiteral("TarveskPelmar"))->GetAppPath(QStringLiteral("2021"), program, start, bureau));
    }
};

VN_TEST_CLASS(TstAppConnectionUtils);
#include "tst_AppConnectionUtils.moc"
