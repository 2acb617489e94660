#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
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
#include "shell/VnGroupServices.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QApplication>
#include <QMenu>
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
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

} // namespace

class TstVnClientDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterQovDocument();
        WriteClientDocGroup(m_dir.filePath(QStringLiteral("alfa.vtr")), QStringLiteral("Alfa AB"),
                            QStringLiteral("01012021-31122021"));
        WriteClientDocGroup(m_dir.filePath(QStringLiteral("beta.vtr")), QStringLiteral("Beta AB"),
                            QStringLiteral("01052021-30042022"));
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init()
    {
        ResetGroupFileGlobals();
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
        vntest::WhenModal<TFileSelectionForm>([&](TFileSelectionForm& form) {
            caption = form.windowTitle();
            for (int i = 0; i < form.ListView->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = form.ListView->topLevelItem(i);
                rows << item->text(0) + u' ' + item->text(2) + u' ' + item->text(3);
            }
            form.grab().save(QDir::tempPath() + QStringLiteral("/client-documents.png"));
            form.ListView->setCurrentItem(form.ListView->topLevelItem(1));
            (open ? form.findChild<QPushButton*>(QStringLiteral("OpenButton")) : form.CloseButton)->click();
        });
        action->trigger();
        QCOMPARE(caption, QString::fromUtf8("Åpne vantrelfil"));
        QCOMPARE(rows, (QStringList{"alfa.vtr Alfa AB 01012021-31122021", "beta.vtr Beta AB 01052021-30042022"}));
        auto* root = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        QCOMPARE(root != nullptr, open);
        if (!open) {
            QVERIFY(app->queue.names.isEmpty());
            return;
        }
        QCOMPARE(root->SaveName(), QStringLiteral("beta.vtr"));
        QCOMPARE(root->GetCompanyList()->GetCompanyCount(), 1);
        QCOMPARE(app->queue.names, QStringList{kShowCompanyListAction});
    }

    // The register's list is offered while the bureau is used and can be asked while it is connected.
    void bureauListFollowsTheBureauFlags_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("connected");
        QTest::newRow("used and connected") << true << true;
        QTest::newRow("used, not connected") << true << false;
        QTest::newRow("not used") << false << false;
    }
    void bureauListFollowsTheBureauFlags()
    {
        QFETCH(bool, used);
        QFETCH(bool, connected);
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
        QVERIFY(services.SelectBureauFile(QStringLiteral(".vtr"), 2021).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

VN_TEST_CLASS(TstVnClientDocuments);
#include "tst_VnClientDocuments.moc"
