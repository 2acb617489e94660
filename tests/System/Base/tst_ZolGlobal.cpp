/*
 * Checks how version numbers are parsed, printed, compared and found inside files, and how the
 * shared global data and the packet buffer hold what they are given. Rows from a _data slot feed
 * the slot named without that suffix, which runs once per row. The global object outlives a single
 * test, so it is freed before each one. The file tests write their own input into the program
 * folder and then read it back by name.
 */
#include "common/TestSupport.h"
#include "System/Base/VersionBlock.h"
#include "System/Base/ZolGlobal.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"

#include <QTest>
#include <QtEndian>

using vntest::SampleBlock;

class TstZolGlobal : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row, so no code or version set by
    // one test reaches the next.
    void init() { FreeZOLGlobal(); }

    void textToVersion_data()
    {
        // A version packs four 16-bit fields with the first part on top. An empty part in the
        // middle or at the end counts as zero, so "1..3" is 1.0.3.0. Refused text gives zero as a
        // whole, not the parts read before the error, as "1.2a" shows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("version");
        QTest::newRow("two parts") << "1.2" << (quint64(1) << 48 | quint64(2) << 32);
        QTest::newRow("four parts") << "5.3.2.12" << (quint64(5) << 48 | quint64(3) << 32 | 2 << 16 | 12);
        QTest::newRow("double point") << "1..3" << (quint64(1) << 48 | 3 << 16);
        QTest::newRow("triple point") << "1...4" << (quint64(1) << 48 | 4);
        QTest::newRow("trailing point") << "7." << (quint64(7) << 48);
        QTest::newRow("five parts") << "1.2.3.4.5" << quint64(0);
        QTest::newRow("leading point") << ".1.2" << quint64(0);
        // A part may go up to 32767, although its field has room for 16 bits.
        QTest::newRow("number above 32767") << "1.40000" << quint64(0);
        QTest::newRow("largest number") << "32767" << (quint64(32767) << 48);
        QTest::newRow("letter") << "1.2a" << quint64(0);
        QTest::newRow("empty") << "" << quint64(0);
    }
    void textToVersion()
    {
        QFETCH(QString, text);
        QFETCH(quint64, version);
        QCOMPARE(TVersionInfoBase::TextToVersion(text), version);
    }

    void versionToText_data()
    {
        QTest::addColumn<quint64>("version");
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<QString>("text");
        const quint64 v5_3_0_12 = quint64(5) << 48 | quint64(3) << 32 | 12;
        const quint64 v5_3_2_12 = v5_3_0_12 | 2 << 16;
        QTest::newRow("short without release") << v5_3_0_12 << true << "5.3";
        QTest::newRow("short with release") << v5_3_2_12 << true << "5.3.2";
        QTest::newRow("full") << v5_3_0_12 << false << "5.3.0.12";
    }
    void versionToText()
    {
        QFETCH(quint64, version);
        QFETCH(bool, shortForm);
        QFETCH(QString, text);
        QCOMPARE(TVersionInfoBase::VersionToText(version, shortForm), text);
    }

    void programVersionIsTheBuiltOne()
    {
        const QString built = QStringLiteral("%1.%2.%3.%4").arg(VN_VERSION_MAJOR).arg(VN_VERSION_MINOR)
                                  .arg(VN_VERSION_RELEASE).arg(VN_VERSION_BUILD);
        QCOMPARE(GetZOLGlobal().VersionText(), built);
        QCOMPARE(GetFileVersionText(QCoreApplication::applicationFilePath(), false), built);
        // ProgramDir ends without a slash and ProgramFolder with one, so a file name can be
        // appended directly to the latter.
        QCOMPARE(GetZOLGlobal().ProgramFolder(), vn::ProgramDir() + u'/');
    }

    void versionBlockOfAnotherFile()
    {
        const QString file = vn::ProgramDir() + QStringLiteral("/other.dll");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The explicit length 11 keeps the NUL inside the prefix; without it the text would end
        // after three bytes. The block then starts at an odd offset with other bytes on both
        // sides.
        out.write(QByteArray("MZ\x90\0garbage", 11) + SampleBlock() + QByteArray("tail"));
        // Closing writes out what QFile still buffers, before the calls below open the file by
        // name.
        out.close();

        QCOMPARE(GetFileVersionText(file, false), QStringLiteral("5.3.0.12"));
        QCOMPARE(GetFileVersionText(file, true), QStringLiteral("5.3"));
        const TVersionInfo info(file);
        // The same file gives release 2 here and release 0 through GetFileVersionText, so the two
        // calls are not interchangeable.
        QCOMPARE(info.GetVersionText(), QStringLiteral("5.3.2.12"));
        const TVersionInfoBase& v = info.Info();
        QCOMPARE(v.GetFileFlags(), 0x2u);
        QCOMPARE(v.GetFileType(), 1u);
        QCOMPARE(v.GetTranslationLanguage(0), 0x0414);
        QCOMPARE(v.GetTranslationCodePage(0), 1252);
        QCOMPARE(v.GetStringValue("companyname"), QStringLiteral("Tarvesk AS"));
        QCOMPARE(v.GetStringValueByLangCodePage("FileDescription", 0x0414, 1252), QStringLiteral("Årsoppgjør"));
        // A block name is language and code page in hex, here 0x0409 and 0x04b0 (1200). An absent
        // block gives an empty text, whereas a translation index past the last one throws.
        QCOMPARE(v.GetStringValueByBlock("CompanyName", "040904b0"), QString());
        QVERIFY_THROWS_EXCEPTION(EArgumentError, v.GetTranslationLanguage(1));
    }

    void fileWithoutVersionData()
    {
        const QString file = vn::ProgramDir() + QStringLiteral("/plain.txt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("no version here");
        out.close();
        QCOMPARE(GetFileVersionText(file, false), QString());
        // A file that does not exist is treated like one without version data: empty text and no
        // exception.
        QCOMPARE(GetFileVersionText(vn::ProgramDir() + "/missing.exe", true), QString());
        const TVersionInfo info(file);
        QCOMPARE(info.GetVersionText(), QString());
        QCOMPARE(info.Info().GetFileVersion(), quint64(0));
        QCOMPARE(info.Info().GetStringValue("CompanyName"), QString());
    }

    void shortFieldsAreCut()
    {
        TZOLGlobal& g = GetZOLGlobal();
        g.SetApplicationCode("VNX");
        g.SetShortVersion("2021.10");
        QCOMPARE(g.ApplicationCode(), QStringLiteral("VN"));
        // The version is held whole.
        QCOMPARE(g.ShortVersion(), QStringLiteral("2021.10"));
        QVERIFY(!g.InstallationData().IsMultiUser());
    }

    // Versions compare by their numbers, as stored texts and the program's own version meet.
    void versionsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("2021.9 < 2021.10") << "2021.9" << "2021.10" << -1;
        QTest::newRow("2021.10 > 2021.9") << "2021.10" << "2021.9" << 1;
        QTest::newRow("equal") << "2021.10" << "2021.10" << 0;
        QTest::newRow("98.4 is 1998.4") << "98.4" << "2000.2" << -1;
        QTest::newRow("a letter after the digits") << "2014.2a" << "2014.2" << 0;
        QTest::newRow("padded with NULs") << QStringLiteral("2014.2") + QChar(0) << "2014.10" << -1;
    }
    void versionsCompareAsNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int compared = CompareReleaseTexts(a, b);
        // Reduces the result to -1, 0 or 1, since callers may rely on its sign but not on its
        // size.
        QCOMPARE((compared > 0) - (compared < 0), order);
    }

    void packetBuffer()
    {
        TPacketBuff buffer;
        QByteArray source(512, 'x');
        TPacketBuff::Setbuff(buffer, source.constData(), 512);
        QCOMPARE(buffer.Data[511], uchar('x'));
        // The buffer holds 512 bytes of data plus a closing zero at index 512.
        QCOMPARE(buffer.Data[512], uchar(0));
        QByteArray tooLong(513, 'y');
        // One byte too many is refused before anything is copied, so the old 'x' is still there
        // afterwards.
        QVERIFY_THROWS_EXCEPTION(EArgumentError, TPacketBuff::Setbuff(buffer, tooLong.constData(), 513));
        QCOMPARE(buffer.Data[0], uchar('x'));
        TPacketBuff::Clear(buffer);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.Data), 513), QByteArray(513, '\0'));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after the class, as
// below.
VN_TEST_CLASS(TstZolGlobal);
#include "tst_ZolGlobal.moc"
