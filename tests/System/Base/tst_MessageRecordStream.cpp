/*
 * Tests the lookup of numbered messages down to the bytes: BuildMessageFile packs texts into a
 * small binary file, some tests then damage single bytes, and TMessageRecordStream opens the
 * result and is asked for messages. Damage to the header or index is caught when the stream is
 * constructed, which throws; a record's own lengths are checked first when GetMessage reads it,
 * which then returns false. Filling in parameters is tested apart from any file.
 */
#include "common/TestSupport.h"
#include "System/Base/MessageRecordStream.h"
#include "System/Base/MessageFileWriter.h"

#include <QTemporaryDir>
#include <QTest>

class TstMessageRecordStream : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Writes into the one temporary directory the test object holds. With the default name a later
    // call replaces the earlier file, so a test gets its own bytes only if it writes before it
    // opens.
    QString Write(const QByteArray& data, const QString& name = QStringLiteral("VNERR.NOR"))
    {
        const QString path = m_dir.filePath(name);
        msgtest::WriteFile(path, data);
        return path;
    }

private slots:
    // "highest" is the index of the last parameter, not the count: -1 means none and leaves the
    // placeholders standing, 0 means that %1 alone is filled in.
    void substitution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parameter text is not substituted again")
            << "Saldo %1 av %2" << QStringList{"A%2", "B"} << 1 << "Saldo A%2 av B";
        QTest::newRow("no parameters leaves placeholders") << "Saldo %1" << QStringList{} << -1 << "Saldo %1";
        QTest::newRow("placeholder above the count stays") << "%1 og %3" << QStringList{"x"} << 0 << "x og %3";
        QTest::newRow("every occurrence") << "%1-%1" << QStringList{"a"} << 0 << "a-a";
        // The longest number that fits wins. With highest 1, %10 would need index 9, so it is read
        // as %1 followed by a plain 0; in the next row highest is 9 and the same text names the
        // tenth parameter.
        QTest::newRow("%10 with two parameters is %1 and 0") << "%10" << QStringList{"a", "b"} << 1 << "a0";
        QTest::newRow("%10 with ten parameters is parameter 10")
            << "%10/%1" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"} << 9 << "ten/1";
        QTest::newRow("%0 names nothing") << "%0 %01" << QStringList{"a"} << 0 << "%0 %01";
        QTest::newRow("lone percent") << "100 % sikker %" << QStringList{"a"} << 0 << "100 % sikker %";
        // Here highest 1 admits %2 but the list holds one entry, so the placeholder is replaced by
        // nothing. A placeholder above highest, as %3 further up, stays in the text instead.
        QTest::newRow("missing parameter gives empty") << "[%2]" << QStringList{"a"} << 1 << "[]";
    }
    void substitution()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, params);
        QFETCH(int, highest);
        QFETCH(QString, expected);
        QCOMPARE(SubstituteMessageParameters(text, params, highest), expected);
    }

    // The entries are handed over as 100, 10, 9 and asked for as 10, 9, 100. Number 11 lies
    // between existing keys and must be reported as absent, not answered with a neighbour.
    void keysAreFoundInAnyOrder()
    {
        const QString path = Write(msgtest::BuildMessageFile(
            {{"100", {"hundre", ""}}, {"10", {"ti", "råd"}}, {"9", {"ni", ""}}}));
        TMessageRecordStream stream(path, TRecordStream::kModeRead, true);
        QString text, detail;
        QVERIFY(stream.GetMessage(10, {}, -1, detail, text));
        QCOMPARE(text, QStringLiteral("ti"));
        QCOMPARE(detail, QStringLiteral("råd"));
        QVERIFY(stream.GetMessage(9, {}, -1, detail, text));
        QCOMPARE(text, QStringLiteral("ni"));
        QVERIFY(stream.GetMessage(100, {}, -1, detail, text));
        QCOMPARE(text, QStringLiteral("hundre"));
        QVERIFY(!stream.GetMessage(11, {}, -1, detail, text));
    }

    void tenMostRecentStayCached()
    {
        std::vector<std::pair<QString, std::pair<QString, QString>>> entries;
        for (int n = 1; n <= 11; ++n)
            entries.push_back({QString::number(n), {QStringLiteral("m%1").arg(n), QString()}});
        TMessageRecordStream stream(Write(msgtest::BuildMessageFile(entries)), TRecordStream::kModeRead, true);
        QString text, detail;
        for (int n = 1; n <= 10; ++n)
            QVERIFY(stream.GetMessage(n, {}, -1, detail, text));
        // A hit costs no file read and does not renew the entry either: message 1 was used last,
        // yet message 11 takes its slot. Slots are reused in the order they were filled, so 2 is
        // still held afterwards and 1 must be read again as the twelfth read.
        QVERIFY(stream.GetMessage(1, {}, -1, detail, text));
        QCOMPARE(stream.FileReads(), 10);
        QVERIFY(stream.GetMessage(11, {}, -1, detail, text)); // overwrites slot 0 (message 1)
        QCOMPARE(stream.FileReads(), 11);
        QVERIFY(stream.GetMessage(2, {}, -1, detail, text));
        QCOMPARE(stream.FileReads(), 11);
        QVERIFY(stream.GetMessage(1, {}, -1, detail, text));
        QCOMPARE(stream.FileReads(), 12);
        QCOMPARE(text, QStringLiteral("m1"));
    }

    void windows1252Texts()
    {
        QByteArray file = msgtest::BuildMessageFile({{"1", {QStringLiteral("x"), QString()}}});
        // The builder's text is patched afterwards, so the byte under test is exactly 0x80. A
        // reader taking it as Latin-1 would give U+0080 and one taking it as UTF-8 an invalid
        // character.
        const qsizetype at = file.indexOf('x');
        file[at] = char(0x80); // euro sign in Windows-1252
        TMessageRecordStream stream(Write(file), TRecordStream::kModeRead, false);
        QString text, detail;
        QVERIFY(stream.GetMessage(1, {}, -1, detail, text));
        QCOMPARE(text, QString(QChar(0x20AC)));
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = msgtest::BuildMessageFile({{"433", {"Allerede startet", "Detalj"}}});
        QTest::newRow("empty") << QByteArray();
        // Eight bytes hold the count at 4 to 7 but end before the index offset, which starts at
        // byte 8.
        QTest::newRow("header cut") << good.left(8);
        QTest::newRow("index cut") << good.left(good.size() - 3);
        QByteArray count = good;
        count[4] = char(0x7F); // claims far more index entries than the file holds
        QTest::newRow("count too high") << count;
        QByteArray negative = good;
        // Byte 7 is the highest of the little-endian count, so 0x80 there sets the sign bit.
        negative[7] = char(0x80);
        QTest::newRow("negative count") << negative;
        QByteArray offset = good;
        // Low byte first, F0 FF reads as 0xFFF0, or 65520, far beyond this small file.
        offset[8] = char(0xF0);
        offset[9] = char(0xFF);
        QTest::newRow("index offset past the end") << offset;
        QByteArray record = good;
        record[record.size() - 4] = char(0x70); // record offset into the index
        QTest::newRow("record offset outside") << record;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(ERecordStreamException,
                                 TMessageRecordStream(Write(data), TRecordStream::kModeRead, false));
    }

    // Header and index are intact here, so the stream opens and the fault shows first at the read.
    // GetMessage then returns false and leaves the caller's text as it was. The error display is
    // shared by all streams, hence the empty sink before and the reset after.
    void recordLengthPastItsEndIsNotRead()
    {
        QByteArray file = msgtest::BuildMessageFile({{"5", {"abc", "def"}}});
        file[12] = char(0xFF); // text length 255 runs into the index
        TRecordStream::SetErrorDisplay([](const QString&) {});
        TMessageRecordStream stream(Write(file), TRecordStream::kModeRead, false);
        QString text = QStringLiteral("unchanged"), detail;
        QVERIFY(!stream.GetMessage(5, {}, -1, detail, text));
        QCOMPARE(text, QStringLiteral("unchanged"));
        TRecordStream::SetErrorDisplay({});
    }

    // Reads the real VNERR.NOR of the build, so changing one of these texts there means changing
    // it here. Message 40 has one parameter and therefore highest 0.
    void shippedMessageFileHoldsTheProgramsMessages()
    {
        vntest::UseBuildProgramDir();
        TMessageRecordStream stream(vntest::BuildProgramDir() + QStringLiteral("/VNERR.NOR"),
                                    TRecordStream::kModeRead, true);
        QVERIFY(stream.RecordCount() > 500);
        QString text, detail;
        QVERIFY(stream.GetMessage(1714, {}, -1, detail, text));
        QCOMPARE(text, QStringLiteral("Bad social security number."));
        QVERIFY(stream.GetMessage(1259, {}, -1, detail, text));
        QVERIFY(detail.startsWith(QStringLiteral("If you want to edit")));
        QVERIFY(stream.GetMessage(10741, {}, -1, detail, text));
        QCOMPARE(text, QStringLiteral("Vill du köra Fjärrsupport?\r\n\r\nDetta kräver en internetanslutning."));
        QVERIFY(stream.GetMessage(40, {"123456789"}, 0, detail, text));
        QCOMPARE(text, QStringLiteral("Organisasjonsnummeret 123456789 finnes allerede i konsernet."));
    }
};

VN_TEST_CLASS(TstMessageRecordStream);
#include "tst_MessageRecordStream.moc"
