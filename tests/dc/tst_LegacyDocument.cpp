/*
 * Feeds small hand-made document headers to the legacy reader and checks the status it returns,
 * the metadata it leaves behind and, when opening fails, the messages and the diagnostic file. The
 * tests write their bytes to Old.dat and pass its path to CheckLegacyDocument or
 * OpenLegacyDocument. The outcome also depends on global settings: application code, program
 * version, password and minimum version. init() sets these again before each test row, so a row
 * that changes the application code does not affect the next.
 */
#include "LegacyTestFiles.h"

#include "common/TestSupport.h"
#include "framework/FrameworkTestSupport.h"
#include "framework/GloClass.h"
#include "framework/TvBasic.h"
#include "dc/LegacyDocument.h"
#include "framework/legacy/LegacyStream.h"
#include "platform/Log.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace legacytest;

class TstLegacyDocument : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        GetGloClass().SetPassword(QString());
        // The lower limit for file versions. The 97.1 row of headers_data falls below it, because
        // 97.1 is taken as 1997.1.
        SetLegacyMinimumVersion(QStringLiteral("2002"), QStringLiteral("0"));
        m_app = frametest::NewApp();
    }
    void cleanup()
    {
        m_app.reset();
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    }

    // Qt Test builds these rows before init() runs, so the application code is a column that
    // headers() applies itself.
    void headers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("applicationCode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("seVer");
        // The header holds 300 but SeVer is expected as 0: a file refused for its release does not
        // get its data format reported. The 2022.1 row shows the same at the upper end.
        QTest::newRow("two-digit year, older than 2002.0")
            << Header("97.1", kSecondLine, 300) << "VN" << 3 << "1997.1" << "0";
        // One above the 1104 of the accepted row, so the two rows together pin the highest data
        // format allowed.
        QTest::newRow("data format newer than the program")
            << Header("2021.1", kSecondLine, 1105) << "VN" << 4 << "2021.1" << "1105";
        QTest::newRow("release newer than the program") << Header("2022.1", kSecondLine, 1104) << "VN" << 4
                                                        << "2022.1" << "0";
        QTest::newRow("second line not 32 long") << Header("2021.1", "short", 0) << "VN" << 0 << "2021.1" << "0";
        QTest::newRow("accepted") << Header("2021.1", kSecondLine, 1104) << "VN" << 0 << "2021.1" << "1104";
        // The bytes are those of the accepted row; only the program's own code differs.
        QTest::newRow("another application") << Header("2021.1", kSecondLine, 1104) << "XX" << 20 << "2021.1"
                                             << "1104";
        QTest::newRow("another owner") << Header("2021.1", kSecondLine, 1104, "ABC") << "VN" << 6 << "2021.1"
                                       << "1104";
        QTest::newRow("not a document") << QByteArray("\x05Hello") << "VN" << 2 << "" << "";
        QTest::newRow("first line too long") << ShortString(QByteArray(81, 'V')) << "VN" << 2 << "" << "";
        // Status 2 does not wipe the metadata: the values that come before the cut are still
        // reported.
        QTest::newRow("cut in the owner field") << Header("2021.1", kSecondLine, 1104).left(58) << "VN" << 2
                                                << "2021.1" << "1104";
    }
    void headers()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, applicationCode);
        QFETCH(int, status);
        QFETCH(QString, fileVersion);
        QFETCH(QString, seVer);
        GetZOLGlobal().SetApplicationCode(applicationCode);
        TStorageMetaData metaData;
        QCOMPARE(CheckLegacyDocument(WriteFile(QStringLiteral("Old.dat"), file), &metaData), status);
        QCOMPARE(metaData.GetMetaData(QStringLiteral("FileVersion")), fileVersion);
        QCOMPARE(metaData.GetMetaData(QStringLiteral("SeVer")), seVer);
    }

    void descriptionAndDeclarationMode()
    {
        TStorageMetaData metaData;
        QCOMPARE(CheckLegacyDocument(WriteFile(QStringLiteral("Old.dat"), Header("2021.1", kSecondLine, 1104)),
                                     &metaData),
                 0);
        QCOMPARE(metaData.GetMetaData(QStringLiteral("Description")), QStringLiteral("Konsern 2021"));
        QCOMPARE(metaData.GetMetaData(QStringLiteral("DeklMode")), QStringLiteral("3 "));
    }

    void aFormatThatNeedsTheDecoderIsUnreadable()
    {
        QStringList shown;
        TTvMessageHooks hooks;
        hooks.ShowByTag = [&](const QString& tag, int number, const QStringList&, bool&, bool, const QString&, int) {
            shown << QStringLiteral("%1 %2").arg(tag).arg(number);
        };
        SetTvMessageHooks(hooks);
        const QString file = WriteFile(QStringLiteral("Old.dat"), Header("2021.1", kSecondLine, 400));
        TStorageMetaData metaData;
        std::unique_ptr<TGloBufStream> stream;
        const int status = OpenLegacyDocument(file, stream, metaData, true);
        // Must come before the first QCOMPARE: a failed check returns from the test at once, and
        // the hook would keep a reference to the dead local list.
        SetTvMessageHooks({});
        QCOMPARE(status, 2);
        QVERIFY(!stream);
        QCOMPARE(shown, QStringList({"F1213 10246", "F1212 10070"}));
        const QStringList diagnostics = QDir(vn::LogFolder()).entryList({QStringLiteral("*.DBG")});
        QCOMPARE(diagnostics.size(), 1);
        QFile diagnostic(vn::LogFolder() + u'/' + diagnostics.first());
        QVERIFY(diagnostic.open(QIODevice::ReadOnly));
        // The leading 0e is 14, the length of "InitRead fel 1". The bytes 90 01, low byte first,
        // are 0x0190 = 400, the data format given to Header. The size 27 is passed because the
        // text contains zero bytes, at which a plain literal would end.
        QCOMPARE(diagnostic.readAll(), QByteArray("\x0eInitRead fel 1\x15\x15\x90\x01\x15\x15\x00\x15\x15\x00\x15\x15", 27));
        // Without the check the header is only read.
        QCOMPARE(CheckLegacyDocument(file, nullptr), 0);
    }

private:
    std::unique_ptr<frametest::TestApp> m_app;
};

VN_TEST_CLASS(TstLegacyDocument);
#include "tst_LegacyDocument.moc"
