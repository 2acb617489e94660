/*
 * Checks that a sweep for abandoned staging folders removes one left behind and spares both a
 * folder held by a live object and a folder of another name.
 */
#include "common/TestSupport.h"
#include "platform/FolderRoles.h"
#include "platform/StagingFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using vn::StagingFolder;

class TstStagingFolder : public QObject
{
    Q_OBJECT
private slots:
    // A folder in use stays whoever sweeps; one whose lock nobody holds goes, with its contents,
    // and so do only folders of the name asked for.
    void sweepTakesOnlyUnheldFolders()
    {
        const QString parent = vn::EnsureTempRootDir();
        StagingFolder held(parent, ".doc.vtr.", ".save");
        QVERIFY(QFileInfo(held.Path()).isDir());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(held.Path()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));

        // Made by hand, so the name fits but no object holds its lock. The file inside a subfolder
        // shows that removal goes all the way down.
        const QString left = parent + "/.doc.vtr.killed.save";
        QVERIFY(QDir().mkpath(left + "/inner"));
        QFile file(left + "/inner/document");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Differs from the swept names in its prefix alone.
        const QString other = parent + "/.other.vtr.killed.save";
        QVERIFY(QDir().mkpath(other));

        QCOMPARE(vn::RemoveStaleFolders(parent, ".doc.vtr.", ".save"), 1);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo(held.Path()).isDir());
        QVERIFY(QFileInfo::exists(other));

        // Taken before Remove(), so the check does not depend on what Path() gives afterwards.
        const QString path = held.Path();
        held.Remove();
        QVERIFY(!QFileInfo::exists(path));
    }
};

VN_TEST_CLASS(TstStagingFolder);
#include "tst_StagingFolder.moc"
