/*
 * Tests reading and writing of the older document format and its field-data files at the level of
 * single records. The tests assemble files byte by byte from records, both well-formed and
 * damaged, and read them through the streams, the header info, the line object, the field table or
 * the conversion to rich text. The round-trip tests go through one helper that reads a document
 * and writes it again, and then compare bytes. Others check positions, resolution and what a
 * reader returns when a file is cut short or a record claims too much.
 */
#include "wordproc/older/WpFileInfo.h"
#include "wordproc/older/WpStream.h"

#include "WpOldTestFiles.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/RtfDocument.h"
#include "wordproc/older/BigCollection.h"
#include "wordproc/older/WpOldRtf.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wpoldtest;

namespace {

// Reads the document's header and lines and writes them again record for record.
void WpFormatRewrite(const QString& from, const QString& to)
{
    // The order matters. The resolution comes first because tab positions are worked out from it
    // when a line is read, and reading it leaves the stream at the start for the header info. The
    // body loop then needs the stream placed behind the header.
    TWPStream input(from, false, 1, QIODevice::ReadOnly);
    input.Resolution = input.ReadResolution();
    THighEditFileInfo info;
    info.ReadInfo(input);
    input.SkipHeader();
    TWPStream output(to, false, 1, QIODevice::WriteOnly | QIODevice::Truncate);
    info.WriteInfo(output);
    while (input.Ok()) {
        TWpLineObj line;
        // A read that fails or yields no text writes nothing, so stray records of the body are not
        // carried over. A fresh line object in each round keeps one line's runs out of the next.
        if (line.Read(input) && line.HasText())
            line.Write(output);
    }
    // The loop writes lines only, so the closing record has to be added by hand.
    output.WriteHead(kWpRecEndOfDocument, 0);
}

// The texts of the document's lines as the body reader gives them.
QStringList WpFormatLineTexts(const QString& path)
{
    TWPStream input(path, false, 1, QIODevice::ReadOnly);
    QStringList texts;
    // Without a readable header there is no body to start from, and the list stays empty.
    if (!input.SkipHeader())
        return texts;
    while (input.Ok()) {
        TWpLineObj line;
        if (line.Read(input) && line.HasText())
            texts << QString::fromLatin1(line.Text());
    }
    return texts;
}

// A header far beyond twenty pieces of 65520 bytes.
QByteArray WpFormatLongHeaderPart()
{
    // 22 records of 65000 bytes make 1,430,000 bytes, above the 1,310,400 of twenty pieces. Each
    // record has its own letter, a to v, so a lost or swapped piece changes the bytes and not just
    // the length.
    QByteArray part;
    for (int i = 0; i < 22; ++i)
        part += Record(70, QByteArray(65000, char('a' + i)));
    return part;
}

} // namespace

class TstWpOldFormat : public QObject
{
    Q_OBJECT

private slots:
    // Lines with font, editor-field and picture runs and a tab set, under a header with
    // definitions and a long part after the fonts, come back byte for byte.
    void fileRereadsAndRewritesByteEqual()
    {
        QTemporaryDir dir;
        const QByteArray definitions = Record(62, Le16(10) + QByteArray(9, '\0')) + Record(63, Le16(10) + "{0.1.0}" + '\0');
        // The literal is split because a hex escape takes as many hex digits as follow: written
        // together, a and b would become part of the escape.
        const QByteArray picture = Record(66, Le16(0x90) + "\x01" "ab") + Record(72, "PICT") +
                                   Record(64, Le16(3) + Le16(2) + Le32(0x01020304)) + TabSet({{1440, 2540, 1}, {2880, 5080, 0}}) +
                                   Record(28, {});
        const QByteArray original = Header(1440, {"Arial", "Times New Roman"}, definitions + WpFormatLongHeaderPart()) +
                                    Line({Text("Hello "), Field("OwnFld 3"), Text("world", 1)}, 0x08) +
                                    Line({Text("more")}, 0x10) + picture + EndOfDocument();
        const QString first = dir.filePath("a.hed");
        const QString second = dir.filePath("b.hed");
        QVERIFY(vntest::WriteFileBytes(first, original));
        WpFormatRewrite(first, second);
        // The size is compared first for a short, readable failure; the bytes go through QVERIFY,
        // which does not print more than a megabyte of content.
        QCOMPARE(vntest::FileBytes(second).size(), original.size());
        QVERIFY(vntest::FileBytes(second) == original);
    }

    // A damaged header is kept as it stands up to where its end is found (its records, the end
    // among them, written back), so the document read and written back gives the same lines, and
    // writing it again gives the same bytes.
    void damagedHeaderRewritesStably_data()
    {
        // Each row gives the damaged file, the bytes that must survive in the rewritten one, and
        // the line texts that must still be readable.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QStringList>("lines");
        const QByteArray start = Record(5, "carried") + Record(34, Le16(1440) + Le16(7));
        const QByteArray font = FontRecord("Arial");
        const QByteArray extended = Record(81, QByteArray(52, 'e'));
        // Record 77 ends the header, so the font table behind the first line belongs to the body.
        // It must neither hide the second line nor move the end of the header.
        QTest::newRow("font table after the end of the header")
            << (start + Record(77, "end") + Line({Text("first")}) + Record(18, Le16(1)) + font + Line({Text("second")}) + EndOfDocument())
            << Record(77, "end") << QStringList{"first", "second"};
        QTest::newRow("font table head without its count")
            << (Record(18, {}) + Record(77, {}) + Line({Text("body")}) + EndOfDocument()) << Record(77, {}) << QStringList{"body"};
        // Skipping the 4 bytes of record head and keeping 50 of the payload gives a record with a
        // correct length of its own but too little content for a font.
        QTest::newRow("font record shorter than a font")
            << (start + Record(18, Le16(1)) + Record(19, font.mid(4, 50)) + Record(77, "end") + Line({Text("body")}) + EndOfDocument())
            << Record(77, "end") << QStringList{"body"};
        // The count promises two fonts, but only one font record follows; the extended record
        // behind it has no font to belong to and must still be written back.
        QTest::newRow("extended font without its font")
            << (start + Record(18, Le16(2)) + font + extended + Record(77, "end") + Line({Text("body")}) + EndOfDocument())
            << (font + extended + Record(77, "end")) << QStringList{"body"};
    }
    void damagedHeaderRewritesStably()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, kept);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString original = dir.filePath("o.hed");
        const QString first = dir.filePath("a.hed");
        const QString second = dir.filePath("b.hed");
        QVERIFY(vntest::WriteFileBytes(original, bytes));
        auto messages = std::make_shared<vntest::RecordingMessages>();
        // The recorder takes the messages that damaged records may raise. It is removed before the
        // comparisons, because a failing one returns from the function at once and would leave it
        // installed.
        SetMessageHandler(messages);
        WpFormatRewrite(original, first);
        WpFormatRewrite(first, second);
        SetMessageHandler(nullptr);
        QCOMPARE(WpFormatLineTexts(first), lines);
        QVERIFY(vntest::FileBytes(first).contains(kept));
        // The second file is compared with the first and not with the original, since a damaged
        // header may change in the first rewrite but must be stable from then on.
        QVERIFY(vntest::FileBytes(second) == vntest::FileBytes(first));
    }

    void tabPositionsFollowTheResolution_data()
    {
        QTest::addColumn<quint16>("resolution");
        QTest::addColumn<qint32>("position");
        // The tab is stored as 999 with 2540 beside it, which is one inch in hundredths of a
        // millimetre. At 1440 per inch the position becomes 2540 * 1440 / 2540 = 1440, and the
        // stored 999 is ignored.
        QTest::newRow("1440 per inch") << quint16(1440) << 1440;
        QTest::newRow("0 keeps the stored position") << quint16(0) << 999;
    }
    void tabPositionsFollowTheResolution()
    {
        QFETCH(quint16, resolution);
        QFETCH(qint32, position);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.hed");
        QVERIFY(vntest::WriteFileBytes(path, Header(resolution) + Line({Text("x")}, 0x90, TabSet({{999, 2540, 0}})) + EndOfDocument()));
        TWPStream stream(path, false, 1, QIODevice::ReadOnly);
        // Must be set before the line is read, because the stream's resolution decides how the tab
        // positions come out.
        stream.Resolution = stream.ReadResolution();
        QCOMPARE(stream.Resolution, resolution);
        stream.SkipHeader();
        TWpLineObj line;
        QVERIFY(line.Read(stream));
        QVERIFY(line.TabSet());
        QCOMPARE(line.TabSet()->Tabs.front().Position, position);
    }

    // The resolution is the header's resolution record, not the same bytes met elsewhere: in a
    // picture of the body, a tab set written back or another record's payload they mean nothing.
    void resolutionIsAHeaderRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint16>("resolution");
        // These are the bytes of a resolution record: 0xC022 is 0xC000 plus the tag 34, followed
        // by the length 4 and the value 1440. A plain byte search would find them in the picture
        // and in the payload of record 5, where the expected answer is 0.
        const QByteArray looksLikeResolution = Le16(0xC022) + Le16(4) + Le16(1440);
        const QByteArray noResolution = Record(5, "carried") + Record(77, "end");
        const QByteArray picture = Record(66, Le16(0x10) + "\x01") + Record(72, looksLikeResolution) + Record(28, {});
        QTest::newRow("header record") << (Header(1440) + Line({Text("x")}) + EndOfDocument()) << quint16(1440);
        QTest::newRow("picture of the body") << (noResolution + picture + EndOfDocument()) << quint16(0);
        QTest::newRow("inside another header record")
            << (Record(5, looksLikeResolution) + Record(77, "end") + Line({Text("x")}) + EndOfDocument()) << quint16(0);
    }
    void resolutionIsAHeaderRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint16, resolution);
        QTemporaryDir dir;
        const QString path = dir.filePath("r.hed");
        QVERIFY(vntest::WriteFileBytes(path, bytes));
        TWPStream stream(path, false, 1, QIODevice::ReadOnly);
        QCOMPARE(stream.ReadResolution(), resolution);
        // Reading the resolution is a look ahead: the position returns to the start and the stream
        // stays usable, even when no such record exists.
        QCOMPARE(stream.Position(), qint64(0));
        QVERIFY(stream.Ok());
    }

    void markersAreFieldRunsOnTheirCharacter_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("position");
        // The position counts from 1: a and b are characters 1 and 2, and the field's own
        // character is the third. A result of 0 means that the line has no marker.
        QTest::newRow("template marker") << Line({Text("ab"), Field("{1.1.0}")}) << 3;
        QTest::newRow("editor field") << Line({Text("ab"), Field("x OwnFld")}) << 0;
        // The field record points at character 1, but that is an ordinary a, so the run does not
        // count as a marker even though its text looks like one.
        QTest::newRow("no field character")
            << (Record(66, Le16(0x10) + "ab") + Record(65, Le16(1) + Le32(0) + Le16(0) + Le16(7) + QByteArray(3, '\0') + "{1.1.0}") +
                Record(28, {}))
            << 0;
    }
    void markersAreFieldRunsOnTheirCharacter()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, position);
        QTemporaryDir dir;
        const QString path = dir.filePath("m.hed");
        QVERIFY(vntest::WriteFileBytes(path, Header(0) + bytes + EndOfDocument()));
        TWPStream stream(path, false, 1, QIODevice::ReadOnly);
        stream.SkipHeader();
        TWpLineObj line;
        QVERIFY(line.Read(stream));
        QCOMPARE(line.MarkerPosition(), position);
    }

    // The oldest field record carries neither format, instance nor line; written again it takes
    // the present layout and reads back the same.
    void oldFieldRecordReadsWithZeros()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("info");
        // The 14 bytes hold the name's length at offset 1, the name from offset 2 and the field
        // number in the last four bytes. The later members are missing, so they have to read as
        // zero.
        QByteArray record(14, '\0');
        record[1] = 4;
        record.replace(2, 4, "NAVN");
        record.replace(10, 4, Le32(42));
        // The table announces two entries but holds only one field. The second slot must survive
        // as an empty entry, so that the entries keep their indexes.
        QVERIFY(vntest::WriteFileBytes(path, InfoRecord(33, Le32(2)) + InfoRecord(34, record) + InfoRecord(35, "#") +
                                                 InfoRecord(48, "0") + InfoRecord(35, "#")));
        TFieldsInfo fields;
        {
            TWPSeekStream stream(path, QIODevice::ReadOnly);
            fields.Read(stream);
        }
        QCOMPARE(fields.Entries.size(), size_t(2));
        const TFieldDef* field = fields.Entry(0);
        QVERIFY(field);
        QCOMPARE(field->Name, QByteArray("NAVN"));
        QCOMPARE(field->FieldNumber, 42);
        QCOMPARE(int(field->Format), 0);
        QCOMPARE(int(field->Instance), 0);
        QCOMPARE(int(field->Line), 0);
        QVERIFY(!fields.Entry(1));
        const QString again = dir.filePath("again");
        {
            // The inner block ends the stream before the same file is opened for reading.
            TWPSeekStream stream(again, QIODevice::WriteOnly);
            fields.Write(stream);
        }
        TFieldsInfo reread;
        TWPSeekStream stream(again, QIODevice::ReadOnly);
        reread.Read(stream);
        QCOMPARE(reread.Entry(0)->Name, QByteArray("NAVN"));
        QCOMPARE(reread.Entry(0)->FieldNumber, 42);
        QVERIFY(!reread.Entry(1));
    }

    void copiedHeaderShortensDefinitions()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("s.hed");
        const QString target = dir.filePath("t.hed");
        const QByteArray before = Record(5, "x") + Record(34, Le16(1440) + Le16(0));
        QVERIFY(vntest::WriteFileBytes(source, before + Record(62, Le16(10) + QByteArray(10, 'z')) + Record(77, {}) +
                                                   Line({Text("body")}) + EndOfDocument()));
        {
            TWPStream input(source, false, 2, QIODevice::ReadOnly);
            TWPStream output(target, false, 2, QIODevice::WriteOnly);
            input.CopyHeader(output);
        }
        // The ten letters of record 62 become eight and a closing zero byte, while the number 10
        // in front stays as it was. The records before it are copied unchanged, and the copy stops
        // after record 77, without the body.
        QCOMPARE(vntest::FileBytes(target), before + Record(62, Le16(10) + QByteArray(8, 'z') + '\0') + Record(77, {}));
    }

    void searchGivesOneBasedPositions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("s.bin");
        QVERIFY(vntest::WriteFileBytes(path, "abcabc"));
        TWPSeekStream stream(path, QIODevice::ReadOnly);
        // With true the position is 0 again afterwards, which the next search relies on.
        QCOMPARE(stream.Search("abc", true), qint64(1));
        QCOMPARE(stream.Position(), qint64(0));
        // "cab" begins at offset 2, hence the result 3, and the stream is left just behind the
        // match at 2 + 3 = 5. A search that finds nothing returns -1 and leaves the stream at the
        // end, here 6.
        QCOMPARE(stream.Search("cab", false), qint64(3));
        QCOMPARE(stream.Position(), qint64(5));
        QCOMPARE(stream.Search("zz", false), qint64(-1));
        QCOMPARE(stream.Position(), qint64(6));
    }

    // A font table ends with its font records, however many its count claims.
    void fontTableEndsWithItsRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fonts.hed");
        QByteArray header = Header(0, {"Arial"});
        // 0x8001 is 32769 unsigned and negative as a signed 16-bit number. Neither reading may
        // decide how many fonts are read; only the one record that is there counts.
        header.replace(Record(18, Le16(1)), Record(18, Le16(0x8001)));
        QVERIFY(vntest::WriteFileBytes(path, header + Line({Text("tekst")}) + EndOfDocument()));
        TWPStream stream(path, false, 1, QIODevice::ReadOnly);
        THighEditFileInfo info;
        info.ReadInfo(stream);
        QCOMPARE(info.Fonts().Count(), 1);
        QCOMPARE(info.Fonts().Item(0).FaceName(), QByteArray("Arial"));
    }

    // A thousand damaged records tell the user once per document, not once per record.
    void badRecordsShowOneMessagePerDocument_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<int>("message");
        QByteArray unknownTags = Line({Text("first")});
        // Takes off the record that closes the line, so the thousand unknown records fall inside
        // it; the closing record is put back behind them.
        unknownTags.chop(Record(28, {}).size());
        for (int i = 0; i < 1000; ++i)
            unknownTags += Record(99, "x");
        unknownTags += Record(28, {});
        QByteArray strayRecords;
        for (int i = 0; i < 1000; ++i)
            strayRecords += Record(28, {});
        QTest::newRow("unknown tags in a line") << unknownTags << 1252;
        QTest::newRow("records outside a line") << strayRecords << 1253;
    }
    void badRecordsShowOneMessagePerDocument()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(int, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.hed");
        QVERIFY(vntest::WriteFileBytes(path, Header(0) + damaged + Line({Text("last")}) + EndOfDocument()));
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        // The same file is read twice: two messages in total show that the limit of one applies to
        // a document and starts anew with the next. The last line must still arrive behind the
        // damage.
        for (int document = 0; document < 2; ++document) {
            TRtfDocument rtf;
            ReadWpOldDocument(path, rtf);
            QVERIFY(rtf.Body().toPlainText().endsWith(QStringLiteral("last")));
        }
        SetMessageHandler(nullptr);
        QCOMPARE(messages->Numbers(), (QList<int>{message, message}));
    }

    // A file cut in the middle of a line ends every reading loop: the field-data load and the
    // conversion for the view both come back with what was read.
    void truncatedFileEndsTheReadingLoops()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cut.hed");
        const QString info = dir.filePath("cut.inf");
        const QByteArray whole = Header(0) + Line({Text("first")}) + Line({Text("second"), Field("{0.1.0}")});
        // Six bytes remove the 4-byte closing record and the last two bytes of the field record
        // before it, so the second line has neither a complete field nor an end.
        QVERIFY(vntest::WriteFileBytes(path, whole.left(whole.size() - 6)));
        QVERIFY(vntest::WriteFileBytes(info, InfoRecord(33, Le32(0)) + InfoRecord(33, Le32(0))));
        TBigCollection collection(path, info, false, nullptr);
        collection.Load();
        QCOMPARE(collection.Objects().size(), size_t(1));
        TRtfDocument document;
        ReadWpOldDocument(path, document);
        // The text read before the cut is kept as a paragraph, although its line was not closed.
        QCOMPARE(document.Body().toPlainText(), QStringLiteral("first\nsecond"));
    }

    // A record that claims more bytes than the file has gets the bytes the file has, so a short
    // damaged file does not grow to its claim when it is written back; numbers and fixed blocks
    // past the end read as zeros.
    void aRecordPastTheEndGetsWhatTheFileHas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("short.hed"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x05\xc0") + "abcdef");
        file.close();
        TWPSeekStream stream(path, QIODevice::ReadOnly);
        QCOMPARE(stream.ReadU16(), quint16(0xc005));
        // The file holds 8 bytes and two are already read, so a request for 65535 returns the
        // remaining six and marks the stream as failed.
        QCOMPARE(stream.ReadBytes(65535), QByteArray("abcdef"));
        QVERIFY(!stream.Ok());
        QVERIFY(stream.Seek(6));
        // The failed read left its mark on the stream; clearing it lets the last check prove that
        // the reads below fail by themselves.
        stream.ResetOk();
        // From offset 6 only e and f are left, and the block is filled up to its four bytes with
        // zeros. The expected value needs its explicit length, since the constructor would
        // otherwise stop at the first zero byte.
        QCOMPARE(stream.ReadFixedBytes(4), QByteArray("ef\0\0", 4));
        QCOMPARE(stream.ReadU32(), quint32(0));
        QVERIFY(!stream.Ok());
    }
};

VN_TEST_CLASS(TstWpOldFormat);
#include "tst_WpOldFormat.moc"
