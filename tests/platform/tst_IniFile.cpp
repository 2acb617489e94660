/*
 * Checks the INI reader and writer against real files in the program folder. Most tests write the
 * sample file, act on it through IniFile and then compare either the values read back or the raw
 * bytes, since reading through IniFile would hide line endings, quoting and encoding. The batch
 * tests follow changes that are held back until Commit, and others put several IniFile objects on
 * one path to show that they work on the same file.
 */
#include "common/TestSupport.h"
#include "platform/FolderRoles.h"
#include "platform/IniFile.h"
#include "platform/Text8.h"

#include <QTest>
#include <thread>

namespace {

// Puts the bytes in the same file on each call, replacing what was there, so a test can call it
// again to start afresh. The returned path is what the caller opens.
QString WriteFixture(const QByteArray& bytes)
{
    const QString path = vn::ProgramDir() + QStringLiteral("/VNMASTER.INI");
    QFile file(path);
    // A short write counts as a failure too. Stopping the run here keeps a broken fixture from
    // looking like a fault in the reading rules.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

// A file that cannot be opened gives the same empty result as an empty file, so compare with
// non-empty bytes when the file has to exist.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds the awkward cases on purpose: blanks around names and values, both kinds of quotes, a
// repeated key, mixed CRLF and LF endings, and a second section whose name differs only in case.
// The bytes C5 and F8 are Å and ø in Windows-1252 and are not valid UTF-8 here. Several tests
// compare exact bytes, so a change to this text has to be followed there.
const QByteArray kSample = "; settings shared by every user\r\n"
                           "[Common]\r\n"
                           "IsNetworkActive=1\r\n"
                           "  Spaced Name  =  padded value  \r\n"
                           "Quoted=\"  kept  \"\r\n"
                           "Single='x'\r\n"
                           "Empty=\r\n"
                           ";Commented=9\r\n"
                           "Dup=first\r\n"
                           "Dup=second\r\n"
                           "Path=C:\\Data\\Vantrel\r\n"
                           "\r\n"
                           "[ Skatt ]\n"
                           "Navn=\xC5rsoppgj\xF8r\n"
                           "[common]\r\n"
                           "Later=ignored\r\n";

} // namespace

class TstIniFile : public QObject
{
    Q_OBJECT
private slots:
    void readsLikeProfileFiles_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Common" << "IsNetworkActive" << "1";
        QTest::newRow("case-insensitive") << "COMMON" << "isnetworkactive" << "1";
        QTest::newRow("trimmed name and value") << "Common" << "Spaced Name" << "padded value";
        QTest::newRow("quotes removed, inside kept") << "Common" << "Quoted" << "  kept  ";
        QTest::newRow("single quotes") << "Common" << "Single" << "x";
        // The key exists, so its empty value wins over the default passed to ReadString.
        QTest::newRow("empty value is not the default") << "Common" << "Empty" << "";
        // Asking for the name with its semicolon still finds nothing: the line is skipped as a
        // comment and not split into name and value.
        QTest::newRow("comment is no value") << "Common" << ";Commented" << "<default>";
        QTest::newRow("first of duplicates") << "Common" << "Dup" << "first";
        QTest::newRow("backslashes not escapes") << "Common" << "Path" << "C:\\Data\\Vantrel";
        QTest::newRow("windows-1252 and LF lines") << "skatt" << "Navn" << "Årsoppgjør";
        // Lookup stops at the first section that matches, so "Later" in the second [common] is not
        // found.
        QTest::newRow("second equal section ignored") << "Common" << "Later" << "<default>";
        QTest::newRow("missing section") << "None" << "Dup" << "<default>";
    }
    void readsLikeProfileFiles()
    {
        QFETCH(QString, section);
        QFETCH(QString, ident);
        QFETCH(QString, expected);
        vn::IniFile ini(WriteFixture(kSample));
        // The default is a text that does not occur in the sample, so a row can tell a missing key
        // from an empty value.
        QCOMPARE(ini.ReadString(section, ident, QStringLiteral("<default>")), expected);
    }

    void missingFileGivesDefaults()
    {
        vn::IniFile ini(vn::ProgramDir() + QStringLiteral("/none.ini"));
        QCOMPARE(ini.ReadString("A", "B", "d"), QStringLiteral("d"));
        QVERIFY(ini.ReadSection("A").isEmpty());
        QVERIFY(!ini.ValueExists("A", "B"));
        // Erasing from a file that does not exist must do nothing, and above all must not create
        // an empty file.
        ini.EraseSection("A");
        QVERIFY(!QFile::exists(ini.FileName()));
    }

    void listsSectionsAndNames()
    {
        vn::IniFile ini(WriteFixture(kSample));
        // The second [common] equals the first when case is ignored, so the name is listed once,
        // in its first spelling. "[ Skatt ]" is listed without its inner blanks.
        QCOMPARE(ini.ReadSections(), QStringList({"Common", "Skatt"}));
        // "Dup" appears once although the sample has it twice, and "Later" is absent because it
        // sits in the second equal section.
        QCOMPARE(ini.ReadSection("common"), QStringList({"IsNetworkActive", "Spaced Name", "Quoted", "Single",
                                                         "Empty", "Dup", "Path"}));
        QVERIFY(ini.ValueExists("COMMON", "empty"));
        QVERIFY(!ini.ValueExists("Common", "Commented"));
    }

    void writesKeepTheRestOfTheFile()
    {
        vn::IniFile ini(WriteFixture(kSample));
        ini.WriteString("common", "dup", "changed");
        ini.WriteString("Skatt", "Ny", "ø");
        ini.WriteString("Common", "Added", "a=b");
        ini.WriteString("New Section", "Key", "");
        // The raw bytes are checked because the position of new lines and the untouched text
        // around them cannot be seen through ReadString.
        const QByteArray bytes = ReadAll(ini.FileName());
        QVERIFY(bytes.startsWith("; settings shared by every user\r\n[Common]\r\n"));
        // The first of the two equal keys is replaced in place and takes the spelling passed in,
        // so "Dup=first" becomes "dup=changed" and "Dup=second" stays. A new key goes after the
        // last key of its section but before the blank line, which keeps the gap between sections.
        QVERIFY(bytes.contains("dup=changed\r\nDup=second\r\nPath=C:\\Data\\Vantrel\r\nAdded=a=b\r\n\r\n[ Skatt ]"));
        // ø goes out as the single byte F8. There is no blank line here, so the new key lands
        // directly before the next section header.
        QVERIFY(bytes.contains("Navn=\xC5rsoppgj\xF8r\r\nNy=\xF8\r\n[common]"));
        QVERIFY(bytes.endsWith("[New Section]\r\nKey=\r\n"));
        // The LF lines of the sample have become CRLF after a write. Taking the CRLF pairs out
        // must leave no lone LF, and no line may have gained a second CR.
        QVERIFY(!bytes.contains("\r\r") && !QByteArray(bytes).replace("\r\n", "").contains('\n'));
        QCOMPARE(ini.ReadString("Common", "Dup", ""), QStringLiteral("changed"));
        // The line "Added=a=b" is split at its first equals sign, so a value may hold further
        // ones.
        QCOMPARE(ini.ReadString("Common", "Added", ""), QStringLiteral("a=b"));
    }

    void createsTheFile()
    {
        vn::IniFile ini(vn::ProgramDir() + QStringLiteral("/new.ini"));
        ini.WriteString("Common", "IsNetworkActive", "1");
        // A file made from nothing starts directly with the section header, with no blank line
        // before it.
        QCOMPARE(ReadAll(ini.FileName()), QByteArray("[Common]\r\nIsNetworkActive=1\r\n"));
    }

    void refusesWhatTheFormatCannotHold_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("value");
        // Written as it stands, this value would add a section header and a setting of its own to
        // the file.
        QTest::newRow("line break in value") << "A" << "B" << "x\r\n[Common]\r\nIsNetworkActive=1";
        QTest::newRow("line break in name") << "A" << "B\nC" << "x";
        // The line would become "B=C=x", which reads back as the name "B" with the value "C=x".
        QTest::newRow("equals in name") << "A" << "B=C" << "x";
        QTest::newRow("bracket in section") << "A]x" << "B" << "x";
        // The line would read back as a comment, so the value would be lost without notice.
        QTest::newRow("name starting a comment") << "A" << ";B" << "x";
    }
    void refusesWhatTheFormatCannotHold()
    {
        QFETCH(QString, section);
        QFETCH(QString, ident);
        QFETCH(QString, value);
        vn::IniFile ini(WriteFixture(kSample));
        QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteString(section, ident, value));
        // The refusal has to come before the file is touched; not one byte may differ.
        QCOMPARE(ReadAll(ini.FileName()), kSample);
    }

    // A value the reading rules would change is written so that it reads back as written.
    void valuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks at both ends") << "  padded  ";
        // Reading strips one pair of enclosing quotes, so without extra protection "quoted" would
        // come back bare. The same goes for the single quotes in the next row.
        QTest::newRow("enclosing quotes") << "\"quoted\"";
        QTest::newRow("enclosing single quotes") << "'x'";
        QTest::newRow("one quote") << "\"";
        QTest::newRow("plain") << "C:\\Data";
    }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, value);
        vn::IniFile ini(vn::ProgramDir() + QStringLiteral("/values.ini"));
        ini.WriteString("S", "Name", value);
        // The default differs from the values in the rows, so a key that was not written cannot
        // pass as a correct result.
        QCOMPARE(ini.ReadString("S", "Name", "<none>"), value);
    }

    // A value outside Windows-1252 turns the program's own file into UTF-8 (with a byte-order
    // mark, and the rest of the file kept); a file other programs share refuses it.
    void charactersOutsideTheCodePage()
    {
        const QString path = WriteFixture(kSample);
        const QString folder = QString::fromUtf8("/home/\u0141ukasz/data");
        vn::IniFile shared(path);
        // Ł has no place in Windows-1252, and an IniFile opened without the second argument
        // refuses it instead of writing a replacement character.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, shared.WriteString("Paths", "Data", folder));
        QCOMPARE(ReadAll(path), kSample);

        vn::IniFile own(path, vn::IniCharacters::Utf8WhenNeeded);
        own.WriteString("Paths", "Data", folder);
        // EF BB BF is the UTF-8 byte-order mark. It goes before the first comment line, and the
        // rest of the text follows in the new encoding.
        QVERIFY(ReadAll(path).startsWith("\xEF\xBB\xBF; settings shared by every user\r\n"));
        QCOMPARE(own.ReadString("Paths", "Data", QString()), folder);
        // The other object was opened before the file changed its encoding and still reads the old
        // value correctly, so the encoding has to be taken from the file as it now is.
        QCOMPARE(shared.ReadString("Skatt", "Navn", QString()), QString::fromUtf8("\u00c5rsoppgj\u00f8r"));
        // Once UTF-8, the file stays so for every writer.
        shared.WriteString("Paths", "Other", QString::fromUtf8("\u00e6"));
        // æ would fit in Windows-1252 as the single byte E6, but the file is UTF-8 by now, so it
        // is written as C3 A6. Mixing the two would make the file unreadable in either encoding.
        QVERIFY(ReadAll(path).contains("Other=\xC3\xA6\r\n"));
    }

    void erasesSectionsAndKeys()
    {
        vn::IniFile ini(WriteFixture(kSample));
        ini.DeleteKey("Common", "DUP");
        // One call removes one line: with "Dup=first" gone, the second line becomes the first
        // match and its value shows.
        QCOMPARE(ini.ReadString("Common", "Dup", ""), QStringLiteral("second"));
        ini.EraseSection("COMMON");
        // Both equal sections have to go. If just the first went, the second [common] would now be
        // found and its ignored keys would come to life.
        QCOMPARE(ini.ReadSections(), QStringList({"Skatt"}));
        QVERIFY(ReadAll(ini.FileName()).startsWith("; settings shared by every user\r\n[ Skatt ]\r\n"));
    }

    // A batch gives the file the single changes would give, written once at the end: until then
    // the file is as it was, while the batch's own reads see its changes.
    void aBatchWritesWhatSingleChangesWrite()
    {
        // The steps build on one another. The erased "skatt" takes the new "Ny" with it, and
        // "SKATT" is then made anew at the end of the file, after "New Section". The last
        // DeleteKey removes the line changed first, so "Dup=second" is what remains.
        const auto change = [](vn::IniFile& ini) {
            ini.WriteString("common", "dup", "changed");
            ini.WriteString("Skatt", "Ny", "\u00f8");
            ini.DeleteKey("Common", "Quoted");
            ini.WriteString("New Section", "Key", " padded ");
            ini.EraseSection("skatt");
            ini.WriteString("SKATT", "Igjen", "1");
            ini.WriteString("new section", "KEY", "again");
            ini.DeleteKey("Common", "DUP");
        };
        vn::IniFile single(WriteFixture(kSample));
        change(single);
        // This has to be read before the next WriteFixture, which puts the sample back in the same
        // file.
        const QByteArray expected = ReadAll(single.FileName());

        vn::IniFile batched(WriteFixture(kSample));
        vn::IniFile::Batch batch(batched);
        change(batched);
        // Nothing has reached the file although all the changes have been made; the reads below
        // are answered from the batch.
        QCOMPARE(ReadAll(batched.FileName()), kSample);
        QCOMPARE(batched.ReadString("Common", "Dup", ""), QStringLiteral("second"));
        QCOMPARE(batched.ReadString("New Section", "Key", ""), QStringLiteral("again"));
        QCOMPARE(batched.ReadSections(), QStringList({"Common", "New Section", "SKATT"}));
        QVERIFY(!batched.ValueExists("Common", "Quoted"));
        batch.Commit();
        QCOMPARE(ReadAll(batched.FileName()), expected);
        // After the batch every read and write goes to the file again.
        batched.WriteString("Common", "After", "x");
        QVERIFY(ReadAll(batched.FileName()).contains("After=x\r\n"));
    }

    // A batch that ends without Commit, as when a value is refused on the way, leaves the file
    // as it was; a refused value is refused where it is written, as it is without a batch.
    void anUncommittedBatchWritesNothing_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::newRow("line break") << "x\ny";
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("\u0141ukasz");
    }
    void anUncommittedBatchWritesNothing()
    {
        QFETCH(QString, refused);
        vn::IniFile ini(WriteFixture(kSample));
        {
            vn::IniFile::Batch batch(ini);
            ini.WriteString("Common", "First", "1");
            QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteString("Common", "Second", refused));
            // A refused value does not spoil the batch: the change before it is still there and
            // could be committed.
            QCOMPARE(ini.ReadString("Common", "First", ""), QStringLiteral("1"));
            QVERIFY(!ini.ValueExists("Common", "Second"));
        }
        // The inner scope has ended, which destroyed the batch without a Commit, so its changes
        // are gone both from the file and from later reads.
        QCOMPARE(ReadAll(ini.FileName()), kSample);
        QVERIFY(!ini.ValueExists("Common", "First"));
    }

    // What another program writes while a batch is open stays: the batch's changes are made on
    // the file as it is when they are written. A batch opened inside another joins it.
    void aBatchKeepsWhatOthersWrote()
    {
        vn::IniFile ini(WriteFixture(kSample));
        vn::IniFile other(ini.FileName());
        vn::IniFile::Batch batch(ini);
        ini.WriteString("Common", "Mine", "1");
        // An open batch does not keep other writers out; this write goes straight to the file.
        other.WriteString("Common", "Theirs", "2");
        other.WriteString("Common", "Dup", "theirs");
        {
            vn::IniFile::Batch inner(ini);
            ini.WriteString("Common", "Inner", "3");
            inner.Commit();
        }
        // The inner Commit just hands its change to the outer batch, so the file gets it when the
        // outer one commits.
        QVERIFY(!other.ValueExists("Common", "Inner"));
        batch.Commit();
        QCOMPARE(other.ReadString("Common", "Mine", ""), QStringLiteral("1"));
        QCOMPARE(other.ReadString("Common", "Theirs", ""), QStringLiteral("2"));
        // The batch did not touch "Dup", so the other writer's value must survive. Writing back a
        // copy of the file taken when the batch was opened would undo it.
        QCOMPARE(other.ReadString("Common", "Dup", ""), QStringLiteral("theirs"));
        QCOMPARE(other.ReadString("Common", "Inner", ""), QStringLiteral("3"));
    }

    // Names compare without regard to case beyond ASCII, as the reading rules say.
    void namesCompareWithoutCaseBeyondAscii()
    {
        vn::IniFile ini(vn::ProgramDir() + QStringLiteral("/case.ini"), vn::IniCharacters::Utf8WhenNeeded);
        // U+10400 and U+10428 are a capital and small pair beyond the 16-bit range. A QString
        // holds each as two units, so folding case unit by unit would miss the match.
        ini.WriteString(QString::fromUtf8("\u00c6rlig"), QString::fromUtf8("\u00d8l\U00010400"), "1");
        QCOMPARE(ini.ReadString(QString::fromUtf8("\u00e6RLIG"), QString::fromUtf8("\u00f8L\U00010428"), ""),
                 QStringLiteral("1"));
        QCOMPARE(ini.ReadSections().size(), 1);
    }

    void concurrentWritersLoseNothing()
    {
        vn::IniFile ini(vn::ProgramDir() + QStringLiteral("/shared.ini"));
        auto writer = [&](int id) {
            // Each thread has an IniFile of its own on the same path, so the writers cannot rely
            // on a lock inside one object.
            vn::IniFile own(ini.FileName());
            for (int i = 0; i < 25; ++i)
                own.WriteString("S", QStringLiteral("W%1_%2").arg(id).arg(i), QString::number(i));
        };
        std::thread a(writer, 1), b(writer, 2), c(writer, 3);
        a.join();
        b.join();
        c.join();
        // Three writers with 25 distinct names each make 75 keys. Two writers starting from the
        // same old content would drop a key and lower the count.
        QCOMPARE(ini.ReadSection("S").size(), 75);
    }
};

VN_TEST_CLASS(TstIniFile);
#include "tst_IniFile.moc"
