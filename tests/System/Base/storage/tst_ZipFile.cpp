#include "System/Base/storage/ZipFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <zip.h>

#include "common/TestSupport.h"

namespace {

// A zip archive made by another program, with entries of the given names and contents.
void WriteForeignZip(const QString& fileName, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(za);
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        QVERIFY(zip_file_add(za, name.constData(), source, ZIP_FL_ENC_RAW) >= 0);
    }
    QCOMPARE(zip_close(za), 0);
}

QByteArray Extract(IZipFile& zip, const QString& name)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.ExtractToStream(buffer, name);
    return buffer.data();
}

void AddText(IZipFile& zip, const QString& name, const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    zip.AddStream(buffer, name);
}

// Text as a group's entries hold: repeated tags and numbers, with a run that packs poorly.
QByteArray EntryText(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 64);
    quint32 seed = 7;
    for (int row = 0; text.size() < size; ++row) {
        text += "<md><id/><cs>TFloatMd</cs><v>" + QByteArray::number(row * 37 % 100003) + ".5</v></md>";
        if (row % 500 == 0) {
            for (int k = 0; k < 300; ++k) {
                seed = seed * 1103515245u + 12345u;
                text += char('A' + (seed >> 16) % 26);
            }
        }
    }
    text.truncate(size);
    return text;
}

// The entry as libzip's own reader unpacks it, beside the program's.
QByteArray ExtractByLibzip(const QString& fileName, const QByteArray& name, const QByteArray& password)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!za)
        return "cannot open";
    if (!password.isEmpty())
        zip_set_default_password(za, password.constData());
    QByteArray bytes;
    if (zip_file_t* file = zip_fopen(za, name.constData(), 0)) {
        char chunk[65536];
        for (zip_int64_t n; (n = zip_fread(file, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, qsizetype(n));
        if (zip_fclose(file) != 0)
            bytes = "damaged";
    } else {
        bytes = "cannot read";
    }
    zip_close(za);
    return bytes;
}

// Entries empty, small, of one piece exactly, of two exactly and of pieces and a rest.
QList<std::pair<QString, QByteArray>> EntriesOfEverySize()
{
    return {
        {QStringLiteral("empty.xml"), QByteArray()},
        {QStringLiteral("small.xml"), EntryText(100)},
        {QStringLiteral("one-piece.xml"), EntryText(qsizetype(1) << 20)},
        {QStringLiteral("two-pieces.xml"), EntryText(qsizetype(2) << 20)},
        {QStringLiteral("pieces.xml"), EntryText((qsizetype(5) << 19) + 3)},
    };
}

// The entries written as files in the folder; those that could not be written are left out.
QStringList Staged(const QList<std::pair<QString, QByteArray>>& entries, const QTemporaryDir& folder)
{
    QStringList files;
    for (const auto& [name, bytes] : entries) {
        QFile out(folder.filePath(name));
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            files << out.fileName();
    }
    return files;
}

// An archive of one entry stored as it is (method 0), as another program writes it, encrypted
// with the traditional scheme under a password.
void WriteStoredZip(const QString& fileName, const QByteArray& name, const QByteArray& data, const QByteArray& password)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(za);
    zip_source_t* source = zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_RAW);
    QVERIFY(index >= 0);
    QCOMPARE(zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    if (!password.isEmpty())
        QCOMPARE(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.constData()), 0);
    QCOMPARE(zip_close(za), 0);
}

void PasswordRows()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("without a password") << QString();
    QTest::newRow("with a password") << QStringLiteral("Secret");
}

// The size of the entry's data as stored (deflated, and encrypted where it is); -1 when missing.
qint64 PackedSize(const QString& fileName, const QString& name)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!za)
        return -1;
    zip_stat_t st;
    const bool found = zip_stat(za, name.toUtf8().constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE);
    zip_close(za);
    return found ? qint64(st.comp_size) : -1;
}

} // namespace

class TstZipFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void namesUseSlashesAndIgnoreCase()
    {
        const QString file = m_dir.filePath(QStringLiteral("names.zip"));
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        AddText(*zip, QStringLiteral("Sub\\file.txt"), "one");
        zip->Close();

        zip = OpenZipFile(file);
        QCOMPARE(zip->GetCount(), 1);
        QCOMPARE(zip->GetZipEntry(0).GetName(), QStringLiteral("Sub/file.txt"));
        QVERIFY(zip->EntryExists(QStringLiteral("Sub/File.TXT")));
        QVERIFY(zip->EntryExists(QStringLiteral("SUB\\FILE.txt")));
        QCOMPARE(Extract(*zip, QStringLiteral("sub/FILE.txt")), QByteArray("one"));
        QVERIFY_THROWS_EXCEPTION(EArgumentError, zip->GetZipEntry(1));

        // Adding under a name that differs only in case replaces the entry.
        AddText(*zip, QStringLiteral("SUB/FILE.TXT"), "two");
        QCOMPARE(zip->GetCount(), 1);
        QCOMPARE(Extract(*zip, QStringLiteral("Sub/file.txt")), QByteArray("two"));
    }

    // An entry is read into memory only up to its limit: a larger one is refused before it is
    // unpacked (the archive states its size), and the first entry of a name is the one found.
    void entriesInMemoryHaveALimit()
    {
        const QString file = m_dir.filePath(QStringLiteral("large.zip"));
        WriteForeignZip(file, {{"big.xml", QByteArray(100000, ' ')}, {"small.txt", "ok"}, {"SMALL.TXT", "second"}});
        auto zip = OpenZipFile(file);
        try {
            zip->ExtractToBytes(QStringLiteral("big.xml"), 99999);
            QFAIL("no exception");
        } catch (const EZipFileException& e) {
            QCOMPARE(e.Message(), QStringLiteral("Entry big.xml is larger than 99999 bytes."));
        }
        QCOMPARE(zip->ExtractToBytes(QStringLiteral("big.xml"), 100000).size(), 100000);
        QCOMPARE(zip->ExtractToBytes(QStringLiteral("Small.txt"), 10), QByteArray("ok"));
    }

    // An archive in memory writes no file: its bytes, written out by the test, open as a zip with
    // the files under their own names; more files after the first Bytes go into the same archive.
    void memoryArchiveGivesItsBytes()
    {
        const QString a = m_dir.filePath(QStringLiteral("a.txt"));
        const QString b = m_dir.filePath(QStringLiteral("b.bin"));
        for (const auto& [name, data] : {std::pair{a, QByteArray("alpha")}, std::pair{b, QByteArray(3000, 'x')}}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        auto zip = CreateMemoryZipFile();
        QVERIFY(zip->Bytes().isEmpty());
        zip->AddFile(a);
        QVERIFY(!zip->Bytes().isEmpty());
        zip->AddFiles({b});
        const QByteArray bytes = zip->Bytes();
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);

        const QString copy = m_dir.filePath(QStringLiteral("copy.zip"));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        auto read = OpenZipFile(copy);
        QCOMPARE(read->GetCount(), 2);
        QCOMPARE(Extract(*read, QStringLiteral("a.txt")), QByteArray("alpha"));
        QCOMPARE(Extract(*read, QStringLiteral("b.bin")), QByteArray(3000, 'x'));
    }

    void missingEntryRaises()
    {
        const QString file = m_dir.filePath(QStringLiteral("missing.zip"));
        WriteForeignZip(file, {{"a.txt", "a"}});
        auto zip = OpenZipFile(file);
        try {
            Extract(*zip, QStringLiteral("nope.txt"));
            QFAIL("no exception");
        } catch (const EZipFileException& error) {
            QCOMPARE(error.Message(), QStringLiteral("Entry nope.txt does not exist."));
        }
    }

    void passwords()
    {
        const QString file = m_dir.filePath(QStringLiteral("secret.zip"));
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetPassword(QStringLiteral("Secret"));
        AddText(*zip, QStringLiteral("a.txt"), QByteArray(5000, 'x'));
        zip->Close();

        zip = OpenZipFile(file);
        QVERIFY(zip->IsEncrypted());
        zip->SetPassword(QStringLiteral("Wrong"));
        try {
            Extract(*zip, QStringLiteral("a.txt"));
            QFAIL("no exception");
        } catch (const EZipBadPassword& error) {
            QCOMPARE(error.Message(), QStringLiteral("Bad password."));
        }
        QVERIFY(!zip->CheckPassword(QStringLiteral("Other")));
        QVERIFY(zip->CheckPassword(QStringLiteral("Secret")));
        QCOMPARE(zip->GetPassword(), QStringLiteral("Wrong"));
        zip->SetPassword(QStringLiteral("Secret"));
        QCOMPARE(Extract(*zip, QStringLiteral("a.txt")), QByteArray(5000, 'x'));
    }

    // An entry read into memory is unpacked in one pass, apart from the stream's way: both give
    // the same bytes, and both refuse an entry whose data, checksum or stated size was damaged.
    void damagedEntriesAreRefusedInMemoryAsInAStream_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("error"); // empty when it unpacks; "*" for any text of the entry
        const QString length = QStringLiteral("a.txt: the data do not have the length the archive states.");
        for (const QString& password : {QString(), QStringLiteral("Secret")}) {
            const QByteArray tag = password.isEmpty() ? "plain, " : "encrypted, ";
            // Under a password any damage reads as a wrong password.
            auto fault = [&](const QString& plain) { return password.isEmpty() ? plain : QStringLiteral("Bad password."); };
            QTest::newRow(tag + "whole") << password << QString() << QString();
            QTest::newRow(tag + "data") << password << QStringLiteral("data") << fault(QStringLiteral("*"));
            QTest::newRow(tag + "checksum") << password << QStringLiteral("crc") << fault(QStringLiteral("a.txt: CRC error"));
            QTest::newRow(tag + "size too small") << password << QStringLiteral("smaller") << fault(length);
            QTest::newRow(tag + "size too large") << password << QStringLiteral("larger") << fault(length);
        }
    }

    void damagedEntriesAreRefusedInMemoryAsInAStream()
    {
        QFETCH(QString, password);
        QFETCH(QString, damage);
        QFETCH(QString, error);
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += "Line " + QByteArray::number(i * 7919 % 1000) + " of the note.\n";
        const QString file = m_dir.filePath(QStringLiteral("damaged.zip"));
        {
            auto zip = CreateZipFile();
            zip->SetFileName(file);
            zip->SetPassword(password);
            AddText(*zip, QStringLiteral("a.txt"), text);
            zip->Close();
        }
        QByteArray bytes = vntest::FileBytes(file);
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        const qsizetype central = bytes.indexOf("PK\x01\x02");
        QVERIFY(central > 0);
        auto field32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        // A field of the entry in the central directory, and in the local header unless the
        // local header leaves it to a descriptor after the data (libzip checks that they agree).
        auto setField32 = [&](qsizetype at, quint32 value) {
            const qsizetype local = at - central - 2;
            if (field32(local) != 0)
                qToLittleEndian(value, bytes.data() + local);
            qToLittleEndian(value, bytes.data() + at);
        };
        if (damage == u"data") {
            QVERIFY(vntest::DamageZipEntryData(bytes, "a.txt", 8));
        } else if (damage == u"crc") {
            setField32(central + 16, field32(central + 16) ^ 1);
        } else if (damage == u"smaller" || damage == u"larger") {
            setField32(central + 24, field32(central + 24) + (damage == u"larger" ? 1 : -1));
        }
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        auto zip = OpenZipFile(file);
        zip->SetPassword(password);
        QByteArray inMemory, streamed;
        const QString memoryError = vntest::RaisedText([&] { inMemory = zip->ExtractToBytes(QStringLiteral("a.txt"), 1 << 20); });
        const QString streamError = vntest::RaisedText([&] { streamed = Extract(*zip, QStringLiteral("a.txt")); });
        if (error.isEmpty()) {
            QCOMPARE(memoryError, QString());
            QCOMPARE(inMemory, text);
            QCOMPARE(streamed, text);
        } else if (error == u"*") {
            QVERIFY2(memoryError.startsWith(u"a.txt: "), qPrintable(memoryError));
            QVERIFY2(streamError.startsWith(u"a.txt: "), qPrintable(streamError));
        } else {
            QCOMPARE(memoryError, error);
            QCOMPARE(streamError, error);
        }
    }

    void extractAllRefusesUnsafeNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("absolute") << QByteArray("/tmp/evil.txt");
        QTest::newRow("drive") << QByteArray("C:evil.txt");
        QTest::newRow("parent") << QByteArray("sub/../../evil.txt");
        QTest::newRow("parent with backslash") << QByteArray("..\\evil.txt");
    }

    void extractAllRefusesUnsafeNames()
    {
        QFETCH(QByteArray, name);
        const QString file = m_dir.filePath(QStringLiteral("evil.zip"));
        WriteForeignZip(file, {{"good.txt", "good"}, {name, "evil"}});
        const QString target = m_dir.filePath(QStringLiteral("out/inner"));
        QVERIFY(QDir().mkpath(target));
        auto zip = OpenZipFile(file);
        QVERIFY_THROWS_EXCEPTION(Exception, zip->ExtractAll(target));
        QVERIFY(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("out/evil.txt"))));
    }

    void unpackingKeepsToItsLimits_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("error"); // %1 the archive; empty when it unpacks
        // Bytes that do not compress, so only the sizes count.
        QByteArray noise(1000, '\0');
        quint32 state = 12345;
        for (char& byte : noise) {
            state = state * 1103515245u + 12345u;
            byte = char(state >> 24);
        }
        QTest::newRow("within the limits") << noise << noise.left(500) << QString();
        QTest::newRow("an entry over its cap") << noise + 'x' << QByteArray("b")
                                               << "Entry first.bin of \"%1\" unpacks to more than 1000 bytes.";
        QTest::newRow("all entries over the total") << noise << noise << "\"%1\" unpacks to more than 1500 bytes.";
        QTest::newRow("a small archive that unpacks to much")
            << QByteArray(1000, '\0') << QByteArray("b")
            << "Entry first.bin of \"%1\" unpacks to more than 10 times its packed size.";
    }
    void unpackingKeepsToItsLimits()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, error);
        const QString file = m_dir.filePath(QStringLiteral("limits.zip"));
        WriteForeignZip(file, {{"first.bin", first}, {"sub/second.bin", second}});
        TZipUnpackLimits limits;
        limits.MaxEntryBytes = 1000;
        limits.MaxTotalBytes = 1500;
        limits.MaxRatio = 10;
        limits.RatioFromBytes = 100;
        const QString target = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        auto zip = OpenZipFile(file);
        zip->SetUnpackLimits(limits);
        const QString expected = error.isEmpty() ? QString() : error.arg(file);
        QCOMPARE(vntest::RaisedText([&] { zip->ExtractAll(target); }), expected);
        QCOMPARE(vntest::FileBytes(target + QStringLiteral("/first.bin")), error.isEmpty() ? first : QByteArray());
        QCOMPARE(vntest::FileBytes(target + QStringLiteral("/sub/second.bin")), error.isEmpty() ? second : QByteArray());
        // One entry at a time keeps to the entry's limits too.
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        const bool entryRefused = error.startsWith(QLatin1String("Entry"));
        QCOMPARE(vntest::RaisedText([&] { zip->ExtractToStream(stream, QStringLiteral("first.bin")); }),
                 entryRefused ? expected : QString());
        // And so does unpacking into memory, whatever more the caller would take; refused for its
        // size, the entry says so by the kind of its error.
        QCOMPARE(vntest::RaisedText([&] { zip->ExtractToBytes(QStringLiteral("first.bin"), qint64(1) << 30); }),
                 entryRefused ? expected : QString());
        if (entryRefused)
            QVERIFY_THROWS_EXCEPTION(EZipEntryTooLarge, zip->ExtractToBytes(QStringLiteral("first.bin"), qint64(1) << 30));
        // An entry the program bounds by its own size is held to that bound alone: the ratio rule
        // for entries of unknown origin does not refuse it, its bound does.
        QByteArray own;
        QCOMPARE(vntest::RaisedText([&] { own = zip->ExtractOwnToBytes(QStringLiteral("first.bin"), 1000); }),
                 first.size() > 1000 ? QStringLiteral("Entry first.bin is larger than 1000 bytes.") : QString());
        QCOMPARE(own, first.size() > 1000 ? QByteArray() : first);
        if (first.size() > 1000)
            QVERIFY_THROWS_EXCEPTION(EZipEntryTooLarge, zip->ExtractOwnToBytes(QStringLiteral("first.bin"), 1000));
    }

    // An entry as stored goes into another archive as it stands: its packed data, size, checksum,
    // method and time unchanged and never unpacked, sound or damaged, deflated or stored
    // (method 0, whose checksum and size libzip would otherwise work out anew over the data),
    // under the new archive's password. It then reads there as it read where it came from, by
    // libzip's own reader too.
    void storedEntriesGoIntoAnotherArchiveAsTheyStand_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("damage"); // "data" (a byte changed), "size" (the stated size one more)
        const QString secret = QStringLiteral("Secret");
        const int deflated = ZIP_CM_DEFLATE, stored = ZIP_CM_STORE;
        QTest::newRow("without a password") << QString() << QString() << deflated << QString();
        QTest::newRow("under the same password") << secret << secret << deflated << QString();
        QTest::newRow("under another password") << secret << QStringLiteral("Other") << deflated << QString();
        QTest::newRow("into an archive with a password") << QString() << secret << deflated << QString();
        QTest::newRow("damaged, under the same password") << secret << secret << deflated << QStringLiteral("data");
        QTest::newRow("damaged, without a password") << QString() << QString() << deflated << QStringLiteral("data");
        QTest::newRow("method 0, under another password") << secret << QStringLiteral("Other") << stored << QString();
        QTest::newRow("method 0, damaged, without a password") << QString() << QString() << stored << QStringLiteral("data");
        QTest::newRow("method 0, damaged, under the same password") << secret << secret << stored << QStringLiteral("data");
        QTest::newRow("method 0, damaged, into an archive with a password") << QString() << secret << stored << QStringLiteral("data");
        QTest::newRow("method 0, size wrong, without a password") << QString() << QString() << stored << QStringLiteral("size");
        QTest::newRow("method 0, size wrong, under a password") << secret << QStringLiteral("Other") << stored << QStringLiteral("size");
    }
    void storedEntriesGoIntoAnotherArchiveAsTheyStand()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, method);
        QFETCH(QString, damage);
        const bool damaged = !damage.isEmpty();
        const QByteArray text = EntryText(300000);
        const QString source = m_dir.filePath(QStringLiteral("source.zip"));
        QFile::remove(source);
        if (method == ZIP_CM_DEFLATE) {
            auto zip = CreateZipFile();
            zip->SetFileName(source);
            zip->SetPassword(from);
            AddText(*zip, QStringLiteral("7.tmp"), text);
            zip->Close();
        } else {
            WriteStoredZip(source, "7.tmp", text, from.toUtf8());
        }
        QByteArray bytes = vntest::FileBytes(source);
        if (damage == u"data")
            QVERIFY(vntest::DamageZipEntryData(bytes, "7.tmp", 1));
        if (damage == u"size")
            QVERIFY(vntest::SetZipEntrySize(bytes, "7.tmp", text.size() + 1));
        QVERIFY(vntest::WriteFileBytes(source, bytes));
        auto zip = OpenZipFile(source);
        zip->SetPassword(from);
        QByteArray read;
        const QString refused = vntest::RaisedText([&] { read = zip->ExtractToBytes(QStringLiteral("7.tmp"), 1 << 20); });
        QCOMPARE(refused.isEmpty(), !damaged);
        QCOMPARE(read, damaged ? QByteArray() : text);
        const TZipStoredEntry stored = zip->ExtractStored(QStringLiteral("7.tmp"));
        zip->Close();
        QCOMPARE(stored.Size, text.size() + (damage == u"size" ? 1 : 0));
        QCOMPARE(stored.Method, quint16(method));
        if (method == ZIP_CM_DEFLATE)
            QVERIFY(stored.Packed.size() > 0 && stored.Packed.size() < text.size() / 4);
        else
            QCOMPARE(stored.Packed.size(), text.size());

        const QString target = m_dir.filePath(QStringLiteral("target.zip"));
        QFile::remove(target);
        {
            QTemporaryDir staged; // the file is never written
            auto copy = CreateZipFile();
            copy->SetFileName(target);
            copy->SetPassword(to);
            QVERIFY(copy->HoldStored(staged.filePath(QStringLiteral("7.tmp")), stored));
            copy->AddFilesRelative({staged.filePath(QStringLiteral("7.tmp"))}, staged.path());
            copy->Close();
        }
        auto copy = OpenZipFile(target);
        copy->SetPassword(to);
        const TZipStoredEntry again = copy->ExtractStored(QStringLiteral("7.tmp"));
        QVERIFY(again.Packed == stored.Packed);
        QCOMPARE(again.Size, stored.Size);
        QCOMPARE(again.Crc, stored.Crc);
        QCOMPARE(again.Method, stored.Method);
        QCOMPARE(again.Time, stored.Time);
        QByteArray readAgain;
        const QString refusedAgain = vntest::RaisedText([&] { readAgain = copy->ExtractToBytes(QStringLiteral("7.tmp"), 1 << 20); });
        QCOMPARE(refusedAgain.isEmpty(), refused.isEmpty());
        if (to == from)
            QCOMPARE(refusedAgain, refused);
        QCOMPARE(readAgain, read);
        QCOMPARE(ExtractByLibzip(target, "7.tmp", to.toUtf8()), ExtractByLibzip(source, "7.tmp", from.toUtf8()));
        if (!damaged)
            QCOMPARE(ExtractByLibzip(target, "7.tmp", to.toUtf8()), text);
    }

    // An entry whose local header states another size than its central record is refused as
    // damaged, and only it: the archive opens, its other entries read, and the entry can still be
    // taken as stored. A layout damaged beyond one entry's header is still no readable archive.
    void aLocalHeaderAtOddsRefusesOnlyItsEntry_data() { PasswordRows(); }
    void aLocalHeaderAtOddsRefusesOnlyItsEntry()
    {
        QFETCH(QString, password);
        const QString file = m_dir.filePath(QStringLiteral("header.zip"));
        QFile::remove(file);
        const QByteArray first = EntryText(5000), second = EntryText(7000);
        {
            auto zip = CreateZipFile();
            zip->SetFileName(file);
            zip->SetPassword(password);
            AddText(*zip, QStringLiteral("0.tmp"), first);
            AddText(*zip, QStringLiteral("1.tmp"), second);
            zip->Close();
        }
        QByteArray bytes = vntest::FileBytes(file);
        QVERIFY(vntest::SetZipEntrySize(bytes, "1.tmp", 123, vntest::ZipSizeField::LocalHeaderOnly));
        QVERIFY(vntest::WriteFileBytes(file, bytes));
        {
            auto zip = OpenZipFile(file);
            zip->SetPassword(password);
            QCOMPARE(zip->GetCount(), 2);
            QCOMPARE(zip->ExtractToBytes(QStringLiteral("0.tmp"), 1 << 20), first);
            const QString refused = vntest::RaisedText([&] { zip->ExtractToBytes(QStringLiteral("1.tmp"), 1 << 20); });
            QCOMPARE(refused, password.isEmpty() ? QStringLiteral("1.tmp: its local header does not state what the central directory does.")
                                                 : QStringLiteral("Bad password."));
            QVERIFY(!vntest::RaisedText([&] { Extract(*zip, QStringLiteral("1.tmp")); }).isEmpty());
            QCOMPARE(zip->ExtractStored(QStringLiteral("1.tmp")).Size, second.size());
        }
        // The central directory cut short: no archive.
        bytes.chop(30);
        QVERIFY(vntest::WriteFileBytes(file, bytes));
        QVERIFY_THROWS_EXCEPTION(EZipFileException, OpenZipFile(file));
    }

    void extractAllWritesSubfolders()
    {
        const QString file = m_dir.filePath(QStringLiteral("tree.zip"));
        WriteForeignZip(file, {{"a.txt", "a"}, {"sub/b.txt", "b"}});
        auto zip = OpenZipFile(file);
        zip->ExtractAll(m_dir.filePath(QStringLiteral("tree")));
        QFile b(m_dir.filePath(QStringLiteral("tree/sub/b.txt")));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("b"));
    }

    void additionFailures()
    {
        const QString file = m_dir.filePath(QStringLiteral("add.zip"));
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        try {
            zip->AddFiles({m_dir.filePath(QStringLiteral("absent.txt"))});
            QFAIL("no exception");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), QStringLiteral("Not all files where added to archive."));
        }

        zip->SetUseCache(true);
        for (const QString& bad : {QStringLiteral("C:\\x.txt"), QStringLiteral("a/../x.txt")}) {
            try {
                zip->AddFileRelative(bad, m_dir.path());
                QFAIL("no exception");
            } catch (const Exception& error) {
                QCOMPARE(error.Message(), QStringLiteral("TVclZipImpl.MakeValidEntryName: Invalid entryname: ") + bad);
            }
        }
    }

    void cacheAddsInOneFlush()
    {
        const QString file = m_dir.filePath(QStringLiteral("cache.zip"));
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetUseCache(true);
        AddText(*zip, QStringLiteral("one.txt"), "1");
        AddText(*zip, QStringLiteral("dir/two.txt"), "2");
        QVERIFY(!QFileInfo::exists(file));
        zip->FlushCache();
        QCOMPARE(zip->GetCount(), 2);
        zip->Close();
        zip = OpenZipFile(file);
        QCOMPARE(Extract(*zip, QStringLiteral("dir/two.txt")), QByteArray("2"));
    }

    // Entries are deflated ahead, a large one in pieces side by side: each unpacks to its bytes,
    // by the program's reader and by libzip's, with a password and without.
    void entriesDeflatedAheadUnpackToTheirBytes_data() { PasswordRows(); }
    void entriesDeflatedAheadUnpackToTheirBytes()
    {
        QFETCH(QString, password);
        const QList<std::pair<QString, QByteArray>> entries = EntriesOfEverySize();
        QTemporaryDir staged;
        const QStringList files = Staged(entries, staged);
        QCOMPARE(files.size(), entries.size());
        const QString file = m_dir.filePath(QStringLiteral("ahead.zip"));
        QFile::remove(file);
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetPassword(password);
        zip->AddFilesRelative(files, staged.path());
        zip->Close();

        zip = OpenZipFile(file);
        QCOMPARE(zip->IsEncrypted(), !password.isEmpty());
        zip->SetPassword(password);
        for (const auto& [name, bytes] : entries) {
            QCOMPARE(Extract(*zip, name), bytes);
            QCOMPARE(ExtractByLibzip(file, name.toUtf8(), password.toUtf8()), bytes);
        }
        // Packed about as small as in one run: the pieces read on from the one before.
        QVERIFY2(QFileInfo(file).size() < entries.last().second.size() / 4, qPrintable(QString::number(QFileInfo(file).size())));
    }

    // Bytes deflated as they are written make the entry the archive makes of the same bytes in a
    // file, in pieces of the same bounds (a stream of one megabyte exactly ends in its only piece),
    // and read back as written, with a password and without; no file is needed for them.
    void bytesDeflatedAsWrittenMakeTheEntryOfTheirFile_data() { PasswordRows(); }
    void bytesDeflatedAsWrittenMakeTheEntryOfTheirFile()
    {
        QFETCH(QString, password);
        const QList<std::pair<QString, QByteArray>> entries = EntriesOfEverySize();
        QTemporaryDir staged;
        const QStringList files = Staged(entries, staged);
        QCOMPARE(files.size(), entries.size());
        const QString fromFiles = m_dir.filePath(QStringLiteral("from-files.zip"));
        const QString asWritten = m_dir.filePath(QStringLiteral("as-written.zip"));
        for (const QString& file : {fromFiles, asWritten}) {
            QFile::remove(file);
            auto zip = CreateZipFile();
            zip->SetFileName(file);
            zip->SetPassword(password);
            if (file == asWritten) {
                QTemporaryDir empty; // the files are never written
                QStringList names;
                for (const auto& [name, bytes] : entries) {
                    TDeflatingWriter writer;
                    // In writes of uneven size, across the pieces' bounds.
                    for (qsizetype at = 0; at < bytes.size(); at += 7001)
                        QCOMPARE(writer.write(bytes.constData() + at, std::min<qsizetype>(7001, bytes.size() - at)),
                                 std::min<qsizetype>(7001, bytes.size() - at));
                    QVERIFY(zip->HoldDeflated(empty.filePath(name), writer));
                    names << empty.filePath(name);
                }
                zip->AddFilesRelative(names, empty.path());
            } else {
                zip->AddFilesRelative(files, staged.path());
            }
            zip->Close();
        }
        auto zip = OpenZipFile(asWritten);
        zip->SetPassword(password);
        QCOMPARE(zip->GetCount(), int(entries.size()));
        for (const auto& [name, bytes] : entries) {
            QCOMPARE(Extract(*zip, name), bytes);
            QCOMPARE(ExtractByLibzip(asWritten, name.toUtf8(), password.toUtf8()), bytes);
            QCOMPARE(PackedSize(asWritten, name), PackedSize(fromFiles, name));
        }
    }

    // A writer read back gives what was written; an archive that adds its files from a cache of
    // files takes nothing from it, and after it has finished nothing more is written.
    void bytesDeflatedAsWrittenReadBackAndEnd()
    {
        const QByteArray bytes = EntryText((qsizetype(3) << 19) + 11);
        TDeflatingWriter writer;
        QCOMPARE(writer.write(bytes), bytes.size());
        auto zip = CreateZipFile();
        zip->SetFileName(m_dir.filePath(QStringLiteral("cached.zip")));
        zip->SetUseCache(true);
        QVERIFY(!zip->HoldDeflated(m_dir.filePath(QStringLiteral("never.xml")), writer));
        QCOMPARE(writer.readAll(), bytes);
        QCOMPARE(writer.PlainSize(), bytes.size());
        QCOMPARE(writer.write("more"), qint64(-1));
    }

    // Bytes a writer holds for a file stand in for reading it only while the file is there with
    // their size: a file gone is not added, one of another size is read.
    void heldContentsStandInForTheirFile()
    {
        QTemporaryDir staged;
        const QString kept = staged.filePath(QStringLiteral("kept.xml"));
        const QString changed = staged.filePath(QStringLiteral("changed.xml"));
        const QString gone = staged.filePath(QStringLiteral("gone.xml"));
        for (const QString& name : {kept, changed}) {
            QFile out(name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write("on disk"), 7);
        }
        const QString file = m_dir.filePath(QStringLiteral("held.zip"));
        QFile::remove(file);
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->HoldContents(kept, "in mem!");
        zip->HoldContents(changed, "in memory, longer");
        zip->AddFilesRelative({kept, changed}, staged.path());
        zip->HoldContents(gone, "never staged");
        try {
            zip->AddFilesRelative({gone}, staged.path());
            QFAIL("no exception");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), QStringLiteral("Not all files where added to archive."));
        }
        zip->Close();
        zip = OpenZipFile(file);
        QCOMPARE(zip->GetCount(), 2);
        QCOMPARE(Extract(*zip, QStringLiteral("kept.xml")), QByteArray("in mem!"));
        QCOMPARE(Extract(*zip, QStringLiteral("changed.xml")), QByteArray("on disk"));
    }

private:
    QTemporaryDir m_dir;
};

VN_TEST_CLASS(TstZipFile);
#include "tst_ZipFile.moc"
