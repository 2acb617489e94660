#include "ImportedGroup.h"

#include "framework/ui/MonitorClasses.h"
#include "tables/ui/TablesUiLibrary.h"

#include "System/Base/ApplicationEvents.h"
#include "System/Base/storage/ZipStorage.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

using namespace shelltest;

namespace {

// Runs the program's message loop for a while, as it runs while the user does nothing.
void RunLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The idle work of the program with a group open: a pass after outside events only, and the
// recent group file looked into only when it changed.
class TstVnIdlePasses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void idleProgramStaysIdle()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QVERIFY(QFile::exists(file));
        QWidget* main = group.Windows()->MainForm();
        main->show();
        QApplication::setActiveWindow(main);
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        QTest::keyClick(main, Qt::Key_Shift);
        RunLoop(300);
        QVERIFY(group.Module.Action(QStringLiteral("MRUAction1"))->isVisible());

        // A pass whose own work wakes the loop, as asking the display server does.
        TApplicationEvents waker;
        waker.OnIdle = [main] {
            QCoreApplication::postEvent(main, new QEvent(QEvent::User));
            main->update();
        };
        const int passes = group.Module.IdlePasses();
        const int checks = StorageFileChecks();
        RunLoop(2000);
        QVERIFY2(group.Module.IdlePasses() - passes <= 3, qPrintable(QString::number(group.Module.IdlePasses() - passes)));
        QCOMPARE(StorageFileChecks() - checks, 0);

        // Input is followed by a pass; the recent file is looked into again only once it changed.
        QTest::keyClick(main, Qt::Key_Shift);
        RunLoop(100);
        QVERIFY(group.Module.IdlePasses() > passes);
        QCOMPARE(StorageFileChecks() - checks, 0);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadWrite));
        QVERIFY(saved.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        saved.close();
        QTest::keyClick(main, Qt::Key_Shift);
        RunLoop(100);
        QVERIFY(StorageFileChecks() - checks >= 1);
    }
};

VN_TEST_CLASS(TstVnIdlePasses);
#include "tst_VnIdlePasses.moc"
