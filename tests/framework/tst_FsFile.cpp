/*
 * Exercises the file layer against real files: splitting paths, record files with seek and block
 * calls, text files, copying, whole-file writes, folder checks and wildcard search. The tests
 * share one temporary folder, so each works with file names of its own and does not rely on what
 * another left there. Opening, seeking and closing report failure as a result code, whereas
 * copying and asking for the position throw. Where the bytes on disk matter, they are read back
 * through a plain QFile, so that an error made alike in writing and reading cannot cancel itself
 * out.
 */
#include "common/TestSupport.h"
#include "framework/BufStream.h"
#include "framework/FsFile.h"
#include "System/Base/FileUtils.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TstFsFile : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object and is not emptied between test methods; Qt removes the
    // folder with its contents on destruction.
    QTemporaryDir m_dir;
    QString Name(const char* name) const { return m_dir.path() + "/" + name; }

    // The local QFile closes on return, so the content is on disk before the caller uses the name.
    // A failed QVERIFY in here leaves just this helper: the failure is recorded, but the calling
    // test runs on.
    void MakeFile(const QString& name, const QByteArray& content)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void splitPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // The extension begins at the last point and keeps it, and the folder keeps its final
        // slash. Joining the three parts therefore gives the path back: "/dir/" + "x.ab" + ".a".
        QTest::newRow("several points") << "/dir/x.ab.a" << "/dir/" << "x.ab" << ".a";
        QTest::newRow("no extension") << "/dir/sub/readme" << "/dir/sub/" << "readme" << "";
        QTest::newRow("no folder") << "file.txt" << "" << "file" << ".txt";
        // The search for a point must not reach past the last slash, or "/a.b/file" would be split
        // inside its folder.
        QTest::newRow("point in folder only") << "/a.b/file" << "/a.b/" << "file" << "";
        QTest::newRow("folder only") << "/dir/" << "/dir/" << "" << "";
    }
    void splitPath()
    {
        QFETCH(QString, path);
        QString folder, name, extension;
        FsSplitPath(path, folder, name, extension);
        QTEST(folder, "folder");
        QTEST(name, "name");
        QTEST(extension, "extension");
    }

    void recordFileResultCodes()
    {
        TFsFile file;
        // An empty name, a missing file and a missing folder give the same code. The last case
        // passes true, which creates a file further down, but does not create the folder for it.
        QCOMPARE(FsOpenFile(file, QString(), fmOpenRead, false), kFsFileNotFound);
        QCOMPARE(FsOpenFile(file, Name("missing.bin"), fmOpenRead, false), kFsFileNotFound);
        QCOMPARE(FsOpenFile(file, Name("nofolder/x.bin"), fmOpenRead, true), kFsFileNotFound);
        // The failed opens above must leave the variable in the not-open state. FsFilePos returns
        // the position itself and has no room for a result code, so it throws instead.
        QCOMPARE(FsSeek(file, 0), kFsFileNotOpen);
        QCOMPARE(FsCloseFile(file), kFsFileNotOpen);
        QVERIFY_THROWS_EXCEPTION(EInOutError, FsFilePos(file));

        QCOMPARE(FsOpenFile(file, Name("records.bin"), fmOpenReadWrite, true), kFsOk);
        qint64 done = 0;
        QCOMPARE(FsBlockWrite(file, "0123456789", 10, done), kFsOk);
        QCOMPARE(done, qint64(10));
        QCOMPARE(FsFileSize(file), qint64(10));
        // Valid targets run from 0 to the size inclusive. With 10 bytes, -1 and 11 are refused
        // with different codes, while 10, just behind the last byte, is accepted so that data can
        // be appended.
        QCOMPARE(FsSeek(file, -1), kFsNegativeSeek);
        QCOMPARE(FsSeek(file, 11), kFsSeekBeyondEnd);
        QCOMPARE(FsSeek(file, 10), kFsOk);
        QCOMPARE(FsSeek(file, 4), kFsOk);
        QCOMPARE(FsFilePos(file), qint64(4));
        char buffer[16] = {};
        // Reading past the end is no error: from position 4 of 10 bytes a request for 16 yields 6
        // and still kFsOk. Callers must look at done to notice a short read.
        QCOMPARE(FsBlockRead(file, buffer, 16, done), kFsOk);
        QCOMPARE(done, qint64(6));
        QCOMPARE(QByteArray(buffer, 6), QByteArray("456789"));
        QCOMPARE(FsCloseFile(file), kFsOk);

        QVERIFY(FsFileExists(Name("records.bin")));
        QVERIFY(!FsFileExists(m_dir.path()));
        QCOMPARE(FsEraseFile(Name("records.bin")), kFsOk);
        QCOMPARE(FsEraseFile(Name("records.bin")), kFsFileNotFound);
    }

    void accessDenied()
    {
        // File permissions do not bind the superuser: under root the check runs again as a user.
        bool ran = false;
        // When the rerun took place, its result stands for the whole test and the rest is skipped,
        // because the superuser could open the file below in spite of its permissions.
        const bool passed = vntest::RerunUnprivileged(*this, ran);
        if (ran) {
            QVERIFY2(passed, "the check as the user \"nobody\" failed (its output above)");
            return;
        }
        const QString name = Name("private.bin");
        MakeFile(name, "x");
        // An empty permission set takes the rights from the owner too, so even the process that
        // created the file is refused.
        QFile::setPermissions(name, QFileDevice::Permissions());
        TFsFile file;
        QCOMPARE(FsOpenFile(file, name, fmOpenRead, false), kFsAccessDenied);
    }

    void textFiles()
    {
        TFsText text;
        QCOMPARE(FsOpenText(text, Name("lines.txt"), fmOpenWrite, true), kFsOk);
        FsWriteLn(text, "first");
        FsWriteLn(text, "");
        // Three single bytes above 127, which are not valid UTF-8. They must reach the file
        // unconverted.
        FsWriteLn(text, "\xe6\xf8\xe5");
        QCOMPARE(FsCloseText(text), kFsOk);
        QCOMPARE(FsCloseText(text), kFsFileNotOpen);

        // Opened without the Text flag, so Qt leaves the line ends alone and the CR LF pairs,
        // including the one of the empty line, can be seen.
        QFile raw(Name("lines.txt"));
        raw.open(QIODevice::ReadOnly);
        QCOMPARE(raw.readAll(), QByteArray("first\r\n\r\n\xe6\xf8\xe5\r\n"));

        QCOMPARE(FsOpenText(text, Name("lines.txt"), fmOpenRead, false), kFsOk);
        QByteArrayList lines;
        QByteArray line;
        // An empty line in the middle must not end the loop, and the CR LF after the last line
        // must not produce a fourth, empty one.
        while (!FsEof(text) && FsReadLn(text, line))
            lines << line;
        QCOMPARE(lines, QByteArrayList({"first", "", "\xe6\xf8\xe5"}));
        FsCloseText(text);
        // A closed text counts as being at its end, so a loop like the one above stops instead of
        // reading from it.
        QVERIFY(FsEof(text));
    }

    void copyFile()
    {
        // 5003 bytes with a distinct tail, so a copy that loses its last part does not compare
        // equal.
        const QByteArray content = QByteArray(5000, 'c') + "end";
        MakeFile(Name("source.bin"), content);
        FsCopyFile(Name("source.bin"), Name("target.bin"));
        QFile target(Name("target.bin"));
        target.open(QIODevice::ReadOnly);
        QCOMPARE(target.readAll(), content);

        QVERIFY_THROWS_EXCEPTION(EBufStream, FsCopyFile(Name("absent.bin"), Name("target2.bin")));
        QVERIFY(!QFile::exists(Name("target2.bin")));
    }

    void copyOntoItselfKeepsTheFile()
    {
        MakeFile(Name("self.bin"), "precious");
        // The "/./" spells the same file differently, so comparing the two names as text would not
        // notice. Opening the target for writing would then empty the source before it was read.
        QVERIFY_THROWS_EXCEPTION(EInOutError, FsCopyFile(Name("self.bin"), m_dir.path() + "/./self.bin"));
        QFile file(Name("self.bin"));
        file.open(QIODevice::ReadOnly);
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    void writeWholeFile()
    {
        QList<int> shown;
        // The handler holds a reference to the local list, hence the reset to nullptr at the end
        // of the test: a later message would otherwise write to a list that is gone.
        vn::SetFileMessageHandler([&](int number, const QString&, const QString&) { shown << number; });
        // The length argument decides, not the end of the text: 4 of the 6 letters are written.
        QVERIFY(FsWriteWholeFile(Name("whole.bin"), "abcdef", 4));
        QFile file(Name("whole.bin"));
        file.open(QIODevice::ReadOnly);
        QCOMPARE(file.readAll(), QByteArray("abcd"));
        QVERIFY(!FsWriteWholeFile(Name("nofolder/whole.bin"), "abc", 3));
        // Exactly one number in the list also shows that the successful write above gave no
        // message.
        QCOMPARE(shown, QList<int>({10011}));
        vn::SetFileMessageHandler(nullptr);
    }

    void folderChecks()
    {
        qputenv("VN_TEST_DIR", QFile::encodeName(m_dir.path()));
        QString path = "%vn_test_dir%";
        // The variable was set in capitals and is found in small letters, so the lookup ignores
        // case. Expansion also adds the closing slash.
        QVERIFY(ExpandEnvInPath(path));
        QCOMPARE(path, m_dir.path() + "/");
        path = "%VN_NOT_SET_ANYWHERE%/x";
        QVERIFY(!ExpandEnvInPath(path));

        // FsCheckDir changes its argument: blanks and control characters around the folder go and
        // a slash is added. A text with a variable is checked in expanded form but handed back as
        // written, and a folder that fails comes back empty.
        QString folder = "\t " + m_dir.path() + " \r\n";
        QVERIFY(FsCheckDir(folder));
        QCOMPARE(folder, m_dir.path() + "/");
        folder = "%VN_TEST_DIR%";
        QVERIFY(FsCheckDir(folder));
        QCOMPARE(folder, QString("%VN_TEST_DIR%"));
        folder = m_dir.path() + "/none";
        QVERIFY(!FsCheckDir(folder));
        QVERIFY(folder.isEmpty());

        QVERIFY(FsDriveReady(u'/'));
        QVERIFY(FsDriveReady(u'\\'));
        QVERIFY(!FsDriveReady(u'C'));
        // 12 is the answer whenever the folder cannot be asked: no name, an overlong name or a
        // missing folder.
        QCOMPARE(FsMaxNameLength(QString()), 12);
        QCOMPARE(FsMaxNameLength(QString(512, u'a')), 12);
        QCOMPARE(FsMaxNameLength(m_dir.path() + "/missing/deeper"), 12);
        QVERIFY(FsMaxNameLength(m_dir.path()) >= 255);
    }

    void joinPathLower()
    {
        // Only the file name is put in lower case; the folder keeps its capitals, since it must
        // match the disk on a case-sensitive file system.
        QCOMPARE(JoinPathLower("/Temp/Run", "MASTER_1.VN~"), QString("/Temp/Run/master_1.vn~"));
        QCOMPARE(JoinPathLower("/Temp/Run/", "a.b"), QString("/Temp/Run/a.b"));
        // A name that leads out of the folder, by ".." or as an absolute path, gives an empty
        // result, which callers have to test for.
        QVERIFY(JoinPathLower("/Temp/Run", "../../etc/x").isEmpty());
        QVERIFY(JoinPathLower("/Temp/Run", "/etc/x").isEmpty());
    }

    void findFile()
    {
        // The files are made in the order b, a, so the expected order a, b shows that the search
        // sorts its results.
        QDir(m_dir.path()).mkdir("find");
        MakeFile(Name("find/b.vn~"), "");
        MakeFile(Name("find/a.vn~"), "");
        MakeFile(Name("find/c.txt"), "");
        TFsSearchRec search;
        QString name;
        QStringList found;
        // The first call passes the pattern and true; the following ones pass false and an empty
        // pattern and go on from the search record. An empty name marks the end, after which the
        // record is closed.
        for (FsFindFile(Name("find/*.vn~"), true, search, name); !name.isEmpty(); FsFindFile(QString(), false, search, name))
            found << name;
        FsFindClose(search);
        QCOMPARE(found, QStringList({"a.vn~", "b.vn~"}));
    }
};

VN_TEST_CLASS(TstFsFile);
#include "tst_FsFile.moc"
