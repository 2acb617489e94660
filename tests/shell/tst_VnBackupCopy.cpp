#include "FreshHome.h"
#include "GroupFileTestSupport.h"
#include "ImportedGroup.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"

#include "framework/AutoWrite.h"
#include "group/VnSettings.h"
#include "import/ui/ImportUiLibrary.h"
#include "shell/PropertyForm.h"
#include "shell/VnMainForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

using namespace shelltest;

namespace {

SieText ParentCompany()
{
    return {u"mor.se"_qs,
            {u"#FLAGGA 0"_qs, u"#ORGNR 556000-0001"_qs, u"#FNAMN \"MAMUT\""_qs, u"#RAR 0 20210101 20211231"_qs,
             u"#KPTYP EUBAS97"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs,
             u"#UB 0 1930 40000.00"_qs, u"#UB 0 2081 -40000.00"_qs}};
}

// A group imported on the user's home, its main window shown and active.
struct BackupRun
{
    BackupRun() : Group({}, {ParentCompany()})
    {
        Main = dynamic_cast<TVnMainForm*>(Group.Windows()->MainForm());
        if (!Main)
            return;
        Main->show();
        QApplication::setActiveWindow(Main);
        Group.Module.UpdateActions();
    }
    // Ctrl+S where the focus is in the main window; a new group's file typed into the dialog.
    void PressSave(const QString& newFile = {})
    {
        if (!newFile.isEmpty())
            vntest::WhenModal<QFileDialog>([newFile](QFileDialog& dialog) { vntest::TypeFileName(dialog, newFile); });
        Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == Main ? focus : static_cast<QWidget*>(Main), Qt::Key_S,
                        Qt::ControlModifier);
        Group.RunQueue();
    }

    ImportedGroup Group;
    GroupMessagesShown Shown;
    TVnMainForm* Main = nullptr;
};

} // namespace

// A save keeps the file it replaces as its backup copy where the settings say, the folder made
// when it is missing; when it cannot, the group is saved all the same and the user is told once.
class TstVnBackupCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init() { ResetGroupFileGlobals(); }

    // A new user's first visit to Verktyg > Inställningar changes only the auto-save minutes;
    // the folders it stores are there, and the next Ctrl+S makes its backup copy in the one the
    // settings give.
    void saveAfterTheSettingsOnAFreshHome()
    {
        FreshHome home;
        const QString work = home.Path(QStringLiteral("Regnskap"));
        QVERIFY(QDir().mkpath(work));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!QFileInfo::exists(documents));
        BackupRun run;
        QVERIFY(run.Group.Imported && run.Main);
        const QString file = QDir(work).filePath(QStringLiteral("Konsern.vtr"));
        run.PressSave(file);
        QVERIFY(QFile::exists(file));

        vntest::WhenModal<TPropertyForm>([](TPropertyForm& form) {
            form.MakeAutoSaveTimeEdit->setValue(20);
            QTest::mouseClick(form.OKButton, Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(*run.Main, QStringLiteral("&Verktyg"), QString::fromUtf8("&Inställningar...")));
        run.Group.RunQueue();
        QCOMPARE(TAutoWrite::AutoSaveMinutes(), 20);
        const QString folder = GetBackupFolderForSave();
        QVERIFY2(folder.startsWith(documents), qPrintable(folder));
        QVERIFY(QFileInfo(folder).isDir());

        const QByteArray before = vntest::FileBytes(file);
        run.Group.Root()->SetModified(true);
        run.PressSave();
        const QString backup = QDir(folder).filePath(QStringLiteral("Konsern.~vt"));
        QVERIFY2(QFile::exists(backup), qPrintable(backup));
        QCOMPARE(vntest::FileBytes(backup), before);
        QVERIFY(run.Shown.entries.filter(QStringLiteral(" 6150")).isEmpty());
    }

    // A backup folder the program cannot make (a file stands in its path): every save saves the
    // group, and the first says once that it made no backup copy.
    void backupFolderThatCannotBeMade()
    {
        FreshHome home;
        const QString work = home.Path(QStringLiteral("Regnskap"));
        QVERIFY(QDir().mkpath(work));
        QVERIFY(vntest::WriteFileBytes(home.Path(QStringLiteral("fil")), "not a folder"));
        const QString folder = home.Path(QStringLiteral("fil/Backup"));
        BackupRun run;
        QVERIFY(run.Group.Imported && run.Main);
        SetBackupFolder(folder + u'/');
        SetMakeBackupAtSave(true);
        const QString file = QDir(work).filePath(QStringLiteral("Konsern.vtr"));
        run.PressSave(file);
        QVERIFY(QFile::exists(file));
        QCOMPARE(run.Shown.entries.filter(QStringLiteral(" 6150")), QStringList{});

        // Each save writes the file anew: its time goes from the old one set here to now.
        const QDateTime old(QDate(2000, 1, 1), QTime(12, 0));
        for (int save = 0; save < 2; ++save) {
            {
                QFile written(file);
                QVERIFY(written.open(QIODevice::ReadWrite) && written.setFileTime(old, QFileDevice::FileModificationTime));
            }
            run.Group.Root()->SetModified(true);
            run.PressSave();
            QVERIFY(!run.Group.Root()->GetModified());
            QVERIFY(QFileInfo(file).lastModified() > old);
        }
        QCOMPARE(run.Shown.entries.filter(QStringLiteral(" 6150")),
                 QStringList{QStringLiteral("V2571 6150 %1").arg(folder)});
        QVERIFY(!QFileInfo::exists(folder));
    }
};

VN_TEST_CLASS(TstVnBackupCopy);
#include "tst_VnBackupCopy.moc"
