/*
 * Checks the bureau flags, the version comparison, the period keys and the checked-out folder
 * against registry values that each test prepares itself. Machine values are written straight into
 * the hive file, user values go through vn::Registry, and the object or function under test is
 * called after that. The flag tests build their manager once the switches are stored, then change
 * it through its setters and compare both its getters and what its observers heard. The period
 * tests need no registry and work on one key for the year 2015.
 */
#include "clientregister/BureauFlags.h"
#include "common/TestSupport.h"
#include "platform/FolderRoles.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The hive file text spells the same path without the outer backslashes, so the two forms must be
// changed together.
const QString kKey = QStringLiteral("\\SOFTWARE\\Tarvesk\\Tolm\u00e5\\");

// The machine hive is read-only to the program; tests write its file directly.
void WriteMachineHive(const QString& body)
{
    QFile file(vn::RegistryHiveFile(vn::RegistryHive::LocalMachine));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncating means a call replaces the whole hive: values from an earlier call are gone, and
    // the body has to carry its own section line. UTF-8 is needed for the letter outside ASCII in
    // the key path.
    file.write(QByteArrayLiteral("VANTREL-REGISTRY 1\n") + body.toUtf8());
}

void WriteUserSwitch(const QString& name, bool value)
{
    vn::Registry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    registry.WriteBool(name, value);
}


// The encoder's verdict is not looked at, so callers have to pass dates that exist.
TDateTime Date(int y, int m, int d)
{
    TDateTime value = 0;
    vn::TryEncodeDate(y, m, d, value);
    return value;
}

} // namespace

class TstBureauFlags : public QObject
{
    Q_OBJECT
private slots:
    void usedFollowsTheSwitchDuringTheRun()
    {
        WriteMachineHive(QStringLiteral("[SOFTWARE\\Tarvesk\\Tolm\u00e5]\n\"IsBureauUsed\"=dword:00000001\n"));
        // The machine says used and the user's switch says off; the switch has to win, so the
        // manager starts as not used.
        WriteUserSwitch(QStringLiteral("ShutOffIsBureauUsed"), true);
        TBureauFlagManager manager;
        QVERIFY(!manager.GetIsBureauUsed());

        // The handlers write to these lists by reference, and the address of each list goes into
        // its TMethod, which keeps the two registrations distinct.
        QList<bool> usedHeard, connectedHeard;
        manager.UsedObservers().AddHandler(TMethod{&usedHeard, {}}, [&](bool v) { usedHeard << v; });
        manager.ConnectedObservers().AddHandler(TMethod{&connectedHeard, {}}, [&](bool v) { connectedHeard << v; });

        manager.SetShutOffIsBureauUsed(false);
        QVERIFY(manager.GetIsBureauUsed());
        QVERIFY(!manager.GetShutOffIsBureauUsed());
        // The handlers were added after the manager had read its values, so only the change made
        // above is heard, not the starting state.
        QCOMPARE(usedHeard, QList<bool>{true});
        // Setting the same value again changes nothing and tells nobody.
        manager.SetShutOffIsBureauUsed(false);
        QCOMPARE(usedHeard.size(), 1);

        manager.SetIsBureauConnected(true);
        QVERIFY(manager.GetIsBureauConnected());
        // Turning the use off turns the connection off too.
        manager.SetShutOffIsBureauUsed(true);
        QVERIFY(!manager.GetIsBureauUsed());
        QVERIFY(!manager.GetIsBureauConnected());
        // The connection's own switch is set as well, so clearing the use switch alone would not
        // bring the connection back.
        QVERIFY(manager.GetShutOffIsBureauConnected());
        QCOMPARE(usedHeard, (QList<bool>{true, false}));
        QCOMPARE(connectedHeard, (QList<bool>{true, false}));
    }

    void connectedUnderTheSwitch()
    {
        WriteUserSwitch(QStringLiteral("ShutOffIsBureauConnected"), true);
        TBureauFlagManager manager;
        QVERIFY(!manager.GetIsBureauUsed()); // no machine value
        // The value is kept although the switch hides it: clearing the switch below makes it
        // readable without a second call to SetIsBureauConnected. It also shows that being
        // connected does not depend on being used.
        manager.SetIsBureauConnected(true);
        QVERIFY(!manager.GetIsBureauConnected());
        manager.SetShutOffIsBureauConnected(false);
        QVERIFY(manager.GetIsBureauConnected());
    }

    void perUserKeyIsCreated()
    {
        TBureauFlagManager manager;
        QVERIFY(!manager.GetShutOffIsBureauConnected());
        vn::Registry registry;
        QVERIFY(registry.KeyExists(kKey));
    }

    void versions_data()
    {
        QTest::addColumn<QList<int>>("args");
        QTest::addColumn<bool>("atLeast");
        // The first three numbers are the version asked for and the last three the one tested.
        // Parts count from the left, so 2015.1.999 is below 2015.2.0 whatever its build number.
        QTest::newRow("older build") << QList<int>{2015, 2, 0, 2015, 1, 999} << false;
        QTest::newRow("equal") << QList<int>{2015, 2, 0, 2015, 2, 0} << true;
        QTest::newRow("newer major") << QList<int>{2015, 2, 0, 2016, 0, 0} << true;
    }
    void versions()
    {
        QFETCH(QList<int>, args);
        QFETCH(bool, atLeast);
        QCOMPARE(TVorakUtils::IsVersionAtLeast(args[0], args[1], args[2], args[3], args[4], args[5]), atLeast);
    }

    void periodKeys()
    {
        // The added 0.75 is a time of day, 18:00, and must leave no trace in the key.
        const QString key = MakePeriodKey(Date(2015, 1, 1) + 0.75, Date(2015, 12, 31));
        QCOMPARE(key, QStringLiteral("2015-01-01-2015-12-31"));
        QCOMPARE(TPeriodDescriptionHelper::Describe(key), QStringLiteral("150101-151231"));
        // A full key has 21 characters, two dates of ten and a hyphen; one character short gives
        // an empty description.
        QCOMPARE(TPeriodDescriptionHelper::Describe(key.left(20)), QString());
        // A zero date means no date, and no key is made from it.
        QCOMPARE(MakePeriodKey(0, Date(2015, 12, 31)), QString());

        TDateTime start = 0, end = 0;
        SplitPeriodKey(key, start, end);
        QCOMPARE(vn::DateOf(start), QDate(2015, 1, 1));
        QCOMPARE(vn::DateOf(end), QDate(2015, 12, 31));

        // Zero leaves a bound open, and the bounds are inclusive. The start of the period decides:
        // an upper bound of 2015-01-01 still accepts the key although the period ends in December,
        // while a lower bound of 2015-01-02 rejects it although most of the period follows.
        QVERIFY(IsInPeriod(key, 0, 0));
        QVERIFY(IsInPeriod(key, Date(2014, 1, 1), Date(2015, 1, 1)));
        QVERIFY(!IsInPeriod(key, Date(2015, 1, 2), 0));
        QVERIFY(!IsInPeriod(key, 0, Date(2014, 12, 31)));
        QCOMPARE(GetYearAfterPeriod(key), 2016);
        QCOMPARE(GetYearAfterPeriod(QString()), 0);
    }

    void checkedOutFolder()
    {
        const QString base = QDir::homePath() + QStringLiteral("/special");
        vn::Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\Tormelund Lavrenk\\SpecialFolders"), true));
        // The value's name is the folder role as text, the same 0 that is passed to the folder
        // functions below.
        registry.WriteString(QStringLiteral("0"), base);

        const QString folder = GetCheckedOutFolder(0, true);
        QCOMPARE(folder, base + QStringLiteral("/Utcheckade filer/"));
        QVERIFY(QDir(folder).exists());
        QVERIFY(IsInCheckedOutFolder(folder, 0));
        // Letter case is ignored and the file need not exist. A file directly under the base
        // folder is outside, because the subfolder is part of the comparison.
        QVERIFY(IsInCheckedOutFolder(folder.toUpper() + QStringLiteral("x.vtr"), 0));
        QVERIFY(!IsInCheckedOutFolder(base + QStringLiteral("/x.vtr"), 0));

        // The machine's value wins over the user's.
        WriteMachineHive(QStringLiteral("[Software\\Tormelund Lavrenk\\SpecialFolders]\n\"0\"=sz:\"/srv/shared\"\n"));
        QCOMPARE(GetCheckedOutFolder(0, false), QStringLiteral("/srv/shared/Utcheckade filer/"));
    }
};

VN_TEST_CLASS(TstBureauFlags);
#include "tst_BureauFlags.moc"
