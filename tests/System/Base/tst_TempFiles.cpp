/*
 * Runs the temp-file functions against the real file system and checks where files land, which
 * permission bits they carry and what is deleted when. init() gives each test an empty message
 * list, a handler that fills it and a cleared TempFilePath setting; cleanup() takes the handler
 * and the setting away again. With no session open GetTempFolder() names the private root, and
 * while sessions are open it names the folder of the one opened last. Several tests therefore open
 * a vn::TempSession in an inner block and look at the root after the block has closed it.
 */
#include "common/TestSupport.h"
#include "System/Base/FileUtils.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/FolderRoles.h"
#include "platform/http/Http.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Gives the nine permission bits of a path, or -1 when it cannot be read. As -1 equals no mode, a
// missing file fails the comparison instead of passing by chance.
int TempFileModeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type and the set-id and sticky bits, so folders and files can both
    // be compared with plain values such as 0700 and 0600.
    return st.st_mode & 0777;
}

// One call of the file message handler. The handler's middle argument is not kept, as the tests
// compare number and text.
struct Message
{
    int number;
    QString text;
};

} // namespace

class TstTempFiles : public QObject
{
    Q_OBJECT
private:
    // Filled through the handler set in init() and emptied there, so its size counts the messages
    // of one test.
    QList<Message> m_messages;

private slots:
    void init()
    {
        m_messages.clear();
        // The handler captures this object, so cleanup() has to remove it before the object goes
        // away.
        vn::SetFileMessageHandler([this](int number, const QString&, const QString& text) {
            m_messages.append({number, text});
        });
        SetInitAppKey("Tarvesk", "Vantrel");
        // settingMustNameAPrivateFolderOfOurs() points this setting into a QTemporaryDir that is
        // gone when the test ends. Clearing it here and in cleanup() keeps that path out of the
        // other tests.
        WriteInitAppString("TempFilePath", QString(), false);
    }
    void cleanup()
    {
        vn::SetFileMessageHandler(nullptr);
        WriteInitAppString("TempFilePath", QString(), false);
    }

    void tempFolderIsThePrivateRoot()
    {
        const QString folder = GetTempFolder();
        QCOMPARE(folder, vn::TempRootDir() + "/");
        QCOMPARE(TempFileModeOf(folder), 0700);
    }

    // The last argument decides between creating the file and just returning a free name. The
    // extension may come with or without its dot: "xml" still ends up as ".xml".
    void uniqueTempFiles()
    {
        const QString a = CreateUniqueTempFile("doc", "xml", true);
        const QString b = CreateUniqueTempFile("doc", ".xml", true);
        QVERIFY(a != b);
        QVERIFY(a.startsWith(GetTempFolder() + "doc"));
        QVERIFY(a.endsWith(".xml"));
        QCOMPARE(QFileInfo(a).size(), 0);
        QCOMPARE(TempFileModeOf(a), 0600);

        // With no prefix and no extension the name falls back to ".tmp", and with false nothing
        // may appear on disk.
        const QString free = CreateUniqueTempFile(QString(), QString(), false);
        QVERIFY(free.endsWith(".tmp"));
        QVERIFY(!QFile::exists(free));

        // Only the first three characters of the prefix are used; the random part that follows is
        // letters and digits, so a "_" can only come from a prefix cut too late.
        const QString kept = CreateTempFileName(true, "ab-_z");
        QVERIFY(QFileInfo(kept).fileName().startsWith("ab-"));
        QVERIFY(!QFileInfo(kept).fileName().contains(u'_'));
        QVERIFY(QFile::exists(kept));
        QVERIFY(!QFile::exists(CreateTempFileName(false, "x")));
    }

    void uniqueTempFileNeverTakesAnExistingName()
    {
        // Names already in the folder (from another running copy, say) are never handed out again.
        QSet<QString> seen;
        // The files are created and left in place, so the last pass has 199 names of this loop to
        // keep clear of.
        for (int i = 0; i < 200; ++i) {
            const QString name = CreateUniqueTempFile("p", "dat", true);
            QVERIFY(!seen.contains(name));
            seen.insert(name);
        }
    }

    // Cutting the prefix to three characters would not be enough here, as "../../x" then still
    // begins with "../". The file has to lie directly in the temp folder, not in a folder below or
    // above it.
    void prefixAndExtensionStayInTheFolder()
    {
        const QString name = CreateUniqueTempFile("../../x", "/../y", true);
        QCOMPARE(QFileInfo(name).absolutePath() + "/", GetTempFolder());
        QVERIFY(vn::IsPathInside(GetTempFolder(), name));
    }

    void noPrivateFolderRaises()
    {
        // A temp root that belongs to nobody else but is a file cannot hold temporary files.
        QTemporaryDir dir;
        const QByteArray saved = qgetenv("VANTREL_TEMP_DIR");
        QFile(dir.path() + "/file").open(QIODevice::WriteOnly);
        // The new value takes effect at the next call, within the same process. It is put back
        // below because the other tests work in the real root.
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(dir.path() + "/file"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, CreateUniqueTempFile("a", "b", true));
        qputenv("VANTREL_TEMP_DIR", saved);
    }

    void subFolders()
    {
        // Both levels are created in one call, and the result ends in a slash so that a file name
        // can be appended directly.
        const QString sub = GetTempFolder("work/part");
        QCOMPARE(sub, GetTempFolder() + "work/part/");
        QVERIFY(QFileInfo(sub).isDir());
        QVERIFY(m_messages.isEmpty());
    }

    void subFolderThatLeavesTheTempFolderIsRefused()
    {
        QTemporaryDir outside;
        // Climbs one level out of the temp folder and down into a neighbour. For an outside folder
        // /tmp/abc the text is "../abc/evil".
        const QString escape = "../" + QFileInfo(outside.path()).fileName() + "/evil";
        // A refused subfolder does not raise: the caller gets the private root and one message,
        // number 1716.
        QCOMPARE(GetTempFolder(escape), GetWindowsTempPath(true));
        QVERIFY(!QFileInfo::exists(outside.path() + "/evil"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].number, 1716);
        QVERIFY(m_messages[0].text.startsWith("Cannot create temp path \""));
    }

    void settingMustNameAPrivateFolderOfOurs()
    {
        QTemporaryDir dir;
        const QString mine = dir.path() + "/mine";
        QDir().mkpath(mine);
        // Owner and others get full rights, which is mode 0707. The folder is accepted all the
        // same, and GetTempFolder() narrows it to 0700.
        QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        WriteInitAppString("TempFilePath", mine, false);
        QCOMPARE(GetTempFolder(), mine + "/");
        QCOMPARE(TempFileModeOf(mine), 0700);

        // A file is no folder: reported once, and the private root is used.
        const QString file = dir.path() + "/file";
        QFile(file).open(QIODevice::WriteOnly);
        WriteInitAppString("TempFilePath", file, false);
        QCOMPARE(GetTempFolder(), GetWindowsTempPath(true));
        // The second call gives the same fallback but adds no message, hence the single entry
        // checked next.
        QCOMPARE(GetTempFolder(), GetWindowsTempPath(true));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].number, 1715);
        QCOMPARE(m_messages[0].text, QString("Cannot create temp path \"%1/\". Using \"%2\" instead.")
                                         .arg(file, GetWindowsTempPath(true)));
    }

    void sessionsAreSeparateAndLeaveNothingBehind()
    {
        const QString root = GetWindowsTempPath(true);
        // Hidden entries are listed too, so a leftover whose name starts with a dot would show up.
        const auto entries = [&] { return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
        const QStringList before = entries();
        QString first;
        QString kept;
        {
            vn::TempSession one;
            vn::TempSession two;
            first = one.Folder();
            QVERIFY(first.startsWith(root));
            QVERIFY(two.Folder().startsWith(root));
            QVERIFY(first != two.Folder());
            // Two sessions are open and the later one decides where temporary files go.
            QCOMPARE(GetTempFolder(), two.Folder());
            QCOMPARE(TempFileModeOf(first), 0700);
        }
        {
            vn::TempSession session;
            kept = CreateTempFileName(true, "k");
            // Gives the session a folder tree to remove besides the loose file.
            GetTempFolder("nested/deeper");
            QVERIFY(kept.startsWith(session.Folder()));
        }
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(!QFileInfo::exists(kept));
        // Comparing the whole listing also catches leftovers that have nothing to do with the two
        // paths above.
        QCOMPARE(entries(), before);
        QCOMPARE(GetTempFolder(), root);
    }

    // A run that was killed leaves its folder unlocked; the next session removes it, while the
    // folder of a run still going keeps its lock and stays.
    void sessionRemovesFoldersOfEndedRuns()
    {
        const QString root = GetWindowsTempPath(true);
        const QString ended = root + QStringLiteral("run-ended");
        // mkpath makes "zs1.tmp" a folder as well, so the removal has to go down a tree.
        QVERIFY(QDir().mkpath(ended + QStringLiteral("/zs1.tmp")));
        // Opening the session does the clearing: the ended folder is gone before any session
        // closes.
        vn::TempSession running;
        QVERIFY(!QFileInfo::exists(ended));
        {
            vn::TempSession next;
            QVERIFY(QFileInfo(running.Folder()).isDir());
        }
        QVERIFY(QFileInfo(running.Folder()).isDir());
    }

    void sessionRemovesLocksAndDownloadsOfEndedRuns()
    {
        const QString root = GetWindowsTempPath(true);
        const QString endedLock = root + QStringLiteral("kari_1.vn~.lock");
        const QString heldLock = root + QStringLiteral("kari_2.vn~.lock");
        const QString notALock = root + QStringLiteral("data.lock");
        const QString endedDownload = root + QStringLiteral("spinfo{1}") + vn::http::kPartialSuffix;
        const QString heldDownload = root + QStringLiteral("spinfo{2}") + vn::http::kPartialSuffix;
        for (const QString& file : {endedLock, heldLock, endedDownload, heldDownload})
            QVERIFY(vntest::WriteFileBytes(file, QByteArray()));
        // Unlike the others this file has content, and its name lacks the ".vn~" part. It must
        // outlive the session.
        QVERIFY(vntest::WriteFileBytes(notALock, "kept: it carries something"));
        // A running program holds the lock of its document number and of its download.
        vn::FileLock lock;
        // Both locks are held from before the session opens until after it has closed.
        vn::FileLock download;
        QCOMPARE(lock.Lock(heldLock, vn::FileLockMode::Exclusive), vn::FileLockResult::Locked);
        QCOMPARE(download.Lock(heldDownload, vn::FileLockMode::Exclusive), vn::FileLockResult::Locked);
        {
            vn::TempSession next;
        }
        QVERIFY(!QFileInfo::exists(endedLock));
        QVERIFY(!QFileInfo::exists(endedDownload));
        QVERIFY(QFileInfo::exists(heldLock));
        QVERIFY(QFileInfo::exists(heldDownload));
        QVERIFY(QFileInfo::exists(notALock));
        for (const QString& file : {heldLock, heldDownload, notALock})
            QFile::remove(file);
    }

    // Forms-data files: a crashed run leaves them in its folder, a run of an earlier build left
    // them loose in the temp root, unlocked. The folder of a crashed run goes at the next start;
    // the loose ones go once no other run is going, as any of those may be a file of its own.
    void sessionRemovesFormsDataOfEndedRuns()
    {
        const QString root = GetWindowsTempPath(true);
        const QString crashedRun = root + QStringLiteral("run-crashed");
        const QStringList loose{root + QStringLiteral("duzo0123abcd.tmp"), root + QStringLiteral("duzo4567.tmp.Xq1b2c")};
        const QString other = root + QStringLiteral("other.tmp");
        {
            vn::TempSession going;
            QVERIFY(QDir().mkpath(crashedRun));
            for (const QString& file : loose + QStringList{crashedRun + QStringLiteral("/duzo89ab.tmp"), other})
                QVERIFY(vntest::WriteFileBytes(file, "<dcxml/>"));
            {
                // Another session is still open, so the crashed run's folder goes while the loose
                // files stay.
                vn::TempSession next;
                QVERIFY(!QFileInfo::exists(crashedRun));
                for (const QString& file : loose)
                    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            }
        }
        {
            // Now no other session is open and the loose files go too; "other.tmp" lacks the
            // "duzo" start and stays.
            vn::TempSession next;
            for (const QString& file : loose)
                QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        }
        QVERIFY(QFileInfo::exists(other));
        QFile::remove(other);
    }

    void deleteFilesRemovesOnlyOurFolders()
    {
        QTemporaryDir elsewhere;
        QDir().mkpath(elsewhere.path() + "/docs");
        QFile(elsewhere.path() + "/docs/a.txt").open(QIODevice::WriteOnly);
        QVERIFY(!TFileUtils::DeleteFiles(elsewhere.path() + "/docs/"));
        QVERIFY(QFile::exists(elsewhere.path() + "/docs/a.txt"));

        // A folder of ours holding a link to the user's folder: the link goes, not what it names.
        const QString work = GetTempFolder("work");
        // A removal that followed the link would delete a.txt in the other folder, which is
        // checked below.
        QFile::link(elsewhere.path() + "/docs", work + "link");
        QFile(work + "b.tmp").open(QIODevice::WriteOnly);
        QVERIFY(TFileUtils::DeleteFiles(work));
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(QFile::exists(elsewhere.path() + "/docs/a.txt"));

        // Neither the whole temp root nor the temp root written with "..".
        QVERIFY(!TFileUtils::DeleteFiles(GetWindowsTempPath(true)));
        // The text starts with the temp folder but the path leaves it, so comparing beginnings
        // alone would let it through.
        QVERIFY(!TFileUtils::DeleteFiles(GetTempFolder() + "../" + QFileInfo(elsewhere.path()).fileName()));

        // Once noted, the same folder that was refused above may be deleted with its content.
        vn::NoteCreatedFolder(elsewhere.path() + "/docs");
        QVERIFY(TFileUtils::DeleteFiles(elsewhere.path() + "/docs"));
        QVERIFY(!QFileInfo::exists(elsewhere.path() + "/docs"));
    }

    // A single file needs no note and may lie outside the temp folder. The second call returns
    // false because nothing is there any more.
    void deleteFilesRemovesSingleFiles()
    {
        QTemporaryDir elsewhere;
        const QString file = elsewhere.path() + "/single.txt";
        QFile(file).open(QIODevice::WriteOnly);
        QVERIFY(TFileUtils::DeleteFiles(file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!TFileUtils::DeleteFiles(file));
    }
};

VN_TEST_CLASS(TstTempFiles);
#include "tst_TempFiles.moc"
