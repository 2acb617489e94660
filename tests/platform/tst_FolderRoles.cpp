/*
 * Checks where the program finds its folders: the tests steer the lookups through environment
 * variables and compare the paths that come back. The variables belong to the whole process and
 * several stay set after the test that wrote them, so a test has to set or clear what it depends
 * on itself.
 */
#include "common/TestSupport.h"
#include "platform/FolderRoles.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TstFolderRoles : public QObject
{
    Q_OBJECT
private slots:
    void overridesComeFromEnvironment()
    {
        QTemporaryDir dir;
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(dir.path() + "/prog/"));
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(dir.path() + "/cfg"));
        // The trailing slash of "/prog/" is dropped, so callers can append "/name" without
        // doubling it.
        QCOMPARE(vn::ProgramDir(), dir.path() + "/prog");
        QCOMPARE(vn::ConfigDir(), dir.path() + "/cfg");
    }

    void defaultConfigFollowsXdg()
    {
        QTemporaryDir dir;
        const QByteArray saved = qgetenv("VANTREL_CONFIG_DIR");
        // The override has to be gone for the fallback to show; it is put back at the end because
        // later code in this process may rely on it.
        qunsetenv("VANTREL_CONFIG_DIR");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QCOMPARE(vn::ConfigDir(), dir.path() + "/Tarvesk");
        qputenv("VANTREL_CONFIG_DIR", saved);
    }

    void tempRootIsPrivate()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/t";
        QDir().mkpath(root);
        // The folder starts as 0706, open to other users, and has to come back as 0700: an
        // existing folder is tightened, not just accepted.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther);
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(root));
        QCOMPARE(vn::EnsureTempRootDir(), root);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(root).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    void tempRootRefusesASymlink()
    {
        QTemporaryDir dir;
        const QString target = dir.path() + "/elsewhere";
        QDir().mkpath(target);
        const QString link = dir.path() + "/link";
        QVERIFY(QFile::link(target, link));
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(link));
        // The link is refused although its target is an ordinary folder; refusal shows as an empty
        // path.
        QVERIFY(vn::EnsureTempRootDir().isEmpty());
    }
};

VN_TEST_CLASS(TstFolderRoles);
#include "tst_FolderRoles.moc"
