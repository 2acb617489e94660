/*
 * Exercises file locks by taking them on small files in the temporary folder and asking, through a
 * second lock or a probe, what another opener would see. Shared locks can coexist, while an
 * exclusive lock or probe needs the file to itself. The second opener is another FileLock in the
 * same process in most tests, and a separate flock(1) process in the last one. Results are
 * compared as FileLockResult values, which also tell a missing file and a lack of access apart
 * from a lock held by another.
 */
#include "common/TestSupport.h"
#include "platform/FileLock.h"
#include "platform/FolderRoles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

using vn::FileLock;
using vn::FileLockMode;
using vn::FileLockResult;

// Lets the enum types be used as data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(vn::FileLockMode)
Q_DECLARE_METATYPE(vn::FileLockResult)

namespace {

// Creates the file or empties an existing one, so tests may reuse a name. The handle closes when
// the function returns, before a test takes its first lock. A failure aborts the whole run, since
// no test could mean anything without its file.
QString MakeFile(const QString& name)
{
    const QString path = vn::TempRootDir() + QLatin1Char('/') + name;
    // Opening for writing creates a file but not its folder.
    QDir().mkpath(vn::TempRootDir());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("PK\3\4") != 4)
        qFatal("cannot write fixture");
    return path;
}

} // namespace

class TstFileLock : public QObject
{
    Q_OBJECT
private slots:
    // Two opens of one file in this process behave like two programs: that is what makes the
    // program's own lock count as "open elsewhere".
    void secondHolderSeesTheFirst_data()
    {
        QTest::addColumn<FileLockMode>("held");
        QTest::addColumn<FileLockMode>("wanted");
        QTest::addColumn<FileLockResult>("expected");
        QTest::addColumn<bool>("probeFree");
        QTest::newRow("shared, shared") << FileLockMode::Shared << FileLockMode::Shared
                                        << FileLockResult::Locked << false;
        QTest::newRow("shared, exclusive") << FileLockMode::Shared << FileLockMode::Exclusive
                                           << FileLockResult::HeldElsewhere << false;
        QTest::newRow("exclusive, shared") << FileLockMode::Exclusive << FileLockMode::Shared
                                           << FileLockResult::HeldElsewhere << false;
    }
    // The probe asks for exclusive use, so it fails in all three rows, even where the second lock
    // is shared and succeeds.
    void secondHolderSeesTheFirst()
    {
        QFETCH(FileLockMode, held);
        QFETCH(FileLockMode, wanted);
        QFETCH(FileLockResult, expected);
        QFETCH(bool, probeFree);
        const QString path = MakeFile(QStringLiteral("Group.vtr"));
        FileLock first;
        QCOMPARE(first.Lock(path, held), FileLockResult::Locked);
        FileLock second;
        QCOMPARE(second.Lock(path, wanted), expected);
        // A refused attempt must leave the object unlocked.
        QCOMPARE(second.IsLocked(), expected == FileLockResult::Locked);
        QCOMPARE(vn::CanOpenExclusive(path), probeFree);
        QVERIFY(vn::IsHeldElsewhere(vn::ProbeExclusive(path)));
    }

    void releasingFreesTheFile()
    {
        const QString path = MakeFile(QStringLiteral("Group.vtr"));
        {
            FileLock moved;
            {
                FileLock lock;
                QCOMPARE(lock.Lock(path, FileLockMode::Shared), FileLockResult::Locked);
                // The lock changes owner without being released. The source must end up empty,
                // because its destructor runs at the end of this inner block and would otherwise
                // free the file under the new owner.
                moved = std::move(lock);
                QVERIFY(!lock.IsLocked());
            }
            QVERIFY(moved.IsLocked());
            QCOMPARE(moved.FileName(), path);
            QVERIFY(!vn::CanOpenExclusive(path));
            moved.Unlock();
            QVERIFY(vn::CanOpenExclusive(path));
            // The object is reused after Unlock and left holding an exclusive lock, so that the
            // end of the block tests release by the destructor.
            QCOMPARE(moved.Lock(path, FileLockMode::Exclusive), FileLockResult::Locked);
        }
        QCOMPARE(vn::ProbeExclusive(path), FileLockResult::Locked);
    }

    void failuresAreClassified()
    {
        const QString missing = vn::TempRootDir() + QStringLiteral("/absent.vtr");
        FileLock lock;
        QCOMPARE(lock.Lock(missing, FileLockMode::Shared), FileLockResult::Missing);
        QVERIFY(!lock.ErrorString().isEmpty());
        QCOMPARE(vn::ProbeExclusive(missing), FileLockResult::Missing);
        QVERIFY(!vn::IsHeldElsewhere(FileLockResult::Missing));
        // A folder exists but cannot be locked as a file, so it gives Failed and not Missing. An
        // empty name counts as Missing.
        QCOMPARE(lock.Lock(vn::TempRootDir(), FileLockMode::Shared), FileLockResult::Failed);
        QCOMPARE(lock.Lock(QString(), FileLockMode::Shared), FileLockResult::Missing);

        const QString path = MakeFile(QStringLiteral("ReadOnly.vtr"));
        // Only the owner's read permission is left, so a shared lock works while opening for
        // writing is denied.
        QFile::setPermissions(path, QFile::ReadOwner);
        // Root is not bound by the permission bits, so NoAccess would never show up in this
        // process. The rest of the test needs an ordinary user.
        if (::geteuid() == 0) {
            // Root may write any file: the check runs again as a user.
            bool ran = false;
            QVERIFY2(vntest::RerunUnprivileged(*this, ran), "the check as the user \"nobody\" failed (its output above)");
            return;
        }
        // Readable but not writable: it can be held open, never opened exclusively for writing.
        QCOMPARE(lock.Lock(path, FileLockMode::Shared), FileLockResult::Locked);
        // Released first so that the probe's answer comes from the permissions and not from a lock
        // held by this test.
        lock.Unlock();
        QCOMPARE(vn::ProbeExclusive(path), FileLockResult::NoAccess);
        // No access is treated like a file in use, whereas a missing file, checked above, is not.
        QVERIFY(vn::IsHeldElsewhere(FileLockResult::NoAccess));
    }

    void throwingFormNamesTheFile()
    {
        const QString path = MakeFile(QStringLiteral("Held.vtr"));
        FileLock holder;
        QCOMPARE(holder.Lock(path, FileLockMode::Exclusive), FileLockResult::Locked);
        try {
            vn::LockSharedOrThrow(path);
            QFAIL("no exception");
        } catch (const vn::EFOpenError& e) {
            // In the program's words, naming the file and why: another open holds it.
            QCOMPARE(e.Message(), QStringLiteral("Kan ikke åpne filen «%1»: filen er i bruk av et annet program").arg(path));
        }
        // With the holder gone the same call succeeds and returns a lock that the caller owns for
        // as long as the object lives.
        holder.Unlock();
        const FileLock lock = vn::LockSharedOrThrow(path);
        QVERIFY(lock.IsLocked());
    }

    // A second copy of the program is another process; flock(1) plays it here.
    void anotherProcessHoldsTheFile()
    {
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        if (flock.isEmpty())
            QSKIP("flock(1) is not installed");
        const QString path = MakeFile(QStringLiteral("Shared.vtr"));
        QProcess other;
        // flock takes a shared lock and keeps it while the shell command runs. The command prints
        // a word once the lock is held, then blocks in read until a line arrives.
        other.start(flock, {QStringLiteral("-s"), path, QStringLiteral("-c"),
                            QStringLiteral("echo held; read line")});
        QVERIFY(other.waitForStarted());
        // Waiting for the output, and not just for the process to start, ensures that the lock is
        // in place before the probe.
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readAll().trimmed(), QByteArray("held"));

        QCOMPARE(vn::ProbeExclusive(path), FileLockResult::HeldElsewhere);
        // The other process holds a shared lock, so a shared lock here succeeds although the
        // exclusive probe was refused.
        FileLock reader;
        QCOMPARE(reader.Lock(path, FileLockMode::Shared), FileLockResult::Locked);
        reader.Unlock();

        // The newline ends the read, the shell exits and flock lets go. The probe has to wait for
        // the process to finish, or it could still meet the lock.
        other.write("\n");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(vn::ProbeExclusive(path), FileLockResult::Locked);
    }
};

VN_TEST_CLASS(TstFileLock);
#include "tst_FileLock.moc"
