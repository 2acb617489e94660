/*
 * Checks the layer that hands a compile request to a pluggable compiler and serves its data
 * callbacks by handle. The compilers installed here are plain functions without state of their
 * own, so they leave what they saw in file-level variables for the test to read. A compile call
 * registers its manager and provider in a shared list, passes the handle on and removes the entry
 * afterwards, also when the compiler throws.
 */
#include "wordproc/WpJni.h"

#include "common/TestSupport.h"
#include "System/Base/ZolDate.h"
#include "System/Data/DataProvider.h"
#include "wordproc/WordProcessorModelManager.h"

#include <QtTest>

namespace {

TWpCompileArguments gWpJniSeen;
int gWpJniRegistered = 0;

void WpJniRecordingCompiler(const TWpCompileArguments& arguments)
{
    gWpJniSeen = arguments;
    // The lookup has to happen during the call, because the entry is gone once the compile
    // returns.
    gWpJniRegistered = GetWpDataList().Find(qint32(arguments.Handle)) ? 1 : 0;
}

void WpJniFailingCompiler(const TWpCompileArguments& arguments)
{
    // Recorded before the throw, so the test can still look up the handle of the failed call.
    gWpJniSeen = arguments;
    throw Exception(QStringLiteral("compiler failed"));
}

double WpJniDate(int year, int month, int day)
{
    TZolDate date;
    date.SetDate(year, month, day);
    return date.AsDateTime();
}

} // namespace

class TstWpJni : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after a failed one, so an installed
    // compiler does not leak into the next test.
    void cleanup() { TReportCompilerAPI::SetCompiler(nullptr); }

    void handlesCountUpAndAreNeverReused()
    {
        TWpDataList list;
        QCOMPARE(list.Register(nullptr, nullptr), 1);
        QCOMPARE(list.Register(nullptr, nullptr), 2);
        // Removing handle 2 must not free its number: the next registration gets 3. Removing 7,
        // which was not handed out, changes nothing, so 1 and 3 remain and the count is 2.
        list.Unregister(2);
        list.Unregister(7);
        QVERIFY(!list.Find(2));
        QVERIFY(list.Find(1));
        QCOMPARE(list.Register(nullptr, nullptr), 3);
        QCOMPARE(list.Count(), 2);
    }

    void compileHandsOverAndUnregisters()
    {
        TReportCompilerAPI::SetCompiler(&WpJniRecordingCompiler);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        auto provider = std::make_shared<TDataProvider>();
        TReportCompilerAPI api;
        // Flags 0, 2 and 4 fold into 1 + 4 + 16; flags 5 to 7 are dropped.
        QVERIFY(api.CompileFile(manager.get(), QStringLiteral("in.sxw"), QStringLiteral("out.rtf"),
                                quint8(1 | 4 | 16 | 32 | 128), -1, QString(), 1, QStringLiteral("<f/>"), provider,
                                7, true));
        QCOMPARE(gWpJniSeen.Options, 21);
        QCOMPARE(gWpJniSeen.RootId, qint64(-1));
        QCOMPARE(gWpJniSeen.FieldFormats, QStringLiteral("<f/>"));
        QCOMPARE(gWpJniSeen.IdNumber, 7);
        QVERIFY(gWpJniSeen.UseSumAddress);
        QCOMPARE(gWpJniRegistered, 1);
        QVERIFY(!GetWpDataList().Find(qint32(gWpJniSeen.Handle)));
        // The list is shared by the whole process, so the test compares handles relative to this
        // one instead of expecting fixed numbers.
        const qint64 first = gWpJniSeen.Handle;

        // An empty field-format text becomes the default formats of the current separators.
        TReportCompilerAPI::SetCompiler(&WpJniFailingCompiler);
        QCOMPARE(vntest::RaisedText([&] {
                     api.CompileFile(manager.get(), QString(), QString(), 0, 0, QString(), 1, QString(), provider, 1,
                                     false);
                 }),
                 QStringLiteral("compiler failed"));
        QCOMPARE(gWpJniSeen.Handle, first + 1);
        QVERIFY(gWpJniSeen.FieldFormats.contains(QStringLiteral("%M-%D-%C%Y")));
        // The entry is removed although the compiler threw.
        QCOMPARE(GetWpDataList().Find(qint32(gWpJniSeen.Handle)), nullptr);

        TObject other;
        // The failing compiler is still installed, so getting the typecast text instead of its
        // message shows that the manager is checked before the compiler runs.
        QCOMPARE(vntest::RaisedText([&] {
                     api.CompileFile(&other, QString(), QString(), 0, 0, QString(), 1, QString(), provider, 1, false);
                 }),
                 QStringLiteral("Invalid class typecast"));
    }

    void unknownHandlesAnswerNeutrally()
    {
        const qint64 unknown = 1'000'000;
        QCOMPARE(wpcallbacks::ValueTypeCA(unknown, QString()), 0);
        QCOMPARE(wpcallbacks::AnythingInCA(unknown, QString(), true), false);
        // End is reported as true, so a loop that reads until the end stops at once.
        QVERIFY(wpcallbacks::EolCA(unknown));
        QCOMPARE(wpcallbacks::ValueAsStringCA(unknown, QString()), QString());
    }

    void dateTexts_data()
    {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<QString>("text");
        QTest::newRow("unset") << 0.0 << QString();
        // Month and day carry no leading zeros, and the fraction that holds the time of day does
        // not change the date.
        QTest::newRow("5 March 2021") << WpJniDate(2021, 3, 5) << QStringLiteral("2021-3-5");
        QTest::newRow("with a time") << WpJniDate(1999, 12, 31) + 0.75 << QStringLiteral("1999-12-31");
    }
    void dateTexts()
    {
        QFETCH(double, dateTime);
        QFETCH(QString, text);
        QCOMPARE(wpcallbacks::WpDateText(dateTime), text);
    }
};

VN_TEST_CLASS(TstWpJni);
#include "tst_WpJni.moc"
