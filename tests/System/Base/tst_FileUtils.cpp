/*
 * Checks the text, path, stream and file-search helpers of FileUtils against fixed expectations.
 * The table-driven slots take their rows from the slot of the same name ending in _data, and QTest
 * runs them once per row. Slots that need real files build them in a QTemporaryDir, which is
 * removed again when the slot returns. The slots share no members, so their order does not matter,
 * but variables set with qputenv stay set for the rest of the process.
 */
#include "common/TestSupport.h"
#include "System/Base/FileUtils.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

class TstFileUtils : public QObject
{
    Q_OBJECT
private slots:
    void parseShareText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("percent with comma") << "12,5%" << true << 0.125;
        QTest::newRow("percent with blanks") << "50 %" << true << 0.5;
        QTest::newRow("percent with point") << "33.5%" << true << 0.335;
        QTest::newRow("fraction") << "1/3" << true << 1.0 / 3;
        QTest::newRow("fraction with blanks") << " 2 / 4 " << true << 0.5;
        QTest::newRow("zero divisor") << "3/0" << false << 0.0;
        QTest::newRow("no numerator") << "/3" << false << 0.0;
        QTest::newRow("no divisor") << "3/" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("plain number") << "50" << false << 0.0;
        QTest::newRow("comma in fraction") << "1,5/3" << false << 0.0;
        QTest::newRow("bare percent") << "%" << false << 0.0;
        QTest::newRow("not a number") << "inf%" << false << 0.0;
    }
    void parseShareText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // Starts at -1, a value that no row expects, so the failing rows also prove that
        // ParseShareText writes 0 to its output when it returns false.
        double result = -1;
        QCOMPARE(ParseShareText(text, result), ok);
        QCOMPARE(result, value);
    }

    void isValidFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "report.xml" << "" << true;
        QTest::newRow("colon") << "a:b" << "" << false;
        QTest::newRow("slash") << "a/b" << "" << false;
        QTest::newRow("backslash") << "a\\b" << "" << false;
        QTest::newRow("question mark") << "a?" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("parent") << ".." << "" << false;
        QTest::newRow("dot") << "." << "" << false;
        // The longest accepted name has 255 characters; the next row goes one over, with no folder
        // involved.
        QTest::newRow("255 characters") << QString(255, u'x') << "" << true;
        QTest::newRow("256 characters") << QString(256, u'x') << "" << false;
        // The limit covers folder, separator and name together: the folder has 1 + 248 = 249
        // characters, the separator adds 1 and the name 10, which makes 260. One more letter in
        // the name gives the refused 261.
        QTest::newRow("path of 260") << QString(10, u'n') << "/" + QString(248, u'f') << true;
        QTest::newRow("path of 261") << QString(11, u'n') << "/" + QString(248, u'f') << false;
    }
    void isValidFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, valid);
        QCOMPARE(IsValidFileName(name, folder), valid);
    }

    void expandEnvVariable()
    {
        qputenv("VN_TEST_FOLDER", "/data/x");
        // One call expands just the leading variable. %HOME% further on must survive as text,
        // although HOME is normally set.
        QString path = "%VN_TEST_FOLDER%/a/%HOME%";
        QVERIFY(ExpandEnvVariable(path));
        QCOMPARE(path, QString("/data/x/a/%HOME%"));
        // A variable that is not set still counts as expanded: it is replaced by nothing and the
        // call returns true.
        path = "%VN_UNKNOWN_VARIABLE%/b";
        QVERIFY(ExpandEnvVariable(path));
        QCOMPARE(path, QString("/b"));
        // A lone percent sign opens no variable, so the call returns false and leaves the text as
        // it was.
        path = "50%";
        QVERIFY(!ExpandEnvVariable(path));
        QCOMPARE(path, QString("50%"));
    }

    void normalizeFolderPath()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("x");
        // The blanks at both ends must go, "x/../x" must collapse to "x", and a closing slash must
        // be added. The folder x is created first because a folder that does not exist is refused,
        // as the last case shows.
        QString folder = "  " + dir.path() + "/x/../x  ";
        QVERIFY(NormalizeFolderPath(folder));
        QCOMPARE(folder, dir.path() + "/x/");

        // A path written with a variable is kept as written.
        qputenv("VN_TEST_BASE", QFile::encodeName(dir.path()));
        folder = "%VN_TEST_BASE%/x";
        QVERIFY(NormalizeFolderPath(folder));
        QCOMPARE(folder, QString("%VN_TEST_BASE%/x"));

        // On failure the argument is emptied, so a caller that still needs the typed text has to
        // keep a copy.
        folder = dir.path() + "/missing";
        QVERIFY(!NormalizeFolderPath(folder));
        QVERIFY(folder.isEmpty());
    }

    void padding()
    {
        QCOMPARE(PadLeft("42", u'0', 5), QString("00042"));
        // Text already longer than the width is returned whole; padding does not cut.
        QCOMPARE(PadLeft("123456", u'0', 5), QString("123456"));
        QCOMPARE(PadRight("ab", 4), QString("ab  "));
        QCOMPARE(RemoveSpaces(" 1 2  3 "), QString("123"));
    }

    void streamStringFields()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        WriteShortStringToStream(buffer, "abc");
        WriteStringToStream(buffer, QByteArray("line\r\nnext"));
        WriteStringToStream(buffer, QByteArray());
        // A short string has a single length byte, so at most 255 of these 300 bytes can be
        // stored. The read at the end expects exactly 255.
        WriteShortStringToStream(buffer, QByteArray(300, 'z'));
        // Shows both layouts: one length byte before "abc", then a four-byte length, lowest byte
        // first, where 0x0a is the 10 bytes of "line\r\nnext". The literal is split after \x03
        // because a, b and c are hex digits and would otherwise be taken into the escape.
        QCOMPARE(buffer.data().left(8), QByteArray("\x03" "abc" "\x0a\0\0\0", 8));

        // The fields carry no type mark, so they must be read back in the order and with the kind
        // of call they were written.
        buffer.seek(0);
        QByteArray value;
        QVERIFY(ReadShortStringFromStream(buffer, value));
        QCOMPARE(value, QByteArray("abc"));
        QVERIFY(ReadStringFromStream(buffer, value));
        QCOMPARE(value, QByteArray("line\r\nnext"));
        QVERIFY(ReadStringFromStream(buffer, value));
        QVERIFY(value.isEmpty());
        QVERIFY(ReadShortStringFromStream(buffer, value));
        QCOMPARE(value, QByteArray(255, 'z'));
    }

    void streamStringFieldsWithBadLengths()
    {
        QBuffer negative;
        // Four 0xff bytes are the length -1. That reads as an empty string with success, and the
        // old content of value must be gone.
        negative.setData(QByteArray("\xff\xff\xff\xff" "rest", 8));
        negative.open(QIODevice::ReadOnly);
        QByteArray value = "old";
        QVERIFY(ReadStringFromStream(negative, value));
        QVERIFY(value.isEmpty());

        // A length far beyond the stream is a damaged file, not a reason to allocate.
        QBuffer huge;
        // Lowest byte first, this length is 0x70000000, or 1879048192 bytes, while three bytes
        // follow.
        huge.setData(QByteArray("\x00\x00\x00\x70" "abc", 7));
        huge.open(QIODevice::ReadOnly);
        QVERIFY(!ReadStringFromStream(huge, value));

        QBuffer shortField;
        // The length byte promises five bytes and two follow, so the read must fail rather than
        // return a shortened string.
        shortField.setData(QByteArray("\x05" "ab", 3));
        shortField.open(QIODevice::ReadOnly);
        QVERIFY(!ReadShortStringFromStream(shortField, value));
    }

    void findFiles()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/";
        QDir(root).mkpath("sub/deeper");
        for (const char* name : {"b.xml", "A.XML", "c.txt", "keep.tmp", "sub/d.xml", "sub/deeper/e.xml", "sub/f.txt"}) {
            QFile file(root + QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList result;
        // Masks are separated by semicolons and ignore case, so A.XML matches *.xml. The third
        // argument excludes: b.xml fits the first mask but is dropped by b.*. With both flags off,
        // the result holds bare names from the root folder alone.
        FindFiles(root, "*.xml;*.tmp", "b.*", false, false, result);
        QCOMPARE(result, QStringList({"A.XML", "keep.tmp"}));

        result.clear();
        // Each XML file fits both masks, yet must be listed once, and the blank after the
        // semicolon must not spoil the second mask. With both flags on, subfolders are searched
        // and full paths returned.
        FindFiles(root, "*.xml; *.XML", "", true, true, result);
        QCOMPARE(result, QStringList({root + "A.XML", root + "b.xml", root + "sub/d.xml", root + "sub/deeper/e.xml"}));
    }

    void findFilesDoesNotFollowFolderLinks()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/";
        QDir(root).mkpath("a");
        // The link points back to its own parent folder. A search that followed it would find
        // x.txt again as a/loop/x.txt, and so on at every level.
        QFile::link(root + "a", root + "a/loop");
        QFile(root + "a/x.txt").open(QIODevice::WriteOnly);
        QStringList result;
        FindFiles(root, "*.*", "", true, true, result);
        QCOMPARE(result, QStringList({root + "a/x.txt"}));
    }

    void safeRelativePaths_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("safe");
        QTest::newRow("name") << "a.xml" << true;
        QTest::newRow("nested") << "sub/a.xml" << true;
        QTest::newRow("parent") << "../a.xml" << false;
        QTest::newRow("parent inside") << "sub/../../a" << false;
        QTest::newRow("dot") << "./a" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\a" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only slashes") << "//" << false;
        // Joined from parts because a plain literal would end at the NUL and leave just "a".
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    }
    void safeRelativePaths()
    {
        QFETCH(QString, relative);
        QFETCH(bool, safe);
        QCOMPARE(vn::IsSafeRelativePath(relative), safe);
        // JoinPathInside reports a refused path by returning an empty string, so callers have to
        // test for that before using the result.
        const QString joined = vn::JoinPathInside("/base", relative);
        QCOMPARE(joined.isEmpty(), !safe);
        if (safe)
            QCOMPARE(joined, "/base/" + relative);
    }

    void pathInsideFolder()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString base = dir.path() + "/base";
        QDir().mkpath(base + "/sub");
        QFile::link(outside.path(), base + "/out");
        QVERIFY(vn::IsPathInside(base, base + "/sub"));
        // The path need not exist yet, so a target can be checked before it is created.
        QVERIFY(vn::IsPathInside(base, base + "/sub/not-yet/file"));
        QVERIFY(!vn::IsPathInside(base, base));
        // Resolved, this is the sibling folder base2. Its text begins with the text of base, so a
        // bare prefix comparison would wrongly accept it.
        QVERIFY(!vn::IsPathInside(base, base + "/../base2"));
        // The text lies below base, but out is a link to another folder, so links have to be
        // resolved before comparing.
        QVERIFY(!vn::IsPathInside(base, base + "/out/file"));
        QVERIFY(!vn::IsPathInside(base, outside.path()));
    }
};

VN_TEST_CLASS(TstFileUtils);
#include "tst_FileUtils.moc"
