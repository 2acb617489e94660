/*
 * Checks the object that holds a program's start-up state: start date and time, flags, short
 * strings of fixed width and paths of free length. Some of its values live in the global data
 * object behind GetZOLGlobal, so a write on one side shows on the other. Because of that sharing,
 * both objects are freed after each test. The width test is table-driven: a data row names a
 * field, and a map supplies the setter and getter for it. One setting is read from the registry,
 * and its test first puts the stored value into a known state.
 */
#include "common/TestSupport.h"
#include "framework/GloClass.h"

#include "System/Base/FileUtils.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/Registry.h"

#include <QTest>
#include <functional>

namespace {

// The short-string fields: setter, getter and width in bytes.
struct FixedField
{
    // std::function lets a plain pointer to a member function be stored here; the object it works
    // on is passed as the first argument.
    std::function<void(TGloClass&, const QString&)> set;
    std::function<QString(const TGloClass&)> get;
};

// Keys must be spelled exactly as in the rows of fixedWidths_data. A new short-string field needs
// an entry here and a row with its width there.
const std::map<QString, FixedField>& FixedFields()
{
    static const std::map<QString, FixedField> fields = {
        {"respite", {&TGloClass::SetRespiteValue, &TGloClass::RespiteValue}},
        {"hand-over id", {&TGloClass::SetHandOverId, &TGloClass::HandOverId}},
        {"client id", {&TGloClass::SetClientId, &TGloClass::ClientId}},
        {"SE", {&TGloClass::SetSeValue, &TGloClass::SeValue}},
        {"PE", {&TGloClass::SetPeValue, &TGloClass::PeValue}},
        {"ST", {&TGloClass::SetStValue, &TGloClass::StValue}},
        {"DI", {&TGloClass::SetDiValue, &TGloClass::DiValue}},
        {"AI", {&TGloClass::SetAiValue, &TGloClass::AiValue}},
        {"command-line user", {&TGloClass::SetCommandLineUser, &TGloClass::CommandLineUser}},
        {"command-line password", {&TGloClass::SetCommandLinePassword, &TGloClass::CommandLinePassword}},
        {"SF", {&TGloClass::SetSfValue, &TGloClass::SfValue}},
        {"password", {&TGloClass::SetPassword, &TGloClass::Password}},
        {"application code", {&TGloClass::SetAppCode, &TGloClass::GetAppCode}},
        {"version", {&TGloClass::SetVersion, &TGloClass::GetVersion}},
        {"application state", {&TGloClass::SetAppState, &TGloClass::GetAppState}},
    };
    return fields;
}

} // namespace

class TstGloClass : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test method and each data row, also after a failed one, so a
    // code or version set in one row cannot turn up in the next.
    void cleanup()
    {
        FreeGloClass();
        FreeZOLGlobal();
    }

    void startDateAndTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("minutes");
        // 9 * 60 + 7 = 547 minutes since midnight. Month and day must be padded to two digits.
        QTest::newRow("single-digit month and day") << QDateTime(QDate(2021, 3, 5), QTime(9, 7)) << "2021-03-05"
                                                    << "03" << "05" << 547;
        // 23 * 60 + 59 = 1439, the highest possible value; the 59 seconds are dropped, not rounded
        // up to 1440.
        QTest::newRow("last minute of the year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                                                 << "1999-12-31" << "12" << "31" << 1439;
        QTest::newRow("midnight") << QDateTime(QDate(2024, 10, 10), QTime(0, 0)) << "2024-10-10" << "10" << "10"
                                  << 0;
    }
    void startDateAndTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, dateText);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(int, minutes);
        // Passing the moment in makes the result independent of the clock.
        const TGloClass glo(now);
        QCOMPARE(glo.StartDateText(), dateText);
        QCOMPARE(glo.StartYearText(), QString::number(now.date().year()));
        QCOMPARE(glo.StartMonthText(), month);
        QCOMPARE(glo.StartDayText(), day);
        QCOMPARE(int(glo.StartYear()), now.date().year());
        QCOMPARE(int(glo.StartMonth()), now.date().month());
        QCOMPARE(int(glo.StartDay()), now.date().day());
        QCOMPARE(int(glo.StartMinutes()), minutes);
    }

    void initialValues()
    {
        // The default constructor is used here, so these are the values a program starts with
        // before anything has been read or set.
        const TGloClass glo;
        QVERIFY(glo.UseEnter());
        QVERIFY(!glo.EmbeddedStart());
        QVERIFY(!glo.ClientProgramStart());
        QVERIFY(glo.StatusDisplay());
        QVERIFY(!glo.UsesFormsEngine());
        QVERIFY(!glo.VGiven());
        QCOMPARE(glo.GetProgramFolder(), GetModuleFolder());
        // The closing slash is part of the contract: a file name can be appended directly.
        QVERIFY(glo.GetProgramFolder().endsWith(u'/'));
    }

    void fixedWidths_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::newRow("respite") << "respite" << 80;
        QTest::newRow("hand-over id") << "hand-over id" << 80;
        QTest::newRow("client id") << "client id" << 80;
        QTest::newRow("SE") << "SE" << 80;
        QTest::newRow("PE") << "PE" << 80;
        QTest::newRow("ST") << "ST" << 80;
        QTest::newRow("DI") << "DI" << 80;
        QTest::newRow("AI") << "AI" << 80;
        QTest::newRow("command-line user") << "command-line user" << 18;
        QTest::newRow("command-line password") << "command-line password" << 80;
        QTest::newRow("SF") << "SF" << 18;
        QTest::newRow("password") << "password" << 5;
        // The narrowest field: the two-letter text used in the second half of the test just fits.
        QTest::newRow("application code") << "application code" << 2;
        // Held whole: "2021.10" cut to six characters would read as "2021.1".
        QTest::newRow("version") << "version" << 255;
        QTest::newRow("application state") << "application state" << 18;
    }
    void fixedWidths()
    {
        QFETCH(QString, field);
        QFETCH(int, width);
        // A row whose name is not in the map makes at() throw, so a misspelled field cannot pass
        // unnoticed.
        const FixedField& f = FixedFields().at(field);
        TGloClass glo;
        // One byte per letter in Windows-1252, whatever their size in UTF-8.
        const QString text = QString(300, QChar(0xE6));
        f.set(glo, text);
        // 300 letters exceed the widest field, 255, so each row really cuts. For width 5 five
        // letters must come back; a cut counted in UTF-8, at two bytes per letter, would leave
        // two.
        QCOMPARE(f.get(glo), QString(width, QChar(0xE6)));
        // A shorter text over a full field must replace it entirely, with no letters of the old
        // one left behind it.
        f.set(glo, QStringLiteral("ab"));
        QCOMPARE(f.get(glo), QStringLiteral("ab").left(width));
    }

    // Covers both directions: values set through TGloClass are read from the global object, then
    // one is set there and read back here.
    void sharedWithGlobalData()
    {
        TGloClass glo;
        glo.SetAppCode(QStringLiteral("VN"));
        glo.SetVersion(QStringLiteral("2021.1"));
        glo.SetAppState(QStringLiteral("QUIT"));
        glo.SetStartFolder(QStringLiteral("/data/start/"));
        QCOMPARE(GetZOLGlobal().ApplicationCode(), QStringLiteral("VN"));
        QCOMPARE(GetZOLGlobal().ShortVersion(), QStringLiteral("2021.1"));
        // The application state and the global user name are one and the same value, so setting
        // either overwrites the other.
        QCOMPARE(GetZOLGlobal().UserName(), QStringLiteral("QUIT"));
        QCOMPARE(GetZOLGlobal().StartFolder(), QStringLiteral("/data/start/"));
        // Written on the other side, seen here, cut to the record's width.
        GetZOLGlobal().SetUserName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
        // 21 letters go in and A to R, 18 letters, come out, the same width as when the value is
        // set through SetAppState.
        QCOMPARE(glo.GetAppState(), QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    }

    void readUseEnter_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("expected");
        // -1 is a marker of this table for "nothing stored"; it is not written to the registry.
        QTest::newRow("no value") << -1 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
    }
    void readUseEnter()
    {
        QFETCH(int, stored);
        QFETCH(bool, expected);
        // Has to come first: InitAppKey and WriteInitAppInteger below work on the key chosen here.
        SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"));
        vn::Registry reg;
        // Registry values outlast a test row, so one left by an earlier row or run would spoil the
        // "no value" case.
        if (reg.OpenKey(InitAppKey(), false))
            reg.DeleteValue(QStringLiteral("UseEnter"));
        if (stored >= 0)
            WriteInitAppInteger(QStringLiteral("UseEnter"), stored, false);
        TGloClass glo;
        // Starting from the opposite value proves that ReadUseEnter assigns the flag itself. This
        // matters most without a stored value, where it has to set true and not just leave the
        // flag alone.
        glo.SetUseEnter(!expected);
        glo.ReadUseEnter();
        QCOMPARE(glo.UseEnter(), expected);
    }

    void pathsAreKeptWhole()
    {
        TGloClass glo;
        // 5 + 300 + 6 = 311 characters, more than the 255 of the widest short-string field, so a
        // path kept in such a field would come back cut.
        const QString longPath = QStringLiteral("/tmp/") + QString(300, u'd') + QStringLiteral("/WSWAP");
        glo.SetSwapFile(longPath);
        glo.SetDocumentFile(longPath);
        glo.SetInstanceFileName(longPath);
        QCOMPARE(glo.SwapFile(), longPath);
        QCOMPARE(glo.DocumentFile(), longPath);
        QCOMPARE(glo.InstanceFileName(), longPath);
    }
};

VN_TEST_CLASS(TstGloClass);
#include "tst_GloClass.moc"
