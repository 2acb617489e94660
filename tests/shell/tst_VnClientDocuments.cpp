/*
 * Tests how group files and year-end files are listed and picked from folders, and how the bureau
 * flags steer the commands for the client register. Two group files, alfa.vtr and beta.vtr, are
 * written once by the program itself and then read by the tests through a shared temporary folder.
 * Each test starts its own application after the globals have been reset and the save folder set.
 * Dialogs are driven by watchers that must be set before the call that opens the dialog, because
 * that call does not return until the dialog is closed. What a watcher sees is stored in local
 * variables and compared afterwards.
 */
#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "group/ArchiveTestSupport.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/ui/FileSelectionDlg.h"
#include "import/CompanyDataRules.h"
#include "framework/DefaultStorageManager.h"
#include "framework/QovDocument.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "shell/VnApp.h"
#include "shell/VnClientDocuments.h"
#include "shell/VnGroupServices.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace shelltest;

// A group file with one parent company of that name and financial year, saved by the program.
void WriteClientDocGroup(const QString& path, const QString& company, const QString& period)
{
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    QVERIFY(root);
    app->ActivateRoot(root->RootId());
    auto parent = std::make_unique<TJuridicalPerson>(root);
    parent->SetCompanyId(QStringLiteral("556000-0001"));
    parent->SetCompanyName(company);
    parent->Period = period;
    // Ownership passes to the company list here, so number, name and period are set beforehand.
    QVERIFY(root->GetCompanyList()->AddCompany(std::move(parent), true, false));
    QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
}

// The main window's "Arkiv" command of that name, as the user reaches it.
QAction* ArchiveMenuAction(TVnApp& app, const QString& name)
{
    QMenu* menu = app.MainForm()->Menu(QStringLiteral("&Arkiv"));
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // Matches on the object name, not the visible text, so the caller can check the text
        // separately. The result is null when the menu or the command is missing.
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// A year-end archive of that organisation number, as the year-end program writes it.
void WriteYearEndDoc(const QString& path, const QString& number, const QString& name)
{
    // The SSN line carries the organisation number that decides whether the file is offered for a
    // parent company, and BaseId=Bk is the code the storage must accept while the list is open.
    grouptest::WriteArchive(path,
                            {QStringLiteral("BaseId=Bk"), QStringLiteral("SSN=") + number, QStringLiteral("Name=") + name,
                             QStringLiteral("FinancialYear=01012021-31122021")},
                            {{QStringLiteral("ConsolidatedData"), QByteArray("<ConsolidatedData/>")}});
}

} // namespace

class TstVnClientDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Registration comes first because writing the two groups below already creates an
        // application, a root and a saved document.
        RegisterGroupFileLibraries();
        RegisterQovDocument();
        WriteClientDocGroup(m_dir.filePath(QStringLiteral("alfa.vtr")), QStringLiteral("Alfa AB"),
                            QStringLiteral("01012021-31122021"));
        // The financial year differs from that of alfa.vtr, so a period shown on the wrong row
        // would be noticed.
        WriteClientDocGroup(m_dir.filePath(QStringLiteral("beta.vtr")), QStringLiteral("Beta AB"),
                            QStringLiteral("01052021-30042022"));
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init()
    {
        ResetGroupFileGlobals();
        // Set after the reset, so that the reset cannot undo it. The folder is given with its
        // closing slash.
        SetSaveFolder(m_dir.path() + u'/');
    }

    // "Öppna via förteckningen. . ." lists the save folder's group files and opens the chosen one.
    void listsAndOpensTheSaveFolderGroups_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << true;
        QTest::newRow("close") << false;
    }
    void listsAndOpensTheSaveFolderGroups()
    {
        QFETCH(bool, open);
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(app);
        app->MainForm()->show();
        QAction* action = ArchiveMenuAction(*app, QStringLiteral("FileListAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), QString::fromUtf8("Öppna via förteckningen. . ."));
        QStringList rows;
        QString caption;
        // Must be in place before the action is triggered, since the dialog runs inside trigger().
        vntest::WhenModal<TFileSelectionForm>([&](TFileSelectionForm& form) {
            caption = form.windowTitle();
            for (int i = 0; i < form.ListView->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = form.ListView->topLevelItem(i);
                // File name, company name and period make up one row, as in "beta.vtr Beta AB
                // 01052021-30042022". Column 1 is left out of the comparison.
                rows << item->text(0) + u' ' + item->text(2) + u' ' + item->text(3);
            }
            form.grab().save(vntest::GrabPath(QStringLiteral("client-documents.png")));
            // Picks the second row, beta.vtr, so that a dialog which simply opened the first file
            // would fail the test. The row is selected in both cases and only the button differs.
            form.ListView->setCurrentItem(form.ListView->topLevelItem(1));
            (open ? form.findChild<QPushButton*>(QStringLiteral("OpenButton")) : form.CloseButton)->click();
        });
        action->trigger();
        QCOMPARE(caption, QString::fromUtf8("Åpne vantrelfil"));
        QCOMPARE(rows, (QStringList{"alfa.vtr Alfa AB 01012021-31122021", "beta.vtr Beta AB 01052021-30042022"}));
        auto* root = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        // Closing the dialog must leave the application without a current group.
        QCOMPARE(root != nullptr, open);
        // There is no root to look at after closing, so the test ends before the pointer is used.
        if (!open) {
            QVERIFY(app->queue.names.isEmpty());
            return;
        }
        QCOMPARE(root->SaveName(), QStringLiteral("beta.vtr"));
        QCOMPARE(root->GetCompanyList()->GetCompanyCount(), 1);
        // Opening a group leaves the company list command as the only entry in the queue.
        QCOMPARE(app->queue.names, QStringList{kShowCompanyListAction});
    }

    // The parent's year-end file is chosen among the year-end folder's files of its organisation
    // number, while the storage accepts the year-end program's code; cancelling keeps the name.
    void yearEndFileComesFromTheYearEndFolder_data()
    {
        QTest::addColumn<bool>("bureauConnected");
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << false << true;
        QTest::newRow("cancelled") << false << false;
        // Here the bureau is connected but the question is answered with No, so the result must
        // equal that of the "chosen" row.
        QTest::newRow("bureau declined, local") << true << true;
    }
    void yearEndFileComesFromTheYearEndFolder()
    {
        QFETCH(bool, bureauConnected);
        QFETCH(bool, choose);
        QTemporaryDir yearEndDir;
        // The only file that should be listed: it has the parent's number, 556000-0001. The next
        // one is a year-end file with another number.
        WriteYearEndDoc(yearEndDir.filePath(QStringLiteral("mor.bks")), QStringLiteral("556000-0001"),
                        QStringLiteral("Alfa AB"));
        WriteYearEndDoc(yearEndDir.filePath(QStringLiteral("annen.bks")), QStringLiteral("556999-9999"),
                        QStringLiteral("Annen AS"));
        // A group file of the right company, put there to show that the list also leaves out files
        // of another kind.
        QFile::copy(m_dir.filePath(QStringLiteral("alfa.vtr")), yearEndDir.filePath(QStringLiteral("alfa.vtr")));
        SetYearEndFilesFolder(yearEndDir.path() + u'/');
        BureauFlagManager().OnGetConnected = [bureauConnected](bool& value) { value = bureauConnected; };
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        // The parent company of the open group supplies the organisation number that the year-end
        // files are compared with.
        QVERIFY(app->OpenGroupFile(QStringLiteral("alfa.vtr"), m_dir.path() + u'/', QString()));

        QString question;
        QString caption;
        QString codeWhileOpen;
        QStringList rows;
        auto chooseInDialog = [&](TFileSelectionForm& form) {
            caption = form.windowTitle();
            // Read while the dialog is open, because the code is accepted only for that time: "Bk"
            // here, and empty again once AskYearEndFile has returned.
            codeWhileOpen = ExpectedBaseId();
            for (int i = 0; i < form.ListView->topLevelItemCount(); ++i)
                rows << form.ListView->topLevelItem(i)->text(0);
            form.ListView->setCurrentItem(form.ListView->topLevelItem(0));
            (choose ? form.findChild<QPushButton*>(QStringLiteral("OpenButton")) : form.CloseButton)->click();
        };
        // A recognisable start value, which shows that cancelling does not touch the caller's
        // string.
        QString fileName = QStringLiteral("unchanged");
        if (!bureauConnected) {
            vntest::WhenModal<TFileSelectionForm>(chooseInDialog);
        } else {
            // The question comes first; the dialog's watcher starts once it is answered.
            vntest::WhenModal<QMessageBox>([&](QMessageBox& box) {
                question = box.text();
                vntest::WhenModal<TFileSelectionForm>(chooseInDialog);
                // Set off only after the watcher for the file dialog is in place, as that dialog
                // follows the answer.
                box.button(QMessageBox::No)->click();
            });
        }
        const bool answered = AskYearEndFile(fileName);
        // Removed before the comparisons, since a failing QCOMPARE leaves the test at once and
        // would skip this line.
        BureauFlagManager().OnGetConnected = nullptr;

        QCOMPARE(answered, choose);
        // A chosen file comes back with its full path, although the list shows the bare name.
        QCOMPARE(fileName, choose ? yearEndDir.filePath(QStringLiteral("mor.bks")) : QStringLiteral("unchanged"));
        QCOMPARE(caption, QString::fromUtf8("Velg lokal harvedålsfil"));
        QCOMPARE(rows, QStringList{QStringLiteral("mor.bks")});
        QCOMPARE(codeWhileOpen, QStringLiteral("Bk"));
        QVERIFY(ExpectedBaseId().isEmpty());
        if (bureauConnected)
            QCOMPARE(question, QString::fromUtf8("Ønsker du å eksportere til en Harvedålsfil i Klient?"));
    }

    // The register's list is offered while the bureau is used and can be asked while it is connected.
    void bureauListFollowsTheBureauFlags_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("connected");
        // Visibility follows the used flag and enabling follows the connected flag, so the middle
        // row expects a command that is visible but disabled.
        QTest::newRow("used and connected") << true << true;
        QTest::newRow("used, not connected") << true << false;
        QTest::newRow("not used") << false << false;
    }
    void bureauListFollowsTheBureauFlags()
    {
        QFETCH(bool, used);
        QFETCH(bool, connected);
        // Both callbacks are set before the application is created, so the flags already have the
        // row's values when it starts.
        BureauFlagManager().OnGetUsed = [used](bool& value) { value = used; };
        BureauFlagManager().OnGetConnected = [connected](bool& value) { value = connected; };
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        TVnAction* action = VnResourceDataModule().Action(QStringLiteral("BureauFileListAction"));
        QVERIFY(action);
        QCOMPARE(action->UpdatedEnabled(), connected);
        QCOMPARE(action->isVisible(), used);
        BureauFlagManager().OnGetUsed = nullptr;
        BureauFlagManager().OnGetConnected = nullptr;
    }

    // The company-data dialog picks bureau files through the same dialog; without a logon to the
    // register there is nothing to pick.
    void companyDataChoosesWithoutLogonNothing()
    {
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        const TCompanyDataServices& services = CompanyDataServices();
        QVERIFY(services.SelectBureauFile);
        // No watcher is set for this call, so it has to return an empty answer by itself, without
        // waiting for a dialog.
        QVERIFY(services.SelectBureauFile(QStringLiteral(".vtr"), 2021).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

VN_TEST_CLASS(TstVnClientDocuments);
#include "tst_VnClientDocuments.moc"
